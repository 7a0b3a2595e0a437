/*
 * Builds one page of a page category in the given drawing, frames it with its paper, checks it
 * against the category printer's printable area and prints it through the injected Services;
 * PrintSelectedPages repeats this over every selected page. PrintCategoryPage isolates the page
 * with PageIsolation and adds the paper frame on layer PAPER. In mode 1 it may ask whether to
 * scale the page to fit or accept clipping, then freezes PAPER, selects the printer by name and
 * sends a PrintJob whose window is the printable area. Each step runs inside Step, so a
 * std::exception is logged and the page goes on; the isolation is then restored, m_busy cleared
 * and Idle called.
 */
#include "output/model/print_run.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

#include "document/model/page_info.h"
#include "output/model/page_isolation.h"
#include "platform/qvl/measure.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

namespace {

// Inches kept free when scaling to fit: content is fitted into the printable area less 0.125 and
// centered, so a full-width fit leaves 0.0625 on each side.
constexpr double FitAllowance = 0.125;
// What stands past the printable area by less than a printer's dot is not cut off: a sent
// report's texts are framed 0.001" beyond their own outline, and its headers and page numbers
// stand at the page's margins, which many printers keep clear.
constexpr double PrintableAreaTolerance = 0.002;
// How many times SelectPrinter sets the name and reads it back before it gives up.
constexpr int PrinterNameAttempts = 100;
// Paragraph break between the parts of the two questions.
const QString Blank = QStringLiteral("\r\n\r\n");

// Runs one step of the run; a step that fails is skipped and the run goes on.
template <class F> void Step(const char *what, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        // Only std::exception is caught here; the failure is logged with the step's name and the
        // page continues after the Step call.
        WriteLog(StandardLog(), QStringLiteral("    - ") + QLatin1String(what) + QStringLiteral(": ") + e.what());
    }
}

// Shows the wait cursor for its lifetime, but only when a Qt application exists. Default restores
// the normal cursor early (before a message box) and clears m_set, so the destructor does not pop
// the override a second time.
class WaitCursor
{
public:
    WaitCursor()
    {
        if (QGuiApplication::instance()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    void Default()
    {
        if (m_set) {
            QGuiApplication::restoreOverrideCursor();
            m_set = false;
        }
    }

private:
    bool m_set = false;
};

// Freezes or thaws the named layer and updates it; a drawing without that layer is left unchanged.
void SetLayerFrozen(vd::Document &doc, const QString &name, bool frozen)
{
    if (vd::Layer *layer = doc.layers().find(name)) {
        layer->setFrozen(frozen);
        layer->update();
    }
}

} // namespace

// Defaults let the run work without a window: messages are logged and answered with 1, which none
// of the run's questions acts on; the printer name reads back empty, so SelectPrinter fails for
// any non-empty name; and printing reports failure.
PrintRunServices::PrintRunServices()
{
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        WriteLog(StandardLog(), QStringLiteral("    - Message: ") + title + QStringLiteral(": ") + prompt);
        return 1L;
    };
    SetPrinterName = [](const QString &) { return QString(); };
    PrintDrawing = [](const vd::Document &, const PrintJob &) { return false; };
    ZoomExtents = [] { return 0.0; };
    PageBuilt = [](long, long) {};
    ProcessEvents = [] {};
    Cancelled = [] { return false; };
    Idle = [] {};
}

// Example: portrait paper 8.5 x 11 with minimum margins 0.25 and 0.25 gives 8.0 x 10.5;
// orientation 2 swaps the paper sides first, giving 10.5 x 8.0. An out-of-range category leaves
// both at zero.
void GetPrintableArea(long category, double &width, double &height)
{
    width = height = 0;
    if (category < 1 || category > PageCategoryCount)
        return;
    // The table is indexed by the category number itself, 1 to PageCategoryCount.
    const CategoryPrinterInfo &p = CategoryPrinterSettings[size_t(category)];
    const bool landscape = p.Orientation == 2;
    width = (landscape ? p.PaperHeight : p.PaperWidth) - 2.0 * p.MarginMinimumX;
    height = (landscape ? p.PaperWidth : p.PaperHeight) - 2.0 * p.MarginMinimumY;
}

