/*
 * Runs a print dialog for six page categories, each with a strip of numbered page cells, per-page
 * check boxes, a printer setting and a preview of one highlighted page. The caller calls Setup
 * before showing it; the first show builds the cells and highlights the remembered page, and only
 * then are the buttons enabled. Page choices live as bits in the shared PageInfos entries and
 * printer choices in CategoryPrinterSettings, so every label and button is recomputed from those
 * rather than from the widgets. Drawing and printing go through a PrintRun whose Services
 * callbacks point back into the dialog. A close asked for while it works only sets
 * m_closeWhenIdle, and the close happens once the run is idle or printing returns.
 */
#include "output/ui/frm_printer_page_selection.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <bit>

#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "output/model/printer_access.h"
#include "output/ui/printer_qt.h"
#include "platform/gui/held_disabled.h"
#include "platform/messages.h"
#include "platform/qvl/qvl_text.h"
#include "platform/view/drawing_view.h"
#include "platform/view/palette_routines.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/window/colors.h"

namespace {

// The width is given in twips and divided by DialogTwipsPerPixel to get pixels for
// MakeFixedDialog.
constexpr int WindowWidth = 15030 / DialogTwipsPerPixel;
constexpr int FrameWidth = 292, FrameHeight = 130, FrameGap = 8;
// One page cell is a 23-pixel label plus a 2-pixel gap, so cells sit 25 pixels apart and
// ScrollStrip moves the panel by exactly one cell.
constexpr int CellWidth = 25;
// Indexed by category number 1 to 6; entry 0 only fills the slot so the number can index directly.
const char *const CategoryCaptions[] = {"", "Floor Plan Pages", "Document Pages", "Invoice Pages",
                                        "Estimate Pages", "Inventory Pages", "Label Pages"};
const QString SettingsSection = QStringLiteral("Print Settings");

QColor TableColour(int entry)
{
    return ToQColor(ColorTable[size_t(entry)]);
}

// Setting autoFillBackground makes the widget paint the Window colour itself instead of showing
// its parent through.
void Paint(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The grid's cell count, clamped to 0..MaxCategoryPages; for example 3 columns by 4 rows gives 12,
// and a negative product gives 0. This sizes each strip and its label and check vectors.
long PageCount(long category)
{
    const PageInfo &p = PageInfos[size_t(category)];
    return std::min<long>(std::max<long>(0, long(p.Columns) * p.Rows), MaxCategoryPages);
}

// Counts every set bit of the 32-bit word, with no comparison against the category's page count.
long SelectedCount(long category)
{
    return std::popcount(quint32(PageInfos[size_t(category)].PageSelectionBits));
}

// Turns a category's own layout paper, bin, orientation and margins into a printer setting; Setup
// uses it for categories that have no printer name yet.
CategoryPrinterInfo FromPageInfo(const PageInfo &p)
{
    CategoryPrinterInfo c;
    c.PrinterName = p.PrinterName;
    c.PaperWidth = p.PaperWidth, c.PaperHeight = p.PaperHeight;
    c.Orientation = p.Orientation;
    c.PaperIndex = p.PaperIndex;
    c.PaperName = p.PaperName;
    c.BinIndex = p.PaperBinIndex;
    c.BinName = p.PaperBinName;
    c.MarginLeft = p.LeftMargin, c.MarginRight = p.RightMargin, c.MarginTop = p.TopMargin, c.MarginBottom = p.BottomMargin;
    c.MarginMinimumX = p.MinMarginX, c.MarginMinimumY = p.MinMarginY;
    return c;
}

// The four margins are reset to the printer's minimums (left and right to MinMarginX, top and
// bottom to MinMarginY), so margins set earlier are not kept.
void StorePrinterInfo(CategoryPrinterInfo &c, const PrinterInformation &info)
{
    c.PrinterName = info.DeviceName.trimmed();
    c.Orientation = info.Orientation;
    c.PaperName = info.PaperName.trimmed();
    c.PaperIndex = info.PaperIndex;
    c.BinIndex = info.BinIndex;
    c.BinName = info.BinName.trimmed();
    c.PaperWidth = info.PaperWidth, c.PaperHeight = info.PaperHeight;
    c.MarginMinimumX = info.MinMarginX, c.MarginMinimumY = info.MinMarginY;
    c.MarginLeft = c.MarginRight = info.MinMarginX;
    c.MarginTop = c.MarginBottom = info.MinMarginY;
}

} // namespace

frmPrinterPageSelection::frmPrinterPageSelection(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print"));
    setFont(DialogFont(8.25));
    // Columns start at 8 and 308, rows at 8, 146 and 284, so the client area is 284 + 130 + 64 =
    // 478 pixels high.
    const int columnX[] = {FrameGap, FrameGap * 2 + FrameWidth};
    const int rowY[] = {FrameGap, FrameGap * 2 + FrameHeight, FrameGap * 3 + FrameHeight * 2};
    const int clientHeight = rowY[2] + FrameHeight + 64;
    MakeFixedDialog(this, WindowWidth, clientHeight);
    Paint(this, TableColour(0));

    // Left column 1, 2, 6; right column 4, 5, 3.
    const long layout[2][3] = {{1, 2, 6}, {4, 5, 3}};
    // Each frame is stored in m_cat at its category number, so the build order only decides
    // placement.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r)
            BuildCategoryFrame(layout[c][r], QRect(columnX[c], rowY[r], FrameWidth, FrameHeight));

    // The preview takes the width right of the second column, starting at 308 + 292 + 8 = 608, and
    // reaches down to the bottom of the third row.
    const int previewLeft = columnX[1] + FrameWidth + FrameGap;
    m_previewFrame = new QFrame(this);
    m_previewFrame->setFrameShape(QFrame::Box);
    m_previewFrame->setGeometry(previewLeft, FrameGap, WindowWidth - previewLeft - FrameGap,
                                rowY[2] + FrameHeight - FrameGap);
    Paint(m_previewFrame, TableColour(0));
    m_previewName = new QLabel(m_previewFrame);
    m_previewName->setGeometry(6, 4, m_previewFrame->width() - 12, 18);
    QFont bold = m_previewName->font();
    bold.setBold(true);
    m_previewName->setFont(bold);
    const char *tools[] = {"Zoom In", "Zoom Out", "Fit To Display"};
    for (int i = 0; i < 3; ++i) {
        auto *tool = new QToolButton(m_previewFrame);
        tool->setText(QString::fromLatin1(tools[i]));
        tool->setToolTip(QString::fromLatin1(tools[i]));
        tool->setGeometry(6 + i * 92, 24, 88, 22);
        // Only the two zoom buttons repeat while held; Fit To Display acts once per press.
        if (i < 2) {
            tool->setAutoRepeat(true);
            tool->setAutoRepeatDelay(300);
            tool->setAutoRepeatInterval(100);
        }
        connect(tool, &QToolButton::clicked, this, [this, i] { ZoomPreview(i); });
    }
    m_view = new vd::DrawingView(m_previewFrame);
    m_view->setGeometry(4, 50, m_previewFrame->width() - 8, m_previewFrame->height() - 54);
    m_view->setCursorMode(1);
    SetVDdrawColorPalette(*m_view);
    SetDrawingBackColor(*m_view, TranslateColor(ColorTable[0]));
    // The run draws pages into the view's document, so the preview shows whatever page the run
    // built last.
    m_run = std::make_unique<PrintRun>(m_view->doc());
    m_run->Services.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return PrinterServices.ShowMessage(prompt, flags, title);
    };
    // m_printer is kept for PrintDrawing; an empty result means no printer could be made,
    // otherwise the printer's own name is returned, or the asked-for name when it reports none.
    m_run->Services.SetPrinterName = [this](const QString &name) {
        m_printer = MakePrinterForName ? MakePrinterForName(name) : nullptr;
        if (!m_printer)
            return QString();
        return m_printer->printerName().isEmpty() ? name : m_printer->printerName();
    };
    // Fails when the last SetPrinterName made no printer.
    m_run->Services.PrintDrawing = [this](const vd::Document &doc, const PrintJob &job) {
        return m_printer && PrintDrawingOnPrinter(*m_printer, doc, job);
    };
    m_run->Services.ZoomExtents = [this] {
        m_view->control().zoom(QStringLiteral("e"));
        m_view->control().redraw();
        m_view->show();
        m_view->update();
        return m_view->view().viewSize();
    };
    // While the pages print, only Cancel takes input; otherwise input waits for the page.
    m_run->Services.ProcessEvents = [this] {
        if (m_printing)
            m_printing->LetCancelIn();
        else
            LetMessagesRunWithoutInput();
    };
    // Lets the run stop early once a close has been asked for.
    m_run->Services.Cancelled = [this] { return m_closeWhenIdle; };
    // While printing, PrintSelectedPages does the close itself once the run returns, so Idle only
    // closes outside printing.
    m_run->Services.Idle = [this] {
        // The step that built the page returns first.
        if (m_closeWhenIdle && !m_printing)
            QTimer::singleShot(0, this, &frmPrinterPageSelection::CloseWhenIdle);
    };
    // The caption names the page the preview shows, also while printing shows page after page.
    m_run->Services.PageBuilt = [this](long category, long page) {
        m_previewName->setText(QStringLiteral("Viewing ") + GETDESCRIPTIONFORCATEGORYTYPE(category, 0)
                               + QStringLiteral(", Page ") + QString::number(page));
    };

