/*
 * Drives the main window's project commands through MainForm->MainMenuExecute with numeric menu
 * ids, then checks the resulting state: entity count of MainDrawing, current project folder and
 * file name, window title, whether the Edit menu is enabled, and the modified flag. The fixture
 * replaces the message-box hook in ProjectServices with a recorder that stores "title: prompt" and
 * returns a preset answer, so a test can both read what the user would see and choose the reply.
 * Templates and the program folder point at staged app data, while the current project folder is
 * the test's temporary home. Tests swap in the file-chooser and recent-list hooks themselves to
 * script dialogs.
 */
#include "document/ui/project_commands.h"

#include "document/ui/main_drawing_canvas.h"
#include "platform/view/drawing_view.h"

#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_files.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "shell/core/app_paths.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/window_test_util.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Staged app data from the build; CopyOfTemplate copies its Default New Project.vdf into the
// temporary home.
const QString StagedTemplates = QStringLiteral(QUORVEL_STAGED_APPDATA "/Documents/New Project Templates");

class ProjectCommandsTest : public MainWindowTest
{
protected:
    // Services are reset before the project document UI is installed, and ShowMessage is replaced
    // after both, so the recorder is the hook in place when a test starts.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetProjectServices();
        // Cleared in both SetUp and TearDown so no test inherits a hook left by another.
        SaveChangesBeforeLoading = nullptr;
        InstallProjectDocumentUi();
        // Returns whatever answer holds at call time, so a test changes the user's reply by
        // assigning answer before running a command.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + ": " + prompt;
            return answer;
        };
        TemplatesPath = StagedTemplates;
        AppDataProgramFolder = QStringLiteral(QUORVEL_STAGED_APPDATA);
        CurrentProjectFolder = home.path();
        CurrentProjectFileName.clear();
        // ClearProject runs before messages.clear, so anything it reports is not counted by the
        // test.
        ClearProject();
        messages.clear();
    }
    // Clears the project before detaching the view and resetting services, leaving no drawing or
    // hooks for the next test.
    void TearDown() override
    {
        ClearProject();
        AttachMainDrawingView(nullptr);
        ResetProjectServices();
        SaveChangesBeforeLoading = nullptr;
        MainWindowTest::TearDown();
    }
    CommandBars *Menu() const { return MainForm->commandbarMainMenu(); }
    // QFile::copy does not overwrite an existing file, so the old copy is removed first or the
    // copy would fail on a rerun.
    QString CopyOfTemplate(const QString &name)
    {
        const QString path = home.file(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(StagedTemplates + "/Default New Project.vdf", path));
        return path;
    }

    QStringList messages;
    // Reply the recorded message box returns; tests set it to MsgResultCancel or MsgResultNo.
    long answer = 1;
};
} // namespace

// Ids 101 and 102 both open a template as a new, unnamed project: the preset "Old.vdf" is cleared,
// the Edit menu goes from disabled to enabled, and the title shows New File.
TEST_F(ProjectCommandsTest, NewProjectCommandsOpenTheInstalledTemplates)
{
    for (long id : {101L, 102L}) {
        ClearProject();
        CurrentProjectFileName = "Old.vdf";
        EXPECT_FALSE(Menu()->IsEnabled(MenuId::Edit));
        MainForm->MainMenuExecute(id);
        EXPECT_TRUE(messages.isEmpty()) << id;
        EXPECT_GT(MainDrawing().count(), 0) << id;
        EXPECT_EQ(CurrentProjectFileName, "") << id;
        EXPECT_TRUE(Menu()->IsEnabled(MenuId::Edit)) << id;
        EXPECT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ New File ]");
        EXPECT_FALSE(MainDrawing().modified());
    }
    // The project document now answers the main window's questions.
    EXPECT_EQ(MainServices.FloorPlanPageCount(), 1);
    // Page 1 is the Floor Plans page, 11 by 8.5 with its corner at the origin; page 2 has no
    // rectangle.
    ASSERT_TRUE(MainServices.PageRectangle(1));
    EXPECT_EQ(*MainServices.PageRectangle(1), QRectF(QPointF(0, 0), QPointF(11, 8.5)));
    EXPECT_FALSE(MainServices.PageRectangle(2));
    EXPECT_EQ(MainServices.Measurement().USFormat, 7);
    EXPECT_FALSE(frmMain::DocumentModified());
    // Setting the flag through MainServices is visible through frmMain::DocumentModified, showing
    // both reach the same document.
    MainServices.SetDocumentModified(true);
    EXPECT_TRUE(frmMain::DocumentModified());
}

