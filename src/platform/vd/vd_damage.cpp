#include "platform/vd/vd_damage.h"

#include "platform/qvl/patterns.h"
#include "platform/text_numbers.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace vd {

namespace {

QString numberText(double v) { return QString::number(v, 'g', 6); }

// Each object's damaged numbers, seen one by one. A number that places or sizes the object
// loses it (it cannot be drawn anywhere); any other is given its default. The checks cost
// only comparisons while the numbers are sound: texts are made for damage alone.
class Check
{
public:
    // A number that places or sizes the object; `zero` sets it to 0, which is done instead
    // of dropping an object that keeps data (a record of the project).
    template <class Zero>
    void place(const QString &name, double v, Zero &&zero)
    {
        if (isSaneNumber(v))
            return;
        note(m_lost, name + QLatin1Char(' ') + numberFault(v));
        m_zeros.emplace_back(std::forward<Zero>(zero));
    }
    template <class Zero>
    void place(const QString &name, Pt p, Zero &&zero)
    {
        place(name, isSaneNumber(p.x) ? p.y : p.x, std::forward<Zero>(zero));
    }
    // Any other number: given `def` when damaged.
    template <class E>
    void repair(E &e, const QString &name, double (E::*get)() const, void (E::*set)(double), double def)
    {
        const double v = (e.*get)();
        if (isSaneNumber(v))
            return;
        (e.*set)(def);
        fixed(name + QLatin1Char(' ') + numberFault(v), def);
    }
    // What the object's numbers make, judged as a whole, loses it.
    void lost(const QString &why) { note(m_lost, why); }
    // A number given `now` in its place.
    void fixed(const QString &what, double now) { fixedText(what + QStringLiteral(": now ") + numberText(now)); }
    void fixedText(const QString &line) { note(m_fixed, line); }

