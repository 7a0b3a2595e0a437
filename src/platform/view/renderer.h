#pragma once
// Draws a drawing document with QPainter: every entity kind, palette colours with the
// BYLAYER / BYBLOCK rules, line types, solid and hatch fills, texts, dimensions, pictures,
// block inserts, the selection look and grips. Screens, pictures and printers share it.
//
// Speed: entities come from the spatial index (only what the view shows), hatch lines are
// computed once per entity, texts once per (font, string), pictures keep scaled levels,
// and small inserts are drawn from cached pictures of their block (or as their box below
// a few pixels). A full redraw of the screen keeps what each entity drew, and the next one
// of the same view replays it (RenderOptions::keepForRedraw).
#include "platform/vd/vd_grip.h"
#include "platform/view/view_state.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <QTransform>

#include <memory>
#include <vector>

class QPainter;

namespace vd {

class Document;
class Entity;

struct RenderOptions
{
    // Antialiased lines and fills (pictures and thumbnails); screens draw crisp pixels.
    bool antialias = false;
    // HighLight 1 and the group highlight of selection sets drawn with the selection look.
    bool selectionLook = true;
    // Grips of entities and selection sets that show them.
    bool grips = true;
    // Inserts smaller than this many pixels are drawn as their box.
    double insertBoxPixels = 3;
    // Texts whose em is smaller than this many pixels are drawn as a line.
    double textGreekPixels = 4;
    // Inserts up to this size (pixels) are drawn from a cached picture of their block.
    int spritePixels = 48;
    QRgb highlightColor = qRgb(0, 120, 215);
    QRgb gripColor = qRgb(0, 0, 255);
    int gripPixels = kGripPixels;
    // Every colour drawn as its inverse (the not-exclusive-or mode of the render surface).
    bool invertColours = false;
    // Keep what each entity drew, so the next full redraw of the same view replays it (the
    // screen's surface; a picture or a page is drawn once).
    bool keepForRedraw = false;
};

// Records what the renderer asks of QPainter, in device pixels, so a benchmark can replay
// exactly the same primitives with plain QPainter calls (the "floor").
class PrimitiveRecorder
{
public:
    enum class Kind { Pen, NoPen, Brush, NoBrush, Transform, Polyline, Polygon, Lines, Points, Path, Image, Glyphs, Rect };
    struct Op
    {
        Kind kind;
        QPen pen;
        QColor color;
        QTransform transform;
        QPolygonF poly;
        QVector<QLineF> lines;
        QPainterPath path;
        QImage image;
        QGlyphRun glyphs;
        QRectF rect;
        QPointF point;
    };
    void clear() { m_ops.clear(); }
    size_t size() const { return m_ops.size(); }
    void replay(QPainter &p) const;
    void add(Op op) { m_ops.push_back(std::move(op)); }

private:
    std::vector<Op> m_ops;
};

class Renderer
{
public:
    // Keeps caches for this document; they follow its changes.
    explicit Renderer(Document &doc);
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    Document &document() const;

    // Draws what the view shows into the painter (whose device pixels are the view's),
    // within `clip` (device pixels; a null rect means the whole device). The ground is the
    // caller's.
    void render(QPainter &painter, const ViewMapping &view, const QRect &clip, const RenderOptions &opt = {});
    // One entity, free or in the document, as previews draw it. `xorMode`: the painter is
    // in an exclusive-or raster mode, so no antialiasing and texts as outlines.
    void renderEntity(QPainter &painter, const Entity &e, const ViewMapping &view, const RenderOptions &opt = {},
                      bool xorMode = false);

    // Drops every cache (the document's own change reports drop what they touch).
    void clearCaches();
    void setRecorder(PrimitiveRecorder *recorder);

    struct Stats
    {
        int entities = 0;    // drawn top-level entities
        int inserts = 0;     // inserts drawn from their block
        int sprites = 0;     // inserts drawn from a cached picture
        int insertBoxes = 0; // inserts drawn as their box
        int greeked = 0;     // texts drawn as a line
        int dots = 0;        // entities smaller than a pixel
        qint64 keptOps = 0;  // calls kept for the next redraw of the same view
    };
    const Stats &lastStats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Colour helpers: a palette colour (Windows order 0x00BBGGRR) as QRgb and back.
inline QRgb qrgbOf(quint32 colorref) { return qRgb(colorref & 255, (colorref >> 8) & 255, (colorref >> 16) & 255); }
inline quint32 colorrefOf(QRgb c) { return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16); }

} // namespace vd
