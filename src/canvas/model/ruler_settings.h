#pragma once
#include <QString>
#include <QVariant>

#include <array>

#include "platform/vd/vd_entity.h"

// The two rulers of the main drawing: 0 the page ruler (paper inches or centimetres), 1 the
// floor-plan ruler (real feet or metres at the project scale). A ruler is a pair of block
// inserts: "RULER_n" on layer "GENERAL" (band, axes, tics, labels; its URL text is the
// ruler's settings string) and "RULERGRID_n" on layer "RULERGRID_n" (the grid lines).
//
// The settings string (RulerString) is 30 comma-separated fields, counted from 1:
//   2 locked, 3 auto size, 4 solid background, 5 display grid (0 or 1)
//   6/7 width US/metric, 8/9 height US/metric, 10/11 tic increment US/metric (measurement texts)
//   12 background, 13 label, 14 tic, 15 grid colour (palette indexes)
//   16, 17 origin x, y (drawing inches), 18 rotation (radians), 19 show tic marks
//   30 the validity mark "12345.54321"; 1 and 20 to 29 unused.
// Rulers are never stored in project files: between runs the strings live in the settings
// file ([Ruler_0] / [Ruler_1] "URL String"), while a ruler exists in its insert's URL.

constexpr long PageRulerIndex = 0;
constexpr long FloorPlanRulerIndex = 1;

// The inserts of each ruler; empty when that ruler does not exist.
extern std::array<vd::EntityPtr, 2> RulerInserts;
extern std::array<vd::EntityPtr, 2> RulerGridInserts;

// Property ids (the id table of the ruler settings).
namespace RulerId {
constexpr long Locked = 2, AutoSize = 3, SolidBackground = 4, DisplayGrid = 5;
constexpr long WidthText = 6, Width = 7, HeightText = 10, Height = 11;
constexpr long TicIncrementText = 14, TicIncrement = 15;
constexpr long BackgroundColor = 18, LabelColor = 19, TicColor = 20, GridColor = 21;
constexpr long OriginX = 22, OriginY = 23, Rotation = 24, ShowTicMarks = 26;
} // namespace RulerId

QString RulerValidityMark();
// The default settings string of ruler n (0 page, anything else floor plan).
QString DefaultRulerString(long n);
// At least 30 fields and field 30 exactly the validity mark.
bool IsValidRulerString(const QString &rulerString);

// [Ruler_n] "URL String", or the default string when it is missing, short or foreign.
QString GetRulerUrlString(long n);
// Writes the URL text of ruler n's insert to the settings file (nothing without the ruler).
void SaveRulerUrlString(long n);

// Whether ruler n (0 or 1) stands in the main drawing.
bool RulerExists(long n);
// The URL text of ruler n's insert, "" when the ruler does not exist.
QString RulerUrlText(long n);

// The settings field an id names for the measurement system (US or metric); 0 for none.
long RulerPropertyField(long id, bool metric);
// Whether the open project measures in metric.
bool RulerMetricProject();
// The project's drawing-per-real factor; a ratio without a value counts as 1:1.
double RulerScaleFactor();

// A setting read with the limits of the id table: integer (ids 2-5, 18-21, 26), float
// (7, 11, 15), double (22-24) or text (6, 10, 14); an invalid QVariant for an id that names
// no field. The target is a settings string, or "0" / "1" for that ruler's insert.
QVariant GetRulerProperty(const QString &target, long id);
QVariant GetRulerProperty(long n, long id);
QVariant GetRulerPropertyOfString(const QString &rulerString, long id, bool metric);

// Writes the value as text into the id's field of ruler n's URL text (the string is
// lengthened when short); the document's modified flag is kept.
void SetRulerProperty(long n, long id, const QVariant &value);
// Insertion point and rotation of ruler n's insert into ids 22 to 24; n = -1 for both.
void StoreRulerPositions(long n);

// [Ruler] "Visible": -1 none, 0 page ruler, 1 floor-plan ruler (default 1; out of range 1).
long GetVisibleRulerSetting();
// n = -2 stands for the selected ruler.
void SaveVisibleRulerSetting(long n);

// Ruler n exists and its insert is not hidden.
bool IsRulerShown(long n);
// The first object of the working selection set "0" is a ruler insert.
bool IsRulerSelected();
// 0 or 1 when the working set holds two or more objects and its first is that ruler's
// insert; -1 otherwise (also when either ruler is missing).
long GetSelectedRulerIndex();
// 0 for "RULER_0" / "RULERGRID_0", 1 for "RULER_1" / "RULERGRID_1" (exact names), else -1.
long GetRulerIndexFromBlock(const QString &blockName);
long GetRulerIndexFromInsert(const vd::EntityPtr &entity);

// Every setting of a string as the id table reads it, for the builders.
struct RulerSettings
{
    long Locked = 0;
    long AutoSize = 1;
    long SolidBackground = 0;
    long DisplayGrid = 1;
    QString WidthText, HeightText, TicText;
    double Width = 0, Height = 0, TicIncrement = 0; // inches, as 32-bit floats read them
    long BackgroundColor = 8, LabelColor = 2, TicColor = 2, GridColor = 8;
    double OriginX = 0, OriginY = 0, Rotation = 0;
    long ShowTicMarks = 1;
};
RulerSettings ReadRulerSettings(const QString &rulerString, bool metric);

// Number text of a value written into a settings string.
QString RulerNumberText(double value);
