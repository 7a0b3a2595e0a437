#include "shell/window/command_bars.h"

#include "shell/dialogs/dialog_util.h"
#include "shell/window/typing_box_keys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>

namespace {
constexpr int ListItemWidth = 400;

QFont MenuFont() { return DialogFont(10); }

// A command may have more than one key ("Ctrl+Y; Ctrl+Shift+Z"); the menu shows them all.
QList<QKeySequence> KeysOf(const QString &portable)
{
    return QKeySequence::listFromString(portable, QKeySequence::PortableText);
}

QString KeyDisplayText(const QString &portable)
{
    return QKeySequence::listToString(KeysOf(portable), QKeySequence::NativeText);
}

} // namespace

CommandBars::CommandBars(QObject *parent) : QObject(parent) {}

CommandBars::~CommandBars() { Clear(); }

void CommandBars::Clear()
{
    for (const QPointer<QShortcut> &s : m_shortcuts)
        delete s.data();
    m_shortcuts.clear();
    m_bindingById.clear();
    if (m_bar) {
        // Top menus are children of the bar; their submenus are children of them.
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (it->Kind == MenuKind::TopMenu && it->Popup)
                delete it->Popup;
        }
        m_bar->clear();
    }
    m_items.clear();
    m_children.clear();
}

void CommandBars::MenuOpening()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != m_bar && !qobject_cast<QMenu *>(focus->window()))
        m_keysBeforeMenu = focus;
}

void CommandBars::MenuClosed()
{
    // Escape leaves the bar holding the keyboard to walk its menus, so arrows and letters no
    // longer reach the drawing. Letting go of the bar ends that; the keys go back to where they
    // went before the menu opened.
    if (QApplication::activePopupWidget())
        return;
    const QPointer<QWidget> before = m_keysBeforeMenu;
    m_keysBeforeMenu = nullptr;
    if (!m_bar || !m_bar->hasFocus())
        return;
    m_bar->clearFocus();
    if (before && before->isVisible() && before->isEnabled() && QApplication::focusWidget() != before)
        before->setFocus(Qt::MenuBarFocusReason);
}

