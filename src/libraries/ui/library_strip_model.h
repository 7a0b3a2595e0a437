#pragma once
#include <QString>
#include <QVector>

#include <vector>

#include "libraries/model/symbol_records.h"
#include "libraries/model/symbol_sizes.h"
#include "platform/vd/vd_entity.h"

namespace vd {
class Document;
}

// What the library strip and its pop-ups keep, and the arithmetic of their layout, apart
// from the windows that show them (no widgets here, so it is tested headless).

// The state of the strip and of the sub-library pop-up.
struct LoadedLibraryStateRecord
{
    long LibMain = 0;          // main category of the strip, and of the open sub-library
    long LibSub = 0;           // sub-category of the strip, and of the open sub-library
    long LibItemType = 0;      // item type of the sub-library open in the pop-up
    long HoverSymbolCopy = 0;  // copy of HoveredSymbol
    QString SubLibraryName;    // library name of the sub-library open in the pop-up
    long LibFileSize = 0;      // its icon file's size as its data file records it
    long CacheFileSize = 0;    // its cache file's size as its data file records it
    long HighlightedSymbol = 0; // pop-up cell drawn highlighted (0 none)
    long HoveredSymbol = 0;    // pop-up cell under the mouse (0 none)
    long SymbolCount = 0;      // records of the open sub-library
    QString MainLibraryName;   // library name of the main library in the strip
    long HoverPosition = 0;    // strip position under the mouse (0 none)
    long HoverPositionOpen = 0; // the same, kept for opening the pop-up
    long HoverCell = 0;        // MainLibraryCells index of the hovered cell (0 none)
    long ShownCells = 0;       // cells the organizer shows
    long HoverItemType = 0;    // item type of the hovered cell
    long HoverLastIndex = 0;   // representative index of the hovered cell
    QString HoverSymbolName;   // representative symbol name of the hovered cell
    QString OrganizerCode;     // code string of the arrangement shown
    long StripOffset = 0;      // left edge of the strip picture in its panel (pixels)
    long VisibleRows = 0;      // rows the pop-up shows at most
};
extern LoadedLibraryStateRecord LoadedLibraryState;
// Every number 0 and every text empty, except LibFileSize, CacheFileSize and StripOffset.
void ResetLoadedLibraryState();

// The layout of the open main library (a new main library replaces it).
extern LibraryStripLayoutRecord MainLibraryLayout;

// One icon of the main library file, in file order (the order the build laid the cells
// out from left to right).
struct MainLibraryCell
{
    long Code = 0;     // the sub-library's item type (field 3 of the icon's label)
    long Position = 0; // 1-based place in the strip, 0 while hidden
    vd::EntityPtr Icon;
    double IconX = 0, IconY = 0;
    vd::EntityPtr Caption; // the entity after the icon
    double CaptionX = 0, CaptionY = 0;
};
// Cell n (1-based) is MainLibraryCells[n - 1].
extern std::vector<MainLibraryCell> MainLibraryCells;

// Fields 1 to 5 of an icon's label.
struct MainLibraryCellLabel
{
    long MainCategory = 0;
    long SubCategory = 0;
    long ItemType = 0;
    long LastIndex = 0; // representative index (0-based)
    QString SymbolName; // trimmed
};
MainLibraryCellLabel ParseMainLibraryCellLabel(const QString &label);
// The label of cell n's icon; all zero for a cell that does not exist.
MainLibraryCellLabel ReadMainLibraryCellLabel(long cell);

// The records of the sub-library open in the pop-up, 1 to SymbolCount (index 0 is record 1).
extern QVector<SymbolInfo> SymbolInfoList;
// SymbolCount 0 and the list emptied.
void ResetSymbolInfoList();

// ---- the main strip

// The strip position (1-based) under drawing x: 0 for x below 0, for a pitch of 0 and
// beyond the shown cells.
long GetMainLibraryPositionAt(double x, double pitch, long shownCells);
long GetMainLibraryPositionAt(double x);
// The first cell with that position / item type; 0 when none.
long FindMainLibraryCellAtPosition(long position);
long FindMainLibraryCellByCode(long code);

// Fills MainLibraryCells from the opened main library: every insert and the entity after
// it are hidden and become a cell. Returns the number of cells.
long LoadMainLibraryCells(vd::Document &strip);
// Shows the cells the code string names, in its order (a character's code is an item
// type; item types without a cell are skipped without a gap), each icon centred in its
// cell and each caption at the caption place of the cell number it takes. Sets
// OrganizerCode and ShownCells; returns ShownCells.
long ArrangeMainLibraryCells(const QString &code);

// One press of a strip scroll button (0 left, 1 right): the pixels the strip picture moves,
// positive to the right. A step is one cell (stepPixels), shortened so that the picture's
// left edge stops at the left button's right edge and its right edge at the right button.
long MainLibraryScrollStep(long index, long pictureLeft, long pictureWidth, long panelWidth, long buttonWidth,
                           long stepPixels);
// A stored left edge brought into the range the scroll buttons allow: not right of the left
// button and not so far left that the picture's right edge leaves the right button.
long ClampMainLibraryOffset(long offset, long pictureWidth, long panelWidth, long buttonWidth);

// Keeps the strip's scroll position in the project: in the selected circuit's value, or in
// the record of the selected sub-category.
void StoreMainLibraryStripOffset(long offset);

// Only a project open for full editing shows the strip and answers its mouse.
bool LibraryStripEditingAllowed();

// ---- the sub-library pop-up

// The pop-up cell under drawing y for a view centred at centerY showing viewHeight units:
// 0 unless the cell exists and lies among the visibleRows cells in view.
long GetSubLibraryCellAt(double centerY, double viewHeight, double y, long symbolCount, long visibleRows,
                         double cellSize = 10.0);
// The view centre after a pop-up scroll button (0 shows higher cells, 1 lower ones); the
// same centre when it is at its end.
double ScrollSubLibraryCenter(long index, double centerY, double viewHeight, long symbolCount, long visibleRows,
                              double cellSize = 10.0);

// Reads the data file "<name>.dat" of a sub-library and checks it against its icon and
// cache files: 0 and SymbolInfoList, SymbolCount, LibFileSize and CacheFileSize filled;
// -1 not a usable data file (wrong marker, no records, sizes not above 0, damaged records);
// -3 the icon file's size differs; -4 the cache file's size differs. On failure the record
// list is empty. SubLibraryName becomes the name.
long LoadSubLibraryData(const QString &librariesFolder, const QString &libraryName);

// The row text of a dynamic symbol's size entry in the sizes list: the caption padded to
// width (when above 0) and a blank, then the values formatted in the project's symbol-list
// formats with their suffixes ("Caption 24\" x 36\"").
QString FormatSymbolSizeText(const SymbolSizeEntry &entry, double width, long alignment, const TextWidthFunction &measure);
