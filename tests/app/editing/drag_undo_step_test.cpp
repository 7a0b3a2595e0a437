// A drag is one undo step made at its drop, in the running program: a drag taken back with
// Escape and a click on a grip that does not move leave the history as it was, full or with
// steps to redo; a drag that ends where it began and a command run again on objects it already
// put in place record nothing.
#include "app/startup/startup.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "platform/gui/drag_state.h"
#include "platform/vd/vd.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class DragUndoStepTest : public DeskProgramTest
{
};

constexpr long AlignLeft = 133;

QString Offered(long id) { return MainForm->commandbarMainMenu()->Caption(id); }

std::vector<vd::EntityPtr> Lines()
{
    std::vector<vd::EntityPtr> lines;
    for (const vd::EntityPtr &e : MainDrawing().entities()) {
        if (e->kind() == vd::EntityKind::Line && !e->isErased())
            lines.push_back(e);
    }
    return lines;
}

vd::Pt Start(const vd::EntityPtr &line) { return vd::entityCast<vd::LineEnt>(line)->startPoint(); }
vd::Pt End(const vd::EntityPtr &line) { return vd::entityCast<vd::LineEnt>(line)->endPoint(); }
vd::Pt Along(const vd::EntityPtr &line, double t) { return Start(line) + (End(line) - Start(line)) * t; }

// A line drawn with the line tool: one step.
void DrawLine(vd::Pt a, vd::Pt b) { DrawRunWithTool(ToolLine, 0, a, b); }

// The selection let go with Escape, then a click on the object at the point: it alone is
// selected.
void Pick(vd::Pt at)
{
    MainDrawingView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);
    DragOnView(at, {});
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
}

// The left button pressed on the selected line's body, the pointer moved away with it and
// Escape pressed before the button is let go: the line is back bit for bit.
void MoveAndEscape(const vd::EntityPtr &line)
{
    const vd::Pt grab = OnPixel(Along(line, 0.3));
    const vd::Pt was = Start(line), wasEnd = End(line);
    MainDrawingView()->setFocus(Qt::OtherFocusReason);
    SendViewMouse(QEvent::MouseMove, grab);
    SendViewMouse(QEvent::MouseButtonPress, grab, Qt::LeftButton);
    ASSERT_TRUE(DragGoing());
    SendViewMouse(QEvent::MouseMove, grab + vd::Pt{0.6, 0.4}, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return Start(line) != was; })) << "the line did not follow the pointer";
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    EXPECT_FALSE(DragGoing());
    SendViewMouse(QEvent::MouseButtonRelease, grab + vd::Pt{0.6, 0.4}, Qt::LeftButton);
    // Bit for bit where it was, not moved back with the rounding of the way there and back.
    EXPECT_EQ(Start(line).x, was.x);
    EXPECT_EQ(Start(line).y, was.y);
    EXPECT_EQ(End(line).x, wasEnd.x);
    EXPECT_EQ(End(line).y, wasEnd.y);
}

// A press and a release on the selected line's end grip, the pointer still.
void ClickGrip(const vd::EntityPtr &line)
{
    const vd::Pt grip = OnPixel(End(line));
    SendViewMouse(QEvent::MouseMove, grip);
    SendViewMouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    EXPECT_TRUE(DragGoing());
    SendViewMouse(QEvent::MouseButtonRelease, grip, Qt::LeftButton);
    EXPECT_FALSE(DragGoing());
}

} // namespace

TEST_F(DragUndoStepTest, ADragTakenBackAndAStillGripClickLeaveEveryStepAndRedo)
{
    // 26 lines, a step each: the history holds its 25.
    for (int i = 0; i < 26; ++i)
        DrawLine({2, 2 + 0.1 * i}, {5, 2.05 + 0.1 * i});
    ASSERT_EQ(Lines().size(), 26u);
    ASSERT_EQ(UndoStepCount(), 25);

    const struct
    {
        const char *what;
        std::function<void(const vd::EntityPtr &)> act;
    } actions[] = {{"a move taken back with Escape", MoveAndEscape}, {"a click on a grip", ClickGrip}};
    const auto leaveAlone = [&](const char *history) {
        const vd::EntityPtr line = Lines().back();
        Pick(Along(line, 0.5));
        const long position = UndoPosition;
        const QString undo = Offered(MenuId::Undo), redo = Offered(MenuId::Redo);
        for (const auto &action : actions) {
            SCOPED_TRACE(std::string(action.what) + ", " + history);
            action.act(line);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(UndoStepCount(), 25);
            EXPECT_EQ(UndoPosition, position);
            EXPECT_EQ(Offered(MenuId::Undo).toStdString(), undo.toStdString());
            EXPECT_EQ(Offered(MenuId::Redo).toStdString(), redo.toStdString());
        }
    };

    leaveAlone("the history full");
    // Edit > Undo 25 times takes back all 25 steps: the first line alone stays.
    for (int i = 0; i < 25; ++i)
        MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_EQ(UndoPosition, 0);

    leaveAlone("all 25 steps to redo");
    for (int i = 0; i < 25; ++i)
        MainForm->MainMenuExecute(MenuId::Redo);
    EXPECT_EQ(Lines().size(), 26u);
    EXPECT_EQ(UndoPosition, 25);
}

