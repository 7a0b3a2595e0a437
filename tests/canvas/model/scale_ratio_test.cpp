// A new project scale ratio: the rescale, the floor-plan ruler and the displays.
#include "ruler_test_support.h"

#include "canvas/model/measure_tools.h"
#include "canvas/model/scale_ratio.h"
#include "canvas/model/tool_services.h"
#include "shell/core/numbers.h"

#include <map>

namespace {

class ScaleRatioTest : public RulerTest
{
protected:
    void SetUp() override
    {
        RulerTest::SetUp();
        ResetToolServices();
        ResetMeasuringToolServices();
        // Records each (old, new) ratio-value pair the rescale is asked for; from the 1:1 start, a
        // new ratio of 48 gives the pair (1, 1/48).
        ToolServices.RescaleDrawingObjects = [this](double oldRatio, double newRatio) {
            rescales.push_back({oldRatio, newRatio});
        };
        // Status texts by panel index; the scale text is expected at index 1.
        ToolServices.SetStatusText = [this](int index, const QString &text) { status[index] = text; };
        MeasuringServices.ShowPropertiesScaleRatio = [this] { ++propertiesShown; };
        BuildBoth();
        // Cleared after the rulers are built, so the modified() checks reflect only the ratio
        // change.
        MainDrawing().setModified(false);
    }
    void TearDown() override
    {
        ResetToolServices();
        ResetMeasuringToolServices();
        RulerTest::TearDown();
    }

    std::vector<std::pair<double, double>> rescales;
    std::map<int, QString> status;
    int propertiesShown = 0;
};

} // namespace

TEST_F(ScaleRatioTest, NewRatioRescalesRebuildsAndShows)
{
    // Chooses ruler 1, the floor-plan one, so the rebuild for the new ratio must leave it shown.
    SetVisibleRuler(1, false);
    // The insert entities are kept so a later comparison by identity tells which ruler was
    // rebuilt.
    const vd::EntityPtr page = RulerInserts[0], floor = RulerInserts[1];
    const QStringList before = SplitRuler(1).VerticalLabels();

    SetProjectScaleRatio(48);
    EXPECT_EQ(ProjectInfo.ScaleRatio[0], 1);
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48);
    EXPECT_DOUBLE_EQ(ProjectInfo.ScaleRatioValue, 1.0 / 48);
    EXPECT_DOUBLE_EQ(GetScaleRatioValue(), 1.0 / 48) << "the formatters follow";
    // Exactly one rescale for one accepted ratio.
    ASSERT_EQ(rescales.size(), 1u);
    EXPECT_DOUBLE_EQ(rescales[0].first, 1);
    EXPECT_DOUBLE_EQ(rescales[0].second, 1.0 / 48);

    EXPECT_EQ(RulerInserts[0], page) << "the page ruler stays";
    EXPECT_NE(RulerInserts[1], floor) << "the floor-plan ruler is built again";
    EXPECT_NE(SplitRuler(1).VerticalLabels(), before) << "its scale counts real lengths at the new ratio";
    EXPECT_TRUE(IsRulerShown(1));
    EXPECT_FALSE(IsRulerShown(0));

    EXPECT_EQ(status[1], "Scale: 1:48");
    EXPECT_EQ(propertiesShown, 1);
    EXPECT_TRUE(MainDrawing().modified());
}

TEST_F(ScaleRatioTest, ThePageRulerStaysShownWhenItIsTheChoice)
{
    SetVisibleRuler(0, false);
    SetProjectScaleRatio(96);
    EXPECT_TRUE(IsRulerShown(0));
    EXPECT_FALSE(IsRulerShown(1));
    EXPECT_EQ(GetVisibleRulerSetting(), 0);
    ASSERT_EQ(rescales.size(), 1u);
    EXPECT_DOUBLE_EQ(rescales[0].second, 1.0 / 96);
}

TEST_F(ScaleRatioTest, NoRatioBelowOneToOne)
{
    // Starts from 1:48 so that a rejected ratio shows as no change from 48.
    SetScale(0, 48);
    // Zero and a negative ratio are both rejected: no rescale, no modification and no properties
    // display.
    for (long n : {0L, -5L}) {
        SetProjectScaleRatio(n);
        EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48) << n;
    }
    EXPECT_TRUE(rescales.empty());
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_EQ(propertiesShown, 0);
}
