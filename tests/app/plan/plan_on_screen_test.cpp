// The floor plan in the running program as an electrician draws it: the page a new project
// shows, a closed room of walls, and outlets and switches put down with the mouse near each
// wall from inside and from outside the room.
#include "app/startup/startup.h"
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/wall_wire_tools.h"
#include "canvas/ui/canvas_input.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_save.h"
#include "document/model/version_info.h"
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_placement.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "properties/ui/properties_window.h"
#include "shell/core/app_paths.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/view_mouse.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QKeyEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double Pi = 3.14159265358979;

class PlanOnScreenTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }

    static vd::DrawingView *View() { return MainDrawingView(); }

    // What the view shows, in drawing units.
    static vd::Box Shown()
    {
        vd::DrawingView *view = View();
        const vd::Pt a = view->control().toWorld(QPointF(0, 0));
        const vd::Pt b = view->control().toWorld(QPointF(view->width(), view->height()));
        return vd::Box::of(a, b);
    }

    // A move carries no button; a press or release the one given.
    static void Mouse(QEvent::Type type, vd::Pt at, Qt::MouseButton pressed = Qt::LeftButton)
    {
        SendViewMouse(type, at, type == QEvent::MouseMove ? Qt::NoButton : pressed);
    }
};

// The user picks a starter symbol from its library pop-up: it rides on the cursor.
void PickSymbol(const QString &block) { ASSERT_TRUE(PickStarterSymbol(block)) << block.toStdString(); }

// A closed room drawn wall by wall with the wall tool, corner to corner in the given order;
// the walls as stored.
std::vector<vd::EntityPtr> DrawRoom(const std::vector<vd::Pt> &corners)
{
    std::vector<vd::EntityPtr> walls;
    for (size_t i = 0; i < corners.size(); ++i)
        for (const vd::EntityPtr &w : DrawWallWithTool(corners[i], corners[(i + 1) % corners.size()]))
            walls.push_back(w);
    return walls;
}


// A symbol put down where and as it rode on the cursor.
void ExpectLandedAsItRode(const vd::EntityPtr &placed, const vd::Box &riding, double ridingTurn)
{
    const vd::Box landed = placed->bbox();
    EXPECT_NEAR(landed.xmin, riding.xmin, 1e-6);
    EXPECT_NEAR(landed.ymin, riding.ymin, 1e-6);
    EXPECT_NEAR(landed.xmax, riding.xmax, 1e-6);
    EXPECT_NEAR(landed.ymax, riding.ymax, 1e-6);
    EXPECT_NEAR(std::remainder(vd::entityCast<vd::InsertEnt>(placed)->rotation() - ridingTurn, 2 * Pi), 0, 1e-9);
}

} // namespace

TEST_F(PlanOnScreenTest, ANewProjectAndANewPaperShowTheirWholePage)
{
    ASSERT_GE(PageBoundaries.size(), 2u);
    const PageRect page = PageBoundaries[1];
    const vd::Box shown = Shown();
    EXPECT_LE(shown.xmin, page.MinX);
    EXPECT_LE(shown.ymin, page.MinY);
    EXPECT_GE(shown.xmax, page.MaxX);
    EXPECT_GE(shown.ymax, page.MaxY);

    // "Change The Paper Type..." to a legal sheet, landscape: the new page is shown whole.
    MainView().ZoomScale(4);
    ASSERT_NO_FATAL_FAILURE(ChangePaper(QStringLiteral("Legal"), 8.5f, 14, 2));
    const PageRect legal = PageBoundaries[1];
    EXPECT_NEAR(legal.MaxX - legal.MinX, 14, 0.01);
    const vd::Box now = Shown();
    EXPECT_LE(now.xmin, legal.MinX);
    EXPECT_GE(now.xmax, legal.MaxX);
    EXPECT_LE(now.ymin, legal.MinY);
    EXPECT_GE(now.ymax, legal.MaxY);
}

TEST_F(PlanOnScreenTest, SymbolsPutDownNearAWallLandOnTheFaceOnTheMousesSide)
{
    // A closed 10' x 8' room at 1:48, its walls drawn one by one with the wall tool.
    const double f = GetScaleRatioValue();
    const std::vector<vd::Pt> corners = {{3, 3}, {3 + 120 * f, 3}, {3 + 120 * f, 3 + 96 * f}, {3, 3 + 96 * f}};
    const std::vector<vd::EntityPtr> walls = DrawRoom(corners);
    ASSERT_EQ(walls.size(), 4u);
    const vd::Pt room{3 + 60 * f, 3 + 48 * f};

    struct Placement
    {
        const char *block;
        bool inside;
    };
    const Placement placements[] = {{"Duplex Outlet", true}, {"Duplex Outlet", false}, {"Single Pole Switch", true},
                                    {"Single Pole Switch", false}};
    for (const Placement &p : placements) {
        for (size_t w = 0; w < walls.size(); ++w) {
            const vd::EntityPtr &wall = walls[w];
            const auto poly = vd::entityCast<vd::PolylineEnt>(wall);
            const vd::Pt v0 = poly->vertexAt(0).pt(), v1 = poly->vertexAt(1).pt();
            const double angle = vd::direction(v0, v1);
            // The wall's own frame: it runs along x; its faces are two values of y.
            const vd::Affine2D level = vd::Affine2D::rotation(-angle);
            const vd::Box faces = wall->boxUnder(level);
            const double middleY = (faces.ymin + faces.ymax) / 2;
            const bool roomAbove = level.map(room).y > middleY;
            const bool above = roomAbove == p.inside;
            // The mouse 2" off the chosen face, at the wall's middle.
            const double along = (faces.xmin + faces.xmax) / 2;
            const double across = above ? faces.ymax + 2 * f : faces.ymin - 2 * f;
            const vd::Pt mouse = vd::Affine2D::rotation(angle).map(vd::Pt{along, across});
            const std::string what = std::string(p.block) + (p.inside ? " inside" : " outside") + ", wall "
                                     + std::to_string(w);

            // Picked from the library pop-up, moved over the plan, put down with a click.
            PickSymbol(QString::fromLatin1(p.block));
            Mouse(QEvent::MouseMove, mouse);
            const long before = MainDrawing().count();
            Mouse(QEvent::MouseButtonPress, mouse);
            Mouse(QEvent::MouseButtonRelease, mouse);
            ASSERT_EQ(MainDrawing().count(), before + 1) << what;
            const vd::EntityPtr placed = MainDrawing().entityAt(MainDrawing().count() - 1);

            // Its back against the face on the mouse's side, the rest of it off the wall.
            const vd::Box body = placed->boxUnder(level);
            const double tolerance = 1e-6;
            if (above) {
                EXPECT_NEAR(body.ymin, faces.ymax, tolerance) << what;
            } else {
                EXPECT_NEAR(body.ymax, faces.ymin, tolerance) << what;
            }
            EXPECT_GT(body.xmin, faces.xmin) << what;
            EXPECT_LT(body.xmax, faces.xmax) << what;
            if (QString::fromLatin1(p.block).endsWith(QLatin1String("Switch"))) {
                // A switch stands on its stem (the bottom of its drawing), turned away from the
                // wall: to the room from inside.
                const double r = vd::entityCast<vd::InsertEnt>(placed)->rotation();
                const vd::Pt stem = vd::Affine2D::rotation(r - angle).map(vd::Pt{0, -1});
                EXPECT_NEAR(stem.y, above ? -1 : 1, 1e-9) << what;
            }
        }
        ClearSymbolCursor();
    }
}

