/*
 * A modal window lists the project's items and edits them in place. Each row comes from one
 * position of the semicolon-separated index and quantity strings in VersionInfo, and the index
 * points into the item array that ProjectInventoryServices.Items returns. Setup reads placement,
 * builds the list and sets the toolbar. Every toolbar action passes IsButtonEnabled and then
 * cttbToolbar_ButtonClick, which maps its position to commands 1 to 8, wraps project changes in
 * ProjectDataUndoStep and rebuilds the list. Rows keep their item index in UserRole, so commands
 * act on indexes rather than row text. SuspendMainKeyHook stays set while the window is open and
 * is cleared by Unload or the destructor.
 */
#include "inventory_ui/frm_project_inventory.h"
#include "shell/window/list_lookups.h"
#include "inventory_ui/frm_group_browser.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/project_inventory.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "inventory/group_files.h"
#include "inventory/retail_pricing.h"
#include "inventory/stored_item_form.h"
#include "inventory_ui/frm_database_manager.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "inventory_ui/inventory_editors.h"
#include "inventory_ui/frm_list_manager.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/project_item_list.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

namespace {

// Settings section under which the window placement is read and written.
const QString kSection = QStringLiteral("Project Inventory");
// Field delimiter of the index and quantity strings: for example, indexes "3;7" with quantities
// "2;5" give two rows, item 3 twice and item 7 five times.
const QString kSep = QStringLiteral(";");

// Default item store behind Items: one function-local static array for the process, created on
// first use.
ProjectItemArray &LocalItems()
{
    static ProjectItemArray items;
    return items;
}

} // namespace

// The single hooks object; ResetProjectInventoryServices puts back the defaults built by its
// constructor.
ProjectInventoryServicesT ProjectInventoryServices;

ProjectInventoryServicesT::ProjectInventoryServicesT()
{
    Items = []() -> ProjectItemArray & { return LocalItems(); };
    RefreshPropertiesWindow = UnwiredDefault([] { UnwiredHook(QStringLiteral("RefreshPropertiesWindow")); });
    // Runs the database manager in mode 1 over the active window and reports true unless it was
    // cancelled; command 2 then adds CurrentInventoryItem, so the chosen item must arrive there.
    SelectInventoryItem = [] {
        auto manager = std::make_unique<frmDatabaseManager>(QApplication::activeWindow());
        manager->Setup(1, QString());
        manager->exec();
        return !manager->PRV_Canceled;
    };
    // Returns the chosen group file's path; command 3 treats a blank or all-space path as no
    // choice.
    ChooseGroup = [] { return ChooseInventoryGroupFile(QStringLiteral("DONOTSHOWMAININVENTORY"), true, 0); };
    // Whole-number dialog whose entry width is the digit count of MostItemQuantity, so a limit of
    // 99999 allows 5 digits; on cancel it returns false and leaves value untouched.
    AskQuantity = [](const QVariant &initial, double &value) {
        frmNumberInput dialog(QApplication::activeWindow());
        dialog.Setup(QStringLiteral("New Quantity"), 2700, 2700, QStringLiteral(" Enter New Quantity:"), initial,
                     frmNumberInput::NumberFormatWhole, true, int(QString::number(MostItemQuantity).size()), 0, 705, false, 2);
        // The dialog checks each value with QuantityAccepted before closing, and command 4 checks
        // the returned value again.
        dialog.AcceptValue = QuantityAccepted;
        dialog.exec();
        if (dialog.PRV_Canceled)
            return false;
        value = dialog.PRV_ReturnValue;
        return true;
    };
}

// Assigning a freshly built object replaces every hook, dropping any that tests or other modules
// installed.
void ResetProjectInventoryServices()
{
    ProjectInventoryServices = ProjectInventoryServicesT();
}

// ---- construction

