/*
 * Searches every *.zqi item file in DatabasePath in one synchronous pass, filling ctListSearch and
 * a parallel SearchLinks list so that list row i is SearchLinks[i]. While the search runs, button
 * 4 becomes Stop Search, StopSearchRequested is polled between files and between records, and
 * CancelOnlyInput lets only that button through. The other search buttons jump to the chosen
 * record and may then run an item add-to-group command.
 */
#include "inventory_ui/frm_database_manager.h"

#include "inventory/database_files.h"
#include "inventory/file_access.h"
#include "inventory/item_texts.h"
#include "inventory_ui/inventory_manager_services.h"
#include "platform/gui/held_disabled.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

long frmDatabaseManager::SearchDatabase(const QString &searchText)
{
    SearchLinks.clear();
    ctListSearch->clear();
    long found = 0;
    const QStringList files = ListInventoryFiles(DatabasePath, {QStringLiteral("*.zqi")});
    for (const QString &path : files) {
        if (StopSearchRequested)
            break;
        ErrorInfo error;
        DatabaseFile file = OpenDatabaseFile4(path, FileAccess::Read, FileShare::Read, FileCreation::OpenExisting, error);
        if (!file)
            continue;
        const QString fileName = QFileInfo(path).fileName();
        // The category path comes from the file name without its four-character extension; for
        // example, Lights_Indoor.zqi gives Lights and Indoor.
        const QStringList categoryParts = fileName.left(fileName.size() - 4).split(QLatin1Char('_'));
        const long count = GetDbItemRecordCount(file);
        // Records are numbered from 1. A record is listed only when it reads back with error
        // number 0 and matches the search text.
        for (long n = 1; n <= count && !StopSearchRequested; ++n) {
            DbItemRecord record;
            if (ReadDbItemRecord(file, n, record).Number == 0 && IsSearchMatch(searchText, record)) {
                // Appended in step with the list row, so a row number indexes its link.
                SearchLinks.append({fileName, n});
                ++found;
                const QString description = GetItemDescription(record, categoryParts);
                ctListSearch->addItem(description);
                // A narrow column cuts the row: the whole of it on hover.
                ctListSearch->item(ctListSearch->count() - 1)->setToolTip(description);
            }
            // Stop Search and the close box are seen between records.
            if (m_searchInput)
                m_searchInput->LetCancelIn();
        }
        file.close();
    }
    return found;
}

void frmDatabaseManager::ShowSearchResultCount(long n)
{
    // Gives "1 Record found" for one; any other count, including 0, gives the number followed by
    // "Records found". The layout is redone only once the form is ready.
    lblSearchResults->setText(n == 1 ? QStringLiteral("1 Record found") : QString::number(n) + QStringLiteral(" Records found"));
    if (FormReady)
        ArrangePanels();
}

// While a search runs, button 4 stays enabled as Stop; otherwise it needs non-blank search text.
// Menu item 64 takes the button's text. Buttons 1 to 3 need a selected row and no running search,
// and buttons 2 and 3 also need a selected group.
void frmDatabaseManager::SetSearchToolbarState()
{
    QAction *start = cttbSearch->Button(4);
    if (SearchRunning) {
        SetToolButtonEnabled(cttbSearch, 4, true);
        start->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
        start->setText(QStringLiteral("Stop Search"));
        start->setToolTip(QStringLiteral("Stop Search"));
    } else {
        SetToolButtonEnabled(cttbSearch, 4, !txtSearch->text().trimmed().isEmpty());
        start->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        start->setText(QStringLiteral("Start Search"));
        start->setToolTip(QStringLiteral("Start Search"));
    }
    if (QAction *item = MenuItem(64))
        item->setText(start->text());
    const bool row = !SearchRunning && ctListSearch->currentRow() >= 0;
    SetToolButtonEnabled(cttbSearch, 1, row);
    SetToolButtonEnabled(cttbSearch, 2, row && HasSelectedGroup());
    SetToolButtonEnabled(cttbSearch, 3, row && HasSelectedGroup());
}

void frmDatabaseManager::cttbSearch_ButtonClick(int button)
{
    if (button == 4) {
        // A click during the scan only raises the flag; the running loop sees it at its next
        // check.
        if (SearchRunning) {
            StopSearchRequested = true;
            return;
        }
        if (!cttbSearch->IsEnabled(4))
            return;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // SearchRunning is set before the toolbar update so that button 4 is drawn as Stop Search.
        SearchRunning = true;
        StopSearchRequested = false;
        picframe[0]->setEnabled(false);
        picframe[1]->setEnabled(false);
        SetSearchToolbarState();
        SearchText = txtSearch->text().trimmed();
        // Only Stop Search takes input while the scan goes on; the close box is held back.
        m_searchInput = std::make_unique<CancelOnlyInput>(cttbSearch->widgetForAction(cttbSearch->Button(4)));
        const long n = SearchDatabase(txtSearch->text());
        m_searchInput.reset();
        ShowSearchResultCount(n);
        SearchRunning = false;
        StopSearchRequested = false;
        picframe[0]->setEnabled(true);
        picframe[1]->setEnabled(true);
        SetSearchToolbarState();
        QApplication::restoreOverrideCursor();
        // A close asked for during the scan is carried out here, after the form's state is
        // restored, and it skips the no-match message.
        if (PRV_Canceled && m_closeRequested) {
            UnloadWindow();
            return;
        }
        if (n == 0)
            ShowMessage(QStringLiteral("No matching records were found."), MsgInformation, QStringLiteral("Search Results"));
        return;
    }
    if (!cttbSearch->IsEnabled(button))
        return;
    const int row = ctListSearch->currentRow();
    if (row < 0 || row >= SearchLinks.size())
        return;
    // The button is held off while the jump runs so it cannot start a second jump.
    SetToolButtonEnabled(cttbSearch, button, false);
    const SearchLink link = SearchLinks[row];
    // After the jump, search button 2 runs item button 5 and search button 3 runs item button 6:
    // the Add As Main and Add As Additional commands, ids 45 and 46.
    GoToItemLink(link.ItemFileName, link.RecordNumber, [this, button] {
        if (button == 2 || button == 3) {
            const int itemButton = button == 2 ? 5 : 6;
            if (cttbItem->IsEnabled(itemButton))
                cttbItem_ButtonClick(itemButton);
        }
    });
    SetToolButtonEnabled(cttbSearch, button, true);
    SetSearchToolbarState();
}
