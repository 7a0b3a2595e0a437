// Pointer moves over the plan as a mouse gives them, through the program's own X server, counted
// as a remote display carries them: the program's connection passes through a proxy that counts
// its requests, their bytes, the pixels of the images it puts and the replies it is sent
// (support/x_server.h). A move repaints the row and the column its cross-hair leaves and the ones
// it enters, and the read-out of the pointer's place, whatever the plan's size or zoom, with a
// drawing tool's marker as with the cursor's own cross-hair; it renders nothing of the plan and
// asks the server nothing. What is on the screen after any moves is what a full repaint shows.
// CTest runs these cases a second time with Qt's images sent through the socket
// (QT_XCB_NO_MITSHM), as to a display without shared memory.
#include "canvas/model/tool_engine.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "libraries/ui/library_popups.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/numbers.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/view_mouse.h"
#include "support/widget_seen.h"
#include "support/x_server.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What one move cost: the median of each count over the moves (the pixels put on the drawing
// and beside it), and the replies to them all (those Qt waits on before it paints into shared
// memory apart).
struct MoveCost
{
    double Requests = 0, Bytes = 0, Pixels = 0, OnTheDrawing = 0;
    unsigned Replies = 0, PaintWaits = 0;
    int Moves = 0;
    std::string Answered; // the requests of the replies but the paint waits, by their opcodes
};

