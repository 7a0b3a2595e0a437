// Drawing model benchmark: save, open, file size, peak memory, pick at a point and
// crossing-window select on synthetic plans. Each size runs in a fresh process so the
// peak memory is that size's own.
//   vd_model_bench            all sizes (10,000, 50,000, 100,000), one table
//   vd_model_bench N          one size
//   vd_model_bench --save N FILE   writes the plan of N entities to FILE
//   vd_model_bench --open FILE [TIMES]  opens FILE once (or TIMES into the same document):
//                                  the best open ms and the process's peak memory (time the
//                                  whole process with /usr/bin/time)
#include "bench_help.h"
#include "synthetic_plan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
long PeakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int SaveOnly(int target, const QString &path)
{
    vd::Document doc;
    const bench::PlanStats stats = bench::BuildSyntheticPlan(doc, target);
    if (!bench::Check(vd::saveDrawing(doc, path).ok(), QStringLiteral("the plan was not saved to %1").arg(path)))
        return bench::ExitCode();
    std::printf("%d entities in %s\n", stats.entities, qPrintable(path));
    return 0;
}

int OpenOnly(const QString &path, int times)
{
    vd::Document doc;
    double best = 1e300;
    for (int run = 0; run < times; ++run) {
        QElapsedTimer t;
        t.start();
        if (!bench::Check(vd::openDrawing(doc, path).ok(), QStringLiteral("%1 did not open").arg(path)))
            return bench::ExitCode();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    std::printf("%d entities opened in %.0f ms, peak memory %.0f MB\n", doc.count(), best, PeakMemoryKb() / 1024.0);
    return 0;
}

int RunOne(int target)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.vdf"));
    bench::PlanStats stats;
    // Save and open: the best of five runs, so other load on the machine counts less.
    double saveMs = 1e300, openMs = 1e300;
    {
        vd::Document doc;
        stats = bench::BuildSyntheticPlan(doc, target);
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            if (!bench::Check(vd::saveDrawing(doc, path).ok(), QStringLiteral("the plan was not saved")))
                return bench::ExitCode();
            saveMs = std::min(saveMs, t.nsecsElapsed() / 1e6);
        }
    }
    // What the built plan freed goes back to the system, so the peak below is the open's
    // (or the build's), not the two added.
    malloc_trim(0);
    vd::Document doc;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        if (!bench::Check(vd::openDrawing(doc, path).ok(), QStringLiteral("the saved plan did not open")))
            return bench::ExitCode();
        openMs = std::min(openMs, t.nsecsElapsed() / 1e6);
    }
    bench::Check(doc.count() == stats.entities,
                 QStringLiteral("the plan opened with %1 entities of the %2 saved").arg(doc.count()).arg(stats.entities));

    QRandomGenerator rng(42);
    doc.entityAtPoint({1, 1}, 0.5); // builds the index
    std::vector<double> picks;
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        const vd::Pt p{rng.generateDouble() * stats.width, rng.generateDouble() * stats.height};
        QElapsedTimer pt;
        pt.start();
        const bool hit = doc.entityAtPoint(p, 0.5) != nullptr;
        picks.push_back(pt.nsecsElapsed() / 1e3);
        hits += hit ? 1 : 0;
    }
    // A room's walls at its edges: a point of the room's edge picks one.
    const bool wall = doc.entityAtPoint({1, 72}, 0.5) != nullptr;
    bench::Check(hits > 0 && wall, QStringLiteral("no pick found an entity (%1 of 20,000 random points, a wall %2)")
                                       .arg(hits)
                                       .arg(wall ? "found" : "not found"));
    std::vector<double> crossings;
    int crossed = 0;
    for (int i = 0; i < 50; ++i) {
        const double x = rng.generateDouble() * stats.width, y = rng.generateDouble() * stats.height;
        vd::SelectionSet *set = doc.sets().open(QStringLiteral("bench"));
        set->clear();
        QElapsedTimer ct;
        ct.start();
        crossed += set->selectCrossing({x, y}, {x + 432, y + 432}); // about a 3 x 3 room window
        crossings.push_back(ct.nsecsElapsed() / 1e6);
    }
    bench::Check(crossed > 0, QStringLiteral("no crossing window selected anything"));
    std::printf("| %d | %.0f | %.0f | %.1f | %.0f | %.2f | %.3f |\n", stats.entities, saveMs, openMs,
                QFileInfo(path).size() / 1048576.0, PeakMemoryKb() / 1024.0, Median(picks), Median(crossings));
    return bench::ExitCode();
}
} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: vd_model_bench [ENTITIES]\nSave, open, file size, peak memory, pick and crossing select on the synthetic plans; without\nan argument every size (10000, 50000, 100000), each in a fresh process.\n"
                          "       vd_model_bench --save ENTITIES FILE\nWrites the synthetic plan to FILE.\n"
                          "       vd_model_bench --open FILE [TIMES]\nOpens FILE once or TIMES times: the best open time and peak memory.\n"))
        return 0;
    bench::EndWithTheRun();
    QCoreApplication app(argc, argv);
    bench::Name() = "vd_model_bench";
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0)
        return SaveOnly(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--open") == 0)
        return OpenOnly(QString::fromLocal8Bit(argv[2]), argc == 4 ? std::max(1, std::atoi(argv[3])) : 1);
    std::printf("| entities | save ms | open ms | file MB | peak memory MB | pick median us | crossing select ms |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    if (argc > 1)
        return RunOne(QString::fromLocal8Bit(argv[1]).toInt());
    for (int n : {10000, 50000, 100000}) {
        QProcess p;
        EndWithThisProcess(p);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QString::number(n)});
        p.waitForFinished(-1);
        const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
        std::printf("%s\n", lines.value(2).constData());
        std::fflush(stdout);
        bench::Check(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     QStringLiteral("the run of %1 entities failed (%2)").arg(n).arg(p.exitCode()));
    }
    return bench::ExitCode();
}
