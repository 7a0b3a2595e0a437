/*
 * Runs the inventory manager's quick-link toolbar commands on QuickLink.dat and keeps the window's
 * list in step with the file. Each row stores its record number under RecordRole and its divider
 * mark under DividerRole. After an insert or a delete, the stored numbers are shifted so that each
 * row still points at its own record. RunQuickLinkCommand opens the file for each command, passes
 * it to the helper for the button, and closes it afterwards.
 */
#include "inventory_ui/quick_link_commands.h"

#include "inventory/database_files.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/inventory_editors.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/item_links.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"

#include <QListWidget>

namespace {

// The list rows' data, as the manager's list keeps it.
constexpr int RecordRole = Qt::UserRole;
constexpr int DividerRole = Qt::UserRole + 1;
// The longest text that the divider and edit prompts accept.
constexpr int MaxLinkText = 150;

const QString ErrorTitle = QStringLiteral("Quick Link Error ");

void Warn(const QString &lead, const ErrorInfo &error)
{
    InventoryManagerServices.ShowMessage(lead + MessageBreak() + error.Description, MsgExclamation, ErrorTitle);
}

void AccessFailed(const ErrorInfo &error)
{
    Warn(QStringLiteral("The following error has occurred while accessing the quick links file: "), error);
}

void SetDividerLook(QListWidgetItem *line, bool divider)
{
    QFont font = line->font();
    font.setBold(divider);
    line->setFont(font);
}

long RowRecord(const QListWidget *list, int row)
{
    const QListWidgetItem *line = list->item(row);
    // A missing row gives 0.
    return line ? long(line->data(RecordRole).toLongLong()) : 0;
}

void MoveRow(QListWidget *list, DatabaseFile &file, int row, int other)
{
    const long n = RowRecord(list, row);
    const long m = RowRecord(list, other);
    // The file swaps first, and the list changes only when the swap succeeded, so the list does
    // not show an order the file lacks.
    const ErrorInfo error = SwapQuickLinkRecords(file, n, m);
    if (error.Number != 0) {
        AccessFailed(error);
        return;
    }
    // Each row keeps its record number; the texts and divider marks change places.
    QListWidgetItem *a = list->item(row);
    QListWidgetItem *b = list->item(other);
    const QString text = a->text();
    const bool divider = a->data(DividerRole).toBool();
    a->setText(b->text());
    a->setData(DividerRole, b->data(DividerRole));
    SetDividerLook(a, a->data(DividerRole).toBool());
    b->setText(text);
    b->setData(DividerRole, divider);
    SetDividerLook(b, divider);
    // The selection follows the moved entry to its new row.
    list->setCurrentRow(other);
}

void AddDivider(QListWidget *list, DatabaseFile &file, int row)
{
    const long n = row >= 0 ? RowRecord(list, row) : 0;
    QString text;
    // A failed insert asks again; cancelling the prompt ends with nothing changed.
    for (;;) {
        if (!InventoryEditorServices.AskText(QStringLiteral("Quick Link Divider"), 0, QStringLiteral("Divider Text:"),
                                             QString(), MaxLinkText, QString(), false, text))
            return;
        QuickLinkRecord link;
        link.LinkText.set(text.trimmed());
        link.LinkTarget.clear();
        // A divider has no target and a record number of -1.
        link.LinkRecordNumber = -1;
        // p starts at the current row's record, or 0 when no row is selected. After the call the
        // new record is taken to be p + 1, and rows above p move up by one. Example: with p 3,
        // rows holding 4 and 5 become 5 and 6, and the divider takes 4.
        long p = n;
        const ErrorInfo error = InsertQuickLinkRecord(file, p, link);
        if (error.Number != 0) {
            AccessFailed(error);
            continue;
        }
        // Rows of later records now show the next record.
        for (int r = 0; r < list->count(); ++r) {
            const long number = RowRecord(list, r);
            if (number > p)
                list->item(r)->setData(RecordRole, qlonglong(number + 1));
        }
        auto *line = new QListWidgetItem(text.trimmed());
        line->setData(RecordRole, qlonglong(p + 1));
        line->setData(DividerRole, true);
        SetDividerLook(line, true);
        // Placed just below the current row, or at the top when there is none (row -1 gives
        // position 0).
        list->insertItem(std::min(row + 1, list->count()), line);
        return;
    }
}

void EditText(QListWidget *list, DatabaseFile &file, int row)
{
    long n = RowRecord(list, row);
    QuickLinkRecord link;
    // A record that cannot be read ends the command without a message.
    if (ReadQuickLinkRecord(file, n, link).Number != 0)
        return;
    QString text = link.LinkText.trimmed();
    for (;;) {
        // The prompt starts with the stored text. After a failed write the error is shown and the
        // prompt opens again with what was typed.
        if (!InventoryEditorServices.AskText(QStringLiteral("Edit Quick Link Text"), 7500, QStringLiteral("Text:"),
                                             text, MaxLinkText, QString(), false, text))
            return;
        link.LinkText.set(text.trimmed());
        const ErrorInfo error = WriteQuickLinkRecord(file, n, link);
        if (error.Number == 0) {
            list->item(row)->setText(text.trimmed());
            return;
        }
        AccessFailed(error);
    }
}

void DeleteRow(QListWidget *list, DatabaseFile &file, int row)
{
    if (InventoryManagerServices.ShowMessage(QStringLiteral("Are you sure that you want to delete this item?    \r\n"),
                                             MsgYesNo | MsgQuestion, QStringLiteral("Delete Quick Link Item"))
        != MsgResultYes)
        return;
    const long n = RowRecord(list, row);
    const ErrorInfo error = DeleteDBQuickLinkRecord(file, n);
    if (error.Number != 0) {
        Warn(QStringLiteral("The following error has occurred while modifying the quick links: "), error);
        return;
    }
    // takeItem only detaches the row from the list, so delete frees it.
    delete list->takeItem(row);
    // Rows of later records step down by one, matching the renumbering in the file.
    for (int r = 0; r < list->count(); ++r) {
        const long number = RowRecord(list, r);
        if (number > n)
            list->item(r)->setData(RecordRole, qlonglong(number - 1));
    }
    // Selects the row that took the deleted row's place, or the new last row. When the list is now
    // empty this is -1, which clears the selection.
    list->setCurrentRow(std::min(row, list->count() - 1));
}

} // namespace

