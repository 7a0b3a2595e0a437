/*
 * A dialog that lets the user browse and edit the inventory database, or pick one item from it. It
 * has a category tree, an item list, a middle column where the quick links and the search share
 * one place, and, in manager mode (SetupType 0), a groups panel. The constructor builds every
 * control and wires its signals. Setup must run before the dialog is shown: it reads the saved
 * settings, picks the mode and loads the lists. Closing always goes through UnloadWindow and done,
 * which write the settings once. ArrangePanels places every panel from four divider positions,
 * clamping them on each call, and runs on the first show, on each resize once FormReady is set,
 * and after each divider drag.
 */
#include "inventory_ui/frm_database_manager.h"

#include "canvas/model/canvas_input_state.h"
#include "inventory/database_files.h"
#include "inventory/group_files.h"
#include "inventory/retail_pricing.h"
#include "inventory_ui/inventory_manager_services.h"
#include "inventory_ui/list_colours.h"
#include "platform/gui/held_disabled.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "shell/window/divider_tracker.h"
#include "shell/window/progress_bar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>

namespace {

// The settings section used for every read and write in this file.
const QString kSection = QStringLiteral("Database Manager");
constexpr int kTop = 27;           // the panels' top line, below the menu bar
constexpr int kStripHeight = 27;   // button strips of the upper panels
constexpr int kItemStripHeight = 38;
constexpr int kDividerSize = 7;
constexpr int kGroupsDividerSize = 8;
// The smallest height of the items panel. ArrangePanels pushes the horizontal divider up to keep
// it, and the drag limit for that divider keeps it too.
constexpr int kMinItemsHeight = 142;

// Falls back to 1024x768 when there is no primary screen, so the defaults and the side-width limit
// derived from it still have a size to work from.
QSize ScreenPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// A setting read as a whole number up to `most`; one refused (logged) gives the fallback.
template <typename T>
void ReadNumber(const QString &key, T &field, double fallback, long most = 32767)
{
    // The fallback is rounded to a whole number before it is passed on, and the lowest accepted
    // value is 0.
    field = T(ReadSettingWhole(kSection, key, long(std::lround(fallback)), 0, most));
}
// A divider's place in pixels: the layout fits it to the window, one past an end from that end.
template <typename T>
void ReadDivider(const QString &key, T &field, double fallback)
{
    field = T(ReadSettingWhole(kSection, key, long(std::lround(fallback)), 0, 32767, PastEnd::Lowest, PastEnd::Highest));
}

// The frame never takes keyboard focus itself, and it paints its own background so that Fill's
// colour shows.
QFrame *MakeFrame(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setAutoFillBackground(true);
    frame->setFocusPolicy(Qt::NoFocus);
    return frame;
}

// The colour goes through TranslateColor before it becomes a QColor. Auto-fill is turned on
// because the Window role is only painted when it is set.
void Fill(QWidget *widget, long colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, ToQColor(TranslateColor(colour)));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace

// ---- ButtonStrip

ButtonStrip::ButtonStrip(QWidget *parent) : QToolBar(parent)
{
    // Fixed and non-floating, with no border or background, so the strip shows the colour of the
    // frame that holds it.
    setIconSize(QSize(16, 16));
    setMovable(false);
    setFloatable(false);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
}

// Buttons are numbered from 1 in the order they are added, and each lambda keeps its own number;
// the third button added reports 3. LastPressed is recorded even for a disabled button, but
// ButtonClick is emitted only when the button is enabled.
QAction *ButtonStrip::AddButton(const QIcon &icon, const QString &toolTip)
{
    QAction *action = addAction(icon, toolTip);
    action->setToolTip(toolTip);
    const int index = int(m_buttons.size()) + 1;
    m_buttons.push_back(action);
    connect(action, &QAction::triggered, this, [this, index] {
        LastPressed = index;
        if (IsEnabled(index))
            Q_EMIT ButtonClick(index);
    });
    return action;
}

QAction *ButtonStrip::Button(int button) const
{
    // Maps a button number from 1 to the vector index button - 1. Zero, a negative number or one
    // past the count gives nullptr.
    return button >= 1 && button <= int(m_buttons.size()) ? m_buttons[size_t(button - 1)] : nullptr;
}

bool ButtonStrip::IsEnabled(int button) const
{
    // A number with no button counts as disabled, so callers may test any index without checking
    // it first.
    const QAction *action = Button(button);
    return action && action->isEnabled();
}

// ---- construction

frmDatabaseManager::frmDatabaseManager(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDatabaseManager"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(400, 388);
    setFont(DialogFont(8.25));
    // The 1 ms repeating timer is stopped by Timer1_Timer on its first tick. It therefore runs one
    // deferred action after the double-click signal that started it has returned.
    Timer1.setInterval(1);
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    BuildControls();
    // Runs after BuildControls, because the services get the groups panel and its lists, which
    // must already exist.
    InventoryManagerServices.GroupsPanelBuilt(*this);
}

frmDatabaseManager::~frmDatabaseManager()
{
    // m_unloaded is set only in done, so this branch runs only for a dialog that was never closed
    // through done.
    ControlFilters.clear();
    if (!m_unloaded) {
        // Released without being closed (a caller that never showed it): the key hook comes
        // back all the same.
        SuspendMainKeyHook = false;
    }
}

// Each int is a QStyle::StandardPixmap value. The buttons get numbers from 1 in the order of the
// vector, which is the numbering the ButtonClick handlers switch on.
ButtonStrip *frmDatabaseManager::MakeStrip(QWidget *parent, const std::vector<std::pair<int, QString>> &buttons)
{
    auto *strip = new ButtonStrip(parent);
    for (const auto &[icon, tip] : buttons)
        strip->AddButton(style()->standardIcon(QStyle::StandardPixmap(icon)), tip);
    return strip;
}

void frmDatabaseManager::BuildControls()
{
    Client = this;
    commandbarMainMenu = new QMenuBar(this);
    commandbarMainMenu->setNativeMenuBar(false);

    // picframe 0 to 4 are the tree, items, quick links, search and groups panels. Strips 0 to 3
    // sit in the panel with the same index, and every later strip sits in panel 4.
    for (size_t i = 0; i < picframe.size(); ++i)
        picframe[i] = MakeFrame(this);
    for (size_t i = 0; i < picButtons.size(); ++i)
        picButtons[i] = MakeFrame(i < 2 ? picframe[i] : i == 2 ? picframe[2] : i == 3 ? picframe[3] : picframe[4]);
    // Labels start as children of the dialog and are then moved into their strips. lblName[6] is
    // never given a strip and is hidden further down.
    for (size_t i = 0; i < lblName.size(); ++i)
        lblName[i] = new QLabel(this);

    // Tree panel.
    lblName[2]->setParent(picButtons[0]);
    lblName[2]->setText(QStringLiteral("Inventory Categories"));
    // Buttons 1 to 3 are new, rename and delete, the numbers RunCategoryCommand takes.
    cttbCategories = MakeStrip(picButtons[0], {{QStyle::SP_FileDialogNewFolder, QStringLiteral("New Sub Category")},
                                               {QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit Sub Category Name")},
                                               {QStyle::SP_TrashIcon, QStringLiteral("Delete Sub Category")}});
    Treedb = new QTreeWidget(picframe[0]);
    Treedb->setHeaderHidden(true);
    Treedb->setColumnCount(1);
    Treedb->setSelectionMode(QAbstractItemView::SingleSelection);
    // The filter turns Delete and Enter on the tree into category commands; see eventFilter.
    Treedb->installEventFilter(this);
    connect(Treedb, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) {
        // A null current item, as when the tree is cleared, is ignored.
        if (node)
            Treedb_NodeClick(node);
    });
    // A click makes a node current before it selects it: the category buttons and "New Item",
    // which act on the selected node, follow the selection too.
    connect(Treedb, &QTreeWidget::itemSelectionChanged, this, [this] {
        SetCategoryToolbarState();
        SetItemToolbarState();
    });
    connect(Treedb, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        // Only in manager mode and only on a sub-category (level above 0) with no children: the
        // double-click runs rename if that button is enabled.
        if (SetupType == 0 && node && NodeLevel(node) > 0 && node->childCount() == 0 && cttbCategories->IsEnabled(2))
            cttbCategories_ButtonClick(2);
    });
    connect(cttbCategories, &ButtonStrip::ButtonClick, this, [this](int b) { cttbCategories_ButtonClick(b); });

