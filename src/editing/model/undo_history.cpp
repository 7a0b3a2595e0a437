#include "editing/model/undo_history.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/scale_ratio.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/paste.h"
#include "editing/model/undo_pack.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/curved_wire.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>

std::vector<UndoStep> UndoSteps(1);
UndoItemStore UndoItems;
long UndoPosition = 0;
long UndoHistoryLimit = 25;
long LastUniqueTick = 0;

UndoHistoryServiceTable UndoHistoryServices;

namespace {

constexpr long UndoCommandId = 124;
constexpr long RedoCommandId = 125;
constexpr long MessageOkWarning = 48; // OK button, warning icon

QString UndoCaption = QStringLiteral("Undo");
QString RedoCaption = QStringLiteral("Redo");

// The open group: how deep, the outermost description and the first entry of its step (0
// until its first pair is recorded, or once an undo or a redo ended that step).
struct OpenGroup
{
    int Depth = 0;
    QString Description;
    size_t FirstEntry = 0;
};
OpenGroup Group;

// The first entry of the step being recorded, 0 when none. Until the step is whole it is no
// step of the history: Undo and Redo pass it by, and it has dropped neither what Redo offers
// nor the oldest step, so a drag taken back leaves the history exactly as it was.
size_t PendingFrom = 0;

// A replay put project data back, or what lies behind the plan (a page's background image):
// the properties window shows it afresh.
bool ProjectDataReplayed = false;

// The group's step is gone (dropped, cut or cleared): what is recorded next begins another.
void ForgetGroupStepPast(long upperBound)
{
    if (Group.FirstEntry > size_t(std::max(0L, upperBound)))
        Group.FirstEntry = 0;
    if (PendingFrom > size_t(std::max(0L, upperBound)))
        PendingFrom = 0;
}

void SetCaption(long id, const QString &caption)
{
    (id == UndoCommandId ? UndoCaption : RedoCaption) = caption;
    if (UndoHistoryServices.SetCommandCaption)
        UndoHistoryServices.SetCommandCaption(id, caption);
}

void NotifyHistoryChanged()
{
    if (UndoHistoryServices.HistoryChanged)
        UndoHistoryServices.HistoryChanged();
}

const QString &Del()
{
    static const QString d = DataStringDelimiter();
    return d;
}

int PartRole(const vd::Entity &e) { return ISOBJECTPARTOFTEXTBOX(e.url()); }

vd::Document &HomeOf(const vd::EntityPtr &e)
{
    vd::Document *d = e ? e->document() : nullptr;
    return d ? *d : MainDrawing();
}

vd::EntityPtr EntityByDataField(const vd::EntityPtr &e, int field)
{
    const QString handle = GetDelimitedField(e->url(), field, Del()).trimmed();
    return handle.isEmpty() ? nullptr : HomeOf(e).findByHandle(handle);
}

// A handle as the engine writes it ("1A3F"), 0 for none or an unreadable text.
quint64 HandleNumber(const QString &text)
{
    bool ok = false;
    const quint64 value = text.trimmed().toULongLong(&ok, 16);
    return ok ? value : 0;
}

vd::EntityPtr CircuitRecord(long subCategory)
{
    return GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
}

ErrorInfo Missing() { return {vd::DrawError::ObjectMissing, QStringLiteral("Object variable not set")}; }

vd::Pt PointOf(const std::array<double, 3> &row) { return {row[0], row[1]}; }
std::array<double, 3> Row(vd::Pt p, double third = 0) { return {p.x, p.y, third}; }
vd::Pt PointAt(const UndoItem &item, size_t i) { return i < item.Points.size() ? PointOf(item.Points[i]) : vd::Pt{}; }
// Bit for bit, so that a restore never keeps a 0 for a -0 or passes over a NaN.
bool Same(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }
bool Same(vd::Pt a, vd::Pt b) { return Same(a.x, b.x) && Same(a.y, b.y); }

// One replay: handles of re-created entities and the texts whose box must be linked and
// laid out again once every part of the entry is back. Collected so that the history is
// walked once per replay, not once per object.
struct ReplayContext
{
    long current = 0;                        // index of the item being restored
    QHash<quint64, vd::EntityPtr> recreated; // old handle -> new entity
    QHash<quint64, quint64> newHandles;      // old handle -> new handle
    struct Text
    {
        long index = 0;
        vd::EntityPtr text;
        bool recreated = false;
    };
    std::vector<Text> texts;
    long scaleRatio = 0; // the ratio's second number to give back, 0 for none
};
ReplayContext *Replay = nullptr;

enum class Treatment { Recreate, Erase, InPlace };
Treatment TreatmentFor(long direction, long action)
{
    if ((direction == 0 && action == -1) || (direction == 1 && action == 1))
        return Treatment::Recreate;
    if ((direction == 0 && action == 1) || (direction == 1 && action == -1))
        return Treatment::Erase;
    return Treatment::InPlace;
}

long ItemTotal = 0; // items of all entries

// The entries' items numbered again from 1, after entries came or went or items were added.
void Renumber()
{
    long next = 1;
    for (size_t e = 1; e < UndoSteps.size(); ++e) {
        UndoStep &step = UndoSteps[e];
        const long n = step.Items ? long(step.Items->count()) : 0;
        step.FirstItem = n > 0 ? next : -1;
        next += n;
    }
    ItemTotal = next - 1;
}

// Each entry's packed items once (entries next to each other may share them).
std::vector<UndoItemPack *> DistinctPacks()
{
    std::vector<UndoItemPack *> packs;
    for (size_t e = 1; e < UndoSteps.size(); ++e) {
        UndoItemPack *p = UndoSteps[e].Items.get();
        if (p && std::find(packs.begin(), packs.end(), p) == packs.end())
            packs.push_back(p);
    }
    return packs;
}

void ApplyHandleChanges(const QHash<quint64, quint64> &changes)
{
    if (changes.isEmpty())
        return;
    for (UndoItemPack *p : DistinctPacks()) {
        for (size_t i = 0; i < p->count(); ++i) {
            auto it = changes.constFind(p->handle(i));
            if (it != changes.cend())
                p->setHandle(i, it.value());
        }
    }
}

// Data fields to set in the stored URLs, by handle.
using FieldChanges = QHash<quint64, std::vector<std::pair<int, QString>>>;
void ApplyFieldChanges(const FieldChanges &changes)
{
    if (changes.isEmpty())
        return;
    UndoItem item;
    for (UndoItemPack *p : DistinctPacks()) {
        for (size_t i = 0; i < p->count(); ++i) {
            auto it = changes.constFind(p->handle(i));
            if (it == changes.cend())
                continue;
            p->read(i, 0, item);
            for (const auto &[n, value] : it.value())
                SetDataStringField(item.URL, n, value, Del());
            p->replace(i, item);
        }
    }
}

// A part of a text box named by the stored text: re-created in this replay, still in the
// drawing, or (a re-creation outside a replay) one of the entities made just before the
// text, which is the capture order background, boundary, text.
vd::EntityPtr ResolvePart(vd::Document &doc, const vd::EntityPtr &text, const QString &oldHandle, int role,
                          bool recreated, const QHash<quint64, vd::EntityPtr> &remade)
{
    const quint64 h = HandleNumber(oldHandle);
    if (remade.contains(h))
        return remade.value(h);
    if (h != 0) {
        if (vd::EntityPtr e = doc.findByHandle(h))
            return e;
    }
    if (!recreated)
        return nullptr;
    const int at = doc.indexOf(text.get());
    for (int i = at - 1; i >= 0 && i >= at - 2; --i) {
        vd::EntityPtr e = doc.entityAt(i);
        if (e && PartRole(*e) == role)
            return e;
    }
    return nullptr;
}

// The text of a box is back: its parts linked again after a re-creation (the history's
// stored URLs follow the new handles), the boundary hidden, the label set and the box laid
// out, which rebuilds its secondary lines.
void FinishTextBox(const UndoItem &item, const vd::EntityPtr &text, bool recreated,
                   const QHash<quint64, vd::EntityPtr> &remade, FieldChanges &changes)
{
    vd::Document &doc = HomeOf(text);
    const vd::EntityPtr boundary = ResolvePart(doc, text, GetDelimitedField(item.URL, 2, Del()), 3, recreated, remade);
    const vd::EntityPtr background = ResolvePart(doc, text, GetDelimitedField(item.URL, 7, Del()), 4, recreated, remade);
    if (recreated && boundary && background) {
        UndoHistoryServices.LinkTextBoxParts(text, boundary, background);
        const QString t = text->handle(), r = boundary->handle(), b = background->handle();
        // One key at a time: a QHash moves its values when a new key makes it grow.
        auto add = [&changes](const vd::EntityPtr &e, std::initializer_list<std::pair<int, QString>> fields) {
            auto &of = changes[e->handleValue()];
            of.insert(of.end(), fields);
        };
        add(text, {{2, r}, {7, b}, {8, t}});
        add(boundary, {{2, t}, {3, b}});
        add(background, {{2, t}, {3, r}});
    }
    if (boundary) {
        boundary->setHighLight(2);
        boundary->update();
    }
    text->setLabel(item.Label);
    text->update();
    UndoHistoryServices.UpdateTextBox(text);
}

// A background keeps its hidden state (a transparent box); the selection look is never
// given back, the selection having been emptied before the replay.
void RestoreBackgroundHighLight(vd::Entity &e, long captured)
{
    if (captured == 2)
        e.setHighLight(2);
    else if (e.highLight() == 2)
        e.setHighLight(0);
}

ErrorInfo RestoreEntityInPlace(UndoItem &item, const vd::EntityPtr &object, bool recreated)
{
    if (!object)
        return Missing();
    if (object->typeName() != item.TypeName)
        return {vd::DrawError::TypeMismatch, QStringLiteral("The object is a %1, the snapshot a %2").arg(object->typeName(), item.TypeName)};
    vd::Entity &e = *object;
    const QString comma = QStringLiteral(",");
    const long itemType = long(GETVALUEFROMSTRINGBYPOSITION(item.Label, 3, comma));
    const long wireKind = long(GETVALUEFROMSTRINGBYPOSITION(item.Label, 4, comma));

    // Only what differs from the snapshot is set: every setter tells the views, and an undo
    // of a move over the whole plan would otherwise tell them twenty times per object.
    // A layer removed since the snapshot is made again, as setting the name does.
    if (e.layerName() != item.LayerName || !e.layer())
        e.setLayerName(item.LayerName);
    if (e.penColor() != item.PenColorValue)
        e.setPenColor(item.PenColorValue);
    if (e.penStyle() != int(item.PenStyle))
        e.setPenStyle(int(item.PenStyle));
    if (!Same(e.penWidth(), item.PenWidth))
        e.setPenWidth(item.PenWidth);
    if (e.lineWeight() != int(item.LineWeight))
        e.setLineWeight(int(item.LineWeight));
    if (e.toolTip() != item.ToolTip)
        e.setToolTip(item.ToolTip);
    if (e.fillMode() != int(item.FillMode))
        e.setFillMode(int(item.FillMode));
    if (e.fillColor() != item.FillColorValue)
        e.setFillColor(item.FillColorValue);
    if (e.fillBkColor() != item.FillBkColorValue)
        e.setFillBkColor(item.FillBkColorValue);
    if (e.hatchBlock() != item.HatchBlock)
        e.setHatchBlock(item.HatchBlock);
    if (!Same(e.hatchScale(), item.HatchScale))
        e.setHatchScale(item.HatchScale);
    if (!Same(e.hatchAngle(), item.HatchAngle))
        e.setHatchAngle(item.HatchAngle);
    if (!(e.xprops() == item.XProps))
        e.xprops() = item.XProps;

    if (e.kind() != vd::EntityKind::Text) {
        if (e.label() != item.Label)
            e.setLabel(item.Label);
        if (e.url() != item.URL)
            e.setUrl(item.URL);
    }
    switch (e.kind()) {
    case vd::EntityKind::Rect: {
        auto &r = static_cast<vd::RectEnt &>(e);
        if (!Same(r.width(), item.Width))
            r.setWidth(item.Width);
        if (!Same(r.height(), item.Height))
            r.setHeight(item.Height);
        if (!Same(r.insertionPoint(), PointAt(item, 0)))
            r.setInsertionPoint(PointAt(item, 0));
        if (!Same(r.rotation(), item.Rotation))
            r.setRotation(item.Rotation);
        if (PartRole(r) == 4)
            RestoreBackgroundHighLight(r, item.HighLight);
        break;
    }
    case vd::EntityKind::Image: {
        auto &im = static_cast<vd::ImageEnt &>(e);
        im.setInsertionPoint(PointAt(item, 0));
        im.setWidth(item.Width);
        im.setHeight(item.Height);
        im.setRotation(item.Rotation);
        // The picture it showed, whatever the table dropped or gave its name to since.
        if (!item.Pictures.empty() && im.document())
            im.setImageFileName(PutBackPicture(*im.document(), item.Pictures.front()));
        else
            im.setImageFileName(item.ImageFileName);
        im.setDisplay(im.imageFileName().isEmpty() ? 9 : int(item.Display));
        break;
    }
    case vd::EntityKind::Line: {
        auto &l = static_cast<vd::LineEnt &>(e);
        if (!Same(l.startPoint(), PointAt(item, 0)))
            l.setStartPoint(PointAt(item, 0));
        if (!Same(l.endPoint(), PointAt(item, 1)))
            l.setEndPoint(PointAt(item, 1));
        break;
    }
    case vd::EntityKind::Circle: {
        auto &c = static_cast<vd::CircleEnt &>(e);
        if (!Same(c.centerPoint(), PointAt(item, 0)))
            c.setCenterPoint(PointAt(item, 0));
        if (!Same(c.radius(), item.Radius))
            c.setRadius(item.Radius);
        break;
    }
    case vd::EntityKind::Arc: {
        auto &a = static_cast<vd::ArcEnt &>(e);
        a.setCenterPoint(PointAt(item, 0));
        a.setRadius(item.Radius);
        a.setStartAngle(item.StartAngle);
        a.setEndAngle(item.EndAngle);
        break;
    }
    case vd::EntityKind::Ellipse: {
        auto &el = static_cast<vd::EllipseEnt &>(e);
        el.setCenterPoint(PointAt(item, 0));
        el.setMajorLength(item.MajorLength);
        el.setMinorLength(item.MinorLength);
        el.setMajorAngle(item.MajorAngle);
        el.setStartAngle(item.StartAngle);
        el.setEndAngle(item.EndAngle);
        break;
    }
    case vd::EntityKind::Polyline: {
        const auto pl = vd::entityCast<vd::PolylineEnt>(object);
        std::vector<vd::Vertex> v;
        v.reserve(item.Points.size());
        for (const auto &row : item.Points)
            v.push_back({row[0], row[1], row[2]});
        // A curved wire is kept rounded. Taken rounded, its sharp corners come back from the
        // stored offsets and it is let go again, which gives back the form it was taken with,
        // bit for bit; taken sharp (its corners moved while it was held open, or still being
        // drawn), it is rounded once more.
        const bool curved = itemType == -12 || (itemType == 254 && wireKind == 1);
        if (curved || pl->vertices() != v)
            pl->setVertices(std::move(v));
        if (curved) {
            RestoreCurvedWireVertices(pl);
            SmoothCurvedWire(pl, CurvedWireMaximumCut);
            // One the selection holds stays open for editing (a drag taken back).
            if (const vd::SelectionSet *set = HomeOf(object).sets().find(QStringLiteral("0")); set && set->contains(pl.get()))
                RestoreCurvedWireVertices(pl);
        }
        break;
    }
    case vd::EntityKind::Insert: {
        auto &in = static_cast<vd::InsertEnt &>(e);
        if (!Same(in.insertionPoint(), PointAt(item, 0)))
            in.setInsertionPoint(PointAt(item, 0));
        const QString block = item.BlockName.isEmpty() ? QStringLiteral("EMPTYBLOCK") : item.BlockName;
        if (in.blockName() != block)
            in.setBlockName(block);
        if (!Same(in.xScale(), item.Scale))
            in.setXScale(item.Scale);
        if (!Same(in.yScale(), item.YScale))
            in.setYScale(item.YScale);
        if (!Same(in.rotation(), item.Rotation))
            in.setRotation(item.Rotation);
        break;
    }
    case vd::EntityKind::Dimension: {
        auto &d = static_cast<vd::DimensionEnt &>(e);
        if (d.dimType() != int(item.DimType))
            d.setDimType(int(item.DimType));
        if (d.dimText() != item.Text)
            d.setDimText(item.Text);
        if (d.styleName() != item.StyleName)
            d.setStyleName(item.StyleName);
        if (!Same(d.defPoint1(), PointAt(item, 0)))
            d.setDefPoint1(PointAt(item, 0));
        if (!Same(d.defPoint2(), PointAt(item, 1)))
            d.setDefPoint2(PointAt(item, 1));
        if (!Same(d.linePosition(), PointAt(item, 2)))
            d.setLinePosition(PointAt(item, 2));
        if (!Same(d.rotation(), item.Rotation))
            d.setRotation(item.Rotation);
        break;
    }
    case vd::EntityKind::Text: {
        auto &t = static_cast<vd::TextEnt &>(e);
        QString url = item.URL;
        const bool primary = ISOBJECTPARTOFTEXTBOX(url) == 1;
        // The lines the box has now, so that the layout removes them.
        if (primary)
            SetDataStringField(url, 6, GetDelimitedField(t.url(), 6, Del()), Del());
        if (t.url() != url)
            t.setUrl(url);
        if (t.textString() != item.Text)
            t.setTextString(item.Text);
        if (t.styleName() != item.StyleName)
            t.setStyleName(item.StyleName);
        if (!Same(t.height(), item.Height))
            t.setHeight(item.Height);
        if (t.horJustify() != int(item.HorJustify))
            t.setHorJustify(int(item.HorJustify));
        if (t.verJustify() != int(item.VerJustify))
            t.setVerJustify(int(item.VerJustify));
        if (t.flag() != int(item.TextFlag))
            t.setFlag(int(item.TextFlag));
        if (!Same(t.insertionPoint(), PointAt(item, 0)))
            t.setInsertionPoint(PointAt(item, 0));
        if (!Same(t.rotation(), item.Rotation))
            t.setRotation(item.Rotation);
        if (t.label() != item.Label)
            t.setLabel(item.Label);
        t.update();
        if (primary) {
            // Within a replay the box is finished once all of its parts are back.
            if (Replay) {
                Replay->texts.push_back({Replay->current, object, recreated});
            } else {
                FieldChanges changes;
                FinishTextBox(item, object, recreated, {}, changes);
                ApplyFieldChanges(changes);
            }
        }
        break;
    }
    }
    e.update();
    return {};
}

ErrorInfo RecreateEntity(UndoItem &item)
{
    vd::Document &doc = MainDrawing();
    const vd::EntityPtr e = vd::createEntityByTypeName(item.TypeName, &doc);
    if (!e) {
        UndoHistoryServices.ShowMessage(QStringLiteral("Undo object type not found: ") + item.TypeName + QLatin1Char('.'),
                                        MessageOkWarning, QStringLiteral("Undo Error"));
        return {-1, QStringLiteral("Undo object type not found: ") + item.TypeName};
    }
    doc.add(e);
    const quint64 oldHandle = item.Handle.Value;
    if (Replay) {
        Replay->recreated.insert(oldHandle, e);
        Replay->newHandles.insert(oldHandle, e->handleValue());
        item.Handle = UndoHandle(e->handleValue());
    } else if (oldHandle != 0) {
        ApplyHandleChanges({{oldHandle, e->handleValue()}});
    }
    return RestoreEntityInPlace(item, e, true);
}

void SetCircuitProperty(long subCategory, const vd::XProp &property)
{
    const vd::EntityPtr record = CircuitRecord(subCategory);
    if (!record)
        return;
    vd::XPropList &list = record->xprops();
    const int i = list.indexOf(property.name());
    if (i >= 0)
        list.replaceAt(i, property);
    else
        list.add(property);
    record->update();
}

QString WithCategory(const QString &description)
{
    const auto [category, subCategory] = UndoHistoryServices.SelectedCategory();
    return description + QStringLiteral(" (") + GETDESCRIPTIONFORCATEGORYTYPE(category, subCategory) + QLatin1Char(')');
}

QString NameOfStepAt(size_t first)
{
    const UndoStep &step = UndoSteps[first];
    return step.StepName.isEmpty() ? step.Description : step.StepName;
}

void CompletePendingStep();

long AppendUndoEntry(const QString &description, long action)
{
    // A "before" entry begins a pair, which begins a step unless an open group has one.
    const bool before = UndoStepsUpperBound() % 2 == 0;
    const bool joins = before ? Group.Depth > 0 && Group.FirstEntry != 0 : UndoSteps.back().Joined;
    const bool begins = before && !joins;
    // (a step left open by an undo in the middle of its group is whole as it stands)
    if (begins && PendingFrom != 0)
        CompletePendingStep();
    UndoStep entry;
    entry.Description = description;
    entry.Action = action;
    entry.StepId = GetUniqueTickCount();
    entry.Joined = joins;
    const bool beginsGroup = begins && Group.Depth > 0;
    if (beginsGroup)
        entry.StepName = WithCategory(Group.Description).trimmed();
    UndoSteps.push_back(entry);
    if (begins)
        PendingFrom = UndoSteps.size() - 1;
    if (beginsGroup)
        Group.FirstEntry = UndoSteps.size() - 1;
    Renumber();
    return entry.StepId;
}

// The items of the last entry, to add to: its own, not shared with the entry before it.
UndoItemPack &LastEntryItems()
{
    UndoStep &last = UndoSteps.back();
    if (!last.Items)
        last.Items = std::make_shared<UndoItemPack>();
    else if (last.Items.use_count() > 1)
        last.Items = std::make_shared<UndoItemPack>(*last.Items);
    return *last.Items;
}

ErrorInfo CaptureEntity(const vd::EntityPtr &object, long stepId, UndoItem &item);

// Captured into one reused snapshot and packed at the end of the last entry.
bool CaptureAndAppend(const vd::EntityPtr &object, long stepId)
{
    static UndoItem captured;
    if (UndoStepsUpperBound() < 1 || CaptureEntity(object, stepId, captured).Number != 0)
        return false;
    LastEntryItems().append(captured);
    // A picture is the history's alone once the table drops it: this copy holds none.
    captured.Pictures.clear();
    return true;
}

void KeepWithinMemoryBudget();

// The pair ending the history changes no object: a change whose "after" entry holds the same
// objects as its "before", bit for bit. However small, a difference is the user's (a pixel at
// the deepest zoom of objects far from the origin): what moved and came back by rounding is
// for its command to say (a drag back where it began takes itself back). Entries without
// objects, creations and deletions change what their items do not show.
bool LastPairChangesNothing()
{
    if (UndoStepsUpperBound() < 2 || UndoStepsUpperBound() % 2 != 0)
        return false;
    const UndoStep &before = UndoSteps[UndoSteps.size() - 2], &after = UndoSteps.back();
    if (before.Action != UndoActionChange || after.Action != UndoActionChange || !before.Items || !after.Items
        || before.Items->count() == 0)
        return false;
    return before.Items == after.Items;
}

// The last entry is recorded: its items packed tight, shared with the entry before it when
// both hold the same. A pair that changes nothing goes; a step is complete with its last pair,
// or, in a group, when the group closes.
void FinishEntry()
{
    if (UndoStepsUpperBound() < 1)
        return;
    UndoStep &last = UndoSteps.back();
    if (last.Items) {
        last.Items->finish();
        if (UndoStepsUpperBound() >= 2) {
            const std::shared_ptr<UndoItemPack> &before = UndoSteps[UndoSteps.size() - 2].Items;
            if (before && before != last.Items && last.Items->sameAs(*before))
                last.Items = before;
        }
    }
    Renumber();
    if (UndoStepsUpperBound() % 2 != 0)
        return;
    if (LastPairChangesNothing()) {
        LogLine(QStringLiteral("    - %1: nothing changed, no undo step").arg(last.Description));
        UndoSteps.resize(UndoSteps.size() - 2);
        ForgetGroupStepPast(UndoStepsUpperBound());
        Renumber();
        return;
    }
    if (Group.Depth == 0)
        CompletePendingStep();
}

// Drops the oldest step (its entries).
void DropOldestStep()
{
    const auto [first, last] = UndoStepEntries(1);
    if (first == 0)
        return;
    UndoSteps.erase(UndoSteps.begin() + first, UndoSteps.begin() + last + 1);
    UndoPosition = std::max(0L, UndoPosition - 1);
    if (Group.FirstEntry > size_t(last))
        Group.FirstEntry -= size_t(last - first + 1);
    else
        Group.FirstEntry = 0;
    if (PendingFrom > size_t(last))
        PendingFrom -= size_t(last - first + 1);
}

QString Megabytes(size_t bytes) { return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1); }

