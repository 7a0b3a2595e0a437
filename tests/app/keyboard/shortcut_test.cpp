// The menus' keys of a program just started as the desktop starts it (the splash, then the main
// window), through the program's own X server, which has no window manager to give a window the
// keyboard: the program takes it for its main window itself, and takes it back when a question
// closes. The pointer rests away from the program's windows, where the server hands the keys to
// no window of it unless one has the keyboard.
#include "document/model/main_drawing.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/x_server.h"

#include <QAbstractButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class FreshStartKeysTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }
    void PrepareStart(StartupEnvironment &start) override
    {
        const StartupEnvironment desktop = StartupEnvironment::Desktop();
        start.showSplash = desktop.showSplash;
        start.whenSplashHidden = desktop.whenSplashHidden;
    }
    void SetUp() override
    {
        if (!TestXServerTrouble().isEmpty())
            GTEST_SKIP() << "no X server for the keys: " << TestXServerTrouble().toStdString();
        StartedProgramTest::SetUp();
        if (!started)
            return;
        ASSERT_TRUE(ProcessUntil([] { return MainForm->windowHandle() && MainForm->windowHandle()->isExposed(); }))
            << "the main window was not shown";
        ASSERT_TRUE(MoveXPointer(QPoint(1599, 1199)));
        ASSERT_TRUE(SyncXServer());
    }

    // Ctrl and `key` typed once the main window has the keyboard; the titles of the windows it
    // opened.
    static std::string CtrlKeyOpens(const char *key)
    {
        if (!ProcessUntil([] { return QApplication::activeWindow() == MainForm; })) {
            ADD_FAILURE() << "the main window has not the keyboard";
            return {};
        }
        ModalHandler windows;
        EXPECT_TRUE(SendXKeys({{"Control_L", true}, {key, true, 30}, {key, false, 30}, {"Control_L", false, 30}}));
        EXPECT_TRUE(ProcessUntil([&] { return !windows.Titles.isEmpty() && !QApplication::activeModalWidget(); }))
            << "Ctrl+" << key << " opened nothing";
        return windows.Titles.join(QStringLiteral(", ")).toStdString();
    }
};

} // namespace

// A menu's key acts at a fresh start and after Ctrl+N's question "Save Changes" was answered No,
// with a click or with the keyboard: Ctrl+T asks for a snippet and Ctrl+I opens the Inventory
// Manager.
TEST_F(FreshStartKeysTest, MenuKeysActAtAFreshStartAndAfterANewProjectLeftChangesUnsaved)
{
    const auto expectMenuKeysAct = [] {
        EXPECT_EQ(CtrlKeyOpens("t"), "Insert A Snippet File");
        EXPECT_EQ(CtrlKeyOpens("i"), "Inventory Manager");
    };
    {
        SCOPED_TRACE("a fresh start");
        expectMenuKeysAct();
    }
    const struct
    {
        const char *name;
        std::function<void(QAbstractButton *)> answer;
    } answers[] = {
        {"No clicked", [](QAbstractButton *no) { ClickXPointer(no->mapToGlobal(no->rect().center())); }},
        {"Alt+N", [](QAbstractButton *) { SendXKeys({{"Alt_L", true}, {"n", true, 30}, {"n", false, 30}, {"Alt_L", false, 30}}); }},
    };
    for (const auto &answer : answers) {
        SCOPED_TRACE(std::string("a new project, its question answered with ") + answer.name);
        MainDrawing().setModified(true);
        // The user answers once the question is on the screen.
        QStringList asked;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !asked.isEmpty() || !modal->windowHandle() || !modal->windowHandle()->isExposed())
                return;
            asked << modal->windowTitle();
            for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
                if (button->isVisible() && button->text() == QStringLiteral("&No")) {
                    answer.answer(button);
                    return;
                }
            ADD_FAILURE() << "no button No";
            CloseModal(modal);
        });
        user.start(5);
        ASSERT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == MainForm; })) << "the main window has not the keyboard";
        ASSERT_TRUE(SendXKeys({{"Control_L", true}, {"n", true, 30}, {"n", false, 30}, {"Control_L", false, 30}}));
        ASSERT_TRUE(ProcessUntil([&] { return !asked.isEmpty() && !QApplication::activeModalWidget() && !MainDrawing().modified(); }))
            << "the new project did not come";
        user.stop();
        EXPECT_EQ(asked, QStringList{"Save Changes"});
        expectMenuKeysAct();
    }
}
