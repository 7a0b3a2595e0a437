// A priced room moved from one project into others whose inventories differ (a new project,
// one holding the same items in another order, one whose copies of some items have other
// costs), as the user moves it: saved with Edit > Save As Snippet and put in with Insert A
// Snippet, or cut and pasted with File > Open between. The room comes with its items and its
// price: the report's total is the project's own plus the room's, to the cent, and each object
// names the items it named in the room; one Undo gives back the project's inventory and total;
// saved, the project re-opens with nothing to tell and `vdftool validate` passes. A snippet
// without the items (an older one) comes in as before and tells the links the project lacks.
#include "app/startup/startup.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/project_files.h"
#include "document/model/project_info.h"
#include "document/model/project_inventory.h"
#include "document/model/property_records.h"
#include "editing/model/undo_history.h"
#include "editing/ui/snippet_commands.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_pricing.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/decimal.h"
#include "platform/vd/vd.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/reports_window.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/tool_run.h"
#include "support/view_mouse.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QString Room1 = QStringLiteral("Circuit 1");

// The report's total as an amount; none when the report shows no total.
std::optional<Decimal> TotalAmount()
{
    QString total = ReportTotal();
    if (!total.startsWith(QLatin1String("Total: $")))
        return std::nullopt;
    return Decimal::FromText(total.mid(8).remove(QLatin1Char(',')));
}

// The same as the tests compare it.
std::string Total()
{
    const std::optional<Decimal> amount = TotalAmount();
    return amount ? amount->toPlainText().toStdString() : "no total: " + ReportTotal().toStdString();
}

// An item of the project inventory as a report names it: its name and its costs.
QString ItemWords(long n)
{
    if (n < 1 || n > ItemArrayUpperBound(SymbolDBInfo))
        return QStringLiteral("none");
    const ProjectInventoryItem &item = SymbolDBInfo[n];
    float myCost = 0, retail = 0;
    GetDbItemCosts(item, myCost, retail);
    return QStringLiteral("%1 at %2/%3").arg(item.ItemName.trimmed()).arg(myCost).arg(retail);
}

// What each object that links to items names, one line an object, sorted: its kind, its main
// item and its linked items with their quantities.
std::string NamedItems(const std::vector<vd::EntityPtr> &objects)
{
    QStringList lines;
    for (const vd::EntityPtr &e : objects) {
        if (!e || !HoldsInventoryLinks(*e))
            continue;
        QString line = GetEntityLabelField(*e, 13) + QStringLiteral(": ")
                       + ItemWords(LabelFieldValue(GetEntityLabelField(*e, MainInventoryField)));
        const QStringList links = GetEntityLabelField(*e, AdditionalInventoryField).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QStringList quantities = GetEntityLabelField(*e, AdditionalQuantityField).split(QLatin1Char(';'));
        for (qsizetype i = 0; i < links.size(); ++i)
            line += QStringLiteral("; %1 x %2").arg(ItemWords(LabelFieldValue(links[i])), quantities.value(i));
        lines << line;
    }
    lines.sort();
    return lines.join(QLatin1Char('\n')).toStdString();
}

std::vector<vd::EntityPtr> ObjectsOnLayer(const QString &layer)
{
    std::vector<vd::EntityPtr> out;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (e->layerName().compare(layer, Qt::CaseInsensitive) == 0)
            out.push_back(e);
    return out;
}

// The objects of the floor plan's categories.
std::vector<vd::EntityPtr> PlanObjects()
{
    std::vector<vd::EntityPtr> out;
    for (long s = 0; s <= 5; ++s)
        for (const vd::EntityPtr &e : ObjectsOnLayer(GetCategoryLayerName(1, s)))
            out.push_back(e);
    return out;
}

// The project inventory, item by item, as its bytes.
QByteArrayList InventoryBytes()
{
    QByteArrayList items;
    for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n)
        items << ProjectInventoryItemToBytes(SymbolDBInfo[n]);
    return items;
}

