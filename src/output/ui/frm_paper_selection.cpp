/*
 * Lets the user pick generic paper from the paper table (source 0) or the paper of a printer
 * (source 1), along with the orientation and one vertical and one horizontal margin, and draws a
 * scaled sample page to the right. The two sources each keep a full SourceValues set in m_values,
 * and m_current says which set the boxes and the sample show. Setup must run before the dialog is
 * shown: the constructor disables the frames, and the source and orientation handlers do nothing
 * while their frame is disabled. Typed sizes and margins are checked by value-box rules through
 * TakeTypedBox before they reach m_values. Ok copies the current set into the PRV_Return values,
 * and Cancel or closing sets PRV_Canceled.
 */
#include "output/ui/frm_paper_selection.h"
#include "platform/messages.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"
#include "shell/core/numbers.h"
#include "shell/window/list_lookups.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

#include "output/model/paper_values.h"
#include "output/model/printer_access.h"
#include "platform/gui/held_disabled.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/paper.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/window/colors.h"

namespace {

// Pixel layout. The panels stack down the left, PanelGap apart, and the sample sits to their
// right. For example, the paper panel starts at 22+46+22 = 90, orientation at 90+112+22 = 224,
// margins at 224+46+22 = 292, and the column ends at 292+76 = 368.
constexpr int PanelLeft = 12, PanelTop = 22, PanelWidth = 262, PanelGap = 22;
constexpr int SourceHeight = 46, PaperHeight = 112, OrientationHeight = 46, MarginHeight = 76;
constexpr int SampleWidth = 300;

// Caption colour for the Browse button, taken from the program's colour table.
QColor ButtonCaptionColour()
{
    return ToQColor(ColorTable[12]);
}

// Rounds to nine decimal places before formatting, so binary noise in a float converted to double
// does not reach the margin boxes. QString::number then applies its default of six significant
// digits.
QString Round9(double v)
{
    return QString::number(std::round(v * 1e9) / 1e9);
}

} // namespace

// Only stores the page and schedules a repaint. The drawing itself happens in paintEvent, and the
// margins are passed as four separate sides.
void PaperSampleView::SetPage(double width, double height, long orientation, long measurementType, double left,
                              double right, double top, double bottom)
{
    m_width = width, m_height = height, m_orientation = orientation, m_type = measurementType;
    m_left = left, m_right = right, m_top = top, m_bottom = bottom;
    update();
}

// Repaints the sample page from the geometry that ComputePageExample works out for the widget's
// current size. A page width of zero or less leaves only the background, which covers paper that
// has no size.
void PaperSampleView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const PageExampleGeometry g = ComputePageExample(QRect(0, 0, width(), height()), m_width, m_height, m_orientation,
                                                     m_type, m_left, m_right, m_top, m_bottom);
    if (g.PageWidth <= 0)
        return;
    constexpr int shadow = 2;
    // A black copy of the page, offset 2 px down and right, shows as a shadow behind the white
    // page.
    p.fillRect(g.Page.translated(shadow, shadow), Qt::black);
    p.fillRect(g.Page, Qt::white);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // Shrinking the rectangle by one pixel keeps the 1-pixel outline inside the filled area,
    // because drawRect draws one pixel past the right and bottom edges of the rectangle.
    p.drawRect(g.Page.adjusted(0, 0, -1, -1));
    p.drawRect(g.Margin.adjusted(0, 0, -1, -1));

    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    const int lineHeight = p.fontMetrics().height();
    const int cx = g.Page.left() + g.PageWidth / 2;
    // The four lines start two line heights above the page centre. For example, with a page top of
    // 10, a height of 200 and 16 px lines: the title is at 78, the width at 99 (after the 5 px
    // gap), the "X" at 115 and the height at 131.
    int y = g.Page.top() + g.PageHeight / 2 - 2 * lineHeight;
    auto line = [&](const QString &text) {
        // Each line is drawn in a 400 px box centred on the page, so the text stays centred even
        // when it is wider than the page.
        p.drawText(QRect(cx - 200, y, 400, lineHeight), Qt::AlignHCenter | Qt::AlignTop, text);
        y += lineHeight;
    };
    line(QStringLiteral("(Work Area)"));
    y += 5;
    line(g.WorkWidthText);
    line(QStringLiteral("X"));
    line(g.WorkHeightText);
}

