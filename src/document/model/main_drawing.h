#pragma once
#include <QPointF>

#include "platform/vd/vd_document.h"

// The project document: one drawing document that lives for the whole run. Clearing and
// opening a project change its content, never the object, so a view attached to it (and
// anything keeping a pointer) stays valid.
vd::Document &MainDrawing();
// The window layer's drawing control owns the document it shows: it hands that document
// over here once, before a project is opened (the content of the document used so far is
// not carried over). nullptr goes back to the model's own document (tests).
void SetMainDrawingDocument(vd::Document *doc);

// What the project needs of the view that shows the main drawing: its visibility, the
// view (centre and view size, the drawing height shown) and the zooms. The window layer
// attaches its view; without one a headless view keeps the state here, so the model works
// in tests.
class MainDrawingView
{
public:
    virtual ~MainDrawingView() = default;
    virtual bool IsShown() const = 0;
    virtual void SetShown(bool shown) = 0;
    virtual QPointF ViewCenter() const = 0;
    virtual double ViewSize() const = 0;
    virtual void SetView(const QPointF &center, double viewSize) = 0;
    // Zoom "e": the drawing's extents fill the view.
    virtual void ZoomExtents() = 0;
    // True while extents asked for before the window had its size wait for it: the view
    // the view reports until then is not the one the user will see.
    virtual bool ExtentsPending() const { return false; }
    // Zoom "s": the view size is divided by the factor.
    virtual void ZoomScale(double factor) = 0;
    // Zoom "w": the window between two corners fills the view.
    virtual void ZoomWindow(const QPointF &corner1, const QPointF &corner2) = 0;
    virtual void Redraw() = 0;
    virtual void SetFocus() {}
    // Held while a project opens: a paint before the last step would show a drawing that is
    // still changing, and on a large plan costs as much as the final one.
    virtual void HoldPaint(bool hold) { Q_UNUSED(hold) }
};

// The attached view, or the headless one.
MainDrawingView &MainView();
// nullptr goes back to the headless view. The view must outlive its attachment.
void AttachMainDrawingView(MainDrawingView *view);
