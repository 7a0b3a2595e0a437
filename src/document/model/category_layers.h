#pragma once
#include <QString>

#include "platform/error_info.h"

// Category layers: every page category shares the one main drawing; showing a category
// freezes the layers of the others and thaws its own. The floor plan has a layer per
// sub-category whose display flags (bit 0 visible, bit 1 locked, bit 2 show wires) are
// kept in part 1 of key "1" of "SUBCATEGORYPROPERTIES_1_<s>".

// The category shown: main category, sub-category, item type, circuit name.
struct CategoryRecord
{
    long MainCategory = 0;
    long SubCategory = 0;
    long ItemType = 0;
    QString CircuitName;
};
extern CategoryRecord CurrentCategory;
void ResetCurrentCategory();

constexpr long DisplayVisibleBit = 0;
constexpr long DisplayLockedBit = 1;
constexpr long DisplayShowWiresBit = 2;

// A circuit's ID text holds at most this many characters, as the circuit ID window takes them.
constexpr int CircuitIdLength = 10;
// A circuit's name, as the new circuit and rename windows take it.
constexpr int CircuitNameLength = 50;
// A circuit is one text key of its record, named after it; its value holds these parts.
constexpr int CircuitWireCountPart = 1;     // finished wires of the circuit
constexpr int CircuitSymbolCountPart = 2;   // symbols of the circuit
constexpr int CircuitDisplayFlagsPart = 3;  // bits: DisplayVisibleBit, DisplayLockedBit, DisplayShowWiresBit
constexpr int CircuitOrganizerCodePart = 4; // library organizer code string
constexpr int CircuitStripPositionPart = 5; // library strip scroll position
constexpr int CircuitIdTextPart = 6;        // circuit ID text; blank for none
// A library organizer's code: one character a library.
constexpr int OrganizerCodeLength = 255;

// The one table from (category, sub-category) to layer name; "" when there is none.
QString GetCategoryLayerName(long category, long subCategory);
// The category's paper layer: its sub-category 0 layer followed by "_PAPER".
QString GetCategoryPaperLayerName(long category);
// Whether a layer name belongs to a category (exact comparison).
bool IsCategoryLayer(long category, const QString &layerName);
// 0-based place of a layer in the main drawing's layer list (any case); -1 when absent.
long GetLayerIndex(const QString &layerName);

// "CIRCUITPROPERTIES_" and the sub-category (4 Power, 5 Structured).
QString GetCircuitPropertiesID(long subCategory);
bool IsCircuitCategory(long mainCategory, long subCategory);

// The first part of the sub-category's display value as a number; 0 when the record or key is missing.
long GetSubCategoryDisplayFlags(long subCategory);
void SetSubCategoryDisplayFlags(long subCategory, long flags);

// Shows one category (1 to 6): freezes the others' layers, thaws "0", its own and
// "GENERAL"; the floor plan's sub-category layers follow their flags. The modified flag
// is left as it was.
ErrorInfo DisplayCategoryLayersProcedure(long category, long logNumber = 0);
// Applies bits 0 (visible) and 1 (locked) to the layer of (category, sub-category).
ErrorInfo SetLayerStateProcedure(long category, long subCategory, long displayFlags, long logNumber = 0);

// A node of the project tree as these routines see it: the numbers of its tag and its text
// (a circuit's name).
struct TreeNodeInfo
{
    long MainCategory = 0;
    long SubCategory = 0;
    long CircuitPosition = 0; // 0 for a category or sub-category node
    QString Text;
};
long GetTreeNodeVisibleState(const TreeNodeInfo &node, bool &mismatch);
long GetTreeNodeLockedState(const TreeNodeInfo &node, bool &mismatch);
long GetTreeNodeShowWiresState(const TreeNodeInfo &node);

// The same for a category record: 2 when its sub-category is 0, -1 when no tree node
// matches (a circuit the circuit record does not hold).
long GetCategoryVisibleState(const CategoryRecord &record, bool &mismatch);
long GetCategoryLockedState(const CategoryRecord &record, bool &mismatch);
long GetCategoryShowWiresState(const CategoryRecord &record);

// The tree's check boxes from the stored flags; the modified flag is kept.
void SetTreeFloorPlanCheckboxes();
// Makes a category visible (bit 0), unlocked (bit 1) and its wires shown (bit 2) as
// wanted; true when something had to change.
bool SetCategoryDisplayState(const CategoryRecord &record, long wantedBits);
// Shows the category's stored view, or zooms to its extents once and stores that view;
// the modified flag is kept.
void SetCurrentZoomInfo(long category, bool redraw);