// The requests answered, the paint waits left out, by their opcodes (" 38 38": two QueryPointer).
std::string Answered(const XTraffic &t)
{
    std::string out;
    for (const unsigned request : t.Answered)
        if (request != 43)
            out += " " + std::to_string(request);
    return out;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A wall along the drawing's bottom and a duplex outlet above it, drawn and placed as a user does.
class PointerMotionTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        if (!TestXServerTrouble().isEmpty())
            GTEST_SKIP() << "no X server for the mouse: " << TestXServerTrouble().toStdString();
        DeskProgramTest::SetUp();
        if (!started)
            return;
        ASSERT_TRUE(meter.Trouble().isEmpty()) << meter.Trouble().toStdString();
        view = MainDrawingView();
        view->installEventFilter(&seen);
        // The outlet picked from its library and put down with a click, the placement left with
        // a right click, as a user places it.
        const double f = GetScaleRatioValue();
        DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
        MainForm->MainMenuExecute(MenuId::ZoomExtents);
        ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
        const QPoint place = view->mapToGlobal(ViewPixel({3 + 60 * f, 3 + 9 * f}));
        ASSERT_TRUE(ClickXPointer(place));
        ASSERT_TRUE(ProcessUntil([] { return MainDrawing().count() > 1; })) << "the outlet was not put down";
        ASSERT_TRUE(ClickXPointer(place, 3));
        ASSERT_TRUE(ProcessUntil([this] { return !view->markerShown(); })) << "the placement did not end";
        outlet = MainDrawing().entityAt(MainDrawing().count() - 1);
        ASSERT_EQ(outlet->kind(), vd::EntityKind::Insert);
        MoveTo(view->rect().center());
    }

    static bool Shm() { return !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"); }

    // The pointer to a pixel of the drawing; returns once the drawing has taken the move and
    // painted since.
    void MoveTo(QPoint at)
    {
        const int paints = seen.Paints;
        ASSERT_TRUE(MoveXPointer(view->mapToGlobal(at)));
        ASSERT_TRUE(ProcessUntil([&] { return seen.LastMove == at && seen.Paints > paints && view->underMouse(); }))
            << "the move to " << at.x() << ", " << at.y() << " did not come";
    }

    // What earlier steps left to come has come and been shown (pop-ups closing, the prompt box
    // once the pointer rests), and the server has all of it.
    void Settle()
    {
        ASSERT_TRUE(ProcessUntil([] {
            const LibraryPopups *popups = LibraryPopupWindows();
            return (!popups || (popups->picLibrary(1)->isHidden() && popups->picLibrary(2)->isHidden()))
                && !timerMouseInfo()->isActive() && !QApplication::activePopupWidget();
        }));
        QCoreApplication::sendPostedEvents();
        XTraffic all;
        meter.Start();
        ASSERT_TRUE(meter.Since(all));
    }

    // A walk of `count` moves from `from` by `step`, each counted on its own. The prompt box
    // shows once the pointer rests half a second, which the walk's moves may on a busy machine:
    // it waits meanwhile, and what a rest costs is counted on its own (CostOfARest).
    MoveCost CostOfMoves(QPoint from, QPoint step, int count)
    {
        Settle();
        if (seen.LastMove != from)
            MoveTo(from);
        QTimer *prompt = timerMouseInfo();
        const int rest = prompt->interval();
        prompt->setInterval(WaitLimitMs);
        const auto restore = qScopeGuard([prompt, rest] { prompt->setInterval(rest); });
        std::vector<double> requests, bytes, pixels, drawing;
        const QRect onWindow(view->mapTo(MainForm, QPoint(0, 0)), view->size());
        MoveCost cost;
        for (int i = 1; i <= count && !HasFatalFailure(); ++i) {
            meter.Start();
            MoveTo(from + i * step);
            XTraffic t;
            if (!meter.Since(t)) {
                ADD_FAILURE() << "the server did not take the move's requests";
                return cost;
            }
            requests.push_back(t.Requests);
            bytes.push_back(double(t.Bytes));
            pixels.push_back(double(t.ImagePixels));
            double on = 0;
            for (const QRect &r : t.Puts)
                on += double((r & onWindow).width()) * (r & onWindow).height();
            drawing.push_back(on);
            cost.Replies += t.Replies - t.InputFocusReplies;
            cost.PaintWaits += t.InputFocusReplies;
            cost.Answered += Answered(t);
            ++cost.Moves;
        }
        cost.Requests = Median(requests);
        cost.Bytes = Median(bytes);
        cost.Pixels = Median(pixels);
        cost.OnTheDrawing = Median(drawing);
        return cost;
    }

    // The pointer resting where the last move left it until the prompt box shows (when a move
    // armed it): what that asked of the server.
    XTraffic CostOfARest()
    {
        XTraffic t;
        if (!timerMouseInfo()->isActive())
            return t;
        meter.Start();
        EXPECT_TRUE(ProcessUntil([] { return MouseInfoShown(); })) << "the prompt box did not show";
        EXPECT_TRUE(meter.Since(t)) << "the server did not take the requests";
        return t;
    }

    // What the server shows of the drawing, and where the prompt box or another window (a tip)
    // covers it.
    struct Shown
    {
        QImage Picture;
        QRegion Covered;
    };
    Shown OnScreen() const
    {
        Shown s;
        const QPoint at = view->mapTo(MainForm, QPoint(0, 0));
        s.Picture = MainForm->screen()->grabWindow(MainForm->winId(), at.x(), at.y(), view->width(), view->height()).toImage();
        if (MouseInfoShown())
            s.Covered += picMouseInfo()->geometry();
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w != MainForm && w->isVisible())
                s.Covered += QRect(view->mapFromGlobal(w->frameGeometry().topLeft()), w->frameGeometry().size());
        return s;
    }

    // Pixels where two pictures differ outside what covers either, and the first of them.
    static long Differ(const Shown &a, const Shown &b, QPoint &first)
    {
        if (a.Picture.size() != b.Picture.size())
            return -1;
        const QRegion covered = a.Covered + b.Covered;
        long differ = 0;
        for (int y = 0; y < a.Picture.height(); ++y)
            for (int x = 0; x < a.Picture.width(); ++x)
                if (a.Picture.pixel(x, y) != b.Picture.pixel(x, y) && !covered.contains(QPoint(x, y)) && differ++ == 0)
                    first = {x, y};
        return differ;
    }

    // A walk over the drawing away from the prompt box (which stands above and right of the
    // pointer) that ends where it began: the drawing on the screen is then what it was before
    // the walk (no piece of a figure drawn on the way is left in it) and what a full repaint
    // shows (no piece of a cross-hair is left on the screen).
    void ExpectAWalkLeavesNothing(const char *after)
    {
        const QPoint from(view->width() * 2 / 3, view->height() / 3);
        if (seen.LastMove != from || XPointerPlace() != view->mapToGlobal(from))
            MoveTo(from);
        Settle();
        const Shown before = OnScreen();
        for (int i = 1; i <= 8 && !HasFatalFailure(); ++i)
            MoveTo(from + QPoint(-17 * i, 11 * i));
        MoveTo(from);
        Settle();
        if (HasFatalFailure())
            return;
        const Shown shown = OnScreen();
        view->repaint();
        const Shown whole = OnScreen();
        QPoint first;
        EXPECT_EQ(Differ(before, shown, first), 0) << after << ": the walk left pixels behind, the first at " << first.x()
                                                   << ", " << first.y();
        EXPECT_EQ(Differ(shown, whole, first), 0) << after << ": a full repaint changed pixels, the first at "
                                                  << first.x() << ", " << first.y();
    }

    // Right clicks drop the object being drawn, then leave the tool.
    void LeaveTheTool()
    {
        for (int click = 0; click < 2 && DrawingToolActive(); ++click) {
            const bool drawing = ActiveDrawingTool.ObjectInProgress != 0;
            // Apart, so that the second is no double click.
            ASSERT_TRUE(ClickXPointer(view->mapToGlobal(view->rect().center() + QPoint(40 * click, 0)), 3));
            ASSERT_TRUE(ProcessUntil([drawing] { return drawing ? ActiveDrawingTool.ObjectInProgress == 0 : !DrawingToolActive(); }));
        }
        ASSERT_FALSE(DrawingToolActive());
    }

    XTrafficMeter meter;
    WidgetSeen seen;
    vd::DrawingView *view = nullptr;
    vd::EntityPtr outlet;
};

