#pragma once
#include "inventory/item_records.h"
#include "inventory_ui/item_links.h"
#include "platform/error_info.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolBar>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class BlockProgressBar;
class CancelOnlyInput;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// A toolbar whose buttons are counted from 1, as the menu ids that repeat them are.
class ButtonStrip : public QToolBar
{
    Q_OBJECT
public:
    explicit ButtonStrip(QWidget *parent = nullptr);
    QAction *AddButton(const QIcon &icon, const QString &toolTip);
    QAction *Button(int button) const;
    int ButtonCount() const { return int(m_buttons.size()); }
    bool IsEnabled(int button) const;
    // The index of the button last pressed (0 none).
    int LastPressed = 0;

Q_SIGNALS:
    void ButtonClick(int button);

private:
    std::vector<QAction *> m_buttons;
};

// The inventory manager: browses and edits the inventory database (manager mode, 0) or lets
// the user pick one item (selection mode, 1; the item goes back in CurrentInventoryItem).
// The caller creates it, calls Setup, shows it modally (exec) and reads PRV_Canceled.
//
// The members stand as the window's parts share them: the frame and settings, the menu and
// its dispatch, the category tree, the item list, quick links, search and groups.
class frmDatabaseManager : public QDialog
{
    Q_OBJECT
public:
    explicit frmDatabaseManager(QWidget *parent = nullptr);
    ~frmDatabaseManager() override;

    void Setup(long setup_type, const QString &category_string);

    bool PRV_Canceled = false;

    // Event filters other panels set on the window's controls. The destructor ends them
    // first: the controls outlive the window's fields, and a filter reads those fields.
    std::vector<std::unique_ptr<QObject>> ControlFilters;

    // ---- window fields
    long SetupType = 0; // 0 manager, 1 selection
    QString CategoryRestriction;
    bool FormReady = false;
    QStringList CurrentCategoryPath; // upper case, main category first
    QString CurrentCategoryKey;
    long CurrentItemClass = 0;
    bool NodeClickBusy = false;
    QString LastCategorySelected;
    long FormMaximized = 1;
    long SearchVisible = 0;
    QString SearchText;
    bool SearchRunning = false;
    bool StopSearchRequested = false;
    QList<SearchLink> SearchLinks;
    std::array<long, 4> PriceStatusColors{};
    // Divider positions in pixels: lefts of the vertical dividers, tops of the horizontal ones.
    int DividerVertical0 = 0, DividerVertical1 = 0, DividerHorizontal0 = 0, DividerGroups = 0;

    // ---- frame, settings, whole-view reload
    void LoadManagerSettings();
    void SaveManagerSettings();
    void LoadInventoryDatabase(long setupType);
    void cmdSelect_Click();
    void cmdClose_Click();
    void Timer1_Timer();
    void SetControlColors();
    void ArrangePanels();

    // ---- menu
    void BuildMenu();
    void commandbarMainMenu_Execute(long id);
    QAction *MenuItem(long id) const;
    void SetMenuEnabled(long id, bool enabled);
    void SetMenuVisible(long id, bool visible);
    bool IsMenuEnabled(long id) const;
    bool IsMenuVisible(long id) const;
    void SetInventoryPathCommand();
    void ImportInventoryCommand();
    void ImportQuickLinksCommand();
    // A toolbar button and the menu item that repeats it, enabled together.
    void SetToolButtonEnabled(ButtonStrip *strip, int button, bool enabled);

    // ---- category tree
    QTreeWidgetItem *AddMainNode(const QString &node_name, long node_pos, long pos_ref, bool font_bold);
    QTreeWidgetItem *AddChildNode(QTreeWidgetItem *branch_node, const QString &node_name, long node_pos, long pos_ref,
                                  bool font_bold);
    void AddMainCategoryNodes();
    void LoadSubCategories();
    void RestrictTreeToCategory(const QString &key);
    void EnableNodeBranch(QTreeWidgetItem *node);
    long SelectCategoryNode(const QString &key, long selectFlag);
    QTreeWidgetItem *FindCategoryNode(QTreeWidgetItem *parent, const QString &caption) const;
    QTreeWidgetItem *FindChildNode(QTreeWidgetItem *parent, const QString &caption) const;
    // caseMode 1 upper, 2 lower, other as shown; an empty node leaves the path unchanged.
    static void GetTreeNodePath(QTreeWidgetItem *node, QStringList &path, int caseMode);
    static int NodeLevel(QTreeWidgetItem *node);
    static bool IsNodeEnabled(QTreeWidgetItem *node);
    QString GetItemFileName(const QString &key = QString()) const;
    QString GetCategoryFileName(const QString &key = QString()) const;
    static QString JoinCategoryPath(const QStringList &path);
    QTreeWidgetItem *SelectedNode() const;
    void Treedb_NodeClick(QTreeWidgetItem *node);
    // Runs `then` once the tree's node-click handler has loaded the items (at once when none runs).
    void WhenNodeClickDone(std::function<void()> then);
    void SetCategoryToolbarState();
    void cttbCategories_ButtonClick(int button);

