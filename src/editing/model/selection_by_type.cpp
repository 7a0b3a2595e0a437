/*
 * Builds the select-by-type menu. GetObjectTypeList walks the main drawing once and turns each
 * distinct label of the requested main category into an ObjectTypeRecord, folding drawing tools
 * into item type 249 and wire kinds into 254. It drops records whose sub-category or circuit is
 * hidden or locked and removes duplicates. GetSelectSpecificTypeEntries turns the records into
 * sorted menu texts paired with "main,sub,item type,kind,name" keys joined by ';'.
 * SelectAllProcedure passes such a key as the type filter of a crossing window over the drawing's
 * whole extents. CountObjectTypeGroup and FindObjectTypeRecord query a record list.
 */
#include "editing/model/selection_by_type.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/selectable_layers.h"
#include "editing/model/selection.h"
#include "platform/qvl/qvl_text.h"
#include "platform/text_numbers.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

#include <QHash>

#include <algorithm>

namespace {
const QString Comma = QStringLiteral(",");

constexpr long DrawingToolItemType = 249;
constexpr long WireItemType = 254;

// Reads a field as trimmed text.
QString Field(const QString &label, int n) { return GetDelimitedField(label, n, Comma).trimmed(); }
// Reads a field as a number with the fraction dropped.
long Number(const QString &label, int n) { return long(GETVALUEFROMSTRINGBYPOSITION(label, n, Comma)); }

// The group of a kind: drawing tools and wires have theirs; symbols take the plural name
// their objects carry (label field 14), else the singular one. Other item types (smart
// blocks, graphic objects) have none and give no entry.
QString GroupNameOf(long itemType, const QString &label)
{
    if (itemType == DrawingToolItemType)
        return QStringLiteral("Drawing Tools");
    if (itemType == WireItemType)
        return QStringLiteral("Wires");
    // Item types outside 1 to 244 other than 249 and 254 get no group, and
    // GetSelectSpecificTypeEntries skips them.
    if (itemType < 1 || itemType > 244)
        return QString();
    QString name = Field(label, 14);
    if (name.isEmpty())
        name = Field(label, 13);
    // For item type 5: field 14 "Outlets" gives "Outlets"; if field 14 is blank, field 13 "Outlet"
    // gives "Outlet"; if both are blank the result is "Item Type 5".
    return name.isEmpty() ? QStringLiteral("Item Type %1").arg(itemType) : name;
}

ObjectTypeRecord RecordOf(long mainCategory, const QString &label)
{
    ObjectTypeRecord r;
    r.MainCategory = mainCategory;
    r.SubCategory = Number(label, 2);
    const long itemType = Number(label, 3);
    const long kind = Number(label, 4);
    // Item types -12 to -14 join the wires rather than the drawing tools, taking their kind from
    // field 4 as item type 254 does.
    if (itemType == WireItemType || itemType == -12 || itemType == -13 || itemType == -14) {
        r.ItemType = WireItemType;
        r.Kind = kind;
        r.Name = GetDescriptionForWireType(kind);
    } else if (itemType < 0) {
        r.ItemType = DrawingToolItemType;
        // For example, item type -4 becomes item type 249 with kind 4, named "Circle".
        r.Kind = -itemType;
        r.Name = GetDescriptionForDrawingToolType(-itemType);
    } else {
        r.ItemType = itemType;
        r.Kind = kind;
        r.Name = Field(label, 13);
    }
    return r;
}

// Whether the objects of a sub-category or circuit may be offered: visible and not locked.
// Caches the answer per sub-category and circuit.
class CategoryAccess
{
public:
    explicit CategoryAccess(long mainCategory) : m_main(mainCategory) {}
    bool Allows(long subCategory, const QString &circuit)
    {
        // Outside circuit categories the circuit is blanked, so every circuit of a sub-category
        // shares one cache entry. Upper-casing makes the key ignore case.
        const QString name = IsCircuitCategory(m_main, subCategory) ? circuit.trimmed() : QString();
        const QString key = QString::number(subCategory) + QLatin1Char('|') + name.toUpper();
        auto it = m_known.constFind(key);
        if (it == m_known.constEnd())
            it = m_known.insert(key, Compute(subCategory, name));
        return *it;
    }

private:
    bool Compute(long subCategory, const QString &circuit) const
    {
        CategoryRecord record;
        record.MainCategory = m_main;
        record.SubCategory = subCategory;
        record.CircuitName = circuit;
        bool mismatch = false;
        long visible = GetCategoryVisibleState(record, mismatch);
        long locked = GetCategoryLockedState(record, mismatch);
        // A circuit the circuit record does not hold reads as its sub-category.
        if (visible == -1 && !circuit.isEmpty()) {
            record.CircuitName.clear();
            visible = GetCategoryVisibleState(record, mismatch);
            locked = GetCategoryLockedState(record, mismatch);
        }
        // Only 0 hides and only 1 locks, so an unknown state of -1 still counts as visible.
        return visible != 0 && locked != 1;
    }

