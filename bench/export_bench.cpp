// Export benchmark: the synthetic plan (lines, arcs, texts, dimensions, hatched and filled
// walls, inserts) written as one PDF page, a PNG and a GIF picture and an EMF page, at
// 10,000, 100,000 and 500,000 entities; prints the time of each and how the PDF time grows.
//   export_bench              the three sizes
//   export_bench N ...        the given sizes
//   export_bench --keep DIR N writes the files into DIR (to look at them)
#include "bench_help.h"
#include "synthetic_plan.h"

#include "output/model/emf_writer.h"
#include "output/model/export_picture.h"
#include "output/model/pdf_library.h"
#include "output/model/pdf_writer.h"
#include "platform/view/drawing_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Hatches every eighth wall and gives some walls a line type, as a drawn plan has them.
void AddExportExtras(vd::Document &doc)
{
    using namespace vd;
    int n = 0;
    for (const EntityPtr &e : doc.entitiesOnLayer(QStringLiteral("WALLS"))) {
        if (e->kind() != EntityKind::Polyline)
            continue;
        ++n;
        if (n % 8 == 3) {
            e->setFillMode(12);
            e->setHatchBlock(QStringLiteral("ANSI31"));
            e->setHatchScale(0.3);
            e->setFillColor(Color::index(250));
            e->setFillBkColor(Color::index(255));
        } else if (n % 8 == 5) {
            e->setPenStyle(102);
        }
    }
    // A few plain arcs beside the wires' bulges.
    for (int i = 0; i < doc.count(); i += 97) {
        const EntityPtr c = doc.entityAt(i);
        if (c->kind() != EntityKind::Circle)
            continue;
        auto arc = entityCast<ArcEnt>(createEntity(EntityKind::Arc, &doc));
        const auto &circle = static_cast<const CircleEnt &>(*c);
        arc->setCenterPoint(circle.centerPoint());
        arc->setRadius(circle.radius() + 4);
        arc->setStartAngle(0.3);
        arc->setEndAngle(2.5);
        doc.add(arc);
    }
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall seconds; the processor seconds of the same span in cpu, which a busy shared machine
// disturbs less when comparing two builds.
double Seconds(const std::function<bool()> &f, bool &ok, double *cpu = nullptr)
{
    QElapsedTimer clock;
    const double cpu0 = CpuSeconds();
    clock.start();
    ok = f();
    if (cpu)
        *cpu = CpuSeconds() - cpu0;
    return clock.nsecsElapsed() / 1e9;
}

double FileMb(const QString &path) { return QFileInfo(path).size() / 1e6; }

// The files read back by readers the writers did not write: each says what it lacks, or "".

// One page that a PDF reader draws, and something on it.
QString PdfLacks(const QString &path)
{
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path);
    if (!pdf || pdf->isLocked())
        return QStringLiteral("the PDF does not open");
    if (pdf->numPages() != 1)
        return QStringLiteral("the PDF has %1 pages, not one").arg(pdf->numPages());
    const std::unique_ptr<Poppler::Page> page = pdf->page(0);
    const QSizeF points = page ? page->pageSizeF() : QSizeF();
    if (points.isEmpty())
        return QStringLiteral("the PDF's page has no size");
    const double dpi = 72.0 * 800.0 / std::max(points.width(), points.height());
    return bench::ShowsSomething(page->renderToImage(dpi, dpi)) ? QString() : QStringLiteral("the PDF's page shows nothing");
}

// A picture of the height asked for that shows something.
QString PictureLacks(const QString &path, int height)
{
    const QImage image(path);
    if (image.isNull())
        return QStringLiteral("%1 does not open").arg(QFileInfo(path).fileName());
    if (image.height() != height)
        return QStringLiteral("%1 is %2 x %3 pixels, not %4 high")
            .arg(QFileInfo(path).fileName())
            .arg(image.width())
            .arg(image.height())
            .arg(height);
    return bench::ShowsSomething(image) ? QString() : QStringLiteral("%1 shows nothing").arg(QFileInfo(path).fileName());
}

