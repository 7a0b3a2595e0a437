// Save As Snippet and Insert A Snippet of the Edit menu, run through the main window's
// dispatcher with the file browser answered by the test.
#include "editing/ui/snippet_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/delete_objects.h"
#include "editing/model/paste.h"
#include "editing/model/snippet_files.h"
#include "editing/ui/select_commands.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/shell_commands.h"
#include "shell/window/window_test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Every line AddLine makes carries this label, and Lines() counts only entities whose label
// matches it exactly. Other entities are not counted.
const QString LineLabel = QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,1,,,0,,Floor Plans,25,");

class SnippetCommandsTest : public MainWindowTest
{
protected:
    // Each fake below is assigned after the install calls, so the fakes are what the commands
    // reach when run.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ResetCommandServices();
        ResetSnippetWindowServices();
        ResetSnippetServices();
        InstallShellCommands();
        SetMainFormForUsage(true);
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        // AddLine puts its lines on this layer.
        MainDrawing().layers().add(QStringLiteral("FLOORPLAN"));
        ResetCurrentCategory();
        CurrentCategory.MainCategory = 1;
        VersionInfo.EditLockLevel = 2;
        RulerInserts = {};
        RulerGridInserts = {};
        InstallSelectionCommands();
        InstallSnippetCommands();
        CommandServices.CurrentCategoryPageCount = [] { return 1L; };
        SnippetServices.SelectedNodeText = [] { return QStringLiteral("Floor Plans"); };
        // Records "title (flags): prompt" and answers 1. The failure tests match on this format,
        // for example "Error Saving Snippet File (48): ...".
        ProjectServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << QStringLiteral("%1 (%2): %3").arg(title).arg(flags).arg(prompt);
            return 1L;
        };
        // Logs every enable or disable of the main window. A save or insert that reaches the file
        // step gives false then true.
        ProjectServices.EnableMainWindow = [this](bool on) { enabling << on; };
        // Logs the request fields joined by '|', with the folder and name as handed in before they
        // are changed. An empty chosenName acts as a cancel: it returns false and leaves folder
        // and name alone.
        SnippetWindows.BrowseForFile = [this](const SnippetBrowseRequest &request, QString &folder, QString &name) {
            requests << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(request.Caption)
                            .arg(request.Save)
                            .arg(request.Flags)
                            .arg(request.Filter, request.DefaultFilter, folder, name);
            if (chosenName.isEmpty())
                return false;
            folder = chosenFolder;
            name = chosenName;
            return true;
        };
        // The starting snippet folder exists, so a test can tell when a command replaced
        // SnippetPath.
        SnippetPath = dir.filePath(QStringLiteral("start"));
        QDir().mkpath(SnippetPath);
        LastSnippetFileName.clear();
        // DocumentsProgramFolder points into the temporary folder, so the fallback "docs/Snippets"
        // folder is made there. TearDown restores the old value.
        oldDocuments = DocumentsProgramFolder;
        DocumentsProgramFolder = dir.filePath(QStringLiteral("docs"));
    }
    // The service tables are reset because several fakes capture `this`, which is gone once the
    // fixture is destroyed.
    void TearDown() override
    {
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        RulerInserts = {};
        RulerGridInserts = {};
        ResetSnippetWindowServices();
        ResetSnippetServices();
        ResetSelectionServices();
        ResetCanvasServices();
        ResetToolServices();
        ResetProjectServices();
        ResetDeleteServices();
        ResetUndoStepRecorder();
        ResetCommandServices();
        DocumentsProgramFolder = oldDocuments;
        MainWindowTest::TearDown();
    }

    // A 5-unit horizontal line at height y, labelled and added to the main drawing. It is returned
    // so the test can select it.
    vd::EntityPtr AddLine(double y)
    {
        auto l = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
        l->setStartPoint({0, y});
        l->setEndPoint({5, y});
        l->setLayerName(QStringLiteral("FLOORPLAN"));
        l->setLabel(LineLabel);
        MainDrawing().add(l);
        return l;
    }
    // The set named "0" is the selection. The buttons are refreshed so the menu enabling checked
    // next reflects it.
    void Select(vd::EntityPtr e)
    {
        AddObjectToSelectionSet(MainDrawing(), e, QStringLiteral("0"));
        UpdateToolbarButtonsForSelectionSet();
    }
    long Lines() const
    {
        long n = 0;
        for (const vd::EntityPtr &e : MainDrawing().entities())
            n += e->label() == LineLabel ? 1 : 0;
        return n;
    }

    // Every file and folder the tests make lives under this temporary folder.
    QTemporaryDir dir;
    QString oldDocuments;
    // What the browser fake hands back. An empty name means cancel.
    QString chosenFolder, chosenName;
    QStringList requests;
    QStringList messages;
    QList<bool> enabling;
};
} // namespace

