#include "platform/view/renderer.h"

#include "platform/bounded_drawing.h"

#include "platform/qvl/patterns.h"
#include "platform/vd/vd_document.h"
#include "platform/view/hatch_fill.h"
#include "platform/view/text_engine.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace vd {

namespace {

// Device coordinates beyond this distance from the clip are clipped by us first, so the
// rasteriser never sees coordinates it cannot hold (deep zooms into large plans).
constexpr double kSafeCoord = 1 << 20;
// Chord error of flattened curves, in pixels.
constexpr double kFlatTolerance = 0.3;

[[gnu::always_inline]] inline QPointF mapPt(const Affine2D &m, Pt p)
{
    return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}
QTransform qtransform(const Affine2D &m) { return QTransform(m.a, m.b, m.c, m.d, m.e, m.f); }

// Bounds of device points; `finite` false when a point is not finite (damaged geometry
// is not drawn).
QRectF boundsOf(const QPointF *p, int n, bool *finite = nullptr)
{
    if (finite)
        *finite = n > 0;
    if (n <= 0)
        return {};
    // One pass without branches (every entity drawn goes through here): v - v is 0 for a
    // finite v and NaN otherwise, so the sum tells whether all points were finite.
    double x0 = p[0].x(), x1 = x0, y0 = p[0].y(), y1 = y0, nonFinite = 0;
    for (int i = 0; i < n; ++i) {
        const double x = p[i].x(), y = p[i].y();
        nonFinite += (x - x) + (y - y);
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0;
        y1 = y > y1 ? y : y1;
    }
    if (nonFinite != 0) {
        if (finite)
            *finite = false;
        return {};
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// Sutherland-Hodgman against a rectangle.
std::vector<QPointF> clipPolygon(const std::vector<QPointF> &in, const QRectF &r)
{
    std::vector<QPointF> poly = in, next;
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](const QPointF &p) {
            switch (edge) {
            case 0: return p.x() >= r.left();
            case 1: return p.x() <= r.right();
            case 2: return p.y() >= r.top();
            default: return p.y() <= r.bottom();
            }
        };
        auto cut = [&](const QPointF &a, const QPointF &b) {
            double t = 0;
            switch (edge) {
            case 0: t = (r.left() - a.x()) / (b.x() - a.x()); break;
            case 1: t = (r.right() - a.x()) / (b.x() - a.x()); break;
            case 2: t = (r.top() - a.y()) / (b.y() - a.y()); break;
            default: t = (r.bottom() - a.y()) / (b.y() - a.y()); break;
            }
            return a + (b - a) * t;
        };
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const QPointF &cur = poly[i], &prev = poly[(i + poly.size() - 1) % poly.size()];
            const bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                if (!pi)
                    next.push_back(cut(prev, cur));
                next.push_back(cur);
            } else if (pi) {
                next.push_back(cut(prev, cur));
            }
        }
        poly.swap(next);
    }
    return poly;
}

QRgb mix(QRgb a, QRgb b, double w)
{
    w = std::clamp(w, 0.0, 1.0);
    auto ch = [w](int x, int y) { return int(std::lround(x * (1 - w) + y * w)); };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

// Pen as the renderer asks for it; compared before QPainter is touched.
struct PenKey
{
    QRgb color = 0;
    float width = 0; // device pixels; 0 = hairline
    int lineType = 0;
    bool operator==(const PenKey &o) const { return color == o.color && width == o.width && lineType == o.lineType; }
};

struct PenKeyHash
{
    size_t operator()(const PenKey &k) const
    {
        return (size_t(k.color) * 0x9E3779B97F4A7C15ull) ^ std::hash<float>()(k.width) ^ (size_t(quint32(k.lineType)) << 32);
    }
};

// A pen made for a redraw, and where the kept list holds it (see ScreenList).
struct PenEntry
{
    QPen pen;
    quint64 listSerial = 0;
    quint32 listIndex = 0;
};
using PenCache = std::unordered_map<PenKey, PenEntry, PenKeyHash>;

// The selection look's dashed pen, apart from every entity line type.
constexpr int kSelectionLookPen = INT_MIN;

// What a full redraw of one view drew for each entity, in device pixels: replayed while
// the view, the options and the document stay the same, so an unchanged redraw does not
// resolve, transform, flatten or clip anything again.
struct ScreenList
{
    enum class Kind : quint8 { Pen, NoPen, Brush, NoBrush, Transform, Polyline, Polygon, Lines, Points, Path, Image, Glyphs };
    struct Op
    {
        Kind kind;
        quint32 index; // into the list of its kind (a brush: its colour)
        quint32 count;
    };
    std::vector<Op> ops;
    std::vector<QPointF> pts;
    std::vector<QLineF> lines;
    std::vector<std::pair<PenKey, QPen>> pens;
    std::vector<QTransform> transforms;
    std::vector<QPainterPath> paths;
    std::vector<std::pair<QPointF, QImage>> images;
    std::vector<QGlyphRun> glyphs;
    quint64 serial = 1; // changes with every clear

    void clear()
    {
        ++serial;
        ops.clear();
        pts.clear();
        lines.clear();
        pens.clear();
        transforms.clear();
        paths.clear();
        images.clear();
        glyphs.clear();
    }
    size_t bytes() const
    {
        return ops.size() * sizeof(Op) + pts.size() * sizeof(QPointF) + lines.size() * sizeof(QLineF)
            + pens.size() * sizeof(pens[0]) + transforms.size() * sizeof(QTransform);
    }
    void add(Kind k, size_t index, size_t count = 0) { ops.push_back({k, quint32(index), quint32(count)}); }
    void addPoints(Kind k, const QPointF *p, int n)
    {
        const size_t at = pts.size();
        add(k, at, size_t(n));
        pts.resize(at + size_t(n));
        std::copy(p, p + n, pts.data() + at);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------

void PrimitiveRecorder::replay(QPainter &p) const
{
    for (const Op &op : m_ops) {
        switch (op.kind) {
        case Kind::Pen: p.setPen(op.pen); break;
        case Kind::NoPen: p.setPen(Qt::NoPen); break;
        case Kind::Brush: p.setBrush(op.color); break;
        case Kind::NoBrush: p.setBrush(Qt::NoBrush); break;
        case Kind::Transform: p.setTransform(op.transform); break;
        case Kind::Polyline: p.drawPolyline(op.poly); break;
        case Kind::Polygon: p.drawPolygon(op.poly); break;
        case Kind::Lines: p.drawLines(op.lines); break;
        case Kind::Points: p.drawPoints(op.poly); break;
        case Kind::Path: p.drawPath(op.path); break;
        case Kind::Image: p.drawImage(op.point, op.image); break;
        case Kind::Glyphs: p.drawGlyphRun(QPointF(0, 0), op.glyphs); break;
        case Kind::Rect: p.drawRect(op.rect); break;
        }
    }
}

// The painter with the state the renderer last set, so unchanged pens and brushes cost
// nothing, the optional recorder and the optional list of a redraw being kept.
class Out
{
public:
    Out(QPainter &p, PrimitiveRecorder *rec, PenCache &pens)
        : m_p(p), m_rec(rec), m_pens(pens)
    {
    }

    // Calls from here on are also kept in `list` (nullptr: no longer).
    void keep(ScreenList *list) { m_list = list; }

    void pen(const PenKey &k, const QVector<qreal> *dashes)
    {
        // Most entities keep the pen of the one before: no lookup then.
        const bool same = m_hasPen && m_penEntry && k == m_pen;
        PenEntry &entry = same ? *m_penEntry : penOf(k, dashes);
        m_penEntry = &entry;
        if (m_list) {
            // Each pen once in the list.
            if (entry.listSerial != m_list->serial) {
                entry.listSerial = m_list->serial;
                entry.listIndex = quint32(m_list->pens.size());
                m_list->pens.emplace_back(k, entry.pen);
            }
            m_list->add(ScreenList::Kind::Pen, entry.listIndex);
        }
        if (same)
            return;
        setPen(k, entry.pen);
        m_penEntry = &entry;
    }
    void noPen()
    {
        if (m_list)
            m_list->add(ScreenList::Kind::NoPen, 0);
        if (!m_hasPen && m_penNone)
            return;
        m_hasPen = false;
        m_penNone = true;
        m_p.setPen(Qt::NoPen);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::NoPen, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    }
    void brush(QRgb c)
    {
        if (m_list)
            m_list->add(ScreenList::Kind::Brush, c);
        if (m_brush == 1 && m_brushColor == c)
            return;
        m_brush = 1;
        m_brushColor = c;
        // A brush made from a colour allocates: one per colour and redraw.
        auto it = m_brushes.find(c);
        if (it == m_brushes.end())
            it = m_brushes.emplace(c, QBrush(QColor::fromRgb(c))).first;
        m_p.setBrush(it->second);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Brush, {}, QColor::fromRgb(c), {}, {}, {}, {}, {}, {}, {}, {}});
    }
    void noBrush()
    {
        if (m_list)
            m_list->add(ScreenList::Kind::NoBrush, 0);
        if (m_brush == 0)
            return;
        m_brush = 0;
        m_p.setBrush(Qt::NoBrush);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::NoBrush, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    }
    void transform(const QTransform &t)
    {
        if (m_list) {
            m_list->add(ScreenList::Kind::Transform, m_list->transforms.size());
            m_list->transforms.push_back(t);
        }
        if (t == m_xf)
            return;
        m_xf = t;
        m_p.setTransform(t);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Transform, {}, {}, t, {}, {}, {}, {}, {}, {}, {}});
    }
    void identity() { transform(QTransform()); }

    void polyline(const QPointF *pts, int n)
    {
        if (m_list)
            m_list->addPoints(ScreenList::Kind::Polyline, pts, n);
        m_p.drawPolyline(pts, n);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Polyline, {}, {}, {}, QPolygonF(QList<QPointF>(pts, pts + n)), {}, {}, {}, {}, {}, {}});
    }
    void polygon(const QPointF *pts, int n)
    {
        if (m_list)
            m_list->addPoints(ScreenList::Kind::Polygon, pts, n);
        m_p.drawPolygon(pts, n);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Polygon, {}, {}, {}, QPolygonF(QList<QPointF>(pts, pts + n)), {}, {}, {}, {}, {}, {}});
    }
    void lines(const QLineF *l, int n)
    {
        if (m_list) {
            m_list->add(ScreenList::Kind::Lines, m_list->lines.size(), size_t(n));
            m_list->lines.insert(m_list->lines.end(), l, l + n);
        }
        m_p.drawLines(l, n);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Lines, {}, {}, {}, {}, QVector<QLineF>(l, l + n), {}, {}, {}, {}, {}});
    }
    void points(const QPointF *pts, int n)
    {
        if (m_list)
            m_list->addPoints(ScreenList::Kind::Points, pts, n);
        m_p.drawPoints(pts, n);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Points, {}, {}, {}, QPolygonF(QList<QPointF>(pts, pts + n)), {}, {}, {}, {}, {}, {}});
    }
    void path(const QPainterPath &p)
    {
        if (m_list) {
            m_list->add(ScreenList::Kind::Path, m_list->paths.size());
            m_list->paths.push_back(p);
        }
        m_p.drawPath(p);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Path, {}, {}, {}, {}, {}, p, {}, {}, {}, {}});
    }
    void image(QPointF at, const QImage &img)
    {
        if (m_list) {
            m_list->add(ScreenList::Kind::Image, m_list->images.size());
            m_list->images.emplace_back(at, img);
        }
        m_p.drawImage(at, img);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Image, {}, {}, {}, {}, {}, {}, img, {}, {}, at});
    }
    void glyphs(const QGlyphRun &run)
    {
        if (m_list) {
            m_list->add(ScreenList::Kind::Glyphs, m_list->glyphs.size());
            m_list->glyphs.push_back(run);
        }
        m_p.drawGlyphRun(QPointF(0, 0), run);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Glyphs, {}, {}, {}, {}, {}, {}, {}, run, {}, {}});
    }

    // The calls kept in `list` from op `begin` to `end`, again.
    void replay(const ScreenList &list, quint32 begin, quint32 end)
    {
        using K = ScreenList::Kind;
        for (quint32 i = begin; i < end; ++i) {
            const ScreenList::Op &op = list.ops[i];
            switch (op.kind) {
            case K::Pen: {
                const auto &[k, pen] = list.pens[op.index];
                if (!m_hasPen || !(k == m_pen))
                    setPen(k, pen);
                break;
            }
            case K::NoPen: noPen(); break;
            case K::Brush: brush(QRgb(op.index)); break;
            case K::NoBrush: noBrush(); break;
            case K::Transform: transform(list.transforms[op.index]); break;
            case K::Polyline: polyline(&list.pts[op.index], int(op.count)); break;
            case K::Polygon: polygon(&list.pts[op.index], int(op.count)); break;
            case K::Lines: lines(&list.lines[op.index], int(op.count)); break;
            case K::Points: points(&list.pts[op.index], int(op.count)); break;
            case K::Path: path(list.paths[op.index]); break;
            case K::Image: image(list.images[op.index].first, list.images[op.index].second); break;
            case K::Glyphs: glyphs(list.glyphs[op.index]); break;
            }
        }
    }
    QPainter &painter() { return m_p; }

