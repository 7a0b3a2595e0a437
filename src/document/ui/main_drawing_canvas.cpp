/*
 * Wraps the drawing engine's view as the main window's canvas and keeps a centre and a view size
 * (m_center, m_size) that outlast changes of the widget's size. Every read and zoom calls Sync
 * first. When the widget's size differs from the one last applied (m_applied), Sync either fits
 * the extents, if they were asked for while the view was hidden, or puts the kept centre and size
 * back. Each zoom then calls Capture to keep its result. Pans and wheel zooms made in the view
 * itself reach Capture through viewChanged.
 */
#include "document/ui/main_drawing_canvas.h"

#include "document/model/main_drawing.h"
#include "platform/view/view.h"
#include "shell/window/colors.h"
#include "shell/window/frm_main.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

// The view is created as a child of parent. Capture at the end records its first centre, size and
// pixel size, so Sync does nothing until the widget is resized.
MainDrawingCanvas::MainDrawingCanvas(QWidget *parent) : QObject(parent), m_view(new vd::DrawingView(parent))
{
    m_view->setObjectName(QStringLiteral("VDPro1"));
    m_view->installEventFilter(this);
    // Once the view is gone its document can no longer be the project's. m_view is nulled so the
    // destructor skips that step.
    connect(m_view, &QObject::destroyed, this, [this] {
        SetMainDrawingDocument(nullptr);
        m_view = nullptr;
    });
    Capture();
    connect(&m_view->control(), &vd::DrawingControl::viewChanged, this, [this] {
        // A pan or wheel zoom of the view itself; a change of size is put right by Sync.
        if (!m_applying && m_view->size() == m_applied)
            Capture();
    });
}

MainDrawingCanvas::~MainDrawingCanvas()
{
    // The project document lives in the view: the project falls back to the model's own.
    if (m_view && &MainDrawing() == &m_view->doc())
        SetMainDrawingDocument(nullptr);
}

QWidget *MainDrawingCanvas::Widget() { return m_view; }

void MainDrawingCanvas::Sync() const
{
    // A zero or negative kept size is never applied. While the widget keeps the size last applied
    // there is nothing to put back.
    if (m_view->size() == m_applied || m_size <= 0)
        return;
    // m_applying stops the viewChanged handler from capturing the view while this method is
    // changing it.
    m_applying = true;
    m_applied = m_view->size();
    if (m_extentsPending && m_view->isVisible()) {
        // The whole drawing, fitted to the size the window has now.
        m_extentsPending = false;
        m_view->control().zoom(QStringLiteral("e"));
        const vd::ViewState &vs = m_view->view();
        m_center = QPointF(vs.center().x, vs.center().y);
        m_size = vs.viewSize();
    } else {
        vd::ViewState &vs = m_view->view();
        vs.setCenter({m_center.x(), m_center.y()});
        vs.setViewSize(m_size);
    }
    m_applying = false;
}

void MainDrawingCanvas::Capture()
{
    // A view taken now replaces any extents still waiting for the window's size.
    m_extentsPending = false;
    const vd::ViewState &vs = m_view->view();
    m_center = QPointF(vs.center().x, vs.center().y);
    m_size = vs.viewSize();
    // Recording the present widget size means the next Sync does nothing until the widget changes
    // size.
    m_applied = m_view->size();
}

QPointF MainDrawingCanvas::ViewCenter() const
{
    Sync();
    return m_center;
}

double MainDrawingCanvas::ViewSize() const
{
    Sync();
    return m_size;
}

void MainDrawingCanvas::SetView(const QPointF &center, double viewSize)
{
    // The negated test also rejects NaN.
    if (!(viewSize > 0))
        return;
    m_center = center;
    m_size = viewSize;
    m_extentsPending = false;
    // QSize() is (-1,-1), which no widget size equals, so the Sync below always applies the new
    // centre and size.
    m_applied = QSize();
    Sync();
}

double MainDrawingCanvas::PixelSize() const
{
    Sync();
    return m_view->view().pixelSize();
}

void MainDrawingCanvas::ZoomScale(double factor)
{
    Sync();
    m_view->control().zoom(QStringLiteral("s"), factor);
    Capture();
}

void MainDrawingCanvas::ZoomWindow(const QPointF &corner1, const QPointF &corner2)
{
    Sync();
    m_view->control().zoom(QStringLiteral("w"), vd::Pt{corner1.x(), corner1.y()}, vd::Pt{corner2.x(), corner2.y()});
    Capture();
}

void MainDrawingCanvas::ZoomExtents()
{
    Sync();
    m_view->control().zoom(QStringLiteral("e"));
    Capture();
    // Extents asked for while the view is hidden are taken again by Sync at the first resize or
    // show that finds the view visible.
    m_extentsPending = !m_view->isVisible();
}

double MainDrawingCanvas::ViewSizeForWindow(const QPointF &corner1, const QPointF &corner2) const
{
    Sync();
    const QSize px = m_view->view().pixelExtent();
    const double w = std::abs(corner2.x() - corner1.x());
    const double h = std::abs(corner2.y() - corner1.y());
    // A window of 10 by 4 drawing units in a view of 200 by 100 pixels gives byWidth = 10*100/200
    // = 5 and size = max(4, 5) = 5. A view height of 5 is needed to show the whole width. A
    // zero-size window returns the current size.
    const double byWidth = px.width() > 0 ? w * px.height() / px.width() : w;
    const double size = std::max(h, byWidth);
    return size > 0 ? size : m_size;
}

void MainDrawingCanvas::Redraw()
{
    Sync();
    m_view->control().redraw();
    m_view->update();
}

void MainDrawingCanvas::RefreshCursor() { m_view->refreshCursor(); }

void MainDrawingCanvas::SetCursorSize(int pixels) { m_view->setCrossHairSize(pixels); }

void MainDrawingCanvas::SetBackColor(const QColor &color)
{
    // The colour is packed as red + 256*green + 65536*blue, so pure blue (0,0,255) becomes
    // 16711680.
    SetDrawingBackColor(*m_view, long(color.red()) + 256L * color.green() + 65536L * color.blue());
    m_view->control().redraw();
}

bool MainDrawingCanvas::eventFilter(QObject *watched, QEvent *event)
{
    // A resize or a show is when the widget's size or visibility changes what Sync applies.
    if (watched == m_view && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Sync();
    return QObject::eventFilter(watched, event);
}

MainDrawingCanvas *InstallMainDrawingCanvas()
{
    // Without the main window no canvas is made.
    if (!MainForm)
        return nullptr;
    auto *canvas = new MainDrawingCanvas(MainForm);
    vd::installViewServices();
    SetVDdrawColorPalette(*canvas->View(), ColorTable[5]);
    // The canvas is given to the main window before its document becomes the project document.
    MainForm->SetMainCanvas(canvas);
    SetMainDrawingDocument(&canvas->View()->doc());
    return canvas;
}
