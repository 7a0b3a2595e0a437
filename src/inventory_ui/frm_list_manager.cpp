/*
 * Shows the fixed-width records of a selection list file as rows of List1 and lets the user move
 * the selected entry up or down or delete it. Setup reads every whole record into the list. Each
 * item action, from a button or the Delete key, reopens the file and changes it first, then
 * changes the list only when the file change succeeded, so row m keeps matching record m+1.
 * RunSelectionListManager builds the dialog, sets it up and runs it modally.
 */
#include "inventory_ui/frm_list_manager.h"

#include "inventory/database_files.h"
#include "inventory_ui/inventory_manager_services.h"
#include "platform/messages.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include <memory>

namespace {

// Exchanges records a and b (from 1) in one change of the file, so a failed write never
// leaves one entry twice and the other lost.
ErrorInfo SwapSelectionListRecords(DatabaseFile &file, int width, long a, long b)
{
    QByteArray bytes;
    ErrorInfo error = file.readAll(bytes);
    if (!error.ok())
        return error;
    // Only whole records count, so trailing bytes are ignored: 100 bytes at width 30 give 3
    // records. A width of 0 gives 0 records, so every index is refused.
    const long count = width > 0 ? long(bytes.size() / width) : 0;
    if (a < 1 || b < 1 || a > count || b > count)
        return ErrorInfo::failure(-1, DatabaseIndexOutOfRangeText());
    const qint64 offA = qint64(a - 1) * width;
    const qint64 offB = qint64(b - 1) * width;
    // Record a is copied before the first replace overwrites its bytes. For example, width 30,
    // a=2, b=3 moves bytes 60 to 89 to offset 30 and the copy to offset 60.
    const QByteArray recordA = bytes.mid(offA, width);
    bytes.replace(offA, width, bytes.mid(offB, width));
    bytes.replace(offB, width, recordA);
    // The whole changed buffer goes back in one call rather than two record writes.
    return file.replaceContents(bytes);
}

} // namespace

frmDatabaseListManager::frmDatabaseListManager(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("List Manager"));
    setFont(DialogFont(8.25));
    MakeFixedDialog(this, 352, 265);

    List1 = new QListWidget(this);
    List1->setGeometry(8, 8, 220, 249);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->installEventFilter(this);
    // Both signals keep the enabled state of the three item buttons matched to the selection.
    connect(List1, &QListWidget::itemClicked, this, [this] { UpdateItemButtons(); });
    connect(List1, &QListWidget::currentRowChanged, this, [this] { UpdateItemButtons(); });

    const QString captions[3] = {QStringLiteral("Move Item Up"), QStringLiteral("Move Item Down"),
                                 QStringLiteral("Delete Item")};
    for (int b = 0; b < 3; ++b) {
        ctcmdItem[size_t(b)] = new QPushButton(captions[b], this);
        ctcmdItem[size_t(b)]->setGeometry(236, 8 + b * 32, 108, 27);
        ctcmdItem[size_t(b)]->setAutoDefault(false);
        connect(ctcmdItem[size_t(b)], &QPushButton::clicked, this, [this, b] { ctcmdItem_Click(b); });
    }
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setGeometry(236, 230, 108, 27);
    connect(Command1, &QPushButton::clicked, this, [this] { accept(); });
    // With no row selected yet, all three item buttons start disabled.
    UpdateItemButtons();
}

QString frmDatabaseListManager::FilePath() const
{
    // Only a plain name of the database folder is opened.
    return GetDatabaseFilePath(DatabasePath, ListFileName, QStringLiteral("zql"));
}

void frmDatabaseListManager::ShowFileError(const ErrorInfo &error, const QString &title) const
{
    const QString text = error.Description.isEmpty() ? GetSystemErrorText(error.Number) : error.Description;
    InventoryManagerServices.ShowMessage(
        QStringLiteral("The following error occurred while accessing the selection list file '") + ListFileName
            + QStringLiteral("':\r\n\r\n") + text,
        MsgExclamation, title);
}

void frmDatabaseListManager::Setup(const QString &file_name, long record_length)
{
    LogLine(QStringLiteral("frmDatabaseListManager.Setup"));
    LogLine(QStringLiteral("    - File: ") + file_name);
    ListFileName = file_name;
    RecordWidth = record_length;
    for (QPushButton *button : ctcmdItem)
        SetButtonTextColour(button, ToQColor(TranslateColor(ColorTable[12])));

    List1->clear();
    const QString path = FilePath();
    if (!path.isEmpty() && DoesFileExist(path)) {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile3(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting,
                                              error);
        if (file) {
            // The count comes from the file size at the record width, and records are read by
            // index from 1, as the swap helper numbers them.
            const long count = RecordWidth > 0 ? long(file.size() / RecordWidth) : 0;
            for (long n = 1; n <= count; ++n) {
                QString entry;
                error = ReadSelectionListRecord(file, int(RecordWidth), n, entry);
                // A failed read stops the loading and keeps the rows read so far. The error is
                // reported after the file is closed.
                if (!error.ok())
                    break;
                List1->addItem(entry.trimmed());
            }
            file.close();
        }
        if (!error.ok())
            ShowFileError(error, QStringLiteral("Selection List Error"));
    }
    UpdateItemButtons();
}

