// The measuring tools and the scale-ratio calculator on the engine, headless (null canvas,
// the main document), with the window and library hooks captured.
#include "canvas/model/measure_tools.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/scale_ratio.h"
#include "canvas/model/style_tables.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_prompts.h"
#include "canvas/model/tool_services.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "platform/qvl/measure.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include "tool_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

namespace {

// One call to ProjectServices.ShowMessage as the fixture saw it: its text, flags and title, kept
// in order so a test can count the questions and read each one.
struct Question
{
    QString prompt;
    long flags;
    QString title;
};

// SetUp puts the engine, the services and the project back to a known state at 1:48 in inches,
// then swaps each window and library hook for a lambda that writes into the members below.
// TearDown undoes both, so no hook or global leaks into the next test.
class MeasureToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDrawingToolsForTest();
        ResetMeasuringToolServices();
        ResetCanvasServices();
        RegisterMeasuringTools();
        // These two flags are cleared here because the symbol-size tests expect them to be set
        // only while the size dialog is open.
        MouseMoveSuppressed = false;
        SuspendMainKeyHook = false;
        // 120 matches StartCalculator's default and the value the button test expects to be
        // offered and kept.
        ScaleRatioCalculatorDistance = 120;
        // Metric 0 with 1:48 is the base scale; area, length and status expectations below are
        // worked out from it unless a test calls SetScale again.
        SetScale(0, 48);
        // Cleared so a test can assert that a measuring tool leaves the document unmodified.
        MainDrawing().setModified(false);

        // Keyed by pane index: pane 1 carries the scale text and pane 3 the running measurement in
        // these tests.
        ToolServices.SetStatusText = [this](int index, const QString &text) { status[index] = text; };
        ToolServices.SetPromptText = [this](const QString &text) { prompt = text; };
        // One entry per caption change; back() is the latest, true while the calculator runs.
        ToolServices.SetCalculatorButtonCaption = [this](bool running) { captions.push_back(running); };
        ToolServices.RescaleDrawingObjects = [this](double oldRatio, double newRatio) {
            rescales.push_back({oldRatio, newRatio});
        };
        MeasuringServices.SetCalculatorLabel = [this](const QString &text) { calculatorLabel = text; };
        // The reply is whatever the answer field holds when the question is asked, so a test
        // changes it before starting the tool.
        ProjectServices.ShowMessage = [this](const QString &text, long flags, const QString &title) {
            questions.push_back({text, flags, title});
            return answer;
        };
    }
    // ProjectInfo is replaced before SyncProjectMeasurement, in the same order SetScale uses, so
    // whatever the sync derives follows the fresh record.
    void TearDown() override
    {
        ClearDrawingToolExtensions();
        ResetToolServices();
        ResetProjectServices();
        ResetMeasuringToolServices();
        ResetCanvasServices();
        ActiveDrawingTool = DrawingToolInfo();
        ProjectInfo = ProjectInfoRecord();
        SyncProjectMeasurement();
        ScaleRatioCalculatorDistance = 120;
    }

    // Builds a fresh project record with ratio 1:ratio and its value 1/ratio, e.g. 48 gives
    // 0.0208333, then syncs it. Metric 0 is inches and 1 is metric, as the area and ruler tests
    // use it.
    static void SetScale(long metric, long ratio)
    {
        ProjectInfo = ProjectInfoRecord();
        ProjectInfo.MeasurementScale = metric;
        ProjectInfo.ScaleRatio[0] = 1;
        ProjectInfo.ScaleRatio[1] = ratio;
        ProjectInfo.ScaleRatioValue = 1.0 / double(ratio);
        SyncProjectMeasurement();
    }

    // What the canvas does on a click with D or A held.
    static void StartMeasurement(long tool, long mode, double x, double y)
    {
        ActiveDrawingTool.ToolType = tool;
        DrawingToolInitialize(mode, x, y, 1, 0, QStringLiteral("FLOORPLAN"));
        ActiveDrawingTool.LastMouseX = x;
        ActiveDrawingTool.LastMouseY = y;
        ActiveDrawingTool.PreviewShown = 0;
    }
    // Once a start point or segments exist, the point is added at the tool's own CursorX and
    // CursorY, the snapped position from the last Move, not at x and y. So x and y only matter for
    // a first click.
    static void Click(double x, double y)
    {
        DrawingToolInfo &t = ActiveDrawingTool;
        if (t.ToolState == ToolStartSet || t.ToolState == ToolSegments)
            DrawingToolAddPoint(t.ToolType, t.ToolMode, t.CursorX, t.CursorY);
        else
            DrawingToolInitialize(t.ToolMode, x, y, 1, 0, QStringLiteral("FLOORPLAN"));
    }
    // Each test's Move is what moves the cursor the next Click uses.
    static void Move(double x, double y)
    {
        UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, x, y, false);
    }
    // Read again after each Move, since the preview entity can be replaced.
    static std::shared_ptr<vd::DimensionEnt> Dimension() { return vd::entityCast<vd::DimensionEnt>(ActiveDrawingTool.ToolEntity); }
    // The drawing's own dimension style, which the tools restyle for their preview and must hand
    // back unchanged.
    static vd::DimStyle *Standard() { return MainDrawing().dimStyles().find(QStringLiteral("Standard")); }

    // The calculator started through its button with the distance accepted.
    void StartCalculator(double distance = 120)
    {
        // A dialog answer that is not cancelled, with the distance in ReturnValue0, which is what
        // the button click reads as the real distance.
        ToolServices.AskCustomSize = [distance](const CustomSizeRequest &) {
            CustomSizeResult r;
            r.Canceled = false;
            r.ReturnValue0 = distance;
            return r;
        };
        ScaleRatioCalculatorButtonClick();
    }

    std::map<int, QString> status;
    QString prompt;
    QString calculatorLabel;
    std::vector<bool> captions;
    std::vector<std::pair<double, double>> rescales;
    std::vector<Question> questions;
    // 6 makes each question accepted, as the first calculator test shows; the decline test sets 7.
    long answer = 6;
};

} // namespace

