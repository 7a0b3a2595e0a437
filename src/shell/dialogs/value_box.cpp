#include "shell/dialogs/value_box.h"

#include "platform/gui/input_router.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const char *const ValueBoxFlag = "ValueBoxHands";
const char *const HandsName = "qv_value_box_hands";
const char *const InForceText = "ValueInForce";
const char *const HintName = "RefusedKeyHint";
constexpr int HintShownMs = 8000;

QString Limit(double v) { return QString::number(v, 'g', 12); }

QString Decimals(int places)
{
    return places == 1 ? QStringLiteral("1 decimal place") : QStringLiteral("%1 decimal places").arg(places);
}

// The hint for a refused key, one for each window: a label over the window's widgets, under
// the box (above it where the window has no room below). Every click goes through it to what
// lies under it; it goes at the next accepted key, click or change of focus, or after a while.
class RefusedKeyHintLabel : public QLabel
{
public:
    explicit RefusedKeyHintLabel(QWidget *window) : QLabel(window)
    {
        setObjectName(QLatin1String(HintName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setWordWrap(true);
        setMargin(3);
        setFrameShape(QFrame::Box);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        connect(qApp, &QApplication::focusChanged, this, [this] { hide(); });
        hide();
    }

    static RefusedKeyHintLabel *Of(const QWidget *box, bool make)
    {
        QWidget *window = box->window();
        auto *hint = dynamic_cast<RefusedKeyHintLabel *>(
            window->findChild<QLabel *>(QLatin1String(HintName), Qt::FindDirectChildrenOnly));
        return hint || !make ? hint : new RefusedKeyHintLabel(window);
    }

    void ShowFor(const QWidget *box, const QString &text)
    {
        QWidget *window = parentWidget();
        setText(text);
        const int room = std::max(window->width() - 4, 40);
        const int chrome = 2 * (margin() + frameWidth()) + 2;
        const int w = std::min(fontMetrics().horizontalAdvance(text) + chrome, room);
        const int h = heightForWidth(w);
        const QRect at(box->mapTo(window, QPoint(0, 0)), box->size());
        int y = at.bottom() + 3;
        if (y + h > window->height() - 2 && at.top() - 3 - h >= 2)
            y = at.top() - 3 - h;
        const int x = std::clamp(at.left(), 2, std::max(window->width() - w - 2, 2));
        setGeometry(x, y, w, h);
        raise();
        show();
        // Every click in the window reaches the window before the widget under it.
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
        m_timer.start(HintShownMs);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QTimer m_timer;
};

bool ModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool FromMenu(Qt::FocusReason reason) { return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason; }

// The keys a line edit acts on itself, beside typing: no command of the window runs on them.
bool LineEditKey(const QKeyEvent *key)
{
    static const QKeySequence::StandardKey own[] = {
        QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
        QKeySequence::SelectAll, QKeySequence::Deselect, QKeySequence::Delete, QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::MoveToStartOfBlock,
        QKeySequence::MoveToEndOfBlock, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument};
    for (const QKeySequence::StandardKey k : own)
        if (key->matches(k))
            return true;
    return false;
}

// A key that may run a command of the window (a shortcut, a menu's letter with Alt) rather
// than edit the box; on one of the box's own buttons no key edits.
bool CommandKey(const QKeyEvent *key, bool inBox)
{
    if (ModifierOnly(key->key()))
        return false;
    if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35)
        return true;
    return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !(inBox && LineEditKey(key));
}

// The text a box shows, a line's or a page's.
QString BoxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *page = qobject_cast<const QPlainTextEdit *>(box))
        return page->toPlainText();
    return QString();
}

// The text in force put back into the box, all of it selected, as the typing that replaced it
// is dropped.
void PutBackTextInForce(QWidget *box)
{
    const QVariant kept = box->property(InForceText);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        if (kept.isValid())
            line->setText(kept.toString());
        line->selectAll();
    } else if (auto *page = qobject_cast<QPlainTextEdit *>(box)) {
        if (kept.isValid())
            page->setPlainText(kept.toString());
        page->selectAll();
    }
}