private:
    // Pens are made once per redraw (a QPen allocates).
    PenEntry &penOf(const PenKey &k, const QVector<qreal> *dashes)
    {
        auto it = m_pens.find(k);
        if (it != m_pens.end())
            return it->second;
        QPen pen(QColor::fromRgb(k.color));
        pen.setCosmetic(true);
        pen.setWidthF(k.width);
        if (dashes && !dashes->isEmpty()) {
            pen.setDashPattern(*dashes);
            pen.setCapStyle(k.width > 0 ? Qt::FlatCap : Qt::SquareCap);
        } else {
            pen.setCapStyle(k.width > 0 ? Qt::RoundCap : Qt::SquareCap);
        }
        pen.setJoinStyle(k.width > 0 ? Qt::RoundJoin : Qt::MiterJoin);
        return m_pens.emplace(k, PenEntry{pen, 0, 0}).first->second;
    }
    void setPen(const PenKey &k, const QPen &pen)
    {
        m_penEntry = nullptr; // set again by pen() when the pen is one of the cache's
        m_pen = k;
        m_hasPen = true;
        m_p.setPen(pen);
        if (m_rec)
            m_rec->add({PrimitiveRecorder::Kind::Pen, pen, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    }

    QPainter &m_p;
    PrimitiveRecorder *m_rec;
    PenCache &m_pens;
    ScreenList *m_list = nullptr;
    std::unordered_map<QRgb, QBrush> m_brushes;
    PenKey m_pen;
    PenEntry *m_penEntry = nullptr; // the cache's entry of m_pen (map nodes stay put)
    bool m_hasPen = false;
    bool m_penNone = false;
    int m_brush = -1;
    QRgb m_brushColor = 0;
    QTransform m_xf;
};

namespace {

// Outline of an entity in its own coordinates, curves flattened for a scale bucket.
struct Geo
{
    std::vector<Pt> pts;
    int bucket = INT_MIN; // scale bucket the curves were flattened for; INT_MIN: no curves
    bool closed = false;  // the outline closes
    bool valid = false;
};

// Placement of a text: glyphs, the text's own frame and its size.
struct TextData
{
    std::shared_ptr<const TextLayout> layout;
    Affine2D local; // text frame (baseline origin of the first glyph) to entity coordinates
    double em = 0;
    double width = 0;
};

// What is worth keeping per entity between redraws: the flattened outline, the hatch
// pattern, text layouts and dimension parts. Dropped when the entity changes.
struct DrawCache
{
    Geo geo;
    bool fillKnown = false;
    const HatchPatternDefinition *pattern = nullptr;
    bool textKnown = false;
    TextData text;
    bool partsKnown = false;
    DimensionEnt::Parts parts;
    bool hasDimStyle = false;
    Color dimLine, extLine, dimText;
};

// An insert's block and its placement (block to entity coordinates), kept in the draw-order
// list itself: a third of a plan's entities are inserts, read at every redraw.
struct InsertPlace
{
    const Block *block = nullptr;
    Affine2D m;
    quint64 gen = 0; // the document's derived generation the placement was made in
};

int bucketOf(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return 0;
    int e = 0;
    std::frexp(scale, &e); // scale < 2^e
    return e;
}

// Segments for a curve of radius r (entity units) within the chord tolerance.
int segmentsFor(double r, double sweep, double tol)
{
    const double span = std::min(std::fabs(sweep), kTwoPi);
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(span))
        return 1;
    double step = kPi / 2;
    if (r > tol)
        step = std::min(step, 2 * std::sqrt(2 * tol / r)); // 2 acos(1 - tol / r), nearly
    step = std::max(step, kTwoPi / 2048);
    return std::clamp(int(std::ceil(span / step)), span >= kTwoPi ? 8 : 1, 2048);
}

// c + u cos t + v sin t from t0 over the sweep, n segments, appended (the first point
// left out when `skipFirst`).
void appendArc(std::vector<Pt> &out, Pt c, Pt u, Pt v, double t0, double sweep, int n, bool skipFirst)
{
    const double d = sweep / n;
    const double cd = std::cos(d), sd = std::sin(d);
    double cs = std::cos(t0), sn = std::sin(t0);
    for (int i = 0; i <= n; ++i) {
        if (i > 0 || !skipFirst)
            out.push_back({c.x + u.x * cs + v.x * sn, c.y + u.y * cs + v.y * sn});
        const double ncs = cs * cd - sn * sd;
        sn = sn * cd + cs * sd;
        cs = ncs;
    }
}

} // namespace

struct Renderer::Impl : public DocumentObserver
{
    explicit Impl(Document &d) : doc(d) { doc.addObserver(this); }
    ~Impl() override { doc.removeObserver(this); }

    void entityChanged(const Entity *e) override
    {
        hatches.erase(e);
        auto it = slotIndex.constFind(e);
        if (it != slotIndex.cend() && e->isInDocument()) {
            Slot &sl = slots[size_t(*it)];
            sl.dc.reset();
            sl.place.block = nullptr;
            sl.boxStamp = 0;
            sl.layerGen = 0;
            dropGeo(sl);
            dropKept(sl);
        } else {
            orderDirty = true; // added or erased
        }
        extentsValid = false;
    }
    void documentChanged() override
    {
        ++docGen;
        hatches.clear();
        for (Slot &sl : slots) {
            sl.dc.reset();
            sl.place.block = nullptr;
            sl.geoValid = false;
            sl.layerGen = 0;
        }
        geoPool.clear();
        geoGarbage = 0;
        dropScreen();
        orderDirty = true;
        blockLists.clear();
        sprites.clear();
        spriteBytes = 0;
        extentsValid = false;
    }
    void clearAll()
    {
        documentChanged();
        images.clear();
    }

    // ---- per-draw state ----
    struct Ctx
    {
        Affine2D m;             // entity coordinates to device pixels
        double scale = 1;       // pixels per entity unit
        int bucket = 0;         // bucketOf(scale)
        bool inBlock = false;
        quint32 blockColor = 0; // what BYBLOCK (and BYLAYER on layer "0") means inside a block
        int depth = 0;
        const Document *home = nullptr; // where styles, blocks and layers are found
        const Layer *layer = nullptr;   // the entity's layer, when known
    };

