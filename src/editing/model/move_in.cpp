#include "editing/model/move_in.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "editing/model/bulk_scope.h"
#include "editing/model/paste.h"
#include "editing/model/snippet_files.h"
#include "editing/model/undo_history.h"
#include "inventory/project/object_inventory_links.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuits.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <QHash>

namespace {
const QString Comma = QStringLiteral(",");
const QString WorkingSetName = QStringLiteral("0");
const QString PastedSetName = QStringLiteral("temp_copy");

template <class Table> QSet<QString> NamesOf(const Table &table)
{
    QSet<QString> names;
    for (const auto &entry : table)
        names.insert(entry->name().toUpper());
    return names;
}

// The entries a table gained since its names were taken.
template <class Table> QStringList AddedTo(const Table &table, const QSet<QString> &kept)
{
    QStringList added;
    for (const auto &entry : table)
        if (!kept.contains(entry->name().toUpper()))
            added << entry->name();
    return added;
}

// Pictures and dimension styles inside the blocks copied from the source: a picture whose
// name the main drawing already uses for another picture gets its own name; a dimension
// takes the main drawing's style of the same look (or a copy of its own).
void ReconcileCopiedBlocks(vd::Document &mainDrawing, const vd::Document &source, const QStringList &copiedBlocks)
{
    for (const QString &name : copiedBlocks) {
        vd::Block *block = mainDrawing.blocks().find(name);
        if (!block)
            continue;
        for (const vd::EntityPtr &e : block->entities()) {
            if (const auto image = vd::entityCast<vd::ImageEnt>(e))
                EmbedImagePicture(mainDrawing, *image, source);
            else if (const auto dim = vd::entityCast<vd::DimensionEnt>(e))
                ReconcileDimensionStyle(mainDrawing, source, *dim);
        }
    }
}

// Text styles of the text boxes inside the smart blocks: the main drawing gets those it lacks.
void CopySmartBlockTextStyles(vd::Document &mainDrawing, const vd::Document &source, const std::vector<vd::EntityPtr> &smartBlocks)
{
    for (const vd::EntityPtr &e : smartBlocks) {
        const auto insert = vd::entityCast<vd::InsertEnt>(e);
        if (!insert)
            continue;
        vd::Document scratch;
        vd::copyBlockTo(scratch, source, insert->blockName());
        vd::EntityPtr copy = vd::copyEntityTo(scratch, *insert);
        scratch.add(copy);
        for (const vd::EntityPtr &part : scratch.explode(copy)) {
            const auto text = vd::entityCast<vd::TextEnt>(part);
            if (!text || TextBoxRoleOf(*text) != TextBoxPrimary || mainDrawing.textStyles().find(text->styleName()))
                continue;
            if (const vd::TextStyle *s = source.textStyles().find(text->styleName()))
                vd::copyTextStyleTo(mainDrawing, *s);
        }
    }
}

// A copy's label, its links numbered into the project and landed in the category: worked out
// once for each label a move meets (of a symbol or of another object: whether it can hold
// links follows from the two), as most repeat.
class Relabel
{
public:
    Relabel(const LinkNumbers &links, const std::optional<Landing> &into) : m_links(links), m_into(into) {}
    void operator()(vd::Entity &copy)
    {
        const QString &from = copy.label();
        QHash<QString, QString> &known = m_known[copy.kind() == vd::EntityKind::Insert ? 1 : 0];
        auto it = known.constFind(from);
        if (it == known.cend()) {
            QString label = HoldsInventoryLinks(copy) ? RenumberedLinks(from, m_links) : from;
            // A label that is blank names no category or circuit, and the open keeps such a
            // text as it is wherever it lies: it stays blank.
            if (label.trimmed().isEmpty()) {
                label.clear();
            } else if (m_into) {
                SetDataStringField(label, 1, QString::number(m_into->MainCategory), Comma);
                SetDataStringField(label, 2, QString::number(m_into->SubCategory), Comma);
                SetDataStringField(label, CircuitNameLabelField, m_into->NodeText, Comma);
            }
            it = known.insert(from, label);
        }
        if (*it != from)
            copy.setLabel(*it);
        if (m_into)
            copy.setLayerName(m_into->Layer);
    }

private:
    const LinkNumbers &m_links;
    const std::optional<Landing> &m_into;
    QHash<QString, QString> m_known[2];
};

// The main drawing's style of each of the source's styles, found once a move.
struct StyleMatches
{
    QHash<QString, QString> Text, Dimension;
};

// A copy of a source object for the main drawing: a text box's text or a dimension in the
// main drawing's style of its style's look.
vd::EntityPtr CopyInMainStyle(vd::Document &mainDrawing, const vd::Document &source, const vd::Entity &e, StyleMatches &styles)
{
    const auto matched = [&](QHash<QString, QString> &known, const QString &name, const auto &reconcile) {
        auto it = known.constFind(name);
        if (it == known.cend())
            it = known.insert(name, reconcile(mainDrawing, source, name));
        return *it;
    };
    if (const auto *text = dynamic_cast<const vd::TextEnt *>(&e); text && TextBoxRoleOf(e) == TextBoxPrimary)
        return vd::copyEntityTo(mainDrawing, e, matched(styles.Text, text->styleName(), ReconcileTextStyle));
    if (const auto *dim = dynamic_cast<const vd::DimensionEnt *>(&e))
        return vd::copyEntityTo(mainDrawing, e, matched(styles.Dimension, dim->styleName(), ReconcileDimensionStyleName));
    return vd::copyEntityTo(mainDrawing, e);
}
} // namespace

