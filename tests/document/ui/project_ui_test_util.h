#pragma once
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/project_info.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/main_drawing_canvas.h"
#include "document/ui/project_commands.h"
#include "document/ui/project_menu_commands.h"
#include "document/ui/project_passwords.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/shell_commands.h"
#include "shell/window/window_test_util.h"

#include <QDir>
#include <QImage>

// The main window with the project document's commands and the shell's, the default new
// project open, messages and opened addresses recorded instead of shown. Password hashes
// use few iterations here; the stored form names its own count.
class ProjectUiTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetProjectServices();
        ResetProjectSaveServices();
        ResetCommandServices();
        SaveChangesBeforeLoading = nullptr;
        ProjectPasswordIterations = 1000;
        InstallProjectDocumentUi();
        InstallShellCommands();
        InstallProjectMenuCommands();
        SaveChangesBeforeLoading = [](bool) { return true; };
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + ": " + prompt;
            return answer;
        };
        CommandServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + ": " + prompt;
            return answer;
        };
        CommandServices.OpenUrl = [this](const QUrl &url) {
            opened << url.toString(QUrl::FullyEncoded);
            return true;
        };
        TemplatesPath = QStringLiteral(QUORVEL_STAGED_APPDATA "/Documents/New Project Templates");
        AppDataProgramFolder = QStringLiteral(QUORVEL_STAGED_APPDATA);
        TempPath = home.file("Temp");
        QDir().mkpath(TempPath);
        CurrentProjectFolder = home.path();
        CurrentProjectFileName.clear();
        ClearProject();
        MainForm->MainMenuExecute(101);
        messages.clear();
    }
    void TearDown() override
    {
        // Hooks a test set may refer to its locals: gone before the project is cleared.
        ResetProjectServices();
        ResetProjectSaveServices();
        ResetCommandServices();
        ClearProject();
        AttachMainDrawingView(nullptr);
        SaveChangesBeforeLoading = nullptr;
        ProjectPasswordIterations = 100000;
        MainWindowTest::TearDown();
    }

    // A picture file of the home folder.
    QString Picture(const QString &name, int width, int height, QColor colour = QColor(30, 90, 200))
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = home.file(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Saves the project under a name of the home folder; the path.
    QString SaveAs(const QString &name)
    {
        QString folder = home.path(), file = name;
        const ErrorInfo result = SaveFileProcedure(false, folder, file, true, false);
        EXPECT_TRUE(result.ok()) << result.Description.toStdString();
        return home.file(name);
    }

    QStringList messages, opened;
    long answer = MsgResultOk;
};
