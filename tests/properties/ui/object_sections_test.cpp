// The object sections in a pane: placement heights, readouts, typed-value checks and the
// undo bracket of the scale slider.
#include "document/model/main_drawing.h"
#include "support/screenshot.h"
#include "document/model/undo_steps.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_page.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "document/model/project_info.h"
#include "document/model/version_info.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {
// Each test gets a shown 300 by 900 host with a fresh pane. Message records "title: prompt" and
// answers 1, and the focus, redraw and cursor services are no-ops, so the sections run without a
// main window.
class ObjectSectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ResetObjectSectionServices();
        ObjectSectionServices.Message = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return 1L;
        };
        ObjectSectionServices.RestoreDrawingFocus = [] {};
        ObjectSectionServices.RedrawMainDrawing = [] {};
        ObjectSectionServices.RefreshMouseCursor = [] {};
        host.resize(300, 900);
        pane = MakePropertiesPane(&host);
        host.show();
    }
    void TearDown() override { ReleasePropertiesPane(); }
    QWidget host;
    PropertiesPane *pane = nullptr;
    QStringList messages;
};

TEST_F(ObjectSectionsTest, RotationRowsAndTagFollowModeAndRowChoice)
{
    // Mode 1 at angle 30 uses the default top. The returned bottom is the section's last pixel
    // row, its height minus one.
    const long bottom = SetupPropertiesRotation(1, 30, true, -1, -1, 1);
    RotationControls *r = PropertiesRotationSection();
    // The R key choices need what their captions need: one line, or two in a narrow pane.
    EXPECT_EQ(bottom, r->Section->height() - 1);
    EXPECT_GE(bottom, 139);
    // Each R key choice must start right of or below the one before it, so none overlap, and must
    // end inside the section's width.
    for (int i = 0; i + 1 < 6; ++i) {
        const QRect a = r->RKey[i]->geometry(), b = r->RKey[i + 1]->geometry();
        EXPECT_TRUE(b.x() > a.right() || b.y() > a.bottom()) << i;
        EXPECT_LE(b.right(), r->Section->width());
    }
    EXPECT_EQ(r->Section->Tag, QStringLiteral("0"));
    EXPECT_EQ(r->Readout->text(), QStringLiteral("30°"));
    EXPECT_TRUE(r->ResetToZero->isVisibleTo(r->Section));
    // Mode 2 placed at top 10 returns 47, a section 37 pixels tall. It tags itself "1", reads 0°
    // and hides the edit box.
    EXPECT_EQ(SetupPropertiesRotation(2, -1, true, -1, 10, 0), 10 + 37);
    EXPECT_EQ(r->Section->Tag, QStringLiteral("1"));
    EXPECT_EQ(r->Readout->text(), QStringLiteral("0°"));
    EXPECT_EQ(r->SetRotation->text(), QStringLiteral("Rotate Degrees"));
    EXPECT_FALSE(r->Edit->isVisibleTo(r->Section));
}

TEST_F(ObjectSectionsTest, OutOfRangeEntriesAreRefusedWithTheirMessages)
{
    SetupPropertiesRotation(1, 0, true, -1, -1, 1);
    PropertiesRotationSection()->Edit->setText(QStringLiteral("360"));
    // 360 lies outside -359.99 to 359.99, which gives the first message.
    PropertiesSetRotationClick();
    SetupPropertiesScale(1, 1, 1000, true, -1, -1);
    PropertiesScaleSection()->Edit->setText(QStringLiteral("0"));
    // 0 is below the 1 to 1000 percent range, which gives the second message.
    PropertiesSetScaleClick();
    SetupPropertiesArcBulge(1, 0.25, true, -1, -1);
    // A bulge of 0.25 reads as 25 percent.
    EXPECT_EQ(PropertiesArcBulgeSection()->Readout->text(), QStringLiteral("25 Percent"));
    {
        // Clicked into while empty, then typed into: the empty box is what stays in force.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(PropertiesArcBulgeSection()->Edit, &in);
    }
    PropertiesArcBulgeSection()->Edit->setText(QStringLiteral("2.5"));
    SetArcBulgeClick();
    // The three messages come in click order with no reason prefix, because each entry was a
    // number that was only out of range.
    EXPECT_EQ(messages, QStringList({QStringLiteral("Valid Angles: Valid angles are -359.99 to 359.99."),
                                     QStringLiteral("Percentage Values: Valid percentage values are from 1 to 1000"),
                                     QStringLiteral("Bulge Setting: Valid bulge entries are 0 to 100 percent.")}));
    // After the refusal the bulge box is empty, the value it held when focus came in.
    EXPECT_TRUE(PropertiesArcBulgeSection()->Edit->text().isEmpty());
}

