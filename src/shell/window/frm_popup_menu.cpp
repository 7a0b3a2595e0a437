/*
 * Builds the drawing context menu, works out each item's enabled or visible state from the
 * selection, the editing level, the rulers, the clipboard and the current category, shows it, and
 * runs the chosen item once the menu has closed. Triggering an item only records its id (and, for
 * the type list, the chosen row); ShowAt runs it after exec returns, through ExecuteItem. Most ids
 * go to MainForm->MainMenuExecute, 137 selects by object type through the list's keys, and 145 and
 * 146 align the shown ruler to the clicked page. Build must come before ShowAt, and each Build
 * throws away the previous menu.
 */
#include "shell/window/frm_popup_menu.h"

#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"
#include "shell/window/dispatcher.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace {
constexpr int ListItemWidth = 400;
} // namespace

// Qt::Tool with WA_DontShowOnScreen keeps the holder widget itself off screen; only the menu it
// owns is shown.
frmPopupMenu::frmPopupMenu(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("PopUpMenus"));
    setAttribute(Qt::WA_DontShowOnScreen);
}

// The menu is made without a parent, so the holder deletes it here; its actions, the alignment
// submenu and the list row go with it.
frmPopupMenu::~frmPopupMenu() { delete m_menu; }

// The separator goes in first so it sits above the new item. The triggered handler only records
// the id; the command runs after the menu closes. A repeated id replaces the earlier entry in
// m_items.
QAction *frmPopupMenu::AddItem(long id, const QString &caption, bool separator, QMenu *menu)
{
    if (separator)
        menu->addSeparator();
    QAction *action = menu->addAction(caption);
    action->setData(qlonglong(id));
    connect(action, &QAction::triggered, this, [this, id] { Chosen(id); });
    m_items.insert(id, action);
    return action;
}

void frmPopupMenu::Build(long kind, long pageNumber)
{
    // Every pointer and recorded choice from an earlier Build is cleared, since the old submenu
    // and list are destroyed with the old menu.
    delete m_menu;
    m_menu = nullptr;
    m_alignMenu = nullptr;
    m_typeList = nullptr;
    m_typeKeys.clear();
    m_items.clear();
    m_chosenId = 0;
    m_chosenEntry = 0;
    PRV_PageNumber = pageNumber;

    m_menu = new QMenu(QStringLiteral("Context Menu"));
    m_menu->setObjectName(QStringLiteral("ContextMenu%1").arg(ContextMenuId));
    m_menu->setFont(DialogFont(10));
    m_menu->setSeparatorsCollapsible(true);
    // Any other kind leaves an empty menu, which ShowAt still shows.
    if (kind != DrawingMenuKind)
        return;

    const SelectAllCounts counts = CountSelectAllObjects();
    const bool floorPlans = counts.category == 1;
    QAction *onLayer = AddItem(126,
                               QStringLiteral("Select All On Current '")
                                   + MainServices.TreeNodeCaption(counts.category, counts.subCategory)
                                   + QStringLiteral("' Layer"),
                               true, m_menu);
    // Shown only in category 1 with at least one object on the current layer.
    onLayer->setVisible(counts.onLayer > 0 && floorPlans);
    AddItem(127, QStringLiteral("Select All"), false, m_menu)->setEnabled(counts.any);

    // The drop-down list of object types.
    auto *listAction = new QWidgetAction(m_menu);
    auto *box = new QWidget;
    box->setFont(DialogFont(10));
    box->setMinimumWidth(ListItemWidth);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(28, 2, 14, 2);
    layout->addWidget(new QLabel(QStringLiteral("Select All By Object Type"), box));
    m_typeList = new QComboBox(box);
    m_typeList->setObjectName(QStringLiteral("SelectByTypeList"));
    m_typeList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    layout->addWidget(m_typeList, 1);
    listAction->setDefaultWidget(box);
    listAction->setData(qlonglong(137));
    m_menu->addAction(listAction);
    m_items.insert(137, listAction);
    listAction->setVisible(counts.any && floorPlans);
    // The combo's row counts from 0 and the recorded entry counts from 1: picking the first row
    // records entry 1. The combo is not a menu action, so the menu is closed here to end exec.
    connect(m_typeList, &QComboBox::activated, this, [this](int row) {
        Chosen(137, row + 1);
        m_menu->close();
    });

    const long level = CommandServices.EditingLevel();
    const long objects = CommandServices.SelectionObjectCount();
    const bool rulerSelected = CommandServices.SelectedRulerIndex() != -1;
    // Cut, Copy, Delete and Save As Snippet need a level other than 0 or 1, at least one selected
    // object and no selected ruler. Paste depends only on the clipboard.
    const bool editable = level != 0 && level != 1 && objects > 0 && !rulerSelected;
    AddItem(128, QStringLiteral("Cu&t"), true, m_menu)->setEnabled(editable);
    AddItem(129, QStringLiteral("&Copy"), false, m_menu)->setEnabled(editable);
    AddItem(130, QStringLiteral("&Paste"), false, m_menu)->setEnabled(CommandServices.ClipboardEntityCount() > 0);
    AddItem(131, QStringLiteral("&Delete"), true, m_menu)->setEnabled(editable);

    m_menu->addSeparator();
    m_alignMenu = m_menu->addMenu(QStringLiteral("Object Alignment"));
    m_alignMenu->setFont(DialogFont(10));
    m_alignMenu->menuAction()->setData(qlonglong(132));
    m_items.insert(132, m_alignMenu->menuAction());
    AddItem(133, QStringLiteral("Align Left"), false, m_alignMenu);
    AddItem(134, QStringLiteral("Align Right"), false, m_alignMenu);
    AddItem(135, QStringLiteral("Align Top"), false, m_alignMenu);
    AddItem(136, QStringLiteral("Align Bottom"), false, m_alignMenu);
    // Alignment needs at least two selected objects.
    m_alignMenu->setEnabled(objects > 1 && !rulerSelected);

    AddItem(138, QStringLiteral("Insert A Snippet..."), true, m_menu)->setEnabled(CommandServices.CurrentCategoryPageCount() > 0);
    AddItem(140, QStringLiteral("Save As Snippet..."), false, m_menu)->setEnabled(editable);
    AddItem(141, QStringLiteral("Insert A Graphic Object..."), true, m_menu);
    AddItem(143, QStringLiteral("Save As Graphic Object..."), false, m_menu)
        ->setVisible(CommandServices.SelectionHasOnlyPlainObjects());
    AddItem(142, QStringLiteral("Explode Graphic Object"), false, m_menu)
        ->setVisible(objects == 1 && CommandServices.CountSelectedGraphicObjects() == 1);
    AddItem(144, QStringLiteral("Insert A Smart Block..."), true, m_menu);

    // Added only for a click on a page while a ruler is shown, so Item(145) and Item(146) are null
    // otherwise.
    if (pageNumber > 0 && (CommandServices.IsRulerShown(0) || CommandServices.IsRulerShown(1))) {
        AddItem(145, QStringLiteral("Align Ruler To The Page's Edge"), true, m_menu);
        AddItem(146, QStringLiteral("Align Ruler To The Page's Margin"), false, m_menu);
    }

    QStringList texts;
    // Texts and keys are filled together, so row n of the list matches field n+1 of m_typeKeys.
    MainServices.SelectSpecificTypeList(texts, m_typeKeys);
    m_typeList->addItems(texts);
    // No row starts selected, so picking any row, including the first, fires activated.
    m_typeList->setCurrentIndex(-1);

    QPalette pal = m_menu->palette();
    // The submenu gets the same window colour separately, because it has its own palette.
    pal.setColor(QPalette::Window, ToQColor(ColorTable[0]));
    m_menu->setPalette(pal);
    m_alignMenu->setPalette(pal);
}

