// Keys on the plan as a keyboard gives them: the program runs on an X server of its own, and the
// keys go through the server (XTest), so each event carries the server's time stamp and a held
// key repeats as the server repeats it, its pairs marked by Qt or not as they are read. The
// server plays each script on its own clock whatever the program does meanwhile, and nothing
// that hands it a script waits inside the program's loops; the cases judge what the keys did
// (runs, undo steps, distance moved, objects deleted), never a time of the program's: a tap is
// one pass where the server's own time stamps make it one.
#include "canvas/model/tool_canvas.h"
#include "canvas/ui/mouse_info.h"
#include "document/browser/frm_load.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/frm_smart_block_text.h"
#include "libraries/ui/smart_block_editor.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/gui/key_state.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "properties/ui/section_library.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/helpers_gui.h"
#include "shell/window/menu_table.h"
#include "platform/gui/paint_pace.h"
#include "shell/window/progress_bar.h"
#include "support/access_levels.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/modal_handler.h"
#include "support/view_mouse.h"
#include "support/x_server.h"

#include <QAction>
#include <QFrame>
#include <QElapsedTimer>
#include <QHash>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// After the Qt headers: Xlib's and xcb's names would clash with Qt's.
#include <xcb/xcb.h>

namespace {

const QString WorkingSet = QStringLiteral("0");
const QString MoveRun = QStringLiteral("Move Selection Set Procedure");
const QString RotateRun = QStringLiteral("Rotate Selection Set Procedure");

// Sees the keys of a script come, before any handler: counts the releases of Shift (the last
// key of a script is one: every key before it has come too), and tells a watcher of each key.
// Counts the presses of the mouse's buttons too, and keeps the longest an arrow or R was held by
// the server's time stamps.
class KeysSeen : public QObject
{
public:
    int ShiftReleases = 0;
    int ButtonPresses = 0;
    quint64 LongestHoldMs = 0;
    std::function<void(const QKeyEvent &)> Watch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event goes to its window, then to the widget: count it once.
        if (!watched->isWindowType())
            return false;
        ButtonPresses += event->type() == QEvent::MouseButtonPress;
        if (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress)
            return false;
        const auto &k = *static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::KeyRelease && k.key() == Qt::Key_Shift)
            ++ShiftReleases;
        if ((k.key() >= Qt::Key_Left && k.key() <= Qt::Key_Down) || k.key() == Qt::Key_R) {
            // A held key's repeats are presses of a key already down.
            if (event->type() == QEvent::KeyPress && !m_downSince.contains(k.key()))
                m_downSince.insert(k.key(), k.timestamp());
            if (event->type() == QEvent::KeyRelease && m_downSince.contains(k.key()))
                LongestHoldMs = std::max(LongestHoldMs, k.timestamp() - m_downSince.take(k.key()));
        }
        if (Watch)
            Watch(k);
        return false;
    }

private:
    QHash<int, quint64> m_downSince;
};

// Counts the paints a widget gets.
class PaintsSeen : public QObject
{
public:
    PaintsSeen(QWidget *w, int &count) : m_count(count) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == QEvent::Paint;
        return false;
    }

private:
    int &m_count;
};

// The longest a case waits for the program: well under CTest's time for the whole program.
constexpr int KeysWaitMs = 90000;

// Takes away a modal window that stays open longer than a case waits, as a failure.
class ModalWatch
{
public:
    ModalWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != m_modal) {
                m_modal = modal;
                m_since.start();
            } else if (modal && m_since.elapsed() > KeysWaitMs) {
                ADD_FAILURE() << "a window stayed open: " << modal->windowTitle().toStdString();
                CloseModal(modal);
            }
        });
        m_timer.start(500);
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_since;
};

// Key scripts handed to the server one after another as the program gets to each: a part
// goes once what it waits for holds, and is through once all its keys have come (a Shift tap
// the server plays after them shows that). A timer drives it and nothing in it waits, so it
// goes on inside a window's own loop (a question, a dialog) as in the program's.
class KeyPlayer
{
public:
    struct Part
    {
        std::vector<XKeyStep> Keys;
        // The keys go once it holds (at once without one).
        std::function<bool()> When = {};
        // Done once they have all come.
        std::function<void()> Then = {};
        // Whether the next part waits for them all to come: not for keys that may land on a
        // window that is going away (the Shift tap that shows them come would be lost).
        bool Awaited = true;
    };

    KeyPlayer(KeysSeen &seen, std::vector<Part> parts) : m_seen(seen), m_parts(std::move(parts))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
        m_timer.start(5);
        Tick();
    }
    bool Through() const { return m_next >= m_parts.size(); }
    // A key of a script with no code.
    bool Broken() const { return m_broken; }

private:
    void Tick()
    {
        if (Through() || m_broken)
            return;
        Part &part = m_parts[m_next];
        if (m_awaited < 0) {
            if (part.When && !part.When())
                return;
            std::vector<XKeyStep> keys = part.Keys;
            if (!part.Awaited) {
                m_broken = !SendXKeys(keys);
                ++m_next;
                if (part.Then)
                    part.Then();
                return;
            }
            keys.push_back({"Shift_L", true, 100});
            keys.push_back({"Shift_L", false, 0});
            m_awaited = m_seen.ShiftReleases + int(std::count_if(keys.begin(), keys.end(), [](const XKeyStep &k) {
                            return !k.Down && QByteArray(k.Key).startsWith("Shift");
                        }));
            m_broken = !SendXKeys(keys);
            return;
        }
        if (m_seen.ShiftReleases < m_awaited)
            return;
        m_awaited = -1;
        ++m_next;
        if (part.Then)
            part.Then();
    }

    KeysSeen &m_seen;
    std::vector<Part> m_parts;
    size_t m_next = 0;
    int m_awaited = -1;
    bool m_broken = false;
    QTimer m_timer;
};

