// Moving a plan into a project beside opening it: the same objects (the synthetic plan, its
// walls drawn as the polyline tool draws them and all its symbols and wires on Circuit 1, so
// that one paste takes them, its symbols linked to 50 project items and carrying the
// additional items of the starter symbols they stand for) opened with File > Open,
// put into a blank project with Insert A Snippet and pasted into one with Edit > Paste, in the
// started program through its menus.
//   move_bench              10,000 and 50,000 entities
//   move_bench N ...        the given sizes
#include "bench_help.h"
#include "started_program.h"
#include "synthetic_plan.h"

#include "document/model/main_drawing.h"
#include "document/model/project_inventory.h"
#include "document/model/project_save.h"
#include "document/model/project_services.h"
#include "editing/model/clipboard.h"
#include "editing/model/undo_history.h"
#include "editing/ui/snippet_commands.h"
#include "inventory/item_records.h"
#include "inventory/project/object_inventory_links.h"
#include "inventory/project/project_inventory.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString Circuit = QStringLiteral("Circuit 1");
constexpr long LinkedItems = 50;
// A move is logged as an open logs a load, in a few lines and a count, however many objects.
constexpr long MostLogLines = 200;
long LogLines = 0;

// Processor time of this process in milliseconds.
double ProcessorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The time of one command, processor and elapsed, from a settled screen to a settled screen.
struct Took
{
    double processor = 0, elapsed = 0;
};
Took Time(const std::function<void()> &f)
{
    QApplication::processEvents();
    QElapsedTimer clock;
    const double cpu = ProcessorMs();
    clock.start();
    f();
    QApplication::processEvents();
    return {ProcessorMs() - cpu, clock.nsecsElapsed() / 1e6};
}

// The plan's objects (all but the property records).
long PlanObjects()
{
    long n = 0;
    MainDrawing().forEach([&n](const vd::EntityPtr &e) { n += e->layerName().compare(QLatin1String("PROPERTIES"), Qt::CaseInsensitive) != 0; });
    return n;
}

// A new project (the default template's, with Circuit 1), the circuit picked in the project
// tree when asked (the paste's destination).
void BlankProjectOnCircuit(bool pick = true)
{
    bench::Run(MenuId::DefaultNewProject);
    if (GetCircuitIndex(4, Circuit) < 0)
        AddCircuit(4, Circuit, QString(), false);
    if (QTreeWidgetItem *node = FindCircuitTreeNode(4, Circuit); node && pick)
        ProjectTree()->setCurrentItem(node);
    QApplication::processEvents();
}

