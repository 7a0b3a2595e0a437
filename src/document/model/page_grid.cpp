/*
 * Builds and reads the paper pages of a page category. CreatePaperRectangles adds two rectangles
 * per page: a filled sheet labelled PAPER_row_col_page and an unfilled work rectangle inset by the
 * margins. LoadPageBoundaries reads the sheets back into the global PageBoundaries, which
 * GetPageFromPoint searches. SetPageGrid ties these together. It deletes the category's paper and
 * changes the rows and columns. It then lays the paper out again, sends it behind the plan and
 * reloads the boundaries. Finally it saves the page info and realigns the background images
 * against the boundaries copied beforehand.
 */
#include "document/model/page_grid.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "platform/qvl/geometry.h"
#include "shell/core/log.h"

#include <algorithm>

// Slot 0 is unused, so page n lives at index n.
std::vector<PageRect> PageBoundaries(1);

std::vector<PageRect> CopyPageRectArray(const std::vector<PageRect> &rects) { return rects; }

namespace {
const QString BackgroundImageLayer = QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE");

vd::EntityPtr AddRect(vd::Document &doc, const QString &layer, const QString &label, double x, double y, double w,
                      double h, bool paper)
{
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    rect->setInsertionPoint({x, y});
    rect->setWidth(w);
    rect->setHeight(h);
    rect->setLayerName(layer);
    rect->setLabel(label);
    rect->setFillMode(paper ? 1 : 0);
    if (paper)
        rect->setFillColor(vd::Color::index(255));
    rect->setPenColor(vd::Color::index(paper ? 254 : 0));
    rect->setPenStyle(0);
    rect->setPenWidth(0);
    rect->update();
    doc.add(rect);
    return rect;
}

// Row 2, column 3, page 6 gives "2_3_6". ZoomToPageRectangle splits the label on '_' and reads the
// fourth part.
QString PageSuffix(long row, long column, long page)
{
    return QStringLiteral("%1_%2_%3").arg(row).arg(column).arg(page);
}

// Entities of several layers in draw order.
std::vector<vd::EntityPtr> OnLayers(const vd::Document &doc, const QStringList &layers)
{
    std::vector<vd::EntityPtr> all;
    for (const QString &layer : layers) {
        const std::vector<vd::EntityPtr> on = doc.entitiesOnLayer(layer);
        all.insert(all.end(), on.begin(), on.end());
    }
    // Sorting by document index merges the layers into draw order. A single layer keeps the order
    // entitiesOnLayer returns.
    if (layers.size() > 1)
        std::stable_sort(all.begin(), all.end(),
                         [&doc](const vd::EntityPtr &a, const vd::EntityPtr &b) { return doc.indexOf(a.get()) < doc.indexOf(b.get()); });
    return all;
}

QStringList PaperLayers()
{
    QStringList layers;
    for (long c = 1; c <= PageCategoryCount; ++c)
        layers << GetCategoryPaperLayerName(c);
    return layers;
}
} // namespace

void CreatePaperRectangles(long category)
{
    if (category < 1 || category > PageCategoryCount)
        return;
    CreatePaperRectangles(MainDrawing(), category, PageInfos[size_t(category)]);
}

void CreatePaperRectangles(vd::Document &doc, long category, const PageInfo &info)
{
    const double width = GetPaperExtent(info, false, 1);
    const double height = GetPaperExtent(info, false, 2);
    const double innerWidth = GetPaperExtent(info, true, 1);
    const double innerHeight = GetPaperExtent(info, true, 2);
    const QString layer = GetCategoryPaperLayerName(category);
    // Columns run rightward and rows downward from y 0. With 3 columns and 10-by-8 sheets, row 2
    // column 2 is page 2+1*3 = 5, placed at x 10, y -8.
    double y = 0;
    for (long r = 1; r <= info.Rows; ++r) {
        double x = 0;
        for (long c = 1; c <= info.Columns; ++c) {
            const long page = c + (r - 1) * info.Columns;
            AddRect(doc, layer, QStringLiteral("PAPER_") + PageSuffix(r, c, page), x, y, width, height, true);
            AddRect(doc, layer, QStringLiteral("PAPERWORKRECT_") + PageSuffix(r, c, page), x + info.LeftMargin,
                    y + info.BottomMargin, innerWidth, innerHeight, false);
            x += width;
        }
        y -= height;
    }
}

long DeleteCategoryPages(long category)
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete Category Pages"));
    const long count = DeleteCategoryPages(MainDrawing(), category);
    LogLine(QStringLiteral("Exit Delete Category Pages"));
    return count;
}

long DeleteCategoryPages(vd::Document &doc, long category)
{
    const QString layer = GetCategoryPaperLayerName(category);
    // A category with no paper layer name deletes nothing and returns 0.
    const std::vector<vd::EntityPtr> on = layer.isEmpty() ? std::vector<vd::EntityPtr>() : doc.entitiesOnLayer(layer);
    doc.beginBulk();
    for (auto it = on.rbegin(); it != on.rend(); ++it)
        doc.erase(*it);
    doc.endBulk();
    // The count covers every entity on the paper layer, work rectangles included. For a layer
    // holding only what CreatePaperRectangles added, that is twice the page count.
    return long(on.size());
}

