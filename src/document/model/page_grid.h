#pragma once
#include <vector>

#include "platform/vd/vd_document.h"

struct PageInfo;

// The page grid of a category: per page a filled paper rectangle labelled
// "PAPER_<row>_<column>_<page>" and an unfilled work rectangle "PAPERWORKRECT_..." inset
// by the margins, both on the category's paper layer. Page (row r, column c) has its
// lower-left corner at ((c - 1) x width, -(r - 1) x height): rows go downwards.

struct PageRect
{
    double MinX = 0;
    double MinY = 0;
    double MaxX = 0;
    double MaxY = 0;
    bool operator==(const PageRect &o) const = default;
};

// Page rectangles of the category shown, entries 1 to columns x rows (entry 0 holds no page).
extern std::vector<PageRect> PageBoundaries;
// A copy of the rectangles with the same entries, kept while the grid is rebuilt.
std::vector<PageRect> CopyPageRectArray(const std::vector<PageRect> &rects);

void CreatePaperRectangles(long category);
// The same for a page setup in a drawing (a project being opened).
void CreatePaperRectangles(vd::Document &doc, long category, const PageInfo &info);
// Erases every entity on the category's paper layer; returns how many there were.
long DeleteCategoryPages(long category);
long DeleteCategoryPages(vd::Document &doc, long category);
void LoadPageBoundaries(long category, std::vector<PageRect> &boundaries);
// The page of the category shown under a point, 0 when none.
long GetPageFromPoint(double x, double y);
// Zooms the main view to a page's paper rectangle: 1, or 0 when the page has none.
long ZoomToPageRectangle(long category, long page);
// Paper layers' entities, floor-plan background images and property records to the back
// of the draw order (from the back: records, paper, background images, work rectangles).
void MoveAllCategoryPagesToBack(vd::Document &drawing);
// Whether an entity of the layer lies behind the plan, where MoveAllCategoryPagesToBack puts it
// (property records, paper, floor-plan background images).
bool LiesBehindThePlan(const QString &layer);
// New grid of a category (0: the category of the properties window's page): 0, or -1
// when rows x columns is above 9 (nothing changes then).
long SetPageGrid(long rows, long columns, long category);