// The plan with a duplex outlet above a wall, picked; the drawing has the keyboard.
class KeyboardTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        if (!TestXServerTrouble().isEmpty())
            GTEST_SKIP() << "no X server for the keys: " << TestXServerTrouble().toStdString();
        DeskProgramTest::SetUp();
        if (!started)
            return;
        qApp->installEventFilter(&keys);
        const double f = GetScaleRatioValue();
        DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
        outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {3 + 60 * f, 3 + 9 * f});
        ASSERT_TRUE(outlet);
        Pick();
        // Keys repeat after the longest delay a desktop offers: a machine busy enough to hold up
        // the server itself past a short one has it repeat a tap's key, as a stuck key would.
        ASSERT_TRUE(SetXKeyRepeat(true, 2000));
    }

    // The outlet picked with the mouse, and the keyboard on the drawing.
    void Pick()
    {
        const vd::Box box = Outlet()->bbox();
        DragOnView({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2}, {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), WorkingSet), 1);
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() == MainDrawingView(); }, KeysWaitMs));
    }

    // The outlet on the plan (an undo may put back a copy); none once deleted.
    static vd::EntityPtr Outlet()
    {
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (e->kind() == vd::EntityKind::Insert && !e->isErased() && GetObjectKindName(e) == QStringLiteral("Duplex Outlet"))
                return e;
        return nullptr;
    }

    // The script played by the server, then a Shift tap that shows when all of it has come;
    // returns once the program has done all the keys asked of it.
    void Play(std::vector<XKeyStep> steps) { Play(std::vector<KeyPlayer::Part>{{std::move(steps)}}); }
    void Play(std::vector<KeyPlayer::Part> parts)
    {
        const KeyPlayer player(keys, std::move(parts));
        ASSERT_FALSE(player.Broken()) << "a key of the script has no code";
        ASSERT_TRUE(ProcessUntil([&] { return player.Through(); }, KeysWaitMs)) << "the keys did not all come";
        ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); }, KeysWaitMs)) << "the keys' runs did not end";
    }

    // The outlet's middle on the screen.
    static QPoint OutletOnScreen()
    {
        const vd::Box box = Outlet()->bbox();
        return MainDrawingView()->mapToGlobal(ViewPixel({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2}));
    }

    // A point of the widget that the open menu leaves uncovered (screen coordinates), away from
    // its edges, where `fits` holds.
    static QPoint BesideTheMenu(const QWidget *w, const std::function<bool(QPoint)> &fits = {})
    {
        const QWidget *menu = QApplication::activePopupWidget();
        const QRect covered = menu ? menu->frameGeometry().adjusted(-8, -8, 8, 8) : QRect();
        for (int y = w->height() / 2, dy = 0; dy <= w->height() / 2 - 2; dy += 3) {
            for (const int at : {y + dy, y - dy}) {
                for (int x = w->width() - 6; x >= 6; x -= 6) {
                    const QPoint global = w->mapToGlobal(QPoint(x, at));
                    if (!covered.contains(global) && (!fits || fits(QPoint(x, at))))
                        return global;
                }
            }
        }
        ADD_FAILURE() << "the menu covers the whole of " << w->objectName().toStdString();
        return {};
    }

    int Runs(const QString &run) const
    {
        QFile f(home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return int(QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n")).count(run));
    }

    // What the keys did since Mark(): whole screen pixels moved, degrees turned, runs, undo steps.
    void Mark()
    {
        keys.LongestHoldMs = 0;
        before = Outlet()->bbox();
        angle = RotationOf(Outlet());
        steps = UndoPosition;
        moveRuns = Runs(MoveRun);
        rotateRuns = Runs(RotateRun);
    }
    static double RotationOf(const vd::EntityPtr &e)
    {
        return RadiansToDegrees(vd::entityCast<vd::InsertEnt>(e)->rotation());
    }
    long MovedX() const { return std::lround((Outlet()->bbox().xmin - before.xmin) / MainToolCanvas().PixelSize()); }
    long MovedY() const { return std::lround((Outlet()->bbox().ymin - before.ymin) / MainToolCanvas().PixelSize()); }
    double Turned() const { return std::fmod(RotationOf(Outlet()) - angle + 720.0, 360.0); }

    // A tap of an arrow or R since Mark() is one pass of its run (a pixel, a turn of 45 degrees)
    // when the server let it go before the run's first delay (0.35 s) by its own time stamps,
    // which the program judges by, however late the program reads the release. The server plays
    // a script on its own clock, but a machine busy enough to hold up the server itself stamps a
    // tap's release late: the key was then held, by those stamps, and may have repeated. This
    // much of the cases hangs on the scheduler: the passes of a key the server held are not
    // counted to the one.
    static constexpr quint64 FirstDelayMs = 350;
    bool TapsWereTaps() const { return keys.LongestHoldMs < FirstDelayMs; }
    void ExpectPasses(long made, long taps, const char *what) const
    {
        if (TapsWereTaps())
            EXPECT_EQ(made, taps) << what;
        else
            EXPECT_GE(made, taps) << what << ", a tap the server held " << keys.LongestHoldMs << " ms";
    }
    void ExpectTurnedBy(long taps) const
    {
        if (TapsWereTaps())
            EXPECT_NEAR(Turned(), std::fmod(45.0 * double(taps), 360.0), 1e-6) << "degrees turned";
        else
            EXPECT_NEAR(std::remainder(Turned(), 45.0), 0, 1e-6) << "degrees turned, a tap the server held "
                                                                << keys.LongestHoldMs << " ms";
    }

    KeysSeen keys;
    // A window left open by a case that went wrong is taken away in time: no case waits in
    // its loop for ever.
    ModalWatch modals;
    vd::EntityPtr outlet;
    vd::Box before;
    double angle = 0;
    long steps = 0;
    int moveRuns = 0, rotateRuns = 0;
};

// A tap as a finger gives it: down, and up again 40 ms later.
std::vector<XKeyStep> Tap(const char *key, int afterMs = 0) { return {{key, true, afterMs}, {key, false, 40}}; }
std::vector<XKeyStep> operator+(std::vector<XKeyStep> a, const std::vector<XKeyStep> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keys held, one key tapped, then let go in the other order.
std::vector<XKeyStep> Chord(std::vector<const char *> held, const char *key)
{
    std::vector<XKeyStep> steps;
    for (const char *h : held)
        steps.push_back({h, true});
    steps = steps + Tap(key, 20);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        steps.push_back({*it, false, 20});
    return steps;
}

} // namespace

TEST_F(KeyboardTest, EachTapOfAnArrowIsOneRunOfOnePixel)
{
    const struct
    {
        const char *name;
        std::vector<XKeyStep> keys;
        int runs;
        long x, y;
    } rows[] = {
        {"one tap", Tap("Right"), 1, 1, 0},
        {"two taps 110 ms apart", Tap("Right") + Tap("Right", 110), 2, 2, 0},
        {"five taps 100 ms apart",
         Tap("Right") + Tap("Right", 100) + Tap("Right", 100) + Tap("Right", 100) + Tap("Right", 100), 5, 5, 0},
        {"Right, then Up 60 ms later", Tap("Right") + Tap("Up", 60), 2, 1, 1},
        {"Up while Right is down",
         std::vector<XKeyStep>{{"Right", true}, {"Up", true, 60}, {"Right", false, 20}, {"Up", false, 20}}, 2, 1, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Mark();
        Play(row.keys);
        EXPECT_EQ(Runs(MoveRun) - moveRuns, row.runs) << "runs of the nudge";
        EXPECT_EQ(UndoPosition - steps, row.runs) << "undo steps";
        ExpectPasses(MovedX(), row.x, "pixels to the right");
        ExpectPasses(MovedY(), row.y, "pixels up");
    }
}

// A key pressed while an arrow is still down ends the arrow's run before it is handled.
TEST_F(KeyboardTest, AKeyPressedRightAfterATapIsHandled)
{
    // Ctrl+Z 40 ms after Right went down, Right let go after it: the nudge is taken back.
    Mark();
    Play({{"Right", true}, {"Control_L", true, 40}, {"z", true}, {"z", false, 20}, {"Control_L", false}, {"Right", false, 20}});
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_EQ(UndoPosition, steps) << "the nudge was not undone";
    EXPECT_EQ(MovedX(), 0);

    // Delete 40 ms after Left went down deletes the outlet it moved.
    Pick();
    Mark();
    Play({{"Left", true}, {"Delete", true, 40}, {"Delete", false, 20}, {"Left", false, 20}});
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_FALSE(Outlet()) << "the outlet was not deleted";
    EXPECT_EQ(UndoPosition - steps, 2) << "the nudge and the deletion";
}

TEST_F(KeyboardTest, EachTapOfRTurnsByOneStep)
{
    ASSERT_EQ(RKeyRotateStep, 45);
    Mark();
    Play(Tap("r"));
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 1);
    ExpectTurnedBy(1);

    Mark();
    Play(Tap("r") + Tap("r", 100));
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 2);
    EXPECT_EQ(UndoPosition - steps, 2) << "undo steps";
    ExpectTurnedBy(2);

    // A tap of R, then one of an arrow: both are done.
    Mark();
    Play(Tap("r") + Tap("Right", 60));
    ExpectTurnedBy(1);
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    EXPECT_EQ(UndoPosition - steps, 2) << "undo steps";
}

