#include "platform/gui/held_disabled.h"

#include "platform/gui/key_state.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <deque>
#include <map>

namespace {

class InputHold;
// Every hold standing, for IsWindowInputHeld.
std::vector<const InputHold *> &StandingHolds()
{
    static auto *holds = new std::vector<const InputHold *>; // outlives a hold left at exit
    return *holds;
}

// A key press kept from a held window until no hold stands on it.
struct KeptKey
{
    QPointer<QWidget> Window;
    quint64 Stamp = 0;
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    ushort Count = 1;
};
std::deque<KeptKey> &KeptKeys()
{
    static auto *keys = new std::deque<KeptKey>;
    return *keys;
}
bool WindowHasKeptKeys(const QWidget *window)
{
    const auto &keys = KeptKeys();
    return std::any_of(keys.begin(), keys.end(), [window](const KeptKey &k) { return k.Window == window; });
}
// The kept press being handed over passes the filter (its shortcut check, then the press).
struct
{
    bool Active = false;
    quint64 Stamp = 0;
    int Key = 0;
} HandingOver;
bool IsHandedOver(const QKeyEvent &k)
{
    return HandingOver.Active && k.timestamp() == HandingOver.Stamp && k.key() == HandingOver.Key;
}
bool KeepsKeys(const QWidget *window);

// Swallows the user's presses, keys, shortcuts and wheel turns aimed at the held windows;
// releases and moves pass, so no key or button is left down in the program's key state.
// One filter serves every hold and stays installed: a filter added to the application while
// an event is being filtered shifts Qt's list of filters, and the filters behind the new one
// are handed that same event again (a key press taken twice runs its command twice).
class InputHoldFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key && m_passed.GoingUp(*static_cast<QKeyEvent *>(event), widget))
            return false;
        const bool swallowed = Swallows(watched, event);
        if (key && !swallowed && widget)
            m_passed.Note(*static_cast<QKeyEvent *>(event), widget);
        return swallowed;
    }

private:
    // The key event last let through to a widget. A press its widget leaves to its parents
    // goes up to each of them: its handler may have begun a hold and kept keys meanwhile, but
    // the press was taken already and must not wait for a second turn.
    KeyDelivery m_passed;

    static bool Swallows(QObject *watched, QEvent *event)
    {
        const QEvent::Type type = event->type();
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu: {
            if (StandingHolds().empty() && KeptKeys().empty())
                break;
            auto *w = qobject_cast<QWidget *>(watched);
            if (!w)
                break;
            const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
            if (key && IsHandedOver(*static_cast<QKeyEvent *>(event)))
                break;
            QWidget *window = w->window();
            // Presses that come while kept ones wait for the window wait behind them.
            const bool queued = key && WindowHasKeptKeys(window);
            if (!queued && !IsWindowInputHeld(window))
                break;
            if (type == QEvent::KeyPress) {
                const auto &k = *static_cast<QKeyEvent *>(event);
                // A held key's repeats keep its run going; another press waits its turn.
                if (!IsKeyRepeat(k) && (queued || KeepsKeys(window)))
                    KeptKeys().push_back({window, k.timestamp(), k.key(), k.modifiers(), k.text(), ushort(k.count())});
                // The key is down all the same.
                NoteKeyEvent(k);
            }
            // Taken as the widget's own key, a shortcut does not fire either.
            event->accept();
            return true;
        }
        default: break;
        }
        return false;
    }
};

QPointer<QObject> HoldFilter;

// Hands the kept presses to their windows in order, each as the window system hands a key
// over (shortcuts first), until one is for a window held again.
void HandOverKeptKeys()
{
    static bool handing = false;
    if (handing)
        return;
    handing = true;
    auto &keys = KeptKeys();
    while (!keys.empty()) {
        const KeptKey next = keys.front();
        if (next.Window && IsWindowInputHeld(next.Window))
            break;
        keys.pop_front();
        QWindow *handle = next.Window ? next.Window->windowHandle() : nullptr;
        if (!handle)
            continue;
        HandingOver = {true, next.Stamp, next.Key};
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, ulong(next.Stamp), QEvent::KeyPress, next.Key, next.Modifiers, next.Text, false, next.Count);
        HandingOver.Active = false;
    }
    handing = false;
}

