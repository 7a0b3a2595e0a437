// The selection summary and its common-value getters over the working selection.
#include "summary_fixture.h"

using namespace summary;

// An empty set gives zero masks, empty item lists, stamp 0 and -2 in the value fields. The hatch
// reads "_NOT_SUPPORTED_" and the image name is the -2 variant.
TEST_F(SummaryTest, EmptySelectionLeavesEverythingNotApplicableAndUnstamped)
{
    const SelectionInfo &s = Analyze();
    EXPECT_EQ(s.MainCategoryBits, 0);
    EXPECT_EQ(s.SubCategoryBits, 0);
    EXPECT_EQ(s.ToolTypeBits, 0);
    EXPECT_EQ(ItemCount(s.ItemTypes), 0);
    EXPECT_EQ(ItemCount(s.ItemKinds), 0);
    EXPECT_FALSE(s.HasObjects);
    EXPECT_EQ(s.SelectionSetId, 0);
    EXPECT_EQ(s.MainInventoryIndex, 0);
    EXPECT_EQ(s.Rotation, -2);
    EXPECT_EQ(s.PenColor, -2);
    EXPECT_EQ(s.PenWidth, -2);
    EXPECT_EQ(s.HatchBlock, QStringLiteral("_NOT_SUPPORTED_"));
    EXPECT_EQ(s.TextBoxTextState, -2);
    EXPECT_EQ(s.ImageFileName, ImageNameValue::Of(-2));
}

TEST_F(SummaryTest, WireUnderConstructionCountsAsFinishedWire)
{
    // Item type -13 with kind 2 is reported as item type 254 kind 2 and sets no plain-object bit.
    // A selection that has objects gets a positive stamp.
    Polyline(Label(1, 4, -13, 2));
    const SelectionInfo &s = Analyze();
    EXPECT_EQ(s.ItemTypes, Items({254}));
    EXPECT_EQ(s.ItemKinds, Items({2}));
    EXPECT_EQ(s.ToolTypeBits, 0);
    EXPECT_TRUE(s.HasObjects);
    EXPECT_GT(s.SelectionSetId, 0);
}

TEST_F(SummaryTest, ItemTypesKeepOrderOfFirstAppearanceAndKindsNeedOneType)
{
    // Types 1, 2, 1 collapse to {1, 2} in first-seen order. With two types no kinds are listed,
    // and a single sub-category leaves MixedSubCategories false.
    Polyline(Label(1, 1, 1, 1));
    Polyline(Label(1, 1, 2, 1));
    Polyline(Label(1, 1, 1, 1));
    const SelectionInfo &s = Analyze();
    EXPECT_EQ(s.ItemTypes, Items({1, 2}));
    EXPECT_EQ(ItemCount(s.ItemKinds), 0);
    EXPECT_FALSE(s.MixedSubCategories);
}

TEST_F(SummaryTest, PlainObjectWithSmartBlockIsMixedWithoutScaleReference)
{
    // The line (item type -1) sets ToolTypeBits to 2, and block 10101 goes to the item types.
    // Having both marks the selection mixed and makes the scale reference -2.
    Line(Label(1, 0, -1));
    Insert(Label(1, 0, 10101));
    const SelectionInfo &s = Analyze();
    EXPECT_EQ(s.ToolTypeBits, 2);
    EXPECT_EQ(s.ItemTypes, Items({10101}));
    EXPECT_TRUE(s.MixedObjectsAndItems);
    EXPECT_EQ(s.ScaleReference, -2);
}

