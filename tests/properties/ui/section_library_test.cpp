// The library organizer, smart block and background image sections of the properties pane.
#include "document/model/page_info.h"
#include "document/model/version_info.h"
#include "document/ui/page_select.h"
#include "libraries/ui/library_organizer_lists.h"
#include "plan/ui/plan_records_fixture.h"
#include "platform/view/drawing_view.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_library.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Builds on the plan records fixture, adds a shown pane, and routes the library section services
// to members that tests set and read.
class LibrarySectionTest : public PlanRecordsTest
{
protected:
    void SetUp() override
    {
        PlanRecordsTest::SetUp();
        ResetLibrarySectionServices();
        ClearPropertiesSections();
        host.resize(300, 700);
        host.show();
        MakePropertiesPane(&host);
        LibrarySectionServices.SelectedNodeTag = [this] { return nodeTag; };
        LibrarySectionServices.SelectedNodeText = [this] { return nodeText; };
        LibrarySectionServices.ArrangeMainLibraryByOrganizer = [this](const QString &code) { arranged << code; };
        // Reports row 0, column 1 and returns `highlighted` (2) as the page; the add-image test
        // expects that page to reach the edit hook.
        LibrarySectionServices.HighlightedPage = [this](long &row, long &column) {
            row = 0;
            column = 1;
            return highlighted;
        };
        // The page's background image is whatever entity the test put into `image`; it starts
        // null.
        LibrarySectionServices.PageBackgroundImage = [this](long, long) { return image; };
        LibrarySectionServices.SetWaitCursor = [](bool) {};
        LibrarySectionServices.RedrawMainDrawing = [this] { ++redraws; };
        // The page grid test changes Columns and Rows of page 1, so its record is saved here and
        // restored in TearDown.
        savedPlan = PageInfos[1];
    }
    void TearDown() override
    {
        PageInfos[1] = savedPlan;
        ReleasePropertiesPane();
        ClearPropertiesSections();
        ResetLibrarySectionServices();
        ResetVersionInfo(VersionInfo);
        PlanRecordsTest::TearDown();
    }

    // Organizer rows "All", "Outlets" and "Lights" with their code strings.
    static void FillRows(QComboBox *combo)
    {
        combo->clear();
        const std::pair<const char *, const char *> rows[] = {{"All", "ABC"}, {"Outlets", "A"}, {"Lights", "B"}};
        for (const auto &[name, code] : rows) {
            combo->addItem(QString::fromLatin1(name));
            combo->setItemData(combo->count() - 1, QString::fromLatin1(code), OrganizerCodeStringRole);
        }
    }
    // Text of property "1" on sub-category `sub`'s record, which holds the stored organizer
    // choice.
    static QString SubValue(long sub) { return Record(GetSubCategoryPropertiesName(1, sub))->xprops().find("1")->toText(); }
    void Choose(int k, int row)
    {
        // Selects the row, then calls the click handler directly, as a user's choice would.
        QComboBox *combo = PropertiesLibraryOrganizer()->ctComboLibraryOrganizer[size_t(k)];
        combo->setCurrentIndex(row);
        ctComboLibraryOrganizer_Click(k);
    }

    QWidget host;
    QString nodeTag = QStringLiteral("1,1,0,0,2");
    QString nodeText = QStringLiteral("Walls");
    QStringList arranged;
    long highlighted = 2;
    vd::EntityPtr image;
    int redraws = 0;
    PageInfo savedPlan;
};
} // namespace

TEST_F(LibrarySectionTest, OrganizerShowsTheSubCategoryComboWithTheStoredRow)
{
    LibraryOrganizerSection *s = PropertiesLibraryOrganizer();
    ASSERT_NE(s, nullptr);
    for (int k = 1; k <= 5; ++k)
        FillRows(s->ctComboLibraryOrganizer[size_t(k)]);

    // Sub-category 3 with code "B" at top 20 shows only combo 3, selects "Lights" and returns 20
    // plus the section's height.
    const long bottom = SetupPropertiesLibraryOrganizer(1, 3, QStringLiteral("B"), true, -1, 20);
    EXPECT_EQ(bottom, 20 + s->height());
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(s->ctComboLibraryOrganizer[size_t(k)]->isVisibleTo(s), k == 3) << k;
    EXPECT_EQ(s->ctComboLibraryOrganizer[3]->currentText(), QStringLiteral("Lights"));

    // A code no row has falls back to "All".
    SetupPropertiesLibraryOrganizer(1, 2, QStringLiteral("ZZ"), true, -1, 20);
    EXPECT_EQ(s->ctComboLibraryOrganizer[2]->currentText(), QStringLiteral("All"));
    // Setting it up raised no organizer change.
    EXPECT_TRUE(arranged.isEmpty());
}

