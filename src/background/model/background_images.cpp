/*
 * Keeps each floor-plan page's background picture as one image entity of the main drawing, found
 * by its label and carrying a comma-separated record of the picture's source in its URL. Placing
 * loads the clipped picture, removes the page's old image and labels the new one, all inside one
 * undo group; removal and grid changes write paired undo entries around the erase and purge. The
 * windows around this code are reached only through BackgroundImageServices, whose defaults log or
 * do nothing, so these routines also run without a user interface. PDF sources are turned into
 * bitmap files through Poppler before placing.
 */
#include "background/model/background_images.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "platform/view/drawing_control.h"
#include "shell/core/log.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

// The single hook object every routine here calls through; other modules overwrite its entries.
BackgroundImageServiceHooks BackgroundImageServices;

// Most defaults do nothing; redraw and focus act on the main view, and a message is only logged
// and answered with 1.
BackgroundImageServiceHooks::BackgroundImageServiceHooks()
{
    EnableImageButton = [](bool) {};
    RefreshPageInfoSection = [] {};
    RefreshImagePanel = [] {};
    ImageVisibleChecked = [] { return true; };
    CheckImageVisible = [] {};
    SetWaitCursor = [](bool) {};
    RedrawMainDrawing = [] { MainView().Redraw(); };
    RestoreDrawingFocus = [] { MainView().SetFocus(); };
    ShowRuler = [](long) {};
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        LogLine(QStringLiteral("    - Message: ") + title + QStringLiteral(": ") + prompt);
        return 1L;
    };
}

// Replaces every entry with a freshly built default, dropping any installed hooks at once.
void ResetBackgroundImageServices() { BackgroundImageServices = BackgroundImageServiceHooks(); }

namespace {
const QString TempSetName = QStringLiteral("temp");

// Every entity on the background layer, in the drawing's order; callers walk it backwards.
std::vector<vd::EntityPtr> ImagesOnLayer(vd::Document &drawing)
{
    return drawing.entitiesOnLayer(BackgroundImageLayerName());
}
} // namespace

// ---- the record

double LeadingValue(const QString &text)
{
    // Optional spaces, a sign, then digits with an optional fraction or a leading-point fraction,
    // then an optional exponent: "  -3.5e2xyz" gives -350.
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // An overflowing value such as "1e999" becomes infinite and is returned as 0.
    return ok && std::isfinite(v) ? v : 0;
}

QString RecordNumberText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // Negative zero compares equal to zero, so it is caught here too.
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    // Fifteen significant digits in 'g' form: 0.1 gives "0.1" and 1e20 gives "1e+20", with no
    // comma that could split a field.
    return QString::number(value, 'g', 15);
}

bool ParseBackgroundImageRecord(const QString &text, BackgroundImageRecord &record)
{
    // The record is reset first, so fields not parsed keep their defaults.
    record = BackgroundImageRecord();
    const QStringList f = text.split(QLatin1Char(','));
    // A source path that itself holds a comma yields more than seven fields and so reads as the
    // older form.
    if (f.size() != 7) {
        record.SourcePath = text;
        return false;
    }
    record.SourcePath = f[0].trimmed();
    record.SourceX = LeadingValue(f[1]);
    record.SourceY = LeadingValue(f[2]);
    record.SourceWidth = LeadingValue(f[3]);
    record.SourceRotation = LeadingValue(f[4]);
    // The page and DPI fields are truncated toward zero: "3.7" gives 3.
    record.PdfPage = long(LeadingValue(f[5]));
    record.Dpi = long(LeadingValue(f[6]));
    return true;
}

QString FormatBackgroundImageRecord(const BackgroundImageRecord &r)
{
    // Doubles go through RecordNumberText and the two integers are written plainly, so parsing the
    // result gives back the same record.
    return QStringList{r.SourcePath,
                       RecordNumberText(r.SourceX),
                       RecordNumberText(r.SourceY),
                       RecordNumberText(r.SourceWidth),
                       RecordNumberText(r.SourceRotation),
                       QString::number(r.PdfPage),
                       QString::number(r.Dpi)}
        .join(QLatin1Char(','));
}

// The layer name is built from category 1's layer name with a fixed suffix.
QString BackgroundImageLayerName() { return GetCategoryLayerName(1, 0) + QStringLiteral("_BACKGROUNDIMAGE"); }

QString BackgroundImageLabel(long row, long column, long page)
{
    // Row 2, column 3, page 7 gives "BACKGROUNDIMAGE_2_3_7"; the finders split on "_" and read
    // row, column and page from fields 1 to 3.
    return QStringLiteral("BACKGROUNDIMAGE_%1_%2_%3").arg(row).arg(column).arg(page);
}

