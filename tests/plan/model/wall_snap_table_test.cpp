/*
 * Tests for the wall snap table and the file behind it. Each record is 52 little-endian bytes.
 * Reading brings every field into range and reports each repair through
 * ProjectServices.ShowMessage. Writing by index grows the file as needed. A defaults file in the
 * temp folder is merged into the snap file, and a stamp written after the table records which
 * version wrote the file. The fixture points ProgramFilesPath and TempPath at a fresh temporary
 * folder and records every message instead of showing it, so each test starts from an empty
 * folder, a reset table and no messages.
 */
#include "plan/model/wall_snap_table.h"

#include "document/model/project_services.h"
#include "platform/qvl/geometry.h"
#include "shell/core/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// Shipped turns are compared to this value with EXPECT_EQ, for example the window's high side at
// Pi, so it must equal bit for bit the value the table code writes.
constexpr double Pi = 3.14159265358979;

class WallSnapTableTest : public ::testing::Test
{
protected:
    // The globals are saved before they are overwritten, so TearDown can put them back. The table
    // is reset so entries one test loads never reach the next.
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any path is pointed at a folder that does not
        // exist.
        ASSERT_TRUE(m_dir.isValid());
        m_programFiles = ProgramFilesPath;
        m_temp = TempPath;
        ProgramFilesPath = m_dir.path();
        TempPath = m_dir.filePath("Temp");
        ResetWallSnapTable();
        // The lambda captures this and answers 1 to every prompt; the tests check only what was
        // asked, never how the answer is used.
        ProjectServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            m_messages.push_back({prompt, flags, title});
            return 1L;
        };
    }
    // ResetProjectServices must run here because the ShowMessage lambda points into this fixture,
    // which is destroyed once the test ends.
    void TearDown() override
    {
        ProgramFilesPath = m_programFiles;
        TempPath = m_temp;
        ResetWallSnapTable();
        ResetProjectServices();
    }

    // The snap file sits directly in the folder used as ProgramFilesPath, while the defaults file
    // sits in its Temp subfolder, which SetUp does not create.
    QString SnapFile() const { return m_dir.filePath("owsi.dat"); }
    QString DefaultsFile() const { return m_dir.filePath("Temp/owsi_default.dat"); }

    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        // Creating the parent folders first lets the defaults file be written even though the Temp
        // folder does not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadBytes(const QString &path)
    {
        QFile f(path);
        // A missing file reads as an empty array, so the size checks fail plainly and do not
        // throw.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Gives a set record with turning and snapping on and the turns at Pi and 0, all in range, so
    // reading keeps it unchanged unless a test alters a field.
    static ObjectWallSnapRecord Valid(double detection, double placement = 2, long kind = 1)
    {
        ObjectWallSnapRecord r;
        r.ValidityMark = WallSnapValidityMark;
        r.RotateEnabled = 1;
        r.SnapEnabled = 1;
        r.DetectionDistance = detection;
        r.PlacementKind = kind;
        r.PlacementDistance = placement;
        r.WallSideRotation[0] = Pi;
        r.WallSideRotation[1] = 0;
        return r;
    }
    // The record after the table that tells the version of a file.
    static QByteArray Stamp(long version)
    {
        // The stamp is the size of one record: the double 54321.12345 at offset 0, the version as
        // a 32-bit value at offset 8, and zeros after. The mark differs from the validity mark
        // 12345.54321.
        QByteArray b(52, '\0');
        const double mark = 54321.12345;
        quint64 bits;
        // The double's bits are copied into an integer and written little-endian, so the bytes are
        // the same on any host.
        std::memcpy(&bits, &mark, 8);
        qToLittleEndian(bits, b.data());
        qToLittleEndian(qint32(version), b.data() + 8);
        return b;
    }
    // Records 1..n back to back.
    static QByteArray FileOf(const std::vector<ObjectWallSnapRecord> &records)
    {
        QByteArray out;
        for (const ObjectWallSnapRecord &r : records)
            out += r.ToBytes();
        return out;
    }

    // One call of ShowMessage, kept in the order it was made.
    struct Message
    {
        QString prompt;
        long flags;
        QString title;
    };
    std::vector<Message> m_messages;
    // QTemporaryDir removes the folder and everything written into it when the fixture is
    // destroyed.
    QTemporaryDir m_dir;

private:
    QString m_programFiles, m_temp;
};

} // namespace

