/*
 * Runs the two page selectors. These are small drawing views whose documents are rebuilt as grids
 * of page tiles: selector 0 sits in the page-select pane under its caption strip, and selector 1
 * sits in the properties pane. DrawPageSelectPages draws one tile for each row and column of a
 * category's page grid. Each tile is a grey shadow plus a white rectangle on layer "0", labelled
 * "row,column", whose URL holds its caption's handle. An optional highlight outline and caption
 * are appended last. SetPageOutlinePosition moves that pair onto a tile, and GetHighlightedPage
 * reads the page back from the caption. Mouse handlers wired by AttachPageSelector shade the tile
 * under the pointer, and a timer clears that hover after the pointer leaves. The file also builds
 * the page status text and tooltip for the main drawing.
 */
#include "document/ui/page_select.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "platform/gui/input_router.h"
#include "platform/view/view.h"
#include "shell/core/numbers.h"
#include "shell/window/canvas_view.h"
#include "shell/window/colors.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

// Holds the selector hooks. The constructor gives them defaults that other code can replace.
PageSelectorServices PageSelectServices;

namespace {

const QString TextLayer = QStringLiteral("TEXT");
const QString HighlightLayer = QStringLiteral("HIGHLIGHT");
const QString OutlineLabel = QStringLiteral("OUTLINE BORDER");
// The gap between tiles and the shadow's shift to the right and down, in drawing units. The hover
// timer ticks every 20 ms.
constexpr double TileGap = 1.0;
constexpr double ShadowOffset = 0.375;
constexpr int HoverInterval = 20;

// QPointer members read as null once the view or the timer is destroyed, so stale state is never
// dereferenced.
struct SelectorState
{
    QPointer<vd::DrawingView> view;
    QPointer<QTimer> timer;
    QString tag; // handle of the tile under hover
};
std::array<SelectorState, 2> Selectors;

SelectorState *StateOf(long index)
{
    // Only indices 0 and 1 exist. Any other index gives nullptr, which turns every public function
    // here into a no-op.
    if (index < 0 || index > 1)
        return nullptr;
    return &Selectors[size_t(index)];
}

vd::Document *DocOf(long index)
{
    vd::DrawingView *v = vdPageSelect(index);
    return v ? &v->doc() : nullptr;
}

// TranslateColor's result is masked to its low 24 bits before it is turned into an engine colour.
vd::Color ColorOf(long rgb) { return vd::Color::fromRgbValue(quint32(TranslateColor(rgb) & 0xFFFFFF)); }

bool OnLayer(const vd::Entity &e, const QString &layer) { return e.layerName().compare(layer, Qt::CaseInsensitive) == 0; }

// A tile: a rectangle on layer "0" with a label.
bool IsTile(const vd::EntityPtr &e)
{
    // Shadows are layer "0" rectangles without a label, and the outline lies on the highlight
    // layer, so neither of them counts as a tile.
    return e && e->kind() == vd::EntityKind::Rect && OnLayer(*e, QStringLiteral("0")) && !e->label().isEmpty();
}

// "row,column" of a label; false unless it has exactly two parts.
bool RowColumnOf(const QString &label, long &row, long &column)
{
    // "2,3" gives row 2 and column 3. "2,3,4" and "OUTLINE BORDER" give false. A part that is not
    // a number reads as 0, and true is still returned.
    const QStringList parts = label.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    row = parts[0].trimmed().toLong();
    column = parts[1].trimmed().toLong();
    return true;
}

vd::EntityPtr CaptionOf(const vd::Document &doc, const vd::Entity &tile)
{
    // A tile's URL holds the handle of its caption; a tile without a URL has no caption.
    return tile.url().isEmpty() ? nullptr : doc.findByHandle(tile.url());
}

void Invalidate(long index, const vd::EntityPtr &e)
{
    if (vd::DrawingView *v = vdPageSelect(index); v && e)
        v->control().invalidate(*e);
}

void ShowTip(vd::DrawingView *view, QPointF pixel, const QString &text)
{
    QToolTip::showText(view->mapToGlobal(pixel.toPoint()), text, view);
}

vd::EntityPtr AddRect(vd::Document &doc, double x, double y, double w, double h, vd::Color pen, vd::Color fill)
{
    auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    r->setLayerName(QStringLiteral("0"));
    r->setInsertionPoint({x, y});
    r->setWidth(w);
    r->setHeight(h);
    r->setPenColor(pen);
    r->setPenStyle(0);
    r->setPenWidth(0);
    r->setFillMode(1);
    r->setFillColor(fill);
    doc.add(r);
    return r;
}

std::shared_ptr<vd::TextEnt> MakeText(vd::Document &doc, const QString &layer, const QString &text, vd::Color pen)
{
    auto t = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    t->setLayerName(layer);
    t->setTextString(text);
    t->setPenColor(pen);
    t->setStyleName(QStringLiteral("STANDARD"));
    t->setHorJustify(0);
    // The insertion point is the lower-left corner of the caption's box, so the caption is
    // placed by its measured box.
    t->setVerJustify(8);
    return t;
}

// Places selector 0 under its caption strip.
class QuickPageDisplayLayout : public QObject
{
public:
    using QObject::QObject;

