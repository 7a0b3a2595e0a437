// Looking is no change: the reports window and the print dialog opened from their menu
// commands and closed leave the project as it was, so New Project goes ahead without asking
// to save it. A report sent into the project's pages is a change, and New Project asks.
// (The file sorts after the priced-plan test, which expects no started program before it.)
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "reports/ui/frm_reports.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/started_program.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

class LookingTest : public StartedProgramTest
{
};

} // namespace

TEST_F(LookingTest, TheReportsWindowAndThePrintDialogOpenedAndClosedChangeNothing)
{
    ASSERT_FALSE(MainDrawing().modified()) << "a new project starts unchanged";
    const struct
    {
        long command;
        const char *title;
    } windows[] = {{MenuId::ProjectReport, "Reports"}, {MenuId::Print, "Print"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.title);
        ModalHandler closer;
        MainForm->MainMenuExecute(w.command);
        EXPECT_EQ(closer.Titles, QStringList{QString::fromLatin1(w.title)});
        EXPECT_FALSE(MainDrawing().modified());
    }
    ModalHandler boxes(PressButton(QStringLiteral("No")));
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    EXPECT_EQ(boxes.Titles, QStringList()) << "New Project asks nothing";
}

TEST_F(LookingTest, AReportSentIntoTheProjectIsAChange)
{
    {
        // The report goes to the Estimates pages from the reports window's menu; its message
        // is answered, then the window is closed.
        bool sent = false;
        ModalHandler sender([&sent](QWidget *modal) {
            auto *reports = qobject_cast<frmReports *>(modal);
            if (reports && !sent) {
                sent = true;
                QTimer::singleShot(0, reports, [reports] { reports->RunMenuCommand(101); });
                return;
            }
            PressButton(QStringLiteral("OK"))(modal);
        });
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sender.Messages.size(), 1) << sender.Messages.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(MainDrawing().modified());
    ModalHandler boxes(PressButton(QStringLiteral("Cancel")));
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    EXPECT_EQ(boxes.Titles, QStringList{QStringLiteral("Save Changes")});
}
