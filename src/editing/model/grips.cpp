/*
 * Reshapes one selected entity by dragging one of its grips. GripKindOf picks a kind from label
 * fields 1 to 4 and the entity's type. GripDrag::Begin records the entity, its label angle (field
 * 9) and scale reference, greys it and builds preview copies; Step moves those copies with the
 * cursor and writes the read-outs; Finish copies the previewed geometry into the real entity;
 * Restore puts back its selection look. The calls run in that order: Begin, any number of Steps,
 * then Finish and Restore. DrawGripDragStep wraps one Step with erasing and redrawing the previews
 * on a canvas.
 */
#include "editing/model/grips.h"

#include "canvas/model/text_dim_styles.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/object_kind.h"
#include "document/model/project_check.h"
#include "editing/model/corner_geometry.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/curved_wire.h"
#include "plan/model/walls.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"

#include <cmath>

namespace {
const QString Comma = QStringLiteral(",");

QString Field(const QString &label, int n) { return GetDelimitedField(label, n, Comma).trimmed(); }
double FieldNumber(const QString &label, int n) { return Field(label, n).toDouble(); }

// Greyed while dragged.
const vd::Color Grey = vd::Color::index(8);

// A preview copy: never in a drawing, always drawn (a text box boundary rests hidden).
vd::EntityPtr PreviewCopy(const vd::EntityPtr &e, int colorIndex)
{
    // The clone is never added to a document; callers draw it straight onto the canvas.
    vd::EntityPtr c = e->clone();
    c->setHighLight(0);
    c->setShowGrips(false);
    c->setPenColor(vd::Color::index(colorIndex));
    return c;
}

// A dotted rectangle outline.
void MakeDotted(vd::Entity &e, int colorIndex, double rotation)
{
    e.setPenColor(vd::Color::index(colorIndex));
    e.setPenStyle(2);
    e.setPenWidth(0);
    e.setFillMode(0);
    e.setHighLight(0);
    e.setShowGrips(false);
    // Only rectangles take the rotation; any other entity kind keeps its own.
    if (auto *r = dynamic_cast<vd::RectEnt *>(&e))
        r->setRotation(rotation);
}

template <class T> std::shared_ptr<T> As(const vd::EntityPtr &e) { return vd::entityCast<T>(e); }

double Dir(vd::Pt a, vd::Pt b) { return vd::normAngle(vd::direction(a, b)); }

// Which corner of a rectangle a grip drags (insertion, opposite, along the width, along
// the height), as GetObjectCornerPoints numbers them.
int DraggedCorner(long grip)
{
    // Grip 0 maps to corner 0, grip 2 to corner 1 and grip 3 to corner 3. Grip 1 and any other
    // index fall to corner 2, the corner opposite the insertion point.
    switch (grip) {
    case 0: return 0;
    case 2: return 1;
    case 3: return 3;
    default: return 2;
    }
}

void MakeSquare(vd::RectEnt &r)
{
    // Shrinks the longer side to the shorter side's size and keeps its sign. For example, w=-5 and
    // h=3 gives w=-3. A rectangle that is already square is left unchanged.
    const double w = r.width(), h = r.height();
    if (std::fabs(w) > std::fabs(h))
        r.setWidth(std::copysign(std::fabs(h), w));
    else if (std::fabs(h) > std::fabs(w))
        r.setHeight(std::copysign(std::fabs(w), h));
}

void SetVertexKeepBulge(vd::PolylineEnt &pl, long i, vd::Pt p)
{
    // An index outside the vertex range does nothing. The vertex is read whole and only x and y
    // are replaced, so its bulge and other data stay.
    if (i < 0 || i >= pl.vertexCount())
        return;
    vd::Vertex v = pl.vertexAt(int(i));
    v.x = p.x;
    v.y = p.y;
    pl.setVertexAt(int(i), v);
}

// The extension line's length from a definition point to the dimension line.
double ExtensionLength(const vd::DimensionEnt &d, vd::Pt def, double r)
{
    // Meets the dimension line, taken through its position at angle r, with the perpendicular
    // through def. If the two lines do not meet, the length is 0.
    const auto meet = GetDimensionLineIntersection(d.linePosition(), r, def, r + vd::kPi / 2);
    return meet ? vd::distance(def, *meet) : 0.0;
}
} // namespace

