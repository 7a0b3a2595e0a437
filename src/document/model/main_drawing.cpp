/*
 * Keeps one project document and one view for the whole run behind two switchable pointers.
 * MainDrawing returns the document handed over by SetMainDrawingDocument, else a static document
 * of its own; MainView returns the attached view, else a static headless view that stores the
 * centre and view size as plain numbers. The headless zooms read MainDrawing's extents at call
 * time, so they follow whichever document is current.
 */
#include "document/model/main_drawing.h"

#include <algorithm>

namespace {
// Keeps the view as numbers; zooms work on the document's extents.
class HeadlessView : public MainDrawingView
{
public:
    bool IsShown() const override { return m_shown; }
    void SetShown(bool shown) override { m_shown = shown; }
    QPointF ViewCenter() const override { return m_center; }
    double ViewSize() const override { return m_size; }
    void SetView(const QPointF &center, double viewSize) override
    {
        m_center = center;
        m_size = viewSize;
    }
    void ZoomExtents() override
    {
        // Extents 10 wide and 4 high give a view size of 10, the larger side. An empty or
        // non-finite box leaves the view as it was, and a single point (size 0) gets size 1.
        const vd::Box box = MainDrawing().extents();
        if (box.isEmpty() || !box.isFinite())
            return;
        m_center = QPointF(box.center().x, box.center().y);
        m_size = std::max(box.height(), box.width());
        if (m_size <= 0)
            m_size = 1;
    }
    void ZoomScale(double factor) override
    {
        // A factor of 2 halves the size, 8 to 4. Zero or a negative factor is ignored.
        if (factor > 0)
            m_size /= factor;
    }
    void ZoomWindow(const QPointF &a, const QPointF &b) override
    {
        // Corners (0,0) and (6,2) give centre (3,1) and size 6.
        m_center = (a + b) / 2;
        m_size = std::max(std::abs(a.y() - b.y()), std::abs(a.x() - b.x()));
    }
    void Redraw() override {}

private:
    bool m_shown = false;
    QPointF m_center;
    double m_size = 1;
};

HeadlessView &Headless()
{
    static HeadlessView view;
    return view;
}

MainDrawingView *Attached = nullptr;
vd::Document *Shown = nullptr;

vd::Document &OwnDocument()
{
    static vd::Document doc;
    return doc;
}
} // namespace

vd::Document &MainDrawing() { return Shown ? *Shown : OwnDocument(); }

void SetMainDrawingDocument(vd::Document *doc) { Shown = doc; }

MainDrawingView &MainView() { return Attached ? *Attached : Headless(); }

void AttachMainDrawingView(MainDrawingView *view) { Attached = view; }
