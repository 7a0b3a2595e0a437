// The properties window in the running program: objects selected through the Edit menu's
// Select All, categories chosen in the project tree, the rulers; the sections each layout
// places, their order and their values, and edits made through the placed sections.
#include "app/startup/startup.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/log.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "document/model/editing_services.h"
#include "document/model/page_info.h"
#include "document/model/project_save.h"
#include "document/model/version_info.h"
#include "document/ui/frm_version_info.h"
#include "document/ui/page_select.h"
#include "document/model/undo_steps.h"
#include "editing/model/undo_history.h"
#include "editing/ui/nudge_rotate.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_font.h"
#include "properties/ui/section_library.h"
#include "libraries/model/library_organizer_file.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_ruler.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "shell/window/main_services.h"
#include "shell/window/canvas_view.h"
#include "shell/window/colors.h"
#include "shell/core/numbers.h"
#include "canvas/model/tool_prompts.h"
#include "platform/view/view.h"
#include "support/startup_home.h"
#include "support/process_until.h"
#include "support/strip_choice.h"
#include "platform/gui/key_run.h"
#include "platform/gui/key_state.h"
#include "canvas/model/canvas_input_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// Drives the running program through its main form to check which property sections the properties
// pane places for each kind of selection, tree category or ruler, in what top-to-bottom order,
// with what titles and values. It also checks that edits made through those sections reach the
// drawing and undo. LayoutsTest starts the program in a temporary home for every test, and its
// helpers add drawing objects, run Select All and read the pane back as short section names
// through ShortName. LayoutsWithToolsTest does the same with the symbols linked in, so the tool
// strip has drawing tools. PrintTo lets gtest print QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Section object names as the test reads them.
QString ShortName(const QString &objectName)
{
    // Built once on first call; keys are the pane's widget object names, and the values are the
    // short names the expected lists below use.
    static const std::map<QString, QString> names = {
        {"picPropertiesGeneral_19", "ScaleRef"},   {"picPropertiesGeneral_5", "Rotation"},
        {"picPropertiesGeneral_0", "Scale"},       {"picPropertiesGeneral_1", "Position"},
        {"picPropertiesGeneral_3", "LineStyle"},   {"picPropertiesGeneral_4", "LineWidth"},
        {"picPropertiesGeneral_2", "ArcBulge"},    {"picPropertiesGeneral_7", "Filled"},
        {"picPropertiesGeneral_12", "Font"},       {"picPropertiesGeneral_13", "DimText"},
        {"picPropertiesGeneral_15", "Opaque"},     {"picPropertiesGeneral_9", "PageInfo"},
        {"picPropertiesGeneral_18", "SmartBlock"}, {"picPropertiesGeneral_24", "RulerOptions"},
        {"picPropertiesColorPalette_0", "Pal0"},   {"picPropertiesColorPalette_1", "Pal1"},
        {"picPropertiesColorPalette_2", "Pal2"},   {"picPropertiesColorPalette_3", "Pal3"},
        {"picPropertiesLabel_0", "Row0"},          {"picPropertiesLabel_1", "Row1"},
        {"picPropertiesLabel_2", "Row2"}};
    const auto it = names.find(objectName);
    // A name missing from the table comes back unchanged, so an unlisted section such as
    // "picPropertiesFillAngle" shows up under its raw object name.
    return it == names.end() ? objectName : it->second;
}

class LayoutsTest : public ::testing::Test
{
public:
    // Runs after the fixture's constructor, so withSymbols is already set when a derived fixture
    // such as LayoutsWithToolsTest asks for the symbols.
    void SetUp() override
    {
        // The symbols folder the installed data holds; it is only linked into the temporary home
        // when withSymbols is set.
        const QString symbols = InstalledDataFolder() + QStringLiteral("/Tellmar Software/Quorvel 4.0/Symbols");
        PrepareStartupHome(home);
        // The first start then builds the libraries, which give the strip its tools.
        if (withSymbols) {
            // GTEST_SKIP inside SetUp returns from it and marks the test skipped, so the test body
            // never runs without the symbols it needs.
            if (!QFileInfo::exists(symbols))
                GTEST_SKIP() << "the staged symbols are not built";
            // Links the installed folder into the temporary home instead of copying it; the first
            // start then finds the symbols under the home's share folder.
            ASSERT_TRUE(QFile::link(symbols, home.file("share/Tellmar Software/Quorvel 4.0/Symbols")));
        }
        env = QuietStartupEnvironment();
        // Any other startup result aborts SetUp, and gtest then skips the test body.
        ASSERT_EQ(Main(env), StartupResult::Running);
        // Later tests size the pane from this 1280-pixel width, for example by placing the divider
        // 310 pixels from the right edge.
        MainForm->resize(1280, 1000);
    }
    // Deletes the main form and clears the global pointer so the next test's Main builds a new
    // one, then releases the temporary home.
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }

    // An object as the drawing tool of that type leaves it, on the floor-plan drawing layer.
    template <class E> std::shared_ptr<E> Add(long tool, long mode = 0)
    {
        // Gives the object the label the active drawing tool would build for this tool and mode,
        // so the pane classifies it as if it had been drawn.
        auto e = std::make_shared<E>();
        e->setLayerName(QStringLiteral("FLOORPLAN"));
        e->setLabel(BuildDrawingToolLabel(ActiveDrawingTool, tool, mode, 1, 0, QString(), QString()));
        MainDrawing().add(e);
        return e;
    }
    std::shared_ptr<vd::LineEnt> AddLine(vd::Pt a, vd::Pt b)
    {
        // Ends the line at a and b after Add has labelled it as the line tool's object.
        auto l = Add<vd::LineEnt>(ToolLine);
        l->setStartPoint(a);
        l->setEndPoint(b);
        return l;
    }
    std::shared_ptr<vd::CircleEnt> AddCircle(double r)
    {
        auto c = Add<vd::CircleEnt>(ToolCircle);
        // The centre is fixed at (10, 10); only the radius varies between callers.
        c->setCenterPoint({10, 10});
        c->setRadius(r);
        return c;
    }
    std::shared_ptr<vd::DimensionEnt> AddDimension()
    {
        // Definition points 48 units apart on the x axis, with the dimension line placed 6 units
        // above their midpoint.
        auto d = Add<vd::DimensionEnt>(ToolDimension, 7); // a straight dimension
        d->setDefPoint1({0, 0});
        d->setDefPoint2({48, 0});
        d->setLinePosition({24, 6});
        return d;
    }

    // The same main-menu command the first test runs directly before clearing; it rebuilds the
    // pane for whatever the drawing then holds.
    static void SelectAll() { MainForm->MainMenuExecute(127); }

    // The visible sections of the stack from top to bottom.
    static QStringList PlacedSections()
    {
        // Reads only direct children of the pane's stack that are visible relative to it, so
        // sections nested deeper or hidden are left out.
        PropertiesPane *pane = PropertiesWindow();
        std::vector<PropertiesSection *> shown;
        for (PropertiesSection *s : pane->Stack()->findChildren<PropertiesSection *>(QString(), Qt::FindDirectChildrenOnly))
            if (s->isVisibleTo(pane->Stack()))
                shown.push_back(s);
        // Sorted by their y position within the stack; a stable sort keeps findChildren's order
        // for sections that share a y.
        std::stable_sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        QStringList names;
        for (auto *s : shown)
            names << ShortName(s->objectName());
        return names;
    }
    // Returns the first top-level node whose first-column text matches exactly, or nullptr when
    // there is no tree or no match.
    static QTreeWidgetItem *TopNode(const QString &caption)
    {
        QTreeWidget *tree = ProjectTree();
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == caption)
                return tree->topLevelItem(i);
        return nullptr;
    }
    // The value label's text of the given label row; tests check only whether it is empty or
    // compare it with another row.
    static QString RowValue(int row) { return PropertiesLabelRow(row)->Value->text(); }

    // The temporary home SetUp prepares and TearDown forgets.
    TempHome home;
    StartupEnvironment env;
    // Set true only by LayoutsWithToolsTest's constructor, before SetUp reads it.
    bool withSymbols = false;
};

