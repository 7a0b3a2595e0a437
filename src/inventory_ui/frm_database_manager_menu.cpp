/*
 * Builds the main menu bar from a flat table of rows, each naming its parent popup by id. It keeps
 * two maps: m_popups, from popup id to its QMenu so later rows can attach to it, and m_menu, from
 * every id to its action. A command id is a tool strip's base plus a button number, so
 * SetToolButtonEnabled keeps each menu item in step with its button and commandbarMainMenu_Execute
 * turns an id back into that button's click or a group command. The File commands ask for a
 * folder, run an import behind a progress panel, reload the view and show a report.
 */
#include "inventory_ui/frm_database_manager.h"

#include "inventory/inventory_import.h"
#include "inventory_ui/inventory_manager_services.h"
#include "platform/messages.h"
#include "shell/core/fileio.h"
#include "shell/core/inventory_folders.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/progress_bar.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>

namespace {

// One menu entry. A row's parent must appear earlier in kMenu, because BuildMenu looks up the
// parent popup when it reaches the row.
struct MenuRow
{
    long id;
    long parent; // 0 the menu bar
    const char *caption;
    // True makes a submenu that later rows can name as their parent; false makes a command whose
    // trigger goes to commandbarMainMenu_Execute.
    bool popup;
};

// The menu in display order.
const MenuRow kMenu[] = {
    {1, 0, "&File", true},
    {11, 1, "Set Inventory Path...", false},
    {12, 1, "Import", true},
    {13, 12, "Inventory....", false},
    {14, 12, "Quick Links....", false},
    {15, 1, "E&xit", false},
    {3, 0, "&Categories", true},
    {31, 3, "New Sub Category", false},
    {32, 3, "Rename Sub Category", false},
    {33, 3, "Delete Sub Category", false},
    {4, 0, "&Inventory", true},
    {41, 4, "New Item", false},
    {43, 4, "Duplicate The Selected Item", false},
    {44, 4, "Create A Quick Link For The Selected Item", false},
    {45, 4, "Add As Main Inventory To Selected Inventory Group", false},
    {46, 4, "Add As Additional Inventory To Selected Inventory Group", false},
    {42, 4, "Edit Item...", false},
    {47, 4, "Delete Item...", false},
    {5, 0, "&Quick Links", true},
    {51, 5, "Go To The Selected Item", false},
    {52, 5, "Move Item Up", false},
    {53, 5, "Move Item Down", false},
    {54, 5, "Add A Divider...", false},
    {55, 5, "Edit...", false},
    {56, 5, "Delete...", false},
    {6, 0, "Search", true},
    {61, 6, "Go To The Selected Item", false},
    {62, 6, "Add As Main Inventory To Selected Inventory Group", false},
    {63, 6, "Add As Additional Inventory To Selected Inventory Group", false},
    {64, 6, "Start Search", false},
    {7, 0, "&Groups", true},
    {71, 7, "New Inventory Group", false},
    {72, 7, "Rename The Selected Group", false},
    {73, 7, "Duplicate The Selected Group", false},
    {74, 7, "Delete The Selected Group", false},
    {80, 7, "Main Inventory Item", true},
    {81, 80, "Go To The Main Inventory Item", false},
    {82, 80, "Delete The Main Inventory Item", false},
    {90, 7, "Additional Inventory Items", true},
    {91, 90, "Go To The Selected Inventory Item", false},
    {92, 90, "Change The Quantity For The Selected Inventory Items", false},
    {93, 90, "Delete The Selected Inventory Items", false},
};

} // namespace

