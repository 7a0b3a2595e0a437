/*
 * Tests the background image code on the fixture's 3 by 2 grid of letter pages. It covers the
 * comma-separated record kept in an image's url, finding an image by its row and column, and
 * erasing images when the grid shrinks. It also covers moving images when pages move, placing an
 * image in place of a page's old one, and rendering PDF pages. Tests that replace ProjectServices
 * or BackgroundImageServices hooks do so before the call that uses them; the fixture resets both
 * in TearDown.
 */
#include "background/model/background_images.h"

#include "background_fixture.h"

#include <QFileInfo>

namespace {

TEST(BackgroundImageRecordTest, FieldsRoundTripWithPointsAndNoGrouping)
{
    // Seven fields: source path, x, y, width, rotation in radians, PDF page and DPI.
    BackgroundImageRecord r{QStringLiteral("/data/plan.pdf"), 1234567.25, -0.5, 8.125, 0.785398163397448, 3, 150};
    const QString text = FormatBackgroundImageRecord(r);
    // Numbers are written with a point and no thousands grouping, so 1234567.25 stays one field.
    EXPECT_EQ(text, QStringLiteral("/data/plan.pdf,1234567.25,-0.5,8.125,0.785398163397448,3,150"));
    BackgroundImageRecord back;
    ASSERT_TRUE(ParseBackgroundImageRecord(text, back));
    EXPECT_EQ(back.SourcePath, r.SourcePath);
    EXPECT_DOUBLE_EQ(back.SourceX, r.SourceX);
    EXPECT_DOUBLE_EQ(back.SourceY, r.SourceY);
    EXPECT_DOUBLE_EQ(back.SourceWidth, r.SourceWidth);
    EXPECT_DOUBLE_EQ(back.SourceRotation, r.SourceRotation);
    EXPECT_EQ(back.PdfPage, 3);
    EXPECT_EQ(back.Dpi, 150);
}

// Parsing returns true only for exactly seven fields. Otherwise the whole text is kept as the
// path, with x and DPI left at 0.
TEST(BackgroundImageRecordTest, OlderFormAndMalformedFields)
{
    struct Case
    {
        const char *text;
        // Whether parsing is expected to succeed.
        bool sevenFields;
        const char *path;
        double x;
        long dpi;
    };
    const Case cases[] = {
        {"/pics/scan.png", false, "/pics/scan.png", 0, 0},
        {"/pics/a,b.png,1,2,3,0,1,96", false, "/pics/a,b.png,1,2,3,0,1,96", 0, 0}, // comma in the path
        {"  /pics/x.jpg ,2.5abc,,7,0,1,200", true, "/pics/x.jpg", 2.5, 200},
        {"/p.png,1e-05,0,1,0,1,96", true, "/p.png", 1e-05, 96},
        {"/p.png,junk,0,1,0,x,96.7", true, "/p.png", 0, 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        BackgroundImageRecord r;
        EXPECT_EQ(ParseBackgroundImageRecord(QString::fromUtf8(c.text), r), c.sevenFields);
        EXPECT_EQ(r.SourcePath, QString::fromUtf8(c.path));
        EXPECT_DOUBLE_EQ(r.SourceX, c.x);
        EXPECT_EQ(r.Dpi, c.dpi);
    }
}

// Adds nothing to BackgroundTest; it only gives these tests their own suite name.
class BackgroundImagesTest : public BackgroundTest
{
};

TEST_F(BackgroundImagesTest, FindsTheImageOfARowAndColumnOnly)
{
    // The arguments are row then column; there is no image yet, nor a background image layer.
    EXPECT_EQ(GetBackGroundImageObject(MainDrawing(), 1, 1), nullptr); // no layer at all
    auto first = MainImage(1, QStringLiteral("/a.png"), 0, 0, 2);
    auto fifth = MainImage(5, QStringLiteral("/b.png"), 9, -11, 2);
    EXPECT_EQ(GetBackGroundImageObject(MainDrawing(), 1, 1), first);
    // Page 5 of 3 columns by 2 rows is row 2, column 2.
    EXPECT_EQ(GetBackGroundImageObject(MainDrawing(), 2, 2), fifth);
    // Row 2, column 1 is page 4, which has no image.
    EXPECT_EQ(GetBackGroundImageObject(MainDrawing(), 2, 1), nullptr);
    EXPECT_TRUE(PageHasBackgroundImage(5));
    EXPECT_FALSE(PageHasBackgroundImage(4));
}

TEST_F(BackgroundImagesTest, ShrinkingTheGridErasesImagesOfLostPagesAndMalformedOnes)
{
    Grid(3, 3);
    std::vector<std::shared_ptr<vd::ImageEnt>> images;
    for (long p = 1; p <= 9; ++p)
        images.push_back(MainImage(p, QStringLiteral("/p.png"), 0, 0, 1));
    // The next two images carry page 1's label at first; the test then spoils each label.
    auto blank = MainImage(1, QStringLiteral("/p.png"), 0, 0, 1);
    blank->setLabel(QStringLiteral("  "));
    auto shortLabel = MainImage(1, QStringLiteral("/p.png"), 0, 0, 1);
    shortLabel->setLabel(QStringLiteral("BACKGROUNDIMAGE_1_1"));
    // Only the page counts change, not PageBoundaries, so 4 pages remain and pages 5 to 9 are
    // lost.
    PageInfos[1].Columns = 2;
    PageInfos[1].Rows = 2;
    DeletePageBackgroundImages();
    for (long p = 1; p <= 9; ++p)
        EXPECT_EQ(images[size_t(p - 1)]->isErased(), p > 4) << p;
    // An image is erased if its label is blank, or names a row and column but no page.
    EXPECT_TRUE(blank->isErased());
    EXPECT_TRUE(shortLabel->isErased());
}

TEST_F(BackgroundImagesTest, ImagesFollowTheirPageNumberToItsNewPlace)
{
    // Page 5 of 3 x 2 is row 2, column 2; of 2 x 3 row 3, column 1.
    const PageRect was = PageBoundaries[5];
    // Source x and y are chosen off the page corner so their shift can be traced after the regrid.
    BackgroundImageRecord record{QStringLiteral("/scan.png"), was.MinX - 1, was.MinY + 2, 10, 0.5, 1, 150};
    auto image = MainImage(5, FormatBackgroundImageRecord(record), was.MinX + 1, was.MinY + 1, 2);
    // A path with a comma does not parse as a record, so this image should not be moved.
    auto older = MainImage(1, QStringLiteral("/old,style.png"), 0.75, 0.75, 2);
    // SetPageGrid reaches deleting and aligning only through these hooks; here they call the real
    // functions.
    ProjectServices.DeletePageBackgroundImages = [] { DeletePageBackgroundImages(); };
    ProjectServices.AlignBackgroundImagesWithPages = [](const std::vector<PageRect> &old) {
        AlignBackgroundImagesWithPages(old);
    };
    // The grid becomes 2 columns by 3 rows, so page 5 moves to row 3, column 1.
    SetPageGrid(3, 2, 1);
    const PageRect now = PageBoundaries[5];
    ASSERT_NE(now, was);
    EXPECT_DOUBLE_EQ(image->insertionPoint().x, now.MinX + 1);
    EXPECT_DOUBLE_EQ(image->insertionPoint().y, now.MinY + 1);
    EXPECT_EQ(image->label(), QStringLiteral("BACKGROUNDIMAGE_3_1_5"));
    BackgroundImageRecord moved;
    ASSERT_TRUE(ParseBackgroundImageRecord(image->url(), moved));
    // The record shifts by exactly the distance page 5's corner moved.
    EXPECT_DOUBLE_EQ(moved.SourceX, record.SourceX + (now.MinX - was.MinX));
    EXPECT_DOUBLE_EQ(moved.SourceY, record.SourceY + (now.MinY - was.MinY));
    EXPECT_DOUBLE_EQ(moved.SourceWidth, 10);
    // The older form stays where it was.
    EXPECT_DOUBLE_EQ(older->insertionPoint().x, 0.75);
    EXPECT_EQ(older->label(), QStringLiteral("BACKGROUNDIMAGE_1_1_1"));
}

TEST_F(BackgroundImagesTest, AligningPushesBackPastRightAndTopMarginsOnly)
{
    const std::vector<PageRect> old = PageBoundaries;
    const PageRect p1 = old[1];
    // Sticking out at the right and top of page 1, and one at the left and bottom of page 2.
    auto outRightTop = MainImage(1, QStringLiteral("/a.png,0,0,1,0,1,96"), p1.MaxX - 1, p1.MaxY - 0.5, 4);
    auto outLeftBottom = MainImage(2, QStringLiteral("/b.png,0,0,1,0,1,96"), old[2].MinX - 1, old[2].MinY - 1, 2);
    AlignBackgroundImagesWithPages(old);
    // The image is pushed back until its right edge lies 0.5 inside MaxX, so x = MaxX - 4.5.
    EXPECT_DOUBLE_EQ(outRightTop->insertionPoint().x, p1.MaxX - 4 - 0.5);
    EXPECT_DOUBLE_EQ(outRightTop->insertionPoint().y, p1.MaxY - outRightTop->height() - 0.5);
    BackgroundImageRecord r;
    ParseBackgroundImageRecord(outRightTop->url(), r);
    // Its record moved as far as the image did: from 0 by (MaxX - 4.5) - (MaxX - 1) = -3.5.
    EXPECT_DOUBLE_EQ(r.SourceX, -3.5);
    // An image sticking out at the left or bottom keeps its place.
    EXPECT_DOUBLE_EQ(outLeftBottom->insertionPoint().x, old[2].MinX - 1);
    EXPECT_DOUBLE_EQ(outLeftBottom->insertionPoint().y, old[2].MinY - 1);

    // Another category on show: nothing moves.
    CurrentCategory.MainCategory = 2;
    std::vector<PageRect> shifted = old;
    shifted[2].MinX -= 5;
    AlignBackgroundImagesWithPages(shifted);
    EXPECT_DOUBLE_EQ(outLeftBottom->insertionPoint().x, old[2].MinX - 1);
}

TEST_F(BackgroundImagesTest, PlacingReplacesThePagesImageAndShowsIt)
{
    auto old = MainImage(2, QStringLiteral("/old.png"), 9, 0, 3);
    bool checked = false, buttonOn = true;
    long panelRefreshes = 0;
    // These callbacks record how placing updates the visible check, the panel and the button.
    BackgroundImageServices.ImageVisibleChecked = [&] { return checked; };
    BackgroundImageServices.CheckImageVisible = [&] { checked = true; };
    BackgroundImageServices.RefreshImagePanel = [&] { ++panelRefreshes; };
    BackgroundImageServices.EnableImageButton = [&](bool on) { buttonOn = on; };
    // A 300 by 150 picture, so a width of 6 gives a height of 3.
    const QString clipped = Picture(QStringLiteral("clip.png"), 300, 150);
    PlacePageBackgroundImage(2, 1, clipped, 9.5, 1.5, 6, QStringLiteral("/src/plan.pdf"), 9.25, 1.25, 7.5, 0.25, 2, 150);
    EXPECT_TRUE(old->isErased());
    auto image = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(MainDrawing(), 1, 2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->label(), QStringLiteral("BACKGROUNDIMAGE_1_2_2"));
    // The url is the record formatted from the source arguments, not the clipped file's path.
    EXPECT_EQ(image->url(), QStringLiteral("/src/plan.pdf,9.25,1.25,7.5,0.25,2,150"));
    EXPECT_EQ(image->layerName(), QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"));
    EXPECT_EQ(image->penStyle(), 5);
    EXPECT_EQ(image->highLight(), 0);
    EXPECT_DOUBLE_EQ(image->width(), 6);
    EXPECT_DOUBLE_EQ(image->height(), 3);
    EXPECT_EQ(image->insertionPoint(), (vd::Pt{9.5, 1.5}));
    EXPECT_TRUE(checked);
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_TRUE(buttonOn);
    // Only one image per page, behind the drawing.
    EXPECT_EQ(MainDrawing().entitiesOnLayer(BackgroundImageLayerName()).size(), 1u);
}

TEST_F(BackgroundImagesTest, TheFirstImageMakesItsLayerLocked)
{
    ASSERT_FALSE(MainDrawing().layers().find(BackgroundImageLayerName()));
    PlacePageBackgroundImage(1, 1, Picture(QStringLiteral("c.png"), 20, 10), 0.5, 0.5, 2, QStringLiteral("/s.png"), 0, 0, 1,
                             0, 1, 96);
    ASSERT_TRUE(MainDrawing().layers().find(BackgroundImageLayerName()));
    EXPECT_TRUE(MainDrawing().layers().find(BackgroundImageLayerName())->locked());
    EXPECT_TRUE(PageHasBackgroundImage(1));
}

// When the clipped file cannot be read, nothing is replaced.
TEST_F(BackgroundImagesTest, AnUnreadableClippedBitmapKeepsTheOldImage)
{
    auto old = MainImage(1, QStringLiteral("/old.png"), 0, 0, 3);
    PlacePageBackgroundImage(1, 1, Path(QStringLiteral("missing.png")), 0, 0, 1, QStringLiteral("/x.png"), 0, 0, 1, 0, 1, 96);
    EXPECT_FALSE(old->isErased());
}

TEST_F(BackgroundImagesTest, RendersOnePdfPageAtTheDpi)
{
    const QString pdf = Pdf(QStringLiteral("three.pdf"), 3);
    EXPECT_EQ(PdfPageCount(pdf), 3);
    const QString out = Path(QStringLiteral("page2.bmp"));
    // At 72 DPI a letter page is 612 by 792 pixels, and 0 means success.
    ASSERT_EQ(RenderPDFPageToImageFile(pdf, 2, 72, out), 0);
    QImage img(out);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(612, 792));
    // The fixture fills page n with grey 40 * n, so page 2 reads 80.
    EXPECT_EQ(qGray(img.pixel(300, 400)), 80);

    // A page past the end returns 2, as does a file that is no PDF; neither writes the output
    // file.
    EXPECT_EQ(RenderPDFPageToImageFile(pdf, 4, 72, Path(QStringLiteral("none.bmp"))), 2);
    const QString notPdf = TextFile(QStringLiteral("fake.pdf"));
    // A file that is no PDF gives a page count of -1.
    EXPECT_EQ(PdfPageCount(notPdf), -1);
    EXPECT_EQ(RenderPDFPageToImageFile(notPdf, 1, 72, Path(QStringLiteral("none2.bmp"))), 2);
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("none.bmp"))));
}

} // namespace
