/*
 * Asks the user for one or two typed lengths in a modal dialog and hands them back to the drawing
 * tools. Setup looks up the row for a setup type, which sets the caption, instructions, limits and
 * form width. It fills the boxes from the caller's values and lays out either a one-value form or
 * a two-value form, the latter with limit lines and an optional symbol sample. OK checks each box
 * through TakeTypedSize, converts the text to inches, scales it when a scale reference was given
 * and stores it in the PRV_ fields. InstallCustomSizeDialog routes ToolServices.AskCustomSize
 * through a new dialog and copies those fields into the result.
 */
#include "libraries/ui/frm_custom_symbol_size.h"

#include "canvas/model/tool_services.h"
#include "platform/qvl/measure.h"
#include "platform/vd/vd_copy.h"
#include "platform/vd/vd_document.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/colors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

// Supplies the drawing that holds the sub-library icons; while it is empty or returns null,
// ShowSample shows no sample.
std::function<const vd::Document *()> SubLibraryIconDrawing;

namespace {

// Which limits a setup type applies to what the caller passes.
enum class LimitRule {
    // None leaves both boxes without limits, because Setup has already reset every limit to
    // NoValue.
    None,
    Value1,         // minimum 1 and maximum 1 as given
    Value1Positive, // as given; 0 or below means none
    Value1Scaled,   // divided by the scale factor for floor-plan lengths; 0 or below means none
    BothValues,     // all four as given
};

// Picks the tail that InstructionsText appends after the row's text; Size and AspectSize differ
// only in the final period.
enum class Closing { Symbol, Size, AspectSize };

// One row per setup type, looked up by Type; a type with no row, such as 4, 10 or 11, gets a form
// with only its buttons.
struct SetupTypeRow
{
    long Type;
    const char *Caption;
    const char *Label;
    bool ShowScaled; // value 1 shown divided by the scale factor for floor-plan lengths
    LimitRule Limits;
    // Form width for the one-value layout; row 1 has 0 because the two-value layout works out its
    // own width.
    long WidthTwips;
    // Ends just before an inch mark, which InstructionsText adds together with the example tail.
    const char *Instructions;
    Closing End;
};

#define EXAMPLES_3IN "The dimension can be entered using any common measurement format. Examples: 3 Inches,  3"
#define LENGTH_EXAMPLES_3IN "The length can be entered using any common measurement format. Examples: 3 Inches,  3"

const SetupTypeRow SetupTypes[] = {
    {1, "", "", true, LimitRule::BothValues, 0,
     "Enter the dimensions for the new symbol. The dimensions can be entered using any common measurement "
     "format. Examples: 2 Feet 3 Inches, 2' 3",
     Closing::Symbol},
    {2, "Wall Size", "Wall Size:", false, LimitRule::Value1, 6750,
     "Enter the dimensions for the new wall size. " EXAMPLES_3IN, Closing::Size},
    {3, "Wall Length", "Wall Length:", false, LimitRule::Value1, 6940,
     "Enter the dimensions for the new wall length. " EXAMPLES_3IN, Closing::Size},
    {5, "Rectangle Width", "Rectangle Width:", true, LimitRule::None, 7120,
     "Enter the dimensions for the new rectangle width. " EXAMPLES_3IN, Closing::Size},
    {6, "Rectangle Height", "Rectangle Height:", true, LimitRule::None, 7120,
     "Enter the dimensions for the new rectangle height. " EXAMPLES_3IN, Closing::Size},
    {7, "Box Size", "Box Size:", false, LimitRule::None, 6600,
     "Enter the dimensions for the new box size. " EXAMPLES_3IN, Closing::Size},
    {8, "Line Length", "Line Length:", true, LimitRule::None, 6690,
     "Enter the dimensions for the new line length. " EXAMPLES_3IN, Closing::Size},
    {9, "Circle Diameter", "Circle Diameter:", true, LimitRule::None, 7120,
     "Enter the dimensions for the new circle diameter. " EXAMPLES_3IN, Closing::Size},
    {12, "Dimension Length", "Dimension Length:", true, LimitRule::None, 7350,
     "Enter the new length of the dimension. " LENGTH_EXAMPLES_3IN, Closing::Size},
    {13, "Extension Line Lengths", "Line Length:", false, LimitRule::None, 6870,
     "Enter the new length of the extension lines. " LENGTH_EXAMPLES_3IN, Closing::Size},
    {14, "Extension Line #1 Length", "Line Length:", false, LimitRule::None, 6870,
     "Enter the new length of the extension lines. " LENGTH_EXAMPLES_3IN, Closing::Size},
    {15, "Extension Line #2 Length", "Line Length:", false, LimitRule::None, 6870,
     "Enter the new length of the extension lines. " LENGTH_EXAMPLES_3IN, Closing::Size},
    {16, "Graphic Object Width", "New Width:", true, LimitRule::Value1Scaled, 7120,
     "Enter the dimensions for the new graphic object width. The height will automatically be adjusted to "
     "maintain the aspect ratio. " EXAMPLES_3IN,
     Closing::AspectSize},
    {17, "Graphic Object Height", "New Height:", true, LimitRule::None, 7120,
     "Enter the dimensions for the new graphic object height. The width will automatically be adjusted to "
     "maintain the aspect ratio. " EXAMPLES_3IN,
     Closing::AspectSize},
    {18, "Ruler Width", "New Width:", true, LimitRule::None, 7120,
     "Enter the dimensions for the new ruler width. " EXAMPLES_3IN, Closing::AspectSize},
    {19, "Ruler Height", "New Height:", true, LimitRule::None, 7120,
     "Enter the dimensions for the new ruler height. " EXAMPLES_3IN, Closing::AspectSize},
    {20, "Scale Ratio Calculator - Reference Distance", "Distance:", false, LimitRule::Value1, 6940,
     "Enter the dimensions for the reference distance. " EXAMPLES_3IN, Closing::Size},
    {21, "Custom Distance", "Distance:", false, LimitRule::Value1, 6940,
     "Enter the dimensions for the custom distance. The distance can be entered using any common measurement "
     "format. Examples: 3 Inches,  3",
     Closing::Size},
    {22, "Image Width", "New Width:", true, LimitRule::Value1Positive, 7120,
     "Enter the dimensions for the new width. The height will automatically be adjusted to maintain the "
     "aspect ratio. " EXAMPLES_3IN,
     Closing::AspectSize},
    {23, "Image Height", "New Height:", true, LimitRule::Value1Positive, 7120,
     "Enter the dimensions for the new height. The width will automatically be adjusted to maintain the "
     "aspect ratio. " EXAMPLES_3IN,
     Closing::AspectSize},
};

#undef EXAMPLES_3IN
#undef LENGTH_EXAMPLES_3IN

// Linear search that returns the first row with this type, or null when no row matches.
const SetupTypeRow *FindSetupType(long type)
{
    for (const SetupTypeRow &row : SetupTypes) {
        if (row.Type == type)
            return &row;
    }
    return nullptr;
}

QString InstructionsText(const SetupTypeRow &row)
{
    // Worked example: for row 2 the result ends "Examples: 3 Inches,  3\", 3.25 Inches, 150 mm,
    // 150 millimeters, etc..", with the added quote acting as the inch mark.
    QString text = QString::fromUtf8(row.Instructions) + QLatin1Char('"');
    switch (row.End) {
    case Closing::Symbol:
        return text + QStringLiteral(", 27.25 Inches, 450 mm, 450 millimeters, etc..");
    case Closing::Size:
        return text + QStringLiteral(", 3.25 Inches, 150 mm, 150 millimeters, etc..");
    case Closing::AspectSize:
        return text + QStringLiteral(", 3.25 Inches, 150 mm, 150 millimeters, etc.");
    }
    return text;
}

// Layout in twips, as pixels (15 twips a pixel).
constexpr long DefaultFormWidthTwips = 6940;
constexpr int InstructionsLeft = 20;     // 300 twips
constexpr int InstructionsTop = 24;      // 360 twips
constexpr int SideMargins = 40;          // 600 twips
constexpr int PanelGap = 6;              // 90 twips
constexpr int PanelHeight = 72;          // 1080 twips
constexpr int PanelHeightOptions = 90;   // 1350 twips
constexpr int PanelHeightTwoValues = 206; // 3090 twips
constexpr int LabelToBox = 4;            // 60 twips
constexpr int FieldLeft = 16;
constexpr int FieldRight = 16;
constexpr int BoxHeight = 21;
constexpr int TwoValueBoxWidth = 200;
constexpr int LimitLineHeight = 17;
constexpr int LimitLinesToBox = 36;
constexpr int TwoValueGroupGap = 22;
constexpr int OptionsAfterBox = 20;      // 300 twips
constexpr int EndAfterBox = 86;          // 1290 twips
constexpr int SampleAfterBox = 10;       // 150 twips
constexpr int SampleTop = 40;            // 600 twips
constexpr int SampleWidth = 150;
constexpr int SampleHeadingHeight = 16;
constexpr int SampleHeight = 156;
constexpr int EndAfterSample = 80;       // 1200 twips
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 25;
constexpr int ButtonGap = 25;            // 375 twips
constexpr int ButtonsBelowPanel = 20;
constexpr int ButtonsBottomMargin = 20;
constexpr double WindowFontPoints = 8.25;
constexpr double BoxFontPoints = 9.75;

// The project's scale factor (drawing inches per real inch); a project without a ratio
// counts as 1:1, so no value turns into 0 or infinity.
double ScaleFactor()
{
    const double ratio = GetScaleRatioValue();
    return ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
}

// A length as display text with its sign; "0" where the formatter gives nothing.
QString LengthText(double inches)
{
    // A negative length gets a leading minus here, placed before the formatter's text.
    const QString text = FormatInchesAsText(inches, false);
    if (text.isEmpty())
        return QStringLiteral("0");
    return inches < 0 ? QStringLiteral("-") + text : text;
}

// Inches of a typed measurement, rounded to single precision; valid is false for a text
// that holds something other than a measurement (an empty text reads as 0 and is valid).
double ReadMeasurement(const QString &text, bool &valid)
{
    long terms = 0;
    long system = 0;
    // terms counts what the parser recognised, so "abc" gives 0 terms and a non-empty text, which
    // reads as invalid; system is not used by this function.
    const double inches = TypedLengthToInches(text, terms, system);
    valid = terms > 0 || text.trimmed().isEmpty();
    // The rounding happens before any limit check, so the limits are compared with the rounded
    // value.
    return double(float(inches));
}

// Sets both the Window and Button roles and turns on auto-fill, so a plain widget and a radio
// button both paint the colour.
void SetBackground(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    pal.setColor(QPalette::Button, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// Every combination of categories maps to setup type 1, the two-value symbol form.
long GetSetupTypeFromCategories(long /*mainCategory*/, long /*subCategory*/, long /*itemType*/) { return 1; }

// Keeps only the entities whose layer appears in the comma-separated list, matched without regard
// to case or outer blanks, and drops all others. A blank list leaves the block untouched.
// ShowSample passes "1", so only layer 1 survives.
void RemoveItemsInBlockByLayer(vd::Block &block, const QString &layerList)
{
    if (layerList.trimmed().isEmpty())
        return;
    QSet<QString> keep;
    for (const QString &name : layerList.split(QLatin1Char(',')))
        keep.insert(name.trimmed().toUpper());
    // The entities to drop are gathered first, so the block's list is not changed while the loop
    // walks it.
    std::vector<vd::EntityPtr> drop;
    for (const vd::EntityPtr &e : block.entities()) {
        if (!keep.contains(e->layerName().toUpper()))
            drop.push_back(e);
    }
    for (const vd::EntityPtr &e : drop)
        block.remove(e);
}

// Builds every widget hidden; Setup then shows only those its setup type needs. Labels 0 and 1
// name the boxes, and labels 3 to 6 are the minimum and maximum lines.
frmCustomSymbolSize::frmCustomSymbolSize(QWidget *parent) : QDialog(parent)
{
    setFont(DialogFont(WindowFontPoints));
    setModal(true);
    setWindowTitle(QStringLiteral("Custom Symbol Size"));

    m_instructions = new QLabel(this);
    m_instructions->setWordWrap(true);
    m_instructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_panel = new QWidget(this);
    for (int i : {0, 1, 3, 4, 5, 6}) {
        m_labels[i] = new QLabel(m_panel);
        m_labels[i]->hide();
    }
    for (int i = 0; i < 2; ++i) {
        m_text[i] = new QLineEdit(m_panel);
        m_text[i]->setFont(DialogFont(BoxFontPoints));
        // Lets eventFilter see Return and Enter in the boxes before the dialog does.
        m_text[i]->installEventFilter(this);
        MakeValueBox(m_text[i]);
        m_text[i]->hide();
    }
    m_labels[0]->setBuddy(m_text[0]);
    m_labels[1]->setBuddy(m_text[1]);

    m_sample = new QWidget(m_panel);
    m_sampleHeading = new QLabel(QStringLiteral("------ Sample ------"), m_sample);
    m_sampleHeading->setAlignment(Qt::AlignCenter);
    m_sampleHeading->setGeometry(0, 0, SampleWidth, SampleHeadingHeight);
    m_sampleView = nullptr; // made when a sample is shown
    m_sample->hide();

    const QString optionCaptions[2] = {QStringLiteral("Page Scale"), QStringLiteral("Floor Plan Scale")};
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(optionCaptions[i], m_panel);
        m_options[i]->hide();
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { OptionClicked(i); });
    }

    m_buttons[0] = new QPushButton(QStringLiteral("OK"), this);
    m_buttons[1] = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *b : m_buttons) {
        b->resize(ButtonWidth, ButtonHeight);
        b->setAutoDefault(false);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &frmCustomSymbolSize::OkClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &frmCustomSymbolSize::CancelClicked);
    // The check for each box is TakeTypedSize on that box's own index, found by comparing the box
    // with m_text[0].
    for (QLineEdit *box : m_text)
        SetValueBoxRule(box, {QStringLiteral("Incorrect size"), [this, box] { return TakeTypedSize(box == m_text[0] ? 0 : 1); },
                              {}, {m_buttons[1]}});

