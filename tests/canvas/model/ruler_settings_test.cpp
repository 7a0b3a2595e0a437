/*
 * Covers the ruler settings strings: 30 comma-separated fields with 1-based numbering, field 30
 * holding the check mark 12345.54321. Stored strings are checked before use and fall back to the
 * defaults. The tests also cover the visible-ruler setting, reading properties with their limits
 * from a string or from a ruler insert, writing properties to the insert only, copying insert
 * positions into the strings, and recognising ruler blocks, inserts and selections. Most tests run
 * on the bare RulerTest fixture and call BuildBoth when they need the inserts.
 */
#include "ruler_test_support.h"

#include "shell/core/delimited.h"

namespace {
const QString Comma = QStringLiteral(",");

void StoreSetting(const QString &section, const QString &key, const QString &value) { WriteIniSetting(section, key, value); }
} // namespace

TEST_F(RulerTest, DefaultStrings)
{
    // The two defaults differ only in fields 10 and 11, the tic increments: 1/16 inch and 1
    // millimetre for the page ruler, 1 inch and 25 millimetres for the floor-plan ruler.
    EXPECT_EQ(DefaultRulerString(0),
              QStringLiteral(",0,1,0,1,12 Inches,31 Centimeters,12 Inches,31 Centimeters,1/16 Inch,1 Millimeter,8,2,2,8,0,0,0,1,"
                             ",,,,,,,,,,12345.54321"));
    EXPECT_EQ(DefaultRulerString(1),
              QStringLiteral(",0,1,0,1,12 Inches,31 Centimeters,12 Inches,31 Centimeters,1 Inch,25 Millimeters,8,2,2,8,0,0,0,1,"
                             ",,,,,,,,,,12345.54321"));
    EXPECT_EQ(CountDelimitedFields(DefaultRulerString(0), Comma), 30);
    // Nothing stored: the defaults.
    EXPECT_EQ(GetRulerUrlString(0), DefaultRulerString(0));
    EXPECT_EQ(GetRulerUrlString(1), DefaultRulerString(1));
}

TEST_F(RulerTest, StoredStringsAreCheckedBeforeUse)
{
    // Field 16 (origin X) is changed so that accepted strings can be told apart from the default.
    const QString good = With(DefaultRulerString(1), {{16, QStringLiteral("3.5")}});
    // Keeping the first 29 fields drops the check mark.
    const QString fields29 = QStringList(good.split(Comma).mid(0, 29)).join(Comma);
    const QString wrongMark = With(good, {{30, QStringLiteral("12345.5432")}});
    // Extra fields after field 30 are accepted as long as field 30 holds the mark.
    const QString fields31 = good + QStringLiteral(",extra");
    const QString fields31MarkLast = good.left(good.lastIndexOf(Comma)) + QStringLiteral(",x,12345.54321");
    struct Case
    {
        QString stored;
        QString expected;
    };
    const Case cases[] = {
        {good, good},
        {fields29, DefaultRulerString(1)},
        {wrongMark, DefaultRulerString(1)},
        {fields31, fields31},
        {fields31MarkLast, DefaultRulerString(1)}, // the mark in field 31, not 30
        {QStringLiteral("garbage"), DefaultRulerString(1)},
        // Numbers past their range: a flag is on, a colour 0, a turn the default ruler's; a
        // field that is no number the default ruler's.
        {With(good, {{2, QStringLiteral("2")}, {12, QStringLiteral("255")}, {13, QStringLiteral("-3")}, {18, QStringLiteral("7")}}),
         With(good, {{2, QStringLiteral("1")}, {12, QStringLiteral("0")}, {13, QStringLiteral("0")}, {18, QStringLiteral("0")}})},
        {With(good, {{4, QStringLiteral("abc")}, {19, QStringLiteral("1.5")}, {15, QStringLiteral("-0.5")}}),
         With(good, {{4, QStringLiteral("0")}, {19, QStringLiteral("1")}, {15, QStringLiteral("8")}})},
    };
    // Every case overwrites the same key, so each read sees only that case's string.
    for (const Case &c : cases) {
        StoreSetting(QStringLiteral("Ruler_1"), QStringLiteral("URL String"), c.stored);
        EXPECT_EQ(GetRulerUrlString(1), c.expected) << c.stored.toStdString();
    }
    // Ruler 0's key was never written, so it still reads its own default.
    EXPECT_EQ(GetRulerUrlString(0), DefaultRulerString(0));
}

