#pragma once
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

class QWindow;

// The user's input reaches the program through one router, which sees each input event once,
// where it enters: at its window's delivery for what the window system gives (before any widget
// has it), or at the widget an event was sent to directly. Qt's own deliveries of that event
// (to the widget with the focus or under the pointer, up to the parents, the shortcut check it
// makes for a key sent to a widget) are that same event on its way and are not routed again;
// an event that comes in a window's own loop (a dialog's, a menu's) is a new one.
//
// The router hands each event to the handlers in the order of their slots, first to last;
// a handler may take it, and then it goes no further. The order is behaviour:
//   Keys      the key state and a held key's run (platform/gui/key_state, key_run): every key
//             is taken into the key state, whoever takes it after; a run's repeats stop here.
//   Hold      a step that holds windows out of the user's reach (platform/gui/held_disabled).
//   Drag      a drag of the mouse (platform/gui/drag_state): keys but the modifiers and Space
//             start nothing, Escape takes it back, the other buttons are swallowed.
//   ValueBox  a value box being left (shell/dialogs/value_box): its command keys and Escape
//             come before the drawing's; an Escape that drops the typing is the box's alone.
//   TypingBox Undo and Redo on a box one types into (shell/window/typing_box_keys).
//   Canvas    the main drawing's keys (canvas/ui/canvas_input).
//   Dialog    a dialog's own keys and presses (output/ui/frm_export_page_selection).
//   Button    Enter on a push button with the keyboard presses it (platform/gui/button_keys).
//   Pane      the properties pane's wheel (properties/ui/properties_pane).
//   Shell     the main window's watch of the windows that close (shell/window/frm_main).
// Higher layers add their handler to their slot; nothing changes the order.
enum class InputSlot
{
    Keys,
    Hold,
    Drag,
    ValueBox,
    TypingBox,
    Canvas,
    Dialog,
    Button,
    Pane,
    Shell,
};

// What a handler is given. Input (keys, the shortcut check of a key, mouse buttons and moves,
// the wheel, a context menu) may be taken; notices of windows and the focus (Hide, the
// activations, WindowBlocked, FocusIn, FocusOut, Polish) go to every handler at each of their
// deliveries and are not taken.
struct RoutedInput
{
    QEvent *Event = nullptr;
    // Where the event entered: a window, or the widget it was sent to.
    QObject *Receiver = nullptr;
    // The top-level widget it goes to; none for the application's own notices.
    QWidget *Window = nullptr;
    // The widget that gets it first: the one with the keyboard (the window's focus, a
    // keyboard grab, an open menu) for keys, the one holding the mouse or under the pointer
    // for the mouse; the widget a notice is sent to (none when it is sent to a window).
    QWidget *Target = nullptr;
    bool Notice = false;
    // The key state's answer for a key event (filled in the Keys slot).
    bool KeyRepeat = false;
    bool KeyMayRepeat = false;
};

enum class InputVerdict
{
    Pass,
    // Goes no further: no later handler and no widget gets it.
    Take,
    // The later handlers see it, but no widget gets it (a key a drag keeps from the windows).
    KeepFromWidgets,
    // The widgets get it, but no later handler (an Escape a box took from the drawing's keys).
    KeepFromHandlers,
};

using InputHandler = std::function<InputVerdict(RoutedInput &input)>;

// Adds a handler to its slot, after those already there, for good.
void AddInputHandler(InputSlot slot, InputHandler handler);

// A handler that calls on an object stops as the object's destructor begins: the object is made
// as an InputOwner<T>, the most derived class, whose destructor takes its handlers away before
// T's own destructor runs (which may hide or delete widgets, and so send notices). The key
// proves it: T's constructors take it first, and only InputOwner makes one.
class InputOwnerKey
{
public:
    InputOwnerKey(const InputOwnerKey &) = delete;
    InputOwnerKey &operator=(const InputOwnerKey &) = delete;

private:
    InputOwnerKey() = default;
    template<class T> friend class InputOwner;
};

// Adds a handler of `owner`, the InputOwner being made, to its slot after those already there.
void AddInputHandler(InputSlot slot, const InputOwnerKey &key, QObject *owner, InputHandler handler);

namespace input_router_detail {
void StopInputHandlers(const QObject *owner);
}

template<class T> class InputOwner final : public T
{
public:
    template<class... Args> explicit InputOwner(Args &&...args) : T(InputOwnerKey(), std::forward<Args>(args)...) {}
    ~InputOwner() override { input_router_detail::StopInputHandlers(this); }
};

// The program's widget under the pointer where the window system's last pointer event (a move,
// a button, the entry into a window) left it, the deepest one that takes the mouse; none once
// the pointer has left the program's windows. Asks the window system nothing: QCursor::pos()
// and QApplication::widgetAt() ask the X server where the pointer is, a round trip each, which
// a timer that watches the pointer must not cost.
QWidget *WidgetUnderPointer();

// The routed event `event` is, while it is being routed or delivered; none otherwise.
const RoutedInput *RoutedNow(const QEvent &event);

// The application the program and its tests run. Its delivery marks where an input event
// enters and when its delivery is over, so that the router's filter (the oldest of the
// application's filters: a tool tip's or a test's watch sees an event first) hands it over once.
class RoutingApplication : public QApplication
{
public:
    RoutingApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
