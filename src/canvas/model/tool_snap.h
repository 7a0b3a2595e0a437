#pragma once
#include <optional>

#include "platform/vd/vd_geom.h"

// Angle snap: the cursor becomes a point on a direction from the start that is a whole
// multiple of the increment (degrees). The point lies on the cursor's vertical or
// horizontal line, whichever gives the shorter line from the start, so the drawn length
// follows the cursor. Nothing when no such point exists (or the increment is not above
// 0); callers then keep the cursor.
std::optional<vd::Pt> SnapPointToAngleIncrement(double startX, double startY, double cursorX, double cursorY,
                                                double increment);
// The snapped direction in degrees for a cursor direction in degrees (0 up to 360).
double SnapAngleToIncrement(double degrees, double increment);
