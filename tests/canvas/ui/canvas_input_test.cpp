// Mouse and keys on the canvas: previews that leave no trace, polylines finished by a right
// click, zooms and pans during a tool, the measurements started by held keys, the window
// rubber band, double clicks and the key hook.
#include "canvas_fixture.h"

#include "canvas/ui/canvas_zoom.h"
#include "document/model/editing_services.h"
#include "support/process_until.h"

#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <optional>

namespace {
// One tool to exercise: the tool and mode handed to Start, and a name that goes into failure
// messages and into the screenshot file name.
struct ToolCase
{
    long tool, mode;
    const char *name;
};
// Each entry is started in turn by EveryPreviewIsDrawnAndTakenAwayExactly. Several modes of the
// same tool (line, circle, dimension) are listed as separate cases, so each mode's preview is
// checked on its own.
const ToolCase PreviewTools[] = {
    {ToolLine, ModeFree, "line"},          {ToolLine, ModeSnap30, "line_snap30"},   {ToolPolyline, ModeFree, "polyline"},
    {ToolRectangle, 0, "rectangle"},       {ToolCircle, ModeFree, "circle_centre"}, {ToolCircle, ModeSnap90, "circle_square"},
    {ToolEllipse, 0, "ellipse"},           {ToolArc, 0, "arc"},                     {ToolTextBox, 0, "text_box"},
    {ToolImageBox, 0, "image_box"},        {ToolDimension, ModeSnap15, "dimension"}, {ToolDimension, ModeRotatableDimension, "dimension_rotated"},
    {ToolBox, 0, "box"},                   {ToolCurvedWire, ModeFree, "curved_wire"}, {ToolSweepingWire, 0, "sweeping_wire"},
};
} // namespace

// Each tool's first point is set at (12,62), and then the cursor is moved twice. The preview must
// be visible, and taking it away must restore every pixel of the drawing.
TEST_F(CanvasTest, EveryPreviewIsDrawnAndTakenAwayExactly)
{
    ActiveDrawingTool.FillMode = 1; // filled shapes cross the drawing too
    // Non-zero bulges and dimension line offset are set before any tool starts, so the arc, wire
    // and dimension cases draw their previews with them.
    ActiveDrawingTool.ArcBulge = 0.4;
    ActiveDrawingTool.WireBulge = 0.3;
    ActiveDrawingTool.DimensionLineOffset = 6;
    // Dimension text and arrows large enough to see at this scale.
    vd::DimStyle *standard = view->doc().dimStyles().find(QStringLiteral("Standard"));
    standard->setTextHeight(4);
    standard->setArrowSize(2);
    // Changing the dimension style marks the document modified, so the flag is cleared again
    // before the loop.
    view->doc().setModified(false);
    // When this environment variable is set and not empty, each case's screen is also saved there
    // as tool_<name>.png. When it is unset, nothing is written.
    const QString shots = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    for (const ToolCase &c : PreviewTools) {
        Start(c.tool, c.mode);
        // The pointer reaches the point before the press, as a user's pointer would, so the click
        // sets the first point where the cursor already is.
        Move(12, 62);
        Click(12, 62);
        // Two moves in a row: the preview drawn at (55,40) has to be erased before it is drawn at
        // (60,33). Any trace of the first one would survive into RemainsAfterErase.
        Move(55, 40);
        Move(60, 33);
        // More than 50 changed pixels out of the 120000 on the 400 x 300 surface counts as a
        // visible rubber band.
        EXPECT_GT(Remains(), 50) << c.name << ": the rubber band shows";
        if (!shots.isEmpty())
            view->grab().save(QDir(shots).filePath(QStringLiteral("tool_%1.png").arg(QString::fromLatin1(c.name))));
        // Zero means the exclusive-or erase of the preview and the marker restored the base image
        // exactly.
        EXPECT_EQ(RemainsAfterErase(), 0) << c.name;
        // Leaving the tool before the next Start means each case begins from the point-setting
        // state.
        ExitDrawingTool(false);
    }
}

