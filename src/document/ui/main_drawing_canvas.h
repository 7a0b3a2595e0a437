#pragma once
#include <QObject>
#include <QPointF>
#include <QSize>

#include "shell/window/canvas_view.h"

namespace vd {
class DrawingView;
}

// The main drawing on screen: the drawing engine's view, put into the main window's
// drawing pane in place of the placeholder. Its document is the project document
// (MainDrawing). Like the drawing control it follows, the view keeps its centre and view
// size (the drawing height shown) when the window changes size, so a view set while the
// window was not laid out yet (a project opened during start-up) still fits afterwards.
class MainDrawingCanvas : public QObject, public MainCanvas
{
    Q_OBJECT
public:
    explicit MainDrawingCanvas(QWidget *parent);
    ~MainDrawingCanvas() override;

    vd::DrawingView *View() const { return m_view; }

    QWidget *Widget() override;
    QPointF ViewCenter() const override;
    double ViewSize() const override;
    void SetView(const QPointF &center, double viewSize) override;
    double PixelSize() const override;
    void ZoomScale(double factor) override;
    void ZoomWindow(const QPointF &corner1, const QPointF &corner2) override;
    void ZoomExtents() override;
    bool ExtentsPending() const override { return m_extentsPending; }
    double ViewSizeForWindow(const QPointF &corner1, const QPointF &corner2) const override;
    void Redraw() override;
    void RefreshCursor() override;
    void SetCursorSize(int pixels) override;
    void SetBackColor(const QColor &color) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts the kept centre and view size back after the window changed size.
    void Sync() const;
    // Keeps the view as it is now.
    void Capture();

    vd::DrawingView *m_view = nullptr;
    mutable QSize m_applied;
    mutable bool m_applying = false;
    // Extents asked for before the window had its size (start-up): taken again once it has.
    mutable bool m_extentsPending = false;
    mutable QPointF m_center;
    mutable double m_size = 0;
};

// Makes the main drawing canvas, puts it into the main window and hands its document to
// the project. Done once at start-up, before the first project is opened.
MainDrawingCanvas *InstallMainDrawingCanvas();
