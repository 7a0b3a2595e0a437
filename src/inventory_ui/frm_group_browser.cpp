/*
 * A modal dialog that lists inventory group names and shows the selected group's main item and
 * additional items, read from that group's ".dbg" file, then hands back the file's path. Setup
 * must run before exec: it places the window and divider from settings, fills the list and blanks
 * the display. Selecting a row reads the group file, shows its items and stores the path in
 * PRV_RetValue. Select or a double-click accepts, while Close or the close box clears the path.
 * done saves the window place and divider and releases SuspendMainKeyHook on every way out.
 */
#include "inventory_ui/frm_group_browser.h"

#include "canvas/model/canvas_input_state.h"
#include "inventory/group_files.h"
#include "inventory/item_texts.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/window/colors.h"
#include "inventory_ui/list_colours.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The settings section that holds both the window place and the divider's position.
const QString Section = QStringLiteral("Inventory Group Browser");

// The item's file name, without folder or final extension, is split on underscores into the key
// parts GetItemDescription reads; for example "C:/db/Pipe_Steel_2.dbi" gives "Pipe", "Steel", "2".
QString Describe(const ProjectInventoryItem &item)
{
    const QString key = QFileInfo(item.ItemFileName.trimmed()).completeBaseName();
    return GetItemDescription(item, key.split(QLatin1Char('_')));
}
} // namespace

frmInventoryGroupBrowser::frmInventoryGroupBrowser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInventoryGroupBrowser"));
    setWindowTitle(QStringLiteral("Inventory Group Selection"));
    setMinimumSize(400, 388);
    auto *layout = new QVBoxLayout(this);
    // The group list above a draggable divider, the chosen group's items below it.
    m_split = new QSplitter(Qt::Vertical, this);
    m_split->setObjectName(QStringLiteral("WindowDividerGroups"));
    // Neither pane can be dragged shut; PlaceDivider also keeps 40 pixels above and 200 below.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(8);
    layout->addWidget(m_split, 1);
    m_groups = new QListWidget(m_split);
    m_groups->setObjectName(QStringLiteral("ctlistGroups_0"));
    // Matches the 40-pixel floor PlaceDivider uses for the divider's top.
    m_groups->setMinimumHeight(40);
    auto *lower = new QWidget(m_split);
    // At least 200 pixels stay under the divider.
    lower->setMinimumHeight(200);
    auto *below = new QVBoxLayout(lower);
    below->setContentsMargins(0, 0, 0, 0);
    auto *mainCaption = new QLabel(QStringLiteral("Main Inventory Item For This Group"), lower);
    mainCaption->setObjectName(QStringLiteral("lblName_1"));
    mainCaption->setAutoFillBackground(true);
    below->addWidget(mainCaption);
    m_main = new QLabel(lower);
    m_main->setObjectName(QStringLiteral("lblMainInventoryText"));
    m_main->setWordWrap(true);
    m_main->setAutoFillBackground(true);
    m_main->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 230); padding: 4px;"));
    below->addWidget(m_main);
    auto *captionBar = new QWidget(lower);
    captionBar->setObjectName(QStringLiteral("picAdditionalCaption"));
    captionBar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(captionBar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *addCaption = new QLabel(QStringLiteral("Additional Inventory Items For This Group"), captionBar);
    addCaption->setObjectName(QStringLiteral("lblName_3"));
    m_total = new QLabel(captionBar);
    m_total->setObjectName(QStringLiteral("lblTotalAdditionalItems"));
    m_total->setAutoFillBackground(true);
    row->addWidget(addCaption, 1);
    row->addWidget(m_total);
    row->addSpacing(25);
    below->addWidget(captionBar);
    m_items = new QTreeWidget(lower);
    m_items->setObjectName(QStringLiteral("ctlistGroups_1"));
    m_items->setColumnCount(2);
    m_items->setHeaderLabels({QStringLiteral("Qty"), QStringLiteral("Description")});
    m_items->setRootIsDecorated(false);
    // The item rows are only for display, so clicking them selects nothing.
    m_items->setSelectionMode(QAbstractItemView::NoSelection);
    m_items->header()->setStretchLastSection(true);
    m_items->setColumnWidth(0, 50);
    m_items->setMinimumHeight(1);
    below->addWidget(m_items, 1);
    // When the window is resized, the lower pane takes all the extra height and the group list
    // keeps its height.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    // Runs after every coloured widget exists, because SetControlColors also touches m_total,
    // m_split, m_groups and m_items.
    SetControlColors(mainCaption, captionBar);
    auto *buttons = new QHBoxLayout;
    m_select = new QPushButton(QStringLiteral("Select Item"), this);
    m_select->setObjectName(QStringLiteral("cmdSelect"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(m_select);
    buttons->addSpacing(20);
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    // A group is chosen by selecting it: the focus alone (which makes the first row current)
    // chooses nothing.
    connect(m_groups, &QListWidget::itemSelectionChanged, this, [this] { GroupChosen(); });
    // A double-click also selects the row, so GroupChosen has already stored the path by the time
    // Select runs.
    connect(m_groups, &QListWidget::itemDoubleClicked, this, [this] { cmdSelect_Click(); });
    connect(m_select, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    // Close always returns an empty path; m_closing tells closeEvent that a button, not the close
    // box, ended the dialog.
    connect(close, &QPushButton::clicked, this, [this] {
        PRV_RetValue.clear();
        m_closing = true;
        reject();
    });
}

void frmInventoryGroupBrowser::SetControlColors(QWidget *mainCaption, QWidget *captionBar)
{
    // Sets the palette's Window role, which only shows on widgets that fill their background; the
    // constructor turned that on for the captions and the total.
    const auto fill = [](QWidget *w, long colour) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, ToQColor(TranslateColor(colour)));
        w->setPalette(p);
    };
    fill(this, ColorTable[0]);
    fill(mainCaption, ColorTable[0]);
    fill(captionBar, ColorTable[0]);
    fill(m_total, ColorTable[2]);
    m_split->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: %1; }")
                               .arg(ToQColor(TranslateColor(ColorTable[4])).name()));
    ColourList(m_groups, ColorTable[31], ColorTable[32], ColorTable[33], ColorTable[34], ColorTable[35], ColorTable[36]);
    // The item list takes the same table colours as the group list, except for two fixed pale
    // greens in the second and third places.
    ColourList(m_items, ColorTable[31], RGBValue(240, 255, 240), RGBValue(230, 255, 230), ColorTable[34], ColorTable[35],
               ColorTable[36]);
}

