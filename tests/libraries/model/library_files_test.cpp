/*
 * Tests for a library data file, whose shown layout is a 20-byte header, one 5579-byte record per
 * symbol and a 60-byte layout trailer, so three symbols make 20 + 3 * 5579 + 60 = 16817 bytes. The
 * fixture files come from libfix helpers. The tests read them back through ReadLibraryDataHeader,
 * ReadLibrarySymbolRecord and ReadLibraryLayoutTrailer, or damage them first.
 * PutLibrarySymbolRecord and WriteLibraryDataFile are checked for the bytes they change and the
 * files they leave behind. A last group counts category drawings with CountCategorySymbolFiles.
 */
#include "libraries/model/library_files.h"

#include "library_fixtures.h"
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// Each test gets its own QTemporaryDir, which is deleted with the fixture, so files written by one
// test never reach another.
class LibraryDataFile : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("QVL_01_04_007.dat")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(LibraryDataFile, WrittenWholeAndEveryRecordReadsBack)
{
    const QByteArray bytes = libfix::MakeDataFile(path(), 3);
    // Header, three records and the trailer; a different total means the record or trailer size
    // has changed.
    ASSERT_EQ(bytes.size(), 20 + 3 * 5579 + 60);

    LibraryDataHeader h;
    ASSERT_TRUE(ReadLibraryDataHeader(path(), h).ok());
    EXPECT_EQ(h.Marker, 12345.54321);
    EXPECT_EQ(h.RecordCount, 3);
    EXPECT_EQ(h.IconFileSize, 1234);
    EXPECT_EQ(h.CacheFileSize, 5678);
    EXPECT_EQ(h.FileLength, bytes.size());

    for (int n = 1; n <= 3; ++n) {
        SymbolInfo info;
        const ErrorInfo e = ReadLibrarySymbolRecord(path(), n, info);
        ASSERT_TRUE(e.ok()) << e.Description.toStdString();
        EXPECT_EQ(info, libfix::Entry(n)) << n;
    }
    LibraryStripLayoutRecord layout;
    EXPECT_EQ(ReadLibraryLayoutTrailer(path(), layout), 0);
    EXPECT_EQ(layout, libfix::Layout());
}

TEST_F(LibraryDataFile, RecordNumbersBeyondTheCountOrBelowOne)
{
    libfix::MakeDataFile(path(), 2);
    struct Case
    {
        long n;
        long number;
    };
    // With two records, record 2 reads, record 3 exceeds the header count, and 0 and negative
    // numbers are rejected before the count is looked at.
    for (const Case &c : {Case{2, 0}, Case{3, LibraryDataError::CountTooSmall}, Case{0, PlatformError::BadRecordNumber},
                          Case{-7, PlatformError::BadRecordNumber}}) {
        // Filled with a distinct entry so a failed read can be seen to leave the output unchanged.
        SymbolInfo info = libfix::Entry(9);
        const ErrorInfo e = ReadLibrarySymbolRecord(path(), c.n, info);
        EXPECT_EQ(e.Number, c.number) << c.n;
        if (c.number != 0) {
            EXPECT_FALSE(e.Description.isEmpty());
            EXPECT_EQ(info, libfix::Entry(9)) << "untouched on failure";
        }
    }
}

TEST_F(LibraryDataFile, AFileCutInsideARecord)
{
    const QByteArray bytes = libfix::MakeDataFile(path(), 3);
    // Keeps record 1 whole and only 100 bytes of record 2. The header still says three records, so
    // records 2 and 3 fail with FileTooShort rather than CountTooSmall.
    ASSERT_TRUE(libfix::WriteAll(path(), bytes.left(20 + 5579 + 100)));
    SymbolInfo info;
    EXPECT_TRUE(ReadLibrarySymbolRecord(path(), 1, info).ok());
    EXPECT_EQ(ReadLibrarySymbolRecord(path(), 2, info).Number, LibraryDataError::FileTooShort);
    EXPECT_EQ(ReadLibrarySymbolRecord(path(), 3, info).Number, LibraryDataError::FileTooShort);
    // Without its trailer the last record still reads.
    ASSERT_TRUE(libfix::WriteAll(path(), bytes.left(20 + 3 * 5579)));
    EXPECT_TRUE(ReadLibrarySymbolRecord(path(), 3, info).ok());
}