// Fields out of range, SnapEnabled -7 and PlacementDistance -999, show that ToBytes writes values
// as they stand and leaves checking to the reader.
TEST_F(WallSnapTableTest, RecordHasTheFileLayout)
{
    ObjectWallSnapRecord r;
    r.ValidityMark = WallSnapValidityMark;
    r.RotateEnabled = 1;
    r.SnapEnabled = -7;
    r.DetectionDistance = 6.5;
    r.PlacementKind = 2;
    r.PlacementDistance = -999;
    r.WallSideRotation[0] = 0.25;
    r.WallSideRotation[1] = Pi;
    const QByteArray b = r.ToBytes();
    ASSERT_EQ(b.size(), 52);
    // Reads eight bytes little-endian at the offset and reinterprets them as a double. The offsets
    // checked are doubles at 0, 16, 28, 36 and 44 and 32-bit values at 8, 12 and 24, which total
    // 52 bytes.
    auto dbl = [&](int at) {
        double v;
        const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
        std::memcpy(&v, &bits, 8);
        return v;
    };
    auto lng = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    EXPECT_EQ(dbl(0), 12345.54321);
    EXPECT_EQ(lng(8), 1);
    EXPECT_EQ(lng(12), -7);
    EXPECT_EQ(dbl(16), 6.5);
    EXPECT_EQ(lng(24), 2);
    EXPECT_EQ(dbl(28), -999);
    EXPECT_EQ(dbl(36), 0.25);
    EXPECT_EQ(dbl(44), Pi);
    // FromBytes must rebuild exactly the record that ToBytes wrote, including the values out of
    // range.
    EXPECT_EQ(ObjectWallSnapRecord::FromBytes(b.constData()), r);
}

// Traced from the cases. Kind 1 stays 1, and kinds 0, 2, 3 and -1 all read as 2. Distances are
// clamped to 0..24, so 30 becomes 24, -2 and -5 become 0 and NaN becomes 0, while a placement of
// -999 is kept. A turn below 0 or NaN becomes 0; 5 and 3π are kept; 400 becomes
// ROTATERADIANSVALUE(400, 0).
TEST_F(WallSnapTableTest, ReadingBringsRecordsIntoRange)
{
    struct Case
    {
        long kind;
        double detection, placement, side0, side1;
        long expectKind;
        double expectDetection, expectPlacement, expectSide0, expectSide1;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Turns up to three half turns are kept as stored (the high side as the window writes it
    // for a low side of a half turn is a whole one); a turn beyond is the same turn within a
    // whole one.
    const Case cases[] = {
        {1, 6, -999, 0, Pi, 1, 6, -999, 0, Pi},
        {1, 6, 0, 2 * Pi, Pi, 1, 6, 0, 2 * Pi, Pi},
        {1, 6, 0, 3 * Pi, 2 * Pi, 1, 6, 0, 3 * Pi, 2 * Pi},
        {0, 30, -5, -1, 400, 2, 24, 0, 0, ROTATERADIANSVALUE(400, 0)},
        {3, -2, 30, 1, 2, 2, 0, 24, 1, 2},
        {-1, nan, nan, nan, 5, 2, 0, 0, 0, 5},
        {2, 24, 24, 359, 0, 2, 24, 24, ROTATERADIANSVALUE(359, 0), 0},
    };
    // Each case starts from a set record with RotateEnabled at -3, which shows that any turning
    // value other than 0 or 1 is turned on, while a SnapEnabled of 0 is kept.
    for (const Case &c : cases) {
        ObjectWallSnapRecord r = Valid(c.detection, c.placement, c.kind);
        r.RotateEnabled = -3;
        r.SnapEnabled = 0;
        r.WallSideRotation[0] = c.side0;
        r.WallSideRotation[1] = c.side1;
        NormalizeWallSnapRecord(r);
        EXPECT_EQ(r.RotateEnabled, 1);
        EXPECT_EQ(r.SnapEnabled, 0);
        EXPECT_EQ(r.PlacementKind, c.expectKind) << c.kind;
        EXPECT_EQ(r.DetectionDistance, c.expectDetection) << c.detection;
        EXPECT_EQ(r.PlacementDistance, c.expectPlacement) << c.placement;
        EXPECT_EQ(r.WallSideRotation[0], c.expectSide0);
        EXPECT_EQ(r.WallSideRotation[1], c.expectSide1);
    }
    // A record never set does nothing, whatever it holds; its first Double stays.
    ObjectWallSnapRecord junk = Valid(12);
    // 1.5 is not the validity mark, so normalising clears every other field to its default and
    // leaves the mark at 1.5.
    junk.ValidityMark = 1.5;
    NormalizeWallSnapRecord(junk);
    ObjectWallSnapRecord expected;
    expected.ValidityMark = 1.5;
    EXPECT_EQ(junk, expected);
}

// The keys cover subcategories 1..5, items 1..50 and modes 1..10, 2500 in all. Each must land on
// its own slot from 1 to the highest index. Slot 0 is taken by no key, and the table holds one
// more entry than the highest index.
TEST_F(WallSnapTableTest, IndexesAreFixedAndDistinct)
{
    const long upper = GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX();
    EXPECT_EQ(long(WallSnapTable.size()), upper + 1);
    std::vector<bool> seen(size_t(upper) + 1, false);
    for (long sub = 1; sub <= 5; ++sub)
        for (long item = 1; item <= 50; ++item)
            for (long s = 1; s <= 10; ++s) {
                const long n = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, sub, item, s);
                ASSERT_GE(n, 1);
                ASSERT_LE(n, upper);
                EXPECT_FALSE(seen[size_t(n)]);
                seen[size_t(n)] = true;
            }
    // A key one step outside any range, or a first category other than 1, yields 0.
    EXPECT_EQ(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 1, 1, 1), 1);
    for (const auto &k : std::vector<std::array<long, 4>>{
             {2, 1, 1, 1}, {1, 0, 1, 1}, {1, 6, 1, 1}, {1, 1, -10, 1}, {1, 1, 51, 1}, {1, 4, 1, 0}, {1, 4, 1, 11}})
        EXPECT_EQ(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(k[0], k[1], k[2], k[3]), 0);

    // A label gives the four key fields first, separated by commas; the fields after them do not
    // change which record is returned.
    WallSnapTable[size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 4, 3, 1))] = Valid(9);
    EXPECT_EQ(WallSnapRecordForLabel("1,4,3,1,0,0,0,0,1.5,").DetectionDistance, 9);
    // A negative item gives a record with detection 0, as do indexes outside the table, so a
    // caller gets a default record instead of an out-of-range access.
    EXPECT_EQ(WallSnapRecordForLabel("1,4,-3,1").DetectionDistance, 0);
    EXPECT_EQ(WallSnapTableEntry(upper + 1).DetectionDistance, 0);
    EXPECT_EQ(WallSnapTableEntry(-1).DetectionDistance, 0);
}

