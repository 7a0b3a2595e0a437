#pragma once
#include <QString>

#include "platform/vd/vd_document.h"

// The program's own clipboard: a hidden drawing document that holds copies of the copied
// objects (with the blocks and styles they use) and the record "MAINPROPERTIES" whose
// "SCALERATIO" remembers the project's scale ratio at the time of the copy. The desktop's
// clipboard is not used. The content stays until the next Copy or Cut.

// The clipboard drawing (lives for the whole run).
vd::Document &ClipboardDrawing();

inline QString ClipboardRecordName() { return QStringLiteral("MAINPROPERTIES"); }
inline QString ClipboardScaleRatioKey() { return QStringLiteral("SCALERATIO"); }

// Copies the objects of the named set of the source into the clipboard (emptied first);
// the number copied. 0, and the clipboard left as it was, when the objects come from more
// than one category (the "Copying" message says so); 0 with the clipboard holding its
// record alone when the set is missing or empty, or when the drawing fails midway.
long CopySelection(vd::Document &source, vd::Document &clipboard, const QString &setName);

// True when the set's objects come from more than one category (a layer together with a
// circuit). Objects whose label has fewer than 17 fields are skipped, and with
// skipDrawingTools also the objects of the drawing tools. False for a missing set.
bool SelectionSpansCategories(const vd::Document &drawing, const QString &setName, bool skipDrawingTools);

// Whether the label's item type (field 3) is one of the drawing tools' objects: line,
// polyline, rectangle, circle, ellipse, arc, text box, image, dimension, box (-1 to -7,
// -9 to -11; -8 is not one). False for a label with fewer than three fields.
bool IsBuiltInObjectType(const QString &label);

// Entities of the clipboard besides its record (what a paste would bring).
long ClipboardObjectCount();