    long m_main;
    QHash<QString, bool> m_known;
};
} // namespace

QString GetDescriptionForDrawingToolType(long tool)
{
    static const char *const names[] = {"",           "Line",          "Polyline",      "Rectangle", "Circle",
                                        "Ellipse",    "Arc",           "Text Box",      "Label",     "Image Box",
                                        "Dimension",  "Box",           "Curved Wire",   "Straight Wire",
                                        "Sweeping Wire", "Wall"};
    // Tool 0 and numbers past the table give an empty text. Tool 7, for example, gives "Text Box".
    if (tool < 1 || tool >= long(std::size(names)))
        return QString();
    return QString::fromLatin1(names[tool]);
}

QString GetDescriptionForWireType(long kind)
{
    // Only kinds 1 to 3 have names.
    switch (kind) {
    case 1: return QStringLiteral("Curved Wire");
    case 2: return QStringLiteral("Straight Wire");
    case 3: return QStringLiteral("Sweeping Wire");
    default: return QString();
    }
}

long GetObjectTypeList(long mainCategory, std::vector<ObjectTypeRecord> &records)
{
    records.clear();
    // A main category below 1 yields an empty list and a count of 0.
    if (mainCategory < 1)
        return 0;
    CategoryAccess access(mainCategory);
    QHash<QString, QString> groups; // "sub,item type" -> group name, from the first object met
    QSet<QString> seen;
    // Objects of one kind share their label: a label met before adds nothing new, and the
    // fields of a large plan are read once per kind, not once per object.
    TextNumbers labelsMet;
    MainDrawing().forEach([&](const vd::EntityPtr &e) {
        const QString &label = e->label();
        bool added = false;
        // The added flag is set only the first time a label's text is met, so repeated labels
        // return here at once.
        labelsMet.number(label, &added);
        if (!added)
            return;
        if (Number(label, 1) != mainCategory)
            return;
        ObjectTypeRecord r = RecordOf(mainCategory, label);
        // Field 17 holds the circuit that access is checked against.
        if (!access.Allows(r.SubCategory, Field(label, 17)))
            return;
        const QString groupKey = QString::number(r.SubCategory) + Comma + QString::number(r.ItemType);
        auto g = groups.constFind(groupKey);
        // The first object met fixes the group name for its sub-category and item type. Later
        // labels whose field 14 differs still get that first name.
        if (g == groups.constEnd())
            g = groups.insert(groupKey, GroupNameOf(r.ItemType, label));
        r.GroupName = *g;
        // The key includes kind and name, so different labels describing the same type collapse
        // into one record.
        const QString key = groupKey + Comma + QString::number(r.Kind) + Comma + r.Name;
        if (seen.contains(key))
            return;
        seen.insert(key);
        records.push_back(r);
    });
    return long(records.size());
}

long CountObjectTypeGroup(const std::vector<ObjectTypeRecord> &records, long mainCategory, long subCategory, long itemType,
                          long kind, const QString &groupName)
{
    long n = 0;
    for (const ObjectTypeRecord &r : records) {
        // Zero arguments and an empty group name act as wildcards, and the group is compared
        // without regard to case.
        if ((mainCategory != 0 && r.MainCategory != mainCategory) || (subCategory != 0 && r.SubCategory != subCategory)
            || (itemType != 0 && r.ItemType != itemType) || (kind != 0 && r.Kind != kind))
            continue;
        if (!groupName.isEmpty() && r.GroupName.compare(groupName, Qt::CaseInsensitive) != 0)
            continue;
        ++n;
    }
    return n;
}

long FindObjectTypeRecord(const std::vector<ObjectTypeRecord> &records, long mainCategory, long subCategory,
                          long itemType, long kind, const QString &name)
{
    // Returns the index of the first record matching every field, with the name compared
    // case-sensitively.
    for (size_t i = 0; i < records.size(); ++i) {
        const ObjectTypeRecord &r = records[i];
        if (r.MainCategory == mainCategory && r.SubCategory == subCategory && r.ItemType == itemType && r.Kind == kind
            && r.Name == name)
            return long(i);
    }
    return -1;
}

