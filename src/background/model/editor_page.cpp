/*
 * Builds and changes the background-image editor's drawing for one floor-plan page.
 * CreateDocumentPage copies the page's entities, blocks and styles from the main drawing through a
 * temporary selection set, then adds the paper and work rectangles. It also re-creates the page's
 * image from the source path recorded in the image's data string, and at the end puts back the
 * main drawing's layer flags and image highlight. LoadEditorImage replaces the editor's image with
 * a new picture fitted to the page's clip box. SaveClippedImage renders the part of the image
 * inside that box to a PNG, and SearchLargestBitmap shrinks the bitmap when a save fails. The
 * functions share PageInfos[1], FloorPlanPageRects and FloorPlanPageColumnRow.
 */
#include "background/model/editor_page.h"

#include "background/model/background_images.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/property_records.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd_copy.h"
#include "platform/view/drawing_control.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {
// Name of the selection set that CreateDocumentPage opens in the main drawing and removes again
// before it returns.
const QString TempSetName = QStringLiteral("temp");

// VB's CLng: nearest whole number, halves to the even one.
long CLng(double v) { return long(std::nearbyint(v)); }

// An empty name adds nothing, so a layer name that resolves to "" is silently skipped instead of
// creating a nameless layer.
void AddEditorLayer(vd::Document &editor, const QString &name, bool locked, bool frozen)
{
    if (name.isEmpty())
        return;
    vd::Layer *layer = editor.layers().add(name);
    layer->setLocked(locked);
    layer->setFrozen(frozen);
}

// With paper set, the rectangle gets fill mode 1 and fill and pen colour index 255; without it, it
// is an outline with pen colour index 0. Each rectangle is sent to the back as it is added, so a
// rectangle added later ends up behind one added earlier.
vd::EntityPtr AddPageRect(vd::Document &doc, const QString &layer, const QString &label, double x, double y, double w,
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
    rect->setPenColor(vd::Color::index(paper ? 255 : 0));
    rect->setPenStyle(0);
    rect->update();
    doc.add(rect);
    doc.sendToBack(rect);
    return rect;
}

