#include "reports/model/report_csv.h"
#include "platform/save_file.h"

#include "reports/model/report_layout.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace {
// A plain number or a money amount as the report writes it ("-12.5", "-$1,234.00").
bool IsNumberText(const QString &v)
{
    static const QRegularExpression money(QStringLiteral("^[-+]?\\$?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d+)?$"));
    bool number = false;
    v.toDouble(&number);
    return number || money.match(v).hasMatch();
}
} // namespace

QString CsvCellText(const QString &value)
{
    QString v = value;
    // A spreadsheet runs a cell that starts with = + - or @ as a formula, and one that starts
    // with a tab or a carriage return may be taken as one too; numbers stay numbers.
    if (!v.isEmpty()
        && (v.front() == QLatin1Char('\t') || v.front() == QLatin1Char('\r')
            || (QStringLiteral("=+-@").contains(v.front()) && !IsNumberText(v))))
        v.prepend(QLatin1Char('\''));
    // A quote inside the value is doubled, so it cannot end the field early; line breaks stay
    // inside the quotes.
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return v;
}

QString BuildCSVLine(const QStringList &values, const QString &lineEnd)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (const QString &v : values)
        quoted << QLatin1Char('"') + CsvCellText(v) + QLatin1Char('"');
    return quoted.join(QLatin1Char(',')) + lineEnd;
}

QString PlainAmountText(const Decimal &value, int decimals)
{
    // The shortest form of the rounded amount: no trailing zeros, never "-0".
    return value.rounded(decimals).toPlainText();
}

QString ReportCsvText(const ReportRows &rows, const ReportSettings &s)
{
    const int decimals = s.CostAccuracy == 1 ? 3 : 2;
    QString out = BuildCSVLine({QStringLiteral("Quantity"), QStringLiteral("Manufacturer"), QStringLiteral("Model"),
                                QStringLiteral("Description"), QStringLiteral("Type"), QStringLiteral("Unit Price"),
                                QStringLiteral("Total Price")});
    for (long i = 1; i < rows.size(); ++i) {
        const ReportRow &r = rows[i];
        const Decimal unit = ReportUnitPrice(r, s.CostType, s.CostAccuracy);
        out += BuildCSVLine({QString::number(r.Quantity), r.Manufacturer, r.Model, r.Name, r.Type,
                             PlainAmountText(unit, decimals), PlainAmountText(Decimal(r.Quantity) * unit, decimals)});
    }
    const ReportTotals t = ComputeReportTotals(rows, s);
    const QStringList blanks = {QString(), QString(), QString(), QString(), QString()};
    out += BuildCSVLine(blanks + QStringList{QStringLiteral("Sub Total: "), FormatReportMoney(t.SubTotal)});
    if (s.HasTax())
        out += BuildCSVLine(blanks + QStringList{s.TaxLocation + QStringLiteral(" Tax @ ") + s.TaxValue.toPlainText() +
                                                     QStringLiteral("%:"),
                                                 FormatReportMoney(t.Tax)});
    out += BuildCSVLine(blanks + QStringList{QStringLiteral("Total Cost:"), FormatReportMoney(t.Total)});
    return out;
}

ErrorInfo WriteReportCsvFile(const QString &path, const ReportRows &rows, const ReportSettings &settings)
{
    QSaveFile file(path);
    QString why;
    const auto failed = [&](long number) {
        return ErrorInfo::failure(number, QStringLiteral("The CSV file could not be saved.\r\n\r\n") + FileFailureLines(path, why));
    };
    if (!OpenSaveFile(file, &why))
        return failed(PlatformError::PermissionDenied);
    if (!WriteSaveFile(file, ReportCsvText(rows, settings).toLocal8Bit(), &why))
        return failed(PlatformError::DiskFull);
    return ErrorInfo::success();
}
