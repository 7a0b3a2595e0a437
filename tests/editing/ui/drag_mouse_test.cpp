// Moving and turning the working selection with the mouse, and grip reshaping through the
// mouse loop, on a scripted cursor: the undo steps they leave, the axis lock, wall snapping
// on the drop and the Edit menu.
#include "editing/ui/grips_mouse.h"
#include "editing/ui/mouse_drag.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "plan/model/wall_snap_table.h"
#include "plan/model/walls.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/key_state.h"
#include "platform/vd/vd.h"
#include "shell/core/options.h"
#include "support/process_until.h"
#include "support/user_input.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Tolerance for moves and reshapes, whose results come from plain sums; the turns use 1e-6 because
// sines and cosines add rounding.
constexpr double Eps = 1e-9;
constexpr double Pi = 3.14159265358979323846;
// Name of the working selection set that the mouse moves and turns act on.
const QString Set0 = QStringLiteral("0");

QString RectLabel(const QString &kind) { return QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,0,%1,%1s,0,,,1").arg(kind); }

class MouseDragTest : public ::testing::Test
{
protected:
    // Every test starts with an empty drawing and empty undo tables with the history installed.
    // Wall snapping is switched on here, and the value it had is kept in m_auto for TearDown.
    void SetUp() override
    {
        MainDrawing().clear();
        ResetMouseDragServices();
        ResetNudgeRotateServices();
        ResetCanvasServices();
        ClearUndoTables();
        InstallUndoHistory();
        m_auto = AutoSnapWallToWall;
        AutoSnapWallToWall = true;
        WallServices = PlanWallServices();
        ResetWallSnapTable();
        // The walls AddWall makes use this snap table entry, and 6 is how near a dropped wall must
        // come to another for the snap to act.
        WallSnapTable[size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, 1, 1, 1))].DetectionDistance = 6;

        // The drag reads the cursor from the test's field. Shift reads as shiftAtRelease once Drag
        // has marked the release, and as shift before that, so the axis lock and the snap at the
        // drop can be set apart.
        MouseDragServices.CursorPoint = [this] { return cursor; };
        MouseDragServices.ShiftDown = [this] { return shiftAtRelease && released ? true : shift; };
        // Each call is recorded, so a drag shows up as {false, true}: the menu is turned off at
        // the press and back on at the end.
        MouseDragServices.EnableEditMenu = [this](bool on) { editMenu.push_back(on); };
    }
    void TearDown() override
    {
        // Any drag a failed assertion left going is ended first, so it cannot carry into the next
        // test, before the snap setting and the tables are restored.
        EndDrag();
        AutoSnapWallToWall = m_auto;
        WallServices = PlanWallServices();
        ResetWallSnapTable();
        ResetMouseDragServices();
        ResetNudgeRotateServices();
        ResetCanvasServices();
        ClearUndoTables();
        ResetUndoStepRecorder();
        ResetUndoHistoryServices();
        MainDrawing().clear();
    }

    // With select false the rectangle stays out of set 0; the tests use these to build undo
    // history or to hold objects they select per row.
    std::shared_ptr<vd::RectEnt> AddRect(vd::Pt at, double w, double h, const QString &kind = "Rectangle",
                                         bool select = true)
    {
        auto r = std::make_shared<vd::RectEnt>();
        r->setInsertionPoint(at);
        r->setWidth(w);
        r->setHeight(h);
        r->setLayerName("FLOORPLAN");
        r->setLabel(RectLabel(kind));
        MainDrawing().add(r);
        if (select)
            MainDrawing().sets().open(Set0)->add(r);
        return r;
    }
    // The wall is built as a rectangle rotated by angle and turned into a polyline. It is not
    // selected, so a test adds it to set 0 itself when it is the one to move.
    static vd::EntityPtr AddWall(vd::Pt start, double length, double thickness, double angle)
    {
        auto body = std::make_shared<vd::RectEnt>();
        body->setInsertionPoint(start);
        body->setWidth(length);
        body->setHeight(thickness);
        body->setRotation(angle);
        // The angle goes in with 15 significant digits, so a wall at Pi / 2 keeps its angle to
        // full double precision in its label.
        body->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,%1,0,%2,%3,Stud Wall,Walls,0,KEY,Walls,0,")
                           .arg(angle, 0, 'g', 15)
                           .arg(thickness)
                           .arg(length));
        const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
        MainDrawing().add(wall);
        return wall;
    }
    // Descriptions of the recorded entries, without the category.
    static QStringList Entries()
    {
        // Steps are numbered from 1 up to UndoStepsUpperBound. The text before the first " (" is
        // kept, so "Group Move (Walls)" gives "Group Move".
        QStringList out;
        for (long i = 1; i <= UndoStepsUpperBound(); ++i)
            out.append(UndoSteps[size_t(i)].Description.section(" (", 0, 0));
        return out;
    }

    // The press (`press` starts the drag), the cursor through `path` (`moved` runs after each
    // move with its index), then the release or, with `escape`, Escape pressed on the keyboard.
    void Drag(const std::function<void()> &press, bool escape = false,
              const std::function<void(size_t)> &moved = nullptr)
    {
        // released is cleared before the press, so ShiftDown answers with shift during every move.
        released = false;
        press();
        for (size_t i = 0; i < path.size(); ++i) {
            cursor = path[i];
            // DragMoved stands for the mouse-move event at the new cursor, and moved then lets a
            // row check the state after that move.
            DragMoved();
            if (moved)
                moved(i);
        }
        // released is set before the drop, so ShiftDown answers with shiftAtRelease while the
        // release is handled.
        released = true;
        if (escape)
            PressEscape();
        else
            EndDrag();
        // Whether it ended by release or by Escape, no drag may be left going.
        EXPECT_FALSE(DragGoing());
    }

    // The drags hold the mouse in a window shown for them, where the keyboard's keys go.
    void DragInAWindow()
    {
        // The key state tracker is installed before the window exists, and the wait for the window
        // to be exposed comes before any key is sent, so Escape reaches a window the system shows.
        InstallKeyStateTracker();
        window = std::make_unique<QWidget>();
        window->resize(200, 150);
        window->show();
        ASSERT_TRUE(ProcessUntil([this] { return window->windowHandle()->isExposed(); }));
        MouseDragServices.Widget = [this] { return window.get(); };
    }

    // Escape as the keyboard gives it, through the input router: to the drag's window.
    void PressEscape()
    {
        // An ASSERT in a void helper only returns from the helper, so the failure message names
        // the missing call.
        ASSERT_TRUE(window) << "the drags are in no window (DragInAWindow)";
        TapWindowKey(window->windowHandle(), Qt::Key_Escape);
    }

    vd::Pt cursor;
    std::vector<vd::Pt> path;
    bool shift = false;
    bool shiftAtRelease = false;
    bool released = false;
    std::vector<bool> editMenu;
    std::unique_ptr<QWidget> window; // see DragInAWindow

