/*
 * Copies one page of a page category from the main drawing into a caller's drawing, either as
 * normalised copies (export form) or as plain copies (print form). IsolateCategoryPage drives the
 * steps in order. SnapshotAndFreeze records every layer's frozen and locked state and freezes all
 * but the page's layers. SelectPage fills the selection set with a crossing window over the page.
 * CopyIntoTarget clears the target and copies the drawing's blocks and styles, then the selected
 * objects shifted by the margins. The main drawing's layer states, the selection set and the wait
 * cursor are shared state that Restore undoes once, from the destructor if the caller has not
 * already called it.
 */
#include "output/model/page_isolation.h"

#include <QCursor>
#include <QGuiApplication>

#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"

namespace {

// One set name serves every isolation: SnapshotAndFreeze clears the set, SelectPage fills it,
// CopyIntoTarget and CopyObjects read it and Restore removes it.
const QString SetName = QStringLiteral("temp_print");

bool IsRulerBlock(const QString &name)
{
    // Both prefixes are needed because "RULERGRID_" does not start with "RULER_"; case is ignored,
    // so "ruler_top" also counts.
    return name.startsWith(QLatin1String("RULER_"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("RULERGRID_"), Qt::CaseInsensitive);
}

// Label field 11 marks parts of a symbol that belong to the screen only.
bool IsScreenOnlyPart(const vd::Entity &e)
{
    // Any nonzero value in field 11 of the comma-separated label counts; the export form leaves
    // such block parts out, and the print form keeps them with highlight 2.
    return GETVALUEFROMSTRINGBYPOSITION(e.label(), 11, QStringLiteral(",")) != 0;
}

void MapColours(vd::Entity &e)
{
    // The pen colour is mapped for every kind, the fill colour only for the kinds IsFillableEntity
    // accepts.
    e.setPenColor(MapIsolatedColor(e.penColor()));
    if (IsFillableEntity(e))
        e.setFillColor(MapIsolatedColor(e.fillColor()));
}

// The solid outline drawn over a filled shape.
vd::EntityPtr OutlineCopy(const vd::Entity &e)
{
    // A clone keeps the shape's position, size, pen colour and width; callers add it after the
    // shape, so it lies over the fill.
    vd::EntityPtr outline = e.clone();
    outline->setPenStyle(0);
    outline->setFillMode(0);
    return outline;
}

// Puts the picture an image entity names into the target; false when the source lacks it.
bool TransferImage(const vd::Document &source, vd::Document &target, const vd::Entity &e)
{
    const auto image = dynamic_cast<const vd::ImageEnt *>(&e);
    // Entities that are not images, and images with no file name, need no picture, so they count
    // as success.
    if (!image || image->imageFileName().trimmed().isEmpty())
        return true;
    // A picture already in the target is not copied again when several entities show it.
    if (target.images().find(image->imageFileName()))
        return true;
    const vd::ImageDef *def = source.images().find(image->imageFileName());
    // The lookup is by stored name first, then by file name; the picture is missing only when both
    // fail.
    if (!def)
        def = source.images().findByFileName(image->imageFileName());
    if (!def)
        return false;
    return vd::copyImageTo(target, *def) != nullptr;
}

// A wall becomes a rectangle of its length and thickness in the wall's pen, filled as the
// wall is on screen.
vd::EntityPtr WallAsRectangle(const vd::Entity &wall, vd::Document &target)
{
    auto rect = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &target));
    const auto poly = dynamic_cast<const vd::PolylineEnt *>(&wall);
    vd::Pt first;
    // A wall that is not a polyline, or has no vertices, is placed at a default-constructed point.
    if (poly && poly->vertexCount() > 0)
        first = {poly->vertices().front().x, poly->vertices().front().y};
    const double ratio = ProjectInfo.ScaleRatioValue;
    const QString comma = QStringLiteral(",");
    rect->setInsertionPoint(first);
    // Fields 12 and 11 give length and thickness scaled by the project's ratio, and field 9 gives
    // the rotation unscaled; for example, a field 12 of 10 at a ratio of 12 gives a width of 120.
    rect->setWidth(GETVALUEFROMSTRINGBYPOSITION(wall.label(), 12, comma) * ratio);
    rect->setHeight(GETVALUEFROMSTRINGBYPOSITION(wall.label(), 11, comma) * ratio);
    rect->setRotation(GETVALUEFROMSTRINGBYPOSITION(wall.label(), 9, comma));
    // Any nonzero fill mode becomes 1, and the fill takes the pen colour, so a filled wall is
    // solid in its outline colour.
    rect->setFillMode(wall.fillMode() != 0 ? 1 : 0);
    rect->setFillColor(wall.penColor());
    rect->setPenColor(wall.penColor());
    rect->setPenWidth(wall.penWidth());
    rect->setPenStyle(wall.penStyle());
    // The label is copied here, but CopyObjects clears it before the rectangle is added.
    rect->setLabel(wall.label());
    rect->setLayerName(wall.layerName());
    return rect;
}

} // namespace