TEST_F(DragUndoStepTest, WhatChangesNothingRecordsNothing)
{
    // Lines and symbols whose left edges, moved to the first line's, come there only to a
    // rounding.
    const double xs[] = {0.13, 3.24, 4.86, 6.25};
    for (int i = 0; i < 4; ++i)
        DrawLine({xs[i], 2 + 0.37 * i}, {xs[i] + 1.3 + 0.11 * i, 2.2 + 0.41 * i});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {2.9 + 0.73 * i, 4.1 + 0.31 * i}));
    const auto selectAll = [] { MainForm->MainMenuExecute(MenuId::SelectAll); };
    const struct
    {
        const char *what;
        std::function<void()> prepare, act;
    } rows[] = {
        {"Align Left again on what it aligned",
         [&] {
             selectAll();
             MainForm->MainMenuExecute(AlignLeft);
         },
         [] { MainForm->MainMenuExecute(AlignLeft); }},
        {"a group dragged away and back", selectAll,
         [] {
             CentreViewOn(Along(Lines().back(), 0.5));
             const vd::Pt grab = OnPixel(Along(Lines().back(), 0.4));
             DragOnView(grab, {grab + vd::Pt{0.7, 0.3}, grab + vd::Pt{1.9, -0.45}, grab});
         }},
        {"a line's end dragged away and back", [] { Pick(Along(Lines().back(), 0.5)); },
         [] {
             const vd::Pt grip = OnPixel(End(Lines().back()));
             DragOnView(grip, {grip + vd::Pt{0.8, 0.5}, grip + vd::Pt{-0.3, 0.9}, grip});
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare();
        ASSERT_FALSE(HasFatalFailure());
        const long steps = UndoStepCount();
        const QString undo = Offered(MenuId::Undo);
        MainDrawing().setModified(false);
        row.act();
        EXPECT_FALSE(DragGoing());
        EXPECT_EQ(UndoStepCount(), steps);
        EXPECT_EQ(Offered(MenuId::Undo).toStdString(), undo.toStdString());
        EXPECT_FALSE(MainDrawing().modified());
    }
}

// Lines ten million inches from the origin, at the deepest zoom: a drag of one pixel, and an
// Align Left of edges one pixel apart, are steps that mark the project modified; a drag back
// to its start and the Align run again record nothing.
TEST_F(DragUndoStepTest, APixelFarFromTheOriginIsAChange)
{
    const vd::Pt far{1e7, 1e7};
    DrawLine(far + vd::Pt{-1, 0}, far + vd::Pt{1, 0});
    DrawLine(far + vd::Pt{-1, 0.02}, far + vd::Pt{1, 0.02});
    const std::vector<vd::EntityPtr> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_FALSE(MainDrawing().settings().gridSnap);
    // Zoom In until the view goes no deeper, then the lines brought into it.
    const auto pixel = [] { return MainToolCanvas().PixelSize(); };
    for (double was = 0; pixel() != was;) {
        was = pixel();
        MainForm->MainMenuExecute(MenuId::ZoomIn);
    }
    ASSERT_LT(pixel(), 0.001);
    CentreViewOn(far + vd::Pt{0, 0.01});
    const vd::Pt onePixel{pixel(), 0};
    const auto grab = [](const vd::EntityPtr &line) { return OnPixel(Along(line, 0.5)); };
    const auto selectAll = [] { MainForm->MainMenuExecute(MenuId::SelectAll); };

    const struct
    {
        const char *what;
        std::function<void()> act;
        bool step;
    } rows[] = {
        {"both lines dragged a pixel",
         [&] {
             selectAll();
             DragOnView(grab(lines[0]), {grab(lines[0]) + onePixel});
         },
         true},
        {"both lines dragged away and back",
         [&] { DragOnView(grab(lines[0]), {grab(lines[0]) + onePixel * 3, grab(lines[0]) - onePixel, grab(lines[0])}); },
         false},
        {"the second line dragged a pixel",
         [&] {
             Pick(Along(lines[1], 0.5));
             DragOnView(grab(lines[1]), {grab(lines[1]) + onePixel});
         },
         true},
        {"Align Left of edges a pixel apart",
         [&] {
             selectAll();
             MainForm->MainMenuExecute(AlignLeft);
         },
         true},
        {"Align Left again", [] { MainForm->MainMenuExecute(AlignLeft); }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const long steps = UndoStepCount();
        const vd::Pt first = Start(lines[0]), second = Start(lines[1]);
        MainDrawing().setModified(false);
        row.act();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(DragGoing());
        EXPECT_EQ(UndoStepCount(), steps + (row.step ? 1 : 0));
        EXPECT_EQ(MainDrawing().modified(), row.step);
        EXPECT_EQ(Start(lines[0]) != first || Start(lines[1]) != second, row.step) << "the lines moved";
    }
    // The left edges meet where the first line was dragged to.
    EXPECT_NEAR(Start(lines[0]).x, far.x - 1 + pixel(), pixel() / 4);
    EXPECT_NEAR(Start(lines[1]).x, Start(lines[0]).x, pixel() / 4);
}
