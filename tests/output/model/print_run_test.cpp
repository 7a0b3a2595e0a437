/*
 * Tests PrintRun on a drawing whose desktop services are lambdas. ShowMessage records each
 * question's title and answers from the answers list in order, PrintDrawing records the job and
 * the drawing's extents at that moment, and SetPrinterName fails whenever printerAvailable is
 * false. Every page category is given the same letter printer with quarter-inch margins, so each
 * test only changes what it checks. Single pages go through PrintCategoryPage, and the selected
 * pages of all categories through PrintSelectedPages.
 */
#include "output/model/print_run.h"

#include "output/model/page_isolation.h"
#include "output_fixture.h"

namespace {

// The print run with the desktop replaced: questions answered from a list, printed pages
// recorded with the drawing's content at the time.
class PrintRunTest : public OutputDrawingTest
{
protected:
    void SetUp() override
    {
        OutputDrawingTest::SetUp();
        // With 8.5 by 11 paper and 0.25 margins, the printable window is 8 by 10.5, the values the
        // jobs report below.
        for (int c = 1; c <= PageCategoryCount; ++c) {
            CategoryPrinterInfo &p = CategoryPrinterSettings[size_t(c)];
            p.PrinterName = "Office Laser";
            p.PaperName = "Letter";
            p.PaperIndex = 1;
            p.BinIndex = 7;
            p.Orientation = 1;
            p.PaperWidth = 8.5f;
            p.PaperHeight = 11.f;
            p.MarginLeft = p.MarginRight = p.MarginTop = p.MarginBottom = 0.25f;
            p.MarginMinimumX = p.MarginMinimumY = 0.25f;
        }
        run.Services.ShowMessage = [this](const QString &, long flags, const QString &title) {
            questions << title;
            EXPECT_TRUE(flags == 35 || flags == 48);
            if (answers.empty())
                return 6L;
            const long a = answers.front();
            answers.erase(answers.begin());
            return a;
        };
        run.Services.SetPrinterName = [this](const QString &name) {
            ++nameAttempts;
            return printerAvailable ? name : QString();
        };
        run.Services.PrintDrawing = [this](const vd::Document &doc, const PrintJob &job) {
            jobs.push_back(job);
            // What prints: the drawing without its (frozen) paper frame.
            printedExtents.push_back(doc.extents());
            return true;
        };
        run.Services.ZoomExtents = [] { return 12.0; };
    }

    vd::Document drawing;
    // Declared after drawing, so the drawing exists when the run is constructed with it.
    PrintRun run{drawing};
    std::vector<long> answers;
    QStringList questions;
    std::vector<PrintJob> jobs;
    std::vector<vd::Box> printedExtents;
    int nameAttempts = 0;
    bool printerAvailable = true;
};

} // namespace

TEST_F(PrintRunTest, PreviewFramesThePageWithoutPrinting)
{
    Line("FLOORPLAN", {1, 1}, {2, 2});
    const auto before = Layers();
    // Category 0 only previews: the frame is added to the drawing but nothing is printed.
    EXPECT_EQ(run.PrintCategoryPage(0, 1, 1), PrintResultDone);
    EXPECT_TRUE(jobs.empty());
    EXPECT_DOUBLE_EQ(run.FullPageViewSize(), 12.0);
    // The paper and work area at the back, then the page's object.
    ASSERT_EQ(drawing.count(), 3);
    EXPECT_EQ(drawing.entityAt(0)->fillMode(), 1);
    EXPECT_EQ(drawing.entityAt(0)->layerName(), QString("PAPER"));
    EXPECT_EQ(drawing.entityAt(1)->fillMode(), 0);
    EXPECT_EQ(Layers(), before);
    EXPECT_FALSE(run.Busy());
}

TEST_F(PrintRunTest, PageInsideThePrintableAreaPrintsAtFullSizeWithoutAQuestion)
{
    Line("FLOORPLAN", {1, 1}, {2, 2});
    EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), PrintResultDone);
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(jobs.size(), 1u);
    // 25.4 millimetres per unit: drawing units are inches.
    EXPECT_DOUBLE_EQ(jobs[0].MillimetersPerUnit, 25.4);
    EXPECT_DOUBLE_EQ(jobs[0].WindowX2, 8.0);
    EXPECT_DOUBLE_EQ(jobs[0].WindowY2, 10.5);
    EXPECT_EQ(jobs[0].BinIndex, 7);
    // The frame is frozen while printing and shown again afterwards.
    EXPECT_DOUBLE_EQ(printedExtents[0].xmax, 2.0 - 0.25);
    EXPECT_FALSE(drawing.layers().find("PAPER")->frozen());
}

