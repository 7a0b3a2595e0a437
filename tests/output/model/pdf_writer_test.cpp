/*
 * Tests the PDF export in two layers: the free conversion functions that turn drawing values into
 * the library's angles, font names, sizes, alignments, dash patterns and colours, and
 * CreatePDFFromPage, run against a PdfRecorder that logs each library call as a text line so whole
 * drawings can be compared call by call. The fixture builds a scratch document and a category 2
 * page, and hands the writer a services object whose CreateLibrary makes a fresh recorder on each
 * Write. The last tests drive QtPdfLibrary itself and inspect the bytes of the saved file.
 */
#include "output/model/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

#include "document/model/page_info.h"
#include "output/model/export_names.h"
#include "output/model/pdf_recorder.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// Lets every case below be written in degrees; Rad(90) is π/2.
constexpr double Pi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * Pi / 180.0; }

TEST(PdfConversions, AnglesFollowTheWritersRules)
{
    // Results are rounded to two decimals: 0.123456 rad is about 7.0735 degrees and comes back as
    // 7.07, and a full turn, Rad(360), comes back as 0.
    EXPECT_DOUBLE_EQ(ConvertRadiansToDegrees(Rad(30)), 30);
    EXPECT_DOUBLE_EQ(ConvertRadiansToDegrees(Rad(-30)), -30);
    EXPECT_DOUBLE_EQ(ConvertRadiansToDegrees(Rad(360)), 0);
    EXPECT_DOUBLE_EQ(ConvertRadiansToDegrees(0.123456), 7.07);
    // Texts: 359.5 degrees goes over as -0.5, -30 as 330.
    EXPECT_DOUBLE_EQ(RotateDegreesValue(ConvertRadiansToDegrees(Rad(359.5)), 0), -0.5);
    EXPECT_DOUBLE_EQ(RotateDegreesValue(ConvertRadiansToDegrees(Rad(-30)), 0), 330);
    // 359 itself is kept as it is, while 359.5 above is brought down to -0.5.
    EXPECT_DOUBLE_EQ(RotateDegreesValue(359, 0), 359);
    EXPECT_DOUBLE_EQ(GetPDFAngleFromVDAngle(0), 0);
    // The direction is reversed for the library: 90 becomes 270, and 0 stays 0 rather than 360.
    EXPECT_DOUBLE_EQ(GetPDFAngleFromVDAngle(90), 270);

    struct Case { double a0, a1, start, end; };
    // Each case gives the arc's own angles and the start and end the library receives; the quarter
    // from 0 to 90 goes over as start 90, end 0, so the pair comes out in reverse order.
    for (const Case &c : {Case{0, 90, 90, 0}, Case{90, 180, 0, 270}, Case{180, 270, 270, 180}}) {
        double s, e;
        PdfArcAngles(Rad(c.a0), Rad(c.a1), s, e);
        EXPECT_DOUBLE_EQ(s, c.start) << c.a0 << " to " << c.a1;
        EXPECT_DOUBLE_EQ(e, c.end) << c.a0 << " to " << c.a1;
    }
}

