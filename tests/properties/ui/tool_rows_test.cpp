// The active tool's value rows before its first click, and the wall tool's angle.
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "properties/ui/tool_properties.h"
#include "shell/core/options.h"
#include "support/temp_home.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <numbers>

// There is no fixture, so the pane is built here and released at the end.
TEST(ToolRowsTest, RowsReadZeroAndTheWallAngleIsShownInDegrees)
{
    MainDrawing().clear();
    ResetPropertiesWindowServices();
    PropertiesWindowServices.SelectedNodeTag = [] { return QStringLiteral("1,0,0,0,0"); };
    SetPropertiesPaneTag(QString());
    QWidget host;
    host.resize(280, 900);
    host.show();
    MakePropertiesPane(&host);

    ActiveDrawingTool = DrawingToolInfo();
    ActiveDrawingTool.ToolType = ToolRectangle;
    SetupDrawingToolProperties(ToolRectangle, ActiveDrawingTool);
    // Before the first click, the width and height rows read a value starting with 0.
    for (int row : {0, 1}) {
        const QString value = PropertiesLabelRow(row)->Value->text();
        EXPECT_FALSE(value.isEmpty()) << row;
        EXPECT_TRUE(value.startsWith(QLatin1Char('0'))) << value.toStdString();
    }

    // The default angle is saved and put back so later tests see the setting unchanged.
    const double kept = ObjectDefaultSettings[1].Angle;
    ObjectDefaultSettings[1].Angle = std::numbers::pi / 2; // radians, as the settings keep it
    ActiveDrawingTool.ToolType = ToolWall;
    SetupDrawingToolProperties(ToolWall, ActiveDrawingTool);
    // Pi/2 radians is shown as 90 degrees in the rotation readout.
    EXPECT_EQ(PropertiesRotationSection()->Readout->text(), QStringLiteral("90°"));
    ObjectDefaultSettings[1].Angle = kept;
    ReleasePropertiesPane();
}
