/*
 * Tests the inventory import, which merges a package folder's item, category, selection-list and
 * quick-link files into the database folder. It refuses files whose bytes are not sound records or
 * whose category cannot be reached, and it keeps files that could not be read or written.
 * ImportTest wraps ImportInventoryDatabase around a Package folder and records every progress
 * caption, value and hide call. QuickLinkImportTest and StartupImportTest build on it;
 * StartupImportTest loads a settings file so the waiting package path can be stored and cleared.
 * Most tests compare Snapshot hashes taken before and after to prove that a refused or failed
 * import changed nothing. The DbItemIndex tests check that both indexes return the same positions
 * as the linear FindDbItemInArray.
 */
#include "db_fixture.h"

#include "inventory/inventory_import.h"
#include "shell/core/settings.h"

#include <QFileInfo>
#include <QSet>

#include <functional>
#include <limits>

namespace {

// A lights item (class 25).
DbItemRecord Light(const QString &name, float myCost = 1.0f, qint32 id = 0)
{
    // Takes the class from the LIGHTS category path rather than a fixed number, so these records
    // always match the category that LIGHTS files belong to.
    return Item(name, myCost, id, GetItemClassFromCategoryPath({"LIGHTS"}));
}
// Points straight at a record's cost field through its class's cost pair, so a case can spoil that
// one number in place.
float *MyCost(DbItemRecord &r) { return RecordSingle(r, GetClassCostPair(r.ItemClass).myCost); }
// Same for the stored retail cost.
float *Retail(DbItemRecord &r) { return RecordSingle(r, GetClassCostPair(r.ItemClass).storedRetail); }

class ImportTest : public DbFixture
{
protected:
    void SetUp() override
    {
        // Base SetUp runs first, because folder() needs the temporary home; the package is a
        // sibling of Inventory, not inside it.
        DbFixture::SetUp();
        package = folder(QStringLiteral("Package"));
    }

    QString pkg(const QString &name) const { return package + QLatin1Char('/') + name; }

    // Both counts start at -1, so a count the import never sets does not pass as 0. They are kept
    // in lastFiles and lastRecords, and the return value is the import's own.
    long Import(bool deleteSource, InventoryImportReport *report = nullptr)
    {
        long files = -1, records = -1;
        const long r = ImportInventoryDatabase(package, DatabasePath, progress, files, records, deleteSource, report);
        lastFiles = files;
        lastRecords = records;
        return r;
    }

    QString package;
    // The three callbacks collect captions, bar values and the hide call, so tests can check what
    // the import showed.
    ImportProgress progress{[this](const QString &c) { captions << c; }, [this](int v) { values << v; },
                            [this] { hidden = true; }};
    QStringList captions;
    QList<int> values;
    bool hidden = false;
    long lastFiles = 0, lastRecords = 0;
};

TEST_F(ImportTest, EmptyPackageDoesNothing)
{
    // The database folder is removed first: a package with no inventory files must count 0 files,
    // show no caption and not recreate the folder.
    QDir(DatabasePath).removeRecursively();
    WriteRaw(pkg("readme.txt"), "not inventory");
    EXPECT_EQ(Import(true), 0);
    EXPECT_EQ(lastFiles, 0);
    EXPECT_EQ(lastRecords, 0);
    EXPECT_TRUE(captions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DatabasePath));
}

TEST_F(ImportTest, ItemMergeRules)
{
    // Destination: A (cost 5), B (cost 5).
    WriteRaw(db("RECEPTACLES.zqi"), Bytes({Item("A", 5, 11), Item("B", 5, 12)}));
    // Each case says whether its record should be added. By the expected result, matching ignores
    // letter case and record id, and a different cost adds the item unless the package's cost is
    // 0. A repeat within the package is added again.
    struct Case { const char *what; DbItemRecord item; bool added; };
    const Case cases[] = {
        {"costs differ, my cost 0", Item("A", 0, 50), false},
        {"costs differ, my cost 12.5", Item("A", 12.5f, 51), true},
        {"equal but another id", Item("B", 5, 999), false},
        {"differs only in letter case", Item("b", 5, 52), false},
        {"new item", Item("C", 3, 53), true},
        {"the same new item again", Item("C", 3, 54), true},
    };
    QList<DbItemRecord> source;
    long expectedAdded = 0;
    // The expected count comes from the table itself: 3 of the six cases are added.
    for (const Case &c : cases) {
        source << c.item;
        expectedAdded += c.added ? 1 : 0;
    }
    WriteRaw(pkg("RECEPTACLES.zqi"), Bytes(source));
    InventoryImportReport report;
    EXPECT_EQ(Import(true, &report), 0);
    EXPECT_EQ(lastFiles, 1);
    EXPECT_EQ(lastRecords, expectedAdded);
    EXPECT_EQ(report.FailedWrites, 0);

    const QList<DbItemRecord> result = ReadItems(db("RECEPTACLES.zqi"));
    // Added records follow the two held ones in package order: A at 12.5, then C twice.
    EXPECT_EQ(Names(result), (QStringList{"A", "B", "A", "C", "C"}));
    QSet<long> ids;
    // Every record, held or added, must carry a positive id.
    for (const DbItemRecord &r : result) {
        EXPECT_GT(r.RecordId, 0);
        ids.insert(r.RecordId);
    }
    EXPECT_EQ(ids.size(), result.size()) << "each added record has its own new id";
    EXPECT_FALSE(QFileInfo::exists(pkg("RECEPTACLES.zqi"))) << "merged without error: deleted";
    // Exactly one caption is shown, the bar ends at 100, and the progress is hidden afterwards.
    EXPECT_EQ(captions, QStringList{"Importing Inventory..."});
    EXPECT_EQ(values.last(), 100);
    EXPECT_TRUE(hidden);
}

