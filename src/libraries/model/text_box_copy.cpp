/*
 * Copies a whole text box by cloning its primary, boundary and background, adding the clones and
 * cross-linking them. It returns an empty pointer when either rectangle is missing.
 */
#include "libraries/model/text_box_copy.h"

#include "libraries/model/text_boxes.h"

vd::EntityPtr CopyTextBox(vd::Document &drawing, const vd::EntityPtr &primary, const QString &circuit)
{
    const vd::EntityPtr boundary = GetTextBoxBoundary(drawing, primary);
    const vd::EntityPtr background = GetTextBoxBackground(drawing, primary);
    if (!boundary || !background)
        return {};
    vd::EntityPtr primaryCopy = primary->clone();
    vd::EntityPtr boundaryCopy = boundary->clone();
    vd::EntityPtr backgroundCopy = background->clone();
    drawing.add(backgroundCopy);
    drawing.add(boundaryCopy);
    drawing.add(primaryCopy);
    // The clones still carry the original box's handles and secondary-line list. Relinking with
    // clearLines true drops that list, so the layout builds fresh lines.
    LinkTextBoxParts(primaryCopy, boundaryCopy, backgroundCopy, circuit, true);
    UpdateTextBox(drawing, primaryCopy, false);
    return backgroundCopy;
}
