/*
 * Holds two built-in catalogues that are built once per process and then only read: line-type dash
 * patterns looked up by numeric id, and hatch patterns looked up by name. Line types mix four
 * screen patterns measured in pixels with named types measured in points, and only the point-based
 * ones convert to inches. Hatch patterns are written as families of parallel lines in cell units,
 * scaled to drawing units by PatternBuilder, then held in PatternIndex with an uppercase name map.
 * Both lookups return pointers into function-local statics, so those pointers stay valid for the
 * rest of the run.
 */
#include "platform/qvl/patterns.h"

#include <QHash>

#include <cmath>
#include <numbers>

// ---------------------------------------------------------------------------------------
// Line types

namespace {

QVector<LineTypeDefinition> makeLineTypes()
{
    // Screen patterns, in pixels.
    QVector<LineTypeDefinition> types = {
        {LineTypeId::Dash, QStringLiteral("Dash"), {6, 4}, true},
        {LineTypeId::Dot, QStringLiteral("Dot"), {2, 2}, true},
        {LineTypeId::DashDot, QStringLiteral("DashDot"), {6, 3, 2, 3}, true},
        {LineTypeId::DashDotDot, QStringLiteral("DashDotDot"), {6, 3, 2, 3, 2, 3}, true},
    };
    // Named types, in points (72 to the drawing inch), the same lengths the PDF writer
    // uses. Hidden and Dashed2 share one pattern.
    const struct { long id; const char *name; QVector<double> dashes; } named[] = {
        {100, "Center", {100, 20, 15, 20}},
        {101, "Dash-Dot", {32, 16, .75, 16}},
        {102, "Dashed", {36, 18}},
        {103, "Hidden", {18, 9}},
        {104, "Hidden2", {9, 4.5}},
        {105, "Border", {34, 17, 34, 17, .75, 17}},
        {106, "Border2", {18, 8, 18, 8, .75, 8}},
        {107, "BorderX2", {72, 36, 72, 36, .75, 36}},
        {108, "Center2", {56, 10, 7.5, 10}},
        {109, "CenterX2", {160, 35, 35, 35}},
        {110, "Dash-Dot2", {17, 9, .75, 9}},
        {111, "Dash-Dot-X2", {72, 36, .75, 36}},
        {112, "Dashed2", {18, 9}},
        {113, "DashedX2", {70, 35}},
        {114, "Divide", {36, 18, .75, 18, .75, 18}},
        {115, "Divide2", {18, 9, .5, 9, .5, 9}},
        {116, "DivideX2", {64, 36, .5, 36, .5, 36}},
        {117, "Dot", {.5, 18}},
        {118, "Dot2", {.5, 9}},
        {119, "DotX2", {.5, 36}},
        {120, "HiddenX2", {37, 18.5}},
        {121, "Phantom", {100, 15, 15, 15, 15, 15}},
        {122, "Phantom2", {50, 7, 7, 7, 7, 7}},
        {123, "PhantomX2", {170, 35, 35, 35, 35, 35}},
    };
    // Named types are stored with the pixel flag false, which is what lets
    // GetLineTypeDashesInInches convert them.
    for (const auto &n : named)
        types.append({n.id, QString::fromLatin1(n.name), n.dashes, false});
    return types;
}

const QVector<LineTypeDefinition> &lineTypes()
{
    static const QVector<LineTypeDefinition> types = makeLineTypes();
    return types;
}

} // namespace

const LineTypeDefinition *FindLineTypeDefinition(long id)
{
    // Linear search that returns the first entry with that id; the pointer refers into the static
    // vector, which is never changed once built, so it stays valid.
    for (const LineTypeDefinition &t : lineTypes()) {
        if (t.Id == id)
            return &t;
    }
    return nullptr;
}

QVector<double> GetLineTypeDashesInInches(long id)
{
    const LineTypeDefinition *t = FindLineTypeDefinition(id);
    // Pixel patterns have no length in inches, so they give an empty list, as do unknown ids.
    if (!t || t->PixelUnits)
        return {};
    QVector<double> inches;
    inches.reserve(t->Dashes.size());
    // At 72 points to the inch, Center's {100, 20, 15, 20} becomes about {1.389, 0.278, 0.208,
    // 0.278} inches.
    for (double points : t->Dashes)
        inches.append(points / 72.0);
    return inches;
}

// Decided by the id alone; the invisible type needs no entry in the table above.
bool IsInvisibleLineType(long id) { return id == LineTypeId::Invisible; }

// ---------------------------------------------------------------------------------------
// Hatch patterns

