#pragma once
// Damaged numbers in a drawing read from a file: numbers that are no numbers (NaN), infinite
// or far beyond any plan, which no view, page or price could use. Every read of a drawing
// ends with repairDamage: an object whose place or size is damaged is dropped, any other
// damaged number is set to its default, and each object so treated is reported. What the
// numbers make together is judged too: an object as drawn (with what its style and block
// give it) must lie within the drawing's bounds and be no larger than the drawing's reach.
#include "platform/vd/vd_entity.h"
#include "platform/vd/vd_ranges.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vd {

class Document;

// The largest coordinate or size a drawing holds, in inches (about 250,000 km): beyond any
// plan at any scale ratio and beyond what the farthest view out shows (a million inches a
// pixel), yet small enough that a view's arithmetic on it stays exact to a pixel.
constexpr double kMaxCoordinate = 1e10;
// The widest pen, in inches (72 points): above the widest pens the program offers (48
// points in the point size list, 0.7 inch for the symbols' pen size).
constexpr double kMaxPenWidth = 1.0;

// Whether a number of an object's geometry is one a drawing can hold.
inline bool isSaneNumber(double v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }
// A pen's width as it is drawn: 0 (the thinnest line) for one that is not a number or not
// above 0, at most kMaxPenWidth.
inline double drawnPenWidth(double inches)
{
    if (!(inches > 0))
        return 0.0;
    return inches < kMaxPenWidth ? inches : kMaxPenWidth;
}

// Why a number is damaged, as the reports say it: "is not a number", "is infinite", "is 1e+39,
// far beyond any plan".
QString numberFault(double v);

// One object, style or setting found damaged, and what was done.
struct Damage
{
    bool dropped = false;     // the object was taken out; otherwise its numbers were repaired
    EntityPtr entity;         // the object (a dropped one stays readable here); null for a table
    QString block;            // the block the object belongs to; "" for the drawing's own
    QString table;            // for a style or the settings: "text style \"STANDARD\"", ...
    QStringList what;         // each damaged number and what it became ("pen width is 1.2e+39: now 1")
    // "dropped: corner 1 is not a number" or "repaired: pen width ...; rotation ...".
    QString doneText() const;
};

// How large the objects of a drawing may be drawn. A drawing on its own knows no more than
// its bounds; a project knows its pages and its scale ratio (ProjectReach, project_reach.h).
struct DrawingReach
{
    // The largest width or height of one object as drawn, in inches. Where an object lies is
    // held to the drawing's bounds (kMaxCoordinate): one far off the pages covers none of them.
    double size = kMaxCoordinate;
    // The scale of a symbol at 100 % (a project's scale ratio): a symbol whose scales reach
    // beyond and tell no size of their own gets it.
    double unitScale = 1;
    // The layer of the objects that keep data rather than drawing (a project's records): their
    // extent is not judged. "" judges every object.
    QString recordLayer;
};

// How an object's extent is judged, with the same verdict either way. Measure: every object's
// box as drawn is measured and kept with the object (a drawing about to be shown, whose extents
// and index need every box). Bound: a polyline's or symbol's box is measured only where a bound
// that holds it, taken at a fraction of the cost, reaches beyond (a file checked and let go,
// or whose objects are copied elsewhere).
enum class ExtentJudge { Measure, Bound };

// Checks every number of the document's objects (those of its blocks too) and their extent,
// their extended properties, the block base points, the text and dimension styles and the
// settings; repairs or drops what is damaged and returns what it did, in file order (nothing
// for a sound drawing). The objects of the drawing are held to `reach`, those of its blocks
// (drawn only through symbols, which are held to it) to the reach at the scale of a symbol at
// 100 % (the drawing's bounds at most). Reading a
// drawing runs it with the bounds alone (Document::readDamage() keeps the result), unless the
// reader is told to keep the damage for its caller to judge (a project's open).
std::vector<Damage> repairDamage(Document &doc, const DrawingReach &reach = {}, ExtentJudge judge = ExtentJudge::Bound);
// The same judge for what comes into a drawing already judged (a paste, an inserted file):
// the given objects of the document, at `reach`, and the named blocks, at the reach in a
// block's own units. Dropped objects are erased from the document.
std::vector<Damage> repairObjects(Document &doc, const std::vector<EntityPtr> &objects, const QStringList &blocks,
                                  const DrawingReach &reach);

} // namespace vd