// The boxes refuse no key, so Enter never takes a number other than the one typed: what the
// box cannot take is refused with the message naming the values it takes, and nothing changes.
TEST_F(ObjectSectionsTest, EnterRefusesWhatTheBoxCannotTakeWithItsMessage)
{
    SetupPropertiesRotation(1, 0, true, -1, -1, 1);
    SetupPropertiesScale(1, 1, 1000, true, -1, -1);
    SetupPropertiesArcBulge(1, 0.25, true, -1, -1);
    const QString angles = QStringLiteral("Valid Angles: %1Valid angles are -359.99 to 359.99.");
    const QString percentages = QStringLiteral("Percentage Values: %1Valid percentage values are from 1 to 1000");
    const QString bulges = QStringLiteral("Bulge Setting: %1Valid bulge entries are 0 to 100 percent.");
    // Out-of-range numbers give the bare range message. Entries that do not parse, or that have
    // too many decimals for an angle, get a quoted reason before it.
    const struct
    {
        QLineEdit *box;
        const char *keys;
        QString message;
    } rows[] = {
        {PropertiesRotationSection()->Edit, "3600", angles.arg(QString())},
        {PropertiesRotationSection()->Edit, "-1.234", angles.arg(QStringLiteral("\"-1.234\" has more than 2 decimal places. "))},
        {PropertiesRotationSection()->Edit, "1e2", angles.arg(QStringLiteral("\"1e2\" is not a number. "))},
        {PropertiesScaleSection()->Edit, "-", percentages.arg(QStringLiteral("\"-\" is not a number. "))},
        {PropertiesScaleSection()->Edit, "10000", percentages.arg(QString())},
        {PropertiesScaleSection()->Edit, "12,5", percentages.arg(QStringLiteral("\"12,5\" is not a number. "))},
        {PropertiesArcBulgeSection()->Edit, "1000", bulges.arg(QString())},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.keys);
        // Messages are cleared for each row, so the list holds only that row's refusal.
        messages.clear();
        r.box->setFocus();
        // The box is focused and cleared before typing, so earlier rows leave nothing behind.
        r.box->clear();
        for (const QChar ch : QString::fromLatin1(r.keys)) {
            // Each character goes in as a key press that carries only text and no key code.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(r.box, &press);
        }
        EXPECT_EQ(r.box->text(), QString::fromLatin1(r.keys)) << "every key goes in";
        const auto *hint = host.findChild<QLabel *>(QStringLiteral("RefusedKeyHint"));
        // The refusal hint, if the pane has one, stays hidden while typing, since no key is
        // refused.
        EXPECT_FALSE(hint && hint->isVisible());
        // Return runs the same checks as the set button, so the row's message must appear exactly
        // once.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(r.box, &enter);
        EXPECT_EQ(messages, QStringList{r.message});
    }
}

