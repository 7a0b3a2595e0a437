/*
 * Writes one page of a vd::Document through a PdfLibrary, as a PDF file or another vector page.
 * CreatePDFFromPage picks the library, applies the protection, sizes the page from the paper
 * category and hands over to WriteVectorPage. WriteVectorPage must call a PdfRun's
 * StartPreparation, Fonts and DrawAll in that order: the fonts fill the first quarter of the
 * progress bar and the font table that texts look up, then the drawing walk fills the rest. Entity
 * dispatches each entity with a Context that nested inserts compose further. Escape is turned into
 * a Cancelled exception, which unwinds to WriteVectorPage. The free conversion functions at the
 * end turn angles, font names, alignments, dash patterns and colours into the library's terms.
 */
#include "output/model/pdf_writer.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "output/model/export_names.h"
#include "platform/qvl/patterns.h"
#include "platform/save_file.h"
#include "platform/vd/vd.h"
#include "platform/view/hatch_fill.h"
#include "platform/view/text_engine.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int EllipseSegments = 50;
// Curves inside outlines are flattened to within this many points.
constexpr double FlatTolerance = 0.05;
// Hatch lines closer than this many points are drawn as a tint.
constexpr double MinHatchSpacing = 1.0;
// Escape and the progress bar are looked at after this many top-level entities.
constexpr int EventInterval = 256;

// Thrown by CheckCancel so the walk unwinds from any insert depth at once; only WriteVectorPage
// catches it, returning {-10, ""} without saving.
struct Cancelled
{
};

int SegmentsFor(double radius, double sweep)
{
    // A sweep past one turn asks no more segments than a full circle; a zero, negative or
    // non-finite radius gets a single chord.
    const double span = std::min(std::fabs(sweep), 2 * Pi);
    if (!(radius > 0) || !std::isfinite(radius) || !std::isfinite(span))
        return 1;
    double step = Pi / 2;
    // At most a quarter turn per chord; a radius below the tolerance keeps that step.
    if (radius > FlatTolerance)
        step = std::min(step, 2 * std::sqrt(2 * FlatTolerance / radius));
    // The step floor and the clamp hold every curve to at most 2048 chords.
    step = std::max(step, 2 * Pi / 2048);
    return std::clamp(int(std::ceil(span / step)), 1, 2048);
}

// What the entities inside an insert take from it.
struct Context
{
    // Composed with each insert's matrix on the way down, so block parts land in page points
    // directly.
    vd::Affine2D m;       // entity coordinates to points
    // √|det| of m, one length factor even for a matrix that scales x and y unlike; pen widths and
    // text heights are multiplied by it.
    double scale = 1;     // lengths: points per entity unit
    bool inBlock = false; // BYBLOCK and BYLAYER become the insert's colour
    // The insert's own colour, resolved in the outer context, handed to parts coloured BYBLOCK or
    // BYLAYER.
    quint32 blockColor = 0;
    // Count of inserts entered; Insert stops at vd::kMaxBlockDepth.
    int depth = 0;
};

// One writer run: the page drawing walked in drawing order, inserts and dimensions drawn
// from their parts in place (the drawing itself is never reordered, so the cost stays in
// proportion to the page), the library, the font table and the progress bar.
class PdfRun
{
public:
    // The run holds references only: page, services and library must outlive it.
    PdfRun(vd::Document &page, const PdfWriterServices &services, PdfLibrary &pdf)
        : m_page(page), m_services(services), m_pdf(pdf)
    {
    }

    void Fonts();
    void DrawAll(const vd::Affine2D &toPoints);
    void CheckCancel();
    void StartPreparation();
    void Advance(double share);

private:
    quint32 ColorValue(const vd::Color &c, const Context &ctx) const;
    quint32 FillValue(const vd::Color &c, const vd::Entity &e, const Context &ctx) const;
    void Entity(const vd::Entity &e, const Context &ctx);
    void Insert(const vd::InsertEnt &ins, const Context &ctx);
    void Dimension(const vd::DimensionEnt &dim, const Context &ctx);
    // Line width, dashes and colour of an outline; false for the invisible line type.
    bool OutlineSettings(const vd::Entity &e, quint32 color, const Context &ctx);
    void FillColor(quint32 color);
    // The fill of a closed outline (entity coordinates): solid, or the hatch pattern over
    // its background as the screen draws it.
    // True when the outline was drawn with it (a solid fill on a closed outline).
    bool Fill(const vd::Entity &e, const std::vector<vd::Pt> &outline, const Context &ctx, quint32 penColor);
    void Outline(const vd::Entity &e, const std::vector<vd::Pt> &pts, bool closed, quint32 color, const Context &ctx);
    void Text(const QString &text, const QString &style, double height, vd::Pt ins, int hj, int vj, double rotation,
              quint32 color, const Context &ctx);
    void Image(const vd::ImageEnt &img, const Context &ctx);
    long FontId(const QString &pdfName) const;
    const vd::TextStyle *Style(const QString &styleName) const;
    QPolygonF Map(const std::vector<vd::Pt> &pts, const Context &ctx) const;
    static bool Conformal(const vd::Affine2D &m);

