#pragma once
// Drawing entities: the common properties every kind has and the ten kinds with their
// geometry. Entities are shared objects (EntityPtr): free ones live outside any document,
// selection sets keep erased ones readable.
#include "platform/vd/vd_core.h"
#include "platform/vd/vd_geom.h"
#include "platform/vd/vd_xprop.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

class Document;
class Block;
class Layer;
class Entity;
using EntityPtr = std::shared_ptr<Entity>;

// A link to a document that goes null when the document is destroyed, so entities kept
// after their document (undo, clipboard) never point at freed memory.
struct DocLink
{
    Document *doc = nullptr;
};
class DocRef
{
public:
    DocRef() = default;
    DocRef &operator=(Document *d); // takes the document's link
    operator Document *() const { return m_link ? m_link->doc : nullptr; }
    Document *operator->() const { return m_link ? m_link->doc : nullptr; }

private:
    std::shared_ptr<DocLink> m_link;
};

// Outline of an entity in world coordinates for hit tests, crossing windows and
// intersections: straight segments and circular arcs, plus areas that count as "inside"
// (filled shapes, texts, images and the oriented box of an insert).
struct ShapePrim
{
    bool isArc = false;
    Pt p0, p1;
    ArcGeom arc;
};
struct ShapeGeom
{
    std::vector<ShapePrim> prims;
    std::vector<std::vector<Pt>> areas;
    void addSegment(Pt a, Pt b) { prims.push_back({false, a, b, {}}); }
    void addArc(const ArcGeom &a) { prims.push_back({true, a.startPoint(), a.endPoint(), a}); }
    void addChain(const std::vector<Pt> &pts, bool closed);
};
// Pick: inserts count as their oriented box. Content: inserts give their block's geometry.
enum class ShapeMode { Pick, Content };

class Entity : public std::enable_shared_from_this<Entity>, protected XPropOwner
{
public:
    virtual ~Entity();
    Entity(const Entity &) = delete;
    Entity &operator=(const Entity &) = delete;

    EntityKind kind() const { return m_kind; }
    QString typeName() const { return typeNameOf(m_kind); }

    // ---- identity and ownership ----
    // Hexadecimal text, unique in its document and never reused; "" before the entity was
    // first added. An erased entity keeps its handle (undo reads it).
    QString handle() const;
    quint64 handleValue() const { return m_handle; }
    // The document the entity belongs to, was erased from, or was made for (styles and
    // blocks are resolved there); nullptr for a free entity made without one.
    Document *document() const { return m_doc; }
    Block *block() const { return m_owner == Owner::Block ? m_block : nullptr; }
    bool isInDocument() const { return m_owner == Owner::Document; } // top level
    bool isInBlock() const { return m_owner == Owner::Block; }
    bool isFree() const { return m_owner == Owner::Free; }
    bool isErased() const { return m_erased; }

    // ---- common properties ----
    const QString &layerName() const { return m_layer; }
    void setLayerName(const QString &name); // the layer is made when the document lacks it
    Layer *layer() const;                   // nullptr while free or when the layer is gone
    const QString &label() const { return m_label; }
    void setLabel(const QString &v);
    const QString &url() const { return m_url; }
    void setUrl(const QString &v);
    const QString &toolTip() const { return m_toolTip; }
    void setToolTip(const QString &v);
    Color penColor() const { return m_penColor; }
    void setPenColor(Color c);
    int penStyle() const { return m_penStyle; }
    void setPenStyle(int id);
    double penWidth() const { return m_penWidth; }
    void setPenWidth(double inches);
    int lineWeight() const { return m_lineWeight; }
    void setLineWeight(int w);
    // Fill: mode 0 none, 1 solid, 12 pattern. Kept on every kind, used by closed shapes.
    int fillMode() const { return m_fillMode; }
    void setFillMode(int mode);
    Color fillColor() const { return m_fillColor; }
    void setFillColor(Color c);
    Color fillBkColor() const { return m_fillBkColor; }
    void setFillBkColor(Color c);
    const QString &hatchBlock() const { return m_hatchBlock; }
    void setHatchBlock(const QString &pattern);
    double hatchScale() const { return m_hatchScale; }
    void setHatchScale(double s);
    double hatchAngle() const { return m_hatchAngle; }
    void setHatchAngle(double radians);
    // 0 drawn, 1 drawn highlighted (selection look), 2 hidden: not drawn, printed or picked.
    // Only 2 counts as a document change; the selection look leaves the modified flag alone.
    int highLight() const { return m_highLight; }
    void setHighLight(int v);
    bool showGrips() const { return m_showGrips; }
    void setShowGrips(bool on) { m_showGrips = on; }

