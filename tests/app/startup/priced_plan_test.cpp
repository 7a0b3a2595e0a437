// A plan that prices itself: starter symbols placed from the built libraries take their
// default inventory, wires drawn with the wire tool take theirs, a circuit is added with the
// circuit command, and the report rows count every item with its starter cost.
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/wall_wire_tools.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_files.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "editing/model/delete_objects.h"
#include "inventory/project/apply_symbol_defaults.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "libraries/model/library_build.h"
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_placement.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "libraries/ui/symbol_placement_commands.h"
#include "plan/model/circuit_store.h"
#include "plan/model/walls.h"
#include "plan/ui/circuit_commands.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "reports/model/report_layout.h"
#include "reports/model/report_rows.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/window/main_setup.h"

#include "support/library_entry.h"
#include "support/modal_closer.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace {

QString Staged(const QString &relative)
{
    return InstalledDataFolder() + QStringLiteral("/Tellmar Software/Quorvel 4.0/") + relative;
}

// Adds unit cost times quantity for every row from index 1 on, so row 0 never counts. For example,
// rows of 3 at 1.79 and 2 at 1.65 give 5.37 + 3.30 = 8.67.
Decimal Total(const ReportRows &rows)
{
    Decimal total;
    for (qsizetype i = 1; i < rows.size(); ++i)
        total += rows[i].UnitMyCost * Decimal(rows[i].Quantity);
    return total;
}

Decimal Amount(const char16_t *text)
{
    // The text must hold a valid amount, because the result is dereferenced directly. Building
    // amounts from text keeps the expected sums in the same Decimal arithmetic as the report.
    return *Decimal::FromText(text);
}

// Merges rows that share a name by adding their quantities, skipping row 0 as Total does. Two rows
// for the same box, with 3 and 2, become one entry of 5.
std::map<QString, long> Quantities(const ReportRows &rows)
{
    std::map<QString, long> q;
    for (qsizetype i = 1; i < rows.size(); ++i)
        q[rows[i].Name] += rows[i].Quantity;
    return q;
}

} // namespace

