/*
 * Builds the rows the item editor shows for each item class: a caption and control spec per row,
 * plus the record field that row edits. It also checks stored numbers against the limits of their
 * rows. Row kinds are looked up by name in a hash built once. For each class, ClassTable gives a
 * head that adds the common leading rows, the further rows as kind=field pairs, and the two cost
 * slots; AllClassRows parses all of it once into RecordRow lists. The Row helpers derive a row's
 * length, decimal places and numeric range from its spec, and SetAsideNumbersBeyondTheirBoxes uses
 * them to find stored Long and Single values that fall outside those ranges.
 */
#include "inventory/item_editor_rows.h"

#include "inventory/item_classes.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// ---- the row kinds and the rows of each class

RecordRowSpec TextKind(const QString &caption, int maxLength, const QString &tag = QString())
{
    // Text row: maxLength limits the typed text, and tag is copied as given, empty when none is
    // supplied.
    RecordRowSpec s;
    s.caption = caption;
    s.control = RecordRowControl::Text;
    s.maxLength = maxLength;
    s.tag = tag;
    return s;
}

RecordRowSpec NumberKind(const QString &caption, bool whole, int digits, int places = DefaultRowPlaces)
{
    // Number row: whole marks an integer box; RowNumberEnd and RowPlaces turn digits and places
    // into its range and shown decimals.
    RecordRowSpec s;
    s.caption = caption;
    s.control = RecordRowControl::Number;
    s.whole = whole;
    s.digits = digits;
    s.places = places;
    return s;
}

RecordRowSpec ListKind(const QString &caption, int width, const QString &list)
{
    // List row: its choices come from the selection list named by list, and width is that list's
    // record width.
    RecordRowSpec s;
    s.caption = caption;
    s.control = RecordRowControl::List;
    s.listWidth = width;
    s.listName = list;
    return s;
}