void LoadPageBoundaries(long category, std::vector<PageRect> &boundaries)
{
    long pages = 0;
    if (category >= 1 && category <= PageCategoryCount)
        pages = std::max<long>(0, long(PageInfos[size_t(category)].Columns) * PageInfos[size_t(category)].Rows);
    pages = std::min<long>(pages, MaxCategoryPages);
    boundaries.assign(size_t(pages + 1), PageRect());
    const QString layer = GetCategoryPaperLayerName(category);
    if (layer.isEmpty())
        return;
    size_t next = 1;
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(layer)) {
        if (next >= boundaries.size())
            break; // more rectangles than pages: the extra ones are not pages
        // Work rectangles start with PAPERWORKRECT_ and are skipped. The sheets are taken in layer
        // order, so with CreatePaperRectangles' order entry n is page n.
        if (!e->label().toUpper().startsWith(QLatin1String("PAPER_")))
            continue;
        const vd::Box b = e->bbox();
        boundaries[next++] = {b.xmin, b.ymin, b.xmax, b.ymax};
    }
}

long GetPageFromPoint(double x, double y)
{
    // Returns the first page whose rectangle holds the point, and 0 when none does. Slot 0 is
    // never tested.
    for (size_t i = 1; i < PageBoundaries.size(); ++i) {
        const PageRect &r = PageBoundaries[i];
        if (ISPOINTINRECTDOUBLE(x, y, std::array<double, 4>{r.MinX, r.MinY, r.MaxX, r.MaxY}, 0))
            return long(i);
    }
    return 0;
}

long ZoomToPageRectangle(long category, long page)
{
    const QString layer = GetCategoryPaperLayerName(category);
    if (layer.isEmpty())
        return 0;
    const std::vector<vd::EntityPtr> on = MainDrawing().entitiesOnLayer(layer);
    // Searches from the last entity back. A work-rectangle label also splits into four parts, but
    // its first part is not "PAPER". The page is compared as a number, so "06" matches 6.
    for (auto it = on.rbegin(); it != on.rend(); ++it) {
        const QStringList parts = (*it)->label().split(QLatin1Char('_'));
        if (parts.size() != 4 || parts[0].toUpper() != QLatin1String("PAPER"))
            continue;
        bool ok = false;
        if (parts[3].trimmed().toDouble(&ok) != double(page) || !ok)
            continue;
        vd::ModifiedGuard keep(MainDrawing());
        const vd::Box b = (*it)->bbox();
        MainView().ZoomWindow(QPointF(b.xmin, b.ymin), QPointF(b.xmax, b.ymax));
        return 1;
    }
    return 0;
}

void MoveAllCategoryPagesToBack(vd::Document &drawing)
{
    const std::vector<vd::EntityPtr> paper = OnLayers(drawing, PaperLayers());
    std::vector<vd::EntityPtr> work, sheets;
    for (const vd::EntityPtr &e : paper)
        (e->label().toUpper().contains(QLatin1String("WORKRECT")) ? work : sheets).push_back(e);
    // From the back: the property records, the paper sheets, the background images, the
    // work rectangles; one move, which costs nothing when they already lie there.
    std::vector<vd::EntityPtr> back = drawing.entitiesOnLayer(PropertiesLayerName());
    back.insert(back.end(), sheets.begin(), sheets.end());
    const std::vector<vd::EntityPtr> images = drawing.entitiesOnLayer(BackgroundImageLayer);
    back.insert(back.end(), images.begin(), images.end());
    back.insert(back.end(), work.begin(), work.end());
    drawing.sendToBack(back);
}

bool LiesBehindThePlan(const QString &layer)
{
    if (layer.compare(BackgroundImageLayer, Qt::CaseInsensitive) == 0
        || layer.compare(PropertiesLayerName(), Qt::CaseInsensitive) == 0)
        return true;
    // The paper layer names are collected on the first call and reused afterwards. They are
    // matched without regard to case.
    static const QStringList paper = PaperLayers();
    return paper.contains(layer, Qt::CaseInsensitive);
}

long SetPageGrid(long rows, long columns, long category)
{
    // Negative counts, or more pages than MaxCategoryPages, return -1 before anything changes.
    // Zero rows or columns is allowed and leaves no pages.
    if (rows < 0 || columns < 0 || rows * columns > MaxCategoryPages)
        return -1;
    // Copied before the pages are deleted, so that AlignBackgroundImagesWithPages can compare the
    // old page positions with the new ones.
    const std::vector<PageRect> oldBoundaries = CopyPageRectArray(PageBoundaries);
    // Category 0 stands for the current properties category, which must still fall within
    // 1..PageCategoryCount.
    if (category == 0)
        category = ProjectServices.CurrentPropertiesCategory();
    if (category < 1 || category > PageCategoryCount)
        return -1;
    DeleteCategoryPages(category);
    PageInfo &info = PageInfos[size_t(category)];
    // Taken before the new counts overwrite it, so SelectGainedPages can tell which pages are new.
    const long pagesBefore = long(info.Columns) * long(info.Rows);
    info.Columns = qint32(columns);
    info.Rows = qint32(rows);
    SelectGainedPages(info, pagesBefore);
    ValidatePageSelectionBits();
    ProjectServices.ShowPageCount(rows, columns);
    ProjectServices.DrawPageSelectPages(0, category);
    // Category 1 also redraws page selector 1.
    if (category == 1)
        ProjectServices.DrawPageSelectPages(1, 1);
    ProjectServices.RelayoutPropertiesWindow();
    ProjectServices.DeletePageBackgroundImages();
    // The rectangles must exist before they are sent to the back and before LoadPageBoundaries
    // reads them from the drawing.
    CreatePaperRectangles(category);
    MoveAllCategoryPagesToBack(MainDrawing());
    LoadPageBoundaries(category, PageBoundaries);
    WritePageInfoProperties(GetPageCategoryPropertiesName(category), info);
    ProjectServices.AlignBackgroundImagesWithPages(oldBoundaries);
    MainView().Redraw();
    return 0;
}
