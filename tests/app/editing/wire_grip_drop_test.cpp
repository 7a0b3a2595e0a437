// A wire's or a wall's grip dropped in the running program on the grip square of another of its
// corners lands exactly on that corner, with the snap on, off, and Space held in the drag, at
// the view a plan opens in and zoomed in. On the corner beside it (an end on the wire's other
// end, a wall's end on its other end) it would leave a segment or a wall of no length: nothing
// changes (the object as it was, no undo step, the project not marked modified, the report and
// the properties pane as they were), and the wire tool's click there adds no segment. On a
// corner further along it closes the wire's loop there; a drop just off the square is kept
// where the pointer put it.
#include "app/startup/startup.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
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
#include "support/plan_drawing.h"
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

// The ruler of a menu command (Show Page Ruler, Show Floor Plan Ruler) shown or hidden: its grid
// snaps the pointer over the page while it shows.
void ShowRuler(bool shown, long ruler = MenuId::ShowPageRuler)
{
    const long n = ruler == MenuId::ShowPageRuler ? 0 : 1;
    if (IsRulerShown(n) != shown)
        MainForm->MainMenuExecute(ruler);
    ASSERT_EQ(IsRulerShown(n), shown);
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

// The left button pressed on the selected object's grip at `from`, moved to `to` and let go there.
void DragGrip(const vd::EntityPtr &object, long grip, vd::Pt from, vd::Pt to, const Snap &snap,
              long ruler = MenuId::ShowPageRuler)
{
    ASSERT_NO_FATAL_FAILURE(ShowRuler(snap.ruler, ruler));
    PointerTo(from);
    ASSERT_EQ(SnapOn(), snap.ruler) << "the grid snap over the ruler";
    ASSERT_EQ(MainDrawingView()->control().gripAt(*object, OnPixel(from)), grip) << "the press misses the grip";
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

// What a drop that changes nothing leaves as it was; taken with the project's mark cleared.
struct AsItWas
{
    std::vector<vd::Vertex> corners;
    QStringList pane;
    long steps = 0, position = 0, runs = 0;
    QString undo;
};

AsItWas Now(const vd::EntityPtr &object)
{
    MainDrawing().setModified(false);
    return {Corners(object), PaneShows(), UndoStepCount(), UndoPosition, CableRuns(), Offered(MenuId::Undo)};
}

void ExpectAsItWas(const vd::EntityPtr &object, const AsItWas &was)
{
    EXPECT_EQ(Corners(object), was.corners) << "the object changed";
    EXPECT_EQ(UndoStepCount(), was.steps);
    EXPECT_EQ(UndoPosition, was.position);
    EXPECT_EQ(Offered(MenuId::Undo).toStdString(), was.undo.toStdString());
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_EQ(CableRuns(), was.runs);
    EXPECT_EQ(PaneShows().join(QLatin1Char('\n')).toStdString(), was.pane.join(QLatin1Char('\n')).toStdString());
}

// The object picked alone with a click at `at` on it, the keyboard then the main window's.
void PickAlone(const vd::EntityPtr &object, vd::Pt at, long ruler = MenuId::ShowPageRuler)
{
    ASSERT_NO_FATAL_FAILURE(ShowRuler(false, ruler));
    MainDrawingView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
    DragOnView(at, {});
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    ASSERT_TRUE(set && set->count() == 1 && set->at(0) == object) << "the click picks the object alone";
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
}

// A wire drawn in Circuit 1 with the strip's wire `entry`, clicked through the points and ended
// with right clicks; the wire.
vd::EntityPtr DrawWire(const QString &entry, const std::vector<vd::Pt> &points)
{
    SelectTreeNode(FindCircuitTreeNode(4, QStringLiteral("Circuit 1")), false);
    if (!ChooseFromStrip(QStringLiteral("Wires"), entry, QStringLiteral("Free")))
        return nullptr;
    const long before = MainDrawing().count();
    for (const vd::Pt p : points)
        ClickView(p);
    for (int k = 0; k < 3 && ActiveDrawingTool.ToolType != 0; ++k)
        ClickView(points.back(), Qt::RightButton);
    if (ActiveDrawingTool.ToolType != 0 || MainDrawing().count() != before + 1)
        return nullptr;
    return MainDrawing().entityAt(before);
}

// What the drawing's window shows, in drawing units.
vd::Box Shown()
{
    vd::DrawingView *view = MainDrawingView();
    return vd::Box::of(view->control().toWorld(QPointF(0, 0)), view->control().toWorld(QPointF(view->width(), view->height())));
}

} // namespace

TEST_F(WireGripDropTest, AGripDroppedOnTheGripOfAnotherCornerLandsOnIt)
{
    // The view the drags are made in: the page ruler's grid a few pixels a step, so that a press
    // on any corner is on its grip with the snap on.
    MainCanvas *canvas = MainForm->VDPro1();
    const vd::Pt centre{4.137, 5.213};
    CentreViewOn(centre);
    ASSERT_NO_FATAL_FAILURE(ShowRuler(true));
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
    ASSERT_NO_FATAL_FAILURE(ShowRuler(false));
    drawView();
    std::vector<QString> handles;
    for (size_t i = 0; i < std::size(wires); ++i) {
        SCOPED_TRACE(wires[i].what);
        const vd::EntityPtr drawn = DrawWire(QString::fromLatin1(wires[i].entry), corners[i]);
        ASSERT_TRUE(drawn);
        handles.push_back(drawn->handle());
    }
    const long runs = CableRuns();
    ASSERT_EQ(runs, long(std::size(wires)));
    dragView();
    // An undo may put back a copy of the wire.
    const auto wire = [&](size_t i) { return MainDrawing().findByHandle(handles[i]); };

    // The selected wire's corners are those of the clicks.
    const auto pick = [&](size_t i) {
        ASSERT_NO_FATAL_FAILURE(PickAlone(wire(i), HalfWay(wire(i))));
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
                ASSERT_NO_FATAL_FAILURE(ShowRuler(snap.ruler));
                PointerTo(to);
                ASSERT_NE(Lands(to, snap), to) << "the pointer alone puts the corner there";
                const AsItWas was = Now(wire(i));
                DragGrip(wire(i), grip, from, to, snap);
                ASSERT_FALSE(HasFatalFailure());
                ExpectAsItWas(wire(i), was);
            }
        }
    }

    // A drop just off the grip square of the corner beside it is kept where the pointer put it:
    // the nearest point the pointer reaches whose own point and the snap's are both 5 pixels or
    // more from the corner along an axis.
    const auto offSquare = [&](vd::Pt p, vd::Pt corner) {
        return std::max(std::fabs(p.x - corner.x), std::fabs(p.y - corner.y)) >= 5 * pixel;
    };
    for (size_t s = 0; s < std::size(Snaps); ++s) {
        const Snap &snap = Snaps[s];
        const size_t i = s;
        SCOPED_TRACE(std::string(wires[i].what) + ", " + snap.name);
        pick(i);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NO_FATAL_FAILURE(ShowRuler(snap.ruler));
        const vd::Pt corner = corners[i][0];
        PointerTo(corner);
        vd::Pt at{}, to{};
        double best = 1e9;
        for (int x = -8; x <= 8; ++x) {
            for (int y = -8; y <= 8; ++y) {
                const vd::Pt pointer = corner + vd::Pt{double(x), double(y)} * pixel;
                const vd::Pt p = Lands(pointer, snap);
                const double d = vd::distance(p, corner);
                if (offSquare(PixelPoint(pointer), corner) && offSquare(p, corner) && d < best) {
                    best = d;
                    at = pointer;
                    to = p;
                }
            }
        }
        ASSERT_LT(best, 8 * pixel);
        const long position = UndoPosition;
        MainDrawing().setModified(false);
        DragGrip(wire(i), 1, corners[i][1], at, snap);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Corners(wire(i))[1].pt(), to) << "the drop";
        EXPECT_EQ(UndoPosition, position + 1);
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(CableRuns(), runs);
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(Corners(wire(i))[1].pt(), corners[i][1]) << "the undo";
    }

    // The end of the wire of two segments dropped on its start's grip square lands on the start
    // exactly, closing a loop: a change.
    const size_t loop = 3;
    for (const Snap &snap : Snaps) {
        SCOPED_TRACE(std::string(wires[loop].what) + ", " + snap.name);
        pick(loop);
        ASSERT_FALSE(HasFatalFailure());
        const long position = UndoPosition;
        MainDrawing().setModified(false);
        DragGrip(wire(loop), 2, corners[loop][2], corners[loop][0] + vd::Pt{3, -2} * pixel, snap);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Corners(wire(loop))[2].pt(), corners[loop][0]) << "the drop";
        EXPECT_EQ(UndoPosition, position + 1);
        EXPECT_TRUE(MainDrawing().modified());
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(Corners(wire(loop))[2].pt(), corners[loop][2]) << "the undo";
    }
}

