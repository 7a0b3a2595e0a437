/*
 * Holds the item that the inventory windows fill for their callers and the table of replaceable
 * services, and opens the manager window. The constructor gives every entry a default. The message
 * box and the folder dialog go to the program's own dialogs. The record editor and the category,
 * group and quick-link commands are wrapped in UnwiredDefault and only log through UnwiredHook.
 * The three groups-panel notifications do nothing. The install functions and tests change
 * behaviour by assigning entries of InventoryManagerServices. ResetInventoryManagerServices puts
 * every entry back by rebuilding the table.
 */
#include "inventory_ui/inventory_manager_services.h"

#include "canvas/model/canvas_input_state.h"
#include "inventory_ui/frm_database_manager.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"

#include <QFileDialog>

#include <memory>

ProjectInventoryItem CurrentInventoryItem;
InventoryManagerServicesT InventoryManagerServices;

InventoryManagerServicesT::InventoryManagerServicesT()
{
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    // The choice is trimmed only to test for a blank answer. The folder handed back is the
    // dialog's result as it came, and folder is left untouched on cancel.
    ChooseFolder = [](const QString &caption, const QString &start, QString &folder) {
        const QString chosen = QFileDialog::getExistingDirectory(MainForm, caption, start);
        if (chosen.trimmed().isEmpty())
            return false;
        folder = chosen;
        return true;
    };
    // Returning true reports the edit as cancelled, so with this default nothing is ever counted
    // as edited. The logged line names the call with its arguments.
    EditItemRecord = UnwiredDefault([](long itemClass, const QString &main, const QString &caption, long formSetup, long index) {
        UnwiredHook(QStringLiteral("frmDatabaseRecord.Setup (%1, \"%2\", \"%3\", %4, %5)")
                    .arg(itemClass)
                    .arg(main, caption)
                    .arg(formSetup)
                    .arg(index));
        return true;
    });
    RunCategoryCommand = UnwiredDefault([](frmDatabaseManager &, int button) {
        UnwiredHook(QStringLiteral("frmDatabaseManager.cttbCategories_ButtonClick (%1)").arg(button));
    });
    AddSelectedItemToGroup = UnwiredDefault([](frmDatabaseManager &, bool asMain) {
        UnwiredHook(asMain ? QStringLiteral("Drop the selected item on the group's main item")
                       : QStringLiteral("Drop the selected item on the group's additional items"));
    });
    RunQuickLinkCommand = UnwiredDefault([](frmDatabaseManager &, int button) {
        UnwiredHook(QStringLiteral("frmDatabaseManager.cttbQuickLinks_ButtonClick (%1)").arg(button));
    });
    RunGroupCommand = UnwiredDefault([](frmDatabaseManager &, int toolbar, int button) {
        UnwiredHook(QStringLiteral("frmDatabaseManager.cttbGroups_ButtonClick (%1, %2)").arg(toolbar).arg(button));
    });
    // Unlike the commands above, these notifications are not logged.
    GroupsPanelBuilt = [](frmDatabaseManager &) {};
    GroupChosen = [](frmDatabaseManager &) {};
    GroupToolbarStates = [](frmDatabaseManager &) {};
}

void ResetInventoryManagerServices()
{
    // A freshly built table replaces every entry, including those that an install function
    // assigned.
    InventoryManagerServices = InventoryManagerServicesT();
}

void ShowInventoryManagerWindow()
{
    // Blanked first so that a value left by an earlier selection cannot be read as this window's
    // result.
    ClearProjectItem(CurrentInventoryItem);
    auto window = std::make_unique<frmDatabaseManager>(MainForm);
    window->Setup(0, QString());
    // exec() blocks until the window closes; the unique_ptr then deletes the window.
    window->exec();
}

void InstallInventoryManager()
{
    CommandServices.ShowInventoryManager = [] { ShowInventoryManagerWindow(); };
}
