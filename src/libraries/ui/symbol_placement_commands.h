#pragma once
#include <QString>

#include "libraries/model/symbol_placement.h"

// Placing library symbols from the sub-library pop-up: the symbol rides on the cursor as an
// exclusive-or image, turns and snaps to walls, and a left click places a copy; right click
// or Esc ends it. Entries of the drawing tools, the wall and the wires start their tools.

// Starts placing entry `symbolIndex` (1-based) of the library data file at size entry
// `sizeIndex`, or at the size captioned `sizeCaption` when that is not empty.
void StartSymbolPlacement(const QString &dataFilePath, long symbolIndex, long sizeIndex, const QString &sizeCaption);

// Makes the cursor insert at (x, y) with its lower-left corner there (angle in radians).
void CreateCursorSymbol(SymbolPlacementStateRecord &state, double x, double y, long penColor, double angle,
                        double scalePercent);

// Takes the cursor image off the screen and, unless eraseOnly, moves the cursor to the mouse
// (turning it to a nearby wall) and draws it again.
void MoveNewSymbol(bool eraseOnly);

// Turns the cursor to an absolute angle and keeps its box corner on the cursor point.
// Draws nothing.
void RotateCursorSymbol(double degrees);

// Places a copy of the cursor at its place, then shows the cursor again.
void AddNewSymbolProcedure(double x, double y, const QString &circuitName);

// Ends placement (the callers repaint).
void ClearSymbolCursor();
// After a full repaint removed the exclusive-or images.
void ResetSymbolCursorState();

// Puts placement behind the pop-ups, the canvas, the keys and the measuring tool.
void InstallSymbolPlacement();
