/*
 * Tests the printer page-selection dialog on fake printers, where each printer made for a page
 * writes a PDF named page1.pdf, page2.pdf and so on into a temporary folder. The fixture replaces
 * the printer factory and message boxes; messages are recorded as "title: prompt" and answered
 * with 6. Tests set page grids and selection bits in the global PageInfos, open the dialog with
 * Setup(0), and check the strip layout, selection counts, printer captions with their fallbacks,
 * the remembered highlight, strip scrolling, the printed files, how input is handled while a job
 * runs, and the case with no printer installed.
 */
#include "output/ui/frm_printer_page_selection.h"
#include "support/screenshot.h"

#include "output/model/fake_printers.h"
#include "output/model/output_fixture.h"
#include "output/ui/printer_qt.h"
#include "platform/view/drawing_view.h"
#include "shell/core/settings.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "support/queued_input.h"
#include "support/temp_home.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The print dialog on fake printers whose pages go to PDF files.
class PrintDialogTest : public OutputDrawingTest
{
protected:
    void SetUp() override
    {
        OutputDrawingTest::SetUp();
        printers = std::make_shared<FakePrinters>();
        SetPrinterSystem(printers);
        ResetPrinterServices();
        // Installed before the factory, so any message shown while the dialog prints is recorded.
        PrinterServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + ": " + prompt;
            return 6L;
        };
        // Unknown printer names get no printer. Any installed name gets a high-resolution PDF
        // printer whose file name takes the next number, so the pages of one run land in separate
        // files.
        MakePrinterForName = [this](const QString &name) -> std::unique_ptr<QPrinter> {
            if (FindPrinterIndex(name) < 0)
                return nullptr;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(dir.filePath(QStringLiteral("page%1.pdf").arg(++pdfCount)));
            return printer;
        };
        LoadSettingsFile(home.file("Library.dat"));
    }
    // Teardown runs in the reverse order of SetUp: factory, printer system, services, then the
    // base fixture.
    void TearDown() override
    {
        ResetMakePrinterForName();
        SetPrinterSystem(nullptr);
        ResetPrinterServices();
        OutputDrawingTest::TearDown();
    }

    TempHome home;
    QTemporaryDir dir;
    std::shared_ptr<FakePrinters> printers;
    QStringList messages;
    // Incremented before use, so the first file is page1.pdf.
    int pdfCount = 0;
};

} // namespace

TEST_F(PrintDialogTest, PageStripsCountsAndSelectAll)
{
    // A 3 by 3 grid gives labels 1 to 9 and no tenth box. Each cell is 25 pixels wide, so the
    // strip is 9 * 25 + 14 pixels wide.
    PageInfos[4].Columns = 3;
    PageInfos[4].Rows = 3;
    PageInfos[4].PageSelectionBits = 0;
    frmPrinterPageSelection d;
    d.Setup(0);
    d.show();
    ASSERT_TRUE(d.PageLabel(4, 9));
    EXPECT_EQ(d.PageLabel(4, 9)->text(), "9");
    EXPECT_FALSE(d.PageCheckBox(4, 10));
    EXPECT_EQ(d.picScroll(4)->width(), 9 * 25 + 14);
    EXPECT_EQ(d.lblTotalPagesSelected(4)->text(), "0 Pages Selected");
    EXPECT_FALSE(d.Command1(0)->isEnabled());

    // Cleared here so the check below shows that ticking a page marks the drawing modified.
    MainDrawing().setModified(false);
    d.PageCheckBox(4, 2)->setChecked(true);
    EXPECT_EQ(d.lblTotalPagesSelected(4)->text(), "1 Page Selected");
    EXPECT_TRUE(d.Command1(0)->isEnabled());
    EXPECT_TRUE(MainDrawing().modified());
    EXPECT_EQ(PageInfos[4].PageSelectionBits, 1 << 2);

    // Select All ticks all nine pages, and category 0's label reports the total over all
    // categories.
    d.ctcmdSelectAll(4)->click();
    EXPECT_EQ(d.lblTotalPagesSelected(4)->text(), "9 Pages Selected");
    EXPECT_EQ(d.ctcmdSelectAll(4)->text(), "Clear All");
    EXPECT_EQ(d.lblTotalPagesSelected(0)->text(), "Selected Pages: 9");
    d.ctcmdSelectAll(4)->click();
    EXPECT_EQ(PageInfos[4].PageSelectionBits, 0);
    EXPECT_EQ(d.ctcmdSelectAll(4)->text(), "Select All");
}