// Past the budget the oldest steps go, the last step always kept.
void KeepWithinMemoryBudget()
{
    const size_t budget = UndoHistoryMemoryBudget();
    size_t bytes = UndoHistoryMemoryBytes();
    long dropped = 0;
    while (bytes > budget && UndoStepCount() >= 2) {
        DropOldestStep();
        ++dropped;
        bytes = UndoHistoryMemoryBytes();
    }
    if (dropped == 0)
        return;
    Renumber();
    LogLine(QStringLiteral("    - Undo history over its memory limit of %1 MB: the %2 oldest step(s) dropped, %3 kept (%4 MB)")
                .arg(UndoMemoryLimitMB)
                .arg(dropped)
                .arg(UndoStepCount())
                .arg(Megabytes(bytes)));
}

void UpdateCaptionsFromPosition();

// The step being recorded is whole: it discards what Redo offered and takes its place in the
// history, which then keeps its limit of steps and its memory budget.
void CompletePendingStep()
{
    if (PendingFrom == 0)
        return;
    const size_t from = PendingFrom;
    PendingFrom = 0;
    const size_t kept = size_t(UndoStepEntries(UndoPosition).second) + 1;
    if (kept < from) {
        UndoSteps.erase(UndoSteps.begin() + long(kept), UndoSteps.begin() + long(from));
        if (Group.FirstEntry >= from)
            Group.FirstEntry -= from - kept;
        else if (Group.FirstEntry >= kept)
            Group.FirstEntry = 0;
    }
    const long limit = std::max(1L, UndoHistoryLimit);
    while (UndoStepCount() > limit)
        DropOldestStep();
    Renumber();
    UndoPosition = UndoStepCount();
    KeepWithinMemoryBudget();
    UpdateCaptionsFromPosition();
    NotifyHistoryChanged();
}