TEST_F(PlanOnScreenTest, ADoorOnTheCursorIsDrawnInItsOwnColour)
{
    PickSymbol(QStringLiteral("Door 32"));
    const vd::Pt mouse{4, 4};
    Mouse(QEvent::MouseMove, mouse);

    // The door swings about the point under the mouse: the middle of its arc is drawn on the
    // white page in the door's colour, not inverted away.
    const auto cursor = vd::entityCast<vd::InsertEnt>(SymbolPlacementState.CursorInsert);
    ASSERT_TRUE(cursor);
    const vd::Box box = cursor->bbox();
    const vd::Pt arc = vd::polar({box.xmin, box.ymin}, Pi / 4, box.width());
    const QPointF at = View()->control().toPixel(arc);
    const QImage &screen = View()->surface().screenImage();
    int darkest = 255;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            darkest = std::min(darkest, qGray(screen.pixel(int(at.x()) + dx, int(at.y()) + dy)));
    EXPECT_LT(darkest, 100);

    // Its leaf and its sill run along the cross-hair from the corner under the mouse: drawn
    // there too, not taken away by the cross-hair drawn over them. The pieces between the
    // middle of each edge and its far end are looked at, pixel by pixel.
    auto darkAlong = [&](vd::Pt from, vd::Pt to) {
        const QPointF a = View()->control().toPixel(from), b = View()->control().toPixel(to);
        const int steps = int(std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y())));
        int dark = 0;
        for (int i = 0; i <= steps; ++i) {
            const QPointF p = a + (b - a) * (steps ? double(i) / steps : 0.0);
            int least = 255;
            for (int d = -1; d <= 1; ++d) // the line may fall on either side of the exact pixel
                least = std::min(least, qGray(screen.pixel(int(p.x()) + (a.x() == b.x() ? d : 0),
                                                           int(p.y()) + (a.y() == b.y() ? d : 0))));
            dark += least < 100 ? 1 : 0;
        }
        return double(dark) / (steps + 1);
    };
    const double h = box.height(), w = box.width();
    EXPECT_GT(darkAlong({box.xmin, box.ymin + h / 2}, {box.xmin, box.ymax - h / 10}), 0.9) << "the leaf";
    EXPECT_GT(darkAlong({box.xmin + w / 2, box.ymin}, {box.xmax - w / 10, box.ymin}), 0.9) << "the sill";

    // Moved on and taken away (as before a pan), the door and the cross-hair leave the plan
    // as it was, pixel for pixel.
    Mouse(QEvent::MouseMove, {6, 5});
    CanvasServices.MoveNewSymbol(true);
    EXPECT_EQ(View()->surface().screenImage(), View()->surface().baseImage());
    ClearSymbolCursor();
}

TEST_F(PlanOnScreenTest, SymbolsPutDownCountInTheCurrentCircuitOnly)
{
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    const long circuits = GetTotalCircuits(4);
    auto shown = [](const char *name) {
        const QLabel *l = MainForm->findChild<QLabel *>(QString::fromLatin1(name));
        return l && l->isVisibleTo(MainForm) ? l->text() : QStringLiteral("(hidden)");
    };
    auto putDown = [](int count, double y) {
        PickSymbol(QStringLiteral("Duplex Outlet"));
        for (int i = 0; i < count; ++i) {
            const vd::Pt at{2.0 + 0.6 * i, y};
            Mouse(QEvent::MouseMove, at);
            Mouse(QEvent::MouseButtonPress, at);
            Mouse(QEvent::MouseButtonRelease, at);
        }
        Mouse(QEvent::MouseButtonPress, {2, y}, Qt::RightButton); // ends placement
        Mouse(QEvent::MouseButtonRelease, {2, y}, Qt::RightButton);
    };
    QTreeWidgetItem *power = FindCircuitTreeNode(4, circuit)->parent();
    ASSERT_TRUE(power);

    // Ten outlets in the circuit, one by one with the mouse: its panel counts ten.
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
    putDown(10, 3);
    EXPECT_EQ(shown("lblPropertiesCircuitInfo_6"), QStringLiteral("10"));

    // One more with the Power node current belongs to no circuit and makes none.
    ProjectTree()->setCurrentItem(power);
    putDown(1, 5);
    EXPECT_EQ(GetTotalCircuits(4), circuits);
    EXPECT_EQ(power->childCount(), circuits);
    EXPECT_EQ(shown("lblPropertiesCircuitTotal_1"), QString::number(circuits));
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
    EXPECT_EQ(shown("lblPropertiesCircuitInfo_6"), QStringLiteral("10"));
}