// Places symbols and draws wires in Circuit 1 of the blank project, and adds a second circuit. It
// then checks report quantities, totals and page text, and finally checks that deleting an outlet
// takes its items off the report.
TEST(PricedPlan, StarterSymbolsAndWiresPriceThePlan)
{
    const QString defaults = Staged(QStringLiteral("Documents/Program Files/Default Inventory Database.dat"));
    // Both the default inventory and the blank project come from the installed data; without
    // either, the test is skipped rather than failed.
    if (!QFileInfo::exists(defaults) || !QFileInfo::exists(Staged(QStringLiteral("_Blank_Project.vdf"))))
        GTEST_SKIP() << "the staged data is not built";
    TempHome home;
    // What the test points elsewhere goes back when it ends.
    struct Restore
    {
        // Takes the current paths when it is built. Its destructor puts them back and resets the
        // services and tool state, even when an ASSERT leaves the test early.
        QString defaults = SymbolDefaultInventoryFile, symbols = SymbolsPath, libraries = LibrariesPath;
        ~Restore()
        {
            SymbolDefaultInventoryFile = defaults;
            SymbolsPath = symbols;
            LibrariesPath = libraries;
            ResetToolServices();
            ResetSymbolPlacementModelServices();
            ResetCircuitCommandServices();
            ClearDrawingToolExtensions();
            ActiveDrawingTool = DrawingToolInfo();
            SymbolPlacementState = SymbolPlacementStateRecord();
            ResetCurrentCategory();
            WallServices = PlanWallServices();
            MainDrawing().clear();
        }
    } restore;
    // The plan on its own: no hook of a program started before it in this process.
    WallServices = PlanWallServices();
    // Clears hooks that a program started earlier in this process may have installed, so that only
    // the services set below act.
    ResetProjectServices();
    ResetPlanCircuitServices();
    ResetCircuitCommandServices();
    ResetToolServices();
    ResetCanvasServices();
    // Any message box shown on the way is a fault: close it and keep its title.
    ModalCloser boxes;
    // The symbol defaults are opened for writing: work on a copy.
    SymbolDefaultInventoryFile = home.file(QStringLiteral("Default Inventory Database.dat"));
    // The copy goes into the fresh temporary home, where no file of that name exists yet.
    ASSERT_TRUE(QFile::copy(defaults, SymbolDefaultInventoryFile));
    SymbolsPath = Staged(QStringLiteral("Symbols"));
    LibrariesPath = home.file(QStringLiteral("Libraries"));
    ASSERT_TRUE(QDir().mkpath(LibrariesPath));
    // Libraries are built from the staged symbol drawings into the temporary folder;
    // FindLibraryEntry below looks entries up in them.
    ASSERT_TRUE(BuildSymbolLibraries().ok());

    InitializeGlobalValues();
    InstallProjectInventory();
    // These two hooks make every placed symbol and every finished wire take its default inventory;
    // the report rows depend on this.
    SymbolPlacementModelServices.ApplySymbolDefaultInventory = [](const vd::EntityPtr &insert) {
        ApplySymbolDefaultInventory(*insert);
    };
    ToolServices.ApplyWireDefaultInventory = [](const vd::EntityPtr &wire) { ApplySymbolDefaultInventory(*wire); };
    InstallSymbolPlacement();
    RegisterWallAndWireTools();

    QString folder = QFileInfo(Staged(QStringLiteral("_Blank_Project.vdf"))).absolutePath();
    QString name = QStringLiteral("_Blank_Project.vdf");
    ASSERT_TRUE(LoadFileProcedure(false, folder, name, false, false).ok());
    // Adds Circuit 1 only when the template lacks it, so the circuit is never duplicated.
    if (GetCircuitIndex(4, QStringLiteral("Circuit 1")) < 0)
        AddCircuit(4, QStringLiteral("Circuit 1"), QString(), false);
    // This category and circuit are what new symbols and wires are filed under.
    CurrentCategory.MainCategory = 1;
    CurrentCategory.SubCategory = 4;
    CurrentCategory.CircuitName = QStringLiteral("Circuit 1");

    // Three duplex outlets, two single-pole switches and two ceiling lights.
    std::vector<vd::EntityPtr> outlets;
    // Places 3 + 2 + 2 = 7 symbols in all. Outlets and switches each bring a nail-on box, so the
    // report expects 5 boxes.
    const std::pair<const char *, int> placements[] = {{"Duplex Outlet", 3}, {"Single Pole Switch", 2}, {"Ceiling Light", 2}};
    double x = 0;
    for (const auto &[block, count] : placements) {
        QString dat;
        long index = 0;
        SymbolInfo info;
        ASSERT_TRUE(FindLibraryEntry(QString::fromLatin1(block), dat, index, info)) << block;
        // The pop-up of the sub-library is open on the entry.
        LoadedLibraryState.LibMain = info.MainCategory;
        LoadedLibraryState.LibSub = info.SubCategory;
        LoadedLibraryState.LibItemType = info.ItemType;
        LoadedLibraryState.HoveredSymbol = index;
        LoadedLibraryState.SubLibraryName = QFileInfo(dat).completeBaseName();
        for (int i = 0; i < count; ++i) {
            StartSymbolPlacement(dat, index, 0, QString());
            ASSERT_TRUE(SymbolPlacementState.Placing);
            const long before = MainDrawing().count();
            // Each placement moves x on by 30, so the seven symbols land at x = 30, 60, …, 210 and
            // no two share a point.
            AddNewSymbolProcedure(x += 30, 10, QStringLiteral("Circuit 1"));
            ASSERT_EQ(MainDrawing().count(), before + 1);
            const vd::EntityPtr placed = MainDrawing().entityAt(MainDrawing().count() - 1);
            // The test takes a nonzero value in label field 15 as the sign that the placement hook
            // applied the defaults.
            EXPECT_NE(LabelFieldValue(GetEntityLabelField(*placed, 15)), 0) << block;
            if (QString::fromLatin1(block) == QLatin1String("Duplex Outlet"))
                outlets.push_back(placed);
            // Ends this placement before the next StartSymbolPlacement begins a new one.
            ClearSymbolCursor();
        }
    }

    // Four straight wires in Circuit 1.
    for (int i = 0; i < 4; ++i) {
        // Wire i runs from x = 10i to 10i + 60 on y = 0; for example, wire 3 goes from 30 to 90.
        // Each wire takes one added point and is then ended.
        StartDrawingTool(ToolStraightWire, ModeFree);
        DrawingToolInitialize(ActiveDrawingTool.ToolMode, 10.0 * i, 0, 1, 4, GetCategoryLayerName(1, 4));
        UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, 10.0 * i + 60, 0, false);
        DrawingToolAddPoint(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, ActiveDrawingTool.CursorX,
                            ActiveDrawingTool.CursorY);
        EndDrawingToolObject();
    }
    const vd::EntityPtr circuits = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4));
    // The circuit's property 1 must read 4, one for each wire just drawn.
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(circuits, QStringLiteral("Circuit 1"), 1).toString().toLong(), 4);

    // A second circuit through "Add A New Circuit...".
    CircuitCommandServices.SelectedNodeTag = [] { return MakeNodeTag(1, 4, 0, 1, 0); };
    CircuitCommandServices.AskNewCircuit = [](long, long, QString &n, QString &code) {
        n = QStringLiteral("Circuit 2");
        code.clear();
        return true;
    };
    CircuitCommandServices.ShowCircuitTotal = [](long) {};
    const long circuitsBefore = GetTotalCircuits(4);
    ctcmdPropertiesAddCircuit_Click();
    EXPECT_EQ(GetTotalCircuits(4), circuitsBefore + 1);
    EXPECT_GE(GetCircuitIndex(4, QStringLiteral("Circuit 2")), 0);

    EXPECT_TRUE(boxes.Titles.isEmpty()) << boxes.Titles.join(QStringLiteral(", ")).toStdString();

    ReportRows rows;
    GatherReportInventoryRows(rows);
    const std::map<QString, long> q = Quantities(rows);
    // Each wire is one run of cable, named with its length; each device brings its labour.
    const std::map<QString, long> expected = {
        {QStringLiteral("Duplex Receptacle 15A"), 3},         {QStringLiteral("1-Gang Duplex Plate"), 3},
        {QStringLiteral("1-Gang Nail-On Box"), 5},            {QStringLiteral("Single Pole Switch 15A"), 2},
        {QStringLiteral("1-Gang Toggle Plate"), 2},           {QStringLiteral("Flush Mount Ceiling Light"), 2},
        {QStringLiteral("4in Round Ceiling Box"), 2},         {QStringLiteral("NM-B 14/2 cable, 25 ft run"), 4},
        {QStringLiteral("Labor - Device Installation"), 5}, {QStringLiteral("Labor - Fixture Installation"), 2}};
    // Five device-installation labour lines come from 3 outlets plus 2 switches; the two fixture
    // lines come from the two lights.
    EXPECT_EQ(q, expected);
    const Decimal total = Total(rows);
    // Material 3 x (0.89 + 0.52 + 0.38) + 2 x (0.75 + 0.52 + 0.38) + 2 x (24.90 + 1.40) + 4 x 10.50,
    // labour 5 x 18 + 2 x 35.
    const Decimal material = Amount(u"1.79") * 3 + Amount(u"1.65") * 2 + Amount(u"26.30") * 2 + Amount(u"10.50") * 4,
                  labour = 5 * 18 + 2 * 35;
    // Material is 5.37 + 3.30 + 52.60 + 42.00 = 103.27, and labour is 90 + 70 = 160, so the total
    // is 263.27.
    EXPECT_EQ(total, material + labour);

    // The simple report shows the labour lines and the material as one sum; the itemized one
    // names the cable runs.
    ReportSettings settings;
    settings.Paper.PaperName = QStringLiteral("Letter");
    settings.Paper.Width = 8.5f;
    settings.Paper.Height = 11;
    settings.Paper.MarginLeft = settings.Paper.MarginRight = settings.Paper.MarginTop = settings.Paper.MarginBottom = 0.5f;
    settings.CostType = 1;
    // Sets the report type, builds the pages into a fresh document, and collects the text of
    // entities on layer Page_1 only, so only the first page is searched.
    const auto pageTexts = [&rows, &settings](long type) {
        settings.ReportType = type;
        vd::Document preview;
        BuildReportPages(preview, rows, settings, QString());
        QStringList texts;
        for (const vd::EntityPtr &e : preview.entitiesOnLayer(QStringLiteral("Page_1")))
            if (auto t = vd::entityCast<vd::TextEnt>(e))
                texts << t->textString();
        return texts;
    };
    const QStringList simple = pageTexts(0);
    // $90.00 is 5 × 18 and $70.00 is 2 × 35, the two labour lines.
    for (const char *line : {"Labor - Device Installation", "Labor - Fixture Installation", "$90.00", "$70.00"})
        EXPECT_TRUE(simple.contains(QLatin1String(line))) << line << " in " << simple.join('|').toStdString();
    EXPECT_TRUE(simple.contains(FormatReportMoney(material))) << simple.join('|').toStdString();
    EXPECT_FALSE(simple.contains(QStringLiteral("NM-B 14/2 cable, 25 ft run")));
    const QStringList itemized = pageTexts(1);
    EXPECT_TRUE(itemized.contains(QStringLiteral("NM-B 14/2 cable, 25 ft run"))) << itemized.join('|').toStdString();
    // $42.00 is the four cable runs at 10.50 each.
    EXPECT_TRUE(itemized.contains(QStringLiteral("$42.00")));

    // Deleting one outlet takes its receptacle, box, plate and installation off the report.
    MainDrawing().sets().open(QStringLiteral("0"))->clear();
    MainDrawing().sets().open(QStringLiteral("0"))->add(outlets.front());
    DeleteProcedure(QStringLiteral("0"));
    ReportRows after;
    GatherReportInventoryRows(after);
    // The total falls by 1.79 + 18 = 19.79, for example from 263.27 to 243.48.
    EXPECT_EQ(Total(after), total - Amount(u"1.79") - 18);
    EXPECT_EQ(Quantities(after)[QStringLiteral("Duplex Receptacle 15A")], 2);
    EXPECT_EQ(Quantities(after)[QStringLiteral("Labor - Device Installation")], 4);
}