    static void Place()
    {
        vd::DrawingView *v = vdPageSelect(0);
        // Place acts only while selector 0 still sits in the page-select pane.
        if (!MainForm || !v || v->parentWidget() != MainForm->picPageSelect())
            return;
        QWidget *pane = MainForm->picPageSelect();
        // QRect::bottom is inclusive, hence the +1. A pane of 300x200 with the strip's bottom at
        // 24 gives the geometry (10, 30, 280, 165). Width and height are kept at 1 or more.
        const int stripBottom = MainForm->picPageSelectLabel()->geometry().bottom() + 1;
        v->setGeometry(10, stripBottom + 5, std::max(pane->width() - 20, 1), std::max(pane->height() - stripBottom - 10, 1));
        // Zooming to extents refits the tiles to the new size.
        v->control().zoom(QStringLiteral("e"));
        v->control().redraw();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The pane's layout has placed the caption strip by now.
        if (event->type() == QEvent::Resize)
            Place();
        return QObject::eventFilter(watched, event);
    }
};

void ZoomToPageBoundary(long page)
{
    // PageBoundaries is indexed from 1, so page 0 and pages past its end are ignored.
    if (page <= 0 || size_t(page) >= PageBoundaries.size())
        return;
    const PageRect &r = PageBoundaries[size_t(page)];
    vd::ModifiedGuard keep(MainDrawing());
    // The cursor followers are hidden during the zoom and shown again after the page's view is
    // saved.
    MainServices.HideCursorFollowers();
    MainView().ZoomWindow(QPointF(r.MinX, r.MinY), QPointF(r.MaxX, r.MaxY));
    MainServices.SavePageView();
    MainServices.ShowCursorFollowers();
}

} // namespace

PageSelectorServices::PageSelectorServices()
{
    // These defaults apply until other code replaces them: no symbol placement is ever active, and
    // the section width is selector 1's parent width, or 0 without one.
    RefreshBackgroundImagePanel = UnwiredDefault([] { UnwiredHook(QStringLiteral("SetupBackgroundImagePanel (-2)")); });
    ZoomToSavedWindow = ZoomToPageBoundary;
    SymbolPlacementActive = [] { return false; };
    PropertiesSectionWidth = [] {
        vd::DrawingView *v = vdPageSelect(1);
        return v && v->parentWidget() ? v->parentWidget()->width() : 0;
    };
}

vd::DrawingView *vdPageSelect(long index)
{
    SelectorState *s = StateOf(index);
    return s ? s->view.data() : nullptr;
}