TEST_F(RulerTest, VisibleRulerSetting)
{
    EXPECT_EQ(GetVisibleRulerSetting(), 1);
    // Only -1, 0 and 1 are kept; anything else, including text, reads as 1.
    const std::pair<QString, long> cases[] = {{QStringLiteral("5"), 1},  {QStringLiteral("-1"), -1}, {QStringLiteral("0"), 0},
                                              {QStringLiteral("-2"), 1}, {QStringLiteral("x"), 1},   {QStringLiteral("1"), 1}};
    for (const auto &[stored, expected] : cases) {
        StoreSetting(QStringLiteral("Ruler"), QStringLiteral("Visible"), stored);
        EXPECT_EQ(GetVisibleRulerSetting(), expected) << stored.toStdString();
    }
    SaveVisibleRulerSetting(0);
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Ruler"), QStringLiteral("Visible"), QString()), QStringLiteral("0"));
    // -2: the selected ruler, -1 when none is.
    SaveVisibleRulerSetting(-2);
    EXPECT_EQ(GetVisibleRulerSetting(), -1);
}

TEST_F(RulerTest, PropertiesAreReadWithTheirLimits)
{
    // metric sets the measurement scale; fields override parts of the default page ruler string;
    // expected fixes both the value and its type.
    struct Case
    {
        long metric;
        long id;
        std::initializer_list<std::pair<int, QString>> fields;
        QVariant expected;
    };
    const QString base = DefaultRulerString(0);
    // Id 6 reads field 6 in imperial and field 7 in metric, clamped to 2–99 inches and 5–250
    // centimetres, with text that isn't a size giving the minimum. Id 7 gives the same width as
    // inches in a float, e.g. 250 cm becomes 250/2.54. Ids 14 and 15 treat the tic increment the
    // same way, with a minimum of 1/16 inch or .1 mm. Colours out of 0–254 read 0 and are rounded
    // (7.6 gives 8). A rotation of 7 or -0.1 reads 0, while 6.2 is kept.
    const Case cases[] = {
        {0, 6, {{6, QStringLiteral("1 Inch")}}, QStringLiteral("2 Inches")},
        {0, 7, {{6, QStringLiteral("1 Inch")}}, 2.0f},
        {0, 6, {{6, QStringLiteral("120 Inches")}}, QStringLiteral("99 Inches")},
        {0, 6, {{6, QStringLiteral("nonsense")}}, QStringLiteral("2 Inches")},
        {0, 6, {{6, QStringLiteral("30 Inches")}}, QStringLiteral("30 Inches")},
        {1, 6, {{7, QStringLiteral("300 Centimeters")}}, QStringLiteral("250 Centimeters")},
        {1, 6, {{7, QStringLiteral("2 Centimeters")}}, QStringLiteral("5 Centimeters")},
        {1, 7, {{7, QStringLiteral("250 Centimeters")}}, float(250 / 2.54)},
        {0, 10, {{8, QStringLiteral("14 Inches")}}, QStringLiteral("14 Inches")},
        {1, 11, {{9, QStringLiteral("20 Centimeters")}}, float(200 / 25.4)},
        {0, 14, {{10, QStringLiteral("1/32 Inch")}}, QStringLiteral("1/16 Inch")},
        {0, 15, {{10, QStringLiteral("1/32 Inch")}}, 0.0625f},
        {0, 14, {{10, QStringLiteral("1/8inch")}}, QStringLiteral("1/8 inch")}, // normalised by the separator
        {1, 14, {{11, QStringLiteral(".05 Millimeter")}}, QStringLiteral(".1 Millimeter")},
        {1, 14, {{11, QStringLiteral("1 Millimeter")}}, QStringLiteral("1 Millimeter")},
        {1, 15, {{11, QStringLiteral("1 Millimeter")}}, float(1 / 25.4)},
        {0, 18, {{12, QStringLiteral("255")}}, qint32(0)},
        {0, 19, {{13, QStringLiteral("-3")}}, qint32(0)},
        {0, 20, {{14, QStringLiteral("254")}}, qint32(254)},
        {0, 21, {{15, QStringLiteral("7.6")}}, qint32(8)},
        {0, 2, {{2, QStringLiteral("2")}}, qint32(1)},
        {0, 3, {{3, QStringLiteral("0")}}, qint32(0)},
        {0, 26, {{19, QStringLiteral("-1")}}, qint32(1)},
        {0, 4, {{4, QString()}}, qint32(0)},
        {0, 24, {{18, QStringLiteral("7")}}, 0.0},
        {0, 24, {{18, QStringLiteral("-0.1")}}, 0.0},
        {0, 24, {{18, QStringLiteral("6.2")}}, 6.2},
        {0, 22, {{16, QStringLiteral("-12.25")}}, -12.25},
        {0, 23, {{17, QStringLiteral("1e3")}}, 1000.0},
    };
    for (const Case &c : cases) {
        ProjectInfo.MeasurementScale = c.metric;
        const QVariant v = GetRulerProperty(With(base, c.fields), c.id);
        // The type is checked first, since QVariant equality alone would accept a numerically
        // equal value of another numeric type.
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.id;
        EXPECT_EQ(v, c.expected) << c.id << " " << v.toString().toStdString();
    }
    // These ids have no field of their own and read as an invalid QVariant.
    for (long id : {1L, 8L, 9L, 12L, 13L, 16L, 17L, 25L, 27L})
        EXPECT_FALSE(GetRulerProperty(base, id).isValid()) << id;
    // Leading and trailing blanks of the whole string do not count.
    EXPECT_EQ(GetRulerProperty(QStringLiteral("  ") + base + QStringLiteral(" "), 15), QVariant(0.0625f));
}