    bool damaged() const { return !m_lost.lines.isEmpty() || !m_fixed.lines.isEmpty(); }
    bool loses() const { return !m_lost.lines.isEmpty(); }
    // Keeps the object with the numbers that placed it at 0.
    void keepAtZero()
    {
        for (const auto &zero : m_zeros)
            zero();
        Lines kept;
        for (const QString &line : m_lost.lines)
            kept.lines << line + QStringLiteral(": now 0");
        kept.more = m_lost.more;
        for (const QString &line : m_fixed.lines)
            note(kept, line);
        kept.more += m_fixed.more;
        m_fixed = kept;
        m_lost = Lines();
    }
    QStringList what() const { return loses() ? m_lost.text() : m_fixed.text(); }

private:
    // At most a few lines an object: a polyline of a thousand broken corners says so in one.
    struct Lines
    {
        QStringList lines;
        int more = 0;
        QStringList text() const { return more ? lines + QStringList{QStringLiteral("and %1 more").arg(more)} : lines; }
    };
    static void note(Lines &to, const QString &line)
    {
        if (to.lines.size() < 3)
            to.lines << line;
        else
            ++to.more;
    }
    Lines m_lost, m_fixed;
    std::vector<std::function<void()>> m_zeros;
};

// A symbol's scale that makes a symbol: a number, not 0, within the drawing's bounds.
bool isSoundScale(double s) { return s != 0 && isSaneNumber(s); }

QString scaleFault(double v) { return v == 0 ? QStringLiteral("is 0") : numberFault(v); }

const QString kHorizontalScale = QStringLiteral("horizontal scale");
const QString kVerticalScale = QStringLiteral("vertical scale");

// The size of `other` with the sign of `v` (a mirrored symbol stays mirrored).
double sizeOf(double other, double v) { return std::copysign(std::fabs(other), v); }

// A symbol's scale that is damaged takes the size of the other axis, so that the symbol keeps
// its size (both are the project's scale ratio times the symbol's percentage); the scale of a
// symbol at 100 % when neither is sound.
void repairScales(InsertEnt &in, Check &c, double unitScale)
{
    const double x = in.xScale(), y = in.yScale();
    const bool xSound = isSoundScale(x), ySound = isSoundScale(y);
    if (xSound && ySound)
        return;
    // A damaged number's sign means nothing: the symbol is not mirrored.
    const double nx = xSound ? x : ySound ? std::fabs(y) : unitScale;
    const double ny = ySound ? y : xSound ? std::fabs(x) : unitScale;
    const QString asOther = QStringLiteral(" (as the %1)");
    if (!xSound) {
        in.setXScale(nx);
        c.fixedText(kHorizontalScale + QLatin1Char(' ') + scaleFault(x) + QStringLiteral(": now ") + numberText(nx)
                    + (ySound ? asOther.arg(kVerticalScale) : QString()));
    }
    if (!ySound) {
        in.setYScale(ny);
        c.fixedText(kVerticalScale + QLatin1Char(' ') + scaleFault(y) + QStringLiteral(": now ") + numberText(ny)
                    + (xSound ? asOther.arg(kHorizontalScale) : QString()));
    }
}

// Whether an object's extent lies within the drawing's bounds and is no larger than `size`
// across and down (an empty one measures nothing).
bool withinBounds(const Box &b, double size)
{
    return b.isEmpty()
           || (isSaneNumber(b.xmin) && isSaneNumber(b.ymin) && isSaneNumber(b.xmax) && isSaneNumber(b.ymax)
               && b.xmax - b.xmin <= size && b.ymax - b.ymin <= size);
}

const QString kBeyond = QStringLiteral("it reaches beyond the drawing's bounds");

// How far the symbols' blocks reach from their base points at scale 1 (-1 for one that draws
// nothing, or none), each found and measured once while the blocks stay as they are: a plan's
// symbols share a few blocks.
class BlockReach
{
public:
    explicit BlockReach(const Document &doc) : m_doc(doc) {}
    double of(const InsertEnt &in)
    {
        if (m_generation != m_doc.derivedGeneration()) {
            m_generation = m_doc.derivedGeneration();
            std::fill(m_reach.begin(), m_reach.end(), kUnknown);
        }
        bool added = false;
        const quint32 n = m_names.number(in.blockName(), &added);
        if (added)
            m_reach.push_back(kUnknown);
        if (n == 0)
            return measure(m_doc.blocks().find(QString()));
        double &reach = m_reach[n - 1];
        if (reach == kUnknown)
            reach = measure(m_doc.blocks().find(in.blockName()));
        return reach;
    }

private:
    static double measure(const Block *block)
    {
        const Box b = block ? block->bbox() : Box();
        if (b.isEmpty())
            return -1;
        const Pt base = block->basePoint();
        const double x = std::max(std::fabs(b.xmin - base.x), std::fabs(b.xmax - base.x));
        const double y = std::max(std::fabs(b.ymin - base.y), std::fabs(b.ymax - base.y));
        return std::hypot(x, y);
    }

