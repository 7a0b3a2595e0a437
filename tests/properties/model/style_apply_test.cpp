// Pen, fill and text-box attributes written to the working selection, and the small rules of
// the pen and fill sections.
#include "canvas/model/style_tables.h"
#include "document/model/main_drawing.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_entity.h"
#include "properties/model/style_apply.h"
#include "shell/core/delimited.h"

#include <gtest/gtest.h>

namespace {
class StyleApplyTest : public ::testing::Test
{
protected:
    // The pen-style and hatch tables are filled before any test reads HatchPatternTable. The
    // drawing and its sets are cleared so set "0" starts empty.
    void SetUp() override
    {
        InitPenStyleTable();
        InitHatchPatternTable();
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        set = MainDrawing().sets().open(QStringLiteral("0"));
    }
    // A rectangle with a text-box role in its data string (0 none) and a label.
    vd::EntityPtr Add(int role, const QString &label = QStringLiteral("1,0,-3,"))
    {
        vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect, &MainDrawing());
        e->setLabel(label);
        // A non-zero role names the text-box part in field 1 of a data string of eight empty
        // fields split by character 127. Role 0 leaves the data string unset.
        if (role != 0) {
            static const char *const names[] = {"", "TEXTBOX PRIMARY", "TEXTBOX SECONDARY", "TEXTBOX BOUNDRY", "TEXTBOX BACKGROUND"};
            QString url = QString(8, QChar(127));
            SetDelimitedField(url, 1, QString::fromLatin1(names[role]), QString(QChar(127)));
            e->setUrl(url);
        }
        MainDrawing().add(e);
        set->add(e);
        return e;
    }
    // The working set "0" opened in SetUp; every Add puts its object into it.
    vd::SelectionSet *set = nullptr;
};

TEST_F(StyleApplyTest, ColoursFollowTextBoxRoles)
{
    const vd::EntityPtr plain = Add(0), text = Add(1), boundary = Add(3), background = Add(4);
    for (const auto &e : {plain, text, boundary, background}) {
        e->setPenColor(vd::Color::index(7));
        e->setFillColor(vd::Color::index(7));
        e->setFillBkColor(vd::Color::index(7));
    }
    // The pen colour reaches the plain rectangle and the background, while the text and boundary
    // parts keep theirs. The returned count is 4, one per object.
    EXPECT_EQ(SetSelectionPenColor(3, QStringLiteral("0")), 4);
    EXPECT_EQ(plain->penColor().colorIndex(), 3);
    EXPECT_EQ(text->penColor().colorIndex(), 7);
    EXPECT_EQ(boundary->penColor().colorIndex(), 7);
    EXPECT_EQ(background->penColor().colorIndex(), 3);

    // The fill colour sets a plain object's fill and a primary text part's pen colour. It leaves a
    // background's fill alone.
    SetSelectionFillColor(5, QStringLiteral("0"));
    EXPECT_EQ(plain->fillColor().colorIndex(), 5);
    EXPECT_EQ(text->penColor().colorIndex(), 5); // the text colour
    EXPECT_EQ(background->fillColor().colorIndex(), 7);

    // The background fill colour reaches a plain object's background and becomes a text-box
    // background's fill colour. The boundary is untouched.
    SetSelectionFillBkColor(9, QStringLiteral("0"));
    EXPECT_EQ(plain->fillBkColor().colorIndex(), 9);
    EXPECT_EQ(background->fillColor().colorIndex(), 9);
    EXPECT_EQ(boundary->fillBkColor().colorIndex(), 7);
}

TEST_F(StyleApplyTest, MissingOrEmptySetChangesNothing)
{
    // Set "0" exists but is empty, and "nope" does not exist; both calls change nothing and return
    // 0.
    EXPECT_EQ(SetSelectionPenWidth(0.1, QStringLiteral("0")), 0);
    EXPECT_EQ(SetSelectionPenWidth(0.1, QStringLiteral("nope")), 0);
}

