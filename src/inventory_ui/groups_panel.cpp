/*
 * Runs the inventory manager's groups panel: the group list on ctlistGroups[0], the chosen group's
 * main item label and additional-items list on ctlistGroups[1], the three group toolbars, and
 * dragging item-list rows onto the panel. Every change follows one path: ReadChosenGroup loads the
 * chosen group's whole file into a ProjectItemArray, the command edits the array,
 * ShowInventoryGroup rebuilds the display, WriteInventoryGroupFile saves the whole array, and
 * RestoreAdditionalRows puts the list selection back. Row r of the additional list is element r +
 * 2 of the array, and element 1 is the main item. InstallGroupsPanel must run before the hooks it
 * fills on InventoryManagerServices are used.
 */
#include "inventory_ui/groups_panel.h"
#include "shell/window/list_lookups.h"

#include "inventory/database_files.h"
#include "inventory/file_access.h"
#include "inventory/group_files.h"
#include "inventory/item_texts.h"
#include "inventory/retail_pricing.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/inventory_editors.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/item_links.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>

#include <set>

namespace {

// Shown in the main item label when element 1 has a RecordId of 0; SetMainItemToolbarState
// compares the label against this text to tell whether the group has a main item.
const QString NoMainText = QStringLiteral("< Main Inventory Not Selected >");
// Longest group name the name dialog accepts.
constexpr int MaxGroupNameLength = 100;
// Highest array index a group may reach: element 1 is the main item, so an upper bound of
// MaxGroupAdditionalItems + 1 holds exactly MaxGroupAdditionalItems additional items.
constexpr long MaxGroupUpperBound = MaxGroupAdditionalItems + 1;

QString ReadErrorText() { return QStringLiteral("There was an error reading the inventory group file."); }
QString SaveErrorText()
{
    return QStringLiteral("An error occurred while trying to save the inventory group file. The file was not saved.");
}

// Every prompt of the panel goes through the manager's message hook; the result is the button code
// that callers compare against MsgResultYes.
long Message(const QString &prompt, long flags, const QString &title)
{
    return InventoryManagerServices.ShowMessage(prompt, flags, title);
}

// The group's file name is the trimmed name with the .dbg extension, so ' Tools ' becomes
// 'Tools.dbg'.
QString GetGroupFileName(const QString &name) { return name.trimmed() + QStringLiteral(".dbg"); }
// Group names are matched without regard to case, as the stored names expect.
QString GroupPath(const QString &name)
{
    // The resolver gives the path in the folder, the existing spelling first.
    return ResolveFileNameNoCase(InventoryGroupsPath, GetGroupFileName(name));
}

// Text of the group list's current row, or an empty string when no row is current; callers treat
// empty as no group chosen.
QString ChosenGroupName(const frmDatabaseManager &w)
{
    const QListWidgetItem *row = w.ctlistGroups[0]->currentItem();
    return row && w.ctlistGroups[0]->currentRow() >= 0 ? row->text() : QString();
}

// A group counts as chosen only when SetupType is 0 and the group list has a current row; the item
// toolbars and the drop targets both depend on this.
bool GroupChosen(const frmDatabaseManager &w) { return w.SetupType == 0 && w.ctlistGroups[0]->currentRow() >= 0; }

// The category key is trimmed and split at '_' into its name parts, which GetItemDescription
// combines with the item.
QString ItemDescription(const ProjectInventoryItem &item)
{
    return GetItemDescription(item, ItemCategoryKey(item).trimmed().split(u'_'));
}

// Rebuilds the group list after a create, rename, duplicate or delete and reselects a row: either
// the row holding selectName, or selectRow clamped to the last row.
void ReloadGroups(frmDatabaseManager &w, const QString &selectName, int selectRow)
{
    QListWidget *list = w.ctlistGroups[0];
    // Signals stay blocked while the list is cleared and refilled, so row-change handlers don't
    // run on a half-built list; the earlier blocked state is put back afterwards.
    const bool blocked = list->blockSignals(true);
    list->clear();
    // The first name the lookup returns is left out.
    list->addItems(GetInventoryGroupNames(QString(), true, 0).mid(1));
    int row = -1;
    if (!selectName.isEmpty()) {
        row = FindListItem(list, selectName);
    } else if (selectRow >= 0) {
        // Clamping keeps the position after a delete. Removing the last of four groups from row 3
        // selects row 2, and an empty list gives -1, so no row is current.
        row = std::min(selectRow, list->count() - 1);
    }
    list->setCurrentRow(row);
    list->blockSignals(blocked);
    // With no row chosen, ReadChosenGroup empties items, so the display is cleared rather than
    // left showing the old group.
    ProjectItemArray items;
    ReadChosenGroup(w, items);
    ShowInventoryGroup(w, items);
    // As a click on the row would: the add-to-group buttons follow the chosen group.
    w.SetGroupsToolbarState();
    w.SetItemToolbarState();
    w.SetSearchToolbarState();
}

// Selected rows of the additional list, and the current one.
std::set<int> SelectedRows(const frmDatabaseManager &w)
{
    // A std::set keeps the rows sorted and unique, so deletions later receive ascending array
    // positions.
    std::set<int> rows;
    for (const QListWidgetItem *item : w.ctlistGroups[1]->selectedItems())
        rows.insert(w.ctlistGroups[1]->row(item));
    return rows;
}

// ShowInventoryGroup clears the additional list and loses its selection. This puts back the
// current row, clamped to the new last row, and reselects each remembered row that still exists.
void RestoreAdditionalRows(frmDatabaseManager &w, int current, const std::set<int> &selected)
{
    QListWidget *list = w.ctlistGroups[1];
    // An empty list has no row to restore.
    if (list->count() == 0)
        return;
    // NoUpdate moves the current row without selecting it, so only the rows in selected end up
    // selected.
    list->setCurrentRow(std::min(current, list->count() - 1), QItemSelectionModel::NoUpdate);
    for (int r : selected)
        if (r < list->count())
            list->item(r)->setSelected(true);
}

// Goes to an item of a group in the category tree and the item list; a noted message comes back.
QString LocateItem(frmDatabaseManager &w, const ProjectInventoryItem &item)
{
    const QString fileName = item.ItemFileName.trimmed();
    // A link whose file is no longer valid is reported here, and the function returns empty, so
    // the caller shows nothing more.
    if (!IsValidItemLink(DatabasePath, fileName, 1)) {
        Message(QStringLiteral("This inventory file that this link is pointing to is not valid any more. You may want "
                               "to remove this link."),
                MsgInformation, QStringLiteral("Quick Link Error"));
        return QString();
    }
    QString noted;
    // A nonzero result from SelectCategoryNode means the sub category is gone; the message is only
    // noted, and the item is still searched for.
    if (w.SelectCategoryNode(fileName, -1) != 0)
        noted = QStringLiteral("This link is pointing to a sub category that doesn't exist any more. You may want to "
                               "remove this link.");
    // Captures fileName and the record id by value, because it may run from WhenNodeClickDone
    // after this function has returned.
    const auto selectItem = [&w, fileName, id = item.RecordId]() -> QString {
        ErrorInfo error;
        // Opened ReadWrite with no sharing and OpenAlways; the file is closed again as soon as the
        // record number is found.
        DatabaseFile file = OpenDatabaseFile4(GetDatabaseFilePath(DatabasePath, fileName, QStringLiteral("zqi")),
                                              FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
        if (!file)
            return QStringLiteral("The following error occurred while trying to open the data file for use: ")
                   + MessageBreak() + error.Description;
        const long n = FindDbItemRecordById(file, id);
        file.close();
        // A record number of 0 or less means the id is not in the file; the item list is left as
        // it is, but its toolbar is still refreshed.
        if (n > 0) {
            const int row = w.FindItemRowByRecord(n);
            if (row >= 0)
                w.SelectItemRow(row);
        }
        w.SetItemToolbarState();
        return QString();
    };
    // When the tree is idle, the item is looked for now, and an open error takes precedence over
    // the noted sub category message.
    if (!w.NodeClickBusy) {
        const QString error = selectItem();
        return error.isEmpty() ? noted : error;
    }
    // The tree's click is still loading the category's items: the item is looked for after it.
    w.WhenNodeClickDone([selectItem] {
        // This runs after LocateItem has returned, so an open error is shown here instead of going
        // back to RunGroupCommand.
        if (const QString error = selectItem(); !error.isEmpty())
            Message(error, MsgInformation, QStringLiteral("Inventory Groups Error"));
    });
    return noted;
}

// Asks for a group name until a free one is given: false when cancelled. The name of the
// group being renamed is free in other cases of its letters.
bool AskGroupName(const QString &caption, const QString &prompt, const QString &initial, const QString &existsTitle,
                  QString &name, const QString &renamed = QString())
{
    // initial and name may be the same string; the dialog edits name in place, so a refused name
    // is offered again for correction.
    name = initial;
    for (;;) {
        if (!InventoryEditorServices.AskText(caption, 0, prompt, name, MaxGroupNameLength,
                                             GETCATEGORYNAMEINVALIDCHARACTERS(), true, name))
            return false;
        // Trimmed before the existence check, matching the trimming in GetGroupFileName.
        name = name.trimmed();
        // Accepted when no group file has this name in any letter case, or when renaming and only
        // the case of the letters changes: renaming 'Tools' to 'TOOLS' passes, while 'Tools' to
        // 'Tools' is refused as existing.
        if (!DoesFileExist(GroupPath(name))
            || (!renamed.isEmpty() && name != renamed && name.compare(renamed, Qt::CaseInsensitive) == 0))
            return true;
        Message(QStringLiteral("The inventory group '") + name
                    + QStringLiteral("' already exists. Please select another name."),
                MsgInformation, existsTitle);
    }
}

QString GroupListCommand(frmDatabaseManager &w, int button)
{
    // Captured before any dialog, so rename and delete can reselect the same row position after
    // the list is rebuilt.
    const QString chosen = ChosenGroupName(w);
    const int chosenRow = w.ctlistGroups[0]->currentRow();
    QString name;
    switch (button) {
    case 1:
        // After a failed save the loop asks again with the typed name still filled in; Cancel
        // leaves without a change.
        while (AskGroupName(QStringLiteral("New Inventory Group"), QStringLiteral("Group Name:"), name,
                            QStringLiteral("Inventory Group"), name)) {
            // A new group holds element 0 and a blank main item at element 1, which
            // ReadChosenGroup needs; it has no additional items.
            if (WriteInventoryGroupFile(GroupPath(name), ProjectItemArray{BlankProjectItem(), BlankProjectItem()}) == 0) {
                ReloadGroups(w, name, -1);
                break;
            }
            Message(SaveErrorText(), MsgInformation, QStringLiteral("Inventory Group"));
        }
        break;
    case 2: {
        if (chosen.isEmpty())
            break;
        bool failed = false;
        name = chosen;
        // A failed rename asks again. failed stays set only when the user cancels after a failure,
        // and the message is then shown once.
        while (AskGroupName(QStringLiteral("ChangeInventory Group Name"), QStringLiteral("Group Name:"), name,
                            QStringLiteral("Inventory Group Name"), name, chosen)) {
            // Only the case of its letters changing, the group keeps its file under the new spelling.
            const QString target = name.compare(chosen, Qt::CaseInsensitive) == 0
                                       ? AppendToPath(InventoryGroupsPath, GetGroupFileName(name))
                                       : GroupPath(name);
            // Success ends the loop; the list is then reloaded by row position, not by the new
            // name.
            if (RenameFileSafe(GroupPath(chosen), target).Number == 0) {
                failed = false;
                break;
            }
            failed = true;
        }
        if (failed)
            Message(QStringLiteral("An error occurred while renaming the inventory group. The group was not renamed."),
                    MsgInformation, QStringLiteral("Inventory Group"));
        ReloadGroups(w, QString(), chosenRow);
        break;
    }
    case 3:
        if (chosen.isEmpty())
            break;
        while (AskGroupName(QStringLiteral("Duplicate Inventory Group"), QStringLiteral("New Group Name:"), name,
                            QStringLiteral("Inventory Group Name"), name)) {
            ProjectItemArray items;
            // The source is reread on each attempt; a read failure is reported and a name is asked
            // for again, so no empty copy is written.
            if (ReadInventoryGroupFile(GroupPath(chosen), items) != 0) {
                Message(ReadErrorText(), MsgInformation, QStringLiteral("Inventory Group"));
                continue;
            }
            if (WriteInventoryGroupFile(GroupPath(name), items) == 0) {
                ReloadGroups(w, name, -1);
                break;
            }
            Message(SaveErrorText(), MsgInformation, QStringLiteral("Inventory Group"));
        }
        break;
    case 4:
        if (chosen.isEmpty())
            break;
        if (Message(QStringLiteral("Delete The Inventory Group '") + chosen + QStringLiteral("'?"),
                    MsgYesNo | MsgQuestion, QStringLiteral("Delete Item"))
            != MsgResultYes)
            break;
        // After the delete, the same row index holds the next group, or the last group when the
        // deleted one was last.
        DeleteFileProcedure(GroupPath(chosen));
        ReloadGroups(w, QString(), chosenRow);
        break;
    default:
        break;
    }
    // Errors are shown inside the cases, so nothing is left for RunGroupCommand to report.
    return QString();
}

QString MainItemCommand(frmDatabaseManager &w, int button)
{
    ProjectItemArray items;
    // Without a readable group nothing can change; the read error text goes back to
    // RunGroupCommand to be shown.
    if (!ReadChosenGroup(w, items))
        return ReadErrorText();
    // Remembered before ShowInventoryGroup rebuilds the list, so the user's selection survives the
    // delete.
    const int current = w.ctlistGroups[1]->currentRow();
    const std::set<int> selected = SelectedRows(w);
    if (button == 1)
        return LocateItem(w, items[1]);
    if (button == 2) {
        if (Message(QStringLiteral("Do you wish to delete the main inventory item?"), MsgYesNo | MsgQuestion,
                    QStringLiteral("Delete Main Inventory"))
            != MsgResultYes)
            return QString();
        // Clearing the item and zeroing RecordId makes ShowInventoryGroup show NoMainText, which
        // in turn disables the main item buttons.
        ClearProjectItem(items[1]);
        items[1].RecordId = 0;
        ShowInventoryGroup(w, items);
        // The whole array is written back, additional items included; the display is already
        // updated even when the save fails.
        const long result = WriteInventoryGroupFile(GroupPath(ChosenGroupName(w)), items);
        RestoreAdditionalRows(w, current, selected);
        if (result != 0)
            return SaveErrorText();
    }
    return QString();
}

QString AdditionalItemsCommand(frmDatabaseManager &w, int button)
{
    ProjectItemArray items;
    if (!ReadChosenGroup(w, items))
        return ReadErrorText();
    QListWidget *list = w.ctlistGroups[1];
    const int current = list->currentRow();
    const std::set<int> selected = SelectedRows(w);
    const QString path = GroupPath(ChosenGroupName(w));
    if (button == 1) {
        // Row r of the list is element r + 2 of the array, so row 0 is items[2]. A row past the
        // array's upper bound does nothing.
        if (current + 2 <= ItemArrayUpperBound(items))
            return LocateItem(w, items[current + 2]);
        return QString();
    }
    if (button == 2) {
        if (current + 2 > ItemArrayUpperBound(items))
            return QString();
        // Long9 holds the quantity shown before the tab in each list row.
        const long now = items[current + 2].Long9;
        long value = now;
        // Cancel, an unchanged value or a negative value ends the command without writing.
        if (!InventoryEditorServices.AskQuantity(QStringLiteral("New Quantity"), QStringLiteral(" Enter New Quantity:"),
                                                 now, value)
            || value == now || !QuantityAccepted(double(value)))
            return QString();
        // Zero means delete: the command reruns as button -2, which asks with the zero-quantity
        // prompt.
        if (value == 0)
            return AdditionalItemsCommand(w, -2);
        // The new quantity goes to every selected row, not only the current one: with rows 0 and 2
        // selected, items[2] and items[4] change.
        for (int r : selected)
            if (r + 2 <= ItemArrayUpperBound(items))
                items[r + 2].Long9 = qint32(value);
        ShowInventoryGroup(w, items);
        const long result = WriteInventoryGroupFile(path, items);
        RestoreAdditionalRows(w, current, selected);
        return result != 0 ? SaveErrorText() : QString();
    }
    if (button == 3 || button == -2) {
        const QString prompt = button == 3 ? QStringLiteral("Do you wish to delete the selected items?")
                                           : QStringLiteral("Entering a value of zero will cause the selected items to be "
                                                            "deleted. Do you wish to delete the selected items?");
        if (Message(prompt, MsgYesNo | MsgQuestion, QStringLiteral("Delete Items")) != MsgResultYes)
            return QString();
        // Positions come from the sorted set, so rows 1 and 3 give positions 3 and 5 in ascending
        // order.
        QVector<long> positions;
        for (int r : selected)
            positions << long(r + 2);
        // When nothing is selected, or DeleteDBItemRecordInArray deletes nothing, the file is left
        // untouched.
        if (positions.isEmpty() || DeleteDBItemRecordInArray(items, positions) == 0)
            return QString();
        ShowInventoryGroup(w, items);
        const long result = WriteInventoryGroupFile(path, items);
        // The deleted rows are gone, so only the current row position is kept, clamped to the
        // shorter list.
        RestoreAdditionalRows(w, current, {});
        return result != 0 ? SaveErrorText() : QString();
    }
    return QString();
}

// The item of the selected item-list row as a project item of the current category's file.
bool LoadDraggedItem(frmDatabaseManager &w, ProjectInventoryItem &item)
{
    // False when no item row is selected, the category file cannot be opened read-only, or the
    // record cannot be read; callers then do nothing.
    const int row = w.SelectedItemRow();
    if (row < 0)
        return false;
    const QString fileName = w.GetItemFileName();
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile4(GetDatabaseFilePath(DatabasePath, fileName, QStringLiteral("zqi")),
                                          FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
    if (!file)
        return false;
    DbItemRecord record;
    // The row maps to a record number in the file through ItemRowRecordNumber.
    if (ReadDbItemRecord(file, w.ItemRowRecordNumber(row), record).Number != 0)
        return false;
    // The item keeps the category file name, which LocateItem later uses to find it. It gets its
    // retail cost before it is stored in a group.
    item = DbRecordToProjectItem(record, fileName);
    ApplyRetailCost(item);
    return true;
}

} // namespace

bool ReadChosenGroup(const frmDatabaseManager &window, ProjectItemArray &items)
{
    // items is cleared first, so a failed read never leaves a partial array behind.
    items.clear();
    const QString name = ChosenGroupName(window);
    // An upper bound below 1 means the file lacks the main item slot, and it is treated like an
    // unreadable group.
    if (name.isEmpty() || ReadInventoryGroupFile(GroupPath(name), items) != 0 || ItemArrayUpperBound(items) < 1) {
        items.clear();
        return false;
    }
    return true;
}

void ShowInventoryGroup(frmDatabaseManager &window, const ProjectItemArray &items)
{
    // The label and the list are both cleared first, so an empty array leaves the panel blank.
    window.lblMainInventoryText->clear();
    QListWidget *list = window.ctlistGroups[1];
    list->clear();
    const long upper = ItemArrayUpperBound(items);
    if (upper >= 1)
        window.lblMainInventoryText->setText(items[1].RecordId != 0 ? ItemDescription(items[1]) : NoMainText);
    for (long i = 2; i <= upper; ++i)
        list->addItem(QString::number(items[i].Long9) + QStringLiteral("\t") + ItemDescription(items[i]));
    window.lblTotalAdditionalItems->setText(QStringLiteral("Total Items: ") + QString::number(list->count()));
    window.lblTotalAdditionalItems->adjustSize();
}

void SetMainItemToolbarState(frmDatabaseManager &window)
{
    const QString text = window.lblMainInventoryText->text();
    // Whether a main item exists is read from the label, so it follows the last
    // ShowInventoryGroup.
    const bool has = !text.isEmpty() && text != NoMainText;
    window.SetToolButtonEnabled(window.cttbGroups[1], 1, has);
    window.SetToolButtonEnabled(window.cttbGroups[1], 2, has);
    window.lblName[1]->setEnabled(has);
    QPalette p = window.picMainInventory->palette();
    // Light yellow while a group is chosen, which is the same condition the drop targets use;
    // white otherwise.
    p.setColor(QPalette::Window, GroupChosen(window) ? QColor(255, 255, 230) : QColor(Qt::white));
    window.picMainInventory->setAutoFillBackground(true);
    window.picMainInventory->setPalette(p);
}

void SetAdditionalItemsToolbarState(frmDatabaseManager &window)
{
    QListWidget *list = window.ctlistGroups[1];
    const bool current = list->currentRow() >= 0;
    // Go to needs exactly one selected row; change quantity and delete need only a current row,
    // and they act on every selected row.
    window.SetToolButtonEnabled(window.cttbGroups[2], 1, list->selectedItems().size() == 1);
    window.SetToolButtonEnabled(window.cttbGroups[2], 2, current);
    window.SetToolButtonEnabled(window.cttbGroups[2], 3, current);
    const bool chosen = GroupChosen(window);
    window.lblName[3]->setEnabled(chosen);
    window.lblTotalAdditionalItems->setEnabled(chosen);
    list->setEnabled(chosen);
}

void RunGroupCommand(frmDatabaseManager &window, int toolbar, int button)
{
    LogLine(QStringLiteral("frmDatabaseManager.cttbGroups_ButtonClick (%1, %2)").arg(toolbar).arg(button));
    // Toolbars outside 0 to 2 are ignored.
    if (toolbar < 0 || toolbar > 2)
        return;
    ButtonStrip *strip = window.cttbGroups[size_t(toolbar)];
    // Positive buttons must be enabled on their strip; zero and negative buttons skip that check.
    if (button > 0 && !strip->IsEnabled(button))
        return;
    QString noted;
    if (toolbar == 0) {
        noted = GroupListCommand(window, button);
    } else {
        // Item commands need a chosen group, and the additional-items toolbar also needs a current
        // row.
        if (!GroupChosen(window))
            return;
        if (toolbar == 1) {
            noted = MainItemCommand(window, button);
        } else {
            if (window.ctlistGroups[1]->currentRow() < 0)
                return;
            noted = AdditionalItemsCommand(window, button);
        }
    }
    // Each command returns an empty string or a message, and any message is shown under one error
    // title.
    if (!noted.isEmpty())
        Message(noted, MsgInformation, QStringLiteral("Inventory Groups Error"));
    // The toolbars are refreshed after every command, also when it was cancelled.
    window.SetGroupsToolbarState();
}

void SetGroupMainItem(frmDatabaseManager &window)
{
    // Used both by a drop on the main item box and by the AddSelectedItemToGroup hook.
    if (!GroupChosen(window))
        return;
    const int current = window.ctlistGroups[1]->currentRow();
    ProjectInventoryItem item;
    // The dragged item is loaded from the item list first; the group is read only when that
    // succeeds.
    if (!LoadDraggedItem(window, item))
        return;
    ProjectItemArray items;
    if (!ReadChosenGroup(window, items))
        return;
    // Confirmation is asked only when a main item already exists.
    if (items[1].RecordId != 0
        && Message(QStringLiteral("Would you like to change the main inventory item?"), MsgYesNo | MsgQuestion,
                   QStringLiteral("Main Inventory Item"))
               != MsgResultYes)
        return;
    items[1] = item;
    ShowInventoryGroup(window, items);
    WriteInventoryGroupFile(GroupPath(ChosenGroupName(window)), items);
    // The additional rows are unchanged, so only the current row is put back.
    RestoreAdditionalRows(window, current, {});
    SetMainItemToolbarState(window);
    SetAdditionalItemsToolbarState(window);
}

void AddGroupAdditionalItem(frmDatabaseManager &window)
{
    if (!GroupChosen(window))
        return;
    ProjectInventoryItem item;
    if (!LoadDraggedItem(window, item))
        return;
    ProjectItemArray items;
    if (!ReadChosenGroup(window, items))
        return;
    // A result of 2 or more is an equal additional item already in the group.
    const long d = FindProjectInventoryItem(item, items, 2);
    long row = 0;
    if (d >= 2) {
        // An equal item gains one unit instead of a second row, and its row becomes current.
        items[d].Long9 += 1;
        row = d - 2;
    } else {
        // A full group refuses the new item before anything is written.
        if (ItemArrayUpperBound(items) >= MaxGroupUpperBound) {
            Message(QStringLiteral("The maximum number of additional inventory items that you can have in a group is "
                                   "999."),
                    MsgInformation, QStringLiteral("Additional Inventory Items"));
            return;
        }
        item.Long9 = 1;
        items.append(item);
        // The appended item is the last row: an upper bound of 4 before the append becomes 5, and
        // the new row is 3.
        row = ItemArrayUpperBound(items) - 2;
    }
    ShowInventoryGroup(window, items);
    WriteInventoryGroupFile(GroupPath(ChosenGroupName(window)), items);
    // Set after the rebuild, so the changed or added row is current.
    window.ctlistGroups[1]->setCurrentRow(int(row));
    SetMainItemToolbarState(window);
    SetAdditionalItemsToolbarState(window);
}

// ---- dragging an item row onto the panel

namespace {

// Carries a drag of the item list's selected row onto the group's main item box or its
// additional items list; the drop runs the same operations as the item toolbar.
class ItemDragToGroup : public QObject
{
public:
    // The item list's viewport is watched for the mouse gesture that starts a drag; each drop
    // target accepts drops and sends its drag events here.
    explicit ItemDragToGroup(frmDatabaseManager &window) : m_window(window)
    {
        window.ctList1->viewport()->installEventFilter(this);
        for (QWidget *target : DropTargets()) {
            target->setAcceptDrops(true);
            target->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Events on the item list go to FromItemList; every other event comes from a drop target.
        if (watched == m_window.ctList1->viewport())
            return FromItemList(event);
        const QWidget *target = qobject_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDropEvent *>(event);
            // Drags are taken only when they carry the panel's format and a group is chosen, so no
            // drop is offered while no group is chosen.
            if (e->mimeData()->hasFormat(InventoryItemDragFormat()) && GroupChosen(m_window))
                e->acceptProposedAction();
            else
                e->ignore();
            // Returning true keeps the target widgets' own drag handling out.
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            // Drops without the panel's format are passed on untouched.
            if (!e->mimeData()->hasFormat(InventoryItemDragFormat()))
                return false;
            e->acceptProposedAction();
            // The drop operations load the item list's selected row themselves, so the row number
            // in the data is not read here.
            if (IsAdditionalList(target))
                AddGroupAdditionalItem(m_window);
            else
                SetGroupMainItem(m_window);
            return true;
        }
        default:
            return false;
        }
    }

private:
    std::vector<QWidget *> DropTargets() const
    {
        // Both the list and its viewport are included, because drags over a list's rows reach its
        // viewport.
        return {m_window.picMainInventory, m_window.lblMainInventoryText, m_window.ctlistGroups[1],
                m_window.ctlistGroups[1]->viewport()};
    }
    bool IsAdditionalList(const QWidget *w) const
    {
        return w == m_window.ctlistGroups[1] || w == m_window.ctlistGroups[1]->viewport();
    }

    // Armed by a press on a row while a group is chosen; a move past the drag distance with
    // the button held starts the drag; a release disarms.
    bool FromItemList(QEvent *event)
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *e = static_cast<QMouseEvent *>(event);
            // Only a left press arms the drag, and only while a group is chosen.
            m_armed = e->button() == Qt::LeftButton && GroupChosen(m_window);
            m_start = e->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_armed = false;
        } else if (event->type() == QEvent::MouseMove && m_armed) {
            const auto *e = static_cast<QMouseEvent *>(event);
            // A move without the left button held disarms.
            if (!(e->buttons() & Qt::LeftButton)) {
                m_armed = false;
            } else if ((e->position().toPoint() - m_start).manhattanLength() >= QApplication::startDragDistance()
                       && m_window.SelectedItemRow() >= 0) {
                m_armed = false;
                auto *drag = new QDrag(m_window.ctList1);
                auto *data = new QMimeData;
                // The payload is the selected row number as text, so row 12 becomes the bytes
                // "12".
                data->setData(InventoryItemDragFormat(), QByteArray::number(m_window.SelectedItemRow()));
                drag->setMimeData(data);
                // exec blocks until the drop is done; because the filter was disarmed first, later
                // moves of the same press start no second drag.
                drag->exec(Qt::CopyAction);
            }
        }
        // Always false, so the item list still gets every mouse event for its own selection.
        return false;
    }