TEST_F(MeasureToolsTest, CalculatorMeasuresTheRatioAndOffersIt)
{
    // Starting from 1:1, so a move to 1:48 is visible in both the ratio and the rescale.
    SetScale(0, 1);
    StartCalculator();
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolScaleCalculator);
    EXPECT_EQ(ActiveDrawingTool.ToolMode, 0);
    ASSERT_FALSE(captions.empty());
    EXPECT_TRUE(captions.back()) << "the button reads Stop";
    EXPECT_EQ(prompt, DrawingToolPromptText(ToolScaleCalculator, 0, false));

    Click(1, 1);
    EXPECT_DOUBLE_EQ(ActiveDrawingTool.AngleIncrement, 6);
    // From (1,1) to (3.5,1) is 2.5 drawing inches; 120 / 2.5 = 48, hence "1:48".
    Move(3.5, 1);
    EXPECT_EQ(calculatorLabel, "1:48");
    ASSERT_TRUE(Dimension());
    EXPECT_EQ(Dimension()->dimText(), "1:48");
    EXPECT_EQ(Dimension()->penColor(), vd::Color::rgb(210, 0, 0));
    EXPECT_EQ(Dimension()->styleName(), "Standard");
    EXPECT_EQ(Standard()->textColor(), vd::Color::rgb(200, 0, 0));
    EXPECT_DOUBLE_EQ(Standard()->textHeight(), 10.0 / 72);

    // The second click asks, then applies the ratio: the rescale goes from the old value 1 to 1/48
    // and the scale pane is rewritten.
    Click(3.5, 1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].prompt, "Would you like to change the project's scale ratio value to 1:48?");
    EXPECT_EQ(questions[0].title, "Change Scale Ratio Value");
    EXPECT_EQ(questions[0].flags, 4 | 32);
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48);
    EXPECT_DOUBLE_EQ(ProjectInfo.ScaleRatioValue, 1.0 / 48);
    ASSERT_EQ(rescales.size(), 1u);
    EXPECT_DOUBLE_EQ(rescales[0].first, 1);
    EXPECT_DOUBLE_EQ(rescales[0].second, 1.0 / 48);
    EXPECT_EQ(status[1], "Scale: 1:48");
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0) << "the calculator leaves after its second click";
    EXPECT_FALSE(captions.back());
    EXPECT_FALSE(MouseMoveSuppressed);
    // Both the preview and the dimension are gone; nothing is added to the drawing.
    EXPECT_EQ(MainDrawing().count(), 0);
}

