#pragma once
#include <QString>

#include <functional>
#include <optional>

#include "platform/vd/vd_entity.h"

// Sizes typed for the objects of the working selection: the value buttons of the properties
// window call CustomeSizeProcedure with the command in the button's tag and the button's
// index as sub-command (0 the first value: width, length, diameter, thickness; 1 the
// second: height, wall length). The value is asked with the measurement dialog
// (ToolServices.AskCustomSize) unless a wall preset brings it, applied to every object of
// set "0" through the setter of its kind, and wrapped in one undo step.
//
// Commands: 1, 2 walls; 3, 4 rectangles; 5, 6 boxes; 7, 8 lines; 9, 10 circles; 11 the
// picture of image boxes; 12 dimension length; 13 dimension line distance; 14, 15 first and
// second extension line; 16 text boxes; 17 the wall tool's thickness; 18 graphic objects;
// 19 the selected ruler. Any other command only logs.

// ---- setters: each acts on one entity and does nothing (0 / false) to another type

// Walls ("VDPOLYLINE"): which 0 the thickness (vertices 3 and 2 across from 0 and 1), else
// the length (vertices 1 and 2 along the wall); value in real inches, written into label
// field 11 or 12.
long SetPolylineSize(const vd::EntityPtr &wall, long which, double value);
// "VDRECT": mode 0 width, 1 height, 2 both.
long SetRectangleSize(const vd::EntityPtr &entity, long mode, double value);
long SetLineLength(const vd::EntityPtr &entity, double value);
long SetCircleDiameter(const vd::EntityPtr &entity, double value);
// Dimensions: the measured length along the label rotation (field 9) or, aligned, along
// DefPoint1 to DefPoint2; automatic text (data string field 1 = 0) follows the length.
long SetDimensionMainLength(const vd::EntityPtr &dimension, double length);
long SetAlignedDimensionLength(const vd::EntityPtr &dimension, double length);
// Both extension lines get the distance, on the side at rotation - 90 degrees.
long SetDimensionOffset(const vd::EntityPtr &dimension, double distance);
long SetDimensionExtLine1Length(const vd::EntityPtr &dimension, double length);
long SetDimensionExtLine2Length(const vd::EntityPtr &dimension, double length);
// Inserts: scales to the width (which 0) or height, at most maximumScale (1 = 100%); true
// when the requested scale was above the maximum. An insert without size is left alone.
bool SetInsertSize(const vd::EntityPtr &insert, long which, double value, double maximumScale);

// Puts a picture into an image box ("VDIMAGE"): the picture file becomes its image, the
// chosen path (the picture or the PDF it came from) its tool tip; the box keeps its size.
// 0 done, 1 not an image box or the picture cannot be read.
long SetImageBoxFile(const vd::EntityPtr &entity, const QString &chosenPath, const QString &pictureFile);

// ---- the command

// The selection summary's values this command reads and refreshes.
enum class CustomSizeValue { Width, Height, ExtensionLine1, ExtensionLine2 };

// The PDF page picker's answer: Status 0 a page chosen, 1 the file did not load, 2 left
// without OK.
struct PdfPageChoice
{
    long Status = 1;
    long Page = 0;
    long Dpi = 96;
};

// What the command needs of the layers above the editing model (the properties window, the
// file browser, background images) and of the screen. Each entry has a default right for a
// program without that part.
struct CustomSizeHooks
{
    // ---- the selection summary (CurrentSelectionInfo). Defaults: -2 (not applicable).
    std::function<double(CustomSizeValue which)> CommonValue;
    std::function<long()> ScaleReference;
    std::function<void(CustomSizeValue which, double value)> SetCommonValue;
    // Recomputes one common value from set "0" (kind: the object kind of the size getters).
    std::function<void(CustomSizeValue which, long kind)> RecomputeCommonValue;
    std::function<void()> RecomputeImageFileName;
    // Rebuilds the whole summary (AnalyzeSelectionSet("0")).
    std::function<void()> AnalyzeSelection;
    // The common scale percent, shown in the scale caption and slider.
    std::function<double()> ScalePercent;
    std::function<void(double percent)> ShowScaleInProperties;
    std::function<void(int row, const QString &text, bool show)> SetPropertiesPathLabel;

    // ---- pictures: the file browser and the PDF page picker. Defaults: nothing chosen.
    // Full path chosen or ""; typeDescription is the remembered picture type, updated.
    std::function<QString(const QString &currentFile, const QString &startFolder, QString &typeDescription)>
        PickImageFile;
    std::function<PdfPageChoice(const QString &pdfPath)> ChoosePdfPage;
    // 0 rendered (RenderPDFPageToImageFile).
    std::function<long(const QString &pdfPath, long page, long dpi, const QString &outputFile)> RenderPdfPage;
    // Default: SetImageBoxFile.
    std::function<long(const vd::EntityPtr &entity, const QString &chosenPath, const QString &pictureFile)>
        SetImageObjectFile;

    // ---- the screen. Defaults: log the message, nothing else.
    std::function<void(const QString &prompt, bool warning, const QString &title)> ShowMessage;
    std::function<void()> Redraw;
    std::function<void(bool busy)> SetBusyCursor;

    CustomSizeHooks();
};
extern CustomSizeHooks CustomSizeServices;
void ResetCustomSizeServices();

// The limit a graphic object may grow to through this command (1000%).
constexpr double CustomSizeMaximumInsertScale = 10;

void CustomeSizeProcedure(long command, long subCommand, std::optional<double> value = std::nullopt);
