// A priced room moved from one project into others whose inventories differ (a new project,
// one holding the same items in another order, one holding some of them at other costs), as
// the user moves it: saved with Edit > Save As Snippet and put in with Insert A Snippet, or cut
// and pasted with File > Open between. The room comes with its items: where the project holds
// an item's inventory record the room takes the project's own item at the project's price (one
// row a product in the report), and the one message names the items whose costs differed; an
// item it lacks comes at the room's price. One Undo gives back the project's inventory and
// total; saved, the project re-opens with nothing to tell and `vdftool validate` passes. Moved
// within one project after a price change (cut or copied, priced anew through the pane's
// (Edit...) or the Project Inventory, pasted), it takes the new price and tells nothing. A
// snippet without the items (an older one) is linked by number and says which items its
// objects now name. An item whose class, cost or form no box writes is told, with the money,
// by File > Open, by Insert A Snippet and by `vdftool validate` alike.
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
#include "inventory/item_classes.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_pricing.h"
#include "inventory/stored_item_form.h"
#include "inventory_ui/frm_item_record_editor.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/decimal.h"
#include "platform/vd/vd.h"
#include "properties/ui/section_inventory.h"
#include "reports/model/report_rows.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/drawing_bytes.h"
#include "support/item_editor.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/reports_window.h"
#include "support/screenshot.h"
#include "support/started_program.h"
#include "support/tool_run.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QDir>
#include <QRegularExpression>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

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

// An item of the project inventory as a report names it: its name and, unless left out, its
// costs.
QString ItemWords(long n, bool costs = true)
{
    if (n < 1 || n > ItemArrayUpperBound(SymbolDBInfo))
        return QStringLiteral("none");
    const ProjectInventoryItem &item = SymbolDBInfo[n];
    float myCost = 0, retail = 0;
    GetDbItemCosts(item, myCost, retail);
    return costs ? QStringLiteral("%1 at %2/%3").arg(item.ItemName.trimmed()).arg(myCost).arg(retail) : item.ItemName.trimmed();
}

// The items an object links to: its main item, then its linked items with their quantities.
std::vector<std::pair<long, QString>> LinksOf(const vd::Entity &e)
{
    std::vector<std::pair<long, QString>> links{{LabelFieldValue(GetEntityLabelField(e, MainInventoryField)), QString()}};
    const QStringList linked = GetEntityLabelField(e, AdditionalInventoryField).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList quantities = GetEntityLabelField(e, AdditionalQuantityField).split(QLatin1Char(';'));
    for (qsizetype i = 0; i < linked.size(); ++i)
        links.push_back({LabelFieldValue(linked[i]), quantities.value(i)});
    return links;
}

// What each object that links to items names, one line an object, sorted: its kind, its main
// item and its linked items with their quantities (the items' costs too unless left out).
std::string NamedItems(const std::vector<vd::EntityPtr> &objects, bool costs = true)
{
    QStringList lines;
    for (const vd::EntityPtr &e : objects) {
        if (!e || !HoldsInventoryLinks(*e))
            continue;
        const std::vector<std::pair<long, QString>> links = LinksOf(*e);
        QString line = GetEntityLabelField(*e, 13) + QStringLiteral(": ") + ItemWords(links[0].first, costs);
        for (size_t i = 1; i < links.size(); ++i)
            line += QStringLiteral("; %1 x %2").arg(ItemWords(links[i].first, costs), links[i].second);
        lines << line;
    }
    lines.sort();
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The costs of each item of the project inventory, by its name.
std::map<QString, QString> ItemCosts()
{
    std::map<QString, QString> costs;
    for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n)
        costs[ItemWords(n, false)] = ItemWords(n);
    return costs;
}

