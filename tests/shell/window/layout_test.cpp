/*
 * Drives the main window's layout and compares widget geometries and the divider globals with
 * hand-computed pixel values. StartLayout places the three dividers and runs the start-up layout
 * directly, and Drag replays mouse-down, moves and release on a divider. The numbers follow a
 * fixed stack of menu bar (25), toolbar (38) and status strip (26) above the columns, with 7-pixel
 * dividers and the panel limits from SetPanelLimits. Further tests cover resizing, drag limits,
 * saving divider positions to the settings file, focus returning to the drawing, and the window
 * placement kept in twips.
 */
#include "window_test_util.h"

#include "shell/core/ini_file.h"
#include "platform/gui/drag_state.h"
#include "shell/window/canvas_view.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {
class LayoutTest : public MainWindowTest
{
protected:
    // Places the dividers and runs the start-up layout for a client of w x h pixels.
    void StartLayout(int w, int h, long x0, long y2, long x1)
    {
        // Tag "1" stops the resize below from running the resize layout, as
        // NoLayoutWhileMarkedAtStartUp shows. The dividers are therefore clamped and placed only
        // by the two explicit calls, and clearing Tag lets later resizes lay out again.
        MainForm->Tag = QStringLiteral("1");
        MainForm->resize(w, h);
        VerticalDivider0 = x0;
        HorizontalDivider0 = y2;
        VerticalDivider1 = x1;
        MainForm->ResizeFormObjects();
        MainForm->ResizeAfterVerticalDividerMove();
        MainForm->Tag.clear();
    }
    static QRect Geo(const QWidget *w) { return w->geometry(); }

    // Drags a divider: the mouse goes down at grab, moves through the points and is
    // released at the last one (client pixels).
    void Drag(QWidget *divider, const QPoint &grab, const std::vector<QPoint> &path, bool vertical, int index = 0)
    {
        // The mouse-down goes to the form's handler directly, with the grab point in client
        // pixels.
        if (vertical)
            MainForm->WindowDividerVertical_MouseDown(index, grab);
        else
            MainForm->WindowDividerHorizontal_MouseDown(grab);
        QWidget *client = MainForm->ClientArea();
        for (size_t i = 0; i < path.size(); ++i) {
            // Each point is mapped from client to divider coordinates, because the divider is the
            // widget receiving the events.
            const QPoint global = client->mapToGlobal(path[i]);
            const QPoint local = divider->mapFromGlobal(global);
            // During the moves the left button is held as a button state, with no button changing.
            QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(divider, &move);
            // The release comes at the last point, after its move, so the drag ends exactly where
            // the final move left it.
            if (i + 1 == path.size()) {
                QMouseEvent up(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier);
                QApplication::sendEvent(divider, &up);
            }
        }
        EXPECT_FALSE(DragGoing()) << "the release ends the drag";
    }
};
} // namespace

TEST_F(LayoutTest, PanelLimitsFollowTheScreenWidth)
{
    struct Case
    {
        long screen, leftMax, rightMax;
    };
    // Each case matches half the screen width less 50 for the left maximum, and half the screen
    // width capped at 600 for the right. For example, 1024 gives 462 and 512.
    for (const Case &c : {Case{1280, 590, 600}, Case{1024, 462, 512}, Case{1920, 910, 600}}) {
        MaxScreenSize.Width = c.screen;
        SetPanelLimits();
        EXPECT_EQ(LeftPanelMinWidth, 50);
        EXPECT_EQ(LeftPanelMaxWidth, c.leftMax) << c.screen;
        EXPECT_EQ(RightPanelMinWidth, 25);
        EXPECT_EQ(RightPanelMaxWidth, c.rightMax) << c.screen;
    }
}

TEST_F(LayoutTest, WindowSizeLimits)
{
    MainForm->resize(100, 100);
    // Resizing is clamped to a minimum of 514 x 546 and, with the default screen limit, to a
    // maximum of 1280 x 1024.
    EXPECT_EQ(MainForm->size(), QSize(514, 546));
    MainForm->resize(5000, 5000);
    EXPECT_EQ(MainForm->size(), QSize(1280, 1024));
    // The "ScreenWidth" switch narrows the usable screen.
    MaxScreenSize = {1100, 900};
    // ResizeFormObjects is called so the narrower limit applies before the next resize.
    MainForm->ResizeFormObjects();
    MainForm->resize(5000, 5000);
    EXPECT_EQ(MainForm->size(), QSize(1100, 900));
}

