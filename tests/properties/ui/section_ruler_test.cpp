// The ruler options, layer control and wall dimension sections of the properties pane.
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_ruler.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/numbers.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// Both rulers built on one Letter page of Floor Plans in a US project at 1:1, with the
// page ruler as the selected object.
class RulerSectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings file lives under the temporary home, so the values the alignment test
        // writes through ReadIniSetting's store land in a file there.
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        vd::Document &doc = MainDrawing();
        doc.clear();
        doc.layers().add(QStringLiteral("GENERAL"));
        // Old rulers are dropped before both are rebuilt from their default strings, so every test
        // starts from the same two rulers: ruler 0 is the page ruler and ruler 1 the floor-plan
        // ruler.
        ForgetRulers();
        // Categories are numbered from 1 up to and including PageCategoryCount, so PageInfos is
        // indexed up to that count and entry 0 is left as it was.
        for (int c = 1; c <= PageCategoryCount; ++c)
            PageInfos[size_t(c)] = CreatedPageInfo();
        // Metric flag 0 with ratio 1 gives a US project at 1:1, so ScaleRatioValue is 1.0.
        SetScale(0, 1);
        // The current category is 1, which is why the alignment test edits PageInfos[1] and reads
        // keys under "Page Ruler 1".
        CurrentCategory = CategoryRecord{1, 0, 0, QString()};
        BuildPageRuler(DefaultRulerString(0));
        BuildFloorPlanRuler(DefaultRulerString(1));

        // Hooks and sections left by an earlier test are cleared first, and then each hook below
        // is replaced by a recorder.
        ResetRulerSectionServices();
        ClearPropertiesSections();
        // The lambda reads selected at each call, so a test can change the selection after setup:
        // -1 means no ruler and 1 means the floor-plan ruler.
        RulerSectionServices.SelectedRulerIndex = [this] { return selected; };
        RulerSectionServices.ResetSymbolCursorState = [] {};
        RulerSectionServices.RestoreDrawingFocus = [] {};
        RulerSectionServices.RedrawMainDrawing = [this] { ++redraws; };
        // The message is stored as "title: prompt" and the lambda answers 1. The floor-plan test
        // matches the "Value Too Small: ..." text against this format.
        RulerSectionServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        RulerSectionServices.SetRulerButtonPressed = [this](bool on) { buttonPressed = on; };
        // Each hook appends one line of text, so a test can compare the calls list exactly. A bool
        // goes into arg as 1 or 0, which gives entries such as "highlight 1".
        RulerSectionServices.EnableRotationAndPosition = [this](bool on) { calls << QStringLiteral("rotate %1").arg(on); };
        RulerSectionServices.EnableSizeChangeButtons = [this](bool on) { calls << QStringLiteral("sizes %1").arg(on); };
        RulerSectionServices.LayerControlChanged = [this](int i, long v) { calls << QStringLiteral("layer %1 %2").arg(i).arg(v); };
        RulerSectionServices.SetDimensionToolHighlight = [this](bool on) { calls << QStringLiteral("highlight %1").arg(on); };
        host.resize(300, 700);
        host.show();
        MakePropertiesPane(&host);
    }
    // The globals that SetUp changed are restored, so later tests start from an empty drawing, no
    // rulers and a default project. SyncProjectMeasurement runs after ProjectInfo is reset so that
    // the measurement state follows the reset.
    void TearDown() override
    {
        ReleasePropertiesPane();
        ClearPropertiesSections();
        ResetRulerSectionServices();
        MainDrawing().clear();
        ForgetRulers();
        ResetCurrentCategory();
        ProjectInfo = ProjectInfoRecord();
        SyncProjectMeasurement();
    }
    // The whole ProjectInfo is replaced, so any earlier scale field is cleared. ratio is the
    // second term of 1:ratio, and its value is the reciprocal: for example, 1:48 gives 1/48, about
    // 0.0208.
    static void SetScale(long metric, long ratio)
    {
        ProjectInfo = ProjectInfoRecord();
        ProjectInfo.MeasurementScale = metric;
        ProjectInfo.ScaleRatio[0] = 1;
        ProjectInfo.ScaleRatio[1] = ratio;
        ProjectInfo.ScaleRatioValue = 1.0 / double(ratio);
        SyncProjectMeasurement();
    }
    // Only the tic-mark flag and the increment text vary here. A first argument of 1 shows the
    // page-ruler combo and hides the floor-plan text box, as the first test checks; the floor-plan
    // tests pass 2 instead.
    long SetUpPageRuler(long ticMarks = 1, const QString &increment = QStringLiteral("0.0625"))
    {
        return SetupPropertiesRulerOptions(1, 1, 0, ticMarks, 0, 1, increment, true, -1, -1);
    }
    // The ruler property is read back as a number, so 0 and 1 can be compared against a checkbox's
    // state.
    static long Property(long ruler, long id) { return GetRulerProperty(ruler, id).toLongLong(); }

    TempHome home;
    QWidget host;
    // 0 selects the page ruler by default.
    long selected = 0;
    int redraws = 0;
    bool buttonPressed = false;
    QStringList messages, calls;
};
} // namespace