private:
    bool m_auto = true;
};
} // namespace

// Both rectangles move by the cursor's whole offset from (1, 0.5) to (4, 3), which is (3, 2.5): a
// goes from (0, 0) to (3, 2.5) and b from x 5 to 8. One move leaves one pair of entries, and
// undoing to position 0 puts both back.
TEST_F(MouseDragTest, ADragMovesTheSetAsOneUndoStep)
{
    const auto a = AddRect({0, 0}, 2, 1);
    const auto b = AddRect({5, 5}, 1, 1);
    cursor = {1, 0.5};
    path = {{1.5, 0.5}, {2, 1}, {4, 3}};
    Drag([&] { MoveSelectionSetWithMouse(1, 0.5, true); });

    EXPECT_NEAR(a->insertionPoint().x, 3, Eps);
    EXPECT_NEAR(a->insertionPoint().y, 2.5, Eps);
    EXPECT_NEAR(b->insertionPoint().x, 8, Eps);
    EXPECT_EQ(Entries(), (QStringList{"Group Move", "Group Move"}));
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_EQ(editMenu, (std::vector<bool>{false, true}));

    UndoRedo(UndoPosition, 0);
    EXPECT_NEAR(a->insertionPoint().x, 0, Eps);
    EXPECT_NEAR(b->insertionPoint().y, 5, Eps);
}