    // Items panel.
    lblName[4]->setParent(picButtons[1]);
    lblName[4]->setText(QStringLiteral("Inventory Items"));
    cttbItem = MakeStrip(picButtons[1],
                         {{QStyle::SP_FileIcon, QStringLiteral("Add A New Item")},
                          {QStyle::SP_FileDialogContentsView, QStringLiteral("Edit The Selected Item")},
                          {QStyle::SP_FileDialogNewFolder, QStringLiteral("Duplicate The Selected Item")},
                          {QStyle::SP_FileLinkIcon, QStringLiteral("Create A Quick Link For The Selected Item")},
                          {QStyle::SP_ArrowUp, QStringLiteral("Add As Main Inventory To Selected Inventory Group")},
                          {QStyle::SP_ArrowRight, QStringLiteral("Add As Additional Inventory To Selected Inventory Group")},
                          {QStyle::SP_TrashIcon, QStringLiteral("Delete The Selected Item")}});
    connect(cttbItem, &ButtonStrip::ButtonClick, this, [this](int b) { cttbItem_ButtonClick(b); });
    // In the strip beside the buttons when it fits there, else as a column under the list.
    picCalculateRetailLegend = MakeFrame(picframe[1]);
    // Shape1 is filled from index 1 to 3, with legend[i - 1] giving each swatch its text.
    const char *legend[] = {" =The Retail Value Is Calculated", " = A Manually Entered Retail Value",
                            " = The 'My Cost' Value Has Not Been  Entered"};
    auto *legendLayout = new QBoxLayout(QBoxLayout::LeftToRight, picCalculateRetailLegend);
    legendLayout->setContentsMargins(2, 2, 2, 2);
    legendLayout->setSpacing(1);
    for (int i = 1; i <= 3; ++i) {
        auto *entry = new QWidget(picCalculateRetailLegend);
        auto *entryLayout = new QHBoxLayout(entry);
        entryLayout->setContentsMargins(0, 0, 10, 0);
        Shape1[size_t(i)] = new QFrame(entry);
        Shape1[size_t(i)]->setFixedSize(13, 13);
        Shape1[size_t(i)]->setFrameShape(QFrame::Box);
        entryLayout->addWidget(Shape1[size_t(i)]);
        entryLayout->addWidget(new QLabel(QString::fromLatin1(legend[i - 1]), entry));
        entryLayout->addStretch();
        legendLayout->addWidget(entry);
    }
    // Double-clicking a row does not act at once. It hands the action to Timer1 with a tag.
    ctList1 = new QTreeWidget(picframe[1]);
    ctList1->setRootIsDecorated(false);
    ctList1->setUniformRowHeights(true);
    ctList1->setSelectionMode(QAbstractItemView::SingleSelection);
    ctList1->setFont(DialogFont(10));
    ctList1->installEventFilter(this);
    connect(ctList1, &QTreeWidget::itemSelectionChanged, this, [this] { SetItemToolbarState(); });
    connect(ctList1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *row) {
        if (!row)
            return;
        // Tag "1" edits the item in manager mode, and tag "2" selects it in selection mode;
        // Timer1_Timer reads the tag.
        Timer1Tag = SetupType == 0 ? QStringLiteral("1") : QStringLiteral("2");
        Timer1.start();
    });

    // Quick links and search, sharing the upper middle place.
    picTitleBar2 = MakeFrame(this);
    ctOption1[0] = new QRadioButton(QStringLiteral("Quick Links"), picTitleBar2);
    ctOption1[1] = new QRadioButton(QStringLiteral("Search"), picTitleBar2);
    lblName[5]->setParent(picTitleBar2);
    lblName[5]->setText(QStringLiteral("Quick Links"));
    for (int i = 0; i < 2; ++i)
        connect(ctOption1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                ShowListPanel(i);
        });
    // Buttons 1 to 6 in this order. Selection mode hides buttons 2 to 6 and keeps only highlight.
    cttbQuickLinks = MakeStrip(picButtons[2], {{QStyle::SP_DialogApplyButton, QStringLiteral("Highlight The Item In The Inventory List")},
                                               {QStyle::SP_ArrowUp, QStringLiteral("Move Item Up")},
                                               {QStyle::SP_ArrowDown, QStringLiteral("Move Item Down")},
                                               {QStyle::SP_TitleBarShadeButton, QStringLiteral("Add A Divider")},
                                               {QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit Item")},
                                               {QStyle::SP_TrashIcon, QStringLiteral("Delete Item")}});
    connect(cttbQuickLinks, &ButtonStrip::ButtonClick, this, [this](int b) { cttbQuickLinks_ButtonClick(b); });
    ctListQuickLinks = new QListWidget(picframe[2]);
    ctListQuickLinks->installEventFilter(this);
    connect(ctListQuickLinks, &QListWidget::currentRowChanged, this, [this] { SetQuickLinksToolbarState(); });
    // A double-click does the same as button 1 and highlights the linked item in the item list.
    connect(ctListQuickLinks, &QListWidget::itemDoubleClicked, this, [this] {
        if (ctListQuickLinks->currentRow() >= 0 && cttbQuickLinks->IsEnabled(1))
            cttbQuickLinks_ButtonClick(1);
    });

    cttbSearch = MakeStrip(picButtons[3], {{QStyle::SP_DialogApplyButton, QStringLiteral("Highlight The Item In The Inventory List")},
                                           {QStyle::SP_ArrowUp, QStringLiteral("Add As Main Inventory To Selected Inventory Group")},
                                           {QStyle::SP_ArrowRight, QStringLiteral("Add As Additional Inventory To Selected Inventory Group")},
                                           {QStyle::SP_FileDialogContentsView, QStringLiteral("Start Search")}});
    connect(cttbSearch, &ButtonStrip::ButtonClick, this, [this](int b) { cttbSearch_ButtonClick(b); });
    picSearchFrame = MakeFrame(picButtons[3]);
    Label1 = new QLabel(QStringLiteral("Search for:"), picSearchFrame);
    txtSearch = new QLineEdit(picSearchFrame);
    txtSearch->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { SetSearchToolbarState(); });
    // SearchText takes the trimmed box text only when editing finishes. It is the value saved with
    // the settings.
    connect(txtSearch, &QLineEdit::editingFinished, this, [this] { SearchText = txtSearch->text().trimmed(); });
    lblSearchResults = new QLabel(picButtons[3]);
    ctListSearch = new QListWidget(picframe[3]);
    connect(ctListSearch, &QListWidget::currentRowChanged, this, [this] {
        // While a search runs, rows added to the results do not refresh the search toolbar on
        // every change.
        if (!SearchRunning)
            SetSearchToolbarState();
    });
    connect(ctListSearch, &QListWidget::itemDoubleClicked, this, [this] {
        if (cttbSearch->IsEnabled(1))
            cttbSearch_ButtonClick(1);
    });

    // Groups panel.
    lblName[0]->setParent(picButtons[4]);
    lblName[0]->setText(QStringLiteral("Inventory Groups"));
    // The groups panel has three strips: the group list (0), the main item (1) and the additional
    // items (2). Each strip's clicks reach RunGroupCommand with the strip index and the button
    // number.
    cttbGroups[0] = MakeStrip(picButtons[4], {{QStyle::SP_FileDialogNewFolder, QStringLiteral("New Inventory Group")},
                                              {QStyle::SP_FileDialogDetailedView, QStringLiteral("Rename The Selected Group")},
                                              {QStyle::SP_FileDialogStart, QStringLiteral("Duplicate The Selected Group")},
                                              {QStyle::SP_TrashIcon, QStringLiteral("Delete The Selected Group")}});
    ctlistGroups[0] = new QListWidget(picframe[4]);
    connect(ctlistGroups[0], &QListWidget::currentRowChanged, this, [this] {
        // The services are told about the new group before the three toolbars are refreshed, so
        // the refresh sees the chosen group.
        InventoryManagerServices.GroupChosen(*this);
        SetGroupsToolbarState();
        SetItemToolbarState();
        SetSearchToolbarState();
    });
    lblName[1]->setParent(picButtons[5]);
    lblName[1]->setText(QStringLiteral("Main Inventory Item For This Group"));
    cttbGroups[1] = MakeStrip(picButtons[5], {{QStyle::SP_DialogApplyButton, QStringLiteral("Go To The Main Inventory Item")},
                                              {QStyle::SP_TrashIcon, QStringLiteral("Delete The Main Inventory Item")}});
    picMainInventory = MakeFrame(picframe[4]);
    picMainInventory->setFrameShape(QFrame::StyledPanel);
    lblMainInventoryText = new QLabel(picMainInventory);
    lblMainInventoryText->setWordWrap(true);
    lblName[3]->setParent(picButtons[6]);
    lblName[3]->setText(QStringLiteral("Additional Inventory Items For This Group"));
    cttbGroups[2] = MakeStrip(picButtons[6], {{QStyle::SP_DialogApplyButton, QStringLiteral("Go To The Selected Inventory Item")},
                                              {QStyle::SP_FileDialogListView, QStringLiteral("Change The Quantity For The Selected Inventory Items")},
                                              {QStyle::SP_TrashIcon, QStringLiteral("Delete The Selected Inventory Items")}});
    lblTotalAdditionalItems = new QLabel(picButtons[6]);
    ctlistGroups[1] = new QListWidget(picframe[4]);
    for (int t = 0; t < 3; ++t)
        connect(cttbGroups[size_t(t)], &ButtonStrip::ButtonClick, this,
                [this, t](int b) { InventoryManagerServices.RunGroupCommand(*this, t, b); });
    lblName[6]->hide();

    // Dividers.
    for (auto &divider : WindowDividerVertical) {
        divider = new QWidget(this);
        divider->setCursor(Qt::SizeHorCursor);
        divider->installEventFilter(this);
    }
    WindowDividerHorizontal0 = new QWidget(this);
    WindowDividerHorizontal0->setCursor(Qt::SizeVerCursor);
    WindowDividerHorizontal0->installEventFilter(this);
    // This divider is a child of the groups panel, so its geometry is in panel coordinates;
    // DragDivider adds the panel's origin.
    WindowDividerGroups = new QWidget(picframe[4]);
    WindowDividerGroups->setCursor(Qt::SizeVerCursor);
    WindowDividerGroups->installEventFilter(this);

    // Select and Close are shown only in selection mode. Setup shows them, and ArrangePanels
    // places them.
    cmdSelect = new QPushButton(QStringLiteral("Select Item"), this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdSelect->resize(100, 27);
    cmdClose->resize(100, 27);
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    cmdSelect->hide();
    cmdClose->hide();

    // Hidden here and centred by each ArrangePanels call.
    picProgressBar = MakeFrame(this);
    picProgressBar->setFrameShape(QFrame::Panel);
    picProgressBar->resize(360, 40);
    SonicProBar1 = new BlockProgressBar(picProgressBar);
    SonicProBar1->setGeometry(4, 4, 352, 32);
    picProgressBar->hide();

    // The panels stay hidden until the first showEvent, so nothing is drawn before a layout has
    // been done.
    for (QFrame *frame : picframe)
        frame->hide();
}

