#pragma once
// Drawing bounded by what a view or a page can show: pixel coordinates clamped before they
// become integers, figures clipped before they are cut into pieces, and counts taken from
// geometry capped. A point far off (a marker not placed yet, a damaged object, a deep zoom)
// then costs what the view shows, never what its distance would.
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// Pixels a figure may reach past a view's edge: a pen's width, a marker's arm that joins the
// edge. Whatever lies further is drawn as if it lay there.
constexpr double ViewMarginPixels = 256;

// v within [lo, hi]; NaN gives lo.
double ClampToRange(double v, double lo, double hi);

// A pixel coordinate of a view `extent` pixels long, within [-margin, extent + margin], as an int.
int PixelInView(double v, int extent, double margin = ViewMarginPixels);

// A pixel rectangle within the view's rectangle grown by the margin, in whole pixels; empty when
// a corner is not a number.
QRect RectInView(const QRectF &r, const QSize &view, double margin = ViewMarginPixels);

// The part of the segment a-b inside r (Liang-Barsky); false when none is, or a point is not finite.
bool ClipSegmentToRect(QPointF &a, QPointF &b, const QRectF &r);

// Positions from, from + step, ... up to `to`, and at most `cap` of them; 0 when an argument is not
// finite, the step is not positive or too small to move from one position to the next.
long long BoundedStepCount(double from, double to, double step, long long cap);