// The stored source picture (or PDF page) as the editor's image; "" or an error text.
QString RecreateSourceImage(vd::Document &editor, long page, long row, long column, EditorSourceInfo &source)
{
    // The image found here is the copy that came over with the page's entities. Its data string is
    // read, then it is erased and a fresh image is loaded from the recorded source.
    LogLine(QStringLiteral("    - GetBackgroundImageObject"));
    vd::EntityPtr copied = GetBackGroundImageObject(editor, row, column);
    // No copied image means the page had none: the source info stays untouched and no error is
    // reported.
    if (!copied) {
        LogLine(QStringLiteral("    - VDImage is nothing"));
        return QString();
    }
    LogLine(QStringLiteral("    - VDImage is valid"));
    BackgroundImageRecord record;
    // A data string that does not parse as a full record is treated as a bare path at 96 DPI, and
    // the copied image is left in the drawing unchanged.
    if (!ParseBackgroundImageRecord(copied->url(), record)) {
        LogLine(QStringLiteral("    - Older Type"));
        source.SourcePath = copied->url();
        source.Dpi = 96;
        return QString();
    }
    LogLine(QStringLiteral("    - Ubound = 6"));
    source.SourcePath = record.SourcePath;
    source.PdfPage = record.PdfPage;
    source.Dpi = record.Dpi;
    LogLine(QStringLiteral("    - SourceImagePath = ") + source.SourcePath);
    LogLine(QStringLiteral("    - SourcePageNumber = %1").arg(source.PdfPage));
    LogLine(QStringLiteral("    - SourceDPI = %1").arg(source.Dpi));
    LogLine(QStringLiteral("    - Remove VDImage"));
    // From here on the copied picture is gone, so every error return below leaves the page without
    // an image.
    editor.erase(copied);
    LogLine(QStringLiteral("    - Images Purge"));
    editor.purge(QStringLiteral("IMAGES"));

    const QString path = record.SourcePath;
    // An empty recorded path gives the generic "adding the image" error.
    if (path.isEmpty())
        return QStringLiteral("An error occurred while adding the image to the document.");
    LogLine(QStringLiteral("    - PRV_RetSourceImagePath = ") + path);
    // The error text starts with the missing path, followed by a blank line.
    if (!DoesFileExist(path)) {
        LogLine(QStringLiteral("    - File Doesn't Exist"));
        return path + NewLine2 + QStringLiteral("The background image's source file could not be found.");
    }
    LogLine(QStringLiteral("    - File Exists"));
    LogLine(QStringLiteral("    - DIR Exists"));

    std::shared_ptr<vd::ImageEnt> image;
    // The extension test is case-insensitive because the path is upper-cased first.
    if (path.toUpper().endsWith(QLatin1String(".PDF"))) {
        LogLine(QStringLiteral("    - Source Is PDF"));
        LogLine(QStringLiteral("    - Load frmPageSelect"));
        // A negative page count means the PDF could not be read.
        if (PdfPageCount(path) < 0)
            return path + NewLine2 + QStringLiteral("An error occurred while loading the background image's PDF source file.");
        // The recorded PDF page is rendered at the recorded DPI into a uniquely named .bmp in
        // TempPath. That file is loaded and then deleted; a failed render deletes it too.
        const QString name = GetUniqueFileName(TempPath, QStringLiteral(".bmp"));
        const QString temp = name.isEmpty() ? QString() : AppendToPath(TempPath, name);
        if (temp.isEmpty() || RenderPDFPageToImageFile(path, record.PdfPage, record.Dpi, temp) != 0) {
            if (!temp.isEmpty())
                DeleteFileProcedure(temp);
            return QStringLiteral("An error occurred while exporting the PDF document's page as an image.");
        }
        image = AddImageFromFile(editor, temp, record.SourceX, record.SourceY);
        DeleteFileProcedure(temp);
    } else {
        LogLine(QStringLiteral("    - Source Is NOT PDF"));
        image = AddImageFromFile(editor, path, record.SourceX, record.SourceY);
    }
    if (!image) {
        LogLine(QStringLiteral("    - Error adding image"));
        return QStringLiteral("An error occurred while adding the image to the document.");
    }
    LogLine(QStringLiteral("    - Set Image Object"));
    image->setLabel(BackgroundImageLabel(row, column, page));
    image->setPenColor(vd::Color::rgb(255, 255, 255));
    image->setPenStyle(5);
    image->setLayerName(BackgroundImageLayerName());
    image->setHighLight(0);
    // Size, then position, then rotation are taken from the record, so the reloaded picture comes
    // back where it was last saved.
    SetImageWidthKeepingAspect(*image, record.SourceWidth);
    image->setInsertionPoint({record.SourceX, record.SourceY});
    image->setRotation(record.SourceRotation);
    image->update();
    // The record is rewritten from the geometry the entity reports after update, so the data
    // string matches the entity. SourcePath, PdfPage and Dpi carry over as they were.
    BackgroundImageRecord now = record;
    now.SourceX = image->insertionPoint().x;
    now.SourceY = image->insertionPoint().y;
    now.SourceWidth = image->width();
    now.SourceRotation = image->rotation();
    image->setUrl(FormatBackgroundImageRecord(now));
    image->update();
    return QString();
}
} // namespace

// Reads only the floor-plan entry PageInfos[1]. Orientation 2 swaps the two values, so paper of
// 8.5 x 11 comes back as width 11 and height 8.5.
void FloorPlanPaperSize(double &width, double &height)
{
    const PageInfo &info = PageInfos[1];
    width = info.PaperWidth;
    height = info.PaperHeight;
    if (info.Orientation == 2)
        std::swap(width, height);
}

// Only the page's lower-left corner is used; the far edges come from the paper size. Example: MinX
// = MinY = 0, paper 11 x 8.5, L = 0.5, T = 0.25 gives X1 = 0.5, Y1 = 0.25, X2 = 0.5 + 11 - 1 =
// 10.5, Y2 = 0.25 + 8.5 - 0.5 = 8.25.
ClipBox PageClipBox(const PageRect &page)
{
    double w = 0, h = 0;
    FloorPlanPaperSize(w, h);
    const double l = PageInfos[1].LeftMargin, t = PageInfos[1].TopMargin;
    ClipBox box;
    box.X1 = page.MinX + l;
    box.Y1 = page.MinY + t;
    box.X2 = page.MinX + l + w - 2 * l;
    box.Y2 = page.MinY + t + h - 2 * t;
    return box;
}

