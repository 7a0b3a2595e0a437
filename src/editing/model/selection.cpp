/*
 * Selects objects into a named selection set through a window. LayerRule, TypeFilter and
 * NeverSelected decide which objects from the window query may be taken, and CountItems decides
 * whether what was taken counts as a single item. Text box parts go through SelectionServices so
 * that each box enters the set as a whole, while other objects are added directly. The file also
 * hit-tests grips, classifies plain drawing objects and installs the hooks through which
 * SelectionServices and CanvasServices reach this code. InstallSelectionModelServices has to run
 * before SelectObjectsInWindow calls SelectionServices.
 */
#include "editing/model/selection.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/curved_wire.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_grip.h"
#include "shell/core/delimited.h"

#include <QSet>

#include <cmath>

namespace {
const QString Comma = QStringLiteral(",");

// Reads field n of a comma label as a number; long() drops any fraction.
long LabelNumber(const QString &label, int n) { return long(GETVALUEFROMSTRINGBYPOSITION(label, n, Comma)); }

// This name is compared case-insensitively in NeverSelected.
QString BackgroundImageLayer() { return GetCategoryLayerName(1, 0) + QStringLiteral("_BACKGROUNDIMAGE"); }

// The layers a window may take objects from; see SelectObjectsInWindow.
class LayerRule
{
public:
    LayerRule(const vd::Document &doc, const QStringList &layers) : m_doc(doc)
    {
        // The list counts as given only when its first element is not blank.
        // QStringList{QString()}, as used by the canvas hook below, therefore means no list.
        m_listed = !layers.isEmpty() && !layers.front().trimmed().isEmpty();
        for (const QString &l : layers)
            m_names.insert(l.trimmed().toUpper());
    }
    bool Allows(const vd::Entity &e) const
    {
        // Frozen layers are refused even when they are listed.
        if (m_doc.isOnFrozenLayer(e))
            return false;
        const QString layer = e.layerName().trimmed().toUpper();
        if (m_listed)
            return m_names.contains(layer);
        // Without a list, every layer other than "GENERAL" is allowed unless it is locked.
        return layer != QLatin1String("GENERAL") && !m_doc.isOnLockedLayer(e);
    }

private:
    const vd::Document &m_doc;
    bool m_listed = false;
    QSet<QString> m_names;
};

// The type filter of a selection by object type: "main,sub,item type,kind[,name]".
struct TypeFilter
{
    bool Active = false;
    long SubCategory = 0, ItemType = 0, Kind = 0;