MoveCheckpoint::MoveCheckpoint(vd::Document &drawing)
    : m_drawing(drawing), m_handleSeed(drawing.handleSeed()), m_undoEntries(UndoStepsUpperBound()),
      m_modified(drawing.modified())
{
    for (const vd::EntityPtr &e : drawing.entitiesOnLayer(PropertiesLayerName()))
        m_records.emplace_back(e, e->xprops());
    for (const auto &layer : drawing.layers())
        m_layers.push_back({layer->name(), layer->frozen(), layer->locked(), layer->color()});
    m_layerNames = NamesOf(drawing.layers());
    m_blocks = NamesOf(drawing.blocks());
    m_textStyles = NamesOf(drawing.textStyles());
    m_dimStyles = NamesOf(drawing.dimStyles());
    m_images = NamesOf(drawing.images());
    m_highLights.reserve(size_t(drawing.count()));
    drawing.forEach([this](const vd::EntityPtr &e) { m_highLights.emplace_back(e, e->highLight()); });
    if (const vd::SelectionSet *working = drawing.sets().find(WorkingSetName))
        m_selection = working->items();
}

void MoveCheckpoint::PutBack()
{
    LogLine(QStringLiteral("    - put back as it was before the move"));
    // What the step recorded: the circuits added, the items appended.
    TakeBackEntriesPast(m_undoEntries);
    {
        const BulkScope bulk(m_drawing);
        std::vector<vd::EntityPtr> made;
        m_drawing.forEach([&](const vd::EntityPtr &e) {
            if (e->handleValue() >= m_handleSeed)
                made.push_back(e);
        });
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            m_drawing.erase(*it);
        for (auto &[record, values] : m_records)
            if (record->isInDocument())
                record->xprops() = values;
        for (const QString &name : AddedTo(m_drawing.layers(), m_layerNames))
            m_drawing.layers().remove(name);
        for (const LayerState &kept : m_layers) {
            if (vd::Layer *layer = m_drawing.layers().find(kept.Name)) {
                layer->setFrozen(kept.Frozen);
                layer->setLocked(kept.Locked);
                layer->setColor(kept.Colour);
            }
        }
        for (const QString &name : AddedTo(m_drawing.blocks(), m_blocks))
            m_drawing.blocks().remove(name);
        for (const QString &name : AddedTo(m_drawing.dimStyles(), m_dimStyles))
            m_drawing.dimStyles().remove(name);
        for (const QString &name : AddedTo(m_drawing.textStyles(), m_textStyles))
            m_drawing.textStyles().remove(name);
        for (const QString &name : AddedTo(m_drawing.images(), m_images))
            m_drawing.images().remove(name);
        for (const auto &[e, highLight] : m_highLights)
            if (e->isInDocument() && e->highLight() != highLight)
                e->setHighLight(highLight);
    }
    ClearSelection(0);
    std::vector<vd::EntityPtr> selected;
    for (const vd::EntityPtr &e : m_selection)
        if (e->isInDocument())
            selected.push_back(e);
    if (!selected.empty())
        AddObjectsToSelectionSet(m_drawing, selected, WorkingSetName);
    m_drawing.setModified(m_modified);
    SetTreeFloorPlanCheckboxes();
    UpdateToolbarButtonsForSelectionSet();
    CanvasServices.SetupPropertiesForSelection();
}