QString IsolationSelectionSetName()
{
    return SetName;
}

vd::Color MapIsolatedColor(vd::Color c)
{
    // Non-index colours, and every index other than 1 and 9, pass through unchanged.
    if (c.isIndex() && c.value == 1)
        return vd::Color::index(7);
    if (c.isIndex() && c.value == 9)
        return vd::Color::index(255);
    return c;
}

bool IsFillableEntity(const vd::Entity &e)
{
    // Only these kinds get a mapped fill colour and, when filled, an outline copy; every other
    // kind gets neither.
    switch (e.kind()) {
    case vd::EntityKind::Rect:
    case vd::EntityKind::Circle:
    case vd::EntityKind::Arc:
    case vd::EntityKind::Ellipse:
    case vd::EntityKind::Polyline:
        return true;
    default:
        return false;
    }
}

PageIsolation::PageIsolation(vd::Document &target, IsolationForm form) : m_target(target), m_form(form) {}

PageIsolation::~PageIsolation()
{
    // Because the destructor restores, any return or exception in the caller still thaws the
    // layers and drops the set; an earlier Restore call makes this one do nothing.
    Restore();
}

long PageIsolation::IsolateCategoryPage(long category, long page, double leftMargin, double topMargin)
{
    WriteLog(StandardLog(), QStringLiteral("Isolate Category Page"));
    WriteLog(DetailLog(), QStringLiteral("    - Category: %1, Page: %2").arg(category).arg(page));
    m_error.clear();
    // Both are reset so that a reused object reports only this page's error and rectangle.
    m_page = {};
    try {
        // In the export form a failure here abandons the page with -1 and leaves the undoing to
        // Restore; the print form goes on and copies whatever the set holds.
        SnapshotAndFreeze(category);
        SelectPage(category, page);
    } catch (const std::exception &e) {
        m_error = QString::fromStdString(e.what());
        if (m_form == IsolationForm::Export)
            return -1;
    }
    const vd::SelectionSet *set = MainDrawing().sets().find(SetName);
    // The count is read before copying; 0 means an empty page, and the target is then still
    // cleared and given its PROPERTIES and PAPER layers.
    const long count = set ? set->count() : 0;
    try {
        // The shift puts the work area's corner at the origin: MinX 10 with a left margin of 0.5
        // gives dx = -10.5, so x = 10.5 lands on 0.
        CopyIntoTarget(-m_page.MinX - leftMargin, -m_page.MinY - topMargin);
    } catch (const std::exception &e) {
        m_error = QString::fromStdString(e.what());
        // An exception with an empty message still gets a reason, so this -1 always comes with a
        // message in Error().
        if (m_error.isEmpty())
            m_error = QStringLiteral("The page could not be copied.");
        WriteLog(StandardLog(), QStringLiteral("    - Error: ") + m_error);
        // A failed copy returns -1 in both forms, unlike a failed selection.
        return -1;
    }
    if (!m_error.isEmpty() && m_form == IsolationForm::Export)
        return -1;
    return count;
}