TEST_F(PrintRunTest, OversizedPageIsScaledAndCentredOnYes)
{
    // Content 9 inches wide: one inch wider than the printable 8 inches.
    Line("FLOORPLAN", {0, 1}, {9, 1});
    CategoryPrinterSettings[1].MarginLeft = 0;
    answers = {6};
    EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), PrintResultDone);
    EXPECT_EQ(questions, QStringList{"Floor Plans Document Size"});
    ASSERT_EQ(printedExtents.size(), 1u);
    // The 9 inches are fitted into 8 less 0.125, so s = 0.875 and the width is 7.875; centring
    // leaves 0.0625 on each side.
    const double s = (8.0 - 0.125) / 9.0;
    EXPECT_NEAR(printedExtents[0].width(), 9.0 * s, 1e-9);
    EXPECT_NEAR(printedExtents[0].xmin, 0.0625, 1e-9);
    // The full printable area is printed in both cases.
    EXPECT_DOUBLE_EQ(jobs[0].WindowX2, 8.0);
}

TEST_F(PrintRunTest, TallPageIsScaledByItsHeight)
{
    // 11 less two 1-inch margins leaves 9; the 10 inch tall line is scaled to 9 - 0.125 = 8.875.
    CategoryPrinterSettings[1].MarginMinimumY = 1.0f; // printable height 9
    Line("FLOORPLAN", {1, 0.5}, {1, 10.5});
    answers = {6};
    EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), PrintResultDone);
    ASSERT_EQ(printedExtents.size(), 1u);
    EXPECT_NEAR(printedExtents[0].height(), 9.0 - 0.125, 1e-9);
}

TEST_F(PrintRunTest, AnswersOfTheQuestionsSteerTheJob)
{
    struct Case
    {
        long answer;
        long result;
        size_t printed;
    };
    Line("FLOORPLAN", {0, 1}, {20, 1});
    // Answer 7 skips the category and 2 cancels the job; neither prints anything.
    for (const Case &c : {Case{7, PrintResultSkipCategory, 0}, Case{2, PrintResultCancelJob, 0}}) {
        answers = {c.answer};
        jobs.clear();
        EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), c.result) << c.answer;
        EXPECT_EQ(jobs.size(), c.printed) << c.answer;
    }
}

TEST_F(PrintRunTest, ContentLeftOfTheWorkAreaAsksForAlignment)
{
    // Starts at x = 0.1 of the page: left of the work area (margin 0.25).
    Line("FLOORPLAN", {0.1, 1}, {2, 1});
    answers = {6};
    EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), PrintResultDone);
    EXPECT_EQ(questions, QStringList{"Floor Plans Page Alignment"});
    EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(PrintRunTest, EmptyPageAndUnreachablePrinter)
{
    EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), PrintResultEmpty);
    EXPECT_TRUE(jobs.empty());
    // Without content the only entities are the two of the paper frame, and nothing is printed.
    EXPECT_EQ(drawing.count(), 2); // the paper frame only

    Line("FLOORPLAN", {1, 1}, {2, 2});
    printerAvailable = false;
    EXPECT_EQ(run.PrintCategoryPage(1, 1, 1), PrintResultNoPrinter);
    // The printer name is tried 100 times before the error is shown.
    EXPECT_EQ(nameAttempts, 100);
    EXPECT_EQ(questions, QStringList{"Printer Error"});
    EXPECT_TRUE(jobs.empty());
}

TEST_F(PrintRunTest, SelectedPagesRunInOrderAndNoSkipsTheCategory)
{
    PageInfos[1].Columns = 2;
    Line("FLOORPLAN", {1, 1}, {30, 1}); // too wide on both floor-plan pages
    Line("DOCUMENT", {1, 1}, {2, 1});
    // Bits 1 and 2 select Floor Plans pages 1 and 2; Documents has only page 1 selected.
    PageInfos[1].PageSelectionBits = (1 << 1) | (1 << 2);
    PageInfos[2].PageSelectionBits = 1 << 1;
    answers = {7};
    EXPECT_EQ(run.PrintSelectedPages(), PrintResultDone);
    // No on page 1 of Floor Plans skips its page 2; Documents still prints.
    EXPECT_EQ(questions, QStringList{"Floor Plans Document Size"});
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(run.PagesPrinted(), 1);

    answers = {2};
    questions.clear();
    EXPECT_EQ(run.PrintSelectedPages(), PrintResultCancelJob);
    EXPECT_EQ(questions.size(), 1);
    // A cancelled run leaves no isolation selection set behind in the main drawing.
    EXPECT_FALSE(MainDrawing().sets().find(IsolationSelectionSetName()));
}

TEST(PrintRunTexts, QuestionsNameTheCategory)
{
    // The category's name is put into each question's text.
    EXPECT_TRUE(DocumentSizeQuestion(2).contains("the area the Documents's were originally designed on."));
    EXPECT_TRUE(PageAlignmentQuestion(1).endsWith("remaining Floor Plans pages or select CANCEL to cancel the entire "
                                                  "remaining print job."));
}