    Document &doc;
    PrimitiveRecorder *recorder = nullptr;
    Stats stats;
    quint64 docGen = 1;
    quint64 metricsGen = 0;
    size_t paletteHash = 0;

    // Frame state.
    Out *out = nullptr;
    RenderOptions opt;
    ViewMapping view;
    QRectF clipRect; // device
    QRectF safeRect; // device, clip grown by kSafeCoord
    bool xorMode = false;
    QHash<quint64, QVector<qreal>> dashCache;
    PenCache penCache;
    std::vector<QPointF> dev;
    std::vector<QLineF> segs;
    DrawCache scratch;
    InsertPlace scratchPlace;

    // Extents of everything (frozen too), to see when a view shows the whole document.
    Box allBox;
    bool extentsValid = false;

    // The document's entities in draw order with what is kept for each, rebuilt (keeping
    // the caches) when entities come or go; a full view walks it without touching the
    // document's own lists.
    struct Slot
    {
        const Entity *e = nullptr;
        std::unique_ptr<DrawCache> dc;
        InsertPlace place;
        // Its layer and box, read from the list rather than from the entity (see slotLayer).
        Box box;
        quint64 boxStamp = 0; // frameDerived the box was read in; 0: not read
        const Layer *layer = nullptr;
        quint64 layerGen = 0; // the layer table's generation it was found in; 0: not found
        // Its outline in geoPool (see drawPooled).
        quint32 geoBegin = 0, geoCount = 0;
        int geoBucket = INT_MIN;
        bool geoValid = false, geoClosed = false;
        // What the last full redraw drew for it (ops of `screen`), while `keptGen` is
        // `screenGen`.
        quint64 keptGen = 0;
        quint32 opBegin = 0, opEnd = 0;
        bool drawn = false; // not frozen or hidden
        Stats counts;       // what it added to the statistics
    };
    std::vector<Slot> slots;
    QHash<const Entity *, qsizetype> slotIndex;
    bool orderDirty = true;
    Slot *current = nullptr; // the slot of the entity being drawn, when known

    // Full redraws kept per entity (see ScreenList), for one view and document state.
    struct ScreenKey
    {
        double scale = 0, ox = 0, oy = 0;
        QRectF device;
        RenderOptions opt;
        size_t palette = 0;
        quint64 derived = 0, doc = 0, metrics = 0, blockRebuilds = 0;
        bool operator==(const ScreenKey &o) const
        {
            return scale == o.scale && ox == o.ox && oy == o.oy && device == o.device && sameOptions(opt, o.opt)
                && palette == o.palette && derived == o.derived && doc == o.doc && metrics == o.metrics
                && blockRebuilds == o.blockRebuilds;
        }
        static bool sameOptions(const RenderOptions &a, const RenderOptions &b)
        {
            return a.antialias == b.antialias && a.insertBoxPixels == b.insertBoxPixels && a.textGreekPixels == b.textGreekPixels
                && a.spritePixels == b.spritePixels && a.invertColours == b.invertColours;
        }
    };
    ScreenList screen;
    ScreenKey screenKey;
    quint64 screenGen = 1;
    size_t screenGarbage = 0; // ops of the list no slot uses any more
    quint64 blockRebuilds = 0;
    // A list larger than this is not kept (huge hatches at a deep zoom).
    static constexpr size_t kMaxScreenBytes = 256u << 20;

    std::vector<Pt> geoPool;
    size_t geoGarbage = 0; // points of the pool no slot uses any more
    static constexpr size_t kMaxPoolPoints = size_t(1) << 31;
    void dropGeo(Slot &sl)
    {
        if (sl.geoValid)
            geoGarbage += sl.geoCount;
        sl.geoValid = false;
    }
    // Changed, erased and re-flattened outlines leave their old points behind: copied
    // together, in draw order, when half of the pool is waste.
    void compactGeo()
    {
        if (geoGarbage < 65536 || geoGarbage * 2 < geoPool.size())
            return;
        std::vector<Pt> pool;
        pool.reserve(geoPool.size() - std::min(geoGarbage, geoPool.size()));
        for (Slot &sl : slots) {
            if (!sl.geoValid)
                continue;
            const quint32 at = quint32(pool.size());
            pool.insert(pool.end(), geoPool.begin() + sl.geoBegin, geoPool.begin() + sl.geoBegin + sl.geoCount);
            sl.geoBegin = at;
        }
        geoPool.swap(pool);
        geoGarbage = 0;
    }

    // A full view reads every entity's layer and box: kept in the list, in draw order.
    const Layer *slotLayer(Slot &sl, const Document &home) const
    {
        const quint64 gen = home.layers().generation();
        if (sl.layerGen != gen || gen == 0) {
            sl.layer = layerOf(*sl.e, home);
            sl.layerGen = gen;
        }
        return sl.layer;
    }
    Box slotBox(Slot &sl) const
    {
        // Boxes of inserts, texts and dimensions follow the tables: the derived generation.
        if (sl.boxStamp != frameDerived) {
            sl.box = sl.e->bbox();
            sl.boxStamp = frameDerived;
        }
        return sl.box;
    }

    void dropKept(Slot &sl)
    {
        if (sl.keptGen == screenGen)
            screenGarbage += sl.opEnd - sl.opBegin;
        sl.keptGen = 0;
    }
    void dropScreen()
    {
        ++screenGen;
        screen.clear();
        screenGarbage = 0;
    }

    void syncOrder()
    {
        if (!orderDirty)
            return;
        std::vector<Slot> old = std::move(slots);
        const QHash<const Entity *, qsizetype> oldIndex = std::move(slotIndex);
        slots.clear();
        slotIndex.clear();
        slots.reserve(size_t(doc.count()));
        slotIndex.reserve(doc.count());
        doc.forEach([&](const EntityPtr &e) {
            Slot sl;
            sl.e = e.get();
            auto it = oldIndex.constFind(e.get());
            if (it != oldIndex.cend())
                sl = std::move(old[size_t(*it)]);
            slotIndex.insert(sl.e, qsizetype(slots.size()));
            slots.push_back(std::move(sl));
        });
        orderDirty = false;
        // What erased entities drew stays in the kept list until it starts afresh.
        size_t live = 0;
        for (const Slot &sl : slots)
            if (sl.keptGen == screenGen)
                live += sl.opEnd - sl.opBegin;
        screenGarbage = screen.ops.size() - std::min(live, screen.ops.size());
        size_t livePoints = 0;
        for (const Slot &sl : slots)
            if (sl.geoValid)
                livePoints += sl.geoCount;
        geoGarbage = geoPool.size() - std::min(livePoints, geoPool.size());
    }

    // Hatch lines per entity; entries of block content carry the document generation.
    struct HatchEntry
    {
        quint64 stamp = 0;
        QString pattern;
        double scale = 0, angle = 0;
        HatchLines lines;
    };
    std::unordered_map<const Entity *, HatchEntry> hatches;

    // Pictures decoded once, with halved levels.
    struct ImageLevels
    {
        const char *data = nullptr;
        qsizetype size = 0;
        std::vector<QImage> levels;
    };
    QHash<const ImageDef *, ImageLevels> images;

    // Block display lists: the drawable content of a block (hidden and frozen entities
    // left out), built once per block and document state.
    struct BlockList
    {
        quint64 gen = 0;
        size_t signature = 0; // of the drawing properties of the content
        quint64 frame = 0;    // last frame that checked the signature
        quint32 version = 0;  // bumped on every rebuild; pictures of the block carry it
        std::vector<const Entity *> items;
        Box box;
        double maxPen = 0; // widest pen, block units
    };
    quint64 frameNo = 0;
    quint64 frameDerived = 0;

    // Colours, line types, fills and visibility of block content change without a report
    // to the views; a cheap signature, checked once per redraw, catches them.
    static size_t contentSignature(const Block &b)
    {
        size_t h = size_t(b.count());
        auto mixIn = [&h](size_t v) { h = (h ^ v) * 1099511628211ull; };
        for (const EntityPtr &e : b.entities()) {
            mixIn(size_t(e.get()));
            mixIn(size_t(e->penColor().toCode()));
            mixIn(size_t(e->fillColor().toCode()));
            mixIn(size_t(e->fillBkColor().toCode()));
            mixIn(size_t(e->penStyle()) ^ (size_t(e->fillMode()) << 20) ^ (size_t(e->highLight()) << 40));
            mixIn(std::hash<double>()(e->penWidth()));
            mixIn(size_t(qHash(e->layerName())));
            mixIn(size_t(qHash(e->hatchBlock())) ^ std::hash<double>()(e->hatchScale()) ^ std::hash<double>()(e->hatchAngle()));
        }
        return h;
    }
    QHash<const Block *, BlockList> blockLists;

    // Pictures of small inserts: per block, colour and linear map.
    struct SpriteKey
    {
        const Block *block;
        quint32 color;
        double a, b, c, d;
        bool operator==(const SpriteKey &o) const
        {
            return block == o.block && color == o.color && a == o.a && b == o.b && c == o.c && d == o.d;
        }
    };
    struct SpriteKeyHash
    {
        size_t operator()(const SpriteKey &k) const
        {
            size_t h = std::hash<const void *>()(k.block) ^ (size_t(k.color) * 0x9E3779B97F4A7C15ull);
            for (double v : {k.a, k.b, k.c, k.d})
                h = h * 1099511628211ull ^ std::hash<double>()(v);
            return h;
        }
    };
    struct Sprite
    {
        QImage image;
        QPointF offset; // device offset of the picture's corner from the insert's origin
    };
    std::unordered_map<SpriteKey, Sprite, SpriteKeyHash> sprites;
    qint64 spriteBytes = 0;