TEST_F(MeasureToolsTest, DecliningTheCalculatorsRatioKeepsTheProjects)
{
    SetScale(0, 24);
    // 7 declines: the question is still asked, but neither the ratio nor the drawing changes.
    answer = 7;
    StartCalculator();
    Click(0, 0);
    Move(-2.5, 0.05); // snapped to 180 degrees
    Click(-2.5, 0.05);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 24);
    EXPECT_TRUE(rescales.empty());
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    EXPECT_FALSE(MainDrawing().modified());
}

TEST_F(MeasureToolsTest, CalculatorOutOfRangeAsksNothing)
{
    struct Case
    {
        double distance, drawn;
        long n;
    };
    // Each case is distance / drawn, rounded: 120 / 2.5 = 48; 120 / (120/9999) = 9999 is the
    // largest kept; 120 / 0.012 = 10000 is out. A drawn length of zero or less gives 0. 120 / 160
    // = 0.75 still gives 1, while 120 / 240 = 0.5 gives 0. 12000 / 1e-300 gives 0 rather than an
    // overflowing ratio.
    for (const Case &c : {Case{120, 2.5, 48}, Case{120, 0, 0}, Case{120, -1, 0}, Case{120, 120.0 / 9999, 9999},
                          Case{120, 0.012, 0}, Case{120, 160, 1}, Case{120, 240, 0}, Case{12000, 1e-300, 0}}) {
        EXPECT_EQ(CalculatedScaleRatio(c.distance, c.drawn), c.n) << c.distance << " / " << c.drawn;
        // A result of 0 stands for out of range and has its own text.
        EXPECT_EQ(CalculatedScaleRatioText(c.n), c.n ? QStringLiteral("1:") + QString::number(c.n) : QStringLiteral("<Out Of Range>"));
    }

    // 120 / 0.01 = 12000 and 120 / 300 = 0.4, both out of range. The second click then ends the
    // tool without a question and without touching the project's 1:48.
    for (const double x : {0.01, 300.0}) {
        questions.clear();
        StartCalculator();
        Click(0, 0);
        Move(x, 0);
        EXPECT_EQ(calculatorLabel, "<Out Of Range>") << x;
        EXPECT_EQ(Dimension()->dimText(), "<Out Of Range>");
        Click(x, 0);
        EXPECT_TRUE(questions.empty()) << x;
        EXPECT_EQ(ActiveDrawingTool.ToolType, 0) << "left without a question";
        EXPECT_FALSE(captions.back());
    }
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48);
}

TEST_F(MeasureToolsTest, CalculatorSnapsToSixDegrees)
{
    StartCalculator();
    Click(0, 0);
    // atan2(0.2, 1) is 11.31 degrees, and the nearest multiple of 6 is 12. The end keeps y = 0.2,
    // so x = 0.2 / tan 12° ≈ 0.941.
    Move(1, 0.2); // 11.3 degrees
    const vd::Pt end = Dimension()->defPoint2();
    const double degrees = std::atan2(end.y, end.x) * 180 / M_PI;
    EXPECT_NEAR(degrees, 12, 1e-6);
    EXPECT_NEAR(end.y, 0.2, 1e-9) << "on the cursor's horizontal line, the nearer one";
    // The dimension line lies on the left of the direction.
    const vd::Pt line = Dimension()->linePosition();
    // 12 + 90 = 102 degrees: a quarter turn counter-clockwise from the measured direction.
    EXPECT_NEAR(std::atan2(line.y, line.x) * 180 / M_PI, 102, 1e-6);
    EXPECT_NEAR(std::hypot(line.x, line.y), ActiveDrawingTool.DimensionLineOffset, 1e-9);
}

