/*
 * Drives the project open, save, save-as and save-as-template commands through the main window's
 * menu and checks what they leave behind: the file on disk, the current project name, the window
 * title, the modified flag and the recent-file menu lines. ModalScript holds one step per modal
 * window the command opens, and the steps are used in that order. Run fails if any step is left
 * unused. The fixture resets the shared project globals before and after each test (services, save
 * hooks, both recent lists, folders). It copies the staged default template into a temporary
 * templates folder and starts every test from a default new project.
 */
#include "document/browser/project_save_ui.h"

#include "document/browser/frm_load.h"
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/project_commands.h"
#include "shell/core/recent_files.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/window/window_test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
// The staged templates folder supplies the default project file, which is copied into each test's
// folders both as the template and as an existing file to overwrite.
const QString StagedTemplates = QStringLiteral(QUORVEL_STAGED_APPDATA "/Documents/New Project Templates");

void Answer(QWidget *box, const QString &text)
{
    // Captions may carry '&' mnemonic markers, so "&Yes" matches "Yes". Only the first matching
    // button is clicked.
    for (QPushButton *b : box->findChildren<QPushButton *>()) {
        if (b->text().remove(QLatin1Char('&')) == text) {
            ClickLater(b);
            return;
        }
    }
    // With no matching button the failure is non-fatal, and the step returns without clicking
    // anything.
    ADD_FAILURE() << "no button " << text.toStdString();
}

QString BoxText(QWidget *box)
{
    const QTextEdit *text = box->findChild<QTextEdit *>();
    // A box with no QTextEdit gives an empty string, so a wrong window shows up as a mismatch on
    // the expected text.
    return text ? text->toPlainText().trimmed() : QString();
}

// The browser: types a name and presses OK.
ModalScript::Step SaveAs(const QString &name, QString *seenCaption = nullptr, QString *seenFolder = nullptr)
{
    // The step captures by value, so the caption and folder pointers must still be valid when the
    // browser opens. Null pointers mean nothing is recorded.
    return [=](QWidget *w) {
        auto *b = qobject_cast<frmLoad *>(w);
        ASSERT_NE(b, nullptr);
        if (seenCaption)
            *seenCaption = b->windowTitle();
        if (seenFolder)
            *seenFolder = b->SelectedFolder();
        // Clearing first makes the typed name replace any name already in the field, rather than
        // being appended to it.
        b->txtFileName()->clear();
        TypeText(b->txtFileName(), name);
        ClickLater(b->Command1(0));
    };
}

class ProjectSaveUiTest : public MainWindowTest
{
protected:
    // The order matters: services are reset before the document UI and saving hooks are installed.
    // The templates folder and AppDataProgramFolder are set before DefaultNewProject runs. The
    // ASSERT checks that the new project actually loaded entities.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetProjectServices();
        ResetProjectSaveServices();
        SaveChangesBeforeLoading = nullptr;
        ProjectMRUList = {};
        TemplateMRUList = {};
        InstallProjectDocumentUi();
        InstallProjectSaving();
        TemplatesPath = home.file("templates");
        QDir().mkpath(TemplatesPath);
        QFile::copy(StagedTemplates + "/Default New Project.vdf", TemplatesPath + "/Default New Project.vdf");
        AppDataProgramFolder = QStringLiteral(QUORVEL_STAGED_APPDATA);
        CurrentProjectFolder = home.file("projects");
        QDir().mkpath(CurrentProjectFolder);
        CurrentProjectFileName.clear();
        MainForm->setEnabled(true);
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
        ASSERT_GT(MainDrawing().count(), 0);
    }
    void TearDown() override
    {
        ClearProject();
        AttachMainDrawingView(nullptr);
        ResetProjectServices();
        ResetProjectSaveServices();
        SaveChangesBeforeLoading = nullptr;
        // The base teardown runs after this stub is in place, so closing the window there goes
        // through a SaveCurrentProject that just returns 0.
        frmMain::SaveCurrentProject = [] { return 0L; };
        ProjectMRUList = {};
        TemplateMRUList = {};
        MainWindowTest::TearDown();
    }
    // Adds one line entity on FLOORPLAN. The drawing then counts one more entity and is modified,
    // which is what triggers the save questions.
    void Change()
    {
        vd::Document &doc = MainDrawing();
        auto line = vd::createEntity(vd::EntityKind::Line, &doc);
        line->setLayerName(QStringLiteral("FLOORPLAN"));
        doc.add(line);
        ASSERT_TRUE(doc.modified());
    }
    // The script is built before the command runs, so its steps are ready when the first modal
    // window opens. The command id goes into the failure message.
    void Run(long id, std::initializer_list<ModalScript::Step> steps)
    {
        ModalScript script(steps);
        MainForm->MainMenuExecute(id);
        EXPECT_TRUE(script.Done()) << id;
    }
    // A hidden menu line compares as "(hidden)" instead of a stale caption.
    QString Line(long id) const { return Menu()->IsVisible(id) ? Menu()->Caption(id) : QStringLiteral("(hidden)"); }
};
} // namespace