TEST_F(PrintDialogTest, PrinterCaptionsFallBackToTheDefaultPrinter)
{
    // Category 2 names a printer that is not installed, so it falls back to the default printer.
    // Category 3 keeps its installed plotter with paper D.
    CategoryPrinterSettings[2].PrinterName = "Uninstalled";
    CategoryPrinterSettings[3].PrinterName = "Plotter";
    CategoryPrinterSettings[3].PaperName = "D";
    CategoryPrinterSettings[3].Orientation = 2;
    // A landscape floor plan stays landscape on the default printer.
    PageInfos[1].Orientation = 2;
    frmPrinterPageSelection d;
    d.Setup(0);
    d.show();
    EXPECT_EQ(d.lblPrinterName(1)->text(), "Office Laser\nLetter, Landscape");
    EXPECT_EQ(CategoryPrinterSettings[1].Orientation, 2);
    EXPECT_EQ(d.lblPrinterName(2)->text(), "Office Laser\nLetter, Portrait");
    EXPECT_EQ(d.lblPrinterName(3)->text(), "Plotter\nD, Landscape");
    // The default printer's minimum margins replace the category's margins.
    EXPECT_FLOAT_EQ(CategoryPrinterSettings[2].MarginLeft, 0.25f);
}

TEST_F(PrintDialogTest, HighlightedPageIsRememberedAndPreviewed)
{
    WriteIniSetting("Print Settings", "Page Highlight Category", "1");
    // A stored page beyond the grid falls back to page 1 when the dialog opens.
    WriteIniSetting("Print Settings", "Page Highlight Page Number", "7"); // beyond the grid
    Line("FLOORPLAN", {10, 1}, {11, 2});
    frmPrinterPageSelection d;
    d.Setup(0);
    d.show();
    EXPECT_EQ(d.HighlightedPage(), 1);
    EXPECT_EQ(d.lblPreviewName()->text(), "Viewing Floor Plans, Page 1");
    // Highlighting a page writes its number back to the settings at once.
    d.HighlightPrintPage(1, 2);
    EXPECT_EQ(ReadIniSetting("Print Settings", "Page Highlight Page Number", ""), "2");
    // The preview holds the frame and the page's line.
    EXPECT_EQ(d.VDPro1()->doc().count(), 3);
    EXPECT_GT(d.Run().FullPageViewSize(), 0);
}

TEST_F(PrintDialogTest, ScrollButtonsMoveTheStripOneCellWithinItsEnds)
{
    PageInfos[1].Columns = 3;
    PageInfos[1].Rows = 3;
    // The paper rectangles are rebuilt for the new 3 by 3 grid before the dialog reads them.
    CreatePaperRectangles(1);
    frmPrinterPageSelection d;
    d.Setup(0);
    // The strip area is narrowed to 200 pixels, less than the 239 pixels of cells, so the scroll
    // buttons appear.
    d.picDisplayPages(1)->resize(200, d.picDisplayPages(1)->height());
    d.show();
    // 239 pixels of pages in a narrower strip: the buttons show.
    ASSERT_TRUE(d.cmdLeftScrollButton(1)->isVisible());
    const int start = d.picScroll(1)->x();
    EXPECT_EQ(start, d.cmdLeftScrollButton(1)->width());
    // A step of -1 moves the strip left by one 25-pixel cell.
    d.ScrollStrip(1, -1);
    EXPECT_EQ(d.picScroll(1)->x(), start - 25);
    // Twenty more steps would overshoot; the strip stops where its right edge meets the right
    // button.
    for (int i = 0; i < 20; ++i)
        d.ScrollStrip(1, -1);
    EXPECT_EQ(d.picScroll(1)->geometry().right() + 1, d.cmdRightScrollButton(1)->x());
    for (int i = 0; i < 20; ++i)
        d.ScrollStrip(1, 1);
    EXPECT_EQ(d.picScroll(1)->x(), start);
}

