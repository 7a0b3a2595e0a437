#pragma once
#include <QCursor>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QMenu;

// The drawing context menu: a right click on the main drawing with no tool in progress
// and no symbol on the cursor opens it (the canvas decides that, and finds the page under
// the click). Its items run the Edit menu's commands through MainMenuExecute, so they obey
// the main menu's enabled states; two more align the visible ruler to the clicked page.
//
// frmPopupMenu is the hidden holder of the menu, made for one showing and released after it.
class frmPopupMenu : public QWidget
{
    Q_OBJECT
public:
    explicit frmPopupMenu(QWidget *parent = nullptr);
    ~frmPopupMenu() override;

    // The page of the current category under the click (1 to columns x rows), 0 outside
    // every page.
    long PRV_PageNumber = 0;

    static constexpr long ContextMenuId = 400;
    static constexpr long DrawingMenuKind = 10;

    // Builds the context menu of a kind (10 the drawing menu; any other kind has no items)
    // with the items' states worked out for the situation.
    void Build(long kind, long pageNumber);
    QMenu *ContextMenu() const { return m_menu; }
    // The item carrying an id (nullptr when the menu has none: 145 and 146 are only added
    // on a page with a ruler shown).
    QAction *Item(long id) const { return m_items.value(id, nullptr); }
    bool IsItemVisible(long id) const;
    bool IsItemEnabled(long id) const;
    // The "Select All By Object Type" list and its keys (";"-separated, in list order).
    QComboBox *TypeList() const { return m_typeList; }
    QString TypeListKeys() const { return m_typeKeys; }

    // Shows the menu at a screen point until it closes; then runs the chosen item.
    void ShowAt(const QPoint &globalPos);
    // The command-executed event: runs an item by id. For 137 the list's chosen entry
    // (counted from 1) is given.
    void ExecuteItem(long id, int listEntry = 0);

private:
    QAction *AddItem(long id, const QString &caption, bool separator, QMenu *menu);
    void Chosen(long id, int listEntry = 0);

    QMenu *m_menu = nullptr;
    QMenu *m_alignMenu = nullptr;
    QComboBox *m_typeList = nullptr;
    QString m_typeKeys;
    QHash<long, QAction *> m_items;
    long m_chosenId = 0;
    int m_chosenEntry = 0;
};

// Builds, shows and removes the drawing context menu (kind 10) for the page under the
// click; returns when the menu has closed and the chosen command has run. For the
// canvas's right click: ShowDrawingContextMenu(10, page, event->globalPosition().toPoint()).
void ShowDrawingContextMenu(long kind, long pageNumber, const QPoint &globalPos = QCursor::pos());
