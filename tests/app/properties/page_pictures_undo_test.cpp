// The edits that carry pictures, made where the user makes them: a page's background image set,
// replaced and removed in the background image editor (opened from the Background Image menu),
// pages dropped with their images in the pane's page count, a paper too small for an image, and
// the owner's logo. Each is an undo step that gives its pictures back whole, behind the plan,
// whatever purged the drawing's image table since; a save keeps only the pictures in use. The
// editor shows the plan over the picture as the main view does.
#include "app/startup/startup.h"
#include "background/model/background_images.h"
#include "background/ui/frm_background_image_editor.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/undo_steps.h"
#include "document/ui/frm_set_page_count.h"
#include "document/ui/frm_version_info.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/circuit_commands.h"
#include "plan/ui/project_tree.h"
#include "platform/view/drawing_view.h"
#include "shell/core/options.h"
#include "editing/model/undo_history.h"
#include "output/ui/frm_paper_selection.h"
#include "platform/vd/vd.h"
#include "properties/ui/section_page.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "support/modal_handler.h"
#include "support/circuit_pick.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// A path typed into the file browser's name box, then Return.
UserAtWindows::Step TypePath(const QString &path)
{
    return [path](QWidget *browser) {
        auto *name = browser->findChild<QLineEdit *>(QStringLiteral("txtFileName"));
        ASSERT_TRUE(name);
        ClickWidget(name);
        Key(name, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : path)
            Key(name, 0, Qt::NoModifier, QString(ch));
        ASSERT_EQ(name->text(), path);
        Key(name, Qt::Key_Return);
    };
}

// A picture of one colour, written where the user keeps pictures.
QString Picture(const QString &path, QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
}

// The background image of a floor-plan page of the main drawing, none when it has none.
std::shared_ptr<vd::ImageEnt> PageImage(long page)
{
    long column = 0, row = 0;
    FloorPlanPageColumnRow(page, column, row);
    return column > 0 ? vd::entityCast<vd::ImageEnt>(GetBackGroundImageObject(MainDrawing(), row, column)) : nullptr;
}

// The colour in the middle of a picture of the drawing's image table; "none" when the table
// has no such picture.
QString PictureColour(const vd::Document &drawing, const QString &name)
{
    const vd::ImageDef *def = drawing.images().find(name);
    const QImage image = def ? QImage::fromData(def->data()) : QImage();
    if (image.isNull())
        return QStringLiteral("none");
    return image.pixelColor(image.width() / 2, image.height() / 2).name();
}

// What a page shows: its image's place, size, record and label, the colour of its picture, and
// whether it lies behind the plan (under the first wall in the drawing order); "none" for none.
std::string PageShows(long page, const vd::EntityPtr &wall)
{
    const auto image = PageImage(page);
    if (!image)
        return "none";
    const vd::Pt at = image->insertionPoint();
    return QStringLiteral("%1 at %2,%3 size %4x%5 [%6] %7%8")
        .arg(PictureColour(MainDrawing(), image->imageFileName()))
        .arg(at.x, 0, 'g', 17)
        .arg(at.y, 0, 'g', 17)
        .arg(image->width(), 0, 'g', 17)
        .arg(image->height(), 0, 'g', 17)
        .arg(image->url(), image->label())
        .arg(MainDrawing().indexOf(image.get()) < MainDrawing().indexOf(wall.get()) ? QString() : QStringLiteral(" OVER THE PLAN"))
        .toStdString();
}

class PagePicturesTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        DeskProgramTest::SetUp();
        if (!started || HasFatalFailure())
            return;
        const double f = GetScaleRatioValue();
        const std::vector<vd::EntityPtr> walls = DrawWallWithTool({3, 3}, {3 + 60 * f, 3});
        ASSERT_EQ(walls.size(), 1u);
        wall = walls.front();
        red = Picture(home.file(QStringLiteral("red.png")), {300, 200}, Qt::red);
        green = Picture(home.file(QStringLiteral("green.png")), {300, 200}, Qt::green);
        blue = Picture(home.file(QStringLiteral("blue.png")), {300, 200}, Qt::blue);
    }

    // Background Image > page n: in the editor, Browse to the picture and Ok.
    static void SetPageImage(long page, const QString &picture)
    {
        UserAtWindows user({[](QWidget *window) {
                                auto *editor = qobject_cast<frmBackgroundImageEditor *>(window);
                                ASSERT_TRUE(editor);
                                ClickWidget(editor->ctcmdBackgroundImageBrowse());
                                ClickWidget(editor->Command1(0));
                            },
                            TypePath(picture)});
        MainForm->MainMenuExecute(290 + page);
        EXPECT_TRUE(user.AllStepsRun());
        EXPECT_EQ(user.Messages, QStringList());
    }
    // Background Image > page n: in the editor, Ok at once.
    static void KeepPageImage(long page)
    {
        UserAtWindows user({[](QWidget *window) {
            auto *editor = qobject_cast<frmBackgroundImageEditor *>(window);
            ASSERT_TRUE(editor);
            ClickWidget(editor->Command1(0));
        }});
        MainForm->MainMenuExecute(290 + page);
        EXPECT_TRUE(user.AllStepsRun());
    }
    // Background Image > page n: in the editor, Clear and Ok.
    static void RemovePageImage(long page)
    {
        UserAtWindows user({[](QWidget *window) {
            auto *editor = qobject_cast<frmBackgroundImageEditor *>(window);
            ASSERT_TRUE(editor);
            ClickWidget(editor->ctcmdBackgroundImageClear());
            ClickWidget(editor->Command1(0));
        }});
        MainForm->MainMenuExecute(290 + page);
        EXPECT_TRUE(user.AllStepsRun());
    }
    // The pane's page count, a step of its combo box up or down, then Ok.
    static void StepPageCount(int key)
    {
        PageInfoControls *pane = PropertiesPageInfoSection();
        ASSERT_TRUE(pane && pane->SetPageCount->isVisible());
        UserAtWindows user({[key](QWidget *window) {
            auto *dialog = qobject_cast<frmSetPageCount *>(window);
            ASSERT_TRUE(dialog);
            Key(dialog->ctComboPageCount(), key);
            ClickWidget(dialog->Command1(0));
        }});
        ClickWidget(pane->SetPageCount);
        EXPECT_TRUE(user.AllStepsRun());
    }
    static void Undo()
    {
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        ASSERT_TRUE(KeyToFocus(Qt::Key_Z, Qt::ControlModifier));
    }
    static void Redo() { MainForm->MainMenuExecute(MenuId::Redo); }

    vd::EntityPtr wall;
    QString red, green, blue;
};

// Setting a page's image, replacing it and removing it are a step each: Undo gives back the
// picture and the place it had, behind the plan, Redo the new one; the project is modified.
TEST_F(PagePicturesTest, SettingReplacingAndRemovingAPagesImageAreStepsUndoGivesBackWhole)
{
    const long start = UndoPosition; // the wall
    MainDrawing().setModified(false);
    SetPageImage(1, red);
    const std::string redShown = PageShows(1, wall);
    ASSERT_EQ(redShown.rfind("#ff0000 at ", 0), 0u) << redShown;
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_EQ(UndoCommandCaption(), QStringLiteral("Undo Set Background Image (Floor Plans)"));
    // The editor left with Ok and nothing changed is no step.
    MainDrawing().setModified(false);
    KeepPageImage(1);
    EXPECT_EQ(PageShows(1, wall), redShown);
    EXPECT_EQ(UndoPosition, start + 1);
    EXPECT_FALSE(MainDrawing().modified());
    SetPageImage(1, blue);
    const std::string blueShown = PageShows(1, wall);
    ASSERT_EQ(blueShown.rfind("#0000ff at ", 0), 0u) << blueShown;
    RemovePageImage(1);
    EXPECT_EQ(PageShows(1, wall), "none");
    EXPECT_EQ(MainDrawing().images().count(), 0) << "the removal purges the picture";
    EXPECT_EQ(UndoPosition, start + 3);

    MainDrawing().setModified(false);
    Undo();
    EXPECT_EQ(PageShows(1, wall), blueShown);
    EXPECT_TRUE(MainDrawing().modified());
    Undo();
    EXPECT_EQ(PageShows(1, wall), redShown);
    Undo();
    EXPECT_EQ(PageShows(1, wall), "none");
    Redo();
    EXPECT_EQ(PageShows(1, wall), redShown);
    Redo();
    EXPECT_EQ(PageShows(1, wall), blueShown);
    Redo();
    EXPECT_EQ(PageShows(1, wall), "none");
}

