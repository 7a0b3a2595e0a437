#pragma once
#include "inventory/item_records.h"
#include "inventory/project_item_array.h"
#include "platform/decimal.h"

#include <QList>
#include <QString>

namespace vd {
class Document;
}

// One line of a report: a distinct priced item and how often the plan uses it.
struct ReportRow
{
    QString Name{};
    QString Manufacturer{}; // "VARIOUS" (any case) is kept empty
    QString Model{};
    QString Type{};
    Decimal UnitMyCost{};
    Decimal UnitRetailCost{}; // the retail price (stored, or my cost with the markup)
    qint32 Quantity = 0;
};

// Element 0 is a blank placeholder, never shown, counted or written; the rows are 1, 2, ...
// in the order they were first met.
using ReportRows = QList<ReportRow>;

// The first row from 1 up with the item's identity (trimmed texts and both costs compared
// exactly); -1 when none.
long FindReportRow(const ReportRows &rows, const ProjectInventoryItem &item);
// Appends a row for the item (quantity 0) and returns its index.
long AddReportRow(ReportRows &rows, const ProjectInventoryItem &item);
// Counts q of the item: its row (made when missing) takes the item's current costs and
// q is added to its quantity.
void CountReportItem(ReportRows &rows, const ProjectInventoryItem &item, long quantity);

// Fills the rows from a drawing: block inserts and wires (item type above 0, not smart
// blocks or graphic objects) on the shown Power, Structured and Appliances layers, their
// main item once and their additional items with their quantities, then the project-level
// list. Indexes outside 1 .. the number of items count nothing. The drawing is left as it
// was found (layer states, no selection set).
void GatherReportInventoryRows(ReportRows &rows, vd::Document &drawing, const ProjectItemArray &items,
                               const QString &projectIndexes, const QString &projectQuantities);
// The same from the project: the main drawing, SymbolDBInfo and VersionInfo.
void GatherReportInventoryRows(ReportRows &rows);
