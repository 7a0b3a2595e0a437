/*
 * Copies the installed starter inventory into a user's inventory folder and builds that starter
 * from JSON sources. The copy gathers the database files and the missing group files in staging
 * folders, syncs them and then moves them in, so a failed copy leaves no partial database.
 * StarterBuilder writes category, item, selection-list, quick-link and group files in a fixed
 * order, because later steps look items up by name in item files already numbered. Both build
 * functions point the global DatabasePath at their database folder for the run and put it back.
 * They collect every problem as text instead of stopping.
 */
#include "inventory/starter_inventory.h"

#include "inventory/database_files.h"
#include "inventory/file_access.h"
#include "inventory/inventory_import.h"
#include "inventory/item_classes.h"
#include "inventory/record_ids.h"
#include "inventory/retail_pricing.h"
#include "inventory/symbol_default_inventory.h"
#include "inventory/text_forms.h"
#include "platform/qvl/qvl_inventory.h"
#include "platform/staged_folder.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace {

// A database folder counts as present as soon as it holds one file of these patterns;
// QuickLink.dat is copied along with them but does not count.
const QStringList kDatabasePatterns{QStringLiteral("*.zqc"), QStringLiteral("*.zqi"), QStringLiteral("*.zql")};
const QString kDatabase = QStringLiteral("Database");
const QString kGroups = QStringLiteral("Inventory Groups");
// The staging folders of a copy are "<prefix><pid>" and "<prefix><pid>-groups".
const QString kStagingPrefix = QStringLiteral(".starter-");

// Fixed seed of the starter's record ids: the same files on every build.
constexpr quint32 kStarterIdSeed = 40;

ErrorInfo NotFound(const QString &what) { return ErrorInfo::failure(PlatformError::FileNotFound, what); }

} // namespace

QString StarterInventoryFolderName() { return QStringLiteral("Default Inventory"); }

// ---- copy into the user's inventory ----

