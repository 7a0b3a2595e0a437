// The floor-plan layouts (titles by display flags, which sections a code places) and the
// inventory section (rows, views, messages, and edits of the selection and of the symbol on
// the cursor).
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "inventory/group_files.h"
#include "inventory/item_classes.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/symbol_default_inventory.h"
#include "inventory_ui/inventory_manager_services.h"
#include "libraries/model/symbol_placement.h"
#include "platform/vd/vd.h"
#include "properties/model/selection_info.h"
#include "properties/ui/layouts_floorplan.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_circuit.h"
#include "properties/ui/section_inventory.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_ruler.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/window/colors.h"
#include "support/temp_home.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds a receptacle-class inventory record with the given name and cost. It starts from
// ClearProjectItem, so two items made here differ only in name, id and cost.
ProjectInventoryItem Item(const QString &name, float cost)
{
    ProjectInventoryItem item;
    ClearProjectItem(item);
    item.ItemClass = 36; // receptacles
    item.RecordVersion = 1;
    item.ItemName.set(name);
    item.ItemFileName.set(QStringLiteral("RECEPTACLES_DUPLEX.zqi"));
    // Masking the hash to its low 24 bits keeps the id non-negative in a qint32. Two names get
    // different ids only when their hashes differ in those bits.
    item.RecordId = qint32(qHash(name) & 0xffffff);
    // The cost is written through SetInventoryItemField under the same class 36 set above.
    SetInventoryItemField(item, 36, 14, cost);
    return item;
}

// Each test starts from an empty main drawing and empty selection sets, with sections and layout
// builders cleared. A shown 320 by 600 host carries a fresh pane with the plan sections and
// floor-plan layouts, and the inventory services record their prompts instead of showing them.
class FloorPlanLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ClearPropertiesSections();
        ResetPropertiesLayoutBuilders();
        ResetInventorySectionServices();
        SetPropertiesPaneTag(QString());
        CurrentSelectionInfo = SelectionInfo();
        // Index 0 of SymbolDBInfo stays a blank item, so the item indexes the tests pass (main
        // item 1, entries "2" and "3;4") start at 1.
        SymbolDBInfo = {BlankProjectItem()};
        host.resize(320, 600);
        host.show();
        MakePropertiesPane(&host);
        InstallPlanSections();
        InstallFloorPlanLayouts();
        // Entries 13 and 26 get distinct values so TitlesFollowTheDisplayFlags can tell which
        // entry a title's colour came from.
        ColorTable[13] = 0x0000ff;
        ColorTable[26] = 0x00ffff;
        // Symbol default edits write into the test's TempHome, and TearDown clears the path again.
        SymbolDefaultInventoryFile = home.file(QStringLiteral("Default Inventory Database.dat"));
        // Ask answers yes to every question and keeps its prompt;
        // TheCursorSymbolsDefaultsAreEdited expects exactly one such prompt.
        InventorySectionServices.Ask = [this](const QString &prompt, const QString &) {
            asked << prompt;
            return true;
        };
        // Notify only records its prompt, and GroupsReplaceOrAddWithinTheLimit reads the refusals
        // from notices.
        InventorySectionServices.Notify = [this](const QString &prompt, const QString &) { notices << prompt; };
    }
    // Besides the pane and sections, TearDown puts back the globals the tests set directly:
    // VersionInfo, SymbolPlacementState, InventoryDetailedView and the default inventory file
    // path.
    void TearDown() override
    {
        ReleasePropertiesPane();
        ClearPropertiesSections();
        ResetPropertiesLayoutBuilders();
        ResetInventorySectionServices();
        ResetVersionInfo(VersionInfo);
        SymbolPlacementState = SymbolPlacementStateRecord();
        InventoryDetailedView = 0;
        SymbolDefaultInventoryFile.clear();
        MainDrawing().clear();
    }

    // Rebuilds the pane for a layout code from CurrentSelectionInfo. The pane tag is cleared
    // first, so every build starts from the same tag whatever the previous build left.
    void Build(long code)
    {
        SetPropertiesPaneTag(QString());
        SetupPropertiesWindow(code, CurrentSelectionInfo, true);
    }
    // isVisibleTo the parent tells whether the widget was placed rather than hidden, independent
    // of whether its window is on screen. A null widget counts as not shown.
    static bool Shown(QWidget *w) { return w && w->isVisibleTo(w->parentWidget()); }
    InventorySection *Inventory() { return PropertiesInventorySection(); }
    QString Text(const QString &name)
    {
        const auto *l = Inventory()->findChild<QLabel *>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Finds or creates the category-1 sub-category property record for s and writes flags as its
    // property "1", ended by QChar(255). With no record, Power's title reads invisible;
    // SetSubCategoryFlags(4, 1) makes the title plain.
    void SetSubCategoryFlags(long s, long flags)
    {
        vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), GetSubCategoryPropertiesName(1, s));
        if (!rec) {
            // The properties layer is added only when missing, so repeated calls never add it
            // twice.
            if (!MainDrawing().layers().find(PropertiesLayerName()))
                MainDrawing().layers().add(PropertiesLayerName());
            rec = vd::createEntity(vd::EntityKind::Rect, &MainDrawing());
            rec->setLayerName(PropertiesLayerName());
            rec->setLabel(GetSubCategoryPropertiesName(1, s));
            MainDrawing().add(rec);
        }
        SetObjectXProperty(rec, QStringLiteral("1"), QString::number(flags) + QChar(255));
    }

    TempHome home;
    QWidget host;
    QStringList asked, notices;
};

} // namespace

