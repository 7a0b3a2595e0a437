/*
 * Aligns a selection's objects on one side in two passes. The first pass finds the most extreme
 * edge over every live object with a non-empty box. The second pass moves each object along one
 * axis by its distance to that edge, skipping text box parts other than the boundary, which
 * carries its background with it. One undo step is opened before the first move and added after
 * the last, and moved text boxes are laid out once at the end. CountDrawingObjects counts the main
 * drawing's objects, each text box once.
 */
#include "editing/model/align.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/object_kind.h"
#include "document/model/undo_steps.h"
#include "libraries/model/text_boxes.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double Edge(const vd::Box &b, AlignSide side)
{
    switch (side) {
    case AlignSide::Left: return b.xmin;
    case AlignSide::Right: return b.xmax;
    // Y grows upward here: top is the box's largest y and bottom its smallest.
    case AlignSide::Top: return b.ymax;
    case AlignSide::Bottom: return b.ymin;
    }
    return 0;
}

// An edge computed from a turned or moved shape comes out a rounding off the one it was put
// at: a few units in the last place of the numbers it comes from. Anything more is the user's
// (a pixel at the deepest zoom, ten million inches from the origin, is 100,000 of them).
bool AlignedAlready(double d, double extreme, const vd::Box &b)
{
    // The tolerance is 16 epsilons of the largest magnitude involved, never less than 1. With the
    // extreme at 1,000,000 that is about 3.6e-9, so only rounding counts as already aligned.
    const double size = std::max({1.0, std::fabs(extreme), std::fabs(b.xmin), std::fabs(b.xmax), std::fabs(b.ymin),
                                  std::fabs(b.ymax)});
    return std::fabs(d) <= 16 * std::numeric_limits<double>::epsilon() * size;
}

bool Smallest(AlignSide side) { return side == AlignSide::Left || side == AlignSide::Bottom; }

QString Caption(AlignSide side)
{
    switch (side) {
    case AlignSide::Left: return QStringLiteral("Align Left");
    case AlignSide::Right: return QStringLiteral("Align Right");
    case AlignSide::Top: return QStringLiteral("Align Top");
    case AlignSide::Bottom: return QStringLiteral("Align Bottom");
    }
    return QString();
}

} // namespace

bool AlignSelection(vd::Document &drawing, vd::SelectionSet &set, AlignSide side, const std::function<void()> &progress)
{
    // Fewer than two objects have nothing to line up with.
    if (set.count() < 2)
        return false;
    const bool smallest = Smallest(side);
    // From infinity: a plan may lie past any bound a number could give.
    const double none = smallest ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    double extreme = none;
    for (const vd::EntityPtr &e : set.items()) {
        if (!e || !e->isInDocument())
            continue;
        const vd::Box b = e->bbox();
        if (b.isEmpty())
            continue;
        const double v = Edge(b, side);
        extreme = smallest ? std::min(extreme, v) : std::max(extreme, v);
    }
    // A still infinite extreme means no object had a usable box.
    if (extreme == none)
        return false;

    const QString setName = set.name();
    // Evaluated when the step is opened and again when it is added. A single object gets its kind
    // name before the caption, and a larger set gets "Group".
    const auto description = [&] {
        if (CountSelectionObjects(drawing, setName) == 1 && set.count() > 0)
            return GetObjectKindName(set.items().back()) + QLatin1Char(' ') + Caption(side);
        return QStringLiteral("Group ") + Caption(side);
    };
    const bool alongX = side == AlignSide::Left || side == AlignSide::Right;
    bool moved = false, textBoxMoved = false;
    const std::vector<vd::EntityPtr> items = set.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const vd::EntityPtr &e = items[i];
        if (!e || !e->isInDocument())
            continue;
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        // These parts are skipped here, though their boxes still counted toward the extreme in the
        // first pass.
        if (role == TextBoxPrimary || role == TextBoxSecondary || role == TextBoxBackground)
            continue;
        const vd::Box b = e->bbox();
        if (b.isEmpty())
            continue;
        // For Left with xmin values 2, 5 and 9, the extreme is 2, so the second and third objects
        // move -3 and -7 along x and the first stays.
        const double d = extreme - Edge(b, side);
        if (AlignedAlready(d, extreme, b))
            continue;
        // The step opens just before the first move. If it cannot open, nothing has moved yet and
        // false is returned.
        if (!moved && !OpenUndoStepForSelectionSet(description(), UndoActionChange, setName))
            return false;
        moved = true;
        if (progress)
            progress();
        const vd::Affine2D m = alongX ? vd::Affine2D::translation(d, 0) : vd::Affine2D::translation(0, d);
        e->transform(m);
        e->update();
        if (role == TextBoxBoundary) {
            // The background moves with its boundary, wherever it stands in the set.
            if (const vd::EntityPtr background = GetTextBoxBackground(drawing, e)) {
                background->transform(m);
                background->update();
            }
            textBoxMoved = true;
        }
    }
    // Layout runs once after all moves rather than once per box.
    if (textBoxMoved)
        RelayoutTextBoxesInSelection(drawing, set);
    if (moved)
        AddUndoStepForSelectionSet(description(), UndoActionChange, setName);
    return moved;
}

namespace {
bool AlignWorking(AlignSide side)
{
    vd::Document &drawing = MainDrawing();
    // Works on set "0" of the main drawing; without that set nothing moves.
    vd::SelectionSet *set = drawing.sets().find(QStringLiteral("0"));
    return set && AlignSelection(drawing, *set, side);
}
} // namespace

bool AlignSelectionLeft() { return AlignWorking(AlignSide::Left); }
bool AlignSelectionRight() { return AlignWorking(AlignSide::Right); }
bool AlignSelectionTop() { return AlignWorking(AlignSide::Top); }
bool AlignSelectionBottom() { return AlignWorking(AlignSide::Bottom); }

long CountDrawingObjects()
{
    long n = 0;
    QSet<QString> boxes;
    for (const vd::EntityPtr &e : MainDrawing().entities()) {
        // Paper and property records are left out by exact, case-sensitive layer name.
        if (e->layerName() == QLatin1String("PAPER") || e->layerName() == QLatin1String("PROPERTIES"))
            continue;
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (role == TextBoxNone) {
            ++n;
            continue;
        }
        // A primary part is keyed by its own handle, and other parts by field 2 of their URL,
        // trimmed and upper-cased. A box therefore adds one to the count when its parts' keys
        // agree, however many parts it has.
        const QString key = (role == TextBoxPrimary ? e->handle() : TextBoxUrlField(*e, 2)).trimmed().toUpper();
        if (!boxes.contains(key)) {
            boxes.insert(key);
            ++n;
        }
    }
    return n;
}
