/*
 * Opens the staged blank project, adds three items and a symbol linking two of them, then saves,
 * clears and reopens. It checks that saving purges the unlinked item and renumbers the symbol's
 * links and the project-level index string. After the save the properties record is empty again in
 * memory, yet reopening restores the items from the file. The case is skipped when the staged
 * blank project file is absent.
 */
#include "document/model/project_files.h"
#include "document/model/project_save.h"
#include "inventory/project/inventory_fixture.h"
#include "platform/qvl/qvl_text.h"

#include <QFileInfo>

namespace {

// The blank project the build stages beside the test executables.
QString StagedBlankProject()
{
    return InstalledDataFolder() + QStringLiteral("/Tellmar Software/Quorvel 4.0/_Blank_Project.vdf");
}

class ProjectFileRoundTrip : public InventoryTest
{
protected:
    ErrorInfo Open(const QString &path)
    {
        QString folder = QFileInfo(path).absolutePath(), name = QFileInfo(path).fileName();
        // LoadFileProcedure takes the folder and file name apart, so the path is split first.
        return LoadFileProcedure(false, folder, name, false, false);
    }
};

TEST_F(ProjectFileRoundTrip, InventorySurvivesSaveAndOpenAndIsPurged)
{
    if (!QFileInfo::exists(StagedBlankProject()))
        GTEST_SKIP() << "the staged blank project is not built";
    ASSERT_TRUE(Open(StagedBlankProject()).ok());
    // The blank project starts with no inventory items.
    EXPECT_EQ(SymbolDBInfoCount(), 0);

    AddProjectInventoryItem(Item("unused"));
    AddProjectInventoryItem(Item("main"));
    AddProjectInventoryItem(Item("extra"));
    // The symbol links "main" (2) as its main item and "extra" (3) with quantity 4, leaving
    // "unused" (1) unlinked.
    vd::EntityPtr symbol = AddObject(SymbolLabel("2", "Power", "3", "4"));
    // Placed as a symbol is: on its category's layer, showing its drawing.
    symbol->setLayerName(QStringLiteral("POWER"));
    MainDrawing().blocks().add(QStringLiteral("OUTLET"));
    vd::entityCast<vd::InsertEnt>(symbol)->setBlockName(QStringLiteral("OUTLET"));
    VersionInfo.InventoryIndexString = QStringLiteral("3");
    VersionInfo.InventoryQuantityString = QStringLiteral("1");

    QString folder = home.file(QString()), name = QStringLiteral("inventory.vdf");
    ASSERT_TRUE(SaveFileProcedure(false, folder, name, false, false).ok());
    // The save purged the unused item and renumbered the links; the record is empty again.
    EXPECT_EQ(Names(SymbolDBInfo), "main,extra");
    // With item 1 purged, 2 becomes 1 and 3 becomes 2; the project string "3" likewise becomes
    // "2", as seen after reopening.
    EXPECT_EQ(Field(symbol, 15), "1");
    EXPECT_EQ(Field(symbol, 19), "2");
    EXPECT_TRUE(GetMainPropertyObjectProcedure(MainDrawing(), "SYMBOLDBINFOPROPERTIES")->xprops().isEmpty());

    // The list is emptied so that the items seen after reopening can only have come from the saved
    // file.
    ClearProject();
    EXPECT_EQ(SymbolDBInfoCount(), 0);

    ASSERT_TRUE(Open(home.file(name)).ok());
    EXPECT_EQ(Names(SymbolDBInfo), "main,extra");
    EXPECT_EQ(SymbolDBInfo[1].ItemFileName.trimmed(), "Power_Receptacles.zqi");
    EXPECT_EQ(VersionInfo.InventoryIndexString, "2");
    EXPECT_TRUE(GetMainPropertyObjectProcedure(MainDrawing(), "SYMBOLDBINFOPROPERTIES")->xprops().isEmpty());
    bool found = false;
    MainDrawing().forEach([&](const vd::EntityPtr &e) {
        // The reopened drawing holds new entities, so the symbol is found again by its label field
        // 13.
        if (e->kind() == vd::EntityKind::Insert && GetEntityLabelField(*e, 13) == "Outlet") {
            found = true;
            EXPECT_EQ(GetEntityLabelField(*e, 15), "1");
            EXPECT_EQ(GetEntityLabelField(*e, 19), "2");
        }
    });
    EXPECT_TRUE(found);
    ClearProject();
}

} // namespace