GripKind GripKindOf(const vd::Entity &e)
{
    // Every field is parsed with toLong, so a blank or missing field counts as 0.
    const QString label = e.label();
    const long main = Field(label, 1).toLong();
    const long sub = Field(label, 2).toLong();
    const long item = Field(label, 3).toLong();
    const long wire = Field(label, 4).toLong();
    const vd::EntityKind k = e.kind();
    // Gives the wanted kind only when the entity's type matches; otherwise Other, so a mislabelled
    // entity can still begin a drag but takes no step.
    const auto is = [&](vd::EntityKind want, GripKind kind) { return k == want ? kind : GripKind::Other; };
    if (main == 1 && sub == 1 && item == 1)
        return is(vd::EntityKind::Polyline, GripKind::Wall);
    // Items 250 to 253 are never reshaped. Item 254 depends on field 4: values 1 and 2 give Wire,
    // 3 gives SweepingWire, and anything else gives Other.
    if (item >= 250 && item <= 254) {
        if (item != 254)
            return GripKind::Other;
        if (wire == 1 || wire == 2)
            return is(vd::EntityKind::Polyline, GripKind::Wire);
        if (wire == 3)
            return is(vd::EntityKind::Polyline, GripKind::SweepingWire);
        return GripKind::Other;
    }
    // Every other non-negative item is None, which makes Begin refuse the drag.
    if (item >= 0)
        return GripKind::None;
    // Each negative code from -1 to -11 names one entity type, except -8, which is not listed.
    // Codes -8 and below -11 fall to Other. Code -7 checks the text box role instead of the entity
    // type.
    switch (item) {
    case -1: return is(vd::EntityKind::Line, GripKind::Line);
    case -2: return is(vd::EntityKind::Polyline, GripKind::Polyline);
    case -3: return is(vd::EntityKind::Rect, GripKind::Rectangle);
    case -4: return is(vd::EntityKind::Circle, GripKind::Circle);
    case -5: return is(vd::EntityKind::Ellipse, GripKind::Ellipse);
    case -6: return is(vd::EntityKind::Polyline, GripKind::Arc);
    case -7: return TextBoxRoleOf(e) != TextBoxNone ? GripKind::TextBox : GripKind::Other;
    case -9: return is(vd::EntityKind::Image, GripKind::ImageBox);
    case -10: return is(vd::EntityKind::Dimension, GripKind::Dimension);
    case -11: return is(vd::EntityKind::Rect, GripKind::Box);
    default: return GripKind::Other;
    }
}

