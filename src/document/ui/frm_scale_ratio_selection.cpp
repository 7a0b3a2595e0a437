/*
 * Builds a modal dialog where the project's scale ratio 1:N is picked from twelve preset options
 * for the project's unit system, or from a thirteenth custom option with a typed whole number. The
 * constructor reads ProjectInfo's measurement scale and current ratio, lays thirteen radio buttons
 * on a coloured panel, and checks the option whose N matches the current ratio, else the custom
 * option with the number shown. OptionChosen keeps the number box enabled only while the custom
 * option is checked. OkClicked stores the chosen N in PRV_RetScaleRatio and accepts; reject stores
 * 0.
 */
#include "document/ui/frm_scale_ratio_selection.h"

#include "document/model/project_info.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"

#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {
constexpr int ClientWidth = 620;
constexpr int ClientHeight = 200;
constexpr int ColumnWidth = 150;
constexpr int RowHeight = 26;
constexpr int ButtonWidth = 89;
constexpr int ButtonHeight = 23;

// One preset: the caption shown on its radio button and its N; the array index is the option
// number 0 to 11 that OptionRatio and OptionCaption take.
struct Ratio
{
    const char *caption;
    long n;
};
// Laid out in four columns of three, column i / 3 and row i % 3, so option 7 (1:100) sits in
// column 2, row 1.
const Ratio MetricRatios[12] = {{"1:1", 1},     {"1:2", 2},     {"1:5", 5},     {"1:10", 10},
                                {"1:20", 20},   {"1:25", 25},   {"1:50", 50},   {"1:100", 100},
                                {"1:200", 200}, {"1:250", 250}, {"1:500", 500}, {"1:1000", 1000}};
// Only n is compared and returned; the text after the ratio in each caption is display only.
const Ratio USRatios[12] = {{"1:1   (12'' = 1')", 1},      {"1:2   (6'' = 1')", 2},       {"1:12  (1'' = 1')", 12},
                            {"1:24  (1/2'' = 1')", 24},    {"1:48  (1/4'' = 1')", 48},    {"1:64  (3/16'' = 1')", 64},
                            {"1:96   (1/8'' = 1')", 96},   {"1:128  (3/32'' = 1')", 128}, {"1:192  (1/16'' = 1')", 192},
                            {"1:256  (3/64'' = 1')", 256}, {"1:384 (1/32'' = 1')", 384},  {"1:768 (1/64'' = 1')", 768}};

// Sets autoFillBackground as well, because a child widget does not paint its Window colour without
// it.
void SetBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

// Any option outside 0 to 11, CustomOption included, gives 0, which no preset N equals.
long frmScaleRatioSelection::OptionRatio(bool metric, int option)
{
    if (option < 0 || option > 11)
        return 0;
    return metric ? MetricRatios[option].n : USRatios[option].n;
}

// CustomOption gets the fixed caption that sits just left of the number box; other out-of-range
// options get an empty string.
QString frmScaleRatioSelection::OptionCaption(bool metric, int option)
{
    if (option == CustomOption)
        return QStringLiteral("Custom  1:");
    if (option < 0 || option > 11)
        return QString();
    return QString::fromLatin1(metric ? MetricRatios[option].caption : USRatios[option].caption);
}

