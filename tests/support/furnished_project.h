#pragma once
// A project furnished in the started program as a user furnishes one: a room of walls with a
// swing door and a window, outlets and a switch placed from their library pop-ups, a
// straight, a curved and a sweeping wire in a circuit, a second circuit with a circuit ID and
// an outlet on it (with the ID's text box), a text box, a dimension, a hatch-filled
// rectangle, a smart block and a graphic object, the floor plans on two pages side by side,
// a priced item of the project itself and the Project Report sent to the Estimates. Only the
// tests of the whole program include this; the home needs the installed symbols, the starter
// inventory and the starter smart blocks (StartedProgramTest's Link and Seed calls).
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/ui/style_picker.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/property_records.h"
#include "document/ui/frm_set_page_count.h"
#include "inventory/project/project_inventory.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "libraries/ui/graphic_object_commands.h"
#include "plan/model/circuit_store.h"
#include "plan/model/circuits.h"
#include "plan/ui/project_tree.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_fill.h"
#include "properties/ui/section_page.h"
#include "reports/ui/frm_reports.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/project_items.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

// The one object the working selection holds; none for another count.
inline vd::EntityPtr SelectedObject()
{
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    return set && set->count() == 1 ? set->at(0) : nullptr;
}

// A rectangle on the floor plan from a to b, as its tool draws it.
inline vd::EntityPtr DrawRectangleWithTool(vd::Pt a, vd::Pt b)
{
    const long before = MainDrawing().count();
    StartDrawingTool(ToolRectangle, 0);
    DrawingToolInitialize(ActiveDrawingTool.ToolMode, a.x, a.y, 1, 0, GetCategoryLayerName(1, 0));
    UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, b.x, b.y, false);
    DrawingToolAddPoint(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, b.x, b.y);
    ExitDrawingTool(false);
    return MainDrawing().count() > before ? MainDrawing().entityAt(before) : nullptr;
}

// A rectangle drawn from a to b and filled with the hatch pattern ANSI31 chosen in the fill
// picker; it is left picked, and the point of its edge where it was picked is returned.
inline vd::Pt HatchedRectangle(vd::Pt a, vd::Pt b)
{
    const vd::EntityPtr rectangle = DrawRectangleWithTool(a, b);
    EXPECT_TRUE(rectangle);
    const vd::Pt edge{a.x, (a.y + b.y) / 2};
    DragOnView(edge, {});
    EXPECT_EQ(SelectedObject(), rectangle);
    ClickWidget(FillSections().ctoptFilled[1]);
    {
        const int row = FindHatchPatternIndex(QStringLiteral("ANSI31"));
        EXPECT_GT(row, 1);
        ModalHandler picker([row](QWidget *modal) {
            auto *d = qobject_cast<frmDrawingToolOptions *>(modal);
            if (!d)
                return CloseModal(modal);
            d->SetDisplayHighlight(row);
            d->PRV_ReturnIndex = row;
            d->Command1(0)->click();
        });
        ClickWidget(FillSections().ctcmdPropertiesFillType);
    }
    EXPECT_TRUE(GiveMainWindowTheKeyboard());
    EXPECT_TRUE(FillSections().ctnFillAngle->isVisible()) << "the hatch's angle box shows";
    return edge;
}

// A key pressed and let go where the focus is.
inline void PressFocusKey(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QKeyEvent e(type, key, mods, text);
        QApplication::sendEvent(focus, &e);
    }
}

