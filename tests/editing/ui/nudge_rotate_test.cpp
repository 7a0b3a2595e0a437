/*
 * Tests the nudge and rotate procedures: arrow keys and the position toolbar moving the selection,
 * R and Shift-R turning objects, a dimension tool or a symbol on the cursor, typed angles, the
 * rotate toolbar and the rotation summary. Each run of passes is timed by KeyRunTimer, whose hooks
 * the fixture replaces with a clock in whole milliseconds. Each Arm records the present time as
 * the end of a pass and stores the delay; Drive then advances the clock by that delay, lets the
 * held key go once its time has come, and calls KeyRunTick until KeyRunGoing turns false. Undo
 * steps and message boxes are caught as strings. SetUp and TearDown reset the shared globals so
 * that no case sees another's state.
 */
#include "editing/ui/nudge_rotate.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/corner_geometry.h"
#include "platform/gui/key_run.h"
#include "platform/gui/key_state.h"
#include "platform/vd/vd.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "support/process_until.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {
// Tolerance for positions and radian angles; rotation() and bounding-box checks use the looser
// 1e-6.
constexpr double Eps = 1e-7;
constexpr double Pixel = 1.0 / 96.0; // the pixel size of the canvas without a view
// Name of the selection set every procedure here is given; AddRect puts selected rectangles in it.
const QString Set0 = QStringLiteral("0");

// Label with the kind name in field 13 and the angle (radians) in field 9.
QString Label(const QString &kind, double angle = 0)
{
    // Field 14 takes the kind with an s appended, so "Rectangle" also gives "Rectangles"; the
    // angle goes in through RadiansText, and LabelAngle reads it back as a number from field 9.
    return QStringLiteral("1,0,-3,0,0,0,0,0,%1,100,0,0,%2,%2s,0,,,").arg(RadiansText(angle), kind);
}

