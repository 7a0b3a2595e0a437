/*
 * Builds and runs the pen sections of the Properties pane: Line Style (a sample line and a style
 * button), Line Width (an editable point-size box), the symbols' Pen Size slider, and four colour
 * palette rows. Build creates every widget once per pane stack and keeps the pointers in the
 * file-scope W. Each Setup function calls Build, fills its controls in placing modes and then
 * hands the section to RunSectionProtocol. The click handlers change the active drawing tool when
 * one is active, and otherwise change the selection inside undo steps. Palette rows act on the
 * target code that setup stored for them, and each style or colour choice goes through
 * StyleSectionServices.PickStyle.
 */
#include "properties/ui/section_pen.h"
#include "properties/ui/section_widgets.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/ui/style_picker.h"
#include "document/model/main_drawing.h"
#include "document/model/stored_fields.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "libraries/model/symbol_placement.h"
#include "platform/messages.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "properties/model/style_apply.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_fill.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <cmath>

// The handlers open the style and colour chooser only through PickStyle, so replacing this hook
// changes what every pick returns; any result of 0 or less is treated as no choice.
StyleSectionHooks StyleSectionServices;

StyleSectionHooks::StyleSectionHooks()
{
    // The default hook shows the drawing tool options window over the active window and returns
    // the index picked there.
    PickStyle = [](long kind, long current) { return ShowDrawingToolOptions(kind, current, QApplication::activeWindow()); };
}

// Puts the default PickStyle back by assigning a freshly constructed set of hooks.
void ResetStyleSectionServices() { StyleSectionServices = StyleSectionHooks(); }

// What the point size box does with a typed size (SetValueBoxRule).
static std::optional<QString> TakeTypedPointSize();