    static constexpr double kUnknown = -2;
    const Document &m_doc;
    quint64 m_generation = 0;
    TextNumbers m_names;
    std::vector<double> m_reach;
};

// A box that holds the object's box as bbox() measures it, for the kinds whose measure costs
// far more: a polyline's curved sides lie within the circle on their chord's middle through
// their furthest point, a symbol within the circle about its insertion point through its
// block's furthest corner, turned any way and at its larger scale. It is grown by far more
// than the measure's rounding, so that where it lies within the reach the measured box does
// too. None for the other kinds, which are measured.
std::optional<Box> boundingBox(const Entity &e, BlockReach &blocks)
{
    Box b;
    if (e.kind() == EntityKind::Polyline) {
        const std::vector<Vertex> &vs = static_cast<const PolylineEnt &>(e).vertices();
        for (size_t i = 0; i < vs.size(); ++i) {
            b.add(vs[i].pt());
            if (i + 1 == vs.size() || vs[i].bulge == 0)
                continue;
            const Pt a = vs[i].pt(), z = vs[i + 1].pt();
            const Pt middle{(a.x + z.x) / 2, (a.y + z.y) / 2};
            // The chord's half is the radius of a half circle or less; a larger arc's furthest
            // point lies bulge times as far.
            const double r = std::hypot(z.x - a.x, z.y - a.y) / 2 * std::max(1.0, std::fabs(vs[i].bulge));
            b.add(Pt{middle.x - r, middle.y - r});
            b.add(Pt{middle.x + r, middle.y + r});
        }
    } else if (e.kind() == EntityKind::Insert) {
        const auto &in = static_cast<const InsertEnt &>(e);
        const double reach = blocks.of(in);
        if (reach < 0)
            return Box(); // nothing to draw, as bbox() measures it
        const double r = reach * std::max(std::fabs(in.xScale()), std::fabs(in.yScale()));
        const Pt at = in.insertionPoint();
        b.add(Pt{at.x - r, at.y - r});
        b.add(Pt{at.x + r, at.y + r});
    } else {
        return std::nullopt;
    }
    if (!b.isFinite())
        return b;
    const double margin = 1e-9 * (std::fabs(b.xmin) + std::fabs(b.xmax) + std::fabs(b.ymin) + std::fabs(b.ymax) + 1);
    return b.inflated(margin);
}

// An object that keeps data, too large to be drawn, shrunk about its middle to half the
// reach: it stays where it was and can be seen, picked and made larger again.
bool shrinkToReach(Entity &e, Check &c, double size)
{
    const Box b = e.bbox();
    const double across = std::max(b.width(), b.height());
    if (!b.isFinite() || !(across > size))
        return false;
    e.scale(b.center(), size / 2 / across, size / 2 / across);
    if (!withinBounds(e.bbox(), size))
        return false;
    const Box now = e.bbox();
    c.fixedText(kBeyond + QStringLiteral(" (%1 inches across): now %2 inches across, shrunk about its middle")
                              .arg(numberText(across), numberText(std::max(now.width(), now.height()))));
    return true;
}

// How the extents are judged, what the bounds need, and the layer of the records, which
// are not judged by their extent.
struct ExtentWay
{
    ExtentJudge judge;
    BlockReach blocks;
    const Layer *records = nullptr;
};

// What the numbers make together: an object whose numbers are each sound may still be drawn
// larger than the drawing's reach (a symbol scaled 1e4 covers every page of a plan) or reach
// beyond its bounds. A symbol's larger scale then takes the smaller's size, then both become
// the scale of a symbol at 100 %; a text gets the default height; one that keeps data is
// shrunk; any other object, and one those cannot bring back, is dropped.
void judgeExtent(Entity &e, Check &c, const DrawingReach &reach, bool keepsData, ExtentWay &way)
{
    if (way.judge == ExtentJudge::Bound) {
        const std::optional<Box> bound = boundingBox(e, way.blocks);
        if (bound && withinBounds(*bound, reach.size))
            return;
    }
    if (withinBounds(e.bbox(), reach.size))
        return;
    if (e.kind() == EntityKind::Insert) {
        auto &in = static_cast<InsertEnt &>(e);
        const double x = in.xScale(), y = in.yScale();
        const QString reaches = QStringLiteral(" %1, the symbol reaches beyond the drawing: now %2");
        if (std::fabs(x) != std::fabs(y)) {
            const bool wide = std::fabs(x) > std::fabs(y);
            const double now = wide ? sizeOf(y, x) : sizeOf(x, y);
            if (wide)
                in.setXScale(now);
            else
                in.setYScale(now);
            if (withinBounds(in.bbox(), reach.size)) {
                c.fixedText((wide ? kHorizontalScale : kVerticalScale)
                            + reaches.arg(QStringLiteral("is ") + numberText(wide ? x : y), numberText(now))
                            + QStringLiteral(" (as the %1)").arg(wide ? kVerticalScale : kHorizontalScale));
                return;
            }
        }
        in.setXScale(std::copysign(reach.unitScale, x));
        in.setYScale(std::copysign(reach.unitScale, y));
        if (withinBounds(in.bbox(), reach.size)) {
            c.fixedText(kHorizontalScale + reaches.arg(QStringLiteral("is ") + numberText(x), numberText(in.xScale())));
            c.fixedText(kVerticalScale + reaches.arg(QStringLiteral("is ") + numberText(y), numberText(in.yScale())));
            return;
        }
    } else if (e.kind() == EntityKind::Text) {
        auto &t = static_cast<TextEnt &>(e);
        static const double defaultHeight = TextEnt().height();
        const double was = t.height();
        t.setHeight(defaultHeight);
        if (withinBounds(t.bbox(), reach.size)) {
            c.fixed(QStringLiteral("text height is %1, the text reaches beyond the drawing").arg(numberText(was)),
                    defaultHeight);
            return;
        }
    }
    if (keepsData && shrinkToReach(e, c, reach.size))
        return;
    c.lost(kBeyond);
}

// The widest pen a file holds as sound: the point size box gives 72 points as 1.000000008
// inches (points times 0.013888889).
constexpr double kWidestPenRead = kMaxPenWidth * (1 + 1e-7);

// A pen's width clamped to the pens there are; the report's line, "" for a sound width.
QString clampPen(double &pen)
{
    if (pen >= 0 && pen <= kWidestPenRead)
        return QString();
    const double was = pen;
    pen = drawnPenWidth(was);
    const QString why = std::isfinite(was) && was > kWidestPenRead
        ? QStringLiteral("is %1 inches, wider than the widest pen").arg(numberText(was))
        : std::isfinite(was) ? QStringLiteral("is below 0") : numberFault(was);
    return QStringLiteral("pen width %1: now %2 points").arg(why, numberText(pen * 72));
}

// The least distance between the lines of a fill's pattern at scale 1, 0 for a solid fill or
// a pattern the program does not know (drawn solid). The last pattern asked for is kept: a
// plan's walls share one.
class PatternSpacing
{
public:
    double of(const QString &name)
    {
        if (name.isEmpty())
            return 0;
        if (name != m_name) {
            m_name = name;
            m_spacing = 0;
            if (const HatchPatternDefinition *p = FindHatchPatternDefinition(name)) {
                for (const HatchLineFamily &f : p->Families) {
                    const double s = std::fabs(f.Spacing);
                    if (s > 0 && (m_spacing == 0 || s < m_spacing))
                        m_spacing = s;
                }
            }
        }
        return m_spacing;
    }

private:
    QString m_name;
    double m_spacing = 0;
};

// A fill's pattern whose lines lie closer than any pattern the program makes (millions of
// lines to count for a tint) gets the pattern's own size, scale 1.
void judgeHatch(Entity &e, Check &c, PatternSpacing &patterns)
{
    if (!e.isFilled() || e.fillMode() == 1)
        return;
    const double spacing = patterns.of(e.hatchBlock());
    const double apart = spacing * std::fabs(e.hatchScale());
    if (spacing == 0 || apart >= kLeastHatchSpacing)
        return;
    const double was = e.hatchScale();
    e.setHatchScale(1.0);
    c.fixed(QStringLiteral("hatch scale is %1, its lines would lie %2 inches apart").arg(numberText(was), numberText(apart)),
            1.0);
}

// The pen, the hatch and the extended properties, which every kind has.
void checkCommon(Entity &e, Check &c, PatternSpacing &patterns)
{
    double pen = e.penWidth();
    const QString penLine = clampPen(pen);
    if (!penLine.isEmpty()) {
        e.setPenWidth(pen);
        c.fixedText(penLine);
    }
    c.repair(e, QStringLiteral("hatch scale"), &Entity::hatchScale, &Entity::setHatchScale, 1.0);
    c.repair(e, QStringLiteral("hatch angle"), &Entity::hatchAngle, &Entity::setHatchAngle, 0.0);
    judgeHatch(e, c, patterns);
    // Extended properties hold the project's data (masks, counts, view places): only a
    // number that is no number at all is damage here; each record judges its own ranges.
    const std::vector<XProp> &items = e.xprops().items();
    for (size_t i = 0; i < items.size(); ++i) {
        const XProp &p = items[i];
        if (p.code() != XCode::Double && p.code() != XCode::Point)
            continue;
        const Pt3 v = p.code() == XCode::Point ? p.toPoint() : Pt3{p.toDouble(), 0, 0};
        const double bad = !std::isfinite(v[0]) ? v[0] : !std::isfinite(v[1]) ? v[1] : v[2];
        if (std::isfinite(bad))
            continue;
        const QString name = QStringLiteral("value \"%1\" ").arg(p.name()) + numberFault(bad);
        if (p.code() == XCode::Point)
            e.xprops().setValueAt(int(i), QVariantList{std::isfinite(v[0]) ? v[0] : 0.0, std::isfinite(v[1]) ? v[1] : 0.0,
                                                       std::isfinite(v[2]) ? v[2] : 0.0});
        else
            e.xprops().setValueAt(int(i), 0.0);
        c.fixed(name, 0);
    }
}

// The one table of what each kind's numbers mean: which place or size it, which are repaired.
void checkGeometry(Entity &e, Check &c, const DrawingReach &reach)
{
    const QString rotation = QStringLiteral("rotation");
    switch (e.kind()) {
    case EntityKind::Line: {
        auto &l = static_cast<LineEnt &>(e);
        c.place(QStringLiteral("start point"), l.startPoint(), [&l] { l.setStartPoint(Pt{}); });
        c.place(QStringLiteral("end point"), l.endPoint(), [&l] { l.setEndPoint(Pt{}); });
        break;
    }
    case EntityKind::Polyline: {
        auto &p = static_cast<PolylineEnt &>(e);
        const std::vector<Vertex> &vs = p.vertices();
        bool bulges = false;
        for (size_t i = 0; i < vs.size(); ++i) {
            const Vertex &v = vs[i];
            if (!isSaneNumber(v.x) || !isSaneNumber(v.y)) {
                c.place(QStringLiteral("corner %1").arg(i + 1), v.pt(), [&p, i] {
                    std::vector<Vertex> all = p.vertices();
                    all[i].x = isSaneNumber(all[i].x) ? all[i].x : 0;
                    all[i].y = isSaneNumber(all[i].y) ? all[i].y : 0;
                    p.setVertices(std::move(all));
                });
            }
            bulges = bulges || !isSaneNumber(v.bulge);
        }
        if (bulges) {
            std::vector<Vertex> all = vs;
            for (size_t i = 0; i < all.size(); ++i) {
                if (isSaneNumber(all[i].bulge))
                    continue;
                c.fixed(QStringLiteral("curve after corner %1 ").arg(i + 1) + numberFault(all[i].bulge), 0);
                all[i].bulge = 0;
            }
            p.setVertices(std::move(all));
        }
        break;
    }
    case EntityKind::Rect:
    case EntityKind::Image: {
        auto &r = static_cast<RectEnt &>(e);
        c.place(QStringLiteral("corner"), r.insertionPoint(), [&r] { r.setInsertionPoint(Pt{}); });
        c.place(QStringLiteral("width"), r.width(), [&r] { r.setWidth(0); });
        c.place(QStringLiteral("height"), r.height(), [&r] { r.setHeight(0); });
        c.repair(r, rotation, &RectEnt::rotation, &RectEnt::setRotation, 0.0);
        break;
    }
    case EntityKind::Circle: {
        auto &ci = static_cast<CircleEnt &>(e);
        c.place(QStringLiteral("centre"), ci.centerPoint(), [&ci] { ci.setCenterPoint(Pt{}); });
        c.place(QStringLiteral("radius"), ci.radius(), [&ci] { ci.setRadius(0); });
        break;
    }
    case EntityKind::Arc: {
        // Its ends are where it is: an arc without them is no arc.
        auto &a = static_cast<ArcEnt &>(e);
        c.place(QStringLiteral("centre"), a.centerPoint(), [&a] { a.setCenterPoint(Pt{}); });
        c.place(QStringLiteral("radius"), a.radius(), [&a] { a.setRadius(0); });
        c.place(QStringLiteral("start angle"), a.startAngle(), [&a] { a.setStartAngle(0); });
        c.place(QStringLiteral("end angle"), a.endAngle(), [&a] { a.setEndAngle(0); });
        break;
    }
    case EntityKind::Ellipse: {
        auto &el = static_cast<EllipseEnt &>(e);
        c.place(QStringLiteral("centre"), el.centerPoint(), [&el] { el.setCenterPoint(Pt{}); });
        c.place(QStringLiteral("major axis"), el.majorLength(), [&el] { el.setMajorLength(0); });
        c.place(QStringLiteral("minor axis"), el.minorLength(), [&el] { el.setMinorLength(0); });
        c.repair(el, QStringLiteral("axis angle"), &EllipseEnt::majorAngle, &EllipseEnt::setMajorAngle, 0.0);
        // Both ends 0 is the whole ellipse.
        if (!isSaneNumber(el.startAngle()) || !isSaneNumber(el.endAngle())) {
            const double bad = isSaneNumber(el.startAngle()) ? el.endAngle() : el.startAngle();
            el.setStartAngle(0);
            el.setEndAngle(0);
            c.fixed(QStringLiteral("end angle ") + numberFault(bad) + QStringLiteral(", the whole ellipse is shown"), 0);
        }
        break;
    }
    case EntityKind::Text: {
        auto &t = static_cast<TextEnt &>(e);
        c.place(QStringLiteral("position"), t.insertionPoint(), [&t] { t.setInsertionPoint(Pt{}); });
        static const double defaultHeight = TextEnt().height();
        c.repair(t, QStringLiteral("text height"), &TextEnt::height, &TextEnt::setHeight, defaultHeight);
        c.repair(t, rotation, &TextEnt::rotation, &TextEnt::setRotation, 0.0);
        break;
    }
    case EntityKind::Dimension: {
        auto &d = static_cast<DimensionEnt &>(e);
        c.place(QStringLiteral("first point"), d.defPoint1(), [&d] { d.setDefPoint1(Pt{}); });
        c.place(QStringLiteral("second point"), d.defPoint2(), [&d] { d.setDefPoint2(Pt{}); });
        c.place(QStringLiteral("line position"), d.linePosition(), [&d] { d.setLinePosition(Pt{}); });
        c.repair(d, rotation, &DimensionEnt::rotation, &DimensionEnt::setRotation, 0.0);
        break;
    }
    case EntityKind::Insert: {
        auto &in = static_cast<InsertEnt &>(e);
        c.place(QStringLiteral("position"), in.insertionPoint(), [&in] { in.setInsertionPoint(Pt{}); });
        repairScales(in, c, reach.unitScale);
        c.repair(in, rotation, &InsertEnt::rotation, &InsertEnt::setRotation, 0.0);
        break;
    }
    }
}

// Whether an object lies on the layer of the drawing's records (`records`, found once): by
// the layer the object keeps, its name compared only where it keeps none.
bool isRecord(const Entity &e, const QString &recordLayer, const Layer *records)
{
    if (recordLayer.isEmpty())
        return false;
    if (const Layer *l = e.layer())
        return l == records;
    const QString &layer = e.layerName();
    return layer.size() == recordLayer.size() && layer.compare(recordLayer, Qt::CaseInsensitive) == 0;
}

// Checks one object; a damage report when it was repaired or is to be dropped.
bool checkEntity(const EntityPtr &e, const QString &block, Damage &out, const DrawingReach &reach,
                 PatternSpacing &patterns, ExtentWay &way)
{
    Check c;
    checkGeometry(*e, c, reach);
    checkCommon(*e, c, patterns);
    const bool keepsData = !e->xprops().isEmpty();
    // A record's geometry means nothing: only its data is judged.
    if (!c.loses() && !isRecord(*e, reach.recordLayer, way.records))
        judgeExtent(*e, c, reach, keepsData, way);
    if (!c.damaged())
        return false;
    // An object that keeps data is kept: its place matters to no one.
    if (c.loses() && keepsData)
        c.keepAtZero();
    out = Damage{c.loses(), e, block, QString(), c.what()};
    return true;
}

// The range a style's or the settings' number has as the program writes it.
struct Range
{
    double least, most;
    bool zero = false; // 0 is sound too (a text style without a height of its own)
    // A size written through a conversion (points to inches) meets its ends within rounding.
    double slack = 0;
    bool holds(double v) const { return (zero && v == 0) || (v >= least - slack && v <= most + slack); }
};

constexpr Range kAnyNumber{-kMaxCoordinate, kMaxCoordinate};
constexpr double kSizeSlack = 1e-12;
constexpr Range kTextHeight{kLeastTextHeight, kMostTextHeight, false, kSizeSlack};

// A table's number outside its range given what a new style or drawing has.
void tableNumber(QStringList &what, const QString &name, double &v, double def, const Range &range = kAnyNumber)
{
    if (range.holds(v))
        return;
    const QString why = !isSaneNumber(v) ? numberFault(v)
                                         : QStringLiteral("is %1 inches, not %2from %3 to %4")
                                               .arg(numberText(v), range.zero ? QStringLiteral("0 or ") : QString(),
                                                    numberText(range.least), numberText(range.most));
    what << name + QLatin1Char(' ') + why + QStringLiteral(": now ") + numberText(def);
    v = def;
}

void checkTables(Document &doc, std::vector<Damage> &found)
{
    const auto report = [&found](const QString &table, const QStringList &what) {
        if (!what.isEmpty())
            found.push_back(Damage{false, nullptr, QString(), table, what});
    };
    CurrentSettings &s = doc.settings();
    const CurrentSettings def;
    QStringList what;
    const QString penLine = clampPen(s.penWidth);
    if (!penLine.isEmpty())
        what << penLine;
    static const Range spacing{kLeastGridSpacing, kMaxCoordinate};
    static const struct
    {
        const char *name;
        double CurrentSettings::*number;
        Range range;
    } settings[] = {{"text height", &CurrentSettings::textHeight, kTextHeight},
                    {"grid spacing", &CurrentSettings::gridSpacingX, spacing},
                    {"grid spacing", &CurrentSettings::gridSpacingY, spacing},
                    {"grid base", &CurrentSettings::gridBaseX, kAnyNumber},
                    {"grid base", &CurrentSettings::gridBaseY, kAnyNumber},
                    {"grid angle", &CurrentSettings::gridAngle, kAnyNumber}};
    for (const auto &n : settings)
        tableNumber(what, QString::fromLatin1(n.name), s.*n.number, def.*n.number, n.range);
    report(QStringLiteral("the drawing's settings"), what);

    for (const auto &t : doc.textStyles()) {
        TextStyle &style = *t;
        what.clear();
        double height = style.height();
        tableNumber(what, QStringLiteral("height"), height, TextStyle().height(),
                    Range{kLeastTextHeight, kMostTextHeight, true, kSizeSlack});
        if (!what.isEmpty())
            style.setHeight(height);
        report(QStringLiteral("text style \"%1\"").arg(style.name()), what);
    }
    static const Range part{0, kMostDimensionPart, false, kSizeSlack};
    static const struct
    {
        const char *name;
        double (DimStyle::*get)() const;
        void (DimStyle::*set)(double);
        Range range;
    } dimensions[] = {{"text height", &DimStyle::textHeight, &DimStyle::setTextHeight, kTextHeight},
                      {"arrow size", &DimStyle::arrowSize, &DimStyle::setArrowSize, part},
                      {"extension line offset", &DimStyle::extOffset, &DimStyle::setExtOffset, part},
                      {"extension line overshoot", &DimStyle::extOvershoot, &DimStyle::setExtOvershoot, part},
                      {"text gap", &DimStyle::textGap, &DimStyle::setTextGap, part}};
    for (const auto &d : doc.dimStyles()) {
        DimStyle &style = *d;
        const DimStyle fresh(style.name());
        what.clear();
        for (const auto &n : dimensions) {
            double v = (style.*n.get)();
            if (n.range.holds(v))
                continue;
            tableNumber(what, QString::fromLatin1(n.name), v, (fresh.*n.get)(), n.range);
            (style.*n.set)(v);
        }
        report(QStringLiteral("dimension style \"%1\"").arg(style.name()), what);
    }
}

} // namespace

