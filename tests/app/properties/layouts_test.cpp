// The properties window in the running program: objects selected through the Edit menu's
// Select All, categories chosen in the project tree, the rulers; the sections each layout
// places, their order and their values, and edits made through the placed sections.
#include "app/startup/startup.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/log.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/undo_steps.h"
#include "editing/model/undo_history.h"
#include "plan/ui/project_tree.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_dimension.h"
#include "properties/ui/section_font.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/section_position.h"
#include "properties/ui/section_sizes.h"
#include "shell/core/options.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// Section object names as the test reads them.
QString ShortName(const QString &objectName)
{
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
    return it == names.end() ? objectName : it->second;
}

class LayoutsTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        PrepareStartupHome(home);
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
        MainForm->resize(1280, 1000);
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }

    // An object as the drawing tool of that type leaves it, on the floor-plan drawing layer.
    template <class E> std::shared_ptr<E> Add(long tool, long mode = 0)
    {
        auto e = std::make_shared<E>();
        e->setLayerName(QStringLiteral("FLOORPLAN"));
        e->setLabel(BuildDrawingToolLabel(ActiveDrawingTool, tool, mode, 1, 0, QString(), QString()));
        MainDrawing().add(e);
        return e;
    }
    std::shared_ptr<vd::LineEnt> AddLine(vd::Pt a, vd::Pt b)
    {
        auto l = Add<vd::LineEnt>(ToolLine);
        l->setStartPoint(a);
        l->setEndPoint(b);
        return l;
    }
    std::shared_ptr<vd::CircleEnt> AddCircle(double r)
    {
        auto c = Add<vd::CircleEnt>(ToolCircle);
        c->setCenterPoint({10, 10});
        c->setRadius(r);
        return c;
    }
    std::shared_ptr<vd::DimensionEnt> AddDimension()
    {
        auto d = Add<vd::DimensionEnt>(ToolDimension, 7); // a straight dimension
        d->setDefPoint1({0, 0});
        d->setDefPoint2({48, 0});
        d->setLinePosition({24, 6});
        return d;
    }

    static void SelectAll() { MainForm->MainMenuExecute(127); }

    // The visible sections of the stack from top to bottom.
    static QStringList PlacedSections()
    {
        PropertiesPane *pane = PropertiesWindow();
        std::vector<PropertiesSection *> shown;
        for (PropertiesSection *s : pane->Stack()->findChildren<PropertiesSection *>(QString(), Qt::FindDirectChildrenOnly))
            if (s->isVisibleTo(pane->Stack()))
                shown.push_back(s);
        std::stable_sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        QStringList names;
        for (auto *s : shown)
            names << ShortName(s->objectName());
        return names;
    }
    static QTreeWidgetItem *TopNode(const QString &caption)
    {
        QTreeWidget *tree = ProjectTree();
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == caption)
                return tree->topLevelItem(i);
        return nullptr;
    }
    static QString RowValue(int row) { return PropertiesLabelRow(row)->Value->text(); }

    TempHome home;
    StartupEnvironment env;
};
} // namespace