// Builds a fixed-size layout. The Generic and Printer paper frames share one rectangle, and
// PaperSourceChosen shows only one of them at a time.
frmPaperSelection::frmPaperSelection(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Paper Selection"));
    setFont(DialogFont(8.25));
    const int p1Top = PanelTop + SourceHeight + PanelGap;
    const int p3Top = p1Top + PaperHeight + PanelGap;
    const int p4Top = p3Top + OrientationHeight + PanelGap;
    const int bottom = p4Top + MarginHeight;
    const int sampleLeft = PanelLeft + PanelWidth + 13;
    const int clientWidth = sampleLeft + SampleWidth + PanelLeft;
    // Below the panels: a 14 px gap, a 25 px button row, and a 14 px bottom margin. With the
    // constants above this gives 368+53 = 421.
    const int clientHeight = bottom + 14 + 25 + 14;
    MakeFixedDialog(this, clientWidth, clientHeight);

    QFrame *f0 = MakeFrame(0, QStringLiteral("Paper Source"), QRect(PanelLeft, PanelTop, PanelWidth, SourceHeight));
    m_source[0] = new QRadioButton(QStringLiteral("Generic"), f0);
    m_source[0]->setGeometry(20, 16, 100, 20);
    m_source[1] = new QRadioButton(QStringLiteral("Printer"), f0);
    m_source[1]->setGeometry(140, 16, 100, 20);

    QFrame *f1 = MakeFrame(1, QStringLiteral("Generic Paper"), QRect(PanelLeft, p1Top, PanelWidth, PaperHeight));
    (new QLabel(QStringLiteral("Paper Name:"), f1))->setGeometry(12, 16, 120, 16);
    m_paperList = new QComboBox(f1);
    m_paperList->setGeometry(12, 34, PanelWidth - 24, 22);
    (new QLabel(QStringLiteral("Paper Dimension:"), f1))->setGeometry(12, 62, 120, 16);
    m_size[0] = new QLineEdit(f1);
    m_size[0]->setGeometry(12, 80, 56, 21);
    (new QLabel(QStringLiteral("X"), f1))->setGeometry(74, 82, 12, 16);
    m_size[1] = new QLineEdit(f1);
    m_size[1]->setGeometry(90, 80, 56, 21);
    m_sizeUnit = new QLabel(f1);
    m_sizeUnit->setGeometry(152, 82, 100, 16);
    m_size[0]->setToolTip(QStringLiteral("Width"));
    m_size[1]->setToolTip(QStringLiteral("Height"));

    QFrame *f2 = MakeFrame(2, QStringLiteral("Printer Paper"), QRect(PanelLeft, p1Top, PanelWidth, PaperHeight));
    // Row i pairs the caption slot captions[i] with the value slot values[i]. So the Printer,
    // Port, Paper, Size and Bin values land in slots 0, 1, 6, 7 and 9, which are the slots
    // ShowPrinterInfo writes. Rows are 15 px apart.
    const int captions[] = {2, 3, 5, 4, 8};
    const int values[] = {0, 1, 6, 7, 9};
    const char *texts[] = {"Printer:", "Port:", "Paper:", "Size:", "Bin:"};
    for (int i = 0; i < 5; ++i) {
        m_printerInfo[size_t(captions[i])] = new QLabel(QString::fromLatin1(texts[i]), f2);
        m_printerInfo[size_t(captions[i])]->setGeometry(10, 10 + i * 15, 50, 15);
        m_printerInfo[size_t(values[i])] = new QLabel(f2);
        m_printerInfo[size_t(values[i])]->setGeometry(60, 10 + i * 15, PanelWidth - 70, 15);
    }
    m_browse = new QPushButton(QStringLiteral("Browse Printers..."), f2);
    m_browse->setGeometry(PanelWidth - 130, PaperHeight - 30, 120, 24);
    SetButtonTextColour(m_browse, ButtonCaptionColour());

    QFrame *f3 = MakeFrame(3, QStringLiteral("Orientation"), QRect(PanelLeft, p3Top, PanelWidth, OrientationHeight));
    // Slots 1 and 2 match the orientation codes (1 portrait, 2 landscape), so
    // m_orientation[orientation] picks the button directly.
    m_orientation[1] = new QRadioButton(QStringLiteral("Portrait"), f3);
    m_orientation[1]->setGeometry(20, 16, 100, 20);
    m_orientation[2] = new QRadioButton(QStringLiteral("Landscape"), f3);
    m_orientation[2]->setGeometry(140, 16, 100, 20);

    QFrame *f4 = MakeFrame(4, QStringLiteral("Margins"), QRect(PanelLeft, p4Top, PanelWidth, MarginHeight));
    (new QLabel(QStringLiteral("Vertical:"), f4))->setGeometry(12, 18, 70, 16);
    // Box 0 holds the vertical (top and bottom) margin and box 2 the horizontal (left and right)
    // one. The same numbers are passed to ValidateMarginText and MarginBoxLeft, where 2 means
    // horizontal.
    m_margin[0] = new QLineEdit(f4);
    m_margin[0]->setGeometry(86, 16, 56, 21);
    m_marginUnit[0] = new QLabel(f4);
    m_marginUnit[0]->setGeometry(148, 18, 100, 16);
    (new QLabel(QStringLiteral("Horizontal:"), f4))->setGeometry(12, 46, 70, 16);
    m_margin[2] = new QLineEdit(f4);
    m_margin[2]->setGeometry(86, 44, 56, 21);
    m_marginUnit[2] = new QLabel(f4);
    m_marginUnit[2]->setGeometry(148, 46, 100, 16);

    QFrame *f5 = MakeFrame(5, QString(), QRect(sampleLeft, PanelTop, SampleWidth, bottom - PanelTop));
    m_sample = new PaperSampleView(f5);
    m_sample->setGeometry(6, 6, SampleWidth - 12, bottom - PanelTop - 12);

    m_buttons[0] = new QPushButton(QStringLiteral("Ok"), this);
    m_buttons[1] = new QPushButton(QStringLiteral("Cancel"), this);
    const int buttonWidth = 89, buttonHeight = 25;
    // Centres the two buttons. For example, with a 599 px client width, left = (599-178-25)/2 =
    // 198, and Cancel starts at 198+89+20 = 307.
    const int left = (clientWidth - 2 * buttonWidth - 25) / 2;
    m_buttons[0]->setGeometry(left, clientHeight - 14 - buttonHeight, buttonWidth, buttonHeight);
    m_buttons[1]->setGeometry(left + buttonWidth + 20, clientHeight - 14 - buttonHeight, buttonWidth, buttonHeight);
    // No button acts as the default, so Enter in a box reaches eventFilter and moves focus instead
    // of closing the dialog.
    m_buttons[0]->setDefault(false);
    m_buttons[0]->setAutoDefault(false);
    m_buttons[1]->setAutoDefault(false);

    // Kept disabled until Setup, so that setting the radio buttons during Setup does not run the
    // source and orientation handlers early.
    for (int i = 0; i <= 4; ++i)
        m_frames[size_t(i)]->setEnabled(false);
    // The printer frame and its caption start hidden; the generic frame is the one shown by
    // default.
    f2->hide();
    m_captions[2]->hide();

    // Each number box gets the Enter handling in eventFilter, plus a value-box rule. The rule
    // gives the title for messages, the check that takes the text (TakeTypedBox), and how refusals
    // are shown.
    for (QLineEdit *box : {m_size[0], m_size[1], m_margin[0], m_margin[2]}) {
        box->installEventFilter(this);
        const bool size = box == m_size[0] || box == m_size[1];
        SetValueBoxRule(box, {size ? QStringLiteral("Paper Size") : QStringLiteral("Margins"),
                              [this, box] { return TakeTypedBox(box); },
                              [](const QString &message, const QString &title) {
                                  PrinterServices.ShowMessage(message, 64, title);
                              },
                              {m_buttons[1]}});
    }
    m_paperList->installEventFilter(this);
    m_orientation[1]->installEventFilter(this);
    m_orientation[2]->installEventFilter(this);

    // toggled fires for the button turned off as well as the one turned on. Acting only on "on"
    // handles each change once.
    connect(m_source[0], &QRadioButton::toggled, this, [this](bool on) { if (on) PaperSourceChosen(0); });
    connect(m_source[1], &QRadioButton::toggled, this, [this](bool on) { if (on) PaperSourceChosen(1); });
    connect(m_orientation[1], &QRadioButton::toggled, this, [this](bool on) { if (on) OrientationChosen(1); });
    connect(m_orientation[2], &QRadioButton::toggled, this, [this](bool on) { if (on) OrientationChosen(2); });
    // m_listBusy silences changes made by SelectPaperInList. An index of -1 (no current item) is
    // ignored. A user choice loads the table margins (load type 1).
    connect(m_paperList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_listBusy || index < 0)
            return;
        SelectTablePaper(GETPAPERINDEXFROMPAPERNAME(m_paperList->itemText(index)), 1);
    });
    connect(m_browse, &QPushButton::clicked, this, &frmPaperSelection::BrowsePrinters);
    // If a box still has focus and its text is refused, the dialog stays open with nothing
    // returned.
    connect(m_buttons[0], &QPushButton::clicked, this, [this] {
        // A box still being edited counts as left.
        if (auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget()); box && !TakeValueBox(box))
            return;
        PRV_Canceled = false;
        SetReturnInfo(m_current);
        accept();
    });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] {
        PRV_Canceled = true;
        reject();
    });

    FillComboBoxWithPageSizes();
}