TEST(PdfConversions, FontsAlignmentDashesAndColours)
{
    // Surrounding spaces are trimmed, and bold and italic are added to the name as a bracketed
    // suffix.
    EXPECT_EQ(GetPDFFontName(QStringLiteral(" Arial "), false, false), QStringLiteral("Arial"));
    EXPECT_EQ(GetPDFFontName(QStringLiteral("Arial"), true, false), QStringLiteral("Arial [Bold]"));
    EXPECT_EQ(GetPDFFontName(QStringLiteral("Arial"), false, true), QStringLiteral("Arial [Italic]"));
    EXPECT_EQ(GetPDFFontName(QStringLiteral("Arial"), true, true), QStringLiteral("Arial [BoldItalic]"));
    // The font size is the text height times 1.25: a height of 10 gives 12.5.
    EXPECT_FLOAT_EQ(GetPDFFontSizeFromTextHeight(10), 12.5f);
    EXPECT_EQ(GetPDFTextHorizontalAlignFromVDAlign(6), 1);
    EXPECT_EQ(GetPDFTextHorizontalAlignFromVDAlign(2), 2);
    EXPECT_EQ(GetPDFTextHorizontalAlignFromVDAlign(0), 0);
    // Both 0 and 1 give the library's alignment 0.
    EXPECT_EQ(GetPDFTextHorizontalAlignFromVDAlign(1), 0);

    EXPECT_EQ(PdfDashPattern(103), QStringLiteral("18 9"));
    EXPECT_EQ(PdfDashPattern(112), PdfDashPattern(103));
    EXPECT_EQ(PdfDashPattern(100), QStringLiteral("100 20 15 20"));
    EXPECT_EQ(PdfDashPattern(123), QStringLiteral("170 35 35 35 35 35"));
    // 99 and 124 lie just outside the styles 100 and 123 tested above, so they check both ends of
    // the dashed range and come back empty, as 0 and 1 do.
    for (long solid : {0L, 1L, 99L, 124L})
        EXPECT_TRUE(PdfDashPattern(solid).isEmpty()) << solid;

    double r, g, b;
    // Each 0 to 255 channel is divided by 255: 51 gives 0.2.
    GetPDFRGBFromColor(vd::Palette::makeRgb(255, 0, 51), r, g, b);
    EXPECT_DOUBLE_EQ(r, 1.0);
    EXPECT_DOUBLE_EQ(g, 0.0);
    EXPECT_DOUBLE_EQ(b, 0.2);
}

// A letter page of category 2 in a scratch drawing, drawn through the recorder.
class PdfWriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are read from the scratch home, so the tests that write settings do not touch a
        // real settings file.
        LoadSettingsFile(home.file("Library.dat"));
        PageInfo info = CreatedPageInfo();
        info.Orientation = 1;
        PageInfos[2] = info;
        // The lambda reads saveResult when Write calls it, not when SetUp runs, so a test can
        // change saveResult before a Write and the new recorder will report it.
        services.CreateLibrary = [this] { return std::make_unique<PdfRecorder>(log, saveResult); };
        services.TempFolder = home.path();
    }
    // PageInfos is global, so category 2 is reset here to keep its portrait setup out of other
    // tests.
    void TearDown() override { PageInfos[2] = PageInfo(); }

    ErrorInfo Write() { return CreatePDFFromPage(page, 2, 0, 0, home.file("page.pdf"), services); }

    template <class T> std::shared_ptr<T> Make(vd::EntityKind kind)
    {
        // The entity is made with the page as its document but is not added to it, so each caller
        // decides where it goes.
        auto e = vd::entityCast<T>(vd::createEntity(kind, &page));
        e->setPenColor(vd::Color::index(7));
        return e;
    }
    std::shared_ptr<vd::LineEnt> AddLine(vd::Pt a, vd::Pt b, vd::Document *doc = nullptr)
    {
        auto l = Make<vd::LineEnt>(vd::EntityKind::Line);
        l->setStartPoint(a);
        l->setEndPoint(b);
        // Passing a document only keeps the line out of the page, so it can be put into a block
        // instead; the pointer is not otherwise used.
        if (!doc)
            page.add(l);
        return l;
    }

    TempHome home;
    vd::Document page;
    PdfWriterServices services;
    // The recorder appends one line per library call here; the tests clear it between writes.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    // The value the recorder's save reports; 1 lets Write succeed, and 0 makes the save fail.
    long saveResult = 1;
};

// A line without a width is the device's hairline (width 0), dashed as its line type says.
TEST_F(PdfWriterTest, LinesWithoutAWidthAreHairlinesWithTheirDashPattern)
{
    auto thin = AddLine({0, 0}, {72, 0});
    // Pen style 103 logs the same "18 9" pattern that PdfDashPattern(103) gave above, and a width
    // of 0.5 is passed through unchanged.
    auto hidden = AddLine({0, 10}, {72, 10});
    hidden->setPenStyle(103);
    hidden->setPenWidth(0.5);
    auto solid = AddLine({0, 20}, {72, 20});
    solid->setPenStyle(0);
    auto dotted = AddLine({0, 30}, {72, 30});
    // Style 2 is not in the 100 to 123 range, yet it is logged with the dash pattern "2 2".
    dotted->setPenStyle(2); // the screen's dots, a point for a pixel
    ASSERT_TRUE(Write().ok());
    EXPECT_EQ(Only(*log, {"Page", "Width", "Dash", "NoDash", "Line"}),
              QStringList({"Page 612 792", "Width 0", "NoDash", "Line 0 0 72 0", "Width 0.5", "Dash 18 9",
                           "Line 0 10 72 10", "Width 0", "NoDash", "Line 0 20 72 20", "Width 0", "Dash 2 2",
                           "Line 0 30 72 30"}));

    // A pen wider than the widest a drawing keeps is drawn at the widest, not across the page.
    page.erase(thin);
    page.erase(hidden);
    page.erase(solid);
    page.erase(dotted);
    AddLine({0, 40}, {72, 40})->setPenWidth(1.2e39);
    // Cleared so that only the second write's widths are compared.
    log->clear();
    ASSERT_TRUE(Write().ok());
    EXPECT_EQ(Only(*log, {"Width"}), QStringList({"Width 1"}));
}