// Three left clicks set the vertices, and a right click at a fourth point finishes the polyline
// without adding that point. The fixture's 11 entities become 12, and the new polyline is at index
// 11.
TEST_F(CanvasTest, PolylineFinishedByARightClick)
{
    Start(ToolPolyline, ModeFree);
    const vd::Pt points[] = {{10, 10}, {40, 10}, {40, 50}};
    for (const vd::Pt p : points) {
        Move(p.x, p.y);
        Click(p.x, p.y);
    }
    // (70,60) is not one of the clicked points, so the vertex count of 3 shows that the right
    // click's position was not taken as a vertex.
    Move(70, 60);
    Click(70, 60, Qt::RightButton);
    ASSERT_EQ(view->doc().count(), 12);
    const auto pl = vd::entityCast<vd::PolylineEnt>(view->doc().entityAt(11));
    ASSERT_TRUE(pl);
    ASSERT_EQ(pl->vertexCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pl->vertexAt(i).pt(), points[i]);
    // Four undo steps for one polyline with three vertices: two creation steps followed by two
    // segment steps, in this order.
    EXPECT_EQ(steps, (QStringList{"Polyline Creation", "Polyline Creation", "Polyline Segment Creation",
                                  "Polyline Segment Creation"}));
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolPolyline) << "the tool waits for the next polyline";
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
    // The tool waits with no object in progress, yet the finished polyline's preview must not be
    // left on screen.
    EXPECT_EQ(RemainsAfterErase(), 0);
    // A second right click leaves the tool.
    Click(70, 60, Qt::RightButton);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
}

// For each tool, a wheel step zooms in while an object is in progress. The object must survive the
// zoom, and both the preview redrawn after the zoom and the one left by zooming out must erase
// cleanly.
TEST_F(CanvasTest, WheelZoomDuringAToolLeavesNoRemains)
{
    for (const ToolCase &c : {ToolCase{ToolRectangle, 0, "rectangle"}, ToolCase{ToolDimension, ModeFree, "dimension"},
                              ToolCase{ToolPolyline, ModeFree, "polyline"}}) {
        // The view is restored at the start of each case, so every case begins at the fixture's
        // 75-unit view whatever the previous case's two wheel steps left.
        view->view().setCenter({50, 37.5});
        view->view().setViewSize(75);
        Start(c.tool, c.mode);
        Move(30, 30);
        Click(30, 30);
        Move(60, 45);
        // For the polyline, a second point is clicked, so the preview at the wheel step includes a
        // fixed segment as well as the rubber one.
        if (c.tool == ToolPolyline) {
            Click(60, 45);
            Move(65, 20);
        }
        const double size = view->view().viewSize();
        Wheel(60, 45, -120); // towards the user: zoom in
        EXPECT_LT(view->view().viewSize(), size) << c.name;
        EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 1) << c.name << ": the object stays";
        Move(58, 40);
        EXPECT_GT(Remains(), 0);
        EXPECT_EQ(RemainsAfterErase(), 0) << c.name;
        // This is checked straight after the wheel, with no move in between, so the preview the
        // zoom itself redraws must also erase exactly.
        Wheel(58, 40, 120);
        EXPECT_EQ(RemainsAfterErase(), 0) << c.name << " after zooming out";
        ExitDrawingTool(false);
    }
}

TEST_F(CanvasTest, AnyViewChangeRetakesTheSnapshot)
{
    // A zoom that is not the canvas's own (a menu command): the dimension's snapshot is
    // taken again, so restoring it never shows the old view.
    Start(ToolDimension, ModeFree);
    Move(30, 30);
    Click(30, 30);
    Move(60, 45);
    view->control().zoom(QStringLiteral("s"), 1.5);
    // The move after the zoom redraws the preview in the new view; erasing it must match the base
    // image of the zoomed view, not the old one.
    Move(55, 40);
    EXPECT_EQ(RemainsAfterErase(), 0);
    // A redraw by someone else wipes the preview: nothing stale is drawn back.
    Move(50, 40);
    // The redraw happens between two moves, so the move to (52,42) must not exclusive-or the
    // preview from (50,40) back onto the fresh image.
    view->control().redraw();
    Move(52, 42);
    EXPECT_EQ(RemainsAfterErase(), 0);
}

