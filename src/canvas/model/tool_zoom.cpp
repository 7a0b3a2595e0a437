/*
 * Copies the main drawing view's centre and size into ProjectZoom for one category, ignoring
 * category 0, negative categories and indices beyond the table.
 */
#include "canvas/model/tool_zoom.h"

#include "document/model/main_drawing.h"
#include "document/model/version_info.h"

void SavePageView(long category)
{
    if (category <= 0 || category >= long(ProjectZoom.size()))
        return;
    const MainDrawingView &view = MainView();
    ProjectZoom[size_t(category)].CenterX = view.ViewCenter().x();
    ProjectZoom[size_t(category)].CenterY = view.ViewCenter().y();
    ProjectZoom[size_t(category)].ViewSize = view.ViewSize();
}