// A project opened again shows the view it was saved with when that view shows its page,
// else the whole page: saved at once after the start, and saved by earlier versions with a
// view of a blank area or of no size.
TEST_F(PlanOnScreenTest, AProjectOpensAtAViewOfItsPage)
{
    QString folder = home.file(QStringLiteral("Projects"));
    QDir().mkpath(folder);
    auto reopen = [&](const QString &name) {
        QString file = name;
        ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
        MainForm->MainMenuExecute(119); // the project from the recent list
    };
    auto wholePageShown = [] {
        const PageRect page = PageBoundaries[1];
        const vd::Box shown = Shown();
        return shown.xmin <= page.MinX && shown.ymin <= page.MinY && shown.xmax >= page.MaxX && shown.ymax >= page.MaxY;
    };
    const struct
    {
        const char *name;
        double x, y, size; // the stored view; size 0 keeps what the start left
    } cases[] = {{"Saved at once", 0, 0, 0}, {"Blank area", 500, -400, 10}, {"No size", 5, 4, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.size != 0)
            ProjectZoom[1] = {c.x, c.y, c.size};
        reopen(QString::fromLatin1(c.name) + QStringLiteral(".vdf"));
        EXPECT_TRUE(wholePageShown());
    }

    // A view the user zoomed to comes back as it was.
    MainForm->MainMenuExecute(MenuId::ZoomIn);
    MainForm->MainMenuExecute(MenuId::ZoomIn);
    const vd::Box zoomed = Shown();
    ASSERT_FALSE(wholePageShown());
    reopen(QStringLiteral("Zoomed.vdf"));
    const vd::Box back = Shown();
    EXPECT_NEAR(back.xmin, zoomed.xmin, 1e-6);
    EXPECT_NEAR(back.ymax, zoomed.ymax, 1e-6);
    EXPECT_NEAR(back.height(), zoomed.height(), 1e-6);
}

// Every wall-mounted starter device put down just inside a room lands on the inner face of
// the wall, turned to the room; ceiling and floor devices stay where they are put down.
TEST_F(PlanOnScreenTest, EveryWallDeviceLandsOnTheInnerFaceTurnedToTheRoom)
{
    const double f = GetScaleRatioValue();
    const double x0 = 1.5, y0 = 1.5, width = 384 * f, depth = 288 * f; // 32' x 24'
    const std::vector<vd::EntityPtr> walls =
        DrawRoom({{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + depth}, {x0, y0 + depth}});
    ASSERT_EQ(walls.size(), 4u);
    const vd::Pt room{x0 + width / 2, y0 + depth / 2};

    // The side of each drawing that goes against the wall; none for a device that stays.
    const vd::Pt left{-1, 0}, bottom{0, -1}, none{0, 0};
    const struct
    {
        const char *block;
        vd::Pt back;
    } devices[] = {
        {"Duplex Outlet", left},       {"GFCI Outlet", left},        {"Quad Outlet", left},
        {"Weatherproof Outlet", left}, {"Switched Outlet", left},    {"240V Outlet", left},
        {"Single Pole Switch", bottom}, {"Three Way Switch", bottom}, {"Four Way Switch", bottom},
        {"Dimmer Switch", bottom},     {"Motion Switch", bottom},    {"Disconnect Switch", bottom},
        {"Wall Light", bottom},        {"Flood Light", bottom},      {"Thermostat", bottom},
        {"Door Bell Button", bottom},  {"Door Chime", bottom},       {"Sub Panel", bottom},
        {"Data Jack", bottom},         {"Phone Jack", bottom},       {"TV Jack", bottom},
        {"Combo Jack", bottom},        {"Wall Speaker", bottom},     {"Volume Control", bottom},
        {"Security Keypad", bottom},   {"Security Camera", bottom},  {"Ceiling Light", none},
        {"Floor Outlet", none},        {"Smoke Detector", none},     {"Ceiling Speaker", none},
    };
    const int count = int(std::size(devices));
    const int slots = (count + 3) / 4;

    auto putDown = [](const QString &block, vd::Pt mouse) {
        PickSymbol(block);
        Mouse(QEvent::MouseMove, mouse);
        const long before = MainDrawing().count();
        Mouse(QEvent::MouseButtonPress, mouse);
        Mouse(QEvent::MouseButtonRelease, mouse);
        ClearSymbolCursor();
        return MainDrawing().count() == before + 1 ? MainDrawing().entityAt(MainDrawing().count() - 1) : vd::EntityPtr();
    };

    for (int i = 0; i < count; ++i) {
        const QString block = QString::fromLatin1(devices[i].block);
        const vd::Pt back = devices[i].back;
        // Where the device sits against the mouse point in the open room, to compare with.
        const vd::EntityPtr free = putDown(block, room);
        ASSERT_TRUE(free) << devices[i].block;
        const vd::Box freeBox = free->bbox();
        MainDrawing().erase(free);

        for (size_t w = 0; w < walls.size(); ++w) {
            const auto poly = vd::entityCast<vd::PolylineEnt>(walls[w]);
            const double angle = vd::direction(poly->vertexAt(0).pt(), poly->vertexAt(1).pt());
            const vd::Affine2D level = vd::Affine2D::rotation(-angle);
            const vd::Box faces = walls[w]->boxUnder(level);
            const bool roomAbove = level.map(room).y > (faces.ymin + faces.ymax) / 2;
            // The mouse 2" inside the inner face, at this device's place along the wall.
            // Clear of the corners: a device near two walls takes neither.
            const double margin = 60 * f;
            const double along = faces.xmin + margin + (faces.width() - 2 * margin) * (i / 4) / std::max(1, slots - 1);
            const double across = roomAbove ? faces.ymax + 2 * f : faces.ymin - 2 * f;
            const vd::Pt mouse = vd::Affine2D::rotation(angle).map(vd::Pt{along, across});
            const std::string what = std::string(devices[i].block) + ", wall " + std::to_string(w);

            const vd::EntityPtr placed = putDown(block, mouse);
            ASSERT_TRUE(placed) << what;
            const double r = vd::entityCast<vd::InsertEnt>(placed)->rotation();
            if (back.x == 0 && back.y == 0) {
                EXPECT_NEAR(std::remainder(r, 2 * Pi), 0, 1e-9) << what << ": unturned";
                const vd::Box box = placed->bbox();
                // The mouse lands on a whole pixel.
                const double pixel = Shown().width() / View()->width();
                EXPECT_NEAR(box.xmin - mouse.x, freeBox.xmin - room.x, pixel) << what << ": where it was put down";
                EXPECT_NEAR(box.ymin - mouse.y, freeBox.ymin - room.y, pixel) << what << ": where it was put down";
            } else {
                // On the inner face, along the wall and off it, its back turned to the wall.
                const vd::Box body = placed->boxUnder(level);
                if (roomAbove)
                    EXPECT_NEAR(body.ymin, faces.ymax, 1e-6) << what;
                else
                    EXPECT_NEAR(body.ymax, faces.ymin, 1e-6) << what;
                EXPECT_GT(body.xmin, faces.xmin) << what;
                EXPECT_LT(body.xmax, faces.xmax) << what;
                const vd::Pt turned = vd::Affine2D::rotation(r - angle).map(back);
                EXPECT_NEAR(turned.y, roomAbove ? -1 : 1, 1e-9) << what << ": its back to the wall";
            }
            // One of each on the plan for the picture.
            if (int(w) != i % 4)
                MainDrawing().erase(placed);
        }
    }
    MainView().ZoomWindow(QPointF(x0 - 24 * f, y0 - 24 * f), QPointF(x0 + width + 24 * f, y0 + depth + 24 * f));
    MainView().Redraw();
    SaveScreenshot(View(), QStringLiteral("wall-devices.png"));
    // Each wall close up, large enough to tell the symbols apart.
    for (size_t w = 0; !ScreenshotFolder().isEmpty() && w < walls.size(); ++w) {
        const vd::Box b = walls[w]->bbox();
        const double around = 30 * f, scale = 1200 / std::max(b.width(), b.height());
        const QSize size(int((b.width() + 2 * around) * scale), int((b.height() + 2 * around) * scale));
        View()->control()
            .renderRegion({b.xmin - around, b.ymin - around}, {b.xmax + around, b.ymax + around}, size)
            .save(QDir(ScreenshotFolder()).filePath(QStringLiteral("wall-devices-%1.png").arg(w)));
    }
}

