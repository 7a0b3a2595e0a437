#include "platform/qvl/qvl_text.h"

#include "platform/qvl/paper.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <charconv>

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
    const auto next = [&](qsizetype from) {
        return delimiter.size() == 1 ? text.indexOf(delimiter.front(), from) : text.indexOf(delimiter, from);
    };
    qsizetype from = 0;
    for (int k = 1; k < n; ++k) {
        const qsizetype at = next(from);
        if (at < 0)
            return std::nullopt;
        from = at + delimiter.size();
    }
    const qsizetype end = next(from);
    return text.sliced(from, (end < 0 ? text.size() : end) - from);
}

double NumberFromText(QStringView text, bool *ok)
{
    // Plain decimals take the fast, exactly rounded std::from_chars; anything else (blanks
    // within, "inf", out of range) goes to Qt's reader, so the answer is always Qt's.
    const QStringView t = text.trimmed();
    char buffer[64];
    qsizetype at = 0, n = 0;
    if (t.size() > 1 && t[0] == QLatin1Char('+') && t[1] != QLatin1Char('-') && t[1] != QLatin1Char('+'))
        at = 1;
    bool plain = t.size() - at < qsizetype(sizeof buffer) && t.size() > at;
    for (qsizetype i = at; plain && i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        plain = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
        buffer[n++] = char(c);
    }
    if (plain) {
        double v = 0;
        const std::from_chars_result r = std::from_chars(buffer, buffer + n, v);
        if (r.ec == std::errc() && r.ptr == buffer + n) {
            if (ok)
                *ok = true;
            return v;
        }
    }
    return t.toDouble(ok);
}

double GETVALUEFROMSTRINGBYPOSITION(const QString &text, int n, const QString &delimiter)
{
    const std::optional<QStringView> f = DelimitedFieldView(text, n, delimiter);
    if (!f)
        return 0.0;
    bool ok = false;
    const double v = NumberFromText(*f, &ok);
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
    static const QLatin1String roles[] = {QLatin1String("TEXTBOX PRIMARY"), QLatin1String("TEXTBOX SECONDARY"),
                                          QLatin1String("TEXTBOX BOUNDRY"), QLatin1String("TEXTBOX BACKGROUND")};
    // Asked of every object an edit touches, so the first field (up to the data string's
    // delimiter, blanks trimmed) is found without reading the rest: a field longer than the
    // longest role never matches, even upper-cased (letters grow when they are, none shrink).
    const QChar *p = url.constData();
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < url.size() && p[i] != QChar(127); ++i) {
        if (p[i].isSpace())
            continue;
        if (first < 0)
            first = i;
        last = i;
        if (last - first >= 18)
            return 0;
    }
    if (first < 0)
        return 0;
    const QStringView field(p + first, last - first + 1);
    bool ascii = true;
    for (QChar c : field)
        ascii = ascii && c.unicode() < 128;
    const QString upper = ascii ? QString() : field.toString().toUpper();
    for (int i = 0; i < 4; ++i)
        if (ascii ? field.compare(roles[i], Qt::CaseInsensitive) == 0 : upper == roles[i])
            return i + 1;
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
    // Asked of every object a selection or an edit touches: the first four fields are found
    // in one pass and read only as far as the answer needs.
    QStringView fields[4];
    const QStringView text(label);
    qsizetype from = 0;
    for (int k = 0; k < 4; ++k) {
        if (from < 0)
            return 0; // fewer than four fields: the kind reads 0
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        fields[k] = text.sliced(from, (comma < 0 ? text.size() : comma) - from);
        from = comma < 0 ? -1 : comma + 1;
    }
    const auto number = [&](int k) {
        bool ok = false;
        const double v = NumberFromText(fields[k], &ok);
        return ok ? v : 0.0;
    };
    if (number(0) != 1)
        return 0;
    const double sub = number(1);
    if (sub != 4 && sub != 5)
        return 0;
    const double type = number(2);
    const long kind = long(number(3));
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
