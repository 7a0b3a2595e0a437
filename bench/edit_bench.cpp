// Editing benchmark: the whole plan selected, deleted, the deletion undone and redone, and
// the undo of a move of the whole plan, in the started program (main window, view,
// progress bar, undo history) through the Edit menu's commands.
//   edit_bench              10,000 and 100,000 entities
//   edit_bench N ...        the given sizes
#include "bench_help.h"
#include "synthetic_plan.h"

#include "app/startup/startup.h"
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

double Ms(const std::function<void()> &f)
{
    QElapsedTimer clock;
    clock.start();
    f();
    return clock.nsecsElapsed() / 1e6;
}

// "median (min to max)" of the runs.
QString Spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return QString();
    return QStringLiteral("%1 (%2 to %3)").arg(v[v.size() / 2], 0, 'f', 0).arg(v.front(), 0, 'f', 0).arg(v.back(), 0, 'f', 0);
}

void Run(long id) { MainForm->MainMenuExecute(id); }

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
    // A home of its own: the first start builds the libraries there.
    QTemporaryDir home;
    for (const char *sub : {"Documents", ".local/share", ".config"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QApplication app(argc, argv);
    std::vector<int> sizes;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {10000, 100000};

    StartupEnvironment env;
    env.screenSize = [] { return ScreenSize{1280, 1024}; };
    env.systemMessage = [](const QString &title, const QString &text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    };
    env.openFolder = [](const QString &) {};
    env.showMainWindow = true;
    if (Main(env) != StartupResult::Running) {
        std::fprintf(stderr, "edit_bench: the program did not start\n");
        return 1;
    }
    MainForm->resize(1280, 1000);
    QApplication::processEvents();

    std::printf("| entities | selected | delete ms | undo delete ms | redo delete ms | undo move ms | symbols counted after undo |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int target : sizes) {
        vd::Document &doc = MainDrawing();
        bench::BuildSyntheticPlan(doc, target);
        if (GetCircuitIndex(4, QStringLiteral("Circuit 1")) < 0)
            AddCircuit(4, QStringLiteral("Circuit 1"), QString(), false);
        Run(MenuId::ZoomExtents);
        QApplication::processEvents();
        std::vector<double> del, undo, redo, move;
        long selected = 0, symbols = 0;
        for (int round = 0; round < rounds; ++round) {
            Run(MenuId::SelectAll);
            selected = Selected();
            del.push_back(Ms([] { Run(MenuId::Delete); }));
            undo.push_back(Ms([] { Run(MenuId::Undo); }));
            symbols = StoredSymbols();
            redo.push_back(Ms([] { Run(MenuId::Redo); }));
            Run(MenuId::Undo);
            Run(MenuId::SelectAll);
            MoveSelectionSetProcedure(NudgeRight, 1, 0, 0, 0, QStringLiteral("0"));
            move.push_back(Ms([] { Run(MenuId::Undo); }));
        }
        std::printf("| %d | %ld | %s | %s | %s | %s | %ld |\n", doc.count(), selected, qPrintable(Spread(del)),
                    qPrintable(Spread(undo)), qPrintable(Spread(redo)), qPrintable(Spread(move)), symbols);
        std::fflush(stdout);
        // The next size starts from an empty plan.
        Run(MenuId::SelectAll);
        Run(MenuId::Delete);
    }
    delete MainForm;
    MainForm = nullptr;
    return 0;
}