QString BackgroundImageSourcePath(const vd::Entity &image)
{
    BackgroundImageRecord r;
    // The parse result is ignored on purpose: for the older form the whole URL is already the
    // path.
    ParseBackgroundImageRecord(image.url(), r);
    return r.SourcePath;
}

// ---- the floor-plan grid

long FloorPlanPageNumber(long column, long row) { return GetPageNumber(1, column, row); }

void FloorPlanPageColumnRow(long page, long &column, long &row) { GetPageColumnRow(1, page, column, row); }

// Filled by LoadPageBoundaries for category 1, whatever category is shown.
std::vector<PageRect> FloorPlanPageRects()
{
    std::vector<PageRect> rects;
    LoadPageBoundaries(1, rects);
    return rects;
}

// ---- finding

vd::EntityPtr GetBackGroundImageObject(vd::Document &drawing, long row, long column)
{
    LogLine(QStringLiteral("  - GetBackGroundImageObject Start"));
    LogLine(QStringLiteral("    - Row/Column :%1/%2").arg(row).arg(column));
    LogLine(QStringLiteral("    - Set layername filter"));
    LogLine(QStringLiteral("    - Create filter"));
    LogLine(QStringLiteral("    - Filter select"));
    vd::EntityPtr found;
    const std::vector<vd::EntityPtr> items = ImagesOnLayer(drawing);
    LogLine(QStringLiteral("    - Iterate sset"));
    // The walk runs from the last entity back, so when several images share a row and column the
    // one added last is found.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        LogLine(QStringLiteral("      - Count: %1").arg(i));
        const vd::EntityPtr &e = items[size_t(i)];
        if (!e->label().startsWith(QLatin1String("BACKGROUNDIMAGE")))
            continue;
        LogLine(QStringLiteral("    - Object is BACKGROUNDIMAGE"));
        LogLine(QStringLiteral("    - Object Label: ") + e->label());
        const QStringList parts = e->label().split(QLatin1Char('_'));
        if (parts.size() < 3)
            continue;
        // Field 1 is matched against the row and field 2 against the column; text that is not a
        // number reads as 0 and matches no real page.
        if (LeadingValue(parts[1]) == double(row) && LeadingValue(parts[2]) == double(column)) {
            LogLine(QStringLiteral("    - Background image object found"));
            found = e;
            break;
        }
    }
    LogLine(QStringLiteral("    - EXITPROCEDURE"));
    LogLine(QStringLiteral("  - GetBackGroundImageObject Exit"));
    return found;
}

bool PageHasBackgroundImage(long page)
{
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    // A column or row of zero or less counts as no page, and no lookup is made.
    if (column <= 0 || row <= 0)
        return false;
    return GetBackGroundImageObject(MainDrawing(), row, column) != nullptr;
}

bool PageBackgroundImageShown(long page)
{
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    const vd::EntityPtr image = column > 0 ? GetBackGroundImageObject(MainDrawing(), row, column) : nullptr;
    // Display state 0 is shown; an image with any other state reads as hidden.
    return image && image->highLight() == 0;
}

bool SetPageBackgroundImageShown(long page, bool shown)
{
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    const vd::EntityPtr image = column > 0 ? GetBackGroundImageObject(MainDrawing(), row, column) : nullptr;
    if (!image)
        return false;
    image->setHighLight(shown ? 0 : 2);
    image->update();
    BackgroundImageServices.RedrawMainDrawing();
    BackgroundImageServices.RefreshImagePanel();
    return true;
}

// ---- image entities

