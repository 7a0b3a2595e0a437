#include "platform/gui/key_state.h"
#include "support/process_until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

TEST(KeyState, TracksPressAndRelease)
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

    QMouseEvent down(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::MiddleButton,
                     Qt::MiddleButton | Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &down);
    EXPECT_EQ(GETMOUSEBUTTON(0), 5);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::MiddleButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(&w, &up);
    EXPECT_EQ(GETMOUSEBUTTON(0), 0);
    EXPECT_EQ(VirtualKeyFromQtKey(Qt::Key_F9), 0x78);
}

// A held key repeats as a release and a press with one time once it has been down for the
// repeat delay; unmarked, the release may be a repeat's until its press, another key or a
// moment comes, and a real release is never lost. A tap's release counts at once.
TEST(KeyState, AnUnmarkedReleaseOfAHeldKeySettlesBeforeItCounts)
{
    InstallKeyStateTracker();
    ResetKeyState();
    ASSERT_EQ(KeyRepeatDelayMs(), ShortestKeyRepeatDelayMs); // no X server here
    QWidget w;
    const auto send = [&w](QEvent::Type type, Qt::Key key, quint64 stamp, bool marked = false) {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), marked);
        e.setTimestamp(stamp);
        QApplication::sendEvent(&w, &e);
        return IsKeyRepeat(e);
    };
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Right, 1000));
    // A marked pair leaves the key down.
    EXPECT_TRUE(send(QEvent::KeyRelease, Qt::Key_Right, 1660, true));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 1);
    EXPECT_FALSE(KeyReleaseSettling(VK::Right));
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Right, 1660, true));
    // An unmarked pair: up, settling, then down again by the press of the same time.
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_Right, 1700));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 0);
    EXPECT_TRUE(KeyReleaseSettling(VK::Right));
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Right, 1700));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 1);
    EXPECT_FALSE(KeyReleaseSettling(VK::Right));
    // Another key after the release shows it was real.
    send(QEvent::KeyRelease, Qt::Key_Right, 1740);
    EXPECT_TRUE(KeyReleaseSettling(VK::Right));
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Delete, 1800));
    EXPECT_FALSE(KeyReleaseSettling(VK::Right));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 0);
    send(QEvent::KeyRelease, Qt::Key_Delete, 1850);
    // Nothing more: the release counts once the moment has passed.
    send(QEvent::KeyPress, Qt::Key_Right, 2000);
    send(QEvent::KeyRelease, Qt::Key_Right, 2000 + ShortestKeyRepeatDelayMs);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ProcessUntil([] { return !KeyReleaseSettling(VK::Right); }));
    EXPECT_GE(clock.elapsed(), KeyReleaseSettleMs - 1);
    EXPECT_EQ(GETKEYSTATE(VK::Right), 0);
    // A later press is a new one, not the repeat of that release.
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Right, 2500));
    // A tap, let go before the key could repeat, counts at once; so does its next press.
    send(QEvent::KeyRelease, Qt::Key_Right, 2500 + ShortestKeyRepeatDelayMs - 1);
    EXPECT_FALSE(KeyReleaseSettling(VK::Right));
    EXPECT_EQ(GETKEYSTATE(VK::Right), 0);
    EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Right, 2800));
    send(QEvent::KeyRelease, Qt::Key_Right, 2850);
    EXPECT_FALSE(KeyReleaseSettling(VK::Right));
    // A press and a release made in one moment, or without a time, count as they come.
    send(QEvent::KeyPress, Qt::Key_R, 3000);
    send(QEvent::KeyRelease, Qt::Key_R, 3000);
    EXPECT_FALSE(KeyReleaseSettling('R'));
    send(QEvent::KeyPress, Qt::Key_R, 0);
    send(QEvent::KeyRelease, Qt::Key_R, 0);
    EXPECT_FALSE(KeyReleaseSettling('R'));
    EXPECT_EQ(GETKEYSTATE('R'), 0);
}
