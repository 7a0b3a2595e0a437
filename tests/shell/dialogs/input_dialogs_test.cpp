/*
 * Tests the text-entry and number-entry dialogs by building each through a small Setup helper,
 * driving it with synthetic keys and button clicks, and checking what it leaves in PRV_Canceled
 * and PRV_ReturnValue along with its geometry. Each options struct holds one dialog's defaults, so
 * a case names only the fields it changes. The helpers set the close delay to zero after Setup, so
 * a chosen button closes the window on a later pass of the event loop, and Closed waits for that.
 * Where OK is refused with a message, a ModalScript created before the click answers the message
 * box, and UseOwnMessageBox is switched on for that case and put back after.
 */
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/text_input.h"

#include "dialog_test_util.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Defaults for frmTextInput::Setup. Designated initialisers must name fields in this declaration
// order, so reordering the fields breaks cases such as {.textWidth = 1500, .width = 6000}.
struct TextOptions
{
    QString prompt = "Folder Name:";
    QVariant initial = QString();
    long lines = 1;
    bool mustEnter = true;
    QString invalid = {};
    long maxLen = 200;
    long textWidth = 0;
    bool cancel = true;
    long align = 0;
    long width = 0;
};

void SetupText(frmTextInput &dlg, const TextOptions &o)
{
    // The title and the two zero arguments are fixed here. Only the options in TextOptions vary
    // between cases.
    dlg.Setup("New Folder", o.width, o.prompt, o.initial, 0, o.lines, o.mustEnter, o.invalid, o.maxLen, 0,
              o.textWidth, o.cancel, o.align);
    // A zero delay still closes through Timer1 rather than inside the click, so callers wait with
    // Closed before reading the results.
    dlg.SetCloseDelay(0);
}

bool Closed(const QDialog &dlg)
{
    // Returns ProcessUntil's verdict on the dialog becoming hidden, so a case can ASSERT on it
    // before reading PRV_ fields that are only final once the window has closed.
    return ProcessUntil([&] { return !dlg.isVisible(); });
}

// Covers the four ways out: OK, Cancel, Escape in the text box and the close box. Only OK fills
// PRV_ReturnValue and leaves PRV_Canceled false.
TEST(TextInputTest, OkReturnsTheTextCancelAndCloseBoxCancel)
{
    {
        frmTextInput dlg;
        SetupText(dlg, {});
        dlg.show();
        TypeText(dlg.Text1(), "Plans");
        dlg.OkButton()->click();
        ASSERT_TRUE(Closed(dlg));
        EXPECT_FALSE(dlg.PRV_Canceled);
        EXPECT_EQ(dlg.PRV_ReturnValue, "Plans");
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    {
        frmTextInput dlg;
        SetupText(dlg, {.initial = "Old"});
        dlg.show();
        dlg.CancelButton()->click();
        ASSERT_TRUE(Closed(dlg));
        EXPECT_TRUE(dlg.PRV_Canceled);
        EXPECT_TRUE(dlg.PRV_ReturnValue.isEmpty()); // set only on OK
    }
    {
        frmTextInput dlg;
        SetupText(dlg, {.initial = "Old"});
        dlg.show();
        SendKey(dlg.Text1(), Qt::Key_Escape);
        ASSERT_TRUE(Closed(dlg));
        EXPECT_TRUE(dlg.PRV_Canceled);
    }
    {
        frmTextInput dlg;
        SetupText(dlg, {.initial = "Old"});
        dlg.show();
        // The close box hides the window at once, with no Timer1 tick, so visibility is checked
        // without waiting, and it counts as a cancel.
        dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.PRV_Canceled);
    }
}

TEST(TextInputTest, ClosesOnlyAfterTheTimerTicks)
{
    frmTextInput dlg;
    SetupText(dlg, {.initial = "Plans"});
    // SetCloseDelay sets Timer1's interval directly, shown by the 100 read back at once.
    dlg.SetCloseDelay(100);
    EXPECT_EQ(dlg.Timer1()->interval(), 100);
    dlg.show();
    // OK only starts Timer1. The window stays up until the timer fires.
    dlg.OkButton()->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.Timer1()->isActive());
    dlg.CancelButton()->click(); // a second choice changes nothing
    EXPECT_FALSE(dlg.PRV_Canceled);
    // The first choice is already fixed. Cutting the delay only shortens the wait, and the value
    // read after closing is still the text present when OK was clicked.
    dlg.SetCloseDelay(0);
    ASSERT_TRUE(Closed(dlg));
    EXPECT_FALSE(dlg.Timer1()->isActive());
    EXPECT_EQ(dlg.PRV_ReturnValue, "Plans");
}