// The repeats of a held key, marked or not, keep its one run going. How far the run goes in a
// given time hangs on the scheduler (each delay counts from when the pass before it is on the
// screen, so a program held up makes fewer passes, not a backlog of them; held up past the
// hold, it makes one): the key is let go once the run has gone on, as a user lets go once the
// outlet has gone far enough, and only a run that never goes on fails.
TEST_F(KeyboardTest, AHeldKeyIsOneRunAndOneUndoStep)
{
    ASSERT_TRUE(SetXKeyRepeat(true, 250, 30));
    // Down, and up once `far` holds.
    const auto hold = [](const char *key, std::function<bool()> far) {
        return std::vector<KeyPlayer::Part>{{{{key, true}}, {}, {}, false}, {{{key, false}}, std::move(far)}};
    };

    Mark();
    Play(hold("Right", [this] { return MovedX() > 2; }));
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1) << "runs of the nudge";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
    EXPECT_GT(MovedX(), 2) << "it did not move on while held";
    const QString offered = MainForm->commandbarMainMenu()->FindControl(MenuId::Undo)->Action->text();
    EXPECT_TRUE(offered.startsWith(QStringLiteral("Undo Duplex Outlet Move"))) << offered.toStdString();

    // R turns by 45 degrees at once, after 0.35 s and then every 0.15 s.
    Mark();
    Play(hold("r", [this] { return Turned() > 45 + 1e-6; }));
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 1) << "runs of the turn";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
    EXPECT_GT(Turned(), 45 + 1e-6) << "it did not turn on while held";
    MainForm->MainMenuExecute(MenuId::Undo);
    EXPECT_NEAR(std::fmod(RotationOf(Outlet()) - angle + 720.0, 360.0), 0, 1e-6) << "one undo takes the hold back";
}

// Under "Display, No Editing" a held arrow or R is refused once: one message, shown while the
// key is down and read once it is let go, however long the server repeats it; the outlet stays
// as it was, with no undo step and the project not marked modified.
TEST_F(KeyboardTest, AHeldKeyOnAProjectKeptFromChangesIsRefusedOnce)
{
    ASSERT_TRUE(SetXKeyRepeat(true, 250, 30));
    ChooseEditingLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(SaveProjectFile(ProjectsFolder(), QStringLiteral("kept.vdf")));
    ASSERT_FALSE(MainDrawing().modified());
    // Picking stays allowed.
    Pick();
    for (const char *key : {"Right", "r"}) {
        SCOPED_TRACE(key);
        // The keyboard back on the drawing after the access window and each message.
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        const vd::Box box = Outlet()->bbox();
        const double turn = RotationOf(Outlet());
        QStringList messages;
        const KeyPlayer player(keys, {{{{key, true}, {key, false, 1500}}}});
        ASSERT_FALSE(player.Broken());
        // The user reads the message once the key is up.
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            auto *message = qobject_cast<frmMsgBox *>(QApplication::activeModalWidget());
            if (!message || !player.Through())
                return;
            messages << message->windowTitle() + QStringLiteral(": ") + message->Text1()->toPlainText();
            message->Command1().first()->click();
        });
        reader.start(10);
        ASSERT_TRUE(ProcessUntil([&] { return player.Through() && !QApplication::activeModalWidget(); }, KeysWaitMs));
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Editing Not Allowed: This project cannot be changed")))
            << messages[0].toStdString();
        EXPECT_TRUE(Outlet()->bbox() == box) << "the outlet moved";
        EXPECT_EQ(RotationOf(Outlet()), turn) << "the outlet turned";
        EXPECT_EQ(UndoStepCount(), 0);
        EXPECT_FALSE(MainDrawing().modified());
    }
}

