/*
 * Exports the pages selected in each category as PDF, EMF or picture files, then reports the
 * outcome and optionally zips the files. ExportSelectedPages walks the selection bits and calls
 * CreateExportPage for each page. CreateExportPage isolates the page in the shared drawing, adds
 * the paper frame, purges, zooms, and then calls WritePage, which removes the frame and helper
 * layers and picks the writer. PageCleanup restores the isolation after each page, so every page
 * starts from the whole drawing. All user interaction goes through the ExportRunServices
 * callbacks.
 */
#include "output/model/export_run.h"

#include <QFileInfo>

#include <algorithm>

#include "document/model/category_layers.h"
#include "document/model/page_info.h"
#include "output/model/export_names.h"
#include "output/model/emf_writer.h"
#include "output/model/export_picture.h"
#include "output/model/page_isolation.h"
#include "output/model/pdf_writer.h"
#include "output/model/zip_archive.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "platform/view/palette_routines.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/options.h"

namespace {

// Message box flags (the shell's ShowMessageBox values; the model does not link the dialogs).
constexpr long InformationIcon = 64;
// These flag values go to Services.ShowMessage to choose its icon.
constexpr long WarningIcon = 48;

const QString TempSetName = QStringLiteral("Temp");

// Stage 5 of the isolation and the "Temp" set go whatever happened.
struct PageCleanup
{
    // The members are references, so the cleanup must not outlive what it points to. In
    // CreateExportPage it is declared after the isolation, so it is destroyed first and Restore
    // runs while the isolation still exists. It runs on every return and on exceptions.
    PageIsolation &isolation;
    vd::Document &drawing;
    bool &busy;
    const std::function<void()> &idle;
    ~PageCleanup()
    {
        isolation.Restore();
        try {
            // The removal is wrapped because an exception leaving a destructor during unwinding
            // would end the program.
            drawing.sets().remove(TempSetName);
        } catch (...) {
        }
        busy = false;
        if (idle)
            idle();
    }
};

} // namespace

ExportRunServices::ExportRunServices()
{
    // The defaults let a run work without a user interface. Messages are only logged and answered
    // with 1, zoom reports 0, nothing is ever cancelled, and progress and folder opening do
    // nothing.
    ShowMessage = [](const QString &prompt, long, const QString &title) {
        WriteLog(StandardLog(), QStringLiteral("    - Message: ") + title + QStringLiteral(": ") + prompt);
        return 1L;
    };
    ZoomExtents = [] { return 0.0; };
    ProcessEvents = [] {};
    Cancelled = [] { return false; };
    Idle = [] {};
    StartProgress = [](const QString &) {};
    SetProgress = [](double) {};
    OpenFolder = [](const QString &) {};
}

ExportRun::ExportRun(vd::Document &drawing) : m_drawing(drawing)
{
    // The page prints in the colours the screen shows, whoever made the drawing.
    SetVDdrawColorPalette(m_drawing);
}

// Entities are visited from last to first, so erasing one does not shift the indexes still to
// come. The comparison ignores case, and only the given name is trimmed. The count includes only
// erases that succeeded.
long DeleteEntitiesOnLayer(vd::Document &drawing, const QString &layerName)
{
    const QString key = layerName.trimmed().toUpper();
    long deleted = 0;
    for (int i = drawing.count() - 1; i >= 0; --i) {
        const vd::EntityPtr e = drawing.entityAt(i);
        if (e->layerName().toUpper() == key && drawing.erase(e))
            ++deleted;
    }
    return deleted;
}

// Source 0 takes the margins from PageInfos; any other source takes them from the category's
// printer settings. Both rectangles go on layer PAPER and are kept in m_frame, so WritePage can
// erase them before writing. The frame appears in the prepared drawing and counts in its zoom, but
// never in the file.
void ExportRun::AddExportPaperFrame(long category, long source)
{
    double left, top;
    if (source == 0) {
        left = PageInfos[size_t(category)].LeftMargin;
        top = PageInfos[size_t(category)].TopMargin;
    } else {
        left = CategoryPrinterSettings[size_t(category)].MarginLeft;
        top = CategoryPrinterSettings[size_t(category)].MarginTop;
    }
    auto rect = [&](vd::Pt corner, double w, double h, int fillMode, int pen) {
        auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &m_drawing));
        r->setLayerName(QStringLiteral("PAPER"));
        r->setLabel(QString());
        r->setPenWidth(0);
        r->setPenStyle(0);
        r->setInsertionPoint(corner);
        r->setWidth(w);
        r->setHeight(h);
        r->setFillMode(fillMode);
        r->setFillColor(vd::Color::index(255));
        r->setPenColor(vd::Color::index(pen));
        m_drawing.add(r);
        m_drawing.sendToBack(r);
        return r;
    };
    // The paper is sent back last, so it ends first in the drawing order, the work area second.
    m_frame[1] = rect({0, 0}, GetPaperDimension(category, true, 1, source), GetPaperDimension(category, true, 2, source),
                      0, 254);
    m_frame[0] = rect({-left, -top}, GetPaperDimension(category, false, 1, source),
                      GetPaperDimension(category, false, 2, source), 1, 0);
}