ErrorInfo CopyStarterInventoryIfMissing(const QString &installedFolder, const QString &inventoryPath, long *filesCopied)
{
    // Zeroed first, so the caller reads 0 after every early return, including the one for an
    // inventory already in place.
    if (filesCopied)
        *filesCopied = 0;
    // What a start killed while it copied left behind: no later start of another pid reuses it.
    for (const QString &left : RemoveStagingOfEndedProcesses(inventoryPath.trimmed(), kStagingPrefix))
        LogLine(QStringLiteral("  - Removed what an ended start left: ") + left);
    const QString target = ResolvePathNoCase(AppendToPath(inventoryPath, kDatabase));
    // Any database file already there ends the call with success and nothing copied, so a user's
    // own database is never touched.
    if (!ListInventoryFiles(target, kDatabasePatterns).isEmpty())
        return {};
    LogLine(QStringLiteral("Copy starter inventory"));
    const QString source = AppendToPath(installedFolder, kDatabase);
    // QuickLink.dat joins the copy list, but the check below still needs at least one real
    // database file in the source.
    const QStringList sourceFiles = ListInventoryFiles(source, kDatabasePatterns + QStringList{QStringLiteral("QuickLink.dat")});
    const bool hasDatabase = std::any_of(sourceFiles.cbegin(), sourceFiles.cend(), [](const QString &f) {
        return QDir::match(kDatabasePatterns, QFileInfo(f).fileName());
    });
    if (!hasDatabase) {
        LogLine(QStringLiteral("  - No starter inventory in ") + source);
        return NotFound(QStringLiteral("The starter inventory was not found."));
    }
    // The inventory folder must exist first, since the staging folders are made in it beside the
    // database folder.
    if (!QDir().mkpath(inventoryPath.trimmed()))
        return ErrorInfo::failure(PlatformError::PathNotFound, GetSystemErrorText(PlatformError::PathNotFound));

    // Gather the files beside the database folder, then move them in: a failed copy
    // leaves no half database that would stop the next start from trying again.
    const QString staging = ProcessStagingPath(inventoryPath.trimmed(), kStagingPrefix);
    if (!QDir().mkpath(staging))
        return ErrorInfo::failure(PlatformError::PathFileAccessError, GetSystemErrorText(PlatformError::PathFileAccessError));
    // The copies need no sync each: one sync before they are moved in covers them all.
    QString why;
    for (const QString &file : sourceFiles) {
        if (!CopyStagedFile(file, AppendToPath(staging, QFileInfo(file).fileName()), why)) {
            why.replace(staging, target); // the user knows the file by its place
            LogLine(QStringLiteral("  - Copy failed: ") + file + QStringLiteral(" (") + why + QLatin1Char(')'));
            // The staging folder is removed before returning, so a failed start leaves nothing
            // half copied behind.
            QDir(staging).removeRecursively();
            // Every copy failure is returned as PlatformError::DiskFull, with the worded reason as
            // its description.
            return ErrorInfo::failure(PlatformError::DiskFull, why);
        }
    }
    // The starter groups missing in the user's groups folder are copied beside them, so the
    // one sync covers both.
    const QString groupsSource = AppendToPath(installedFolder, kGroups);
    const QString groupsTarget = ResolvePathNoCase(AppendToPath(inventoryPath, kGroups));
    QList<StagedCopy> groupCopies;
    for (const QString &file : ListInventoryFiles(groupsSource, {QStringLiteral("*.dbg")})) {
        const QString name = QFileInfo(file).fileName();
        // Only groups not already found in the user's groups folder are queued, so the user's own
        // groups are never overwritten.
        if (!QFileInfo::exists(ResolveFileNameNoCase(groupsTarget, name)))
            groupCopies.append({file, AppendToPath(groupsTarget, name)});
    }
    const QString groupStaging = staging + QStringLiteral("-groups");
    QString groupsWhy;
    // The groups go to their own staging folder; the list it returns is handed to PlaceStagedFiles
    // once the database is in place.
    const QList<int> groupsStaged = StageMissingFiles(groupCopies, groupStaging, groupsWhy);
    // The starter comes whole: with a group missing, a database in place would keep the next
    // start from copying it.
    if (!groupsWhy.isEmpty()) {
        LogLine(QStringLiteral("  - Copy failed: ") + groupsWhy);
        QDir(staging).removeRecursively();
        QDir(groupStaging).removeRecursively();
        return ErrorInfo::failure(PlatformError::DiskFull, groupsWhy);
    }
    // A failed sync removes both staging folders and returns DiskFull, so nothing unsynced is ever
    // moved in.
    if (!SyncFileSystemOf(staging, why)) {
        LogLine(QStringLiteral("  - Copy failed: ") + why);
        QDir(staging).removeRecursively();
        QDir(groupStaging).removeRecursively();
        return ErrorInfo::failure(PlatformError::DiskFull, why);
    }
    long copied = 0;
    // When no Database folder exists, the whole staging folder is renamed into place in one step
    // and every source file counts as copied.
    if (!QFileInfo::exists(target) && QDir().rename(staging, target)) {
        copied = long(sourceFiles.size());
    } else {
        // A Database folder already exists but holds no database files, or the rename failed: the
        // files are moved in one by one.
        QDir().mkpath(target);
        for (const QString &file : sourceFiles) {
            const QString name = QFileInfo(file).fileName();
            if (QFileInfo::exists(ResolveFileNameNoCase(target, name)))
                continue; // never replace what the user has
            if (QDir().rename(AppendToPath(staging, name), AppendToPath(target, name)))
                ++copied;
        }
        // Files left in staging, those whose names were already taken, are dropped along with it.
        QDir(staging).removeRecursively();
    }

    // why is reused for placing the groups; a failure there is only logged, since the database is
    // already in place and the call still succeeds.
    why.clear();
    // The count covers both the database files moved in and the group files placed.
    copied += long(PlaceStagedFiles(groupCopies, groupsStaged, groupStaging, why).size());
    if (!why.isEmpty())
        LogLine(QStringLiteral("  - Copy failed: ") + why);
    LogLine(QStringLiteral("  - Files copied: ") + QString::number(copied));
    if (filesCopied)
        *filesCopied = copied;
    return {};
}