TEST_F(SnippetCommandsTest, SaveWritesTheSelectionAndRemembersTheFolder)
{
    Select(AddLine(0));
    ASSERT_TRUE(MainForm->commandbarMainMenu()->IsEnabled(140));

    // Cancelled: nothing written, the folder stays.
    MainForm->MainMenuExecute(140);
    // chosenName is still empty, so this run is a cancel. The request offers the current
    // SnippetPath and an empty name.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], QStringLiteral("Save Snippet File|1|6|Snippet Files (*.vdf)|*.vdf|*.vdf|") + SnippetPath + "|");
    EXPECT_EQ(SnippetPath, dir.filePath(QStringLiteral("start")));
    EXPECT_TRUE(enabling.isEmpty());

    chosenFolder = dir.path();
    chosenName = QStringLiteral("outlets");
    // The name chosen has no extension, and the file written is outlets.vdf. The chosen folder
    // becomes the new SnippetPath.
    MainForm->MainMenuExecute(140);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("outlets.vdf"))));
    EXPECT_EQ(SnippetPath, dir.path());
    EXPECT_EQ(enabling, (QList<bool>{false, true}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SnippetCommandsTest, SaveFailureIsShownAndForgetsNothing)
{
    Select(AddLine(0));
    // A folder that does not exist, so the write fails.
    chosenFolder = dir.filePath(QStringLiteral("no/such/folder"));
    chosenName = QStringLiteral("x.VDF");
    // Called directly rather than through the menu. The second argument selects whether the error
    // is shown, as the false call below checks.
    const ErrorInfo r = SaveSnippetFile(SnippetPath, true, true);
    EXPECT_EQ(r.Number, -1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error Saving Snippet File (48): The following error occurred while "
                                                      "trying to save the snippet file:\r\n\r\n")));
    // A failed save keeps the old SnippetPath, and the window is still re-enabled afterwards.
    EXPECT_EQ(SnippetPath, dir.filePath(QStringLiteral("start")));
    EXPECT_EQ(enabling, (QList<bool>{false, true}));

    // Without showing errors the caller only gets the result.
    messages.clear();
    EXPECT_EQ(SaveSnippetFile(SnippetPath, false, true).Number, -1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SnippetCommandsTest, InsertMergesTheFileAndHandsBackItsFolderAndName)
{
    Select(AddLine(0));
    // Writes the current selection set "0" as one.vdf to merge later. The selection is then
    // cleared, and Insert stays enabled with nothing selected.
    ASSERT_TRUE(WriteSnippetFile(dir.path(), QStringLiteral("one"), QStringLiteral("0")).ok());
    ClearSelection(0);
    UpdateToolbarButtonsForSelectionSet();
    ASSERT_TRUE(MainForm->commandbarMainMenu()->IsEnabled(138));

    // The remembered name "one" is offered to the browser as "one.vdf", in the old SnippetPath.
    LastSnippetFileName = QStringLiteral("one");
    chosenFolder = dir.path();
    chosenName = QStringLiteral("one.vdf");
    MainForm->MainMenuExecute(138);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], QStringLiteral("Insert A Snippet File|0|4096|Snippet Files [*.vdf]|*.vdf|*.vdf|")
                               + dir.filePath(QStringLiteral("start")) + QStringLiteral("|one.vdf"));
    // The merge adds a second labelled line. Set "0", emptied above, then holds one entity.
    EXPECT_EQ(Lines(), 2);
    EXPECT_EQ(MainDrawing().sets().find(QStringLiteral("0"))->count(), 1);
    // A successful insert remembers both the folder and the name the browser returned.
    EXPECT_EQ(SnippetPath, dir.path());
    EXPECT_EQ(LastSnippetFileName, QStringLiteral("one.vdf"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SnippetCommandsTest, InsertFailureIsShownAndKeepsTheRememberedFile)
{
    QFile other(dir.filePath(QStringLiteral("plain.vdf")));
    {
        // A plain drawing saved with the .vdf extension, which the loader rejects as not a snippet
        // file.
        vd::Document d;
        d.add(vd::createEntity(vd::EntityKind::Line));
        ASSERT_TRUE(d.saveAs(other.fileName()));
    }
    LastSnippetFileName = QStringLiteral("before.vdf");
    chosenFolder = dir.path();
    chosenName = QStringLiteral("plain.vdf");
    MainForm->MainMenuExecute(138);
    // The error message names the file. Both SnippetPath and the remembered name keep their
    // earlier values.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error Loading Snippet File (48): The following error occurred while "
                                                      "trying to load the snippet file plain.vdf:\r\n\r\nThe file is not a "
                                                      "snippet file")));
    EXPECT_EQ(SnippetPath, dir.filePath(QStringLiteral("start")));
    EXPECT_EQ(LastSnippetFileName, QStringLiteral("before.vdf"));
    EXPECT_EQ(enabling, (QList<bool>{false, true}));
    EXPECT_EQ(Lines(), 0);
}