TEST_F(PrintDialogTest, PrintSelectedPagesWritesEachPage)
{
    Line("FLOORPLAN", {1, 1}, {5, 5});
    Line("DOCUMENT", {1, 1}, {3, 3});
    // Page 1 of categories 1 and 2 is selected, so two printers are made and two PDFs are written.
    PageInfos[1].PageSelectionBits = 1 << 1;
    PageInfos[2].PageSelectionBits = 1 << 1;
    const auto before = Layers();
    frmPrinterPageSelection d;
    d.Setup(0);
    d.show();
    // The preview shows each page as it prints: its caption names that page.
    QStringList captions;
    // The stored factory is wrapped, so each caption is read at the moment a page's printer is
    // made; this shows the preview is switched before each page prints.
    const auto makePrinter = MakePrinterForName;
    MakePrinterForName = [&](const QString &name) {
        captions << d.lblPreviewName()->text();
        return makePrinter(name);
    };
    ASSERT_TRUE(d.Command1(0)->isEnabled());
    d.Command1(0)->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(d.Run().PagesPrinted(), 2);
    EXPECT_EQ(captions, (QStringList{"Viewing Floor Plans, Page 1", "Viewing Documents, Page 1"}));
    for (int i = 1; i <= 2; ++i) {
        QFile pdf(dir.filePath(QStringLiteral("page%1.pdf").arg(i)));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << i;
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        EXPECT_GT(pdf.size(), 500);
    }
    // Printing leaves the drawing's layers as they were.
    EXPECT_EQ(Layers(), before);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// While the pages print, a click or a key waits for the job, but Cancel and the close box
// stop it after the page being printed and close the dialog.
TEST_F(PrintDialogTest, WhilePagesPrintOnlyCancelTakesInput)
{
    std::vector<PageRect> pages;
    // The loop below draws on pages 1 and 2 of the three boundaries, so both selected pages have
    // content.
    LoadPageBoundaries(1, pages);
    ASSERT_EQ(pages.size(), 3u);
    for (int page = 1; page <= 2; ++page)
        Line("FLOORPLAN", {pages[page].MinX + 1, pages[page].MinY + 1}, {pages[page].MinX + 5, pages[page].MinY + 5});
    enum Input { PageLabel2, CancelButton, CloseBox };
    const struct
    {
        const char *name;
        Input input;
        QStringList printed; // the preview's caption as each page goes to its printer
        int result;
    } rows[] = {
        {"a click on another page", PageLabel2, {"Viewing Floor Plans, Page 1", "Viewing Floor Plans, Page 2"}, QDialog::Accepted},
        {"Cancel", CancelButton, {"Viewing Floor Plans, Page 1"}, QDialog::Rejected},
        {"the close box", CloseBox, {"Viewing Floor Plans, Page 1"}, QDialog::Rejected},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PageInfos[1].PageSelectionBits = (1 << 1) | (1 << 2);
        frmPrinterPageSelection d;
        d.Setup(0);
        d.show();
        ASSERT_EQ(d.HighlightedPage(), 1);
        // The input comes as the first page's printer is chosen.
        bool queued = false;
        const auto makePrinter = MakePrinterForName;
        // The input is queued only on the first printer request, so it arrives while page 1 is
        // printing.
        MakePrinterForName = [&](const QString &name) {
            if (!queued) {
                queued = true;
                if (row.input == PageLabel2)
                    QueueClick(d.PageLabel(1, 2));
                else if (row.input == CancelButton)
                    QueueClick(d.Command1(1));
                else
                    QueueClose(&d);
            }
            return makePrinter(name);
        };
        QStringList printed;
        const auto print = d.Run().Services.PrintDrawing;
        // Records the preview caption as each page is sent to print, then calls the stored
        // PrintDrawing.
        d.Run().Services.PrintDrawing = [&](const vd::Document &doc, const PrintJob &job) {
            printed << d.lblPreviewName()->text();
            return print(doc, job);
        };
        d.Command1(0)->click();
        // The stored factory is put back before the row ends, because the wrapper refers to `d`
        // and `queued`, which end with this iteration.
        MakePrinterForName = makePrinter;
        EXPECT_EQ(printed.join(QStringLiteral(" | ")).toStdString(), row.printed.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(d.Run().PagesPrinted(), row.printed.size());
        // A click on page 2 during the job must not move the highlight, even though the job goes
        // on to print both pages.
        EXPECT_EQ(d.HighlightedPage(), 1) << "the click was taken";
        // All three rows end with the dialog closed; only the result tells them apart.
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), row.result);
    }
}

