#include "platform/gui/key_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(KeyState, TracksKeysFromTheirEventsAndButtonsFromThePointer)
{
    InstallKeyStateTracker();
    ResetKeyState();
    QWidget w;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_U, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    EXPECT_EQ(GETKEYSTATE('U'), 1);
    // Qt reports a modifier key's own press with the modifier already applied.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&w, &shift);
    EXPECT_EQ(GETKEYSTATE(VK::Shift), 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_U, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    EXPECT_EQ(GETKEYSTATE('U'), 0);
    EXPECT_EQ(GETKEYSTATE(VK::Shift), 0); // no modifier on the last event
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_F9), 0x78);

    // The buttons are the pointer's, as the window system gives them.
    w.resize(40, 40);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mousePress(&w, Qt::MiddleButton);
    EXPECT_EQ(GETMOUSEBUTTON(0), 4);
    EXPECT_EQ(GETKEYSTATE(VK::MButton), 1);
    QTest::mouseRelease(&w, Qt::MiddleButton);
    EXPECT_EQ(GETMOUSEBUTTON(0), 0);
}

// Without detectable auto-repeat (no X server here) a held key repeats as a release and a
// press with one time once it has been down for the repeat delay; unmarked, such a release
// may be a repeat's until its press comes. A tap's release is a release.
TEST(KeyState, AnUnmarkedReleaseOfAHeldKeyMayBeARepeats)
{
    InstallKeyStateTracker();
    ResetKeyState();
    ASSERT_FALSE(DetectableKeyRepeat());
    ASSERT_EQ(KeyRepeatDelayMs(), ShortestKeyRepeatDelayMs);
    // What a handler asks of each key event as it is delivered.
    struct Handler : QWidget
    {
        bool Repeat = false;
        bool MayRepeat = false;
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
                const auto &k = *static_cast<QKeyEvent *>(e);
                Repeat = IsKeyRepeat(k);
                MayRepeat = ReleaseMayBeRepeat(k);
                // Asked again, as the next handler asks, an event gives the same answer.
                EXPECT_EQ(IsKeyRepeat(k), Repeat);
            }
            return QWidget::event(e);
        }
    } w;
    bool mayRepeat = false;
    const auto send = [&](QEvent::Type type, Qt::Key key, quint64 stamp, bool marked = false) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), marked);
        e.setTimestamp(stamp);
        QApplication::sendEvent(&w, &e);
        mayRepeat = w.MayRepeat;
        return w.Repeat;
    };
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Right, 1000));
    // A marked pair leaves the key down.
    EXPECT_TRUE(send(QEvent::KeyRelease, Qt::Key_Right, 1660, true));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 1);
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Right, 1660, true));
    // An unmarked pair: up, then down again by the press of the same time.
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_Right, 1700));
    EXPECT_TRUE(mayRepeat);
    EXPECT_EQ(GETKEYSTATE(VK::Right), 0);
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Right, 1700));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 1);
    send(QEvent::KeyRelease, Qt::Key_Right, 1740);
    EXPECT_TRUE(mayRepeat);
    // A later press is a new one, not the repeat of that release.
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Right, 2500));
    // A tap, let go before the key could repeat, is let go.
    send(QEvent::KeyRelease, Qt::Key_Right, 2500 + ShortestKeyRepeatDelayMs - 1);
    EXPECT_FALSE(mayRepeat);
    EXPECT_EQ(GETKEYSTATE(VK::Right), 0);
    // A press and a release without a time count as they come.
    send(QEvent::KeyPress, Qt::Key_R, 0);
    send(QEvent::KeyRelease, Qt::Key_R, 0);
    EXPECT_FALSE(mayRepeat);
    EXPECT_EQ(GETKEYSTATE('R'), 0);
}