bool GripDrag::Begin(vd::Document &drawing, const vd::EntityPtr &entity, long gripIndex, vd::Pt start)
{
    // Only a null entity or the None kind is refused. Other still begins: it greys the entity but
    // makes no copy, so its Step and Finish do nothing.
    if (!entity)
        return false;
    GripKind kind = GripKindOf(*entity);
    if (kind == GripKind::None)
        return false;
    vd::EntityPtr boundary;
    // A text box is dragged through its boundary. If the boundary is not a rectangle, the drag
    // falls back to Other.
    if (kind == GripKind::TextBox) {
        boundary = GetTextBoxBoundary(drawing, entity);
        if (!As<vd::RectEnt>(boundary))
            kind = GripKind::Other;
    }
    m_doc = &drawing;
    m_entity = entity;
    m_boundary = boundary;
    m_kind = kind;
    m_grip = gripIndex;
    m_label = entity->label();
    // Field 9 holds the angle in radians, which SetLabelAngle writes back as RadiansText.
    m_r = FieldNumber(m_label, 9);
    m_scaleReference = MeasuringScaleReference(m_label);
    m_savedPen = entity->penColor();
    // m_start and m_last are set equal, so Moved() stays false until a Step reaches a different
    // point.
    m_start = m_last = start;
    m_begun = true;

    entity->setShowGrips(false);
    bool grey = true;
    switch (m_kind) {
    case GripKind::Wall: {
        grey = false;
        // The wall is reshaped as its body rectangle. If the conversion fails, the drag becomes
        // Other with no copy.
        m_copy = ConvertWallPolylineToRect(entity);
        if (!m_copy) {
            m_kind = GripKind::Other;
            break;
        }
        MakeDotted(*m_copy, 8, As<vd::RectEnt>(m_copy)->rotation());
        // Vertex 3 and 0 are the start end, 1 and 2 the far end (4 repeats 0). The drag
        // always moves the rectangle's far end; for the start end it is turned round.
        long g = m_grip;
        if (g == 2)
            g = 1;
        else if (g == 3 || g == 4)
            g = 0;
        // Example: grip 3 becomes g=0, so the rectangle and m_r are turned by π and g becomes 1.
        // Step can then always stretch grip 1 along the width.
        if (g == 0) {
            m_r += vd::kPi;
            m_copy->rotate(GetBoundingBoxCentre(m_copy), vd::kPi);
            g = 1;
        }
        m_grip = g;
        break;
    }
    case GripKind::Box:
        // The square copy and its dotted outline are both shown. The starting corners let grip 0
        // keep the far corner fixed in Step.
        m_copy = PreviewCopy(entity, 255);
        m_outline = entity->clone();
        MakeDotted(*m_outline, 2, m_r);
        m_startCorners = GetObjectCornerPoints(m_copy);
        break;
    case GripKind::Rectangle:
        m_copy = PreviewCopy(entity, 255);
        m_outline = entity->clone();
        MakeDotted(*m_outline, 8, m_r);
        break;
    case GripKind::ImageBox: {
        const auto image = As<vd::ImageEnt>(entity);
        // The outline is a new rectangle made over the image's insertion point, width and height.
        // It is created for the document but never added to it.
        auto outline = As<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &drawing));
        outline->setInsertionPoint(image->insertionPoint());
        outline->setWidth(image->width());
        outline->setHeight(image->height());
        MakeDotted(*outline, 2, m_r);
        m_outline = outline;
        m_copy = PreviewCopy(entity, 255);
        m_startCorners = GetObjectCornerPoints(m_copy);
        break;
    }
    case GripKind::TextBox:
        grey = false;
        // The boundary's copy is the working shape, and the boundary's own grips are hidden while
        // dragging. The text box itself is not greyed.
        m_copy = PreviewCopy(boundary, 255);
        boundary->setShowGrips(false);
        boundary->update();
        m_outline = boundary->clone();
        MakeDotted(*m_outline, 8, m_r);
        break;
    case GripKind::Dimension:
        // The copy keeps the entity's own pen, because dimensions are drawn over the screen
        // snapshot. m_extension1 lets StepDimension keep the first extension line's length.
        m_copy = PreviewCopy(entity, 0);
        m_copy->setPenColor(m_savedPen);
        {
            const auto d = As<vd::DimensionEnt>(entity);
            m_extension1 = ExtensionLength(*d, d->defPoint1(), m_r);
        }
        break;
    case GripKind::Polyline: {
        m_copy = PreviewCopy(entity, 255);
        const auto pl = As<vd::PolylineEnt>(entity);
        const long n = pl->vertexCount();
        // Read-out 0 is the segment ending at the grip and read-out 1 the segment starting there.
        // The first vertex has no segment before it and the last has none after it.
        if (m_grip > 0 && m_grip < n)
            SetPropertyReadout(0, vd::distance(pl->vertexAt(int(m_grip - 1)).pt(), pl->vertexAt(int(m_grip)).pt()),
                               true, Conversion());
        if (m_grip >= 0 && m_grip < n - 1)
            SetPropertyReadout(1, vd::distance(pl->vertexAt(int(m_grip + 1)).pt(), pl->vertexAt(int(m_grip)).pt()),
                               true, Conversion());
        break;
    }
    case GripKind::Line:
    case GripKind::Circle:
    case GripKind::Ellipse:
    case GripKind::Arc:
    case GripKind::Wire:
    case GripKind::SweepingWire:
        m_copy = PreviewCopy(entity, 255);
        break;
    case GripKind::Other:
    case GripKind::None:
        break;
    }
    // A wire's or a wall's other corners, where a drop on their grips lands.
    m_landings.clear();
    if (m_kind == GripKind::Wire || m_kind == GripKind::SweepingWire || m_kind == GripKind::Wall) {
        const std::vector<vd::Pt> corners = entity->gripPoints();
        // The comparison is by position, so every grip point equal to the dragged one is left out,
        // including a closing vertex that repeats it. An out-of-range grip index keeps all the
        // points.
        for (const vd::Pt corner : corners)
            if (gripIndex < 0 || size_t(gripIndex) >= corners.size() || corner != corners[size_t(gripIndex)])
                m_landings.push_back(corner);
    }
    // Walls, text boxes and Other keep their pen; Restore puts the saved pen back either way.
    if (grey && m_kind != GripKind::Other)
        entity->setPenColor(Grey);
    entity->update();
    return true;
}

