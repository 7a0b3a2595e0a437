// A wire's grip dropped in the running program where it would leave a segment shorter than the
// wire tools draw at that zoom and snap (a pixel, or a grid step while the snap is on): an end
// on the wire's other end, a corner on the corner beside it, with the snap on, off, and Space
// held in the drag. Nothing changes: the wire as it was, no undo step, the project not marked
// modified, the report and the properties pane as they were. A drop just past that step is kept.
#include "app/startup/startup.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "plan/ui/project_tree.h"
#include "platform/gui/drag_state.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "reports/model/report_rows.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QString Cable = QStringLiteral("NM-B 14/2 cable, 25 ft run");

class WireGripDropTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
    }
};

// The runs of cable the report counts.
long CableRuns()
{
    ReportRows rows;
    GatherReportInventoryRows(rows);
    long runs = 0;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i].Name == Cable)
            runs += rows[i].Quantity;
    return runs;
}

// What the properties pane shows: its visible labels and boxes.
QStringList PaneShows()
{
    QStringList shown;
    QWidget *pane = PropertiesWindow();
    for (const QLabel *l : pane->findChildren<QLabel *>())
        if (l->isVisibleTo(pane))
            shown << l->objectName() + QLatin1Char('=') + l->text();
    for (const QLineEdit *e : pane->findChildren<QLineEdit *>())
        if (e->isVisibleTo(pane))
            shown << e->objectName() + QLatin1Char('=') + e->text();
    return shown;
}

QString Offered(long id) { return MainForm->commandbarMainMenu()->Caption(id); }

std::vector<vd::Vertex> Corners(const vd::EntityPtr &wire) { return vd::entityCast<vd::PolylineEnt>(wire)->vertices(); }

// Half way along the wire's first segment, on its arc where it bulges.
vd::Pt HalfWay(const vd::EntityPtr &wire)
{
    const std::vector<vd::Vertex> v = Corners(wire);
    if (const auto arc = vd::arcFromBulge(v[0].pt(), v[1].pt(), v[0].bulge))
        return arc->pointAt(arc->start + arc->sweep / 2);
    return vd::midpoint(v[0].pt(), v[1].pt());
}

// The drawing point the pointer gives at `at`'s pixel before any snap.
vd::Pt PixelPoint(vd::Pt at) { return MainDrawingView()->control().toWorld(QPointF(ViewPixel(at))); }

bool SnapOn() { return MainDrawing().settings().gridSnap; }

void ShowPageRuler(bool shown)
{
    if (IsRulerShown(0) != shown)
        MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    ASSERT_EQ(IsRulerShown(0), shown);
}

// The pointer brought to `at` from beside it: the drawing takes the move and the snap there.
void PointerTo(vd::Pt at)
{
    SendViewMouse(QEvent::MouseMove, at + vd::Pt{0, 8 * MainToolCanvas().PixelSize()});
    SendViewMouse(QEvent::MouseMove, at);
}

// Space as the keyboard gives its press or its release to the main window.
void Space(QEvent::Type type) { WindowKey(MainForm->windowHandle(), type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")); }

// How the pointer lands: on the page ruler's grid, off it with the ruler hidden, or off it with
// Space held from the middle of the drag to after its drop.
struct Snap
{
    const char *name;
    bool ruler, space;
};
const Snap Snaps[] = {{"Snap on", true, false}, {"Snap off", false, false}, {"Space held", true, true}};

// The left button pressed on the selected wire's grip at `from`, moved to `to` and let go there.
void DragGrip(const vd::EntityPtr &wire, long grip, vd::Pt from, vd::Pt to, const Snap &snap)
{
    ASSERT_NO_FATAL_FAILURE(ShowPageRuler(snap.ruler));
    PointerTo(from);
    ASSERT_EQ(SnapOn(), snap.ruler) << "the grid snap over the page ruler";
    ASSERT_EQ(MainDrawingView()->control().gripAt(*wire, OnPixel(from)), grip) << "the press misses the grip";
    SendViewMouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_TRUE(DragGoing());
    SendViewMouse(QEvent::MouseMove, vd::midpoint(from, to), Qt::NoButton, Qt::LeftButton);
    if (snap.space) {
        Space(QEvent::KeyPress);
        ASSERT_FALSE(SnapOn()) << "Space held";
    }
    SendViewMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendViewMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton);
    EXPECT_FALSE(DragGoing());
    if (snap.space) {
        Space(QEvent::KeyRelease);
        EXPECT_TRUE(SnapOn()) << "Space let go";
    }
}

// Where the pointer at `at` puts a point in the drag: its pixel's, on the grid while it snaps.
vd::Pt Lands(vd::Pt at, const Snap &snap)
{
    const vd::Pt p = PixelPoint(at);
    return snap.ruler && !snap.space ? vd::snapToGrid(MainDrawing(), p) : p;
}

} // namespace