// Records the frame by index in m_frames. The caption is a separate label owned by the dialog, not
// the frame, and sits 8 px above the frame's top edge. It is padded with spaces and fills its
// background so it covers the border line behind it. An empty caption makes no label, which is how
// the sample frame is built.
QFrame *frmPaperSelection::MakeFrame(int index, const QString &caption, const QRect &geometry)
{
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(geometry);
    m_frames[size_t(index)] = frame;
    if (!caption.isEmpty()) {
        auto *label = new QLabel(QLatin1Char(' ') + caption + QLatin1Char(' '), this);
        label->setAutoFillBackground(true);
        label->adjustSize();
        label->move(geometry.left() + 10, geometry.top() - 10 + 2);
        m_captions[size_t(index)] = label;
    }
    return frame;
}

// Fills the list once; later calls return at once. Table entries with empty names are skipped, so
// list positions can differ from table indices. That is why selection goes through the paper name.
void frmPaperSelection::FillComboBoxWithPageSizes()
{
    if (m_paperList->count() > 0)
        return;
    for (long i = 0; i <= GETUBPAPERINFOARRAY(); ++i) {
        const QString name = GETPAPERINFONAME(i);
        if (!name.isEmpty())
            m_paperList->addItem(name);
    }
}

int frmPaperSelection::GetListBoxIndexFromPaperName(const QString &paper_name) const
{
    return FindComboItem(m_paperList, paper_name);
}