void CommandBars::Build(QMenuBar *bar, QWidget *window)
{
    Clear();
    m_bar = bar;
    bar->setFont(MenuFont());
    for (const MenuItemDef &def : MainMenuTable()) {
        MenuItem item;
        item.Id = def.id;
        item.Parent = def.parent;
        item.Kind = def.kind;
        item.Caption = QString::fromUtf8(def.caption);
        item.Key = QString::fromLatin1(def.key);
        item.BeginGroup = def.separator;
        item.RadioGroup = def.radioGroup;
        item.Visible = !def.hidden;

        const MenuItem *parentItem = def.parent ? FindControl(def.parent) : nullptr;
        QMenu *parentMenu = parentItem ? parentItem->Popup : nullptr;
        if (def.parent && !parentMenu)
            continue; // a parent that is not a menu: the table is wrong; skip the row
        if (parentMenu && item.BeginGroup)
            item.Separator = parentMenu->addSeparator();

        switch (def.kind) {
        case MenuKind::TopMenu:
        case MenuKind::Submenu: {
            QWidget *owner = parentMenu ? static_cast<QWidget *>(parentMenu) : static_cast<QWidget *>(bar);
            item.Popup = new QMenu(item.Caption, owner);
            item.Popup->setFont(MenuFont());
            item.Popup->setSeparatorsCollapsible(true);
            item.Action = item.Popup->menuAction();
            if (parentMenu)
                parentMenu->addMenu(item.Popup);
            else
                bar->addMenu(item.Popup);
            if (def.kind == MenuKind::TopMenu) {
                const long id = def.id;
                connect(item.Popup, &QMenu::aboutToShow, this, [this, id] {
                    MenuOpening();
                    Q_EMIT PopupInit(FindControl(id));
                });
                // After the menu has done with the key or click that closed it.
                connect(item.Popup, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &CommandBars::MenuClosed); });
            }
            break;
        }
        case MenuKind::DropDownList: {
            auto *action = new QWidgetAction(parentMenu);
            auto *box = new QWidget;
            box->setFont(MenuFont());
            box->setMinimumWidth(ListItemWidth);
            auto *layout = new QHBoxLayout(box);
            layout->setContentsMargins(28, 2, 14, 2);
            auto *label = new QLabel(item.Caption, box);
            label->setObjectName(QStringLiteral("caption"));
            auto *list = new QComboBox(box);
            list->setObjectName(QStringLiteral("SelectByTypeList"));
            list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            layout->addWidget(label);
            layout->addWidget(list, 1);
            if (!item.Key.isEmpty())
                layout->addWidget(new QLabel(KeyDisplayText(item.Key), box));
            action->setDefaultWidget(box);
            parentMenu->addAction(action);
            item.Action = action;
            item.List = list;
            const long id = def.id;
            connect(list, &QComboBox::activated, this, [this, id](int row) { ListActivated(id, row); });
            break;
        }
        case MenuKind::Command: {
            auto *action = new QAction(parentMenu);
            parentMenu->addAction(action);
            item.Action = action;
            const long id = def.id;
            connect(action, &QAction::triggered, this, [this, id] {
                // Qt flips a checkable action by itself; the check mark is the program's.
                if (MenuItem *it = FindControl(id)) {
                    if (it->Action && it->Action->isCheckable())
                        it->Action->setChecked(it->Checked);
                }
                Execute(id);
            });
            break;
        }
        }
        m_items.insert(def.id, item);
        m_children[def.parent].push_back(def.id);
        MenuItem &stored = m_items[def.id];
        ApplyText(stored);
        stored.Action->setVisible(stored.Visible);
        if (stored.Separator)
            stored.Separator->setVisible(stored.Visible);

        if (!stored.Key.isEmpty()) {
            auto *shortcut = new QShortcut(window);
            shortcut->setKeys(KeysOf(stored.Key));
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(false); // one press, one command
            const long id = def.id;
            connect(shortcut, &QShortcut::activated, this, [this, id] {
                // The keys of Undo and Redo on a box one types into act on its typing.
                if ((id != MenuId::Undo && id != MenuId::Redo) || !UndoRedoTypingInFocusedBox(id == MenuId::Undo))
                    Execute(id);
            });
            m_shortcuts.push_back(shortcut);
            m_bindingById.insert(def.id, shortcut);
        }
    }
    for (auto it = m_children.constBegin(); it != m_children.constEnd(); ++it)
        RefreshSeparators(it.key());
}

MenuItem *CommandBars::FindControl(long id)
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : &*it;
}

const MenuItem *CommandBars::FindControl(long id) const
{
    const auto it = m_items.constFind(id);
    return it == m_items.constEnd() ? nullptr : &*it;
}

std::vector<long> CommandBars::Ids() const
{
    std::vector<long> ids;
    for (const MenuItemDef &def : MainMenuTable()) {
        if (m_items.contains(def.id))
            ids.push_back(def.id);
    }
    return ids;
}

bool CommandBars::IsEnabled(long id) const
{
    const MenuItem *it = FindControl(id);
    return it && it->Enabled;
}

bool CommandBars::IsVisible(long id) const
{
    const MenuItem *it = FindControl(id);
    return it && it->Visible;
}

bool CommandBars::IsChecked(long id) const
{
    const MenuItem *it = FindControl(id);
    return it && it->Checked;
}

QString CommandBars::Caption(long id) const
{
    const MenuItem *it = FindControl(id);
    return it ? it->Caption : QString();
}

void CommandBars::SetEnabled(long id, bool enabled)
{
    MenuItem *it = FindControl(id);
    if (!it)
        return;
    it->Enabled = enabled;
    ApplyEnabled(*it);
}

void CommandBars::ApplyEnabled(MenuItem &item)
{
    if (item.Popup) {
        // A menu's entry follows the menu widget (which also follows the window's own
        // enabled state), so the menu itself is switched.
        item.Popup->setEnabled(item.Enabled);
        item.Action->setEnabled(item.Popup->isEnabled());
        return;
    }
    item.Action->setEnabled(item.Enabled);
    if (item.List)
        item.List->setEnabled(item.Enabled);
}

