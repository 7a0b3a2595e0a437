/*
 * Keeps the project inventory (the SYMBOLDBINFOPROPERTIES record) in step with the main drawing
 * through hooks in ProjectServices. Each routine calls its hook when one is set and otherwise
 * falls back to keeping the stored keys in SymbolDBInfoKeys. The fallback item count reads
 * VersionInfo.FileVersion at the time of the call, so it depends on the version record having been
 * read. A save with no hook adds the kept keys back to the record.
 */
#include "document/model/project_inventory.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "shell/core/log.h"

std::vector<vd::XProp> SymbolDBInfoKeys;

namespace {
const QString RecordName = QStringLiteral("SYMBOLDBINFOPROPERTIES");

// Example: 18 stored keys make 6 items in a file older than SixKeyInventoryFileVersion and 3 items
// in a newer one.
long KeysPerItem() { return VersionInfo.FileVersion < SixKeyInventoryFileVersion ? 3 : 6; }
} // namespace

// Each routine hands over to the inventory's list once it is installed; until then the
// stored keys are kept as they are, so a save writes them back unchanged.

QString MissingProjectInventoryText(const vd::Document &doc)
{
    if (GetMainPropertyObjectProcedure(doc, RecordName))
        return QString();
    return QStringLiteral("The file has no project inventory record (SYMBOLDBINFOPROPERTIES); it is not a "
                          "project or template of this program, or it is damaged.");
}

void LoadSymbolDBInfoArray()
{
    // The list is cleared before the check, so a file with no record throws with no keys left over
    // from the previous project.
    SymbolDBInfoKeys.clear();
    if (const QString missing = MissingProjectInventoryText(MainDrawing()); !missing.isEmpty())
        throw vd::DrawError(vd::DrawError::ObjectMissing, missing);
    if (ProjectServices.LoadSymbolDBInfoArray)
        ProjectServices.LoadSymbolDBInfoArray();
    else
        KeepStoredSymbolDBInfo();
}

void KeepStoredSymbolDBInfo()
{
    // With no record the list stays as it was, which after LoadSymbolDBInfoArray is empty.
    if (const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), RecordName))
        SymbolDBInfoKeys = rec->xprops().items();
    UnwiredHook(QStringLiteral("LoadSymbolDBInfoArray: %1 project inventory items kept as stored").arg(SymbolDBInfoCount()));
}

void RemoveInvalidSymboldbInfoArrayIndexs(long logNumber)
{
    if (ProjectServices.RemoveInvalidSymboldbInfoArrayIndexs)
        ProjectServices.RemoveInvalidSymboldbInfoArrayIndexs(logNumber);
    else
        KeepStoredSymbolDBInfoIndexes(logNumber);
}

// Logs the start of the check but removes nothing, so every stored index stays.
void KeepStoredSymbolDBInfoIndexes(long logNumber)
{
    WriteLog(logNumber, QStringLiteral("RemoveInvalidSymboldbInfoArrayIndexs Start"));
    WriteLog(logNumber, QStringLiteral("    - Checking project inventory"));
    UnwiredHook(QStringLiteral("RemoveInvalidSymboldbInfoArrayIndexs"));
}

void SaveSymbolDBInfoArray()
{
    if (ProjectServices.SaveSymbolDBInfoArray) {
        ProjectServices.SaveSymbolDBInfoArray();
        return;
    }
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), RecordName);
    // With no record, the kept keys are not written anywhere.
    if (!rec)
        return;
    for (const vd::XProp &p : SymbolDBInfoKeys)
        rec->xprops().add(p);
}

ProjectInventoryPutBack PurgeUnusedProjectInventory()
{
    if (ProjectServices.PurgeUnusedProjectInventory)
        return ProjectServices.PurgeUnusedProjectInventory();
    KeepUnusedProjectInventory();
    // An empty put-back, since nothing was purged.
    return {};
}

void KeepUnusedProjectInventory() { UnwiredHook(QStringLiteral("PurgeUnusedProjectInventory")); }

void ClearSymbolDBInfo()
{
    // The kept list is emptied whether or not a hook is set.
    SymbolDBInfoKeys.clear();
    if (ProjectServices.ClearSymbolDBInfo)
        ProjectServices.ClearSymbolDBInfo();
}

long SymbolDBInfoCount()
{
    if (ProjectServices.SymbolDBInfoCount)
        return ProjectServices.SymbolDBInfoCount();
    // Integer division drops a partial item: 20 keys at 6 per item count as 3 items.
    return long(SymbolDBInfoKeys.size()) / KeysPerItem();
}

ProjectDatum ProjectInventoryItemData(long n) { return {QStringLiteral("Project Inventory Item"), QString::number(n)}; }
ProjectDatum ProjectItemListData() { return {QStringLiteral("Project Item List"), QString()}; }
ProjectDatum ProjectItemsAddedData(long first, long last)
{
    // Example: 4 and 7 give "4-7".
    return {QStringLiteral("Project Items Added"), QStringLiteral("%1-%2").arg(first).arg(last)};
}