    // ---- helpers ----
    const Document &homeOf(const Entity &e) const
    {
        if (const Document *d = e.document())
            return *d;
        return doc;
    }
    const Layer *layerOf(const Entity &e, const Document &home) const
    {
        if (const Layer *l = e.layer())
            return l;
        return home.layers().find(e.layerName());
    }
    // The slot of a top-level entity of this document, nullptr for others.
    Slot *slotOf(const Entity &e, const Ctx &ctx)
    {
        if (ctx.inBlock || !e.isInDocument() || e.document() != &doc)
            return nullptr;
        if (current && current->e == &e)
            return current;
        syncOrder();
        auto it = slotIndex.constFind(&e);
        return it != slotIndex.cend() ? &slots[size_t(*it)] : nullptr;
    }
    // Top-level entities of this document keep their cache; others use a scratch one.
    DrawCache &cacheOf(const Entity &e, const Ctx &ctx)
    {
        if (Slot *sl = slotOf(e, ctx)) {
            if (!sl->dc)
                sl->dc = std::make_unique<DrawCache>();
            return *sl->dc;
        }
        scratch.geo.valid = false;
        scratch.fillKnown = false;
        scratch.textKnown = false;
        scratch.partsKnown = false;
        scratch.hasDimStyle = false;
        return scratch;
    }

    quint32 resolve(const Color &c, const Entity &e, const Ctx &ctx) const
    {
        // The block's colour was resolved (and inverted) once already.
        const auto own = [this](quint32 rgb) { return opt.invertColours ? ~rgb & 0xFFFFFFu : rgb; };
        const Palette &pal = ctx.home->palette();
        switch (c.kind) {
        case Color::Kind::Index:
            return own(pal.rgb(int(c.value)));
        case Color::Kind::Rgb:
            return own(c.value & 0xFFFFFFu);
        case Color::Kind::ByBlock:
            return ctx.inBlock ? ctx.blockColor : own(pal.rgb(7));
        case Color::Kind::ByLayer:
            break;
        }
        const QString &ln = e.layerName();
        if (ctx.inBlock && ln.size() == 1 && ln.at(0) == QLatin1Char('0'))
            return ctx.blockColor;
        const Layer *l = ctx.layer ? ctx.layer : layerOf(e, *ctx.home);
        if (!l)
            return own(pal.rgb(7));
        const Color lc = l->color();
        if (lc.kind == Color::Kind::Rgb)
            return own(lc.value & 0xFFFFFFu);
        if (lc.kind == Color::Kind::Index)
            return own(pal.rgb(int(lc.value)));
        return own(pal.rgb(7));
    }

    const QVector<qreal> *dashes(int lineType, float widthPx)
    {
        if (lineType == 0)
            return nullptr;
        const quint64 key = (quint64(quint32(lineType)) << 32) | quint64(std::lround(widthPx * 16));
        auto it = dashCache.find(key);
        if (it != dashCache.end())
            return it->isEmpty() ? nullptr : &*it;
        QVector<qreal> pattern;
        if (const LineTypeDefinition *def = FindLineTypeDefinition(lineType)) {
            const double w = std::max<double>(widthPx, 1.0);
            const double perInch = view.scale; // named types are in points, 72 to the drawing inch
            double period = 0;
            QVector<qreal> px;
            for (double v : def->Dashes) {
                const double len = def->PixelUnits ? v : v / 72.0 * perInch;
                px.append(len);
                period += len;
            }
            // Patterns finer than a few pixels read as a solid line (and would cost a lot).
            if (period >= 4 && px.size() >= 2 && px.size() % 2 == 0 && std::isfinite(period)) {
                for (qreal len : px)
                    pattern.append(std::max<qreal>(len, 1.0) / w);
            }
        }
        it = dashCache.insert(key, pattern);
        return it->isEmpty() ? nullptr : &*it;
    }

    // The outline pen of an entity; false when it has none (line type 5).
    bool setOutlinePen(const Entity &e, quint32 color, const Ctx &ctx)
    {
        const int lt = e.penStyle();
        if (lt == LineTypeId::Invisible)
            return false;
        double w = drawnPenWidth(e.penWidth()) * ctx.scale;
        if (!(w >= 1.5) || !std::isfinite(w))
            w = 0;
        w = std::min(w, 4096.0);
        PenKey k{qrgbOf(color), float(w), lt};
        out->pen(k, dashes(lt, k.width));
        return true;
    }
    void setPlainPen(QRgb c) { out->pen(PenKey{c, 0, 0}, nullptr); }

    bool outsideSafe(const QRectF &b) const
    {
        return b.left() < safeRect.left() || b.right() > safeRect.right() || b.top() < safeRect.top()
            || b.bottom() > safeRect.bottom();
    }

    // ---- primitives in device pixels ----
    void polylineDev(const QPointF *p, int n, bool closed)
    {
        if (n < 2)
            return;
        bool finite = false;
        const QRectF b = boundsOf(p, n, &finite);
        if (!finite)
            return;
        if (!outsideSafe(b)) {
            if (closed) {
                out->noBrush();
                out->polygon(p, n);
            } else {
                out->polyline(p, n);
            }
            return;
        }
        // Clip segment by segment, joining the runs that stay inside.
        const QRectF r = safeRect;
        std::vector<QPointF> run;
        const int m = n + (closed ? 1 : 0);
        for (int i = 0; i + 1 < m; ++i) {
            QPointF a = p[i], c = p[(i + 1) % n];
            if (!ClipSegmentToRect(a, c, r)) {
                if (run.size() >= 2)
                    out->polyline(run.data(), int(run.size()));
                run.clear();
                continue;
            }
            if (run.empty() || run.back() != a) {
                if (run.size() >= 2)
                    out->polyline(run.data(), int(run.size()));
                run.clear();
                run.push_back(a);
            }
            run.push_back(c);
        }
        if (run.size() >= 2)
            out->polyline(run.data(), int(run.size()));
    }
    void lineDev(QPointF a, QPointF b)
    {
        const QPointF p[2] = {a, b};
        polylineDev(p, 2, false);
    }
    // Fills a polygon; with `outline` the current pen draws its border in the same call.
    void polygonDev(const QPointF *p, int n, QRgb fill, bool outline)
    {
        if (n < 3)
            return;
        bool finite = false;
        const QRectF b = boundsOf(p, n, &finite);
        if (!finite)
            return;
        if (!outline)
            out->noPen();
        out->brush(fill);
        if (!outsideSafe(b)) {
            out->polygon(p, n);
            return;
        }
        const std::vector<QPointF> c = clipPolygon(std::vector<QPointF>(p, p + n), safeRect);
        if (c.size() >= 3)
            out->polygon(c.data(), int(c.size()));
    }

    void mapToDev(const std::vector<Pt> &src, const Affine2D &m)
    {
        dev.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            dev[i] = mapPt(m, src[i]);
    }

    // ---- geometry ----
    void makeGeo(const Entity &e, int bucket, Geo &g) const
    {
        g.pts.clear();
        g.closed = false;
        g.bucket = INT_MIN;
        g.valid = true;
        const double tol = kFlatTolerance / std::ldexp(1.0, bucket);
        switch (e.kind()) {
        case EntityKind::Polyline: {
            const auto &pl = static_cast<const PolylineEnt &>(e);
            const auto &v = pl.shownVertices();
            g.closed = pl.isClosedPath() || e.isFilled();
            if (v.empty())
                return;
            g.pts.reserve(v.size());
            g.pts.push_back(v[0].pt());
            for (size_t i = 0; i + 1 < v.size(); ++i) {
                const Pt a = v[i].pt(), b = v[i + 1].pt();
                if (v[i].bulge != 0) {
                    if (auto arc = arcFromBulge(a, b, v[i].bulge)) {
                        g.bucket = bucket;
                        const int n = segmentsFor(arc->radius, arc->sweep, tol);
                        appendArc(g.pts, arc->center, {arc->radius, 0}, {0, arc->radius}, arc->start, arc->sweep, n, true);
                        g.pts.back() = b; // exactly on the vertex
                        continue;
                    }
                }
                g.pts.push_back(b);
            }
            return;
        }
        case EntityKind::Rect: {
            g.pts = static_cast<const RectEnt &>(e).corners();
            g.closed = true;
            return;
        }
        case EntityKind::Circle: {
            const auto &c = static_cast<const CircleEnt &>(e);
            const double r = std::fabs(c.radius());
            g.bucket = bucket;
            const int n = segmentsFor(r, kTwoPi, tol);
            appendArc(g.pts, c.centerPoint(), {r, 0}, {0, r}, 0, kTwoPi, n, false);
            g.pts.pop_back();
            g.closed = true;
            return;
        }
        case EntityKind::Arc: {
            const ArcGeom a = static_cast<const ArcEnt &>(e).geom();
            g.bucket = bucket;
            appendArc(g.pts, a.center, {a.radius, 0}, {0, a.radius}, a.start, a.sweep, segmentsFor(std::fabs(a.radius), a.sweep, tol), false);
            return;
        }
        case EntityKind::Ellipse: {
            const auto &el = static_cast<const EllipseEnt &>(e);
            const double ang = el.majorAngle();
            const Pt u{el.majorLength() * std::cos(ang), el.majorLength() * std::sin(ang)};
            const Pt v{-el.minorLength() * std::sin(ang), el.minorLength() * std::cos(ang)};
            const double sweep = el.sweep();
            g.bucket = bucket;
            appendArc(g.pts, el.centerPoint(), u, v, el.isWhole() ? 0 : el.startAngle(), sweep,
                      segmentsFor(std::max(u.length(), v.length()), sweep, tol), false);
            if (el.isWhole()) {
                g.pts.pop_back();
                g.closed = true;
            }
            return;
        }
        default:
            return;
        }
    }
    const Geo &geoOf(const Entity &e, DrawCache &dc, const Ctx &ctx) const
    {
        if (!dc.geo.valid || (dc.geo.bucket != INT_MIN && dc.geo.bucket != ctx.bucket))
            makeGeo(e, ctx.bucket, dc.geo);
        return dc.geo;
    }

