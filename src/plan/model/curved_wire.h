#pragma once
#include <memory>

namespace vd {
class PolylineEnt;
}

// Curved wires are drawn with sharp corners and kept with rounded ones: each inner vertex
// becomes two vertices on its neighbouring segments joined by an arc. The offsets from the
// first of the two back to the sharp corner are kept in the wire's URL as a comma list
// ("dx1,dy1,dx2,dy2,..."), so the sharp form can be brought back for grip editing.

// The cut every caller uses (drawing units).
constexpr double CurvedWireMaximumCut = 0.5;

// Rounds the corners (n > 2 vertices become 2n - 2), writes the offsets into the URL and
// marks the wire finished (label field 3 "254"); a two-vertex wire only gets the label and
// an empty URL. A wire still at the corners it was opened to, with the URL it had, gets back
// the rounded vertices it was opened from, bit for bit.
void SmoothCurvedWire(const std::shared_ptr<vd::PolylineEnt> &wire, double maximumCut);

// Brings the sharp corners back from the offsets in the URL. A wire whose vertex count
// already matches its offsets (sharp, or straight), or whose offsets are too few or not
// numbers, is left as it is. Label and URL are kept, and the rounded form it was opened from
// is kept with the wire (vd::PolylineEnt::openedForm) for its rounding again.
void RestoreCurvedWireVertices(const std::shared_ptr<vd::PolylineEnt> &wire);