TEST_F(FloorPlanLayoutTest, TitlesFollowTheDisplayFlags)
{
    long colour = 0;
    // Flags 1 give the plain title and a colour of -1, and flags 3 add the lock note with
    // ColorTable[26]. Flags 2 lack the visible bit, so the title reads invisible with
    // ColorTable[13] even though the lock bit is set.
    EXPECT_EQ(SubCategoryGeneralTitle(1, 1, colour), "Walls/Windows/Doors - General");
    EXPECT_EQ(colour, -1);
    EXPECT_EQ(SubCategoryGeneralTitle(1, 3, colour), "Walls/Windows/Doors - General (Currently Locked)");
    EXPECT_EQ(colour, ColorTable[26]);
    EXPECT_EQ(SubCategoryGeneralTitle(4, 2, colour), "Power - General (Currently Invisible)");
    EXPECT_EQ(colour, ColorTable[13]);
    // A circuit: both visible bits decide; the sub-category's lock, never the circuit's.
    EXPECT_EQ(CircuitPropertiesTitle(4, 1, 0, colour), "Power Circuit (Currently Invisible)");
    // Sub-category flags 3 and circuit flags 1 are both visible, so the sub-category's lock
    // decides. In the last call the circuit's flags 3 carry a lock, yet the title stays plain with
    // colour -1.
    EXPECT_EQ(CircuitPropertiesTitle(5, 3, 1, colour), "Structured Circuit (Currently Locked)");
    EXPECT_EQ(colour, ColorTable[26]);
    EXPECT_EQ(CircuitPropertiesTitle(4, 1, 3, colour), "Power Circuit");
    EXPECT_EQ(colour, -1);
}