TEST_F(ImportTest, EmptySourceItemFileIsDeleted)
{
    // An empty item file counts as one file processed with no records; it is deleted from the
    // package and creates no database file.
    WriteRaw(pkg("WIRE.zqi"), QByteArray());
    EXPECT_EQ(Import(true), 0);
    EXPECT_EQ(lastFiles, 1);
    EXPECT_EQ(lastRecords, 0);
    EXPECT_FALSE(QFileInfo::exists(pkg("WIRE.zqi")));
    EXPECT_FALSE(QFileInfo::exists(db("WIRE.zqi")));
}

// A file that is not whole, sane records (a text file renamed, a damaged record after good
// ones) is refused whole: nothing of it is merged, it stays in the package, the results
// name it and say what is wrong with it.
TEST_F(ImportTest, FilesThatAreNotRecordsAreRefusedWhole)
{
    const QByteArray text = QByteArrayLiteral("This is a price list, not an inventory file. Widget 1.50\r\n");
    // Returns exactly size bytes, cut from the text repeated as often as needed.
    const auto repeated = [&](qsizetype size) { return text.repeated(size / text.size() + 1).left(size); };
    // A good record followed by a spoiled one, so the refusal must name record 2 and nothing of
    // the good first record may be merged.
    const auto withSecond = [](const std::function<void(DbItemRecord &)> &spoil) {
        DbItemRecord bad = Light("Bad", 2);
        spoil(bad);
        return Bytes({Light("Good", 2), bad});
    };
    // Changes one raw byte of the second record, offset from its start, after the record has been
    // turned into bytes.
    const auto withByte = [](int offset, char byte) {
        QByteArray b = Bytes({Light("Good", 2), Light("Bad", 2)});
        b[DbItemRecordSize + offset] = byte;
        return b;
    };
    // The name field's byte offset within a record, so withByte can plant a character inside the
    // second record's name.
    const int nameOffset = GetRecordFieldInfo(RecordField::ItemName).offset;
    const char *const notItems = "LIGHTS.zqi is not an inventory item file: ";
    const QString notImported = " Nothing was imported from it and it was left where it was.";
    struct Case { const char *what; const char *file; QByteArray bytes; QString cause; };
    // Each case gives the file bytes and the exact cause text. A size that is not a whole number
    // of records is refused on its length alone, while whole-record sizes are checked record by
    // record; two records' worth of text is read as records and fails on record 1's class.
    const Case cases[] = {
        {"40 bytes of text", "LIGHTS.zqi", repeated(40),
         QString(notItems) + "its 40 bytes are not a whole number of 560-byte records." + notImported},
        {"1,200 bytes of text", "LIGHTS.zqi", repeated(1200),
         QString(notItems) + "its 1200 bytes are not a whole number of 560-byte records." + notImported},
        {"two records' worth of text", "LIGHTS.zqi", repeated(2 * DbItemRecordSize),
         QString(notItems) + "record 1 has no item class (1936287828)." + notImported},
        {"a good record and a torn one", "LIGHTS.zqi", Bytes({Light("Good", 2)}) + QByteArray(100, ' '),
         QString(notItems) + "its 660 bytes are not a whole number of 560-byte records." + notImported},
        {"class 0", "LIGHTS.zqi", withSecond([](DbItemRecord &r) { r.ItemClass = 0; }),
         QString(notItems) + "record 2 has no item class (0)." + notImported},
        {"a class from a later version", "LIGHTS.zqi", withSecond([](DbItemRecord &r) { r.ItemClass = 99; }),
         "LIGHTS.zqi was not imported: record 2 has an item class this version does not know. It was left where it "
         "was."},
        {"cost not a number", "LIGHTS.zqi",
         withSecond([](DbItemRecord &r) { *MyCost(r) = std::numeric_limits<float>::quiet_NaN(); }),
         QString(notItems) + "record 2 has a number no item holds in its My Cost (nan)." + notImported},
        {"infinite retail", "LIGHTS.zqi",
         withSecond([](DbItemRecord &r) { *Retail(r) = std::numeric_limits<float>::infinity(); }),
         QString(notItems) + "record 2 has a number no item holds in its Retail Cost (inf)." + notImported},
        {"retail of 1.7E25", "LIGHTS.zqi", withSecond([](DbItemRecord &r) { *Retail(r) = 1.7e25f; }),
         QString(notItems) + "record 2 has a number no item holds in its Retail Cost (1.7e+25)." + notImported},
        {"an unused number of 1.9E-19", "LIGHTS.zqi", withSecond([](DbItemRecord &r) { r.Single10 = 1.9e-19f; }),
         QString(notItems) + "record 2 has a number no item holds in a field its class does not use (Single10) "
                             "(1.9e-19)." + notImported},
        {"a line break in the name", "LIGHTS.zqi", withByte(nameOffset + 3, '\n'),
         QString(notItems) + "record 2 has a character that is not text (code 10) in its Name." + notImported},
        {"a byte the code page lacks", "LIGHTS.zqi", withByte(nameOffset + 3, char(0x81)),
         QString(notItems) + "record 2 has a character that is not text (code 129) in its Name." + notImported},
        {"text as categories", "LIGHTS.zqc", repeated(60),
         "LIGHTS.zqc is not an inventory category file: entry 2 has a character that is not text (code 13)." + notImported},
        {"text as a list", "Lights_Color.zql", repeated(40),
         "Lights_Color.zql is not an inventory selection list file: its 40 bytes are not a whole number of "
         "15-byte records." + notImported},
    };
    // The database already holds LIGHTS item and category files, and the snapshot is taken once,
    // because every case must leave it byte for byte as it was.
    WriteRaw(db("LIGHTS.zqi"), Bytes({Light("Held", 5, 1)}));
    WriteRaw(db("LIGHTS.zqc"), TextRecords({"RECESSED"}, 30));
    const auto databaseBefore = Snapshot(DatabasePath);
    // Each case writes its file, imports with deleteSource on and checks that nothing was added.
    // The package file must keep its bytes and be named as refused, and the full results text must
    // match. The file is then removed so the next case starts from an empty package.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(pkg(c.file), c.bytes);
        InventoryImportReport report;
        EXPECT_EQ(Import(true, &report), 0);
        EXPECT_EQ(lastRecords, 0);
        EXPECT_EQ(report.EntriesAdded, 0);
        EXPECT_EQ(Snapshot(DatabasePath), databaseBefore);
        EXPECT_EQ(ReadRaw(pkg(c.file)), c.bytes) << "kept where it was";
        EXPECT_EQ(report.RefusedFiles, QStringList{pkg(c.file)});
        // The results text is the count line, a blank line made of two CRLFs, then the cause.
        EXPECT_EQ(ImportInventoryResultsText(report).toStdString(),
                  ("1 file was processed with 0 records added.\r\n\r\n" + c.cause).toStdString());
        QFile::remove(pkg(c.file));
    }
}