// ---- Setup and the whole view

void frmDatabaseManager::Setup(long setup_type, const QString &category_string)
{
    // The main key hook stays suspended until done, or the destructor if done never ran, sets it
    // back.
    SuspendMainKeyHook = true;
    BuildMenu();
    LoadManagerSettings();

    // With FormReady false, resizes during setup do not call ArrangePanels. It is set true at the
    // end, once the lists are loaded.
    FormReady = false;
    SetupType = setup_type;
    CategoryRestriction = category_string;
    SetControlColors();
    // Index 0 is white, the plain row colour. Legend swatch 1 gets colour 2, swatch 2 gets colour
    // 3 and swatch 3 gets colour 1, which ties each legend line to its colour.
    PriceStatusColors = {RGBValue(255, 255, 255), RGBValue(255, 235, 235), RGBValue(225, 255, 225),
                         RGBValue(250, 255, 200)};
    for (int i = 1; i <= 3; ++i)
        Fill(Shape1[size_t(i)], PriceStatusColors[size_t(i == 1 ? 2 : i == 2 ? 3 : 1)]);
    ShowSearchResultCount(0);

    picTitleBar2->resize(200, kStripHeight);
    ctOption1[0]->show();
    ctOption1[1]->show();
    lblName[5]->hide();

    // Selection mode hides the groups panel and its divider. With a category restriction, a plain
    // "Quick Links" title in a 110-pixel bar replaces the two radio buttons. The editing strips
    // and twelve menu commands are hidden.
    if (SetupType != 0) {
        setWindowTitle(QStringLiteral("Inventory Selection"));
        picframe[4]->hide();
        WindowDividerVertical[1]->hide();
        if (!CategoryRestriction.isEmpty()) {
            picTitleBar2->resize(110, kStripHeight);
            ctOption1[0]->hide();
            ctOption1[1]->hide();
            lblName[5]->show();
        }
        cmdSelect->show();
        cmdClose->show();
        cmdClose->setText(QStringLiteral("Cancel"));
        cttbCategories->hide();
        cttbItem->hide();
        for (int b = 2; b <= 6; ++b)
            cttbQuickLinks->Button(b)->setVisible(false);
        for (long id : {1L, 3L, 4L, 6L, 7L, 52L, 53L, 54L, 55L, 56L, 62L, 63L})
            SetMenuVisible(id, false);
    } else {
        setWindowTitle(QStringLiteral("Inventory Manager"));
        cmdSelect->hide();
        cmdClose->hide();
        cttbCategories->show();
        cttbItem->show();
        for (int b = 1; b <= 6; ++b)
            cttbQuickLinks->Button(b)->setVisible(true);
    }

    // A saved search text is restored only when no category restriction is set.
    if (CategoryRestriction.isEmpty())
        txtSearch->setText(SearchText);

    LoadInventoryDatabase(SetupType);

    // Maximized only after loading, so the saved window place applied in LoadManagerSettings is
    // the normal size.
    if (FormMaximized != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
    FormReady = true;
}

void frmDatabaseManager::LoadInventoryDatabase(long setupType)
{
    // The tree is built in a fixed order: main categories, then sub-categories, then the
    // restriction cut. The groups list loads only in manager mode. The quick-links toolbar state
    // is set both before and after the links load.
    ctList1->clear();
    ctlistGroups[0]->clear();
    ctListQuickLinks->clear();

    AddMainCategoryNodes();
    LoadSubCategories();
    if (!CategoryRestriction.trimmed().isEmpty())
        RestrictTreeToCategory(CategoryRestriction.trimmed());

    if (setupType == 0)
        LoadGroupList();

    SetQuickLinksToolbarState();
    LoadQuickLinks();
    SetQuickLinksToolbarState();

    // Without a restriction, the last category saved is chosen, and the first top-level node is
    // the fallback. With a restriction there is no fallback, so the tree may end with nothing
    // selected.
    if (CategoryRestriction.trimmed().isEmpty()) {
        if (!LastCategorySelected.isEmpty())
            SelectCategoryNode(LastCategorySelected, -1);
        if (!SelectedNode() && Treedb->topLevelItemCount() > 0) {
            Treedb->setCurrentItem(Treedb->topLevelItem(0));
            Treedb->topLevelItem(0)->setSelected(true);
        }
    }
    if (!SelectedNode()) {
        // Nothing to show (a restriction that names no category): the lists stay empty.
        SetItemToolbarState(-1);
        SetCategoryToolbarState();
    }

    SetSearchToolbarState();
    SetGroupsToolbarState();
}

// ---- settings

void frmDatabaseManager::LoadManagerSettings()
{
    const QSize screen = ScreenPixels();
    // The window place defaults to 0.75 of the screen in each direction.
    const WindowPlace place = ReadWindowPlaceOnScreen(kSection, 0.75, 0.75, true);
    FormMaximized = place.Maximized ? 1 : 0;
    LastCategorySelected = ReadIniSetting(kSection, QStringLiteral("Last Category Selected"), QString()).trimmed();
    // Search Visible is held to 0 or 1; showEvent opens the search panel when it is 1.
    ReadNumber(QStringLiteral("Search Visible"), SearchVisible, 0, 1);
    SearchText = ReadIniSetting(kSection, QStringLiteral("Search Text"), QString());

    // Fitted to the window where the panels are laid out.
    ReadDivider(QStringLiteral("Vertical Divider"), DividerVertical0, screen.width() / 3);
    ReadDivider(QStringLiteral("Vertical Divider 2"), DividerVertical1, screen.width() / 3);
    ReadDivider(QStringLiteral("Horizontal Divider"), DividerHorizontal0, screen.height() / 2);
    ReadDivider(QStringLiteral("Horizontal Divider Groups"), DividerGroups, screen.height() / 2);

    // FormReady is false while PlaceWindow runs, so the resize it causes does not lay out panels
    // that are not set up yet. The earlier value is then restored.
    const bool ready = FormReady;
    FormReady = false;
    // Maximized at the end of Setup, once the lists are loaded.
    PlaceWindow(*this, {place.Pixels, false});
    FormReady = ready;
}

void frmDatabaseManager::SaveManagerSettings()
{
    WriteWindowPlace(kSection, ShownPlace(*this));
    QStringList shown;
    // The saved category is the selected node's path joined by JoinCategoryPath, or an empty
    // string when nothing is selected.
    GetTreeNodePath(SelectedNode(), shown, 0);
    WriteIniSetting(kSection, QStringLiteral("Last Category Selected"), SelectedNode() ? JoinCategoryPath(shown) : QString());
    WriteIniSetting(kSection, QStringLiteral("Search Visible"), QString::number(SearchVisible));
    WriteIniSetting(kSection, QStringLiteral("Search Text"), SearchText.trimmed());
    WriteIniSetting(kSection, QStringLiteral("Vertical Divider"), QString::number(DividerVertical0));
    // Only written in manager mode, because in selection mode ArrangePanels pins this divider to
    // the window's right edge.
    if (SetupType == 0)
        WriteIniSetting(kSection, QStringLiteral("Vertical Divider 2"), QString::number(DividerVertical1));
    WriteIniSetting(kSection, QStringLiteral("Horizontal Divider"), QString::number(DividerHorizontal0));
    WriteIniSetting(kSection, QStringLiteral("Horizontal Divider Groups"), QString::number(DividerGroups));
}

// ---- Select Item, closing

void frmDatabaseManager::cmdSelect_Click()
{
    // Nothing happens without a selected row. The record is read from the row's item file by the
    // row's record number.
    const int row = SelectedItemRow();
    if (row < 0)
        return;
    const QString fileName = GetItemFileName();
    ErrorInfo error;
    DatabaseFile file = OpenDatabaseFile4(AppendToPath(DatabasePath, fileName), FileAccess::ReadWrite, FileShare::None,
                                          FileCreation::OpenAlways, error);
    // A failed open leaves the dialog open after the message.
    if (!file) {
        ShowMessage(QStringLiteral("The following error occurred while trying to open the  data file '") + fileName
                        + QStringLiteral("' for use: ") + MessageBreak() + error.Description,
                    MsgExclamation, QStringLiteral("File Error"));
        return;
    }
    DbItemRecord record;
    error = ReadDbItemRecord(file, ItemRowRecordNumber(row), record);
    file.close();
    // A failed read closes the dialog as cancelled.
    if (error.Number != 0) {
        ShowMessage(QStringLiteral("The following error occurred while trying to read the data file '") + fileName
                        + QStringLiteral("' for use: ") + MessageBreak() + error.Description,
                    MsgExclamation, QStringLiteral("File Error"));
        PRV_Canceled = true;
        UnloadWindow();
        return;
    }
    // On success the record becomes CurrentInventoryItem with its retail cost applied, and the
    // dialog closes as accepted.
    CurrentInventoryItem = DbRecordToProjectItem(record, fileName);
    ApplyRetailCost(CurrentInventoryItem);
    PRV_Canceled = false;
    UnloadWindow();
}

void frmDatabaseManager::cmdClose_Click()
{
    PRV_Canceled = true;
    UnloadWindow();
}

void frmDatabaseManager::Timer1_Timer()
{
    // Stopping first keeps the repeating timer to one action per start.
    Timer1.stop();
    if (Timer1Tag == QLatin1String("1")) {
        if (cttbItem->IsEnabled(2))
            cttbItem_ButtonClick(2);
        ctList1->setFocus();
    } else if (Timer1Tag == QLatin1String("2")) {
        cmdSelect_Click();
    }
}

void frmDatabaseManager::UnloadWindow()
{
    // The stop flag is set even when no search runs. With a search running, closing is left to the
    // scan.
    StopSearchRequested = true;
    if (SearchRunning) {
        // The scan ends within one record and then closes the window itself.
        m_closeRequested = true;
        return;
    }
    done(PRV_Canceled ? QDialog::Rejected : QDialog::Accepted);
}

void frmDatabaseManager::done(int result)
{
    // The guard keeps settings from being written twice if done is reached again. FormReady is
    // cleared so resizes while closing do not lay out.
    if (!m_unloaded) {
        m_unloaded = true;
        FormReady = false;
        SaveManagerSettings();
        SuspendMainKeyHook = false;
    }
    QDialog::done(result);
}

void frmDatabaseManager::reject()
{
    // Escape and the close box: closed without a choice.
    PRV_Canceled = true;
    UnloadWindow();
}

void frmDatabaseManager::closeEvent(QCloseEvent *event)
{
    // The close box never closes the dialog directly. UnloadWindow decides, so a running search
    // can finish first.
    event->ignore();
    PRV_Canceled = true;
    UnloadWindow();
}

void frmDatabaseManager::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The panels are shown and the middle panel chosen only on the first show.
    if (m_activated)
        return;
    m_activated = true;
    picframe[0]->show();
    picframe[1]->show();
    if (SetupType == 0)
        picframe[4]->show();
    // The search panel opens only with no category restriction and Search Visible at 1; otherwise
    // the quick links open.
    const int option = (CategoryRestriction.isEmpty() && SearchVisible == 1) ? 1 : 0;
    // If the button is already checked, setChecked would not emit toggled, so ShowListPanel is
    // called directly.
    if (ctOption1[size_t(option)]->isChecked())
        ShowListPanel(option);
    else
        ctOption1[size_t(option)]->setChecked(true);
    ArrangePanels();
}