void RunQuickLinkCommand(frmDatabaseManager &window, int button)
{
    LogLine(QStringLiteral("frmDatabaseManager.cttbQuickLinks_ButtonClick (%1)").arg(button));
    QListWidget *list = window.ctListQuickLinks;
    // Only buttons 2 to 6 act. Any other button, or a window without the list, returns before the
    // file is opened.
    if (!list || button < 2 || button > 6)
        return;
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile(AppendToPath(DatabasePath, QStringLiteral("QuickLink.dat")),
                                         FileAccess::ReadWrite, FileShare::None, FileCreation::OpenAlways, error);
    if (!file) {
        Warn(QStringLiteral("The following error has occurred while trying to open the quick links file: "), error);
        return;
    }
    const int row = list->currentRow();
    const bool has = row >= 0 && row < list->count();
    switch (button) {
    case 2:
        // Up needs a row above and down needs a row below. Edit and delete need a selected row,
        // while a divider can be added with none.
        if (has && row > 0)
            MoveRow(list, file, row, row - 1);
        break;
    case 3:
        if (has && row < list->count() - 1)
            MoveRow(list, file, row, row + 1);
        break;
    case 4:
        AddDivider(list, file, has ? row : -1);
        break;
    case 5:
        if (has)
            EditText(list, file, row);
        break;
    case 6:
        if (has)
            DeleteRow(list, file, row);
        break;
    default:
        break;
    }
    file.close();
}
