// Editing benchmark: the whole plan selected, deleted, the deletion undone and redone, the
// whole plan nudged by a tap of the right arrow key and that move undone, in the started
// program (main window, view, progress bar, undo history) through the Edit menu's commands
// and the key on the drawing.
//   edit_bench              10,000 and 100,000 entities
//   edit_bench N ...        the given sizes
//   edit_bench --nudge-only N   only the nudge and its undo (for profilers)
//   edit_bench --memory [N]     25 nudges of a plan of N (100,000) entities: the undo
//                               history's bytes and the process's resident memory
#include "bench_help.h"
#include "started_program.h"
#include "synthetic_plan.h"

#include "canvas/ui/canvas_input.h"
#include "document/model/main_drawing.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "plan/model/circuit_store.h"
#include "platform/gui/input_router.h"
#include "platform/view/drawing_view.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/process_until.h"
#include "support/queued_input.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The time of one command, from a settled screen to a settled screen: what the command before
// it left to paint is painted first, as the program does before the user's next key, and what
// the command leaves to paint is painted within its time.
double Ms(const std::function<void()> &f)
{
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    f();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

// The drawing with the keyboard focus in the active main window, as after a click on it;
// false when it did not get it.
bool FocusDrawing()
{
    vd::DrawingView *view = MainCanvasInput() ? MainCanvasInput()->View() : nullptr;
    if (!view)
        return false;
    MainForm->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    return ProcessUntil([view] { return QApplication::focusWidget() == view; }, 5000);
}

// A tap of the right arrow key as the keyboard gives it: pressed and let go in the main window
// (the drawing has its focus), queued as the desktop queues a quick tap while the program
// works; then the nudge's run to its end. False when the run did not end.
bool TapRightArrow()
{
    QueueKey(MainForm, Qt::Key_Right);
    QApplication::processEvents();
    return ProcessUntil([] { return !KeyboardMoveObjectsPending(); });
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM"); -1 when unreadable.
double StatusMegabytes(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The peak resident memory counted again from now (VmHWM back to VmRSS).
void ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

long Selected()
{
    const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0"));
    return set ? set->count() : 0;
}

// The symbols counted on the circuit record of the plan's circuit.
long StoredSymbols()
{
    const vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4));
    return GetXpropFromPropertyObjectProcedure(record, QStringLiteral("Circuit 1"), 2).toString().toLong();
}

// Where the selected objects stand, found again by their handles (a step may put new objects
// in the place of the old).
struct Place
{
    quint64 handle = 0;
    vd::Box box;
};
std::vector<Place> SelectedPlaces()
{
    std::vector<Place> out;
    if (const vd::SelectionSet *set = MainDrawing().sets().find(QStringLiteral("0")))
        for (const vd::EntityPtr &e : set->items())
            out.push_back({e->handleValue(), e->bbox()});
    return out;
}

// How many of the objects stand `dx` to the right of where they stood (0: where they stood).
long StandingBy(const std::vector<Place> &before, double dx)
{
    long n = 0;
    const vd::Document &doc = MainDrawing();
    for (const Place &p : before) {
        const vd::EntityPtr e = doc.findByHandle(p.handle);
        if (!e || !e->isInDocument())
            continue;
        const vd::Box b = e->bbox();
        const double tolerance = 1e-6 * std::max(1.0, std::fabs(p.box.xmax) + std::fabs(dx));
        if (std::fabs(b.xmin - p.box.xmin - dx) <= tolerance && std::fabs(b.xmax - p.box.xmax - dx) <= tolerance
            && std::fabs(b.ymin - p.box.ymin) <= tolerance && std::fabs(b.ymax - p.box.ymax) <= tolerance)
            ++n;
    }
    return n;
}

// How far the first object moved right since `before`; 0 when it is gone.
double MovedRight(const std::vector<Place> &before)
{
    if (before.empty())
        return 0;
    const vd::EntityPtr e = MainDrawing().findByHandle(before.front().handle);
    return e ? e->bbox().xmin - before.front().box.xmin : 0;
}

// The nudges checked: every selected object moved right as far as the first, by one nudge's
// step (`step`, 0 the first time: it is taken from the first nudge) times `nudges`.
bool CheckMoved(const std::vector<Place> &before, double &step, int nudges, const char *what)
{
    const double dx = MovedRight(before);
    if (step == 0 && nudges > 0)
        step = dx / nudges;
    if (step <= 0)
        return bench::Check(false, QStringLiteral("%1: the selected objects did not move right (the first moved %2)")
                                       .arg(QString::fromLatin1(what))
                                       .arg(dx));
    const long moved = StandingBy(before, step * nudges);
    return bench::Check(moved == long(before.size()), QStringLiteral("%1: %2 of the %3 selected objects moved %4 to the right")
                                                          .arg(QString::fromLatin1(what))
                                                          .arg(moved)
                                                          .arg(before.size())
                                                          .arg(step * nudges));
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: edit_bench [--rounds N] [--nudge-only | --memory] [ENTITIES...]\nIn the started program (offscreen): Edit > Select All and Delete on the synthetic plan\n(default 10000 and 100000 entities), Undo and Redo of that deletion, a tap of the right\narrow key on the whole plan (the nudge) and the Undo of that move; milliseconds, median\n(min to max) of 5 rounds (or N).\nTargets: each under 500 ms at 10,000 entities, linear beyond; the nudge and its Undo\nwithin 1 s at 100,000. --nudge-only runs only the nudge and its Undo (for profilers).\n--memory: 25 nudges of the whole plan (default 100000 entities): the undo history's MB,\nthe resident memory added and its peak (VmHWM); target at most 600 MB at the peak.\n"))
        return 0;
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QTemporaryDir home;
    bench::UseHome(home);
    RoutingApplication app(argc, argv);
    bool nudgeOnly = false, memory = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && !std::strcmp(argv[i], "--nudge-only"))
            nudgeOnly = true;
        else if (i > 0 && !std::strcmp(argv[i], "--memory"))
            memory = true;
        else
            args.push_back(argv[i]);
    }
    std::vector<int> sizes;
    int rounds = 5;
    bench::ReadSizes(int(args.size()), args.data(), sizes, rounds,
                     memory ? std::vector<int>{100000} : std::vector<int>{10000, 100000});
    bench::Name() = "edit_bench";
    if (!bench::StartProgram("edit_bench"))
        return 1;
    // The next size starts from an empty plan.
    const auto emptyPlan = [] {
        bench::Run(MenuId::SelectAll);
        bench::Run(MenuId::Delete);
    };
    const auto quit = [] {
        delete MainForm;
        MainForm = nullptr;
        return bench::ExitCode();
    };
    const auto focus = [] {
        return bench::Check(FocusDrawing(), QStringLiteral("the drawing did not take the keyboard focus"));
    };
    const auto tap = [] { return bench::Check(TapRightArrow(), QStringLiteral("the nudge's run did not end")); };

    if (memory) {
        // 25 taps of the right arrow on the whole plan, each one step of the history (its
        // limit), then one undo. Memory in MB: the history's own count, the resident memory
        // added, and the peak over the nudges (VmHWM, counted from just before them).
        std::printf("| entities | nudges | history MB | history bytes per object per nudge | VmRSS added MB | VmHWM added MB | nudge ms | undo ms |\n");
        std::printf("|---|---|---|---|---|---|---|---|\n");
        for (int target : sizes) {
            vd::Document &doc = MainDrawing();
            const bench::PlanStats plan = bench::BuildSyntheticPlan(doc, target);
            bench::Run(MenuId::ZoomExtents);
            bench::Run(MenuId::SelectAll);
            QApplication::processEvents();
            const std::vector<Place> before = SelectedPlaces();
            bench::Check(long(before.size()) == plan.objects,
                         QStringLiteral("Select All selected %1 objects of the plan's %2").arg(before.size()).arg(plan.objects));
            if (!focus())
                return quit();
            const double rss = StatusMegabytes("VmRSS");
            ResetPeakMemory();
            const size_t history = UndoHistoryMemoryBytes();
            const long steps = UndoPosition;
            std::vector<double> nudge;
            const int nudges = 25;
            bool ended = true;
            for (int n = 0; n < nudges && ended; ++n)
                nudge.push_back(Ms([&] { ended = tap(); }));
            if (!ended)
                return quit();
            const size_t kept = UndoHistoryMemoryBytes() - history;
            const double rssAdded = StatusMegabytes("VmRSS") - rss, peakAdded = StatusMegabytes("VmHWM") - rss;
            const long stepsAfter = UndoPosition;
            double step = 0;
            if (!CheckMoved(before, step, nudges, "25 nudges")
                || !bench::Check(stepsAfter == std::min(steps + nudges, UndoHistoryLimit) && kept > 0,
                                 QStringLiteral("25 nudges left %1 steps to undo of %2 before, the history %3 bytes larger")
                                     .arg(stepsAfter)
                                     .arg(steps)
                                     .arg(qint64(UndoHistoryMemoryBytes()) - qint64(history))))
                return quit();
            const double undo = Ms([] { bench::Run(MenuId::Undo); });
            CheckMoved(before, step, nudges - 1, "the undo of the last nudge");
            std::printf("| %d | %d | %.1f | %.0f | %.0f | %.0f | %s | %.0f |\n", doc.count(), nudges,
                        double(kept) / (1024.0 * 1024.0), double(kept) / double(doc.count()) / nudges, rssAdded,
                        peakAdded, qPrintable(bench::Spread(nudge)), undo);
            std::fflush(stdout);
            emptyPlan();
        }
        return quit();
    }

    std::printf("| entities | selected | delete ms | undo delete ms | redo delete ms | nudge ms | moved | undo move ms | symbols counted after undo |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int target : sizes) {
        vd::Document &doc = MainDrawing();
        const bench::PlanStats plan = bench::BuildSyntheticPlan(doc, target);
        if (GetCircuitIndex(4, QStringLiteral("Circuit 1")) < 0)
            AddCircuit(4, QStringLiteral("Circuit 1"), QString(), false);
        bench::Run(MenuId::ZoomExtents);
        QApplication::processEvents();
        std::vector<double> del, undo, redo, nudge, move;
        long selected = 0, symbols = 0, moved = 0;
        double step = 0;
        for (int round = 0; round < rounds; ++round) {
            bench::Run(MenuId::SelectAll);
            selected = Selected();
            bench::Check(selected == plan.objects,
                         QStringLiteral("Select All selected %1 objects of the plan's %2").arg(selected).arg(plan.objects));
            const int whole = doc.count();
            if (!nudgeOnly) {
                del.push_back(Ms([] { bench::Run(MenuId::Delete); }));
                bench::Check(doc.count() == whole - selected && StoredSymbols() == 0,
                             QStringLiteral("Delete left %1 of %2 objects (%3 selected), the circuit counting %4 symbols")
                                 .arg(doc.count())
                                 .arg(whole)
                                 .arg(selected)
                                 .arg(StoredSymbols()));
                undo.push_back(Ms([] { bench::Run(MenuId::Undo); }));
                // The built plan's circuit record counts none: the first undo counts them.
                const long counted = StoredSymbols();
                bench::Check(doc.count() == whole && counted > 0 && (round == 0 || counted == symbols),
                             QStringLiteral("the undo of Delete gave back %1 of %2 objects, the circuit counting %3 symbols (%4 before)")
                                 .arg(doc.count())
                                 .arg(whole)
                                 .arg(counted)
                                 .arg(symbols));
                symbols = counted;
                redo.push_back(Ms([] { bench::Run(MenuId::Redo); }));
                bench::Check(doc.count() == whole - selected,
                             QStringLiteral("the redo of Delete left %1 of %2 objects").arg(doc.count()).arg(whole));
                bench::Run(MenuId::Undo);
                bench::Run(MenuId::SelectAll);
            }
            const std::vector<Place> before = SelectedPlaces();
            const long steps = UndoPosition;
            if (!focus())
                return quit();
            bool ended = false;
            nudge.push_back(Ms([&] { ended = tap(); }));
            if (!ended)
                return quit();
            // The objects its undo step holds (after the move).
            moved = GetUndoStepItemCount(UndoStepEntries(UndoPosition).second);
            if (!CheckMoved(before, step, 1, "the nudge")
                || !bench::Check(UndoPosition == std::min(steps + 1, UndoHistoryLimit) && moved == selected,
                                 QStringLiteral("the nudge left %1 steps to undo of %2 before, its step holding %3 objects of %4")
                                     .arg(UndoPosition)
                                     .arg(steps)
                                     .arg(moved)
                                     .arg(selected)))
                return quit();
            move.push_back(Ms([] { bench::Run(MenuId::Undo); }));
            bench::Check(StandingBy(before, 0) == long(before.size()),
                         QStringLiteral("the undo of the nudge put back %1 of %2 objects").arg(StandingBy(before, 0)).arg(before.size()));
        }
        std::printf("| %d | %ld | %s | %s | %s | %s | %ld | %s | %ld |\n", doc.count(), selected,
                    qPrintable(bench::Spread(del)), qPrintable(bench::Spread(undo)), qPrintable(bench::Spread(redo)),
                    qPrintable(bench::Spread(nudge)), moved, qPrintable(bench::Spread(move)), symbols);
        std::fflush(stdout);
        emptyPlan();
    }
    return quit();
}
