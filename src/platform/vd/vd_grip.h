#pragma once
// A grip's size on screen, one for what draws grips and what finds a point on one.

namespace vd {

// A grip shows as a square this many pixels wide about its point, outlined by a pixel.
constexpr int kGripPixels = 7;
// How far the square with its outline reaches from the point along each axis, in pixels: a
// press there picks the grip up, a drop there is on it.
constexpr double kGripReachPixels = kGripPixels / 2.0 + 0.5;

} // namespace vd