void frmDatabaseManager::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (FormReady)
        ArrangePanels();
}

// The button the user chose is dropped here, while Ask returns it.
void frmDatabaseManager::ShowMessage(const QString &prompt, long flags, const QString &title) const
{
    InventoryManagerServices.ShowMessage(prompt, flags, title);
}

long frmDatabaseManager::Ask(const QString &prompt, long flags, const QString &title) const
{
    return InventoryManagerServices.ShowMessage(prompt, flags, title);
}

// ---- layout

int frmDatabaseManager::MaxSideWidth() const
{
    // Example: a 1920-pixel screen gives 1920 / 3 - 25 = 615, the widest either side column may
    // be.
    return ScreenPixels().width() / 3 - 25;
}

int frmDatabaseManager::BottomLine() const
{
    const int H = height();
    // In selection mode the bottom is raised by the Cancel button's height plus 40 for that button
    // row. Example: H = 600 with a 27-pixel button gives 600 - 3 - 27 - 40 = 530.
    return SetupType == 0 ? H - 3 : H - 3 - cmdClose->height() - 40;
}

void frmDatabaseManager::ArrangePanels()
{
    const int W = width();
    const int H = height();
    const int B = BottomLine();
    const int maxSide = MaxSideWidth();
    commandbarMainMenu->setGeometry(0, 0, W, kTop - 2);

    // x1 is the left edge of the groups panel. Selection mode pins it to W - 1. In manager mode
    // the groups width W - x1 stays between 100 and maxSide. Example: W = 1200, maxSide = 615, x1
    // = 400 makes the width 800, so x1 becomes 585.
    int &x1 = DividerVertical1;
    if (SetupType != 0) {
        x1 = W - 1;
    } else if (W - x1 > maxSide) {
        x1 = W - maxSide;
    } else if (W - x1 < 100) {
        x1 = W - 100;
    }
    int &x0 = DividerVertical0;
    // Only the first matching rule applies. Example: x1 = 585 and x0 = 700 gives x0 = 535.
    if (x0 > x1 - 50)
        x0 = x1 - 50;
    else if (x0 > maxSide)
        x0 = maxSide;
    else if (x0 < 100)
        x0 = 100;
    // The quick-links column holds its title bar whole.
    if (SetupType == 0 && x1 - x0 - kDividerSize < picTitleBar2->width())
        x0 = std::max(100, x1 - kDividerSize - picTitleBar2->width());

    // Items panel first: it may push the horizontal divider up.
    int &hy = DividerHorizontal0;
    // Example: B = 597 and hy = 500 give h = 90, which is below 142, so hy becomes max(150, 500 -
    // 52) = 448 and h becomes 142.
    int h = B - (hy + kDividerSize);
    if (h < kMinItemsHeight) {
        hy = std::max(150, hy - (kMinItemsHeight - h));
        h = kMinItemsHeight;
    }
    // The width of the tree, middle and items panels together; in selection mode this is W - 1.
    const int hWidth = std::min(x1, W);
    WindowDividerHorizontal0->setGeometry(0, hy, hWidth, kDividerSize);
    WindowDividerVertical[1]->setGeometry(x1, kTop, kDividerSize, std::max(1, B - kTop));
    // The first vertical divider spans only the upper panels, down to the horizontal divider.
    WindowDividerVertical[0]->setGeometry(x0, kTop, kDividerSize, std::max(1, hy - kTop));

    // Groups panel.
    if (SetupType == 0) {
        const int gx = x1 + kDividerSize;
        const int gw = std::max(1, W - gx);
        const int gh = std::max(1, B - 26);
        picframe[4]->setGeometry(gx, 26, gw, gh);
        picButtons[4]->setGeometry(0, 0, gw, kStripHeight);
        const int listTop = kStripHeight;
        // Leaves 142 pixels under the groups divider for the strips and the 60-pixel main-item
        // box. Example: gh = 500 puts gy at most 500 - 8 - 142 = 350.
        const int below = 3 * kStripHeight + 60 + 1;
        int &gy = DividerGroups;
        if (gy < listTop + 20)
            gy = listTop + 20;
        if (gh - (gy + kGroupsDividerSize) < below)
            gy = std::max(listTop + 20, gh - kGroupsDividerSize - below);
        ctlistGroups[0]->setGeometry(0, listTop, gw, std::max(1, gy - listTop));
        WindowDividerGroups->setGeometry(0, gy, gw, kGroupsDividerSize);
        int y = gy + kGroupsDividerSize;
        picButtons[5]->setGeometry(0, y, gw, kStripHeight);
        y += kStripHeight;
        picMainInventory->setGeometry(0, y, gw, 60);
        lblMainInventoryText->setGeometry(4, 2, gw - 8, 56);
        y += 60;
        picButtons[6]->setGeometry(0, y, gw, kStripHeight);
        y += kStripHeight;
        ctlistGroups[1]->setGeometry(0, y, gw, std::max(1, gh - y));
        // Strips 4 to 6 pair with labels 0, 1 and 3 and with group strips 0 to 2. Each strip sits
        // 6 pixels right of its label, centred in the strip height.
        for (int i = 4; i <= 6; ++i) {
            QLabel *label = lblName[size_t(i == 4 ? 0 : i == 5 ? 1 : 3)];
            label->adjustSize();
            label->move(4, (kStripHeight - label->height()) / 2);
            ButtonStrip *strip = cttbGroups[size_t(i - 4)];
            strip->adjustSize();
            strip->move(label->x() + label->width() + 6, (kStripHeight - strip->height()) / 2);
        }
        lblTotalAdditionalItems->adjustSize();
        lblTotalAdditionalItems->move(cttbGroups[2]->x() + cttbGroups[2]->width() + 6,
                                      (kStripHeight - lblTotalAdditionalItems->height()) / 2);
    }

    // Items panel.
    picframe[1]->setGeometry(0, hy + kDividerSize, hWidth, h);
    picButtons[1]->setGeometry(0, 0, hWidth, kItemStripHeight);
    lblName[4]->adjustSize();
    lblName[4]->move(4, (kItemStripHeight - lblName[4]->height()) / 2);
    cttbItem->adjustSize();
    cttbItem->move(lblName[4]->x() + lblName[4]->width() + 6, (kItemStripHeight - cttbItem->height()) / 2);
    // The legend is first tried as a row. If it fits right of the buttons, it is centred in the
    // space left. Example: right = 300, legend 500 and hWidth = 900 give x = 300 + (900 - 300 -
    // 500) / 2 = 350. If it does not fit, it becomes a column at the bottom left and the list ends
    // above it.
    auto *legendLayout = static_cast<QBoxLayout *>(picCalculateRetailLegend->layout());
    legendLayout->setDirection(QBoxLayout::LeftToRight);
    legendLayout->activate();
    picCalculateRetailLegend->adjustSize();
    // The item buttons are hidden in selection mode, so the label's right edge is used there.
    const int right = cttbItem->isVisible() ? cttbItem->x() + cttbItem->width() : lblName[4]->x() + lblName[4]->width();
    int listBottom = h - 4;
    if (right + picCalculateRetailLegend->width() <= hWidth) {
        const int legendX = std::max(right, right + (hWidth - right - picCalculateRetailLegend->width()) / 2);
        picCalculateRetailLegend->move(legendX, (kItemStripHeight - picCalculateRetailLegend->height()) / 2);
    } else {
        legendLayout->setDirection(QBoxLayout::TopToBottom);
        legendLayout->activate();
        picCalculateRetailLegend->adjustSize();
        picCalculateRetailLegend->move(2, std::max(kItemStripHeight, h - picCalculateRetailLegend->height() - 2));
        listBottom = picCalculateRetailLegend->y() - 2;
    }
    // Raised so that a legend laid over the list's area stays on top.
    picCalculateRetailLegend->raise();
    ctList1->setGeometry(0, kItemStripHeight + 4, hWidth, std::max(1, listBottom - kItemStripHeight - 4));

    // Tree panel.
    const int upperH = std::max(1, hy - 26);
    picframe[0]->setGeometry(0, 26, x0, upperH);
    picButtons[0]->setGeometry(0, 0, x0, kStripHeight);
    lblName[2]->adjustSize();
    lblName[2]->move(4, (kStripHeight - lblName[2]->height()) / 2);
    cttbCategories->adjustSize();
    cttbCategories->move(lblName[2]->x() + lblName[2]->width() + 6, (kStripHeight - cttbCategories->height()) / 2);
    Treedb->setGeometry(0, kStripHeight, x0, std::max(1, upperH - kStripHeight));

    // Quick links and search.
    const int ax = x0 + kDividerSize;
    const int a = std::max(1, x1 - x0 - kDividerSize);
    const int titleW = picTitleBar2->width();
    picTitleBar2->move(ax, 26);
    picTitleBar2->raise();
    ctOption1[0]->setGeometry(4, 4, 95, kStripHeight - 8);
    ctOption1[1]->setGeometry(100, 4, 95, kStripHeight - 8);
    lblName[5]->setGeometry(6, 0, titleW - 6, kStripHeight);
    for (int i = 2; i <= 3; ++i) {
        picframe[size_t(i)]->setGeometry(ax, 26, a, upperH);
        // The strip sits right of the title bar when the column is more than a pixel wider than
        // it, else on a row below. Example: a = 300 and a 200-wide title give stripX = 200 and
        // stripY = 0.
        const int stripX = a - titleW > 1 ? titleW : 0;
        const int stripY = a - titleW > 1 ? 0 : kStripHeight;
        picButtons[size_t(i)]->setGeometry(stripX, stripY, std::max(1, a - stripX), kStripHeight);
    }
    cttbQuickLinks->adjustSize();
    cttbQuickLinks->move(2, (kStripHeight - cttbQuickLinks->height()) / 2);
    // The list starts under the strip, wherever the strip ended up.
    const int listTop = picButtons[2]->y() + kStripHeight;
    ctListQuickLinks->setGeometry(0, listTop, a, std::max(1, upperH - listTop));
    cttbSearch->adjustSize();
    cttbSearch->move(2, (kStripHeight - cttbSearch->height()) / 2);
    lblSearchResults->adjustSize();
    Label1->adjustSize();
    const int stripW = picButtons[3]->width();
    const int buttonsRight = cttbSearch->x() + cttbSearch->width() + 2;
    // The search text needs room to be read: beside the buttons when the column is wide
    // enough, else on a row of its own under them.
    constexpr int kMinSearchBox = 150;
    // Room for the buttons, the "Search for:" label, a box at least 150 wide and the result count,
    // with margins; if any of it is missing, the box moves to its own row.
    const bool ownRow =
        stripW < buttonsRight + Label1->width() + 8 + kMinSearchBox + lblSearchResults->width() + 10;
    int boxX = buttonsRight, boxY = 2, boxW = 0;
    if (ownRow) {
        // The strip doubles in height for the second row, and the result count moves to sit beside
        // the buttons.
        picButtons[3]->resize(picButtons[3]->width(), 2 * kStripHeight);
        boxX = 2;
        boxY = kStripHeight + 2;
        boxW = std::max(1, stripW - 4);
        lblSearchResults->move(buttonsRight + 5, (kStripHeight - lblSearchResults->height()) / 2);
    } else {
        // The box takes the width left between the buttons and the result count.
        boxW = stripW - buttonsRight - lblSearchResults->width() - 10;
        lblSearchResults->move(boxX + boxW + 5, (kStripHeight - lblSearchResults->height()) / 2);
    }
    picSearchFrame->setGeometry(boxX, boxY, boxW, kStripHeight - 4);
    Label1->move(2, (picSearchFrame->height() - Label1->height()) / 2);
    txtSearch->setGeometry(Label1->width() + 6, 1, std::max(20, boxW - Label1->width() - 8), picSearchFrame->height() - 2);
    // The search list starts under the strip, whose height is 27 or 54 after the choice above.
    const int searchListTop = picButtons[3]->y() + picButtons[3]->height();
    ctListSearch->setGeometry(0, searchListTop, a, std::max(1, upperH - searchListTop));

    if (SetupType != 0) {
        const int pairW = cmdSelect->width() + 20 + cmdClose->width();
        const int x = (W - pairW) / 2;
        // Select and Cancel are centred as a pair 20 pixels apart, 20 pixels above the bottom
        // edge.
        const int y = H - 20 - cmdClose->height();
        cmdSelect->move(x, y);
        cmdClose->move(x + cmdSelect->width() + 20, y);
    }
    picProgressBar->move((W - picProgressBar->width()) / 2, (H - picProgressBar->height()) / 2);
}

