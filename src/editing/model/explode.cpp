#include "editing/model/explode.h"

#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "editing/model/paste.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuits.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <exception>

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSetName = QStringLiteral("0");
const QString ScratchSetName = QStringLiteral("temp_set");

bool IsGraphicObjectInsert(const vd::Entity &e)
{
    return e.kind() == vd::EntityKind::Insert
           && GetDelimitedField(e.label(), 3, Comma).trimmed() == QString::number(GraphicObjectItemType);
}

// The drawing tool that makes an entity of this kind; 0 for an insert (it keeps its label).
long DrawingToolOf(const vd::Entity &e) { return -DrawingToolItemType(e.kind(), TextBoxRoleOf(e) != TextBoxNone); }

// A piece drawn with a drawing tool keeps its label; any other (a library file's plain
// geometry, whose label names no tool) gets the label its drawing tool writes, so the
// properties pane takes it for the drawn object it now is.
QString ExplodedPieceLabel(const vd::Entity &piece, const ToolTreeNode &node, const QString &nodeText)
{
    QString label = piece.label();
    const long tool = DrawingToolOf(piece);
    if (tool != 0 && GetDelimitedField(label, 3, Comma).trimmed().toLong() >= 0) {
        const auto dim = dynamic_cast<const vd::DimensionEnt *>(&piece);
        const long mode = dim && dim->dimType() == 0 ? ModeRotatableDimension : ModeFree;
        return BuildDrawingToolLabel(ActiveDrawingTool, tool, mode, node.MainCategory, node.SubCategory, QString(),
                                     nodeText);
    }
    SetDataStringField(label, 1, QString::number(node.MainCategory), Comma);
    SetDataStringField(label, 2, QString::number(node.SubCategory), Comma);
    SetDataStringField(label, CircuitNameLabelField, nodeText, Comma);
    return label;
}
} // namespace

std::vector<vd::EntityPtr> ExplodeSelectedInserts(const QString &setName)
{
    std::vector<vd::EntityPtr> added;
    vd::Document &doc = MainDrawing();
    vd::SelectionSet *set = doc.sets().find(setName);
    if (!set || set->count() == 0)
        return added;

    LogLine(QStringLiteral("Explode Selected Inserts"));
    const ToolTreeNode node = ToolServices.SelectedTreeNode();
    const QString layer = GetCategoryLayerName(node.MainCategory, node.SubCategory);
    const QString nodeText = node.Text.trimmed();
    LogLine(QStringLiteral("    - category %1, %2, layer '%3', node '%4'")
                .arg(node.MainCategory)
                .arg(node.SubCategory)
                .arg(layer, nodeText));

    // The set changes below: walk a copy of its members.
    const std::vector<vd::EntityPtr> members = set->items();
    for (const vd::EntityPtr &object : members) {
        const auto insert = vd::entityCast<vd::InsertEnt>(object);
        if (!insert) {
            LogLine(QStringLiteral("    - Error: object %1 is no insert").arg(object->handle()));
            break;
        }
        if (!doc.blocks().find(insert->blockName())) {
            LogLine(QStringLiteral("    - Error: block '%1' of insert %2 is missing").arg(insert->blockName(), insert->handle()));
            break;
        }
        std::vector<vd::EntityPtr> parts;
        try {
            parts = doc.explode(object);
        } catch (const std::exception &e) {
            LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(e.what()));
            break;
        }
        // The insert is gone from the drawing; it must not stay selected.
        set->remove(object);
        for (const vd::EntityPtr &part : parts) {
            part->setLabel(ExplodedPieceLabel(*part, node, nodeText));
            if (!layer.isEmpty())
                part->setLayerName(layer);
            part->update();
            added.push_back(part);
        }
        LogLine(QStringLiteral("    - insert %1 exploded into %2 entities").arg(insert->handle()).arg(parts.size()));
    }
    return added;
}

void RelinkExplodedTextBoxes(const QString &setName)
{
    vd::SelectionSet *set = MainDrawing().sets().find(setName);
    if (!set || set->count() == 0)
        return;
    // The paste links its copies by the same order rule; the lines a primary lists are
    // taken only where they stand right behind it.
    RelinkPastedTextBoxes(set->items());
}

long ExplodeGraphicObject()
{
    vd::Document &doc = MainDrawing();
    vd::SelectionSet *working = doc.sets().find(WorkingSetName);
    if (!working || working->count() == 0)
        return 0;
    LogLine(QString());
    LogLine(QStringLiteral("Explode Graphic Object"));
    const vd::EntityPtr last = working->at(working->count() - 1);
    // Only a graphic object may be taken apart: a symbol or a ruler would lose what makes it one.
    if (!last || !IsGraphicObjectInsert(*last) || doc.indexOf(last.get()) < 0) {
        LogLine(QStringLiteral("    - the selection is no graphic object"));
        return 0;
    }

    const std::vector<vd::EntityPtr> added = ExplodeSelectedInserts(WorkingSetName);
    if (added.empty())
        return 0;

    vd::SelectionSet *scratch = doc.sets().open(ScratchSetName);
    scratch->clear();
    for (const vd::EntityPtr &e : added)
        scratch->add(e);
    RelinkExplodedTextBoxes(ScratchSetName);

    for (vd::EntityPtr e : added) {
        if (doc.indexOf(e.get()) < 0)
            continue;
        working = doc.sets().open(WorkingSetName);
        if (!working->contains(e.get()))
            AddObjectToSelectionSet(doc, e, WorkingSetName);
    }
    scratch->clear();
    doc.sets().remove(ScratchSetName);
    LogLine(QStringLiteral("    - %1 entities selected").arg(added.size()));
    return long(added.size());
}