TEST_F(ProjectSaveUiTest, SaveAsListsTheProjectAndItReopensFromThere)
{
    Change();
    const int count = MainDrawing().count();
    QString caption, folder;
    // The browser step records its title and starting folder, so the test can check that save-as
    // opens in CurrentProjectFolder.
    Run(MenuId::SaveProjectAs, {SaveAs(QStringLiteral("Kitchen"), &caption, &folder)});
    EXPECT_EQ(caption, "Save Project");
    EXPECT_EQ(folder, CurrentProjectFolder);
    const QString path = CurrentProjectFolder + "/Kitchen.vdf";
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(CurrentProjectFileName, "Kitchen.vdf");
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ Kitchen.vdf ]");
    EXPECT_EQ(Line(119), FormatMRUCaption(1, CurrentProjectFolder + "/Kitchen"));

    // Save keeps the name and asks nothing.
    Change();
    Run(MenuId::SaveProject, {});
    EXPECT_FALSE(MainDrawing().modified());

    // Another project, then back to the first through the recent list.
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    EXPECT_EQ(CurrentProjectFileName, "");
    MainForm->MainMenuExecute(119);
    EXPECT_EQ(CurrentProjectFileName, "Kitchen.vdf");
    EXPECT_EQ(MainDrawing().count(), count + 2); // the second line, and the version record the first save made
    EXPECT_FALSE(MainDrawing().modified());
}

TEST_F(ProjectSaveUiTest, SaveAsTemplateKeepsTheProjectsName)
{
    CurrentProjectFileName = QStringLiteral("Current.vdf");
    Change();
    QString caption, folder;
    Run(MenuId::SaveAsTemplate, {SaveAs(QStringLiteral("Shop"), &caption, &folder)});
    // The same browser is used with another caption, and it starts in the templates folder rather
    // than the project folder.
    EXPECT_EQ(caption, "Save Project Template");
    EXPECT_EQ(folder, TemplatesPath);
    EXPECT_TRUE(QFile::exists(TemplatesPath + "/Shop.vdf"));
    EXPECT_EQ(Line(103), "1 - Shop");
    EXPECT_EQ(CurrentProjectFileName, "Current.vdf");
    // A template save leaves both the current project name and the modified flag as they were.
    EXPECT_TRUE(MainDrawing().modified());
}