frmProjectInventory::frmProjectInventory(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Inventory"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(400, 388);
    setFont(DialogFont(8.25));
    // Closing the window runs Unload, which does its work only once however often it is called.
    SaveWhenClosed(this, [this] { Unload(); });
    // Row backgrounds: the first colour for items whose 'My Cost' is zero, the second for all
    // others, both turned into QColor by ToQColor.
    ZeroCostColor = RGBValue(255, 235, 235);
    CostColor = RGBValue(240, 255, 240);

    cttbToolbar = new QToolBar(this);
    cttbToolbar->setIconSize(QSize(16, 16));
    cttbToolbar->setMovable(false);
    cttbToolbar->setFloatable(false);
    cttbToolbar->setFocusPolicy(Qt::NoFocus);
    cttbToolbar->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
    // Each entry's position is its slot on the toolbar, and the gaps become separators: after slot
    // 1, next is 2, so slot 3 first adds one separator at 2.
    const struct
    {
        int position;
        QStyle::StandardPixmap icon;
        const char *tip;
    } buttons[] = {
        {1, QStyle::SP_DialogApplyButton, "Select All"},
        {3, QStyle::SP_FileIcon, "Add An Inventory Item"},
        {4, QStyle::SP_DirIcon, "Add An Inventory Group"},
        {6, QStyle::SP_ArrowUp, "Change The Quantity Of The Items Selected"},
        {8, QStyle::SP_FileDialogDetailedView, "Edit The Informattion Of The Item Selected"},
        {10, QStyle::SP_TrashIcon, "Delete The Selected Items"},
        {12, QStyle::SP_BrowserReload, "Update The Information Of The Selected Items With The Database"},
        {14, QStyle::SP_DialogSaveButton, "Update The Database With The Information From The Selected Items"},
    };
    int next = 1;
    for (const auto &b : buttons) {
        for (; next < b.position; ++next)
            cttbToolbar->addSeparator();
        QAction *action = cttbToolbar->addAction(style()->standardIcon(b.icon), QString::fromLatin1(b.tip));
        action->setToolTip(QString::fromLatin1(b.tip));
        const int position = b.position;
        // The click is ignored unless the action is enabled at the moment it fires.
        connect(action, &QAction::triggered, this, [this, position] {
            if (IsButtonEnabled(position))
                cttbToolbar_ButtonClick(position);
        });
        // ToolbarButton is indexed by position, so separator slots and slot 0 stay nullptr.
        ToolbarButton[size_t(position)] = action;
        next = b.position + 1;
    }
    cttbToolbar->adjustSize();

    ctlistItems = new QTreeWidget(this);
    ctlistItems->setRootIsDecorated(false);
    ctlistItems->setUniformRowHeights(true);
    ctlistItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ctlistItems->setHeaderLabels({QStringLiteral("Qty"), QStringLiteral("Name"), QStringLiteral("Manufacturer"),
                                  QStringLiteral("Model"), QStringLiteral("Type"), QStringLiteral("Cost"),
                                  QStringLiteral("Retail"), QStringLiteral("    Details")});
    const int widths[] = {50, 250, 150, 150, 150, 75, 75, 1500};
    for (int c = 0; c < 8; ++c)
        ctlistItems->setColumnWidth(c, widths[c]);
    ctlistItems->setFont(DialogFont(10));
    // Mouse presses and releases on the list also refresh the toolbar through eventFilter, besides
    // selection changes.
    ctlistItems->viewport()->installEventFilter(this);
    connect(ctlistItems, &QTreeWidget::itemSelectionChanged, this, [this] { SetToolbarState(); });
    // The modifiers are read when the signal arrives, so a Shift or Ctrl double-click can be told
    // apart.
    connect(ctlistItems, &QTreeWidget::itemDoubleClicked, this,
            [this] { ListDoubleClicked(QGuiApplication::keyboardModifiers()); });

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->resize(100, 27);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });

    // Legend with a swatch in the zero-cost colour, sized to its label; BuildProjectInventoryList
    // shows it only when some row has no cost.
    picLegend = new QFrame(this);
    Shape1 = new QFrame(picLegend);
    Shape1->setGeometry(2, 3, 13, 13);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAutoFillBackground(true);
    QPalette p = Shape1->palette();
    p.setColor(QPalette::Window, ToQColor(ZeroCostColor));
    Shape1->setPalette(p);
    Label1 = new QLabel(QStringLiteral("= Items shown in this color indicate a 'My Cost' value has not been entered. "
                                       "This may effect the accuracy of generated reports."),
                        picLegend);
    Label1->adjustSize();
    Label1->move(20, 2);
    picLegend->resize(Label1->width() + 24, qMax(19, Label1->height() + 4));
    picLegend->hide();

    // A 1 ms timer defers the double-click action until the current event has finished;
    // Timer1_Timer stops it, so it fires once.
    Timer1.setInterval(1);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