TEST_F(LibrarySectionTest, ChoosingAnOrganizerStoresItOnTheSubCategoryAndArrangesTheStrip)
{
    FillRows(PropertiesLibraryOrganizer()->ctComboLibraryOrganizer[1]);
    Choose(1, 0);
    // Choosing "All" on sub-category 1 stores its code "ABC" in the middle part, arranges the
    // strip by it and marks the drawing modified.
    EXPECT_EQ(SubValue(1), Parts({"1", "ABC", "0"}));
    EXPECT_EQ(arranged, QStringList{QStringLiteral("ABC")});
    EXPECT_TRUE(MainDrawing().modified());

    // A hidden sub-category keeps the choice but leaves the strip as it is.
    PutSubCategory(1, 0);
    Choose(1, 1);
    EXPECT_EQ(SubValue(1), Parts({"0", "A", "0"}));
    EXPECT_EQ(arranged.size(), 1);
}

TEST_F(LibrarySectionTest, PowerAndStructuredCombosWriteOnlyTheCircuit)
{
    // With a Kitchen circuit node chosen, row "Lights" writes "B" into part 3 of that circuit's
    // entry.
    PutCircuit(4, QStringLiteral("Kitchen"));
    FillRows(PropertiesLibraryOrganizer()->ctComboLibraryOrganizer[4]);
    nodeTag = QStringLiteral("1,4,0,1,1");
    nodeText = QStringLiteral("Kitchen");
    Choose(4, 2);
    EXPECT_EQ(Record(GetCircuitPropertiesID(4))->xprops().find(QStringLiteral("Kitchen"))->toText().split(RecordPartDelimiter())[3],
              QStringLiteral("B"));
    // The sub-category value keeps its fixture content and the strip is arranged by "B".
    EXPECT_EQ(SubValue(4), Parts({"5", "0", "0"}));
    EXPECT_EQ(arranged, QStringList{QStringLiteral("B")});

    // The Power node itself is no circuit: nothing is stored and no entry made up.
    nodeTag = QStringLiteral("1,4,0,0,2");
    nodeText = QStringLiteral("Power");
    Choose(4, 1);
    EXPECT_EQ(Record(GetCircuitPropertiesID(4))->xprops().find(QStringLiteral("Power")), nullptr);
    EXPECT_EQ(arranged.size(), 1);
}

TEST_F(LibrarySectionTest, SmartBlockHeightFollowsTheButton)
{
    // With its button the smart block section is 82 high from top 10; without it, 55.
    EXPECT_EQ(SetupPropertiesSmartBlockInfo(1, QStringLiteral("Kitchen island"), true, true, -1, 10), 10 + 82);
    SmartBlockInfoSection *s = PropertiesSmartBlockInfo();
    EXPECT_EQ(s->lblPropertiesBuildingBlockText[1]->text(), QStringLiteral("Kitchen island"));
    EXPECT_TRUE(s->ctcmdPropertiesBuildingBlockInfo->isVisibleTo(s));
    EXPECT_EQ(SetupPropertiesSmartBlockInfo(1, QStringLiteral("x"), false, true, -1, 10), 10 + 55);
    EXPECT_FALSE(s->ctcmdPropertiesBuildingBlockInfo->isVisibleTo(s));

    // A click on the button runs the edit hook once.
    int edits = 0;
    LibrarySectionServices.EditSelectedSmartBlock = [&edits] { ++edits; };
    SetupPropertiesSmartBlockInfo(1, QStringLiteral("x"), true, true, -1, 10);
    s->ctcmdPropertiesBuildingBlockInfo->click();
    EXPECT_EQ(edits, 1);
}

TEST_F(LibrarySectionTest, PageWithoutImageOffersToAddOne)
{
    // Mode 1 lays the panel out and mode -2 refreshes it; with no image the file label shows the
    // placeholder and the visibility box hides.
    SetupBackgroundImagePanel(1, true, -1, -1);
    SetupBackgroundImagePanel(-2, true);
    BackgroundImageSection *s = PropertiesBackgroundImage();
    EXPECT_EQ(s->lblPropertiesMainPageInfo16->text(), QStringLiteral("<No Image Loaded>"));
    EXPECT_FALSE(s->ctchkBackgroundImageVisible->isVisibleTo(s));
    EXPECT_EQ(s->ctcmdPropertiesEditBackgroundImage->text(), QStringLiteral("Add Background Image..."));

    long edited = 0;
    LibrarySectionServices.EditBackgroundImage = [&edited](long page) { edited = page; };
    // The click passes the highlighted page, 2, to the edit hook, and the button stays enabled
    // afterwards.
    s->ctcmdPropertiesEditBackgroundImage->click();
    EXPECT_EQ(edited, 2);
    EXPECT_TRUE(s->ctcmdPropertiesEditBackgroundImage->isEnabled());
}