// A door, a window or a wall device riding on the cursor near a wall shows where and as a
// click puts it down: moved up to a wall from either side, and over either half of the wall
// itself, the symbol on the cursor has the box and the turn of the one that lands, and a door
// swings to the mouse's side. Walls drawn in four directions, so both faces are each one's
// low and its high side.
TEST_F(PlanOnScreenTest, WhatRidesOnTheCursorIsWhatLands)
{
    const double f = GetScaleRatioValue();
    const vd::Pt middle{5, 4};
    const double half = 96 * f; // a 16' wall
    const char *const symbols[] = {"Door 32", "Double Door 60", "Door 28", "Window 36", "Sliding Door 72",
                                   "Pocket Door 32", "Duplex Outlet", "Single Pole Switch"};
    for (const double degrees : {0.0, 180.0, 90.0, 210.0}) {
        for (const char *symbol : symbols) {
            // Off either face, and over the half of the wall beside either face.
            for (const double across : {1.0, -1.0, 0.25, -0.25}) {
                const long before = MainDrawing().count();
                const double angle = degrees * Pi / 180;
                const std::vector<vd::EntityPtr> drawn =
                    DrawWallWithTool(vd::polar(middle, angle + Pi, half), vd::polar(middle, angle, half));
                ASSERT_EQ(drawn.size(), 1u);
                const vd::Affine2D level = vd::Affine2D::rotation(-angle);
                const vd::Box faces = drawn[0]->boxUnder(level);
                const double wallMiddle = (faces.ymin + faces.ymax) / 2;
                // Off a face: 3" beyond it; over the wall: a quarter of its thickness from the middle.
                const double offset = std::fabs(across) == 1 ? faces.height() / 2 + 3 * f : faces.height() / 4;
                const vd::Pt mouse =
                    vd::Affine2D::rotation(angle).map(vd::Pt{(faces.xmin + faces.xmax) / 2, wallMiddle + std::copysign(offset, across)});
                std::ostringstream what;
                what << symbol << ", wall at " << degrees << " degrees, mouse " << (std::fabs(across) == 1 ? "off" : "over")
                     << " the " << (across > 0 ? "high" : "low") << " side";
                SCOPED_TRACE(what.str());

                // Picked from the library and brought up to the wall from the mouse's side.
                PickSymbol(QString::fromLatin1(symbol));
                for (const double off : {48.0, 24.0, 12.0})
                    Mouse(QEvent::MouseMove, vd::Affine2D::rotation(angle).map(vd::Pt{(faces.xmin + faces.xmax) / 2,
                        wallMiddle + std::copysign(faces.height() / 2 + off * f, across)}));
                Mouse(QEvent::MouseMove, mouse);
                const auto cursor = vd::entityCast<vd::InsertEnt>(SymbolPlacementState.CursorInsert);
                ASSERT_TRUE(cursor);
                const vd::Box riding = cursor->bbox();
                const double ridingTurn = cursor->rotation();
                const long count = MainDrawing().count();
                Mouse(QEvent::MouseButtonPress, mouse);
                Mouse(QEvent::MouseButtonRelease, mouse);
                ClearSymbolCursor();
                vd::EntityPtr placed;
                for (long n = count; n < MainDrawing().count(); ++n)
                    if (MainDrawing().entityAt(n)->kind() == vd::EntityKind::Insert)
                        placed = MainDrawing().entityAt(n);
                ASSERT_TRUE(placed);

                ExpectLandedAsItRode(placed, riding, ridingTurn);
                // A swing door or a device lies on the mouse's side of the wall, a window or a
                // sliding or pocket door across it; a door swings (or is turned) to that side (its
                // drawing's up).
                const vd::Box body = placed->boxUnder(level);
                const double centre = (body.ymin + body.ymax) / 2 - wallMiddle;
                const QString name = QString::fromLatin1(symbol);
                if (name.startsWith(QLatin1String("Window")) || name.startsWith(QLatin1String("Sliding"))
                    || name.startsWith(QLatin1String("Pocket"))) {
                    EXPECT_NEAR(centre, 0, 1e-6);
                } else if (std::fmod(degrees, 90) == 0) { // a slanted wall is found by the box's corners
                    EXPECT_GT(centre * across, 0);
                }
                if (name.contains(QLatin1String("Door"))) {
                    const double r = vd::entityCast<vd::InsertEnt>(placed)->rotation();
                    EXPECT_NEAR(vd::Affine2D::rotation(r - angle).map(vd::Pt{0, 1}).y, across > 0 ? 1 : -1, 1e-9);
                }

                for (long n = MainDrawing().count() - 1; n >= before; --n)
                    MainDrawing().erase(MainDrawing().entityAt(n));
            }
        }
    }
}

