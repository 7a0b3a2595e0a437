/*
 * Tests the editor-page model in four areas. It checks the search for the largest bitmap a save
 * accepts, and loading a picture into an editor document. It checks saving the part of a page
 * image that overlaps the page's clip box, and rebuilding a page in the editor from the project's
 * stored image record. Each fixture test uses its own vd::Document called editor and reaches the
 * project through MainDrawing and BackgroundTest helpers such as Grid, Picture, Pdf and MainImage.
 * Besides the editor's result, the page-copy test checks that the project's highlight, layer
 * locks, freezes, sets and modified flag are left as they were found.
 */
#include "background/model/editor_page.h"

#include "background_fixture.h"

#include <QFileInfo>

namespace {

// The saver handed to SearchLargestBitmap is a fake that counts its calls and accepts any size
// whose longer side is within the case's limit. w and h start at -1, so a case that saves must
// overwrite both.
TEST(SearchLargestBitmapTest, FullSizeFirstThenTheLargestThatSaves)
{
    struct Case
    {
        int fw, fh, limit; // sizes with a longer side above the limit fail
        bool saved;
        // w and h are the expected size found; tries is the exact call count, or -1 where the
        // count is not checked.
        int w, h, tries;
    };
    // At 700 the 1000x500 picture shrinks to 700 on its longer side, and the 2:1 aspect gives 350
    // for the shorter side. A limit of 0 rejects every size, so the search must report failure
    // rather than loop.
    const Case cases[] = {
        {1000, 500, 100000, true, 1000, 500, 2}, // full size saves: tried twice
        {1000, 500, 700, true, 700, 350, -1},
        {300, 900, 1, true, 0, 1, -1},         // 1 pixel on the longer side; the shorter stays 1
        {300, 900, 0, false, 0, 0, -1},        // nothing saves: still ends
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        int tries = 0, w = -1, h = -1;
        const bool saved = SearchLargestBitmap(
            c.fw, c.fh,
            [&](int tw, int th) {
                ++tries;
                return std::max(tw, th) <= c.limit;
            },
            w, h);
        EXPECT_EQ(saved, c.saved);
        if (c.saved) {
            // The longer side is compared first, so the case with an expected width of 0 still has
            // its size checked.
            EXPECT_EQ(std::max(w, h), std::max(c.w, c.h));
            // An expected width of 0 skips the exact width check and leaves only the longer-side
            // and height checks.
            if (c.w) {
                EXPECT_EQ(w, c.w);
            }
            EXPECT_EQ(h, c.h);
        }
        if (c.tries > 0) {
            EXPECT_EQ(tries, c.tries);
        }
        // Every case, including the one where nothing saves, must end in fewer than 40 calls.
        EXPECT_LT(tries, 40);
    }
}

// Gives each test a fresh editor document alongside the project that BackgroundTest sets up.
class EditorPageTest : public BackgroundTest
{
protected:
    vd::Document editor;
};

TEST_F(EditorPageTest, ANewPictureFillsTheClipBoxHeightFromItsCorner)
{
    Grid(1, 1, 1.0f, 0.5f, 0.75f, 0.5f);
    const QString pic = Picture(QStringLiteral("photo.png"), 400, 200);
    // An empty string from LoadEditorImage means success; any other text is the message for the
    // user.
    ASSERT_EQ(LoadEditorImage(editor, 1, pic, pic), QString());
    auto image = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(editor, 1, 1));
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->height(), 9); // 11 - 2 x top margin
    // A 400x200 picture has a 2:1 aspect, so a height of 9 gives a width of 18.
    EXPECT_DOUBLE_EQ(image->width(), 18);
    const PageRect page = PageBoundaries[1];
    // The picture is placed 0.75 across and 1 up from the page's minimum corner.
    EXPECT_DOUBLE_EQ(image->insertionPoint().x, page.MinX + 0.75);
    EXPECT_DOUBLE_EQ(image->insertionPoint().y, page.MinY + 1);
    EXPECT_EQ(image->highLight(), 1);
    BackgroundImageRecord r;
    // The image's url holds a background image record, which parses back to the picture's source
    // path.
    ASSERT_TRUE(ParseBackgroundImageRecord(image->url(), r));
    EXPECT_EQ(r.SourcePath, pic);

    // Loading a file that does not exist returns the load-failure message instead of an empty
    // string.
    EXPECT_EQ(LoadEditorImage(editor, 1, Path(QStringLiteral("none.png")), QString()),
              QStringLiteral("There was a problem loading the image file. The image could not be loaded."));
    EXPECT_EQ(GetBackGroundImageObject(editor, 1, 1), nullptr); // the old one is already gone
}

