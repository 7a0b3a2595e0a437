#pragma once
#include <QWidget>

#include "shell/window/canvas_view.h"

// Stands in for the main drawing until the drawing engine's view is plugged in: a blank
// letter-size sheet on the drawing pane's colour, with a view that zooms like the real one.
class CanvasPlaceholder : public QWidget, public MainCanvas
{
    Q_OBJECT
public:
    explicit CanvasPlaceholder(QWidget *parent = nullptr);

    QWidget *Widget() override { return this; }
    QPointF ViewCenter() const override { return m_center; }
    double ViewSize() const override { return m_viewSize; }
    void SetView(const QPointF &center, double viewSize) override;
    double PixelSize() const override;
    void ZoomScale(double factor) override;
    void ZoomWindow(const QPointF &corner1, const QPointF &corner2) override;
    void ZoomExtents() override;
    double ViewSizeForWindow(const QPointF &corner1, const QPointF &corner2) const override;
    void Redraw() override { update(); }
    void SetCursorSize(int pixels) override { m_cursorSize = pixels; }
    void SetBackColor(const QColor &color) override;

    int CursorSize() const { return m_cursorSize; }
    // The drawing's extents: the sheet.
    static QRectF Extents() { return QRectF(0, 0, 8.5, 11); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitExtents();
    QPointF ToPixels(const QPointF &p) const;
    int PixelHeight() const { return height() > 0 ? height() : 1; }
    int PixelWidth() const { return width() > 0 ? width() : 1; }

    QPointF m_center;
    double m_viewSize = 0;
    int m_cursorSize = 20000;
    bool m_viewSet = false;
    QColor m_back;
};
