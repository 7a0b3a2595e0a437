/*
 * Checks the fixed-width byte images of the inventory's database record and project item, and the
 * rules built on them. Records are built through setters and turned to bytes with
 * DbItemRecordToBytes or ProjectInventoryItemToBytes. They are compared with hex fixtures, read
 * back with the FromBytes functions and written again, so each test crosses the byte image both
 * ways. Further tests cover clearing, the equality rules and the match hash on structs and on
 * in-place byte views, and the sound range of costs. The last tests cover numbers that a read sets
 * aside when they fall outside their editor box, which are written back unchanged until replaced.
 */
#include "inventory/item_classes.h"
#include "inventory/item_editor_rows.h"
#include "inventory/item_records.h"
#include "inventory/retail_pricing.h"
#include "test_helpers.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// The record of the hex fixture, built through the setters.
DbItemRecord FixtureRecord()
{
    // ClearDbItemRecord runs first so that every text the fixture leaves alone is blank-padded
    // instead of holding the zero bytes of a fresh record, and the fixture's bytes depend on that.
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 25;
    r.RecordVersion = 1.0f;
    r.Description.set(QStringLiteral("6in recessed can\r\nIC rated \u2013 2 bulbs"));
    r.ItemName.set(QStringLiteral("Can 6in Caf\u00e9"));
    r.Text30_2.set(QStringLiteral("C6"));
    r.Text25_1.set(QStringLiteral("Recessed"));
    r.Text15_1.set(QStringLiteral("White"));
    r.Text10_1.set(QStringLiteral("120/240"));
    // Text2_1 is put back to two zero bytes after the clear, so the fixture holds a fresh record's
    // zeros there, and the read test expects QChar(0) twice at that field.
    r.Text2_1.bytes() = {0, 0}; // never assigned
    r.Long1 = -5;
    r.Long9 = 3;
    r.RecordId = 1234567;
    r.Single1 = 120.0f;
    r.Single2 = 0.5f;
    r.Single4 = 12.75f;
    r.Single10 = -1.5f;
    return r;
}

// Reads a little-endian 32-bit integer at a byte offset of the image, the order in which the
// fixtures hold the Long fields.
qint32 LongAt(const QByteArray &bytes, int offset) { return qFromLittleEndian<qint32>(bytes.constData() + offset); }

// Takes four little-endian bytes and copies their bits into a float, so a Single is checked at its
// raw offset without going through the record reader.
float SingleAt(const QByteArray &bytes, int offset)
{
    const quint32 bits = qFromLittleEndian<quint32>(bytes.constData() + offset);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// A blank record of a class with every compared text set, for the equality rules.
DbItemRecord BaseRecord(int itemClass)
{
    // Cleared so the equality cases start from blank texts. Single1 to Single7 then get 1 to 7,
    // which covers the cost pairs the cases change: Single1 and Single2 for class 3, and Single6
    // and Single7 for class 39.
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = itemClass;
    r.RecordVersion = 1.0f;
    r.ItemName.set(QStringLiteral("Breaker 20A"));
    r.Text30_1.set(QStringLiteral("Square D"));
    r.Description.set(QStringLiteral("Single pole"));
    for (int n = 1; n <= 7; ++n)
        *RecordSingle(r, SingleField(n)) = float(n);
    return r;
}

} // namespace

TEST(ItemRecordLayout, FieldsAreContiguousAndFillTheRecord)
{
    // next is the running sum of widths. Each field must start exactly where the previous one
    // ended, so the table has no gaps or overlaps, and the sum must equal DbItemRecordSize.
    int next = 0;
    for (const RecordFieldInfo &f : DbItemRecordLayout()) {
        EXPECT_EQ(f.offset, next) << f.name;
        EXPECT_EQ(GetRecordFieldInfo(f.field).field, f.field) << f.name; // enum and table agree
        next += f.width;
    }
    EXPECT_EQ(next, DbItemRecordSize);
    // These are two fixed anchors: Text2_1 at 478, and Single10 at 556, nine four-byte steps after
    // Single1 at 520 (520 + 9 × 4).
    EXPECT_EQ(GetRecordFieldInfo(RecordField::Text2_1).offset, 478);
    EXPECT_EQ(GetRecordFieldInfo(RecordField::Single10).offset, 556);
    // None is a key of the lookup in its own right and reports kind None instead of failing.
    EXPECT_EQ(GetRecordFieldInfo(RecordField::None).kind, RecordFieldKind::None);
}