    m_total = new QLabel(this);
    m_total->setGeometry(FrameGap, clientHeight - 56, 300, 18);
    m_buttons[0] = new QPushButton(QStringLiteral("Print Selected Pages"), this);
    m_buttons[1] = new QPushButton(QStringLiteral("Cancel"), this);
    const int buttonWidth = 140, buttonHeight = 25;
    // Both buttons are centred together: the left edge is half of the window width minus two
    // 140-pixel buttons and the 10-pixel gap.
    const int left = (WindowWidth - 2 * buttonWidth - 10) / 2;
    m_buttons[0]->setGeometry(left, clientHeight - 10 - buttonHeight, buttonWidth, buttonHeight);
    m_buttons[1]->setGeometry(left + buttonWidth + 10, clientHeight - 10 - buttonHeight, buttonWidth, buttonHeight);
    // Both stay disabled until SetupControls runs on the first show, so nothing can be printed or
    // cancelled before the cells exist; autoDefault is off so Enter presses neither.
    for (QPushButton *b : m_buttons) {
        b->setEnabled(false);
        b->setAutoDefault(false);
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &frmPrinterPageSelection::PrintSelectedPages);
    // Cancel goes through CloseWhenIdle rather than reject, so a run that is building or printing
    // is not cut off.
    connect(m_buttons[1], &QPushButton::clicked, this, &frmPrinterPageSelection::CloseWhenIdle);
}

