/*
 * Picks a picture file through the program's browser, measures it and attaches it to an image
 * entity. GetImagePickerStart works out the browser's start folder, file name and preselected type
 * from the current picture path or a remembered filter, and PickImageFile hands these to frmLoad
 * and turns its PRV_ results back into a full path and a type pattern. SetImageObjectFile measures
 * the file with GetImagePixelSize and rejects small pictures through IsImageBelowMinimum before it
 * changes the entity. With sizeToPicture it converts pixels to inches using the screen DPI.
 */
#include "document/browser/image_picker.h"
#include "platform/vd/vd_document.h"

#include "document/browser/frm_load.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/window/frm_main.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <exception>
#include <memory>

namespace {
double ScreenDpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, or a DPI that reads 0 or less, the result falls back to 96.
    const double dpi = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 0;
    return dpi > 0 ? dpi : 96.0;
}
} // namespace

double ScreenPixelsPerInchX() { return ScreenDpi(true); }
double ScreenPixelsPerInchY() { return ScreenDpi(false); }

ImagePickerStart GetImagePickerStart(const QString &currentPath, const QString &startFolder, bool pdfAllowed,
                                     const QString &rememberedFilter)
{
    const QString filter = GetPictureFileFilter(pdfAllowed);
    // The "All Picture Files" index is the fallback preselection whenever the current or
    // remembered type cannot be used.
    const int allPictures = GetFilterIndex(QStringLiteral("All Picture Files"), filter);
    QString current = currentPath.trimmed();
    if (current.toUpper() == QStringLiteral("NO IMAGE SELECTED"))
        current.clear();
    ImagePickerStart start;
    start.Folder = startFolder;
    if (!current.isEmpty()) {
        // A nonzero index means the current file matches a listed type, so the browser opens in
        // that file's folder with its name and extension preselected. Any other path keeps
        // startFolder and All Picture Files.
        if (GetFilterIndexForFile(current, filter) != 0) {
            const QFileInfo fi(current);
            start.Folder = fi.absolutePath();
            start.FileName = fi.fileName();
            start.Filter = cFileIO().GetExtension(current);
        } else {
            start.Filter = GetFilterPattern(allPictures, filter);
        }
    } else {
        // The remembered filter is used only when it is not blank and matches one of the listed
        // patterns.
        start.Filter = !rememberedFilter.trimmed().isEmpty() && GetFilterIndexForPattern(rememberedFilter, filter) != 0
            ? rememberedFilter
            : GetFilterPattern(allPictures, filter);
    }
    return start;
}

QString PickImageFile(const QString &currentPath, const QString &startFolder, bool pdfAllowed,
                      const QString &rememberedFilter, QString &chosenFilter)
{
    try {
        const QString filter = GetPictureFileFilter(pdfAllowed);
        ImagePickerStart start = GetImagePickerStart(currentPath, startFolder, pdfAllowed, rememberedFilter);
        // The unique_ptr deletes the browser on every way out of this function, including a thrown
        // exception.
        auto browser = std::make_unique<frmLoad>(MainForm);
        browser->CustomSettings(QStringLiteral("Load Image File"), frmLoad::DialogOpen, frmLoad::ModeTreeAndFiles,
                                frmLoad::FlagMustExist, filter, start.Filter, 0, QStringLiteral("Ok"),
                                QStringLiteral("Cancel"), false, false);
        // Setup is modal and returns only after the browser closes. If Setup rewrites an empty
        // start folder, only the local copy changes.
        browser->Setup(MainForm, 31, start.Folder, start.FileName, 0, false);
        if (browser->PRV_Cancel || browser->PRV_RetName.trimmed().isEmpty() || browser->PRV_RetPath.trimmed().isEmpty())
            return QString();
        // PRV_RetFileFormatIndex counts from 0 and the filter helpers count from 1. For example,
        // browser index 2 gives pattern 3 of the filter.
        chosenFilter = GetFilterPattern(int(browser->PRV_RetFileFormatIndex) + 1, filter);
        return AppendToPath(browser->PRV_RetPath, browser->PRV_RetName);
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("PickImageFile error: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        LogLine(QStringLiteral("PickImageFile error"));
    }
    return QString();
}

long GetImagePixelSize(const QString &path, std::array<long, 2> &size)
{
    QImageReader reader(path);
    // Auto-transform applies the file's orientation metadata, so a photo stored sideways reports
    // its width and height as displayed.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return 1;
    size = {long(image.width()), long(image.height())};
    return 0;
}

bool IsImageBelowMinimum(long width, long height, long minimumWidth, long minimumHeight)
{
    // Example with minimums 400 by 400: 300 by 500 fails on width; 0 by 500 passes, because a 0
    // never fails.
    return (width > 0 && width < minimumWidth) || (height > 0 && height < minimumHeight);
}

long SetImageObjectFile(const vd::EntityPtr &entity, const QString &label, const QString &path, bool sizeToPicture,
                        long minimumWidth, long minimumHeight, std::array<long, 2> &size)
{
    const auto image = vd::entityCast<vd::ImageEnt>(entity);
    // The cast must succeed and the type name must be "VDIMAGE".
    if (!image || entity->typeName() != QStringLiteral("VDIMAGE"))
        return 1;
    if (GetImagePixelSize(path, size) != 0)
        return 1;
    // This exits before anything is written to the entity, although size already holds the
    // measured pixels.
    if (IsImageBelowMinimum(size[0], size[1], minimumWidth, minimumHeight))
        return 2;
    // The user picked this file: load it into the drawing's image table.
    if (vd::Document *doc = image->document(); doc && !doc->images().addFromFile(path))
        return 1;
    // The file name and label are set only after the image table has accepted the file. An entity
    // with no document skips the table step.
    image->setImageFileName(path);
    image->setLabel(label);
    if (sizeToPicture) {
        // Example: a picture 960 pixels wide on a 96 DPI screen becomes 10 wide.
        image->setWidth(double(size[0]) / ScreenPixelsPerInchX());
        image->setHeight(double(size[1]) / ScreenPixelsPerInchY());
    }
    image->update();
    return 0;
}