MovedIn MoveObjectsIn(vd::Document &mainDrawing, const MoveIn &move)
{
    MovedIn result;
    const UndoGroup step(move.What);
    if (step.Refused())
        return result;
    MoveCheckpoint kept(mainDrawing);
    const vd::Document &source = *move.Source;
    try {
        ClearSelection(1);
        if (move.ShowDestination && !move.ShowDestination()) {
            LogLine(QStringLiteral("    - the destination stays hidden: nothing brought in"));
            return result;
        }
        vd::SelectionSet *pasted = mainDrawing.sets().open(PastedSetName);
        pasted->clear();
        // Blocks the main drawing lacks (a block of the same name there is kept as it is).
        const int blocks = mainDrawing.blocks().count();
        ReconcileCopiedBlocks(mainDrawing, source, CopyMissingBlocks(mainDrawing, source));
        // The items the objects link to, found in the project inventory or added to it; a
        // source that carries none links by number.
        result.Taken = TakeCarriedItems(source);
        const LinkNumbers links = result.Taken ? result.Taken->Numbers : ProjectItemNumbers();

        StyleMatches styles;
        Relabel relabel(links, move.Into);
        std::vector<vd::EntityPtr> smartBlocks, selected;
        QStringList circuitKeys;
        QSet<QString> noted; // the labels whose circuit is noted
        {
            const BulkScope bulk(mainDrawing);
            for (const vd::EntityPtr &e : move.Objects) {
                const int role = TextBoxRoleOf(*e);
                QString first, second;
                if (GetSmartBlockInsertInfo(e, first, second) != 0)
                    smartBlocks.push_back(e);
                vd::EntityPtr copy = CopyInMainStyle(mainDrawing, source, *e, styles);
                relabel(*copy);
                mainDrawing.add(copy);
                if (const auto image = vd::entityCast<vd::ImageEnt>(copy))
                    EmbedImagePicture(mainDrawing, *image, source);
                copy->update();
                pasted->add(copy);
                if (role == TextBoxNone || role == TextBoxPrimary)
                    selected.push_back(copy);
                if (!noted.contains(copy->label())) {
                    noted.insert(copy->label());
                    NoteCircuitToRecount(copy->label(), circuitKeys);
                }
            }
        }
        CopySmartBlockTextStyles(mainDrawing, source, smartBlocks);
        SelectAndRescaleMerged(mainDrawing, pasted->items(), selected, circuitKeys, move.SourceRatio, blocks);

        if (vd::SelectionSet *working = mainDrawing.sets().find(WorkingSetName); working && working->count() > 0) {
            const vd::Box box = working->bbox();
            if (!box.isEmpty() && box.isFinite()) {
                const vd::Pt by = move.Offset(box);
                const BulkScope moving(mainDrawing);
                working->transform(vd::Affine2D::translation(by.x, by.y));
            }
            AddUndoStepForSelectionSet(move.What, UndoActionCreation, WorkingSetName);
            AddUndoStepForSelectionSet(move.What, UndoActionCreation, WorkingSetName);
        }

        UpdateToolbarButtonsForSelectionSet();
        // The tree's check boxes show what was turned back on.
        SetTreeFloorPlanCheckboxes();
        CanvasServices.SelectTreeNodeForSelection();
        CanvasServices.SetupPropertiesForSelection();
        LogLine(QStringLiteral("    - objects brought in: ") + QString::number(pasted->count()));
        mainDrawing.sets().remove(PastedSetName);
        result.Placed = true;
    } catch (const std::exception &ex) {
        LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(ex.what()));
        mainDrawing.sets().remove(PastedSetName);
        kept.PutBack();
        throw;
    }
    return result;
}
