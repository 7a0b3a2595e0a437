// The commands behind the Page Info and Scale Ratio sections, run through their buttons:
// the paper change, the page count and the scale ratio dialog.
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "document/ui/frm_scale_ratio_selection.h"
#include "document/ui/frm_set_page_count.h"
#include "editing/model/scale_objects.h"
#include "platform/vd/vd.h"
#include "properties/ui/paper_change.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_position.h"
#include "shell/core/numbers.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_test_util.h"
#include "support/temp_home.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
// Returns the first entity on the category's paper layer whose label matches exactly, or null.
vd::EntityPtr ByLabel(long category, const QString &label)
{
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer(GetCategoryPaperLayerName(category)))
        if (e->label() == label)
            return e;
    return nullptr;
}

PageRect BoxOf(long category, const QString &label)
{
    const vd::EntityPtr e = ByLabel(category, label);
    // A missing entity gives {-1, -1, -1, -1}, which no real page box equals, so the comparison
    // fails instead of crashing.
    if (!e)
        return PageRect{-1, -1, -1, -1};
    const vd::Box b = e->bbox();
    return PageRect{b.xmin, b.ymin, b.xmax, b.ymax};
}

long RecordLong(long category, const char *key)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), GetPageCategoryPropertiesName(category));
    // Truncates the key's double value to long; -1 means the category has no page record.
    return rec ? long(rec->xprops().find(QString::fromLatin1(key))->toDouble()) : -1;
}

QString RecordText(long category, const char *key)
{
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(MainDrawing(), GetPageCategoryPropertiesName(category));
    // A missing record gives an empty string.
    return rec ? rec->xprops().find(QString::fromLatin1(key))->toText() : QString();
}

// A project of one Letter page in Floor Plans and in Documents, each with its page-info
// record, the page ruler built to auto size, and the pane showing a category's page.
class PageCommandsTest : public ::testing::Test
{
protected:
    // Each test gets settings in TempHome, a 1:1 project, edit lock 2 and print lock 1. Every page
    // category gets a created page info, a PROPERTIES record with the page keys, a paper layer and
    // its paper rectangles, and the pane then shows category 2.
    void SetUp() override
    {
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        vd::Document &doc = MainDrawing();
        doc.clear();
        doc.sets().clearAll();
        ForgetRulers();
        ResetProjectServices();
        ResetPaperChangeServices();
        ResetObjectSectionServices();
        // The stub records "title: prompt" and returns answer; a test sets answer to 6 or 7 for
        // yes or no.
        ObjectSectionServices.Message = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return answer;
        };
        ObjectSectionServices.RestoreDrawingFocus = [] {};
        ObjectSectionServices.RedrawMainDrawing = [] {};
        ProjectInfo = ProjectInfoRecord();
        ProjectInfo.ScaleRatio[0] = 1;
        ProjectInfo.ScaleRatio[1] = 1;
        ProjectInfo.ScaleRatioValue = 1;
        SyncProjectMeasurement();
        // Edit lock 2 leaves the page count button enabled, unlike the lock 1 in
        // PageInfoTextsAndLocks.
        VersionInfo.EditLockLevel = 2;
        VersionInfo.PrintLockLevel = 1;
        doc.layers().add(QStringLiteral("PROPERTIES"));
        for (long c = 1; c <= PageCategoryCount; ++c) {
            // PageInfos is indexed by the category number itself, from 1 to PageCategoryCount.
            PageInfos[size_t(c)] = CreatedPageInfo();
            auto rec = vd::createEntity(vd::EntityKind::Rect, &doc);
            rec->setLayerName(QStringLiteral("PROPERTIES"));
            rec->setLabel(GetPageCategoryPropertiesName(c));
            AddPageInfoPropertyKeys(rec);
            doc.add(rec);
            doc.layers().add(GetCategoryPaperLayerName(c));
            CreatePaperRectangles(c);
        }
        host.resize(320, 900);
        MakePropertiesPane(&host);
        host.show();
        RegisterPageSections();
        Show(2);
    }
    void TearDown() override
    {
        ReleasePropertiesPane();
        ClearPropertiesSections();
        ResetPaperChangeServices();
        ResetObjectSectionServices();
        ResetProjectServices();
        ResetToolServices();
        MainDrawing().clear();
        ForgetRulers();
        ResetCurrentCategory();
        ProjectInfo = ProjectInfoRecord();
        SyncProjectMeasurement();
    }
    // The category's main page, as a click on its tree node leaves it.
    void Show(long category)
    {
        CurrentCategory = CategoryRecord{category, 0, 0, QString()};
        LoadPageBoundaries(category, PageBoundaries);
        BuildPageRuler(DefaultRulerString(0));
        // The tag joins category × 1000 + 1 with ",0", so category 2 gives "2001,0".
        SetPropertiesPaneTag(QString::number(category * 1000 + 1) + QStringLiteral(",0"));
        SetupPropertiesPageInfoForCategory(1, category, true, -1, -1);
    }
    void ChoosePaper(const PaperChoice &paper)
    {
        // The stub records the paper name it is offered and returns the fixed choice as if the
        // user had picked it.
        PaperChangeServices.ChoosePaper = [this, paper](long, const PageInfo &current, PaperChoice &chosen) {
            offered << current.PaperName;
            chosen = paper;
            return true;
        };
    }
    static PaperChoice Paper(const char *name, float w, float h, long orientation, float margin)
    {
        PaperChoice p;
        p.PaperName = QString::fromLatin1(name);
        p.Width = w;
        p.Height = h;
        p.Orientation = orientation;
        // All four margins take the one value.
        p.LeftMargin = p.RightMargin = p.TopMargin = p.BottomMargin = margin;
        return p;
    }
    PageInfoControls &Page() { return *PropertiesPageInfoSection(); }

    TempHome home;
    QWidget host;
    QStringList messages, offered;
    long answer = 7;
};
} // namespace