TEST_F(LayoutTest, StartUpLayoutOnA1280Screen)
{
    StartLayout(1280, 990, 215, 250, 960);
    EXPECT_EQ(Geo(MainForm->MenuBar()), QRect(0, 0, 1280, 25));
    EXPECT_EQ(Geo(MainForm->ctToolBar1()), QRect(0, 25, 1280, 38));
    // The status boxes overlap by one pixel: box 0 starts at -1 and ends at 389, and box 1 starts
    // at 388. The columns start at 89, one pixel inside the strip that ends at 64 + 26 = 90.
    EXPECT_EQ(Geo(MainForm->PicStatus(0)), QRect(-1, 64, 390, 26));
    EXPECT_EQ(Geo(MainForm->PicStatus(1)), QRect(388, 64, 100, 26));
    EXPECT_EQ(Geo(MainForm->PicStatus(2)), QRect(487, 64, 360, 26));
    EXPECT_EQ(Geo(MainForm->PicStatus(3)), QRect(846, 64, 435, 26)); // ends 1 past the screen width
    EXPECT_EQ(Geo(MainForm->picProgressBar()), Geo(MainForm->PicStatus(0)));
    // The dividers run from 89 to 920, one pixel into the library strip at 919.
    EXPECT_EQ(Geo(MainForm->WindowDividerVertical(0)), QRect(215, 89, 7, 831));
    EXPECT_EQ(Geo(MainForm->WindowDividerVertical(1)), QRect(960, 89, 7, 831));
    EXPECT_EQ(Geo(MainForm->WindowDividerHorizontal()), QRect(0, 250, 215, 7));
    // The drawing fills the gap between the dividers: from 215 + 7 = 222 to 960, a width of 738.
    EXPECT_EQ(Geo(MainForm->picVdPro()), QRect(222, 89, 738, 831));
    // The page selector stops at the horizontal divider (250 - 89 = 161 high), and the tree starts
    // below it at 257, reaching 920.
    EXPECT_EQ(Geo(MainForm->picPageSelect()), QRect(0, 89, 215, 161));
    EXPECT_EQ(Geo(MainForm->picTreeView()), QRect(0, 257, 215, 663));
    // The right column starts at 960 + 7 = 967. The tab bar ends at 116, and the properties panel
    // starts one pixel higher, at 115.
    EXPECT_EQ(Geo(MainForm->picTabBarContainer()), QRect(967, 89, 314, 27));
    EXPECT_EQ(Geo(MainForm->picProperties()), QRect(967, 115, 314, 805));
    EXPECT_EQ(Geo(MainForm->picGraphicObjectsLibrary()), Geo(MainForm->picProperties()));
    EXPECT_EQ(Geo(MainForm->picLibrary()), QRect(0, 919, 1280, 70));
    EXPECT_EQ(MainForm->VDPro1()->Widget()->geometry(), QRect(0, 0, 738, 831));
}

TEST_F(LayoutTest, StartUpLayoutKeepsTheDividersWithinTheirBounds)
{
    struct Case
    {
        long x0, y2, x1;
        long wantX0, wantY2, wantX1;
    };
    // HLimit for a 990-pixel client: (990 - 70 - 26 - 38) / 1.25 = 684.8 -> 685.
    const Case cases[] = {
        {10, 250, 960, 50, 250, 960},   // left column at least 50
        {900, 250, 960, 590, 250, 960}, // at most 590
        {215, 800, 960, 215, 685, 960}, // horizontal divider above HLimit
        {215, 250, 1270, 215, 250, 1244}, // right column at least 25: 1280 - 11 - 25
        {215, 250, 300, 215, 250, 669},   // at most 600: 1280 - 11 - 600
    };
    for (const Case &c : cases) {
        StartLayout(1280, 990, c.x0, c.y2, c.x1);
        EXPECT_EQ(VerticalDivider0, c.wantX0);
        EXPECT_EQ(HorizontalDivider0, c.wantY2);
        EXPECT_EQ(VerticalDivider1, c.wantX1);
    }
    EXPECT_EQ(MainForm->HLimit(), 685);
}