    XPropList &xprops() { return m_xprops; }
    const XPropList &xprops() const { return m_xprops; }

    // rect, circle, arc, ellipse, polyline
    virtual bool isClosedShape() const { return false; }
    bool isFilled() const { return isClosedShape() && m_fillMode != 0; }

    // ---- geometry ----
    // (xmin, ymin, xmax, ymax) of the geometry as drawn; block coordinates for an entity
    // inside a block. Empty box when there is nothing to measure.
    Box bbox() const;
    // Box of the geometry under a further transform (exact for curves).
    virtual Box boxUnder(const Affine2D &m, int depth = 0) const = 0;
    virtual void transform(const Affine2D &m) = 0;
    void move(Pt from, Pt to);
    void rotate(Pt centre, double radians);
    void scale(Pt centre, double sx, double sy);
    // Copies of this entity under m as free entities; kinds that cannot carry the map
    // (a circle under unequal scales) become another kind.
    virtual std::vector<EntityPtr> transformedCopies(const Affine2D &m) const;
    // A free copy with the same properties, label, URL and extended properties; no handle.
    EntityPtr clone() const;
    // The same, made for another document (its styles and blocks resolve there).
    EntityPtr cloneFor(Document *home) const;
    // Every stored field put back as `kept` holds it (a clone() of this entity taken earlier),
    // the handle, the document and the place in it kept: sameContent(kept, false) holds after.
    // Nothing for an entity of another kind.
    void restoreFrom(const Entity &kept);
    // Recomputes derived values; they are lazy, so this is never required.
    void update();

    virtual void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const = 0;
    // Point pick within tol: outlines within tol, filled shapes, texts, images and inserts inside.
    bool hitTest(Pt p, double tol) const;
    // Inside or crossing the box (crossing-window selection).
    bool intersectsBox(const Box &box) const;
    // Points where this entity meets another; extend bit 1 makes this line (or arc's circle)
    // endless, bit 2 the other's.
    std::vector<Pt> intersectWith(const Entity &other, int extend = 0) const;
    // The free entities an explode of this one gives (none when it cannot be exploded).
    virtual std::vector<EntityPtr> explodeParts() const { return {}; }

    // Grips: line 0 start, 1 end; polyline one per vertex; rectangle and image 0 insertion
    // corner, 1 opposite corner, 2 along the width, 3 along the height; circle 0 centre,
    // 1..4 quadrants; arc 0 centre, 1 start, 2 end; ellipse 0 centre, 1 and 2 major-axis
    // ends, 3 and 4 minor-axis ends; text and insert 0 insertion point; dimension 0
    // DefPoint1, 1 DefPoint2, 2 text, 3 the dimension line's end at DefPoint2.
    virtual std::vector<Pt> gripPoints() const = 0;
    // Index of the grip within tol of p, -1 when none (a dimension's text grip is refused).
    int gripAt(Pt p, double tol) const;
    // Moves grip i by (dx, dy) as the kind reshapes; false for an unknown index.
    virtual bool moveGrip(int index, double dx, double dy) = 0;