TEST(ItemRecordBytes, DatabaseRecordMatchesTheHexFixtureBothWays)
{
    // The fixture must be exactly one record long before anything else is checked, because every
    // offset below assumes it.
    const QByteArray fixture = ReadHexFixture(QStringLiteral("db_item_record.hex"));
    ASSERT_EQ(fixture.size(), DbItemRecordSize);

    // Built in code, the record writes the fixture's bytes.
    EXPECT_EQ(DbItemRecordToBytes(FixtureRecord()).toHex(' '), fixture.toHex(' '));

    // Read from the fixture, the fields hold what was written at their offsets.
    DbItemRecord r;
    // The read must succeed for a full-size buffer. The texts are then compared trimmed where
    // padding does not matter and raw where the padding itself is checked.
    ASSERT_TRUE(DbItemRecordFromBytes(fixture, r));
    EXPECT_EQ(r.ItemClass, 25);
    EXPECT_EQ(r.RecordVersion, 1.0f);
    EXPECT_EQ(r.ItemName.rightTrimmed(), QStringLiteral("Can 6in Caf\u00e9"));
    EXPECT_EQ(r.Description.trimmed(), QStringLiteral("6in recessed can\r\nIC rated \u2013 2 bulbs"));
    // value() holds the field's whole width, here "C6" padded with blanks to 30.
    EXPECT_EQ(r.Text30_2.value(), QStringLiteral("C6").leftJustified(30));
    EXPECT_EQ(r.Text2_1.value(), QString(2, QChar(0)));
    EXPECT_EQ(r.Long1, -5);
    EXPECT_EQ(r.Long9, 3);
    EXPECT_EQ(r.RecordId, 1234567);
    EXPECT_EQ(r.Single1, 120.0f);
    EXPECT_EQ(r.Single10, -1.5f);

    // Offsets of a few fields in the byte image.
    EXPECT_EQ(LongAt(fixture, 0), 25);
    // Texts are stored one byte per character. The name starts at 108, after ItemClass at 0,
    // RecordVersion at 4 and the 100-byte Description at 8, and é is its character at index 11.
    EXPECT_EQ(uchar(fixture[108 + 11]), 0xE9); // e acute of the name
    // Counting "6in recessed can", CR, LF and "IC rated " from the description's start at 8 puts
    // the en dash at index 27.
    EXPECT_EQ(uchar(fixture[8 + 27]), 0x96);   // en dash of the description
    // RecordId at 516 sits right before Single1 at 520.
    EXPECT_EQ(LongAt(fixture, 516), 1234567);
    EXPECT_EQ(SingleAt(fixture, 520), 120.0f);
    EXPECT_EQ(SingleAt(fixture, 556), -1.5f);

    // And written again, the same bytes.
    EXPECT_EQ(DbItemRecordToBytes(r), fixture);
}