void PageIsolation::SnapshotAndFreeze(long category)
{
    // The cursor is overridden only when a GUI application is running, and only once, because Qt
    // stacks override cursors and Restore pops a single one.
    if (QGuiApplication::instance() && !m_cursorSet) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_cursorSet = true;
    }
    vd::Document &source = MainDrawing();
    source.sets().open(SetName)->clear();

    vd::LayerTable &layers = source.layers();
    const int n = layers.count();
    // States are kept by layer index, and Restore pairs them back by the same index, so the layer
    // table's order must not change before Restore runs.
    m_frozen.assign(size_t(n), false);
    m_locked.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        m_frozen[size_t(i)] = layers.at(i)->frozen();
        m_locked[size_t(i)] = layers.at(i)->locked();
    }
    // This is set before any layer is touched, so Restore puts the states back even if freezing
    // throws part way through.
    m_snapshotTaken = true;

    // The modified flag is the project's; freezing for a page is no change to it.
    const bool modified = source.modified();
    // Every layer is frozen first, then only the page's layers are thawed below; a name the table
    // lacks is passed over.
    for (int i = 0; i < n; ++i)
        layers.at(i)->setFrozen(true);
    auto open = [&](const QString &name) {
        if (vd::Layer *layer = layers.find(name)) {
            layer->setFrozen(false);
            // The crossing selection skips locked layers, so the page's layers are unlocked
            // while it is taken; the restore puts the lock back.
            layer->setLocked(false);
        }
    };
    open(GetCategoryLayerName(category, 0));
    // The floor plan category (1) also thaws its background image layer, plus each of
    // subcategories 1 to 5 whose display flags have the visible bit set; the other subcategories
    // stay frozen.
    if (category == 1) {
        open(QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"));
        for (long sub = 1; sub <= 5; ++sub) {
            if (EXAMINEBIT(GetSubCategoryDisplayFlags(sub), int(DisplayVisibleBit)))
                open(GetCategoryLayerName(1, sub));
        }
    }
    source.setModified(modified);
}

void PageIsolation::SelectPage(long category, long page)
{
    std::vector<PageRect> pages;
    LoadPageBoundaries(category, pages);
    // Page numbers index the boundary list directly and start at 1, so element 0 is never taken:
    // with 4 entries only pages 1 to 3 exist, and any other number throws error 9.
    if (page < 1 || size_t(page) >= pages.size())
        throw vd::DrawError(9, QStringLiteral("The page %1 does not exist.").arg(page));
    m_page = pages[size_t(page)];
    vd::SelectionSet *set = MainDrawing().sets().open(SetName);
    // The crossing window takes objects inside or crossing the rectangle from (MinX, MinY) to
    // (MaxX, MaxY).
    set->selectCrossing({m_page.MinX, m_page.MinY}, {m_page.MaxX, m_page.MaxY});
    set->setGroupHighlight(false);
    set->update();
}

void PageIsolation::CopyIntoTarget(double dx, double dy)
{
    // The target is emptied first, so it holds only this page even when the set is empty.
    m_target.clear();
    vd::Layer *properties = m_target.layers().add(QStringLiteral("PROPERTIES"));
    properties->setFrozen(true);
    vd::Layer *paper = m_target.layers().add(QStringLiteral("PAPER"));
    paper->setLocked(true);
    // PAPER stays frozen while objects go in and is thawed at the end, still locked; that is the
    // layer AddExportPaperFrame draws on.
    paper->setFrozen(true);

    const vd::SelectionSet *set = MainDrawing().sets().find(SetName);
    if (set && set->count() > 0) {
        // Bulk mode is ended on the error path too before the exception goes on, so a failed copy
        // does not leave the target in bulk mode.
        m_target.beginBulk();
        try {
            // Blocks and styles go in before the objects that may name them.
            CopyBlocks();
            CopyStyles();
            CopyObjects(dx, dy);
        } catch (...) {
            m_target.endBulk();
            throw;
        }
        m_target.endBulk();
    }
    paper->setFrozen(false);
    paper->update();
}

