/*
 * Installs the subsystems' command handlers and gives the version window the image picker. Command
 * 275 runs the inventory record-number pass on DatabasePath and reports the result.
 */
#include "app/startup/command_registry.h"

#include "canvas/ui/ruler_commands.h"
#include "document/browser/image_picker.h"
#include "document/ui/frm_version_info.h"
#include "document/ui/project_menu_commands.h"
#include "inventory/record_ids.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/dispatcher.h"
#include "shell/window/shell_commands.h"
#include "shell/window/update_buttons.h"

#include <QApplication>

void RegisterSubsystemCommands()
{
    InstallUpdateButtonHandlers();
    InstallRulerCommands();
    InstallShellCommands();
    InstallProjectMenuCommands();
    frmVersionInfo::PickImageFile = PickImageFile;

    // 275 Create Inventory Record Id Numbers...
    SetCommandHandler(275, [](long) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const RecordIdPassResult result = AssignInventoryRecordNumbers(DatabasePath);
        // The cursor is restored before the message box so the box does not show under the
        // hourglass. Success shows the information icon, and a failure the exclamation icon.
        QApplication::restoreOverrideCursor();
        ShowMessageBox(RecordIdPassMessage(result), (result.Succeeded() ? MsgInformation : MsgExclamation) | MsgOkOnly,
                       RecordIdPassTitle());
    });
}