frmPrinterPageSelection::~frmPrinterPageSelection() = default;

// The strip is a fixed clip area and the scroll widget inside it is the wider panel of page cells
// that moves left and right; the arrow buttons stay hidden until SetupControls finds the cells
// wider than the strip.
void frmPrinterPageSelection::BuildCategoryFrame(long category, const QRect &geometry)
{
    CategoryControls &c = m_cat[size_t(category)];
    c.frame = new QFrame(this);
    c.frame->setFrameShape(QFrame::Box);
    c.frame->setGeometry(geometry);
    Paint(c.frame, TableColour(0));
    c.caption = new QLabel(QString::fromLatin1(CategoryCaptions[category]), c.frame);
    c.caption->setGeometry(1, 1, geometry.width() - 2, 20);
    QFont bold = c.caption->font();
    bold.setBold(true);
    c.caption->setFont(bold);
    c.caption->setIndent(6);
    Paint(c.caption, TableColour(0).darker(108));

    c.strip = new QWidget(c.frame);
    c.strip->setGeometry(6, 26, geometry.width() - 12, 44);
    Paint(c.strip, TableColour(0));
    c.scroll = new QWidget(c.strip);
    c.scroll->setGeometry(0, 0, c.strip->width(), c.strip->height());
    Paint(c.scroll, TableColour(0));
    c.left = new QToolButton(c.strip);
    c.left->setArrowType(Qt::LeftArrow);
    c.left->setGeometry(0, 0, 16, c.strip->height());
    c.right = new QToolButton(c.strip);
    c.right->setArrowType(Qt::RightArrow);
    c.right->setGeometry(c.strip->width() - 16, 0, 16, c.strip->height());
    for (QToolButton *b : {c.left, c.right}) {
        // The first repeat 300 ms after the press, then every 150 ms.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(300);
        b->setAutoRepeatInterval(150);
        b->hide();
    }
    // The left arrow moves the panel right to bring earlier pages in, the right arrow moves it
    // left.
    connect(c.left, &QToolButton::clicked, this, [this, category] { ScrollStrip(category, 1); });
    connect(c.right, &QToolButton::clicked, this, [this, category] { ScrollStrip(category, -1); });

    const QColor caption = TableColour(12);
    c.selectAll = new QPushButton(QStringLiteral("Select All"), c.frame);
    c.selectAll->setGeometry(6, 76, 84, 22);
    c.count = new QLabel(c.frame);
    c.count->setGeometry(96, 79, geometry.width() - 102, 16);
    c.setup = new QPushButton(QStringLiteral("Printer Setup..."), c.frame);
    c.setup->setGeometry(6, 102, 100, 22);
    for (QPushButton *b : {c.selectAll, c.setup}) {
        SetButtonTextColour(b, caption);
        b->setAutoDefault(false);
    }
    c.printer = new QLabel(c.frame);
    c.printer->setGeometry(112, 98, geometry.width() - 118, 30);
    // The button's own caption chooses the action: "Select All" checks every page and anything
    // else clears them; SetPrintSelectAllCaption keeps the caption in step.
    connect(c.selectAll, &QPushButton::clicked, this, [this, category] {
        SelectAllPrintCategoryPages(category, m_cat[size_t(category)].selectAll->text() == QLatin1String("Select All"));
    });
    connect(c.setup, &QPushButton::clicked, this, [this, category] { PrinterSetup(category); });
}