    vd::Document &m_page;
    const PdfWriterServices &m_services;
    PdfLibrary &m_pdf;
    // Library font ids with the name each was added under; FontId compares the names trimmed and
    // upper-cased.
    std::vector<std::pair<long, QString>> m_fonts; // PDFFontTable
    // Progress position from 0 to 100, advanced by both Fonts and DrawAll.
    double m_position = 0;
    // The bar's share of one text style, set by StartPreparation.
    double m_share = 0;
};

// Pending events run first, so an Escape press can set the flag before it is read.
void PdfRun::CheckCancel()
{
    if (m_services.ProcessEvents)
        m_services.ProcessEvents();
    if (m_services.Cancelled && m_services.Cancelled())
        throw Cancelled{};
}

void PdfRun::StartPreparation()
{
    // A quarter of the bar goes to the fonts.
    m_share = 25.0 / double(std::max(1L, long(m_page.textStyles().count())));
    if (m_services.StartProgress)
        m_services.StartProgress(QStringLiteral("Exporting To PDF  ( press escape key to cancel ) "));
}

void PdfRun::Advance(double share)
{
    // Capped at 100 so rounding over many steps never overruns the bar.
    m_position = std::min(100.0, m_position + share);
    if (m_services.SetProgress)
        m_services.SetProgress(m_position);
}

// 0 means not found; Text then leaves the library's current font selected.
long PdfRun::FontId(const QString &pdfName) const
{
    const QString key = pdfName.trimmed().toUpper();
    for (const auto &[id, name] : m_fonts) {
        if (name.trimmed().toUpper() == key)
            return id;
    }
    return 0;
}

// Must run before DrawAll, since Text looks up the ids made here. Styles whose font and bold (2)
// and italic (4) flags give the same PDF name share one added font, and every style advances the
// bar, repeated ones too.
void PdfRun::Fonts()
{
    // Only 1 embeds: the writer does not take a value past the range as the export window does.
    const long embed = ReadSettingWhole(QStringLiteral("PDF Export Settings"), QStringLiteral("Embed Fonts"), 0, 0, 1);
    for (const auto &style : m_page.textStyles()) {
        const QString name = GetPDFFontName(style->fontName(), style->flags() & 2, style->flags() & 4);
        if (FontId(name) == 0)
            m_fonts.emplace_back(m_pdf.AddTrueTypeFont(name, embed), name);
        Advance(m_share);
    }
}

quint32 PdfRun::ColorValue(const vd::Color &c, const Context &ctx) const
{
    // Outside an insert, BYBLOCK and BYLAYER both draw black.
    if (c.kind == vd::Color::Kind::ByBlock || c.kind == vd::Color::Kind::ByLayer)
        return ctx.inBlock ? ctx.blockColor : 0;
    // Other colours go through the palette, keeping only the low 24 bits of red, green and blue.
    return m_page.palette().resolve(c, 0) & 0xFFFFFFu;
}

quint32 PdfRun::FillValue(const vd::Color &c, const vd::Entity &e, const Context &ctx) const
{
    // Fills of insert parts by layer or block are black; a fill by layer elsewhere takes its
    // layer's colour, as on screen (a wall filled in the background colour stays white).
    if (c.kind == vd::Color::Kind::ByBlock)
        return 0;
    if (c.kind == vd::Color::Kind::ByLayer) {
        const vd::Layer *layer = ctx.inBlock ? nullptr : m_page.layers().find(e.layerName());
        if (!layer)
            return 0;
        const vd::Color lc = layer->color();
        if (lc.kind == vd::Color::Kind::Rgb)
            return lc.value & 0xFFFFFFu;
        // Index colours come from the palette; any other layer colour kind is black.
        if (lc.kind == vd::Color::Kind::Index)
            return m_page.palette().rgb(int(lc.value)) & 0xFFFFFFu;
        return 0;
    }
    return m_page.palette().resolve(c, 0) & 0xFFFFFFu;
}

// True when a equals d and b equals minus c, within a tolerance of 1e-9 times the largest entry.
// Only then are circles, boxes and arcs drawn natively. The 1e-300 floor keeps the tolerance above
// zero for an all-zero matrix.
bool PdfRun::Conformal(const vd::Affine2D &m)
{
    const double tol = 1e-9 * std::max({std::fabs(m.a), std::fabs(m.b), std::fabs(m.c), std::fabs(m.d), 1e-300});
    return std::fabs(m.a - m.d) <= tol && std::fabs(m.b + m.c) <= tol;
}

QPolygonF PdfRun::Map(const std::vector<vd::Pt> &pts, const Context &ctx) const
{
    QPolygonF out;
    out.reserve(qsizetype(pts.size()));
    for (const vd::Pt &p : pts) {
        const vd::Pt q = ctx.m.map(p);
        out << QPointF(q.x, q.y);
    }
    return out;
}

