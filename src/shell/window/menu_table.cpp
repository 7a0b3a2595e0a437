/*
 * Builds the main menu bar's table once, on first use, and keeps it for the rest of the run. Each
 * row is made by one of four small helpers that fill every MenuItemDef field in declaration order,
 * so a row states only what differs from a plain command. A hash from command id to row index is
 * built lazily from the same table and answers lookups by id. CommandChangesProject sorts ids with
 * a switch for scattered commands and one range test for the measurement items. The static_assert
 * ties the display-format ids in MenuId to the count of US formats, so UsDisplayFormat + n stays
 * inside the US list.
 */
#include "shell/window/menu_table.h"

#include "platform/qvl/measure.h"

#include <QHash>

// The display formats' items follow each other, the US list up to the partial inches' items.
static_assert(MenuId::UsDisplayFormat + MostUsMenuDisplayFormat + 1 == MenuId::PartialInchesAsFraction);

namespace {
// Short names for the four kinds, so each row fits on one line; they only rename MenuKind values.
constexpr MenuKind Top = MenuKind::TopMenu;
constexpr MenuKind Sub = MenuKind::Submenu;
constexpr MenuKind Cmd = MenuKind::Command;
constexpr MenuKind List = MenuKind::DropDownList;

// Row helpers: a plain item, a radio item, a toggle, a hidden item.
MenuItemDef Item(long id, long parent, const char *caption, MenuKind kind, const char *key = "", bool sep = false)
{
    // Fields go in MenuItemDef order: id, parent, caption, kind, key, separator, then radio group
    // 0, not a toggle, not hidden.
    return {id, parent, caption, kind, key, sep, 0, false, false};
}
MenuItemDef Radio(long id, long parent, const char *caption, int group, bool sep = false)
{
    // A radio item is a command with no key; the group number joins the items of which one is
    // checked. For example, group 2 holds the thirteen US display formats 196 to 208.
    return {id, parent, caption, Cmd, "", sep, group, false, false};
}
MenuItemDef Toggle(long id, long parent, const char *caption, const char *key = "", bool sep = false)
{
    // The same as a plain command except that toggle is true, so its command flips the item's
    // check mark.
    return {id, parent, caption, Cmd, key, sep, 0, true, false};
}
MenuItemDef Hidden(long id, long parent, const char *key = "", bool sep = false)
{
    // A hidden row has an empty caption; the recent-file code later sets the captions of 103 to
    // 107 and 119 to 122 and shows those lines once an entry is complete.
    return {id, parent, "", Cmd, key, sep, 0, false, true};
}

// Rows are listed in menu order with parents before children, so a builder reading front to back
// meets each parent before the items that name it. Ids are not in numeric order: 290 Background
// Image sits between Libraries and Project, and 108 follows 102. The table order, not the id,
// therefore gives the order shown on screen.
std::vector<MenuItemDef> MakeTable()
{
    // S is passed as the last argument to set the row's separator flag.
    constexpr bool S = true; // separator above
    // Items 209 and 210 share the US Standard Display submenu with the formats but are in group 3,
    // so choosing a partial-inch style leaves the chosen format checked.
    std::vector<MenuItemDef> t = {
        Item(1, 0, "&File", Top),
        Item(2, 0, "&Edit", Top),
        Item(3, 0, "&Zoom", Top),
        Item(4, 0, "&Reports", Top),
        Item(5, 0, "&Libraries", Top),
        Item(290, 0, "Background Image", Top),
        Item(6, 0, "&Project", Top),
        Item(7, 0, "&Options", Top),
        Item(8, 0, "&Tools", Top),
        Item(9, 0, "&Help", Top),

        // File
        Item(100, 1, "New Project", Sub, "", S),
        Item(101, 100, "Default New Project", Cmd, "Ctrl+N", S),
        Item(102, 100, "Blank Project", Cmd, "Ctrl+Shift+B", S),
        Item(108, 100, "Browse For New Project Template...", Cmd, "Ctrl+Shift+T", S),
        Hidden(103, 100, "Ctrl+Shift+N", S),
        Hidden(104, 100, "", S),
        Hidden(105, 100, "", S),
        Hidden(106, 100, "", S),
        Hidden(107, 100, "", S),
        Item(109, 1, "&Open Project...", Cmd, "Ctrl+O", S),
        Item(110, 1, "&Save Project", Cmd, "Ctrl+S", S),
        Item(111, 1, "Save Project &As...", Cmd),
        Item(112, 1, "Save As New Project Template...", Cmd),
        Item(113, 1, "Export", Sub, "", S),
        Item(114, 113, "as PDF (Portable Document Format)...", Cmd, "Ctrl+D"),
        Item(117, 113, "as Image...", Cmd),
        Item(118, 1, "Print...", Cmd, "Ctrl+P", S),
        Hidden(119, 1, "", S),
        Hidden(120, 1),
        Hidden(121, 1),
        Hidden(122, 1),
        Item(123, 1, "E&xit", Cmd, "Ctrl+Q", S),

        // Edit
        Item(124, 2, "Undo", Cmd, "Ctrl+Z", S),
        Item(125, 2, "Redo", Cmd, "Ctrl+Y; Ctrl+Shift+Z"),
        Item(126, 2, "Select All On Current Layer", Cmd, "Ctrl+U", S),
        Item(127, 2, "Select All", Cmd, "Ctrl+A"),
        Item(137, 2, "Select All By Object Type", List, "Ctrl+E"),
        Item(128, 2, "Cu&t", Cmd, "Ctrl+X", S),
        Item(129, 2, "&Copy", Cmd, "Ctrl+C"),
        Item(130, 2, "&Paste", Cmd, "Ctrl+V"),
        Item(131, 2, "&Delete", Cmd, "", S),
        Item(132, 2, "Object Alignment", Sub, "", S),
        Item(133, 132, "Align Left", Cmd, "Ctrl+Alt+L"),
        Item(134, 132, "Align Right", Cmd, "Ctrl+Alt+R"),
        Item(135, 132, "Align Top", Cmd, "Ctrl+Alt+T"),
        Item(136, 132, "Align Bottom", Cmd, "Ctrl+Alt+B"),
        Item(138, 2, "Insert A Snippet...", Cmd, "Ctrl+T", S),
        Item(140, 2, "Save As Snippet...", Cmd),
        Item(141, 2, "Insert A Graphic Object...", Cmd, "Ctrl+G", S),
        Item(143, 2, "Save As Graphic Object...", Cmd),
        Item(142, 2, "Explode Graphic Object", Cmd),
        Item(144, 2, "Insert A Smart Block...", Cmd, "Ctrl+B", S),

        // Zoom
        Item(147, 3, "Zoom In", Cmd, "F8", S),
        Item(148, 3, "Zoom Out", Cmd, "F9"),
        Item(149, 3, "Zoom Extents", Cmd, "F10"),
        Item(150, 3, "Zoom Currently Selected Items", Cmd, "F11"),
        Item(151, 3, "Zoom Previous", Cmd, "F12"),
        Item(152, 3, "Zoom To Page", Sub, "", S),
        Item(153, 152, "Page 1", Cmd, "Ctrl+1", S),
        Item(154, 152, "Page 2", Cmd, "Ctrl+2"),
        Item(155, 152, "Page 3", Cmd, "Ctrl+3"),
        Item(156, 152, "Page 4", Cmd, "Ctrl+4"),
        Item(157, 152, "Page 5", Cmd, "Ctrl+5"),
        Item(158, 152, "Page 6", Cmd, "Ctrl+6"),
        Item(159, 152, "Page 7", Cmd, "Ctrl+7"),
        Item(160, 152, "Page 8", Cmd, "Ctrl+8"),
        Item(161, 152, "Page 9", Cmd, "Ctrl+9"),

        // Reports
        Item(164, 4, "Project Report...", Cmd, "Ctrl+R", S),

        // Libraries
        Item(172, 5, "Library Organizer", Sub, "", S),
        Item(173, 172, "Wall/Window/Doors...", Cmd),
        Item(174, 172, "Electrical Appliances...", Cmd),
        Item(175, 172, "Plumbing Fixtures...", Cmd),
        Item(176, 172, "Power...", Cmd),
        Item(177, 172, "Structured...", Cmd),
        Item(178, 5, "Rebuild Symbol Libraries", Cmd, "", S),

        // Background Image
        Item(291, 290, "Set Page 1", Cmd, "", S),
        Item(292, 290, "Set Page 2", Cmd),
        Item(293, 290, "Set Page 3", Cmd),
        Item(294, 290, "Set Page 4", Cmd),
        Item(295, 290, "Set Page 5", Cmd),
        Item(296, 290, "Set Page 6", Cmd),
        Item(297, 290, "Set Page 7", Cmd),
        Item(298, 290, "Set Page 8", Cmd),
        Item(299, 290, "Set Page 9", Cmd),
        // Shows or hides the page's image (visible only for a page that has one).
        Toggle(281, 290, "Show Page 1 Image", "", S),
        Toggle(282, 290, "Show Page 2 Image"),
        Toggle(283, 290, "Show Page 3 Image"),
        Toggle(284, 290, "Show Page 4 Image"),
        Toggle(285, 290, "Show Page 5 Image"),
        Toggle(286, 290, "Show Page 6 Image"),
        Toggle(287, 290, "Show Page 7 Image"),
        Toggle(288, 290, "Show Page 8 Image"),
        Toggle(289, 290, "Show Page 9 Image"),

        // Project
        Item(180, 6, "Owner Information...", Cmd, "", S),
        Item(182, 6, "Access", Sub, "", S),
        Item(184, 182, "Display/Editing Options...", Cmd),
        Item(185, 182, "Printing Options...", Cmd),
        Item(186, 182, "Exporting Options...", Cmd),
        Item(187, 182, "Set Owner Information Password...", Cmd),
        Item(188, 182, "Set Display/Editing Password...", Cmd),
        Item(189, 182, "Set Printing Password...", Cmd),
        Item(190, 182, "Set Exporting Password...", Cmd),
        Item(181, 6, "Additional Inventory For This Project...", Cmd, "", S),
        Item(183, 6, "Set The Inventory 'Retail Cost' Calculation Percentage For This Project...", Cmd, "", S),

        // Options
        Item(191, 7, "Measurement Scale", Sub, "", S),
        Radio(192, 191, "US Standard", 1),
        Radio(193, 191, "Metric", 1),
        Item(194, 7, "Measurement Display", Sub, "", S),
        Item(195, 194, "US Standard Display", Sub, "", S),
        Radio(196, 195, "Feet, Inches (10 Feet 6 Inches)", 2),
        Radio(197, 195, "Ft. In.(10 Ft. 6 In.)", 2),
        Radio(198, 195, "Ft, In (10 Ft 6 In)", 2),
        Radio(199, 195, "Feet, Decimal (10.5 Feet)", 2),
        Radio(200, 195, "Ft., Decimal (10.5 Ft.)", 2),
        Radio(201, 195, "Ft, Decimal (10.5 Ft)", 2),
        Radio(202, 195, "Tic Marks (10' 6'')", 2),
        Radio(203, 195, "Tic Marks With Dash (10' - 6'')", 2),
        Radio(204, 195, "Tic Marks, Decimal (10.5')", 2),
        Radio(205, 195, "Inches (126 Inches)", 2),
        Radio(206, 195, "In. (126 In.)", 2),
        Radio(207, 195, "In (126 In)", 2),
        Radio(208, 195, "Tic Inches (126'')", 2),
        Radio(209, 195, "Display Partial Inches As A Fraction", 3, S),
        Radio(210, 195, "Display Partial Inches As Decimal", 3),
        Item(211, 194, "Metric Display", Sub, "", S),
        Radio(212, 211, "Meters, Millimeters (10 Meters 500 Millimeters)", 4),
        Radio(213, 211, "M, mm (10 M, 500 mm)", 4),
        Radio(214, 211, "Meters, Decimal (10.5 Meters)", 4),
        Radio(215, 211, "M, Decimal (10.5 Meters)", 4),
        Radio(216, 211, "mm (10500 mm)", 4),
        Toggle(217, 7, "Auto Rotate Objects To Wall", "", S),
        Toggle(218, 7, "Auto Space Objects From Wall"),
        Toggle(219, 7, "Auto Snap Wall To Wall"),
        Toggle(222, 7, "All Walls Are Filled", "Ctrl+W", S),
        Item(223, 7, "Set How An Object Snaps And Rotates When Near A Wall...", Cmd, "", S),
        Item(224, 7, "Set Circuit ID Font Options...", Cmd, "", S),
        Toggle(225, 7, "Add Circuit ID Text Box When Adding New Symbols"),
        Toggle(221, 7, "Load The Last Project When Program Starts", "", S),
        Item(231, 7, "Show Drawing Tool Tips", Sub, "", S),
        Radio(232, 231, "Never", 5),
        Radio(233, 231, "Only Once For Each New Object", 5),
        Radio(234, 231, "All The Time", 5),
        Toggle(235, 7, "Check For Program Updates When Program Starts", "", S),

        // Tools
        Toggle(240, 8, "Show Page Ruler", "", S),
        Toggle(241, 8, "Show Floor Plan Ruler"),
        Item(242, 8, "Inventory Manager...", Cmd, "Ctrl+I", S),

        // Help
        Item(260, 9, "Contents...", Cmd, "F1", S),
        Item(279, 9, "Display Shortcut Key Reference...", Cmd, "F2", S),
        Item(264, 9, "Check For Program Updates...", Cmd, "", S),
        Item(265, 9, "Web Sites", Sub, "", S),
        Item(266, 265, "Quorvel Learning Center...", Cmd),
        Item(267, 265, "Tellmar Software Home...", Cmd),
        Item(268, 265, "Quorvel...", Cmd),
        Item(270, 265, "Email Technical Support (General/Installation)...", Cmd),
        Item(271, 265, "FAQ...", Cmd),
        Item(272, 265, "Report A Bug...", Cmd),
        Item(273, 9, "Trouble Shooting", Sub, "", S),
        Item(274, 273, "View Library Build Log...", Cmd),
        Item(275, 273, "Create Inventory Record Id Numbers...", Cmd, "", S),
        Toggle(277, 273, "Create All Log Files", "", S),
        Item(276, 273, "Open Log File Folder...", Cmd, "", S),
        Item(278, 9, "About Quorvel...", Cmd, "", S),
    };
    // Returned to the function-local static in MainMenuTable, which takes it once.
    return t;
}
} // namespace