    // The panel and the options take the colour table's panel colour.
    const QColor back = ToQColor(TranslateColor(ColorTable[0]));
    SetBackground(m_panel, back);
    for (QRadioButton *o : m_options)
        SetBackground(o, back);

    m_instructions->hide();
    m_panel->hide();
    // This size holds until Setup runs. LayoutButtons(0) places the buttons at 24 + 20 = 44 and
    // then fixes the height at 44 + 25 + 20 = 89, replacing the 120 passed here.
    const int width = TwipsToPixels(DefaultFormWidthTwips) - DialogFrameWidth;
    MakeFixedDialog(this, width, 120);
    LayoutButtons(0);
}

frmCustomSymbolSize::~frmCustomSymbolSize() = default;

// Only indices 0 and 1 are ever set; index 2 stays NoValue, and any other index also gives
// NoValue.
double frmCustomSymbolSize::Minimum(int index) const { return index >= 0 && index < 3 ? m_min[index] : NoValue; }
double frmCustomSymbolSize::Maximum(int index) const { return index >= 0 && index < 3 ? m_max[index] : NoValue; }

// An index out of range gives null rather than touching the array.
QLabel *frmCustomSymbolSize::Label1(int index) const { return index >= 0 && index < 7 ? m_labels[index] : nullptr; }
QLineEdit *frmCustomSymbolSize::Text1(int index) const { return index >= 0 && index < 2 ? m_text[index] : nullptr; }
QRadioButton *frmCustomSymbolSize::ctoptScaleReference(int index) const
{
    return index >= 0 && index < 2 ? m_options[index] : nullptr;
}
QPushButton *frmCustomSymbolSize::Command1(int index) const { return index >= 0 && index < 2 ? m_buttons[index] : nullptr; }