// A sound item file goes in only where the tree shows it and where its records are read
// through the right fields: its category is in the database, or the package's category
// files add it, and every record is of the category's class.
TEST_F(ImportTest, ItemFilesGoInOnlyWhereTheyCanBeReachedAndPricedRight)
{
    // A junction-box item is of another class than LIGHTS, which the mismatch case needs.
    const int junctionBoxes = GetItemClassFromCategoryPath({"JUNCTION BOXES"});
    // The database knows LIGHTS with the sub category RECESSED, and RECESSED already holds one
    // item.
    WriteRaw(db("LIGHTS.zqc"), TextRecords({"RECESSED"}, 30));
    WriteRaw(db("LIGHTS_RECESSED.zqi"), Bytes({Light("Held", 5, 1)}));
    const QString kept = " It was left where it was.";
    // package maps file names to bytes; merged lists the files expected to go in, and every other
    // package file must be refused and kept.
    struct Case { const char *what; QMap<QString, QByteArray> package; QStringList merged; QString message; };
    const Case cases[] = {
        {"a category nobody defines", {{"WIDGETS.zqi", Bytes({Item("Widget", 3, 0, junctionBoxes)})}}, {},
         "1 file was processed with 0 records added.\r\n\r\nWIDGETS.zqi was not imported: its category WIDGETS is "
         "neither in the inventory nor defined by the package's category files." + kept},
        {"a sub category nobody defines", {{"LIGHTS_EXTERIOR.zqi", Bytes({Light("Flood", 3)})}}, {},
         "1 file was processed with 0 records added.\r\n\r\nLIGHTS_EXTERIOR.zqi was not imported: its category "
         "Lights > EXTERIOR is neither in the inventory nor defined by the package's category files." + kept},
        {"a sub category the package defines",
         {{"LIGHTS.zqc", TextRecords({"EXTERIOR"}, 30)}, {"LIGHTS_EXTERIOR.zqi", Bytes({Light("Flood", 3)})}},
         {"LIGHTS.zqc", "LIGHTS_EXTERIOR.zqi"}, "2 files were processed with 1 record added."},
        {"a record of another class",
         {{"LIGHTS_RECESSED.zqi", Bytes({Light("Can", 3), Item("Box", 3.2f, 0, junctionBoxes)})}}, {},
         "1 file was processed with 0 records added.\r\n\r\nLIGHTS_RECESSED.zqi was not imported: record 2 is not an "
         "item of Lights > RECESSED (its item class is " + QString::number(junctionBoxes) +
         ", the category's is 25)." + kept},
        {"a category whose name cannot be one",
         {{"LIGHTS.zqc", TextRecords({"A/B"}, 30)}, {"LIGHTS_A.zqi", Bytes({Light("Flood", 3)})}}, {"LIGHTS.zqc"},
         "2 files were processed with 0 records added.\r\n\r\nLIGHTS_A.zqi was not imported: its category Lights > A "
         "is neither in the inventory nor defined by the package's category files." + kept},
        {"a main category, any letter case", {{"lights.zqi", Bytes({Light("Pendant", 3)})}}, {"lights.zqi"},
         "1 file was processed with 1 record added."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto databaseBefore = Snapshot(DatabasePath);
        QStringList refused;
        // QMap walks its keys in sorted order, so refused is built in that order from every file
        // not in merged.
        for (auto it = c.package.begin(); it != c.package.end(); ++it) {
            WriteRaw(pkg(it.key()), it.value());
            if (!c.merged.contains(it.key()))
                refused << pkg(it.key());
        }
        InventoryImportReport report;
        EXPECT_EQ(Import(true, &report), 0);
        EXPECT_EQ(ImportInventoryResultsText(report).toStdString(), c.message.toStdString());
        EXPECT_EQ(report.RefusedFiles, refused);
        for (auto it = c.package.begin(); it != c.package.end(); ++it) {
            if (c.merged.contains(it.key()))
                EXPECT_FALSE(QFileInfo::exists(pkg(it.key()))) << it.key().toStdString();
            else
                EXPECT_EQ(ReadRaw(pkg(it.key())), it.value()) << it.key().toStdString() << " kept as it was";
        }
        // The merged category file in the "A/B" case changes LIGHTS.zqc, so merged names are taken
        // out of both maps and the rest of the database must equal its snapshot.
        if (!refused.isEmpty()) {
            // Where its records would have gone is as it was; only merged category files change.
            auto before = databaseBefore, after = Snapshot(DatabasePath);
            for (const QString &f : c.merged)
                before.remove(f), after.remove(f);
            EXPECT_EQ(after, before);
        }
        // Empties the package so cases do not see each other's files; the database keeps whatever
        // earlier cases merged.
        for (const QString &f : QDir(package).entryList(QDir::Files))
            QFile::remove(pkg(f));
    }
    // Only the case whose package defined EXTERIOR merged an item there, and RECESSED still holds
    // just its original item after the other-class file was refused.
    EXPECT_EQ(Names(ReadItems(db("LIGHTS_EXTERIOR.zqi"))), QStringList{"Flood"});
    EXPECT_EQ(Names(ReadItems(db("LIGHTS_RECESSED.zqi"))), QStringList{"Held"});
}

// Numbers and texts a real item holds pass: zero, cents, large prices, negative amounts,
// every letter of the code page, fields never assigned.
TEST_F(ImportTest, PlainItemsPassTheRecordCheck)
{
    // Non-ASCII letters and punctuation in the name must not be taken for bytes that are not text.
    DbItemRecord r = Item(QString::fromUtf8("Caf\u00e9 \u20ac \u00bd\u201d plate"), 0.01f);
    // A large price and a negative amount in other Single fields must both pass the number check.
    r.Single5 = 250000.0f;
    r.Single1 = -12.5f;
    // An all-zero description stands for a text field never assigned, which must pass as well.
    r.Description.bytes().fill('\0');
    EXPECT_EQ(DbItemRecordFault(r), QString());
    EXPECT_EQ(TextRecordFault(QStringLiteral("WHITE")), QString());
    // And such an item goes in.
    WriteRaw(pkg("RECEPTACLES.zqi"), Bytes({r}));
    InventoryImportReport report;
    // deleteSource is off because only the database result matters here.
    EXPECT_EQ(Import(false, &report), 0);
    EXPECT_EQ(report.RefusedFiles, QStringList());
    const QList<DbItemRecord> held = ReadItems(db("RECEPTACLES.zqi"));
    ASSERT_EQ(held.size(), 1);
    // The import gives the record a new id, so the expectation takes that id first; every other
    // byte must come through unchanged.
    r.RecordId = held[0].RecordId;
    EXPECT_EQ(DbItemRecordToBytes(held[0]), DbItemRecordToBytes(r));
}

// Long files are gone through a slice at a time: records far in are checked and named by
// their own numbers, and new items go in in the package's order.
TEST_F(ImportTest, LongFilesAreCheckedAndMergedWhole)
{
    QList<DbItemRecord> held, package;
    // Of 2100 package items, every third (i = 0, 3, 6, ...) is already held with id i + 1, so 700
    // are held and 1400 are new.
    for (int i = 0; i < 2100; ++i) {
        package << Item(QStringLiteral("Item %1").arg(i), 2);
        if (i % 3 == 0)
            held << Item(QStringLiteral("Item %1").arg(i), 2, i + 1);
    }
    WriteRaw(db("RECEPTACLES.zqi"), Bytes(held));
    const auto databaseBefore = Snapshot(DatabasePath);
    const QString notItems = "RECEPTACLES.zqi is not an inventory item file: ";
    const QString kept = " It was left where it was.";
    using Records = QList<DbItemRecord>;
    struct Case { const char *what; std::function<void(Records &)> spoil; QString cause; };
    // Indexes are zero-based and the messages one-based, so r[2049] is record 2050. When a record
    // of an unknown later class is followed by one with no class, the no-class fault is the one
    // reported.
    const Case cases[] = {
        {"no class far in", [](Records &r) { r[2049].ItemClass = 0; },
         notItems + "record 2050 has no item class (0). Nothing was imported from it and it was left where it was."},
        {"a later class", [](Records &r) { r[1499].ItemClass = 99; },
         "RECEPTACLES.zqi was not imported: record 1500 has an item class this version does not know." + kept},
        {"a later class, then no class", [](Records &r) { r[1499].ItemClass = 99, r[1999].ItemClass = -1; },
         notItems + "record 2000 has no item class (-1). Nothing was imported from it and it was left where it was."},
        {"another class far in", [](Records &r) { r[1024].ItemClass = 37; },
         "RECEPTACLES.zqi was not imported: record 1025 is not an item of Receptacles (its item class is 37, the "
         "category's is 36)." + kept},
    };
    // Each spoiled copy must be refused with exactly one cause and leave the database unchanged;
    // with deleteSource off, the package file is simply overwritten for the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Records spoilt = package;
        c.spoil(spoilt);
        WriteRaw(pkg("RECEPTACLES.zqi"), Bytes(spoilt));
        InventoryImportReport report;
        EXPECT_EQ(Import(false, &report), 0);
        EXPECT_EQ(report.RefusalCauses.join(" | ").toStdString(), c.cause.toStdString());
        EXPECT_EQ(Snapshot(DatabasePath), databaseBefore);
    }
    WriteRaw(pkg("RECEPTACLES.zqi"), Bytes(package));
    InventoryImportReport report;
    EXPECT_EQ(Import(false, &report), 0);
    // 1400 = 2100 items minus the 700 already held.
    EXPECT_EQ(report.RecordsAdded, 1400);
    // Expected order: the held names as they were, then the new ones in package order.
    QStringList expected = Names(held);
    for (int i = 0; i < 2100; ++i)
        if (i % 3 != 0)
            expected << QStringLiteral("Item %1").arg(i);
    EXPECT_EQ(Names(ReadItems(db("RECEPTACLES.zqi"))), expected);
}