// A menu opened and closed again, with Escape or a click elsewhere, leaves the keys where they
// went before.
TEST_F(KeyboardTest, ArrowsNudgeAfterAMenuIsClosed)
{
    QMenuBar *bar = MainForm->MenuBar();
    const QWidget *view = MainDrawingView();
    const QWidget *status = MainForm->PicStatus(0);
    const struct
    {
        long menu;
        bool escape;
    } rows[] = {{MenuId::File, true}, {MenuId::Edit, true}, {MenuId::Zoom, true}, {MenuId::Edit, false}};
    for (const auto &row : rows) {
        QAction *title = MainForm->commandbarMainMenu()->FindControl(row.menu)->Action;
        SCOPED_TRACE(title->text().toStdString() + (row.escape ? ", Escape" : ", a click on the status bar"));
        ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(title).center())));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }, KeysWaitMs)) << "the menu did not open";
        if (row.escape)
            ASSERT_TRUE(SendXKeys(Tap("Escape")));
        else
            ASSERT_TRUE(ClickXPointer(status->mapToGlobal(status->rect().center())));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; }, KeysWaitMs)) << "the menu stayed";
        ASSERT_TRUE(MoveXPointer(view->mapToGlobal(view->rect().center())));

        Mark();
        Play(Tap("Right") + Tap("Right", 100));
        ExpectPasses(MovedX(), 2, "pixels to the right");
        EXPECT_EQ(QApplication::focusWidget(), view);
    }
}

// The left button let go while the program's window was hidden went to no window of the program:
// once the window is back, the button is up for it, and the arrows and R act at once.
TEST_F(KeyboardTest, AButtonLetGoWhileTheWindowWasHiddenIsUpOnceItIsBack)
{
    QWidget *status = MainForm->PicStatus(0);
    const QPoint press = status->mapToGlobal(status->rect().center());
    // A button going down or up, or (button 0) the pointer going to `at`.
    const auto hand = [](unsigned button, bool down, QPoint at = {}) {
        XHandStep step;
        step.Button = button;
        step.Down = down;
        step.At = at;
        step.AfterMs = 20;
        return step;
    };
    ASSERT_TRUE(SendXHands({hand(0, false, press), hand(1, true)}));
    ASSERT_TRUE(ProcessUntil([] { return GETMOUSEBUTTON() == 1; }, KeysWaitMs)) << "the press did not come";
    MainForm->hide();
    ASSERT_TRUE(ProcessUntil([] { return !QGuiApplication::focusWindow(); }, KeysWaitMs)) << "the hidden window kept the keyboard";
    ASSERT_TRUE(SendXHands({hand(1, false), hand(0, false, press + QPoint(60, -200))}));
    ASSERT_TRUE(SyncXServer());
    MainForm->show();
    ASSERT_TRUE(ProcessUntil([] { return MainForm->windowHandle()->isExposed(); }, KeysWaitMs)) << "the window is not back";
    ASSERT_TRUE(FocusXWindow(MainForm->winId()));
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == MainForm; }, KeysWaitMs)) << "the window has not the keyboard";
    MainDrawingView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() == MainDrawingView(); }, KeysWaitMs));

    Mark();
    long moved = -1;
    keys.Watch = [this, &moved](const QKeyEvent &k) {
        if (k.type() == QEvent::KeyPress && k.key() == Qt::Key_R && moved < 0)
            moved = MovedX();
    };
    Play(Tap("Right") + Tap("r", 100));
    keys.Watch = {};
    EXPECT_EQ(GETMOUSEBUTTON(), 0);
    ExpectPasses(moved, 1, "pixels to the right");
    ExpectTurnedBy(1);
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1) << "runs of the nudge";
    EXPECT_EQ(Runs(RotateRun) - rotateRuns, 1) << "runs of the turn";
}

// A menu closed by a click anywhere leaves no button down: Escape, Ctrl+A, the arrows and R act
// at once, and a click on a symbol ends its drag with its release. Each menu of the bar and the
// drawing's own (opened with the right button), each closed by a click on another menu's title,
// the status bar, an empty spot of the drawing and the properties pane.
TEST_F(KeyboardTest, AMenuClosedByAClickLeavesNoButtonDown)
{
    QMenuBar *bar = MainForm->MenuBar();
    vd::DrawingView *view = MainDrawingView();
    // The plan on the drawing's right, clear of the menus that hang down from the bar's left.
    {
        const vd::Box box = Outlet()->bbox();
        const double across = MainToolCanvas().PixelSize() * view->width();
        CentreViewOn({(box.xmin + box.xmax) / 2 - across * 0.3, (box.ymin + box.ymax) / 2});
    }
    const long menus[] = {MenuId::File,    MenuId::Edit,    MenuId::Zoom,  MenuId::Reports, MenuId::Libraries,
                          MenuId::Project, MenuId::Options, MenuId::Tools, MenuId::Help,    MenuId::BackgroundImage,
                          0 /* the drawing's */};
    enum Close { Title, StatusBar, Drawing, Pane };
    const char *closeNames[] = {"another menu's title", "the status bar", "an empty spot of the drawing", "the properties pane"};
    const QString dragged = QStringLiteral("Exit Move Selection Set With Mouse");
    // The title of the menu after this one in the bar.
    const auto nextTitle = [bar](QAction *title) {
        const QList<QAction *> titles = bar->actions();
        for (qsizetype i = titles.indexOf(title) + 1;; ++i) {
            QAction *next = titles[i % titles.size()];
            if (next->isVisible() && next != title)
                return next;
        }
    };
    for (const long menu : menus) {
        QAction *title = menu ? MainForm->commandbarMainMenu()->FindControl(menu)->Action : nullptr;
        ASSERT_TRUE(!title || title->isVisible()) << title->text().toStdString();
        for (const Close close : {Title, StatusBar, Drawing, Pane}) {
            SCOPED_TRACE((title ? title->text().toStdString() : std::string("the drawing's menu")) + ", closed by a click on "
                         + closeNames[close]);
            // The click that closes the menu is handed to the server once the menu is open: the
            // drawing's menu runs a loop of its own, which takes the click as the program does.
            bool closed = false;
            int presses = 0;
            QTimer hand;
            QObject::connect(&hand, &QTimer::timeout, [&] {
                if (closed || !QApplication::activePopupWidget())
                    return;
                closed = true;
                presses = keys.ButtonPresses;
                QPoint at;
                switch (close) {
                case Title: at = bar->mapToGlobal(bar->actionGeometry(nextTitle(title ? title : bar->actions().first())).center()); break;
                case StatusBar: at = BesideTheMenu(MainForm->PicStatus(0)->parentWidget()); break;
                case Drawing: {
                    const QPoint outlet = view->mapFromGlobal(OutletOnScreen());
                    at = BesideTheMenu(view, [view, outlet](QPoint p) {
                        return (p - outlet).manhattanLength() > 80 && !view->control().entityAtPoint(view->control().toWorld(QPointF(p)));
                    });
                    break;
                }
                case Pane: at = BesideTheMenu(PropertiesWindow()->picPropertiesTitle()); break;
                }
                ClickXPointer(at);
            });
            hand.start(5);
            ASSERT_TRUE(title ? ClickXPointer(bar->mapToGlobal(bar->actionGeometry(title).center()))
                              : ClickXPointer(OutletOnScreen(), 3));
            ASSERT_TRUE(ProcessUntil([&] { return closed; }, KeysWaitMs)) << "the menu did not open";
            hand.stop();
            // The user types once the program has taken the click: keys typed before that go to
            // the closing menu.
            ASSERT_TRUE(ProcessUntil([&] { return keys.ButtonPresses > presses; }, KeysWaitMs)) << "the click did not come";

            // Escape takes away a menu the click left open (else the selection), Ctrl+A picks
            // everything, Right nudges it and R turns it; the nudge is judged as R comes.
            Mark();
            long moved = -1;
            keys.Watch = [this, &moved](const QKeyEvent &k) {
                if (k.type() == QEvent::KeyPress && k.key() == Qt::Key_R && moved < 0)
                    moved = MovedX();
            };
            Play(Tap("Escape") + Chord({"Control_L"}, "a") + Tap("Right", 60) + Tap("r", 100));

            keys.Watch = {};
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            ExpectPasses(moved, 1, "pixels to the right");
            ExpectTurnedBy(1);
            // The history keeps 25 steps: the runs are counted in the log.
            EXPECT_EQ(Runs(MoveRun) - moveRuns, 1) << "runs of the nudge";
            EXPECT_EQ(Runs(RotateRun) - rotateRuns, 1) << "runs of the turn";

            // A click on the outlet: its drag ends with the release, the plan where it was.
            const int drags = Runs(dragged);
            const vd::Box before = Outlet()->bbox();
            ASSERT_TRUE(ClickXPointer(OutletOnScreen()));
            ASSERT_TRUE(ProcessUntil([&] { return Runs(dragged) > drags; }, KeysWaitMs)) << "the drag did not end with the release";
            EXPECT_EQ(Outlet()->bbox().xmin, before.xmin);
            EXPECT_EQ(Outlet()->bbox().ymin, before.ymin);
            EXPECT_EQ(GETMOUSEBUTTON(), 0);
        }
    }
}

