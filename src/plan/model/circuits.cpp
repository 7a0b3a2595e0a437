/*
 * Switches one circuit's objects between shown and hidden on a layer, and provides the project
 * tree's node helpers: tag parsing and building, a caption and type table filled lazily, and the
 * comparison and common part of NodeInfo records. CategoryNodeTable is global; NodeRow fills it on
 * first use, so callers need not call InitCategoryNodeTable first. InstallPlanModelServices wires
 * the visibility routine into ProjectServices.
 */
#include "plan/model/circuits.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "shell/core/delimited.h"

void ApplyCircuitVisibility(const QString &layer, const QString &circuit, long visible, long showWires)
{
    const QString layerName = layer.trimmed();
    if (layerName.isEmpty())
        return;
    const QString name = circuit.trimmed().toUpper();
    const QString comma = QStringLiteral(",");
    vd::Document &doc = MainDrawing();
    // The per-entity updates are bracketed in one bulk change; each entity still calls update().
    doc.beginBulk();
    for (const vd::EntityPtr &e : doc.entitiesOnLayer(layerName)) {
        const QString &label = e->label();
        if (GetDelimitedField(label, CircuitNameLabelField, comma).trimmed().toUpper() != name)
            continue;
        // Worked cases: visible 0 gives 2 for everything; visible 1 with showWires 0 gives 2 for a
        // wire and 0 for a symbol; with showWires 1, both give 0.
        int state = 0;
        if (visible == 0)
            state = 2;
        else if (ISOBJECTAWIRE(label) > 0)
            state = showWires != 0 ? 0 : 2;
        e->setHighLight(state);
        e->update();
    }
    doc.endBulk();
}

NodeTagInfo ParseNodeTag(const QString &tag)
{
    const QStringList parts = tag.split(QLatin1Char(','));
    std::array<long, 5> v{};
    // Each of the first five parts is read as a number; "1,4,0,3,1" gives {1,4,0,3,1}, and extra
    // parts are ignored.
    for (int i = 0; i < 5 && i < parts.size(); ++i)
        v[size_t(i)] = long(GETVALUEFROMSTRINGBYPOSITION(parts[i], 1, QStringLiteral(",")));
    return NodeTagInfo{v[0], v[1], v[2], v[3], v[4]};
}

QString MakeNodeTag(long mainCategory, long subCategory, long x, long index, long type)
{
    return QStringLiteral("%1,%2,%3,%4,%5").arg(mainCategory).arg(subCategory).arg(x).arg(index).arg(type);
}

CategoryNodeRows CategoryNodeTable;

void InitCategoryNodeTable()
{
    // The table is cleared first, so a second call rebuilds it from the current descriptions.
    CategoryNodeTable = CategoryNodeRows();
    // The descriptions of the categories already read as plurals ("Floor Plans"), so they
    // are the root captions as they stand.
    for (long m = 1; m <= 6; ++m)
        CategoryNodeTable[0][0][size_t(m)] = {GETDESCRIPTIONFORCATEGORYTYPE(m, 0), NodeTypeCategory};
    // Sub-category rows exist only under main category 1.
    for (long s = 1; s <= 5; ++s)
        CategoryNodeTable[0][size_t(s)][1] = {GETDESCRIPTIONFORCATEGORYTYPE(1, s), NodeTypeSubCategory};
    // Only sub-categories 4 and 5 get circuit rows; any other (kind 1, s, 1) row stays empty, so
    // its node type reads 0.
    for (long s : {4L, 5L})
        CategoryNodeTable[1][size_t(s)][1] = {QStringLiteral("Circuit"), NodeTypeCircuit};
}

namespace {
const CategoryNodeRow *NodeRow(long kind, long subCategory, long mainCategory)
{
    if (kind < 0 || kind > 1 || subCategory < 0 || subCategory > 5 || mainCategory < 1 || mainCategory > 6)
        return nullptr;
    // An empty root caption for main category 1 is taken to mean the table has not been filled
    // yet.
    if (CategoryNodeTable[0][0][1].Caption.isEmpty())
        InitCategoryNodeTable();
    return &CategoryNodeTable[size_t(kind)][size_t(subCategory)][size_t(mainCategory)];
}
} // namespace

QString CategoryNodeCaption(long kind, long subCategory, long mainCategory)
{
    const CategoryNodeRow *row = NodeRow(kind, subCategory, mainCategory);
    return row ? row->Caption : QString();
}

long CategoryNodeType(long kind, long subCategory, long mainCategory)
{
    const CategoryNodeRow *row = NodeRow(kind, subCategory, mainCategory);
    return row ? row->NodeType : 0;
}

bool IsSameNodeInfo(const NodeInfo &a, const NodeInfo &b)
{
    return a.MainCategory == b.MainCategory && a.SubCategory == b.SubCategory && a.Name == b.Name;
}

NodeInfo GetCommonNodeInfo(const std::vector<NodeInfo> &infos)
{
    NodeInfo common;
    // With fewer than two records, every field is left at zero or empty.
    if (infos.size() < 2)
        return common;
    // Every record from index 2 on is compared with index 1; index 0 is never examined. Example:
    // records 1 and 2 with main 1 and sub-categories 4 and 5 give MainCategory 1 and X kept, but
    // SubCategory, Item and Name left empty.
    const auto allAgree = [&](auto field) {
        for (size_t i = 2; i < infos.size(); ++i) {
            if (!(field(infos[i]) == field(infos[1])))
                return false;
        }
        return true;
    };
    const NodeInfo &first = infos[1];
    if (!allAgree([](const NodeInfo &n) { return n.MainCategory; }))
        return common;
    common.MainCategory = first.MainCategory;
    if (!allAgree([](const NodeInfo &n) { return n.X; }))
        return common;
    common.X = first.X;
    if (!allAgree([](const NodeInfo &n) { return n.SubCategory; }))
        return common;
    common.SubCategory = first.SubCategory;
    if (!allAgree([](const NodeInfo &n) { return n.Item; }))
        return common;
    common.Item = first.Item;
    if (!allAgree([](const NodeInfo &n) { return n.Name; }))
        return common;
    common.Name = first.Name;
    return common;
}

// Only the visibility hook is assigned here.
void InstallPlanModelServices() { ProjectServices.ApplyCircuitVisibility = ApplyCircuitVisibility; }