// The program with its symbols, whose strip offers the drawing tools.
class LayoutsWithToolsTest : public LayoutsTest
{
public:
    // Sets the flag in the constructor because SetUp reads it before any test body runs.
    LayoutsWithToolsTest() { withSymbols = true; }
};
} // namespace

// Each case clears the drawing, adds objects, selects them all, and compares the pane's title and
// placed sections with the expected list.
TEST_F(LayoutsTest, DrawingObjectSelectionsPlaceTheirSectionsInOrder)
{
    // One selection: a trace label, a builder that adds objects to the fixture, the expected title
    // and the sections in their expected order.
    struct Case
    {
        const char *what;
        std::function<void(LayoutsTest &)> make;
        QString title;
        QStringList sections;
    };
    // A single circle places no Rotation section, while two circles do; the mixed line and circle
    // drop Row0 and Filled, which the single kinds place.
    const std::vector<Case> cases = {
        {"one line", [](LayoutsTest &t) { t.AddLine({0, 0}, {48, 0}); }, "Line",
         {"ScaleRef", "Rotation", "Position", "Pal0", "LineStyle", "LineWidth", "Row0"}},
        {"one circle (no rotation)", [](LayoutsTest &t) { t.AddCircle(12); }, "Circle",
         {"ScaleRef", "Position", "Pal0", "LineStyle", "LineWidth", "Row0", "Filled"}},
        {"two circles", [](LayoutsTest &t) { t.AddCircle(12), t.AddCircle(6); }, "Circles",
         {"ScaleRef", "Rotation", "Position", "Pal0", "LineStyle", "LineWidth", "Row0", "Filled"}},
        {"a dimension", [](LayoutsTest &t) { t.AddDimension(); }, "Straight Dimension",
         {"ScaleRef", "Rotation", "Position", "Pal0", "Row0", "Row1", "Row2", "Font", "DimText"}},
        {"a line and a circle", [](LayoutsTest &t) { t.AddLine({0, 0}, {48, 0}), t.AddCircle(3); }, "Mixed Items",
         {"ScaleRef", "Rotation", "Position", "Pal0", "LineStyle", "LineWidth"}},
    };
    for (const Case &c : cases) {
        // Tags each failure with the case name, since all cases share one test body.
        SCOPED_TRACE(c.what);
        MainForm->MainMenuExecute(127);
        MainDrawing().clear();
        c.make(*this);
        SelectAll();
        EXPECT_EQ(PropertiesTitle(), c.title);
        QStringList placed = PlacedSections();
        // The fill angle section has no short name, so it is removed under its raw object name
        // before the lists are compared.
        placed.removeAll("picPropertiesFillAngle"); // placed hidden with the fill group
        EXPECT_EQ(placed, c.sections);
    }
}

// Checks the captions and values of the line's label row and pen sections, then the dimension's
// three label rows and its font.
TEST_F(LayoutsTest, ValuesOfTheLineAndDimensionLayouts)
{
    AddLine({0, 0}, {48, 0});
    SelectAll();
    EXPECT_EQ(PropertiesTitle(), "Line");
    EXPECT_EQ(PropertiesLabelRow(0)->Caption->text(), "Length:");
    EXPECT_EQ(PropertiesLabelRow(0)->Button->text(), "Change Length...");
    EXPECT_EQ(PenSections().lblPropertiesColorCaption[0]->text(), "Line Color:");
    EXPECT_FALSE(RowValue(0).isEmpty());
    EXPECT_TRUE(PenSections().ctcmdPropertiesPenStyle->isEnabled());
    EXPECT_TRUE(PenSections().LineStyleCaption[1]->isEnabled());

    MainDrawing().clear();
    auto d = AddDimension();
    // Gives the dimension its own text and a matching URL field before the pane is built for it.
    d->setDimText(QStringLiteral("Hall"));
    d->setUrl(QStringLiteral("0") + QChar(127) + QStringLiteral("Hall") + QChar(127));
    SelectAll();
    // A dimension's rows read main length and both extension lines, not the single Length row a
    // line shows.
    EXPECT_EQ(PropertiesLabelRow(0)->Caption->text(), "Main Length:");
    EXPECT_EQ(PropertiesLabelRow(1)->Caption->text(), "Extension Line #1:");
    EXPECT_EQ(PropertiesLabelRow(2)->Caption->text(), "Extension Line #2:");
    // The dimension's font is named even when the system has no such font.
    EXPECT_FALSE(FontSections().ctcomboPropertiesFontNames->currentText().isEmpty());
}

