/*
 * Keeps the program's clipboard as one drawing and fills it from a selection. CopySelection
 * refuses a selection spanning categories, drawing tools aside. It then builds a fresh document
 * holding a frozen properties record with the project's scale ratio, the source's text and
 * dimension styles, the blocks that inserts need, the copied objects and the project items they
 * link to. The fresh document is swapped into the clipboard only once all of that succeeds.
 * ClipboardObjectCount counts the copied objects, leaving out the record and the properties layer.
 */
#include "editing/model/clipboard.h"

#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "inventory/project/linked_items.h"
#include "plan/model/circuits.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_copy.h"
#include "shell/core/log.h"

#include <exception>

namespace {
const QString Comma = QStringLiteral(",");

// Message box flags and the label field that names a circuit.
constexpr long MsgOkInformation = 64;
constexpr long MsgOkExclamation = 48;
constexpr int CircuitField = 17;

// The item type is the label's third comma-separated field.
long ItemTypeOf(const QString &label) { return long(GETVALUEFROMSTRINGBYPOSITION(label, 3, Comma)); }

// Layer and circuit of an object for the category rule; false for a label too short to say.
bool ObjectCategory(const QString &label, QString &layer, QString &circuit)
{
    const QStringList f = label.split(Comma);
    // The circuit sits in field 17 (index 16), so a shorter label names no category.
    if (f.size() < CircuitField)
        return false;
    const long main = long(GETVALUEFROMSTRINGBYPOSITION(label, 1, Comma));
    const long sub = long(GETVALUEFROMSTRINGBYPOSITION(label, 2, Comma));
    layer = GetCategoryLayerName(main, sub);
    circuit = f.at(CircuitField - 1);
    // A circuit equal to the category's own node caption counts as no circuit, so it matches
    // objects whose circuit field is blank.
    if (circuit.compare(CategoryNodeCaption(0, sub, main), Qt::CaseInsensitive) == 0)
        circuit.clear();
    return true;
}

void AddClipboardRecord(vd::Document &clipboard)
{
    vd::Layer *layer = clipboard.layers().add(PropertiesLayerName());
    layer->setFrozen(true);
    vd::EntityPtr record = vd::createEntity(vd::EntityKind::Rect, &clipboard);
    record->setLayerName(PropertiesLayerName());
    record->setLabel(ClipboardRecordName());
    // The scale ratio's two numbers are stored as the x and y of a point property, with z 0.
    record->xprops().add(vd::XProp::point(ClipboardScaleRatioKey(),
                                          {double(ProjectInfo.ScaleRatio[0]), double(ProjectInfo.ScaleRatio[1]), 0}));
    record->update();
    clipboard.add(record);
}
} // namespace

vd::Document &ClipboardDrawing()
{
    // One clipboard drawing for the whole program, built on the first call.
    static vd::Document clipboard;
    return clipboard;
}

long ClipboardObjectCount()
{
    const vd::Document &clipboard = ClipboardDrawing();
    long n = 0;
    for (int i = 0; i < clipboard.count(); ++i) {
        const vd::EntityPtr e = clipboard.entityAt(i);
        // The record is excluded by label, and the properties layer by case-insensitive name.
        if (e->label() != ClipboardRecordName() && e->layerName().compare(PropertiesLayerName(), Qt::CaseInsensitive) != 0)
            ++n;
    }
    return n;
}

bool IsBuiltInObjectType(const QString &label)
{
    const QStringList parts = label.split(Comma);
    if (parts.size() < 3)
        return false;
    switch (ItemTypeOf(label)) {
    // Types -1 to -7 and -9 to -11 count as built in; -8 and every other value do not.
    case -1: case -2: case -3: case -4: case -5: case -6: case -7: case -9: case -10: case -11:
        return true;
    default:
        return false;
    }
}

