/*
 * Tests the dynamic-symbol model: sized block names, the constraint value computed between an
 * entity and a reference, lookup by key in a block, line intersection, and BuildCursorSymbolBlock.
 * That builder turns a source block, whose entities carry comma-separated rules in their URL, into
 * a standalone block fitted to a frame. The helpers build entities with a layer and rule, and
 * Source owns a document holding the block "Dyn". The expected values treat the third size
 * argument as the frame's extent along Y and the fourth along X, both starting at 0.
 */
#include "libraries/model/dynamic_symbols.h"

#include "platform/vd/vd.h"
#include "shell/core/numbers.h"

#include <gtest/gtest.h>

namespace {

constexpr double Tol = 1e-12;

// The cast is unchecked, so kind must match T. The layer defaults to "0", the layer whose entities
// the rules move.
template <class T> std::shared_ptr<T> Make(vd::EntityKind kind, const QString &url, const QString &layer = QStringLiteral("0"))
{
    auto e = std::static_pointer_cast<T>(vd::createEntity(kind));
    e->setLayerName(layer);
    e->setUrl(url);
    return e;
}

std::shared_ptr<vd::RectEnt> Rect(vd::Pt ins, double w, double h, const QString &url, const QString &layer = QStringLiteral("0"))
{
    auto r = Make<vd::RectEnt>(vd::EntityKind::Rect, url, layer);
    r->setInsertionPoint(ins);
    r->setWidth(w);
    r->setHeight(h);
    return r;
}

std::shared_ptr<vd::LineEnt> Line(vd::Pt a, vd::Pt b, const QString &url)
{
    auto l = Make<vd::LineEnt>(vd::EntityKind::Line, url);
    l->setStartPoint(a);
    l->setEndPoint(b);
    return l;
}

// Every vertex gets bulge 0.
std::shared_ptr<vd::PolylineEnt> Poly(std::vector<vd::Pt> pts, const QString &url)
{
    auto p = Make<vd::PolylineEnt>(vd::EntityKind::Polyline, url);
    std::vector<vd::Vertex> v;
    for (vd::Pt q : pts)
        v.push_back({q.x, q.y, 0});
    p->setVertices(v);
    return p;
}

// A source block "Dyn" in its own document.
struct Source
{
    vd::Document doc;
    vd::Block *block = nullptr;
    // The block is owned by doc and lives as long as the Source.
    Source() { block = doc.blocks().add(QStringLiteral("Dyn")); }
    void add(const vd::EntityPtr &e) { block->add(e); }
};

// Null when entity i is not a T.
template <class T> std::shared_ptr<T> At(const std::unique_ptr<vd::Block> &b, int i) { return vd::entityCast<T>(b->at(i)); }

} // namespace

