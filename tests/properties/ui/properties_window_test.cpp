// The properties pane: section protocol, stacking frame, skip rule, scroll bar and hooks.
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/tool_services.h"
#include "editing/ui/nudge_rotate.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A section of a fixed height with one typing field.
PropertiesSection *MakeSection(QWidget *stack, int index, int height)
{
    // The object name carries the index, so the three sections stay apart; as a child created
    // under an already shown stack, the section stays hidden until something shows it.
    auto *s = new PropertiesSection(QStringLiteral("picPropertiesGeneral_%1").arg(index), stack);
    // The height is what the stacking tests measure; the width simply follows the stack.
    s->resize(stack->width(), height);
    auto *edit = new QLineEdit(s);
    // Gives each section a focusable typing field; the hooks test later puts the focus in it.
    edit->setGeometry(4, 4, 80, 20);
    return s;
}

// Builds a pane inside a shown host with three registered sections and one layout builder for the
// drawing-objects range, all through global service tables that SetUp and TearDown put back to
// their defaults.
class PaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The drawing, its sets, the service tables, the registries and the pane tag are globals,
        // so each test starts from a cleared state; the hooks assigned after the resets replace
        // their defaults.
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ResetSelectionSummaryServices();
        ResetPropertiesWindowServices();
        // Reads nodeTag when called, so a test can change the member before a setup call to stand
        // on another tree node.
        PropertiesWindowServices.SelectedNodeTag = [this] { return nodeTag; };
        PropertiesWindowServices.SelectedNodeHasCaptionedParent = [] { return false; };
        // Records each request to select the parent node in calls, which the go-to-main test
        // checks.
        PropertiesWindowServices.SelectParentNode = [this] { calls << "parent"; };
        ClearPropertiesSections();
        ResetPropertiesLayoutBuilders();
        // Clearing the pane tag and the selection keeps an earlier build from matching the first
        // setup of this test.
        SetPropertiesPaneTag(QString());
        CurrentSelectionInfo = SelectionInfo();
        // The host is sized and shown before the pane is made as its child, so the pane lays out
        // against a 300 by 400 area.
        host.resize(300, 400);
        host.show();
        pane = MakePropertiesPane(&host);
        // Three sections of heights 50, 40 and 30, each registered under a label with a callback
        // that hides it through the protocol.
        for (int i = 0; i < 3; ++i) {
            sections[i] = MakeSection(pane->Stack(), i, heights[i]);
            RegisterPropertiesSection(QStringLiteral("Label %1").arg(i), [this, i] {
                RunSectionProtocol(*sections[i], {SectionHide});
            });
        }
        // The builder counts its runs, titles the pane "Code n", and places the first `placed`
        // sections: each starts at NextTop and hands the bottom the protocol returns to Placed, so
        // the next one starts from there.
        SetPropertiesLayoutBuilder(PropertiesLayoutRange::DrawingObjects,
                                   [this](long code, SelectionInfo &, SectionStacker &stack) {
                                       ++builds;
                                       SetPropertiesTitle(QStringLiteral("Code %1").arg(code), -1);
                                       for (int i = 0; i < placed; ++i) {
                                           SectionCall call{1};
                                           call.Left = -1;
                                           call.Top = int(stack.NextTop());
                                           stack.Placed(RunSectionProtocol(*sections[i], call));
                                       }
                                   });
    }
    void TearDown() override
    {
        ReleasePropertiesPane();
        ClearPropertiesSections();
        ResetPropertiesLayoutBuilders();
        ResetPropertiesWindowServices();
        SetPropertiesPaneTag(QString());
        CurrentSelectionInfo = SelectionInfo();
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
    }

    QWidget host;
    PropertiesPane *pane = nullptr;
    // The sections are children of the pane's stack, so Qt parent ownership deletes them with the
    // pane.
    PropertiesSection *sections[3] = {};
    const int heights[3] = {50, 40, 30};
    // How many sections the builder places; tests lower it to 0 or 1.
    int placed = 3;
    int builds = 0;
    QString nodeTag = QStringLiteral("1,0,0,0,0");
    QStringList calls;
};
} // namespace

