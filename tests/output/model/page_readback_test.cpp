// Written pages read back by readers no one here wrote: the PDF by poppler (its texts and
// its look against the screen's render of the same page), the metafile by libemf2svg and
// the GIF by Qt's reader.
#include "output/model/emf_writer.h"
#include "output/model/export_picture.h"
#include "output/model/pdf_library.h"
#include "output/model/pdf_writer.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtEndian>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/vd/vd.h"
#include "platform/view/drawing_control.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <emf2svg.h>
#include <gtest/gtest.h>

namespace {
QString EmfAsSvg(const QByteArray &bytes)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char *>("svg");
    options.svgDelimiter = true;
    options.imgWidth = 612;
    options.imgHeight = 792;
    char *out = nullptr;
    size_t length = 0;
    QByteArray copy = bytes;
    if (emf2svg(copy.data(), size_t(copy.size()), &out, &length, &options) == 0)
        return QString();
    const QString svg = QString::fromUtf8(out, qsizetype(length));
    free(out);
    return svg;
}


// A letter page in drawing inches: a dimension, two texts and a hatched room.
class PageReadBack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSettingsFile(home.file("Library.dat"));
        vd::installViewServices();
        auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &page));
        text->setTextString(QStringLiteral("Kitchen"));
        text->setInsertionPoint({1, 9});
        text->setHeight(0.3);
        text->setPenColor(vd::Color::rgb(0, 0, 0));
        page.add(text);
        auto note = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &page));
        note->setTextString(QStringLiteral("Outlet 20A"));
        note->setInsertionPoint({4, 9});
        note->setHeight(0.2);
        note->setPenColor(vd::Color::rgb(0, 0, 0));
        page.add(note);
        // Underlined, as a style can ask.
        page.textStyles().add(vd::TextStyle(QStringLiteral("UNDER"), QStringLiteral("Arial"), 0, 8));
        auto panel = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &page));
        panel->setTextString(QStringLiteral("Panel A"));
        panel->setStyleName(QStringLiteral("UNDER"));
        panel->setInsertionPoint({1, 10});
        panel->setHeight(0.3);
        panel->setPenColor(vd::Color::rgb(0, 0, 0));
        page.add(panel);
        auto dim = vd::entityCast<vd::DimensionEnt>(vd::createEntity(vd::EntityKind::Dimension, &page));
        dim->setDefPoint1({1, 7});
        dim->setDefPoint2({7, 7});
        dim->setLinePosition({1, 7.5});
        dim->setDimText(QStringLiteral("12' - 6\""));
        dim->setPenColor(vd::Color::rgb(0, 0, 0));
        page.add(dim);
        hatch = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &page));
        hatch->setVertices({{1, 1, 0}, {7, 1, 0}, {7, 5, 0}, {1, 5, 0}, {1, 1, 0}});
        hatch->setFillMode(12);
        hatch->setHatchBlock(QStringLiteral("ANSI31"));
        hatch->setHatchScale(0.05);
        hatch->setFillColor(vd::Color::rgb(0, 0, 0));
        hatch->setFillBkColor(vd::Color::rgb(255, 255, 255));
        hatch->setPenColor(vd::Color::rgb(0, 0, 0));
        page.add(hatch);
    }

    ErrorInfo Write(PdfLibrary &library, const QString &path)
    {
        PdfWriterServices services;
        services.TempFolder = home.path();
        return WriteVectorPage(page, 612, 792, vd::Affine2D::scaling(72, 72), path, library, services);
    }
    // The page as the screen draws it, one pixel to the point.
    QImage Screen() const
    {
        vd::RenderOptions opt;
        opt.antialias = true;
        opt.selectionLook = false;
        opt.grips = false;
        return vd::renderDocumentRegion(page, vd::Box{0, 0, 8.5, 11}, QSize(612, 792), qRgb(255, 255, 255), opt)
            .convertToFormat(QImage::Format_RGB32);
    }
    static double Darkness(const QImage &img, const QRect &r)
    {
        double sum = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                sum += 1.0 - qGray(img.pixel(x, y)) / 255.0;
        return sum / double(r.width() * r.height());
    }

    TempHome home;
    vd::Document page;
    std::shared_ptr<vd::PolylineEnt> hatch;
};

