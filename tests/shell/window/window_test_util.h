#pragma once
#include "support/process_until.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/window/colors.h"
#include "shell/window/command_bars.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"
#include "support/temp_home.h"
#include "support/user_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

// Presses and releases a key on a window as the window system delivers it, so shortcuts
// are matched as they are for the user.
inline void PressKey(QWidget *window, const QString &portableKey)
{
    const QKeyCombination combo = QKeySequence::fromString(portableKey, QKeySequence::PortableText)[0];
    TapWindowKey(window->window()->windowHandle(), int(combo.key()), combo.keyboardModifiers());
    QCoreApplication::processEvents();
}

// A main window set up as start-up sets it up (menus, tab bar, defaults, colours and the
// layout) on a 1280 x 1024 screen, with no project open.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetOptionsToDefaults();
        LoadSettingsFile(home.file("Library.dat"));
        MaxScreenSize = {1280, 1024};
        RealScreenSize = {1280, 1024};
        MainServices = MainWindowServices();
        ResetCommandHandlers();
        MainForm = new frmMain;
        MainForm->Tag = QStringLiteral("1");
        MainForm->BuildMenu();
        MainForm->BuildSecondaryWindowToolbar();
        SetControlDefaults();
        SetPanelLimits();
        SetMainFormForUsage(false);
        LoadColors();
        InitializeDrawingToolCursor();
        SetMainMenuDefaults();
        SetMainControlColors();
        WindowPlacement.Spacings = {3, 4, 50, 2};
        MainForm->resize(1280, 990);
        MainForm->ResizeFormObjects();
        MainForm->ResizeAfterVerticalDividerMove();
        MainForm->Tag.clear();
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        MainServices = MainWindowServices();
        ResetCommandHandlers();
        frmMain::DocumentModified = [] { return false; };
    }

    // Shows the window and waits until it is the active window, so keys reach it.
    bool ShowActive()
    {
        MainForm->show();
        MainForm->activateWindow();
        return ProcessUntil([] { return QApplication::activeWindow() == MainForm; });
    }

    CommandBars *Menu() const { return MainForm->commandbarMainMenu(); }

    // Records the ids that reach their commands.
    void RecordCommands()
    {
        for (const MenuItemDef &def : MainMenuTable())
            SetCommandHandler(def.id, [this](long id) { ran.push_back(id); });
        // The drawing holds objects: Select All has something to take.
        MainServices.CountEntitiesByFilter = [](const QStringList &, const QStringList &) { return 1L; };
    }

    TempHome home;
    std::vector<long> ran;
};