TEST_F(PdfWriterTest, ArcsAreHandedOverInTheLibrarysAngles)
{
    auto quarter = Make<vd::ArcEnt>(vd::EntityKind::Arc);
    quarter->setCenterPoint({100, 100});
    quarter->setRadius(10);
    quarter->setStartAngle(0);
    quarter->setEndAngle(Rad(90));
    page.add(quarter);
    auto second = Make<vd::ArcEnt>(vd::EntityKind::Arc);
    // No centre is set, so this arc stays at 0, 0; from 90 to 180 degrees it goes over as 0 and
    // 270, matching PdfArcAngles.
    second->setRadius(5);
    second->setStartAngle(Rad(90));
    second->setEndAngle(Rad(180));
    page.add(second);
    ASSERT_TRUE(Write().ok());
    EXPECT_EQ(Only(*log, {"Arc"}), QStringList({"Arc 100 100 10 90 0", "Arc 0 0 5 0 270"}));
}

TEST_F(PdfWriterTest, TextsTakeSizeAngleAlignmentAndTheirStylesFont)
{
    page.textStyles().add(vd::TextStyle(QStringLiteral("Plain"), QStringLiteral("Arial"), 0, 0));
    page.textStyles().add(vd::TextStyle(QStringLiteral("Strong"), QStringLiteral("Arial"), 0, 2 | 4));
    // Style flag 1024 sets neither bold nor italic, so this style asks for plain Arial again; the
    // count below checks that the same font is added only once.
    page.textStyles().add(vd::TextStyle(QStringLiteral("Again"), QStringLiteral("Arial"), 0, 1024));
    auto text = Make<vd::TextEnt>(vd::EntityKind::Text);
    text->setInsertionPoint({50, 60});
    text->setHeight(10);
    text->setRotation(Rad(359.5));
    text->setHorJustify(6);
    text->setStyleName(QStringLiteral("Strong"));
    text->setTextString(QStringLiteral("Kitchen"));
    page.add(text);
    ASSERT_TRUE(Write().ok());

    const QStringList fonts = Only(*log, {"AddFont"});
    EXPECT_TRUE(fonts.contains(QStringLiteral("AddFont Arial 0")));
    EXPECT_TRUE(fonts.contains(QStringLiteral("AddFont Arial [BoldItalic] 0")));
    EXPECT_EQ(fonts.count(QStringLiteral("AddFont Arial 0")), 1) << fonts.join(QLatin1Char('|')).toStdString();
    // Font ids are counted from 1 in the order the fonts were added, so the id is the log position
    // plus one.
    const int strongId = int(fonts.indexOf(QStringLiteral("AddFont Arial [BoldItalic] 0"))) + 1;
    // Height 10 becomes size 12.5, alignment 6 becomes 1, and 359.5 degrees of rotation becomes
    // -0.5, each as the conversion tests above show.
    EXPECT_EQ(Only(*log, {"Align", "Font", "Size", "Text"}),
              QStringList({"Align 1", QStringLiteral("Font %1").arg(strongId), "Size 12.5", "Text 50 60 -0.5 Kitchen"}));
}

