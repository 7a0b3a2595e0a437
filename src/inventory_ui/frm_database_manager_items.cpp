/*
 * Loads the records of one category's item file into the item list, runs the item toolbar's
 * commands against that file and the quick-links file, and keeps the quick-links and groups lists
 * and their toolbars in step. Each item row and each quick-link row stores the 1-based record
 * number it shows under RecordRole. After an insert or delete in a file, the commands renumber the
 * rows and shift the stored quick links and search links, so every stored number still points at
 * the same record. Going to a link waits on WhenNodeClickDone, because the item rows exist only
 * after the category's node click has loaded them.
 */
#include "inventory_ui/frm_database_manager.h"
#include "shell/window/list_lookups.h"

#include "document/model/project_damage.h"
#include "inventory/database_files.h"
#include "inventory/group_files.h"
#include "inventory/item_texts.h"
#include "inventory/text_forms.h"
#include "inventory_ui/inventory_manager_services.h"
#include "platform/qvl/qvl_inventory.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int RecordRole = Qt::UserRole;
constexpr int StatusRole = Qt::UserRole + 1;
// Has the same value as StatusRole. DividerRole is set only on quick-link rows, and StatusRole
// only on item-list rows, so the two never meet on one row.
constexpr int DividerRole = Qt::UserRole + 1;

// An item's cost its file holds that the program could not have made, or another number its
// box in the item editor does not take.
struct SetAsideItemCost
{
    long RecordId = 0;
    QString ItemName;
    SetAsideCost Cost;
};

// Tells the numbers set aside in a file listed, once in a run: listing the same category again
// says nothing new.
void TellSetAsideCosts(const QString &path, const std::vector<SetAsideItemCost> &setAside)
{
    if (setAside.empty())
        return;
    // The file's notes are gathered afresh, so the notice for this path holds only the costs found
    // in this listing.
    ClearProjectDamage();
    for (const SetAsideItemCost &item : setAside) {
        const float v = item.Cost.stored;
        const QString cost = item.Cost.retail ? QStringLiteral("retail cost") : QStringLiteral("my cost");
        // There are three wordings, chosen in order: the decoder's own beyond-box text; a stored
        // value that is NaN or infinite; otherwise the number, written by ShortestSingleText, with
        // the fault ItemCostFault finds for it. Each wording ends by saying the cost is now 0.
        const QString was = !item.Cost.beyondBox.isEmpty() ? item.Cost.beyondBox + QStringLiteral(": now 0")
                            : !std::isfinite(v)
                                ? cost + QStringLiteral(" is not a number: now not entered (0)")
                                : QStringLiteral("%1 is %2, %3: now not entered (0)")
                                      .arg(cost, ShortestSingleText(v), ItemCostFault(v, item.Cost.retail));
        NoteProjectDamage(QStringLiteral("Item %1 \"%2\"").arg(item.RecordId).arg(item.ItemName),
                          QStringLiteral("set aside: its ") + was);
    }
    TellFileDamageOnce(FileDoor::InventoryFile, path);
}

QString FileErrorTitle()
{
    return QStringLiteral("File Error");
}

} // namespace

// ---- the list

void frmDatabaseManager::SetupItemListColumns(long itemClass)
{
    // Clearing first drops the rows of the previous class, whose columns would no longer match.
    ctList1->clear();
    const QList<ItemListColumn> columns = GetItemListColumns(int(itemClass));
    QStringList captions;
    for (const ItemListColumn &c : columns)
        captions << c.caption;
    // A class with no columns still gets one blank column so the list can show rows. No width is
    // set for it, because the width loop runs over the real columns only.
    if (captions.isEmpty())
        captions << QString();
    ctList1->setColumnCount(int(captions.size()));
    ctList1->setHeaderLabels(captions);
    // A column is never narrower than its caption ("SEER Rating" was cut to "SEER Ratin").
    const QFontMetrics metrics(ctList1->header()->font());
    // The margin covers the header's padding on both sides plus 4 pixels. For example, with a
    // header margin of 4, margin is 12, and a caption 60 pixels wide forces a column of width 50
    // up to 72.
    const int margin = 2 * ctList1->header()->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, ctList1->header()) + 4;
    for (int i = 0; i < columns.size(); ++i)
        ctList1->setColumnWidth(i, std::max(columns[i].width, metrics.horizontalAdvance(columns[i].caption) + margin));
}

