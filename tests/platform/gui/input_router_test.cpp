// The one router of the program's input: each event reaches the handlers once, where it enters,
// in the order of their slots, and a handler's verdict decides who gets it after.
#include "platform/gui/input_router.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A widget that writes down the keys it gets and leaves them to its parent.
class Box : public QWidget
{
public:
    explicit Box(const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(name);
        setFocusPolicy(Qt::StrongFocus);
    }
    QStringList Got;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        Got << objectName();
        e->ignore();
    }
};

} // namespace

TEST(InputRouter, EachKeyReachesTheHandlersOnceInTheOrderOfTheirSlots)
{
    Box window(QStringLiteral("window"));
    auto *inner = new Box(QStringLiteral("inner"), &window);
    inner->setGeometry(10, 10, 20, 20);
    window.resize(60, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    inner->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QObject owner;
    QStringList seen;
    InputVerdict holdSays = InputVerdict::Pass;
    const auto note = [&seen](const char *slot, const RoutedInput &input) {
        if (input.Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(input.Event)->key() == Qt::Key_A)
            seen << QString::fromLatin1(slot) + QLatin1Char(' ') + (input.Target ? input.Target->objectName() : QString());
    };
    // Added in the reverse order of their slots: the slot decides, not the order of adding.
    AddInputHandler(InputSlot::Canvas, &owner, [&](RoutedInput &input) {
        note("canvas", input);
        return InputVerdict::Pass;
    });
    AddInputHandler(InputSlot::Hold, &owner, [&](RoutedInput &input) {
        note("hold", input);
        return input.Event->type() == QEvent::KeyPress ? holdSays : InputVerdict::Pass;
    });

    const struct
    {
        const char *name;
        InputVerdict hold;
        std::function<void()> key;
        QStringList seen;
        QStringList got;
    } rows[] = {
        // The window's key goes to the focus, then up to the parent that takes it: one handing over.
        {"through the window", InputVerdict::Pass,
         [&window] { qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
         {"hold inner", "canvas inner"}, {"inner", "window"}},
        {"sent to a widget", InputVerdict::Pass,
         [inner] {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
             QApplication::sendEvent(inner, &press);
         },
         {"hold inner", "canvas inner"}, {"inner", "window"}},
        {"taken", InputVerdict::Take,
         [&window] { qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
         {"hold inner"}, {}},
        {"kept from the widgets", InputVerdict::KeepFromWidgets,
         [&window] { qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"); },
         {"hold inner", "canvas inner"}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        seen.clear();
        inner->Got.clear();
        window.Got.clear();
        holdSays = row.hold;
        row.key();
        EXPECT_EQ(seen, row.seen);
        EXPECT_EQ(inner->Got + window.Got, row.got);
    }
}