namespace {

// Builds one pattern in cell units (the motif is about one unit high), then scales it by
// the pattern's unit. Each unit is chosen so that the style picker's sample (the pattern
// at its sample slider position, times 250, in a 100-unit square) shows about six
// repeats, and the slider's range gives sensible sizes on a plan in inches.
class PatternBuilder
{
public:
    PatternBuilder(const char *name, double unit) : unit(unit) { def.Name = QString::fromLatin1(name); }

    // A family whose first line lies `perp` to the left of the origin and whose dashes
    // start `along` the line direction.
    PatternBuilder &lines(double angle, double perp, double along, double shift, double spacing,
                          QVector<double> dashes = {})
    {
        // Rotates the offset (along, perp) by the angle: for 45 degrees, perp 0.25 and along 0,
        // the point is about (-0.177, 0.177) cells, a quarter cell to the left of a 45-degree line
        // through the origin.
        const double a = angle * std::numbers::pi / 180.0;
        const double x = along * std::cos(a) - perp * std::sin(a);
        const double y = along * std::sin(a) + perp * std::cos(a);
        return at(angle, x, y, shift, spacing, std::move(dashes));
    }

    // A family through the point (x, y).
    PatternBuilder &at(double angle, double x, double y, double shift, double spacing,
                       QVector<double> dashes = {})
    {
        HatchLineFamily f;
        f.Angle = angle;
        // Origin, shift, spacing and every dash are multiplied by the unit; only the angle is kept
        // as given. An empty dash list leaves Dashes empty.
        f.OriginX = x * unit;
        f.OriginY = y * unit;
        f.Shift = shift * unit;
        f.Spacing = spacing * unit;
        for (double d : dashes)
            f.Dashes.append(d * unit);
        def.Families.append(f);
        return *this;
    }

