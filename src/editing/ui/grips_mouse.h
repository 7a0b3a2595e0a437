#pragma once
#include "platform/vd/vd_entity.h"

// A press on a grip of the one selected object: the object is reshaped following the
// cursor until every mouse button is up, previewed in exclusive-or on the canvas, and
// written back with one undo step ("<kind> Resize") when the cursor moved. Walls, plain
// drawing objects and wires are reshaped; anything else is left alone. The canvas ignores
// mouse moves meanwhile. The cursor and buttons come through MouseDragServices.
void ResizeObjectWithGrips(const vd::EntityPtr &entity, long gripIndex);
