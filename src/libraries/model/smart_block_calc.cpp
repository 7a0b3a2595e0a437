/*
 * Works out the calculated boxes of a smart block from fields stored in the URLs of text box
 * primaries. BuildSmartBlockCalculations reads each calculated box's id list and orders the boxes
 * so that each one follows the calculated boxes it reads. It turns the ids into handles in the
 * global SmartBlockCalculations. RecalculateSmartBlock then walks that list and writes each
 * computed text into its box, so later entries see earlier results. The list holds handles and
 * per-box settings, so it must be rebuilt when boxes, ids or sources change.
 */
#include "libraries/model/smart_block_calc.h"

#include "libraries/model/text_boxes.h"
#include "platform/decimal.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

// Starts with the single empty entry 0, which each build restores.
std::vector<SmartBlockCalculation> SmartBlockCalculations(1);

namespace {

const QString Comma = QStringLiteral(",");
const QString Field127 = QString(QChar(127));
// Only the upper side is checked: negative results have no limit here.
constexpr long OverflowLimit = 9999999;
// Decimals taken from a box are clamped to 0..10, both for rounding a quotient and for formatting.
constexpr long MaxDecimals = 10;

// Fields are 1-based positions in the URL, separated by character 127.
double NumberField(const vd::Entity &e, int n) { return GETVALUEFROMSTRINGBYPOSITION(e.url(), n, Field127); }
// Rounded to the nearest whole number, so 2.6 in an id field reads as 3.
long WholeField(const vd::Entity &e, int n) { return std::lround(NumberField(e, n)); }

bool IsPrimaryText(const vd::Document &drawing, const vd::EntityPtr &e)
{
    // Only primary texts on thawed layers take part, both in the build and in id lookups.
    return e->kind() == vd::EntityKind::Text && TextBoxRoleOf(*e) == TextBoxPrimary && !drawing.isOnFrozenLayer(*e);
}

// The comma items of a list; an empty text has none.
QStringList Items(const QString &list) { return list.isEmpty() ? QStringList() : list.split(Comma); }

// One calculated box found while building: its id, its primary's handle, its raw source id list
// and its kind. Done marks it as placed in the list.
struct Collected
{
    long Id = 0;
    QString Handle;
    QString Sources;
    long Kind = 0;
    bool Done = false;
};

// The leading number of a text, as LeadingNumber finds it ("12abc" is 12, "abc" 0), taken as
// the decimal it is written as.
Decimal LeadingAmount(const QString &text)
{
    // Matches leading whitespace, an optional sign, then digits with an optional point or a
    // fraction with a leading point, then an optional exponent.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return Decimal();
    // A number too long for a decimal is far beyond the overflow limit: its nearest double says so.
    return Decimal::FromText(m.captured(0)).value_or(Decimal::FromDouble(LeadingNumber(text)));
}

// A source text as a number: "$" and "," taken out, then its leading number.
struct SourceValue
{
    bool Blank = true;
    Decimal Value;
};

SourceValue ReadSource(const vd::Document &drawing, const QString &handle)
{
    const QString h = handle.trimmed();
    // A blank handle, or a handle that is not found, reads as blank rather than as zero.
    const vd::EntityPtr e = h.isEmpty() ? nullptr : drawing.findByHandle(h);
    if (!e)
        return {};
    const QString text = TextBoxUrlField(*e, TextBoxTextField);
    // A box holding only whitespace is blank, so it is left out of sums, maximum and minimum
    // rather than counted as 0.
    if (text.trimmed().isEmpty())
        return {};
    // "$1,250.50" becomes "1250.50" and reads as 1250.50; "12abc" reads as 12.
    return {false, LeadingAmount(FilterCharacters(text, 1, QStringLiteral("$,")))};
}

QString GroupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

} // namespace

QString FormatSmartBlockValue(const Decimal &value, long decimals, bool currency)
{
    const int d = int(std::clamp(decimals, 0L, MaxDecimals));
    // Halves round away from zero, as the format pattern does.
    const Decimal rounded = value.rounded(d, Decimal::Half::AwayFromZero);
    // The digits come from the absolute value and the sign is added back, then "$" goes in front:
    // -1234.5 with 2 decimals as currency gives "$-1,234.50".
    const QString fixed = (rounded.isNegative() ? -rounded : rounded).toFixedText(d);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString text = GroupThousands(point < 0 ? fixed : fixed.left(point));
    if (point >= 0)
        text += fixed.mid(point);
    if (rounded.isNegative())
        text.prepend(QLatin1Char('-'));
    if (currency)
        text.prepend(QLatin1Char('$'));
    return text;
}