void UpdateCaptionsFromPosition()
{
    const long steps = UndoStepCount();
    if (UndoPosition < 1 || UndoPosition > steps)
        SetCaption(UndoCommandId, QStringLiteral("Undo"));
    else
        SetCaption(UndoCommandId, QStringLiteral("Undo ") + UndoStepName(UndoPosition));
    if (UndoPosition < steps)
        SetCaption(RedoCommandId, QStringLiteral("Redo ") + UndoStepName(UndoPosition + 1));
    else
        SetCaption(RedoCommandId, QStringLiteral("Redo"));
}

// Holds the main drawing's paint until released (also when the replay throws).
class PaintHold
{
public:
    PaintHold() { MainView().HoldPaint(true); }
    ~PaintHold() { Release(); }
    PaintHold(const PaintHold &) = delete;
    PaintHold &operator=(const PaintHold &) = delete;
    void Release()
    {
        if (m_held)
            MainView().HoldPaint(false);
        m_held = false;
    }

private:
    bool m_held = true;
};

class ReplayScope
{
public:
    explicit ReplayScope(ReplayContext *c) { Replay = c; }
    ~ReplayScope() { Replay = nullptr; }
};

class BulkEdit
{
public:
    explicit BulkEdit(vd::Document &d) : m_doc(d) { m_doc.beginBulk(); }
    ~BulkEdit() { m_doc.endBulk(); }

private:
    vd::Document &m_doc;
};

