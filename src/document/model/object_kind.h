#pragma once
#include <QString>

#include "platform/vd/vd_entity.h"

// Short kind name of a drawing object for log lines, messages and undo labels: "Text Box",
// "Wall", "Ruler", else the singular name kept in field 13 of its label.
QString GetObjectKindName(const vd::EntityPtr &object);