    // Every stored field equal (doubles bit-exact); handles too when asked.
    bool sameContent(const Entity &o, bool compareHandles = true) const;

protected:
    explicit Entity(EntityKind kind);
    virtual EntityPtr makeEmpty() const = 0;
    virtual void copyGeometryFrom(const Entity &o) = 0;
    virtual bool sameGeometry(const Entity &o) const = 0;
    // Box depends on the document's tables (text styles, dim styles, blocks).
    virtual bool dependsOnTables() const { return false; }
    void touch(bool geometry);
    void xpropsChanged() override;
    quint64 geometryGeneration() const;
    // Hatch angle follows a rotation of the shape.
    void turnHatch(const Affine2D &m);
    // Puts this entity's home document and properties on another: all of them, or only the
    // layer and pen (parts of an explode).
    void copyCommonTo(Entity &dst, bool all) const;
    // For a kind that keeps a shape derived from its geometry (a text's corners): whether
    // one is kept; it is dropped whenever the box is.
    bool shapeKept() const { return m_shapeKept; }
    void setShapeKept() const { m_shapeKept = true; }

private:
    friend class Document;
    friend class Block;
    friend class SpatialIndex;
    friend struct FileCodec;
    friend EntityPtr createEntity(EntityKind kind, Document *home);
    enum class Owner : quint8 { Free, Document, Block };

    EntityKind m_kind;
    Owner m_owner = Owner::Free;
    bool m_erased = false;
    bool m_showGrips = false;
    bool m_indexed = false;    // in the document's spatial index under m_indexedBox
    bool m_indexDirty = false; // queued for re-indexing
    mutable bool m_boxValid = false;
    mutable bool m_shapeKept = false; // a kind's own derived shape, dropped with the box
    qint8 m_highLight = 0;
    quint64 m_handle = 0;
    qint64 m_pos = -1; // slot in the document's draw order
    DocRef m_doc;
    Block *m_block = nullptr;

    QString m_layer = QStringLiteral("0");
    QString m_label, m_url, m_toolTip, m_hatchBlock;
    Color m_penColor = Color::byLayer();
    Color m_fillColor = Color::byLayer();
    Color m_fillBkColor = Color::index(0);
    int m_penStyle = 0;
    int m_lineWeight = 0;
    int m_fillMode = 0;
    double m_penWidth = 0;
    double m_hatchScale = 1;
    double m_hatchAngle = 0;
    XPropList m_xprops{this};

    mutable Box m_box;
    mutable quint64 m_boxGen = 0;
    Box m_indexedBox;
    mutable Layer *m_layerCache = nullptr;
    mutable quint64 m_layerGen = 0;
};

// ---- the ten kinds ----

class LineEnt : public Entity
{
public:
    LineEnt() : Entity(EntityKind::Line) {}
    Pt startPoint() const { return m_start; }
    void setStartPoint(Pt p);
    Pt endPoint() const { return m_end; }
    void setEndPoint(Pt p);
    double length() const { return distance(m_start, m_end); }

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<LineEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

private:
    Pt m_start, m_end;
};

struct Vertex
{
    double x = 0;
    double y = 0;
    double bulge = 0; // of the segment from this vertex to the next: tan(sweep/4), + counter-clockwise
    Pt pt() const { return {x, y}; }
    bool operator==(const Vertex &o) const;
};

// Each inner corner of a path cut back along both of its segments, by the smaller of
// `maximumCut` and half of each, and the two cuts joined by an arc: n > 2 vertices become
// 2n - 2 (the form curved wires are kept in). A path of two vertices or fewer is as given.
std::vector<Vertex> roundCorners(const std::vector<Vertex> &corners, double maximumCut);

