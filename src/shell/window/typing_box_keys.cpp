#include "shell/window/typing_box_keys.h"

#include "platform/gui/input_router.h"
#include "shell/window/menu_table.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace {

// The editable box behind a widget with the focus: a spin box's or an editable list's line.
QWidget *EditableBox(QWidget *focus)
{
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->isEditable())
        focus = combo->lineEdit();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        focus = spin->isReadOnly() ? nullptr : spin->findChild<QLineEdit *>();
    if (auto *line = qobject_cast<QLineEdit *>(focus); line && !line->isReadOnly())
        return line;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus); plain && !plain->isReadOnly())
        return plain;
    if (auto *rich = qobject_cast<QTextEdit *>(focus); rich && !rich->isReadOnly())
        return rich;
    return nullptr;
}

QList<QKeySequence> MenuKeys(long id)
{
    for (const MenuItemDef &def : MainMenuTable())
        if (def.id == id)
            return QKeySequence::listFromString(QString::fromLatin1(def.key), QKeySequence::PortableText);
    return {};
}

// MenuId::Undo or MenuId::Redo for a press of one of their keys, else 0.
long UndoRedoKey(const QKeyEvent &key)
{
    static const QList<QKeySequence> undoKeys = MenuKeys(MenuId::Undo);
    static const QList<QKeySequence> redoKeys = MenuKeys(MenuId::Redo);
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    if (undoKeys.contains(pressed))
        return MenuId::Undo;
    if (redoKeys.contains(pressed))
        return MenuId::Redo;
    return 0;
}

// Seen before the window's shortcuts and the box itself: the box claims the keys of Undo and
// Redo and does them on its typing. When the menu bar takes the keys, a line edit drops its
// selection; it is kept here and given back with the focus.
class TypingBoxKeys : public QObject
{
public:
    TypingBoxKeys(const InputOwnerKey &key, QObject *parent) : QObject(parent)
    {
        AddInputHandler(InputSlot::TypingBox, key, this, [this](RoutedInput &input) { return Sees(input); });
    }

    InputVerdict Sees(RoutedInput &input)
    {
        QEvent *event = input.Event;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            // Only as the key reaches the focus.
            if (input.Target != QApplication::focusWidget())
                return InputVerdict::Pass;
            const long id = UndoRedoKey(*static_cast<QKeyEvent *>(event));
            if (!id || !EditableBox(QApplication::focusWidget()))
                return InputVerdict::Pass;
            if (event->type() == QEvent::ShortcutOverride)
                event->accept();
            else
                UndoRedoTypingInFocusedBox(id == MenuId::Undo);
            return InputVerdict::Take;
        }
        case QEvent::FocusOut:
            if (input.Target && static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason)
                Keep(input.Target);
            return InputVerdict::Pass;
        case QEvent::FocusIn:
            if (input.Target && static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason)
                GiveBack(input.Target);
            return InputVerdict::Pass;
        default:
            return InputVerdict::Pass;
        }
    }

private:
    void Keep(QWidget *watched)
    {
        // The event also reaches objects that watch the widget (the style): only a box counts.
        QLineEdit *line = qobject_cast<QLineEdit *>(EditableBox(watched));
        if (!line)
            return;
        m_line = line;
        m_cursor = m_line->cursorPosition();
        m_anchor = m_cursor;
        if (m_line->hasSelectedText())
            m_anchor = m_cursor == m_line->selectionStart() ? m_line->selectionEnd() : m_line->selectionStart();
    }

    void GiveBack(QWidget *watched)
    {
        QLineEdit *line = qobject_cast<QLineEdit *>(EditableBox(watched));
        if (!line || line != m_line)
            return;
        m_line = nullptr;
        if (m_anchor == m_cursor)
            line->setCursorPosition(m_cursor);
        else
            line->setSelection(m_anchor, m_cursor - m_anchor);
    }

    QPointer<QLineEdit> m_line; // the box the menu bar took the keys from
    int m_cursor = 0;
    int m_anchor = 0;
};

QPointer<TypingBoxKeys> Keys;

} // namespace

bool UndoRedoTypingInFocusedBox(bool undo)
{
    QWidget *box = EditableBox(QApplication::focusWidget());
    if (auto *line = qobject_cast<QLineEdit *>(box))
        undo ? line->undo() : line->redo();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        undo ? plain->undo() : plain->redo();
    else if (auto *rich = qobject_cast<QTextEdit *>(box))
        undo ? rich->undo() : rich->redo();
    return box != nullptr;
}

void InstallTypingBoxKeys()
{
    if (Keys || !qApp)
        return;
    Keys = new InputOwner<TypingBoxKeys>(qApp);
}
