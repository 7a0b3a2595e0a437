// vdfview FILE [--size WxH] [--window X1,Y1,X2,Y2] [--screenshot PNG]
//
// Shows a drawing file (.vdf or its JSON twin) in the drawing view. The wheel zooms about
// the cursor, the middle button pans, dragging with the left button draws a window and
// zooms to it, the right button zooms out; E shows the extents. The status bar shows the
// cursor in drawing units, the pixel size and the time of the last redraw. With
// --screenshot the window is grabbed from the screen once drawn and the program ends.
#include "platform/view/view.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// Main window that hosts the drawing view and a status label; the three mouse handlers share
// m_dragging, m_from and m_band to implement the window zoom, which depends on mouseDown, then
// mouseMove, then mouseUp arriving in that order.
class Viewer : public QMainWindow
{
public:
    explicit Viewer(const QString &title)
    {
        setWindowTitle(title);
        m_view = new vd::DrawingView(this);
        setCentralWidget(m_view);
        m_status = new QLabel(this);
        statusBar()->addWidget(m_status, 1);
        m_view->setCursorMode(0);
        m_view->setCrossHairSize(20);
        SetVDdrawColorPalette(*m_view);

        connect(m_view, &vd::DrawingView::mouseDown, this, [this](const vd::ViewMouseEvent &e) {
            // Button 1 records the raw drawing point where the drag starts and forgets any earlier
            // band; button 2 zooms by a factor of 0.5.
            if (e.button == 1) {
                m_dragging = true;
                m_from = {e.rawX, e.rawY};
                m_band.reset();
            } else if (e.button == 2) {
                m_view->control().zoom(QStringLiteral("s"), 0.5);
            }
        });
        connect(m_view, &vd::DrawingView::mouseMove, this, [this](const vd::ViewMouseEvent &e) {
            // The status is refreshed on every move, whether or not a drag is in progress.
            showStatus(e.x, e.y);
            if (!m_dragging)
                return;
            // The window as a see-through rectangle in exclusive-or: drawn again, it goes.
            vd::RenderSurface &s = m_view->surface();
            // In XOR mode, drawing the previous band again erases it before the new one is drawn;
            // the former raster mode is restored afterwards.
            const int old = s.setRasterMode(vd::RenderSurface::kXor);
            if (m_band)
                s.drawEntity(*m_band);
            m_band = std::make_shared<vd::RectEnt>();
            // Corner at the minimum of both points, with absolute width and height, so a drag in
            // any direction works: from (10,5) to (4,9) gives corner (4,5), width 6, height 4.
            const double x1 = std::min(m_from.x, e.rawX), y1 = std::min(m_from.y, e.rawY);
            m_band->setInsertionPoint({x1, y1});
            m_band->setWidth(std::abs(e.rawX - m_from.x));
            m_band->setHeight(std::abs(e.rawY - m_from.y));
            m_band->setPenColor(vd::Color::index(2));
            m_band->setPenStyle(2);
            m_band->setFillMode(12);
            m_band->setHatchBlock(QStringLiteral("Solid"));
            m_band->setFillColor(vd::Color::index(120));
            s.drawEntity(*m_band);
            s.setRasterMode(old);
        });
        connect(m_view, &vd::DrawingView::mouseUp, this, [this](const vd::ViewMouseEvent &e) {
            // Other buttons, and releases with no drag in progress, are ignored.
            if (e.button != 1 || !m_dragging)
                return;
            m_dragging = false;
            // With no mouseMove there is no band, and the release only ends the drag.
            if (m_band) {
                vd::RenderSurface &s = m_view->surface();
                const int old = s.setRasterMode(vd::RenderSurface::kXor);
                s.drawEntity(*m_band);
                s.setRasterMode(old);
                m_band.reset();
                // The start point is converted back to pixels so the drag size is measured on
                // screen; a drag of 3 pixels or less on either axis erases the band and leaves the
                // view unchanged.
                const QPointF a = m_view->control().toPixel(m_from), b(e.pixel);
                if (std::abs(a.x() - b.x()) > 3 && std::abs(a.y() - b.y()) > 3)
                    m_view->control().zoom(QStringLiteral("w"), m_from, {e.rawX, e.rawY});
            }
        });
        // After any zoom, the status is rebuilt from the last cursor position so the pixel size,
        // redraw time and entity count stay current.
        connect(&m_view->control(), &vd::DrawingControl::viewChanged, this, [this] { showStatus(m_lastX, m_lastY); });
    }

    vd::DrawingView *view() { return m_view; }

