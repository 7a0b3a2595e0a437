/*
 * Checks the texts the inventory shows for a record: the list row of each item class, its columns
 * and widths, the one-line description built from category names, and the number forms. The row
 * test builds a record in which every field shows a value of its own. It expands each class's
 * layout into field names, formats them with RecordFieldDisplayText and compares the result with
 * GetItemListText, so a misplaced field shows up by name. The fixture loads the category names
 * before each test and holds a pricing scope while the test runs.
 */
#include "inventory/item_classes.h"
#include "inventory/item_texts.h"
#include "test_helpers.h"

#include <gtest/gtest.h>

namespace {

// Values of the item list row by class, as the layout of the inventory manager gives
// them: A, B and C are the starting runs, N the name alone; then the further values and
// the cost pair.
struct RowLayout
{
    // For each class, values lists the row's fields in order, with A, B, C or N standing for a
    // starting run of name fields, and costs names the my-cost and the stored-retail Single.
    int itemClass;
    const char *values;
    const char *costs;
};

// One entry per class from 1 to 64 in class order; the row test asserts exactly 64 entries.
const RowLayout kRowLayouts[] = {
        {1, "A Long1 Long2 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {2, "A Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {3, "A Text20_1 Text20_2 Text20_3", "Single1 Single2"},
        {4, "A Long1 Text10_1 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {5, "A Text15_2 Text20_1 Text20_2 Text20_3", "Single1 Single2"},
        {6, "A Text15_2 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {7, "A Text15_2 Long1 Text10_1 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {8, "A Long1 Text20_1 Text20_2 Text20_3", "Single1 Single2"},
        {9, "A Long1 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {10, "B Text15_2 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {11, "A Text15_2 Text25_2 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {12, "A Single1", "Single2 Single3"},
        {13, "A Text25_2", "Single1 Single2"},
        {14, "C Long1 Single1 Text10_1 Single2", "Single3 Single4"},
        {15, "A Text25_2 Text25_3", "Single1 Single2"},
        {16, "A Text10_1 Single1 Single2", "Single3 Single4"},
        {17, "A Text15_2 Text20_1 Single1 Single2 Single3 Text20_2 Text20_3 Text20_4", "Single4 Single5"},
        {18, "C Text25_2", "Single1 Single2"},
        {19, "C Text25_2 Text25_3 Text20_1", "Single1 Single2"},
        {20, "C", "Single1 Single2"},
        {21, "C Text25_2 Text25_3 Text20_1", "Single1 Single2"},
        {22, "A Text25_2 Text25_3 Text20_1", "Single1 Single2"},
        {23, "A Text25_2 Text25_3 Text20_1 Text20_2 Text20_3", "Single1 Single2"},
        {24, "N", "Single1 Single2"},
        {25, "A Single1 Single2 Single3", "Single4 Single5"},
        {26, "A Text25_2 Long1 Single1 Text10_1 Single2 Text20_1 Text20_2 Text20_3", "Single3 Single4"},
        {27, "C Text25_2 Text25_3", "Single1 Single2"},
        {28, "A Single1 Long1 Text10_1 Long2 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {29, "A Text25_2 Long1 Single1 Single2 Single3", "Single4 Single5"},
        {30, "C Text25_2 Text15_1 Single1 Single2 Single3", "Single4 Single5"},
        {31, "C Long1 Single1 Single2", "Single3 Single4"},
        {32, "A Single1 Single2 Single3", "Single4 Single5"},
        {33, "A Long1 Single1 Single2 Single3", "Single4 Single5"},
        {34, "A Long1 Single1 Single2 Single3", "Single4 Single5"},
        {35, "C Text25_2 Text15_1 Single1 Single2", "Single3 Single4"},
        {36, "A Single1 Single2", "Single3 Single4"},
        {37, "A Text25_2 Single1 Single2 Single3", "Single4 Single5"},
        {38, "A Text15_2 Single1 Single2", "Single3 Single4"},
        {39, "A Text25_2 Single1 Long1 Single2 Long2 Single3 Single4 Single5 Text20_1 Text20_2 Text20_3", "Single6 Single7"},
        {40, "C Text25_2 Text25_3 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {41, "C Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {42, "C Text25_2 Text25_3 Long1", "Single1 Single2"},
        {43, "A Text25_1 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {44, "A Long1 Single1 Single2 Single3", "Single4 Single5"},
        {45, "A Long1 Text20_1 Single1 Single2 Single3", "Single4 Single5"},
        {46, "A Text25_2 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {47, "A Long1", "Single1 Single2"},
        {48, "C Text15_1 Long1 Long2 Single1 Single2 Single3", "Single4 Single5"},
        {49, "C Text15_1 Long1 Single1 Single2 Single3", "Single4 Single5"},
        {50, "C", "Single1 Single2"},
        {51, "A Text15_2 Text15_3 Text15_4 Single1 Single2 Single3 Text20_1 Text20_2 Text20_3", "Single4 Single5"},
        {52, "A Text25_2", "Single1 Single2"},
        {53, "A Text10_1 Text25_2 Long1 Text15_2 Text25_3 Single1 Single2", "Single3 Single4"},
        {54, "A Text25_2 Text20_1 Text20_2 Text20_3 Text20_4", "Single1 Single2"},
        {55, "A Single1 Single2 Single3 Single4", "Single5 Single6"},
        {56, "A Long1 Single1 Single2 Single3", "Single4 Single5"},
        {57, "A Long1 Long2 Long3 Text20_1 Text20_2 Text20_3", "Single1 Single2"},
        {58, "A Text15_2 Text15_3 Text15_4 Single1 Single2 Text20_1 Text20_2 Text20_3 Text20_4", "Single3 Single4"},
        {59, "C Long1 Single1 Single2", "Single3 Single4"},
        {60, "A Text25_2 Single1 Single2 Single3", "Single4 Single5"},
        {61, "C Text25_2 Text10_1 Long1 Single1 Single2 Single3", "Single4 Single5"},
        {62, "C Text10_1 Single1 Single2 Single3", "Single4 Single5"},
        {63, "C Long1 Single1 Single2 Single3 Single4", "Single5 Single6"},
        {64, "ItemName Text25_1 Text30_1 Text30_2 Text20_1 Text20_2 Text20_3 Text20_4 Text20_5", "Single1 Single2"},
};

// A, B and C share ItemName, Text30_1 and Text30_2: A adds Text15_1 and Text25_1, B only Text15_1,
// and C only Text25_1. Any other token is a single field name.
QStringList ExpandRun(const QString &token)
{
    if (token == QLatin1String("A"))
        return {"ItemName", "Text30_1", "Text30_2", "Text15_1", "Text25_1"};
    if (token == QLatin1String("B"))
        return {"ItemName", "Text30_1", "Text30_2", "Text15_1"};
    if (token == QLatin1String("C"))
        return {"ItemName", "Text30_1", "Text30_2", "Text25_1"};
    if (token == QLatin1String("N"))
        return {"ItemName"};
    return {token};
}

// Looks the name up in the layout table and gives RecordField::None for a name it does not find.
RecordField FieldByName(const QString &name)
{
    for (const RecordFieldInfo &f : DbItemRecordLayout()) {
        if (name == QLatin1String(f.name))
            return f.field;
    }
    return RecordField::None;
}

// Every field holds a value of its own: texts their name, Long n 100 + n, Single n n.5.
DbItemRecord MarkedRecord(int itemClass)
{
    // Texts at least 8 wide hold their own field name, and narrower ones stay blank from the
    // clear. Long n holds 100 + n and Single n holds n + 0.5, so Long1 shows 101 and Single1 shows
    // 1.5.
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = itemClass;
    for (const RecordFieldInfo &f : DbItemRecordLayout()) {
        if (f.kind == RecordFieldKind::Text && f.width >= 8)
            RecordText(r, f.field).set(QString::fromLatin1(f.name));
    }
    for (int n = 1; n <= 9; ++n)
        *RecordLong(r, LongField(n)) = 100 + n;
    for (int n = 1; n <= 10; ++n)
        *RecordSingle(r, SingleField(n)) = float(n) + 0.5f;
    // The blanks around the description show that the row trims it, ending in "Desc".
    r.Description.set(QStringLiteral("  Desc  "));
    return r;
}

class ItemTexts : public ::testing::Test
{
protected:
    void SetUp() override { InitInventoryCategoryNames(); }
    // The scope is built with 0. With it the examples show a retail price equal to the my cost
    // when no retail price is stored.
    PricingScope scope{0};
};

} // namespace

TEST_F(ItemTexts, ListRowOfEveryClassFollowsItsLayoutAndColumns)
{
    ASSERT_EQ(std::size(kRowLayouts), size_t(64));
    for (const RowLayout &layout : kRowLayouts) {
        const DbItemRecord r = MarkedRecord(layout.itemClass);
        QString expected;
        // The expected row is each field's display text followed by a line feed, then the cost
        // pair as FormatCostAndRetail gives it, then the trimmed description.
        for (const QString &token : QString::fromLatin1(layout.values).split(QLatin1Char(' '))) {
            for (const QString &name : ExpandRun(token))
                expected += RecordFieldDisplayText(r, FieldByName(name)) + QLatin1Char('\n');
        }
        const QStringList costs = QString::fromLatin1(layout.costs).split(QLatin1Char(' '));
        const float myCost = *RecordSingle(r, FieldByName(costs[0]));
        const float stored = *RecordSingle(r, FieldByName(costs[1]));
        expected += FormatCostAndRetail(myCost, stored) + QStringLiteral("\nDesc");

        int status = 0;
        const QString row = GetItemListText(layout.itemClass, r, status);
        EXPECT_EQ(row, expected) << "class " << layout.itemClass;
        // Both cost Singles of the marked record are nonzero, and such a row reports status 3. The
        // row must also have one line per column of the class.
        EXPECT_EQ(status, 3) << "class " << layout.itemClass;
        // One line per column.
        EXPECT_EQ(row.split(QLatin1Char('\n')).size(), GetItemListColumns(layout.itemClass).size())
            << "class " << layout.itemClass;
    }
}

TEST_F(ItemTexts, LightsExample)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 25;
    r.ItemName.set(QStringLiteral("Can 6in"));
    r.Text30_2.set(QStringLiteral("C6"));
    r.Text15_1.set(QStringLiteral("White"));
    r.Text25_1.set(QStringLiteral("Recessed"));
    r.Single1 = 120;
    r.Single2 = 0.5f;
    r.Single3 = 0;
    r.Single4 = 12.5f;
    r.Description.set(QStringLiteral("Recessed can"));
    // The description is the category, then the name, then labelled entries; Volts comes from
    // Single1, and Watts from Single3, which shows 0.
    EXPECT_EQ(GetItemDescription(r, {QStringLiteral("Lights")}),
              QStringLiteral("Lights - Can 6in, Model: C6, Type: Recessed, Volts: 120, Watts: 0"));
    int status = 0;
    const QStringList lines = GetItemListText(25, r, status).split(QLatin1Char('\n'));
    // Text30_1 was never set and shows as an empty line. With no stored retail in Single5, the
    // retail column repeats the my cost of $12.500 and the status is 2.
    EXPECT_EQ(lines, (QStringList{"Can 6in", "", "C6", "White", "Recessed", "120", "0.5", "0", "$12.500", "$12.500",
                                  "Recessed can"}));
    EXPECT_EQ(status, 2);
}

TEST_F(ItemTexts, LaborExample)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 24;
    r.ItemName.set(QStringLiteral("Rough-in"));
    r.Single1 = 45;
    r.Single2 = 60;
    r.Description.set(QStringLiteral("Per hour"));
    // The second category name does not appear, and a labor item's description carries only its
    // name.
    EXPECT_EQ(GetItemDescription(r, {QStringLiteral("Labor"), QStringLiteral("ROUGH")}), QStringLiteral("Labor - Rough-in"));
    int status = 0;
    EXPECT_EQ(GetItemListText(24, r, status), QStringLiteral("Rough-in\n$45.000\n$60.000\nPer hour"));
    EXPECT_EQ(status, 3);
    const QList<ItemListColumn> columns = GetItemListColumns(24);
    ASSERT_EQ(columns.size(), 4);
    // The four columns of class 24 with their captions and pixel widths.
    const std::pair<const char *, int> expected[] = {{"Name", 150}, {"My Cost", 75}, {"Retail Cost", 75}, {"Description", 250}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i].caption, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(columns[i].width, expected[i].second);
    }
}

TEST_F(ItemTexts, DescriptionsOfBlankItems)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 3;
    // A blank item gives the category followed by one blank, while an empty category, or no
    // category at all, gives an empty text.
    EXPECT_EQ(GetItemDescription(r, {QStringLiteral("Ranges")}), QStringLiteral("Ranges "));
    EXPECT_EQ(GetItemDescription(r, {QString()}), QString());
    EXPECT_EQ(GetItemDescription(r, {}), QString());
    r.ItemClass = 1;
    // The category name is trimmed, and class 1 adds Volts even for a cleared record, showing 0.
    EXPECT_EQ(GetItemDescription(r, {QStringLiteral("  Heat Pumps ")}), QStringLiteral("Heat Pumps - Volts: 0"));
    r.ItemClass = 65;
    r.ItemName.set(QStringLiteral("X"));
    // Class 65 gives only the category and a blank, even with a name set.
    EXPECT_EQ(GetItemDescription(r, {QStringLiteral("Misc")}), QStringLiteral("Misc "));
}

TEST_F(ItemTexts, DescriptionEntriesByClass)
{
    // MarkedRecord(0) gives every field its marker, and Text10_1 then gets a real rating so the
    // entries that read it are easy to spot.
    DbItemRecord r = MarkedRecord(0);
    r.Text10_1.set(QStringLiteral("120/240"));
    struct Case
    {
        int itemClass;
        const char *description;
    };
    // Labels depend on the class, and numbers use their display forms: Single1 as 1.5, Single2 as
    // 2.5, Long1 as 101. Classes 28 and 39 give only "M ", even though every field is filled.
    const Case cases[] = {
        {22, "M - ItemName, Manufacturer: Text30_1, Model: Text30_2, Type: Text25_1, Size: Text25_3, Material: Text25_2"},
        {10, "M - ItemName, Manufacturer: Text30_1, Model: Text30_2, Volts: 1.5"},
        {14, "M - ItemName, Manufacturer: Text30_1, Model: Text30_2, Type: Text25_1, Volts: 120/240, Amps: 2.5, "
             "Interrupting Capacity: 1.5"},
        {43, "M - ItemName, Manufacturer: Text30_1, Model: Text30_2, Type: Text25_1, Size: Text25_1, Volts: 1.5, "
             "Amps: 2.5"},
        {53, "M - ItemName, Manufacturer: Text30_1, Model: Text30_2, Type: Text25_1, Rating: 120/240, Size: Text25_2, "
             "Number Of Conductors: 101, Conductor Type: Text15_2, Material: Text25_3"},
        {57, "M - ItemName, Manufacturer: Text30_1, Model: Text30_2, Type: Text25_1, Terminals: 101, Rows: 102, "
             "Pairs: 103"},
        {24, "M - ItemName"},
        {28, "M "},
        {39, "M "},
        {64, "M - ItemName, Type: Text25_1, Number: Text30_1, Status: Text20_5"},
    };
    for (const Case &c : cases) {
        r.ItemClass = c.itemClass;
        EXPECT_EQ(GetItemDescription(r, {QStringLiteral("M")}), QString::fromLatin1(c.description)) << c.itemClass;
    }
}

TEST_F(ItemTexts, DescriptionLineBreaksInTheRow)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 24;
    r.ItemName.set(QStringLiteral("Trim"));
    // CR LF inside the description becomes one space, which keeps the row at its four columns.
    r.Description.set(QStringLiteral("First part\r\nSecond part"));
    int status = 0;
    QStringList lines = GetItemListText(24, r, status).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], QStringLiteral("First part Second part"));

    r.Description.set(QStringLiteral("First\nSecond"));
    lines = GetItemListText(24, r, status).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 5); // a lone line feed starts a further column
}

TEST_F(ItemTexts, RowsOutsideTheClassesAndPriceStatus)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    r.ItemClass = 12;
    r.Single1 = 50; // watts
    r.Description.set(QStringLiteral("Speaker"));
    // Status starts at 7 so the test can see that classes 65 and 0 leave it alone. Their rows hold
    // only an empty line and the description, and they have no columns.
    int status = 7;
    EXPECT_EQ(GetItemListText(65, r, status), QStringLiteral("\nSpeaker"));
    EXPECT_EQ(GetItemListText(0, r, status), QStringLiteral("\nSpeaker"));
    EXPECT_EQ(status, 7);

