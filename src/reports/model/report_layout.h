#pragma once
#include "platform/vd/vd_entity.h"
#include "reports/model/report_rows.h"
#include "reports/model/report_settings.h"

#include <QString>

#include <array>

namespace vd {
class Document;
}

// The report laid out as pages in the reports window's preview drawing: page n is a paper
// rectangle on layer "Page_<n>" at x 0 .. PW, y -PH .. 0, with an optional header block,
// column headers on a rule, one line per row, optional borders, totals and page numbers.
constexpr int MaxReportPages = 9;

// ---- prices and texts shared by the pages and the CSV file
// Amounts are exact decimals; each is rounded where it is shown, half a cent up (away from zero).
// The row's unit price by cost type (1 my cost, else the retail rule) and accuracy (0
// hundredths, 1 thousandths).
Decimal ReportUnitPrice(const ReportRow &row, long costType, long costAccuracy);
// Quantity x unit price, not rounded further.
Decimal ReportLineTotal(const ReportRow &row, long costType, long costAccuracy);
// "$###,##0.00" (decimals 2) or "$###,##0.000" (3); a negative amount leads with "-".
QString FormatReportMoney(const Decimal &value, int decimals = 2);
// "###,###": 0 gives "".
QString FormatReportQuantity(long quantity);
// A 32-bit float in its shortest plain form (8.5, 11, 0).
QString PlainNumberText(float value);
// Sub total of every row rounded to 2, the tax (0 when the report has none) reckoned on that
// rounded sub total and rounded to 2, and the total, their sum: the printed lines add up.
struct ReportTotals
{
    Decimal SubTotal, Tax, Total;
};
ReportTotals ComputeReportTotals(const ReportRows &rows, const ReportSettings &settings);

// Text that fits the width in the style: blank gives ""; characters are dropped from the
// end with "..." added until it fits; nothing left gives "".
QString FitTextToColumnWidth(vd::Document &preview, const QString &textStyle, double height, double width,
                             const QString &text);

// Erases every entity of the preview (layers, styles and blocks stay) and forgets the
// header inserts.
void ClearReportPageBlocks(vd::Document &preview, std::array<vd::EntityPtr, 10> *headerInserts = nullptr);

// Adds the paper rectangle of page n (layer "Page_<n>", label "PAGE_<n>").
vd::EntityPtr CreatePage(vd::Document &preview, int page, double paperWidth, double paperHeight);

struct ReportLayoutResult
{
    long PageCount = 1;
    bool TooManyPages = false;  // more than nine pages: the preview is left empty
    bool HeaderRefused = false; // the header block was too high for page 1
};

// Lays out the whole report. headerBlock names the header's block in the preview ("" for
// none); the inserts made for it are kept in headerInserts (slots 1..9). Leaves every
// layer but the first ("0") frozen. The window shows the messages the result asks for.
ReportLayoutResult BuildReportPages(vd::Document &preview, const ReportRows &rows, const ReportSettings &settings,
                                    const QString &headerBlock, std::array<vd::EntityPtr, 10> *headerInserts = nullptr);

// Freezes every layer but "0" and thaws "Page_<page>".
void ShowReportPageLayers(vd::Document &preview, long page);
