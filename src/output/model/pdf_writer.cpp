#include "output/model/pdf_writer.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

#include "output/model/export_names.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int EllipseSegments = 50;

struct Cancelled
{
};

// One writer run: the page drawing, the library, the font table and the progress bar.
class PdfRun
{
public:
    PdfRun(vd::Document &page, const PdfWriterServices &services, PdfLibrary &pdf)
        : m_page(page), m_services(services), m_pdf(pdf)
    {
    }

    void Fonts();
    void ExplodeAll(vd::EntityKind kind);
    void ReplaceEllipses();
    void DrawAll(double offsetX, double offsetY);
    void CheckCancel();
    void StartPreparation();
    void Advance(double share);

private:
    quint32 ColorValue(const vd::Color &c) const { return m_page.palette().resolve(c, 0) & 0xFFFFFFu; }
    void Explode(const vd::EntityPtr &e, int index);
    // The parts just appended at the end go to where the exploded entity stood.
    void PutInPlace(const std::vector<vd::EntityPtr> &parts, const vd::EntityPtr &next);
    void Entity(const vd::EntityPtr &e, double ox, double oy);
    void ShapeSettings(const vd::Entity &e, bool fill);
    void Text(const vd::TextEnt &t, double ox, double oy);
    void Image(const vd::ImageEnt &img, double ox, double oy);
    long FontId(const QString &pdfName) const;
    QString StyleFontName(const QString &styleName) const;

    vd::Document &m_page;
    const PdfWriterServices &m_services;
    PdfLibrary &m_pdf;
    std::vector<std::pair<long, QString>> m_fonts; // PDFFontTable
    QHash<const vd::Entity *, int> m_depth;        // nesting of exploded insert parts
    double m_position = 0;
    double m_share = 0;
};

void PdfRun::CheckCancel()
{
    if (m_services.ProcessEvents)
        m_services.ProcessEvents();
    if (m_services.Cancelled && m_services.Cancelled())
        throw Cancelled{};
}

void PdfRun::StartPreparation()
{
    // A quarter of the bar is shared among the preparation steps.
    long steps = m_page.textStyles().count() + m_page.blocks().namedCount();
    auto count = [&steps](const vd::EntityPtr &e) {
        switch (e->kind()) {
        case vd::EntityKind::Insert:
        case vd::EntityKind::Dimension:
        case vd::EntityKind::Polyline:
            ++steps;
            break;
        case vd::EntityKind::Ellipse:
            steps += 2;
            break;
        default:
            break;
        }
    };
    m_page.forEach(count);
    for (int i = vd::BlockTable::kBuiltInCount; i < m_page.blocks().count(); ++i) {
        for (const vd::EntityPtr &e : m_page.blocks().at(i)->entities())
            count(e);
    }
    m_share = 25.0 / double(std::max(1L, steps));
    if (m_services.StartProgress)
        m_services.StartProgress(QStringLiteral("Exporting To PDF  ( press escape key to cancel ) "));
}

void PdfRun::Advance(double share)
{
    m_position = std::min(100.0, m_position + share);
    if (m_services.SetProgress)
        m_services.SetProgress(m_position);
}

long PdfRun::FontId(const QString &pdfName) const
{
    const QString key = pdfName.trimmed().toUpper();
    for (const auto &[id, name] : m_fonts) {
        if (name.trimmed().toUpper() == key)
            return id;
    }
    return 0;
}

void PdfRun::Fonts()
{
    // Only 1 embeds; any other value counts as 0.
    const long embed = ReadIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Embed Fonts"),
                                      QStringLiteral("0")).trimmed() == QLatin1String("1") ? 1 : 0;
    for (const auto &style : m_page.textStyles()) {
        const QString name = GetPDFFontName(style->fontName(), style->flags() & 2, style->flags() & 4);
        if (FontId(name) == 0)
            m_fonts.emplace_back(m_pdf.AddTrueTypeFont(name, embed), name);
        Advance(m_share);
    }
}

void PdfRun::PutInPlace(const std::vector<vd::EntityPtr> &parts, const vd::EntityPtr &next)
{
    if (!next)
        return;
    for (const vd::EntityPtr &part : parts)
        m_page.moveBefore(part, next);
}