// The background is white only while the file is written. It is restored on both the normal path
// and the exception path before rethrowing.
long ExportRun::WritePage(long category, const QString &path, QString &errorText)
{
    if (!DoesFolderExist(TempPath) && !CreateFolderIfMissing(TempPath).ok()) {
        errorText = QStringLiteral("The temporary folder could not be created: ") + TempPath;
        return ExportResultError;
    }
    vd::Palette &palette = m_drawing.palette();
    const QString background = palette.backgroundText();
    palette.setBackgroundText(QStringLiteral("(255,255,255)"));
    long result = ExportResultDone;
    try {
        for (vd::EntityPtr &frame : m_frame) {
            if (frame)
                m_drawing.erase(frame);
            frame.reset();
        }
        // Besides the frame, everything on PAPER, PROPERTIES and "0" is removed together with
        // those layers, so none of it reaches the file.
        for (const QString &layer : {QStringLiteral("PAPER"), QStringLiteral("PROPERTIES"), QStringLiteral("0")}) {
            if (m_drawing.layers().find(layer)) {
                DeleteEntitiesOnLayer(m_drawing, layer);
                m_drawing.layers().remove(layer);
            }
        }
        // One drawing inch becomes 72 points and the paper's corner the page's origin. The
        // isolation and the frame put that corner at (-left, -top) with the margins as
        // stored, so the move takes them as stored too (also for landscape pages). The
        // writer maps the page, so dimension styles and hatch patterns scale with it.
        const PageInfo &info = PageInfos[size_t(category)];
        // Points are scaled first, then shifted. With margins of 0.5 left and 0.25 top, the paper
        // corner (-0.5, -0.25) becomes (-36, -18) and then (0, 0).
        const vd::Affine2D toPoints = vd::Affine2D::translation(info.LeftMargin * 72.0, info.TopMargin * 72.0)
                                      * vd::Affine2D::scaling(72, 72);
        // SetupType 1 always means PDF, whatever the format text says. EMF is chosen only for
        // other setups whose format text is EMF, ignoring case. Every other case writes a picture.
        if (SetupType != 1 && FormatText.compare(QLatin1String("EMF"), Qt::CaseInsensitive) == 0) {
            // A metafile is drawn like the PDF page, as shapes and texts.
            EmfLibrary emf;
            PdfWriterServices services;
            services.ProcessEvents = Services.ProcessEvents;
            services.Cancelled = Services.Cancelled;
            const ErrorInfo e = WriteVectorPage(m_drawing, GetCategoryPaperValue(category, 1, -1) * 72.0,
                                                GetCategoryPaperValue(category, 2, -1) * 72.0, toPoints, path, emf,
                                                services);
            // The code treats -10 as cancellation. For other errors the text prefers the metafile
            // library's save error, then the writer's description, then a fixed message.
            if (e.Number == -10) {
                result = ExportResultCancelled;
            } else if (!e.Description.isEmpty() || e.Number != 0) {
                if (!emf.SaveError.isEmpty())
                    errorText = QStringLiteral("The metafile could not be written: ") + emf.SaveError;
                else
                    errorText = e.Description.isEmpty() ? QStringLiteral("The metafile could not be written.") : e.Description;
                result = ExportResultImageError;
            }
        } else if (SetupType == 1) {
            PdfWriterServices pdf;
            pdf.ProcessEvents = Services.ProcessEvents;
            pdf.Cancelled = Services.Cancelled;
            pdf.StartProgress = Services.StartProgress;
            pdf.SetProgress = Services.SetProgress;
            pdf.CreateLibrary = Services.CreatePdfLibrary;
            pdf.ToPoints = toPoints;
            pdf.Protection = Protection;
            const ErrorInfo e = CreatePDFFromPage(m_drawing, category, 0, 0, path, pdf);
            // A description counts as an error before the cancel number is checked, so a cancel
            // that carries a description is reported as a PDF error.
            if (!e.Description.isEmpty()) {
                errorText = e.Description;
                result = ExportResultPdfError;
            } else if (e.Number == -10) {
                result = ExportResultCancelled;
            }
        } else {
            QString detail;
            if (!SaveExportPicture(m_drawing, path, int(ImageHeight), int(ImageQuality), &detail)) {
                WriteLog(StandardLog(), QStringLiteral("    - Image not saved: ") + detail);
                errorText = detail;
                result = ExportResultImageError;
            }
        }
    } catch (...) {
        palette.setBackgroundText(background);
        throw;
    }
    palette.setBackgroundText(background);
    return result;
}