// The selected curved wires that the entries restore where they stand (every property,
// points, label and data field, from its snapshot).
QSet<const vd::Entity *> WiresRestoredInPlace(const std::vector<long> &entries)
{
    QSet<const vd::Entity *> wires;
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    if (!set)
        return wires;
    QHash<quint64, const vd::Entity *> selected;
    for (const vd::EntityPtr &e : set->items()) {
        if (e && e->kind() == vd::EntityKind::Polyline && e->isInDocument() && ISOBJECTAWIRE(e->label()) == 1)
            selected.insert(e->handleValue(), e.get());
    }
    if (selected.isEmpty())
        return wires;
    for (const long entry : entries) {
        const UndoStep &step = UndoSteps[size_t(entry)];
        if (step.Action != 0 || !step.Items)
            continue;
        const UndoItemPack &items = *step.Items;
        for (size_t i = 0; i < items.count(); ++i) {
            if (items.kind(i) != UndoKindEntity)
                continue;
            if (const auto it = selected.constFind(items.handle(i)); it != selected.cend())
                wires.insert(it.value());
        }
    }
    return wires;
}

// Replays one entry; the circuits of the objects it brought back, erased or changed join
// circuitKeys ("sub-category,circuit", as the labels name them before and after).
void ReplayEntry(long entry, long direction, bool progress, QSet<QString> &circuitKeys)
{
    const UndoStep step = UndoSteps[size_t(entry)]; // holds the items while the history changes
    if (!step.Items || step.Items->count() == 0)
        return;
    UndoItemPack &items = *step.Items;
    static UndoItem item; // each item read into it in turn
    vd::Document &doc = MainDrawing();
    ReplayContext context;
    {
        BulkEdit bulk(doc);
        ReplayScope scope(&context);
        // Labels repeat (a moved object keeps its label), so each is read once per replay.
        QSet<QString> labelsNoted;
        // Layers too: whether what stands on them lies behind the plan.
        QHash<QString, bool> behindThePlan;
        bool remadeBehind = false;
        const auto noteCircuit = [&circuitKeys, &labelsNoted](const QString &label) {
            if (labelsNoted.contains(label))
                return;
            labelsNoted.insert(label);
            if (const QString key = CircuitKeyOfLabel(label); !key.isEmpty())
                circuitKeys.insert(key);
        };
        for (size_t i = 0; i < items.count(); ++i) {
            items.read(i, step.StepId, item);
            context.current = step.FirstItem + long(i);
            vd::EntityPtr object;
            if (item.Kind == UndoKindEntity) {
                object = item.Handle.Value ? doc.findByHandle(item.Handle.Value) : nullptr;
                noteCircuit(item.Label);
                if (object && object->label() != item.Label)
                    noteCircuit(object->label());
                const Treatment treatment = TreatmentFor(direction, step.Action);
                auto behind = behindThePlan.constFind(item.LayerName);
                if (behind == behindThePlan.cend())
                    behind = behindThePlan.insert(item.LayerName, LiesBehindThePlan(item.LayerName));
                if (*behind) {
                    ProjectDataReplayed = true;
                    remadeBehind = remadeBehind || (!object && treatment == Treatment::Recreate);
                }
                // An entity that is gone can only be re-created; one that is still there is
                // restored where it stands rather than doubled.
                if (!object && treatment != Treatment::Recreate) {
                    if (progress)
                        UndoHistoryServices.AdvanceProgress();
                    continue;
                }
                if (object && treatment == Treatment::Recreate) {
                    try {
                        RestoreEntityInPlace(item, object, false);
                    } catch (const vd::DrawError &) {
                        // as any failing item: the others are restored all the same
                    }
                    if (progress)
                        UndoHistoryServices.AdvanceProgress();
                    continue;
                }
            } else if (item.Kind == UndoKindCircuitName) {
                object = CircuitRecord(item.FillMode);
            } else if (item.Kind == UndoKindCircuitEntry && TreatmentFor(direction, step.Action) == Treatment::InPlace) {
                // The pane shows the circuit's entry afresh.
                circuitKeys.insert(QString::number(item.FillMode) + QLatin1Char(',') + item.StyleName);
            }
            if (item.Kind == UndoKindScaleRatio)
                context.scaleRatio = item.PenColor;
            else
                RestoreUndoItem(item, object, direction, step.Action);
            // A re-created entity's new handle.
            if (item.Handle.Value != items.handle(i))
                items.setHandle(i, item.Handle.Value);
            if (progress)
                UndoHistoryServices.AdvanceProgress();
        }
        // A picture is the history's alone once the table drops it: this copy holds none.
        item.Pictures.clear();
        // A page's background image made again goes back under the plan, as the paper and
        // the records it lay among (a new entity comes to the front).
        if (remadeBehind)
            MoveAllCategoryPagesToBack(doc);
    }
    ApplyHandleChanges(context.newHandles);
    // The ruler and the displays follow the ratio once the objects stand at its sizes.
    if (context.scaleRatio > 0)
        RestoreProjectScaleRatio(context.scaleRatio);
    FieldChanges changes;
    for (const ReplayContext::Text &t : context.texts) {
        if (t.text && !t.text->isErased())
            FinishTextBox(UndoItems[size_t(t.index)], t.text, t.recreated, context.recreated, changes);
    }
    ApplyFieldChanges(changes);
}

} // namespace