// The category is clamped to 1..PageCategoryCount only to index PageInfos; the layer name and
// paper dimensions get the raw value. The work rectangle (label PAPERWORKRECT) is inset by the
// margins, and the paper rectangle is added second so it ends up behind it.
void BuildEditorPage(vd::Document &editor, long category, const PageRect &page)
{
    const PageInfo &info = PageInfos[size_t(std::clamp<long>(category, 1, PageCategoryCount))];
    const QString layer = GetCategoryPaperLayerName(category);
    AddPageRect(editor, layer, QStringLiteral("PAPERWORKRECT"), page.MinX + info.LeftMargin, page.MinY + info.TopMargin,
                GetPaperDimension(category, true, 1, 0), GetPaperDimension(category, true, 2, 0), false);
    AddPageRect(editor, layer, QString(), page.MinX, page.MinY, GetPaperDimension(category, false, 1, 0),
                GetPaperDimension(category, false, 2, 0), true);
}

// The main drawing is prepared first: the image highlight is cleared, all layers are frozen except
// the page's floor-plan layers, and a crossing selection is made over the page. The editor is then
// rebuilt from that selection. Every main-drawing change is undone before returning, whatever the
// error text says.
QString CreateDocumentPage(vd::Document &editor, long page, EditorSourceInfo &source)
{
    LogLine(QStringLiteral("  - CreateDocumentPage Start"));
    QString error;
    vd::Document &main = MainDrawing();
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    LogLine(QStringLiteral("    - Page Col/Row: %1/%2").arg(column).arg(row));

    LogLine(QStringLiteral("    - Start GetBackgroundImageObject"));
    vd::EntityPtr mainImage = GetBackGroundImageObject(main, row, column);
    LogLine(QStringLiteral("    - Exited GetBackgroundImageObject"));
    // Holds the main image's highlight while it is set to 0 for the copy. It is put back near the
    // end on the image found by a fresh lookup.
    int rememberedHighLight = 0;
    // Showing a hidden image and the layer flags below are display state, not edits.
    vd::ModifiedGuard keepModified(main);
    if (!mainImage) {
        LogLine(QStringLiteral("    - VDImage is nothing"));
    } else {
        LogLine(QStringLiteral("    - Set VDImage highlights"));
        rememberedHighLight = mainImage->highLight();
        mainImage->setHighLight(0);
    }

    LogLine(QStringLiteral("    - Set VDPro ActiveDocument"));
    LogLine(QStringLiteral("    - SSet"));
    // The set may already exist, so it is cleared before use.
    vd::SelectionSet *set = main.sets().open(TempSetName);
    set->clear();

    // Snapshot every main layer, then freeze all but the page's floor-plan layers.
    std::vector<std::pair<bool, bool>> snapshot;
    // The snapshot is kept by layer index and put back by index at the end. The loop there stops
    // at the shorter of the two counts.
    for (const auto &layer : main.layers())
        snapshot.push_back({layer->frozen(), layer->locked()});
    LogLine(QStringLiteral("    - Set Layers Frozen"));
    // The crossing selection below runs with only the layers thawed after this loop.
    for (const auto &layer : main.layers())
        layer->setFrozen(true);
    LogLine(QStringLiteral("    - Turn Category Layers On"));
    // The category-1 base layer is thawed, and the background-image layer is thawed and unlocked.
    // Of subcategories 1 to 5, only those whose display flags have bit 0 set are thawed and
    // unlocked.
    if (vd::Layer *fp = main.layers().find(GetCategoryLayerName(1, 0)))
        fp->setFrozen(false);
    LogLine(QStringLiteral("    - Turn BackgroundImage Layers On"));
    if (vd::Layer *bg = main.layers().find(BackgroundImageLayerName())) {
        bg->setFrozen(false);
        bg->setLocked(false);
    }
    // These names serve only the log lines.
    static const char *const subNames[] = {"Wall", "Appliance", "Plumbing", "Power", "Structured"};
    for (long s = 1; s <= 5; ++s) {
        LogLine(QStringLiteral("    - Get %1 Property").arg(QLatin1String(subNames[s - 1])));
        if ((GetSubCategoryDisplayFlags(s) & 1) == 0)
            continue;
        if (vd::Layer *layer = main.layers().find(GetCategoryLayerName(1, s))) {
            layer->setFrozen(false);
            layer->setLocked(false);
        }
    }

    LogLine(QStringLiteral("    - LoadPageBoundaries"));
    // Rectangles are indexed directly by page number. An out-of-range page leaves rect at its
    // defaults and makes no selection, so the editor gets only layers and page rectangles.
    const std::vector<PageRect> rects = FloorPlanPageRects();
    PageRect rect;
    if (page >= 1 && size_t(page) < rects.size())
        rect = rects[size_t(page)];
    LogLine(QStringLiteral("    - SSet Select"));
    if (page >= 1 && size_t(page) < rects.size())
        set->selectCrossing({rect.MinX, rect.MinY}, {rect.MaxX, rect.MaxY});

    LogLine(QStringLiteral("    - New Active Document"));
    // The paper layer and the category layers are added locked, the image layer unlocked, and the
    // properties layer locked and frozen.
    editor.clear();
    AddEditorLayer(editor, GetCategoryPaperLayerName(1), true, false);
    AddEditorLayer(editor, BackgroundImageLayerName(), false, false);
    AddEditorLayer(editor, GetCategoryLayerName(1, 0), true, false);
    for (long s = 1; s <= 5; ++s)
        AddEditorLayer(editor, GetCategoryLayerName(1, s), true, false);
    AddEditorLayer(editor, PropertiesLayerName(), true, true);
    // The page rectangles sit at the page's own coordinates, so editor and main drawing share one
    // coordinate space.
    BuildEditorPage(editor, 1, rect);

    // With an empty selection nothing is copied and no image is re-created, so source keeps Dpi 0
    // and the caller falls back to its stored DPI.
    if (set->count() > 0) {
        LogLine(QStringLiteral("    - Add Blocks"));
        // Built-in blocks (below kBuiltInCount) and ruler blocks are skipped. In each copied
        // block, entities whose label has a non-zero leading value in comma field 11 get highlight
        // 2.
        for (int i = vd::BlockTable::kBuiltInCount; i < main.blocks().count(); ++i) {
            const vd::Block *block = main.blocks().at(i);
            if (GetRulerIndexFromBlock(block->name()) != -1)
                continue;
            vd::Block *copy = vd::copyBlockTo(editor, main, block->name(), true);
            if (!copy)
                continue;
            for (const vd::EntityPtr &e : copy->entities()) {
                if (LeadingValue(GetDelimitedField(e->label(), 11, QStringLiteral(","))) != 0) {
                    e->setHighLight(2);
                    e->update();
                }
            }
        }
        // Every text and dimension style is copied, whether or not a copied entity uses it.
        for (const auto &style : main.textStyles())
            vd::copyTextStyleTo(editor, *style);
        for (const auto &style : main.dimStyles())
            vd::copyDimStyleTo(editor, *style);

        LogLine(QStringLiteral("    - Add Entities"));
        LogLine(QStringLiteral("    - Entities Count: %1").arg(set->count() - 1));
        // Entities are copied in selection order; one that fails to copy is skipped, not treated
        // as an error.
        for (int i = 0; i < set->count(); ++i) {
            LogLine(QStringLiteral("    - Adding sset.Item: %1").arg(i));
            const vd::EntityPtr &item = set->at(i);
            vd::EntityPtr copy = vd::copyEntityTo(editor, *item);
            if (!copy)
                continue;
            editor.add(copy);
            LogLine(QStringLiteral("    - Check last type"));
            if (copy->kind() == vd::EntityKind::Image)
                LogLine(QStringLiteral("    - Last Type is Image"));
            LogLine(QStringLiteral("    - Set Last.Hightlight"));
            // Shown as the main view shows it at rest: a text box's frame and a transparent
            // background stay hidden, or they would stand as boxes over the picture.
            copy->setHighLight(TextBoxPartHiddenAtRest(*copy) ? 2 : 0);
            copy->setShowGrips(false);
            copy->update();
        }
        // This runs after all entities are in, so the image lookup finds the copied picture. Its
        // error text is returned, but the build still goes on to the end.
        error = RecreateSourceImage(editor, page, row, column, source);
        LogLine(QStringLiteral("    - MoveAllCategoryPagesToBack"));
        // Puts the page rectangles behind everything, including the re-created image, which was
        // added last.
        MoveAllCategoryPagesToBack(editor);
    }

    LogLine(QStringLiteral("    - EXITPROCEDURE"));
    LogLine(QStringLiteral("    - Purge Layers"));
    // Runs whether or not anything was selected.
    editor.purge(QStringLiteral("LAYERS"));
    // The display areas the project has stay, empty or not: their check boxes would
    // otherwise all be grey on a page with nothing drawn yet.
    for (long s = 0; s <= 5; ++s)
        if (main.layers().find(GetCategoryLayerName(1, s)) && !editor.layers().find(GetCategoryLayerName(1, s)))
            AddEditorLayer(editor, GetCategoryLayerName(1, s), true, false);
    LogLine(QStringLiteral("    - Reset Layers"));
    // Restores each layer's frozen and locked state by index from the snapshot taken before the
    // freezing.
    for (int i = 0; i < main.layers().count() && size_t(i) < snapshot.size(); ++i) {
        main.layers().at(i)->setFrozen(snapshot[size_t(i)].first);
        main.layers().at(i)->setLocked(snapshot[size_t(i)].second);
    }
    LogLine(QStringLiteral("    - Set VDImage = GetBackgroundImageObject"));
    // The image is looked up again, and the remembered highlight goes onto whatever image that
    // lookup finds.
    if (vd::EntityPtr again = GetBackGroundImageObject(main, row, column)) {
        LogLine(QStringLiteral("    - Set VD_image highlight"));
        again->setHighLight(rememberedHighLight);
    }
    LogLine(QStringLiteral("    - Unload frmPDFPageSelect"));
    LogLine(QStringLiteral("    - Set Object To Nothing "));
    // Leaves the main drawing without a set named "temp", as before the call.
    main.sets().remove(TempSetName);
    LogLine(QStringLiteral("    - SSet Free "));
    LogLine(QStringLiteral("  - CreateDocumentPage Exit"));
    return error;
}

