#include "app/startup/startup.h"

#include "platform/gui/button_keys.h"
#include "platform/gui/held_disabled.h"
#include "platform/gui/key_state.h"
#include "canvas/model/style_tables.h"
#include "inventory/inventory_import.h"
#include "inventory/item_classes.h"
#include "inventory/record_ids.h"
#include "inventory/starter_inventory.h"
#include "platform/messages.h"
#include "platform/qvl/qvl_text.h"
#include "platform/staged_folder.h"
#include "shell/core/fileio.h"
#include "shell/core/ini_file.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/product_info.h"
#include "shell/core/recent_files.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/held_messages.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/splash.h"
#include "document/model/project_files.h"
#include "document/model/version_info.h"
#include "document/ui/project_commands.h"
#include "document/ui/page_select.h"
#include "document/browser/project_save_ui.h"
#include "app/startup/command_registry.h"
#include "app/startup/subsystem_installs.h"
#include "plan/model/wall_snap_table.h"
#include "canvas/model/ruler_display.h"
#include "canvas/ui/ruler_commands.h"
#include "canvas/model/tool_record.h"
#include "canvas/ui/canvas_install.h"
#include "editing/model/scale_objects.h"
#include "libraries/ui/frm_custom_symbol_size.h"
#include "libraries/ui/library_build_commands.h"
#include "libraries/ui/library_strip_model.h"
#include "document/model/page_grid.h"
#include "document/model/project_services.h"
#include "properties/ui/section_position.h"
#include "plan/model/circuits.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/colors.h"
#include "shell/window/command_bars.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/recent_menu.h"
#include "shell/window/typing_box_keys.h"
#include "shell/window/update_buttons.h"
#include "shell/core/update_check.h"
#include "shell/window/progress_bar.h"
#include "shell/window/main_setup.h"
#include "shell/window/helpers_gui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

#include <cstdlib>
#include <memory>