TEST_F(FloorPlanLayoutTest, SubCategoriesPlaceTheirSections)
{
    // Power, lock level 2, no record: the count is placed without its add button.
    VersionInfo.EditLockLevel = 2;
    // With no record, Power reads invisible, as the title below shows. Lock level 2 still places
    // the circuit-general section and hides only its add button.
    Build(1200);
    EXPECT_EQ(PropertiesTitle(), "Power - General (Currently Invisible)");
    EXPECT_TRUE(Shown(PropertiesLayerControl()));
    ASSERT_TRUE(Shown(PropertiesCircuitGeneral()));
    EXPECT_FALSE(PropertiesCircuitGeneral()->ctcmdPropertiesAddCircuit->isVisibleTo(PropertiesCircuitGeneral()));

    // Visible: the add button shows; another lock level places Layer Control only.
    SetSubCategoryFlags(4, 1);
    Build(1200);
    EXPECT_EQ(PropertiesTitle(), "Power - General");
    EXPECT_TRUE(PropertiesCircuitGeneral()->ctcmdPropertiesAddCircuit->isVisibleTo(PropertiesCircuitGeneral()));
    VersionInfo.EditLockLevel = 1;
    // Lock level 1 with the same visible record drops the circuit-general section and keeps Layer
    // Control.
    Build(1200);
    EXPECT_TRUE(Shown(PropertiesLayerControl()));
    EXPECT_FALSE(Shown(PropertiesCircuitGeneral()));

    // A new home run: the title alone.
    Build(1202);
    EXPECT_EQ(PropertiesTitle(), "Power - New Home Run");
    EXPECT_FALSE(Shown(PropertiesLayerControl()));
    // A code without a row leaves the title as it was and places nothing.
    Build(1015);
    EXPECT_EQ(PropertiesTitle(), "Power - New Home Run");
}

TEST_F(FloorPlanLayoutTest, AppliancesCarryAnInventorySectionAndPlumbingNone)
{
    // MainInventoryIndex 0 means no main item yet, but unlike the -2 below it still lets the
    // selection carry inventory.
    CurrentSelectionInfo.MainInventoryIndex = 0;
    CurrentSelectionInfo.PenColor = 1;
    Build(1037);
    EXPECT_TRUE(Shown(Inventory()));
    // The same selection under 1048 gets no inventory section, so placement depends on the code as
    // well as on the selection.
    Build(1048);
    EXPECT_FALSE(Shown(Inventory()));
    // Selections that cannot carry inventory get no section.
    CurrentSelectionInfo.MainInventoryIndex = -2;
    Build(1213);
    EXPECT_FALSE(Shown(Inventory()));
}

TEST_F(FloorPlanLayoutTest, InventoryRowsViewsAndTheMixedItemNote)
{
    SymbolDBInfo = {BlankProjectItem(), Item("Receptacle", 0.89f), Item("Box", 0.52f), Item("Plate", 0.38f),
                    Item("Other", 1.0f)};
    // No main item: "(Select...)" and no edit button.
    SetupPropertiesDbInfo(1, QString(), 0, QString(), QString(), QString(), true, -1, 0);
    EXPECT_EQ(Inventory()->ctcmdPropertiesdbInfo->text(), "(Select...)");
    EXPECT_EQ(Inventory()->findChild<QPushButton *>("ctcmdPropertiesdbInfoEdit"), nullptr);

    // Main item 1, one shared additional item with a blank quantity, two not shared.
    InventoryDetailedView = 1;
    // The arguments read as follows: main item 1, shared additional entry "2" with an empty
    // quantity list, and "3;4" as the items not shared by every object. The note below counts
    // those as (2).
    SetupPropertiesDbInfo(1, QString(), 1, QStringLiteral("2"), QString(), QStringLiteral("3;4"), true, -1, 0);
    EXPECT_EQ(Inventory()->ctcmdPropertiesdbInfo->text(), "(Delete...)");
    EXPECT_NE(Inventory()->findChild<QPushButton *>("ctcmdPropertiesdbInfoEdit"), nullptr);
    EXPECT_EQ(Text("cttextPropertiesdbInfoCaption_2"), "Additional Inventory Item #1:");
    EXPECT_EQ(Inventory()->findChild<QLineEdit *>("ctneditPropertiesdbInfoQuantity_2")->text(), "");
    EXPECT_EQ(Text("cttextPropertiesdbInfoText_1"), "Receptacle");
    // For two items, the detailed view gives more than two text labels, which is more than the
    // compact view below.
    const int detailedRows = int(Inventory()->findChildren<QLabel *>(QRegularExpression("^cttextPropertiesdbInfoText_")).size());
    EXPECT_GT(detailedRows, 2);
    ASSERT_NE(Inventory()->lblMixedItemMessage, nullptr);
    EXPECT_TRUE(Inventory()->lblMixedItemMessage->text().startsWith(
        "The additional inventory items show above in green are being used by all of the objects"));
    EXPECT_TRUE(Inventory()->lblMixedItemMessage->text().endsWith(
        "there are (2) additional inventory items that are not shown because they are not being used by all of the "
        "hightlighted objects."));

    // The compact view: one field an item, its caption out of sight.
    InventoryDetailedView = 0;
    // The compact view with entry "2", quantity "1" and no unshared items gives exactly two text
    // labels, one for each item. No mixed note is made, since nothing is left out.
    SetupPropertiesDbInfo(1, QString(), 1, QStringLiteral("2"), QStringLiteral("1"), QString(), true, -1, 0);
    EXPECT_EQ(Inventory()->findChildren<QLabel *>(QRegularExpression("^cttextPropertiesdbInfoText_")).size(), 2);
    // A negative x puts the caption left of the section's edge, out of sight without being hidden.
    EXPECT_LT(Inventory()->findChild<QLabel *>("cttextPropertiesdbInfoLabel_1")->x(), 0);
    EXPECT_EQ(Inventory()->lblMixedItemMessage, nullptr);

    // The rows leave every toolbar button open to the mouse, inside a narrow pane.
    for (int index : {1, 3, 5, 6, 8, 9}) {
        auto *button = Inventory()->findChild<QToolButton *>(QStringLiteral("cttbPropertiesAdditionalInventory_%1").arg(index));
        ASSERT_NE(button, nullptr);
        const QPoint centre = button->mapTo(Inventory(), button->rect().center());
        EXPECT_EQ(Inventory()->childAt(centre), button) << index;
        EXPECT_LE(button->mapTo(Inventory(), QPoint(button->width(), 0)).x(), Inventory()->width()) << index;
    }
    // So are the rows' delete and edit buttons.
    for (QPushButton *button : Inventory()->findChildren<QPushButton *>())
        if (button->isVisibleTo(Inventory())) {
            EXPECT_LE(button->mapTo(Inventory()->parentWidget(), QPoint(button->width(), 0)).x(),
                      Inventory()->parentWidget()->width())
                << button->objectName().toStdString();
        }

    // With one hidden item and false, the note switches to the singular wording.
    EXPECT_EQ(MixedInventoryMessage(1, false),
              "There is (1) additional inventory item that is not shown because it is not being used by all of the "
              "hightlighted objects.");
}

