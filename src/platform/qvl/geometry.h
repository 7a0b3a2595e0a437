#pragma once
#include <array>

// Companion routines for angles and rectangles.

// One full turn as the program reduces angles: 2 x 3.14159265358979 (pi to 15
// significant digits, not the full double value).
constexpr double TwoPi = 6.28318530717958;

// (angle + offset) reduced into [0, TwoPi). Results within 1e-12 of a full turn (or of
// 0) are 0, so that adding pi/2 and 3 pi/2 lands on 0 exactly.
double ROTATERADIANSVALUE(double angle, double offset);

// Orders two corners so that (x1, y1) is the lower left and (x2, y2) the upper right.
void SETRECTLOWERLEFTJUSTIFIED(double &x1, double &y1, double &x2, double &y2);

// True when (x, y) lies in the rectangle (min x, min y, max x, max y), edges included;
// the corners may be given in any order. The last argument is reserved.
bool ISPOINTINRECTDOUBLE(double x, double y, const double rect[4], long reserved = 0);
bool ISPOINTINRECTDOUBLE(double x, double y, const std::array<double, 4> &rect, long reserved = 0);
