// The widget under the pointer as the window system's moves left it, without asking it: the
// deepest of the window's widgets the pointer is over, none once it has left the window.
#include "platform/gui/input_router.h"

#include "support/process_until.h"
#include "support/window_mouse.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

TEST(WidgetUnderPointer, IsTheDeepestWidgetTheMovesLeftThePointerOver)
{
    QWidget window;
    window.resize(300, 200);
    auto *panel = new QWidget(&window);
    panel->setGeometry(0, 0, 150, 200);
    auto *inner = new QWidget(panel);
    inner->setGeometry(10, 10, 50, 50);
    auto *beside = new QWidget(&window);
    beside->setGeometry(150, 0, 150, 200);
    // A box over the panel that takes no mouse events, as the drawing's prompt box.
    auto *prompt = new QWidget(panel);
    prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    prompt->setGeometry(0, 100, 150, 50);
    window.show();
    ASSERT_TRUE(ProcessUntil([&] { return window.windowHandle()->isExposed(); }));

    const struct
    {
        QPoint at; // in the window
        QWidget *under;
    } rows[] = {
        {{20, 20}, inner}, {{100, 20}, panel}, {{100, 120}, panel}, {{200, 50}, beside}, {{20, 20}, inner},
    };
    for (const auto &row : rows) {
        SendWindowMouse(&window, row.at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(WidgetUnderPointer(), row.under) << row.at.x() << ", " << row.at.y();
    }
    // Out of the window: the window system's leave, as Qt hands it to the window.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.windowHandle(), &leave);
    EXPECT_EQ(WidgetUnderPointer(), nullptr);
}