// Text of the scale-to-fit question, naming the category by its description.
QString DocumentSizeQuestion(long category)
{
    const QString c = GETDESCRIPTIONFORCATEGORYTYPE(category, 0);
    return QStringLiteral("The available printing area for the current printer paper is smaller than the area the ") + c
           + QStringLiteral("'s were originally designed on.") + Blank
           + QStringLiteral("If you continue, the diagram will automatically be scaled and centered to fit the reduced "
                            "printable area. This will cause any scale measurements in the diagram to be incorrect and it "
                            "may also cause any text and images that are in the document to appear differently.")
           + Blank + QStringLiteral("Would you like to continue to print this page anyway?") + Blank
           + QStringLiteral("If so, select YES to continue. Otherwise select NO to cancel printing the remaining ") + c
           + QStringLiteral(" pages or select CANCEL to cancel the entire remaining print job.");
}

QString PageAlignmentQuestion(long category)
{
    const QString c = GETDESCRIPTIONFORCATEGORYTYPE(category, 0);
    return QStringLiteral("Part of the document is extending outside the printable area of the current printer paper.")
           + Blank
           + QStringLiteral("If you continue, the part of the diagram extending outside the printable area will be "
                            "clipped and will not be printed .")
           + Blank + QStringLiteral("Would you like to continue to print this page anyway?") + Blank
           + QStringLiteral("If so, select YES to continue. Otherwise select NO to cancel printing the remaining ") + c
           + QStringLiteral(" pages or select CANCEL to cancel the entire remaining print job.");
}

PrintRun::PrintRun(vd::Document &drawing) : m_drawing(drawing) {}

// Adds two rectangles on layer PAPER and sends each to the back, paper last, so the drawing starts
// with the paper and then the work area, which is what ClearPrintDrawing removes. The work area
// spans the paper less its margins from the origin; the paper starts at (-left, -top). Example:
// 8.5 x 11 paper with 0.5 margins gives a 7.5 x 10 work area and the paper at (-0.5, -0.5).
void PrintRun::AddPrintPaperFrame(long category, long source)
{
    const float width = GetPaperDimension(category, false, 1, source);
    const float height = GetPaperDimension(category, false, 2, source);
    float left, top, right, bottom;
    if (source == 1) {
        // The category is clamped to 0..6 before indexing, so an out-of-range value uses an edge
        // entry and does not read past the table.
        const CategoryPrinterInfo &p = CategoryPrinterSettings[size_t(std::clamp<long>(category, 0, 6))];
        left = p.MarginLeft, right = p.MarginRight, top = p.MarginTop, bottom = p.MarginBottom;
    } else {
        const PageInfo &p = PageInfos[size_t(std::clamp<long>(category, 0, 6))];
        left = p.LeftMargin, right = p.RightMargin, top = p.TopMargin, bottom = p.BottomMargin;
    }
    const QString layer = QStringLiteral("PAPER");

    auto work = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &m_drawing));
    work->setLayerName(layer);
    work->setLabel(QString());
    work->setPenWidth(0);
    work->setInsertionPoint({0, 0});
    work->setWidth(width - left - right);
    work->setHeight(height - top - bottom);
    work->setFillMode(0);
    work->setPenColor(vd::Color::index(254));
    m_drawing.add(work);
    m_drawing.sendToBack(work);

    auto paper = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &m_drawing));
    paper->setLayerName(layer);
    paper->setLabel(QString());
    paper->setPenWidth(0);
    paper->setInsertionPoint({-left, -top});
    paper->setWidth(width);
    paper->setHeight(height);
    paper->setFillMode(1);
    paper->setFillColor(vd::Color::index(255));
    paper->setPenColor(vd::Color::index(255));
    m_drawing.add(paper);
    m_drawing.sendToBack(paper);
}

// Removes at most two entities from the front while they are on layer PAPER (case-insensitive),
// the two AddPrintPaperFrame put there; it stops at the first other entity, so page content stays.
void PrintRun::ClearPrintDrawing()
{
    for (int i = 0; i < 2 && m_drawing.count() > 0; ++i) {
        const vd::EntityPtr first = m_drawing.entityAt(0);
        if (first->layerName().compare(QLatin1String("PAPER"), Qt::CaseInsensitive) != 0)
            break;
        m_drawing.erase(first);
    }
}

// Sets the name and pumps events until the control reports the same name, for up to
// PrinterNameAttempts tries, and at least once; returns 0 on a match and -1 otherwise.
long PrintRun::SelectPrinter(const QString &name)
{
    QString readBack;
    long attempt = 0;
    do {
        ++attempt;
        readBack = Services.SetPrinterName(name);
        Services.ProcessEvents();
    } while (readBack != name && attempt < PrinterNameAttempts);
    return readBack == name ? 0 : -1;
}