TEST_F(RulerTest, IndexTargetsReadTheInsert)
{
    BuildBoth();
    // "1" is the floor-plan ruler, whose increment is an inch, not a string of one field.
    EXPECT_EQ(GetRulerProperty(QStringLiteral("1"), 15), QVariant(1.0f));
    EXPECT_EQ(GetRulerProperty(QStringLiteral("0"), 15), QVariant(0.0625f));
    EXPECT_EQ(GetRulerProperty(1, 14), QVariant(QStringLiteral("1 Inch")));
    DeleteRulerBlocks(1);
    // A missing ruler reads as an empty string: the limits give the smallest values.
    EXPECT_EQ(GetRulerProperty(1, 14), QVariant(QStringLiteral("1/16 Inch")));
    EXPECT_EQ(GetRulerProperty(1, 3), QVariant(qint32(0)));
}

TEST_F(RulerTest, SetRulerPropertyWritesTheInsertOnly)
{
    BuildBoth();
    MainDrawing().setModified(false);
    SetRulerProperty(0, RulerId::DisplayGrid, 0);
    SetRulerProperty(0, RulerId::TicIncrementText, QStringLiteral("1/8 Inch"));
    EXPECT_EQ(GetRulerProperty(0, RulerId::DisplayGrid), QVariant(qint32(0)));
    // The text "1/8 Inch" is what the numeric increment is derived from: 0.125.
    EXPECT_EQ(GetRulerProperty(0, RulerId::TicIncrement), QVariant(0.125f));
    // Metric: the ids of a pair write the metric member.
    ProjectInfo.MeasurementScale = 1;
    SetRulerProperty(0, RulerId::WidthText, QStringLiteral("40 Centimeters"));
    // In metric, the width pair writes field 7 and leaves the imperial field 6 as it was.
    EXPECT_EQ(GetDelimitedField(RulerInserts[0]->url(), 7, Comma), QStringLiteral("40 Centimeters"));
    EXPECT_EQ(GetDelimitedField(RulerInserts[0]->url(), 6, Comma), QStringLiteral("12 Inches"));
    // Stored unaltered; the limits apply when read.
    SetRulerProperty(0, RulerId::LabelColor, 300);
    EXPECT_EQ(GetDelimitedField(RulerInserts[0]->url(), 13, Comma), QStringLiteral("300"));
    EXPECT_EQ(GetRulerProperty(0, RulerId::LabelColor), QVariant(qint32(0)));
    // An id without a field, a missing ruler and other indexes write nothing.
    const QString before = RulerInserts[0]->url();
    // 25 has no field and index 2 has no ruler, so neither call changes the string.
    SetRulerProperty(0, 25, QStringLiteral("x"));
    SetRulerProperty(2, 2, 1);
    EXPECT_EQ(RulerInserts[0]->url(), before);
    // Property writes go to the insert's URL without marking the drawing as changed.
    EXPECT_FALSE(MainDrawing().modified());
    // A short string is lengthened to the field.
    RulerInserts[1]->setUrl(QStringLiteral(",1"));
    SetRulerProperty(1, RulerId::OriginY, 2.5);
    // OriginY is field 17, so ",1" is padded with empty fields 3–16 before 2.5 is written.
    EXPECT_EQ(RulerInserts[1]->url(), QStringLiteral(",1,,,,,,,,,,,,,,,2.5"));
}

