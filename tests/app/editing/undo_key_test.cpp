// Ctrl+Z in the running program undoes what the Edit menu offers, as the user presses it:
// after the menu was opened while there was nothing to undo, and right after a modal window
// closed, however it was closed.
#include "app/startup/startup.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/wall_wire_tools.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "platform/gui/held_disabled.h"
#include "platform/gui/key_state.h"
#include "platform/vd/vd.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/main_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/view_mouse.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class UndoKeyTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        if (!started)
            return;
        // The window has the keyboard, as it has for the user at the desk.
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
    }
};

QAction *MenuAction(long id) { return MainForm->commandbarMainMenu()->FindControl(id)->Action; }

// A key as the user presses it: to the widget with the focus, the window's shortcuts first.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard";
    QTest::keyClick(focus, key, modifiers);
}

// A key held while its command runs its own loop (R turns on while it is down), let go
// once the loop runs.
void PressAndLetGo(Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard";
    QTimer::singleShot(0, focus, [focus, key] { QTest::keyRelease(focus, key); });
    QTest::keyPress(focus, key);
    QApplication::processEvents();
}

// A top menu opened with the mouse and closed with Escape; whether its entry showed enabled.
bool OpenAndEscape(long menu, long entry)
{
    QMenuBar *bar = MainForm->MenuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(MenuAction(menu)).center());
    if (!ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; }))
        return false;
    const bool enabled = MenuAction(entry)->isEnabled();
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ProcessUntil([] { return QApplication::activePopupWidget() == nullptr; });
    // The offscreen platform leaves the closed menu active; give the window back.
    GiveMainWindowTheKeyboard();
    return enabled;
}

// A duplex outlet put above a wall from its library pop-up and picked with the mouse.
vd::EntityPtr PlaceAndPickOutlet()
{
    const double f = GetScaleRatioValue();
    DrawWallWithTool({3, 3}, {3 + 120 * f, 3});
    if (!PickStarterSymbol(QStringLiteral("Duplex Outlet")))
        return nullptr;
    const long before = MainDrawing().count();
    ClickView({3 + 60 * f, 3 + 9 * f});
    ClearSymbolCursor();
    if (MainDrawing().count() != before + 1)
        return nullptr;
    const vd::EntityPtr outlet = MainDrawing().entityAt(before);
    const vd::Box box = outlet->bbox();
    DragOnView({(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2}, {});
    return CountSelectionObjects(MainDrawing(), QStringLiteral("0")) == 1 ? outlet : nullptr;
}

vd::Pt Centre(const vd::EntityPtr &e)
{
    const vd::Box box = e->bbox();
    return {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
}

// Whether the plan holds a symbol at the point (an undone deletion puts back a copy).
bool SymbolAt(vd::Pt at)
{
    for (const vd::EntityPtr &e : MainDrawing().entities()) {
        if (e->kind() == vd::EntityKind::Insert && std::abs(Centre(e).x - at.x) < 1e-6 && std::abs(Centre(e).y - at.y) < 1e-6)
            return true;
    }
    return false;
}

// A key held down as the X server repeats it, handed to the main window as the window system
// hands it over: the press, then pairs of a release and a press made at the same time 40 ms
// apart (by their time stamps), then the last release. `marked` pairs carry isAutoRepeat() and
// come together; unmarked ones are what Qt gives when the press was not yet read behind its
// release (a busy machine): the press comes only after the program has taken the release and
// let its loop look. The key is let go once `repeated` holds (the key's command has gone on
// while held) and at least 12 pairs came. Each step waits for the one before, never for a
// time, so the script is the same on a busy machine. Returns once the last release was taken.
void HoldKey(Qt::Key key, quint64 stamp, bool marked, const std::function<bool()> &repeated)
{
    QWindow *window = MainForm->windowHandle();
    const auto post = [window, key](QEvent::Type type, bool repeat, quint64 at) {
        auto *e = new QKeyEvent(type, key, Qt::NoModifier, QString(), repeat);
        e->setTimestamp(at);
        QCoreApplication::postEvent(window, e);
    };
    // Sees the releases taken and hands over the unmarked one's press behind it: posted while
    // an event is delivered, it comes with the next round of the loop.
    struct Watch : QObject
    {
        std::function<void(const QKeyEvent &)> released, pressed;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched->isWindowType() && (event->type() == QEvent::KeyRelease || event->type() == QEvent::KeyPress)) {
                const auto &k = *static_cast<QKeyEvent *>(event);
                (event->type() == QEvent::KeyRelease ? released : pressed)(k);
            }
            return false;
        }
    } watch;
    int pairs = 0;
    bool pairDone = false, done = false, letGo = false;
    watch.pressed = [&](const QKeyEvent &k) {
        if (k.key() == key)
            pairDone = true;
    };
    watch.released = [&](const QKeyEvent &k) {
        if (k.key() != key)
            return;
        if (letGo)
            done = true;
        else if (!marked)
            post(QEvent::KeyPress, false, k.timestamp());
    };
    qApp->installEventFilter(&watch);
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (!pairDone || letGo)
            return;
        if (pairs >= 12 && repeated()) {
            letGo = true;
            post(QEvent::KeyRelease, false, stamp + 500 + 40 * quint64(pairs + 1));
            return;
        }
        pairDone = false;
        const quint64 at = stamp + 500 + 40 * quint64(++pairs);
        post(QEvent::KeyRelease, marked, at);
        if (marked)
            post(QEvent::KeyPress, true, at);
    });
    script.start(10);
    post(QEvent::KeyPress, false, stamp);
    EXPECT_TRUE(ProcessUntil([&] { return done; })) << "the key's events were not all handed over";
    qApp->removeEventFilter(&watch);
}