// The list is emptied before the file is opened, so any failure leaves it empty or holding only
// the records decoded before the failure. OpenAlways means a category with no file yet opens and
// simply lists nothing.
ErrorInfo frmDatabaseManager::LoadCategoryItems(const QString &path, long itemClass)
{
    ctList1->clear();
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile4(path, FileAccess::Read, FileShare::Read, FileCreation::OpenAlways, error);
    if (!file)
        return error;
    // One pass over the file from the start.
    QByteArray bytes;
    error = file.readAll(bytes);
    file.close();
    // A failed read is reported as a bare failure of -1. The read's own description is not passed
    // on.
    if (error.Number != 0)
        return ErrorInfo::failure(-1, QString());
    // Only whole records count: a file of 2.5 records' length lists 2, and the trailing bytes are
    // ignored.
    const long count = long(bytes.size() / DbItemRecordSize);
    // Signals stay blocked while the rows are filled, so selection and item-change handlers do not
    // run for each added row. The earlier blocking state is restored on both exits.
    const bool blocked = ctList1->blockSignals(true);
    std::vector<SetAsideItemCost> setAside;
    for (long n = 1; n <= count; ++n) {
        DbItemRecord record;
        std::vector<SetAsideCost> costs;
        // Record n sits at byte (n - 1) * DbItemRecordSize and becomes row n - 1, so row r always
        // shows record r + 1 after a load.
        if (!DbItemRecordFromBytes(QByteArrayView(bytes).sliced((n - 1) * DbItemRecordSize, DbItemRecordSize), record,
                                   &costs)) {
            ctList1->blockSignals(blocked);
            // A record that will not decode stops the listing. The set-aside costs gathered so far
            // are then not reported.
            return ErrorInfo::failure(-1, QString());
        }
        for (const SetAsideCost &c : costs)
            setAside.push_back({long(record.RecordId), record.ItemName.trimmed(), c});
        SetItemRow(int(n - 1), itemClass, record);
    }
    ctList1->blockSignals(blocked);
    // The set-aside costs are reported only after every row is in place, in one notice for the
    // whole file.
    TellSetAsideCosts(path, setAside);
    return ErrorInfo();
}

// GetItemListText returns the row's columns joined by line feeds and sets status. Extra texts
// beyond the column count are dropped, and missing ones leave their cells blank.
void frmDatabaseManager::SetItemRow(int row, long itemClass, const DbItemRecord &item)
{
    int status = 0;
    const QStringList columns = GetItemListText(int(itemClass), item, status).split(QLatin1Char('\n'));
    QTreeWidgetItem *line = nullptr;
    long recordNumber = 0;
    // An out-of-range row (New passes -1) appends a line. The appended line takes the new row
    // count as its record number, so a sixth row gets record 6. An existing row keeps row + 1.
    if (row < 0 || row >= ctList1->topLevelItemCount()) {
        line = new QTreeWidgetItem(ctList1);
        recordNumber = ctList1->topLevelItemCount();
    } else {
        line = ctList1->topLevelItem(row);
        recordNumber = row + 1;
    }
    for (int c = 0; c < ctList1->columnCount(); ++c)
        line->setText(c, c < columns.size() ? columns[c] : QString());
    line->setData(0, RecordRole, qlonglong(recordNumber));
    line->setData(0, StatusRole, status);
    // The status is clamped to 0..3 to index the four price-status colours, so an out-of-range
    // status is shown with the colour of 0 or 3.
    const QColor colour = ToQColor(PriceStatusColors[size_t(std::clamp(status, 0, 3))]);
    for (int c = 0; c < ctList1->columnCount(); ++c)
        line->setBackground(c, colour);
}

int frmDatabaseManager::SelectedItemRow() const
{
    const QList<QTreeWidgetItem *> selected = ctList1->selectedItems();
    // Returns -1 when nothing is selected. With several selected, the first in selection order is
    // used.
    return selected.isEmpty() ? -1 : ctList1->indexOfTopLevelItem(selected.first());
}