std::vector<vd::EntityPtr> GripDrag::Previews() const
{
    // The same list must be drawn before and after each Step so that the exclusive-or drawing
    // erases the old preview. Box shows the copy and its outline; rectangles, images and text
    // boxes show only the outline; Other and None show nothing.
    switch (m_kind) {
    case GripKind::Box: return {m_copy, m_outline};
    case GripKind::Rectangle:
    case GripKind::ImageBox:
    case GripKind::TextBox: return {m_outline};
    case GripKind::Wall:
    case GripKind::Line:
    case GripKind::Polyline:
    case GripKind::Circle:
    case GripKind::Ellipse:
    case GripKind::Arc:
    case GripKind::Wire:
    case GripKind::SweepingWire:
    case GripKind::Dimension: return {m_copy};
    default: return {};
    }
}

void GripDrag::SetLabelAngle(double r)
{
    // Updates m_r, the degree read-out and field 9 of the working label. Finish writes that label
    // back for lines, arcs, sweeping wires and dimensions.
    m_r = r;
    ShowAngleReadout(RadiansToDegrees(r));
    SetDataStringField(m_label, 9, RadiansText(r), Comma);
}

void GripDrag::StepRectangleOutline(vd::Pt p)
{
    const auto outline = As<vd::RectEnt>(m_outline);
    double dx = 0, dy = 0;
    const int corner = DraggedCorner(m_grip);
    // Grips 0 and 1 use GetCornerDragOffset. Any other grip projects the cursor's offset from its
    // corner onto the rotated width axis (dx) and height axis (dy).
    if (m_grip == 0 || m_grip == 1) {
        const auto d = GetCornerDragOffset(m_outline, p, m_grip, m_r);
        dx = d[0];
        dy = d[1];
    } else {
        const std::vector<vd::Vertex> corners = GetObjectCornerPoints(m_outline);
        if (corners.size() > size_t(corner)) {
            const vd::Pt d = p - corners[size_t(corner)].pt();
            dx = vd::dot(d, {std::cos(m_r), std::sin(m_r)});
            dy = vd::dot(d, {-std::sin(m_r), std::cos(m_r)});
        }
    }
    const vd::Pt u{std::cos(m_r), std::sin(m_r)};
    const vd::Pt v{-std::sin(m_r), std::cos(m_r)};
    vd::Pt ins = outline->insertionPoint();
    // Corners 1 and 2 grow the width on the far side. Corners 0 and 3 move the insertion point
    // along the width and shrink the width by the same amount, and the height works alike.
    // Example: r=0, corner 3, cursor 2 right and 1 up of that corner: the insertion point moves 2
    // in x, the width loses 2 and the height gains 1.
    if (corner == 1 || corner == 2) {
        outline->setWidth(outline->width() + dx);
    } else {
        ins = ins + u * dx;
        outline->setWidth(outline->width() - dx);
    }
    if (corner == 2 || corner == 3) {
        outline->setHeight(outline->height() + dy);
    } else {
        ins = ins + v * dy;
        outline->setHeight(outline->height() - dy);
    }
    // The insertion corner itself lands exactly on the cursor.
    outline->setInsertionPoint(corner == 0 ? p : ins);
    outline->update();
}

