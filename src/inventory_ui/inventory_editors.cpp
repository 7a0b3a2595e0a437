/*
 * Provides the default dialogs behind InventoryEditorServices and the check for group and project
 * quantities. It also has the install step that puts the record editor and the quick-link, group
 * and category commands behind the manager's hooks. The dialogs are built fresh on each call and
 * deleted when it returns, and ResetInventoryEditorServices restores these defaults after a test
 * has replaced them.
 */
#include "inventory_ui/inventory_editors.h"

#include "inventory/stored_item_form.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/category_commands.h"
#include "inventory_ui/groups_panel.h"
#include "inventory_ui/quick_link_commands.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/text_input.h"


#include <cmath>
#include <memory>

InventoryEditorServicesT InventoryEditorServices;

InventoryEditorServicesT::InventoryEditorServicesT()
{
    AskText = [](const QString &caption, long width, const QString &prompt, const QString &initial, long maxLength,
                 const QString &invalidChars, bool required, QString &text) {
        // The dialog is owned for this call only and deleted on return. text is written only when
        // the dialog was not cancelled, so a cancel leaves the caller's text as it was.
        auto dialog = std::make_unique<frmTextInput>(DialogOwner());
        dialog->Setup(caption, width, prompt, initial, 0, 1, required, invalidChars, maxLength, 0, 0, true, 0);
        dialog->exec();
        if (dialog->PRV_Canceled)
            return false;
        text = dialog->PRV_ReturnValue;
        return true;
    };
    AskQuantity = [](const QString &caption, const QString &prompt, long initial, long &value) {
        auto dialog = std::make_unique<frmNumberInput>(DialogOwner());
        dialog->Setup(caption, 2700, 2700, prompt, QVariant(qlonglong(initial)), 1, true, 5, 0, 705, false, 2);
        // The dialog checks typed values with QuantityAccepted.
        dialog->AcceptValue = QuantityAccepted;
        dialog->exec();
        if (dialog->PRV_Canceled)
            return false;
        // The result is rounded to the nearest whole number, with halves going away from zero, so
        // 2.5 gives 3.
        value = long(std::llround(dialog->PRV_ReturnValue));
        return true;
    };
}

bool QuantityAccepted(double value)
{
    // Zero passes, because callers treat it as a delete request; only negatives are refused, with
    // a message naming MostItemQuantity as the top value.
    if (value >= 0)
        return true;
    InventoryManagerServices.ShowMessage(QStringLiteral("A quantity cannot be below zero. Valid quantities are 1 to "
                                                        "%1; 0 deletes the selected items.")
                                             .arg(MostItemQuantity),
                                         MsgOkOnly | MsgInformation, QStringLiteral("Valid Quantities"));
    return false;
}

QString GETCATEGORYNAMEINVALIDCHARACTERS()
{
    return QStringLiteral("\\/:*?\"<>|_");
}

void ResetInventoryEditorServices() { InventoryEditorServices = InventoryEditorServicesT(); }

bool RunItemRecordEditor(QWidget *parent, long itemClass, const QString &baseCategory, const QString &caption,
                         long databaseMode, long projectItemIndex)
{
    auto window = std::make_unique<frmDatabaseRecord>(parent);
    window->Setup(itemClass, baseCategory, caption, databaseMode, projectItemIndex);
    window->exec();
    // PRV_Canceled is returned, so true means the edit was cancelled.
    return window->PRV_Canceled;
}

void InstallInventoryEditorCommands()
{
    InventoryManagerServices.EditItemRecord = [](long itemClass, const QString &main, const QString &caption,
                                                 long formSetup, long index) {
        return RunItemRecordEditor(DialogOwner(), itemClass, main, caption, formSetup, index);
    };
    InventoryManagerServices.RunQuickLinkCommand = [](frmDatabaseManager &window, int button) {
        RunQuickLinkCommand(window, button);
    };
    // The groups panel fills its own hooks.
    InstallGroupsPanel();
    InventoryManagerServices.RunCategoryCommand = [](frmDatabaseManager &window, int button) {
        RunCategoryCommand(window, button);
    };
}
