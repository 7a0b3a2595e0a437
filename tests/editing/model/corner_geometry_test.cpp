/*
 * Tests the corner and angle helpers used when dragging and rotating objects.
 * GetObjectCornerPoints returns a polyline's own vertices. For a rectangle, image or block insert
 * it returns four corners: the insertion point, then along the width, then across by the height,
 * following the rotation. The image and insert sizes are taken unrotated and leave the entity
 * unchanged. GetCornerDragOffset measures a point in the object's own width and height axes from a
 * corner chosen by the handle index. The angle routines keep their results within 0 to 360
 * degrees.
 */
#include "editing/model/corner_geometry.h"

#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double Eps = 1e-9;

// Compares only x and y, so bulge values are not part of the check.
void ExpectPoint(const vd::Vertex &v, vd::Pt p, const char *what)
{
    EXPECT_NEAR(v.x, p.x, Eps) << what;
    EXPECT_NEAR(v.y, p.y, Eps) << what;
}

// Makes a free rectangle that belongs to no document.
std::shared_ptr<vd::RectEnt> Rect(vd::Pt ins, double w, double h, double rot)
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setInsertionPoint(ins);
    r->setWidth(w);
    r->setHeight(h);
    r->setRotation(rot);
    return r;
}
} // namespace

TEST(GetObjectCornerPoints, PolylineGivesItsOwnVertexList)
{
    auto wall = std::make_shared<vd::PolylineEnt>();
    // The third vertex carries a bulge of 0.25, and the last repeats the first to close the
    // outline.
    const std::vector<vd::Vertex> outline{{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0.25}, {0, 0.5, 0}, {0, 0, 0}};
    wall->setVertices(outline);
    const std::vector<vd::Vertex> corners = GetObjectCornerPoints(wall);
    ASSERT_EQ(corners.size(), 5u) << "a closed wall outline keeps all five vertices";
    EXPECT_EQ(corners, outline) << "bulges included, unchanged";
}

TEST(GetObjectCornerPoints, RectanglesFollowTheirRotationAndSignedSizes)
{
    const double q = vd::kPi / 2;
    struct Case
    {
        const char *what;
        vd::Pt ins;
        double w, h, rot;
        vd::Pt p1, p2, p3;
    };
    // The corners go around from the insertion point. For the quarter turn from (1,1), width 4
    // points up to (1,5), height 2 then points left to (-1,5), and the last corner is (-1,1). A
    // negative width or height turns its side the other way: width -4 from (1,1) gives (-3,1).
    for (const Case &c : {
             Case{"unrotated", {1, 1}, 4, 2, 0, {5, 1}, {5, 3}, {1, 3}},
             Case{"quarter turn", {1, 1}, 4, 2, q, {1, 5}, {-1, 5}, {-1, 1}},
             Case{"negative width runs left", {1, 1}, -4, 2, 0, {-3, 1}, {-3, 3}, {1, 3}},
             Case{"negative height runs down", {1, 1}, 4, -2, 0, {5, 1}, {5, -1}, {1, -1}},
             Case{"half turn", {0, 0}, 3, 1, vd::kPi, {-3, 0}, {-3, -1}, {0, -1}},
         }) {
        const auto rect = Rect(c.ins, c.w, c.h, c.rot);
        const std::vector<vd::Vertex> corners = GetObjectCornerPoints(rect);
        ASSERT_EQ(corners.size(), 4u) << c.what;
        ExpectPoint(corners[0], c.ins, c.what);
        ExpectPoint(corners[1], c.p1, c.what);
        ExpectPoint(corners[2], c.p2, c.what);
        ExpectPoint(corners[3], c.p3, c.what);
    }
}

