#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/error_info.h"

// INI text file kept in memory: section and key names match without regard to case and
// keep the spelling they were first written with; keys (blanks and all) and the order of
// sections and keys are kept as in the file. Saving is atomic.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path) { load(path); }

    // Reads the file; a missing file is an empty document (and no error).
    ErrorInfo load(const QString &path);
    ErrorInfo save() const;
    ErrorInfo saveAs(const QString &path) const;

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    QString toText() const;
    void parse(const QString &text);

private:
    struct Entry
    {
        QString key, value;
    };
    struct Section
    {
        QString name;
        QVector<Entry> entries;
        QHash<QString, qsizetype> index; // folded key -> entry
        Entry *find(const QString &key);
        const Entry *find(const QString &key) const;
        void set(const QString &key, const QString &value);
    };
    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    Section &addSection(const QString &name);

    // Lookups by folded name keep reading and writing linear in the file's size.
    QString m_path;
    QVector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;
};
