/*
 * Checks the main menu the form builds against a table of every command. For each entry it checks
 * id, parent, caption, shortcut, separator and radio group, its place and order in the visible
 * QMenus, and the QShortcut bound to each key. Menu() looks entries up by id. Tests set the form's
 * state through SetMainFormForUsage, the start-up default setters and the MainServices callbacks,
 * emit PopupInit as a refresh, and read back enabled, visible, checked and caption states. Helpers
 * turn the table's "; "-joined key strings into key sequences, so both the bound shortcuts and the
 * text after the tab can be compared.
 */
#include "window_test_util.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <set>

namespace {
// The menu bar as users see it once built: id, the menu holding it, caption, key,
// separator above, radio group.
struct Row
{
    // A parent of 0 puts the entry on the menu bar itself. Otherwise the parent is the id of the
    // entry whose popup holds it.
    long id, parent;
    const char *caption, *key;
    bool sep;
    // Entries sharing a non-zero group form one radio set, and 0 means no group.
    int group;
};

// Listed in the order the entries are built, which the first test compares with Menu()->Ids().
// Several entries have no caption at build time, among them the hidden-at-start ids 103 to 107 and
// 119 to 122.
const Row Expected[] = {
    {1, 0, "&File", "", false, 0}, {2, 0, "&Edit", "", false, 0}, {3, 0, "&Zoom", "", false, 0},
    {4, 0, "&Reports", "", false, 0}, {5, 0, "&Libraries", "", false, 0},
    {290, 0, "Background Image", "", false, 0}, {6, 0, "&Project", "", false, 0},
    {7, 0, "&Options", "", false, 0}, {8, 0, "&Tools", "", false, 0}, {9, 0, "&Help", "", false, 0},
    // File
    {100, 1, "New Project", "", true, 0}, {101, 100, "Default New Project", "Ctrl+N", true, 0},
    {102, 100, "Blank Project", "Ctrl+Shift+B", true, 0},
    {108, 100, "Browse For New Project Template...", "Ctrl+Shift+T", true, 0},
    {103, 100, "", "Ctrl+Shift+N", true, 0}, {104, 100, "", "", true, 0}, {105, 100, "", "", true, 0},
    {106, 100, "", "", true, 0}, {107, 100, "", "", true, 0}, {109, 1, "&Open Project...", "Ctrl+O", true, 0},
    {110, 1, "&Save Project", "Ctrl+S", true, 0}, {111, 1, "Save Project &As...", "", false, 0},
    {112, 1, "Save As New Project Template...", "", false, 0}, {113, 1, "Export", "", true, 0},
    {114, 113, "as PDF (Portable Document Format)...", "Ctrl+D", false, 0}, {117, 113, "as Image...", "", false, 0},
    {118, 1, "Print...", "Ctrl+P", true, 0}, {119, 1, "", "", true, 0}, {120, 1, "", "", false, 0},
    {121, 1, "", "", false, 0}, {122, 1, "", "", false, 0}, {123, 1, "E&xit", "Ctrl+Q", true, 0},
    // Edit
    {124, 2, "Undo", "Ctrl+Z", true, 0}, {125, 2, "Redo", "Ctrl+Y; Ctrl+Shift+Z", false, 0},
    {126, 2, "Select All On Current Layer", "Ctrl+U", true, 0}, {127, 2, "Select All", "Ctrl+A", false, 0},
    {137, 2, "Select All By Object Type", "Ctrl+E", false, 0}, {128, 2, "Cu&t", "Ctrl+X", true, 0},
    {129, 2, "&Copy", "Ctrl+C", false, 0}, {130, 2, "&Paste", "Ctrl+V", false, 0}, {131, 2, "&Delete", "", true, 0},
    {132, 2, "Object Alignment", "", true, 0}, {133, 132, "Align Left", "Ctrl+Alt+L", false, 0},
    {134, 132, "Align Right", "Ctrl+Alt+R", false, 0}, {135, 132, "Align Top", "Ctrl+Alt+T", false, 0},
    {136, 132, "Align Bottom", "Ctrl+Alt+B", false, 0}, {138, 2, "Insert A Snippet...", "Ctrl+T", true, 0},
    {140, 2, "Save As Snippet...", "", false, 0}, {141, 2, "Insert A Graphic Object...", "Ctrl+G", true, 0},
    {143, 2, "Save As Graphic Object...", "", false, 0}, {142, 2, "Explode Graphic Object", "", false, 0},
    {144, 2, "Insert A Smart Block...", "Ctrl+B", true, 0},
    // Zoom
    {147, 3, "Zoom In", "F8", true, 0}, {148, 3, "Zoom Out", "F9", false, 0}, {149, 3, "Zoom Extents", "F10", false, 0},
    {150, 3, "Zoom Currently Selected Items", "F11", false, 0}, {151, 3, "Zoom Previous", "F12", false, 0},
    {152, 3, "Zoom To Page", "", true, 0}, {153, 152, "Page 1", "Ctrl+1", true, 0},
    {154, 152, "Page 2", "Ctrl+2", false, 0}, {155, 152, "Page 3", "Ctrl+3", false, 0},
    {156, 152, "Page 4", "Ctrl+4", false, 0}, {157, 152, "Page 5", "Ctrl+5", false, 0},
    {158, 152, "Page 6", "Ctrl+6", false, 0}, {159, 152, "Page 7", "Ctrl+7", false, 0},
    {160, 152, "Page 8", "Ctrl+8", false, 0}, {161, 152, "Page 9", "Ctrl+9", false, 0},
    // Reports, Libraries
    {164, 4, "Project Report...", "Ctrl+R", true, 0}, {172, 5, "Library Organizer", "", true, 0},
    {173, 172, "Wall/Window/Doors...", "", false, 0}, {174, 172, "Electrical Appliances...", "", false, 0},
    {175, 172, "Plumbing Fixtures...", "", false, 0}, {176, 172, "Power...", "", false, 0},
    {177, 172, "Structured...", "", false, 0}, {178, 5, "Rebuild Symbol Libraries", "", true, 0},
    // Background Image
    {291, 290, "Set Page 1", "", true, 0}, {292, 290, "Set Page 2", "", false, 0},
    {293, 290, "Set Page 3", "", false, 0}, {294, 290, "Set Page 4", "", false, 0},
    {295, 290, "Set Page 5", "", false, 0}, {296, 290, "Set Page 6", "", false, 0},
    {297, 290, "Set Page 7", "", false, 0}, {298, 290, "Set Page 8", "", false, 0},
    {299, 290, "Set Page 9", "", false, 0},
    {281, 290, "Show Page 1 Image", "", true, 0}, {282, 290, "Show Page 2 Image", "", false, 0},
    {283, 290, "Show Page 3 Image", "", false, 0}, {284, 290, "Show Page 4 Image", "", false, 0},
    {285, 290, "Show Page 5 Image", "", false, 0}, {286, 290, "Show Page 6 Image", "", false, 0},
    {287, 290, "Show Page 7 Image", "", false, 0}, {288, 290, "Show Page 8 Image", "", false, 0},
    {289, 290, "Show Page 9 Image", "", false, 0},
    // Project
    {180, 6, "Owner Information...", "", true, 0}, {182, 6, "Access", "", true, 0},
    {184, 182, "Display/Editing Options...", "", false, 0}, {185, 182, "Printing Options...", "", false, 0},
    {186, 182, "Exporting Options...", "", false, 0}, {187, 182, "Set Owner Information Password...", "", false, 0},
    {188, 182, "Set Display/Editing Password...", "", false, 0}, {189, 182, "Set Printing Password...", "", false, 0},
    {190, 182, "Set Exporting Password...", "", false, 0},
    {181, 6, "Additional Inventory For This Project...", "", true, 0},
    {183, 6, "Set The Inventory 'Retail Cost' Calculation Percentage For This Project...", "", true, 0},
    // Options
    {191, 7, "Measurement Scale", "", true, 0}, {192, 191, "US Standard", "", false, 1},
    {193, 191, "Metric", "", false, 1}, {194, 7, "Measurement Display", "", true, 0},
    {195, 194, "US Standard Display", "", true, 0}, {196, 195, "Feet, Inches (10 Feet 6 Inches)", "", false, 2},
    {197, 195, "Ft. In.(10 Ft. 6 In.)", "", false, 2}, {198, 195, "Ft, In (10 Ft 6 In)", "", false, 2},
    {199, 195, "Feet, Decimal (10.5 Feet)", "", false, 2}, {200, 195, "Ft., Decimal (10.5 Ft.)", "", false, 2},
    {201, 195, "Ft, Decimal (10.5 Ft)", "", false, 2}, {202, 195, "Tic Marks (10' 6'')", "", false, 2},
    {203, 195, "Tic Marks With Dash (10' - 6'')", "", false, 2}, {204, 195, "Tic Marks, Decimal (10.5')", "", false, 2},
    {205, 195, "Inches (126 Inches)", "", false, 2}, {206, 195, "In. (126 In.)", "", false, 2},
    {207, 195, "In (126 In)", "", false, 2}, {208, 195, "Tic Inches (126'')", "", false, 2},
    {209, 195, "Display Partial Inches As A Fraction", "", true, 3},
    {210, 195, "Display Partial Inches As Decimal", "", false, 3}, {211, 194, "Metric Display", "", true, 0},
    {212, 211, "Meters, Millimeters (10 Meters 500 Millimeters)", "", false, 4},
    {213, 211, "M, mm (10 M, 500 mm)", "", false, 4}, {214, 211, "Meters, Decimal (10.5 Meters)", "", false, 4},
    {215, 211, "M, Decimal (10.5 Meters)", "", false, 4}, {216, 211, "mm (10500 mm)", "", false, 4},
    {217, 7, "Auto Rotate Objects To Wall", "", true, 0}, {218, 7, "Auto Space Objects From Wall", "", false, 0},
    {219, 7, "Auto Snap Wall To Wall", "", false, 0}, {222, 7, "All Walls Are Filled", "Ctrl+W", true, 0},
    {223, 7, "Set How An Object Snaps And Rotates When Near A Wall...", "", true, 0},
    {224, 7, "Set Circuit ID Font Options...", "", true, 0},
    {225, 7, "Add Circuit ID Text Box When Adding New Symbols", "", false, 0},
    {221, 7, "Load The Last Project When Program Starts", "", true, 0}, {231, 7, "Show Drawing Tool Tips", "", true, 0},
    {232, 231, "Never", "", false, 5}, {233, 231, "Only Once For Each New Object", "", false, 5},
    {234, 231, "All The Time", "", false, 5},
    {235, 7, "Check For Program Updates When Program Starts", "", true, 0},
    // Tools
    {240, 8, "Show Page Ruler", "", true, 0}, {241, 8, "Show Floor Plan Ruler", "", false, 0},
    {242, 8, "Inventory Manager...", "Ctrl+I", true, 0},
    // Help
    {260, 9, "Contents...", "F1", true, 0}, {279, 9, "Display Shortcut Key Reference...", "F2", true, 0},
    {264, 9, "Check For Program Updates...", "", true, 0}, {265, 9, "Web Sites", "", true, 0},
    {266, 265, "Quorvel Learning Center...", "", false, 0}, {267, 265, "Tellmar Software Home...", "", false, 0},
    {268, 265, "Quorvel...", "", false, 0},
    {270, 265, "Email Technical Support (General/Installation)...", "", false, 0}, {271, 265, "FAQ...", "", false, 0},
    {272, 265, "Report A Bug...", "", false, 0}, {273, 9, "Trouble Shooting", "", true, 0},
    {274, 273, "View Library Build Log...", "", false, 0},
    {275, 273, "Create Inventory Record Id Numbers...", "", true, 0}, {277, 273, "Create All Log Files", "", true, 0},
    {276, 273, "Open Log File Folder...", "", true, 0}, {278, 9, "About Quorvel...", "", true, 0},
};

// Save, Save As, the template save, Export, Print, and every top menu except File and Help.
const std::set<long> DisabledWithoutProject = {110, 111, 112, 113, 118, 2, 3, 4, 5, 6, 7, 8, 290};
const std::set<long> HiddenAtStart = {103, 104, 105, 106, 107, 119, 120, 121, 122};

// A command's keys: one or more, joined by "; ".
QList<QKeySequence> Keys(const char *key)
{
    // PortableText parses the table's "Ctrl+..." spelling the same way on every platform.
    return QKeySequence::listFromString(QString::fromLatin1(key), QKeySequence::PortableText);
}

// NativeText gives the keys as the platform writes them, which is the form expected after the tab
// in an action's text.
QString KeyText(const char *key) { return QKeySequence::listToString(Keys(key), QKeySequence::NativeText); }

// The action drawn just before this one in its menu (nullptr for the first).
QAction *ActionBefore(QMenu *menu, QAction *action)
{
    const QList<QAction *> list = menu->actions();
    const qsizetype i = list.indexOf(action);
    // An action missing from the menu gives index -1, and so also nullptr.
    return i > 0 ? list[i - 1] : nullptr;
}
} // namespace