// The hands of a box whose typing waits to be taken (a value box, a text a button of its window
// applies): its keys come through the input router ahead of the drawing's, so that Escape drops
// the typing before the drawing acts on it. The Escape that dropped it goes on to the box (its
// own Escape) and, in a dialog, to the window, which closes keeping the value in force; the
// drawing's keys do not see it (its Escape lets the selection go). With nothing typed Escape is
// the window's and the drawing's.
class TypingHands : public QObject
{
public:
    TypingHands(QWidget *parent, QWidget *holder) : QObject(parent), m_holder(holder) { Standing().push_back(this); }
    ~TypingHands() override
    {
        auto &standing = Standing();
        standing.erase(std::remove(standing.begin(), standing.end(), this), standing.end());
    }

    // The hands whose box (or its holder, a spin box) or one of whose own buttons has the
    // keyboard; of several boxes sharing a button, the one being typed into.
    static TypingHands *Holding(const QWidget *focus)
    {
        if (!focus)
            return nullptr;
        TypingHands *owning = nullptr;
        for (TypingHands *hands : Standing()) {
            if (hands->m_holder == focus)
                return hands;
            if (hands->OwnsButton(focus) && (!owning || hands->Typing()))
                owning = hands;
        }
        return owning;
    }

    // A key for the box, as the input router hands it over.
    InputVerdict RoutedKey(QWidget *target, QEvent *event)
    {
        if (Sees(OwnsButton(target) ? static_cast<QObject *>(target) : m_holder, event))
            return InputVerdict::Take;
        const bool escape = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::KeyPress)
            return std::exchange(m_escapeDropped, false) && escape ? InputVerdict::KeepFromHandlers : InputVerdict::Pass;
        return m_escapeDropped && escape ? InputVerdict::KeepFromHandlers : InputVerdict::Pass;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The keys come through the router (RoutedKey); a key Qt makes on its way (the shortcut
        // check of a key sent to the box) comes here.
        const QEvent::Type type = event->type();
        if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease)
            && RoutedNow(*event))
            return false;
        return Sees(watched, event);
    }

    // An event of the box, its holder, its own buttons or its window: true when it is to go no
    // further.
    virtual bool Sees(QObject *watched, QEvent *event) = 0;
    virtual bool Typing() const = 0;
    virtual bool OwnsButton(const QWidget *) const { return false; }
    // The text in force is back in the box, with nothing typed.
    virtual void DropTyping() = 0;

    // Escape, at its shortcut check or its press, while the box is typed into: the typing goes,
    // before a shortcut or a window's handler of the key moves the focus. True when it did.
    bool EscapeDrops(const QEvent *event)
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            || static_cast<const QKeyEvent *>(event)->key() != Qt::Key_Escape || !Typing())
            return false;
        DropTyping();
        m_escapeDropped = !qobject_cast<QDialog *>(m_holder->window());
        return true;
    }

    QWidget *m_holder;

private:
    static std::vector<TypingHands *> &Standing()
    {
        static std::vector<TypingHands *> standing;
        return standing;
    }

    bool m_escapeDropped = false; // an Escape dropped the typing: its press is the box's
};

