// The pane for the active drawing tool, with the pen, fill and font sections it places.
#include "canvas/model/style_tables.h"
#include "support/screenshot.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_fill.h"
#include "properties/ui/section_font.h"
#include "properties/ui/section_pen.h"
#include "properties/ui/tool_properties.h"
#include "support/temp_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
// The pen and hatch tables are set up because the sections name styles from them, such as
// PenStyleTable[3].Name. The pane is built in a shown host 280 pixels wide.
class ToolPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitPenStyleTable();
        InitHatchPatternTable();
        MainDrawing().clear();
        MainDrawing().sets().clearAll();
        ResetPropertiesWindowServices();
        PropertiesWindowServices.SelectedNodeTag = [] { return QStringLiteral("1,0,0,0,0"); };
        ResetStyleSectionServices();
        // The tag is emptied so the first Show starts from no tool. After the line tool, the tag
        // reads "1,6".
        SetPropertiesPaneTag(QString());
        CurrentSelectionInfo = SelectionInfo();
        ActiveDrawingTool = DrawingToolInfo();
        host.resize(280, 900);
        host.show();
        pane = MakePropertiesPane(&host);
    }
    void TearDown() override { ReleasePropertiesPane(); }

    // The tool record is updated before setup because setup takes the record itself.
    void Show(long tool, long mode = 0)
    {
        ActiveDrawingTool.ToolType = tool;
        ActiveDrawingTool.ToolMode = mode;
        SetupDrawingToolProperties(tool, ActiveDrawingTool);
    }
    // Visibility is judged against the pane's stack, and a null widget counts as hidden.
    bool Visible(QWidget *w) const { return w && w->isVisibleTo(pane->Stack()); }
    void Shot(const QString &file) { SaveScreenshot(&host, file); }

    QWidget host;
    PropertiesPane *pane = nullptr;
};

TEST_F(ToolPaneTest, LineToolShowsItsPensAndTheSampleOfItsStyle)
{
    ActiveDrawingTool.PenStyle = 3;
    ActiveDrawingTool.PenWidth = 1.0 / 72.0;
    // A width of 1/72 appears as "1" in the size combo.
    Show(ToolLine, ModeSnap15);
    EXPECT_EQ(PropertiesPaneTag(), QStringLiteral("1,6"));
    EXPECT_TRUE(PropertiesTitle().endsWith(QStringLiteral(" - New Line")));
    const PenSectionControls pen = PenSections();
    EXPECT_TRUE(Visible(pen.Palette[0]));
    EXPECT_TRUE(Visible(pen.LineStyle));
    EXPECT_TRUE(Visible(pen.LineWidth));
    EXPECT_EQ(pen.ctcomboLineSize->currentText(), QStringLiteral("1"));
    EXPECT_EQ(pen.LineStyleCaption[1]->text(), QStringLiteral("Name: ") + PenStyleTable[3].Name);
    EXPECT_TRUE(pen.ctcmdPropertiesPenStyle->isEnabled());
    // The line tool points palette row 0 at target 0.
    EXPECT_EQ(PaletteTarget(0), 0);
    EXPECT_FALSE(Visible(FillSections().Filled));
    // Sections stack downwards with a one-pixel overlap.
    EXPECT_EQ(pen.LineStyle->y(), pen.Palette[0]->y() + pen.Palette[0]->height() - 1);
    Shot(QStringLiteral("propsTool_line.png"));

    // The same tool and mode again changes nothing.
    pen.LineStyle->hide();
    Show(ToolLine, ModeSnap15);
    EXPECT_FALSE(Visible(pen.LineStyle));
}

TEST_F(ToolPaneTest, FilledClosedShapeShowsTheFillGroupAndASolidSample)
{
    // FillMode 1 checks filled option 1, which shows the fill type and palette row 1.
    ActiveDrawingTool.FillMode = 1;
    ActiveDrawingTool.FillHatchName = QStringLiteral("Solid");
    Show(ToolRectangle);
    const FillSectionControls fill = FillSections();
    EXPECT_TRUE(fill.ctoptFilled[1]->isChecked());
    EXPECT_TRUE(Visible(fill.FillType));
    EXPECT_TRUE(Visible(PenSections().Palette[1]));
    EXPECT_EQ(fill.lblPropertiesFillTypeName->text(), QStringLiteral("Solid"));
    // A filled tool other than the line draws solid: the style cannot be changed.
    EXPECT_EQ(PenSections().LineStyleCaption[1]->text(), QStringLiteral("Name: Solid"));
    EXPECT_FALSE(PenSections().ctcmdPropertiesPenStyle->isEnabled());
    Shot(QStringLiteral("propsTool_rectangle.png"));

    // Transparent hides the group again.
    SetupPropertiesFilled(SectionSet, 0, true);
    EXPECT_FALSE(Visible(fill.FillType));
    EXPECT_FALSE(Visible(PenSections().Palette[2]));
}