// From the calls below: mode 0 opens the file, reads one record and closes it; mode 1 opens the
// file and keeps it open; mode 2 reads from the open file; mode 3 closes it.
TEST_F(WallSnapTableTest, RecordsAreReadByIndexWithChecks)
{
    WallSnapFile file;
    ObjectWallSnapRecord r;
    // No file.
    ErrorInfo e = AccessWallSnapInfoFile(1, r, 0, file);
    // With no file the error number is 53, and nothing is left open.
    EXPECT_EQ(e.Number, 53);
    EXPECT_FALSE(file.isOpen());

    // Two whole records and a third cut short.
    QByteArray bytes = FileOf({Valid(3), Valid(40, 2, 0)});
    // The third record is cut to 30 bytes, so only two records are whole; index 3 is reported out
    // of range just as index 4 is.
    bytes += Valid(5).ToBytes().left(30);
    WriteBytes(SnapFile(), bytes);

    // Record 2 was stored with detection 40 and kind 0, and it comes back as 24 and 2, so this
    // read normalises the record.
    e = AccessWallSnapInfoFile(2, r, 0, file);
    ASSERT_TRUE(e.ok()) << e.Description.toStdString();
    EXPECT_EQ(r.DetectionDistance, 24);
    EXPECT_EQ(r.PlacementKind, 2);
    EXPECT_FALSE(file.isOpen());

    for (long index : {3L, 4L}) {
        e = AccessWallSnapInfoFile(index, r, 0, file);
        EXPECT_EQ(e.Number, -1);
        EXPECT_EQ(e.Description, "Record index out of range.");
        EXPECT_FALSE(file.isOpen());
    }

    // Mode 1 with index 0 only opens the file. Mode 2 reads index 1 through the open handle, and
    // index 0 in mode 2 fails with 63 but leaves the handle open.
    ASSERT_TRUE(AccessWallSnapInfoFile(0, r, 1, file).ok());
    EXPECT_TRUE(file.isOpen());
    ASSERT_TRUE(AccessWallSnapInfoFile(1, r, 2, file).ok());
    EXPECT_EQ(r.DetectionDistance, 3);
    EXPECT_EQ(AccessWallSnapInfoFile(0, r, 2, file).Number, 63);
    EXPECT_TRUE(file.isOpen()) << "a failed read leaves the file open";
    ASSERT_TRUE(AccessWallSnapInfoFile(0, r, 3, file).ok());
    EXPECT_FALSE(file.isOpen());
    // Once mode 3 has closed the file, a mode 2 read fails with 52 instead of reopening it.
    EXPECT_EQ(AccessWallSnapInfoFile(1, r, 2, file).Number, 52);
}

// PutSnapInfoRecord takes the record by reference and stamps the validity mark into the caller's
// copy as well as into the file.
TEST_F(WallSnapTableTest, PuttingARecordMarksItAndGrowsTheFile)
{
    ObjectWallSnapRecord r = Valid(7);
    r.ValidityMark = 0;
    ASSERT_TRUE(PutSnapInfoRecord(3, r).ok());
    EXPECT_TRUE(r.IsValid());
    QByteArray bytes = ReadBytes(SnapFile());
    ASSERT_EQ(bytes.size(), 3 * 52);
    // Writing record 3 into a missing file pads records 1 and 2 with 104 zero bytes, so the file
    // is 156 bytes long.
    EXPECT_EQ(bytes.left(104), QByteArray(104, '\0'));
    EXPECT_EQ(bytes.mid(104), r.ToBytes());

    ObjectWallSnapRecord first = Valid(1);
    // Overwriting record 1 keeps the length at 156 bytes and leaves record 3 as it was.
    ASSERT_TRUE(PutSnapInfoRecord(1, first).ok());
    bytes = ReadBytes(SnapFile());
    ASSERT_EQ(bytes.size(), 3 * 52);
    EXPECT_EQ(bytes.left(52), first.ToBytes());
    EXPECT_EQ(bytes.mid(104), r.ToBytes());

    WallSnapFile file;
    ObjectWallSnapRecord back;
    // An in-range record reads back equal to what was put, so writing and reading round trip.
    ASSERT_TRUE(AccessWallSnapInfoFile(3, back, 0, file).ok());
    EXPECT_EQ(back, r);

    // Indexes outside the table write nothing.
    for (long bad : {0L, -2L, GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX() + 1}) {
        EXPECT_EQ(PutSnapInfoRecord(bad, r).Number, 63);
        EXPECT_EQ(ReadBytes(SnapFile()).size(), 3 * 52);
    }
    // A folder that cannot be written: an error and the old file whole.
    ProgramFilesPath = m_dir.filePath("missing/folder");
    EXPECT_FALSE(PutSnapInfoRecord(2, r).ok());
}

