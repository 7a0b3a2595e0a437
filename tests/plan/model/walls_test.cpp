/*
 * Tests the conversions between a wall's rectangle body and its stored polyline, and the geometry
 * helpers used around walls. ConvertWallRectToPolyline produces a closed five-vertex outline that
 * takes the body's label and pens, moves it to the WALLS layer and fills it according to
 * WallFillType. ConvertWallPolylineToRect rebuilds the body from the label's angle, thickness and
 * length, scaled by the project scale ratio. SetAllWallsFilled changes only wall polylines and
 * redraws once per call. The fixtures save and restore WallFillType and ScaleRatio and clear the
 * drawing and the services.
 */
#include "plan/model/walls.h"

#include "document/model/main_drawing.h"
#include "platform/vd/vd_document.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Shared by every body in WallsTest; the conversion is expected to copy it verbatim.
const QString WallLabel = QStringLiteral("1,1,1,1,1,0,1,0,0.523598775598299,0,4.5,48,Stud Wall,Walls,0,WALLKEY,Walls,0,");

class WallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_fill = WallFillType;
        MainDrawing().clear();
        WallServices = PlanWallServices();
    }
    void TearDown() override
    {
        WallFillType = m_fill;
        MainDrawing().clear();
        WallServices = PlanWallServices();
    }

    // Colour, style, width and the FLOORPLAN layer are set so the test can see which attributes
    // the conversion copies and which it replaces.
    static std::shared_ptr<vd::RectEnt> Body(vd::Pt ins, double w, double h, double rot)
    {
        auto r = std::make_shared<vd::RectEnt>();
        r->setInsertionPoint(ins);
        r->setWidth(w);
        r->setHeight(h);
        r->setRotation(rot);
        r->setLabel(WallLabel);
        r->setPenColor(vd::Color::index(5));
        r->setPenStyle(3);
        r->setPenWidth(0.02);
        r->setLayerName("FLOORPLAN");
        return r;
    }

private:
    long m_fill = 0;
};
} // namespace

TEST_F(WallsTest, RotatedBodyBecomesTheClosedWallOutline)
{
    const double rot = 30 * 3.14159265358979 / 180;
    // Run once filled and once unfilled; fillMode must follow the flag.
    for (long fill : {1L, 0L}) {
        WallFillType = fill;
        auto body = Body({10, 5}, 48, 4.5, rot);
        const vd::EntityPtr e = ConvertWallRectToPolyline(body);
        auto wall = vd::entityCast<vd::PolylineEnt>(e);
        ASSERT_TRUE(wall);
        EXPECT_TRUE(wall->isFree());
        // Five vertices: vertex 4 closes the outline by repeating corner 0, which is why c[i % 4]
        // is used.
        ASSERT_EQ(wall->vertexCount(), 5);

        const std::vector<vd::Pt> c = body->corners();
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(wall->vertexAt(i).x, c[i % 4].x, 1e-9) << "vertex " << i;
            EXPECT_NEAR(wall->vertexAt(i).y, c[i % 4].y, 1e-9) << "vertex " << i;
            EXPECT_EQ(wall->vertexAt(i).bulge, 0);
        }
        // The first vertex is the body's insertion point (10, 5).
        EXPECT_NEAR(wall->vertexAt(0).x, 10, 1e-9);
        EXPECT_NEAR(wall->vertexAt(0).y, 5, 1e-9);
        EXPECT_EQ(wall->label(), WallLabel);
        EXPECT_EQ(wall->layerName(), "WALLS");
        EXPECT_EQ(wall->penColor(), vd::Color::index(5));
        EXPECT_EQ(wall->fillColor(), vd::Color::index(5));
        EXPECT_EQ(wall->penStyle(), 3);
        EXPECT_DOUBLE_EQ(wall->penWidth(), 0.02);
        EXPECT_EQ(wall->fillMode(), fill ? 1 : 0);

        // The body stays where it was.
        EXPECT_EQ(body->insertionPoint(), (vd::Pt{10, 5}));
        EXPECT_EQ(body->rotation(), rot);
        EXPECT_EQ(body->layerName(), "FLOORPLAN");
    }
}

TEST_F(WallsTest, FillOfAllWallsFollowsTheFlagAndLeavesOtherObjects)
{
    vd::Document &doc = MainDrawing();
    WallFillType = 0;
    const vd::EntityPtr wall1 = ConvertWallRectToPolyline(Body({0, 0}, 48, 4.5, 0));
    const vd::EntityPtr wall2 = ConvertWallRectToPolyline(Body({0, 0}, 4.5, 96, 1.2));
    doc.add(wall1);
    doc.add(wall2);
    auto other = std::make_shared<vd::RectEnt>();
    // Labels that are not wall labels; their fill mode must survive every SetAllWallsFilled call.
    other->setLabel("1,0,-3,0");
    other->setFillMode(0);
    doc.add(other);
    auto filledOther = std::make_shared<vd::RectEnt>();
    filledOther->setLabel("1,2,5,1");
    filledOther->setFillMode(1);
    doc.add(filledOther);

    int redraws = 0;
    // Counts redraws: three SetAllWallsFilled calls give 3.
    WallServices.RedrawMainDrawing = [&] { ++redraws; };

    SetAllWallsFilled(true);
    EXPECT_EQ(wall1->fillMode(), 1);
    EXPECT_EQ(wall2->fillMode(), 1);
    EXPECT_EQ(other->fillMode(), 0);
    SetAllWallsFilled(false);
    EXPECT_EQ(wall1->fillMode(), 0);
    EXPECT_EQ(wall2->fillMode(), 0);
    EXPECT_EQ(filledOther->fillMode(), 1);
    SetAllWallsFilled(true);
    EXPECT_EQ(wall1->fillMode(), 1);
    EXPECT_EQ(redraws, 3);
}