// While the middle button is held, mouse moves pan the view and MouseMoveSuppressed is true. After
// the release it is false again and the rectangle's preview is still shown.
TEST_F(CanvasTest, MiddleButtonPanKeepsThePreview)
{
    Start(ToolRectangle, 0);
    Move(30, 30);
    Click(30, 30);
    Move(60, 45);
    const vd::Pt centre = view->view().center();
    Press(60, 45, Qt::MiddleButton);
    Move(65, 45, Qt::MiddleButton);
    Move(75, 50, Qt::MiddleButton);
    EXPECT_TRUE(MouseMoveSuppressed);
    Release(75, 50, Qt::MiddleButton);
    // The view centre is compared before the press and after the release. A difference shows the
    // moves with the middle button held panned the view.
    EXPECT_NE(view->view().center(), centre) << "the view panned while the button was held";
    EXPECT_FALSE(MouseMoveSuppressed);
    EXPECT_EQ(ActiveDrawingTool.PreviewShown, 1);
    EXPECT_EQ(RemainsAfterErase(), 0);
}

// VDPro1_Pan trims the requested dx and dy in place, and the remaining values are compared with
// keptDx and keptDy.
TEST_F(CanvasTest, PanStopsAtTheDrawingsEdges)
{
    struct Case
    {
        vd::Pt centre;
        double dx, dy, keptDx, keptDy;
    };
    // The view is 100 x 75 units; the drawing spans 0..100 by 0..75.
    for (const Case &c : {Case{{50, 37.5}, 1, 1, 1, 1}, Case{{40, 37.5}, 1, 0, 0, 0}, Case{{40, 37.5}, -1, 0, -1, 0},
                          Case{{60, 37.5}, -1, 0, 0, 0}, Case{{50, 45}, 0, 1, 0, 0}, Case{{50, 45}, 0, -1, 0, -1},
                          Case{{50, 30}, 0, -1, 0, 0}, Case{{40, 45}, 2, 2, 0, 0}}) {
        view->view().setCenter(c.centre);
        vd::ViewPanEvent e;
        e.dx = c.dx;
        e.dy = c.dy;
        MainCanvasInput()->VDPro1_Pan(&e);
        EXPECT_EQ(e.dx, c.keptDx) << c.centre.x << "," << c.centre.y;
        EXPECT_EQ(e.dy, c.keptDy) << c.centre.x << "," << c.centre.y;
    }
}

// A key held at a left click starts a measurement. 'A' starts the area measurement, 'D' the length
// measurement in snap-15 mode, and 'D' with Shift the length measurement in free mode. With 'A'
// and 'D' both held, the area measurement is started.
TEST_F(CanvasTest, HeldKeysStartTheMeasurements)
{
    struct Case
    {
        std::vector<int> keys;
        Qt::KeyboardModifiers mods;
        long tool, mode;
    };
    for (const Case &c : {Case{{'A'}, {}, ToolAreaMeasure, 0}, Case{{'D'}, {}, ToolLengthMeasure, ModeSnap15},
                          Case{{'D'}, Qt::ShiftModifier, ToolLengthMeasure, ModeFree},
                          Case{{'A', 'D'}, {}, ToolAreaMeasure, 0}}) {
        // SetKeyDown marks keys held without sending key events. They are let go after the click,
        // so the next case starts with no key held.
        for (int k : c.keys)
            SetKeyDown(k, true);
        Move(20, 20);
        Click(20, 20, Qt::LeftButton, c.mods);
        for (int k : c.keys)
            SetKeyDown(k, false);
        EXPECT_EQ(ActiveDrawingTool.ToolType, c.tool);
        EXPECT_EQ(ActiveDrawingTool.ToolState, ToolStartSet);
        if (c.tool == ToolLengthMeasure) {
            EXPECT_EQ(ActiveDrawingTool.ToolMode, c.mode);
        }
        // The click at (20,20) is the measurement's first point, taken from the same click that
        // started it.
        EXPECT_EQ(ActiveDrawingTool.LastMouseX, 20);
        // A right click always leaves the measurement.
        Click(40, 40, Qt::RightButton);
        EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    }
    // The fixture's 11 entities are still the only ones, so no measurement added anything to the
    // document.
    EXPECT_EQ(view->doc().count(), 11);
}

