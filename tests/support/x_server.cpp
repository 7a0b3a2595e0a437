#include "support/x_server.h"

#include "support/process_until.h"
#include "support/x_proxy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QtGui/qguiapplication_platform.h>

// After the Qt headers: Xlib's macros would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

struct XServer
{
    std::unique_ptr<QTemporaryDir> Folder;
    pid_t Pid = 0;
    Display *Input = nullptr; // the tests' own connection, for XTest
    // A second connection that only hands queued input on (see KeepServerAwake): the first may
    // be asleep in the server until a step's delay has gone by.
    Display *Waker = nullptr;
    QString Trouble = QStringLiteral("the X server was not started");
    // The program's connection, through a proxy that counts its requests.
    XProxy Proxy;
    bool Proxied = false;

    ~XServer()
    {
        if (Input)
            XCloseDisplay(Input);
        if (Waker)
            XCloseDisplay(Waker);
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }

    bool Start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            Trouble = QStringLiteral("Xvfb is not installed");
            return false;
        }
        Folder = std::make_unique<QTemporaryDir>();
        if (!Folder->isValid()) {
            Trouble = QStringLiteral("no temporary folder for the X server");
            return false;
        }
        int ready[2];
        if (pipe(ready) != 0) {
            Trouble = QStringLiteral("no pipe for the X server's display number");
            return false;
        }
        const QByteArray path = program.toLocal8Bit();
        const QByteArray folder = Folder->path().toLocal8Bit();
        const QByteArray log = Folder->filePath(QStringLiteral("Xvfb.log")).toLocal8Bit();
        const QByteArray fd = QByteArray::number(ready[1]);
        const pid_t testProgram = getpid();
        Pid = fork();
        if (Pid == 0) {
            // The server goes with the test program, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != testProgram)
                _exit(127);
            close(ready[0]);
            if (chdir(folder.constData()) != 0)
                _exit(127);
            const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            // Only the abstract socket, which goes with the server however it ends: none on disk
            // to be left behind by a server killed with its test.
            execl(path.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1600x1200x24", "-nolisten",
                  "tcp", "-nolisten", "unix", "-noreset", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (Pid < 0) {
            close(ready[0]);
            Trouble = QStringLiteral("the X server could not be started");
            return false;
        }
        // The server writes its display number once it takes connections.
        QByteArray number;
        for (;;) {
            pollfd p{ready[0], POLLIN, 0};
            if (poll(&p, 1, WaitLimitMs) <= 0)
                break;
            char c = 0;
            if (read(ready[0], &c, 1) != 1 || c == '\n')
                break;
            number.append(c);
        }
        close(ready[0]);
        if (number.isEmpty()) {
            QFile f(QString::fromLocal8Bit(log));
            f.open(QIODevice::ReadOnly);
            Trouble = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(f.readAll()).trimmed();
            return false;
        }
        const QByteArray display = ':' + number;
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        Input = XOpenDisplay(display.constData());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!Input || !XTestQueryExtension(Input, &event, &error, &major, &minor)) {
            Trouble = QStringLiteral("the X server has no XTest");
            return false;
        }
        Waker = XOpenDisplay(display.constData());
        // The program connects through the proxy, the tests' own connections straight.
        int shm = -1;
        if (!XQueryExtension(Input, "MIT-SHM", &shm, &event, &error))
            shm = -1;
        const int proxied = Proxy.Start(number.toInt(), shm);
        if (proxied < 0) {
            Trouble = QStringLiteral("no display for the proxy to the X server");
            return false;
        }
        Proxied = true;
        qputenv("DISPLAY", ':' + QByteArray::number(proxied));
        Trouble.clear();
        return true;
    }
};

XServer &Server()
{
    static XServer server;
    return server;
}