void PageIsolation::CopyBlocks()
{
    const vd::Document &source = MainDrawing();
    const vd::BlockTable &blocks = source.blocks();
    // The table's built-in blocks are skipped; only the drawing's own blocks are copied.
    for (int i = vd::BlockTable::kBuiltInCount; i < blocks.count(); ++i) {
        const vd::Block *block = blocks.at(i);
        if (m_form == IsolationForm::Print) {
            // In the print form the whole block is copied as it is; a block that throws is logged
            // and skipped, and a missing picture is ignored.
            try {
                vd::Block *copy = vd::copyBlockTo(m_target, source, block->name(), false);
                if (!copy)
                    continue;
                for (const vd::EntityPtr &e : copy->entities()) {
                    // Screen-only parts stay in the copy but get highlight 2, the value
                    // CopyObjects also skips.
                    if (IsScreenOnlyPart(*e))
                        e->setHighLight(2);
                    else if (e->kind() == vd::EntityKind::Image)
                        TransferImage(source, m_target, *e);
                }
            } catch (const std::exception &e) {
                WriteLog(DetailLog(), QStringLiteral("    - Block ") + block->name() + ": " + e.what());
            }
            continue;
        }
        // The export form drops ruler blocks and rebuilds every other block part by part.
        if (IsRulerBlock(block->name()))
            continue;
        auto result = std::make_unique<vd::Block>(block->name());
        result->setBasePoint(block->basePoint());
        std::vector<vd::EntityPtr> images;
        for (const vd::EntityPtr &e : block->entities()) {
            // Text-box boundaries and screen-only parts are left out; each remaining part loses
            // its url, label and tooltip and gets mapped colours.
            if (e->url().startsWith(QLatin1String("TEXTBOX BOUNDRY")) || IsScreenOnlyPart(*e))
                continue;
            vd::EntityPtr copy = e->cloneFor(&m_target);
            copy->setUrl(QString());
            copy->setLabel(QString());
            copy->setToolTip(QString());
            MapColours(*copy);
            result->add(copy);
            if (copy->kind() == vd::EntityKind::Image)
                images.push_back(copy);
            // A filled shape gets its outline copy right after it, so the outline lies over the
            // fill.
            if (IsFillableEntity(*copy) && copy->fillMode() != 0)
                result->add(OutlineCopy(*copy));
        }
        // A block left with no parts is not added to the target.
        if (result->count() == 0)
            continue;
        // Pictures are checked only for the blocks that are kept; a missing one throws error 5,
        // which makes IsolateCategoryPage return -1.
        for (const vd::EntityPtr &image : images) {
            if (!TransferImage(source, m_target, *image))
                throw vd::DrawError(5, QStringLiteral("The picture of a block could not be found."));
        }
        m_target.blocks().add(std::move(result));
    }
}

void PageIsolation::CopyStyles()
{
    const vd::Document &source = MainDrawing();
    // Every text and dimension style is copied, whether or not the page uses it.
    for (const auto &style : source.textStyles())
        vd::copyTextStyleTo(m_target, *style);
    for (const auto &style : source.dimStyles())
        vd::copyDimStyleTo(m_target, *style);
}