void AttachPageSelector(long index, vd::DrawingView *view)
{
    SelectorState *s = StateOf(index);
    if (!s)
        return;
    // The handlers are connected with the view as their context.
    if (s->view)
        QObject::disconnect(s->view, nullptr, s->view, nullptr);
    // If the timer was already destroyed with its view, data() is null and the delete does
    // nothing.
    delete s->timer.data();
    s->tag.clear();
    s->view = view;
    // Passing a null view detaches the slot, leaving the state cleared.
    if (!view)
        return;
    view->setDisplayOnly(true);
    view->setCursorMode(1);
    // The timer is parented to the view, so it goes when the view goes.
    auto *timer = new QTimer(view);
    timer->setInterval(HoverInterval);
    s->timer = timer;
    // The handlers capture only the index, so each event looks up the slot's current state.
    QObject::connect(timer, &QTimer::timeout, view, [index] { timerPageSelect_Timer(index); });
    QObject::connect(view, &vd::DrawingView::mouseDown, view, [index](const vd::ViewMouseEvent &e) { vdPageSelect_MouseDown(index, e); });
    QObject::connect(view, &vd::DrawingView::mouseMove, view, [index](const vd::ViewMouseEvent &e) { vdPageSelect_MouseMove(index, e); });
    QObject::connect(view, &vd::DrawingView::mouseUp, view, [index](const vd::ViewMouseEvent &e) { vdPageSelect_MouseUp(index, e); });
    QObject::connect(view, &vd::DrawingView::wheel, view, [index](vd::ViewWheelEvent *e) { vdPageSelect_MouseWheel(index, e); });
    // The selectors never pan.
    QObject::connect(view, &vd::DrawingView::pan, view, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });
}

void InstallPageSelectorHooks()
{
    // Opening a project redraws selector 1 and then highlights page 1; a grid change's caller
    // puts its own page back afterwards.
    ProjectServices.DrawPageSelectPages = [](long selector, long category) {
        // Every selector is drawn with a single column shown as a row, and only selector 1 gets
        // the highlight pair.
        DrawPageSelectPages(vdPageSelect(selector), category, true, selector == 1);
        if (selector == 1) {
            SetPageOutlinePosition(1, GetPageTileHandle(1, 1));
            SetPropertiesPageSelectionWidth();
        }
    };
}

void InstallPageSelectors()
{
    if (MainForm) {
        // Each selector is created once. Later calls only reapply colours and hooks.
        if (!vdPageSelect(0)) {
            auto *v = new vd::DrawingView(MainForm->picPageSelect());
            v->setObjectName(QStringLiteral("vdPageSelect_0"));
            AttachPageSelector(0, v);
            MainForm->AddFocusReturn(v);
            // The layout filter watches the pane but is parented to the view, so it is deleted
            // with the view.
            MainForm->picPageSelect()->installEventFilter(new QuickPageDisplayLayout(v));
            // Places selector 0 at once for the pane's present size, without waiting for a resize.
            QuickPageDisplayLayout::Place();
        }
        if (!vdPageSelect(1)) {
            // Until the properties window's Floor Plans section takes it, the selector sits
            // where that section puts it, in the properties pane.
            auto *v = new vd::DrawingView(MainForm->picProperties());
            v->setObjectName(QStringLiteral("vdPageSelect_1"));
            // The same x, y and height are used by SetPropertiesPageSelectionWidth, which changes
            // only the width.
            v->setGeometry(20, 29, 120, 46);
            AttachPageSelector(1, v);
            MainForm->AddFocusReturn(v);
        }
    }
    for (long i = 0; i < 2; ++i) {
        if (vd::DrawingView *v = vdPageSelect(i)) {
            SetVDdrawColorPalette(*v);
            SetDrawingBackColor(*v, TranslateColor(ColorTable[0]));
        }
    }

    InstallPageSelectorHooks();
    // The column layout refits both selectors, then does what it did before.
    const std::function<void()> previous = MainServices.ColumnLayoutDone;
    // Wraps the hook that was there before, so earlier column-layout work still runs after the
    // selectors are refitted.
    MainServices.ColumnLayoutDone = [previous] {
        if (vd::DrawingView *v = vdPageSelect(0)) {
            v->control().zoom(QStringLiteral("e"));
            v->control().redraw();
        }
        SetPropertiesPageSelectionWidth();
        if (previous)
            previous();
    };
}