void frmCustomSymbolSize::Setup(long setupType, long mainCategory, long subCategory, long itemType,
                                long scaleReference, double initialValue1, double initialValue2,
                                double /*initialValue3*/, double minimum1, double maximum1, double minimum2,
                                double maximum2, const QString &value1Label, const QString &value2Label,
                                long symbolIndex, const QString &caption)
{
    // Type 0 means the caller left the choice to the categories, which always yields type 1.
    if (setupType == 0)
        setupType = GetSetupTypeFromCategories(mainCategory, subCategory, itemType);
    m_setupType = setupType;
    m_scaleReference = scaleReference;
    // The results are reset first, so fields that no step below sets read as NoValue and limits
    // read as absent.
    PRV_Canceled = false;
    PRV_ReturnValue0 = NoValue;
    PRV_ReturnValue1 = NoValue;
    PRV_ReturnText.clear();
    std::fill(std::begin(m_min), std::end(m_min), NoValue);
    std::fill(std::begin(m_max), std::end(m_max), NoValue);

    const SetupTypeRow *row = FindSetupType(setupType);
    // Types 4, 10 and 11 end here: the instructions and panel stay hidden and only OK and Cancel
    // show.
    if (!row) {
        // A type without a row shows only the buttons.
        LayoutButtons(0);
        CentreOnScreen(this);
        return;
    }

    // Any nonzero scale reference turns on scaling, both for shown values here and for returned
    // values in OkClicked.
    const bool scaled = scaleReference != 0;
    const double factor = ScaleFactor();

    // Only type 1 uses the caller's caption; every other type takes its caption from its row.
    setWindowTitle(setupType == 1 ? caption : QString::fromUtf8(row->Caption));
    m_instructions->setText(InstructionsText(*row));
    m_instructions->show();
    m_panel->show();
    // A canceled dialog returns the caller's first value unchanged, because only OkClicked
    // overwrites it.
    PRV_ReturnValue0 = initialValue1;

    switch (row->Limits) {
    case LimitRule::None:
        break;
    case LimitRule::Value1:
        m_min[0] = minimum1;
        m_max[0] = maximum1;
        break;
    case LimitRule::Value1Positive:
    case LimitRule::Value1Scaled: {
        // Only Value1Scaled with scaling on divides the limits. Worked example: a minimum of 12
        // with a factor of 48 becomes a limit of 0.25 inches. A limit of 0 or below stays NoValue.
        const double divisor = row->Limits == LimitRule::Value1Scaled && scaled ? factor : 1.0;
        if (minimum1 > 0)
            m_min[0] = minimum1 / divisor;
        if (maximum1 > 0)
            m_max[0] = maximum1 / divisor;
        break;
    }
    case LimitRule::BothValues:
        m_min[0] = minimum1;
        m_max[0] = maximum1;
        m_min[1] = minimum2;
        m_max[1] = maximum2;
        break;
    }

    // NoValue leaves the box blank. Otherwise the value is divided by the factor only when both
    // the row and the scale reference ask for it, so 96 with a factor of 48 shows as 2 inches.
    auto boxText = [&](double value, bool divide) -> QString {
        if (value == NoValue)
            return QString();
        return LengthText(divide && scaled ? value / factor : value);
    };

    m_text[0]->setText(boxText(initialValue1, row->ShowScaled));
    m_text[0]->show();
    m_labels[0]->show();

    if (setupType == 1) {
        PRV_ReturnValue1 = initialValue2;
        // The second value is never divided, even when scaling is on.
        m_text[1]->setText(boxText(initialValue2, false));
        m_text[1]->show();
        m_labels[1]->show();
        m_labels[0]->setText(value1Label + QLatin1Char(':'));
        m_labels[1]->setText(value2Label + QLatin1Char(':'));
        // The limit lines above each box; a limit that is not given has no line.
        const QString *names[2] = {&value1Label, &value2Label};
        for (int i = 0; i < 2; ++i) {
            QLabel *minLine = m_labels[3 + 2 * i];
            QLabel *maxLine = m_labels[4 + 2 * i];
            minLine->setText(QStringLiteral("Minimum ") + *names[i] + QStringLiteral(" = ") + LengthText(m_min[i]));
            maxLine->setText(QStringLiteral("Maximum ") + *names[i] + QStringLiteral(" = ") + LengthText(m_max[i]));
            minLine->setVisible(m_min[i] != NoValue);
            maxLine->setVisible(m_max[i] != NoValue);
        }
        // The two-value layout puts the sample beside the boxes only when ShowSample found and
        // drew an icon.
        LayoutTwoValues(ShowSample(symbolIndex));
    } else {
        m_labels[0]->setText(QString::fromUtf8(row->Label));
        const int clientWidth = TwipsToPixels(row->WidthTwips) - DialogFrameWidth;
        if (setupType == 21) {
            // A second value of exactly 1 selects Floor Plan Scale; any other value, NoValue
            // included, selects Page Scale.
            const int option = initialValue2 == 1 ? 1 : 0;
            m_options[option]->setChecked(true);
            m_options[0]->show();
            m_options[1]->show();
        }
        if (setupType == 20)
            m_buttons[0]->setText(QStringLiteral("Start"));
        // LayoutSingleValue adds SideMargins back to the panel width it receives, so the form
        // keeps this width.
        setFixedWidth(clientWidth);
        LayoutSingleValue(clientWidth - SideMargins);
    }
    CentreOnScreen(this);
}

