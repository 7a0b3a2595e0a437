#pragma once
// The sizes a drawing's styles and settings hold as the program writes them. The boxes,
// commands and settings keys that write them take their limits from here, and the damage
// check (vd_damage.h) holds a file to the same limits, so the two cannot drift apart.

namespace vd {

// Text sizes in points (inches x 72). The font size box lists 2 to 72; the settings file
// takes the tools' text sizes from 2 to 100. A dimension style's text height and a text
// style's height are one of these.
constexpr int kLeastTextPoints = 2;
constexpr int kMostFontBoxPoints = 72;
constexpr int kMostTextPoints = 100;
constexpr double kLeastTextHeight = kLeastTextPoints / 72.0;
constexpr double kMostTextHeight = kMostTextPoints / 72.0;

// A dimension style's arrow size, extension line offset and overshoot and text gap: parts of
// the dimension drawn at the size of its text (the measuring tools draw the arrows at the
// text's size); never larger than the largest text.
constexpr double kMostDimensionPart = kMostTextHeight;

// The finest snap grid: the smallest tic of a ruler (0.1 millimetre) at the smallest scale
// ratio (1:9999) is 3.9e-7 inch; a step much finer is no grid at all (a step of 1e-320 snaps
// every point to infinity).
constexpr double kLeastGridSpacing = 1e-7;

// The finest hatch: the least distance between a pattern's lines (its line spacing times the
// hatch scale), in inches. The finest pattern the fill scale slider gives has lines 0.0058
// inch apart; one finer than half a thousandth of an inch is no pattern a screen or a printer
// shows, only millions of lines to count.
constexpr double kLeastHatchSpacing = 0.0005;

} // namespace vd
