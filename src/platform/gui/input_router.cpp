#include "platform/gui/input_router.h"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

constexpr size_t SlotCount = size_t(InputSlot::Shell) + 1;

struct Entry
{
    InputHandler Handler;
    // None for a handler added for good.
    const QObject *Owner = nullptr;
    // Taken away as its owner's destructor began.
    bool Removed = false;
};

bool Alive(const Entry &e) { return !e.Removed; }

std::array<std::vector<std::shared_ptr<Entry>>, SlotCount> &Slots()
{
    static auto *slots = new std::array<std::vector<std::shared_ptr<Entry>>, SlotCount>; // outlives any owner at exit
    return *slots;
}

// An input event being delivered from where it entered, with the event loop it came in.
struct InFlight
{
    RoutedInput Input;
    int LoopLevel = 0;
    // Handed to the handlers already.
    bool Routed = false;
};
std::vector<InFlight *> &Flying()
{
    static std::vector<InFlight *> flying;
    return flying;
}

enum class Kind
{
    Other,
    Key,
    Mouse,
    Wheel,
    ContextMenu,
    Notice,
};

Kind KindOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return Kind::Key;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return Kind::Mouse;
    case QEvent::Wheel: return Kind::Wheel;
    case QEvent::ContextMenu: return Kind::ContextMenu;
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowBlocked:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Polish: return Kind::Notice;
    default: return Kind::Other;
    }
}

int LoopLevel()
{
    QThread *thread = QThread::currentThread();
    return thread ? thread->loopLevel() : 0;
}

// The top-level widget shown in a window.
QWidget *WidgetOf(const QWindow *window)
{
    static QPointer<QWidget> last;
    if (last && last->windowHandle() == window)
        return last;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window) {
            last = w;
            return w;
        }
    }
    return nullptr;
}

// The widget Qt gives a window's event to first, as the window hands it on.
QWidget *TargetIn(QWidget *window, const QEvent &event, Kind kind)
{
    if (kind == Kind::Key) {
        if (QWidget *grab = QWidget::keyboardGrabber())
            return grab;
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        QWidget *focus = window ? window->focusWidget() : nullptr;
        return focus ? focus : window;
    }
    if (QWidget *grab = QWidget::mouseGrabber())
        return grab;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    if (!window)
        return nullptr;
    QPoint at;
    if (kind == Kind::Mouse)
        at = static_cast<const QMouseEvent &>(event).position().toPoint();
    else if (kind == Kind::Wheel)
        at = static_cast<const QWheelEvent &>(event).position().toPoint();
    else
        at = static_cast<const QContextMenuEvent &>(event).pos();
    QWidget *under = window->childAt(at);
    return under ? under : window;
}

// Where the window system's last pointer event left the pointer.
QPointer<QWidget> PointerWindow;
QPoint PointerAt;

void NotePointer(QObject *watched, const QEvent &event)
{
    if (!watched->isWindowType())
        return;
    switch (event.type()) {
    case QEvent::Leave:
        if (PointerWindow && PointerWindow->windowHandle() == watched)
            PointerWindow = nullptr;
        break;
    case QEvent::Enter:
        PointerWindow = WidgetOf(static_cast<QWindow *>(watched));
        PointerAt = static_cast<const QEnterEvent &>(event).position().toPoint();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        PointerWindow = WidgetOf(static_cast<QWindow *>(watched));
        PointerAt = static_cast<const QMouseEvent &>(event).position().toPoint();
        break;
    default:
        break;
    }
}

// Every handler, in the order of their slots.
std::vector<std::shared_ptr<Entry>> Handlers()
{
    std::vector<std::shared_ptr<Entry>> all;
    for (auto &slot : Slots()) {
        slot.erase(std::remove_if(slot.begin(), slot.end(), [](const std::shared_ptr<Entry> &e) { return !Alive(*e); }),
                   slot.end());
        all.insert(all.end(), slot.begin(), slot.end());
    }
    return all;
}

void Notify(RoutedInput &input)
{
    for (const auto &entry : Handlers())
        if (Alive(*entry))
            entry->Handler(input);
}

InputVerdict Route(RoutedInput &input)
{
    InputVerdict verdict = InputVerdict::Pass;
    for (const auto &entry : Handlers()) {
        if (!Alive(*entry))
            continue;
        switch (entry->Handler(input)) {
        case InputVerdict::Pass: break;
        case InputVerdict::Take: return InputVerdict::Take;
        case InputVerdict::KeepFromWidgets: verdict = InputVerdict::KeepFromWidgets; break;
        case InputVerdict::KeepFromHandlers: return verdict;
        }
    }
    return verdict;
}

} // namespace