// The Project Report's rows by item name: its quantity and unit retail price.
std::map<QString, std::pair<long, Decimal>> ReportRowsByName()
{
    ReportRows rows;
    GatherReportInventoryRows(rows);
    std::map<QString, std::pair<long, Decimal>> byName;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString name = rows[i].Name.trimmed();
        EXPECT_FALSE(byName.count(name)) << name.toStdString() << " is listed twice, at two prices";
        byName[name] = {rows[i].Quantity, rows[i].UnitRetailCost};
    }
    return byName;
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

    // The file the snippet commands' browse picks: `name` in the projects folder.
    void PickSnippetFile(const QString &name)
    {
        SnippetWindows.BrowseForFile = [this, name](const SnippetBrowseRequest &, QString &path, QString &file) {
            path = folder();
            file = name;
            return true;
        };
    }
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
    const std::string roomNames = NamedItems(PlanObjects(), false);
    const std::string circuitNames = NamedItems(ObjectsOnLayer(GetCategoryLayerName(1, 4)), false);
    const std::map<QString, std::pair<long, Decimal>> roomPrices = ReportRowsByName();
    const std::map<QString, QString> roomCosts = ItemCosts();
    ASSERT_EQ(std::count(roomItems.begin(), roomItems.end(), '\n'), 5) << roomItems << "\n: the door, window, outlets, switch and wire";
    const long roomObjects = long(PlanObjects().size());

    // Saved as a snippet, then the circuit cut: the clipboard holds it across File > Open.
    PickSnippetFile(QStringLiteral("Room.vdf"));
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
                 // As typed in the item editor: to the cent.
                 float &myCost = *RecordSingle(item, costs.myCost);
                 myCost = float((std::round(double(myCost) * 100) + 125) / 100);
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
        std::string items, names;
    } ways[] = {
        {"Insert A Snippet",
         [this] {
             PickSnippetFile(QStringLiteral("Room.vdf"));
             MainForm->MainMenuExecute(MenuId::InsertSnippet);
         },
         *roomTotal, roomObjects, roomItems, roomNames},
        {"Paste",
         [o, f] {
             ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, Room1));
             CentreViewOn({o.x + 3, o.y + 2.5});
             SendViewMouse(QEvent::MouseMove, {o.x + 200 * f, o.y + 20 * f});
             MainForm->MainMenuExecute(MenuId::Paste);
         },
         circuitTotal, circuitObjects, circuitItems, circuitNames},
    };

    int toldOtherCosts = 0;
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
            const std::map<QString, std::pair<long, Decimal>> ownRows = ReportRowsByName();
            const long steps = UndoPosition;

            QStringList told;
            {
                // The message is pictured when pictures are taken.
                ModalHandler answers([&](QWidget *modal) {
                    SaveScreenshot(modal, QStringLiteral("moved_items_%1_%2_message.png")
                                              .arg(QFileInfo(QString::fromLatin1(d.name)).completeBaseName(), QString::fromLatin1(way.what))
                                              .replace(QLatin1Char(' '), QLatin1Char('_')));
                    CloseModal(modal);
                });
                way.move();
                told = answers.Messages;
            }
            std::vector<vd::EntityPtr> moved;
            for (const vd::EntityPtr &e : PlanObjects())
                if (std::find(before.begin(), before.end(), e) == before.end())
                    moved.push_back(e);
            EXPECT_EQ(long(moved.size()), way.objects);
            // The project's own items keep their bytes: a moved object takes them as they are.
            EXPECT_EQ(InventoryBytes().mid(0, inventory.size()), inventory);
            // Each product at one price, the project's: what the room brought at other costs is
            // priced as the project prices it, and told once by name.
            const std::map<QString, std::pair<long, Decimal>> rows = ReportRowsByName();
            Decimal repriced;
            for (const auto &[name, row] : rows) {
                const auto was = ownRows.find(name), came = roomPrices.find(name);
                if (was == ownRows.end() || came == roomPrices.end())
                    continue;
                EXPECT_EQ(row.second, was->second.second) << name.toStdString() << " is priced as the project prices it";
                repriced += Decimal(row.first - was->second.first) * (row.second - came->second.second);
            }
            // The items the moved objects name whose costs here are not the room's.
            std::set<QString> otherCosts;
            const std::map<QString, QString> costs = ItemCosts();
            for (const vd::EntityPtr &e : moved)
                if (HoldsInventoryLinks(*e))
                    for (const auto &link : LinksOf(*e))
                        if (const QString name = ItemWords(link.first, false); roomCosts.count(name) && costs.at(name) != roomCosts.at(name))
                            otherCosts.insert(name);
            if (otherCosts.empty()) {
                EXPECT_EQ(told, QStringList());
                EXPECT_EQ(NamedItems(moved), way.items);
            } else {
                ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
                ++toldOtherCosts;
                EXPECT_TRUE(told[0].startsWith(QStringLiteral("Priced As In This Project: %1 came from another project")
                                                   .arg(way.what == std::string("Paste") ? QStringLiteral("The pasted objects")
                                                                                        : QStringLiteral("The snippet's objects"))))
                    << told[0].toStdString();
                EXPECT_EQ(long(told[0].count(QStringLiteral("\n- "))), long(otherCosts.size())) << told[0].toStdString();
                for (const QString &name : otherCosts)
                    EXPECT_TRUE(told[0].contains(QStringLiteral("\n- \"%1\": ").arg(name))) << told[0].toStdString();
                EXPECT_EQ(NamedItems(moved, false), way.names);
            }
            const std::string after = Total();
            EXPECT_EQ(after, (*own + way.total + repriced).toPlainText().toStdString());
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

    EXPECT_EQ(toldOtherCosts, 2) << "the room and the circuit into the project of other costs are told";

    // A snippet without the items, as earlier versions wrote one, is linked by number: into the
    // project of the same items in another order it names the items of those numbers there, and
    // the insert says so, naming them; the links past the project's items go.
    long mostLink = 0;
    {
        vd::Document older;
        ASSERT_TRUE(older.open(folder() + QStringLiteral("/Room.vdf")));
        const vd::EntityPtr items = GetMainPropertyObjectProcedure(older, LinkedItemsRecordName());
        ASSERT_TRUE(items) << "the snippet carries its items";
        older.erase(items);
        for (const vd::EntityPtr &e : older.entities())
            if (HoldsInventoryLinks(*e))
                for (const auto &link : LinksOf(*e))
                    mostLink = std::max(mostLink, link.first);
        ASSERT_TRUE(vd::saveDrawing(older, folder() + QStringLiteral("/Older.vdf")).ok());
    }
    OpenKeptProject(QStringLiteral("Reordered.vdf"));
    const bool linksGo = mostLink > ItemArrayUpperBound(SymbolDBInfo);
    PickSnippetFile(QStringLiteral("Older.vdf"));
    const std::vector<vd::EntityPtr> before = PlanObjects();
    ModalHandler answers([](QWidget *modal) {
        SaveScreenshot(modal, QStringLiteral("moved_items_snippet_without_items.png"));
        CloseModal(modal);
    });
    MainForm->MainMenuExecute(MenuId::InsertSnippet);
    ASSERT_EQ(answers.Titles, QStringList({"Snippet Without Items"})) << answers.Messages.join(QLatin1Char('\n')).toStdString();
    const QString &told = answers.Messages[0];
    EXPECT_TRUE(told.contains(QLatin1String("\"Older.vdf\" carries no items"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("linked to this project's items by number alone"))) << told.toStdString();
    EXPECT_EQ(told.contains(QLatin1String(" this project has no item of: ")), linksGo) << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("numbers that are not numbers"))) << told.toStdString();
    EXPECT_EQ(long(PlanObjects().size()), long(before.size()) + roomObjects);
    std::set<long> named;
    for (const vd::EntityPtr &e : PlanObjects())
        if (std::find(before.begin(), before.end(), e) == before.end() && HoldsInventoryLinks(*e))
            for (const auto &link : LinksOf(*e))
                if (link.first > 0)
                    named.insert(link.first);
    ASSERT_FALSE(named.empty());
    for (const long n : named) {
        EXPECT_LE(n, ItemArrayUpperBound(SymbolDBInfo));
        EXPECT_TRUE(told.contains(QStringLiteral("\n- item %1 \"%2\": ").arg(n).arg(SymbolDBInfo[n].ItemName.trimmed())))
            << n << "\n" << told.toStdString();
    }
    EXPECT_EQ(long(told.count(QStringLiteral("\n- item "))), long(named.size()));
    const ToolRun validate = Vdftool({QStringLiteral("validate"), folder() + QStringLiteral("/Older.vdf")});
    EXPECT_EQ(validate.code, 1);
    EXPECT_TRUE(validate.err.contains(QLatin1String("carries no items"))) << validate.err.toStdString();
}

