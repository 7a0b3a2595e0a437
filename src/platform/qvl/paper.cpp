/*
 * Keeps one process-wide paper table that every function reaches through table(), a function-local
 * static built by startTable() on first use and rebuilt by InitializePaperInfoTable(). Reads go
 * through entry(), which turns any index outside 0 to 40 into a shared blank entry, so the getters
 * need no range checks. The six single-value setters touch only the custom row, while
 * SETPAPERINFOITEM can replace any row. The two lookups search by name or by size and return -1
 * when nothing fits.
 */
#include "platform/qvl/paper.h"
#include "platform/qvl/measure.h"

#include <array>
#include <cmath>

namespace {

// Highest valid index: the table holds 41 entries, 0 to 40 inclusive.
constexpr long PaperTableUpperBound = 40;
constexpr double StandardMargin = 0.5;

using PaperTable = std::array<PaperInfoEntry, PaperTableUpperBound + 1>;

PaperTable startTable()
{
    struct Row { const char *name; double width; double height; };
    // Ledger is the 11 x 17 inch sheet.
    static const Row rows[] = {
        {"Letter", 8.5, 11},   {"Legal", 8.5, 14},    {"Ledger", 11, 17},    {"D", 17, 22},
        {"F", 22, 34},         {"G", 34, 44},         {"H", 28, 40},         {"I", 11, 42},
        {"J", 28, 48},         {"K", 34, 48},         {"L", 40, 48},         {"2A0", 46.81, 66.22},
        {"A0", 33.11, 46.81},  {"A1", 23.39, 33.11},  {"A2", 16.54, 23.39},  {"A3", 11.69, 16.54},
        {"A4", 8.27, 11.69},   {"A5", 5.83, 8.27},    {"A6", 4.13, 5.83},    {"A7", 2.91, 4.13},
        {"B0", 40.48, 57.32},  {"B1", 28.66, 40.48},  {"B2", 20.24, 28.66},  {"B3", 14.33, 20.24},
        {"B4", 10.12, 14.33},  {"B5", 7.17, 10.12},   {"B6", 5.04, 7.17},
    };
    // Value-initialised, so rows the loop does not write keep an empty name and zero sizes; with
    // 27 listed rows that is 27 to 39.
    PaperTable table{};
    long i = 0;
    // Rows are copied in list order, so Letter lands at 0 and A4 at 16; the list must stay under
    // 40 rows so the loop leaves slot 40 to Custom.
    for (const Row &r : rows) {
        table[i++] = {QString::fromLatin1(r.name), r.width, r.height,
                      StandardMargin, StandardMargin, StandardMargin, StandardMargin};
    }
    table[CustomPaperIndex] = {QStringLiteral("Custom"), 8.5, 11,
                               StandardMargin, StandardMargin, StandardMargin, StandardMargin};
    return table;
}

PaperTable &table()
{
    static PaperTable t = startTable();
    return t;
}

bool inTable(long index) { return index >= 0 && index <= PaperTableUpperBound; }

const PaperInfoEntry &entry(long index)
{
    // One blank entry shared by every out-of-range read: empty name, all sizes and margins 0.
    static const PaperInfoEntry none;
    return inTable(index) ? table()[index] : none;
}

} // namespace

void InitializePaperInfoTable() { table() = startTable(); }

long GETUBPAPERINFOARRAY() { return PaperTableUpperBound; }

QString GETPAPERINFONAME(long index) { return entry(index).Name; }

double GETPAPERINFOWIDTH(long index, long orientation)
{
    return orientation == 2 ? entry(index).Height : entry(index).Width;
}

double GETPAPERINFOHEIGHT(long index, long orientation)
{
    return orientation == 2 ? entry(index).Width : entry(index).Height;
}

double GETPAPERINFOTOPMARGIN(long index) { return entry(index).TopMargin; }
double GETPAPERINFOBOTTOMMARGIN(long index) { return entry(index).BottomMargin; }
double GETPAPERINFOLEFTMARGIN(long index) { return entry(index).LeftMargin; }
double GETPAPERINFORIGHTMARGIN(long index) { return entry(index).RightMargin; }

void SETPAPERINFOWIDTH(double width) { table()[CustomPaperIndex].Width = width; }
void SETPAPERINFOHEIGHT(double height) { table()[CustomPaperIndex].Height = height; }
void SETPAPERINFOTOPMARGIN(double margin) { table()[CustomPaperIndex].TopMargin = margin; }
void SETPAPERINFOBOTTOMMARGIN(double margin) { table()[CustomPaperIndex].BottomMargin = margin; }
void SETPAPERINFOLEFTMARGIN(double margin) { table()[CustomPaperIndex].LeftMargin = margin; }
void SETPAPERINFORIGHTMARGIN(double margin) { table()[CustomPaperIndex].RightMargin = margin; }

bool SETPAPERINFOITEM(long index, const PaperInfoEntry &item)
{
    if (!inTable(index))
        return false;
    table()[index] = item;
    return true;
}

PaperInfoEntry GetPaperInfoItem(long index) { return entry(index); }

long GETPAPERINDEXFROMPAPERNAME(const QString &name)
{
    // An empty name is refused up front because the unused rows have empty names and would match
    // it; the search includes Custom and returns the lowest matching index.
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (long i = 0; i <= PaperTableUpperBound; ++i) {
        if (table()[i].Name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

long GETPAPERINDEXFROMPAPERSIZE(long unit, double width, double height, long &orientation)
{
    orientation = 1;
    double w = width;
    double h = height;
    double tolerance = 0.01;
    // Millimetres are compared in inches: 210 x 297 mm becomes about 8.268 x 11.693 inches, within
    // 0.0197 inch (0.5 mm) of A4's 8.27 x 11.69, so the result is 16.
    if (unit == 1) {
        w = MILLIMETERSTOINCHES(width);
        h = MILLIMETERSTOINCHES(height);
        tolerance = MILLIMETERSTOINCHES(0.5);
    }
    // A hair over the tolerance so that sizes typed to the tolerance's own digits
    // (8.51 against 8.5) still match despite binary rounding.
    tolerance += 1e-9;
    auto matches = [&](const PaperInfoEntry &e, double a, double b) {
        // Blank rows are skipped so a 0 x 0 size never matches them.
        return !e.Name.isEmpty() && std::fabs(e.Width - a) <= tolerance
            && std::fabs(e.Height - b) <= tolerance;
    };
    // The portrait pass covers every row before any landscape test; 11 x 8.5 inches fits no row in
    // portrait and so returns Letter (0) with orientation 2.
    for (long i = 0; i < CustomPaperIndex; ++i) {
        if (matches(table()[i], w, h))
            return i;
    }
    for (long i = 0; i < CustomPaperIndex; ++i) {
        if (matches(table()[i], h, w)) {
            orientation = 2;
            return i;
        }
    }
    return -1;
}

long GETPAPERINDEXFROMPAPERSIZE(long unit, double width, double height)
{
    long orientation = 1;
    return GETPAPERINDEXFROMPAPERSIZE(unit, width, height, orientation);
}
