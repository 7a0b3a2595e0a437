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
    bool fromZero = false;  // number rows: none below 0 (a cost)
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
// The largest number a number row's box shows: its digits before the point, then its places
// (its least is the negative of it, or 0 for a row from zero). A decimal row's file keeps a
// Single: the box refuses at Save a number of more than 7 significant digits, and one of an
// earlier build came to the Single of this most.
double RowNumberEnd(const RecordRowSpec &spec);
double RowNumberLeast(const RecordRowSpec &spec);
// Whether a stored number is one a number row's box writes: a whole row's rounded, a decimal
// row's as its Single keeps it, within the ends.
bool RowTakesNumber(const RecordRowSpec &spec, double value);