// Shift touched while an arrow is held leaves the run going: the outlet moves on after it.
TEST_F(KeyboardTest, ShiftInTheMiddleOfAHoldLeavesTheRunGoing)
{
    ASSERT_TRUE(SetXKeyRepeat(true, 250, 30));
    double atShift = 0;
    keys.Watch = [&atShift](const QKeyEvent &k) {
        if (k.type() == QEvent::KeyPress && k.key() == Qt::Key_Shift && atShift == 0)
            atShift = Outlet()->bbox().xmin;
    };
    Mark();
    Play({{"Right", true}, {"Shift_R", true, 600}, {"Shift_R", false, 100}, {"Right", false, 800}});
    keys.Watch = {};
    ASSERT_NE(atShift, 0);
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1) << "runs of the nudge";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
    EXPECT_GE(std::lround((Outlet()->bbox().xmin - atShift) / MainToolCanvas().PixelSize()), 2)
        << "it did not move on after Shift";
}

// Plans big enough for a pass and its painting to outlast the first delay: each tap is one run
// of one pass however the taps fall on the passes, the pointer resting on the drawing.
TEST_F(KeyboardTest, ATapOnABigSelectionIsOnePass)
{
    vd::Document &doc = MainDrawing();
    const vd::EntityPtr model = Outlet();
    QWidget *view = MainDrawingView();
    int made = 0;
    for (const int outlets : {20000, 85000}) {
        SCOPED_TRACE(std::to_string(outlets) + " outlets");
        // All in sight, so that painting them takes a while too.
        const vd::Box shown = MainDrawingView()->view().visibleBox();
        for (; made < outlets; ++made) {
            const auto copy = vd::entityCast<vd::InsertEnt>(model->cloneFor(&doc));
            copy->setInsertionPoint({shown.xmin + shown.width() * double(made % 293) / 293.0,
                                     shown.ymin + shown.height() * double(made / 293 % 290) / 290.0});
            doc.add(copy);
        }
        MainForm->MainMenuExecute(MenuId::SelectAll);
        ASSERT_GT(CountSelectionObjects(doc, WorkingSet), outlets);
        ASSERT_TRUE(MoveXPointer(view->mapToGlobal(view->rect().center())));
        ASSERT_TRUE(ProcessUntil([view] { return view->underMouse(); }, KeysWaitMs)) << "the pointer is not on the drawing";

        // Taps apart, and taps that come while the one before is still on its pass.
        for (const int apart : {400, 50}) {
            SCOPED_TRACE("taps " + std::to_string(apart) + " ms apart");
            Mark();
            Play(Tap("Right") + Tap("Right", apart) + Tap("Right", apart));
            EXPECT_EQ(Runs(MoveRun) - moveRuns, 3) << "runs of the nudge";
            EXPECT_EQ(UndoPosition - steps, 3) << "undo steps";
            ExpectPasses(MovedX(), 3, "pixels to the right");
        }
    }
}