TEST_F(PrintDialogTest, NoPrinterInstalled)
{
    // The fake system is installed again after its list is emptied, so the dialog sees no
    // printers.
    printers->printers.clear();
    SetPrinterSystem(printers);
    PageInfos[1].PageSelectionBits = 1 << 1;
    PageInfos[1].Orientation = 2;
    PageInfos[1].PaperName = QStringLiteral("Tabloid");
    frmPrinterPageSelection d;
    d.Setup(0);
    d.show();
    // Each category still names its paper and the way round it is laid out.
    EXPECT_EQ(d.lblPrinterName(1)->text(), "No printer installed\nTabloid, Landscape");
    // Category 2 has no page settings of its own here and shows Generic Letter in portrait.
    EXPECT_EQ(d.lblPrinterName(2)->text(), "No printer installed\nGeneric Letter, Portrait");
    EXPECT_EQ(CategoryPrinterSettings[1].Orientation, 2);
    // The button says why rather than standing grey.
    ASSERT_TRUE(d.Command1(0)->isEnabled());
    d.Command1(0)->click();
    EXPECT_EQ(messages, QStringList{"No Printers Find: You do not have any printers installed on this computer."});
    // The message is shown and the dialog stays open instead of closing.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(PrintDialogTest, Screenshot)
{
    PageInfos[1].Columns = 3;
    PageInfos[1].Rows = 2;
    // The existing paper rectangles are erased before CreatePaperRectangles draws them again for
    // the new 3 by 2 grid.
    for (const vd::EntityPtr &e : MainDrawing().entitiesOnLayer("FLOORPLAN_PAPER"))
        MainDrawing().erase(e);
    CreatePaperRectangles(1);
    PageInfos[1].PageSelectionBits = (1 << 1) | (1 << 3);
    Rect("FLOORPLAN", {1, 2}, 6, 4);
    Line("FLOORPLAN", {1, 2}, {7, 6});
    Line("FLOORPLAN", {1, 6}, {7, 2});
    LoadColors();
    // Turned off for the screenshot; this test captures the dialog with UseOwnMessageBox set to
    // false.
    UseOwnMessageBox = false;
    frmPrinterPageSelection d;
    d.Setup(0);
    d.show();
    d.HighlightPrintPage(1, 1);
    SaveScreenshot(&d, "print_dialog.png");
    // The printed sheet, for a look at its scale and placement.
    EXPECT_EQ(d.Run().PrintCategoryPage(1, 1, 1), PrintResultDone);
    KeepScreenshotFile(dir.filePath("page1.pdf"), "print_page.pdf");
}
