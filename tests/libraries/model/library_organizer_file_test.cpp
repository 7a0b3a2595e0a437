// "Library Organizer.dat": the record layout, filler records, finding, deleting, and a
// damaged file.
#include "libraries/model/library_organizer_file.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives each test its own organizer file in a fresh temporary folder and clears the path
// afterwards, so every test starts with no file.
class OrganizerFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Library Organizer.dat");
        SetLibraryOrganizerFilePath(path);
    }
    void TearDown() override { SetLibraryOrganizerFilePath(QString()); }

    // Builds a whole record: categories, name, code string and the end marker that closes each
    // record in the file.
    static LibraryOrganizerRecord Organizer(long main, long sub, const QString &name, const QString &codes)
    {
        LibraryOrganizerRecord r;
        r.MainCategory = qint32(main);
        r.SubCategory = qint32(sub);
        r.Name = name;
        r.SetCodeString(codes);
        r.EndMarker = LibraryOrganizerEndMarker;
        return r;
    }
    QByteArray Bytes()
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(OrganizerFileTest, ANewOrganizerMakesOneRecordWithItsMarker)
{
    // Codes are held as characters, one character per code value.
    const QString codes = QString(QChar(1)) + QChar(7) + QChar(3);
    ASSERT_TRUE(PutLibraryOrganizerRecord(0, Organizer(1, 4, "Kitchen", codes)).ok());
    const QByteArray b = Bytes();
    // One record is 250 bytes. Its last 4 bytes are the end marker, and the name takes 30 bytes
    // from offset 8, padded with spaces.
    ASSERT_EQ(b.size(), 250);
    EXPECT_EQ(b.mid(246, 4), QByteArray::fromHex("2CE64046"));
    EXPECT_EQ(b.mid(8, 30), QByteArray("Kitchen").leftJustified(30, ' '));
    LibraryOrganizerRecord r;
    // Record numbers count from 1, while putting at 0 appends.
    ASSERT_TRUE(GetLibraryOrganizerRecord(1, r).ok());
    EXPECT_EQ(r.CodeString(), codes);
    EXPECT_EQ(r.SubCategory, 4);
}

TEST_F(OrganizerFileTest, FillerRecordsAreInvalidAndSkipped)
{
    ASSERT_TRUE(PutLibraryOrganizerRecord(0, Organizer(1, 4, "Kitchen", "a")).ok());
    ASSERT_TRUE(PutLibraryOrganizerRecord(0, Organizer(1, 5, "Kitchen", "b")).ok());
    // Putting at 5 while the file holds 2 records fills records 3 and 4 with fillers, so the count
    // becomes 5.
    ASSERT_TRUE(PutLibraryOrganizerRecord(5, Organizer(1, 4, "Bath", "c")).ok());
    EXPECT_EQ(LibraryOrganizerRecordCount(), 5);
    LibraryOrganizerRecord r;
    // A filler reads back as -2, while a number past the end, or 0, gives -1.
    EXPECT_EQ(GetLibraryOrganizerRecord(3, r).Number, -2);
    EXPECT_EQ(GetLibraryOrganizerRecord(6, r).Number, -1);
    EXPECT_EQ(GetLibraryOrganizerRecord(0, r).Number, -1);
    ErrorInfo error;
    // Only main 1, sub 4 records come back, in file order and with their record numbers; the
    // fillers between them are skipped.
    const auto power = ReadLibraryOrganizers(1, 4, error);
    ASSERT_EQ(power.size(), 2);
    EXPECT_EQ(power[0].RecordNumber, 1);
    EXPECT_EQ(power[1].RecordNumber, 5);
    // Same name, other sub-category.
    EXPECT_EQ(FindLibraryOrganizerRecord(1, 5, " kitchen ", error), 2);
    // As with the padded lower-case name above, lookup ignores case; a sub-category with no match
    // gives 0.
    EXPECT_EQ(FindLibraryOrganizerRecord(1, 4, "KITCHEN", error), 1);
    EXPECT_EQ(FindLibraryOrganizerRecord(1, 3, "Kitchen", error), 0);
}

TEST_F(OrganizerFileTest, AHundredCodesHaveNoTerminator)
{
    QString codes;
    // A hundred codes fill the code field, so no terminator follows them, and the read must still
    // return all 100.
    for (int i = 1; i <= 100; ++i)
        codes.append(QChar(i + 100));
    ASSERT_TRUE(PutLibraryOrganizerRecord(0, Organizer(1, 1, "Every", codes)).ok());
    LibraryOrganizerRecord r;
    ASSERT_TRUE(GetLibraryOrganizerRecord(1, r).ok());
    EXPECT_EQ(r.CodeString().size(), 100);
}

