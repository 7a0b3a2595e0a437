/*
 * Fills CustomSizeServices with functions backed by the selection summary in CurrentSelectionInfo,
 * by the image file picker and by the PDF page picker. CustomSizeSummaryField maps each size value
 * to its summary field, and both reading and setting go through it. A recompute re-runs the
 * selection getters with the set "0" and stores the answer in the same fields, so a later read
 * sees the new value. The PDF choice and the rendering are handed on to the picker window and to
 * RenderPDFPageToImageFile.
 */
#pragma once
// The custom size command's neighbours that stand above the editing windows: the selection
// summary of the properties window, the file browser and the PDF page picker. Start-up, which
// links every window, calls InstallCustomSizeNeighbours() once after InstallCustomSizeCommand().
#include "background/model/background_images.h"
#include "background/ui/frm_pdf_page_select.h"
#include "document/browser/image_picker.h"
#include "editing/model/custom_size.h"
#include "platform/messages.h"
#include "properties/model/selection_getters.h"
#include "properties/model/selection_info.h"
#include "properties/ui/properties_window.h"
#include "shell/core/fileio.h"
#include "shell/window/frm_main.h"

#include <QApplication>
#include <QGuiApplication>

#include <memory>

// Returns a reference so one mapping serves both reading and writing. ExtensionLine2, and any
// value outside the four cases, lands on ExtensionLine2.
inline double &CustomSizeSummaryField(CustomSizeValue which)
{
    switch (which) {
    case CustomSizeValue::Width: return CurrentSelectionInfo.Width;
    case CustomSizeValue::Height: return CurrentSelectionInfo.Height;
    case CustomSizeValue::ExtensionLine1: return CurrentSelectionInfo.ExtensionLine1;
    case CustomSizeValue::ExtensionLine2: break;
    }
    return CurrentSelectionInfo.ExtensionLine2;
}

// The picker in the program's dialog pattern: set up under the hourglass, shown when the
// file has pages, released before the answer is used.
inline PdfPageChoice ChooseCustomSizePdfPage(const QString &pdfPath)
{
    PdfPageChoice choice;
    // The picker opens over the modal window in front when there is one, so it is not hidden
    // behind that window, and over the main window otherwise.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainForm;
    auto picker = std::make_unique<frmPDFPageSelect>(owner);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const long loaded = picker->Setup(pdfPath, true);
    QGuiApplication::restoreOverrideCursor();
    if (loaded != 0)
        return choice; // Status 1: the file did not load
    // A file that loads but has no pages keeps page 0 and never shows the dialog.
    choice.Page = 0;
    if (picker->PRV_RetPDFTotalPages >= 1) {
        LetMessagesRunWithoutInput();
        picker->exec();
        choice.Page = picker->PRV_RetPageNumber;
    }
    choice.Dpi = picker->PRV_RetDPI;
    // Status is 2 when the picker returned a nonzero button and 0 otherwise. The DPI is taken in
    // both cases.
    choice.Status = picker->PRV_RetButton != 0 ? 2 : 0;
    return choice;
}

inline void InstallCustomSizeNeighbours()
{
    CustomSizeServices.CommonValue = [](CustomSizeValue which) { return CustomSizeSummaryField(which); };
    CustomSizeServices.ScaleReference = [] { return CurrentSelectionInfo.ScaleReference; };
    CustomSizeServices.SetCommonValue = [](CustomSizeValue which, double value) {
        CustomSizeSummaryField(which) = value;
    };
    CustomSizeServices.RecomputeCommonValue = [](CustomSizeValue which, long kind) {
        const QString set = QStringLiteral("0");
        switch (which) {
        case CustomSizeValue::Width: CurrentSelectionInfo.Width = GetSelectionWidth(kind, set); break;
        case CustomSizeValue::Height: CurrentSelectionInfo.Height = GetSelectionHeight(kind, set); break;
        case CustomSizeValue::ExtensionLine1: CurrentSelectionInfo.ExtensionLine1 = GetSelectionDimExtLine1(set); break;
        case CustomSizeValue::ExtensionLine2: CurrentSelectionInfo.ExtensionLine2 = GetSelectionDimExtLine2(set); break;
        }
    };
    CustomSizeServices.RecomputeImageFileName = [] {
        CurrentSelectionInfo.ImageFileName = GetCommonImageFileName(QStringLiteral("0"));
    };
    CustomSizeServices.AnalyzeSelection = [] { AnalyzeSelectionSet(QStringLiteral("0")); };
    CustomSizeServices.ScalePercent = [] { return CurrentSelectionInfo.Scale; };
    CustomSizeServices.SetPropertiesPathLabel = [](int row, const QString &text, bool show) {
        // A row that is to be hidden gets empty text instead of the given text.
        SetPropertiesPathLabel(row, show ? text : QString());
    };
    CustomSizeServices.PickImageFile = [](const QString &current, const QString &startFolder,
                                          QString &typeDescription) {
        const QString filter = GetPictureFileFilter(true);
        // The remembered description is looked up in the filter, and its index selects the pattern
        // that the picker starts with.
        const QString remembered = GetFilterPattern(GetFilterIndex(typeDescription, filter), filter);
        QString chosenFilter;
        const QString chosen = PickImageFile(current, startFolder, true, remembered, chosenFilter);
        // The setting keeps the type's description, which the next showing looks up.
        if (const int n = GetFilterIndexForPattern(chosenFilter, filter); n > 0 && !chosenFilter.isEmpty())
            typeDescription = GetFilterDescription(n, filter);
        return chosen;
    };
    CustomSizeServices.ChoosePdfPage = ChooseCustomSizePdfPage;
    CustomSizeServices.RenderPdfPage = [](const QString &pdf, long page, long dpi, const QString &out) {
        return RenderPDFPageToImageFile(pdf, page, dpi, out);
    };
}