void PdfRun::Explode(const vd::EntityPtr &e, int index)
{
    const vd::EntityPtr next = index + 1 < m_page.count() ? m_page.entityAt(index + 1) : nullptr;
    const int depth = m_depth.value(e.get(), 0);
    const std::vector<vd::EntityPtr> parts = m_page.explode(e);
    for (const vd::EntityPtr &part : parts)
        m_depth.insert(part.get(), depth + 1);
    PutInPlace(parts, next);
}

void PdfRun::ExplodeAll(vd::EntityKind kind)
{
    CheckCancel();
    int i = 0;
    while (i < m_page.count()) {
        const vd::EntityPtr e = m_page.entityAt(i);
        if (e->kind() != kind) {
            ++i;
            continue;
        }
        if (kind == vd::EntityKind::Insert) {
            auto insert = vd::entityCast<vd::InsertEnt>(e);
            // A blank or unknown block stays and draws nothing; a block that holds itself
            // is followed only so deep.
            if (insert->blockName().trimmed().isEmpty() || !insert->blockRef()
                || m_depth.value(e.get(), 0) >= vd::kMaxBlockDepth) {
                ++i;
                continue;
            }
            const vd::Color pc = insert->penColor();
            const bool byWord = pc.kind == vd::Color::Kind::ByBlock || pc.kind == vd::Color::Kind::ByLayer;
            const vd::Color colour = byWord ? vd::Color::fromRgbValue(0) : pc;
            const vd::EntityPtr next = i + 1 < m_page.count() ? m_page.entityAt(i + 1) : nullptr;
            const int depth = m_depth.value(e.get(), 0);
            const std::vector<vd::EntityPtr> parts = m_page.explode(e);
            for (const vd::EntityPtr &part : parts) {
                m_depth.insert(part.get(), depth + 1);
                try {
                    const vd::Color::Kind k = part->penColor().kind;
                    if (k == vd::Color::Kind::ByBlock || k == vd::Color::Kind::ByLayer)
                        part->setPenColor(colour);
                    const vd::Color::Kind f = part->fillColor().kind;
                    if (part->isClosedShape() && (f == vd::Color::Kind::ByBlock || f == vd::Color::Kind::ByLayer))
                        part->setFillColor(vd::Color::fromRgbValue(0));
                } catch (const std::exception &) {
                    // A part that cannot be adjusted keeps its colours.
                }
            }
            PutInPlace(parts, next);
        } else {
            Explode(e, i);
        }
        Advance(m_share);
        CheckCancel();
    }
}

void PdfRun::ReplaceEllipses()
{
    CheckCancel();
    int i = 0;
    while (i < m_page.count()) {
        const vd::EntityPtr e = m_page.entityAt(i);
        auto ellipse = vd::entityCast<vd::EllipseEnt>(e);
        if (!ellipse) {
            ++i;
            continue;
        }
        const vd::EntityPtr next = i + 1 < m_page.count() ? m_page.entityAt(i + 1) : nullptr;
        auto poly = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &m_page));
        std::vector<vd::Vertex> vertices;
        for (const vd::Pt &p : ellipse->toPolyline(EllipseSegments))
            vertices.push_back({p.x, p.y, 0});
        poly->setVertices(std::move(vertices));
        // The stand-in keeps the ellipse's pen, so the outline looks the same.
        poly->setLayerName(ellipse->layerName());
        poly->setPenColor(ellipse->penColor());
        poly->setPenStyle(ellipse->penStyle());
        poly->setPenWidth(ellipse->penWidth());
        m_page.add(poly);
        m_page.erase(e);
        PutInPlace({poly}, next);
        Advance(2 * m_share);
        CheckCancel();
    }
}

void PdfRun::DrawAll(double offsetX, double offsetY)
{
    CheckCancel();
    m_position = std::max(m_position, 25.0);
    const std::vector<vd::EntityPtr> all = m_page.entities();
    const double share = 75.0 / double(std::max<size_t>(1, all.size()));
    for (const vd::EntityPtr &e : all) {
        const vd::Color::Kind k = e->penColor().kind;
        if (k == vd::Color::Kind::ByLayer || k == vd::Color::Kind::ByBlock)
            e->setPenColor(vd::Color::fromRgbValue(0));
        if (e->highLight() != 2)
            Entity(e, offsetX, offsetY);
        Advance(share);
    }
}

