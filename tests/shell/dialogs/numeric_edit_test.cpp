/*
 * Checks the number box in three layers: NumericValidator's validate() in whole and decimal modes,
 * validators built by NumberRangeValidator, and NumericEdit when typed into, given text by the
 * program, or set by value. The validator tables build a fresh validator for each row and validate
 * with the cursor at the end of the text. The typing table types key by key through TypeText, then
 * reads the result back with TypedBoxNumber, which yields either the number or nothing plus a
 * problem message. A keyPressing handler that sets its flag keeps that key out of the text.
 */
#include "shell/dialogs/numeric_edit.h"

#include "dialog_test_util.h"
#include "shell/dialogs/value_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// One row of the validator table: the settings put on a fresh validator, the text to check, and
// the state validate() must return.
struct ValidateCase
{
    NumberMode mode;
    // Most digits allowed before the point; the table uses 0 for no limit, and the minus sign does
    // not count.
    int digits;
    int places;
    const char *input;
    QValidator::State state;
};

// No text is refused outright (no key is): a number the box takes is acceptable, anything
// else is left for Enter to refuse with its message.
TEST(NumericValidatorTest, RulesOfWholeAndDecimalModes)
{
    using S = QValidator::State;
    // Only Intermediate and Acceptable appear, never Invalid. Example: "123456" in whole mode with
    // 5 digits has one digit too many, so it stays Intermediate for Enter to refuse. "2.50" with 1
    // place loses its ending zero and needs one decimal, so it is Acceptable; "2.55" needs two, so
    // it is Intermediate.
    const ValidateCase cases[] = {
        {NumberMode::Whole, 5, 0, "", S::Intermediate},
        {NumberMode::Whole, 5, 0, "-", S::Intermediate},
        {NumberMode::Whole, 5, 0, "0", S::Acceptable},
        {NumberMode::Whole, 5, 0, "12345", S::Acceptable},
        {NumberMode::Whole, 5, 0, "-12345", S::Acceptable}, // the sign is no digit
        {NumberMode::Whole, 5, 0, "123456", S::Intermediate},
        {NumberMode::Whole, 0, 0, "123456789012", S::Acceptable}, // 0 = no limit
        {NumberMode::Whole, 5, 2, "1.5", S::Intermediate},        // no decimals in whole mode
        {NumberMode::Whole, 5, 0, "1e3", S::Intermediate},
        {NumberMode::Whole, 5, 0, "+1", S::Intermediate},
        {NumberMode::Whole, 5, 0, "1-", S::Intermediate},
        {NumberMode::Whole, 5, 0, "abc", S::Intermediate},
        {NumberMode::Whole, 5, 0, "\u0661", S::Intermediate}, // only ASCII digits
        {NumberMode::Decimal, 3, 2, "100.00", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "999.99", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "1000", S::Intermediate},
        {NumberMode::Decimal, 3, 2, "1.234", S::Intermediate},
        {NumberMode::Decimal, 3, 2, ".5", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "5.", S::Acceptable},
        {NumberMode::Decimal, 3, 2, ".", S::Intermediate},
        {NumberMode::Decimal, 3, 2, "-359.99", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "1.2.3", S::Intermediate},
        {NumberMode::Decimal, 3, 2, "1,5", S::Intermediate},
        {NumberMode::Decimal, 0, 4, "123456.1234", S::Acceptable},
        // Zeros ending the decimals are no decimals: the number the box holds.
        {NumberMode::Whole, 5, 0, "3.0", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "15.000", S::Acceptable},
        {NumberMode::Decimal, 3, 1, "2.50", S::Acceptable},
        {NumberMode::Decimal, 3, 1, "2.55", S::Intermediate},
    };
    for (const ValidateCase &c : cases) {
        SCOPED_TRACE(c.input);
        // A new validator for each row, so no setting from an earlier row carries over.
        NumericValidator v;
        v.mode = c.mode;
        v.wholeDigits = c.digits;
        v.decimalPlaces = c.places;
        QString text = QString::fromUtf8(c.input);
        // The cursor goes after the last character, as it would be after typing the whole text.
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(v.validate(text, pos), c.state);
    }
}

