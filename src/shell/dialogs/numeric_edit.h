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

// The typing rules of NumericEdit, usable on their own.
class NumericValidator : public QValidator
{
    Q_OBJECT
public:
    explicit NumericValidator(QObject *parent = nullptr) : QValidator(parent) {}

    NumberMode mode = NumberMode::Whole;
    int wholeDigits = 0;   // digits before the point; 0 = no limit
    int decimalPlaces = 2; // digits after the point (decimal mode)

    State validate(QString &input, int &pos) const override;
};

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

    // The number shown; a blank or unfinished entry ("", "-", ".") counts as 0.
    double value() const;
    // Shows the value rounded to the mode (whole, or fixed decimal places).
    void setValue(double value);
    // Shows a text given by the program: a number is shown in the mode's format, a blank
    // text stays blank, anything else becomes blank.
    void setNumberText(const QString &text);

    // The text a value is shown with in the current mode.
    QString formatValue(double value) const;
    // Parses a number as this edit reads it; false when the text holds none.
    static bool parseNumber(const QString &text, double *value);

Q_SIGNALS:
    // Before the edit handles a key; set *swallow to true to drop the key.
    void keyPressing(QKeyEvent *event, bool *swallow);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    NumericValidator *m_validator;
};