// Row kinds by the name the class table uses: the caption without its colon, with the
// variant's mark in brackets.
const QHash<QString, RecordRowSpec> &RowKinds()
{
    // Built once on first use. QHash::insert replaces an existing name, so a repeated name keeps
    // only its last spec. A name with a bracketed mark is a variant that shares its caption with
    // the plain kind.
    static const QHash<QString, RecordRowSpec> kinds = [] {
        QHash<QString, RecordRowSpec> k;
        auto add = [&k](const QString &name, const RecordRowSpec &spec) { k.insert(name, spec); };
        add(QStringLiteral("Item Name"), TextKind(QStringLiteral("Item Name:"), 40));
        add(QStringLiteral("Manufacturer"), ListKind(QStringLiteral("Manufacturer:"), 30, QStringLiteral("Manufacturer")));
        add(QStringLiteral("Model"), TextKind(QStringLiteral("Model:"), 30));
        add(QStringLiteral("Color"), ListKind(QStringLiteral("Color:"), 15, QStringLiteral("Color")));
        add(QStringLiteral("Type"), TextKind(QStringLiteral("Type:"), 25));
        add(QStringLiteral("Volts"), NumberKind(QStringLiteral("Volts:"), false, 3, 2));
        // Same caption as the Volts number box, but a 10-character text row, used where a class
        // keeps Volts in Text10_1.
        add(QStringLiteral("Volts [text]"), TextKind(QStringLiteral("Volts:"), 10, QStringLiteral("2")));
        add(QStringLiteral("Amps"), NumberKind(QStringLiteral("Amps:"), false, 3, 4));
        add(QStringLiteral("Watts"), NumberKind(QStringLiteral("Watts:"), false, 5, 2));
        add(QStringLiteral("Coil Volts"), NumberKind(QStringLiteral("Coil Volts:"), false, 3, 2));
        add(QStringLiteral("Interrupting Capacity"), NumberKind(QStringLiteral("Interrupting Capacity:"), false, 6, 2));
        add(QStringLiteral("HP"), NumberKind(QStringLiteral("HP:"), false, 5));
        add(QStringLiteral("Baud Rate"), NumberKind(QStringLiteral("Baud Rate:"), false, 7));
        // A cost is 0 to MostItemCost (ItemCostFault).
        for (const char *c : {"My Cost", "Retail Cost"}) {
            // Cost rows use CostWholeDigits and CostDecimalPlaces. Setting cost makes
            // RowNumberLeast give 0 and sends RowTakesNumber to ItemCostFault instead of the digit
            // limits.
            RecordRowSpec cost = NumberKind(QString::fromLatin1(c) + u':', false, CostWholeDigits, CostDecimalPlaces);
            cost.cost = true;
            add(QString::fromLatin1(c), cost);
        }
        // One-digit whole boxes.
        for (const char *c : {"Phases", "Poles"})
            add(QString::fromLatin1(c), NumberKind(QString::fromLatin1(c) + u':', true, 1));
        // Capacity as a two-digit whole box; plain Capacity below is a 15-character text.
        add(QStringLiteral("Capacity [number]"), NumberKind(QStringLiteral("Capacity:"), true, 2));
        add(QStringLiteral("Number Of Holes"), NumberKind(QStringLiteral("Number Of Holes:"), true, 2));
        for (const char *c : {"Number Of Ports", "Number Of Lines", "Number Of Phones", "SEER Rating",
                              "Number Of Nozzles", "Number Of Conductors"})
            add(QString::fromLatin1(c), NumberKind(QString::fromLatin1(c) + u':', true, 3));
        for (const char *c : {"Number Of Terminals", "Number Of Rows", "Number Of Pairs", "Gallons"})
            add(QString::fromLatin1(c), NumberKind(QString::fromLatin1(c) + u':', true, 4));
        for (const char *c : {"BTU's", "Decibels", "VA", "KVA", "RPM"})
            add(QString::fromLatin1(c), NumberKind(QString::fromLatin1(c) + u':', true, 5));
        for (const char *c : {"Height", "Width", "Length", "Depth", "Thickness", "Diameter", "Cubic Volume"})
            add(QString::fromLatin1(c), TextKind(QString::fromLatin1(c) + u':', 20, QStringLiteral("3")));
        add(QStringLiteral("Size"), TextKind(QStringLiteral("Size:"), 25, QStringLiteral("3")));
        // Size variants: 15 characters with tag 3, or 25 characters with no tag.
        add(QStringLiteral("Size [15]"), TextKind(QStringLiteral("Size:"), 15, QStringLiteral("3")));
        add(QStringLiteral("Size [free text]"), TextKind(QStringLiteral("Size:"), 25));
        add(QStringLiteral("Range"), TextKind(QStringLiteral("Range:"), 25));
        add(QStringLiteral("Wire Size"), TextKind(QStringLiteral("Wire Size:"), 25, QStringLiteral("4")));
        for (const char *c : {"Capacity", "Flow Rate", "Resolution", "Output", "Noise", "Sensitivity"})
            add(QString::fromLatin1(c), TextKind(QString::fromLatin1(c) + u':', 15));
        add(QStringLiteral("Speed"), TextKind(QStringLiteral("Speed:"), 20));
        add(QStringLiteral("Rating"), TextKind(QStringLiteral("Rating:"), 10));
        add(QStringLiteral("Frame"), TextKind(QStringLiteral("Frame:"), 10));
        // Rating drawn from the Rating selection list; plain Rating is free text of the same
        // width.
        add(QStringLiteral("Rating [list]"), ListKind(QStringLiteral("Rating:"), 10, QStringLiteral("Rating")));
        add(QStringLiteral("Gas Type"), ListKind(QStringLiteral("Gas Type:"), 10, QStringLiteral("Gas Type")));
        add(QStringLiteral("Material"), ListKind(QStringLiteral("Material:"), 25, QStringLiteral("Material")));
        add(QStringLiteral("Display Type"), ListKind(QStringLiteral("Display Type:"), 15, QStringLiteral("Display Type")));
        add(QStringLiteral("Temperature Range"),
            ListKind(QStringLiteral("Temperature Range:"), 15, QStringLiteral("Temperature Range")));
        add(QStringLiteral("Conductor Type"),
            ListKind(QStringLiteral("Conductor Type:"), 15, QStringLiteral("Conductor Type")));
        add(QStringLiteral("Conductor Material"),
            ListKind(QStringLiteral("Conductor Material:"), 25, QStringLiteral("Conductor Material")));
        add(QStringLiteral("Status"), ListKind(QStringLiteral("Status:"), 20, QStringLiteral("Status")));
        add(QStringLiteral("Number"), TextKind(QStringLiteral("Number:"), 30));
        add(QStringLiteral("Location"), TextKind(QStringLiteral("Location:"), 30));
        for (const char *c : {"Issue Date", "Expiration Date", "Contact Name", "Contact Phone"})
            add(QString::fromLatin1(c), TextKind(QString::fromLatin1(c) + u':', 20));
        return k;
    }();
    return kinds;
}