// The Sub Panel put down 5" inside a room from a wall lands on the wall's face, as an outlet
// put down there does.
TEST_F(PlanOnScreenTest, TheSubPanelLandsOnTheFaceLikeAnOutlet)
{
    const double f = GetScaleRatioValue();
    const double x0 = 1.5, y0 = 1.5, width = 240 * f, depth = 192 * f;
    const std::vector<vd::EntityPtr> walls =
        DrawRoom({{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + depth}, {x0, y0 + depth}});
    ASSERT_EQ(walls.size(), 4u);
    const vd::Pt room{x0 + width / 2, y0 + depth / 2};
    for (const char *block : {"Duplex Outlet", "Sub Panel"}) {
        for (size_t w = 0; w < walls.size(); ++w) {
            for (const double inches : {5.0, 8.0, -5.0}) {
                const auto poly = vd::entityCast<vd::PolylineEnt>(walls[w]);
                const double angle = vd::direction(poly->vertexAt(0).pt(), poly->vertexAt(1).pt());
                const vd::Affine2D level = vd::Affine2D::rotation(-angle);
                const vd::Box faces = walls[w]->boxUnder(level);
                const bool roomAbove = level.map(room).y > (faces.ymin + faces.ymax) / 2;
                const double across = roomAbove ? faces.ymax + inches * f : faces.ymin - inches * f;
                const vd::Pt mouse = vd::Affine2D::rotation(angle).map(vd::Pt{(faces.xmin + faces.xmax) / 2, across});
                SCOPED_TRACE(std::string(block) + ", wall " + std::to_string(w) + ", " + std::to_string(inches) + "\"");
                PickSymbol(QString::fromLatin1(block));
                Mouse(QEvent::MouseMove, room);
                Mouse(QEvent::MouseMove, mouse);
                const long before = MainDrawing().count();
                Mouse(QEvent::MouseButtonPress, mouse);
                Mouse(QEvent::MouseButtonRelease, mouse);
                ClearSymbolCursor();
                ASSERT_EQ(MainDrawing().count(), before + 1);
                const vd::EntityPtr placed = MainDrawing().entityAt(before);
                const vd::Box body = placed->boxUnder(level);
                const bool above = (body.ymin + body.ymax) / 2 > (faces.ymin + faces.ymax) / 2;
                if (above)
                    EXPECT_NEAR(body.ymin, faces.ymax, 1e-6);
                else
                    EXPECT_NEAR(body.ymax, faces.ymin, 1e-6);
                MainDrawing().erase(placed);
            }
        }
    }
}

// A wall drawn with the strip's wall tool at 45 degrees leaves its angle and length in the
// properties window's read-outs; the project opened after it shows none of them. The wall's
// dimension, picked with a click, is captioned as the aligned dimension it is.
TEST_F(PlanOnScreenTest, AnOpenedProjectShowsNoReadoutOfTheToolBefore)
{
    QString folder = ProjectsFolder(), file = QStringLiteral("Garage.vdf");
    ASSERT_EQ(SaveFileProcedure(false, folder, file, false, false).Number, 0);
    auto shown = [](const char *name) {
        const QLabel *l = MainForm->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("(none)");
    };
    // The wall tool of the Walls node's strip, snapping to 15 degrees.
    const auto wallTool = [] {
        SelectTreeNode(FindSubCategoryTreeNode(1), false);
        ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Walls"), QStringLiteral("Wall"), QStringLiteral("Snap 15 Degrees")));
        ASSERT_EQ(ActiveDrawingTool.ToolType, ToolWall);
    };
    wallTool();
    const double f = GetScaleRatioValue();
    const vd::Pt from{3, 3}, to = vd::polar(from, Pi / 4, 120 * f);
    ClickView(from);
    SendViewMouse(QEvent::MouseMove, to);
    EXPECT_EQ(shown("ctlblRotate"), QStringLiteral("45°"));
    ClickView(to);

    // The wall's dimension, clicked on its line as the user picks it.
    vd::EntityPtr dim;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (e->kind() == vd::EntityKind::Dimension)
            dim = e;
    ASSERT_TRUE(dim);
    // Right-clicked away: the tool ends.
    for (int i = 0; i < 3 && ActiveDrawingTool.ToolType != 0; ++i)
        ClickView(from, Qt::RightButton);
    ASSERT_EQ(ActiveDrawingTool.ToolType, 0);
    const auto d = vd::entityCast<vd::DimensionEnt>(dim)->parts();
    DragOnView(vd::midpoint(d.foot1, d.foot2), {});
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Aligned Dimension"));

    // Opened from the file picker with the tool's read-outs still up.
    wallTool();
    ClickView(from);
    SendViewMouse(QEvent::MouseMove, to);
    ASSERT_EQ(shown("ctlblRotate"), QStringLiteral("45°"));
    {
        ModalHandler noSave(PressButton(QStringLiteral("No"))); // the changes are not kept
        OpenProjectFile(folder, file);
    }
    EXPECT_EQ(shown("ctlblRotate"), QString());
    for (const char *size : {"lblPropertiesLabelText_0", "lblPropertiesLabelText_1", "lblPropertiesLabelText_2"})
        EXPECT_EQ(shown(size), QString()) << size;
}