void frmDatabaseManager::DragDivider(QWidget *divider, const QPoint &grab)
{
    const QRect r = divider->geometry();
    // Each callback holds a QPointer and does nothing once the dialog is gone or when the divider
    // did not move. Otherwise it adds the move to the member named by the pointer-to-member and
    // runs ArrangePanels, which clamps the new value again.
    const QPointer<frmDatabaseManager> self(this);
    // The divider moves at the release, and the panels with it.
    const auto moveBy = [self](int frmDatabaseManager::*position) {
        return [self, position](long moved) {
            if (!self || moved == 0)
                return;
            self->*position += int(moved);
            self->ArrangePanels();
        };
    };
    if (divider == WindowDividerVertical[0]) {
        // Divider 0 may go from 100 to the lesser of 50 left of divider 1 and maxSide.
        const int max = std::min(DividerVertical1 - 50, MaxSideWidth());
        TrackVerticalDivider(divider, this, r.topLeft() + grab, r.x(), r.y(), r.width(), r.height(), 100, max,
                             moveBy(&frmDatabaseManager::DividerVertical0));
    } else if (divider == WindowDividerVertical[1]) {
        // Divider 1 stays 50 pixels past divider 0 and its width, at least 100 from the left and
        // at most 100 from the right edge.
        const int min = std::max(DividerVertical0 + kDividerSize + 50, 100);
        TrackVerticalDivider(divider, this, r.topLeft() + grab, r.x(), r.y(), r.width(), r.height(), min, width() - 100,
                             moveBy(&frmDatabaseManager::DividerVertical1));
    } else if (divider == WindowDividerHorizontal0) {
        // The horizontal divider stays between 150 and the line that leaves the items panel its
        // least height.
        TrackHorizontalDivider(divider, this, r.topLeft() + grab, r.x(), r.y(), r.width(), r.height(), 150,
                               BottomLine() - kMinItemsHeight, moveBy(&frmDatabaseManager::DividerHorizontal0));
    } else if (divider == WindowDividerGroups) {
        // The groups divider lives in panel coordinates, so the grab point, the divider box and
        // the limits are all shifted by the panel's origin. Its limits keep 100 pixels above it
        // for the group list and 100 below it.
        const QPoint origin = picframe[4]->pos();
        const int min = ctlistGroups[0]->y() + 100;
        const int max = picframe[4]->height() - 100;
        TrackHorizontalDivider(divider, this, origin + r.topLeft() + grab, origin.x() + r.x(), origin.y() + r.y(),
                               r.width(), r.height(), origin.y() + min, origin.y() + max,
                               moveBy(&frmDatabaseManager::DividerGroups));
    }
}