QString numberFault(double v)
{
    if (std::isnan(v))
        return QStringLiteral("is not a number");
    if (std::isinf(v))
        return QStringLiteral("is infinite");
    return QStringLiteral("is %1, far beyond any plan").arg(numberText(v));
}

QString Damage::doneText() const
{
    return (dropped ? QStringLiteral("dropped: ") : QStringLiteral("repaired: ")) + what.join(QStringLiteral("; "));
}

namespace {
// A block is drawn through symbols, at the scale of a symbol at 100 % and scaled with them:
// what it holds is held to the reach in its own units, so that an object of a block too
// large for any symbol is told as the block's, and the symbols keep their place.
DrawingReach blockReach(const DrawingReach &reach)
{
    DrawingReach inBlocks;
    inBlocks.recordLayer = reach.recordLayer;
    if (reach.unitScale > 0 && std::isfinite(reach.size / reach.unitScale))
        inBlocks.size = std::min(kMaxCoordinate, reach.size / reach.unitScale);
    return inBlocks;
}

// The judge of a drawing's objects and blocks: one pass, its measures shared.
struct ObjectJudge
{
    ObjectJudge(Document &doc, const DrawingReach &r, ExtentJudge judge)
        : reach(r), inBlocks(blockReach(r)),
          way{judge, BlockReach(doc), r.recordLayer.isEmpty() ? nullptr : doc.layers().find(r.recordLayer)}
    {
    }

