// The smart block text input dialog and the editing of a smart block's boxes through it.
#include "libraries/ui/frm_smart_block_text.h"

#include "libraries/model/smart_block_calc.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/smart_block_commands.h"
#include "libraries/model/smart_block_fixtures.h"
#include "shell/core/delimited.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/message_box.h"
#include "support/user_input.h"
#include "support/value_box_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <deque>
#include <utility>

namespace {

// Keys as the keyboard gives them, to the window with the focus: digits, letters, ".", ","
// and "-".
void Type(const QString &keys)
{
    // Digits map through their digit value, so '7' gives Key_0 + 7 = Key_7. For '.', ',', '-' and
    // letters digitValue() is -1, and the branches below replace that key. A letter counts from
    // Key_A, so 'c' gives Key_A + 2 = Key_C.
    for (const QChar ch : keys) {
        int key = Qt::Key_0 + ch.digitValue();
        if (ch == QLatin1Char('.'))
            key = Qt::Key_Period;
        else if (ch == QLatin1Char(','))
            key = Qt::Key_Comma;
        else if (ch == QLatin1Char('-'))
            key = Qt::Key_Minus;
        else if (ch.isLetter())
            key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
        // The character also goes in as the event's text, which is what the focused box inserts. A
        // false return means no widget had the keyboard, and that ends this helper's run.
        ASSERT_TRUE(KeyToFocus(key, Qt::NoModifier, QString(ch))) << "no widget has the keyboard";
    }
}

// A double-click as the window hands it to the box: press, release, the second press and
// the double-click it makes, release.
void DoubleClickAt(QWidget *w, QPoint at)
{
    // Five events in the order a real double-click arrives, so the box sees the double-click after
    // a press and release, as it would from the window.
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                 QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The fifth argument is the buttons still held: none after a release, the left button
        // otherwise. The global position is derived from the widget so the two positions agree.
        QMouseEvent e(t, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the box has made its selection before the caller reads
        // selectedText().
        QApplication::sendEvent(w, &e);
    }
}


// An amount typed in box 1 of a block and its total in box 2, as calculated.
std::pair<vd::EntityPtr, vd::EntityPtr> AmountAndTotal(vd::Document &drawing, long entryKind, long decimals, long currency,
                                                       const QString &stored = QString())
{
    // Box 1 is the entry, holding the stored text with the caller's kind, decimals and currency.
    // Box 2 sums box 1 with the same decimals and currency, so the total formats the way the entry
    // does.
    sbfix::BoxFields f;
    f.Id = 1;
    f.Text = stored;
    f.EntryKind = entryKind;
    f.Decimals = decimals;
    f.Currency = currency;
    const vd::EntityPtr entry = sbfix::AddBox(drawing, f);
    // Cleared so the total takes no text or entry kind from the entry.
    f = {};
    f.Id = 2;
    f.CalcKind = SmartBlockCalcSum;
    f.Sources = QStringLiteral("1");
    f.Decimals = decimals;
    f.Currency = currency;
    // The calculations are built only once both boxes are in the drawing.
    const vd::EntityPtr total = sbfix::AddBox(drawing, f, 1, 3);
    BuildSmartBlockCalculations(drawing);
    return {entry, total};
}

// The dialog as the smart block editor sets it up, with the caller's choices.
struct DialogArgs
{
    // The defaults give one line, no must-enter rule, a Cancel button, no justification choice and
    // no length limit (maxLen 0).
    QString label = QStringLiteral("Value:");
    QString value;
    long lines = 1;
    long mustEnter = 0;
    QString invalid;
    bool cancel = true;
    long align = 0;
    long maxLen = 0;
};

void SetUpDialog(frmBuildingBlockTextInput &d, const DialogArgs &a)
{
    // Every setting not in DialogArgs stays the same for all tests: the title, 6000 and the zero
    // arguments.
    d.Setup(QStringLiteral("Edit Text"), 6000, a.label, a.value, 0, a.lines, a.mustEnter, a.invalid, a.maxLen, 0, a.cancel, 0,
            a.align);
    d.show();
    // Events are processed so the layout and visibility are settled before any geometry or
    // isVisible() check.
    QApplication::processEvents();
}

TEST(SmartBlockTextDialog, BlankLabelMovesTheTextUpAndShortensTheWindow)
{
    frmBuildingBlockTextInput withLabel, without;
    SetUpDialog(withLabel, {});
    DialogArgs blank;
    blank.label = QString();
    SetUpDialog(without, blank);
    // With the label the text starts 27 units lower (51 against 24), yet the window is only 21
    // units taller.
    EXPECT_EQ(withLabel.Text1()->y(), 51);
    EXPECT_EQ(without.Text1()->y(), 24);
    EXPECT_EQ(withLabel.height() - without.height(), 21);
    EXPECT_FALSE(without.Label1()->isVisible());
    // The justification row sits below the text, the buttons below that.
    EXPECT_GT(without.picJustify()->y(), without.Text1()->geometry().bottom());
    EXPECT_GT(without.Command1(0)->y(), without.picJustify()->geometry().bottom());
}

TEST(SmartBlockTextDialog, MustEnterRuleForOk)
{
    frmBuildingBlockTextInput free, required;
    SetUpDialog(free, {});
    // With no must-enter rule, OK is enabled even for an empty value. Clicking it returns the
    // empty string and is not a cancel.
    EXPECT_TRUE(free.Command1(0)->isEnabled());
    free.Command1(0)->click();
    EXPECT_EQ(free.PRV_Canceled, 0);
    EXPECT_EQ(free.PRV_ReturnValue, QString());

    DialogArgs must;
    // mustEnter -1 with a value of only spaces leaves OK disabled, so blank text counts as nothing
    // entered. One real character enables it again.
    must.mustEnter = -1;
    must.value = QStringLiteral("   ");
    SetUpDialog(required, must);
    EXPECT_FALSE(required.Command1(0)->isEnabled());
    required.Text1()->setPlainText(QStringLiteral("x"));
    EXPECT_TRUE(required.Command1(0)->isEnabled());
}

TEST(SmartBlockTextDialog, EnterConfirmsOneLineAndBreaksManyLines)
{
    frmBuildingBlockTextInput one;
    DialogArgs a;
    a.value = QStringLiteral("abc");
    SetUpDialog(one, a);
    // In a one-line box Return accepts the dialog with the text unchanged.
    SendKey(one.Text1(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_EQ(one.PRV_ReturnValue, QStringLiteral("abc"));

    frmBuildingBlockTextInput many;
    a.lines = 5;
    SetUpDialog(many, a);
    many.Text1()->moveCursor(QTextCursor::End);
    // In a five-line box Return breaks the line instead and the window stays open. The break comes
    // back as "\r\n", so the result is "abc\r\nd".
    SendKey(many.Text1(), Qt::Key_Return, QStringLiteral("\r"));
    TypeText(many.Text1(), QStringLiteral("d"));
    EXPECT_TRUE(many.isVisible());
    many.Command1(0)->click();
    EXPECT_EQ(many.PRV_ReturnValue, QStringLiteral("abc\r\nd"));
}

TEST(SmartBlockTextDialog, JustificationOptions)
{
    frmBuildingBlockTextInput d;
    DialogArgs a;
    // Align 6 checks option 2 (Center) and centres the text. The options run 0, 2, 1 from left to
    // right.
    a.align = 6;
    SetUpDialog(d, a);
    EXPECT_TRUE(d.ctoptJustify(2)->isChecked());
    EXPECT_EQ(d.Text1()->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    // Left to right: "Left Justify", "Center", "Right Justify".
    EXPECT_LT(d.ctoptJustify(0)->x(), d.ctoptJustify(2)->x());
    EXPECT_LT(d.ctoptJustify(2)->x(), d.ctoptJustify(1)->x());
    // Option 1 (Right Justify) right-aligns the text at once. OK then returns 2 as the
    // justification.
    d.ctoptJustify(1)->click();
    EXPECT_EQ(d.Text1()->document()->defaultTextOption().alignment(), Qt::AlignRight);
    d.Command1(0)->click();
    EXPECT_EQ(d.PRV_ReturnJustify, 2);

    frmBuildingBlockTextInput none;
    // With align 4 no option is checked. PRV_ReturnJustify is preset to 6 and stays 6 after OK,
    // because no choice was made.
    a.align = 4;
    SetUpDialog(none, a);
    none.PRV_ReturnJustify = 6;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(none.ctoptJustify(i)->isChecked());
    none.Command1(0)->click();
    EXPECT_EQ(none.PRV_ReturnJustify, 6);
}

TEST(SmartBlockTextDialog, WithoutCancelOkIsCentredAndTheCloseBoxCancels)
{
    frmBuildingBlockTextInput d;
    DialogArgs a;
    a.cancel = false;
    SetUpDialog(d, a);
    EXPECT_FALSE(d.Command1(1)->isVisible());
    // With Cancel hidden, OK is centred: x = (width − ButtonWidth) / 2.
    EXPECT_EQ(d.Command1(0)->x(), (d.width() - frmBuildingBlockTextInput::ButtonWidth) / 2);
    // Escape does not close a dialog without Cancel. Only the close box does, and it reports a
    // cancel of -1.
    SendKey(d.Text1(), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.close();
    EXPECT_EQ(d.PRV_Canceled, -1);
    EXPECT_FALSE(d.isVisible());
}

TEST(SmartBlockTextDialog, RefusedCharactersAreDropped)
{
    frmBuildingBlockTextInput d;
    DialogArgs a;
    // With ",;" refused, typed characters are dropped: "a,b;c" becomes "abc". Inserted text is
    // filtered too, so ",d" adds only "d".
    a.invalid = QStringLiteral(",;");
    SetUpDialog(d, a);
    d.Text1()->clear();
    TypeText(d.Text1(), QStringLiteral("a,b;c"));
    EXPECT_EQ(d.Text1()->toPlainText(), QStringLiteral("abc"));
    d.Text1()->insertPlainText(QStringLiteral(",d"));
    EXPECT_EQ(d.Text1()->toPlainText(), QStringLiteral("abcd"));
}

// At its length the box refuses a key typed anywhere, with its hint, and keeps the text and the
// cursor where they were; a paste brings in what fits.
TEST(SmartBlockTextDialog, KeysPastTheLengthAreRefusedWhereverTheyAreTyped)
{
    frmBuildingBlockTextInput d;
    DialogArgs a;
    a.value = QStringLiteral("abcdef");
    // The box holds "abcdef" (6) with a limit of 8, and the cursor sits at 2. Of "XYZ", X and Y
    // fit and Z is refused. That leaves "abXYcdef" with the cursor just after Y at 4.
    a.maxLen = 8;
    SetUpDialog(d, a);
    QPlainTextEdit *box = d.Text1();
    QTextCursor at = box->textCursor();
    at.setPosition(2);
    box->setTextCursor(at);
    TypeText(box, QStringLiteral("XYZ"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("abXYcdef"));
    EXPECT_EQ(box->textCursor().position(), 4);
    EXPECT_EQ(HintShown(&d), QStringLiteral("This box holds at most 8 characters."));
    box->clear();
    // Into the emptied box a 10-digit paste keeps its first 8 digits.
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
    Key(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("01234567"));
}

// ---- editing the boxes of a smart block

class SmartBlockEditTest : public ::testing::Test
{
protected:
    // The drawing that holds the boxes under test.
    vd::Document doc;
    // Each message shown, recorded as "title|prompt".
    QStringList messages;
    std::deque<QString> answers; // "" closes the dialog by its close box
    // The text the entry showed each time the dialog opened.
    QStringList offered;
    // How often keyboard hooks were turned off and on around the editing.
    int hooksOff = 0, hooksOn = 0;

    void SetUp() override
    {
        ResetSmartBlockEditServices();
        // Every message is recorded and answered with 1.
        SmartBlockEditServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages.append(title + QStringLiteral("|") + prompt);
            return 1L;
        };
        // Counts each call by its argument.
        SmartBlockEditServices.SetKeyboardHooks = [this](bool on) { ++(on ? hooksOn : hooksOff); };
        // The answer stands in the entry as a text it may hold without being typed (a number
        // box holds what a file of an earlier version kept).
        SmartBlockEditServices.RunTextDialog = [this](frmBuildingBlockTextInput &d) {
            // A number entry shows only the number box and any other entry shows only Text1. The
            // check requires exactly one of them to be visible.
            QLineEdit *number = d.NumberBox()->isVisibleTo(&d) ? d.NumberBox() : nullptr;
            EXPECT_NE(number != nullptr, d.Text1()->isVisibleTo(&d));
            offered.append(number ? number->text() : d.Text1()->toPlainText());
            // The editor opens the dialog without Cancel, so the close box is the only way out
            // without OK.
            EXPECT_FALSE(d.Command1(1)->isVisible());
            // OK refuses what the box cannot hold and leaves the window open for the next answer.
            do {
                if (answers.empty() || answers.front().isEmpty()) {
                    d.close();
                } else {
                    if (number)
                        number->setText(answers.front());
                    else
                        d.Text1()->setPlainText(answers.front());
                    d.Command1(0)->click();
                }
                if (!answers.empty())
                    answers.pop_front();
            } while (d.result() != QDialog::Accepted && d.PRV_Canceled == 0 && !answers.empty());
        };
    }
    // Resetting drops the lambdas that capture this fixture, so none outlives it.
    void TearDown() override { ResetSmartBlockEditServices(); }
};

TEST_F(SmartBlockEditTest, NumberEntryRefusesAndAsksAgainInItsWindow)
{
    sbfix::BoxFields f;
    f.Id = 1;
    f.Text = QStringLiteral("5");
    // Entry kind 2 holding "5", summed into box 2 with 2 decimals.
    f.EntryKind = 2;
    const vd::EntityPtr entry = sbfix::AddBox(doc, f);
    f = {};
    f.Id = 2;
    f.CalcKind = SmartBlockCalcSum;
    f.Sources = QStringLiteral("1");
    f.Decimals = 2;
    const vd::EntityPtr total = sbfix::AddBox(doc, f, 1, 3);
    BuildSmartBlockCalculations(doc);

    // Four refusals come in order: "12a" has a letter, 100000 is past 99999, "-" is no number, and
    // "2321.2400.5" has two points. "42" is then taken. Only one opening is recorded, because
    // every retry happens in the same window.
    answers = {QStringLiteral("12a"), QStringLiteral("100000"), QStringLiteral("-"), QStringLiteral("2321.2400.5"),
               QStringLiteral("42")};
    // -1 reports that the box was changed; the other tests return 0 when nothing changed.
    EXPECT_EQ(EditSmartBlockTextBox(doc, entry), -1);
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Invalid Charaters|The text being entered contains invalid "
                                                      "characters. Valid characters are '0123456789.-'.")));
    EXPECT_EQ(messages[1], QStringLiteral("Valid Numbers|Number and currency values must be within the range of "
                                          "99999 to -99999."));
    // The right characters that make no number, which the totals would read by their first digits.
    EXPECT_EQ(messages[2], QStringLiteral("Valid Numbers|\"-\" is not a number. Type a whole number from -99999 to "
                                          "99999, or leave the box blank."));
    EXPECT_EQ(messages[3], QStringLiteral("Valid Numbers|\"2321.2400.5\" is not a number. Type a whole number from "
                                          "-99999 to 99999, or leave the box blank."));
    EXPECT_EQ(offered, QStringList({"5"})) << "the window stays open for the next try";
    EXPECT_EQ(sbfix::BoxText(entry), QStringLiteral("42"));
    // The total shows 42 with its own 2 decimals: "42.00".
    EXPECT_EQ(sbfix::BoxText(total), QStringLiteral("42.00"));
    // Keyboard hooks are turned off once for the editing and back on once after it.
    EXPECT_EQ(hooksOff, 1);
    EXPECT_EQ(hooksOn, 1);
}

// The box a number or currency entry is typed into is a value box, as every number box of the
// program is: a double-click on the decimals chooses the whole value, so the digits typed
// replace it; the number is shown and added up as typed.
TEST_F(SmartBlockEditTest, ANumberIsTypedIntoAValueBox)
{
    // The real modal loop runs here, driven by the ModalScript below rather than by the answers
    // queue.
    SmartBlockEditServices.RunTextDialog = [](frmBuildingBlockTextInput &d) { d.exec(); };
    const struct
    {
        long entryKind, decimals, currency;
        const char *stored, *offered;
        int aim; // the character double-clicked
        const char *typed, *shown, *sum;
    } cases[] = {
        {2, 2, 1, "$2,321.75", "2321.75", 5, "2400.5", "$2,400.50", "$2,400.50"},
        {1, 0, 0, "12,000", "12000", 1, "-250", "-250", "-250"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        vd::Document drawing;
        const auto [entry, total] = AmountAndTotal(drawing, c.entryKind, c.decimals, c.currency, QString::fromLatin1(c.stored));

        QString shownFirst, selected, typed;
        bool textHidden = false;
        ModalScript user({[&](QWidget *modal) {
            auto *d = qobject_cast<frmBuildingBlockTextInput *>(modal);
            ASSERT_TRUE(d);
            QLineEdit *box = d->NumberBox();
            // The script waits until focus reaches the number box, so the keys typed next land in
            // it.
            ASSERT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
            textHidden = !d->Text1()->isVisible();
            shownFirst = box->text();
            // Aims at the pixel of character c.aim, so the double-click falls inside the decimals.
            DoubleClickAt(box, CharacterPoint(box, c.aim));
            selected = box->selectedText();
            Type(QString::fromLatin1(c.typed));
            typed = box->text();
            // Return goes to the focused box and confirms the dialog.
            ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
        }});
        EXPECT_EQ(EditSmartBlockTextBox(drawing, entry), -1);
        EXPECT_TRUE(user.Done());
        EXPECT_TRUE(textHidden) << "one box to type into";
        EXPECT_EQ(shownFirst, QString::fromLatin1(c.offered));
        EXPECT_EQ(selected, QString::fromLatin1(c.offered));
        EXPECT_EQ(typed, QString::fromLatin1(c.typed));
        EXPECT_EQ(sbfix::BoxText(entry), QString::fromLatin1(c.shown));
        EXPECT_EQ(sbfix::BoxText(total), QString::fromLatin1(c.sum));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A typed amount shows as the calculated amounts do; the dialog offers it back as a number.
TEST_F(SmartBlockEditTest, TypedNumbersShowAsCalculatedOnes)
{
    struct Case
    {
        long entryKind, decimals, currency;
        const char *typed, *shown, *sum;
    };
    // With 2 decimals and currency, "1000" shows as "$1,000.00". With 0 decimals, "12000" gains a
    // thousands comma. With 1 decimal, "2.5" stays "2.5".
    const Case cases[] = {
        {2, 2, 1, "2321.75", "$2,321.75", "$2,321.75"},
        {2, 2, 1, "1000", "$1,000.00", "$1,000.00"},
        {1, 0, 0, "12000", "12,000", "12,000"},
        {1, 1, 0, "2.5", "2.5", "2.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        vd::Document drawing;
        const auto [entry, total] = AmountAndTotal(drawing, c.entryKind, c.decimals, c.currency);
        answers = {QString::fromLatin1(c.typed)};
        // Cleared per case, so offered.last() is the second opening of this case.
        offered.clear();
        EXPECT_EQ(EditSmartBlockTextBox(drawing, entry), -1);
        EXPECT_EQ(sbfix::BoxText(entry), QString::fromLatin1(c.shown));
        EXPECT_EQ(sbfix::BoxText(total), QString::fromLatin1(c.sum)) << "the sum of the one box reads it";
        // Opened again it offers the number without "$" and commas; taken unchanged it is no change.
        answers = {QString::fromLatin1(c.typed)};
        EXPECT_EQ(EditSmartBlockTextBox(drawing, entry), 0);
        // The second opening offers the shown text minus "$" and ",", for example "$1,000.00"
        // gives "1000.00".
        EXPECT_EQ(offered.last(), QString::fromLatin1(c.shown).remove(QLatin1Char('$')).remove(QLatin1Char(',')));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Every key goes into the box, so what Enter takes is the number typed, or nothing: a number
// the entry cannot hold is refused with the message that says why, the box shows the number in
// force again and the window stays open, where the close box ends the editing.
TEST_F(SmartBlockEditTest, EnterTakesTheNumberTypedOrNothing)
{
    SmartBlockEditServices.RunTextDialog = [](frmBuildingBlockTextInput &d) { d.exec(); };
    // Shared by both out-of-range cases: 100000 and -100000 lie outside ±99999.
    const QString range = QStringLiteral("Valid Numbers|Number and currency values must be within the range of 99999 to -99999.");
    // Shared by "1e3" and "12,5": 'e' and ',' are outside '0123456789.-'.
    const QString characters = QStringLiteral("Invalid Charaters|The text being entered contains invalid characters. Valid "
                                              "characters are '0123456789.-'.");
    const struct
    {
        long entryKind, decimals, currency;
        const char *typed;
        QString message; // "" when taken
        const char *shown, *sum;
    } cases[] = {
        {2, 2, 1, "100000", range, "$5.00", "$5.00"},
        {1, 0, 0, "-100000", range, "5", "5"},
        {1, 0, 0, "1e3", characters, "5", "5"},
        {1, 1, 0, "12,5", characters, "5.0", "5.0"},
        {2, 2, 1, "2321.24005", QStringLiteral("Valid Numbers|\"2321.24005\" has more than 2 decimal places. Type a number "
                                               "from -99999 to 99999 with at most 2 decimal places, or leave the box blank."),
         "$5.00", "$5.00"},
        {1, 0, 0, "1.5", QStringLiteral("Valid Numbers|\"1.5\" is not a whole number. Type a whole number from -99999 to "
                                        "99999, or leave the box blank."),
         "5", "5"},
        {1, 0, 0, "-", QStringLiteral("Valid Numbers|\"-\" is not a number. Type a whole number from -99999 to 99999, or "
                                      "leave the box blank."),
         "5", "5"},
        {2, 2, 1, "99999", QString(), "$99,999.00", "$99,999.00"},
        {2, 2, 1, "2321.24", QString(), "$2,321.24", "$2,321.24"},
        {1, 0, 0, "", QString(), "", ""}, // a blank box is taken: it empties the entry
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        vd::Document drawing;
        // The stored text depends only on the decimals: 0 gives "5", 1 gives "5.0", and 2 gives
        // "$5.00" with the currency.
        const QString stored = c.decimals == 0 ? QStringLiteral("5") : c.decimals == 1 ? QStringLiteral("5.0") : QStringLiteral("$5.00");
        const auto [entry, total] = AmountAndTotal(drawing, c.entryKind, c.decimals, c.currency, stored);
        // Recalculated so the total shows the stored value before the edit; a refused edit must
        // leave both at that value.
        RecalculateSmartBlock(drawing);
        QString typed;
        QString offeredAgain = QStringLiteral("(not asked again)");
        ModalScript user({[&](QWidget *modal) {
                              auto *d = qobject_cast<frmBuildingBlockTextInput *>(modal);
                              ASSERT_TRUE(d);
                              QLineEdit *box = d->NumberBox();
                              ASSERT_TRUE(ProcessUntil([box] { return QApplication::focusWidget() == box; }));
                              // The box must then hold exactly the keys typed, so the first key
                              // replaces the offered number.
                              Type(QString::fromLatin1(c.typed));
                              if (QString::fromLatin1(c.typed).isEmpty()) {
                                  // Nothing is typed for the blank case, so Delete removes the
                                  // offered number and leaves the box empty.
                                  ASSERT_TRUE(KeyToFocus(Qt::Key_Delete));
                              }
                              typed = box->text();
                              ASSERT_TRUE(KeyToFocus(Qt::Key_Return));
                              // If the window is still open after Return, the number was refused.
                              // What the box shows then is recorded and the close box ends the
                              // editing.
                              if (d->isVisible()) {
                                  offeredAgain = box->text();
                                  d->close();
                              }
                          }});
        const long changed = EditSmartBlockTextBox(drawing, entry);
        EXPECT_EQ(typed, QString::fromLatin1(c.typed)) << "every key goes in";
        if (c.message.isEmpty()) {
            EXPECT_EQ(changed, -1);
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_EQ(offeredAgain, QStringLiteral("(not asked again)"));
        } else {
            EXPECT_EQ(changed, 0) << "nothing is taken";
            EXPECT_EQ(messages, QStringList{c.message});
            // After a refusal the box shows the stored number again, in the form the dialog offers
            // it, without "$" or ",".
            EXPECT_EQ(offeredAgain, FilterCharacters(stored, 1, QStringLiteral("$,")));
            EXPECT_TRUE(user.Done());
        }
        EXPECT_EQ(sbfix::BoxText(entry), QString::fromLatin1(c.shown));
        EXPECT_EQ(sbfix::BoxText(total), QString::fromLatin1(c.sum));
    }
}

TEST_F(SmartBlockEditTest, FreeTextKeepsLinesAndJustification)
{
    // The box is Id 1 with the text "old".
    const vd::EntityPtr box = sbfix::AddBox(doc, {1, QStringLiteral("old")});
    answers = {QStringLiteral("two\nlines")};
    // Any part of the box edits the box.
    const vd::EntityPtr boundary = GetTextBoxBoundary(doc, box);
    // The boundary entity of the box edits the box itself.
    EXPECT_EQ(EditSmartBlockTextBox(doc, boundary), -1);
    // The "\n" of the answer is stored as "\r\n". The prepared-text field is derived from that
    // stored text.
    EXPECT_EQ(sbfix::BoxText(box), QStringLiteral("two\r\nlines"));
    EXPECT_EQ(TextBoxUrlField(*box, TextBoxPreparedTextField), MarkTextWordBreaks(QStringLiteral("two\r\nlines")));

    answers = {QStringLiteral("two\nlines")};
    // The same answer stores the same text, so the second edit reports no change.
    EXPECT_EQ(EditSmartBlockTextBox(doc, box), 0);
}

TEST_F(SmartBlockEditTest, CloseBoxLeavesTheBoxAlone)
{
    const vd::EntityPtr box = sbfix::AddBox(doc, {1, QStringLiteral("keep")});
    // An empty answer closes the dialog by its close box, which returns 0 and keeps the text.
    answers = {QString()};
    EXPECT_EQ(EditSmartBlockTextBox(doc, box), 0);
    EXPECT_EQ(sbfix::BoxText(box), QStringLiteral("keep"));
}

TEST_F(SmartBlockEditTest, CalculatedBoxesAreLocked)
{
    struct Case
    {
        long kind;
        const char *sources;
        const char *count;
    };
    // The count is the number of comma-separated sources: "1,2,3" is 3, and "7,6.5" is 2 because
    // only the comma separates. One source takes the singular "text box".
    const Case cases[] = {
        {SmartBlockCalcSum, "1,2,3", "3 other text boxes"},
        {SmartBlockCalcPercentage, "7,6.5", "2 other text boxes"},
        {SmartBlockCalcMaximum, "4", "1 other text box"},
    };
    for (const Case &c : cases) {
        sbfix::BoxFields f;
        f.Id = 9;
        f.CalcKind = c.kind;
        f.Sources = QString::fromLatin1(c.sources);
        const vd::EntityPtr box = sbfix::AddBox(doc, f);
        messages.clear();
        EXPECT_EQ(EditSmartBlockTextBox(doc, box), 0);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QStringLiteral("Textbox Is Locked|This textbox is locked. The value is calculated from ")
                                   + QString::fromLatin1(c.count)
                                   + QStringLiteral(". You cannot edit the text in this box."));
    }
    // A locked box only shows the message and never opens the dialog.
    EXPECT_TRUE(offered.isEmpty());
}

} // namespace
