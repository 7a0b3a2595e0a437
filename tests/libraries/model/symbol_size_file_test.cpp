/*
 * The symbol size file holds 64-byte little-endian records: a float marker, then sub-category,
 * item type and mode as 32-bit integers at 4, 8 and 12, two doubles at 24 and 32, and a 24-byte
 * tail from 40. FindSymbolSizeRecord, ReadSymbolSizeRecord and WriteSymbolSizeRecord work on an
 * open SymbolSizeFile or, given nullptr, on the file at SymbolDynamicSizeFilePath. Record numbers
 * start at 1, and a partial last record is never read. RememberSymbolSize and RecallSymbolSize
 * store and fetch the two values for one sub-category, item type and mode through that same global
 * path, which the fixture points at a temporary folder and puts back afterwards.
 */
#include "libraries/model/symbol_size_file.h"

#include "library_fixtures.h"
#include "shell/core/app_paths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>

namespace {

// Points the program's size file at a temporary folder for one test.
class SizeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_old = SymbolDynamicSizeFilePath;
        SymbolDynamicSizeFilePath = path();
    }
    void TearDown() override { SymbolDynamicSizeFilePath = m_old; }
    QString path() const { return dir.filePath(QStringLiteral("Symbol Dynamic Size.dat")); }
    QByteArray bytes() const { return libfix::ReadAll(path()); }

    QTemporaryDir dir;

private:
    QString m_old;
};

// Bytes 16 to 23 stay zero, and fill sets the tail so that a test can see whether a write keeps
// it.
QByteArray Record(float marker, qint32 sub, qint32 item, qint32 mode, double v1, double v2, char fill = 0)
{
    QByteArray r(64, '\0');
    quint32 m;
    std::memcpy(&m, &marker, 4);
    qToLittleEndian(m, r.data());
    qToLittleEndian(sub, r.data() + 4);
    qToLittleEndian(item, r.data() + 8);
    qToLittleEndian(mode, r.data() + 12);
    quint64 u;
    std::memcpy(&u, &v1, 8);
    qToLittleEndian(u, r.data() + 24);
    std::memcpy(&u, &v2, 8);
    qToLittleEndian(u, r.data() + 32);
    std::memset(r.data() + 40, fill, 24);
    return r;
}

SymbolSizeValueBlock Values(double v1, double v2)
{
    SymbolSizeValueBlock b;
    b.Value1 = v1;
    b.Value2 = v2;
    return b;
}

} // namespace

TEST_F(SizeFileTest, ANewFileFindsNothingAndTheFirstWriteIsRecordOne)
{
    // Opening a missing file creates it empty. With no complete record, Find and Read give -1, and
    // a write with n = 0 appends record 1, sets n to 1 and stores the marker 1.0.
    auto f = SymbolSizeFile::open(path());
    ASSERT_TRUE(f);
    EXPECT_TRUE(QFileInfo::exists(path())) << "opening creates the file";
    EXPECT_EQ(FindSymbolSizeRecord(f.get(), 4, 2, 3), -1);
    SymbolSizeValueBlock v;
    EXPECT_EQ(ReadSymbolSizeRecord(f.get(), 1, v), -1);
    long n = 0;
    EXPECT_EQ(WriteSymbolSizeRecord(f.get(), n, 4, 2, 3, Values(12.5, 30)), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(bytes(), Record(1.0f, 4, 2, 3, 12.5, 30));
    EXPECT_EQ(FindSymbolSizeRecord(f.get(), 4, 2, 3), 1);
}

TEST_F(SizeFileTest, TheModeCountsOnlyWhenGiven)
{
    ASSERT_TRUE(libfix::WriteAll(path(), Record(1, 4, 2, 3, 1, 1) + Record(1, 4, 2, 5, 2, 2) + Record(1, 5, 2, 5, 3, 3)));
    // A mode of 0 in the search matches any mode and takes the first match, so (4, 2, 0) finds
    // record 1 with mode 3; a readable file without a match gives 0.
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 2, 5), 2);
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 2, 0), 1);
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 5, 2, 0), 3);
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 9, 0), 0);
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 2, 7), 0);
}

TEST_F(SizeFileTest, ThePartialLastRecordIsNeverReadAndIsOverwrittenByAnAppend)
{
    // The second record is only 30 of its 64 bytes, so reading it, or reading record 0, gives -1
    // and its keys are not found.
    ASSERT_TRUE(libfix::WriteAll(path(), Record(1, 4, 2, 3, 1, 2) + Record(1, 4, 7, 3, 5, 6).left(30)));
    SymbolSizeValueBlock v;
    EXPECT_EQ(ReadSymbolSizeRecord(nullptr, 1, v), 0);
    EXPECT_EQ(v, Values(1, 2));
    EXPECT_EQ(ReadSymbolSizeRecord(nullptr, 2, v), -1);
    EXPECT_EQ(ReadSymbolSizeRecord(nullptr, 0, v), -1);
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 7, 3), 0);
    // An n of -3, like 0, appends; the append starts at byte 64 and replaces the partial bytes, so
    // it becomes record 2.
    long n = -3;
    EXPECT_EQ(WriteSymbolSizeRecord(nullptr, n, 4, 7, 3, Values(8, 9)), 2);
    EXPECT_EQ(bytes(), Record(1, 4, 2, 3, 1, 2) + Record(1, 4, 7, 3, 8, 9));
}

