/*
 * Tests the image picker helpers: how the file browser's start folder, file name and type filter
 * are chosen from the current picture and a remembered type, and a scripted run of the modal
 * browser. They also cover the minimum-size check and how a picture file is attached to an image
 * entity. Picture writes real image files into the fixture's folder so the functions under test
 * read actual pictures. ModalScript runs its callbacks against the modal browser while it is
 * shown, and Done reports whether they all ran.
 */
#include "browser_test_util.h"

#include "document/browser/image_picker.h"
#include "platform/vd/vd.h"
#include "shell/core/fileio.h"

#include <QImage>
#include <QLineEdit>

namespace {
class ImagePickerTest : public BrowserTest
{
protected:
    // Writes a solid red w by h picture to folder/name and returns its path; a failed save fails
    // the test but the path is still returned.
    QString Picture(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
};
} // namespace

TEST_F(ImagePickerTest, WhereTheBrowserStarts)
{
    // The pattern of the "All Picture Files" entry is the fallback filter the cases expect
    // whenever neither the current picture nor the remembered text names a known type.
    const QString all = GetFilterPattern(GetFilterIndex(QStringLiteral("All Picture Files"), GetPictureFileFilter(false)),
                                         GetPictureFileFilter(false));
    struct Case
    {
        const char *what;
        QString current, remembered;
        ImagePickerStart expected;
    };
    // A placeholder or an unknown extension falls back to the start folder with no file name. A
    // png current picture gives its own folder, name and "png". A remembered value is kept only
    // when it is a filter pattern, not a description text.
    const std::vector<Case> cases = {
        {"no current picture", " no image selected ", "", {"/start", "", all}},
        {"a png", "/pics/house.png", "", {"/pics", "house.png", "png"}},
        {"a type the filter does not know", "/pics/house.xyz", "", {"/start", "", all}},
        {"a remembered type", "", "*.JPG;*.JPEG", {"/start", "", "*.JPG;*.JPEG"}},
        {"a remembered text no type holds", "", "JPEG FILES [*.JPG, *.JPEG]", {"/start", "", all}},
    };
    for (const Case &c : cases) {
        const ImagePickerStart s = GetImagePickerStart(c.current, QStringLiteral("/start"), false, c.remembered);
        EXPECT_EQ(s.Folder, c.expected.Folder) << c.what;
        EXPECT_EQ(s.FileName, c.expected.FileName) << c.what;
        EXPECT_EQ(s.Filter, c.expected.Filter) << c.what;
    }
}

TEST_F(ImagePickerTest, PickingHandsBackThePathAndAReusableType)
{
    const QString png = Picture(QStringLiteral("house.png"), 4, 4);
    Picture(QStringLiteral("yard.jpg"), 4, 4);
    QString chosen;
    QString picked;
    {
        ModalScript script({[&](QWidget *w) {
            frmLoad *b = AsBrowser(w);
            EXPECT_EQ(b->windowTitle(), "Load Image File");
            EXPECT_EQ(b->txtFileName()->text(), "house.png");
            EXPECT_EQ(b->ctcomboFileType()->currentText(), "PNG [*.png]");
            // The test expects index 0 to hand back the preselected file and index 1 (below) to
            // hand back an empty path.
            b->Command1_Click(0);
        }});
        picked = PickImageFile(png, QStringLiteral("/nowhere"), false, QString(), chosen);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(picked, png);
    // The chosen type comes back as an upper-case pattern, the same form the remembered-text case
    // above accepts.
    EXPECT_EQ(chosen, "*.PNG");

    // The chosen type is preselected the next time.
    QString again;
    {
        ModalScript script({[&](QWidget *w) {
            EXPECT_EQ(AsBrowser(w)->ctcomboFileType()->currentText(), "PNG [*.png]");
            AsBrowser(w)->Command1_Click(1);
        }});
        // The same string is passed as the remembered type and as the output, so a cancelled pick
        // must leave it unchanged.
        again = PickImageFile(QStringLiteral("No Image Selected"), folder, false, chosen, chosen);
    }
    EXPECT_EQ(again, "");
    EXPECT_EQ(chosen, "*.PNG");
}

TEST_F(ImagePickerTest, MinimumSizes)
{
    struct Case
    {
        long w, h, minW, minH;
        bool below;
    };
    // Either side under its minimum is enough, and equal to the minimum is not below. A 0x0 size
    // is not reported as below, and zero minimums never flag anything.
    for (const Case &c : {Case{10, 200, 16, 16, true}, Case{200, 10, 16, 16, true}, Case{16, 16, 16, 16, false},
                          Case{0, 0, 16, 16, false}, Case{10, 10, 0, 0, false}})
        EXPECT_EQ(IsImageBelowMinimum(c.w, c.h, c.minW, c.minH), c.below) << c.w << "x" << c.h;
}

TEST_F(ImagePickerTest, ImageObjects)
{
    vd::Document doc;
    auto image = vd::createEntity(vd::EntityKind::Image, &doc);
    doc.add(image);
    auto img = vd::entityCast<vd::ImageEnt>(image);
    img->setWidth(5);
    img->setHeight(5);
    std::array<long, 2> size{};

    const QString tall = Picture(QStringLiteral("tall.png"), 96, 192);
    // Returns 0 and fills size with width then height; a path that does not load as a picture
    // returns 1.
    ASSERT_EQ(GetImagePixelSize(tall, size), 0);
    EXPECT_EQ(size, (std::array<long, 2>{96, 192}));
    EXPECT_EQ(GetImagePixelSize(folder + QStringLiteral("/notes.txt"), size), 1);

    // Too small for the minimums: the entity stays as it was.
    const QString thin = Picture(QStringLiteral("thin.png"), 10, 200);
    // Result 2 means the picture is under the minimums; the entity's file name and width must stay
    // as they were.
    EXPECT_EQ(SetImageObjectFile(image, QStringLiteral("L"), thin, true, 16, 16, size), 2);
    EXPECT_EQ(img->imageFileName(), "");
    EXPECT_EQ(img->width(), 5);

    // Result 1 covers both an unreadable file and an entity that is not an image.
    EXPECT_EQ(SetImageObjectFile(image, QStringLiteral("L"), folder + QStringLiteral("/notes.txt"), true, 0, 0, size), 1);
    auto line = vd::createEntity(vd::EntityKind::Line, &doc);
    EXPECT_EQ(SetImageObjectFile(line, QStringLiteral("L"), tall, true, 0, 0, size), 1);

    // Sized to the picture at the screen's resolution.
    ASSERT_EQ(SetImageObjectFile(image, QStringLiteral("IMAGE LABEL"), tall, true, 16, 16, size), 0);
    EXPECT_EQ(img->imageFileName(), tall);
    EXPECT_EQ(img->label(), "IMAGE LABEL");
    // Size is pixels divided by the screen's pixels per inch, e.g. 96 px at 96 per inch gives 1.0
    // wide and 192 px gives 2.0 high.
    EXPECT_DOUBLE_EQ(img->width(), 96 / ScreenPixelsPerInchX());
    EXPECT_DOUBLE_EQ(img->height(), 192 / ScreenPixelsPerInchY());
    if (ScreenPixelsPerInchX() == 96) {
        EXPECT_DOUBLE_EQ(img->width(), 1.0);
        EXPECT_DOUBLE_EQ(img->height(), 2.0);
    }
    // A successful attach also registers the picture in the document's image table under its path.
    EXPECT_NE(doc.images().find(tall), nullptr);

    // Without sizing the entity keeps its size.
    img->setWidth(3);
    // With sizing off and zero minimums, the thin picture is accepted and the width set above is
    // left alone.
    ASSERT_EQ(SetImageObjectFile(image, QStringLiteral("L"), thin, false, 0, 0, size), 0);
    EXPECT_EQ(img->width(), 3);
}
