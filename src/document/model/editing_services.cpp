#include "document/model/editing_services.h"

#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_services.h"
#include "shell/core/log.h"

namespace {
const QString WorkingSetName = QStringLiteral("0");
}

vd::SelectionSet &WorkingSelection() { return *MainDrawing().sets().open(WorkingSetName); }

void ClearUndo() { ProjectServices.ResetUndoCaptions(); }

long AddObjectToSelectionSet(vd::Document &drawing, vd::EntityPtr &object, const QString &setName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Add Object To Selection Set"));
    vd::SelectionSet *set = drawing.sets().open(setName);
    if (object)
        set->add(object);
    return set->count();
}

void RemoveObjectFromSelectionSet(vd::Document &drawing, const vd::EntityPtr &object, const QString &setName)
{
    if (vd::SelectionSet *set = drawing.sets().find(setName))
        set->remove(object);
}

long RemoveAllObjectsFromSelectionSet(const QString &setName, bool repaint)
{
    vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set)
        return 0;
    if (setName == WorkingSetName)
        ProjectServices.ResetSelectionInfo(false);
    const long count = set->count();
    for (const vd::EntityPtr &e : set->items()) {
        if (e->highLight() == 1)
            e->setHighLight(0);
    }
    set->setShowGrips(false);
    set->clear();
    if (repaint)
        MainView().Redraw();
    return count;
}

void ChangeSelectionSetOrder(vd::Document &drawing, bool toBack, const QString &handleList)
{
    std::vector<vd::EntityPtr> objects;
    if (handleList.trimmed().isEmpty()) {
        if (vd::SelectionSet *set = drawing.sets().find(WorkingSetName))
            objects = set->items();
    } else {
        for (const QString &h : handleList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (vd::EntityPtr e = drawing.findByHandle(h.trimmed()))
                objects.push_back(e);
        }
    }
    if (toBack) {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            if ((*it)->isInDocument())
                drawing.sendToBack(*it);
        }
    } else {
        for (const vd::EntityPtr &e : objects) {
            if (e->isInDocument())
                drawing.bringToFront(e);
        }
    }
    if (handleList.trimmed().isEmpty())
        MoveAllCategoryPagesToBack(drawing);
}

long FindObjectInSelectionSet(const QString &handle, const QString &setName)
{
    vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set)
        return -1;
    for (int i = 0; i < set->count(); ++i) {
        if (set->at(i)->handle().compare(handle.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

long CountSelectionObjects(vd::Document &drawing, const QString &setName)
{
    vd::SelectionSet *set = drawing.sets().find(setName);
    return set ? set->count() : 0;
}

bool GetDrawingModifiedFlag() { return MainDrawing().modified(); }

void UpdateToolbarButtonsForSelectionSet() { ProjectServices.UpdateToolbarButtonsForSelectionSet(); }

void CreateEditMenuSelectSpecificType() { ProjectServices.CreateEditMenuSelectSpecificType(); }
