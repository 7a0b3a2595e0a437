#pragma once

#include "properties/model/pane_protocol.h"
#include "properties/model/selection_info.h"

// The layouts of the properties window for drawing objects (codes below 1000), the pages of
// the five document categories (2001 to 6006) and the two rulers (7002, 7003): the title and
// the sections of a setup code, placed in their order through the running bottom.
void BuildDrawingObjectLayout(long code, SelectionInfo &info, SectionStacker &stack);
void BuildPageAndRulerLayout(long code, SelectionInfo &info, SectionStacker &stack);
