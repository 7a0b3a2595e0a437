#pragma once
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "inventory/project/linked_items.h"
#include "platform/vd/vd_document.h"

// A move of objects into the main drawing (Paste, Insert A Snippet) is all or nothing: one loop
// brings them in inside one undo step, and a failure part way puts back everything the move
// changed, so the project, its undo history and the source are as they were.

// What a move changes beside its undo step, as it stood when the move began (taken inside the
// move's open undo group, before anything changed): the objects made since, the property
// records' values (display flags, circuits and their counts), the layers, blocks, styles and
// pictures added, the objects' display state, the selection and the modified mark; what the
// group recorded (the circuits added, the project items appended) is taken back through the
// history.
class MoveCheckpoint
{
public:
    explicit MoveCheckpoint(vd::Document &drawing);
    MoveCheckpoint(const MoveCheckpoint &) = delete;
    MoveCheckpoint &operator=(const MoveCheckpoint &) = delete;
    // Everything as it stood then; the tree's check boxes, the toolbar and the pane follow.
    void PutBack();

private:
    struct LayerState
    {
        QString Name;
        bool Frozen = false;
        bool Locked = false;
        vd::Color Colour;
    };
    vd::Document &m_drawing;
    quint64 m_handleSeed = 0;
    long m_undoEntries = 0;
    bool m_modified = false;
    std::vector<std::pair<vd::EntityPtr, vd::XPropList>> m_records;
    std::vector<LayerState> m_layers;
    QSet<QString> m_layerNames, m_blocks, m_textStyles, m_dimStyles, m_images; // upper case
    std::vector<std::pair<vd::EntityPtr, int>> m_highLights;
    std::vector<vd::EntityPtr> m_selection;
};

// A category, its circuit (the node's text) and its layer, where a move's objects land.
struct Landing
{
    long MainCategory = 0;
    long SubCategory = 0;
    QString NodeText;
    QString Layer;
};

// One move: where its objects come from and how they land.
struct MoveIn
{
    QString What;                   // the undo step's name ("Paste")
    vd::Document *Source = nullptr; // the clipboard or the snippet, which the move leaves as it is
    std::vector<vd::EntityPtr> Objects;
    vd::Pt3 SourceRatio;            // the source's scale ratio (x over y)
    // Makes the destination show the objects, before any comes; false ends the move with
    // nothing brought (the user keeps it hidden).
    std::function<bool()> ShowDestination;
    // The category every copy lands in; none: each keeps its own.
    std::optional<Landing> Into;
    // How far the group moves, from its box at the project's ratio.
    std::function<vd::Pt(const vd::Box &box)> Offset;
};

struct MovedIn
{
    bool Placed = false;                     // false: refused, or the destination kept hidden
    std::optional<CarriedItemsTaken> Taken; // the items the source carried, taken in
};

// Brings the objects in as one undo step: the source's blocks and styles the main drawing
// lacks (a style of the same look found by it), the items they link to (found in the project
// inventory or added to it; a source that carries none links by number), each object copied,
// its links numbered into the project and landed, the group made the working selection,
// rescaled to the project's ratio, judged there and moved by the offset. What throws part way
// leaves everything as it was (MoveCheckpoint) and goes on to the caller, who tells it.
MovedIn MoveObjectsIn(vd::Document &mainDrawing, const MoveIn &move);