// A file that cannot be read is not merged and stays in the package; the database file is
// left as it was.
TEST_F(ImportTest, UnreadableFilesAreKept)
{
    WriteRaw(db("RECEPTACLES.zqi"), Bytes({Item("A", 5, 11)}));
    WriteRaw(pkg("RECEPTACLES.zqi"), Bytes({Item("A", 5), Item("B", 5)}));
    const auto databaseBefore = Snapshot(DatabasePath);
    // First the package file is made unreadable, then the database file; either way the package
    // file is listed as failed and kept.
    for (const QString &unreadable : {QStringLiteral("/Package/RECEPTACLES.zqi"), QStringLiteral("/Database/RECEPTACLES.zqi")}) {
        SCOPED_TRACE(unreadable.toStdString());
        // Only the second hook is set here, while FailedWritesAreCountedAndKeepThePackage sets
        // only the first.
        SetDatabaseFileFaults({{}, [&](const QString &p) { return p.endsWith(unreadable); }});
        InventoryImportReport report;
        EXPECT_EQ(Import(true, &report), 0);
        EXPECT_EQ(report.FailedFiles, QStringList{pkg("RECEPTACLES.zqi")});
        EXPECT_EQ(ImportInventoryResultsText(report).toStdString(),
                  "1 file was processed with 0 records added.\r\n\r\n1 files were not imported completely and were "
                  "kept. See the activity log for details.");
        EXPECT_TRUE(QFileInfo::exists(pkg("RECEPTACLES.zqi")));
        EXPECT_EQ(Snapshot(DatabasePath), databaseBefore);
    }
}