// Xvfb may keep the input a script's delayed steps put in its queue until more input comes: while
// a script plays, and a while after, a pointer move of no distance now and then hands it on, so
// the script's last steps come however busy the machine is.
void KeepServerAwake(unsigned long scriptMs)
{
    static QElapsedTimer clock;
    static qint64 until = 0;
    static QTimer *timer = nullptr;
    if (!Server().Waker || !QCoreApplication::instance())
        return;
    if (!clock.isValid())
        clock.start();
    until = std::max(until, clock.elapsed() + qint64(scriptMs) + 5000);
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, [] {
            XTestFakeRelativeMotionEvent(Server().Waker, 0, 0, 0);
            XFlush(Server().Waker);
            if (clock.elapsed() > until)
                timer->stop();
        });
    }
    if (!timer->isActive())
        timer->start();
}

xcb_connection_t *ProgramConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The hands act on what the screen shows: what the program has already asked of the server (a
// closed menu's grab let go, a window shown) is done before the next input comes. The program's
// requests pass the proxy and the tests' input does not: without this, on a busy machine, a key
// would overtake the ungrab of a menu just closed and go to the menu. Only the server's answer is
// awaited, not the program's loop; the proxy leaves the round trip out of what it counts.
void AfterTheProgramsRequests()
{
    xcb_connection_t *program = ProgramConnection();
    if (!program || xcb_connection_has_error(program))
        return;
    const unsigned sequence = xcb_get_screen_saver(program).sequence;
    static_assert(XCB_GET_SCREEN_SAVER == kTestsRoundTripOpcode);
    xcb_flush(program);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !xcb_connection_has_error(program)) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(program, sequence, &reply, &error)) {
            free(reply);
            free(error);
            return;
        }
        usleep(500);
    }
}

} // namespace

// Called by the shared main before the application connects to a display.
void StartTestXServer() { Server().Start(); }

void ResetXDesk()
{
    Display *d = Server().Input;
    if (!d)
        return;
    char keys[32] = {};
    XQueryKeymap(d, keys);
    for (int code = 8; code < 256; ++code)
        if (keys[code / 8] & (1 << (code % 8)))
            XTestFakeKeyEvent(d, unsigned(code), False, 0);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask);
    for (unsigned button = 1; button <= 5; ++button)
        if (mask & (Button1Mask << (button - 1)))
            XTestFakeButtonEvent(d, button, False, 0);
    XTestFakeMotionEvent(d, 0, DisplayWidth(d, DefaultScreen(d)) / 2, DisplayHeight(d, DefaultScreen(d)) / 2, 0);
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    SetXKeyRepeat(true);
    XSync(d, False);
}

QString TestXServerTrouble() { return Server().Trouble; }

bool SendXKeys(const std::vector<XKeyStep> &steps)
{
    AfterTheProgramsRequests();
    Display *d = Server().Input;
    if (!d)
        return false;
    unsigned long total = 0;
    for (const XKeyStep &step : steps) {
        const KeySym sym = XStringToKeysym(step.Key);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0)
            return false;
        XTestFakeKeyEvent(d, code, step.Down ? True : False, static_cast<unsigned long>(step.AfterMs));
        total += static_cast<unsigned long>(step.AfterMs);
    }
    // Not a sync: the program reads the events as they come while the server works through the steps.
    XFlush(d);
    KeepServerAwake(total);
    return true;
}

bool SetXKeyRepeat(bool on, int delayMs, int intervalMs)
{
    Display *d = Server().Input;
    if (!d)
        return false;
    if (on) {
        XAutoRepeatOn(d);
        if (!XkbSetAutoRepeatRate(d, XkbUseCoreKbd, unsigned(delayMs), unsigned(intervalMs)))
            return false;
    } else {
        XAutoRepeatOff(d);
    }
    XSync(d, False);
    return true;
}

bool MoveXPointer(QPoint global)
{
    // A move alone presses nothing, and what it costs is timed from here: no round trip first.
    Display *d = Server().Input;
    if (!d)
        return false;
    XTestFakeMotionEvent(d, 0, global.x(), global.y(), 0);
    XFlush(d);
    KeepServerAwake(0);
    return true;
}

