#pragma once
// A drawing tool or symbol chosen from the library strip as the user chooses it: the mouse
// rests on the strip's cell, then on the entry in the cell's pop-up, and a row of the sizes
// list beside it is clicked (or the entry pressed). Only the tests of the whole program
// include this.
#include "libraries/ui/library_popups.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "platform/vd/vd_entity.h"

#include <QListWidget>
#include <QStringList>

#include <algorithm>
#include <map>

// The captions of the strip's cells, left to right.
inline QStringList StripCellCaptions()
{
    std::map<long, QString> shown;
    for (const MainLibraryCell &cell : MainLibraryCells)
        if (const auto caption = vd::entityCast<vd::TextEnt>(cell.Caption); cell.Position > 0 && caption)
            shown[cell.Position] = caption->textString().trimmed();
    QStringList captions;
    for (const auto &[position, caption] : shown)
        captions << caption;
    return captions;
}

// The rows of the sizes list that the pop-up shows beside the hovered entry.
inline QStringList StripSizeRows()
{
    QStringList rows;
    if (LibraryPopups *popups = LibraryPopupWindows())
        for (int i = 0; i < popups->listSubLibrarySizes()->count(); ++i)
            rows << popups->listSubLibrarySizes()->item(i)->text().trimmed();
    return rows;
}

// Rests on the strip's cell `cell` until its pop-up opens, then on the entry named `entry`
// until its sizes show. False when the strip or the pop-up has no such cell or entry.
inline bool HoverStripEntry(const QString &cell, const QString &entry)
{
    LibraryStrip *strip = MainLibraryStrip();
    LibraryPopups *popups = LibraryPopupWindows();
    const long position = StripCellCaptions().indexOf(cell) + 1;
    if (!strip || !popups || position < 1)
        return false;
    // The mouse comes from off the cells, as a hand brings it.
    strip->VDMainLibrary_MouseMove(-1, 1);
    strip->VDMainLibrary_MouseMove((position - 0.5) * MainLibraryLayout.MainCellPitch, 1);
    if (LoadedLibraryState.HoverPosition != position)
        return false;
    strip->timerMainLib_Timer(1); // the hover delay elapses
    if (popups->picLibrary(1)->isHidden())
        return false;
    const auto named = std::find_if(SymbolInfoList.cbegin(), SymbolInfoList.cend(),
                                    [&](const SymbolInfo &s) { return s.SymbolName.trimmed() == entry; });
    if (named == SymbolInfoList.cend())
        return false;
    const long index = long(named - SymbolInfoList.cbegin()) + 1;
    const double cellSize = MainLibraryLayout.CellSize > 0 ? MainLibraryLayout.CellSize : 10.0;
    popups->VDSubLibrary_MouseMove(cellSize / 2, -cellSize);
    popups->VDSubLibrary_MouseMove(cellSize / 2, (index - 0.5) * cellSize);
    if (LoadedLibraryState.HoveredSymbol != index)
        return false;
    popups->timerSubLib_Timer(1); // the sizes show
    return true;
}

// Chooses the entry: a click on its size row `size`, or a press on the entry itself when no
// size is given (it starts at the size used last).
inline bool ChooseFromStrip(const QString &cell, const QString &entry, const QString &size = QString())
{
    if (!HoverStripEntry(cell, entry))
        return false;
    LibraryPopups *popups = LibraryPopupWindows();
    if (size.isEmpty()) {
        popups->VDSubLibrary_MouseDown();
        return true;
    }
    const int row = int(StripSizeRows().indexOf(size));
    if (row < 0 || popups->picLibrary(2)->isHidden())
        return false;
    popups->listSubLibrarySizes_MouseMove(row);
    popups->listSubLibrarySizes_Click();
    return true;
}