TEST_F(LayoutTest, ShrinkingPushesTheRightDividerAndThenTheLeftOne)
{
    MainForm->show();
    StartLayout(1280, 990, 300, 250, 960);
    // At 800 wide the right column is pushed to its 25-pixel minimum: 800 - 25 - 7 = 768. The left
    // divider at 300 still leaves room.
    MainForm->resize(800, 990);
    EXPECT_EQ(VerticalDivider1, 800 - 25 - 7);
    EXPECT_EQ(VerticalDivider0, 300);
    MainForm->resize(514, 990);
    // At 514 the right divider is 482 and the left one falls to 232. The properties panel is then
    // 514 + 1 - 489 = 26 wide.
    EXPECT_EQ(VerticalDivider1, 514 - 25 - 7);
    EXPECT_EQ(VerticalDivider0, VerticalDivider1 - 250); // the drawing keeps 250 pixels
    EXPECT_EQ(Geo(MainForm->picProperties()).width(), 514 + 1 - (VerticalDivider1 + 7));
    // After a resize the columns end 3 pixels above the library strip.
    EXPECT_EQ(Geo(MainForm->picLibrary()), QRect(0, 990 - 71, 511, 70));
    // 990 - 71 - 3 - 89 = 827, four pixels shorter than the start-up layout's 831.
    EXPECT_EQ(Geo(MainForm->picVdPro()).height(), 990 - 71 - 3 - 89);
}

TEST_F(LayoutTest, WideningGrowsTheRightColumnFirst)
{
    // On a 1920 screen the right column's 600-pixel cap is the limit that matters during the
    // widening below.
    MaxScreenSize = {1920, 1200};
    RealScreenSize = {1920, 1200};
    SetPanelLimits();
    MainForm->show();
    StartLayout(1500, 990, 215, 250, 960);
    MainForm->resize(800, 990);
    EXPECT_EQ(VerticalDivider1, 768);
    const int drawing = Geo(MainForm->picVdPro()).width();
    MainForm->resize(1200, 990);
    EXPECT_EQ(VerticalDivider1, 768);
    EXPECT_EQ(Geo(MainForm->picVdPro()).width(), drawing); // the right column took the width
    // At 1500 the right column is capped, giving 1500 - 600 - 7 - 5 = 888, so the remaining width
    // goes to the drawing.
    MainForm->resize(1500, 990);
    EXPECT_EQ(VerticalDivider1, 1500 - 600 - 7 - 5);
    EXPECT_EQ(Geo(MainForm->picProperties()).width(), 600 + 5 + 1); // RightPanelMaxWidth + 5, 1 past the edge
    EXPECT_GT(Geo(MainForm->picVdPro()).width(), drawing);
}

TEST_F(LayoutTest, NoLayoutWhileMarkedAtStartUp)
{
    MainForm->show();
    StartLayout(1280, 990, 215, 250, 960);
    MainForm->Tag = QStringLiteral("1");
    MainForm->resize(600, 700);
    // With Tag set, the resize leaves the dividers and the drawing where the start-up layout put
    // them.
    EXPECT_EQ(VerticalDivider1, 960);
    EXPECT_EQ(Geo(MainForm->picVdPro()), QRect(222, 89, 738, 831));
}

TEST_F(LayoutTest, DragLimits)
{
    StartLayout(1280, 990, 215, 250, 960);
    // The right divider runs from 668 to 1250, taken from the 600 maximum and 25 minimum with 12
    // and 5 pixels of margin. The horizontal one runs from 38 + 26 + 20 + 100 = 184 up to HLimit.
    EXPECT_EQ(MainForm->VerticalDividerDragLimits(0), std::make_pair(50, 590));
    EXPECT_EQ(MainForm->VerticalDividerDragLimits(1), std::make_pair(1280 - 600 - 12, 1280 - 25 - 5));
    EXPECT_EQ(MainForm->HorizontalDividerDragLimits(), std::make_pair(38 + 26 + 20 + 100, 685));
    StartLayout(1280, 990, 500, 250, 700);
    EXPECT_EQ(MainForm->VerticalDividerDragLimits(0), std::make_pair(50, 450)); // 250 left of the right divider
    EXPECT_EQ(MainForm->VerticalDividerDragLimits(1).first, 750);             // 250 right of the left divider
}

