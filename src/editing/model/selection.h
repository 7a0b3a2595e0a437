#pragma once
#include <QString>
#include <QStringList>

#include "platform/vd/vd_document.h"

// Window selection and the object tests of the selection. The set operations themselves
// (add, remove, clear, count, draw order) are in document/model/editing_services.h.

// Selects into the named set of the drawing (emptied first) what a window between the two
// corners takes: mode "C" what it crosses, any other mode what lies wholly inside. Only
// thawed layers count, never "GENERAL" (the rulers); a layer list whose first element is
// not blank takes those layers only (locked ones too), else every unlocked layer. Background
// images and hidden objects are never taken; a text-box part brings its whole box. A type
// filter "main,sub,item type,kind" keeps objects of that sub-category, item type and kind
// (kind 0 any); drawing-tool objects count as item type 249 with their tool as kind. A
// single object gets the look of a single selection; the Copy button is enabled when
// anything was taken. The caller redraws. Returns the set.
vd::SelectionSet *SelectObjectsInWindow(vd::Document &drawing, const QStringList &layers, const QString &mode, double x1,
                                        double y1, double x2, double y2, const QString &typeFilter,
                                        const QString &setName);

// The grip of the object under the point (on its square on the main canvas), -1 when none; a
// dimension's text grip counts as none.
long HitTestObject(vd::Document &drawing, const vd::EntityPtr &object, double x, double y);

// Lines, circles, ellipses, rectangles, texts, dimensions, images, arcs, and polylines of the
// polyline tool (label item type -2 or -6).
bool IsPlainDrawingObject(const vd::Entity &object);
// The set of the main drawing exists, holds something and holds plain objects only.
bool SelectionHasOnlyPlainObjects(const QString &setName);

// Points the selection's neighbour services (text boxes, curved wires, rulers, the screen)
// and the canvas's window selection and clearing at their routines.
void InstallSelectionModelServices();