// A page count that drops a page with its image, and a paper too small for a page's image:
// the image goes, its picture is purged (the count's own purge, or a later image removed), and
// one Undo of the change gives every image back whole where it was.
TEST_F(PagePicturesTest, ImagesAGridOrPaperChangeDeletedComeBackWhole)
{
    StepPageCount(Qt::Key_Down); // 1 to 2 pages
    ASSERT_EQ(PageInfos[1].Columns * PageInfos[1].Rows, 2);
    SetPageImage(1, red);
    SetPageImage(2, green);
    const std::string pageOne = PageShows(1, wall), pageTwo = PageShows(2, wall);
    ASSERT_EQ(pageTwo.rfind("#00ff00 at ", 0), 0u) << pageTwo;

    StepPageCount(Qt::Key_Up); // back to 1 page
    ASSERT_EQ(PageInfos[1].Columns * PageInfos[1].Rows, 1);
    EXPECT_EQ(PageShows(2, wall), "none");
    EXPECT_EQ(MainDrawing().images().count(), 1) << "page 2's picture is purged";
    Undo();
    EXPECT_EQ(PageInfos[1].Columns * PageInfos[1].Rows, 2);
    EXPECT_EQ(PageShows(1, wall), pageOne);
    EXPECT_EQ(PageShows(2, wall), pageTwo);
    Redo();
    EXPECT_EQ(PageShows(2, wall), "none");
    Undo();
    EXPECT_EQ(PageShows(2, wall), pageTwo);

    // A picture wider than A6 on page 1: A6 has room for neither image.
    SetPageImage(1, Picture(home.file(QStringLiteral("wide.png")), {600, 300}, Qt::red));
    const std::string wide = PageShows(1, wall);
    {
        PageInfoControls *pane = PropertiesPageInfoSection();
        ASSERT_TRUE(pane && pane->ChangePaper->isVisible());
        UserAtWindows user({[](QWidget *window) {
            auto *dialog = qobject_cast<frmPaperSelection *>(window);
            ASSERT_TRUE(dialog);
            ClickWidget(dialog->ctoptPaperSource(0));
            dialog->ctCombo2()->setCurrentIndex(dialog->ctCombo2()->findText(QStringLiteral("A6")));
            ClickWidget(dialog->Command1(0));
        }});
        ClickWidget(pane->ChangePaper);
        ASSERT_TRUE(user.AllStepsRun());
        ASSERT_EQ(user.Messages.size(), 1);
        EXPECT_TRUE(user.Messages[0].startsWith(QStringLiteral("Delete Background Images: "))) << user.Messages[0].toStdString();
    }
    ASSERT_EQ(PageShows(1, wall), "none");
    ASSERT_EQ(PageShows(2, wall), "none");
    // Another image set and removed purges the table.
    SetPageImage(2, blue);
    RemovePageImage(2);
    EXPECT_EQ(MainDrawing().images().count(), 0);
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(PageInfos[1].PaperName, QStringLiteral("Letter"));
    EXPECT_EQ(PageShows(1, wall), wide);
    EXPECT_EQ(PageShows(2, wall), pageTwo);
}