TEST_F(MeasureToolsTest, CalculatorButtonAsksForTheDistanceAndStops)
{
    std::optional<CustomSizeRequest> asked;
    ToolServices.AskCustomSize = [&](const CustomSizeRequest &r) {
        asked = r;
        // A default-built result counts as cancelled, as the cases below that use it show.
        return CustomSizeResult(); // cancelled
    };
    ScaleRatioCalculatorButtonClick();
    ASSERT_TRUE(asked);
    // SetupType 20 selects the calculator's distance form; the stored distance 120 is offered
    // within the range 1 to 12000.
    EXPECT_EQ(asked->SetupType, 20);
    EXPECT_DOUBLE_EQ(asked->Value1, 120);
    EXPECT_DOUBLE_EQ(asked->Minimum1, 1);
    EXPECT_DOUBLE_EQ(asked->Maximum1, 12000);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0) << "cancelled: nothing starts";
    // No caption change, because the tool never started.
    EXPECT_TRUE(captions.empty());

    StartCalculator(0); // a distance of 0 starts nothing either
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    // The rejected 0 does not overwrite the stored distance.
    EXPECT_DOUBLE_EQ(ScaleRatioCalculatorDistance, 120);

    long clearedWith = -1;
    CanvasServices.ClearSelection = [&](long mode) { clearedWith = mode; };
    // A running line tool is replaced; the calculator clears the selection with mode 2 as it
    // starts.
    StartDrawingTool(ToolLine, ModeFree);
    StartCalculator(240);
    EXPECT_DOUBLE_EQ(ScaleRatioCalculatorDistance, 240) << "the distance is kept for the next start";
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolScaleCalculator);
    EXPECT_EQ(clearedWith, 2);
    // A right click with the first point set waits for a new one.
    Click(0, 0);
    Move(1, 0);
    EndDrawingToolObject();
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolScaleCalculator);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
    // Pressed again while it runs ("Stop"): the tool is left.
    ScaleRatioCalculatorButtonClick();
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    EXPECT_FALSE(captions.back());
}

TEST_F(MeasureToolsTest, AreaMeasurementInSquareFeetAndMetres)
{
    // The tool's own fill and pen are set to values the preview must not take, to show that the
    // area preview uses its own style.
    ActiveDrawingTool.FillMode = 0;
    ActiveDrawingTool.FillColor = 5;
    ActiveDrawingTool.FillHatchName = QStringLiteral("ANSI31");
    ActiveDrawingTool.PenWidth = 0.05;
    StartMeasurement(ToolAreaMeasure, 0, 1, 1);
    // At 1:48, 2.5 and 5 drawing inches become 120 and 240 real inches, i.e. 10 by 20 feet; 10 ×
    // 20 = 200 square feet.
    Move(3.5, 6); // 2.5 by 5 drawing inches: 10 by 20 feet at 1:48
    const QString expected = QStringLiteral("Area: ") + FormatInchesAsText(120, false) + QStringLiteral("  x  ")
                             + FormatInchesAsText(240, false) + QStringLiteral("   (200 Sq Ft)");
    EXPECT_EQ(status[3], expected);
    const auto rect = vd::entityCast<vd::RectEnt>(ActiveDrawingTool.ToolEntity);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->fillMode(), 12);
    EXPECT_EQ(rect->fillColor(), vd::Color::index(11));
    EXPECT_EQ(rect->fillBkColor(), vd::Color::index(13));
    EXPECT_EQ(rect->hatchBlock(), "Solid");
    // The outline is one screen pixel wide at any zoom.
    EXPECT_DOUBLE_EQ(rect->penWidth(), MainToolCanvas().PixelSize());
    // The tool's own fields are untouched.
    EXPECT_EQ(ActiveDrawingTool.FillMode, 0);
    EXPECT_EQ(ActiveDrawingTool.FillColor, 5);
    EXPECT_EQ(ActiveDrawingTool.FillBackColor, 9);
    EXPECT_EQ(ActiveDrawingTool.FillHatchName, "ANSI31");
    EXPECT_DOUBLE_EQ(ActiveDrawingTool.PenWidth, 0.05);

    // From (1,1) to (-1.5,-4) is -2.5 by -5; the sizes are read as magnitudes, so the text is the
    // same.
    Move(-1.5, -4); // towards the other corner: the same sizes
    EXPECT_EQ(status[3], expected);
    Click(-1.5, -4);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    EXPECT_EQ(status[3], "");
    EXPECT_EQ(MainDrawing().count(), 0);

    SetScale(1, 50);
    StartMeasurement(ToolAreaMeasure, 0, 0, 0);
    // At 1:50, 2 and 4 drawing inches are 100 and 200 real inches, or 2540 and 5080 mm; 2.54 m ×
    // 5.08 m = 12.9032, shown to three places.
    Move(2, 4); // 2540 by 5080 mm
    EXPECT_TRUE(status[3].startsWith(QStringLiteral("Area: ") + FormatInchesAsText(100, false) + QStringLiteral("  x  ")));
    EXPECT_TRUE(status[3].endsWith(QStringLiteral("   (12.903 SQM)"))) << status[3].toStdString();
}