TEST(TextInputTest, ModalUseReturnsAfterOk)
{
    frmTextInput dlg;
    SetupText(dlg, {.initial = "Kitchen"});
    // Queued before exec starts, so the click runs inside exec's own event loop and exec returns
    // Accepted instead of blocking the test.
    QTimer::singleShot(0, &dlg, [&] { dlg.OkButton()->click(); });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.PRV_ReturnValue, "Kitchen");
}

TEST(TextInputTest, MustEnterKeepsOkOffUntilSomethingIsTyped)
{
    struct Case
    {
        bool mustEnter;
        QVariant initial;
        bool okAtStart;
    };
    // With mustEnter, an empty initial or one of spaces only counts as nothing typed. A non-empty
    // string, a non-string initial such as 12, or mustEnter off starts with OK on.
    const Case cases[] = {
        {true, QString(), false}, {true, QString("   "), false}, {true, QString("x"), true},
        {false, QString(), true}, {true, 12, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.initial.toString().toStdString());
        frmTextInput dlg;
        SetupText(dlg, {.initial = c.initial, .mustEnter = c.mustEnter});
        dlg.show();
        EXPECT_EQ(dlg.OkButton()->isEnabled(), c.okAtStart);
        // For cases that start with OK off, the button follows every change of the text: typing
        // "A" turns it on and clearing turns it off again.
        if (!c.okAtStart) {
            // Return is ignored while OK is off, so it cannot close the dialog with an empty
            // value.
            SendKey(dlg.Text1(), Qt::Key_Return);
            EXPECT_TRUE(dlg.isVisible()) << "Enter does nothing while OK is off";
            TypeText(dlg.Text1(), "A");
            EXPECT_TRUE(dlg.OkButton()->isEnabled());
            dlg.Text1()->clear();
            EXPECT_FALSE(dlg.OkButton()->isEnabled());
        }
    }
}

TEST(TextInputTest, EnterAcceptsOnlyForOneLine)
{
    // A one-line box accepts on Enter. For 2 and for 0, Enter neither closes the window nor starts
    // Timer1.
    for (long lines : {1L, 2L, 0L}) {
        SCOPED_TRACE(lines);
        frmTextInput dlg;
        SetupText(dlg, {.initial = "Bath", .lines = lines});
        dlg.show();
        SendKey(dlg.Text1(), Qt::Key_Return);
        if (lines == 1) {
            ASSERT_TRUE(Closed(dlg));
            EXPECT_FALSE(dlg.PRV_Canceled);
            EXPECT_EQ(dlg.PRV_ReturnValue, "Bath");
        } else {
            // Gives any queued close a chance to run, so a visible window afterwards shows that
            // Enter really did nothing.
            QCoreApplication::processEvents();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_FALSE(dlg.Timer1()->isActive());
        }
    }
}

TEST(TextInputTest, InvalidCharactersCannotBeTypedOrPasted)
{
    frmTextInput dlg;
    // The invalid string lists refused characters, and maxLen caps the length at 10.
    SetupText(dlg, {.invalid = "\\/:*?\"<>|", .maxLen = 10});
    dlg.show();
    // "a/b:c" loses '/' and ':' and leaves "abc".
    TypeText(dlg.Text1(), "a/b:c");
    EXPECT_EQ(dlg.Text1()->text(), "abc");
    QApplication::clipboard()->setText("d|e?f");
    // Moves the cursor to the end without selecting, so the paste adds "d|e?f", filtered to "def",
    // after "abc".
    dlg.Text1()->end(false);
    dlg.Text1()->paste();
    EXPECT_EQ(dlg.Text1()->text(), "abcdef");
    // Typing "ghijklmn" after the six existing characters stops at ten, giving "abcdefghij".
    TypeText(dlg.Text1(), "ghijklmn");
    EXPECT_EQ(dlg.Text1()->text(), "abcdefghij"); // at most 10 characters
}