TEST_F(LayoutTest, DraggingTheDividers)
{
    StartLayout(1280, 990, 215, 250, 960);
    MainForm->show();
    // Waits until the window is visible, so the global mapping in Drag works on real screen
    // positions.
    ASSERT_TRUE(ProcessUntil([] { return MainForm->isVisible(); }));

    // The left divider follows the mouse, grabbed 3 pixels into it, and stops at 590.
    Drag(MainForm->WindowDividerVertical(0), {218, 300}, {{300, 300}, {1000, 310}}, true, 0);
    EXPECT_EQ(VerticalDivider0, 590);
    // The drawing and the tree follow the divider at once: 590 + 7 = 597.
    EXPECT_EQ(Geo(MainForm->picVdPro()).left(), 597);
    EXPECT_EQ(Geo(MainForm->picTreeView()).width(), 590);

    // Grabbed 3 pixels in again, so 403 - 3 = 400.
    Drag(MainForm->WindowDividerVertical(0), {593, 300}, {{403, 300}}, true, 0);
    EXPECT_EQ(VerticalDivider0, 400);

    // The right divider stops 25 + 5 pixels before the window's edge.
    Drag(MainForm->WindowDividerVertical(1), {961, 300}, {{1279, 300}}, true, 1);
    EXPECT_EQ(VerticalDivider1, 1250);

    // A drag released where it started changes nothing.
    const QRect drawing = Geo(MainForm->picVdPro());
    Drag(MainForm->WindowDividerVertical(1), {1252, 300}, {{1252, 300}}, true, 1);
    EXPECT_EQ(VerticalDivider1, 1250);
    EXPECT_EQ(Geo(MainForm->picVdPro()), drawing);

    // The horizontal divider moves by the mouse's way, the mouse kept within its limits.
    Drag(MainForm->WindowDividerHorizontal(), {100, 253}, {{100, 353}}, false);
    EXPECT_EQ(HorizontalDivider0, 350);
    EXPECT_EQ(Geo(MainForm->picPageSelect()).height(), 350 - 89);
    // The mouse is held at the limit 685, so the divider moves by 685 - 353 = 332, from 350 to
    // 682.
    Drag(MainForm->WindowDividerHorizontal(), {100, 353}, {{100, 900}}, false);
    EXPECT_EQ(HorizontalDivider0, 350 + (685 - 353));
}

TEST_F(LayoutTest, DividerPositionsAreKeptInTheSettings)
{
    StartLayout(1280, 990, 215, 250, 960);
    MainForm->show();
    // Each divider moves by the mouse's distance: 215 + 85 = 300, 250 + 150 = 400 and 960 - 60 =
    // 900.
    Drag(MainForm->WindowDividerVertical(0), {218, 300}, {{303, 300}}, true, 0);
    Drag(MainForm->WindowDividerHorizontal(), {100, 253}, {{100, 403}}, false);
    Drag(MainForm->WindowDividerVertical(1), {963, 300}, {{903, 300}}, true, 1);
    ASSERT_TRUE(SaveRegistryInfo().ok());
    // The positions are read back from the settings file as text under "Settings".
    const IniFile written(home.file("Library.dat"));
    EXPECT_EQ(written.value("Settings", "Vertical Divider 0"), "300");
    EXPECT_EQ(written.value("Settings", "Horizontal Divider 0"), "400");
    EXPECT_EQ(written.value("Settings", "Vertical Divider 1"), "900");

    // The next start reads them and lays the window out with them.
    VerticalDivider0 = 1;
    HorizontalDivider0 = 1;
    VerticalDivider1 = 1;
    GetRegistryInfo();
    EXPECT_EQ(VerticalDivider0, 300);
    EXPECT_EQ(HorizontalDivider0, 400);
    EXPECT_EQ(VerticalDivider1, 900);
    // The layout uses the values just read, and each divider lands at its saved place.
    StartLayout(1280, 990, VerticalDivider0, HorizontalDivider0, VerticalDivider1);
    EXPECT_EQ(Geo(MainForm->WindowDividerVertical(0)).left(), 300);
    EXPECT_EQ(Geo(MainForm->WindowDividerHorizontal()).top(), 400);
    EXPECT_EQ(Geo(MainForm->WindowDividerVertical(1)).left(), 900);
}

