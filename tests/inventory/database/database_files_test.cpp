/*
 * Tests the database file layer over files of fixed-size records: item records addressed by
 * 1-based record numbers, text records of a given width, selection lists and quick links, plus the
 * rules for opening files and for plain file and category names. DbFixture supplies the database
 * folder (`db()` joins a name onto it) and helpers that write raw bytes and read records back, so
 * each test builds its file byte by byte, opens it with OpenForRead or OpenForUpdate and checks
 * the returned ErrorInfo. A Number of 0 means success, and most rejections give -1 with a fixed
 * Description. SetDatabaseFileFaults makes later writes or reads fail so the tests can reach the
 * error paths.
 */
#include "db_fixture.h"

#include "inventory/group_files.h"
#include "shell/core/inventory_folders.h"

#include <QFileInfo>

#include <functional>

namespace {

class DatabaseFilesTest : public DbFixture
{
protected:
    // An item file of the named records, optionally followed by a partial record.
    QString ItemFile(const QStringList &names, int partialBytes = 0)
    {
        QList<DbItemRecord> records;
        for (qsizetype i = 0; i < names.size(); ++i)
            records << Item(names[i], 1.0f, qint32(100 + i));
        const QString path = db(QStringLiteral("RECEPTACLES.zqi"));
        WriteRaw(path, Bytes(records) + QByteArray(partialBytes, 'x'));
        return path;
    }
};

TEST_F(DatabaseFilesTest, ReadDbItemRecordRange)
{
    const QString path = ItemFile({"A", "B", "C"}, 100);
    DatabaseFile f = OpenForRead(path);
    // The 100 trailing bytes make no record, so the count stays at 3.
    EXPECT_EQ(GetDbItemRecordCount(f), 3);
    // Record numbers start at 1. Zero, negative numbers and any number past the count are refused
    // with -1 and the range message.
    struct Case { long n; long number; QString name; };
    const Case cases[] = {
        {0, -1, {}}, {-1, -1, {}}, {4, -1, {}}, // 4 = count + 1: the partial record is not read
        {1, 0, "A"}, {3, 0, "C"},
    };
    for (const Case &c : cases) {
        DbItemRecord r = Item("unchanged");
        const ErrorInfo e = ReadDbItemRecord(f, c.n, r);
        EXPECT_EQ(e.Number, c.number) << "n=" << c.n;
        if (c.number == 0) {
            EXPECT_EQ(r.ItemName.trimmed(), c.name);
        } else {
            EXPECT_EQ(e.Description, QStringLiteral("Database index number out of range."));
        }
    }
}

TEST_F(DatabaseFilesTest, WriteDbItemRecordAppendsAndRefusesHoles)
{
    DatabaseFile f = OpenForUpdate(db(QStringLiteral("SWITCHES.zqi")));
    // A number of 0 means append, and the number actually written is handed back in `n`: 1 for the
    // first append, 2 for the second.
    long n = 0;
    ASSERT_TRUE(WriteDbItemRecord(f, n, Item("first")).ok());
    EXPECT_EQ(n, 1);
    n = 0;
    ASSERT_TRUE(WriteDbItemRecord(f, n, Item("second")).ok());
    EXPECT_EQ(n, 2);

    struct Case { long n; long number; };
    // With two records, 3 (count + 1) is the highest writable number. 4 and 100 would leave blank
    // records between, so they are refused.
    const Case refused[] = {{4, -1}, {100, -1}}; // past count + 1 would leave blank records
    for (const Case &c : refused) {
        long m = c.n;
        const ErrorInfo e = WriteDbItemRecord(f, m, Item("hole"));
        EXPECT_EQ(e.Number, c.number);
        EXPECT_EQ(e.Description, QStringLiteral("Database index number out of range."));
    }
    n = 1;
    // An existing number overwrites in place, and 3 = count + 1 appends, which gives the three
    // names checked below.
    ASSERT_TRUE(WriteDbItemRecord(f, n, Item("first again")).ok());
    n = 3; // count + 1 appends
    ASSERT_TRUE(WriteDbItemRecord(f, n, Item("third")).ok());
    EXPECT_EQ(Names(ReadItems(f.path())), (QStringList{"first again", "second", "third"}));
}

TEST_F(DatabaseFilesTest, InsertClampsThePosition)
{
    // The new record goes after record `p`: p = 1 puts it between A and B. Anything below 1
    // becomes 0 (insert at the front) and anything past the count becomes the count (append), and
    // the clamped value is handed back.
    struct Case { long p; long given; QStringList after; };
    const Case cases[] = {
        {-5, 0, {"new", "A", "B", "C"}},
        {0, 0, {"new", "A", "B", "C"}},
        {1, 1, {"A", "new", "B", "C"}},
        {3, 3, {"A", "B", "C", "new"}},
        {10, 3, {"A", "B", "C", "new"}}, // count + 7 appends
    };
    for (const Case &c : cases) {
        // The file is rebuilt for each case because every insert changes it.
        const QString path = ItemFile({"A", "B", "C"});
        DatabaseFile f = OpenForUpdate(path);
        long p = c.p;
        ASSERT_TRUE(InsertDbItemRecord(f, p, Item("new")).ok());
        EXPECT_EQ(p, c.given) << "p=" << c.p;
        EXPECT_EQ(Names(ReadItems(path)), c.after) << "p=" << c.p;
    }
}

TEST_F(DatabaseFilesTest, DeleteRemovesOneRecord)
{
    struct Case { QStringList before; long n; long number; QStringList after; };
    const Case cases[] = {
        {{"A"}, 1, 0, {}},
        {{"A", "B", "C"}, 3, 0, {"A", "B"}},
        {{"A", "B", "C"}, 2, 0, {"A", "C"}},
        {{"A", "B", "C"}, 1, 0, {"B", "C"}},
        {{"A", "B"}, 0, -1, {"A", "B"}},
        {{"A", "B"}, 3, -1, {"A", "B"}},
    };
    for (const Case &c : cases) {
        const QString path = ItemFile(c.before);
        DatabaseFile f = OpenForUpdate(path);
        // Deleting closes the gap, so later records move up one place. A number outside 1..count
        // returns -1 with "Invalid record number." and the file is left as it was.
        const ErrorInfo e = DeleteDBItemRecordInFile(f, c.n);
        EXPECT_EQ(e.Number, c.number);
        if (c.number != 0) {
            EXPECT_EQ(e.Description, QStringLiteral("Invalid record number."));
        }
        EXPECT_EQ(Names(ReadItems(path)), c.after);
        // With no partial bytes, the size must be exactly the record count times DbItemRecordSize,
        // so a delete shortens the file rather than blanking a record.
        EXPECT_EQ(QFileInfo(path).size(), c.after.size() * DbItemRecordSize);
    }
}

TEST_F(DatabaseFilesTest, PartialRecordIsKeptByRewrites)
{
    const QString path = ItemFile({"A", "B"}, 10);
    DatabaseFile f = OpenForUpdate(path);
    long n = 0;
    // The append lands at record 3, and the 10 trailing bytes are still there afterwards: 3 ×
    // DbItemRecordSize + 10.
    ASSERT_TRUE(WriteDbItemRecord(f, n, Item("C")).ok());
    EXPECT_EQ(n, 3);
    EXPECT_EQ(Names(ReadItems(path)), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(QFileInfo(path).size(), 3 * DbItemRecordSize + 10);
}

TEST_F(DatabaseFilesTest, RecordIdsAndFindById)
{
    const QString path = ItemFile({"A", "B", "C"}); // ids 100, 101, 102
    DatabaseFile f = OpenForRead(path);
    QVector<long> ids{0, 7};
    // The ids are appended after whatever the vector already holds (0 and 7 here), in record
    // order.
    ASSERT_TRUE(GetAllDbItemRecordIds(f, ids).ok());
    EXPECT_EQ(ids, (QVector<long>{0, 7, 100, 101, 102}));
    // The result is the 1-based record number of the id, and 0 when no record has it.
    EXPECT_EQ(FindDbItemRecordById(f, 101), 2);
    EXPECT_EQ(FindDbItemRecordById(f, 5), 0);
}

TEST_F(DatabaseFilesTest, TextRecords)
{
    const QString path = db(QStringLiteral("LIGHTS.zqc"));
    // Two 30-byte text records followed by a 5-byte fragment, which is not read as a record.
    WriteRaw(path, TextRecords({"RECESSED", "  EXTERIOR"}, 30) + "short");
    DatabaseFile f = OpenForUpdate(path);
    QStringList all;
    ASSERT_TRUE(ReadAllTextRecords(f, 30, all).ok());
    // Slot 0 comes back as an empty string, so list index n matches record number n. Stored
    // leading spaces are trimmed off.
    EXPECT_EQ(all, (QStringList{"", "RECESSED", "EXTERIOR"}));

    struct Find { QString name; long n; };
    // Matching ignores case, so "recessed" finds record 1. A trailing space in the name asked for
    // is not trimmed, so "EXTERIOR " finds nothing. A miss returns 0 without setting an error.
    const Find finds[] = {{"recessed", 1}, {"EXTERIOR", 2}, {"EXTERIOR ", 0}, {"TRIMS", 0}};
    for (const Find &c : finds) {
        ErrorInfo e;
        EXPECT_EQ(FindCategoryRecord(f, c.name, e), c.n) << c.name.toStdString();
        EXPECT_TRUE(e.ok());
    }

    // Width 0 writes nothing but still reports success. A value longer than the width (31 > 30) is
    // an error.
    EXPECT_TRUE(WriteFixedTextRecord(f, 0, 0, QStringLiteral("ignored")).ok());
    const ErrorInfo tooLong = WriteFixedTextRecord(f, 0, 30, QString(31, QLatin1Char('X')));
    EXPECT_NE(tooLong.Number, 0);
    // Record 0 appends, and the padded text reads back trimmed as "TRIMS" in record 3.
    ASSERT_TRUE(WriteFixedTextRecord(f, 0, 30, QStringLiteral("  TRIMS  ")).ok());
    ASSERT_TRUE(ReadAllTextRecords(f, 30, all).ok());
    EXPECT_EQ(all, (QStringList{"", "RECESSED", "EXTERIOR", "TRIMS"}));
    // With 3 records, 6 is past count + 1, so it is refused with the range message.
    EXPECT_EQ(WriteFixedTextRecord(f, 6, 30, QStringLiteral("HOLE")).Description,
              QStringLiteral("Database index number out of range."));
    QString name;
    EXPECT_TRUE(ReadCategoryRecord(f, 3, name).ok());
    EXPECT_EQ(name, QStringLiteral("TRIMS"));
    EXPECT_EQ(ReadCategoryRecord(f, 4, name).Number, -1);
    // Deleting record 1 shifts EXTERIOR and TRIMS down to records 1 and 2.
    EXPECT_TRUE(DeleteDBCategoryRecord(f, 1).ok());
    ASSERT_TRUE(ReadAllTextRecords(f, 30, all).ok());
    EXPECT_EQ(all, (QStringList{"", "EXTERIOR", "TRIMS"}));
}

TEST_F(DatabaseFilesTest, SelectionListFind)
{
    const QString path = db(QStringLiteral("Receptacles_Color.zql"));
    WriteRaw(path, TextRecords({"WHITE", "Ivory"}, 15));
    DatabaseFile f = OpenForRead(path);
    struct Case { QString text; bool matchCase; long expected; };
    const Case cases[] = {
        {"white", false, 1}, {" ivory ", false, 2}, {"white", true, 77}, {"Ivory", true, 2}, {"Black", false, 77},
    };
    for (const Case &c : cases) {
        long n = 77;
        EXPECT_TRUE(FindSelectionListRecord(f, 15, c.text, c.matchCase, n).ok());
        EXPECT_EQ(n, c.expected) << c.text.toStdString() << " " << c.matchCase;
    }
    QString text = QStringLiteral("kept");
    // Record 3 is past the two records, so it returns -1 and `text` keeps its earlier value.
    EXPECT_EQ(ReadSelectionListRecord(f, 15, 3, text).Number, -1);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_TRUE(ReadSelectionListRecord(f, 15, 2, text).ok());
    EXPECT_EQ(text, QStringLiteral("Ivory"));
}

TEST_F(DatabaseFilesTest, QuickLinkFindAndSwap)
{
    const QString path = db(QStringLiteral("QuickLink.dat"));
    WriteRaw(path, LinkBytes({Link("a", "LIGHTS.zqi", 1), Link("b", "WIRE.zqi", 2), Link("c", "lights.zqi", 5),
                              Link("d", "LIGHTS.zqi", 2)}));
    DatabaseFile f = OpenForUpdate(path);
    EXPECT_EQ(GetQuickLinkRecordCount(f), 4);
    struct Case { long start; QString target; long number; long expected; };
    // Each link is (text, target file, number), and the search begins at record `start` (0 counts
    // as 1). Targets compare without case and with spaces trimmed, and number 0 skips the number
    // check. So start 2 reaches "lights.zqi" at 3, and start 1 with number 2 skips record 1
    // (number 1) and finds record 4.
    const Case cases[] = {
        {0, "Lights.zqi", 0, 1},  // number 0: the target alone; start 0 is 1
        {2, "LIGHTS.ZQI", 0, 3},
        {1, "LIGHTS.zqi", 2, 4},
        {1, " wire.zqi ", 2, 2},
        {1, "WIRE.zqi", 3, 0},
    };
    for (const Case &c : cases) {
        ErrorInfo e;
        EXPECT_EQ(FindQuickLinkRecord(f, c.start, c.target, c.number, e), c.expected) << c.target.toStdString();
    }

    const QByteArray before = ReadRaw(path);
    // Swapping a record with itself leaves every byte as it was.
    EXPECT_TRUE(SwapQuickLinkRecords(f, 2, 2).ok());
    EXPECT_EQ(ReadRaw(path), before);
    EXPECT_TRUE(SwapQuickLinkRecords(f, 1, 4).ok());
    QList<QuickLinkRecord> links = ReadLinks(path);
    EXPECT_EQ(links[0].LinkText.trimmed(), QStringLiteral("d"));
    EXPECT_EQ(links[3].LinkText.trimmed(), QStringLiteral("a"));
    // With 4 records, 0 and 5 are both outside 1..count and are refused.
    EXPECT_EQ(SwapQuickLinkRecords(f, 0, 2).Description, QStringLiteral("Database index number out of range."));
    EXPECT_EQ(SwapQuickLinkRecords(f, 1, 5).Number, -1);

    // The array search returns a 0-based index, or -1 when nothing matches.
    EXPECT_EQ(FindQuickLinkInArray(Link("b", "WIRE.zqi", 2), links), 1);
    // The target names one file whatever its case; the text shown is the user's own.
    EXPECT_EQ(FindQuickLinkInArray(Link("b", "wire.zqi", 2), links), 1);
    EXPECT_EQ(FindQuickLinkInArray(Link("B", "WIRE.zqi", 2), links), -1);
    // Trailing spaces on either field do not count when two links are compared.
    EXPECT_TRUE(CompareQuickLinkRecords(Link("x ", "T.zqi", 1), Link("x", "T.zqi  ", 1)));
}

TEST_F(DatabaseFilesTest, FailedWritesLeaveTheFileAsItWas)
{
    const QString path = ItemFile({"A", "B"});
    const QByteArray before = ReadRaw(path);
    DatabaseFile f = OpenForUpdate(path);
    // The first callable makes every write fail, whatever the path. The second, left empty, leaves
    // reads alone.
    SetDatabaseFileFaults({[](const QString &) { return true; }, {}});

    long n = 0;
    ErrorInfo e = WriteDbItemRecord(f, n, Item("C"));
    // A failed write gives -1 with an empty Description, and the raw bytes compared below show
    // that insert and delete left nothing half-done.
    EXPECT_EQ(e.Number, -1);
    EXPECT_TRUE(e.Description.isEmpty());
    long p = 1;
    EXPECT_NE(InsertDbItemRecord(f, p, Item("C")).Number, 0);
    EXPECT_NE(DeleteDBItemRecordInFile(f, 1).Number, 0);
    EXPECT_EQ(ReadRaw(path), before);
}

TEST_F(DatabaseFilesTest, FailedReadsAreErrors)
{
    const QString path = ItemFile({"A", "B"});
    DatabaseFile f = OpenForRead(path);
    // Here only reads fail. Each reader reports an error, and the lookup returns 0 as if the id
    // were absent.
    SetDatabaseFileFaults({{}, [](const QString &) { return true; }});
    DbItemRecord r = Item("unchanged");
    EXPECT_NE(ReadDbItemRecord(f, 1, r).Number, 0);
    // A failed read does not change the record the caller passed in.
    EXPECT_EQ(r.ItemName.trimmed(), QStringLiteral("unchanged"));
    QVector<long> ids;
    EXPECT_NE(GetAllDbItemRecordIds(f, ids).Number, 0);
    EXPECT_EQ(FindDbItemRecordById(f, 100), 0);
    QStringList texts;
    EXPECT_NE(ReadAllTextRecords(f, 30, texts).Number, 0);
    long number = 0;
    EXPECT_EQ(FindSelectionListRecord(f, 30, "A", false, number).Number, -1);
}

TEST_F(DatabaseFilesTest, OpenRules)
{
    ErrorInfo e;
    // Reads never create a file, whatever the creation asked.
    for (FileCreation c : {FileCreation::OpenExisting, FileCreation::OpenAlways}) {
        DatabaseFile f = OpenDatabaseFile(db("MISSING.zqi"), FileAccess::Read, FileShare::Read, c, e);
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(e.Number, PlatformError::FileNotFound);
        EXPECT_FALSE(QFileInfo::exists(db("MISSING.zqi")));
    }
    // Names match in any case: no second file beside the first.
    WriteRaw(db("RECEPTACLES_GFCI.zqi"), Bytes({Item("A")}));
    {
        // The name asked for has padding spaces and different letters, yet it opens the existing
        // file, and the file keeps its own spelling on disk.
        DatabaseFile f = OpenDatabaseFile4(QStringLiteral("  ") + db("receptacles_gfci.ZQI") + QStringLiteral(" "),
                                           FileAccess::ReadWrite, FileShare::Read, FileCreation::OpenAlways, e);
        ASSERT_TRUE(f.isOpen()) << e.Description.toStdString();
        EXPECT_EQ(QFileInfo(f.path()).fileName(), QStringLiteral("RECEPTACLES_GFCI.zqi"));
        // A file opened for update excludes every other open.
        DatabaseFile second = OpenDatabaseFile(db("RECEPTACLES_GFCI.zqi"), FileAccess::Read, FileShare::Read,
                                               FileCreation::OpenExisting, e);
        EXPECT_FALSE(second.isOpen());
        EXPECT_EQ(e.Number, PlatformError::PermissionDenied);
    }
    // Only the one file exists: the differently lettered open made no second file.
    EXPECT_EQ(QDir(DatabasePath).entryList(QDir::Files).size(), 1);
    // Shared reads stand together; an update waits for them to close.
    DatabaseFile r1 = OpenForRead(db("RECEPTACLES_GFCI.zqi"));
    DatabaseFile r2 = OpenForRead(db("RECEPTACLES_GFCI.zqi"));
    // An open with FileShare::None is refused while the two shared readers are open, and it
    // succeeds once they close.
    DatabaseFile w = OpenDatabaseFile(db("RECEPTACLES_GFCI.zqi"), FileAccess::ReadWrite, FileShare::None,
                                      FileCreation::OpenExisting, e);
    EXPECT_FALSE(w.isOpen());
    r1.close();
    r2.close();
    w = OpenDatabaseFile(db("RECEPTACLES_GFCI.zqi"), FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting, e);
    EXPECT_TRUE(w.isOpen());
}

TEST_F(DatabaseFilesTest, DatabaseFolderIsMadeWhenMissing)
{
    QDir(DatabasePath).removeRecursively();
    ErrorInfo e;
    // With ReadWrite and OpenAlways, the missing database folder is created along with the file.
    DatabaseFile f = OpenDatabaseFile(db("WIRE.zqc"), FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
    EXPECT_TRUE(f.isOpen()) << e.Description.toStdString();
    f.close();

    // A regular file where a folder of the path should be means the folder cannot be created, so
    // the open fails with -1 and the folder message.
    WriteRaw(home.file("not-a-folder"), "x");
    DatabasePath = home.file("not-a-folder") + QStringLiteral("/Database");
    f = OpenDatabaseFile(DatabasePath + "/WIRE.zqc", FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, e);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(e.Number, -1);
    EXPECT_EQ(e.Description, QStringLiteral("Unable to create the database folder."));
}

TEST_F(DatabaseFilesTest, CreateQuickLinkFileEmptiesIt)
{
    WriteRaw(db("QuickLink.dat"), LinkBytes({Link("a", "A.zqi", 1)}));
    EXPECT_TRUE(CreateQuickLinkFile(QString()).ok());
    // The existing QuickLink.dat in the database folder is cut to zero bytes.
    EXPECT_EQ(QFileInfo(db("QuickLink.dat")).size(), 0);
}

TEST(InventoryFileNames, PlainNamesOnly)
{
    struct Case { QString name; QString ext; bool plain; };
    const Case cases[] = {
        {"LIGHTS_RECESSED.zqi", "zqi", true},
        {" LIGHTS.ZQI ", "zqi", true},
        {"Receptacles_GAS TYPE.zql", "zql", true},
        {"Kitchen Group.dbg", "dbg", true},
        {"../LIGHTS.zqi", "zqi", false},
        {"..\\LIGHTS.zqi", "zqi", false},
        {"a/b.zqi", "zqi", false},
        {"/etc/passwd.zqi", "zqi", false},
        {"LIGHTS..zqi", "zqi", false},
        {"LIGHTS.zqc", "zqi", false},
        {".zqi", "zqi", false},
        {"", "zqi", false},
        {"LIGHTS\t.zqi", "zqi", false},
        {QStringLiteral("LIGHTS\n.zqi"), "zqi", false},
        {"L*.zqi", "zqi", false},
        {"C:LIGHTS.zqi", "zqi", false},
        {QString(197, QLatin1Char('A')) + ".zqi", "zqi", false},
        {QString(196, QLatin1Char('A')) + ".zqi", "zqi", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPlainInventoryFileName(c.name, c.ext), c.plain) << c.name.toStdString();
    for (const char *name : {"RECESSED", " Wall Pack ", "Cat 6A"})
        EXPECT_TRUE(IsPlainCategoryName(name)) << name;
    // Besides blanks and path pieces, a category name with an underscore is refused.
    for (const char *name : {"", "  ", "..", "../../etc", "a/b", "TWO_PARTS", "x\\y", "C:x", "ab*"})
        EXPECT_FALSE(IsPlainCategoryName(name)) << name;
    // A name that fails the plain check gives an empty path. A plain one is trimmed and joined to
    // the folder.
    EXPECT_TRUE(GetDatabaseFilePath("/db", "../x.zqi", "zqi").isEmpty());
    EXPECT_EQ(GetDatabaseFilePath("/db", " X.zqi ", "zqi"), QStringLiteral("/db/X.zqi"));
}

} // namespace

// Each file the inventory names by a name it puts together is the file there whatever the
// case of its letters: the write goes into it and no second file is made beside it.
TEST_F(DatabaseFilesTest, EveryKindOfFileIsTheOneThereWhateverItsLetters)
{
    // Opens or creates the file for exclusive update and runs the write on it. If the open fails,
    // it returns the open's own error instead.
    const auto appendTo = [](const QString &path, const std::function<ErrorInfo(DatabaseFile &)> &write) {
        ErrorInfo e;
        DatabaseFile file = OpenDatabaseFile(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, e);
        return file ? write(file) : e;
    };
    struct Case
    {
        // `onDisk` is the spelling created first, and `asked` is the spelling the code under test
        // is given.
        QString folder, onDisk, asked;
        std::function<ErrorInfo(const QString &asked)> write;
    };
    const Case cases[] = {
        {DatabasePath, "Receptacles_Color.zql", "RECEPTACLES_Color.zql",
         [&](const QString &asked) {
             return appendTo(GetDatabaseFilePath(DatabasePath, asked, "zql"),
                             [](DatabaseFile &f) { return WriteSelectionListRecord(f, 15, 0, "Almond"); });
         }},
        {DatabasePath, "receptacles.zqc", "RECEPTACLES.zqc",
         [&](const QString &asked) {
             return appendTo(db(asked), [](DatabaseFile &f) { return WriteFixedTextRecord(f, 0, 30, "GFCI"); });
         }},
        {DatabasePath, "Receptacles_Duplex.zqi", "RECEPTACLES_DUPLEX.zqi",
         [&](const QString &asked) {
             return appendTo(GetDatabaseFilePath(DatabasePath, asked, "zqi"),
                             [](DatabaseFile &f) { return AppendDbItemRecords(f, {Item("Duplex 20A")}); });
         }},
        {DatabasePath, "quicklink.dat", "QuickLink.dat", [](const QString &) { return CreateQuickLinkFile(QString()); }},
        {InventoryGroupsPath, "kitchen.dbg", "Kitchen.dbg",
         [&](const QString &asked) {
             ErrorInfo e;
             DatabaseFile file = OpenInventoryGroupFile(asked, FileAccess::ReadWrite, FileShare::None,
                                                        FileCreation::OpenAlways, e);
             return file ? file.replaceContents("a group") : e;
         }},
    };
    for (const Case &c : cases) {
        const QString onDisk = c.folder + QLatin1Char('/') + c.onDisk;
        // Thirty spaces of known content, so a write that went into this file shows up as a
        // change.
        WriteRaw(onDisk, QByteArray(30, ' '));
        EXPECT_TRUE(c.write(c.asked).ok()) << c.asked.toStdString();
        // QDir name filters ignore case by default, so this lists every spelling of `asked`.
        // Exactly the `onDisk` name must come back.
        EXPECT_EQ(QDir(c.folder).entryList({c.asked}, QDir::Files), QStringList{c.onDisk}) << c.asked.toStdString();
        EXPECT_NE(ReadRaw(onDisk), QByteArray(30, ' ')) << c.asked.toStdString();
    }

    // The inventory's own folders, found in other letters.
    const QString temp = DatabaseTempPath;
    // Renaming the folder to capitals checks that SetInventoryPath uses the existing DATABASE
    // folder rather than making a new one.
    QDir(InventoryPath).rename(QStringLiteral("Database"), QStringLiteral("DATABASE"));
    SetInventoryPath(InventoryPath);
    EXPECT_EQ(DatabasePath, InventoryPath + QStringLiteral("/DATABASE"));
    EXPECT_EQ(InventoryGroupsPath, InventoryPath + QStringLiteral("/Inventory Groups"));
    DatabaseTempPath = temp;
}