void frmDatabaseListManager::UpdateItemButtons()
{
    // A row counts only when its item is selected, not merely current. With 3 rows, row 0 enables
    // Down and Delete, and row 2 enables Up and Delete.
    const int row = List1->currentItem() && List1->currentItem()->isSelected() ? List1->currentRow() : -1;
    ctcmdItem[0]->setEnabled(row > 0);
    ctcmdItem[1]->setEnabled(row >= 0 && row < List1->count() - 1);
    ctcmdItem[2]->setEnabled(row >= 0);
}

void frmDatabaseListManager::ctcmdItem_Click(int b)
{
    // A click that the current selection does not allow is refused, whether it comes from a button
    // or the Delete key.
    if (b < 0 || b > 2 || !ctcmdItem[size_t(b)]->isEnabled())
        return;
    QPushButton *button = ctcmdItem[size_t(b)];
    // The button stays disabled while the file is changed, so the same action cannot start again
    // during it.
    button->setEnabled(false);

    const QString path = FilePath();
    if (!path.isEmpty() && DoesFileExist(path)) {
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile3(path, FileAccess::ReadWrite, FileShare::None, FileCreation::OpenExisting,
                                              error);
        const int m = List1->currentItem() && List1->currentItem()->isSelected() ? List1->currentRow() : -1;
        const int width = int(RecordWidth);
        if (file) {
            if (b == 0 && m > 0) {
                // List row m is record m+1. Moving row 2 up exchanges records 3 and 2, then swaps
                // the texts of rows 1 and 2 and makes row 1 current.
                error = SwapSelectionListRecords(file, width, m + 1, m);
                if (error.ok()) {
                    const QString upper = List1->item(m - 1)->text();
                    List1->item(m - 1)->setText(List1->item(m)->text());
                    List1->item(m)->setText(upper);
                    List1->setCurrentRow(m - 1);
                }
            } else if (b == 1 && m >= 0 && m < List1->count() - 1) {
                error = SwapSelectionListRecords(file, width, m + 1, m + 2);
                if (error.ok()) {
                    const QString lower = List1->item(m + 1)->text();
                    List1->item(m + 1)->setText(List1->item(m)->text());
                    List1->item(m)->setText(lower);
                    List1->setCurrentRow(m + 1);
                }
            } else if (b == 2 && m >= 0) {
                // After a delete, the entry that took the deleted one's place becomes current, or
                // the new last one when the last was deleted. Deleting row 4 of 5 leaves 4 rows
                // and selects row 3.
                error = DeleteDBSelectionListRecord(file, width, m + 1);
                if (error.ok()) {
                    delete List1->takeItem(m);
                    const int next = m < List1->count() ? m : List1->count() - 1;
                    if (next >= 0)
                        List1->setCurrentRow(next);
                    else
                        List1->setCurrentRow(-1);
                }
            }
            file.close();
        }
        // When the file is missing or the path is empty, nothing changes and no message appears.
        if (!error.ok())
            ShowFileError(error, QStringLiteral("Selection List File Error"));
    }

    // UpdateItemButtons then sets the final state of every item button from the new selection.
    button->setEnabled(true);
    UpdateItemButtons();
}

void frmDatabaseListManager::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is centred only on its first showing.
    if (!m_activated) {
        m_activated = true;
        CentreOnScreen(this);
    }
    // The focus goes to Close when there is no entry to manage.
    if (List1->count() == 0)
        Command1->setFocus(Qt::OtherFocusReason);
    else
        List1->setFocus(Qt::OtherFocusReason);
}

bool frmDatabaseListManager::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key in the list acts as Delete Item. It is consumed even when that button is
    // disabled, so the list never receives it.
    if (watched == List1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (ctcmdItem[2]->isEnabled())
            ctcmdItem_Click(2);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void RunSelectionListManager(QWidget *parent, const QString &fileName, int width)
{
    auto window = std::make_unique<frmDatabaseListManager>(parent);
    window->Setup(fileName, width);
    window->exec();
    // After the modal run, the dialog is hidden and LetMessagesRunWithoutInput is called before
    // the unique_ptr destroys it at the end of the function.
    window->hide();
    LetMessagesRunWithoutInput();
}