TEST_F(PdfWriterTest, EmbedFontsOnlyForTheValueOne)
{
    // Static so that the capture-less lambda can reach it.
    static QStringList logged;
    LogObserver = [](long, const QString &text) { logged << text; };
    for (const char *value : {"1", "2"}) {
        log->clear();
        WriteIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Embed Fonts"), QLatin1String(value));
        ASSERT_TRUE(Write().ok());
        // Only "1" gives embedding flag 1; "2" is not accepted by the writer and falls back to 0,
        // as the first logged message shows.
        EXPECT_EQ(Only(*log, {"AddFont"}).value(0), QStringLiteral("AddFont Arial %1").arg(value[0] == '1' ? 1 : 0));
    }
    // The export window takes the 2 as the highest, 1, and writes it back as the text kept;
    // the log names both values used.
    PdfExportSettings s = ReadPdfExportSettings();
    EXPECT_EQ(s.EmbedFonts, 1);
    WritePdfExportSettings(s);
    EXPECT_EQ(ReadIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Embed Fonts"), QString()), "2");
    EXPECT_EQ(logged.filter(QStringLiteral("Embed Fonts")),
              QStringList({QStringLiteral("    - Setting \"Embed Fonts\": \"2\" is not a whole number from 0 to 1; value used: 0"),
                           QStringLiteral("    - Setting \"Embed Fonts\": \"2\" is above the highest; value used: 1")}));
    // Cleared so that later tests do not append to this list.
    LogObserver = nullptr;
}

TEST_F(PdfWriterTest, NestedInsertsAreDrawnInPlaceWithTheirColours)
{
    vd::Block *inner = page.blocks().add(QStringLiteral("INNER"));
    // The document is passed so the line stays off the page and lives only in the INNER block.
    auto innerLine = AddLine({0, 0}, {1, 0}, &page);
    innerLine->setPenColor(vd::Color::byBlock());
    inner->add(innerLine);
    vd::Block *outer = page.blocks().add(QStringLiteral("OUTER"));
    auto nested = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &page));
    nested->setBlockName(QStringLiteral("INNER"));
    nested->setPenColor(vd::Color::byBlock());
    outer->add(nested);
    auto ring = Make<vd::CircleEnt>(vd::EntityKind::Circle);
    ring->setRadius(2);
    ring->setPenColor(vd::Color::byBlock());
    // The fill takes its colour from the layer, which is why the circle below is filled with 0 0 0
    // while its outline is red.
    ring->setFillColor(vd::Color::byLayer());
    ring->setFillMode(1);
    outer->add(ring);

    auto red = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &page));
    red->setBlockName(QStringLiteral("OUTER"));
    red->setInsertionPoint({100, 100});
    red->setPenColor(vd::Color::rgb(255, 0, 0));
    page.add(red);
    auto missing = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &page));
    missing->setBlockName(QStringLiteral("NOSUCH"));
    // It sits between the red insert and the line, and adds nothing to the log.
    page.add(missing);
    AddLine({5, 5}, {6, 6});
    auto plain = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &page));
    plain->setBlockName(QStringLiteral("INNER"));
    plain->setPenColor(vd::Color::byLayer());
    // The insert is by layer, so its line, which is by block, is logged in 0 0 0 at the default
    // insertion point 0, 0.
    page.add(plain);

    ASSERT_TRUE(Write().ok());
    // The parts stand where their insert stood: the later line is still drawn after them.
    EXPECT_EQ(Only(*log, {"Line", "Circle", "LineColor", "FillColor"}),
              QStringList({"LineColor 1 0 0", "Line 100 100 101 100", "LineColor 1 0 0", "FillColor 0 0 0",
                           "Circle 100 100 2 2", "LineColor 0 0 0", "Line 5 5 6 6", "LineColor 0 0 0",
                           "Line 0 0 1 0"}));
    // The insert of a missing block stays and is drawn as nothing.
    EXPECT_GE(page.indexOf(missing.get()), 0);
}

