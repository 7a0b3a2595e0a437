/*
 * Tests reading, writing, creating and resetting the VERSIONINFOPROPERTIES record of the main
 * drawing. Besides VersionInfo, the record carries the ProjectZoom table and the globals
 * RetailCostPercent, SymbolsPointSize and WallFillType, so reads and writes move these too. A
 * document without the record reads fixed defaults, and the first write creates the record with
 * every key. A record made by CreateVersionInfoProperties lacks the writer's keys, which read as
 * their defaults, but the OWNERNOTE key must be present. The main drawing is cleared around each
 * test.
 */
#include "document/model/version_info.h"

#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "inventory/retail_cost_percent.h"
#include "project_fixture.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

namespace {
class VersionInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { MainDrawing().clear(); }
    void TearDown() override { MainDrawing().clear(); }
};
} // namespace

TEST_F(VersionInfoTest, DocumentWithoutRecordReadsTheDefaults)
{
    // Stale values are set first so the read is shown to overwrite each of them.
    VersionInfo.OwnerName = "old owner";
    VersionInfo.FileVersion = 1.0f;
    VersionInfo.InventoryIndexString = "1;2";
    ProjectZoom[2].ViewSize = 40;
    RetailCostPercent = 25;
    SymbolsPointSize = 0.7f;
    WallFillType = 0;

    ReadVersionInfoProperties(VersionInfo, ProjectZoom);

    EXPECT_EQ(VersionInfo.EditLockLevel, 2);
    EXPECT_EQ(VersionInfo.PrintLockLevel, 1);
    EXPECT_EQ(VersionInfo.ExportLockLevel, -1);
    EXPECT_FLOAT_EQ(VersionInfo.FileVersion, 1.2f);
    EXPECT_EQ(VersionInfo.OwnerName, "");
    EXPECT_EQ(VersionInfo.InventoryIndexString, "");
    EXPECT_EQ(ProjectZoom[2].ViewSize, NoStoredView);
    EXPECT_EQ(RetailCostPercent, 0);
    EXPECT_FLOAT_EQ(SymbolsPointSize, 0.2f);
    // WallFillType is left as it was when there is no record, unlike the other globals, which take
    // defaults.
    EXPECT_EQ(WallFillType, 0); // also the user's setting: kept
}

TEST_F(VersionInfoTest, FirstWriteCreatesTheRecordWithEveryKey)
{
    // The read supplies the defaults, which the write then stores along with the values changed
    // below.
    ReadVersionInfoProperties(VersionInfo, ProjectZoom);
    // The owner name is trimmed on write, while the inventory strings are stored as given and
    // trimmed only on read.
    VersionInfo.OwnerName = "  Jane Smith  ";
    VersionInfo.InventoryIndexString = " 3;4 ";
    VersionInfo.InventoryQuantityString = " 1;2 ";
    VersionInfo.Passwords[2] = "SECRET";
    VersionInfo.FlagBits = 1;
    // Only the first and third members of the entry, CenterX and ViewSize, are checked after
    // reading back.
    ProjectZoom[3] = {1.5, -2.5, 30};
    // The decimal is built from text so the read can be checked to give back exactly "12.35".
    RetailCostPercent = *Decimal::FromText(u"12.35");
    WallFillType = 1;
    WriteVersionInfoProperties(VersionInfo, ProjectZoom);

    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), "VERSIONINFOPROPERTIES");
    ASSERT_TRUE(rec);
    struct Key
    {
        const char *name;
        int code;
    };
    // Each key is checked for both presence and its stored type code, including keys that only
    // hold defaults.
    for (const Key &k : {Key{"FILEVERSION", 1040}, Key{"DESIGNPLATFORM", 1071}, Key{"EXPORTLOCKLEVEL", 1040},
                         Key{"OWNERNOTE", 1000}, Key{"EXPORTLOCKPASSWORD", 1000}, Key{"EXTRADOUBLE2", 1040},
                         Key{"INVENTORYQUANTITYSTRING", 1000}, Key{"PROJECTZOOM_ORIGINY_6", 1040},
                         Key{"WALLFILLTYPE", 1071}, Key{"RETAILCOSTPERCENT", 1040}, Key{"SYMBOLSPOINTSIZE", 1040}}) {
        const vd::XProp *p = rec->xprops().find(k.name);
        ASSERT_TRUE(p) << k.name;
        EXPECT_EQ(p->code(), k.code) << k.name;
    }
    EXPECT_EQ(rec->xprops().find("OWNERNAME")->toText(), "Jane Smith");
    EXPECT_EQ(rec->xprops().find("INVENTORYINDEXSTRING")->toText(), " 3;4 ");
    EXPECT_DOUBLE_EQ(rec->xprops().find("FILEVERSION")->toDouble(), 1.2);

    VersionInfoRecord back;
    ProjectZoomTable zoom;
    // The global is zeroed so the read is shown to restore it from the record.
    RetailCostPercent = 0;
    ReadVersionInfoProperties(back, zoom);
    EXPECT_EQ(back.OwnerName, "Jane Smith");
    EXPECT_EQ(back.Passwords[2], "SECRET");
    EXPECT_EQ(back.FlagBits, 1);
    EXPECT_EQ(back.EditLockLevel, 2); // the defaults of a document without the record, written
    EXPECT_EQ(back.InventoryIndexString, "3;4");
    EXPECT_EQ(back.InventoryQuantityString, "1;2");
    EXPECT_DOUBLE_EQ(zoom[3].CenterX, 1.5);
    EXPECT_DOUBLE_EQ(zoom[3].ViewSize, 30);
    // Slot 4 was never set, so it reads back as NoStoredView.
    EXPECT_EQ(zoom[4].ViewSize, NoStoredView);
    EXPECT_EQ(RetailCostPercent.toPlainText(), "12.35") << "read back as typed";
}