void frmDatabaseManager::SelectItemRow(int row)
{
    // A row outside the list clears the selection instead of failing, so callers may pass -1 or a
    // count that has just shrunk.
    if (row < 0 || row >= ctList1->topLevelItemCount()) {
        ctList1->clearSelection();
        return;
    }
    QTreeWidgetItem *line = ctList1->topLevelItem(row);
    ctList1->setCurrentItem(line);
    line->setSelected(true);
    ctList1->scrollToItem(line);
}

long frmDatabaseManager::ItemRowRecordNumber(int row) const
{
    const QTreeWidgetItem *line = ctList1->topLevelItem(row);
    // topLevelItem gives null for a row out of range, so -1 or a stale row yields record 0.
    return line ? long(line->data(0, RecordRole).toLongLong()) : 0;
}

int frmDatabaseManager::ItemRowCount() const
{
    return ctList1->topLevelItemCount();
}

int frmDatabaseManager::FindItemRowByRecord(long recordNumber) const
{
    // Matches the record number stored under RecordRole, not the row position, so it still works
    // after rows are renumbered.
    return FindListRowByCargo(ctList1, recordNumber, RecordRole);
}

QString frmDatabaseManager::ItemRowText(int row) const
{
    const QTreeWidgetItem *line = ctList1->topLevelItem(row);
    if (!line)
        return QString();
    QStringList texts;
    for (int c = 0; c < ctList1->columnCount(); ++c)
        texts << line->text(c);
    return texts.join(QLatin1Char('\n'));
}

long frmDatabaseManager::ItemRowPriceStatus(int row) const
{
    const QTreeWidgetItem *line = ctList1->topLevelItem(row);
    return line ? line->data(0, StatusRole).toInt() : 0;
}

void frmDatabaseManager::SetItemToolbarState(int row)
{
    // -2 marks "use the current selection", because -1 already means no row.
    if (row == -2)
        row = SelectedItemRow();
    const bool hasRow = row >= 0;
    // In selection mode, buttons 2 to 7 are disabled on the strip alone, which leaves their menu
    // items as they were. Button 1 is not touched here. Choosing an item needs only a selected
    // row.
    if (SetupType != 0) {
        for (int b = 2; b <= 7; ++b)
            cttbItem->Button(b)->setEnabled(false);
        cmdSelect->setEnabled(hasRow);
        return;
    }
    QTreeWidgetItem *node = SelectedNode();
    // New needs a selected category node that is enabled. A category restriction leaves some nodes
    // disabled.
    SetToolButtonEnabled(cttbItem, 1, node && IsNodeEnabled(node));
    for (int b : {2, 3, 4, 7})
        SetToolButtonEnabled(cttbItem, b, hasRow);
    // Adding to a group needs both a selected item and a selected group. HasSelectedGroup is false
    // outside manager mode.
    const bool group = hasRow && HasSelectedGroup();
    SetToolButtonEnabled(cttbItem, 5, group);
    SetToolButtonEnabled(cttbItem, 6, group);
}

// ---- item commands

void frmDatabaseManager::cttbItem_ButtonClick(int button)
{
    if (!cttbItem->IsEnabled(button))
        return;
    // The pressed button stays disabled while its command runs, so a second press cannot start the
    // same command again. It is enabled again before the state is recomputed.
    SetToolButtonEnabled(cttbItem, button, false);

    const QString itemFileName = GetItemFileName();
    DatabaseFile linkFile;
    DatabaseFile itemFile;
    bool ready = true;
    // Duplicate, quick link and delete change QuickLink.dat. The file is opened exclusive and
    // created if it is absent.
    if (button == 3 || button == 4 || button == 7) {
        ErrorInfo error;
        linkFile = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat")), FileAccess::ReadWrite,
                                    FileShare::None, FileCreation::OpenAlways, error);
        if (!linkFile) {
            ShowMessage(QStringLiteral("The following error occurred while trying to open the quick links data file: ")
                            + MessageBreak() + error.Description,
                        MsgExclamation, FileErrorTitle());
            ready = false;
        }
    }
    // The group commands do not touch the item file. Every other command opens the current
    // category's item file exclusively. If any needed file fails to open, no command runs.
    if (ready && button != 5 && button != 6) {
        ErrorInfo error;
        itemFile = OpenDatabaseFile4(AppendToPath(DatabasePath, itemFileName), FileAccess::ReadWrite, FileShare::None,
                                     FileCreation::OpenAlways, error);
        if (!itemFile) {
            ShowMessage(QStringLiteral("The following error occurred while trying to open the  data file '")
                            + itemFileName + QStringLiteral("' for use: ") + MessageBreak() + error.Description,
                        MsgExclamation, FileErrorTitle());
            ready = false;
        }
    }
    if (ready) {
        switch (button) {
        case 1: ItemCommandNew(itemFile); break;
        case 2: ItemCommandEdit(itemFile); break;
        case 3: ItemCommandDuplicate(itemFile, linkFile); break;
        case 4: ItemCommandQuickLink(itemFile, linkFile); break;
        case 5: InventoryManagerServices.AddSelectedItemToGroup(*this, true); break;
        case 6: InventoryManagerServices.AddSelectedItemToGroup(*this, false); break;
        case 7: ItemCommandDelete(itemFile, linkFile); break;
        default: break;
        }
    }
    // Both files are closed here whatever the command did, so commands never keep a file open past
    // the click.
    itemFile.close();
    linkFile.close();
    SetToolButtonEnabled(cttbItem, button, true);
    SetItemToolbarState();
    // Focus returns to this window after any editor or message box the command showed.
    activateWindow();
}