// Drives the runs on a clock of whole milliseconds, from one tick of the run's timer to the
// next; the key (or the button) goes up at the time the case gives.
class NudgeRotateTest : public ::testing::Test
{
protected:
    // Resets happen before the hooks are installed, so defaults left by an earlier test cannot
    // replace them.
    void SetUp() override
    {
        ResetNudgeRotateServices();
        ResetKeyState();
        ResetCanvasServices();
        ResetCommandServices();
        ResetOptionsToDefaults();
        ActiveDrawingTool = DrawingToolInfo();
        ObjectDefaultSettings = {};
        MainDrawing().clear();
        // Each step becomes "description|action|set" and the recorder returns 0; in every
        // expectation below, a finished move or turn leaves two identical entries.
        SetUndoSetRecorder([this](const QString &description, long action, const QString &set) {
            undo.push_back(QStringLiteral("%1|%2|%3").arg(description).arg(action).arg(set));
            return 0L;
        });
        // Keeps "title: prompt" so a case can check the title with startsWith and the text with
        // contains; the box always answers OK.
        CommandServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages.push_back(title + QStringLiteral(": ") + prompt);
            return MsgResultOk;
        };
        // The run's timer is the test's clock: each arming is the end of a pass.
        KeyRunTimer.Arm = [this](int delay) {
            // Arming is the end of a pass, so passes holds the millisecond at which each pass
            // finished, the first at 0.
            passes.push_back(ms);
            armed = delay;
        };
        // Disarm leaves no tick to come; Drive asserts if a run is still going in that state.
        KeyRunTimer.Disarm = [this] { armed = -1; };
        KeyRunTimer.NowMs = [this] { return qint64(ms); };
        // Lets go of the key Hold pressed; the rotate-toolbar case replaces this with a real mouse
        // release.
        Release = [this] { SetKeyDown(heldKey, false); };
    }
    void TearDown() override
    {
        // Ends any run still going, for instance after a failed ASSERT in Drive, before the timer
        // hooks the run uses are reset.
        EndKeyRun();
        ResetKeyRunTimer();
        ResetUndoStepRecorder();
        ResetNudgeRotateServices();
        ResetKeyState();
        ResetCanvasServices();
        ResetCommandServices();
        ResetOptionsToDefaults();
        ActiveDrawingTool = DrawingToolInfo();
        // Measurement and the ruler arrays are set by some cases, so they are put back here too.
        ProjectMeasurement = ProjectMeasurementInfo();
        RulerInserts = {};
        RulerGridInserts = {};
        ResetRulerDisplayServices();
        MainDrawing().clear();
    }

    // Holds the key from now until the given millisecond.
    void Hold(int key, long until)
    {
        // heldKey and releaseAt are set first, because Release and Drive read them to let the key
        // go.
        heldKey = key;
        releaseAt = until;
        SetKeyDown(key, true);
    }

    // Runs the clock from tick to tick until the run going has ended, letting the key (or
    // button) go at its time.
    void Drive()
    {
        // Example for the first test: armed 350 at 0; ms goes to 350, the tick moves and arms 10;
        // this repeats to 400; at 410, which is at least 405, the key is released before the tick,
        // so the tick ends the run.
        while (KeyRunGoing()) {
            // A run still going with no tick armed would never advance the clock, so the loop
            // would spin forever.
            ASSERT_GE(armed, 0) << "a run goes on with no tick to come";
            ms += armed;
            // Cleared so that a tick which neither re-arms nor ends the run trips the assertion on
            // the next turn.
            armed = -1;
            // The release comes before the tick at the same time, so that tick already sees the
            // key up.
            if (releaseAt >= 0 && ms >= releaseAt) {
                releaseAt = -1;
                Release();
            }
            KeyRunTick();
            // Stops a run that keeps arming forever.
            ASSERT_LT(ms, 100000) << "the run never ended";
        }
    }

    // When select is false the rectangle is in the drawing but outside set "0".
    std::shared_ptr<vd::RectEnt> AddRect(vd::Pt ins, double w, double h, const QString &label, bool select = true)
    {
        auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
        r->setInsertionPoint(ins);
        r->setWidth(w);
        r->setHeight(h);
        r->setLabel(label);
        MainDrawing().add(r);
        if (select)
            MainDrawing().sets().open(Set0)->add(r);
        return r;
    }

    static double LabelAngle(const vd::EntityPtr &e)
    {
        // Field 9 of the label holds the angle in radians.
        return GetDelimitedFieldNumber(e->label(), 9);
    }
    static double GetDelimitedFieldNumber(const QString &text, int n)
    {
        return text.split(QLatin1Char(',')).value(n - 1).toDouble();
    }

    // The test clock in milliseconds, advanced only by Drive.
    long ms = 0;
    // Delay of the armed tick, or -1 when none is armed.
    int armed = -1;
    // Millisecond at which Drive lets the key go; -1 once released or when nothing is held.
    long releaseAt = -1;
    std::function<void()> Release;
    int heldKey = 0;
    std::vector<long> passes;
    QStringList undo;
    QStringList messages;
};
} // namespace

TEST_F(NudgeRotateTest, HeldArrowMovesAtOnceThenAfterTheFirstDelayThenEveryRepeat)
{
    // 0.35 and 0.01 seconds become the 350 ms first delay and the 10 ms repeats seen in passes.
    const auto rect = AddRect({1, 1}, 2, 1, Label(QStringLiteral("Rectangle")));
    Hold(VK::Right, 405);
    MoveSelectionSetProcedure(NudgeRight, Pixel, VK::Right, 0.35, 0.01, Set0);
    EXPECT_NEAR(rect->insertionPoint().x, 1 + Pixel, Eps) << "the first pass at once";
    // While the run goes on, only one entry is recorded; the second comes when the run ends.
    EXPECT_EQ(undo.size(), 1) << "the run is going";
    Drive();

    // The seven passes at 0, 350 and every 10 ms to 400 each move one Pixel; the tick at 410 falls
    // after the release at 405.
    EXPECT_EQ(passes, (std::vector<long>{0, 350, 360, 370, 380, 390, 400}));
    EXPECT_NEAR(rect->insertionPoint().x, 1 + 7 * Pixel, Eps);
    EXPECT_NEAR(rect->insertionPoint().y, 1, Eps);
    EXPECT_EQ(undo, (QStringList{"Rectangle Move|0|0", "Rectangle Move|0|0"})) << "one step for the whole run";
}