// The old image is erased first. The picture is scaled to the clip box's height and placed at its
// lower-left corner. Example: a clip box 8 high and a picture twice as wide as high give height 8
// and width 16. The data string records sourcePath and not pictureFile, so a PDF keeps its own
// path even when the picture is a rendered temp file.
QString LoadEditorImage(vd::Document &editor, long page, const QString &pictureFile, const QString &sourcePath)
{
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    // The picture stays in the editor's image table, so the editor can undo the load.
    if (vd::EntityPtr current = GetBackGroundImageObject(editor, row, column))
        editor.erase(current);
    const std::vector<PageRect> rects = FloorPlanPageRects();
    PageRect rect;
    if (page >= 1 && size_t(page) < rects.size())
        rect = rects[size_t(page)];
    const ClipBox clip = PageClipBox(rect);
    // The image layer is made sure to exist before the picture is put on it.
    editor.layers().add(BackgroundImageLayerName());
    std::shared_ptr<vd::ImageEnt> image = AddImageFromFile(editor, pictureFile, rect.MinX, rect.MinY);
    if (!image)
        return QStringLiteral("There was a problem loading the image file. The image could not be loaded.");
    image->setLabel(BackgroundImageLabel(row, column, page));
    image->setPenColor(vd::Color::rgb(255, 255, 255));
    image->setPenStyle(5);
    image->setLayerName(BackgroundImageLayerName());
    const double height = clip.Y2 - clip.Y1;
    // A zero image height or clip height leaves the picture at its loaded size.
    if (image->height() > 0 && height > 0) {
        const double aspect = image->width() / image->height();
        image->setHeight(height);
        image->setWidth(height * aspect);
    }
    image->setInsertionPoint({clip.X1, clip.Y1});
    image->update();
    BackgroundImageRecord record;
    record.SourcePath = sourcePath;
    record.SourceX = clip.X1;
    record.SourceY = clip.Y1;
    record.SourceWidth = image->width();
    record.SourceRotation = image->rotation();
    image->setUrl(FormatBackgroundImageRecord(record));
    // Highlight 1 and visible grips, as Setup gives an existing image, mark the new picture as
    // ready to edit.
    image->setHighLight(1);
    image->setShowGrips(true);
    image->update();
    // Keeps the page rectangles behind the new picture.
    MoveAllCategoryPagesToBack(editor);
    return QString();
}

