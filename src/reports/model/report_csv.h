#pragma once
#include "platform/error_info.h"
#include "reports/model/report_rows.h"
#include "reports/model/report_settings.h"

#include <QString>
#include <QStringList>

// The report as comma-separated values: a header line, every row (whatever the report
// type and columns), the sub total, the tax when the report includes it and the total.
// Every field is quoted; lines end with CR LF.

// One value as it goes between the quotes: a quote doubled, and a leading apostrophe before a
// text that begins with = + - or @ (a number keeps its sign).
QString CsvCellText(const QString &value);
// Each value in double quotes, commas between, the line end appended.
QString BuildCSVLine(const QStringList &values, const QString &lineEnd = QStringLiteral("\r\n"));
// An amount with no sign, separators or trailing zeros (12.5, 37.05, 0), at most the decimals.
QString PlainAmountText(const Decimal &value, int decimals);
QString ReportCsvText(const ReportRows &rows, const ReportSettings &settings);
// Writes the file whole (temporary then rename); an existing file is replaced. A failure
// names the file, its folder and the system's reason.
ErrorInfo WriteReportCsvFile(const QString &path, const ReportRows &rows, const ReportSettings &settings);