void DrawPageSelectPages(vd::DrawingView *selector, long category, bool singleColumnAsRow, bool withHighlight)
{
    // PageInfos is indexed from 1, so the category must be between 1 and PageCategoryCount.
    if (!selector || category < 1 || category > PageCategoryCount)
        return;
    const PageInfo &info = PageInfos[size_t(category)];
    double W = info.PaperWidth, H = info.PaperHeight;
    // Orientation 2 swaps the paper's width and height.
    if (info.Orientation == 2)
        std::swap(W, H);
    long rows = std::max<long>(info.Rows, 0), columns = std::max<long>(info.Columns, 0);
    // With 3 rows and 1 column, the tiles are drawn as 1 row of 3 columns. The labels still carry
    // the real grid position, so the tile drawn at c = 2 is labelled "2,1".
    const bool swapped = singleColumnAsRow && rows > 1 && columns == 1;
    if (swapped)
        std::swap(rows, columns);

    // The selector stays hidden while its document is cleared and rebuilt, and is shown again at
    // the end.
    selector->hide();
    vd::Document &doc = selector->doc();
    doc.clear();
    doc.layers().add(HighlightLayer);
    doc.layers().add(TextLayer)->setLocked(true);

    const vd::Color shadow = vd::Color::rgb(125, 125, 125);
    // h is the caption height and d a vertical correction. Both are measured on the first tile and
    // reused for every tile.
    double h = 0, d = 0;
    long n = 0;
    // Columns move right by W + TileGap and rows move down by H + TileGap, starting at the origin.
    double y = 0;
    for (long r = 1; r <= rows; ++r) {
        double x = 0;
        for (long c = 1; c <= columns; ++c) {
            ++n;
            // The shadow is added before its tile, so the tile is drawn over it.
            AddRect(doc, x + ShadowOffset, y - ShadowOffset, W, H, shadow, shadow);
            const vd::EntityPtr tile = AddRect(doc, x, y, W, H, vd::Color::rgb(0, 0, 0), vd::Color::rgb(255, 255, 255));
            const long realRow = swapped ? c : r, realColumn = swapped ? r : c;
            tile->setLabel(QStringLiteral("%1,%2").arg(realRow).arg(realColumn));
            auto caption = MakeText(doc, TextLayer, QStringLiteral("Page ") + QString::number(n), vd::Color::rgb(100, 120, 200));
            caption->setInsertionPoint({x, y});
            if (n == 1) {
                // For an 8.5 by 11 page, h starts at 8.25. If "Page 1" then measures 10 units
                // wide, more than 0.9*8.5 = 7.65, h becomes 8.25*7.65/10, about 6.31. d is half of
                // the box height beyond h.
                h = 0.75 * H;
                caption->setHeight(h);
                const double width = caption->bbox().width();
                if (width > 0.9 * W)
                    h = h * 0.9 * W / width;
                caption->setHeight(h);
                d = (caption->bbox().height() - h) / 2;
            }
            caption->setHeight(h);
            const vd::Box box = caption->bbox();
            // The caption's box is centred in the tile, moved right by 2% of the tile's width and
            // lowered by d.
            caption->setInsertionPoint({x + 0.02 * W + (W - box.width()) / 2, y + (H - box.height()) / 2 - d});
            doc.add(caption);
            tile->setUrl(caption->handle());
            x += W + TileGap;
        }
        y -= H + TileGap;
    }
    // Extents are taken over the tiles only, before the highlight entities are added.
    selector->control().zoom(QStringLiteral("e"));

    if (withHighlight) {
        auto caption = MakeText(doc, HighlightLayer, QString(), ColorOf(SystemColor(SysColor::HighlightText)));
        // With no rows or columns, h stays 0, and a height of 1 is used instead.
        caption->setHeight(h > 0 ? h : 1);
        // The pair starts in highlight state 2, the state SetPageOutlinePosition sets when no tile
        // is highlighted.
        caption->setHighLight(2);
        doc.add(caption);
        const vd::EntityPtr outline = AddRect(doc, 0, 0, W, H, vd::Color::rgb(0, 0, 0), ColorOf(SystemColor(SysColor::Highlight)));
        outline->setLayerName(HighlightLayer);
        outline->setLabel(OutlineLabel);
        outline->setHighLight(2);
        // The outline's URL points at the highlight caption, which is how a click on the outline
        // reaches the caption and its page label.
        outline->setUrl(caption->handle());
        // Bringing the caption to the front leaves it last, with the outline just before it, where
        // SetPageOutlinePosition and GetHighlightedPage look.
        doc.bringToFront(caption);
    }
    // Only a view registered as selector 0 or 1 has hover state to clear.
    if (SelectorState *s = (selector == vdPageSelect(0) ? StateOf(0) : selector == vdPageSelect(1) ? StateOf(1) : nullptr)) {
        // The old tiles are gone with their hover.
        s->tag.clear();
        if (s->timer)
            s->timer->stop();
    }
    selector->control().redraw();
    selector->show();
}

