#include "document/model/project_inventory.h"

#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "shell/core/log.h"

std::vector<vd::XProp> SymbolDBInfoKeys;

namespace {
const QString RecordName = QStringLiteral("SYMBOLDBINFOPROPERTIES");

long KeysPerItem() { return VersionInfo.FileVersion < SixKeyInventoryFileVersion ? 3 : 6; }
} // namespace

void LoadSymbolDBInfoArray()
{
    SymbolDBInfoKeys.clear();
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), RecordName);
    if (!rec)
        throw vd::DrawError(vd::DrawError::ObjectMissing,
                            QStringLiteral("The file has no project inventory record (SYMBOLDBINFOPROPERTIES); it is not a "
                                           "project or template of this program, or it is damaged."));
    SymbolDBInfoKeys = rec->xprops().items();
    ProjectStandIn(QStringLiteral("LoadSymbolDBInfoArray: %1 project inventory items kept as stored").arg(SymbolDBInfoCount()));
}

void RemoveInvalidSymboldbInfoArrayIndexs(long logNumber)
{
    WriteLog(logNumber, QStringLiteral("RemoveInvalidSymboldbInfoArrayIndexs Start"));
    WriteLog(logNumber, QStringLiteral("    - Checking project inventory"));
    ProjectStandIn(QStringLiteral("RemoveInvalidSymboldbInfoArrayIndexs"));
}

void SaveSymbolDBInfoArray()
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), RecordName);
    if (!rec)
        return;
    for (const vd::XProp &p : SymbolDBInfoKeys)
        rec->xprops().add(p);
}

void PurgeUnusedProjectInventory() { ProjectStandIn(QStringLiteral("PurgeUnusedProjectInventory")); }

void ClearSymbolDBInfo() { SymbolDBInfoKeys.clear(); }

long SymbolDBInfoCount() { return long(SymbolDBInfoKeys.size()) / KeysPerItem(); }