// Only records whose mark is unset are filled, and so are records past the end of the snap file.
// The fifth defaults record, itself never set, is still appended, so the merged file has as many
// records as the defaults file.
TEST_F(WallSnapTableTest, DefaultsFillOnlyRecordsNeverSet)
{
    // The user set record 2; records 1 and 3 were never set; record 4 is beyond the file.
    ObjectWallSnapRecord user = Valid(20, 7);
    WriteBytes(SnapFile(), FileOf({ObjectWallSnapRecord(), user, ObjectWallSnapRecord()}));
    const std::vector<ObjectWallSnapRecord> defaults = {Valid(1), Valid(2), Valid(3), Valid(4), ObjectWallSnapRecord()};
    WriteBytes(DefaultsFile(), FileOf(defaults));

    UpdateObjectWallSnapFile();
    EXPECT_TRUE(m_messages.empty());
    // The defaults file is deleted once it has been merged.
    EXPECT_FALSE(QFileInfo::exists(DefaultsFile()));
    const QByteArray merged = ReadBytes(SnapFile());
    EXPECT_EQ(merged, FileOf({defaults[0], user, defaults[2], defaults[3], ObjectWallSnapRecord()}));

    // Nothing waiting: nothing happens.
    UpdateObjectWallSnapFile();
    // With the defaults file gone, a second call leaves the snap file byte for byte as it was and
    // shows nothing.
    EXPECT_EQ(ReadBytes(SnapFile()), merged);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WallSnapTableTest, MissingSnapFileIsMadeFromTheDefaults)
{
    WriteBytes(DefaultsFile(), FileOf({Valid(1), Valid(2)}));
    UpdateObjectWallSnapFile();
    // With no snap file, the defaults file becomes the snap file unchanged and is then removed.
    EXPECT_EQ(ReadBytes(SnapFile()), FileOf({Valid(1), Valid(2)}));
    EXPECT_FALSE(QFileInfo::exists(DefaultsFile()));
}

TEST_F(WallSnapTableTest, AFileThatCannotBeOpenedLeavesTheDefaultsWithOneMessage)
{
    // "owsi.dat" is a folder: it can be neither read nor replaced.
    WriteBytes(DefaultsFile(), FileOf({Valid(1)}));
    // mkpath on the snap file's path makes a folder under that name.
    ASSERT_TRUE(QDir().mkpath(SnapFile()));
    UpdateObjectWallSnapFile();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Object Wall Snap Info, File Error");
    EXPECT_EQ(m_messages[0].flags, 48);
    EXPECT_TRUE(m_messages[0].prompt.startsWith("The following error occurred while trying to open the file 'owsi.dat':\r\n\r\n"));
    // The failed merge keeps the defaults file, so it still waits for the next call.
    EXPECT_TRUE(QFileInfo::exists(DefaultsFile()));

    m_messages.clear();
    // Loading reports the same blocked file with its own wording, which begins differently from
    // the merge message.
    LoadObjectWallSnapInfo();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].prompt.startsWith("The following error occurred while opening the data file 'owsi.dat': "));
}

TEST_F(WallSnapTableTest, LoadingFillsTheTableAsFarAsTheFileGoes)
{
    WriteBytes(SnapFile(), FileOf({Valid(1), ObjectWallSnapRecord(), Valid(30, 3, 5)}));
    // Slot 5 is filled before loading to show that entries past the file's end are cleared, not
    // kept.
    WallSnapTable[5] = Valid(9);
    LoadObjectWallSnapInfo();
    // Record 3 is none the program writes: told, as it is read.
    ASSERT_EQ(m_messages.size(), 1u);
    // The single message lists every repair of the record in one line, and each repair gives the
    // old value and the new one.
    EXPECT_EQ(m_messages[0].title, "Damaged Object Wall Snap File");
    EXPECT_TRUE(m_messages[0].prompt.contains(
        "- Snap record 3 (Floor Plans, Walls, kind 1, 3): repaired: its detection distance is 30 inches, not from 0 to "
        "24: now 24; its placement kind is 5, not 1 or 2: now 2"))
        << m_messages[0].prompt.toStdString();
    // Slot 0 stays default, and record 2, stored as never set, stays default too.
    EXPECT_EQ(WallSnapTable[0], ObjectWallSnapRecord());
    EXPECT_EQ(WallSnapTable[1], Valid(1));
    EXPECT_EQ(WallSnapTable[2], ObjectWallSnapRecord());
    EXPECT_EQ(WallSnapTable[3].DetectionDistance, 24);
    EXPECT_EQ(WallSnapTable[3].PlacementKind, 2);
    EXPECT_EQ(WallSnapTable[4], ObjectWallSnapRecord());
    EXPECT_EQ(WallSnapTable[5], ObjectWallSnapRecord());
}