TEST_F(PageCommandsTest, DocumentsPaperChangeMovesPagesRulerRecordAndLabels)
{
    PaperChoice legal = Paper("Legal", 8.5f, 14.f, 2, 0.25f);
    legal.PrinterName = QStringLiteral("  Office  ");
    legal.BinName = QStringLiteral("Tray 2 ");
    ChoosePaper(legal);
    Page().ChangePaper->click();

    // The dialog is offered the page's current paper, Generic Letter.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Generic Letter")});
    const PageInfo &p = PageInfos[2];
    EXPECT_EQ(p.PaperName, QStringLiteral("Legal"));
    EXPECT_EQ(p.Orientation, 2);
    // Printer and bin names are trimmed: "  Office  " becomes "Office" and "Tray 2 " becomes "Tray
    // 2".
    EXPECT_EQ(p.PrinterName, QStringLiteral("Office"));
    // Landscape Legal lies 14 across and 8.5 down; the work area keeps the new margins.
    EXPECT_EQ(BoxOf(2, "PAPER_1_1_1"), (PageRect{0, 0, 14, 8.5}));
    // The work rectangle is the paper inset by the 0.25 margin: 14 - 0.25 = 13.75 and 8.5 - 0.25 =
    // 8.25.
    EXPECT_EQ(BoxOf(2, "PAPERWORKRECT_1_1_1"), (PageRect{0.25, 0.25, 13.75, 8.25}));
    // The one page keeps exactly two entities, its paper and its work rectangle, so the old ones
    // were replaced rather than added to.
    EXPECT_EQ(MainDrawing().entitiesOnLayer(GetCategoryPaperLayerName(2)).size(), 2u);
    // PageBoundaries has two entries for the one page, with the page's box at index 1.
    ASSERT_EQ(PageBoundaries.size(), 2u);
    EXPECT_EQ(PageBoundaries[1], (PageRect{0, 0, 14, 8.5}));
    EXPECT_EQ(RecordText(2, "PAPERNAME"), QStringLiteral("Legal"));
    EXPECT_EQ(RecordLong(2, "PAPERORIENTATION"), 2);
    // The auto-sized page ruler follows the page.
    EXPECT_NEAR(RulerGridInserts[0]->bbox().width(), 14, 1e-6);
    EXPECT_NEAR(RulerGridInserts[0]->bbox().height(), 8.5, 1e-6);
    EXPECT_EQ(Page().Info[1]->text(), QStringLiteral("Legal"));
    // The size readout keeps width first, 8.5 x 14, while Info[12] names the landscape
    // orientation.
    EXPECT_EQ(Page().Info[5]->text(), QStringLiteral("8.5 x 14 inches"));
    EXPECT_EQ(Page().Info[12]->text(), QStringLiteral("Landscape"));
    EXPECT_EQ(Page().Info[7]->text(), QStringLiteral("Office"));
    EXPECT_EQ(Page().Info[10]->text(), QStringLiteral("Tray 2"));
    // Documents asks nothing about background images and leaves the floor plan alone.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(BoxOf(1, "PAPER_1_1_1"), (PageRect{0, 0, 8.5, 11}));

    // Cancelling the dialog changes nothing.
    const PageInfo before = PageInfos[2];
    // A chooser returning false leaves the page info and rectangles as landscape Legal left them.
    PaperChangeServices.ChoosePaper = [](long, const PageInfo &, PaperChoice &) { return false; };
    Page().ChangePaper->click();
    EXPECT_EQ(PageInfos[2], before);
    EXPECT_EQ(BoxOf(2, "PAPER_1_1_1"), (PageRect{0, 0, 14, 8.5}));
}