TEST_F(LayoutsTest, DrawingObjectSelectionsPlaceTheirSectionsInOrder)
{
    struct Case
    {
        const char *what;
        std::function<void(LayoutsTest &)> make;
        QString title;
        QStringList sections;
    };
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
        SCOPED_TRACE(c.what);
        MainForm->MainMenuExecute(127);
        MainDrawing().clear();
        c.make(*this);
        SelectAll();
        EXPECT_EQ(PropertiesTitle(), c.title);
        QStringList placed = PlacedSections();
        placed.removeAll("picPropertiesFillAngle"); // placed hidden with the fill group
        EXPECT_EQ(placed, c.sections);
    }
}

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
    d->setDimText(QStringLiteral("Hall"));
    d->setUrl(QStringLiteral("0") + QChar(127) + QStringLiteral("Hall") + QChar(127));
    SelectAll();
    EXPECT_EQ(PropertiesLabelRow(0)->Caption->text(), "Main Length:");
    EXPECT_EQ(PropertiesLabelRow(1)->Caption->text(), "Extension Line #1:");
    EXPECT_EQ(PropertiesLabelRow(2)->Caption->text(), "Extension Line #2:");
    // The dimension's font is named even when the system has no such font.
    EXPECT_FALSE(FontSections().ctcomboPropertiesFontNames->currentText().isEmpty());
}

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
        if (c.code < 7000) {
            static const char *const names[] = {"", "", "Documents", "Invoices", "Estimates", "Inventory", "Labels"};
            QTreeWidgetItem *node = TopNode(QString::fromLatin1(names[c.code / 1000]));
            ASSERT_NE(node, nullptr);
            TreeView1_NodeClick(node);
            EXPECT_EQ(GetCurrentPropertiesSetupType(), c.code);
        } else {
            SetupPropertiesWindow(c.code, CurrentSelectionInfo, true);
        }
        EXPECT_EQ(PropertiesTitle(), c.title);
        EXPECT_EQ(PlacedSections(), c.sections);
    }
    // A locked ruler cannot be turned or moved from the pane.
    SetRulerProperty(0, RulerId::Locked, 1);
    SetupPropertiesWindow(7002, CurrentSelectionInfo, true);
    EXPECT_FALSE(PropertiesRotationSection()->SetRotation->isEnabled());
    SetRulerProperty(0, RulerId::Locked, 0);
}

TEST_F(LayoutsTest, EditsThroughThePlacedSectionsChangeTheDrawingAndUndo)
{
    // The line's width from the Point Size box, then Undo.
    auto line = AddLine({0, 0}, {48, 0});
    SelectAll();
    QComboBox *size = PenSections().ctcomboLineSize;
    ASSERT_TRUE(size->isVisibleTo(PropertiesWindow()->Stack()));
    const double before = line->penWidth();
    size->setCurrentText(QStringLiteral("3"));
    ctcomboLineSize_Change();
    EXPECT_NEAR(line->penWidth(), 3.0 / 72.0, 1e-9);
    MainForm->MainMenuExecute(124);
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
    DimensionTextControls *text = PropertiesDimensionTextSection();
    ASSERT_TRUE(text->DimensionBox->isVisibleTo(PropertiesWindow()->Stack()));
    text->DimensionBox->setText(QStringLiteral("Hall"));
    DimensionTextChanged(1);
    DimensionApplyChangesClick();
    EXPECT_EQ(std::static_pointer_cast<vd::DimensionEnt>(MainDrawing().findByHandle(d->handle()))->dimText(), "Hall");
    MainForm->MainMenuExecute(124);
    EXPECT_NE(std::static_pointer_cast<vd::DimensionEnt>(MainDrawing().findByHandle(d->handle()))->dimText(), "Hall");

    // A typed angle turns the selected line.
    MainDrawing().clear();
    line = AddLine({0, 0}, {48, 0});
    SelectAll();
    RotationControls *rotation = PropertiesRotationSection();
    ASSERT_TRUE(rotation->Edit->isVisibleTo(PropertiesWindow()->Stack()));
    rotation->Edit->setText(QStringLiteral("90"));
    PropertiesSetRotationClick();
    auto turned = std::static_pointer_cast<vd::LineEnt>(MainDrawing().findByHandle(line->handle()));
    EXPECT_NEAR(turned->startPoint().x, turned->endPoint().x, 1e-6);
}

TEST_F(LayoutsTest, SmartBlocksAndGraphicObjectsOnADocumentPage)
{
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
        i->update();
    };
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
    EXPECT_EQ(PropertiesLabelRow(0)->Button->text(), "Change Width...");
}

TEST_F(LayoutsTest, SectionsFollowThePaneWhenTheWindowIsResized)
{
    AddLine({0, 0}, {48, 0});
    SelectAll();
    PropertiesPane *pane = PropertiesWindow();
    RotationControls *rotation = PropertiesRotationSection();
    for (int width : {900, 1280}) {
        MainForm->resize(width, 1000);
        QApplication::processEvents();
        EXPECT_EQ(rotation->Section->width(), pane->Stack()->width()) << width;
    }
}
