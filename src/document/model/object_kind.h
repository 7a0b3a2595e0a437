#pragma once
#include <QString>

#include "platform/vd/vd_entity.h"

// Short kind name of a drawing object for log lines, messages and undo labels: "Text Box",
// "Wall", "Ruler", else the singular name kept in field 13 of its label.
QString GetObjectKindName(const vd::EntityPtr &object);

// The scale reference an object's lengths are read in: 1 (floor-plan units, divided by the
// scale ratio) only for an object of the floor plan (field 1 is 1) whose field 12 says so;
// the page categories are drawn at their paper's size and always measure in page units.
long MeasuringScaleReference(const QString &label);
