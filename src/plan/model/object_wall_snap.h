#pragma once
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/vd/vd_document.h"

struct ObjectWallSnapRecord;

// A library symbol near a wall of the main drawing: finding the wall, turning the symbol to
// it, moving it against (or into) it, and opening the wall for a door or a window. Each
// operation is driven by the symbol's ObjectWallSnapRecord (plan/model/wall_snap_table.h);
// callers look the record up and check RotateEnabled or SnapEnabled themselves, the
// operations check "Auto Rotate Objects To Wall", "Auto Space Objects From Wall" and Shift.

// The corners of an object in its own rotated frame: a polyline's vertices (a wall gives
// five); otherwise the insertion corner, then along the width, the opposite corner, along
// the height.
std::vector<vd::Pt> ObjectCornerPoints(const vd::EntityPtr &entity);

// Where an insert lies: enough to put it back exactly. None for an object that is no insert.
struct InsertPlace
{
    vd::Pt at;
    double rotation = 0;
    QString label;
};
std::optional<InsertPlace> PlaceOf(const vd::EntityPtr &symbol);
void PutBack(const vd::EntityPtr &symbol, const InsertPlace &place);

// Walls whose outline lies within distance (real inches) of the symbol's corners. handles
// keeps an empty element 0 and gets the walls from 1; the result is their number. Mode 1
// (one wall): 0 unless every corner that found a wall found the same one, or sections of one
// wall line (a wall a door or a window split, with the same faces). Mode 2 (in a
// wall opening): the wall at the symbol's start end, then the one at its far end; 0 when
// the corners of one end found two different walls. Any other mode, a distance of 0 or no
// symbol: 0.
long FindWallNearObject(const vd::EntityPtr &symbol, double distance, long mode, QStringList &handles);

// Door (1, 1, 3) and window (1, 1, 2) labels: the first three comma fields.
bool IsDoorKey(const QString &label);
bool IsWindowKey(const QString &label);

// Whether the point lies on the wall's low side (right of the direction it was drawn in):
// below the wall's middle line in the wall's own frame.
bool OnLowSide(const vd::Entity &wall, vd::Pt point);

// Turns the symbol to the direction of the one wall it is near, plus the record's rotation
// for the side of the wall it is on, and writes the rotation into label field 9. The side
// is that of sidePoint (the mouse) when given, else the one the symbol touches. Returns
// the wall's handle; "" when nothing was done (Shift down, rotating off, no distance, no
// single wall near, or that wall is previousHandle).
QString SnapObjectToWall(const vd::EntityPtr &symbol, const ObjectWallSnapRecord &record, const QString &previousHandle,
                         const std::optional<vd::Pt> &sidePoint = std::nullopt);

// Moves the symbol straight across the wall so that its side nearest the wall lies the
// record's placement distance off the face on the side of sidePoint (the mouse; else the
// symbol's middle), or (placement -999) so that its end nearest the wall is centred across
// the wall. 1 when moved, 0 otherwise (also when the symbol lies beyond the ends of the wall
// and of its sections on the same line near the symbol).
long AlignObjectToWallSide(const vd::EntityPtr &symbol, const vd::EntityPtr &wall, const ObjectWallSnapRecord &record,
                           const std::optional<vd::Pt> &sidePoint = std::nullopt);

// What putting the symbol down at the point does to it near a wall: the walls found for the
// record's placement kind go into handles (their number is the result); with one wall and
// snapping on, the symbol turns to the point's side of it (when turning is on) and moves
// against or into it. A device (placement kind 1) with no wall in reach but a door's or a
// window's opening goes to the wall that opening was cut from. A device goes whole or not at
// all, and with spacing on is then moved out of any wall or opening it still reaches into
// (at a corner, two walls near, it stays unturned); where no move frees it (between two walls
// closer than it is deep) it stays as it was put down. The cursor symbol goes through this on
// every move, from the user's own turn, so it shows where and how a click puts it down.
long PutSymbolAgainstWall(const vd::EntityPtr &symbol, const ObjectWallSnapRecord &record, vd::Pt point,
                          QStringList &handles);

// Opens the wall where a door or window sits: a symbol inside the wall splits it (the old
// wall keeps the part beyond the symbol, a new section takes the part before it), one over
// an end shortens it, one covering it all leaves it. Lengths in label field 12 follow.
// Undo steps "Resize Wall" and "Add Wall Section" are recorded; the symbol, the wall and
// a new section are added to the set (the caller's "temp"). 1 when the wall changed.
long CutWallForObject(const vd::EntityPtr &wall, const vd::EntityPtr &symbol, vd::SelectionSet *set);