TEST(ItemRecordBytes, ProjectItemMatchesTheHexFixtureBothWays)
{
    const QByteArray fixture = ReadHexFixture(QStringLiteral("project_item.hex"));
    ASSERT_EQ(fixture.size(), ProjectInventoryItemSize);

    // The project item is built from the same record, so its first DbItemRecordSize bytes must
    // match the database fixture, as the last check of this test asserts.
    ProjectInventoryItem item = DbRecordToProjectItem(FixtureRecord(), QStringLiteral("Lights.zqi"));
    // Project fields are set after the conversion, which leaves them at zero, as the conversion
    // test checks.
    item.ProjectLong1 = 7;
    item.ProjectLong10 = -1;
    item.ProjectSingle1 = 2.5f;
    item.ProjectSingle5 = 99.0f;
    item.ProjectText20_1.set(QStringLiteral("Kitchen"));
    item.ProjectText20_5.set(QStringLiteral("Note \u00ff"));
    EXPECT_EQ(ProjectInventoryItemToBytes(item).toHex(' '), fixture.toHex(' '));

    ProjectInventoryItem read;
    ASSERT_TRUE(ProjectInventoryItemFromBytes(fixture, read));
    EXPECT_EQ(read.ItemFileName.trimmed(), QStringLiteral("Lights.zqi"));
    EXPECT_EQ(read.ProjectLong10, -1);
    EXPECT_EQ(read.ProjectSingle5, 99.0f);
    EXPECT_EQ(read.ProjectText20_5.trimmed(), QStringLiteral("Note \u00ff"));
    EXPECT_EQ(read.RecordId, 1234567);
    EXPECT_EQ(ProjectInventoryItemToBytes(read), fixture);

    // The project part starts at 560 with the 200-wide ItemFileName (560 + 200 = 760 for
    // ProjectLong1). ProjectLong10 sits nine four-byte steps later, at 796, and ProjectSingle1
    // follows at 800.
    EXPECT_EQ(fixture.mid(560, 10), QByteArray("Lights.zqi"));
    EXPECT_EQ(LongAt(fixture, 760), 7);
    EXPECT_EQ(LongAt(fixture, 796), -1);
    EXPECT_EQ(SingleAt(fixture, 800), 2.5f);
    // Project texts are also one byte per character, so ÿ is written as the single byte 0xFF.
    EXPECT_EQ(fixture.mid(900, 6), QByteArray("Note \xff"));
    // The database part of the project item is the database record's image.
    EXPECT_EQ(fixture.left(DbItemRecordSize), ReadHexFixture(QStringLiteral("db_item_record.hex")));
}

TEST(ItemRecordBytes, ShortInputIsRefusedAndLeavesTheRecord)
{
    // A buffer one byte short is refused, and the record keeps every byte it held before the call.
    DbItemRecord r = FixtureRecord();
    EXPECT_FALSE(DbItemRecordFromBytes(QByteArray(DbItemRecordSize - 1, 'x'), r));
    EXPECT_EQ(DbItemRecordToBytes(r), DbItemRecordToBytes(FixtureRecord()));
    ProjectInventoryItem item;
    item.ProjectLong3 = 9;
    // DbItemRecordSize bytes make a full database record but fall short of a project item, so the
    // project reader refuses them and leaves ProjectLong3 at 9.
    EXPECT_FALSE(ProjectInventoryItemFromBytes(QByteArray(DbItemRecordSize, ' '), item));
    EXPECT_EQ(item.ProjectLong3, 9);
}

TEST(ItemRecordBytes, FreshRecordsAreZeroBytesAndTextsArePaddedOrCut)
{
    // A default-constructed record is all zero bytes, unlike a cleared one, whose texts are
    // blanks.
    EXPECT_EQ(DbItemRecordToBytes(DbItemRecord()), QByteArray(DbItemRecordSize, '\0'));
    DbItemRecord r;
    // set cuts a 15-character text to the field's 10 characters and pads a short one with blanks
    // on the right.
    r.Text10_1.set(QStringLiteral("abcdefghijklmno"));
    EXPECT_EQ(r.Text10_1.value(), QStringLiteral("abcdefghij"));
    r.Text10_1.set(QStringLiteral("ab"));
    EXPECT_EQ(r.Text10_1.value(), QStringLiteral("ab        "));
    r.Text10_1.set(QStringLiteral("  ab"));
    // trimmed drops blanks at both ends, while rightTrimmed drops only the padding, so leading
    // blanks survive it.
    EXPECT_EQ(r.Text10_1.trimmed(), QStringLiteral("ab"));
    EXPECT_EQ(r.Text10_1.rightTrimmed(), QStringLiteral("  ab"));
}