void frmDatabaseManager::ItemCommandNew(DatabaseFile &itemFile)
{
    const QString itemFileName = GetItemFileName();
    QVector<long> ids;
    // The id list starts with one 0 element ahead of the ids the file returns. GETUNIQUERECORDID
    // is given the list's last index.
    ids.append(0);
    ErrorInfo error = GetAllDbItemRecordIds(itemFile, ids);
    if (error.Number != 0) {
        ShowMessage(QStringLiteral("The following error occurred while readinf the data file '") + itemFileName
                        + QStringLiteral("': ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
        return;
    }
    // The editor starts from a cleared item, so nothing from an earlier edit carries into the new
    // record.
    ClearProjectItem(CurrentInventoryItem);
    const QString mainCategory = CurrentCategoryPath.isEmpty() ? QString() : CurrentCategoryPath[0].toUpper();
    // A failed write shows the error and reopens the editor with the same item, so the user can
    // retry or cancel. When EditItemRecord returns true, the command ends with nothing written.
    // The record id is worked out again on each pass.
    for (;;) {
        if (InventoryManagerServices.EditItemRecord(CurrentItemClass, mainCategory, QStringLiteral("New Inventory Item"),
                                                    0, 0))
            return;
        CurrentInventoryItem.RecordId = qint32(GETUNIQUERECORDID(ids, int(ids.size() - 1)));
        const DbItemRecord record = ProjectItemToDbRecord(CurrentInventoryItem);
        long n = 0;
        error = WriteDbItemRecord(itemFile, n, record);
        if (error.Number == 0) {
            // The new row is appended and selected, taking the next record number as SetItemRow
            // numbers appended rows.
            SetItemRow(-1, CurrentItemClass, record);
            SelectItemRow(ItemRowCount() - 1);
            return;
        }
        ShowMessage(QStringLiteral("The following error occurred while saving the record information in the data file '")
                        + itemFileName + QStringLiteral("': ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
    }
}

void frmDatabaseManager::ItemCommandEdit(DatabaseFile &itemFile)
{
    const QString itemFileName = GetItemFileName();
    const int row = SelectedItemRow();
    // The record number comes from the selected row's RecordRole value, not its position. No row
    // gives record 0.
    const long n = ItemRowRecordNumber(row);
    DbItemRecord record;
    ErrorInfo error = ReadDbItemRecord(itemFile, n, record);
    if (error.Number != 0) {
        ShowMessage(QStringLiteral("The following error occurred while trying to read the data file '") + itemFileName
                        + QStringLiteral("' for use: ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
        return;
    }
    // The item carries this file's name, unlike the quick-link command, which passes an empty
    // name.
    CurrentInventoryItem = DbRecordToProjectItem(record, itemFileName);
    const QString mainCategory = CurrentCategoryPath.isEmpty() ? QString() : CurrentCategoryPath[0].toUpper();
    if (InventoryManagerServices.EditItemRecord(CurrentItemClass, mainCategory, QStringLiteral("Edit Inventory Item"), 0,
                                                0))
        return;
    const DbItemRecord changed = ProjectItemToDbRecord(CurrentInventoryItem);
    // Written through a copy, so n still holds the number that was read.
    long at = n;
    error = WriteDbItemRecord(itemFile, at, changed);
    if (error.Number == 0) {
        SetItemRow(row, CurrentItemClass, changed);
    } else {
        // The row keeps the stored values; say why the edit was not kept.
        ShowMessage(QStringLiteral("The following error occurred while saving the record information in the data file '")
                        + itemFileName + QStringLiteral("': ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
    }
}

void frmDatabaseManager::ItemCommandDuplicate(DatabaseFile &itemFile, DatabaseFile &linkFile)
{
    const QString itemFileName = GetItemFileName();
    const int row = SelectedItemRow();
    const long n = ItemRowRecordNumber(row);
    // Every failure below shows this one message and ends the command, leaving whatever steps
    // already succeeded in place.
    auto fail = [&](const ErrorInfo &error) {
        ShowMessage(QStringLiteral("The following error occurred while trying to update the data file '") + itemFileName
                        + QStringLiteral("': ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
    };
    DbItemRecord record;
    ErrorInfo error = ReadDbItemRecord(itemFile, n, record);
    if (error.Number != 0)
        return fail(error);
    QVector<long> ids;
    ids.append(0);
    error = GetAllDbItemRecordIds(itemFile, ids);
    if (error.Number != 0)
        return fail(error);
    record.RecordId = qint32(GETUNIQUERECORDID(ids, int(ids.size() - 1)));
    long p = n;
    // The copy is inserted at position n, so it becomes record n + 1, right after its source. For
    // example, duplicating record 3 of 5 makes the copy record 4, and the old 4 and 5 become 5 and
    // 6.
    error = InsertDbItemRecord(itemFile, p, record);
    if (error.Number != 0)
        return fail(error);

    // The list follows the file: later rows move up one record.
    for (int r = 0; r < ItemRowCount(); ++r) {
        const long number = ItemRowRecordNumber(r);
        if (number > n)
            ctList1->topLevelItem(r)->setData(0, RecordRole, qlonglong(number + 1));
    }
    QTreeWidgetItem *source = ctList1->topLevelItem(row);
    // The clone keeps the source row's texts, status and colours. Only its record number changes,
    // to n + 1, and it goes in right below the source.
    QTreeWidgetItem *copy = source->clone();
    copy->setData(0, RecordRole, qlonglong(n + 1));
    ctList1->insertTopLevelItem(row + 1, copy);
    SelectItemRow(row + 1);

    // Quick links and search links into this file are shifted by +1 from n, as the rows were. If
    // the quick-link shift fails, the search links are left unshifted.
    error = ShiftQuickLinks(linkFile, itemFileName, n, 1);
    if (error.Number != 0)
        return fail(error);
    ShiftSearchLinks(SearchLinks, itemFileName, n, 1);
}

void frmDatabaseManager::ItemCommandQuickLink(DatabaseFile &itemFile, DatabaseFile &linkFile)
{
    const int row = SelectedItemRow();
    const long n = ItemRowRecordNumber(row);
    auto fail = [&](const ErrorInfo &error) {
        ShowMessage(QStringLiteral("The following error occurred while trying to create a quick link: ") + MessageBreak()
                        + error.Description,
                    MsgExclamation, FileErrorTitle());
    };
    DbItemRecord record;
    ErrorInfo error = ReadDbItemRecord(itemFile, n, record);
    if (error.Number == 0) {
        QStringList shown;
        // Case mode 0 keeps the node captions as shown, so the link text names the category as the
        // tree displays it.
        GetTreeNodePath(SelectedNode(), shown, 0);
        const ProjectInventoryItem item = DbRecordToProjectItem(record, QString());
        QuickLinkRecord link;
        // The text is cut to 150 characters before it is stored.
        link.LinkText.set(GetItemDescription(item, shown).left(150));
        link.LinkTarget.set(GetItemFileName());
        link.LinkRecordNumber = qint32(n);
        const long count = GetQuickLinkRecordCount(linkFile);
        // The link goes in just after the current quick-link row, capped at the record count, or
        // first when no row is current. For example, current row 2 with 10 records gives p 3, so
        // the new link becomes record 4 in row 3.
        long p = ctListQuickLinks->currentRow() >= 0 ? std::min<long>(ctListQuickLinks->currentRow() + 1, count) : 0;
        error = InsertQuickLinkRecord(linkFile, p, link);
        if (error.Number == 0) {
            // The row's record number is p + 1 because record numbers are 1-based.
            // InsertQuickLinkRow moves the later rows on by one.
            InsertQuickLinkRow(int(p), link.LinkText.trimmed(), p + 1);
            ctListQuickLinks->setCurrentRow(int(p));
        }
    }
    if (error.Number != 0)
        fail(error);
    // Whether or not the link was made, the quick-links side is brought forward. When the first
    // option is visible and unchecked it is checked; otherwise the quick-links panel is shown
    // directly.
    if (ctOption1[0]->isVisible() && !ctOption1[0]->isChecked())
        ctOption1[0]->setChecked(true);
    else
        ShowListPanel(0);
}

void frmDatabaseManager::ItemCommandDelete(DatabaseFile &itemFile, DatabaseFile &linkFile)
{
    // Only a Yes answer goes on. Any other answer leaves the file and the lists unchanged.
    if (Ask(QStringLiteral("Are you sure you want to delete this item?"), MsgYesNo | MsgQuestion,
            QStringLiteral("Delete Item"))
        != MsgResultYes)
        return;
    const QString itemFileName = GetItemFileName();
    const int row = SelectedItemRow();
    const long n = ItemRowRecordNumber(row);
    ErrorInfo error = DeleteDBItemRecordInFile(itemFile, n);
    if (error.Number != 0) {
        ShowMessage(QStringLiteral("The following error occurred while trying to delete the record from the data file '")
                        + itemFileName + QStringLiteral("': ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
        return;
    }
    // The row is removed only after the record is gone from the file. Rows for later records then
    // drop by one, matching the file.
    delete ctList1->takeTopLevelItem(row);
    for (int r = 0; r < ItemRowCount(); ++r) {
        const long number = ItemRowRecordNumber(r);
        if (number > n)
            ctList1->topLevelItem(r)->setData(0, RecordRole, qlonglong(number - 1));
    }
    // The selection stays at the same position, or moves to the new last row when the last row was
    // deleted.
    if (ItemRowCount() > 0)
        SelectItemRow(std::min(row, ItemRowCount() - 1));

    // The callback removes the list row of each quick link that pointed at the deleted record,
    // matched by its link record number. The links left after n are then shifted back by one.
    error = DeleteQuickLinksTo(linkFile, itemFileName, n, [this](long linkNumber) {
        if (const int r = FindListRowByCargo(ctListQuickLinks, linkNumber, RecordRole); r >= 0)
            RemoveQuickLinkRow(r);
    });
    if (error.Number == 0)
        error = ShiftQuickLinks(linkFile, itemFileName, n, -1);
    if (error.Number != 0) {
        ShowMessage(QStringLiteral("The following error occurred while trying to update the quick links data file '")
                        + QStringLiteral("QuickLink.dat") + QStringLiteral("': ") + MessageBreak() + error.Description,
                    MsgExclamation, FileErrorTitle());
        return;
    }
    // FindSearchLink returns a 1-based index, or 0 when no link to this record remains. Each match
    // is removed from SearchLinks and from the search list row at index - 1, because the two are
    // kept in the same order.
    for (;;) {
        const long index = FindSearchLink(SearchLinks, 1, itemFileName, n);
        if (index == 0)
            break;
        error = DeleteSearchLink(SearchLinks, index);
        if (error.Number != 0) {
            ShowMessage(QStringLiteral("The following error occurred while trying to update the search links: ")
                            + MessageBreak() + error.Description,
                        MsgExclamation, FileErrorTitle());
            return;
        }
        delete ctListSearch->takeItem(int(index - 1));
        ShowSearchResultCount(ctListSearch->count());
    }
    // The shift runs only once every link to record n is gone, so no link is moved onto the
    // deleted number.
    ShiftSearchLinks(SearchLinks, itemFileName, n, -1);
}

// ---- quick links list

void frmDatabaseManager::InsertQuickLinkRow(int row, const QString &text, long recordNumber)
{
    // An out-of-range row is clamped, so the link is placed at the start or the end of the list.
    row = std::clamp(row, 0, ctListQuickLinks->count());
    // Rows after it now stand for the next record.
    for (int r = 0; r < ctListQuickLinks->count(); ++r) {
        QListWidgetItem *line = ctListQuickLinks->item(r);
        const long number = line->data(RecordRole).toLongLong();
        if (number >= recordNumber)
            line->setData(RecordRole, qlonglong(number + 1));
    }
    auto *line = new QListWidgetItem(text);
    line->setData(RecordRole, qlonglong(recordNumber));
    // New rows are never dividers. Dividers appear only when the list is loaded from the file.
    line->setData(DividerRole, false);
    ctListQuickLinks->insertItem(row, line);
}

void frmDatabaseManager::RemoveQuickLinkRow(int row)
{
    QListWidgetItem *line = ctListQuickLinks->item(row);
    if (!line)
        return;
    const long removed = line->data(RecordRole).toLongLong();
    delete ctListQuickLinks->takeItem(row);
    // Only numbers above the removed one drop by one. Equal numbers cannot remain, because each
    // row holds a distinct record.
    for (int r = 0; r < ctListQuickLinks->count(); ++r) {
        QListWidgetItem *other = ctListQuickLinks->item(r);
        const long number = other->data(RecordRole).toLongLong();
        if (number > removed)
            other->setData(RecordRole, qlonglong(number - 1));
    }
}

ErrorInfo frmDatabaseManager::LoadQuickLinks()
{
    ctListQuickLinks->clear();
    const QString path = AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat"));
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
    // When the file cannot be opened, error number 53 gives an empty list and no error. Any other
    // open error is returned.
    if (!file)
        return error.Number == 53 ? ErrorInfo() : error;
    QList<QuickLinkRecord> links;
    const long count = GetQuickLinkRecordCount(file);
    // A record that fails to read ends the listing with the rows read so far, and still returns no
    // error.
    for (long n = 1; n <= count; ++n) {
        QuickLinkRecord link;
        if (ReadQuickLinkRecord(file, n, link).Number != 0)
            break;
        // A link record number of -1 marks a divider. Dividers are shown bold, and the go-to
        // button stays disabled on them.
        const bool divider = link.LinkRecordNumber == -1;
        // Under a category restriction, dividers are dropped, and so are links whose target,
        // trimmed and upper-cased, does not begin with the restriction. Row cargo stays the file
        // record number, so the numbers can skip where rows were dropped.
        if (!CategoryRestriction.trimmed().isEmpty()) {
            if (divider
                || !link.LinkTarget.trimmed().toUpper().startsWith(CategoryRestriction.trimmed().toUpper()))
                continue;
        }
        auto *line = new QListWidgetItem(link.LinkText.trimmed(), ctListQuickLinks);
        line->setData(RecordRole, qlonglong(n));
        line->setData(DividerRole, divider);
        if (divider) {
            QFont font = line->font();
            font.setBold(true);
            line->setFont(font);
        }
    }
    return ErrorInfo();
}

void frmDatabaseManager::SetQuickLinksToolbarState()
{
    const int row = ctListQuickLinks->currentRow();
    const bool has = row >= 0 && row < ctListQuickLinks->count();
    const bool divider = has && ctListQuickLinks->item(row)->data(DividerRole).toBool();
    // Go needs a row that is not a divider. Up needs a row below the first, down needs one above
    // the last, and buttons 4 to 6 need only a row.
    SetToolButtonEnabled(cttbQuickLinks, 1, has && !divider);
    SetToolButtonEnabled(cttbQuickLinks, 2, has && row > 0);
    SetToolButtonEnabled(cttbQuickLinks, 3, has && row < ctListQuickLinks->count() - 1);
    for (int b = 4; b <= 6; ++b)
        SetToolButtonEnabled(cttbQuickLinks, b, has);
}

void frmDatabaseManager::cttbQuickLinks_ButtonClick(int button)
{
    if (!cttbQuickLinks->IsEnabled(button))
        return;
    SetToolButtonEnabled(cttbQuickLinks, button, false);
    if (button == 1) {
        const int row = ctListQuickLinks->currentRow();
        // Taken from the row's cargo, not its position, because a category restriction can leave
        // rows whose position and record number differ.
        const long n = row >= 0 ? ctListQuickLinks->item(row)->data(RecordRole).toLongLong() : 0;
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat")),
                                             FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
        if (!file) {
            ShowMessage(QStringLiteral("The following error has occurred while trying to open the quick links file: ")
                            + MessageBreak() + error.Description,
                        MsgExclamation, QStringLiteral("Quick Link Error "));
        } else {
            QuickLinkRecord link;
            error = ReadQuickLinkRecord(file, n, link);
            // The file is closed before going to the link, so it is not held while the category
            // and items load.
            file.close();
            if (error.Number != 0)
                ShowMessage(QStringLiteral("The following error occurred while trying to accessing the quick link file: ")
                                + MessageBreak() + error.Description,
                            MsgInformation, QStringLiteral("Quick Link Error"));
            else
                GoToItemLink(link.LinkTarget.trimmed(), link.LinkRecordNumber);
        }
    } else {
        // Every other quick-link button goes to the services object, which takes the window as its
        // argument.
        InventoryManagerServices.RunQuickLinkCommand(*this, button);
    }
    SetToolButtonEnabled(cttbQuickLinks, button, true);
    SetQuickLinksToolbarState();
}

void frmDatabaseManager::ShowListPanel(int option)
{
    // Any option other than 1 shows the quick-links panel.
    SearchVisible = option == 1 ? 1 : 0;
    picframe[2]->setVisible(option == 0);
    picframe[3]->setVisible(option == 1);
    // Under a category restriction, the visibility of menu items 5 and 6 is not changed here.
    if (CategoryRestriction.isEmpty()) {
        SetMenuVisible(5, option == 0);
        SetMenuVisible(6, option == 1);
    }
    // The title bar is raised so that neither panel covers it.
    picTitleBar2->raise();
    SetQuickLinksToolbarState();
}

bool frmDatabaseManager::GoToItemLink(const QString &fileName, long recordNumber, std::function<void()> then)
{
    // A link that fails the validity check stops here with a message, and the link is not
    // followed.
    if (!IsValidItemLink(DatabasePath, fileName, recordNumber)) {
        ShowMessage(QStringLiteral("This inventory file that this link is pointing to is not valid any more. You may "
                                   "want to remove this link."),
                    MsgInformation, QStringLiteral("Quick Link Error"));
        return false;
    }
    // A failure to select the sub category is reported, but the code still goes on to wait for the
    // node click and select the item.
    if (SelectCategoryNode(fileName.trimmed(), -1) != 0)
        ShowMessage(QStringLiteral("This link is pointing to a sub category that doesn't exist any more. You may want "
                                   "to remove this link."),
                    MsgInformation, QStringLiteral("Quick Link Error"));
    // The item rows exist only once the node click has loaded them, so the row is looked up by
    // record number then. If the record is not listed, no row is selected, but the toolbar is
    // updated and `then` still runs.
    WhenNodeClickDone([this, recordNumber, then = std::move(then)] {
        const int row = FindItemRowByRecord(recordNumber);
        if (row >= 0)
            SelectItemRow(row);
        SetItemToolbarState();
        if (then)
            then();
    });
    // True means only that the link was valid. The item may be selected after this returns.
    return true;
}

// ---- groups list

void frmDatabaseManager::LoadGroupList()
{
    ctlistGroups[0]->clear();
    // Element 0 of the names is the array's empty placeholder.
    ctlistGroups[0]->addItems(GetInventoryGroupNames(QString(), true, 0).mid(1));
    // With no current row, no group counts as selected, so the group buttons start disabled.
    ctlistGroups[0]->setCurrentRow(-1);
}

bool frmDatabaseManager::HasSelectedGroup() const
{
    // Groups are never counted as selected in selection mode.
    return SetupType == 0 && ctlistGroups[0]->currentRow() >= 0;
}

void frmDatabaseManager::SetGroupsToolbarState()
{
    const bool group = HasSelectedGroup();
    // Adding a group needs only manager mode. Buttons 2 to 4 need a selected group. Every button
    // on the other two strips is disabled here.
    SetToolButtonEnabled(cttbGroups[0], 1, SetupType == 0);
    for (int b = 2; b <= 4; ++b)
        SetToolButtonEnabled(cttbGroups[0], b, group);
    for (int b = 1; b <= 2; ++b)
        SetToolButtonEnabled(cttbGroups[1], b, false);
    for (int b = 1; b <= 3; ++b)
        SetToolButtonEnabled(cttbGroups[2], b, false);
    // This runs last, so any state it sets on the group strips wins over the ones set above.
    InventoryManagerServices.GroupToolbarStates(*this);
}