    explicit TypeFilter(const QString &text)
    {
        // A blank filter stays inactive, so Keeps accepts every object.
        if (text.trimmed().isEmpty())
            return;
        Active = true;
        // Field 1 of the filter (the main category) is never compared. For example, "1,2,5,0,All"
        // keeps sub-category 2 and item type 5 of any kind.
        SubCategory = LabelNumber(text, 2);
        ItemType = LabelNumber(text, 3);
        Kind = LabelNumber(text, 4);
    }
    bool Keeps(const vd::Entity &e) const
    {
        const QString &label = e.label();
        // Unlabelled objects pass even an active filter.
        if (!Active || label.isEmpty())
            return true;
        long itemType = LabelNumber(label, 3);
        long kind = LabelNumber(label, 4);
        // A drawing-tool item type of -3 is read as item type 249 with kind 3, the same form
        // GetObjectTypeList gives such objects.
        if (itemType < 0) {
            kind = -itemType;
            itemType = 249;
        }
        return LabelNumber(label, 2) == SubCategory && itemType == ItemType && (Kind == 0 || kind == Kind);
    }
};

// Objects taken by a window that the selection never holds: background images, the page
// papers, and objects hidden meanwhile (text-box parts rest hidden and still count).
bool NeverSelected(const vd::Entity &e, const QString &backgroundLayer)
{
    if (e.layerName().compare(backgroundLayer, Qt::CaseInsensitive) == 0)
        return true;
    if (e.label().startsWith(QLatin1String("PAPER"), Qt::CaseInsensitive))
        return true;
    // A highlight of 2 marks a hidden object, but text box parts stay selectable while hidden.
    return e.highLight() == 2 && ISOBJECTPARTOFTEXTBOX(e.url()) == 0;
}

bool Inside(const vd::Box &outer, const vd::Box &inner)
{
    // An empty bounding box is never inside, so objects without extents are taken only in crossing
    // mode.
    return !inner.isEmpty() && inner.xmin >= outer.xmin && inner.xmax <= outer.xmax && inner.ymin >= outer.ymin
           && inner.ymax <= outer.ymax;
}

// Items of a list of entities, a text box counting once.
long CountItems(const std::vector<vd::EntityPtr> &objects)
{
    long count = 0;
    QSet<QString> boxes;
    for (const vd::EntityPtr &e : objects) {
        // A primary is keyed by its own handle and other parts by field 2 of their url. Parts that
        // share a key count once, so a primary with three lines counts as 1 item.
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (role == 0) {
            ++count;
            continue;
        }
        const QString key = role == 1 ? e->handle() : GetDelimitedField(e->url(), 2, DataStringDelimiter()).trimmed();
        if (!boxes.contains(key)) {
            boxes.insert(key);
            ++count;
        }
    }
    return count;
}

std::shared_ptr<vd::PolylineEnt> AsPolyline(const vd::EntityPtr &e) { return vd::entityCast<vd::PolylineEnt>(e); }
} // namespace

vd::SelectionSet *SelectObjectsInWindow(vd::Document &drawing, const QStringList &layers, const QString &mode, double x1,
                                        double y1, double x2, double y2, const QString &typeFilter,
                                        const QString &setName)
{
    vd::SelectionSet *target = drawing.sets().open(setName);
    // The set is emptied and its grips and group highlight are turned off; only a single-item take
    // turns grips back on.
    target->clear();
    target->setShowGrips(false);
    target->setGroupHighlight(false);

    // What the window takes ("temp").
    const vd::Box box = vd::Box::of({x1, y1}, {x2, y2});
    const bool crossing = mode.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    const LayerRule layerRule(drawing, layers);
    const TypeFilter filter(typeFilter);
    const QString backgroundLayer = BackgroundImageLayer();
    std::vector<vd::EntityPtr> taken;
    // The box query supplies candidates, and the exact crossing or inside test is applied below.
    for (const vd::EntityPtr &e : drawing.queryBox(box)) {
        if (!layerRule.Allows(*e) || NeverSelected(*e, backgroundLayer) || !filter.Keeps(*e))
            continue;
        if (crossing ? e->intersectsBox(box) : Inside(box, e->bbox()))
            taken.push_back(e);
    }

    // Items are counted before any are added so that a take of one object, or of one whole box,
    // gets the single-selection look.
    const long items = CountItems(taken);
    QSet<QString> boxesAdded;
    for (const vd::EntityPtr &e : taken) {
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (role != 0) {
            // A non-primary part is resolved to its primary. A part whose primary cannot be found
            // is dropped.
            const vd::EntityPtr primary = role == 1 ? e : SelectionServices.ResolveTextBoxPrimary(drawing, e);
            // Each box is added once, however many of its parts the window took.
            if (!primary || boxesAdded.contains(primary->handle()))
                continue;
            boxesAdded.insert(primary->handle());
            SelectionServices.AddTextBoxToSelection(setName, primary, items == 1);
            continue;
        }
        target->add(e);
        // A selected curved wire shows its sharp vertices. The SmoothCurvedWire hook installed
        // below performs the opposite step.
        if (ISOBJECTAWIRE(e->label()) == 1 && AsPolyline(e)) {
            vd::ModifiedGuard keep(drawing);
            SelectionServices.RestoreCurvedWireVertices(e);
        }
        // When the take is one object that is not a text box, the set holds only that object, so
        // at(0) is the object just added.
        if (items == 1 && ShowsGripsWhenSelected(*target->at(0)))
            target->setShowGrips(true);
        // A lone filled or hatched closed shape keeps highlight 0; every other taken object is set
        // to 1.
        e->setHighLight(items == 1 && IsFilledHatchedClosedShape(*e) ? 0 : 1);
    }
    // The Copy button is only ever enabled here, never disabled.
    if (items > 0)
        ToolServices.EnableCopyButton(true);
    return target;
}