TEST(ItemRecordConversion, DatabaseRecordToProjectItemAndBackKeepsEveryByte)
{
    const DbItemRecord original = FixtureRecord();
    // The file name is trimmed of its blanks before being padded to the 200-character field, and
    // the project fields start at zero or blank.
    const ProjectInventoryItem item = DbRecordToProjectItem(original, QStringLiteral("   Lights_Recessed.zqi  "));
    EXPECT_EQ(item.ItemFileName.value(), QStringLiteral("Lights_Recessed.zqi").leftJustified(200));
    EXPECT_EQ(item.ProjectLong1, 0);
    EXPECT_TRUE(item.ProjectText20_3.view().isBlank());
    // Converting back gives the database record byte for byte, so the round trip neither loses nor
    // resets any field.
    EXPECT_EQ(DbItemRecordToBytes(ProjectItemToDbRecord(item)), DbItemRecordToBytes(original));
    // Also when the record still holds fresh-memory bytes.
    EXPECT_EQ(DbItemRecordToBytes(ProjectItemToDbRecord(DbRecordToProjectItem(DbItemRecord(), QString()))),
              QByteArray(DbItemRecordSize, '\0'));
}

TEST(ItemRecordClear, BlanksEverythingButTheRecordId)
{
    ProjectInventoryItem item = DbRecordToProjectItem(FixtureRecord(), QStringLiteral("Lights.zqi"));
    item.ProjectLong4 = 4;
    item.ProjectSingle2 = 2;
    item.ProjectText20_2.set(QStringLiteral("x"));
    // The cleared item is compared with a blank item holding the same RecordId, so every other
    // byte, the file name and the project fields included, must be cleared alike.
    ClearProjectItem(item);
    EXPECT_EQ(item.RecordId, 1234567);
    ProjectInventoryItem blank;
    blank.RecordId = 1234567;
    ClearProjectItem(blank);
    EXPECT_EQ(ProjectInventoryItemToBytes(item), ProjectInventoryItemToBytes(blank));
    EXPECT_TRUE(item.ItemFileName.view().isBlank());
    // Clearing pads texts with blanks, so the two-wide Text2_1 reads as two spaces, not as the
    // zeros of a fresh record.
    EXPECT_EQ(item.Text2_1.value(), QStringLiteral("  "));

    DbItemRecord r = FixtureRecord();
    ClearDbItemRecord(r);
    // The database clear also keeps RecordId while it zeroes the numbers and blanks the texts,
    // which leaves Description as 100 spaces.
    EXPECT_EQ(r.RecordId, 1234567);
    EXPECT_EQ(r.ItemClass, 0);
    EXPECT_EQ(r.Single10, 0.0f);
    EXPECT_EQ(r.Description.value(), QString(100, QLatin1Char(' ')));
}