TEST(GetObjectCornerPoints, ImageTakesItsTrueSizeFromAnUnrotatedCopy)
{
    auto image = std::make_shared<vd::ImageEnt>();
    image->setInsertionPoint({2, 3});
    image->setWidth(4);
    image->setHeight(2);
    const double r = vd::kPi / 6;
    image->setRotation(r);
    const vd::Box before = image->bbox();

    const std::vector<vd::Vertex> corners = GetObjectCornerPoints(image);
    ASSERT_EQ(corners.size(), 4u);
    ExpectPoint(corners[0], {2, 3}, "insertion corner");
    // The distances and direction are checked against the set width, height and rotation, not
    // against the rotated bounding box.
    EXPECT_NEAR(vd::distance(corners[0].pt(), corners[1].pt()), 4, Eps) << "the width, not the rotated box's";
    EXPECT_NEAR(vd::distance(corners[1].pt(), corners[2].pt()), 2, Eps);
    EXPECT_NEAR(vd::direction(corners[0].pt(), corners[1].pt()), r, Eps);
    ExpectPoint(corners[2], vd::polar(vd::polar({2, 3}, r, 4), r + vd::kPi / 2, 2), "opposite corner");

    EXPECT_DOUBLE_EQ(image->rotation(), r) << "the entity itself is left as it was";
    EXPECT_EQ(image->bbox(), before);
}

TEST(GetObjectCornerPoints, InsertUsesItsBlockBoxUnrotated)
{
    vd::Document doc;
    vd::Block *block = doc.blocks().add(QStringLiteral("SYMBOL"));
    auto body = std::make_shared<vd::RectEnt>();
    body->setWidth(2);
    body->setHeight(1);
    block->add(body);

    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setBlockName(QStringLiteral("SYMBOL"));
    insert->setInsertionPoint({10, 10});
    insert->setXScale(1.5);
    insert->setRotation(vd::kPi / 4);
    doc.add(insert);

    const std::vector<vd::Vertex> corners = GetObjectCornerPoints(insert);
    ASSERT_EQ(corners.size(), 4u);
    const double a = vd::kPi / 4;
    // The block body is 2 by 1 and the x scale is 1.5, so the width along the 45-degree rotation
    // is 3 and the height stays 1.
    ExpectPoint(corners[1], vd::polar({10, 10}, a, 3), "scaled width along the rotation");
    ExpectPoint(corners[2], vd::polar(vd::polar({10, 10}, a, 3), a + vd::kPi / 2, 1), "height across it");
    EXPECT_DOUBLE_EQ(insert->rotation(), a);
    EXPECT_EQ(doc.count(), 1) << "nothing is added to the drawing";
}

TEST(GetObjectCornerPoints, KindsWithoutAPlacedFrameGiveNone)
{
    auto line = std::make_shared<vd::LineEnt>();
    line->setEndPoint({3, 4});
    auto circle = std::make_shared<vd::CircleEnt>();
    circle->setRadius(2);
    EXPECT_TRUE(GetObjectCornerPoints(line).empty());
    EXPECT_TRUE(GetObjectCornerPoints(circle).empty());
    // A null pointer gives an empty list, as the line and circle do.
    EXPECT_TRUE(GetObjectCornerPoints(nullptr).empty());
}

TEST(GetCornerDragOffset, MeasuresAlongTheObjectsOwnAxes)
{
    for (double deg : {0.0, 30.0, 90.0, 135.0, 200.0, 315.0}) {
        const double r = deg * vd::kPi / 180;
        const auto rect = Rect({5, -2}, 4, 3, r);
        // The rotation is written into the label at 17 significant digits, so the label's angle
        // matches r exactly.
        rect->setLabel(QStringLiteral("1,0,-3,0,0,0,0,0,%1,100").arg(r, 0, 'g', 17));
        const std::vector<vd::Vertex> c = GetObjectCornerPoints(rect);
        const vd::Pt u{std::cos(r), std::sin(r)};
        const vd::Pt v{-std::sin(r), std::cos(r)};
        const QString at = QStringLiteral("rotation %1").arg(deg);

        // Index 0 measures from vertex 0, so vertex 0 itself is (0,0).
        auto offset = GetCornerDragOffset(rect, c[0].pt(), 0);
        EXPECT_NEAR(offset[0], 0, Eps) << at.toStdString();
        EXPECT_NEAR(offset[1], 0, Eps) << at.toStdString();

        // Index 3 also measures from vertex 0: one unit along u reads as (1,0).
        offset = GetCornerDragOffset(rect, c[0].pt() + u, 3);
        EXPECT_NEAR(offset[0], 1, Eps) << "one unit along the width from vertex 0, " << at.toStdString();
        EXPECT_NEAR(offset[1], 0, Eps) << at.toStdString();

        // Vertex 2 plus u minus 2v reads as (1,-2) from vertex 2 under index 1.
        offset = GetCornerDragOffset(rect, c[2].pt() + u - v * 2, 1);
        EXPECT_NEAR(offset[0], 1, Eps) << "index 1 measures from vertex 2, " << at.toStdString();
        EXPECT_NEAR(offset[1], -2, Eps) << at.toStdString();

        // Vertex 2 lies 4 along the width and 3 across from vertex 0, so index 2 gives (4,3).
        offset = GetCornerDragOffset(rect, c[2].pt(), 2);
        EXPECT_NEAR(offset[0], 4, Eps) << "the opposite corner seen from vertex 0, " << at.toStdString();
        EXPECT_NEAR(offset[1], 3, Eps) << at.toStdString();
    }
}