// Can be called again: the bar and both maps are emptied first, so no action from an earlier build
// is left behind. Row order in kMenu is the display order, which is why item 42 sits after 46.
void frmDatabaseManager::BuildMenu()
{
    commandbarMainMenu->clear();
    m_menu.clear();
    m_popups.clear();
    commandbarMainMenu->setFont(DialogFont(10));
    for (const MenuRow &row : kMenu) {
        const QString caption = QString::fromLatin1(row.caption);
        QAction *action = nullptr;
        if (row.popup) {
            // Rows with parent 0 go on the bar itself; the others go under the popup already
            // stored for their parent.
            auto *menu = row.parent == 0 ? commandbarMainMenu->addMenu(caption) : m_popups[row.parent]->addMenu(caption);
            menu->setFont(DialogFont(10));
            m_popups.insert(row.id, menu);
            // The popup's own action is kept under its id too, so a whole submenu such as 80 or 90
            // can be enabled or disabled like any item.
            action = menu->menuAction();
        } else {
            action = m_popups[row.parent]->addAction(caption);
            const long id = row.id;
            connect(action, &QAction::triggered, this, [this, id] { commandbarMainMenu_Execute(id); });
        }
        m_menu.insert(row.id, action);
    }
    // Ctrl+Q works wherever the focus is in the window.
    QAction *exit = m_menu.value(15);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    exit->setShortcutContext(Qt::WindowShortcut);
    // Also added to the window's own actions, so its shortcut belongs to this window and not only
    // to the menu.
    addAction(exit);
}

// Returns null for an id that was never built, so the setters below ignore unknown ids and the two
// Is checks report false.
QAction *frmDatabaseManager::MenuItem(long id) const
{
    return m_menu.value(id, nullptr);
}

void frmDatabaseManager::SetMenuEnabled(long id, bool enabled)
{
    if (QAction *action = MenuItem(id))
        action->setEnabled(enabled);
}

void frmDatabaseManager::SetMenuVisible(long id, bool visible)
{
    if (QAction *action = MenuItem(id))
        action->setVisible(visible);
}

bool frmDatabaseManager::IsMenuEnabled(long id) const
{
    const QAction *action = MenuItem(id);
    return action && action->isEnabled();
}

bool frmDatabaseManager::IsMenuVisible(long id) const
{
    const QAction *action = MenuItem(id);
    return action && action->isVisible();
}

// Sets the tool button, then the menu item whose id is the strip's base plus the button number.
// For example, cttbItem button 7 gives 47 (Delete Item...), and cttbGroups[1] button 1 gives 81. A
// strip not in the list keeps base 0 and changes only its button.
void frmDatabaseManager::SetToolButtonEnabled(ButtonStrip *strip, int button, bool enabled)
{
    if (QAction *action = strip->Button(button))
        action->setEnabled(enabled);
    long base = 0;
    if (strip == cttbCategories)
        base = 30;
    else if (strip == cttbItem)
        base = 40;
    else if (strip == cttbQuickLinks)
        base = 50;
    else if (strip == cttbSearch)
        base = 60;
    else if (strip == cttbGroups[0])
        base = 70;
    else if (strip == cttbGroups[1])
        base = 80;
    else if (strip == cttbGroups[2])
        base = 90;
    if (base != 0)
        SetMenuEnabled(base + button, enabled);
    // Group button 4 is Delete The Selected Group (74). Its state also carries over to the Main
    // Inventory Item and Additional Inventory Items submenus, 80 and 90.
    if (strip == cttbGroups[0] && button == 4) {
        SetMenuEnabled(80, enabled);
        SetMenuEnabled(90, enabled);
    }
}

// Dispatches by id range. For strip commands the base is subtracted to get the button number, and
// that button is checked again before its click handler runs. For example, 52 clicks
// cttbQuickLinks button 2, and 92 runs group strip 2, button 2. A popup's own id matches no
// branch.
void frmDatabaseManager::commandbarMainMenu_Execute(long id)
{
    // A command that is not available cannot run from the menu either (its item follows
    // its button; an id reached by a key while its item is disabled is refused here).
    if (!MenuItem(id) || !IsMenuEnabled(id))
        return;
    if (id == 15) {
        cmdClose_Click();
    } else if (id == 11) {
        SetInventoryPathCommand();
    } else if (id == 13) {
        ImportInventoryCommand();
    } else if (id == 14) {
        ImportQuickLinksCommand();
    } else if (id >= 31 && id <= 33) {
        if (cttbCategories->IsEnabled(int(id - 30)))
            cttbCategories_ButtonClick(int(id - 30));
    } else if (id >= 41 && id <= 47) {
        if (cttbItem->IsEnabled(int(id - 40)))
            cttbItem_ButtonClick(int(id - 40));
    } else if (id >= 51 && id <= 56) {
        if (cttbQuickLinks->IsEnabled(int(id - 50)))
            cttbQuickLinks_ButtonClick(int(id - 50));
    } else if (id >= 61 && id <= 64) {
        if (cttbSearch->IsEnabled(int(id - 60)))
            cttbSearch_ButtonClick(int(id - 60));
    } else if (id >= 71 && id <= 74) {
        InventoryManagerServices.RunGroupCommand(*this, 0, int(id - 70));
    } else if (id == 81 || id == 82) {
        InventoryManagerServices.RunGroupCommand(*this, 1, int(id - 80));
    } else if (id >= 91 && id <= 93) {
        InventoryManagerServices.RunGroupCommand(*this, 2, int(id - 90));
    }
}