// The inch list has five entries and the metric list three. Each stored increment text maps to its
// position in the list, and a text that matches no entry, such as "0.3", falls back to index 0.
TEST(PageRulerTicIncrements, StoredIncrementSelectsItsEntry)
{
    const QStringList inches = PageRulerTicIncrements(false);
    ASSERT_EQ(inches.size(), 5);
    EXPECT_EQ(PageRulerTicIncrements(true), (QStringList{"1 mm", "5 mm", "1 cm"}));
    const std::pair<const char *, int> cases[] = {{"0.0625", 0}, {"0.125", 1}, {"0.25", 2}, {"0.5", 3}, {"1", 4}, {"0.3", 0}};
    for (const auto &[text, index] : cases)
        EXPECT_EQ(PageRulerTicIncrementIndex(inches, QString::fromLatin1(text)), index) << text;
}

TEST_F(RulerSectionTest, PageRulerSetupFillsTheBoxesWithoutChangingTheRuler)
{
    // The ruler's text is taken before setup so the test can show that filling the boxes wrote
    // nothing back to the ruler.
    const QString before = RulerUrlText(0);
    // The stored increment "0.25" selects index 2, which is shown as "1/4 Inch".
    EXPECT_GT(SetUpPageRuler(1, QStringLiteral("0.25")), 0);
    RulerOptionsSection *s = PropertiesRulerOptions();
    EXPECT_TRUE(s->ctchkRulerDisplayGrid->isChecked());
    EXPECT_FALSE(s->ctchkRulerSolidBackground->isChecked());
    EXPECT_TRUE(s->ctchkRulerAutoSize->isChecked());
    EXPECT_EQ(s->ctcomboPropertiesPageRulerTicIncrement->currentText(), QStringLiteral("1/4 Inch"));
    EXPECT_TRUE(s->ctcomboPropertiesPageRulerTicIncrement->isVisibleTo(s));
    EXPECT_FALSE(s->txtPropertiesFloorPlanRulerTicIncrement->isVisibleTo(s));
    EXPECT_EQ(RulerUrlText(0), before);
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(buttonPressed);

    // A call with every flag at zero releases the ruler button that the first setup pressed.
    SetupPropertiesRulerOptions(0, 0, 0, 0, 0, 0, QString(), false);
    EXPECT_FALSE(buttonPressed);

    // A flag below 0 hides its box.
    SetupPropertiesRulerOptions(1, -1, 0, 1, 0, 1, QStringLiteral("1"), true, -1, -1);
    EXPECT_FALSE(s->ctchkRulerDisplayGrid->isVisibleTo(s));
}

