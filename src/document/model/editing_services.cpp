/*
 * Manages the working selection set "0" and other named sets of the main drawing: it adds and
 * removes objects with the highlight and grip looks each kind needs, counts a text box's parts as
 * one object, reorders objects to front or back and picks an object at a point. SelectionServices
 * holds replaceable hooks for text-box handling, curved-wire opening and smoothing, ruler lookup
 * and per-object invalidation; its constructor sets defaults and ResetSelectionServices restores
 * them. Additions run through AddToSelection, which treats rulers, text-box parts and other
 * objects apart. Redraws go through ShowSelectionLook and ShowSetLook, which LookHold and Repaint
 * batch into one full redraw. ModifiedGuard wraps look-only changes so the modified flag stays as
 * it was.
 */
#include "document/model/editing_services.h"
#include "document/model/stored_fields.h"

#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <QSet>

#include <algorithm>
#include <utility>

// The constructor does not assign InvalidateObject; while it is empty the look helpers draw
// nothing and Repaint falls back to one full redraw.
SelectionNeighbourServices SelectionServices;

namespace {
// The working set; RemoveAllObjectsFromSelectionSet resets the selection info only when clearing
// this set.
const QString WorkingSetName = QStringLiteral("0");

// Beyond this many objects a change of look redraws the drawing once instead of each
// object's area.
constexpr int LookAreasLimit = 200;

// While many objects join a set at once, their looks are drawn by one redraw at the end
// instead of an area per object.
bool LooksHeld = false;
// Raised when a look change was skipped under a hold, so the hold's end redraws once.
bool LookPending = false;

// Curved wires RemoveAllObjectsFromSelectionSet must not smooth; filled and emptied only by
// CurvedWiresLeftOpen. The pointers are compared, never dereferenced.
QSet<const vd::Entity *> WiresLeftOpen;

class LookHold
{
public:
    // Only the outermost hold acts: one made while LooksHeld is already true does nothing, so
    // nested batches redraw once, at the outer end.
    explicit LookHold(bool hold) : m_hold(hold && !LooksHeld)
    {
        if (m_hold) {
            LooksHeld = true;
            LookPending = false;
        }
    }
    ~LookHold()
    {
        if (!m_hold)
            return;
        LooksHeld = false;
        // exchange clears the pending flag and tells whether a redraw was asked for meanwhile.
        if (std::exchange(LookPending, false))
            MainView().Redraw();
    }
    LookHold(const LookHold &) = delete;
    LookHold &operator=(const LookHold &) = delete;

private:
    bool m_hold;
};

// Field n of the object's URL, split by DataStringDelimiter and trimmed.
QString UrlField(const vd::Entity &e, int n) { return GetDelimitedField(e.url(), n, DataStringDelimiter()).trimmed(); }

long LabelNumber(const vd::Entity &e, int n)
{
    // Field n of the comma-separated label as a number; field 3 is read as the item type in this
    // file.
    return long(GETVALUEFROMSTRINGBYPOSITION(e.label(), n, QStringLiteral(",")));
}

bool IsCurvedWire(const vd::Entity &e)
{
    // Only polylines whose label marks them as a wire count.
    return e.kind() == vd::EntityKind::Polyline && ISOBJECTAWIRE(e.label()) == 1;
}

// A text box's background is hidden at rest when it is transparent (its URL field 4).
bool IsTransparentBackground(const vd::Entity &background) { return UrlField(background, 4).toDouble() != 0; }

// Draws objects again as the operation changes their look: one by one through the screen
// service, or the whole drawing once at the end when there is none.
class Repaint
{
public:
    void Object(const vd::Entity &e)
    {
        // With an invalidation hook each object's area is redrawn now; without one, a single full
        // redraw runs when the Repaint is destroyed.
        if (SelectionServices.InvalidateObject)
            SelectionServices.InvalidateObject(e);
        else
            m_redraw = true;
    }
    ~Repaint()
    {
        if (m_redraw)
            MainView().Redraw();
    }

private:
    bool m_redraw = false;
};

// The look of every object of a set changed (grips or group highlight switched).
void ShowSetLook(const vd::SelectionSet &set)
{
    // Nothing is drawn without the invalidation hook.
    if (!SelectionServices.InvalidateObject)
        return;
    // Under a LookHold only the pending flag is raised.
    if (LooksHeld) {
        LookPending = true;
        return;
    }
    // Above 200 objects one full redraw replaces per-object invalidation, e.g. 201 objects give
    // one Redraw.
    if (set.count() > LookAreasLimit) {
        MainView().Redraw();
        return;
    }
    for (const vd::EntityPtr &e : set.items())
        ShowSelectionLook(*e);
}

// ---- defaults of the neighbour services

vd::EntityPtr DefaultResolveTextBoxPrimary(const vd::Document &drawing, const vd::EntityPtr &part)
{
    if (!part)
        return nullptr;
    const int role = ISOBJECTPARTOFTEXTBOX(part->url());
    // Roles 0 and 1 stand for themselves; other parts name their primary by handle, and an empty
    // or unknown handle gives null.
    if (role < 2)
        return part;
    const QString handle = GetObjectDataField(*part, false).trimmed();
    return handle.isEmpty() ? nullptr : drawing.findByHandle(handle);
}

// Entities named by a comma list of handles, those still found.
std::vector<vd::EntityPtr> ByHandles(const vd::Document &drawing, const QString &handles)
{
    std::vector<vd::EntityPtr> found;
    // Empty items are skipped, so "1A,,2B" asks for two handles; handles no longer in the drawing
    // are dropped.
    for (const QString &h : handles.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (vd::EntityPtr e = drawing.findByHandle(h.trimmed()))
            found.push_back(e);
    }
    return found;
}

long DefaultAddTextBoxToSelection(const QString &setName, const vd::EntityPtr &primary, bool firstInSet)
{
    vd::Document &doc = MainDrawing();
    // A blank name or a set not yet opened adds nothing and returns 0.
    vd::SelectionSet *set = setName.trimmed().isEmpty() ? nullptr : doc.sets().find(setName);
    if (!set || !primary)
        return 0;
    const long before = set->count();
    // The selection's look is no change of the project.
    vd::ModifiedGuard keep(doc);
    // The two data-field handles give the background and boundary, either of which may be absent.
    const vd::EntityPtr background = doc.findByHandle(GetObjectDataField(*primary, true).trimmed());
    const vd::EntityPtr boundary = doc.findByHandle(GetObjectDataField(*primary, false).trimmed());
    if (background) {
        set->add(background);
        set->setShowGrips(false);
        // A background joining a set that already has objects gets highlight 1; a transparent
        // background then gets 2 whatever it had.
        if (!firstInSet)
            background->setHighLight(1);
        if (IsTransparentBackground(*background))
            background->setHighLight(2);
    }
    if (boundary) {
        set->add(boundary);
        boundary->setHighLight(1);
    }
    set->add(primary);
    set->setShowGrips(false);
    primary->setHighLight(0);
    // Lines named by handle in URL field 6 join without grips or highlight.
    for (const vd::EntityPtr &line : ByHandles(doc, UrlField(*primary, 6))) {
        set->add(line);
        line->setShowGrips(false);
        line->setHighLight(0);
    }
    // Only the first text box in a set shows its boundary's grips.
    if (boundary)
        boundary->setShowGrips(firstInSet);
    // The growth of the set, counting every entry added: background, boundary, primary and lines.
    return set->count() - before;
}

long DefaultRemoveTextBoxFromSelection(vd::SelectionSet &set, const vd::EntityPtr &primary)
{
    if (!primary)
        return 0;
    const long before = set.count();
    // Handles are resolved in the set's own document when it has one.
    const vd::Document &doc = set.document() ? *set.document() : MainDrawing();
    set.remove(primary);
    for (const vd::EntityPtr &line : ByHandles(doc, UrlField(*primary, 6)))
        set.remove(line);
    if (const vd::EntityPtr background = doc.findByHandle(GetObjectDataField(*primary, true).trimmed())) {
        set.remove(background);
        // Highlight 1 returns to the resting look; any other highlight is kept.
        if (background->highLight() == 1)
            background->setHighLight(RestingHighLight(*background));
    }
    if (const vd::EntityPtr boundary = doc.findByHandle(GetObjectDataField(*primary, false).trimmed())) {
        set.remove(boundary);
        boundary->setShowGrips(false);
        // The boundary returns to highlight 2 without grips, the resting look RestingHighLight
        // gives it.
        boundary->setHighLight(2);
    }
    return before - set.count();
}

// The ruler inserts as the ruler builder lays them: "RULER_n" on layer "GENERAL",
// "RULERGRID_n" on its own layer.
vd::EntityPtr FindInsertOnLayer(const QString &layer, const QString &block)
{
    // The first insert on the layer whose block name matches, ignoring case; null when there is
    // none.
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(layer)) {
        const auto insert = vd::entityCast<vd::InsertEnt>(e);
        if (insert && insert->blockName().compare(block, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

// The text box a part belongs to, for counting: the primary's handle.
QString TextBoxKey(const vd::Entity &e, int role) { return role == 1 ? e.handle() : GetObjectDataField(e, false).trimmed(); }

// The one remaining object of a set gets the look of a single selection.
void ShowAsSingleSelection(vd::SelectionSet &set)
{
    // Called only with a non-empty set, since RemoveObjectFromSelectionSet returns earlier on
    // count 0. A text box shows grips only on its boundary (role 3) and puts its background at
    // rest (role 4).
    set.setGroupHighlight(false);
    const vd::EntityPtr first = set.at(0);
    if (ISOBJECTPARTOFTEXTBOX(first->url()) != 0) {
        set.setShowGrips(false);
        for (const vd::EntityPtr &e : set.items()) {
            const int role = ISOBJECTPARTOFTEXTBOX(e->url());
            if (role == 3)
                e->setShowGrips(true);
            else if (role == 4)
                e->setHighLight(IsTransparentBackground(*e) ? 2 : 0);
        }
        return;
    }
    // Any other object gets the single-selection look AddToSelection gives a first object; a
    // highlight of 2 is kept.
    set.setShowGrips(ShowsGripsWhenSelected(*first));
    if (first->highLight() != 2)
        first->setHighLight(IsFilledHatchedClosedShape(*first) ? 0 : 1);
}
} // namespace

SelectionNeighbourServices::SelectionNeighbourServices()
{
    ResolveTextBoxPrimary = DefaultResolveTextBoxPrimary;
    AddTextBoxToSelection = DefaultAddTextBoxToSelection;
    RemoveTextBoxFromSelection = DefaultRemoveTextBoxFromSelection;
    // The curved-wire hooks do nothing by default.
    RestoreCurvedWireVertices = [](const vd::EntityPtr &) {};
    SmoothCurvedWire = [](const vd::EntityPtr &) {};
    // RulerInsert(1) finds block RULER_1 on layer GENERAL, RulerGridInsert(1) block RULERGRID_1 on
    // layer RULERGRID_1; indexes other than 0 and 1 give null.
    RulerInsert = [](long n) {
        return n == 0 || n == 1 ? FindInsertOnLayer(QStringLiteral("GENERAL"), QStringLiteral("RULER_%1").arg(n)) : nullptr;
    };
    RulerGridInsert = [](long n) {
        const QString name = QStringLiteral("RULERGRID_%1").arg(n);
        return n == 0 || n == 1 ? FindInsertOnLayer(name, name) : nullptr;
    };
}

void RoundHeldOpenWireCopy(const vd::Document &source, const vd::Entity &original, const vd::EntityPtr &copy)
{
    // Acts only when both are curved wires and the original is in set "0" of its drawing.
    if (!copy || !IsCurvedWire(original) || !IsCurvedWire(*copy))
        return;
    const vd::SelectionSet *selected = source.sets().find(QStringLiteral("0"));
    if (!selected || !selected->contains(&original))
        return;
    // The copy is rounded as the wire would be let go: back to what it was opened from.
    const auto held = dynamic_cast<const vd::PolylineEnt *>(&original);
    // If either cast fails, the form is not copied, but the copy is still smoothed.
    if (const auto wire = vd::entityCast<vd::PolylineEnt>(copy); held && wire)
        wire->setOpenedForm(held->openedForm());
    SelectionServices.SmoothCurvedWire(copy);
}

void ResetSelectionServices() { SelectionServices = SelectionNeighbourServices(); }

vd::SelectionSet &WorkingSelection() { return *MainDrawing().sets().open(WorkingSetName); }

// Clears the undo history and resets the undo captions together, so the captions describe no step
// that is gone.
void ClearUndo()
{
    ClearUndoHistory();
    ProjectServices.ResetUndoCaptions();
}

void ShowSelectionLook(const vd::Entity &object)
{
    // Skips objects no longer in the document, and everything when no hook is set.
    if (!SelectionServices.InvalidateObject || !object.isInDocument())
        return;
    if (LooksHeld)
        LookPending = true;
    else
        SelectionServices.InvalidateObject(object);
}

long RulerIndexOfObject(const vd::EntityPtr &object)
{
    const auto insert = vd::entityCast<vd::InsertEnt>(object);
    if (!insert)
        return -1;
    // Trimmed and upper-cased: RULER_0 and RULERGRID_0 give 0, RULER_1 and RULERGRID_1 give 1;
    // other blocks and non-inserts give -1.
    const QString block = insert->blockName().trimmed().toUpper();
    if (block == QLatin1String("RULER_0") || block == QLatin1String("RULERGRID_0"))
        return 0;
    if (block == QLatin1String("RULER_1") || block == QLatin1String("RULERGRID_1"))
        return 1;
    return -1;
}

namespace {
bool IsLibrarySymbol(const vd::EntityPtr &e)
{
    if (e->kind() != vd::EntityKind::Insert)
        return false;
    // Label field 3 is the item type; only positive types other than smart blocks, graphic objects
    // and rulers count.
    const long itemType = LabelNumber(*e, 3);
    return itemType > 0 && itemType != SmartBlockItemType && itemType != GraphicObjectItemType && RulerIndexOfObject(e) < 0;
}
} // namespace

vd::EntityPtr PickObjectAt(const vd::Document &drawing, vd::Pt at, double tolerance)
{
    const std::vector<vd::EntityPtr> hits = drawing.entitiesAtPoint(at, tolerance);
    // The hit test uses tolerance 0, so wires are passed over only when the point lies on a
    // library symbol itself; otherwise the first hit wins.
    const bool inSymbol = std::any_of(hits.begin(), hits.end(), [at](const vd::EntityPtr &e) {
        return IsLibrarySymbol(e) && e->hitTest(at, 0);
    });
    for (const vd::EntityPtr &e : hits)
        if (!inSymbol || ISOBJECTAWIRE(e->label()) == 0)
            return e;
    return nullptr;
}

bool IsClosedShapeType(const QString &typeName)
{
    static const QStringList closed{QStringLiteral("VDRECT"),    QStringLiteral("VDBOX"),      QStringLiteral("VDCIRCLE"),
                                    QStringLiteral("VDELLIPSE"), QStringLiteral("VDPOLYLINE"), QStringLiteral("VDARC")};
    // Type names are compared trimmed and upper-cased.
    return closed.contains(typeName.trimmed().toUpper());
}

bool ShowsGripsWhenSelected(const vd::Entity &object)
{
    const QString &label = object.label();
    // Grips show for negative item types, wires and walls.
    return LabelNumber(object, 3) < 0 || ISOBJECTAWIRE(label) != 0 || ISOBJECTAWALL(label) != 0;
}

bool IsFilledHatchedClosedShape(const vd::Entity &object)
{
    // Needs a closed-shape type, a non-zero fill mode and a hatch block name.
    return IsClosedShapeType(object.typeName()) && object.fillMode() != 0 && !object.hatchBlock().trimmed().isEmpty();
}

namespace {
long AddToSelection(vd::Document &drawing, const vd::EntityPtr &object, const QString &setName)
{
    vd::SelectionSet *set = drawing.sets().open(setName);
    // before is the count prior to adding, and every refusal returns it unchanged.
    const long before = set->count();
    if (!object)
        return before;

    // A ruler is only ever selected alone.
    const long rulerOfObject = RulerIndexOfObject(object);
    const vd::SelectionSet *working = drawing.sets().find(WorkingSetName);
    // For each ruler present: when it is in the working set nothing more joins any set, and a
    // ruler object joins only an empty set. E.g. a set of 3 objects asked to take RULER_0 returns
    // 3.
    for (long n = 0; n <= 1; ++n) {
        const vd::EntityPtr ruler = SelectionServices.RulerInsert(n);
        if (!ruler)
            continue;
        if (working && working->contains(ruler.get()))
            return before;
        if (rulerOfObject == n && before > 0)
            return before;
    }

    const int role = ISOBJECTPARTOFTEXTBOX(object->url());
    // Text-box parts go through their primary, and the return counts the box as one more object,
    // not the entries added.
    if (role != 0) {
        const vd::EntityPtr primary = role == 1 ? object : SelectionServices.ResolveTextBoxPrimary(drawing, object);
        if (!primary)
            return before;
        const bool wasGroup = set->groupHighlight();
        SelectionServices.AddTextBoxToSelection(setName, primary, before == 0);
        // A second object turns the set into a group; the whole set is redrawn when group
        // highlighting changed, otherwise only the new entries.
        if (before > 0)
            set->setGroupHighlight(true);
        if (set->groupHighlight() != wasGroup)
            ShowSetLook(*set);
        else
            for (int i = int(before); i < set->count(); ++i)
                ShowSelectionLook(*set->at(i));
        return before + 1;
    }

    if (rulerOfObject < 0) {
        set->add(object);
        // Adding a curved wire opens it for editing through RestoreCurvedWireVertices.
        if (IsCurvedWire(*object)) {
            // Opening and rounding again is no change of the document.
            vd::ModifiedGuard keep(drawing);
            SelectionServices.RestoreCurvedWireVertices(object);
        }
        // The first object gets its own grips and highlight; later ones switch the set to the
        // group look without grips, redrawing the whole set only when that switch changed
        // something.
        if (set->count() == 1) {
            set->setShowGrips(ShowsGripsWhenSelected(*object));
            object->setHighLight(IsFilledHatchedClosedShape(*object) ? 0 : 1);
            ShowSelectionLook(*object);
        } else {
            const bool changed = set->showGrips() || !set->groupHighlight();
            set->setShowGrips(false);
            set->setGroupHighlight(true);
            if (changed)
                ShowSetLook(*set);
            else
                ShowSelectionLook(*object);
        }
        return set->count();
    }

    // The ruler (first, which tells the selected ruler) with its grid.
    const vd::EntityPtr ruler = SelectionServices.RulerInsert(rulerOfObject);
    const vd::EntityPtr grid = SelectionServices.RulerGridInsert(rulerOfObject);
    // Picking the grid adds its ruler first; picking the ruler adds it, then its grid.
    if (ruler && ruler != object && grid == object)
        set->add(ruler);
    set->add(object);
    if (grid)
        set->add(grid);
    set->setGroupHighlight(true);
    set->setShowGrips(false);
    ShowSetLook(*set);
    return set->count();
}
} // namespace

long AddObjectToSelectionSet(vd::Document &drawing, vd::EntityPtr &object, const QString &setName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Add Object To Selection Set"));
    const long count = AddToSelection(drawing, object, setName);
    LogLine(QStringLiteral("Exit add object to selection set"));
    return count;
}

long AddObjectsToSelectionSet(vd::Document &drawing, const std::vector<vd::EntityPtr> &objects, const QString &setName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Add Objects To Selection Set: ") + QString::number(objects.size()));
    long count = 0;
    {
        // More than 200 objects hold looks so one redraw runs when hold leaves scope; the count
        // returned is that of the last addition.
        LookHold hold(objects.size() > size_t(LookAreasLimit));
        for (const vd::EntityPtr &object : objects)
            count = AddToSelection(drawing, object, setName);
    }
    LogLine(QStringLiteral("Exit add objects to selection set"));
    return count;
}

long RemoveObjectFromSelectionSet(vd::Document &drawing, const vd::EntityPtr &object, const QString &setName)
{
    vd::SelectionSet *set = drawing.sets().find(setName);
    // A missing set or a null object gives 0.
    if (!set || !object)
        return 0;
    // A text-box part removes the whole box through its primary, and every entry that left is
    // redrawn; a part whose primary cannot be resolved removes nothing.
    if (ISOBJECTPARTOFTEXTBOX(object->url()) != 0) {
        if (const vd::EntityPtr primary = SelectionServices.ResolveTextBoxPrimary(drawing, object)) {
            const std::vector<vd::EntityPtr> before = set->items();
            SelectionServices.RemoveTextBoxFromSelection(*set, primary);
            for (const vd::EntityPtr &e : before) {
                if (!set->contains(e.get()))
                    ShowSelectionLook(*e);
            }
        }
    } else if (set->contains(object.get())) {
        // Only a wire that was opened for editing by its selection is rounded again.
        if (IsCurvedWire(*object) && object->isInDocument()) {
            // Smoothing the wire back is a look change, kept out of the modified flag.
            vd::ModifiedGuard keep(drawing);
            SelectionServices.SmoothCurvedWire(object);
        }
        std::vector<vd::EntityPtr> leaving{object};
        // A ruler leaves with its grid.
        if (const long ruler = RulerIndexOfObject(object); ruler >= 0) {
            // The ruler and its grid leave together, whichever was picked, when still in the set.
            const vd::EntityPtr partners[] = {SelectionServices.RulerInsert(ruler), SelectionServices.RulerGridInsert(ruler)};
            for (const vd::EntityPtr &partner : partners) {
                if (partner && partner != object && set->contains(partner.get()))
                    leaving.push_back(partner);
            }
        }
        for (const vd::EntityPtr &e : leaving) {
            set->remove(e);
            e->setShowGrips(false);
            // Highlight 1 returns to 0; other highlights stay.
            if (e->highLight() == 1)
                e->setHighLight(0);
            ShowSelectionLook(*e);
        }
    }

    // Counted before the empty check, with a text box's parts counting once.
    const long remaining = CountSelectionObjects(drawing, setName);
    // An emptied set is removed from the drawing altogether.
    if (set->count() == 0) {
        set->setGroupHighlight(false);
        drawing.sets().remove(setName);
        return 0;
    }
    // One logical object left, such as a text box of several entries, gets the single look; more
    // keep the group look without grips.
    if (remaining == 1) {
        ShowAsSingleSelection(*set);
        ShowSetLook(*set);
    } else {
        set->setShowGrips(false);
    }
    return remaining;
}

// Each instance replaces the shared set and its destructor empties it, so only one instance should
// be alive at a time.
CurvedWiresLeftOpen::CurvedWiresLeftOpen(QSet<const vd::Entity *> wires) { WiresLeftOpen = std::move(wires); }
CurvedWiresLeftOpen::~CurvedWiresLeftOpen() { WiresLeftOpen.clear(); }

int RestingHighLight(const vd::Entity &object)
{
    // Boundaries rest at 2; backgrounds rest at 2 only when URL field 4 is exactly "1", else at 0;
    // other objects at 0.
    if (object.url().startsWith(QLatin1String("TEXTBOX BOUNDRY")))
        return 2;
    if (object.url().startsWith(QLatin1String("TEXTBOX BACKGROUND")))
        return UrlField(object, 4) == QLatin1String("1") ? 2 : 0;
    return 0;
}

long RemoveAllObjectsFromSelectionSet(const QString &setName, bool invalidate)
{
    vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set)
        return 0;
    // Clearing the working set also resets the project's selection info.
    if (setName == WorkingSetName)
        ProjectServices.ResetSelectionInfo(false);
    const long count = set->count();
    Repaint repaint;
    // Each area is redrawn when asked or for up to 200 objects; above that one full redraw runs at
    // the end, e.g. 500 objects with invalidate false.
    const bool eachArea = invalidate || count <= LookAreasLimit;
    // Only the look changes: a text box's boundary hidden again is no change of the project.
    vd::ModifiedGuard keep(MainDrawing());
    for (const vd::EntityPtr &e : set->items()) {
        if (e->url().startsWith(QLatin1String("TEXTBOX BOUNDRY"))) {
            e->setShowGrips(false);
            e->setHighLight(2);
        } else if (e->url().startsWith(QLatin1String("TEXTBOX BACKGROUND"))) {
            if (e->highLight() == 1)
                e->setHighLight(RestingHighLight(*e));
        } else {
            // Curved wires are smoothed back unless CurvedWiresLeftOpen holds them open.
            if (IsCurvedWire(*e) && e->isInDocument() && !WiresLeftOpen.contains(e.get()))
                SelectionServices.SmoothCurvedWire(e);
            e->setShowGrips(false);
            // Objects hidden meanwhile (a hidden circuit) stay hidden.
            if (e->highLight() == 1)
                e->setHighLight(0);
        }
        // invalidate routes through Repaint, which redraws the whole view once on destruction when
        // no hook is set.
        if (invalidate && e->isInDocument())
            repaint.Object(*e);
        else if (eachArea)
            ShowSelectionLook(*e);
    }
    set->clear();
    set->setGroupHighlight(false);
    set->setShowGrips(false);
    if (!eachArea && SelectionServices.InvalidateObject)
        MainView().Redraw();
    // The count is of entries before clearing, each text-box part counted separately.
    return count;
}

long ClearSelection(long mode)
{
    long removed = 0;
    {
        Repaint repaint;
        if (vd::SelectionSet *set = MainDrawing().sets().find(WorkingSetName)) {
            // Mode 1 invalidates each object's area first; mode 2 redraws the view afterwards.
            if (mode == 1) {
                for (const vd::EntityPtr &e : set->items()) {
                    if (e->isInDocument())
                        repaint.Object(*e);
                }
            }
            set->setShowGrips(false);
        }
        // Repaint's scope ends after this call, so any fallback redraw happens before the toolbar
        // update.
        removed = RemoveAllObjectsFromSelectionSet(WorkingSetName, false);
    }
    UpdateToolbarButtonsForSelectionSet();
    if (mode == 2)
        MainView().Redraw();
    return removed;
}

void ChangeSelectionSetOrder(vd::Document &drawing, bool toBack, const QString &handleList)
{
    std::vector<vd::EntityPtr> objects;
    // A blank list takes the working set; otherwise a comma list of handles.
    if (handleList.trimmed().isEmpty()) {
        if (vd::SelectionSet *set = drawing.sets().find(WorkingSetName))
            objects = set->items();
    } else {
        objects = ByHandles(drawing, handleList);
    }
    // In the drawing's order, so that they keep their order among themselves.
    std::vector<std::pair<int, vd::EntityPtr>> ordered;
    for (const vd::EntityPtr &e : objects) {
        const int index = drawing.indexOf(e.get());
        // Objects not in the drawing (index -1) are dropped.
        if (index >= 0)
            ordered.emplace_back(index, e);
    }
    if (ordered.empty())
        return;
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<vd::EntityPtr> group;
    group.reserve(ordered.size());
    for (const auto &[index, e] : ordered)
        group.push_back(e);
    if (toBack) {
        drawing.sendToBack(group);
        // After sending to back, the category pages are moved behind everything again.
        MoveAllCategoryPagesToBack(drawing);
    } else {
        drawing.bringToFront(group);
    }
}

long FindObjectInSelectionSet(const QString &handle, const QString &setName)
{
    vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set)
        return -1;
    const QString wanted = handle.trimmed();
    // The set position of the handle, ignoring case; -1 when the set or handle is absent.
    for (int i = 0; i < set->count(); ++i) {
        if (set->at(i)->handle().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

long CountSelectionObjects(vd::Document &drawing, const QString &setName)
{
    vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set)
        return 0;
    long count = 0;
    QSet<QString> boxes;
    for (const vd::EntityPtr &e : set->items()) {
        // The parts of one box share a key, the primary's handle, and count once; e.g. a box's
        // primary, background and boundary plus two plain objects count as 3.
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (role == 0) {
            ++count;
        } else {
            const QString key = TextBoxKey(*e, role);
            if (!boxes.contains(key)) {
                boxes.insert(key);
                ++count;
            }
        }
    }
    return count;
}

bool GetDrawingModifiedFlag() { return MainDrawing().modified(); }

// Forwards to ProjectServices.
void UpdateToolbarButtonsForSelectionSet() { ProjectServices.UpdateToolbarButtonsForSelectionSet(); }

void CreateEditMenuSelectSpecificType() { ProjectServices.CreateEditMenuSelectSpecificType(); }