// Mode 0 only prepares the page in the drawing; mode 1 or more also writes it to folder and
// fileName. A category outside 1..PageCategoryCount returns an error before anything changes. Only
// std::exception is caught here, but PageCleanup restores the drawing for any exception.
long ExportRun::CreateExportPage(long mode, long category, long page, const QString &folder, const QString &fileName,
                                 QString &errorText)
{
    WriteLog(StandardLog(), QStringLiteral("Create Export Page"));
    WriteLog(DetailLog(), QStringLiteral("    - Mode: %1, Category: %2, Page: %3").arg(mode).arg(category).arg(page));
    if (category < 1 || category > PageCategoryCount)
        return ExportResultError;
    m_busy = true;
    m_frame[0].reset();
    m_frame[1].reset();
    PageIsolation isolation(m_drawing, IsolationForm::Export);
    PageCleanup cleanup{isolation, m_drawing, m_busy, Services.Idle};
    long result = ExportResultDone;
    try {
        const PageInfo &info = PageInfos[size_t(category)];
        const long count = isolation.IsolateCategoryPage(category, page, info.LeftMargin, info.TopMargin);
        if (count < 0)
            return ExportResultError;
        // An empty page still gets its frame and zoom, with PAPER thawed so the frame shows, but
        // no file is written.
        if (count == 0) {
            if (vd::Layer *paper = m_drawing.layers().find(QStringLiteral("PAPER")))
                paper->setFrozen(false);
            AddExportPaperFrame(category, 0);
            m_largestViewSize = Services.ZoomExtents();
            return ExportResultEmpty;
        }
        AddExportPaperFrame(category, 0);

        m_drawing.purge(QStringLiteral("ALL"));
        m_largestViewSize = Services.ZoomExtents();

        if (mode >= 1)
            result = WritePage(category, AppendToPath(folder, fileName), errorText);
    } catch (const std::exception &e) {
        WriteLog(StandardLog(), QStringLiteral("    - Error: ") + QString::fromLocal8Bit(e.what()));
        errorText = QString::fromLocal8Bit(e.what());
        result = ExportResultError;
    }
    return result;
}

// Errors default to a warning titled "Export Error". Empty and cancelled runs switch to an
// information box titled "Exporting". A PDF error keeps that title but uses the information icon
// and the writer's own text. Any unknown result gets the general unhandled message.
QString ExportResultMessage(long result, const QString &pdfText, long &flags, QString &title)
{
    title = QStringLiteral("Export Error");
    flags = WarningIcon;
    switch (result) {
    case ExportResultEmpty:
        title = QStringLiteral("Exporting");
        flags = InformationIcon;
        return QStringLiteral("Nothing was found to export.");
    case ExportResultPdfError:
        flags = InformationIcon;
        return pdfText;
    case ExportResultImageError:
        return QStringLiteral("Errors occurred while creating the export image file.");
    case ExportResultCancelled:
        title = QStringLiteral("Exporting");
        flags = InformationIcon;
        return QStringLiteral("The export was cancelled.");
    case ExportResultMultiple:
        return QStringLiteral("Multiple errors were encountered during the exporting process. Some or all of the "
                              "exported files may not have been created.");
    default:
        return QStringLiteral("Unhandled errors occurred during the export.");
    }
}

QString ExportPageName(long category, long page)
{
    return GETDESCRIPTIONFORCATEGORYTYPE(category, 0) + QStringLiteral(" page ") + QString::number(page);
}

QString EmptyPageMessage(long category, long page)
{
    return QStringLiteral("Page %1 of ").arg(page) + GETDESCRIPTIONFORCATEGORYTYPE(category, 0)
           + QStringLiteral(" was empty and was not exported.");
}

