// Editing benchmark: the whole plan selected, deleted, the deletion undone and redone, and
// the undo of a move of the whole plan, in the started program (main window, view,
// progress bar, undo history) through the Edit menu's commands.
//   edit_bench              10,000 and 100,000 entities
//   edit_bench N ...        the given sizes
#include "bench_help.h"
#include "started_program.h"
#include "synthetic_plan.h"

#include "document/model/main_drawing.h"
#include "editing/ui/nudge_rotate.h"
#include "plan/model/circuit_store.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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
                          "usage: edit_bench [--rounds N] [ENTITIES...]\nIn the started program (offscreen): Edit > Select All and Delete on the synthetic plan\n(default 10000 and 100000 entities), Undo and Redo of that deletion, and the Undo of a\nmove of the whole plan; milliseconds, median (min to max) of 5 rounds (or N).\nTarget: each under 500 ms at 10,000 entities, linear beyond.\n"))
        return 0;
    bench::UseOffscreenUnlessSet();
    QTemporaryDir home;
    bench::UseHome(home);
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int rounds = 5;
    bench::ReadSizes(argc, argv, sizes, rounds, {10000, 100000});
    if (!bench::StartProgram("edit_bench"))
        return 1;

    std::printf("| entities | selected | delete ms | undo delete ms | redo delete ms | undo move ms | symbols counted after undo |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int target : sizes) {
        vd::Document &doc = MainDrawing();
        bench::BuildSyntheticPlan(doc, target);
        if (GetCircuitIndex(4, QStringLiteral("Circuit 1")) < 0)
            AddCircuit(4, QStringLiteral("Circuit 1"), QString(), false);
        bench::Run(MenuId::ZoomExtents);
        QApplication::processEvents();
        std::vector<double> del, undo, redo, move;
        long selected = 0, symbols = 0;
        for (int round = 0; round < rounds; ++round) {
            bench::Run(MenuId::SelectAll);
            selected = Selected();
            del.push_back(Ms([] { bench::Run(MenuId::Delete); }));
            undo.push_back(Ms([] { bench::Run(MenuId::Undo); }));
            symbols = StoredSymbols();
            redo.push_back(Ms([] { bench::Run(MenuId::Redo); }));
            bench::Run(MenuId::Undo);
            bench::Run(MenuId::SelectAll);
            MoveSelectionSetProcedure(NudgeRight, 1, 0, 0, 0, QStringLiteral("0"));
            move.push_back(Ms([] { bench::Run(MenuId::Undo); }));
        }
        std::printf("| %d | %ld | %s | %s | %s | %s | %ld |\n", doc.count(), selected, qPrintable(bench::Spread(del)),
                    qPrintable(bench::Spread(undo)), qPrintable(bench::Spread(redo)), qPrintable(bench::Spread(move)), symbols);
        std::fflush(stdout);
        // The next size starts from an empty plan.
        bench::Run(MenuId::SelectAll);
        bench::Run(MenuId::Delete);
    }
    delete MainForm;
    MainForm = nullptr;
    return 0;
}