// ---- group files ----

QByteArray StarterGroupFileBytes(const QList<ProjectInventoryItem> &items)
{
    // The file is a 20-byte text header, then a little-endian float 1.0 and the count of
    // additional items, then every item's bytes with element 0 first.
    QByteArray bytes("QVL Inventory Group ", 20);
    char number[4];
    qToLittleEndian<float>(1.0f, number);
    bytes.append(number, 4);
    // Element 0 is the main item slot, so the count leaves it out: a main item and 3 additional
    // items make 4 items and a count of 3.
    qToLittleEndian<qint32>(qint32(items.size() - 1), number);
    bytes.append(number, 4);
    for (const ProjectInventoryItem &item : items)
        bytes += ProjectInventoryItemToBytes(item);
    return bytes;
}

// ---- building from the source ----

namespace {

// Collects every problem into the caller's list through a reference, so that list must outlive the
// builder; the two paths are the output's Database and Inventory Groups folders.
class StarterBuilder
{
public:
    StarterBuilder(QString outputFolder, QStringList &problems)
        : m_database(AppendToPath(outputFolder, kDatabase)), m_groups(AppendToPath(outputFolder, kGroups)),
          m_problems(problems)
    {
    }

    bool run(const QJsonObject &root)
    {
        // A folder that cannot be made stops the build at once; every later problem is only
        // recorded, and the steps go on.
        if (!prepareFolders())
            return false;
        const QJsonObject categories = root.value(QStringLiteral("categories")).toObject();
        checkTree(categories);
        for (auto it = categories.begin(); it != categories.end(); ++it)
            writeCategory(it.key(), it.value().toObject());
        // Numbering runs after every item file is written and before the quick links and groups
        // read those files back, so the records they take already carry their ids.
        numberRecords();
        writeLists(root.value(QStringLiteral("lists")).toObject());
        writeQuickLinks(root.value(QStringLiteral("quickLinks")).toArray());
        writeGroups(root.value(QStringLiteral("groups")).toArray());
        // True only when the caller's list is empty at the end, including any problems it held
        // before the run.
        return m_problems.isEmpty();
    }

private:
    void problem(const QString &text) { m_problems.append(text); }

    bool prepareFolders()
    {
        for (const QString &folder : {m_database, m_groups}) {
            if (!QDir().mkpath(folder)) {
                problem(QStringLiteral("cannot make ") + folder);
                return false;
            }
        }
        // Old output is deleted first: the files are opened with OpenAlways and records are
        // appended, so a rebuild over old files would double every record.
        const QStringList old = ListInventoryFiles(m_database, kDatabasePatterns + QStringList{QStringLiteral("QuickLink.dat")})
                                + ListInventoryFiles(m_groups, {QStringLiteral("*.dbg")});
        for (const QString &f : old)
            QFile::remove(f);
        return true;
    }

