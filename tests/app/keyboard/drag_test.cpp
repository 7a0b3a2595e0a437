// Mouse drags on the plan as a mouse gives them: the program runs on an X server of its own, and
// the presses, moves and releases go through it (XTest) with keys typed in between, each script
// played by the server on its own clock whatever the program does meanwhile. A drag lasts from
// its press to its release: keys typed during it start nothing, Escape takes it back, and the
// release (or the window lost) ends it with one undo step. Space and the other keys are as they
// stand when the keyboard comes back from another window. The cases judge what the hands did
// to the plan and its history, never a time.
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_canvas.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "editing/model/undo_history.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/gui/key_state.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "shell/core/numbers.h"
#include "shell/window/canvas_view.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/view_mouse.h"
#include "support/x_server.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <set>
#include <vector>

namespace {

const QString WorkingSet = QStringLiteral("0");

// Counts the releases of Shift the program is given: a script ends with a Shift tap, so all of it
// has come once the count goes up. A watcher may look at each mouse event as it comes.
class InputSeen : public QObject
{
public:
    int ShiftReleases = 0;
    int ButtonReleases = 0;
    QPoint LastMove; // on the screen
    std::function<void(const QMouseEvent &)> Mouse;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event goes to its window, then to the widget: count it once.
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift)
            ++ShiftReleases;
        if (event->type() == QEvent::MouseMove)
            LastMove = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (event->type() == QEvent::MouseButtonRelease)
            ++ButtonReleases;
        if (Mouse && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress))
            Mouse(*static_cast<QMouseEvent *>(event));
        return false;
    }
};

XHandStep Key(const char *key, bool down, int afterMs = 30)
{
    XHandStep s;
    s.Key = key;
    s.Down = down;
    s.AfterMs = afterMs;
    return s;
}
XHandStep PointerTo(QPoint at, int afterMs = 30)
{
    XHandStep s;
    s.At = at;
    s.AfterMs = afterMs;
    return s;
}
// The pointer to a point, then there once more: on a busy machine the server may keep the last
// move of a script back until more input comes.
std::vector<XHandStep> PointerStaysAt(QPoint at, int afterMs = 30) { return {PointerTo(at, afterMs), PointerTo(at)}; }
XHandStep Button(unsigned button, bool down, int afterMs = 30)
{
    XHandStep s;
    s.Button = button;
    s.Down = down;
    s.AfterMs = afterMs;
    return s;
}
std::vector<XHandStep> Tap(const char *key) { return {Key(key, true), Key(key, false)}; }
std::vector<XHandStep> WithCtrl(const char *key)
{
    return {Key("Control_L", true), Key(key, true), Key(key, false), Key("Control_L", false)};
}
std::vector<XHandStep> operator+(std::vector<XHandStep> a, const std::vector<XHandStep> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A wall along the bottom of the drawing and a duplex outlet above it, large on the screen; the
// drawing has the keyboard.
class DragTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        if (!TestXServerTrouble().isEmpty())
            GTEST_SKIP() << "no X server for the mouse: " << TestXServerTrouble().toStdString();
        DeskProgramTest::SetUp();
        if (!started)
            return;
        qApp->installEventFilter(&seen);
        f = GetScaleRatioValue();
        const std::vector<vd::EntityPtr> walls = DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
        ASSERT_EQ(walls.size(), 1u);
        wallHandle = walls.front()->handle();
        ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {3 + 40 * f, 3 + 12 * f}));
        // Room on the right for the drags that stretch the wall and move the outlet along it.
        MainForm->VDPro1()->ZoomWindow(QPointF(3 - 10 * f, 3 - 30 * f), QPointF(3 + 260 * f, 3 + 45 * f));
        // Keys repeat only after the longest delay a desktop offers: no key of a script repeats.
        ASSERT_TRUE(SetXKeyRepeat(true, 2000));
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() == MainDrawingView(); }));
    }

    // The outlet on the plan (an undo may put back a copy); none once deleted.
    static vd::EntityPtr Outlet()
    {
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (e->kind() == vd::EntityKind::Insert && !e->isErased() && GetObjectKindName(e) == QStringLiteral("Duplex Outlet"))
                return e;
        return nullptr;
    }
    vd::EntityPtr Wall() const { return MainDrawing().findByHandle(wallHandle); }

    // A drawing point on the screen.
    static QPoint Screen(vd::Pt p)
    {
        vd::DrawingView *view = MainDrawingView();
        return view->mapToGlobal(view->control().toPixel(p).toPoint());
    }
    static double PixelSize() { return MainToolCanvas().PixelSize(); }

    // The script played by the server, then a Shift tap that shows when all of it has come;
    // returns once the program has had every step.
    void Play(std::vector<XHandStep> steps)
    {
        const int shifts = seen.ShiftReleases + 1;
        steps = steps + Tap("Shift_L");
        ASSERT_TRUE(SendXHands(steps)) << "a key of the script has no code";
        ASSERT_TRUE(ProcessUntil([this, shifts] { return seen.ShiftReleases >= shifts; })) << "the script did not all come";
    }
    // Plays `steps`, then once the program has had the pointer at `at`, `then`: a release
    // never comes before the moves ahead of it. A timer watches, as the program may be in a
    // loop of its own meanwhile.
    void Play(const std::vector<XHandStep> &steps, QPoint at, const std::vector<XHandStep> &then)
    {
        const int shifts = seen.ShiftReleases + 1;
        seen.LastMove = QPoint(-1, -1);
        bool sent = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sent && seen.LastMove == at) {
                sent = true;
                SendXHands(then + Tap("Shift_L"));
            }
        });
        watch.start(5);
        ASSERT_TRUE(SendXHands(steps)) << "a key of the script has no code";
        ASSERT_TRUE(ProcessUntil([this, shifts] { return seen.ShiftReleases >= shifts; }))
            << (sent ? "the script did not all come" : "the pointer did not come to the end of its way: the server has it at ")
            << XPointerPlace().x() << "," << XPointerPlace().y() << ", the program saw it last at " << seen.LastMove.x() << ","
            << seen.LastMove.y();
    }
    // A click of the left button at a point of the drawing.
    void Click(vd::Pt at)
    {
        Play({PointerTo(Screen(at)), Button(1, true), Button(1, false)});
    }

    static QAction *UndoAction() { return MainForm->commandbarMainMenu()->FindControl(MenuId::Undo)->Action; }
    // What the status bar says of the grid snap.
    static std::string SnapShown() { return MainForm->lblStatus(2)->text().toStdString(); }
    static constexpr const char *SnapOn = "Snap: Enabled   (space bar temporarily disables)";
    static constexpr const char *SnapOff = "Snap: Disabled";
    static long Selected() { return CountSelectionObjects(MainDrawing(), WorkingSet); }

    InputSeen seen;
    double f = 1;
    QString wallHandle;
};