TEST_F(SizeFileTest, AShortFileHasNoRecordToFind)
{
    // 63 bytes hold no complete record, which gives -1 as for an empty file and not 0.
    ASSERT_TRUE(libfix::WriteAll(path(), Record(1, 4, 2, 3, 1, 2).left(63)));
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 2, 3), -1);
}

TEST_F(SizeFileTest, RewritingARecordKeepsTheRestOfTheFile)
{
    const QByteArray tail = QByteArray("partial");
    ASSERT_TRUE(libfix::WriteAll(path(), Record(1, 4, 2, 3, 1, 2, 'a') + Record(1, 4, 2, 5, 3, 4, 'b') + tail));
    SymbolSizeValueBlock v;
    // Rewriting record 2 with n = 2 changes only its two values and keeps its 'b' tail and the
    // seven bytes after it.
    ASSERT_EQ(ReadSymbolSizeRecord(nullptr, 2, v), 0);
    v.Value1 = 10;
    long n = 2;
    EXPECT_EQ(WriteSymbolSizeRecord(nullptr, n, 4, 2, 5, v), 2);
    EXPECT_EQ(bytes(), Record(1, 4, 2, 3, 1, 2, 'a') + Record(1, 4, 2, 5, 10, 4, 'b') + tail);
    // Beyond the record after the last: refused, nothing written.
    n = 5;
    EXPECT_EQ(WriteSymbolSizeRecord(nullptr, n, 4, 2, 5, v), -1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(bytes().size(), 128 + tail.size());
}

TEST_F(SizeFileTest, RememberAndRecallAKindOfSymbol)
{
    EXPECT_FALSE(RecallSymbolSize(4, 2, 3).Found);
    // Remembering the same keys again updates their record in place: two kinds of symbol make two
    // records of 128 bytes, and the latest values are recalled.
    EXPECT_TRUE(RememberSymbolSize(4, 2, 3, 36, 80));
    EXPECT_TRUE(RememberSymbolSize(5, 1, 1, 2, 2));
    EXPECT_TRUE(RememberSymbolSize(4, 2, 3, 30, 82));
    const StoredSymbolSize s = RecallSymbolSize(4, 2, 3);
    EXPECT_TRUE(s.Found);
    EXPECT_EQ(s.Value1, 30);
    EXPECT_EQ(s.Value2, 82);
    EXPECT_EQ(bytes().size(), 128);
    // Mode 0 shares the first record of its sub-category and item type, and writes its mode there.
    EXPECT_TRUE(RememberSymbolSize(4, 2, 0, 1, 1));
    EXPECT_EQ(bytes().size(), 128);
    EXPECT_EQ(bytes().left(64), Record(1, 4, 2, 0, 1, 1));
    // Record 1 now holds mode 0, so a search for mode 3 no longer matches it.
    EXPECT_FALSE(RecallSymbolSize(4, 2, 3).Found);
}

TEST_F(SizeFileTest, TheValueBlockTailIsWrittenBackAsRead)
{
    ASSERT_TRUE(libfix::WriteAll(path(), Record(1, 4, 2, 3, 1, 2, 'z')));
    // Only the two values change; the 'z' tail read from the file is written back.
    EXPECT_TRUE(RememberSymbolSize(4, 2, 3, 7, 8));
    EXPECT_EQ(bytes(), Record(1, 4, 2, 3, 7, 8, 'z'));
}

TEST_F(SizeFileTest, AFileThatCannotBeOpenedStoresNothing)
{
    // With a path inside a missing folder every call fails and the file is not created; Recall
    // reports Found false with Value1 0.
    SymbolDynamicSizeFilePath = dir.filePath(QStringLiteral("missing folder/Symbol Dynamic Size.dat"));
    SymbolSizeValueBlock v;
    long n = 0;
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 2, 3), -1);
    EXPECT_EQ(ReadSymbolSizeRecord(nullptr, 1, v), -1);
    EXPECT_EQ(WriteSymbolSizeRecord(nullptr, n, 4, 2, 3, v), -1);
    EXPECT_FALSE(RememberSymbolSize(4, 2, 3, 1, 1));
    const StoredSymbolSize s = RecallSymbolSize(4, 2, 3);
    EXPECT_FALSE(s.Found);
    EXPECT_EQ(s.Value1, 0);
    EXPECT_FALSE(QFileInfo::exists(SymbolDynamicSizeFilePath));

    // A folder path also fails Find with -1, and an empty path fails Remember.
    SymbolDynamicSizeFilePath = dir.path(); // a folder
    EXPECT_EQ(FindSymbolSizeRecord(nullptr, 4, 2, 3), -1);
    SymbolDynamicSizeFilePath.clear();
    EXPECT_FALSE(RememberSymbolSize(4, 2, 3, 1, 1));
}

TEST_F(SizeFileTest, AnOversizedFileIsRefused)
{
    {
        // Grows the file one record past SymbolSizeFileMaxBytes; open refuses it with an
        // explanation containing "damaged", Remember fails, and the size stays unchanged.
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(SymbolSizeFileMaxBytes + 64));
    }
    QString why;
    EXPECT_FALSE(SymbolSizeFile::open(path(), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("damaged")));
    EXPECT_FALSE(RememberSymbolSize(4, 2, 3, 1, 1));
    EXPECT_EQ(QFileInfo(path()).size(), SymbolSizeFileMaxBytes + 64);
}