TEST(GetCornerDragOffset, GivenRotationOverridesTheLabel)
{
    const auto rect = Rect({0, 0}, 4, 2, 0);
    rect->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,0"));
    // Label field 9 says 0; the caller passes a half turn.
    auto offset = GetCornerDragOffset(rect, {-1, 0}, 0, vd::kPi);
    EXPECT_NEAR(offset[0], 1, Eps);
    EXPECT_NEAR(offset[1], 0, Eps);
    offset = GetCornerDragOffset(rect, {-1, 0}, 0);
    EXPECT_NEAR(offset[0], -1, Eps) << "without it field 9 (0) is used";

    auto line = std::make_shared<vd::LineEnt>();
    // A line has no corner frame, so its offset is (0,0).
    offset = GetCornerDragOffset(line, {3, 3}, 1);
    EXPECT_EQ(offset[0], 0);
    EXPECT_EQ(offset[1], 0);
}

TEST(AngleRoutines, NextMultipleAndSumsStayWithinOneTurn)
{
    struct Case
    {
        double angle, step, next;
    };
    // The result is the next multiple of the step strictly beyond the angle in the step's
    // direction, wrapped into 0 to 360. So 15 with step 15 goes to 30, and 0 with step -15 goes to
    // 345. An angle within a tiny tolerance of a multiple counts as on it, so 14.999999 also goes
    // to 30. A negative input is wrapped first: -45 becomes 315, and the next step of 15 gives
    // 330. A step of 0 only wraps the angle, so 400 gives 40.
    for (const Case &c : {
             Case{10, 15, 15},      Case{15, 15, 30},     Case{14.999999, 15, 30}, Case{10, -15, 0},
             Case{0, -15, 345},     Case{350, 45, 0},     Case{22.5, 22.5, 45},    Case{10.5, 1, 11},
             Case{90, -180, 0},     Case{90, 180, 180},   Case{-45, 15, 330},      Case{359.99, 1, 0},
             Case{100, 0, 100},     Case{400, 0, 40},
         }) {
        EXPECT_NEAR(ROTATETONEXTDEGREEVALUE(c.angle, c.step), c.next, 1e-9) << c.angle << " by " << c.step;
    }
    // Sums are wrapped into 0 to 360: 350 + 20 gives 10 and 10 - 20 gives 350; a NaN angle gives
    // 0.
    EXPECT_DOUBLE_EQ(ROTATEDEGREESVALUE(350, 20), 10);
    EXPECT_DOUBLE_EQ(ROTATEDEGREESVALUE(10, -20), 350);
    EXPECT_DOUBLE_EQ(ROTATEDEGREESVALUE(180, 180), 0);
    EXPECT_DOUBLE_EQ(ADDANGLEOFFSET(0, 30), 30);
    EXPECT_DOUBLE_EQ(ADDANGLEOFFSET(330, 45), 15);
    EXPECT_EQ(ROTATEDEGREESVALUE(std::nan(""), 1), 0);
}
