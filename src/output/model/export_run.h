#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "output/model/pdf_library.h"
#include "platform/vd/vd_document.h"

// The export run: every page selected for export (PageInfos' export bits) built in the
// export dialog's drawing through the page isolation and written as a one-page PDF file or
// an image file in the export folder, optionally zipped afterwards. CreateExportPage in mode
// 0 builds the dialog's preview of one page.

// Results of CreateExportPage and of a whole run.
constexpr long ExportResultDone = 0;
constexpr long ExportResultEmpty = -1;     // nothing on the page; nothing written
constexpr long ExportResultPdfError = -6;  // the PDF writer's text is handed back
constexpr long ExportResultImageError = -7;
constexpr long ExportResultError = -8;
constexpr long ExportResultCancelled = -10;
constexpr long ExportResultMultiple = -99;

struct ExportRunServices
{
    // The program's message box (flags and result codes of ShowMessageBox).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Zooms the preview to its extents, shows it and returns the view size then.
    std::function<double()> ZoomExtents;
    std::function<void()> ProcessEvents;
    // The dialog's Escape flag.
    std::function<bool()> Cancelled;
    // A page is done and the run no longer busy.
    std::function<void()> Idle;
    // The dialog's progress bar.
    std::function<void(const QString &caption)> StartProgress;
    std::function<void(double position)> SetProgress;
    // Opens a folder in the desktop's file manager.
    std::function<void(const QString &folder)> OpenFolder;
    // The PDF library (tests); QtPdfLibrary when unset.
    std::function<std::unique_ptr<PdfLibrary>()> CreatePdfLibrary;
    ExportRunServices();
};

class ExportRun
{
public:
    explicit ExportRun(vd::Document &drawing);

    ExportRunServices Services;

    // Dialog choices the run uses.
    long SetupType = 1;                  // 1 PDF, 4 image
    QString FormatText = QStringLiteral("PDF");
    long ImageHeight = 2000;
    long ImageQuality = 75;
    bool CreateZip = false;
    bool DeleteAfterZip = false;
    bool OpenFolderWhenDone = false;
    // Passwords and permissions of the PDF files; held only for the run, never stored.
    PdfProtection Protection;

    // Mode 0 builds the preview, 1 builds and writes AppendToPath(folder, fileName); an empty
    // page writes nothing (-1). On a failure errorText holds the reason (the PDF writer's
    // message on -6).
    long CreateExportPage(long mode, long category, long page, const QString &folder, const QString &fileName,
                          QString &errorText);
    // Every selected page of categories 1 to 6 into ExportFolderPath, then the messages,
    // the zip and the folder. Empty pages write no file: the success message names them,
    // and only when every page is empty is there nothing to export. Returns the overall
    // result (0 success).
    long ExportSelectedPages(const QString &baseName);

    // The work area and the paper, at the back of the drawing on layer "PAPER"; source 0
    // takes the paper from PageInfos, any other from CategoryPrinterSettings.
    void AddExportPaperFrame(long category, long source);

    bool Busy() const { return m_busy; }
    double LargestViewSize() const { return m_largestViewSize; }
    // File names (without folder) written by the last run, in order.
    const QStringList &ExportedFiles() const { return m_exported; }
    vd::Document &Drawing() { return m_drawing; }

private:
    long WritePage(long category, const QString &path, QString &errorText);

    vd::Document &m_drawing;
    bool m_busy = false;
    double m_largestViewSize = 0;
    QStringList m_exported;
    vd::EntityPtr m_frame[2];
};

// Deletes every top-level object on the layer (names compared in upper case), from the
// last to the first; returns the number deleted.
long DeleteEntitiesOnLayer(vd::Document &drawing, const QString &layerName);
// "Floor Plans page 2": how messages name a page.
QString ExportPageName(long category, long page);
// "Page 2 of Documents was empty and was not exported."
QString EmptyPageMessage(long category, long page);
// The message of an overall result other than 0 (flags and title through the out values).
QString ExportResultMessage(long result, const QString &pdfText, long &flags, QString &title);