TEST_F(StyleApplyTest, HatchScaleComesFromEachObjectsSliderPosition)
{
    // Label field 18 is the hatch slider position. When the hatch is applied, position 1 maps to
    // the pattern's MinScale and 100 to its MaxScale.
    const vd::EntityPtr a = Add(0, QStringLiteral("1,0,-3,,,,,,,,,,,,,,,1,"));
    const vd::EntityPtr b = Add(0, QStringLiteral("1,0,-3,,,,,,,,,,,,,,,100,"));
    const QString name = HatchPatternTable[2].PatternName;
    ApplyHatchToSelection(name, QStringLiteral("0"));
    EXPECT_EQ(a->hatchBlock(), name);
    EXPECT_DOUBLE_EQ(a->hatchScale(), HatchPatternTable[2].MinScale);
    EXPECT_DOUBLE_EQ(b->hatchScale(), HatchPatternTable[2].MaxScale);

    // Moving the slider to 50 writes "50" into field 18 and takes the scale from
    // GetHatchScaleFromSlider.
    SetSelectionHatchScale(50, QStringLiteral("0"));
    EXPECT_EQ(GetDelimitedField(a->label(), 18, QStringLiteral(",")), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(a->hatchScale(), GetHatchScaleFromSlider(50, name));

    // A solid fill keeps its scale; only the position is written.
    a->setHatchBlock(QStringLiteral("Solid"));
    a->setHatchScale(1.5);
    SetSelectionHatchScale(10, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(a->hatchScale(), 1.5);
}

TEST_F(StyleApplyTest, HatchAngleIsStoredInRadiansReduced)
{
    const vd::EntityPtr a = Add(0);
    // Degrees are converted to radians and reduced by whole turns. So 45 → pi/4 ≈ 0.785398, 360 →
    // 0, and 375 → 15° ≈ 0.261799.
    SetSelectionHatchAngle(45, false, QStringLiteral("0"));
    EXPECT_NEAR(a->hatchAngle(), 0.78539816, 1e-9);
    SetSelectionHatchAngle(360, false, QStringLiteral("0"));
    EXPECT_NEAR(a->hatchAngle(), 0.0, 1e-12);
    SetSelectionHatchAngle(375, false, QStringLiteral("0"));
    EXPECT_NEAR(a->hatchAngle(), 0.26179939, 1e-9);
}

TEST_F(StyleApplyTest, OpaqueHidesOnlyTheBackground)
{
    const vd::EntityPtr text = Add(1), background = Add(4);
    // Opaque 1 gives the background highlight 2 and writes "1" into field 4 of its data string.
    // The text part keeps highlight 0, and opaque 0 sets the background back to 0.
    SetSelectionTextBoxOpaque(1, QStringLiteral("0"));
    EXPECT_EQ(background->highLight(), 2);
    EXPECT_EQ(GetDelimitedField(background->url(), 4, QString(QChar(127))), QStringLiteral("1"));
    EXPECT_EQ(text->highLight(), 0);
    SetSelectionTextBoxOpaque(0, QStringLiteral("0"));
    EXPECT_EQ(background->highLight(), 0);
}

TEST(PointSizeRules, WidthText)
{
    // At 72 points per inch, 0.0069444 inches reads "0.5", and "12" points gives 12/72 ≈ 0.1667
    // inches. Zero or negative widths give empty text, and text that is not a number gives 0.
    EXPECT_EQ(PenWidthPointText(0), QString());
    EXPECT_EQ(PenWidthPointText(-1), QString());
    EXPECT_EQ(PenWidthPointText(0.0069444), QStringLiteral("0.5"));
    EXPECT_NEAR(PointTextPenWidth(QStringLiteral("12")), 0.166666668, 1e-9);
    EXPECT_EQ(PointTextPenWidth(QStringLiteral("abc")), 0.0);
}

TEST(HatchSectionRule, WhichNamesShowTheHatchSections)
{
    // An empty name, "Solid" in any case, and "_NOT_SUPPORTED_" hide the hatch sections. Every
    // other name listed, including "_MIXED_BLOCKS_" and "-1", shows them.
    struct Case { const char *name; bool shown; };
    const Case cases[] = {{"", false}, {"Solid", false}, {"SOLID", false}, {"_NOT_SUPPORTED_", false},
                          {"_MIXED_BLOCKS_", true}, {"ANSI31", true}, {"-1", true}};
    for (const Case &c : cases)
        EXPECT_EQ(IsHatchPatternName(QString::fromLatin1(c.name)), c.shown) << c.name;
}
} // namespace