// What the settings window and the shipped defaults write reads with nothing to tell, and
// the file stays as it is; one step past each end of each field is told, with what the table
// holds instead, and mended in the file, so the next start has nothing to tell.
TEST_F(WallSnapTableTest, EachFieldIsJudgedAtItsEnds)
{
    // The window writes the low side's turn from 0 to 359 degrees and the high side's as that
    // plus a half turn, unreduced in files written elsewhere.
    const auto window = [](double lowDegrees) {
        // The low side is the angle in radians and the high side is that plus Pi. At 180 degrees
        // the high side is 2π, and at 359 degrees it is about 6.2657 + 3.1416 = 9.4073, just under
        // 3π ≈ 9.4248, so both are accepted.
        return [lowDegrees](ObjectWallSnapRecord &r) {
            r.WallSideRotation[1] = lowDegrees * Pi / 180;
            r.WallSideRotation[0] = r.WallSideRotation[1] + Pi;
        };
    };
    struct Case
    {
        const char *what;
        std::function<void(ObjectWallSnapRecord &)> set;
        // The message for a case names only the field the case changes, which shows that the other
        // fields from Valid(6) are read without comment.
        const char *told; // "" when sound
    } cases[] = {
        {"off", [](ObjectWallSnapRecord &r) { r.RotateEnabled = r.SnapEnabled = 0; }, ""},
        {"turning 2", [](ObjectWallSnapRecord &r) { r.RotateEnabled = 2; }, "its turning is 2, not 0 or 1: now on"},
        {"snapping -1", [](ObjectWallSnapRecord &r) { r.SnapEnabled = -1; }, "its snapping is -1, not 0 or 1: now on"},
        {"detection 0 and 24", [](ObjectWallSnapRecord &r) { r.DetectionDistance = 0, r.PlacementDistance = 24; }, ""},
        {"detection below 0", [](ObjectWallSnapRecord &r) { r.DetectionDistance = -0.01; },
         "its detection distance is -0.01 inches, not from 0 to 24: now 0"},
        {"placement above 24", [](ObjectWallSnapRecord &r) { r.PlacementDistance = 24.01; },
         "its distance from the wall is 24.01 inches, not from 0 to 24: now 24"},
        {"centred", [](ObjectWallSnapRecord &r) { r.PlacementDistance = WallSnapCentredInWall; }, ""},
        {"placement kinds 0 and 2", [](ObjectWallSnapRecord &r) { r.PlacementKind = 0; }, ""},
        {"placement kind 3", [](ObjectWallSnapRecord &r) { r.PlacementKind = 3; }, "its placement kind is 3, not 1 or 2: now 2"},
        {"the window's turns at 0 degrees", window(0), ""},
        {"the window's turns at 180 degrees: a whole turn on the high side", window(180), ""},
        {"the window's turns at 359 degrees", window(359), ""},
        {"three half turns on both sides", [](ObjectWallSnapRecord &r) { r.WallSideRotation[0] = r.WallSideRotation[1] = 3 * Pi; }, ""},
        {"turn below 0", [](ObjectWallSnapRecord &r) { r.WallSideRotation[1] = -0.5; },
         "its turn on the wall's low side is -0.5 radians, not a turn from 0 to 3 pi: now 0"},
        {"turn just past three half turns", [](ObjectWallSnapRecord &r) { r.WallSideRotation[0] = std::nextafter(3 * Pi, 10.0); },
         "its turn on the wall's high side is 9.42478 radians, not a turn from 0 to 3 pi: now 3.14159"},
        {"turn of ten", [](ObjectWallSnapRecord &r) { r.WallSideRotation[1] = 10; },
         "its turn on the wall's low side is 10 radians, not a turn from 0 to 3 pi: now 3.71681"},
        {"turn no number", [](ObjectWallSnapRecord &r) { r.WallSideRotation[0] = std::nan(""); },
         "its turn on the wall's high side is not a number, not a turn from 0 to 3 pi: now 0"},
        {"never set", [](ObjectWallSnapRecord &r) { r = ObjectWallSnapRecord(); }, ""},
        {"never set, holding settings", [](ObjectWallSnapRecord &r) { r.ValidityMark = 0; },
         "it is not marked as set, yet holds settings: cleared, as never set"},
    };
    // Each case writes a file of one record and loads it. A sound record must give no message and
    // leave the file unchanged. A mended one must give one message, rewrite the file, and load
    // silently the second time.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ObjectWallSnapRecord r = Valid(6);
        c.set(r);
        WriteBytes(SnapFile(), FileOf({r}));
        m_messages.clear();
        LoadObjectWallSnapInfo();
        const ObjectWallSnapRecord read = WallSnapTable[1];
        // Only the first character is tested, so an empty told string marks the case as sound.
        if (!*c.told) {
            // gtest evaluates the streamed text only when the expectation fails, so m_messages[0]
            // is read only when there is a message.
            EXPECT_TRUE(m_messages.empty()) << m_messages[0].prompt.toStdString();
            EXPECT_EQ(ReadBytes(SnapFile()), r.ToBytes());
            continue;
        }
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_TRUE(m_messages[0].prompt.contains(QStringLiteral("- Snap record 1 (Floor Plans, Walls, kind 1, 1): repaired: ")
                                                  + QLatin1String(c.told)))
            << m_messages[0].prompt.toStdString();
        // Mended once: the next start reads the same, quietly.
        EXPECT_NE(ReadBytes(SnapFile()), r.ToBytes());
        // The second load reads the mended file, so it has nothing to report.
        m_messages.clear();
        LoadObjectWallSnapInfo();
        EXPECT_TRUE(m_messages.empty()) << m_messages[0].prompt.toStdString();
        // The table after the second load must equal the first read, so the mended file holds
        // exactly what the repair produced.
        EXPECT_EQ(WallSnapTable[1], read);
    }
}