// A ranged box takes the numbers of its range with its decimals.
TEST(NumericValidatorTest, ARangeIsWhatIsAcceptable)
{
    using S = QValidator::State;
    // Each row gives the range, its decimal places, the text and the expected state. Example:
    // "999" in -359.99..359.99 is a well-formed number beyond the high bound, so it is
    // Intermediate, not Acceptable.
    const struct
    {
        double low, high;
        int places;
        const char *input;
        S state;
    } cases[] = {
        {-359.99, 359.99, 2, "-359.99", S::Acceptable}, {-359.99, 359.99, 2, "999", S::Intermediate},
        {-359.99, 359.99, 2, "3600", S::Intermediate},  {-359.99, 359.99, 2, "1.234", S::Intermediate},
        {1, 1000, 2, "1000", S::Acceptable},            {1, 1000, 2, "10000", S::Intermediate},
        {1, 1000, 2, "-5", S::Intermediate},            {0, 100, 0, "100", S::Acceptable},
        {0, 100, 0, "1.5", S::Intermediate},            {0.5, 9.5, 1, "9.5", S::Acceptable},
    };
    for (const auto &c : cases) {
        // std::to_string prints six decimals, so a row's trace reads like "1.000000..1000.000000:
        // 10000".
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + ": " + c.input);
        // No parent is passed, and the unique_ptr deletes each row's validator at the end of its
        // iteration.
        const std::unique_ptr<NumericValidator> v(NumberRangeValidator(c.low, c.high, c.places, nullptr));
        QString text = QString::fromUtf8(c.input);
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(v->validate(text, pos), c.state);
    }
}

// Every key goes in: a key refused in the middle of a number would leave another number to be
// taken. What the box takes is the number as typed or nothing, and the reason.
TEST(NumericEditTest, TypingKeepsEveryKeyAndTheBoxTakesOnlyWhatWasTyped)
{
    // Each row gives the box settings, the keys typed, the number TypedBoxNumber must yield
    // (nullopt when it refuses) and the exact problem message, which is empty when the number is
    // taken.
    const struct
    {
        NumberMode mode;
        int digits;
        int places;
        const char *typed;
        std::optional<double> taken;
        const char *problem;
    } cases[] = {
        {NumberMode::Whole, 5, 0, "1234567", std::nullopt, "\"1234567\" has more than 5 digits before the point."},
        {NumberMode::Whole, 5, 0, "12345", 12345, ""},
        {NumberMode::Whole, 3, 0, "12.5", std::nullopt, "\"12.5\" is not a whole number."},
        {NumberMode::Whole, 3, 0, "4x2", std::nullopt, "\"4x2\" is not a number."},
        {NumberMode::Whole, 3, 0, "1e3", std::nullopt, "\"1e3\" is not a number."},
        {NumberMode::Whole, 3, 0, "-7", -7, ""},
        {NumberMode::Decimal, 3, 2, "35.257", std::nullopt, "\"35.257\" has more than 2 decimal places."},
        {NumberMode::Decimal, 3, 2, "35.25", 35.25, ""},
        {NumberMode::Decimal, 3, 2, "1234.5", std::nullopt, "\"1234.5\" has more than 3 digits before the point."},
        {NumberMode::Decimal, 3, 2, "1..5", std::nullopt, "\"1..5\" is not a number."},
        {NumberMode::Decimal, 3, 2, "12,5", std::nullopt, "\"12,5\" is not a number."},
        {NumberMode::Decimal, 3, 2, "-", std::nullopt, "\"-\" is not a number."},
        {NumberMode::Decimal, 3, 2, "", std::nullopt, "No number is typed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        NumericEdit edit;
        edit.setNumberMode(c.mode);
        edit.setWholeDigits(c.digits);
        edit.setDecimalPlaces(c.places);
        TypeText(&edit, QString::fromLatin1(c.typed));
        // The text equals what was typed even where the number breaks a limit, e.g. "1234567"
        // against 5 digits, so no key was dropped.
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.typed));
        QString problem;
        EXPECT_EQ(TypedBoxNumber(&edit, QString(), &problem), c.taken);
        EXPECT_EQ(problem, QString::fromLatin1(c.problem));
        // value() reads 0 whenever the box takes nothing, as for "" or "1..5".
        EXPECT_DOUBLE_EQ(edit.value(), c.taken.value_or(0.0));
    }
}

