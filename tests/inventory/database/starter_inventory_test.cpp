/*
 * Builds the starter inventory once from a JSON source in the repository's data folder into a
 * temporary folder. The tests check the built item, category, selection list, quick link and group
 * files for consistency, check that they import whole, that building is repeatable and that bad
 * sources are reported. Other tests copy the built starter into the fixture's inventory folder,
 * checking that the copy happens only into an empty database and leaves nothing behind when the
 * file size limit stops it. The last test builds the symbols' default inventory from the starter
 * and checks what each trade symbol gets.
 */
#include "db_fixture.h"

#include "inventory/inventory_import.h"
#include "inventory/record_ids.h"
#include "inventory/starter_inventory.h"
#include "inventory/symbol_default_inventory.h"
#include "support/file_size_limit.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Goes two levels above the folder named by QUORVEL_TEST_DATA and then down to the starter JSON;
// cleanPath folds the '..' parts as text, so the data folder is never looked up.
QString StarterSource()
{
    // QUORVEL_TEST_DATA is <source>/tests/data (the folder need not exist).
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("QUORVEL_TEST_DATA"))
                           + QStringLiteral("/../../data/inventory/starter-inventory.json"));
}

// The starter is built once for the suite; tests only read it.
class StarterInventoryTest : public DbFixture
{
protected:
    // Suite-level state is kept on the heap behind static pointers so it outlives every test and
    // is freed once in TearDownTestSuite; build problems are collected here but only reported from
    // SetUp.
    static void SetUpTestSuite()
    {
        builtIn = new QTemporaryDir;
        buildProblems = new QStringList;
        BuildStarterInventory(StarterSource(), builtIn->path(), *buildProblems);
    }
    static void TearDownTestSuite()
    {
        delete builtIn;
        delete buildProblems;
    }
    void SetUp() override
    {
        DbFixture::SetUp();
        // Every test stops here with the build's problem list when the shared build reported any,
        // rather than checking a partly built starter.
        ASSERT_TRUE(buildProblems->isEmpty()) << buildProblems->join("\n").toStdString();
        starter = builtIn->path();
    }
    QString starterDb() const { return starter + QStringLiteral("/Database"); }
    QString starter;
    static inline QTemporaryDir *builtIn = nullptr;
    static inline QStringList *buildProblems = nullptr;
};

TEST_F(StarterInventoryTest, IsConsistent)
{
    const QStringList itemFiles = ListInventoryFiles(starterDb(), {"*.zqi"});
    ASSERT_GE(itemFiles.size(), 20);
    QSet<QString> mains;
    long items = 0, storedRetail = 0;
    for (const QString &path : itemFiles) {
        // A file's base name is its category path, main category first and parts joined by '_',
        // e.g. RECEPTACLES_DUPLEX gives main RECEPTACLES; the path must map to a positive item
        // class, which every record in the file must carry.
        const QString key = QFileInfo(path).completeBaseName();
        const int itemClass = GetItemClassFromCategoryPath(key.split('_'));
        ASSERT_GT(itemClass, 0) << key.toStdString();
        mains.insert(key.section('_', 0, 0));
        QSet<long> ids;
        const QList<DbItemRecord> records = ReadItems(path);
        EXPECT_FALSE(records.isEmpty()) << key.toStdString();
        for (const DbItemRecord &r : records) {
            ++items;
            EXPECT_EQ(r.ItemClass, itemClass) << key.toStdString() << " / " << r.ItemName.trimmed().toStdString();
            EXPECT_GT(r.RecordId, 0);
            EXPECT_FALSE(ids.contains(r.RecordId)) << key.toStdString();
            ids.insert(r.RecordId);
            // Every item needs a positive own cost; a stored retail price is optional, but at
            // least three items across the starter must have one.
            float myCost = 0, retail = 0;
            ASSERT_TRUE(GetDbItemCosts(r, myCost, retail));
            EXPECT_GT(myCost, 0) << r.ItemName.trimmed().toStdString();
            storedRetail += retail > 0 ? 1 : 0;
            EXPECT_EQ(r.RecordVersion, 1.0f);
        }
        // A file length that is not a whole number of records would leave a partial record at the
        // end.
        EXPECT_EQ(QFileInfo(path).size() % DbItemRecordSize, 0);
    }
    EXPECT_GE(items, 80);
    EXPECT_GE(storedRetail, 3);
    for (const char *m : {"RECEPTACLES", "SWITCHES", "LIGHTS", "WIRE", "OUTLET BOXES", "JUNCTION BOXES", "WALL PLATES",
                          "CIRCUIT BREAKERS", "LOAD CENTERS", "DETECTORS", "NETWORK", "TELEPHONE", "VIDEO", "CABLE",
                          "FANS", "LABOR", "PERMITS", "RANGES", "DISH WASHERS"})
        EXPECT_TRUE(mains.contains(QString::fromLatin1(m))) << m;

    // Every sub-category file names categories whose key leads somewhere.
    for (const QString &path : ListInventoryFiles(starterDb(), {"*.zqc"})) {
        DatabaseFile f = OpenForRead(path);
        QStringList subs;
        ASSERT_TRUE(ReadAllTextRecords(f, CategoryRecordSize, subs).ok());
        EXPECT_GT(subs.size(), 1);
        const QString key = QFileInfo(path).completeBaseName();
        // The first text record of a sub-category file is skipped, and each later entry, appended
        // to the file's key with '_', must name an existing item file or a further sub-category
        // file; this is why a file needs at least two records.
        for (qsizetype i = 1; i < subs.size(); ++i) {
            const QString child = key + '_' + subs[i];
            EXPECT_TRUE(QFileInfo::exists(starterDb() + '/' + child + ".zqi")
                        || QFileInfo::exists(starterDb() + '/' + child + ".zqc"))
                << child.toStdString();
        }
    }
    // Selection lists carry a known list of a main category.
    const QStringList lists = ListInventoryFiles(starterDb(), {"*.zql"});
    EXPECT_GE(lists.size(), 3);
    for (const QString &path : lists) {
        // Each selection list's record width comes from the list name in its file name; it must be
        // positive and divide the file length.
        const int width = GetSelectionListWidth(GetSelectionListNameFromFile(QFileInfo(path).fileName()));
        EXPECT_GT(width, 0) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).size() % width, 0);
    }
}