TEST_F(WallSnapTableTest, MissingSnapFileLoadsNothingWithAMessage)
{
    // Slot 1 is set before loading to show that a missing file still clears the whole table.
    WallSnapTable[1] = Valid(9);
    LoadObjectWallSnapInfo();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].title, "Data File Error");
    EXPECT_TRUE(m_messages[0].prompt.startsWith(
        "The following error occurred while opening the data file 'owsi.dat': \r\n\r\nFile not found\r\n\r\nThe file "
        "'owsi.dat' contains information"));
    for (const ObjectWallSnapRecord &r : WallSnapTable)
        ASSERT_EQ(r, ObjectWallSnapRecord());
}

// Starting from an empty folder, installing writes the highest index's worth of records plus the
// stamp, which is (highest + 1) × 52 bytes, and leaves no defaults file behind.
TEST_F(WallSnapTableTest, StartUpInstallsTheShippedDefaultsOnce)
{
    // Each key names a starter symbol by subcategory, item and mode; the names are the ones used
    // in the checks below.
    const long window = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 1, 2, 3);
    const long gfci = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 4, 1, 2);
    const long sink = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 3, 1, 1);
    const long outlet = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 4, 1, 1);

    InstallObjectWallSnap();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(QFileInfo::exists(DefaultsFile()));
    EXPECT_EQ(ReadBytes(SnapFile()).size(), (GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX() + 1) * 52) << "and the stamp";
    EXPECT_EQ(WallSnapFileVersion(ReadBytes(SnapFile())), WallSnapDefaultsVersion);
    EXPECT_EQ(WallSnapTable[size_t(window)].PlacementDistance, -999);
    EXPECT_EQ(WallSnapTable[size_t(window)].PlacementKind, 2);
    EXPECT_EQ(WallSnapTable[size_t(window)].WallSideRotation[1], Pi);
    EXPECT_EQ(WallSnapTable[size_t(gfci)].WallSideRotation[0], Pi / 2);
    EXPECT_EQ(WallSnapTable[size_t(gfci)].WallSideRotation[1], 3 * Pi / 2);
    EXPECT_EQ(WallSnapTable[size_t(gfci)], WallSnapTable[size_t(outlet)]) << "every outlet as the duplex";
    EXPECT_EQ(WallSnapTable[size_t(sink)].SnapEnabled, 0);
    EXPECT_EQ(WallSnapTable[size_t(outlet)].SnapEnabled, 1);
    EXPECT_EQ(WallSnapTable[size_t(outlet)].PlacementDistance, 0) << "outlets sit on the wall face";
    EXPECT_EQ(WallSnapTable[size_t(sink)].RotateEnabled, 1);
    EXPECT_GT(WallSnapTable[1].DetectionDistance, 0) << "walls snap to walls out of the box";
    // After installing, the file is stamped with this version and already holds the defaults, so
    // nothing more is needed.
    EXPECT_FALSE(ObjectWallSnapFileNeedsDefaults());

    // The user's choice survives the next start; nothing is rewritten.
    ObjectWallSnapRecord mine = Valid(17, WallSnapCentredInWall, 2);
    // A record the user saves must survive a second install with the file bytes unchanged.
    ASSERT_TRUE(PutSnapInfoRecord(window, mine).ok());
    const QByteArray before = ReadBytes(SnapFile());
    InstallObjectWallSnap();
    EXPECT_EQ(ReadBytes(SnapFile()), before);
    EXPECT_EQ(WallSnapTable[size_t(window)], mine);

    // A file that lost the kinds the program knows gets them back.
    WriteBytes(SnapFile(), before.left(52 * 20));
    EXPECT_TRUE(ObjectWallSnapFileNeedsDefaults());
    InstallObjectWallSnap();
    EXPECT_EQ(WallSnapTable[size_t(sink)].RotateEnabled, 1);
    EXPECT_TRUE(m_messages.empty());
}

