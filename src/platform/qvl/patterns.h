#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// Geometry of the line types and hatch patterns that drawing entities name by id
// (PenStyle) and by pattern name (HatchBlock). The renderer, the printer and the PDF
// writer all draw from these definitions, so screen, paper and PDF agree.

// ---------------------------------------------------------------------------------------
// Line types

namespace LineTypeId {
constexpr long Solid = 0;
constexpr long Dash = 1;       // screen patterns 1 to 4: fixed lengths in pixels
constexpr long Dot = 2;
constexpr long DashDot = 3;
constexpr long DashDotDot = 4;
constexpr long Invisible = 5;  // no outline at all
constexpr long FirstNamed = 100;
constexpr long LastNamed = 123;
} // namespace LineTypeId

struct LineTypeDefinition
{
    long Id = 0;
    QString Name;
    // Alternately drawn and skipped lengths, starting with a drawn one. Named types
    // (100 to 123) are in points, 72 to the drawing inch; screen patterns in pixels.
    QVector<double> Dashes;
    bool PixelUnits = false;
};

// The definition of a patterned line type; none for solid (0), invisible (5) and ids
// that name no line type (those draw solid).
const LineTypeDefinition *FindLineTypeDefinition(long id);
// The dash lengths of a named line type in drawing inches; empty for any other id.
QVector<double> GetLineTypeDashesInInches(long id);
bool IsInvisibleLineType(long id);

// ---------------------------------------------------------------------------------------
// Hatch patterns

// One family of parallel lines. Line k runs through origin + k * (Shift along the line
// direction + Spacing to its left), at Angle degrees counter-clockwise. Dashes: positive
// drawn, negative skipped, 0 a dot; the pattern starts at each line's base point and
// repeats both ways. Empty dashes draw the line whole. All lengths are pattern units: the
// entity's hatch scale multiplies them and its hatch angle turns the whole pattern about
// the drawing origin.
struct HatchLineFamily
{
    double Angle = 0.0;
    double OriginX = 0.0;
    double OriginY = 0.0;
    double Shift = 0.0;
    double Spacing = 1.0;
    QVector<double> Dashes;
};

struct HatchPatternDefinition
{
    QString Name;
    QVector<HatchLineFamily> Families;
};

// "" and "SOLID" (any case, trimmed) fill solid.
bool IsSolidHatchPattern(const QString &name);
// The pattern of that name (trimmed, letter case ignored); none for the solid names and
// unknown names.
const HatchPatternDefinition *FindHatchPatternDefinition(const QString &name);
QStringList HatchPatternDefinitionNames();