void GripDrag::StepDimension(vd::Pt p)
{
    const auto d = As<vd::DimensionEnt>(m_copy);
    // Grips 0 and 1 place the definition points directly. Grip 3 slides point 2 along the line at
    // angle m_r to the foot of the perpendicular from the cursor; any other grip moves neither
    // point.
    if (m_grip == 0) {
        d->setDefPoint1(p);
    } else if (m_grip == 1) {
        d->setDefPoint2(p);
    } else if (m_grip == 3) {
        if (const auto meet = GetDimensionLineIntersection(d->defPoint2(), m_r, p, m_r + vd::kPi / 2))
            d->setDefPoint2(*meet);
    }
    d->update();
    double length = d->dimLength();
    // The text shows the length divided by the wall scale factor, but only when the label has a
    // scale reference and the factor is not 0. Example: a length of 48 with factor 2 shows as 24.
    if (m_scaleReference != 0) {
        const double factor = WallScaleFactor();
        if (factor != 0)
            length /= factor;
    }
    d->setDimText(FormatInchesAsText(length, false));
    SetToolPathLabel(d->dimText());
    // Except for type 1, the extension line at the moved point is read out: slot 1 for grip 0,
    // slot 2 for the other grips. For type 1 the dimension line is rebuilt at the starting
    // extension length from point 1, and the label angle follows point 1 to point 2.
    if (d->dimType() != 1) {
        if (m_grip != 0)
            SetPropertyReadout(2, ExtensionLength(*d, d->defPoint2(), m_r), true, 0);
        else
            SetPropertyReadout(1, ExtensionLength(*d, d->defPoint1(), m_r), true, 0);
    } else if (m_grip != 3) {
        d->setLinePosition(vd::polar(d->defPoint1(), m_r + vd::kPi / 2, m_extension1));
        SetLabelAngle(Dir(d->defPoint1(), d->defPoint2()));
        d->update();
    }
}