// Keys typed during a long pass go where the window system sends them when they come, a
// question's window too: a Delete typed behind Ctrl+O never reaches the drawing.
TEST_F(KeyboardTest, KeysTypedDuringALongPassAreHandledWhereTheyGo)
{
    // Outlets enough that a pass of the whole plan takes a while.
    vd::Document &doc = MainDrawing();
    const vd::EntityPtr model = Outlet();
    for (int i = 0; i < 20000; ++i) {
        const auto copy = vd::entityCast<vd::InsertEnt>(model->cloneFor(&doc));
        copy->setInsertionPoint({double(i % 200) * 30.0, 200.0 + double(i / 200) * 30.0});
        doc.add(copy);
    }
    MainForm->MainMenuExecute(MenuId::SelectAll);
    const long all = CountSelectionObjects(doc, WorkingSet);
    ASSERT_GT(all, 20000);

    // Right, then Ctrl+O and Delete: Open asks about the changes; the user takes the question
    // away with Escape once it has the keys, behind the Delete. Nothing is deleted.
    QStringList asked;
    const auto question = [&asked] {
        QWidget *modal = ModalTakingKeys();
        if (modal && (asked.isEmpty() || asked.back() != modal->windowTitle()))
            asked << modal->windowTitle();
        return modal != nullptr;
    };
    Mark();
    const KeyPlayer player(keys, {{Tap("Right") + Chord({"Control_L"}, "o") + Tap("Delete", 20), {}, {}, false},
                                  {Tap("Escape"), question, {}, false}});
    ASSERT_TRUE(ProcessUntil([&] { return player.Through() && !QApplication::activeModalWidget(); }, KeysWaitMs))
        << "the keys did not all come";
    ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); }, KeysWaitMs));
    EXPECT_EQ(asked, QStringList{"Save Changes"});
    EXPECT_EQ(CountSelectionObjects(doc, WorkingSet), all) << "the selection was deleted";
    EXPECT_TRUE(Outlet()) << "the outlet was deleted";
    EXPECT_EQ(Runs(MoveRun) - moveRuns, 1);
    ExpectPasses(MovedX(), 1, "pixels to the right");
}

// A menu's key held down runs its command once, however long the server repeats it.
TEST_F(KeyboardTest, AHeldMenuKeyRunsItsCommandOnce)
{
    ASSERT_TRUE(SetXKeyRepeat(true, 250, 30));
    const auto outlets = [] {
        long n = 0;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            n += !e->isErased() && e->kind() == vd::EntityKind::Insert && GetObjectKindName(e) == QStringLiteral("Duplex Outlet");
        return n;
    };
    // An outlet put on a circuit, picked and copied: the tree shows its circuit, where it is
    // pasted back.
    QTreeWidgetItem *circuit = nullptr;
    for (QTreeWidgetItemIterator it(ProjectTree()); *it && !circuit; ++it)
        if ((*it)->parent() && (*it)->parent()->text(0) == QStringLiteral("Power"))
            circuit = *it;
    ASSERT_TRUE(circuit);
    SelectTreeNode(circuit, false);
    const vd::EntityPtr wired = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"),
                                                 Outlet()->bbox().center() + vd::Pt{30 * GetScaleRatioValue(), 0});
    ASSERT_TRUE(wired);
    DragOnView(wired->bbox().center(), {});
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), WorkingSet), 1);
    MainDrawingView()->setFocus(Qt::OtherFocusReason);
    Play(Chord({"Control_L"}, "c"));
    const auto before = outlets();
    Mark();
    Play({{"Control_L", true}, {"v", true, 20}, {"v", false, 1500}, {"Control_L", false, 20}});
    EXPECT_EQ(outlets(), before + 1) << "copies pasted";
    EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";

    // Three nudges, then Ctrl+Z held: the last nudge is taken back.
    Play(Tap("Right") + Tap("Right", 100) + Tap("Right", 100));
    Mark();
    Play({{"Control_L", true}, {"z", true, 20}, {"z", false, 1500}, {"Control_L", false, 20}});
    EXPECT_EQ(steps - UndoPosition, 1) << "steps undone";

    // Each new press runs it: Ctrl+O let go at once, so that its release goes to the main window
    // the question blocks, asks again the second time. Escape takes the question away.
    int asked = 0;
    const auto question = [&asked, seen = QPointer<QWidget>()]() mutable {
        QWidget *modal = ModalTakingKeys();
        if (modal && modal != seen)
            ++asked;
        seen = modal;
        return modal != nullptr;
    };
    const auto noQuestion = [] { return !QApplication::activeModalWidget(); };
    const std::vector<XKeyStep> ctrlO = {{"Control_L", true}, {"o", true}, {"o", false}, {"Control_L", false}};
    const KeyPlayer player(keys, {{ctrlO, {}, {}, false},
                                  {Tap("Escape"), question, {}, false},
                                  {ctrlO, noQuestion, {}, false},
                                  {Tap("Escape"), question, {}, false}});
    ASSERT_TRUE(ProcessUntil([&] { return player.Through() && noQuestion(); }, KeysWaitMs)) << "Ctrl+O asked " << asked << " times";
    EXPECT_EQ(asked, 2);
}

// Nothing asks the X server anything while the program waits with the pointer resting on the
// drawing, nor when the cursor is refreshed (an undo does it many times over): each round trip
// costs a user far from the server.
TEST_F(KeyboardTest, NothingAsksTheServerWhileIdleOrToRefreshTheCursor)
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    ASSERT_TRUE(connection);
    // The number of the request sent now: the requests sent since the last one count up to it.
    const auto sentSoFar = [connection] { return xcb_no_operation(connection).sequence; };
    QWidget *view = MainDrawingView();
    ASSERT_TRUE(MoveXPointer(view->mapToGlobal(view->rect().center())));
    ASSERT_TRUE(ProcessUntil([view] { return view->underMouse(); }, KeysWaitMs)) << "the pointer is not on the drawing";
    Play(Tap("Right"));

    // What the move and the key started (a repaint, the prompt box shown half a second later)
    // is over once a quarter second goes by without a request; then a second with nothing to do.
    // Time is what is measured here.
    const auto quietFor = [&sentSoFar](int ms) {
        const unsigned from = sentSoFar();
        QElapsedTimer clock;
        clock.start();
        ProcessUntil([&clock, ms] { return clock.elapsed() > ms; }, KeysWaitMs);
        return sentSoFar() - from == 1;
    };
    ASSERT_TRUE(ProcessUntil([&] { return !timerMouseInfo()->isActive() && quietFor(250); }, KeysWaitMs))
        << "the program never came to rest";
    EXPECT_TRUE(quietFor(1000)) << "requests while idle";

    unsigned from = sentSoFar();

    from = sentSoFar();
    RefreshMouseCursor();
    EXPECT_EQ(sentSoFar() - from, 1u) << "requests to refresh the cursor";
}

