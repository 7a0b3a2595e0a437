#pragma once
#include "inventory/item_records.h"
#include "inventory/retail_cost_percent.h"
#include "platform/decimal.h"

#include <QString>

// Retail pricing: every item carries my cost and a stored retail cost (0 when none was
// entered by hand) in two neighbouring Singles chosen by its class. The retail price is
// the stored retail cost when there is one, else my cost raised by RetailCostPercent.
// Prices stay Singles in the records; each is read as the decimal it shows (its shortest
// form) and the arithmetic on them is exact.

// The two Singles of a class (both None for a class outside 1..64).
struct CostPair
{
    RecordField myCost = RecordField::None;
    RecordField storedRetail = RecordField::None;
    bool isValid() const { return myCost != RecordField::None; }
};
CostPair GetClassCostPair(int itemClass);

// My cost and stored retail cost of the record by its ItemClass; for a class outside
// 1..64 the outputs are left as they were and the result is false.
bool GetDbItemCosts(const DbItemRecord &record, float &myCost, float &storedRetail);

// My cost raised by a percentage: the markup is rounded to 3 decimals, half up (away from
// zero) as every amount of money is.
Decimal RaisedByPercent(const Decimal &myCost, const Decimal &percent);
// The retail price of a pair under the current RetailCostPercent.
Decimal GetRetailPrice(const Decimal &myCost, const Decimal &storedRetail);
// The same for the Singles of a record, as the Single the record stores.
float GetRetailCost(float myCost, float storedRetail);

// Stores the retail price into the stored-retail Single of the item's class, so a later
// change of the percentage no longer moves it. Nothing for a class outside 1..64.
void ApplyRetailCost(DbItemRecord &item);

// Price status of an item list row: 1 my cost not entered (0 or less), 2 retail price
// calculated, 3 retail price entered by hand.
int GetPriceStatusIndex(float myCost, float storedRetail);

// A money value as "$###,###,##0.000" in the user's locale ("-$1,500.250"), halves away
// from zero.
QString FormatMoneyText(const Decimal &value);

// Two-line cost text of an item list row: my cost, a line feed, the retail price.
QString FormatCostAndRetail(float myCost, float storedRetail);
