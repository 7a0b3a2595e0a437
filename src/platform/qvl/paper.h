#pragma once
#include <QString>

// The companion library's paper table: entries 0 to GETUBPAPERINFOARRAY() (40), each a
// name (empty = not in use), a portrait width and height in inches and four margins in
// inches. Rows 0 to 26 are the standard papers (Letter ... B6), 27 to 39 are empty and
// 40 is "Custom", whose size and margins the paper dialog changes for the rest of the
// run. The table is process-wide and filled on first use; an index outside the table
// reads as an unused entry (name "", sizes 0).

struct PaperInfoEntry
{
    QString Name;
    double Width = 0.0;  // inches, portrait
    double Height = 0.0; // inches, portrait
    double TopMargin = 0.0;
    double BottomMargin = 0.0;
    double LeftMargin = 0.0;
    double RightMargin = 0.0;
};

constexpr long CustomPaperIndex = 40;

// Fills (or refills) the table with its start values; the custom entry goes back to
// 8.5 x 11 inches. Called by the library's start-up; safe to call again.
void InitializePaperInfoTable();

long GETUBPAPERINFOARRAY();

QString GETPAPERINFONAME(long index);
// Orientation 2 (landscape) swaps width and height; any other value is portrait.
double GETPAPERINFOWIDTH(long index, long orientation);
double GETPAPERINFOHEIGHT(long index, long orientation);
double GETPAPERINFOTOPMARGIN(long index);
double GETPAPERINFOBOTTOMMARGIN(long index);
double GETPAPERINFOLEFTMARGIN(long index);
double GETPAPERINFORIGHTMARGIN(long index);

// Setters of the custom entry (40).
void SETPAPERINFOWIDTH(double width);
void SETPAPERINFOHEIGHT(double height);
void SETPAPERINFOTOPMARGIN(double margin);
void SETPAPERINFOBOTTOMMARGIN(double margin);
void SETPAPERINFOLEFTMARGIN(double margin);
void SETPAPERINFORIGHTMARGIN(double margin);

// Writes a whole entry; false when the index is outside the table.
bool SETPAPERINFOITEM(long index, const PaperInfoEntry &entry);
PaperInfoEntry GetPaperInfoItem(long index);

// Index of the entry with that name (trimmed, letter case ignored); -1 when none or
// when the name is empty.
long GETPAPERINDEXFROMPAPERNAME(const QString &name);

// Index of the standard entry (0 to 39, never the custom one) of that size: unit 0
// inches (within 0.01 inch) or 1 millimetres (within 0.5 mm); every entry in portrait
// first, then in landscape. orientation receives 1 or 2; -1 when none matches.
long GETPAPERINDEXFROMPAPERSIZE(long unit, double width, double height, long &orientation);
long GETPAPERINDEXFROMPAPERSIZE(long unit, double width, double height);