    // Read by makePatterns once every family is added; add() copies it into the list.
    HatchPatternDefinition def;

private:
    // Cell-to-drawing scale, fixed at construction and applied by at() to each length.
    double unit;
};

QVector<HatchPatternDefinition> makePatterns()
{
    QVector<HatchPatternDefinition> p;
    // Each add appends a copy, so the order of these calls is the catalogue order that
    // HatchPatternDefinitionNames reports.
    auto add = [&p](const PatternBuilder &b) { p.append(b.def); };

    constexpr double h = 0.8660254037844386; // sqrt(3) / 2
    constexpr double r2 = 0.7071067811865476; // sqrt(2) / 2

    // Section lines at 45 degrees.
    add(PatternBuilder("ANSI31", 3).lines(45, 0, 0, 0, 1));
    // The second family sits 0.25 cell to the left of the first at the same spacing, so with unit
    // 3 the lines come in pairs 0.75 drawing units apart, repeating every 3 units.
    add(PatternBuilder("ANSI32", 3).lines(45, 0, 0, 0, 1).lines(45, 0.25, 0, 0, 1));
    add(PatternBuilder("ANSI33", 3).lines(45, 0, 0, 0, 1).lines(45, 0.5, 0, 0, 1, {0.5, -0.25}));
    add(PatternBuilder("ANSI34", 3)
            .lines(45, 0, 0, 0, 1.6).lines(45, 0.2, 0, 0, 1.6)
            .lines(45, 0.4, 0, 0, 1.6).lines(45, 0.6, 0, 0, 1.6));
    add(PatternBuilder("ANSI35", 3).lines(45, 0, 0, 0, 1).lines(45, 0.5, 0, 0, 1, {0.6, -0.15, 0, -0.15}));
    add(PatternBuilder("ANSI36", 3).lines(45, 0, 0, 0.3, 1, {0.8, -0.2, 0, -0.2}));
    add(PatternBuilder("ANSI37", 3).lines(45, 0, 0, 0, 1).lines(135, 0, 0, 0, 1));
    add(PatternBuilder("ANSI38", 3).lines(45, 0, 0, 0, 1).lines(135, 0, 0, 0.5, 1, {0.7, -0.7}));

    // Masonry: courses one unit high, joints staggered by half a block.
    add(PatternBuilder("AR-B816", 300).lines(0, 0, 0, 0, 1).lines(90, 0, 0, 1, 1, {1, -1}));
    add(PatternBuilder("AR-B816C", 300)
            .lines(0, 0, 0, 0, 1).lines(0, 0.0625, 0, 0, 1)
            .at(90, 0, 0.0625, 1, 1, {0.9375, -1.0625})
            .at(90, 0.0625, 0.0625, 1, 1, {0.9375, -1.0625}));
    add(PatternBuilder("AR-B88", 200).lines(0, 0, 0, 0, 1).lines(90, 0, 0, 1, 0.5, {1, -1}));
    // As in AR-B816C, 0.9 drawn plus 1.1 skipped gives a two-course period, here with 0.1 cell of
    // mortar.
    add(PatternBuilder("AR-BRELM", 60)
            .lines(0, 0, 0, 0, 1).lines(0, 0.1, 0, 0, 1)
            .at(90, 0, 0.1, 0, 3, {0.9, -1.1})
            .at(90, 0.75, 1.1, 0, 1.5, {0.9, -1.1}));
    add(PatternBuilder("AR-BRSTD", 80).lines(0, 0, 0, 0, 1).lines(90, 0, 0, 1, 1.5, {1, -1}));
    add(PatternBuilder("AR-CONC", 300)
            .lines(50, 0, 0, 0.41, 0.67, {0.15, -1.2})
            .lines(355, 0, 0, 0.27, 0.83, {0.12, -1.5})
            .at(100.45, 0.1, 0.2, 0.55, 0.71, {0.13, -1.1})
            .at(46.2, 0.4, 0.3, 0.33, 0.9, {0, -1.37})
            .at(96.8, 0.6, 0.1, 0.7, 0.62, {0, -1.05})
            .at(188, 0.2, 0.5, 0.45, 1.1, {0, -0.93}));
    {
        // Parquet: squares of four strips, vertical and horizontal in turn.
        PatternBuilder b("AR-PARQ1", 110);
        b.lines(0, 0, 0, 0, 1).lines(90, 0, 0, 0, 1);
        // Vertical lines at x = 0.2 to 0.8 and horizontal ones at y = 0.2 to 0.8 each draw one
        // cell and skip the next; the horizontal ones start at x = 1, so the two sets fill
        // alternate cells like a checkerboard.
        for (int m = 1; m <= 4; ++m) {
            b.at(90, m * 0.2, 0, 1, 1, {1, -1});
            b.at(0, 1, m * 0.2, 1, 1, {1, -1});
        }
        add(b);
    }
    add(PatternBuilder("AR-RROOF", 10)
            .lines(0, 0, 0, 0.55, 1, {3.8, -0.3, 1.9, -0.45})
            .at(0, 0.3, 0.33, 0.9, 1, {1.5, -0.6, 2.4, -0.4})
            .at(0, 0.7, 0.67, 0.35, 1, {2.6, -0.5, 0.9, -0.35}));
    add(PatternBuilder("AR-RSHKE", 300)
            .lines(0, 0, 0, 0, 1)
            .at(90, 0, 0, 1, 1.5, {1, -1})
            .at(90, 0.8, 0, 1, 1.5, {1, -1})
            .at(90, 1.9, 0, 1, 1.5, {1, -1}));
    add(PatternBuilder("AR-SAND", 20)
            .lines(37.5, 0, 0, 0.43, 0.31, {0, -0.38, 0, -0.55, 0, -0.29})
            .at(7.5, 0.1, 0.2, 0.51, 0.37, {0, -0.48, 0, -0.36, 0, -0.61})
            .at(-32.5, 0.3, 0.05, 0.27, 0.29, {0, -0.52, 0, -0.44})
            .at(82.5, 0.2, 0.4, 0.39, 0.41, {0, -0.33, 0, -0.57, 0, -0.45}));

    add(PatternBuilder("BOX", 8)
            .lines(0, 0, 0, 0, 1).lines(90, 0, 0, 0, 1)
            .at(0, 0.25, 0.25, 0, 0.5, {0.5, -0.5})
            .at(90, 0.25, 0.25, 0, 0.5, {0.5, -0.5}));
    add(PatternBuilder("BRASS", 5).lines(0, 0, 0, 0, 1).at(0, 0, 0.5, 0, 1, {0.5, -0.25}));
    add(PatternBuilder("BRICK", 5).lines(0, 0, 0, 0, 1).lines(90, 0, 0, 1, 1, {1, -1}));
    add(PatternBuilder("BRSTONE", 5)
            .lines(0, 0, 0, 0, 1).lines(90, 0, 0, 1, 2, {1, -1})
            .at(0, 2.2, 0.5, 2, 1, {1.2, -2.8}));
    add(PatternBuilder("CLAY", 4.5)
            .lines(0, 0, 0, 0, 1).at(0, 0, 0.15, 0, 1).at(0, 0, 0.3, 0, 1)
            .at(0, 0, 0.6, 0, 1, {0.5, -0.25}));
    add(PatternBuilder("CORK", 5).lines(0, 0, 0, 0, 1).at(135, 0.5, 0.2, r2, r2, {0.85, -0.564}));
    add(PatternBuilder("CROSS", 5)
            .lines(0, 0, 0, 0.5, 1, {0.25, -0.75})
            .at(90, 0.125, -0.125, 1, 0.5, {0.25, -1.75}));
    add(PatternBuilder("DASH", 5).lines(0, 0, 0, 0.25, 0.5, {0.5, -0.5}));
    // Layers with strokes rising across every other layer.
    add(PatternBuilder("DOLMIT", 5).lines(0, 0, 0, 0, 1).at(25, 0, 0, 1.294, 0.5, {2.366, -2.366}));
    add(PatternBuilder("DOTS", 5).lines(0, 0, 0, 0.25, 0.5, {0, -0.5}));
    add(PatternBuilder("EARTH", 4.5)
            .lines(0, 0, 0, 0, 1, {0.5, -0.5}).at(0, 0, 0.17, 0, 1, {0.5, -0.5})
            .at(0, 0, 0.33, 0, 1, {0.5, -0.5})
            .at(90, 0.6, 0.5, 0, 1, {0.5, -0.5}).at(90, 0.75, 0.5, 0, 1, {0.5, -0.5})
            .at(90, 0.9, 0.5, 0, 1, {0.5, -0.5}));
    add(PatternBuilder("ESCHER", 15)
            .lines(60, 0, 0, 0.55, 0.95, {1.1, -1.1})
            .lines(180, 0, 0, 0.55, 0.95, {1.1, -1.1})
            .lines(300, 0, 0, 0.55, 0.95, {1.1, -1.1}));
    add(PatternBuilder("FLEX", 5).lines(0, 0, 0, 0, 1, {1, -1}).at(45, 1, 0, r2, r2, {0.3536, -2.4749}));
    add(PatternBuilder("GRASS", 25)
            .at(90, 0, 0, 1, 0.5, {0.4, -1.6})
            .at(45, 0, 0, 1.0607, 0.3536, {0.22, -2.6084})
            .at(135, 0, 0, -1.0607, 0.3536, {0.22, -2.6084}));
    // A spacing of 1/3 cell puts horizontal bars 5/3 drawing units apart, against verticals 5
    // units apart.
    add(PatternBuilder("GRATE", 5).lines(0, 0, 0, 0, 1.0 / 3.0).lines(90, 0, 0, 0, 1));
    // Hexagons of side 1/2: three families of edges, each drawn one side and skipped two.
    add(PatternBuilder("HEX", 5)
            .at(0, -0.25, h / 2, 0.75, h / 2, {0.5, -1})
            .at(60, -0.5, 0, 0.75, h / 2, {0.5, -1})
            .at(120, -0.25, -h / 2, 0.75, h / 2, {0.5, -1}));
    // HONEY is HEX turned by 90 degrees: each family's angle is 90 more and its point (x, y)
    // becomes (-y, x).
    add(PatternBuilder("HONEY", 5)
            .at(90, -h / 2, -0.25, 0.75, h / 2, {0.5, -1})
            .at(150, 0, -0.5, 0.75, h / 2, {0.5, -1})
            .at(210, h / 2, -0.25, 0.75, h / 2, {0.5, -1}));
    add(PatternBuilder("HOUND", 2.75)
            .lines(0, 0, 0, 0.25, 0.25, {1, -0.5})
            .lines(90, 0, 0, 0.25, 0.25, {1, -0.5}));
    add(PatternBuilder("INSUL", 5)
            .lines(0, 0, 0, 0, 1)
            .at(0, 0, 1.0 / 3.0, 0, 1, {1.0 / 3.0, -1.0 / 3.0})
            .at(0, 0, 2.0 / 3.0, 0, 1, {1.0 / 3.0, -1.0 / 3.0}));
    add(PatternBuilder("LINE", 5).lines(0, 0, 0, 0, 1));
    add(PatternBuilder("MUDST", 5).lines(0, 0, 0, 0.5, 0.5, {0.5, -0.25, 0, -0.25, 0, -0.25}));
    add(PatternBuilder("NET", 5).lines(0, 0, 0, 0, 1).lines(90, 0, 0, 0, 1));
    add(PatternBuilder("NET3", 5).lines(0, 0, 0, 0, 1).lines(60, 0, 0, 0, 1).lines(120, 0, 0, 0, 1));
    add(PatternBuilder("PLAST", 5).lines(0, 0, 0, 0, 1).at(0, 0, 0.1, 0, 1).at(0, 0, 0.2, 0, 1));
    add(PatternBuilder("PLASTI", 5)
            .lines(0, 0, 0, 0, 1).at(0, 0, 0.1, 0, 1).at(0, 0, 0.2, 0, 1).at(0, 0, 0.55, 0, 1));
    add(PatternBuilder("SACNCR", 5).lines(45, 0, 0, 0, 1).lines(45, 0.3, 0, 0, 1, {0, -0.2}));
    add(PatternBuilder("SQUARE", 5)
            .lines(0, 0, 0, 0, 0.5, {0.5, -0.5})
            .lines(90, 0, 0, 0, 0.5, {0.5, -0.5}));
    add(PatternBuilder("STARS", 5)
            .lines(0, 0, 0, 0.5, h, {0.5, -0.5})
            .lines(60, 0, 0, 0.5, h, {0.5, -0.5})
            .at(120, 0.5, 0, 0.5, h, {0.5, -0.5}));
    add(PatternBuilder("STEEL", 5).lines(45, 0, 0, 0, 1).lines(45, 0.25, 0, 0, 1));
    add(PatternBuilder("SWAMP", 18)
            .lines(0, 0, 0, 1, 1, {0.5, -1.5})
            .at(90, 0.25, 0, 1, 1, {0.3, -1.7}));
    add(PatternBuilder("TRANS", 5).lines(0, 0, 0, 0, 1).at(0, 0, 0.5, 0, 1, {0.5, -0.5}));
    // Rows of equilateral triangles of side 1, every other one left out.
    add(PatternBuilder("TRIANG", 5)
            .lines(0, 0, 0, 1, 2 * h, {1, -1})
            .lines(60, 0, 0, 1, -2 * h, {1, -1})
            .at(120, 1, 0, -1, -2 * h, {1, -1}));
    // A dash of length r2 at 45 degrees spans 0.5 cell in both x and y, so each stroke of the
    // zigzag covers half a cell.
    add(PatternBuilder("ZIGZAG", 5)
            .lines(45, 0, 0, r2, r2, {r2, -r2})
            .at(315, 0.5, 0.5, r2, r2, {r2, -r2}));
    add(PatternBuilder("ANGLE", 5)
            .lines(0, 0, 0, 0, 1, {0.75, -0.25})
            .lines(90, 0, 0, 0, 1, {0.75, -0.25}));
    // Herringbone of 1 x 2 bricks: the edges on every grid line run three, skip one.
    add(PatternBuilder("AR-HBONE", 80)
            .at(0, -1, 0, 1, 1, {3, -1})
            .at(90, 2, -2, 1, -1, {3, -1}));
    return p;
}

struct PatternIndex
{
    // Filled by its initialiser before the constructor body runs, so the loop there sees the full
    // list.
    QVector<HatchPatternDefinition> patterns = makePatterns();
    // Maps an uppercase name to its index in patterns; QHash::insert replaces an existing key, so
    // a later pattern with the same name would shadow an earlier one.
    QHash<QString, int> byName;