// Fills a PrintJob from the category's printer settings. The window runs from the origin (WindowX1
// and WindowY1 stay 0) to width x height, and one drawing unit prints as one inch. A refused print
// is only logged.
void PrintRun::Print(long category, double width, double height)
{
    const CategoryPrinterInfo &p = CategoryPrinterSettings[size_t(category)];
    PrintJob job;
    job.PrinterName = p.PrinterName;
    job.BinIndex = p.BinIndex;
    job.Orientation = p.Orientation;
    job.WindowX2 = width;
    job.WindowY2 = height;
    job.MillimetersPerUnit = INCHESTOMILLIMETERS(1);
    job.PaperName = p.PaperName;
    job.PaperIndex = p.PaperIndex;
    job.PaperWidth = p.PaperWidth;
    job.PaperHeight = p.PaperHeight;
    job.MinMarginX = p.MarginMinimumX;
    job.MinMarginY = p.MarginMinimumY;
    if (!Services.PrintDrawing(m_drawing, job))
        WriteLog(StandardLog(), QStringLiteral("    - The page was not printed."));
}

long PrintRun::PrintCategoryPage(long mode, long category, long page)
{
    WriteLog(StandardLog(), QStringLiteral("Print Category Page"));
    WriteLog(DetailLog(), QStringLiteral("    - Mode: %1, Category: %2, Page: %3").arg(mode).arg(category).arg(page));
    // An out-of-range category returns PrintResultEmpty before anything is changed.
    if (category < 1 || category > PageCategoryCount)
        return PrintResultEmpty;
    // m_busy covers the whole page, including the message boxes, and is cleared before Idle is
    // called.
    m_busy = true;
    long result = PrintResultDone;
    {
        WaitCursor cursor;
        const CategoryPrinterInfo &settings = CategoryPrinterSettings[size_t(category)];
        PageIsolation isolation(m_drawing, IsolationForm::Print);
        const long count = isolation.IsolateCategoryPage(category, page, settings.MarginLeft, settings.MarginTop);
        Services.PageBuilt(category, page);
        const QString title = GETDESCRIPTIONFORCATEGORYTYPE(category, 0);

        // A count of zero or less is an empty page: it still gets its frame and zoom so the
        // preview shows a blank sheet, but nothing is checked or printed.
        if (count <= 0) {
            Step("Empty page", [&] {
                SetLayerFrozen(m_drawing, QStringLiteral("PAPER"), false);
                AddPrintPaperFrame(category, 1);
                m_fullPageViewSize = Services.ZoomExtents();
            });
            result = PrintResultEmpty;
        } else {
            double printW = 0, printH = 0;
            GetPrintableArea(category, printW, printH);
            // The extents are taken before the paper frame is added, so the checks below see only
            // the page content.
            vd::Box content = m_drawing.extents();
            Step("Paper frame", [&] {
                SetLayerFrozen(m_drawing, QStringLiteral("PAPER"), false);
                AddPrintPaperFrame(category, 1);
                m_drawing.purge(QStringLiteral("ALL"));
                m_fullPageViewSize = Services.ZoomExtents();
            });
            // Only mode 1 checks and prints; any other mode stops after building the preview and
            // returns PrintResultDone.
            if (mode == 1) {
                bool print = true;
                bool asked = false;
                constexpr double t = PrintableAreaTolerance;
                // Example: with a printable width of 8.0, content 8.0015 wide passes and content
                // 8.003 wide brings up the question.
                if (!content.isEmpty() && (content.width() > printW + t || content.height() > printH + t)) {
                    asked = true;
                    // The normal cursor is restored before any message box, and the wait cursor is
                    // not set again for this page.
                    cursor.Default();
                    const long answer = Services.ShowMessage(DocumentSizeQuestion(category), 35,
                                                             title + QStringLiteral(" Document Size"));
                    // Answer 6 scales and centers the page, 7 skips the rest of this category, and
                    // 2 cancels the job; any other answer prints the page unchanged.
                    if (answer == 6) {
                        Step("Scale to fit", [&] {
                            // The frame is removed first so that the select-all holds only page
                            // content; it is added again after the move.
                            ClearPrintDrawing();
                            vd::SelectionSet *all = m_drawing.sets().open(QStringLiteral("temp_scale"));
                            all->clear();
                            all->selectAll();
                            const vd::Box box = all->bbox();
                            const double reducedW = printW - FitAllowance, reducedH = printH - FitAllowance;
                            // Example: printable 8.0 x 10.5 gives a room of 7.875 x 10.375;
                            // content 10 x 5 gives s = 0.7875 from the width, and the height check
                            // leaves it. Content smaller than the room keeps s = 1, so it is
                            // centered but never enlarged.
                            double s = 1;
                            if (box.width() > reducedW && box.width() > 0)
                                s = reducedW / box.width();
                            if (box.height() > reducedH && box.height() > 0)
                                s = std::min(s, reducedH / box.height());
                            all->transform(vd::Affine2D::scaling(s, s));
                            const vd::Box fitted = all->bbox();
                            // Splits the leftover room evenly and adds half the allowance: with
                            // fitted width 7.875 and xmin 0, dx is 0 + 0.0625 - 0 = 0.0625.
                            const double dx = (reducedW - fitted.width()) / 2 + FitAllowance / 2 - fitted.xmin;
                            const double dy = (reducedH - fitted.height()) / 2 + FitAllowance / 2 - fitted.ymin;
                            all->move({0, 0}, {dx, dy});
                            m_drawing.sets().remove(QStringLiteral("temp_scale"));
                            AddPrintPaperFrame(category, 1);
                            m_fullPageViewSize = Services.ZoomExtents();
                        });
                    } else if (answer == 7) {
                        print = false;
                        result = PrintResultSkipCategory;
                    } else if (answer == 2) {
                        print = false;
                        result = PrintResultCancelJob;
                    }
                }
                // The alignment question only comes when the size question was not asked, so a
                // page that was too large is not asked about again. Only answers 2 and 7 change
                // anything here; any other answer prints with clipping.
                if (print && !asked && !content.isEmpty()
                    && (content.xmin < -t || content.ymin < -t || content.xmax > printW + t || content.ymax > printH + t)) {
                    cursor.Default();
                    const long answer = Services.ShowMessage(PageAlignmentQuestion(category), 35,
                                                             title + QStringLiteral(" Page Alignment"));
                    if (answer == 2) {
                        print = false;
                        result = PrintResultCancelJob;
                    } else if (answer == 7) {
                        print = false;
                        result = PrintResultSkipCategory;
                    }
                }
                if (print) {
                    Step("Print", [&] {
                        // PAPER is frozen for the print and thawed again afterwards for the
                        // preview, also when the printer cannot be selected.
                        SetLayerFrozen(m_drawing, QStringLiteral("PAPER"), true);
                        Services.ProcessEvents();
                        if (SelectPrinter(settings.PrinterName) != 0) {
                            cursor.Default();
                            Services.ShowMessage(QStringLiteral("The printer ") + settings.PrinterName
                                                     + QStringLiteral(" can not be accessed. The document could not be printed."),
                                                 48, QStringLiteral("Printer Error"));
                            // PrintSelectedPages does not stop on PrintResultNoPrinter, so the
                            // next selected page is still tried.
                            result = PrintResultNoPrinter;
                        } else {
                            // The window is the full printable area, scaled or not.
                            Print(category, printW, printH);
                            // Counted once the job was handed to Print, whatever PrintDrawing
                            // returned.
                            ++m_printed;
                        }
                        SetLayerFrozen(m_drawing, QStringLiteral("PAPER"), false);
                    });
                }
            }
        }
        // Restores the isolation on the empty, skipped, cancelled and printed paths alike.
        isolation.Restore();
    }
    m_busy = false;
    Services.Idle();
    return result;
}

// Walks categories 1 to PageCategoryCount and bits 1 to 31 of each one's PageSelectionBits,
// printing each selected page in mode 1. A cancel answer or Services.Cancelled, checked after each
// page, stops the whole run; a skip answer moves on to the next category. m_printed is reset
// first, so PagesPrinted counts this run only.
long PrintRun::PrintSelectedPages()
{
    WriteLog(StandardLog(), QStringLiteral("Print Selected Pages"));
    m_printed = 0;
    for (long category = 1; category <= PageCategoryCount; ++category) {
        const long bits = PageInfos[size_t(category)].PageSelectionBits;
        for (int page = 1; page <= 31; ++page) {
            if (!EXAMINEBIT(bits, page))
                continue;
            const long result = PrintCategoryPage(1, category, page);
            if (result == PrintResultCancelJob || Services.Cancelled())
                return PrintResultCancelJob;
            if (result == PrintResultSkipCategory)
                break;
        }
    }
    return PrintResultDone;
}