// The bar is at least 25 after the fonts, and the remaining 75 are split over top-level entities:
// 1000 entities get 0.075 each. Skipped entities (highlight 2 or a frozen layer) still advance it.
// Progress and Escape are checked only every EventInterval top-level entities, never inside an
// insert.
void PdfRun::DrawAll(const vd::Affine2D &toPoints)
{
    CheckCancel();
    m_position = std::max(m_position, 25.0);
    const std::vector<vd::EntityPtr> all = m_page.entities();
    const double share = 75.0 / double(std::max<size_t>(1, all.size()));
    Context ctx;
    ctx.m = toPoints;
    // A ToPoints scaling 72 to the inch has det 5184, giving scale 72.
    ctx.scale = std::sqrt(std::fabs(toPoints.det()));
    int sinceEvents = 0;
    for (const vd::EntityPtr &e : all) {
        if (e->highLight() != 2 && !m_page.isOnFrozenLayer(*e))
            Entity(*e, ctx);
        m_position = std::min(100.0, m_position + share);
        if (++sinceEvents == EventInterval) {
            sinceEvents = 0;
            if (m_services.SetProgress)
                m_services.SetProgress(m_position);
            CheckCancel();
        }
    }
    // Shows the position reached since the last multiple of EventInterval.
    if (m_services.SetProgress)
        m_services.SetProgress(m_position);
}

// Sets width, dash and colour on the library, which keeps them for the following draw calls;
// callers stroke only when this returns true.
bool PdfRun::OutlineSettings(const vd::Entity &e, quint32 color, const Context &ctx)
{
    if (e.penStyle() == LineTypeId::Invisible)
        return false;
    // No width is the device's thinnest line, drawn in full at any resolution as the screen
    // draws it one pixel wide (a tenth of a point would print faint).
    const double width = vd::drawnPenWidth(e.penWidth()) * ctx.scale;
    m_pdf.SetLineWidth(width > 0 && std::isfinite(width) ? width : 0);
    QString dash = PdfDashPattern(e.penStyle());
    if (dash.isEmpty()) {
        // The screen's own patterns (dash, dot, ...) are pixel lengths: a point each here.
        if (const LineTypeDefinition *def = FindLineTypeDefinition(e.penStyle()); def && def->PixelUnits) {
            QStringList lengths;
            for (double v : def->Dashes)
                lengths << QString::number(v);
            dash = lengths.join(QLatin1Char(' '));
        }
    }
    // Every outline sets or clears the dash, so no pattern is left over from the entity before.
    if (dash.isEmpty())
        m_pdf.NoDash();
    else
        m_pdf.SetLineDash(dash);
    double r, g, b;
    GetPDFRGBFromColor(color, r, g, b);
    m_pdf.SetLineColor(r, g, b);
    return true;
}

void PdfRun::FillColor(quint32 color)
{
    double r, g, b;
    GetPDFRGBFromColor(color, r, g, b);
    m_pdf.SetFillColor(r, g, b);
}

// Needs a filled entity with at least three points. Fill mode 1, a solid pattern or an unknown
// pattern name fill solid. Only that solid path returns true, having drawn fill and stroke
// together (mode 2, or 1 for the invisible line type). Hatches and tints return false, so the
// caller strokes the outline over them.
bool PdfRun::Fill(const vd::Entity &e, const std::vector<vd::Pt> &outline, const Context &ctx, quint32 penColor)
{
    if (!e.isFilled() || outline.size() < 3)
        return false;
    const quint32 fg = FillValue(e.fillColor(), e, ctx);
    const HatchPatternDefinition *pattern = nullptr;
    if (e.fillMode() != 1 && !IsSolidHatchPattern(e.hatchBlock()))
        pattern = FindHatchPatternDefinition(e.hatchBlock());
    const QPolygonF shape = Map(outline, ctx);
    if (!pattern) {
        // Fill and outline in one call, as the screen draws a solid shape.
        const bool outlined = OutlineSettings(e, penColor, ctx);
        FillColor(fg);
        m_pdf.DrawPolygon(shape, true, outlined ? 2 : 1);
        return true;
    }
    // The background first, then the pattern's lines in the fill colour.
    const quint32 bg = m_page.palette().resolve(e.fillBkColor(), 0) & 0xFFFFFFu;
    const vd::HatchLines h = vd::computeHatch({outline}, *pattern, e.hatchScale(), e.hatchAngle());
    // A pattern marked too dense counts as spacing 0 and takes the full half tint.
    const double spacing = h.tooDense ? 0 : h.spacing * ctx.scale;
    if (spacing < MinHatchSpacing) {
        // Lines closer than a printer can part read as a tint of the two colours, as on screen.
        const double w = spacing > 0 ? std::min(0.5, MinHatchSpacing / 4 / spacing) : 0.5;
        // One byte channel at a time, picked by shift 0, 8 or 16, so the channels never carry into
        // each other.
        auto mix = [w](quint32 a, quint32 b, int shift) {
            return quint32(std::lround(((a >> shift) & 255u) * (1 - w) + ((b >> shift) & 255u) * w)) << shift;
        };
        FillColor(mix(bg, fg, 0) | mix(bg, fg, 8) | mix(bg, fg, 16));
        m_pdf.DrawPolygon(shape, true, 1);
        return false;
    }
    FillColor(bg);
    m_pdf.DrawPolygon(shape, true, 1);
    // Hairlines, as the screen draws hatch lines one pixel wide at any zoom.
    m_pdf.SetLineWidth(0);
    m_pdf.NoDash();
    double r, g, b;
    GetPDFRGBFromColor(fg, r, g, b);
    m_pdf.SetLineColor(r, g, b);
    QVector<QLineF> lines;
    lines.reserve(qsizetype(h.segments.size() + h.dots.size()));
    for (const QLineF &l : h.segments) {
        const vd::Pt a = ctx.m.map({l.x1(), l.y1()}), c = ctx.m.map({l.x2(), l.y2()});
        lines << QLineF(a.x, a.y, c.x, c.y);
    }
    for (const QPointF &d : h.dots) {
        const vd::Pt a = ctx.m.map({d.x(), d.y()});
        // A dot becomes a segment a tenth of a point long, so a hairline stroke shows it.
        lines << QLineF(a.x, a.y, a.x + 0.1, a.y);
    }
    if (!lines.isEmpty())
        m_pdf.DrawLines(lines);
    return false;
}