class PolylineEnt : public Entity
{
public:
    PolylineEnt() : Entity(EntityKind::Polyline) {}
    int vertexCount() const { return int(m_v.size()); }
    const std::vector<Vertex> &vertices() const { return m_v; }
    void setVertices(std::vector<Vertex> v);
    // Drawn and picked with its corners rounded (roundCorners) by this cut, while its
    // vertices stay the corners, which its grips edit: a curved wire held open for editing
    // shows the curve it is kept with. 0 (the default) draws the vertices as they are. A
    // state of the entity on screen: neither copied with it nor written to files.
    double shownCornerCut() const { return m_cornerCut; }
    void setShownCornerCut(double cut);
    // The path as drawn: the vertices, or their rounded form.
    const std::vector<Vertex> &shownVertices() const { return m_cornerCut > 0 ? m_shown : m_v; }
    // What a curved wire held open for editing was opened from: its rounded vertices and data
    // string, with the corners they opened to. Kept for the curved wire routines, which give
    // that form back when the wire is let go with those corners. Like the shown cut, a state
    // of the entity alone: neither copied with it nor written to files.
    struct OpenedForm
    {
        std::vector<Vertex> Rounded, Corners;
        QString Url;
    };
    const std::optional<OpenedForm> &openedForm() const { return m_opened; }
    void setOpenedForm(std::optional<OpenedForm> form) { m_opened = std::move(form); }
    Vertex vertexAt(int i) const;              // throws DrawError 9
    void setVertexAt(int i, const Vertex &v);  // throws DrawError 9
    void appendVertex(const Vertex &v);
    void insertVertex(int i, const Vertex &v); // before i; i == count appends
    void removeVertex(int i);
    double bulge(int i) const;
    void setBulge(int i, double b);
    // Closed when the last vertex equals the first (walls) or the shape is filled.
    bool isClosedPath() const;
    bool isClosedShape() const override { return true; }
    // The path as points, bulges flattened.
    std::vector<Pt> flattened(double tolerance = 0) const;

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;
    // Lines and "VDARC"s.
    std::vector<EntityPtr> explodeParts() const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<PolylineEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

private:
    void checkIndex(int i) const;
    // After every change of the vertices.
    void verticesChanged();
    std::vector<Vertex> m_v;
    double m_cornerCut = 0;
    std::vector<Vertex> m_shown;
    std::optional<OpenedForm> m_opened;
};