namespace {
// These entries are added to the point-size list in this order. SetLineSizeCombo selects one only
// when PenWidthPointText gives exactly the same spelling; otherwise it just sets the edit text.
const char *const PointSizes[] = {".1", ".25", ".5", "1",  "2",  "3",  "4",  "5",  "6",  "7",
                                  "8",  "9",   "10", "12", "14", "16", "18", "20", "24", "26",
                                  "28", "30",  "32", "34", "36", "38", "42", "44", "46", "48"};

// The widest pen in points.
constexpr double MaxPointSize = vd::kMaxPenWidth * 72;

// Tool types compared with ActiveDrawingTool.ToolType and with the selection's single tool type.
constexpr long WallTool = 15;
constexpr long TextBoxTool = 7;
constexpr long LineTool = 1;

// The only state of these sections. Build replaces it whole, which also resets each Target to 0
// and each Swatch to 254.
struct PenWidgets
{
    // QPointer becomes null when the old stack is destroyed, so Build can tell when the pane has a
    // new stack to build into.
    QPointer<QWidget> Stack;
    PenSectionControls C;
    // Per palette row, the code stored by SetupPropertiesColorPalette: 0 is the drawing tool, 1 is
    // the selection, 2 is the object defaults, and any other value is a ruler.
    long Target[4] = {0, 0, 0, 0};
    // The palette index each swatch shows. PaintPaletteSwatch stores 254 for any colour of 0 or
    // less.
    long Swatch[4] = {254, 254, 254, 254};
    ProjectDataState PenSizeAtPress; // the pen size when the slider was pressed
};
PenWidgets W;

// The same kind and label are used for the slider's capture and record, for ProjectDataUndoStep
// and for the keeper registered in RegisterPenSections.
ProjectDatum SymbolsPenSizeData() { return {QStringLiteral("Symbols Pen Size"), QString()}; }
QString SymbolsPenSizeText() { return QStringLiteral("Symbols Pen Size"); }

// Runs the handler of a swatch press as a click of the row's button.
class PressFilter : public QObject
{
public:
    PressFilter(QObject *parent, std::function<void()> onPress) : QObject(parent), m_onPress(std::move(onPress)) {}

protected:
    // Consumes every mouse press by returning true, so the swatch itself never sees it; every
    // other event goes to the default handling.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_onPress();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onPress;
};

// The height defaults to 23. StrongFocus lets the button take focus from both Tab and click.
QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &text, int x, int y, int w, int h = 23)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Idempotent. It returns at once when the controls already exist on the pane's current stack. With
// no pane, W is cleared so every Setup call returns 0. A new stack gets a complete new set of
// widgets.
void Build()
{
    PropertiesPane *pane = PropertiesWindow();
    if (!pane) {
        W = PenWidgets();
        return;
    }
    // LineStyle is tested as the marker of a completed build.
    if (W.Stack == pane->Stack() && W.C.LineStyle)
        return;
    W = PenWidgets();
    QWidget *stack = pane->Stack();
    W.Stack = stack;
    PenSectionControls &c = W.C;
    const int width = 260;

    c.LineStyle = new PropertiesSection(QStringLiteral("picPropertiesGeneral_3"), stack);
    c.LineStyle->resize(width, 92);
    c.LineStyleCaption[0] = MakeLabel(c.LineStyle, QStringLiteral("lblPropertiesLineStyleCaption_0"), QStringLiteral("Line Style:"), 9, 6, 120);
    auto *frame = new QWidget(c.LineStyle);
    frame->setObjectName(QStringLiteral("Picture3"));
    frame->setGeometry(9, 26, 150, 26);
    // A display-only drawing that only shows the current pen style. It is redrawn by
    // ShowPenStylePreview.
    c.vdLineStyleSample = new vd::DrawingView(frame);
    c.vdLineStyleSample->setObjectName(QStringLiteral("vdLineStyleSample"));
    c.vdLineStyleSample->setGeometry(0, 0, 150, 26);
    c.vdLineStyleSample->setDisplayOnly(true);
    c.vdLineStyleSample->setCursorMode(1);
    SetVDdrawColorPalette(*c.vdLineStyleSample);
    SetDrawingBackColor(*c.vdLineStyleSample, 0xFFFFFF);
    // Cancelling every wheel event and zeroing every pan keeps the sample from being zoomed or
    // scrolled away from its fitted view.
    QObject::connect(c.vdLineStyleSample, &vd::DrawingView::wheel, c.vdLineStyleSample, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    QObject::connect(c.vdLineStyleSample, &vd::DrawingView::pan, c.vdLineStyleSample, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });
    // A left press on the sample acts as the Change Style button, but only while that button is
    // enabled.
    QObject::connect(c.vdLineStyleSample, &vd::DrawingView::mouseDown, c.vdLineStyleSample, [](const vd::ViewMouseEvent &e) {
        if (e.button == 1 && W.C.ctcmdPropertiesPenStyle && W.C.ctcmdPropertiesPenStyle->isEnabled())
            ctcmdPropertiesPenStyle_Click();
    });
    c.LineStyleCaption[1] = MakeLabel(c.LineStyle, QStringLiteral("lblPropertiesLineStyleCaption_1"), QStringLiteral("Name:"), 9, 58, 150);
    c.ctcmdPropertiesPenStyle = MakeButton(c.LineStyle, QStringLiteral("ctcmdPropertiesPenStyle"), QStringLiteral("Change Style..."), 166, 28, 90);
    QObject::connect(c.ctcmdPropertiesPenStyle, &QPushButton::clicked, c.ctcmdPropertiesPenStyle, [] { ctcmdPropertiesPenStyle_Click(); });

    c.LineWidth = new PropertiesSection(QStringLiteral("picPropertiesGeneral_4"), stack);
    c.LineWidth->resize(width, 34);
    MakeLabel(c.LineWidth, QStringLiteral("lblPropertiesLineWidthCaption"), QStringLiteral("Point Size:"), 9, 8, 80);
    // NoInsert keeps typed sizes out of the list, so the list always holds only PointSizes.
    c.ctcomboLineSize = new QComboBox(c.LineWidth);
    c.ctcomboLineSize->setObjectName(QStringLiteral("ctcomboLineSize"));
    c.ctcomboLineSize->setEditable(true);
    c.ctcomboLineSize->setInsertPolicy(QComboBox::NoInsert);
    c.ctcomboLineSize->setGeometry(92, 5, 80, 23);
    for (const char *s : PointSizes)
        c.ctcomboLineSize->addItem(QString::fromLatin1(s));
    // No entry is selected until SetLineSizeCombo shows a pen width.
    c.ctcomboLineSize->setCurrentIndex(-1);
    // It takes every key: one refused in the middle would leave another size to be taken;
    // Enter refuses what is no point size (ctcomboLineSize_Change). Enter on a size of the list
    // also activates it, which is no second take.
    QObject::connect(c.ctcomboLineSize, &QComboBox::textActivated, c.ctcomboLineSize, [] { ctcomboLineSize_Change(true); });
    QObject::connect(c.ctcomboLineSize->lineEdit(), &QLineEdit::returnPressed, c.ctcomboLineSize, [] { ctcomboLineSize_Change(); });
    // Leaving the box takes the size typed; its own list is no leaving.
    SetValueBoxRule(c.ctcomboLineSize->lineEdit(),
                    {QStringLiteral("Point Size"), [] { return TakeTypedPointSize(); }, {}, {c.ctcomboLineSize}});

    c.PenSize = new PropertiesSection(QStringLiteral("picPropertiesGeneral_26"), stack);
    c.PenSize->resize(width, 86);
    // The text passed to MakeLabel is replaced at once by plain text with a single ampersand, so
    // the caption shows one literal "&".
    auto *caption = MakeLabel(c.PenSize, QStringLiteral("lblPropertiesMainPageInfo_14"), QStringLiteral("Pen Size For Power && Structured Symbols:"), 9, 5, 245);
    caption->setTextFormat(Qt::PlainText);
    caption->setText(QStringLiteral("Pen Size For Power & Structured Symbols:"));
    c.ctslideSymbolsPointSize = new QSlider(Qt::Horizontal, c.PenSize);
    c.ctslideSymbolsPointSize->setObjectName(QStringLiteral("ctslideSymbolsPointSize"));
    // Its steps span the project's stored pen size (one row for the slider, the save and the open).
    const StoredField &penSize = *StoredFieldOf(StoredKey::VersionRecord, StoredKey::SymbolsPointSize);
    // Slider units are steps of the stored field. For example, least 0.5, most 5 and step 0.25
    // give a range of 2 to 20, and a value times the step gives back the size.
    c.ctslideSymbolsPointSize->setRange(int(std::lround(penSize.least / penSize.step)),
                                        int(std::lround(penSize.most / penSize.step)));
    // A starting position only. The SectionSet fill sets the project's own size.
    c.ctslideSymbolsPointSize->setValue(5);
    c.ctslideSymbolsPointSize->setGeometry(9, 24, 240, 20);
    MakeLabel(c.PenSize, QStringLiteral("lblPropertiesMainPageInfo_18"), QStringLiteral("Thin"), 9, 44, 40);
    MakeLabel(c.PenSize, QStringLiteral("lblPropertiesMainPageInfo_15"), QStringLiteral("Thick"), 215, 44, 40);
    auto *zoom = MakeLabel(c.PenSize, QStringLiteral("lblPropertiesMainPageInfo_19"), QStringLiteral("(Zoom In To See Changes Clearly While Adjusting)"), 9, 62, 250);
    QFont small = zoom->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    zoom->setFont(small);
    // Value changes made while the section's guard is held are ignored, so the Fill in
    // SetupPropertiesPenSize and the keeper's restore record no new change.
    QObject::connect(c.ctslideSymbolsPointSize, &QSlider::valueChanged, c.ctslideSymbolsPointSize, [] {
        if (W.C.PenSize && !W.C.PenSize->Guarded())
            ctslideSymbolsPointSize_Change();
    });
    // A drag of the slider shows each size as it goes and is one undo step, from its press
    // to its release.
    QObject::connect(c.ctslideSymbolsPointSize, &QSlider::sliderPressed, c.ctslideSymbolsPointSize,
                     [] { W.PenSizeAtPress = CaptureProjectData(SymbolsPenSizeData()); });
    QObject::connect(c.ctslideSymbolsPointSize, &QSlider::sliderReleased, c.ctslideSymbolsPointSize, [] {
        RecordProjectDataChange(SymbolsPenSizeText(), {W.PenSizeAtPress}, {CaptureProjectData(SymbolsPenSizeData())});
    });

    // Four identical rows. Both a press on a row's swatch and a click on its button call
    // ctcmdPropertiesColors_Click with the row number, and each swatch starts painted with index
    // 254.
    for (int n = 0; n < 4; ++n) {
        c.Palette[n] = new PropertiesSection(QStringLiteral("picPropertiesColorPalette_%1").arg(n), stack);
        c.Palette[n]->resize(width, 30);
        c.lblPropertiesColorCaption[n] = MakeLabel(c.Palette[n], QStringLiteral("lblPropertiesColorCaption_%1").arg(n), QStringLiteral("Pen Color:"), 9, 10, 100);
        c.picPropertiesColors[n] = new QWidget(c.Palette[n]);
        c.picPropertiesColors[n]->setObjectName(QStringLiteral("picPropertiesColors_%1").arg(n));
        c.picPropertiesColors[n]->setAutoFillBackground(true);
        c.picPropertiesColors[n]->setGeometry(116, 6, 36, 19);
        c.picPropertiesColors[n]->setCursor(Qt::PointingHandCursor);
        c.picPropertiesColors[n]->installEventFilter(new PressFilter(c.picPropertiesColors[n], [n] { ctcmdPropertiesColors_Click(n); }));
        c.ctcmdPropertiesColors[n] = MakeButton(c.Palette[n], QStringLiteral("ctcmdPropertiesColors_%1").arg(n), QStringLiteral("Change Color..."), 158, 4, 98);
        QObject::connect(c.ctcmdPropertiesColors[n], &QPushButton::clicked, c.ctcmdPropertiesColors[n], [n] { ctcmdPropertiesColors_Click(n); });
        PaintPaletteSwatch(n, 254);
    }
}

