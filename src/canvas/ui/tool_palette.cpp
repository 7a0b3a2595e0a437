/*
 * Builds a strip widget with drawing-tool buttons, an angle-snap choice, a text input, the
 * calculator button and the read-out labels, and ties them to the global tool state. A button
 * click looks up its Entries row and starts the tool through StartTool, which also resets the
 * read-outs and sets up the tool's properties. A 250 ms timer calls UpdateActiveTool, which checks
 * the button of whatever tool ActiveDrawingTool holds and clears the read-outs when the tool is
 * left. One palette is kept in ThePalette, and InstallDrawingToolPalette places it in the main
 * window's library strip.
 */
#include "canvas/ui/tool_palette.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/measure_tools.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "document/model/version_info.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_setup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {
// A QPointer, so ToolPalette and InstallDrawingToolPalette see null after the palette widget is
// deleted, and a later install builds a new one.
QPointer<DrawingToolPalette> ThePalette;

struct Entry
{
    const char *caption;
    long tool;
    long mode; // -1: the angle mode chosen
};
// Button ids are indexes into this table, so its order is the button order and also the lookup in
// the click handler. Circle and Dimension each appear twice, told apart by mode, and
// UpdateActiveTool uses that mode to check the right one of the pair.
const Entry Entries[] = {
    {"Line", ToolLine, -1},          {"Polyline", ToolPolyline, -1},      {"Rectangle", ToolRectangle, 0},
    {"Box", ToolBox, 0},             {"Circle", ToolCircle, ModeFree},    {"Square Circle", ToolCircle, ModeSnap90},
    {"Ellipse", ToolEllipse, 0},     {"Arc", ToolArc, 0},                 {"Text Box", ToolTextBox, 0},
    {"Image Box", ToolImageBox, 0},  {"Dimension", ToolDimension, -1},    {"Rotated Dim.", ToolDimension, ModeRotatableDimension},
    {"Label", ToolLabel, 0},         {"Wall", ToolWall, -1},              {"Curved Wire", ToolCurvedWire, -1},
    {"Straight Wire", ToolStraightWire, -1}, {"Sweeping Wire", ToolSweepingWire, 0},
};
// The walls and wires have the second row.
constexpr long FirstPlanEntry = 13;

// Keeps the palette as large as the strip it fills.
class FillParent : public QObject
{
public:
    // The filter is a child object of the palette, so it is deleted with it. It is installed on
    // the parent so that it receives the parent's resize events.
    FillParent(QWidget *child) : QObject(child), m_child(child) { child->parentWidget()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_child->parentWidget())
            m_child->setGeometry(m_child->parentWidget()->rect());
        // The base filter returns false, so the resize still reaches the parent itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_child;
};
} // namespace

DrawingToolPalette::DrawingToolPalette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawingToolPalette"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(2);
    m_buttons = new QButtonGroup(this);
    // Not exclusive: checked states are set only by UpdateActiveTool from ActiveDrawingTool. A
    // click's own toggle is corrected by StartTool's call, or by the next timer tick when
    // StartTool returns early.
    m_buttons->setExclusive(false);
    auto *plan = new QHBoxLayout;
    plan->setSpacing(2);
    int id = 0;
    for (const Entry &e : Entries) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromLatin1(e.caption));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        (id >= FirstPlanEntry ? plan : tools)->addWidget(b);
        m_buttons->addButton(b, id++);
    }
    tools->addStretch(1);
    grid->addLayout(tools, 0, 0);
    // From here tools refers to the second row, so the snap controls and the calculator follow the
    // wall and wire buttons.
    tools = plan;
    tools->addSpacing(8);
    tools->addWidget(new QLabel(QStringLiteral("Snap:"), this));
    m_mode = new QComboBox(this);
    m_mode->setFocusPolicy(Qt::NoFocus);
    for (const char *text : {"Free", "90°", "45°", "30°", "22.5°", "15°"})
        m_mode->addItem(QString::fromUtf8(text));
    // AngleMode adds one to the index, so this default is mode 6.
    m_mode->setCurrentIndex(5); // 15 degrees
    tools->addWidget(m_mode);
    tools->addSpacing(8);
    // The scale-ratio calculator's button and read-out, until the properties window has them.
    m_calculator = new QPushButton(QStringLiteral("Start The Calculator Tool"), this);
    m_calculator->setObjectName(QStringLiteral("ctcmdPropertiesScaleRatioCalculator"));
    m_calculator->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(m_calculator);
    m_calculatorText = new QLabel(this);
    m_calculatorText->setObjectName(QStringLiteral("lblPropertiesScaleRatioCalculatorText_1"));
    m_calculatorText->setMinimumWidth(90);
    tools->addWidget(m_calculatorText);
    connect(m_calculator, &QPushButton::clicked, this, [] {
        ScaleRatioCalculatorButtonClick();
        RestoreDrawingFocus();
    });
    tools->addStretch(1);
    grid->addLayout(tools, 1, 0);

    auto *info = new QHBoxLayout;
    info->setSpacing(6);
    info->addWidget(new QLabel(QStringLiteral("Text:"), this));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtPropertiesDimensionTextInput"));
    m_text->setMaximumWidth(220);
    info->addWidget(m_text);
    info->addSpacing(10);
    m_angle = new QLabel(this);
    m_angle->setObjectName(QStringLiteral("ctlblRotate"));
    m_angle->setMinimumWidth(60);
    info->addWidget(new QLabel(QStringLiteral("Angle:"), this));
    info->addWidget(m_angle);
    for (int i = 0; i < 3; ++i) {
        m_size[i] = new QLabel(this);
        m_size[i]->setObjectName(QStringLiteral("lblPropertiesLabelText_%1").arg(i));
        m_size[i]->setMinimumWidth(90);
        info->addWidget(new QLabel(i == 0 ? QStringLiteral("Size:") : QStringLiteral("|"), this));
        info->addWidget(m_size[i]);
    }
    info->addWidget(new QLabel(QStringLiteral("Dimension:"), this));
    m_path = new QLabel(this);
    m_path->setMinimumWidth(90);
    info->addWidget(m_path);
    info->addStretch(1);
    grid->addLayout(info, 2, 0);

    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int i) {
        const Entry &e = Entries[i];
        // Entries marked -1 take the current snap choice: Line with "45°" selected (index 2)
        // starts with mode 3.
        StartTool(e.tool, e.mode < 0 ? AngleMode() : e.mode);
    });
    // activated fires only on a user's choice, not on setCurrentIndex, so the default set above
    // changes no tool.
    connect(m_mode, &QComboBox::activated, this, [this] {
        // A snapping tool already chosen takes the new increment from its next object.
        const long tool = ActiveDrawingTool.ToolType;
        // The rotatable dimension keeps its own mode, because that mode picks the kind of
        // dimension rather than a snap. A tool that is not waiting keeps its mode for the object
        // in progress.
        if ((tool == ToolLine || tool == ToolPolyline || tool == ToolWall || tool == ToolCurvedWire
             || tool == ToolStraightWire || (tool == ToolDimension && ActiveDrawingTool.ToolMode != ModeRotatableDimension))
            && ActiveDrawingTool.ToolState == ToolWaiting)
            ActiveDrawingTool.ToolMode = AngleMode();
        RestoreDrawingFocus();
    });
    auto *follow = new QTimer(this);
    follow->setInterval(250);
    connect(follow, &QTimer::timeout, this, &DrawingToolPalette::UpdateActiveTool);
    follow->start();
}