// With Shift held, the first movement picks the axis, and the final cursor (4, 3) then counts only
// along it. From (0.1, 1) the rectangle ends at (0, 3); from (1, 0.1) it ends at (4, 0).
TEST_F(MouseDragTest, ShiftKeepsTheAxisOfTheFirstMovement)
{
    struct Case
    {
        vd::Pt first;
        vd::Pt expected;
    } cases[] = {
        {{0.1, 1}, {0, 3}}, // mostly upward: vertical only
        {{1, 0.1}, {4, 0}}, // mostly sideways: horizontal only
    };
    for (const Case &c : cases) {
        MainDrawing().clear();
        ClearUndoTables();
        const auto r = AddRect({0, 0}, 1, 1);
        shift = true;
        cursor = {0, 0};
        path = {c.first, {4, 3}};
        Drag([&] { MoveSelectionSetWithMouse(0, 0, true); });
        EXPECT_NEAR(r->insertionPoint().x, c.expected.x, Eps) << c.first.x;
        EXPECT_NEAR(r->insertionPoint().y, c.expected.y, Eps) << c.first.x;
    }
}

// A press released where it began records no step and moves nothing, but it still turns the Edit
// menu off and on. With set 0 empty, the press does not start a drag and the menu is never
// touched.
TEST_F(MouseDragTest, APressWithoutMovingRecordsNothingAndTheMenuComesBack)
{
    const auto r = AddRect({0, 0}, 1, 1);
    cursor = {0.5, 0.5};
    path = {{0.5, 0.5}};
    Drag([&] { MoveSelectionSetWithMouse(0.5, 0.5, true); });
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_NEAR(r->insertionPoint().x, 0, Eps);
    EXPECT_EQ(editMenu, (std::vector<bool>{false, true}));

    // Nothing selected: nothing at all.
    editMenu.clear();
    MainDrawing().sets().find(Set0)->clear();
    Drag([&] { MoveSelectionSetWithMouse(0.5, 0.5, true); });
    EXPECT_TRUE(editMenu.empty());
}

// The selected vertical wall is dragged by (0, -26), so its first corner would land at (97, 4),
// near the first wall. With Shift up at the release the snap moves it elsewhere; with Shift down
// it stays at (97, 4). Either way the move is one pair of Wall Move entries.
TEST_F(MouseDragTest, ADroppedWallSnapsUnlessShiftIsDownAtTheRelease)
{
    AddWall({0, 0}, 100, 10, 0);
    for (const bool shiftUp : {false, true}) {
        MainDrawing().sets().open(Set0)->clear();
        ClearUndoTables();
        const vd::EntityPtr moved = AddWall({97, 30}, 40, 6, Pi / 2);
        MainDrawing().sets().open(Set0)->add(moved);
        shiftAtRelease = shiftUp;
        cursor = {97, 30};
        path = {{97, 20}, {97, 4}};
        Drag([&] { MoveSelectionSetWithMouse(97, 30, true); });
        const vd::Pt corner = vd::entityCast<vd::PolylineEnt>(moved)->vertexAt(0).pt();
        if (shiftUp) {
            EXPECT_NEAR(corner.x, 97, Eps);
            EXPECT_NEAR(corner.y, 4, Eps);
        } else {
            EXPECT_FALSE(std::fabs(corner.x - 97) < Eps && std::fabs(corner.y - 4) < Eps) << "snapped";
            // Redo after undo gives back the snapped wall.
            const vd::Pt snapped = corner;
            UndoRedo(UndoPosition, 0);
            UndoRedo(UndoPosition + 1, 1);
            // After undo and redo the wall is found again by its handle, rather than through the
            // pointer held from before.
            const vd::EntityPtr now = MainDrawing().findByHandle(moved->handle());
            ASSERT_TRUE(now);
            const vd::Pt again = vd::entityCast<vd::PolylineEnt>(now)->vertexAt(0).pt();
            EXPECT_NEAR(again.x, snapped.x, Eps);
            EXPECT_NEAR(again.y, snapped.y, Eps);
        }
        EXPECT_EQ(Entries(), (QStringList{"Wall Move", "Wall Move"}));
        // The moved wall is erased, so the next pass starts with only the first wall in the
        // drawing.
        MainDrawing().erase(MainDrawing().findByHandle(moved->handle()));
    }
}