    // Every sub-category must be listed in its parent's category file, or the tree would
    // not show it.
    void checkTree(const QJsonObject &categories)
    {
        for (auto it = categories.begin(); it != categories.end(); ++it) {
            // A key is a category path joined by '_': "A_B_C" is a main category with two
            // sub-category levels, and a fourth part is one level too many.
            const QStringList parts = it.key().split(QLatin1Char('_'));
            if (parts.size() > 3)
                problem(it.key() + QStringLiteral(": more than two sub-category levels"));
            if (GetItemClassFromCategoryPath(parts) == 0)
                problem(it.key() + QStringLiteral(": not under a main category"));
            if (it.key() != it.key().toUpper())
                problem(it.key() + QStringLiteral(": category keys are upper case"));
            if (parts.size() < 2)
                continue;
            // The parent of "A_B_C" is "A_B", whose "sub" array must hold "C"; a missing parent
            // gives an empty array and so a problem.
            const QString parent = parts.mid(0, parts.size() - 1).join(QLatin1Char('_'));
            const QJsonArray subs = categories.value(parent).toObject().value(QStringLiteral("sub")).toArray();
            if (!subs.contains(QJsonValue(parts.last())))
                problem(it.key() + QStringLiteral(": not listed in the sub-categories of ") + parent);
        }
    }

    // Opened with no sharing and OpenAlways; a failure is recorded and the empty handle is
    // returned, which every caller checks before writing.
    DatabaseFile openForUpdate(const QString &name)
    {
        ErrorInfo e;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(m_database, name), FileAccess::ReadWrite, FileShare::None,
                                             FileCreation::OpenAlways, e);
        if (!file)
            problem(name + QStringLiteral(": ") + e.Description);
        return file;
    }

    static int FieldIdOfCaption(const QString &caption)
    {
        // Field ids run from 1 to InventoryFieldCount; the first id whose caption matches exactly
        // wins, and 0 means none does.
        for (int id = 1; id <= InventoryFieldCount; ++id) {
            if (GetInventoryFieldCaption(id) == caption)
                return id;
        }
        return 0;
    }

    void writeCategory(const QString &key, const QJsonObject &category)
    {
        const QJsonArray subs = category.value(QStringLiteral("sub")).toArray();
        if (!subs.isEmpty()) {
            QStringList names;
            for (const QJsonValue &v : subs) {
                const QString name = v.toString();
                // An empty name, a name too long for its fixed record or one holding '_', the key
                // separator, is recorded as a problem but still written.
                if (name.isEmpty() || name.size() > CategoryRecordSize || name.contains(QLatin1Char('_')))
                    problem(key + QStringLiteral(": bad sub-category name \"") + name + QLatin1Char('"'));
                names.append(name);
            }
            // A category file is written only when the category has sub-categories, and an item
            // file only when it has items.
            DatabaseFile file = openForUpdate(key + QStringLiteral(".zqc"));
            if (file) {
                const ErrorInfo e = AppendFixedTextRecords(file, CategoryRecordSize, names);
                if (!e.ok())
                    problem(key + QStringLiteral(".zqc: ") + e.Description);
            }
        }
        const QJsonArray items = category.value(QStringLiteral("items")).toArray();
        if (items.isEmpty())
            return;
        // Every item under the key gets the class of its category path.
        const int itemClass = GetItemClassFromCategoryPath(key.split(QLatin1Char('_')));
        QList<DbItemRecord> records;
        for (const QJsonValue &v : items)
            records.append(makeItem(key, itemClass, v.toObject()));
        DatabaseFile file = openForUpdate(key + QStringLiteral(".zqi"));
        if (file) {
            const ErrorInfo e = AppendDbItemRecords(file, records);
            if (!e.ok())
                problem(key + QStringLiteral(".zqi: ") + e.Description);
        }
    }

