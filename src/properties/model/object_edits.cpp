/*
 * Applies properties-pane edits to the objects of a named selection set. Each function gets the
 * objects once through SetObjects and changes labels, scales, angles, bulges or data strings in
 * place. Label fields are read and written by number, comma-separated, through LabelField and
 * SetLabelField. Dimension and text-box data use the data-string delimiter instead. The functions
 * return counts or status codes, and two validators check typed rotation and bulge entries.
 */
#include "properties/model/object_edits.h"

#include "libraries/model/text_boxes.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"

#include <cmath>
#include <numbers>

namespace {
const QString Comma = QStringLiteral(",");

QString LabelField(const vd::Entity &e, int n) { return GetDelimitedField(e.label(), n, Comma); }

// The label is one string, so the whole label is rebuilt with one field replaced and stored back.
void SetLabelField(vd::Entity &e, int n, const QString &value)
{
    QString label = e.label();
    SetDelimitedField(label, n, value, Comma);
    e.setLabel(label);
}

// Prints the two-decimal value with 15 significant digits: 37.5 stays 37.5 and 33.333 becomes
// 33.33.
QString Rounded2(double v) { return QString::number(std::round(v * 100.0) / 100.0, 'g', 15); }

// The set's objects; empty for a missing set.
std::vector<vd::EntityPtr> SetObjects(vd::Document &drawing, const QString &setName)
{
    // A set that is not found gives an empty vector, so every caller's loop then does nothing.
    std::vector<vd::EntityPtr> out;
    if (const vd::SelectionSet *set = drawing.sets().find(setName))
        for (int i = 0; i < set->count(); ++i)
            out.push_back(set->at(i));
    return out;
}
} // namespace

// Objects that are not inserts are passed over and not counted. Example: base 2 in field 18 and
// 150 percent set both scales to 3.
long SetSelectionInsertScale(vd::Document &drawing, double percent, const QString &setName)
{
    long changed = 0;
    for (const vd::EntityPtr &e : SetObjects(drawing, setName)) {
        auto *insert = dynamic_cast<vd::InsertEnt *>(e.get());
        if (!insert)
            continue;
        SetLabelField(*insert, 10, Rounded2(percent));
        double base = LabelField(*insert, 18).toDouble();
        if (!(base > 0)) {
            // Kept whole: a ratio's scale (1/48, 1/9999) to two decimals is another size, or none.
            base = insert->xScale();
            SetLabelField(*insert, 18, QString::number(base, 'g', 15));
        }
        insert->setXScale(base * percent / 100.0);
        insert->setYScale(base * percent / 100.0);
        ++changed;
    }
    return changed;
}

long RotateSelectionToAngle(vd::Document &drawing, const std::vector<double> &targets, double cx, double cy,
                            const QString &setName)
{
    // An empty or missing set returns -1 before anything turns.
    const auto objects = SetObjects(drawing, setName);
    if (objects.empty())
        return -1;
    // i counts every object, HIGHLIGHT ones included, so targets[i] pairs with the set's positions
    // and a HIGHLIGHT object's target goes unused.
    for (size_t i = 0; i < objects.size(); ++i) {
        const vd::EntityPtr &e = objects[i];
        if (e->layerName().compare(QLatin1String("HIGHLIGHT"), Qt::CaseInsensitive) == 0)
            continue;
        // Too few targets ends the walk as an error would; what was turned stays turned.
        if (i >= targets.size())
            return -1;
        const double stored = LabelField(*e, 9).toDouble();
        // The turn is the difference from the stored angle, so a second call with the same targets
        // turns nothing.
        e->rotate({cx, cy}, targets[i] - stored);
        // Example: a target of -pi/2 is -90 degrees, normalised to 270 and stored as 4.71238898.
        double degrees = std::fmod(RadiansToDegrees(targets[i]), 360.0);
        if (degrees < 0)
            degrees += 360.0;
        const double radians = std::round(DegreesToRadians(degrees) * 1e8) / 1e8;
        SetLabelField(*e, 9, QString::number(radians, 'g', 15));
    }
    return 0;
}