// What a pan or a window dragged on the drawing did.
enum class Outcome { Panned, Zoomed, Selected, Nothing };

bool SameBox(const vd::Box &a, const vd::Box &b)
{
    return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}

} // namespace

// Keys typed in the middle of a move or a grip drag do nothing: the drag goes on to its release
// and is one undo step that undoes and redoes whole. Escape takes the drag back: the object is
// where it was, no step is recorded, and the moves after it change nothing.
TEST_F(DragTest, KeysInTheMiddleOfADragStartNothingAndEscapeTakesItBack)
{
    const struct
    {
        const char *name;
        std::vector<XHandStep> keys;
        bool takesBack;
    } keyRows[] = {
        {"no key", {}, false},
        {"Delete", Tap("Delete"), false},
        {"Ctrl+Z", WithCtrl("z"), false},
        {"Right", Tap("Right"), false},
        {"Escape", Tap("Escape"), true},
    };
    const struct
    {
        const char *name;
        const char *step;
        std::function<vd::EntityPtr()> target;
        // Where the press goes; the grip drag picks the wall first.
        std::function<vd::Pt()> press;
    } dragRows[] = {
        {"a grip drag", "Undo Wall Resize", [this] { return Wall(); },
         [this] {
             // The wall picked by a click on its edge, away from the grip: a press there
             // would make a double click of the two.
             const auto wall = vd::entityCast<vd::PolylineEnt>(Wall());
             const vd::Pt corner = wall->vertexAt(1).pt();
             const vd::Pt start = wall->vertexAt(0).pt();
             Click({(start.x + corner.x) / 2, (start.y + corner.y) / 2});
             EXPECT_EQ(Selected(), 1) << "the wall was not picked";
             EXPECT_EQ(MainDrawingView()->control().gripAt(*wall, corner), 1) << "no grip at the wall's end";
             return corner;
         }},
        {"a move drag", "Undo Duplex Outlet Move", [] { return Outlet(); },
         [] { return Outlet()->bbox().center(); }},
    };
    for (const auto &drag : dragRows) {
        for (const auto &key : keyRows) {
            SCOPED_TRACE(std::string(drag.name) + ", " + key.name);
            const vd::Pt at = drag.press();
            const vd::EntityPtr target = drag.target();
            ASSERT_TRUE(target);
            const QString handle = target->handle();
            const vd::Box before = target->bbox();
            const long steps = UndoPosition;
            const QString offered = UndoAction()->text();

            const QPoint from = Screen(at), to = from + QPoint(60, 0);
            Play(std::vector<XHandStep>{PointerTo(from), Button(1, true), PointerTo(from + QPoint(20, 0), 40),
                                        PointerTo(from + QPoint(40, 0), 40)}
                     + key.keys + PointerStaysAt(to, 40),
                 to, {Button(1, false, 40)});

            const vd::EntityPtr now = MainDrawing().findByHandle(handle);
            ASSERT_TRUE(now && !now->isErased()) << "it was deleted in the middle of the drag";
            EXPECT_EQ(Selected(), 1) << "the selection changed";
            if (key.takesBack) {
                EXPECT_TRUE(SameBox(now->bbox(), before)) << "it is not back where it was";
                EXPECT_EQ(UndoPosition, steps) << "a step was recorded";
                EXPECT_EQ(UndoAction()->text().toStdString(), offered.toStdString());
                continue;
            }
            const vd::Box after = now->bbox();
            EXPECT_GT(after.xmax - before.xmax, 45 * PixelSize()) << "the drag did not go on to its release";
            EXPECT_EQ(UndoPosition, steps + 1) << "one undo step";
            EXPECT_TRUE(UndoAction()->isEnabled());
            EXPECT_TRUE(UndoAction()->text().startsWith(QLatin1String(drag.step))) << UndoAction()->text().toStdString();

            MainForm->MainMenuExecute(MenuId::Undo);
            vd::EntityPtr back = MainDrawing().findByHandle(handle);
            ASSERT_TRUE(back);
            EXPECT_NEAR(back->bbox().xmax, before.xmax, 1e-9) << "the undo";
            MainForm->MainMenuExecute(MenuId::Redo);
            back = MainDrawing().findByHandle(handle);
            ASSERT_TRUE(back);
            EXPECT_NEAR(back->bbox().xmax, after.xmax, 1e-9) << "the redo";
        }
    }
}

