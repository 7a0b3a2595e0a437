#pragma once
// Only the tests of the whole program include this: it needs the start-up library.
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/startup_home.h"
#include "support/tool_run.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

// The main window made the active one, as the desktop makes it for the user at the desk (the
// quiet test desktop leaves no window active after a dialog or a menu): keys then reach its
// shortcuts and the widget with the focus. False when it did not become active.
inline bool GiveMainWindowTheKeyboard()
{
    MainForm->activateWindow();
    return ProcessUntil([] { return QApplication::activeWindow() == MainForm; });
}

// File > Save As of the project as `name` in `folder`, picked in the file picker as the user
// picks it; whether the file is there then.
inline bool SaveProjectFile(const QString &folder, const QString &name)
{
    SaveServices.ChooseSaveFile = [folder, name](bool, QString &f, QString &n) {
        f = folder;
        n = name;
        return true;
    };
    MainForm->MainMenuExecute(MenuId::SaveProjectAs);
    return QFileInfo::exists(folder + QLatin1Char('/') + name);
}

// A test of the started program: a first start in a temporary home on the quiet desktop.
// A test that needs more in the home before the start gives it in PrepareHome.
class StartedProgramTest : public ::testing::Test
{
protected:
    virtual void PrepareHome() {}
    // What the start gets besides the quiet desktop (the splash, as the desktop starts it).
    virtual void PrepareStart(StartupEnvironment &) {}

    // The first start then builds the libraries from the installed symbol drawings.
    void LinkInstalledSymbols()
    {
        const QString staged = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Symbols");
        if (!QFileInfo::exists(staged))
            GTEST_SKIP() << "the staged symbols are not built";
        ASSERT_TRUE(QFile::link(staged, home.file("share/Tellmar Software/Quorvel 4.0/Symbols")));
    }

    // The installed starter smart blocks in the home, which the first start copies for the user.
    void SeedStarterSmartBlocks()
    {
        const QString seed = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Documents/Smart Blocks");
        if (!QFileInfo::exists(seed))
            GTEST_SKIP() << "the starter smart blocks are not built";
        const QString into = home.file("share/Tellmar Software/Quorvel 4.0/Documents/Smart Blocks");
        QDirIterator it(seed, {QStringLiteral("*.vdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = into + QLatin1Char('/') + QDir(seed).relativeFilePath(file);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            ASSERT_TRUE(QFile::copy(file, target));
        }
    }

    // The installed starter inventory and symbol default inventory in the home, which the
    // first start copies for the user: placed symbols then take their default items.
    void SeedStarterInventory()
    {
        const QString staged = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/");
        const QString defaults = QStringLiteral("Documents/Program Files/Default Inventory Database.dat");
        if (!QFileInfo::exists(staged + defaults) || !QFileInfo::exists(staged + QStringLiteral("Default Inventory")))
            GTEST_SKIP() << "the starter inventory is not built";
        const QString into = home.file("share/Tellmar Software/Quorvel 4.0/");
        ASSERT_TRUE(QDir().mkpath(into + QStringLiteral("Documents/Program Files")));
        ASSERT_TRUE(QFile::copy(staged + defaults, into + defaults));
        ASSERT_TRUE(QFile::link(staged + QStringLiteral("Default Inventory"), into + QStringLiteral("Default Inventory")));
    }

    // The folder the user keeps projects in, made on first use.
    QString ProjectsFolder()
    {
        const QString folder = home.file(QStringLiteral("Projects"));
        QDir().mkpath(folder);
        return folder;
    }

    // The open project saved as `name` in the projects folder (unmarked then), with a copy kept
    // that OpenKeptProject starts from.
    void SaveKeptProject(const QString &name)
    {
        ASSERT_TRUE(SaveProjectFile(ProjectsFolder(), name));
        const QString kept = ProjectsFolder() + QStringLiteral("/kept ") + name;
        QFile::remove(kept);
        ASSERT_TRUE(QFile::copy(ProjectsFolder() + QLatin1Char('/') + name, kept));
        ASSERT_FALSE(MainDrawing().modified()) << "saved as " << name.toStdString();
    }

    // The project `name` opened afresh from the copy SaveKeptProject kept; what the project open
    // before changed is not saved.
    void OpenKeptProject(const QString &name)
    {
        const QString path = ProjectsFolder() + QLatin1Char('/') + name;
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(ProjectsFolder() + QStringLiteral("/kept ") + name, path));
        {
            ModalHandler user(PressButton(QStringLiteral("No")));
            OpenProjectFile(ProjectsFolder(), name);
        }
        ASSERT_EQ(CurrentProjectFileName, name);
        ASSERT_FALSE(MainDrawing().modified());
    }

    // Saved through the program as `name` in the projects folder, opened again with nothing to
    // tell and unmarked, and passed by `vdftool validate`; the saved file's path.
    QString SaveAndOpenQuietly(const QString &name, const QString &vdftool)
    {
        const QString folder = ProjectsFolder(), path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(SaveProjectFile(folder, name));
        const ToolRun validate = RunTool(vdftool, {QStringLiteral("validate"), path});
        EXPECT_EQ(validate.code, 0) << validate.err.toStdString();
        ModalHandler answers;
        OpenProjectFile(folder, name);
        EXPECT_TRUE(answers.Messages.isEmpty()) << name.toStdString() << ": " << answers.Messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(CurrentProjectFileName, name);
        EXPECT_FALSE(MainDrawing().modified()) << name.toStdString();
        return path;
    }

    // File > Open of a project file, picked in the file picker as the user picks it.
    static void OpenProjectFile(const QString &folder, const QString &name)
    {
        ProjectServices.ChooseProjectFile = [folder, name](bool, QString &f, QString &n) {
            f = folder;
            n = name;
            return true;
        };
        MainForm->MainMenuExecute(MenuId::OpenProject);
        QApplication::processEvents();
    }

    void SetUp() override
    {
        buildData = InstalledDataFolder();
        PrepareStartupHome(home);
        PrepareHome();
        if (IsSkipped() || HasFatalFailure())
            return;
        env = QuietStartupEnvironment();
        PrepareStart(env);
        ASSERT_EQ(Main(env), StartupResult::Running);
        started = true;
    }
    void TearDown() override
    {
        if (!started) {
            ForgetStartupHome();
            return;
        }
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }

    QString buildData; // the build's installed data, before the home replaces it
    TempHome home;
    StartupEnvironment env;
    bool started = false;
};

// The program as the user has it at the desk: the installed symbols, the window at a desktop's
// size, and the keyboard.
class DeskProgramTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        if (!started)
            return;
        MainForm->resize(1280, 1000);
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
    }
};