// If the window is destroyed without Unload having run, the main key hook is still released here.
frmProjectInventory::~frmProjectInventory()
{
    if (!m_unloaded)
        SuspendMainKeyHook = false;
}

void frmProjectInventory::Setup()
{
    LogLine(QStringLiteral("frmProjectInventory.Setup"));
    // The main window's key handling stays suspended while this window is open.
    SuspendMainKeyHook = true;
    LoadWindowSettings();
    BuildProjectInventoryList();
    SetToolbarState();
}

// ---- the list

void frmProjectInventory::AddToList(const ProjectInventoryItem &item, long quantity)
{
    // Qty, Cost and Retail (columns 0, 5 and 6) are right-aligned, and every cell gets the
    // zero-cost colour when GetDbItemCosts reports a 'My Cost' of 0.
    const QStringList columns = ProjectInventoryRowColumns(item, quantity);
    auto *row = new QTreeWidgetItem(ctlistItems, columns);
    for (int c : {0, 5, 6})
        row->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    float myCost = 0, storedRetail = 0;
    GetDbItemCosts(item, myCost, storedRetail);
    const QColor back = ToQColor(myCost == 0 ? ZeroCostColor : CostColor);
    for (int c = 0; c < columns.size(); ++c)
        row->setBackground(c, back);
}