TEST(BuildSizedName, SizesAndPeriods)
{
    struct Case
    {
        const char *name;
        double w, h;
        const char *expected;
    };
    // Periods become underscores, and the size suffix appears only when both sizes are positive;
    // 2.5 prints as 2_5 and 4 as 4.
    for (const Case &c : {Case{"Door", 2.5, 4, "Door(2_5x4)"}, Case{"Door", 0.125, 36, "Door(0_125x36)"},
                          Case{"Rev.2", 0, 4, "Rev_2"}, Case{"Plain", 3, 0, "Plain"}, Case{"Neg", -1, 4, "Neg"},
                          Case{"A.B", 1.5, 2, "A_B(1_5x2)"}}) {
        EXPECT_EQ(BuildSizedName(QString::fromLatin1(c.name), c.w, c.h), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(ComputeDynamicConstraintValue, OwnAndReferenceValues)
{
    // Values run xmin, ymin, xmax, ymax, so box spans 1 to 5 by 2 to 8, and frame spans 0 to 10 by
    // 0 to 4.
    DynamicGeometry box;
    box.Values = {1, 2, 5, 8};
    DynamicGeometry frame;
    frame.Values = {0, 0, 10, 4};
    DynamicGeometry poly;
    poly.IsPolyline = true;
    poly.Vertices = {{1, 2, 0}, {3, 7, 0}, {-4, 9, 0}};
    const QString R = QStringLiteral("VDRECT"), P = QStringLiteral("VDPOLYLINE"), L = QStringLiteral("VDLINE");
    struct Case
    {
        const char *what;
        QString kind;
        const DynamicGeometry *data;
        long a;
        QString refKind;
        const DynamicGeometry *ref;
        long b;
        double c;
        double expected;
    };
    // The result is the reference value minus the own value plus c. Codes 1 to 6 pick xmin, ymin,
    // xmax, ymax, middle x and middle y, so the middle x of box is 3 and the result is 10 - 3 +
    // 0.5. Codes 7 and 8 take fraction c of the width or height from the minimum, with no further
    // offset. A polyline value is a vertex coordinate, x or y by the other side's code parity, or
    // by its own sign when both are polylines. Codes 1001 to 1008 use polyline extents: 1007 with
    // 0.5 gives -4 + 3.5 = -0.5, minus 1. Unknown codes and vertices count 0.
    const Case cases[] = {
        {"xmin to xmin", R, &box, 1, R, &frame, 1, 0, -1},
        {"middle x to frame xmax plus offset", R, &box, 5, R, &frame, 3, 0.5, 10 - 3 + 0.5},
        {"middle y to middle y", R, &box, 6, R, &frame, 6, 0, 2 - 5},
        {"codes 7 to 10 read like 1 to 4", L, &box, 10, R, &frame, 4, 0, 4 - 8},
        {"fraction of the way, no further offset", R, &box, 1, R, &frame, 7, 0.25, 2.5 - 1},
        {"fraction along y", R, &box, 2, R, &frame, 8, 0.5, 2 - 2},
        {"unknown own value", R, &box, 11, R, &frame, 3, 0, 10},
        {"unknown selector", R, &box, 1, R, &frame, 9, 1, -1 + 1},
        {"polyline on box, odd selector: x", P, &poly, 2, R, &frame, 3, 0, 10 - 3},
        {"polyline on box, even selector: y", P, &poly, 2, R, &frame, 4, 0, 4 - 7},
        {"polyline on polyline, positive: x", P, &poly, 1, P, &poly, 3, 0, -4 - 1},
        {"polyline on polyline, negative: y", P, &poly, -1, P, &poly, 3, 0, 9 - 2},
        {"box on polyline, even own: y", R, &box, 2, P, &poly, 2, 0, 7 - 2},
        {"box on polyline extents", R, &box, 3, P, &poly, 1003, 0, 3 - 5},
        {"box on polyline extents, fraction", R, &box, 1, P, &poly, 1007, 0.5, -0.5 - 1},
        {"polyline vertex beyond the last", P, &poly, 9, R, &frame, 1, 0, 0},
        {"selector beyond 1008", R, &box, 1, P, &poly, 1009, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(ComputeDynamicConstraintValue(c.kind, *c.data, c.a, c.refKind, *c.ref, c.b, c.c), c.expected, Tol) << c.what;
}

TEST(BuildCursorSymbolBlock, ARectangleSpansTheFrameAlongX)
{
    Source s;
    // The rule stretches the rectangle so it spans the frame along X, 0 to 10, keeping its Y
    // extent 1 to 2. The name takes the sizes in argument order, Dyn(4x10).
    s.add(Rect({1, 1}, 2, 1, QStringLiteral("1,1,0,1,0,3,0,3,0")));
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 10);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->name(), QStringLiteral("Dyn(4x10)"));
    // The built block belongs to no document.
    EXPECT_EQ(block->document(), nullptr);
    ASSERT_EQ(block->count(), 1) << "the frame is gone";
    const vd::Box b = block->at(0)->bbox();
    EXPECT_NEAR(b.xmin, 0, Tol);
    EXPECT_NEAR(b.xmax, 10, Tol);
    EXPECT_NEAR(b.ymin, 1, Tol);
    EXPECT_NEAR(b.ymax, 2, Tol);
    // Building adds no entities and no named blocks to the scratch document.
    EXPECT_EQ(scratch.count(), 0);
    EXPECT_EQ(scratch.blocks().namedCount(), 0);
    // The source is untouched.
    const vd::Box src = s.block->at(0)->bbox();
    EXPECT_EQ(src.xmin, 1);
    EXPECT_EQ(src.xmax, 3);
}

TEST(BuildCursorSymbolBlock, AVertexRuleWithTheAllFlagMovesEveryVertex)
{
    // The rule puts the first vertex's x (1) on the frame's xmin (0) plus the offset, shifting it
    // 0 - 1 + 2.5 = 1.5. An offset of 100000 or more in size flags every vertex, and its remainder
    // keeps the sign: 100002.5 shifts 1.5, and -100002.5 shifts 0 - 1 - 2.5 = -3.5.
    for (auto [offset, shift] : {std::pair{100002.5, 1.5}, {-100002.5, -3.5}, {2.5, 1.5}}) {
        Source s;
        s.add(Poly({{1, 1}, {2, 1}, {2, 2}}, QStringLiteral("2,1,0,1,%1").arg(offset, 0, 'f', 1)));
        vd::Document scratch;
        const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 10);
        const auto p = At<vd::PolylineEnt>(block, 0);
        ASSERT_TRUE(p);
        const bool all = std::fabs(offset) >= 100000;
        EXPECT_NEAR(p->vertexAt(0).x, 1 + shift, Tol) << offset;
        EXPECT_NEAR(p->vertexAt(1).x, all ? 2 + shift : 2, Tol) << offset;
        EXPECT_NEAR(p->vertexAt(2).x, all ? 2 + shift : 2, Tol) << offset;
        EXPECT_NEAR(p->vertexAt(2).y, 2, Tol) << offset;
    }
}

TEST(BuildCursorSymbolBlock, ALineEndsOnItsIntersectionWithAConstructionLine)
{
    Source s;
    // The line keyed -5 is a construction line at x = 1/3: it places the other line's end, but it
    // is not copied. The end lands where y = x / 2 meets it, at (1/3, 1/6).
    s.add(Line({1.0 / 3.0, -1}, {1.0 / 3.0, 10}, QStringLiteral("-5")));
    s.add(Line({0, 0}, {6, 3}, QStringLiteral("6,9,5,0,0,10,5,0,0")));
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 10);
    ASSERT_EQ(block->count(), 1) << "the construction line is dropped";
    const auto line = At<vd::LineEnt>(block, 0);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->startPoint(), (vd::Pt{0, 0}));
    EXPECT_NEAR(line->endPoint().x, 1.0 / 3.0, Tol);
    EXPECT_NEAR(line->endPoint().y, 1.0 / 6.0, Tol);
}