// Every file of the shipped inventory passes the import's record check: merged whole into an
// empty database, nothing refused.
TEST_F(StarterInventoryTest, ImportsWholeIntoAnEmptyDatabase)
{
    long files = 0, records = 0, items = 0;
    for (const QString &path : ListInventoryFiles(starterDb(), {"*.zqi"}))
        items += long(ReadItems(path).size());
    InventoryImportReport report;
    // The fixture's database starts empty here; the import must return 0, refuse no file, and
    // bring in exactly as many records as the starter's item files hold.
    EXPECT_EQ(ImportInventoryDatabase(starterDb(), DatabasePath, {}, files, records, false, &report), 0);
    EXPECT_TRUE(report.FailedFiles.isEmpty()) << report.FailedFiles.join("\n").toStdString();
    EXPECT_EQ(records, items);
}

TEST_F(StarterInventoryTest, QuickLinksAndGroupsPointAtItems)
{
    DatabasePath = starterDb();
    const QList<QuickLinkRecord> links = ReadLinks(starterDb() + "/QuickLink.dat");
    ASSERT_GE(links.size(), 3);
    long dividers = 0;
    for (const QuickLinkRecord &l : links) {
        // A link record number of -1 marks a divider; any other is a 1-based position in the
        // linked item file, so it must be at least 1 and no more than the file's record count.
        if (l.LinkRecordNumber == -1) {
            ++dividers;
            continue;
        }
        const QString path = starterDb() + '/' + l.LinkTarget.trimmed();
        const QList<DbItemRecord> items = ReadItems(path);
        ASSERT_GE(items.size(), l.LinkRecordNumber) << l.LinkTarget.trimmed().toStdString();
        EXPECT_GE(l.LinkRecordNumber, 1);
        EXPECT_FALSE(items[l.LinkRecordNumber - 1].ItemName.trimmed().isEmpty());
    }
    EXPECT_GE(dividers, 1);

    const QStringList groups = ListInventoryFiles(starter + "/Inventory Groups", {"*.dbg"});
    ASSERT_GE(groups.size(), 3);
    long withoutMain = 0;
    for (const QString &path : groups) {
        const QByteArray b = ReadRaw(path);
        ASSERT_GE(b.size(), 28 + ProjectInventoryItemSize);
        EXPECT_EQ(b.left(20), QByteArray("QVL Inventory Group "));
        // A group file is a 28-byte header, starting with a 20-byte signature and holding a
        // little-endian count n at byte 24, followed by n + 1 project items with the main item
        // first; e.g. n = 2 gives 28 + 3 item sizes.
        const qint32 n = qFromLittleEndian<qint32>(b.constData() + 24);
        ASSERT_EQ(b.size(), 28 + qint64(n + 1) * ProjectInventoryItemSize) << path.toStdString();
        for (qint32 i = 0; i <= n; ++i) {
            ProjectInventoryItem item;
            ASSERT_TRUE(ProjectInventoryItemFromBytes(QByteArrayView(b).sliced(28 + i * ProjectInventoryItemSize), item));
            // A first item with id 0 is a group without a main item and must carry no file name;
            // exactly one starter group is like that.
            if (i == 0 && item.RecordId == 0) {
                ++withoutMain;
                EXPECT_TRUE(item.ItemFileName.trimmed().isEmpty());
                continue;
            }
            // The item is found again by its file and id, and is the same item.
            DatabaseFile f = OpenForRead(starterDb() + '/' + item.ItemFileName.trimmed());
            // A positive result means the id was found, and that number is what ReadDbItemRecord
            // then reads.
            const long number = FindDbItemRecordById(f, item.RecordId);
            ASSERT_GT(number, 0) << path.toStdString();
            DbItemRecord record;
            ASSERT_TRUE(ReadDbItemRecord(f, number, record).ok());
            EXPECT_TRUE(IsSameInventoryItem(record, item));
            // Additional items, every entry after the first, must have Long9 of at least 1.
            if (i > 0) {
                EXPECT_GE(item.Long9, 1);
            }
        }
    }
    EXPECT_EQ(withoutMain, 1);
}