SectionCall Call(long mode, bool visible, std::optional<int> left, std::optional<int> top)
{
    return SectionCall{mode, visible, left, top};
}

bool ToolActive() { return DrawingToolActive(); }
bool SelectionHasObjects() { return CurrentSelectionInfo.HasObjects; }

// SelectionChangeLabel chooses between the single-object suffix and the group text, always for set
// "0".
QString Label(const QString &suffix, const QString &group) { return SelectionChangeLabel(suffix, group, QStringLiteral("0")); }

// Called both before and after a selection change, with the same label, to bracket it as one undo
// step.
void UndoStep(const QString &label) { AddUndoStepForSelectionSet(label, 0, QStringLiteral("0")); }
} // namespace

// Returns a copy of the pointers after Build. They are all null when there is no pane.
PenSectionControls PenSections()
{
    Build();
    return W.C;
}

// A row outside 0..3 gives 0.
long PaletteTarget(int row) { return row >= 0 && row < 4 ? W.Target[row] : 0; }
long PaletteSwatchColour(int row) { return row >= 0 && row < 4 ? W.Swatch[row] : 0; }

// Clears the tool's last mouse position before redrawing the rubber band at the saved position, so
// the band is drawn fresh with the tool's current pen.
void RedrawToolRubberBand()
{
    DrawingToolInfo &t = ActiveDrawingTool;
    const double x = t.LastMouseX, y = t.LastMouseY;
    t.LastMouseX = 0;
    t.LastMouseY = 0;
    UpdateDrawingToolRubberBand(t.ToolType, t.ToolMode, x, y, false);
}