// Space held in the middle of a move drag suspends the grid snap: the status says so and the
// outlet follows the pointer as it stands. Let go, the snap is back at once (also after the
// drag), and the drop lands on the grid, one undo step. No other key comes in between: any key
// the drawing sees reads the space bar afresh.
TEST_F(DragTest, SpaceHeldInAMoveDragSuspendsTheGridSnap)
{
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    const auto shown = SnapShown;
    const std::string on = SnapOn, off = SnapOff;
    // The steps, then a click of the right button, which a drag swallows: once it has come, so
    // has every step before it.
    const auto inDrag = [this](const std::vector<XHandStep> &steps) {
        const int releases = seen.ButtonReleases + 1;
        ASSERT_TRUE(SendXHands(steps + std::vector<XHandStep>{Button(3, true, 40), Button(3, false, 20)}));
        ASSERT_TRUE(ProcessUntil([this, releases] { return seen.ButtonReleases >= releases; })) << "the steps did not all come";
    };
    // The steps, then the pointer to `end` on the drawing, away from the drag's way.
    const auto thenTo = [this](const std::vector<XHandStep> &steps, QPoint end) {
        ASSERT_TRUE(SendXHands(steps + std::vector<XHandStep>{PointerTo(end, 40)}));
        ASSERT_TRUE(ProcessUntil([this, end] { return seen.LastMove == end; })) << "the steps did not all come";
    };
    const vd::Box start = Outlet()->bbox();
    const long steps = UndoPosition;
    const QPoint from = Screen(start.center());
    thenTo({}, from);
    ASSERT_EQ(shown(), on) << "no grid snap over the page ruler";
    const vd::CurrentSettings &grid = MainDrawing().settings();
    const auto offGrid = [&grid](double d) {
        const double k = d / grid.gridSpacingX;
        return std::fabs(k - std::round(k)) * grid.gridSpacingX;
    };
    // Up, away from the wall, to a point off the grid by a few pixels each way.
    QPoint to = from + QPoint(0, -200);
    for (int dx = 0; dx < 200; ++dx) {
        const vd::Pt raw = MainDrawingView()->control().toWorld(QPointF(MainDrawingView()->mapFromGlobal(to + QPoint(dx, 0))));
        if (offGrid(raw.x) > 3 * PixelSize() && offGrid(raw.y) > 3 * PixelSize()) {
            to += QPoint(dx, 0);
            break;
        }
    }
    const auto moved = [&] { return vd::Pt{Outlet()->bbox().xmin - start.xmin, Outlet()->bbox().ymin - start.ymin}; };

    inDrag({Button(1, true), PointerTo(from + QPoint(0, -20), 40), PointerTo(to, 40)});
    EXPECT_EQ(shown(), on);
    EXPECT_LT(offGrid(moved().x) + offGrid(moved().y), 1e-9) << "the drag follows the grid";
    inDrag({Key("space", true, 40)});
    EXPECT_EQ(shown(), off) << "Space held";
    EXPECT_GT(offGrid(moved().x), 2 * PixelSize()) << "the outlet is not where the pointer is";
    EXPECT_GT(offGrid(moved().y), 2 * PixelSize()) << "the outlet is not where the pointer is";
    inDrag({Key("space", false, 40)});
    EXPECT_EQ(shown(), on) << "Space let go";
    EXPECT_LT(offGrid(moved().x) + offGrid(moved().y), 1e-9) << "the snap is not back";
    thenTo({Button(1, false, 40)}, to + QPoint(150, 0));
    EXPECT_LT(offGrid(moved().x) + offGrid(moved().y), 1e-9) << "the drop is off the grid";
    EXPECT_GT(moved().y, 150 * PixelSize()) << "the drop is not where the drag went";
    EXPECT_EQ(UndoPosition, steps + 1) << "one undo step";

    // Space pressed in a drag and let go after it, or pressed before it and let go in it, leaves
    // the snap on once it is up.
    const struct
    {
        const char *name;
        std::vector<XHandStep> hands;
    } rows[] = {
        {"let go after the drop",
         {Button(1, true, 40), PointerTo(to + QPoint(0, 30), 40), Key("space", true, 40), Button(1, false, 40),
          Key("space", false, 40)}},
        {"pressed before the press",
         {Key("space", true, 40), Button(1, true, 40), PointerTo(to + QPoint(0, 60), 40), Key("space", false, 40),
          Button(1, false, 40)}},
    };
    int row = 0;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        thenTo(std::vector<XHandStep>{PointerTo(Screen(Outlet()->bbox().center()))} + r.hands, to + QPoint(160 + 10 * row++, 0));
        EXPECT_EQ(shown(), on);
        EXPECT_TRUE(grid.gridSnap);
    }
}