// A click on the chain's own last point makes no wall, the pointer brought back to where the
// last wall ended or onto another point of that pixel (the snap puts the end off the pointer's
// own point); the chain goes on from there with the next click.
TEST_F(PlanOnScreenTest, AClickOnTheWallChainsLastPointMakesNoWall)
{
    SelectTreeNode(FindSubCategoryTreeNode(1), false);
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Walls"), QStringLiteral("Wall"), QStringLiteral("Snap 15 Degrees")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolWall);
    const double f = GetScaleRatioValue();
    const auto walls = [] {
        std::vector<std::shared_ptr<vd::PolylineEnt>> out;
        for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(QStringLiteral("WALLS")))
            if (auto w = vd::entityCast<vd::PolylineEnt>(e))
                out.push_back(w);
        return out;
    };
    const vd::Pt from{3, 3}, to = vd::polar(from, Pi / 4, 120 * f), on = vd::polar(to, 0, 120 * f);
    ClickView(from);
    ClickView(to);
    ASSERT_EQ(walls().size(), 1u);
    const vd::Pt away = vd::polar(to, Pi / 2, 30 * f);
    for (const vd::Pt &again : {to, OnPixel(to)}) {
        // The pointer away and back, as a hand brings it.
        SendViewMouse(QEvent::MouseMove, away);
        ClickView(again);
        EXPECT_EQ(walls().size(), 1u) << "a click on the last point made a wall, at " << again.x << ", " << again.y;
    }
    ClickView(on);
    const auto drawn = walls();
    ASSERT_EQ(drawn.size(), 2u);
    // Where the first ends, the second begins.
    const vd::Pt end = drawn[0]->vertexAt(1).pt(), next = drawn[1]->vertexAt(0).pt();
    EXPECT_NEAR(vd::distance(end, next), 0, 1e-9);
    for (const auto &w : drawn)
        EXPECT_GT(vd::distance(w->vertexAt(0).pt(), w->vertexAt(1).pt()), 100 * f) << "a wall of its length";
}

