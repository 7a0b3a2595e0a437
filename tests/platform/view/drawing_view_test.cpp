// The widget: events in drawing units, the built-in pan and wheel zoom with their
// cancellable events, display-only, the cursor point.
#include "view_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

using namespace vd;
using namespace viewtest;

namespace {

class ViewWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With 200 pixels across a view 100 units high, one unit is 2 pixels and pixel (100, 100)
        // is the centre (50, 50); y runs upward, so pixel x maps to 50 + (x - 100) / 2 and pixel y
        // to 50 - (y - 100) / 2.
        view.resize(200, 200);
        view.view().setCenter({50, 50});
        view.view().setViewSize(100);
        addRect(view.doc(), {0, 0}, 100, 100); // extents 0..100
        // Clearing the flag after the setup edits lets each test's final check see only what the
        // view itself changed.
        view.doc().setModified(false);
    }
    // button is the button that changed and held is the set still down after the event, which is
    // why moves pass NoButton with a button held.
    void mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods = {})
    {
        QMouseEvent e(type, pos, view.mapToGlobal(pos), button, held, mods);
        QApplication::sendEvent(&view, &e);
    }
    // Delta is the vertical angle delta; a negative value is a turn towards the user, which the
    // wheel test expects to zoom in.
    void wheelAt(QPointF pos, int delta)
    {
        QWheelEvent e(pos, view.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &e);
    }
    DrawingView view;
};

} // namespace

TEST_F(ViewWidgetTest, MouseEventsCarrySnappedDrawingPoints)
{
    std::vector<ViewMouseEvent> downs, moves, ups, doubles;
    QObject::connect(&view, &DrawingView::mouseDown, [&](const ViewMouseEvent &e) { downs.push_back(e); });
    QObject::connect(&view, &DrawingView::mouseMove, [&](const ViewMouseEvent &e) { moves.push_back(e); });
    QObject::connect(&view, &DrawingView::mouseUp, [&](const ViewMouseEvent &e) { ups.push_back(e); });
    QObject::connect(&view, &DrawingView::doubleClick, [&](const ViewMouseEvent &e) { doubles.push_back(e); });

    // Pixel (61, 59) gives x = 50 + (61 - 100) / 2 = 30.5 and y = 50 - (59 - 100) / 2 = 70.5;
    // Shift with Control is expected to arrive as shift 3.
    mouse(QEvent::MouseButtonPress, QPointF(61, 59), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].button, 1);
    EXPECT_EQ(downs[0].shift, 3);
    EXPECT_NEAR(downs[0].x, 30.5, 1e-9) << "pixel grid: 2 per unit";
    EXPECT_NEAR(downs[0].y, 70.5, 1e-9);

    CurrentSettings s = view.doc().settings();
    s.gridSnap = true;
    s.gridSpacingX = s.gridSpacingY = 5;
    view.doc().setSettings(s);
    // Settings are changed through the document, so the flag is cleared again and the last check
    // covers only the mouse events.
    view.doc().setModified(false);
    // Pixel (63, 63) maps to (31.5, 68.5); the 5-unit grid snaps it to (30, 70), while rawX keeps
    // the unsnapped 31.5.
    mouse(QEvent::MouseMove, QPointF(63, 63), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].button, 1) << "buttons held";
    EXPECT_DOUBLE_EQ(moves[0].x, 30);
    EXPECT_DOUBLE_EQ(moves[0].y, 70);
    EXPECT_NEAR(moves[0].rawX, 31.5, 1e-9);
    EXPECT_EQ(view.cursorPoint(), (Pt{30, 70})) << "readable without an event";
    // The released right button is expected as button 2 and Alt alone as shift 4.
    mouse(QEvent::MouseButtonRelease, QPointF(63, 63), Qt::RightButton, Qt::NoButton, Qt::AltModifier);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].button, 2);
    EXPECT_EQ(ups[0].shift, 4);
    mouse(QEvent::MouseButtonDblClick, QPointF(px(50, 50)), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0].x, 50);
    // Mouse events and the cursor point leave the document unmodified.
    EXPECT_FALSE(view.doc().modified());
}

