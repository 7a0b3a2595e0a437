#pragma once
#include <QString>

#include <array>

#include "platform/vd/vd_entity.h"

// Choosing a picture file, measuring it and putting it into an image entity.

// Shows the file browser with the picture file types ("Load Image File"), starting where
// the current picture lies (a current path "NO IMAGE SELECTED" counts as none), else in
// startFolder with the remembered type preselected. Returns the full path chosen, or ""
// when cancelled or anything fails. chosenFilter receives the pattern of the type chosen
// (upper case, "*.JPG;*.JPEG"), which a later call accepts as its rememberedFilter.
QString PickImageFile(const QString &currentPath, const QString &startFolder, bool pdfAllowed,
                      const QString &rememberedFilter, QString &chosenFilter);

// Where the browser starts and what it preselects for a current path (the first half of
// PickImageFile).
struct ImagePickerStart
{
    QString Folder;
    QString FileName;
    QString Filter; // the default_filter handed to the browser
};
ImagePickerStart GetImagePickerStart(const QString &currentPath, const QString &startFolder, bool pdfAllowed,
                                     const QString &rememberedFilter);

// Loads the picture to measure it: 0 with its width and height in pixels in size[0] and
// size[1]; 1 when the file cannot be loaded.
long GetImagePixelSize(const QString &path, std::array<long, 2> &size);

// Gives an image entity ("VDIMAGE") a picture file and a label. Returns 0 done; 1 not an
// image entity or the file cannot be loaded; 2 the picture is smaller than the minimum
// width or height (pixels; a size that reads 0 passes), the entity unchanged. With
// sizeToPicture the entity takes the picture's size at the screen's resolution (96 pixels
// to the inch on a standard screen). size receives the pixel size.
long SetImageObjectFile(const vd::EntityPtr &entity, const QString &label, const QString &path, bool sizeToPicture,
                        long minimumWidth, long minimumHeight, std::array<long, 2> &size);

// Whether a measured picture fails the minimums (the test of SetImageObjectFile).
bool IsImageBelowMinimum(long width, long height, long minimumWidth, long minimumHeight);

// Pixels per inch of the screen, horizontally and vertically (96 when unknown).
double ScreenPixelsPerInchX();
double ScreenPixelsPerInchY();