// A metafile whose records fill the file, as its header counts them: the header first, the
// end record last, and at least one drawing record for each of `entities`.
QString EmfLacks(const QString &path, int entities)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the EMF does not open");
    const QByteArray bytes = f.readAll();
    const auto u32 = [&](qsizetype at) {
        quint32 v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return qFromLittleEndian(v);
    };
    if (bytes.size() < 88 || u32(0) != 1 || bytes.mid(40, 4) != QByteArray(" EMF"))
        return QStringLiteral("the EMF has no header");
    qsizetype at = 0;
    quint32 records = 0, last = 0;
    while (at + 8 <= bytes.size()) {
        const quint32 size = u32(at + 4);
        if (size < 8 || size % 4 != 0 || at + qsizetype(size) > bytes.size())
            return QStringLiteral("the EMF's record %1 has the size %2").arg(records).arg(size);
        last = u32(at);
        at += size;
        ++records;
    }
    if (at != bytes.size() || u32(48) != quint32(bytes.size()) || u32(52) != records)
        return QStringLiteral("the EMF's %1 records of %2 bytes are not what its header counts (%3 of %4)")
            .arg(records)
            .arg(bytes.size())
            .arg(u32(52))
            .arg(u32(48));
    if (last != 14)
        return QStringLiteral("the EMF does not end with its end record");
    if (records < quint32(entities))
        return QStringLiteral("the EMF holds %1 records for %2 entities").arg(records).arg(entities);
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    bench::EndWithTheRun();
    bench::UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    bench::Name() = "export_bench";
    std::vector<int> sizes;
    QString keep;
    bool pdfOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf("Usage: export_bench [--keep DIR] [N ...]\n"
                        "Writes the synthetic plan of N entities (default 10000 100000 500000) as one\n"
                        "PDF page, a PNG and a GIF picture (2000 pixels high) and an EMF page, and\n"
                        "prints the seconds of each and the PDF's growth against the previous size.\n"
                        "Targets: PDF 100k at most 12 x 10k, 500k at most 6 x 100k, 100k under 3 s.\n"
                        "--keep DIR keeps the files in DIR (otherwise a temporary folder).\n"
                        "--pdf-only writes only the PDF (for profiling), with its processor seconds.\n");
            return 0;
        }
        if (!std::strcmp(argv[i], "--pdf-only")) {
            pdfOnly = true;
            continue;
        }
        if (!std::strcmp(argv[i], "--keep") && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        const int n = std::atoi(argv[i]);
        if (n <= 0) {
            std::fprintf(stderr, "export_bench: not a size: %s (see --help)\n", argv[i]);
            return 2;
        }
        sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {10000, 100000, 500000};
    vd::installViewServices();
    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);

    std::printf("%10s %9s %9s %9s %9s %9s %8s\n", "entities", "PDF s", "PDF MB", "PNG s", "GIF s", "EMF s", "PDF x");
    double previous = 0;
    for (int n : sizes) {
        vd::Document doc;
        const bench::PlanStats stats = bench::BuildSyntheticPlan(doc, n);
        AddExportExtras(doc);
        // The whole plan on one page of at most 200 inches (the largest PDF page readers take).
        const double scale = std::min(72.0, 14400.0 / std::max(stats.width, stats.height));
        const vd::Affine2D toPoints = vd::Affine2D::translation(36, 36) * vd::Affine2D::scaling(scale, scale);
        const double w = stats.width * scale + 72, h = stats.height * scale + 72;
        const QString base = folder + QStringLiteral("/plan_%1").arg(doc.count());
        bool ok[4];
        double pdfCpu = 0;
        const double pdf = Seconds(
            [&] {
                QtPdfLibrary lib;
                PdfWriterServices services;
                return WriteVectorPage(doc, w, h, toPoints, base + QStringLiteral(".pdf"), lib, services).Description.isEmpty();
            },
            ok[0], &pdfCpu);
        const auto written = [&](bool done, const QString &lacks, const char *what) {
            bench::Check(done && lacks.isEmpty(), QStringLiteral("the %1 of %2 entities: %3")
                                                      .arg(QString::fromLatin1(what))
                                                      .arg(doc.count())
                                                      .arg(done ? lacks : QStringLiteral("the writer reported a fault")));
        };
        written(ok[0], PdfLacks(base + QStringLiteral(".pdf")), "PDF");
        if (pdfOnly) {
            std::printf("%10d %9.2f %9.1f   (processor %.2f s)\n", doc.count(), pdf, FileMb(base + QStringLiteral(".pdf")),
                        pdfCpu);
            continue;
        }
        const double png = Seconds([&] { return SaveExportPicture(doc, base + QStringLiteral(".png"), 2000, 75); }, ok[1]);
        const double gif = Seconds([&] { return SaveExportPicture(doc, base + QStringLiteral(".gif"), 2000, 75); }, ok[2]);
        const double emf = Seconds(
            [&] {
                EmfLibrary lib;
                return WriteVectorPage(doc, w, h, toPoints, base + QStringLiteral(".emf"), lib).Description.isEmpty();
            },
            ok[3]);
        written(ok[1], PictureLacks(base + QStringLiteral(".png"), 2000), "PNG");
        written(ok[2], PictureLacks(base + QStringLiteral(".gif"), 2000), "GIF");
        written(ok[3], EmfLacks(base + QStringLiteral(".emf"), doc.count()), "EMF");
        std::printf("%10d %9.2f %9.1f %9.2f %9.2f %9.2f %8s\n", doc.count(), pdf, FileMb(base + QStringLiteral(".pdf")), png,
                    gif, emf, previous > 0 ? qPrintable(QString::number(pdf / previous, 'f', 1)) : "-");
        std::fflush(stdout);
        previous = pdf;
    }
    return bench::ExitCode();
}