void PdfRun::Outline(const vd::Entity &e, const std::vector<vd::Pt> &pts, bool closed, quint32 color, const Context &ctx)
{
    // Fewer than two points, or the invisible line type, draws nothing.
    if (pts.size() < 2 || !OutlineSettings(e, color, ctx))
        return;
    // Mode 0 strokes without filling.
    m_pdf.DrawPolygon(Map(pts, ctx), closed, 0);
}

const vd::TextStyle *PdfRun::Style(const QString &styleName) const
{
    const vd::TextStyle *style = m_page.textStyles().find(styleName);
    // Style may still be null when STANDARD is missing too; Text then falls back to Arial with
    // flags 0.
    if (!style)
        style = m_page.textStyles().find(QStringLiteral("STANDARD"));
    return style;
}

void PdfRun::Text(const QString &text, const QString &styleName, double height, vd::Pt ins, int hj, int vj,
                  double rotation, quint32 color, const Context &ctx)
{
    if (text.isEmpty())
        return;
    const vd::TextStyle *style = Style(styleName);
    const QString fontName = style ? style->fontName() : QStringLiteral("Arial");
    const int flags = style ? style->flags() : 0;
    // The baseline as the screen puts it: a text justified to the bottom of its box stands
    // on its descent.
    const bool bars = flags & (8 | 16);
    std::shared_ptr<const vd::TextLayout> layout;
    // Layout is fetched only for bottom justification (8) or underline and strike-out flags (8,
    // 16); each later use of it is guarded by the same conditions.
    if (vj == 8 || bars)
        layout = vd::TextEngine::instance().layout(fontName, flags, text);
    const vd::Pt up{-std::sin(rotation), std::cos(rotation)}, along{std::cos(rotation), std::sin(rotation)};
    // Layout metrics are in ems; em is 1.25 times the height, the same factor
    // GetPDFFontSizeFromTextHeight applies, so height 8 gives em 10.
    const double em = 1.25 * height;
    vd::Pt at = ins;
    if (vj == 8)
        at = ins + up * (layout->descent * em);
    const vd::Pt p = ctx.m.map(at);
    // The matrix's turn is added to the text's own rotation.
    const double angle = rotation + ctx.m.rotationAngle();
    double r, g, b;
    GetPDFRGBFromColor(color, r, g, b);
    m_pdf.SetTextColor(r, g, b);
    m_pdf.SetTextAlign(GetPDFTextHorizontalAlignFromVDAlign(hj));
    // The same name Fonts registered. No style gives an empty name, id 0, and the current font
    // stays selected.
    const long id = FontId(style ? GetPDFFontName(style->fontName(), flags & 2, flags & 4) : QString());
    if (id != 0)
        m_pdf.SelectFont(id);
    m_pdf.SetTextSize(GetPDFFontSizeFromTextHeight(height * ctx.scale));
    // RotateDegreesValue with 0 brings a negative angle into range: -30° is drawn as 330°.
    m_pdf.DrawRotatedText(p.x, p.y, RotateDegreesValue(ConvertRadiansToDegrees(angle), 0), text);
    if (bars && layout->advance > 0) {
        // Underline and strike-out as bars, where the screen draws them.
        const double width = layout->advance * em, thick = std::max(layout->lineWidth * em, 0.5 / ctx.scale);
        // The bar starts a full width back for right justification (2) and half a width back for
        // centred (6), matching the alignment given to the library.
        const vd::Pt start = at - along * (hj == 2 ? width : hj == 6 ? width / 2 : 0);
        FillColor(color);
        auto bar = [&](double y) {
            const vd::Pt a = start + up * y, c = a + along * width;
            m_pdf.DrawPolygon(Map({a, c, c + up * thick, a + up * thick}, ctx), true, 1);
        };
        if (layout->underline)
            bar(-layout->underlinePos * em - thick / 2);
        if (layout->strikeOut)
            bar(layout->strikeOutPos * em - thick / 2);
    }
}