TEST_F(PdfWriterTest, EllipsesAndPolylinesAreOutlinesAndThePageStaysAsItWas)
{
    auto ellipse = Make<vd::EllipseEnt>(vd::EntityKind::Ellipse);
    ellipse->setMajorLength(20);
    ellipse->setMinorLength(10);
    page.add(ellipse);
    auto poly = Make<vd::PolylineEnt>(vd::EntityKind::Polyline);
    // The third number of each vertex is its bulge; the 1 on the second vertex bends the segment
    // to 10, 10 into a half circle.
    poly->setVertices({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}});
    page.add(poly);
    ASSERT_TRUE(Write().ok());
    const QStringList drawn = Only(*log, {"Polygon", "Path", "Line", "Arc"});
    ASSERT_EQ(drawn.size(), 2);
    EXPECT_TRUE(drawn[0].startsWith(QLatin1String("Polygon closed 0 20,0 ")));
    // One comma per point, so the ellipse goes over as a closed outline of 50 points, starting at
    // the end of its 20 long major axis.
    EXPECT_EQ(drawn[0].count(QLatin1Char(',')), 50);
    // The bulge stays a curve: a half circle through (15, 5) in two quarters, ending on the vertex.
    EXPECT_TRUE(drawn[1].startsWith(QLatin1String("Path open 0 M0,0 L10,0 "))) << drawn[1].toStdString();
    EXPECT_EQ(drawn[1].count(QLatin1Char('C')), 2);
    EXPECT_TRUE(drawn[1].contains(QLatin1String(" 15,5 ")));
    EXPECT_TRUE(drawn[1].endsWith(QLatin1String(" 10,10")));
    // The write leaves the page holding the same two entities in the same order, rather than the
    // outlines it drew.
    EXPECT_EQ(page.count(), 2);
    EXPECT_EQ(page.entityAt(0), ellipse);
}

TEST_F(PdfWriterTest, FillsHatchesAndDimensionsAsOnScreen)
{
    // A hatched box: its background, the pattern's lines in the fill colour, then the outline.
    auto box = Make<vd::PolylineEnt>(vd::EntityKind::Polyline);
    box->setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    // Fill mode 12 with a hatch block draws the background colour first, then the hatch lines in
    // the fill colour, then the outline, as the checks below show in that order.
    box->setFillMode(12);
    box->setHatchBlock(QStringLiteral("ANSI31"));
    box->setHatchScale(0.05);
    box->setFillColor(vd::Color::rgb(255, 0, 0));
    box->setFillBkColor(vd::Color::rgb(0, 0, 255));
    page.add(box);
    // A solid wall fills without a hatch.
    auto wall = Make<vd::PolylineEnt>(vd::EntityKind::Polyline);
    // Only three vertices, yet it goes over as a closed filled polygon.
    wall->setVertices({{2, 0, 0}, {3, 0, 0}, {3, 1, 0}});
    wall->setFillMode(1);
    wall->setFillColor(vd::Color::rgb(0, 255, 0));
    page.add(wall);
    auto dim = Make<vd::DimensionEnt>(vd::EntityKind::Dimension);
    dim->setDefPoint1({0, 2});
    dim->setDefPoint2({2, 2});
    dim->setLinePosition({0, 3});
    dim->setDimText(QStringLiteral("2'"));
    page.add(dim);
    // Drawing units are scaled by 72 into points, so x = 2 becomes 144 and the unit box becomes 72
    // by 72.
    services.ToPoints = vd::Affine2D::scaling(72, 72);
    ASSERT_TRUE(Write().ok());

    const QStringList drawn = Only(*log, {"FillColor", "Polygon", "Lines", "Line", "Size", "Text"});
    ASSERT_GE(drawn.size(), 8);
    EXPECT_EQ(drawn[0], QStringLiteral("FillColor 0 0 1"));
    EXPECT_TRUE(drawn[1].startsWith(QLatin1String("Polygon closed 1 0,0 72,0 72,72 0,72")));
    EXPECT_TRUE(drawn[2].startsWith(QLatin1String("Lines "))) << drawn[2].toStdString();
    // The count after "Lines " must be above 5, so the hatch has actually produced pattern lines.
    EXPECT_GT(drawn[2].mid(6).toInt(), 5);
    EXPECT_TRUE(drawn[3].startsWith(QLatin1String("Polygon closed 0 0,0 72,0")));
    EXPECT_EQ(drawn[4], QStringLiteral("FillColor 0 1 0"));
    EXPECT_EQ(drawn[5], QStringLiteral("Polygon closed 2 144,0 216,0 216,72"));
    // The dimension: its lines, two filled arrowheads and its text, all in the style's
    // sizes carried to points with the page.
    const vd::DimensionEnt::Parts parts = dim->parts();
    EXPECT_EQ(Only(drawn, {"Line"}).size(), 3);
    // One filled polygon is the box's background and the other two are the arrowheads.
    EXPECT_EQ(Only(drawn, {"Polygon closed 1"}).size(), 1 + 2);
    // The dimension style's text height is carried to points (times 72) and then to a font size
    // (times 1.25).
    EXPECT_EQ(Only(drawn, {"Size"}), QStringList({QStringLiteral("Size ") + PdfRecorder::N(float(parts.textHeight * 72 * 1.25))}));
    ASSERT_EQ(Only(drawn, {"Text"}).size(), 1);
    EXPECT_TRUE(Only(drawn, {"Text"})[0].endsWith(QLatin1String(" 0 2'")));
}