long SetSelectionInsertProperties(vd::Document &drawing, const QString &setName, const QString &property,
                                  const std::vector<double> &values)
{
    // Upper-casing makes the name case-insensitive. An unknown name changes and counts nothing.
    const QString name = property.toUpper();
    long count = 0;
    const auto objects = SetObjects(drawing, setName);
    // Stops at the shorter of the set and values. values[i] pairs with the set's i-th object, not
    // the i-th insert.
    for (size_t i = 0; i < objects.size() && i < values.size(); ++i) {
        auto *insert = dynamic_cast<vd::InsertEnt *>(objects[i].get());
        if (!insert)
            continue;
        const double v = values[i];
        if (name == QLatin1String("ROTATION"))
            insert->setRotation(v);
        else if (name == QLatin1String("XSCALE"))
            insert->setXScale(v);
        else if (name == QLatin1String("PENCOLOR"))
            insert->setPenColor(vd::Color::index(int(v)));
        else if (name == QLatin1String("PENSTYLE"))
            insert->setPenStyle(int(v));
        else if (name == QLatin1String("PENWIDTH"))
            insert->setPenWidth(v);
        else
            continue;
        ++count;
    }
    return count;
}

long SetSelectionScaleReference(vd::Document &drawing, long value, const QString &setName)
{
    long visited = 0;
    for (const vd::EntityPtr &e : SetObjects(drawing, setName)) {
        const long itemType = LabelField(*e, 3).toLong();
        // Every object is visited and counted. A field 3 with no number reads as 0, so that object
        // takes field 12.
        SetLabelField(*e, itemType == 10101 || itemType == 10201 ? 15 : 12, QString::number(value));
        ++visited;
    }
    return visited;
}

// Only polylines with at least one vertex change, but every object of the set is counted.
long SetSelectionArcBulge(vd::Document &drawing, double bulge, const QString &setName)
{
    long visited = 0;
    for (const vd::EntityPtr &e : SetObjects(drawing, setName)) {
        if (auto *p = dynamic_cast<vd::PolylineEnt *>(e.get()); p && p->vertexCount() > 0)
            p->setBulge(0, bulge);
        ++visited;
    }
    return visited;
}

// Example: a length of 96 at ratio 48 shows 2, formatted by FormatInchesAsText. Any nonzero mode
// shows the own text, with a single space standing for an empty one.
QString DimensionDisplayText(double measuredLength, long displayMode, const QString &ownText, double scaleRatio)
{
    if (displayMode == 0)
        return FormatInchesAsText(scaleRatio > 0 ? measuredLength / scaleRatio : measuredLength, false);
    return ownText.isEmpty() ? QStringLiteral(" ") : ownText;
}

long SetSelectionDimensionDisplay(vd::Document &drawing, long displayMode, const QString *text, double scaleRatio,
                                  const QString &setName)
{
    const QString sep = DataStringDelimiter();
    long changed = 0;
    for (const vd::EntityPtr &e : SetObjects(drawing, setName)) {
        auto *dim = dynamic_cast<vd::DimensionEnt *>(e.get());
        if (!dim)
            continue;
        // The dimension's data string is kept in its URL.
        QString data = dim->url();
        // A dimension without a data string yet gets its two fields.
        if (data.trimmed().isEmpty())
            data = sep;
        // Field 1 is written every time, field 2 only when text is given. The shown text is
        // recomputed from field 2 either way.
        SetDataStringField(data, 1, QString::number(displayMode), sep);
        if (text)
            SetDataStringField(data, 2, text->isEmpty() ? QStringLiteral(" ") : *text, sep);
        dim->setUrl(data);
        dim->setDimText(DimensionDisplayText(dim->dimLength(), displayMode, GetDelimitedField(data, 2, sep), scaleRatio));
        ++changed;
    }
    return changed;
}

long SetSelectionTextBoxText(vd::Document &drawing, const QString &text, const QString &setName)
{
    // A missing set gives 0. Primaries are gathered before any text changes, and the set is laid
    // out again once, only when at least one box changed.
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set)
        return 0;
    std::vector<vd::EntityPtr> primaries;
    for (const vd::EntityPtr &e : SetObjects(drawing, setName))
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            primaries.push_back(e);
    for (const vd::EntityPtr &primary : primaries)
        ChangeTextBoxText(drawing, primary, text);
    if (!primaries.empty())
        RelayoutTextBoxesInSelection(drawing, *set);
    return long(primaries.size());
}

bool ValidRotationEntry(double degrees) { return degrees >= LeastRotationEntry && degrees <= MostRotationEntry; }

// An empty entry is valid. A leading minus is refused before parsing, and anything else must parse
// as a number no larger than MostBulgeEntry.
bool ValidBulgeEntry(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.startsWith(QLatin1Char('-')))
        return false;
    const std::optional<double> percent = TypedNumber(text, QString(), nullptr, 0);
    return percent && *percent <= MostBulgeEntry;
}