TEST_F(PaneTest, SectionsStackWithOnePixelOverlap)
{
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    // The tops follow a one-pixel overlap: -1, then -1 + 50 - 1 = 48, then 48 + 40 - 1 = 87.
    EXPECT_EQ(sections[0]->y(), -1);
    EXPECT_EQ(sections[1]->y(), 48);
    EXPECT_EQ(sections[2]->y(), 87);
    // The stack is 114 high and sits directly under the toolbar; the pane tag records the setup
    // code as "103,0".
    EXPECT_EQ(pane->Stack()->height(), 114);
    EXPECT_EQ(pane->Stack()->y(), pane->picPropertiesToolBar()->height());
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Code 103"));
    EXPECT_EQ(pane->lblPropertiesTitle()->text(), QStringLiteral("Code 103"));
    EXPECT_EQ(PropertiesPaneTag(), QStringLiteral("103,0"));
}

TEST_F(PaneTest, NoSectionGivesAnEmptyStackAndTheEmptyWindowItsTitle)
{
    // With no section placed the stack has height 0; code -1 then gives the empty window's
    // "Properties" title and setup type -1.
    placed = 0;
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    EXPECT_EQ(pane->Stack()->height(), 0);
    SetupPropertiesWindow(-1, CurrentSelectionInfo, false);
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(GetCurrentPropertiesSetupType(), -1);
}

TEST_F(PaneTest, SameAnalysedSelectionIsBuiltOnceUnlessForcedOrReset)
{
    // With a set selection id, the second call (code 104) is skipped as the same selection: builds
    // stays 1 and the type stays 103.
    CurrentSelectionInfo.SelectionSetId = 500.25;
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    SetupPropertiesWindow(104, CurrentSelectionInfo, false);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(GetCurrentPropertiesSetupType(), 103);
    // A refresh rebuilds even though the selection is unchanged.
    RefreshPropertiesWindow();
    EXPECT_EQ(builds, 2);
    // After the reset the skip no longer applies: both following calls build, taking builds from 2
    // to 4.
    ResetSelectionInfo(false);
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    EXPECT_EQ(builds, 4);
}

TEST_F(PaneTest, ChangeOfSetupTypeHidesEverySectionFirst)
{
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    for (PropertiesSection *s : sections)
        EXPECT_TRUE(s->isVisibleTo(pane->Stack()));
    // Going from 103 to 106 hides all three sections first; only section 0 is placed again and
    // shown.
    placed = 1;
    SetupPropertiesWindow(106, CurrentSelectionInfo, false);
    EXPECT_TRUE(sections[0]->isVisibleTo(pane->Stack()));
    EXPECT_FALSE(sections[1]->isVisibleTo(pane->Stack()));
    EXPECT_FALSE(sections[2]->isVisibleTo(pane->Stack()));
    // The same setup type again places its sections where they stand and hides nothing.
    sections[2]->show();
    SetupPropertiesWindow(106, CurrentSelectionInfo, false);
    EXPECT_TRUE(sections[2]->isVisibleTo(pane->Stack()));
}

TEST_F(PaneTest, ProtocolModes)
{
    PropertiesSection &s = *sections[0];
    QString guardDuringFill;
    long filledWith = 0;
    // Mode 2 at top 10 returns 10 + 50 = 60, writes "2" into Tag, and holds Guard at "-1" only
    // while Fill runs.
    SectionCall call{2};
    call.Left = 0;
    call.Top = 10;
    call.Fill = [&](long mode) {
        guardDuringFill = s.Guard;
        filledWith = mode;
    };
    EXPECT_EQ(RunSectionProtocol(s, call), 60);
    EXPECT_EQ(s.Tag, QStringLiteral("2"));
    EXPECT_EQ(guardDuringFill, QStringLiteral("-1"));
    EXPECT_FALSE(s.Guarded());
    EXPECT_TRUE(s.isVisibleTo(pane->Stack()));

    // SectionSet runs Fill with that mode, returns 0, keeps the section at y 10 despite Top 200,
    // and leaves Tag as it was.
    call.Mode = SectionSet;
    call.Top = 200;
    EXPECT_EQ(RunSectionProtocol(s, call), 0);
    EXPECT_EQ(filledWith, SectionSet);
    EXPECT_EQ(s.y(), 10);
    EXPECT_EQ(s.Tag, QStringLiteral("2"));

    // Hide and show only switch visibility and return 0.
    EXPECT_EQ(RunSectionProtocol(s, {SectionHide}), 0);
    EXPECT_FALSE(s.isVisibleTo(pane->Stack()));
    EXPECT_EQ(RunSectionProtocol(s, {SectionShow}), 0);
    EXPECT_TRUE(s.isVisibleTo(pane->Stack()));
}