TEST_F(WireGripDropTest, AGripDroppedShortOfTheToolsShortestSegmentChangesNothing)
{
    // The view the drags are made in: the page ruler's grid a few pixels a step, so that a press
    // on any corner is on its grip with the snap on.
    MainCanvas *canvas = MainForm->VDPro1();
    const vd::Pt centre{4.137, 5.213};
    CentreViewOn(centre);
    ASSERT_NO_FATAL_FAILURE(ShowPageRuler(true));
    PointerTo(centre);
    ASSERT_TRUE(SnapOn()) << "no grid snap over the page ruler";
    const double step = MainDrawing().settings().gridSpacingX;
    ASSERT_EQ(MainDrawing().settings().gridSpacingY, step);
    const double dragSize = canvas->ViewSize() * step / 5 / MainToolCanvas().PixelSize();
    const auto dragView = [&] { canvas->SetView({centre.x, centre.y}, dragSize); canvas->Redraw(); };
    // The wires are drawn zoomed in: the pointer of the drag view reaches their corners no better
    // than the grid does.
    const auto drawView = [&] { canvas->SetView({centre.x, centre.y}, dragSize / 2.5); canvas->Redraw(); };
    dragView();
    const double pixel = MainToolCanvas().PixelSize();
    ASSERT_NEAR(step / pixel, 5, 0.01);

    // The corners: near each spot, a point the wire tool takes from the zoomed-in pointer that
    // the drag view's pointer does not reach and that lies a third of a step off the grid.
    struct Wire
    {
        const char *what;
        const char *entry;
        std::vector<vd::Pt> spots; // in grid steps from the centre
        std::vector<std::pair<long, long>> drops; // a grip onto a corner
    };
    const Wire wires[] = {
        {"a straight wire", "Straight Wire", {{-20, -20}, {10, -17}}, {{1, 0}, {0, 1}}},
        {"a curved wire", "Curved Wire", {{-20, -8}, {10, -5}}, {{1, 0}, {0, 1}}},
        {"a sweeping wire", "Sweeping Wire", {{-20, 4}, {10, 7}}, {{1, 0}, {0, 1}}},
        {"a straight wire of two segments", "Straight Wire", {{-20, 16}, {-5, 19}, {10, 16}}, {{1, 0}, {1, 2}}},
    };
    std::vector<std::vector<vd::Pt>> corners;
    for (const Wire &w : wires) {
        std::vector<vd::Pt> chosen;
        for (const vd::Pt spot : w.spots) {
            const vd::Pt near = centre + spot * step;
            std::vector<vd::Pt> candidates;
            drawView();
            for (int i = 0; i < 16; ++i)
                candidates.push_back(PixelPoint(near + vd::Pt{double(i % 4), double(i / 4)} * (pixel / 2.5)));
            dragView();
            const auto it = std::find_if(candidates.begin(), candidates.end(), [&](vd::Pt c) {
                return PixelPoint(c) != c && vd::distance(vd::snapToGrid(MainDrawing(), c), c) > step / 3;
            });
            ASSERT_NE(it, candidates.end()) << "no corner off the pointer's reach near " << near.x << ", " << near.y;
            chosen.push_back(*it);
        }
        corners.push_back(chosen);
    }

    // The wires drawn in Circuit 1, the ruler hidden.
    ASSERT_NO_FATAL_FAILURE(ShowPageRuler(false));
    drawView();
    std::vector<QString> handles;
    for (size_t i = 0; i < std::size(wires); ++i) {
        SCOPED_TRACE(wires[i].what);
        SelectTreeNode(FindCircuitTreeNode(4, QStringLiteral("Circuit 1")), false);
        ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Wires"), QString::fromLatin1(wires[i].entry), QStringLiteral("Free")));
        const long before = MainDrawing().count();
        for (const vd::Pt c : corners[i])
            ClickView(c);
        for (int k = 0; k < 3 && ActiveDrawingTool.ToolType != 0; ++k)
            ClickView(corners[i].back(), Qt::RightButton);
        ASSERT_EQ(ActiveDrawingTool.ToolType, 0);
        ASSERT_EQ(MainDrawing().count(), before + 1);
        handles.push_back(MainDrawing().entityAt(before)->handle());
    }
    const long runs = CableRuns();
    ASSERT_EQ(runs, long(std::size(wires)));
    dragView();
    // An undo may put back a copy of the wire.
    const auto wire = [&](size_t i) { return MainDrawing().findByHandle(handles[i]); };

    // The selected wire's corners are those of the clicks.
    const auto pick = [&](size_t i) {
        ASSERT_NO_FATAL_FAILURE(ShowPageRuler(false));
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
        DragOnView(HalfWay(wire(i)), {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        const std::vector<vd::Vertex> now = Corners(wire(i));
        ASSERT_EQ(now.size(), corners[i].size());
        for (size_t c = 0; c < now.size(); ++c)
            ASSERT_EQ(now[c].pt(), corners[i][c]) << "corner " << c;
    };

    for (size_t i = 0; i < std::size(wires); ++i) {
        SCOPED_TRACE(wires[i].what);
        pick(i);
        ASSERT_FALSE(HasFatalFailure());
        for (const auto &[grip, onto] : wires[i].drops) {
            for (const Snap &snap : Snaps) {
                SCOPED_TRACE(QStringLiteral("grip %1 onto corner %2, %3").arg(grip).arg(onto).arg(snap.name).toStdString());
                const vd::Pt from = corners[i][size_t(grip)], to = corners[i][size_t(onto)];
                ASSERT_NO_FATAL_FAILURE(ShowPageRuler(snap.ruler));
                PointerTo(to);
                const vd::Pt lands = Lands(to, snap);
                ASSERT_NE(lands, to) << "the drop lands on the corner";
                const std::vector<vd::Vertex> before = Corners(wire(i));
                const QStringList pane = PaneShows();
                const long steps = UndoStepCount(), position = UndoPosition;
                const QString undo = Offered(MenuId::Undo);
                MainDrawing().setModified(false);

                DragGrip(wire(i), grip, from, to, snap);
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_EQ(Corners(wire(i)), before) << "the wire changed";
                EXPECT_EQ(UndoStepCount(), steps);
                EXPECT_EQ(UndoPosition, position);
                EXPECT_EQ(Offered(MenuId::Undo).toStdString(), undo.toStdString());
                EXPECT_FALSE(MainDrawing().modified());
                EXPECT_EQ(CableRuns(), runs);
                EXPECT_EQ(PaneShows().join(QLatin1Char('\n')).toStdString(), pane.join(QLatin1Char('\n')).toStdString());
            }
        }
    }

    // A drop just past the shortest segment the tools draw is a change: the nearest point the
    // pointer reaches a pixel from the other end, or with the snap on a grid step.
    for (size_t s = 0; s < std::size(Snaps); ++s) {
        const Snap &snap = Snaps[s];
        const size_t i = s;
        SCOPED_TRACE(std::string(wires[i].what) + ", " + snap.name);
        pick(i);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(ShowPageRuler(snap.ruler));
        PointerTo(corners[i][0]);
        const double shortest = snap.ruler && !snap.space ? step : pixel;
        vd::Pt to{};
        double best = 1e9;
        for (int x = -3; x <= 3; ++x) {
            for (int y = -3; y <= 3; ++y) {
                const vd::Pt p = Lands(corners[i][0] + vd::Pt{double(x), double(y)} * (shortest * 0.6), snap);
                const double d = vd::distance(p, corners[i][0]);
                if (d >= shortest && d < best) {
                    best = d;
                    to = p;
                }
            }
        }
        ASSERT_LT(best, 1.6 * shortest);
        const long position = UndoPosition;
        MainDrawing().setModified(false);
        DragGrip(wire(i), 1, corners[i][1], to, snap);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Corners(wire(i))[1].pt(), to) << "the drop";
        EXPECT_EQ(UndoPosition, position + 1);
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(CableRuns(), runs);
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(Corners(wire(i))[1].pt(), corners[i][1]) << "the undo";
    }
}
