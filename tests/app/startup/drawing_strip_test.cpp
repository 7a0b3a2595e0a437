// The drawing tools as the started program offers them: the library strip of the project tree's
// selected node, from the first screen on, with each tool in its cell and its modes in the
// sizes list; the drawing's read-outs in the properties window; none for a locked project.
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/version_info.h"
#include "document/ui/frm_version_info.h"
#include "plan/ui/project_tree.h"
#include "properties/ui/section_sizes.h"
#include "support/modal_closer.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/user_input.h"
#include "support/view_mouse.h"
#include "support/window_mouse.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidgetItem>

namespace {
class DrawingStripTest : public DeskProgramTest
{
protected:
    static QTreeWidgetItem *FloorPlans() { return ProjectTree()->topLevelItem(0); }
    static QStringList FloorPlanTools() { return {"Measure", "Dimensions", "Text", "Shapes", "Lines"}; }

    // Tools > Display/Editing Options, the level's option clicked, then OK.
    static void ChooseEditingLevel(int level)
    {
        ModalHandler user([level](QWidget *modal) {
            auto *dialog = qobject_cast<frmVersionInfo *>(modal);
            if (!dialog) {
                CloseModal(modal);
                return;
            }
            QRadioButton *option = dialog->ctoptEditLevel(level);
            ClickWidget(option, QPoint(6, option->height() / 2)); // on its circle
            ClickWidget(dialog->OkButton());
        });
        MainForm->MainMenuExecute(184);
        ASSERT_EQ(VersionInfo.EditLockLevel, level);
    }
};

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The first screen shows the strip a click on the selected Floor Plans node gives, not a strip
// of its own that the first click would replace.
TEST_F(DrawingStripTest, TheFirstScreenShowsTheStripOfTheSelectedNode)
{
    ASSERT_EQ(ProjectTree()->currentItem(), FloorPlans());
    EXPECT_TRUE(MainLibraryStrip()->picMainLibScroll()->isVisibleTo(MainForm));
    EXPECT_EQ(StripCellCaptions(), FloorPlanTools());
    // The node's properties hold the scale-ratio calculator.
    const auto *calculator = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesScaleRatioCalculator"));
    ASSERT_TRUE(calculator);
    EXPECT_TRUE(calculator->isVisibleTo(MainForm));
    EXPECT_EQ(calculator->text(), QStringLiteral("Start The Calculator Tool"));

    SelectTreeNode(FindSubCategoryTreeNode(1), false);
    EXPECT_EQ(StripCellCaptions(), QStringList({"Walls", "Windows", "Doors"}) + FloorPlanTools());
    SelectTreeNode(FloorPlans(), false);
    EXPECT_EQ(StripCellCaptions(), FloorPlanTools());
}

// Each drawing tool is in its cell of the strip, and the sizes list beside it gives the modes:
// the angle snaps, the circle in a square, the aligned and the rotatable dimension.
TEST_F(DrawingStripTest, EveryToolStartsFromItsCellInTheModeOfItsSizeRow)
{
    struct Case
    {
        QTreeWidgetItem *node;
        const char *cell, *entry, *size;
        long tool, mode;
    };
    QTreeWidgetItem *walls = FindSubCategoryTreeNode(1), *circuit = FindCircuitTreeNode(4, QStringLiteral("Circuit 1"));
    ASSERT_TRUE(walls && circuit);
    const Case cases[] = {
        {FloorPlans(), "Lines", "Line", "Free", ToolLine, ModeFree},
        {FloorPlans(), "Lines", "Line", "Snap 22.5 Degrees", ToolLine, ModeSnap22_5},
        {FloorPlans(), "Lines", "Polyline", "Snap 15 Degrees", ToolPolyline, ModeSnap15},
        {FloorPlans(), "Shapes", "Rectangle", "", ToolRectangle, -1},
        {FloorPlans(), "Shapes", "Box", "", ToolBox, -1},
        {FloorPlans(), "Shapes", "Circle", "Free", ToolCircle, ModeFree},
        {FloorPlans(), "Shapes", "Circle", "In A Square", ToolCircle, ModeSnap90},
        {FloorPlans(), "Shapes", "Ellipse", "", ToolEllipse, -1},
        {FloorPlans(), "Shapes", "Arc", "", ToolArc, -1},
        {FloorPlans(), "Shapes", "Image Box", "", ToolImageBox, -1},
        {FloorPlans(), "Text", "Text Box", "", ToolTextBox, -1},
        {FloorPlans(), "Text", "Label", "", ToolLabel, -1},
        {FloorPlans(), "Dimensions", "Dimension", "Aligned Snap 45 Degrees", ToolDimension, ModeSnap45},
        {FloorPlans(), "Dimensions", "Dimension", "Rotatable", ToolDimension, ModeRotatableDimension},
        {walls, "Walls", "Wall", "Snap 30 Degrees", ToolWall, ModeSnap30},
        {circuit, "Wires", "Curved Wire", "Snap 90 Degrees", ToolCurvedWire, ModeSnap90},
        {circuit, "Wires", "Straight Wire", "Snap 22.5 Degrees", ToolStraightWire, ModeSnap22_5},
        {circuit, "Wires", "Sweeping Wire", "Free", ToolSweepingWire, ModeFree},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(c.cell, c.entry, c.size).toStdString());
        SelectTreeNode(c.node, false);
        ASSERT_TRUE(ChooseFromStrip(QString::fromLatin1(c.cell), QString::fromLatin1(c.entry), QString::fromLatin1(c.size)))
            << StripCellCaptions().join(QStringLiteral(", ")).toStdString() << " | "
            << StripSizeRows().join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(ActiveDrawingTool.ToolType, c.tool);
        if (c.mode >= 0) {
            EXPECT_EQ(ActiveDrawingTool.ToolMode, c.mode);
        }
        ExitDrawingTool(false);
    }
}

