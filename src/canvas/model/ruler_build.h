#pragma once
#include <QString>

#include "platform/vd/vd_entity.h"

// Building the rulers into the main drawing from their settings strings. A ruler is made
// from scratch every time: the blocks "RULER_n" and "RULERGRID_n" are filled anew and
// inserted hidden (SetVisibleRuler shows them), at the draw-order place and with the
// selection the old ruler had. Building never changes the document's modified flag and
// never redraws; callers show the ruler and redraw once.
//
// Block coordinates (drawing inches): the ruler covers (0, 0) to (W, H), W and H the paper
// of the category shown (auto size) or the settings' size. The vertical scale runs up
// x = 0 with its tics and labels to the left, the horizontal scale along y = 0 with its
// tics and labels below; each tic position has a tic mark in "RULER_n" and a grid line
// across the ruler in "RULERGRID_n".

// Build ruler 0 or 1 from a settings string; "" means the ruler's own current settings
// (its insert's URL text, positions stored first).
void BuildPageRuler(const QString &rulerString);
void BuildFloorPlanRuler(const QString &rulerString);
// n non-zero builds the floor-plan ruler, 0 the page ruler.
void RebuildRuler(long n, const QString &rulerString);

// Smallest real tic increment of the floor-plan ruler, in real inches: at least 1/384 inch
// (US) or 0.25 mm (metric) on paper, and at least a real 1/4 inch or 25 mm.
double GetMinimumTicSpacing(bool metric, double scaleFactor);

// Erases ruler n's inserts (the entries become empty), removes its blocks and purges the
// blocks that nothing uses.
void DeleteRulerBlocks(long n);
// The entity before the given one in the draw order that is not a ruler insert (a grid
// insert may be returned); nullptr when there is none or the entity is not in the drawing.
vd::EntityPtr FindEntityBelowRuler(const vd::EntityPtr &entity);
// Moves the entity directly after (or before) the reference in the draw order.
void MoveEntityInDrawOrder(const vd::EntityPtr &reference, const vd::EntityPtr &entity, bool after);

// The width and height the rulers take from the paper of a category (1 to 6; another value
// means Floor Plans): landscape swaps the portrait paper sizes.
void GetCategoryPaperSize(long category, double &width, double &height);
// The category shown, 1 (Floor Plans) while none is.
long RulerCategory();

// Forgets both rulers without touching the drawing (the drawing was cleared).
void ForgetRulers();