// The flag makes the currentIndexChanged handler ignore this change. The inner block limits
// HeldDisabled to the setCurrentIndex call.
void frmPaperSelection::SelectPaperInList(long index)
{
    m_listBusy = true;
    {
        const HeldDisabled quiet(m_paperList);
        m_paperList->setCurrentIndex(GetListBoxIndexFromPaperName(GETPAPERINFONAME(index)));
    }
    m_listBusy = false;
}

// The order matters. The validators come first, then both source sets are filled, and the current
// set is overwritten with the passed values. Only after that are the frames enabled, and
// PaperSourceChosen shows everything. The margins array is ordered top, bottom, left, right.
void frmPaperSelection::Setup(long measurement_scale, const QString &printer_name, const QString &printer_port,
                              const QString &paper_name, long paper_index, long paper_binindex,
                              const QString &paper_binname, double paper_width, double paper_height,
                              long paper_orientation, const std::array<float, 4> &paper_margins, double min_marginx,
                              double min_marginy, long load_marginstype)
{
    m_scale = measurement_scale;
    const QString unit = Millimeters() ? QStringLiteral("Millimeters") : QStringLiteral("Inches");
    m_sizeUnit->setText(unit);
    m_marginUnit[0]->setText(unit);
    m_marginUnit[2]->setText(unit);
    // The boxes take every key and no length limit: a key refused in the middle would leave
    // another size to be taken. Leaving a box or Enter refuses what it cannot hold; a size below
    // the least is raised to it. Their validators say what they take.
    const PaperBoxRange range = PaperSizeBoxRange(Millimeters());
    for (QLineEdit *box : {m_size[0], m_size[1], m_margin[0], m_margin[2]}) {
        const bool size = box == m_size[0] || box == m_size[1];
        box->setValidator(NumberRangeValidator(size ? range.least : 0, range.most, range.decimals, box));
        const QString most = QString::number(range.most, 'f', range.decimals);
        // TakeTypedBox reads this hint back through RefusedKeyHint when it refuses a box.
        box->setProperty("RefusedKeyHint", Millimeters() ? QStringLiteral("Type a whole number of millimeters from 0 to %1.").arg(most)
                                                         : QStringLiteral("Type a number of inches from 0 to %1 with at most %2 decimal places.")
                                                               .arg(most)
                                                               .arg(range.decimals));
    }

    const QString printer = printer_name.trimmed();
    // Any orientation code other than 2 is treated as portrait (1).
    const long orientation = paper_orientation == 2 ? 2 : 1;
    // With no printer name, the generic source is current. The printer set then comes from the
    // default printer, with every margin at that printer's minimum.
    if (printer.isEmpty()) {
        m_current = 0;
        m_source[0]->setChecked(true);
        PrinterInformation info;
        GetDefaultPrinterInfo(info);
        SourceValues &s1 = m_values[1];
        s1.PrinterName = info.DeviceName, s1.Port = info.Port, s1.Orientation = info.Orientation;
        s1.PaperName = info.PaperName, s1.PaperIndex = info.PaperIndex;
        s1.BinIndex = info.BinIndex, s1.BinName = info.BinName;
        s1.Width = info.PaperWidth, s1.Height = info.PaperHeight;
        s1.Left = s1.Right = info.MinMarginX;
        s1.Top = s1.Bottom = info.MinMarginY;
        s1.MinX = info.MinMarginX, s1.MinY = info.MinMarginY;
        ShowPrinterInfo();
        // For custom paper, the passed size and margins are first written into the custom table
        // entry, so that SelectTablePaper reads them back from there.
        if (paper_index == CustomPaperIndex)
            SetCustomPaperInfo(paper_width, paper_height, paper_margins[2], paper_margins[3], paper_margins[0],
                               paper_margins[1]);
        SelectTablePaper(paper_index, load_marginstype, paper_margins);
    } else {
        // With a printer name, the printer source is current. The generic set restarts at table
        // entry 0, in portrait, with 0.5 on every side.
        m_current = 1;
        m_source[1]->setChecked(true);
        SourceValues &s1 = m_values[1];
        s1.PrinterName = printer, s1.Port = printer_port.trimmed();
        s1.BinIndex = paper_binindex, s1.BinName = paper_binname;
        SourceValues &s0 = m_values[0];
        s0 = SourceValues();
        s0.PaperName = GETPAPERINFONAME(0), s0.PaperIndex = 0;
        s0.Width = float(GETPAPERINFOWIDTH(0, 1)), s0.Height = float(GETPAPERINFOHEIGHT(0, 1));
        s0.Orientation = 1;
        s0.Top = s0.Bottom = s0.Left = s0.Right = 0.5f;
    }
    // The caller's paper, size, orientation and margins replace whatever the branch above put into
    // the current set, whichever source that is.
    SourceValues &c = m_values[size_t(m_current)];
    c.PaperName = paper_name.trimmed(), c.PaperIndex = paper_index;
    c.Width = float(paper_width), c.Height = float(paper_height), c.Orientation = orientation;
    c.Top = paper_margins[0], c.Bottom = paper_margins[1], c.Left = paper_margins[2], c.Right = paper_margins[3];
    c.MinX = float(min_marginx), c.MinY = float(min_marginy);

    for (int i = 0; i <= 4; ++i)
        m_frames[size_t(i)]->setEnabled(true);
    PaperSourceChosen(m_current);
    ShowPaperSizeTexts();
    SelectPaperInList(m_values[0].PaperIndex);
    ShowPrinterInfo();
    EnablePrinterControls();
}