TEST_F(StarterInventoryTest, BuildsTheSameFilesEveryTime)
{
    const QString again = folder(QStringLiteral("Again"));
    folder(QStringLiteral("Again/Database"));
    // This file must be gone after the build, since the snapshots of this build and the suite's
    // build have to match.
    WriteRaw(again + "/Database/STALE.zqi", "left by a former run"); // replaced, not kept
    QStringList problems;
    ASSERT_TRUE(BuildStarterInventory(StarterSource(), again, problems));
    EXPECT_EQ(Snapshot(again), Snapshot(starter));
}

TEST_F(StarterInventoryTest, BadSourceIsReported)
{
    const QString bad = home.file("bad.json");
    // The source carries several faults at once; the build must fail and report a problem matching
    // each listed phrase, not stop at the first one.
    WriteRaw(bad, R"({"categories": {
        "RECEPTACLES": {"items": [{"Name": "No cost"}, {"Name": "X", "My Cost": 1, "Poles": 2},
                                  {"Name": "Y", "My Cost": 1, "Color": "A very long colour name"}]},
        "RECEPTACLES_GFCI": {"items": [{"Name": "Z", "My Cost": 1}]},
        "GADGETS": {}},
      "quickLinks": [{"text": "t", "file": "RECEPTACLES.zqi", "item": "Missing"}]})");
    QStringList problems;
    EXPECT_FALSE(BuildStarterInventory(bad, home.file("out"), problems));
    const QString all = problems.join('\n');
    for (const char *p : {"no cost", "no field \"Poles\"", "too long", "not listed", "not under a main", "no item"})
        EXPECT_TRUE(all.contains(QString::fromLatin1(p))) << p << "\n" << all.toStdString();
}