// A wall moved a little off its neighbour's side, and dropped: the snap puts it back, and a
// move that ends where it began is no step.
TEST_F(MouseDragTest, AWallTheSnapPutsBackIsNoStep)
{
    // The first drag snaps the wall as in the test above. The second starts at the snapped corner
    // and ends 0.7 to the side, and the snap puts every corner back.
    AddWall({0, 0}, 100, 10, 0);
    const vd::EntityPtr moved = AddWall({97, 30}, 40, 6, Pi / 2);
    MainDrawing().sets().open(Set0)->add(moved);
    cursor = {97, 30};
    path = {{97, 20}, {97, 4}};
    Drag([&] { MoveSelectionSetWithMouse(97, 30, true); });
    ASSERT_EQ(Entries(), (QStringList{"Wall Move", "Wall Move"}));
    const auto corners = [&] { return vd::entityCast<vd::PolylineEnt>(moved)->vertices(); };
    const std::vector<vd::Vertex> snapped = corners();
    // Modified is cleared after the first drag, so the check at the end shows that the second
    // drag, which ends where it began, does not mark the drawing changed.
    MainDrawing().setModified(false);

    cursor = snapped.front().pt();
    path = {cursor + vd::Pt{0.4, 0.3}, cursor + vd::Pt{0.7, 0}};
    Drag([&] { MoveSelectionSetWithMouse(cursor.x, cursor.y, true); });
    ASSERT_EQ(corners().size(), snapped.size());
    for (size_t i = 0; i < snapped.size(); ++i) {
        EXPECT_NEAR(corners()[i].x, snapped[i].x, 1e-9) << i;
        EXPECT_NEAR(corners()[i].y, snapped[i].y, 1e-9) << i;
    }
    EXPECT_EQ(Entries(), (QStringList{"Wall Move", "Wall Move"}));
    EXPECT_FALSE(MainDrawing().modified());
}

// The two 2 by 2 rectangles span (0, 0) to (6, 2), so they turn about (3, 1). The cursor goes from
// (6, 1), at 0 degrees, to (3, 4), at 90. b's corner (4, 0), at (1, -1) from the centre, turns to
// (1, 1) and ends at (4, 2).
TEST_F(MouseDragTest, TurningAGroupIsOneStepUndoneInOneGo)
{
    const auto a = AddRect({0, 0}, 2, 2);
    const auto b = AddRect({4, 0}, 2, 2);
    // Centre (3, 1); the cursor goes round a quarter turn in steps.
    cursor = {6, 1};
    path = {{3 + 3 * std::cos(Pi / 8), 1 + 3 * std::sin(Pi / 8)},
            {3 + 3 * std::cos(Pi / 4), 1 + 3 * std::sin(Pi / 4)},
            {3, 4}};
    Drag([&] { RotateSelectionSetWithMouse(Set0); });
    EXPECT_NEAR(a->rotation(), Pi / 2, 1e-6);
    EXPECT_NEAR(b->insertionPoint().x, 4, 1e-6);
    EXPECT_NEAR(b->insertionPoint().y, 2, 1e-6);
    EXPECT_EQ(Entries(), (QStringList{"Group Rotate", "Group Rotate"}));
    EXPECT_EQ(editMenu, (std::vector<bool>{false, true}));

    UndoRedo(UndoPosition, 0);
    EXPECT_NEAR(a->rotation(), 0, 1e-9);
    EXPECT_NEAR(b->insertionPoint().x, 4, 1e-9);
    EXPECT_NEAR(b->insertionPoint().y, 0, 1e-9);
}