void PdfRun::ShapeSettings(const vd::Entity &e, bool fill)
{
    m_pdf.SetLineWidth(e.penWidth() == 0 ? 0.1 : e.penWidth());
    const QString dash = PdfDashPattern(e.penStyle());
    if (dash.isEmpty())
        m_pdf.NoDash();
    else
        m_pdf.SetLineDash(dash);
    double r, g, b;
    GetPDFRGBFromColor(ColorValue(e.penColor()), r, g, b);
    m_pdf.SetLineColor(r, g, b);
    if (fill) {
        GetPDFRGBFromColor(ColorValue(e.fillColor()), r, g, b);
        m_pdf.SetFillColor(r, g, b);
    }
}

QString PdfRun::StyleFontName(const QString &styleName) const
{
    const vd::TextStyle *style = m_page.textStyles().find(styleName);
    if (!style)
        style = m_page.textStyles().find(QStringLiteral("STANDARD"));
    if (!style)
        return QString();
    return GetPDFFontName(style->fontName(), style->flags() & 2, style->flags() & 4);
}

void PdfRun::Text(const vd::TextEnt &t, double ox, double oy)
{
    double r, g, b;
    GetPDFRGBFromColor(ColorValue(t.penColor()), r, g, b);
    m_pdf.SetTextColor(r, g, b);
    m_pdf.SetTextAlign(GetPDFTextHorizontalAlignFromVDAlign(t.horJustify()));
    const long id = FontId(StyleFontName(t.styleName()));
    if (id != 0)
        m_pdf.SelectFont(id);
    m_pdf.SetTextSize(GetPDFFontSizeFromTextHeight(t.height()));
    m_pdf.DrawRotatedText(t.insertionPoint().x + ox, t.insertionPoint().y + oy,
                          RotateDegreesValue(ConvertRadiansToDegrees(t.rotation()), 0), t.textString());
}

void PdfRun::Image(const vd::ImageEnt &img, double ox, double oy)
{
    if (img.imageFileName().trimmed().isEmpty())
        return;
    const vd::ImageDef *def = m_page.images().find(img.imageFileName());
    if (!def)
        def = m_page.images().findByFileName(img.imageFileName());
    if (!def)
        return;
    const QString folder = m_services.TempFolder.isEmpty() ? TempPath : m_services.TempFolder;
    const QString ext = def->format().isEmpty() ? QStringLiteral("bmp") : def->format();
    const QString name = GetUniqueFileName(folder, QLatin1Char('.') + ext);
    if (name.isEmpty())
        return;
    const QString path = AppendToPath(folder, name);
    // Only the temporary copy is deleted: the entity's own file name is the user's picture.
    if (def->saveToFile(path)) {
        const long id = m_pdf.AddImageFromFile(path);
        if (id != 0) {
            m_pdf.SelectImage(id);
            m_pdf.DrawRotatedImage(img.insertionPoint().x + ox, img.insertionPoint().y + oy, img.width(), img.height(),
                                   ConvertRadiansToDegrees(img.rotation()));
        }
    }
    DeleteFileProcedure(path);
}

void PdfRun::Entity(const vd::EntityPtr &e, double ox, double oy)
{
    switch (e->kind()) {
    case vd::EntityKind::Line: {
        const auto &l = static_cast<const vd::LineEnt &>(*e);
        ShapeSettings(l, false);
        m_pdf.DrawLine(l.startPoint().x + ox, l.startPoint().y + oy, l.endPoint().x + ox, l.endPoint().y + oy);
        break;
    }
    case vd::EntityKind::Circle: {
        const auto &c = static_cast<const vd::CircleEnt &>(*e);
        ShapeSettings(c, true);
        m_pdf.DrawCircle(c.centerPoint().x + ox, c.centerPoint().y + oy, c.radius(), c.fillMode() != 0 ? 2 : 0);
        break;
    }
    case vd::EntityKind::Rect: {
        auto &r = static_cast<vd::RectEnt &>(*e);
        if (r.fillColor().kind == vd::Color::Kind::ByLayer)
            r.setFillColor(vd::Color::fromRgbValue(0));
        ShapeSettings(r, true);
        m_pdf.DrawRotatedBox(r.insertionPoint().x + ox, r.insertionPoint().y + oy, r.width(), r.height(),
                             ConvertRadiansToDegrees(r.rotation()), r.fillMode() != 0 ? 2 : 0);
        break;
    }
    case vd::EntityKind::Arc: {
        const auto &a = static_cast<const vd::ArcEnt &>(*e);
        ShapeSettings(a, false);
        double start, end;
        PdfArcAngles(a.startAngle(), a.endAngle(), start, end);
        const double x = a.centerPoint().x + ox, y = a.centerPoint().y + oy;
        if (start > end) {
            m_pdf.DrawArc(x, y, a.radius(), start, 359.9999);
            m_pdf.DrawArc(x, y, a.radius(), 0.00001, end);
        } else {
            m_pdf.DrawArc(x, y, a.radius(), start, end);
        }
        break;
    }
    case vd::EntityKind::Text:
        Text(static_cast<const vd::TextEnt &>(*e), ox, oy);
        break;
    case vd::EntityKind::Image:
        Image(static_cast<const vd::ImageEnt &>(*e), ox, oy);
        break;
    default:
        break;
    }
}

} // namespace

