/*
 * Checks reading and writing inventory group files, listing the groups in the groups folder,
 * removing items from a group's item array and opening group files. The fixture builds a group as
 * a ProjectItemArray whose index 0 is a blank placeholder, index 1 the main item and later entries
 * the additional items a1, a2 and so on. On disk a group takes a 28-byte header and one 920-byte
 * record per item from index 1 on, so the header count equals the number of additional items;
 * Group(0) gives 28 + 920 = 948 bytes.
 */
#include "inventory/group_files.h"
#include "inventory/project/inventory_fixture.h"

#include <QFileInfo>
#include <QtEndian>

namespace {

class GroupFiles : public InventoryTest
{
protected:
    // Builds the full path inside the current groups folder, so reassigning InventoryGroupsPath
    // also moves where Path points.
    QString Path(const QString &name) const { return InventoryGroupsPath + QLatin1Char('/') + name + QStringLiteral(".dbg"); }

    // A group of a main item (blank when mainFile is empty) and additional items named a1, a2 ...
    static ProjectItemArray Group(int additional, const QString &mainFile = QStringLiteral("Power_Receptacles.zqi"))
    {
        ProjectItemArray items{BlankProjectItem()};
        items << (mainFile.isEmpty() ? BlankProjectItem() : Item(QStringLiteral("main"), mainFile));
        for (int i = 1; i <= additional; ++i) {
            ProjectInventoryItem it = Item(QStringLiteral("a%1").arg(i));
            // Long9 takes the additional item's 1-based order, which a read-back check uses: a2
            // gives 2 at index 3.
            it.Long9 = i;
            items << it;
        }
        return items;
    }