// An undo of a big step shows its progress a few times, not once per percent: each paint forced
// at once is a round trip to the X server, and on a remote display without shared memory the
// bar's pixels besides. Counted as the server sees it, against an undo too small for the bar.
TEST_F(KeyboardTest, AnUndoPaintsItsProgressAFewTimes)
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    ASSERT_TRUE(connection);
    const auto sentSoFar = [connection] { return xcb_no_operation(connection).sequence; };
    QWidget *bar = MainForm->SonicProBar1();
    int barPaints = 0;
    PaintsSeen paints(bar, barPaints);

    // Requests and bar paints of an undo of the nudge of the selection, and its time.
    qint64 took = 0;
    const auto undoOfANudge = [&](int *paintsOfBar) {
        MainForm->MainMenuExecute(MenuId::SelectAll);
        Mark();
        Play(Tap("Right"));
        EXPECT_EQ(UndoPosition - steps, 1);
        barPaints = 0;
        QElapsedTimer clock;
        clock.start();
        const unsigned from = sentSoFar();
        MainForm->MainMenuExecute(MenuId::Undo);
        const unsigned sent = sentSoFar() - from - 1;
        took = clock.elapsed();
        EXPECT_EQ(UndoPosition, steps);
        *paintsOfBar = barPaints;
        return sent;
    };
    int smallPaints = 0, bigPaints = 0;
    const unsigned small = undoOfANudge(&smallPaints);
    EXPECT_EQ(smallPaints, 0) << "the bar shown for a small step";

    vd::Document &doc = MainDrawing();
    const vd::EntityPtr model = Outlet();
    for (int i = 0; i < 3000; ++i) {
        const auto copy = vd::entityCast<vd::InsertEnt>(model->cloneFor(&doc));
        copy->setInsertionPoint({double(i % 60) * 30.0, 200.0 + double(i / 60) * 30.0});
        doc.add(copy);
    }
    const unsigned big = undoOfANudge(&bigPaints);
    // The bar shown, then a paint for each fifth of a second the undo took, and its last state.
    const int allowed = 2 + int(took / PaintPace::SpacingMs);
    EXPECT_GE(bigPaints, 1) << "the bar never showed";
    EXPECT_LE(bigPaints, allowed) << "paints of the bar in an undo of " << took << " ms";
    // Each paint of the bar is a handful of requests.
    EXPECT_LE(big, small + unsigned(16 * allowed)) << "requests of an undo of " << took << " ms, against " << small
                                                  << " for a small one";
}

// A value box of the properties pane the user is typing into keeps its typing, its cursor and
// its selection through a menu opened and closed again: the keys after it go on where they
// were, and no fresh start selects the box's text for them to replace.
TEST_F(KeyboardTest, TypingInABoxGoesOnAfterAMenuIsClosed)
{
    QMenuBar *bar = MainForm->MenuBar();
    QAction *edit = MainForm->commandbarMainMenu()->FindControl(MenuId::Edit)->Action;
    QLineEdit *box = PropertiesRotationSection()->Edit;
    ASSERT_TRUE(box && box->isVisible()) << "the outlet's angle box";
    const QWidget *elsewhere = PropertiesRotationSection()->Degree;
    const std::vector<XKeyStep> altE = {{"Alt_L", true}, {"e", true, 40}, {"e", false, 40}, {"Alt_L", false, 40}};
    const std::vector<XKeyStep> shiftLeft = {{"Shift_L", true}, {"Left", true, 40}, {"Left", false, 40}, {"Shift_L", false, 40}};
    enum Open { Click, AltE };
    enum Close { Escape, ClickElsewhere };
    const struct
    {
        const char *name;
        std::vector<XKeyStep> before;
        Open open;
        Close close;
        std::vector<XKeyStep> after;
        const char *holds;
    } rows[] = {
        {"opened by a click, closed with Escape", Tap("1"), Click, Escape, Tap("2"), "12"},
        {"opened with Alt+E, closed with Escape", Tap("1"), AltE, Escape, Tap("2"), "12"},
        {"opened by a click, closed by a click elsewhere", Tap("1"), Click, ClickElsewhere, Tap("2"), "12"},
        {"the cursor moved back", Tap("1") + Tap("2") + Tap("Left"), Click, Escape, Tap("3"), "132"},
        {"a digit selected", Tap("1") + Tap("2") + shiftLeft, AltE, Escape, Tap("3"), "13"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A click into the box selects its value; the first key replaces it.
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ClickXPointer(box->mapToGlobal(box->rect().center())));
        ASSERT_TRUE(ProcessUntil([box] { return box->hasFocus(); }, KeysWaitMs)) << "the click gave the box no focus";
        Play(row.before);

        if (row.open == Click)
            ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(edit).center())));
        else
            ASSERT_TRUE(SendXKeys(altE));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }, KeysWaitMs)) << "the menu did not open";
        if (row.close == Escape)
            ASSERT_TRUE(SendXKeys(Tap("Escape")));
        else
            ASSERT_TRUE(ClickXPointer(elsewhere->mapToGlobal(elsewhere->rect().center())));
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; }, KeysWaitMs)) << "the menu stayed";

        Play(row.after);
        EXPECT_EQ(box->text(), QString::fromLatin1(row.holds));
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
}

namespace {

// The keys of the desk with the starter smart blocks at hand.
class DialogKeysTest : public KeyboardTest
{
protected:
    void PrepareHome() override
    {
        KeyboardTest::PrepareHome();
        SeedStarterSmartBlocks();
    }
};

// A double-click on a smart block's box in its editor, as the user opens its text.
void DoubleClickBox(frmBuildingBlockItemEditor *editor, long id)
{
    const vd::EntityPtr box = editor->EditorDrawing().findByHandle(FindSmartBlockTextBoxHandle(editor->EditorDrawing(), id));
    ASSERT_TRUE(box) << "no box " << id;
    vd::DrawingView *view = editor->vdPro1();
    const QPointF p = view->control().toPixel(GetTextBoxBoundary(editor->EditorDrawing(), box)->bbox().center());
    QTimer::singleShot(0, view, [view, p] {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, p, view->mapToGlobal(p), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &e);
        }
    });
}

} // namespace

