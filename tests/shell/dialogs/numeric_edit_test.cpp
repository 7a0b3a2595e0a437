#include "shell/dialogs/numeric_edit.h"

#include "dialog_test_util.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct ValidateCase
{
    NumberMode mode;
    int digits;
    int places;
    const char *input;
    QValidator::State state;
};

TEST(NumericValidatorTest, RulesOfWholeAndDecimalModes)
{
    using S = QValidator::State;
    const ValidateCase cases[] = {
        {NumberMode::Whole, 5, 0, "", S::Intermediate},
        {NumberMode::Whole, 5, 0, "-", S::Intermediate},
        {NumberMode::Whole, 5, 0, "0", S::Acceptable},
        {NumberMode::Whole, 5, 0, "12345", S::Acceptable},
        {NumberMode::Whole, 5, 0, "-12345", S::Acceptable}, // the sign is no digit
        {NumberMode::Whole, 5, 0, "123456", S::Invalid},
        {NumberMode::Whole, 0, 0, "123456789012", S::Acceptable}, // 0 = no limit
        {NumberMode::Whole, 5, 2, "1.5", S::Invalid},             // no point in whole mode
        {NumberMode::Whole, 5, 0, "1e3", S::Invalid},
        {NumberMode::Whole, 5, 0, "+1", S::Invalid},
        {NumberMode::Whole, 5, 0, " 1", S::Invalid},
        {NumberMode::Whole, 5, 0, "1-", S::Invalid},
        {NumberMode::Whole, 5, 0, "--1", S::Invalid},
        {NumberMode::Whole, 5, 0, "abc", S::Invalid},
        {NumberMode::Whole, 5, 0, "\u0661", S::Invalid}, // only ASCII digits
        {NumberMode::Decimal, 3, 2, "100.00", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "999.99", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "1000", S::Invalid},
        {NumberMode::Decimal, 3, 2, "1.234", S::Invalid},
        {NumberMode::Decimal, 3, 2, ".5", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "5.", S::Acceptable},
        {NumberMode::Decimal, 3, 2, ".", S::Intermediate},
        {NumberMode::Decimal, 3, 2, "-.", S::Intermediate},
        {NumberMode::Decimal, 3, 2, "-359.99", S::Acceptable},
        {NumberMode::Decimal, 3, 2, "1.2.3", S::Invalid},
        {NumberMode::Decimal, 3, 2, "1,5", S::Invalid},
        {NumberMode::Decimal, 3, 0, "1.", S::Invalid}, // no decimal places: no point
        {NumberMode::Decimal, 0, 4, "123456.1234", S::Acceptable},
    };
    for (const ValidateCase &c : cases) {
        SCOPED_TRACE(c.input);
        NumericValidator v;
        v.mode = c.mode;
        v.wholeDigits = c.digits;
        v.decimalPlaces = c.places;
        QString text = QString::fromUtf8(c.input);
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(v.validate(text, pos), c.state);
    }
}

// A range gives the digits before the point of its wider end and a minus sign only where it
// goes below zero; a value out of the range within those digits is left to Enter's message.
TEST(NumericValidatorTest, ARangeLimitsTheDigitsAndTheSign)
{
    using S = QValidator::State;
    const struct
    {
        double low, high;
        int places;
        const char *input;
        S state;
    } cases[] = {
        {-359.99, 359.99, 2, "-359.99", S::Acceptable}, {-359.99, 359.99, 2, "999", S::Acceptable},
        {-359.99, 359.99, 2, "3600", S::Invalid},       {-359.99, 359.99, 2, "1.234", S::Invalid},
        {1, 1000, 2, "1000", S::Acceptable},            {1, 1000, 2, "10000", S::Invalid},
        {1, 1000, 2, "-", S::Invalid},                  {1, 1000, 2, "-5", S::Invalid},
        {0, 100, 0, "100", S::Acceptable},              {0, 100, 0, "1.5", S::Invalid},
        {0, 100, 0, "", S::Intermediate},               {0.5, 9.5, 1, "9.5", S::Acceptable},
        {0.5, 9.5, 1, "10", S::Invalid},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + ": " + c.input);
        const std::unique_ptr<NumericValidator> v(NumberRangeValidator(c.low, c.high, c.places, nullptr));
        QString text = QString::fromUtf8(c.input);
        int pos = static_cast<int>(text.size());
        EXPECT_EQ(v->validate(text, pos), c.state);
    }
}

struct TypeCase
{
    NumberMode mode;
    int digits;
    int places;
    const char *typed;
    const char *shown;
    double value;
};

TEST(NumericEditTest, TypingKeepsTheLimits)
{
    const TypeCase cases[] = {
        {NumberMode::Whole, 5, 0, "1234567", "12345", 12345},
        {NumberMode::Whole, 3, 0, "12.5", "125", 125},
        {NumberMode::Whole, 3, 0, "4x2", "42", 42},
        {NumberMode::Whole, 3, 0, "-7", "-7", -7},
        {NumberMode::Decimal, 3, 2, "35.257", "35.25", 35.25},
        {NumberMode::Decimal, 3, 2, "1234.5", "123.5", 123.5},
        {NumberMode::Decimal, 3, 2, "1..5", "1.5", 1.5},
        {NumberMode::Decimal, 3, 2, "-", "-", 0},
        {NumberMode::Decimal, 3, 2, ".", ".", 0},
    };
    for (const TypeCase &c : cases) {
        SCOPED_TRACE(c.typed);
        NumericEdit edit;
        edit.setNumberMode(c.mode);
        edit.setWholeDigits(c.digits);
        edit.setDecimalPlaces(c.places);
        TypeText(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(edit.value(), c.value);
    }
}

struct FormatCase
{
    NumberMode mode;
    int places;
    const char *given;
    const char *shown;
};

TEST(NumericEditTest, TextGivenByTheProgramIsShownInTheModesFormat)
{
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
    QObject::connect(&edit, &QLineEdit::textChanged, [&] { ++changes; });
    edit.setValue(12.345);
    EXPECT_EQ(edit.text(), "12.35");
    EXPECT_DOUBLE_EQ(edit.value(), 12.35);
    EXPECT_EQ(changes, 1);
    edit.setNumberText("3");
    EXPECT_EQ(changes, 2);
    edit.setNumberMode(NumberMode::Whole);
    edit.setValue(1e30); // far beyond any whole number: shown clamped, not garbage
    EXPECT_FALSE(edit.text().isEmpty());
    EXPECT_GT(edit.value(), 0);
}

TEST(NumericEditTest, KeyPressCanBeSwallowed)
{
    NumericEdit edit;
    QObject::connect(&edit, &NumericEdit::keyPressing, [](QKeyEvent *e, bool *swallow) {
        if (e->key() == Qt::Key_5)
            *swallow = true;
    });
    TypeText(&edit, "456");
    EXPECT_EQ(edit.text(), "46");
}

} // namespace
