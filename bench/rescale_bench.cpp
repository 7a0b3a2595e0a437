// Rescaling a whole floor plan for a new project scale ratio (1:48 to 1:96 and back).
// Usage: rescale_bench [entities...]
#include "bench_help.h"
#include "editing/model/scale_objects.h"
#include "synthetic_plan.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Where an object stands: its box, or a dimension's the points it measures (its text and
// arrows keep their size on paper).
vd::Box Place(const vd::Entity &e)
{
    if (e.kind() == vd::EntityKind::Dimension) {
        const auto &d = static_cast<const vd::DimensionEnt &>(e);
        return vd::Box::of(d.defPoint1(), d.defPoint2());
    }
    return e.bbox();
}

// How many of the objects stand as they stood (`before`) scaled by k about the origin.
int ScaledBy(const std::vector<std::pair<vd::EntityPtr, vd::Box>> &before, double k)
{
    int n = 0;
    for (const auto &[e, box] : before) {
        const vd::Box b = Place(*e);
        const auto near = [](double a, double want) { return std::fabs(a - want) <= 1e-6 * std::max(1.0, std::fabs(want)); };
        if (near(b.xmin, box.xmin * k) && near(b.ymin, box.ymin * k) && near(b.xmax, box.xmax * k) && near(b.ymax, box.ymax * k))
            ++n;
    }
    return n;
}
} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: rescale_bench [ENTITIES...]\nRescales the synthetic plans (default 10000, 50000 and 100000 entities) from 1:48 to 1:96\nand back, and prints the times.\n"))
        return 0;
    bench::EndWithTheRun();
    QCoreApplication app(argc, argv);
    bench::Name() = "rescale_bench";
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
        std::vector<std::pair<vd::EntityPtr, vd::Box>> boxes;
        for (const vd::EntityPtr &e : doc.entities()) {
            if (e->layerName() == QLatin1String("PROPERTIES"))
                continue;
            e->setLabel(QStringLiteral("1,4,-1,0,1,1,1,0,0,0,0,1,,,0,,"));
            boxes.emplace_back(e, Place(*e));
            ++scaled;
        }
        QElapsedTimer t;
        t.start();
        ScaleCopiedObjects(doc, QString(), 1.0 / 48, 1.0 / 96, false);
        const double there = t.nsecsElapsed() / 1e6;
        const int half = ScaledBy(boxes, 0.5);
        t.restart();
        ScaleCopiedObjects(doc, QString(), 1.0 / 96, 1.0 / 48, false);
        const double back = t.nsecsElapsed() / 1e6;
        // Every object half its size at 1:96, and as it was once back at 1:48.
        const int again = ScaledBy(boxes, 1);
        bench::Check(half == scaled && again == scaled, QStringLiteral("of %1 objects %2 were scaled to 1:96 and %3 back to 1:48")
                                                            .arg(scaled)
                                                            .arg(half)
                                                            .arg(again));
        std::printf("| %d | %d | %.1f | %.1f |\n", stats.entities, scaled, there, back);
    }
    return bench::ExitCode();
}