    // Reads the little-endian count stored at byte 24 of the header.
    static qint32 HeaderCount(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.read(28);
        return qFromLittleEndian<qint32>(b.constData() + 24);
    }
};

TEST_F(GroupFiles, WriteAndReadBack)
{
    ASSERT_EQ(WriteInventoryGroupFile(Path("one"), Group(0)), 0);
    EXPECT_EQ(QFileInfo(Path("one")).size(), 948);
    QFile f(Path("one"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(28);
    EXPECT_EQ(head.left(20), QByteArray("QVL Inventory Group "));
    EXPECT_EQ(qFromLittleEndian<float>(head.constData() + 20), 1.0f);
    EXPECT_EQ(qFromLittleEndian<qint32>(head.constData() + 24), 0);

    ProjectItemArray read;
    ASSERT_EQ(ReadInventoryGroupFile(Path("one"), read), 0);
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(IsSameInventoryItem(read[1], Item("main")));
    EXPECT_EQ(read[1].ItemFileName.trimmed(), "Power_Receptacles.zqi");

    ASSERT_EQ(WriteInventoryGroupFile(Path("five"), Group(4)), 0);
    ASSERT_EQ(ReadInventoryGroupFile(Path("five"), read), 0);
    EXPECT_EQ(Names(read), "main,a1,a2,a3,a4");
    EXPECT_EQ(read[3].Long9, 2);
    // Only the items asked for.
    ASSERT_EQ(ReadInventoryGroupFile(Path("five"), read, 1), 0);
    EXPECT_EQ(Names(read), "main");
}

TEST_F(GroupFiles, ShrinkingKeepsTheOldLengthAndReadsByCount)
{
    ASSERT_EQ(WriteInventoryGroupFile(Path("g"), Group(5)), 0);
    ASSERT_EQ(WriteInventoryGroupFile(Path("g"), Group(2)), 0);
    // Rewriting with fewer items leaves the file at its old length of six records, main and a1 to
    // a5; only the header count drops to 2, and reading follows the count, not the length.
    EXPECT_EQ(QFileInfo(Path("g")).size(), 28 + 6 * 920);
    EXPECT_EQ(HeaderCount(Path("g")), 2);
    ProjectItemArray read;
    ASSERT_EQ(ReadInventoryGroupFile(Path("g"), read), 0);
    EXPECT_EQ(Names(read), "main,a1,a2");
    // A leftover length that is still a whole number of records does not drop the group from the
    // listing.
    EXPECT_EQ(GetInventoryGroupNames(QString(), true, 0), QStringList({"", "g"}));
}

TEST_F(GroupFiles, DamagedFilesReadAsFailure)
{
    ASSERT_EQ(WriteInventoryGroupFile(Path("good"), Group(3)), 0);
    QFile f(Path("good"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Each damaged copy changes one thing: the signature must match exactly, including its
    // trailing blank at byte 19, the header must be complete, and the count must be non-negative
    // and covered by the file.
    QByteArray lower = good;
    lower.replace(0, 20, "qvl inventory group ");
    QByteArray noBlank = good;
    noBlank[19] = 'X';
    QByteArray hugeCount = good;
    qToLittleEndian<qint32>(0x7fffffff, hugeCount.data() + 24);
    QByteArray negative = good;
    qToLittleEndian<qint32>(-5, negative.data() + 24);
    const Case cases[] = {
        {"lower-case signature", lower},
        {"signature without its blank", noBlank},
        {"short header", good.left(24)},
        {"fewer items than the count", good.left(28 + 2 * 920)},
        {"count far beyond the file", hugeCount},
        {"negative count", negative},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        QFile out(Path("bad"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        ProjectItemArray read;
        EXPECT_EQ(ReadInventoryGroupFile(Path("bad"), read), -1) << c.name;
    }
    ProjectItemArray read;
    EXPECT_EQ(ReadInventoryGroupFile(Path("missing"), read), -1);
    // A short file keeps what could be read.
    QFile out(Path("bad"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(good.left(28 + 2 * 920));
    out.close();
    EXPECT_EQ(ReadInventoryGroupFile(Path("bad"), read), -1);
    EXPECT_EQ(Names(read), "main,a1");
}

TEST_F(GroupFiles, ListingChecksSizeFilterAndMaximum)
{
    ASSERT_EQ(WriteInventoryGroupFile(Path("Outlets"), Group(2, "Power_Receptacles.zqi")), 0);
    ASSERT_EQ(WriteInventoryGroupFile(Path("Big"), Group(41, "Power.zqi")), 0);
    ASSERT_EQ(WriteInventoryGroupFile(Path("Lamps"), Group(1, "Lighting_Recessed.zqi")), 0);
    ASSERT_EQ(WriteInventoryGroupFile(Path("Loose"), Group(2, QString())), 0);
    const auto raw = [&](const char *name, qsizetype size) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, ' '));
    };
    // Listing keeps files whose length is the header plus a whole number of records, at least one;
    // "short" and "odd" fail that, while "unreadable" is listed because the listing does not check
    // the signature.
    raw("short", 947);
    raw("odd", 28 + 920 * 2 + 1);
    raw("unreadable", 948); // right size, no signature

    // Each list starts with a blank name. A maximum of 40 drops Big, whose count is 41; a category
    // filter, trimmed and matched without case, keeps groups whose main file starts with it, and
    // the flag also keeps groups without a main; DONOTSHOWMAININVENTORY with the flag keeps only
    // those.
    EXPECT_EQ(GetInventoryGroupNames(QString(), true, 0), QStringList({"", "Big", "Lamps", "Loose", "Outlets", "unreadable"}));
    EXPECT_EQ(GetInventoryGroupNames(QString(), true, 40), QStringList({"", "Lamps", "Loose", "Outlets"}));
    EXPECT_EQ(GetInventoryGroupNames("power", true, 40), QStringList({"", "Loose", "Outlets"}));
    EXPECT_EQ(GetInventoryGroupNames(" POWER ", false, 0), QStringList({"", "Big", "Outlets"}));
    EXPECT_EQ(GetInventoryGroupNames("Power_Receptacles", false, 0), QStringList({"", "Outlets"}));
    EXPECT_EQ(GetInventoryGroupNames("DONOTSHOWMAININVENTORY", true, 0), QStringList({"", "Loose"}));
}

TEST_F(GroupFiles, DeletingPositions)
{
    struct Case
    {
        QVector<long> positions;
        long found;
        const char *names;
    };
    // Positions index the array directly, 1 being the main item: a deleted main is left blank in
    // place while additional items are removed; out-of-range positions are ignored and a repeated
    // one counts once, so {5, 5, 2} removes a4 and a1 and returns 2.
    const Case cases[] = {
        {{2, 3}, 2, "main,a3,a4"},
        {{1, 4}, 2, ",a1,a2,a4"},
        {{0, 9}, 0, "main,a1,a2,a3,a4"},
        {{5, 5, 2}, 2, "main,a2,a3"},
    };
    for (const Case &c : cases) {
        ProjectItemArray items = Group(4);
        EXPECT_EQ(DeleteDBItemRecordInArray(items, c.positions), c.found);
        EXPECT_EQ(Names(items), c.names);
        EXPECT_EQ(items[1].RecordId, 0);
    }
}

TEST_F(GroupFiles, OpeningKeepsToTheGroupsFolder)
{
    ErrorInfo error;
    // The name is trimmed and the file is opened inside the groups folder, being created there
    // since OpenAlways is given.
    DatabaseFile f = OpenInventoryGroupFile(" new.dbg ", FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
    EXPECT_TRUE(error.ok()) << error.Description.toStdString();
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(QFileInfo::exists(Path("new")));
    f.close();
    // Names that leave the folder, go into a subfolder or lack the .dbg extension are refused with
    // error 53, and nothing is created outside the folder.
    for (const char *name : {"../outside.dbg", "sub/inside.dbg", "plain.txt"}) {
        DatabaseFile g = OpenInventoryGroupFile(name, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
        EXPECT_FALSE(g.isOpen()) << name;
        EXPECT_EQ(error.Number, 53) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(InventoryPath + "/outside.dbg"));

    // The folder is made when missing; a folder that cannot be made is reported.
    QDir(InventoryGroupsPath).removeRecursively();
    EXPECT_EQ(WriteInventoryGroupFile(Path("again"), Group(0)), 0);
    // A plain file named blocker makes the groups folder impossible to create: writing then
    // returns -2, and opening reports -1 with its own description.
    QFile blocker(home.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    InventoryGroupsPath = home.file("blocker/Inventory Groups");
    EXPECT_EQ(WriteInventoryGroupFile(Path("x"), Group(0)), -2);
    OpenInventoryGroupFile("x.dbg", FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
    EXPECT_EQ(error.Number, -1);
    EXPECT_EQ(error.Description, "Unable to create the inventory groups folder.");
}

} // namespace