class MovedItemsTest : public StartedProgramTest
{
protected:
    // Placed symbols take their priced default items.
    void PrepareHome() override
    {
        LinkInstalledSymbols();
        SeedStarterInventory();
    }

    // A new project, its floor plan shown, and the corner of a 12' x 10' room on its first page.
    static vd::Pt NewProject()
    {
        ModalHandler leave(PressButton(QStringLiteral("No")));
        MainForm->MainMenuExecute(MenuId::DefaultNewProject);
        LoadPageBoundaries(1, PageBoundaries);
        const vd::Pt o{PageBoundaries[1].MinX + 1, PageBoundaries[1].MinY + 1};
        CentreViewOn({o.x + 3, o.y + 2.5});
        return o;
    }

    // Symbols put down in a room of walls from `o`, in the order given (name, x, y in real inches);
    // the power symbols on "Circuit 1", picked in the tree.
    static void FurnishRoom(vd::Pt o, const std::vector<std::tuple<QString, double, double>> &symbols)
    {
        const double f = GetScaleRatioValue();
        for (const auto &walls : DrawRoomWithTool(o, 144, 120))
            ASSERT_EQ(walls.size(), 1u);
        QTreeWidgetItem *circuit = FindCircuitTreeNode(4, Room1);
        ASSERT_TRUE(circuit);
        ProjectTree()->setCurrentItem(circuit);
        for (const auto &[name, x, y] : symbols)
            ASSERT_TRUE(PlaceStarterSymbol(name, {o.x + x * f, o.y + y * f})) << name.toStdString();
    }

    QString folder() { return ProjectsFolder(); }
};

} // namespace