void GripDrag::Step(vd::Pt p)
{
    // Does nothing before Begin. The cursor snaps to a landing corner first, so the delta, m_last
    // and every preview use the snapped point.
    if (!m_begun)
        return;
    if (const std::optional<vd::Pt> corner = CornerUnderPointer(MainToolCanvas(), p, m_landings))
        p = *corner;
    const vd::Pt delta = p - m_last;
    m_last = p;
    switch (m_kind) {
    case GripKind::Wall: {
        const auto rect = As<vd::RectEnt>(m_copy);
        // A wall always stretches its far end (grip 1, set up in Begin). The width grows by the
        // offset along the rectangle.
        const auto d = GetCornerDragOffset(m_copy, p, 1, m_r);
        rect->setWidth(rect->width() + d[0]);
        rect->update();
        SetPropertyReadout(1, std::fabs(rect->width()), true, 1);
        break;
    }
    case GripKind::Box: {
        StepRectangleOutline(p);
        const auto outline = As<vd::RectEnt>(m_outline);
        const auto copy = As<vd::RectEnt>(m_copy);
        // Grip 0 anchors the copy at the starting corner 2 with negated sizes, so the square grows
        // from the corner that stays put. MakeSquare then evens the sides.
        if (m_grip == 0 && m_startCorners.size() > 2) {
            copy->setInsertionPoint(m_startCorners[2].pt());
            copy->setWidth(-outline->width());
            copy->setHeight(-outline->height());
        } else {
            copy->setInsertionPoint(outline->insertionPoint());
            copy->setWidth(outline->width());
            copy->setHeight(outline->height());
        }
        MakeSquare(*copy);
        copy->update();
        SetPropertyReadout(0, std::fabs(copy->width()), true, Conversion());
        break;
    }
    case GripKind::Rectangle:
    case GripKind::TextBox: {
        StepRectangleOutline(p);
        const auto outline = As<vd::RectEnt>(m_outline);
        const auto copy = As<vd::RectEnt>(m_copy);
        copy->setInsertionPoint(outline->insertionPoint());
        copy->setWidth(outline->width());
        copy->setHeight(outline->height());
        copy->update();
        SetPropertyReadout(0, std::fabs(outline->width()), true, Conversion());
        SetPropertyReadout(1, std::fabs(outline->height()), true, Conversion());
        break;
    }
    case GripKind::ImageBox: {
        StepRectangleOutline(p);
        const auto outline = As<vd::RectEnt>(m_outline);
        const auto copy = As<vd::RectEnt>(m_copy);
        copy->setHeight(outline->height());
        copy->setWidth(outline->width());
        if (m_grip == 0 && m_startCorners.size() > 2) {
            // For grip 0, the insertion point is found from the fixed starting corner 2: down by
            // the height (m_r + 3π/2), then back by the width. The opposite corner therefore stays
            // where it was.
            const vd::Pt up = vd::polar(m_startCorners[2].pt(), m_r + 3 * vd::kPi / 2, outline->height());
            copy->setInsertionPoint(vd::polar(up, m_r + vd::kPi, outline->width()));
        } else {
            copy->setInsertionPoint(outline->insertionPoint());
        }
        copy->update();
        break;
    }
    case GripKind::Circle: {
        const auto c = As<vd::CircleEnt>(m_copy);
        // The radius is the distance from the centre to the cursor, and the read-out shows the
        // diameter.
        c->setRadius(vd::distance(c->centerPoint(), p));
        c->update();
        SetPropertyReadout(0, 2 * c->radius(), true, Conversion());
        break;
    }
    case GripKind::Line: {
        const auto l = As<vd::LineEnt>(m_copy);
        if (m_grip == 0)
            l->setStartPoint(p);
        else
            l->setEndPoint(p);
        l->update();
        SetPropertyReadout(0, l->length(), true, Conversion());
        SetLabelAngle(Dir(l->startPoint(), l->endPoint()));
        break;
    }
    case GripKind::Polyline: {
        const auto pl = As<vd::PolylineEnt>(m_copy);
        SetVertexKeepBulge(*pl, m_grip, p);
        pl->update();
        const long n = pl->vertexCount();
        if (m_grip > 0 && m_grip < n) {
            const vd::Pt a = pl->vertexAt(int(m_grip - 1)).pt(), b = pl->vertexAt(int(m_grip)).pt();
            SetPropertyReadout(0, vd::distance(a, b), true, Conversion(), 2, RadiansToDegrees(Dir(a, b)));
        }
        if (m_grip >= 0 && m_grip < n - 1) {
            const vd::Pt a = pl->vertexAt(int(m_grip + 1)).pt(), b = pl->vertexAt(int(m_grip)).pt();
            SetPropertyReadout(1, vd::distance(a, b), true, Conversion(), 2, RadiansToDegrees(Dir(a, b)));
        }
        const vd::Box box = pl->bbox();
        // Read-out 2 shows the bounding box's height and width, skipped while the box is empty.
        if (!box.isEmpty())
            SetPropertyReadout(2, box.height(), true, Conversion(), 1, box.width());
        break;
    }
    case GripKind::Wire: {
        const auto pl = As<vd::PolylineEnt>(m_copy);
        SetVertexKeepBulge(*pl, m_grip, p);
        pl->update();
        break;
    }
    case GripKind::Arc:
    case GripKind::SweepingWire: {
        const auto pl = As<vd::PolylineEnt>(m_copy);
        SetVertexKeepBulge(*pl, m_grip, p);
        pl->update();
        // Read-out 0 and the label angle always follow the first segment, from vertex 0 to vertex
        // 1, whatever vertex is dragged.
        if (pl->vertexCount() >= 2) {
            const vd::Pt a = pl->vertexAt(0).pt(), b = pl->vertexAt(1).pt();
            SetPropertyReadout(0, vd::distance(a, b), true, 1);
            SetLabelAngle(Dir(a, b));
        }
        break;
    }
    case GripKind::Ellipse: {
        const auto e = As<vd::EllipseEnt>(m_copy);
        const double before = e->majorAngle();
        // The library moves the grip by the cursor's delta, not to an absolute point.
        e->moveGrip(int(m_grip), delta.x, delta.y);
        e->update();
        // The axes traded places: the same point goes on following the cursor.
        if (e->majorAngle() != before) {
            switch (m_grip) {
            case 1: m_grip = 4; break;
            case 2: m_grip = 3; break;
            case 3: m_grip = 1; break;
            case 4: m_grip = 2; break;
            default: break;
            }
        }
        break;
    }
    case GripKind::Dimension: StepDimension(p); break;
    case GripKind::Other:
    case GripKind::None: break;
    }
}

bool GripDrag::Changes() const
{
    // A drag that came back to its starting point changes nothing for any kind.
    if (!Moved())
        return false;
    switch (m_kind) {
    case GripKind::Wall: {
        const std::vector<vd::Pt> corners = As<vd::RectEnt>(m_copy)->corners();
        // A wall whose first two rectangle corners coincide would have no length.
        return corners.size() < 2 || !IsOnePoint(corners[0], corners[1]);
    }
    case GripKind::Wire:
    case GripKind::SweepingWire: return !LeavesWireSegmentOfNoSize();
    default: return true;
    }
}

bool GripDrag::LeavesWireSegmentOfNoSize() const
{
    // Only the dragged vertex's two neighbours are compared. A vertex further along the wire may
    // coincide, which closes a loop and is allowed.
    const auto pl = As<vd::PolylineEnt>(m_copy);
    const long n = pl->vertexCount();
    if (m_grip < 0 || m_grip >= n)
        return false;
    const vd::Pt p = pl->vertexAt(int(m_grip)).pt();
    for (const long beside : {m_grip - 1, m_grip + 1})
        if (beside >= 0 && beside < n && IsOnePoint(p, pl->vertexAt(int(beside)).pt()))
            return true;
    return false;
}