TEST_F(ObjectSectionsTest, TypedScaleMakesOneUndoPair)
{
    QStringList steps;
    // The recorder collects each undo step's description. It is reset to null at the end so later
    // tests don't call into this test's steps.
    SetUndoSetRecorder([&steps](const QString &d, long, const QString &) {
        steps << d;
        return 0L;
    });
    auto insert = std::make_shared<vd::InsertEnt>();
    insert->setLabel(QStringLiteral("1,4,5,0,0,0,0,0,0,100,0,0,A,As,0,,,0"));
    MainDrawing().add(insert);
    // The insert is the only member of selection set "0", the set the scale command acts on.
    MainDrawing().sets().open(QStringLiteral("0"))->add(insert);
    SetupPropertiesScale(1, 1, 1000, true, -1, -1);
    PropertiesScaleSection()->Edit->setText(QStringLiteral("150"));
    PropertiesSetScaleClick();
    // A typed scale records a pair of "Scale" steps around the change, and 150 percent sets the x
    // scale to 1.5.
    EXPECT_EQ(steps, QStringList({QStringLiteral("Scale"), QStringLiteral("Scale")}));
    EXPECT_DOUBLE_EQ(insert->xScale(), 1.5);
    // ScaleSliderUndoState back at 0 means no slider bracket is left open after a typed value.
    EXPECT_EQ(ScaleSliderUndoState, 0);
    SetUndoSetRecorder(nullptr);
}

TEST_F(ObjectSectionsTest, LabelRowHeightsAndQuickButtons)
{
    // Without a button or a quick list, the row ends at 36 from its default top.
    EXPECT_EQ(SetupPropertiesLabel(0, 1, QStringLiteral("Length:"), QStringLiteral("10'"), QString(), 0, 0, 0, true, -1, -1), 36);
    // Row 1 is placed at top 40 with a button and twenty captions with their values. Each value is
    // the caption's feet times 12, so 2' is 24.
    const long bottom = SetupPropertiesLabel(1, 1, QStringLiteral("Length:"), QStringLiteral("10'"),
                                             QStringLiteral("Set Custom Length..."), 1, 225, 0, true, -1, 40, 20, 345,
                                             QStringLiteral("1"), QStringLiteral("2',4',6',8',10',12',14',16',18',20',22',24',26',28',30',32',34',36',38',40'"),
                                             QStringLiteral("24,48,72,96,120,144,168,192,216,240,264,288,312,336,360,384,408,432,456,480"));
    // Twenty quick buttons take two lines in a 300-pixel pane.
    EXPECT_EQ(bottom, 140 + 24);
    LabelRowControls *row = PropertiesLabelRow(1);
    ASSERT_EQ(row->Quick.size(), 20u);
    std::vector<std::tuple<long, long, double>> calls;
    LabelSizeEditor = [&calls](long c, long s, std::optional<double> v) { calls.emplace_back(c, s, v.value_or(-1)); };
    // Quick[4] is the fifth button, "10'", whose value is 120. The editor is therefore called once
    // with 1, 1 and 120.
    row->Quick[4]->click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_tuple(1L, 1L, 120.0));
    // Setting the same row up again with two quick entries reuses its row object and trims its
    // buttons from twenty to two.
    SetupPropertiesLabel(1, 1, QStringLiteral("Length:"), QString(), QStringLiteral("Set"), 1, 225, 0, true, -1, 40, 2, 345,
                         QStringLiteral("1"), QStringLiteral("a,b"), QStringLiteral("1,2"));
    EXPECT_EQ(row->Quick.size(), 2u);
}

TEST_F(ObjectSectionsTest, PageInfoTextsAndLocks)
{
    // MeasurementScale 0 gives sizes in inches. Edit lock 1 disables the page count button, while
    // print lock 1 leaves the paper button enabled.
    ProjectInfo.MeasurementScale = 0;
    VersionInfo.EditLockLevel = 1;
    VersionInfo.PrintLockLevel = 1;
    SetupPropertiesPageInfo(1, QString(), QString(), QStringLiteral("Letter"), 1, QStringLiteral("Tray"), 8.5f, 11.f, 2, 1,
                            true, -1, -1);
    PageInfoControls *p = PropertiesPageInfoSection();
    EXPECT_EQ(p->Info[5]->text(), QStringLiteral("8.5 x 11 inches"));
    // An empty printer name and an empty bin name both show as <None>.
    EXPECT_EQ(p->Info[7]->text(), QStringLiteral("<None>"));
    EXPECT_EQ(p->Info[10]->text(), QStringLiteral("<None>"));
    EXPECT_FALSE(p->SetPageCount->isEnabled());
    EXPECT_TRUE(p->ChangePaper->isEnabled());
    // With the metric flag, 8.5 × 25.4 = 215.9 and 11 × 25.4 = 279.4 mm.
    EXPECT_EQ(PaperSizeText(8.5, 11, true), QStringLiteral("215.9 x 279.4 mm"));
}