// Places the wrapped instructions, the panel below them, the box centred in the panel and, for
// type 21, the options. The box top is (72 - 21) / 2 = 25, or (90 - 21) / 2 = 34 when the options
// make the panel taller.
void frmCustomSymbolSize::LayoutSingleValue(int panelWidth)
{
    const int width = panelWidth + SideMargins;
    m_instructions->setGeometry(InstructionsLeft, InstructionsTop, panelWidth, m_instructions->heightForWidth(panelWidth));
    const bool options = m_setupType == 21;
    const int panelHeight = options ? PanelHeightOptions : PanelHeight;
    m_panel->setGeometry(InstructionsLeft, m_instructions->geometry().bottom() + 1 + PanelGap, panelWidth, panelHeight);

    QLabel *label = m_labels[0];
    QLineEdit *box = m_text[0];
    label->adjustSize();
    const int boxTop = (panelHeight - BoxHeight) / 2;
    const int boxLeft = FieldLeft + label->width() + LabelToBox;
    int optionsWidth = 0;
    if (options) {
        for (QRadioButton *o : m_options) {
            o->adjustSize();
            optionsWidth = std::max(optionsWidth, o->width());
        }
    }
    // With options, the box ends where the widest option plus its gap begins; the box is never
    // made narrower than 80 pixels.
    const int boxRight = options ? panelWidth - FieldRight - optionsWidth - OptionsAfterBox : panelWidth - FieldRight;
    box->setGeometry(boxLeft, boxTop, std::max(boxRight - boxLeft, 80), BoxHeight);
    label->move(FieldLeft, boxTop + (BoxHeight - label->height()) / 2);
    if (options) {
        const int left = box->geometry().right() + 1 + OptionsAfterBox;
        const int mid = panelHeight / 2;
        // The two options sit 2 pixels above and 2 pixels below the middle of the panel.
        m_options[0]->setGeometry(left, mid - 2 - m_options[0]->height(), optionsWidth, m_options[0]->height());
        m_options[1]->setGeometry(left, mid + 2, optionsWidth, m_options[1]->height());
    }
    setFixedWidth(width);
    LayoutButtons(m_panel->geometry().bottom() + 1);
}