TEST_F(ProjectCommandsTest, MissingTemplatesShowTheCommandsMessage)
{
    struct Case
    {
        long id;
        const char *message;
    };
    // Both paths name a folder that does not exist, so neither template can be found.
    TemplatesPath = home.file("none");
    AppDataProgramFolder = home.file("none");
    for (const Case &c : {Case{101, "Default New Project Error: There was an error while loading the default new project. "
                                    "The default new project template may be missing or corrupted."},
                          Case{102, "Blank Project Error: There was an error while loading the blank project. The blank "
                                    "project template may be missing or corrupted."}}) {
        messages.clear();
        // Each failure is one message: the command's title and prompt, NewLine2, then the cause
        // "File not found."
        MainForm->MainMenuExecute(c.id);
        // The command's own words, then the cause.
        EXPECT_EQ(messages, QStringList({QLatin1String(c.message) + NewLine2 + QStringLiteral("File not found.")}));
        // A failed load leaves an empty drawing, the window enabled and the Edit menu disabled.
        EXPECT_EQ(MainDrawing().count(), 0);
        EXPECT_TRUE(MainForm->isEnabled());
        EXPECT_FALSE(Menu()->IsEnabled(MenuId::Edit));
    }
}

TEST_F(ProjectCommandsTest, SaveChangesQuestionBeforeLoading)
{
    MainForm->MainMenuExecute(101);
    const int entities = MainDrawing().count();
    // Sets page 1 to 2 columns, which marks the drawing modified; the template has 1 column.
    SetPageGrid(1, 2, 1); // a change
    ASSERT_TRUE(MainDrawing().modified());

    // Cancel aborts the load, so the 2-column change survives.
    answer = MsgResultCancel;
    MainForm->MainMenuExecute(101);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Save Changes: The current drawing has been modified."));
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_EQ(PageInfos[1].Columns, 2);

    // No discards the change: the template loads again, columns return to 1 and the entity count
    // matches the first load.
    answer = MsgResultNo;
    MainForm->MainMenuExecute(101);
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_EQ(PageInfos[1].Columns, 1);
    EXPECT_EQ(MainDrawing().count(), entities);
}

TEST_F(ProjectCommandsTest, OpenProject)
{
    const QString path = CopyOfTemplate("House.vdf");
    QStringList asked;
    // The expected string "0|folder|Current.vdf" shows the dialog is asked for a project, not a
    // template, and starts from the current folder and name.
    ProjectServices.ChooseProjectFile = [&](bool isTemplate, QString &folder, QString &name) {
        asked << QString("%1|%2|%3").arg(isTemplate).arg(folder, name);
        return false;
    };
    CurrentProjectFileName = "Current.vdf";
    MainForm->MainMenuExecute(MenuId::OpenProject);
    EXPECT_EQ(asked, QStringList({"0|" + home.path() + "|Current.vdf"}));
    EXPECT_EQ(CurrentProjectFileName, "Current.vdf"); // cancelled: nothing changes

    ProjectServices.ChooseProjectFile = [&](bool, QString &folder, QString &name) {
        folder = QFileInfo(path).absolutePath();
        name = "House.vdf";
        return true;
    };
    MainForm->MainMenuExecute(MenuId::OpenProject);
    EXPECT_EQ(CurrentProjectFolder, QFileInfo(path).absolutePath());
    EXPECT_EQ(CurrentProjectFileName, "House.vdf");
    EXPECT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ House.vdf ]");

    // A file that is no project: its message, and the open project stays as it was.
    const qsizetype opened = MainDrawing().count();
    // Written as plain text so the load fails after the file is found, checking the error path
    // rather than the missing-file path.
    QFile damaged(home.file("Damaged.vdf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a drawing");
    damaged.close();
    ProjectServices.ChooseProjectFile = [&](bool, QString &folder, QString &name) {
        folder = home.path();
        name = "Damaged.vdf";
        return true;
    };
    MainForm->MainMenuExecute(MenuId::OpenProject);
    // Only the load error is shown, and name, title, entity count and Edit menu keep the values
    // House.vdf gave them.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Error Loading File: The following error occurred while trying to load the file Damaged.vdf:"));
    EXPECT_EQ(CurrentProjectFileName, "House.vdf");
    EXPECT_EQ(MainForm->windowTitle(), "Quorvel 4.0 [ House.vdf ]");
    EXPECT_EQ(MainDrawing().count(), opened);
    EXPECT_TRUE(Menu()->IsEnabled(MenuId::Edit));
}