// Checks the orientation button while the orientation frame is held disabled. This makes
// OrientationChosen return early, so the margins are not swapped a second time.
void frmPaperSelection::CheckOrientationQuietly(long orientation)
{
    const HeldDisabled quiet(m_frames[3]);
    m_orientation[size_t(orientation == 2 ? 2 : 1)]->setChecked(true);
}

// Ignored until Setup enables the frames. Shows the frame for source s, makes s current, and loads
// that set's margin texts, orientation button and sample.
void frmPaperSelection::PaperSourceChosen(long s)
{
    if (!m_frames[0]->isEnabled())
        return;
    m_frames[1]->setVisible(s == 0);
    m_captions[1]->setVisible(s == 0);
    m_frames[2]->setVisible(s == 1);
    m_captions[2]->setVisible(s == 1);
    m_current = s;
    ShowMarginTexts(s);
    CheckOrientationQuietly(m_values[size_t(s)].Orientation);
    RedrawPageExample(s);
}

// Turning the page swaps the vertical and horizontal values: top with left, bottom with right, the
// X minimum with the Y minimum, and the two box texts. For example, portrait with top 0.5 and left
// 0.25 becomes landscape with top 0.25 and left 0.5. Choosing the orientation already set does
// nothing, so nothing is swapped twice.
void frmPaperSelection::OrientationChosen(long o)
{
    if (!m_frames[3]->isEnabled())
        return;
    SourceValues &c = m_values[size_t(m_current)];
    if (c.Orientation == o)
        return;
    c.Orientation = o;
    std::swap(c.Top, c.Left);
    std::swap(c.Bottom, c.Right);
    std::swap(c.MinX, c.MinY);
    const QString vertical = m_margin[0]->text();
    m_margin[0]->setText(m_margin[2]->text());
    m_margin[2]->setText(vertical);
    RedrawPageExample(m_current);
}

