#pragma once
#include "platform/decimal.h"

#include <QString>

#include <vector>

namespace vd {
class Document;
}

// Entry and calculated boxes of a smart block. The smart block fields sit in the URL of a
// text box's primary text, after the text box's own fields.
constexpr int SmartBlockIdField = 9;           // whole number naming the box in its block
constexpr int SmartBlockTabOrderField = 10;    // 1, 2, ...; 0 or empty: not visited
constexpr int SmartBlockEntryKindField = 11;   // 1 number, 2 currency: numbers only
constexpr int SmartBlockCalcKindField = 12;    // 0 typed; 1 sum ... 7 minimum: calculated
constexpr int SmartBlockSourcesField = 13;     // comma list of source ids (kind 3: id, percentage)
constexpr int SmartBlockDecimalsField = 14;
constexpr int SmartBlockCurrencyField = 15;

enum SmartBlockCalcKind : long {
    SmartBlockCalcNone = 0,
    SmartBlockCalcSum = 1,
    SmartBlockCalcProduct = 2,
    SmartBlockCalcPercentage = 3,
    SmartBlockCalcDifference = 4,
    SmartBlockCalcQuotient = 5,
    SmartBlockCalcMaximum = 6,
    SmartBlockCalcMinimum = 7,
};

// One calculated box: its primary's handle and the handles of the boxes it reads (for a
// percentage the source's handle and the percentage as written).
struct SmartBlockCalculation
{
    QString Target;
    QString Sources;
    long Kind = 0;
    long Decimals = 0;
    bool Currency = false;
};

// The editor's calculation list in calculation order: every box after the calculated boxes
// it reads. Element 0 is an empty entry that is never calculated.
extern std::vector<SmartBlockCalculation> SmartBlockCalculations;

// Fills SmartBlockCalculations from the drawing's primary texts. Boxes whose sources form a
// cycle never become ready; they stay out of the list (and so uncalculated).
void BuildSmartBlockCalculations(const vd::Document &drawing);
// The text of a calculated box from its sources' texts, each read as the decimal it shows
// and reckoned exactly (a quotient to the box's decimals): "" when the inputs are missing
// or not valid, "-Overflow-" above 9999999.
QString CalculateSmartBlockTextValue(const vd::Document &drawing, const SmartBlockCalculation &entry);
// Every entry of the list in order except the one whose target is exceptHandle: its text is
// calculated, written into the box and the box laid out again.
void RecalculateSmartBlock(vd::Document &drawing, const QString &exceptHandle = QString());

// The formatted value: "##,##0" with the decimals after a point (halves away from zero),
// "$" in front when asked.
QString FormatSmartBlockValue(const Decimal &value, long decimals, bool currency);

// Handle of the first primary text (on a thawed layer) whose id field is id; "" when none.
QString FindSmartBlockTextBoxHandle(const vd::Document &drawing, long id);
// The largest whole-number value of field n over the primary texts among the entities of the
// given type ("VDTEXT"); 0 when there is none.
long GetMaxTextBoxField(const vd::Document &drawing, int n, const QString &typeName);
