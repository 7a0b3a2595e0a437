/*
 * A page picker for one PDF file, opened with Poppler. It lets the user step through the pages
 * and, when asked, pick the DPI for the output image. Setup must run before the dialog is shown;
 * it returns -1 when the file cannot be opened, is locked or has no pages. After the first show
 * and after each resize, a timer renders the current page into the preview, scaled down to fit,
 * once GETMOUSEBUTTON(0) has bit 1 clear. OK and Cancel release the file and record the button
 * index. The destructor saves the window place and the DPI only after a successful Setup.
 */
#include "background/ui/frm_pdf_page_select.h"

#include "background/model/background_images.h"
#include "platform/gui/key_state.h"
#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/window/colors.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace {
// Settings section for both the window place and the "Image DPI" value.
const QString kSection = QStringLiteral("PDFPageSelect");
// The five DPI choices; position i is the radio button named ctoptImageDPI<i>.
const std::array<long, 5> kDpis = {96, 150, 200, 250, 300};

// ColorTable[0] holds red in its low byte, then green, then blue, so 0x00FF8040 gives red 0x40,
// green 0x80 and blue 0xFF; zero or a negative value falls back to light grey.
QColor PanelColour()
{
    const long c = ColorTable[0];
    return c > 0 ? QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255)) : QColor(240, 240, 240);
}

// Shows the wait cursor for a scope.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// Gives the option index for a DPI: 150 gives 1, and 175 gives -1, which leaves every radio
// unchecked in Setup.
int DpiOptionIndex(long dpi)
{
    for (size_t i = 0; i < kDpis.size(); ++i)
        if (kDpis[i] == dpi)
            return int(i);
    return -1;
}

// Bounds the number LeadingValue reads from the text to 96..300 and truncates it, so 150.7 gives
// 150 and 450 gives 300.
long ClampedImageDpi(const QString &text)
{
    return long(std::clamp(LeadingValue(text), 96.0, 300.0));
}

frmPDFPageSelect::frmPDFPageSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPDFPageSelect"));
    setWindowTitle(QStringLiteral("PDF Page Selection"));
    setMinimumSize(500, 400);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, PanelColour());
    setPalette(pal);
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("picPDF"));
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setAutoFillBackground(true);
    QPalette white = m_preview->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_preview->setPalette(white);
    m_preview->setMinimumSize(100, 100);
    // With the Ignored policy the pixmap never sets the label's size; the layout does, and
    // RenderPDFPage draws to whatever size the label has.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(m_preview, 1);

    m_navigator = new QWidget(this);
    m_navigator->setObjectName(QStringLiteral("picPageSelect"));
    auto *nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->addStretch();
    for (int i = 0; i < 2; ++i) {
        auto *b = new QToolButton(m_navigator);
        b->setObjectName(QStringLiteral("cmdPageSelect%1").arg(i));
        b->setArrowType(i == 0 ? Qt::LeftArrow : Qt::RightArrow);
        b->setToolTip(i == 0 ? QStringLiteral("Previous Page") : QStringLiteral("Next Page"));
        connect(b, &QToolButton::clicked, this, [this, i] { cmdPageSelect_Click(i); });
        m_pageButtons[size_t(i)] = b;
    }
    m_pageLabel = new QLabel(m_navigator);
    m_pageLabel->setObjectName(QStringLiteral("lblPageNumber"));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    nav->addWidget(m_pageButtons[0]);
    nav->addWidget(m_pageLabel);
    nav->addWidget(m_pageButtons[1]);
    nav->addStretch();
    outer->addWidget(m_navigator);

    m_dpiRow = new QWidget(this);
    m_dpiRow->setObjectName(QStringLiteral("picDPI"));
    auto *dpi = new QHBoxLayout(m_dpiRow);
    dpi->setContentsMargins(0, 0, 0, 0);
    dpi->addStretch();
    dpi->addWidget(new QLabel(QStringLiteral("Image Output DPI Setting:"), m_dpiRow));
    for (size_t i = 0; i < kDpis.size(); ++i) {
        auto *o = new QRadioButton(QString::number(kDpis[i]), m_dpiRow);
        o->setObjectName(QStringLiteral("ctoptImageDPI%1").arg(i));
        // Each option's caption is its DPI, so a click stores that number straight into
        // PRV_RetDPI.
        connect(o, &QRadioButton::clicked, this, [this, o] { PRV_RetDPI = long(LeadingValue(o->text())); });
        m_dpiOptions[i] = o;
        dpi->addWidget(o);
    }
    dpi->addStretch();
    outer->addWidget(m_dpiRow);

    m_description = new QLabel(this);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    outer->addWidget(m_description);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const char *const captions[] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setMinimumWidth(90);
        // A focused button is not made the default one.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        m_buttons[size_t(i)] = b;
        buttons->addWidget(b);
        if (i == 0)
            buttons->addSpacing(16);
    }
    buttons->addStretch();
    outer->addLayout(buttons);

    // The "Updating page..." box over the preview.
    m_progress = new QLabel(QStringLiteral("Updating page..."), this);
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setAutoFillBackground(true);
    QPalette prog = m_progress->palette();
    prog.setColor(QPalette::Window, QColor(220, 240, 255));
    m_progress->setPalette(prog);
    m_progress->setFrameShape(QFrame::Box);
    // The box is 267 by 39 pixels; RenderPDFPage positions it before each render.
    m_progress->resize(4005 / 15, 585 / 15);
    m_progress->hide();

    // Drives deferred rendering: 100 ms before the first render, then 10 ms, as set in
    // Timer1_Timer.
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &frmPDFPageSelect::Timer1_Timer);
}