TEST_F(MeasureToolsTest, LengthMeasurementReadsRealLengths)
{
    // 96 real inches at 1:48. Lengths above it use FormatInchesAsText, and shorter ones use the
    // short format below.
    EXPECT_DOUBLE_EQ(LengthMeasurementThreshold(), 96);
    ActiveDrawingTool.ScaleReference = 0; // page units: the preview reads real lengths all the same
    StartMeasurement(ToolLengthMeasure, ModeSnap15, 0, 0);
    EXPECT_TRUE(prompt.isEmpty()) << "the length measurement has no prompt";
    EXPECT_EQ(Standard()->textColor(), vd::Color::rgb(0, 200, 0));
    EXPECT_EQ(Standard()->dimLineColor(), vd::Color::rgb(0, 0, 0));
    EXPECT_EQ(Standard()->extLineColor(), vd::Color::rgb(0, 0, 0));
    EXPECT_DOUBLE_EQ(Standard()->textHeight(), 10.0 / 72);

    Move(2.5, 0.1); // snaps to 0 degrees: 2.5 drawing inches, 120 real inches
    EXPECT_EQ(status[3], QStringLiteral("Measurement: ") + FormatInchesAsText(120, false));
    EXPECT_EQ(Dimension()->dimText(), FormatInchesAsText(120, false)) << "above the short-length threshold";
    // The preview text is resized to 22 pixels so it reads the same at any zoom; the end of the
    // test checks that the style's 10/72 comes back.
    EXPECT_DOUBLE_EQ(Standard()->textHeight(), 22 * MainToolCanvas().PixelSize());
    EXPECT_EQ(ActiveDrawingTool.ScaleReference, 0) << "the tool's scale reference is kept";
    EXPECT_FALSE(MainDrawing().modified()) << "restyling for a preview changes nothing of the user's";

    // 1 drawing inch × 48 = 48 real inches, below the 96 threshold.
    Move(1, 0); // 48 real inches: the short format
    EXPECT_EQ(Dimension()->dimText(), GETFORMATEDTEXTFROMINCHES(0, 11, 1, 48, 2));
    EXPECT_EQ(status[3], QStringLiteral("Measurement: ") + FormatInchesAsText(48, false));

    Click(1, 0);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    EXPECT_EQ(status[3], "");
    EXPECT_EQ(MainDrawing().count(), 0);
    // Done, the style has its own sizes again: a project saved now holds none taken from the
    // zoom, which its next open would find out of range.
    EXPECT_DOUBLE_EQ(Standard()->textHeight(), 10.0 / 72);
    EXPECT_DOUBLE_EQ(Standard()->arrowSize(), vd::DimStyle().arrowSize());
    EXPECT_FALSE(MainDrawing().modified());

    SetScale(1, 50);
    // The threshold follows the project: 3175 at metric 1:50, and 0 once the first ratio term is
    // 0.
    EXPECT_DOUBLE_EQ(LengthMeasurementThreshold(), 3175);
    SetScale(0, 48);
    ProjectInfo.ScaleRatio[0] = 0;
    SyncProjectMeasurement();
    EXPECT_DOUBLE_EQ(LengthMeasurementThreshold(), 0);
}

