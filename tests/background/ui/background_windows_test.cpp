/*
 * Drives the background-image windows, the PDF page picker and the background image editor,
 * through their public members and simulated clicks. File picking, messages and the picker dialog
 * are replaced through BackgroundEditorServices, so no real dialog waits for input. The fixture
 * resets those services before and after each test and records every message as "title: prompt".
 * Tests cover what the editor shows for empty and filled pages, and how OK, Cancel and Clear are
 * applied back to the project by ApplyBackgroundImageEditorResult. They also cover placement
 * tools, one-pixel steps, undo order, layer freezing kept within the editor, the main view after
 * the modal editor closes, and the menu toggle that hides a page image.
 */
#include "background/model/background_images.h"
#include "background/model/editor_page.h"
#include "background/ui/background_commands.h"
#include "background/ui/frm_background_image_editor.h"
#include "background/ui/frm_pdf_page_select.h"
#include "../model/background_fixture.h"
#include "canvas/model/tool_services.h"
#include "platform/view/drawing_view.h"
#include "shell/core/numbers.h"
#include "shell/window/command_services.h"
#include "shell/window/main_services.h"
#include "shell/core/settings.h"
#include "document/model/main_drawing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// A click with the mouse as the user makes it: press, then release over the button.
void Click(QWidget *w)
{
    // Real press and release events sent at the widget's centre run the same handlers a user's
    // click does, unlike calling click() directly.
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Writes a window's picture for a look at it (QUORVEL_SHOTS names the folder).
void Shot(QWidget &w, const QString &name)
{
    // With the variable unset or empty, no picture is written.
    const QByteArray folder = qgetenv("QUORVEL_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name);
}

class PdfPickerTest : public BackgroundTest
{
};

TEST_F(PdfPickerTest, ThreePagesNavigateAndOnePageAsksForTheDpiOnly)
{
    frmPDFPageSelect picker;
    // Setup returns 0 for a PDF it opens, and -1 for a file that is not a PDF, as the last check
    // of this test shows.
    ASSERT_EQ(picker.Setup(Pdf(QStringLiteral("three.pdf"), 3), false), 0);
    EXPECT_EQ(picker.PRV_RetPDFTotalPages, 3);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("PDF Page Selection    [ three ]"));
    EXPECT_FALSE(picker.picPageSelect()->isHidden());
    EXPECT_TRUE(picker.picDPI()->isHidden());
    // Page 1 is selected first, so the previous-page button starts disabled.
    EXPECT_FALSE(picker.cmdPageSelect(0)->isEnabled());
    // Three next-page clicks on a three-page file stop at page 3, and the next-page button then
    // turns disabled.
    picker.cmdPageSelect_Click(1);
    picker.cmdPageSelect_Click(1);
    picker.cmdPageSelect_Click(1); // not beyond the count
    EXPECT_EQ(picker.PRV_RetPageNumber, 3);
    EXPECT_EQ(picker.lblPageNumber()->text(), QStringLiteral("Page 3 of 3"));
    EXPECT_FALSE(picker.cmdPageSelect(1)->isEnabled());
    EXPECT_TRUE(picker.cmdPageSelect(0)->isEnabled());
    EXPECT_EQ(picker.lblDescription()->text(), QStringLiteral("Select the page that you would like to use for the image."));
    // The picker is shown at a fixed size so the preview box has real dimensions to fit the page
    // into.
    picker.resize(600, 500);
    picker.show();
    picker.RenderPDFPage();
    // A letter page is reduced to fit the box and centred.
    const QRect page = picker.PreviewPageRect();
    ASSERT_FALSE(page.isEmpty());
    const QSize box = picker.picPDF()->size();
    EXPECT_LE(page.height(), box.height());
    EXPECT_NEAR(page.center().x(), box.width() / 2, 2);
    Shot(picker, QStringLiteral("pdf_picker.png"));
    picker.close(); // the close box is Cancel
    EXPECT_EQ(picker.PRV_RetButton, 1);

    frmPDFPageSelect one;
    // The stored DPI of 1000 is read by Setup, clamped to 300 and shown as option 4; clicking
    // option 1 then selects 150.
    WriteIniSetting(QStringLiteral("PDFPageSelect"), QStringLiteral("Image DPI"), QStringLiteral("1000"));
    ASSERT_EQ(one.Setup(Pdf(QStringLiteral("one.pdf"), 1), true), 0);
    EXPECT_TRUE(one.picPageSelect()->isHidden());
    EXPECT_EQ(one.lblDescription()->text(), QStringLiteral("Select the DPI setting that you would like to use for the image."));
    EXPECT_EQ(one.PRV_RetDPI, 300); // 1000 is taken as the highest
    EXPECT_TRUE(one.ctoptImageDPI(4)->isChecked());
    one.ctoptImageDPI(1)->click();
    EXPECT_EQ(one.PRV_RetDPI, 150);

    frmPDFPageSelect bad;
    EXPECT_EQ(bad.Setup(TextFile(QStringLiteral("no.pdf")), true), -1);
}

TEST(PdfPickerDpiTest, StoredDpiIsClampedAndOnlyTheFiveSelectAnOption)
{
    // Values above 300 become 300, values below 96 become 96, and text that is not a number falls
    // back to 96.
    EXPECT_EQ(ClampedImageDpi(QStringLiteral("1000")), 300);
    EXPECT_EQ(ClampedImageDpi(QStringLiteral("50")), 96);
    EXPECT_EQ(ClampedImageDpi(QStringLiteral("junk")), 96);
    // Only the five option values map to an index; 120 matches none and gives -1, while 250 is
    // option 3.
    EXPECT_EQ(DpiOptionIndex(120), -1);
    EXPECT_EQ(DpiOptionIndex(250), 3);
}

class EditorWindowTest : public BackgroundTest
{
protected:
    // Each test starts from the default services, with ShowMessage replaced so that messages are
    // recorded instead of shown, and every message answers 1.
    void SetUp() override
    {
        BackgroundTest::SetUp();
        ResetBackgroundEditorServices();
        BackgroundEditorServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
    }
    void TearDown() override
    {
        // The services are reset again so that stubs capturing this fixture do not outlive it.
        ResetBackgroundEditorServices();
        BackgroundTest::TearDown();
    }
    // A page image in the project with a picture source.
    std::shared_ptr<vd::ImageEnt> StoredImage(long page, double x, double y, double w, double rotation, long dpi)
    {
        // The 400x300 source makes every stored image 4:3, so a width of 4 gives a height of 3.
        const QString source = Picture(QStringLiteral("src%1.png").arg(page), 400, 300, Qt::darkCyan);
        return MainImage(page, FormatBackgroundImageRecord({source, x, y, w, rotation, 1, dpi}), x, y, w);
    }
    QStringList messages;
};

TEST_F(EditorWindowTest, AnEmptyPageOffersOnlyBrowse)
{
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    EXPECT_EQ(editor.lblFileName()->text(), QStringLiteral("<No Image Loaded>"));
    EXPECT_EQ(editor.lblAngle()->text(), QStringLiteral("Angle:"));
    EXPECT_TRUE(editor.lblPositionLeft()->text().isEmpty());
    EXPECT_TRUE(editor.lblSizeHeight()->text().isEmpty());
    EXPECT_TRUE(editor.ctcmdBackgroundImageBrowse()->isEnabled());
    EXPECT_FALSE(editor.ctcmdBackgroundImageClear()->isEnabled());
    EXPECT_FALSE(editor.PositionToolbar()->isEnabled());
    EXPECT_FALSE(editor.Command1(0)->isEnabled());
    EXPECT_TRUE(editor.ctoptBackgroundImageDPI(1)->isChecked()); // the "DPI" default 150
    EXPECT_TRUE(messages.isEmpty());
    // Enabled buttons have blue captions; a disabled one is drawn grey, as disabled.
    editor.show();
    // A pixel counts as blue when its blue channel exceeds both red and green by more than 80.
    const auto bluePixels = [](QWidget *button) {
        const QImage image = button->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > c.red() + 80 && c.blue() > c.green() + 80;
            }
        return n;
    };
    EXPECT_GT(bluePixels(editor.ctcmdBackgroundImageBrowse()), 0);
    EXPECT_EQ(bluePixels(editor.ctcmdBackgroundImageClear()), 0);
}