// After the step that ended the hold has finished: a press handed over at once would run inside it.
void HandOverKeptKeysLater()
{
    static bool due = false;
    if (due || KeptKeys().empty() || !qApp)
        return;
    due = true;
    QTimer::singleShot(0, qApp, [] {
        due = false;
        HandOverKeptKeys();
    });
}

class InputHold : public QObject
{
public:
    InputHold(std::vector<QPointer<QWidget>> windows, HeldKeys keys) : m_windows(std::move(windows)), m_keys(keys)
    {
        if (!HoldFilter)
            InstallInputHoldFilter();
        StandingHolds().push_back(this);
    }
    ~InputHold() override
    {
        auto &holds = StandingHolds();
        holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
        HandOverKeptKeysLater();
    }

    bool Holds(const QWidget *window) const
    {
        return std::any_of(m_windows.begin(), m_windows.end(),
                           [window](const QPointer<QWidget> &w) { return w && w == window; });
    }
    bool KeepsKeys() const { return m_keys == HeldKeys::Kept; }

private:
    std::vector<QPointer<QWidget>> m_windows;
    HeldKeys m_keys;
};

bool KeepsKeys(const QWidget *window)
{
    const auto &holds = StandingHolds();
    return std::any_of(holds.begin(), holds.end(),
                       [window](const InputHold *h) { return h->KeepsKeys() && h->Holds(window); });
}

} // namespace

HeldDisabled::HeldDisabled(std::initializer_list<QWidget *> widgets, HeldKeys keys)
{
    std::vector<QPointer<QWidget>> windows;
    for (QWidget *w : widgets) {
        if (!w)
            continue;
        if (w->isWindow()) {
            windows.emplace_back(w);
            continue;
        }
        Held h;
        h.Widget = w;
        h.OwnEnabled = OwnEnabled(w);
        QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == w || w->isAncestorOf(focus)))
            h.Focus = focus;
        w->setEnabled(false);
        if (h.Focus)
            h.MovedTo = QApplication::focusWidget();
        m_controls.push_back(h);
    }
    if (!windows.empty())
        m_inputFilter = std::make_unique<InputHold>(std::move(windows), keys);
}

HeldDisabled::~HeldDisabled() { Release(); }

void HeldDisabled::Release()
{
    m_inputFilter.reset();
    for (auto it = m_controls.rbegin(); it != m_controls.rend(); ++it) {
        if (!it->Widget)
            continue;
        it->Widget->setEnabled(it->OwnEnabled);
        // Back only from where the disabling put it: a step may move the focus on purpose.
        QWidget *focus = it->Focus;
        if (focus && focus->isEnabled() && focus->isVisible() && QApplication::focusWidget() == it->MovedTo)
            focus->setFocus(Qt::OtherFocusReason);
    }
    m_controls.clear();
}

namespace {
std::map<const QWidget *, std::unique_ptr<InputHold>> &FlagHolds()
{
    static std::map<const QWidget *, std::unique_ptr<InputHold>> holds;
    return holds;
}
} // namespace

void SetWindowInputHeld(QWidget *window, bool held, HeldKeys keys)
{
    if (!window)
        return;
    auto &holds = FlagHolds();
    if (!held)
        holds.erase(window);
    else if (!holds.count(window))
        holds[window] = std::make_unique<InputHold>(std::vector<QPointer<QWidget>>{window}, keys);
}

void InstallInputHoldFilter()
{
    if (!qApp)
        return;
    if (!HoldFilter) {
        HoldFilter = new InputHoldFilter;
        HoldFilter->setParent(qApp);
    }
    // Again if it is there: the newest filter sees an event first, and a hold must come
    // before the filters that act on keys.
    qApp->removeEventFilter(HoldFilter);
    qApp->installEventFilter(HoldFilter);
}

bool IsWindowInputHeld(const QWidget *window)
{
    const auto &holds = StandingHolds();
    return window && std::any_of(holds.begin(), holds.end(), [window](const InputHold *h) { return h->Holds(window); });
}

bool KeysWaiting() { return !KeptKeys().empty(); }