// Stacks two groups, each made of a minimum line, a maximum line and a box, with a column for the
// names. The first group starts at (206 - 2 * 57 - 22) / 2 = 35, so its box sits at 71. The second
// group starts at 35 + 57 + 22 = 114, so its box sits at 150.
void frmCustomSymbolSize::LayoutTwoValues(bool withSample)
{
    // The label column is as wide as the wider name, so the two boxes line up.
    int labelWidth = 0;
    for (int i = 0; i < 2; ++i) {
        m_labels[i]->adjustSize();
        labelWidth = std::max(labelWidth, m_labels[i]->width());
    }
    const int boxLeft = FieldLeft + labelWidth + LabelToBox;
    const int boxRight = boxLeft + TwoValueBoxWidth;
    int contentRight = boxRight;
    // Every limit line is sized, but only the visible ones can widen the content past the boxes.
    for (int i : {3, 4, 5, 6}) {
        m_labels[i]->adjustSize();
        if (!m_labels[i]->isHidden())
            contentRight = std::max(contentRight, FieldLeft + m_labels[i]->width());
    }

    const int groupHeight = LimitLinesToBox + BoxHeight;
    int top = (PanelHeightTwoValues - 2 * groupHeight - TwoValueGroupGap) / 2;
    for (int i = 0; i < 2; ++i) {
        m_labels[3 + 2 * i]->move(FieldLeft, top);
        m_labels[4 + 2 * i]->move(FieldLeft, top + LimitLineHeight);
        const int boxTop = top + LimitLinesToBox;
        m_text[i]->setGeometry(boxLeft, boxTop, TwoValueBoxWidth, BoxHeight);
        m_labels[i]->move(FieldLeft, boxTop + (BoxHeight - m_labels[i]->height()) / 2);
        top += groupHeight + TwoValueGroupGap;
    }

    // The form ends a fixed distance after the boxes, or after the sample beside them.
    int outerWidth = InstructionsLeft + std::max(contentRight + FieldRight, boxRight + EndAfterBox);
    if (withSample) {
        const int sampleLeft = boxRight + SampleAfterBox;
        m_sample->setGeometry(sampleLeft, SampleTop, SampleWidth, SampleHeight);
        outerWidth = InstructionsLeft + std::max(contentRight + FieldRight, sampleLeft + SampleWidth + EndAfterSample);
    }
    // The form is never narrower than the two buttons plus their gap and margins: 2 * 90 + 25 + 40
    // = 245 pixels.
    const int clientWidth = std::max(outerWidth - DialogFrameWidth, 2 * ButtonWidth + ButtonGap + SideMargins);
    const int panelWidth = clientWidth - SideMargins;
    m_instructions->setGeometry(InstructionsLeft, InstructionsTop, panelWidth, m_instructions->heightForWidth(panelWidth));
    m_panel->setGeometry(InstructionsLeft, m_instructions->geometry().bottom() + 1 + PanelGap, panelWidth,
                         PanelHeightTwoValues);
    setFixedWidth(clientWidth);
    // The buttons come after setFixedWidth, because LayoutButtons centres them on the current
    // width.
    LayoutButtons(m_panel->geometry().bottom() + 1);
}