TEST_F(EditorWindowTest, LabelsDpiAndOkWriteTheClippedImage)
{
    const PageRect page = PageBoundaries[1];
    // A rotation of pi/4 shows as 45 degrees, and 96 DPI selects option 0.
    auto stored = StoredImage(1, page.MinX + 1, page.MinY + 1, 4, M_PI / 4, 96);
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    ASSERT_TRUE(editor.Image());
    EXPECT_TRUE(editor.ImageIncluded());
    EXPECT_EQ(editor.lblFileName()->text(), QStringLiteral("src1.png"));
    EXPECT_EQ(editor.lblAngle()->text(), QStringLiteral("Angle:  45") + QChar(0x00B0));
    EXPECT_TRUE(editor.ctoptBackgroundImageDPI(0)->isChecked());
    editor.RotateImageProcedure(editor.Image(), -30, 0);
    editor.SetAngleLabel(editor.Image());
    EXPECT_EQ(editor.lblAngle()->text(), QStringLiteral("Angle: -30") + QChar(0x00B0));

    // Command1 index 0 is OK and index 1 is Cancel.
    editor.Command1_Click(0);
    EXPECT_FALSE(editor.PRV_Cancel);
    EXPECT_EQ(editor.PRV_RetError, 0);
    ASSERT_FALSE(editor.PRV_RetClippedImagePath.isEmpty());
    EXPECT_DOUBLE_EQ(editor.PRV_RetSourceImageWidth, 4);
    // The -30 degrees set above is returned in radians, as -pi/6.
    EXPECT_NEAR(editor.PRV_RetSourceImageRotation, -M_PI / 6, 1e-6);

    // Applying the result replaces the stored image with a new entity of the clipped width. Its
    // record keeps the DPI and the new rotation, and the temporary clipped file is deleted.
    ApplyBackgroundImageEditorResult(1, editor);
    auto placed = vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(MainDrawing(), 1, 1));
    ASSERT_TRUE(placed);
    EXPECT_NE(placed, stored);
    EXPECT_DOUBLE_EQ(placed->width(), editor.PRV_RetClippedImageWidth);
    BackgroundImageRecord r;
    ASSERT_TRUE(ParseBackgroundImageRecord(placed->url(), r));
    EXPECT_EQ(r.Dpi, 96);
    EXPECT_NEAR(r.SourceRotation, -M_PI / 6, 1e-6);
    EXPECT_FALSE(QFileInfo::exists(editor.PRV_RetClippedImagePath)); // deleted after placing
}

