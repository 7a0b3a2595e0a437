/*
 * Draws a white letter-size sheet on the pane's background inside a view given by a centre in
 * drawing units and a view size, the drawing height the pane shows. ToPixels maps drawing points
 * to pixels with y flipped, and both painting and the zooms go through that scale. Until SetView
 * or ZoomExtents chooses a view, every resize fits the sheet to the pane again; after that,
 * resizes keep the view.
 */
#include "shell/window/canvas_placeholder.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

CanvasPlaceholder::CanvasPlaceholder(QWidget *parent) : QWidget(parent), m_back(palette().color(QPalette::Button))
{
    setObjectName(QStringLiteral("VDPro1"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitExtents();
}

void CanvasPlaceholder::SetView(const QPointF &center, double viewSize)
{
    // A zero or negative size is ignored: the view stays as it was and still counts as not chosen.
    if (viewSize > 0) {
        m_center = center;
        m_viewSize = viewSize;
        m_viewSet = true;
    }
}

double CanvasPlaceholder::PixelSize() const { return m_viewSize / PixelHeight(); }

void CanvasPlaceholder::ZoomScale(double factor)
{
    if (factor > 0)
        m_viewSize /= factor;
    update();
}

double CanvasPlaceholder::ViewSizeForWindow(const QPointF &corner1, const QPointF &corner2) const
{
    const double w = std::abs(corner2.x() - corner1.x());
    const double h = std::abs(corner2.y() - corner1.y());
    // The window fits the view in both directions.
    const double byWidth = w * PixelHeight() / PixelWidth();
    const double size = std::max(h, byWidth);
    // A window of no width and no height keeps the current view size.
    return size > 0 ? size : m_viewSize;
}

void CanvasPlaceholder::ZoomWindow(const QPointF &corner1, const QPointF &corner2)
{
    const double size = ViewSizeForWindow(corner1, corner2);
    SetView((corner1 + corner2) / 2, size);
    update();
}

void CanvasPlaceholder::FitExtents()
{
    const QRectF e = Extents();
    m_center = e.center();
    // Example: in an 850 x 1100 pane the sheet gives max(11, 8.5 x 1100 / 850 = 11) = 11, so the
    // view size is 11.55.
    m_viewSize = ViewSizeForWindow(e.topLeft(), e.bottomRight()) * 1.05; // a margin round the sheet
    if (m_viewSize <= 0)
        m_viewSize = e.height();
    update();
}

void CanvasPlaceholder::ZoomExtents()
{
    FitExtents();
    // Unlike the fitting done on resize, this marks the view as chosen, so later resizes keep it.
    m_viewSet = true;
}

void CanvasPlaceholder::SetBackColor(const QColor &color)
{
    m_back = color;
    update();
}

void CanvasPlaceholder::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Until a view is chosen the sheet fits the pane.
    if (!m_viewSet)
        FitExtents();
}

QPointF CanvasPlaceholder::ToPixels(const QPointF &p) const
{
    // Pixels per drawing unit; y is subtracted because drawing y grows up and pixel y grows down.
    const double scale = PixelHeight() / m_viewSize;
    return {width() / 2.0 + (p.x() - m_center.x()) * scale, height() / 2.0 - (p.y() - m_center.y()) * scale};
}

void CanvasPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    const QRectF sheet = Extents();
    const QRectF px = QRectF(ToPixels(QPointF(sheet.left(), sheet.bottom())),
                             ToPixels(QPointF(sheet.right(), sheet.top())))
                          .normalized();
    // A grey shadow offset 4 pixels right and down, painted before the sheet so only its edge
    // shows.
    p.fillRect(px.translated(4, 4), QColor(125, 125, 125));
    p.fillRect(px, Qt::white);
    // An inch grid while its lines stay apart.
    const double inch = PixelHeight() / m_viewSize;
    if (inch >= 6) {
        p.setPen(QColor(225, 225, 235));
        // The width is truncated, so a sheet 8.5 wide gets lines at 1 to 8 and none on its edges.
        for (int i = 1; i < int(sheet.width()); ++i) {
            const double x = ToPixels(QPointF(i, 0)).x();
            p.drawLine(QPointF(x, px.top()), QPointF(x, px.bottom()));
        }
        for (int i = 1; i < int(sheet.height()); ++i) {
            const double y = ToPixels(QPointF(0, i)).y();
            p.drawLine(QPointF(px.left(), y), QPointF(px.right(), y));
        }
    }
    p.setPen(Qt::black);
    p.drawRect(px);
}
