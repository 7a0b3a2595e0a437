#include "canvas/model/scale_ratio.h"

#include "canvas/model/measure_tools.h"
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "document/model/version_info.h"
#include "shell/core/log.h"

#include <QString>

namespace {
// The ratio's numbers and what formats lengths.
void SetRatioNumbers(long n)
{
    ProjectInfo.ScaleRatio[1] = n;
    const long a = ProjectInfo.ScaleRatio[0];
    ProjectInfo.ScaleRatioValue = a == 0 ? 0.0 : double(a) / double(n);
    SyncProjectMeasurement();
}

// The ruler and the displays at the ratio the project has now.
void ShowNewScaleRatio()
{
    if (RulerExists(1))
        BuildFloorPlanRuler(QString());
    if (GetVisibleRulerSetting() == 1)
        SetVisibleRuler(1, false);

    // The ratio is saved with the project: the drawing has changed even when it holds no
    // object to rescale.
    MainDrawing().setModified(true);
    MainView().Redraw();
    ShowScaleRatioStatus();
    MeasuringServices.ShowPropertiesScaleRatio();
    LogLine(QStringLiteral("    - scale ratio value: ") + QString::number(ProjectInfo.ScaleRatioValue, 'g', 12));
}
} // namespace

void SetProjectScaleRatio(long n)
{
    LogLine(QStringLiteral("Set Project Scale Ratio: 1:") + QString::number(n));
    // A ratio below 1:1 would divide every length by zero or turn it over.
    if (!IsSoundScaleRatio(1, double(n))) {
        LogLine(QStringLiteral("    - not a scale ratio; the project keeps 1:") + QString::number(ProjectInfo.ScaleRatio[1]));
        return;
    }
    // The ratio it has already changes nothing.
    if (n == ProjectInfo.ScaleRatio[1]) {
        LogLine(QStringLiteral("    - the project has this ratio already"));
        return;
    }
    if (RefusedByAccessLevel())
        return;
    const double oldRatio = ProjectInfo.ScaleRatioValue;
    // One undo step takes the objects and the ratio back together, so that no step
    // recorded before it comes back at a size of the other ratio.
    ToolServices.RecordScaleRatioChange(ProjectInfo.ScaleRatio[1]);
    SetRatioNumbers(n);

    ToolServices.RescaleDrawingObjects(oldRatio, ProjectInfo.ScaleRatioValue);
    ToolServices.RecordScaleRatioChange(n);
    ShowNewScaleRatio();
}

void RestoreProjectScaleRatio(long n)
{
    LogLine(QStringLiteral("Restore Project Scale Ratio: 1:") + QString::number(n));
    if (!IsSoundScaleRatio(1, double(n)))
        return;
    SetRatioNumbers(n);
    ShowNewScaleRatio();
}

QString ScaleRatioStatusText()
{
    return QStringLiteral("Scale: ") + QString::number(ProjectInfo.ScaleRatio[0]) + QLatin1Char(':')
           + QString::number(ProjectInfo.ScaleRatio[1]);
}

void ShowScaleRatioStatus() { ToolServices.SetStatusText(1, ScaleRatioStatusText()); }