TEST(ItemRecordEquality, RulesOverTheKindsOfDifference)
{
    using Change = std::function<void(DbItemRecord &)>;
    // Each case changes one kind of field on a copy and states three outcomes:
    // CompareDbItemRecords with costs, CompareDbItemRecords without costs, and
    // IsSameInventoryItem.
    struct Case
    {
        const char *what;
        int itemClass;
        Change change;
        bool dbWithCosts, dbWithoutCosts, sameItem;
    };
    // As the table reads: letter case, trailing blanks, RecordId, Long9, Long5, Single8 to
    // Single10 and Text2_1 count in none of the three. A leading blank, Long4, RecordVersion,
    // ItemClass, Description and Text10_2 count in all three. The class's cost pair counts only
    // with costs. For classes 0 and 65 the compare ignores the changed Singles, but
    // IsSameInventoryItem does not.
    const Case cases[] = {
        {"nothing", 3, [](DbItemRecord &) {}, true, true, true},
        {"letter case", 3, [](DbItemRecord &r) { r.ItemName.set(QStringLiteral("BREAKER 20a")); }, true, true, true},
        {"trailing blanks", 3, [](DbItemRecord &r) { r.Text30_1.ref().setBytes("Square D  "); }, true, true, true},
        {"leading blank", 3, [](DbItemRecord &r) { r.Text30_1.set(QStringLiteral(" Square D")); }, false, false,
         false},
        {"class 3 my cost", 3, [](DbItemRecord &r) { r.Single1 += 1; }, false, true, false},
        {"class 3 stored retail", 3, [](DbItemRecord &r) { r.Single2 += 1; }, false, true, false},
        {"class 3 other Single", 3, [](DbItemRecord &r) { r.Single3 += 1; }, false, false, false},
        {"class 39 cost pair", 39, [](DbItemRecord &r) { r.Single6 += 1; r.Single7 += 1; }, false, true, false},
        {"class 39 Single1", 39, [](DbItemRecord &r) { r.Single1 += 1; }, false, false, false},
        {"class 0 Singles", 0, [](DbItemRecord &r) { r.Single1 += 1; r.Single7 += 1; }, true, true, false},
        {"class 65 Singles", 65, [](DbItemRecord &r) { r.Single3 += 1; }, true, true, false},
        {"record id", 3, [](DbItemRecord &r) { r.RecordId = 99; }, true, true, true},
        {"Long9 (group quantity)", 3, [](DbItemRecord &r) { r.Long9 = 5; }, true, true, true},
        {"Long5", 3, [](DbItemRecord &r) { r.Long5 = 5; }, true, true, true},
        {"Single8 to Single10", 3, [](DbItemRecord &r) { r.Single8 = 1; r.Single10 = 5; }, true, true, true},
        {"Text2_1", 3, [](DbItemRecord &r) { r.Text2_1.set(QStringLiteral("X")); }, true, true, true},
        {"Long4", 3, [](DbItemRecord &r) { r.Long4 = 1; }, false, false, false},
        {"record version", 3, [](DbItemRecord &r) { r.RecordVersion = 2; }, false, false, false},
        {"item class", 3, [](DbItemRecord &r) { r.ItemClass = 4; }, false, false, false},
        {"description", 3, [](DbItemRecord &r) { r.Description.set(QStringLiteral("Double pole")); }, false, false,
         false},
        {"Text10_2", 3, [](DbItemRecord &r) { r.Text10_2.set(QStringLiteral("x")); }, false, false, false},
    };
    for (const Case &c : cases) {
        const DbItemRecord a = BaseRecord(c.itemClass);
        DbItemRecord b = a;
        c.change(b);
        EXPECT_EQ(CompareDbItemRecords(a, b, true), c.dbWithCosts) << c.what;
        EXPECT_EQ(CompareDbItemRecords(a, b, false), c.dbWithoutCosts) << c.what;
        EXPECT_EQ(IsSameInventoryItem(a, b), c.sameItem) << c.what;
        // The same rule and hash on the records as the file holds them.
        const QByteArray ab = DbItemRecordToBytes(a), bb = DbItemRecordToBytes(b);
        // DbItemRecordBytes views the written image in place, so the compare and the hash run on
        // file bytes and must agree with the struct versions in every case.
        const DbItemRecordBytes ai(ab.constData()), bi(bb.constData());
        EXPECT_EQ(CompareDbItemRecords(ai, bi, true), c.dbWithCosts) << c.what << " in place";
        EXPECT_EQ(CompareDbItemRecords(ai, bi, false), c.dbWithoutCosts) << c.what << " in place";
        // Whatever the change, the hash of the byte view equals the hash of the struct it was
        // written from.
        EXPECT_EQ(DbItemMatchHash(bi), DbItemMatchHash(b)) << c.what;
        // Records that are equal without costs must hash alike, so the hash reads no field the
        // cost-free compare ignores. Unequal records are not required to hash differently.
        if (c.dbWithoutCosts) {
            EXPECT_EQ(DbItemMatchHash(ai), DbItemMatchHash(bi)) << c.what;
        }
    }
}

TEST(ItemRecordEquality, UpperCaseOfTheCodePageCounts)
{
    DbItemRecord a = BaseRecord(3), b = BaseRecord(3);
    // Lower-case accented letters and their capitals compare equal and hash alike, on the struct
    // and on the stored single-byte image, so case folding reaches the code page's letters and not
    // only ASCII.
    a.ItemName.set(QStringLiteral("caf\u00e9 \u0161"));
    b.ItemName.set(QStringLiteral("CAF\u00c9 \u0160"));
    EXPECT_TRUE(IsSameInventoryItem(a, b));
    const QByteArray ab = DbItemRecordToBytes(a), bb = DbItemRecordToBytes(b);
    EXPECT_TRUE(CompareDbItemRecords(DbItemRecordBytes(ab.constData()), DbItemRecordBytes(bb.constData()), true));
    EXPECT_EQ(DbItemMatchHash(DbItemRecordBytes(ab.constData())), DbItemMatchHash(DbItemRecordBytes(bb.constData())));
}