// The program's pan handler: a component stops once the view's edge on that side lies
// beyond the drawing's extents.
TEST_F(ViewWidgetTest, MiddleButtonPanHonoursZeroedComponents)
{
    // Counts pan events; each middle-button move raises one, even when its components are zeroed.
    int pans = 0;
    QObject::connect(&view, &DrawingView::pan, [&](ViewPanEvent *e) {
        ++pans;
        const Box ext = view.doc().extents();
        const ViewState &v = view.view();
        const Pt c = v.center();
        // Half the view's width and height in drawing units; on the square 200 x 200 widget at
        // view size 40 both are 20.
        const double hw = v.viewWidth() / 2, hh = v.viewSize() / 2;
        // The checks read the centre before this step's move is applied, so a side stops only on
        // the step after its edge went past the extents.
        if (e->dx > 0 && c.x - hw < ext.xmin)
            e->dx = 0;
        if (e->dx < 0 && c.x + hw > ext.xmax)
            e->dx = 0;
        if (e->dy > 0 && c.y + hh > ext.ymax)
            e->dy = 0;
        if (e->dy < 0 && c.y - hh < ext.ymin)
            e->dy = 0;
    });
    // At view size 40 on 200 pixels, 5 pixels make a unit, so each 10-pixel move below pans 2
    // units.
    view.view().setViewSize(40); // 5 pixels per unit
    QPointF p(100, 100);
    mouse(QEvent::MouseButtonPress, p, Qt::MiddleButton, Qt::MiddleButton);
    // Drag right and down: the view moves left (smaller x) and up (larger y).
    for (int i = 0; i < 30; ++i) {
        // Trace for x: the left edge starts at 30 and drops 2 per step; step 16 takes it to -2,
        // and from step 17 on dx is zeroed. The top edge likewise stops at 102.
        p += QPointF(10, 10);
        mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::MiddleButton);
    }
    mouse(QEvent::MouseButtonRelease, p, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(pans, 30);
    const Pt c = view.view().center();
    // Each step moves 2 units; a side stops one step after its edge passed the extents.
    EXPECT_LT(c.x - 20, 0);
    EXPECT_GT(c.x - 20, -2.01);
    EXPECT_GT(c.y + 20, 100);
    EXPECT_LT(c.y + 20, 102.01);

    // Zeroing only dx still lets the other direction pan.
    view.view().setCenter({50, 50});
    // Drops the extents handler so only the zeroing handler below sees the next drag.
    QObject::disconnect(&view, &DrawingView::pan, nullptr, nullptr);
    QObject::connect(&view, &DrawingView::pan, [](ViewPanEvent *e) { e->dx = 0; });
    mouse(QEvent::MouseButtonPress, QPointF(100, 100), Qt::MiddleButton, Qt::MiddleButton);
    // 20 pixels right and up is 4 units: dx is zeroed, and dragging up moves the view down, y from
    // 50 to 46.
    mouse(QEvent::MouseMove, QPointF(120, 80), Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, QPointF(120, 80), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(view.view().center().x, 50);
    EXPECT_NEAR(view.view().center().y, 46, 1e-9);
    EXPECT_FALSE(view.doc().modified());
}

TEST_F(ViewWidgetTest, WheelZoomsUnlessCancelled)
{
    // The handler records the delta and takes cancel from this flag, so one connection serves both
    // the cancelled and the allowed wheel.
    bool cancel = true;
    int delta = 0;
    QObject::connect(&view, &DrawingView::wheel, [&](ViewWheelEvent *e) {
        delta = e->delta;
        e->cancel = cancel;
    });
    wheelAt(QPointF(50, 50), -120);
    EXPECT_EQ(delta, -120);
    EXPECT_DOUBLE_EQ(view.view().viewSize(), 100) << "cancelled";
    cancel = false;
    // The drawing point under the pointer before the zoom; mapping it back to pixel x 50
    // afterwards shows the zoom keeps the pointed-at point in place.
    const Pt under = view.view().toWorld(QPointF(50, 50));
    wheelAt(QPointF(50, 50), -120);
    // One notch of 120 divides the view size by 1.15, so 100 becomes about 86.96.
    EXPECT_NEAR(view.view().viewSize(), 100 / 1.15, 1e-9) << "towards the user zooms in";
    const QPointF again = view.view().toPixel(under);
    EXPECT_NEAR(again.x(), 50, 1e-9);
    // A notch away from the user multiplies by the same factor, back to 100.
    wheelAt(QPointF(50, 50), 120);
    EXPECT_NEAR(view.view().viewSize(), 100, 1e-9);

    // Display only: neither the wheel nor the middle button move the view.
    view.setDisplayOnly(true);
    // Two notches towards the user would zoom in, but in display-only mode the size stays 100.
    wheelAt(QPointF(50, 50), -240);
    EXPECT_NEAR(view.view().viewSize(), 100, 1e-9);
    mouse(QEvent::MouseButtonPress, QPointF(100, 100), Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseMove, QPointF(150, 150), Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(view.view().center(), (Pt{50, 50}));
    EXPECT_FALSE(view.doc().modified());
}

TEST_F(ViewWidgetTest, PaintShowsTheSurfaceAndTheCrossHairStaysOutOfIt)
{
    addFilledRect(view.doc(), {40, 40}, 20, 20, Color::rgb(255, 0, 0));
    view.control().redraw();
    // A size far beyond the widget makes the cross-hair's arms run across the whole window.
    view.setCrossHairSize(20000);
    // The enter event and the move below put the pointer at pixel (20, 20), where the cross-hair
    // is drawn.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), view.mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(&view, &enter);
    mouse(QEvent::MouseMove, QPointF(20, 20), Qt::NoButton, Qt::NoButton);
    // grab paints the widget with the cross-hair, while screenImage below is the surface alone;
    // pixel (100, 100) is drawing (50, 50), inside the red square from 40 to 60.
    const QImage grabbed = view.grab().toImage();
    EXPECT_EQ(grabbed.pixel(100, 100) & 0xFFFFFF, rgb(255, 0, 0));
    // The cross-hair crosses the window...
    EXPECT_GT(countNot(grabbed, QRect(5, 20, 150, 1), rgb(255, 255, 255)), 100);
    // ...but the surface holds only the drawing.
    EXPECT_EQ(countNot(view.surface().screenImage(), QRect(5, 15, 150, 10), rgb(255, 255, 255)), 0);
    // The cursor mode reads back as set, -1 included.
    view.setCursorMode(-1);
    EXPECT_EQ(view.cursorMode(), -1);
}

// The cross-hair is seen over a dark picture, a grey one and a light one under the whole
// view, as over the paper; a line along its row is still drawn over it.
TEST_F(ViewWidgetTest, TheCrossHairIsSeenOverAPictureAndPassesBehindALine)
{
    view.setCrossHairSize(20000);
    // Pixel (60, 80) is drawing (30, 60); its row 80 is where the red line below is placed.
    const QPoint pointer(60, 80);
    QEnterEvent enter(pointer, pointer, view.mapToGlobal(QPointF(pointer)));
    QApplication::sendEvent(&view, &enter);
    for (const QRgb picture : {rgb(20, 20, 30), rgb(110, 110, 110), rgb(190, 185, 200)}) {
        SCOPED_TRACE(QString::number(picture, 16).toStdString());
        // From -10 to 110 the picture covers the whole view of 0 to 100 both ways.
        const auto area = addFilledRect(view.doc(), {-10, -10}, 120, 120, Color::rgb(qRed(picture), qGreen(picture), qBlue(picture)));
        // y = 50 - (80 - 100) / 2 = 60 puts the line on the pointer's row; from x 10 to 45 it
        // covers pixels 20 to 90, so the arm from pixel 95 on is off it.
        const auto line = addLine(view.doc(), {10, 50 - (pointer.y() - 100) / 2.0}, {45, 50 - (pointer.y() - 100) / 2.0},
                                  Color::rgb(255, 0, 0));
        view.control().redraw();
        mouse(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
        const QImage grabbed = view.grab().toImage();
        // Pixel (150, 150) is drawing (75, 25): inside the picture, off both arms and the line.
        ASSERT_EQ(grabbed.pixel(150, 150) & 0xFFFFFF, picture);
        // Both arms over the picture, off the line.
        EXPECT_GT(countNot(grabbed, QRect(95, pointer.y(), 100, 1), picture), 90);
        // The vertical arm is sampled from 5 pixels below the pointer over 110 rows.
        EXPECT_GT(countNot(grabbed, QRect(pointer.x(), pointer.y() + 5, 1, 110), picture), 100);
        // The line keeps its colour along the arm.
        EXPECT_EQ(countColor(grabbed, QRect(px(12, 0).x(), pointer.y(), px(43, 0).x() - px(12, 0).x(), 1), rgb(255, 0, 0)),
                  px(43, 0).x() - px(12, 0).x());
        // Both are erased so each colour's pass draws its own picture and line over the bare
        // paper.
        view.doc().erase(area);
        view.doc().erase(line);
    }
}

namespace {
// Moves and drops outside a real drag do not pass the application's routing.
struct DropView : DrawingView
{
    using DrawingView::dragEnterEvent;
    using DrawingView::dragMoveEvent;
    using DrawingView::dropEvent;
};
} // namespace

TEST(ViewDrop, DragAndDropInDrawingUnits)
{
    // DropView makes the protected drag handlers callable, so the events go straight in without a
    // real drag.
    DropView view;
    view.resize(200, 200);
    view.view().setCenter({50, 50});
    view.view().setViewSize(100);
    // The drag-over handler answers with this flag; the drop handler always accepts.
    bool accept = false;
    ViewDropEvent seen;
    QObject::connect(&view, &DrawingView::dragOver, [&](ViewDropEvent *e) {
        seen = *e;
        e->accept = accept;
    });
    QObject::connect(&view, &DrawingView::dropped, [&](ViewDropEvent *e) {
        seen = *e;
        e->accept = true;
    });
    QMimeData mime;
    mime.setText(QStringLiteral("thumbnail.vdf"));
    // At (61, 59) the drop point is (30.5, 70.5), as for the mouse; Shift alone is expected as
    // shift 1.
    QDragEnterEvent enter(QPoint(61, 59), Qt::CopyAction, &mime, Qt::LeftButton, Qt::ShiftModifier);
    view.dragEnterEvent(&enter);
    // The handler refused, so the enter event stays unaccepted.
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_NEAR(seen.x, 30.5, 1e-9);
    EXPECT_NEAR(seen.y, 70.5, 1e-9);
    EXPECT_EQ(seen.shift, 1);
    // The event hands on the same mime data object the drag carries.
    EXPECT_EQ(seen.mime, &mime);
    accept = true;
    QDragMoveEvent move(QPoint(101, 99), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view.dragMoveEvent(&move);
    EXPECT_TRUE(move.isAccepted());
    // The drop at (101, 99) maps to 50 + 1 / 2 = 50.5 and 50 - (-1) / 2 = 50.5.
    QDropEvent drop(QPointF(101, 99), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    view.dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_NEAR(seen.x, 50.5, 1e-9);
    EXPECT_NEAR(seen.y, 50.5, 1e-9);
}
