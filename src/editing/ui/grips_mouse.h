#pragma once
#include "platform/vd/vd_entity.h"

// A press on a grip of the one selected object starts a drag (platform/gui/drag_state.h): the
// object is reshaped following the cursor, previewed in exclusive-or on the canvas, and at the
// release written back with one undo step ("<kind> Resize") when the cursor moved; Escape
// leaves it as it was, with no step. Walls, plain drawing objects and wires are reshaped;
// anything else is left alone. The canvas ignores mouse moves meanwhile. The cursor comes
// through MouseDragServices.
void ResizeObjectWithGrips(const vd::EntityPtr &entity, long gripIndex);