void frmPrinterPageSelection::Setup(long setup_type)
{
    // 0 lets every category's selection count for the Print button, any other value only that
    // category's; showEvent reads it, so Setup must come before the dialog is shown.
    m_setupType = setup_type;
    for (long c = 1; c <= PageCategoryCount; ++c) {
        if (CategoryPrinterSettings[size_t(c)].PrinterName.trimmed().isEmpty())
            CategoryPrinterSettings[size_t(c)] = FromPageInfo(PageInfos[size_t(c)]);
    }
}

void frmPrinterPageSelection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show builds the cells, so a later show keeps the strips, their scroll
    // position and the highlight.
    if (m_activated)
        return;
    m_activated = true;
    SetupControls(m_setupType);
    const long category = ReadSettingWhole(SettingsSection, QStringLiteral("Page Highlight Category"), 1, 1, PageCategoryCount);
    // A page the project does not have (any more) gives its first.
    long page = ReadSettingWhole(SettingsSection, QStringLiteral("Page Highlight Page Number"), 1, 1, 32767);
    // PageLabel returns null for a page with no cell, so a category with no pages leaves nothing
    // coloured here.
    if (page > PageCount(category))
        page = 1;
    HighlightPrintPage(category, page);
}

// Example: 12 pages need 12 × 25 + 14 = 314 pixels, wider than the 280-pixel strip, so the arrows
// show and the panel starts 16 pixels in; 10 pages need 264 and fit with the arrows hidden.
void frmPrinterPageSelection::SetupControls(long)
{
    for (long category = 1; category <= PageCategoryCount; ++category) {
        CategoryControls &c = m_cat[size_t(category)];
        const long pages = PageCount(category);
        const int width = int(pages) * CellWidth + 14;
        c.left->move(0, 0);
        c.right->move(c.strip->width() - c.right->width(), 0);
        int panelLeft = 0;
        if (width > c.strip->width()) {
            c.left->show();
            c.right->show();
            panelLeft = c.left->width();
        }
        c.scroll->setGeometry(panelLeft, 0, width, c.strip->height());
        // Lowering the panel keeps the arrow buttons, its siblings in the strip, drawn above it.
        c.scroll->lower();
        qDeleteAll(c.labels);
        qDeleteAll(c.checks);
        // Slot 0 stays null so the page number indexes the vectors directly, which PageCheckBox,
        // PageLabel and eventFilter rely on.
        c.labels.assign(size_t(pages + 1), nullptr);
        c.checks.assign(size_t(pages + 1), nullptr);
        int x = 8;
        for (long page = 1; page <= pages; ++page) {
            auto *label = new QLabel(QString::number(page), c.scroll);
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(x, 6, 23, 15);
            label->setAutoFillBackground(true);
            QPalette p = label->palette();
            p.setColor(QPalette::Window, Qt::white);
            p.setColor(QPalette::WindowText, Qt::black);
            label->setPalette(p);
            label->setCursor(Qt::PointingHandCursor);
            // A click on the number is caught by eventFilter to highlight that page.
            label->installEventFilter(this);
            label->show();
            auto *check = new QCheckBox(c.scroll);
            check->setGeometry(x + 5, 6 + 17, 16, 16);
            // The state is set before the toggled connection below, so building the cells does not
            // call PageChecked or mark the drawing modified.
            check->setChecked(EXAMINEBIT(long(PageInfos[size_t(category)].PageSelectionBits), int(page)) != 0);
            check->show();
            connect(check, &QCheckBox::toggled, this, [this, category, page](bool on) { PageChecked(category, page, on); });
            c.labels[size_t(page)] = label;
            c.checks[size_t(page)] = check;
            x += label->width() + 2;
        }
        SetTotalCategoryPagesSelectedLabel(category, SelectedCount(category));
        SetPrintSelectAllCaption(category);
        CategoryPrinterInfo &settings = CategoryPrinterSettings[size_t(category)];
        QString printerName = settings.PrinterName;
        // A stored printer that is not installed is replaced by the default printer's settings.
        if (FindPrinterIndex(settings.PrinterName) == -1) {
            PrinterInformation info;
            if (GetDefaultPrinterInfo(info)) {
                StorePrinterInfo(settings, info);
                // The default printer takes the page the way round it was laid out, not its own way.
                const long pageOrientation = PageInfos[size_t(category)].Orientation;
                if (pageOrientation == 1 || pageOrientation == 2)
                    settings.Orientation = pageOrientation;
                printerName = settings.PrinterName;
            } else {
                // Nothing read is stored: the category keeps its paper and orientation.
                printerName = QStringLiteral("No printer installed");
            }
        }
        SetCategoryPrinterCaption(category, printerName, settings.PaperName, settings.Orientation);
    }
    m_buttons[1]->setEnabled(true);
    UpdatePrintButtonState();
}