    PatternIndex()
    {
        for (int i = 0; i < patterns.size(); ++i)
            byName.insert(patterns.at(i).Name.toUpper(), i);
    }
};

const PatternIndex &patternIndex()
{
    // Built on the first lookup; the pointers FindHatchPatternDefinition hands out point into it
    // and remain valid.
    static const PatternIndex index;
    return index;
}

} // namespace

bool IsSolidHatchPattern(const QString &name)
{
    // Blank text counts as solid too; SOLID has no entry in the catalogue, so
    // FindHatchPatternDefinition returns null for it.
    const QString n = name.trimmed();
    return n.isEmpty() || n.compare(QLatin1String("SOLID"), Qt::CaseInsensitive) == 0;
}

const HatchPatternDefinition *FindHatchPatternDefinition(const QString &name)
{
    const PatternIndex &index = patternIndex();
    // Trimmed and uppercased to match the keys, so " ansi31 " finds ANSI31; any name not in the
    // table gives null.
    const auto it = index.byName.constFind(name.trimmed().toUpper());
    return it == index.byName.constEnd() ? nullptr : &index.patterns.at(it.value());
}

QStringList HatchPatternDefinitionNames()
{
    QStringList names;
    // Names in catalogue order with their stored letter case; SOLID is not among them.
    for (const HatchPatternDefinition &p : patternIndex().patterns)
        names << p.Name;
    return names;
}