// The page categories are reached by clicking their tree nodes; the page ruler's layout is set up
// directly.
TEST_F(LayoutsTest, PageCategoriesAndRulersHaveTheirTitlesAndSections)
{
    const struct
    {
        long code;
        QString title;
        QStringList sections;
    } cases[] = {
        {2001, "Document Properties", {"PageInfo"}},
        {3001, "Invoice Properties", {"PageInfo"}},
        {6001, "Label Properties", {"PageInfo"}},
        {7002, "Tools - Page Ruler", {"Rotation", "Position", "Pal0", "Pal1", "Pal2", "Pal3", "Row0", "Row1", "RulerOptions"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // For codes below 7000 the thousands digit indexes the tree captions: 2001/1000 = 2 gives
        // "Documents", 3001 gives "Invoices", 6001 gives "Labels".
        if (c.code < 7000) {
            static const char *const names[] = {"", "", "Documents", "Invoices", "Estimates", "Inventory", "Labels"};
            QTreeWidgetItem *node = TopNode(QString::fromLatin1(names[c.code / 1000]));
            ASSERT_NE(node, nullptr);
            // The click must set the pane's setup type to the case's code, which is checked before
            // the title and sections.
            TreeView1_NodeClick(node);
            EXPECT_EQ(GetCurrentPropertiesSetupType(), c.code);
        } else {
            // The ruler has no tree node here, so its layout is built straight from its code and
            // the current selection info.
            SetupPropertiesWindow(c.code, CurrentSelectionInfo, true);
        }
        EXPECT_EQ(PropertiesTitle(), c.title);
        EXPECT_EQ(PlacedSections(), c.sections);
    }
    // A locked ruler cannot be turned or moved from the pane.
    SetRulerProperty(0, RulerId::Locked, 1);
    SetupPropertiesWindow(7002, CurrentSelectionInfo, true);
    EXPECT_FALSE(PropertiesRotationSection()->SetRotation->isEnabled());
    // Unlocks the ruler again, back to the state the test started from.
    SetRulerProperty(0, RulerId::Locked, 0);
}

// Three edits, each on a freshly cleared drawing: the line width with its undo, the dimension text
// with its undo, and a typed rotation.
TEST_F(LayoutsTest, EditsThroughThePlacedSectionsChangeTheDrawingAndUndo)
{
    // The line's width from the Point Size box, then Undo.
    auto line = AddLine({0, 0}, {48, 0});
    SelectAll();
    // The point-size box must be placed in the stack, otherwise the edit below would go through a
    // section the user could not reach.
    QComboBox *size = PenSections().ctcomboLineSize;
    ASSERT_TRUE(size->isVisibleTo(PropertiesWindow()->Stack()));
    const double before = line->penWidth();
    size->setCurrentText(QStringLiteral("3"));
    // Setting the text alone does not run the change handler, so the test calls it; 3 points
    // become 3/72 ≈ 0.04167 in the line's pen width.
    ctcomboLineSize_Change();
    EXPECT_NEAR(line->penWidth(), 3.0 / 72.0, 1e-9);
    // After command 124 the line is looked up again by handle, and its pen width must be back to
    // the value read before the edit.
    MainForm->MainMenuExecute(124);
    // Looked up by handle because the object after the undo may not be the one the test holds.
    auto restored = MainDrawing().findByHandle(line->handle());
    ASSERT_TRUE(restored);
    EXPECT_NEAR(restored->penWidth(), before, 1e-9);
    // The rebuilt pane still reads the length.
    EXPECT_FALSE(RowValue(0).isEmpty());
    EXPECT_TRUE(PenSections().ctcmdPropertiesPenStyle->isEnabled());
    EXPECT_TRUE(PenSections().LineStyleCaption[1]->isEnabled());

    // The dimension's own text from the Dimension Text Input section.
    MainDrawing().clear();
    auto d = AddDimension();
    SelectAll();
    // The Dimension Text Input section's controls; its box must be placed before it is typed into.
    DimensionTextControls *text = PropertiesDimensionTextSection();
    ASSERT_TRUE(text->DimensionBox->isVisibleTo(PropertiesWindow()->Stack()));
    text->DimensionBox->setText(QStringLiteral("Hall"));
    // Reports the typed change to the section, then applies it; only after the apply call is the
    // dimension's text expected to be "Hall".
    DimensionTextChanged(1);
    DimensionApplyChangesClick();
    EXPECT_EQ(std::static_pointer_cast<vd::DimensionEnt>(MainDrawing().findByHandle(d->handle()))->dimText(), "Hall");
    MainForm->MainMenuExecute(124);
    // Command 124 must take the text back, checked on the object found again by handle.
    EXPECT_NE(std::static_pointer_cast<vd::DimensionEnt>(MainDrawing().findByHandle(d->handle()))->dimText(), "Hall");

    // A typed angle turns the selected line.
    MainDrawing().clear();
    line = AddLine({0, 0}, {48, 0});
    SelectAll();
    RotationControls *rotation = PropertiesRotationSection();
    ASSERT_TRUE(rotation->Edit->isVisibleTo(PropertiesWindow()->Stack()));
    rotation->Edit->setText(QStringLiteral("90"));
    // Applies the typed 90 degrees: the line from (0,0) to (48,0) turns upright, so its two ends
    // share one x within 1e-6.
    PropertiesSetRotationClick();
    auto turned = std::static_pointer_cast<vd::LineEnt>(MainDrawing().findByHandle(line->handle()));
    EXPECT_NEAR(turned->startPoint().x, turned->endPoint().x, 1e-6);
}

// Inserts smart blocks and graphic objects on the document layer with the Documents node selected,
// and checks title and sections per case.
TEST_F(LayoutsTest, SmartBlocksAndGraphicObjectsOnADocumentPage)
{
    // Creates block "SB", a 2 by 1 rectangle, only the first time, then places one insert of it at
    // (5, 5) on the DOCUMENT layer with the given label.
    const auto insert = [](const QString &label) {
        if (!MainDrawing().blocks().find(QStringLiteral("SB"))) {
            auto block = std::make_unique<vd::Block>(QStringLiteral("SB"));
            auto square = std::make_shared<vd::RectEnt>();
            square->setWidth(2);
            square->setHeight(1);
            block->add(square);
            MainDrawing().blocks().add(std::move(block));
        }
        auto i = std::make_shared<vd::InsertEnt>();
        i->setBlockName(QStringLiteral("SB"));
        i->setLayerName(QStringLiteral("DOCUMENT"));
        i->setLabel(label);
        i->setInsertionPoint({5, 5});
        MainDrawing().add(i);
        // Updates the insert after adding it so it is built from its block before the selection is
        // read.
        i->update();
    };
    // The first two cases share a label and differ only in count: one insert gives the singular
    // title, two the plural, with the same sections.
    const struct
    {
        QString label;
        int count;
        QString title;
        QStringList sections;
    } cases[] = {
        {"2,0,10101,0,0,2,0,0,0,100,0,0,Estimate Header,Estimate Headers,0,,,0,", 1, "Document - Smart Block",
         {"ScaleRef", "Rotation", "Scale", "Position", "SmartBlock"}},
        {"2,0,10101,0,0,2,0,0,0,100,0,0,Estimate Header,Estimate Headers,0,,,0,", 2, "Document - Smart Blocks",
         {"ScaleRef", "Rotation", "Scale", "Position", "SmartBlock"}},
        {"2,0,10201,0,0,2,0,0,0,100,0,0,North Arrow,North Arrows,0,,,0,", 1, "Document - Graphic Object",
         {"ScaleRef", "Rotation", "Scale", "Position", "Row0", "Row1"}},
    };
    // The Documents node is selected once before all cases, so every case is read with that
    // category showing.
    SelectTreeNode(TopNode(QStringLiteral("Documents")), false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        SelectAll();
        MainDrawing().clear();
        for (int i = 0; i < c.count; ++i)
            insert(c.label);
        SelectAll();
        EXPECT_EQ(PropertiesTitle(), c.title);
        EXPECT_EQ(PlacedSections(), c.sections);
    }
    // Read after the loop, so it checks the graphic object case, the last one.
    EXPECT_EQ(PropertiesLabelRow(0)->Button->text(), "Change Width...");
}

// At each width the rotation section must span the whole stack once the resize events have been
// processed.
TEST_F(LayoutsTest, SectionsFollowThePaneWhenTheWindowIsResized)
{
    AddLine({0, 0}, {48, 0});
    SelectAll();
    PropertiesPane *pane = PropertiesWindow();
    RotationControls *rotation = PropertiesRotationSection();
    for (int width : {900, 1280}) {
        MainForm->resize(width, 1000);
        // Lets the queued resize and layout events run before widths are compared.
        QApplication::processEvents();
        EXPECT_EQ(rotation->Section->width(), pane->Stack()->width()) << width;
    }
}

// A locked ruler's pane disables the position arrows and the rotation button; a line selected
// afterwards must get them back, enabled and drawn as usable.
TEST_F(LayoutsTest, ArrowsOfALaterSelectionWorkAfterALockedRuler)
{
    SetRulerProperty(0, RulerId::Locked, 1);
    SetupPropertiesWindow(7002, CurrentSelectionInfo, true);
    PositionControls *position = PropertiesPositionSection();
    // Counts enabled arrow buttons, skipping null entries.
    const auto enabledArrows = [position] {
        int n = 0;
        for (QToolButton *b : position->Buttons)
            n += b && b->isEnabled() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(enabledArrows(), 0);
    // A disabled button does not show the blue text of a usable one.
    QPushButton *turn = PropertiesRotationSection()->SetRotation;
    // Renders the button and counts pixels with blue above 150 and red and green below 90; the
    // test takes such pixels to be the button's blue text.
    const auto bluePixels = [turn] {
        const QImage shown = turn->grab().toImage();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                n += c.blue() > 150 && c.red() < 90 && c.green() < 90 ? 1 : 0;
            }
        return n;
    };
    ASSERT_FALSE(turn->isEnabled());
    EXPECT_EQ(bluePixels(), 0);
    AddLine({0, 0}, {48, 0});
    SelectAll();
    EXPECT_EQ(PropertiesTitle(), "Line");
    // At least four arrows must come back enabled for the line; the test does not require a count
    // for every button.
    EXPECT_GE(enabledArrows(), 4);
    ASSERT_TRUE(turn->isEnabled());
    EXPECT_GT(bluePixels(), 0);
    // Unlocks ruler 0 again so the test ends with the state it started from.
    SetRulerProperty(0, RulerId::Locked, 0);
}

// For each Floor Plans category, locking and hiding it through the layer control must add a state
// suffix to the title and give the bar a state colour.
TEST_F(LayoutsTest, LockedAndInvisibleCategoriesColourTheTitleAndKeepItsState)
{
    QTreeWidgetItem *plans = TopNode(QStringLiteral("Floor Plans"));
    ASSERT_NE(plans, nullptr);
    // The pane as wide as a maximised window at 1280 pixels gives it.
    VerticalDivider1 = MainForm->width() - 310;
    MainForm->ResizeAfterVerticalDividerMove();
    PropertiesPane *pane = PropertiesWindow();
    // The colour the title bar shows, away from the text.
    const auto shownColour = [pane] {
        QApplication::processEvents();
        const QImage bar = pane->picPropertiesTitle()->grab().toImage();
        // The pixel at (3, 3) is sampled as the bar's colour; grab renders the title widget as it
        // is shown.
        return QColor(bar.pixel(3, 3)).rgb(); // above the text
    };
    // The colour of the bar before any category is changed, compared with again after each
    // category is returned to its state.
    const QRgb normal = shownColour();
    for (int k = 0; k < plans->childCount(); ++k) {
        QTreeWidgetItem *node = plans->child(k);
        SCOPED_TRACE(node->text(0).toStdString());
        SelectTreeNode(node, false);
        LayerControlSection *layer = PropertiesLayerControl();
        ASSERT_TRUE(layer && layer->isVisible());
        // Each click toggles the checkbox, so the second click on the same box below returns the
        // category to its former state.
        layer->ctchkLayerControl[1]->click(); // Locked
        EXPECT_TRUE(PropertiesTitle().endsWith(QStringLiteral(" (Currently Locked)")));
        // A locked category's bar uses entry 26 of the colour table, passed through the same
        // conversion the program uses.
        EXPECT_EQ(shownColour(), QColor(ToQColor(TranslateColor(ColorTable[26]))).rgb());
        // The bar is narrower than the longest titles: the state stays whole.
        const QLabel *title = pane->lblPropertiesTitle();
        EXPECT_TRUE(title->text().endsWith(QStringLiteral(" (Currently Locked)"))) << title->text().toStdString();
        // The title text's measured width must fit in the label, so the state suffix is not
        // clipped.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
        layer->ctchkLayerControl[1]->click();
        layer->ctchkLayerControl[0]->click(); // Visible off
        EXPECT_TRUE(PropertiesTitle().endsWith(QStringLiteral(" (Currently Invisible)")));
        // An invisible category's bar uses entry 13 of the colour table instead.
        EXPECT_EQ(shownColour(), QColor(ToQColor(TranslateColor(ColorTable[13]))).rgb());
        layer->ctchkLayerControl[0]->click();
        EXPECT_EQ(shownColour(), normal);
    }
    // A circuit hidden on its own.
    QTreeWidgetItem *power = plans->child(3);
    ASSERT_GT(power->childCount(), 0);
    SelectTreeNode(power->child(0), false);
    ASSERT_EQ(PropertiesTitle(), "Power Circuit");
    // Hides only the circuit; the click is not undone, so the test ends with it hidden.
    PropertiesLayerControl()->ctchkLayerControl[0]->click();
    EXPECT_EQ(PropertiesTitle(), "Power Circuit (Currently Invisible)");
    EXPECT_EQ(shownColour(), QColor(ToQColor(TranslateColor(ColorTable[13]))).rgb());
}

// While a wall is being drawn, the Wall Length row must follow the cursor while the thickness row
// stays put; the finished wall's twenty length buttons must fit the pane.
TEST_F(LayoutsWithToolsTest, DrawingAWallShowsItsLengthBesideItsThickness)
{
    // Selects the subcategory node for code 1, then takes the Wall tool from the strip's Walls
    // group.
    SelectTreeNode(FindSubCategoryTreeNode(1), false);
    ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Walls"), QStringLiteral("Wall")));
    ASSERT_EQ(ActiveDrawingTool.ToolType, ToolWall);
    ASSERT_EQ(PropertiesLabelRow(0)->Caption->text(), "Wall Size:");
    ASSERT_EQ(PropertiesLabelRow(1)->Caption->text(), "Wall Length:");
    const QString thickness = RowValue(0);
    EXPECT_FALSE(thickness.isEmpty());
    auto *view = dynamic_cast<vd::DrawingView *>(MainForm->VDPro1()->Widget());
    ASSERT_NE(view, nullptr);
    // Sends a mouse event synchronously at the pixel that the given world point maps to in the
    // view.
    const auto mouse = [view](QEvent::Type type, vd::Pt at, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF p = view->control().toPixel(at);
        QMouseEvent e(type, p, view->mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    // Start and end sit at 30% and 70% of the view's width on its middle row, converted to world
    // points.
    const vd::Pt start = view->control().toWorld(QPointF(view->width() * 0.3, view->height() * 0.5));
    const vd::Pt end = view->control().toWorld(QPointF(view->width() * 0.7, view->height() * 0.5));
    mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    // The press and release at start begin the wall; moving to end must leave an object in
    // progress.
    mouse(QEvent::MouseMove, end, Qt::NoButton, Qt::NoButton);
    ASSERT_NE(ActiveDrawingTool.ObjectInProgress, 0);
    EXPECT_EQ(RowValue(0), thickness);
    EXPECT_FALSE(RowValue(1).isEmpty());
    // The row must equal the distance from start to the cursor position the tool recorded, divided
    // by the scale ratio and formatted as inches.
    EXPECT_EQ(RowValue(1), FormatInchesAsText(vd::distance(start, {ActiveDrawingTool.CursorX, ActiveDrawingTool.CursorY})
                                                  / GetScaleRatioValue(),
                                              false));

    // The wall finished and the tool left, the wall selected: its twenty length buttons
    // wrap inside the pane, above the custom length button.
    mouse(QEvent::MouseButtonPress, end, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    // Two Escape press and release pairs must leave the drawing tool, so the tool type reads 0
    // afterwards.
    for (int i = 0; i < 2; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }
    ASSERT_EQ(ActiveDrawingTool.ToolType, 0);
    // The pane as wide as a maximised window at 1280 pixels gives it.
    VerticalDivider1 = MainForm->width() - 310;
    MainForm->ResizeAfterVerticalDividerMove();
    // A click on the wall: the pick drags until the button comes up, so the release waits
    // in the queue already.
    const vd::Pt middle{(start.x + end.x) / 2, (start.y + end.y) / 2};
    const QPointF at = view->control().toPixel(middle);
    // Posted rather than sent, so it waits in the queue and the press's drag ends as soon as it
    // processes events.
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton,
                                                      Qt::NoButton, Qt::NoModifier));
    mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(PropertiesTitle(), "Wall");
    LabelRowControls *length = PropertiesLabelRow(1);
    // Every quick button must end inside the section, and the custom length button must sit below
    // the lowest of them yet still within the section.
    ASSERT_EQ(length->Quick.size(), 20u);
    int lowest = 0;
    for (QPushButton *b : length->Quick) {
        EXPECT_LE(b->geometry().right(), length->Section->width()) << b->text().toStdString();
        lowest = std::max(lowest, b->geometry().bottom());
    }
    EXPECT_GT(length->Button->y(), lowest);
    EXPECT_LE(length->Button->geometry().bottom(), length->Section->height());
}

// Holding R turns the selected lines by fixed steps on a scripted key-repeat timer; a Ctrl+click
// afterwards must add to the selection without turning.
TEST_F(LayoutsTest, HoldingRKeepsTurningAndItsReleaseLeavesRUp)
{
    auto first = AddLine({0, 0}, {48, 0});
    AddLine({0, 24}, {48, 24});
    auto third = AddLine({0, 60}, {48, 60});
    SelectAll();
    // Removes the third line from selection set "0" and reanalyses, so only the first two lines
    // are selected and turned.
    MainDrawing().sets().open(QStringLiteral("0"))->remove(third);
    CanvasServices.AnalyzeSelectionSet();
    CanvasServices.SetupPropertiesForSelection();
    auto *view = dynamic_cast<vd::DrawingView *>(MainForm->VDPro1()->Widget());
    ASSERT_NE(view, nullptr);
    MainForm->show();
    MainForm->activateWindow();
    // Waits until the main form is the active window and the view holds the focus, since the key
    // events go to the view.
    ASSERT_TRUE(ProcessUntil([] { return QApplication::activeWindow() == MainForm; }));
    view->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ProcessUntil([view] { return QApplication::focusWidget() == view; }));
    ResetKeyState();
    // Each turn step is 45 degrees, so two steps take the horizontal first line to upright.
    RKeyRotateStep = 45;
    // Sends an R key event with a given timestamp, so the held time comes from the stamps and not
    // the clock.
    const auto key = [view](QEvent::Type type, quint64 stamp) {
        QKeyEvent e(type, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
        e.setTimestamp(stamp);
        QApplication::sendEvent(view, &e);
    };
    // R held a little longer than the first delay: two steps. The turn's timer comes round only
    // as the script has it, so a busy machine gives the same steps.
    struct TimerScope
    {
        // Runs on every way out of the test, failed assertions included, ending any key run and
        // putting back the real timer.
        ~TimerScope()
        {
            EndKeyRun();
            ResetKeyRunTimer();
        }
    } timerScope;
    int armed = -1;
    // The hooks record the requested delay in armed, reset it to -1 when disarmed, and fix the
    // clock at 0, so time moves only through the stamps and the explicit ticks.
    KeyRunTimer.Arm = [&armed](int ms) { armed = ms; };
    KeyRunTimer.Disarm = [&armed] { armed = -1; };
    KeyRunTimer.NowMs = [] { return qint64(0); };
    key(QEvent::KeyPress, 1000);
    ASSERT_EQ(armed, 350) << "the turn waits for its first delay";
    // The tick the armed timer would have fired after its 350 ms.
    KeyRunTick();
    // Held past the repeat delay, its release may be a repeat's: the turn waits for a press
    // that does not come.
    key(QEvent::KeyRelease, 1420);
    ASSERT_TRUE(KeyRunGoing());
    // This tick ends the run without a matching press; the two ticks give the two steps checked
    // below.
    KeyRunTick();
    ASSERT_FALSE(KeyRunGoing());
    const auto line = std::static_pointer_cast<vd::LineEnt>(MainDrawing().findByHandle(first->handle()));
    const vd::Pt d{line->endPoint().x - line->startPoint().x, line->endPoint().y - line->startPoint().y};
    EXPECT_NEAR(std::fabs(d.x), 0, 1e-6) << "turned by two steps of 45 degrees";
    // After the run the key state for R must read 0.
    EXPECT_EQ(GETKEYSTATE('R'), 0);
    // The undo caption after the turn; the Ctrl+click must leave it unchanged, showing it added no
    // undo step.
    const QString turned = UndoCommandCaption();
    EXPECT_TRUE(turned.startsWith(QStringLiteral("Undo Group Rotate"))) << turned.toStdString();
    // A Ctrl+click then adds the third line instead of turning the two.
    ASSERT_EQ(GETKEYSTATE('R'), 0);
    const QPointF p = view->control().toPixel({24, 60});
    // The press drags until the button comes up: the release waits in the queue already.
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonRelease, p, view->mapToGlobal(p), Qt::LeftButton,
                                                      Qt::NoButton, Qt::ControlModifier));
    QMouseEvent press(QEvent::MouseButtonPress, p, view->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(view, &press);
    QApplication::processEvents();
    // Selection set "0" must hold three objects, the two selected lines plus the third line at
    // (24, 60).
    EXPECT_EQ(MainDrawing().sets().find(QStringLiteral("0"))->count(), 3);
    EXPECT_EQ(UndoCommandCaption(), turned);
}

// Cancelling the command's file browser must clear the line's selection and take the line's
// sections away.
TEST_F(LayoutsTest, CancellingInsertASmartBlockTakesTheOldSectionsAway)
{
    AddLine({0, 0}, {48, 0});
    SelectAll();
    ASSERT_EQ(PropertiesTitle(), "Line");
    // The file browser is cancelled as soon as it shows.
    QStringList boxes;
    QTimer closer;
    // Each timer firing rejects whatever modal dialog is active and records its title; with a zero
    // interval it fires each time the modal loop processes events.
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            boxes << modal->windowTitle();
            modal->reject();
        }
    });
    // Started before the command because the command opens its dialog in its own modal loop and
    // returns only after it closes.
    closer.start(0);
    MainForm->MainMenuExecute(144);
    closer.stop();
    // At least one dialog must have appeared and been cancelled, so the checks below follow a
    // cancelled browser.
    EXPECT_FALSE(boxes.isEmpty());
    EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);
    EXPECT_NE(PropertiesTitle(), "Line");
    EXPECT_FALSE(PlacedSections().contains("Row0"));
    EXPECT_FALSE(PlacedSections().contains("LineStyle"));
}

