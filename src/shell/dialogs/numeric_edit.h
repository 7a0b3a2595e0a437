#pragma once
#include <QLineEdit>
#include <QValidator>

class QKeyEvent;

// Number entry: whole numbers or decimals, an optional minus sign, at most a given
// number of digits before the decimal point and of decimal places after it. The decimal
// point is always ".", as in the program's files.
enum class NumberMode
{
    Whole = 1,
    Decimal = 2,
};

// What a number box takes, usable on its own. It refuses no key: a key refused in the middle
// of a number would leave another number in the box, to be taken as if typed. The box shows
// what was typed, and its Enter or OK refuses a text that is no number it takes, with a
// message naming what it takes (TypedBoxNumber). Acceptable is such a number, anything else
// Intermediate.
class NumericValidator : public QValidator
{
    Q_OBJECT
public:
    explicit NumericValidator(QObject *parent = nullptr) : QValidator(parent) {}

    NumberMode mode = NumberMode::Whole;
    int wholeDigits = 0;   // digits before the point; 0 = no limit
    int decimalPlaces = 2; // digits after the point (decimal mode)
    // The values the box's Enter takes, when it has a range (and the digits before the point
    // of its wider end).
    bool ranged = false;
    double bottom = 0, top = 0;
    void setRange(double low, double high);

    // Decimals a number may have: none in whole mode.
    int places() const { return mode == NumberMode::Decimal ? decimalPlaces : 0; }

    State validate(QString &input, int &pos) const override;
};

// What a box takes whose Enter takes numbers from `low` to `high` with at most
// `decimalPlaces` decimal places (0: whole numbers).
NumericValidator *NumberRangeValidator(double low, double high, int decimalPlaces, QObject *parent);

class NumericEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumericEdit(QWidget *parent = nullptr);

    void setNumberMode(NumberMode mode);
    NumberMode numberMode() const { return m_validator->mode; }
    // Digits before the decimal point; 0 or less = no limit.
    void setWholeDigits(int digits);
    int wholeDigits() const { return m_validator->wholeDigits; }
    void setDecimalPlaces(int places);
    int decimalPlaces() const { return m_validator->decimalPlaces; }
    // The values Enter takes (see NumericValidator::setRange); sets the digits before the point.
    void setRange(double low, double high) { m_validator->setRange(low, high); }

    // The number shown; a blank text, or one that is no number the box takes (see
    // TypedBoxNumber, which says why), counts as 0.
    double value() const;
    // Shows the value rounded to the mode (whole, or fixed decimal places).
    void setValue(double value);
    // Shows a text given by the program: a number is shown in the mode's format, a blank
    // text stays blank, anything else becomes blank.
    void setNumberText(const QString &text);

    // The text a value is shown with in the current mode.
    QString formatValue(double value) const;
    // Parses a number given by the program (a stored value, not a typed one); false when the
    // text holds none.
    static bool parseNumber(const QString &text, double *value);

Q_SIGNALS:
    // Before the edit handles a key; set *swallow to true to drop the key.
    void keyPressing(QKeyEvent *event, bool *swallow);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    NumericValidator *m_validator;
};