TEST_F(SummaryTest, RotatableDimensionsMeasureBothExtensionLinesOthersOnlyTheFirst)
{
    // Mode 7 gives ToolModeBits 128 and item type -10 gives ToolTypeBits 1024. At 3 decimals,
    // 1.2346 and 1.2349 both round to 1.235, so the three dimensions agree.
    Dimension(7, 1.2346);
    Dimension(7, 1.2349);
    Dimension(7, 1.2346);
    const SelectionInfo &s = Analyze();
    EXPECT_EQ(s.ToolTypeBits, 1024);
    EXPECT_EQ(s.ToolModeBits, 128);
    // The first line stores its length at 3 decimals, the second as measured; both compare
    // at 3 decimals.
    EXPECT_DOUBLE_EQ(s.ExtensionLine1, 1.235);
    EXPECT_NEAR(s.ExtensionLine2, 1.2346, 1e-12);
    // All three dimension texts are empty and equal, which gives text state 1.
    EXPECT_EQ(s.DimensionTextState, 1);

    Doc().sets().clearAll();
    // Mode 2 measures only the first extension line, so the second reads -2.
    Dimension(2, 1.0);
    const SelectionInfo &t = Analyze();
    EXPECT_DOUBLE_EQ(t.ExtensionLine1, 1.0);
    EXPECT_EQ(t.ExtensionLine2, -2);
}

TEST_F(SummaryTest, TextBoxesWithDifferentTextsKeepNoFont)
{
    TextBox(QStringLiteral("one"));
    TextBox(QStringLiteral("two"));
    const SelectionInfo &s = Analyze();
    // Two differing texts give state -1, an empty text and a default-constructed style.
    EXPECT_EQ(s.TextBoxTextState, -1);
    EXPECT_TRUE(s.TextBoxText.isEmpty());
    EXPECT_EQ(s.TextStyle, TextStyleInfo());
}

TEST_F(SummaryTest, OneTextBoxGivesItsTextFontAndOpaqueOption)
{
    // The true flag sets the background's highlight to 2, which is reported as TextBoxOpaque 1.
    // 0.125 inches is 9 points.
    TextBox(QStringLiteral("hello"), true);
    const SelectionInfo &s = Analyze();
    EXPECT_EQ(s.TextBoxTextState, 1);
    EXPECT_EQ(s.TextBoxText, QStringLiteral("hello"));
    EXPECT_EQ(s.TextBoxOpaque, 1);
    EXPECT_FALSE(s.TextStyle.FontName.isEmpty());
    EXPECT_EQ(s.TextStyle.PointSize, ConvertInchesToPoints(0.125));
    // The frame gives the width and height (kind 7 / 4).
    EXPECT_DOUBLE_EQ(s.Width, 20);
    EXPECT_DOUBLE_EQ(s.Height, 10);
}

TEST_F(SummaryTest, SuccessiveAnalysesNeverShareAStamp)
{
    Line(Label(1, 0, -1));
    // The fixture holds the clock at 1000.5, yet the two stamps still differ. The stamp is copied
    // because Analyze returns a reference to the global summary, which the next call overwrites.
    const double first = Analyze().SelectionSetId;
    const double second = Analyze().SelectionSetId;
    EXPECT_GT(first, 0);
    EXPECT_NE(first, second);
}

TEST_F(SummaryTest, ResetKeepsTheFieldsTheAnalysisAlwaysRewrites)
{
    Polyline(Label(1, 0, -6), 0.5);
    Analyze();
    // After the reset, the bulge 0.5 found by the analysis remains and the stamp is back to 0.
    // RotateTypeBits reads -2, and set "0" still holds its one polyline.
    ResetSelectionInfo(false);
    const SelectionInfo &s = CurrentSelectionInfo;
    EXPECT_DOUBLE_EQ(s.ArcBulge, 0.5);
    EXPECT_EQ(s.Rotation, 0);
    EXPECT_EQ(s.Scale, 0);
    EXPECT_EQ(s.RotateTypeBits, -2);
    EXPECT_EQ(s.SelectionSetId, 0);
    EXPECT_EQ(Doc().sets().find(QStringLiteral("0"))->count(), 1);
}

// ---- common-value getters

TEST_F(SummaryTest, PenWidthDiffersStopsAtDimensionWhilePenColourComparesIt)
{
    // Pen widths 0.01 and 0.02 differ (-1). Adding a dimension turns the width to -2, while its
    // colour 6 against 5 only makes the colour differ (-1). An image then turns the colour to -2.
    auto a = Rect(Label(1, 0, -3));
    auto b = Rect(Label(1, 0, -3));
    a->setPenWidth(0.01);
    b->setPenWidth(0.02);
    a->setPenColor(vd::Color::index(5));
    b->setPenColor(vd::Color::index(5));
    EXPECT_EQ(GetSelectionPenWidth(QStringLiteral("0")), -1);
    auto d = Dimension(2, 1);
    d->setPenColor(vd::Color::index(6));
    EXPECT_EQ(GetSelectionPenWidth(QStringLiteral("0")), -2);
    EXPECT_EQ(GetSelectionPenColor(QStringLiteral("0")), -1);
    auto image = std::make_shared<vd::ImageEnt>();
    Select(image, Label(1, 0, -9));
    EXPECT_EQ(GetSelectionPenColor(QStringLiteral("0")), -2);
}