TEST_F(ImportTest, ListsAndCategories)
{
    WriteRaw(db("Receptacles_Color.zql"), TextRecords({"WHITE"}, 15));
    // "white" and "IVORY" repeat existing or earlier entries in another letter case.
    WriteRaw(pkg("Receptacles_Color.zql"), TextRecords({"white", "Ivory", "IVORY", "Black"}, 15));
    // An upper-case .ZQL suffix and records of width 10 instead of 15.
    WriteRaw(pkg("Ranges_GAS TYPE.ZQL"), TextRecords({"Propane"}, 10));
    WriteRaw(pkg("Receptacles_Flavor.zql"), TextRecords({"Sweet"}, 15));   // not a list
    WriteRaw(pkg("ReceptaclesColor.zql"), TextRecords({"Red"}, 15));       // no "_"
    WriteRaw(db("LIGHTS.zqc"), TextRecords({"RECESSED"}, 30));
    // Names that would put the key's files elsewhere or split the key are left out.
    WriteRaw(pkg("lights.zqc"), TextRecords({"recessed", "../../../etc", "a/b", "TWO_PARTS", "EXTERIOR"}, 30));
    InventoryImportReport report;
    EXPECT_EQ(Import(true, &report), 0);
    // All five package files count as processed, including the two that are not merged.
    EXPECT_EQ(lastFiles, 5);

    DatabaseFile colors = OpenForRead(db("Receptacles_Color.zql"));
    QStringList entries;
    ASSERT_TRUE(ReadAllTextRecords(colors, 15, entries).ok());
    // The list reads back with a leading empty entry; "white" and "IVORY" were dropped as repeats
    // of WHITE and Ivory.
    EXPECT_EQ(entries, (QStringList{"", "WHITE", "Ivory", "Black"}));
    DatabaseFile gas = OpenForRead(db("Ranges_GAS TYPE.ZQL"));
    ASSERT_TRUE(ReadAllTextRecords(gas, 10, entries).ok());
    EXPECT_EQ(entries, (QStringList{"", "Propane"}));
    DatabaseFile lights = OpenForRead(db("LIGHTS.zqc"));
    ASSERT_TRUE(ReadAllTextRecords(lights, 30, entries).ok());
    // Only EXTERIOR is new: "recessed" matches RECESSED ignoring case, and the rejected names are
    // left out.
    EXPECT_EQ(entries, (QStringList{"", "RECESSED", "EXTERIOR"}));
    EXPECT_EQ(QDir(DatabasePath).entryList({"*.zqc"}, QDir::Files).size(), 1) << "merged into LIGHTS.zqc, any case";

    EXPECT_TRUE(QFileInfo::exists(pkg("Receptacles_Flavor.zql")));
    EXPECT_TRUE(QFileInfo::exists(pkg("ReceptaclesColor.zql")));
    EXPECT_FALSE(QFileInfo::exists(pkg("Receptacles_Color.zql")));
    // The two unmerged list files count as failed, and they stay in the package.
    EXPECT_EQ(report.FailedFiles.size(), 2);
}