std::shared_ptr<vd::ImageEnt> AddImageFromFile(vd::Document &drawing, const QString &path, double x, double y)
{
    QFile f(path);
    // An empty path, a file that cannot be opened, or one over the table's byte limit is refused
    // before anything is read.
    if (path.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > vd::ImageTable::kMaxImageBytes)
        return nullptr;
    const QByteArray data = f.readAll();
    int pw = 0, ph = 0;
    // The bytes must be recognised as a picture with a positive pixel size.
    if (!vd::ImageDef::sniff(data, nullptr, &pw, &ph) || pw <= 0 || ph <= 0)
        return nullptr;
    const QString base = QFileInfo(path).fileName();
    QString name = base;
    // "plan.png" already stored becomes "plan.png_2", then "plan.png_3", until the name is free.
    for (int n = 2; drawing.images().find(name); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    vd::ImageDef *def = drawing.images().add(name, data, path);
    if (!def)
        return nullptr;
    auto image = vd::entityCast<vd::ImageEnt>(vd::createEntity(vd::EntityKind::Image, &drawing));
    image->setInsertionPoint({x, y});
    // Sized at 96 pixels to the inch: a 1920 × 960 picture starts 20 × 10 units.
    image->setWidth(pw / 96.0);
    image->setHeight(ph / 96.0);
    drawing.add(image);
    image->setImageFileName(def->name());
    return image;
}

void SetImageWidthKeepingAspect(vd::ImageEnt &image, double width)
{
    // The entity's current extents are the fallback; the stored picture's pixel size wins when it
    // is known.
    double aspect = image.width() != 0 ? image.height() / image.width() : 1;
    if (image.document())
        if (const vd::ImageDef *def = image.document()->images().find(image.imageFileName()))
            if (def->pixelWidth() > 0 && def->pixelHeight() > 0)
                aspect = double(def->pixelHeight()) / def->pixelWidth();
    image.setWidth(width);
    // A picture of 1000 × 500 pixels set to width 20 gets height 10.
    image.setHeight(width * aspect);
}

// ---- placing

namespace {
// The page's image goes: a deletion of the history, which keeps its picture through the purge
// (done before the deletion is whole, so the history's memory counts the picture as its own).
void RemoveRecordedImage(vd::Document &drawing, const vd::EntityPtr &image, const QString &description)
{
    AddUndoStepForObject(description, UndoActionDeletion, image);
    drawing.erase(image);
    drawing.purge(QStringLiteral("IMAGES"));
    AddUndoStepForObject(description, UndoActionDeletion, image);
}

// The editor's Ok with nothing changed gives back the page's own picture where it lies.
bool SameAsPageImage(vd::Document &drawing, long row, long column, const QString &clippedPath, double clippedX,
                     double clippedY, double clippedWidth, const BackgroundImageRecord &record)
{
    const auto old = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(drawing, row, column));
    // The record text must match exactly, so any change to the source, page or DPI makes a new
    // image.
    if (!old || old->isErased() || old->url() != FormatBackgroundImageRecord(record))
        return false;
    const vd::Pt at = old->insertionPoint();
    // The tolerance grows with the width: width 250 allows 2.5e-7, and a width under 1 allows
    // 1e-9.
    const double near = 1e-9 * std::max(1.0, std::fabs(clippedWidth));
    if (std::fabs(at.x - clippedX) > near || std::fabs(at.y - clippedY) > near || std::fabs(old->width() - clippedWidth) > near)
        return false;
    const vd::ImageDef *def = drawing.images().find(old->imageFileName());
    QFile f(clippedPath);
    // The file size is checked before opening, so a picture of another length is never read.
    if (!def || f.size() != def->data().size() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.readAll() == def->data();
}
} // namespace

bool RemovePageBackgroundImage(long row, long column)
{
    vd::EntityPtr old = GetBackGroundImageObject(MainDrawing(), row, column);
    if (!old || old->isErased())
        return false;
    // A refused group leaves the drawing as it was and reports false.
    const UndoGroup step(QStringLiteral("Remove Background Image"));
    if (step.Refused())
        return false;
    RemoveRecordedImage(MainDrawing(), old, QStringLiteral("Remove Background Image"));
    return true;
}

void PlacePageBackgroundImage(long column, long row, const QString &clippedPath, double clippedX, double clippedY,
                              double clippedWidth, const QString &sourcePath, double sourceX, double sourceY,
                              double sourceWidth, double sourceRotation, long pdfPage, long dpi)
{
    vd::Document &drawing = MainDrawing();
    // The old image going and the new one coming are one step.
    const QString description = QStringLiteral("Set Background Image");
    const UndoGroup step(description);
    if (step.Refused())
        return;
    // The button stays disabled until every return below that follows this line puts it back.
    BackgroundImageServices.EnableImageButton(false);
    const long page = FloorPlanPageNumber(column, row);
    const BackgroundImageRecord record{sourcePath, sourceX, sourceY, sourceWidth, sourceRotation, pdfPage, dpi};
    if (SameAsPageImage(drawing, row, column, clippedPath, clippedX, clippedY, clippedWidth, record)) {
        LogLine(QStringLiteral("    - The page keeps its image: nothing changed, no undo step"));
        BackgroundImageServices.EnableImageButton(true);
        return;
    }
    // Load the new picture first: a clipped bitmap that cannot be read leaves the old image.
    BackgroundImageServices.SetWaitCursor(true);
    std::shared_ptr<vd::ImageEnt> image = AddImageFromFile(drawing, clippedPath, clippedX, clippedY);
    if (!image) {
        LogLine(QStringLiteral("    - Clipped image could not be loaded: ") + clippedPath);
        BackgroundImageServices.SetWaitCursor(false);
        BackgroundImageServices.EnableImageButton(true);
        return;
    }
    // The new image carries no label yet, so the lookup can only find the page's previous image.
    if (vd::EntityPtr old = GetBackGroundImageObject(drawing, row, column); old && old != image)
        RemoveRecordedImage(drawing, old, description);
    BackgroundImageServices.RefreshPageInfoSection();

    // The layer is created locked, so the pictures are not picked while editing.
    if (!drawing.layers().find(BackgroundImageLayerName()))
        drawing.layers().add(BackgroundImageLayerName())->setLocked(true); // kept out of picks in the project
    image->setLabel(BackgroundImageLabel(row, column, page));
    image->setUrl(FormatBackgroundImageRecord(record));
    image->setPenColor(vd::Color::rgb(255, 255, 255));
    image->setPenStyle(5);
    image->setLayerName(BackgroundImageLayerName());
    image->setHighLight(0);
    // The width is applied last, after the record, with the height taken from the picture's
    // aspect.
    SetImageWidthKeepingAspect(*image, clippedWidth);
    image->setRotation(0);
    image->update();
    // Category pages are moved behind, so the new picture is not drawn over them.
    MoveAllCategoryPagesToBack(drawing);
    AddUndoStepForObject(description, UndoActionCreation, image);
    AddUndoStepForObject(description, UndoActionCreation, image);

    // Rulers 0 and 1 are rebuilt only when their AutoSize property is non-zero, since the picture
    // may change their extent.
    for (long ruler = 0; ruler <= 1; ++ruler)
        if (GetRulerProperty(ruler, RulerId::AutoSize).toLongLong() != 0)
            RebuildRuler(ruler, QString());
    BackgroundImageServices.ShowRuler(GetVisibleRulerSetting());
    // The floor plan's page info is written back to its category's properties.
    WritePageInfoProperties(GetPageCategoryPropertiesName(1), PageInfos[1]);

    // Checking an unchecked box shows the image through that box's own path; otherwise only a
    // redraw is needed.
    if (BackgroundImageServices.ImageVisibleChecked())
        BackgroundImageServices.RedrawMainDrawing();
    else
        BackgroundImageServices.CheckImageVisible();
    BackgroundImageServices.SetWaitCursor(false);
    BackgroundImageServices.RefreshImagePanel();
    BackgroundImageServices.RestoreDrawingFocus();
    BackgroundImageServices.EnableImageButton(true);
}

// ---- page-grid changes

void DeletePageBackgroundImages()
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete Page Background Images"));
    vd::Document &drawing = MainDrawing();
    // A grid of 3 columns and 2 rows has 6 pages, so an image labelled page 7 goes.
    const long pages = long(PageInfos[1].Columns) * PageInfos[1].Rows;
    const std::vector<vd::EntityPtr> items = ImagesOnLayer(drawing);
    std::vector<vd::EntityPtr> gone;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const QString label = (*it)->label().trimmed();
        const QStringList parts = label.split(QLatin1Char('_'));
        // An empty label, fewer than four fields, or a page number past the grid marks an image
        // for removal; a page field that is not a number reads as 0 and stays.
        if (label.isEmpty() || parts.size() < 4 || LeadingValue(parts[3]) > double(pages))
            gone.push_back(*it);
    }
    // A deletion of the history, which keeps their pictures through the purge: the undo of
    // the grid change gives them back.
    const QString description = QStringLiteral("Delete Page Background Images");
    // The entries are written only when something goes, but the purge below runs in every case.
    if (!gone.empty())
        AddUndoStepForObjects(description, UndoActionDeletion, gone);
    for (const vd::EntityPtr &e : gone)
        drawing.erase(e);
    drawing.purge(QStringLiteral("IMAGES"));
    if (!gone.empty())
        AddUndoStepForObjects(description, UndoActionDeletion, gone);
    LogLine(QStringLiteral("Exit delete page background images"));
}