// Combo indexes 0 to 5 map to modes 1 to 6, where 1 is free.
long DrawingToolPalette::AngleMode() const { return m_mode->currentIndex() + 1; }

QString DrawingToolPalette::TextInput() const { return m_text->text(); }

void DrawingToolPalette::StartTool(long tool, long mode)
{
    // A project that may not be edited takes no clicks of a tool.
    if (VersionInfo.EditLockLevel == 0 || VersionInfo.EditLockLevel == 1)
        return;
    // The order is: start the tool, reset the read-outs to defaults and show them, set up the
    // properties, sync the button checks, then give focus back to the drawing.
    StartDrawingTool(tool, mode);
    DrawingToolReadouts = DrawingToolReadoutTexts();
    UpdateReadouts();
    CanvasServices.SetupDrawingToolProperties(tool);
    UpdateActiveTool();
    RestoreDrawingFocus();
}

void DrawingToolPalette::UpdateReadouts()
{
    m_angle->setText(DrawingToolReadouts.Angle);
    for (int i = 0; i < 3; ++i)
        m_size[i]->setText(DrawingToolReadouts.Size[i]);
    m_path->setText(DrawingToolReadouts.Path);
}

void DrawingToolPalette::UpdateActiveTool()
{
    const long tool = ActiveDrawingTool.ToolType, mode = ActiveDrawingTool.ToolMode;
    // The read-outs belong to the tool: they go when it is left.
    if (tool == 0 && m_lastTool != 0) {
        DrawingToolReadouts = DrawingToolReadoutTexts();
        UpdateReadouts();
    }
    m_lastTool = tool;
    int i = 0;
    for (const Entry &e : Entries) {
        bool on = e.tool == tool;
        // For Circle, any mode other than ModeFree checks the "Square Circle" button.
        if (on && tool == ToolCircle)
            on = e.mode == (mode == ModeFree ? ModeFree : ModeSnap90);
        // For Dimension, the rotatable button is on only in that mode, and the plain button in
        // every other mode.
        if (on && tool == ToolDimension)
            on = (e.mode == ModeRotatableDimension) == (mode == ModeRotatableDimension);
        if (QAbstractButton *b = m_buttons->button(i))
            b->setChecked(on);
        ++i;
    }
}

DrawingToolPalette *InstallDrawingToolPalette()
{
    // Repeat calls return the existing palette; with no main window and no palette the result is
    // null.
    if (ThePalette || !MainForm)
        return ThePalette;
    QWidget *strip = MainForm->picLibrary();
    ThePalette = new DrawingToolPalette(strip);
    ThePalette->setGeometry(strip->rect());
    // setGeometry above gives the first size; FillParent keeps the palette matched to the strip
    // after that.
    new FillParent(ThePalette);
    ThePalette->show();
    return ThePalette;
}

DrawingToolPalette *ToolPalette() { return ThePalette; }

void DrawingToolPalette::SetCalculatorCaption(bool running)
{
    m_calculator->setText(running ? QStringLiteral("Stop") : QStringLiteral("Start The Calculator Tool"));
    // The read-out is emptied whenever the caption changes, both on start and on stop.
    m_calculatorText->clear();
}

void DrawingToolPalette::SetCalculatorText(const QString &text) { m_calculatorText->setText(text); }