// The image is looked up by name, then by file name; a blank or unknown name draws nothing.
void PdfRun::Image(const vd::ImageEnt &img, const Context &ctx)
{
    if (img.imageFileName().trimmed().isEmpty())
        return;
    const vd::ImageDef *def = m_page.images().find(img.imageFileName());
    if (!def)
        def = m_page.images().findByFileName(img.imageFileName());
    if (!def)
        return;
    // The picture is written to a temporary file (bmp when the format is empty), added to the
    // library, drawn at the insertion point scaled and turned by the matrix, then the temporary
    // file is deleted.
    const QString folder = m_services.TempFolder.isEmpty() ? TempPath : m_services.TempFolder;
    const QString ext = def->format().isEmpty() ? QStringLiteral("bmp") : def->format();
    // Named apart from the files of the folder and the pictures of the page.
    const QString name = GetUniqueTempFileName(m_page, ext, QString(), folder);
    const QString path = AppendToPath(folder, name);
    // Only the temporary copy is deleted: the entity's own file name is the user's picture.
    if (def->saveToFile(path)) {
        const long id = m_pdf.AddImageFromFile(path);
        // Id 0 means the library did not take the picture; the temporary file is deleted all the
        // same.
        if (id != 0) {
            m_pdf.SelectImage(id);
            const vd::Pt p = ctx.m.map(img.insertionPoint());
            m_pdf.DrawRotatedImage(p.x, p.y, img.width() * ctx.scale, img.height() * ctx.scale,
                                   ConvertRadiansToDegrees(img.rotation() + ctx.m.rotationAngle()));
        }
    }
    DeleteFileProcedure(path);
}

void PdfRun::Insert(const vd::InsertEnt &ins, const Context &ctx)
{
    // A blank or unknown block draws nothing; a block that holds itself is followed only so deep.
    const vd::Block *block = ins.blockRef();
    if (ins.blockName().trimmed().isEmpty() || !block || ctx.depth >= vd::kMaxBlockDepth)
        return;
    Context inner;
    // Block coordinates pass through the insert's matrix first, then the outer one.
    inner.m = ctx.m * ins.matrix();
    inner.scale = std::sqrt(std::fabs(inner.m.det()));
    inner.inBlock = true;
    // Resolved in the outer context, so a BYBLOCK insert inside another insert passes the outer
    // insert's colour down.
    inner.blockColor = ColorValue(ins.penColor(), ctx);
    inner.depth = ctx.depth + 1;
    // Inside a block only highlight 2 hides a part; frozen layers are checked on top-level
    // entities alone.
    for (const vd::EntityPtr &e : block->entities()) {
        if (e->highLight() != 2)
            Entity(*e, inner);
    }
}

// Draws the three line pairs, filled arrow triangles and the text, centred (6) and standing on its
// descent (8).
void PdfRun::Dimension(const vd::DimensionEnt &dim, const Context &ctx)
{
    const vd::DimensionEnt::Parts p = dim.parts();
    const quint32 color = ColorValue(dim.penColor(), ctx);
    if (OutlineSettings(dim, color, ctx)) {
        for (const auto &[a, b] : {std::pair{p.foot1, p.foot2}, std::pair{p.ext1a, p.ext1b}, std::pair{p.ext2a, p.ext2b}}) {
            const vd::Pt q0 = ctx.m.map(a), q1 = ctx.m.map(b);
            m_pdf.DrawLine(q0.x, q0.y, q1.x, q1.y);
        }
    }
    FillColor(color);
    // Arrows are filled even when the line type is invisible.
    for (const vd::Pt *arrow : {p.arrow1, p.arrow2})
        m_pdf.DrawPolygon(Map({arrow[0], arrow[1], arrow[2]}, ctx), true, 1);
    Text(p.text, p.textStyle, p.textHeight, p.textPoint, 6, 8, p.textAngle, color, ctx);
}

