#pragma once
#include <QString>

// The wall tool (15) and the three wire tools (12 curved, 13 straight, 14 sweeping) on the
// drawing tool engine: the wall chain with its body, guide line and dimension, F5 (flip)
// and F6 (typed length); the wires that join the current circuit and count in its record.

// Puts the wall and wire steps into the engine (start-up, tests).
void RegisterWallAndWireTools();

// The message shown when a wire is drawn into a circuit whose wires are hidden.
QString ShowWiresMessageText();

// The circuit a new wire joins: the project tree's selected circuit (name as stored in the
// circuit record), or "" when the selection is no circuit of Power or Structured.
QString CurrentWireCircuit(long &subCategory);