// Bit n of a category's ExportSelectionBits selects page n, for pages 1 to 31; bit 0 is not read.
// For example, bits 0b1010 export pages 1 and 3. The first failure sets the overall result and any
// second one makes it ExportResultMultiple. Negative results count as failures, and other results
// except Empty count as written files. errorText keeps the last PDF error text for the final
// message.
long ExportRun::ExportSelectedPages(const QString &baseName)
{
    WriteLog(StandardLog(), QStringLiteral("Export Selected Pages"));
    WriteLog(DetailLog(), QStringLiteral("    - Base name: ") + baseName + QStringLiteral(", Folder: ") + ExportFolderPath);
    ZipArchive zip;
    zip.SetZipFileName(AppendToPath(ExportFolderPath, baseName) + QStringLiteral(".zip"));
    m_exported.clear();
    long overall = 0, written = 0;
    QString errorText;
    QStringList failures;
    std::vector<std::pair<long, long>> empties;
    bool cancelled = false;
    auto fail = [&](long category, long page, const QString &fileName, long result, const QString &reason) {
        overall = overall == 0 ? result : ExportResultMultiple;
        long flags;
        QString title;
        const QString why = reason.isEmpty() ? ExportResultMessage(result, QString(), flags, title) : reason;
        const QString line = ExportPageName(category, page) + QStringLiteral(", file \"")
                             + AppendToPath(ExportFolderPath, fileName) + QStringLiteral("\": ") + why;
        failures << line;
        WriteLog(StandardLog(), QStringLiteral("    - Failed: ") + line);
    };
    auto writtenPage = [&](const QString &fileName) {
        ++written;
        zip.AddFileToProcess(AppendToPath(ExportFolderPath, fileName));
        m_exported << fileName;
    };
    for (long category = 1; category <= PageCategoryCount && !cancelled; ++category) {
        const quint32 bits = quint32(PageInfos[size_t(category)].ExportSelectionBits);
        for (long page = 1; page <= 31; ++page) {
            if (!((bits >> page) & 1u))
                continue;
            const QString fileName = ExportPageFileName(baseName, category, page, FormatText);
            QString pageError;
            const long result = CreateExportPage(1, category, page, ExportFolderPath, fileName, pageError);
            if (result == ExportResultEmpty) {
                empties.emplace_back(category, page);
            } else if (result < 0) {
                if (result == ExportResultPdfError)
                    errorText = pageError;
                // Escape ends the whole run: the user asked to stop exporting.
                if (result == ExportResultCancelled) {
                    overall = ExportResultCancelled;
                    cancelled = true;
                    // The break leaves the page loop, and the cancelled flag stops the category
                    // loop.
                    break;
                }
                fail(category, page, fileName, result, pageError);
            } else {
                writtenPage(fileName);
            }
        }
    }
    // An empty page is no failure and writes no file; only when nothing at all was written
    // is there nothing to export.
    if (!cancelled && overall == 0 && written == 0 && !empties.empty())
        overall = ExportResultEmpty;
    // Any failure, cancel or empty run ends here. Files already written are neither zipped nor
    // deleted, and the folder is not opened.
    if (overall != 0) {
        long flags;
        QString title;
        QString text = ExportResultMessage(overall, errorText, flags, title);
        if (!failures.isEmpty() && overall != ExportResultCancelled && overall != ExportResultEmpty) {
            // Each failed page with its file and the reason (a single writer's text is the
            // message itself).
            if (overall == ExportResultPdfError)
                text += QStringLiteral("\r\n\r\n") + failures.first().section(QStringLiteral("\": "), 0, 0)
                        + QLatin1Char('"');
            else
                text += QStringLiteral("\r\n\r\n") + failures.join(QStringLiteral("\r\n"));
        }
        Services.ShowMessage(text, flags, title);
        return overall;
    }
    bool zipFailed = false;
    // Exported files are deleted only after a successful zip. The names come from m_exported,
    // which lists only the files written in this run.
    if (CreateZip) {
        const ErrorInfo e = zip.Zip();
        zipFailed = !e.ok();
        if (zipFailed)
            WriteLog(StandardLog(), QStringLiteral("    - Zip failed: ") + e.Description);
        else if (DeleteAfterZip) {
            for (const QString &name : m_exported)
                DeleteFileProcedure(AppendToPath(ExportFolderPath, name));
        }
    }
    QString done = QStringLiteral("The selected pages were successfully exported.");
    if (!empties.empty()) {
        QStringList lines;
        for (const auto &[category, page] : empties) {
            lines << EmptyPageMessage(category, page);
            WriteLog(StandardLog(), QStringLiteral("    - Empty: ") + ExportPageName(category, page));
        }
        done += QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n"));
    }
    // The success message is shown first, and a zip failure is reported in a second box. The
    // folder opens only when the zip did not fail.
    Services.ShowMessage(done, InformationIcon, QStringLiteral("Exporting"));
    if (zipFailed)
        Services.ShowMessage(QStringLiteral("There was a problem creating the ZIP file."), InformationIcon,
                             QStringLiteral("Exporting"));
    else if (OpenFolderWhenDone)
        Services.OpenFolder(ExportFolderPath);
    return 0;
}
