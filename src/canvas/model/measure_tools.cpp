/*
 * Provides the drawing-tool extensions for four measuring tools: the scale-ratio calculator,
 * length measurement, area measurement, and measurement for a custom symbol size. It also provides
 * the routes those tools use to reach library and size-file code. RegisterMeasuringTools hands
 * each tool's Initialize, RubberBand, Complete and AfterComplete callbacks to the tool engine. The
 * previews borrow fields of the shared ActiveDrawingTool and put them back, so the generic rubber
 * bands draw in the measuring style. The symbol-size tool splits its second click:
 * CompleteSymbolSize asks for the size and parks the answer in SizeOutcome, and AfterSymbolSize
 * acts on it once the engine has redrawn.
 */
#include "canvas/model/measure_tools.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/scale_ratio.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "canvas/model/tool_snap.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "platform/qvl/measure.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"

#include <cmath>

MeasuringToolServices MeasuringServices;

// The label and scale-ratio routes do nothing by default; the other routes log a hook. The read
// hooks return an empty SavedSymbolEntry or SymbolSizeRecord, so a caller sees zero values until
// the real code is wired.
MeasuringToolServices::MeasuringToolServices()
{
    SetCalculatorLabel = [](const QString &) {};
    ShowPropertiesScaleRatio = [] {};
    CloseLibraryPopups = UnwiredDefault([] { UnwiredHook(QStringLiteral("CloseSubLibraryPopup, CloseSizesPopup, ClearMainLibraryHover")); });
    MarkPlacementForTool = UnwiredDefault([](long tool, long mode) {
        UnwiredHook(QStringLiteral("SymbolPlacementState: entry kind 1, tool %1, mode %2").arg(tool).arg(mode));
    });
    SavedSymbolPlacement = UnwiredDefault([] {
        UnwiredHook(QStringLiteral("SavedSymbolPlacement"));
        return SavedSymbolEntry();
    });
    ReadSymbolDynamicSize = UnwiredDefault([](long subCategory, long itemType, long mode) {
        UnwiredHook(QStringLiteral("Symbol Dynamic Size.dat: read (%1, %2, %3)").arg(subCategory).arg(itemType).arg(mode));
        return SymbolSizeRecord();
    });
    WriteSymbolDynamicSize = UnwiredDefault([](long subCategory, long itemType, long mode, double value1, double value2) {
        UnwiredHook(QStringLiteral("Symbol Dynamic Size.dat: write (%1, %2, %3) = %4, %5")
                    .arg(subCategory)
                    .arg(itemType)
                    .arg(mode)
                    .arg(value1)
                    .arg(value2));
    });
    ResumeSymbolPlacement = UnwiredDefault([](double width, double height, double x, double y) {
        UnwiredHook(QStringLiteral("Resume symbol placement at %1 x %2, cursor symbol at (%3, %4)").arg(width).arg(height).arg(x).arg(y));
    });
}

void ResetMeasuringToolServices() { MeasuringServices = MeasuringToolServices(); }

