#pragma once
// One table of every field a project file keeps in its records and in its objects' labels:
// what the field holds, the values the program itself writes there (the range its own box or
// command accepts, from the constant that box uses) and what a value outside them becomes
// (what a new project or object of that kind gets). A project's open judges the file through
// it (project_check.h), the records' readers read their values through it (ReadStoredField)
// and their writers write through it (WriteStoredField), each key named once (stored_keys.h).
// A box, menu or command that sets a field takes its range from the constant its row holds.
// What no version writes (a key, a record kind) is kept as it is and not judged; an access
// level outside its codes is kept and acts as its row says at the one test every command asks.
#include "document/model/stored_keys.h"
#include "platform/vd/vd_entity.h"

#include <QString>
#include <QVariant>

#include <cmath>
#include <optional>
#include <span>
#include <vector>

// What a field holds.
enum class FieldKind : quint8
{
    Number, // a number from least to most (in whole steps of `step` when it has one)
    Whole,  // a whole number from least to most
    Code,   // one of the codes; any other value is not sound and becomes `fresh`
    Level,  // one of the codes; any other whole 32-bit number is kept as stored and acts as
            // `fresh` wherever it is read (ActingCode): an access level, as the program reads it
    Bits,   // a whole 32-bit number whose set bits are all among `codes` (bit numbers); -1 when
            // `least` is -1 stands for every bit. One with other bits keeps its known ones.
    Text,   // a text of at most `most` characters; a number stored there is kept as its text
    Pair,   // two whole numbers, the first from least to most, the second from least2 to most2,
            // kept as a point
    Parts,  // a text of parts, each judged by its row of `parts` (its `field` the part's number,
            // counted from 1): joined by Chr(255); a single row of field 0 judges every part of
            // a list joined by ";"
    Own,    // judged by its own check (the project inventory's items in their form; a label's turn
            // and item links)
};

// Where a value may come from other than the program's own boxes: when the record's `key`
// holds a text that is not blank, the value came from there (the printer system, for a paper
// chosen from a printer's), and is sound from `least` to `most`, what that source can give.
struct StoredSource
{
    const char *key;
    const char *words; // "a printer's paper"
    double least, most;
};

struct StoredField
{
    const char *key;   // the key in its record; for a label, "" (the field is `field`)
    int field = 0;     // a label's field number (1-based); 0 for a record's key
    const char *words; // how the message names it: "editing level"
    FieldKind kind = FieldKind::Number;
    double least = 0, most = 0;
    std::span<const double> codes{};
    double fresh = 0;   // what a new project or object gets
    int code = 0;       // the value code the key is written with (vd::XCode)
    double least2 = 0, most2 = 0, fresh2 = 0; // the second number of a pair
    // For a label's field: the objects that keep it so. A field means one thing for what the
    // drawing tools draw and another for what is placed (symbols, smart blocks, graphic
    // objects); the inventory's links are a symbol's and a drawn object's, never a smart
    // block's or a graphic object's, whose fields 15 and 16 keep its scale reference and ratio.
    // A symbol is a placed object linked to items; a smart block and a graphic object are the
    // other placed objects.
    enum Objects : quint8 { AnyObject, DrawnObjects, PlacedObjects, ItemObjects, GraphicObjects, SymbolObjects, BlockObjects } objects = AnyObject;
    double step = 0;      // a Number's values are whole multiples of it (a slider's steps)
    // Kept as a Single: a value written as the program writes a Single (widened, or its seven
    // digits) is judged as that Single.
    bool single = false;
    // Judged with other fields of its record, whose check repairs them together (a view's
    // size and centre; a page setup's grid, paper, margins and ticks; the scale ratio; the
    // file version); the row holds its range all the same.
    bool together = false;
    bool orNone = false;  // 0 or below stands for none (a view not kept); a part: empty is none
    std::span<const StoredField> parts{};
    const StoredSource *from = nullptr;
    int nameMost = 0;     // a family's key names at most this many characters (a circuit's name)
};

// A record kind: its name (a trailing '*' stands for any ending: one record per page
// category, per sub-category), how the message names it, its fields, and whether only a project
// (or a template) keeps it: a symbol's drawing, a snippet, a graphic object and a smart block
// never do.
struct StoredRecord
{
    const char *name;
    const char *words;
    std::span<const StoredField> fields;
    bool projectOnly;
};

// Every record kind a project keeps, in the order the open judges them.
std::span<const StoredRecord> StoredRecords();
// The record kind of a record name, none for a name no project keeps.
const StoredRecord *StoredRecordOf(const QString &recordName);
// A field of a record kind by its key (any letter case); none when the kind has no such key.
const StoredField *StoredFieldOf(const StoredRecord &record, const QString &key);
const StoredField *StoredFieldOf(const char *recordName, const char *key);