// Keeps a box's text selected from the moment it gets the focus until the user does
// something with it: the click that gave the focus (or the first click into a text the
// window selected) would otherwise put the cursor among the old digits. The focus and the
// keys of a spin box's line go to the spin box, its focus proxy. With a rule it also takes
// the typed value when the box is left (SetValueBoxRule).
class ValueBoxHands : public TypingHands
{
public:
    ValueBoxHands(QLineEdit *box, ValueBoxKind kind)
        : TypingHands(box, box->focusProxy() ? box->focusProxy() : box), m_box(box), m_kind(kind)
    {
        setObjectName(QLatin1String(HandsName));
        box->installEventFilter(this);
        if (m_holder != box)
            m_holder->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
        // A spin box's step (its arrows, Up and Down, the wheel) sets its value with nothing
        // typed: the value stepped to is in force, and typing dropped or refused gives way to it.
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(m_holder))
            connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { Stepped(); });
        else if (auto *spin = qobject_cast<QSpinBox *>(m_holder))
            connect(spin, &QSpinBox::valueChanged, this, [this] { Stepped(); });
    }

    static ValueBoxHands *Of(const QLineEdit *box)
    {
        return box ? static_cast<ValueBoxHands *>(box->findChild<QObject *>(QLatin1String(HandsName), Qt::FindDirectChildrenOnly))
                   : nullptr;
    }

    ValueBoxRule Rule;
    bool HasRule = false;

    // The rule's own buttons are watched as the box is: leaving them is leaving the box.
    void WatchOwn()
    {
        for (const QPointer<QWidget> &w : m_watchedOwn)
            if (w && w != m_box && w != m_holder)
                w->removeEventFilter(this);
        m_watchedOwn = Rule.Own;
        for (const QPointer<QWidget> &w : m_watchedOwn)
            if (w && w != m_box && w != m_holder)
                w->installEventFilter(this);
    }

    bool Typing() const override { return HasRule && m_edited && !m_taking; }

    bool OwnsButton(const QWidget *w) const override
    {
        if (!HasRule || w == m_box || w == m_holder)
            return false;
        for (const QPointer<QWidget> &own : m_watchedOwn)
            if (own == w)
                return true;
        return false;
    }

    // Takes the value now: true when taken. A refusal puts the value in force back and says
    // why, at once or, for a leaving in the middle of a focus change, a press or a key, once
    // that has been handled.
    bool TakeNow(bool later)
    {
        if (!HasRule || !Rule.Take)
            return true;
        // A menu opened from the box takes the value and gives the focus back: the typing goes
        // on where it was, though the take showed the value again.
        const QString typed = m_box->text();
        const int cursor = m_box->cursorPosition();
        const int start = m_box->selectionStart();
        const int length = m_box->selectionLength();
        m_taking = true;
        const std::optional<QString> refusal = Rule.Take();
        m_taking = false;
        m_edited = false;
        if (!refusal) {
            m_box->setProperty(InForceText, m_box->text());
            if (m_box->text() == typed) {
                if (length == 0)
                    m_box->setCursorPosition(cursor);
                else if (cursor == start) // selected leftwards: the cursor is at its start
                    m_box->setSelection(start + length, -length);
                else
                    m_box->setSelection(start, length);
            }
            return true;
        }
        const QVariant kept = m_box->property(InForceText);
        if (kept.isValid())
            m_box->setText(kept.toString());
        const auto tell = [box = QPointer<QLineEdit>(m_box), rule = Rule, message = *refusal] {
            if (box)
                RestoreValueInForce(box);
            if (rule.Tell)
                rule.Tell(message, rule.Title);
            else
                ShowMessageBox(message, MsgInformation, rule.Title);
        };
        if (!later) {
            tell();
            return false;
        }
        QTimer::singleShot(0, this, [tell] {
            // A menu opened from the keys goes: its command is not to run on the value in force.
            for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
                QApplication::activePopupWidget()->close();
            tell();
        });
        return false;
    }

