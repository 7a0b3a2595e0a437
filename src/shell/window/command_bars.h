#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

#include "shell/window/menu_table.h"

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
#include <QMenuBar>
class QShortcut;
class QWidget;
class QWidgetAction;

// One item of the menu bar. The states are kept here, not read back from the QAction:
// Qt disables a hidden action and toggles a checkable one by itself, while a command's
// enabled flag, visibility and check mark are separate facts that only the program sets.
struct MenuItem
{
    long Id = 0;
    long Parent = 0;
    MenuKind Kind = MenuKind::Command;
    QString Caption;
    QString Key;          // portable key text, "" for none
    bool BeginGroup = false;
    int RadioGroup = 0;
    bool Visible = true;
    bool Enabled = true;
    bool Checked = false;

    QAction *Action = nullptr;    // the entry (a top menu's or submenu's menu action)
    QMenu *Popup = nullptr;       // the list a top menu or submenu opens
    QAction *Separator = nullptr; // the line above the item
    QComboBox *List = nullptr;    // the drop-down list item's list
    QString ListKeys;             // keys of the list entries, ";"-separated in list order
};

// The main window's menu bar: the tree of items made from the menu table, found by id,
// with the key bindings of the menu bar. Choosing an item, pressing its key or running
// it by id all end in Executed(item) (nullptr for an id no item carries).
class CommandBars : public QObject
{
    Q_OBJECT
public:
    explicit CommandBars(QObject *parent = nullptr);
    ~CommandBars() override;

    // Clears the menu bar and builds the whole tree, the key bindings and the font.
    // The key bindings live on window, so they work wherever its focus is.
    void Build(QMenuBar *bar, QWidget *window);

    QMenuBar *Bar() const { return m_bar; }
    // The item carrying the id anywhere in the tree, or nullptr.
    MenuItem *FindControl(long id);
    const MenuItem *FindControl(long id) const;
    std::vector<long> Ids() const;

    bool IsEnabled(long id) const;
    bool IsVisible(long id) const;
    bool IsChecked(long id) const;
    QString Caption(long id) const;
    void SetEnabled(long id, bool enabled);
    void SetVisible(long id, bool visible);
    void SetChecked(long id, bool checked);
    void SetCaption(long id, const QString &caption);

    // The drop-down list item (137): its entries and their keys (";"-separated), and the
    // selected entry counted from 1 (0 for none).
    void SetListItems(long id, const QStringList &texts, const QString &keys);
    QStringList ListTexts(long id) const;
    QString ListKeys(long id) const;
    int ListIndex(long id) const;
    void SetListIndex(long id, int index);

    // The key bindings as (portable key text, id), one for each key, in menu order.
    QList<QPair<QString, long>> KeyBindings() const;
    QShortcut *Binding(long id) const;

    // Runs an item as choosing it does (the item's own enabled test is the dispatcher's).
    void Execute(long id);

Q_SIGNALS:
    // An item was chosen, its key pressed or its id run; nullptr when no item has the id.
    void Executed(MenuItem *item);
    // A top menu is about to open.
    void PopupInit(MenuItem *item);

private:
    void Clear();
    void ApplyText(MenuItem &item);
    void ApplyEnabled(MenuItem &item);
    void RefreshSeparators(long parent);
    void ListActivated(long id, int row);
    MenuItem &Item(long id) { return m_items[id]; }
    // A top menu opens: the widget the keys went to is remembered.
    void MenuOpening();
    // A top menu has closed: the keys go back there, unless another menu of the bar opened.
    void MenuClosed();

    QPointer<QMenuBar> m_bar;
    QPointer<QWidget> m_keysBeforeMenu;
    QHash<long, MenuItem> m_items;
    QHash<long, std::vector<long>> m_children; // menu order
    std::vector<QPointer<QShortcut>> m_shortcuts;
    QHash<long, QShortcut *> m_bindingById;
};
