#pragma once
#include <QString>

#include <array>
#include <cstdint>

#include "document/model/undo_steps.h"
#include "platform/vd/vd_document.h"

// Page setup of the page categories: one record per category (1 Floor Plans, 2 Documents,
// 3 Invoices, 4 Estimates, 5 Inventory, 6 Labels), kept in the property records
// "FLOORPLANPROPERTIES" to "LABELPROPERTIES" of the main drawing. Paper sizes are inches in
// portrait sense; the selection masks use bit n for page n (bits 1 to 9).
struct PageInfo
{
    qint32 Columns = 0;
    qint32 Rows = 0;
    QString PrinterName;
    QString PrinterPort;
    qint32 PaperBinIndex = 0;
    QString PaperBinName;
    qint32 Orientation = 0; // 1 portrait, 2 landscape
    qint32 PaperIndex = 0;
    QString PaperName;
    float PaperWidth = 0;
    float PaperHeight = 0;
    float TopMargin = 0;
    float BottomMargin = 0;
    float LeftMargin = 0;
    float RightMargin = 0;
    float MinMarginX = 0;
    float MinMarginY = 0;
    qint32 PageSelectionBits = 0;
    qint32 ExportSelectionBits = 0;

    bool operator==(const PageInfo &o) const = default;
};

constexpr int PageCategoryCount = 6;
// Most pages a category can have.
constexpr int MaxCategoryPages = 9;
// The paper sides the paper window takes: whole millimetres from 50 to 9999, or the same
// sizes in inches to two decimals (1.97 to 393.66). The largest is also the largest margin.
constexpr int LeastPaperMillimeters = 50;
constexpr int MostPaperMillimeters = 9999;
constexpr int PaperInchDecimals = 2;
constexpr double LeastPaperInches = LeastPaperMillimeters / 25.4;
constexpr double MostPaperInches = MostPaperMillimeters / 25.4;
// A paper chosen from a printer's (the paper window's "Printer" source) is what the printer
// system lists: any size it can name, which it keeps in hundredths of a millimetre.
constexpr double LeastPrinterPaperInches = 0.01 / 25.4;

// Indexed by category 1 to 6 (0 unused).
extern std::array<PageInfo, PageCategoryCount + 1> PageInfos;

// The values a new page-info record is created with: 1 x 1, "Generic Letter" portrait
// 8.5 x 11 inches, margins 0.5.
PageInfo CreatedPageInfo();

void ReadPageInfoProperties(const QString &recordName, PageInfo &target);
void WritePageInfoProperties(const QString &recordName, const PageInfo &source);
// The same on a record of any drawing (none: the target is reset, nothing is written).
void ReadPageInfoRecord(const vd::EntityPtr &record, PageInfo &target);
void WritePageInfoRecord(const vd::EntityPtr &record, const PageInfo &source);
// Adds a "PAGEINFOPROPERTIES" record with the 32 created keys to a drawing (smart blocks).
vd::EntityPtr CreatePageInfoProperties(vd::Document &drawing);
// Adds all 34 keys to a record, each 0 or "".
void AddPageInfoPropertyKeys(const vd::EntityPtr &record);

// Page numbering: left to right, then row by row from the top.
long GetPageNumber(long category, long column, long row);
// Row and column of a page of the category shown.
long GetPageRow(long page);
long GetPageColumn(long page);
void GetPageColumnRow(long category, long page, long &column, long &row);

// Extent of a category's paper across (direction 1) or down (2) a page, from
// CategoryPrinterSettings (source 1) or PageInfos (any other source); 0 when negative.
float GetPaperDimension(long category, bool minusMargins, long direction, long source);
// The same of a page setup.
float GetPaperExtent(const PageInfo &info, bool minusMargins, long direction);

// 1 when the entity's label begins with "PAPER" (paper and work rectangles), else 0.
long IsPaperObject(const vd::EntityPtr &entity);

// Clears the print and export selection bits of pages a category does not have.
void ValidatePageSelectionBits();
// After a category's grid changed from pagesBefore pages: the pages it gained are selected for
// printing and for export (a page made for the customer goes out with the others unless the
// user unticks it), the pages it kept keep their ticks, and the bits of pages it lost are cleared.
void SelectGainedPages(PageInfo &info, long pagesBefore);
// A page setup put back (an undo, a redo) over the one in force, `now`: the pages both have
// keep the ticks for printing and export they have now (the print and export windows' choice,
// which no undo takes back); the pages only `restored` has get the ticks it kept for them.
void KeepTicksOfPagesKept(const PageInfo &now, PageInfo &restored);

// A category's page setup as the undo history names it and keeps it (its keeper is the
// properties window's page section, which lays the pages out again when it is put back).
ProjectDatum PageSetupData(long category);
QString PageInfoState(const PageInfo &info);
// Whether the background image of floor-plan page n is shown ("1", "0"; "" without an image);
// its keeper is the background images' commands.
ProjectDatum BackgroundImageShownData(long page);
// False, leaving `info` as it was, for a state that is not a page setup's.
bool PageInfoFromState(const QString &state, PageInfo &info);