TEST_F(PageReadBack, PdfHoldsTheTextsAndLooksLikeTheScreen)
{
    const QString path = home.file("page.pdf");
    QtPdfLibrary pdf;
    const ErrorInfo e = Write(pdf, path);
    ASSERT_TRUE(e.ok() && e.Description.isEmpty()) << e.Description.toStdString();

    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    ASSERT_TRUE(doc && !doc->isLocked());
    ASSERT_EQ(doc->numPages(), 1);
    std::unique_ptr<Poppler::Page> first = doc->page(0);
    EXPECT_EQ(first->pageSizeF(), QSizeF(612, 792));
    const QString text = first->text(QRectF());
    for (const char *expected : {"Kitchen", "Outlet 20A", "12' - 6\"", "Panel A"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << " in: " << text.toStdString();
    // The fonts are in the file.
    bool embedded = !doc->fonts().isEmpty();
    for (const Poppler::FontInfo &f : doc->fonts())
        embedded = embedded && f.isEmbedded();
    EXPECT_TRUE(embedded);

    doc->setRenderHint(Poppler::Document::Antialiasing);
    const QImage printed = first->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    const QImage screen = Screen();
    ASSERT_EQ(printed.size(), screen.size());
    // The hatched room is hatched (neither blank nor solid) and as dark as on screen.
    const QRect room(72 + 8, 792 - 5 * 72 + 8, 6 * 72 - 16, 4 * 72 - 16);
    const double hatchPdf = Darkness(printed, room), hatchScreen = Darkness(screen, room);
    EXPECT_GT(hatchPdf, 0.02);
    EXPECT_LT(hatchPdf, 0.6);
    EXPECT_NEAR(hatchPdf, hatchScreen, 0.08);
    // Cell by cell the page looks the same: texts, dimension and room where the screen has them.
    int cells = 0, alike = 0;
    for (int y = 0; y + 24 <= 792; y += 24) {
        for (int x = 0; x + 24 <= 612; x += 24) {
            const QRect cell(x, y, 24, 24);
            ++cells;
            if (std::fabs(Darkness(printed, cell) - Darkness(screen, cell)) < 0.1)
                ++alike;
        }
    }
    EXPECT_GE(alike, cells * 97 / 100) << alike << " of " << cells;
    // The text's cell is inked in both.
    const QRect kitchen(72, 792 - 9 * 72 - 20, 100, 20);
    EXPECT_GT(Darkness(printed, kitchen), 0.05);
    EXPECT_GT(Darkness(screen, kitchen), 0.05);
    // The underline of "Panel A": a dark row just below its baseline in both.
    auto underline = [](const QImage &img) {
        double best = 0;
        for (int y = 792 - 10 * 72; y < 792 - 10 * 72 + 6; ++y)
            best = std::max(best, Darkness(img, QRect(76, y, 80, 1)));
        return best;
    };
    EXPECT_GT(underline(printed), 0.5);
    EXPECT_GT(underline(screen), 0.5);
}

// The library keeps a turned text's turn and the outlines pending in the text's colour past
// the text: what comes after must still stand upright where it was put, and an outline in
// another colour drawn before a text stays under it.
TEST(PdfLibraryReadBack, TextsKeepTheirPlaceAmongOutlinesAndShapes)
{
    TempHome home;
    const QString path = home.file("order.pdf");
    QtPdfLibrary pdf;
    pdf.SetPageDimensions(612, 792);
    const long font = pdf.AddTrueTypeFont(QStringLiteral("Arial"), 0);
    pdf.SelectFont(font);
    pdf.SetTextSize(40);
    // A red band, then black text over it.
    pdf.SetLineWidth(20);
    pdf.NoDash();
    pdf.SetLineColor(1, 0, 0);
    pdf.DrawLine(50, 700, 560, 700);
    pdf.SetTextColor(0, 0, 0);
    pdf.SetTextAlign(0);
    pdf.DrawRotatedText(60, 688, 0, QStringLiteral("HHHHHHHHHH"));
    // A black line pending across a turned black text, then a blue box and the line's end.
    pdf.SetLineWidth(4);
    pdf.SetLineColor(0, 0, 0);
    pdf.DrawLine(50, 200, 560, 200);
    pdf.DrawRotatedText(300, 400, 30, QStringLiteral("Turned"));
    pdf.SetFillColor(0, 0, 1);
    pdf.DrawRotatedBox(100, 100, 200, 50, 0, 1);
    ASSERT_EQ(pdf.SaveToFile(path), 1);

    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(path);
    ASSERT_TRUE(doc && doc->numPages() == 1);
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    const QImage img = page->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(612, 792));
    const auto at = [&](double x, double y) { return img.pixel(int(x), int(792 - y)); };
    // Black strokes of the letters show inside the red band.
    int black = 0;
    for (int x = 60; x < 560; ++x) {
        for (int y = 692; y < 708; ++y) {
            const QRgb c = at(x, y);
            black += qRed(c) < 60 && qGreen(c) < 60;
        }
    }
    EXPECT_GT(black, 100);
    // The box stands where it was put, upright, after the turned text.
    for (const QPointF p : {QPointF(105, 105), QPointF(295, 105), QPointF(105, 145), QPointF(295, 145), QPointF(200, 125)})
        EXPECT_EQ(at(p.x(), p.y()), qRgb(0, 0, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(at(200, 160), qRgb(255, 255, 255));
    EXPECT_EQ(at(90, 125), qRgb(255, 255, 255));
    // The pending black line is drawn level at its own place.
    EXPECT_LT(qGray(at(540, 200)), 60);
    EXPECT_LT(qGray(at(60, 200)), 60);
    EXPECT_EQ(at(540, 210), qRgb(255, 255, 255));
    // The turned text reads "Turned" from its start, rising to the right at its angle
    // (the reader splits a turned word into pieces).
    std::vector<std::pair<QRectF, QString>> pieces;
    for (const std::unique_ptr<Poppler::TextBox> &box : page->textList()) {
        if (box->boundingBox().top() > 200) // not the upright line of H
            pieces.emplace_back(box->boundingBox(), box->text());
    }
    std::sort(pieces.begin(), pieces.end(), [](const auto &a, const auto &b) { return a.first.left() < b.first.left(); });
    QString turned;
    for (const auto &[r, text] : pieces)
        turned += text;
    ASSERT_EQ(turned.toStdString(), "Turned");
    EXPECT_NEAR(pieces.front().first.left(), 300, 10);
    const QPointF rise = pieces.back().first.center() - pieces.front().first.center();
    EXPECT_GT(rise.x(), 40);
    EXPECT_NEAR(-rise.y() / rise.x(), std::tan(30 * 3.14159265358979323846 / 180), 0.1);
}

TEST_F(PageReadBack, MetafileConvertsWithItsShapesAndTexts)
{
    // A picture on the page too.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    const QString source = home.file("picture.png");
    ASSERT_TRUE(picture.save(source));
    ASSERT_TRUE(page.images().addFromFile(source));
    auto image = vd::entityCast<vd::ImageEnt>(vd::createEntity(vd::EntityKind::Image, &page));
    image->setImageFileName(source);
    image->setInsertionPoint({6, 9});
    image->setWidth(2);
    image->setHeight(1);
    page.add(image);

    const QString path = home.file("page.emf");
    EmfLibrary emf;
    ASSERT_TRUE(Write(emf, path).Description.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    ASSERT_GT(bytes.size(), 108);
    // The header's byte and record counts hold.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 48), quint32(bytes.size()));

    const QString svg = EmfAsSvg(bytes);
    ASSERT_FALSE(svg.isEmpty());
    for (const char *expected : {"Kitchen", "Outlet 20A", "12' - 6"})
        EXPECT_TRUE(svg.contains(QLatin1String(expected))) << expected;
    // The room's outline and hatch lines, the dimension's arrowheads.
    EXPECT_GE(svg.count(QLatin1String("<svg:path")) + svg.count(QLatin1String("<svg:polyline"))
                  + svg.count(QLatin1String("<svg:polygon")),
              5)
        << svg.left(2000).toStdString();
    // The picture in its box: 2 x 1 inches, its top-left corner 6 inches across and 1 down.
    EXPECT_TRUE(svg.contains(QRegularExpression(QStringLiteral("<(svg:)?image width=\"144\\.0\\d*\" height=\"72\\.0\\d*\" "
                                                               "x=\"432\\.0\\d*\" y=\"72\\.0\\d*\""))))
        << svg.right(600).toStdString();
}

// Arcs on paper as on screen, whichever way their angles lie: each sweep (radians, counter-
// clockwise) is inked in the PDF where the screen inks it and nowhere else, and the metafile
// strokes each arc's own length, not a circle more.
TEST(ArcReadBack, ArcsSweepAsOnScreen)
{
    TempHome home;
    LoadSettingsFile(home.file("Library.dat"));
    vd::installViewServices();
    constexpr double Pi = 3.14159265358979323846, R = 1.25;
    struct Sweep
    {
        double x, y, a0, a1;
    };
    const Sweep sweeps[] = {{2.2, 8.6, 3.0, 6.0}, {6.2, 8.6, 2.0, 0.5}, {2.2, 5.4, 0.5, 2.0},
                            {6.2, 5.4, 5.5, 1.0}, {4.2, 2.2, 0.0, Pi / 2}};
    vd::Document page;
    for (const Sweep &s : sweeps) {
        auto arc = vd::entityCast<vd::ArcEnt>(vd::createEntity(vd::EntityKind::Arc, &page));
        arc->setCenterPoint({s.x, s.y});
        arc->setRadius(R);
        arc->setStartAngle(s.a0);
        arc->setEndAngle(s.a1);
        arc->setPenColor(vd::Color::rgb(0, 0, 0));
        arc->setPenWidth(0.02);
        page.add(arc);
    }
    const auto sweepOf = [](const Sweep &s) { return std::fmod(s.a1 - s.a0 + 4 * Pi, 2 * Pi); };
    PdfWriterServices services;
    services.TempFolder = home.path();

    const QString pdfPath = home.file("arcs.pdf");
    QtPdfLibrary pdf;
    ASSERT_TRUE(WriteVectorPage(page, 612, 792, vd::Affine2D::scaling(72, 72), pdfPath, pdf, services).Description.isEmpty());
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdfPath);
    ASSERT_TRUE(doc && doc->numPages() == 1);
    doc->setRenderHint(Poppler::Document::Antialiasing);
    const QImage printed = doc->page(0)->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    vd::RenderOptions opt;
    opt.antialias = true;
    opt.selectionLook = false;
    opt.grips = false;
    const QImage screen = vd::renderDocumentRegion(page, vd::Box{0, 0, 8.5, 11}, QSize(612, 792), qRgb(255, 255, 255), opt)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(printed.size(), screen.size());
    // Round each circle in steps of 5 degrees, away from the arc's ends: ink across the ring.
    const auto inked = [](const QImage &img, const Sweep &s, double t) {
        double darkest = 0;
        // Along the radius, each point with the four pixels round it: a slanting line of
        // one pixel can slip between the corners of a single pixel.
        for (double d = -3; d <= 3; d += 0.5) {
            const double r = R * 72 + d;
            const int x = int(std::floor(s.x * 72 + r * std::cos(t))), y = int(std::floor(792 - s.y * 72 - r * std::sin(t)));
            for (const QPoint p : {QPoint(x, y), QPoint(x + 1, y), QPoint(x, y + 1), QPoint(x + 1, y + 1)})
                darkest = std::max(darkest, 1.0 - qGray(img.pixel(p)) / 255.0);
        }
        return darkest > 0.2;
    };
    for (const Sweep &s : sweeps) {
        const double sweep = sweepOf(s);
        QString onScreen, onPaper;
        for (int k = 0; k < 72; ++k) {
            const double t = k * Pi / 36, from = std::fmod(t - s.a0 + 4 * Pi, 2 * Pi);
            const double toStart = std::min(from, 2 * Pi - from), toEnd = std::min(std::fabs(from - sweep), 2 * Pi - std::fabs(from - sweep));
            if (std::min(toStart, toEnd) < Pi / 30)
                continue;
            const bool inside = from < sweep;
            onScreen += QLatin1Char(inked(screen, s, t) == inside ? '.' : 'x');
            onPaper += QLatin1Char(inked(printed, s, t) == inked(screen, s, t) ? '.' : 'x');
        }
        EXPECT_FALSE(onScreen.contains('x')) << s.a0 << " to " << s.a1 << " on screen: " << onScreen.toStdString();
        EXPECT_FALSE(onPaper.contains('x')) << s.a0 << " to " << s.a1 << " on paper: " << onPaper.toStdString();
    }

    const QString emfPath = home.file("arcs.emf");
    EmfLibrary emf;
    ASSERT_TRUE(WriteVectorPage(page, 612, 792, vd::Affine2D::scaling(72, 72), emfPath, emf, services).Description.isEmpty());
    QFile f(emfPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString svg = EmfAsSvg(f.readAll());
    double stroked = 0, expected = 0;
    for (const Sweep &s : sweeps)
        expected += R * 72 * sweepOf(s);
    // Each stroke is a path of straight pieces, "M x,y L x,y ...".
    const QRegularExpression pathRe(QStringLiteral("<svg:path d=\"M ([^\"]*)\""));
    for (auto it = pathRe.globalMatch(svg); it.hasNext();) {
        const QStringList numbers = it.next().captured(1).split(QRegularExpression(QStringLiteral("[ ,L]+")), Qt::SkipEmptyParts);
        for (qsizetype i = 2; i + 1 < numbers.size(); i += 2)
            stroked += std::hypot(numbers[i].toDouble() - numbers[i - 2].toDouble(), numbers[i + 1].toDouble() - numbers[i - 1].toDouble());
    }
    EXPECT_NEAR(stroked, expected, expected * 0.02) << svg.left(1500).toStdString();
}

TEST(GifPicture, FewColoursStayExact)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    for (int x = 0; x < 40; ++x) {
        img.setPixel(x, 10, qRgb(200, 0, 0));
        img.setPixel(x, 20, qRgb(0, 0, 0));
    }
    QString detail;
    const QByteArray gif = EncodeGif(img, &detail);
    ASSERT_TRUE(gif.startsWith("GIF8")) << detail.toStdString();
    const QImage back = QImage::fromData(gif, "GIF").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), img.size());
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 10), QPoint(39, 20), QPoint(20, 29)})
        EXPECT_EQ(back.pixel(p), img.pixel(p)) << p.x() << "," << p.y();
}

} // namespace


