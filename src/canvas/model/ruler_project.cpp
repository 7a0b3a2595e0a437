/*
 * Ties the two rulers to a project's life: building them from the settings file when it opens,
 * restacking them after opening, writing their settings back, and rebuilding them when their
 * source changes. Each routine that changes what is shown ends by calling SetVisibleRuler with the
 * stored visible-ruler setting and no redraw, so the shown ruler and its grid layers match that
 * setting again. The project and save hooks reach these routines only once
 * InstallRulerProjectServices has set them.
 */
#include "canvas/model/ruler_project.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"

void BuildRulersForProject()
{
    BuildPageRuler(GetRulerUrlString(0));
    BuildFloorPlanRuler(GetRulerUrlString(1));
    // Shown at once: the first view of a category without a stored view (its extents) takes
    // in the ruler, labels and all, rather than cutting them at the view's edge.
    SetVisibleRuler(GetVisibleRulerSetting(), false);
}

void ShowRulersAfterOpen()
{
    vd::Document &doc = MainDrawing();
    {
        // The guard keeps the modified flag across the reordering, so that opening a project does
        // not mark it changed.
        vd::ModifiedGuard keep(doc);
        // The working set is emptied before each ruler is added, so that the order change moves
        // only that ruler's two inserts.
        RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), false);
        for (long n : {0L, 1L}) {
            if (!RulerExists(n))
                continue;
            vd::SelectionSet &set = WorkingSelection();
            set.add(RulerInserts[size_t(n)]);
            set.add(RulerGridInserts[size_t(n)]);
            ChangeSelectionSetOrder(doc, true, QString());
            RemoveAllObjectsFromSelectionSet(QStringLiteral("0"), false);
        }
    }
    SetVisibleRuler(GetVisibleRulerSetting(), false);
    // Grid snap always starts off after opening, wherever the cursor is.
    SetSnapMode(SnapOff);
}

void StoreRulerSettings()
{
    // Positions go into the live strings first (-1 for both rulers), so the saved strings carry
    // each ruler's current place and turn.
    StoreRulerPositions(-1);
    SaveRulerUrlString(0);
    SaveRulerUrlString(1);
}

void StoreAndForgetRulers()
{
    // The settings must be stored before forgetting, since SaveRulerUrlString writes nothing once
    // a ruler no longer exists.
    StoreRulerSettings();
    ForgetRulers();
}

void RebuildAutoSizeRulers()
{
    bool rebuilt = false;
    for (long n : {0L, 1L}) {
        if (RulerExists(n) && GetRulerProperty(n, RulerId::AutoSize).toInt() != 0) {
            RebuildRuler(n, QString());
            rebuilt = true;
        }
    }
    // The display is refreshed only when at least one ruler was rebuilt.
    if (rebuilt)
        SetVisibleRuler(GetVisibleRulerSetting(), false);
}

void RebuildRulersForScaleChange(bool floorPlanOnly)
{
    for (long n : {0L, 1L}) {
        // With floorPlanOnly set, ruler 0 is skipped and only ruler 1 is rebuilt.
        if ((floorPlanOnly && n == 0) || !RulerExists(n))
            continue;
        RebuildRuler(n, QString());
    }
    SetVisibleRuler(GetVisibleRulerSetting(), false);
}

void InstallRulerProjectServices()
{
    ProjectServices.BuildRulers = BuildRulersForProject;
    ProjectServices.StoreRulers = StoreAndForgetRulers;
    ProjectServices.ShowRulers = ShowRulersAfterOpen;
    SaveServices.StoreRulerSettings = StoreRulerSettings;
}
