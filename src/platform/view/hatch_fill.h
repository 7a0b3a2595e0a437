#pragma once
// Hatch pattern lines clipped to a filled shape, in the shape's own coordinates, so the
// screen, the printer and the PDF writer draw the same lines.
#include "platform/vd/vd_geom.h"

#include <QLineF>
#include <QPointF>

#include <vector>

struct HatchPatternDefinition;

namespace vd {

struct HatchLines
{
    std::vector<QLineF> segments;
    std::vector<QPointF> dots;
    // Smallest distance between neighbouring lines, in drawing units.
    double spacing = 0;
    // More lines than the limit: the caller fills solid instead.
    bool tooDense = false;
};

// The pattern (its lengths times `scale`, turned by `angle` radians about the drawing
// origin) clipped to the closed outlines, even-odd.
HatchLines computeHatch(const std::vector<std::vector<Pt>> &outlines, const HatchPatternDefinition &pattern,
                        double scale, double angle, size_t maxSegments = 200000);

} // namespace vd