// A press and release without a move selects nothing. With Z held, a drag from (10,15) to (50,45)
// zooms the view to that window.
TEST_F(CanvasTest, WindowRubberBandFollowsTheDragAndZ)
{
    // A press and release without a move returns the press point.
    Press(20, 20);
    Release(20, 20);
    // The press above picked nothing and dragged a selection window.
    Move(25, 25);

    // Z held at the press zooms to the dragged window.
    SetKeyDown('Z', true);
    // Z is marked held before the press, because the Z behaviour applies to the press, as the
    // comment above says.
    Press(10, 15);
    Move(30, 30, Qt::LeftButton);
    Move(50, 45, Qt::LeftButton);
    Release(50, 45);
    SetKeyDown('Z', false);
    const vd::Box visible = view->view().visibleBox();
    // The window is 40 x 30 units, the same 4:3 shape as the 400 x 300 pixel view, so its height
    // of 30 becomes the visible height exactly.
    EXPECT_NEAR(visible.height(), 30, 1e-6) << "the window's height fills the view";
    EXPECT_EQ(RemainsAfterErase(), 0);
}

// Pressing and releasing Z while a rubber band is dragged changes its colours at once, with no
// mouse move. The band reports its last corner when the button is released.
TEST_F(CanvasTest, RubberBandColoursChangeWithZAtOnce)
{
    view->view().setCenter({50, 37.5});
    // The sampled point lies between the band's corners at (52,52) and (60,60).
    const auto shown = [this] { return surface().screenImage().pixel(Px(55, 55).toPoint()); };
    const auto key = [this](QEvent::Type type) {
        QKeyEvent z(type, Qt::Key_Z, Qt::NoModifier);
        QApplication::sendEvent(view, &z);
    };
    Move(52, 52);
    std::optional<vd::Pt> corner;
    // DrawRubberband starts from (52,52). The callback stores the corner it reports, and corner
    // stays empty until then.
    DrawRubberband(52, 52, [&](std::optional<vd::Pt> c) { corner = c; });
    Move(60, 60, Qt::LeftButton);
    const QRgb plain = shown();
    key(QEvent::KeyPress);
    const QRgb zoom = shown();
    key(QEvent::KeyRelease);
    const QRgb back = shown();
    Release(60, 60);
    ASSERT_TRUE(corner);
    // The corner equals the release point (60,60), the last point the cursor held.
    EXPECT_EQ(*corner, (vd::Pt{60, 60}));
    EXPECT_NE(plain, zoom) << "Z switches the colours without a mouse move";
    EXPECT_EQ(plain, back);
    EXPECT_EQ(RemainsAfterErase(), 0);
}

// A second move to the point the cursor already holds must leave the screen image unchanged.
TEST_F(CanvasTest, AMouseMoveToTheSamePointChangesNothing)
{
    Start(ToolLine, ModeFree);
    Move(20, 20);
    Click(20, 20);
    Move(40, 30);
    // A deep copy, so later painting on the surface cannot change it.
    const QImage before = surface().screenImage().copy();
    Move(40, 30);
    EXPECT_EQ(surface().screenImage(), before);
}