    // Text placement as the model measures it: em = 1.25 x height, HorJustify 2 and 6
    // anchor the right end and the centre, VerJustify 8 the bottom of the box.
    void makeText(const QString &text, const QString &styleName, double height, Pt ins, int hj, int vj, double rot,
                  const Document &home, TextData &td) const
    {
        QString font = QStringLiteral("Arial");
        int flags = 0;
        if (const TextStyle *st = home.textStyles().find(styleName)) {
            font = st->fontName();
            flags = st->flags();
        }
        td.layout = TextEngine::instance().layout(font, flags, text);
        td.em = 1.25 * height;
        td.width = td.layout->advance * td.em;
        const double x0 = hj == 2 ? -td.width : (hj == 6 ? -td.width / 2 : 0);
        const double base = vj == 8 ? td.layout->descent * td.em : 0;
        td.local = Affine2D::translation(ins.x, ins.y) * Affine2D::rotation(rot) * Affine2D::translation(x0, base);
    }

    // ---- fills ----
    const HatchPatternDefinition *patternOf(const Entity &e, DrawCache &dc) const
    {
        if (!dc.fillKnown) {
            dc.fillKnown = true;
            dc.pattern = nullptr;
            if (e.fillMode() != 1 && !IsSolidHatchPattern(e.hatchBlock()))
                dc.pattern = FindHatchPatternDefinition(e.hatchBlock());
        }
        return dc.pattern;
    }

    const HatchLines *hatchFor(const Entity &e, const std::vector<Pt> &outline, const HatchPatternDefinition &pat)
    {
        const bool cacheable = e.document() == &doc && (e.isInDocument() || e.isInBlock());
        if (!cacheable) {
            thread_local HatchLines scratchLines;
            scratchLines = computeHatch({outline}, pat, e.hatchScale(), e.hatchAngle());
            return &scratchLines;
        }
        const quint64 stamp = e.isInBlock() ? doc.derivedGeneration() * 1000003ull + docGen : 0;
        // Hatch settings change without a report inside blocks: compare them too.
        auto it = hatches.find(&e);
        if (it != hatches.end() && it->second.stamp == stamp && it->second.scale == e.hatchScale()
            && it->second.angle == e.hatchAngle() && it->second.pattern == e.hatchBlock())
            return &it->second.lines;
        HatchEntry entry;
        entry.stamp = stamp;
        entry.pattern = e.hatchBlock();
        entry.scale = e.hatchScale();
        entry.angle = e.hatchAngle();
        entry.lines = computeHatch({outline}, pat, e.hatchScale(), e.hatchAngle());
        auto res = hatches.insert_or_assign(&e, std::move(entry));
        return &res.first->second.lines;
    }

    // A closed or open outline (entity coordinates in geo, device points in `dev`) with its
    // fill and pen.
    void drawOutlined(const Entity &e, const Geo &geo, DrawCache &dc, quint32 color, const Ctx &ctx, bool fillable)
    {
        mapToDev(geo.pts, ctx.m);
        drawMapped(e, geo, dc, color, ctx, fillable);
    }
    // The same with the outline's device points already in `dev`.
    void drawMapped(const Entity &e, const Geo &geo, DrawCache &dc, quint32 color, const Ctx &ctx, bool fillable)
    {
        const int n = int(dev.size());
        const bool filled = fillable && e.isFilled() && n >= 3;
        const HatchPatternDefinition *pat = filled ? patternOf(e, dc) : nullptr;
        if (filled && !pat) {
            // Solid: fill and outline in one call when the outline closes.
            const QRgb fg = qrgbOf(resolve(e.fillColor(), e, ctx));
            if (geo.closed && setOutlinePen(e, color, ctx)) {
                polygonDev(dev.data(), n, fg, true);
                return;
            }
            polygonDev(dev.data(), n, fg, false);
        } else if (filled) {
            drawHatch(e, geo.pts, *pat, ctx);
            mapToDev(geo.pts, ctx.m); // drawHatch used the buffer
        }
        if (setOutlinePen(e, color, ctx))
            polylineDev(dev.data(), n, geo.closed);
    }

    void drawHatch(const Entity &e, const std::vector<Pt> &outline, const HatchPatternDefinition &pat, const Ctx &ctx)
    {
        const QRgb fg = qrgbOf(resolve(e.fillColor(), e, ctx));
        const QRgb bg = qrgbOf(resolve(e.fillBkColor(), e, ctx));
        polygonDev(dev.data(), int(dev.size()), bg, false);
        const HatchLines *h = hatchFor(e, outline, pat);
        if (!h || h->tooDense || h->spacing * ctx.scale < 2.5) {
            // Lines closer than a few pixels read as a tint of the two colours.
            const double sp = h && !h->tooDense ? h->spacing * ctx.scale : 0;
            polygonDev(dev.data(), int(dev.size()), mix(bg, fg, sp > 0 ? std::min(0.5, 1.0 / sp) : 0.5), false);
            return;
        }
        setPlainPen(fg);
        segs.clear();
        segs.reserve(h->segments.size());
        const QRectF r = clipRect.adjusted(-2, -2, 2, 2);
        for (const QLineF &l : h->segments) {
            QPointF a = mapPt(ctx.m, {l.x1(), l.y1()}), b = mapPt(ctx.m, {l.x2(), l.y2()});
            if (ClipSegmentToRect(a, b, r))
                segs.emplace_back(a, b);
        }
        if (!segs.empty())
            out->lines(segs.data(), int(segs.size()));
        if (!h->dots.empty()) {
            dev.clear();
            for (const QPointF &d : h->dots) {
                const QPointF p = mapPt(ctx.m, {d.x(), d.y()});
                if (r.contains(p))
                    dev.push_back(p);
            }
            if (!dev.empty())
                out->points(dev.data(), int(dev.size()));
        }
    }

    // Outlines without a pattern (walls, wires, circles: half of a plan) of top-level
    // entities keep their points, flattened for the scale octave, in one array in draw
    // order, so a redraw at a new scale reads them in sequence.
    bool drawPooled(const Entity &e, quint32 color, const Ctx &ctx)
    {
        switch (e.kind()) {
        case EntityKind::Polyline:
        case EntityKind::Rect:
        case EntityKind::Circle:
        case EntityKind::Arc:
        case EntityKind::Ellipse:
            break;
        default:
            return false;
        }
        if (e.fillMode() != 0 && e.fillMode() != 1)
            return false;
        Slot *sl = slotOf(e, ctx);
        if (!sl)
            return false;
        if (!sl->geoValid || (sl->geoBucket != INT_MIN && sl->geoBucket != ctx.bucket)) {
            dropGeo(*sl);
            makeGeo(e, ctx.bucket, scratch.geo);
            if (geoPool.size() + scratch.geo.pts.size() > kMaxPoolPoints)
                return false;
            sl->geoBegin = quint32(geoPool.size());
            sl->geoCount = quint32(scratch.geo.pts.size());
            sl->geoBucket = scratch.geo.bucket;
            sl->geoClosed = scratch.geo.closed;
            sl->geoValid = true;
            geoPool.insert(geoPool.end(), scratch.geo.pts.begin(), scratch.geo.pts.end());
        }
        if (sl->geoCount < 2)
            return true;
        const Pt *src = geoPool.data() + sl->geoBegin;
        dev.resize(sl->geoCount);
        for (quint32 i = 0; i < sl->geoCount; ++i)
            dev[i] = mapPt(ctx.m, src[i]);
        // No pattern: the outline's own points are not read again.
        scratch.geo.pts.clear();
        scratch.geo.valid = false;
        scratch.geo.closed = sl->geoClosed;
        scratch.fillKnown = false;
        drawMapped(e, scratch.geo, scratch, color, ctx, true);
        return true;
    }

