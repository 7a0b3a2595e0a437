#pragma once
// The reports window as the user opens it from the main menu. Only the tests of the whole
// program include this.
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
