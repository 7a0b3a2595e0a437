/*
 * Holds the shared RetailCostPercent value that GetRetailPrice reads.
 */
#include "inventory/retail_cost_percent.h"

Decimal RetailCostPercent;
