#pragma once
#include <QString>

#include <functional>
#include <vector>

#include "document/model/page_grid.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_entity.h"

// The background image of a floor-plan page: one image entity of the main drawing on the
// layer "FLOORPLAN_BACKGROUNDIMAGE", labelled "BACKGROUNDIMAGE_<row>_<col>_<page>", whose
// URL is a BackgroundImageRecord. The picture is the source already scaled, rotated and
// cut to the page's clip box; the record keeps the source so the editor can work on the
// whole picture again.

// The seven comma-separated fields of the data string. Numbers are written with a point
// and no grouping, so a comma is always a separator.
struct BackgroundImageRecord
{
    QString SourcePath;
    double SourceX = 0;
    double SourceY = 0;
    double SourceWidth = 0;
    double SourceRotation = 0; // radians
    long PdfPage = 0;
    long Dpi = 0;
};

// False for the older form (anything but exactly seven fields): its whole text is the
// source path, which lands in record.SourcePath untrimmed.
bool ParseBackgroundImageRecord(const QString &text, BackgroundImageRecord &record);
QString FormatBackgroundImageRecord(const BackgroundImageRecord &record);
// The number at the start of a text ("12.5abc" -> 12.5); 0 when there is none.
double LeadingValue(const QString &text);
// Up to 15 significant digits, point decimal separator, no grouping.
QString RecordNumberText(double value);

// "FLOORPLAN_BACKGROUNDIMAGE".
QString BackgroundImageLayerName();
QString BackgroundImageLabel(long row, long column, long page);
// The source path shown for an image: field 1 of a seven-field record trimmed, else the
// whole data string.
QString BackgroundImageSourcePath(const vd::Entity &image);

// Page number, column and row in the floor-plan grid (whatever category is on show).
long FloorPlanPageNumber(long column, long row);
void FloorPlanPageColumnRow(long page, long &column, long &row);
// The floor-plan page rectangles, entries 1 to columns x rows.
std::vector<PageRect> FloorPlanPageRects();

// The image of a page (row, column) of a drawing, nullptr when there is none.
vd::EntityPtr GetBackGroundImageObject(vd::Document &drawing, long row, long column);
// Whether floor-plan page n of the main drawing has a background image.
bool PageHasBackgroundImage(long page);
// Whether page n's image is shown (display state 0); false without an image.
bool PageBackgroundImageShown(long page);
// Shows (display state 0) or hides (2) page n's image, redraws and refreshes the properties
// panel. No undo step: showing and hiding is a view of the project. False without an image.
bool SetPageBackgroundImageShown(long page, bool shown);

// Adds an image entity from a picture file at (x, y), lower-left corner, sized at 96
// pixels to the inch. The picture is stored under a name of its own, so a temporary file
// whose name comes back later never picks up an older picture. nullptr when the file is
// not a picture.
std::shared_ptr<vd::ImageEnt> AddImageFromFile(vd::Document &drawing, const QString &path, double x, double y);
// Sets an image's width; the height follows the picture's aspect ratio.
void SetImageWidthKeepingAspect(vd::ImageEnt &image, double width);

// What placing needs of the windows around it; each entry has a safe default.
struct BackgroundImageServiceHooks
{
    // The properties panel's background image button.
    std::function<void(bool enabled)> EnableImageButton;
    // SetupPropertiesPageInfo(-2, ...) from the floor-plan page info.
    std::function<void()> RefreshPageInfoSection;
    // The properties window's background image panel for the highlighted page.
    std::function<void()> RefreshImagePanel;
    // The panel's visibility check box: whether it is checked; checking it shows the image.
    std::function<bool()> ImageVisibleChecked;
    std::function<void()> CheckImageVisible;
    std::function<void(bool wait)> SetWaitCursor;
    std::function<void()> RedrawMainDrawing;
    std::function<void()> RestoreDrawingFocus;
    // The visible ruler shown again after a rebuild (SetVisibleRuler).
    std::function<void(long ruler)> ShowRuler;
    // Message box (ShowMessageBox flags and results).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;

    BackgroundImageServiceHooks();
};
extern BackgroundImageServiceHooks BackgroundImageServices;
void ResetBackgroundImageServices();

// Puts the editor's result into the main drawing as the page's image (replacing the old one):
// one undo step, whose undo gives back the old image with its picture.
void PlacePageBackgroundImage(long column, long row, const QString &clippedPath, double clippedX, double clippedY,
                              double clippedWidth, const QString &sourcePath, double sourceX, double sourceY,
                              double sourceWidth, double sourceRotation, long pdfPage, long dpi);
// Removes the main drawing's image of a page (row, column), an undo step; the image
// definitions nothing uses are purged (the step keeps the picture). True when there was one.
bool RemovePageBackgroundImage(long row, long column);

// Page-grid changes: images of pages that no longer exist (and malformed ones) go; the
// others follow their page number to its new place. Both record their objects' entries (a
// deletion, a change) for the step of the grid or paper change around them, whose page setup
// put back leaves the images to these entries.
void DeletePageBackgroundImages();
void AlignBackgroundImagesWithPages(const std::vector<PageRect> &oldBoundaries);

// One PDF page rendered at a DPI into a picture file (format by extension): 0 rendered,
// 2 the file could not be opened or the page not rendered, 1 anything unexpected.
long RenderPDFPageToImageFile(const QString &pdfPath, long page, long dpi, const QString &outputPath);
// The number of pages of a PDF file; -1 when it cannot be opened (locked files too).
long PdfPageCount(const QString &pdfPath);