// While shown, this is the live height of the upper pane; before showing, it is the stored value
// that PlaceDivider will apply.
int frmInventoryGroupBrowser::DividerTop() const { return isVisible() ? m_split->sizes().value(0) : m_dividerTop; }

// The divider at its top, with at least 200 pixels under it; the splitter has its size only
// once the window is laid out.
void frmInventoryGroupBrowser::PlaceDivider()
{
    // Example: a height of 500 with an 8-pixel handle caps the top at 292; a stored 350 becomes
    // 292 and the lower pane gets 200. Before layout, a tiny height pushes the top down to 40.
    const int total = m_split->height();
    const int top = std::clamp(m_dividerTop, 40, std::max(40, total - 200 - m_split->handleWidth()));
    m_split->setSizes({top, std::max(200, total - top - m_split->handleWidth())});
}

void frmInventoryGroupBrowser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The splitter only has its real height now, so the divider is placed again from the stored
    // top.
    PlaceDivider();
}

void frmInventoryGroupBrowser::Setup(const QString &category, bool includeWithoutMain, long maxAdditional)
{
    // Held until done clears it, for as long as the dialog is open.
    SuspendMainKeyHook = true;
    // Runs first so the window's size is known before the default divider top is worked out from
    // it.
    LoadWindowSettings();
    m_groups->clear();
    // The list keeps a spare empty element 0.
    for (const QString &name : GetInventoryGroupNames(category, includeWithoutMain, maxAdditional))
        if (!name.isEmpty())
            m_groups->addItem(name);
    // With no row current or selected, no group is chosen and the Select button stays disabled
    // until the user picks one.
    m_groups->setCurrentRow(-1);
    m_groups->clearSelection();
    // An empty array shows "< Main Inventory Not Selected >" and "Total Items: 0".
    ShowInventoryGroup({});
    m_select->setEnabled(false);
    PRV_RetValue.clear();
}