// Space goes down and up where the keyboard is: held on the drawing and let go while another
// window has the keyboard (another program's or one of the program's own), the snap is back
// once the drawing's window has the keyboard again; pressed in that other window and still held
// when the keyboard comes back, it suspends the snap as if pressed on the drawing, until it is
// let go there. The key is read as it is when the keyboard comes back.
TEST_F(DragTest, TheSnapFollowsSpaceAsItIsWhenTheKeyboardComesBack)
{
    MainForm->MainMenuExecute(MenuId::ShowPageRuler);
    const auto shown = SnapShown;
    const std::string on = SnapOn, off = SnapOff;
    // A held key does not repeat: only its press and its release tell of it.
    ASSERT_TRUE(SetXKeyRepeat(false));
    const QPoint over = Screen(Outlet()->bbox().center()) + QPoint(0, -120);
    ASSERT_TRUE(MoveXPointer(over));
    ASSERT_TRUE(ProcessUntil([this, over] { return seen.LastMove == over; })) << "the pointer is not on the drawing";
    ASSERT_EQ(shown(), on) << "no grid snap over the page ruler";

    QDialog own(MainForm);
    own.setWindowTitle(QStringLiteral("Another window of the program"));
    own.setGeometry(1400, 1000, 120, 80);
    own.show();
    ASSERT_TRUE(ProcessUntil([&own] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    const auto space = [](bool down) { return std::vector<XHandStep>{Key("space", down)}; };
    const struct
    {
        const char *name;
        unsigned long window;
        // The program's own window gets the key; another program's, nothing the program sees.
        QWidget *widget;
    } elsewhere[] = {{"another program's window", OtherProgramXWindow(), nullptr},
                     {"a window of the program", own.winId(), &own}};
    for (const auto &other : elsewhere) {
        SCOPED_TRACE(other.name);
        ASSERT_NE(other.window, 0u);
        // The key's change there has come: the program's window has it, the server has done it.
        const auto keyThere = [&other](bool down) {
            if (other.widget)
                return ProcessUntil([down] { return (GETKEYSTATE(VK::Space) != 0) == down; });
            return SyncXServer();
        };
        const auto keyboardTo = [](unsigned long window, QWidget *widget) {
            return FocusXWindow(window) && ProcessUntil([widget] { return QApplication::activeWindow() == widget; });
        };

        // Held on the drawing, let go elsewhere.
        ASSERT_TRUE(SendXHands(space(true)));
        ASSERT_TRUE(ProcessUntil([&] { return shown() == off; })) << "Space held on the drawing";
        ASSERT_TRUE(keyboardTo(other.window, other.widget));
        ASSERT_TRUE(SendXHands(space(false)));
        ASSERT_TRUE(keyThere(false));
        ASSERT_TRUE(keyboardTo(MainForm->winId(), MainForm));
        EXPECT_EQ(shown(), on) << "Space let go elsewhere";
        EXPECT_TRUE(MainDrawing().settings().gridSnap);

        // Pressed elsewhere, held as the keyboard comes back, let go on the drawing.
        ASSERT_TRUE(keyboardTo(other.window, other.widget));
        ASSERT_TRUE(SendXHands(space(true)));
        ASSERT_TRUE(keyThere(true));
        ASSERT_TRUE(keyboardTo(MainForm->winId(), MainForm));
        EXPECT_EQ(shown(), off) << "Space held as the keyboard came back";
        EXPECT_FALSE(MainDrawing().settings().gridSnap);
        ASSERT_TRUE(SendXHands(space(false)));
        EXPECT_TRUE(ProcessUntil([&] { return shown() == on; })) << "Space let go on the drawing";
        EXPECT_TRUE(MainDrawing().settings().gridSnap);
    }
}

// A key pressed as the keyboard comes back is a press of its own, though the keys held are read
// when the keyboard comes back, before its press has come: Delete deletes the picked outlet. So
// too when the keyboard comes back through another window of the program (a menu closing as the
// main window comes back): the keys are read at each, and the press is still to come.
TEST_F(DragTest, AKeyPressedAsTheKeyboardComesBackActs)
{
    ASSERT_TRUE(SetXKeyRepeat(false));
    QDialog own(MainForm);
    own.setWindowTitle(QStringLiteral("Another window of the program"));
    own.setGeometry(1400, 1000, 120, 80);
    own.show();
    ASSERT_TRUE(ProcessUntil([&own] { return own.windowHandle() && own.windowHandle()->isExposed(); }));
    for (QDialog *through : {static_cast<QDialog *>(nullptr), &own}) {
        SCOPED_TRACE(through ? "through a window of the program" : "straight to the main window");
        ASSERT_TRUE(FocusXWindow(MainForm->winId()));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == MainForm; }));
        Click(Outlet()->bbox().center());
        ASSERT_EQ(Selected(), 1) << "the outlet was not picked";
        ASSERT_TRUE(FocusXWindow(OtherProgramXWindow()));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == nullptr; }));
        // The press is on its way while the program takes the keyboard back.
        if (through) {
            ASSERT_TRUE(FocusXWindow(through->winId()));
        }
        ASSERT_TRUE(FocusXWindow(MainForm->winId()));
        ASSERT_TRUE(SendXHands({Key("Delete", true, 0), Key("Delete", false, 300)}));
        EXPECT_TRUE(ProcessUntil([] { return !Outlet(); })) << "Delete did nothing";
        MainForm->MainMenuExecute(MenuId::Undo);
        ASSERT_TRUE(Outlet());
    }
}

