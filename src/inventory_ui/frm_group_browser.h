#pragma once
#include <QDialog>
#include <QString>

#include "inventory/project_item_array.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSplitter;
class QPushButton;
class QTreeWidget;

// "Inventory Group Selection": lists the inventory groups that suit the caller, shows the
// chosen group's items read-only and hands back the chosen group file's path.
class frmInventoryGroupBrowser : public QDialog
{
    Q_OBJECT
public:
    explicit frmInventoryGroupBrowser(QWidget *parent = nullptr);
    // category: groups whose main item's key begins with it; includeWithoutMain: groups
    // without a main item too; maxAdditional above 0 leaves out larger groups.
    void Setup(const QString &category, bool includeWithoutMain, long maxAdditional);
    // The chosen group file, empty when closed without choosing.
    QString PRV_RetValue;

    QListWidget *Groups() const { return m_groups; }
    // The additional items: quantity and description columns.
    QTreeWidget *Items() const { return m_items; }
    // The divider's top in pixels (the group list's height).
    int DividerTop() const;
    QLabel *MainItemText() const { return m_main; }
    QPushButton *SelectButton() const { return m_select; }
    void ShowInventoryGroup(const ProjectItemArray &items);
    void cmdSelect_Click();

public Q_SLOTS:
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void GroupChosen();
    const QListWidgetItem *ChosenGroup() const;
    void LoadWindowSettings();
    void SetControlColors(QWidget *mainCaption, QWidget *captionBar);
    void PlaceDivider();
    void SaveWindowSettings();
    QSplitter *m_split = nullptr;
    int m_dividerTop = 0;
    QListWidget *m_groups = nullptr;
    QTreeWidget *m_items = nullptr;
    QLabel *m_main = nullptr;
    QLabel *m_total = nullptr;
    QPushButton *m_select = nullptr;
    bool m_closing = false;
};

// Opens the browser modally: the chosen group file, empty when none was chosen.
QString ChooseInventoryGroupFile(const QString &category, bool includeWithoutMain, long maxAdditional);