    DbItemRecord makeItem(const QString &key, int itemClass, const QJsonObject &fields)
    {
        DbItemRecord record;
        ClearDbItemRecord(record);
        record.ItemClass = itemClass;
        record.RecordVersion = 1.0f;
        const QString where = key + QStringLiteral(" / ") + fields.value(QStringLiteral("Name")).toString();
        const QList<int> allowed = GetItemClassFields(itemClass);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const int id = FieldIdOfCaption(it.key());
            // An unknown caption, or a field the class does not have, is recorded and skipped; the
            // rest of the item is still filled.
            if (id == 0 || !allowed.contains(id)) {
                problem(where + QStringLiteral(": no field \"") + it.key() + QStringLiteral("\" in class ")
                        + QString::number(itemClass));
                continue;
            }
            const QVariant value = it.value().toVariant();
            const ErrorInfo e = SetInventoryItemField(record, itemClass, id, value);
            if (!e.ok()) {
                problem(where + QStringLiteral(": ") + it.key() + QStringLiteral(": ") + e.Description);
                continue;
            }
            const InventoryFieldPlacement placement = GetInventoryFieldPlacement(itemClass, id);
            // The stored text is read back and compared, trimmed, with the source text, which
            // catches a value cut short by its fixed field; only string values in text fields are
            // checked.
            const TextView stored = RecordText(std::as_const(record), placement.field);
            if (it.value().isString() && stored.isValid() && stored.trimmed() != TrimBlanks(it.value().toString()))
                problem(where + QStringLiteral(": ") + it.key() + QStringLiteral(" is too long for its field"));
        }
        float myCost = 0, retail = 0;
        // The result is not needed: for a class with no cost pair my cost stays 0, and the check
        // below reports it as no cost.
        GetDbItemCosts(record, myCost, retail);
        if (record.ItemName.trimmed().isEmpty())
            problem(key + QStringLiteral(": an item without a name"));
        // Written as "not above zero" so that a NaN cost is reported too.
        if (!(myCost > 0))
            problem(where + QStringLiteral(": no cost"));
        return record;
    }

    void numberRecords()
    {
        // The seed holds only for this pass and is set back to 0 afterwards, whatever the result.
        SetRecordIdSeed(kStarterIdSeed);
        const RecordIdPassResult r = AssignInventoryRecordNumbers(m_database);
        SetRecordIdSeed(0);
        if (!r.Succeeded())
            problem(RecordIdPassMessage(r));
    }

    void writeLists(const QJsonObject &lists)
    {
        for (auto it = lists.begin(); it != lists.end(); ++it) {
            const QString fileName = it.key() + QStringLiteral(".zql");
            // The list's width comes from its name; a width of 0 is rejected along with the other
            // checks below.
            const int width = GetSelectionListWidth(GetSelectionListNameFromFile(fileName));
            const QString base = it.key().section(QLatin1Char('_'), 0, 0);
            bool mainCategory = false;
            // The part of the key before the first '_' must equal one of MainCategoryNames; empty
            // names never match.
            for (const QString &name : MainCategoryNames)
                mainCategory = mainCategory || (!name.isEmpty() && name == base);
            if (width == 0 || !mainCategory || !IsPlainInventoryFileName(fileName, QStringLiteral("zql"))) {
                problem(fileName + QStringLiteral(": not a selection list of a main category"));
                continue;
            }
            QStringList entries;
            for (const QJsonValue &v : it.value().toArray()) {
                // An entry too long for its width is recorded as a problem but still appended.
                if (v.toString().size() > width)
                    problem(fileName + QStringLiteral(": \"") + v.toString() + QStringLiteral("\" is too long"));
                entries.append(v.toString());
            }
            DatabaseFile file = openForUpdate(fileName);
            if (file) {
                const ErrorInfo e = AppendFixedTextRecords(file, width, entries);
                if (!e.ok())
                    problem(fileName + QStringLiteral(": ") + e.Description);
            }
        }
    }

    // Record number and record of the item of that name in an item file; 0 when none.
    long findItem(const QString &fileName, const QString &itemName, DbItemRecord &record)
    {
        ErrorInfo e;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(m_database, fileName), FileAccess::Read, FileShare::Read,
                                             FileCreation::OpenExisting, e);
        QList<DbItemRecord> records;
        if (file && ReadAllDbItemRecords(file, records).ok()) {
            for (qsizetype i = 0; i < records.size(); ++i) {
                if (records[i].ItemName.trimmed() == itemName) {
                    record = records[i];
                    // The number is 1-based: the first record of the file gives 1.
                    return long(i + 1);
                }
            }
        }
        // An open or read failure ends here too and is reported the same way as a missing item.
        problem(fileName + QStringLiteral(": no item \"") + itemName + QLatin1Char('"'));
        return 0;
    }

    void writeQuickLinks(const QJsonArray &links)
    {
        QList<QuickLinkRecord> records;
        for (const QJsonValue &v : links) {
            const QJsonObject o = v.toObject();
            QuickLinkRecord link;
            link.LinkText.set(o.value(QStringLiteral("text")).toString());
            if (o.value(QStringLiteral("divider")).toBool()) {
                link.LinkTarget.set(QString());
                link.LinkRecordNumber = -1;
            } else {
                const QString file = o.value(QStringLiteral("file")).toString();
                DbItemRecord item;
                link.LinkTarget.set(file);
                // A missing item is recorded by findItem and leaves record number 0 in the link,
                // which is still written.
                link.LinkRecordNumber = qint32(findItem(file, o.value(QStringLiteral("item")).toString(), item));
            }
            records.append(link);
        }
        // No links means no QuickLink.dat is written at all.
        if (records.isEmpty())
            return;
        DatabaseFile file = openForUpdate(QStringLiteral("QuickLink.dat"));
        if (file) {
            const ErrorInfo e = AppendQuickLinkRecords(file, records);
            if (!e.ok())
                problem(QStringLiteral("QuickLink.dat: ") + e.Description);
        }
    }

    ProjectInventoryItem groupItem(const QJsonObject &o)
    {
        const QString file = o.value(QStringLiteral("file")).toString();
        DbItemRecord record;
        // The record is cleared first, so a missing item turns into a cleared record rather than
        // leftover data.
        ClearDbItemRecord(record);
        findItem(file, o.value(QStringLiteral("item")).toString(), record);
        return DbRecordToProjectItem(record, file);
    }

    void writeGroups(const QJsonArray &groups)
    {
        for (const QJsonValue &v : groups) {
            const QJsonObject o = v.toObject();
            const QString fileName = o.value(QStringLiteral("name")).toString() + QStringLiteral(".dbg");
            if (!IsPlainInventoryFileName(fileName, QStringLiteral("dbg"))) {
                problem(fileName + QStringLiteral(": not a plain group name"));
                continue;
            }
            QList<ProjectInventoryItem> items;
            const QJsonValue main = o.value(QStringLiteral("main"));
            // Element 0 holds the main item, or a blank item with RecordId 0 when the group has
            // none.
            if (main.isObject()) {
                items.append(groupItem(main.toObject()));
            } else {
                ProjectInventoryItem blank;
                ClearProjectItem(blank);
                blank.RecordId = 0;
                items.append(blank);
            }
            for (const QJsonValue &a : o.value(QStringLiteral("additional")).toArray()) {
                ProjectInventoryItem item = groupItem(a.toObject());
                // The quantity goes in Long9, and is 1 when the source gives none.
                item.Long9 = qint32(a.toObject().value(QStringLiteral("quantity")).toInt(1));
                items.append(item);
            }
            // The whole group file goes out in one WriteFileAtomic call.
            const ErrorInfo e = WriteFileAtomic(AppendToPath(m_groups, fileName), StarterGroupFileBytes(items));
            if (!e.ok())
                problem(fileName + QStringLiteral(": ") + e.Description);
        }
    }

    QString m_database;
    QString m_groups;
    QStringList &m_problems;
};

} // namespace