TEST_F(LayoutTest, FramePanesHandTheFocusBackToTheDrawing)
{
    ASSERT_TRUE(ShowActive());
    SetMainFormForUsage(true);
    QWidget *canvas = MainForm->VDPro1()->Widget();
    // Each pane, when given the focus, must pass it straight on to the canvas.
    for (QWidget *pane : {MainForm->picTreeView(), static_cast<QWidget *>(MainForm->PicStatus(2)),
                          MainForm->WindowDividerVertical(1), MainForm->picLibrary(), MainForm->picProperties(),
                          static_cast<QWidget *>(MainForm->ctToolBar1())}) {
        pane->setFocus();
        EXPECT_TRUE(canvas->hasFocus()) << pane->objectName().toStdString();
    }
    // Asked twice in a row, the focus moves at most once.
    auto *edit = new QLineEdit(MainForm->picProperties());
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    int focusIns = 0;
    // Counts FocusIn events reaching the canvas. Returning false lets each event through
    // unchanged.
    struct Counter : QObject
    {
        int *n;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusIn)
                ++*n;
            return false;
        }
    } counter;
    counter.n = &focusIns;
    canvas->installEventFilter(&counter);
    // The line edit holds the focus before the first call. The second call must add no further
    // FocusIn.
    RestoreDrawingFocus();
    RestoreDrawingFocus();
    EXPECT_EQ(focusIns, 1);
    EXPECT_TRUE(canvas->hasFocus());
    // CanvasFocusWindow records the widget that took the focus.
    EXPECT_EQ(CanvasFocusWindow.data(), canvas);
    // The filter is removed before counter, a stack object, is destroyed.
    canvas->removeEventFilter(&counter);
}

TEST_F(LayoutTest, InnerPanesFillTheirPanels)
{
    auto *tree = new QWidget;
    MainForm->SetTreeView(tree);
    const QRect pane = Geo(MainForm->picTreeView());
    // The tree is inset 3 pixels at the top-left and keeps the panel's far edges, so its width and
    // height shrink by 3.
    EXPECT_EQ(tree->geometry(), QRect(3, 3, pane.width() - 3, pane.height() - 3));
    const QRect box = Geo(MainForm->PicStatus(1));
    // The label sits at 14, 4, 18 pixels narrower and 2 shorter than its box. Box 2 starts by
    // reporting snapping off.
    EXPECT_EQ(MainForm->lblStatus(1)->geometry(), QRect(14, 4, box.width() - 18, box.height() - 2));
    EXPECT_EQ(MainForm->lblStatus(2)->text(), "Snap: Disabled");
}

TEST_F(LayoutTest, TheNormalPlacementIsKeptInTwips)
{
    MainForm->showNormal();
    MainForm->setGeometry(100, 120, 800, 600);
    ASSERT_TRUE(ProcessUntil([] { return MainForm->geometry() == QRect(100, 120, 800, 600); }));
    // Normal geometry is kept at 15 twips per pixel: 100 -> 1500, 120 -> 1800, 800 -> 12000, 600
    // -> 9000. The state is 0 while the window is normal.
    EXPECT_EQ(WindowPlacement.Left, 1500);
    EXPECT_EQ(WindowPlacement.Top, 1800);
    EXPECT_EQ(WindowPlacement.Width, 12000);
    EXPECT_EQ(WindowPlacement.Height, 9000);
    EXPECT_EQ(WindowPlacement.WindowState, 0);
    MainForm->showMaximized();
    ASSERT_TRUE(ProcessUntil([] { return MainForm->isMaximized(); }));
    // Maximising switches the stored state to 2.
    EXPECT_EQ(WindowPlacement.WindowState, 2);
    EXPECT_EQ(WindowPlacement.Width, 12000); // the maximised size is not the normal placement
}