bool frmPopupMenu::IsItemVisible(long id) const
{
    const QAction *a = Item(id);
    return a && a->isVisible();
}

bool frmPopupMenu::IsItemEnabled(long id) const
{
    const QAction *a = Item(id);
    if (!a)
        return false;
    // The alignment state is set on the submenu, so it is read there rather than from its menu
    // action.
    if (id == 132)
        return m_alignMenu && m_alignMenu->isEnabled();
    return a->isEnabled();
}

void frmPopupMenu::Chosen(long id, int listEntry)
{
    m_chosenId = id;
    m_chosenEntry = listEntry;
}

void frmPopupMenu::ShowAt(const QPoint &globalPos)
{
    if (!m_menu)
        return;
    // Any stale choice is cleared before exec blocks, and cleared again before the run, so closing
    // without a pick runs nothing.
    m_chosenId = 0;
    m_menu->exec(globalPos);
    const long id = m_chosenId;
    const int entry = m_chosenEntry;
    m_chosenId = 0;
    if (id != 0)
        ExecuteItem(id, entry);
}

void frmPopupMenu::ExecuteItem(long id, int listEntry)
{
    switch (id) {
    // 132 is missing here because it only opens the submenu.
    case 126: case 127: case 128: case 129: case 130: case 131: case 133: case 134: case 135: case 136:
    case 138: case 140: case 141: case 142: case 143: case 144:
        if (MainForm)
            MainForm->MainMenuExecute(id);
        break;
    case 137: {
        // An entry of 0 or less means no row was picked.
        if (listEntry <= 0 || !m_typeList)
            break;
        const QString key = GetDelimitedField(m_typeKeys, listEntry, QStringLiteral(";"));
        if (MainServices.SelectAllProcedure)
            MainServices.SelectAllProcedure(false, key);
        // itemText counts rows from 0, so the entry is moved back by one.
        LastSelectByTypeText = m_typeList->itemText(listEntry - 1);
        break;
    }
    case 145:
    case 146: {
        // Ruler 0 is used when both rulers are shown.
        long ruler = -1;
        if (CommandServices.IsRulerShown(0))
            ruler = 0;
        else if (CommandServices.IsRulerShown(1))
            ruler = 1;
        if (ruler < 0 || PRV_PageNumber <= 0)
            break;
        const auto [row, column] = CommandServices.PageRowColumn(PRV_PageNumber);
        // The page's row and column count from 1 and are passed from 0. id - 145 gives 0 for the
        // page's edge and 1 for its margin.
        CommandServices.AlignRulerToPage(ruler, row - 1, column - 1, id - 145);
        break;
    }
    default:
        break;
    }
}

// The holder is a child of MainForm only for this one showing. ShowAt blocks until the chosen
// command has run, and then the holder is deleted.
void ShowDrawingContextMenu(long kind, long pageNumber, const QPoint &globalPos)
{
    auto *form = new frmPopupMenu(MainForm);
    form->Build(kind, pageNumber);
    form->ShowAt(globalPos);
    form->hide();
    delete form;
}