QString GetPageTileHandle(long selectorIndex, long page)
{
    const vd::Document *doc = DocOf(selectorIndex);
    if (!doc)
        return QString();
    for (const vd::EntityPtr &e : doc->entities()) {
        if (!OnLayer(*e, QStringLiteral("0")) || e->label().isEmpty())
            continue;
        long row = 0, column = 0;
        if (!RowColumnOf(e->label(), row, column))
            continue;
        // The page number is taken from category 1's grid, whatever category the selector shows.
        // No match returns "".
        if (GetPageNumber(1, column, row) == page)
            return e->handle();
    }
    return QString();
}

void SetPageOutlinePosition(long selectorIndex, const QString &tileHandle)
{
    vd::Document *doc = DocOf(selectorIndex);
    // The outline and the caption must both be present as the last two entities.
    if (!doc || doc->count() < 2)
        return;
    const auto outline = vd::entityCast<vd::RectEnt>(doc->entityAt(doc->count() - 2));
    const auto caption = vd::entityCast<vd::TextEnt>(doc->entityAt(doc->count() - 1));
    // If the entity before last is not the labelled outline, the document is left alone.
    if (!outline || outline->label() != OutlineLabel || !caption)
        return;
    // Both entities are invalidated before the move and again after it, so the old and the new
    // areas are both repainted.
    Invalidate(selectorIndex, outline);
    Invalidate(selectorIndex, caption);
    const vd::EntityPtr found = tileHandle.isEmpty() ? nullptr : doc->findByHandle(tileHandle);
    const auto tile = IsTile(found) ? vd::entityCast<vd::RectEnt>(found) : nullptr;
    // An empty or unknown handle, or one that is not a tile, hides the pair.
    if (!tile) {
        outline->setHighLight(2);
        caption->setHighLight(2);
        // Nothing is highlighted any more, so no page is read back from the caption either.
        caption->setLabel(QString());
        return;
    }
    // The outline takes the tile's corner. Both were drawn W by H, so it covers the tile exactly.
    outline->setInsertionPoint(tile->insertionPoint());
    outline->setHighLight(0);
    // The highlight caption copies the tile caption's text and placement, so it lies exactly over
    // that caption.
    if (const auto tileCaption = vd::entityCast<vd::TextEnt>(CaptionOf(*doc, *tile))) {
        caption->setTextString(tileCaption->textString());
        caption->setStyleName(tileCaption->styleName());
        caption->setHeight(tileCaption->height());
        caption->setHorJustify(tileCaption->horJustify());
        caption->setVerJustify(tileCaption->verJustify());
        caption->setInsertionPoint(tileCaption->insertionPoint());
    }
    // The tile's "row,column" label is what GetHighlightedPage reads back.
    caption->setLabel(tile->label());
    caption->setHighLight(0);
    Invalidate(selectorIndex, outline);
    Invalidate(selectorIndex, caption);
}