// Returns null for page 0, a page beyond the built cells, or a category whose cells were never
// built.
QCheckBox *frmPrinterPageSelection::PageCheckBox(long category, long page) const
{
    const auto &checks = m_cat[size_t(category)].checks;
    return page >= 1 && size_t(page) < checks.size() ? checks[size_t(page)] : nullptr;
}

QLabel *frmPrinterPageSelection::PageLabel(long category, long page) const
{
    const auto &labels = m_cat[size_t(category)].labels;
    return page >= 1 && size_t(page) < labels.size() ? labels[size_t(page)] : nullptr;
}

void frmPrinterPageSelection::SetTotalCategoryPagesSelectedLabel(long cat_type, long total_value)
{
    m_cat[size_t(cat_type)].count->setText(total_value == 1 ? QStringLiteral("1 Page Selected")
                                                            : QString::number(total_value) + QStringLiteral(" Pages Selected"));
    SetTotalPagesSelectedLabel();
}

// Sums every category regardless of m_setupType, whereas UpdatePrintButtonState counts only the
// categories the setup type allows.
void frmPrinterPageSelection::SetTotalPagesSelectedLabel()
{
    long total = 0;
    for (long c = 1; c <= PageCategoryCount; ++c)
        total += SelectedCount(c);
    m_total->setText(QStringLiteral("Selected Pages: ") + QString::number(total));
}