TEST_F(EditorPageTest, ClippedSaveKeepsOnlyTheOverlap)
{
    Grid(1, 1);
    const PageRect page = PageBoundaries[1];
    const ClipBox clip = PageClipBox(page);
    ASSERT_EQ(LoadEditorImage(editor, 1, Picture(QStringLiteral("p.png"), 100, 100, Qt::red),
                              QStringLiteral("/p.png")), QString());
    auto image = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(editor, 1, 1));
    // A 4x4 image placed at X1-1, Y1-2 overlaps the clip box by 3 across from X1 and by 2 up from
    // Y1.
    image->setWidth(4);
    image->setHeight(4);
    image->setInsertionPoint({clip.X1 - 1, clip.Y1 - 2}); // sticks out left and below
    // With 50 pixels per unit, the 3x2 overlap becomes a 150x100 bitmap, and its centre pixel
    // falls on the red picture.
    ClippedImageResult r = SaveClippedImage(editor, 1, 50, TempPath);
    ASSERT_EQ(r.Error, 0);
    EXPECT_DOUBLE_EQ(r.X, clip.X1);
    EXPECT_DOUBLE_EQ(r.Y, clip.Y1);
    EXPECT_DOUBLE_EQ(r.Width, 3);
    QImage saved(r.Path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(150, 100));
    EXPECT_EQ(saved.pixel(75, 50), qRgb(255, 0, 0));
    QFile::remove(r.Path);

    // A save that fails above 40 pixels writes a smaller bitmap of the same region.
    r = SaveClippedImage(editor, 1, 50, TempPath, [](const QImage &img, const QString &path) {
        // This saver rejects any bitmap wider than 40 pixels, so the search settles on 40. The
        // reported region width stays 3 because only the bitmap shrinks.
        return img.width() <= 40 && img.save(path);
    });
    ASSERT_EQ(r.Error, 0);
    EXPECT_DOUBLE_EQ(r.Width, 3);
    EXPECT_EQ(QImage(r.Path).width(), 40);
    QFile::remove(r.Path);

    // Wholly outside: nothing written.
    image->setInsertionPoint({clip.X2 + 10, clip.Y1});
    // With the image wholly right of the clip box there is no overlap: Error is 1 and no file path
    // is returned.
    r = SaveClippedImage(editor, 1, 50, TempPath);
    EXPECT_EQ(r.Error, 1);
    EXPECT_TRUE(r.Path.isEmpty());
}

TEST_F(EditorPageTest, PageCopyRecreatesThePictureSourceAndLeavesTheProjectAsFound)
{
    const PageRect page = PageBoundaries[2];
    const QString source = Picture(QStringLiteral("source.png"), 200, 100, Qt::green);
    // The record keeps the source path, position, width 6, rotation 0.5, page 1 and 200 DPI. The
    // project's clipped copy placed by MainImage has a different position and a width of 3.
    BackgroundImageRecord record{source, page.MinX + 1, page.MinY + 2, 6, 0.5, 1, 200};
    auto main = MainImage(2, FormatBackgroundImageRecord(record), page.MinX + 1, page.MinY + 1, 3);
    main->setHighLight(2); // hidden by the properties panel
    // A line on category layer 1,0 checks that the page copy also brings the page's drawing into
    // the editor.
    auto wall = vd::createEntity(vd::EntityKind::Line, &MainDrawing());
    wall->setLayerName(GetCategoryLayerName(1, 0));
    vd::entityCast<vd::LineEnt>(wall)->setStartPoint({page.MinX + 1, page.MinY + 1});
    vd::entityCast<vd::LineEnt>(wall)->setEndPoint({page.MinX + 3, page.MinY + 3});
    MainDrawing().add(wall);
    // The project's lock states and modified flag are set or recorded here so the end of the test
    // can show they were restored.
    MainDrawing().layers().find(GetCategoryLayerName(1, 0))->setLocked(false);
    MainDrawing().layers().find(BackgroundImageLayerName())->setLocked(true);
    const bool modified = MainDrawing().modified();

    EditorSourceInfo info;
    ASSERT_EQ(CreateDocumentPage(editor, 2, info), QString());
    EXPECT_EQ(info.SourcePath, source);
    EXPECT_EQ(info.Dpi, 200);
    auto image = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(editor, 1, 2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->insertionPoint(), (vd::Pt{page.MinX + 1, page.MinY + 2}));
    EXPECT_DOUBLE_EQ(image->width(), 6);
    // The 200x100 source drawn at width 6 gives a height of 3.
    EXPECT_DOUBLE_EQ(image->height(), 3); // the source's own aspect
    EXPECT_DOUBLE_EQ(image->rotation(), 0.5);
    // Only one image definition is left in the editor, the one for the recreated source picture.
    EXPECT_EQ(editor.images().count(), 1); // the clipped copy is gone
    EXPECT_EQ(editor.entitiesOnLayer(GetCategoryLayerName(1, 0)).size(), 1u);
    // The editor's category layer comes out locked, even though the project's copy of that layer
    // was unlocked.
    EXPECT_TRUE(editor.layers().find(GetCategoryLayerName(1, 0))->locked());

    // From here on, the project must be as it was before the copy: highlight still 2, locks kept,
    // the category layer not frozen, no "temp" set and the modified flag unchanged.
    EXPECT_EQ(main->highLight(), 2);
    EXPECT_TRUE(MainDrawing().layers().find(BackgroundImageLayerName())->locked());
    EXPECT_FALSE(MainDrawing().layers().find(GetCategoryLayerName(1, 0))->frozen());
    EXPECT_EQ(MainDrawing().sets().find(QStringLiteral("temp")), nullptr);
    EXPECT_EQ(MainDrawing().modified(), modified);
}

