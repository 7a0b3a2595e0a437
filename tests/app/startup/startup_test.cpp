#include "canvas/model/tool_engine.h"
#include "editing/model/undo_history.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/database/db_fixture.h"
#include "inventory/record_ids.h"
#include "libraries/model/library_build.h"
#include "libraries/model/library_names.h"
#include "libraries/ui/library_strip_model.h"
#include "shell/core/app_paths.h"
#include "support/process_until.h"
#include "support/run_ends.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/project_tree.h"
#include "properties/ui/section_pen.h"
#include "plan/ui/frm_new_circuit.h"
#include "support/access_levels.h"
#include "support/caption_fit.h"
#include "support/file_size_limit.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_file.h"
#include "shell/core/ini_file.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "app/startup/startup.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "plan/model/wall_snap_table.h"
#include "support/modal_handler.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {
// The library files of a started program without the main library of the Floor Plans strip,
// which the start builds on opening it as no installed set holds one.
QStringList WithoutStripLibrary(QStringList files)
{
    files.removeAll(GETLIBRARYNAMEFROMCATEGORIES(1, 0, 0) + QStringLiteral("_lib.vdf"));
    return files;
}

QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The files under a folder, by their paths relative to it.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Reads every message box that opens while it lives ("title: text") and closes it.
class MessageReader
{
public:
    MessageReader()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<frmMsgBox *>(QApplication::activeModalWidget())) {
                Messages << box->windowTitle() + ": " + box->Text1()->toPlainText();
                OverTheMainWindow << (MainForm && MainForm->isVisible());
                box->close();
            }
        });
        m_timer.start(0);
    }
    QStringList Messages;
    // Whether the main window stood under each message: a message closed while it is the
    // program's only window ends the program.
    QList<bool> OverTheMainWindow;

private:
    QTimer m_timer;
};

// The user at the windows of a start and an exit: No to a question (a damaged project's
// repairs are not kept), Ok to a message.
void OkOrNo(QWidget *modal)
{
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("No")) {
            b->click();
            return;
        }
    }
    PressButton(QStringLiteral("Ok"))(modal);
}

// What one start showed the user, who pressed Ok on each message.
struct StartSeen
{
    bool running = false; // the program's event loop still ran once the start had finished
    QStringList messages;
    // Each shown over the main window: it stood, and owned the message.
    QList<bool> overTheMainWindow;
    // Whether closing the last window would have ended the program while a message stood.
    bool quitArmedAtAMessage = false;
};

// One start as the program makes it: run from the application's own event loop, whose end the
// program's would be. The loop is ended on its next turn after the start with a code of the
// test's own; a start that ended the program has ended it before with another.
StartSeen StartInTheEventLoop(const StartupEnvironment &env)
{
    constexpr int StillRunning = 3, TimedOut = 4;
    StartSeen seen;
    ModalHandler user([&seen](QWidget *modal) {
        if (modal->windowTitle().startsWith(QLatin1String("Damaged ")))
            SaveScreenshot(modal, QStringLiteral("startup_%1.png").arg(modal->windowTitle()));
        seen.overTheMainWindow << (MainForm && MainForm->isVisible() && modal->parentWidget() == MainForm);
        seen.quitArmedAtAMessage |= QGuiApplication::quitOnLastWindowClosed();
        OkOrNo(modal);
    });
    bool started = false;
    QTimer::singleShot(0, qApp, [&] {
        started = Main(env) == StartupResult::Running;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(StillRunning); });
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(TimedOut); });
    limit.start(WaitLimitMs);
    const int code = QApplication::exec();
    EXPECT_NE(code, TimedOut) << "the start did not end";
    seen.running = started && code == StillRunning;
    seen.messages = user.Messages;
    return seen;
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStartupHome(home);
        env.screenSize = [this] { return screen; };
        env.systemMessage = [this](const QString &title, const QString &text) { messages << title + ": " + text; };
        env.openFolder = [this](const QString &folder) { openedFolders << folder; };
        env.showMainWindow = true; // offscreen
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
        ResetLogTable();
    }
    QString programFiles() const { return home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files"); }
    QString activityLog() const { return programFiles() + "/QVL4 Activity Log File.log"; }

    TempHome home;
    StartupEnvironment env;
    ScreenSize screen{1280, 1024};
    QStringList messages;
    QStringList openedFolders;
};
} // namespace

TEST_F(StartupTest, FirstStartCreatesFoldersLogsAndWritesSettingsAtExit)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_TRUE(QDir(programFiles() + "/Temp").exists());
    EXPECT_TRUE(QDir(programFiles() + "/Libraries").exists());
    EXPECT_TRUE(messages.isEmpty());
    const QStringList lines = ReadLines(activityLog());
    ASSERT_GT(lines.size(), 10);
    EXPECT_TRUE(lines.first().startsWith("QVL4 Activity Log (")) << lines.first().toStdString();
    EXPECT_EQ(lines.last(), QString(25, '-'));
    EXPECT_EQ(lines[lines.size() - 2], "Startup finished");
    EXPECT_TRUE(lines.contains("Screen Resolution: 1280, 1024"));
    EXPECT_TRUE(lines.contains("Load new project MRU")); // the default template is the first entry
    EXPECT_EQ(InstallMode, 1); // no UserInstall.dat
    ASSERT_NE(MainForm, nullptr);
    EXPECT_TRUE(MainForm->Tag.isEmpty());
    EXPECT_TRUE(MainForm->isEnabled());
    // The plan's circuit windows reach the library organizers and text boxes above them.
    EXPECT_TRUE(NewCircuitServices.ReadOrganizers && NewCircuitServices.FindOrganizerCodes);
    EXPECT_TRUE(CircuitCommandServices.CopyTextBox);

    // Exit: the settings are written back; a second start reads them.
    LoadLastProjectOnStart = false;
    VerticalDivider0 = 300;
    MainForm->close();
    EXPECT_TRUE(MainForm->Unloaded());
    const IniFile written(programFiles() + "/Library.dat");
    EXPECT_EQ(written.value("Settings", "Load Last Project"), "False");
    EXPECT_EQ(written.value("Settings", "Create Record Ids"), "0");
    // Where the window was shown: over the whole screen's width.
    EXPECT_EQ(written.value("Settings", "Form Width"), QString::number(1280 * 15));
    delete MainForm;
    MainForm = nullptr;

    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_FALSE(LoadLastProjectOnStart);
    EXPECT_EQ(VerticalDivider0, 300);
    EXPECT_FALSE(ReadLines(activityLog()).contains("Create record id number in db files"));
}

