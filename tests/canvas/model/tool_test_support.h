#pragma once
// The drawing tool engine on the main document with no canvas attached: the state every
// tool test starts from and leaves behind.
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

inline void ResetDrawingToolsForTest()
{
    SetMainDrawingDocument(nullptr);
    MainDrawing().clear();
    InitPenStyleTable();
    InitHatchPatternTable();
    ResetToolServices();
    ResetProjectServices();
    ClearDrawingToolExtensions();
    ResetCurrentCategory();
    CurrentCategory.MainCategory = 1;
    ActiveDrawingTool = DrawingToolInfo();
    InitilizeDrawingToolValues();
    ApplyDrawingToolSettings(DrawingToolSettings());
    ProjectMeasurement = ProjectMeasurementInfo();
}