namespace {
void Add(InputSlot slot, const QObject *owner, InputHandler handler)
{
    auto entry = std::make_shared<Entry>();
    entry->Handler = std::move(handler);
    entry->Owner = owner;
    Slots()[size_t(slot)].push_back(std::move(entry));
}
} // namespace

void AddInputHandler(InputSlot slot, InputHandler handler) { Add(slot, nullptr, std::move(handler)); }

void AddInputHandler(InputSlot slot, const InputOwnerKey &, QObject *owner, InputHandler handler)
{
    Add(slot, owner, std::move(handler));
}

void input_router_detail::StopInputHandlers(const QObject *owner)
{
    // An event being routed holds its own list of the handlers: each is asked whether it is
    // still there before it is called.
    for (auto &slot : Slots())
        for (const auto &entry : slot)
            if (entry->Owner == owner)
                entry->Removed = true;
}

QWidget *WidgetUnderPointer()
{
    QWidget *window = PointerWindow;
    if (!window || !window->isVisible() || !window->rect().contains(PointerAt))
        return nullptr;
    QWidget *under = window->childAt(PointerAt);
    return under ? under : window;
}

const RoutedInput *RoutedNow(const QEvent &event)
{
    const auto &flying = Flying();
    for (auto it = flying.rbegin(); it != flying.rend(); ++it)
        if ((*it)->Routed && (*it)->Input.Event == &event)
            return &(*it)->Input;
    return nullptr;
}

namespace {

// Hands each input event to the handlers once, as the application's filters see it where it
// entered; the application marks that delivery (below). The oldest of the application's
// filters: any other (a tool tip's, a test's watch) sees an event before the handlers do.
class Router : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        NotePointer(watched, *event);
        const Kind kind = KindOf(event->type());
        if (kind == Kind::Other)
            return false;
        if (kind == Kind::Notice) {
            RoutedInput notice;
            notice.Event = event;
            notice.Receiver = watched;
            notice.Notice = true;
            if (watched->isWidgetType()) {
                notice.Target = static_cast<QWidget *>(watched);
                notice.Window = notice.Target->window();
            } else if (watched->isWindowType()) {
                notice.Window = WidgetOf(static_cast<QWindow *>(watched));
            }
            Notify(notice);
            return false;
        }
        auto &flying = Flying();
        InFlight *entered = flying.empty() ? nullptr : flying.back();
        if (!entered || entered->Routed || entered->Input.Event != event || entered->Input.Receiver != watched)
            return false;
        entered->Routed = true;
        RoutedInput &input = entered->Input;
        if (watched->isWindowType()) {
            QWidget *shown = WidgetOf(static_cast<QWindow *>(watched));
            input.Target = TargetIn(shown, *event, kind);
            // An open menu takes the window's keys and clicks: it is the window they go to.
            input.Window = input.Target ? input.Target->window() : shown;
        } else {
            input.Target = static_cast<QWidget *>(watched);
            input.Window = input.Target->window();
        }
        return Route(input) != InputVerdict::Pass;
    }
};

} // namespace

RoutingApplication::RoutingApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(new Router(this));
}

bool RoutingApplication::notify(QObject *receiver, QEvent *event)
{
    if (!receiver || !event || KindOf(event->type()) == Kind::Other || KindOf(event->type()) == Kind::Notice)
        return QApplication::notify(receiver, event);
    // Where an input event enters: its window, or a widget it was sent to while no input is
    // being delivered in this loop. Anything else is an event on its way.
    const int level = LoopLevel();
    const bool atWindow = receiver->isWindowType();
    const auto &flying = Flying();
    const bool onItsWay = !atWindow && !flying.empty() && flying.back()->LoopLevel == level;
    if (onItsWay || (!atWindow && !receiver->isWidgetType()))
        return QApplication::notify(receiver, event);
    InFlight entered;
    entered.LoopLevel = level;
    entered.Input.Event = event;
    entered.Input.Receiver = receiver;
    Flying().push_back(&entered);
    struct Delivered
    {
        InFlight *Entered;
        ~Delivered()
        {
            auto &f = Flying();
            f.erase(std::remove(f.begin(), f.end(), Entered), f.end());
        }
    } delivered{&entered};
    return QApplication::notify(receiver, event);
}