frmScaleRatioSelection::frmScaleRatioSelection(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scale Ratio"));
    setFont(DialogFont(8.25));
    // Only a MeasurementScale of 1 selects the metric table; any other value shows the US table.
    m_metric = ProjectInfo.MeasurementScale == 1;

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Picture1"));
    // The height fits three preset rows plus the custom row, which sits at 3 * RowHeight + 4.
    m_panel->setGeometry(10, 10, ClientWidth - 20, 4 * RowHeight + 30);
    const QColor back = ToQColor(ColorTable[2]);
    SetBackground(m_panel, back);
    // Example: option 5 goes to x = 10 + 1 * 150 = 160, y = 8 + 2 * 26 = 60; the custom option
    // goes to x = 180, y = 90.
    for (int i = 0; i < 13; ++i) {
        auto *option = new QRadioButton(OptionCaption(m_metric, i), m_panel);
        option->setObjectName(QStringLiteral("ctOptionBox%1").arg(i));
        if (i < 12)
            option->setGeometry(10 + (i / 3) * ColumnWidth, 8 + (i % 3) * RowHeight, ColumnWidth - 4, 22);
        else
            option->setGeometry(10 + ColumnWidth + 20, 8 + 3 * RowHeight + 4, 90, 22);
        SetBackground(option, back);
        // toggled fires on both the button being cleared and the one being checked; OptionChosen
        // reads the state, so either call leaves the box right.
        connect(option, &QRadioButton::toggled, this, &frmScaleRatioSelection::OptionChosen);
        m_options[size_t(i)] = option;
    }
    m_number = new NumericEdit(m_panel);
    m_number->setObjectName(QStringLiteral("ctNEdit1"));
    m_number->setNumberMode(NumberMode::Whole);
    m_number->setRange(1, MaxCustomRatio); // as OK takes
    // The box starts just right of the custom button: 180 + 90 + 2 = 272.
    m_number->setGeometry(m_options[12]->x() + m_options[12]->width() + 2, m_options[12]->y(), 70, 22);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Two buttons 25 apart, centred: (620 - 203) / 2 = 208 for OK, and 208 + 89 + 25 = 322 for
    // Cancel.
    const int left = (ClientWidth - (2 * ButtonWidth + 25)) / 2;
    const int top = ClientHeight - ButtonHeight - 15;
    m_ok->setGeometry(left, top, ButtonWidth, ButtonHeight);
    m_cancel->setGeometry(left + ButtonWidth + 25, top, ButtonWidth, ButtonHeight);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &frmScaleRatioSelection::OkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &frmScaleRatioSelection::reject);
    // A whole number as typed: "12.5" or "1e3" is refused, never read as another ratio.
    SetValueBoxRule(m_number, {QStringLiteral("Invalid Value"),
                               [this]() -> std::optional<QString> {
                                   QString problem;
                                   const std::optional<double> value =
                                       TypedBoxNumber(m_number, QStringLiteral("scale ratio"), &problem);
                                   // A missing or unreadable value, or one outside 1 to
                                   // MaxCustomRatio, leads to the refusal message built from the
                                   // problem text.
                                   if (value && *value >= 1 && *value <= MaxCustomRatio)
                                       return std::nullopt;
                                   return RefusalMessage(problem, QStringLiteral("Please enter a value between 1 and 9999."));
                               },
                               [](const QString &message, const QString &title) {
                                   CommandServices.ShowMessage(message, MsgInformation, title);
                               },
                               {m_cancel}});
    MakeFixedDialog(this, ClientWidth, ClientHeight);

    // The option of the current ratio, else the typed value.
    const long current = ProjectInfo.ScaleRatio[1];
    // Custom stays selected when no preset N equals the current ratio; within one table the N
    // values are distinct, so at most one preset matches.
    int selected = CustomOption;
    for (int i = 0; i < 12; ++i) {
        if (OptionRatio(m_metric, i) == current)
            selected = i;
    }
    m_options[size_t(selected)]->setChecked(true);
    if (selected == CustomOption)
        m_number->setValue(double(current));
    OptionChosen();
    CentreOnScreen(this);
}

void frmScaleRatioSelection::OptionChosen() { m_number->setEnabled(m_options[CustomOption]->isChecked()); }

void frmScaleRatioSelection::OkClicked()
{
    // Stays 0 when no option is checked.
    long ratio = 0;
    if (m_options[CustomOption]->isChecked()) {
        // When the typed value is refused, the dialog stays open and PRV_RetScaleRatio is left
        // unchanged.
        if (!TakeValueBox(m_number))
            return;
        ratio = long(m_number->value());
    } else {
        for (int i = 0; i < 12; ++i) {
            if (m_options[size_t(i)]->isChecked())
                ratio = OptionRatio(m_metric, i);
        }
    }
    PRV_RetScaleRatio = ratio;
    accept();
}

void frmScaleRatioSelection::reject()
{
    // 0 tells the caller that no ratio was chosen, whether by Cancel, Escape or the close box.
    PRV_RetScaleRatio = 0;
    QDialog::reject();
}
