// A step that holds controls or a whole window out of the user's reach gives back what each
// had: its own enabled flag, the focus, and for a window its keys.
#include "platform/gui/held_disabled.h"
#include "platform/gui/key_state.h"
#include "support/process_until.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

// QtGui's own entry for a key from the window system (the one QtTest uses).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString &text = QString(), bool autorep = false, ushort count = 1);

namespace {

void Type(QWidget *to, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(to, &release);
    }
}

// A window with a panel holding one box, and a second box outside the panel.
struct Window
{
    QWidget window;
    QWidget *panel = new QWidget(&window);
    QLineEdit *inPanel = new QLineEdit(panel);
    QLineEdit *outside = new QLineEdit(&window);
    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(outside);
        new QVBoxLayout(panel);
        panel->layout()->addWidget(inPanel);
        window.show();
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(HeldDisabled, AControlGetsBackItsOwnFlagWhateverItsParentWas)
{
    struct Case
    {
        const char *name;
        bool parentDisabledDuringStep;
        bool ownEnabled;
    };
    const Case cases[] = {
        {"parent disabled while the step ran", true, true},
        {"control disabled by its owner", false, false},
        {"both disabled", true, false},
        {"nothing disabled", false, true},
    };
    for (const Case &c : cases) {
        Window w;
        w.inPanel->setEnabled(c.ownEnabled);
        w.window.setEnabled(!c.parentDisabledDuringStep);
        {
            const HeldDisabled quiet(w.inPanel);
            EXPECT_FALSE(w.inPanel->isEnabled()) << c.name;
        }
        w.window.setEnabled(true);
        EXPECT_EQ(w.inPanel->isEnabled(), c.ownEnabled) << c.name;
    }
}

TEST(HeldDisabled, TheFocusComesBackUnlessTheStepPutItElsewhere)
{
    for (const bool stepMovesFocus : {false, true}) {
        Window w;
        w.inPanel->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w.inPanel);
        {
            const HeldDisabled quiet(w.panel);
            EXPECT_NE(QApplication::focusWidget(), w.inPanel);
            if (stepMovesFocus)
                w.window.setFocus();
        }
        EXPECT_TRUE(w.panel->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), stepMovesFocus ? static_cast<QWidget *>(&w.window) : w.inPanel)
            << "step moves the focus: " << stepMovesFocus;
    }
}

TEST(HeldDisabled, AWindowKeepsItsLookAndFocusAndTakesNoKeysDuringTheStep)
{
    Window w;
    w.outside->setFocus();
    int focusLost = 0;
    struct FocusWatch : QObject
    {
        int &count;
        explicit FocusWatch(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::FocusOut)
                ++count;
            return false;
        }
    } watch(focusLost);
    w.outside->installEventFilter(&watch);
    QLineEdit other; // another window: its keys pass
    other.show();
    {
        const HeldDisabled busy(&w.window);
        EXPECT_TRUE(w.window.isEnabled());
        EXPECT_TRUE(w.outside->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w.outside);
        Type(w.outside, QStringLiteral("12"));
        Type(&other, QStringLiteral("ab"));
    }
    EXPECT_EQ(focusLost, 0);
    EXPECT_EQ(w.outside->text(), QString());
    EXPECT_EQ(other.text(), QStringLiteral("ab"));
    Type(w.outside, QStringLiteral("34"));
    EXPECT_EQ(w.outside->text(), QStringLiteral("34"));
}

// The run of a held key keeps what is typed meanwhile: each press, a shortcut too, comes once
// the hold has ended, in the order typed; a press typed before they have all come waits its
// turn. A held key's repeats and the keys of a hold that drops them are gone.
TEST(HeldDisabled, AHoldThatKeepsKeysHandsThemOverInOrderOnceItEnds)
{
    InstallKeyStateTracker();
    ResetKeyState();
    QStringList got;
    // A drawing: it takes every key that is not a shortcut.
    struct Keys : QWidget
    {
        QStringList &got;
        explicit Keys(QStringList &g) : got(g) { setFocusPolicy(Qt::StrongFocus); }
        void keyPressEvent(QKeyEvent *e) override { got << e->text(); }
    } drawing(got);
    QAction undo(&drawing);
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    drawing.addAction(&undo);
    QObject::connect(&undo, &QAction::triggered, [&got] { got << QStringLiteral("undo"); });
    drawing.show();
    QApplication::setActiveWindow(&drawing);
    drawing.setFocus();
    QWindow *window = drawing.windowHandle();
    ASSERT_TRUE(window);
    const auto press = [window](int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                                bool repeat = false) {
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, repeat);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, repeat);
    };
    {
        const HeldDisabled run(&drawing, HeldKeys::Kept);
        press(Qt::Key_A, QStringLiteral("a"));
        press(Qt::Key_Z, QString(), Qt::ControlModifier);
        press(Qt::Key_B, QStringLiteral("b"), Qt::NoModifier, true); // a held key's repeat
        press(Qt::Key_C, QStringLiteral("c"));
        EXPECT_TRUE(got.isEmpty()) << got.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(KeysWaiting());
    }
    press(Qt::Key_D, QStringLiteral("d"));
    EXPECT_TRUE(got.isEmpty()) << "a press came before those typed earlier";
    EXPECT_TRUE(ProcessUntil([] { return !KeysWaiting(); }));
    EXPECT_EQ(got, QStringList({"a", "undo", "c", "d"}));

    {
        const HeldDisabled step(&drawing);
        press(Qt::Key_E, QStringLiteral("e"));
        EXPECT_FALSE(KeysWaiting());
    }
    QApplication::processEvents();
    EXPECT_EQ(got.size(), 4) << got.join(QLatin1Char(' ')).toStdString();
}

// A press the widget with the focus leaves to its parents goes up to them once, even when its
// handler kept keys meanwhile: it is not kept and handled a second time.
TEST(HeldDisabled, APressGoingUpToTheParentsIsNotKeptAgain)
{
    InstallKeyStateTracker();
    ResetKeyState();
    QStringList got;
    struct Window : QWidget
    {
        QStringList &got;
        explicit Window(QStringList &g) : got(g) {}
        void keyPressEvent(QKeyEvent *e) override { got << QStringLiteral("up ") + e->text(); }
    } window(got);
    // R turns while a hold keeps the keys typed meanwhile, then leaves the press to its parents.
    struct Drawing : QWidget
    {
        QStringList &got;
        Drawing(QStringList &g, QWidget *parent) : QWidget(parent), got(g) { setFocusPolicy(Qt::StrongFocus); }
        void keyPressEvent(QKeyEvent *e) override
        {
            got << e->text();
            if (e->key() != Qt::Key_R)
                return;
            {
                const HeldDisabled run(window(), HeldKeys::Kept);
                qt_handleKeyEvent(window()->windowHandle(), QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                qt_handleKeyEvent(window()->windowHandle(), QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            }
            e->ignore();
        }
    } drawing(got, &window);
    window.show();
    QApplication::setActiveWindow(&window);
    drawing.setFocus();
    ASSERT_TRUE(window.windowHandle());
    qt_handleKeyEvent(window.windowHandle(), QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    qt_handleKeyEvent(window.windowHandle(), QEvent::KeyRelease, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    ASSERT_TRUE(ProcessUntil([] { return !KeysWaiting(); }));
    QApplication::processEvents();
    EXPECT_EQ(got, QStringList({"r", "up r", "x"}));
}
