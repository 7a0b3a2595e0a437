// The properties window's value buttons: the tag carries the command (and, for the preset
// buttons, a value) into the custom size command.
#include "editing/ui/custom_size_command.h"

#include "canvas/model/tool_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "editing/model/custom_size.h"
#include "platform/vd/vd.h"
#include "shell/core/numbers.h"

#include <gtest/gtest.h>

namespace {
class CustomSizeButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        ProjectMeasurement = ProjectMeasurementInfo();
        ToolServices.AskCustomSize = [this](const CustomSizeRequest &request) {
            asked.push_back(request.SetupType);
            CustomSizeResult r;
            r.Canceled = false;
            r.ReturnValue0 = 5;
            return r;
        };
        wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &MainDrawing()));
        wall->setLabel(QStringLiteral("1,1,1,1,1,0,1,0,0,0,4.5,48,Stud Wall,Walls,0,KEY,Walls,0,"));
        wall->setVertices({{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0}});
        MainDrawing().add(wall);
        MainDrawing().sets().open("0")->add(wall);
    }
    void TearDown() override
    {
        ResetToolServices();
        ResetCustomSizeServices();
        MainDrawing().clear();
    }
    std::shared_ptr<vd::PolylineEnt> wall;
    std::vector<long> asked;
};
} // namespace

TEST_F(CustomSizeButtonsTest, TagsChooseTheCommandSubCommandAndPresetValue)
{
    const struct
    {
        int button; // 0 value button, 1 and 2 the preset buttons
        const char *tag;
        int index;
        std::vector<long> asked;
        const char *field11, *field12;
    } cases[] = {
        {1, "1,2", 0, {}, "2", "48"},       // preset thickness, no dialog
        {2, "2,120", 0, {}, "2", "120"},    // preset length
        {0, "1", 0, {2}, "5", "120"},       // value button asks for the thickness
        {0, "2", 1, {3}, "5", "5"},         // and for the length
        {1, "1", 0, {2}, "5", "5"},         // a preset without a value asks
        {0, "not a number", 0, {}, "5", "5"},
    };
    for (const auto &c : cases) {
        asked.clear();
        if (c.button == 0)
            ctcmdPropertiesLabelButton(c.tag, c.index);
        else if (c.button == 1)
            ctcmdPropertiesLabelButtonExtra0(c.tag);
        else
            ctcmdPropertiesLabelButtonExtra1(c.tag);
        EXPECT_EQ(asked, c.asked) << c.tag;
        const QStringList f = wall->label().split(',');
        EXPECT_EQ(f[10], c.field11) << c.tag;
        EXPECT_EQ(f[11], c.field12) << c.tag;
    }
}
