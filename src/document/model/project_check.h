#pragma once
// A project read from a file, judged before anything is made of it. Every number its records
// store has the range of what the program makes of it: a view shows the drawing, the scale
// ratio is one the scale ratio dialog gives, a page setup has 1 to 9 pages of a paper and
// margins a page can have and ticks for its own pages only, the retail percentage lies from 0
// to 300, the symbols' pen size is a pen's width, and the project inventory's costs, numbers and
// quantities are numbers its items can hold. So are the numbers the objects keep in their
// labels: a wall's angle, thickness and length, the quantities of the items linked to a symbol
// or a wire. What lies outside is repaired in the document to a value that fits and noted with
// the open's other findings (project_damage.h).
#include "platform/vd/vd_entity.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace vd {
class Document;
}

// The records, with their numbers as stored (before the drawing's own check, which would set
// a record's number that is no number to 0 before its record could judge it). A project (a
// drawing with the record "SYMBOLDBINFOPROPERTIES") missing a page setup gets one made.
void CheckProjectRecords(vd::Document &doc);
// The objects' labels (after the drawing's own check: the walls' outlines are sound). Their
// links into the project inventory are judged against `itemCount` items when given (objects
// that come into the open project link to its inventory), else against the drawing's own.
void CheckProjectObjectLabels(vd::Document &doc, std::optional<long> itemCount = std::nullopt);
// The texts of the text boxes (after the objects' labels): each lies in its box, where the
// program lays it out; one that lies elsewhere (its place lost) is put back in its box and laid
// out there again (ProjectServices.LayOutTextBox).
void CheckTextBoxPlaces(vd::Document &doc);
// Whether two corners are one point, as far as the drawing's numbers tell them apart.
bool IsOnePoint(vd::Pt a, vd::Pt b);
// Why a wall draws nothing ("" when it draws a wall): fewer than two corners, or its two ends
// one point (it would print as a wall of length 0). The wall tool makes five corners, its
// ends at least a pixel apart, and a grip leaves it so.
QString WallOfNothing(const vd::PolylineEnt &wall);
// Why a wire draws nothing ("" when it draws a line): fewer than two corners, or all of them
// one point. Its tools never leave one so, nor do its grips.
QString WireOfNothing(const vd::PolylineEnt &wire);
// The items a snippet or the clipboard carries for its objects (its record of linked items,
// six keys an item); 0 without the record.
long CarriedItemCount(const vd::Document &doc);

// What a symbol is (its kind and symbol kind, label fields 3 and 4) as the symbol libraries of
// its category hold its drawing, for a symbol whose label lost its kind and has no like
// object in the file to tell it. Set by the libraries at start-up; unset (vdftool) such a
// symbol is told as one whose kind nothing tells.
extern std::function<std::optional<std::pair<long, long>>(long category, long subCategory, const QString &block)> LibrarySymbolKind;