TEST_F(PdfWriterTest, ImagesGoThroughATemporaryFileThatIsDeleted)
{
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString source = home.file("picture.png");
    ASSERT_TRUE(picture.save(source));
    ASSERT_TRUE(page.images().addFromFile(source));
    auto image = Make<vd::ImageEnt>(vd::EntityKind::Image);
    image->setImageFileName(source);
    image->setInsertionPoint({10, 20});
    image->setWidth(40);
    image->setHeight(20);
    page.add(image);
    // An image entity with no file is added to check that it leaves nothing in the log: there is
    // only one AddImage.
    auto blank = Make<vd::ImageEnt>(vd::EntityKind::Image);
    page.add(blank);
    // Listed before writing so the check at the end can see that no temporary file is left in the
    // temp folder.
    const QStringList before = QDir(home.path()).entryList(QDir::Files);

    ASSERT_TRUE(Write().ok());
    EXPECT_EQ(Only(*log, {"AddImage", "SelectImage", "Image"}),
              QStringList({"AddImage", "SelectImage 1", "Image 10 20 40 20 0"}));
    // The user's own picture stays; the temporary copy is gone.
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), before);
}

TEST_F(PdfWriterTest, DocumentInformationComesFromTheSettings)
{
    WriteIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Author"), QStringLiteral("Ann Lee"));
    WriteIniSetting(QStringLiteral("PDF Export Settings"), QStringLiteral("Title"), QStringLiteral("Kitchen"));
    ASSERT_TRUE(Write().ok());
    // Only the first two entries come from the settings; 3 and 4 stay empty, 5 is the default
    // creator text and 6 a fixed producer text.
    EXPECT_EQ(Only(*log, {"Info"}), QStringList({"Info 1 Ann Lee", "Info 2 Kitchen", "Info 3 ", "Info 4 ",
                                                 "Info 5 " + DefaultPdfCreator(), "Info 6 Tellmar Software, Inc"}));
}

TEST_F(PdfWriterTest, EscapeAndSaveFailures)
{
    AddLine({0, 0}, {1, 1});
    services.Cancelled = [] { return true; };
    const ErrorInfo cancelled = Write();
    // A cancel is reported only by the number -10, with no description, and nothing is drawn or
    // saved.
    EXPECT_EQ(cancelled.Number, -10);
    EXPECT_TRUE(cancelled.Description.isEmpty());
    EXPECT_TRUE(Only(*log, {"Save", "Line"}).isEmpty());

    services.Cancelled = nullptr;
    saveResult = 0;
    const ErrorInfo failed = Write();
    EXPECT_EQ(failed.Number, 0);
    // The path is split into its file name and folder, each on its own CRLF-ended line, and an
    // empty reason is shown as the text below.
    EXPECT_EQ(failed.Description, PdfSaveFailedMessage(home.file("page.pdf"), QString()));
    EXPECT_EQ(failed.Description, QStringLiteral("An error occurred while trying to save the PDF file:\r\n\r\nFile: page.pdf\r\n"
                                                 "Folder: ") + home.path() + QStringLiteral("\r\nReason: The system gave none."));
}

// ---- the Qt library: the file itself ----