// Exploding an insert whose block holds plain, unlabelled geometry must select the pieces and show
// them as drawn objects.
TEST_F(LayoutsTest, ExplodedGraphicObjectShowsItsPiecesAsDrawnObjects)
{
    // A graphic object as the library's files hold it: plain geometry with blank labels.
    const struct
    {
        const char *block;
        bool line, circle;
        QString title;
        QStringList sections;
    } cases[] = {
        {"ONE", false, true, "Circle", {"ScaleRef", "Position", "Pal0", "LineStyle", "LineWidth", "Row0", "Filled"}},
        {"TWO", true, true, "Mixed Items", {"ScaleRef", "Rotation", "Position", "Pal0", "LineStyle", "LineWidth"}},
    };
    // Selects the first circuit under the fourth Floor Plans node before any case runs.
    QTreeWidgetItem *power = TopNode(QStringLiteral("Floor Plans"))->child(3);
    ASSERT_GT(power->childCount(), 0);
    SelectTreeNode(power->child(0), false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        SelectAll();
        MainDrawing().clear();
        // Each case creates its own block name, so the two cases do not reuse a block.
        auto block = std::make_unique<vd::Block>(QString::fromLatin1(c.block));
        if (c.line) {
            auto line = std::make_shared<vd::LineEnt>();
            line->setEndPoint({2, 0});
            block->add(line);
        }
        if (c.circle) {
            auto circle = std::make_shared<vd::CircleEnt>();
            circle->setRadius(1);
            block->add(circle);
        }
        MainDrawing().blocks().add(std::move(block));
        auto insert = std::make_shared<vd::InsertEnt>();
        insert->setBlockName(QString::fromLatin1(c.block));
        insert->setLayerName(QStringLiteral("POWER"));
        // The insert carries a graphic-object label, while the block's pieces are left without
        // labels.
        insert->setLabel(QStringLiteral("1,4,10201,0,0,0,0,0,0,100,0,0,North Arrow,North Arrows,0,,,0,"));
        insert->setInsertionPoint({24, 24});
        MainDrawing().add(insert);
        insert->update();
        SelectAll();
        // Only the insert is selected before command 142.
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1);

        MainForm->MainMenuExecute(142);
        // The TWO block yields two selected pieces, a line and a circle; the ONE block yields its
        // circle alone.
        ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), c.line ? 2 : 1);
        EXPECT_EQ(PropertiesTitle(), c.title);
        QStringList placed = PlacedSections();
        // As in the first test, the fill angle section is removed by its raw name.
        placed.removeAll("picPropertiesFillAngle");
        EXPECT_EQ(placed, c.sections);
    }
}

