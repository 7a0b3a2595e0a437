// What is drawn in the running program shows on screen at once and as it is, read from the
// screen's pixels: a wire drawn along the pointer's cross-hair, a selected curved wire with
// its curve, and the drawing after its right-click menu was closed.
#include "app/startup/startup.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "plan/model/circuit_store.h"
#include "plan/model/curved_wire.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "platform/view/renderer.h"
#include "shell/window/frm_main.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ShownAsDrawnTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        DeskProgramTest::SetUp();
        if (!started)
            return;
        // The user opens Power and clicks its first circuit, whose wires the strip draws.
        QTreeWidgetItem *power = FindSubCategoryTreeNode(4);
        ASSERT_TRUE(power);
        power->setExpanded(true);
        QTreeWidgetItem *circuit = FindCircuitTreeNode(4, QStringLiteral("Circuit 1"));
        ASSERT_TRUE(circuit);
        ClickNode(circuit);
        ASSERT_EQ(SelectedTreeNode(), circuit);
    }

    static void ClickNode(QTreeWidgetItem *node) { ClickTreeItem(ProjectTree(), node); }

    // The drawing as the screen shows it: the window's pixels once its repaints are made.
    static QImage OnScreen()
    {
        QApplication::processEvents();
        vd::DrawingView *view = MainDrawingView();
        QWidget *top = view->window();
        const QPoint at = view->mapTo(top, QPoint());
        return top->screen()->grabWindow(top->winId(), at.x(), at.y(), view->width(), view->height()).toImage();
    }

    // Whether the screen shows something drawn within a pixel of a drawing point: a pixel
    // that is neither the ground nor the paper.
    static bool DrawnAt(const QImage &screen, vd::Pt at)
    {
        const QPoint p = ViewPixel(at);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (screen.rect().contains(p + QPoint(dx, dy)) && !Backdrop(screen.pixel(p + QPoint(dx, dy))))
                    return true;
        return false;
    }
    static bool Backdrop(QRgb pixel)
    {
        const auto &palette = MainDrawing().palette();
        pixel &= 0xFFFFFFu;
        return pixel == (vd::qrgbOf(palette.rgb(0)) & 0xFFFFFFu) || pixel == (vd::qrgbOf(palette.rgb(255)) & 0xFFFFFFu);
    }
    // The points of a run from a to b that the screen shows drawn, of 20 along it.
    static int DrawnAlong(const QImage &screen, vd::Pt a, vd::Pt b)
    {
        int drawn = 0;
        for (int i = 1; i <= 20; ++i)
            drawn += DrawnAt(screen, a + (b - a) * (i / 21.0)) ? 1 : 0;
        return drawn;
    }

    // Pixels of the screen that are not the drawing itself, other than the cursor's
    // cross-hair on the paper or the ground along the pointer's row and column.
    static int Stray(const QImage &screen, vd::Pt pointer)
    {
        const QImage &drawing = MainDrawingView()->surface().screenImage();
        const QPoint p = ViewPixel(pointer);
        int stray = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb own = drawing.pixel(x, y);
                if ((screen.pixel(x, y) & 0xFFFFFFu) == (own & 0xFFFFFFu))
                    continue;
                const bool arm = (x == p.x() || y == p.y()) && Backdrop(own);
                stray += arm ? 0 : 1;
            }
        return stray;
    }

    // A wire chosen from the strip, clicked corner by corner and finished with a right
    // click; a second right click leaves the tool. The wire as the plan holds it.
    static vd::EntityPtr DrawWire(const char *entry, const char *size, const std::vector<vd::Pt> &corners)
    {
        if (!ChooseFromStrip(QStringLiteral("Wires"), QString::fromLatin1(entry), QString::fromLatin1(size)))
            return nullptr;
        const long before = MainDrawing().count();
        for (const vd::Pt &p : corners)
            ClickView(p);
        ClickView(corners.back(), Qt::RightButton);
        ClickView(corners.back(), Qt::RightButton);
        return MainDrawing().count() == before + 1 ? MainDrawing().entityAt(before) : nullptr;
    }
};

} // namespace