// Records the index even when the swatch widget does not exist, so PaletteSwatchColour stays
// right.
void PaintPaletteSwatch(int row, long colour)
{
    if (row < 0 || row > 3)
        return;
    const long index = colour <= 0 ? 254 : colour;
    W.Swatch[row] = index;
    QWidget *swatch = W.C.picPropertiesColors[row];
    if (!swatch)
        return;
    // The palette value holds red in the low byte, then green, then blue. For example, 0x0000FF
    // gives pure red.
    const quint32 rgb = MainDrawing().palette().rgb(int(index));
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, QColor(int(rgb & 255), int((rgb >> 8) & 255), int((rgb >> 16) & 255)));
    swatch->setPalette(p);
}

// ---- Line Style

long SetupPropertiesLineStyle(long mode, const QString &caption, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    // Placing modes reset the captions and blank the sample. ShowPenStylePreview draws the style
    // afterwards.
    Build();
    PenSectionControls &c = W.C;
    if (!c.LineStyle)
        return 0;
    SectionCall call = Call(mode, visible, Left, Top);
    if (IsPlacingMode(mode)) {
        c.LineStyleCaption[0]->setText(caption);
        c.LineStyleCaption[1]->setText(QStringLiteral("Name:"));
        c.vdLineStyleSample->doc().clear();
        c.vdLineStyleSample->control().redraw();
    }
    return RunSectionProtocol(*c.LineStyle, call);
}

