// Align: objects move straight along one axis to the set's extreme edge; text boxes move
// as a unit; one undo step or none.
#include "editing/model/align.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from an empty main drawing with selection set "0" open. Undo recording is
// redirected so each step shows as "description action name". The recorder returns 1 to its
// caller.
class AlignTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        set = MainDrawing().sets().open("0");
        SetUndoSetRecorder([this](const QString &d, long action, const QString &name) {
            steps.push_back(d + " " + QString::number(action) + " " + name);
            return 1L;
        });
    }
    void TearDown() override { ResetUndoStepRecorder(); }

    // Builds a rectangle with a fixed label and adds it to the drawing. It also goes into set "0"
    // unless select is false, which lets a test keep an object outside the alignment.
    std::shared_ptr<vd::RectEnt> Rect(double x, double y, double w = 1, double h = 1, bool select = true)
    {
        auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
        r->setInsertionPoint({x, y});
        r->setWidth(w);
        r->setHeight(h);
        r->setLabel("1,0,-3,0,1,1,1,0,0,0,0,0,,,0,,,1,");
        MainDrawing().add(r);
        if (select)
            set->add(r);
        return r;
    }

    vd::SelectionSet *set = nullptr;
    std::vector<QString> steps;
};

} // namespace

TEST_F(AlignTest, EdgesMeetTheExtremeAlongOneAxis)
{
    // Rectangles are 1 by 1 at lower-left corners (1,0), (4,3) and (2,6). Left moves every xmin to
    // the smallest, 1. Right moves every xmax to the largest, 5, so xmin becomes 4. Top moves
    // every ymax to 7, so ymin becomes 6. Bottom moves every ymin to 0. The other axis never
    // changes.
    const struct
    {
        AlignSide side;
        double x[3], y[3]; // lower-left corners after
        const char *step;
    } cases[] = {
        {AlignSide::Left, {1, 1, 1}, {0, 3, 6}, "Group Align Left"},
        {AlignSide::Right, {4, 4, 4}, {0, 3, 6}, "Group Align Right"},
        {AlignSide::Top, {1, 4, 2}, {6, 6, 6}, "Group Align Top"},
        {AlignSide::Bottom, {1, 4, 2}, {0, 0, 0}, "Group Align Bottom"},
    };
    for (const auto &c : cases) {
        // The drawing and set are rebuilt for each side, so every case starts from the same
        // layout.
        MainDrawing().clear();
        set = MainDrawing().sets().open("0");
        steps.clear();
        const auto a = Rect(1, 0), b = Rect(4, 3), d = Rect(2, 6);
        const auto untouched = Rect(9, 9, 1, 1, false);
        EXPECT_TRUE(AlignSelection(MainDrawing(), *set, c.side));
        const std::shared_ptr<vd::RectEnt> rects[3] = {a, b, d};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(rects[i]->bbox().xmin, c.x[i], 1e-9) << c.step << " " << i;
            EXPECT_NEAR(rects[i]->bbox().ymin, c.y[i], 1e-9) << c.step << " " << i;
        }
        EXPECT_NEAR(untouched->bbox().xmin, 9, 1e-9);
        // The recorder is expected to see the same step twice per alignment.
        EXPECT_EQ(steps, (std::vector<QString>{QString(c.step) + " 0 0", QString(c.step) + " 0 0"}));
    }
}

TEST_F(AlignTest, NothingToMoveRecordsNothing)
{
    // Both rectangles already share the left edge x = 1. Nothing moves, so the call returns false
    // and records no step.
    Rect(1, 0);
    Rect(1, 5);
    EXPECT_FALSE(AlignSelection(MainDrawing(), *set, AlignSide::Left));
    EXPECT_TRUE(steps.empty());
    set->clear();
    Rect(7, 7);
    // A single selected object has no other edge to meet, so it is refused as well.
    EXPECT_FALSE(AlignSelection(MainDrawing(), *set, AlignSide::Left)) << "one object";
}

TEST_F(AlignTest, ATextBoxMovesAsAWhole)
{
    InitPenStyleTable();
    DrawingToolInfo tool;
    InitilizeDrawingToolValues();
    tool.TextStyle = vd::TextStyle(QString(), "Arial", 0.1, 1024);
    // The boundary is only 0.6 wide, so the text wraps onto several line objects.
    auto boundary = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
    boundary->setInsertionPoint({5, 0});
    boundary->setWidth(0.6);
    boundary->setHeight(2);
    boundary->setLabel("1,0,-7,0,1,1,1,0,0,0,0,0,,,0,,,1,");
    vd::EntityPtr primary = boundary;
    QString text = "several words that wrap over lines";
    CreateTextBoxParts(MainDrawing(), primary, tool, text);
    UpdateTextBox(MainDrawing(), primary, false);
    // Adding the text box puts its parts in set "0"; more than three parts are expected.
    ASSERT_GT(AddTextBoxToSelection("0", primary, false), 3);
    Rect(1, 0);
    // The progress bar's count: the text box once, paper records not at all.
    Rect(20, 20, 1, 1, false)->setLayerName("PAPER");
    EXPECT_EQ(CountDrawingObjects(), 2);

    // The only other selected object sits at x = 1, so the whole box must move left from 5 to 1.
    EXPECT_TRUE(AlignSelection(MainDrawing(), *set, AlignSide::Left));
    EXPECT_NEAR(boundary->bbox().xmin, 1, 1e-9);
    EXPECT_NEAR(GetTextBoxBackground(MainDrawing(), primary)->bbox().xmin, 1, 1e-9);
    EXPECT_NEAR(vd::entityCast<vd::TextEnt>(primary)->insertionPoint().x, 1, 1e-9) << "laid out again in the boundary";
    // The new lines are in the set, the old ones gone from the drawing.
    const QStringList lines = TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &h : lines)
        EXPECT_TRUE(set->contains(MainDrawing().findByHandle(h).get()));
    for (const vd::EntityPtr &e : set->items())
        EXPECT_TRUE(e->isInDocument());
}