void frmInventoryGroupBrowser::ShowInventoryGroup(const ProjectItemArray &items)
{
    // The array's element 0 is unused, 1 is the main item and 2 onward are the additional items;
    // for example, size 4 gives a main item and two rows. A main entry with a blank file name
    // counts as no main item.
    const bool hasMain = items.size() > 1 && !items[1].ItemFileName.trimmed().isEmpty();
    m_main->setText(hasMain ? Describe(items[1]) : QStringLiteral("< Main Inventory Not Selected >"));
    m_items->clear();
    for (qsizetype i = 2; i < items.size(); ++i) {
        // The Long9 field fills the Qty column, right-aligned.
        auto *row = new QTreeWidgetItem(m_items, {QString::number(items[i].Long9), Describe(items[i])});
        row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Counted from the rows actually added, so an empty or one-entry array gives 0.
    m_total->setText(QStringLiteral("Total Items: ") + QString::number(m_items->topLevelItemCount()));
}

const QListWidgetItem *frmInventoryGroupBrowser::ChosenGroup() const
{
    const QList<QListWidgetItem *> rows = m_groups->selectedItems();
    return rows.isEmpty() ? nullptr : rows.front();
}

void frmInventoryGroupBrowser::GroupChosen()
{
    const QListWidgetItem *row = ChosenGroup();
    // Clearing the selection also fires this; with nothing selected, the display and path stay as
    // they were.
    if (!row)
        return;
    const QString path = AppendToPath(InventoryGroupsPath, row->text() + QStringLiteral(".dbg"));
    ProjectItemArray items;
    // A nonzero result means the read failed; the group then shows as empty, while its path is
    // still stored and Select stays enabled.
    if (ReadInventoryGroupFile(path, items) != 0)
        items.clear();
    ShowInventoryGroup(items);
    m_select->setEnabled(true);
    PRV_RetValue = path;
}

void frmInventoryGroupBrowser::cmdSelect_Click()
{
    // With no row selected, Select returns an empty path but still closes the dialog as accepted.
    if (!ChosenGroup())
        PRV_RetValue.clear();
    m_closing = true;
    accept();
}

void frmInventoryGroupBrowser::closeEvent(QCloseEvent *event)
{
    // The close box returns nothing; after a button click, the path that button set is kept.
    if (!m_closing)
        PRV_RetValue.clear();
    QDialog::closeEvent(event);
}

void frmInventoryGroupBrowser::done(int result)
{
    // Every exit (accept, reject, Escape, the close box) goes through here, so the settings are
    // always saved.
    SaveWindowSettings();
    SuspendMainKeyHook = false;
    QDialog::done(result);
}

// The place kept in the settings file, shown on the screen.
void frmInventoryGroupBrowser::LoadWindowSettings()
{
    // The window is placed first, because the default divider top is worked out from its height.
    PlaceWindow(*this, ReadWindowPlaceOnScreen(Section, 0.5, 0.75));
    // The divider's top in pixels; a fifth and more of the height by default. Fitted to the
    // window as it is placed, one past an end from that end.
    m_dividerTop = int(ReadSettingWhole(Section, QStringLiteral("Horizontal Divider Groups"),
                                        long(double(this->height()) / 2.5), 0, 32767, PastEnd::Lowest, PastEnd::Highest));
    // The height here may come before layout; showEvent places the divider again once it is laid
    // out.
    PlaceDivider();
}

void frmInventoryGroupBrowser::SaveWindowSettings()
{
    WriteWindowPlace(Section, ShownPlace(*this));
    // Read through DividerTop while the window is still visible, so the position the user dragged
    // is what gets saved.
    WriteIniSetting(Section, QStringLiteral("Horizontal Divider Groups"), QString::number(DividerTop()));
}

QString ChooseInventoryGroupFile(const QString &category, bool includeWithoutMain, long maxAdditional)
{
    // The dialog lives on the stack, so PRV_RetValue can still be read after exec returns.
    frmInventoryGroupBrowser browser(QApplication::activeWindow());
    browser.Setup(category, includeWithoutMain, maxAdditional);
    browser.exec();
    return browser.PRV_RetValue;
}
