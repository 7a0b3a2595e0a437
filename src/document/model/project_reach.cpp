#include "document/model/project_reach.h"

#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "platform/vd/vd_document.h"

#include <algorithm>

namespace {
// A paper's side as the page setup holds it, 0 for one no paper has (the records' check
// repairs it before; a page without one adds nothing).
double PaperSide(float v) { return v > 0 && v <= float(MostPaperInches) ? double(v) : 0.0; }

// The reach of a project whose pages span `pages` inches at its widest, at the ratio.
vd::DrawingReach ReachOf(double pages, double ratio)
{
    vd::DrawingReach reach;
    reach.size = std::max({kLeastReach, kPageRoom * pages, kRealRoom * ratio});
    reach.unitScale = ratio;
    reach.recordLayer = PropertiesLayerName();
    return reach;
}
} // namespace

vd::DrawingReach ProjectReach(const vd::Document &doc)
{
    // Every category's page (row r, column c) lies at ((c - 1) x width, -(r - 1) x height):
    // the pages of all of them together span from the top of the first row to the bottom of
    // the lowest and from 0 to the right of the widest.
    vd::Box pages;
    for (long c = 1; c <= PageCategoryCount; ++c) {
        const vd::EntityPtr rec = GetMainPropertyObjectProcedure(doc, GetPageCategoryPropertiesName(c));
        if (!rec)
            continue;
        PageInfo info;
        ReadPageInfoRecord(rec, info);
        const double width = PaperSide(GetPaperExtent(info, false, 1)), height = PaperSide(GetPaperExtent(info, false, 2));
        const long columns = std::clamp<long>(info.Columns, 1, MaxCategoryPages);
        const long rows = std::clamp<long>(info.Rows, 1, MaxCategoryPages);
        pages.add(vd::Pt{0, height});
        pages.add(vd::Pt{double(columns) * width, -double(rows - 1) * height});
    }
    if (pages.isEmpty())
        return vd::DrawingReach();
    return ReachOf(std::max(pages.width(), pages.height()), StoredScaleFactor(doc));
}

vd::DrawingReach OnePageProjectReach(double scaleRatio) { return ReachOf(11, scaleRatio); }
