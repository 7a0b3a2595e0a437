#include "platform/gui/held_disabled.h"

#include "platform/gui/input_router.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <map>

namespace {

class InputHold;
bool IsInputHeld(const QWidget *widget, const QEvent *event);
// Every hold standing, for IsWindowInputHeld.
std::vector<const InputHold *> &StandingHolds()
{
    static auto *holds = new std::vector<const InputHold *>; // outlives a hold left at exit
    return *holds;
}

// Swallows the user's presses, keys, shortcuts and wheel turns aimed at the held windows;
// releases and moves pass. One handler in the input router serves every hold, after the key
// state (which takes every key) and before the drag and the windows' handlers.
InputVerdict HoldSees(RoutedInput &input)
{
    if (input.Notice || StandingHolds().empty())
        return InputVerdict::Pass;
    QEvent *event = input.Event;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu: {
        if (!input.Target || !IsInputHeld(input.Target, event))
            return InputVerdict::Pass;
        // Taken as the widget's own key, a shortcut does not fire either.
        event->accept();
        return InputVerdict::Take;
    }
    default: return InputVerdict::Pass;
    }
}

// The handler takes its slot with the first hold.
void InstallInputHold()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddInputHandler(InputSlot::Hold, HoldSees);
}

class InputHold : public QObject
{
public:
    explicit InputHold(std::vector<QPointer<QWidget>> windows) : m_windows(std::move(windows))
    {
        InstallInputHold();
        StandingHolds().push_back(this);
    }
    ~InputHold() override
    {
        auto &holds = StandingHolds();
        holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
    }

    bool Holds(const QWidget *window) const
    {
        return std::any_of(m_windows.begin(), m_windows.end(),
                           [window](const QPointer<QWidget> &w) { return w && w == window; });
    }
    // Whether the input event aimed at the widget is swallowed.
    virtual bool Swallows(const QWidget *widget, const QEvent *) const { return Holds(widget->window()); }

private:
    std::vector<QPointer<QWidget>> m_windows;
};

// The windows open when the work began held but for what reaches the Cancel control; windows
// the work opens (a question) keep their input.
class CancelOnlyHold : public InputHold
{
public:
    CancelOnlyHold(QWidget *cancel, int cancelKey) : InputHold(OpenWindows()), m_cancel(cancel), m_key(cancelKey) {}

    bool Swallows(const QWidget *widget, const QEvent *event) const override
    {
        if (!Holds(widget->window()))
            return false;
        if (!m_cancel)
            return true;
        if (m_key == 0)
            return widget != m_cancel && !m_cancel->isAncestorOf(widget);
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        return !key || static_cast<const QKeyEvent *>(event)->key() != m_key || widget->window() != m_cancel->window();
    }

private:
    static std::vector<QPointer<QWidget>> OpenWindows()
    {
        std::vector<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows.emplace_back(w);
        return windows;
    }

    QPointer<QWidget> m_cancel;
    int m_key = 0;
};

bool IsInputHeld(const QWidget *widget, const QEvent *event)
{
    const auto &holds = StandingHolds();
    return std::any_of(holds.begin(), holds.end(), [&](const InputHold *h) { return h->Swallows(widget, event); });
}

} // namespace

HeldDisabled::HeldDisabled(std::initializer_list<QWidget *> widgets)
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
        m_inputFilter = std::make_unique<InputHold>(std::move(windows));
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

void SetWindowInputHeld(QWidget *window, bool held)
{
    if (!window)
        return;
    auto &holds = FlagHolds();
    if (!held)
        holds.erase(window);
    else if (!holds.count(window))
        holds[window] = std::make_unique<InputHold>(std::vector<QPointer<QWidget>>{window});
}

CancelOnlyInput::CancelOnlyInput(QWidget *cancel, int cancelKey)
    : m_hold(std::make_unique<CancelOnlyHold>(cancel, cancelKey))
{
}

CancelOnlyInput::~CancelOnlyInput() = default;

void CancelOnlyInput::LetCancelIn()
{
    // Every input event but Cancel's is swallowed while the hold stands.
    QCoreApplication::processEvents();
}

bool IsWindowInputHeld(const QWidget *window)
{
    const auto &holds = StandingHolds();
    return window && std::any_of(holds.begin(), holds.end(), [window](const InputHold *h) { return h->Holds(window); });
}