int CountLines(const QString &path, const QString &line)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n")).count(line));
}

} // namespace

TEST_F(UndoKeyTest, CtrlZUndoesAStepRecordedAfterTheEditMenuShowedNothingToUndo)
{
    EXPECT_FALSE(OpenAndEscape(MenuId::Edit, MenuId::Undo)) << "a new project has nothing to undo";

    const vd::EntityPtr outlet = PlaceAndPickOutlet();
    ASSERT_TRUE(outlet);
    const vd::Pt at = Centre(outlet);
    Press(Qt::Key_Delete);
    ASSERT_FALSE(SymbolAt(at));
    // What the Edit menu offers now, without opening it.
    EXPECT_TRUE(MenuAction(MenuId::Undo)->isEnabled());
    EXPECT_TRUE(MenuAction(MenuId::Undo)->text().startsWith(QStringLiteral("Undo Duplex Outlet Delete (Floor Plans)")))
        << MenuAction(MenuId::Undo)->text().toStdString();

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(SymbolAt(at));
    EXPECT_TRUE(MenuAction(MenuId::Redo)->isEnabled());
}

TEST_F(UndoKeyTest, CtrlZUndoesRightAfterAModalWindowClosed)
{
    const vd::EntityPtr outlet = PlaceAndPickOutlet();
    ASSERT_TRUE(outlet);
    const vd::Pt at = Centre(outlet);
    const double f = GetScaleRatioValue();
    const auto pick = [](vd::Pt p) { DragOnView(p, {}); };
    const auto escape = [](QWidget *modal) {
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
    };
    const auto openProject = [] { Press(Qt::Key_O, Qt::ControlModifier); };
    // The wall picked and its "Set Custom Size..." button clicked in the properties window.
    const auto wallSize = [&] {
        pick({3 + 30 * f, 3});
        auto *button = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesLabelButton_0"));
        ASSERT_TRUE(button && button->isVisible());
        ASSERT_EQ(button->text(), QStringLiteral("Set Custom Size..."));
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // A new size typed into the box that has the focus, then OK.
    const auto newSize = [](QWidget *modal) {
        QWidget *box = modal->focusWidget();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("4"));
        PressButton(QStringLiteral("OK"))(modal);
    };
    const struct
    {
        const char *window;
        std::function<void()> open;
        std::function<void(QWidget *)> close;
        bool resized; // the wall: undone first
    } rows[] = {
        {"Save Changes", openProject, escape, false},
        {"Save Changes", openProject, PressButton(QStringLiteral("Cancel")), false},
        {"Wall Size", wallSize, escape, false},
        {"Wall Size", wallSize, PressButton(QStringLiteral("Cancel")), false},
        {"Wall Size", wallSize, newSize, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.window) + (row.resized ? " resized" : ""));
        pick(at);
        Press(Qt::Key_Delete);
        ASSERT_FALSE(SymbolAt(at));
        {
            ModalHandler modal(row.close);
            row.open();
            EXPECT_EQ(modal.Titles, QStringList{QString::fromLatin1(row.window)});
        }
        // The window under it has the keyboard again.
        EXPECT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == MainForm; }))
            << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : "no window");
        // Ctrl+Z undoes what the Edit menu offers.
        const QString offered = MenuAction(MenuId::Undo)->text().section(QLatin1Char('\t'), 0, 0);
        ASSERT_TRUE(offered.startsWith(QStringLiteral("Undo "))) << offered.toStdString();
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(MenuAction(MenuId::Redo)->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("Redo ") + offered.mid(5));
        EXPECT_EQ(SymbolAt(at), !row.resized);
        if (row.resized) {
            Press(Qt::Key_Z, Qt::ControlModifier);
            EXPECT_TRUE(SymbolAt(at));
        }
    }
}