    // ---- kinds ----
    void drawEntity(const Entity &e, const Ctx &ctx)
    {
        const quint32 color = resolve(e.penColor(), e, ctx);
        if (drawPooled(e, color, ctx))
            return;
        switch (e.kind()) {
        case EntityKind::Line: {
            const auto &l = static_cast<const LineEnt &>(e);
            if (setOutlinePen(e, color, ctx))
                lineDev(mapPt(ctx.m, l.startPoint()), mapPt(ctx.m, l.endPoint()));
            return;
        }
        case EntityKind::Polyline:
        case EntityKind::Rect: {
            // Straight outlines with a plain fill need nothing kept between redraws.
            const bool hatched = e.fillMode() != 0 && e.fillMode() != 1 && !e.hatchBlock().isEmpty();
            bool curved = false;
            if (e.kind() == EntityKind::Polyline) {
                for (const Vertex &v : static_cast<const PolylineEnt &>(e).shownVertices())
                    if (v.bulge != 0) {
                        curved = true;
                        break;
                    }
            }
            if (!hatched && !curved) {
                scratch.geo.valid = false;
                makeGeo(e, ctx.bucket, scratch.geo);
                scratch.fillKnown = false;
                if (scratch.geo.pts.size() >= 2)
                    drawOutlined(e, scratch.geo, scratch, color, ctx, true);
                return;
            }
            [[fallthrough]];
        }
        case EntityKind::Circle:
        case EntityKind::Arc:
        case EntityKind::Ellipse: {
            DrawCache &dc = cacheOf(e, ctx);
            const Geo &g = geoOf(e, dc, ctx);
            if (g.pts.size() >= 2)
                drawOutlined(e, g, dc, color, ctx, true);
            return;
        }
        case EntityKind::Text: {
            const auto &t = static_cast<const TextEnt &>(e);
            DrawCache &dc = cacheOf(e, ctx);
            if (!dc.textKnown) {
                makeText(t.textString(), t.styleName(), t.height(), t.insertionPoint(), t.horJustify(), t.verJustify(), t.rotation(),
                         *ctx.home, dc.text);
                dc.textKnown = true;
            }
            drawText(dc.text, qrgbOf(color), ctx);
            return;
        }
        case EntityKind::Dimension:
            drawDimension(static_cast<const DimensionEnt &>(e), color, ctx);
            return;
        case EntityKind::Image:
            drawImage(static_cast<const ImageEnt &>(e), color, ctx);
            return;
        case EntityKind::Insert:
            drawInsert(static_cast<const InsertEnt &>(e), color, ctx);
            return;
        }
    }

