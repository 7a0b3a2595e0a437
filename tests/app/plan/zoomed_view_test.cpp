// A zoomed-in view as the user makes it (a window dragged with Z held), then a tool's clicks
// and Escape before the mouse moves again: Escape ends the object, and no marker is drawn at
// the tool's "no mouse move yet" point, which lies billions of pixels off such a view. Drawing
// there is what would spin: the case's work is bounded, so such a fault fails it, never hangs.
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "plan/ui/project_tree.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"
#include "support/watchdog.h"

#include <QTreeWidgetItem>

#include <vector>

namespace {

class ZoomedViewTest : public DeskProgramTest
{
protected:
    static vd::DrawingView *View() { return MainDrawingView(); }
    static vd::Pt At(QPointF pixel) { return View()->control().toWorld(pixel); }
    static QPointF Middle() { return QPointF(View()->width() / 2.0, View()->height() / 2.0); }

    // Z held while a window of about 100 x 60 pixels is dragged in the middle of the view.
    static void ZoomInWithWindow()
    {
        QWindow *window = MainForm->windowHandle();
        WindowKey(window, QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        const QPointF m = Middle();
        DragOnView(At(m - QPointF(50, 30)), {At(m), At(m + QPointF(50, 30))});
        WindowKey(window, QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::processEvents();
    }
};

} // namespace

// Line: one click; wall: its second click; dimension: its third click; then Escape.
TEST_F(ZoomedViewTest, EscapeAfterAToolsClickEndsItWithTheMarkerInView)
{
    struct Case
    {
        const char *cell, *entry, *size;
        long subCategory; // the tree node whose strip holds the tool; 0 the floor plans
        std::vector<QPointF> clicks; // pixels from the view's middle
    };
    const Case cases[] = {
        {"Lines", "Line", "Free", 0, {{-20, 0}}},
        {"Walls", "Wall", "Snap 90 Degrees", 1, {{-20, 0}, {30, 0}}},
        {"Dimensions", "Dimension", "Aligned Snap 45 Degrees", 0, {{-20, 0}, {30, 0}, {30, 15}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.cell, c.entry).toStdString());
        MainCanvas *canvas = MainForm->VDPro1();
        const QPointF centre = canvas->ViewCenter();
        const double size = canvas->ViewSize();
        const double before = View()->view().pixelSize();
        {
            // Everything that draws on the zoomed view, up to the paint after Escape: drawing at
            // the tool's not-yet point is what would spin, and then the case fails here.
            Watchdog watchdog(std::string("a ") + c.entry + "'s clicks and Escape on a zoomed view", WaitLimitMs);
            ZoomInWithWindow();
            ASSERT_LT(View()->view().pixelSize(), before / 5) << "the window zoomed in";

            SelectTreeNode(c.subCategory ? FindSubCategoryTreeNode(c.subCategory) : ProjectTree()->topLevelItem(0), false);
            ASSERT_TRUE(ChooseFromStrip(QString::fromLatin1(c.cell), QString::fromLatin1(c.entry), QString::fromLatin1(c.size)));
            for (const QPointF &offset : c.clicks)
                ClickView(At(Middle() + offset));
            ASSERT_TRUE(DrawingToolActive());
            ASSERT_EQ(ActiveDrawingTool.LastMouseX, NoMouseMoveYet) << "the mouse has not moved since the last click";

            ASSERT_TRUE(KeyToFocus(Qt::Key_Escape));
            // The view painted whole with what Escape left on it (the marker), as the screen shows it.
            View()->repaint();
        }
        EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 0) << "Escape ended the object";
        ToolCanvas &tool = MainToolCanvas();
        if (tool.CrossHairMarkerShown()) {
            const vd::Pt p = tool.CrossHairMarkerPoint();
            const QPointF pixel = View()->control().toPixel(p);
            EXPECT_TRUE(QRectF(View()->rect()).contains(pixel)) << "the marker at " << p.x << ", " << p.y;
        }
        ExitDrawingTool(false);
        canvas->SetView(centre, size);
        canvas->Redraw();
    }
}
