/*
 * Gives each test its own inventory on disk and the helpers to fill and inspect it. SetUp points
 * the global InventoryPath, DatabasePath and InventoryGroupsPath into a fresh folder under a
 * temporary home and creates both subfolders. TearDown clears the fault hooks and restores the
 * saved paths. Tests build records with Item or Link, turn them into file bytes with Bytes,
 * TextRecords or LinkBytes, and write them with WriteRaw. They read files back with ReadItems,
 * ReadTextRecords or ReadLinks, which cut the bytes into fixed-size records and drop any shorter
 * tail. Snapshot hashes every file under a folder so a test can show that an operation changed
 * nothing there.
 */
#pragma once
#include "inventory/database_files.h"
#include "inventory/item_classes.h"
#include "inventory/item_records.h"
#include "inventory/retail_pricing.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

// A temporary inventory: DatabasePath and InventoryGroupsPath point into a fresh folder for
// the life of a test, and the fault hooks are cleared afterwards.
class DbFixture : public ::testing::Test
{
protected:
    // Saves the three global paths before overwriting them so TearDown can put them back; db() and
    // every test path depend on this having run.
    void SetUp() override
    {
        InitInventoryCategoryNames();
        m_oldDatabase = DatabasePath;
        m_oldGroups = InventoryGroupsPath;
        m_oldInventory = InventoryPath;
        // Database and Inventory Groups both sit under this one Inventory folder, so
        // Snapshot(InventoryPath) covers both of them.
        InventoryPath = home.file(QStringLiteral("Inventory"));
        DatabasePath = InventoryPath + QStringLiteral("/Database");
        InventoryGroupsPath = InventoryPath + QStringLiteral("/Inventory Groups");
        QDir().mkpath(DatabasePath);
        QDir().mkpath(InventoryGroupsPath);
    }
    void TearDown() override
    {
        // Runs first so that fault hooks a test installed cannot affect file access in the next
        // test.
        SetDatabaseFileFaults({});
        DatabasePath = m_oldDatabase;
        InventoryGroupsPath = m_oldGroups;
        InventoryPath = m_oldInventory;
    }

    // Builds a path in the current database folder, which is only the temporary one between SetUp
    // and TearDown.
    QString db(const QString &name) const { return DatabasePath + QLatin1Char('/') + name; }
    // Creates the folder and any missing parents under the temporary home and returns its path;
    // calling it again for an existing folder just returns the path.
    QString folder(const QString &relative) const
    {
        const QString f = home.file(relative);
        QDir().mkpath(f);
        return f;
    }

    // Root of every path the fixture hands out.
    TempHome home;

private:
    QString m_oldDatabase, m_oldGroups, m_oldInventory;
};

// A class-36 (receptacle) item with a name, my cost (Single1 is Volts) and id.
inline DbItemRecord Item(const QString &name, float myCost = 1.0f, qint32 id = 0, int itemClass = 36)
{
    // Starts from ClearDbItemRecord's values so the fields not set here are the same in every
    // record built this way, which lets tests compare whole record bytes.
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = itemClass;
    r.RecordVersion = 1.0f;
    r.ItemName.set(name);
    r.RecordId = id;
    // My cost is written only when the class has a valid cost pair; otherwise the myCost argument
    // has no effect.
    const CostPair pair = GetClassCostPair(itemClass);
    if (pair.isValid())
        *RecordSingle(r, pair.myCost) = myCost;
    return r;
}

inline QByteArray Bytes(const QList<DbItemRecord> &records)
{
    QByteArray b;
    for (const DbItemRecord &r : records)
        b += DbItemRecordToBytes(r);
    return b;
}

inline void WriteRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

inline QByteArray ReadRaw(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QList<DbItemRecord> ReadItems(const QString &path)
{
    const QByteArray b = ReadRaw(path);
    QList<DbItemRecord> out;
    // Steps one whole record at a time, so a tail shorter than DbItemRecordSize is left out rather
    // than read as a partial record.
    for (qsizetype at = 0; at + DbItemRecordSize <= b.size(); at += DbItemRecordSize) {
        DbItemRecord r;
        DbItemRecordFromBytes(QByteArrayView(b).sliced(at, DbItemRecordSize), r);
        out.append(r);
    }
    return out;
}

inline QStringList Names(const QList<DbItemRecord> &records)
{
    QStringList n;
    for (const DbItemRecord &r : records)
        n << r.ItemName.trimmed();
    return n;
}

inline QByteArray TextRecords(const QStringList &texts, int width)
{
    QByteArray b;
    for (const QString &t : texts)
        b += t.toLatin1().leftJustified(width, ' ', true);
    return b;
}

// The entries of a text record file (categories, selection lists), trimmed.
inline QStringList ReadTextRecords(const QString &path, int width)
{
    const QByteArray b = ReadRaw(path);
    QStringList out;
    // Same whole-record stepping as ReadItems: a tail shorter than width bytes yields no entry.
    for (qsizetype at = 0; at + width <= b.size(); at += width)
        out << QString::fromLatin1(b.mid(at, width)).trimmed();
    return out;
}

inline QuickLinkRecord Link(const QString &text, const QString &target, qint32 number)
{
    QuickLinkRecord l;
    l.LinkText.set(text);
    l.LinkTarget.set(target);
    l.LinkRecordNumber = number;
    return l;
}

inline QByteArray LinkBytes(const QList<QuickLinkRecord> &links)
{
    QByteArray b;
    for (const QuickLinkRecord &l : links)
        b += QuickLinkRecordToBytes(l);
    return b;
}

inline QList<QuickLinkRecord> ReadLinks(const QString &path)
{
    const QByteArray b = ReadRaw(path);
    QList<QuickLinkRecord> out;
    for (qsizetype at = 0; at + QuickLinkRecordSize <= b.size(); at += QuickLinkRecordSize) {
        QuickLinkRecord l;
        // The view handed over runs from this record to the end of the file, where ReadItems
        // slices exactly one record.
        QuickLinkRecordFromBytes(QByteArrayView(b).sliced(at), l);
        out.append(l);
    }
    return out;
}

// Every file below a folder with a hash of its content, to show that nothing changed.
inline QMap<QString, QByteArray> Snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included so that any file an operation leaves behind shows up in
    // the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Keys are paths relative to root, so two snapshots of the same folder compare entry by
        // entry, each holding a SHA-1 of the file's bytes.
        files.insert(QDir(root).relativeFilePath(p), QCryptographicHash::hash(ReadRaw(p), QCryptographicHash::Sha1));
    }
    return files;
}

inline DatabaseFile OpenForUpdate(const QString &path)
{
    ErrorInfo e;
    // Opens read-write with no sharing, creating the file if it is missing; if the open fails, the
    // error text is reported but the unopened handle is still returned.
    DatabaseFile f = OpenDatabaseFile(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
    EXPECT_TRUE(f.isOpen()) << e.Description.toStdString();
    return f;
}

inline DatabaseFile OpenForRead(const QString &path)
{
    ErrorInfo e;
    // Opens an existing file for reading while letting others read it too; a missing file fails
    // the expectation.
    DatabaseFile f = OpenDatabaseFile(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
    EXPECT_TRUE(f.isOpen()) << e.Description.toStdString();
    return f;
}