void CommandBars::SetVisible(long id, bool visible)
{
    MenuItem *it = FindControl(id);
    if (!it || it->Visible == visible)
        return;
    it->Visible = visible;
    it->Action->setVisible(visible);
    // A list item's widget is not hidden with its action.
    if (it->List)
        it->List->parentWidget()->setVisible(visible);
    // Qt disables a hidden action; give a shown one back its own enabled state.
    if (visible)
        ApplyEnabled(*it);
    RefreshSeparators(it->Parent);
}

void CommandBars::SetChecked(long id, bool checked)
{
    MenuItem *it = FindControl(id);
    if (!it)
        return;
    it->Checked = checked;
    // Only a checked item shows a check box: an unchecked command looks like any other.
    if (checked) {
        it->Action->setCheckable(true);
        it->Action->setChecked(true);
    } else {
        it->Action->setChecked(false);
        it->Action->setCheckable(false);
    }
}

void CommandBars::SetCaption(long id, const QString &caption)
{
    MenuItem *it = FindControl(id);
    if (!it)
        return;
    it->Caption = caption;
    ApplyText(*it);
}

void CommandBars::ApplyText(MenuItem &item)
{
    if (item.Kind == MenuKind::DropDownList) {
        if (auto *label = item.List ? item.List->parentWidget()->findChild<QLabel *>(QStringLiteral("caption")) : nullptr)
            label->setText(item.Caption);
        return;
    }
    // The text after a tab is drawn as the item's key column.
    QString text = item.Caption;
    if (!item.Key.isEmpty())
        text += QLatin1Char('\t') + KeyDisplayText(item.Key);
    item.Action->setText(text);
    if (item.Popup)
        item.Popup->setTitle(item.Caption);
}

// A separator line belongs to the group of items that starts at its item and runs to the
// next item with a line: it shows while any item of that group is shown (the menu hides
// leading, trailing and doubled lines).
void CommandBars::RefreshSeparators(long parent)
{
    const auto it = m_children.constFind(parent);
    if (it == m_children.constEnd())
        return;
    const std::vector<long> &ids = *it;
    for (size_t i = 0; i < ids.size(); ++i) {
        MenuItem &head = m_items[ids[i]];
        if (!head.Separator)
            continue;
        bool shown = false;
        for (size_t j = i; j < ids.size(); ++j) {
            const MenuItem &member = m_items[ids[j]];
            if (j > i && member.BeginGroup)
                break;
            shown = shown || member.Visible;
        }
        head.Separator->setVisible(shown);
    }
}

void CommandBars::SetListItems(long id, const QStringList &texts, const QString &keys)
{
    MenuItem *it = FindControl(id);
    if (!it || !it->List)
        return;
    it->List->clear();
    it->List->addItems(texts);
    it->List->setCurrentIndex(-1);
    it->ListKeys = keys;
}

QStringList CommandBars::ListTexts(long id) const
{
    QStringList texts;
    const MenuItem *it = FindControl(id);
    if (it && it->List) {
        for (int i = 0; i < it->List->count(); ++i)
            texts << it->List->itemText(i);
    }
    return texts;
}

QString CommandBars::ListKeys(long id) const
{
    const MenuItem *it = FindControl(id);
    return it ? it->ListKeys : QString();
}

int CommandBars::ListIndex(long id) const
{
    const MenuItem *it = FindControl(id);
    return it && it->List ? it->List->currentIndex() + 1 : 0;
}

void CommandBars::SetListIndex(long id, int index)
{
    MenuItem *it = FindControl(id);
    if (it && it->List)
        it->List->setCurrentIndex(index >= 1 && index <= it->List->count() ? index - 1 : -1);
}

void CommandBars::ListActivated(long id, int row)
{
    SetListIndex(id, row + 1);
    // Choosing an entry runs the item, as choosing a command does; the menus close first.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    Execute(id);
}

QList<QPair<QString, long>> CommandBars::KeyBindings() const
{
    QList<QPair<QString, long>> list;
    for (const MenuItemDef &def : MainMenuTable()) {
        if (!*def.key || !m_items.contains(def.id))
            continue;
        for (const QKeySequence &key : KeysOf(QString::fromLatin1(def.key)))
            list.append({key.toString(QKeySequence::PortableText), def.id});
    }
    return list;
}

QShortcut *CommandBars::Binding(long id) const { return m_bindingById.value(id, nullptr); }

void CommandBars::Execute(long id) { Q_EMIT Executed(FindControl(id)); }