TEST(BuildCursorSymbolBlock, SelectorSevenTakesAFractionOfTheReference)
{
    Source s;
    // Selector 7 with 0.25 puts xmin at a quarter of the frame's X extent 8, so the start x
    // becomes 2. The end point is left alone.
    s.add(Line({5, 5}, {6, 6}, QStringLiteral("1,1,0,7,0.25")));
    vd::Document scratch;
    const auto line = At<vd::LineEnt>(BuildCursorSymbolBlock(scratch, *s.block, 3, 8), 0);
    EXPECT_NEAR(line->startPoint().x, 2, Tol);
    EXPECT_EQ(line->endPoint(), (vd::Pt{6, 6}));
}

TEST(BuildCursorSymbolBlock, ARuleFindsOnlyEntitiesBeforeIt)
{
    Source s;
    // The first rectangle refers to key 7, which only the later rectangle carries, so the lookup
    // finds nothing and the rectangle stays at (1, 1).
    s.add(Rect({1, 1}, 2, 1, QStringLiteral("1,1,7,1,0")));
    s.add(Rect({4, 4}, 1, 1, QStringLiteral("7")));
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 10);
    ASSERT_EQ(block->count(), 2);
    EXPECT_EQ(At<vd::RectEnt>(block, 0)->insertionPoint(), (vd::Pt{1, 1}));
}

TEST(BuildCursorSymbolBlock, AnEllipseTakesItsMajorAxisAlongTheLargerHalfSize)
{
    Source s;
    // With sizes 10 and 4 the expected half sizes are 5 along Y and 2 along X. The larger one
    // becomes the major length, so the axis turns to 90 degrees.
    auto e = Make<vd::EllipseEnt>(vd::EntityKind::Ellipse, QStringLiteral("3,7,0,0,0,8,0,0,0,9,0,0,0"));
    e->setCenterPoint({2, 5});
    e->setMajorLength(1);
    e->setMinorLength(0.5);
    s.add(e);
    vd::Document scratch;
    const auto el = At<vd::EllipseEnt>(BuildCursorSymbolBlock(scratch, *s.block, 10, 4), 0);
    ASSERT_TRUE(el);
    EXPECT_EQ(el->majorLength(), 5);
    EXPECT_EQ(el->minorLength(), 2);
    EXPECT_EQ(el->majorAngle(), DegreesToRadians(90));

    Source wide;
    // With sizes 1 and 12 the only half size set is 6 along X, so the axis stays at angle 0.
    auto f = Make<vd::EllipseEnt>(vd::EntityKind::Ellipse, QStringLiteral("3,7,0,0,0,9,0,0,0"));
    f->setMajorLength(1);
    f->setMinorLength(0.5);
    wide.add(f);
    const auto el2 = At<vd::EllipseEnt>(BuildCursorSymbolBlock(scratch, *wide.block, 1, 12), 0);
    EXPECT_EQ(el2->majorLength(), 6);
    EXPECT_EQ(el2->minorLength(), 0.5) << "a half-size never given keeps the ellipse's own";
    EXPECT_EQ(el2->majorAngle(), 0);
}