long GetHighlightedPage(long selectorIndex, long &row, long &column)
{
    const vd::Document *doc = DocOf(selectorIndex);
    if (!doc || doc->count() == 0)
        return 0;
    const vd::EntityPtr last = doc->entityAt(doc->count() - 1);
    // Only a highlight caption placed last counts. Otherwise 0 is returned and row and column are
    // left unchanged.
    if (!OnLayer(*last, HighlightLayer) || last->kind() != vd::EntityKind::Text)
        return 0;
    long r = 0, c = 0;
    if (!RowColumnOf(last->label(), r, c))
        return 0;
    row = r;
    column = c;
    // Pages are numbered across each row of category 1's grid. With 3 columns, row 2 column 1 is
    // page 4.
    return column + (row - 1) * PageInfos[1].Columns;
}

void SetPageSelectorItemState(long selectorIndex, const QString &tileHandle, long state)
{
    // Row i holds the tile's fill and the caption's colour for state i.
    static const struct { vd::Color fill, caption; } colours[] = {
        {vd::Color::rgb(255, 255, 255), vd::Color::rgb(100, 120, 200)},
        {vd::Color::rgb(220, 240, 255), vd::Color::rgb(90, 120, 200)},
        {vd::Color::rgb(100, 140, 255), vd::Color::rgb(240, 240, 240)},
    };
    vd::Document *doc = DocOf(selectorIndex);
    if (!doc || tileHandle.isEmpty() || state < 0 || state > 2)
        return;
    const vd::EntityPtr tile = doc->findByHandle(tileHandle);
    // An erased tile is left unchanged.
    if (!tile || tile->isErased())
        return;
    tile->setFillColor(colours[state].fill);
    Invalidate(selectorIndex, tile);
    if (const vd::EntityPtr caption = CaptionOf(*doc, *tile)) {
        caption->setPenColor(colours[state].caption);
        Invalidate(selectorIndex, caption);
    }
}

void SetPropertiesPageSelectionWidth()
{
    vd::DrawingView *v = vdPageSelect(1);
    if (!v)
        return;
    v->hide();
    // Starts from the section's width less 23 pixels, rounded.
    int w = int(std::lround(double(PageSelectServices.PropertiesSectionWidth()) - 23));
    const PageInfo &plan = PageInfos[1];
    // control() brings the viewport up to the widget's new size first.
    if (plan.Rows > 1 && plan.Columns > 1) {
        // A grid with several rows and several columns is made at least 120 pixels wide and fitted
        // once.
        v->setGeometry(20, 29, std::max(w, 120), v->height());
        v->control().zoom(QStringLiteral("e"));
    } else {
        // Widen until a page is at least 16 pixels high or the height limits the view; the
        // cap only guards against a control without height.
        for (int guard = 0; guard < 20000; ++guard) {
            const double before = v->control().pixelSize();
            // Each pass is one pixel wider. For an 11-unit page, a pixel size of 0.8 gives 13.75
            // pixels per page, so widening goes on until the pixel size reaches 0.6875, which
            // gives 16.
            ++w;
            v->setGeometry(20, 29, std::max(w, 1), v->height());
            v->control().zoom(QStringLiteral("e"));
            const double after = v->control().pixelSize();
            if (!(after > 0) || plan.PaperHeight / after >= 16 || after == before)
                break;
        }
    }
    vd::ViewState &view = v->view();
    // Setting the centre to half the view's width puts the left edge at drawing x 0, where the
    // first tile starts.
    view.setCenter({view.viewWidth() / 2, view.center().y});
    v->control().redraw();
    // Its pages are chosen for their background pictures, which a project that may not be
    // printed does not offer.
    v->setVisible(ProjectPrintingAllowed());
}