QString PdfSaveFailedMessage()
{
    return QStringLiteral("An error occurred while trying to save the PDF file.\r\n\r\nIf the PDF file is already open in "
                          "another program then you will need to close it before you can save or overwrite the PDF file.");
}

ErrorInfo CreatePDFFromPage(vd::Document &page, long category, double offsetX, double offsetY, const QString &path,
                            const PdfWriterServices &services)
{
    WriteLog(StandardLog(), QStringLiteral("Create PDF From Page"));
    WriteLog(DetailLog(), QStringLiteral("    - File: ") + path);
    ErrorInfo result;
    std::unique_ptr<PdfLibrary> pdf = services.CreateLibrary ? services.CreateLibrary() : std::make_unique<QtPdfLibrary>();
    PdfRun run(page, services, *pdf);
    try {
        pdf->SetPageDimensions(GetCategoryPaperValue(category, 1, -1) * 72.0, GetCategoryPaperValue(category, 2, -1) * 72.0);
        run.StartPreparation();
        run.Fonts();
        page.beginBulk();
        try {
            run.ExplodeAll(vd::EntityKind::Insert);
            run.ExplodeAll(vd::EntityKind::Dimension);
            run.ReplaceEllipses();
            run.ExplodeAll(vd::EntityKind::Polyline);
        } catch (...) {
            page.endBulk();
            throw;
        }
        page.endBulk();
        run.DrawAll(offsetX, offsetY);

        const PdfExportSettings s = ReadPdfExportSettings();
        const QString info[6] = {s.Author, s.Title, s.Subject, s.Keywords, s.Creator, s.Producer};
        for (int field = 1; field <= 6; ++field)
            pdf->SetInformation(field, info[field - 1]);
        if (pdf->SaveToFile(path) != 1)
            result = {0, PdfSaveFailedMessage()};
        if (services.SetProgress)
            services.SetProgress(100);
    } catch (const Cancelled &) {
        WriteLog(StandardLog(), QStringLiteral("    - Cancelled"));
        return {-10, QString()};
    } catch (const vd::DrawError &e) {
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
    double degrees = std::round(std::fabs(radians) * 180.0 / Pi * 100.0) / 100.0;
    if (degrees >= 360.0)
        degrees = 0;
    return radians < 0 ? -degrees : degrees;
}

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
    return degrees == 0 ? 0.0 : 360.0 - degrees;
}

void PdfArcAngles(double startRadians, double endRadians, double &start, double &end)
{
    start = GetPDFAngleFromVDAngle(RotateDegreesValue(ConvertRadiansToDegrees(startRadians), -90));
    end = GetPDFAngleFromVDAngle(RotateDegreesValue(ConvertRadiansToDegrees(endRadians), -90));
}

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
    if (penStyle < 100 || penStyle > 123)
        return QString();
    return QString::fromLatin1(patterns[penStyle - 100]);
}

void GetPDFRGBFromColor(quint32 colorValue, double &red, double &green, double &blue)
{
    red = double(colorValue & 255u) / 255.0;
    green = double((colorValue >> 8) & 255u) / 255.0;
    blue = double((colorValue >> 16) & 255u) / 255.0;
}