// A name typed in other letters than a file of the folder has is that file: the browser asks
// about it by its own name, the save replaces it, and the recent lists open it, also once its
// letters have changed on disk since.
TEST_F(ProjectSaveUiTest, ANameInOtherLettersIsTheFileThere)
{
    struct Case
    {
        long command;
        QString folder, typed, recentLine;
    };
    const Case cases[] = {
        // Typing completes the listed name; a path typed is not completed.
        {MenuId::SaveProjectAs, CurrentProjectFolder, "KITCHEN REMODEL",
         FormatMRUCaption(1, CurrentProjectFolder + "/Kitchen Remodel")},
        {MenuId::SaveAsTemplate, TemplatesPath, "./kitchen remodel", "1 - Kitchen Remodel"},
    };
    for (const Case &c : cases) {
        const QString existing = c.folder + QStringLiteral("/Kitchen Remodel.vdf");
        // Removing and re-copying gives the existing file known content, so the size check below
        // shows the save really rewrote it.
        QFile::remove(existing);
        ASSERT_TRUE(QFile::copy(StagedTemplates + "/Default New Project.vdf", existing));
        const qint64 sizeBefore = QFileInfo(existing).size();
        Change();
        QString question;
        Run(c.command, {SaveAs(c.typed), [&](QWidget *box) {
                            question = BoxText(box);
                            Answer(box, QStringLiteral("Yes"));
                        }});
        // The question quotes the path with the letters already on disk, not the letters typed.
        EXPECT_EQ(question, "The file '" + existing + "' already exists.\n\nDo you wish to overwrite this file?") << c.command;
        // The name filter is given in lower case and, without QDir::CaseSensitive, matches either
        // case. Exactly one entry, in its original letters, means no second file was made and the
        // name was kept.
        EXPECT_EQ(QDir(c.folder).entryList({QStringLiteral("kitchen remodel.vdf")}, QDir::Files),
                  QStringList{"Kitchen Remodel.vdf"})
            << c.command;
        EXPECT_NE(QFileInfo(existing).size(), sizeBefore) << "replaced " << c.command;
        EXPECT_EQ(Line(c.command == MenuId::SaveAsTemplate ? 103 : 119), c.recentLine) << c.command;
    }
    // Only the save-as case changes the current name, so the name left is the project's.
    EXPECT_EQ(CurrentProjectFileName, "Kitchen Remodel.vdf");

    // Renamed on disk in other letters: both recent lists open it.
    for (const Case &c : cases)
        ASSERT_TRUE(QFile::rename(c.folder + "/Kitchen Remodel.vdf", c.folder + "/kitchen remodel.vdf"));
    // Clearing the flag means the loads below ask no save question.
    MainDrawing().setModified(false);
    QStringList messages;
    // Any message shown is collected and answered with 1. An empty list at the end shows the
    // renamed files opened without any prompt or error.
    ProjectServices.ShowMessage = [&](const QString &prompt, long, const QString &) {
        messages << prompt;
        return 1L;
    };
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    const int blank = MainDrawing().count();
    MainForm->MainMenuExecute(119);
    // After opening through the recent list, the current name takes the letters now on disk.
    EXPECT_EQ(CurrentProjectFileName, "kitchen remodel.vdf");
    EXPECT_GT(MainDrawing().count(), blank);
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    MainForm->MainMenuExecute(103);
    EXPECT_GT(MainDrawing().count(), blank) << "the template opened";
    EXPECT_EQ(messages, QStringList());
}

TEST_F(ProjectSaveUiTest, OpenUsesTheBrowser)
{
    // Garage.vdf is a copy of the default template, so opening it loads a real project.
    QFile::copy(StagedTemplates + "/Default New Project.vdf", CurrentProjectFolder + "/Garage.vdf");
    QString caption;
    Run(MenuId::OpenProject, {[&](QWidget *w) {
            auto *b = qobject_cast<frmLoad *>(w);
            ASSERT_NE(b, nullptr);
            caption = b->windowTitle();
            // Only "gar" is typed, and the browser completes it to Garage.vdf.
            TypeText(b->txtFileName(), QStringLiteral("gar"));
            ClickLater(b->Command1(0));
        }});
    EXPECT_EQ(caption, "Open Project");
    EXPECT_EQ(CurrentProjectFileName, "Garage.vdf");
    // Opening through the browser also puts the file on top of the project recent list.
    EXPECT_EQ(Line(119), FormatMRUCaption(1, CurrentProjectFolder + "/Garage"));
}