TEST_F(EditorWindowTest, ClearThenOkRemovesTheImageAndCancelKeepsIt)
{
    const PageRect page = PageBoundaries[2];
    StoredImage(2, page.MinX + 1, page.MinY + 1, 4, 0, 150);
    {
        frmBackgroundImageEditor editor;
        editor.Setup(2);
        editor.ClearClick();
        EXPECT_TRUE(editor.Command1(0)->isEnabled()); // Ok removes what the page had
        editor.Command1_Click(1);
        EXPECT_TRUE(editor.PRV_Cancel);
        ApplyBackgroundImageEditorResult(2, editor);
        EXPECT_TRUE(PageHasBackgroundImage(2));
    }
    frmBackgroundImageEditor editor;
    editor.Setup(2);
    editor.ClearClick();
    editor.Command1_Click(0);
    // OK after Clear writes no clipped file, and applying that result removes the page's image.
    EXPECT_TRUE(editor.PRV_RetClippedImagePath.isEmpty());
    ApplyBackgroundImageEditorResult(2, editor);
    EXPECT_FALSE(PageHasBackgroundImage(2));
}

TEST_F(EditorWindowTest, BrowseLoadsAPdfPageThroughThePicker)
{
    const QString pdf = Pdf(QStringLiteral("plans.pdf"), 3);
    // Every browse returns the PDF. The first picker stub moves to page 2 and then cancels, so
    // nothing is loaded.
    BackgroundEditorServices.PickImageFile = [&](const QString &, const QString &, QString &) { return pdf; };
    long pickerShown = 0;
    BackgroundEditorServices.ShowPdfPicker = [&](frmPDFPageSelect &picker) {
        ++pickerShown;
        picker.cmdPageSelect_Click(1);
        picker.Command1(1)->click(); // Cancel
    };
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    editor.BrowseClick();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_FALSE(editor.Image()); // cancelled: nothing loaded

    // The second picker stub accepts page 2 instead, and DPI option 0 is chosen before browsing.
    BackgroundEditorServices.ShowPdfPicker = [&](frmPDFPageSelect &picker) {
        picker.cmdPageSelect_Click(1);
        picker.Command1(0)->click();
    };
    editor.ctoptBackgroundImageDPI(0)->click();
    editor.BrowseClick();
    auto image = editor.Image();
    ASSERT_TRUE(image);
    EXPECT_EQ(editor.PRV_RetSourceImagePDFPageNumber, 2);
    EXPECT_DOUBLE_EQ(image->height(), 10); // 11 - 2 x 0.5
    EXPECT_EQ(editor.lblFileName()->text(), QStringLiteral("plans.pdf"));
    // Rendering the chosen page leaves no file in the temporary folder.
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    editor.resize(1000, 760);
    editor.show();
    editor.ZoomView(3, true, false);
    Shot(editor, QStringLiteral("background_editor.png"));
}

