#pragma once
#include <QEvent>

#include <functional>

// The run of a held key or mouse button: a pass at once, the next after the first delay, then
// one every repeat delay while the key (or the left mouse button) stays down. It is a state
// of the event loop, not a loop of its own: the press that starts it makes the first pass and
// arms a timer, each tick makes a pass while the key is down, and the key's release ends it.
// Each delay counts from when the pass before it is on screen, so the input that came while a
// long pass was made and painted (a tap's release) is read before the next tick. On X a tick
// passes only once the server's word comes that the key is still down by all the input it sent
// before it (an event behind that input, not a reply waited for): a busy program may not yet
// have read the release of a tap when its timer runs out.
//
// Whatever else the user does ends it before that is handled, where the window system
// delivers it: a press of any other key but a modifier (Escape, Delete, Ctrl+Z, a menu's
// shortcut), a mouse press (a key's run), the left button's release (a button's run), the
// program losing the keyboard. The repeats of the run's own key are the run's: they reach
// no handler and add no pass, so a long pass leaves no passes behind it.
//
// One run at a time. Its finish (the undo step's "after" entry, the closing log lines) is done
// once, when it ends.

struct KeyRun
{
    // The key (virtual key code) that keeps it going; 0 for the left mouse button.
    int Key = 0;
    // Seconds from one pass being on screen to the next.
    double FirstDelay = 0.35;
    double RepeatDelay = 0.35;
    // Without it, the one pass and the finish, at once.
    bool Repeat = true;
    std::function<void()> Pass;
    std::function<void()> Finish;
};

// Makes the first pass and, while the key or button is still down, goes on. False, doing
// nothing, while another run is going.
bool StartKeyRun(KeyRun run);
bool KeyRunGoing();
// Ends the run going now (its finish is done); nothing without one.
void EndKeyRun();
// Done when the run going ends, after its own finish; at once when none is going.
void AfterKeyRun(const std::function<void()> &step);

// The key state hands every routed event to the run before any other handler sees it; true
// when the event is the run's own (a repeat of its key) and goes no further.
bool KeyRunSees(const QEvent &event);

// The timer of a run: armed for a number of milliseconds, which it counts once what is
// waiting to be painted has been, then calls KeyRunTick. Tests drive it on a clock of their own.
struct KeyRunTimerHooks
{
    std::function<void(int ms)> Arm;
    std::function<void()> Disarm;
    // The clock the timer runs on (ms).
    std::function<qint64()> NowMs;
    KeyRunTimerHooks();
};
extern KeyRunTimerHooks KeyRunTimer;
void ResetKeyRunTimer();
void KeyRunTick();