void AlignBackgroundImagesWithPages(const std::vector<PageRect> &oldBoundaries)
{
    // Only runs while the floor plan is the current category.
    if (CurrentCategory.MainCategory != 1)
        return;
    LogLine(QString());
    LogLine(QStringLiteral("Align Background Images With Pages"));
    vd::Document &drawing = MainDrawing();
    // The floor plan's own rectangles: another category's layout may sit in PageBoundaries.
    const std::vector<PageRect> now = FloorPlanPageRects();
    const PageInfo &info = PageInfos[1];
    const std::vector<vd::EntityPtr> items = ImagesOnLayer(drawing);
    // One change of the history: the undo puts each back where it was (no move at all is no step).
    const QString description = QStringLiteral("Align Background Images With Pages");
    // The change is recorded before and after the moves, so the undo has each image's old and new
    // state.
    if (!items.empty())
        AddUndoStepForObjects(description, UndoActionChange, items);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto image = vd::entityCast<vd::ImageEnt>(*it);
        if (!image)
            continue;
        const QString label = image->label().trimmed();
        const QStringList parts = label.split(QLatin1Char('_'));
        BackgroundImageRecord record;
        if (label.isEmpty() || parts.size() != 4 || !ParseBackgroundImageRecord(image->url(), record))
            continue;
        const long p = long(LeadingValue(parts[3]));
        // Entry 0 of the rectangle lists is unused, and a page missing from either the old or the
        // new list is left where it is.
        if (p < 1 || size_t(p) >= oldBoundaries.size() || size_t(p) >= now.size())
            continue;
        const PageRect &was = oldBoundaries[size_t(p)];
        const PageRect &is = now[size_t(p)];
        const vd::Pt at = image->insertionPoint();
        // The offset from the page's lower-left corner is kept: an image 2 from an old MinX of 0
        // lands at 52 when the new MinX is 50.
        double x = is.MinX + (at.x - was.MinX);
        double y = is.MinY + (at.y - was.MinY);
        // Pulled back inside the right margin: with MaxX 100, margin 5 and width 30, an x of 80
        // becomes 65.
        if (x + image->width() > is.MaxX - info.RightMargin)
            x = is.MaxX - image->width() - info.RightMargin;
        if (y + image->height() > is.MaxY - info.TopMargin)
            y = is.MaxY - image->height() - info.TopMargin;
        // The same shift is added to the source position, so the editor reopens the whole picture
        // in line with the moved clip.
        const double mx = x - at.x, my = y - at.y;
        image->setInsertionPoint({x, y});
        long column = 0, row = 0;
        FloorPlanPageColumnRow(p, column, row);
        // The page number is kept, and the row and column are taken again from the new grid.
        image->setLabel(BackgroundImageLabel(row, column, p));
        record.SourceX += mx;
        record.SourceY += my;
        image->setUrl(FormatBackgroundImageRecord(record));
        image->update();
    }
    if (!items.empty())
        AddUndoStepForObjects(description, UndoActionChange, items);
    LogLine(QStringLiteral("Exit align background images with pages"));
}