TEST_F(LibraryDataFile, HeaderFaults)
{
    const QByteArray good = libfix::MakeDataFile(path(), 2);
    // Copies the good file and overwrites four little-endian bytes at the offset. Offset 8 is the
    // record count and offset 12 is one of the sizes.
    auto withLong = [&good](int offset, qint32 v) {
        QByteArray b = good;
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    QByteArray wrongMarker = good;
    // Flips one bit inside the eight marker bytes at the start of the header.
    wrongMarker[3] = char(wrongMarker[3] ^ 0x10);
    struct Case
    {
        const char *what;
        QByteArray bytes;
        long read1;
        long trailer;
    };
    // read1 is the error expected when reading record 1 and trailer is the result of reading the
    // trailer. A count of zero or below fails the record read but not the trailer read. A huge
    // count still lets record 1 and the trailer read, because the file holds both.
    const Case cases[] = {
        {"wrong marker", wrongMarker, LibraryDataError::WrongMarker, LibraryDataError::WrongMarker},
        {"count 0", withLong(8, 0), LibraryDataError::NoRecords, 0},
        {"negative count", withLong(8, -4), LibraryDataError::NoRecords, 0},
        {"huge count", withLong(8, 0x7fffffff), 0, 0},
        {"empty file", QByteArray(), LibraryDataError::WrongMarker, LibraryDataError::WrongMarker},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(libfix::WriteAll(path(), c.bytes));
        SymbolInfo info;
        const ErrorInfo e = ReadLibrarySymbolRecord(path(), 1, info);
        EXPECT_EQ(e.Number, c.read1) << c.what;
        // A description is expected exactly when an error number is set.
        EXPECT_EQ(e.Description.isEmpty(), c.read1 == 0) << c.what;
        LibraryStripLayoutRecord layout;
        EXPECT_EQ(ReadLibraryLayoutTrailer(path(), layout), c.trailer) << c.what;
    }
    // The sizes are read, not compared.
    ASSERT_TRUE(libfix::WriteAll(path(), withLong(12, 1)));
    SymbolInfo info;
    EXPECT_TRUE(ReadLibrarySymbolRecord(path(), 2, info).ok());
}

TEST_F(LibraryDataFile, AMissingFileIsReportedAndNotCreated)
{
    SymbolInfo info;
    const ErrorInfo e = ReadLibrarySymbolRecord(path(), 1, info);
    EXPECT_EQ(e.Number, PlatformError::FileNotFound);
    EXPECT_TRUE(e.Description.contains(QStringLiteral("QVL_01_04_007.dat")));
    LibraryStripLayoutRecord layout;
    EXPECT_EQ(ReadLibraryLayoutTrailer(path(), layout), PlatformError::FileNotFound);
    EXPECT_EQ(PutLibrarySymbolRecord(path(), 1, info), PlatformError::FileNotFound);
    EXPECT_FALSE(QFileInfo::exists(path()));
    // A directory passed as the path gives an access error rather than FileNotFound.
    EXPECT_EQ(ReadLibrarySymbolRecord(dir.path(), 1, info).Number, PlatformError::PathFileAccessError);
}

TEST_F(LibraryDataFile, PutChangesOnlyItsRecord)
{
    const QByteArray before = libfix::MakeDataFile(path(), 3);
    SymbolInfo info;
    ASSERT_TRUE(ReadLibrarySymbolRecord(path(), 2, info).ok());
    info.LastSizeIndex = 7;
    info.SymbolName = QStringLiteral("Renamed");
    ASSERT_EQ(PutLibrarySymbolRecord(path(), 2, info), 0);

    const QByteArray after = libfix::ReadAll(path());
    ASSERT_EQ(after.size(), before.size());
    // Only the 5579 bytes of record 2 may differ; everything before and after it must match byte
    // for byte.
    const qint64 at = LibraryRecordOffset(2);
    EXPECT_EQ(after.left(at), before.left(at));
    EXPECT_EQ(after.mid(at + 5579), before.mid(at + 5579));
    SymbolInfo back;
    ASSERT_TRUE(ReadLibrarySymbolRecord(path(), 2, back).ok());
    EXPECT_EQ(back, info);
    // The data file must be the only file left, so a put leaves no side file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1) << "no temporary left behind";
}

TEST_F(LibraryDataFile, PutIntoAShortFileWritesNothing)
{
    const QByteArray full = libfix::MakeDataFile(path(), 2);
    // Keeps record 1 and only 10 bytes of record 2.
    const QByteArray cut = full.left(20 + 5579 + 10);
    ASSERT_TRUE(libfix::WriteAll(path(), cut));
    const SymbolInfo info = libfix::Entry(5);
    EXPECT_EQ(PutLibrarySymbolRecord(path(), 2, info), LibraryDataError::FileTooShort);
    EXPECT_EQ(PutLibrarySymbolRecord(path(), 0, info), PlatformError::BadRecordNumber);
    // Neither rejected put changes a single byte.
    EXPECT_EQ(libfix::ReadAll(path()), cut);
    // Record 1 ends within the file: it can be written.
    EXPECT_EQ(PutLibrarySymbolRecord(path(), 1, info), 0);
    // Writing record 1 does not extend or truncate the short file.
    EXPECT_EQ(libfix::ReadAll(path()).size(), cut.size());
}

TEST_F(LibraryDataFile, AFailedWriteLeavesNoFile)
{
    const QString missing = dir.filePath(QStringLiteral("no such folder/QVL_01_04_001.dat"));
    // The parent folder does not exist, so the write must fail with a message and create no
    // partial file.
    const ErrorInfo e = WriteLibraryDataFile(missing, {libfix::Entry(1)}, 0, 0, libfix::Layout());
    EXPECT_FALSE(e.ok());
    EXPECT_FALSE(e.Description.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(LibraryDataFile, AnEmptyLibraryHasHeaderAndTrailerOnly)
{
    ASSERT_TRUE(WriteLibraryDataFile(path(), {}, 0, 0, libfix::Layout(20)).ok());
    // No records, so only the 20-byte header and 60-byte trailer remain.
    EXPECT_EQ(QFileInfo(path()).size(), 80);
    SymbolInfo info;
    EXPECT_EQ(ReadLibrarySymbolRecord(path(), 1, info).Number, LibraryDataError::NoRecords);
    LibraryStripLayoutRecord layout;
    EXPECT_EQ(ReadLibraryLayoutTrailer(path(), layout), 0);
    // The trailer keeps the pitch passed to Layout(20).
    EXPECT_EQ(layout.MainCellPitch, 20);
}

TEST(CountCategorySymbolFiles, CountsTheDrawingsOfTheCategory)
{
    QTemporaryDir dir;
    // The first two InfoUrl arguments are what the category arguments of CountCategorySymbolFiles
    // are matched against.
    ASSERT_TRUE(libfix::MakeSourceDrawing(dir.filePath(QStringLiteral("a.vdf")), libfix::InfoUrl(1, 4, 1)));
    ASSERT_TRUE(libfix::MakeSourceDrawing(dir.filePath(QStringLiteral("b.VDF")), libfix::InfoUrl(1, 4, 2)));
    ASSERT_TRUE(libfix::MakeSourceDrawing(dir.filePath(QStringLiteral("c.vdf")), libfix::InfoUrl(1, 5, 1)));
    ASSERT_TRUE(libfix::MakeSourceDrawing(dir.filePath(QStringLiteral("no info.vdf")), QString()));
    // Starts like a drawing but has no valid content, so it must be skipped without failing the
    // count.
    ASSERT_TRUE(libfix::WriteAll(dir.filePath(QStringLiteral("damaged.vdf")), QByteArray("QVDF\r\n\x1a\n garbage")));
    ASSERT_TRUE(libfix::MakeSourceDrawing(dir.filePath(QStringLiteral("other.txt")), libfix::InfoUrl(1, 4, 3)));

    vd::Document scratch;
    // b.VDF is counted, so the extension check ignores case. other.txt has a matching InfoUrl but
    // is not counted.
    EXPECT_EQ(CountCategorySymbolFiles(scratch, dir.path(), 1, 4), 2);
    EXPECT_EQ(CountCategorySymbolFiles(scratch, dir.path(), 1, 5), 1);
    // A subcategory of -1 counts all three drawings of category 1.
    EXPECT_EQ(CountCategorySymbolFiles(scratch, dir.path(), 1, -1), 3);
    EXPECT_EQ(CountCategorySymbolFiles(scratch, dir.path(), 2, 0), 0);
    EXPECT_EQ(CountCategorySymbolFiles(scratch, dir.filePath(QStringLiteral("missing")), 1, 4), 0);
    // The scratch document must be left empty of entities and named blocks after loading the
    // drawings.
    EXPECT_EQ(scratch.count(), 0);
    EXPECT_EQ(scratch.blocks().namedCount(), 0);
}

TEST_F(LibraryDataFile, MessagesKeepPathsThatLookLikePlaceholders)
{
    // The file name contains %1 and %2 to check that building the message does not substitute
    // other values into the path.
    const QString odd = path(QStringLiteral("lib %2 %1.dat"));
    libfix::MakeDataFile(odd, 1);
    SymbolInfo info;
    const ErrorInfo e = ReadLibrarySymbolRecord(odd, 2, info);
    EXPECT_EQ(e.Number, LibraryDataError::CountTooSmall);
    EXPECT_TRUE(e.Description.contains(QStringLiteral("lib %2 %1.dat"))) << e.Description.toStdString();
    // The message states the header count and the requested record number.
    EXPECT_TRUE(e.Description.contains(QStringLiteral("holds 1 symbol records, not 2"))) << e.Description.toStdString();
}