class MenuTest : public MainWindowTest
{
};

TEST_F(MenuTest, EveryIdHasItsPlaceCaptionKeySeparatorAndGroup)
{
    // A freshly built bar, before the start-up defaults rewrite nine captions.
    MainForm->BuildMenu();
    std::set<long> seen;
    for (const Row &r : Expected) {
        SCOPED_TRACE(r.id);
        seen.insert(r.id);
        const MenuItem *item = Menu()->FindControl(r.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Parent, r.parent);
        EXPECT_EQ(item->Caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(item->Key, QString::fromLatin1(r.key));
        EXPECT_EQ(item->BeginGroup, r.sep);
        EXPECT_EQ(item->RadioGroup, r.group);
        EXPECT_EQ(item->Visible, !HiddenAtStart.count(r.id));
        // Only 277 may be checked when the bar has just been built.
        EXPECT_FALSE(item->Checked && r.id != 277);

        // What the user sees: the entry sits in its parent's menu with a line above it
        // when it has one, and shows its key.
        if (r.parent == 0) {
            // Top-level entries are checked only for their presence on the bar.
            EXPECT_TRUE(MainForm->MenuBar()->actions().contains(item->Action));
            continue;
        }
        QMenu *parent = Menu()->FindControl(r.parent)->Popup;
        ASSERT_TRUE(parent->actions().contains(item->Action));
        const QAction *before = ActionBefore(parent, item->Action);
        // A separator directly above the entry must exist exactly when the table asks for one.
        EXPECT_EQ(before != nullptr && before->isSeparator(), r.sep);
        // Drop-down list entries skip the text check. Other entries must show the caption, a tab,
        // then the keys in native text.
        if (item->Kind != MenuKind::DropDownList) {
            const QString text = item->Action->text();
            EXPECT_EQ(text.section(QLatin1Char('\t'), 0, 0), QString::fromUtf8(r.caption));
            EXPECT_EQ(text.section(QLatin1Char('\t'), 1), KeyText(r.key));
        }
        const QShortcut *binding = Menu()->Binding(r.id);
        // A QShortcut exists exactly for entries with a key and holds all of its keys, so 125
        // answers to both Ctrl+Y and Ctrl+Shift+Z.
        EXPECT_EQ(binding != nullptr, *r.key != 0);
        if (binding) {
            EXPECT_EQ(binding->keys(), Keys(r.key));
        }
    }
    // No item beyond the table, and the order of every menu is the table's.
    EXPECT_EQ(Menu()->Ids().size(), seen.size());
    std::vector<long> order;
    for (const Row &r : Expected)
        order.push_back(r.id);
    std::vector<long> tableOrder;
    for (long id : Menu()->Ids())
        tableOrder.push_back(id);
    // Ids() must list the entries in the table's order.
    EXPECT_EQ(tableOrder, order);
    EXPECT_EQ(Menu()->FindControl(137)->Kind, MenuKind::DropDownList);
    // An unknown id gives nullptr.
    EXPECT_EQ(Menu()->FindControl(999), nullptr);
}

TEST_F(MenuTest, EnabledStateWithAndWithoutAProject)
{
    // Runs first without a project and then with one, on the same window.
    for (bool project : {false, true}) {
        SetMainFormForUsage(project);
        for (const Row &r : Expected) {
            SCOPED_TRACE(QStringLiteral("id %1 project %2").arg(r.id).arg(project).toStdString());
            // With a project every entry is enabled. Without one, only the ids in
            // DisabledWithoutProject are off.
            const bool expected = project || !DisabledWithoutProject.count(r.id);
            EXPECT_EQ(Menu()->IsEnabled(r.id), expected);
            // The entry the user sees agrees, where its menus can be opened at all.
            const MenuItem *item = Menu()->FindControl(r.id);
            // An entry is reachable when it is visible and every menu up its Parent chain to the
            // bar is enabled. Only then is its QAction compared.
            bool reachable = item->Visible;
            for (long p = r.parent; p != 0; p = Menu()->FindControl(p)->Parent)
                reachable = reachable && Menu()->IsEnabled(p);
            if (reachable) {
                EXPECT_EQ(item->Action->isEnabled(), expected);
            }
        }
    }
}

TEST_F(MenuTest, DisabledMenusStayDisabledWhenTheWindowIsEnabledAgain)
{
    MainForm->setEnabled(false);
    EXPECT_FALSE(Menu()->FindControl(1)->Action->isEnabled()); // a disabled window greys every menu
    MainForm->setEnabled(true);
    EXPECT_TRUE(Menu()->FindControl(1)->Action->isEnabled());
    // Re-enabling the window restores File, but Edit stays greyed because it is still disabled
    // without a project. Only SetMainFormForUsage(true) turns it on.
    EXPECT_FALSE(Menu()->FindControl(2)->Action->isEnabled());
    SetMainFormForUsage(true);
    EXPECT_TRUE(Menu()->FindControl(2)->Action->isEnabled());
}

TEST_F(MenuTest, StartUpDefaultsSetChecksAndCaptions)
{
    struct Case
    {
        bool autoRotate, autoSpace;
        bool check217, enabled218, check218;
    };
    // Item 218 stays enabled in all three cases and is checked only when both rotate and space are
    // on.
    for (const Case &c : {Case{true, true, true, true, true}, Case{true, false, true, true, false},
                          Case{false, true, false, true, false}}) {
        MainForm->BuildMenu();
        AutoRotateObjectsToWall = c.autoRotate;
        AutoSpaceObjectsFromWall = c.autoSpace;
        SetMainMenuDefaults();
        EXPECT_EQ(Menu()->IsChecked(217), c.check217);
        EXPECT_EQ(Menu()->IsEnabled(218), c.enabled218);
        EXPECT_EQ(Menu()->IsChecked(218), c.check218);
    }
    // The three toggles take differing values, so a check read from the wrong setting would show.
    for (bool on : {false, true}) {
        AutoSnapWallToWall = on;
        LoadLastProjectOnStart = !on;
        CheckForUpdatesOnStart = on;
        SetMainMenuDefaults();
        EXPECT_EQ(Menu()->IsChecked(219), on);
        EXPECT_EQ(Menu()->IsChecked(221), !on);
        EXPECT_EQ(Menu()->IsChecked(235), on);
    }
    // After the defaults the editing captions lose their "&" marks ("Cu&t" becomes "Cut"), while
    // the key text after the tab stays.
    const std::pair<long, const char *> captions[] = {
        {124, "Undo"}, {125, "Redo"},     {128, "Cut"},    {129, "Copy"}, {130, "Paste"}, {131, "Delete"},
        {132, "Object Alignment"}, {126, "Select All On Current Layer"}, {127, "Select All"}};
    for (const auto &[id, caption] : captions)
        EXPECT_EQ(Menu()->Caption(id), QString::fromLatin1(caption)) << id;
    EXPECT_EQ(Menu()->FindControl(128)->Action->text(), "Cut\t" + KeyText("Ctrl+X"));

    // Item 277 takes its mark from "Create All Logs" when the bar is built.
    CreateAllLogs = 1;
    MainForm->BuildMenu();
    EXPECT_TRUE(Menu()->IsChecked(277));
    CreateAllLogs = 0;
    MainForm->BuildMenu();
    EXPECT_FALSE(Menu()->IsChecked(277));
}

TEST_F(MenuTest, CheckMarksAreTheProgramsNotQts)
{
    // Choosing a checked item runs its command; the check mark does not flip by itself.
    RecordCommands();
    SetMainFormForUsage(true);
    Menu()->SetChecked(219, true);
    // Triggering the checked item leaves both the program's mark and the action's check on, and
    // runs 219 once.
    Menu()->FindControl(219)->Action->trigger();
    EXPECT_TRUE(Menu()->IsChecked(219));
    EXPECT_TRUE(Menu()->FindControl(219)->Action->isChecked());
    EXPECT_EQ(ran, std::vector<long>{219});
    // An unchecked item shows no check box at all.
    Menu()->SetChecked(219, false);
    EXPECT_FALSE(Menu()->FindControl(219)->Action->isCheckable());
}

TEST_F(MenuTest, SeparatorLinesFollowTheGroupsShown)
{
    // The recent projects group (119..122) shows its line once one of them is shown.
    QAction *line = Menu()->FindControl(119)->Separator;
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    Menu()->SetVisible(120, true);
    EXPECT_TRUE(line->isVisible());
    Menu()->SetVisible(120, false);
    EXPECT_FALSE(line->isVisible());
    // 126 heads the group of 127 and 137: hiding 126 keeps the line for 127.
    Menu()->SetVisible(126, false);
    // The line stays because 127 and 137 below it still show.
    EXPECT_TRUE(Menu()->FindControl(126)->Separator->isVisible());
}

TEST_F(MenuTest, EditMenuRulesAtPopup)
{
    SetMainFormForUsage(true);
    struct Case
    {
        long category, onLayer, inCategory, undoPos, undoSteps;
        bool show126, enable127, show137, undo, redo;
    };
    const Case cases[] = {
        {1, 3, 3, 0, 0, true, true, true, false, false},   // floor plan with objects on the layer
        {1, 0, 2, 2, 2, false, true, true, true, false},   // objects elsewhere in the category
        {1, 0, 0, 1, 3, false, false, false, true, true},  // empty category
        {2, 4, 4, 0, 1, false, true, false, false, true},  // Documents: 126 and 137 hidden
        {2, 0, 0, 0, 0, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // The trace label packs category, onLayer and inCategory into one number, such as 133 for
        // the first case.
        SCOPED_TRACE(c.category * 100 + c.onLayer * 10 + c.inCategory);
        // The selected node is node 4 of the category. The count answers onLayer when asked for
        // only that node's default layer, and inCategory for any other layer list.
        MainServices.SelectedTreeCategory = [&] { return std::make_pair(c.category, 4L); };
        MainServices.TreeNodeCaption = [](long, long) { return QStringLiteral("Power"); };
        MainServices.CountEntitiesByFilter = [&](const QStringList &layers, const QStringList &) {
            return layers.size() == 1 && layers[0] == DefaultCategoryLayerName(c.category, 4) ? c.onLayer : c.inCategory;
        };
        MainServices.SelectableLayers = [](long) { return QStringList{"A", "B"}; };
        MainServices.UndoPosition = [&] { return c.undoPos; };
        MainServices.UndoStepCount = [&] { return c.undoSteps; };
        // Emitting PopupInit with the Edit entry makes the menu refresh from the services set
        // above.
        Q_EMIT Menu()->PopupInit(Menu()->FindControl(2));
        // Across the cases, 126 shows only in category 1 with objects on the layer, and 127 is
        // enabled when the category has objects. Item 137 shows in category 1 with objects. Undo
        // is enabled when the position is above 0, and Redo while it is below the step count, so
        // position 1 of 3 enables both.
        EXPECT_EQ(Menu()->IsVisible(126), c.show126);
        if (c.show126) {
            // The caption names the node that TreeNodeCaption gives.
            EXPECT_EQ(Menu()->Caption(126), "Select All On Current 'Power' Layer");
        }
        EXPECT_EQ(Menu()->IsEnabled(127), c.enable127);
        EXPECT_EQ(Menu()->IsVisible(137), c.show137);
        EXPECT_EQ(Menu()->IsEnabled(124), c.undo);
        EXPECT_EQ(Menu()->IsEnabled(125), c.redo);
    }
    // The list of 137 is rebuilt, with its keys.
    MainServices.SelectSpecificTypeList = [](QStringList &texts, QString &keys) {
        texts = {"Lines", "Outlets"};
        keys = "1;20";
    };
    Q_EMIT Menu()->PopupInit(Menu()->FindControl(2));
    EXPECT_EQ(Menu()->ListTexts(137), (QStringList{"Lines", "Outlets"}));
    EXPECT_EQ(Menu()->ListKeys(137), "1;20");
    EXPECT_EQ(Menu()->ListIndex(137), 0);

    // Nothing is refreshed while the window is disabled.
    MainServices.UndoPosition = [] { return 5L; };
    MainForm->setEnabled(false);
    Q_EMIT Menu()->PopupInit(Menu()->FindControl(2));
    EXPECT_FALSE(Menu()->IsEnabled(124));
}

TEST_F(MenuTest, ZoomAndBackgroundImageMenusFollowTheFloorPlanPages)
{
    SetMainFormForUsage(true);
    // With four floor-plan pages, pages 5 to 9 are hidden in both menus.
    MainServices.FloorPlanPageCount = [] { return 4L; };
    MainServices.PageHasBackgroundImage = [](long page) { return page == 2 || page == 3; };
    MainServices.PageBackgroundImageShown = [](long page) { return page == 2; };
    Q_EMIT Menu()->PopupInit(Menu()->FindControl(3));
    Q_EMIT Menu()->PopupInit(Menu()->FindControl(290));
    for (long n = 1; n <= 9; ++n) {
        // Zoom page n is id 152 + n, Set Page n is 290 + n, and Show Page n Image is 280 + n.
        EXPECT_EQ(Menu()->IsVisible(152 + n), n <= 4) << n;
        EXPECT_EQ(Menu()->IsVisible(290 + n), n <= 4) << n;
        // Show or hide only for a page with an image, checked while it shows.
        EXPECT_EQ(Menu()->IsVisible(280 + n), n == 2 || n == 3) << n;
    }
    EXPECT_TRUE(Menu()->IsChecked(282));
    EXPECT_FALSE(Menu()->IsChecked(283));
    // A page without an image offers Add, and one with an image offers Edit.
    EXPECT_EQ(Menu()->Caption(291), "Add Image To Page 1...");
    EXPECT_EQ(Menu()->Caption(292), "Edit Page 2 Image...");
    // Zoom commands take the state of toolbar buttons 18 to 22.
    MainForm->ctToolBar1()->SetEnabled(21, false);
    Q_EMIT Menu()->PopupInit(Menu()->FindControl(3));
    EXPECT_FALSE(Menu()->IsEnabled(150));
    EXPECT_TRUE(Menu()->IsEnabled(149));
}

TEST_F(MenuTest, OptionsMenuChecks)
{
    struct Case
    {
        // The cases check 196 plus the second value among 196 to 208, and 212 plus the fourth
        // among 212 to 216. For example, {1, 3, 1, 4} checks 199 and 216.
        MeasurementOptions o;
        long checkedUS, checkedMetric;
        // False for the decimal US formats in the table: 199, 200, 201 and 204.
        bool partialEnabled;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 196, 212, true},
        {{1, 3, 1, 4}, 199, 216, false}, // "Feet, Decimal": 209 and 210 disabled
        {{0, 4, 0, 2}, 200, 214, false},
        {{0, 5, 0, 0}, 201, 212, false},
        {{0, 8, 0, 0}, 204, 212, false},
        {{0, 12, 0, 0}, 208, 212, true},
        {{0, 13, 0, 5}, 0, 0, true}, // outside: nothing checked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.o.USFormat);
        MainServices.Measurement = [&] { return c.o; };
        MainForm->SetOptionsMenu();
        // Scale 0 checks US Standard, and any other value checks Metric.
        EXPECT_EQ(Menu()->IsChecked(192), c.o.Scale == 0);
        EXPECT_EQ(Menu()->IsChecked(193), c.o.Scale != 0);
        for (long id = 196; id <= 208; ++id)
            EXPECT_EQ(Menu()->IsChecked(id), id == c.checkedUS) << id;
        for (long id = 212; id <= 216; ++id)
            EXPECT_EQ(Menu()->IsChecked(id), id == c.checkedMetric) << id;
        EXPECT_EQ(Menu()->IsChecked(209), c.o.PartialInch == 0);
        EXPECT_EQ(Menu()->IsChecked(210), c.o.PartialInch != 0);
        EXPECT_EQ(Menu()->IsEnabled(209), c.partialEnabled);
        EXPECT_EQ(Menu()->IsEnabled(210), c.partialEnabled);
    }
    // One mode drives three settings. Tool tips check 232 + mode, while 222 and 225 are checked
    // for any non-zero mode.
    for (long mode = 0; mode <= 2; ++mode) {
        DrawingToolTipsMode = mode;
        WallFillType = mode;
        AddCircuitIdTextBoxOption = mode;
        MainForm->SetOptionsMenu();
        for (long id = 232; id <= 234; ++id)
            EXPECT_EQ(Menu()->IsChecked(id), id == 232 + mode);
        EXPECT_EQ(Menu()->IsChecked(222), mode != 0);
        EXPECT_EQ(Menu()->IsChecked(225), mode != 0);
    }
    // The toggles of the start-up defaults are not touched.
    Menu()->SetChecked(217, true);
    // SetOptionsMenu leaves the start-up toggle 217 as it was set.
    MainForm->SetOptionsMenu();
    EXPECT_TRUE(Menu()->IsChecked(217));
}
