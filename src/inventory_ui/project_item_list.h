#pragma once
#include "inventory/project_item_array.h"
#include "platform/decimal.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The project item list: the items of the project as a whole, kept as two ";"-separated
// strings of the project header, the indexes into the project inventory and the matching
// quantities. Entry n of both strings is row n of the project inventory window.

// 1-based position of the index in the index string; 0 when absent.
int FindProjectListIndex(const QString &indexes, long index);

// Adds item to the project inventory when no equal item is there, then to the list with
// quantity q, or raises the quantity of its row by q. Gives the item's inventory index.
long AddItemToProjectList(ProjectItemArray &items, QString &indexes, QString &quantities,
                          const ProjectInventoryItem &item, long q);

// Removes the row of that inventory index from both strings; false when it is not listed.
bool RemoveFromProjectList(QString &indexes, QString &quantities, long index);

// The texts of a row: Qty, Name, Manufacturer, Model, Type, Cost, Retail, Details.
QStringList ProjectInventoryRowColumns(const ProjectInventoryItem &item, long quantity);

// Money as the window shows it: two decimals, a third only when it is not zero.
QString FormatProjectMoney(const Decimal &value);

// Result bits of the two database updates.
namespace ProjectUpdateBit {
constexpr int NotFound = 0;   // an item's record is not in its file
constexpr int FileError = 1;  // a file failed to open, read or write, or an index is out of range
constexpr int Unexpected = 2; // anything else
} // namespace ProjectUpdateBit

// Refreshes the project items at the given inventory indexes from their database records.
long UpdateProjectItemsFromDatabase(ProjectItemArray &items, const QVector<long> &indexes);
// Writes the project items at the given inventory indexes over their database records.
long UpdateDatabaseFromProjectItems(const ProjectItemArray &items, const QVector<long> &indexes);