frmPDFPageSelect::~frmPDFPageSelect()
{
    // Only a successful Setup sets m_setupDone, so a file that failed to open never overwrites the
    // saved place or DPI.
    if (m_setupDone) {
        WriteWindowPlace(kSection, ShownPlace(*this));
        if (m_showDpi)
            WriteIniSetting(kSection, QStringLiteral("Image DPI"), QString::number(PRV_RetDPI));
    }
    // Resetting an already empty pointer does nothing, so this is harmless after Command1_Click
    // has closed the file.
    CloseFile();
}

long frmPDFPageSelect::Setup(const QString &fileName, bool showDpi)
{
    LogLine(QStringLiteral("  - frmPDFPageSelect Setup Start"));
    LogLine(QStringLiteral("    - File Name: ") + fileName);
    LogLine(QStringLiteral("    - Show DPI: ") + (showDpi ? QStringLiteral("True") : QStringLiteral("False")));
    LogLine(QStringLiteral("    - AX1013 Create Object"));
    long result = -1;
    LogLine(QStringLiteral("    - DAOpenFileReadOnly"));
    m_pdf = Poppler::Document::load(fileName);
    // A locked document is treated like one that failed to load, and Setup returns -1.
    if (m_pdf && m_pdf->isLocked())
        m_pdf.reset();
    LogLine(QStringLiteral("    - DAGetPageCount"));
    PRV_RetPDFTotalPages = m_pdf ? m_pdf->numPages() : 0;
    m_showDpi = showDpi;
    if (!m_pdf || PRV_RetPDFTotalPages < 1) {
        LogLine(QStringLiteral("    - PRV_PDFID = 0"));
        m_pdf.reset();
    } else {
        m_pdf->setRenderHint(Poppler::Document::Antialiasing, true);
        m_pdf->setRenderHint(Poppler::Document::TextAntialiasing, true);
        LogLine(QStringLiteral("    - GetAppConfigInfo"));
        const WindowPlace place = ReadWindowPlaceOnScreen(kSection, 0.5, 0.6);
        PRV_RetDPI = ReadSettingWhole(kSection, QStringLiteral("Image DPI"), 96, 96, 300, PastEnd::Lowest, PastEnd::Highest);
        LogLine(QStringLiteral("    - Move Form"));
        PlaceWindow(*this, place);
        LogLine(QStringLiteral("    - Set WindowState"));
        m_setupDone = true;
        // Every Setup starts on page 1, not on the last page viewed.
        PRV_RetPageNumber = 1;
        m_dpiRow->setVisible(showDpi);
        if (showDpi) {
            LogLine(QStringLiteral("    - Showing DPI"));
            const int index = DpiOptionIndex(PRV_RetDPI);
            // Auto-exclusivity is turned off while setting the states so that all five can be
            // unchecked when the saved DPI, for example 175, matches no option; PRV_RetDPI still
            // keeps 175.
            for (int i = 0; i < 5; ++i) {
                m_dpiOptions[size_t(i)]->setAutoExclusive(false);
                m_dpiOptions[size_t(i)]->setChecked(i == index);
                m_dpiOptions[size_t(i)]->setAutoExclusive(true);
            }
        }
        LogLine(QStringLiteral("    - SetPageSelectControls"));
        SetPageSelectControls();
        setWindowTitle(QStringLiteral("PDF Page Selection    [ %1 ]").arg(QFileInfo(fileName).completeBaseName()));
        result = 0;
    }
    LogLine(QStringLiteral("    - EXITPROCEDURE"));
    LogLine(QStringLiteral("  - frmPDFPageSelect Setup Exit"));
    return result;
}

