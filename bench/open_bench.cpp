// Project open benchmark: a real project (the blank project template plus the synthetic plan)
// saved and opened again in the started program through File > Open, with the time of each
// load step read off the activity log's lines, and the first paint after the open.
//   open_bench                 10,000, 100,000 and 500,000 entities
//   open_bench N ...           the given sizes
//   open_bench --validate N    each open paired with a run of `vdftool validate` on the file
#include "bench_help.h"
#include "started_program.h"
#include "synthetic_plan.h"

#include "canvas/ui/canvas_input.h"
#include "document/model/main_drawing.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "shell/core/log.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "platform/view/drawing_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The log line that starts each step, and the step's name in the table.
struct Step
{
    const char *line;
    const char *name;
};
const Step Steps[] = {
    {"Load File Procedure", "read the file"},
    {"Judge project file", "judge what it holds"},
    {"Clear project", "clear the open project"},
    {"Loading VDF File Path: ", "take the contents read"},
    {"Adding background layers process", "layers, styles, wall fill"},
    {"Build tree from vd document", "project tree"},
    {"Read project measurement info properties", "project and page records"},
    {"Load symbol db info array", "load symbol records"},
    {"Remove invalid symbol db info indexes", "mend symbol record indexes"},
    {"Get main property object", "rulers"},
    {"Display category layers on cat_floor", "show Floor Plans layers"},
    {"Set current zoom info cat_floor", "zoom extents"},
    {"Set file name caption", "caption, page select pages"},
    {"Set properties window for object", "properties window"},
    {"Add template MRU", "recent files, tree, window"},
    {"Add template standard", "recent files, tree, window"},
    {"Remove all objects from selectionset", "selection, rulers shown"},
    {"Create edit menu select specific type", "select-by-type menu"},
    {"Clean project", "remove orphan objects"},
    {"VD redraw", "redraw"},
    {"Exit procedure", "close the open"},
};

QElapsedTimer Clock;
bool Recording = false;
std::vector<std::pair<qint64, QString>> Lines;

void Observe(long, const QString &text)
{
    if (Recording)
        Lines.emplace_back(Clock.nsecsElapsed(), text);
}

