#include "platform/gui/key_state.h"

#include <QApplication>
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