TEST_F(ProjectCommandsTest, TemplateCommands)
{
    const QString kitchen = CopyOfTemplate("Kitchen.vdf");
    QStringList added;
    // Records "T name" for templates and "P name" for projects in call order.
    ProjectServices.AddToMRU = [&](bool isTemplate, const QString &, const QString &name) {
        added << QString("%1 %2").arg(isTemplate ? "T" : "P", name);
    };

    // Browse: a cancelled dialog keeps the open project and its name.
    MainForm->MainMenuExecute(101);
    CurrentProjectFileName = "Mine.vdf";
    QString startFolder;
    ProjectServices.ChooseProjectFile = [&](bool isTemplate, QString &folder, QString &) {
        EXPECT_TRUE(isTemplate);
        startFolder = folder;
        return false;
    };
    // Command 108 browses for a template and opens the dialog in TemplatesPath.
    MainForm->MainMenuExecute(108);
    EXPECT_EQ(startFolder, TemplatesPath);
    EXPECT_EQ(CurrentProjectFileName, "Mine.vdf");
    EXPECT_GT(MainDrawing().count(), 0);

    ProjectServices.ChooseProjectFile = [&](bool, QString &folder, QString &name) {
        folder = home.path();
        name = "Kitchen.vdf";
        return true;
    };
    // A chosen template opens unnamed, so the file name goes from Mine.vdf to empty, and the
    // template is added to the recent list.
    MainForm->MainMenuExecute(108);
    EXPECT_EQ(CurrentProjectFileName, "");
    EXPECT_EQ(added, QStringList({"T Kitchen.vdf"}));

    // Recent template 1 (103) and recent project 1 (119).
    TemplateMRUList[0] = {"Kitchen", home.path(), "Kitchen.vdf"};
    ProjectMRUList[0] = {home.path() + "/Kitchen", home.path(), "Kitchen.vdf"};
    added.clear();
    MainForm->MainMenuExecute(103);
    MainForm->MainMenuExecute(119);
    // The recent template adds a T entry, the recent project a P entry, and only the project sets
    // the current name and folder.
    EXPECT_EQ(added, QStringList({"T Kitchen.vdf", "P Kitchen.vdf"}));
    EXPECT_EQ(CurrentProjectFileName, "Kitchen.vdf");
    EXPECT_EQ(CurrentProjectFolder, home.path());

    // A recent project that is gone: the error, and the open project stays with its name.
    const qsizetype opened = MainDrawing().count();
    // Removing the copy leaves recent project 1 pointing at a missing file.
    QFile::remove(kitchen);
    MainForm->MainMenuExecute(119);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith("Error Loading File:"));
    EXPECT_EQ(CurrentProjectFileName, "Kitchen.vdf");
    EXPECT_EQ(MainDrawing().count(), opened);
}

TEST_F(ProjectCommandsTest, MainDrawingIsShownByTheDrawingView)
{
    // The VDPro1 canvas is a MainDrawingCanvas whose view shows the same document object as
    // MainDrawing.
    MainCanvas *canvas = MainForm->VDPro1();
    ASSERT_TRUE(dynamic_cast<MainDrawingCanvas *>(canvas));
    EXPECT_EQ(canvas->Widget()->objectName(), "VDPro1");
    MainForm->MainMenuExecute(101);
    EXPECT_EQ(&MainDrawing(), &static_cast<MainDrawingCanvas *>(canvas)->View()->doc());
    EXPECT_FALSE(canvas->Widget()->isHidden());

    // The Floor Plans page fits the view; the view keeps its height when the window changes size.
    canvas->Widget()->resize(800, 600);
    canvas->ZoomExtents();
    // An 800 by 600 view is 4:3, wider than the 11 by 8.5 page, so height limits the fit: the size
    // is above 8.5 and below 12, and the centre x is 5.5, half the page width.
    const double size = canvas->ViewSize();
    EXPECT_GT(size, 8.5);
    EXPECT_LT(size, 12);
    EXPECT_NEAR(canvas->ViewCenter().x(), 5.5, 1e-9);
    canvas->Widget()->resize(400, 300);
    EXPECT_DOUBLE_EQ(canvas->ViewSize(), size);
    // ViewSize is the visible height: after resizing to 300 pixels high it is unchanged, and each
    // pixel covers size / 300.
    EXPECT_NEAR(canvas->PixelSize(), size / 300, 1e-12);

    // Clearing the project empties the drawing and hides the canvas widget.
    ClearProject();
    EXPECT_TRUE(canvas->Widget()->isHidden());
    EXPECT_EQ(MainDrawing().count(), 0);
}