// A move costs the strips its cross-hair leaves and enters (and a rubber band's old and new
// outlines) on the drawing, and beside it the read-outs that follow the pointer, with and without
// a drawing tool, on a small and a big plan, zoomed out and in: never the window, never a render
// of the plan, never a request waiting for a reply. With shared memory, Qt itself waits for the
// server to have read the last picture before it paints into it again (a GetInputFocus): left
// out there, and none at all without shared memory. The prompt box a rest shows asks nothing.
TEST_F(PointerMotionTest, AMoveRepaintsTheStripsItsCrossHairLeavesAndEnters)
{
    const long w = view->width(), h = view->height();
    const QPoint step(-13, 9);
    constexpr int moves = 10;
    // The rows and columns left and entered, twice over.
    const double strips = 2 * (2.0 * (w + h));
    // The rubber band's outline where it was and where it is, twice over: at most the last one's.
    const double outlines = 2 * 2 * (2.0 * (std::abs(step.x()) + std::abs(step.y())) * moves + 8);
    // Beside the drawing, the status bar's read-out of the pointer's place and, while a
    // rectangle is drawn, its width and height in the properties pane.
    const auto area = [](const QWidget *w) { return w ? double(w->width()) * w->height() : 0.0; };
    const auto readOuts = [&](bool drawing) {
        double sum = area(MainForm->lblStatus(0));
        for (int row = 0; drawing && row < 2; ++row)
            if (const LabelRowControls *r = PropertiesLabelRow(row))
                sum += area(r->Caption) + area(r->Value);
        return sum + 1024;
    };
    for (const bool big : {false, true}) {
        if (big) {
            // Copies of the outlet fill the plan, as a user's copies do.
            vd::Document &doc = MainDrawing();
            for (int i = 0; i < 20000; ++i) {
                const auto copy = vd::entityCast<vd::InsertEnt>(outlet->cloneFor(&doc));
                copy->setInsertionPoint({3 + double(i % 200) * 4, 20 + double(i / 200) * 4});
                doc.add(copy);
            }
            MainForm->MainMenuExecute(MenuId::ZoomExtents);
        }
        for (const int tool : {0, 1, 2}) {
            for (const bool zoomedIn : {false, true}) {
                MainForm->MainMenuExecute(zoomedIn ? MenuId::ZoomIn : MenuId::ZoomExtents);
                const char *tools[] = {", no tool", ", rectangle tool", ", rectangle drawn"};
                const std::string row = std::string(big ? "big plan" : "small plan") + tools[tool]
                    + (zoomedIn ? ", zoomed in" : ", whole plan");
                SCOPED_TRACE(row);
                const QPoint from(int(w) * 2 / 3, int(h) / 3);
                if (tool != 0 && !DrawingToolActive()) {
                    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Shapes"), QStringLiteral("Rectangle")));
                }
                if (tool == 2) {
                    // The first corner clicked: the moves draw the rubber band.
                    Settle();
                    MoveTo(from);
                    ASSERT_TRUE(ClickXPointer(view->mapToGlobal(from)));
                    ASSERT_TRUE(ProcessUntil([] { return ActiveDrawingTool.ObjectInProgress != 0; }));
                }
                Settle();
                const qint64 picture = view->surface().baseImage().cacheKey();
                const MoveCost cost = CostOfMoves(from, step, moves);
                ASSERT_EQ(cost.Moves, moves);
                EXPECT_EQ(view->surface().baseImage().cacheKey(), picture) << "the plan was rendered again";
                EXPECT_EQ(tool != 0, view->markerShown());
                const double onTheDrawing = strips + (tool == 2 ? outlines : 0), beside = readOuts(tool == 2);
                EXPECT_LE(cost.OnTheDrawing, onTheDrawing) << "pixels put on the drawing a move, which has " << w * h;
                EXPECT_LE(cost.Pixels - cost.OnTheDrawing, beside) << "pixels put beside the drawing a move";
                EXPECT_LE(cost.Bytes, 4 * (onTheDrawing + beside) + 2048) << "bytes sent a move";
                EXPECT_EQ(cost.Replies, 0u) << "replies to " << cost.Moves << " moves, to the requests" << cost.Answered;
                if (!Shm()) {
                    EXPECT_EQ(cost.PaintWaits, 0u) << "waits for the server to read shared memory, with none";
                }
                std::printf("%s: %.0f requests, %.0f bytes, %.0f pixels (%.0f on the drawing) a move; %u replies and %u waits "
                            "before a paint to %d moves\n",
                            row.c_str(), cost.Requests, cost.Bytes, cost.Pixels, cost.OnTheDrawing, cost.Replies,
                            cost.PaintWaits, cost.Moves);
                // The prompt box a rest shows is painted, and asks the server nothing either.
                const XTraffic rest = CostOfARest();
                EXPECT_EQ(rest.Replies - rest.InputFocusReplies, 0u) << "replies to the prompt box's showing, to" << Answered(rest);
                if (!Shm()) {
                    EXPECT_EQ(rest.InputFocusReplies, 0u) << "waits for the server, with no shared memory";
                }
                if (tool == 2 || (tool == 1 && zoomedIn))
                    LeaveTheTool();
            }
        }
    }
}