// Zero or negative sizes become at least 1. Only the longer side is searched, and the other side
// follows by CLng. Example for 1000 x 500 where 1000 fails: s = 500 (500 x 250) saves, 750 fails,
// 625 gives 625 x 312, because CLng(312.5) rounds to even. The search narrows until hi - lo < 2
// after a success, or a failure leaves s at or below lo. At most 200 tries are made.
bool SearchLargestBitmap(int fw, int fh, const std::function<bool(int w, int h)> &trySave, int &w, int &h)
{
    w = h = 0;
    fw = std::max(1, std::abs(fw));
    fh = std::max(1, std::abs(fh));
    const int longer = std::max(fw, fh), shorter = std::min(fw, fh);
    auto sizeFor = [&](int s, int &tw, int &th) {
        const int other = std::max(1, int(CLng(double(s) * shorter / longer)));
        if (fw > fh) {
            tw = s;
            th = other;
        } else {
            tw = other;
            th = s;
        }
    };
    // lo only rises on a save and hi only falls on a failure, so w and h always hold the largest
    // size saved so far.
    int hi = longer, lo = 0, s = longer;
    bool saved = false;
    for (int guard = 0; guard < 200 && s >= 1; ++guard) {
        int tw = 0, th = 0;
        sizeFor(s, tw, th);
        if (trySave(tw, th)) {
            saved = true;
            w = tw;
            h = th;
            if (hi - lo < 2)
                break;
            lo = s;
            s = lo + (hi - lo) / 2;
        } else {
            hi = s;
            s = lo + (hi - lo) / 2;
            // If nothing has saved yet, s keeps falling until it reaches 0 and the loop ends with
            // false.
            if (s <= lo && saved)
                break; // the largest that saved is already written
        }
    }
    return saved;
}

