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
#include "platform/view/drawing_view.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <algorithm>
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


// The drawing with the keyboard focus, as after a click on it; false when it did not get it.
bool FocusDrawing()
{
    vd::DrawingView *view = MainCanvasInput() ? MainCanvasInput()->View() : nullptr;
    if (!view)
        return false;
    MainForm->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    QElapsedTimer waited;
    waited.start();
    while (QApplication::focusWidget() != view && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return QApplication::focusWidget() == view;
}

// A tap of the right arrow key on the drawing, as the user makes it: pressed and let go, then
// the nudge timer's run.
void TapRightArrow()
{
    static quint64 stamp = 1000;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    press.setTimestamp(stamp += 100);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    release.setTimestamp(stamp += 80);
    QApplication::sendEvent(QApplication::focusWidget(), &release);
    while (KeyboardMoveObjectsPending())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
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

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: edit_bench [--rounds N] [--nudge-only | --memory] [ENTITIES...]\nIn the started program (offscreen): Edit > Select All and Delete on the synthetic plan\n(default 10000 and 100000 entities), Undo and Redo of that deletion, a tap of the right\narrow key on the whole plan (the nudge) and the Undo of that move; milliseconds, median\n(min to max) of 5 rounds (or N).\nTargets: each under 500 ms at 10,000 entities, linear beyond; the nudge and its Undo\nwithin 1 s at 100,000. --nudge-only runs only the nudge and its Undo (for profilers).\n--memory: 25 nudges of the whole plan (default 100000 entities): the undo history's MB,\nthe resident memory added and its peak (VmHWM); target at most 600 MB at the peak.\n"))
        return 0;
    bench::UseOffscreenUnlessSet();
    QTemporaryDir home;
    bench::UseHome(home);
    QApplication app(argc, argv);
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
        return 0;
    };

    if (memory) {
        // 25 taps of the right arrow on the whole plan, each one step of the history (its
        // limit), then one undo. Memory in MB: the history's own count, the resident memory
        // added, and the peak over the nudges (VmHWM, counted from just before them).
        std::printf("| entities | nudges | history MB | history bytes per object per nudge | VmRSS added MB | VmHWM added MB | nudge ms | undo ms |\n");
        std::printf("|---|---|---|---|---|---|---|---|\n");
        for (int target : sizes) {
            vd::Document &doc = MainDrawing();
            bench::BuildSyntheticPlan(doc, target);
            bench::Run(MenuId::ZoomExtents);
            bench::Run(MenuId::SelectAll);
            QApplication::processEvents();
            if (!FocusDrawing()) {
                std::fprintf(stderr, "edit_bench: the drawing did not take the keyboard focus\n");
                return 1;
            }
            const double rss = StatusMegabytes("VmRSS");
            ResetPeakMemory();
            const size_t history = UndoHistoryMemoryBytes();
            std::vector<double> nudge;
            const int nudges = 25;
            for (int n = 0; n < nudges; ++n)
                nudge.push_back(Ms([] { TapRightArrow(); }));
            const size_t kept = UndoHistoryMemoryBytes() - history;
            const double rssAdded = StatusMegabytes("VmRSS") - rss, peakAdded = StatusMegabytes("VmHWM") - rss;
            const double undo = Ms([] { bench::Run(MenuId::Undo); });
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
        bench::BuildSyntheticPlan(doc, target);
        if (GetCircuitIndex(4, QStringLiteral("Circuit 1")) < 0)
            AddCircuit(4, QStringLiteral("Circuit 1"), QString(), false);
        bench::Run(MenuId::ZoomExtents);
        QApplication::processEvents();
        std::vector<double> del, undo, redo, nudge, move;
        long selected = 0, symbols = 0, moved = 0;
        for (int round = 0; round < rounds; ++round) {
            bench::Run(MenuId::SelectAll);
            selected = Selected();
            if (!nudgeOnly) {
                del.push_back(Ms([] { bench::Run(MenuId::Delete); }));
                undo.push_back(Ms([] { bench::Run(MenuId::Undo); }));
                symbols = StoredSymbols();
                redo.push_back(Ms([] { bench::Run(MenuId::Redo); }));
                bench::Run(MenuId::Undo);
                bench::Run(MenuId::SelectAll);
            }
            if (!FocusDrawing()) {
                std::fprintf(stderr, "edit_bench: the drawing did not take the keyboard focus\n");
                return 1;
            }
            nudge.push_back(Ms([] { TapRightArrow(); }));
            // The objects its undo step holds (after the move).
            moved = GetUndoStepItemCount(UndoStepEntries(UndoPosition).second);
            move.push_back(Ms([] { bench::Run(MenuId::Undo); }));
        }
        std::printf("| %d | %ld | %s | %s | %s | %s | %ld | %s | %ld |\n", doc.count(), selected,
                    qPrintable(bench::Spread(del)), qPrintable(bench::Spread(undo)), qPrintable(bench::Spread(redo)),
                    qPrintable(bench::Spread(nudge)), moved, qPrintable(bench::Spread(move)), symbols);
        std::fflush(stdout);
        emptyPlan();
    }
    return quit();
}