// The window hidden while the button is down ends the drag as its release would: the outlet
// stays where the window left it, with one undo step, and follows the pointer no more once the
// window is back; the next click is a click of its own.
TEST_F(DragTest, AWindowHiddenInTheMiddleOfADragEndsIt)
{
    const vd::Box start = Outlet()->bbox();
    const QPoint from = Screen(start.center());
    const long steps = UndoPosition;
    QWidget *status = MainForm->PicStatus(0);
    // The user's hands and the window, step by step from a timer: the program may be inside
    // a loop of its own while the button is down.
    enum Stage { Pressed, Hidden, Shown, Followed, Clicked, Done };
    Stage stage = Pressed;
    int releases = 0;
    const QPoint followed = from + QPoint(120, 20);
    vd::Box atHide, afterShow;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        switch (stage) {
        case Pressed:
            if (Outlet() && Outlet()->bbox().xmin - start.xmin > 30 * PixelSize()) {
                MainForm->hide();
                // Let go and move on where the program cannot see it.
                SendXHands({Button(1, false), PointerTo(from + QPoint(80, 30))});
                SyncXServer();
                stage = Hidden;
            }
            break;
        case Hidden:
            // Where the drag left the outlet (a drop puts it against its wall).
            atHide = Outlet() ? Outlet()->bbox() : vd::Box();
            MainForm->show();
            stage = Shown;
            break;
        case Shown:
            // Back on the screen: the pointer moves over the drawing with no button down.
            if (MainForm->windowHandle() && MainForm->windowHandle()->isExposed()) {
                SendXHands(std::vector<XHandStep>{PointerTo(from + QPoint(100, 60))} + PointerStaysAt(followed, 40));
                stage = Followed;
            }
            break;
        case Followed:
            if (seen.LastMove == followed) {
                afterShow = Outlet() ? Outlet()->bbox() : vd::Box();
                releases = seen.ButtonReleases + 1;
                const QPoint bar = status->mapToGlobal(status->rect().center());
                SendXHands({PointerTo(bar), Button(1, true), Button(1, false)});
                stage = Clicked;
            }
            break;
        case Clicked:
            if (seen.ButtonReleases >= releases)
                stage = Done;
            break;
        case Done:
            break;
        }
    });
    user.start(10);
    ASSERT_TRUE(SendXHands(std::vector<XHandStep>{PointerTo(from), Button(1, true), PointerTo(from + QPoint(20, 0), 40)}
                           + PointerStaysAt(from + QPoint(40, 0), 40)));
    const bool done = ProcessUntil([&] { return stage == Done; });
    user.stop();
    ASSERT_TRUE(done) << "stage " << stage;
    ASSERT_TRUE(Outlet());
    EXPECT_TRUE(SameBox(afterShow, atHide)) << "the outlet followed the pointer after the window came back";
    EXPECT_TRUE(SameBox(Outlet()->bbox(), atHide)) << "the click after it moved the outlet";
    EXPECT_EQ(UndoPosition, steps + 1) << "the drag is one undo step";
    EXPECT_TRUE(UndoAction()->text().startsWith(QLatin1String("Undo Duplex Outlet Move"))) << UndoAction()->text().toStdString();
}