    // ---- item list
    void SetupItemListColumns(long itemClass);
    ErrorInfo LoadCategoryItems(const QString &path, long itemClass);
    void SetItemRow(int row, long itemClass, const DbItemRecord &item);
    // row -2: the list's selected row.
    void SetItemToolbarState(int row = -2);
    void cttbItem_ButtonClick(int button);
    int SelectedItemRow() const;
    void SelectItemRow(int row);
    long ItemRowRecordNumber(int row) const;
    int ItemRowCount() const;
    int FindItemRowByRecord(long recordNumber) const;
    QString ItemRowText(int row) const; // columns joined by line feeds
    long ItemRowPriceStatus(int row) const;

    // ---- quick links (the list and going to a link)
    ErrorInfo LoadQuickLinks();
    void SetQuickLinksToolbarState();
    void cttbQuickLinks_ButtonClick(int button);
    void ShowListPanel(int option); // 0 quick links, 1 search
    // Selects the link's category and item, then runs `then`: false when the link cannot be followed.
    bool GoToItemLink(const QString &fileName, long recordNumber, std::function<void()> then = {});

    // ---- search
    long SearchDatabase(const QString &searchText);
    void cttbSearch_ButtonClick(int button);
    void SetSearchToolbarState();
    void ShowSearchResultCount(long n);

    // ---- groups list
    void LoadGroupList();
    bool HasSelectedGroup() const;
    void SetGroupsToolbarState();

    // ---- controls
    QMenuBar *commandbarMainMenu = nullptr;
    QWidget *Client = nullptr;
    std::array<QFrame *, 5> picframe{};
    std::array<QFrame *, 7> picButtons{};
    QFrame *picTitleBar2 = nullptr;
    std::array<QRadioButton *, 2> ctOption1{};
    std::array<QLabel *, 7> lblName{};
    QTreeWidget *Treedb = nullptr;
    QTreeWidget *ctList1 = nullptr;
    QListWidget *ctListQuickLinks = nullptr;
    QListWidget *ctListSearch = nullptr;
    std::array<QListWidget *, 2> ctlistGroups{};
    QLabel *lblMainInventoryText = nullptr;
    QLabel *lblTotalAdditionalItems = nullptr;
    QFrame *picMainInventory = nullptr;
    QFrame *picSearchFrame = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtSearch = nullptr;
    QLabel *lblSearchResults = nullptr;
    QFrame *picCalculateRetailLegend = nullptr;
    std::array<QFrame *, 4> Shape1{};
    ButtonStrip *cttbCategories = nullptr;
    ButtonStrip *cttbItem = nullptr;
    ButtonStrip *cttbQuickLinks = nullptr;
    ButtonStrip *cttbSearch = nullptr;
    std::array<ButtonStrip *, 3> cttbGroups{};
    std::array<QWidget *, 2> WindowDividerVertical{};
    QWidget *WindowDividerHorizontal0 = nullptr;
    QWidget *WindowDividerGroups = nullptr;
    QPushButton *cmdSelect = nullptr;
    QPushButton *cmdClose = nullptr;
    QFrame *picProgressBar = nullptr;
    BlockProgressBar *SonicProBar1 = nullptr;
    QTimer Timer1;
    QString Timer1Tag;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override;
    void done(int result) override;

Q_SIGNALS:
    // The tree's node-click handler has ended.
    void NodeClickDone();

private:
    void BuildControls();
    ButtonStrip *MakeStrip(QWidget *parent, const std::vector<std::pair<int, QString>> &buttons);
    void UnloadWindow();
    void DragDivider(QWidget *divider, const QPoint &grab);
    int BottomLine() const;
    int MaxSideWidth() const;
    void ShowMessage(const QString &prompt, long flags, const QString &title) const;
    long Ask(const QString &prompt, long flags, const QString &title) const;
    void ItemCommandNew(DatabaseFile &itemFile);
    void ItemCommandEdit(DatabaseFile &itemFile);
    void ItemCommandDuplicate(DatabaseFile &itemFile, DatabaseFile &linkFile);
    void ItemCommandQuickLink(DatabaseFile &itemFile, DatabaseFile &linkFile);
    void ItemCommandDelete(DatabaseFile &itemFile, DatabaseFile &linkFile);
    void InsertQuickLinkRow(int row, const QString &text, long recordNumber);
    void RemoveQuickLinkRow(int row);

    QHash<long, QAction *> m_menu;
    QHash<long, QMenu *> m_popups;
    bool m_activated = false;
    bool m_unloaded = false;
    bool m_closeRequested = false;
    std::unique_ptr<CancelOnlyInput> m_searchInput; // while a search runs
};