bool ClickXPointer(QPoint global, unsigned button)
{
    AfterTheProgramsRequests();
    if (!MoveXPointer(global))
        return false;
    Display *d = Server().Input;
    XTestFakeButtonEvent(d, button, True, 0);
    XTestFakeButtonEvent(d, button, False, 0);
    XFlush(d);
    KeepServerAwake(0);
    return true;
}

bool SendXHands(const std::vector<XHandStep> &steps)
{
    AfterTheProgramsRequests();
    Display *d = Server().Input;
    if (!d)
        return false;
    unsigned long total = 0;
    for (const XHandStep &step : steps) {
        const unsigned long delay = static_cast<unsigned long>(step.AfterMs);
        total += delay;
        if (step.Key) {
            const KeySym sym = XStringToKeysym(step.Key);
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
            if (code == 0)
                return false;
            XTestFakeKeyEvent(d, code, step.Down ? True : False, delay);
        } else if (step.Button != 0) {
            XTestFakeButtonEvent(d, step.Button, step.Down ? True : False, delay);
        } else {
            XTestFakeMotionEvent(d, 0, step.At.x(), step.At.y(), delay);
        }
    }
    XFlush(d);
    KeepServerAwake(total);
    return true;
}

bool SyncXServer()
{
    Display *d = Server().Input;
    if (!d)
        return false;
    XSync(d, False);
    return true;
}

QPoint XPointerPlace()
{
    Display *d = Server().Input;
    if (!d)
        return {};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

bool FocusXWindow(unsigned long window)
{
    Display *d = Server().Input;
    if (!d || !window)
        return false;
    XSetInputFocus(d, Window(window), RevertToParent, CurrentTime);
    XSync(d, False);
    return true;
}

unsigned long OtherProgramXWindow()
{
    static Window window = 0;
    Display *d = Server().Input;
    if (!d)
        return 0;
    if (!window) {
        window = XCreateSimpleWindow(d, DefaultRootWindow(d), 1500, 1150, 60, 30, 0, 0, 0);
        XMapRaised(d, window);
        // With no window manager the window is shown once the server has the request.
        XSync(d, False);
    }
    return window;
}

namespace {
// A mark in the program's request stream, where the proxy sees it; its sequence number.
unsigned SendMark()
{
    const unsigned sequence = xcb_no_operation(ProgramConnection()).sequence;
    xcb_flush(ProgramConnection());
    return sequence;
}
} // namespace

XTrafficMeter::XTrafficMeter()
{
    if (!Server().Proxied)
        m_trouble = TestXServerTrouble();
    else if (!ProgramConnection())
        m_trouble = QStringLiteral("the program is not on the X server");
}

void XTrafficMeter::Start()
{
    if (!m_trouble.isEmpty())
        return;
    m_from = SendMark();
    m_started = true;
}

bool XTrafficMeter::Since(XTraffic &out)
{
    if (!m_trouble.isEmpty() || !m_started)
        return false;
    const unsigned to = SendMark();
    // A round trip after the mark: once it is answered, so is every request before it.
    xcb_connection_t *program = ProgramConnection();
    const unsigned sequence = xcb_get_input_focus(program).sequence;
    xcb_flush(program);
    bool answered = false;
    if (!ProcessUntil([&] {
            if (!answered) {
                void *reply = nullptr;
                xcb_generic_error_t *error = nullptr;
                if (xcb_poll_for_reply(program, sequence, &reply, &error)) {
                    answered = true;
                    free(reply);
                    free(error);
                }
            }
            return answered;
        }))
        return false;
    // Every request before the round trip has passed the proxy.
    const long from = Server().Proxy.MarkWithSequence(m_from), till = Server().Proxy.MarkWithSequence(to);
    if (from < 0 || till <= from)
        return false;
    out = Server().Proxy.Between(from, till);
    return true;
}