void GetSelectSpecificTypeEntries(long mainCategory, QStringList &texts, QString &keys)
{
    texts.clear();
    keys.clear();
    std::vector<ObjectTypeRecord> records;
    GetObjectTypeList(mainCategory, records);

    std::vector<std::pair<QString, QString>> entries; // text, key
    QSet<QString> texted, groupsMet;
    // When two records give the same text, the first key is kept.
    auto add = [&](const QString &text, const QString &key) {
        if (texted.contains(text))
            return;
        texted.insert(text);
        entries.emplace_back(text, key);
    };
    auto allKey = [](const ObjectTypeRecord &r) {
        return QStringLiteral("%1,%2,%3,0,All").arg(r.MainCategory).arg(r.SubCategory).arg(r.ItemType);
    };
    for (const ObjectTypeRecord &r : records) {
        const QString &group = r.GroupName;
        if (group.isEmpty())
            continue;
        const QString groupKey = group.toUpper() + QLatin1Char('|') + QString::number(r.SubCategory) + QLatin1Char('|')
                                 + QString::number(r.ItemType);
        if (!groupsMet.contains(groupKey)) {
            groupsMet.insert(groupKey);
            // A group holding two records gains an "(All)" entry. For example, "Outlets" with
            // "Duplex" and "GFCI" yields "Outlets(All)", "Outlets(Duplex)" and "Outlets(GFCI)".
            if (CountObjectTypeGroup(records, r.MainCategory, r.SubCategory, r.ItemType, 0, group) >= 2)
                add(group + QStringLiteral("(All)"), allKey(r));
        }
        // A record without a name maps to its group's "(All)" entry, whose kind 0 matches any
        // kind.
        if (r.Name.isEmpty())
            add(group + QStringLiteral("(All)"), allKey(r));
        else
            add(group + QLatin1Char('(') + r.Name + QLatin1Char(')'),
                QStringLiteral("%1,%2,%3,%4,").arg(r.MainCategory).arg(r.SubCategory).arg(r.ItemType).arg(r.Kind) + r.Name);
    }
    // By the character codes of the texts; equal texts cannot occur.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList keyList;
    for (const auto &[text, key] : entries) {
        texts << text;
        keyList << key;
    }
    // Keys line up with texts by position.
    keys = keyList.join(QLatin1Char(';'));
    // A remembered choice that is no longer offered is forgotten.
    if (!LastSelectByTypeText.isEmpty() && !texts.contains(LastSelectByTypeText))
        LastSelectByTypeText.clear();
}

void SelectAllProcedure(bool onCurrentLayer, const QString &typeKey)
{
    vd::Document &doc = MainDrawing();
    const vd::Box extents = doc.extents();
    // The extents are read first, then selection mode 1 is cleared and any active tool or symbol
    // on the cursor is left before the window selection runs.
    ClearSelection(1);
    if (DrawingToolActive() || CanvasServices.SymbolOnCursor())
        ExitDrawingTool(false);

    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    // On the floor plan, onCurrentLayer limits the layers to the node's sub-category. Other main
    // categories ignore the sub-category.
    const QStringList layers = GetSelectableLayerNames(node.MainCategory, onCurrentLayer ? node.SubCategory : -1);
    // Empty or non-finite extents skip the window, but the refresh steps below still run with the
    // selection left empty.
    if (!extents.isEmpty() && extents.isFinite() && !layers.isEmpty()) {
        SelectObjectsInWindow(doc, layers, QStringLiteral("C"), extents.xmin, extents.ymin, extents.xmax, extents.ymax,
                              typeKey, QStringLiteral("0"));
    }
    LogDetail(QStringLiteral("    - Selected: %1").arg(CountSelectionObjects(doc, QStringLiteral("0"))));

    // The tree, toolbar, canvas and properties are brought up to date from the new set "0", the
    // canvas is redrawn, and queued messages are let run before the cursor is refreshed.
    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SelectTreeNodeForSelection();
    UpdateToolbarButtonsForSelectionSet();
    MainToolCanvas().Redraw();
    CanvasServices.SetupPropertiesForCategory(node.MainCategory, node.SubCategory, node.ItemType);
    ToolServices.LetMessagesRun();
    MainToolCanvas().RefreshMouseCursor();
}