void PdfRun::Entity(const vd::Entity &e, const Context &ctx)
{
    // Colour and conformality are worked out once per entity, for whichever branch runs.
    const quint32 color = ColorValue(e.penColor(), ctx);
    const bool conformal = Conformal(ctx.m);
    switch (e.kind()) {
    case vd::EntityKind::Line: {
        const auto &l = static_cast<const vd::LineEnt &>(e);
        if (OutlineSettings(l, color, ctx)) {
            const vd::Pt a = ctx.m.map(l.startPoint()), b = ctx.m.map(l.endPoint());
            m_pdf.DrawLine(a.x, a.y, b.x, b.y);
        }
        break;
    }
    case vd::EntityKind::Circle: {
        const auto &c = static_cast<const vd::CircleEnt &>(e);
        const bool hatched = c.isFilled() && (c.fillMode() != 1 && FindHatchPatternDefinition(c.hatchBlock())
                                              && !IsSolidHatchPattern(c.hatchBlock()));
        // Only a conformal matrix keeps a circle round; hatched circles need an outline that Fill
        // can cover.
        if (conformal && !hatched) {
            const bool outline = OutlineSettings(c, color, ctx);
            if (c.isFilled())
                FillColor(FillValue(c.fillColor(), c, ctx));
            if (outline || c.isFilled()) {
                const vd::Pt p = ctx.m.map(c.centerPoint());
                // Option 1 fills without an outline (an invisible line type).
                m_pdf.DrawCircle(p.x, p.y, std::fabs(c.radius()) * ctx.scale, c.isFilled() ? (outline ? 2 : 1) : 0);
            }
            break;
        }
        const double r = std::fabs(c.radius());
        std::vector<vd::Pt> pts = vd::flattenEllipticArc(c.centerPoint(), {r, 0}, {0, r}, 0, 2 * Pi,
                                                         std::max(8, SegmentsFor(r * ctx.scale, 2 * Pi)));
        pts.pop_back();
        if (!Fill(c, pts, ctx, color))
            Outline(c, pts, true, color, ctx);
        break;
    }
    case vd::EntityKind::Rect: {
        const auto &r = static_cast<const vd::RectEnt &>(e);
        const bool hatched = r.isFilled() && r.fillMode() != 1 && !IsSolidHatchPattern(r.hatchBlock())
                             && FindHatchPatternDefinition(r.hatchBlock());
        // DrawRotatedBox takes one turn angle, so it is used only with a conformal matrix of
        // positive determinant. Otherwise the four corners go through Fill and Outline.
        if (conformal && ctx.m.det() > 0 && !hatched) {
            const bool outline = OutlineSettings(r, color, ctx);
            if (r.isFilled())
                FillColor(FillValue(r.fillColor(), r, ctx));
            if (outline || r.isFilled()) {
                const vd::Pt p = ctx.m.map(r.insertionPoint());
                m_pdf.DrawRotatedBox(p.x, p.y, r.width() * ctx.scale, r.height() * ctx.scale,
                                     ConvertRadiansToDegrees(r.rotation() + ctx.m.rotationAngle()),
                                     r.isFilled() ? (outline ? 2 : 1) : 0);
            }
            break;
        }
        const std::vector<vd::Pt> pts = r.corners();
        if (!Fill(r, pts, ctx, color))
            Outline(r, pts, true, color, ctx);
        break;
    }
    case vd::EntityKind::Arc: {
        const auto &a = static_cast<const vd::ArcEnt &>(e);
        if (conformal) {
            if (!OutlineSettings(a, color, ctx))
                break;
            // The turn of the matrix turns the angles; a mirror swaps the ends.
            const double turn = ctx.m.rotationAngle();
            double a0 = a.startAngle() + turn, a1 = a.endAngle() + turn;
            if (ctx.m.det() < 0) {
                a0 = turn - a.endAngle();
                a1 = turn - a.startAngle();
            }
            double start, end;
            // PdfArcAngles turns the radians into the library's clockwise-from-top degrees.
            PdfArcAngles(a0, a1, start, end);
            const vd::Pt c = ctx.m.map(a.centerPoint());
            // One call whichever way the angles lie: the library sweeps from start round to
            // end and so crosses the top of the page by itself when it must.
            m_pdf.DrawArc(c.x, c.y, std::fabs(a.radius()) * ctx.scale, start, end);
            break;
        }
        // Other matrices get a chain of chords through Outline, open.
        const vd::ArcGeom g = a.geom();
        const double r = std::fabs(g.radius);
        Outline(a, vd::flattenEllipticArc(g.center, {r, 0}, {0, r}, g.start, g.sweep, SegmentsFor(r * ctx.scale, g.sweep)),
                false, color, ctx);
        break;
    }
    case vd::EntityKind::Ellipse: {
        const auto &el = static_cast<const vd::EllipseEnt &>(e);
        // A fixed 50 segments, whatever the ellipse's size.
        std::vector<vd::Pt> pts = el.toPolyline(EllipseSegments);
        const bool closed = el.isWhole();
        // A closing point within 1e-9 of the major length of the first is dropped, so the closed
        // polygon does not repeat a vertex.
        if (closed && pts.size() > 2 && (pts.front() - pts.back()).length() <= 1e-9 * std::max(1.0, el.majorLength()))
            pts.pop_back();
        // Open elliptic arcs are never filled.
        if (!closed || !Fill(el, pts, ctx, color))
            Outline(el, pts, closed, color, ctx);
        break;
    }
    case vd::EntityKind::Polyline: {
        const auto &pl = static_cast<const vd::PolylineEnt &>(e);
        const std::vector<vd::Vertex> &v = pl.vertices();
        if (v.empty())
            break;
        std::vector<vd::Pt> pts;
        pts.reserve(v.size());
        pts.push_back(v[0].pt());
        // Each bulged segment is flattened: its first point equals a and is skipped, and its last
        // is set to b exactly so chords do not drift. A bulge arcFromBulge returns nothing for
        // stays a straight segment.
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            const vd::Pt a = v[i].pt(), b = v[i + 1].pt();
            if (v[i].bulge != 0) {
                if (auto arc = vd::arcFromBulge(a, b, v[i].bulge)) {
                    const std::vector<vd::Pt> curve = vd::flattenEllipticArc(
                        arc->center, {arc->radius, 0}, {0, arc->radius}, arc->start, arc->sweep,
                        SegmentsFor(arc->radius * ctx.scale, arc->sweep));
                    pts.insert(pts.end(), curve.begin() + 1, curve.end());
                    pts.back() = b;
                    continue;
                }
            }
            pts.push_back(b);
        }
        // A filled polyline is drawn closed even when its path is open.
        const bool closed = pl.isClosedPath() || pl.isFilled();
        if (closed && pts.size() > 2 && pts.front() == pts.back())
            pts.pop_back();
        if (closed && Fill(pl, pts, ctx, color))
            break;
        // Without a conformal matrix, or when no bulge added points (one fewer vertex once a
        // repeated closing point was dropped), the polygon is stroked as it is.
        if (!conformal || pts.size() == v.size() || (closed && pts.size() + 1 == v.size())) {
            Outline(pl, pts, closed, color, ctx);
            break;
        }
        // Bulges stay arcs: the file holds curves, not chords.
        if (!OutlineSettings(pl, color, ctx))
            break;
        const double turn = ctx.m.rotationAngle();
        const bool mirror = ctx.m.det() < 0;
        QPainterPath path;
        const vd::Pt first = ctx.m.map(v[0].pt());
        path.moveTo(first.x, first.y);
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            const vd::Pt b = ctx.m.map(v[i + 1].pt());
            if (v[i].bulge != 0) {
                if (auto arc = vd::arcFromBulge(v[i].pt(), v[i + 1].pt(), v[i].bulge)) {
                    const vd::Pt c = ctx.m.map(arc->center);
                    const double r = arc->radius * ctx.scale;
                    // Under a negative determinant the start is mirrored about the turn and the
                    // sweep reversed.
                    const double start = mirror ? turn - arc->start : arc->start + turn;
                    const double sweep = mirror ? -arc->sweep : arc->sweep;
                    // QPainterPath counts angles towards negative y: the page's y is up.
                    path.arcTo(QRectF(c.x - r, c.y - r, 2 * r, 2 * r), -start * 180 / Pi, -sweep * 180 / Pi);
                    continue;
                }
            }
            path.lineTo(b.x, b.y);
        }
        // Closed as the polygon would be, stroke only (mode 0).
        m_pdf.DrawPath(path, closed, 0);
        break;
    }
    case vd::EntityKind::Text: {
        const auto &t = static_cast<const vd::TextEnt &>(e);
        Text(t.textString(), t.styleName(), t.height(), t.insertionPoint(), t.horJustify(), t.verJustify(), t.rotation(),
             color, ctx);
        break;
    }
    case vd::EntityKind::Image:
        Image(static_cast<const vd::ImageEnt &>(e), ctx);
        break;
    case vd::EntityKind::Insert:
        Insert(static_cast<const vd::InsertEnt &>(e), ctx);
        break;
    case vd::EntityKind::Dimension:
        Dimension(static_cast<const vd::DimensionEnt &>(e), ctx);
        break;
    }
}

} // namespace

