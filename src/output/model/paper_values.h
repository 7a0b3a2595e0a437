#pragma once
#include <QRect>
#include <QString>

// The arithmetic of the paper selection dialog: margin checks, the key filter of its size
// and margin boxes, and the geometry of its page picture. Sizes are inches unless a
// millimetre flag says the box shows millimetres.

// A margin box's text checked against a third of the paper's dimension (portrait sense)
// and the minimum margin: an empty or zero text counts as 0; below the minimum gives the
// minimum, above a third gives that third; the result is formatted whole millimetres or
// inches with two decimals.
QString ValidateMarginText(const QString &text, double dimensionInches, double minimumMarginInches, bool millimeters);


// The page picture: the page box centred in the area with the aspect of the page (width
// and height swapped for landscape), the margin frame inside it, and the work-area texts.
struct PageExampleGeometry
{
    QRect Page;   // left, top, right, bottom as drawn (right = centre + width / 2 - 2)
    QRect Margin; // the margin frame
    int PageWidth = 0, PageHeight = 0; // pixels
    QString WorkWidthText, WorkHeightText;
};
PageExampleGeometry ComputePageExample(const QRect &area, double pageWidth, double pageHeight, long orientation,
                                       long measurementType, double marginLeft, double marginRight, double marginTop,
                                       double marginBottom);

// The sizes a size box of the dialog takes, in its unit: whole millimetres from 50 to 9999, or
// inches to two decimals, the same sizes (1.97 to 393.66): the page setup's own
// (LeastPaperInches, MostPaperInches). A margin box takes from 0 to the same most.
struct PaperBoxRange
{
    double least, most;
    int decimals;
};
PaperBoxRange PaperSizeBoxRange(bool millimeters);

// A number as the dialog shows it: whole millimetres, or inches as plain text.
QString PaperSizeText(double inches, bool millimeters);
// A number typed into a box, in inches (millimetres converted); 0 when not a number.
double PaperBoxInches(const QString &text, bool millimeters);