// Each starter symbol's row gives a record of its own, and the walls keep theirs.
TEST_F(WallSnapTableTest, EveryShippedRowHasARecordOfItsOwn)
{
    // The rows must map to distinct, valid keys, and the defaults must hold a set record at each
    // of them; owner records which symbol claimed each slot, so a clash names both rows.
    const std::vector<ObjectWallSnapRecord> defaults = DefaultObjectWallSnapRecords();
    std::vector<std::string> owner(defaults.size());
    ASSERT_GT(StarterWallSnapRows().size(), 50u);
    for (const StarterWallSnapRow &row : StarterWallSnapRows()) {
        const long n = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, row.SubCategory, row.ItemType, row.Mode);
        ASSERT_GT(n, 0) << row.Symbol;
        EXPECT_TRUE(owner[size_t(n)].empty()) << row.Symbol << " and " << owner[size_t(n)];
        owner[size_t(n)] = row.Symbol;
        EXPECT_TRUE(defaults[size_t(n)].IsValid()) << row.Symbol;
    }
    // The walls row takes index 1, the slot the key (1, 1, 1, 1) maps to.
    EXPECT_EQ(owner[1], "(walls)");
}

// A file an earlier version filled: its shipped records follow the new defaults at the next
// start, a record the user set stays, and the start after that changes nothing.
TEST_F(WallSnapTableTest, EarlierShippedRecordsAreUpdatedTheUsersAreKept)
{
    // Builds a set record with every field given, so records as an earlier version wrote them can
    // be spelled out exactly.
    auto rec = [](long rotate, long snap, long kind, double detection, double placement, double side0, double side1) {
        ObjectWallSnapRecord r;
        r.ValidityMark = WallSnapValidityMark;
        r.RotateEnabled = rotate;
        r.SnapEnabled = snap;
        r.PlacementKind = kind;
        r.DetectionDistance = detection;
        r.PlacementDistance = placement;
        r.WallSideRotation[0] = side0;
        r.WallSideRotation[1] = side1;
        return r;
    };
    auto at = [](long sub, long item, long mode) { return size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, sub, item, mode)); };
    const ObjectWallSnapRecord oldPlain = rec(0, 0, 1, 12, 0, 0, 0);
    const ObjectWallSnapRecord mine = Valid(7, 3);
    // The file holds records 1 to the highest index with no stamp, so record n sits at position n
    // - 1, which put takes into account.
    std::vector<ObjectWallSnapRecord> file(static_cast<size_t>(GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX()));
    auto put = [&](size_t n, const ObjectWallSnapRecord &r) { file[n - 1] = r; };
    put(at(1, 1, 1), rec(0, 0, 0, 6, 0, 0, 0));                   // walls, as shipped then and now
    put(at(4, 1, 1), rec(1, 1, 1, 12, 24, Pi / 2, 3 * Pi / 2));   // outlets two feet off the wall
    put(at(5, 1, 1), oldPlain);                                   // data jack: did not snap
    put(at(5, 3, 1), oldPlain);                                   // TV jack
    put(at(4, 6, 1), rec(1, 0, 1, 12, 0, Pi / 2, 3 * Pi / 2));    // smoke detector turned across
    put(at(5, 2, 1), mine);                                       // phone jack: the user's choice
    put(at(4, 11, 1), oldPlain);                                  // no starter symbol: left alone
    WriteBytes(SnapFile(), FileOf(file));
    ASSERT_TRUE(ObjectWallSnapFileNeedsDefaults());

    // Records that match what an earlier version shipped become this version's defaults. Records
    // never set, such as at(4, 1, 2) and at(4, 2, 3), are filled in, and the phone jack keeps the
    // user's values.
    InstallObjectWallSnap();
    EXPECT_TRUE(m_messages.empty());
    const std::vector<ObjectWallSnapRecord> defaults = DefaultObjectWallSnapRecords();
    for (const size_t n : {at(4, 1, 1), at(4, 1, 2), at(5, 1, 1), at(5, 3, 1), at(4, 6, 1), at(4, 2, 3)})
        EXPECT_EQ(WallSnapTable[n], defaults[n]) << n;
    EXPECT_EQ(WallSnapTable[at(4, 1, 1)].PlacementDistance, 0);
    EXPECT_EQ(WallSnapTable[at(5, 1, 1)].SnapEnabled, 1) << "the data jack now lands on the face";
    EXPECT_EQ(WallSnapTable[at(4, 6, 1)].RotateEnabled, 0) << "a ceiling device stays unturned";
    EXPECT_EQ(WallSnapTable[at(5, 2, 1)], mine);
    // at(4, 11, 1) holds the same old record as the jacks but has no starter row, so it is left as
    // stored.
    EXPECT_EQ(WallSnapTable[at(4, 11, 1)], oldPlain);
    // The walls record, stored with kind 0, is kept and reads back with kind 2.
    EXPECT_EQ(WallSnapTable[1], rec(0, 0, 2, 6, 0, 0, 0)) << "read back with its kind as 2";

    // The install stamped the file, so a second run has nothing to merge and leaves the bytes as
    // they are.
    EXPECT_FALSE(ObjectWallSnapFileNeedsDefaults());
    const QByteArray before = ReadBytes(SnapFile());
    InstallObjectWallSnap();
    EXPECT_EQ(ReadBytes(SnapFile()), before);
}

