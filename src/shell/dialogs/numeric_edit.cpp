/*
 * Number entry made of two parts: NumericValidator, which sorts a text into Acceptable or
 * Intermediate but never refuses a key, and NumericEdit, a right-aligned line edit that owns one
 * validator and keeps mode, digit limits and range in it. Values set by the program go through
 * parseNumber (C locale, so the point is always ".") and formatValue. Reading the box goes through
 * TypedBoxNumber. keyPressing lets the owner drop a key before the edit handles it.
 */
#include "shell/dialogs/numeric_edit.h"

#include "shell/core/numbers.h"
#include "shell/dialogs/value_box.h"

#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

QValidator::State NumericValidator::validate(QString &input, int &) const
{
    const std::optional<double> typed = TypedNumber(input, QString(), nullptr, places());
    if (!typed)
        return Intermediate;
    // A range replaces the digit limit: only the bounds are checked.
    if (ranged)
        return *typed >= bottom && *typed <= top ? Acceptable : Intermediate;
    // With wholeDigits 3, 999.99 is Acceptable and 1000 is Intermediate.
    if (wholeDigits > 0 && std::fabs(*typed) >= std::pow(10.0, wholeDigits))
        return Intermediate;
    return Acceptable;
}

void NumericValidator::setRange(double low, double high)
{
    ranged = true;
    // Bounds given in either order are stored low-to-high.
    bottom = std::min(low, high);
    top = std::max(low, high);
    // The digit limit comes from the wider end's whole part: -1500 to 20 gives 1500, which is 4
    // digits. A range of 0 to 0.5 gives "0", which is held at the minimum of 1.
    const double widest = std::floor(std::max(std::fabs(bottom), std::fabs(top)));
    wholeDigits = std::max(1, int(QString::number(widest, 'f', 0).size()));
}

NumericValidator *NumberRangeValidator(double low, double high, int decimalPlaces, QObject *parent)
{
    auto *v = new NumericValidator(parent);
    // A negative decimalPlaces is treated as 0, which means whole numbers.
    v->mode = decimalPlaces > 0 ? NumberMode::Decimal : NumberMode::Whole;
    v->decimalPlaces = std::max(decimalPlaces, 0);
    v->setRange(low, high);
    return v;
}

NumericEdit::NumericEdit(QWidget *parent) : QLineEdit(parent), m_validator(new NumericValidator(this))
{
    // The validator is a child of the edit, so the edit owns it.
    setValidator(m_validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeValueBox(this);
}

void NumericEdit::setNumberMode(NumberMode mode) { m_validator->mode = mode; }

void NumericEdit::setWholeDigits(int digits) { m_validator->wholeDigits = digits > 0 ? digits : 0; }

void NumericEdit::setDecimalPlaces(int places) { m_validator->decimalPlaces = places > 0 ? places : 0; }

bool NumericEdit::parseNumber(const QString &text, double *value)
{
    bool ok = false;
    // The C locale is used so stored values read with "." whatever the user's locale; infinities
    // and NaN are refused below.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

double NumericEdit::value() const { return TypedBoxNumber(this, QString()).value_or(0.0); }

QString NumericEdit::formatValue(double value) const
{
    if (!std::isfinite(value))
        value = 0;
    if (m_validator->mode == NumberMode::Whole) {
        // In whole mode 2.5 gives "3" and -2.5 gives "-3", since llround rounds halves away from
        // zero.
        constexpr double limit = 9.0e18; // beyond this llround has no answer
        return QString::number(static_cast<long long>(std::llround(std::clamp(value, -limit, limit))));
    }
    QString out = QString::number(value, 'f', m_validator->decimalPlaces);
    // For example, -0.001 with 2 places formats as "-0.00", which becomes "0.00".
    if (out == QLatin1String("-") + QString::number(0.0, 'f', m_validator->decimalPlaces))
        out.remove(0, 1); // no "-0.00"
    return out;
}

void NumericEdit::setValue(double value) { setText(formatValue(value)); }

void NumericEdit::setNumberText(const QString &text)
{
    double v = 0;
    // Blank text and text that does not parse both leave the box empty, never showing a 0.
    if (text.trimmed().isEmpty() || !parseNumber(text, &v))
        setText(QString());
    else
        setValue(v);
}

void NumericEdit::keyPressEvent(QKeyEvent *event)
{
    bool swallow = false;
    // Handlers connected directly run before the check below, so they can set swallow.
    Q_EMIT keyPressing(event, &swallow);
    if (swallow) {
        // Accepting the key stops it from going on to the parent widgets.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
