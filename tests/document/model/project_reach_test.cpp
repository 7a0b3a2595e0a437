// The reach a project's objects are held to at the open comes from its pages and its scale
// ratio: every category's page grid from 0,0 with room to spare, and room for a plan of any
// site at its scale ratio. A drawing that is no project keeps the drawing's bounds.
#include "document/model/project_reach.h"

#include "project_fixture.h"

#include <QVariantList>

TEST(ProjectReach, ComesFromThePagesAndTheScaleRatio)
{
    vd::Document doc;
    ASSERT_TRUE(doc.open(StagedDefaultTemplate()));
    const auto ratio = [&doc](double n) {
        Record(doc, QStringLiteral("PROJECTINFOPROPERTIES"))->xprops().setValue(QStringLiteral("SCALERATIO"), QVariantList{1.0, n, 0.0});
    };
    // One letter page in each category (the floor plan's turned), at 1:48: a plan of 100,000
    // real inches.
    vd::DrawingReach reach = ProjectReach(doc);
    EXPECT_DOUBLE_EQ(reach.size, kRealRoom / 48);
    EXPECT_DOUBLE_EQ(reach.unitScale, 1.0 / 48);
    EXPECT_EQ(reach.recordLayer, PropertiesLayerName());
    // At 1:9999 the pages give the room: 100 times their 11 inches.
    ratio(9999);
    EXPECT_DOUBLE_EQ(ProjectReach(doc).size, kPageRoom * 11);
    ratio(1);
    EXPECT_DOUBLE_EQ(ProjectReach(doc).size, kRealRoom);
    // Three rows of estimates down from the first: 11 inches above 0 and 22 below.
    ratio(9999);
    Record(doc, QStringLiteral("ESTIMATEPROPERTIES"))->xprops().setValue(QStringLiteral("PAGEROWS"), 3);
    EXPECT_DOUBLE_EQ(ProjectReach(doc).size, kPageRoom * 33);
    // A tiny paper still leaves room for the largest text and pictures.
    for (long c = 1; c <= PageCategoryCount; ++c) {
        const vd::EntityPtr rec = Record(doc, GetPageCategoryPropertiesName(c));
        rec->xprops().setValue(QStringLiteral("PAGEROWS"), 1);
        rec->xprops().setValue(QStringLiteral("PAPERWIDTH"), 1.0);
        rec->xprops().setValue(QStringLiteral("PAPERHEIGHT"), 1.0);
    }
    EXPECT_DOUBLE_EQ(ProjectReach(doc).size, kLeastReach);

    // A symbol drawing has no pages: the drawing's bounds.
    vd::Document symbol;
    reach = ProjectReach(symbol);
    EXPECT_EQ(reach.size, vd::kMaxCoordinate);
    EXPECT_EQ(reach.unitScale, 1);
    EXPECT_TRUE(reach.recordLayer.isEmpty());
}