    void judgeBlock(Block &block, std::vector<Damage> &found)
    {
        const Pt base = block.basePoint();
        if (!isSaneNumber(base.x) || !isSaneNumber(base.y)) {
            block.setBasePoint(Pt{});
            found.push_back(Damage{false, nullptr, QString(), QStringLiteral("block \"%1\"").arg(block.name()),
                                   {QStringLiteral("base point ") + numberFault(isSaneNumber(base.x) ? base.y : base.x)
                                    + QStringLiteral(": now 0, 0")}});
        }
        std::vector<EntityPtr> lost;
        for (const EntityPtr &e : block.entities()) {
            Damage d;
            if (!checkEntity(e, block.name(), d, inBlocks, patterns, way))
                continue;
            if (d.dropped)
                lost.push_back(e);
            found.push_back(std::move(d));
        }
        for (const EntityPtr &e : lost)
            block.remove(e);
    }

    // One of the drawing's own objects; one to drop goes to `lost`.
    void judgeObject(Document &doc, const EntityPtr &e, std::vector<EntityPtr> &lost, std::vector<Damage> &found)
    {
        Damage d;
        if (!e || e->document() != &doc || !checkEntity(e, QString(), d, reach, patterns, way))
            return;
        if (d.dropped)
            lost.push_back(e);
        found.push_back(std::move(d));
    }