TEST_F(ProjectSaveUiTest, TheSaveQuestionBeforeLoading)
{
    // Cancel keeps the project as it is.
    Change();
    const int count = MainDrawing().count();
    QString question;
    Run(MenuId::DefaultNewProject, {[&](QWidget *box) {
            question = BoxText(box);
            Answer(box, QStringLiteral("Cancel"));
        }});
    EXPECT_EQ(question, "The current drawing has been modified. Would you like to save the changes before loading a new "
                        "project?");
    EXPECT_EQ(MainDrawing().count(), count);
    EXPECT_TRUE(MainDrawing().modified());

    // Yes with a save that fails: the error is shown and the load stops.
    SaveServices.WriteBytes = [](QIODevice &, const QByteArray &) { return qint64(-1); };
    // With a name already set, Yes saves straight to that name without a browser, which is why the
    // script has no browser step.
    CurrentProjectFileName = QStringLiteral("Named.vdf");
    QString error;
    Run(MenuId::DefaultNewProject, {[&](QWidget *box) { Answer(box, QStringLiteral("Yes")); },
                                    [&](QWidget *box) {
                                        error = BoxText(box);
                                        Answer(box, QStringLiteral("Ok"));
                                    }});
    EXPECT_TRUE(error.startsWith("The following error occurred while trying to save the file: Named.vdf"));
    EXPECT_EQ(MainDrawing().count(), count);

    // The recent-file variant shows no error of its own.
    ProjectMRUList[0] = {QStringLiteral("x"), CurrentProjectFolder, QStringLiteral("Named.vdf")};
    // Only one step is scripted. A second box such as an error message would be left unanswered,
    // and script.Done() would fail.
    Run(119, {[&](QWidget *box) { Answer(box, QStringLiteral("Yes")); }});
    EXPECT_EQ(MainDrawing().count(), count);
    EXPECT_TRUE(MainDrawing().modified());

    // No drops the changes.
    Run(MenuId::DefaultNewProject, {[&](QWidget *box) { Answer(box, QStringLiteral("No")); }});
    // The default new project replaces the changed drawing, so the line added by Change is gone
    // and the count is one less.
    EXPECT_EQ(MainDrawing().count(), count - 1);
    EXPECT_FALSE(MainDrawing().modified());
}

TEST_F(ProjectSaveUiTest, ClosingAModifiedProjectAsksToSave)
{
    Change();
    struct Case
    {
        const char *what;
        QString answer;
        bool failSave;
        bool closed;
    };
    for (const Case &c : {Case{"cancel keeps it open", "Cancel", false, false},
                          Case{"a failed save keeps it open", "Yes", true, false},
                          Case{"yes saves and closes", "Yes", false, true}}) {
        SCOPED_TRACE(c.what);
        // Resetting and reinstalling the saving hooks each round keeps the failing WriteBytes from
        // the earlier case out of the later ones.
        ResetProjectSaveServices();
        InstallProjectSaving();
        CurrentProjectFileName = QStringLiteral("AtExit.vdf");
        if (c.failSave)
            SaveServices.WriteBytes = [](QIODevice &, const QByteArray &) { return qint64(-1); };
        bool closed = false;
        {
            // A failed save raises a second box, the error message, which needs its own Ok step.
            std::initializer_list<ModalScript::Step> withError = {
                [&](QWidget *box) { Answer(box, c.answer); }, [&](QWidget *box) { Answer(box, QStringLiteral("Ok")); }};
            std::initializer_list<ModalScript::Step> plain = {[&](QWidget *box) { Answer(box, c.answer); }};
            ModalScript script(c.failSave ? withError : plain);
            closed = MainForm->close();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(closed, c.closed);
        // AtExit.vdf is written only in the last case, so it exists exactly when the window
        // closed.
        EXPECT_EQ(QFile::exists(CurrentProjectFolder + "/AtExit.vdf"), c.closed);
        EXPECT_EQ(MainDrawing().modified(), !c.closed);
    }
}