// Mode -1 shows the active tool, mode -2 shows the selection, and a mode of 0 or more is itself a
// pen style row, used with the given colour, width and fill. Only that last case uses colour and
// penWidth; the others draw width 0 in colour 1.
void ShowPenStylePreview(long mode, long colour, double penWidth, long fill)
{
    Build();
    PenSectionControls &c = W.C;
    if (!c.vdLineStyleSample)
        return;
    vd::Document &doc = c.vdLineStyleSample->doc();
    doc.clear();
    // A fixed line from (0.5, 0.5) to (5.5, 0.5). The extents zoom below fits it to the sample's
    // size.
    auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
    line->setStartPoint({0.5, 0.5});
    line->setEndPoint({5.5, 0.5});

    // The selection's tool type when its bits name one type.
    auto k = [] { return SingleToolTypeOfBits(CurrentSelectionInfo.ToolTypeBits); };
    bool known = true, enabled = true;
    int lineType = 0;
    QString name;
    long penColour = 1;
    double width = 0;
    // Rows from 1 up to the table's end have a name. Row 0 or a row past the table leaves the name
    // empty.
    auto styleRow = [&](long row) {
        lineType = PenStyleLineType(row);
        name = row >= 1 && row < PenStyleTable.size() ? PenStyleTable[row].Name : QString();
    };
    if (mode == -1) {
        const DrawingToolInfo &t = ActiveDrawingTool;
        // A filled shape from any tool except the line tool shows Solid and disables the style
        // button.
        if (t.ToolType != LineTool && t.FillMode != 0) {
            lineType = 0;
            name = QStringLiteral("Solid");
            enabled = false;
        } else {
            styleRow(t.PenStyle);
        }
    } else if (mode == -2) {
        const SelectionInfo &s = CurrentSelectionInfo;
        // For the selection, a FillMode of 0 or -2 still shows the style row.
        if (k() != LineTool && s.FillMode != 0 && s.FillMode != -2) {
            lineType = 0;
            name = QStringLiteral("Solid");
            enabled = false;
        } else if (s.PenStyle < 0) {
            lineType = 5;
        } else {
            styleRow(s.PenStyle);
        }
    } else if (mode >= 0) {
        width = penWidth;
        penColour = colour;
        if (k() != LineTool && fill != 0) {
            enabled = false;
            // A negative fill gives line type 5 with no name; a fill of 1 or more shows Solid.
            // Either way the button is disabled.
            if (fill < 1) {
                lineType = 5;
            } else {
                lineType = 0;
                name = QStringLiteral("Solid");
            }
        } else {
            styleRow(mode);
        }
    } else {
        // Any other negative mode only resets the name caption. The button's enabled state is left
        // as it was, and the line is still drawn with its default style.
        known = false;
    }
    if (known) {
        line->setPenStyle(lineType);
        line->setPenWidth(width);
        // Colour 0 (the selection's sample) is drawn black, as the sample is on white.
        line->setPenColor(penColour > 0 ? vd::Color::index(int(penColour)) : vd::Color::rgb(0, 0, 0));
        c.LineStyleCaption[1]->setText(QStringLiteral("Name: ") + name);
        c.ctcmdPropertiesPenStyle->setEnabled(enabled);
    } else {
        c.LineStyleCaption[1]->setText(QStringLiteral("Name:"));
    }
    doc.add(line);
    // The button's own state: isEnabled() is false too while the main window is disabled.
    c.LineStyleCaption[1]->setEnabled(!c.ctcmdPropertiesPenStyle->testAttribute(Qt::WA_ForceDisabled));
    // "e" zooms to the extents of the one line.
    c.vdLineStyleSample->control().zoom(QStringLiteral("e"));
    c.vdLineStyleSample->control().redraw();
}

// The active tool takes precedence over the selection. With neither, or when access is refused,
// the handler returns without restoring drawing focus.
void ctcmdPropertiesPenStyle_Click()
{
    const bool tool = ToolActive();
    long current = 0;
    if (tool)
        current = ActiveDrawingTool.PenStyle;
    else if (SelectionHasObjects())
        current = CurrentSelectionInfo.PenStyle;
    else
        return;
    // A change of the selection is refused before the styles window opens.
    if (!tool && RefusedByAccessLevel())
        return;
    // A pick of 0 or less changes nothing, but focus is still restored.
    const long index = StyleSectionServices.PickStyle(frmDrawingToolOptions::PenStyles, current);
    if (index > 0) {
        if (tool) {
            ActiveDrawingTool.PenStyle = index;
            ShowPenStylePreview(-1);
            RedrawToolRubberBand();
        } else {
            const QString label = Label(QStringLiteral(" Line Style Change"), QStringLiteral("Group Line Style Change"));
            // The undo step taken before the change holds the old style; the one at the end closes
            // it with the same label.
            UndoStep(label);
            CurrentSelectionInfo.PenStyle = index;
            SetSelectionPenStyle(index, QStringLiteral("0"));
            ShowPenStylePreview(-2);
            RedrawMainDrawing();
            UndoStep(label);
        }
    }
    RestoreDrawingFocus();
}

// ---- Line Width

void SetLineSizeCombo(double penWidth)
{
    Build();
    QComboBox *combo = W.C.ctcomboLineSize;
    if (!combo)
        return;
    combo->setEnabled(false);
    const QString text = PenWidthPointText(penWidth);
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
    combo->setProperty("Tag", text);
    combo->setEnabled(true);
}

long SetupPropertiesLineWidth(long mode, double penWidth, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    if (!W.C.LineWidth)
        return 0;
    if (IsPlacingMode(mode))
        SetLineSizeCombo(penWidth);
    return RunSectionProtocol(*W.C.LineWidth, Call(mode, visible, Left, Top));
}