TEST_F(RulerTest, StoreRulerPositions)
{
    BuildBoth();
    for (long n : {0L, 1L}) {
        auto insert = vd::entityCast<vd::InsertEnt>(RulerInserts[size_t(n)]);
        insert->setInsertionPoint({1.25 + double(n), -3.5});
        insert->setRotation(1.5);
    }
    // Only ruler 1 is copied: its X is 1.25 + 1 = 2.25, while ruler 0 keeps its default 0 until -1
    // copies both.
    StoreRulerPositions(1);
    EXPECT_EQ(GetRulerProperty(1, RulerId::OriginX), QVariant(2.25));
    EXPECT_EQ(GetRulerProperty(0, RulerId::OriginX), QVariant(0.0));
    StoreRulerPositions(-1);
    EXPECT_EQ(GetRulerProperty(0, RulerId::OriginX), QVariant(1.25));
    EXPECT_EQ(GetRulerProperty(0, RulerId::OriginY), QVariant(-3.5));
    EXPECT_EQ(GetRulerProperty(0, RulerId::Rotation), QVariant(1.5));
    // Copies the insert's string into the settings, so the settings now hold the stored position
    // 1.25.
    SaveRulerUrlString(0);
    EXPECT_EQ(GetRulerUrlString(0), RulerInserts[0]->url());
    EXPECT_EQ(GetDelimitedField(GetRulerUrlString(0), 16, Comma), QStringLiteral("1.25"));
}

TEST_F(RulerTest, RecognisingRulers)
{
    // Only the exact upper-case names for rulers 0 and 1 match; case, other indexes, an empty name
    // and a trailing blank all give -1.
    const std::pair<const char *, long> blocks[] = {{"RULER_0", 0}, {"RULERGRID_0", 0}, {"RULER_1", 1}, {"RULERGRID_1", 1},
                                                    {"ruler_0", -1}, {"RULER_2", -1},   {"", -1},        {"RULER_0 ", -1}};
    for (const auto &[name, index] : blocks)
        EXPECT_EQ(GetRulerIndexFromBlock(QString::fromLatin1(name)), index) << name;
    EXPECT_EQ(GetRulerIndexFromInsert(nullptr), -1);
    EXPECT_EQ(GetRulerIndexFromInsert(vd::createEntity(vd::EntityKind::Line)), -1);

    EXPECT_FALSE(IsRulerSelected());
    EXPECT_EQ(GetSelectedRulerIndex(), -1);
    BuildBoth();
    EXPECT_EQ(GetRulerIndexFromInsert(RulerInserts[1]), 1);
    EXPECT_EQ(GetRulerIndexFromInsert(RulerGridInserts[0]), 0);
    vd::SelectionSet *set = MainDrawing().sets().open(QStringLiteral("0"));
    set->add(RulerInserts[0]);
    // One object: selected, but not as a ruler with its grid.
    EXPECT_TRUE(IsRulerSelected());
    EXPECT_EQ(GetSelectedRulerIndex(), -1);
    set->add(RulerGridInserts[0]);
    EXPECT_EQ(GetSelectedRulerIndex(), 0);
    set->clear();
    set->add(RulerInserts[1]);
    set->add(RulerGridInserts[1]);
    EXPECT_EQ(GetSelectedRulerIndex(), 1);
    SaveVisibleRulerSetting(-2);
    EXPECT_EQ(GetVisibleRulerSetting(), 1);
    // Built hidden.
    EXPECT_FALSE(IsRulerShown(0));
    // Setting the highlight to 1 is enough for the ruler to read as shown.
    RulerInserts[0]->setHighLight(1);
    EXPECT_TRUE(IsRulerShown(0));
    // A cleared drawing leaves the rulers gone.
    MainDrawing().clear();
    EXPECT_FALSE(RulerExists(0));
    EXPECT_FALSE(IsRulerShown(0));
}