QString PageStatusText(long page, double x, double y)
{
    const QString head = QStringLiteral("Page: ") + QString::number(page);
    // A page outside PageBoundaries gives only "Page: n".
    if (page <= 0 || size_t(page) >= PageBoundaries.size())
        return head;
    const long category = CurrentCategory.MainCategory;
    if (category < 1 || category > PageCategoryCount)
        return head;
    const PageRect &r = PageBoundaries[size_t(page)];
    const PageInfo &info = PageInfos[size_t(category)];
    // A point in a margin, or off the page, also gives only the head.
    if (x < r.MinX + info.LeftMargin || x > r.MaxX - info.RightMargin || y < r.MinY + info.BottomMargin
        || y > r.MaxY - info.TopMargin)
        return head;
    const double across = x - r.MinX - info.LeftMargin;
    // down grows downward from the printable top. With MinY 0, a paper dimension of 11 and a top
    // margin of 0.5, y = 8 gives 2.5.
    const double down = (r.MinY + GetPaperDimension(category, false, 2, 0) - info.TopMargin) - y;
    auto text = [](double v) {
        const QString t = FormatInchesAsText(v, false);
        // Empty formatted text shows as "0", and a negative value gets a leading minus.
        if (t.isEmpty())
            return QStringLiteral("0");
        return v < 0 ? QStringLiteral("-") + t : t;
    };
    return head + QStringLiteral("   ( ") + text(across) + QStringLiteral(", ") + text(down) + QStringLiteral(" )");
}

void SetPageStatusLabel(long page, double x, double y)
{
    if (!MainForm)
        return;
    // Painted with the drawing's own repaint of the move: a paint forced at once would be a
    // frame of its own for the window system.
    if (QLabel *label = MainForm->lblStatus(0))
        label->setText(PageStatusText(page, x, y));
    // The status text is still set while a drawing tool or symbol placement is active, but no
    // tooltip is shown then.
    if (MainServices.DrawingToolActive() || PageSelectServices.SymbolPlacementActive())
        return;
    auto *canvas = MainForm->VDPro1() ? qobject_cast<vd::DrawingView *>(MainForm->VDPro1()->Widget()) : nullptr;
    // Page 0, or no canvas, hides the tooltip.
    if (page <= 0 || !canvas) {
        QToolTip::hideText();
        return;
    }
    // The tip's wording depends on whether an entity lies under the point.
    const bool onSomething = canvas->control().entityAtPoint({x, y}) != nullptr;
    const QString tip = onSomething
        ? QStringLiteral("Page ") + QString::number(page)
        : QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" Paper  (Double Click The Paper To Zoom To This Page)");
    // At the drawing's own cursor point, which its mouse events keep: asking the window system
    // where the pointer is would cost a round trip a move. The tip goes once the pointer leaves
    // the drawing, not after a while: a tip that went would come back at the next move as a
    // new window, whose showing waits on the window system.
    QToolTip::showText(canvas->mapToGlobal(canvas->control().cursorPixel().toPoint()), tip, canvas, canvas->rect(),
                       std::numeric_limits<int>::max());
}

void vdPageSelect_MouseMove(long index, const vd::ViewMouseEvent &e)
{
    SelectorState *s = StateOf(index);
    vd::DrawingView *v = vdPageSelect(index);
    if (!s || !v)
        return;
    // The timer is stopped now and restarted at the end, so its ticks are counted from the latest
    // move.
    if (s->timer)
        s->timer->stop();
    const vd::EntityPtr hit = v->control().entityAtPixel(e.pixel);
    // Moving off every labelled layer-0 entity hides the tip but keeps the hover shading, which
    // the timer clears.
    if (!hit || !OnLayer(*hit, QStringLiteral("0")) || hit->label().isEmpty()) {
        QToolTip::hideText();
    } else if (hit->handle() != s->tag) {
        const QString previous = s->tag;
        s->tag = hit->handle();
        SetPageSelectorItemState(index, s->tag, PageTileHover);
        SetPageSelectorItemState(index, previous, PageTileNormal);
        long row = 0, column = 0;
        // The result is ignored, so an unsplittable label leaves row and column at 0.
        RowColumnOf(hit->label(), row, column);
        // The page shown in the tip is counted in the tree's selected category.
        const long page = GetPageNumber(MainServices.SelectedTreeCategory().first, column, row);
        ShowTip(v, e.pixel,
                (index == 0 ? QStringLiteral(" Click To Display Page ") : QStringLiteral(" Click To Select Page "))
                    + QString::number(page));
    }
    if (s->timer)
        s->timer->start();
}

