// Ruler benchmark: a full rebuild of one ruler (the old inserts erased, both blocks made
// anew with every tic mark, grid line and label, the new inserts put back at the old
// draw-order place) on the largest paper of the paper table, for the densest increments
// the settings allow, in an empty drawing and beside a 50,000-entity plan.
//   ruler_bench            all cases, median of 21 rebuilds each
#include "bench_help.h"
#include "synthetic_plan.h"

#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "platform/qvl/paper.h"
#include "platform/view/view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString With(const QString &s, std::initializer_list<std::pair<int, QString>> fields)
{
    QStringList f = s.split(QLatin1Char(','));
    for (const auto &[n, v] : fields)
        f[n - 1] = v;
    return f.join(QLatin1Char(','));
}

struct Case
{
    const char *name;
    long ruler;
    long metric;
    long ratio;
    QString settings;
};

void SetProject(long metric, long ratio)
{
    ProjectInfo.MeasurementScale = metric;
    ProjectInfo.ScaleRatio[0] = 1;
    ProjectInfo.ScaleRatio[1] = ratio;
    ProjectInfo.ScaleRatioValue = 1.0 / double(ratio);
    SyncProjectMeasurement();
}

void Run(const Case &c, int planEntities)
{
    vd::Document &doc = MainDrawing();
    doc.clear();
    ForgetRulers();
    doc.layers().add(QStringLiteral("GENERAL"));
    if (planEntities > 0)
        bench::BuildSyntheticPlan(doc, planEntities);
    SetProject(c.metric, c.ratio);
    RebuildRuler(c.ruler, c.settings);
    const int before = doc.count();
    const auto count = [&](const QString &name) {
        const vd::Block *block = doc.blocks().find(name + QString::number(c.ruler));
        return block ? block->count() : 0;
    };
    const int firstTics = count(QStringLiteral("RULERGRID_")), firstMarks = count(QStringLiteral("RULER_"));
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer clock;
        clock.start();
        RebuildRuler(c.ruler, QString());
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    const vd::Block *ruler = doc.blocks().find(QStringLiteral("RULER_") + QString::number(c.ruler));
    long labels = 0;
    if (ruler)
        for (const vd::EntityPtr &e : ruler->entities())
            labels += e->kind() == vd::EntityKind::Text ? 1 : 0;
    // Each rebuild gives the ruler the first build gave, with tics and labels, and puts back
    // only what it took away.
    const int tics = count(QStringLiteral("RULERGRID_")), marks = count(QStringLiteral("RULER_"));
    bench::Check(firstTics > 0 && labels > 0 && tics == firstTics && marks == firstMarks && doc.count() == before,
                 QStringLiteral("%1: the rebuilds gave %2 tics and %3 ruler entities (%4 labels) after %5 and %6, and %7 "
                                "entities in the drawing of %8")
                     .arg(QString::fromLatin1(c.name))
                     .arg(tics)
                     .arg(marks)
                     .arg(labels)
                     .arg(firstTics)
                     .arg(firstMarks)
                     .arg(doc.count())
                     .arg(before));
    std::printf("| %s | %d | %d | %d | %ld | %.1f |\n", c.name, planEntities, tics, marks, labels, Median(times));
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: ruler_bench\nRebuilds a ruler on the largest paper at the densest increments, in an empty drawing and\nbeside a 50000-entity plan; medians of 21 rebuilds.\n"))
        return 0;
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    bench::Name() = "ruler_bench";
    vd::installViewServices(); // the labels are measured with the real font metrics

    // The largest paper of the table, in the Floor Plans page setup (auto size takes it).
    InitializePaperInfoTable();
    long largest = 0;
    double area = 0;
    for (long i = 0; i <= GETUBPAPERINFOARRAY(); ++i) {
        const double a = GETPAPERINFOWIDTH(i, 1) * GETPAPERINFOHEIGHT(i, 1);
        if (a > area) {
            area = a;
            largest = i;
        }
    }
    PageInfos[1] = CreatedPageInfo();
    PageInfos[1].PaperName = GETPAPERINFONAME(largest);
    PageInfos[1].PaperWidth = float(GETPAPERINFOWIDTH(largest, 1));
    PageInfos[1].PaperHeight = float(GETPAPERINFOHEIGHT(largest, 1));
    CurrentCategory.MainCategory = 1;
    std::printf("Paper: %s, %.2f x %.2f inches\n\n", qPrintable(PageInfos[1].PaperName), PageInfos[1].PaperWidth,
                PageInfos[1].PaperHeight);

    const QString page = DefaultRulerString(0), floor = DefaultRulerString(1);
    const Case cases[] = {
        {"page ruler, US, 1/16 inch", 0, 0, 1, page},
        {"page ruler, metric, 1 mm", 0, 1, 1, page},
        {"page ruler, metric, 0.1 mm (densest)", 0, 1, 1, With(page, {{11, QStringLiteral(".1 Millimeter")}})},
        {"floor-plan ruler, US, 1/4 inch at 1:48", 1, 0, 48, With(floor, {{10, QStringLiteral("1/4 Inch")}})},
        {"floor-plan ruler, US, 1/4 inch at 1:96 (1/384 inch on paper, densest)", 1, 0, 96,
         With(floor, {{10, QStringLiteral("1/4 Inch")}})},
        {"floor-plan ruler, metric, 25 mm at 1:50", 1, 1, 50, floor},
        {"page ruler, metric, 0.1 mm, 250 x 250 cm (size limit)", 0, 1, 1,
         With(page, {{3, QStringLiteral("0")}, {7, QStringLiteral("250 Centimeters")}, {9, QStringLiteral("250 Centimeters")},
                     {11, QStringLiteral(".1 Millimeter")}})},
    };
    std::printf("| ruler | plan entities | tics (grid lines) | ruler block entities | labels | rebuild ms |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Case &c : cases)
        Run(c, 0);
    Run(cases[4], 50000);
    Run(cases[0], 50000);
    return bench::ExitCode();
}