// Returns a refusal message for a bad size, and nothing otherwise. For example, "2" is taken as 2
// points, while "-1" or "abc" is refused with a message naming the problem.
std::optional<QString> TakeTypedPointSize()
{
    QComboBox *combo = W.C.ctcomboLineSize;
    if (!combo || !combo->isEnabled())
        return std::nullopt;
    // A point size as typed, or nothing: never one read by its leading digits.
    QString problem;
    const std::optional<double> points = TypedNumber(combo->currentText(), QStringLiteral("point size"), &problem);
    // No wider than the widest pen a drawing keeps: a file read holds none wider.
    if (!points || *points < 0 || *points > MaxPointSize)
        return RefusalMessage(problem, QStringLiteral("Type a point size from 0 to %1, such as 2 or .25.").arg(MaxPointSize));
    // The pen width is read from the text itself by PointTextPenWidth, after the checks above
    // pass.
    const double width = PointTextPenWidth(combo->currentText());
    if (ToolActive()) {
        ActiveDrawingTool.PenWidth = width;
        RedrawToolRubberBand();
    } else if (SelectionHasObjects()) {
        const QString label = Label(QStringLiteral(" Point Size Change"), QStringLiteral("Group Point Size Change"));
        // If the undo step cannot be opened, nothing is changed and Tag keeps the previous size.
        if (!OpenUndoStepForSelectionSet(label, 0, QStringLiteral("0")))
            return std::nullopt;
        SetSelectionPenWidth(width, QStringLiteral("0"));
        UndoStep(label);
        RedrawMainDrawing();
    }
    // Reached after a tool change, a selection change or neither, so Tag always ends up holding
    // the last accepted text.
    combo->setProperty("Tag", combo->currentText());
    return std::nullopt;
}

// Drawing focus comes back only when the value box reports that it took the value.
void ctcomboLineSize_Change(bool chosen)
{
    QComboBox *combo = W.C.ctcomboLineSize;
    if (combo && combo->isEnabled() && (chosen ? TakeChosenValueBox(combo->lineEdit()) : TakeValueBox(combo->lineEdit())))
        RestoreDrawingFocus();
}

// ---- Pen Size

long SetupPropertiesPenSize(long mode, bool visible, std::optional<int> Left, std::optional<int> Top)
{
    Build();
    if (!W.C.PenSize)
        return 0;
    // The project's own value: kept as it is in a project its access level keeps from changes.
    W.C.ctslideSymbolsPointSize->setEnabled(ProjectEditingAllowed());
    SectionCall call = Call(mode, visible, Left, Top);
    // Shown under the guard: showing the project's size is no change of it.
    if (mode == SectionSet)
        call.Fill = [](long) { W.C.ctslideSymbolsPointSize->setValue(int(std::lround(SymbolsPointSize / SymbolsPenSizeStep))); };
    return RunSectionProtocol(*W.C.PenSize, call);
}

namespace {
// The pen size, in the project's version record, and the symbols drawn with it.
void ApplySymbolsPointSize(float x)
{
    if (UpdateSymbolPointSize(MainDrawing(), x))
        RedrawMainDrawing();
    SymbolsPointSize = x;
}
} // namespace

// Reached only for changes made without the guard held. The value times the step gives the size,
// for example 6 × 0.25 = 1.5.
void ctslideSymbolsPointSize_Change()
{
    LetMessagesRunWithoutInput();
    if (!W.C.ctslideSymbolsPointSize)
        return;
    const float x = float(W.C.ctslideSymbolsPointSize->value()) * SymbolsPenSizeStep;
    // While dragging, each position is applied directly. Keyboard and track clicks become one undo
    // step each through ProjectDataUndoStep.
    if (W.C.ctslideSymbolsPointSize->isSliderDown())
        ApplySymbolsPointSize(x); // the step is recorded at the release
    else
        ProjectDataUndoStep(SymbolsPenSizeText(), {SymbolsPenSizeData()}, [x] { ApplySymbolsPointSize(x); });
    RestoreDrawingFocus();
}

// ---- colour palettes

