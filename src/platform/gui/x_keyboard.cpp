/*
 * Reads the X keyboard on Qt's own connection, and only on the xcb platform. A native event
 * filter, installed once and kept for the program's life, keeps the held key codes from the raw
 * press and release events before Qt handles them. XAfterInputSoFar queues a question, then
 * touches a property of a hidden window; the server reports that change behind every event it sent
 * earlier, so the filter pops the oldest question, reads at that point and posts the answer to the
 * event loop, one question per notification.
 */
#include "platform/gui/x_keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <bitset>
#include <deque>
#include <utility>

// After the Qt headers: Xlib's macros (KeyPress, None, ...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {
// Null unless a GUI application runs on the xcb platform, which turns each Xlib call below into
// its off-X answer.
Display *XDisplay()
{
    auto *app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// The Qt key of a key's first symbol; 0 for a key the program does not tell apart.
int QtKeyOf(KeySym sym)
{
    if (sym >= XK_a && sym <= XK_z)
        return Qt::Key_A + int(sym - XK_a);
    if (sym >= XK_A && sym <= XK_Z)
        return Qt::Key_A + int(sym - XK_A);
    if (sym >= XK_0 && sym <= XK_9)
        return Qt::Key_0 + int(sym - XK_0);
    // Both ranges are contiguous: XK_F3 is two past XK_F1, giving Qt::Key_F1 + 2, which is Key_F3.
    if (sym >= XK_F1 && sym <= XK_F24)
        return Qt::Key_F1 + int(sym - XK_F1);
    switch (sym) {
    case XK_space: return Qt::Key_Space;
    case XK_BackSpace: return Qt::Key_Backspace;
    case XK_Tab: return Qt::Key_Tab;
    case XK_Return: return Qt::Key_Return;
    case XK_KP_Enter: return Qt::Key_Enter;
    case XK_Escape: return Qt::Key_Escape;
    case XK_Shift_L:
    case XK_Shift_R: return Qt::Key_Shift;
    case XK_Control_L:
    case XK_Control_R: return Qt::Key_Control;
    case XK_Alt_L:
    case XK_Alt_R: return Qt::Key_Alt;
    case XK_Prior: return Qt::Key_PageUp;
    case XK_Next: return Qt::Key_PageDown;
    case XK_End: return Qt::Key_End;
    case XK_Home: return Qt::Key_Home;
    case XK_Left: return Qt::Key_Left;
    case XK_Up: return Qt::Key_Up;
    case XK_Right: return Qt::Key_Right;
    case XK_Down: return Qt::Key_Down;
    case XK_Insert: return Qt::Key_Insert;
    case XK_Delete: return Qt::Key_Delete;
    default: return 0;
    }
}

// Read samples the state when the server's answer comes; Then gets that sample later from the
// event loop. No Read counts as true.
struct Asked
{
    std::function<bool()> Read;
    std::function<void(bool)> Then;
};

// The keys down by the server's events, and the questions of where its input stands, answered
// in the order asked.
class KeyWatch : public QAbstractNativeEventFilter
{
public:
    // Indexed by key code, set on press and cleared on release; all up at start, so a key already
    // held then reads up until it is pressed again.
    std::bitset<256> Down;
    xcb_window_t Marker = 0; // a window of the program's own, never shown, for the server's word
    // The server reports property changes in the order they were made, so the front always matches
    // the next notification.
    std::deque<Asked> Waiting;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client; masking it treats such events like
        // the server's own.
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            // detail is the key code; returning false leaves the event for Qt.
            Down.set(static_cast<const xcb_key_press_event_t *>(message)->detail,
                     (event->response_type & 0x7f) == XCB_KEY_PRESS);
            return false;
        case XCB_PROPERTY_NOTIFY: {
            if (static_cast<const xcb_property_notify_event_t *>(message)->window != Marker || Marker == 0)
                return false;
            // A notification with nothing waiting is still swallowed.
            if (!Waiting.empty()) {
                Asked asked = std::move(Waiting.front());
                Waiting.pop_front();
                // Read now, in the order of the events; acted on from the event loop, not in
                // the middle of Qt's reading.
                const bool read = asked.Read ? asked.Read() : true;
                QTimer::singleShot(0, QCoreApplication::instance(), [then = std::move(asked.Then), read] {
                    if (then)
                        then(read);
                });
            }
            return true;
        }
        default:
            return false;
        }
    }
};

// Null until WatchXKeys succeeds; until then XKeyCodeDown and XAfterInputSoFar answer false.
KeyWatch *Keys = nullptr;

} // namespace

xcb_connection_t *XConnection()
{
    auto *app = qGuiApp;
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool XSetDetectableKeyRepeat()
{
    Display *display = XDisplay();
    if (!display)
        return false;
    Bool supported = False;
    // Both the call's result and supported must hold.
    return XkbSetDetectableAutoRepeat(display, True, &supported) && supported;
}

int XKeyRepeatDelayMs()
{
    Display *display = XDisplay();
    unsigned int delay = 0, interval = 0;
    if (!display || !XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval))
        return 0;
    return int(delay);
}

bool XKeysDown(std::vector<int> &qtKeys)
{
    qtKeys.clear();
    Display *display = XDisplay();
    if (!display)
        return false;
    char map[32] = {};
    // One bit per key code: code 38 is bit 6 (38 % 8) of byte 4 (38 / 8).
    XQueryKeymap(display, map);
    for (int code = 8; code < 256; ++code) {
        if (!(map[code / 8] & (1 << (code % 8))))
            continue;
        // Only each key's group 0, level 0 symbol is looked up; keys QtKeyOf maps to 0 are left
        // out.
        if (const int key = QtKeyOf(XkbKeycodeToKeysym(display, KeyCode(code), 0, 0)))
            qtKeys.push_back(key);
    }
    return true;
}

bool WatchXKeys()
{
    if (Keys)
        return true;
    if (!XConnection() || !QCoreApplication::instance())
        return false;
    // Lives as long as the program.
    Keys = new KeyWatch;
    QCoreApplication::instance()->installNativeEventFilter(Keys);
    return true;
}

bool XKeyCodeDown(quint32 code) { return Keys && code < 256 && Keys->Down.test(code); }

bool XAfterInputSoFar(std::function<bool()> read, std::function<void(bool)> then)
{
    // Only the watch's filter sees the marker's notification; a broken connection queues nothing
    // and gives false.
    xcb_connection_t *connection = Keys ? XConnection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return false;
    // Made once: a 1x1 input-only child of the first screen's root, never mapped, asking for
    // property-change events.
    if (Keys->Marker == 0) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (!screen)
            return false;
        Keys->Marker = xcb_generate_id(connection);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, Keys->Marker, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    // Queued before the request goes out, so its notification cannot come first.
    Keys->Waiting.push_back({std::move(read), std::move(then)});
    // Nothing appended: the server says only that the property changed, behind its input so far.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, Keys->Marker, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Flushed now, so the request does not wait for Qt's next flush.
    xcb_flush(connection);
    return true;
}