namespace {

// These are Windows-style message-box values: 4 asks for Yes/No buttons, 32 adds the question
// icon, and 6 is the Yes answer.
constexpr long YesNoQuestion = 4 | 32;
constexpr long AnswerYes = 6;
// The size dialog returns NotGiven for a field it leaves unset; CompleteSymbolSize then keeps the
// stored value for that field.
constexpr double NotGiven = -999999;
// The calculator snaps whatever its mode.
constexpr double CalculatorIncrement = 6;
// Text height of the measurements' dimension, in screen pixels.
constexpr double MeasureTextPixels = 22;

DrawingToolInfo &T() { return ActiveDrawingTool; }
ToolCanvas &Canvas() { return MainToolCanvas(); }
vd::Pt StartPoint() { return {T().StartX, T().StartY}; }
// Any non-zero MeasurementScale counts as metric.
bool MetricProject() { return ProjectMeasurement.MeasurementScale != 0; }

// The document's "Standard" dimension style, which the measuring dimensions use: black
// lines and the text in the tool's colour, 10 points high, the extension lines starting
// right at the measured points.
void RestyleStandardDimensionStyle(vd::Color textColor)
{
    vd::Document &doc = Canvas().Drawing();
    vd::DimStyle *style = doc.dimStyles().find(QStringLiteral("Standard"));
    if (!style)
        return;
    vd::ModifiedGuard keep(doc);
    style->setDimLineColor(vd::Color::rgb(0, 0, 0));
    style->setExtLineColor(vd::Color::rgb(0, 0, 0));
    style->setTextColor(textColor);
    // Ten points expressed in inches, 10/72 ≈ 0.139.
    style->setTextHeight(10.0 / 72.0);
    style->setExtOffset(0);
}

// ---- length measurement (17) and measurement for a custom symbol size (19)

// The dimension preview in real units with the short format up to the threshold; the
// length goes into the fourth status field after the prefix.
void MeasuringDimensionPreview(long mode, double x, double y, bool eraseOnly, double threshold, const QString &prefix)
{
    DrawingToolInfo &t = T();
    // RubberBandDimension reads ScaleReference from the shared tool state. It is forced to 1 for
    // this call and restored afterwards, so the tool's own setting survives the preview.
    const long keep = t.ScaleReference;
    t.ScaleReference = 1;
    RubberBandDimension(mode, x, y, eraseOnly, threshold, MeasureTextPixels);
    t.ScaleReference = keep;
    if (eraseOnly)
        return;
    // The length is read from the dimension the rubber band left in ToolEntity. Without a
    // dimension entity the status field is left unchanged.
    if (const auto dim = vd::entityCast<vd::DimensionEnt>(t.ToolEntity))
        ToolServices.SetStatusText(3, prefix + FormatInchesAsText(dim->dimLength(), true));
}

void LengthPreview(long mode, double x, double y, bool eraseOnly)
{
    MeasuringDimensionPreview(mode, x, y, eraseOnly, LengthMeasurementThreshold(), QStringLiteral("Measurement: "));
}

void SymbolSizePreview(long mode, double x, double y, bool eraseOnly)
{
    // Symbol sizes use a fixed threshold, 2000 in a metric project and 48 otherwise, instead of
    // the scale-derived threshold used for length measurement.
    MeasuringDimensionPreview(mode, x, y, eraseOnly, MetricProject() ? 2000 : 48, QStringLiteral("Length: "));
}

void InitializeMeasuringDimension(long, double, double, long, long, const QString &)
{
    RestyleStandardDimensionStyle(vd::Color::rgb(0, 200, 0));
}

// ---- area measurement (18)

void AreaPreview(long mode, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    // A light solid fill with a thin outline, whatever the tool's own fill and pen.
    const long fillMode = t.FillMode, fillColor = t.FillColor, fillBackColor = t.FillBackColor;
    const QString hatch = t.FillHatchName;
    const double penWidth = t.PenWidth;
    t.FillMode = 1; // drawn with fill mode 12
    t.FillColor = 11;
    t.FillBackColor = 13;
    t.FillHatchName = QStringLiteral("Solid");
    t.PenWidth = Canvas().PixelSize();
    RubberBandRectangle(mode, x, y, eraseOnly);
    t.FillMode = fillMode;
    t.FillColor = fillColor;
    t.FillBackColor = fillBackColor;
    t.FillHatchName = hatch;
    t.PenWidth = penWidth;
    if (eraseOnly)
        return;
    // The area uses the absolute extents between the start and the cursor. For example, a start of
    // (0,0) and a cursor of (-24,36) give 24 by 36 drawing units.
    ToolServices.SetStatusText(3, AreaMeasurementText(std::fabs(t.CursorX - t.StartX), std::fabs(t.CursorY - t.StartY)));
}

// ---- scale-ratio calculator (16)

void InitializeCalculator(long, double, double, long, long, const QString &)
{
    // An AngleIncrement of 6 makes the calculator snap in 6-degree steps whatever the tool mode.
    // The preview snaps again with the same constant.
    T().AngleIncrement = CalculatorIncrement;
    RestyleStandardDimensionStyle(vd::Color::rgb(200, 0, 0));
}

void CalculatorPreview(long, double x, double y, bool eraseOnly)
{
    DrawingToolInfo &t = T();
    const auto dim = vd::entityCast<vd::DimensionEnt>(t.ToolEntity);
    if (!dim)
        return;
    ToolCanvas &c = Canvas();
    // If BeginSnapshotPreview returns false, the function stops before the cursor fields change
    // and draws nothing.
    if (!BeginSnapshotPreview(eraseOnly))
        return;
    t.CursorX = x;
    t.CursorY = y;
    const vd::Pt start = StartPoint();
    vd::Pt end{x, y};
    // The end point takes the angle-snapped point when SnapPointToAngleIncrement returns one;
    // otherwise the raw cursor point stays.
    if (const std::optional<vd::Pt> p = SnapPointToAngleIncrement(start.x, start.y, x, y, CalculatorIncrement))
        end = *p;
    SetAlignedPreviewDimension(*dim, start, end, t.DimensionLineOffset, vd::Color::rgb(210, 0, 0));
    // The ratio is the known reference distance over the drawn length. For example, a reference of
    // 120 over a dimension of 2.5 gives 48, shown as 1:48.
    const QString text = CalculatedScaleRatioText(CalculatedScaleRatio(ScaleRatioCalculatorDistance, dim->dimLength()));
    dim->setDimText(text);
    c.DrawEntity(*dim);
    MeasuringServices.SetCalculatorLabel(text);
}

vd::EntityPtr CompleteCalculator(double, double)
{
    const auto dim = vd::entityCast<vd::DimensionEnt>(T().ToolEntity);
    // With no dimension entity the ratio is 0, so only the log line is written and no question is
    // asked.
    const long n = dim ? CalculatedScaleRatio(ScaleRatioCalculatorDistance, dim->dimLength()) : 0;
    LogLine(QStringLiteral("Scale ratio calculator: ") + CalculatedScaleRatioText(n));
    if (n > 0) {
        // MouseMoveSuppressed is set around the modal question so canvas moves are ignored while
        // it is open. It is cleared whatever the answer.
        MouseMoveSuppressed = true;
        const long answer = ProjectServices.ShowMessage(
            QStringLiteral("Would you like to change the project's scale ratio value to 1:") + QString::number(n) + QLatin1Char('?'),
            YesNoQuestion, QStringLiteral("Change Scale Ratio Value"));
        if (answer == AnswerYes)
            SetProjectScaleRatio(n);
        MouseMoveSuppressed = false;
    }
    // The engine then leaves the tool with a properties refresh, which puts the button's
    // caption back.
    return nullptr;
}

// ---- measurement for a custom symbol size (19), second click

// What the dialog of the second click decided, carried out once the engine has redrawn.
struct SymbolSizeOutcome
{
    bool Accepted = false;
    double Width = 0, Height = 0;
    vd::Pt First;
};
// SizeOutcome is the handoff between the two halves of the second click. CompleteSymbolSize writes
// it, and AfterSymbolSize reads it and clears it.
SymbolSizeOutcome SizeOutcome;

vd::EntityPtr CompleteSymbolSize(double x, double y)
{
    DrawingToolInfo &t = T();
    ToolCanvas &c = Canvas();
    // Both MouseMoveSuppressed and SuspendMainKeyHook stay set through the dialog and are cleared
    // only in AfterSymbolSize, whether the dialog was cancelled or accepted.
    MouseMoveSuppressed = true;
    ToolServices.HideMouseInfo();
    BeginSnapshotPreview(true); // the preview goes
    c.Refresh();
    SuspendMainKeyHook = true;

    // The length the preview showed: up to the snapped end of the dimension.
    const auto dim = vd::entityCast<vd::DimensionEnt>(t.ToolEntity);
    // The dimension's length is preferred because it ends at the snapped point. Without a
    // dimension entity, the straight distance from the start to the click is used.
    const double drawn = dim ? dim->dimLength() : vd::distance(StartPoint(), {x, y});
    const double ratio = GetScaleRatioValue();
    // Drawing length divided by the scale ratio gives the real length; for example, drawn 2 with
    // ratio 0.5 gives 4. A ratio of 0 yields 0 instead of a division.
    const double measured = ratio != 0 ? drawn / ratio : 0;

    const SavedSymbolEntry entry = MeasuringServices.SavedSymbolPlacement();
    SymbolSizeRecord stored = MeasuringServices.ReadSymbolDynamicSize(entry.SubCategory, entry.ItemType, entry.Mode);

    CustomSizeRequest request;
    request.SetupType = 0;
    request.MainCategory = entry.MainCategory;
    request.SubCategory = entry.SubCategory;
    request.ItemType = entry.ItemType;
    request.ScaleReference = 0;
    request.Value1 = measured;
    request.Value2 = stored.Value2;
    request.Minimum1 = entry.Minimum1;
    request.Maximum1 = entry.Maximum1;
    request.Minimum2 = entry.Minimum2;
    request.Maximum2 = entry.Maximum2;
    request.Label1 = entry.Label1;
    request.Label2 = entry.Label2;
    request.LibraryIndex = entry.LibraryIndex;
    request.Caption = QStringLiteral("Custom ") + entry.Name + QStringLiteral(" Size");
    const CustomSizeResult result = ToolServices.AskCustomSize(request);

    // The outcome is reset and the first point recorded before the cancel check. A cancel
    // therefore leaves Accepted false, and AfterSymbolSize ends the placement.
    SizeOutcome = SymbolSizeOutcome();
    SizeOutcome.First = StartPoint();
    if (result.Canceled)
        return nullptr;
    // Only the values the dialog actually gave replace the stored ones. Both values are then
    // written back to the size file.
    if (result.ReturnValue0 != NotGiven)
        stored.Value1 = result.ReturnValue0;
    if (result.ReturnValue1 != NotGiven)
        stored.Value2 = result.ReturnValue1;
    MeasuringServices.WriteSymbolDynamicSize(entry.SubCategory, entry.ItemType, entry.Mode, stored.Value1, stored.Value2);
    SizeOutcome.Accepted = true;
    // SwapValues decides which stored value is the width. For example, stored 30 and 60 with
    // SwapValues set give width 60 and height 30.
    SizeOutcome.Width = entry.SwapValues ? stored.Value2 : stored.Value1;
    SizeOutcome.Height = entry.SwapValues ? stored.Value1 : stored.Value2;
    return nullptr;
}

// After the engine has redrawn the canvas: the placement goes on, or nothing is placed.
void AfterSymbolSize()
{
    // The outcome is copied and then cleared, so a later call without a new CompleteSymbolSize
    // sees a rejected outcome.
    const SymbolSizeOutcome outcome = SizeOutcome;
    SizeOutcome = SymbolSizeOutcome();
    ResetDrawingToolState(true);
    if (outcome.Accepted) {
        MeasuringServices.ResumeSymbolPlacement(outcome.Width, outcome.Height, outcome.First.x, outcome.First.y);
    } else {
        // On a rejection the cursor mode returns to 0 and the measurement readout in status field
        // 3 is blanked.
        Canvas().SetCursorMode(0);
        ToolServices.SetStatusText(3, QString());
    }
    MouseMoveSuppressed = false;
    SuspendMainKeyHook = false;
    // The placement prompt appears only after both input flags are cleared.
    if (outcome.Accepted)
        ShowDrawingToolPrompt(ToolSymbolPlacement);
}

} // namespace