// The kitchen of a report: 14' x 12' with 6" walls drawn clockwise from the top left, a window
// in the top wall. Outlets put down one after another 5" below the top wall's inner face, 4'
// apart (beside the window, under it, near the right corner), one 5" off the left wall, a
// three-way switch by the bottom wall near the right corner, and one outlet in the open room.
// None lands in a wall or in the window's opening; the two sections the window left of the top
// wall count as one wall; a device at a corner stays unturned; each lands as it rode on the cursor.
TEST_F(PlanOnScreenTest, WallDevicesBesideAWindowAndNearACornerStayOutOfTheWalls)
{
    const double f = GetScaleRatioValue();
    const double x0 = 2, y0 = 2, width = 168 * f, depth = 144 * f;
    const vd::Pt topLeft{x0, y0 + depth}, topRight{x0 + width, y0 + depth}, bottomRight{x0 + width, y0};
    const std::vector<vd::EntityPtr> drawn = DrawRoom({topLeft, topRight, bottomRight, {x0, y0}});
    ASSERT_EQ(drawn.size(), 4u);
    const vd::Pt room{x0 + width / 2, y0 + depth / 2};
    // Each wall's faces in its own frame, and the face toward the room.
    struct Wall
    {
        vd::EntityPtr entity;
        double angle;
        vd::Box faces;
        double inner; // y of the inner face in the wall's frame
    };
    auto wallOf = [&](const vd::EntityPtr &e) {
        const auto poly = vd::entityCast<vd::PolylineEnt>(e);
        const double angle = vd::direction(poly->vertexAt(0).pt(), poly->vertexAt(1).pt());
        const vd::Box faces = e->boxUnder(vd::Affine2D::rotation(-angle));
        const bool roomAbove = vd::Affine2D::rotation(-angle).map(room).y > (faces.ymin + faces.ymax) / 2;
        return Wall{e, angle, faces, roomAbove ? faces.ymax : faces.ymin};
    };
    const Wall top = wallOf(drawn[0]), bottom = wallOf(drawn[2]), left = wallOf(drawn[3]);
    // A point `in` inches into the room from a wall's inner face, `along` inches from its start.
    auto at = [&](const Wall &w, double along, double in) {
        const double y = w.inner + (w.inner == w.faces.ymax ? in : -in) * f;
        return vd::Affine2D::rotation(w.angle).map(vd::Pt{w.faces.xmin + along * f, y});
    };

    // The window, clicked on the middle of the top wall.
    const vd::Pt middleOfTop = vd::Affine2D::rotation(top.angle).map(
        vd::Pt{(top.faces.xmin + top.faces.xmax) / 2, (top.faces.ymin + top.faces.ymax) / 2});
    const vd::EntityPtr window = PlaceStarterSymbol(QStringLiteral("Window 36"), middleOfTop);
    ASSERT_TRUE(window);
    std::vector<vd::EntityPtr> walls;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (e->kind() == vd::EntityKind::Polyline && ISOBJECTAWALL(e->label()))
            walls.push_back(e);
    ASSERT_EQ(walls.size(), 5u) << "the window splits the top wall";

    // Whether two boxes overlap by more than a hair.
    auto overlap = [](const vd::Box &a, const vd::Box &b) {
        const double hair = 1e-6;
        return a.xmin < b.xmax - hair && b.xmin < a.xmax - hair && a.ymin < b.ymax - hair && b.ymin < a.ymax - hair;
    };
    // Put down at the mouse with the symbol on the cursor: the one that landed, checked
    // against what rode on the cursor and against the walls and the window.
    auto putDown = [&](vd::Pt mouse, const std::string &what) -> vd::EntityPtr {
        SCOPED_TRACE(what);
        Mouse(QEvent::MouseMove, room);
        Mouse(QEvent::MouseMove, mouse);
        const auto cursor = vd::entityCast<vd::InsertEnt>(SymbolPlacementState.CursorInsert);
        if (!cursor)
            return nullptr;
        const vd::Box riding = cursor->bbox();
        const double ridingTurn = cursor->rotation();
        const long before = MainDrawing().count();
        Mouse(QEvent::MouseButtonPress, mouse);
        Mouse(QEvent::MouseButtonRelease, mouse);
        if (MainDrawing().count() != before + 1)
            return nullptr;
        const vd::EntityPtr placed = MainDrawing().entityAt(before);
        ExpectLandedAsItRode(placed, riding, ridingTurn);
        for (const vd::EntityPtr &w : walls) {
            const double angle = std::atan2(std::sin(GETVALUEFROMSTRINGBYPOSITION(w->label(), 9, ",")),
                                            std::cos(GETVALUEFROMSTRINGBYPOSITION(w->label(), 9, ",")));
            const vd::Affine2D level = vd::Affine2D::rotation(-angle);
            EXPECT_FALSE(overlap(placed->boxUnder(level), w->boxUnder(level))) << "in a wall";
        }
        const vd::Affine2D level = vd::Affine2D::rotation(-top.angle);
        EXPECT_FALSE(overlap(placed->boxUnder(level), window->boxUnder(level))) << "in the window's opening";
        return placed;
    };
    auto turnOf = [](const vd::EntityPtr &e) { return vd::entityCast<vd::InsertEnt>(e)->rotation(); };
    // The drawing's left side (an outlet's back) turned toward the wall: -1 across it, into it.
    auto backToWall = [&](const vd::EntityPtr &e, const Wall &w) {
        const double y = vd::Affine2D::rotation(turnOf(e) - w.angle).map(vd::Pt{-1, 0}).y;
        return w.inner == w.faces.ymax ? -y : y;
    };
    auto onInnerFace = [&](const vd::EntityPtr &e, const Wall &w) {
        const vd::Box body = e->boxUnder(vd::Affine2D::rotation(-w.angle));
        return std::fabs((w.inner == w.faces.ymax ? body.ymin : body.ymax) - w.inner) < 1e-6;
    };

    PickSymbol(QStringLiteral("GFCI Outlet"));
    std::vector<vd::EntityPtr> outlets;
    for (const double along : {36.0, 84.0, 132.0}) {
        outlets.push_back(putDown(at(top, along, 5), "GFCI " + std::to_string(int(along)) + "\" along the top wall"));
        ASSERT_TRUE(outlets.back());
    }
    // Beside the window, under it and near the corner (only the top wall within reach of it
    // as the library gives it): on the top wall's inner face, turned alike.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(onInnerFace(outlets[i], top)) << i;
        EXPECT_NEAR(backToWall(outlets[i], top), 1, 1e-9) << i;
    }
    // In the open room it comes down as the library gives it, whatever wall it passed.
    const vd::EntityPtr free = putDown(room, "GFCI in the open room");
    ASSERT_TRUE(free);
    EXPECT_NEAR(std::remainder(turnOf(free), 2 * Pi), 0, 1e-9) << "unturned in the open room";
    const vd::EntityPtr leftOutlet = putDown(at(left, 72, 5), "GFCI 5\" off the left wall");
    ASSERT_TRUE(leftOutlet);
    EXPECT_TRUE(onInnerFace(leftOutlet, left));
    EXPECT_NEAR(backToWall(leftOutlet, left), 1, 1e-9);
    // Under the window's middle, no section of the wall within reach: the window's wall takes
    // it as its neighbours.
    const vd::EntityPtr middle = putDown(at(top, 84 + 15, 5), "GFCI under the window's middle");
    ASSERT_TRUE(middle);
    EXPECT_TRUE(onInnerFace(middle, top));
    EXPECT_NEAR(backToWall(middle, top), 1, 1e-9);
    // Right in the corner (both walls within reach): unturned, out of both walls.
    const vd::EntityPtr corner = putDown(at(top, 168 - 5 - 12, 5), "GFCI in the top right corner");
    ASSERT_TRUE(corner);
    EXPECT_NEAR(std::remainder(turnOf(corner), 2 * Pi), 0, 1e-9) << "unturned in the corner";
    // Over the window: out of its opening, on the face on the mouse's side.
    const vd::Pt overWindow = vd::Affine2D::rotation(top.angle).map(
        vd::Pt{(top.faces.xmin + top.faces.xmax) / 2, top.inner + (top.inner == top.faces.ymax ? -1 : 1) * 2 * f});
    const vd::EntityPtr underWindow = putDown(overWindow, "GFCI over the window");
    ASSERT_TRUE(underWindow);
    EXPECT_TRUE(onInnerFace(underWindow, top));
    EXPECT_NEAR(backToWall(underWindow, top), 1, 1e-9);
    ClearSymbolCursor();

    // By the bottom wall but near the right one, the three-way switch turns to neither and
    // stays where it was put down: its box's corner on the mouse (which lands on a pixel).
    PickSymbol(QStringLiteral("Three Way Switch"));
    const vd::Pt nearCorner = at(bottom, 12, 5);
    const vd::EntityPtr threeWay = putDown(nearCorner, "three-way switch by the bottom wall near the corner");
    ASSERT_TRUE(threeWay);
    ClearSymbolCursor();
    EXPECT_NEAR(std::remainder(turnOf(threeWay), 2 * Pi), 0, 1e-9) << "unturned near the corner";
    const double pixel = Shown().width() / View()->width();
    EXPECT_NEAR(threeWay->bbox().xmin, nearCorner.x, pixel);
    EXPECT_NEAR(threeWay->bbox().ymin, nearCorner.y, pixel);
}