void timerPageSelect_Timer(long index)
{
    SelectorState *s = StateOf(index);
    vd::DrawingView *v = vdPageSelect(index);
    if (!s || !v)
        return;
    // Where the selector's own mouse events left the pointer, while it is over the selector:
    // asking the window system where the pointer is would cost a round trip a tick.
    const QWidget *under = WidgetUnderPointer();
    const QPoint at = v->control().cursorPixel().toPoint();
    // The pointer counts as over the selector only when its widget is the view or inside it and
    // the kept cursor pixel lies within the view.
    const bool over = under && (under == v || v->isAncestorOf(under)) && v->rect().contains(at);
    const vd::EntityPtr hit = over ? v->control().entityAtPixel(at) : nullptr;
    // While a labelled entity is still under the pointer, the hover stays and the timer keeps
    // ticking.
    if ((!hit || hit->label().isEmpty()) && !s->tag.isEmpty()) {
        if (s->timer)
            s->timer->stop();
        SetPageSelectorItemState(index, s->tag, PageTileNormal);
        s->tag.clear();
        QToolTip::hideText();
    }
}

void vdPageSelect_MouseDown(long index, const vd::ViewMouseEvent &e)
{
    vd::DrawingView *v = vdPageSelect(index);
    if (!v)
        return;
    vd::EntityPtr hit = v->control().entityAtPixel(e.pixel);
    if (hit && !hit->label().isEmpty()) {
        // A press on a tile shades it as pressed, moves the highlight to it and refreshes the
        // background image panel.
        if (!OnLayer(*hit, HighlightLayer)) {
            SetPageSelectorItemState(index, hit->handle(), PageTilePressed);
            SetPageOutlinePosition(index, hit->handle());
            PageSelectServices.RefreshBackgroundImagePanel();
        } else if (hit->label() == OutlineLabel) {
            // A press on the outline follows its URL to the highlight caption, whose label names
            // the page. A press on that caption uses its own label.
            hit = v->doc().findByHandle(hit->url());
        }
        long row = 0, column = 0;
        // Only button 1 zooms, to the page counted in the current main category's grid.
        if (hit && RowColumnOf(hit->label(), row, column) && e.button == 1)
            PageSelectServices.ZoomToSavedWindow(GetPageNumber(CurrentCategory.MainCategory, column, row));
    }
    // Focus goes back to the drawing after every press, whether or not it hit a tile.
    RestoreDrawingFocus();
}

void vdPageSelect_MouseUp(long index, const vd::ViewMouseEvent &e)
{
    vd::DrawingView *v = vdPageSelect(index);
    if (!v)
        return;
    const vd::EntityPtr hit = v->control().entityAtPixel(e.pixel);
    // Releasing over a tile returns it to hover shading.
    if (IsTile(hit))
        SetPageSelectorItemState(index, hit->handle(), PageTileHover);
}

void vdPageSelect_MouseWheel(long, vd::ViewWheelEvent *e)
{
    // Cancelling the wheel keeps the selectors from zooming.
    if (e)
        e->cancel = true;
}

QString PageSelectHoverTile(long index)
{
    SelectorState *s = StateOf(index);
    // An invalid index, or no tile under hover, gives "".
    return s ? s->tag : QString();
}

bool PageSelectTimerActive(long index)
{
    SelectorState *s = StateOf(index);
    return s && s->timer && s->timer->isActive();
}