// The polyline runs (10,60), (50,60), (50,70). A double click at (30,60) on its first segment
// inserts a vertex at index 1, giving four vertices. A double click on the existing vertex (50,70)
// deletes it, leaving (10,60), (30,60), (50,60).
TEST_F(CanvasTest, DoubleClicksInsertAndDeleteVertices)
{
    vd::Document &doc = view->doc();
    auto pl = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
    pl->setVertices({{10, 60, 0}, {50, 60, 0}, {50, 70, 0}});
    pl->setLabel(QStringLiteral("1,0,-2,0,1,1,1,0,0,0,0,0,,,0,,Floor Plans,25,"));
    doc.add(pl);
    vd::EntityPtr object = pl;
    AddObjectToSelectionSet(doc, object, QStringLiteral("0"));

    Mouse(QEvent::MouseButtonDblClick, 30, 60, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(pl->vertexCount(), 4);
    EXPECT_EQ(pl->vertexAt(1).pt(), (vd::Pt{30, 60}));
    Mouse(QEvent::MouseButtonDblClick, 50, 70, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(pl->vertexCount(), 3);
    EXPECT_EQ(pl->vertexAt(2).pt(), (vd::Pt{50, 60}));
    // Each edit records two undo steps: index 0 comes from the insertion and index 2 from the
    // deletion.
    EXPECT_EQ(steps.size(), 4);
    EXPECT_TRUE(steps[0].endsWith("Vertex Insertion"));
    EXPECT_TRUE(steps[2].endsWith("Vertex Deletion"));

    // With a locked project nothing happens.
    VersionInfo.EditLockLevel = 1;
    // The fixture set the edit lock level to 2. At 1, the same double click on the segment leaves
    // the three vertices as they are.
    Mouse(QEvent::MouseButtonDblClick, 30, 60, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pl->vertexCount(), 3);
}

// The first Escape goes through the focused canvas and drops only the object in progress. The
// second, given straight to the hook, ends the tool. Arrows with a selection and the Delete key go
// to their services.
TEST_F(CanvasTest, EscapeEndsTheObjectThenTheTool)
{
    CanvasInput *input = MainCanvasInput();
    // Key events are delivered through focus, so the view is shown and activated. ProcessUntil
    // waits until it really has the focus before any key is sent.
    view->show();
    QApplication::setActiveWindow(view);
    view->setFocus();
    ASSERT_TRUE(ProcessUntil([this] { return QApplication::focusWidget() == view; }));
    Start(ToolLine, ModeFree);
    Move(20, 20);
    Click(20, 20);
    Move(40, 30);
    // Through the key hook, as the window system delivers the key to the focused canvas.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view, &esc);
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolLine) << "a point was set: the object goes, the tool stays";
    EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 0);
    // Still the fixture's 11 entities: ending the object added nothing to the document.
    EXPECT_EQ(view->doc().count(), 11);
    EXPECT_EQ(RemainsAfterErase(), 0);
    input->WinHook1_KeyDown(VK::Escape, 0);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    // Ctrl+Z belongs to the menu: the hook runs nothing.
    int deletes = 0;
    // The same counter serves the Delete key below, so the count of 1 there also shows that Ctrl+Z
    // added nothing.
    CanvasServices.DeleteProcedure = [&](const QString &) { ++deletes; };
    input->WinHook1_KeyDown('Z', 2);
    EXPECT_EQ(deletes, 0);

    // With a selection, the arrows go to the nudge timer and the canvas never sees them.
    vd::EntityPtr first = view->doc().entityAt(0);
    AddObjectToSelectionSet(view->doc(), first, QStringLiteral("0"));
    std::vector<int> nudged;
    CanvasServices.StartKeyboardMoveObjects = [&](int key) { nudged.push_back(key); };
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(view, &left);
    EXPECT_EQ(nudged, std::vector<int>{VK::Left});
    // The arrow event is accepted, so it does not travel on to a parent widget.
    EXPECT_TRUE(left.isAccepted());
    // Delete goes to the selection's deletion.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(view, &del);
    EXPECT_EQ(deletes, 1);
    view->hide();
}

// A tool extension's key handler runs once for F6, even though it takes the focus away from the
// canvas while the key is handled.
TEST_F(CanvasTest, AKeyThatOpensADialogRunsOnce)
{
    // A window around the canvas: the key travels up to it when the canvas ignores it.
    QWidget frame;
    view->setParent(&frame);
    frame.show();
    QApplication::setActiveWindow(&frame);
    view->setFocus();
    ASSERT_TRUE(ProcessUntil([this] { return QApplication::focusWidget() == view; }));
    int calls = 0;
    DrawingToolExtension ext;
    ext.Key = [&](int key, int) {
        // VK::F1 + 5 is the code the handler receives for Qt::Key_F6, sent below.
        if (key != VK::F1 + 5)
            return false;
        ++calls;
        view->clearFocus(); // as a modal dialog leaves it
        return true;
    };
    SetDrawingToolExtension(ToolWall, ext);
    Start(ToolWall, ModeFree);
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QApplication::sendEvent(view, &f6);
    EXPECT_EQ(calls, 1);
    ExitDrawingTool(false);
    ClearDrawingToolExtensions();
    // The frame is a local object and deletes its children when destroyed. Taking the view out of
    // it leaves the view for TearDown to delete, so it is not deleted twice.
    view->setParent(nullptr);
}

