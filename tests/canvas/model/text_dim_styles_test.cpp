/*
 * Tests how drawing-tool text and dimension styles are matched against the styles a document
 * already holds, and added when none match. A tool style equal to a document style takes that
 * style's name, while a difference in flags or arrow size leads to a new style. The tests also
 * check dimension texts refreshed at the project scale and the meeting point of two dimension
 * lines.
 */
#include "canvas/model/text_dim_styles.h"

#include "platform/vd/vd.h"
#include "shell/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TextDimStyles, ToolStylesReuseEqualDocumentStyles)
{
    vd::Document doc;
    // Font name "ARIAL " with height 0 still matches the tools' "Arial" at 8/72 and 6/72, so case,
    // trailing spaces and height do not keep these styles apart.
    doc.textStyles().add(vd::TextStyle("Existing", "ARIAL ", 0, 1024));
    vd::TextStyle tool("tool", "Arial", 8.0 / 72, 1024);
    vd::TextStyle dimText("dimtool", "Arial", 6.0 / 72, 1024);
    vd::DimStyle dim("dim");
    const int before = doc.textStyles().count();
    CreateAllDrawingToolStyles(doc, tool, dimText, dim);
    EXPECT_EQ(tool.name(), "Existing");
    EXPECT_EQ(dimText.name(), "Existing");
    EXPECT_EQ(doc.textStyles().count(), before);
    EXPECT_EQ(dim.textStyleName(), "Existing");
    EXPECT_TRUE(dim.name().startsWith("DimStyle_"));
    EXPECT_TRUE(doc.dimStyles().find(dim.name()));

    // Running again finds everything and adds nothing.
    const int dims = doc.dimStyles().count();
    CreateAllDrawingToolStyles(doc, tool, dimText, dim);
    EXPECT_EQ(doc.dimStyles().count(), dims);
}

TEST(TextDimStyles, FlagsMustMatchAndNewStylesGetTickNames)
{
    vd::Document doc;
    doc.textStyles().add(vd::TextStyle("Plain", "Arial", 0, 0));
    vd::TextStyle tool("tool", "Arial", 0.1, 1024);
    EXPECT_EQ(FindMatchingTextStyleName(doc, &tool), "");
    EXPECT_EQ(FindMatchingTextStyleName(doc, nullptr), "");
    vd::TextStyle bold("b", "Arial", 0.1, 2);
    vd::TextStyle dimText("d", "Arial", 0.1, 2);
    vd::DimStyle dim("x");
    CreateAllDrawingToolStyles(doc, bold, dimText, dim);
    // The added style gets a name that parses as an integer and is stored with height 0 and flags
    // 1026, the tool's 2 plus 1024.
    bool numeric = false;
    bold.name().toLongLong(&numeric);
    EXPECT_TRUE(numeric) << bold.name().toStdString();
    const vd::TextStyle *added = doc.textStyles().find(bold.name());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->flags(), 1026);
    EXPECT_EQ(added->height(), 0);
}

TEST(TextDimStyles, DimensionStylesDifferingOnlyInNameMatch)
{
    vd::Document doc;
    vd::DimStyle a("A");
    a.setTextStyleName("std ");
    a.setTextHeight(0.2);
    doc.dimStyles().add(a);
    vd::DimStyle b(a);
    b.setName("B");
    // Only the name and the spacing and case of the text style name differ, so B matches A.
    b.setTextStyleName(" STD");
    EXPECT_EQ(FindMatchingDimensionStyle(doc, &b), "A");
    b.setArrowSize(0.3);
    EXPECT_EQ(FindMatchingDimensionStyle(doc, &b), "");
}

TEST(TextDimStyles, RefreshAndIntersection)
{
    const ProjectMeasurementInfo saved = ProjectMeasurement;
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    ProjectMeasurement.DisplayFormat[0] = 13; // plain inches
    vd::Document doc;
    auto dim = vd::entityCast<vd::DimensionEnt>(vd::createEntity(vd::EntityKind::Dimension, &doc));
    dim->setDimType(1);
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({2.5, 0});
    dim->setLinePosition({0, 1});
    doc.add(dim);
    RefreshAllDimensionTexts(doc);
    // 2.5 drawing units at 1:48 are 2.5 × 48 = 120 inches.
    EXPECT_EQ(dim->dimText(), "120");
    EXPECT_FALSE(doc.sets().find("temp"));
    ProjectMeasurement = saved;

    // A horizontal line through the origin and a vertical one through (5, 5) meet at (5, 0);
    // angles 0 and π are parallel, so they give no point.
    const auto p = GetDimensionLineIntersection({0, 0}, 0, {5, 5}, M_PI / 2);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 5, 1e-12);
    EXPECT_NEAR(p->y, 0, 1e-12);
    EXPECT_FALSE(GetDimensionLineIntersection({0, 0}, 0, {0, 1}, M_PI));
}
