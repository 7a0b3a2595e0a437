#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <Qt>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;

// What a box holds: a value (a number, a length) is one thing, so a double-click selects all
// of it; a text is words, and a double-click selects the word.
enum class ValueBoxKind
{
    Value,
    Text,
};

// What every box that holds a value does for the user's hands, shared by all of them:
// - getting the focus (a click, Tab, the window giving it) selects its whole text, and the
//   first click into the selected text keeps it selected, so typing replaces the value
//   rather than joining the old digits; a menu giving it back leaves it as it was;
// - a double-click or a triple-click in a value selects the whole value, as in a spin box;
// - a key the box refuses (its validator, its length) beeps and shows a short hint under
//   the box saying what it takes. The hint lets clicks through to what lies under it and
//   goes at the next accepted key, click or change of focus. A number box refuses no key
//   (NumericValidator): its Enter or OK refuses the value instead (TypedBoxNumber);
// - the text it shows when the user starts on it is the value in force, which a refused
//   value gives way to (RestoreValueInForce); a window's coming and going within that
//   time (a message box) is no new start.
// Safe to call more than once on a box.
void MakeValueBox(QLineEdit *box, ValueBoxKind kind = ValueBoxKind::Value);

// A focus that goes away and comes back with no new start on the box: a window coming and
// going (a message box), a pop-up, the menu bar taking the keys (Alt, a menu opened and
// closed).
bool IsFocusOnLoan(Qt::FocusReason reason);

// After a refused value: the box shows the value in force again, selected, with the focus.
void RestoreValueInForce(QLineEdit *box);

// Makes `text` the box's value in force, for a window that stores the value itself: a
// dialog's value is the one it opened with until its OK stores another; the text a typed text
// box shows of its objects (MakeTypedTextBox).
void SetValueInForce(QWidget *box, const QString &text);

// A box of words (a line edit or a plain text edit) whose typing waits for a button of its
// window to apply it, as the properties pane's Text box waits for "Apply Text Changes": Escape
// drops what was typed and puts back the text in force (SetValueInForce) as in a value box,
// and outside a dialog does nothing else; with nothing typed it goes on to the window and the
// drawing. The box is typed into while it shows other than its text in force. `dropped` runs
// once the text in force is back.
void MakeTypedTextBox(QWidget *box, std::function<void()> dropped);

// The sign of a refused key, for keys a window drops itself: a beep and the box's hint (a
// label named "RefusedKeyHint" in the box's window).
void ShowRefusedKey(QLineEdit *box);
// The same for any box, with the hint given.
void ShowRefusedKey(QWidget *box, const QString &hint);
// The hint goes, as at an accepted key.
void HideRefusedKeyHint(const QWidget *box);

// The hint shown for a refused key: the box's "RefusedKeyHint" property when set, else one
// made from its validator (its range when it has one) or its length.
QString RefusedKeyHint(const QLineEdit *box);

// The number typed into a value box, as its Enter or OK takes it: a plain number (TypedNumber)
// with at most the decimals of the box's NumericValidator and, when that has no range, at most
// its digits before the point. A ranged box's range is left to the caller, whose message names
// it. None when the text is no such number; `problem` then says why ("\"123456\" has more
// than 5 digits before the point.").
std::optional<double> TypedBoxNumber(const QLineEdit *box, const QString &noun, QString *problem = nullptr);

// How a value box takes what the user typed. One rule for every box that holds a number: the
// value is taken when the box is left, however it is left, and at no other time, so nothing is
// laid out or sent from a half-typed value.
struct ValueBoxRule
{
    // The title of the refusal's message.
    QString Title;
    // Reads the box's text and takes it (stores it where it belongs, or finds it right for the
    // window's OK to read): none when taken, else the message saying why it is refused.
    std::function<std::optional<QString>()> Take;
    // Shows a refusal; the program's message box with the information icon when not set.
    std::function<void(const QString &message, const QString &title)> Tell;
    // Buttons that are one with the box: those that take the value themselves (Set) and those
    // that drop it (Cancel). Going to one is no leaving; leaving them for anything else is.
    std::vector<QPointer<QWidget>> Own;
    // Closing the window keeps what it shows (a window without Cancel), so it takes the value;
    // else closing is cancelling and drops the typing. Escape drops it either way.
    bool CloseTakes = false;
};

// Gives a value box its rule. From then on, once the user has typed in it, leaving it and its
// own buttons takes the value or refuses it: Tab, a click anywhere else in its window (a button,
// another box, the drawing, the menu bar), a menu of its window opened from the keys, a key that
// runs a command and closing its window when that keeps what it shows. A refused value gives
// way to the value in force, the box keeps the focus and its message says why; the click, the
// menu, the key or the close that left it does not act. Escape drops the typing and puts back
// the value in force, also when it closes the window. A message box or another window coming
// and going is no leaving, nor is the box's own context menu.
void SetValueBoxRule(QLineEdit *box, ValueBoxRule rule);

// Takes the value the box shows now, as Enter, OK or a Set button do (typed or not): true when
// taken; false when refused, after showing the message, with the value in force back in the box.
bool TakeValueBox(QLineEdit *box);

// Takes what the user typed into the box since its value in force, as leaving it does: true
// when nothing was typed or it is taken.
bool TakeTypedValueBox(QLineEdit *box);

// Takes a value chosen from the box's own list (an editable combo box's): as TakeValueBox, but
// nothing when the box shows its value in force, as after the Enter that chose a value of the
// list, which took it already (one take, one message, for one Enter).
bool TakeChosenValueBox(QLineEdit *box);

// The message of a refused number: the problem TypedNumber found (none for a number out of
// range), then what the box takes.
QString RefusalMessage(const QString &problem, const QString &whatItTakes);
