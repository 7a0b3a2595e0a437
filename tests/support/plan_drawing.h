#pragma once
// A plan drawn in the started program as the user draws it: walls with the wall tool, starter
// symbols picked from their library pop-up. Only the tests of the whole program include this.
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "libraries/model/symbol_placement.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "properties/ui/paper_change.h"
#include "shell/core/numbers.h"
#include "shell/window/frm_main.h"
#include "support/library_entry.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

// A straight run drawn with `tool` from a to b on the floor plans' layer `sub` (1 walls, 4
// power); the count of the drawing's objects before it.
inline long DrawRunWithTool(long tool, long sub, vd::Pt a, vd::Pt b)
{
    const long before = MainDrawing().count();
    StartDrawingTool(tool, ModeFree);
    DrawingToolInitialize(ActiveDrawingTool.ToolMode, a.x, a.y, 1, sub, GetCategoryLayerName(1, sub));
    UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, b.x, b.y, false);
    DrawingToolAddPoint(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, b.x, b.y);
    EndDrawingToolObject();
    ExitDrawingTool(false);
    return before;
}

// A wall drawn with the wall tool from a to b on the Walls layer; the walls it stored.
inline std::vector<vd::EntityPtr> DrawWallWithTool(vd::Pt a, vd::Pt b)
{
    const long before = DrawRunWithTool(ToolWall, 1, a, b);
    std::vector<vd::EntityPtr> walls;
    for (long n = before; n < MainDrawing().count(); ++n)
        if (MainDrawing().entityAt(n)->typeName() == QStringLiteral("VDPOLYLINE"))
            walls.push_back(MainDrawing().entityAt(n));
    return walls;
}

// A room of four walls drawn with the wall tool, counter-clockwise from its lower-left corner
// `o`, `width` by `depth` real inches at the project's scale ratio; the walls each stored.
inline std::vector<std::vector<vd::EntityPtr>> DrawRoomWithTool(vd::Pt o, double width, double depth)
{
    const double f = GetScaleRatioValue();
    const vd::Pt corners[] = {o, {o.x + width * f, o.y}, {o.x + width * f, o.y + depth * f}, {o.x, o.y + depth * f}};
    std::vector<std::vector<vd::EntityPtr>> walls;
    for (int i = 0; i < 4; ++i)
        walls.push_back(DrawWallWithTool(corners[i], corners[(i + 1) % 4]));
    return walls;
}

// The entry `index` of the library file `dat` (of those categories) picked from the library's
// pop-up at a size: it rides on the cursor. False when its placement did not start.
inline bool PickLibraryEntry(const QString &dat, long index, long main, long sub, long kind, long sizeIndex = 0)
{
    LoadedLibraryState.LibMain = main;
    LoadedLibraryState.LibSub = sub;
    LoadedLibraryState.LibItemType = kind;
    LoadedLibraryState.HoveredSymbol = index;
    LoadedLibraryState.SubLibraryName = QFileInfo(dat).completeBaseName();
    LibraryStripHooks.StartSymbolPlacement(dat, index, sizeIndex, QString());
    return SymbolPlacementState.Placing;
}

// A starter symbol picked from its library pop-up: it rides on the cursor. False when the
// libraries hold no such symbol or its placement did not start.
inline bool PickStarterSymbol(const QString &block)
{
    QString dat;
    long index = 0;
    SymbolInfo info;
    return FindLibraryEntry(block, dat, index, info)
           && PickLibraryEntry(dat, index, info.MainCategory, info.SubCategory, info.ItemType);
}

// A starter symbol picked from its library pop-up and put down with a click at `at`; the
// insert it placed, or none.
inline vd::EntityPtr PlaceStarterSymbol(const QString &block, vd::Pt at)
{
    if (!PickStarterSymbol(block))
        return nullptr;
    SendViewMouse(QEvent::MouseMove, at);
    const long before = MainDrawing().count();
    SendViewMouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendViewMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    vd::EntityPtr placed;
    for (long n = before; n < MainDrawing().count(); ++n)
        if (MainDrawing().entityAt(n)->kind() == vd::EntityKind::Insert)
            placed = MainDrawing().entityAt(n);
    ClearSymbolCursor();
    return placed;
}

// A wire drawn with the straight wire tool from a to where the tool's cursor snaps near b, on
// the Power layer.
inline void DrawWireWithTool(vd::Pt a, vd::Pt b)
{
    StartDrawingTool(ToolStraightWire, ModeFree);
    DrawingToolInitialize(ActiveDrawingTool.ToolMode, a.x, a.y, 1, 4, GetCategoryLayerName(1, 4));
    UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, b.x, b.y, false);
    DrawingToolAddPoint(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, ActiveDrawingTool.CursorX,
                        ActiveDrawingTool.CursorY);
    EndDrawingToolObject();
    ExitDrawingTool(false);
}

// "Change The Paper Type..." of the page in the properties pane, its dialog answered with a
// generic paper: its name, its size in inches as it stands upright, its orientation (1 upright,
// 2 landscape) and a quarter inch of margin all round.
inline void ChangePaper(const QString &name, float width, float height, long orientation)
{
    PaperChangeServices.ChoosePaper = [=](long, const PageInfo &, PaperChoice &chosen) {
        chosen.PaperName = name;
        chosen.Width = width;
        chosen.Height = height;
        chosen.Orientation = orientation;
        chosen.LeftMargin = chosen.RightMargin = chosen.TopMargin = chosen.BottomMargin = 0.25f;
        return true;
    };
    auto *change = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesMainPageInfo"));
    ASSERT_TRUE(change && change->isVisible()) << "the pane shows no \"Change The Paper Type...\"";
    ClickWidget(change);
}