TEST_F(SummaryTest, BulgeGettersAcceptOnlyTheirKindOfPolyline)
{
    // Three item-type -6 polylines with bulge 0.25 agree, and the fill mode does not apply to
    // them. One item-type -2 polyline turns the bulge to -2 even though its bulge matches.
    for (int i = 0; i < 3; ++i)
        Polyline(Label(1, 0, -6), 0.25);
    EXPECT_DOUBLE_EQ(GetSelectionPolylineBulge(QStringLiteral("0")), 0.25);
    EXPECT_EQ(GetSelectionFillMode(QStringLiteral("0")), -2);
    Polyline(Label(1, 0, -2), 0.25);
    EXPECT_EQ(GetSelectionPolylineBulge(QStringLiteral("0")), -2);

    Doc().sets().clearAll();
    // Item 254 with kind 3 reports a wire bulge. Adding a kind-2 wire to the set makes it -2.
    Polyline(Label(1, 4, 254, 3), 0.4);
    EXPECT_DOUBLE_EQ(GetSelectionWireBulge(QStringLiteral("0")), 0.4);
    Polyline(Label(1, 4, 254, 2), 0.4);
    EXPECT_EQ(GetSelectionWireBulge(QStringLiteral("0")), -2);
}

TEST_F(SummaryTest, RotationOfFullTurnAndZeroDiffersInRadians)
{
    // Rotation is written to label field 9 in radians and read back in degrees, so pi/2 reads 90.
    // 2*pi and 0 are not taken as one angle and give -999.
    Line(Label(1, 0, -1, 0, 0, 1, 2 * std::numbers::pi));
    Line(Label(1, 0, -1, 0, 0, 1, 0));
    EXPECT_EQ(GetSelectionRotation(QStringLiteral("0")), -999);
    Doc().sets().clearAll();
    Line(Label(1, 0, -1, 0, 0, 1, std::numbers::pi / 2));
    EXPECT_DOUBLE_EQ(GetSelectionRotation(QStringLiteral("0")), 90);
}

TEST_F(SummaryTest, WidthKindsMustAgree)
{
    // Item types -3 and -11 are different width kinds, so the common width is -2.
    Rect(Label(1, 0, -3));
    Rect(Label(1, 0, -11));
    EXPECT_EQ(GetSelectionWidth(0, QStringLiteral("0")), -2);
    Doc().sets().clearAll();
    Line(Label(1, 0, -1));
    // The line from (0, 0) to (3, 4) reports its length 5 as the width and has no height.
    EXPECT_DOUBLE_EQ(GetSelectionWidth(0, QStringLiteral("0")), 5);
    EXPECT_EQ(GetSelectionHeight(0, QStringLiteral("0")), -2);
}

