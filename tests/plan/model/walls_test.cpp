#include "plan/model/walls.h"

#include "document/model/main_drawing.h"
#include "platform/vd/vd_document.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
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
    for (long fill : {1L, 0L}) {
        WallFillType = fill;
        auto body = Body({10, 5}, 48, 4.5, rot);
        const vd::EntityPtr e = ConvertWallRectToPolyline(body);
        auto wall = vd::entityCast<vd::PolylineEnt>(e);
        ASSERT_TRUE(wall);
        EXPECT_TRUE(wall->isFree());
        ASSERT_EQ(wall->vertexCount(), 5);

        const std::vector<vd::Pt> c = body->corners();
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(wall->vertexAt(i).x, c[i % 4].x, 1e-9) << "vertex " << i;
            EXPECT_NEAR(wall->vertexAt(i).y, c[i % 4].y, 1e-9) << "vertex " << i;
            EXPECT_EQ(wall->vertexAt(i).bulge, 0);
        }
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
    other->setLabel("1,0,-3,0");
    other->setFillMode(0);
    doc.add(other);
    auto filledOther = std::make_shared<vd::RectEnt>();
    filledOther->setLabel("1,2,5,1");
    filledOther->setFillMode(1);
    doc.add(filledOther);

    int redraws = 0;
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
