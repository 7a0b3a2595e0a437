/*
 * Opens frmExportPageSelection modally over the active window for an export command, after passing
 * it the setup type, base name and allowed format bits. It also registers that routine in
 * CommandServices so the main window can call it.
 */
#include "output/ui/export_commands.h"

#include <QApplication>

#include "output/ui/frm_export_page_selection.h"
#include "output/ui/page_choice.h"
#include "shell/core/log.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/window/command_services.h"

void ShowExportDialog(long setupType, const QString &baseName, long exportBits)
{
    WriteLog(StandardLog(), QStringLiteral("Show Export Dialog"));
    const WindowPageChoice choice;
    InputOwner<frmExportPageSelection> dialog(QApplication::activeWindow());
    dialog.Setup(setupType, baseName, exportBits);
    CentreOnScreen(&dialog);
    // Returns only when the dialog closes; the result is not used.
    dialog.exec();
}

void InstallExportCommands()
{
    CommandServices.ShowExportDialog = ShowExportDialog;
}