TEST_F(FloorPlanLayoutTest, TheCursorSymbolsDefaultsAreEdited)
{
    // The cursor symbol is sub-category 4, item type 1, mode 2, with text RECEPTACLES. The
    // default-record lookups below pass the same 4, 1, 2.
    SymbolPlacementState.SubCategory = 4;
    SymbolPlacementState.ItemType = 1;
    SymbolPlacementState.Mode = 2;
    SymbolPlacementState.Text = QStringLiteral("RECEPTACLES");
    const ProjectInventoryItem receptacle = Item("Receptacle", 0.89f), box = Item("Box", 0.52f);
    QStringList categories;
    ProjectInventoryItem chosen = receptacle;
    // The chooser records the category key it is given and returns whatever chosen holds at that
    // moment, so reassigning chosen changes what the next press picks.
    InventorySectionServices.ChooseItem = [&](const QString &key) {
        categories << key;
        CurrentInventoryItem = chosen;
        return true;
    };
    // First argument 2 points the section at the cursor symbol's defaults, where
    // TheSelectionsItemsAreEdited passes 1 for the selection.
    SetupPropertiesDbInfo(2, QString(), 0, QString(), QString(), QString(), true, -1, 0);
    // The main item goes to the file, restricted to the symbol's category.
    InventoryMainButtonPress();
    EXPECT_EQ(categories, QStringList{"RECEPTACLES"});
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 1, 2, 0, 1), 1);
    // An additional item twice: one entry of quantity 2.
    chosen = box;
    // Toolbar index 1 adds an additional item. Adding Box twice merges into one entry with
    // quantity 2 rather than making a second entry.
    InventoryToolbarPress(1);
    InventoryToolbarPress(1);
    QString entries, quantities;
    GetSymbolDefaultAdditionalLists(nullptr, 4, 1, 2, entries, quantities);
    EXPECT_EQ(entries, "2");
    EXPECT_EQ(quantities, "2");
    // A quantity of 0 is none: nothing is stored; 1 is.
    SetupPropertiesDbInfo(2, QString(), 1, entries, quantities, QString(), true, -1, 0);
    // Entering 0 returns 0 and leaves the stored quantity at 2; entering 1 returns 1 and stores
    // it.
    EXPECT_EQ(InventoryQuantityLeft(2, QStringLiteral("0")), 0);
    GetSymbolDefaultAdditionalLists(nullptr, 4, 1, 2, entries, quantities);
    EXPECT_EQ(quantities, "2");
    EXPECT_EQ(InventoryQuantityLeft(2, QStringLiteral("1")), 1);
    GetSymbolDefaultAdditionalLists(nullptr, 4, 1, 2, entries, quantities);
    EXPECT_EQ(quantities, "1");
    // Deleting every additional item leaves the main entry.
    InventoryToolbarPress(3);
    GetSymbolDefaultAdditionalLists(nullptr, 4, 1, 2, entries, quantities);
    EXPECT_EQ(entries, "");
    EXPECT_EQ(FindSymbolDefaultInventoryRecord(nullptr, 4, 1, 2, 0, 1), 1);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(FloorPlanLayoutTest, TheSelectionsItemsAreEdited)
{
    if (!MainDrawing().layers().find(QStringLiteral("POWER")))
        MainDrawing().layers().add(QStringLiteral("POWER"));
    vd::Document &doc = MainDrawing();
    std::vector<vd::EntityPtr> outlets;
    for (int i = 0; i < 2; ++i) {
        auto insert = vd::createEntity(vd::EntityKind::Rect, &doc);
        insert->setLayerName(QStringLiteral("POWER"));
        // This is the same label as the outlet in GroupsReplaceOrAddWithinTheLimit, where the
        // group chooser is handed its RECEPTACLES field as the key.
        insert->setLabel(QStringLiteral("1,4,1,1,1,1,1,0,0,100,4,2,Outlet,Outlets,,RECEPTACLES,Circuit 1,,,"));
        doc.add(insert);
        // Adding each outlet to set "0" makes it part of the selection that AnalyzeSelectionSet
        // reads.
        doc.sets().open(QStringLiteral("0"))->add(insert);
        outlets.push_back(insert);
    }
    InventorySectionServices.ChooseItem = [](const QString &) {
        CurrentInventoryItem = Item("Receptacle", 0.89f);
        return true;
    };
    AnalyzeSelectionSet(QStringLiteral("0"));
    SetupPropertiesDbInfo(1, QString(), 0, QString(), QString(), QString(), true, -1, 0);
    // The main press writes the chosen item's index, 1, into label field 15 of every selected
    // outlet.
    InventoryMainButtonPress();
    for (const vd::EntityPtr &e : outlets)
        EXPECT_EQ(GetEntityLabelField(*e, 15), "1");
    // Adding the same Receptacle as an additional item writes index 1 into field 19 and a quantity
    // of 1 into field 20 of each outlet.
    InventoryToolbarPress(1);
    for (const vd::EntityPtr &e : outlets) {
        EXPECT_EQ(GetEntityLabelField(*e, 19), "1");
        EXPECT_EQ(GetEntityLabelField(*e, 20), "1");
    }
    InventoryQuantityLeft(1, QStringLiteral("3"));
    // The quantity of 3 is checked on the second outlet, so the edit reached more than the first
    // selected object.
    EXPECT_EQ(GetEntityLabelField(*outlets[1], 20), "3");
    // The chooser returned Receptacle both times, so SymbolDBInfo holds only the blank and that
    // item: a repeated choice adds no entry.
    EXPECT_EQ(SymbolDBInfo.size(), 2);
}