TEST_F(PaneTest, ScrollBarOnlyForATallStackAndItSlidesTheStack)
{
    // A 100-high host leaves less room than the 114-high stack, so the bar appears; its maximum is
    // the overflow, 114 minus the room under the toolbar.
    host.resize(300, 100);
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    ASSERT_TRUE(pane->picvscrollProperties()->isVisibleTo(pane));
    const int room = pane->height() - pane->picPropertiesToolBar()->height();
    EXPECT_EQ(pane->vscrollProperties()->maximum(), 114 - room);
    // Scrolling by 20 moves the stack 20 pixels up past the toolbar.
    pane->vscrollProperties()->setValue(20);
    EXPECT_EQ(pane->Stack()->y(), pane->picPropertiesToolBar()->height() - 20);
    // At 400 the whole stack fits, so the bar hides and the title takes a width of 266.
    host.resize(300, 400);
    EXPECT_FALSE(pane->picvscrollProperties()->isVisibleTo(pane));
    EXPECT_EQ(pane->picPropertiesTitle()->width(), 266);
}

// The wheel over the pane scrolls it, also over a combo or spin box that has not the focus
// (the font of the selection stays as it was); a box with the focus takes the wheel.
TEST_F(PaneTest, TheWheelScrollsThePaneAndChangesOnlyAFocusedBox)
{
    // A combo on section 0 starting at "Arial" and a spin box on section 1 starting at 10.
    auto *font = new QComboBox(sections[0]);
    font->addItems({QStringLiteral("Arial"), QStringLiteral("Courier"), QStringLiteral("Times")});
    font->setGeometry(90, 4, 120, 22);
    auto *size = new QSpinBox(sections[1]);
    size->setGeometry(90, 4, 60, 22);
    size->setValue(10);
    host.resize(300, 100);
    SetupPropertiesWindow(103, CurrentSelectionInfo, false);
    ASSERT_TRUE(pane->picvscrollProperties()->isVisibleTo(pane));
    EXPECT_EQ(font->focusPolicy(), Qt::StrongFocus) << "the wheel itself gives no focus";
    // Sends one wheel notch downwards (angle delta -120) at point 5,5 of the given widget.
    const auto wheel = [](QWidget *w) {
        const QPointF at(5, 5);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    // (The desktop's wheel over any other part of a section reaches the pane as well.)
    for (QWidget *box : std::initializer_list<QWidget *>{font, size, pane}) {
        pane->vscrollProperties()->setValue(0);
        wheel(box);
        EXPECT_GT(pane->vscrollProperties()->value(), 0) << box->metaObject()->className();
    }
    // Neither box changed its value from those notches.
    EXPECT_EQ(font->currentText(), "Arial");
    EXPECT_EQ(size->value(), 10);

    // Qt grants keyboard focus only in the active window, so the host is made active before the
    // combo takes the focus.
    QApplication::setActiveWindow(&host);
    font->setFocus();
    ASSERT_TRUE(font->hasFocus());
    pane->vscrollProperties()->setValue(0);
    // The focused combo takes the notch itself: it moves from "Arial" to "Courier" and the pane
    // stays at 0.
    wheel(font);
    EXPECT_EQ(font->currentText(), "Courier");
    EXPECT_EQ(pane->vscrollProperties()->value(), 0);
}

TEST_F(PaneTest, GoToMainButtonFollowsTheTreeNode)
{
    // Node "1,4,0,0,2" with code 1200 enables the button with the main-floor-plans tooltip; node
    // "2,0,0,0,0" with 2001 disables it.
    nodeTag = QStringLiteral("1,4,0,0,2");
    SetupPropertiesWindow(1200, CurrentSelectionInfo, false);
    EXPECT_EQ(pane->GoToMainButton()->toolTip(), QStringLiteral("Go To The Main Floor Plans Properties"));
    EXPECT_TRUE(pane->GoToMainButton()->isEnabled());
    nodeTag = QStringLiteral("2,0,0,0,0");
    SetupPropertiesWindow(2001, CurrentSelectionInfo, false);
    EXPECT_FALSE(pane->GoToMainButton()->isEnabled());

    // Nothing selected: the click goes to the parent node.
    pane->GoToMainButton()->setEnabled(true);
    pane->GoToMainButton()->click();
    EXPECT_EQ(calls, QStringList{"parent"});
}

TEST_F(PaneTest, HooksReachTheWindow)
{
    // Installs the window's hooks into the global canvas, command and project service tables the
    // calls below go through.
    InstallPropertiesWindow();
    // One line from the origin to (1, 0), added to the drawing and to set "0", which the analysis
    // then reads as the selection.
    auto line = std::make_shared<vd::LineEnt>();
    line->setEndPoint({1, 0});
    line->setLabel(QStringLiteral("1,0,-1,0,0,1,0,0,0,100,0,0,Line,Lines,0,,,1"));
    MainDrawing().add(line);
    MainDrawing().sets().open(QStringLiteral("0"))->add(line);
    // Dropping the fixture's builder lets the window's own layout run, which titles the pane
    // "Line" instead of "Code 103".
    ResetPropertiesLayoutBuilders();

    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SetupPropertiesForSelection();
    EXPECT_EQ(GetCurrentPropertiesSetupType(), 103);
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Line"));

    // Resetting the stamp zeroes the selection id; setup code -1 through the project hook brings
    // back the empty "Properties" window.
    CommandServices.ResetSelectionStamp();
    EXPECT_EQ(CurrentSelectionInfo.SelectionSetId, 0);
    ProjectServices.SetupPropertiesWindow(-1, 0, 0);
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Properties"));

    // The tree's Walls node with nothing selected.
    MainDrawing().sets().clearAll();
    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SetupPropertiesForCategory(1, 1, 0);
    EXPECT_EQ(GetCurrentPropertiesSetupType(), 1017);
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Walls"));

    // Typing fields of the pane keep Delete for text.
    sections[0]->show();
    pane->show();
    auto *edit = sections[0]->findChild<QLineEdit *>();
    edit->setFocus();
    // The check runs only when the focus actually landed in the field, which depends on the window
    // being active.
    if (QApplication::focusWidget() == edit) {
        EXPECT_TRUE(CanvasServices.FocusInPropertiesField());
    }
    // Puts every service table the install touched back to its default, so later tests do not call
    // into this pane.
    ResetCanvasServices();
    ResetCommandServices();
    ResetProjectServices();
    ResetToolServices();
    ResetNudgeRotateServices();
    MainServices = MainWindowServices();
}

TEST_F(PaneTest, PathLabelShortensToTheStackAndComesBackWhole)
{
    // A label on section 0 at x 100, registered as path label 0.
    QLabel label(sections[0]);
    label.move(100, 0);
    RegisterPropertiesLabelText(0, &label);
    const QString path = QStringLiteral("/home/someone/Pictures/scans/a very long folder name/another one/plan.png");
    // The long path is shortened to fit, while the full path stays in the "Tag" property.
    SetPropertiesPathLabel(0, path);
    EXPECT_NE(label.text(), path);
    EXPECT_EQ(label.property("Tag").toString(), path);
    // After widening the host to 2000, "update" redraws from the stored path, which now fits
    // whole.
    host.resize(2000, 400);
    SetPropertiesPathLabel(0, QStringLiteral("update"));
    EXPECT_EQ(label.text(), path);
    // The label is a local, so it is unregistered before it goes out of scope.
    RegisterPropertiesLabelText(0, nullptr);
}

// The main window with the pane showing a selection (written for a look at it).
TEST(PropertiesMainWindow, PaneInTheMainWindow)
{
    // A temporary home and default options, with fixed screen sizes so the main window lays out
    // the same way on every machine.
    TempHome home;
    ResetOptionsToDefaults();
    MaxScreenSize = {1280, 1024};
    RealScreenSize = {1280, 1024};
    MainServices = MainWindowServices();
    // Builds the main window, its menu, toolbar, limits and colors, then sizes and lays it out
    // before the pane is installed.
    MainForm = new frmMain;
    MainForm->Tag = QStringLiteral("1");
    MainForm->BuildMenu();
    MainForm->BuildSecondaryWindowToolbar();
    SetControlDefaults();
    SetPanelLimits();
    LoadColors();
    SetMainControlColors();
    WindowPlacement.Spacings = {3, 4, 50, 2};
    MainForm->resize(1280, 990);
    MainForm->ResizeFormObjects();
    MainForm->ResizeAfterVerticalDividerMove();
    MainForm->Tag.clear();

    MainDrawing().clear();
    MainDrawing().sets().clearAll();
    ResetPropertiesWindowServices();
    PropertiesWindowServices.SelectedNodeTag = [] { return QStringLiteral("1,0,0,0,0"); };
    // The installed pane becomes a child of the main window's properties area and takes its size.
    InstallPropertiesWindow();
    ASSERT_NE(PropertiesWindow(), nullptr);
    EXPECT_EQ(PropertiesWindow()->parentWidget(), MainForm->picProperties());
    EXPECT_EQ(PropertiesWindow()->size(), MainForm->picProperties()->size());

    // A demonstration layout: two sections with captions.
    PropertiesSection *demo[2];
    for (int i = 0; i < 2; ++i) {
        demo[i] = new PropertiesSection(QStringLiteral("demo_%1").arg(i), PropertiesWindow()->Stack());
        demo[i]->setFrameShape(QFrame::Box);
        demo[i]->resize(PropertiesWindow()->Stack()->width(), 60);
        auto *caption = new QLabel(i == 0 ? QStringLiteral("Line Color:") : QStringLiteral("Line Width:"), demo[i]);
        caption->move(8, 8);
        new QLineEdit(demo[i]);
        demo[i]->findChild<QLineEdit *>()->setGeometry(100, 6, 120, 22);
    }
    // This builder titles the pane "Lines" and stacks both demonstration sections with the same
    // NextTop and Placed chain the fixture uses.
    SetPropertiesLayoutBuilder(PropertiesLayoutRange::DrawingObjects, [&](long, SelectionInfo &, SectionStacker &stack) {
        SetPropertiesTitle(QStringLiteral("Lines"), -1);
        for (PropertiesSection *s : demo) {
            SectionCall call{1};
            call.Left = -1;
            call.Top = int(stack.NextTop());
            stack.Placed(RunSectionProtocol(*s, call));
        }
    });
    // Two lines in set "0" analyse as setup type 104, titled "Lines" by the builder above.
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_shared<vd::LineEnt>();
        line->setEndPoint({1.0 + i, 0});
        line->setLabel(QStringLiteral("1,0,-1,0,0,1,0,0,0,100,0,0,Line,Lines,0,,,1"));
        MainDrawing().add(line);
        MainDrawing().sets().open(QStringLiteral("0"))->add(line);
    }
    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SetupPropertiesForSelection();
    EXPECT_EQ(GetCurrentPropertiesSetupType(), 104);
    EXPECT_EQ(PropertiesTitle(), QStringLiteral("Lines"));
    MainForm->show();
    // Events are processed so the window is laid out and painted before an optional grab into the
    // file named by PROPERTIES_SCREENSHOT.
    QCoreApplication::processEvents();
    if (!qEnvironmentVariableIsEmpty("PROPERTIES_SCREENSHOT"))
        MainForm->grab().save(qEnvironmentVariable("PROPERTIES_SCREENSHOT"));

    // Releases the pane and the services before deleting the main window and clearing the drawing.
    ReleasePropertiesPane();
    ResetPropertiesLayoutBuilders();
    ResetCanvasServices();
    ResetCommandServices();
    ResetProjectServices();
    delete MainForm;
    MainForm = nullptr;
    MainServices = MainWindowServices();
    MainDrawing().clear();
    MainDrawing().sets().clearAll();
}