    void drawText(const TextData &td, QRgb color, const Ctx &ctx)
    {
        if (!td.layout || !(td.layout->advance > 0) || !(td.em > 0) || !std::isfinite(td.em))
            return;
        const double emPx = td.em * ctx.scale;
        if (emPx < 0.5)
            return;
        const TextLayout &lay = *td.layout;
        const Affine2D m = ctx.m * td.local;
        if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.c) || !std::isfinite(m.d) || !std::isfinite(m.e)
            || !std::isfinite(m.f))
            return;
        if (emPx < opt.textGreekPixels) {
            // Too small to read: a line where the text runs.
            ++stats.greeked;
            setPlainPen(color);
            const double y = lay.ascent * td.em * 0.35;
            lineDev(mapPt(m, {0, y}), mapPt(m, {td.width, y}));
            return;
        }
        const double k = td.em / TextEngine::kRefPixelSize;
        const Affine2D glyphToDevice = m * Affine2D::scaling(k, -k);
        // Exclusive-or and very large text go as outlines (the rasteriser clips those).
        if (xorMode || !lay.run.rawFont().isValid() || emPx > 2000) {
            out->noPen();
            out->brush(color);
            out->transform(qtransform(glyphToDevice));
            out->path(lay.outline());
        } else {
            setPlainPen(color);
            out->transform(qtransform(glyphToDevice));
            out->glyphs(lay.run);
        }
        out->identity();
        if (lay.underline || lay.strikeOut) {
            const double lw = std::max(lay.lineWidth * td.em, 1.0 / ctx.scale);
            auto bar = [&](double y) {
                const QPointF q[4] = {mapPt(m, {0, y}), mapPt(m, {td.width, y}), mapPt(m, {td.width, y + lw}), mapPt(m, {0, y + lw})};
                polygonDev(q, 4, color, false);
            };
            if (lay.underline)
                bar(-lay.underlinePos * td.em - lw / 2);
            if (lay.strikeOut)
                bar(lay.strikeOutPos * td.em - lw / 2);
        }
    }

    void drawDimension(const DimensionEnt &dim, quint32 color, const Ctx &ctx)
    {
        DrawCache &dc = cacheOf(dim, ctx);
        if (!dc.partsKnown) {
            dc.parts = dim.parts();
            if (const DimStyle *st = ctx.home->dimStyles().find(dim.styleName())) {
                dc.hasDimStyle = true;
                dc.dimLine = st->dimLineColor();
                dc.extLine = st->extLineColor();
                dc.dimText = st->textColor();
            }
            makeText(dc.parts.text, dc.parts.textStyle, dc.parts.textHeight, dc.parts.textPoint, 6, 8, dc.parts.textAngle,
                     *ctx.home, dc.text);
            dc.partsKnown = true;
        }
        const DimensionEnt::Parts &p = dc.parts;
        auto styleColor = [&](Color c) { return !dc.hasDimStyle || c.kind == Color::Kind::ByBlock ? color : resolve(c, dim, ctx); };
        const quint32 lineColor = styleColor(dc.dimLine);
        const quint32 extColor = styleColor(dc.extLine);
        if (setOutlinePen(dim, extColor, ctx)) {
            lineDev(mapPt(ctx.m, p.ext1a), mapPt(ctx.m, p.ext1b));
            lineDev(mapPt(ctx.m, p.ext2a), mapPt(ctx.m, p.ext2b));
        }
        if (setOutlinePen(dim, lineColor, ctx))
            lineDev(mapPt(ctx.m, p.foot1), mapPt(ctx.m, p.foot2));
        for (const Pt *a : {p.arrow1, p.arrow2}) {
            const QPointF q[3] = {mapPt(ctx.m, a[0]), mapPt(ctx.m, a[1]), mapPt(ctx.m, a[2])};
            if (std::fabs((q[1].x() - q[0].x()) * (q[2].y() - q[0].y()) - (q[1].y() - q[0].y()) * (q[2].x() - q[0].x())) < 0.5)
                continue; // under a pixel: the dimension line covers it
            polygonDev(q, 3, qrgbOf(lineColor), false);
        }
        drawText(dc.text, qrgbOf(styleColor(dc.dimText)), ctx);
    }

    const QImage *imageLevel(const ImageDef &def, double devW, double devH)
    {
        auto it = images.find(&def);
        if (it == images.end() || it->data != def.data().constData() || it->size != def.data().size()) {
            ImageLevels lv;
            lv.data = def.data().constData();
            lv.size = def.data().size();
            QImage img = QImage::fromData(def.data());
            if (!img.isNull()) {
                img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
                lv.levels.push_back(img);
                while (img.width() > 64 && img.height() > 64) {
                    img = img.scaled(img.width() / 2, img.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    lv.levels.push_back(img);
                }
            }
            it = images.insert(&def, lv);
        }
        if (it->levels.empty())
            return nullptr;
        const QImage *best = &it->levels.front();
        for (const QImage &l : it->levels) {
            if (l.width() >= devW && l.height() >= devH)
                best = &l;
            else
                break;
        }
        return best;
    }

    void drawImage(const ImageEnt &im, quint32 color, const Ctx &ctx)
    {
        const std::vector<Pt> c = im.corners();
        const ImageDef *def = im.imageFileName().isEmpty() ? nullptr : ctx.home->images().find(im.imageFileName());
        if (!def && !im.imageFileName().isEmpty())
            def = ctx.home->images().findByFileName(im.imageFileName());
        const QPointF A = mapPt(ctx.m, c[3]), B = mapPt(ctx.m, c[2]), C = mapPt(ctx.m, c[0]);
        const double devW = std::hypot(B.x() - A.x(), B.y() - A.y()), devH = std::hypot(C.x() - A.x(), C.y() - A.y());
        if (!std::isfinite(devW) || !std::isfinite(devH) || !std::isfinite(A.x()) || !std::isfinite(A.y()))
            return;
        const QImage *img = def && devW >= 0.5 && devH >= 0.5 ? imageLevel(*def, devW, devH) : nullptr;
        if (!img) {
            // No picture: its frame.
            if (setOutlinePen(im, color, ctx)) {
                const QPointF q[4] = {mapPt(ctx.m, c[0]), mapPt(ctx.m, c[1]), mapPt(ctx.m, c[2]), mapPt(ctx.m, c[3])};
                polylineDev(q, 4, true);
            }
            return;
        }
        // Picture pixel (0, 0) at the rectangle's upper corner, rows downwards.
        const double iw = img->width(), ih = img->height();
        const QTransform t((B.x() - A.x()) / iw, (B.y() - A.y()) / iw, (C.x() - A.x()) / ih, (C.y() - A.y()) / ih, A.x(), A.y());
        out->transform(t);
        if (xorMode && img->hasAlphaChannel())
            out->image(QPointF(0, 0), img->convertToFormat(QImage::Format_RGB32));
        else
            out->image(QPointF(0, 0), *img);
        out->identity();
    }

    const BlockList &blockList(const Block &b)
    {
        const quint64 gen = doc.derivedGeneration() * 1000003ull + docGen;
        BlockList &bl = blockLists[&b];
        if (bl.gen == gen && bl.gen != 0 && bl.frame == frameNo)
            return bl;
        const size_t sig = contentSignature(b);
        bl.frame = frameNo;
        if (bl.gen == gen && bl.gen != 0 && bl.signature == sig)
            return bl;
        if (bl.version != 0) {
            ++blockRebuilds;
            // Pictures of the old content go.
            for (auto it = sprites.begin(); it != sprites.end();) {
                if (it->first.block == &b) {
                    spriteBytes -= it->second.image.sizeInBytes();
                    it = sprites.erase(it);
                } else {
                    ++it;
                }
            }
        }
        bl.gen = gen;
        bl.signature = sig;
        ++bl.version;
        bl.items.clear();
        bl.maxPen = 0;
        const Document *home = b.document() ? b.document() : &doc;
        for (const EntityPtr &e : b.entities()) {
            if (e->highLight() == 2)
                continue;
            if (e->layerName() != QLatin1String("0")) {
                const Layer *l = layerOf(*e, *home);
                if (l && l->frozen())
                    continue;
            }
            bl.items.push_back(e.get());
            bl.maxPen = std::max(bl.maxPen, drawnPenWidth(e->penWidth()));
        }
        bl.box = b.bbox();
        return bl;
    }

    static Affine2D insertMatrix(const InsertEnt &ins, const Block &b)
    {
        const Pt base = b.basePoint();
        const Pt at = ins.insertionPoint();
        return Affine2D::translation(at.x, at.y) * Affine2D::rotation(ins.rotation()) * Affine2D::scaling(ins.xScale(), ins.yScale())
            * Affine2D::translation(-base.x, -base.y);
    }

    void drawBlockContent(const BlockList &bl, Ctx inner)
    {
        for (const Entity *e : bl.items) {
            inner.layer = nullptr;
            drawEntity(*e, inner);
        }
    }

    void drawInsert(const InsertEnt &ins, quint32 color, const Ctx &ctx)
    {
        if (ctx.depth >= kMaxBlockDepth)
            return;
        // Top-level inserts keep their block and placement (the name lookup is costly).
        Slot *sl = ctx.depth == 0 ? slotOf(ins, ctx) : nullptr;
        InsertPlace *dc = sl ? &sl->place : nullptr;
        if (!dc || !dc->block || dc->gen != frameDerived) {
            const Block *found = ins.blockRef();
            if (!found)
                found = ctx.home->blocks().find(ins.blockName());
            if (!found)
                return;
            if (!dc)
                dc = &scratchPlace;
            dc->block = found;
            dc->m = insertMatrix(ins, *found);
            dc->gen = frameDerived;
        }
        const Block *b = dc->block;
        const BlockList &bl = blockList(*b);
        if (bl.items.empty() || bl.box.isEmpty())
            return;
        const Affine2D full = ctx.m * dc->m;
        const Box &bb = bl.box;
        const QPointF q[4] = {mapPt(full, {bb.xmin, bb.ymin}), mapPt(full, {bb.xmax, bb.ymin}), mapPt(full, {bb.xmax, bb.ymax}),
                              mapPt(full, {bb.xmin, bb.ymax})};
        bool finite = false;
        const QRectF db = boundsOf(q, 4, &finite);
        if (!finite)
            return;
        if (ctx.depth == 0 && !db.intersects(clipRect.adjusted(-2, -2, 2, 2)))
            return;
        const double size = std::max(db.width(), db.height());
        if (size < opt.insertBoxPixels) {
            ++stats.insertBoxes;
            setPlainPen(qrgbOf(color));
            if (size < 1.5) {
                const QPointF c = db.center();
                out->points(&c, 1);
            } else {
                polylineDev(q, 4, true);
            }
            return;
        }
        Ctx inner;
        inner.inBlock = true;
        inner.blockColor = color;
        inner.depth = ctx.depth + 1;
        inner.home = b->document() ? b->document() : ctx.home;
        if (!xorMode && ctx.depth == 0 && opt.spritePixels > 0 && size <= opt.spritePixels && !opt.antialias) {
            if (drawSprite(*b, bl, full, color, inner))
                return;
        }
        ++stats.inserts;
        inner.m = full;
        inner.scale = std::sqrt(std::fabs(full.det()));
        inner.bucket = bucketOf(inner.scale);
        drawBlockContent(bl, inner);
    }

    bool drawSprite(const Block &b, const BlockList &bl, const Affine2D &full, quint32 color, Ctx inner)
    {
        SpriteKey key{&b, color, full.a, full.b, full.c, full.d};
        auto it = sprites.find(key);
        if (it == sprites.end()) {
            // The block under the linear part only; the picture's corner sits on a whole pixel.
            const Affine2D lin{full.a, full.b, full.c, full.d, 0, 0};
            const Box &bb = bl.box;
            const QPointF q[4] = {mapPt(lin, {bb.xmin, bb.ymin}), mapPt(lin, {bb.xmax, bb.ymin}), mapPt(lin, {bb.xmax, bb.ymax}),
                                  mapPt(lin, {bb.xmin, bb.ymax})};
            const QRectF r = boundsOf(q, 4);
            const double scale = std::sqrt(std::fabs(lin.det()));
            const int margin = 2 + int(std::ceil(std::min(bl.maxPen * scale, 64.0)));
            const double ox = std::floor(r.left()) - margin, oy = std::floor(r.top()) - margin;
            const int w = int(std::ceil(r.right()) - ox) + margin, h = int(std::ceil(r.bottom()) - oy) + margin;
            if (w <= 0 || h <= 0 || w > 4 * opt.spritePixels + 200 || h > 4 * opt.spritePixels + 200)
                return false;
            Sprite s;
            s.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
            s.image.fill(Qt::transparent);
            s.offset = QPointF(ox, oy);
            {
                QPainter sp(&s.image);
                Out spriteOut(sp, nullptr, penCache);
                Out *saved = out;
                const QRectF savedClip = clipRect, savedSafe = safeRect;
                out = &spriteOut;
                clipRect = QRectF(0, 0, w, h);
                safeRect = clipRect.adjusted(-kSafeCoord, -kSafeCoord, kSafeCoord, kSafeCoord);
                inner.m = Affine2D::translation(-ox, -oy) * lin;
                inner.scale = scale;
                inner.bucket = bucketOf(scale);
                drawBlockContent(bl, inner);
                out = saved;
                clipRect = savedClip;
                safeRect = savedSafe;
            }
            // Bounded memory: start over when the pictures grow large.
            const qint64 bytes = s.image.sizeInBytes();
            if (spriteBytes + bytes > 64ll * 1024 * 1024) {
                sprites.clear();
                spriteBytes = 0;
            }
            spriteBytes += bytes;
            it = sprites.emplace(key, std::move(s)).first;
        }
        ++stats.sprites;
        const QPointF at(std::round(full.e + it->second.offset.x()), std::round(full.f + it->second.offset.y()));
        out->image(at, it->second.image);
        return true;
    }

    // ---- top level ----
    Ctx topCtx(const Entity &e) const
    {
        Ctx c;
        c.m = view.affine();
        c.scale = view.scale;
        c.bucket = bucketOf(view.scale);
        c.home = &homeOf(e);
        return c;
    }

    // Entities smaller than a pixel are one pixel of their colour.
    bool drawAsDot(const Entity &e, const Box &b, const Ctx &ctx)
    {
        if (e.kind() == EntityKind::Insert)
            return false; // inserts have their own box rule
        if (b.isEmpty() || !b.isFinite())
            return false;
        if (b.width() * ctx.scale >= 1.0 || b.height() * ctx.scale >= 1.0)
            return false;
        const Color c = e.penStyle() == LineTypeId::Invisible && e.isFilled() ? e.fillColor() : e.penColor();
        setPlainPen(qrgbOf(resolve(c, e, ctx)));
        const QPointF p = mapPt(ctx.m, b.center());
        out->points(&p, 1);
        ++stats.dots;
        return true;
    }

    void beginFrame(Out &o, const ViewMapping &v, const QRectF &clip, const RenderOptions &options, bool xr)
    {
        out = &o;
        view = v;
        opt = options;
        clipRect = clip;
        safeRect = clip.adjusted(-kSafeCoord, -kSafeCoord, kSafeCoord, kSafeCoord);
        xorMode = xr;
        ++frameNo;
        frameDerived = doc.derivedGeneration() * 1000003ull + docGen;
        dashCache.clear();
        penCache.clear();
        stats = Stats();
        // The palette is set without telling anyone: pictures of blocks follow it here.
        size_t ph = 0;
        const Palette &pal = doc.palette();
        for (int i = 0; i < 256; ++i)
            ph = ph * 1099511628211ull ^ pal.rgb(i);
        if (ph != paletteHash) {
            paletteHash = ph;
            sprites.clear();
            spriteBytes = 0;
        }
        if (metricsGen != textMetricsGeneration()) {
            metricsGen = textMetricsGeneration();
            for (Slot &sl : slots)
                sl.dc.reset();
        }
    }

    // The selection look: the entity's outline again, dashed in the highlight colour.
    void drawSelectionLook(const Entity &e)
    {
        const Affine2D m = view.affine();
        // The look follows the drawing's own rules for objects too small to show their
        // shape: a dot under a pixel, an insert's box under the insert box size. A whole
        // plan selected at its extents is mostly such objects.
        const bool insert = e.kind() == EntityKind::Insert;
        const Box b = e.bbox();
        if (!b.isEmpty() && b.isFinite()) {
            const double w = b.width() * view.scale, h = b.height() * view.scale;
            if (insert ? std::max(w, h) < 1.5 : (w < 1.0 && h < 1.0)) {
                const QPointF c = mapPt(m, b.center());
                if (clipRect.adjusted(-2, -2, 2, 2).contains(c)) {
                    setPlainPen(opt.highlightColor);
                    out->points(&c, 1);
                }
                return;
            }
        }
        const bool box = insert && !b.isEmpty() && std::max(b.width(), b.height()) * view.scale < opt.insertBoxPixels;
        ShapeGeom g;
        e.shape(Affine2D::identity(), insert && !box ? ShapeMode::Content : ShapeMode::Pick, g, 0);
        static const QVector<qreal> dashed{3, 3};
        out->pen(PenKey{opt.highlightColor, 0, kSelectionLookPen}, &dashed);
        segs.clear();
        for (const ShapePrim &pr : g.prims) {
            if (!pr.isArc) {
                segs.emplace_back(mapPt(m, pr.p0), mapPt(m, pr.p1));
                continue;
            }
            const int n = segmentsFor(std::fabs(pr.arc.radius) * view.scale, pr.arc.sweep, kFlatTolerance);
            QPointF prev = mapPt(m, pr.arc.startPoint());
            for (int i = 1; i <= n; ++i) {
                const QPointF cur = mapPt(m, pr.arc.pointAt(pr.arc.start + pr.arc.sweep * i / n));
                segs.emplace_back(prev, cur);
                prev = cur;
            }
        }
        for (const auto &area : g.areas) {
            for (size_t i = 0; i < area.size(); ++i)
                segs.emplace_back(mapPt(m, area[i]), mapPt(m, area[(i + 1) % area.size()]));
        }
        const QRectF r = clipRect.adjusted(-2, -2, 2, 2);
        std::vector<QLineF> vis;
        vis.reserve(segs.size());
        for (QLineF l : segs) {
            QPointF a = l.p1(), b = l.p2();
            if (ClipSegmentToRect(a, b, r))
                vis.emplace_back(a, b);
        }
        if (!vis.empty())
            out->lines(vis.data(), int(vis.size()));
    }

    void drawGrips(const Entity &e)
    {
        const Affine2D m = view.affine();
        const double h = opt.gripPixels / 2.0;
        setPlainPen(qRgb(0, 0, 0));
        out->brush(opt.gripColor);
        for (const Pt &p : e.gripPoints()) {
            const QPointF c = mapPt(m, p);
            if (!clipRect.adjusted(-h, -h, h, h).contains(c))
                continue;
            const QPointF sq[4] = {{c.x() - h, c.y() - h}, {c.x() + h, c.y() - h}, {c.x() + h, c.y() + h}, {c.x() - h, c.y() + h}};
            out->polygon(sq, 4);
        }
    }

    static Stats countsBetween(const Stats &a, const Stats &b)
    {
        Stats d;
        d.inserts = b.inserts - a.inserts;
        d.sprites = b.sprites - a.sprites;
        d.insertBoxes = b.insertBoxes - a.insertBoxes;
        d.greeked = b.greeked - a.greeked;
        d.dots = b.dots - a.dots;
        return d;
    }
    Stats countsSince(const Stats &before) const { return countsBetween(before, stats); }
    void addCounts(const Stats &c)
    {
        stats.inserts += c.inserts;
        stats.sprites += c.sprites;
        stats.insertBoxes += c.insertBoxes;
        stats.greeked += c.greeked;
        stats.dots += c.dots;
    }

    // Whether this full redraw keeps (and may replay) what each entity drew: only the
    // whole device, while the view, options and document state stay what they were.
    bool keepScreen(const ViewMapping &v, const QRectF &device, QPainter &painter)
    {
        // The screen only (pictures and pages are drawn once), and its whole image.
        const QPaintDevice *pd = painter.device();
        if (!opt.keepForRedraw || !pd || pd->devType() != QInternal::Image || device != QRectF(0, 0, pd->width(), pd->height()))
            return false;
        // Block content changes without a report: look once at every block of this
        // document's table that was drawn (only they are drawn by its entities; other
        // blocks, drawn in previews, may be gone).
        for (const auto &b : doc.blocks())
            if (blockLists.contains(b.get()))
                blockList(*b);
        ScreenKey key;
        key.scale = v.scale;
        key.ox = v.ox;
        key.oy = v.oy;
        key.device = device;
        key.opt = opt;
        key.palette = paletteHash;
        key.derived = doc.derivedGeneration();
        key.doc = docGen;
        key.metrics = metricsGen;
        key.blockRebuilds = blockRebuilds;
        // Changed and erased entities leave their old ops behind: start afresh when half
        // of the list is waste.
        if (!(key == screenKey) || (screenGarbage > 4096 && screenGarbage * 2 > screen.ops.size())) {
            dropScreen();
            screenKey = key;
        }
        return true;
    }

    void render(QPainter &painter, const ViewMapping &v, const QRect &clip, const RenderOptions &options)
    {
        QRectF dc = clip.isNull() ? QRectF(0, 0, painter.device() ? painter.device()->width() : 0,
                                           painter.device() ? painter.device()->height() : 0)
                                  : QRectF(clip);
        Out o(painter, recorder, penCache);
        beginFrame(o, v, dc, options, false);
        painter.save();
        if (!clip.isNull())
            painter.setClipRect(clip);
        painter.setRenderHint(QPainter::Antialiasing, opt.antialias);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.resetTransform();

        // What the view shows, with a margin for pens and arrowheads.
        const double margin = 4 / v.scale;
        const Box visible = Box::of(v.unmap(dc.bottomLeft()), v.unmap(dc.topRight())).inflated(margin);
        if (!extentsValid) {
            allBox = Box();
            syncOrder();
            for (const Slot &sl : slots) {
                if (sl.e->highLight() == 2)
                    continue;
                const Layer *l = sl.e->layer();
                if (l && l->frozen())
                    continue;
                const Box b = sl.e->bbox();
                if (b.isFinite())
                    allBox.add(b);
            }
            extentsValid = true;
        }

        // Selection feedback of the sets, asked of each set's own member index (a whole plan
        // selected is no reason to index it again per paint).
        std::vector<const SelectionSet *> groupLook, groupGrips;
        const SelectionSets &sets = doc.sets();
        for (int i = 0; i < sets.count(); ++i) {
            const SelectionSet *s = sets.at(i);
            if (opt.selectionLook && s->groupHighlight() && s->count() > 0)
                groupLook.push_back(s);
            if (opt.grips && s->showGrips() && s->count() > 0)
                groupGrips.push_back(s);
        }
        const auto inAny = [](const std::vector<const SelectionSet *> &in, const Entity &e) {
            for (const SelectionSet *s : in)
                if (s->contains(&e))
                    return true;
            return false;
        };
        std::vector<const Entity *> looks, grips;

        Ctx base;
        base.m = v.affine();
        base.scale = v.scale;
        base.bucket = bucketOf(v.scale);
        auto feedback = [&](const Entity &e) {
            if (opt.selectionLook && (e.highLight() == 1 || (!groupLook.empty() && inAny(groupLook, e))))
                looks.push_back(&e);
            if (opt.grips && (e.showGrips() || (!groupGrips.empty() && inAny(groupGrips, e))))
                grips.push_back(&e);
        };
        // False when the entity is not shown (hidden or on a frozen layer).
        auto drawTop = [&](const Entity &e) {
            if (e.highLight() == 2)
                return false;
            Ctx ctx = base;
            ctx.home = &homeOf(e);
            Slot *sl = current && current->e == &e ? current : nullptr;
            ctx.layer = sl ? slotLayer(*sl, *ctx.home) : layerOf(e, *ctx.home);
            if (ctx.layer && ctx.layer->frozen())
                return false;
            ++stats.entities;
            if (!drawAsDot(e, sl ? slotBox(*sl) : e.bbox(), ctx))
                drawEntity(e, ctx);
            feedback(e);
            return true;
        };

        if (visible.contains(allBox) || allBox.isEmpty()) {
            syncOrder();
            compactGeo();
            const bool keep = keepScreen(v, dc, painter);
            for (Slot &sl : slots) {
                if (keep && sl.keptGen == screenGen) {
                    if (sl.drawn) {
                        ++stats.entities;
                        addCounts(sl.counts);
                        o.replay(screen, sl.opBegin, sl.opEnd);
                        feedback(*sl.e);
                    }
                    continue;
                }
                current = &sl;
                if (keep && screen.bytes() < kMaxScreenBytes) {
                    const Stats before = stats;
                    sl.opBegin = quint32(screen.ops.size());
                    o.keep(&screen);
                    sl.drawn = drawTop(*sl.e);
                    o.keep(nullptr);
                    sl.opEnd = quint32(screen.ops.size());
                    sl.keptGen = screenGen;
                    sl.counts = countsSince(before);
                } else {
                    drawTop(*sl.e);
                }
            }
            current = nullptr;
        } else {
            for (const EntityPtr &e : doc.queryBox(visible))
                drawTop(*e);
        }
        stats.keptOps = qint64(screen.ops.size());
        for (const Entity *e : looks)
            drawSelectionLook(*e);
        for (const Entity *e : grips)
            drawGrips(*e);
        painter.restore();
        out = nullptr;
    }

    void renderEntity(QPainter &painter, const Entity &e, const ViewMapping &v, const RenderOptions &options, bool xr)
    {
        const QRectF dc(0, 0, painter.device() ? painter.device()->width() : 0, painter.device() ? painter.device()->height() : 0);
        Out o(painter, recorder, penCache);
        beginFrame(o, v, dc, options, xr);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, !xr && opt.antialias);
        painter.setRenderHint(QPainter::TextAntialiasing, !xr);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !xr);
        painter.resetTransform();
        Ctx ctx = topCtx(e);
        ctx.layer = layerOf(e, *ctx.home);
        if (e.highLight() != 2 && !(ctx.layer && ctx.layer->frozen()))
            drawEntity(e, ctx);
        painter.restore();
        out = nullptr;
    }
};

// ---------------------------------------------------------------------------------------

Renderer::Renderer(Document &doc) : d(std::make_unique<Impl>(doc)) {}
Renderer::~Renderer() = default;
Document &Renderer::document() const { return d->doc; }
void Renderer::clearCaches() { d->clearAll(); }
void Renderer::setRecorder(PrimitiveRecorder *recorder) { d->recorder = recorder; }
const Renderer::Stats &Renderer::lastStats() const { return d->stats; }

void Renderer::render(QPainter &painter, const ViewMapping &view, const QRect &clip, const RenderOptions &opt)
{
    d->render(painter, view, clip, opt);
}

void Renderer::renderEntity(QPainter &painter, const Entity &e, const ViewMapping &view, const RenderOptions &opt, bool xorMode)
{
    d->renderEntity(painter, e, view, opt, xorMode);
}

} // namespace vd
