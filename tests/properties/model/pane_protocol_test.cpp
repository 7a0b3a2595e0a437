// The widget-free rules of the properties pane.
#include "properties/model/pane_protocol.h"

#include <gtest/gtest.h>

TEST(PaneProtocol, ItemNamesFromKeys)
{
    // Each case pairs a key and the reverse flag with the expected name. Underscores become
    // spaces, and a doubled one gives two spaces. Outer blanks are trimmed, and "afci" comes out
    // as "AFCI". The reverse flag turns the word order around, so "a_b_c" gives "C B A".
    struct Case
    {
        const char *key;
        bool reverse;
        const char *name;
    } cases[] = {
        {"ground_fault", false, "Ground Fault"}, {"ground_fault", true, "Fault Ground"},
        {"GFCI_breaker", false, "GFCI Breaker"}, {"ground__fault", false, "Ground  Fault"},
        {"  Outlet ", false, "Outlet"},          {"", false, ""},
        {"afci", true, "AFCI"},                  {"a_b_c", true, "C B A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatItemNameFromKey(QString::fromLatin1(c.key), c.reverse), QString::fromLatin1(c.name)) << c.key;
}

TEST(PaneProtocol, TagAndSkipRule)
{
    EXPECT_EQ(PaneTagSetupType(QString()), 0);
    EXPECT_EQ(PaneTagSelectionSetId(QString()), 0);
    // The tag carries a setup type and a selection stamp. An empty tag reads back as 0 for both,
    // and the stamp keeps its fraction, 36000.125.
    const QString tag = MakePropertiesPaneTag(1214, 36000.125);
    EXPECT_EQ(PaneTagSetupType(tag), 1214);
    EXPECT_DOUBLE_EQ(PaneTagSelectionSetId(tag), 36000.125);
    // The build is skipped only when the tag's stamp equals the current stamp and the third
    // argument is false. A different stamp (36000.5) or a true flag forces a build.
    EXPECT_TRUE(SkipPropertiesBuild(tag, 36000.125, false));
    EXPECT_FALSE(SkipPropertiesBuild(tag, 36000.125, true));
    EXPECT_FALSE(SkipPropertiesBuild(tag, 36000.5, false));
    // An empty selection (stamp 0) never skips.
    EXPECT_FALSE(SkipPropertiesBuild(MakePropertiesPaneTag(-1, 0), 0, false));
    // Setup type 4001 maps to category 4, while 4002 maps to 0.
    EXPECT_EQ(CategoryOfPageSetupType(4001), 4);
    EXPECT_EQ(CategoryOfPageSetupType(4002), 0);
}

TEST(PaneProtocol, StackingOverlapsByOnePixel)
{
    SectionStacker stack;
    long tops[3];
    const long heights[3] = {50, 40, 30};
    for (int i = 0; i < 3; ++i) {
        // Each new section starts one pixel above the bottom of the last. The first top is -1, and
        // its bottom 49 gives the next top 48. Then 48 + 40 = 88 gives 87, and the final bottom is
        // 87 + 30 = 117.
        tops[i] = stack.NextTop();
        stack.Placed(tops[i] + heights[i]);
    }
    EXPECT_EQ(tops[0], -1);
    EXPECT_EQ(tops[1], 48);
    EXPECT_EQ(tops[2], 87);
    EXPECT_EQ(stack.Bottom, 117);
    EXPECT_EQ(stack.StackHeight(), 114);
    // A stacker with nothing placed reports a height of 0.
    EXPECT_EQ(SectionStacker().StackHeight(), 0);
}

TEST(PaneProtocol, TitleBarWidth)
{
    EXPECT_EQ(PropertiesTitleWidth(300, 36), 266);
    EXPECT_EQ(PropertiesTitleWidth(60, 36), 45);
}

TEST(PaneProtocol, GoToMainTips)
{
    bool keep = false;
    GoToMainTipInput circuit{1, 4, 2, true, 2, true};
    EXPECT_EQ(GoToMainPropertiesTip(circuit, keep), QStringLiteral("Go To Main The Properties For This Circuit"));
    // With SelectedCount cleared, the same circuit input points to the main Power properties
    // instead of the circuit's own.
    circuit.SelectedCount = 0;
    EXPECT_EQ(GoToMainPropertiesTip(circuit, keep), QStringLiteral("Go To The Main Power Properties"));
    GoToMainTipInput powerNode{1, 4, 0, true, 0, true};
    EXPECT_EQ(GoToMainPropertiesTip(powerNode, keep), QStringLiteral("Go To The Main Floor Plans Properties"));
    GoToMainTipInput root{2, 0, 0, false, 0, false};
    EXPECT_EQ(GoToMainPropertiesTip(root, keep), QString());
    // A root input without a captioned parent gets no tip and leaves the out flag false. Once
    // HasCaptionedParent is set, the same call turns the flag true.
    EXPECT_FALSE(keep);
    root.HasCaptionedParent = true;
    GoToMainPropertiesTip(root, keep);
    EXPECT_TRUE(keep);
    GoToMainTipInput documentsSelection{2, 0, 0, false, 1, false};
    EXPECT_EQ(GoToMainPropertiesTip(documentsSelection, keep), QStringLiteral("Go To The Main Documents Properties"));
}