void frmPrinterPageSelection::SetPrintSelectAllCaption(long category)
{
    // Compares with the unclamped columns × rows; for example a 2 × 3 grid with 6 bits set shows
    // "Clear All".
    m_cat[size_t(category)].selectAll->setText(SelectedCount(category) == long(PageInfos[size_t(category)].Columns) *
                                                                                  PageInfos[size_t(category)].Rows
                                                   ? QStringLiteral("Clear All")
                                                   : QStringLiteral("Select All"));
}

void frmPrinterPageSelection::UpdatePrintButtonState()
{
    long selected = 0;
    // For example with m_setupType 3 and pages chosen only in category 1, the button stays
    // disabled.
    for (long c = 1; c <= PageCategoryCount; ++c)
        if (m_setupType == 0 || m_setupType == c)
            selected += SelectedCount(c);
    // Without a printer the button stays live: pressing it says why nothing can be printed.
    m_buttons[0]->setEnabled(selected > 0);
}

void frmPrinterPageSelection::SetCategoryPrinterCaption(long category, const QString &printer_name,
                                                        const QString &paper_name, long orientation)
{
    // Orientation 2 reads Landscape and any other value Portrait.
    m_cat[size_t(category)].printer->setText(printer_name.trimmed() + QLatin1Char('\n') + paper_name.trimmed()
                                             + QStringLiteral(", ")
                                             + (orientation == 2 ? QStringLiteral("Landscape") : QStringLiteral("Portrait")));
}

// Flips the page's bit in the category's shared word, refreshes the counts, caption and Print
// button, and marks the main drawing modified so the selection counts as an unsaved change.
void frmPrinterPageSelection::PageChecked(long category, long page, bool checked)
{
    long bits = PageInfos[size_t(category)].PageSelectionBits;
    if (checked)
        SETBIT(bits, int(page));
    else
        CLEARBIT(bits, int(page));
    PageInfos[size_t(category)].PageSelectionBits = qint32(bits);
    SetTotalCategoryPagesSelectedLabel(category, SelectedCount(category));
    SetPrintSelectAllCaption(category);
    UpdatePrintButtonState();
    MainDrawing().setModified(true);
}

void frmPrinterPageSelection::SelectAllPrintCategoryPages(long category, bool select)
{
    // Each box whose state changes emits toggled, so PageChecked runs per page and keeps the bits
    // and labels current.
    for (QCheckBox *check : m_cat[size_t(category)].checks)
        if (check)
            check->setChecked(select);
}

void frmPrinterPageSelection::HighlightPrintPage(long category, long page)
{
    // A repeat click on the highlighted page neither rewrites the settings nor rebuilds the
    // preview.
    if (category == m_highCategory && page == m_highPage)
        return;
    WriteIniSetting(SettingsSection, QStringLiteral("Page Highlight Category"), QString::number(category));
    WriteIniSetting(SettingsSection, QStringLiteral("Page Highlight Page Number"), QString::number(page));
    auto colour = [](QLabel *label, const QColor &back, const QColor &text) {
        if (!label)
            return;
        QPalette p = label->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, text);
        label->setPalette(p);
    };
    // m_highCategory 0 means nothing is highlighted yet, so there is no old label to restore.
    if (m_highCategory != 0)
        colour(PageLabel(m_highCategory, m_highPage), Qt::white, Qt::black);
    m_highCategory = category;
    m_highPage = page;
    colour(PageLabel(category, page), QColor(100, 180, 255), Qt::white);
    // Builds the highlighted page into the preview view.
    m_run->PrintCategoryPage(0, category, page);
}

// Example: a 314-pixel panel at left 16, with the right arrow at 264, moves left to max(264 − 314,
// 16 − 25) = −9, then −34, then −50, where its right edge meets the arrow and it stops.
void frmPrinterPageSelection::ScrollStrip(long category, long direction)
{
    CategoryControls &c = m_cat[size_t(category)];
    QRect panel = c.scroll->geometry();
    if (direction > 0) {
        const int limit = c.left->geometry().right() + 1;
        if (panel.left() < limit)
            panel.moveLeft(std::min(limit, panel.left() + CellWidth));
    } else {
        const int limit = c.right->geometry().left();
        if (panel.right() + 1 > limit)
            panel.moveLeft(std::max(limit - panel.width(), panel.left() - CellWidth));
    }
    c.scroll->setGeometry(panel);
}