// The text of the properties pane's text box replaced by `text`, typed key by key.
inline void TypeIntoPaneText(const QString &text)
{
    DimensionTextControls *section = PropertiesDimensionTextSection();
    ASSERT_TRUE(section && section->TextBox);
    ASSERT_TRUE(section->TextBox->isVisible()) << "the pane shows no text box";
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    QTest::mouseClick(section->TextBox->viewport(), Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == section->TextBox; }, 10000))
        << "the pane's text box did not take the keyboard";
    PressFocusKey(Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        PressFocusKey(int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

// A text box's text changed in the pane as the user changes it: its text clicked, the new text
// typed and applied. False when the box could not be picked or the pane took nothing.
inline bool ChangeTextBoxText(const vd::EntityPtr &primary, const QString &text)
{
    CentreViewOn(primary->bbox().center());
    DragOnView(primary->bbox().center(), {});
    DimensionTextControls *section = PropertiesDimensionTextSection();
    if (!section || !section->TextBox->isVisible())
        return false;
    TypeIntoPaneText(text);
    if (!section->Apply->isVisible())
        return false;
    ClickWidget(section->Apply);
    return TextBoxUrlField(*primary, TextBoxTextField) == text;
}

// The report window opened from its menu and a Send To run from its File menu (101
// Estimates); its messages are answered (Yes to deleting what the category held) and it is
// closed. The messages met.
inline QStringList SendProjectReportTo(long command)
{
    bool sent = false;
    ModalHandler user([&](QWidget *window) {
        if (auto *reports = qobject_cast<frmReports *>(window)) {
            // Run from the window's own loop, so that the messages it shows are answered.
            if (!sent) {
                sent = true;
                QTimer::singleShot(0, reports, [reports, command] { reports->RunMenuCommand(command); });
            } else {
                reports->close();
            }
            return;
        }
        PressButton(window->windowTitle() == QLatin1String("Delete Current Items") ? QStringLiteral("Yes")
                                                                                    : QStringLiteral("OK"))(window);
    });
    MainForm->MainMenuExecute(MenuId::ProjectReport);
    EXPECT_TRUE(sent);
    return user.Messages;
}

// What the furnished project holds, by handle.
struct FurnishedProject
{
    std::vector<QString> walls;
    QString door, window, outlet, switchBox, kitchenOutlet, straightWire, curvedWire, sweepingWire, textBox, dimension,
        wallDimension, rectangle, smartBlock, graphicObject;
    vd::Pt roomMiddle;
};

// The last object of a kind added since `before` objects.
inline vd::EntityPtr LastAdded(long before, vd::EntityKind kind)
{
    vd::EntityPtr found;
    for (long n = before; n < MainDrawing().count(); ++n)
        if (MainDrawing().entityAt(n)->kind() == kind)
            found = MainDrawing().entityAt(n);
    return found;
}

// A wire drawn with a wire tool through the points, ended with a right click, in the circuit
// clicked in the project tree; the wire.
inline vd::EntityPtr DrawWireThrough(long tool, const std::vector<vd::Pt> &points)
{
    const long before = MainDrawing().count();
    StartDrawingTool(tool, ModeFree);
    for (const vd::Pt &p : points)
        ClickView(p);
    ClickView(points.back(), Qt::RightButton);
    ExitDrawingTool(false);
    return LastAdded(before, vd::EntityKind::Polyline);
}

// Furnishes the open (new) project; `graphicObject` is the graphic object file to insert,
// `smartBlock` the smart block file.
inline void FurnishProject(FurnishedProject &made, const QString &smartBlockFolder, const QString &smartBlockFile,
                           const QString &graphicObjectFolder, const QString &graphicObjectFile)
{
    const double f = GetScaleRatioValue();
    ASSERT_NEAR(f, 1.0 / 48, 1e-12) << "a new project is at 1:48";

    // The floor plans on two pages side by side: Floor Plans picked in the tree, nothing on
    // the drawing, "Set Page Count" in the pane.
    QTreeWidgetItem *floorPlans = nullptr;
    for (int i = 0; i < ProjectTree()->topLevelItemCount(); ++i)
        if (ProjectTree()->topLevelItem(i)->text(0) == QLatin1String("Floor Plans"))
            floorPlans = ProjectTree()->topLevelItem(i);
    ASSERT_TRUE(floorPlans);
    SelectTreeNode(floorPlans, false);
    {
        PageInfoControls *page = PropertiesPageInfoSection();
        ASSERT_TRUE(page && page->SetPageCount->isVisible());
        ModalHandler user([](QWidget *window) {
            auto *dialog = qobject_cast<frmSetPageCount *>(window);
            if (!dialog)
                return CloseModal(window);
            Key(dialog->ctComboPageCount(), Qt::Key_Down); // from 1 to 2 pages
            Key(dialog->ctcomboLayout(), Qt::Key_Down);    // from "Vertically" to "Horizontally"
            ClickWidget(dialog->Command1(0));
        });
        ClickWidget(page->SetPageCount);
        ASSERT_EQ(PageInfos[1].Columns, 2) << user.Titles.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(PageInfos[1].Rows, 1);
    }
    LoadPageBoundaries(1, PageBoundaries);
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 1, page.MinY + 1};
    const auto at = [&](double x, double y) { return vd::Pt{o.x + x * f, o.y + y * f}; };
    CentreViewOn(at(150, 80));
    made.roomMiddle = at(72, 60);

    // The room, its door and window.
    for (const auto &walls : DrawRoomWithTool(o, 144, 120))
        for (const vd::EntityPtr &w : walls)
            made.walls.push_back(w->handle());
    ASSERT_EQ(made.walls.size(), 4u);
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(GetCategoryLayerName(1, 1)))
        if (e->kind() == vd::EntityKind::Dimension)
            made.wallDimension = e->handle();
    ASSERT_FALSE(made.wallDimension.isEmpty()) << "the wall tool draws each wall's dimension";
    const vd::EntityPtr door = PlaceStarterSymbol(QStringLiteral("Door 32"), at(50, 0));
    const vd::EntityPtr window = PlaceStarterSymbol(QStringLiteral("Window 36"), at(144, 50));
    ASSERT_TRUE(door && window);
    made.door = door->handle();
    made.window = window->handle();

    // Outlets and a switch on Circuit 1, joined by a wire of each kind.
    const QString circuit = QStringLiteral("Circuit 1");
    ASSERT_GE(GetCircuitIndex(4, circuit), 0);
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
    const vd::EntityPtr a = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), at(30, 118));
    const vd::EntityPtr b = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), at(110, 118));
    const vd::EntityPtr s = PlaceStarterSymbol(QStringLiteral("Single Pole Switch"), at(2, 90));
    ASSERT_TRUE(a && b && s);
    made.outlet = a->handle();
    made.switchBox = s->handle();
    {
        const long before = MainDrawing().count();
        DrawWireWithTool(a->bbox().center(), b->bbox().center());
        const vd::EntityPtr wire = LastAdded(before, vd::EntityKind::Polyline);
        ASSERT_TRUE(wire);
        made.straightWire = wire->handle();
    }
    const vd::EntityPtr curved = DrawWireThrough(ToolCurvedWire, {b->bbox().center(), at(100, 80), at(60, 70), s->bbox().center()});
    const vd::EntityPtr sweeping = DrawWireThrough(ToolSweepingWire, {s->bbox().center(), at(20, 105), a->bbox().center()});
    ASSERT_TRUE(curved && sweeping);
    made.curvedWire = curved->handle();
    made.sweepingWire = sweeping->handle();

    // A second circuit with a circuit ID, shown beside the outlet put on it.
    const QString kitchen = QStringLiteral("Kitchen");
    AddCircuit(4, kitchen, QString(), true);
    SetObjectXProperty(GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4)), kitchen,
                       QStringLiteral("K7"), false, CircuitIdTextPart, CircuitRecordDelimiter());
    ASSERT_TRUE(FindCircuitTreeNode(4, kitchen));
    ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, kitchen));
    AddCircuitIdTextBoxOption = 1;
    const vd::EntityPtr k = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), at(142, 100));
    ASSERT_TRUE(k);
    made.kitchenOutlet = k->handle();

    // A text box, a dimension and a hatched rectangle beside the room, on the floor plan.
    SelectTreeNode(floorPlans, false);
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Text"), QStringLiteral("Text Box")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolTextBox);
    TypeIntoPaneText(QStringLiteral("Panel in the garage"));
    {
        const long before = MainDrawing().count();
        ClickView(at(180, 110));
        ClickView(at(280, 95));
        ExitDrawingTool(false);
        for (long n = before; n < MainDrawing().count(); ++n)
            if (TextBoxRoleOf(*MainDrawing().entityAt(n)) == TextBoxPrimary)
                made.textBox = MainDrawing().entityAt(n)->handle();
        ASSERT_FALSE(made.textBox.isEmpty()) << "the text box was drawn";
    }
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Dimensions"), QStringLiteral("Dimension")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolDimension);
    {
        const long before = MainDrawing().count();
        ClickView(at(180, 20));
        ClickView(at(276, 20));
        ClickView(at(228, 10));
        ExitDrawingTool(false);
        const vd::EntityPtr dim = LastAdded(before, vd::EntityKind::Dimension);
        ASSERT_TRUE(dim) << "the dimension was drawn";
        made.dimension = dim->handle();
    }
    {
        const long before = MainDrawing().count();
        HatchedRectangle(at(180, 40), at(260, 75));
        const vd::EntityPtr rect = LastAdded(before, vd::EntityKind::Rect);
        ASSERT_TRUE(rect);
        ASSERT_FALSE(rect->hatchBlock().isEmpty()) << "the rectangle is hatched";
        made.rectangle = rect->handle();
    }
    ClearSelection(2);

    // A smart block and a graphic object, each by its Insert command on the floor plan.
    {
        SmartBlockPath = smartBlockFolder;
        SmartBlockFileName = smartBlockFile;
        SmartBlockFileServices.ChooseFile = [smartBlockFolder, smartBlockFile](const QString &, QString &folder, QString &name) {
            folder = smartBlockFolder;
            name = smartBlockFile;
            return true;
        };
        SendViewMouse(QEvent::MouseMove, at(330, 60));
        const long before = MainDrawing().count();
        ModalHandler user(PressButton(QStringLiteral("OK")));
        MainForm->MainMenuExecute(144);
        const vd::EntityPtr block = LastAdded(before, vd::EntityKind::Insert);
        ASSERT_TRUE(block) << user.Titles.join(QLatin1Char('|')).toStdString();
        made.smartBlock = block->handle();
        ClearSelection(2);
    }
    {
        GraphicObjectWindows.BrowseForFile = [graphicObjectFolder, graphicObjectFile](const SnippetBrowseRequest &, QString &folder,
                                                                                      QString &name) {
            folder = graphicObjectFolder;
            name = graphicObjectFile;
            return true;
        };
        const long before = MainDrawing().count();
        ModalHandler user(PressButton(QStringLiteral("OK")));
        MainForm->MainMenuExecute(141);
        const vd::EntityPtr object = LastAdded(before, vd::EntityKind::Insert);
        ASSERT_TRUE(object) << user.Titles.join(QLatin1Char('|')).toStdString();
        made.graphicObject = object->handle();
        ClearSelection(2);
    }

    // A priced item of the project itself, then the Project Report sent to the Estimates.
    const auto permit = PricedProjectItem(QStringLiteral("Permit"), 125.5f);
    ASSERT_TRUE(permit);
    const long index = AddProjectInventoryItem(*permit);
    VersionInfo.InventoryIndexString = QString::number(index);
    VersionInfo.InventoryQuantityString = QStringLiteral("2");
    SendProjectReportTo(101);
    ASSERT_GE(PageInfos[4].Columns * PageInfos[4].Rows, 1);
    SelectTreeNode(floorPlans, false);
    CentreViewOn(at(150, 80));
}