// Milliseconds of each step in the recorded lines of one open (a step that starts twice
// adds up), in the order the steps first appear.
std::vector<std::pair<QString, double>> StepTimes(qint64 end)
{
    std::vector<std::pair<QString, double>> out;
    QString current;
    qint64 since = 0;
    const auto close = [&](qint64 at) {
        if (current.isEmpty())
            return;
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &p) { return p.first == current; });
        if (it == out.end())
            it = out.insert(out.end(), {current, 0.0});
        it->second += (at - since) / 1e6;
    };
    for (const auto &[at, text] : Lines) {
        for (const Step &s : Steps) {
            const QString line = QString::fromLatin1(s.line);
            const bool prefix = line.endsWith(QLatin1Char(' '));
            if (prefix ? text.startsWith(line) : text == line) {
                const QString name = QString::fromLatin1(s.name);
                if (name != current) {
                    close(at);
                    current = name;
                    since = at;
                }
                break;
            }
        }
    }
    close(end);
    return out;
}


} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: open_bench [--rounds N] [--validate] [--keep DIR] [ENTITIES...]\nIn the started program (offscreen): a project made from the blank project template plus the\nsynthetic plan (default 10000, 100000 and 500000 entities) is saved, then opened through\nFile > Open N times (default 3); per size, the milliseconds of each load step (from the\nactivity log's lines), the whole open and the first paint after it, median (min to max).\nWith --validate each open follows a run of `vdftool validate` on the same file (the\nvdftool beside this program), and the ratios of the two are given round by round. With --keep the projects are saved in DIR\n(\"Open N.vdf\") and kept, to open them in the program by hand.\n"))
        return 0;
    // "--validate": before each open, `vdftool validate` (beside this program) reads the same
    // file as a process of its own, so that the two are measured under the same load.
    bool validate = false;
    QString keep; // "--keep DIR": the projects are saved there and kept, to open by hand
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && !std::strcmp(argv[i], "--validate"))
            validate = true;
        else if (i > 0 && !std::strcmp(argv[i], "--keep") && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            args.push_back(argv[i]);
    }
    argc = int(args.size());
    argv = args.data();
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QTemporaryDir home;
    bench::UseHome(home);
    RoutingApplication app(argc, argv);
    bench::Name() = "open_bench";
    std::vector<int> sizes;
    int rounds = 3;
    bench::ReadSizes(argc, argv, sizes, rounds, {10000, 100000, 500000});
    if (!bench::StartProgram("open_bench"))
        return 1;
    Clock.start();
    LogObserver = Observe;

    QTemporaryDir projects;
    for (int target : sizes) {
        // The project: the blank project template with the plan drawn into it, saved.
        bench::Run(MenuId::BlankProject);
        QApplication::processEvents();
        bench::BuildSyntheticPlan(MainDrawing(), target);
        QString folder = keep.isEmpty() ? projects.path() : QDir(keep).absolutePath(), name = QStringLiteral("Open %1.vdf").arg(target);
        if (!SaveFileProcedure(false, folder, name, false, false).ok()) {
            std::fprintf(stderr, "open_bench: FAILED: the project of %d entities was not saved\n", target);
            return 1;
        }
        const int saved = MainDrawing().count(); // with what the save adds (the version record)
        ProjectServices.ChooseProjectFile = [&](bool, QString &f, QString &n) {
            f = folder;
            n = name;
            return true;
        };
        std::map<QString, std::vector<double>> steps;
        std::vector<QString> order;
        std::vector<double> whole, paint, total, validated, wholeRatio, totalRatio;
        const QString vdftool = QCoreApplication::applicationDirPath() + QStringLiteral("/vdftool");
        int entities = 0;
        QString orphans;
        for (int round = 0; round < rounds; ++round) {
            if (validate) {
                QProcess tool;
                EndWithThisProcess(tool);
                const qint64 from = Clock.nsecsElapsed();
                tool.start(vdftool, {QStringLiteral("validate"), QDir(folder).filePath(name)});
                if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
                    std::fprintf(stderr, "open_bench: FAILED: vdftool validate failed: %s\n", tool.readAllStandardError().constData());
                    return 1;
                }
                validated.push_back((Clock.nsecsElapsed() - from) / 1e6);
            }
            Lines.clear();
            Recording = true;
            const qint64 start = Clock.nsecsElapsed();
            bench::Run(MenuId::OpenProject);
            const qint64 opened = Clock.nsecsElapsed();
            Recording = false;
            QApplication::processEvents();
            const qint64 painted = Clock.nsecsElapsed();
            whole.push_back((opened - start) / 1e6);
            paint.push_back((painted - opened) / 1e6);
            total.push_back((painted - start) / 1e6);
            if (validate) {
                wholeRatio.push_back(whole.back() / validated.back());
                totalRatio.push_back(total.back() / validated.back());
            }
            for (const auto &[step, ms] : StepTimes(opened)) {
                if (std::find(order.begin(), order.end(), step) == order.end())
                    order.push_back(step);
                steps[step].push_back(ms);
            }
            entities = MainDrawing().count();
            for (const auto &line : Lines)
                if (line.second.startsWith(QLatin1String("  - removed: ")))
                    orphans = line.second.mid(13);
            // The open checked: the project saved, whole (its plan is labelled as the tools
            // label it, so nothing is an orphan), each step of the table met in the log, the
            // file's name in the caption and the plan on the screen.
            if (!bench::Check(orphans.toInt() == 0 && entities == saved,
                              QStringLiteral("the open gave %1 objects of the %2 saved, %3 orphan objects removed")
                                  .arg(entities)
                                  .arg(saved)
                                  .arg(orphans.isEmpty() ? QStringLiteral("0") : orphans)))
                return bench::ExitCode();
            for (const Step &s : Steps)
                bench::Check(steps.count(QString::fromLatin1(s.name)) && steps[QString::fromLatin1(s.name)].size() == size_t(round + 1),
                             QStringLiteral("the activity log did not show the step \"%1\" (\"%2\")").arg(s.name, s.line));
            bench::Check(MainForm->windowTitle().contains(QFileInfo(name).completeBaseName()),
                         QStringLiteral("the caption \"%1\" does not name the project opened").arg(MainForm->windowTitle()));
            vd::DrawingView *view = MainCanvasInput() ? MainCanvasInput()->View() : nullptr;
            bench::Check(view && bench::ShowsSomething(view->grab().toImage()), QStringLiteral("the drawing shows nothing after the open"));
        }
        // Every object of the synthetic plan is labelled as the drawing tools label it: an
        // open keeps them all (an orphan removed would be told as damage).
        std::printf("\n%d entities after the open (%d made; %s orphan objects removed), %d rounds, ms median (min to "
                    "max)\n\n",
                    entities, target, qPrintable(orphans), rounds);
        std::printf("| step | ms |\n|---|---|\n");
        for (const QString &step : order)
            std::printf("| %s | %s |\n", qPrintable(step), qPrintable(bench::Spread(steps[step], true)));
        std::printf("| **File > Open, whole** | %s |\n", qPrintable(bench::Spread(whole, true)));
        std::printf("| first paint after it | %s |\n", qPrintable(bench::Spread(paint, true)));
        std::printf("| **open and first paint** | %s |\n", qPrintable(bench::Spread(total, true)));
        if (validate) {
            std::printf("| `vdftool validate`, whole process | %s |\n", qPrintable(bench::Spread(validated, true)));
            const auto ratio = [](const std::vector<double> &v) {
                std::vector<double> r = v;
                std::sort(r.begin(), r.end());
                return QStringLiteral("%1 (%2 to %3)").arg(r[r.size() / 2], 0, 'f', 2).arg(r.front(), 0, 'f', 2).arg(r.back(), 0, 'f', 2);
            };
            std::printf("| File > Open / validate, round by round | %s |\n", qPrintable(ratio(wholeRatio)));
            std::printf("| open and first paint / validate | %s |\n", qPrintable(ratio(totalRatio)));
        }
        std::fflush(stdout);
        if (keep.isEmpty())
            QFile::remove(QDir(folder).filePath(name));
    }
    LogObserver = nullptr;
    delete MainForm;
    MainForm = nullptr;
    return bench::ExitCode();
}