protected:
    bool Sees(QObject *watched, QEvent *event) override
    {
        if (watched == m_window || watched == m_top)
            return WindowEvent(event);
        const bool ownButton = watched != m_box && watched != m_holder;
        if (HasRule && (watched == m_holder || ownButton) && LeavingBy(watched, event)) {
            event->accept(); // a key for a command is the box's: nothing runs
            return true;
        }
        if (ownButton) {
            if (event->type() == QEvent::FocusOut)
                FocusGone(static_cast<QFocusEvent *>(event)->reason());
            return false;
        }
        const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
                           || event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
        if (watched != (mouse ? static_cast<QObject *>(m_box) : m_holder))
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!m_started) {
                m_started = true;
                m_edited = false;
                m_box->setProperty(InForceText, m_box->text());
            }
            if (HasRule)
                WatchWindow();
            // A closing menu gives the box back as it was (the cursor and the selection come
            // back with it); a window's coming back (a message box) selects the value again.
            if (!FromMenu(static_cast<QFocusEvent *>(event)->reason())) {
                m_box->selectAll();
                m_fresh = true;
            }
            break;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            FocusGone(reason);
            if (!FromMenu(reason))
                m_fresh = false;
            m_holding = false;
            break;
        }
        case QEvent::KeyPress:
            // A refused key shows the hint again while the box handles it.
            if (!ModifierOnly(static_cast<QKeyEvent *>(event)->key()))
                HideRefusedKeyHint(m_box);
            m_fresh = false;
            break;
        case QEvent::InputMethod:
            m_fresh = false;
            break;
        case QEvent::MouseButtonDblClick: {
            // The line edit would select the word, which ends at the decimal point.
            HideRefusedKeyHint(m_box);
            m_fresh = false;
            const auto *click = static_cast<QMouseEvent *>(event);
            if (m_kind != ValueBoxKind::Value || click->button() != Qt::LeftButton)
                break;
            m_box->selectAll();
            m_doubleClick = click->timestamp();
            m_doubleClickAt = click->position().toPoint();
            m_holding = true;
            return true;
        }
        case QEvent::MouseButtonPress: {
            HideRefusedKeyHint(m_box);
            const auto *press = static_cast<QMouseEvent *>(event);
            const bool left = press->button() == Qt::LeftButton && press->modifiers() == Qt::NoModifier;
            // The third click of a triple-click keeps the whole value, as the second chose it:
            // the clicks' times are the window system's, however late the program reads them.
            const bool triple = left && m_doubleClick && press->timestamp() >= *m_doubleClick
                                && press->timestamp() - *m_doubleClick
                                       < quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval())
                                && (press->position().toPoint() - m_doubleClickAt).manhattanLength()
                                       < QApplication::startDragDistance();
            m_doubleClick.reset();
            const bool keep = (m_fresh && left && m_box->selectedText() == m_box->text()) || triple;
            m_fresh = false;
            if (keep) {
                if (triple)
                    m_box->selectAll();
                m_holding = true;
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            // A drag that starts with that click does not choose a part of the text.
            if (m_holding)
                return true;
            break;
        case QEvent::MouseButtonRelease:
            if (m_holding) {
                m_holding = false;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool IsOwn(const QWidget *w) const
    {
        for (; w; w = w->parentWidget()) {
            if (w == m_box || w == m_holder)
                return true;
            for (const QPointer<QWidget> &own : Rule.Own)
                if (own == w)
                    return true;
        }
        return false;
    }

    // The user's start on the box ends when the focus leaves the box and its own buttons, but
    // for a window or a menu coming and going.
    void FocusGone(Qt::FocusReason reason)
    {
        if (!IsFocusOnLoan(reason) && !IsOwn(QApplication::focusWidget()))
            m_started = false;
    }

    // The spin box's value changed: by a step, or by a typed value it read itself before
    // stepping from it. Either way the box shows the value in force, with nothing typed.
    void Stepped()
    {
        if (m_taking)
            return;
        m_box->setProperty(InForceText, m_box->text());
        m_edited = false;
    }

    // Escape: the value in force comes back, and what Escape does next (closing the window,
    // giving the keys to the drawing) keeps it.
    void DropTyping() override
    {
        PutBackTextInForce(m_box);
        m_edited = false;
    }

    // The events of the box and its own buttons that leave them: the focus going (but to a
    // window coming and going, the box's own menu or one of them), a key for a command, and
    // Escape, which drops the typing. True when the event is to do nothing more, as the value
    // was refused.
    bool LeavingBy(QObject *from, QEvent *event)
    {
        if (!Typing())
            return false;
        switch (event->type()) {
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason)
                return false;
            if (reason == Qt::PopupFocusReason ? IsOwn(QApplication::activePopupWidget()) : IsOwn(QApplication::focusWidget()))
                return false;
            TakeNow(true);
            return false;
        }
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            if (EscapeDrops(event))
                return false;
            const auto *key = static_cast<QKeyEvent *>(event);
            return event->type() == QEvent::ShortcutOverride && CommandKey(key, from == m_holder) && !TakeNow(true);
        }
        default:
            return false;
        }
    }

    // The box's window sees every press in it before the widget under the pointer, and its
    // close before it goes.
    void WatchWindow()
    {
        QWidget *top = m_box->window();
        if (top != m_top) {
            if (m_top)
                m_top->removeEventFilter(this);
            m_top = top;
            top->installEventFilter(this);
        }
        QWindow *handle = top->windowHandle();
        if (handle && handle != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = handle;
            handle->installEventFilter(this);
        }
    }

    bool WindowEvent(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!Typing() || !m_top || !IsOwn(m_top->focusWidget()))
                return false;
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (IsOwn(m_top->childAt(at)) || TakeNow(true))
                return false;
            m_swallowRelease = true; // the click does not act
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!m_swallowRelease)
                return false;
            m_swallowRelease = false;
            return true;
        case QEvent::Close:
            if (!Rule.CloseTakes || !Typing() || !m_top || !IsOwn(m_top->focusWidget()) || TakeNow(true))
                return false;
            event->ignore(); // the window stays, showing the value in force
            return true;
        default:
            return false;
        }
    }

    QLineEdit *m_box;
    ValueBoxKind m_kind;
    QPointer<QWidget> m_top;
    QPointer<QWindow> m_window;
    std::vector<QPointer<QWidget>> m_watchedOwn;
    bool m_edited = false;          // typed into since the value in force
    bool m_taking = false;          // the rule's Take runs
    bool m_swallowRelease = false;  // the press of a refused click was dropped
    std::optional<quint64> m_doubleClick; // the last double-click's time, for a triple-click
    QPoint m_doubleClickAt;
    bool m_started = false; // the user is on the box (a message box between does not end it)
    bool m_fresh = false;   // the text is selected as the focus came, untouched since
    bool m_holding = false; // the press that kept the selection is still down
};

