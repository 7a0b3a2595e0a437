#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "output/model/pdf_library.h"
#include "platform/error_info.h"
#include "platform/vd/vd_document.h"

// The PDF writer: one isolated page walked in drawing order and drawn into a one-page PDF file
// as lines, arcs, circles, boxes, outlines and fills (hatch patterns as lines), texts and
// images. Inserts and dimensions are drawn from their parts where they stand, so the cost
// grows with the page and the page drawing is left as it was.

struct PdfWriterServices
{
    // Lets pending window events run (Escape, the progress bar).
    std::function<void()> ProcessEvents;
    // The export dialog's Escape flag.
    std::function<bool()> Cancelled;
    // The export progress bar: shown with a caption, then set to a position of 0 to 100.
    std::function<void(const QString &caption)> StartProgress;
    std::function<void(double position)> SetProgress;
    // The PDF library (tests record its calls); QtPdfLibrary when unset.
    std::function<std::unique_ptr<PdfLibrary>()> CreateLibrary;
    // Folder of the temporary picture files of images (TempPath when empty).
    QString TempFolder;
    // Drawing units to points. The export run hands the page over in drawing inches with 72
    // points to the inch here, so dimension styles, hatch patterns and pen widths scale with
    // it as they do on screen; identity for a page already in points.
    vd::Affine2D ToPoints;
    // Passwords and permissions of the PDF file (none unless a password is set).
    PdfProtection Protection;
};

// Writes the page drawing as a PDF file. {0, ""} success; {0, message} the file was not
// saved; {-10, ""} cancelled with Escape (nothing saved); {-n, text} any other failure.
ErrorInfo CreatePDFFromPage(vd::Document &page, long category, double offsetX, double offsetY, const QString &path,
                            const PdfWriterServices &services = {});

// The same walk into any page library (the PDF writer, the EMF writer): a page of width x
// height points, the drawing mapped by toPoints.
ErrorInfo WriteVectorPage(vd::Document &page, double width, double height, const vd::Affine2D &toPoints,
                          const QString &path, PdfLibrary &library, const PdfWriterServices &services = {});

// The save message of a file that could not be written: the file, its folder and the cause.
QString PdfSaveFailedMessage(const QString &path, const QString &cause);

// ---- conversions of the writer ----
// Radians to degrees with two decimals; 360 or more becomes 0; the sign is kept.
double ConvertRadiansToDegrees(double radians);
// The sum, brought once into 0..359 (above 359 less 360, below 0 plus 360).
double RotateDegreesValue(double currentAngle, double rotateValue);
// 360 minus the angle; 0 stays 0.
double GetPDFAngleFromVDAngle(double degrees);
// The arc's angles as the PDF library takes them (clockwise from the top of the page).
void PdfArcAngles(double startRadians, double endRadians, double &start, double &end);
// "Arial", "Arial [Bold]", "Arial [Italic]", "Arial [BoldItalic]".
QString GetPDFFontName(const QString &fontName, bool bold, bool italic);
float GetPDFFontSizeFromTextHeight(double height);
// 6 (centred) gives 1, 2 (right) 2, anything else 0.
long GetPDFTextHorizontalAlignFromVDAlign(long vdTextAlign);
// The dash pattern of a pen style (100 to 123), "" for solid.
QString PdfDashPattern(long penStyle);
// A Windows colour value (red in the lowest byte) as fractions of 255.
void GetPDFRGBFromColor(quint32 colorValue, double &red, double &green, double &blue);