long CalculatedScaleRatio(double knownDistance, double drawnLength)
{
    // The test !(drawnLength > 0) rejects zero, negative lengths and NaN.
    if (!(drawnLength > 0))
        return 0;
    const double q = knownDistance / drawnLength;
    // A quotient that is not finite, or that would round above MostScaleRatio, gives 0. Otherwise
    // q is rounded to the nearest whole number (47.6 becomes 48), and IsSoundScaleRatio has the
    // final say.
    if (!std::isfinite(q) || q >= MostScaleRatio + 0.5)
        return 0;
    const long n = long(std::nearbyint(q));
    return IsSoundScaleRatio(1, double(n)) ? n : 0;
}

QString CalculatedScaleRatioText(long n)
{
    // Any n of 0 or below means the ratio could not be found, and is shown as "<Out Of Range>".
    return n > 0 ? QStringLiteral("1:") + QString::number(n) : QStringLiteral("<Out Of Range>");
}

double LengthMeasurementThreshold()
{
    const double ratio = GetScaleRatioValue();
    if (ratio == 0)
        return 0;
    // The paper length is 2.0 in an imperial project and INCHESTOMILLIMETERS(2.5) in a metric one.
    // It is divided by the scale ratio and rounded; for example, 2.0 with ratio 0.25 gives 8. A
    // ratio of 0 gives a threshold of 0.
    const double paper = MetricProject() ? INCHESTOMILLIMETERS(2.5) : 2.0;
    return std::nearbyint(paper / ratio);
}