// A rectangle drawn with the tool from the strip: its sizes show in the properties window
// while it is drawn; then a wall from the Walls node's strip lands on the walls' layer.
TEST_F(DrawingStripTest, ShapesAndWallsChosenInTheStripDrawWithTheirReadouts)
{
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Shapes"), QStringLiteral("Rectangle")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolRectangle);
    EXPECT_EQ(lblMouseInfo()->text(), "Select the starting point for the new rectangle (right click to exit)");
    const long before = MainDrawing().count();
    ClickView({2, 2});
    SendViewMouse(QEvent::MouseMove, {5, 4});
    ASSERT_TRUE(PropertiesLabelRow(0));
    EXPECT_FALSE(PropertiesLabelRow(0)->Value->text().isEmpty()) << "the width read-out";
    EXPECT_EQ(PropertiesLabelRow(0)->Value->text(), DrawingToolReadouts.Size[0]);
    ClickView({5, 4});
    EXPECT_EQ(MainDrawing().count(), before + 1);
    ExitDrawingTool(false);

    SelectTreeNode(FindSubCategoryTreeNode(1), false);
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Walls"), QStringLiteral("Wall"), QStringLiteral("Snap 90 Degrees")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolWall);
    const long walls = MainDrawing().count();
    ClickView({2, 6});
    SendViewMouse(QEvent::MouseMove, {8, 6.2});
    ClickView({8, 6.2});
    ASSERT_GT(MainDrawing().count(), walls);
    EXPECT_EQ(MainDrawing().entityAt(walls)->layerName(), GetCategoryLayerName(1, 1));
    ExitDrawingTool(false);
}