    const DrawingReach reach;
    const DrawingReach inBlocks;
    PatternSpacing patterns;
    ExtentWay way;
};
} // namespace

std::vector<Damage> repairDamage(Document &doc, const DrawingReach &reach, ExtentJudge judge)
{
    // What the read could not take as stored comes first: an object read in part is judged
    // below with the rest.
    std::vector<Damage> found = doc.takeReadFaults();
    checkTables(doc, found);
    ObjectJudge objects(doc, reach, judge);
    for (const auto &b : doc.blocks())
        objects.judgeBlock(*b, found);
    std::vector<EntityPtr> lost;
    const int count = doc.count();
    for (int i = 0; i < count; ++i)
        objects.judgeObject(doc, doc.entityAt(i), lost, found);
    for (const EntityPtr &e : lost)
        doc.erase(e);
    return found;
}

std::vector<Damage> repairObjects(Document &doc, const std::vector<EntityPtr> &objects, const QStringList &blocks,
                                  const DrawingReach &reach)
{
    std::vector<Damage> found;
    ObjectJudge judge(doc, reach, ExtentJudge::Bound);
    for (const QString &name : blocks)
        if (Block *b = doc.blocks().find(name))
            judge.judgeBlock(*b, found);
    std::vector<EntityPtr> lost;
    for (const EntityPtr &e : objects)
        judge.judgeObject(doc, e, lost, found);
    for (const EntityPtr &e : lost)
        doc.erase(e);
    return found;
}

} // namespace vd
