/*
 * Reads and writes the display flags and library organizers of sub-categories and circuits, kept
 * as delimited parts of property-record fields in the main drawing. SetDisplayFlag is the writer:
 * it changes one bit, arranges the library strip through LibraryStripServices with the node's
 * organizer, or an empty one when the node is blocked, stores the flags, applies them to the
 * drawing and redraws. LibraryStripServices holds replaceable hooks; the default arrange hook
 * stores its organizer in a static, which the default CurrentOrganizer returns.
 */
#include "plan/model/display_flags.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"

PlanLibraryStripServices LibraryStripServices;

namespace {
// What the default strip was last arranged by, so that its current organizer answers.
LibraryOrganizer &DefaultStrip()
{
    // Created on first use; only ResetLibraryStripServices puts it back to an empty organizer.
    static LibraryOrganizer organizer;
    return organizer;
}

vd::EntityPtr SubCategoryRecord(long mainCategory, long subCategory)
{
    return GetMainPropertyObjectProcedure(MainDrawing(), GetSubCategoryPropertiesName(mainCategory, subCategory));
}

vd::EntityPtr CircuitRecordOf(long subCategory)
{
    return GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
}

QString SubCategoryPart(long mainCategory, long subCategory, int part)
{
    // A sub-category record keeps its value in the field named "1"; part picks one delimited piece
    // of it.
    return GetXpropFromPropertyObjectProcedure(SubCategoryRecord(mainCategory, subCategory), QStringLiteral("1"), part,
                                               RecordPartDelimiter())
        .toString();
}

QString CircuitPart(long subCategory, const QString &name, int part)
{
    // The name is trimmed before the lookup, unlike GetCircuitIndex.
    return GetXpropFromPropertyObjectProcedure(CircuitRecordOf(subCategory), name.trimmed(), part, CircuitRecordDelimiter())
        .toString();
}

long Number(const QString &text) { return long(LeadingNumber(text)); }

// Usable means the locked bit is clear and the visible bit is set.
bool Usable(long flags) { return EXAMINEBIT(flags, int(DisplayLockedBit)) == 0 && EXAMINEBIT(flags, int(DisplayVisibleBit)) == 1; }
} // namespace