TEST_F(UndoKeyTest, TheKeysStayWithTheDrawingWhileRTurnsTheSelection)
{
    const vd::EntityPtr outlet = PlaceAndPickOutlet();
    ASSERT_TRUE(outlet);
    const auto degrees = [&] {
        const vd::EntityPtr turned = MainDrawing().sets().find(QStringLiteral("0"))->at(0);
        return RadiansToDegrees(vd::entityCast<vd::InsertEnt>(turned)->rotation());
    };
    const double placed = degrees();
    // Each R turns it a step on; each Ctrl+Z takes one step back.
    PressAndLetGo(Qt::Key_R);
    const double once = degrees();
    ASSERT_GT(std::fabs(std::remainder(once - placed, 360.0)), 1);
    PressAndLetGo(Qt::Key_R);
    EXPECT_NEAR(std::remainder(degrees() - once, 360.0), std::remainder(once - placed, 360.0), 1e-6);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(std::remainder(degrees() - once, 360.0), 0, 1e-6);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(std::remainder(degrees() - placed, 360.0), 0, 1e-6);
}

namespace {

const QString ProgramFiles = QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files");

// The R key's angle in the settings file as no number.
class RotateValueNotANumberTest : public UndoKeyTest
{
protected:
    void PrepareHome() override
    {
        UndoKeyTest::PrepareHome();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString folder = home.file(ProgramFiles);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray text = "[Settings]\r\nKeyboard R Rotate Value=nan\r\n";
        QFile file(folder + QStringLiteral("/Library.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
};

} // namespace

// R turns the selection by the default 45 degrees, the activity log names the value refused,
// and the settings written at the exit keep the user's text.
TEST_F(RotateValueNotANumberTest, RTurnsTheSelectionByTheDefaultAngle)
{
    const vd::EntityPtr outlet = PlaceAndPickOutlet();
    ASSERT_TRUE(outlet);
    const auto degrees = [&] { return RadiansToDegrees(vd::entityCast<vd::InsertEnt>(outlet)->rotation()); };
    const double placed = degrees();
    PressAndLetGo(Qt::Key_R);
    EXPECT_NEAR(std::fabs(std::remainder(degrees() - placed, 360.0)), 45, 1e-6);

    QFile log(home.file(ProgramFiles + QStringLiteral("/QVL4 Activity Log File.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(log.readAll())
                    .contains(QStringLiteral("    - Setting \"Keyboard R Rotate Value\": \"nan\" is not a number from 0 to 180; value used: 45")));

    ModalHandler noSave(PressButton(QStringLiteral("No"))); // the plan's changes are not saved
    MainForm->close();
    ASSERT_TRUE(MainForm->Unloaded());
    QFile settings(home.file(ProgramFiles + QStringLiteral("/Library.dat")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("\r\nKeyboard R Rotate Value=nan\r\n"));
}

TEST_F(UndoKeyTest, CtrlERepeatsTheTypeChosenInAnEarlierSessionBeforeTheMenuWasOpened)
{
    const vd::EntityPtr outlet = PlaceAndPickOutlet();
    ASSERT_TRUE(outlet);
    QStringList texts;
    QString keys;
    MainServices.SelectSpecificTypeList(texts, keys);
    const auto outlets = texts.filter(QStringLiteral("Duplex Outlet"));
    ASSERT_EQ(outlets.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    // As the settings give it back at a start; the Edit menu has not been opened since.
    LastSelectByTypeText = outlets.front();
    ASSERT_TRUE(MainForm->commandbarMainMenu()->ListTexts(MenuId::SelectByType).isEmpty());
    Press(Qt::Key_Escape);
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);

    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
}

TEST_F(UndoKeyTest, AHeldKeyIsOneRunAndOneUndoStepHoweverItsRepeatsCome)
{
    const vd::EntityPtr outlet = PlaceAndPickOutlet();
    ASSERT_TRUE(outlet);
    const QString log = home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log");
    const struct
    {
        Qt::Key key;
        int virtualKey;
        bool marked;
        QString run, step;
    } rows[] = {
        {Qt::Key_Right, VK::Right, true, "Move Selection Set Procedure", "Move"},
        {Qt::Key_Right, VK::Right, false, "Move Selection Set Procedure", "Move"},
        {Qt::Key_R, 'R', true, "Rotate Selection Set Procedure", "Rotate"},
        {Qt::Key_R, 'R', false, "Rotate Selection Set Procedure", "Rotate"},
    };
    // Later than any key before, in this round or an earlier one of the same program: an older
    // time is a late event.
    static quint64 stamp = 50000000;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.run.toStdString() + (row.marked ? ", repeats marked" : ", repeats unmarked"));
        stamp += 100000;
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() == MainDrawingView(); }));
        const vd::EntityPtr held = MainDrawing().sets().find(QStringLiteral("0"))->at(0);
        const vd::Box before = held->bbox();
        const double turned = vd::entityCast<vd::InsertEnt>(held)->rotation();
        const long steps = UndoPosition;
        const int runs = CountLines(log, row.run);

        // Held until its command has gone on: moved a second pixel, or turned a second time.
        const double pixel = MainToolCanvas().PixelSize();
        int turns = 0;
        double angle = turned;
        HoldKey(row.key, stamp, row.marked, [&] {
            const vd::EntityPtr now = MainDrawing().sets().find(QStringLiteral("0"))->at(0);
            if (row.key == Qt::Key_Right)
                return now->bbox().xmin - before.xmin > pixel * 1.5;
            const double r = vd::entityCast<vd::InsertEnt>(now)->rotation();
            turns += r != angle ? 1 : 0;
            angle = r;
            return turns >= 2;
        });
        // The last release ends the run: the window takes keys again and the key is up.
        ASSERT_TRUE(ProcessUntil([] { return !KeyboardMoveObjectsPending(); }))
            << "the run did not end after the key's release";
        EXPECT_EQ(GETKEYSTATE(row.virtualKey), 0);

        EXPECT_EQ(CountLines(log, row.run) - runs, 1) << "runs of the procedure";
        EXPECT_EQ(UndoPosition - steps, 1) << "undo steps";
        const QString offered = MenuAction(MenuId::Undo)->text().section(QLatin1Char('\t'), 0, 0);
        EXPECT_TRUE(offered.startsWith(QStringLiteral("Undo Duplex Outlet ") + row.step)) << offered.toStdString();
        // One undo takes the whole hold back.
        MainForm->MainMenuExecute(MenuId::Undo);
        vd::EntityPtr back;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            back = e->kind() == vd::EntityKind::Insert && !e->isErased() ? e : back;
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->bbox().xmin, before.xmin, 1e-6);
        EXPECT_NEAR(back->bbox().ymin, before.ymin, 1e-6);
        // Picked again for the next row.
        DragOnView(Centre(back), {});
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
    }
}