TEST_F(ImportTest, SelectionListNames)
{
    struct Case { QString file; QString list; };
    // The list name is the part after the last underscore of a name ending in .zql in either case,
    // with surrounding blanks trimmed; no underscore, an empty tail or another suffix gives an
    // empty name.
    const Case cases[] = {
        {"Ranges_GAS TYPE.ZQL", "GAS TYPE"}, {" Receptacles_Color.zql ", "Color"}, {"Ranges.zql", ""},
        {"Ranges_Color.txt", ""}, {"Ranges_.zql", ""}, {"A_B_Manufacturer.zql", "Manufacturer"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetSelectionListNameFromFile(c.file), c.list) << c.file.toStdString();
}

TEST_F(ImportTest, FailedWritesAreCountedAndKeepThePackage)
{
    WriteRaw(db("RECEPTACLES.zqi"), Bytes({Item("A", 5, 11)}));
    WriteRaw(pkg("RECEPTACLES.zqi"), Bytes({Item("B", 5), Item("C", 5)}));
    const QByteArray before = ReadRaw(db("RECEPTACLES.zqi"));
    // Every write to the database item file fails, so B and C are counted as failed writes rather
    // than added, and the database file keeps its bytes.
    SetDatabaseFileFaults({[](const QString &p) { return p.endsWith("/Database/RECEPTACLES.zqi"); }, {}});
    InventoryImportReport report;
    EXPECT_EQ(Import(true, &report), 0);
    EXPECT_EQ(lastRecords, 0) << "only written records count";
    EXPECT_EQ(report.FailedWrites, 2);
    EXPECT_EQ(ReadRaw(db("RECEPTACLES.zqi")), before);
    EXPECT_TRUE(QFileInfo::exists(pkg("RECEPTACLES.zqi")));
    const QString text = ImportInventoryResultsText(report);
    EXPECT_TRUE(text.startsWith(QStringLiteral("1 file was processed with 0 records added.")));
    EXPECT_TRUE(text.contains(QStringLiteral("could not be written")));
}

TEST_F(ImportTest, SameFolderImportsNothing)
{
    WriteRaw(db("RECEPTACLES.zqi"), Bytes({Item("A", 5, 11)}));
    long files = 0, records = 0;
    // A destination with a trailing slash is still the source folder, so nothing is imported or
    // deleted even with deleteSource on.
    EXPECT_EQ(ImportInventoryDatabase(DatabasePath, DatabasePath + "/", progress, files, records, true), 0);
    EXPECT_TRUE(QFileInfo::exists(db("RECEPTACLES.zqi")));
    long added = 0;
    WriteRaw(db("QuickLink.dat"), LinkBytes({Link("a", "RECEPTACLES.zqi", 1)}));
    // The same holds for quick links: the source QuickLink.dat is not deleted.
    ImportQuickLinks(DatabasePath, DatabasePath, progress, added, true);
    EXPECT_TRUE(QFileInfo::exists(db("QuickLink.dat")));
}

class QuickLinkImportTest : public ImportTest
{
};

// Of the S links read, new link i goes in as record S + i (the old ones after it move down);
// a link the file holds already is skipped but keeps its place in the count.
TEST_F(QuickLinkImportTest, NewLinksGoInAfterAsManyLinksAsThePackageBrings)
{
    // Ten old links and a package of S = 4, one of which ("old 2") the file already holds.
    QList<QuickLinkRecord> existing;
    for (int i = 1; i <= 10; ++i)
        existing << Link(QStringLiteral("old %1").arg(i), "", -1);
    WriteRaw(db("QuickLink.dat"), LinkBytes(existing));
    WriteRaw(pkg("QuickLink.dat"), LinkBytes({Link("new 1", "", -1), Link("old 2", "", -1), Link("new 2", "", -1),
                                              Link("new 3", "", -1)}));
    QuickLinkImportReport report;
    long added = 0;
    ImportQuickLinks(package, DatabasePath, progress, added, true, &report);
    // Three added, because "old 2" is skipped.
    EXPECT_EQ(added, 3);
    QStringList texts;
    for (const QuickLinkRecord &l : ReadLinks(db("QuickLink.dat")))
        texts << l.LinkText.trimmed();
    // With S = 4, new 1 is i = 1 and goes to record 5, "old 2" uses up i = 2, and new 2 and new 3
    // land at 7 and 8, with the old links shifting down.
    EXPECT_EQ(texts, (QStringList{"old 1", "old 2", "old 3", "old 4", "new 1", "old 5", "new 2", "new 3", "old 6",
                                  "old 7", "old 8", "old 9", "old 10"}));
    EXPECT_FALSE(QFileInfo::exists(pkg("QuickLink.dat")));
    EXPECT_EQ(captions, QStringList{"Importing Quick Links..."});

    // Into a short file the new links are appended.
    WriteRaw(db("QuickLink.dat"), LinkBytes({Link("old 1", "", -1)}));
    WriteRaw(pkg("QuickLink.dat"), LinkBytes({Link("new 1", "", -1), Link("new 2", "", -1)}));
    ImportQuickLinks(package, DatabasePath, progress, added, true, &report);
    texts.clear();
    for (const QuickLinkRecord &l : ReadLinks(db("QuickLink.dat")))
        texts << l.LinkText.trimmed();
    EXPECT_EQ(texts, (QStringList{"old 1", "new 1", "new 2"}));
}

TEST_F(QuickLinkImportTest, LinksFollowTheirItems)
{
    // The destination already holds X and Y; the package brings Z and X with other ids.
    WriteRaw(db("LIGHTS.zqi"), Bytes({Light("X", 1, 1), Light("Y", 1, 2)}));
    WriteRaw(db("WIRE.zqi"), Bytes({Item("W1", 1, 1), Item("W2", 1, 2), Item("W3", 1, 3)}));
    WriteRaw(pkg("LIGHTS.zqi"), Bytes({Light("Z", 1, 7), Light("X", 1, 8)}));
    WriteRaw(pkg("QuickLink.dat"),
             LinkBytes({Link("to Z", "LIGHTS.zqi", 1), Link("to X", "lights.zqi", 2), Link("gone", "LIGHTS.zqi", 9),
                        Link("outside", "../LIGHTS.zqi", 1), Link("no file", "FANS.zqi", 1),
                        Link("this database", "WIRE.zqi", 3), Link("past the end", "WIRE.zqi", 4),
                        Link("-- divider --", "", -1)}));
    long files = 0, records = 0;
    ImportInventoryDatabase(package, DatabasePath, progress, files, records, false);
    // Only Z is new; the package's X matches the held X despite its other id.
    EXPECT_EQ(records, 1);
    QuickLinkImportReport report;
    long added = 0;
    ImportQuickLinks(package, DatabasePath, progress, added, true, &report);
    EXPECT_EQ(report.Dropped, 4);
    const QList<QuickLinkRecord> links = ReadLinks(db("QuickLink.dat"));
    ASSERT_EQ(links.size(), 4);
    struct Expect { QString text; qint32 number; };
    // "to Z" points at package record 1, Z, which is added as record 3; "to X" points at package
    // record 2, which matches held record 1. "this database" keeps 3 because WIRE.zqi is not in
    // the package and has three records. The divider keeps -1, and the other four links are
    // dropped.
    const Expect expected[] = {{"to Z", 3}, {"to X", 1}, {"this database", 3}, {"-- divider --", -1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(links[i].LinkText.trimmed(), expected[i].text);
        EXPECT_EQ(links[i].LinkRecordNumber, expected[i].number) << expected[i].text.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(pkg("QuickLink.dat"))) << "kept: some links could not be placed";
    EXPECT_TRUE(ImportQuickLinksResultsText(report).contains(QStringLiteral("left out")));
}

// ---- start-up ----

class StartupImportTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // Settings come from a file in the temporary home, so the waiting package path is stored
        // there.
        LoadSettingsFile(home.file("Library.dat"));
    }
    // Answers every question with answer and records each title asked and each progress step as
    // "done/total caption".
    StartupImportResult Run(bool answer)
    {
        asked.clear();
        return ImportNewInventoryAtStartup(
            [&](const QString &title, const QString &) {
                asked << title;
                return answer;
            },
            [&](int done, int total, const QString &caption) { steps << QStringLiteral("%1/%2 %3").arg(done).arg(total).arg(caption); });
    }
    QStringList asked, steps;
};