// A box of words whose typing waits for a button of its window (MakeTypedTextBox): its hands
// are only those of Escape. It is typed into while it shows other than its text in force.
class TypedTextHands final : public TypingHands
{
public:
    TypedTextHands(QWidget *box, std::function<void()> dropped) : TypingHands(box, box), m_dropped(std::move(dropped))
    {
        box->installEventFilter(this);
    }

protected:
    bool Sees(QObject *watched, QEvent *event) override
    {
        if (watched == m_holder)
            EscapeDrops(event);
        return false;
    }
    bool Typing() const override
    {
        const QVariant kept = m_holder->property(InForceText);
        return kept.isValid() && BoxText(m_holder) != kept.toString();
    }
    void DropTyping() override
    {
        PutBackTextInForce(m_holder);
        if (m_dropped)
            m_dropped();
    }

private:
    std::function<void()> m_dropped;
};

// The keys of the boxes being typed into come to their hands ahead of the drawing's.
void RouteTypingKeys()
{
    static bool routed = false;
    if (routed)
        return;
    routed = true;
    AddInputHandler(InputSlot::ValueBox, [](RoutedInput &input) {
        const QEvent::Type type = input.Event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return InputVerdict::Pass;
        TypingHands *hands = TypingHands::Holding(input.Target);
        return hands ? hands->RoutedKey(input.Target, input.Event) : InputVerdict::Pass;
    });
}

} // namespace

bool IsFocusOnLoan(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

void MakeValueBox(QLineEdit *box, ValueBoxKind kind)
{
    if (!box || box->property(ValueBoxFlag).toBool())
        return;
    RouteTypingKeys();
    box->setProperty(ValueBoxFlag, true);
    new ValueBoxHands(box, kind);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box] { ShowRefusedKey(box); });
}

QString RefusedKeyHint(const QLineEdit *box)
{
    if (!box)
        return QString();
    const QVariant own = box->property("RefusedKeyHint");
    if (own.isValid() && !own.toString().isEmpty())
        return own.toString();
    if (const auto *numeric = qobject_cast<const NumericValidator *>(box->validator())) {
        if (numeric->ranged) {
            if (numeric->mode == NumberMode::Whole)
                return QStringLiteral("Type a whole number from %1 to %2.").arg(Limit(numeric->bottom), Limit(numeric->top));
            return QStringLiteral("Type a number from %1 to %2 with at most %3.")
                .arg(Limit(numeric->bottom), Limit(numeric->top), Decimals(numeric->decimalPlaces));
        }
        QString hint = numeric->mode == NumberMode::Whole ? QStringLiteral("Type a whole number")
                                                          : QStringLiteral("Type a number");
        QStringList parts;
        if (numeric->wholeDigits > 0)
            parts << (numeric->wholeDigits == 1 ? QStringLiteral("1 digit before the point")
                                               : QStringLiteral("%1 digits before the point").arg(numeric->wholeDigits));
        if (numeric->mode == NumberMode::Decimal)
            parts << Decimals(numeric->decimalPlaces);
        if (!parts.isEmpty())
            hint += QStringLiteral(" of at most ") + parts.join(QStringLiteral(" and "));
        return hint + QLatin1Char('.');
    }
    if (const auto *real = qobject_cast<const QDoubleValidator *>(box->validator()))
        return QStringLiteral("Type a number from %1 to %2 with at most %3.")
            .arg(Limit(real->bottom()), Limit(real->top()), Decimals(real->decimals()));
    if (const auto *whole = qobject_cast<const QIntValidator *>(box->validator()))
        return QStringLiteral("Type a whole number from %1 to %2.").arg(whole->bottom()).arg(whole->top());
    if (const auto *spin = qobject_cast<const QDoubleSpinBox *>(box->parentWidget()))
        return QStringLiteral("Type a number from %1 to %2 with at most %3.")
            .arg(Limit(spin->minimum()), Limit(spin->maximum()), Decimals(spin->decimals()));
    if (const auto *spin = qobject_cast<const QSpinBox *>(box->parentWidget()))
        return QStringLiteral("Type a whole number from %1 to %2.").arg(spin->minimum()).arg(spin->maximum());
    if (box->maxLength() < 32767 && box->text().size() >= box->maxLength())
        return QStringLiteral("This box holds at most %1 characters.").arg(box->maxLength());
    return QStringLiteral("This box does not take that key.");
}

