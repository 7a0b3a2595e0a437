// Pointer-motion benchmark: the synthetic plans in a shown 1280 x 1024 view on an X server of its
// own (Xvfb), the pointer moved by the server (XTest) as a mouse moves it. For each plan, with the
// whole plan in view and at about one page, with the cursor's cross-hair, a drawing tool's marker
// and a rectangle's rubber band: what one motion costs the window system, counted by a proxy on
// the program's connection (X requests, bytes, pixels of the images put, replies: each a round
// trip, Qt's own waits for the server to read shared memory counted apart), and the time from the
// move handed to the server to its paint in the window (median and 95th percentile, milliseconds). It checks its work: every move came and was painted, the plan
// was not rendered again, and the window shows what a full repaint shows.
//   pointer_motion_bench            10,000, 50,000 and 100,000 entities
//   pointer_motion_bench N ...      the given sizes
//   QT_XCB_NO_MITSHM=1 pointer_motion_bench    images through the socket, as to a remote display
#include "bench_help.h"
#include "synthetic_plan.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/ui/tool_canvas_view.h"
#include "platform/view/view.h"
#include "shell/window/colors.h"
#include "shell/window/main_setup.h"
#include "support/process_until.h"
#include "support/widget_seen.h"
#include "support/x_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double At(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(double(v.size()) * q))];
}

struct Row
{
    double requests = 0, bytes = 0, pixels = 0, ms = 0, ms95 = 0;
    unsigned replies = 0, waits = 0;
    int moves = 0;
};

int Faults = 0;

void Fault(const char *what, const char *where)
{
    std::fprintf(stderr, "pointer_motion_bench: %s (%s)\n", what, where);
    ++Faults;
}

// The window's drawing as the server shows it.
QImage OnScreen(vd::DrawingView &view) { return view.screen()->grabWindow(view.winId()).toImage(); }

// `count` moves of the pointer over the view, each counted and timed on its own.
Row Walk(vd::DrawingView &view, WidgetSeen &seen, XTrafficMeter &meter, int count, const char *where)
{
    Row row;
    std::vector<double> requests, bytes, pixels, ms;
    const qint64 picture = view.surface().baseImage().cacheKey();
    const QPoint from(view.width() * 3 / 4, view.height() / 4);
    for (int i = 0; i <= count; ++i) {
        // A zigzag down and to the left, a few pixels a move as a hand moves.
        const QPoint at = from + QPoint(-9 * i, 6 * i + (i % 2) * 3);
        const int paints = seen.Paints;
        meter.Start();
        QElapsedTimer clock;
        clock.start();
        MoveXPointer(view.mapToGlobal(at));
        if (!ProcessUntil([&] { return seen.LastMove == at && seen.Paints > paints; }, 20000)) {
            Fault("a move did not come or was not painted", where);
            return row;
        }
        const double took = clock.nsecsElapsed() / 1e6;
        XTraffic t;
        if (!meter.Since(t)) {
            Fault("the server did not take a move's requests", where);
            return row;
        }
        if (i == 0) // the first move comes from wherever the pointer was
            continue;
        requests.push_back(t.Requests);
        bytes.push_back(double(t.Bytes));
        pixels.push_back(double(t.ImagePixels));
        ms.push_back(took);
        row.replies += t.Replies - t.InputFocusReplies;
        row.waits += t.InputFocusReplies;
        ++row.moves;
    }
    if (view.surface().baseImage().cacheKey() != picture)
        Fault("the plan was rendered again during the moves", where);
    const QImage shown = OnScreen(view);
    view.repaint();
    if (OnScreen(view) != shown)
        Fault("the window differs from a full repaint after the moves", where);
    row.requests = At(requests, 0.5);
    row.bytes = At(bytes, 0.5);
    row.pixels = At(pixels, 0.5);
    row.ms = At(ms, 0.5);
    row.ms95 = At(ms, 0.95);
    return row;
}

