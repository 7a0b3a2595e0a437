#include "platform/qvl/qvl_text.h"

#include "platform/qvl/paper.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString InstalledOverride;

QStringList SplitFields(const QString &text, const QString &delimiter)
{
    if (text.isEmpty())
        return {};
    if (delimiter.isEmpty())
        return {text};
    return text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString NormalisedPath(const QString &path) { return QDir::fromNativeSeparators(path.trimmed()); }
} // namespace

void INITIALIZEDLL()
{
    InitializePaperInfoTable();
    RANDOMIZEDLLGENERATOR();
}
// Qt's global generator seeds itself on first use: nothing is left to do.
void RANDOMIZEDLLGENERATOR() {}

std::optional<QStringView> DelimitedFieldView(QStringView text, int n, QStringView delimiter)
{
    if (n < 1 || text.isEmpty())
        return std::nullopt;
    if (delimiter.isEmpty())
        return n == 1 ? std::optional<QStringView>(text) : std::nullopt;
    // Labels are read field by field on every object of a plan: no split, no copies.
    qsizetype from = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype at = text.indexOf(delimiter, from);
        if (at < 0)
            return std::nullopt;
        from = at + delimiter.size();
    }
    const qsizetype end = text.indexOf(delimiter, from);
    return text.sliced(from, (end < 0 ? text.size() : end) - from);
}

double GETVALUEFROMSTRINGBYPOSITION(const QString &text, int n, const QString &delimiter)
{
    const std::optional<QStringView> f = DelimitedFieldView(text, n, delimiter);
    if (!f)
        return 0.0;
    bool ok = false;
    const double v = f->trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

int PARSECOUNTDLL(const QString &text, const QString &delimiter) { return int(SplitFields(text, delimiter).size()); }

QString CREATEDELIMITEDSTRING(const QString &delimiter, const QStringList &values)
{
    QStringList kept;
    for (const QString &v : values)
        if (!v.isEmpty())
            kept.append(v);
    return kept.join(delimiter);
}

QString ADDTODELIMITEDSTRING(const QString &text, const QString &value, const QString &delimiter)
{
    return text.isEmpty() ? value : text + delimiter + value;
}

QString STRIPNULL(const QString &text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

// No drive letters on Linux: the "drive" of an absolute path is the root "/".
QString GETDRIVEFROMPATH(const QString &path)
{
    return NormalisedPath(path).startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
}

QString GETDIRECTORYFROMPATH(const QString &path)
{
    const QString p = NormalisedPath(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : p.left(slash + 1);
}

QString GETFILENAMEFROMPATH(const QString &path)
{
    const QString p = NormalisedPath(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

void SETBIT(long &value, int bit)
{
    if (bit >= 0 && bit < 32)
        value = long(quint32(value) | (quint32(1) << bit));
}

void CLEARBIT(long &value, int bit)
{
    if (bit >= 0 && bit < 32)
        value = long(qint32(quint32(value) & ~(quint32(1) << bit)));
}

long EXAMINEBIT(const long &value, int bit)
{
    if (bit < 0 || bit >= 32)
        return 0;
    return (quint32(value) >> bit) & 1u ? 1 : 0;
}

long SHIFTBITSLEFT(long value, int n)
{
    if (n < 0 || n >= 32)
        return 0;
    return long(qint32(quint32(value) << n));
}

long ISVALUEINLONGARRAY(long value, const QVector<long> &array, int upperBound, int start)
{
    const int last = std::min(upperBound, int(array.size()) - 1);
    for (int i = std::max(start, 0); i <= last; ++i)
        if (array[i] == value)
            return i;
    return -1;
}

int ISOBJECTPARTOFTEXTBOX(const QString &url)
{
    const QString role = DelimitedFieldView(url, 1, QString(QChar(127))).value_or(QStringView()).trimmed().toString().toUpper();
    if (role == QLatin1String("TEXTBOX PRIMARY"))
        return 1;
    if (role == QLatin1String("TEXTBOX SECONDARY"))
        return 2;
    if (role == QLatin1String("TEXTBOX BOUNDRY"))
        return 3;
    if (role == QLatin1String("TEXTBOX BACKGROUND"))
        return 4;
    return 0;
}

// A stored wall: Floor Plans (1), Walls (1), item type 1.
long ISOBJECTAWALL(const QString &label)
{
    const QString comma = QStringLiteral(",");
    return GETVALUEFROMSTRINGBYPOSITION(label, 1, comma) == 1 && GETVALUEFROMSTRINGBYPOSITION(label, 2, comma) == 1
                   && GETVALUEFROMSTRINGBYPOSITION(label, 3, comma) == 1
               ? 1
               : 0;
}

// A wire of the Power (4) or Structured (5) sub-category: finished (item type 254) or
// still being drawn (item type -12, -13 or -14); field 4 holds its kind.
long ISOBJECTAWIRE(const QString &label)
{
    const QString comma = QStringLiteral(",");
    if (GETVALUEFROMSTRINGBYPOSITION(label, 1, comma) != 1)
        return 0;
    const double sub = GETVALUEFROMSTRINGBYPOSITION(label, 2, comma);
    if (sub != 4 && sub != 5)
        return 0;
    const double type = GETVALUEFROMSTRINGBYPOSITION(label, 3, comma);
    const long kind = long(GETVALUEFROMSTRINGBYPOSITION(label, 4, comma));
    if (kind < 1 || kind > 3)
        return 0;
    if (type == 254 || type == -(11 + kind))
        return kind;
    return 0;
}

QString GETDESCRIPTIONFORCATEGORYTYPE(long category, long subCategory)
{
    static const char *const categories[] = {"", "Floor Plans", "Documents", "Invoices", "Estimates", "Inventory", "Labels"};
    static const char *const subs[] = {"", "Walls", "Appliances", "Plumbing", "Power", "Structured"};
    if (category == 1 && subCategory >= 1 && subCategory <= 5)
        return QString::fromLatin1(subs[subCategory]);
    if (category >= 1 && category <= 6)
        return QString::fromLatin1(categories[category]);
    return QString();
}

QString InstalledDataFolder()
{
    if (!InstalledOverride.isEmpty())
        return InstalledOverride;
    const QByteArray env = qgetenv("QUORVEL_DATA_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvel"));
}

void SetInstalledDataFolderOverride(const QString &folder) { InstalledOverride = folder; }

QString GETSPECIALFOLDERLOCATION(int folderCode)
{
    const bool create = (folderCode & CSIDL_FLAG_CREATE) != 0;
    QString path;
    switch (folderCode & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case CSIDL_APPDATA:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case CSIDL_COMMON_APPDATA:
        path = InstalledDataFolder();
        break;
    default:
        return QString();
    }
    if (path.isEmpty())
        return QString();
    if (create)
        QDir().mkpath(path);
    return path;
}