std::optional<double> TypedBoxNumber(const QLineEdit *box, const QString &noun, QString *problem)
{
    if (!box)
        return std::nullopt;
    const QString what = noun.isEmpty() ? QStringLiteral("number") : noun;
    const auto *numeric = qobject_cast<const NumericValidator *>(box->validator());
    const std::optional<double> typed = TypedNumber(box->text(), what, problem, numeric ? numeric->places() : -1);
    if (!typed || !numeric || numeric->ranged || numeric->wholeDigits <= 0)
        return typed;
    if (std::fabs(*typed) >= std::pow(10.0, numeric->wholeDigits)) {
        if (problem)
            *problem = QStringLiteral("\"%1\" has more than %2 before the point.")
                           .arg(box->text().trimmed(), numeric->wholeDigits == 1
                                                           ? QStringLiteral("1 digit")
                                                           : QStringLiteral("%1 digits").arg(numeric->wholeDigits));
        return std::nullopt;
    }
    return typed;
}

void RestoreValueInForce(QLineEdit *box)
{
    if (!box)
        return;
    const QVariant kept = box->property(InForceText);
    if (kept.isValid())
        box->setText(kept.toString());
    box->setFocus();
    box->selectAll();
}

void SetValueInForce(QWidget *box, const QString &text)
{
    if (box)
        box->setProperty(InForceText, text);
}

void MakeTypedTextBox(QWidget *box, std::function<void()> dropped)
{
    if (!box || box->property(ValueBoxFlag).toBool())
        return;
    RouteTypingKeys();
    box->setProperty(ValueBoxFlag, true);
    new TypedTextHands(box, std::move(dropped));
}

void ShowRefusedKey(QLineEdit *box)
{
    if (box)
        ShowRefusedKey(box, RefusedKeyHint(box));
}

void ShowRefusedKey(QWidget *box, const QString &hint)
{
    if (!box)
        return;
    QApplication::beep();
    RefusedKeyHintLabel::Of(box, true)->ShowFor(box, hint);
}

void HideRefusedKeyHint(const QWidget *box)
{
    if (RefusedKeyHintLabel *hint = RefusedKeyHintLabel::Of(box, false))
        hint->hide();
}

void SetValueBoxRule(QLineEdit *box, ValueBoxRule rule)
{
    MakeValueBox(box);
    if (ValueBoxHands *hands = ValueBoxHands::Of(box)) {
        hands->Rule = std::move(rule);
        hands->HasRule = true;
        hands->WatchOwn();
    }
}

bool TakeValueBox(QLineEdit *box)
{
    ValueBoxHands *hands = ValueBoxHands::Of(box);
    return !hands || hands->TakeNow(false);
}

bool TakeTypedValueBox(QLineEdit *box)
{
    ValueBoxHands *hands = ValueBoxHands::Of(box);
    return !hands || !hands->Typing() || hands->TakeNow(false);
}

bool TakeChosenValueBox(QLineEdit *box)
{
    const QVariant kept = box ? box->property(InForceText) : QVariant();
    if (kept.isValid() && kept.toString() == box->text())
        return true;
    return TakeValueBox(box);
}

QString RefusalMessage(const QString &problem, const QString &whatItTakes)
{
    return problem.isEmpty() ? whatItTakes : problem + QLatin1Char(' ') + whatItTakes;
}