// A click on a cell opens its pop-up every time, also at the pixel of the click before, once
// the pop-up has closed behind the mouse gone elsewhere.
TEST_F(DrawingStripTest, ACellOpensItsPopUpAtEveryClickAlsoAtTheSamePixel)
{
    vd::DrawingView *strip = MainLibraryStrip()->VDMainLibrary();
    QWidget *popup = LibraryPopupWindows()->picLibrary(1);
    const auto lines = std::find_if(MainLibraryCells.cbegin(), MainLibraryCells.cend(), [](const MainLibraryCell &c) {
        const auto caption = vd::entityCast<vd::TextEnt>(c.Caption);
        return c.Position > 0 && caption && caption->textString().trimmed() == QLatin1String("Lines");
    });
    ASSERT_NE(lines, MainLibraryCells.cend());
    const QPoint cell = strip->control().toPixel(lines->Icon->bbox().center()).toPoint();
    const QPoint canvas = MainDrawingView()->rect().center();
    // The mouse comes from the drawing, as a hand brings it.
    SendWindowMouse(MainDrawingView(), canvas, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    for (int click = 1; click <= 2; ++click) {
        SendWindowMouse(strip, cell, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        SendWindowMouse(strip, cell, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        SendWindowMouse(strip, cell, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(ProcessUntil([popup] { return popup->isVisible(); }, 10000)) << "click " << click;
        SendWindowMouse(MainDrawingView(), canvas, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        ASSERT_TRUE(ProcessUntil([popup] { return popup->isHidden(); }, 10000)) << "the mouse gone, after click " << click;
    }
}

// A project opened at "Display, No Editing": the strip offers no tool (resting on it opens
// nothing), opening it marks nothing modified, and closing asks no question and leaves the
// file as it was.
TEST_F(DrawingStripTest, ALockedProjectOffersNoToolAndClosesWithoutAQuestion)
{
    ASSERT_EQ(StripCellCaptions(), FloorPlanTools()) << "an editable project offers the tools";

    QString folder = ProjectsFolder(), name = QStringLiteral("Locked.vdf");
    VersionInfo.EditLockLevel = 1;
    ASSERT_EQ(SaveFileProcedure(false, folder, name, false, false).Number, 0);
    const QString path = folder + QStringLiteral("/Locked.vdf");
    const QByteArray saved = Bytes(path);
    ASSERT_FALSE(saved.isEmpty());

    // Another project, then the locked one again from the recent list, as a user opens it.
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    ASSERT_EQ(VersionInfo.EditLockLevel, 2);
    ASSERT_EQ(StripCellCaptions(), FloorPlanTools());
    MainForm->MainMenuExecute(119);
    ASSERT_EQ(VersionInfo.EditLockLevel, 1);
    QApplication::processEvents();
    EXPECT_FALSE(MainDrawing().modified());
    EXPECT_TRUE(StripCellCaptions().isEmpty());
    EXPECT_FALSE(MainLibraryStrip()->picMainLibScroll()->isVisibleTo(MainForm));
    MainLibraryStrip()->VDMainLibrary_MouseMove(5, 1);
    EXPECT_EQ(LoadedLibraryState.HoverPosition, 0);
    EXPECT_TRUE(LibraryPopupWindows()->picLibrary(1)->isHidden());
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);

    ModalCloser boxes;
    MainForm->close();
    EXPECT_TRUE(MainForm->Unloaded());
    EXPECT_TRUE(boxes.Titles.isEmpty()) << boxes.Titles.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(Bytes(path), saved);
}

// A level that keeps the project from editing empties the strip; the level that allows it again
// shows the libraries of the node selected, without a click on the tree.
TEST_F(DrawingStripTest, TheStripComesBackWhenEditingIsAllowedAgain)
{
    SelectTreeNode(FindSubCategoryTreeNode(1), false);
    const QStringList walls = QStringList({"Walls", "Windows", "Doors"}) + FloorPlanTools();
    ASSERT_EQ(StripCellCaptions(), walls);
    for (const int locked : {1, 0}) {
        SCOPED_TRACE(locked == 1 ? "Display, No Editing" : "No Display, No Editing");
        ChooseEditingLevel(locked);
        EXPECT_TRUE(StripCellCaptions().isEmpty());
        ChooseEditingLevel(2);
        EXPECT_EQ(StripCellCaptions(), walls) << "the strip: " << StripCellCaptions().join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(MainLibraryStrip()->picMainLibScroll()->isVisibleTo(MainForm));
    }
}