long SetupPropertiesColorPalette(int row, long mode, const QString &caption, long colour, bool visible,
                                 std::optional<int> Left, std::optional<int> Top, long target)
{
    Build();
    if (row < 0 || row > 3 || !W.C.Palette[row])
        return 0;
    PenSectionControls &c = W.C;
    // The layout follows the caption's width. The swatch starts 7 px after the caption but never
    // left of x=100, and the button starts 6 px after the swatch. For example, a 60 px caption at
    // x=9 ends at 69, so the swatch goes to 100 and the button to 142.
    if (IsPlacingMode(mode)) {
        QLabel *cap = c.lblPropertiesColorCaption[row];
        cap->setText(caption);
        cap->adjustSize();
        cap->move(9, 10);
        cap->setEnabled(true);
        c.picPropertiesColors[row]->move(std::max(cap->x() + cap->width() + 7, 100), 6);
        c.ctcmdPropertiesColors[row]->move(c.picPropertiesColors[row]->x() + c.picPropertiesColors[row]->width() + 6, 4);
        PaintPaletteSwatch(row, colour);
        c.Palette[row]->setEnabled(true);
        c.ctcmdPropertiesColors[row]->setEnabled(true);
        // The target is kept both in W, which the click handler reads, and in the button's Tag.
        c.ctcmdPropertiesColors[row]->setProperty("Tag", QString::number(target));
        W.Target[row] = target;
    }
    return RunSectionProtocol(*c.Palette[row], Call(mode, visible, Left, Top));
}

void ctcmdPropertiesColors_Click(int n)
{
    if (n < 0 || n > 3)
        return;
    // MouseMoveSuppressed is set for the whole handler and restored to its earlier value on both
    // exit paths.
    const long target = W.Target[n];
    WriteLog(StandardLog(), QStringLiteral("Properties Colors Click: %1").arg(n));
    WriteLog(StandardLog(), QStringLiteral("Palette usage: %1").arg(target));
    const bool suspended = MouseMoveSuppressed;
    MouseMoveSuppressed = true;
    WriteLog(StandardLog(), QStringLiteral("Load drawing tool options form"));

    DrawingToolInfo &t = ActiveDrawingTool;
    SelectionInfo &s = CurrentSelectionInfo;
    const bool wallTool = t.ToolType == WallTool;
    // The wall tool always uses defaults row 1. Otherwise the symbol subcategory is used if it is
    // 1 to 5, and row 0 for anything else.
    const long sub = wallTool ? 1 : SymbolPlacementState.SubCategory;
    const long defaultsRow = sub >= 1 && sub <= 5 ? sub : 0;
    // Target 3 uses the page ruler. Any other value that reaches the ruler code uses the floor
    // plan ruler.
    const long ruler = target == 3 ? PageRulerIndex : FloorPlanRulerIndex;
    // Indexed by the row: 0 is background, 1 is label, 2 is grid and 3 is tic colour.
    static const long RulerProps[4] = {RulerId::BackgroundColor, RulerId::LabelColor, RulerId::GridColor, RulerId::TicColor};
    const QString colourLabel = target == 1 ? Label(QStringLiteral(" Color Change"), QStringLiteral("Group Color Change")) : QString();

    // Before: a change of the selection is refused before the colours window opens.
    if (target == 1 && !OpenUndoStepForSelectionSet(colourLabel, 0, QStringLiteral("0"))) {
        MouseMoveSuppressed = suspended;
        return;
    }
    // The rubber band and new-symbol calls made here with true are repeated after the pick with
    // false, whether or not a colour was picked.
    if (target == 0)
        UpdateDrawingToolRubberBand(t.ToolType, t.ToolMode, t.LastMouseX, t.LastMouseY, true);
    else if (target == 2 && !wallTool)
        CanvasServices.MoveNewSymbol(true);

    long current = 0;
    switch (target) {
    case 0:
        // Row 1 of the wall tool shows its pen colour, and row 2 of the text box tool shows its
        // text back colour. Rows without a colour start the chooser at 0.
        current = n == 0 ? t.PenColor : n == 1 ? (wallTool ? t.PenColor : t.FillColor)
                                    : n == 2 ? (t.ToolType == TextBoxTool ? t.TextBackColor : t.FillBackColor) : 0;
        break;
    case 1: current = n == 0 ? s.PenColor : n == 1 ? s.FillColor : n == 2 ? s.FillBackColor : 0; break;
    // Only row 0 has an object default colour; the other rows start at 0.
    case 2: current = n == 0 ? ObjectDefaultSettings[size_t(defaultsRow)].Color : 0; break;
    default: current = GetRulerProperty(ruler, RulerProps[n]).toLongLong(); break;
    }
    const long c = StyleSectionServices.PickStyle(frmDrawingToolOptions::ColorPalette, current);

    // A result of 0 or less leaves every colour and the swatch unchanged.
    if (c > 0) {
        const vd::Color colour = vd::Color::index(int(c));
        switch (target) {
        case 0:
            if (n == 0) {
                t.PenColor = c;
                ShowPenStylePreview(-1);
                RedrawMainDrawing();
            } else if (n == 1) {
                if (wallTool) {
                    t.PenColor = c;
                    if (t.WallDimension) {
                        t.WallDimension->setPenColor(colour);
                        RedrawMainDrawing();
                    }
                } else {
                    t.FillColor = c;
                    if (!t.FillHatchName.isEmpty())
                        ShowFillTypeName(-1);
                }
            } else if (n == 2) {
                if (t.ToolType == TextBoxTool) {
                    t.TextBackColor = c;
                } else {
                    t.FillBackColor = c;
                    ShowFillTypeName(-1);
                }
            }
            break;
        case 1:
            if (n == 0) {
                s.PenColor = c;
                SetSelectionPenColor(c, QStringLiteral("0"));
                if (W.C.LineStyle && W.C.LineStyle->isVisible())
                    ShowPenStylePreview(-2);
                RedrawMainDrawing();
            } else if (n == 1) {
                s.FillColor = c;
                SetSelectionFillColor(c, QStringLiteral("0"));
                if (!s.HatchBlock.isEmpty())
                    ShowFillTypeName(-2);
                RedrawMainDrawing();
            } else if (n == 2) {
                s.FillBackColor = c;
                SetSelectionFillBkColor(c, QStringLiteral("0"));
                ShowFillTypeName(-2);
                RedrawMainDrawing();
            }
            break;
        case 2:
            if (n == 0) {
                if (wallTool) {
                    // The wall tool always writes defaults row 1 and recolours the wall body being
                    // drawn, if there is one.
                    ObjectDefaultSettings[1].Color = c;
                    if (t.WallBody) {
                        t.WallBody->setPenColor(colour);
                        RedrawMainDrawing();
                    }
                } else if (defaultsRow > 0) {
                    ObjectDefaultSettings[size_t(defaultsRow)].Color = c;
                    if (SymbolPlacementState.CursorInsert)
                        SymbolPlacementState.CursorInsert->setPenColor(colour);
                }
            }
            break;
        default:
            // The ruler property is always stored. The ruler is rebuilt from its insert's url and
            // shown again only when that insert exists.
            SetRulerProperty(ruler, RulerProps[n], QVariant::fromValue<qlonglong>(c));
            if (RulerInserts[size_t(ruler)]) {
                const QString url = RulerInserts[size_t(ruler)]->url();
                if (ruler == PageRulerIndex)
                    BuildPageRuler(url);
                else
                    BuildFloorPlanRuler(url);
                SetVisibleRuler(ruler, true);
            }
            break;
        }
        PaintPaletteSwatch(n, c);
    }

    // After.
    if (target == 1)
        UndoStep(Label(QStringLiteral(" Color Change"), QStringLiteral("Group Color Change")));
    else if (target == 0)
        UpdateDrawingToolRubberBand(t.ToolType, t.ToolMode, t.LastMouseX, t.LastMouseY, false);
    else if (target == 2 && !wallTool)
        CanvasServices.MoveNewSymbol(false);

    RestoreDrawingFocus();
    WriteLog(StandardLog(), QStringLiteral("Unload drawing tool options form"));
    WriteLog(StandardLog(), QStringLiteral("Exit Properties Colors Click"));
    MouseMoveSuppressed = suspended;
}

