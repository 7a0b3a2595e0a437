// The run of a held key as the window system hands the keys over: a state of the event loop
// that every other input ends before it is handled, and whose key's repeats add no pass.
#include "platform/gui/key_run.h"
#include "platform/gui/key_state.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A drawing whose arrow keys start a run, as the canvas's do; every key that reaches it is
// written down with whether a run was going then.
class Drawing : public QWidget
{
public:
    QStringList Got;
    int Passes = 0;
    int Finished = 0;

    Drawing()
    {
        setFocusPolicy(Qt::StrongFocus);
        resize(60, 60);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (IsModifierKey(e->key()))
            return;
        Got << QKeySequence(e->key() | e->modifiers()).toString() + (KeyRunGoing() ? QStringLiteral(" in a run") : QString());
        if (e->key() == Qt::Key_Right && !IsKeyRepeat(*e)) {
            KeyRun run;
            run.Key = VK::Right;
            run.FirstDelay = 0.35;
            run.RepeatDelay = 0.01;
            run.Pass = [this] { ++Passes; };
            run.Finish = [this] { ++Finished; };
            StartKeyRun(run);
        }
    }
};

class KeyRunTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        InstallKeyStateTracker();
        ResetKeyState();
        KeyRunTimer.Arm = [this](int ms) { armed = ms; };
        KeyRunTimer.Disarm = [this] { armed = -1; };
        KeyRunTimer.NowMs = [this] { return now; };
        drawing.show();
        QApplication::setActiveWindow(&drawing);
        drawing.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&drawing));
    }
    void TearDown() override
    {
        EndKeyRun();
        ResetKeyRunTimer();
        ResetKeyState();
    }

    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        qt_handleKeyEvent(drawing.windowHandle(), type, key, modifiers, QString(), repeat);
    }
    // The run's timer comes round.
    void Tick()
    {
        ASSERT_GE(armed, 0) << "no tick armed";
        armed = -1;
        KeyRunTick();
    }

    Drawing drawing;
    int armed = -1;
    qint64 now = 0;
};

} // namespace

TEST_F(KeyRunTest, APassAtOnceThenOneATickWhileTheKeyIsDownAndTheReleaseEndsIt)
{
    Key(QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(drawing.Passes, 1);
    EXPECT_EQ(armed, 350) << "the first delay";
    Tick();
    Tick();
    EXPECT_EQ(drawing.Passes, 3);
    EXPECT_EQ(armed, 10) << "the repeat delay";
    // The repeats the window system hands over are the run's: they reach no handler and add
    // no pass, however many come while a pass is slow.
    for (int i = 0; i < 5; ++i) {
        Key(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, true);
        Key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, true);
    }
    EXPECT_EQ(drawing.Passes, 3);
    EXPECT_EQ(drawing.Got, QStringList{"Right"});
    Key(QEvent::KeyRelease, Qt::Key_Right);
    EXPECT_FALSE(KeyRunGoing());
    EXPECT_EQ(drawing.Finished, 1);
    EXPECT_EQ(armed, -1);
}

// Any other key but a modifier ends the run first and then goes where the window system sends
// it: the drawing, or a shortcut; a mouse press ends it too.
TEST_F(KeyRunTest, EveryOtherInputEndsTheRunBeforeItIsHandled)
{
    QAction undo(&drawing);
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    drawing.addAction(&undo);
    QObject::connect(&undo, &QAction::triggered,
                     [this] { drawing.Got << (KeyRunGoing() ? QStringLiteral("undo in a run") : QStringLiteral("undo")); });
    const struct
    {
        const char *name;
        std::function<void(KeyRunTest &)> input;
        QString got;
    } rows[] = {
        {"Delete", [](KeyRunTest &t) { t.Key(QEvent::KeyPress, Qt::Key_Delete); }, "Del"},
        {"Escape", [](KeyRunTest &t) { t.Key(QEvent::KeyPress, Qt::Key_Escape); }, "Esc"},
        {"Up", [](KeyRunTest &t) { t.Key(QEvent::KeyPress, Qt::Key_Up); }, "Up"},
        {"Ctrl+Z",
         [](KeyRunTest &t) {
             t.Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
             t.Key(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
         },
         "undo"},
        {"a click", [](KeyRunTest &t) { QTest::mouseClick(&t.drawing, Qt::LeftButton); }, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        drawing.Got.clear();
        drawing.Finished = 0;
        Key(QEvent::KeyPress, Qt::Key_Right);
        ASSERT_TRUE(KeyRunGoing());
        row.input(*this);
        EXPECT_FALSE(KeyRunGoing());
        EXPECT_EQ(drawing.Finished, 1);
        const QStringList expected = row.got.isEmpty() ? QStringList{"Right"} : QStringList{"Right", row.got};
        EXPECT_EQ(drawing.Got, expected);
        ResetKeyState();
    }

    // Shift, Ctrl or Alt touched while the key is held leave the run going.
    drawing.Got.clear();
    Key(QEvent::KeyPress, Qt::Key_Right);
    Key(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    Key(QEvent::KeyRelease, Qt::Key_Shift);
    Key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    Key(QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_TRUE(KeyRunGoing());
    Tick();
    EXPECT_EQ(drawing.Passes, 2 + int(std::size(rows)));
}

// Without detectable auto-repeat an unmarked release of a key held for the repeat delay waits
// for its repeat's press, and the run makes no pass meanwhile; a tap's release ends it at once.
TEST_F(KeyRunTest, AnUnmarkedReleaseOfAHeldKeyWaitsForItsRepeat)
{
    ASSERT_FALSE(DetectableKeyRepeat());
    const auto send = [this](QEvent::Type type, quint64 stamp) {
        QKeyEvent e(type, Qt::Key_Right, Qt::NoModifier);
        e.setTimestamp(stamp);
        QApplication::sendEvent(&drawing, &e);
    };
    send(QEvent::KeyPress, 1000);
    send(QEvent::KeyRelease, 1000 + ShortestKeyRepeatDelayMs);
    ASSERT_TRUE(KeyRunGoing());
    EXPECT_EQ(armed, KeyReleaseSettleMs);
    now = 100;
    send(QEvent::KeyPress, 1000 + ShortestKeyRepeatDelayMs);
    EXPECT_TRUE(KeyRunGoing());
    EXPECT_EQ(armed, 250) << "the first delay goes on where it was";
    EXPECT_EQ(drawing.Got, QStringList{"Right"}) << "the repeat reached no handler";
    // A real release: no press comes, and the settle time ends the run.
    send(QEvent::KeyRelease, 1400);
    Tick();
    EXPECT_FALSE(KeyRunGoing());
    EXPECT_EQ(drawing.Passes, 1);

    // A tap.
    send(QEvent::KeyPress, 3000);
    send(QEvent::KeyRelease, 3040);
    EXPECT_FALSE(KeyRunGoing());
    EXPECT_EQ(drawing.Passes, 2);
}
