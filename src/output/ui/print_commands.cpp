/*
 * Wires printing to the desktop: the Qt printer system, its message box and print setup window,
 * and the modal print dialog behind the print command.
 */
#include "output/ui/print_commands.h"

#include <QApplication>

#include "output/model/printer_access.h"
#include "output/ui/frm_printer_page_selection.h"
#include "output/ui/page_choice.h"
#include "output/ui/printer_qt.h"
#include "output/ui/printer_setup.h"
#include "shell/core/log.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"

void ShowPrintDialog(long setupType)
{
    WriteLog(StandardLog(), QStringLiteral("Show Print Dialog"));
    // Reads the printers again so ones added since start-up are listed.
    RefreshInstalledPrinters();
    // Declared before the dialog, so its destructor runs after the dialog's and decides whether
    // the ticks stay.
    const WindowPageChoice choice;
    frmPrinterPageSelection dialog(QApplication::activeWindow());
    dialog.Setup(setupType);
    CentreOnScreen(&dialog);
    dialog.exec();
}

void InstallPrintCommands()
{
    InstallQtPrinterSystem();
    PrinterServices.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    PrinterServices.ShowPrintSetupDialog = ShowPrintSetupWindow;
    CommandServices.ShowPrintDialog = ShowPrintDialog;
}