TEST_F(StarterInventoryTest, CopiedOnlyIntoAnEmptyInventory)
{
    QDir(InventoryPath).removeRecursively();
    long copied = 0;
    // With the inventory folder gone, the copy recreates it with just the Database and Inventory
    // Groups folders, both matching the starter, and counts more than 60 copied files.
    ASSERT_TRUE(CopyStarterInventoryIfMissing(starter, InventoryPath, &copied).ok());
    EXPECT_EQ(Snapshot(DatabasePath), Snapshot(starterDb()));
    EXPECT_EQ(Snapshot(InventoryGroupsPath), Snapshot(starter + "/Inventory Groups"));
    EXPECT_GT(copied, 60);
    EXPECT_EQ(QDir(InventoryPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Database", "Inventory Groups"}));
    // The first start numbers nothing: every record has its id already.
    EXPECT_EQ(AssignInventoryRecordNumbers(DatabasePath).IdsGiven, 0);

    // A database with any item, category or list file is left alone.
    QDir(DatabasePath).removeRecursively();
    QDir().mkpath(DatabasePath);
    WriteRaw(db("My_List.zql"), "x");
    WriteRaw(db("QuickLink.dat"), "mine");
    // Any .zql file counts as existing inventory: with one present nothing is copied, and the two
    // files stay the only ones.
    ASSERT_TRUE(CopyStarterInventoryIfMissing(starter, InventoryPath, &copied).ok());
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(QDir(DatabasePath).entryList(QDir::Files).size(), 2);

    // A database folder with only a quick link file gets the starter, and keeps its own.
    QFile::remove(db("My_List.zql"));
    // QuickLink.dat alone does not count as inventory; the starter is copied in, but the existing
    // quick link file is not overwritten.
    ASSERT_TRUE(CopyStarterInventoryIfMissing(starter, InventoryPath, &copied).ok());
    EXPECT_GT(copied, 0);
    EXPECT_EQ(ReadRaw(db("QuickLink.dat")), QByteArray("mine"));

    // A source folder that does not exist is reported as FileNotFound.
    EXPECT_EQ(CopyStarterInventoryIfMissing(home.file("nowhere"), home.file("Other"), &copied).Number,
              PlatformError::FileNotFound);
}

// A copy that cannot be completed (a full disk) leaves no database at all, so the next start
// tries again, and says why.
TEST_F(StarterInventoryTest, FailedCopyLeavesNoHalfDatabase)
{
    QDir(InventoryPath).removeRecursively();
    long copied = 0;
    ErrorInfo e;
    {
        // FileSizeLimit caps the size of files that can be written while it is in scope, here 1024
        // bytes, so the copy fails part way; the error names the limit, the count stays 0 and the
        // inventory folder is left empty.
        const FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        e = CopyStarterInventoryIfMissing(starter, InventoryPath, &copied);
    }
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.Description.contains("larger than the system allows")) << e.Description.toStdString();
    EXPECT_EQ(copied, 0);
    EXPECT_TRUE(QDir(InventoryPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // Room for every database file but not for a group: a database in place without its
    // groups would keep the next start from copying them, so none goes in.
    const QString withGroup = home.file("Starter With A Large Group");
    for (const QString &folder : {QStringLiteral("Database"), QStringLiteral("Inventory Groups")}) {
        QDir().mkpath(withGroup + "/" + folder);
        for (const QString &name : QDir(starter + "/" + folder).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(starter + "/" + folder + "/" + name, withGroup + "/" + folder + "/" + name));
    }
    qint64 largest = 0;
    for (const QFileInfo &f : QDir(withGroup + "/Database").entryInfoList(QDir::Files))
        largest = std::max(largest, f.size());
    // The group is made 4096 bytes longer than the largest database file, and the limit below is
    // one byte above that largest file, so every database file fits and only the group fails.
    WriteRaw(withGroup + "/Inventory Groups/Whole Kitchen.dbg", QByteArray(int(largest) + 4096, 'g'));
    {
        const FileSizeLimit limit(rlim_t(largest + 1));
        ASSERT_TRUE(limit.ok());
        e = CopyStarterInventoryIfMissing(withGroup, InventoryPath, &copied);
    }
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.Description.contains("Whole Kitchen.dbg")) << e.Description.toStdString();
    EXPECT_TRUE(e.Description.contains("larger than the system allows")) << e.Description.toStdString();
    EXPECT_EQ(copied, 0);
    EXPECT_TRUE(QDir(InventoryPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // Once the limit is lifted, the same source copies fully, which shows the failed attempt left
    // nothing that blocks a retry.
    ASSERT_TRUE(CopyStarterInventoryIfMissing(withGroup, InventoryPath, &copied).ok());
    EXPECT_EQ(Snapshot(DatabasePath), Snapshot(starterDb()));
    EXPECT_EQ(Snapshot(InventoryGroupsPath), Snapshot(withGroup + "/Inventory Groups"));
}

} // namespace

namespace {
// Builds a path under the repository's data folder, two levels above QUORVEL_TEST_DATA, as
// StarterSource does.
QString RepositoryData(const QString &relative)
{
    return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("QUORVEL_TEST_DATA")) + QStringLiteral("/../../data/")
                           + relative);
}
} // namespace

// The starter symbols' default inventory: every trade symbol has its own key and items from
// the starter; a symbol without defaults or an unknown item stops the build.
TEST_F(StarterInventoryTest, SymbolDefaultsCoverEveryTradeSymbol)
{
    QTemporaryDir out;
    const QString symbols = RepositoryData(QStringLiteral("symbols/Floor Plans"));
    const QString file = out.filePath(QStringLiteral("Default Inventory Database.dat"));
    QStringList problems;
    ASSERT_TRUE(BuildStarterSymbolDefaults(RepositoryData(QStringLiteral("inventory/symbol-default-inventory.json")),
                                           symbols, starter, file, problems))
        << problems.join("\n").toStdString();
    const QByteArray bytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_EQ(bytes.size() % SymbolDefaultEntrySize, 0);
    // The duplex outlet (4, 1, 1): a receptacle, then a box, a plate and its installation, one each.
    QStringList outlet;
    // Per symbol of Power, Structured and Appliances: its main item, and whether labour comes with it.
    std::map<std::tuple<long, long, long>, std::pair<QString, bool>> trade;
    // The output is a run of fixed-size entries, each a symbol header followed by one project
    // item, read here entry by entry.
    for (qsizetype at = 0; at < bytes.size(); at += SymbolDefaultEntrySize) {
        SymbolDefaultInventoryHeader h;
        ASSERT_TRUE(SymbolDefaultHeaderFromBytes(QByteArrayView(bytes).sliced(at, SymbolDefaultHeaderSize), h));
        ProjectInventoryItem item;
        ASSERT_TRUE(ProjectInventoryItemFromBytes(QByteArrayView(bytes).sliced(at + SymbolDefaultHeaderSize, ProjectInventoryItemSize), item));
        const QString name = item.ItemName.trimmed();
        if (h.SymbolSubCategory == 4 && h.SymbolItemType == 1 && h.SymbolMode == 1)
            outlet << QStringLiteral("%1 %2 x%3").arg(h.EntryKind).arg(name).arg(h.EntryQuantity);
        if (h.SymbolSubCategory == 2 || h.SymbolSubCategory == 4 || h.SymbolSubCategory == 5) {
            // Symbols of sub-categories 2, 4 and 5 are keyed by sub-category, item type and mode;
            // operator[] starts each key at an empty name and false, so the main item comes from
            // the kind-0 entry and labour turns true once any kind-1 entry is named "Labor - ...".
            auto &[main, labour] = trade[{h.SymbolSubCategory, h.SymbolItemType, h.SymbolMode}];
            if (h.EntryKind == 0)
                main = name;
            labour = labour || (h.EntryKind == 1 && name.startsWith(QLatin1String("Labor - ")));
        }
    }
    EXPECT_EQ(outlet, (QStringList{"0 Duplex Receptacle 15A x1", "1 1-Gang Nail-On Box x1", "1 1-Gang Duplex Plate x1",
                                   "1 Labor - Device Installation x1"}));
    // Every device brings its labour; every wire is a run of cable that names its length.
    long wires = 0;
    for (const auto &[key, entry] : trade) {
        // A symbol counts as a wire when its main item's name ends in " ft run"; every other
        // symbol must bring labour.
        const bool run = entry.first.endsWith(QLatin1String(" ft run"));
        wires += run ? 1 : 0;
        EXPECT_TRUE(run || entry.second) << entry.first.toStdString() << " has no labour";
    }
    EXPECT_EQ(wires, 6); // straight, curved and sweeping wires of Power and Structured

    // A source that leaves a symbol out, or names an item the starter lacks, writes nothing.
    QFile source(RepositoryData(QStringLiteral("inventory/symbol-default-inventory.json")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
    QJsonObject entries = root.value("symbols").toObject();
    // The damaged source drops the thermostat symbol and points the duplex outlet's main item at a
    // name missing from its file; both must be reported, and no output file may be written.
    entries.remove(QStringLiteral("Power/Thermostat"));
    QJsonObject outletEntry = entries.value(QStringLiteral("Power/Duplex Outlet")).toObject();
    outletEntry.insert("main", QJsonObject{{"file", "RECEPTACLES_DUPLEX.zqi"}, {"item", "No Such Receptacle"}});
    entries.insert(QStringLiteral("Power/Duplex Outlet"), outletEntry);
    root.insert("symbols", entries);
    const QString damaged = out.filePath(QStringLiteral("damaged.json"));
    QFile d(damaged);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(QJsonDocument(root).toJson());
    d.close();
    const QString second = out.filePath(QStringLiteral("second.dat"));
    problems.clear();
    EXPECT_FALSE(BuildStarterSymbolDefaults(damaged, symbols, starter, second, problems));
    EXPECT_TRUE(problems.contains("Power/Thermostat: no default inventory")) << problems.join("\n").toStdString();
    EXPECT_TRUE(problems.contains("Power/Duplex Outlet: no item \"No Such Receptacle\" in RECEPTACLES_DUPLEX.zqi"));
    EXPECT_FALSE(QFileInfo::exists(second));
}