void GripDrag::Finish(const QString &setName)
{
    // Nothing is written before Begin or for a drag that changes nothing; Restore is separate.
    if (!m_begun || !Changes())
        return;
    const vd::EntityPtr &e = m_entity;
    switch (m_kind) {
    case GripKind::Polyline:
        // Clears the polyline's two segment read-outs, then shares the Wire case's vertex copy.
        SetPropertyReadout(0, 0, true, 0);
        SetPropertyReadout(1, 0, true, 0);
        [[fallthrough]];
    case GripKind::Wire: {
        const auto pl = As<vd::PolylineEnt>(e);
        pl->setVertices(As<vd::PolylineEnt>(m_copy)->vertices());
        // A curved wire keeps its sharp corners while selected; its stored offsets are
        // made again from them so that rounding and undo agree with the new shape.
        if (m_kind == GripKind::Wire && Field(m_label, 4).toLong() == 1 && pl->vertexCount() > 2) {
            SmoothCurvedWire(pl, CurvedWireMaximumCut);
            RestoreCurvedWireVertices(pl);
        }
        pl->update();
        break;
    }
    case GripKind::Wall: {
        const auto copy = As<vd::RectEnt>(m_copy);
        // Turns the copy back to no rotation so its bounding box gives the true length and depth.
        // The closed five-vertex outline is then turned by the label's original angle, which
        // Begin's extra π never touched.
        copy->rotate(GetBoundingBoxCentre(m_copy), -copy->rotation());
        copy->update();
        const vd::Box box = copy->bbox();
        const auto wall = As<vd::PolylineEnt>(e);
        wall->setVertices({{box.xmin, box.ymin, 0},
                           {box.xmax, box.ymin, 0},
                           {box.xmax, box.ymax, 0},
                           {box.xmin, box.ymax, 0},
                           {box.xmin, box.ymin, 0}});
        wall->rotate(GetBoundingBoxCentre(e), FieldNumber(m_label, 9));
        wall->update();
        const double factor = WallScaleFactor();
        QString label = e->label();
        // Field 12 gets the length divided by the wall scale factor, or 0 when the factor is 0,
        // written with 15 significant digits. Example: a length of 96 with factor 2 stores 48.
        SetDataStringField(label, 12, QString::number(factor != 0 ? (box.xmax - box.xmin) / factor : 0, 'g', 15), Comma);
        e->setLabel(label);
        e->update();
        break;
    }
    case GripKind::Box: {
        // A Box drag never rotates, so unlike Rectangle no rotation is copied.
        const auto r = As<vd::RectEnt>(e), c = As<vd::RectEnt>(m_copy);
        r->setWidth(c->width());
        r->setHeight(c->height());
        r->setInsertionPoint(c->insertionPoint());
        r->update();
        break;
    }
    case GripKind::Rectangle:
    case GripKind::ImageBox: {
        const auto r = As<vd::RectEnt>(e), c = As<vd::RectEnt>(m_copy);
        r->setWidth(c->width());
        r->setHeight(c->height());
        r->setInsertionPoint(c->insertionPoint());
        r->setRotation(c->rotation());
        r->update();
        break;
    }
    case GripKind::Circle: {
        const auto c = As<vd::CircleEnt>(e), w = As<vd::CircleEnt>(m_copy);
        c->setRadius(w->radius());
        c->setCenterPoint(w->centerPoint());
        c->update();
        break;
    }
    case GripKind::Line: {
        const auto l = As<vd::LineEnt>(e), w = As<vd::LineEnt>(m_copy);
        // The label goes first so that the angle SetLabelAngle wrote into field 9 is kept.
        e->setLabel(m_label);
        l->setStartPoint(w->startPoint());
        l->setEndPoint(w->endPoint());
        l->update();
        break;
    }
    case GripKind::Arc:
    case GripKind::SweepingWire: {
        const auto pl = As<vd::PolylineEnt>(e), w = As<vd::PolylineEnt>(m_copy);
        e->setLabel(m_label);
        pl->setVertices(w->vertices());
        if (pl->vertexCount() > 0)
            pl->setBulge(0, w->bulge(0));
        pl->update();
        break;
    }
    case GripKind::Ellipse: {
        const auto el = As<vd::EllipseEnt>(e), w = As<vd::EllipseEnt>(m_copy);
        el->setStartAngle(w->startAngle());
        el->setEndAngle(w->endAngle());
        el->setCenterPoint(w->centerPoint());
        el->setMajorAngle(w->majorAngle());
        el->setMajorLength(w->majorLength());
        el->setMinorLength(w->minorLength());
        el->update();
        // An axis dragged down to nothing keeps a size that can still be picked.
        if (el->minorLength() < 0.03)
            el->setMinorLength(0.03);
        if (el->majorLength() < 0.03)
            el->setMajorLength(0.03);
        break;
    }
    case GripKind::Dimension: {
        const auto d = As<vd::DimensionEnt>(e), w = As<vd::DimensionEnt>(m_copy);
        e->setLabel(m_label);
        d->setDimText(w->dimText());
        d->setDefPoint1(w->defPoint1());
        d->setDefPoint2(w->defPoint2());
        d->setLinePosition(w->linePosition());
        d->update();
        break;
    }
    case GripKind::TextBox: {
        const auto b = As<vd::RectEnt>(m_boundary), c = As<vd::RectEnt>(m_copy);
        b->setWidth(c->width());
        b->setHeight(c->height());
        b->setInsertionPoint(c->insertionPoint());
        b->setRotation(c->rotation());
        b->update();
        // A background rectangle, when there is one, takes the boundary's new size, place and
        // rotation.
        if (const auto background = As<vd::RectEnt>(GetTextBoxBackground(*m_doc, e))) {
            background->setInsertionPoint(b->insertionPoint());
            background->setWidth(b->width());
            background->setHeight(b->height());
            background->setRotation(b->rotation());
            background->update();
        }
        vd::SelectionSet *set = m_doc->sets().find(setName);
        // The old text lines leave the set before UpdateTextBox lays the box out again. The lines
        // named in the primary's field are added back afterwards.
        if (set)
            RemoveTextBoxLinesFromSelection(*set);
        UpdateTextBox(*m_doc, e, false);
        if (set) {
            if (const vd::EntityPtr primary = ResolveTextBoxPrimary(*m_doc, e))
                AddHandlesToSelection(*m_doc, TextBoxUrlField(*primary, TextBoxLinesField), *set);
        }
        break;
    }
    case GripKind::Other:
    case GripKind::None: break;
    }
}