// Checks the circuit's organizer box after the organizer window closes, how a choice in it undoes
// and redoes, and that the choice survives reopening the window.
TEST_F(LayoutsTest, CircuitOrganizerBoxShowsTheCircuitsOrganizerAfterTheLibraryOrganizerCloses)
{
    // The organizers are saved in the window while it is open; it is closed then.
    QStringList windows;
    QTimer closer;
    // On a modal dialog, the first time it finds no organizer records, this writes two records,
    // then records the dialog's object name and closes it.
    QObject::connect(&closer, &QTimer::timeout, [&windows] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (LibraryOrganizerRecordCount() == 0) {
                for (const char *name : {"All", "Kitchen"}) {
                    LibraryOrganizerRecord r;
                    r.MainCategory = 1;
                    r.SubCategory = 4;
                    r.Name = QString::fromLatin1(name);
                    // The code string is one character: "All" starts with 'A' and gets 1,
                    // "Kitchen" gets 2.
                    r.SetCodeString(QString(QChar(name[0] == 'A' ? 1 : 2)));
                    r.EndMarker = LibraryOrganizerEndMarker;
                    PutLibraryOrganizerRecord(0, r);
                }
            }
            windows << modal->objectName();
            modal->close();
        }
    });
    // Runs the organizer command with the closer running for exactly that call.
    const auto openAndCloseOrganizer = [&closer] {
        closer.start(0);
        MainForm->MainMenuExecute(176); // Edit > Library Organizer > Power
        closer.stop();
    };
    QTreeWidgetItem *power = TopNode(QStringLiteral("Floor Plans"))->child(3);
    ASSERT_GT(power->childCount(), 0);
    SelectTreeNode(power->child(0), false);
    // Index 4 of the organizer boxes; it must be placed but still empty before the window has run.
    QComboBox *box = PropertiesLibraryOrganizer()->ctComboLibraryOrganizer[4];
    ASSERT_TRUE(box->isVisibleTo(PropertiesWindow()));
    ASSERT_EQ(box->count(), 0); // no organizers yet

    // The circuit has chosen none: it shows "All", as when it is selected anew.
    openAndCloseOrganizer();
    EXPECT_EQ(box->currentText().trimmed(), "All");
    // A choice made in the box is kept with the project, one undo step that marks it
    // changed, and stays through the window too.
    MainDrawing().setModified(false);
    const long steps = UndoPosition;
    // trimmed is used for reading because the box text may carry padding; the match only needs
    // "Kitchen" at the start.
    box->setCurrentIndex(box->findText(QStringLiteral("Kitchen"), Qt::MatchStartsWith));
    // setCurrentIndex does not emit Qt's activated signal, which is emitted only for user
    // interaction, so the test emits it to run the box's handler.
    box->activated(box->currentIndex());
    // The choice must be one undo step and must mark the drawing changed.
    EXPECT_EQ(UndoPosition, steps + 1);
    EXPECT_TRUE(MainDrawing().modified());
    // Undo takes it back, Redo makes it again.
    MainForm->MainMenuExecute(MenuId::Undo);
    // Selecting the parent and then the circuit again rebuilds the pane, so the box is read from
    // the project's state.
    SelectTreeNode(power, false);
    SelectTreeNode(power->child(0), false);
    EXPECT_EQ(box->currentText().trimmed(), "All");
    MainForm->MainMenuExecute(MenuId::Redo);
    SelectTreeNode(power, false);
    SelectTreeNode(power->child(0), false);
    EXPECT_EQ(box->currentText().trimmed(), "Kitchen");
    openAndCloseOrganizer();
    EXPECT_EQ(box->currentText().trimmed(), "Kitchen");
    // Both runs of the command must have opened the window named frmLibraryManager.
    EXPECT_EQ(windows, (QStringList{"frmLibraryManager", "frmLibraryManager"}));
    EXPECT_TRUE(box->isVisibleTo(PropertiesWindow()));
    SelectTreeNode(power, false);
    SelectTreeNode(power->child(0), false);
    EXPECT_EQ(box->currentText().trimmed(), "Kitchen");
}

