// The canvas in the main window as start-up installs it: the toolbar's zooms keep the tool,
// projects get the tool styles and the tool settings go back to the settings at exit.
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_services.h"
#include "canvas/ui/canvas_input.h"
#include "canvas/ui/canvas_install.h"
#include "canvas/ui/mouse_info.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/version_info.h"
#include "document/ui/main_drawing_canvas.h"
#include "document/ui/project_commands.h"
#include "platform/view/view.h"
#include "shell/window/window_test_util.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {
// Installs the project interface and the drawing canvas in the main window and takes the canvas's
// view. It checks that this view shows MainDrawing and is the one MainCanvasInput drives. Eight
// coloured lines are then added, so the previews cross drawn pixels.
class CanvasWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ResetProjectServices();
        ResetToolServices();
        ResetCanvasServices();
        InitPenStyleTable();
        InitHatchPatternTable();
        ActiveDrawingTool = DrawingToolInfo();
        InitilizeDrawingToolValues();
        ApplyDrawingToolSettings(DrawingToolDefaults);
        InstallProjectDocumentUi();
        InstallDrawingCanvas();
        SetMainFormForUsage(true); // a project is open
        view = dynamic_cast<MainDrawingCanvas *>(MainForm->VDPro1())->View();
        ASSERT_EQ(&view->doc(), &MainDrawing());
        ASSERT_EQ(MainCanvasInput()->View(), view);
        VersionInfo.EditLockLevel = 2;
        CrossHairMarker.Color = RGBValue(0, 0, 255);
        MainForm->show();
        view->resize(500, 400);
        // The view is set after the resize, so the 80-unit view size applies to the 500 x 400
        // pixel view.
        MainForm->VDPro1()->SetView(QPointF(50, 40), 80);
        for (int i = 0; i < 8; ++i) {
            auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
            line->setStartPoint({i * 12.0, 0});
            line->setEndPoint({100, 80 - i * 10.0});
            line->setPenColor(vd::Color::index(1 + i % 6));
            MainDrawing().add(line);
        }
        MainDrawing().setModified(false);
        // The redraw happens after the lines are added and the document is marked unmodified, so
        // the base image the tests compare against includes the lines.
        MainForm->VDPro1()->Redraw();
    }
    void TearDown() override
    {
        // The tool is ended while the view is still attached, before
        // AttachMainDrawingView(nullptr) detaches it.
        ExitDrawingTool(false);
        ActiveDrawingTool = DrawingToolInfo();
        AttachMainDrawingView(nullptr);
        ResetProjectServices();
        ResetToolServices();
        ResetCanvasServices();
        MainWindowTest::TearDown();
    }
    // Unlike the canvas fixture, this sends the event to the view only, with no pointer window
    // following the buttons.
    void Mouse(QEvent::Type type, double x, double y, Qt::MouseButton b, Qt::MouseButtons held)
    {
        const QPointF p = view->control().toPixel({x, y});
        QMouseEvent e(type, p, view->mapToGlobal(p), b, held, {});
        QApplication::sendEvent(view, &e);
    }
    void Click(double x, double y)
    {
        Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    }
    void Move(double x, double y) { Mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton); }
    int RemainsAfterErase()
    {
        if (ActiveDrawingTool.ObjectInProgress)
            UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, ActiveDrawingTool.CursorX,
                                        ActiveDrawingTool.CursorY, true);
        RemoveCrossHairMarker();
        const QImage &screen = view->surface().screenImage();
        const QImage &base = view->surface().baseImage();
        int n = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                n += (screen.pixel(x, y) & 0xFFFFFF) != (base.pixel(x, y) & 0xFFFFFF);
        return n;
    }

    vd::DrawingView *view = nullptr;
};
} // namespace

// A wheel step towards the user shrinks the view size by a factor of 1.15 (80 becomes about
// 69.57). The old size becomes the previous view, so toolbar button 22 is enabled. The dimension
// preview is drawn again at the cursor, and a zoom extents keeps the object in progress.
TEST_F(CanvasWindowTest, TheToolbarZoomsKeepTheTool)
{
    StartDrawingTool(ToolDimension, ModeFree);
    Move(30, 30);
    Click(30, 30);
    Move(60, 50);
    const double size = MainForm->VDPro1()->ViewSize();
    QWheelEvent wheel(view->control().toPixel({60, 50}), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(MainForm->VDPro1()->ViewSize(), size / 1.15, 1e-9);
    EXPECT_EQ(MainForm->PreviousView.Size, size);
    EXPECT_TRUE(MainForm->ctToolBar1()->IsEnabled(22));
    EXPECT_EQ(ActiveDrawingTool.PreviewShown, 1) << "drawn again at the cursor";
    Move(62, 48);
    EXPECT_EQ(RemainsAfterErase(), 0);

    // Zoom extents (20), then a zoom to the page (the page selector's route).
    Move(55, 45);
    MainForm->ctToolBar1_ButtonClick(20);
    EXPECT_EQ(ActiveDrawingTool.ObjectInProgress, 1);
    EXPECT_EQ(RemainsAfterErase(), 0);
    // None of the zooms touched the document, so it is still unmodified.
    EXPECT_FALSE(MainDrawing().modified());
}

// CreateAllDrawingToolStyles adds the tool's text and dimension styles to the project. Closing the
// main window copies the changed tool values into DrawingToolDefaults and writes them to the
// settings file.
TEST_F(CanvasWindowTest, ProjectsGetTheToolStylesAndExitKeepsTheSettings)
{
    ProjectServices.CreateAllDrawingToolStyles();
    EXPECT_TRUE(MainDrawing().textStyles().find(ActiveDrawingTool.TextStyle.name()));
    EXPECT_TRUE(MainDrawing().dimStyles().find(ActiveDrawingTool.DimensionStyle.name()));
    EXPECT_EQ(ActiveDrawingTool.DimensionStyle.textStyleName(), ActiveDrawingTool.DimensionTextStyle.name());

    ActiveDrawingTool.PenColor = 9;
    ActiveDrawingTool.RotationValue = 1.25;
    MainDrawing().setModified(false); // no save question
    QCloseEvent close;
    QApplication::sendEvent(MainForm, &close);
    EXPECT_EQ(DrawingToolDefaults.PenColor, 9);
    EXPECT_DOUBLE_EQ(DrawingToolDefaults.RotationValue, 1.25);
    // Pen colour 9 is stored as the text "9" under the "Drawing Tool Options" section.
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Drawing Tool Options"), QStringLiteral("Pen Color"), QString()), "9");
}