// The middle-button pan and the windows dragged on the empty drawing end with their release:
// keys in the middle of them start nothing, and Escape takes a window back.
TEST_F(DragTest, PanAndWindowsEndWithTheirRelease)
{
    MainCanvas *canvas = MainForm->VDPro1();
    // A window from an empty spot between the outlet and the wall's dimension line to the
    // outlet's middle crosses the outlet alone.
    const vd::Box outlet = Outlet()->bbox();
    const vd::Pt empty{outlet.xmin - 20 * f, outlet.ymax + 8 * f};
    const vd::Pt across = outlet.center();
    ASSERT_GT(across.y, Wall()->bbox().ymax);
    const struct
    {
        const char *name;
        std::vector<XHandStep> before; // keys held from the press on
        unsigned button;
        std::vector<XHandStep> keys;  // in the middle of the drag
        std::vector<XHandStep> after; // after the release
        Outcome outcome;
    } rows[] = {
        {"a middle-button pan, Delete in it", {}, 2, Tap("Delete"), {}, Outcome::Panned},
        {"a zoom window", {Key("z", true)}, 1, {}, {Key("z", false)}, Outcome::Zoomed},
        {"a zoom window, Escape in it", {Key("z", true)}, 1, Tap("Escape"), {Key("z", false)}, Outcome::Nothing},
        {"a selection window, Ctrl+Z in it", {}, 1, WithCtrl("z"), {}, Outcome::Selected},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The outlet picked, the view as the test set it up.
        Click(Outlet()->bbox().center());
        ASSERT_EQ(Selected(), 1);
        const QPointF centre = canvas->ViewCenter();
        const double size = canvas->ViewSize();
        const long steps = UndoPosition;
        const QPoint from = Screen(empty), to = Screen(across);
        QPointF atRelease;
        seen.Mouse = [&](const QMouseEvent &e) {
            if (e.type() == QEvent::MouseButtonRelease)
                atRelease = canvas->ViewCenter();
        };
        Play(row.before
                 + std::vector<XHandStep>{PointerTo(from), Button(row.button, true), PointerTo((from + to) / 2, 40)}
                 + row.keys + PointerStaysAt(to, 40),
             to, std::vector<XHandStep>{Button(row.button, false, 40)} + row.after + PointerStaysAt(to + QPoint(60, 40), 40));
        seen.Mouse = {};

        ASSERT_TRUE(Outlet()) << "the outlet was deleted";
        EXPECT_EQ(UndoPosition, steps) << "a key changed the history";
        EXPECT_FALSE(MouseMoveSuppressed);
        switch (row.outcome) {
        case Outcome::Panned:
            EXPECT_NE(atRelease, centre) << "the view did not pan";
            EXPECT_EQ(canvas->ViewCenter(), atRelease) << "the view panned on after the release";
            EXPECT_EQ(Selected(), 1);
            break;
        case Outcome::Zoomed: {
            const vd::Pt middle{(empty.x + across.x) / 2, (empty.y + across.y) / 2};
            EXPECT_LT(canvas->ViewSize(), size) << "no zoom";
            EXPECT_NEAR(canvas->ViewCenter().x(), middle.x, 10 * PixelSize());
            EXPECT_NEAR(canvas->ViewCenter().y(), middle.y, 10 * PixelSize());
            MainForm->VDPro1()->SetView(centre, size);
            MainForm->VDPro1()->Redraw();
            break;
        }
        case Outcome::Selected:
            EXPECT_EQ(Selected(), 1);
            EXPECT_EQ(MainDrawing().sets().find(WorkingSet)->at(0), Outlet()) << "the window selected something else";
            break;
        case Outcome::Nothing:
            EXPECT_EQ(canvas->ViewCenter(), centre) << "the view changed";
            EXPECT_EQ(canvas->ViewSize(), size) << "the view changed";
            EXPECT_EQ(Selected(), 1) << "the selection changed";
            break;
        }
    }
}