TEST(ItemRecordEquality, ProjectItemsFromDifferentFilesAreTheSameItem)
{
    // The two items differ in file name, RecordId, ProjectLong1 and a project text, and none of
    // this makes them different items.
    ProjectInventoryItem a = DbRecordToProjectItem(BaseRecord(12), QStringLiteral("Audio_SPEAKERS.zqi"));
    ProjectInventoryItem b = DbRecordToProjectItem(BaseRecord(12), QStringLiteral("Other.zqi"));
    b.RecordId = 77;
    b.ProjectLong1 = 3;
    b.ProjectText20_1.set(QStringLiteral("note"));
    EXPECT_TRUE(IsSameInventoryItem(a, b));
}

TEST(ItemRecordEquality, FindDbItemInArray)
{
    const DbItemRecord wanted = BaseRecord(3);
    DbItemRecord cheaper = wanted;
    cheaper.Single1 = 0.5f;
    DbItemRecord other = wanted;
    other.ItemName.set(QStringLiteral("Other"));

    // The search returns the index of the first match. Index 0 is a real hit, and -1 means none
    // was found, also for an empty array.
    EXPECT_EQ(FindDbItemInArray(wanted, {wanted}, true), 0); // index 0 is searched too
    EXPECT_EQ(FindDbItemInArray(wanted, {other}, true), -1);
    EXPECT_EQ(FindDbItemInArray(wanted, {}, true), -1);
    // With costs, the cheaper copy at index 1 differs in Single1, class 3's my cost, so the exact
    // copy at 2 is found. Without costs, the cheaper copy already matches and 1 comes back.
    EXPECT_EQ(FindDbItemInArray(wanted, {other, cheaper, wanted}, true), 2);
    EXPECT_EQ(FindDbItemInArray(wanted, {other, cheaper, wanted}, false), 1);
}

// The cost boxes' end is the most of their 5 digits and 4 places that a Single gives back as
// typed. Every cost the program keeps is sound, as a Single and as the text a project keeps:
// a cost typed at 4 places up to the end as its Single keeps it, written by this build (the
// shortest text) and by earlier ones (seven digits), and the retail price the retail rule
// reckons from it at any percentage the project takes; the Single past the end is not.
TEST(ItemCosts, EveryCostTheProgramKeepsIsSoundAndTheSinglePastTheEndIsNot)
{
    // These give the end of the cost boxes as text and check that it comes back unchanged from a
    // Single. Stored retail costs have the larger end of 400000.
    EXPECT_EQ(MostItemCost().toPlainText(), QStringLiteral("99999.99"));
    EXPECT_EQ(Decimal::FromSingle(MostItemCost().toSingle()), MostItemCost());
    EXPECT_EQ(MostStoredRetailCost().toPlainText(), QStringLiteral("400000"));
    const Decimal percents[] = {Decimal(0), *Decimal::FromText(u"0.01"), *Decimal::FromText(u"6.35"), Decimal(300)};
    // sound holds when the Single itself and both of its texts pass the fault checks. Each check
    // gives an empty text when it finds no fault, so the concatenation is empty only if all three
    // pass. The retail flag selects the retail range.
    const auto sound = [](float kept, bool retail) {
        // Zero is written as "0" directly instead of through ShortestSingleText.
        const QString shortest = kept == 0 ? QStringLiteral("0") : ShortestSingleText(kept);
        // This is the seven-significant-digit form with an upper-case E.
        const QString seven = QString::number(double(kept), 'g', 7).replace(QLatin1Char('e'), QLatin1Char('E'));
        return (ItemCostFault(kept, retail) + ItemCostTextFault(shortest, retail) + ItemCostTextFault(seven, retail)).isEmpty();
    };
    // Typed costs across the range by a step that meets every digit, and the end.
    const qint64 end = 999999900;
    // std::min clamps the last step onto end, so end itself is tested once before the break. The
    // step of 99991 gives about ten thousand costs.
    for (qint64 units = 0;; units = std::min(units + 99991, end)) {
        const float kept = Decimal(units).shiftedRight(4).toSingle();
        ASSERT_TRUE(sound(kept, false)) << units;
        // Each kept cost is also raised by 0, 0.01, 6.35 and 300 percent through RaisedByPercent,
        // and each result must be sound under the retail range.
        for (const Decimal &p : percents)
            ASSERT_TRUE(sound(RaisedByPercent(Decimal::FromSingle(kept), p).toSingle(), true))
                << units << " at " << p.toPlainText().toStdString();
        if (units == end)
            break;
    }
    // Near 100000, Singles are 1/128 apart, so the Single right above 99999.99 is exactly 100000,
    // one step past the end.
    const float past = std::nextafter(MostItemCost().toSingle(), INFINITY);
    EXPECT_EQ(past, 100000.0f);
    EXPECT_FALSE(IsSoundItemCost(past));
    EXPECT_FALSE(IsSoundItemCost(std::nextafter(MostStoredRetailCost().toSingle(), INFINITY), true));
    // Negative costs, costs finer than four places and denormal values are unsound, while -0 is
    // accepted.
    EXPECT_FALSE(IsSoundItemCost(-0.0001f));
    EXPECT_FALSE(IsSoundItemCost(1e-5f));
    EXPECT_FALSE(IsSoundItemCost(1e-45f)) << "too small for a decimal's places";
    EXPECT_TRUE(IsSoundItemCost(-0.0f)) << "what a box keeps of a typed -0";
}