// A panelBottom of 0 means there is no panel, so the buttons go below InstructionsTop. The height
// is then fixed so that 20 pixels remain below the buttons.
void frmCustomSymbolSize::LayoutButtons(int panelBottom)
{
    const int top = (panelBottom > 0 ? panelBottom : InstructionsTop) + ButtonsBelowPanel;
    const int w = width();
    const int left = (w - (2 * ButtonWidth + ButtonGap)) / 2;
    m_buttons[0]->setGeometry(left, top, ButtonWidth, ButtonHeight);
    m_buttons[1]->setGeometry(left + ButtonWidth + ButtonGap, top, ButtonWidth, ButtonHeight);
    setFixedHeight(top + ButtonHeight + ButtonsBottomMargin);
}

bool frmCustomSymbolSize::ShowSample(long symbolIndex)
{
    // Every path that returns false leaves the sample hidden, so the two-value layout leaves room
    // for no sample.
    m_sample->hide();
    if (symbolIndex < 1 || !SubLibraryIconDrawing)
        return false;
    const vd::Document *icons = SubLibraryIconDrawing();
    // The icon drawing's own two blocks come first, so symbol n's icon is block n + 1.
    const int position = int(symbolIndex) + 1;
    if (!icons || position >= icons->blocks().count())
        return false;
    const vd::Block *icon = icons->blocks().at(position);
    // A built-in block is never shown as a sample.
    if (!icon || icon->isBuiltIn())
        return false;

    // The view is made on the first sample and reused after that; its document is cleared each
    // time, so no earlier sample remains.
    if (!m_sampleView) {
        m_sampleView = new vd::DrawingView(m_sample);
        m_sampleView->setFocusPolicy(Qt::NoFocus);
        m_sampleView->setDisplayOnly(true);
        m_sampleView->setCursorMode(1);
        m_sampleView->setGeometry(0, SampleHeadingHeight, SampleWidth, SampleHeight - SampleHeadingHeight);
    }
    vd::Document &doc = m_sampleView->doc();
    doc.clear();
    const quint32 ground = doc.palette().rgb(255);
    SetDrawingBackColor(*m_sampleView, long(ground));

    vd::Block *copy = vd::copyBlockTo(doc, *icons, icon->name());
    if (!copy)
        return false;
    // Only the icon's layer-1 entities are kept; an icon with nothing on that layer shows no
    // sample.
    RemoveItemsInBlockByLayer(*copy, QStringLiteral("1"));
    if (copy->count() == 0)
        return false;
    // One insert of the copied block at the origin and at full scale; the zoom calls then fit the
    // view to it.
    auto insert = std::static_pointer_cast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setBlockName(copy->name());
    insert->setInsertionPoint({0, 0});
    insert->setXScale(1);
    insert->setYScale(1);
    doc.add(insert);
    vd::DrawingControl &control = m_sampleView->control();
    control.zoom(QStringLiteral("e"));
    control.zoom(QStringLiteral("s"), 0.85);
    control.redraw();
    m_sample->show();
    return true;
}