// Tic marks start off, so the solid-background box starts disabled. Each click toggles both the
// stored property and that box, and each click redraws once, which gives a total of 2.
TEST_F(RulerSectionTest, TicMarksEnableSolidBackground)
{
    SetUpPageRuler(0);
    RulerOptionsSection *s = PropertiesRulerOptions();
    EXPECT_FALSE(s->ctchkRulerSolidBackground->isEnabled());
    s->ctchkRulerShowTicMarks->click();
    EXPECT_TRUE(s->ctchkRulerSolidBackground->isEnabled());
    EXPECT_EQ(Property(0, RulerId::ShowTicMarks), 1);
    s->ctchkRulerShowTicMarks->click();
    EXPECT_FALSE(s->ctchkRulerSolidBackground->isEnabled());
    EXPECT_EQ(Property(0, RulerId::ShowTicMarks), 0);
    EXPECT_EQ(redraws, 2);
}

// The real hooks replace the recorders here, so locking and auto-size act on the rotation,
// position and width and height rows set up just before the ruler options.
TEST_F(RulerSectionTest, LockAndAutoSizeReachTheOtherSections)
{
    // The ruler's own pane: rotation, position and the width and height rows beside the options.
    RulerSectionServices.EnableRotationAndPosition = RulerSectionHooks().EnableRotationAndPosition;
    RulerSectionServices.EnableSizeChangeButtons = RulerSectionHooks().EnableSizeChangeButtons;
    SetupPropertiesRotation(1, 0, true, -1, 0, 1);
    SetupPropertiesPosition(1, 0, 0, true, -1, 200);
    SetupPropertiesLabel(0, 1, QStringLiteral("Width:"), QStringLiteral("12"), QStringLiteral("Change..."), 3, 0, 0, true, -1, 300);
    SetupPropertiesLabel(1, 1, QStringLiteral("Height:"), QStringLiteral("12"), QStringLiteral("Change..."), 4, 0, 0, true, -1, 330);
    SetUpPageRuler();
    RulerOptionsSection *s = PropertiesRulerOptions();
    RotationControls *rotation = PropertiesRotationSection();
    PositionControls *position = PropertiesPositionSection();
    const auto rotationEnabled = [rotation] {
        return rotation->Toolbar->isEnabled() && rotation->Edit->isEnabled() && rotation->SetRotation->isEnabled();
    };
    const auto arrowsEnabled = [position] { return position->Buttons[1]->isEnabled() && position->Buttons[4]->isEnabled(); };
    const auto sizeButtonsEnabled = [] {
        return PropertiesLabelRow(0)->Button->isEnabled() && PropertiesLabelRow(1)->Button->isEnabled();
    };
    // Everything is checked as enabled first, so the checks that follow show that the clicks
    // disabled the controls.
    ASSERT_TRUE(rotationEnabled() && arrowsEnabled() && sizeButtonsEnabled());

    s->ctchkRulerLocked->click();
    EXPECT_EQ(Property(0, RulerId::Locked), 1);
    EXPECT_FALSE(rotation->Toolbar->isEnabled());
    EXPECT_FALSE(rotation->Edit->isEnabled());
    EXPECT_FALSE(rotation->SetRotation->isEnabled());
    // Only arrow buttons 1 and 4 are checked, and the lock disables them along with the rotation
    // toolbar, edit box and button.
    EXPECT_FALSE(arrowsEnabled());
    s->ctchkRulerLocked->click();
    EXPECT_EQ(Property(0, RulerId::Locked), 0);
    EXPECT_TRUE(rotationEnabled() && arrowsEnabled());

    // The setup passes auto-size as on, so the first click turns it off and enables the Change
    // buttons. The second click disables them again.
    s->ctchkRulerAutoSize->click(); // off
    EXPECT_EQ(Property(0, RulerId::AutoSize), 0);
    EXPECT_TRUE(sizeButtonsEnabled());
    s->ctchkRulerAutoSize->click(); // on
    EXPECT_EQ(Property(0, RulerId::AutoSize), 1);
    EXPECT_FALSE(PropertiesLabelRow(0)->Button->isEnabled());
    EXPECT_FALSE(PropertiesLabelRow(1)->Button->isEnabled());
}