void Print(int entities, const char *zoom, const char *pointer, const Row &r)
{
    std::printf("| %d | %s | %s | %.0f | %.0f | %.0f | %u, %u / %d | %.2f / %.2f |\n", entities, zoom, pointer, r.requests,
                r.bytes, r.pixels, r.replies, r.waits, r.moves, r.ms, r.ms95);
    std::fflush(stdout);
}

void RunOne(int target, int moves)
{
    vd::DrawingView view;
    view.resize(1280, 1024);
    view.move(0, 0);
    view.show();
    WidgetSeen seen(&view);
    const bench::PlanStats stats = bench::BuildSyntheticPlan(view.doc(), target);
    DrawingViewToolCanvas canvas(&view);
    SetMainToolCanvas(&canvas);
    // The tools follow the pointer as the canvas hands them its moves.
    QObject::connect(&view, &vd::DrawingView::mouseMove, [](const vd::ViewMouseEvent &e) {
        if (DrawingToolActive())
            UpdateDrawingToolRubberBand(ActiveDrawingTool.ToolType, ActiveDrawingTool.ToolMode, e.x, e.y, false);
    });
    view.setCrossHairSize(20000);
    if (!ProcessUntil([&] { return view.isVisible() && view.windowHandle() && view.windowHandle()->isExposed(); }))
        Fault("the window was not shown", "start");
    XTrafficMeter meter;
    if (!meter.Trouble().isEmpty()) {
        Fault(qPrintable(meter.Trouble()), "start");
        return;
    }
    const vd::Pt mid{stats.width / 2, stats.height / 2};
    for (const bool page : {false, true}) {
        if (page)
            view.control().zoom(QStringLiteral("w"), {mid.x - 216, mid.y - 216}, {mid.x + 216, mid.y + 216});
        else
            view.control().zoom(QStringLiteral("e"));
        view.surface().screenImage();
        const char *zoom = page ? "page" : "plan";
        Print(stats.entities, zoom, "cross-hair", Walk(view, seen, meter, moves, "cross-hair"));

        StartDrawingTool(ToolRectangle, 0);
        Print(stats.entities, zoom, "tool's marker", Walk(view, seen, meter, moves, "marker"));
        const vd::Pt corner = view.control().toWorld(QPointF(view.width() * 3 / 4 + 20, view.height() / 4 - 20));
        DrawingToolInitialize(0, corner.x, corner.y, 1, 0, QStringLiteral("FLOORPLAN"));
        Print(stats.entities, zoom, "rubber band", Walk(view, seen, meter, moves, "rubber band"));
        ExitDrawingTool(false);
        if (view.markerShown())
            Fault("the marker stayed after the tool", zoom);
    }
    SetMainToolCanvas(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: pointer_motion_bench [ENTITIES...]\nCounts what one pointer motion over the synthetic plans (default 10000, 50000 and\n100000 entities) costs the X server, on an Xvfb of its own: requests, bytes, image pixels,\nreplies, and the time to its paint. QT_XCB_NO_MITSHM=1 sends the images through the socket.\n"))
        return 0;
    bench::EndWithTheRun();
    StartTestXServer();
    if (!TestXServerTrouble().isEmpty()) {
        std::fprintf(stderr, "pointer_motion_bench: %s\n", qPrintable(TestXServerTrouble()));
        return 1;
    }
    QApplication app(argc, argv);
    InitPenStyleTable();
    InitHatchPatternTable();
    InitilizeDrawingToolValues();
    CrossHairMarker.Color = RGBValue(0, 0, 255);
    std::printf("Images %s; 40 moves a row; medians a move\n\n",
                qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM") ? "through the socket" : "in shared memory");
    std::printf("| entities | view | pointer | requests | bytes | pixels | replies, Qt's waits / moves | ms to the paint, median / 95th |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    std::vector<int> sizes;
    for (const QString &a : app.arguments().mid(1))
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {10000, 50000, 100000};
    for (int n : sizes)
        RunOne(n, 40);
    if (Faults > 0)
        std::fprintf(stderr, "pointer_motion_bench: %d fault(s)\n", Faults);
    return Faults > 0 ? 1 : 0;
}