// In a window of its own as on the main window, Ctrl+Z takes back what was typed into a box and
// each key of Redo ("Ctrl+Y", "Ctrl+Shift+Z") makes it again: in a smart block's text, opened
// with a double-click in its editor, and in the box of a number asked for from the menu.
TEST_F(DialogKeysTest, UndoAndRedoKeysActOnTheTypingInEveryWindow)
{
    const struct
    {
        const char *name;
        std::vector<XKeyStep> keys;
    } redoKeys[] = {
        {"Ctrl+Y", Chord({"Control_L"}, "y")},
        {"Ctrl+Shift+Z", Chord({"Control_L", "Shift_L"}, "z")},
    };
    // What the box showed before the typing and with it, then for each key of Redo what
    // Ctrl+Z and the key left.
    struct Seen
    {
        QString before, typed;
        std::vector<std::pair<QString, QString>> undoneRedone;
    };
    // The typing, then Ctrl+Z and a key of Redo for each key, each part played once the one
    // before has come; `done` closes the window.
    const auto typeUndoRedo = [&](const std::vector<XKeyStep> &typing, const std::function<QString()> &shown, Seen &seen,
                                  const std::function<void()> &done) {
        seen.before = shown();
        std::vector<KeyPlayer::Part> parts{{typing, {}, [&seen, shown] { seen.typed = shown(); }}};
        for (const auto &k : redoKeys) {
            parts.push_back({Chord({"Control_L"}, "z"), {}, [&seen, shown] { seen.undoneRedone.emplace_back(shown(), QString()); }});
            parts.push_back({k.keys, {}, [&seen, shown] { seen.undoneRedone.back().second = shown(); }});
        }
        parts.back().Then = [then = parts.back().Then, done] {
            then();
            done();
        };
        return std::make_unique<KeyPlayer>(keys, std::move(parts));
    };
    const auto expectUndoneAndRedone = [&](const Seen &seen, const QString &typed) {
        EXPECT_EQ(seen.typed, typed) << "the box had " << seen.before.toStdString();
        ASSERT_EQ(seen.undoneRedone.size(), std::size(redoKeys));
        for (size_t i = 0; i < seen.undoneRedone.size(); ++i) {
            SCOPED_TRACE(redoKeys[i].name);
            EXPECT_EQ(seen.undoneRedone[i].first, seen.before) << "Ctrl+Z";
            EXPECT_EQ(seen.undoneRedone[i].second, typed) << "the key of Redo";
        }
    };

    // The customer's name in the starter invoice header. The user's hands are a timer: each
    // tick does what the window in front asks for and waits for nothing.
    QTreeWidget *tree = ProjectTree();
    ASSERT_TRUE(tree);
    QTreeWidgetItem *invoices = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("Invoices"))
            invoices = tree->topLevelItem(i);
    ASSERT_TRUE(invoices);
    SelectTreeNode(invoices, false);
    Seen text;
    bool typed = false, waiting = false, closing = false, browsed = false;
    std::unique_ptr<KeyPlayer> player;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = ModalTakingKeys();
        if (!modal)
            return;
        if (auto *browser = qobject_cast<frmLoad *>(modal)) {
            const QString name = QStringLiteral("Invoice Header");
            if (!browsed) {
                browsed = true;
                browser->SelectFolder(home.file("Documents/Tellmar Software/Quorvel 4.0/Smart Blocks/Headers"));
            } else if (!browser->FindListedFile(name).isEmpty()) {
                browser->Command1_Click(0);
            }
        } else if (auto *dialog = qobject_cast<frmBuildingBlockTextInput *>(modal)) {
            QPlainTextEdit *box = dialog->Text1();
            if (!typed && QApplication::focusWidget() == box) {
                typed = true;
                player = typeUndoRedo(Tap("j") + Tap("o"), [box] { return box->toPlainText(); }, text, [dialog, &waiting] {
                    dialog->Command1(0)->click();
                    waiting = false;
                });
            }
        } else if (auto *editor = qobject_cast<frmBuildingBlockItemEditor *>(modal)) {
            if (waiting || closing)
                return;
            if (typed) {
                closing = true;
                QTimer::singleShot(0, editor, [editor] { editor->Command1(0)->click(); });
                return;
            }
            waiting = true;
            DoubleClickBox(editor, 13);
        } else if (auto *button = modal->findChild<QPushButton *>(); button && button->isVisible()) {
            ADD_FAILURE() << "a window on the way: " << modal->windowTitle().toStdString();
            modal->close();
        }
    });
    user.start(0);
    MainForm->MainMenuExecute(144); // Insert A Smart Block...
    const vd::EntityPtr block = MainDrawing().entityAt(MainDrawing().count() - 1);
    ASSERT_EQ(block->kind(), vd::EntityKind::Insert);
    DragOnView(block->bbox().center(), {}); // a click picks it
    ASSERT_TRUE(ProcessUntil([] { return PropertiesSmartBlockInfo() && PropertiesSmartBlockInfo()->isVisible(); }, KeysWaitMs));
    PropertiesSmartBlockInfo()->ctcmdPropertiesBuildingBlockInfo->click(); // "Edit Smart Block..."
    user.stop();
    {
        SCOPED_TRACE("the smart block's Edit Text");
        ASSERT_TRUE(typed) << "the text never opened";
        ASSERT_TRUE(player->Through()) << "the keys did not all come";
        // The box's text is selected as it opens, and the keys replace it.
        expectUndoneAndRedone(text, QStringLiteral("jo"));
    }

    // The percentage of the retail cost, its value selected as the box gets the focus.
    Seen number;
    typed = false;
    QTimer asked;
    QObject::connect(&asked, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<frmNumberInput *>(ModalTakingKeys());
        if (!dialog || typed || QApplication::focusWidget() != dialog->ctNEdit1())
            return;
        typed = true;
        QLineEdit *box = dialog->ctNEdit1();
        player = typeUndoRedo(Tap("4") + Tap("5"), [box] { return box->text(); }, number, [dialog] { dialog->reject(); });
    });
    asked.start(0);
    // Chosen from the Project menu with the mouse.
    QMenuBar *bar = MainForm->MenuBar();
    CommandBars *menus = MainForm->commandbarMainMenu();
    ASSERT_TRUE(ClickXPointer(bar->mapToGlobal(bar->actionGeometry(menus->FindControl(6)->Action).center())));
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }, KeysWaitMs)) << "the menu did not open";
    auto *project = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(project);
    ASSERT_TRUE(ClickXPointer(project->mapToGlobal(project->actionGeometry(menus->FindControl(183)->Action).center())));
    ASSERT_TRUE(ProcessUntil([&] { return typed && player->Through() && !QApplication::activeModalWidget(); }, KeysWaitMs))
        << "the number's window";
    asked.stop();
    {
        SCOPED_TRACE("a number asked for");
        expectUndoneAndRedone(number, QStringLiteral("45"));
    }
}