PlanLibraryStripServices::PlanLibraryStripServices()
{
    LibraryName = UnwiredDefault([](long mainCategory, long subCategory, long itemType) {
        UnwiredHook(QStringLiteral("GETLIBRARYNAMEFROMCATEGORIES (%1, %2, %3)").arg(mainCategory).arg(subCategory).arg(itemType));
        return QString();
    });
    LoadedLibraryName = [] { return QString(); };
    LoadMainLibraryForCategory = UnwiredDefault([](long mainCategory, long subCategory) {
        UnwiredHook(QStringLiteral("LoadMainLibraryForCategory (%1, %2)").arg(mainCategory).arg(subCategory));
    });
    // Delegates to the project services rather than logging.
    ClearLibraryItemSelection = [] { ProjectServices.ClearLibraryItemSelection(); };
    CurrentOrganizer = [] { return DefaultStrip(); };
    ArrangeMainLibraryByOrganizer = UnwiredDefault([](const LibraryOrganizer &organizer) {
        DefaultStrip() = organizer;
        QString codes;
        // The code is logged as space-separated character numbers; the drawing-tool code logs as
        // "249 248 ... 240".
        for (const QChar c : organizer.Code)
            codes += (codes.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(c.unicode());
        UnwiredHook(QStringLiteral("ArrangeMainLibraryByOrganizer (\"%1\", %2)").arg(codes).arg(organizer.Strip));
    });
    CloseLibraryPopups = UnwiredDefault([] { UnwiredHook(QStringLiteral("CloseLibraryPopups")); });
    RedrawMainDrawing = [] { MainView().Redraw(); };
}

void ResetLibraryStripServices()
{
    LibraryStripServices = PlanLibraryStripServices();
    // The remembered strip is cleared too, so CurrentOrganizer again returns an empty organizer.
    DefaultStrip() = LibraryOrganizer();
}

QString DrawingToolOrganizerCode()
{
    QString code;
    // Ten characters, numbered 249 down to 240 in that order.
    for (int c = 249; c >= 240; --c)
        code += QChar(c);
    return code;
}

long GetSubCategoryFlags(long mainCategory, long subCategory) { return Number(SubCategoryPart(mainCategory, subCategory, 1)); }

LibraryOrganizer GetSubCategoryOrganizer(long mainCategory, long subCategory)
{
    return {SubCategoryPart(mainCategory, subCategory, 2), Number(SubCategoryPart(mainCategory, subCategory, 3))};
}

bool CircuitExists(long subCategory, const QString &name)
{
    const vd::EntityPtr record = CircuitRecordOf(subCategory);
    return record && record->xprops().find(name.trimmed());
}

long GetCircuitFlags(long subCategory, const QString &name) { return Number(CircuitPart(subCategory, name, CircuitDisplayFlagsPart)); }

LibraryOrganizer GetCircuitOrganizer(long subCategory, const QString &name)
{
    return {CircuitPart(subCategory, name, CircuitOrganizerCodePart), Number(CircuitPart(subCategory, name, CircuitStripPositionPart))};
}

LibraryOrganizer NodeOrganizer(long mainCategory, long subCategory, long circuit, const QString &name)
{
    // A circuit of Power or Structured uses its own record; the category node itself, or a
    // sub-category of 0 or below, uses the drawing-tool code at strip 0; any other node reads
    // parts 2 and 3 of its sub-category record.
    const bool circuitCategory = IsCircuitCategory(mainCategory, subCategory);
    if (circuitCategory && circuit > 0)
        return GetCircuitOrganizer(subCategory, name);
    if (circuitCategory || subCategory <= 0)
        return {DrawingToolOrganizerCode(), 0};
    return GetSubCategoryOrganizer(mainCategory, subCategory);
}

void SetDisplayFlag(long mainCategory, long subCategory, long circuit, const QString &name, long bit, long on)
{
    const bool isCircuit = circuit > 0;
    // The current flags are read and only the one bit changes; the others are kept.
    long flags = isCircuit ? GetCircuitFlags(subCategory, name) : GetSubCategoryFlags(mainCategory, subCategory);
    if (on != 0)
        SETBIT(flags, int(bit));
    else
        CLEARBIT(flags, int(bit));

    LibraryOrganizer organizer = NodeOrganizer(mainCategory, subCategory, isCircuit ? circuit : 0, name);
    // A circuit is blocked when its sub-category is not usable or its new flags hide it; a
    // sub-category is blocked when its new flags lock or hide it. A blocked node arranges an empty
    // organizer.
    const bool blocked = isCircuit ? !Usable(GetSubCategoryFlags(mainCategory, subCategory))
                                         || EXAMINEBIT(flags, int(DisplayVisibleBit)) == 0
                                   : !Usable(flags);
    if (blocked)
        organizer = LibraryOrganizer();
    LibraryStripServices.ArrangeMainLibraryByOrganizer(organizer);

    if (isCircuit) {
        // A node without its entry on the record (never built that way) gets no entry made up.
        if (CircuitExists(subCategory, name)) {
            SetObjectXProperty(CircuitRecordOf(subCategory), name.trimmed(), QString::number(flags), false,
                               CircuitDisplayFlagsPart, CircuitRecordDelimiter());
        } else {
            LogLine(QStringLiteral("  - Set display flag: no circuit '") + name.trimmed() + QStringLiteral("'"));
        }
        // Visibility follows the computed flags even when the record has no entry to store them.
        ApplyCircuitVisibility(GetCategoryLayerName(mainCategory, subCategory), name,
                               EXAMINEBIT(flags, int(DisplayVisibleBit)), EXAMINEBIT(flags, int(DisplayShowWiresBit)));
    } else {
        SetObjectXProperty(SubCategoryRecord(mainCategory, subCategory), QStringLiteral("1"), QString::number(flags), false, 1,
                           RecordPartDelimiter());
        // Sub-category flags also go to the layer state of the category layer.
        SetLayerStateProcedure(mainCategory, subCategory, flags);
    }
    // One redraw after every change, whichever branch ran.
    LibraryStripServices.RedrawMainDrawing();
}