TEST(TextInputTest, LayoutWithAndWithoutPromptAndCancel)
{
    frmTextInput withPrompt;
    SetupText(withPrompt, {});
    frmTextInput noPrompt;
    // A prompt of spaces only counts as no prompt. It removes the prompt row, so the window is 21
    // px shorter and the text box moves up from y 51 to 24.
    SetupText(noPrompt, {.prompt = "  "});
    EXPECT_EQ(withPrompt.height() - noPrompt.height(), 21); // 315 twips
    EXPECT_EQ(withPrompt.Text1()->y(), 51);
    EXPECT_EQ(noPrompt.Text1()->y(), 24);
    EXPECT_EQ(withPrompt.width(), 320 - 7);
    EXPECT_EQ(withPrompt.Text1()->width(), 280); // window width - 600 twips
    EXPECT_EQ(withPrompt.Text1()->x(), (withPrompt.width() - 280) / 2);

    frmTextInput narrow;
    // At the 15 twips per pixel that the 315-twip comment uses, textWidth 1500 gives a 100 px box
    // and width 6000 gives a 400 px window before the 7 px taken off.
    SetupText(narrow, {.textWidth = 1500, .width = 6000});
    EXPECT_EQ(narrow.Text1()->width(), 100);
    EXPECT_EQ(narrow.width(), 400 - 7);

    // OK and Cancel centred as a pair, 300 twips apart; OK alone centred.
    const QPushButton *ok = withPrompt.OkButton();
    const QPushButton *cancel = withPrompt.CancelButton();
    // The gap between OK's right edge and Cancel's left edge is 20 px, the 300 twips above.
    EXPECT_EQ(cancel->x() - ok->geometry().right() - 1, 20);
    // The centre of the OK and Cancel pair lies within 1 px of the window's centre.
    EXPECT_NEAR(ok->x() + (cancel->geometry().right() + 1 - ok->x()) / 2.0, withPrompt.width() / 2.0, 1);
    EXPECT_EQ(ok->y(), withPrompt.height() - 27 - 24);

    frmTextInput alone;
    SetupText(alone, {.cancel = false});
    alone.show();
    EXPECT_FALSE(alone.CancelButton()->isVisible());
    EXPECT_NEAR(alone.OkButton()->x() + 49, alone.width() / 2.0, 1);
    // Without Cancel, Escape is ignored. The close box at 309 still closes the dialog and marks it
    // cancelled.
    SendKey(alone.Text1(), Qt::Key_Escape);
    EXPECT_TRUE(alone.isVisible()) << "no Cancel: Escape does nothing";
    alone.close();
    EXPECT_TRUE(alone.PRV_Canceled);
}

TEST(TextInputTest, PromptAlignment)
{
    // Align codes 0, 1 and 2 select left, right and centred prompt text. The label keeps the
    // prompt text and stays 40 px narrower than the window for every code.
    const std::pair<long, Qt::Alignment> cases[] = {
        {0, Qt::AlignLeft}, {1, Qt::AlignRight}, {2, Qt::AlignHCenter}};
    for (const auto &[align, expected] : cases) {
        frmTextInput dlg;
        SetupText(dlg, {.align = align});
        EXPECT_EQ(dlg.Label1()->alignment() & Qt::AlignHorizontal_Mask, expected);
        EXPECT_EQ(dlg.Label1()->text(), "Folder Name:");
        EXPECT_EQ(dlg.Label1()->width(), dlg.width() - 40);
    }
}

// Defaults for frmNumberInput::Setup. SetupNumber passes a fixed 2700 and a trailing 2 itself.
struct NumberOptions
{
    QString prompt = " Enter New Quantity:";
    QVariant initial = 0;
    long format = 1;
    bool mustEnter = true;
    long maxLen = 5;
    long places = 0;
    long editWidth = 705;
    bool cancel = true;
    long height = 2700;
};

void SetupNumber(frmNumberInput &dlg, const NumberOptions &o)
{
    dlg.Setup("New Quantity", 2700, o.height, o.prompt, o.initial, o.format, o.mustEnter, o.maxLen, o.places,
              o.editWidth, o.cancel, 2);
    dlg.SetCloseDelay(0);
}

TEST(NumberInputTest, ReturnsADoubleForWholeAndDecimalEntries)
{
    struct Case
    {
        long format;
        long maxLen;
        long places;
        QVariant initial;
        const char *typed; // replaces the text when not null
        QString shownAtStart;
        double expected;
    };
    // Format 1 shows a whole number and format 2 shows places decimals, so 12.5 is shown as
    // "12.50". The initial may be a number or a string, and the result is always a double, for
    // example "123.56" typed over "35.00" gives 123.56.
    const Case cases[] = {
        {1, 5, 0, 12, nullptr, "12", 12.0},
        {1, 5, 0, QString("7"), nullptr, "7", 7.0},
        {1, 5, 0, 3, "12345", "3", 12345.0},
        {2, 3, 2, QString("35.00"), nullptr, "35.00", 35.0},
        {2, 3, 2, 12.5, nullptr, "12.50", 12.5},
        {2, 3, 2, QString("35.00"), "123.56", "35.00", 123.56},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        frmNumberInput dlg;
        SetupNumber(dlg, {.initial = c.initial, .format = c.format, .maxLen = c.maxLen, .places = c.places});
        dlg.show();
        EXPECT_TRUE(dlg.ctNEdit1()->isVisible());
        EXPECT_EQ(dlg.ctNEdit1()->text(), c.shownAtStart);
        if (c.typed) {
            dlg.ctNEdit1()->clear();
            TypeText(dlg.ctNEdit1(), QString::fromLatin1(c.typed));
        }
        dlg.OkButton()->click();
        ASSERT_TRUE(Closed(dlg));
        EXPECT_FALSE(dlg.PRV_Canceled);
        EXPECT_DOUBLE_EQ(dlg.PRV_ReturnValue, c.expected);
    }
}