TEST_F(ObjectSectionsTest, PictureOfTheSections)
{
    ProjectInfo.ScaleRatio[0] = 1;
    ProjectInfo.ScaleRatio[1] = 48;
    // Each section is set up at the stacker's next top and reports its bottom through Placed, so
    // the sections stack without overlap. The total height is handed to the pane before it
    // positions them.
    SectionStacker s;
    s.Placed(SetupPropertiesRotation(1, 45, true, -1, int(s.NextTop()), 1));
    s.Placed(SetupPropertiesScale(1, 1.25, 1000, true, -1, int(s.NextTop())));
    s.Placed(SetupPropertiesPosition(1, 1, 1, true, -1, int(s.NextTop())));
    s.Placed(SetupPropertiesScaleReference(1, 0, true, -1, int(s.NextTop())));
    SetupPropertiesScaleReference(-2, 1);
    s.Placed(SetupPropertiesLabel(0, 1, QStringLiteral("Width:"), QStringLiteral("2 Ft. 6 In."), QStringLiteral("Change Width..."), 3, 0, 0, true, -1, int(s.NextTop())));
    s.Placed(SetupPropertiesDimensionTextInput(2, true, -1, int(s.NextTop()), 0));
    s.Placed(SetupPropertiesScaleRatio(1, true, -1, int(s.NextTop())));
    pane->SetStackHeight(int(s.StackHeight()));
    pane->PositionPropertiesSections();
    SaveScreenshot(&host, "propsObj_sections.png");
    // The seven placed sections together reach past 400 pixels.
    EXPECT_GT(s.Bottom, 400);
}
} // namespace

TEST_F(ObjectSectionsTest, AnEmptiedOrUnreadableAngleTurnsNothing)
{
    QStringList steps;
    SetUndoSetRecorder([&steps](const QString &d, long, const QString &) {
        steps << d;
        return 0L;
    });
    auto insert = std::make_shared<vd::InsertEnt>();
    // Starting at rotation 1.0 makes any unwanted turn show as a change.
    insert->setRotation(1.0);
    insert->setLabel(QStringLiteral("1,4,5,0,0,0,0,0,1,100,0,0,A,As,0,,,0"));
    MainDrawing().add(insert);
    MainDrawing().sets().open(QStringLiteral("0"))->add(insert);
    SetupPropertiesRotation(1, 0, true, -1, -1, 1);
    QLineEdit *edit = PropertiesRotationSection()->Edit;
    QPushButton *set = PropertiesRotationSection()->SetRotation;
    // The user empties the box (or types no number) and presses the button.
    for (const QString &typed : {QString(), QStringLiteral("abc"), QStringLiteral("-")}) {
        edit->setText(typed);
        set->click();
    }
    // None of the three presses turned the insert or recorded an undo step.
    EXPECT_DOUBLE_EQ(insert->rotation(), 1.0);
    EXPECT_TRUE(steps.isEmpty());
    // Each press says why nothing turned.
    EXPECT_EQ(messages, QStringList({QStringLiteral("Valid Angles: No angle is typed. Valid angles are -359.99 to 359.99."),
                                     QStringLiteral("Valid Angles: \"abc\" is not a number. Valid angles are -359.99 to 359.99."),
                                     QStringLiteral("Valid Angles: \"-\" is not a number. Valid angles are -359.99 to 359.99.")}));
    SetUndoSetRecorder(nullptr);
}
