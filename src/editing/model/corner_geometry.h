#pragma once
#include <array>
#include <optional>
#include <vector>

#include "platform/vd/vd_entity.h"

// Corners of rotated objects, shared by grip reshaping, wall snapping and the background
// image editor. Neither routine changes the entity it is given; what it makes for the
// arithmetic is never added to a drawing.

// The corners of an entity in its own rotated frame. A polyline gives its own vertex list
// unchanged (a closed wall outline gives five, the last equal to the first). Otherwise
// four corners: vertex 0 the insertion corner, 1 along the rotation by the width, 2 the
// corner diagonally opposite the insertion corner, 3 along the height from vertex 0. A
// rectangle uses its own width and height (either may be negative); an image, a text or a
// block insert takes them from the box of an unrotated copy. Kinds without an insertion
// point and a rotation (lines, circles, arcs, ellipses, dimensions) give no corners.
std::vector<vd::Vertex> GetObjectCornerPoints(const vd::EntityPtr &entity);

// How far the point lies from one corner of the entity, along the entity's own width axis
// (dx) and height axis (dy). The corner is vertex 2 for grip index 1 and vertex 0 for every
// other index. The axes follow the given rotation (radians), else field 9 of the entity's
// label. (0, 0) when the entity has no such corner.
std::array<double, 2> GetCornerDragOffset(const vd::EntityPtr &entity, vd::Pt point, long gripIndex,
                                          std::optional<double> rotation = std::nullopt);

// Companion angle routines, in degrees. Results lie in [0, 360); a result within 1e-9 of a
// full turn is 0, and a value that is not finite gives 0.

// angle + offset within one turn.
double ROTATEDEGREESVALUE(double angle, double offset);
// The same sum, as the selection summary adds a turn to its rotation.
double ADDANGLEOFFSET(double angle, double offset);
// The next multiple of |step| after the angle in the step's direction (an angle already on
// a multiple goes on to the next one): (10, 15) -> 15, (15, 15) -> 30, (10, -15) -> 0,
// (0, -15) -> 345. A step of 0 leaves the angle (within one turn).
double ROTATETONEXTDEGREEVALUE(double angle, double step);
