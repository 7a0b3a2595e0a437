// Feeds arbitrary bytes to the readers of the inventory database files: item, category,
// selection list, quick link and group files, and a package of them merged into a small
// database.
// The first input byte chooses what the rest is; the readers must neither crash nor read
// outside the data.

#include "inventory/database_files.h"
#include "inventory/group_files.h"
#include "inventory/inventory_import.h"
#include "inventory/item_classes.h"
#include "inventory/item_texts.h"
#include "inventory/record_ids.h"
#include "shell/core/options.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

struct Workspace
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/quorvel-fuzz-XXXXXX")};
    QString database, package;
    Workspace()
    {
        database = dir.path() + QStringLiteral("/Database");
        package = dir.path() + QStringLiteral("/Package");
        QDir().mkpath(database);
        QDir().mkpath(package);
        DatabasePath = database;
        InventoryGroupsPath = dir.path() + QStringLiteral("/Inventory Groups");
        InitInventoryCategoryNames();
    }
};

Workspace &Work()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Workspace w;
    return w;
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void ReadItemFile(const QString &path)
{
    ErrorInfo e;
    DatabaseFile f = OpenDatabaseFile4(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
    if (!f)
        return;
    QList<DbItemRecord> records;
    ReadAllDbItemRecords(f, records);
    const long count = GetDbItemRecordCount(f);
    for (long n : {-1L, 0L, 1L, count, count + 1}) {
        DbItemRecord r;
        ReadDbItemRecord(f, n, r);
    }
    QVector<long> ids{0};
    GetAllDbItemRecordIds(f, ids);
    FindDbItemRecordById(f, ids.last());
    for (const DbItemRecord &r : records) {
        int status = 0;
        GetItemListText(r.ItemClass, r, status);
        GetItemDescription(r, {QStringLiteral("RECEPTACLES")});
        FindDbItemInArray(r, records, false);
    }
}

void ReadTextFile(const QString &path, const QByteArray &probe)
{
    ErrorInfo e;
    DatabaseFile f = OpenDatabaseFile(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
    if (!f)
        return;
    for (int width : {1, 10, 15, 25, 30}) {
        QStringList all;
        ReadAllTextRecords(f, width, all);
        QString text;
        ReadSelectionListRecord(f, width, 1, text);
        long n = 0;
        FindSelectionListRecord(f, width, QString::fromLatin1(probe), false, n);
    }
    FindCategoryRecord(f, QString::fromLatin1(probe), e);
    QString name;
    ReadCategoryRecord(f, 1, name);
}

void ReadLinkFile(const QString &path)
{
    ErrorInfo e;
    DatabaseFile f = OpenDatabaseFile(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
    if (!f)
        return;
    QList<QuickLinkRecord> links;
    ReadAllQuickLinkRecords(f, links);
    for (const QuickLinkRecord &l : links) {
        FindQuickLinkRecord(f, 0, l.LinkTarget.trimmed(), l.LinkRecordNumber, e);
        FindQuickLinkInArray(l, links);
    }
}

// The import merges only records: whatever it appended to the held record passes the
// record check, and a package it refused left the file as it was.
void CheckMergedRecords(const QString &path, const QByteArray &held)
{
    QFile f(path);
    if (held.size() != DbItemRecordSize || !f.open(QIODevice::ReadOnly))
        return; // a torn held record: the merge writes in front of it
    const QByteArray after = f.readAll();
    if (!after.startsWith(held))
        abort();
    for (qsizetype at = held.size(); at + DbItemRecordSize <= after.size(); at += DbItemRecordSize) {
        DbItemRecord r;
        DbItemRecordFromBytes(QByteArrayView(after).sliced(at, DbItemRecordSize), r);
        if (!DbItemRecordFault(r).isEmpty())
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Workspace &w = Work();
    if (size < 1)
        return 0;
    const int mode = data[0] % 5;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray probe = bytes.left(8);
    switch (mode) {
    case 0:
        Put(w.database + QStringLiteral("/RECEPTACLES.zqi"), bytes);
        ReadItemFile(w.database + QStringLiteral("/RECEPTACLES.zqi"));
        break;
    case 1:
        Put(w.database + QStringLiteral("/Receptacles_Color.zql"), bytes);
        ReadTextFile(w.database + QStringLiteral("/Receptacles_Color.zql"), probe);
        break;
    case 2:
        Put(w.database + QStringLiteral("/QuickLink.dat"), bytes);
        ReadLinkFile(w.database + QStringLiteral("/QuickLink.dat"));
        break;
    case 3: {
        // A package: the first half an item file, the second its quick links, merged into
        // a database that holds one item; then the id pass over the result.
        const QByteArray items = bytes.left(bytes.size() / 2);
        const QByteArray links = bytes.mid(bytes.size() / 2);
        for (const QString &f : QDir(w.database).entryList(QDir::Files))
            QFile::remove(w.database + QLatin1Char('/') + f);
        Put(w.database + QStringLiteral("/RECEPTACLES.zqi"), items.left(DbItemRecordSize));
        Put(w.package + QStringLiteral("/RECEPTACLES.zqi"), items);
        Put(w.package + QStringLiteral("/Receptacles_Color.zql"), probe);
        Put(w.package + QStringLiteral("/QuickLink.dat"), links);
        long files = 0, records = 0, added = 0;
        ImportInventoryDatabase(w.package, w.database, {}, files, records, false);
        CheckMergedRecords(w.database + QStringLiteral("/RECEPTACLES.zqi"), items.left(DbItemRecordSize));
        ImportQuickLinks(w.package, w.database, {}, added, false);
        AssignInventoryRecordNumbers(w.database);
        ReadItemFile(w.database + QStringLiteral("/RECEPTACLES.zqi"));
        break;
    }
    case 4: {
        // An inventory group file, read whole and listed with the others.
        QDir().mkpath(InventoryGroupsPath);
        const QString path = InventoryGroupsPath + QStringLiteral("/Kitchen.dbg");
        Put(path, bytes);
        ProjectItemArray items;
        ReadInventoryGroupFile(path, items);
        ReadInventoryGroupFile(path, items, 1);
        GetInventoryGroupNames(QString(), true, 10);
        break;
    }
    }
    GetSelectionListNameFromFile(QString::fromLatin1(bytes.left(64)));
    IsPlainInventoryFileName(QString::fromLatin1(bytes.left(64)), QStringLiteral("zqi"));
    return 0;
}