bool BuildStarterInventory(const QString &sourceJson, const QString &outputFolder, QStringList &problems)
{
    // An unreadable source, or JSON that is not an object, stops the build before anything is
    // written.
    QFile file(sourceJson);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(sourceJson + QStringLiteral(": ") + file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (doc.isNull() || !doc.isObject()) {
        problems.append(sourceJson + QStringLiteral(": ") + parseError.errorString() + QStringLiteral(" at offset ")
                        + QString::number(parseError.offset));
        return false;
    }
    InitInventoryCategoryNames();
    // The record routines work in DatabasePath: point it at the output for the run.
    const QString savedDatabasePath = DatabasePath;
    DatabasePath = AppendToPath(outputFolder, kDatabase);
    StarterBuilder builder(outputFolder, problems);
    const bool ok = builder.run(doc.object());
    DatabasePath = savedDatabasePath;
    return ok;
}

// ---- the default inventory of the starter symbols ----

namespace {

// The key (sub-category, item type, mode) of a symbol source drawing: fields 3 to 5 of the
// URL of its "INFO#1" entity.
bool ReadSymbolSourceKey(const QString &path, qint32 key[3], QString &why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    // Text that is not a JSON object yields no entities, and so gets the "no INFO#1 entity" reason
    // below.
    const QJsonArray entities = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("Entities")).toArray();
    for (const QJsonValue &v : entities) {
        const QJsonObject e = v.toObject();
        // The first entity labelled INFO#1, in any letter case, decides the key.
        if (e.value(QStringLiteral("Label")).toString().toUpper() != QLatin1String("INFO#1"))
            continue;
        const QStringList fields = e.value(QStringLiteral("URL")).toString().split(QLatin1Char(','));
        // An INFO#1 URL with fewer than 5 fields ends the search with the same "no INFO#1 entity"
        // reason.
        if (fields.size() < 5)
            break;
        // Fields are counted from 1, so fields 3 to 5 sit at 2 to 4: the URL "a,b,12,3,1.6" gives
        // the key 12, 3, 2, and text that is not a number reads as 0.
        for (int i = 0; i < 3; ++i)
            key[i] = qint32(qRound(fields[2 + i].toDouble()));
        return true;
    }
    why = QStringLiteral("no INFO#1 entity");
    return false;
}

bool FindStarterItem(const QString &database, const QString &fileName, const QString &itemName, ProjectInventoryItem &item)
{
    ErrorInfo e;
    DatabaseFile file = OpenDatabaseFile(AppendToPath(database, fileName), FileAccess::Read, FileShare::Read,
                                         FileCreation::OpenExisting, e);
    QList<DbItemRecord> records;
    // Fails without a reason on an open or read failure; the caller words the problem.
    if (!file || !ReadAllDbItemRecords(file, records).ok())
        return false;
    // The first record whose trimmed name matches is the one taken.
    for (const DbItemRecord &r : records) {
        if (r.ItemName.trimmed() == itemName) {
            item = DbRecordToProjectItem(r, fileName);
            return true;
        }
    }
    return false;
}

} // namespace

