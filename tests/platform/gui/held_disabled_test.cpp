// A step that holds controls or a whole window out of the user's reach gives back what each
// had: its own enabled flag and the focus; a window takes no input meanwhile.
#include "platform/gui/held_disabled.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Tests that a HeldDisabled, for as long as it lives, keeps a control, panel or window out of the
// user's reach, and that on destruction each control gets back its own enabled flag and the focus.
// For a whole window, the window stays enabled and focused but its keys are dropped. Type sends
// press and release pairs straight to one widget, bypassing focus routing.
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
    // The window is declared first, so it exists before the members below use its address as their
    // parent; Qt parenting then deletes them with it.
    QWidget window;
    QWidget *panel = new QWidget(&window);
    QLineEdit *inPanel = new QLineEdit(panel);
    QLineEdit *outside = new QLineEdit(&window);
    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        layout->addWidget(outside);
        // A layout built with a parent widget installs itself there, which is what panel->layout()
        // returns.
        new QVBoxLayout(panel);
        panel->layout()->addWidget(inPanel);
        window.show();
        // The window is made active so the tests' setFocus calls actually take effect.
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
    // Covers all four combinations. In the second case, the control's own flag is false, so after
    // the hold it must stay disabled rather than be switched on.
    const Case cases[] = {
        {"parent disabled while the step ran", true, true},
        {"control disabled by its owner", false, false},
        {"both disabled", true, false},
        {"nothing disabled", false, true},
    };
    for (const Case &c : cases) {
        Window w;
        w.inPanel->setEnabled(c.ownEnabled);
        // A disabled window makes inPanel report disabled even when its own flag is true, so the
        // hold has to keep the own flag, not isEnabled().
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
            // Disabling the panel takes the focus off its child, so the hold must remember where
            // the focus was.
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
    // Counts FocusOut events on outside; returning false lets each event carry on.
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
    // A separate top-level window, which a hold on w.window must leave alone.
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
    // Keys typed during the hold were dropped, not queued.
    EXPECT_EQ(w.outside->text(), QString());
    EXPECT_EQ(other.text(), QStringLiteral("ab"));
    Type(w.outside, QStringLiteral("34"));
    EXPECT_EQ(w.outside->text(), QStringLiteral("34"));
}