    void showStatus(double x, double y)
    {
        // Kept so the viewChanged handler can redraw the status without a mouse event.
        m_lastX = x;
        m_lastY = y;
        // Coordinates are shown to 3 decimals, the pixel size to 4 significant digits and the
        // redraw time to 1 decimal.
        m_status->setText(QStringLiteral("x %1  y %2   pixel size %3   redraw %4 ms   %5 entities")
                              .arg(x, 0, 'f', 3)
                              .arg(y, 0, 'f', 3)
                              .arg(m_view->view().pixelSize(), 0, 'g', 4)
                              .arg(m_view->surface().lastRenderMs(), 0, 'f', 1)
                              .arg(m_view->doc().count()));
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        switch (e->key()) {
        case Qt::Key_E:
        case Qt::Key_Home:
            m_view->control().zoom(QStringLiteral("e"));
            break;
        // Plus and Equal zoom by 1.5 and Minus by 1/1.5, so one of each returns to the same scale.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            m_view->control().zoom(QStringLiteral("s"), 1.5);
            break;
        case Qt::Key_Minus:
            m_view->control().zoom(QStringLiteral("s"), 1 / 1.5);
            break;
        default:
            // Keys not handled here go to the base window.
            QMainWindow::keyPressEvent(e);
        }
    }

private:
    vd::DrawingView *m_view = nullptr;
    QLabel *m_status = nullptr;
    bool m_dragging = false;
    vd::Pt m_from;
    // Non-null only while a band is drawn on the surface, so it can be erased by drawing it again.
    std::shared_ptr<vd::RectEnt> m_band;
    double m_lastX = 0, m_lastY = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows a drawing file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A .vdf drawing or its JSON twin."));
    const QCommandLineOption sizeOpt(QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"), QStringLiteral("1024x768"));
    const QCommandLineOption windowOpt(QStringLiteral("window"), QStringLiteral("Zoom to a window instead of the extents."),
                                       QStringLiteral("x1,y1,x2,y2"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Grab the window into a PNG file and quit."),
                                     QStringLiteral("png"));
    parser.addOptions({sizeOpt, windowOpt, shotOpt});
    parser.process(app);
    // Exactly one file is required; otherwise help is shown and the program exits with code 1.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QString path = parser.positionalArguments().first();

    Viewer viewer(QStringLiteral("vdfview - %1").arg(path));
    vd::DrawingView *view = viewer.view();
    // A file that cannot be opened ends the program with code 2 before any window is shown.
    if (!view->doc().open(path)) {
        std::fprintf(stderr, "vdfview: cannot open %s: error %d %s\n", qPrintable(path), view->doc().lastFileError(),
                     qPrintable(view->doc().lastFileErrorDetail()));
        return 2;
    }
    const QStringList size = parser.value(sizeOpt).split(QLatin1Char('x'));
    // Each part falls back on its own when missing or not positive: "800" gives 800x768 and
    // "0x600" gives 1024x600.
    viewer.resize(size.value(0).toInt() > 0 ? size.value(0).toInt() : 1024, size.value(1).toInt() > 0 ? size.value(1).toInt() : 768);
    viewer.show();
    const QStringList win = parser.value(windowOpt).split(QLatin1Char(','));
    // Exactly four comma-separated values are required; anything else, including no option at all,
    // zooms to the extents.
    if (win.size() == 4)
        view->control().zoom(QStringLiteral("w"), {win[0].toDouble(), win[1].toDouble()}, {win[2].toDouble(), win[3].toDouble()});
    else
        view->control().zoom(QStringLiteral("e"));
    view->control().redraw();

    if (parser.isSet(shotOpt)) {
        const QString out = parser.value(shotOpt);
        // The delay gives the window time to appear and draw; capturing locals by reference is
        // valid because app.exec() runs inside main.
        QTimer::singleShot(1500, &app, [&] {
            viewer.showStatus(view->view().center().x, view->view().center().y);
            // Processes pending events so the refreshed status text is painted before the grab.
            app.processEvents();
            QScreen *screen = viewer.screen();
            // Grabs the frame-sized screen area at the window's position so the capture includes
            // the frame, or the widget alone when there is no screen; the exit code is 0 when
            // saved and 3 when not.
            const QPixmap shot = screen ? screen->grabWindow(0, viewer.x(), viewer.y(), viewer.frameGeometry().width(),
                                                             viewer.frameGeometry().height())
                                        : viewer.grab();
            const bool ok = shot.save(out);
            std::fprintf(stderr, "vdfview: %s %s\n", ok ? "saved" : "could not save", qPrintable(out));
            app.exit(ok ? 0 : 3);
        });
    }
    return app.exec();
}