namespace {

// The symbols named `name` on the Power layer.
std::vector<vd::EntityPtr> PowerSymbols(const QString &name)
{
    std::vector<vd::EntityPtr> found;
    for (const vd::EntityPtr &e : ObjectsOnLayer(GetCategoryLayerName(1, 4)))
        if (e->kind() == vd::EntityKind::Insert && GetEntityLabelField(*e, 13).contains(name))
            found.push_back(e);
    return found;
}

// A click on the object, as the user picks it: the pane shows it.
void Pick(const vd::EntityPtr &object)
{
    ClearSelection(2);
    ClickView(object->bbox().center());
    ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);
}

// My cost typed into the item editor that opens, and saved.
std::function<void(QWidget *)> TypeMyCost(const QString &cost, bool &typed)
{
    return [cost, &typed](QWidget *window) {
        auto *editor = qobject_cast<frmDatabaseRecord *>(window);
        NumericEdit *box = editor ? NumberBoxBeside(*editor, QStringLiteral("My Cost:")) : nullptr;
        if (!box) {
            CloseModal(window);
            return;
        }
        TypeIntoBox(box, cost);
        typed = true;
        ClickWidget(editor->Command1[0]); // Save
    };
}

} // namespace

// Moved within the project after a price change, an outlet takes the price just set and the
// project keeps one item a product: cut, its receptacle priced anew through the properties
// pane's (Edit...) on the other outlet, and pasted; copied, priced anew again, and pasted.
// Nothing is told; Undo gives the inventory back byte for byte.
TEST_F(MovedItemsTest, WhatIsMovedWithinTheProjectTakesThePriceJustSet)
{
    const double f = GetScaleRatioValue();
    const vd::Pt o = NewProject();
    FurnishRoom(o, {{QStringLiteral("Duplex Outlet"), 30, 118}, {QStringLiteral("Duplex Outlet"), 110, 118}});
    if (HasFatalFailure())
        return;
    std::vector<vd::EntityPtr> outlets = PowerSymbols(QStringLiteral("Outlet"));
    ASSERT_EQ(outlets.size(), 2u);
    const long receptacle = LabelFieldValue(GetEntityLabelField(*outlets[0], MainInventoryField));
    ASSERT_GT(receptacle, 0);
    const QString name = SymbolDBInfo[receptacle].ItemName.trimmed();
    const std::optional<Decimal> both = TotalAmount();
    ASSERT_TRUE(both);

    // Cut: the plan less one outlet at the old price, and so the plan without outlets.
    Pick(outlets[0]);
    MainForm->MainMenuExecute(MenuId::Cut);
    const std::optional<Decimal> one = TotalAmount();
    ASSERT_TRUE(one && *one < *both);
    const Decimal none = *one - (*both - *one);

    // The remaining outlet picked, its receptacle priced anew through the pane's (Edit...).
    const auto priceThroughThePane = [](const vd::EntityPtr &outlet, const QString &cost) {
        Pick(outlet);
        InventorySection *section = PropertiesInventorySection();
        ASSERT_TRUE(section);
        auto *edit = section->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesdbInfoEdit"));
        ASSERT_TRUE(edit && edit->isVisibleTo(section));
        bool typed = false;
        AnswerEachWindowOnce user(TypeMyCost(cost, typed));
        ClickWidget(edit);
        ASSERT_TRUE(typed) << user.Titles.join(QLatin1Char('|')).toStdString();
    };
    priceThroughThePane(outlets[1], QStringLiteral("2.14"));
    if (HasFatalFailure())
        return;
    const std::optional<Decimal> priced = TotalAmount();
    ASSERT_TRUE(priced && *priced > *one);

    struct Move
    {
        const char *what;
        Decimal before; // the plan's total before the paste
        long outlets;   // outlets on the plan before it
    };
    const auto pasteAndCheck = [&](const Move &m) {
        SCOPED_TRACE(m.what);
        const QByteArrayList inventory = InventoryBytes();
        const long steps = UndoPosition;
        ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, Room1));
        SendViewMouse(QEvent::MouseMove, {o.x + 60 * f, o.y + 60 * f});
        {
            ModalHandler answers;
            MainForm->MainMenuExecute(MenuId::Paste);
            EXPECT_EQ(answers.Titles, QStringList()) << answers.Messages.join(QLatin1Char('\n')).toStdString();
        }
        const std::vector<vd::EntityPtr> now = PowerSymbols(QStringLiteral("Outlet"));
        ASSERT_EQ(long(now.size()), m.outlets + 1);
        // The pasted outlet names the project's own items, none added.
        EXPECT_EQ(InventoryBytes(), inventory);
        long named = 0;
        for (long n = 1; n <= ItemArrayUpperBound(SymbolDBInfo); ++n)
            named += SymbolDBInfo[n].ItemName.trimmed() == name ? 1 : 0;
        EXPECT_EQ(named, 1) << name.toStdString() << " is held once";
        EXPECT_EQ(NamedItems({now.back()}), NamedItems({now.front()}));
        // Each outlet at the project's price: one more of what each of them costs now.
        const std::optional<Decimal> after = TotalAmount();
        ASSERT_TRUE(after);
        EXPECT_EQ(Decimal(m.outlets) * (*after - m.before), m.before - none) << after->toPlainText().toStdString();
        EXPECT_EQ(UndoPosition, steps + 1);
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(InventoryBytes(), inventory);
        EXPECT_EQ(Total(), m.before.toPlainText().toStdString());
        MainForm->MainMenuExecute(MenuId::Redo);
        EXPECT_EQ(Total(), after->toPlainText().toStdString());
    };
    pasteAndCheck({"cut, priced through the pane, pasted", *priced, 1});
    if (HasFatalFailure())
        return;

    // Copied, the other outlet's receptacle priced anew, pasted.
    outlets = PowerSymbols(QStringLiteral("Outlet"));
    Pick(outlets.front());
    MainForm->MainMenuExecute(MenuId::Copy);
    priceThroughThePane(outlets.back(), QStringLiteral("3.05"));
    if (HasFatalFailure())
        return;
    const std::optional<Decimal> repriced = TotalAmount();
    ASSERT_TRUE(repriced && *repriced > *priced);
    pasteAndCheck({"copied, priced anew, pasted", *repriced, 2});
}