// The vector never changes after it is built, so the row pointers FindMenuItemDef returns stay
// valid for the whole run.
const std::vector<MenuItemDef> &MainMenuTable()
{
    // C++ initialises a function-local static only once, even if the first calls come from several
    // threads at the same time.
    static const std::vector<MenuItemDef> table = MakeTable();
    return table;
}

// Looks the row up by id through an index built on the first call. For example, 222 finds All
// Walls Are Filled, while an id with no row, such as 0 or 115, gives nullptr.
const MenuItemDef *FindMenuItemDef(long id)
{
    // The index maps each id to a row number rather than a pointer; the row is then read through
    // MainMenuTable at lookup time.
    static const QHash<long, int> index = [] {
        QHash<long, int> h;
        const auto &t = MainMenuTable();
        // QHash::insert replaces an earlier entry, so for a repeated id the later row would win.
        for (int i = 0; i < int(t.size()); ++i)
            h.insert(t[size_t(i)].id, i);
        return h;
    }();
    // constFind leaves the hash untouched for a missing id, and that case returns nullptr.
    const auto it = index.constFind(id);
    return it == index.constEnd() ? nullptr : &MainMenuTable()[size_t(*it)];
}

// Listed ids return true from the switch; every other id falls through to the range test in
// default.
bool CommandChangesProject(long id)
{
    switch (id) {
    // Copy (129) is not listed, so it still runs at an access level where edits are refused.
    case 128: case 130: case 131:           // Cut, Paste, Delete
    case 133: case 134: case 135: case 136: // Align
    case 138: case 141: case 142: case 144: // Insert A Snippet, a graphic object, Explode, a smart block
    case 183:                               // the project's retail cost percentage
    case 222:                               // All Walls Are Filled
        return true;
    default:
        // The range 192 to 216 covers the scale radios 192 and 193, the US formats 196 to 208, the
        // partial-inch pair 209 and 210, and the metric formats 212 to 216. It also takes in the
        // submenu ids 194, 195 and 211. For example, 205 gives true and 217 (Auto Rotate) gives
        // false.
        return id >= 192 && id <= 216; // the measurement scale and display
    }
}