// The box takes every key, so OK never takes a number other than the one typed ("123456" is
// not 12345): what the box cannot hold is refused with a message naming what it takes, and
// the dialog stays open with the value in force.
TEST(NumberInputTest, OkRefusesWhatTheBoxCannotHold)
{
    // The refusal must open frmMsgBox so the script can cast it, so the flag is set for this test
    // and restored at its end.
    const bool ownBox = UseOwnMessageBox;
    UseOwnMessageBox = true;
    const struct
    {
        long format, maxLen, places;
        const char *typed, *message;
    } cases[] = {
        {1, 5, 0, "123456", "\"123456\" has more than 5 digits before the point. Type a whole number of at most 5 "
                            "digits before the point."},
        {1, 5, 0, "12.5", "\"12.5\" is not a whole number. Type a whole number of at most 5 digits before the point."},
        {1, 5, 0, "-", "\"-\" is not a number. Type a whole number of at most 5 digits before the point."},
        {2, 3, 2, "1234.567", "\"1234.567\" has more than 2 decimal places. Type a number of at most 3 digits before "
                              "the point and 2 decimal places."},
        {2, 3, 2, "35.257", "\"35.257\" has more than 2 decimal places. Type a number of at most 3 digits before the "
                            "point and 2 decimal places."},
        {2, 3, 2, "1e2", "\"1e2\" is not a number. Type a number of at most 3 digits before the point and 2 decimal "
                         "places."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        frmNumberInput dlg;
        SetupNumber(dlg, {.initial = QString("7"), .format = c.format, .maxLen = c.maxLen, .places = c.places});
        dlg.show();
        dlg.ctNEdit1()->setFocus();
        // Read before clearing: after the refusal the box shows this value again, not what was
        // typed.
        const QString inForce = dlg.ctNEdit1()->text();
        dlg.ctNEdit1()->clear();
        TypeText(dlg.ctNEdit1(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.ctNEdit1()->text(), QString::fromLatin1(c.typed)) << "every key goes in";
        QString message;
        // Answers the refusal box with its first button, recording its title and trimmed text as
        // "title: text" so the whole message is compared in one step.
        ModalScript script{[&message](QWidget *m) {
            auto *box = static_cast<frmMsgBox *>(m);
            message = box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
            box->Command1().first()->click();
        }};
        // The click returns only after the refusal box has been answered by the script, so message
        // is filled by the next line.
        dlg.OkButton()->click();
        EXPECT_EQ(message, QStringLiteral("New Quantity: ") + QString::fromLatin1(c.message));
        EXPECT_TRUE(dlg.isVisible()) << "nothing is taken";
        EXPECT_EQ(dlg.ctNEdit1()->text(), inForce);
        // Cancel closes this dialog before the next case builds a new one.
        dlg.CancelButton()->click();
    }
    UseOwnMessageBox = ownBox;
}

// The caller refuses a number the box took (a negative quantity): the window stores nothing
// before OK, so its box gives back the value it opened with, however the number was taken.
TEST(NumberInputTest, ACallersRefusalGivesBackTheValueTheWindowOpenedWith)
{
    // The refusal is checked on both paths: Tab out of the box and then OK, or Enter in the box.
    for (const bool tabFirst : {false, true}) {
        SCOPED_TRACE(tabFirst ? "Tab, then OK" : "Enter");
        frmNumberInput dlg;
        SetupNumber(dlg, {.initial = 3});
        std::vector<double> asked;
        // Records each value the dialog asks about and refuses negatives, standing in for a
        // caller's own rule.
        dlg.AcceptValue = [&asked](double value) {
            asked.push_back(value);
            return value >= 0;
        };
        dlg.show();
        NumericEdit *box = dlg.ctNEdit1();
        box->setFocus();
        // Focus arrives through the event loop, so the case waits for it before selecting and
        // typing.
        ASSERT_TRUE(ProcessUntil([box] { return box->hasFocus(); }));
        // Selecting all makes "-4" replace the initial "3" rather than add to it.
        box->selectAll();
        TypeText(box, "-4");
        if (tabFirst) {
            SendKey(box, Qt::Key_Tab);
            EXPECT_FALSE(box->hasFocus()) << "Tab took the number and went on";
            dlg.OkButton()->click();
        } else {
            SendKey(box, Qt::Key_Return);
        }
        // On either path the caller is asked exactly once, about -4.
        EXPECT_EQ(asked, std::vector<double>{-4});
        EXPECT_TRUE(dlg.isVisible());
        // After the refusal the box shows the opening value 3 again, selected, so the next key
        // replaces it.
        EXPECT_EQ(box->text(), QStringLiteral("3"));
        EXPECT_EQ(box->selectedText(), QStringLiteral("3"));
        // What the caller takes is stored.
        TypeText(box, "7");
        SendKey(box, Qt::Key_Return);
        ASSERT_TRUE(Closed(dlg));
        EXPECT_DOUBLE_EQ(dlg.PRV_ReturnValue, 7.0);
    }
}

TEST(NumberInputTest, EnterAcceptsWhileOkIsOn)
{
    frmNumberInput dlg;
    // An empty initial with mustEnter on starts with OK off.
    SetupNumber(dlg, {.initial = QString()});
    dlg.show();
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    // Enter while OK is off neither closes nor starts Timer1.
    SendKey(dlg.ctNEdit1(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.Timer1()->isActive());
    TypeText(dlg.ctNEdit1(), "42");
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    SendKey(dlg.ctNEdit1(), Qt::Key_Return);
    ASSERT_TRUE(Closed(dlg));
    EXPECT_DOUBLE_EQ(dlg.PRV_ReturnValue, 42.0);
}

TEST(NumberInputTest, CancelAndCloseBox)
{
    {
        frmNumberInput dlg;
        SetupNumber(dlg, {.initial = 5});
        dlg.show();
        dlg.CancelButton()->click();
        ASSERT_TRUE(Closed(dlg));
        EXPECT_TRUE(dlg.PRV_Canceled);
        // Cancel leaves PRV_ReturnValue at 0, not at the initial 5.
        EXPECT_DOUBLE_EQ(dlg.PRV_ReturnValue, 0.0);
    }
    {
        frmNumberInput dlg;
        // With cancel off, Cancel is hidden and OK alone is centred, within 1 px. The close box
        // still cancels.
        SetupNumber(dlg, {.initial = 5, .cancel = false});
        dlg.show();
        EXPECT_FALSE(dlg.CancelButton()->isVisible());
        EXPECT_NEAR(dlg.OkButton()->x() + 49, dlg.width() / 2.0, 1);
        dlg.close();
        EXPECT_TRUE(dlg.PRV_Canceled);
    }
}

TEST(NumberInputTest, UnknownFormatShowsNoEditAndOnlyCancels)
{
    frmNumberInput dlg;
    // Format 3 is neither 1 nor 2: no edit box is shown and OK stays off even with mustEnter
    // false, so Cancel is the only way out.
    SetupNumber(dlg, {.initial = 5, .format = 3, .mustEnter = false});
    dlg.show();
    EXPECT_FALSE(dlg.ctNEdit1()->isVisible());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.CancelButton()->click();
    ASSERT_TRUE(Closed(dlg));
    EXPECT_TRUE(dlg.PRV_Canceled);
}

TEST(NumberInputTest, LayoutFollowsThePromptAndTheEditWidth)
{
    frmNumberInput withPrompt;
    SetupNumber(withPrompt, {});
    frmNumberInput noPrompt;
    SetupNumber(noPrompt, {.prompt = ""});
    // The prompt row adds 21 px: the window is 149 px high with a prompt, and the edit box moves
    // from y 33 to 54.
    EXPECT_EQ(withPrompt.height(), 180 - 31);
    EXPECT_EQ(withPrompt.height() - noPrompt.height(), 21);
    EXPECT_EQ(withPrompt.ctNEdit1()->y(), 54);
    EXPECT_EQ(noPrompt.ctNEdit1()->y(), 33);
    // An editWidth of 705 twips gives a 47 px box, centred across the window.
    EXPECT_EQ(withPrompt.ctNEdit1()->width(), 47);
    EXPECT_EQ(withPrompt.ctNEdit1()->x(), (withPrompt.width() - 47) / 2);
    const QPushButton *ok = withPrompt.OkButton();
    const QPushButton *cancel = withPrompt.CancelButton();
    EXPECT_EQ(cancel->x() - ok->geometry().right() - 1, 12); // 180 twips
}

} // namespace