// Rectangle: lower-left corner (before rotation), width and height (either may be
// negative), rotation about the insertion point. Also the model of "VDBOX".
class RectEnt : public Entity
{
public:
    RectEnt() : Entity(EntityKind::Rect) {}
    Pt insertionPoint() const { return m_ins; }
    void setInsertionPoint(Pt p);
    double width() const { return m_w; }
    void setWidth(double w);
    double height() const { return m_h; }
    void setHeight(double h);
    double rotation() const { return m_rot; }
    void setRotation(double radians);
    // Insertion corner, then along the width, the opposite corner, along the height.
    std::vector<Pt> corners() const;
    bool isClosedShape() const override { return true; }

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    explicit RectEnt(EntityKind k) : Entity(k) {}
    EntityPtr makeEmpty() const override { return std::make_shared<RectEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

    Pt m_ins;
    double m_w = 0, m_h = 0, m_rot = 0;
};

class CircleEnt : public Entity
{
public:
    CircleEnt() : Entity(EntityKind::Circle) {}
    Pt centerPoint() const { return m_c; }
    void setCenterPoint(Pt p);
    double radius() const { return m_r; }
    void setRadius(double r);
    bool isClosedShape() const override { return true; }

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    std::vector<EntityPtr> transformedCopies(const Affine2D &m) const override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<CircleEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

private:
    Pt m_c;
    double m_r = 0;
};

// Arc from StartAngle counter-clockwise to EndAngle (radians).
class ArcEnt : public Entity
{
public:
    ArcEnt() : Entity(EntityKind::Arc) {}
    Pt centerPoint() const { return m_c; }
    void setCenterPoint(Pt p);
    double radius() const { return m_r; }
    void setRadius(double r);
    double startAngle() const { return m_a0; }
    void setStartAngle(double radians);
    double endAngle() const { return m_a1; }
    void setEndAngle(double radians);
    ArcGeom geom() const;
    bool isClosedShape() const override { return true; }

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    std::vector<EntityPtr> transformedCopies(const Affine2D &m) const override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<ArcEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

private:
    Pt m_c;
    double m_r = 0, m_a0 = 0, m_a1 = 0;
};

// Ellipse: centre, semi-axes, major-axis angle; start and end parameter angles
// (both 0: the whole ellipse).
class EllipseEnt : public Entity
{
public:
    EllipseEnt() : Entity(EntityKind::Ellipse) {}
    Pt centerPoint() const { return m_c; }
    void setCenterPoint(Pt p);
    double majorLength() const { return m_major; }
    void setMajorLength(double v);
    double minorLength() const { return m_minor; }
    void setMinorLength(double v);
    double majorAngle() const { return m_angle; }
    void setMajorAngle(double radians);
    double startAngle() const { return m_a0; }
    void setStartAngle(double radians);
    double endAngle() const { return m_a1; }
    void setEndAngle(double radians);
    bool isWhole() const { return m_a0 == m_a1; }
    // Start parameter and signed sweep.
    double sweep() const;
    // The points of a polyline following the ellipse with n segments.
    std::vector<Pt> toPolyline(int n = 50) const;
    bool isClosedShape() const override { return true; }

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<EllipseEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

private:
    Pt m_c;
    double m_major = 0, m_minor = 0, m_angle = 0, m_a0 = 0, m_a1 = 0;
};

// Single-line text. Geometry: em = 1.25 x Height; the box runs from the font's descent to
// its ascent; HorJustify 0 left, 2 right, 6 centre; VerJustify 8 puts the insertion point
// at the bottom of the box, any other value on the baseline.
class TextEnt : public Entity
{
public:
    TextEnt() : Entity(EntityKind::Text) {}
    Pt insertionPoint() const { return m_ins; }
    void setInsertionPoint(Pt p);
    const QString &textString() const { return m_text; }
    void setTextString(const QString &s);
    double height() const { return m_height; }
    void setHeight(double h);
    const QString &styleName() const { return m_style; }
    void setStyleName(const QString &name);
    int horJustify() const { return m_hj; }
    void setHorJustify(int v);
    int verJustify() const { return m_vj; }
    void setVerJustify(int v);
    double rotation() const { return m_rot; }
    void setRotation(double radians);
    int flag() const { return m_flag; }
    void setFlag(int v);

    // The text's box corners (lower-left, lower-right, upper-right, upper-left) in the
    // entity's coordinates, from the current text metrics.
    std::vector<Pt> boxCorners() const;

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<TextEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;
    bool dependsOnTables() const override { return true; }

private:
    // The box corners, kept: a block's texts are measured again for every turned insert.
    const std::array<Pt, 4> &corners() const;

    Pt m_ins;
    QString m_text;
    double m_height = 0.125;
    QString m_style = QStringLiteral("STANDARD");
    int m_hj = 0, m_vj = 0;
    double m_rot = 0;
    int m_flag = 0;
    mutable std::array<Pt, 4> m_corners;
    mutable quint64 m_cornersGen = 0;
};

// Dimension: type 0 rotated (measured along Rotation), 1 aligned (along DefPoint1 to 2).
class DimensionEnt : public Entity
{
public:
    DimensionEnt() : Entity(EntityKind::Dimension) {}
    int dimType() const { return m_type; }
    void setDimType(int t);
    Pt defPoint1() const { return m_p1; }
    void setDefPoint1(Pt p);
    Pt defPoint2() const { return m_p2; }
    void setDefPoint2(Pt p);
    Pt linePosition() const { return m_line; }
    void setLinePosition(Pt p);
    double rotation() const { return m_rot; }
    void setRotation(double radians);
    // The shown text, as the program writes it (never re-formatted here).
    const QString &dimText() const { return m_text; }
    void setDimText(const QString &s);
    const QString &styleName() const { return m_style; }
    void setStyleName(const QString &name);
    // Measured: aligned, the distance DefPoint1 to DefPoint2; rotated, that distance
    // projected on Rotation.
    double dimLength() const;

