#include "platform/gui/key_run.h"

#include "platform/gui/key_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

KeyRunTimerHooks KeyRunTimer;

namespace {

// Going: passes are made at each tick while the key is down. Settling: the key's release
// may be a repeat's (no detectable auto-repeat), and no pass is made until its press comes or
// the settle time is out.
enum class Phase { None, Going, Settling };

struct
{
    KeyRun Run;
    Phase At = Phase::None;
    quint64 Number = 0; // of the run, counted from the start
    bool Asking = false; // a tick waits for the window system's word that the key is still down
    int Passes = 0;
    // When the next pass is due (the timer's clock): a release that turns out to be a repeat's
    // leaves it where it was.
    qint64 PassDue = 0;
    bool InPass = false;
    bool EndAfterPass = false;
    std::vector<std::function<void()>> After;
} S;

int Ms(double seconds) { return std::max(0, int(std::lround(seconds * 1000.0))); }

bool Held()
{
    return S.Run.Key > 0 ? GETKEYSTATE(S.Run.Key) != 0 : (GETMOUSEBUTTON() & 1) != 0;
}

void ArmNext()
{
    const int delay = Ms(S.Passes <= 1 ? S.Run.FirstDelay : S.Run.RepeatDelay);
    S.PassDue = KeyRunTimer.NowMs() + delay;
    KeyRunTimer.Arm(delay);
}

// Back to the pass that was due before the release came.
void ArmDue() { KeyRunTimer.Arm(int(std::max<qint64>(0, S.PassDue - KeyRunTimer.NowMs()))); }

void Pass()
{
    S.InPass = true;
    if (S.Run.Pass)
        S.Run.Pass();
    S.InPass = false;
    ++S.Passes;
    if (S.EndAfterPass) {
        S.EndAfterPass = false;
        EndKeyRun();
    }
}

// The timer starts once the pass is on screen: the delay counts from what the user sees, and
// the input that came during a long pass and its painting (the key's release) is read before
// the tick decides. Painting is a posted event of low priority; the start is posted behind it.
class PaintedThenArm : public QObject
{
public:
    PaintedThenArm()
    {
        setObjectName(QStringLiteral("timerKeyRun"));
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [] { KeyRunTick(); });
    }
    void Arm(int ms)
    {
        m_timer.stop();
        QCoreApplication::postEvent(this, new Start(++m_arming, ms), std::numeric_limits<int>::min());
    }
    void Disarm()
    {
        m_timer.stop();
        ++m_arming;
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != StartType)
            return QObject::event(e);
        // Only the last arming starts the timer, unless it was disarmed since.
        const auto *start = static_cast<const Start *>(e);
        if (start->Arming == m_arming)
            m_timer.start(start->Ms);
        return true;
    }

private:
    static constexpr QEvent::Type StartType = QEvent::Type(QEvent::User + 0x4b52);
    struct Start : QEvent
    {
        Start(quint64 arming, int ms) : QEvent(StartType), Arming(arming), Ms(ms) {}
        quint64 Arming;
        int Ms;
    };
    QTimer m_timer;
    quint64 m_arming = 0;
};

PaintedThenArm *DefaultTimer()
{
    static QPointer<PaintedThenArm> timer;
    if (!timer && QCoreApplication::instance()) {
        timer = new PaintedThenArm;
        timer->setParent(QCoreApplication::instance());
    }
    return timer;
}

} // namespace

KeyRunTimerHooks::KeyRunTimerHooks()
{
    Arm = [](int ms) {
        if (PaintedThenArm *t = DefaultTimer())
            t->Arm(ms);
    };
    Disarm = [] {
        if (PaintedThenArm *t = DefaultTimer())
            t->Disarm();
    };
    NowMs = [] {
        static QElapsedTimer clock;
        if (!clock.isValid())
            clock.start();
        return clock.elapsed();
    };
}

void ResetKeyRunTimer() { KeyRunTimer = KeyRunTimerHooks(); }

bool StartKeyRun(KeyRun run)
{
    if (S.At != Phase::None)
        return false;
    S.Run = std::move(run);
    S.At = Phase::Going;
    ++S.Number;
    S.Asking = false;
    S.Passes = 0;
    S.EndAfterPass = false;
    Pass();
    if (S.At == Phase::None)
        return true;
    // A tap's release may have come before its run began.
    if (!S.Run.Repeat || !Held())
        EndKeyRun();
    else
        ArmNext();
    return true;
}

bool KeyRunGoing() { return S.At != Phase::None; }

void EndKeyRun()
{
    if (S.At == Phase::None)
        return;
    // A pass that lets events run ends the run once it is through.
    if (S.InPass) {
        S.EndAfterPass = true;
        return;
    }
    KeyRunTimer.Disarm();
    S.At = Phase::None;
    S.Asking = false;
    const std::function<void()> finish = std::move(S.Run.Finish);
    const std::vector<std::function<void()>> after = std::move(S.After);
    S.Run = KeyRun();
    S.After.clear();
    if (finish)
        finish();
    for (const auto &step : after)
        step();
}

void AfterKeyRun(const std::function<void()> &step)
{
    if (S.At == Phase::None)
        step();
    else
        S.After.push_back(step);
}

namespace {
void PassAndArm()
{
    Pass();
    if (S.At == Phase::Going)
        ArmNext();
}
} // namespace

void KeyRunTick()
{
    if (S.At != Phase::Going || !Held()) {
        EndKeyRun();
        return;
    }
    if (S.Asking)
        return;
    // The program may not have read all the window system sent before the tick (a busy
    // machine: a tap's release on its way): the pass waits for its word that the key is still
    // down by all of it, which the X server gives behind its input, on its own clock.
    const quint64 run = S.Number;
    S.Asking = AfterKeyInputSoFar(S.Run.Key > 0 ? S.Run.Key : int(VK::LButton), [run](bool down) {
        if (S.Number != run || !S.Asking)
            return;
        S.Asking = false;
        if (S.At == Phase::Going && down && Held())
            PassAndArm();
        else
            EndKeyRun();
    });
    if (!S.Asking)
        PassAndArm();
}

bool KeyRunSees(const QEvent &event)
{
    if (S.At == Phase::None)
        return false;
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        const auto &k = static_cast<const QKeyEvent &>(event);
        if (IsModifierKey(k.key()))
            return false;
        if (S.Run.Key > 0 && VirtualKeyFromQtKey(k.key()) == S.Run.Key && IsKeyRepeat(k)) {
            if (S.At == Phase::Settling && event.type() == QEvent::KeyPress) {
                S.At = Phase::Going;
                ArmDue();
            }
            return true;
        }
        EndKeyRun();
        return false;
    }
    case QEvent::KeyRelease: {
        const auto &k = static_cast<const QKeyEvent &>(event);
        if (S.Run.Key <= 0 || VirtualKeyFromQtKey(k.key()) != S.Run.Key)
            return false;
        if (IsKeyRepeat(k))
            return true;
        if (ReleaseMayBeRepeat(k)) {
            if (S.At == Phase::Going) {
                S.At = Phase::Settling;
                KeyRunTimer.Arm(KeyReleaseSettleMs);
            }
            return false;
        }
        EndKeyRun();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (S.Run.Key > 0)
            EndKeyRun();
        return false;
    case QEvent::MouseButtonRelease:
        if (S.Run.Key <= 0 && !(static_cast<const QMouseEvent &>(event).buttons() & Qt::LeftButton))
            EndKeyRun();
        return false;
    case QEvent::ApplicationDeactivate:
        EndKeyRun();
        return false;
    default:
        return false;
    }
}
