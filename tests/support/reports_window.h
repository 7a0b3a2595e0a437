#pragma once
// The reports window as the user opens it from the main menu. Only the tests of the whole
// program include this.
#include "platform/vd/vd.h"
#include "platform/view/drawing_view.h"
#include "reports/ui/frm_reports.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

// Project Report on the main menu; `work` gets the window once it is up and active, which is
// closed after it unless `work` closed it; any other window is closed. Whether it opened.
inline bool InReportsWindow(const std::function<void(frmReports &)> &work)
{
    bool opened = false;
    ModalHandler handler([&](QWidget *modal) {
        auto *reports = qobject_cast<frmReports *>(modal);
        if (!reports) {
            CloseModal(modal);
            return;
        }
        opened = true;
        QApplication::setActiveWindow(reports);
        work(*reports);
        if (reports->isVisible())
            reports->close();
    });
    MainForm->MainMenuExecute(MenuId::ProjectReport);
    EXPECT_TRUE(opened);
    return opened;
}

// The total line of the Project Report's first page, as the reports window shows it.
inline QString ReportTotal()
{
    QString total;
    InReportsWindow([&total](frmReports &reports) {
        for (const vd::EntityPtr &e : reports.VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_1")))
            if (auto t = vd::entityCast<vd::TextEnt>(e); t && t->textString().startsWith(QLatin1String("Total:")))
                total = t->textString();
    });
    return total;
}