// The rows of each class: head (A, B or -), the further rows as "kind=field" joined by
// ";", and the cost pair.
struct ClassRows
{
    // Head A adds Item Name, Manufacturer, Model, Color and Type rows before the further rows, and
    // B adds the same rows without Color. A dash adds none, so those classes name Item Name and
    // any others in their own rows.
    const char *head;
    // Row-kind name and field short name pairs, in display order, with the short names read by
    // FieldByShortName.
    const char *rows;
    // My-cost field, then retail-cost field, as S short names.
    const char *costs;
};

// clang-format off
constexpr ClassRows ClassTable[ItemClassCount] = {
    {"A", "SEER Rating=L1;BTU's=L2;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Height=Text20_1;Width=Text20_2;Length=Text20_3", "S1;S2"},
    {"A", "BTU's=L1;Gas Type=Text10_1;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Capacity=Text15_2;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S1;S2"},
    {"A", "Capacity=Text15_2;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Capacity=Text15_2;BTU's=L1;Gas Type=Text10_1;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "BTU's=L1;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S1;S2"},
    {"A", "BTU's=L1;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"-", "Item Name=Name;Manufacturer=Text30_1;Model=Text30_2;Color=Text15_1;Capacity=Text15_2;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Display Type=Text15_2;Size=Text25_2;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Watts=S1", "S2;S3"},
    {"A", "Size=Text25_2", "S1;S2"},
    {"B", "Poles=L1;Interrupting Capacity=S1;Volts [text]=Text10_1;Amps=S2", "S3;S4"},
    {"A", "Material=Text25_2;Size=Text25_3", "S1;S2"},
    {"A", "Rating=Text10_1;Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Flow Rate=Text15_2;Speed=Text20_1;Volts=S1;Amps=S2;Watts=S3;Height=Text20_2;Width=Text20_3;Length=Text20_4", "S4;S5"},
    {"B", "Size=Text25_2", "S1;S2"},
    {"B", "Material=Text25_2;Size=Text25_3;Length=Text20_1", "S1;S2"},
    {"B", "", "S1;S2"},
    {"B", "Material=Text25_2;Size=Text25_3;Length=Text20_1", "S1;S2"},
    {"A", "Material=Text25_2;Size=Text25_3;Cubic Volume=Text20_1", "S1;S2"},
    {"A", "Material=Text25_2;Size=Text25_3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S1;S2"},
    {"-", "Item Name=Name", "S1;S2"},
    {"A", "Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "Size=Text25_2;Phases=L1;Interrupting Capacity=S1;Volts [text]=Text10_1;Amps=S2;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S3;S4"},
    {"B", "Material=Text25_2;Size=Text25_3", "S1;S2"},
    {"A", "HP=S1;RPM=L1;Frame=Text10_1;Phases=L2;Volts=S2;Amps=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Size=Text25_2;Decibels=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "Size=Text25_2;Flow Rate=Text15_1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "VA=L1;Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "Number Of Ports=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "VA=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "Size=Text25_2;Flow Rate=Text15_1;Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Size=Text25_2;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "Resolution=Text15_2;Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Material=Text25_2;HP=S1;Capacity [number]=L1;Gallons=S2;Number Of Nozzles=L2;Volts=S3;Amps=S4;Watts=S5;Depth=Text20_1;Width=Text20_2;Length=Text20_3", "S6;S7"},
    {"B", "Material=Text25_2;Size=Text25_3;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"B", "Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"B", "Material=Text25_2;Size=Text25_3;Number Of Holes=L1", "S1;S2"},
    {"A", "Size=Text25_1;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Poles=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "Poles=L1;Temperature Range=Text20_1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "Material=Text25_2;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Number Of Lines=L1", "S1;S2"},
    {"B", "Display Type=Text15_1;Number Of Lines=L1;Number Of Phones=L2;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "Display Type=Text15_1;Number Of Lines=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "", "S1;S2"},
    {"A", "Display Type=Text15_2;Resolution=Text15_3;Size [15]=Text15_4;Volts=S1;Amps=S2;Watts=S3;Height=Text20_1;Width=Text20_2;Length=Text20_3", "S4;S5"},
    {"A", "Material=Text25_2", "S1;S2"},
    {"A", "Rating [list]=Text10_1;Wire Size=Text25_2;Number Of Conductors=L1;Conductor Type=Text15_2;Conductor Material=Text25_3;Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Material=Text25_2;Height=Text20_1;Width=Text20_2;Length=Text20_3;Thickness=Text20_4", "S1;S2"},
    {"A", "HP=S1;Volts=S2;Amps=S3;Watts=S4", "S5;S6"},
    {"A", "Baud Rate=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"A", "Number Of Terminals=L1;Number Of Rows=L2;Number Of Pairs=L3;Depth=Text20_1;Width=Text20_2;Length=Text20_3", "S1;S2"},
    {"A", "Sensitivity=Text15_2;Output=Text15_3;Noise=Text15_4;Volts=S1;Amps=S2;Diameter=Text20_1;Height=Text20_2;Width=Text20_3;Length=Text20_4", "S3;S4"},
    {"B", "KVA=L1;Volts=S1;Amps=S2", "S3;S4"},
    {"A", "Range=Text25_2;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "Size [free text]=Text25_2;Rating=Text10_1;Poles=L1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "Rating=Text10_1;Volts=S1;Amps=S2;Watts=S3", "S4;S5"},
    {"B", "Poles=L1;Coil Volts=S1;Volts=S2;Amps=S3;Watts=S4", "S5;S6"},
    {"-", "Item Name=Name;Type=Text25_1;Number=Text30_1;Issue Date=Text20_1;Expiration Date=Text20_2;Location=Text30_2;Contact Name=Text20_4;Contact Phone=Text20_3;Status=Text20_5", "S1;S2"},
};
// clang-format on

RecordField FieldByShortName(const QString &name)
{
    // Resolves the short names used in ClassTable. Example: "L2" gives LongField(2), "S6" gives
    // SingleField(6), and "Text20_1" is found by name in DbItemRecordLayout. Anything else gives
    // None.
    if (name == QLatin1String("Name"))
        return RecordField::ItemName;
    // L takes a single digit only.
    if (name.startsWith(u'L') && name.size() == 2)
        return LongField(name.mid(1).toInt());
    // S takes one or two characters after it that read as a number above 0; "S0" falls through to
    // the layout search.
    if (name.startsWith(u'S') && name.size() <= 3 && name.mid(1).toInt() > 0)
        return SingleField(name.mid(1).toInt());
    for (const RecordFieldInfo &info : DbItemRecordLayout())
        if (name == QLatin1String(info.name))
            return info.field;
    return RecordField::None;
}

const QList<QList<RecordRow>> &AllClassRows()
{
    // Parsed once on first use. Class n sits at index n - 1 because ClassTable has no entry for
    // class 0.
    static const QList<QList<RecordRow>> all = [] {
        QList<QList<RecordRow>> out;
        const auto &kinds = RowKinds();
        auto row = [&kinds](const QString &kind, const QString &field) {
            RecordRow r;
            // An unknown kind gives a default spec with an empty caption. The assertion catches
            // that, and unknown fields, only in debug builds.
            r.spec = kinds.value(kind);
            r.field = FieldByShortName(field);
            Q_ASSERT(!r.spec.caption.isEmpty() && r.field != RecordField::None);
            return r;
        };
        for (const ClassRows &c : ClassTable) {
            QList<RecordRow> rows;
            const QString head = QString::fromLatin1(c.head);
            if (head != QLatin1String("-")) {
                rows << row(QStringLiteral("Item Name"), QStringLiteral("Name"))
                     << row(QStringLiteral("Manufacturer"), QStringLiteral("Text30_1"))
                     << row(QStringLiteral("Model"), QStringLiteral("Text30_2"));
                if (head == QLatin1String("A"))
                    rows << row(QStringLiteral("Color"), QStringLiteral("Text15_1"));
                rows << row(QStringLiteral("Type"), QStringLiteral("Text25_1"));
            }
            // SkipEmptyParts lets classes with an empty rows text (20 and 50) end up with only
            // their head and cost rows.
            const QStringList further = QString::fromLatin1(c.rows).split(u';', Qt::SkipEmptyParts);
            for (const QString &item : further)
                rows << row(item.section(u'=', 0, 0), item.section(u'=', 1));
            const QStringList costs = QString::fromLatin1(c.costs).split(u';');
            // Cost rows always come last, My Cost before Retail Cost. A missing part gives an
            // empty name and so the None field.
            rows << row(QStringLiteral("My Cost"), costs.value(0)) << row(QStringLiteral("Retail Cost"), costs.value(1));
            out << rows;
        }
        return out;
    }();
    return all;
}

} // namespace

QList<RecordRow> GetRecordEditorRows(int itemClass)
{
    // Returns a copy of the prebuilt list; any class outside 1..64, including 0, gives no rows.
    if (itemClass < 1 || itemClass > ItemClassCount)
        return {};
    return AllClassRows().at(itemClass - 1);
}

int RowLength(const RecordRowSpec &spec)
{
    // Character width of a row: the list's record width, the text's maximum length, or 0 for a
    // number box.
    return spec.control == RecordRowControl::List ? spec.listWidth : spec.control == RecordRowControl::Text ? spec.maxLength : 0;
}

// Decimal places a number box shows: 0 for whole boxes, otherwise places with a negative read as
// 0.
int RowPlaces(const RecordRowSpec &spec) { return spec.whole ? 0 : std::max(spec.places, 0); }

Decimal RowNumberEnd(const RecordRowSpec &spec)
{
    // A whole box ends at Decimal(1) shifted right by minus its digit count, less 1. Other boxes
    // end at the largest value MostKeptAsTyped allows for their digits and places.
    if (spec.whole)
        return Decimal(1).shiftedRight(-spec.digits) - Decimal(1);
    return MostKeptAsTyped(spec.digits, RowPlaces(spec));
}

// Ranges are symmetric around zero, except cost rows, which start at 0.
Decimal RowNumberLeast(const RecordRowSpec &spec) { return spec.cost ? Decimal(0) : -RowNumberEnd(spec); }

bool RowTakesNumber(const RecordRowSpec &spec, const Decimal &value)
{
    // Cost rows are judged only by ItemCostFault: an empty fault text means the value fits.
    if (spec.cost)
        return ItemCostFault(value, false).isEmpty();
    // The lower bound is checked on the value as given, before any rounding.
    if (value < RowNumberLeast(spec))
        return false;
    const Decimal end = RowNumberEnd(spec);
    // A whole box compares the value rounded half-to-even. With an end of 9, the value 9.4 rounds
    // to 9 and fits, while 9.5 rounds to 10 and does not.
    if (spec.whole)
        return value.rounded(0, Decimal::Half::ToEven) <= end;
    return value <= end;
}

// Caption without a trailing colon: "Volts:" gives "Volts".
QString RowName(const RecordRowSpec &spec) { return spec.caption.chopped(spec.caption.endsWith(QLatin1Char(':')) ? 1 : 0); }

QString RowNumberBeyondWords(const RecordRowSpec &spec, const QString &stored)
{
    // Message naming the row, the stored text and the box's range, with both bounds in plain
    // decimal text.
    return QStringLiteral("%1 is \"%2\", beyond the %3 to %4 its box in the item editor takes")
        .arg(RowName(spec), stored, RowNumberLeast(spec).toPlainText(), RowNumberEnd(spec).toPlainText());
}

// Checks every non-cost number row of the record's own class. For each stored value the box could
// not take, it records a message and passes the field to SetNumberAside. An ItemClass outside
// 1..64 has no rows, so nothing changes and the list is empty.
QStringList SetAsideNumbersBeyondTheirBoxes(DbItemRecord &record)
{
    QStringList told;
    for (const RecordRow &row : GetRecordEditorRows(int(record.ItemClass))) {
        if (row.spec.control != RecordRowControl::Number || row.spec.cost)
            continue;
        // When RecordLong gives a pointer, the field is checked as a whole number; when it gives
        // none, RecordSingle is tried.
        if (qint32 *whole = RecordLong(record, row.field)) {
            if (!RowTakesNumber(row.spec, Decimal(*whole))) {
                told << RowNumberBeyondWords(row.spec, QString::number(*whole));
                SetNumberAside(record, row.field);
            }
        } else if (float *single = RecordSingle(record, row.field)) {
            if (!RowTakesNumber(row.spec, Decimal::FromSingle(*single))) {
                // A finite float is quoted in its shortest text; NaN and infinities get a "not a
                // number" message instead.
                told << (std::isfinite(*single) ? RowNumberBeyondWords(row.spec, ShortestSingleText(*single))
                                                : RowName(row.spec) + QStringLiteral(" is not a number"));
                SetNumberAside(record, row.field);
            }
        }
    }
    // One message per value set aside, in row order.
    return told;
}