// ---------------------------------------------------------------------------------------

QString UndoHandle::toString() const { return Value ? QString::number(Value, 16).toUpper() : QString(); }

namespace {
// The entry holding item i (numbered from 1) and the item's place in it; 0 when none does.
size_t EntryOfItem(size_t i, size_t &at)
{
    for (size_t e = 1; e < UndoSteps.size(); ++e) {
        const UndoStep &step = UndoSteps[e];
        if (step.FirstItem > 0 && i >= size_t(step.FirstItem) && i < size_t(step.FirstItem) + step.Items->count()) {
            at = i - size_t(step.FirstItem);
            return e;
        }
    }
    return 0;
}
} // namespace

size_t UndoItemStore::size() const { return size_t(1 + ItemTotal); }

UndoItem UndoItemStore::operator[](size_t i) const
{
    UndoItem item;
    size_t at = 0;
    if (const size_t e = EntryOfItem(i, at))
        UndoSteps[e].Items->read(at, UndoSteps[e].StepId, item);
    return item;
}

void UndoItemStore::replace(size_t i, const UndoItem &item)
{
    size_t at = 0;
    if (const size_t e = EntryOfItem(i, at))
        UndoSteps[e].Items->replace(at, item);
}

size_t UndoHistoryMemoryBytes()
{
    size_t n = UndoSteps.capacity() * sizeof(UndoStep);
    for (size_t e = 1; e < UndoSteps.size(); ++e)
        n += size_t(UndoSteps[e].Description.capacity()) * 2;
    for (const UndoItemPack *p : DistinctPacks())
        n += p->memoryBytes();
    return n + UndoItemPack::keptTextBytes() + UndoItemPack::keptPictureBytes();
}

size_t UndoHistoryMemoryBudget() { return size_t(std::max(1L, UndoMemoryLimitMB)) * 1024 * 1024; }

long UndoStepsUpperBound() { return long(UndoSteps.size()) - 1; }
long UndoItemsUpperBound() { return ItemTotal; }

namespace {
// The entries of whole steps: those before the step being recorded, else those of whole pairs.
long WholeStepEntries() { return PendingFrom != 0 ? long(PendingFrom) - 1 : UndoStepsUpperBound() / 2 * 2; }
} // namespace

long UndoStepCount()
{
    long n = 0;
    const size_t paired = size_t(WholeStepEntries());
    for (size_t e = 1; e < paired; e += 2) {
        if (e == 1 || !UndoSteps[e].Joined)
            ++n;
    }
    return n;
}

std::pair<long, long> UndoStepEntries(long step)
{
    const long paired = WholeStepEntries();
    long n = 0, first = 0, last = 0;
    for (long e = 1; e < paired; e += 2) {
        if ((e == 1 || !UndoSteps[size_t(e)].Joined) && ++n > step)
            break;
        if (n == step) {
            if (first == 0)
                first = e;
            last = e + 1;
        }
    }
    return {first, last};
}

QString UndoStepName(long step)
{
    const long first = UndoStepEntries(step).first;
    return first > 0 ? NameOfStepAt(size_t(first)) : QString();
}

void OpenUndoGroup(const QString &description)
{
    if (Group.Depth++ > 0)
        return;
    Group.Description = description;
    Group.FirstEntry = 0;
}

void CloseUndoGroup()
{
    if (Group.Depth == 0 || --Group.Depth > 0)
        return;
    const bool recorded = Group.FirstEntry != 0;
    Group.FirstEntry = 0;
    if (recorded && UndoStepsUpperBound() % 2 == 0)
        CompletePendingStep();
}

QString UndoCommandCaption() { return UndoCaption; }
QString RedoCommandCaption() { return RedoCaption; }

long RecordUndoStepForObject(const QString &description, long action, const vd::EntityPtr &object)
{
    const long id = AppendUndoEntry(WithCategory(description), action);
    if (!object) {
        FinishEntry();
        return id;
    }
    const int role = PartRole(*object);
    if (role == 1) {
        if (CaptureAndAppend(EntityByDataField(object, 7), id) && CaptureAndAppend(EntityByDataField(object, 2), id))
            CaptureAndAppend(object, id);
    } else if (role == 0) {
        CaptureAndAppend(object, id);
    }
    FinishEntry();
    return id;
}

long RecordUndoStepForSelectionSet(const QString &description, long action, const QString &setName)
{
    vd::SelectionSet *set = MainDrawing().sets().find(setName);
    return RecordUndoStepForObjects(description, action, set ? set->items() : std::vector<vd::EntityPtr>());
}

namespace {
// The objects of the last creation's "before" entry, while its items are as they were captured.
struct CreationCaptured
{
    long StepId = 0;
    QString Description;
    std::vector<std::weak_ptr<vd::Entity>> Objects;
    std::shared_ptr<UndoItemPack> Items;
    size_t Count = 0;
};
CreationCaptured LastCreation;

// A creation records its pair once it stands (undo_steps.h), the two entries one after the
// other with nothing changed between: the same objects give the same items, which FinishEntry
// would share with the "before" entry once captured again. Anything recorded between (an item
// added to the "before" entry, another entry) captures them again.
bool RepeatsLastCreation(const QString &description, const std::vector<vd::EntityPtr> &objects)
{
    if (UndoStepsUpperBound() < 2 || UndoStepsUpperBound() % 2 != 0)
        return false;
    const UndoStep &before = UndoSteps[UndoSteps.size() - 2];
    const CreationCaptured &c = LastCreation;
    if (c.StepId == 0 || before.StepId != c.StepId || before.Action != UndoActionCreation || c.Description != description
        || before.Items != c.Items || (c.Items && c.Items->count() != c.Count) || c.Objects.size() != objects.size())
        return false;
    for (size_t i = 0; i < objects.size(); ++i)
        if (c.Objects[i].owner_before(objects[i]) || objects[i].owner_before(c.Objects[i]))
            return false;
    return true;
}
} // namespace

