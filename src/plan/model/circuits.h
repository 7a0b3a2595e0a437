#pragma once
#include <QString>

// GetCircuitPropertiesID(sub) ("CIRCUITPROPERTIES_" and the sub-category) and
// IsCircuitCategory(main, sub) (Floor Plans Power or Structured) live with the category
// layers of the project document; the display bits DisplayVisibleBit, DisplayLockedBit
// and DisplayShowWiresBit too.
#include "document/model/category_layers.h"
#include "document/model/property_records.h"

#include <array>
#include <vector>

// A circuit is one text field of the record GetCircuitPropertiesID(sub), named after the
// circuit; its value holds the parts Circuit...Part (category_layers.h), separated by
// CircuitRecordDelimiter().
inline QString CircuitRecordDelimiter() { return RecordPartDelimiter(); }

// Label field of every wire, symbol and text box that names its circuit.
constexpr int CircuitNameLabelField = 17;

// Shows or hides the objects of one circuit on a layer of the main drawing: those whose
// label field 17 (trimmed, any case) is the circuit. Not visible: all hidden; visible:
// shown, except wires, which show only with showWires set. Nothing for an empty layer.
void ApplyCircuitVisibility(const QString &layer, const QString &circuit, long visible, long showWires);

// ---- The project tree's nodes (the tree itself lives in plan/ui)

// A node's tag: comma-separated integers main category, sub-category, x, index, node type;
// only these five are read. Roots "m,0,0,0,0", floor-plan sub-categories "1,s,0,0,2",
// circuits "1,s,0,p,1" with p above 0.
struct NodeTagInfo
{
    long MainCategory = 0;
    long SubCategory = 0;
    long X = 0;
    long Index = 0;
    long Type = 0;
};
// Missing or non-numeric parts read as 0 (an empty tag gives all zeros).
NodeTagInfo ParseNodeTag(const QString &tag);
QString MakeNodeTag(long mainCategory, long subCategory, long x, long index, long type);

// Node types, the fifth tag field.
constexpr long NodeTypeCategory = 0;
constexpr long NodeTypeCircuit = 1;
constexpr long NodeTypeSubCategory = 2;

// The node descriptions by (kind 0 category or 1 circuit, sub-category 0..5, main 1..6),
// filled once at start-up by InitCategoryNodeTable.
struct CategoryNodeRow
{
    QString Caption;
    long NodeType = 0;
};
using CategoryNodeRows = std::array<std::array<std::array<CategoryNodeRow, 7>, 6>, 2>;
extern CategoryNodeRows CategoryNodeTable;
void InitCategoryNodeTable();
// The caption and node type of a row; "" and 0 outside the table or for an unused row.
QString CategoryNodeCaption(long kind, long subCategory, long mainCategory);
long CategoryNodeType(long kind, long subCategory, long mainCategory);

// Where a drawing object belongs: main category, sub-category, x (always 0), item (an item
// type or a circuit number) and name (a circuit's name or a layer's).
struct NodeInfo
{
    long MainCategory = 0;
    long SubCategory = 0;
    long X = 0;
    long Item = 0;
    QString Name;
};
// Equal main category, sub-category and exactly equal name.
bool IsSameNodeInfo(const NodeInfo &a, const NodeInfo &b);
// What the records from position 1 on share: main category, x, sub-category, item and name
// in that order, each kept while all agree on it and on every field before it.
NodeInfo GetCommonNodeInfo(const std::vector<NodeInfo> &infos);

// Points the project's service hooks at the routines of walls, circuits and project tree.
void InstallPlanModelServices();