QString FindSmartBlockTextBoxHandle(const vd::Document &drawing, long id)
{
    // Entities are scanned in drawing order, so when two boxes share an id the first one wins.
    for (const vd::EntityPtr &e : drawing.entities())
        if (IsPrimaryText(drawing, e) && WholeField(*e, SmartBlockIdField) == id)
            return e->handle();
    return QString();
}

long GetMaxTextBoxField(const vd::Document &drawing, int n, const QString &typeName)
{
    long best = 0;
    bool any = false;
    for (const vd::EntityPtr &e : drawing.entities()) {
        // The type name is compared without case. The result starts from the first value found, so
        // negatives survive: values -3 and -5 give -3.
        if (e->typeName().compare(typeName, Qt::CaseInsensitive) != 0 || drawing.isOnFrozenLayer(*e)
            || TextBoxRoleOf(*e) != TextBoxPrimary)
            continue;
        const long v = WholeField(*e, n);
        if (!any || v > best)
            best = v;
        any = true;
    }
    return any ? best : 0;
}

void BuildSmartBlockCalculations(const vd::Document &drawing)
{
    // Resets the list to its empty entry 0 every time, so handles from an earlier build do not
    // survive.
    SmartBlockCalculations.assign(1, SmartBlockCalculation());
    std::vector<Collected> collected(1); // entry 0: id 0, counts as done
    collected[0].Done = true;
    for (const vd::EntityPtr &e : drawing.entities()) {
        if (!IsPrimaryText(drawing, e))
            continue;
        const long kind = WholeField(*e, SmartBlockCalcKindField);
        const QString sources = TextBoxUrlField(*e, SmartBlockSourcesField).trimmed();
        // Typed boxes (kind 0) and calculated boxes without sources stay out, and they count as
        // ready to any box that reads them.
        if (kind > 0 && !sources.isEmpty())
            collected.push_back({WholeField(*e, SmartBlockIdField), e->handle(), sources, kind, false});
    }

    const auto isReady = [&](long id) {
        for (const Collected &c : collected)
            if (c.Id == id)
                return c.Done;
        return true; // a plain entry box or no box at all
    };
    const auto sourceIds = [](const Collected &c) {
        std::vector<long> ids;
        const QStringList items = Items(c.Sources);
        // A percentage reads only its first item as a box id; its second item is the percentage
        // itself.
        const qsizetype n = c.Kind == SmartBlockCalcPercentage ? std::min<qsizetype>(items.size(), 1) : items.size();
        for (qsizetype i = 0; i < n; ++i)
            ids.push_back(std::lround(GETVALUEFROMSTRINGBYPOSITION(c.Sources, int(i + 1), Comma)));
        return ids;
    };

    // Each pass places every box whose sources are all done. If box 4 sums boxes 3 and 1, box 3
    // sums boxes 1 and 2, and both are collected in that order, the first pass places 3 and the
    // second places 4.
    size_t remaining = collected.size() - 1;
    while (remaining > 0) {
        size_t madeReady = 0;
        for (size_t i = 1; i < collected.size(); ++i) {
            Collected &c = collected[i];
            if (c.Done)
                continue;
            const std::vector<long> ids = sourceIds(c);
            if (!std::all_of(ids.begin(), ids.end(), isReady))
                continue;
            c.Done = true;
            ++madeReady;
            --remaining;
            SmartBlockCalculation entry;
            // Ids become handles here. An id with no box gives an empty handle, which reads as
            // blank when calculating.
            entry.Target = FindSmartBlockTextBoxHandle(drawing, c.Id);
            for (const long id : ids)
                entry.Sources = ADDTODELIMITEDSTRING(entry.Sources, FindSmartBlockTextBoxHandle(drawing, id), Comma);
            if (c.Kind == SmartBlockCalcPercentage)
                entry.Sources += Comma + GetDelimitedField(c.Sources, 2, Comma);
            entry.Kind = c.Kind;
            // Decimals and currency come from the target box; a missing target leaves 0 decimals
            // and no currency.
            if (const vd::EntityPtr target = drawing.findByHandle(entry.Target)) {
                entry.Decimals = WholeField(*target, SmartBlockDecimalsField);
                entry.Currency = NumberField(*target, SmartBlockCurrencyField) != 0;
            }
            SmartBlockCalculations.push_back(entry);
        }
        if (madeReady == 0) {
            // The rest read each other in a circle: they stay uncalculated.
            LogLine(QStringLiteral("    - Smart block calculations left out (circular sources): ")
                    + QString::number(remaining));
            break;
        }
    }
}