// The fields of an object's label (comma-separated, 1-based), every kind together: a field a
// kind does not use holds what the tools write there ("0" or nothing). A field left empty
// reads as nothing (0) and is sound.
std::span<const StoredField> StoredLabelFields();
// The kinds (field 3) of a smart block and of a graphic object.
constexpr long SmartBlockItemType = 10101;
constexpr long GraphicObjectItemType = 10201;
// A wire once finished (its tool leaves it -12 to -14 while it is drawn).
constexpr long FinishedWireItemType = 254;
// The kinds of the symbols placed from a library (a library's item type; the libraries' codes
// from 240 start the drawing tools, 254 the wires).
constexpr long LeastSymbolItemType = 1;
constexpr long MostSymbolItemType = 239;
// Whether a row is one for an object: placed (a block insert) or drawn, of that kind.
bool LabelFieldApplies(const StoredField &field, bool placed, long itemType);
// The row of a label's field for such an object (the boxes that set it take their range from it).
const StoredField &StoredLabelField(int field, bool placed, long itemType);
// The fields every label the program writes has: up to the hatch's scale or a placed
// object's scale at 100 %, and the linked items' field, left blank (the label of a drawing
// tool ends with a comma); the linked items' quantities may follow.
constexpr int LabelFieldsLeast = 19;
constexpr int LabelFieldsMost = 20;

// What the program labels an object as: each kind (field 3) it writes, the objects that carry
// it, their wire or symbol kind (field 4) and how long their labels are. A label whose kind is
// none of them, or one that does not go with the object (a drawn kind on a symbol), is not
// the program's.
struct LabelKind
{
    const char *words;           // how a message names an object of the kind: "a symbol"
    bool placed;                 // a block insert; else an object drawn with a tool
    long least, most;            // its kinds (field 3)
    long least4, most4;          // its field 4: a wire's kind, a symbol's, 0 for a drawing tool's
    int fieldsLeast, fieldsMost; // its label's length
    bool items;                  // linked to inventory items, and priced by them
    long category = 0;           // the category it belongs to (field 1); 0 for any page category
};
// The kind of an object placed (a block insert) or drawn, with the category its label names;
// none when the program gives no such object that kind.
const LabelKind *LabelKindOf(bool placed, long itemType, long category);
// A drawing tool's kind of a drawn object (-1 a line, -3 a rectangle, -7 a text box's part, ...).
long DrawingToolItemType(vd::EntityKind kind, bool textBoxPart);
// A turn kept in a label (field 9, radians): the program keeps turns within one, and
// directions within half a turn either way; twice round either way leaves room.
constexpr double MostLabelTurn = 4 * 3.14159265358979323846;
// A placed object's scale at 100 % (field 18): the scale ratio's factor (1 down to 1/9999), a
// pasted object's grown by the ratios' quotient at the most.
constexpr double MostBaseScale = 9999;

// One stored value as the program reads it.
struct FieldValue
{
    bool present = false; // the key is there
    bool sound = true;    // it holds what the program writes there
    double number = 0;    // the value taken: `fresh` (or the value it acts as) when not sound
    double read = NAN;    // the number as read, before any repair (NaN when it is none)
    double second = 0;    // a pair's second number
    QString text;         // a text field's value (cut to its length when not sound)
    QString stored;       // the value as stored, for a message
    QString fault;        // why it is not sound: "is 99, not 0, 1 or 2"
};

// Reads a record's key through its row: the value the program takes and, when it is not
// what the program writes there, why. A missing key reads as `fresh`, sound. A row whose value
// may come from elsewhere (`from`) is judged by what that source gives when `record` says the
// value came from there.
FieldValue ReadStoredField(const vd::XProp *stored, const StoredField &field, const vd::EntityPtr &record = nullptr);
FieldValue ReadStoredField(const vd::EntityPtr &record, const StoredField &field);
// The same, by the record's name and key (StoredKey::VersionRecord, StoredKey::EditLockLevel).
FieldValue ReadStoredField(const vd::EntityPtr &record, const char *recordName, const char *key);
// A label's field, or a part of a record's text, as text (a view into the label; none when
// the label has fewer fields) through its row: numbers as for records; empty is sound.
FieldValue ReadLabelField(std::optional<QStringView> text, const StoredField &field);

// The row of a record's key; the key must have one (a key of a family: its name).
const StoredField &StoredRow(const char *recordName, const char *key);
// A key of a family: its stem and n ("PROJECTZOOM_VIEWSIZE_" and 3); any other key as it is.
QString StoredKeyOf(const char *key, long n = 0);
// The code a value of a Level row acts as: itself when it is one of the row's codes, else the
// row's `fresh`.
long ActingCode(const StoredField &field, long value);
// Writes a record's key as its row keeps it: with the row's code (a key kept with another, as
// a file from elsewhere may have it, is made again), or as a text when the value is a text the
// row's number code cannot hold.
void WriteStoredField(const vd::EntityPtr &record, const StoredField &field, const QString &key, const QVariant &value);
void WriteStoredField(const vd::EntityPtr &record, const char *recordName, const char *key, const QVariant &value);

// A number as a message shows it (6 significant digits).
QString StoredNumberText(double v);