QString PdfSaveFailedMessage(const QString &path, const QString &cause)
{
    return QStringLiteral("An error occurred while trying to save the PDF file:\r\n\r\n") + FileFailureLines(path, cause);
}

// The page is the category's two paper values times 72 points. The offset is applied after
// ToPoints, so it is in points.
ErrorInfo CreatePDFFromPage(vd::Document &page, long category, double offsetX, double offsetY, const QString &path,
                            const PdfWriterServices &services)
{
    // The library exists before drawing so its protection is set ahead of the first page call.
    std::unique_ptr<PdfLibrary> pdf = services.CreateLibrary ? services.CreateLibrary() : std::make_unique<QtPdfLibrary>();
    pdf->SetProtection(services.Protection);
    return WriteVectorPage(page, GetCategoryPaperValue(category, 1, -1) * 72.0, GetCategoryPaperValue(category, 2, -1) * 72.0,
                           vd::Affine2D::translation(offsetX, offsetY) * services.ToPoints, path, *pdf, services);
}

ErrorInfo WriteVectorPage(vd::Document &page, double width, double height, const vd::Affine2D &toPoints,
                          const QString &path, PdfLibrary &pdf, const PdfWriterServices &services)
{
    WriteLog(StandardLog(), QStringLiteral("Create PDF From Page"));
    WriteLog(DetailLog(), QStringLiteral("    - File: ") + path);
    ErrorInfo result;
    PdfRun run(page, services, pdf);
    try {
        pdf.SetPageDimensions(width, height);
        run.StartPreparation();
        run.Fonts();
        // The page size, the fonts and the walk must run in this order; Fonts fills the table that
        // texts read.
        run.DrawAll(toPoints);

        const PdfExportSettings s = ReadPdfExportSettings();
        const QString info[6] = {s.Author, s.Title, s.Subject, s.Keywords, s.Creator, s.Producer};
        // Information fields 1 to 6 are author, title, subject, keywords, creator and producer, in
        // that order.
        for (int field = 1; field <= 6; ++field)
            pdf.SetInformation(field, info[field - 1]);
        // Any save result other than 1 keeps code 0 with a message, the library's own when it
        // gives one.
        if (pdf.SaveToFile(path) != 1)
            result = {0, pdf.SaveFailure().isEmpty() ? PdfSaveFailedMessage(path, pdf.SaveError) : pdf.SaveFailure()};
        if (services.SetProgress)
            services.SetProgress(100);
    } catch (const Cancelled &) {
        WriteLog(StandardLog(), QStringLiteral("    - Cancelled"));
        // A cancel returns at once: nothing is saved and no error is logged.
        return {-10, QString()};
    } catch (const vd::DrawError &e) {
        // Drawing errors always return a negative number.
        result = {-std::abs(e.number()), e.description()};
    } catch (const std::exception &e) {
        result = {-5, QString::fromLocal8Bit(e.what())};
    }
    if (!result.Description.isEmpty())
        WriteLog(StandardLog(), QStringLiteral("    - Error: ") + result.Description);
    return result;
}

