/*
 * Holds the shared selection summary and its clock hook, and rebuilds that summary.
 * AnalyzeSelectionSet resets the record without emptying the working set "0", points it at that
 * set and lets ReadSelectionSummary fill it. It then stamps the record with a time-of-day id when
 * the set has objects. ResetSelectionInfo returns the common values it touches to not applicable
 * or empty, and with clearSet also empties the working set. The ItemList helpers keep element 0 as
 * a placeholder so that values start at index 1.
 */
#include "properties/model/selection_info.h"

#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_getters.h"

#include <QTime>

SelectionInfo CurrentSelectionInfo;
SelectionSummaryHooks SelectionSummaryServices;

namespace {
const QString WorkingSet = QStringLiteral("0");

vd::SelectionSet *FindSet(const QString &name) { return MainDrawing().sets().find(name); }
} // namespace

SelectionSummaryHooks::SelectionSummaryHooks()
{
    // Seconds since midnight with the milliseconds as a fraction, e.g. 01:00:00.250 gives 3600.25.
    Now = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
}

// Brings back the real clock after a test has replaced Now.
void ResetSelectionSummaryServices() { SelectionSummaryServices = SelectionSummaryHooks(); }

void AppendItem(ItemList &list, long value)
{
    // The first append puts a placeholder 0 at element 0, so the value lands at index 1: an empty
    // list given 7 becomes {0, 7}, with an ItemCount of 1.
    if (list.isEmpty())
        list.append(0);
    list.append(value);
}

bool HasItem(const ItemList &list, long value)
{
    // Starts at 1, so the placeholder never answers a search for 0.
    for (int i = 1; i < list.size(); ++i)
        if (list[i] == value)
            return true;
    return false;
}

int GETTOTALBITSSET(long value)
{
    int n = 0;
    for (int b = 0; b < 32; ++b)
        n += EXAMINEBIT(value, b) != 0 ? 1 : 0;
    return n;
}

int GETFIRSTBITSET(long value, int from, int to)
{
    // The range is clamped to bits 0 to 31; e.g. value 10 (binary 1010) searched from 0 gives 1.
    for (int b = std::max(from, 0); b <= std::min(to, 31); ++b)
        if (EXAMINEBIT(value, b) != 0)
            return b;
    return -1;
}

void ResetSelectionInfo(bool clearSet)
{
    SelectionInfo &s = CurrentSelectionInfo;
    s.MainInventoryIndex = -2;
    s.AdditionalInventory1.clear();
    s.AdditionalInventory2.clear();
    s.AdditionalInventory3.clear();
    s.ExtensionLine1 = -2;
    s.ExtensionLine2 = -2;
    s.DimensionTextState = -2;
    s.DimensionText.clear();
    s.DimensionTextMode = -2;
    s.ToolModeBits = 0;
    s.ToolTypeBits = 0;
    s.FillBackColor = -2;
    s.FillColor = -2;
    s.FillMode = -2;
    s.TextStyle = TextStyleInfo();
    s.HatchAngle = -2;
    s.HatchScale = -2;
    s.HatchBlock.clear();
    s.Height = -2;
    s.ImageFileName = ImageNameValue::Of(-2);
    s.HasObjects = false;
    s.MixedObjectsAndItems = false;
    s.MixedSubCategories = false;
    s.PenColor = -2;
    s.PenStyle = -2;
    s.PenWidth = -2;
    s.RotateTypeBits = -2;
    // Rotation and Scale go back to 0, not to the not-applicable -2 that the other common values
    // take.
    s.Rotation = 0;
    s.ScaleReference = -2;
    s.Scale = 0;
    s.SelectionSetId = 0;
    s.MainCategoryBits = 0;
    s.SubCategoryBits = 0;
    s.ItemTypes.clear();
    s.ItemKinds.clear();
    // The working set is emptied only when asked, and only when it exists and holds objects.
    if (clearSet && FindSet(WorkingSet) && FindSet(WorkingSet)->count() > 0)
        RemoveAllObjectsFromSelectionSet(WorkingSet, false);
    s.TextBoxTextState = -2;
    s.TextBoxText.clear();
    s.Width = -2;
}

void AnalyzeSelectionSet(const QString &setName)
{
    SelectionInfo &s = CurrentSelectionInfo;
    vd::SelectionSet *working = FindSet(WorkingSet);
    // Taken before the reset, and always from the working set, whatever setName names.
    const bool hasObjects = working && working->count() > 0;

    ResetSelectionInfo(false);
    s.SelectionSet = working;

    ReadSelectionSummary(s, setName, WorkingSet);

    if (hasObjects) {
        // Never 0, and never the stamp of the analysis before (two analyses within one
        // tick of the clock would otherwise look like one unchanged selection).
        static double lastStamp = 0;
        double stamp = std::max(SelectionSummaryServices.Now(), 0.001);
        // E.g. two analyses that both read 12.5 seconds are stamped 12.5 and 12.5001.
        if (stamp == lastStamp)
            stamp += 0.0001;
        lastStamp = stamp;
        s.SelectionSetId = stamp;
    }
}