TEST_F(PageCommandsTest, FloorPlanPaperChangeAsksBeforeDroppingOversizedImages)
{
    Show(1);
    vd::Document &doc = MainDrawing();
    // A 7 by 9 image is placed at (0.5, 0.5) on the floor-plan background-image layer.
    auto image = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    image->setInsertionPoint({0.5, 0.5});
    image->setWidth(7);
    image->setHeight(9);
    image->setLayerName(QStringLiteral("FLOORPLAN_BACKGROUNDIMAGE"));
    image->setLabel(QStringLiteral("BACKGROUNDIMAGE_1_1_1"));
    doc.add(image);
    // The image is reported as page 1,1's background only while it is still in the document.
    PaperChangeServices.PageBackgroundImage = [image](long row, long column) {
        return row == 1 && column == 1 && image->isInDocument() ? vd::EntityPtr(image) : vd::EntityPtr();
    };
    std::vector<PageRect> aligned;
    // The aligner keeps the old page boundaries it receives; while aligned is empty, it was not
    // called.
    ProjectServices.AlignBackgroundImagesWithPages = [&aligned](const std::vector<PageRect> &old) { aligned = old; };
    // Statement paper leaves 4.5 x 7.5 inches inside its margins: the image does not fit.
    ChoosePaper(Paper("Statement", 5.5f, 8.5f, 1, 0.5f));

    // On No, the paper, the page rectangle and the image all stay, and no realignment runs.
    answer = 7; // No
    Page().ChangePaper->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Delete Background Images: One or more of the background images")));
    EXPECT_EQ(PageInfos[1].PaperName, QStringLiteral("Generic Letter"));
    EXPECT_EQ(BoxOf(1, "PAPER_1_1_1"), (PageRect{0, 0, 8.5, 11}));
    EXPECT_TRUE(image->isInDocument());
    EXPECT_TRUE(aligned.empty());

    answer = 6; // Yes
    // On Yes, the image is deleted, Statement is applied and its page becomes 5.5 by 8.5.
    Page().ChangePaper->click();
    EXPECT_FALSE(image->isInDocument());
    EXPECT_EQ(PageInfos[1].PaperName, QStringLiteral("Statement"));
    EXPECT_EQ(BoxOf(1, "PAPER_1_1_1"), (PageRect{0, 0, 5.5, 8.5}));
    // The remaining images move from the old page places.
    ASSERT_EQ(aligned.size(), 2u);
    // aligned holds the boundaries from before the change: Letter's 8.5 by 11 at index 1.
    EXPECT_EQ(aligned[1], (PageRect{0, 0, 8.5, 11}));
}