TEST_F(StartupTest, LoggingLevelSwitch)
{
    SetCommandLineForSwitches("/Updates=1 /Logging Level=0");
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_FALSE(QFile::exists(activityLog()));

    delete MainForm;
    MainForm = nullptr;
    SetCommandLineForSwitches("/Updates=1 /logging level=2 /ScreenWidth=700 /ScreenHeight=900");
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_EQ(ActivityLogNumber, 1);
    EXPECT_EQ(MaxScreenSize.Width, 1280); // below 800: the real width
    EXPECT_EQ(MaxScreenSize.Height, 900);
    EXPECT_TRUE(QFile::exists(activityLog()));
}

TEST_F(StartupTest, ScreenTooSmallStopsWithStartupLog)
{
    struct Case
    {
        long w, h;
        bool small;
    };
    for (const Case &c : {Case{1023, 768, true}, Case{1024, 767, true}, Case{1024, 768, false}})
        EXPECT_EQ(IsScreenTooSmall({c.w, c.h}), c.small) << c.w << "x" << c.h;

    screen = {1023, 768};
    EXPECT_EQ(Main(env), StartupResult::StoppedScreen);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains("at least 1024 x 768"));
    EXPECT_TRUE(messages[1].startsWith("Error Log File: "));
    const QString log = home.file("Documents/Tellmar Software Log Files/QVL4 Startup.log");
    EXPECT_EQ(LastStartupLogPath(), log);
    const QStringList lines = ReadLines(log);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "QVL4 Startup Log");
    EXPECT_TRUE(lines.contains("Screen Resolution: 1023, 768"));
    EXPECT_EQ(openedFolders, QStringList{home.file("Documents/Tellmar Software Log Files")});
    EXPECT_EQ(MainForm, nullptr);
}

TEST_F(StartupTest, MissingApplicationDataFolderEndsWithoutLog)
{
    QDir(home.file("share")).removeRecursively();
    EXPECT_EQ(Main(env), StartupResult::MissingAppData);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Missing Folder User Application Data Program Folder: "));
    EXPECT_TRUE(LastStartupLogPath().isEmpty());
    EXPECT_FALSE(QDir(home.file("share")).exists());
    EXPECT_TRUE(openedFolders.isEmpty());
}

TEST_F(StartupTest, DocumentsFolderThatCannotBeMadeStops)
{
    // A file where the folder should be: the folder cannot be created.
    QFile blocker(home.file("Documents/Tellmar Software"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Main(env), StartupResult::StoppedFolder);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith("Missing Folder: The 'Tellmar Software' folder could not be created"));
    const QStringList lines = ReadLines(LastStartupLogPath());
    EXPECT_TRUE(lines.contains("The Tellmar Software folder couldn't be created"));
    EXPECT_TRUE(lines.contains("Shutting down the program"));
}

TEST_F(StartupTest, ImportFolderHoldingTheDatabaseIsRefused)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QString inventory = home.file("Documents/Tellmar Software/Quorvel Inventory");
    MainForm->close();
    delete MainForm;
    MainForm = nullptr;
    QDir(inventory).mkpath("Database");
    QFile item(inventory + "/Database/Receptacles.zqi");
    ASSERT_TRUE(item.open(QIODevice::WriteOnly));
    item.write(QByteArray(560, ' '));
    item.close();
    IniFile ini(programFiles() + "/Library.dat");
    ini.setValue("Settings", "Import New Database Path", inventory);
    ASSERT_TRUE(ini.save().ok());
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QStringList lines = ReadLines(activityLog());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith("    - Refused: the import folder is, or holds, the inventory database");
    }));
    EXPECT_TRUE(QFile::exists(inventory + "/Database/Receptacles.zqi")); // nothing deleted
    EXPECT_TRUE(IniFile(programFiles() + "/Library.dat").value("Settings", "Import New Database Path").isEmpty());
}