void frmCustomSymbolSize::OkClicked()
{
    // Ignores clicks while done() is running, so OK cannot finish the dialog twice.
    if (m_unloading)
        return;
    // The lengths as typed: a box shows its length again in the project's format once taken.
    const QString typed[2] = {m_text[0]->text(), m_text[1]->text()};
    for (int i = 0; i < 2; ++i) {
        // A box that fails its check stops here and the dialog stays open, so no result fields are
        // set for that box or the ones after it.
        if (!TakeValueBox(m_text[i]))
            return;
        bool valid = true;
        const double inches = ReadMeasurement(typed[i], valid);
        // With a scale reference, the length is multiplied by the factor. Worked example: 3 inches
        // typed with a factor of 48 returns 144.
        const double value = m_scaleReference != 0 ? inches * ScaleFactor() : inches;
        (i == 0 ? PRV_ReturnValue0 : PRV_ReturnValue1) = value;
    }
    // The ruler types, 18 and 19, also return the first box's text as typed.
    if (m_setupType == 18 || m_setupType == 19)
        PRV_ReturnText = typed[0].trimmed();
    if (m_setupType == 21)
        PRV_ReturnValue1 = m_options[1]->isChecked() ? 1 : 0;
    Unload(QDialog::Accepted);
}

// A measurement within the window's limits, shown again in the project's format; else why not.
std::optional<QString> frmCustomSymbolSize::TakeTypedSize(int index)
{
    QLineEdit *box = m_text[index];
    const QString text = box->text();
    bool valid = true;
    const double inches = ReadMeasurement(text, valid);
    if (!valid)
        return QStringLiteral("\"") + text.trimmed()
               + QStringLiteral("\" is not a measurement.\r\n\r\nType a length such as 2' 3\", 27.25 Inches or 450 mm.");
    // A blank box reads as 0, so with a minimum of 1 it fails here. A NoValue limit is skipped.
    if (m_min[index] != NoValue && inches < m_min[index])
        return QStringLiteral("The minimum value allowed is ") + LengthText(m_min[index]) + QLatin1Char('.');
    if (m_max[index] != NoValue && inches > m_max[index])
        return QStringLiteral("The maximum value allowed is ") + LengthText(m_max[index]) + QLatin1Char('.');
    // A blank box stays blank instead of being shown as "0".
    if (!text.trimmed().isEmpty())
        box->setText(LengthText(inches));
    return std::nullopt;
}