TEST_F(StartupImportTest, MergesAndDeletesOnlyWhatMerged)
{
    WriteRaw(db("LIGHTS.zqi"), Bytes({Light("X", 1, 1)}));
    WriteRaw(db("QuickLink.dat"), LinkBytes({Link("old", "LIGHTS.zqi", 1)}));
    WriteRaw(pkg("LIGHTS.zqi"), Bytes({Light("Z", 1, 5)}));
    WriteRaw(pkg("Receptacles_Flavor.zql"), TextRecords({"Sweet"}, 15));
    WriteRaw(pkg("QuickLink.dat"), LinkBytes({Link("to Z", "LIGHTS.zqi", 1)}));
    // Marks the package as waiting, which is what the start-up import acts on.
    SetImportNewDatabasePath(package);

    const StartupImportResult r = Run(true);
    EXPECT_TRUE(r.PackageWaiting);
    // The database has files, so both questions are asked, items first.
    EXPECT_EQ(asked, (QStringList{"Import Inventory Items", "Import Inventory Quick Links"}));
    EXPECT_EQ(r.Inventory.RecordsAdded, 1);
    EXPECT_EQ(r.QuickLinks.Added, 1);
    const QList<QuickLinkRecord> links = ReadLinks(db("QuickLink.dat"));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[1].LinkRecordNumber, 2) << "Z landed as record 2, after X";
    EXPECT_FALSE(QFileInfo::exists(pkg("LIGHTS.zqi")));
    EXPECT_FALSE(QFileInfo::exists(pkg("QuickLink.dat")));
    EXPECT_TRUE(QFileInfo::exists(pkg("Receptacles_Flavor.zql"))) << "not merged: kept";
    // Only the list file that could not be merged is kept, and the waiting path is cleared after
    // the run.
    EXPECT_EQ(r.FilesKept, 1);
    EXPECT_TRUE(GetImportNewDatabasePath().isEmpty());
    EXPECT_FALSE(steps.isEmpty());
    // The last step reported is -1 of 100 with an empty caption.
    EXPECT_EQ(steps.last(), QStringLiteral("-1/100 "));
}

TEST_F(StartupImportTest, AsksOnlyWhenTheDatabaseHasFiles)
{
    // The database folder is empty, so nothing is asked even though the answer would be no, and
    // both files go in and are deleted.
    WriteRaw(pkg("LIGHTS.zqi"), Bytes({Light("Z", 1, 5)}));
    WriteRaw(pkg("QuickLink.dat"), LinkBytes({Link("to Z", "LIGHTS.zqi", 1)}));
    SetImportNewDatabasePath(package);
    const StartupImportResult r = Run(false);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Names(ReadItems(db("LIGHTS.zqi"))), QStringList{"Z"});
    EXPECT_EQ(ReadLinks(db("QuickLink.dat")).size(), 1);
    EXPECT_EQ(r.FilesDeleted, 2);
}

TEST_F(StartupImportTest, NoKeepsEverything)
{
    WriteRaw(db("LIGHTS.zqi"), Bytes({Light("X", 1, 1)}));
    WriteRaw(pkg("LIGHTS.zqi"), Bytes({Light("Z", 1, 5)}));
    SetImportNewDatabasePath(package);
    const StartupImportResult r = Run(false);
    // Answering no to the items question ends the run: the item stays in the package and the
    // database keeps only X.
    EXPECT_EQ(asked, QStringList{"Import Inventory Items"});
    EXPECT_FALSE(r.InventoryImported);
    EXPECT_EQ(Names(ReadItems(db("LIGHTS.zqi"))), QStringList{"X"});
    EXPECT_TRUE(QFileInfo::exists(pkg("LIGHTS.zqi")));
    // The waiting path is cleared even when the import is declined.
    EXPECT_TRUE(GetImportNewDatabasePath().isEmpty());
}

// A package crafted to reach outside: names with "../", oversized data, a link out of the
// folder, and package folders that are or hold the database.
TEST_F(StartupImportTest, CraftedPackagesChangeNothingOutsideAndLoseNothingInside)
{
    WriteRaw(db("LIGHTS.zqi"), Bytes({Light("X", 1, 1), Light("Y", 1, 2)}));
    WriteRaw(db("LIGHTS.zqc"), TextRecords({"RECESSED"}, 30));
    WriteRaw(db("QuickLink.dat"), LinkBytes({Link("old", "LIGHTS.zqi", 2)}));
    WriteRaw(InventoryGroupsPath + "/Kitchen.dbg", QByteArray(948, 'g'));
    const QString outside = folder("Outside");
    WriteRaw(outside + "/LIGHTS.zqi", Bytes({Light("precious", 1, 3)}));
    WriteRaw(outside + "/secret.zqc", TextRecords({"SECRET"}, 30));

    // Refused folders: the database itself, the inventory folder holding it, a link to it.
    QFile::link(DatabasePath, home.file("LinkToDatabase"));
    // Each folder is, holds, resolves to or links to the database, or lies next to it inside the
    // inventory. Each must be refused with nothing under InventoryPath changed; "/./Database/.."
    // resolves to InventoryPath itself.
    for (const QString &bad : {DatabasePath, InventoryPath, InventoryPath + "/./Database/..", home.file("LinkToDatabase"),
                               InventoryGroupsPath}) {
        const auto inventoryBefore = Snapshot(InventoryPath);
        SetImportNewDatabasePath(bad);
        const StartupImportResult r = Run(true);
        EXPECT_TRUE(r.Refused) << bad.toStdString();
        EXPECT_EQ(Snapshot(InventoryPath), inventoryBefore) << bad.toStdString();
        EXPECT_TRUE(GetImportNewDatabasePath().isEmpty());
    }

    // A package with hostile contents.
    WriteRaw(pkg("Receptacles_Color.zql"), TextRecords({"White"}, 15));
    QFile::link(outside + "/LIGHTS.zqi", pkg("WIRE.zqi"));          // a link out of the package
    QFile::link(db("LIGHTS.zqi"), pkg("FANS.zqi"));                  // a link into the database
    WriteRaw(pkg("L*.zqi"), Bytes({Light("wild", 1, 1)}));            // would be a wildcard to delete
    WriteRaw(pkg("Receptacles_Color.zql.zqi"), QByteArray());
    {
        QFile big(pkg("SWITCHES.zqi"));                               // oversized: sparse, never read
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Grown to one record past MaxImportFileBytes without writing any data, so the file must
        // be refused on its size alone.
        ASSERT_TRUE(big.resize(MaxImportFileBytes + DbItemRecordSize));
    }
    WriteRaw(pkg("QuickLink.dat"),
             LinkBytes({Link("escape", "../Outside/LIGHTS.zqi", 1), Link("absolute", outside + "/LIGHTS.zqi", 1),
                        Link("huge", "LIGHTS.zqi", 2147483647), Link("negative", "LIGHTS.zqi", -7)}));
    const auto outsideBefore = Snapshot(outside);
    const auto groupsBefore = Snapshot(InventoryGroupsPath);
    SetImportNewDatabasePath(package);
    const StartupImportResult r = Run(true);
    EXPECT_FALSE(r.Refused);
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    EXPECT_EQ(Snapshot(InventoryGroupsPath), groupsBefore);
    // X and Y only: neither the wildcard-named file nor either link added anything to LIGHTS.zqi.
    EXPECT_EQ(Names(ReadItems(db("LIGHTS.zqi"))), (QStringList{"X", "Y"}));
    EXPECT_EQ(ReadLinks(db("QuickLink.dat")).size(), 1) << "every hostile link dropped";
    // All four links, escaping, absolute, huge and negative, are dropped, leaving only the old
    // link.
    EXPECT_EQ(r.QuickLinks.Dropped, 4);
    EXPECT_FALSE(QFileInfo::exists(db("SWITCHES.zqi")));
    EXPECT_FALSE(QFileInfo::exists(db("WIRE.zqi")));
    EXPECT_FALSE(QFileInfo::exists(db("FANS.zqi")));
    // The refused or oddly named files stay in the package, and the outgoing link stays a link.
    EXPECT_TRUE(QFileInfo::exists(pkg("L*.zqi")));
    EXPECT_TRUE(QFileInfo::exists(pkg("SWITCHES.zqi")));
    EXPECT_TRUE(QFileInfo::exists(pkg("QuickLink.dat")));
    EXPECT_TRUE(QFileInfo(pkg("WIRE.zqi")).isSymLink());
    // Every file left in the database has a plain inventory name.
    for (const QString &f : QDir(DatabasePath).entryList(QDir::Files))
        EXPECT_TRUE(IsPlainInventoryFileName(f, QFileInfo(f).suffix())) << f.toStdString();
}

} // namespace

