#pragma once
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <vector>

// Holds widgets out of the user's reach for one step and gives each back what it had.
//
// A control is disabled for the step (its change handlers test isEnabled() to tell the
// program's own changes from the user's) and then gets back its own enabled flag. The flag
// is the widget's own, not isEnabled(): that is also false while a parent is disabled, and
// setting it back would leave the control disabled for good once the parent is enabled.
// When the focus was in the control, it goes back unless the step put it elsewhere.
//
// A window is not disabled: that would grey it and move its focus away, firing focus-out
// handlers in the middle of the step. Its mouse and key input is swallowed instead until
// the step ends (windows it opens, a message box, keep theirs).

class HeldDisabled
{
public:
    explicit HeldDisabled(QWidget *widget) : HeldDisabled({widget}) {}
    HeldDisabled(std::initializer_list<QWidget *> widgets);
    ~HeldDisabled();
    HeldDisabled(const HeldDisabled &) = delete;
    HeldDisabled &operator=(const HeldDisabled &) = delete;

    // Gives everything back now (the destructor then does nothing).
    void Release();

private:
    struct Held
    {
        QPointer<QWidget> Widget;
        bool OwnEnabled = true;
        QPointer<QWidget> Focus;   // the focus inside the control when the step began
        QPointer<QWidget> MovedTo; // where the disabling moved it
    };
    std::vector<Held> m_controls;
    std::unique_ptr<QObject> m_inputFilter;
};

// Long work that only its Cancel may stop. While it stands, the user's presses, keys and wheel
// turns in the windows open when it began are swallowed, as a modal window drops the clicks
// on the windows behind it, except those that reach `cancel` (a button), or, with a key
// given, that key's presses in `cancel`'s window (a window whose Escape stops the work).
// Releases and moves pass; windows the work opens (a question) keep their input.
class CancelOnlyInput
{
public:
    explicit CancelOnlyInput(QWidget *cancel, int cancelKey = 0);
    ~CancelOnlyInput();
    CancelOnlyInput(const CancelOnlyInput &) = delete;
    CancelOnlyInput &operator=(const CancelOnlyInput &) = delete;

    // Lets the messages run, Cancel's own input among them: the work calls it where it can
    // stop, then looks whether it was cancelled.
    void LetCancelIn();

private:
    std::unique_ptr<QObject> m_hold;
};

// The same hold of a window's input for callers that start and end a step in two places
// (hooks with an enabled flag): held until called again with false. Not counted: the first
// release ends it, as setEnabled(true) did.
void SetWindowInputHeld(QWidget *window, bool held);
// True while a hold of either kind keeps the user's input off the window.
bool IsWindowInputHeld(const QWidget *window);

// The widget's own enabled flag: what setEnabled last gave it, whatever its parents are
// (Qt keeps it as WA_ForceDisabled; WA_Disabled is what isEnabled() reads).
inline bool OwnEnabled(const QWidget *widget) { return widget && !widget->testAttribute(Qt::WA_ForceDisabled); }