QString AreaMeasurementText(double drawingWidth, double drawingHeight)
{
    const double ratio = GetScaleRatioValue();
    const double w = ratio != 0 ? std::fabs(drawingWidth) / ratio : 0;
    const double h = ratio != 0 ? std::fabs(drawingHeight) / ratio : 0;
    const bool metric = MetricProject();
    // Imperial areas divide each side by 12 and multiply, so 24 by 36 gives 6 Sq Ft. Metric areas
    // convert each side with INCHESTOMILLIMETERS and divide by 1000. The result is rounded to
    // three decimals and printed as a float with up to 7 significant digits.
    const double area = metric ? (INCHESTOMILLIMETERS(w) / 1000) * (INCHESTOMILLIMETERS(h) / 1000) : (w / 12) * (h / 12);
    const double rounded = std::round(area * 1000) / 1000;
    return QStringLiteral("Area: ") + FormatInchesAsText(w, false) + QStringLiteral("  x  ") + FormatInchesAsText(h, false)
           + QStringLiteral("   (") + QString::number(float(rounded), 'g', 7)
           + (metric ? QStringLiteral(" SQM)") : QStringLiteral(" Sq Ft)"));
}

void RegisterMeasuringTools()
{
    DrawingToolExtension calculator;
    calculator.Initialize = InitializeCalculator;
    calculator.RubberBand = CalculatorPreview;
    calculator.Complete = CompleteCalculator;
    SetDrawingToolExtension(ToolScaleCalculator, calculator);

    DrawingToolExtension length;
    length.Initialize = InitializeMeasuringDimension;
    length.RubberBand = LengthPreview;
    SetDrawingToolExtension(ToolLengthMeasure, length);

    DrawingToolExtension area;
    area.RubberBand = AreaPreview;
    SetDrawingToolExtension(ToolAreaMeasure, area);

    DrawingToolExtension symbolSize;
    symbolSize.Initialize = InitializeMeasuringDimension;
    symbolSize.RubberBand = SymbolSizePreview;
    symbolSize.Complete = CompleteSymbolSize;
    symbolSize.AfterComplete = AfterSymbolSize;
    SetDrawingToolExtension(ToolSymbolSizeMeasure, symbolSize);

    // The scale-ratio status route is registered here as well, so the project code can reach it
    // once the tools are registered.
    ProjectServices.ShowScaleRatioStatus = ShowScaleRatioStatus;
}