// Always loads the generic set (0) from table entry index. Load type 1 takes the table's margins
// and type 2 the given ones. Any other type keeps the texts already in the boxes. In every case
// the box texts are then checked against the new size and read back into the set.
void frmPaperSelection::SelectTablePaper(long index, long loadType, const std::array<float, 4> &margins)
{
    SourceValues &s0 = m_values[0];
    s0.PaperIndex = index;
    s0.PaperName = GETPAPERINFONAME(index);
    s0.Width = float(GETPAPERINFOWIDTH(index, 1));
    s0.Height = float(GETPAPERINFOHEIGHT(index, 1));
    ShowPaperSizeTexts();
    if (loadType == 1) {
        s0.Top = float(GETPAPERINFOTOPMARGIN(index));
        s0.Bottom = float(GETPAPERINFOBOTTOMMARGIN(index));
        s0.Left = float(GETPAPERINFOLEFTMARGIN(index));
        s0.Right = float(GETPAPERINFORIGHTMARGIN(index));
        ShowMarginTexts(0);
    } else if (loadType == 2) {
        s0.Top = margins[0], s0.Bottom = margins[1], s0.Left = margins[2], s0.Right = margins[3];
        ShowMarginTexts(0);
    }
    ReadMarginTexts(0);
    RedrawPageExample(0);
}

// The size boxes always show the generic set; the printer's size appears only in the printer
// frame.
void frmPaperSelection::ShowPaperSizeTexts()
{
    m_size[0]->setText(PaperSizeText(m_values[0].Width, Millimeters()));
    m_size[1]->setText(PaperSizeText(m_values[0].Height, Millimeters()));
}

void frmPaperSelection::ShowMarginTexts(long source)
{
    const SourceValues &s = m_values[size_t(source)];
    // Millimetres are shown rounded to hundredths. Inches are shown at float precision, so that
    // QString::number does not print double digits the stored float never had.
    auto text = [&](double inches) {
        return Millimeters() ? QString::number(std::round(INCHESTOMILLIMETERS(inches) * 100) / 100)
                             : QString::number(double(float(inches)));
    };
    m_margin[0]->setText(text(s.Top));
    m_margin[2]->setText(text(s.Left));
    ValidateMarginText(source, 0);
    ValidateMarginText(source, 2);
}

// Horizontal is checked before vertical. Both sides of each pair get the same value, so a left
// margin that differs from the right one is replaced by the box value.
void frmPaperSelection::ReadMarginTexts(long source)
{
    ValidateMarginText(source, 2);
    ValidateMarginText(source, 0);
    SourceValues &s = m_values[size_t(source)];
    s.Left = s.Right = float(PaperBoxInches(m_margin[2]->text(), Millimeters()));
    s.Top = s.Bottom = float(PaperBoxInches(m_margin[0]->text(), Millimeters()));
}

// A horizontal margin is checked against the paper width and the X minimum, a vertical one against
// the height and the Y minimum. The box then shows the text that the check returns.
void frmPaperSelection::ValidateMarginText(long source, int box)
{
    const SourceValues &s = m_values[size_t(source)];
    const bool horizontal = box == 2;
    m_margin[size_t(box)]->setText(::ValidateMarginText(m_margin[size_t(box)]->text(), horizontal ? s.Width : s.Height,
                                                        horizontal ? s.MinX : s.MinY, Millimeters()));
}

void frmPaperSelection::MarginBoxLeft(int box)
{
    ValidateMarginText(m_current, box);
    SourceValues &s = m_values[size_t(m_current)];
    const double value = PaperBoxInches(m_margin[size_t(box)]->text(), Millimeters());
    float &margin = box == 2 ? s.Left : s.Top;
    float &partner = box == 2 ? s.Right : s.Bottom;
    const double shownOld = Millimeters() ? std::round(INCHESTOMILLIMETERS(margin)) : std::round(margin * 100) / 100;
    const double shownNew = Millimeters() ? std::round(INCHESTOMILLIMETERS(value)) : std::round(value * 100) / 100;
    if (shownOld != shownNew) {
        margin = partner = float(value);
        RedrawPageExample(m_current);
    }
    // For custom generic paper the margins are also written into the custom table entry, so they
    // stay with it.
    if (m_current == 0 && s.PaperIndex == CustomPaperIndex) {
        SETPAPERINFOLEFTMARGIN(s.Left);
        SETPAPERINFORIGHTMARGIN(s.Right);
        SETPAPERINFOTOPMARGIN(s.Top);
        SETPAPERINFOBOTTOMMARGIN(s.Bottom);
    }
}