void PageIsolation::CopyObjects(double dx, double dy)
{
    const vd::Document &source = MainDrawing();
    const vd::SelectionSet *set = source.sets().find(SetName);
    if (!set)
        return;
    // Moving from the origin to offset shifts each copy by (dx, dy).
    const vd::Pt origin{0, 0}, offset{dx, dy};
    for (const vd::EntityPtr &item : set->items()) {
        // What the screen hides (a text box's hidden background, a hidden picture) stays off
        // the paper too; only the selection look is dropped below.
        if (item->highLight() == 2)
            continue;
        // In the print form a plain clone keeps its label, url and colours; it is added to the
        // target before its picture transfer and move, so an object whose later step throws is
        // logged and stays as it was added.
        if (m_form == IsolationForm::Print) {
            // A step that fails is skipped; the page goes on.
            try {
                vd::EntityPtr copy = item->cloneFor(&m_target);
                RoundHeldOpenWireCopy(source, *item, copy);
                m_target.add(copy);
                if (copy->kind() == vd::EntityKind::Image)
                    TransferImage(source, m_target, *copy);
                copy->move(origin, offset);
                copy->setHighLight(0);
                copy->setShowGrips(false);
                copy->update();
            } catch (const std::exception &e) {
                WriteLog(DetailLog(), QStringLiteral("    - Object: ") + e.what());
            }
            continue;
        }
        // A layer is created the first time one of its objects arrives, thawed, unlocked and made
        // active.
        if (!m_target.layers().find(item->layerName())) {
            vd::Layer *layer = m_target.layers().add(item->layerName());
            layer->setFrozen(false);
            layer->setLocked(false);
            m_target.setActiveLayer(item->layerName());
        }
        // The wall test reads the source object's label; a wall becomes a rectangle and anything
        // else becomes a clone.
        vd::EntityPtr copy = ISOBJECTAWALL(item->label()) != 0 ? WallAsRectangle(*item, m_target)
                                                                : item->cloneFor(&m_target);
        RoundHeldOpenWireCopy(source, *item, copy);
        // Text-box part 3 is dropped after RoundHeldOpenWireCopy has run on the copy.
        if (ISOBJECTPARTOFTEXTBOX(copy->url()) == 3)
            continue;
        // Label and tooltip are cleared but the url is kept, unlike in block parts.
        copy->setLabel(QString());
        copy->setToolTip(QString());
        copy->setHighLight(0);
        copy->setShowGrips(false);
        MapColours(*copy);
        copy->move(origin, offset);
        copy->update();
        // The copy is added only after it is moved and updated; a missing picture then throws
        // error 5 and abandons the page.
        m_target.add(copy);
        if (copy->kind() == vd::EntityKind::Image && !TransferImage(source, m_target, *copy))
            throw vd::DrawError(5, QStringLiteral("The picture ") + vd::entityCast<vd::ImageEnt>(copy)->imageFileName()
                                       + QStringLiteral(" could not be found."));
        if (IsFillableEntity(*copy) && copy->fillMode() != 0)
            m_target.add(OutlineCopy(*copy));
    }
}

void PageIsolation::Restore()
{
    // The flag makes Restore run once, so a call from the caller followed by the destructor's call
    // does not undo twice.
    if (m_restored)
        return;
    m_restored = true;
    vd::Document &source = MainDrawing();
    try {
        // Each step has its own catch, so one failure does not stop the rest, and nothing escapes
        // when Restore runs from the destructor.
        source.sets().remove(SetName);
    } catch (...) {
    }
    if (m_snapshotTaken) {
        const bool modified = source.modified();
        vd::LayerTable &layers = source.layers();
        // Only indexes present in both the table and the snapshot are restored; a layer beyond the
        // snapshot's count keeps its current state.
        const int n = std::min(layers.count(), int(m_frozen.size()));
        for (int i = 0; i < n; ++i) {
            try {
                layers.at(i)->setFrozen(m_frozen[size_t(i)]);
                layers.at(i)->setLocked(m_locked[size_t(i)]);
                layers.at(i)->update();
            } catch (...) {
            }
        }
        // Like the freeze, the restore leaves the project's modified flag as it found it.
        source.setModified(modified);
    }
    if (m_cursorSet && QGuiApplication::instance()) {
        // This pops the one override pushed in SnapshotAndFreeze.
        QGuiApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}