// An item whose class, cost or cost's form no box writes (a receptacle of another item file's
// class, a cost written "0,89" or "0x1", a cost below 0) is told, with what the repair does to
// its price, at File > Open of the project and at Insert A Snippet of a snippet carrying it, and
// `vdftool validate` of either file says the same; the report then prices it as the message
// says, at the total of the sound plan.
TEST_F(MovedItemsTest, AnItemNoBoxWritesIsToldWithItsMoneyAtEveryDoor)
{
    const vd::Pt o = NewProject();
    FurnishRoom(o, {{QStringLiteral("Duplex Outlet"), 60, 118}});
    if (HasFatalFailure())
        return;
    const std::vector<vd::EntityPtr> outlets = PowerSymbols(QStringLiteral("Outlet"));
    ASSERT_EQ(outlets.size(), 1u);
    const long receptacle = LabelFieldValue(GetEntityLabelField(*outlets[0], MainInventoryField));
    ASSERT_GT(receptacle, 0);
    const ProjectInventoryItem item = SymbolDBInfo[receptacle];
    const QString name = item.ItemName.trimmed(), file = item.ItemFileName.trimmed();
    const long itemClass = item.ItemClass;
    ASSERT_EQ(ItemFileClass(file), itemClass) << file.toStdString();
    float cost = 0, retail = 0;
    ASSERT_TRUE(GetDbItemCosts(item, cost, retail));
    const QString money = QStringLiteral("$") + Decimal::FromSingle(cost).toPlainText();
    const std::string total = Total();
    const Decimal reported = ReportRowsByName()[name].second;

    SaveKeptProject(QStringLiteral("Sound.vdf"));
    PickSnippetFile(QStringLiteral("Sound snippet.vdf"));
    MainForm->MainMenuExecute(MenuId::SelectAll);
    MainForm->MainMenuExecute(MenuId::SaveAsSnippet);
    ClearSelection(2);

    // The item's numbers ("<n>_1") in a record of a file, with one value changed.
    const QChar sep(1);
    const auto changed = [&](const QString &path, const QString &record, RecordField field, const QString &value,
                             const QString &out) -> long {
        vd::Document doc;
        if (!doc.open(path))
            return 0;
        const vd::EntityPtr items = GetMainPropertyObjectProcedure(doc, record);
        const std::vector<RecordField> &fields = StoredItemFields(1);
        const qsizetype at = qsizetype(std::find(fields.begin(), fields.end(), field) - fields.begin());
        for (long n = 1; items && items->xprops().find(QStringLiteral("%1_2").arg(n)); ++n) {
            if (items->xprops().find(QStringLiteral("%1_2").arg(n))->toText().split(sep).value(1).trimmed() != name)
                continue;
            QStringList numbers = items->xprops().find(QStringLiteral("%1_1").arg(n))->toText().split(sep);
            numbers[at] = value;
            items->xprops().setValue(QStringLiteral("%1_1").arg(n), numbers.join(sep));
            return vd::saveDrawing(doc, out).ok() ? n : 0;
        }
        return 0;
    };

    const CostPair pair = GetClassCostPair(int(itemClass));
    const struct
    {
        const char *what;
        RecordField field;
        const char *value;
        QString told; // after the item's name
    } cases[] = {
        {"a class another item file holds", RecordField::ItemClass, "22",
         QStringLiteral("its item class is 22, not %1, the class of the items of \"%2\": now %1, so it is priced from that "
                        "class's costs: my cost %3, ")
             .arg(itemClass)
             .arg(file, money)},
        {"the first class", RecordField::ItemClass, "1",
         QStringLiteral("its item class is 1, not %1, the class of the items of \"%2\": now %1").arg(itemClass).arg(file)},
        {"the class after its own", RecordField::ItemClass, "37",
         QStringLiteral("its item class is 37, not %1, the class of the items of \"%2\": now %1").arg(itemClass).arg(file)},
        {"a cost with a decimal comma", pair.myCost, "0,89",
         QStringLiteral("my cost is \"0,89\", not a number as the program writes one: now %1, its cost in \"%2\"").arg(money, file)},
        {"a cost in hexadecimal", pair.myCost, "0x1",
         QStringLiteral("my cost is \"0x1\", not a number as the program writes one: now %1, its cost in \"%2\"").arg(money, file)},
        {"a cost below 0", pair.myCost, "-0.89",
         QStringLiteral("my cost is \"-0.89\", less than 0, the least cost the item editor takes: now %1, its cost in \"%2\"")
             .arg(money, file)},
    };
    int c = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        ++c;
        // File > Open of the project holding it.
        const QString project = QStringLiteral("Item %1.vdf").arg(c), snippet = QStringLiteral("Item %1 snippet.vdf").arg(c);
        const long n = changed(folder() + QStringLiteral("/Sound.vdf"), QStringLiteral("SYMBOLDBINFOPROPERTIES"), k.field,
                               QString::fromLatin1(k.value), folder() + QLatin1Char('/') + project);
        ASSERT_EQ(n, receptacle);
        const QString atOpen = QStringLiteral("Project inventory item %1 \"%2\": repaired: ").arg(n).arg(name) + k.told;
        {
            // The project before it is not kept.
            ModalHandler answers(PressButton(QStringLiteral("No")));
            OpenProjectFile(folder(), project);
            QStringList told = answers.Messages.filter(QRegularExpression(QStringLiteral("^(?!Save Changes: )")));
            ASSERT_EQ(told.size(), 1) << answers.Messages.join('\n').toStdString();
            EXPECT_TRUE(told[0].startsWith(QLatin1String("Damaged Project: "))) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QStringLiteral("\n- ") + atOpen)) << told[0].toStdString();
        }
        EXPECT_EQ(Total(), total);
        EXPECT_EQ(ReportRowsByName()[name].second, reported);
        // vdftool finds the same; where the repair takes the cost from the user's inventory,
        // which it does not read, it says what it would take without it.
        const auto fault = [](const QString &line) { return line.left(line.indexOf(QLatin1String(": now "))); };
        ToolRun validate = Vdftool({QStringLiteral("validate"), folder() + QLatin1Char('/') + project});
        EXPECT_EQ(validate.code, 1);
        EXPECT_TRUE(validate.err.contains(QStringLiteral(": damaged: ") + fault(atOpen))) << validate.err.toStdString();

        // Insert A Snippet of a snippet carrying it, into a new project.
        const long carried = changed(folder() + QStringLiteral("/Sound snippet.vdf"), LinkedItemsRecordName(), k.field,
                                     QString::fromLatin1(k.value), folder() + QLatin1Char('/') + snippet);
        ASSERT_GT(carried, 0);
        const QString atInsert = QStringLiteral("Linked items, item %1 \"%2\": repaired: ").arg(carried).arg(name) + k.told;
        NewProject();
        PickSnippetFile(snippet);
        {
            ModalHandler answers([c](QWidget *modal) {
                SaveScreenshot(modal, QStringLiteral("moved_items_carried_item_%1.png").arg(c));
                CloseModal(modal);
            });
            MainForm->MainMenuExecute(MenuId::InsertSnippet);
            ASSERT_EQ(answers.Titles, QStringList{QStringLiteral("Damaged Snippet")}) << answers.Messages.join('\n').toStdString();
            EXPECT_TRUE(answers.Messages[0].contains(QStringLiteral("\n- ") + atInsert)) << answers.Messages[0].toStdString();
        }
        EXPECT_EQ(Total(), total);
        EXPECT_EQ(ReportRowsByName()[name].second, reported);
        validate = Vdftool({QStringLiteral("validate"), folder() + QLatin1Char('/') + snippet});
        EXPECT_EQ(validate.code, 1);
        EXPECT_TRUE(validate.err.contains(QStringLiteral(": damaged: ") + fault(atInsert))) << validate.err.toStdString();
    }
}