long RecordUndoStepForObjects(const QString &description, long action, const std::vector<vd::EntityPtr> &objects)
{
    const long id = AppendUndoEntry(WithCategory(description).trimmed(), action);
    if (action == UndoActionCreation && RepeatsLastCreation(description, objects)) {
        UndoSteps.back().Items = UndoSteps[UndoSteps.size() - 2].Items;
        LastCreation = CreationCaptured();
        FinishEntry();
        return id;
    }
    if (!objects.empty())
        LastEntryItems().reserve(objects.size());
    for (const vd::EntityPtr &e : objects) {
        if (e && PartRole(*e) != 2)
            CaptureAndAppend(e, id);
    }
    if (UndoSteps.back().Items && UndoSteps.back().Items->count() == 0)
        UndoSteps.back().Items.reset();
    LastCreation = CreationCaptured();
    FinishEntry();
    if (action == UndoActionCreation && UndoStepsUpperBound() % 2 != 0 && UndoSteps.back().StepId == id) {
        const std::shared_ptr<UndoItemPack> &items = UndoSteps.back().Items;
        LastCreation = {id, description, std::vector<std::weak_ptr<vd::Entity>>(objects.begin(), objects.end()), items,
                        items ? items->count() : 0};
    }
    return id;
}

long RecordUndoStepForProjectData(const QString &description, const std::vector<ProjectDataState> &states)
{
    const long id = RecordUndoStepForObject(description, UndoActionChange, nullptr);
    for (const ProjectDataState &state : states) {
        UndoItem item;
        item.Kind = UndoKindProjectData;
        item.StepId = id;
        item.StyleName = state.Kind;
        item.Label = state.Part;
        item.Text = state.State;
        item.Pictures = state.Pictures;
        AddUndoItem(std::move(item));
    }
    return id;
}

long AddScaleRatioUndoItem(long stepId, long ratioNumber)
{
    UndoItem item;
    item.Kind = UndoKindScaleRatio;
    item.StepId = stepId;
    item.PenColor = ratioNumber;
    return AddUndoItem(std::move(item));
}

ErrorInfo CaptureUndoItem(const vd::EntityPtr &object, long stepId, UndoItem &item)
{
    item = UndoItem();
    return CaptureEntity(object, stepId, item);
}

namespace {
// Fills an empty item (kind 1).
ErrorInfo CaptureEntity(const vd::EntityPtr &object, long stepId, UndoItem &item)
{
    item.Kind = UndoKindEntity;
    item.StepId = stepId;
    item.Points.clear();
    if (!object)
        return Missing();
    try {
        const vd::Entity &e = *object;
        item.TypeName = e.typeName();
        item.CapturedHandle = UndoHandle(e.handleValue());
        item.Handle = item.CapturedHandle;
        item.LayerName = e.layerName();
        item.PenColorValue = e.penColor();
        item.PenColor = e.penColor().colorIndex();
        item.PenStyle = e.penStyle();
        item.PenWidth = e.penWidth();
        item.LineWeight = e.lineWeight();
        item.ToolTip = e.toolTip();
        item.URL = e.url();
        item.Label = e.label();
        item.FillMode = e.fillMode();
        item.FillColorValue = e.fillColor();
        item.FillColor = e.fillColor().colorIndex();
        item.FillBkColorValue = e.fillBkColor();
        item.FillBkColor = e.fillBkColor().colorIndex();
        item.HatchBlock = e.hatchBlock();
        item.HatchScale = e.hatchScale();
        item.HatchAngle = e.hatchAngle();
        item.HighLight = e.highLight();
        item.XProps = e.xprops();
        item.Pictures.clear();
        switch (e.kind()) {
        case vd::EntityKind::Rect:
        case vd::EntityKind::Image: {
            const auto &r = static_cast<const vd::RectEnt &>(e);
            item.Points = {Row(r.insertionPoint())};
            item.Width = r.width();
            item.Height = r.height();
            item.Rotation = r.rotation();
            if (e.kind() == vd::EntityKind::Image) {
                const auto &im = static_cast<const vd::ImageEnt &>(e);
                item.ImageFileName = im.imageFileName();
                item.Display = im.display();
                if (const vd::Document *home = e.document()) {
                    if (UndoPicture picture = KeepPicture(*home, item.ImageFileName); !picture.Name.isEmpty())
                        item.Pictures.push_back(std::move(picture));
                }
            }
            break;
        }
        case vd::EntityKind::Line: {
            const auto &l = static_cast<const vd::LineEnt &>(e);
            item.Points = {Row(l.startPoint()), Row(l.endPoint())};
            break;
        }
        case vd::EntityKind::Circle: {
            const auto &c = static_cast<const vd::CircleEnt &>(e);
            item.Points = {Row(c.centerPoint())};
            item.Radius = c.radius();
            break;
        }
        case vd::EntityKind::Arc: {
            const auto &a = static_cast<const vd::ArcEnt &>(e);
            item.Points = {Row(a.centerPoint())};
            item.Radius = a.radius();
            item.StartAngle = a.startAngle();
            item.EndAngle = a.endAngle();
            break;
        }
        case vd::EntityKind::Ellipse: {
            const auto &el = static_cast<const vd::EllipseEnt &>(e);
            item.Points = {Row(el.centerPoint())};
            item.MajorLength = el.majorLength();
            item.MinorLength = el.minorLength();
            item.MajorAngle = el.majorAngle();
            item.StartAngle = el.startAngle();
            item.EndAngle = el.endAngle();
            break;
        }
        case vd::EntityKind::Polyline: {
            const auto &pl = static_cast<const vd::PolylineEnt &>(e);
            // A curved wire held open at the corners it was opened to is kept as the plan
            // holds it, rounded, so that what a step gives back is what was there bit for bit.
            const auto &opened = pl.openedForm();
            const std::vector<vd::Vertex> &kept =
                opened && opened->Corners == pl.vertices() && opened->Url == pl.url() ? opened->Rounded : pl.vertices();
            item.Points.reserve(kept.size());
            for (const vd::Vertex &v : kept)
                item.Points.push_back({v.x, v.y, v.bulge});
            // A wire still being drawn comes back as a finished one.
            const QString comma = QStringLiteral(",");
            const long itemType = long(GETVALUEFROMSTRINGBYPOSITION(item.Label, 3, comma));
            if (itemType == -12 || itemType == -13 || itemType == -14)
                SetDataStringField(item.Label, 3, QStringLiteral("254"), comma);
            break;
        }
        case vd::EntityKind::Text: {
            const auto &t = static_cast<const vd::TextEnt &>(e);
            item.Points = {Row(t.insertionPoint())};
            item.Height = t.height();
            item.Text = t.textString();
            item.StyleName = t.styleName();
            item.HorJustify = t.horJustify();
            item.VerJustify = t.verJustify();
            item.TextFlag = t.flag();
            item.Rotation = t.rotation();
            break;
        }
        case vd::EntityKind::Dimension: {
            const auto &d = static_cast<const vd::DimensionEnt &>(e);
            item.Points = {Row(d.defPoint1()), Row(d.defPoint2()), Row(d.linePosition())};
            item.DimType = d.dimType();
            item.Width = d.dimLength();
            item.Text = d.dimText();
            item.StyleName = d.styleName();
            item.Rotation = d.rotation();
            break;
        }
        case vd::EntityKind::Insert: {
            const auto &in = static_cast<const vd::InsertEnt &>(e);
            item.Points = {Row(in.insertionPoint())};
            item.BlockName = in.blockName();
            item.Scale = in.xScale();
            item.YScale = in.yScale();
            item.Rotation = in.rotation();
            break;
        }
        }
        item.PointCount = long(item.Points.size());
    } catch (const vd::DrawError &err) {
        return {err.number(), err.description()};
    }
    return {};
}

} // namespace