TEST(BuildCursorSymbolBlock, CirclesArcsAndTextsFollowTheFrame)
{
    Source s;
    auto c = Make<vd::CircleEnt>(vd::EntityKind::Circle, QStringLiteral("1,7,0,0,1,5,0,5,0"));
    c->setCenterPoint({1, 1});
    c->setRadius(0.5);
    s.add(c);
    auto a = Make<vd::ArcEnt>(vd::EntityKind::Arc, QStringLiteral("2,2,0,4,0"));
    a->setCenterPoint({1, 1});
    a->setRadius(1);
    a->setStartAngle(0);
    a->setEndAngle(vd::kPi);
    s.add(a);
    auto t = Make<vd::TextEnt>(vd::EntityKind::Text, QStringLiteral("3,1,0,3,0"));
    t->setTextString(QStringLiteral("Label"));
    t->setInsertionPoint({0.5, 0.5});
    s.add(t);
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 6);
    const auto circle = At<vd::CircleEnt>(block, 0);
    EXPECT_NEAR(circle->radius(), 3.5, Tol);
    EXPECT_NEAR(circle->centerPoint().x, 3, Tol);
    EXPECT_NEAR(circle->centerPoint().y, 1, Tol);
    // Code 2: the arc's ymin goes to the frame's ymax (4).
    EXPECT_NEAR(At<vd::ArcEnt>(block, 1)->bbox().ymin, 4, Tol);
    // Code 1 (odd, along X): the text's left edge goes to the frame's right edge (6).
    EXPECT_NEAR(At<vd::TextEnt>(block, 2)->bbox().xmin, 6, 1e-9);
}

TEST(BuildCursorSymbolBlock, TurnsAndVertexOperations)
{
    Source s;
    // The expected boxes show the first rectangle turned a quarter about its corner at the origin,
    // and the second turned about its centre so its box is unchanged. The polyline's first vertex
    // goes to (5, 5), and the bulge after vertex 1 is set to 0.5.
    s.add(Rect({0, 0}, 2, 1, QStringLiteral("1,1,-1,1.5707963267948966,0")));
    s.add(Rect({0, 0}, 2, 2, QStringLiteral("2,1,-2,1.5707963267948966,0")));
    s.add(Poly({{0, 0}, {10, 0}, {10, 10}}, QStringLiteral("3,1,-4,3,0.5,2,-3,0.5,0")));
    s.add(Line({0, 0}, {2, 0}, QStringLiteral("4,2,-1,1.5707963267948966,0")));
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 6);
    const vd::Box corner = block->at(0)->bbox();
    EXPECT_NEAR(corner.xmin, -1, 1e-9);
    EXPECT_NEAR(corner.xmax, 0, 1e-9);
    EXPECT_NEAR(corner.ymax, 2, 1e-9);
    const vd::Box centred = block->at(1)->bbox();
    EXPECT_NEAR(centred.xmin, 0, 1e-9);
    EXPECT_NEAR(centred.ymax, 2, 1e-9);
    EXPECT_NEAR(At<vd::RectEnt>(block, 1)->rotation(), vd::kPi / 2, 1e-9);
    const auto p = At<vd::PolylineEnt>(block, 2);
    EXPECT_NEAR(p->vertexAt(0).x, 5, Tol);
    EXPECT_NEAR(p->vertexAt(0).y, 5, Tol);
    EXPECT_EQ(p->bulge(1), 0.5);
    const auto l = At<vd::LineEnt>(block, 3);
    // Turned a quarter about its end point (2, 0).
    EXPECT_NEAR(l->startPoint().x, 2, 1e-9);
    EXPECT_NEAR(l->startPoint().y, -2, 1e-9);
    EXPECT_NEAR(l->endPoint().x, 2, 1e-9);
    EXPECT_NEAR(l->endPoint().y, 0, 1e-9);
}

