#pragma once
#include "platform/decimal.h"

// The project's retail percentage, exact (0 means no markup). The project
// keeps it in its version record under "RETAILCOSTPERCENT" (0 when the key is missing):
// the project load sets it, the project save writes it back, clearing a project resets it
// to 0, and the main-menu command sets it (0 to 300, rounded to 2 decimals).
// GetRetailCost reads it at every call.
extern Decimal RetailCostPercent;
// The largest percentage the command sets, and its decimals; an open repairs another to 0.
constexpr double RetailCostPercentMost = 300;
constexpr int RetailCostPercentDecimals = 2;