bool frmDatabaseManager::eventFilter(QObject *watched, QEvent *event)
{
    // A left press on any divider starts a drag and is consumed, so the divider widget gets no
    // press of its own.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        for (QWidget *divider : {WindowDividerVertical[0], WindowDividerVertical[1], WindowDividerHorizontal0,
                                 WindowDividerGroups}) {
            if (watched == divider && press->button() == Qt::LeftButton) {
                DragDivider(divider, press->position().toPoint());
                return true;
            }
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // On each watched widget, a handled key is consumed even when its command is disabled.
    if (watched == Treedb) {
        if (key->key() == Qt::Key_Delete) {
            if (cttbCategories->IsEnabled(3))
                cttbCategories_ButtonClick(3);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QTreeWidgetItem *node = SelectedNode();
            // Enter opens or closes a node that has children, and does nothing on a leaf.
            if (node && node->childCount() > 0)
                node->setExpanded(!node->isExpanded());
            return true;
        }
    } else if (watched == ctList1) {
        if (key->key() == Qt::Key_Delete) {
            if (SelectedItemRow() >= 0 && cttbItem->IsEnabled(7))
                cttbItem_ButtonClick(7);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // In manager mode Enter runs button 6, "Add As Additional Inventory To Selected
            // Inventory Group". In selection mode it selects the row.
            if (SetupType == 0) {
                if (cttbItem->IsEnabled(6))
                    cttbItem_ButtonClick(6);
                ctList1->setFocus();
            } else if (SelectedItemRow() >= 0) {
                cmdSelect_Click();
            }
            return true;
        }
    } else if (watched == ctListQuickLinks) {
        // The toolbar state is refreshed on every key pressed in the list, before the key is
        // handled.
        SetQuickLinksToolbarState();
        if (key->key() == Qt::Key_Delete) {
            if (cttbQuickLinks->IsEnabled(6))
                cttbQuickLinks_ButtonClick(6);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (cttbQuickLinks->IsEnabled(1))
                cttbQuickLinks_ButtonClick(1);
            return true;
        }
    } else if (watched == txtSearch) {
        // Enter in the box runs button 4, Start Search, when it is enabled.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (cttbSearch->IsEnabled(4))
                cttbSearch_ButtonClick(4);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- colours

void frmDatabaseManager::SetControlColors()
{
    // Colours come from ColorTable by index: 21 and 22 for the tree, 4 for the dividers and 0 for
    // the panels and strips.
    QPalette tree = Treedb->palette();
    tree.setColor(QPalette::Base, ToQColor(TranslateColor(ColorTable[21])));
    tree.setColor(QPalette::Text, ToQColor(TranslateColor(ColorTable[22])));
    Treedb->setPalette(tree);
    for (QWidget *divider : {WindowDividerVertical[0], WindowDividerVertical[1], WindowDividerHorizontal0,
                             WindowDividerGroups})
        Fill(divider, ColorTable[4]);
    for (QFrame *frame : picframe)
        Fill(frame, ColorTable[0]);
    for (QFrame *strip : picButtons)
        Fill(strip, ColorTable[0]);
    Fill(picProgressBar, ColorTable[0]);
    Fill(picCalculateRetailLegend, ColorTable[0]);
    for (QWidget *w : std::initializer_list<QWidget *>{picSearchFrame, picTitleBar2})
        Fill(w, ColorTable[2]);
    // These controls do not fill their background, so the colour of the bar or strip under them
    // shows through.
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, lblSearchResults, lblTotalAdditionalItems,
                                                       ctOption1[0], ctOption1[1]}) {
        w->setAutoFillBackground(false);
    }
    for (QAbstractItemView *list : std::initializer_list<QAbstractItemView *>{ctListQuickLinks, ctListSearch,
                                                                            ctlistGroups[0]})
        ColourList(list, ColorTable[31], ColorTable[32], ColorTable[33], ColorTable[34], ColorTable[35], ColorTable[36]);
    // The item list shows each row in its price colour, so its rows do not alternate.
    ColourList(ctList1, ColorTable[31], ColorTable[32], ColorTable[33], ColorTable[34], ColorTable[35], ColorTable[36]);
    ctList1->setAlternatingRowColors(false);
    // The additional-items list gets two fixed green tints in place of ColorTable 32 and 33.
    ColourList(ctlistGroups[1], ColorTable[31], RGBValue(240, 255, 240), RGBValue(230, 255, 230), ColorTable[34],
               ColorTable[35], ColorTable[36]);
    Fill(picMainInventory, RGBValue(255, 255, 230));
    // The item list's column header takes ColorTable 40 and 41 for its button and text colours.
    QPalette header = ctList1->header()->palette();
    header.setColor(QPalette::Button, ToQColor(TranslateColor(ColorTable[40])));
    header.setColor(QPalette::ButtonText, ToQColor(TranslateColor(ColorTable[41])));
    ctList1->header()->setPalette(header);
}