// Starting a tool sets the prompt at once. The box itself appears only when the rest timer fires
// and is kept inside the view. In tips mode 1, once the prompts have been shown, further moves no
// longer start the timer.
TEST_F(CanvasTest, PromptBoxShowsWhenTheCursorRests)
{
    Start(ToolRectangle, 0);
    EXPECT_EQ(lblMouseInfo()->text(), "Select the starting point for the new rectangle (right click to exit)");
    // x 98 is pixel 392 of 400, 8 pixels from the right edge, so a box placed at the cursor would
    // run past the edge.
    Move(98, 40); // near the right edge
    EXPECT_TRUE(timerMouseInfo()->isActive());
    EXPECT_FALSE(MouseInfoShown());
    view->show();
    // The timer's handler is called directly instead of waiting for the interval, which is what
    // shows the box.
    timerMouseInfo_Timer();
    EXPECT_TRUE(MouseInfoShown());
    EXPECT_LE(picMouseInfo()->geometry().right(), view->width());
    Click(98, 40);
    EXPECT_EQ(lblMouseInfo()->text(), "Select rectangle size (right click to restart)");
    Move(90, 30);
    timerMouseInfo_Timer();
    EXPECT_EQ(ToolTipPhase, 3);
    Move(80, 20);
    EXPECT_FALSE(timerMouseInfo()->isActive()) << "tips mode 1: each prompt once";
    ExitDrawingTool(true);
    EXPECT_FALSE(MouseInfoShown());
    view->hide();
}

// With a symbol on the cursor, a left click places it. Otherwise, a right click opens the context
// menu, a left click on an entity picks and drags it, and Ctrl+click unpicks it. A shown ruler
// lets clicks inside its hit zone through to the entities beneath.
TEST_F(CanvasTest, ClicksRouteToPlacementAndPicking)
{
    QStringList calls;
    CanvasServices.SymbolOnCursor = [] { return true; };
    CanvasServices.AddNewSymbolProcedure = [&](double x, double y, const QString &) { calls << QStringLiteral("place %1,%2").arg(x).arg(y); };
    Click(20, 30);
    EXPECT_EQ(calls, QStringList{"place 20,30"});
    CanvasServices.SymbolOnCursor = [] { return false; };

    calls.clear();
    CanvasServices.ShowDrawingContextMenu = [&](long code, long page, QPoint) { calls << QStringLiteral("menu %1 page %2").arg(code).arg(page); };
    CanvasServices.MoveSelectionSetWithMouse = [&](double, double) { calls << QStringLiteral("drag"); };
    Click(50, 37.5, Qt::RightButton);
    // (50,37.5) lies inside the fixture's filled rectangle, which spans 30..70 by 20..50.
    Click(50, 37.5); // on the filled rectangle: picked and dragged
    EXPECT_EQ(calls, (QStringList{"menu 10 page 0", "drag"}));
    EXPECT_EQ(CountSelectionObjects(view->doc(), QStringLiteral("0")), 1);

    // Ctrl+click on the selected object takes it out of the selection.
    Click(50, 37.5, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(CountSelectionObjects(view->doc(), QStringLiteral("0")), 0);
    EXPECT_FALSE(view->doc().modified());

    // A click inside a shown ruler's rectangle reaches what lies beneath; outside it, the
    // ruler itself is picked.
    vd::Document &doc = view->doc();
    auto ruler = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    ruler->setInsertionPoint({40, 30});
    ruler->setWidth(20);
    ruler->setHeight(10);
    ruler->setFillMode(1);
    doc.add(ruler);
    doc.setModified(false);
    CanvasServices.RulerNumberOf = [ruler](const vd::EntityPtr &e) { return e == ruler ? 0 : -1; };
    // The ruler rectangle spans 40..60 by 30..40. Only the part from 45 to 55 by 32 to 38 counts
    // as the zone that lets clicks through.
    CanvasServices.GetRulerHitZone = [](int, double x, double y) { return x > 45 && x < 55 && y > 32 && y < 38 ? 1L : 0L; };
    CanvasServices.ClearSelection(0);
    Click(50, 35);
    vd::SelectionSet *selection = doc.sets().find(QStringLiteral("0"));
    ASSERT_EQ(selection->count(), 1);
    EXPECT_NE(selection->at(0), vd::EntityPtr(ruler)) << "the filled rectangle beneath";
    EXPECT_EQ(ruler->highLight(), 0);
    CanvasServices.ClearSelection(0);
    // (42,31) is inside the ruler's rectangle but outside that zone, so the ruler itself is
    // picked.
    Click(42, 31);
    ASSERT_EQ(selection->count(), 1);
    EXPECT_EQ(selection->at(0), vd::EntityPtr(ruler));
    CanvasServices.ClearSelection(0);
    EXPECT_FALSE(doc.modified());
}
