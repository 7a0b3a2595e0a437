#pragma once
#include <QString>

#include <vector>

#include "platform/vd/vd_document.h"

class ToolCanvas;

// Reshaping one selected object by one of its grips: the geometry of the drag, kept apart
// from the mouse loop so that it runs headless. A drag works on preview copies that are
// never added to the drawing; the real entity changes only in Finish. Walls are dragged
// as their body rectangle and written back as a closed outline; text boxes as their
// boundary, laid out again at the end.

enum class GripKind {
    None, // not reshaped: symbols, smart blocks, graphic objects, ...
    Wall,
    Line,
    Polyline,
    Rectangle,
    Circle,
    Ellipse,
    Arc,
    TextBox,
    ImageBox,
    Dimension,
    Box,
    Wire,         // curved or straight
    SweepingWire, // keeps its bulge
    Other,        // passes the entry test but has no step
};

// The kind by label fields 1 to 4 (and the entity's type, so that a label that does not
// match its entity is treated as Other).
GripKind GripKindOf(const vd::Entity &entity);

class GripDrag
{
public:
    // Entry and preparation: the entity is greyed (not walls and text boxes), its grips
    // switched off, the preview copies made. False, with nothing changed, for a kind that
    // is not reshaped.
    bool Begin(vd::Document &drawing, const vd::EntityPtr &entity, long gripIndex, vd::Pt start);
    // The cursor moved to p (callers skip a point equal to the last one): the previews
    // follow, the read-outs are written. A wire's or a wall's corner lands exactly on another
    // corner of its own whose grip square the pointer is on (CornerUnderPointer).
    void Step(vd::Pt p);
    // The entities the preview shows now, drawn in exclusive-or (drawing them again
    // erases them); dimensions draw theirs over the screen snapshot instead.
    std::vector<vd::EntityPtr> Previews() const;
    bool DrawsOverSnapshot() const { return m_kind == GripKind::Dimension; }
    // Writes the previewed shape into the real entity (nothing when it does not change it,
    // Changes()), lays a text box out again inside the named set.
    void Finish(const QString &setName);
    // The entity's resting selection look: highlight, pen colour, grips. Safe to call
    // after an interrupted drag.
    void Restore();

    GripKind Kind() const { return m_kind; }
    // The cursor is away from where it was pressed: a drag back there changes nothing.
    bool Moved() const { return m_last != m_start; }
    // The drag changes the object: it moved, and it leaves no wall of no length and no wire with
    // a segment of no length (the dragged corner landed on a corner beside it): a wall that
    // draws nothing, a wire priced that no one sees. Such a drop changes nothing. A wire's end
    // landed on a corner further along closes a loop, which is kept.
    bool Changes() const;
    vd::Pt LastPoint() const { return m_last; }
    long Grip() const { return m_grip; }
    const vd::EntityPtr &Entity() const { return m_entity; }
    // The working copy (for walls the body rectangle, for text boxes the boundary's copy).
    const vd::EntityPtr &WorkingCopy() const { return m_copy; }
    const vd::EntityPtr &Outline() const { return m_outline; }

private:
    bool LeavesWireSegmentOfNoSize() const;
    void StepRectangleOutline(vd::Pt p);
    void StepDimension(vd::Pt p);
    void SetLabelAngle(double r);
    long Conversion() const { return m_scaleReference; }

    vd::Document *m_doc = nullptr;
    vd::EntityPtr m_entity;
    vd::EntityPtr m_boundary; // text boxes
    GripKind m_kind = GripKind::None;
    long m_grip = 0;
    double m_r = 0;
    long m_scaleReference = 0;
    vd::Color m_savedPen;
    QString m_label;
    vd::Pt m_start;
    vd::Pt m_last;
    bool m_begun = false;
    vd::EntityPtr m_copy;
    vd::EntityPtr m_outline;
    std::vector<vd::Vertex> m_startCorners;
    std::vector<vd::Pt> m_landings; // the corners the dragged one lands on (wires and walls)
    double m_extension1 = 0; // dimensions: the first extension line's length at the start
};

// One pass of the drag's preview on a canvas: takes the previous preview away (when one is
// shown), moves the drag to p and shows the new one. Returns whether a preview is shown.
bool DrawGripDragStep(ToolCanvas &canvas, GripDrag &drag, vd::Pt p, bool previewShown);
