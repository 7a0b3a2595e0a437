// Rescaling a whole floor plan for a new project scale ratio (1:48 to 1:96 and back).
// Usage: rescale_bench [entities...]
#include "bench_help.h"
#include "editing/model/scale_objects.h"
#include "synthetic_plan.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: rescale_bench [ENTITIES...]\nRescales the synthetic plans (default 10000, 50000 and 100000 entities) from 1:48 to 1:96\nand back, and prints the times.\n"))
        return 0;
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 50000, 100000};
    std::printf("| entities | scaled | 1:48 to 1:96 ms | back ms |\n|---|---|---|---|\n");
    for (int n : sizes) {
        vd::Document doc;
        const bench::PlanStats stats = bench::BuildSyntheticPlan(doc, n);
        // Every object a floor-plan object drawn in floor-plan units, so all of them scale.
        int scaled = 0;
        for (const vd::EntityPtr &e : doc.entities()) {
            if (e->layerName() == QLatin1String("PROPERTIES"))
                continue;
            e->setLabel(QStringLiteral("1,4,-1,0,1,1,1,0,0,0,0,1,,,0,,"));
            ++scaled;
        }
        QElapsedTimer t;
        t.start();
        ScaleCopiedObjects(doc, QString(), 1.0 / 48, 1.0 / 96, false);
        const double there = t.nsecsElapsed() / 1e6;
        t.restart();
        ScaleCopiedObjects(doc, QString(), 1.0 / 96, 1.0 / 48, false);
        const double back = t.nsecsElapsed() / 1e6;
        std::printf("| %d | %d | %.1f | %.1f |\n", stats.entities, scaled, there, back);
    }
    return 0;
}
