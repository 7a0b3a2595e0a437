#include "inventory/text_forms.h"

#include <QLocale>


namespace {

QString GeneralText(double value, int digits)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // With 'g' and seven digits, 12345678 gives "1.234568e+07", which becomes "1.234568E+07" after
    // the replace below.
    QString text = QString::number(value, 'g', digits);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    // Only the point is swapped; QString::number adds no grouping, so no separator has to be
    // removed.
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

} // namespace

QString TrimBlanks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only U+0020 counts, so "\t a " trims to "\t a".
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.mid(start, end - start).toString();
}

QString RightTrimBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end).toString();
}

QString SingleGeneralText(float value)
{
    return GeneralText(double(value), 7);
}

QString DoubleGeneralText(double value)
{
    return GeneralText(value, 15);
}

double LeadingValue(QStringView text) { return LeadingNumber(text).value_or(0.0); }

std::optional<double> LeadingNumber(QStringView text)
{
    QByteArray number;
    bool digits = false, point = false, exponent = false, exponentDigits = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Whitespace is skipped anywhere in the number, not only in front: "1 2" reads as 12.
        if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r')
            continue;
        if (u >= u'0' && u <= u'9') {
            number.append(char(u));
            (exponent ? exponentDigits : digits) = true;
        } else if ((u == u'+' || u == u'-') && (number.isEmpty() || (exponent && number.endsWith('E')))) {
            number.append(char(u));
        } else if (u == u'.' && !point && !exponent) {
            number.append('.');
            point = true;
        } else if ((u == u'e' || u == u'E' || u == u'd' || u == u'D') && digits && !exponent) {
            number.append('E');
            exponent = true;
        } else {
            break;
        }
    }
    // A text of only ".", "-" or letters has no digits and gives nothing.
    if (!digits)
        return std::nullopt;
    // An exponent without digits is no exponent.
    if (exponent && !exponentDigits) {
        // For "3E+" the "+" and then the "E" are chopped, leaving "3".
        while (!number.isEmpty() && (number.endsWith('E') || number.endsWith('+') || number.endsWith('-')))
            number.chop(1);
    }
    return number.toDouble(); // locale-independent, unlike strtod
}

std::optional<double> ParseNumberText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (ok)
        return v;
    v = QLocale().toDouble(t, &ok);
    if (ok)
        return v;
    return std::nullopt;
}