TEST_F(MeasureToolsTest, ShiftMeasuresFreelyOtherwiseBy15Degrees)
{
    struct Case
    {
        long mode;
        vd::Pt cursor, end;
    };
    // Free mode keeps the cursor as it is. With 15-degree snapping, (2,1) at 26.57° goes to 30°
    // and keeps y = 1, so x = 1/tan 30° ≈ 1.732. (2,0.1) at 2.86° goes to 0°, so the end drops
    // onto the axis at (2,0).
    for (const Case &c : {Case{ModeFree, {2, 1}, {2, 1}}, Case{ModeSnap15, {2, 1}, {1 / std::tan(M_PI / 6), 1}},
                          Case{ModeSnap15, {2, 0.1}, {2, 0}}, Case{ModeFree, {2, 0.1}, {2, 0.1}}}) {
        StartMeasurement(ToolLengthMeasure, c.mode, 0, 0);
        Move(c.cursor.x, c.cursor.y);
        const vd::Pt end = Dimension()->defPoint2();
        EXPECT_NEAR(end.x, c.end.x, 1e-7) << c.mode; // directions go through 8-decimal radians
        EXPECT_NEAR(end.y, c.end.y, 1e-7) << c.mode;
        // The status reads the drawn end point's length with true for the second argument, where
        // the other tests pass false.
        EXPECT_EQ(status[3], QStringLiteral("Measurement: ") + FormatInchesAsText(std::hypot(c.end.x, c.end.y), true));
        // Each case ends the tool so the next starts from waiting.
        ExitDrawingTool(false);
    }
}

namespace {
// What the symbol hooks saw. The two flags are sampled inside the dialog hook, to prove that mouse
// moves and the key hook are held off only while it is open.
struct SymbolSizeHooks
{
    std::optional<CustomSizeRequest> asked;
    bool suppressedWhileAsked = false, keyHookSuspendedWhileAsked = false;
    std::vector<std::array<double, 5>> written;
    std::vector<std::array<double, 4>> resumed;
};
} // namespace

TEST_F(MeasureToolsTest, SymbolSizeMeasurementHandsOverToPlacement)
{
    // Run once for each swap value; only the order of the width and height handed to placement may
    // differ.
    for (const bool swap : {false, true}) {
        SymbolSizeHooks hooks;
        MeasuringServices.SavedSymbolPlacement = [swap] {
            SavedSymbolEntry e;
            e.MainCategory = 1;
            e.SubCategory = 4;
            e.ItemType = 7;
            e.Mode = 2;
            e.Name = QStringLiteral("Outlet");
            e.Minimum1 = 6;
            e.Maximum1 = 600;
            e.Minimum2 = 1;
            e.Maximum2 = 48;
            e.Label1 = QStringLiteral("Length");
            e.Label2 = QStringLiteral("Width");
            e.LibraryIndex = 3;
            e.SwapValues = swap;
            return e;
        };
        // The stored size 10 by 20; the measurement replaces the first value and the dialog
        // decides both.
        MeasuringServices.ReadSymbolDynamicSize = [](long, long, long) { return SymbolSizeRecord{true, 10, 20}; };
        MeasuringServices.WriteSymbolDynamicSize = [&](long s, long i, long m, double v1, double v2) {
            hooks.written.push_back({double(s), double(i), double(m), v1, v2});
        };
        MeasuringServices.ResumeSymbolPlacement = [&](double w, double h, double x, double y) { hooks.resumed.push_back({w, h, x, y}); };
        ToolServices.AskCustomSize = [&](const CustomSizeRequest &r) {
            hooks.asked = r;
            hooks.suppressedWhileAsked = MouseMoveSuppressed;
            hooks.keyHookSuspendedWhileAsked = SuspendMainKeyHook;
            CustomSizeResult result;
            result.Canceled = false;
            result.ReturnValue0 = 30;
            // The -999999 reply leaves the second value at the stored 20, as written[0] shows.
            result.ReturnValue1 = -999999; // not given: the stored value stays
            return result;
        };

        StartSymbolSizeMeasurement();
        EXPECT_EQ(prompt, DrawingToolPromptText(ToolSymbolSizeMeasure, ModeSnap15, false));
        Click(0.5, 0.5);
        // 1 drawing inch at 1:48 is 48 real inches, still at or below the 96 threshold, so the
        // short format.
        Move(1.5, 0.6); // snapped to 0 degrees: 1 drawing inch, 48 real inches
        EXPECT_EQ(status[3], QStringLiteral("Length: ") + FormatInchesAsText(48, false));
        EXPECT_EQ(Dimension()->dimText(), GETFORMATEDTEXTFROMINCHES(0, 11, 1, 48, 2)) << "48 in. is still short";
        Click(1.5, 0.6);

        ASSERT_TRUE(hooks.asked);
        EXPECT_EQ(hooks.asked->SetupType, 0);
        EXPECT_EQ(hooks.asked->SubCategory, 4);
        EXPECT_EQ(hooks.asked->ItemType, 7);
        EXPECT_EQ(hooks.asked->ScaleReference, 0);
        // Value1 offers the measured 48 and Value2 the stored 20, with the saved entry's limits,
        // labels and library index.
        EXPECT_NEAR(hooks.asked->Value1, 48, 1e-9);
        EXPECT_DOUBLE_EQ(hooks.asked->Value2, 20);
        EXPECT_DOUBLE_EQ(hooks.asked->Minimum1, 6);
        EXPECT_DOUBLE_EQ(hooks.asked->Maximum2, 48);
        EXPECT_EQ(hooks.asked->Label2, "Width");
        EXPECT_EQ(hooks.asked->LibraryIndex, 3);
        EXPECT_EQ(hooks.asked->Caption, "Custom Outlet Size");
        EXPECT_TRUE(hooks.suppressedWhileAsked);
        EXPECT_TRUE(hooks.keyHookSuspendedWhileAsked);

        ASSERT_EQ(hooks.written.size(), 1u);
        // Sub-category, item type and mode from the saved entry, then the dialog's 30 and the kept
        // 20.
        EXPECT_EQ(hooks.written[0], (std::array<double, 5>{4, 7, 2, 30, 20}));
        ASSERT_EQ(hooks.resumed.size(), 1u);
        // Placement resumes at the first click point, (0.5,0.5), with 30 by 20, or 20 by 30 when
        // SwapValues is set.
        const std::array<double, 4> expected = swap ? std::array<double, 4>{20, 30, 0.5, 0.5} : std::array<double, 4>{30, 20, 0.5, 0.5};
        EXPECT_EQ(hooks.resumed[0], expected) << swap;
        EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
        // The prompt switches to symbol placement and both flags are cleared again.
        EXPECT_EQ(prompt, DrawingToolPromptText(ToolSymbolPlacement, 0, false));
        EXPECT_FALSE(MouseMoveSuppressed);
        EXPECT_FALSE(SuspendMainKeyHook);
        EXPECT_EQ(MainDrawing().count(), 0);
    }
}