// Key 0 means nothing is held, so each call makes a single pass and records the step at once.
TEST_F(NudgeRotateTest, DirectionsAndGroupDescription)
{
    struct Case
    {
        long direction;
        vd::Pt delta;
    };
    // Up raises y and Down lowers it, as the deltas show.
    for (const Case &c : {Case{NudgeLeft, {-0.5, 0}}, Case{NudgeRight, {0.5, 0}}, Case{NudgeUp, {0, 0.5}},
                          Case{NudgeDown, {0, -0.5}}}) {
        MainDrawing().clear();
        undo.clear();
        const auto a = AddRect({0, 0}, 1, 1, Label(QStringLiteral("Rectangle")));
        const auto b = AddRect({3, 3}, 1, 1, Label(QStringLiteral("Rectangle")));
        // Neither key nor button down: one pass.
        MoveSelectionSetProcedure(c.direction, 0.5, 0, 0.5, 0.35, Set0);
        EXPECT_NEAR(a->insertionPoint().x, c.delta.x, Eps) << c.direction;
        EXPECT_NEAR(a->insertionPoint().y, c.delta.y, Eps) << c.direction;
        EXPECT_NEAR(b->insertionPoint().x, 3 + c.delta.x, Eps) << c.direction;
        // Two objects make the description "Group" instead of the kind.
        EXPECT_EQ(undo, (QStringList{"Group Move|0|0", "Group Move|0|0"}));
    }
}

// None of the three calls may move the rectangle or record a step: set "0" is empty, the set
// "missing" does not exist, and the last call runs while a message box shows.
TEST_F(NudgeRotateTest, NothingMovesForAnEmptySetOrUnderAMessageBox)
{
    const auto rect = AddRect({0, 0}, 1, 1, Label(QStringLiteral("Rectangle")), false);
    MoveSelectionSetProcedure(NudgeRight, 1, 0, 0.35, 0.01, Set0);
    MoveSelectionSetProcedure(NudgeRight, 1, 0, 0.35, 0.01, QStringLiteral("missing"));
    MainDrawing().sets().open(Set0)->add(rect);
    MessageBoxShowing = true;
    MoveSelectionSetProcedure(NudgeRight, 1, 0, 0.35, 0.01, Set0);
    MessageBoxShowing = false;
    EXPECT_EQ(rect->insertionPoint().x, 0);
    EXPECT_TRUE(undo.isEmpty());
}

// Two rulers, 0 and 1, each with its grid insert, are registered in RulerInserts and
// RulerGridInserts so that the procedures can find them by index.
TEST_F(NudgeRotateTest, LockedRulerRefusesToMove)
{
    vd::Document &doc = MainDrawing();
    for (int n : {0, 1}) {
        auto ruler = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
        ruler->setBlockName(QStringLiteral("RULER_%1").arg(n));
        ruler->setUrl(DefaultRulerString(n));
        auto grid = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
        grid->setBlockName(QStringLiteral("RULERGRID_%1").arg(n));
        doc.add(ruler);
        doc.add(grid);
        RulerInserts[size_t(n)] = ruler;
        RulerGridInserts[size_t(n)] = grid;
    }
    struct Case
    {
        long ruler;
        const char *title;
    };
    // Ruler 0 is reported as the page ruler and ruler 1 as the floor-plan ruler.
    for (const Case &c : {Case{0, "Locked Page Ruler"}, Case{1, "Locked Floor Plan Ruler"}}) {
        vd::SelectionSet *set = doc.sets().open(Set0);
        set->clear();
        set->add(RulerInserts[size_t(c.ruler)]);
        set->add(RulerGridInserts[size_t(c.ruler)]);
        const auto ruler = vd::entityCast<vd::InsertEnt>(RulerInserts[size_t(c.ruler)]);
        // While locked, the nudge shows one message naming the Lock In Place setting and neither
        // moves nor records anything.
        SetRulerProperty(c.ruler, RulerId::Locked, 1);
        messages.clear();
        undo.clear();
        MoveSelectionSetProcedure(NudgeUp, 1, 0, 0.35, 0.01, Set0);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QLatin1String(c.title))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QLatin1String("'Lock In Place'")));
        EXPECT_EQ(ruler->insertionPoint().y, 0) << "nothing moves";
        EXPECT_TRUE(undo.isEmpty()) << "nothing is recorded";

        // Unlocked, the same nudge moves the ruler and its grid up by 1 and records a Ruler Move.
        SetRulerProperty(c.ruler, RulerId::Locked, 0);
        MoveSelectionSetProcedure(NudgeUp, 1, 0, 0.35, 0.01, Set0);
        EXPECT_EQ(ruler->insertionPoint().y, 1);
        EXPECT_EQ(vd::entityCast<vd::InsertEnt>(RulerGridInserts[size_t(c.ruler)])->insertionPoint().y, 1)
            << "the grid goes with it";
        EXPECT_EQ(undo, (QStringList{"Ruler Move|0|0", "Ruler Move|0|0"}));
    }
}