// The region is the overlap of the image's bounding box and the page's clip box. Example: box x
// 0..12 and clip x 0.5..10.5 give width 10, and at 150 DPI a 1500-pixel-wide bitmap. Each try
// renders a scratch document holding only a copy of the image on white, and writes to the same PNG
// path. On failure the file is deleted and Path is cleared.
ClippedImageResult SaveClippedImage(vd::Document &editor, long page, long dpi, const QString &folder,
                                    const PictureSaver &saveFn, const std::function<void()> &eventsFn)
{
    ClippedImageResult result;
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    vd::EntityPtr image = GetBackGroundImageObject(editor, row, column);
    const std::vector<PageRect> rects = FloorPlanPageRects();
    // A missing image or an out-of-range page gives Error 1 with an empty Path.
    if (!image || page < 1 || size_t(page) >= rects.size()) {
        result.Error = 1;
        return result;
    }
    const ClipBox clip = PageClipBox(rects[size_t(page)]);
    const vd::Box b = image->bbox();
    const double left = std::max(b.xmin, clip.X1), bottom = std::max(b.ymin, clip.Y1);
    const double right = std::min(b.xmax, clip.X2), top = std::min(b.ymax, clip.Y2);
    // An image wholly outside the clip box leaves nothing to write.
    if (!(right > left) || !(top > bottom) || dpi <= 0) {
        result.Error = 1;
        return result;
    }
    // Only the image, on white, exactly covering the region.
    vd::Document scratch;
    vd::EntityPtr copy = vd::copyEntityTo(scratch, *image);
    copy->setHighLight(0);
    copy->setShowGrips(false);
    copy->setLayerName(QStringLiteral("0"));
    scratch.add(copy);
    const vd::Box region{left, bottom, right, top};
    // Each side gets at least one pixel, even for a sliver of overlap.
    const int fw = int(std::max(1L, CLng((right - left) * dpi)));
    const int fh = int(std::max(1L, CLng((top - bottom) * dpi)));

    const QString name = GetUniqueFileName(folder, QStringLiteral(".png"));
    if (name.isEmpty()) {
        result.Error = 1;
        return result;
    }
    result.Path = AppendToPath(folder, name);
    // When no saver is given, a null image counts as a failed try and vd::savePicture writes the
    // file.
    const PictureSaver save = saveFn ? saveFn : [](const QImage &img, const QString &path) {
        return !img.isNull() && vd::savePicture(img, path, -1);
    };
    int w = 0, h = 0;
    const bool ok = SearchLargestBitmap(
        fw, fh,
        [&](int tw, int th) {
            if (eventsFn)
                eventsFn();
            QImage img = vd::renderDocumentRegion(scratch, region, QSize(tw, th), qRgb(255, 255, 255));
            // A render of the wrong size counts as a failure, so the search tries smaller.
            if (img.isNull() || img.size() != QSize(tw, th))
                return false;
            // Pixels per inch divided by 0.0254 gives pixels per metre: 1500 pixels over 10 units
            // is 150 per inch, and 150 / 0.0254 = 5905.5, which rounds to 5906.
            const double perMetre = double(tw) / (right - left) / 0.0254;
            img.setDotsPerMeterX(int(std::lround(perMetre)));
            img.setDotsPerMeterY(int(std::lround(perMetre)));
            return save(img, result.Path);
        },
        w, h);
    if (!ok) {
        DeleteFileProcedure(result.Path);
        result.Path.clear();
        result.Error = 1;
        return result;
    }
    // X and Y are the region's lower-left corner in drawing units; Width is in drawing units too,
    // and PixelWidth and PixelHeight are in pixels.
    result.X = left;
    result.Y = bottom;
    result.Width = right - left;
    result.PixelWidth = w;
    result.PixelHeight = h;
    return result;
}