TEST_F(MovedItemsTest, ARoomMovedIntoAnotherProjectKeepsItsItemsAndItsPrice)
{
    // The room: walls, a door and a window, two outlets, a switch and a wire on Circuit 1; one
    // outlet's plate counted three times.
    const double f = GetScaleRatioValue();
    const vd::Pt o = NewProject();
    FurnishRoom(o, {{QStringLiteral("Door 32"), 50, 0},
                    {QStringLiteral("Window 36"), 144, 50},
                    {QStringLiteral("Duplex Outlet"), 30, 118},
                    {QStringLiteral("Duplex Outlet"), 110, 118},
                    {QStringLiteral("Single Pole Switch"), 2, 90}});
    if (HasFatalFailure())
        return;
    std::vector<vd::EntityPtr> outlets;
    for (const vd::EntityPtr &e : ObjectsOnLayer(GetCategoryLayerName(1, 4)))
        if (e->kind() == vd::EntityKind::Insert && GetEntityLabelField(*e, 13).contains(QLatin1String("Outlet")))
            outlets.push_back(e);
    ASSERT_EQ(outlets.size(), 2u);
    DrawWireWithTool(outlets[0]->bbox().center(), outlets[1]->bbox().center());
    {
        const QStringList links = GetEntityLabelField(*outlets[0], AdditionalInventoryField).split(QLatin1Char(';'));
        ASSERT_GE(links.size(), 2) << "the outlet has its box, plate and labor";
        ClearSelection(2);
        AddObjectToSelectionSet(MainDrawing(), outlets[0], QStringLiteral("0"));
        ASSERT_EQ(SetAdditionalInventoryQuantityOfSelectionSet(LabelFieldValue(links[1]), 3, QStringLiteral("0")), 1);
        ClearSelection(2);
    }
    const std::optional<Decimal> roomTotal = TotalAmount();
    ASSERT_TRUE(roomTotal && *roomTotal > Decimal()) << ReportTotal().toStdString();
    const std::string roomItems = NamedItems(PlanObjects());
    const std::string circuitItems = NamedItems(ObjectsOnLayer(GetCategoryLayerName(1, 4)));
    ASSERT_EQ(std::count(roomItems.begin(), roomItems.end(), '\n'), 5) << roomItems << "\n: the door, window, outlets, switch and wire";
    const long roomObjects = long(PlanObjects().size());

    // Saved as a snippet, then the circuit cut: the clipboard holds it across File > Open.
    SnippetWindows.BrowseForFile = [this](const SnippetBrowseRequest &, QString &path, QString &name) {
        path = folder();
        name = QStringLiteral("Room.vdf");
        return true;
    };
    MainForm->MainMenuExecute(MenuId::SelectAll);
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    ASSERT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Room.vdf")));
    ClearSelection(2);
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, Room1));
    MainForm->MainMenuExecute(MenuId::SelectAllOnLayer);
    MainForm->MainMenuExecute(MenuId::Cut);
    const std::optional<Decimal> rest = TotalAmount();
    ASSERT_TRUE(rest && *rest < *roomTotal);
    const Decimal circuitTotal = *roomTotal - *rest;
    const long circuitObjects = roomObjects - long(PlanObjects().size());
    ASSERT_GE(circuitObjects, 4);

    // The projects it goes into, each saved and opened afresh for each way in.
    struct Destination
    {
        const char *name;
        std::function<void()> furnish;
    };
    const Destination destinations[] = {
        {"New.vdf", [] { NewProject(); }},
        {"Reordered.vdf",
         [] {
             // The same items, put in the inventory in another order.
             FurnishRoom(NewProject(), {{QStringLiteral("Single Pole Switch"), 2, 60},
                                        {QStringLiteral("Window 36"), 144, 70},
                                        {QStringLiteral("Duplex Outlet"), 60, 118},
                                        {QStringLiteral("Door 32"), 90, 0}});
         }},
        {"Other Costs.vdf",
         [] {
             // Its copies of the receptacle and the door cost more here.
             FurnishRoom(NewProject(), {{QStringLiteral("Duplex Outlet"), 60, 118}, {QStringLiteral("Door 32"), 90, 0}});
             int raised = 0;
             for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n) {
                 ProjectInventoryItem &item = SymbolDBInfo[n];
                 const QString name = item.ItemName.trimmed();
                 if (name != QLatin1String("Duplex Receptacle 15A") && name != QLatin1String("32in Interior Door"))
                     continue;
                 const CostPair costs = GetClassCostPair(item.ItemClass);
                 ASSERT_TRUE(costs.isValid());
                 *RecordSingle(item, costs.myCost) += 1.25f;
                 *RecordSingle(item, costs.storedRetail) += 2.5f;
                 ++raised;
             }
             ASSERT_EQ(raised, 2);
         }},
    };
    for (const Destination &d : destinations) {
        d.furnish();
        if (HasFatalFailure())
            return;
        SaveKeptProject(QString::fromLatin1(d.name));
        KeepScreenshotFile(folder() + QLatin1Char('/') + QString::fromLatin1(d.name), QString::fromLatin1(d.name));
    }
    KeepScreenshotFile(folder() + QStringLiteral("/Room.vdf"), QStringLiteral("Room snippet.vdf"));

    const struct Way
    {
        const char *what;
        std::function<void()> move;
        Decimal total;
        long objects;
        std::string items;
    } ways[] = {
        {"Insert A Snippet",
         [this] {
             SnippetWindows.BrowseForFile = [this](const SnippetBrowseRequest &, QString &path, QString &name) {
                 path = folder();
                 name = QStringLiteral("Room.vdf");
                 return true;
             };
             MainForm->MainMenuExecute(MenuId::InsertSnippet);
         },
         *roomTotal, roomObjects, roomItems},
        {"Paste",
         [o, f] {
             ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, Room1));
             CentreViewOn({o.x + 3, o.y + 2.5});
             SendViewMouse(QEvent::MouseMove, {o.x + 200 * f, o.y + 20 * f});
             MainForm->MainMenuExecute(MenuId::Paste);
         },
         circuitTotal, circuitObjects, circuitItems},
    };

    for (const Destination &d : destinations) {
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(way.what) + " into " + d.name);
            OpenKeptProject(QString::fromLatin1(d.name));
            if (HasFatalFailure())
                return;
            const QByteArrayList inventory = InventoryBytes();
            const std::optional<Decimal> own = TotalAmount();
            ASSERT_TRUE(own);
            std::vector<vd::EntityPtr> before = PlanObjects();
            const long steps = UndoPosition;

            {
                ModalHandler answers;
                way.move();
                EXPECT_EQ(answers.Titles, QStringList()) << answers.Messages.join(QLatin1Char('\n')).toStdString();
            }
            std::vector<vd::EntityPtr> moved;
            for (const vd::EntityPtr &e : PlanObjects())
                if (std::find(before.begin(), before.end(), e) == before.end())
                    moved.push_back(e);
            EXPECT_EQ(long(moved.size()), way.objects);
            EXPECT_EQ(NamedItems(moved), way.items);
            const std::string after = Total();
            EXPECT_EQ(after, (*own + way.total).toPlainText().toStdString());
            if (!ScreenshotFolder().isEmpty())
                InReportsWindow([&](frmReports &reports) {
                    SaveScreenshot(&reports, QStringLiteral("moved_items_%1_%2.png")
                                                 .arg(QFileInfo(QString::fromLatin1(d.name)).completeBaseName(), QString::fromLatin1(way.what))
                                                 .replace(QLatin1Char(' '), QLatin1Char('_')));
                });

            // One Undo takes the room and the items it brought.
            EXPECT_EQ(UndoPosition, steps + 1);
            MainForm->MainMenuExecute(MenuId::Undo);
            EXPECT_EQ(PlanObjects().size(), before.size());
            EXPECT_EQ(InventoryBytes(), inventory);
            EXPECT_EQ(Total(), own->toPlainText().toStdString());
            MainForm->MainMenuExecute(MenuId::Redo);
            EXPECT_EQ(Total(), after);

            // Saved, it opens with nothing to tell, at the same price, and validates.
            const QString saved =
                QStringLiteral("%1 by %2.vdf").arg(QFileInfo(QString::fromLatin1(d.name)).completeBaseName(), QString::fromLatin1(way.what));
            ASSERT_TRUE(SaveProjectFile(folder(), saved));
            {
                ModalHandler reopen(PressButton(QStringLiteral("No")));
                OpenProjectFile(folder(), saved);
                EXPECT_EQ(reopen.Titles, QStringList()) << reopen.Messages.join(QLatin1Char('\n')).toStdString();
            }
            EXPECT_EQ(CurrentProjectFileName, saved);
            EXPECT_EQ(Total(), after);
            const ToolRun validate = Vdftool({QStringLiteral("validate"), folder() + QLatin1Char('/') + saved});
            EXPECT_EQ(validate.code, 0) << validate.out.toStdString() << validate.err.toStdString();
        }
    }

    // A snippet without the items, as earlier versions wrote one, links into the project's
    // inventory: into a new project its links are told and removed.
    {
        vd::Document older;
        ASSERT_TRUE(older.open(folder() + QStringLiteral("/Room.vdf")));
        const vd::EntityPtr items = GetMainPropertyObjectProcedure(older, LinkedItemsRecordName());
        ASSERT_TRUE(items) << "the snippet carries its items";
        older.erase(items);
        ASSERT_TRUE(vd::saveDrawing(older, folder() + QStringLiteral("/Older.vdf")).ok());
    }
    OpenKeptProject(QStringLiteral("New.vdf"));
    SnippetWindows.BrowseForFile = [this](const SnippetBrowseRequest &, QString &path, QString &name) {
        path = folder();
        name = QStringLiteral("Older.vdf");
        return true;
    };
    ModalHandler answers;
    MainForm->MainMenuExecute(MenuId::InsertSnippet);
    ASSERT_EQ(answers.Titles, QStringList({"Damaged Snippet"}));
    EXPECT_TRUE(answers.Messages[0].contains(QLatin1String("an item the project inventory does not have: the link is removed")))
        << answers.Messages[0].toStdString();
    EXPECT_EQ(long(PlanObjects().size()), roomObjects);
}
