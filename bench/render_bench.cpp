// Rendering benchmark on the synthetic plans at 1280 x 1024 pixels: full redraw at the
// extents, the same primitives replayed by plain QPainter calls (the "floor"), a redraw
// after a zoom (nothing kept), a view of about one page, one preview frame (snapshot
// restore plus a rubber band) and the extents rendered to a 2000-pixel picture.
//   render_bench                  10,000, 50,000 and 100,000 entities
//   render_bench N ...            the given sizes
//   render_bench --save FILE N    writes the plan of N entities (as the benchmark draws it)
//                                 to a drawing file, e.g. for vdfview
//   render_bench --after-zoom N R only R redraws after a zoom of N entities (for profilers)
#include "bench_help.h"
#include "synthetic_plan.h"

#include "platform/view/view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double TimeMs(const std::function<void()> &f, int runs)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        f();
        t.push_back(clock.nsecsElapsed() / 1e6);
    }
    return Median(t);
}

// What the plan lacks for a rendering test: layer colours, hatched walls and a picture.
void AddRenderExtras(vd::Document &doc, const bench::PlanStats &stats)
{
    using namespace vd;
    const struct { const char *layer; int color; } colors[] = {{"WALLS", 250}, {"POWER", 10}, {"STRUCTURED", 150}, {"FLOORPLAN", 7}};
    for (const auto &c : colors)
        if (Layer *l = doc.layers().find(QString::fromLatin1(c.layer)))
            l->setColor(Color::index(c.color));
    int n = 0;
    for (const EntityPtr &e : doc.entitiesOnLayer(QStringLiteral("WALLS"))) {
        if (e->kind() != EntityKind::Polyline || n++ % 8 != 3)
            continue;
        e->setFillMode(12);
        e->setHatchBlock(QStringLiteral("ANSI31"));
        e->setHatchScale(0.3);
        e->setFillColor(Color::index(250));
        e->setFillBkColor(Color::index(255));
    }
    QImage pic(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pic.setPixel(x, y, qRgb(x, y, 255 - (x + y) / 2));
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    pic.save(&buf, "PNG");
    doc.images().add(QStringLiteral("bench.png"), png);
    auto im = std::static_pointer_cast<ImageEnt>(createEntity(EntityKind::Image, &doc));
    im->setInsertionPoint({stats.width * 0.02, stats.height * 0.02});
    im->setWidth(stats.width * 0.08);
    im->setHeight(stats.width * 0.08);
    im->setImageFileName(QStringLiteral("bench.png"));
    doc.add(im);
    doc.setModified(false);
}

// The plan of about `target` entities in a 1280 x 1024 view of its extents.
bench::PlanStats OpenPlan(vd::DrawingControl &ctl, int target)
{
    const bench::PlanStats stats = bench::BuildSyntheticPlan(ctl.doc(), target);
    AddRenderExtras(ctl.doc(), stats);
    ctl.setViewportSize({1280, 1024});
    ctl.zoom(QStringLiteral("e"));
    return stats;
}

// After a zoom nothing drawn before can be replayed: each redraw at a new scale.
double AfterZoomMs(vd::DrawingControl &ctl, int runs)
{
    std::vector<double> t;
    for (int run = 0; run < runs; ++run) {
        ctl.zoom(QStringLiteral("s"), run % 2 ? 1 / 1.001 : 1.001);
        t.push_back(TimeMs([&] { ctl.redraw(); ctl.surface().screenImage(); }, 1));
    }
    ctl.zoom(QStringLiteral("e"));
    return Median(t);
}

void RunOne(int target)
{
    vd::DrawingControl ctl;
    const bench::PlanStats stats = OpenPlan(ctl, target);
    vd::RenderSurface &s = ctl.surface();

    // The first redraw fills the caches (glyphs, block pictures, hatch lines).
    QElapsedTimer cold;
    cold.start();
    ctl.redraw();
    s.screenImage();
    const double coldMs = cold.nsecsElapsed() / 1e6;
    bench::Check(bench::ShowsSomething(s.screenImage()), QStringLiteral("the redraw of %1 entities shows nothing").arg(stats.entities));
    // The floor: exactly the primitives the renderer drew, replayed by QPainter. Full
    // redraws and floors alternate, so other load on the machine hits both alike.
    vd::PrimitiveRecorder rec;
    ctl.renderer().setRecorder(&rec);
    ctl.redraw();
    s.screenImage();
    ctl.renderer().setRecorder(nullptr);
    const vd::Renderer::Stats rs = ctl.renderer().lastStats();
    bench::Check(rec.size() > 0 && rs.entities > 0,
                 QStringLiteral("the redraw of %1 entities drew %2 of them in %3 primitives").arg(stats.entities).arg(rs.entities).arg(rec.size()));
    QImage floorImg(1280, 1024, QImage::Format_RGB32);
    std::vector<double> full, floor;
    for (int run = 0; run < 21; ++run) {
        full.push_back(TimeMs([&] { ctl.redraw(); s.screenImage(); }, 1));
        floor.push_back(TimeMs([&] {
            floorImg.fill(Qt::white);
            QPainter p(&floorImg);
            rec.replay(p);
        }, 1));
    }
    const double fullMs = Median(full), floorMs = Median(floor);
    bench::Check(bench::ShowsSomething(floorImg), QStringLiteral("the primitives replayed show nothing"));

    const double zoomedMs = AfterZoomMs(ctl, 11);

    // Without the level of detail (every insert from its block, every text in glyphs).
    vd::RenderOptions saved = s.options();
    s.options().insertBoxPixels = 0;
    s.options().spritePixels = 0;
    s.options().textGreekPixels = 0;
    const double noLodMs = AfterZoomMs(ctl, 3);
    s.options() = saved;

    // About one page: a 3 x 3 room window in the middle of the plan.
    const vd::Pt mid{stats.width / 2, stats.height / 2};
    ctl.zoom(QStringLiteral("w"), {mid.x - 216, mid.y - 216}, {mid.x + 216, mid.y + 216});
    ctl.redraw();
    s.screenImage();
    const double pageMs = TimeMs([&] { ctl.redraw(); s.screenImage(); }, 15);
    bench::Check(bench::ShowsSomething(s.screenImage()), QStringLiteral("the view of one page shows nothing"));

    // One preview frame at the extents: the snapshot back, then a see-through rubber band
    // and its cross-hair in exclusive-or, as a window drag draws them.
    ctl.zoom(QStringLiteral("e"));
    const QImage plan = s.screenImage().copy();
    s.takeSnapshot();
    auto band = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &ctl.doc()));
    band->setPenColor(vd::Color::index(2));
    band->setPenStyle(2);
    band->setFillMode(12);
    band->setHatchBlock(QStringLiteral("Solid"));
    band->setFillColor(vd::Color::index(120));
    band->setFillBkColor(vd::Color::index(130));
    int frame = 0;
    const double previewMs = TimeMs([&] {
        ++frame;
        s.restoreSnapshot();
        s.setRasterMode(vd::RenderSurface::kXor);
        const double w = stats.width * (0.2 + 0.001 * (frame % 100)), h = stats.height * 0.3;
        band->setInsertionPoint({stats.width * 0.1, stats.height * 0.1});
        band->setWidth(w);
        band->setHeight(h);
        s.drawEntity(*band);
        s.setPen(vd::Color::index(255), 0, 0);
        const vd::Pt c{stats.width * 0.1 + w, stats.height * 0.1 + h};
        const double arm = 20 * ctl.pixelSize();
        s.drawLine({c.x - arm, c.y}, {c.x + arm, c.y});
        s.drawLine({c.x, c.y - arm}, {c.x, c.y + arm});
        s.setRasterMode(vd::RenderSurface::kCopy);
    }, 200);
    bench::Check(s.screenImage() != plan, QStringLiteral("the preview frame drew nothing over the plan"));
    s.restoreSnapshot();
    bench::Check(s.screenImage() == plan, QStringLiteral("the snapshot did not take the preview frame away"));

    // The extents into a 2000-pixel picture (the longer side).
    const bool wide = stats.width >= stats.height;
    const QSize picSize = wide ? QSize(2000, int(2000 * stats.height / stats.width)) : QSize(int(2000 * stats.width / stats.height), 2000);
    const QImage picture = ctl.renderExtents(picSize, false);
    bench::Check(picture.size() == picSize && bench::ShowsSomething(picture),
                 QStringLiteral("the %1 x %2 picture of the extents is %3 x %4 and shows %5")
                     .arg(picSize.width())
                     .arg(picSize.height())
                     .arg(picture.width())
                     .arg(picture.height())
                     .arg(bench::ShowsSomething(picture) ? "something" : "nothing"));
    const double bitmapMs = TimeMs([&] { ctl.renderExtents(picSize, false); }, 5);
    const double bitmapAaMs = TimeMs([&] { ctl.renderExtents(picSize, true); }, 3);

    std::printf("| %d | %.1f | %.1f | %.1f | %.2f | %.1f | %.2f | %.1f | %.2f | %.3f | %.1f / %.1f |\n", stats.entities, coldMs,
                fullMs, floorMs, floorMs > 0 ? fullMs / floorMs : 0.0, zoomedMs, floorMs > 0 ? zoomedMs / floorMs : 0.0, noLodMs,
                pageMs, previewMs, bitmapMs, bitmapAaMs);
    std::fprintf(stderr, "  %d: %zu primitives; drawn %d top-level, %d inserts from blocks, %d from pictures, %d as boxes, %d texts as lines, %d dots\n",
                 stats.entities, rec.size(), rs.entities, rs.inserts, rs.sprites, rs.insertBoxes, rs.greeked, rs.dots);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: render_bench [ENTITIES...]\n       render_bench --save FILE ENTITIES\n       render_bench --after-zoom ENTITIES RUNS\nRenders the synthetic plans (default 10000, 50000 and 100000 entities) at 1280 x 1024:\nfull redraw, the plain-QPainter floor, one page, a preview frame and a 2000-pixel picture.\n--save writes the plan as drawn to FILE.\n"))
        return 0;
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    bench::Name() = "render_bench";
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--save")) {
        if (args.size() < 3) {
            std::fprintf(stderr, "usage: render_bench --save FILE ENTITIES\n");
            return 1;
        }
        vd::DrawingControl ctl;
        const bench::PlanStats stats = bench::BuildSyntheticPlan(ctl.doc(), args.value(2).toInt());
        AddRenderExtras(ctl.doc(), stats);
        if (!ctl.doc().saveAs(args.value(1))) {
            std::fprintf(stderr, "cannot save %s: %s\n", qPrintable(args.value(1)), qPrintable(ctl.doc().lastFileErrorDetail()));
            return 2;
        }
        return 0;
    }
    if (args.value(0) == QLatin1String("--after-zoom")) {
        vd::DrawingControl ctl;
        const bench::PlanStats stats = OpenPlan(ctl, args.value(1).toInt());
        ctl.redraw();
        ctl.surface().screenImage();
        const int runs = std::max(1, args.value(2).toInt());
        std::printf("%d entities: %d redraws after a zoom, median %.1f ms\n", stats.entities, runs, AfterZoomMs(ctl, runs));
        bench::Check(bench::ShowsSomething(ctl.surface().screenImage()), QStringLiteral("the redraw shows nothing"));
        return bench::ExitCode();
    }
    std::printf("| entities | first redraw ms | full redraw ms | floor ms | full / floor | after a zoom ms | after a zoom / floor | without level of detail ms | one page ms | preview frame ms | 2000-pixel picture ms (plain / antialiased) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    std::vector<int> sizes;
    for (const QString &a : args)
        sizes.push_back(a.toInt());
    if (sizes.empty())
        sizes = {10000, 50000, 100000};
    for (int n : sizes)
        RunOne(n);
    return bench::ExitCode();
}