TEST_F(LibrarySectionTest, ImageShowsItsFileAndTheCheckBoxOnlyFollowsTheUser)
{
    image = std::make_shared<vd::ImageEnt>();
    // The shown file name is the last path part of the text before the first comma.
    image->setUrl(QStringLiteral("/plans/scans/ground floor.png,1,2,30,0,0,0"));
    image->setHighLight(2);
    // With highlight 2 the box shows unchecked; the refresh changes neither the image nor the
    // drawing.
    SetupBackgroundImagePanel(1, true, -1, -1);
    SetupBackgroundImagePanel(-2, true);
    BackgroundImageSection *s = PropertiesBackgroundImage();
    EXPECT_EQ(s->lblPropertiesMainPageInfo16->text(), QStringLiteral("ground floor.png"));
    EXPECT_TRUE(s->ctchkBackgroundImageVisible->isVisibleTo(s));
    EXPECT_FALSE(s->ctchkBackgroundImageVisible->isChecked());
    EXPECT_EQ(s->ctcmdPropertiesEditBackgroundImage->text(), QStringLiteral("Edit Background Image..."));
    // The refresh set the box without touching the image.
    EXPECT_EQ(image->highLight(), 2);
    EXPECT_EQ(redraws, 0);

    // A user click sets highlight 0 and redraws once; a second click sets it back to 2.
    s->ctchkBackgroundImageVisible->click();
    EXPECT_EQ(image->highLight(), 0);
    EXPECT_EQ(redraws, 1);
    s->ctchkBackgroundImageVisible->click();
    EXPECT_EQ(image->highLight(), 2);
}

TEST_F(LibrarySectionTest, PageGridSetsTheSelectorAndFileBoxPlaces)
{
    vd::DrawingView selector;
    AttachPageSelector(1, &selector);
    struct Case
    {
        qint32 columns, rows;
        int boxTop;
    };
    // Each grid size gives the file box a top: 90 for 3x1 and 1x4, 120 for 2x2, 160 for 3x3, 190
    // for 2x4.
    const Case cases[] = {{3, 1, 90}, {1, 4, 90}, {2, 2, 120}, {3, 3, 160}, {2, 4, 190}};
    for (const Case &c : cases) {
        PageInfos[1].Columns = c.columns;
        PageInfos[1].Rows = c.rows;
        // The panel returns the file box's bottom, and the attached selector becomes a child of
        // the section.
        const long bottom = SetupBackgroundImagePanel(1, true, -1, 0);
        BackgroundImageSection *s = PropertiesBackgroundImage();
        EXPECT_EQ(s->picBackgroundImageSelect->y(), c.boxTop) << c.columns << "x" << c.rows;
        EXPECT_EQ(s->picBackgroundImageSelect->x(), 17);
        EXPECT_EQ(bottom, c.boxTop + s->picBackgroundImageSelect->height());
        ASSERT_EQ(selector.parentWidget(), s);
        // At top 90 the selector is 46 high; otherwise it ends 8 pixels above the file box.
        if (c.boxTop == 90)
            EXPECT_EQ(selector.height(), 46);
        else
            EXPECT_EQ(selector.y() + selector.height(), c.boxTop - 8);
    }
    // Where the project may not be printed the selector stays hidden.
    VersionInfo.PrintLockLevel = 1;
    SetupBackgroundImagePanel(1, true, -1, 0);
    EXPECT_TRUE(selector.isVisibleTo(PropertiesBackgroundImage()));
    VersionInfo.PrintLockLevel = 0; // "Do Not Allow Printing"
    SetupBackgroundImagePanel(1, true, -1, 0);
    EXPECT_FALSE(selector.isVisibleTo(PropertiesBackgroundImage()));
    VersionInfo.PrintLockLevel = 1;
    // The local selector is detached from the section and unregistered before it is destroyed.
    selector.setParent(nullptr);
    AttachPageSelector(1, nullptr);
}