void frmCustomSymbolSize::CancelClicked()
{
    if (m_unloading)
        return;
    PRV_Canceled = true;
    Unload(QDialog::Rejected);
}

// The flag stays set while done() runs, so a close or cancel that arrives during it is not handled
// a second time.
void frmCustomSymbolSize::Unload(int result)
{
    m_unloading = true;
    done(result);
    m_unloading = false;
}

// Escape and the other rejects go through CancelClicked, so PRV_Canceled is set.
void frmCustomSymbolSize::reject() { CancelClicked(); }

// Only records which option was clicked; OkClicked reads the checked state of the options instead.
void frmCustomSymbolSize::OptionClicked(int index) { PRV_ReturnOptionBoxIndex = index; }

void frmCustomSymbolSize::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the first box only when this setup type shows it.
    if (!m_text[0]->isHidden())
        m_text[0]->setFocus();
}

void frmCustomSymbolSize::closeEvent(QCloseEvent *event)
{
    // The close box cancels, and the window goes at once.
    if (!m_unloading) {
        PRV_Canceled = true;
        Unload(QDialog::Rejected);
    }
    // The event is accepted even while unloading, so the window always closes.
    event->accept();
}

bool frmCustomSymbolSize::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != m_text[i])
            continue;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Keys other than Return and Enter fall through to the base filter unchanged.
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                break;
            // A rejected entry consumes the key and keeps focus in the box.
            if (!TakeValueBox(m_text[i]))
                return true;
            // In the two-value form, Enter in the first box moves to the second box; otherwise
            // Enter presses OK, which checks both boxes again.
            if (i == 0 && !m_text[1]->isHidden()) {
                m_text[1]->setFocus(Qt::TabFocusReason);
            } else {
                m_buttons[0]->setFocus(Qt::TabFocusReason);
                m_buttons[0]->click();
            }
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InstallCustomSizeDialog()
{
    ToolServices.AskCustomSize = [](const CustomSizeRequest &request) {
        CustomSizeResult result;
        // The dialog is parented to the active modal window, or to the active window when there is
        // none.
        QWidget *owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        // The dialog lives only for this call; its results are copied out before unique_ptr
        // destroys it.
        auto dlg = std::make_unique<frmCustomSymbolSize>(owner);
        dlg->Setup(request.SetupType, request.MainCategory, request.SubCategory, request.ItemType,
                   request.ScaleReference, request.Value1, request.Value2, request.Value3, request.Minimum1,
                   request.Maximum1, request.Minimum2, request.Maximum2, request.Label1, request.Label2,
                   request.LibraryIndex, request.Caption);
        dlg->exec();
        result.Canceled = dlg->PRV_Canceled;
        result.ReturnValue0 = dlg->PRV_ReturnValue0;
        result.ReturnValue1 = dlg->PRV_ReturnValue1;
        result.ReturnText = dlg->PRV_ReturnText;
        return result;
    };
}