TEST(EmfPicture, ATurnedPictureIsTurnedInTheMetafile)
{
    TempHome home;
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    const QString source = home.file("picture.png");
    ASSERT_TRUE(picture.save(source));
    const auto svgOf = [&](double angle) {
        EmfLibrary emf;
        emf.SetPageDimensions(612, 792);
        emf.SelectImage(emf.AddImageFromFile(source));
        emf.DrawRotatedImage(100, 100, 144, 72, angle);
        return EmfAsSvg(emf.Bytes());
    };
    ASSERT_FALSE(svgOf(0).contains(QLatin1String("matrix(")));
    // Turned a quarter counter-clockwise about its lower-left corner (100, 100 points from the
    // page's lower-left): that corner stays, and its top edge comes to lie to the left of it.
    const QString turned = svgOf(90);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("matrix\\(([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\)"))
            .match(turned);
    const QRegularExpressionMatch at =
        QRegularExpression(QStringLiteral("<(?:svg:)?image width=\"([\\d.]+)\" height=\"([\\d.]+)\" x=\"([\\d.]+)\" y=\"([\\d.]+)\""))
            .match(turned);
    ASSERT_TRUE(m.hasMatch() && at.hasMatch()) << turned.toStdString();
    double t[6];
    for (int i = 0; i < 6; ++i)
        t[i] = m.captured(i + 1).toDouble();
    const auto map = [&t](double x, double y) { return QPointF(t[0] * x + t[2] * y + t[4], t[1] * x + t[3] * y + t[5]); };
    const double x = at.captured(3).toDouble(), y = at.captured(4).toDouble(), h = at.captured(2).toDouble();
    const QPointF lowerLeft = map(x, y + h), upperLeft = map(x, y);
    EXPECT_NEAR(lowerLeft.x(), 100, 0.5);
    EXPECT_NEAR(lowerLeft.y(), 692, 0.5);
    EXPECT_NEAR(upperLeft.x(), 28, 0.5);
    EXPECT_NEAR(upperLeft.y(), 692, 0.5);
}