double ConvertRadiansToDegrees(double radians)
{
    // The magnitude is rounded to two decimals and the sign put back: -π/6 gives -30, and 2π gives
    // 360 and so 0.
    double degrees = std::round(std::fabs(radians) * 180.0 / Pi * 100.0) / 100.0;
    if (degrees >= 360.0)
        degrees = 0;
    return radians < 0 ? -degrees : degrees;
}

// One correction only: 350 + 20 = 370 gives 10, and -90 + 30 gives 300.
double RotateDegreesValue(double currentAngle, double rotateValue)
{
    double sum = currentAngle + rotateValue;
    if (sum > 359.0)
        sum -= 360.0;
    else if (sum < 0.0)
        sum += 360.0;
    return sum;
}

double GetPDFAngleFromVDAngle(double degrees)
{
    // 90 becomes 270, reversing the direction; 0 stays 0 rather than 360.
    return degrees == 0 ? 0.0 : 360.0 - degrees;
}

// An angle of 0 (towards +x) becomes 0°, less 90 gives 270, and 360 − 270 = 90: a quarter turn
// clockwise from the top. π/2 comes out as 0, the top.
void PdfArcAngles(double startRadians, double endRadians, double &start, double &end)
{
    start = GetPDFAngleFromVDAngle(RotateDegreesValue(ConvertRadiansToDegrees(startRadians), -90));
    end = GetPDFAngleFromVDAngle(RotateDegreesValue(ConvertRadiansToDegrees(endRadians), -90));
}

// Fonts and Text both build the name here, so the font table lookup matches.
QString GetPDFFontName(const QString &fontName, bool bold, bool italic)
{
    QString name = fontName.trimmed();
    if (bold || italic) {
        name += QStringLiteral(" [");
        if (bold)
            name += QStringLiteral("Bold");
        if (italic)
            name += QStringLiteral("Italic");
        name += QLatin1Char(']');
    }
    return name;
}

float GetPDFFontSizeFromTextHeight(double height)
{
    // The same 1.25 factor Text uses for em.
    return float(height * 1.25);
}

long GetPDFTextHorizontalAlignFromVDAlign(long vdTextAlign)
{
    if (vdTextAlign == 6)
        return 1;
    if (vdTextAlign == 2)
        return 2;
    return 0;
}

QString PdfDashPattern(long penStyle)
{
    static const char *const patterns[] = {
        "100 20 15 20",        "32 16 .75 16",      "36 18",          "18 9",          "9 4.5",
        "34 17 34 17 .75 17",  "18 8 18 8 .75 8",   "72 36 72 36 .75 36", "56 10 7.5 10", "160 35 35 35",
        "17 9 .75 9",          "72 36 .75 36",      "18 9",           "70 35",         "36 18 .75 18 .75 18",
        "18 9 .5 9 .5 9",      "64 36 .5 36 .5 36", ".5 18",          ".5 9",          ".5 36",
        "37 18.5",             "100 15 15 15 15 15", "50 7 7 7 7 7",  "170 35 35 35 35 35"};
    // 24 patterns for styles 100 to 123; any other style returns "" and is drawn solid unless the
    // screen patterns define it.
    if (penStyle < 100 || penStyle > 123)
        return QString();
    return QString::fromLatin1(patterns[penStyle - 100]);
}

void GetPDFRGBFromColor(quint32 colorValue, double &red, double &green, double &blue)
{
    red = double(colorValue & 255u) / 255.0;
    green = double((colorValue >> 8) & 255u) / 255.0;
    // Blue sits in bits 16 to 23, so 0x0000FF is full red.
    blue = double((colorValue >> 16) & 255u) / 255.0;
}