TEST_F(EditorWindowTest, PlacementTools)
{
    Grid(1, 1, 0.5f, 0.5f, 1.0f, 0.5f, 2); // landscape letter, left margin 1
    const PageRect page = PageBoundaries[1];
    StoredImage(1, page.MinX + 2, page.MinY + 2, 4, 0, 150); // 4 x 3
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    auto image = editor.Image();
    ASSERT_TRUE(image);

    editor.AlignImage(4); // lower right: right edge 1 inch (the left margin) inside
    EXPECT_NEAR(image->bbox().xmax, page.MaxX - 1, 1e-9);
    // The same alignment puts the bottom edge at the page's minimum plus 0.5.
    EXPECT_NEAR(image->bbox().ymin, page.MinY + 0.5, 1e-9);
    // Alignments 2 and 3 both put the top edge 0.5 below the page's top.
    editor.AlignImage(2);
    const double top2 = image->bbox().ymax;
    editor.AlignImage(3);
    EXPECT_NEAR(image->bbox().ymax, top2, 1e-9);
    EXPECT_NEAR(top2, page.MaxY - 0.5, 1e-9);

    const vd::Pt before = image->insertionPoint();
    // Direction 2 moves the image right by 0.25, and direction 4 moves it down by 0.5.
    editor.NudgeImage(2, 0.25);
    editor.NudgeImage(4, 0.5);
    EXPECT_NEAR(image->insertionPoint().x, before.x + 0.25, 1e-9);
    EXPECT_NEAR(image->insertionPoint().y, before.y - 0.5, 1e-9);

    // The stub answers 8 only to a request of SetupType 22 and 0 to anything else.
    ToolServices.AskCustomSize = [](const CustomSizeRequest &request) {
        CustomSizeResult r;
        r.Canceled = false;
        r.ReturnValue0 = request.SetupType == 22 ? 8 : 0;
        return r;
    };
    editor.SetCustomSize(true);
    // A width of 8 keeps the 4:3 aspect, so the height becomes 6.
    EXPECT_DOUBLE_EQ(image->width(), 8);
    EXPECT_DOUBLE_EQ(image->height(), 6);
    editor.SetCustomSize(false); // 0: nothing changes
    EXPECT_DOUBLE_EQ(image->height(), 6);

    // RotateButton(8) switches the buttons to clockwise, after which the same two steps bring the
    // angle back to 0.
    editor.RotateImageProcedure(image, 10, 0);
    editor.RotateButton(2);
    EXPECT_NEAR(image->rotation(), 15 * M_PI / 180, 1e-6);
    editor.RotateButton(8); // clockwise now
    EXPECT_TRUE(editor.RotateClockwise());
    editor.RotateImageProcedure(image, 10, 0);
    editor.RotateButton(2);
    EXPECT_NEAR(image->rotation(), 0, 1e-6);

    editor.SizeButton(4); // landscape letter less 2 x left margin (which is the top one turned)
    EXPECT_NEAR(image->bbox().xmax - image->bbox().xmin, 11 - 2 * 0.5, 1e-9);

    // An angle of 360 is rejected with a message, while -90 is accepted and stored as -pi/2.
    editor.cteditBackgroundImageRotate()->setText(QStringLiteral("360"));
    editor.SetDegreesClick();
    EXPECT_EQ(messages.value(0), QStringLiteral("Valid Angles: Valid angles are -359.99 to 359.99."));
    editor.cteditBackgroundImageRotate()->setText(QStringLiteral("-90"));
    editor.SetDegreesClick();
    EXPECT_NEAR(image->rotation(), -M_PI / 2, 1e-6);
}

