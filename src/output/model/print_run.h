#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_document.h"

// The print run: one page of one page category built in the print dialog's drawing (page
// isolation in its print form), framed by its paper, checked against the printable area
// of the category's printer (CategoryPrinterSettings), and printed at full size: one
// drawing inch on 25.4 mm of paper. PrintSelectedPages drives it over every selected page.

// Results of PrintCategoryPage.
constexpr long PrintResultDone = 0;       // preview built, or page printed
constexpr long PrintResultEmpty = -1;     // nothing on the page
constexpr long PrintResultNoPrinter = -2; // the category's printer could not be selected
constexpr long PrintResultSkipCategory = 1;
constexpr long PrintResultCancelJob = 2;

// What the drawing control's printing receives for one page.
struct PrintJob
{
    QString PrinterName;
    long BinIndex = 0;
    long Orientation = 1;
    // The drawing window printed: (0, 0) to the printable width and height.
    double WindowX1 = 0, WindowY1 = 0, WindowX2 = 0, WindowY2 = 0;
    double MillimetersPerUnit = 25.4;
    QString PaperName;
    long PaperIndex = 0;
    float PaperWidth = 0, PaperHeight = 0; // inches, portrait
    float MinMarginX = 0, MinMarginY = 0;
};

struct PrintRunServices
{
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Sets the printer's name on the drawing control and reads it back.
    std::function<QString(const QString &printerName)> SetPrinterName;
    // Prints the drawing's window; false when the printer refused.
    std::function<bool(const vd::Document &drawing, const PrintJob &job)> PrintDrawing;
    // Zooms the preview to its extents and shows it; returns the view size then.
    std::function<double()> ZoomExtents;
    // Lets pending window events run.
    std::function<void()> ProcessEvents;
    // The user cancelled printing: the job stops after the page being printed.
    std::function<bool()> Cancelled;
    // A page was built in the drawing: the preview now shows it (printing shows each page).
    std::function<void(long category, long page)> PageBuilt;
    // A page is done and the run no longer busy.
    std::function<void()> Idle;
    PrintRunServices();
};

class PrintRun
{
public:
    explicit PrintRun(vd::Document &drawing);

    PrintRunServices Services;

    // Mode 0 builds the preview, 1 builds and prints; returns a PrintResult value.
    long PrintCategoryPage(long mode, long category, long page);
    // Every selected page of categories 1 to 6 in order (pages 1 to 31 of the selection
    // bits of PageInfos). Returns PrintResultCancelJob when the user cancelled the job.
    long PrintSelectedPages();

    // The paper frame (work area and paper) at the back of the drawing, on layer "PAPER";
    // source 1 takes the sizes from CategoryPrinterSettings, any other from PageInfos.
    void AddPrintPaperFrame(long category, long source);
    // Removes the frame again.
    void ClearPrintDrawing();

    bool Busy() const { return m_busy; }
    // View size right after the page was zoomed to its extents (the preview's zoom-out limit).
    double FullPageViewSize() const { return m_fullPageViewSize; }
    // Pages printed by the last PrintSelectedPages (result 0 in mode 1).
    long PagesPrinted() const { return m_printed; }

    vd::Document &Drawing() { return m_drawing; }

private:
    void Print(long category, double width, double height);
    long SelectPrinter(const QString &name);

    vd::Document &m_drawing;
    bool m_busy = false;
    double m_fullPageViewSize = 0;
    long m_printed = 0;
};

// Printable width and height of a category's printer paper (orientation applied, twice
// the minimum margins taken off), inches.
void GetPrintableArea(long category, double &width, double &height);
// The two questions of the run.
QString DocumentSizeQuestion(long category);
QString PageAlignmentQuestion(long category);