// A record the user saved that equals one an earlier version shipped: only a file of an
// earlier version (no stamp, or an earlier one) has it updated, once, when defaults of this
// version are merged; a defaults file an earlier version left behind updates nothing, and
// the start after it does.
TEST_F(WallSnapTableTest, AnEarlierShippedRecordIsUpdatedOnlyInAFileOfAnEarlierVersion)
{
    const size_t sw = size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 4, 5, 1));
    const std::vector<ObjectWallSnapRecord> defaults = DefaultObjectWallSnapRecords();
    // The single pole switch turns but does not snap, as the first versions shipped it.
    ObjectWallSnapRecord earlier = Valid(12, 0);
    earlier.SnapEnabled = 0;
    // The record must be one an earlier version shipped, and it must differ from this version's
    // default, so an update can be seen.
    ASSERT_TRUE(WasShippedEarlier(long(sw), earlier));
    ASSERT_NE(defaults[sw], earlier);
    constexpr long None = -1;
    const long later = WallSnapDefaultsVersion + 1;
    struct Case
    {
        long fileVersion, defaultsVersion;
        bool updatedAtFirstStart, updatedAtSecondStart;
        long versionAfter;
    };
    // Traced from the cases: an unstamped file merged with current defaults is updated at the
    // first start. Files stamped with the previous, the current or a later version keep the
    // record, and a later stamp is kept. Defaults with no stamp update nothing at first, and the
    // following start updates the unstamped file.
    const Case cases[] = {
        {None, WallSnapDefaultsVersion, true, true, WallSnapDefaultsVersion},
        {WallSnapDefaultsVersion - 1, WallSnapDefaultsVersion, false, false, WallSnapDefaultsVersion},
        {WallSnapDefaultsVersion, WallSnapDefaultsVersion, false, false, WallSnapDefaultsVersion},
        {later, WallSnapDefaultsVersion, false, false, later},
        {None, None, false, true, WallSnapDefaultsVersion},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileVersion << " " << c.defaultsVersion);
        // Slot 0 is skipped, so record sw sits at position sw - 1.
        std::vector<ObjectWallSnapRecord> records(defaults.begin() + 1, defaults.end());
        records[sw - 1] = earlier;
        // A stamp is appended only when the case gives a version; None leaves the file unstamped.
        WriteBytes(SnapFile(), FileOf(records) + (c.fileVersion == None ? QByteArray() : Stamp(c.fileVersion)));
        ASSERT_EQ(WallSnapFileVersion(ReadBytes(SnapFile())), c.fileVersion);
        const QByteArray shipped = FileOf({defaults.begin() + 1, defaults.end()});
        WriteBytes(DefaultsFile(), shipped + (c.defaultsVersion == None ? QByteArray() : Stamp(c.defaultsVersion)));

        InstallObjectWallSnap();
        EXPECT_EQ(WallSnapTable[sw], c.updatedAtFirstStart ? defaults[sw] : earlier);
        // The first install deleted the defaults file, so this run shows what a start with no
        // defaults waiting does.
        InstallObjectWallSnap();
        EXPECT_EQ(WallSnapTable[sw], c.updatedAtSecondStart ? defaults[sw] : earlier);
        EXPECT_EQ(WallSnapFileVersion(ReadBytes(SnapFile())), c.versionAfter);
        EXPECT_FALSE(QFileInfo::exists(DefaultsFile()));
        EXPECT_TRUE(m_messages.empty());
    }
}

// The version before this one put sliding and pocket doors against the wall's face as swing
// doors: at the next start they sit centred in the wall as this version ships them, unless
// the user set them otherwise; swing doors stay as they were.
TEST_F(WallSnapTableTest, SlidingAndPocketDoorsAsTheLastVersionShippedThemComeIntoTheWall)
{
    // Mode 2 is the swing door and modes 5 and 6 are sliding and pocket doors, all under
    // subcategory 1, item 3.
    auto at = [](long mode) { return size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 1, 3, mode)); };
    const size_t swing = at(2), sliding = at(5), pocket = at(6);
    const std::vector<ObjectWallSnapRecord> defaults = DefaultObjectWallSnapRecords();
    ASSERT_EQ(defaults[sliding].PlacementDistance, WallSnapCentredInWall);
    ASSERT_EQ(defaults[pocket], defaults[sliding]);
    ASSERT_EQ(defaults[swing].PlacementDistance, 1);
    const ObjectWallSnapRecord mine = Valid(8, 3, 2);
    for (const bool userSetPocket : {false, true}) {
        SCOPED_TRACE(userSetPocket ? "the pocket door set by the user" : "both as shipped");
        std::vector<ObjectWallSnapRecord> records(defaults.begin() + 1, defaults.end());
        // Both records are written as the swing door's record, the values the previous version
        // gave them.
        records[sliding - 1] = records[pocket - 1] = defaults[swing];
        if (userSetPocket)
            records[pocket - 1] = mine;
        // Unlike the switch in the test above, a file stamped one version back has these records
        // replaced by the current defaults, while a user's own record is kept.
        WriteBytes(SnapFile(), FileOf(records) + Stamp(WallSnapDefaultsVersion - 1));

        InstallObjectWallSnap();
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(WallSnapTable[sliding], defaults[sliding]);
        EXPECT_EQ(WallSnapTable[pocket], userSetPocket ? mine : defaults[pocket]);
        EXPECT_EQ(WallSnapTable[swing], defaults[swing]);
        EXPECT_EQ(WallSnapFileVersion(ReadBytes(SnapFile())), WallSnapDefaultsVersion);
    }
}