QByteArray SymbolDefaultEntryBytes(qint32 subCategory, qint32 itemType, qint32 mode, qint32 kind, qint32 quantity,
                                   const ProjectInventoryItem &item)
{
    SymbolDefaultInventoryHeader header;
    header.SymbolSubCategory = subCategory;
    header.SymbolItemType = itemType;
    header.SymbolMode = mode;
    header.EntryKind = kind;
    header.EntryQuantity = quantity;
    // An entry is the header followed by the item's bytes; the caller joins entries one after
    // another, with no count or separator.
    return SymbolDefaultHeaderToBytes(header) + ProjectInventoryItemToBytes(item);
}

bool BuildStarterSymbolDefaults(const QString &sourceJson, const QString &symbolsFolder, const QString &starterFolder,
                                const QString &outputFile, QStringList &problems)
{
    QFile file(sourceJson);
    if (!file.open(QIODevice::ReadOnly)) {
        problems.append(sourceJson + QStringLiteral(": ") + file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        problems.append(sourceJson + QStringLiteral(": ") + parseError.errorString());
        return false;
    }
    InitInventoryCategoryNames();
    const QString database = AppendToPath(starterFolder, kDatabase);
    // The record routines work in DatabasePath: point it at the starter for the run.
    struct KeepPath
    {
        // The saved path is put back when keep goes out of scope, on every return after this
        // point.
        QString saved = DatabasePath;
        ~KeepPath() { DatabasePath = saved; }
    } keep;
    DatabasePath = database;
    const QJsonObject symbols = doc.object().value(QStringLiteral("symbols")).toObject();
    QByteArray bytes;
    QSet<QString> keys;
    for (auto it = symbols.begin(); it != symbols.end(); ++it) {
        const QString where = it.key();
        qint32 key[3] = {0, 0, 0};
        QString why;
        if (!ReadSymbolSourceKey(AppendToPath(symbolsFolder, where + QStringLiteral(".json")), key, why)) {
            problems.append(where + QStringLiteral(": ") + why);
            continue;
        }
        const QString keyText = QStringLiteral("%1,%2,%3").arg(key[0]).arg(key[1]).arg(key[2]);
        // A key whose sub-category is below 1, or that an earlier symbol already has, is rejected,
        // so each key in the output is unique.
        if (key[0] < 1 || keys.contains(keyText)) {
            problems.append(where + QStringLiteral(": its key ") + keyText + QStringLiteral(" is not a symbol's own"));
            continue;
        }
        keys.insert(keyText);
        // Finds one entry's item in the starter database and records a problem naming the symbol
        // when it is missing.
        auto item = [&](const QJsonObject &o, ProjectInventoryItem &found) {
            const QString fileName = o.value(QStringLiteral("file")).toString();
            const QString name = o.value(QStringLiteral("item")).toString();
            if (FindStarterItem(database, fileName, name, found))
                return true;
            problems.append(where + QStringLiteral(": no item \"") + name + QStringLiteral("\" in ") + fileName);
            return false;
        };
        const QJsonObject entry = it.value().toObject();
        ProjectInventoryItem found;
        // The main item is written as kind 0 with quantity 1, and each additional item as kind 1
        // with its quantity, default 1.
        if (item(entry.value(QStringLiteral("main")).toObject(), found))
            bytes += SymbolDefaultEntryBytes(key[0], key[1], key[2], 0, 1, found);
        for (const QJsonValue &a : entry.value(QStringLiteral("additional")).toArray()) {
            const int quantity = a.toObject().value(QStringLiteral("quantity")).toInt(1);
            // A quantity below 1 is reported, and its item is not looked up.
            if (quantity < 1)
                problems.append(where + QStringLiteral(": a quantity below 1"));
            else if (item(a.toObject(), found))
                bytes += SymbolDefaultEntryBytes(key[0], key[1], key[2], 1, quantity, found);
        }
    }
    // Every placeable symbol of the trade libraries has its defaults (the wall entry starts the
    // wall tool and places nothing).
    for (const char *folder : {"Power", "Structured", "Electrical Appliances", "Plumbing Fixtures", "Walls"}) {
        const QString name = QString::fromLatin1(folder);
        for (const QFileInfo &f : QDir(AppendToPath(symbolsFolder, name)).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
            // Source keys are the folder, a '/', and the file name without its last extension.
            const QString where = name + QLatin1Char('/') + f.completeBaseName();
            qint32 key[3] = {0, 0, 0};
            QString why;
            // A symbol file in these folders that is missing from the source is a problem, unless
            // its key cannot be read or its mode is 253.
            if (!symbols.contains(where) && ReadSymbolSourceKey(f.filePath(), key, why) && key[2] != 253)
                problems.append(where + QStringLiteral(": no default inventory"));
        }
    }
    // Any problem, including one already in the caller's list, leaves the output file unwritten.
    if (!problems.isEmpty())
        return false;
    // All entries go out together in one WriteFileAtomic call.
    const ErrorInfo e = WriteFileAtomic(outputFile, bytes);
    if (!e.ok())
        problems.append(outputFile + QStringLiteral(": ") + e.Description);
    return e.ok();
}