TEST_F(VersionInfoTest, MissingKeysOfTheRecord)
{
    CreateVersionInfoProperties();
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), "VERSIONINFOPROPERTIES");
    ASSERT_TRUE(rec);
    // Created without the writer's keys: the values they stand for take their defaults.
    WallFillType = 0;
    SymbolsPointSize = 3;
    ReadVersionInfoProperties(VersionInfo, ProjectZoom);
    // With the record present but its key missing, WallFillType reads as 1, whereas with no record
    // at all it was kept.
    EXPECT_EQ(WallFillType, 1);
    EXPECT_FLOAT_EQ(SymbolsPointSize, 0.2f);
    EXPECT_EQ(VersionInfo.InventoryQuantityString, "");

    // A quantity string is read only with an index string.
    SetObjectXProperty(rec, "INVENTORYQUANTITYSTRING", QString("5"));
    // The quantity string stays empty because no index string is stored, even though its own key
    // is now set.
    ReadVersionInfoProperties(VersionInfo, ProjectZoom);
    EXPECT_EQ(VersionInfo.InventoryQuantityString, "");

    rec->xprops().remove("OWNERNOTE");
    // Once the record exists, a missing OWNERNOTE key is an error, and the read throws
    // vd::DrawError.
    EXPECT_THROW(ReadVersionInfoProperties(VersionInfo, ProjectZoom), vd::DrawError);
}

TEST_F(VersionInfoTest, ResetKeepsPlatformAndInventoryStrings)
{
    VersionInfoRecord r;
    r.DesignPlatform = "2";
    r.InventoryIndexString = "1";
    r.InventoryQuantityString = "4";
    r.OwnerEmail = "x@y";
    r.ExtraLong2 = 9;
    r.FileVersion = 1.0f;
    // The reset keeps the platform and both inventory strings, empties the owner email, zeroes the
    // extra value and sets the file version back to 1.2.
    ResetVersionInfo(r);
    EXPECT_EQ(r.DesignPlatform, "2");
    EXPECT_EQ(r.InventoryIndexString, "1");
    EXPECT_EQ(r.InventoryQuantityString, "4");
    EXPECT_EQ(r.OwnerEmail, "");
    EXPECT_EQ(r.ExtraLong2, 0);
    EXPECT_FLOAT_EQ(r.FileVersion, 1.2f);
}
