#pragma once
#include <QString>

#include <functional>

#include "plan/model/circuits.h"

// Display flags of the floor-plan sub-categories and of the circuits: bit 0 visible
// (DisplayVisibleBit), bit 1 locked, bit 2 show wires. A sub-category keeps them in part 1
// of key "1" of its record (GetSubCategoryPropertiesName), with its library organizer code
// and strip position in parts 2 and 3; a circuit in part 3 of its value, with its
// organizer in parts 4 and 5.

// A library strip arrangement: the organizer's code string (one character per library) and
// the strip's scroll position.
struct LibraryOrganizer
{
    QString Code;
    long Strip = 0;
    bool operator==(const LibraryOrganizer &o) const = default;
};

// The organizer that stands for all drawing-tool libraries of a category: the characters
// 249 down to 240.
QString DrawingToolOrganizerCode();

// Stored flags and organizers (texts read by their leading number; missing records give 0
// and an empty organizer).
long GetSubCategoryFlags(long mainCategory, long subCategory);
LibraryOrganizer GetSubCategoryOrganizer(long mainCategory, long subCategory);
// The circuit is found by its trimmed name.
bool CircuitExists(long subCategory, const QString &name);
long GetCircuitFlags(long subCategory, const QString &name);
LibraryOrganizer GetCircuitOrganizer(long subCategory, const QString &name);

// The organizer of a tree node (circuit above 0 for a circuit node): a circuit's own, the
// drawing-tool organizer (strip 0) for the roots and for Power and Structured themselves,
// another sub-category's own.
LibraryOrganizer NodeOrganizer(long mainCategory, long subCategory, long circuit, const QString &name);

// Changes one flag (bit 0, 1 or 2; on non-zero sets it) of a sub-category (circuit 0) or
// of a circuit (circuit above 0, found by its name), lays out the library strip for the
// new state, stores the flags and applies them: to the sub-category's layer (thawed when
// visible, locked when locked), or to the circuit's objects on its layer. Then redraws.
// It records no undo step itself: the tree's and the properties window's clicks make one.
void SetDisplayFlag(long mainCategory, long subCategory, long circuit, const QString &name, long bit, long on);

// What the display flags and the project tree need of the library strip and the main
// window. The library strip replaces its entries when it lands; the defaults log.
struct PlanLibraryStripServices
{
    // The library name of (main, sub, item type); "" when the category has none.
    std::function<QString(long mainCategory, long subCategory, long itemType)> LibraryName;
    // The library the strip has loaded ("" for none).
    std::function<QString()> LoadedLibraryName;
    std::function<void(long mainCategory, long subCategory)> LoadMainLibraryForCategory;
    std::function<void()> ClearLibraryItemSelection;
    // The organizer the strip is arranged by now.
    std::function<LibraryOrganizer()> CurrentOrganizer;
    std::function<void(const LibraryOrganizer &organizer)> ArrangeMainLibraryByOrganizer;
    std::function<void()> CloseLibraryPopups;
    // Redraws the main drawing (the cursor's cross-hair counts as erased afterwards).
    std::function<void()> RedrawMainDrawing;

    PlanLibraryStripServices();
};
extern PlanLibraryStripServices LibraryStripServices;
void ResetLibraryStripServices();