ErrorInfo CaptureUndoItem(const vd::XProp *property, long stepId, UndoItem &item, long kind, long subCategory,
                          const QString &lookupName)
{
    item = UndoItem();
    item.Kind = kind;
    item.StepId = stepId;
    item.FillMode = subCategory;
    if (!property)
        return Missing();
    if (kind == UndoKindCircuitEntry) {
        item.Property = *property;
        item.StyleName = property->name();
        item.DimType = property->code();
        switch (property->code()) {
        case vd::XCode::Int16:
        case vd::XCode::Int32:
            item.PenColor = property->toInt();
            break;
        case vd::XCode::Double:
            item.HatchAngle = property->toDouble();
            break;
        case vd::XCode::Point: {
            const vd::Pt3 p = property->toPoint();
            item.Points = {{p[0], p[1], p[2]}};
            break;
        }
        default:
            item.Text = property->toText();
            break;
        }
        return {};
    }
    if (kind == UndoKindCircuitName) {
        item.Text = property->name();
        item.StyleName = lookupName;
        return {};
    }
    return {vd::DrawError::InvalidCall, QStringLiteral("An extended property is captured as kind 2 or 3, not %1").arg(kind)};
}

ErrorInfo CaptureUndoItem(const UndoTreeNode &node, long stepId, UndoItem &item, long subCategory, const QString &lookupName)
{
    item = UndoItem();
    item.Kind = UndoKindTreeNodeText;
    item.StepId = stepId;
    item.FillMode = subCategory;
    item.Text = node.Text;
    item.StyleName = lookupName;
    return {};
}

long AddCircuitEntryUndoStep(const QString &description, long action, long subCategory, const QString &name)
{
    const long id = RecordUndoStepForObject(description, action, nullptr);
    const vd::EntityPtr record = CircuitRecord(subCategory);
    UndoItem item;
    if (CaptureUndoItem(record ? record->xprops().find(name.trimmed()) : nullptr, id, item, UndoKindCircuitEntry,
                        subCategory, name.trimmed())
            .Number == 0)
        AddUndoItem(item);
    return id;
}

long AddUndoItem(UndoItem item)
{
    // Items join the entry just recorded; one for another entry has nowhere to go.
    if (UndoStepsUpperBound() >= 1 && UndoSteps.back().StepId == item.StepId) {
        UndoItemPack &items = LastEntryItems();
        items.append(item);
        items.finish();
        Renumber();
    }
    return UndoItemsUpperBound();
}

void UndoRedo(long step, long direction)
{
    // An undo or a redo changes the project as any edit does.
    if (step < 1 || step > UndoStepCount() || RefusedByAccessLevel())
        return;
    // Recorded after this, in a group still open, is another step.
    Group.FirstEntry = 0;
    UndoHistoryServiceTable &s = UndoHistoryServices;
    // Undo takes the "before" entries, the last pair first; redo the "after" entries in order.
    const auto [first, last] = UndoStepEntries(step);
    std::vector<long> entries;
    for (long e = first; e < last; e += 2)
        entries.push_back(direction == 0 ? e : e + 1);
    if (direction == 0)
        std::reverse(entries.begin(), entries.end());
    const QString name = UndoStepName(step);
    LogLine(QString());
    LogLine(direction == 0 ? QStringLiteral("Undo") : QStringLiteral("Redo"));
    LogLine(QStringLiteral("    - ") + name);
    if (entries.size() > 1) {
        for (const long entry : entries)
            LogLine(QStringLiteral("      - ") + UndoSteps[size_t(entry)].Description);
    }

    // The drawing is painted once, at the end: a paint on the way (the window greyed, the
    // selection look taken off, messages let run) would draw the whole plan while it is
    // still changing.
    PaintHold paintHold;
    s.EnableMainWindow(false);
    s.EndActiveTool();
    std::vector<vd::EntityPtr> selected;
    if (const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0")))
        selected = set->items();
    {
        CurvedWiresLeftOpen open(WiresRestoredInPlace(entries));
        s.ClearSelection();
    }
    s.RefreshPropertiesForSelectedNode();
    s.LetMessagesRun();

    long count = 0;
    for (const long entry : entries)
        count += GetUndoStepItemCount(entry);
    const bool progress = count > 20;
    if (progress)
        s.ShowProgress(QStringLiteral("Restoring ") + name + QStringLiteral("..."), 100.0 / double(count));
    QSet<QString> circuitKeys;
    ProjectDataReplayed = false;
    for (const long entry : entries)
        ReplayEntry(entry, direction == 0 ? 0 : 1, progress, circuitKeys);
    // The stored wire and symbol counts follow what the plan holds now.
    if (!circuitKeys.isEmpty())
        RecountCircuits(circuitKeys.values());

    UndoPosition = direction == 0 ? step - 1 : step;
    ReselectEntities(MainDrawing(), selected, QStringLiteral("0"));
    if (CountSelectionObjects(MainDrawing(), QStringLiteral("0")) > 0)
        s.SelectionRestored();
    else if (!circuitKeys.isEmpty() || ProjectDataReplayed)
        s.RefreshPropertiesForSelectedNode(); // a circuit's counts, or the data put back, shown there
    UpdateCaptionsFromPosition();
    NotifyHistoryChanged();

    paintHold.Release();
    s.RedrawMainDrawing();
    if (progress)
        s.HideProgress();
    s.EnableMainWindow(true);
    s.LetMessagesRun();
    s.RefreshMouseCursor();
}

ErrorInfo RestoreUndoItem(UndoItem &item, const vd::EntityPtr &object, long direction, long action)
{
    UndoHistoryServiceTable &s = UndoHistoryServices;
    const Treatment treatment = TreatmentFor(direction, action);
    const long sub = item.FillMode;
    try {
        switch (item.Kind) {
        case UndoKindEntity:
            if (treatment == Treatment::Recreate)
                return RecreateEntity(item);
            if (treatment == Treatment::Erase) {
                if (!object)
                    return Missing();
                if (PartRole(*object) == 1)
                    DeleteTextBoxParts(object);
                HomeOf(object).erase(object);
                object->update();
                return {};
            }
            return RestoreEntityInPlace(item, object, false);
        case UndoKindCircuitEntry:
            if (treatment == Treatment::Recreate) {
                s.AddCircuit(sub, item.StyleName);
                SetCircuitProperty(sub, item.Property);
            } else if (treatment == Treatment::Erase) {
                if (const vd::EntityPtr record = CircuitRecord(sub)) {
                    record->xprops().remove(item.StyleName);
                    record->update();
                }
                s.RemoveCircuitTreeNode(sub, item.StyleName);
            } else {
                // A change of the entry (the circuit's ID): it is put back as it was.
                SetCircuitProperty(sub, item.Property);
            }
            return {};
        case UndoKindCircuitName: {
            const vd::EntityPtr record = object ? object : CircuitRecord(sub);
            if (!record)
                return Missing();
            if (treatment == Treatment::Erase) {
                record->xprops().remove(item.StyleName);
            } else if (!record->xprops().rename(item.StyleName, item.Text)) {
                return {vd::DrawError::ObjectMissing, QStringLiteral("No circuit named ") + item.StyleName};
            }
            record->update();
            return {};
        }
        case UndoKindTreeNodeText:
            if (treatment == Treatment::Erase)
                s.RemoveCircuitTreeNode(sub, item.StyleName);
            else
                s.SetCircuitTreeNodeText(sub, item.StyleName, item.Text);
            return {};
        case UndoKindScaleRatio:
            RestoreProjectScaleRatio(item.PenColor);
            return {};
        case UndoKindProjectData:
            RestoreProjectData({item.StyleName, item.Label, item.Text, item.Pictures});
            ProjectDataReplayed = true;
            return {};
        default:
            return {vd::DrawError::InvalidCall, QStringLiteral("Unknown undo item kind %1").arg(item.Kind)};
        }
    } catch (const vd::DrawError &err) {
        return {err.number(), err.description()};
    }
}

void ClearUndoTables()
{
    UndoSteps.assign(1, UndoStep());
    Group.FirstEntry = 0;
    PendingFrom = 0;
    Renumber();
    UndoPosition = 0;
    SetCaption(UndoCommandId, QStringLiteral("Undo"));
    SetCaption(RedoCommandId, QStringLiteral("Redo"));
    NotifyHistoryChanged();
}

long GetUniqueTickCount()
{
    // Milliseconds of a steady clock; a step id is never handed out twice, so a second id
    // within the same millisecond takes the next number instead of waiting for the clock.
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    long tick = long(elapsed.count()) + 1;
    if (tick <= LastUniqueTick)
        tick = LastUniqueTick + 1;
    LastUniqueTick = tick;
    return tick;
}

long GetUndoStepItemCount(long entry)
{
    if (entry < 1 || entry > UndoStepsUpperBound())
        return 0;
    const UndoStep &step = UndoSteps[size_t(entry)];
    return step.Items ? long(step.Items->count()) : 0;
}

bool UndoHistoryHolds(long stepId)
{
    for (size_t e = UndoSteps.size() - 1; e >= 1; --e) {
        if (UndoSteps[e].StepId == stepId)
            return true;
    }
    return false;
}

void DropLastUndoStep()
{
    if (UndoStepsUpperBound() >= 1)
        UndoSteps.pop_back();
    ForgetGroupStepPast(UndoStepsUpperBound());
    Renumber();
    NotifyHistoryChanged();
}

void TakeBackEntriesPast(long upperBound)
{
    if (upperBound < 0 || upperBound >= UndoStepsUpperBound())
        return;
    // The "before" entry of each pair (odd), the last pair first.
    QSet<QString> circuitKeys;
    for (long e = UndoStepsUpperBound(); e > upperBound; --e) {
        if (e % 2 == 1)
            ReplayEntry(e, 0, false, circuitKeys);
    }
    UndoSteps.resize(size_t(upperBound) + 1);
    ForgetGroupStepPast(upperBound);
    Renumber();
    NotifyHistoryChanged();
}

void DropLastUndoStepItems()
{
    // An entry keeps its own items: they went with it.
}

void ReplaceUndoItemHandle(const QString &oldHandle, const QString &newHandle)
{
    if (const quint64 old = HandleNumber(oldHandle))
        ApplyHandleChanges({{old, HandleNumber(newHandle)}});
}

void SetUndoEntryDataField(const QString &handle, int n, const QString &value)
{
    const quint64 key = HandleNumber(handle);
    if (key == 0)
        return;
    FieldChanges changes;
    changes[key].push_back({n, value});
    ApplyFieldChanges(changes);
}

QString GetSelectionHandles(const QString &setName)
{
    const vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set)
        return QString();
    QStringList handles;
    handles.reserve(set->count());
    for (const vd::EntityPtr &e : set->items()) {
        if (e)
            handles << e->handle();
    }
    return handles.join(QLatin1Char(','));
}