// ---- PDF pages

long PdfPageCount(const QString &pdfPath)
{
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(pdfPath);
    // A locked file counts as one that cannot be opened.
    if (!pdf || pdf->isLocked())
        return -1;
    return pdf->numPages();
}

long RenderPDFPageToImageFile(const QString &pdfPath, long page, long dpi, const QString &outputPath)
{
    try {
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(pdfPath);
        // Starts as 2 and becomes 0 only once the file is written.
        long result = 2;
        if (pdf && !pdf->isLocked() && page >= 1 && page <= pdf->numPages() && dpi > 0) {
            pdf->setRenderHint(Poppler::Document::Antialiasing, true);
            pdf->setRenderHint(Poppler::Document::TextAntialiasing, true);
            // Pages are numbered from 1 here and from 0 in Poppler.
            std::unique_ptr<Poppler::Page> p = pdf->page(int(page - 1));
            if (p) {
                QImage img = p->renderToImage(double(dpi), double(dpi));
                if (!img.isNull()) {
                    // Transparent areas would come out black in a bitmap: paper is white.
                    QImage out(img.size(), QImage::Format_RGB32);
                    out.fill(Qt::white);
                    {
                        QPainter painter(&out);
                        painter.drawImage(0, 0, img);
                    }
                    // Dots per metre are the DPI divided by 0.0254: 300 DPI gives 11811.
                    out.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
                    out.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
                    if (vd::savePicture(out, outputPath, -1))
                        result = 0;
                }
            }
        }
        LogLine(QStringLiteral("    - RenderPDFPageToImageFile: %1 -> %2 (%3)").arg(pdfPath, outputPath).arg(result));
        return result;
    } catch (...) {
        // Any exception from loading, rendering or saving gives 1, and no log line is written.
        return 1;
    }
}
