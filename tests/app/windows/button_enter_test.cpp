// Enter on a button that has the keyboard presses it, as Space does, in the windows the running
// program opens: the user Tabs to OK or Cancel and presses Enter.
#include "document/model/main_drawing.h"
#include "platform/vd/vd.h"
#include "shell/window/frm_main.h"
#include "support/modal_handler.h"
#include "support/started_program.h"
#include "support/user_input.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ButtonEnterTest = StartedProgramTest;

QPushButton *VisibleButton(QWidget *in, const QString &caption)
{
    for (QPushButton *b : in->findChildren<QPushButton *>())
        if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == caption)
            return b;
    return nullptr;
}

struct Outcome
{
    QString window;
    bool reached = false; // Tab brought the keyboard to the button
    bool pressed = false; // Enter pressed it
    bool open = false;    // a window was left open after the command
};

// Runs `open`, which opens a window; there Tab until the button captioned `caption` has the
// keyboard, then Enter. A window Enter did not close is closed for the user.
Outcome TabToButtonAndEnter(const std::function<void()> &open, const QString &caption)
{
    Outcome out;
    QPointer<QWidget> window;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = ModalTakingKeys();
        if (!modal || window)
            return;
        window = modal;
        out.window = modal->windowTitle();
        QPushButton *button = VisibleButton(modal, caption);
        if (button) {
            QObject::connect(button, &QPushButton::clicked, modal, [&out] { out.pressed = true; });
            for (int tab = 0; tab < 40 && QApplication::focusWidget() != button; ++tab)
                if (!KeyToFocus(Qt::Key_Tab))
                    break;
            out.reached = QApplication::focusWidget() == button;
        }
        if (out.reached)
            KeyToFocus(Qt::Key_Return);
        if (!out.pressed)
            CloseModal(modal);
    });
    user.start(0);
    open();
    user.stop();
    out.open = QApplication::activeModalWidget() != nullptr;
    return out;
}

QPushButton *PaneButton(const QString &caption)
{
    for (QPushButton *b : MainForm->findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == caption)
            return b;
    return nullptr;
}

} // namespace

TEST_F(ButtonEnterTest, EnterOnAFocusedButtonPressesIt)
{
    struct Case
    {
        const char *what;
        std::function<void()> open;
        const char *button;
    };
    const Case cases[] = {
        {"the number dialog (Retail Cost Percentage)", [] { MainForm->MainMenuExecute(183); }, "OK"},
        {"the number dialog (Retail Cost Percentage)", [] { MainForm->MainMenuExecute(183); }, "Cancel"},
        {"the access level dialog (Display/Editing Options)", [] { MainForm->MainMenuExecute(184); }, "OK"},
        {"the paper dialog (Change The Paper Type...)",
         [] {
             QPushButton *change = PaneButton(QStringLiteral("Change The Paper Type..."));
             ASSERT_NE(change, nullptr);
             ClickWidget(change);
         },
         "Cancel"},
        {"a message box (Save Changes)",
         [] {
             MainDrawing().setModified(true);
             MainForm->MainMenuExecute(MenuId::DefaultNewProject);
         },
         "Cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + c.button);
        const Outcome out = TabToButtonAndEnter(c.open, QString::fromLatin1(c.button));
        EXPECT_FALSE(out.window.isEmpty()) << "no window opened";
        EXPECT_TRUE(out.reached) << "Tab never reached " << c.button << " in " << out.window.toStdString();
        EXPECT_TRUE(out.pressed) << "Enter did not press " << c.button << " in " << out.window.toStdString();
        EXPECT_FALSE(out.open);
    }
    // The message box's Cancel kept the project as it was.
    EXPECT_TRUE(MainDrawing().modified());
}
