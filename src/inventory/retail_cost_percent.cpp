#include "inventory/retail_cost_percent.h"

float RetailCostPercent = 0;