TEST_F(ToolPaneTest, TextToolShowsColoursOpaqueAndFont)
{
    ActiveDrawingTool.TextStyle.setFlags(1024 | 2); // bold
    // Horizontal value 6 checks option 1, while vertical value 2 checks option 2.
    ActiveDrawingTool.TextHorizontalAlign = 6;
    ActiveDrawingTool.TextVerticalAlign = 2;
    ActiveDrawingTool.TextOpaque = 1;
    Show(ToolTextBox);
    EXPECT_TRUE(PropertiesTitle().endsWith(QStringLiteral(" - New Text")));
    const PenSectionControls pen = PenSections();
    EXPECT_EQ(pen.lblPropertiesColorCaption[0]->text(), QStringLiteral("Border Color:"));
    EXPECT_EQ(pen.lblPropertiesColorCaption[1]->text(), QStringLiteral("Text Color:"));
    EXPECT_EQ(pen.lblPropertiesColorCaption[2]->text(), QStringLiteral("Back Color:"));
    const FontSectionControls font = FontSections();
    EXPECT_TRUE(Visible(font.Font));
    // The text tool gives the font section a fixed height of 242.
    EXPECT_EQ(font.Font->height(), 242);
    EXPECT_EQ(font.ctchkPropertiesFontOptions[0]->checkState(), Qt::Checked);
    EXPECT_EQ(font.ctchkPropertiesFontOptions[1]->checkState(), Qt::Unchecked);
    EXPECT_TRUE(font.ctoptPropertiesHJustify[1]->isChecked());
    EXPECT_TRUE(font.ctoptPropertiesVJustify[2]->isChecked());
    EXPECT_TRUE(font.ctoptOpaque[1]->isChecked());
    // The default record shows font size 8.
    EXPECT_EQ(font.ctcomboPropertiesFontSizes->currentText(), QStringLiteral("8"));
    Shot(QStringLiteral("propsTool_text.png"));
}

TEST_F(ToolPaneTest, ToolOptionsChangeTheToolRecord)
{
    Show(ToolTextBox);
    const FontSectionControls font = FontSections();
    // With the text tool active an option goes to the tool, not to the drawing.
    font.ctoptPropertiesHJustify[2]->click();
    EXPECT_EQ(ActiveDrawingTool.TextHorizontalAlign, 2);
    font.ctoptOpaque[1]->click();
    EXPECT_EQ(ActiveDrawingTool.TextOpaque, 1);

    // The guard keeps a programmatic fill from applying.
    TextStyleInfo s;
    s.FontName = QStringLiteral("Nowhere Font");
    s.PointSize = 12;
    // Bold 2 shows the bold box as partly checked.
    s.Bold = 2;
    SetupPropertiesFont(1, s, true, -1, -1);
    EXPECT_EQ(font.ctchkPropertiesFontOptions[0]->checkState(), Qt::PartiallyChecked);
    // A font the system lacks is named as the style keeps it.
    EXPECT_EQ(font.ctcomboPropertiesFontNames->currentText(), QStringLiteral("Nowhere Font"));
    EXPECT_EQ(font.ctcomboPropertiesFontSizes->currentText(), QStringLiteral("12"));
}

TEST_F(ToolPaneTest, LabelToolHasAnEmptyStack)
{
    // A line tool comes first, so the label tool is seen to empty a stack that held sections.
    Show(ToolLine, ModeFree);
    Show(ToolLabel);
    EXPECT_TRUE(PropertiesTitle().endsWith(QStringLiteral(" - New Label")));
    EXPECT_EQ(pane->Stack()->height(), 0);
    EXPECT_FALSE(Visible(PenSections().LineStyle));
    // Tool 10 is named by its mode, here 7 and 1, and unknown tool 99 gives an empty name.
    EXPECT_EQ(DrawingToolTitleName(10, 7), QStringLiteral("New Adjustable Dimension"));
    EXPECT_EQ(DrawingToolTitleName(10, 1), QStringLiteral("New Aligned Dimension"));
    EXPECT_EQ(DrawingToolTitleName(99, 0), QString());
}

TEST_F(ToolPaneTest, PaletteRowPaintsDifferingColoursAs254)
{
    // A last argument of 1 paints swatch 254 and points row 0 at target 1.
    SetupPropertiesColorPalette(0, 1, QStringLiteral("Pen Color:"), -1, true, -1, -1, 1);
    EXPECT_EQ(PaletteSwatchColour(0), 254);
    EXPECT_EQ(PaletteTarget(0), 1);
    long asked = -5;
    StyleSectionServices.PickStyle = [&](long kind, long current) {
        EXPECT_EQ(kind, 1);
        asked = current;
        // Returning 0 cancels, so the swatch keeps 254.
        return 0L; // cancelled
    };
    CurrentSelectionInfo.PenColor = 12;
    ctcmdPropertiesColors_Click(0);
    // The picker is asked with kind 1 and the selection's pen colour, 12.
    EXPECT_EQ(asked, 12);
    EXPECT_EQ(PaletteSwatchColour(0), 254);
}
} // namespace