// Does nothing if the folder prompt is cancelled or returns only spaces. The log line reads
// InventoryPath after SetInventoryPath, not the typed text, and the database is then reloaded for
// the current SetupType.
void frmDatabaseManager::SetInventoryPathCommand()
{
    QString folder;
    if (!InventoryManagerServices.ChooseFolder(QStringLiteral("Set Inventory Path"), InventoryPath, folder))
        return;
    folder = folder.trimmed();
    if (folder.isEmpty())
        return;
    SetInventoryPath(folder);
    LogLine(QStringLiteral("Inventory Path set to: ") + InventoryPath);
    LoadInventoryDatabase(SetupType);
}

namespace {

// Wraps the panel and bar in the callbacks the import routines call. show resets the bar to 0
// under a new caption and brings the panel forward, setValue moves the bar, and hide hides the
// panel. Both pointers are captured bare, so the panel and bar must outlive any use of the
// returned callbacks.
ImportProgress ProgressOf(QFrame *panel, BlockProgressBar *bar)
{
    ImportProgress progress;
    progress.show = [panel, bar](const QString &caption) {
        bar->SetCaption(caption);
        bar->SetValue(0);
        panel->raise();
        panel->show();
        // Pending messages are let through after each change so the change can be drawn before the
        // import goes on.
        LetMessagesRunWithoutInput();
    };
    progress.setValue = [bar](int value) {
        bar->SetValue(value);
        LetMessagesRunWithoutInput();
    };
    progress.hide = [panel] { panel->hide(); };
    return progress;
}

} // namespace

void frmDatabaseManager::ImportInventoryCommand()
{
    QString folder;
    if (!InventoryManagerServices.ChooseFolder(QStringLiteral("Import Inventory"), InventoryImportPath, folder))
        return;
    folder = folder.trimmed();
    if (folder.isEmpty())
        return;
    // Remembered as the starting folder for the next prompt of either import command.
    InventoryImportPath = folder;
    long files = 0, records = 0;
    InventoryImportReport report;
    ImportInventoryDatabase(folder, DatabasePath, ProgressOf(picProgressBar, SonicProBar1), files, records, true,
                            &report);
    picProgressBar->hide();
    // Rebuilding the tree makes another node current: the user's category is chosen again,
    // which reads its items afresh.
    const QString current = CurrentCategoryKey;
    LoadInventoryDatabase(0);
    if (!current.isEmpty())
        SelectCategoryNode(current, -1);
    // The counts come back through the two out-parameters and are copied into the report just
    // before its text is built.
    report.FilesProcessed = files;
    report.RecordsAdded = records;
    ShowMessage(ImportInventoryResultsText(report), MsgInformation, QStringLiteral("Import Results"));
}

// Same flow as ImportInventoryCommand, but afterwards only the quick links list and its toolbar
// are reloaded.
void frmDatabaseManager::ImportQuickLinksCommand()
{
    QString folder;
    if (!InventoryManagerServices.ChooseFolder(QStringLiteral("Import Quick Links"), InventoryImportPath, folder))
        return;
    folder = folder.trimmed();
    if (folder.isEmpty())
        return;
    InventoryImportPath = folder;
    long added = 0;
    QuickLinkImportReport report;
    ImportQuickLinks(folder, DatabasePath, ProgressOf(picProgressBar, SonicProBar1), added, false, &report);
    picProgressBar->hide();
    LoadQuickLinks();
    SetQuickLinksToolbarState();
    report.Added = added;
    ShowMessage(ImportQuickLinksResultsText(report), MsgInformation, QStringLiteral("Import Results"));
}
