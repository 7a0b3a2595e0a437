#pragma once
#include <QString>

// GetCircuitPropertiesID(sub) ("CIRCUITPROPERTIES_" and the sub-category) and
// IsCircuitCategory(main, sub) (Floor Plans Power or Structured) live with the category
// layers of the project document; the display bits DisplayVisibleBit, DisplayLockedBit
// and DisplayShowWiresBit too.
#include "document/model/category_layers.h"
#include "document/model/property_records.h"

// A circuit is one text field of the record GetCircuitPropertiesID(sub), named after the
// circuit; its value holds these parts, separated by CircuitRecordDelimiter().
constexpr int CircuitWireCountPart = 1;     // finished wires of the circuit
constexpr int CircuitSymbolCountPart = 2;   // symbols of the circuit
constexpr int CircuitDisplayFlagsPart = 3;  // bits: DisplayVisibleBit, DisplayLockedBit, DisplayShowWiresBit
constexpr int CircuitOrganizerCodePart = 4; // library organizer code string
constexpr int CircuitStripPositionPart = 5; // library strip scroll position
constexpr int CircuitIdTextPart = 6;        // circuit ID text; blank for none
inline QString CircuitRecordDelimiter() { return RecordPartDelimiter(); }

// Label field of every wire, symbol and text box that names its circuit.
constexpr int CircuitNameLabelField = 17;

// Shows or hides the objects of one circuit on a layer of the main drawing: those whose
// label field 17 (trimmed, any case) is the circuit. Not visible: all hidden; visible:
// shown, except wires, which show only with showWires set. Nothing for an empty layer.
void ApplyCircuitVisibility(const QString &layer, const QString &circuit, long visible, long showWires);

// Points the project's service hooks at the routines of walls, circuits and project tree.
void InstallPlanModelServices();