// The pointer rests where the user clicked: a wire drawn along its row shows all the time,
// drawn to the pointer, with its segment put down, and finished with a right click. The
// cross-hair passes behind it.
TEST_F(ShownAsDrawnTest, TheFirstWireShowsAtOnceWhileThePointerRestsOnIt)
{
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Wires"), QStringLiteral("Straight Wire"), QStringLiteral("Snap 90 Degrees")));
    const vd::Pt a = OnPixel({3, 4}), b = OnPixel({7, 4});
    ASSERT_EQ(ViewPixel(a).y(), ViewPixel(b).y());
    const struct
    {
        const char *what;
        std::function<void()> step;
    } steps[] = {
        {"drawn to the pointer", [&] {
             ClickView(a);
             SendViewMouse(QEvent::MouseMove, b);
         }},
        {"its segment put down", [&] { ClickView(b); }},
        {"finished with a right click", [&] { ClickView(b, Qt::RightButton); }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(DrawnAlong(OnScreen(), a, b), 20);
    }
    EXPECT_EQ(ActiveDrawingTool.ToolState, 0) << "the wire is finished";
}

// A curved wire picked with a click is held open with its corners for the grips, and shows
// the curve it is kept with: pixels on the arc, none along the legs of its sharp corner.
TEST_F(ShownAsDrawnTest, ASelectedCurvedWireShowsItsCurve)
{
    const vd::Pt a = OnPixel({3, 3}), corner = OnPixel({6, 3}), c = OnPixel({6, 6});
    const vd::EntityPtr wire = DrawWire("Curved Wire", "Free", {a, corner, c});
    ASSERT_TRUE(wire);
    ClickView(OnPixel({4, 3}));
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
    const auto held = vd::entityCast<vd::PolylineEnt>(wire);
    ASSERT_EQ(held->vertexCount(), 3) << "held open with its corners";
    SendViewMouse(QEvent::MouseMove, OnPixel({9, 1.5})); // the pointer away from it
    const QImage screen = OnScreen();

    // The arc the wire is kept with: a copy rounded as a wire let go is.
    const auto kept = vd::entityCast<vd::PolylineEnt>(held->clone());
    SmoothCurvedWire(kept, CurvedWireMaximumCut);
    const std::vector<vd::Vertex> rounded = kept->vertices();
    ASSERT_EQ(rounded.size(), 4u);
    const auto arc = vd::arcFromBulge(rounded[1].pt(), rounded[2].pt(), rounded[1].bulge);
    ASSERT_TRUE(arc);
    for (double t : {0.25, 0.5, 0.75})
        EXPECT_TRUE(DrawnAt(screen, arc->pointAt(arc->start + arc->sweep * t))) << "the arc at " << t;
    // Off the corner's grip, along both legs, the sharp corner is not drawn.
    const double off = 0.12;
    ASSERT_GT((ViewPixel(corner) - ViewPixel(corner + vd::Pt{-off, 0})).manhattanLength(), 6) << "clear of the grip";
    for (const vd::Pt leg : {corner + vd::Pt{-off, 0}, corner + vd::Pt{0, off}})
        EXPECT_FALSE(DrawnAt(screen, leg)) << "the sharp corner at " << leg.x << ", " << leg.y;
}

// The drawing's right-click menu on a picked wire, closed the three ways a user closes it:
// the screen shows the drawing and the cursor's cross-hair, nothing else, before it opens and
// after it closes.
TEST_F(ShownAsDrawnTest, AClosedRightClickMenuLeavesNothingBehind)
{
    const vd::Pt a = OnPixel({3, 4}), b = OnPixel({7, 4});
    ASSERT_TRUE(DrawWire("Straight Wire", "Snap 90 Degrees", {a, b}));
    // The pointer on the wire, on the very row the screen shows it on: the cursor's arm runs
    // along it.
    const QPoint across = ViewPixel(OnPixel({5, 4}));
    QPoint onWire;
    for (int dy = -2; dy <= 2 && onWire.isNull(); ++dy)
        if (!Backdrop(MainDrawingView()->surface().screenImage().pixel(across + QPoint(0, dy))))
            onWire = across + QPoint(0, dy);
    ASSERT_FALSE(onWire.isNull()) << "the wire on screen";
    const vd::Pt on = MainDrawingView()->control().toWorld(QPointF(onWire));
    ASSERT_EQ(ViewPixel(on), onWire);
    // Empty spots of the plan; the click that closes the menu goes to one it does not cover.
    const vd::Pt spots[] = {OnPixel({5.5, 2.5}), OnPixel({2, 6}), OnPixel({9, 1.5})};
    vd::Pt pointer;
    const struct
    {
        const char *how;
        std::function<void(QMenu *)> close;
    } ways[] = {
        {"a click beside the menu",
         [&](QMenu *menu) {
             for (const vd::Pt &spot : spots)
                 if (!menu->geometry().contains(MainDrawingView()->mapToGlobal(ViewPixel(spot)))) {
                     pointer = spot;
                     break;
                 }
             SendViewMouse(QEvent::MouseButtonPress, pointer, Qt::LeftButton);
             SendViewMouse(QEvent::MouseButtonRelease, pointer, Qt::LeftButton);
         }},
        {"Escape", [](QMenu *menu) { QTest::keyClick(menu, Qt::Key_Escape); }},
        {"Copy",
         [](QMenu *menu) {
             for (QAction *action : menu->actions())
                 if (action->text() == QLatin1String("&Copy"))
                     QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        ClickView(spots[0]); // an empty spot: nothing picked
        ClickView(on);
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
        EXPECT_EQ(Stray(OnScreen(), on), 0) << "before the menu";
        pointer = on;
        bool opened = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && !opened) {
                opened = true;
                way.close(menu);
            }
        });
        user.start(0);
        ClickView(on, Qt::RightButton);
        user.stop();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; }));
        EXPECT_EQ(Stray(OnScreen(), pointer), 0) << "after the menu";
    }
}