// A plan on a Ledger page at 1:48, opened at the view it opens in (the page whole, a pixel larger
// than a grid step of the page ruler) and then one and three zoom steps in: a one-segment wire's
// end dropped on its other end's grip and a wall's end a pixel from its other end change nothing,
// with the snap on, off and Space held; the wire tool's click a pixel diagonal from its last
// point adds no segment.
TEST_F(WireGripDropTest, AtTheViewAPlanOpensInADropOnTheCornerBesideChangesNothing)
{
    // The page made a Ledger sheet, upright, with "Change The Paper Type...".
    ASSERT_NEAR(GetScaleRatioValue(), 1.0 / 48, 1e-12) << "a new project is at 1:48";
    ASSERT_NO_FATAL_FAILURE(ChangePaper(QStringLiteral("Ledger"), 11, 17, 1));
    ASSERT_EQ(PageInfos[1].PaperName, QStringLiteral("Ledger"));
    const PageRect page = PageBoundaries[1];
    const vd::Pt middle{(page.MinX + page.MaxX) / 2, (page.MinY + page.MaxY) / 2};

    // Furnished on the page shown whole, the floor plan ruler's snap on (a real inch a step): a
    // room, two outlets 5.5 inches apart on Circuit 1 and a straight wire between them.
    const long ruler = MenuId::ShowFloorPlanRuler;
    ASSERT_NO_FATAL_FAILURE(ShowRuler(true, ruler));
    const double f = GetScaleRatioValue();
    const std::vector<std::vector<vd::EntityPtr>> room = DrawRoomWithTool(middle - vd::Pt{3.5, 2}, 7 / f, 4 / f);
    ASSERT_EQ(room.size(), 4u);
    ASSERT_EQ(room[0].size(), 1u);
    SelectTreeNode(FindCircuitTreeNode(4, QStringLiteral("Circuit 1")), false);
    const vd::EntityPtr a = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), middle + vd::Pt{-2.75, 0.5});
    const vd::EntityPtr b = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), middle + vd::Pt{2.75, 0.5});
    ASSERT_TRUE(a && b);
    PointerTo(a->bbox().center());
    ASSERT_TRUE(SnapOn());
    const vd::EntityPtr drawn = DrawWire(QStringLiteral("Straight Wire"), {a->bbox().center(), b->bbox().center()});
    ASSERT_TRUE(drawn);
    const QString wireHandle = drawn->handle(), wallHandle = room[0][0]->handle();

    // Saved and opened again.
    const QString name = QStringLiteral("Ledger plan.vdf");
    ASSERT_TRUE(SaveProjectFile(ProjectsFolder(), name));
    {
        ModalHandler answers;
        OpenProjectFile(ProjectsFolder(), name);
        ASSERT_TRUE(answers.Messages.isEmpty()) << answers.Messages.join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(CurrentProjectFileName, name);
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const auto wire = [&] { return MainDrawing().findByHandle(wireHandle); };
    const auto wall = [&] { return MainDrawing().findByHandle(wallHandle); };
    ASSERT_TRUE(wire() && wall());
    const std::vector<vd::Vertex> ends = Corners(wire()), faces = Corners(wall());
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(vd::distance(ends[0].pt(), ends[1].pt()), 5.5, 0.05);
    ASSERT_EQ(faces.size(), 5u);
    const long runs = CableRuns();
    ASSERT_EQ(runs, 1);

    // The view it opened in shows the page whole; the ruler's grid step is less than a pixel.
    const vd::Box shown = Shown();
    EXPECT_LE(shown.xmin, page.MinX);
    EXPECT_LE(shown.ymin, page.MinY);
    EXPECT_GE(shown.xmax, page.MaxX);
    EXPECT_GE(shown.ymax, page.MaxY);
    ASSERT_NO_FATAL_FAILURE(ShowRuler(true, ruler));
    PointerTo(middle);
    ASSERT_TRUE(SnapOn());
    EXPECT_LT(MainDrawing().settings().gridSpacingX, MainToolCanvas().PixelSize());

    // The tool's wires, one a view and snap, below the room's middle.
    double toolRow = middle.y - 0.6;
    for (const int zoomSteps : {0, 1, 2}) {
        for (int k = 0; k < zoomSteps; ++k)
            MainForm->MainMenuExecute(MenuId::ZoomIn);
        const double pixel = MainToolCanvas().PixelSize();
        SCOPED_TRACE(QStringLiteral("a pixel %1 in").arg(pixel).toStdString());

        ASSERT_NO_FATAL_FAILURE(PickAlone(wire(), vd::midpoint(ends[0].pt(), ends[1].pt()), ruler));
        for (const Snap &snap : Snaps) {
            // On the corner's pixel, a pixel across and down from it, and further into its square.
            for (const vd::Pt onGrip : {vd::Pt{0, 0}, vd::Pt{1, -1}, vd::Pt{-3, 2}}) {
                SCOPED_TRACE(QStringLiteral("the wire's end on its other end's grip, %1 pixels across and %2 up, %3")
                                 .arg(onGrip.x)
                                 .arg(onGrip.y)
                                 .arg(snap.name)
                                 .toStdString());
                const AsItWas was = Now(wire());
                DragGrip(wire(), 1, ends[1].pt(), ends[0].pt() + onGrip * pixel, snap, ruler);
                ASSERT_FALSE(HasFatalFailure());
                ExpectAsItWas(wire(), was);
            }
        }

        ASSERT_NO_FATAL_FAILURE(PickAlone(wall(), vd::midpoint(faces[0].pt(), faces[2].pt()), ruler));
        for (const Snap &snap : Snaps) {
            SCOPED_TRACE(std::string("the wall's end a pixel from its other end, ") + snap.name);
            const AsItWas was = Now(wall());
            DragGrip(wall(), 1, faces[1].pt(), faces[0].pt() + vd::Pt{1, 1} * pixel, snap, ruler);
            ASSERT_FALSE(HasFatalFailure());
            ExpectAsItWas(wall(), was);
        }

        for (const Snap &snap : Snaps) {
            SCOPED_TRACE(std::string("the wire tool's click a pixel from its last point, ") + snap.name);
            ASSERT_NO_FATAL_FAILURE(ShowRuler(snap.ruler, ruler));
            SelectTreeNode(FindCircuitTreeNode(4, QStringLiteral("Circuit 1")), false);
            ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Wires"), QStringLiteral("Straight Wire"), QStringLiteral("Free")));
            const long before = MainDrawing().count();
            const vd::Pt last{middle.x + 2, toolRow};
            ClickView({middle.x - 2, toolRow});
            ClickView(last);
            if (snap.space) {
                Space(QEvent::KeyPress);
                ASSERT_FALSE(SnapOn()) << "Space held";
            }
            ClickView(last + vd::Pt{1, -1} * pixel);
            if (snap.space)
                Space(QEvent::KeyRelease);
            for (int k = 0; k < 3 && ActiveDrawingTool.ToolType != 0; ++k)
                ClickView(last, Qt::RightButton);
            ASSERT_EQ(ActiveDrawingTool.ToolType, 0);
            ASSERT_EQ(MainDrawing().count(), before + 1);
            EXPECT_EQ(Corners(MainDrawing().entityAt(before)).size(), 2u) << "a segment of its own";
            toolRow -= 0.1;
        }
    }
}