void GripDrag::Restore()
{
    if (!m_begun || !m_entity)
        return;
    if (m_kind == GripKind::TextBox) {
        // The boundary is highlighted again only after a moved drag, and the text box's pen is
        // left alone because it was never greyed.
        if (Moved())
            m_boundary->setHighLight(1);
        m_boundary->setShowGrips(true);
        m_boundary->update();
        return;
    }
    // A filled, hatched closed shape rests without a highlight; any other shape rests highlighted.
    m_entity->setHighLight(IsFilledHatchedClosedShape(*m_entity) ? 0 : 1);
    m_entity->setPenColor(m_savedPen);
    m_entity->setShowGrips(true);
    m_entity->update();
}

bool DrawGripDragStep(ToolCanvas &canvas, GripDrag &drag, vd::Pt p, bool previewShown)
{
    // Dimensions erase by restoring the snapshot taken before, then draw the new preview.
    if (drag.DrawsOverSnapshot()) {
        if (previewShown)
            canvas.RestoreSnapshot();
        drag.Step(p);
        canvas.SetRasterMode(13);
        for (const vd::EntityPtr &e : drag.Previews())
            canvas.DrawEntity(*e);
    } else {
        canvas.SetRasterMode(7);
        // The previews shown so far are drawn again before Step, which erases them under
        // exclusive-or drawing; the moved previews are then drawn once.
        if (previewShown)
            for (const vd::EntityPtr &e : drag.Previews())
                canvas.DrawEntity(*e);
        drag.Step(p);
        for (const vd::EntityPtr &e : drag.Previews())
            canvas.DrawEntity(*e);
    }
    // The canvas always ends in mode 13 and is refreshed. A preview counts as shown after every
    // call, so the function always returns true.
    canvas.SetRasterMode(13);
    canvas.Refresh();
    return true;
}