TEST_F(NudgeRotateTest, AnArrowKeyNudgesAtOnceAndItsRunEndsWithTheKey)
{
    const auto rect = AddRect({0, 0}, 1, 1, Label(QStringLiteral("Rectangle")));
    // The key goes up at 1 ms, before the first repeat tick, so only the press itself moves the
    // rectangle.
    Hold(VK::Down, 1);
    StartKeyboardMoveObjects(VK::Down);
    EXPECT_NEAR(rect->insertionPoint().y, -Pixel, Eps) << "one pixel down at the press";
    EXPECT_TRUE(KeyboardMoveObjectsPending()) << "the run goes on while the key is down";
    EXPECT_FALSE(SuspendMainKeyHook) << "other keys are not kept from the program meanwhile";
    Drive();
    EXPECT_NEAR(rect->insertionPoint().y, -Pixel, Eps) << "let go before the first delay";
    EXPECT_FALSE(KeyboardMoveObjectsPending());

    // Another key than an arrow moves nothing.
    StartKeyboardMoveObjects('Q');
    EXPECT_FALSE(KeyboardMoveObjectsPending());
    EXPECT_NEAR(rect->insertionPoint().y, -Pixel, Eps);
}

TEST_F(NudgeRotateTest, InstalledHooksReachTheProcedures)
{
    const auto rect = AddRect({0, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    // Installing fills the CanvasServices hooks used below with these procedures.
    InstallNudgeRotate();
    CanvasServices.RotateProcedure(90, 'R');
    EXPECT_NEAR(LabelAngle(rect), DegreesToRadians(90), Eps);
    CanvasServices.StartKeyboardMoveObjects(VK::Left);
    // Waits on the real event loop for the move to finish; no key is held, so only the press's
    // one-pixel move left is expected, checked with a half-pixel margin.
    ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); }));
    EXPECT_LT(rect->bbox().xmin, -Pixel / 2);
}

TEST_F(NudgeRotateTest, RKeyTurnsOneObjectToTheNextMultipleOfTheStep)
{
    const auto rect = AddRect({0, 0}, 4, 2, Label(QStringLiteral("Rectangle"), DegreesToRadians(10)));
    const vd::Pt centre = rect->bbox().center();
    Hold('R', 360);
    // Example: the label angle is 10, so the first pass turns to the next multiple of 45, which is
    // 45; the pass at 350 turns to 90; the next tick comes 150 ms later, at 500, after the release
    // at 360.
    RotateProcedure(45, 'R', true, true);
    Drive();

    EXPECT_EQ(passes, (std::vector<long>{0, 350})) << "0.35 s, then every 45 / 300 s";
    // 10 -> 45 -> 90: the rectangle turned by 80 degrees about its box centre.
    EXPECT_NEAR(LabelAngle(rect), DegreesToRadians(90), Eps);
    // rotation() counts from where the rectangle was created, so it shows the 80-degree turn, not
    // the label's 90.
    EXPECT_NEAR(rect->rotation(), DegreesToRadians(90) - DegreesToRadians(10), 1e-6);
    EXPECT_NEAR(rect->bbox().center().x, centre.x, 1e-6);
    EXPECT_NEAR(rect->bbox().center().y, centre.y, 1e-6);
    EXPECT_EQ(DrawingToolReadouts.Angle, QStringLiteral("90°"));
    EXPECT_EQ(undo, (QStringList{"Rectangle Rotate|0|0", "Rectangle Rotate|0|0"}));
}

TEST_F(NudgeRotateTest, ShiftRTurnsBackwardsWithTheSameDelays)
{
    const auto rect = AddRect({0, 0}, 4, 2, Label(QStringLiteral("Rectangle")));
    // The release at 560 falls between the pass at 500 and the next tick at 650, so there are
    // three passes.
    Hold('R', 560);
    RotateProcedure(-45, 'R', true, true);
    Drive();
    EXPECT_EQ(passes, (std::vector<long>{0, 350, 500}));
    EXPECT_NEAR(LabelAngle(rect), DegreesToRadians(225), Eps) << "0 -> 315 -> 270 -> 225";
}