// A number an inventory file holds past its box's end in the item editor (an earlier build kept
// an Interrupting Capacity typed as 999999.99 as 1000000) is set aside at the read and told in
// the words the project's judge uses; the ends themselves are kept.
TEST(ItemRecordBytes, ANumberBeyondItsBoxIsSetAsideAndTold)
{
    // Finds the first class from 1 to ItemClassCount that has an editor row with this caption, and
    // returns that class and the row. Class 0 means not found, which the ASSERT_GT below catches.
    const auto rowOf = [](const QString &caption) -> std::pair<int, RecordRow> {
        for (int c = 1; c <= ItemClassCount; ++c)
            for (const RecordRow &row : GetRecordEditorRows(c))
                if (row.spec.caption == caption)
                    return {c, row};
        return {0, {}};
    };
    const QString beyond = QStringLiteral(" its box in the item editor takes");
    const struct
    {
        QString caption;
        float stored;
        QString told; // empty: kept
    } cases[] = {
        {QStringLiteral("Interrupting Capacity:"), 1000000.0f,
         QStringLiteral("Interrupting Capacity is \"1000000\", beyond the -999999.94 to 999999.94") + beyond},
        {QStringLiteral("Interrupting Capacity:"), -1000000.0f,
         QStringLiteral("Interrupting Capacity is \"-1000000\", beyond the -999999.94 to 999999.94") + beyond},
        {QStringLiteral("Interrupting Capacity:"), std::numeric_limits<float>::quiet_NaN(),
         QStringLiteral("Interrupting Capacity is not a number")},
        {QStringLiteral("Interrupting Capacity:"), 999999.94f, {}},
        {QStringLiteral("Interrupting Capacity:"), -999999.94f, {}},
        {QStringLiteral("Amps:"), 999.9999f, {}},
        {QStringLiteral("Amps:"), 1000.0f, QStringLiteral("Amps is \"1000\", beyond the -999.9999 to 999.9999") + beyond},
    };
    // The ends ±999999.94 and 999.9999 must be kept, while one step past them, in either sign, and
    // NaN must be set aside.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " " + std::to_string(c.stored));
        const auto [itemClass, row] = rowOf(c.caption);
        ASSERT_GT(itemClass, 0);
        // The value goes into the field the caption's row names for that class, and the record
        // goes through bytes and back with a list collecting what is set aside.
        DbItemRecord r = BaseRecord(itemClass);
        float *field = RecordSingle(r, row.field);
        ASSERT_TRUE(field);
        *field = c.stored;
        DbItemRecord read;
        std::vector<SetAsideCost> setAside;
        ASSERT_TRUE(DbItemRecordFromBytes(DbItemRecordToBytes(r), read, &setAside));
        // Inside the box, the value reads back as stored and nothing is set aside. Outside it,
        // exactly one entry carries the message, and the field reads as 0.
        if (c.told.isEmpty()) {
            EXPECT_TRUE(setAside.empty());
            EXPECT_EQ(*RecordSingle(read, row.field), c.stored);
        } else {
            ASSERT_EQ(setAside.size(), 1u);
            EXPECT_EQ(setAside[0].beyondBox, c.told);
            EXPECT_EQ(*RecordSingle(read, row.field), 0.0f);
        }
        // Either way the record writes the stored bytes again, so a set-aside value stays in the
        // file.
        EXPECT_EQ(DbItemRecordToBytes(read), DbItemRecordToBytes(r)) << "written back as the file holds it";
    }
}

