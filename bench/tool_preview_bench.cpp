// Drawing-tool benchmark on the synthetic plans in a 1280 x 1024 view: one preview frame of
// a tool's rubber band (the previous frame and the cross-hair marker taken away, the new
// one drawn and the window's repaint of what changed, as every mouse move does) for an
// exclusive-or tool (rectangle, outlined and filled), a guided one (circle in its square),
// a line with angle snap and a tool drawn over the screen snapshot (dimension), with the
// whole plan in view and at about one page. Milliseconds, median / 95th percentile.
//   tool_preview_bench            10,000, 50,000 and 100,000 entities
//   tool_preview_bench N ...      the given sizes
#include "bench_help.h"
#include "synthetic_plan.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/ui/tool_canvas_view.h"
#include "platform/view/view.h"
#include "shell/window/colors.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Figures
{
    double median = 0, p95 = 0;
};

Figures Measure(std::vector<double> t)
{
    std::sort(t.begin(), t.end());
    if (t.empty())
        return {};
    return {t[t.size() / 2], t[std::min(t.size() - 1, size_t(double(t.size()) * 0.95))]};
}

// Frames of a tool from a first click at `from`, the cursor wandering over `span`.
Figures Frames(vd::DrawingView &view, long tool, long mode, vd::Pt from, double span, int frames, const char *name)
{
    ExitDrawingTool(false);
    QCoreApplication::processEvents();
    const QImage before = view.grab().toImage();
    StartDrawingTool(tool, mode);
    DrawingToolInitialize(mode, from.x, from.y, 1, 0, QStringLiteral("FLOORPLAN"));
    view.surface().screenImage();
    std::vector<double> t;
    for (int i = 0; i < frames + 10; ++i) {
        const double a = 0.07 * i;
        const double x = from.x + span * (0.3 + 0.2 * std::cos(a)), y = from.y + span * (0.2 + 0.15 * std::sin(1.3 * a));
        QElapsedTimer clock;
        clock.start();
        UpdateDrawingToolRubberBand(tool, mode, x, y, false);
        // The window repaints what changed, as it does after every mouse move.
        QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i >= 10) // the first frames warm the caches
            t.push_back(ms);
    }
    // The window shows the tool's figure: what the frames drew is on screen.
    bench::Check(view.grab().toImage() != before, QStringLiteral("the %1's frames showed nothing").arg(QString::fromLatin1(name)));
    ExitDrawingTool(false);
    return Measure(t);
}

void RunOne(int target)
{
    vd::DrawingView view;
    view.resize(1280, 1024);
    view.show();
    const bench::PlanStats stats = bench::BuildSyntheticPlan(view.doc(), target);
    view.control().zoom(QStringLiteral("e"));
    view.surface().screenImage();
    DrawingViewToolCanvas canvas(&view);
    SetMainToolCanvas(&canvas);

    ActiveDrawingTool.PenStyle = 1;
    struct Tool
    {
        long tool, mode, fill;
        const char *name;
    };
    const Tool tools[] = {{ToolRectangle, 0, 0, "rectangle"},
                          {ToolRectangle, 0, 1, "filled rectangle"},
                          {ToolCircle, ModeSnap90, 0, "circle in its square"},
                          {ToolLine, ModeSnap15, 0, "line"},
                          {ToolDimension, ModeFree, 0, "dimension"}};
    std::vector<Figures> whole, page;
    const vd::Pt origin{stats.width * 0.2, stats.height * 0.2};
    for (const Tool &t : tools) {
        ActiveDrawingTool.FillMode = t.fill;
        whole.push_back(Frames(view, t.tool, t.mode, origin, std::min(stats.width, stats.height), 200, t.name));
    }

    const vd::Pt mid{stats.width / 2, stats.height / 2};
    view.control().zoom(QStringLiteral("w"), {mid.x - 216, mid.y - 216}, {mid.x + 216, mid.y + 216});
    view.surface().screenImage();
    for (const Tool &t : tools) {
        ActiveDrawingTool.FillMode = t.fill;
        page.push_back(Frames(view, t.tool, t.mode, {mid.x - 150, mid.y - 150}, 400, 200, t.name));
    }

    std::printf("| %d |", stats.entities);
    for (size_t i = 0; i < whole.size(); ++i)
        std::printf(" %.3f / %.3f | %.3f / %.3f |", whole[i].median, whole[i].p95, page[i].median, page[i].p95);
    std::printf("\n");
    std::fflush(stdout);
    SetMainToolCanvas(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: tool_preview_bench [ENTITIES...]\nTimes one preview frame of the drawing tools on the synthetic plans (default 10000, 50000\nand 100000 entities) in a 1280 x 1024 view, whole plan and one page (median and 95th\npercentile).\n"))
        return 0;
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    bench::Name() = "tool_preview_bench";
    InitPenStyleTable();
    InitHatchPatternTable();
    InitilizeDrawingToolValues();
    CrossHairMarker.Color = RGBValue(0, 0, 255);
    std::printf("| entities | rectangle, plan | rectangle, page | filled rectangle, plan | filled rectangle, page "
                "| circle in square, plan | circle in square, page | line 15 degrees, plan | line 15 degrees, page "
                "| dimension (snapshot), plan | dimension (snapshot), page |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    std::vector<int> sizes;
    for (const QString &a : app.arguments().mid(1))
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {10000, 50000, 100000};
    for (int n : sizes)
        RunOne(n);
    return bench::ExitCode();
}