// "Add / Remove Pages..." follows the display and editing level, "Change The Paper Type..."
// (with the page's background image controls) the printing level: set from the Tools menu
// while the page is shown, and in a locked project opened again. The page selector of the
// floor plans' background images shows only in a project that may be printed.
TEST_F(LayoutsTest, PageButtonsFollowTheProjectsAccessLevels)
{
    // Looks up a push button anywhere under the main form by object name.
    auto button = [](const char *name) {
        return MainForm->findChild<QPushButton *>(QString::fromLatin1(name));
    };
    auto enabled = [&] {
        // The pair is (page count button enabled, main page info button enabled).
        return std::make_pair(button("ctcmdSetPageCount")->isEnabled(), button("ctcmdPropertiesMainPageInfo")->isEnabled());
    };
    // The options window of a level: the option of that index, then OK.
    auto setLevel = [](long command, int option) {
        // Queued with no delay so it runs once the command's modal dialog is showing; an ASSERT
        // failing there returns only from this lambda.
        QTimer::singleShot(0, [option, command] {
            auto *dialog = qobject_cast<frmVersionInfo *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            (command == 184 ? dialog->ctoptEditLevel(option) : dialog->ctoptPrintingLevel(option))->setChecked(true);
            dialog->OkButton()->click();
        });
        MainForm->MainMenuExecute(command);
    };
    // The floor plans' page selector under "Page Background Image Selection:", as the Floor
    // Plans node shows it, also once the window has been made wider.
    auto pageSelectorShown = [] {
        // Reads the selector's visibility once, then again after widening the window by 40 pixels,
        // so each call leaves the window 40 pixels wider.
        TreeView1_NodeClick(TopNode(QStringLiteral("Floor Plans")));
        const bool shown = vdPageSelect(1) && vdPageSelect(1)->isVisibleTo(PropertiesWindow());
        MainForm->resize(MainForm->width() + 40, MainForm->height());
        QApplication::processEvents();
        return std::make_pair(shown, vdPageSelect(1) && vdPageSelect(1)->isVisibleTo(PropertiesWindow()));
    };
    EXPECT_EQ(pageSelectorShown(), std::make_pair(true, true));
    TreeView1_NodeClick(TopNode(QStringLiteral("Documents")));
    ASSERT_TRUE(button("ctcmdSetPageCount") && button("ctcmdPropertiesMainPageInfo"));
    EXPECT_EQ(enabled(), std::make_pair(true, true));

    setLevel(184, 1); // "Display, No Editing"
    EXPECT_EQ(VersionInfo.EditLockLevel, 1);
    // The editing level disables only the page count button, while the paper type button stays
    // enabled.
    EXPECT_EQ(enabled(), std::make_pair(false, true));
    setLevel(185, 0); // "Do Not Allow Printing"
    EXPECT_EQ(VersionInfo.PrintLockLevel, 0);
    // The printing level then disables the paper type button too, and the page selector hides in
    // both readings.
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    EXPECT_EQ(pageSelectorShown(), std::make_pair(false, false));
    TreeView1_NodeClick(TopNode(QStringLiteral("Documents")));

    QString folder = home.file(QStringLiteral("Projects")), name = QStringLiteral("Locked.vdf");
    QDir().mkpath(folder);
    // Saves the locked project; a result Number of 0 is required before it is reopened.
    ASSERT_EQ(SaveFileProcedure(false, folder, name, false, false).Number, 0);
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    TreeView1_NodeClick(TopNode(QStringLiteral("Documents")));
    // A new default project gets both buttons enabled again.
    EXPECT_EQ(enabled(), std::make_pair(true, true));
    MainForm->MainMenuExecute(119); // the locked project from the recent list
    TreeView1_NodeClick(TopNode(QStringLiteral("Documents")));
    // Reopened through command 119, the saved project must keep both levels, so both buttons are
    // disabled and the selector is hidden.
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    EXPECT_EQ(pageSelectorShown(), std::make_pair(false, false));
}