void ScaleRatioCalculatorButtonClick()
{
    // The button toggles: clicking it while the calculator is active leaves the tool and restores
    // the caption.
    if (T().ToolType == ToolScaleCalculator) {
        ExitDrawingTool(true);
        ToolServices.SetCalculatorButtonCaption(false);
        return;
    }
    // The reference distance is asked with setup type 20, bounded to 1..12000, and starts from the
    // current value. A cancel or a non-positive answer leaves everything unchanged.
    CustomSizeRequest request;
    request.SetupType = 20;
    request.MainCategory = 1;
    request.ScaleReference = 0;
    request.Value1 = ScaleRatioCalculatorDistance;
    request.Minimum1 = 1;
    request.Maximum1 = 12000;
    const CustomSizeResult result = ToolServices.AskCustomSize(request);
    if (result.Canceled || !(result.ReturnValue0 > 0))
        return;
    // The answer is clamped again to 1..12000 whatever bounds the dialog applied.
    ScaleRatioCalculatorDistance = std::min(std::max(result.ReturnValue0, 1.0), 12000.0);
    LogLine(QStringLiteral("Scale ratio calculator started: reference distance ") + FormatInchesAsText(ScaleRatioCalculatorDistance, false));

    // Before ToolType is set, the symbol cursor, tool state, library popups, current tool and
    // selection (with a redraw) are cleared.
    ToolServices.ClearSymbolCursor();
    ResetDrawingToolState(true);
    MeasuringServices.CloseLibraryPopups();
    ExitDrawingTool(false);
    CanvasServices.ClearSelection(2);
    T().ToolType = ToolScaleCalculator;
    ShowDrawingToolPrompt(ToolScaleCalculator);
    MeasuringServices.MarkPlacementForTool(ToolScaleCalculator, 2);
    ToolServices.SetCalculatorButtonCaption(true);
}

void StartSymbolSizeMeasurement()
{
    // The tool starts by setting the type, snap mode and prompt only; unlike the calculator, the
    // selection and button caption stay as they are.
    T().ToolType = ToolSymbolSizeMeasure;
    T().ToolMode = ModeSnap15;
    ShowDrawingToolPrompt(ToolSymbolSizeMeasure);
}