// With no ruler selected, clicks change neither the ruler's text nor any hook.
TEST_F(RulerSectionTest, NoSelectedRulerChangesNothing)
{
    SetUpPageRuler();
    selected = -1;
    const QString before = RulerUrlText(0);
    PropertiesRulerOptions()->ctchkRulerDisplayGrid->click();
    PropertiesRulerOptions()->ctchkRulerLocked->click();
    EXPECT_EQ(RulerUrlText(0), before);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(RulerSectionTest, PageRulerIncrementFromTheList)
{
    SetUpPageRuler();
    // Choosing index 3 stores the list text "1/2 Inch" itself as the increment and redraws once.
    PropertiesRulerOptions()->ctcomboPropertiesPageRulerTicIncrement->setCurrentIndex(3);
    EXPECT_EQ(GetRulerProperty(0, RulerId::TicIncrementText).toString(), QStringLiteral("1/2 Inch"));
    EXPECT_EQ(redraws, 1);
}

// An increment below the smallest the ruler draws is refused in every project, with the
// message naming the smallest, and the increment in force stays.
TEST_F(RulerSectionTest, FloorPlanIncrementBelowTheMinimum)
{
    struct Case
    {
        long metric;
        QString typed;
    };
    // At 1:1 the floor-plan ruler's smallest tic is a real 1/4 inch or 25 mm.
    const Case cases[] = {{0, QStringLiteral("1/16\"")}, {1, QStringLiteral("1 mm")}};
    // SetScale runs for each case, so the floor-plan ruler's minimum follows each project's
    // measurement.
    for (const Case &c : cases) {
        SetScale(c.metric, 1);
        selected = 1;
        messages.clear();
        const QString before = GetRulerProperty(1, RulerId::TicIncrementText).toString();
        // The box is filled with the increment in force, so the Set button stays disabled until
        // the text differs.
        SetupPropertiesRulerOptions(2, 1, 0, 1, 0, 1, before, true, -1, -1);
        RulerOptionsSection *s = PropertiesRulerOptions();
        QLineEdit *box = s->txtPropertiesFloorPlanRulerTicIncrement;
        EXPECT_FALSE(s->ctcmdPropertiesFloorPlanTicIncrementSet->isEnabled());
        // Focus-in comes before inForce is read. The text held on entry is what a refused value
        // puts back, as the later check shows.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
        const QString inForce = box->text();
        box->selectAll();
        // Each character is sent as a key press, so the line edit's own editing runs instead of a
        // plain setText.
        for (const QChar ch : c.typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &key);
        }
        EXPECT_EQ(box->text(), c.typed);
        EXPECT_TRUE(s->ctcmdPropertiesFloorPlanTicIncrementSet->isEnabled());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return commits the value. The refusal gives exactly one message, restores the box and
        // leaves the stored text unchanged.
        QApplication::sendEvent(box, &enter);
        ASSERT_EQ(messages.size(), 1) << c.metric;
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Value Too Small: The smallest value allowed is ")));
        EXPECT_EQ(box->text(), inForce);
        EXPECT_EQ(GetRulerProperty(1, RulerId::TicIncrementText).toString(), before);
        // Focus-out ends the edit before the next case sets up the section again.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(box, &out);
    }
}