// Snippets are looked for and saved in their own folder, never where projects happen to be.
TEST_F(SnippetCommandsTest, AGoneSnippetFolderGivesWayToTheDocumentsSnippetsFolder)
{
    // The folder no longer exists. LastSnippetFileName was cleared in SetUp, so the request ends
    // with the fallback folder and an empty name.
    SnippetPath = dir.filePath(QStringLiteral("gone"));
    MainForm->MainMenuExecute(138);
    ASSERT_EQ(requests.size(), 1);
    const QString own = dir.filePath(QStringLiteral("docs/Snippets"));
    EXPECT_TRUE(requests[0].endsWith(QLatin1Char('|') + own + QLatin1Char('|')));
    EXPECT_TRUE(QDir(own).exists());
}

// The extension added after the browser can name a project: it is not replaced unasked.
TEST_F(SnippetCommandsTest, SavingOverAProjectAsksFirst)
{
    Select(AddLine(0));
    // An existing non-snippet file that the added ".vdf" extension will name.
    const QString project = dir.filePath(QStringLiteral("house.vdf"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a project");
    }
    chosenFolder = dir.path();
    chosenName = QStringLiteral("house");
    // The first answer is No: the save still reports success, and the file keeps its bytes.
    long answer = MsgResultNo;
    // The question must be a yes/no question, and its answer comes from `answer`.
    ProjectServices.ShowMessage = [&](const QString &prompt, long flags, const QString &) {
        messages << prompt;
        EXPECT_EQ(flags, MsgYesNo | MsgQuestion);
        return answer;
    };
    EXPECT_TRUE(SaveSnippetFile(SnippetPath, true, true).ok());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("already exists")));
    QFile kept(project);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("a project"));
    kept.close();

    // Yes overwrites the project, which then no longer holds its original bytes.
    answer = MsgResultYes;
    EXPECT_TRUE(SaveSnippetFile(SnippetPath, true, true).ok());
    EXPECT_EQ(messages.size(), 2);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_NE(kept.readAll(), QByteArray("a project"));
    kept.close();

    // The name in other letters is the same file: the question names it, and no second file
    // is written beside it.
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("a project");
    kept.close();
    // HOUSE targets the same house.vdf. The question quotes the existing file's own path, and
    // afterwards the folder still holds only house.vdf.
    chosenName = QStringLiteral("HOUSE");
    EXPECT_TRUE(SaveSnippetFile(SnippetPath, true, true).ok());
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains(QStringLiteral("'") + project + QStringLiteral("' already exists")))
        << messages[2].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.vdf")}, QDir::Files), QStringList{"house.vdf"});
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_NE(kept.readAll(), QByteArray("a project"));
}
