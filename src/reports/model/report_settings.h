#pragma once
#include "platform/decimal.h"
#include "shell/core/window_place.h"

#include <QString>

#include <array>

// The report paper, section "Reports Page Settings": portrait width and height in inches
// (the layout exchanges them for landscape), orientation 1 portrait, 2 landscape.
struct ReportPaperInfo
{
    QString PrinterName, Port;
    QString PaperName; // empty: no paper chosen
    long PaperIndex = 0;
    long BinIndex = 0;
    QString BinName;
    float Width = 0, Height = 0;
    long Orientation = 1;
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    float MinMarginX = 0, MinMarginY = 0;
};

struct ReportFont
{
    QString Name = QStringLiteral("Arial");
    long Size = 8; // points
    bool Bold = false;
    bool Italic = false;
};

// Column slots: 0 Quantity, 1 Manufacturer, 2 Model Number, 3 Description, 4 Type,
// 5 (never on), 6 Unit Price, 7 Total Price.
constexpr int ReportColumnSlots = 8;

// Everything a report is laid out by, section "Reports" plus the paper.
struct ReportSettings
{
    long ReportType = 0; // 0 Simple, 1 Itemized
    QString HeaderBlockPath;
    bool IncludePageNumbers = true;
    long TextColor = 0;
    long TotalsColor = 0;
    long HeaderTextColor = 0;
    bool ShowBorder = true;
    bool HeaderFirstPage = true;
    long CostType = 2;     // 1 My Cost, 2 Retail Cost
    long CostAccuracy = 0; // 0 hundredths, 1 thousandths
    std::array<bool, ReportColumnSlots> Columns{true, false, false, true, false, false, true, true};
    bool IncludeTax = false;
    QString TaxLocation;
    Decimal TaxValue; // percent, as typed
    ReportFont ItemsFont;
    ReportFont HeaderFont;
    ReportPaperInfo Paper;

    // The report includes tax: Include Tax on and a Tax Value not 0.
    bool HasTax() const { return IncludeTax && !TaxValue.isZero(); }
};

// Window placement of "Reports" (twips; divider in pixels), read with the settings.
struct ReportWindowPlacement
{
    WindowPlace Place;
    long Divider = 0; // pixels
};

// Reads both sections with their defaults (screen size in pixels for the placement): a key
// missing gives its default, one refused its default too, logged (ReadSetting).
ReportSettings ReadReportSettings(int screenWidthPixels = 1280, int screenHeightPixels = 1024,
                                  ReportWindowPlacement *placement = nullptr);
// Writes every key of both sections (one save of the settings file).
void WriteReportSettings(const ReportSettings &settings, const ReportWindowPlacement &placement);

// The paper checked as it is read: taken when named; its margins only when, in addition,
// width and height are at least 1 and paper index and orientation are not 0, then clamped;
// otherwise entry 0 of the paper table in portrait with its own margins.
void NormalizeReportPaper(ReportPaperInfo &paper, bool marginsStored);

// Selector 1 paper width, 2 height (exchanged for landscape), 3 left margin, 5 top margin
// (exchanged for landscape); orientation -1 is the paper's own; others 0.
double GetReportPaperDimension(const ReportPaperInfo &paper, int selector, long orientation = -1);