void frmProjectInventory::BuildProjectInventoryList()
{
    // Selection and current row are saved as row numbers before the clear and restored after the
    // rebuild, skipping rows that no longer exist: with rows {1,2} selected and the list cut to 2
    // rows, only row 1 stays selected.
    const QVector<int> selected = GetSelectedRows();
    const int current = CurrentRow();
    ctlistItems->clear();

    const ProjectItemArray &items = ProjectInventoryServices.Items();
    const QString &indexes = VersionInfo.InventoryIndexString;
    const QString &quantities = VersionInfo.InventoryQuantityString;
    // Fields are numbered from 1, and field n of both strings makes row n-1.
    const int count = CountDelimitedFields(indexes, kSep);
    bool anyZero = false;
    for (int n = 1; n <= count; ++n) {
        const long index = long(GETVALUEFROMSTRINGBYPOSITION(indexes, n, kSep));
        const long quantity = long(GETVALUEFROMSTRINGBYPOSITION(quantities, n, kSep));
        // A damaged index shows a blank row that can still be deleted.
        const ProjectInventoryItem item =
            index >= 1 && index <= ItemArrayUpperBound(items) ? items[index] : BlankProjectItem();
        AddToList(item, quantity);
        // The row keeps its item index so commands can find the item without parsing the row.
        ctlistItems->topLevelItem(n - 1)->setData(0, Qt::UserRole, qlonglong(index));
        float myCost = 0, storedRetail = 0;
        GetDbItemCosts(item, myCost, storedRetail);
        if (myCost == 0)
            anyZero = true;
    }
    picLegend->setVisible(anyZero);

    // Restoring selection with signals blocked fires no selection handler per row, so the toolbar
    // is set once at the end.
    const QSignalBlocker block(ctlistItems);
    if (current >= 0 && current < ctlistItems->topLevelItemCount())
        ctlistItems->setCurrentItem(ctlistItems->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
    for (int row : selected)
        if (row < ctlistItems->topLevelItemCount())
            ctlistItems->topLevelItem(row)->setSelected(true);
    SetToolbarState();
}

int frmProjectInventory::GetSelectedCount() const
{
    return CountSelectedListRows(ctlistItems);
}

// Selected rows in ascending order, numbered from 0.
QVector<int> frmProjectInventory::GetSelectedRows() const
{
    QVector<int> rows;
    for (int r = 0; r < ctlistItems->topLevelItemCount(); ++r)
        if (ctlistItems->topLevelItem(r)->isSelected())
            rows << r;
    return rows;
}

// Item indexes of the selected rows, read from UserRole in row order.
QVector<long> frmProjectInventory::SelectedIndexes() const
{
    QVector<long> indexes;
    for (int r : GetSelectedRows())
        indexes << long(ctlistItems->topLevelItem(r)->data(0, Qt::UserRole).toLongLong());
    return indexes;
}

int frmProjectInventory::CurrentRow() const
{
    QTreeWidgetItem *item = ctlistItems->currentItem();
    return item ? ctlistItems->indexOfTopLevelItem(item) : -1;
}

// An out-of-range row clears the current item; NoUpdate leaves the selection as it is.
void frmProjectInventory::SetCurrentRow(int row)
{
    if (row >= 0 && row < ctlistItems->topLevelItemCount())
        ctlistItems->setCurrentItem(ctlistItems->topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
    else
        ctlistItems->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}

// Positions outside 1 to 14 and separator slots count as disabled.
bool frmProjectInventory::IsButtonEnabled(int position) const
{
    const QAction *action = position >= 1 && position <= 14 ? ToolbarButton[size_t(position)] : nullptr;
    return action && action->isEnabled();
}

// Quantity, Delete and both updates need at least one selected row, Edit needs exactly one, and
// Select All, Add Item and Add Group are always enabled.
void frmProjectInventory::SetToolbarState()
{
    const int selected = GetSelectedCount();
    for (int position : {6, 10, 12, 14})
        ToolbarButton[size_t(position)]->setEnabled(selected > 0);
    ToolbarButton[8]->setEnabled(selected == 1);
    for (int position : {1, 3, 4})
        ToolbarButton[size_t(position)]->setEnabled(true);
}

// ---- commands

long frmProjectInventory::Ask(const QString &prompt, long flags, const QString &title) const
{
    // Messages go through InventoryManagerServices so they can be replaced; callers compare the
    // result with MsgResultYes.
    return InventoryManagerServices.ShowMessage(prompt, flags, title);
}

// Positions map to commands 1 to 8; the internal position 99 maps to Delete but skips both its
// question and the access check, and unknown positions return before anything is logged.
void frmProjectInventory::cttbToolbar_ButtonClick(int position)
{
    int command = 0;
    switch (position) {
    case 1: command = 1; break;
    case 3: command = 2; break;
    case 4: command = 3; break;
    case 6: command = 4; break;
    case 8: command = 5; break;
    case 10: command = 6; break;
    case 12: command = 7; break;
    case 14: command = 8; break;
    case 99: command = 6; break;
    default: return;
    }
    LogLine(QStringLiteral("frmProjectInventory.cttbToolbar_ButtonClick"));
    LogLine(QStringLiteral("    - Command: %1").arg(command));
    // Every command but Select All and the database update changes the project; 99 comes
    // from the quantity command, which was let through.
    if (command != 1 && command != 8 && position != 99 && RefusedByAccessLevel())
        return;
    ProjectItemArray &items = ProjectInventoryServices.Items();
    QString &indexes = VersionInfo.InventoryIndexString;
    QString &quantities = VersionInfo.InventoryQuantityString;

    switch (command) {
    case 1:
        ctlistItems->selectAll();
        break;
    case 2: {
        // Selection starts from an empty item; if nothing is chosen, nothing is added and the list
        // is only rebuilt.
        ClearProjectItem(CurrentInventoryItem);
        if (ProjectInventoryServices.SelectInventoryItem()) {
            // With no current row, the rebuild restores none, so the new row is not mistaken for
            // the old current one.
            SetCurrentRow(-1);
            // An item appended to the project inventory stays there when the step is undone,
            // unlinked until the project is saved, so a redo links it again.
            ProjectDataUndoStep(QStringLiteral("Add Project Item"), {ProjectItemListData()},
                                [&] { AddItemToProjectList(items, indexes, quantities, CurrentInventoryItem, 1); });
        }
        BuildProjectInventoryList();
        break;
    }
    case 3: {
        const QString path = ProjectInventoryServices.ChooseGroup();
        if (!path.trimmed().isEmpty()) {
            ProjectItemArray group;
            // A non-zero result means the group could not be read, and the message names the file
            // without its folder or extension.
            if (ReadInventoryGroupFile(path, group) != 0) {
                Ask(QStringLiteral("An error occurred while trying to open the inventory group '")
                        + QFileInfo(path).completeBaseName() + QStringLiteral("'."),
                    MsgInformation, QStringLiteral("Inventory Group"));
            } else {
                ProjectDataUndoStep(QStringLiteral("Add Project Items"), {ProjectItemListData()}, [&] {
                    // Group entries are added from element 2 to the upper bound, each with its
                    // Long9 as its quantity; element 1 is never added.
                    for (long n = 2; n <= ItemArrayUpperBound(group); ++n)
                        AddItemToProjectList(items, indexes, quantities, group[n], group[n].Long9);
                });
            }
        }
        BuildProjectInventoryList();
        break;
    }
    case 4: {
        // The dialog starts with the shared Qty when every selected row shows the same text: "2"
        // and "2" give 2, while "2" and "3" give an empty field.
        const QVector<int> rows = GetSelectedRows();
        if (rows.isEmpty())
            break;
        QVariant initial = QString();
        const QString first = ctlistItems->topLevelItem(rows.first())->text(0);
        bool same = true;
        for (int r : rows)
            same = same && ctlistItems->topLevelItem(r)->text(0) == first;
        if (same)
            initial = first.toDouble();
        double value = 0;
        if (!ProjectInventoryServices.AskQuantity(initial, value) || !QuantityAccepted(value))
            break;
        if (value != 0) {
            // The value is truncated to a whole number, and row r writes field r+1, which is valid
            // because rows are built in field order.
            const QString text = QString::number(qint64(value)).trimmed();
            ProjectDataUndoStep(QStringLiteral("Project Item Quantity"), {ProjectItemListData()}, [&] {
                for (int r : rows)
                    SetDataStringField(quantities, r + 1, text, kSep);
            });
            BuildProjectInventoryList();
        } else if (Ask(QStringLiteral("Entering a value of zero will cause the selected items to be deleted. Do you "
                                      "wish to delete the selected items?"),
                       MsgYesNo | MsgQuestion, QStringLiteral("Delete Items"))
                   == MsgResultYes) {
            // A zero quantity, once confirmed, deletes through position 99, so the user is not
            // asked twice and no current row is restored afterwards.
            cttbToolbar_ButtonClick(99);
        }
        break;
    }
    case 5: {
        const QVector<long> selected = SelectedIndexes();
        // Edit acts only when exactly one row is selected.
        if (selected.size() != 1)
            break;
        EditSelectedItem(selected.first());
        break;
    }
    case 6: {
        // The current row is kept and, after the rebuild, clamped to the last row: current row 4
        // in a list cut to 3 rows becomes row 2.
        int current = -1;
        if (position != 99) {
            current = CurrentRow();
            if (Ask(QStringLiteral("Delete the selected items?"), MsgYesNo | MsgQuestion,
                    QStringLiteral("Delete Items"))
                != MsgResultYes)
                break;
        }
        // Only the rows go: the items nothing links any more stay in the project inventory,
        // numbered as the undo history holds them, until the project is saved.
        ProjectDataUndoStep(QStringLiteral("Delete Project Items"), {ProjectItemListData()}, [&] {
            // The indexes are read inside the step, before the rebuild changes the rows.
            for (long index : SelectedIndexes())
                RemoveFromProjectList(indexes, quantities, index);
        });
        BuildProjectInventoryList();
        if (current >= ctlistItems->topLevelItemCount())
            current = ctlistItems->topLevelItemCount() - 1;
        SetCurrentRow(current);
        break;
    }
    case 7: {
        if (Ask(QStringLiteral("Do you wish to update the information for the selected items from the records in "
                               "the database?"),
                MsgYesNo | MsgQuestion, QStringLiteral("Update Selected Items"))
            != MsgResultYes)
            break;
        // Undo snapshots are taken of just the selected items before the update overwrites them.
        std::vector<ProjectDatum> updated;
        for (long index : SelectedIndexes())
            updated.push_back(ProjectInventoryItemData(index));
        long bits = 0;
        ProjectDataUndoStep(QStringLiteral("Update Project Items"), updated, [&] { bits = UpdateItemsFromDatabase(); });
        BuildProjectInventoryList();
        // Only one message is shown: not-found takes precedence over file and unexpected errors.
        if (EXAMINEBIT(bits, ProjectUpdateBit::NotFound))
            Ask(QStringLiteral("One or more items could not be updated because they could not be found in the "
                               "database. The item may have been deleted from the datatbase after it was added to "
                               "the project."),
                MsgInformation, QStringLiteral("Database Item Not Found"));
        else if (EXAMINEBIT(bits, ProjectUpdateBit::FileError) || EXAMINEBIT(bits, ProjectUpdateBit::Unexpected))
            Ask(QStringLiteral("An error occurred while trying to update the selected items from the database. One "
                               "or more items may not have been updated"),
                MsgExclamation, QStringLiteral("Update Error"));
        break;
    }
    case 8: {
        if (Ask(QStringLiteral("Do you wish to update the database records with the information from the selected "
                               "items?"),
                MsgYesNo | MsgQuestion, QStringLiteral("Update The Database"))
            != MsgResultYes)
            break;
        // This changes the database, not the project, so it gets no undo step; the properties
        // window is refreshed afterwards.
        const long bits = UpdateDatabaseFromItems();
        BuildProjectInventoryList();
        ProjectInventoryServices.RefreshPropertiesWindow();
        // The messages follow the same precedence: not found, then file error, then unexpected
        // error.
        if (EXAMINEBIT(bits, ProjectUpdateBit::NotFound))
            Ask(QStringLiteral("One or more items could not be updated because they could not be found in the "
                               "database. The item may have been deleted from the datatbase after it was added to "
                               "the project."),
                MsgInformation, QStringLiteral("Database Item Not Found"));
        else if (EXAMINEBIT(bits, ProjectUpdateBit::FileError))
            Ask(QStringLiteral("An error occurred while accessing the database. One or more items may not have "
                               "been updated"),
                MsgInformation, QStringLiteral("Update Error"));
        else if (EXAMINEBIT(bits, ProjectUpdateBit::Unexpected))
            Ask(QStringLiteral("An error occurred while trying to update the database with the selected items. One "
                               "or more items may not have been updated"),
                MsgExclamation, QStringLiteral("Update Error"));
        break;
    }
    default:
        break;
    }
}

// Edits a copy in CurrentInventoryItem, with the record editor opened on the file name's part
// before the first underscore ("CHAIR_02" gives "CHAIR"); the array is written inside an undo step
// only when the edit is not cancelled.
void frmProjectInventory::EditSelectedItem(long index)
{
    ProjectItemArray &items = ProjectInventoryServices.Items();
    if (index < 1 || index > ItemArrayUpperBound(items))
        return;
    SuspendMainKeyHook = true;
    CurrentInventoryItem = items[index];
    const QString fileName = CurrentInventoryItem.ItemFileName.trimmed();
    const QString base = fileName.section(QLatin1Char('_'), 0, 0);
    const bool canceled = InventoryManagerServices.EditItemRecord(CurrentInventoryItem.ItemClass, base,
                                                                  QStringLiteral("Edit Inventory Item"), 0, 0);
    if (!canceled) {
        // The editor may have let other windows run: the index is checked again.
        ProjectItemArray &now = ProjectInventoryServices.Items();
        if (index <= ItemArrayUpperBound(now))
            ProjectDataUndoStep(QStringLiteral("Edit Project Item"), {ProjectInventoryItemData(index)},
                                [&] { now[index] = CurrentInventoryItem; });
        BuildProjectInventoryList();
    }
    SuspendMainKeyHook = true; // this window is still open
}

long frmProjectInventory::UpdateItemsFromDatabase()
{
    // Both updates act on the selection at the moment of the call, so it must not change between
    // the question and the call.
    return UpdateProjectItemsFromDatabase(ProjectInventoryServices.Items(), SelectedIndexes());
}

long frmProjectInventory::UpdateDatabaseFromItems()
{
    return UpdateDatabaseFromProjectItems(ProjectInventoryServices.Items(), SelectedIndexes());
}

void frmProjectInventory::ListDoubleClicked(Qt::KeyboardModifiers modifiers)
{
    // Shift or Ctrl double-clicks only extend or toggle the selection and start nothing.
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    Timer1.setProperty("Tag", QStringLiteral("2"));
    Timer1.start();
}

// Stops first so the action runs once; position 8 maps to the Edit command, which runs only if
// exactly one row is still selected.
void frmProjectInventory::Timer1_Timer()
{
    Timer1.stop();
    if (GetSelectedCount() == 1)
        cttbToolbar_ButtonClick(8);
    Timer1.setProperty("Tag", QString());
}

// ---- placement and layout

void frmProjectInventory::LoadWindowSettings()
{
    // Placement is read from the settings section and written back by SaveWindowSettings when the
    // window unloads.
    PlaceWindow(*this, ReadWindowPlaceOnScreen(kSection, 0.75, 0.75));
}

void frmProjectInventory::SaveWindowSettings() { WriteWindowPlace(kSection, ShownPlace(*this)); }

// The toolbar sits at the top and Close is centred 16 px above the bottom, with the list filling
// the space between (8 px below the toolbar, 16 px above Close); the legend is centred right of
// the toolbar but never starts left of it: w 800, toolbar right 300 and legend width 400 place it
// at 350.
void frmProjectInventory::LayoutControls()
{
    const int w = width();
    const int h = height();
    cttbToolbar->move(0, 4);
    cmdClose->move((w - cmdClose->width()) / 2, h - 16 - cmdClose->height());
    const int listTop = cttbToolbar->y() + cttbToolbar->height() + 8;
    ctlistItems->setGeometry(0, listTop, w + 2, qMax(0, cmdClose->y() - 16 - listTop));
    const int toolbarRight = cttbToolbar->x() + cttbToolbar->width();
    const int legendLeft = toolbarRight + (w - toolbarRight - picLegend->width()) / 2;
    picLegend->move(qMax(toolbarRight, legendLeft), 12);
}

void frmProjectInventory::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

// Runs once: stops the timer, saves placement and gives key handling back to the main window.
void frmProjectInventory::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Timer1.stop();
    SaveWindowSettings();
    SuspendMainKeyHook = false;
}

bool frmProjectInventory::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on, so the list still handles every click.
    if (watched == ctlistItems->viewport()
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress))
        SetToolbarState();
    return QDialog::eventFilter(watched, event);
}

void ShowProjectInventoryWindow()
{
    // Modal over the main window; the window is destroyed when exec returns.
    auto window = std::make_unique<frmProjectInventory>(MainForm);
    window->Setup();
    window->exec();
}

void InstallInventoryListCommands()
{
    // The record editor's list-manager hook opens the list manager over whichever window is
    // active.
    RecordEditorServices.RunListManager = [](const QString &fileName, int width) {
        RunSelectionListManager(QApplication::activeWindow(), fileName, width);
    };
    CommandServices.ShowProjectInventory = [] { ShowProjectInventoryWindow(); };
}