TEST_F(PageCommandsTest, PageCountFromTheDialogMakesTheGridAndShowsIt)
{
    // The script runs on the modal dialog once it opens, and Done reports whether it ran.
    ModalScript script({[](QWidget *modal) {
        auto *d = qobject_cast<frmSetPageCount *>(modal);
        ASSERT_TRUE(d);
        d->ctComboPageCount()->setCurrentIndex(5);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
        // pick would send it.
        Q_EMIT d->ctComboPageCount()->activated(5);
        d->ctcomboLayout()->setCurrentIndex(2); // "2 Rows x 3 Columns"
        d->Command1(0)->click();
    }});
    Page().SetPageCount->click();
    ASSERT_TRUE(script.Done());

    EXPECT_EQ(PageInfos[2].Rows, 2);
    EXPECT_EQ(PageInfos[2].Columns, 3);
    // Two rows by three columns make six pages of two entities each, 12 in all.
    EXPECT_EQ(MainDrawing().entitiesOnLayer(GetCategoryPaperLayerName(2)).size(), 12u);
    // Page 6 is row 2, column 3. Its x runs from 2 × 8.5 = 17 to 25.5, and row 2 lies one page
    // height below row 1, from -11 to 0.
    EXPECT_EQ(BoxOf(2, "PAPER_2_3_6"), (PageRect{17, -11, 25.5, 0}));
    EXPECT_EQ(RecordLong(2, "PAGEROWS"), 2);
    EXPECT_EQ(RecordLong(2, "PAGECOLUMNS"), 3);
    EXPECT_EQ(Page().PageCount[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(Page().PageCount[1]->text(), QStringLiteral("3"));
    // A grid change of another category leaves the counts of the page shown.
    ASSERT_EQ(SetPageGrid(3, 1, 3), 0);
    EXPECT_EQ(Page().PageCount[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(Page().PageCount[1]->text(), QStringLiteral("3"));

    // Cancel keeps the grid.
    ModalScript cancel({[](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); }});
    Page().SetPageCount->click();
    ASSERT_TRUE(cancel.Done());
    // Rejecting the dialog keeps the 2 by 3 grid of six pages.
    EXPECT_EQ(PageInfos[2].Rows * PageInfos[2].Columns, 6);
}

TEST_F(PageCommandsTest, ScaleRatioDialogRescalesTheFloorPlanAndShowsTheRatio)
{
    InstallEditingModelServices();
    auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
    rect->setWidth(96);
    rect->setHeight(48);
    rect->setLayerName(QStringLiteral("FLOORPLAN"));
    rect->setLabel(QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,1"));
    MainDrawing().add(rect);
    // The section is placed at top 300 and reads the 1:1 ratio set in SetUp.
    SetupPropertiesScaleRatio(1, true, -1, 300);
    ScaleRatioControls *r = PropertiesScaleRatioSection();
    EXPECT_EQ(r->Ratio->text(), QStringLiteral("1:1"));

    // Cancel first: nothing changes.
    ModalScript cancel({[](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); }});
    r->Change->click();
    ASSERT_TRUE(cancel.Done());
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 1);
    EXPECT_EQ(rect->width(), 96);

    ModalScript choose({[](QWidget *modal) {
        auto *d = qobject_cast<frmScaleRatioSelection *>(modal);
        ASSERT_TRUE(d);
        d->ctOptionBox(4)->click(); // 1:48
        d->Command1(0)->click();
    }});
    r->Change->click();
    ASSERT_TRUE(choose.Done());
    EXPECT_EQ(ProjectInfo.ScaleRatio[1], 48);
    // Going from 1:1 to 1:48 divides sizes by 48: 96 / 48 = 2 and 48 / 48 = 1.
    EXPECT_DOUBLE_EQ(rect->width(), 2);
    EXPECT_DOUBLE_EQ(rect->height(), 1);
    EXPECT_EQ(r->Ratio->text(), QStringLiteral("1:48"));
    // The rescale marks the drawing modified.
    EXPECT_TRUE(MainDrawing().modified());
}