TEST_F(RulerSectionTest, EscapePutsTheIncrementBack)
{
    selected = 1;
    SetupPropertiesRulerOptions(2, 1, 0, 1, 0, 1, GetRulerProperty(1, RulerId::TicIncrementText).toString(), true, -1, -1);
    QLineEdit *text = PropertiesRulerOptions()->txtPropertiesFloorPlanRulerTicIncrement;
    const QString shown = text->text();
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(text, &focus);
    // Typed over the value.
    text->selectAll();
    // "3'" replaces the selected text key by key.
    for (const QChar ch : QStringLiteral("3'")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(text, &key);
    }
    ASSERT_EQ(text->text(), QStringLiteral("3'"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape restores the text shown on entry and disables Set again.
    QApplication::sendEvent(text, &escape);
    EXPECT_EQ(text->text(), shown);
    EXPECT_FALSE(PropertiesRulerOptions()->ctcmdPropertiesFloorPlanTicIncrementSet->isEnabled());
}

TEST_F(RulerSectionTest, PageAlignmentIsRememberedPerCategory)
{
    PageInfos[1].Rows = 3;
    PageInfos[1].Columns = 3;
    SetUpPageRuler();
    RulerOptionsSection *s = PropertiesRulerOptions();
    // A 3 by 3 grid gives three row choices.
    EXPECT_EQ(s->ctcomboPropertiesRulerPage[0]->count(), 3);
    s->ctcomboPropertiesRulerPage[0]->setCurrentIndex(1);
    s->ctcomboPropertiesRulerPage[1]->setCurrentIndex(2);
    // Combo indices 1 and 2 are stored 1-based, as "2" and "3".
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Page Ruler 1"), QStringLiteral("Page Align Row"), QString()), QStringLiteral("2"));
    EXPECT_EQ(ReadIniSetting(QStringLiteral("Page Ruler 1"), QStringLiteral("Page Align Column"), QString()),
              QStringLiteral("3"));

    // The same section object is filled again, so s stays valid, and the stored row and column are
    // read back.
    SetUpPageRuler();
    EXPECT_EQ(s->ctcomboPropertiesRulerPage[0]->currentIndex(), 1);
    EXPECT_EQ(s->ctcomboPropertiesRulerPage[1]->currentIndex(), 2);

    // A stored place outside a smaller grid selects the first row and column.
    PageInfos[1].Rows = 1;
    PageInfos[1].Columns = 2;
    SetUpPageRuler();
    EXPECT_EQ(s->ctcomboPropertiesRulerPage[0]->currentIndex(), 0);
    EXPECT_EQ(s->ctcomboPropertiesRulerPage[1]->currentIndex(), 0);
}

TEST_F(RulerSectionTest, LayerControlPlacesTheSecondBoxBesideVisible)
{
    // A third flag of -1 hides box 2. The fourth flag, 0, shows box 1.
    SetupPropertiesLayerControl(1, 1, 0, -1, true, -1, -1);
    LayerControlSection *s = PropertiesLayerControl();
    const int near = s->ctchkLayerControl[1]->x();
    EXPECT_TRUE(s->ctchkLayerControl[1]->isVisibleTo(s));
    EXPECT_FALSE(s->ctchkLayerControl[2]->isVisibleTo(s));

    // When box 1 is hidden, box 2 takes its x, which lies more than 40 pixels right of box 0.
    SetupPropertiesLayerControl(1, 1, -1, 1, true, -1, -1);
    EXPECT_FALSE(s->ctchkLayerControl[1]->isVisibleTo(s));
    EXPECT_TRUE(s->ctchkLayerControl[2]->isChecked());
    EXPECT_EQ(s->ctchkLayerControl[2]->x(), near);
    EXPECT_GT(near, s->ctchkLayerControl[0]->x() + 40);
    // Setting them changed no flag; the user's click does.
    EXPECT_TRUE(calls.isEmpty());
    // The click unchecks box 2, which sends index 2 with value 0 to LayerControlChanged.
    s->ctchkLayerControl[2]->click();
    EXPECT_EQ(calls, QStringList{QStringLiteral("layer 2 0")});
    EXPECT_EQ(SetupPropertiesLayerControl(-2, 1, 1, 1, true), 0);
}

TEST_F(RulerSectionTest, WallDimensionChoiceFromTheProgramRunsNoClick)
{
    int clicks = 0;
    RulerSectionServices.WallDimensionOptionClicked = [&clicks](int) { ++clicks; };
    // A first argument of 1 builds the section and returns a positive result.
    EXPECT_GT(SetupPropertiesIncludeWallDimension(1, 0, true, -1, -1), 0);
    IncludeWallDimensionSection *s = PropertiesIncludeWallDimension();
    // A refill from the program checks option 1 without calling WallDimensionOptionClicked, yet it
    // still raises the highlight once.
    SetupPropertiesIncludeWallDimension(-2, 1, true);
    EXPECT_TRUE(s->ctoptDimension[1]->isChecked());
    EXPECT_TRUE(s->ctoptDimension[0]->isEnabled());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(calls, QStringList{QStringLiteral("highlight 1")});

    // A user click on option 2 calls the hook once.
    s->ctoptDimension[2]->click();
    EXPECT_EQ(clicks, 1);
}