// One row: the mode, the decimal places, the text passed to setNumberText and the text the box
// must then show.
struct FormatCase
{
    NumberMode mode;
    int places;
    const char *given;
    const char *shown;
};

TEST(NumericEditTest, TextGivenByTheProgramIsShownInTheModesFormat)
{
    // Halves round away from zero: whole "-2.5" shows "-3" and "12.6" shows "13". Decimal "-0.001"
    // at 2 places shows "0.00", with no minus sign. Decimal with 0 places shows "7.6" as "8".
    // Blank text, letters and "inf" leave the box empty.
    const FormatCase cases[] = {
        {NumberMode::Whole, 0, "12", "12"},        {NumberMode::Whole, 0, "12.6", "13"},
        {NumberMode::Whole, 0, "-2.5", "-3"},      {NumberMode::Whole, 0, "", ""},
        {NumberMode::Whole, 0, "  ", ""},          {NumberMode::Whole, 0, "abc", ""},
        {NumberMode::Decimal, 2, "35", "35.00"},   {NumberMode::Decimal, 2, "35.257", "35.26"},
        {NumberMode::Decimal, 2, "-0.001", "0.00"}, {NumberMode::Decimal, 3, " 1.5 ", "1.500"},
        {NumberMode::Decimal, 0, "7.6", "8"},      {NumberMode::Decimal, 2, "inf", ""},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.given);
        NumericEdit edit;
        edit.setNumberMode(c.mode);
        edit.setDecimalPlaces(c.places);
        // Program-given text is reformatted to the mode, unlike typed text, which is kept as
        // typed.
        edit.setNumberText(QString::fromLatin1(c.given));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }
}

TEST(NumericEditTest, ValueRoundTripsAndRaisesTheChangeEvent)
{
    NumericEdit edit;
    edit.setNumberMode(NumberMode::Decimal);
    edit.setDecimalPlaces(2);
    int changes = 0;
    // Counts textChanged emissions, so the test can check that each setter raises the change
    // exactly once.
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
    // At 2 places, 12.345 is shown as "12.35", and value() then reads back the shown number rather
    // than 12.345.
    edit.setValue(12.345);
    EXPECT_EQ(edit.text(), "12.35");
    EXPECT_DOUBLE_EQ(edit.value(), 12.35);
    EXPECT_EQ(changes, 1);
    edit.setNumberText("3");
    // setNumberText raises the change event once too, taking the count from 1 to 2.
    EXPECT_EQ(changes, 2);
    edit.setNumberMode(NumberMode::Whole);
    edit.setValue(1e30); // far beyond any whole number: shown clamped, not garbage
    EXPECT_FALSE(edit.text().isEmpty());
    EXPECT_GT(edit.value(), 0);
}

TEST(NumericEditTest, KeyPressCanBeSwallowed)
{
    NumericEdit edit;
    // Only the 5 key sets *swallow, so typing "456" leaves "46" and the keys around it still go
    // in.
    QObject::connect(&edit, &NumericEdit::keyPressing, [](QKeyEvent *e, bool *swallow) {
        if (e->key() == Qt::Key_5)
            *swallow = true;
    });
    TypeText(&edit, "456");
    EXPECT_EQ(edit.text(), "46");
}

} // namespace