TEST_F(MeasureToolsTest, SymbolSizeMeasurementCancelledOrRestarted)
{
    // The default dialog hook from SetUp is left in place, so the second measurement is cancelled.
    bool written = false, resumed = false;
    MeasuringServices.WriteSymbolDynamicSize = [&](long, long, long, double, double) { written = true; };
    MeasuringServices.ResumeSymbolPlacement = [&](double, double, double, double) { resumed = true; };
    // The default dialog answers Cancel.
    StartSymbolSizeMeasurement();
    Click(0, 0);
    Move(2, 0);
    // A right click with the first point set: a new first point is awaited.
    EndDrawingToolObject();
    EXPECT_EQ(ActiveDrawingTool.ToolType, ToolSymbolSizeMeasure);
    EXPECT_EQ(ActiveDrawingTool.ToolState, ToolWaiting);
    // Going back to waiting also clears the measurement pane.
    EXPECT_EQ(status[3], "");

    Click(0, 0);
    Move(2, 0);
    Click(2, 0);
    // A cancelled dialog neither writes a size nor resumes placement, and still ends the tool with
    // both flags cleared.
    EXPECT_FALSE(written);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(ActiveDrawingTool.ToolType, 0);
    EXPECT_EQ(status[3], "");
    EXPECT_FALSE(MouseMoveSuppressed);
    EXPECT_FALSE(SuspendMainKeyHook);
    EXPECT_EQ(MainDrawing().count(), 0);
}

TEST_F(MeasureToolsTest, ScaleStatusText)
{
    // 1:48 is SetUp's scale; the hook and the direct call both write pane 1.
    ProjectServices.ShowScaleRatioStatus();
    EXPECT_EQ(status[1], "Scale: 1:48");
    SetScale(0, 96);
    ShowScaleRatioStatus();
    EXPECT_EQ(status[1], "Scale: 1:96");
}