// After moves of every kind the drawing on the screen is what a full repaint shows: no piece of
// a cross-hair, a rubber band or a cursor symbol is left behind where the pointer was, after a
// pick, a menu closed over the drawing, a zoom and a pan, a rubber band, a figure drawn over the
// screen's snapshot and a symbol on the cursor.
TEST_F(PointerMotionTest, TheDrawingOnTheScreenAfterMovesIsAFullRepaint)
{
    ExpectAWalkLeavesNothing("moves of the cursor's cross-hair");

    const vd::Box box = outlet->bbox();
    const QPoint onOutlet = ViewPixel({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2});
    ASSERT_TRUE(ClickXPointer(view->mapToGlobal(onOutlet)));
    ASSERT_TRUE(ProcessUntil([] { return CountSelectionObjects(MainDrawing(), QStringLiteral("0")) == 1; })) << "not picked";
    ExpectAWalkLeavesNothing("a pick");

    // The Tools menu drops over the drawing; the pointer goes over it and back.
    QMenuBar *bar = MainForm->MenuBar();
    QAction *title = MainForm->commandbarMainMenu()->FindControl(MenuId::Tools)->Action;
    ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(title).center())));
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; })) << "the menu did not open";
    const QWidget *menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu->frameGeometry().intersects(QRect(view->mapToGlobal(QPoint(0, 0)), view->size())))
        << "the menu is not over the drawing";
    ASSERT_TRUE(MoveXPointer(menu->mapToGlobal(menu->rect().center())));
    ASSERT_TRUE(SendXKeys({{"Escape", true}, {"Escape", false, 40}}));
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed";
    ExpectAWalkLeavesNothing("a menu closed over the drawing");

    // A notch of the wheel towards the user, then a drag with the middle button.
    const QPoint middle = view->rect().center();
    const double pixel = view->view().pixelSize();
    ASSERT_TRUE(ClickXPointer(view->mapToGlobal(middle), 5));
    ASSERT_TRUE(ProcessUntil([&] { return view->view().pixelSize() != pixel; })) << "no zoom";
    const vd::Pt centre = view->view().center();
    XHandStep down, across, up;
    down.Button = up.Button = 2;
    down.Down = true;
    down.AfterMs = 30;
    across.At = view->mapToGlobal(middle + QPoint(60, 25));
    across.AfterMs = up.AfterMs = 40;
    ASSERT_TRUE(SendXHands({down, across, up}));
    ASSERT_TRUE(ProcessUntil([&] { return !(view->view().center() == centre) && seen.LastMove == middle + QPoint(60, 25); })) << "no pan";
    ExpectAWalkLeavesNothing("a zoom and a pan");

    // A rectangle's rubber band, from a corner clicked.
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Shapes"), QStringLiteral("Rectangle")));
    Settle();
    const QPoint corner(view->width() / 2, view->height() / 2);
    MoveTo(corner);
    ASSERT_TRUE(ClickXPointer(view->mapToGlobal(corner)));
    ASSERT_TRUE(ProcessUntil([] { return ActiveDrawingTool.ObjectInProgress != 0; }));
    ExpectAWalkLeavesNothing("a rubber band");
    LeaveTheTool();
    ExpectAWalkLeavesNothing("the rectangle tool left");

    // A dimension, drawn over the screen's snapshot.
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Dimensions"), QStringLiteral("Dimension"), QStringLiteral("Rotatable")));
    Settle();
    MoveTo(corner);
    ASSERT_TRUE(ClickXPointer(view->mapToGlobal(corner)));
    ASSERT_TRUE(ProcessUntil([] { return ActiveDrawingTool.ObjectInProgress != 0; }));
    ExpectAWalkLeavesNothing("a dimension over the snapshot");
    LeaveTheTool();

    // A symbol on the cursor, the cross-hair leaving out its box.
    ASSERT_TRUE(PickStarterSymbol(QStringLiteral("Duplex Outlet")));
    ExpectAWalkLeavesNothing("a symbol on the cursor");
    ASSERT_TRUE(ClickXPointer(view->mapToGlobal(view->rect().center()), 3));
    ASSERT_TRUE(ProcessUntil([this] { return !view->markerShown(); })) << "the placement did not end";
    ExpectAWalkLeavesNothing("the placement left");
}

} // namespace