// The keeper saves SymbolsPointSize as text. On restore, text that is not a number is ignored;
// otherwise the size is applied and the slider is moved under the guard, so the restore records no
// new change.
void RegisterPenSections()
{
    SetProjectDataKeeper(SymbolsPenSizeData().Kind,
                         {[](const QString &) { return QString::number(SymbolsPointSize); },
                          [](const QString &, const QString &state) {
                              bool ok = false;
                              const float x = state.toFloat(&ok);
                              if (!ok)
                                  return;
                              ApplySymbolsPointSize(x);
                              if (W.C.PenSize) {
                                  const SectionGuard guard(W.C.PenSize->Guard);
                                  W.C.ctslideSymbolsPointSize->setValue(int(std::lround(x / SymbolsPenSizeStep)));
                              }
                          }});
    // Each registered section is hidden through its Setup function in SectionHide mode with
    // visible=false.
    RegisterPropertiesSection(QStringLiteral("Pen Size"), [] { SetupPropertiesPenSize(SectionHide, false); });
    for (int n = 0; n < 4; ++n)
        RegisterPropertiesSection(QStringLiteral("Color Palette %1").arg(n),
                                  [n] { SetupPropertiesColorPalette(n, SectionHide, QString(), 0, false); });
    RegisterPropertiesSection(QStringLiteral("Line Style"), [] { SetupPropertiesLineStyle(SectionHide, QString(), false); });
    RegisterPropertiesSection(QStringLiteral("Line Width"), [] { SetupPropertiesLineWidth(SectionHide, 0, false); });
}