TEST_F(EditorWindowTest, DisplayAreasFreezeTheEditorsLayersOnly)
{
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    // This test checks category layer 4.
    const QString power = GetCategoryLayerName(1, 4);
    ASSERT_TRUE(editor.Drawing().layers().find(power) || !editor.ctchkBackgroundImageLayers(4)->isEnabled());
    // When the page has nothing for the check box, the box is disabled and unchecked, and the test
    // stops there.
    if (!editor.ctchkBackgroundImageLayers(4)->isEnabled()) {
        EXPECT_FALSE(editor.ctchkBackgroundImageLayers(4)->isChecked());
        return;
    }
    // Ticking the box freezes the editor's copy of the layer only; the project's layer stays
    // thawed.
    editor.ctchkBackgroundImageLayers(4)->click();
    EXPECT_TRUE(editor.Drawing().layers().find(power)->frozen());
    if (vd::Layer *main = MainDrawing().layers().find(power)) {
        EXPECT_FALSE(main->frozen());
    }
}

// The nudge and size steps are one screen pixel: every click moves once and shows it.
TEST_F(EditorWindowTest, EachClickOnAnArrowOrTheGrowButtonIsOneVisibleStep)
{
    // The measurement settings are saved here and put back at the end so other tests see the
    // originals.
    const ProjectMeasurementInfo keep = ProjectMeasurement;
    ProjectMeasurement.DisplayFormatAccuracy[0] = 16; // the new-project template's sixteenths
    const PageRect page = PageBoundaries[1];
    StoredImage(1, page.MinX + 0.5, page.MinY + 0.5, 4, 0, 150); // 4 x 3
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    editor.resize(1000, 760);
    editor.show();
    editor.ZoomView(3, true, false);
    auto image = editor.Image();
    ASSERT_TRUE(image);
    // The step is one screen pixel in drawing units at this zoom, and it must be below a
    // sixteenth.
    const double step = editor.VDPro1()->control().pixelSize();
    ASSERT_GT(step, 0);
    ASSERT_LT(step, 1.0 / 16);

    const double x0 = image->insertionPoint().x;
    QStringList lefts{editor.lblPositionLeft()->text()};
    for (int i = 0; i < 3; ++i) {
        Click(editor.PositionButton(2));
        lefts << editor.lblPositionLeft()->text();
    }
    EXPECT_NEAR(editor.Image()->insertionPoint().x, x0 + 3 * step, 1e-9);
    // removeDuplicates returning 0 means the starting label and all three labels after the clicks
    // differ.
    EXPECT_EQ(lefts.removeDuplicates(), 0) << lefts.join(QStringLiteral(" | ")).toStdString();

    const QString width = editor.lblSizeWidth()->text(), height = editor.lblSizeHeight()->text();
    Click(editor.SizeToolButton(1));
    image = editor.Image();
    // Growing by one step adds the step to the width and 0.75 of it to the height, keeping 4:3.
    EXPECT_NEAR(image->width(), 4 + step, 1e-9);
    EXPECT_NEAR(image->height(), 3 + step * 0.75, 1e-9);
    EXPECT_NE(editor.lblSizeWidth()->text(), width);
    EXPECT_NE(editor.lblSizeHeight()->text(), height);
    ProjectMeasurement = keep;
}

TEST_F(EditorWindowTest, UndoTakesBackEachChangeOneAtATime)
{
    const PageRect page = PageBoundaries[1];
    StoredImage(1, page.MinX + 1, page.MinY + 1, 4, 0, 150);
    const QString other = Picture(QStringLiteral("other.png"), 200, 100, Qt::red);
    BackgroundEditorServices.PickImageFile = [&](const QString &, const QString &, QString &) { return other; };
    frmBackgroundImageEditor editor;
    editor.Setup(1);
    editor.show();
    EXPECT_FALSE(editor.UndoButton()->isEnabled());
    const vd::Pt start = editor.Image()->insertionPoint();
    const QString picture = editor.Image()->imageFileName();

    // Four changes are made; each undo click below takes back one of them, newest first.
    Click(editor.PositionButton(2)); // one step
    Click(editor.SizeToolButton(1)); // one step
    editor.BrowseClick();                                        // a new picture
    editor.ClearClick();                                         // and it goes
    EXPECT_FALSE(editor.Image());
    ASSERT_TRUE(editor.UndoButton()->isEnabled());

    editor.UndoButton()->click();
    ASSERT_TRUE(editor.Image());
    EXPECT_EQ(editor.lblFileName()->text(), QStringLiteral("other.png"));
    editor.UndoButton()->click();
    ASSERT_TRUE(editor.Image());
    EXPECT_EQ(editor.Image()->imageFileName(), picture); // the first picture is still there
    EXPECT_GT(editor.Image()->width(), 4);
    editor.UndoButton()->click();
    EXPECT_DOUBLE_EQ(editor.Image()->width(), 4);
    editor.UndoButton()->click();
    EXPECT_DOUBLE_EQ(editor.Image()->insertionPoint().x, start.x);
    EXPECT_FALSE(editor.UndoButton()->isEnabled());
    // Once every change is undone, the button turns disabled and the image shows its grips again.
    EXPECT_TRUE(editor.Image()->showGrips());
}