// The synthetic plan as one paste takes it: its walls drawn with the polyline tool on the floor
// plan, its symbols on Circuit 1 linked to the project's items in turn; its bare texts left out
// (the program draws a text only as a text box's part, and a move lands no unlabelled object).
void MakePlan(int target)
{
    vd::Document &doc = MainDrawing();
    bench::BuildSyntheticPlan(doc, target);
    const auto addItem = [](const QString &name) {
        ProjectInventoryItem item;
        ClearProjectItem(item);
        item.ItemClass = 1;
        item.RecordVersion = 1;
        item.ItemName.set(name);
        return AddProjectInventoryItem(item);
    };
    long first = 0;
    for (long n = 1; n <= LinkedItems; ++n) {
        const long at = addItem(QStringLiteral("Item %1").arg(n));
        if (n == 1)
            first = at;
    }
    // The additional items the starter symbols carry: a box, a plate and the installation.
    const QString box = QString::number(addItem(QStringLiteral("1-Gang Nail-On Box"))),
                  duplexPlate = QString::number(addItem(QStringLiteral("1-Gang Duplex Plate"))),
                  togglePlate = QString::number(addItem(QStringLiteral("1-Gang Toggle Plate"))),
                  device = QString::number(addItem(QStringLiteral("Labor - Device Installation"))),
                  ceilingBox = QString::number(addItem(QStringLiteral("4in Round Ceiling Box"))),
                  fixture = QString::number(addItem(QStringLiteral("Labor - Fixture Installation")));
    const QString list = InventoryListDelimiter();
    const QStringList outlet{box + list + duplexPlate + list + device, QStringLiteral("1;1;1")},
        lightSwitch{box + list + togglePlate + list + device, QStringLiteral("1;1;1")},
        light{ceilingBox + list + fixture, QStringLiteral("1;1")};
    std::vector<vd::EntityPtr> bare;
    doc.forEach([&](const vd::EntityPtr &e) {
        if (e->kind() == vd::EntityKind::Text && e->label().isEmpty())
            bare.push_back(e);
    });
    for (const vd::EntityPtr &e : bare)
        doc.erase(e);
    long symbol = 0;
    const QString comma = QStringLiteral(",");
    doc.forEach([&](const vd::EntityPtr &e) {
        if (e->layerName() == QLatin1String("WALLS") && e->kind() == vd::EntityKind::Polyline) {
            e->setLayerName(QStringLiteral("FLOORPLAN"));
            e->setLabel(QStringLiteral("1,0,-2,0,0,1,1,0,0,0,0,1,,,0,,,100,"));
        } else if (e->kind() == vd::EntityKind::Insert) {
            QString label = e->label();
            SetDataStringField(label, MainInventoryField, QString::number(first + symbol++ % LinkedItems), comma);
            const long type = LabelFieldValue(GetDelimitedField(label, 3, comma));
            const QStringList &additional = type == 1 ? outlet : type == 5 ? lightSwitch : light;
            SetDataStringField(label, AdditionalInventoryField, additional[0], comma);
            SetDataStringField(label, AdditionalQuantityField, additional[1], comma);
            e->setLabel(label);
        }
    });
    // The power plan first, the floor plan's drawing objects after it: the properties window's
    // look reads a selection's labels up to its first object without an inventory category
    // (field 16, which the drawing tools leave empty), so it reads every symbol and wire, as it
    // does in a selection of them alone.
    std::vector<vd::EntityPtr> drawn;
    doc.forEach([&](const vd::EntityPtr &e) {
        if (e->layerName() != QLatin1String("PROPERTIES")
            && GetDelimitedField(e->label(), InventoryCategoryField, comma).isEmpty())
            drawn.push_back(e);
    });
    for (const vd::EntityPtr &e : drawn) {
        const vd::EntityPtr again = e->clone();
        doc.erase(e);
        doc.add(again);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: move_bench [--rounds N] [ENTITIES...]\nIn the started program (offscreen): the synthetic plan (default 10000 and 50000 entities), its\nwalls as polylines of the drawing tools and its symbols and wires on Circuit 1 with their\ninventory category, linked to 50 project items and the starter symbols' additional items,\nsaved as a project and as a snippet and copied; then N rounds (default 3) of File > Open of\nthe project, Insert A Snippet of it into a blank project and Edit > Paste of it into one.\nProcessor and elapsed milliseconds, median (min to max), and the insert's and the paste's\nprocessor time over the open's, round by round. Target: within 2x. Each move is checked\nto land every object in one undo step, logged in at most 200 lines.\n"))
        return 0;
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QTemporaryDir home;
    bench::UseHome(home);
    RoutingApplication app(argc, argv);
    bench::Name() = "move_bench";
    std::vector<int> sizes;
    int rounds = 3;
    bench::ReadSizes(argc, argv, sizes, rounds, {10000, 50000});
    if (!bench::StartProgram("move_bench"))
        return 1;
    // No window may wait for an answer: a question is answered No (the project before an open
    // is not saved) and anything else told is a failure of the bench.
    QStringList told;
    ProjectServices.ShowMessage = [&told](const QString &prompt, long, const QString &title) {
        if (title != QLatin1String("Save Changes"))
            told << title + QStringLiteral(": ") + prompt;
        return 7L;
    };
    QTemporaryDir files;
    const QString folder = files.path();
    const auto quit = [] {
        delete MainForm;
        MainForm = nullptr;
        return bench::ExitCode();
    };

    std::printf("| entities | objects | File > Open | Insert A Snippet | Paste | insert / open | paste / open |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (int target : sizes) {
        QString folderName = folder, project = QStringLiteral("Move %1.vdf").arg(target), snippet = QStringLiteral("Move %1 snippet.vdf").arg(target);
        BlankProjectOnCircuit(false);
        const long own = PlanObjects();
        MakePlan(target);
        const long objects = PlanObjects();
        if (!SaveFileProcedure(false, folderName, project, false, false).ok()) {
            std::fprintf(stderr, "move_bench: FAILED: the project of %d entities was not saved\n", target);
            return quit();
        }
        SnippetWindows.BrowseForFile = [&](const SnippetBrowseRequest &, QString &f, QString &n) {
            f = folder;
            n = snippet;
            return true;
        };
        bench::Run(MenuId::SelectAll);
        bench::Run(MenuId::SaveAsSnippet);
        bench::Run(MenuId::Copy);
        // What moves: the plan's objects, the blank project's own left out.
        const long moving = ClipboardObjectCount();
        if (!bench::Check(QFileInfo::exists(QDir(folder).filePath(snippet)) && moving == objects - own,
                          QStringLiteral("of the plan's %1 objects the snippet was%2 written and the clipboard holds %3")
                              .arg(objects)
                              .arg(QFileInfo::exists(QDir(folder).filePath(snippet)) ? QString() : QStringLiteral(" not"))
                              .arg(moving)))
            return quit();
        ProjectServices.ChooseProjectFile = [&](bool, QString &f, QString &n) {
            f = folder;
            n = project;
            return true;
        };

        std::vector<double> open, insert, paste, openWall, insertWall, pasteWall, insertRatio, pasteRatio;
        // Into a blank project: the objects landed, each once, in one step.
        long blank = 0;
        const auto moved = [&](const char *what) {
            const long landed = PlanObjects() - blank;
            return bench::Check(landed == moving && UndoPosition == 1 && UndoStepCount() == 1 && told.isEmpty() && LogLines <= MostLogLines,
                                QStringLiteral("%1 brought %2 objects of %3 in %4 undo steps and %5 log lines; told: %6")
                                    .arg(QString::fromLatin1(what))
                                    .arg(landed)
                                    .arg(moving)
                                    .arg(UndoStepCount())
                                    .arg(LogLines)
                                    .arg(told.join(QStringLiteral(" | "))));
        };
        // The lines the activity log gets while a move runs.
        const auto logged = [](const std::function<void()> &move) {
            LogLines = 0;
            LogObserver = [](long, const QString &) { ++LogLines; };
            move();
            LogObserver = nullptr;
        };
        for (int round = 0; round < rounds; ++round) {
            const Took o = Time([] { bench::Run(MenuId::OpenProject); });
            if (!bench::Check(PlanObjects() == objects && told.isEmpty(),
                              QStringLiteral("File > Open gave %1 objects of %2; told: %3").arg(PlanObjects()).arg(objects).arg(told.join(QStringLiteral(" | ")))))
                return quit();
            BlankProjectOnCircuit();
            blank = PlanObjects();
            const Took i = Time([&] { logged([] { bench::Run(MenuId::InsertSnippet); }); });
            if (!moved("Insert A Snippet"))
                return quit();
            BlankProjectOnCircuit();
            blank = PlanObjects();
            const Took p = Time([&] { logged([] { bench::Run(MenuId::Paste); }); });
            if (!moved("Paste"))
                return quit();
            open.push_back(o.processor);
            insert.push_back(i.processor);
            paste.push_back(p.processor);
            openWall.push_back(o.elapsed);
            insertWall.push_back(i.elapsed);
            pasteWall.push_back(p.elapsed);
            insertRatio.push_back(i.processor / o.processor);
            pasteRatio.push_back(p.processor / o.processor);
        }
        const auto both = [](const std::vector<double> &cpu, const std::vector<double> &wall) {
            return QStringLiteral("%1 ms processor, %2 ms elapsed").arg(bench::Spread(cpu), bench::Spread(wall));
        };
        const auto ratio = [](const std::vector<double> &v) {
            QStringList r;
            for (double x : v)
                r << QString::number(x, 'f', 2);
            return r.join(QStringLiteral(", "));
        };
        std::printf("| %d | %ld | %s | %s | %s | %s | %s |\n", target, objects, qPrintable(both(open, openWall)),
                    qPrintable(both(insert, insertWall)), qPrintable(both(paste, pasteWall)), qPrintable(ratio(insertRatio)),
                    qPrintable(ratio(pasteRatio)));
        std::fflush(stdout);
        QFile::remove(QDir(folder).filePath(project));
        QFile::remove(QDir(folder).filePath(snippet));
    }
    return quit();
}