// The window system may give several moves of the pointer as one (a busy machine): a move that
// jumps more than 45 degrees turns the objects 45 degrees, and they catch up with the pointer on
// the next moves and at the drop, so they end pointing where it was let go; brought back to where
// it pointed at the press, the pointer turned nothing.
TEST_F(MouseDragTest, ATurnCutShortCatchesUpWithThePointer)
{
    // Each move of the path is one event, so a jump of 90 degrees in one move turns the objects
    // 45, as passes shows, and the drop brings them to turned. std::remainder compares the angles
    // modulo a full turn.
    const struct
    {
        const char *what;
        std::vector<vd::Pt> path;   // about the centre (3, 1) from (6, 1)
        std::vector<double> passes; // where the objects point after each move, degrees
        double turned;              // where they end
    } rows[] = {
        {"let go after a quarter turn in one jump", {{3, 4}}, {45}, 90},
        {"a half turn in one jump, then on a quarter", {{0, 1}, {3, -2}}, {45, 0}, 270},
        {"a quarter turn in one jump and on an eighth", {{3, 4}, {3 - 3 * std::cos(Pi / 4), 1 + 3 * std::sin(Pi / 4)}}, {45, 90}, 135},
        {"out a quarter turn in one jump and back", {{3, 4}, {6, 1}}, {45, 0}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        MainDrawing().clear();
        ClearUndoTables();
        InstallUndoHistory();
        const auto a = AddRect({0, 0}, 2, 2);
        const auto b = AddRect({4, 0}, 2, 2);
        const auto copy = b->clone();
        cursor = {6, 1};
        path = row.path;
        Drag([&] { RotateSelectionSetWithMouse(Set0); }, false, [&](size_t i) {
            EXPECT_NEAR(std::remainder(a->rotation() - row.passes[i] * Pi / 180, 2 * Pi), 0, 1e-6) << "after move " << i + 1;
        });
        const double t = row.turned * Pi / 180;
        EXPECT_NEAR(std::remainder(a->rotation() - t, 2 * Pi), 0, 1e-6);
        // b's corner, (1, -1) from the centre, turned as far
        EXPECT_NEAR(b->insertionPoint().x, 3 + std::cos(t) + std::sin(t), 1e-6);
        EXPECT_NEAR(b->insertionPoint().y, 1 + std::sin(t) - std::cos(t), 1e-6);
        // A turn that ends where it began must leave b the same as its clone and record no step at
        // all.
        if (row.turned == 0) {
            EXPECT_TRUE(b->sameContent(*copy, false)) << "bit for bit as it was";
            EXPECT_EQ(Entries(), QStringList());
        } else {
            EXPECT_EQ(Entries(), (QStringList{"Group Rotate", "Group Rotate"}));
        }
    }
}

TEST_F(MouseDragTest, AQuickSwingTurnsAtMost45DegreesAStep)
{
    // GETOFFSETFROMANGLES gives the signed shortest turn from the first angle to the second, cut
    // to the third. From 350 to 10 is +20, from 10 to 350 is -20, from 0 to 120 is cut to 45, and
    // from 0 to 240, which is -120 the short way, is cut to -45.
    EXPECT_NEAR(GETOFFSETFROMANGLES(10, 20, 45), 10, Eps);
    EXPECT_NEAR(GETOFFSETFROMANGLES(350, 10, 45), 20, Eps);
    EXPECT_NEAR(GETOFFSETFROMANGLES(10, 350, 45), -20, Eps);
    EXPECT_NEAR(GETOFFSETFROMANGLES(0, 120, 45), 45, Eps);
    EXPECT_NEAR(GETOFFSETFROMANGLES(0, 240, 45), -45, Eps);
}

TEST_F(MouseDragTest, AGripPressWithoutMovingLeavesNoUndoStepAndTheCaption)
{
    const auto done = AddRect({9, 9}, 1, 1, "Rectangle", false);
    // Two entries for an unselected rectangle come first, so there is a caption and history to
    // check the grip drag leaves untouched.
    AddUndoStepForObject("Rectangle Move", UndoActionChange, done);
    AddUndoStepForObject("Rectangle Move", UndoActionChange, done);
    const QString caption = UndoCommandCaption();
    const QStringList before = Entries();

    const auto r = AddRect({0, 0}, 2, 1);
    r->setPenColor(vd::Color::index(3));
    const bool grips = r->showGrips();
    cursor = {2, 1};
    path = {{2, 1}};
    // Grip 1 is pressed at (2, 1) and released there. No entry is added, the caption stays, and
    // the pen colour and grip display come back as they were, with mouse moves no longer
    // suppressed.
    Drag([&] { ResizeObjectWithGrips(r, 1); });
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(UndoCommandCaption(), caption);
    EXPECT_EQ(r->penColor(), vd::Color::index(3));
    EXPECT_EQ(r->showGrips(), grips) << "the object's look is as it was";
    EXPECT_FALSE(MouseMoveSuppressed);

    path = {{3, 2}, {4, 4}};
    // The grip ends at (4, 4) while the corner at (0, 0) stays, so the rectangle becomes 4 by 4.
    // That is one Rectangle Resize pair, which undoing to position 0 takes back to width 2.
    Drag([&] { ResizeObjectWithGrips(r, 1); });
    EXPECT_NEAR(r->width(), 4, Eps);
    EXPECT_NEAR(r->height(), 4, Eps);
    EXPECT_EQ(Entries(), before + QStringList({"Rectangle Resize", "Rectangle Resize"}));
    EXPECT_FALSE(MouseMoveSuppressed);
    UndoRedo(UndoPosition, 0);
    EXPECT_NEAR(r->width(), 2, Eps);
}

TEST_F(MouseDragTest, TheCanvasHookReshapesAndDragsASymbolPressedOnItsInsertionPoint)
{
    // InstallMouseDrag fills the canvas hook, so this test goes through CanvasServices rather than
    // calling the grip function directly. The grip dragged from (2, 1) to (3, 3) makes the
    // rectangle 3 by 3.
    InstallMouseDrag();
    const auto r = AddRect({0, 0}, 2, 1);
    cursor = {2, 1};
    path = {{3, 3}};
    Drag([&] { CanvasServices.ResizeObjectWithGrips(r, 1); });
    EXPECT_NEAR(r->width(), 3, Eps);
    EXPECT_NEAR(r->height(), 3, Eps);

    // A symbol shows no grips; the press on its insertion point moves it.
    MainDrawing().sets().open(Set0)->clear();
    ClearUndoTables();
    auto symbol = std::make_shared<vd::InsertEnt>();
    symbol->setInsertionPoint({10, 10});
    symbol->setLayerName("FLOORPLAN");
    symbol->setLabel(QStringLiteral("1,4,3,1,0,0,0,0,0,100,0,0,Duplex Outlet,Duplex Outlets,0,,,1"));
    MainDrawing().add(symbol);
    MainDrawing().sets().open(Set0)->add(symbol);
    cursor = {10, 10};
    path = {{12, 11}, {15, 13}};
    // Grip 0 is the symbol's insertion point, so the press moves the whole symbol by the cursor's
    // (5, 3) to (15, 13), as one pair of Move entries.
    Drag([&] { CanvasServices.ResizeObjectWithGrips(symbol, 0); });
    EXPECT_NEAR(symbol->insertionPoint().x, 15, Eps);
    EXPECT_NEAR(symbol->insertionPoint().y, 13, Eps);
    ASSERT_EQ(Entries().size(), 2);
    EXPECT_TRUE(Entries().at(0).endsWith(" Move")) << Entries().at(0).toStdString();
}

// Escape pressed in the middle of a drag puts everything back where it was: no step is left, the
// steps before it keep their caption, and the drawing is as unchanged as it was.
TEST_F(MouseDragTest, EscapeTakesEveryDragBack)
{
    // Escape has to come from the keyboard through a shown window, so that window is made before
    // any drag.
    DragInAWindow();
    const auto done = AddRect({50, 50}, 1, 1, "Rectangle", false);
    AddUndoStepForObject("Rectangle Move", UndoActionChange, done);
    AddUndoStepForObject("Rectangle Move", UndoActionChange, done);
    const QString caption = UndoCommandCaption();
    const QStringList before = Entries();

    auto symbol = std::make_shared<vd::InsertEnt>();
    symbol->setInsertionPoint({10.1, 10.3});
    symbol->setLayerName("FLOORPLAN");
    symbol->setLabel(QStringLiteral("1,4,3,1,0,0,0,0,0,100,0,0,Duplex Outlet,Duplex Outlets,0,,,1"));
    MainDrawing().add(symbol);
    const auto a = AddRect({0.3, 0.7}, 2, 2, "Rectangle", false);
    const auto b = AddRect({4.1, 0.2}, 2, 2, "Rectangle", false);
    const auto reshaped = AddRect({20, 20}, 2, 1, "Rectangle", false);
    const struct
    {
        const char *name;
        std::vector<vd::EntityPtr> selected;
        vd::Pt start;
        std::vector<vd::Pt> path;
        std::function<void()> press;
    } rows[] = {
        {"a group moved", {a, b}, {1, 1}, {{1.7, 1.3}, {4.9, 3.3}}, [] { MoveSelectionSetWithMouse(1, 1, true); }},
        {"a symbol moved", {symbol}, {10, 10}, {{12.2, 11}, {15.3, 13.9}}, [] { MoveSelectionSetWithMouse(10, 10, true); }},
        {"a group turned", {a, b}, {7, 1}, {{5, 4}, {3, 5}}, [] { RotateSelectionSetWithMouse(Set0); }},
        {"a rectangle reshaped", {reshaped}, {22, 21}, {{23, 22}, {25, 27}},
         [&] { ResizeObjectWithGrips(reshaped, 1); }},
    };
    // Each row selects its own objects in set 0, clears modified, and keeps their boxes and the
    // symbol's point. Escape is then pressed in the middle of the drag instead of a release.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        vd::SelectionSet *set = MainDrawing().sets().open(Set0);
        set->clear();
        for (const vd::EntityPtr &e : row.selected)
            set->add(e);
        MainDrawing().setModified(false);
        std::vector<vd::Box> boxes;
        for (const vd::EntityPtr &e : row.selected)
            boxes.push_back(e->bbox());
        const vd::Pt symbolAt = symbol->insertionPoint();
        editMenu.clear();
        cursor = row.start;
        path = row.path;
        Drag(row.press, true);

        // Turned back by the whole turn: as near as the turns' sums come.
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].isEmpty())
                continue; // the symbol without a drawing: its insertion point below
            EXPECT_NEAR(row.selected[i]->bbox().xmin, boxes[i].xmin, 1e-6) << i;
            EXPECT_NEAR(row.selected[i]->bbox().ymin, boxes[i].ymin, 1e-6) << i;
            EXPECT_NEAR(row.selected[i]->bbox().xmax, boxes[i].xmax, 1e-6) << i;
            EXPECT_NEAR(row.selected[i]->bbox().ymax, boxes[i].ymax, 1e-6) << i;
        }
        EXPECT_EQ(symbol->insertionPoint(), symbolAt) << "a symbol goes back exactly";
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(UndoCommandCaption(), caption);
        EXPECT_FALSE(MainDrawing().modified());
        EXPECT_FALSE(MouseMoveSuppressed);
        // Either the drag never touched the Edit menu, or the last call turned it back on.
        EXPECT_EQ(editMenu.empty() ? true : editMenu.back(), true) << "the Edit menu comes back";
    }
}
