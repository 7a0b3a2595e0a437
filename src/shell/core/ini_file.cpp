#include "shell/core/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

ErrorInfo IniFile::load(const QString &path)
{
    m_path = path;
    m_sections.clear();
    QFile file(path);
    if (!file.exists())
        return ErrorInfo::success();
    if (!file.open(QIODevice::ReadOnly))
        return ErrorInfo::failure(PlatformError::PermissionDenied, file.errorString());
    const QByteArray bytes = file.readAll();
    // UTF-8 as written by us; older files in a single-byte code page read as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    parse(text);
    return ErrorInfo::success();
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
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
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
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
        const QString value = line.mid(eq + 1).trimmed();
        bool found = false;
        for (Entry &e : current->entries)
            if (SameName(e.key, key)) {
                e.value = value;
                found = true;
                break;
            }
        if (!found)
            current->entries.append(Entry{key, value});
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
    file.write(toText().toUtf8());
    if (!file.commit())
        return ErrorInfo::failure(PlatformError::PathFileAccessError, file.errorString());
    return ErrorInfo::success();
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : m_sections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (SameName(e.key, key))
                return true;
    return false;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (SameName(e.key, key))
                return e.value;
    return fallback;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    // A value is one line in the file.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (Entry &e : s->entries)
        if (SameName(e.key, key)) {
            e.value = clean;
            return;
        }
    s->entries.append(Entry{key, clean});
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section))
        for (qsizetype i = 0; i < s->entries.size(); ++i)
            if (SameName(s->entries[i].key, key)) {
                s->entries.removeAt(i);
                return;
            }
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