// What a read set aside (a my cost and watts of 100000, a retail cost that is no number) is
// written back as the file held it, through a project item and a group's form too, until its
// field is given another number, or 0 by hand; a cleared record holds none.
TEST(ItemRecordBytes, ANumberSetAsideIsWrittenBackAsStoredUntilReplaced)
{
    // No list is passed this time, so the set-aside values stay with the record and are found by
    // field.
    DbItemRecord stored = BaseRecord(25); // Watts in Single3, the costs in Single4 and Single5
    stored.Single3 = 100000;
    stored.Single4 = 100000;
    stored.Single5 = std::numeric_limits<float>::quiet_NaN();
    const QByteArray bytes = DbItemRecordToBytes(stored);
    DbItemRecord read;
    ASSERT_TRUE(DbItemRecordFromBytes(bytes, read));
    // All three out-of-box values read as 0, while Single1, which is in range, has nothing set
    // aside.
    EXPECT_EQ(read.Single3, 0.0f);
    EXPECT_EQ(read.Single4, 0.0f);
    EXPECT_EQ(read.Single5, 0.0f);
    ASSERT_TRUE(FindSetAside(read, RecordField::Single4));
    EXPECT_EQ(SetAsideText(*FindSetAside(read, RecordField::Single4)), QStringLiteral("100000"));
    EXPECT_EQ(SetAsideText(*FindSetAside(read, RecordField::Single5)), QStringLiteral("not a number"));
    EXPECT_FALSE(FindSetAside(read, RecordField::Single1));

    // The record writes the file's bytes back. So does a project item made from it, and so does a
    // project item read back from its own image when passed where a database record is expected.
    EXPECT_EQ(DbItemRecordToBytes(read), bytes);
    const ProjectInventoryItem item = DbRecordToProjectItem(read, QStringLiteral("Lights.zqi"));
    EXPECT_EQ(DbItemRecordToBytes(ProjectItemToDbRecord(item)), bytes);
    ProjectInventoryItem group;
    ASSERT_TRUE(ProjectInventoryItemFromBytes(ProjectInventoryItemToBytes(item), group));
    EXPECT_EQ(DbItemRecordToBytes(group), bytes);

    // The helper reads with DbItemRecordFromBytesAsStored, which keeps the 100000 in Single3, so
    // it shows what the written bytes hold.
    const auto singleAt = [](const QByteArray &b, RecordField f) {
        DbItemRecord r;
        DbItemRecordFromBytesAsStored(b, r);
        return *RecordSingle(r, f);
    };
    DbItemRecord typed = read;
    // Typing a new number into Single4 replaces that field's set-aside value, while Single3's
    // 100000 is still written.
    typed.Single4 = 12.5f;
    EXPECT_EQ(singleAt(DbItemRecordToBytes(typed), RecordField::Single4), 12.5f);
    EXPECT_EQ(singleAt(DbItemRecordToBytes(typed), RecordField::Single3), 100000.0f) << "the other kept";
    // Once the list is cleared, Single3's 0 is written as it stands.
    typed.NumbersSetAside.clear(); // as the item editor gives back a box typed into
    EXPECT_EQ(singleAt(DbItemRecordToBytes(typed), RecordField::Single3), 0.0f) << "0 typed";
    // Clearing the record empties the set-aside list as well.
    ClearDbItemRecord(read);
    EXPECT_TRUE(read.NumbersSetAside.isEmpty());
}
