#pragma once
#include <QPointer>
#include <QString>

#include <array>

class QWidget;

// The main window's fixed defaults, given once at start-up, and the routines that follow
// the project (SetMainFormForUsage) and the keyboard focus (RestoreDrawingFocus).

// Global values set by InitializeGlobalValues.
extern QString DefaultLibraryCodeString; // the library code string when no organizer applies
extern long UndoLimit;
extern std::array<long, 6> CircuitLimits; // by floor-plan sub-category; 4 Power, 5 Structured
// Folders of symbol source drawings by (sub-category 0..5, category 0..11); "" when none.
QString DrawingToolLibraryFolder(int subCategory, int category);

// Layout of the library strip (set by InitializeSymbolLibraryInfo; a library file read
// later replaces it).
struct LibraryStripLayoutInfo
{
    double CellSize = 10.0; // drawing units
    long PixelsPerCell = 40;
    long VisibleCells = 10;
};
extern LibraryStripLayoutInfo LibraryStripLayout;

// The cross-hair marker of the drawing tools.
struct CrossHairMarkerInfo
{
    long Color = 0;
    double X = 0, Y = 0;
    bool Drawn = false;
};
extern CrossHairMarkerInfo CrossHairMarker;

// The widget that had the keyboard focus when RestoreDrawingFocus last ran.
extern QPointer<QWidget> CanvasFocusWindow;

// Bounds of the columns, set at start-up from the usable screen width.
extern long LeftPanelMinWidth, LeftPanelMaxWidth, RightPanelMinWidth, RightPanelMaxWidth;
void SetPanelLimits();

void InitializeGlobalValues();
void InitializeSymbolLibraryInfo();
void InitializeDrawingToolCursor();
void SetControlDefaults();
void SetCTButtonTextColors(long colour);
void SetMainMenuDefaults();
// Switches the project-dependent commands, toolbar buttons and panes on or off.
void SetMainFormForUsage(bool projectOpen);
void RestoreDrawingFocus();

// Colours, caption and window tabs of the main window.
void SetMainControlColors();
void SetMainCaption(const QString &fileName);
void RedrawMainDrawing();
QString GetSelectedWindowTab();
void SelectWindowTab(const QString &caption);
