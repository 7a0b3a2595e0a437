#pragma once
#include <QString>

#include "platform/vd/vd_document.h"

// A copy of a whole text box (primary, boundary, background) added to the drawing under a
// circuit name and laid out; returns the copy's background, none when the box is incomplete.
vd::EntityPtr CopyTextBox(vd::Document &drawing, const vd::EntityPtr &primary, const QString &circuit);