// A project set to "Display, No Editing" while a line is picked empties the selection, and the
// pane shows the window of the tree's node, as a click on it would, not the line's sections
// with no line behind them.
TEST_F(LayoutsTest, ASelectionEmptiedByTheAccessLevelLeavesTheNodesWindow)
{
    QTreeWidgetItem *floorPlans = TopNode(QStringLiteral("Floor Plans"));
    ASSERT_TRUE(floorPlans);
    TreeView1_NodeClick(floorPlans);
    // The sections and title of the Floor Plans node's window, recorded before anything is
    // selected.
    const QStringList nodeWindow = PlacedSections();
    const auto title = [] { return MainForm->findChild<QLabel *>(QStringLiteral("lblPropertiesTitle"))->text(); };
    const QString nodeTitle = title();
    AddLine({0, 0}, {48, 0});
    SelectAll();
    // The line's selection must give a different section list, or the final comparison would prove
    // nothing.
    ASSERT_NE(PlacedSections(), nodeWindow) << "the line's sections";

    // Queued to run in the level dialog that command 184 opens, choosing option 1 and confirming.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<frmVersionInfo *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->ctoptEditLevel(1)->setChecked(true); // "Display, No Editing"
        dialog->OkButton()->click();
    });
    MainForm->MainMenuExecute(184);
    ASSERT_EQ(VersionInfo.EditLockLevel, 1);
    // Setting the level must have emptied selection set "0", and the pane must show the node's
    // window again.
    EXPECT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 0);
    EXPECT_EQ(PlacedSections(), nodeWindow);
    EXPECT_EQ(title(), nodeTitle);
}