QByteArray WriteReal(const QString &path, double w, double h, const QString info[6])
{
    QtPdfLibrary pdf;
    pdf.SetPageDimensions(w, h);
    pdf.SetLineWidth(1);
    pdf.SetLineColor(1, 0, 0);
    pdf.DrawLine(0, 0, 100, 100);
    pdf.SetTextSize(12);
    pdf.SelectFont(pdf.AddTrueTypeFont(QStringLiteral("Arial [Bold]"), 0));
    pdf.DrawRotatedText(72, 72, 30, QStringLiteral("Hello"));
    for (int i = 0; i < 6; ++i)
        pdf.SetInformation(i + 1, info[i]);
    EXPECT_EQ(pdf.SaveToFile(path), 1);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

TEST(QtPdfLibraryTest, OnePageOfTheGivenSizeWithItsInformation)
{
    TempHome home;
    const QString info[6] = {QStringLiteral("Ann (Lee)"), QStringLiteral("Kitchen"), QString(), QString(),
                             QStringLiteral("Quorvel v4.1.8"), QStringLiteral("Tellmar Software, Inc")};
    const QByteArray portrait = WriteReal(home.file("p.pdf"), 612, 792, info);
    EXPECT_TRUE(portrait.startsWith("%PDF-"));
    // Counting "/Type /Page" followed by a line end or space only keeps the "/Type /Pages" tree
    // entry out of the count.
    EXPECT_EQ(portrait.count("/Type /Page\n") + portrait.count("/Type /Page\r") + portrait.count("/Type /Page "), 1);
    // The size may be written with or without a trailing ".0".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 612(\\.0+)? 792(\\.0+)?\\]")).match(QString::fromLatin1(portrait)).hasMatch())
        << portrait.mid(portrait.indexOf("MediaBox"), 40).toStdString();
    // Parentheses in a literal string are escaped with a backslash.
    EXPECT_TRUE(portrait.contains("/Author (Ann \\(Lee\\))"));
    EXPECT_TRUE(portrait.contains("/Title (Kitchen)"));
    EXPECT_TRUE(portrait.contains("/Producer (Tellmar Software, Inc)"));
    // Entry 3 is empty in the info array, and an empty entry is left out of the file.
    EXPECT_FALSE(portrait.contains("/Subject"));
    EXPECT_TRUE(portrait.trimmed().endsWith("%%EOF"));

    const QByteArray landscape = WriteReal(home.file("l.pdf"), 792, 612, info);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 792(\\.0+)? 612(\\.0+)?\\]")).match(QString::fromLatin1(landscape)).hasMatch());

    // Saved again after the title changed: the new title, the page as it was.
    QtPdfLibrary again;
    again.DrawLine(0, 0, 100, 100);
    again.SetInformation(2, QStringLiteral("Kitchen"));
    ASSERT_EQ(again.SaveToFile(home.file("a1.pdf")), 1);
    again.SetInformation(2, QStringLiteral("Hall"));
    ASSERT_EQ(again.SaveToFile(home.file("a2.pdf")), 1);
    QFile second(home.file("a2.pdf"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    const QByteArray retitled = second.readAll();
    EXPECT_TRUE(retitled.trimmed().endsWith("%%EOF"));
    // The last title in the file is the new one, and an /Info entry follows it.
    const qsizetype hall = retitled.lastIndexOf("/Title (Hall)");
    EXPECT_GT(hall, retitled.lastIndexOf("/Title (Kitchen)"));
    EXPECT_GT(retitled.indexOf("/Info", hall), hall);
}

TEST(QtPdfLibraryTest, AFailedSaveLeavesTheOldFileWhole)
{
    TempHome home;
    const QString path = home.file("locked.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    QtPdfLibrary pdf;
    pdf.DrawLine(0, 0, 1, 1);
    long saved = 1;
    {
        // The limit holds only for this scope, so the file is read back without it below.
        FileSizeLimit limit(3); // no PDF fits in three bytes
        ASSERT_TRUE(limit.ok());
        saved = pdf.SaveToFile(path);
    }
    EXPECT_NE(saved, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The save failed, and the three bytes written before it are still in the file.
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST(QtPdfLibraryTest, InformationStringsOutsideAsciiAreHex)
{
    EXPECT_EQ(PdfTextString(QStringLiteral("a\\b")), QByteArray("(a\\\\b)"));
    // A character outside ASCII turns the whole string into UTF-16BE hex, started by the FEFF byte
    // order mark.
    EXPECT_EQ(PdfTextString(QString::fromUtf8("\xc3\xa9")), QByteArray("<FEFF00E9>"));
}

} // namespace
