/*
 * Implements the drawing control: a document, view state, renderer and render surface built
 * together, with zooms, hit tests and off-screen pictures all going through the view's pixel
 * mapping. Region renders fill the background colour, then draw through a mapping fitted to the
 * region, and savePicture writes through a save file that replaces the target only after a full
 * write. installViewServices hooks font metrics and the document's raster writer into the model,
 * each only once per process.
 */
#include "platform/view/drawing_control.h"
#include "platform/save_file.h"

#include "platform/vd/vd_file.h"
#include "platform/view/text_engine.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace vd {

DrawingControl::DrawingControl(QObject *parent)
    : QObject(parent), m_renderer(m_doc), m_surface(m_doc, m_view, m_renderer)
{
    installViewServices();
    m_view.onChanged = [this] { Q_EMIT viewChanged(); };
    m_surface.onUpdate = [this](const QRect &r) { Q_EMIT updateRequested(r); };
    // The cursor starts at the viewport's centre: an 800 by 600 extent gives pixel (400, 300).
    m_cursorPixel = QPointF(m_view.pixelExtent().width() / 2, m_view.pixelExtent().height() / 2);
}

DrawingControl::~DrawingControl()
{
    // Both callbacks capture this, and clearing them stops later view or surface changes from
    // emitting through a control being destroyed.
    m_view.onChanged = nullptr;
    m_surface.onUpdate = nullptr;
}

bool DrawingControl::zoom(const QString &mode) { return m_view.zoom(mode, &m_doc); }

bool DrawingControl::zoom(const QString &mode, double value)
{
    // A zoom to the extents takes no value, so "e" and "E" drop it; other letters get the value as
    // the first of a pair whose second is 0.
    if (mode == QLatin1String("e") || mode == QLatin1String("E"))
        return zoom(mode);
    return m_view.zoom(mode, &m_doc, {value, 0});
}

bool DrawingControl::zoom(const QString &mode, Pt corner1, Pt corner2) { return m_view.zoom(mode, &m_doc, corner1, corner2); }

// Pixels become drawing units by magnitude: 4 pixels, or -4, at a pixel size of 0.5 give a
// tolerance of 2.
double DrawingControl::pickTolerance(double pickPixels) const { return std::fabs(pickPixels) * m_view.pixelSize(); }

EntityPtr DrawingControl::entityAtPoint(Pt p, double pickPixels) const { return m_doc.entityAtPoint(p, pickTolerance(pickPixels)); }

EntityPtr DrawingControl::entityAtPixel(QPointF pixel, double pickPixels) const
{
    return entityAtPoint(m_view.toWorld(pixel), pickPixels);
}

int DrawingControl::gripAt(const Entity &e, Pt p, double pickPixels) const
{
    return e.gripAt(p, pickTolerance(pickPixels));
}

QImage DrawingControl::renderRegion(Pt corner1, Pt corner2, QSize size, bool antialias)
{
    // A zero or negative size gives a null image, which saveRegionImage reports as failure.
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(qrgbOf(m_doc.palette().rgb(0))));
    const Box region = Box::of(corner1, corner2);
    // An empty or non-finite region yields only the background.
    if (region.isEmpty() || !region.isFinite())
        return img;
    RenderOptions opt = m_surface.options();
    opt.antialias = antialias;
    // The copy of the surface options leaves out selection looks, grips and anything kept for
    // redraw, so the screen surface's own options stay unchanged.
    opt.selectionLook = false;
    opt.grips = false;
    opt.keepForRedraw = false;
    QPainter p(&img);
    m_renderer.render(p, ViewMapping::fit(region, size.width(), size.height()), QRect(QPoint(0, 0), size), opt);
    return img;
}

QImage DrawingControl::renderExtents(QSize size, bool antialias)
{
    const Box ext = m_doc.extents();
    // With nothing drawn, only the background is returned, at least 1 by 1 even for a zero size.
    if (ext.isEmpty()) {
        QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        img.fill(QColor::fromRgb(qrgbOf(m_doc.palette().rgb(0))));
        return img;
    }
    return renderRegion({ext.xmin, ext.ymin}, {ext.xmax, ext.ymax}, size, antialias);
}

bool DrawingControl::saveRegionImage(Pt corner1, Pt corner2, QSize size, const QString &path, int quality)
{
    const QImage img = renderRegion(corner1, corner2, size);
    return !img.isNull() && savePicture(img, path, quality);
}

QImage renderDocumentRegion(const Document &doc, const Box &region, QSize size, QRgb ground, const RenderOptions &opt)
{
    if (size.width() <= 0 || size.height() <= 0)
        return {};
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor::fromRgb(ground));
    if (region.isEmpty() || !region.isFinite())
        return img;
    // The renderer only reads the document; it registers for change reports, which is not
    // a change of the document.
    Renderer r(const_cast<Document &>(doc));
    QPainter p(&img);
    RenderOptions once = opt;
    once.keepForRedraw = false;
    r.render(p, ViewMapping::fit(region, size.width(), size.height()), QRect(QPoint(0, 0), size), once);
    return img;
}

bool savePicture(const QImage &img, const QString &path, int quality, QString *detail)
{
    // The lower-cased extension names the format, with jpeg and tiff spelled jpg and tif.
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    if (suffix == QLatin1String("tiff"))
        suffix = QStringLiteral("tif");
    const QByteArray format = suffix.toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        if (detail)
            *detail = QStringLiteral("pictures of type \"%1\" cannot be written").arg(suffix);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (detail)
            *detail = file.errorString();
        return false;
    }
    QImageWriter writer(&file, format);
    // A negative quality keeps the writer's default; anything above 100 is capped at 100.
    if (quality >= 0)
        writer.setQuality(std::min(quality, 100));
    // Clearing errno lets a failure be told as a system error, through WriteFailureText, or as the
    // writer's own message.
    errno = 0;
    if (!writer.write(img)) {
        const int err = errno;
        if (detail)
            *detail = err != 0 ? WriteFailureText(file, err) : writer.errorString();
        // Cancelling drops the partial write, so a file already at the path stays as it was.
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, detail);
}

void installViewServices()
{
    // Separate flags, since metrics need a GUI application: a call made before one exists installs
    // only the writer, and a later call adds the metrics.
    static bool metrics = false, writer = false;
    if (!metrics && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        setTextMetrics(std::make_shared<QtTextMetrics>());
        metrics = true;
    }
    if (!writer) {
        setRasterWriter([](const Document &doc, const QString &path, const QString &format) -> FileResult {
            Q_UNUSED(format)
            const Box ext = doc.extents();
            // The height is clamped to 1..20000 and the width follows the extents' shape: height
            // 1000 with extents 300 wide and 200 high gives width 1500; empty or flat extents give
            // a square.
            const int h = std::clamp(doc.settings().imageHeight, 1, 20000);
            int w = h;
            if (!ext.isEmpty() && ext.height() > 0)
                w = std::clamp(int(std::lround(h * ext.width() / ext.height())), 1, 20000);
            RenderOptions opt;
            opt.antialias = true;
            opt.selectionLook = false;
            opt.grips = false;
            const QImage img = renderDocumentRegion(doc, ext, QSize(w, h), qrgbOf(doc.palette().rgb(0)), opt);
            QString detail;
            if (savePicture(img, path, doc.settings().imageQuality, &detail))
                return {};
            // The unsupported-format message from savePicture is recognised by its text; every
            // other failure is reported as CannotCreate.
            if (detail.contains(QLatin1String("cannot be written")))
                return {FileError::Unsupported, detail};
            return {FileError::CannotCreate, detail};
        });
        writer = true;
    }
}

} // namespace vd
