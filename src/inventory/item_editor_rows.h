#pragma once
// The rows of the item editor, one column of them for each item class: what each row's box
// takes is what the project's judge takes for the field it writes.
#include "inventory/item_records.h"

#include <QList>
#include <QString>

// A number row's decimal places when its kind names none.
constexpr int DefaultRowPlaces = 2;
// The description's box keeps this many characters.
constexpr int ItemDescriptionLength = 100;

// The kinds of rows the editor lays out; each has a caption and an input rule.
enum class RecordRowControl { Text, Number, List };

struct RecordRowSpec
{
    QString caption;
    RecordRowControl control = RecordRowControl::Text;
    int maxLength = 0;      // text rows
    QString tag;            // text rows: "", "2" volts text, "3" measurement, "4" wire size
    bool whole = false;     // number rows
    int digits = 0;         // number rows: digits before the point
    int places = DefaultRowPlaces; // number rows: decimal places
    bool cost = false;      // number rows: a cost, 0 to MostItemCost (ItemCostFault)
    int listWidth = 0;      // list rows
    QString listName;       // list rows
};

struct RecordRow
{
    RecordRowSpec spec;
    RecordField field = RecordField::None;
};

// The rows of an item class (1..64) top to bottom, costs included; empty outside.
QList<RecordRow> GetRecordEditorRows(int itemClass);

// The longest text of a text or list row.
int RowLength(const RecordRowSpec &spec);
// A number row's decimal places (none for a whole row).
int RowPlaces(const RecordRowSpec &spec);
// The largest number a number row's box shows: a cost row's MostItemCost, another's its digits
// before the point, then its places; its least is 0 for a cost row, else the negative of it.
// A decimal row's file keeps a Single: the box refuses at Save a number its Single would not
// give back as typed.
double RowNumberEnd(const RecordRowSpec &spec);
double RowNumberLeast(const RecordRowSpec &spec);
// Whether a number typed into a number row's box, or stored for it, is one the box takes: a
// cost as ItemCostFault judges its value, in decimals; a whole row's number rounded, another
// decimal row's as its Single keeps it, within the ends.
bool RowTakesNumber(const RecordRowSpec &spec, QStringView number);