TEST_F(SummaryTest, SmartBlocksWithBlankDescriptionsDiffer)
{
    // Field 13 of this label is blank. One such block gives state 1 with the placeholder text. Two
    // such blocks count as differing (-1) and leave the text empty.
    const QString blank = QStringLiteral("100,0,0,,Names,0,,,1");
    Insert(Label(1, 0, 10101, 0, 0, 0, 0, blank));
    QString text;
    EXPECT_EQ(GetSelectionSmartBlockDescription(text, QStringLiteral("0")), 1);
    EXPECT_EQ(text, QStringLiteral("<No Description Available>"));
    Insert(Label(1, 0, 10101, 0, 0, 0, 0, blank));
    EXPECT_EQ(GetSelectionSmartBlockDescription(text, QStringLiteral("0")), -1);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(SummaryTest, ScaleOfSymbolsFromLabelAndOfBlocksFromInsert)
{
    // For this symbol the scale comes from label field 10, so 150 gives 1.5. For block 10201 it
    // comes from the insert's own scale, and adding a line makes it -2.
    Insert(Label(1, 4, 3, 1, 0, 0, 0, QStringLiteral("150,0,0,Outlet,Outlets,0,KEY,,1")));
    EXPECT_DOUBLE_EQ(GetSelectionScale(QStringLiteral("0")), 1.5);
    Doc().sets().clearAll();
    Insert(Label(1, 0, 10201), 2.0);
    EXPECT_DOUBLE_EQ(GetSelectionScale(QStringLiteral("0")), 2.0);
    Line(Label(1, 0, -1));
    EXPECT_EQ(GetSelectionScale(QStringLiteral("0")), -2);
}

TEST_F(SummaryTest, InventoryKeyAndIndex)
{
    // Keys "Key_A" and "KEY_A" agree when case is ignored, and the first spelling is returned. A
    // symbol with an empty key turns both getters to -2.
    Insert(Label(1, 4, 3, 1, 0, 0, 0, QStringLiteral("100,0,0,Outlet,Outlets,0,Key_A,,1")));
    Insert(Label(1, 4, 3, 1, 0, 0, 0, QStringLiteral("100,0,0,Outlet,Outlets,0,KEY_A,,1")));
    QString key;
    EXPECT_EQ(GetSelectionLabelField16(key, QStringLiteral("0")), 1);
    EXPECT_EQ(key, QStringLiteral("Key_A"));
    // Index 0 is "no item"; an index beyond the project inventory reads as 0.
    EXPECT_EQ(GetSelectionMainInventoryIndex(QStringLiteral("0")), 0);
    Insert(Label(1, 4, 3, 1, 0, 0, 0, QStringLiteral("100,0,0,Outlet,Outlets,0,,,1")));
    EXPECT_EQ(GetSelectionLabelField16(key, QStringLiteral("0")), -2);
    EXPECT_EQ(GetSelectionMainInventoryIndex(QStringLiteral("0")), -2);
}

TEST_F(SummaryTest, ImagesCompareTheirNamesWithoutCase)
{
    // Image names come from each object's tooltip and are compared ignoring case, keeping the
    // first spelling. "other.png" makes them differ (-1).
    auto a = std::make_shared<vd::ImageEnt>();
    auto b = std::make_shared<vd::ImageEnt>();
    a->setToolTip(QStringLiteral("plan.png"));
    b->setToolTip(QStringLiteral("PLAN.PNG"));
    Select(a, Label(1, 0, -9));
    Select(b, Label(1, 0, -9));
    EXPECT_EQ(GetCommonImageFileName(QStringLiteral("0")), ImageNameValue::Of(QStringLiteral("plan.png")));
    b->setToolTip(QStringLiteral("other.png"));
    EXPECT_EQ(GetCommonImageFileName(QStringLiteral("0")), ImageNameValue::Of(-1));
}

TEST(SummaryNumbers, RoundingIsHalfToEven)
{
    // At 72 points per inch, 0.125 inches gives 9 and 0.25 gives 18. Halves go to the even
    // neighbour: 2.5 → 2 and 3.5 → 4. At 3 decimals, 1.2345 → 1.234 and 1.2355 → 1.236.
    struct Case
    {
        double inches;
        long points;
    } cases[] = {{1.0, 72}, {0.125, 9}, {0.25, 18}, {0.0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ConvertInchesToPoints(c.inches), c.points) << c.inches;
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_DOUBLE_EQ(RoundHalfEven(1.2345, 3), 1.234);
    EXPECT_DOUBLE_EQ(RoundHalfEven(1.2355, 3), 1.236);
}

// A selection as a plan of the program's own symbols gives it: outlets, a switch and a light
// with their inventory category and additional items, then a wall, whose empty category ends
// the walks of the inventory fields (the wire and the outlet after it are not read by them).
TEST_F(SummaryTest, MixedSelectionOfSymbolsWiresAndAWall)
{
    // Symbol labels use main 1, sub 4, kind 1, mode 1, and the given item type, rotation and tail.
    // In the tail, field 16 holds the category, field 19 the additional items and field 20 their
    // quantities.
    const auto symbol = [](long type, double rotation, const char *tail) {
        return Label(1, 4, type, 1, 1, 0, rotation, QString::fromLatin1(tail));
    };
    Insert(symbol(1, 0, "100,0,0,Duplex Outlet,Outlets,3,RECEPTACLES,Circuit 1,0,51;52;53,1;1;1"));
    Insert(symbol(5, 0, "100,0,0,Single Pole Switch,Switches,4,SWITCHES,Circuit 1,0,51;54;53,1;1;1"));
    Insert(symbol(1, 0, "100,0,0,Duplex Outlet,Outlets,3,receptacles,Circuit 1,0,53;51;52,2;1;1"));
    Insert(symbol(2, 0, "150,0,0,Ceiling Light,Lights,5,LIGHTS,Circuit 1,0,55;51;53,1;1;1"));
    // The wall is item type -2 with rotate type 1 and an empty field 16. That empty field is what
    // ends the inventory walks.
    Polyline(Label(1, 0, -2, 0, 0, 1, 0, QStringLiteral("0,0,1,,,0,,,100,")));
    // The wire's pen colour index 1 differs from the other objects', which gives PenColor -1.
    Polyline(Label(1, 4, 254, 3, 1, 0, 0, QStringLiteral("0,0,1,,,0,WIRE,Circuit 1,25,")), 0.3)->setPenColor(vd::Color::index(1));
    Insert(symbol(1, 0, "100,0,0,Duplex Outlet,Outlets,9,RECEPTACLES,Circuit 1,0,60,1"));

    const SelectionInfo &s = Analyze();
    EXPECT_TRUE(s.HasObjects);
    // Main category 1 gives bit value 2, and sub-categories 0 and 4 give 1 | 16. The wall's item
    // type -2 gives ToolTypeBits 4, its mode 0 gives ToolModeBits 1, and rotate types 0 and 1 give
    // 1 | 2.
    EXPECT_EQ(s.MainCategoryBits, 2);
    EXPECT_EQ(s.SubCategoryBits, 1 | 16);
    EXPECT_TRUE(s.MixedSubCategories);
    EXPECT_EQ(s.ToolTypeBits, 4);
    EXPECT_EQ(s.ToolModeBits, 1);
    EXPECT_EQ(s.ItemTypes, Items({1, 5, 2, 254}));
    EXPECT_TRUE(s.MixedObjectsAndItems);
    EXPECT_EQ(ItemCount(s.ItemKinds), 0);
    EXPECT_EQ(s.RotateTypeBits, 1 | 2);
    EXPECT_EQ(s.Rotation, 0);
    EXPECT_EQ(s.Scale, -2);
    EXPECT_EQ(s.ScaleReference, -2);
    EXPECT_EQ(s.ArcBulge, -2);
    EXPECT_EQ(s.WireBulge, -2);
    EXPECT_EQ(s.PenColor, -1);
    EXPECT_EQ(s.PenWidth, -2);
    EXPECT_EQ(s.FillColor, -2);
    EXPECT_EQ(s.HatchBlock, QStringLiteral("_NOT_SUPPORTED_"));
    EXPECT_EQ(s.TextBoxTextState, -2);
    EXPECT_EQ(s.DimensionTextState, -2);
    // The categories differ (their case aside, the outlets' agree), and the wall ends the walk.
    EXPECT_EQ(s.InventoryKey, QString());
    EXPECT_EQ(s.MainInventoryIndex, -2);
    // The items every symbol before the wall holds, in the last one's order, with a blank
    // where their quantities differ, and the items only some hold.
    EXPECT_EQ(s.AdditionalInventory1, QStringLiteral("51;53"));
    EXPECT_EQ(s.AdditionalInventory2, QStringLiteral("1; "));
    EXPECT_EQ(s.AdditionalInventory3, QStringLiteral("54;52;55"));
    EXPECT_EQ(s.Width, -2);
    EXPECT_EQ(s.Height, -2);
    EXPECT_EQ(s.ImageFileName, ImageNameValue::Of(-2));
}