TEST(BuildCursorSymbolBlock, OtherLayersAreCopiedAsTheyAreAndEveryPenFollowsTheLayer)
{
    Source s;
    // On layer 1 the rule is not applied, so the rectangle keeps (1, 1), but its pen still becomes
    // ByLayer.
    auto onOne = Rect({1, 1}, 2, 1, QStringLiteral("1,1,0,1,0"), QStringLiteral("1"));
    onOne->setPenColor(vd::Color::index(3));
    s.add(onOne);
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 10);
    const auto r = At<vd::RectEnt>(block, 0);
    EXPECT_EQ(r->insertionPoint(), (vd::Pt{1, 1}));
    EXPECT_EQ(r->layerName(), QStringLiteral("1"));
    EXPECT_EQ(r->penColor(), vd::Color::byLayer());
}

TEST(BuildCursorSymbolBlock, TheCursorBlockKeepsItsNameAndTheSourceMayLiveInTheScratch)
{
    vd::Document scratch;
    vd::Block *src = scratch.blocks().add(TempCursorSymbolBlockName());
    // xmax goes to the frame's X extent 5 plus 0.5, giving 5.5.
    src->add(Rect({1, 1}, 2, 1, QStringLiteral("1,3,0,3,0.5")));
    const auto block = BuildCursorSymbolBlock(scratch, *src, 2, 5);
    EXPECT_EQ(block->name(), TempCursorSymbolBlockName());
    ASSERT_EQ(block->count(), 1);
    EXPECT_NEAR(block->at(0)->bbox().xmax, 5.5, Tol);
    // The source lived in scratch under the temporary name, yet afterwards scratch holds no named
    // block.
    EXPECT_EQ(scratch.blocks().namedCount(), 0);
}

TEST(BuildCursorSymbolBlock, TheBaseOfTheSourceBlockComesToTheOrigin)
{
    Source s;
    // Positions are taken relative to the base point: (11, 12) minus (10, 10) gives (1, 2).
    s.block->setBasePoint({10, 10});
    s.add(Rect({11, 12}, 1, 1, QString()));
    vd::Document scratch;
    const auto block = BuildCursorSymbolBlock(scratch, *s.block, 4, 10);
    EXPECT_EQ(At<vd::RectEnt>(block, 0)->insertionPoint(), (vd::Pt{1, 2}));
}

TEST(BlockEntityByKey, FirstExactMatchOrFirstAbsoluteMatch)
{
    vd::Block b(QStringLiteral("k"));
    // The key -3 comes first and the line keyed 3 second. Type and geometry use the exact match,
    // the line, with Values as start x, start y, end x, end y. FindBlockEntityByKey returns the
    // first key that matches in absolute value, the -3 rectangle.
    b.add(Rect({0, 0}, 1, 1, QStringLiteral("-3")));
    b.add(Line({1, 2}, {3, 4}, QStringLiteral("3")));
    b.add(Rect({5, 5}, 1, 1, QStringLiteral("3")));
    b.add(Make<vd::InsertEnt>(vd::EntityKind::Insert, QStringLiteral("8")));
    EXPECT_EQ(GetBlockEntityTypeByKey(b, 3), QStringLiteral("VDLINE"));
    const auto g = GetBlockEntityGeometryByKey(b, 3);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Values, (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_EQ(FindBlockEntityByKey(b, 3), b.at(0));
    EXPECT_FALSE(GetBlockEntityGeometryByKey(b, 8)) << "an insert gives no reference data";
    EXPECT_EQ(GetBlockEntityTypeByKey(b, 8), QStringLiteral("VDINSERT"));
    EXPECT_TRUE(GetBlockEntityTypeByKey(b, 4).isEmpty());
    EXPECT_FALSE(FindBlockEntityByKey(b, 4));
}

TEST(GetIntersectionPoints, LastPointOrNone)
{
    const auto a = Line({0, 0}, {10, 0}, QString());
    const auto b = Line({5, -1}, {5, 1}, QString());
    const auto c = Line({20, -1}, {20, 1}, QString());
    // The last argument 0 leaves the lines unextended, so a crossing beyond a segment's end gives
    // no point.
    const auto p = GetIntersectionPoints(*a, *b, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (vd::Pt{5, 0}));
    EXPECT_FALSE(GetIntersectionPoints(*a, *c, 0)) << "not extended";
}
