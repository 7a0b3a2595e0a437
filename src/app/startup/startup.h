#pragma once
#include <QString>
#include <functional>

#include "shell/core/app_paths.h"

// How start-up ended.
enum class StartupResult {
    Running,           // the main window is shown, or is once the splash hides; the event loop drives the program
    StoppedScreen,     // screen below 1024 x 768: start-up log written
    StoppedFolder,     // a documents folder could not be created: start-up log written
    MissingAppData,    // the application-data program folder is missing: no log
};

// What start-up needs of the desktop; tests replace it.
struct StartupEnvironment
{
    // The real screen in pixels.
    std::function<ScreenSize()> screenSize;
    // The desktop's own message box, used before the program's colours are loaded.
    std::function<void(const QString &title, const QString &text)> systemMessage;
    // Opens a folder in the desktop's file manager.
    std::function<void(const QString &folder)> openFolder;
    // Shows the splash and, later, runs the rest of start-up (given) once it has hidden itself,
    // from the event loop; without it the rest runs at once.
    std::function<void()> showSplash;
    std::function<void(const std::function<void()> &rest)> whenSplashHidden;
    // Whether the main window is shown (tests keep it hidden).
    bool showMainWindow = true;

    static StartupEnvironment Desktop();
};

// The program's entry routine: runs every start-up step and returns; with a splash the steps
// after it run from the event loop once it has hidden itself.
StartupResult Main(const StartupEnvironment &env);

bool IsScreenTooSmall(const ScreenSize &screen);
// Where the start-up log goes: the "Program Files" folder, else "Tellmar Software Log
// Files" in the documents folder; "" when neither can be had.
QString StartupLogFolder();
// The start-up log path last written ("" when none).
QString LastStartupLogPath();