// The panels' starter files are copied at the first start, and not again once removed.
TEST_F(StartupTest, StarterGraphicObjectsComeWithTheFirstStartOnly)
{
    const QString seed = home.file("share/Tellmar Software/Quorvel 4.0/Documents/Graphic Objects/Marks");
    QDir().mkpath(seed);
    QFile f(seed + "/North Arrow.vdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("drawing");
    f.close();
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QString copied = home.file("Documents/Tellmar Software/Quorvel 4.0/Graphic Objects/Marks/North Arrow.vdf");
    EXPECT_TRUE(QFile::exists(copied));
    MainForm->close();
    delete MainForm;
    MainForm = nullptr;

    ASSERT_TRUE(QFile::remove(copied));
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_FALSE(QFile::exists(copied));
}

// A panel folder the first start could not fill whole is not made: made half, it would keep
// the next start from bringing the rest. The user is told why; the next start brings it all.
TEST_F(StartupTest, APanelFolderComesWholeOrNotAtAll)
{
    const QString seed = home.file("share/Tellmar Software/Quorvel 4.0/Documents/Smart Blocks/Headers");
    QDir().mkpath(seed);
    const QList<std::pair<QString, QByteArray>> files{{"Small Header.vdf", QByteArray(100, 's')},
                                                      {"Large Header.vdf", QByteArray(60000, 'l')}};
    for (const auto &[name, bytes] : files) {
        QFile f(seed + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString copied = home.file("Documents/Tellmar Software/Quorvel 4.0/Smart Blocks");
    {
        MessageReader boxes;
        {
            const FileSizeLimit limit(32768); // the template fits, the large header does not
            ASSERT_TRUE(limit.ok());
            ASSERT_EQ(Main(env), StartupResult::Running);
        }
        const QStringList told = boxes.Messages.filter(QRegularExpression("^Files Not Put In Place: "));
        ASSERT_EQ(told.size(), 1) << boxes.Messages.join("\n").toStdString();
        EXPECT_TRUE(told[0].contains("Starter files of the documents folder: \"" + copied
                                     + "/Headers/Large Header.vdf\" could not be written: The file is larger than the "
                                       "system allows."))
            << told[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(copied));
        EXPECT_TRUE(FilesUnder(home.file("Documents/Tellmar Software/Quorvel 4.0")).filter(".seed").isEmpty());
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
    }
    MessageReader boxes;
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_TRUE(boxes.Messages.isEmpty()) << boxes.Messages.join("\n").toStdString();
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(FileBytes(copied + "/Headers/" + name), bytes) << name.toStdString();
}

// The first start shows every caption of the main window whole, the properties window's too.
TEST_F(StartupTest, FirstStartShowsEveryCaptionWhole)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    ASSERT_NE(MainForm, nullptr);
    // Maximized on the 1280 x 1024 screen (the test platform's own screen is smaller).
    MainForm->showNormal();
    MainForm->setGeometry(0, 0, int(screen.Width), int(screen.Height));
    MainForm->ResizeFormObjects();
    MainForm->ResizeAfterVerticalDividerMove();
    const QStringList cut = CutCaptions(MainForm);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}

// Every command of the menu bar reaches the subsystem that owns it.
TEST_F(StartupTest, EveryMenuCommandHasItsHandler)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    QStringList missing;
    for (long id : CommandsWithoutHandler()) {
        const MenuItemDef *def = FindMenuItemDef(id);
        missing << QStringLiteral("%1 %2").arg(id).arg(def ? QString::fromUtf8(def->caption) : QString());
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral("; ")).toStdString();
}

// Installed libraries made from other symbol drawings are not used: the first start builds
// its own from the drawings it has.
TEST_F(StartupTest, InstalledLibrariesOfOtherDrawingsAreNotCopied)
{
    const QString installed = home.file("share/Tellmar Software/Quorvel 4.0/Libraries");
    ASSERT_TRUE(QDir().mkpath(installed));
    for (const char *name : {"Built From.txt", "QVL_01_04_001.dat"}) {
        QFile f(installed + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("made elsewhere\n");
    }
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_FALSE(QFileInfo::exists(programFiles() + "/Libraries/QVL_01_04_001.dat"));
    EXPECT_TRUE(ReadLines(activityLog())
                    .contains("No whole set of symbol libraries found: building them (the installed libraries were built "
                              "from other symbol drawings)"));
}

// A first start on the real installed data puts in place the libraries the installation
// built, and they are the very files a build from the installed symbol drawings writes.
TEST_F(StartupTest, FirstStartLibrariesAreTheFilesABuildFromTheDrawingsWrites)
{
    SetInstalledDataFolderOverride(QString());
    const QString installed = InstalledDataFolder() + "/Tellmar Software/Quorvel 4.0/Libraries";
    if (!QFileInfo::exists(installed + "/Built From.txt"))
        GTEST_SKIP() << "the staged data is not built";
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_TRUE(ReadLines(activityLog()).contains("No whole set of symbol libraries found: the installed ones were copied"));
    // The starter inventory came with its record ids: the pass the first start skips gives none.
    EXPECT_TRUE(ReadLines(activityLog()).contains("    - The starter inventory carries its record ids"));
    EXPECT_EQ(AssignInventoryRecordNumbers(DatabasePath).IdsGiven, 0);
    const QString firstStart = LibrariesPath;
    ASSERT_EQ(firstStart, programFiles() + "/Libraries");

    LibrariesPath = home.file("Built");
    ASSERT_TRUE(QDir().mkpath(LibrariesPath));
    const ErrorInfo built = BuildSymbolLibraries();
    LibrariesPath = firstStart;
    ASSERT_EQ(built.Number, 0) << built.Description.toStdString();
    const QStringList patterns{"*.dat", "*.vdf"};
    const QStringList files = WithoutStripLibrary(QDir(firstStart).entryList(patterns, QDir::Files, QDir::Name));
    EXPECT_GT(files.size(), 100);
    EXPECT_EQ(files, QDir(home.file("Built")).entryList(patterns, QDir::Files, QDir::Name));
    for (const QString &name : files) {
        QFile a(firstStart + "/" + name), b(home.file("Built/" + name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

// A database the user had before the first start gets its record ids there.
TEST_F(StartupTest, FirstStartGivesIdsToTheUsersOwnInventory)
{
    const QString database = home.file("Documents/Tellmar Software/Quorvel Inventory/Database");
    ASSERT_TRUE(QDir().mkpath(database));
    WriteRaw(database + "/MINE.zqi", Bytes({Item("First"), Item("Second")}));
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QList<DbItemRecord> items = ReadItems(database + "/MINE.zqi");
    ASSERT_EQ(items.size(), 2);
    EXPECT_GT(items[0].RecordId, 0);
    EXPECT_GT(items[1].RecordId, 0);
    EXPECT_NE(items[0].RecordId, items[1].RecordId);
    EXPECT_FALSE(ReadLines(activityLog()).contains("    - The starter inventory carries its record ids"));
}

// A start killed while it copied the starter inventory leaves its hidden staging folders; the
// next start removes those whose process has ended (also one of its own pid, from an earlier
// run), never one of a process still running.
TEST_F(StartupTest, AStartRemovesTheStagingFoldersOfEndedStarts)
{
    QProcess ended, running;
    EndWithThisProcess(running);
    ended.start("true");
    ASSERT_TRUE(ended.waitForStarted(WaitLimitMs));
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(WaitLimitMs));
    running.start("cat"); // runs until its input closes
    ASSERT_TRUE(running.waitForStarted(WaitLimitMs));
    const QString inventory = home.file("Documents/Tellmar Software/Quorvel Inventory");
    const auto staging = [&](qint64 pid, const char *suffix) {
        return inventory + "/.starter-" + QString::number(pid) + suffix;
    };
    const QStringList gone{staging(endedPid, ""), staging(endedPid, "-groups"),
                           staging(QCoreApplication::applicationPid(), "")};
    const QStringList kept{staging(running.processId(), ""), staging(running.processId(), "-groups"),
                           inventory + "/.starter-mine"};
    for (const QString &folder : gone + kept) {
        ASSERT_TRUE(QDir().mkpath(folder + "/Database"));
        WriteRaw(folder + "/Database/LIGHTS.zqi", "x");
    }

    ASSERT_EQ(Main(env), StartupResult::Running);
    for (const QString &folder : gone)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    for (const QString &folder : kept)
        EXPECT_TRUE(QFileInfo::exists(folder + "/Database/LIGHTS.zqi")) << folder.toStdString();
    const QStringList log = ReadLines(activityLog());
    for (const QString &folder : gone)
        EXPECT_TRUE(log.contains("  - Removed what an ended start left: " + folder)) << folder.toStdString();
    running.closeWriteChannel();
    EXPECT_TRUE(running.waitForFinished(WaitLimitMs));
}

// A first start on a disk without room for all it puts in place tells the user why and
// leaves no half set of libraries, nor a half panel folder, that would pass for whole; the
// next start, with room, puts every installed library there as installed, also over a half
// set an earlier version left.
TEST_F(StartupTest, AFirstStartWithoutRoomLeavesNoHalfSetAndTheNextCompletesIt)
{
    SetInstalledDataFolderOverride(QString());
    const QString program = InstalledDataFolder() + "/Tellmar Software/Quorvel 4.0";
    const QString installed = program + "/Libraries";
    if (!QFileInfo::exists(installed + "/Built From.txt"))
        GTEST_SKIP() << "the staged data is not built";
    const QStringList patterns{"*.dat", "*.vdf"};
    const QFileInfoList shipped = QDir(installed).entryInfoList(patterns, QDir::Files, QDir::Size | QDir::Reversed);
    ASSERT_GT(shipped.size(), 100);
    const QString libraries = programFiles() + "/Libraries";
    const QString documents = home.file("Documents/Tellmar Software/Quorvel 4.0");
    const QStringList panels{"Graphic Objects", "Smart Blocks"};
    // A panel folder is there whole, with every starter file as installed, or not at all.
    const auto panelWhole = [&](const QString &panel) {
        const QStringList files = FilesUnder(program + "/Documents/" + panel);
        if (files.isEmpty() || FilesUnder(documents + "/" + panel) != files)
            return false;
        return std::all_of(files.begin(), files.end(), [&](const QString &f) {
            return FileBytes(documents + "/" + panel + "/" + f) == FileBytes(program + "/Documents/" + panel + "/" + f);
        });
    };
    {
        // Room for the smaller half of the library files: a file size limit binds root too.
        MessageReader boxes;
        {
            const FileSizeLimit limit(rlim_t(shipped[shipped.size() / 2].size()));
            ASSERT_TRUE(limit.ok());
            ASSERT_EQ(Main(env), StartupResult::Running);
        }
        // Other parts tell what they miss in their own words; this is the one message of what was
        // not put in place.
        const QStringList ours = boxes.Messages.filter(QRegularExpression("^Files Not Put In Place: "));
        ASSERT_EQ(ours.size(), 1) << boxes.Messages.join("\n").toStdString();
        const QString told = ours[0];
        EXPECT_TRUE(told.startsWith("Files Not Put In Place: Some of the program's files could not be put in place:"))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QRegularExpression("The symbol libraries: .*\"" + QRegularExpression::escape(libraries)
                                                     + "/[^\"]+\" could not be written: The file is larger than the "
                                                       "system allows.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains("the next start puts them in place."));
        EXPECT_TRUE(QDir(libraries).entryList(patterns + QStringList{"Built From.txt"}, QDir::Files).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(libraries + ".staged"));
        for (const QString &panel : panels)
            EXPECT_TRUE(!QFileInfo::exists(documents + "/" + panel) || panelWhole(panel)) << panel.toStdString();
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
    }
    // What an earlier version left after such a start: the smaller libraries, no stamp.
    for (qsizetype i = 0; i < shipped.size() / 2; ++i)
        ASSERT_TRUE(QFile::copy(shipped[i].filePath(), libraries + "/" + shipped[i].fileName()));

    MessageReader boxes;
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_TRUE(boxes.Messages.isEmpty()) << boxes.Messages.join("\n").toStdString();
    const QStringList log = ReadLines(activityLog());
    EXPECT_TRUE(log.contains("No whole set of symbol libraries found: the installed ones were copied"));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString &l) {
        return l.startsWith("Default library organizers written: ");
    }));
    QStringList expected = QDir(installed).entryList(patterns + QStringList{"Built From.txt"}, QDir::Files, QDir::Name);
    EXPECT_EQ(WithoutStripLibrary(QDir(libraries).entryList(patterns + QStringList{"Built From.txt"}, QDir::Files, QDir::Name)),
              expected);
    for (const QString &name : expected)
        EXPECT_TRUE(FileBytes(libraries + "/" + name) == FileBytes(installed + "/" + name)) << name.toStdString();
    for (const QString &panel : panels)
        EXPECT_TRUE(panelWhole(panel)) << panel.toStdString();
}

// A first start on a full disk: the object-to-wall snap file cannot be made, and the one
// message about it names the cause, not a missing file. A file size limit stands in for the
// full disk (root cannot pass it); the next start with room makes the file.
TEST_F(StartupTest, AWallSnapFileThatCannotBeMadeIsToldByItsCause)
{
    const QString snapFile = programFiles() + "/owsi.dat";
    {
        MessageReader boxes;
        {
            const FileSizeLimit limit(65536); // the shipped records (130,000 bytes) do not fit
            ASSERT_TRUE(limit.ok());
            ASSERT_EQ(Main(env), StartupResult::Running);
        }
        const QStringList told = boxes.Messages.filter("owsi");
        ASSERT_EQ(told.size(), 1) << boxes.Messages.join("\n").toStdString();
        EXPECT_TRUE(told[0].startsWith("Object Wall Snap Info, File Error: ")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("The file is larger than the system allows.")) << told[0].toStdString();
        EXPECT_FALSE(told[0].contains("not found", Qt::CaseInsensitive)) << told[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(snapFile));
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
    }
    MessageReader boxes;
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_TRUE(boxes.Messages.filter("owsi").isEmpty()) << boxes.Messages.join("\n").toStdString();
    EXPECT_EQ(QFileInfo(snapFile).size(), 130052) << "the shipped records and their stamp";
}

// The last project, kept at a path with letters beyond ASCII, opens at the next start although
// an older version left a line in the Windows code page in the settings; that line reads in
// its code page, and the file goes back all UTF-8.
TEST_F(StartupTest, TheLastProjectAtAPathWithAccentsOpensBesideACodePageLine)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QString folder = home.file("Projekte/Élan € – Süd"), name = QStringLiteral("Café €.vdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SaveProjectFile(folder, name));
    MainForm->close();
    delete MainForm;
    MainForm = nullptr;

    const QString settings = programFiles() + "/Library.dat";
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // "Bilder € – Müller" in the code page: 0x80 euro, 0x96 en dash, 0xFC u umlaut.
    file.write("[Settings]\r\nImage Path=/home/jo/Bilder \x80 \x96 M\xFC" "ller\r\n");
    file.close();

    MessageReader reader;
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_EQ(reader.Messages, QStringList());
    EXPECT_EQ(CurrentProjectFolder, folder);
    EXPECT_EQ(CurrentProjectFileName, name);
    const QStringList lines = ReadLines(activityLog());
    EXPECT_TRUE(lines.contains("Loading last project: " + folder + "/" + name));
    EXPECT_FALSE(lines.contains("Error loading project, clearing"));
    EXPECT_EQ(ImagePath, QStringLiteral("/home/jo/Bilder € – Müller"));

    MainForm->close();
    const QByteArray written = FileBytes(settings);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(written);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.contains("\r\nFile Path 1=" + folder + "\r\n")) << written.constData();
    EXPECT_TRUE(text.contains("\r\nImage Path=/home/jo/Bilder € – Müller\r\n")) << written.constData();
}

// A settings file an editor saved as UTF-16 with its byte-order mark reads whole: the last
// project opens and a setting comes through. One that cannot be read is not written over:
// it is kept beside the new one, and the user is told once, on screen, where (the log says
// so too); the program starts with the default settings.
TEST_F(StartupTest, ASettingsFileInUtf16ReadsAndOneThatCannotBeReadIsKept)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QString folder = home.file("Projects"), name = QStringLiteral("Kitchen.vdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SaveProjectFile(folder, name));
    MainForm->close();
    delete MainForm;
    MainForm = nullptr;

    const QString settings = programFiles() + "/Library.dat";
    const auto rewrite = [&](const QByteArray &bytes) {
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(encoding == QStringConverter::Utf16LE ? "UTF-16LE" : "UTF-16BE");
        IniFile ini(settings);
        ini.setValue("Settings", "Keyboard R Rotate Value", "15");
        QStringEncoder utf16(encoding, QStringEncoder::Flag::WriteBom);
        rewrite(utf16.encode(ini.toText()));
        ASSERT_EQ(Main(env), StartupResult::Running);
        EXPECT_EQ(CurrentProjectFolder, folder);
        EXPECT_EQ(CurrentProjectFileName, name);
        EXPECT_EQ(RKeyRotateStep, 15.0f);
        EXPECT_TRUE(ReadLines(activityLog()).filter("could not be read").isEmpty());
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
        EXPECT_EQ(IniFile(settings).value("MRUs", "File Name 1"), name);
    }

    // UTF-16 without its mark: no line of it reads.
    QStringEncoder noMark(QStringConverter::Utf16LE);
    const QByteArray unreadable = noMark.encode(IniFile(settings).toText());
    rewrite(unreadable);
    std::optional<MessageReader> reader(std::in_place);
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QStringList kept = QDir(programFiles()).entryList({"Library (could not be read *).dat"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(programFiles()).entryList().join(", ").toStdString();
    const QString keptPath = programFiles() + "/" + kept[0];
    EXPECT_EQ(FileBytes(keptPath), unreadable);
    const QStringList lines = ReadLines(activityLog());
    EXPECT_TRUE(lines.contains("    - Settings file \"" + settings
                               + "\" could not be read: it is not a text file the program can read (it holds NUL bytes)"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("    - It is kept as \"" + keptPath + "\"; the settings start from their defaults"));
    ASSERT_EQ(reader->Messages.size(), 1) << reader->Messages.join("|").toStdString();
    EXPECT_TRUE(reader->OverTheMainWindow[0]) << "closing the message leaves the program running";
    EXPECT_EQ(reader->Messages[0].trimmed().toStdString(),
              ("Settings Not Read: The settings file \"" + settings
               + "\" could not be read: it is not a text file the program can read (it holds NUL bytes).\n\n"
                 "It is kept as \"" + keptPath + "\". The program starts with its default settings, without your "
                 "recent projects, which are listed in the kept file.")
                  .toStdString());
    EXPECT_NE(CurrentProjectFileName, name) << "no last project in the default settings";
    MainForm->close();
    EXPECT_EQ(FileBytes(keptPath), unreadable);
    EXPECT_EQ(IniFile(settings).value("Settings", "Create Record Ids"), "0");

    // Told once: the next start reads the settings written since.
    delete MainForm;
    MainForm = nullptr;
    reader.emplace();
    ASSERT_EQ(Main(env), StartupResult::Running);
    EXPECT_EQ(reader->Messages, QStringList());
}

// The memory the process holds now, and the most it has held since ResetPeakMemory, in kB.
long MemoryKb(const char *field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}
bool ResetPeakMemory()
{
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A settings file past what one holds (a huge one, one of too many bytes or lines, one with a
// name too long) is told and kept aside at once, as one that cannot be read: that start takes
// hardly longer, and hardly more memory, than one with a file at the limits, which reads as
// before.
TEST_F(StartupTest, ASettingsFilePastWhatOneHoldsIsToldAndKeptAsideAtOnce)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    MainForm->close();
    delete MainForm;
    MainForm = nullptr;
    const QString settings = programFiles() + "/Library.dat";
    const QString own = IniFile(settings).toText();
    ASSERT_FALSE(own.isEmpty());
    // The program's own settings, a rotate step the start shows it read, and `lines` lines
    // made by `line` (from 0).
    const auto write = [&](qint64 lines, const std::function<QByteArray(qint64)> &line) {
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QByteArray chunk = own.toUtf8() + "[Settings]\r\nKeyboard R Rotate Value=15\r\n";
        for (qint64 n = 0; n < lines; ++n) {
            chunk += line(n);
            if (chunk.size() > (1 << 20)) {
                if (file.write(chunk) != chunk.size())
                    return false;
                chunk.clear();
            }
        }
        return file.write(chunk) == chunk.size();
    };
    // A start with the file as it stands: how long it took, the memory it took on, and what
    // it told.
    struct Start
    {
        qint64 ms;
        long kb;
        QStringList told;
    };
    const auto start = [&] {
        MessageReader reader;
        const long before = MemoryKb("VmRSS:");
        EXPECT_TRUE(ResetPeakMemory());
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Main(env), StartupResult::Running);
        const Start seen{clock.elapsed(), MemoryKb("VmHWM:") - before, reader.Messages};
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
        return seen;
    };
    // The lines before those made: the program's own and the two of the rotate step.
    const qint64 before = own.count(QLatin1Char('\n')) + 2;
    const QByteArray name(256, 'k');
    // At the limits (1,048,576 bytes, 50,000 lines, names of 256 characters), or past them by
    // a line or a byte: the first line made is two, and two more come last, padded to the size.
    const auto atTheLimits = [&](qint64 moreLines, qint64 moreBytes) {
        if (!write(50000 - before - 3 + moreLines, [&](qint64 n) {
                return n == 0 ? "[" + name + "]\r\n" + name + "=x\r\n" : QByteArray("; filler\r\n");
            }))
            return false;
        QFile file(settings);
        if (!file.open(QIODevice::Append))
            return false;
        const QByteArray last = "[Last]\r\nValue=" + QByteArray((1 << 20) + moreBytes - file.size() - 16, 'v') + "\r\n";
        return file.write(last) == last.size();
    };
    ASSERT_TRUE(atTheLimits(0, 0));
    ASSERT_EQ(QFileInfo(settings).size(), 1 << 20);
    RKeyRotateStep = 45;
    const Start normal = start();
    EXPECT_EQ(normal.told, QStringList());
    EXPECT_EQ(RKeyRotateStep, 15.0f);
    EXPECT_TRUE(QDir(programFiles()).entryList({"Library (could not be read *).dat"}, QDir::Files).isEmpty());

    const QString longName = "line " + QString::number(before + 1)
                             + " holds a name of 257 characters, longer than a setting's name can be (at most 256)";
    const struct
    {
        const char *what;
        std::function<bool()> make; // writes the file
        QString why;
    } rows[] = {
        {"50 MB of settings",
         [&] { return write(1000000, [](qint64 n) { return "Key " + QByteArray::number(n) + "=" + QByteArray(40, 'v') + "\r\n"; }); },
         "it is %1 bytes long, more than a settings file holds (at most 1,048,576 bytes)"},
        {"a byte too many", [&] { return atTheLimits(0, 1); },
         "it is 1,048,577 bytes long, more than a settings file holds (at most 1,048,576 bytes)"},
        {"a line too many", [&] { return atTheLimits(1, 0); }, "it holds more than 50,000 lines, more than a settings file holds"},
        {"a key's name too long", [&] { return write(1, [&](qint64) { return name + "k=x\r\n"; }); }, longName},
        {"a section's name too long", [&] { return write(1, [&](qint64) { return "[" + name + "s]\r\n"; }); }, longName},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.make());
        const qint64 size = QFileInfo(settings).size();
        const QString why = r.why.contains("%1") ? r.why.arg(QLocale(QLocale::English).toString(size)) : r.why;
        RKeyRotateStep = 45;
        const Start seen = start();
        // Generous for a busy machine; the whole of 50 MB took over a minute and 870 MB.
        EXPECT_LT(seen.ms, 2 * normal.ms + 10000) << "the start with a file at the limits took " << normal.ms << " ms";
        EXPECT_LT(seen.kb, normal.kb + 64 * 1024) << "the start with a file at the limits took on " << normal.kb << " kB";
        const QStringList kept = QDir(programFiles()).entryList({"Library (could not be read *).dat"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        const QString keptPath = programFiles() + "/" + kept[0];
        EXPECT_EQ(QFileInfo(keptPath).size(), size);
        ASSERT_EQ(seen.told.size(), 1) << seen.told.join("|").toStdString();
        EXPECT_TRUE(seen.told[0].startsWith("Settings Not Read: The settings file \"" + settings + "\" could not be read: "
                                            + why + ".\n\nIt is kept as \"" + keptPath + "\"."))
            << seen.told[0].toStdString();
        EXPECT_TRUE(ReadLines(activityLog()).contains("    - Settings file \"" + settings + "\" could not be read: " + why));
        EXPECT_EQ(RKeyRotateStep, 45.0f) << "the default settings";
        ASSERT_TRUE(QFile::remove(keptPath));
    }
}

// Rebuild Symbol Libraries into a folder that cannot be made (a file stands where a folder
// above it should be, which root cannot get past either) names the folder and the system's
// reason.
TEST_F(StartupTest, ALibraryBuildThatCannotMakeItsFolderSaysWhichAndWhy)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QString notAFolder = home.file("plans.txt");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString libraries = LibrariesPath;
    LibrariesPath = notAFolder + "/Libraries";
    MessageReader reader;
    MainForm->MainMenuExecute(178); // Rebuild Symbol Libraries
    LibrariesPath = libraries;
    ASSERT_EQ(reader.Messages.size(), 1) << reader.Messages.join("|").toStdString();
    EXPECT_TRUE(reader.Messages[0].startsWith("Library Build Error: The following error has occurred while rebuilding "
                                              "the symbol libraries: \n\nThe folder \"" + notAFolder
                                              + "/Libraries\" could not be made: Not a directory.\n\n"))
        << reader.Messages[0].toStdString();
}

// A project that cannot be saved says where and why: the folder, and the system's reason in
// words. Neither folder can be written by anyone, root included.
TEST_F(StartupTest, AFailedSaveNamesTheFolderAndTheReason)
{
    ASSERT_EQ(Main(env), StartupResult::Running);
    const QString notAFolder = home.file("plans.txt");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QString folder;
        QString error, reason;
    } rows[] = {
        {QStringLiteral("/sys"), QStringLiteral("Cannot create file."), QStringLiteral("Permission denied.")},
        {notAFolder, QStringLiteral("All or part of the path is invalid."), QStringLiteral("Not a directory.")},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.folder.toStdString());
        SaveServices.ChooseSaveFile = [&](bool, QString &f, QString &n) {
            f = r.folder;
            n = QStringLiteral("Plan.vdf");
            return true;
        };
        MessageReader reader;
        MainForm->MainMenuExecute(MenuId::SaveProjectAs);
        ASSERT_TRUE(ProcessUntil([&] { return !reader.Messages.isEmpty(); }));
        ASSERT_EQ(reader.Messages.size(), 1) << reader.Messages.join("|").toStdString();
        EXPECT_EQ(reader.Messages[0].trimmed().toStdString(),
                  ("Error Saving File: The following error occurred while trying to save the file: Plan.vdf\n\n"
                   + r.error + "\n\nFolder: " + r.folder + "\nReason: " + r.reason)
                      .toStdString());
    }
    MainDrawing().setModified(false);
}

// Whatever the last project, a start ends with the main window shown and the program running,
// Ok pressed on every message, and so does the next start. One missing, unreadable or refused
// (a version record without a key the open reads) is told over the main window and the first
// recent template opens in its place; a damaged one opens,
// its damage told over the main window; one whose access level keeps it from changes opens as
// it is, with no message, showing its own pen size (not the slider's first) as no change.
TEST_F(StartupTest, AStartGoesOnWhateverTheLastProject)
{
    const QString folder = home.file("Projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto endProgram = [] {
        ModalHandler user(OkOrNo);
        MainForm->close();
        EXPECT_TRUE(MainForm->Unloaded());
        delete MainForm;
        MainForm = nullptr;
    };
    ASSERT_EQ(Main(env), StartupResult::Running);
    ASSERT_EQ(SymbolsPointSize, 0.2f);
    for (const char *name : {"Gone.vdf", "Garbled.vdf", "No note.vdf"})
        ASSERT_TRUE(SaveProjectFile(folder, name));
    // A symbols pen size wider than any pen, as only damage leaves it.
    SymbolsPointSize = 2;
    ASSERT_TRUE(SaveProjectFile(folder, "Damaged.vdf"));
    SymbolsPointSize = 0.2f;
    ChooseEditingLevel(1);
    ASSERT_TRUE(SaveProjectFile(folder, "Display.vdf"));
    ChooseEditingLevel(0);
    ASSERT_TRUE(SaveProjectFile(folder, "Hidden.vdf"));
    endProgram();

    const struct
    {
        QString file;
        std::function<bool(const QString &path)> after; // what became of the file since the user opened it
        QString told; // the message's beginning, "" for none
        QString opened; // the project open after the start, "" for the first recent template
        long level;
    } rows[] = {
        {"Gone.vdf", [](const QString &path) { return QFile::remove(path); },
         "Error Loading File: The following error occurred while trying to load the file Gone.vdf:\n\nFile not found.", "", 2},
        {"Garbled.vdf",
         [](const QString &path) {
             QFile f(path);
             return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("not a drawing") > 0;
         },
         "Error Loading File: The following error occurred while trying to load the file Garbled.vdf:\n\nError loading the project file.", "", 2},
        {"No note.vdf",
         [](const QString &path) {
             vd::Document doc;
             const vd::EntityPtr rec = doc.open(path) ? GetMainPropertyObjectProcedure(doc, "VERSIONINFOPROPERTIES") : nullptr;
             return rec && rec->xprops().remove("OWNERNOTE") && vd::saveDrawing(doc, path).ok();
         },
         "Error Loading File: The following error occurred while trying to load the file No note.vdf:\n\nThe version record of the "
         "file has no key \"OWNERNOTE\".", "", 2},
        {"Damaged.vdf", {}, "Damaged Project: \"Damaged.vdf\" is damaged", "Damaged.vdf", 2},
        {"Display.vdf", {}, "", "Display.vdf", 1},
        {"Hidden.vdf", {}, "", "Hidden.vdf", 0},
    };
    for (const auto &r : rows) {
        // The user's last project: the one opened last.
        {
            ModalHandler user(OkOrNo);
            ASSERT_EQ(Main(env), StartupResult::Running);
            ProjectServices.ChooseProjectFile = [&](bool, QString &f, QString &n) {
                f = folder;
                n = r.file;
                return true;
            };
            MainForm->MainMenuExecute(MenuId::OpenProject);
            ASSERT_EQ(CurrentProjectFileName, r.file);
        }
        endProgram();
        if (r.after) {
            ASSERT_TRUE(r.after(folder + "/" + r.file));
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(r.file.toStdString() + ", start " + std::to_string(start));
            const StartSeen seen = StartInTheEventLoop(env);
            EXPECT_TRUE(seen.running);
            ASSERT_NE(MainForm, nullptr);
            EXPECT_TRUE(MainForm->isVisible() && MainForm->isEnabled());
            ASSERT_EQ(seen.messages.size(), r.told.isEmpty() ? 0 : 1) << seen.messages.join("\n").toStdString();
            if (!r.told.isEmpty()) {
                EXPECT_TRUE(seen.messages[0].startsWith(r.told)) << seen.messages[0].toStdString();
                EXPECT_TRUE(seen.overTheMainWindow[0]);
            }
            EXPECT_EQ(CurrentProjectFileName, r.opened);
            EXPECT_EQ(VersionInfo.EditLockLevel, r.level);
            EXPECT_EQ(MainDrawing().modified(), r.file == "Damaged.vdf");
            const QStringList log = ReadLines(activityLog());
            EXPECT_TRUE(log.contains("Loading last project: " + folder + "/" + r.file));
            EXPECT_EQ(log.contains("Error loading project, clearing"), r.opened.isEmpty());
            EXPECT_EQ(log.contains("Load new project MRU"), r.opened.isEmpty());
            EXPECT_EQ(log.mid(log.size() - 2).join("|"), "Startup finished|" + QString(25, '-'));
            if (r.level != 2) {
                EXPECT_EQ(SymbolsPointSize, 0.2f);
                EXPECT_EQ(PenSections().ctslideSymbolsPointSize->value(), 4);
                EXPECT_EQ(UndoStepCount(), 0);
            }
            if (r.level == 1) {
                // Every node of the tree lays out the pane from the project: no control of it acts.
                ModalHandler user(OkOrNo);
                ProjectTreeView *tree = ProjectTree();
                int nodes = 0;
                for (QTreeWidgetItemIterator it(tree); *it; ++it, ++nodes) {
                    tree->scrollToItem(*it);
                    ClickTreeItem(tree, *it);
                }
                EXPECT_GE(nodes, 10);
                EXPECT_EQ(user.Messages, QStringList());
                EXPECT_FALSE(MainDrawing().modified());
                EXPECT_EQ(UndoStepCount(), 0);
            }
            endProgram();
        }
    }
}

// What a start tells comes over the main window once it stands, owned by it, the program
// running after Ok on each, which no window closed meanwhile ends; a failure is told once. A
// first start on a full disk (a file size limit stands in for it) tells why the snap file and
// the files it could not put in place are missing, not again that the main library of the strip
// could not be made from the missing libraries, nor that the default new project it could not
// copy is not found. A wall snap file that cannot be read, and a main library that cannot be
// written, are told once; a start that is to rebuild the libraries says so, and that it did.
TEST_F(StartupTest, WhatAStartTellsComesOverTheMainWindowAndEachFailureOnce)
{
    const QString defaultProject = "New Project Templates/Default New Project.vdf";
    const QString documents = home.file("Documents/Tellmar Software/Quorvel 4.0");
    const QString stripLibrary = programFiles() + "/Libraries/" + GETLIBRARYNAMEFROMCATEGORIES(1, 0, 0) + "_lib.vdf";
    const auto startAndEnd = [&] {
        ASSERT_EQ(Main(env), StartupResult::Running);
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
    };
    const struct
    {
        const char *what;
        bool installed; // the installation's own data, not the test's
        rlim_t room; // 0: no limit
        std::function<void()> before; // what the user had before this start
        QStringList titles; // of the messages, in order
        QString told; // a line of "Files Not Put In Place"
    } rows[] = {
        {"a full disk", true, 400,
         [&] {
             // The default new project is there from before: the start opens it and shows
             // the strip.
             QDir().mkpath(QFileInfo(documents + "/" + defaultProject).path());
             QFile::copy(InstalledDataFolder() + "/Tellmar Software/Quorvel 4.0/Documents/" + defaultProject,
                         documents + "/" + defaultProject);
         },
         {"Object Wall Snap Info, File Error", "Files Not Put In Place"}, "The symbol libraries: "},
        {"a full disk on the first start", false, 2048, {}, {"Object Wall Snap Info, File Error", "Files Not Put In Place"},
         "\"" + documents + "/" + defaultProject + "\" could not be written"},
        {"a wall snap file that cannot be read", false, 0,
         [&] {
             // A folder where the file goes: no reading gets past it.
             ASSERT_TRUE(QDir().mkpath(programFiles() + "/owsi.dat"));
         },
         {"Data File Error"}, ""},
        {"a wall snap record no window writes", false, 0,
         [&] {
             // Set by the user, with a detection distance beyond the window's 24 inches.
             ObjectWallSnapRecord r;
             r.ValidityMark = WallSnapValidityMark;
             r.RotateEnabled = r.SnapEnabled = r.PlacementKind = 1;
             r.DetectionDistance = 30;
             ASSERT_TRUE(QDir().mkpath(programFiles()));
             QFile file(programFiles() + "/owsi.dat");
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(2 * WallSnapRecordSize, '\0') + r.ToBytes());
         },
         {"Damaged Object Wall Snap File"}, ""},
        {"a main library that cannot be written", true, 0,
         [&] {
             startAndEnd();
             ASSERT_TRUE(QFile::remove(stripLibrary));
             ASSERT_TRUE(QDir().mkpath(stripLibrary));
         },
         {"Main Library Creation Error"}, ""},
        {"the libraries to be rebuilt", true, 0,
         [&] {
             startAndEnd();
             IniFile settings(programFiles() + "/Library.dat");
             settings.setValue("Settings", "Rebuild Libraries Flag", "1");
             ASSERT_TRUE(settings.save().ok());
         },
         {"Rebuild The Libraries", "Success"}, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(QDir(home.file("Documents")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(home.file("Documents")));
        SetInstalledDataFolderOverride(r.installed ? QString() : home.file("share"));
        if (r.installed && !QFileInfo::exists(InstalledDataFolder() + "/Tellmar Software/Quorvel 4.0/Libraries/Built From.txt"))
            GTEST_SKIP() << "the staged data is not built";
        if (r.before)
            r.before();
        StartSeen seen;
        {
            std::optional<FileSizeLimit> limit;
            if (r.room > 0) {
                limit.emplace(r.room);
                ASSERT_TRUE(limit->ok());
            }
            seen = StartInTheEventLoop(env);
        }
        EXPECT_TRUE(seen.running);
        ASSERT_NE(MainForm, nullptr);
        EXPECT_TRUE(MainForm->isVisible() && MainForm->isEnabled());
        QStringList titles;
        for (const QString &m : seen.messages)
            titles << m.section(": ", 0, 0);
        EXPECT_EQ(titles.join(" | ").toStdString(), r.titles.join(" | ").toStdString())
            << seen.messages.join("\n").toStdString();
        EXPECT_EQ(seen.overTheMainWindow, QList<bool>(seen.messages.size(), true));
        EXPECT_FALSE(seen.quitArmedAtAMessage);
        EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
        if (!r.told.isEmpty()) {
            const QStringList files = seen.messages.filter(QRegularExpression("^Files Not Put In Place: "));
            ASSERT_EQ(files.size(), 1);
            EXPECT_TRUE(files[0].contains(r.told)) << files[0].toStdString();
        }
        if (r.titles.contains("Success")) {
            EXPECT_EQ(IniFile(programFiles() + "/Library.dat").value("Settings", "Rebuild Libraries Flag"), "0");
            // The strip of the selected node, from the libraries just built.
            EXPECT_EQ(LoadedLibraryState.MainLibraryName, GETLIBRARYNAMEFROMCATEGORIES(1, 0, 0));
            EXPECT_FALSE(MainLibraryCells.empty());
        }
        MainForm->close();
        delete MainForm;
        MainForm = nullptr;
    }
}
