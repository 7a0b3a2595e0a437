#pragma once
#include <QString>

#include <vector>

namespace vd {
class Document;
}

// Edits the object sections of the properties pane make to every object of a named
// selection set of a drawing. Labels are the comma-separated entity labels (field 9
// rotation in radians, 10 scale percent, 12 scale reference, 15 the scale reference of
// smart blocks and graphic objects, 18 the base scale of an insert). No undo step is
// recorded here: the handlers bracket these calls.

// Every block insert of the set takes the percent: label field 10 (2 decimals) and X and Y
// scale = base scale (field 18; the current X scale is taken and kept there when it is 0
// or less) times percent / 100. Returns the number of inserts changed.
long SetSelectionInsertScale(vd::Document &drawing, double percent, const QString &setName);

// Turns the i-th object of the set (skipping layer "HIGHLIGHT") about the centre from its
// stored angle (field 9) to targets[i] (radians), storing the target normalised to 0..360
// degrees, back in radians to 8 decimals. 0 after the walk, -1 for a missing or empty set
// or too few targets.
long RotateSelectionToAngle(vd::Document &drawing, const std::vector<double> &targets, double cx, double cy,
                            const QString &setName);

// Sets the named property ("ROTATION", "XSCALE", "PENCOLOR", "PENSTYLE", "PENWIDTH", any
// case) of the i-th block insert of the set to values[i]; returns the number set.
long SetSelectionInsertProperties(vd::Document &drawing, const QString &setName, const QString &property,
                                  const std::vector<double> &values);

// Writes the scale reference into field 15 of smart blocks (item type 10101) and graphic
// objects (10201), into field 12 of anything else; returns the number of objects visited.
long SetSelectionScaleReference(vd::Document &drawing, long value, const QString &setName);

// The bulge of vertex 0 of every polyline (arcs drawn by the arc tool, sweeping wires) of
// the set; returns the number of objects visited.
long SetSelectionArcBulge(vd::Document &drawing, double bulge, const QString &setName);

// ---- dimension and text-box texts (entity data string, Chr(127) fields)
// The text a dimension shows: mode 0 its measured length divided by the decimal scale ratio
// (a ratio of 0 shows the drawing length) and formatted; else its own text, a blank when
// that is empty.
QString DimensionDisplayText(double measuredLength, long displayMode, const QString &ownText, double scaleRatio);
// Every dimension of the set: data field 1 becomes the mode and, when `text` is given, field
// 2 the text (a blank for an empty one); it then shows DimensionDisplayText. Returns the
// number of dimensions changed.
long SetSelectionDimensionDisplay(vd::Document &drawing, long displayMode, const QString *text, double scaleRatio,
                                  const QString &setName);

// Validation of the typed values of the sections.
constexpr double LeastRotationEntry = -359.99, MostRotationEntry = 359.99;
constexpr int MostBulgeEntry = 100;
bool ValidRotationEntry(double degrees);           // LeastRotationEntry .. MostRotationEntry
bool ValidBulgeEntry(const QString &text);         // blank, or a whole number 0 .. MostBulgeEntry

// Every text box of the set (its primary text) takes the text: data field 4 the text, field
// 5 the text with its word-break marks; the box is laid out again and its parts put back
// into the set. Returns the number of boxes changed.
long SetSelectionTextBoxText(vd::Document &drawing, const QString &text, const QString &setName);