// The index finds exactly what the plain search finds, with and without costs: equal
// records differ only in letter case and trailing blanks of their texts.
TEST(DbItemIndexTest, FindsWhatTheSearchFinds)
{
    InitInventoryCategoryNames();
    // Two Duplex items with different costs, and an Other of class 37, give probes that differ
    // from the held items only in cost or class.
    QList<DbItemRecord> held = {Item("Duplex", 5, 1), Item("GFCI", 7, 2), Item("Duplex", 6, 3), Item("Other", 1, 4, 37)};
    QList<DbItemRecord> probes = held;
    // Probes vary letter case, trailing blanks, cost and class, and include a name never held.
    probes << Item("duplex  ", 5) << Item("DUPLEX", 9) << Item("gfci", 7) << Item("Missing", 1) << Item("Other", 1, 0, 36);
    const DbItemIndex index(held);
    // Every probe is looked up both with and without costs and must get the same index as the
    // linear search.
    for (const DbItemRecord &p : probes)
        for (bool costs : {false, true})
            EXPECT_EQ(index.find(p, costs), FindDbItemInArray(p, held, costs))
                << p.ItemName.trimmed().toStdString() << " costs " << costs;
    // With costs, the padded lower-case Duplex at cost 6 matches held[2], the Duplex with id 3,
    // not the first Duplex.
    EXPECT_EQ(index.find(Item("duplex  ", 6), true), 2);
}

// The index of a file image finds the first equal record with and without costs, as the
// plain search does, over enough records that hashes share slots.
TEST(DbItemIndexTest, TheImageIndexFindsWhatTheSearchFinds)
{
    InitInventoryCategoryNames();
    QList<DbItemRecord> held = {Item("Duplex", 5, 1), Item("GFCI", 7, 2), Item("Duplex", 6, 3), Item("Other", 1, 4, 37)};
    // 300 more items whose names repeat every 250: i below 250 costs 1 and the rest cost 2, so
    // "Item 0" to "Item 49" each appear twice with different costs.
    for (int i = 0; i < 300; ++i)
        held << Item(QStringLiteral("Item %1").arg(i % 250), float(i / 250 + 1), 10 + i);
    QList<DbItemRecord> probes = held;
    // "ITEM 7" at cost 2 matches its second copy only with costs, "item 7" at cost 3 matches only
    // without costs, and no "Item 251" exists.
    probes << Item("duplex  ", 5) << Item("DUPLEX", 9) << Item("gfci", 7) << Item("Missing", 1) << Item("Other", 1, 0, 36)
           << Item("ITEM 7", 2) << Item("item 7", 3) << Item("Item 251", 1);
    const QByteArray image = Bytes(held) + QByteArray(100, ' '); // a torn record at the end is no record
    const DbItemImageIndex index(image);
    for (const DbItemRecord &p : probes) {
        const QByteArray bytes = DbItemRecordToBytes(p);
        // One lookup returns both answers, the first equal record without and with costs.
        const DbItemImageIndex::Found found = index.find(DbItemRecordBytes(bytes.constData()));
        EXPECT_EQ(found.withoutCosts, FindDbItemInArray(p, held, false)) << p.ItemName.trimmed().toStdString();
        EXPECT_EQ(found.withCosts, FindDbItemInArray(p, held, true)) << p.ItemName.trimmed().toStdString();
    }
    const QByteArray none = DbItemRecordToBytes(Item("Duplex", 5));
    // An empty image has no records, so even a plain Duplex is not found and -1 comes back.
    EXPECT_EQ(DbItemImageIndex(QByteArrayView()).find(DbItemRecordBytes(none.constData())).withoutCosts, -1);
}