// Returns a refusal message when the text does not parse, or falls outside 0 to range.most.
// Otherwise it applies the box and returns nothing, which accepts it. The lower size limit is not
// checked here; SizeBoxLeft raises small sizes.
std::optional<QString> frmPaperSelection::TakeTypedBox(QLineEdit *box)
{
    const bool mm = Millimeters();
    const QString noun = box == m_size[0] ? QStringLiteral("width")
                         : box == m_size[1] ? QStringLiteral("height")
                                            : QStringLiteral("margin");
    QString problem;
    const PaperBoxRange range = PaperSizeBoxRange(mm);
    const std::optional<double> typed = TypedNumber(box->text(), noun, &problem, range.decimals);
    if (!typed || *typed < 0 || *typed > range.most)
        return RefusalMessage(problem, RefusedKeyHint(box));
    if (box == m_margin[0])
        MarginBoxLeft(0);
    else if (box == m_margin[2])
        MarginBoxLeft(2);
    else
        SizeBoxLeft();
    return std::nullopt;
}

// Both sizes are raised to at least range.least. If the table has no matching paper (-1), or the
// match is the custom entry, the custom entry takes the typed size in inches along with the
// current generic margins. Load type 0 keeps the box margins, which are then rechecked against the
// new size.
void frmPaperSelection::SizeBoxLeft()
{
    const double least = PaperSizeBoxRange(Millimeters()).least;
    double width = std::max(least, m_size[0]->text().trimmed().toDouble());
    double height = std::max(least, m_size[1]->text().trimmed().toDouble());
    long index = GETPAPERINDEXFROMPAPERSIZE(Millimeters() ? 1 : 0, width, height);
    if (index == -1 || index == CustomPaperIndex) {
        index = CustomPaperIndex;
        if (Millimeters()) {
            width = MILLIMETERSTOINCHES(width);
            height = MILLIMETERSTOINCHES(height);
        }
        const SourceValues &s0 = m_values[0];
        SetCustomPaperInfo(width, height, s0.Left, s0.Right, s0.Top, s0.Bottom);
    }
    SelectTablePaper(index, 0);
    SelectPaperInList(index);
}

// Writes into the custom entry of the paper table. The parameters come in the order left, right,
// top, bottom, not the top-first order of the margins array.
void frmPaperSelection::SetCustomPaperInfo(double new_width, double new_height, double margin_left,
                                           double margin_right, double margin_top, double margin_bottom)
{
    SETPAPERINFOWIDTH(new_width);
    SETPAPERINFOHEIGHT(new_height);
    SETPAPERINFOTOPMARGIN(margin_top);
    SETPAPERINFOBOTTOMMARGIN(margin_bottom);
    SETPAPERINFOLEFTMARGIN(margin_left);
    SETPAPERINFORIGHTMARGIN(margin_right);
}

// Any source other than 1 returns the generic set.
void frmPaperSelection::SetReturnInfo(long source_type)
{
    const SourceValues &s = m_values[size_t(source_type == 1 ? 1 : 0)];
    PRV_ReturnPrinterName = s.PrinterName;
    PRV_ReturnPrinterPort = s.Port;
    PRV_ReturnPaperIndex = s.PaperIndex;
    PRV_ReturnPaperName = s.PaperName;
    PRV_ReturnPaperBinIndex = s.BinIndex;
    PRV_ReturnPaperBinName = s.BinName;
    PRV_ReturnPaperWidth = s.Width;
    PRV_ReturnPaperHeight = s.Height;
    PRV_ReturnOrientation = s.Orientation;
    PRV_ReturnLeftMargin = s.Left;
    PRV_ReturnRightMargin = s.Right;
    PRV_ReturnTopMargin = s.Top;
    PRV_ReturnBottomMargin = s.Bottom;
    PRV_ReturnMinMarginX = s.MinX;
    PRV_ReturnMinMarginY = s.MinY;
}

// The dialog stays disabled while the printer setup is open. If that setup is confirmed, the
// printer is read again, with the current bin name passed in. A nonzero result shows an error and
// leaves the set unchanged.
void frmPaperSelection::BrowsePrinters()
{
    HeldDisabled busy(this);
    const SourceValues &s1 = m_values[1];
    if (ShowPrinterSetup(s1.PrinterName, s1.Port, s1.PaperIndex, s1.BinIndex, s1.Orientation)) {
        LetMessagesRunWithoutInput();
        PrinterInformation info;
        info.BinName = s1.BinName;
        if (GetCurrentPrinterInfo(info) != 0) {
            PrinterServices.ShowMessage(QStringLiteral("The printer cannot be accessed."), 48, QStringLiteral("Printer Error"));
        } else {
            SourceValues &s = m_values[1];
            s.PrinterName = info.DeviceName, s.Port = info.Port, s.Orientation = info.Orientation;
            s.PaperName = info.PaperName, s.PaperIndex = info.PaperIndex;
            s.BinIndex = info.BinIndex, s.BinName = info.BinName;
            s.Width = info.PaperWidth, s.Height = info.PaperHeight;
            s.MinX = info.MinMarginX, s.MinY = info.MinMarginY;
            // A new printer resets every margin to its minimum. The boxes are written directly,
            // without the margin check.
            s.Left = s.Right = info.MinMarginX;
            s.Top = s.Bottom = info.MinMarginY;
            RedrawPageExample(1);
            CheckOrientationQuietly(info.Orientation);
            const bool mm = Millimeters();
            m_margin[2]->setText(Round9(mm ? INCHESTOMILLIMETERS(info.MinMarginX) : info.MinMarginX));
            m_margin[0]->setText(Round9(mm ? INCHESTOMILLIMETERS(info.MinMarginY) : info.MinMarginY));
            ShowPrinterInfo();
        }
    }
    busy.Release();
}