TEST_F(NudgeRotateTest, HeldRTurnsAGroupAboutItsCentreEvery150ms)
{
    const auto a = AddRect({0, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    const auto b = AddRect({8, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    Hold('R', 700);
    RotateProcedure(45, 'R', true, true);
    Drive();

    // Release at 700 comes before the tick at 800, so four passes turn the pair 180 degrees.
    EXPECT_EQ(passes, (std::vector<long>{0, 350, 500, 650}));
    // Four turns of 45 degrees about (5, 1): a half turn swaps the two squares.
    EXPECT_NEAR(a->bbox().xmin, 8, 1e-6);
    EXPECT_NEAR(b->bbox().xmin, 0, 1e-6);
    EXPECT_NEAR(LabelAngle(a), DegreesToRadians(180), Eps);
    EXPECT_NEAR(LabelAngle(b), DegreesToRadians(180), Eps);
    // The summary is the total turned during the run, 4 x 45.
    EXPECT_DOUBLE_EQ(NudgeRotateServices.SelectionRotation(), 180) << "the summary adds every step";
    EXPECT_EQ(DrawingToolReadouts.Angle, QStringLiteral("180°"));
    EXPECT_EQ(undo, (QStringList{"Group Rotate|0|0", "Group Rotate|0|0"}));
}

TEST_F(NudgeRotateTest, TypedAngleSetsOneObjectAndTurnsAGroupEachTime)
{
    const auto one = AddRect({0, 0}, 4, 2, Label(QStringLiteral("Rectangle"), DegreesToRadians(10)));
    // With one object, RotateToAngle sets its angle: from 10 to 30, a turn of 20.
    RotateSelectionByAngle(30, RotateToAngle, Set0);
    EXPECT_NEAR(LabelAngle(one), DegreesToRadians(30), Eps);
    EXPECT_NEAR(one->rotation(), DegreesToRadians(20), 1e-6) << "from its present 10 degrees to 30";
    EXPECT_TRUE(passes.empty()) << "no button held: one pass, and no wait for another";

    const auto two = AddRect({10, 0}, 4, 2, Label(QStringLiteral("Rectangle")));
    // With two objects, each call turns the group by 30: one goes 30 -> 60 -> 90 and two goes 0 ->
    // 30 -> 60, so the summary reads 60.
    RotateSelectionByAngle(30, RotateToAngle, Set0);
    RotateSelectionByAngle(30, RotateToAngle, Set0);
    EXPECT_NEAR(LabelAngle(one), DegreesToRadians(90), Eps);
    EXPECT_NEAR(LabelAngle(two), DegreesToRadians(60), Eps);
    EXPECT_DOUBLE_EQ(NudgeRotateServices.SelectionRotation(), 60);

    // The reset button: one object back to 0.
    MainDrawing().sets().open(Set0)->remove(two);
    // one's label is 90 and its rotation 80, so turning it to 0 is a turn of -90, leaving
    // rotation() at -10.
    RotateSelectionSetProcedure(0, RotateToAngle, 0, true, true, 0.35, 0.04, Set0);
    EXPECT_NEAR(LabelAngle(one), 0, Eps);
    EXPECT_NEAR(one->rotation(), DegreesToRadians(-10), 1e-6);
}

TEST_F(NudgeRotateTest, SingleObjectModeLeavesAGroupAlone)
{
    const auto a = AddRect({0, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    AddRect({8, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    // With two objects selected, RotateSingleObject turns nothing and records nothing.
    RotateSelectionSetProcedure(45, RotateSingleObject, 0, true, true, 0.35, 0.15, Set0);
    EXPECT_EQ(a->rotation(), 0);
    EXPECT_TRUE(undo.isEmpty());
}

TEST_F(NudgeRotateTest, RotatingKeepsTheHatchAngleAndCanLeaveTheLabel)
{
    const auto rect = AddRect({0, 0}, 4, 2, Label(QStringLiteral("Rectangle")));
    rect->setFillMode(12);
    rect->setHatchBlock(QStringLiteral("ANSI31"));
    rect->setHatchAngle(0.3);
    // Fill mode 12 with a hatch block gives a hatched rectangle; turning it by 45 must leave the
    // hatch angle at 0.3.
    RotateItems(MainDrawing(), 45, true, RotateAboutSetCentre, 0, Set0, true, false);
    EXPECT_DOUBLE_EQ(rect->hatchAngle(), 0.3);
    EXPECT_NEAR(rect->rotation(), DegreesToRadians(45), 1e-9);
    EXPECT_NEAR(LabelAngle(rect), DegreesToRadians(45), Eps);

    // From the entity's own rotation, absolute, the label left as it was.
    const QString label = rect->label();
    // Absolute turn to 90 from the present 45; the label keeps its 45.
    RotateItems(MainDrawing(), 90, false, 0, 0, Set0, false, true);
    EXPECT_NEAR(rect->rotation(), DegreesToRadians(90), 1e-6);
    EXPECT_EQ(rect->label(), label);

    // A relative turn by 0 does nothing.
    const vd::Box box = rect->bbox();
    RotateItems(MainDrawing(), 0, true, RotateAboutSetCentre, 0, Set0, false, false);
    EXPECT_EQ(rect->bbox(), box);
}

TEST_F(NudgeRotateTest, ManyObjectsRotateWithTheProgressBar)
{
    std::vector<std::shared_ptr<vd::RectEnt>> rects;
    for (int i = 0; i < 30; ++i)
        rects.push_back(AddRect({double(i) * 2, 0}, 1, 1, Label(QStringLiteral("Rectangle"))));
    // All 30 rectangles in the set turn together about the set's centre.
    RotateItems(MainDrawing(), 90, true, RotateAboutSetCentre, 0, Set0, true, false);
    for (const auto &r : rects)
        EXPECT_NEAR(LabelAngle(r), DegreesToRadians(90), Eps);
}

TEST_F(NudgeRotateTest, RKeyTurnsTheRotatableDimensionOfTheTool)
{
    // With the rotatable dimension tool active, R turns the tool and not the selection.
    ActiveDrawingTool.ToolType = ToolDimension;
    ActiveDrawingTool.ToolMode = ModeRotatableDimension;
    // Before the first click: the rotation the next dimension starts with.
    RotateProcedure(15, 'R', true, true);
    EXPECT_NEAR(ActiveDrawingTool.RotationValue, DegreesToRadians(15), Eps);

    auto dim = std::make_shared<vd::DimensionEnt>();
    dim->setRotation(DegreesToRadians(15));
    ActiveDrawingTool.ToolEntity = dim;
    passes.clear();
    Hold('R', 500);
    RotateProcedure(15, 'R', true, true);
    Drive();
    // 15 x 1.75 / 180 = 0.1458 s between repeats after the first 0.35 s.
    EXPECT_EQ(passes, (std::vector<long>{0, 350, 496}));
    // The dimension's rotation follows each step, and RotationValue is kept equal to it.
    EXPECT_NEAR(dim->rotation(), DegreesToRadians(60), Eps);
    EXPECT_NEAR(ActiveDrawingTool.RotationValue, dim->rotation(), 0);
    EXPECT_EQ(DrawingToolReadouts.Angle, QStringLiteral("60°"));
    EXPECT_TRUE(undo.isEmpty()) << "the tool's object is not yet in the drawing";
}

TEST_F(NudgeRotateTest, RKeyTurnsTheSymbolOnTheCursor)
{
    vd::Document &doc = MainDrawing();
    vd::Block *block = doc.blocks().add(QStringLiteral("OUTLET"));
    auto body = std::make_shared<vd::RectEnt>();
    body->setWidth(1);
    body->setHeight(0.5);
    block->add(body);
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setBlockName(QStringLiteral("OUTLET"));
    insert->setInsertionPoint({5, 5});
    insert->setLabel(QStringLiteral("1,4,12,1,0,0,0,0,0,100,0,0,Outlet,Outlets,0"));

    int drawn = 0;
    CanvasServices.SymbolOnCursor = [] { return true; };
    // The insert is given only through these hooks and is never added to the drawing.
    NudgeRotateServices.CursorSymbolInsert = [insert] { return insert; };
    NudgeRotateServices.DrawCursorSymbol = [&drawn](const vd::EntityPtr &) { ++drawn; };
    // A selected object stays as it is while the symbol rides on the cursor.
    const auto rect = AddRect({0, 0}, 1, 1, Label(QStringLiteral("Rectangle")));

    // -90 from 0 is shown as 270, not -90.
    RotateProcedure(-90, 'R', true, true);
    // Each turn erases the symbol on the cursor and draws it again, hence two draws for one pass.
    EXPECT_EQ(drawn, 2) << "erased and drawn again";
    EXPECT_NEAR(LabelAngle(insert), DegreesToRadians(270), Eps);
    EXPECT_NEAR(insert->rotation(), DegreesToRadians(270), Eps);
    EXPECT_NEAR(insert->bbox().xmin, 5, 1e-6) << "the box's corner stays on the cursor point";
    EXPECT_NEAR(insert->bbox().ymin, 5, 1e-6);
    EXPECT_NEAR(ObjectDefaultSettings[4].Angle, insert->rotation(), 0) << "the Power default angle";
    EXPECT_EQ(DrawingToolReadouts.Angle, QStringLiteral("270°"));
    EXPECT_EQ(rect->rotation(), 0);
    EXPECT_TRUE(undo.isEmpty());
}

TEST_F(NudgeRotateTest, PositionToolbarStepsByPixelOrCustomDistance)
{
    const auto rect = AddRect({0, 0}, 1, 1, Label(QStringLiteral("Rectangle")));
    // Mode 0 steps by one pixel.
    EXPECT_DOUBLE_EQ(PositionToolbarStep(), Pixel);
    PositionStepMode = 1;
    CustomPositionDistance = 2;
    CustomPositionDistanceReference = 0;
    EXPECT_DOUBLE_EQ(PositionToolbarStep(), 2);
    CustomPositionDistanceReference = 1;
    // Reference 1 divides the custom distance by the scale ratio: 2 at 1:48 gives 2/48.
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    EXPECT_DOUBLE_EQ(PositionToolbarStep(), 2.0 / 48);

    // Button 3 nudges up by the step; button 5 moves nothing.
    PositionToolbarButtonDown(3);
    EXPECT_NEAR(rect->insertionPoint().y, 2.0 / 48, Eps);
    PositionToolbarButtonDown(5);
    EXPECT_NEAR(rect->insertionPoint().y, 2.0 / 48, Eps) << "button 5 is no nudge";
}

TEST_F(NudgeRotateTest, RotateToolbarRepeatsWhileTheMouseButtonIsDown)
{
    const auto a = AddRect({0, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    AddRect({8, 0}, 2, 2, Label(QStringLiteral("Rectangle")));
    // The tracker makes GETMOUSEBUTTON follow the real button on the widget, which is what keeps
    // the run going.
    InstallKeyStateTracker();
    QWidget target;
    target.resize(40, 40);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    QTest::mousePress(&target, Qt::LeftButton);
    ASSERT_EQ(GETMOUSEBUTTON(), 1);
    releaseAt = 400;
    Release = [&target] { QTest::mouseRelease(&target, Qt::LeftButton); };
    // Button 4 (45 degrees), the direction reversed: clockwise.
    RotateToolbarButtonDown(4, -1);
    Drive();
    EXPECT_EQ(passes, (std::vector<long>{0, 350})) << "the release ends the run";
    EXPECT_NEAR(LabelAngle(a), DegreesToRadians(270), Eps);
    EXPECT_DOUBLE_EQ(NudgeRotateServices.SelectionRotation(), 270);
}

TEST_F(NudgeRotateTest, AddRotationOffsetShowsOrAdds)
{
    // Showing alone writes the readout and returns the value; the summary keeps -999 until
    // something is added.
    EXPECT_EQ(AddRotationOffset(false, 0, true), 0);
    EXPECT_EQ(DrawingToolReadouts.Angle, QStringLiteral("0°"));
    EXPECT_DOUBLE_EQ(NudgeRotateServices.SelectionRotation(), -999) << "showing alone changes no summary";
    AddRotationOffset(true, 30, false);
    // 30 + 345 = 375, which is shown and kept as 15.
    AddRotationOffset(true, 345, true);
    EXPECT_DOUBLE_EQ(NudgeRotateServices.SelectionRotation(), 15);
    EXPECT_EQ(DrawingToolReadouts.Angle, QStringLiteral("15°"));
}