void frmPDFPageSelect::SetPageSelectControls()
{
    // A one-page file hides the navigator, and the text then asks only about the DPI.
    const bool several = PRV_RetPDFTotalPages > 1;
    m_navigator->setVisible(several);
    if (!several)
        m_description->setText(QStringLiteral("Select the DPI setting that you would like to use for the image."));
    else if (m_showDpi)
        m_description->setText(
            QStringLiteral("Select the page and the DPI resolution setting that you would like to use for the image."));
    else
        m_description->setText(QStringLiteral("Select the page that you would like to use for the image."));
    // On page 1 of 3, Previous is disabled and Next is enabled; on page 3 of 3 it is the reverse.
    m_pageButtons[0]->setEnabled(PRV_RetPageNumber > 1);
    m_pageButtons[1]->setEnabled(PRV_RetPageNumber < PRV_RetPDFTotalPages);
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(PRV_RetPageNumber).arg(PRV_RetPDFTotalPages));
    // Paints at once, because RenderPDFPage then holds the event loop while it renders.
    m_pageLabel->repaint();
    m_description->repaint();
}

void frmPDFPageSelect::RenderPDFPage()
{
    WaitCursor wait;
    m_preview->clear();
    m_pageRect = QRect();
    // Centres the box across the dialog, with its middle 30 pixels above the dialog's middle.
    m_progress->move((width() - m_progress->width()) / 2, height() / 2 - 450 / 15 - m_progress->height() / 2);
    m_progress->show();
    m_progress->raise();
    m_progress->repaint();
    const QSize box = m_preview->size();
    std::unique_ptr<Poppler::Page> page =
        m_pdf && PRV_RetPageNumber >= 1 ? m_pdf->page(int(PRV_RetPageNumber - 1)) : nullptr;
    if (page && box.width() > 0 && box.height() > 0) {
        // Page size in pixels at 96 per inch; reduced to fit, never enlarged, and centred.
        const QSizeF points = page->pageSizeF();
        // An A4 page of 595 by 842 points becomes about 793 by 1123 pixels. In a 400 by 300 box, s
        // is min(0.504, 0.267) = 0.267, so it renders at about 25.6 DPI to roughly 212 by 300,
        // placed at x about 94, y 0.
        const double pw = points.width() * 96.0 / 72.0, ph = points.height() * 96.0 / 72.0;
        double s = 1;
        if (pw > box.width() || ph > box.height())
            s = std::min(box.width() / pw, box.height() / ph);
        const QImage img = page->renderToImage(96.0 * s, 96.0 * s);
        if (!img.isNull()) {
            QPixmap canvas(box);
            canvas.fill(Qt::white);
            const int x = int(std::lround((box.width() - pw * s) / 2)), y = int(std::lround((box.height() - ph * s) / 2));
            {
                QPainter p(&canvas);
                p.drawImage(x, y, img);
            }
            // Records where the page sits on the canvas; it stays empty, as cleared above, when
            // there is no page or the render fails.
            m_pageRect = QRect(QPoint(x, y), img.size());
            m_preview->setPixmap(canvas);
        }
    }
    m_preview->repaint();
    m_progress->hide();
}

void frmPDFPageSelect::cmdPageSelect_Click(int index)
{
    WaitCursor wait;
    long page = PRV_RetPageNumber + (index == 0 ? -1 : 1);
    // The max(1, ...) keeps the upper bound at least 1, so clamp still gets low <= high when the
    // file has 0 pages.
    page = std::clamp(page, 1L, std::max(1L, PRV_RetPDFTotalPages));
    if (page != PRV_RetPageNumber) {
        PRV_RetPageNumber = page;
        SetPageSelectControls();
        RenderPDFPage();
    }
    // Refreshes the controls even when the page did not change at either end.
    SetPageSelectControls();
}

void frmPDFPageSelect::Command1_Click(int index)
{
    CloseFile();
    // PRV_RetButton is 0 for OK and 1 for Cancel; the file is released before the dialog closes.
    PRV_RetButton = index;
    if (index == 0)
        accept();
    else
        QDialog::reject();
}

// Routes Escape and the close box through Command1_Click so that the file is closed and
// PRV_RetButton is 1; Command1_Click calls QDialog::reject by name, which avoids recursing back
// into this override.
void frmPDFPageSelect::reject()
{
    // Escape and the close box are Cancel.
    Command1_Click(1);
}

void frmPDFPageSelect::CloseFile() { m_pdf.reset(); }

void frmPDFPageSelect::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The first show only starts the timer, so the page is rendered once the dialog has been laid
    // out rather than inside showEvent.
    if (!m_activated) {
        m_activated = true;
        m_timer->start();
    }
}

void frmPDFPageSelect::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Rendered once the border is let go, not on every step of a drag.
    if (m_activated)
        m_timer->start();
}

void frmPDFPageSelect::Timer1_Timer()
{
    // While GETMOUSEBUTTON(0) has bit 1 set the timer keeps running, so the check repeats on every
    // tick until the button is released.
    if (GETMOUSEBUTTON(0) & 1)
        return;
    m_timer->stop();
    // Later renders, after resizes, follow more quickly than the first one.
    m_timer->setInterval(10);
    RenderPDFPage();
}