// Blank names show as <None>. The paper name is shown only when there is a printer name. The size
// is shown in the current unit, rounded to hundredths.
void frmPaperSelection::ShowPrinterInfo()
{
    const SourceValues &s = m_values[1];
    const QString none = QStringLiteral("<None>");
    const bool hasPrinter = !s.PrinterName.trimmed().isEmpty();
    m_printerInfo[0]->setText(hasPrinter ? s.PrinterName : none);
    m_printerInfo[1]->setText(s.Port.trimmed().isEmpty() ? none : s.Port);
    m_printerInfo[6]->setText(hasPrinter ? s.PaperName : none);
    auto number = [](double v) { return QString::number(std::round(v * 100) / 100); };
    if (Millimeters())
        m_printerInfo[7]->setText(number(INCHESTOMILLIMETERS(s.Width)) + QStringLiteral(" x ")
                                  + number(INCHESTOMILLIMETERS(s.Height)) + QStringLiteral(" mm's"));
    else
        m_printerInfo[7]->setText(number(s.Width) + QStringLiteral(" x ") + number(s.Height) + QStringLiteral(" Inches"));
    m_printerInfo[9]->setText(s.BinName.trimmed().isEmpty() ? none : s.BinName);
}

void frmPaperSelection::EnablePrinterControls()
{
    // With no printer installed, both source buttons are enabled only when a printer name is
    // already set.
    if (InstalledPrinterCount() == 0) {
        // Stays live: pressing it says that no printer is installed.
        m_browse->setEnabled(true);
        const bool hasPrinter = !m_values[1].PrinterName.trimmed().isEmpty();
        m_source[0]->setEnabled(hasPrinter);
        m_source[1]->setEnabled(hasPrinter);
        return;
    }
    // When no current printer is chosen yet, the first one (index 0) is made current.
    if (CurrentPrinter().Device.DeviceName.isEmpty())
        SelectCurrentPrinter(0);
    m_browse->setEnabled(true);
    m_source[0]->setEnabled(true);
    m_source[1]->setEnabled(true);
}

void frmPaperSelection::RedrawPageExample(long source)
{
    const SourceValues &s = m_values[size_t(source)];
    m_sample->SetPage(s.Width, s.Height, s.Orientation, m_scale, s.Left, s.Right, s.Top, s.Bottom);
}

// Redraws after showing, so the sample uses the widget's final size. Focus goes to the current
// source button when both are enabled, and otherwise to the checked orientation button.
void frmPaperSelection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RedrawPageExample(m_current);
    if (m_source[0]->isEnabled() && m_source[1]->isEnabled())
        m_source[size_t(m_current)]->setFocus();
    else
        m_orientation[size_t(m_values[size_t(m_current)].Orientation == 2 ? 2 : 1)]->setFocus();
}

void frmPaperSelection::closeEvent(QCloseEvent *event)
{
    // Closing the window without Ok counts as cancelling.
    if (result() != QDialog::Accepted)
        PRV_Canceled = true;
    QDialog::closeEvent(event);
}

// Enter moves focus along a fixed chain: width, height, the checked orientation, the vertical
// margin, the horizontal margin, then Ok. The paper list also moves to the orientation. A refused
// box keeps the focus. Enter is always consumed here, so the dialog never acts on it.
bool frmPaperSelection::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QWidget *next = nullptr;
            if (watched == m_size[0])
                next = m_size[1];
            else if (watched == m_size[1] || watched == m_paperList)
                next = m_orientation[size_t(m_values[size_t(m_current)].Orientation == 2 ? 2 : 1)];
            else if (watched == m_margin[0])
                next = m_margin[2];
            else if (watched == m_margin[2])
                next = m_buttons[0];
            else if (watched == m_orientation[1] || watched == m_orientation[2])
                next = m_margin[0];
            if (box && !TakeValueBox(box))
                return true;
            if (next)
                next->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