// The owner's logo undone after the image table was purged shows again; the saved project
// holds only the pictures something in it uses.
TEST_F(PagePicturesTest, ALogoUndoneAfterAPurgeShowsAndASaveKeepsOnlyPicturesInUse)
{
    const auto setLogo = [](const QString &picture) {
        UserAtWindows user({[](QWidget *window) {
                                auto *dialog = qobject_cast<frmVersionInfo *>(window);
                                ASSERT_TRUE(dialog);
                                ClickWidget(dialog->ctcmdBrowse());
                                ClickWidget(dialog->OkButton());
                            },
                            TypePath(picture)});
        MainForm->MainMenuExecute(180);
        EXPECT_TRUE(user.AllStepsRun());
        EXPECT_EQ(user.Messages, QStringList());
    };
    // The logo as Owner Information shows it: the colour in its middle, "none" when none.
    const auto logoShown = [] {
        QString colour = QStringLiteral("none");
        UserAtWindows user({[&colour](QWidget *window) {
            auto *dialog = qobject_cast<frmVersionInfo *>(window);
            ASSERT_TRUE(dialog);
            if (dialog->LogoShown()) {
                const QImage logo = dialog->csxLogo()->pixmap().toImage();
                colour = logo.pixelColor(logo.width() / 2, logo.height() / 2).name();
            }
            dialog->CancelButton()->click();
        }});
        MainForm->MainMenuExecute(180);
        return colour.toStdString();
    };
    setLogo(red);
    ASSERT_EQ(logoShown(), "#ff0000");
    setLogo(blue);
    ASSERT_EQ(logoShown(), "#0000ff");
    SetPageImage(1, green);
    RemovePageImage(1); // purges the red logo's picture, which nothing uses now
    Undo();
    Undo();
    Undo();
    EXPECT_EQ(logoShown(), "#ff0000");

    const QString file = ProjectsFolder() + QStringLiteral("/logo.vdf");
    UserAtWindows user({TypePath(file)});
    MainForm->MainMenuExecute(MenuId::SaveProjectAs);
    ASSERT_TRUE(user.AllStepsRun());
    ASSERT_EQ(user.Messages, QStringList());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    vd::Document project;
    ASSERT_TRUE(vd::readDrawing(project, saved.readAll()).ok());
    QStringList used, kept;
    project.forEach([&used](const vd::EntityPtr &e) {
        if (const auto image = vd::entityCast<vd::ImageEnt>(e))
            used << image->imageFileName();
    });
    for (const auto &def : project.images())
        kept << def->name();
    EXPECT_EQ(kept.join(QLatin1Char('|')).toStdString(), used.join(QLatin1Char('|')).toStdString())
        << "the blue logo and the green page image are in no file";
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(PictureColour(project, kept[0]), QStringLiteral("#ff0000"));
}

// The pixels of a view inside a part of the drawing that are white: a box that hides what lies
// behind it.
int WhitePixels(vd::DrawingView *view, const vd::Box &part)
{
    const QImage image = view->grab().toImage();
    const QRect area = QRectF(view->control().toPixel({part.xmin, part.ymax}), view->control().toPixel({part.xmax, part.ymin}))
                           .toAlignedRect()
                           .adjusted(1, 1, -1, -1);
    EXPECT_GT(area.width() * area.height(), 20) << "the part is seen";
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && QColor(image.pixel(x, y)).lightness() >= 250)
                ++white;
    return white;
}

// A circuit's ID label on a page's picture, as the main view shows it and as the background
// image editor shows the page: its text over the picture, no box of its own.
TEST_F(PagePicturesTest, TheEditorShowsALabelOverThePictureAsTheMainViewDoes)
{
    SetPageImage(1, red);
    const auto image = PageImage(1);
    ASSERT_TRUE(image);
    const vd::Pt middle = image->bbox().center();
    ASSERT_NO_FATAL_FAILURE(PickCircuitWithId(QStringLiteral("Circuit 1"), QStringLiteral("13,15 AB")));
    CentreViewOn(middle);
    ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), middle));
    vd::EntityPtr frame;
    for (const vd::EntityPtr &e : MainDrawing().entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            frame = GetTextBoxBoundary(MainDrawing(), e);
    ASSERT_TRUE(frame);
    const vd::Box label = frame->bbox();
    ASSERT_TRUE(image->bbox().contains(label)) << "the label stands on the picture";
    // The cross-hairs away from it.
    SendViewMouse(QEvent::MouseMove, MainDrawingView()->control().toWorld(QPointF(10, 10)));
    MainForm->VDPro1()->Redraw();
    EXPECT_EQ(WhitePixels(MainDrawingView(), label), 0) << "the main view";

    int inEditor = -1;
    UserAtWindows user({[&inEditor, &label](QWidget *window) {
        auto *editor = qobject_cast<frmBackgroundImageEditor *>(window);
        ASSERT_TRUE(editor);
        inEditor = WhitePixels(editor->VDPro1(), label);
        ClickWidget(editor->Command1(1));
    }});
    MainForm->MainMenuExecute(291);
    ASSERT_TRUE(user.AllStepsRun());
    EXPECT_EQ(inEditor, 0) << "the editor";
}

} // namespace