namespace {
QString TheStartupLogPath;
frmSplash *Splash = nullptr;

void ShowSplashWindow()
{
    Splash = new frmSplash;
    // Closed by the window manager, it is not the program's last window.
    Splash->setAttribute(Qt::WA_QuitOnClose, false);
    Splash->Timer1.setInterval(1000);
    Splash->Timer1.start();
    Splash->show();
}

// Runs `next` once the splash has hidden itself, from the event loop: start-up waits in the
// system's wait for events, not in a loop of its own. The splash is then unloaded.
void WhenSplashHidden(const std::function<void()> &next)
{
    if (!Splash || Splash->isHidden()) {
        delete Splash;
        Splash = nullptr;
        next();
        return;
    }
    QObject::connect(
        Splash, &frmSplash::Hidden, Splash,
        [next] {
            Splash->deleteLater();
            Splash = nullptr;
            next();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

QString ExistsText(bool exists) { return exists ? QStringLiteral("True") : QStringLiteral("False"); }

void Buffer(const QString &line) { AddStartupMessage(line); }
void Log(const QString &line) { LogLine(line); }

void BufferFolder(const QString &caption, const QString &folder)
{
    Buffer(caption + folder);
    Buffer(QStringLiteral("Exists: ") + ExistsText(DoesFolderExist(folder)));
}

void BufferFile(const QString &caption, const QString &file)
{
    Buffer(caption + file);
    Buffer(QStringLiteral("Exists: ") + ExistsText(DoesFileExist(file)));
}

// Writes the start-up log, opens its folder and tells the user where it is.
void StopStartup(const StartupEnvironment &env)
{
    const QString folder = StartupLogFolder();
    if (folder.isEmpty() || ActivityLogNumber == 0)
        return;
    const QString path = AppendToPath(folder, QStringLiteral("QVL4 Startup.log"));
    const long log = std::labs(ActivityLogNumber);
    WriteLog(log, QStringLiteral("QVL4 Startup Log"), path, true, -1);
    for (int i = 1; i < StartupMessages.size(); ++i)
        WriteLog(log, StartupMessages[i], QString(), false, -1);
    TheStartupLogPath = path;
    env.openFolder(folder);
    env.systemMessage(
        QStringLiteral("Error Log File"),
        QStringLiteral("A log file name 'QVL4 Startup.log' was generated and saved to the location shown below. A folder "
                       "window was also opened for that same location.")
            + NewLine2 + QStringLiteral("Please email the log file, or the contents of the log file, to '")
            + SupportEmailAddress()
            + QStringLiteral("' to help us determine the problems that you are encountering with the program.")
            + NewLine2 + QStringLiteral("Log File Location:") + NewLine + path);
}

// Creates one documents folder level; false (after buffering the stop lines and showing
// the message) when it cannot be made.
bool EnsureDocumentsFolder(const StartupEnvironment &env, const QString &folder, const QString &name,
                           const QString &message)
{
    if (DoesFolderExist(folder))
        return true;
    Buffer(QStringLiteral("The ") + name + QStringLiteral(" folder doesn't exist"));
    Buffer(QStringLiteral("Creating the ") + name + QStringLiteral(" folder"));
    QString error;
    cFileIO().CreateFolder(folder, error);
    if (DoesFolderExist(folder))
        return true;
    Buffer(QStringLiteral("The ") + name + QStringLiteral(" folder couldn't be created"));
    Buffer(QStringLiteral("Shutting down the program"));
    env.systemMessage(QStringLiteral("Missing Folder"), message);
    return false;
}

// On Linux no installer seeds the documents folder: copy the installed defaults that are
// missing there (never overwriting the user's files). The cause, for the user, when some
// could not be copied ("" otherwise), those files in `missing`; the next start copies them.
QString SeedDocumentsFolder(QStringList &missing)
{
    const QString seed = AppendToPath(AppDataProgramFolder, QStringLiteral("Documents"));
    if (!DoesFolderExist(seed))
        return QString();
    // The panels' starter files come with the first start only (a file the user removed from
    // "Graphic Objects" or "Smart Blocks" stays removed), so each folder comes whole or not
    // at all: gathered in a folder of its own, then given its name in one step.
    const QStringList onceFolders{QStringLiteral("Graphic Objects"), QStringLiteral("Smart Blocks")};
    const auto gathering = [](const QString &folder) {
        return AppendToPath(DocumentsProgramFolder, QStringLiteral(".seed.") + folder);
    };
    QStringList pending;
    for (const QString &folder : onceFolders) {
        QDir(gathering(folder)).removeRecursively(); // what a crashed start left
        if (!DoesFolderExist(AppendToPath(DocumentsProgramFolder, folder)))
            pending << folder;
    }
    QList<StagedCopy> copies;
    QMap<QString, QList<StagedCopy>> folderCopies;
    QDirIterator it(seed, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(seed).relativeFilePath(from);
        const QString top = rel.section(QLatin1Char('/'), 0, 0);
        if (rel.contains(QLatin1Char('/')) && onceFolders.contains(top)) {
            if (pending.contains(top))
                folderCopies[top].append({from, AppendToPath(gathering(top), rel.section(QLatin1Char('/'), 1))});
            continue;
        }
        const QString to = AppendToPath(DocumentsProgramFolder, rel);
        if (!QFileInfo::exists(to))
            copies.append({from, to});
    }
    // All copied with one sync: each file arrives whole or not at all.
    QString why;
    const QString staging = AppendToPath(DocumentsProgramFolder, QStringLiteral(".seed.staged"));
    QList<int> staged = StageMissingFiles(copies, staging, why);
    QStringList gathered;
    for (auto folder = folderCopies.cbegin(); folder != folderCopies.cend(); ++folder) {
        bool whole = true;
        for (const StagedCopy &c : folder.value()) {
            QString error;
            if (!QDir().mkpath(QFileInfo(c.to).absolutePath()) || !CopyStagedFile(c.from, c.to, error)) {
                // The user knows the file by its place.
                error.replace(gathering(folder.key()), AppendToPath(DocumentsProgramFolder, folder.key()));
                if (why.isEmpty())
                    why = error.isEmpty() ? QStringLiteral("The folder \"%1\" could not be made.").arg(QFileInfo(c.to).absolutePath()) : error;
                whole = false;
                break;
            }
        }
        if (whole)
            gathered << folder.key();
        else
            QDir(gathering(folder.key())).removeRecursively();
    }
    QString error;
    if ((!staged.isEmpty() || !gathered.isEmpty()) && !SyncFileSystemOf(DocumentsProgramFolder, error)) {
        if (why.isEmpty())
            why = error;
        staged.clear();
        for (const QString &folder : gathered)
            QDir(gathering(folder)).removeRecursively();
        gathered.clear();
    }
    const QStringList placed = PlaceStagedFiles(copies, staged, staging, why);
    for (const QString &to : placed)
        Log(QStringLiteral("    - Installed default copied: ") + to);
    for (const StagedCopy &c : copies)
        if (!placed.contains(c.to))
            missing << c.to;
    for (const QString &folder : gathered) {
        const QString to = AppendToPath(DocumentsProgramFolder, folder);
        if (QDir().rename(gathering(folder), to)) {
            Log(QStringLiteral("    - Installed defaults copied: ") + to);
        } else {
            if (why.isEmpty())
                why = QStringLiteral("\"%1\" could not be put in place.").arg(to);
            QDir(gathering(folder)).removeRecursively();
        }
    }
    if (!why.isEmpty())
        Log(QStringLiteral("    - Installed defaults not all copied: ") + why);
    return why;
}

// Tells the user what this start could not put in place, each with its cause; the next
// start tries again.
void ReportFilesNotInPlace(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    Log(QStringLiteral("Files not put in place: ") + lines.join(QStringLiteral("; ")));
    ShowMessageBox(QStringLiteral("Some of the program's files could not be put in place:") + NewLine2
                       + lines.join(NewLine) + NewLine2
                       + QStringLiteral("The program runs without them. Correct the problem (when the disk is full, "
                                        "free some space) and start the program again: the next start puts them in "
                                        "place."),
                   MsgExclamation, QStringLiteral("Files Not Put In Place"));
}

// `missing`: the files this start could not put in place, told with their cause.
void OpenFirstProject(const QStringList &missing)
{
    const MRUEntry last = RecentFileAsSpelled(ProjectMRUList[0]);
    bool needTemplate = true;
    if (LoadLastProjectOnStart && !last.FilePath.trimmed().isEmpty() && !last.FileName.trimmed().isEmpty()) {
        Log(QStringLiteral("Loading last project: ") + AppendToPath(last.FilePath, last.FileName));
        QString folder = last.FilePath, name = last.FileName;
        if (LoadFileProcedure(false, folder, name, true, false).ok()) {
            CurrentProjectFolder = last.FilePath;
            CurrentProjectFileName = last.FileName;
            needTemplate = false;
        } else {
            Log(QStringLiteral("Error loading project, clearing"));
            ClearProject();
        }
    } else {
        Log(QStringLiteral("Clearing project"));
        ClearProject();
    }
    if (!needTemplate)
        return;
    const auto loadDefault = [&missing] {
        // One this start could not put in place is told with its cause, not again as missing.
        if (missing.contains(AppendToPath(TemplatesPath, QString::fromLatin1(DefaultNewProjectFileName)))) {
            Log(QStringLiteral("The default new project is not in place, clearing"));
            ClearProject();
            return;
        }
        LoadDefaultNewProject();
    };
    const MRUEntry tpl = RecentFileAsSpelled(TemplateMRUList[0]);
    if (tpl.FilePath.trimmed().isEmpty() || tpl.FileName.trimmed().isEmpty()) {
        Log(QStringLiteral("Load default new project"));
        loadDefault();
    } else {
        Log(QStringLiteral("Load new project MRU"));
        QString folder = tpl.FilePath, name = tpl.FileName;
        if (!LoadFileProcedure(true, folder, name, false, false).ok())
            loadDefault();
        VersionInfo.FileVersion = CurrentFileVersion;
    }
}

void ImportWaitingInventoryPackage()
{
    if (ReadIniSetting(QStringLiteral("Settings"), QStringLiteral("Import New Database Path"), QString()).trimmed().isEmpty())
        return;
    const HeldDisabled busy(MainForm);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LetMessagesRunWithoutInput();
    const auto ask = [](const QString &title, const QString &text) {
        QApplication::restoreOverrideCursor();
        const bool yes = ShowMessageBox(text, MsgYesNo | MsgQuestion, title) == MsgResultYes;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    };
    const auto progress = [](int done, int total, const QString &caption) {
        if (done < 0) {
            HideProgressBar();
            return;
        }
        if (done == 0)
            ShowProgressBar(caption, 0, 0, 0, 0, 0);
        StepProgressBar(float(total > 0 ? 100.0 * done / total : 0), 0, caption, true);
        LetMessagesRunWithoutInput();
    };
    const StartupImportResult result = ImportNewInventoryAtStartup(ask, progress);
    HideProgressBar();
    QApplication::restoreOverrideCursor();
    // A clean import stays silent; files left in the package are named with their causes.
    if (!result.Inventory.FailedFiles.isEmpty() || result.Inventory.FailedWrites > 0)
        ShowMessageBox(ImportInventoryResultsText(result.Inventory), MsgExclamation, QStringLiteral("Import Results"));
}

void CheckUpdatesAtStart()
{
    if (GETKEYSTATE('U')) {
        if (MainForm && MainForm->commandbarMainMenu()->FindControl(235))
            MainForm->commandbarMainMenu()->SetChecked(235, false);
        CheckForUpdatesOnStart = false;
        return;
    }
    Log(QStringLiteral("Check for updates on startup"));
    Log(QStringLiteral("Set update buttons"));
    SetUpdateButtons(0, QString());
    // The answer comes later, from the event loop: a slow server never holds up the window.
    if (LeadingNumber(GetCommandLineSwitch(QStringLiteral("Updates"))) == 0 && CheckForUpdatesOnStart)
        StartUpdateCheck([](const UpdateCheckResult &check) {
            const QString &address = check.Address;
            if (!address.isEmpty()) {
                LogLine(QStringLiteral("    - Update available: ") + address);
                SetUpdateButtons(-1, address);
            }
        });
}

// The steps after the splash; Main runs them itself, or leaves them to the splash's hiding.
void FinishStartup(const StartupEnvironment &env, QStringList notInPlace, const QStringList &missing,
                   HeldMessages &held);
} // namespace

bool IsScreenTooSmall(const ScreenSize &screen) { return screen.Width < 1024 || screen.Height < 768; }

QString LastStartupLogPath() { return TheStartupLogPath; }

QString StartupLogFolder()
{
    if (!ProgramFilesPath.isEmpty() && DoesFolderExist(ProgramFilesPath))
        return ProgramFilesPath;
    QString docs = GETSPECIALFOLDERLOCATION(CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE);
    if (docs.isEmpty())
        docs = GETSPECIALFOLDERLOCATION(CSIDL_PERSONAL | CSIDL_FLAG_CREATE);
    if (docs.isEmpty())
        return QString();
    const QString folder = AppendToPath(docs, QStringLiteral("Tellmar Software Log Files"));
    if (!DoesFolderExist(folder))
        QDir().mkpath(folder);
    return DoesFolderExist(folder) ? folder : QString();
}

StartupEnvironment StartupEnvironment::Desktop()
{
    StartupEnvironment env;
    env.screenSize = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize s = screen ? screen->size() : QSize(0, 0);
        return ScreenSize{s.width(), s.height()};
    };
    env.systemMessage = [](const QString &title, const QString &text) {
        QMessageBox::warning(nullptr, title, text);
    };
    env.openFolder = [](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
    env.showSplash = [] { ShowSplashWindow(); };
    env.whenSplashHidden = [](const std::function<void()> &next) { WhenSplashHidden(next); };
    return env;
}

// The globals of the subsystems above the shell that start-up empties with its own.
static void ResetSubsystemGlobals()
{
    MainLibraryCells.clear();
    PageBoundaries.assign(1, PageRect());
    VersionInfo.FileVersion = CurrentFileVersion;
    VersionInfo.DesignPlatform = QStringLiteral("2");
}

StartupResult Main(const StartupEnvironment &env)
{
    TheStartupLogPath.clear();
    ResetLogTable();
    for (QString *path : {&ProgramFolder, &AppDataFolder, &AppDataProgramFolder, &DocumentsFolder, &DocumentsMakerFolder,
                          &DocumentsProgramFolder, &ProgramFilesPath, &TempPath, &LibrariesPath, &SymbolsPath,
                          &TemplatesPath, &SettingsFilePath, &ActivityLogFilePath})
        path->clear();
    ResetOptionsToDefaults();
    // A window closed while no other stands would end the program: not before the start has
    // told all it holds for the main window (FinishStartup arms it).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // 1.
    ActivityLogNumber = -1;
    AddStartupMessage(QString(), 1);
    CanvasFocusWindow = nullptr;
    // Before the first window: Enter presses the button with the focus in every one of them.
    InstallButtonEnterKey();
    // The organizer lists keep each row's code string in the row itself: nothing to clear
    // before their combos are filled.
    // 2.
    const char *const envNames[] = {"AllUsersProfile", "UserProfile", "AppData", "CommonProgramFiles", "HomeDrive",
                                    "HomePath", "OS", "ProgramFiles", "CommonProgramFiles", "SystemRoot"};
    for (const char *name : envNames)
        Buffer(QString::fromLatin1(name) + QStringLiteral(": ") + qEnvironmentVariable(QByteArray(name).toUpper()));
    Buffer(QStringLiteral("Home: ") + qEnvironmentVariable("HOME"));
    // 3. and 4.
    RealScreenSize = env.screenSize();
    Buffer(QStringLiteral("Screen Resolution: %1, %2").arg(RealScreenSize.Width).arg(RealScreenSize.Height));
    if (IsScreenTooSmall(RealScreenSize)) {
        env.systemMessage(
            QStringLiteral("Quorvel"),
            QStringList{QStringLiteral("The Quorvel program needs a screen resolution of at least 1024 x 768 to run."),
                        QStringLiteral("Increase your screen resolution and then restart the program."), QString(),
                        QStringLiteral("IMPORTANT:"),
                        QStringLiteral("If you are running your system with the font scale in the Windows environment "
                                       "set above 100%, then you will need to reset the font scale back to 100%."),
                        QStringLiteral("If you need to have the text fonts appear larger on your screen, then just "
                                       "reduce your screen resolution.")}
                .join(NewLine));
        // The logging level is known only from the switch at this point.
        const QString level = GetCommandLineSwitch(QStringLiteral("Logging Level"));
        if (!level.isEmpty() && LeadingNumber(level) < 1)
            ActivityLogNumber = 0;
        StopStartup(env);
        return StartupResult::StoppedScreen;
    }
    // 5.
    ProgramFolder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(ProgramFolder);
    Buffer(QStringLiteral("Current Path: ") + QDir::currentPath());
    // 6.
    const QString userDocs = GETSPECIALFOLDERLOCATION(CSIDL_PERSONAL | CSIDL_FLAG_CREATE);
    const QString installFile = AppendToPath(userDocs, QStringLiteral("Tellmar Software/Quorvel 4.0/Program Files/UserInstall.dat"));
    long type = IniText;
    InstallMode = LeadingNumber(GetIniValue(installFile, QStringLiteral("Install"), QStringLiteral("Name"),
                                            QStringLiteral("1"), type)
                                    .toString())
                          == 1
                      ? 1
                      : 0;
    AppDataFolder = InstallMode == 1 ? GETSPECIALFOLDERLOCATION(CSIDL_COMMON_APPDATA)
                                     : GETSPECIALFOLDERLOCATION(CSIDL_APPDATA | CSIDL_FLAG_CREATE);
    Buffer(QStringLiteral("All Users: ") + QString::number(InstallMode));
    BufferFolder(QStringLiteral("User AppData Folder: "), AppDataFolder);
    // 7.
    AppDataProgramFolder = AppendToPath(AppDataFolder, QStringLiteral("Tellmar Software/Quorvel 4.0"));
    BufferFolder(QStringLiteral("User AppData Program Folder: "), AppDataProgramFolder);
    if (!DoesFolderExist(AppDataProgramFolder)) {
        env.systemMessage(QStringLiteral("Missing Folder User Application Data Program Folder"),
                          QStringLiteral("The current user's application data program folder: ") + NewLine2
                              + AppDataProgramFolder + NewLine2
                              + QStringLiteral(" does not exist. The program cannot run without this folder. You may "
                                               "need to reinstall the program to correct this problem."));
        return StartupResult::MissingAppData;
    }
    // 8. Linux has no common documents folder: both install modes use the user's.
    DocumentsFolder = userDocs;
    BufferFolder(QStringLiteral("User Profile Folder: "), DocumentsFolder);
    // 9. to 11.
    const QString reinstall = QStringLiteral(" The program cannot run without this folder. You may need to reinstall "
                                             "the program to correct this problem.");
    DocumentsMakerFolder = AppendToPath(DocumentsFolder, QStringLiteral("Tellmar Software"));
    DocumentsProgramFolder = AppendToPath(DocumentsMakerFolder, QStringLiteral("Quorvel 4.0"));
    ProgramFilesPath = AppendToPath(DocumentsProgramFolder, QStringLiteral("Program Files"));
    if (!EnsureDocumentsFolder(env, DocumentsMakerFolder, QStringLiteral("Tellmar Software"),
                               QStringLiteral("The 'Tellmar Software' folder could not be created in the current user's "
                                              "documents folder.")
                                   + reinstall)) {
        ProgramFilesPath.clear();
        StopStartup(env);
        return StartupResult::StoppedFolder;
    }
    if (!EnsureDocumentsFolder(env, DocumentsProgramFolder, QStringLiteral("Quorvel 4"),
                               QStringLiteral("The Quorvel 4 folder could not be created in the current user's documents "
                                              "folder.")
                                   + reinstall)) {
        ProgramFilesPath.clear();
        StopStartup(env);
        return StartupResult::StoppedFolder;
    }
    BufferFolder(QStringLiteral("User Documents Folder: "), DocumentsProgramFolder);
    if (!EnsureDocumentsFolder(env, ProgramFilesPath, QStringLiteral("'Program Files'"),
                               QStringLiteral("The 'Program Files' folder could not be created in the current user's "
                                              "documents folder.")
                                   + reinstall)) {
        ProgramFilesPath.clear();
        StopStartup(env);
        return StartupResult::StoppedFolder;
    }
    // From here no step stops the start: what it tells waits for the main window, shown
    // before it a message would stand alone on the screen.
    const auto held = std::make_shared<HeldMessages>();
    // 12.
    TempPath = AppendToPath(ProgramFilesPath, QStringLiteral("Temp"));
    LibrariesPath = AppendToPath(ProgramFilesPath, QStringLiteral("Libraries"));
    SymbolsPath = AppendToPath(AppDataProgramFolder, QStringLiteral("Symbols"));
    TemplatesPath = AppendToPath(DocumentsProgramFolder, QStringLiteral("New Project Templates"));
    SymbolDefaultInventoryFile = AppendToPath(ProgramFilesPath, QStringLiteral("Default Inventory Database.dat"));
    SymbolDynamicSizeFilePath = AppendToPath(ProgramFilesPath, QStringLiteral("Symbol Dynamic Size.dat"));
    SettingsFilePath = AppendToPath(ProgramFilesPath, QStringLiteral("Library.dat"));
    ActivityLogFilePath = AppendToPath(ProgramFilesPath, QStringLiteral("QVL4 Activity Log File.log"));
    // Later steps need these two; a failure here does not stop start-up.
    CreateFolderIfMissing(TempPath);
    CreateFolderIfMissing(LibrariesPath);
    BufferFolder(QStringLiteral("User Documents Program Files Folder: "), ProgramFilesPath);
    BufferFolder(QStringLiteral("Temp Path: "), TempPath);
    BufferFolder(QStringLiteral("Libraries Path: "), LibrariesPath);
    BufferFolder(QStringLiteral("Symbols Path: "), SymbolsPath);
    BufferFolder(QStringLiteral("Project Templates Path: "), TemplatesPath);
    BufferFile(QStringLiteral("Symbol Default DB File Path: "), SymbolDefaultInventoryFile);
    BufferFile(QStringLiteral("Symbol Dynamic Size File Path: "), SymbolDynamicSizeFilePath);
    NewLine = QStringLiteral("\r\n");
    NewLine2 = NewLine + NewLine;
    NewLine3 = NewLine2 + NewLine;
    // 13.
    const QString level = GetCommandLineSwitch(QStringLiteral("Logging Level"));
    if (!level.isEmpty()) {
        const double v = LeadingNumber(level);
        if (v < 1)
            ActivityLogNumber = 0;
        else if (v > 1)
            ActivityLogNumber = 1;
    }
    // 14.
    const long log = std::labs(ActivityLogNumber);
    WriteLog(log, QStringLiteral("QVL4 Activity Log"), ActivityLogFilePath, true, 1);
    WriteLog(log, QString(), QString(), false, 0);
    const QString dashes(25, QLatin1Char('-'));
    WriteLog(log, dashes);
    WriteLog(log, QStringLiteral("Startup"));
    WriteLog(log, dashes);
    for (int i = 1; i < StartupMessages.size(); ++i)
        WriteLog(log, StartupMessages[i], QString(), false, -1);
    AddStartupMessage(QString(), 1);
    // What this start could not put in place, told once the program's message box stands.
    QStringList notInPlace, missing;
    if (const QString why = SeedDocumentsFolder(missing); !why.isEmpty())
        notInPlace << QStringLiteral("Starter files of the documents folder: ") + why;
    // 15.
    Log(QStringLiteral("Loading splash"));
    if (env.showSplash)
        env.showSplash();
    LetMessagesRunWithoutInput();
    // 16.
    Log(QStringLiteral("Get command line switches"));
    const double sw = LeadingNumber(GetCommandLineSwitch(QStringLiteral("ScreenWidth")));
    const double sh = LeadingNumber(GetCommandLineSwitch(QStringLiteral("ScreenHeight")));
    MaxScreenSize.Width = sw >= 800 ? long(sw) : RealScreenSize.Width;
    MaxScreenSize.Height = sh >= 600 ? long(sh) : RealScreenSize.Height;
    Log(QStringLiteral("Max Screen Values: %1, %2").arg(MaxScreenSize.Width).arg(MaxScreenSize.Height));
    // 17. to 24.
    Log(QStringLiteral("Initialize global values"));
    InitializeGlobalValues();
    ResetSubsystemGlobals();
    Log(QStringLiteral("Initialize db categories"));
    InitInventoryCategoryNames();
    Log(QStringLiteral("Initialize DLL"));
    INITIALIZEDLL();
    InstallValidateEntryMessageBox();
    Log(QStringLiteral("Initialize categories"));
    InitCategoryNodeTable();
    Log(QStringLiteral("Initialize symbol library info"));
    InitializeSymbolLibraryInfo();
    InitilizeDrawingToolValues();
    Log(QStringLiteral("Load hatch block info"));
    InitHatchPatternTable();
    Log(QStringLiteral("Load pen style infos"));
    InitPenStyleTable();
    Log(QStringLiteral("Get registry info"));
    LoadSettingsFile(SettingsFilePath);
    GetRegistryInfo();
    ApplyDrawingToolSettings(DrawingToolDefaults);
    Log(QStringLiteral("Set properties angle control images"));
    SetPropertiesAngleControlImages(PropertiesAngleDirection == -1);
    // No installer seeds the inventory folder on Linux: a first start gets the starter inventory.
    long starterFiles = 0;
    const ErrorInfo starter = CopyStarterInventoryIfMissing(
        AppendToPath(AppDataProgramFolder, StarterInventoryFolderName()), InventoryPath, &starterFiles);
    // An installation without a starter inventory has none to miss.
    if (!starter.ok() && starter.Number != PlatformError::FileNotFound)
        notInPlace << QStringLiteral("The starter inventory: ") + starter.Description;
    // 25.
    if (ReadSettingWhole(QStringLiteral("Settings"), QStringLiteral("Create Record Ids"), 1, 0, 1) != 0) {
        Log(QStringLiteral("Create record id number in db files"));
        WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Create Record Ids"), QStringLiteral("0"));
        // A database this start made from the starter inventory has every id already (the
        // build gives them); a database that was there gets the pass.
        if (starterFiles > 0)
            Log(QStringLiteral("    - The starter inventory carries its record ids"));
        else
            AssignInventoryRecordNumbers(DatabasePath);
    }
    // 26.
    Log(QStringLiteral("Loading main form"));
    if (!MainForm)
        MainForm = new frmMain;
    MainForm->setAttribute(Qt::WA_DeleteOnClose, false);
    MainForm->Tag = QStringLiteral("1");
    WindowPlacement.Width = 1024 * TwipsPerPixel;
    PlaceWindow(*MainForm, {QRect(int(WindowPlacement.Left / TwipsPerPixel), int(WindowPlacement.Top / TwipsPerPixel),
                                  1024, int(WindowPlacement.Height / TwipsPerPixel)),
                            false});
    // 27. to 37.
    Log(QStringLiteral("Build menu"));
    MainForm->BuildMenu();
    Log(QStringLiteral("Build secondary window toolbar"));
    MainForm->BuildSecondaryWindowToolbar();
    Log(QStringLiteral("Set control defaults"));
    SetControlDefaults();
    SetPanelLimits();
    // Each subsystem installs its commands once, on the dispatcher's own handlers.
    ResetCommandHandlers();
    InstallProjectDocumentUi();
    InstallProjectSaving();
    InstallPlanModelServices();
    InstallEditingModelServices();
    InstallDrawingCanvas();
    InstallCustomSizeDialog();
    InstallSubsystems();
    // The page selectors are made at "Set VD libs and colors" below: until then clearing
    // the project has no selector to redraw.
    ProjectServices.DrawPageSelectPages = [](long, long) {};
    Log(QStringLiteral("Erase project info"));
    EraseProjectInfo();
    Log(QStringLiteral("Set MRU menu lines"));
    SetMRUMenuLines();
    Log(QStringLiteral("Set new project MRU menu lines"));
    SetNewProjectMRUMenuLines();
    Log(QStringLiteral("Main form enabled"));
    MainForm->setEnabled(false);
    Log(QStringLiteral("Set main form for usage"));
    SetMainFormForUsage(false);
    Log(QStringLiteral("Load colors"));
    LoadColors();
    Log(QStringLiteral("Initialize drawing tool cursor"));
    InitializeDrawingToolCursor();
    Log(QStringLiteral("Set scale ratio calc controls"));
    Log(QStringLiteral("Set CT button text colors"));
    SetCTButtonTextColors(ColorTable[12]);
    Log(QStringLiteral("Preloading db info for 10 items"));
    const auto finish = [env, notInPlace, missing, held] { FinishStartup(env, notInPlace, missing, *held); };
    if (env.whenSplashHidden)
        env.whenSplashHidden(finish);
    else
        finish();
    return StartupResult::Running;
}

namespace {
// Steps 38 to 54, once the splash is gone.
void FinishStartup(const StartupEnvironment &env, QStringList notInPlace, const QStringList &missing,
                   HeldMessages &held)
{
    const QString dashes(25, QLatin1Char('-'));
    Log(QStringLiteral("Unloading splash"));
    // 38. Single-byte text is handled as Latin-1 everywhere, so character 255 is always 255.
    WriteIniSetting(QStringLiteral("Language"), QStringLiteral("Display Non-Unicode Message"), QStringLiteral("1"));
    // 39. to 45.
    Log(QStringLiteral("Set main menu defaults"));
    SetMainMenuDefaults();
    RegisterSubsystemCommands();
    Log(QStringLiteral("Enumerate font families"));
    Log(QStringLiteral("Load font sizes"));
    Log(QStringLiteral("Set VD libs and colors"));
    InstallPageSelectors();
    Log(QStringLiteral("Set control colors"));
    SetMainControlColors();
    LetMessagesRunWithoutInput();
    WindowPlacement.Spacings = {3, 4, 50, 2};
    Log(QStringLiteral("Read object wall snap info"));
    InstallObjectWallSnap();
    Log(QStringLiteral("Set snap"));
    SetSnapMode(SnapOff);
    if (const QString why = PrepareLibrariesOnFirstStart(); !why.isEmpty())
        notInPlace << QStringLiteral("The symbol libraries: ") + why;
    // 46. The project's splash waits with the messages.
    const auto projectSplash = ProjectServices.ShowProjectSplash;
    ProjectServices.ShowProjectSplash = [&held, projectSplash] { held.Hold(projectSplash); };
    OpenFirstProject(missing);
    ProjectServices.ShowProjectSplash = projectSplash;
    // 48.
    Log(QStringLiteral("Showing main form"));
    if (env.showMainWindow) {
        // The columns are laid out for the screen's size: take it first, so the window has
        // it even where no window manager maximizes it.
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QPoint corner = screen ? screen->availableGeometry().topLeft() : QPoint();
        if (MaxScreenSize.Width > 0 && MaxScreenSize.Height > 0)
            MainForm->setGeometry(QRect(corner, QSize(int(MaxScreenSize.Width), int(MaxScreenSize.Height))));
        MainForm->showMaximized();
    }
    Log(QStringLiteral("Resizing form objects"));
    MainForm->ResizeFormObjects();
    Log(QStringLiteral("Resize after vertical divider move"));
    MainForm->ResizeAfterVerticalDividerMove();
    // 49. to 51.
    Log(QStringLiteral("Draw page select pages 0"));
    DrawPageSelectPages(vdPageSelect(0), 1, true, false);
    Log(QStringLiteral("Draw page select pages 1"));
    DrawPageSelectPages(vdPageSelect(1), 1, true, true);
    Log(QStringLiteral("Set page outline position"));
    SetPageOutlinePosition(1, GetPageTileHandle(1, 1));
    Log(QStringLiteral("Set properties page selection width"));
    SetPropertiesPageSelectionWidth();
    Log(QStringLiteral("Set ruler controls"));
    UpdateRulerMenuChecks();
    SetMainCaption(CurrentProjectFileName);
    RANDOMIZEDLLGENERATOR();
    RedrawMainDrawing();
    MainForm->Tag.clear();
    MainForm->setEnabled(true);
    RestoreDrawingFocus();
    LetMessagesRunWithoutInput();
    InstallTypingBoxKeys();
    ReportFilesNotInPlace(notInPlace);
    if (const QString notice = TakeSettingsFileNotice(); !notice.isEmpty())
        ShowMessageBox(notice, MsgExclamation, QStringLiteral("Settings Not Read"));
    // The rebuild shows its progress in the main window and its messages over it, as the menu
    // command does.
    if (RebuildLibrariesFlag != 0)
        held.Hold(RebuildLibrariesAtStartup);
    // 52. and 53.
    held.Hold(ImportWaitingInventoryPackage);
    held.Hold(CheckUpdatesAtStart);
    // What the start told, and what it has still to do that may tell more, comes now, over the
    // main window.
    held.Show(MainForm);
    // All told: from here closing the last window, the main window, ends the program.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // 54.
    Log(dashes);
    Log(QStringLiteral("Startup finished"));
    Log(dashes);
}
} // namespace