TEST_F(EditorPageTest, PageCopyErrorsAndTheOlderForm)
{
    const PageRect page = PageBoundaries[1];
    // Missing source.
    const QString gone = Path(QStringLiteral("gone.png"));
    MainImage(1, FormatBackgroundImageRecord({gone, page.MinX, page.MinY, 4, 0, 1, 150}), page.MinX, page.MinY, 2);
    EditorSourceInfo info;
    // The error text starts with the missing path, then a blank line, then the reason.
    EXPECT_EQ(CreateDocumentPage(editor, 1, info),
              gone + QStringLiteral("\r\n\r\nThe background image's source file could not be found."));
    EXPECT_EQ(GetBackGroundImageObject(editor, 1, 1), nullptr);

    // Older form: the clipped picture itself is edited at 96 DPI.
    MainImage(3, QStringLiteral("/old/scan.png"), PageBoundaries[3].MinX + 1, PageBoundaries[3].MinY + 1, 2);
    info = {};
    EXPECT_EQ(CreateDocumentPage(editor, 3, info), QString());
    EXPECT_EQ(info.SourcePath, QStringLiteral("/old/scan.png"));
    EXPECT_EQ(info.Dpi, 96);
    EXPECT_TRUE(GetBackGroundImageObject(editor, 1, 3));

    // A page with nothing on it: paper only, no error.
    info = {};
    // A page with no image still gets its two paper entities, with no error and a DPI of 0.
    EXPECT_EQ(CreateDocumentPage(editor, 4, info), QString());
    EXPECT_EQ(info.Dpi, 0);
    EXPECT_EQ(editor.entitiesOnLayer(GetCategoryPaperLayerName(1)).size(), 2u);
}

TEST_F(EditorPageTest, PdfSourceShowsTheRenderedPageAndLeavesNoTemporaryFile)
{
    const PageRect page = PageBoundaries[1];
    const QString pdf = Pdf(QStringLiteral("plan.pdf"), 3);
    // The record asks for page 3 of the PDF, rendered at 30 DPI and placed 8.5 wide.
    MainImage(1, FormatBackgroundImageRecord({pdf, page.MinX + 0.5, page.MinY + 0.5, 8.5, 0, 3, 30}), page.MinX, page.MinY, 2);
    EditorSourceInfo info;
    ASSERT_EQ(CreateDocumentPage(editor, 1, info), QString());
    EXPECT_EQ(info.PdfPage, 3);
    auto image = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(editor, 1, 1));
    ASSERT_TRUE(image);
    EXPECT_DOUBLE_EQ(image->width(), 8.5);
    // The rendered letter page keeps its 8.5 by 11 aspect, so the height comes out close to 11.
    EXPECT_NEAR(image->height(), 11, 0.05);
    const vd::ImageDef *def = editor.images().find(image->imageFileName());
    ASSERT_TRUE(def);
    EXPECT_EQ(def->pixelWidth(), 255); // 8.5 in at 30 DPI: the page itself, not the clip
    // The temporary file the PDF page was rendered to has been removed by the time the call
    // returns.
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty());

    // A PDF that does not open.
    const QString bad = TextFile(QStringLiteral("bad.pdf"));
    MainImage(2, FormatBackgroundImageRecord({bad, 0, 0, 1, 0, 1, 96}), PageBoundaries[2].MinX, PageBoundaries[2].MinY, 1);
    // A file that is not a PDF fails with its path, a blank line and the PDF load message.
    EXPECT_EQ(CreateDocumentPage(editor, 2, info),
              bad + QStringLiteral("\r\n\r\nAn error occurred while loading the background image's PDF source file."));
}

} // namespace