    const QString row = GetItemListText(12, r, status);
    // Class 12 has nine lines: five from run A, Single1, two for the cost pair, and the
    // description.
    EXPECT_EQ(row.split(QLatin1Char('\n')).size(), 9);
    EXPECT_EQ(status, 1); // my cost (Single2) is 0, whatever the watts
    EXPECT_TRUE(GetItemListColumns(0).isEmpty());
    EXPECT_TRUE(GetItemListColumns(65).isEmpty());
}

TEST_F(ItemTexts, ColumnWidthsByFieldId)
{
    struct Case
    {
        int fieldId, width;
    };
    // Ids 1 to 65 all have positive widths, while 0 and 66 lie outside and give 0.
    const Case cases[] = {{1, 150}, {2, 100}, {7, 60}, {14, 75}, {16, 250}, {27, 120}, {55, 110}, {65, 200},
                          {61, 150}, {0, 0}, {66, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(GetItemListColumnWidth(c.fieldId), c.width) << c.fieldId;
    for (int id = 1; id <= 65; ++id)
        EXPECT_GT(GetItemListColumnWidth(id), 0) << id;
}

TEST_F(ItemTexts, NumberForms)
{
    DbItemRecord r;
    ClearDbItemRecord(r);
    struct Case
    {
        float value;
        const char *text;
    };
    // Up to seven significant digits show plainly, without trailing zeros. 12345678 needs eight
    // and switches to the mantissa form with E+07, and -0 shows as 0.
    const Case cases[] = {{0, "0"}, {-0.0f, "0"}, {1.5f, "1.5"}, {120, "120"}, {0.3663f, "0.3663"},
                          {1234567, "1234567"}, {12345678, "1.234568E+07"}, {-2.25f, "-2.25"}};
    for (const Case &c : cases) {
        r.Single1 = c.value;
        EXPECT_EQ(RecordFieldDisplayText(r, RecordField::Single1), QString::fromLatin1(c.text)) << c.value;
    }
    r.Long2 = -42;
    // Longs show as plain integers with their sign.
    EXPECT_EQ(RecordFieldDisplayText(r, RecordField::Long2), QStringLiteral("-42"));
}
