#include "plan/model/walls.h"

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <algorithm>

PlanWallServices WallServices;

PlanWallServices::PlanWallServices()
{
    RedrawMainDrawing = [] { MainView().Redraw(); };
}

vd::EntityPtr ConvertWallRectToPolyline(const std::shared_ptr<vd::RectEnt> &rect)
{
    if (!rect)
        return nullptr;
    // The outline in the wall's own frame: the rectangle turned back about the origin.
    const double r = rect->rotation();
    const vd::Box box = rect->boxUnder(vd::Affine2D::rotation(-r));

    auto wall = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, rect->document()));
    wall->setVertices({{box.xmin, box.ymin, 0},
                       {box.xmax, box.ymin, 0},
                       {box.xmax, box.ymax, 0},
                       {box.xmin, box.ymax, 0},
                       {box.xmin, box.ymin, 0}});
    wall->setLabel(rect->label());
    wall->setPenColor(rect->penColor());
    wall->setPenStyle(rect->penStyle());
    wall->setPenWidth(rect->penWidth());
    wall->setFillColor(rect->penColor());
    wall->setFillMode(WallFillType != 0 ? 1 : 0);
    wall->setLayerName(GetCategoryLayerName(1, 1));
    wall->rotate({0, 0}, r);
    wall->update();
    return wall;
}

void SetAllWallsFilled(bool filled)
{
    LogLine(QStringLiteral("Set All Walls Filled"));
    vd::Document &doc = MainDrawing();
    const int mode = filled ? 1 : 0;
    doc.beginBulk();
    doc.forEach([mode](const vd::EntityPtr &e) {
        if (ISOBJECTAWALL(e->label()) == 0)
            return;
        if (e->fillMode() != mode)
            e->setFillMode(mode);
        e->update();
    });
    doc.endBulk();
    if (WallServices.RedrawMainDrawing)
        WallServices.RedrawMainDrawing();
}