bool SelectionSpansCategories(const vd::Document &drawing, const QString &setName, bool skipDrawingTools)
{
    const vd::SelectionSet *set = drawing.sets().find(setName);
    if (!set)
        return false;
    QString previousLayer, previousCircuit;
    for (const vd::EntityPtr &e : set->items()) {
        QString layer, circuit;
        if (!ObjectCategory(e->label(), layer, circuit))
            continue;
        if (skipDrawingTools && IsBuiltInObjectType(e->label()))
            continue;
        // Each categorised object is compared with the one before it; the first only sets the
        // baseline. Objects with short labels, and built-in types when asked, never take part.
        if (!previousLayer.isEmpty() && (layer != previousLayer || circuit != previousCircuit))
            return true;
        previousLayer = layer;
        previousCircuit = circuit;
    }
    return false;
}

long CopySelection(vd::Document &source, vd::Document &clipboard, const QString &setName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Copy Selection"));
    if (SelectionSpansCategories(source, setName, true)) {
        ProjectServices.ShowMessage(
            QStringLiteral("Except for drawing tools, you cannot copy items from multiple categories.\r\n\r\n"
                           "For Example: You cannot copy items from 'Electrical Appliances' and items from 'Power' "
                           "together. Only drawing tool items can be copied from multiple categories because they "
                           "are supported in all categories."),
            MsgOkInformation, QStringLiteral("Copying"));
        LogLine(QStringLiteral("    - refused: more than one category"));
        return 0;
    }

    long copied = 0;
    try {
        // Built aside and taken over whole: a copy that fails part way leaves the clipboard as
        // it was.
        vd::Document fresh;
        AddClipboardRecord(fresh);
        const vd::SelectionSet *set = source.sets().find(setName);
        // An empty or missing selection still replaces the clipboard, leaving only the record, and
        // returns 0.
        if (!set || set->count() == 0) {
            clipboard.swapContents(fresh);
            LogLine(QStringLiteral("    - nothing selected"));
            UpdateToolbarButtonsForSelectionSet();
            return 0;
        }
        for (const auto &s : source.textStyles()) {
            // Every text style except STANDARD, matched case-insensitively, is copied.
            if (s->name().toUpper() != QLatin1String("STANDARD"))
                vd::copyTextStyleTo(fresh, *s);
        }
        for (const auto &d : source.dimStyles())
            vd::copyDimStyleTo(fresh, *d);

        // The project items the objects link to go with them, their links numbered into them.
        const CarriedItems carried = GatherCarriedItems(set->items());
        for (const vd::EntityPtr &e : set->items()) {
            // Objects erased since they were selected have nothing left to copy.
            if (!e || !e->isInDocument() || e->document() != &source)
                continue;
            // Each block is copied once, by the first insert that names it.
            if (auto insert = vd::entityCast<vd::InsertEnt>(e); insert && !fresh.blocks().find(insert->blockName()))
                vd::copyBlockTo(fresh, source, insert->blockName());
            const vd::EntityPtr copy = vd::copyEntityTo(fresh, *e);
            RoundHeldOpenWireCopy(source, *e, copy);
            RenumberLinks(*copy, carried.Numbers);
            fresh.add(copy);
            ++copied;
        }
        AddCarriedItemsRecord(fresh, carried.Items);
        // This is the only point where the clipboard changes, after every copy has gone into the
        // fresh document.
        clipboard.swapContents(fresh);
    } catch (const std::exception &ex) {
        // On failure the fresh document and its partial copy are discarded, the clipboard keeps
        // its old contents, and 0 is returned.
        LogLine(QStringLiteral("    - Error: ") + QString::fromLocal8Bit(ex.what()));
        ProjectServices.ShowMessage(QStringLiteral("The selected objects could not be copied: ") + QString::fromLocal8Bit(ex.what())
                                        + QStringLiteral("\r\n\r\nThe clipboard holds what it held before."),
                                    MsgOkExclamation, QStringLiteral("Copying"));
        UpdateToolbarButtonsForSelectionSet();
        return 0;
    }
    LogLine(QStringLiteral("    - objects copied: ") + QString::number(copied));
    UpdateToolbarButtonsForSelectionSet();
    return copied;
}
