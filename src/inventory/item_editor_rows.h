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
// A number row's ends, those its box states and takes: a whole row's its digits (99 for 2), a
// decimal row's the most of its digits and places a Single gives back as typed
// (MostKeptAsTyped, a cost row's MostItemCost); its least 0 for a cost row, else the negative
// of its most.
Decimal RowNumberEnd(const RecordRowSpec &spec);
Decimal RowNumberLeast(const RecordRowSpec &spec);
// Whether a number typed into a number row's box, or stored for it (StoredItemNumber), is one
// the box takes, compared in decimals: a cost as ItemCostFault judges it; another within the
// ends, a whole row's rounded.
bool RowTakesNumber(const RecordRowSpec &spec, const Decimal &value);
// A number row's name in a message: its caption without the colon ("Interrupting Capacity").
QString RowName(const RecordRowSpec &spec);
// What a message says of a number, as stored, that a number row's box does not take:
// "Interrupting Capacity is \"1000000\", beyond the -999999.94 to 999999.94 its box in the
// item editor takes".
QString RowNumberBeyondWords(const RecordRowSpec &spec, const QString &stored);
// An item record's numbers, costs aside (ItemCostFault judges them), that their boxes in the
// item editor of its class do not take, each set aside (SetNumberAside); what each was, in
// those words (one that is no number is told so). An earlier build kept an Interrupting
// Capacity typed as 999999.99 as 1000000, and an inventory file holds what it kept.
QStringList SetAsideNumbersBeyondTheirBoxes(DbItemRecord &record);
