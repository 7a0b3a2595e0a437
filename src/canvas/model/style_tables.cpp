/*
 * Builds the pen-style and hatch-pattern lookup tables and answers lookups in them. PenStyleTable
 * keeps row 0 as an empty placeholder, so FindPenStyleIndex can return 0 for an unknown id.
 * HatchPatternTable starts with "None" and "Solid", followed by the named patterns, each with a
 * sample value and the scale bounds used by the slider. Both tables are filled during static
 * initialisation, and the Init functions rebuild them from scratch.
 */
#include "canvas/model/style_tables.h"

namespace {

QVector<PenStyleEntry> makePenStyles()
{
    static const struct { long id; const char *name; } rows[] = {
        {0, "Solid"},       {101, "Dash-Dot"}, {110, "Dash-Dot2"}, {111, "Dash-Dot-X2"},
        {102, "Dashed"},    {112, "Dashed2"},  {113, "DashedX2"},  {103, "Hidden"},
        {104, "Hidden2"},   {120, "HiddenX2"}, {105, "Border"},    {106, "Border2"},
        {107, "BorderX2"},  {100, "Center"},   {108, "Center2"},   {109, "CenterX2"},
        {114, "Divide"},    {115, "Divide2"},  {116, "DivideX2"},  {117, "Dot"},
        {118, "Dot2"},      {119, "DotX2"},    {121, "Phantom"},   {122, "Phantom2"},
        {123, "PhantomX2"},
    };
    // Row 0 is default-constructed, so the real styles start at row 1.
    QVector<PenStyleEntry> table(1); // row 0 unused
    for (const auto &r : rows)
        table.append({r.id, QString::fromLatin1(r.name)});
    return table;
}

QVector<HatchPatternEntry> makeHatchPatterns()
{
    QVector<HatchPatternEntry> table;
    // "None" has an empty pattern name, so a blank or all-space name finds row 0.
    table.append({QString(), QStringLiteral("None"), 10, 0, 0});
    table.append({QStringLiteral("Solid"), QStringLiteral("Solid"), 0, 0, 0});
    // Each name becomes both the pattern name and the display name. All names in one call share
    // the sample value and the scale bounds.
    auto add = [&table](std::initializer_list<const char *> names, long sample, double minScale,
                        double maxScale) {
        for (const char *n : names) {
            const QString name = QString::fromLatin1(n);
            table.append({name, name, sample, minScale, maxScale});
        }
    };
    add({"ANSI31", "ANSI32", "ANSI33", "ANSI34", "ANSI35", "ANSI36", "ANSI37", "ANSI38"}, 10, 0.005, 0.2);
    add({"AR-B816", "AR-B816C"}, 10, 0.00005, 0.002);
    add({"AR-B88"}, 3, 0.0002, 0.006);
    add({"AR-BRELM"}, 5, 0.0005, 0.015);
    add({"AR-BRSTD"}, 3, 0.0004, 0.02);
    add({"AR-CONC"}, 10, 0.00005, 0.002);
    add({"AR-PARQ1"}, 3, 0.0004, 0.01);
    add({"AR-RROOF"}, 10, 0.002, 0.05);
    add({"AR-RSHKE"}, 10, 0.00005, 0.002);
    add({"AR-SAND"}, 10, 0.001, 0.025);
    add({"BOX"}, 5, 0.004, 0.1);
    add({"BRASS"}, 10, 0.005, 0.1);
    add({"BRICK", "BRSTONE"}, 10, 0.004, 0.1);
    add({"CLAY"}, 3, 0.009, 0.3);
    add({"CORK", "CROSS", "DASH", "DOLMIT", "DOTS"}, 10, 0.004, 0.1);
    add({"EARTH"}, 3, 0.009, 0.3);
    add({"ESCHER"}, 3, 0.003, 0.08);
    add({"FLEX"}, 10, 0.004, 0.1);
    add({"GRASS"}, 3, 0.001, 0.08);
    add({"GRATE", "HEX", "HONEY"}, 10, 0.004, 0.1);
    add({"HOUND"}, 2, 0.02, 0.45);
    add({"INSUL", "LINE", "MUDST", "NET", "NET3", "PLAST", "PLASTI", "SACNCR", "SQUARE", "STARS",
         "STEEL"}, 10, 0.004, 0.1);
    add({"SWAMP"}, 3, 0.002, 0.08);
    add({"TRANS", "TRIANG", "ZIGZAG", "ANGLE"}, 10, 0.004, 0.1);
    // last() is the final row of the preceding call, so only ANGLE's display name changes.
    table.last().DisplayName = QStringLiteral("Angle");
    add({"AR-HBONE"}, 3, 0.0002, 0.01);
    return table;
}

} // namespace

QVector<PenStyleEntry> PenStyleTable = makePenStyles();
QVector<HatchPatternEntry> HatchPatternTable = makeHatchPatterns();

void InitPenStyleTable() { PenStyleTable = makePenStyles(); }

void InitHatchPatternTable() { HatchPatternTable = makeHatchPatterns(); }

int FindPenStyleIndex(long id)
{
    for (int row = 1; row < PenStyleTable.size(); ++row) {
        if (PenStyleTable.at(row).StyleId == id)
            return row;
    }
    return 0;
}

int FindHatchPatternIndex(const QString &name)
{
    // Case and surrounding spaces are ignored, and the first matching row wins.
    const QString wanted = name.trimmed().toUpper();
    for (int row = 0; row < HatchPatternTable.size(); ++row) {
        if (HatchPatternTable.at(row).PatternName.trimmed().toUpper() == wanted)
            return row;
    }
    return -1;
}

double GetHatchScaleFromSlider(long position, const QString &name)
{
    const int row = FindHatchPatternIndex(name);
    if (row < 0)
        return 0.0;
    const HatchPatternEntry &e = HatchPatternTable.at(row);
    // Linear mapping from slider position 1 (MinScale) to 100 (MaxScale). For example, ANSI31 at
    // position 50 gives 0.005 + 0.195 / 99 × 49 ≈ 0.1015. The position is not clamped, and "None"
    // and "Solid" always give 0.
    return e.MinScale + (e.MaxScale - e.MinScale) / 99.0 * double(position - 1);
}