TEST_F(FloorPlanLayoutTest, GroupsReplaceOrAddWithinTheLimit)
{
    if (!MainDrawing().layers().find(QStringLiteral("POWER")))
        MainDrawing().layers().add(QStringLiteral("POWER"));
    auto outlet = vd::createEntity(vd::EntityKind::Rect, &MainDrawing());
    outlet->setLayerName(QStringLiteral("POWER"));
    outlet->setLabel(QStringLiteral("1,4,1,1,1,1,1,0,0,100,4,2,Outlet,Outlets,,RECEPTACLES,Circuit 1,,,"));
    MainDrawing().add(outlet);
    MainDrawing().sets().open(QStringLiteral("0"))->add(outlet);
    AnalyzeSelectionSet(QStringLiteral("0"));

    // The groups folder is pointed into TempHome. Restore puts the old path back in its
    // destructor, so an ASSERT that returns early still leaves the path unchanged.
    const QString savedGroups = InventoryGroupsPath;
    InventoryGroupsPath = home.file(QStringLiteral("Inventory Groups"));
    struct Restore
    {
        QString path;
        ~Restore() { InventoryGroupsPath = path; }
    } restore{savedGroups};
    const ProjectInventoryItem box = Item("Box", 0.52f);
    // Writes a group file holding the blank, Receptacle as the main item, and the additional
    // extras, each with Long9 set to 2. With one extra it is Box; otherwise the extras are
    // distinct "Extra n" items, so none merge.
    auto group = [&](const QString &name, int additional) {
        ProjectItemArray items{BlankProjectItem(), Item("Receptacle", 0.89f)};
        for (int i = 0; i < additional; ++i) {
            ProjectInventoryItem extra = additional == 1 ? box : Item(QStringLiteral("Extra %1").arg(i), 1.0f);
            extra.Long9 = 2;
            items.append(extra);
        }
        const QString path = InventoryGroupsPath + QLatin1Char('/') + name + QStringLiteral(".dbg");
        EXPECT_EQ(WriteInventoryGroupFile(path, items), 0);
        return path;
    };
    // 41 distinct additional items exceed what the outlet can take, so the replace press is
    // refused.
    QString chosen = group(QStringLiteral("Big"), 41);
    // The group chooser checks that it is handed the outlet's RECEPTACLES key and returns whatever
    // path chosen holds.
    InventorySectionServices.ChooseGroup = [&](const QString &key) {
        EXPECT_EQ(key, "RECEPTACLES");
        return chosen;
    };
    // 41 additional items are refused and nothing changes.
    InventoryToolbarPress(5);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].endsWith("You cannot add any more inventory items to these objects."));
    EXPECT_EQ(GetEntityLabelField(*outlet, 15), "");

    // Replacing sets the main item and the group's quantities; adding it again doubles them.
    chosen = group(QStringLiteral("Small"), 1);
    // Toolbar index 5 replaces: field 15 gets main item 1 and field 20 the group's quantity 2.
    // Index 6 adds the group again, raising that quantity from 2 to 4.
    InventoryToolbarPress(5);
    EXPECT_EQ(GetEntityLabelField(*outlet, 15), "1");
    EXPECT_EQ(GetEntityLabelField(*outlet, 20), "2");
    InventoryToolbarPress(6);
    EXPECT_EQ(GetEntityLabelField(*outlet, 19), "2");
    EXPECT_EQ(GetEntityLabelField(*outlet, 20), "4");

    // A group whose main item belongs elsewhere is refused with the category message.
    ProjectItemArray lights{BlankProjectItem(), Item("Lamp", 3.0f)};
    // Pointing Lamp at another item file gives the group a main item outside the outlet's class.
    // Loading it is refused, and field 15 keeps its 1.
    lights[1].ItemFileName.set(QStringLiteral("LIGHTS_CEILING FIXTURES.zqi"));
    chosen = InventoryGroupsPath + QStringLiteral("/Lights.dbg");
    ASSERT_EQ(WriteInventoryGroupFile(chosen, lights), 0);
    InventoryToolbarPress(5);
    EXPECT_EQ(notices.last(), "The inventory group that you are trying to load uses a main inventory of 'Ceiling fixtures "
                              "Lights' and cannot be used on a symbol class of 'Receptacles'. ");
    EXPECT_EQ(GetEntityLabelField(*outlet, 15), "1");
}