    frmDatabaseManager &m_window;
    bool m_armed = false;
    QPoint m_start;
};

} // namespace

// The custom MIME type that ItemDragToGroup puts on its drags and that the drop targets check for.
QString InventoryItemDragFormat() { return QStringLiteral("application/x-quorvel-inventory-item"); }

void InstallGroupsPanel()
{
    // Each hook forwards the window to the matching function in this file.
    InventoryManagerServices.RunGroupCommand = [](frmDatabaseManager &w, int toolbar, int button) {
        RunGroupCommand(w, toolbar, button);
    };
    InventoryManagerServices.AddSelectedItemToGroup = [](frmDatabaseManager &w, bool asMain) {
        if (asMain)
            SetGroupMainItem(w);
        else
            AddGroupAdditionalItem(w);
    };
    // When a group is picked, its file is read and shown; a failed read shows an empty group.
    InventoryManagerServices.GroupChosen = [](frmDatabaseManager &w) {
        ProjectItemArray items;
        ReadChosenGroup(w, items);
        ShowInventoryGroup(w, items);
    };
    InventoryManagerServices.GroupToolbarStates = [](frmDatabaseManager &w) {
        SetMainItemToolbarState(w);
        SetAdditionalItemsToolbarState(w);
    };
    InventoryManagerServices.GroupsPanelBuilt = [](frmDatabaseManager &w) {
        // The filter is owned by the window's ControlFilters and lives as long as that entry; its
        // constructor installs it on the item list and on the drop targets.
        w.ControlFilters.push_back(std::make_unique<ItemDragToGroup>(w));
        QListWidget *list = w.ctlistGroups[1];
        // Extended selection lets quantity changes and deletes act on several rows.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Connected with the window as context, so these connections end when the window does.
        QObject::connect(list, &QListWidget::itemSelectionChanged, &w, [&w] { SetAdditionalItemsToolbarState(w); });
        QObject::connect(list, &QListWidget::currentRowChanged, &w, [&w] { SetAdditionalItemsToolbarState(w); });
        // A double-click on an additional row changes its quantity, and one on a group renames it,
        // each only when that button is enabled.
        QObject::connect(list, &QListWidget::itemDoubleClicked, &w, [&w] {
            if (w.cttbGroups[2]->IsEnabled(2))
                RunGroupCommand(w, 2, 2);
        });
        QObject::connect(w.ctlistGroups[0], &QListWidget::itemDoubleClicked, &w, [&w] {
            if (w.cttbGroups[0]->IsEnabled(2))
                RunGroupCommand(w, 0, 2);
        });
    };
}