TEST_F(EditorWindowTest, DisplayAreasOfAnEmptyPageCanBeSwitched)
{
    // All six category layers exist in the project but hold nothing, and page 3 has no image.
    for (int i = 0; i < 6; ++i) // the project's layers, nothing drawn on them
        if (!MainDrawing().layers().find(GetCategoryLayerName(1, i)))
            MainDrawing().layers().add(GetCategoryLayerName(1, i));
    frmBackgroundImageEditor editor;
    editor.Setup(3);
    for (int i = 0; i < 6; ++i) {
        const QString layer = GetCategoryLayerName(1, i);
        EXPECT_TRUE(editor.ctchkBackgroundImageLayers(i)->isEnabled()) << layer.toStdString();
        EXPECT_TRUE(editor.ctchkBackgroundImageLayers(i)->isChecked()) << layer.toStdString();
    }
}

// The canvas comes back as the user left it, whatever the editor did.
TEST_F(EditorWindowTest, TheMainViewIsRestoredWhenTheEditorCloses)
{
    const PageRect page = PageBoundaries[4];
    StoredImage(4, page.MinX + 1, page.MinY + 1, 4, 0, 96);
    MainDrawingView &view = MainView();
    view.SetView(QPointF(3.25, -7.5), 2.5);
    // The zero-delay timer fires once the modal editor's event loop is running. It nudges the
    // image right by 0.5 and presses OK.
    QTimer::singleShot(0, [] {
        if (auto *editor = qobject_cast<frmBackgroundImageEditor *>(QApplication::activeModalWidget())) {
            editor->NudgeImage(2, 0.5);
            editor->Command1(0)->click();
        }
    });
    // SetBackgroundImageProcedure opens the editor modally and returns after the timer's OK.
    SetBackgroundImageProcedure(4);
    auto placed = GetBackGroundImageObject(MainDrawing(), 2, 1);
    ASSERT_TRUE(placed);
    // The placed image sits 0.5 right of where it was stored, within a tolerance of 0.02.
    EXPECT_NEAR(placed->bbox().xmin, page.MinX + 1.5, 0.02);
    // The view centre and size set before opening the editor are restored exactly.
    EXPECT_DOUBLE_EQ(view.ViewCenter().x(), 3.25);
    EXPECT_DOUBLE_EQ(view.ViewCenter().y(), -7.5);
    EXPECT_DOUBLE_EQ(view.ViewSize(), 2.5);
}

// The Background Image menu's "Show Page n Image" hides and shows the page's image.
TEST_F(EditorWindowTest, ShowPageImageHidesAndShowsIt)
{
    const PageRect page = PageBoundaries[2];
    auto image = StoredImage(2, page.MinX + 1, page.MinY + 1, 4, 0, 150);
    // Installs the handlers that MainServices and CommandServices use below.
    InstallBackgroundImages();
    long refreshed = 0;
    BackgroundImageServices.RefreshImagePanel = [&] { ++refreshed; };
    EXPECT_TRUE(MainServices.PageBackgroundImageShown(2));
    EXPECT_FALSE(MainServices.PageBackgroundImageShown(1)); // no image there

    // Each toggle flips the highlight between 2, hidden, and 0, shown, and refreshes the image
    // panel once. A page without an image triggers no refresh.
    CommandServices.ToggleBackgroundImageShown(2);
    EXPECT_EQ(image->highLight(), 2);
    EXPECT_FALSE(MainServices.PageBackgroundImageShown(2));
    CommandServices.ToggleBackgroundImageShown(2);
    EXPECT_EQ(image->highLight(), 0);
    EXPECT_EQ(refreshed, 2);
    CommandServices.ToggleBackgroundImageShown(1); // nothing to show: nothing happens
    EXPECT_EQ(refreshed, 2);
    // The global services are reset so later tests do not see this test's handlers.
    ResetCommandServices();
    MainServices = MainWindowServices();
}

} // namespace