    // The drawn parts: dimension line ends (feet), extension lines, arrowheads, text placing.
    struct Parts
    {
        Pt foot1, foot2;
        Pt ext1a, ext1b, ext2a, ext2b;
        Pt arrow1[3], arrow2[3];
        Pt textPoint; // bottom centre of the text
        double textAngle = 0;
        double textHeight = 0;
        QString text;
        QString textStyle;
    };
    Parts parts() const;

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;
    // Lines, filled arrowheads (closed polylines) and the text.
    std::vector<EntityPtr> explodeParts() const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<DimensionEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;
    bool dependsOnTables() const override { return true; }

private:
    int m_type = 0;
    Pt m_p1, m_p2, m_line;
    double m_rot = 0;
    QString m_text;
    QString m_style = QStringLiteral("Standard");
};

// Picture: placed like a rectangle; ImageFileName is the key into the image table.
class ImageEnt : public RectEnt
{
public:
    ImageEnt() : RectEnt(EntityKind::Image) {}
    const QString &imageFileName() const { return m_image; }
    // Sets the key only; a name the document's image table lacks shows no picture. Pictures
    // enter the table only through ImageTable::add / addFromFile, called by the commands
    // where the user picks a file.
    void setImageFileName(const QString &name);
    int display() const { return m_display; }
    void setDisplay(int v);
    bool isClosedShape() const override { return false; }
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<ImageEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;

private:
    QString m_image;
    int m_display = 9;
};

// Block reference.
class InsertEnt : public Entity
{
public:
    InsertEnt() : Entity(EntityKind::Insert) {}
    const QString &blockName() const { return m_blockName; }
    void setBlockName(const QString &name);
    Pt insertionPoint() const { return m_ins; }
    void setInsertionPoint(Pt p);
    double xScale() const { return m_sx; }
    void setXScale(double s);
    double yScale() const { return m_sy; }
    void setYScale(double s);
    double rotation() const { return m_rot; }
    void setRotation(double radians);

    // The block in the entity's document (nullptr when missing).
    Block *blockRef() const;
    // Block coordinates to the entity's coordinates (base point to the insertion point).
    Affine2D matrix() const;
    // The same for the block already found (nullptr when missing).
    Affine2D matrix(const Block *block) const;
    // The block's box carried by the matrix: four corners (empty when no block).
    std::vector<Pt> orientedBox() const;

    Box boxUnder(const Affine2D &m, int depth = 0) const override;
    void transform(const Affine2D &m) override;
    std::vector<Pt> gripPoints() const override;
    bool moveGrip(int index, double dx, double dy) override;
    void shape(const Affine2D &m, ShapeMode mode, ShapeGeom &out, int depth = 0) const override;
    // The block's entities under the matrix, in block order.
    std::vector<EntityPtr> explodeParts() const override;

protected:
    EntityPtr makeEmpty() const override { return std::make_shared<InsertEnt>(); }
    void copyGeometryFrom(const Entity &o) override;
    bool sameGeometry(const Entity &o) const override;
    bool dependsOnTables() const override { return true; }

private:
    QString m_blockName;
    Pt m_ins;
    double m_sx = 1, m_sy = 1, m_rot = 0;
};

// Nesting depth beyond which block references are not followed (guards self-reference).
constexpr int kMaxBlockDepth = 32;
// Outline size beyond which nested block content is not followed further.
constexpr size_t kMaxShapePrims = 200000;

// Factory of free entities by kind or by type name ("VDBOX" makes a rectangle). With a
// document, the entity takes the document's current settings (layer, pen, fill, text).
EntityPtr createEntity(EntityKind kind, Document *home = nullptr);
// The same for readers that make a whole drawing's entities at once (see vd_slabs.h).
EntityPtr createEntityInSlabs(EntityKind kind);
EntityPtr createEntityByTypeName(const QString &typeName, Document *home = nullptr); // nullptr for an unknown name
template <class T> std::shared_ptr<T> entityCast(const EntityPtr &e) { return std::dynamic_pointer_cast<T>(e); }

} // namespace vd