TEST_F(OrganizerFileTest, DeletingMovesTheLaterRecordsUp)
{
    for (const char *name : {"One", "Two", "Three"})
        ASSERT_TRUE(PutLibraryOrganizerRecord(0, Organizer(1, 4, name, "x")).ok());
    // Deleting record 2 of 3 moves record 3 into its place and shortens the file to two records,
    // 500 bytes.
    ASSERT_TRUE(DeleteLibraryOrganizerFileRecord(2).ok());
    EXPECT_EQ(Bytes().size(), 500);
    LibraryOrganizerRecord r;
    ASSERT_TRUE(GetLibraryOrganizerRecord(2, r).ok());
    EXPECT_EQ(r.Name.trimmed(), "Three");
    // Deleting past the end fails with -1.
    EXPECT_EQ(DeleteLibraryOrganizerFileRecord(3).Number, -1);
    EXPECT_EQ(Bytes().size(), 500) << "nothing changes out of range";
}

TEST_F(OrganizerFileTest, AMissingOrDamagedFile)
{
    ErrorInfo error;
    // With no file, find gives 0 and read gives an empty list.
    EXPECT_EQ(FindLibraryOrganizerRecord(1, 4, "All", error), 0);
    EXPECT_TRUE(ReadLibraryOrganizers(1, 4, error).isEmpty());
    EXPECT_FALSE(QFile::exists(path)) << "reading never creates the file";
    // A torn last record is ignored by readers and dropped by the next write.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A good 250-byte record followed by 100 stray bytes stands for a second record cut short.
        QByteArray good = EncodeLibraryOrganizerRecord(Organizer(1, 4, "Good", "g"));
        f.write(good + QByteArray(100, 'x'));
    }
    EXPECT_EQ(LibraryOrganizerRecordCount(), 1);
    EXPECT_EQ(ReadLibraryOrganizers(1, 4, error).size(), 1);
    // Putting at 0 appends after the last whole record, so the torn tail is gone and exactly two
    // records remain.
    ASSERT_TRUE(PutLibraryOrganizerRecord(0, Organizer(1, 4, "Next", "n")).ok());
    EXPECT_EQ(Bytes().size(), 500);
    // A length past the 500-byte end is refused with -1, and a length of -1 is accepted.
    EXPECT_EQ(TruncateFile(path, 600).Number, -1);
    EXPECT_TRUE(TruncateFile(path, -1).ok());
}

// A first start gives each floor-plan sub-category an "All" organizer of its libraries by
// code, then the wire (254) and the drawing tools (249 down to 240); a file that holds
// records already gets none.
TEST_F(OrganizerFileTest, DefaultOrganizersNameTheLibrariesOfTheFolder)
{
    // Empty files are enough, because the default organizers are built from the file names in the
    // folder alone.
    const QString libraries = dir.filePath("Libraries");
    ASSERT_TRUE(QDir().mkpath(libraries));
    // Only upper-case QVL .dat names count: the _lib.vdf for item 2 and the lower-case sub 3 file
    // add no code. Items 240 and 242 are filed under sub 0.
    for (const char *name : {"QVL_01_04_003.dat", "QVL_01_04_001.dat", "QVL_01_04_254.dat", "QVL_01_02_007.dat",
                             "QVL_01_00_240.dat", "QVL_01_00_242.dat", "QVL_01_04_002_lib.vdf", "qvl_01_03_001.dat"}) {
        QFile f(libraries + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Sub-categories 1 to 5 get one record each.
    ASSERT_EQ(CreateDefaultLibraryOrganizers(libraries), 5);
    // The tools found under sub 0 follow each list in descending order: 242, then 240.
    const QString tools = QString(QChar(242)) + QChar(240);
    const struct
    {
        long sub;
        QString codes;
    } expected[] = {{1, tools},
                    {2, QString(QChar(7)) + tools},
                    {3, tools},
                    {4, QString(QChar(1)) + QChar(3) + QChar(254) + tools},
                    {5, tools}};
    // Sub 4 lists its own items in ascending order, 1 and 3, then 254, then the tools; sub 2 gets
    // 7, and the others get only the tools.
    for (long n = 1; n <= 5; ++n) {
        LibraryOrganizerRecord r;
        ASSERT_TRUE(GetLibraryOrganizerRecord(n, r).ok());
        EXPECT_EQ(r.MainCategory, 1);
        EXPECT_EQ(r.SubCategory, expected[n - 1].sub);
        EXPECT_EQ(r.Name.trimmed(), "All");
        EXPECT_EQ(r.CodeString(), expected[n - 1].codes) << n;
    }
    // A second call finds records in the file, so it adds none and the count stays 5.
    EXPECT_EQ(CreateDefaultLibraryOrganizers(libraries), 0);
    EXPECT_EQ(LibraryOrganizerRecordCount(), 5);
}
