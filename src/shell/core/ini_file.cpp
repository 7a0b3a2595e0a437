#include "shell/core/ini_file.h"
#include "platform/cp1252.h"
#include "platform/save_file.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
QString Folded(const QString &name) { return name.toCaseFolded(); }

// What a file may hold to be read: the program's own settings file is a few kilobytes. A
// file past these is refused at once, with the reason, rather than read whole.
constexpr qint64 MostBytes = 1024 * 1024;
constexpr qsizetype MostLines = 50000;
constexpr qsizetype MostNameChars = 256; // a section's or a key's name

QString Count(qint64 n) { return QLocale(QLocale::English).toString(n); }

// Why the text holds more than a file the program reads may hold ("" when it does not).
QString PastTheLimits(const QString &text)
{
    qsizetype lines = 0;
    for (qsizetype start = 0; start < text.size(); ++lines) {
        if (lines == MostLines)
            return QStringLiteral("it holds more than %1 lines, more than a settings file holds").arg(Count(MostLines));
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).sliced(start, end - start).trimmed();
        const bool section = line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
        const qsizetype name = section ? line.size() - 2 : line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QLatin1Char(';')) && name > MostNameChars)
            return QStringLiteral("line %1 holds a name of %2 characters, longer than a setting's name can be (at most %3)")
                .arg(Count(lines + 1), Count(name), Count(MostNameChars));
        start = end + 1;
    }
    return QString();
}

// The file's text, or why it cannot be had. UTF-8 as written by us; a line an older version
// (or the user) wrote in the Windows code page reads as such, and is written back in UTF-8.
// An editor may have saved it as UTF-16, which its byte-order mark tells.
QString DecodeIniText(const QByteArray &bytes, QString &text)
{
    const auto utf16 = [&](QStringConverter::Encoding encoding, const char *name) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        text = decoder.decode(QByteArrayView(bytes).sliced(2));
        return decoder.hasError() ? QStringLiteral("it is not valid %1 text").arg(QLatin1String(name)) : QString();
    };
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(QStringConverter::Utf16LE, "UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(QStringConverter::Utf16BE, "UTF-16BE");
    // A NUL is in no text line: UTF-16 without its mark, UTF-32 or not text at all.
    if (bytes.contains('\0'))
        return QStringLiteral("it is not a text file the program can read (it holds NUL bytes)");
    text = DecodeUtf8OrCp1252Lines(bytes);
    return QString();
}
} // namespace

ErrorInfo IniFile::load(const QString &path)
{
    m_path = path;
    m_sections.clear();
    m_sectionIndex.clear();
    QFile file(path);
    if (!file.exists())
        return ErrorInfo::success();
    if (!file.open(QIODevice::ReadOnly))
        return ErrorInfo::failure(PlatformError::PermissionDenied, file.errorString());
    // Never more than a file may hold: a huge one is told at once, not read whole.
    const QByteArray bytes = file.read(MostBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return ErrorInfo::failure(PlatformError::PathFileAccessError, file.errorString());
    if (bytes.size() > MostBytes) {
        const qint64 size = file.size();
        const QString length = size > MostBytes ? QStringLiteral("it is %1 bytes long").arg(Count(size))
                                                : QStringLiteral("it is longer than %1 bytes").arg(Count(MostBytes));
        return ErrorInfo::failure(
            -3, length + QStringLiteral(", more than a settings file holds (at most %1 bytes)").arg(Count(MostBytes)));
    }
    QString text;
    if (const QString why = DecodeIniText(bytes, text); !why.isEmpty())
        return ErrorInfo::failure(-1, why);
    if (const QString why = PastTheLimits(text); !why.isEmpty())
        return ErrorInfo::failure(-3, why);
    parse(text);
    // Text that holds settings but no section would be lost at the next save.
    if (m_sections.isEmpty()) {
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';')))
                return ErrorInfo::failure(-2, QStringLiteral("it holds no section of settings"));
        }
    }
    return ErrorInfo::success();
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    m_sectionIndex.clear();
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            current = findSection(name);
            if (!current)
                current = &addSection(name);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !current)
            continue;
        // Keys keep inner and leading blanks (a key may start with one); only the blanks
        // before "=" are the separator's.
        QString key = line.left(eq);
        while (key.endsWith(QLatin1Char(' ')) || key.endsWith(QLatin1Char('\t')))
            key.chop(1);
        current->set(key, line.mid(eq + 1).trimmed());
    }
}

QString IniFile::toText() const
{
    QString out;
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

ErrorInfo IniFile::save() const { return saveAs(m_path); }

ErrorInfo IniFile::saveAs(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ErrorInfo::failure(PlatformError::PathFileAccessError, file.errorString());
    QString why;
    if (!WriteSaveFile(file, toText().toUtf8(), &why))
        return ErrorInfo::failure(PlatformError::DiskFull, why);
    return ErrorInfo::success();
}

IniFile::Entry *IniFile::Section::find(const QString &key)
{
    const auto it = index.constFind(Folded(key));
    return it == index.cend() ? nullptr : &entries[*it];
}

const IniFile::Entry *IniFile::Section::find(const QString &key) const
{
    const auto it = index.constFind(Folded(key));
    return it == index.cend() ? nullptr : &entries[*it];
}

void IniFile::Section::set(const QString &key, const QString &value)
{
    if (Entry *e = find(key)) {
        e->value = value;
        return;
    }
    index.insert(Folded(key), entries.size());
    entries.append(Entry{key, value});
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const auto it = m_sectionIndex.constFind(Folded(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const auto it = m_sectionIndex.constFind(Folded(name));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

IniFile::Section &IniFile::addSection(const QString &name)
{
    m_sectionIndex.insert(Folded(name), m_sections.size());
    m_sections.append(Section{name, {}, {}});
    return m_sections.last();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && s->find(key);
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = findSection(section))
        if (const Entry *e = s->find(key))
            return e->value;
    return fallback;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s)
        s = &addSection(section);
    // A value is one line in the file.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    s->set(key, clean);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const auto it = s->index.constFind(Folded(key));
    if (it == s->index.cend())
        return;
    s->entries.removeAt(*it);
    s->index.clear();
    for (qsizetype i = 0; i < s->entries.size(); ++i)
        s->index.insert(Folded(s->entries[i].key), i);
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            out << e.key;
    return out;
}