namespace {
class WallBodyTest : public WallsTest
{
protected:
    void SetUp() override
    {
        WallsTest::SetUp();
        // Saved because the test changes the project scale.
        m_ratio[0] = ProjectMeasurement.ScaleRatio[0];
        m_ratio[1] = ProjectMeasurement.ScaleRatio[1];
    }
    void TearDown() override
    {
        ProjectMeasurement.ScaleRatio[0] = m_ratio[0];
        ProjectMeasurement.ScaleRatio[1] = m_ratio[1];
        WallsTest::TearDown();
    }

private:
    long m_ratio[2] = {1, 1};
};

// Formats angle, thickness and length with 15 significant digits, as real-world sizes, into the
// wall label layout.
QString LabelWith(double angle, double thickness, double length)
{
    return QStringLiteral("1,1,1,1,1,0,1,0,%1,0,%2,%3,Stud Wall,Walls,0,WALLKEY,Walls,0,")
        .arg(QString::number(angle, 'g', 15), QString::number(thickness, 'g', 15), QString::number(length, 'g', 15));
}
} // namespace

TEST_F(WallBodyTest, StoredWallGivesBackItsBodyRectangle)
{
    // 1:4 — a real inch is a quarter of a drawing inch.
    ProjectMeasurement.ScaleRatio[0] = 1;
    // At 1:4 a label length of 48 and a thickness of 6 become a body width of 12 and a height of
    // 1.5.
    ProjectMeasurement.ScaleRatio[1] = 4;
    // Angles past Pi check that the rotation comes back exactly as stored in the label, not folded
    // into another range.
    for (double angle : {0.0, 0.7, 3.14159265358979, 4.5}) {
        auto body = Body({12, -3}, 48.0 / 4, 6.0 / 4, angle);
        body->setLabel(LabelWith(angle, 6, 48));
        const vd::EntityPtr wall = ConvertWallRectToPolyline(body);
        // Set on the polyline to show that the rebuilt body takes the polyline's layer.
        wall->setLayerName("WALLS");
        const std::shared_ptr<vd::RectEnt> back = ConvertWallPolylineToRect(wall);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isFree());
        EXPECT_EQ(back->layerName(), "WALLS");
        EXPECT_NEAR(back->width(), 12, 1e-12);
        EXPECT_NEAR(back->height(), 1.5, 1e-12);
        EXPECT_EQ(back->rotation(), angle);
        const std::vector<vd::Pt> a = body->corners(), b = back->corners();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << angle << " corner " << i;
            EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << angle << " corner " << i;
        }
    }
    // A rectangle rather than a wall polyline gives no body, and so does a null entity.
    EXPECT_FALSE(ConvertWallPolylineToRect(Body({0, 0}, 1, 1, 0)));
    EXPECT_FALSE(ConvertWallPolylineToRect(nullptr));
}

TEST_F(WallBodyTest, NearestCornerAndNearestPoint)
{
    auto wall = std::make_shared<vd::PolylineEnt>();
    // A closed 10 by 4 outline whose vertex 4 repeats vertex 0.
    wall->setVertices({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}, {0, 0, 0}});
    double d = -1;
    // (9, 3.5) is nearest corner 2 at (10, 4): 1 across and 0.5 down, so d = hypot(1, 0.5).
    EXPECT_EQ(NearestWallCorner(wall, 9, 3.5, d), 2);
    EXPECT_NEAR(d, std::hypot(1, 0.5), 1e-12);
    // Equally near corners 0 and 1: the lower index.
    EXPECT_EQ(NearestWallCorner(wall, 5, -1, d), 0);
    // (5, 2) is the centre, equally far from all four corners, so index 0 is reported.
    EXPECT_EQ(NearestWallCorner(wall, 5, 2, d), 0);
    // Vertex 4 repeats vertex 0 and is never reported.
    EXPECT_EQ(NearestWallCorner(wall, -1, -1, d), 0);

    d = 42;
    // An empty list gives no point and leaves d as it was.
    EXPECT_FALSE(NearestPointInList({0, 0}, {}, d));
    EXPECT_EQ(d, 42);
    // Distances are 5, 5, √2 and √2; the first of the two nearest, (1, 1), is reported.
    const auto p = NearestPointInList({0, 0}, {{3, 4}, {-4, 3}, {1, 1}, {-1, -1}}, d);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (vd::Pt{1, 1}));
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-15);

    auto box = std::make_shared<vd::RectEnt>();
    box->setInsertionPoint({2, 3});
    box->setWidth(4);
    box->setHeight(2);
    // A 4 by 2 box turned a quarter turn at (2, 3): its width runs up from y 3 to 7 and its height
    // to the left from x 2 to 0, so the centre is (1, 5).
    box->setRotation(3.14159265358979 / 2);
    const vd::Pt c = GetBoundingBoxCentre(box);
    EXPECT_NEAR(c.x, 1, 1e-12);
    EXPECT_NEAR(c.y, 5, 1e-12);
}