void frmPrinterPageSelection::PrinterSetup(long category)
{
    // The dialog is disabled while the setup window is open.
    const HeldDisabled busy(this);
    CategoryPrinterInfo &settings = CategoryPrinterSettings[size_t(category)];
    if (ShowPrinterSetup(settings.PrinterName, QString(), settings.PaperIndex, settings.BinIndex, settings.Orientation)) {
        LetMessagesRunWithoutInput();
        PrinterInformation info;
        // The bin name is filled in before GetCurrentPrinterInfo; a non-zero return is treated as
        // failure and leaves the settings unchanged.
        info.BinName = settings.BinName;
        if (GetCurrentPrinterInfo(info) != 0) {
            PrinterServices.ShowMessage(QStringLiteral("The printer cannot be accessed."), 48, QStringLiteral("Printer Error"));
        } else {
            StorePrinterInfo(settings, info);
            SetCategoryPrinterCaption(category, settings.PrinterName, settings.PaperName, settings.Orientation);
            // The preview is rebuilt only when the changed category is the one on show.
            if (category == m_highCategory)
                m_run->PrintCategoryPage(0, category, m_highPage);
        }
    }
}

void frmPrinterPageSelection::PrintSelectedPages()
{
    // With no printer the dialog stays open, which is why the Print button can stay enabled
    // without one.
    if (InstalledPrinterCount() == 0) {
        PrinterServices.ShowMessage(QStringLiteral("You do not have any printers installed on this computer."), 48,
                                    QStringLiteral("No Printers Find"));
        return;
    }
    // m_printing exists only for the length of the run, so ProcessEvents lets only Cancel in and a
    // close request is deferred until the run returns.
    m_printing = std::make_unique<CancelOnlyInput>(m_buttons[1]);
    m_run->PrintSelectedPages();
    m_printing.reset();
    m_buttons[0]->setText(QStringLiteral("Close"));
    // Either way the dialog closes; reject tells the caller that Cancel was pressed during
    // printing.
    if (m_closeWhenIdle)
        reject();
    else
        accept();
}

void frmPrinterPageSelection::ZoomPreview(int button)
{
    vd::ViewState &view = m_view->view();
    // Zoom In divides the view size by 1.2 but not below 1, for example 3.0 becomes 2.5; Zoom Out
    // multiplies by 1.2 up to the run's FullPageViewSize.
    if (button == 0) {
        if (view.viewSize() > 1)
            view.setViewSize(std::max(1.0, view.viewSize() / 1.2));
    } else if (button == 1) {
        if (m_run->FullPageViewSize() > view.viewSize())
            view.setViewSize(std::min(m_run->FullPageViewSize(), view.viewSize() * 1.2));
    } else {
        m_view->control().zoom(QStringLiteral("e"));
    }
    m_view->control().redraw();
    m_view->update();
}

void frmPrinterPageSelection::CloseWhenIdle()
{
    // The flag makes Cancelled return true; Idle or PrintSelectedPages then finishes the close.
    if (m_run->Busy() || m_printing) {
        // Printing stops after the page it prints; a page being built is finished first.
        m_closeWhenIdle = true;
        return;
    }
    reject();
}

void frmPrinterPageSelection::closeEvent(QCloseEvent *event)
{
    // The window's close button takes the same deferred path as Cancel.
    if (m_run->Busy() || m_printing) {
        event->ignore();
        CloseWhenIdle();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmPrinterPageSelection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Searches every category's labels for the clicked one and consumes the press once found.
        for (long category = 1; category <= PageCategoryCount; ++category) {
            const auto &labels = m_cat[size_t(category)].labels;
            for (size_t page = 1; page < labels.size(); ++page) {
                if (labels[page] == watched) {
                    HighlightPrintPage(category, long(page));
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
