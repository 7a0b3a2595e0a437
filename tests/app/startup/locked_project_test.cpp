// A project opened at "Display, No Editing" in the started program: no drawing tool is
// offered (and a tool button that is reached anyway starts nothing), opening it marks
// nothing modified, and closing asks no question and leaves the file as it was.
#include "app/startup/startup.h"
#include "canvas/model/tool_engine.h"
#include "canvas/ui/tool_palette.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/version_info.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/startup_home.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(LockedProject, OffersNoToolMarksNothingAndClosesWithoutAQuestion)
{
    TempHome home;
    PrepareStartupHome(home);
    StartupEnvironment env;
    env.screenSize = [] { return ScreenSize{1280, 1024}; };
    env.systemMessage = [](const QString &, const QString &) {};
    env.openFolder = [](const QString &) {};
    env.showMainWindow = true;
    ASSERT_EQ(Main(env), StartupResult::Running);
    ASSERT_TRUE(ToolPalette() && ToolPalette()->isVisibleTo(MainForm)) << "an editable project offers the tools";

    QString folder = home.file(QStringLiteral("Projects")), name = QStringLiteral("Locked.vdf");
    QDir().mkpath(folder);
    VersionInfo.EditLockLevel = 1;
    ASSERT_EQ(SaveFileProcedure(false, folder, name, false, false).Number, 0);
    const QString path = folder + QStringLiteral("/Locked.vdf");
    const QByteArray saved = Bytes(path);
    ASSERT_FALSE(saved.isEmpty());

    // Another project, then the locked one again from the recent list, as a user opens it.
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    ASSERT_EQ(VersionInfo.EditLockLevel, 2);
    MainForm->MainMenuExecute(119);
    ASSERT_EQ(VersionInfo.EditLockLevel, 1);
    QApplication::processEvents();
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_FALSE(ToolPalette()->isVisibleTo(MainForm));
    ToolPalette()->ToolButtons()->button(3)->click(); // the Box
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);

    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            boxes << modal->windowTitle();
            modal->close();
        }
    });
    closer.start(0);
    MainForm->close();
    EXPECT_TRUE(MainForm->Unloaded());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(Bytes(path), saved);
    delete MainForm;
    MainForm = nullptr;
    ForgetStartupHome();
    ResetLogTable();
}
