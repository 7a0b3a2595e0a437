#pragma once
#include "inventory/project_item_array.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;

// What the project inventory window needs of neighbours its library does not link, or
// that tests replace. Every entry has a default that works without them.
struct ProjectInventoryServicesT
{
    // The project inventory (SymbolDBInfo).
    std::function<ProjectItemArray &()> Items;
    std::function<void()> RefreshPropertiesWindow;
    // The inventory manager in selection mode over CurrentInventoryItem: true when an item
    // was chosen.
    std::function<bool()> SelectInventoryItem;
    // The group browser listing the groups without a main item: the chosen group file's
    // path, "" when none.
    std::function<QString()> ChooseGroup;
    // The quantity dialog: false when cancelled.
    std::function<bool(const QVariant &initial, double &value)> AskQuantity;

    ProjectInventoryServicesT();
};
extern ProjectInventoryServicesT ProjectInventoryServices;
void ResetProjectInventoryServices();

// The project inventory window: the project item list (the items of the project as a
// whole, each with a quantity), edited straight into the project's data.
class frmProjectInventory : public QDialog
{
    Q_OBJECT
public:
    explicit frmProjectInventory(QWidget *parent = nullptr);
    ~frmProjectInventory() override;

    void Setup();

    void BuildProjectInventoryList();
    void SetToolbarState();
    int GetSelectedCount() const;
    QVector<int> GetSelectedRows() const;
    // Toolbar position 1 to 14 (separators do nothing); 99 deletes without asking.
    void cttbToolbar_ButtonClick(int position);
    void EditSelectedItem(long index);
    long UpdateItemsFromDatabase();
    long UpdateDatabaseFromItems();
    void LoadWindowSettings();
    void SaveWindowSettings();
    // A double-click on a row; deferred to Timer1 unless Shift or Ctrl is held.
    void ListDoubleClicked(Qt::KeyboardModifiers modifiers);
    void Timer1_Timer();
    // The current row (from 0; -1 none).
    int CurrentRow() const;
    void SetCurrentRow(int row);

    // Toolbar positions 1 to 14; separators are nullptr.
    std::array<QAction *, 15> ToolbarButton{};
    bool IsButtonEnabled(int position) const;

    QToolBar *cttbToolbar = nullptr;
    QTreeWidget *ctlistItems = nullptr;
    QPushButton *cmdClose = nullptr;
    QFrame *picLegend = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Shape1 = nullptr;
    QTimer Timer1;

    long ZeroCostColor = 0;
    long CostColor = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:

private:
    void LayoutControls();
    void AddToList(const ProjectInventoryItem &item, long quantity);
    long Ask(const QString &prompt, long flags, const QString &title) const;
    void Unload();
    QVector<long> SelectedIndexes() const;
    bool m_unloaded = false;
};

// Opens the project inventory window (main menu).
void ShowProjectInventoryWindow();

// Puts the list manager behind the record editor's "..." buttons and the project inventory
// window behind the main window's command.
void InstallInventoryListCommands();
