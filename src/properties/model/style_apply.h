#pragma once
#include <QString>

namespace vd {
class TextStyle;
class DimStyle;
}

// The pen, fill and text-box attributes the properties sections write to the objects of a
// named selection set of the main drawing, and the small rules of those sections that need
// no widgets. Each apply operation returns the number of objects it reached (0 when the
// set is missing or empty) and stops at the first failure of the drawing.

// ---- pen
long SetSelectionPenStyle(long styleIndex, const QString &setName);
long SetSelectionPenWidth(double penWidth, const QString &setName);
// Text-box parts: the background takes the pen colour, text and boundary keep theirs; a
// wall also takes it as its fill colour.
long SetSelectionPenColor(long colour, const QString &setName);
// Text-box parts: the text takes it as its pen (text) colour.
long SetSelectionFillColor(long colour, const QString &setName);
// Text-box parts: the background takes it as its fill colour.
long SetSelectionFillBkColor(long colour, const QString &setName);

// ---- fill
long SetSelectionFillMode(long fillMode, const QString &setName);
// Pattern `name` with each object's scale from the slider position in its label field 18.
long ApplyHatchToSelection(const QString &name, const QString &setName);
long SetSelectionHatchScale(long position, const QString &setName);
// Degrees, reduced into 0 <= a < 2 pi radians; relative adds to each object's angle.
long SetSelectionHatchAngle(double angle, bool relative, const QString &setName);
// The hatch angle in radians for degrees: eight decimals, reduced into 0 <= a < 2 pi.
double HatchAngleRadians(double degrees, bool keepSign);

// ---- text boxes
// Backgrounds (role 4): data string field 4 = value, hidden when non-zero. Returns 0.
long SetSelectionTextBoxOpaque(long value, const QString &setName);

// ---- rules of the sections
// The point-size text of a pen width in inches: "" at 0 or less, else points to 3 decimals.
QString PenWidthPointText(double penWidth);
// The pen width in inches of a typed point size (not a number gives 0).
double PointTextPenWidth(const QString &text);
// Whether a pattern name shows the hatch sections (back colour, angle, scale).
bool IsHatchPatternName(const QString &name);
// The undo label of a change: kind + suffix for one object, else the group text.
QString SelectionChangeLabel(const QString &oneObjectSuffix, const QString &groupText, const QString &setName);
// The first tool type of the selection's drawing objects when exactly one is present, else 0.
long SingleToolTypeOfBits(long toolTypeBits);

// ---- text styles of text boxes and dimensions
// The name of a drawing text style equal to `copy` (font and flags), adding the copy under a
// new name when none is.
QString ResolveTextStyle(const vd::TextStyle &copy);
// The same for a dimension style.
QString ResolveDimensionStyle(const vd::DimStyle &copy);
// What a font change does to a text style copy.
enum class FontChange { Name, Height, Option };
struct FontChangeValue
{
    FontChange Kind = FontChange::Name;
    QString FontName;
    double Height = 0; // inches
    int Bit = 1;       // 1 bold, 2 italic, 3 underline, 4 strike-out
    bool On = false;
};
// Applies a font change to the selected text boxes (their primary texts, laid out again with
// their parts put back into the set) or dimensions (through a resolved copy of their
// styles). Returns the number of objects changed.
long SetSelectionFont(const FontChangeValue &change, const QString &setName);
// Horizontal (0 left, 6 centre, 2 right) and vertical (0 top, 1 centre, 2 bottom) alignment
// of the selected text boxes.
long SetSelectionTextAlignment(bool horizontal, long value, const QString &setName);