long HitTestObject(vd::Document &drawing, const vd::EntityPtr &object, double x, double y)
{
    if (!object || object->document() != &drawing || !object->isInDocument())
        return -1;
    // The grip reach is converted from pixels to drawing units by multiplying by the canvas pixel
    // size, so r pixels at 0.5 units per pixel give r/2 units. A non-finite or non-positive result
    // falls back to 0, which means an exact hit.
    const double tolerance = vd::kGripReachPixels * MainToolCanvas().PixelSize();
    return object->gripAt({x, y}, std::isfinite(tolerance) && tolerance > 0 ? tolerance : 0);
}

bool IsPlainDrawingObject(const vd::Entity &object)
{
    static const QStringList plain{QStringLiteral("VDLINE"),  QStringLiteral("VDCIRCLE"),    QStringLiteral("VDELLIPSE"),
                                   QStringLiteral("VDRECT"),  QStringLiteral("VDTEXT"),      QStringLiteral("VDDIMENSION"),
                                   QStringLiteral("VDIMAGE"), QStringLiteral("VDARC")};
    // Type names are compared upper-cased.
    const QString type = object.typeName().toUpper();
    if (plain.contains(type))
        return true;
    if (type == QLatin1String("VDPOLYLINE")) {
        const long itemType = LabelNumber(object.label(), 3);
        // Only polylines with item type -2 or -6 count, so wires and other labelled polylines do
        // not.
        return itemType == -2 || itemType == -6;
    }
    return false;
}

bool SelectionHasOnlyPlainObjects(const QString &setName)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    // A missing or empty set is reported as false rather than vacuously true.
    if (!set || set->count() == 0)
        return false;
    for (const vd::EntityPtr &e : set->items()) {
        if (!IsPlainDrawingObject(*e))
            return false;
    }
    return true;
}

void InstallSelectionModelServices()
{
    SelectionServices.ResolveTextBoxPrimary = ResolveTextBoxPrimary;
    SelectionServices.AddTextBoxToSelection = AddTextBoxToSelection;
    SelectionServices.RemoveTextBoxFromSelection = RemoveTextBoxFromSelection;
    SelectionServices.RestoreCurvedWireVertices = [](const vd::EntityPtr &wire) {
        RestoreCurvedWireVertices(AsPolyline(wire));
    };
    SelectionServices.SmoothCurvedWire = [](const vd::EntityPtr &wire) {
        SmoothCurvedWire(AsPolyline(wire), CurvedWireMaximumCut);
    };
    SelectionServices.RulerInsert = [](long n) {
        // Only rulers 0 and 1 exist; any other number yields a null entity.
        return n == 0 || n == 1 ? RulerInserts[size_t(n)] : vd::EntityPtr();
    };
    SelectionServices.RulerGridInsert = [](long n) {
        return n == 0 || n == 1 ? RulerGridInserts[size_t(n)] : vd::EntityPtr();
    };
    SelectionServices.InvalidateObject = [](const vd::Entity &e) { MainToolCanvas().Invalidate(e); };

    CanvasServices.ClearSelection = [](long mode) { ClearSelection(mode); };
    CanvasServices.SelectObjectsInWindow = [](double x1, double y1, double x2, double y2) {
        // A crossing window with a blank layer list takes every thawed, unlocked layer except
        // "GENERAL", applies no type filter, and fills set "0".
        SelectObjectsInWindow(MainDrawing(), QStringList{QString()}, QStringLiteral("C"), x1, y1, x2, y2, QString(),
                              QStringLiteral("0"));
    };
}