void ReselectEntities(vd::Document &drawing, const std::vector<vd::EntityPtr> &entities, const QString &setName)
{
    // An object still in the drawing is the one its handle names; one the step erased and
    // brought back is found by its handle.
    std::vector<vd::EntityPtr> found;
    found.reserve(entities.size());
    for (const vd::EntityPtr &e : entities) {
        if (!e)
            continue;
        if (e->isInDocument() && e->document() == &drawing)
            found.push_back(e);
        else if (vd::EntityPtr now = e->handleValue() ? drawing.findByHandle(e->handleValue()) : nullptr)
            found.push_back(std::move(now));
    }
    AddObjectsToSelectionSet(drawing, found, setName);
}

long DeleteTextBoxParts(const vd::EntityPtr &text)
{
    if (!text || PartRole(*text) != 1)
        return 0;
    vd::Document &doc = HomeOf(text);
    long n = 0;
    for (const QString &h : GetDelimitedField(text->url(), 6, Del()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (vd::EntityPtr line = doc.findByHandle(h.trimmed())) {
            doc.erase(line);
            line->update();
            ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------------------------------

UndoHistoryServiceTable::UndoHistoryServiceTable()
{
    SetCommandCaption = [](long, const QString &) {};
    HistoryChanged = [] {};
    EnableMainWindow = [](bool enabled) { ProjectServices.EnableMainWindow(enabled); };
    LetMessagesRun = [] { ProjectServices.LetMessagesRun(); };
    ShowProgress = [](const QString &, double) {};
    AdvanceProgress = [] {};
    HideProgress = [] {};
    RedrawMainDrawing = [] { MainView().Redraw(); };
    RefreshMouseCursor = [] {};
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ProjectServices.ShowMessage(prompt, flags, title);
    };

    EndActiveTool = [] {
        if (DrawingToolActive() || CanvasServices.SymbolOnCursor())
            ExitDrawingTool(false);
    };
    ClearSelection = [] { CanvasServices.ClearSelection(0); };
    RefreshPropertiesForSelectedNode = [] { ToolServices.RefreshPropertiesForSelectedNode(); };
    SelectionRestored = [] {
        CanvasServices.AnalyzeSelectionSet();
        UpdateToolbarButtonsForSelectionSet();
        CanvasServices.SetupPropertiesForSelection();
    };

    SelectedCategory = [] {
        const ToolTreeNode node = ToolServices.SelectedTreeNode();
        return std::make_pair(node.MainCategory, node.SubCategory);
    };
    AddCircuit = UnwiredDefault([](long subCategory, const QString &name) {
        UnwiredHook(QStringLiteral("AddCircuit (%1, \"%2\", \"\", False): the tree node").arg(subCategory).arg(name));
    });
    RemoveCircuitTreeNode = UnwiredDefault([](long subCategory, const QString &name) {
        UnwiredHook(QStringLiteral("Remove the tree node of circuit \"%2\" (1, %1)").arg(subCategory).arg(name));
    });
    SetCircuitTreeNodeText = UnwiredDefault([](long subCategory, const QString &name, const QString &text) {
        UnwiredHook(QStringLiteral("Tree node of circuit \"%2\" (1, %1) reads \"%3\"").arg(subCategory).arg(name, text));
    });

    LinkTextBoxParts = [](const vd::EntityPtr &primary, const vd::EntityPtr &boundary, const vd::EntityPtr &background) {
        ::LinkTextBoxParts(primary, boundary, background, QString(), false);
    };
    UpdateTextBox = [](const vd::EntityPtr &primary) { ::UpdateTextBox(HomeOf(primary), primary, false); };
}

void ResetUndoHistoryServices() { UndoHistoryServices = UndoHistoryServiceTable(); }

void InstallUndoHistory()
{
    SetUndoStepRecorder([](const QString &description, long action, const vd::EntityPtr &object, long &stepId) {
        stepId = RecordUndoStepForObject(description, action, object);
    });
    SetUndoSetRecorder([](const QString &description, long action, const QString &setName) {
        return RecordUndoStepForSelectionSet(description, action, setName);
    });
    SetUndoGroupRecorder(OpenUndoGroup, CloseUndoGroup);
    SetUndoObjectsRecorder(RecordUndoStepForObjects);
    SetUndoDataRecorder([](const QString &description, const std::vector<ProjectDataState> &states) {
        RecordUndoStepForProjectData(description, states);
    });
    SetUndoHistoryClearer(ClearUndoTables);
}