// The tip "Left click to place the symbol..." shows beside the symbol on the cursor, never
// over it: in the open room, where a wall above the mouse draws the symbol up against it, and
// at the top right corner of the view.
TEST_F(PlanOnScreenTest, ThePlacementTipLeavesTheSymbolOnTheCursorInSight)
{
    MainForm->MainMenuExecute(234); // Options > Drawing Tool Tips > All The Time
    const double f = GetScaleRatioValue();
    const std::vector<vd::EntityPtr> wall = DrawWallWithTool({2, 6}, {2 + 144 * f, 6});
    ASSERT_EQ(wall.size(), 1u);
    const vd::Box faces = wall[0]->bbox();
    const vd::Box shown = Shown();
    const double pixel = shown.width() / View()->width();
    const vd::Pt places[] = {{4, 3}, {2 + 72 * f, faces.ymin - 3 * f}, {shown.xmax - 20 * pixel, shown.ymax - 20 * pixel}};
    PickSymbol(QStringLiteral("GFCI Outlet"));
    for (const vd::Pt &mouse : places) {
        SCOPED_TRACE(testing::Message() << "mouse at " << mouse.x << ", " << mouse.y);
        Mouse(QEvent::MouseMove, mouse);
        ASSERT_TRUE(ProcessUntil([] { return MouseInfoShown(); }));
        EXPECT_EQ(lblMouseInfo()->text(), QStringLiteral("Left click to place the symbol in the diagram (right click or ESC to exit)"));
        const vd::Box symbol = SymbolPlacementState.CursorInsert->bbox();
        const QRectF onScreen = QRectF(View()->control().toPixel({symbol.xmin, symbol.ymax}),
                                       View()->control().toPixel({symbol.xmax, symbol.ymin}))
                                    .normalized();
        const QRect tip = picMouseInfo()->geometry();
        EXPECT_FALSE(QRectF(tip).intersects(onScreen));
        EXPECT_TRUE(View()->rect().contains(tip));
        // Moved on, the tip waits for the next rest.
        Mouse(QEvent::MouseMove, {mouse.x - 2 * pixel, mouse.y});
        EXPECT_FALSE(MouseInfoShown());
    }
    ClearSymbolCursor();
}

// Two parallel walls a few inches apart (a chase between two rooms): a wall device put down in
// the gap, reaching into the far wall, lands out of both walls where it fits between them, and
// where it was put down where it does not, never moved into the near wall to leave the far one.
TEST_F(PlanOnScreenTest, AWallDeviceBetweenTwoCloseParallelWallsIsNeverMovedIntoEither)
{
    const double f = GetScaleRatioValue();
    PickSymbol(QStringLiteral("Duplex Outlet"));
    Mouse(QEvent::MouseMove, {1, 1});
    ASSERT_TRUE(SymbolPlacementState.CursorInsert);
    const double depth = SymbolPlacementState.CursorInsert->bbox().height();
    ClearSymbolCursor();
    const double pixel = Shown().width() / View()->width();

    struct Case
    {
        const char *what;
        double gap; // between the facing faces, in drawing units
        bool fits;
        bool highFirst; // which wall is drawn first, and so met first
    };
    const Case cases[] = {{"a gap it fits in", depth + 2 * f, true, false},
                          {"a gap half its depth", depth / 2, false, false},
                          {"a gap of 3 inches, the far wall drawn first", 3 * f, false, true},
                          {"a gap of 3 inches, the near wall drawn first", 3 * f, false, false}};
    // The wall tool draws a wall up from the line clicked.
    const double thick = ObjectDefaultSettings[1].WallSize * f;
    double x0 = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<vd::EntityPtr> low, high;
        for (const bool drawHigh : {c.highFirst, !c.highFirst}) {
            const double y = drawHigh ? 4 + thick + c.gap : 4;
            (drawHigh ? high : low) = DrawWallWithTool({x0, y}, {x0 + 48 * f, y});
        }
        ASSERT_EQ(low.size(), 1u);
        ASSERT_EQ(high.size(), 1u);
        const vd::Box a = low[0]->bbox(), b = high[0]->bbox();
        ASSERT_NEAR(b.ymin - a.ymax, c.gap, 1e-9);

        // The mouse in the gap, a quarter of it off the low wall: the outlet riding on it from
        // its lower left corner reaches into the high wall.
        const vd::Pt mouse{x0 + 20 * f, a.ymax + c.gap / 4};
        PickSymbol(QStringLiteral("Duplex Outlet"));
        Mouse(QEvent::MouseMove, mouse);
        const long before = MainDrawing().count();
        Mouse(QEvent::MouseButtonPress, mouse);
        Mouse(QEvent::MouseButtonRelease, mouse);
        ClearSymbolCursor();
        ASSERT_EQ(MainDrawing().count(), before + 1);
        const vd::EntityPtr placed = MainDrawing().entityAt(before);
        const vd::Box body = placed->bbox();
        EXPECT_NEAR(std::remainder(vd::entityCast<vd::InsertEnt>(placed)->rotation(), 2 * Pi), 0, 1e-9) << "unturned";
        EXPECT_NEAR(body.xmin, mouse.x, pixel);
        if (c.fits) {
            // Against the high wall's face, clear of the low one.
            EXPECT_NEAR(body.ymax, b.ymin, 1e-6);
            EXPECT_GE(body.ymin, a.ymax - 1e-6);
        } else {
            EXPECT_NEAR(body.ymin, mouse.y, pixel) << "where it was put down";
        }
        x0 += 72 * f;
    }
}
