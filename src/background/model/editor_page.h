#pragma once
#include <QImage>
#include <QString>

#include <functional>

#include "document/model/page_grid.h"
#include "platform/vd/vd_document.h"

// The background image editor's drawing: a copy of one floor-plan page in the main
// drawing's own coordinates (nothing moved, so a point read there is valid in the project),
// the page's paper and work rectangles, and the page's image re-created from its source so
// the user edits the whole picture, not the clipped bitmap. Also loading a new picture and
// the clipped save. Rows, columns and rectangles are always the floor plan's.

// What the page build learned of the stored image.
struct EditorSourceInfo
{
    QString SourcePath;
    long PdfPage = 0;
    long Dpi = 0; // 0 when the page had no image that brought one
};

// The floor-plan paper as seen in the page's orientation (landscape exchanges them).
void FloorPlanPaperSize(double &width, double &height);

// The region the clipped save keeps: from (x1 + L, y1 + T), W - 2L wide and H - 2T high
// (left and top margins serve both sides).
struct ClipBox
{
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
ClipBox PageClipBox(const PageRect &page);

// Paper and work rectangles of a page into the editor's drawing, behind everything.
void BuildEditorPage(vd::Document &editor, long category, const PageRect &page);

// Builds the editor's drawing for a floor-plan page. Returns "" or an error text for the
// user; the page is built as far as it goes either way and the main drawing is left as it
// was (layers, the image's highlight, no selection set "temp").
QString CreateDocumentPage(vd::Document &editor, long page, EditorSourceInfo &source);

// Loads a picture file as the page's image in the editor (replacing the current one),
// sized to the clip box's height with its lower-left corner on the clip box's; the data
// string names sourcePath. Returns "" or the error text.
QString LoadEditorImage(vd::Document &editor, long page, const QString &pictureFile, const QString &sourcePath);

// The largest bitmap that saves: the first try is the full size (fw x fh), then halving
// after failures and bisecting between the largest size that saved and the smallest that
// failed. Ends with false when not even one pixel saves. w and h receive the last saved size.
bool SearchLargestBitmap(int fw, int fh, const std::function<bool(int w, int h)> &trySave, int &w, int &h);

struct ClippedImageResult
{
    long Error = 0; // 1 when nothing could be written
    QString Path;
    double X = 0, Y = 0, Width = 0;
    int PixelWidth = 0, PixelHeight = 0;
};
// Writes the part of the editor's image inside the page's clip box to a new file in the
// folder at the DPI. saveFn writes one try (tests replace it); eventsFn runs between tries.
using PictureSaver = std::function<bool(const QImage &image, const QString &path)>;
ClippedImageResult SaveClippedImage(vd::Document &editor, long page, long dpi, const QString &folder,
                                    const PictureSaver &saveFn = {}, const std::function<void()> &eventsFn = {});