QString CalculateSmartBlockTextValue(const vd::Document &drawing, const SmartBlockCalculation &entry)
{
    const QStringList items = Items(entry.Sources);
    Decimal r;
    bool valid = false;
    switch (entry.Kind) {
    case SmartBlockCalcSum:
        for (const QString &h : items) {
            const SourceValue v = ReadSource(drawing, h);
            if (!v.Blank) {
                r += v.Value;
                valid = true;
            }
        }
        break;
    case SmartBlockCalcProduct:
    case SmartBlockCalcDifference:
    case SmartBlockCalcQuotient:
        // These kinds need exactly two sources; any other count gives an empty text.
        if (items.size() == 2) {
            const SourceValue a = ReadSource(drawing, items[0]);
            const SourceValue b = ReadSource(drawing, items[1]);
            if (!a.Blank && !b.Blank) {
                valid = true;
                // A quotient needs a divisor above zero, otherwise the box is left empty. It is
                // rounded to the box's decimals, so 10 / 3 with 2 decimals is 3.33.
                if (entry.Kind == SmartBlockCalcProduct)
                    r = a.Value * b.Value;
                else if (entry.Kind == SmartBlockCalcDifference)
                    r = a.Value - b.Value;
                else if (b.Value > 0)
                    r = a.Value.dividedBy(b.Value, int(std::clamp(entry.Decimals, 0L, MaxDecimals)),
                                          Decimal::Half::AwayFromZero);
                else
                    valid = false;
            }
        }
        break;
    case SmartBlockCalcPercentage:
        if (items.size() == 2) {
            const SourceValue a = ReadSource(drawing, items[0]);
            if (!a.Blank) {
                valid = true;
                // The product is shifted two decimal places, so a percentage of 15 on 80 gives 12.
                r = (LeadingAmount(items[1]) * a.Value).shiftedRight(2);
            }
        }
        break;
    case SmartBlockCalcMaximum:
    case SmartBlockCalcMinimum:
        // Blank boxes take no part: the first filled box starts the comparison.
        for (const QString &h : items) {
            const SourceValue v = ReadSource(drawing, h);
            if (v.Blank)
                continue;
            if (!valid || (entry.Kind == SmartBlockCalcMaximum ? v.Value > r : v.Value < r))
                r = v.Value;
            valid = true;
        }
        break;
    default:
        break;
    }
    if (!valid)
        return QString();
    // The limit is checked on the exact value, before it is rounded for display.
    if (r.overflowed() || r > OverflowLimit)
        return QStringLiteral("-Overflow-");
    return FormatSmartBlockValue(r, entry.Decimals, entry.Currency);
}

void RecalculateSmartBlock(vd::Document &drawing, const QString &exceptHandle)
{
    // Entry 0 is skipped. Entries run in list order, so each box reads results that the entries
    // before it have already updated.
    for (size_t i = 1; i < SmartBlockCalculations.size(); ++i) {
        const SmartBlockCalculation &entry = SmartBlockCalculations[i];
        if (entry.Target == exceptHandle)
            continue;
        const vd::EntityPtr target = drawing.findByHandle(entry.Target);
        // Entries whose box has been erased since the build are skipped.
        if (!target)
            continue;
        const QString text = CalculateSmartBlockTextValue(drawing, entry);
        // An amount is never cut: a box of one line too narrow for it grows.
        ChangeTextBoxText(drawing, target, text);
        target->update();
        UpdateTextBox(drawing, target, true);
    }
}