// Escape pressed on the keyboard in the middle of any kind of drag takes it back: what the drag
// moved is where it was (the objects, the view, the divider), no step is recorded, and the
// release after it does nothing more; a window taken back selects nothing.
TEST_F(DragTest, EscapeTakesEveryKindOfDragBack)
{
    MainCanvas *canvas = MainForm->VDPro1();
    const QWidget *divider = MainForm->WindowDividerVertical(0);
    const vd::Box outlet = Outlet()->bbox();
    const vd::Pt empty{outlet.xmin - 20 * f, outlet.ymax + 8 * f};
    // A window from there to just below the outlet's right holds the outlet whole (the wall only
    // in part).
    const vd::Pt beyond{outlet.xmax + 4 * f, outlet.ymin - f};
    const auto wallCorner = [this] { return vd::entityCast<vd::PolylineEnt>(Wall())->vertexAt(1).pt(); };
    const struct
    {
        const char *name;
        // Picks what the drag starts on; gives the press's place on the screen.
        std::function<QPoint()> setUp;
        unsigned button;
        QPoint by;
        std::vector<XHandStep> before, after; // keys held from before the press to after the release
        bool selectsNothing;
    } rows[] = {
        {"a move", [this] { Click(Outlet()->bbox().center()); return Screen(Outlet()->bbox().center()); }, 1, {60, 0}, {}, {}, false},
        {"a grip drag",
         [this, &wallCorner] {
             const auto wall = vd::entityCast<vd::PolylineEnt>(Wall());
             const vd::Pt start = wall->vertexAt(0).pt(), corner = wallCorner();
             Click({(start.x + corner.x) / 2, (start.y + corner.y) / 2});
             return Screen(corner);
         },
         1, {60, 0}, {}, {}, false},
        {"a middle-button pan", [&empty] { return Screen(empty); }, 2, {60, 40}, {}, {}, false},
        {"a selection window", [this, &empty] { Click(Outlet()->bbox().center()); return Screen(empty); }, 1,
         Screen(beyond) - Screen(empty), {}, {}, true},
        {"a zoom window", [&empty] { return Screen(empty); }, 1, Screen(outlet.center()) - Screen(empty), {Key("z", true)},
         {Key("z", false)}, false},
        {"a divider", [divider] { return divider->mapToGlobal(divider->rect().center()); }, 1, {60, 0}, {}, {}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QPoint from = row.setUp();
        const vd::Box outletBefore = Outlet()->bbox(), wallBefore = Wall()->bbox();
        const QPointF centre = canvas->ViewCenter();
        const double size = canvas->ViewSize();
        const QRect dividerBefore = divider->geometry();
        const long steps = UndoPosition;
        const QString offered = UndoAction()->text();
        const long selected = Selected();
        const QPoint to = from + row.by;
        // The press well after the click that picked: no double click.
        Play(row.before
                 + std::vector<XHandStep>{PointerTo(from, QApplication::doubleClickInterval() + 200), Button(row.button, true),
                                          PointerTo(from + row.by / 2, 40)}
                 + PointerStaysAt(to, 40),
             to, Tap("Escape") + std::vector<XHandStep>{Button(row.button, false, 40)} + row.after);

        ASSERT_TRUE(Outlet() && Wall());
        EXPECT_TRUE(SameBox(Outlet()->bbox(), outletBefore)) << "the outlet moved";
        EXPECT_TRUE(SameBox(Wall()->bbox(), wallBefore)) << "the wall changed";
        EXPECT_EQ(canvas->ViewCenter(), centre) << "the view moved";
        EXPECT_EQ(canvas->ViewSize(), size) << "the view zoomed";
        EXPECT_EQ(divider->geometry(), dividerBefore) << "the divider moved";
        EXPECT_EQ(UndoPosition, steps) << "a step was recorded";
        EXPECT_EQ(UndoAction()->text().toStdString(), offered.toStdString());
        EXPECT_EQ(Selected(), row.selectsNothing ? 0 : selected) << "the selection";
        EXPECT_FALSE(MouseMoveSuppressed);
    }
}

// Ctrl+R is the Project Report's key and, held with a click on the selection, the turn with the
// mouse: the click turns the selection in one undo step and no report opens; Ctrl+R tapped on its
// own opens the report once.
TEST_F(DragTest, CtrlRHeldWithAClickTurnsTheSelectionAndAloneOpensTheReport)
{
    ModalHandler windows;
    Click(Outlet()->bbox().center());
    ASSERT_EQ(Selected(), 1);
    const QString before = Outlet()->label();
    const long steps = UndoPosition;
    const QPoint from = Screen(Outlet()->bbox().center()), to = from + QPoint(60, 60);
    // The keys held a while: a press soon after the click that picked the outlet is a double click.
    Play({Key("Control_L", true), Key("r", true), PointerTo(from, QApplication::doubleClickInterval() + 200), Button(1, true),
          PointerTo(from + QPoint(0, 60), 40),
          PointerTo(to, 40), PointerTo(to)},
         to, {Button(1, false, 40), Key("r", false), Key("Control_L", false)});
    ASSERT_TRUE(Outlet());
    EXPECT_NE(Outlet()->label(), before) << "the outlet did not turn";
    EXPECT_EQ(UndoPosition, steps + 1) << "one undo step";
    EXPECT_TRUE(UndoAction()->text().startsWith(QLatin1String("Undo Duplex Outlet Rotate"))) << UndoAction()->text().toStdString();

    Play(WithCtrl("r"));
    ASSERT_TRUE(ProcessUntil([&] { return !windows.Titles.isEmpty() && !QApplication::activeModalWidget(); }))
        << "Ctrl+R opened no report";
    EXPECT_EQ(windows.Titles.size(), 1) << windows.Titles.join(QStringLiteral(", ")).toStdString();
}

namespace {

// The plan's objects as copies, by handle, to compare with what it holds later.
using PlanCopy = std::vector<std::pair<QString, vd::EntityPtr>>;
PlanCopy CopyOfThePlan()
{
    PlanCopy plan;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        plan.emplace_back(e->handle(), e->clone());
    return plan;
}

// The objects that are not bit for bit what the copy holds, a line each; a symbol's scales shown.
std::string ChangesFrom(const PlanCopy &was)
{
    QStringList out;
    for (const auto &[handle, copy] : was) {
        const vd::EntityPtr now = MainDrawing().findByHandle(handle);
        if (!now || now->isErased()) {
            out << QStringLiteral("gone: ") + copy->typeName() + QLatin1Char(' ') + handle;
        } else if (!now->sameContent(*copy, false)) {
            QString line = QStringLiteral("changed: ") + now->typeName() + QLatin1Char(' ') + GetObjectKindName(now);
            const auto insert = vd::entityCast<vd::InsertEnt>(now), kept = vd::entityCast<vd::InsertEnt>(copy);
            if (insert && kept)
                line += QStringLiteral(", scales %1 x %2 for %3 x %4")
                            .arg(insert->xScale(), 0, 'g', 17)
                            .arg(insert->yScale(), 0, 'g', 17)
                            .arg(kept->xScale(), 0, 'g', 17)
                            .arg(kept->yScale(), 0, 'g', 17);
            out << line;
        }
    }
    if (MainDrawing().count() != long(was.size()))
        out << QStringLiteral("%1 objects for %2").arg(MainDrawing().count()).arg(was.size());
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// A turn with the mouse brought back to where it pointed at the press turns nothing, however
// the turns on the way rounded and whatever they made of the objects (a symbol's scales come
// out of the turned frame in their last digits), whether the pointer came back the way it went
// or round the centre a whole turn, whether the symbol turned alone or with an object of every
// kind: no undo step, the project left unmarked, every object bit for bit what it was.
TEST_F(DragTest, ATurnBroughtBackToWhereItBeganIsNoStep)
{
    // Beside the wall and the outlet, a line, a straight and a curved wire of a circuit, a text
    // box and a dimension, all above the wall.
    const QString circuit = QStringLiteral("Circuit 1");
    if (GetCircuitIndex(4, circuit) < 0)
        AddCircuit(4, circuit, QString(), false);
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
    const auto at = [this](double x, double y) { return vd::Pt{3 + x * f, 3 + y * f}; };
    DrawRunWithTool(ToolLine, 0, at(5, 20), at(30, 30));
    DrawWireWithTool(at(60, 22), at(100, 22));
    const long before = MainDrawing().count();
    StartDrawingTool(ToolCurvedWire, ModeFree);
    for (const vd::Pt &p : {at(105, 15), at(115, 30), at(95, 38), at(80, 42)})
        ClickView(p);
    ClickView(at(80, 42), Qt::RightButton);
    ExitDrawingTool(false);
    ASSERT_EQ(MainDrawing().count(), before + 1) << "no curved wire";
    DrawRunWithTool(ToolTextBox, 0, at(10, 36), at(50, 44));
    DrawRunWithTool(ToolDimension, 0, at(55, 40), at(75, 32));
    std::set<QString> kinds;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        kinds.insert(e->typeName());
    for (const char *kind : {"VDINSERT", "VDPOLYLINE", "VDLINE", "VDRECT", "VDTEXT", "VDDIMENSION"})
        ASSERT_TRUE(kinds.count(QString::fromLatin1(kind))) << "the plan has no " << kind;

    const vd::Box symbol = Outlet()->bbox();
    const struct
    {
        const char *name;
        std::function<void()> select;
        QPoint from; // the press
    } selections[] = {
        // Pressed on the symbol off its middle, about which it turns.
        {"the outlet alone", [&] { Click(symbol.center()); },
         Screen(symbol.center()) + QPoint(int(0.3 * symbol.width() / PixelSize()), 0)},
        {"every kind", [] { MainForm->MainMenuExecute(MenuId::SelectAll); }, Screen(symbol.center())},
    };
    for (const auto &selection : selections) {
        SCOPED_TRACE(selection.name);
        selection.select();
        ASSERT_GE(Selected(), 1);
        const QPoint from = selection.from;
        // The turn is about the selection's centre: the pointer goes round it from the press
        // point in steps of 10 degrees, each turning the objects by about as much (a pass turns
        // them by 45 degrees at most).
        const QPoint centre = Screen(MainDrawing().sets().find(WorkingSet)->bbox().center());
        const QPointF arm = from - centre;
        const auto round = [&](const std::vector<int> &steps) {
            std::vector<XHandStep> way;
            for (const int step : steps) {
                const double a = step * std::numbers::pi / 18;
                way.push_back(PointerTo(centre + QPointF(arm.x() * std::cos(a) - arm.y() * std::sin(a),
                                                        arm.x() * std::sin(a) + arm.y() * std::cos(a))
                                                     .toPoint(),
                                        40));
            }
            return way;
        };
        std::vector<int> whole(35);
        std::iota(whole.begin(), whole.end(), 1);
        const struct
        {
            const char *name;
            std::vector<XHandStep> way, back; // out to where the program is to have seen it, then back
        } ways[] = {
            {"back the way it came", round({1, 2, 3, 4, 5, 6, 7, 8, 9}), round({8, 7, 6, 5, 4, 3, 2, 1})},
            {"round a whole turn", round(whole), {}},
        };
        for (const auto &way : ways) {
            SCOPED_TRACE(way.name);
            const PlanCopy was = CopyOfThePlan();
            const long steps = UndoPosition;
            const QString offered = UndoAction()->text();
            MainDrawing().setModified(false);
            const QPoint out = way.way.back().At;
            Play(std::vector<XHandStep>{Key("Control_L", true), Key("r", true),
                                        PointerTo(from, QApplication::doubleClickInterval() + 200), Button(1, true)}
                     + way.way + PointerStaysAt(out, 40),
                 out,
                 way.back + std::vector<XHandStep>{PointerTo(from, 40), Button(1, false, 40), Key("r", false),
                                                   Key("Control_L", false)});
            EXPECT_EQ(UndoPosition, steps) << "a step was recorded";
            EXPECT_EQ(UndoAction()->text().toStdString(), offered.toStdString());
            EXPECT_FALSE(MainDrawing().modified());
            EXPECT_EQ(ChangesFrom(was), "");
        }
    }
}
