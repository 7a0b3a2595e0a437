/*
 * Checks and converts the numbers of the paper selection dialog: margin text clamped to a range,
 * the page picture's pixel rectangles fitted into an area, the range a size box takes, and box
 * text converted to and from inches. The functions share no state. Each takes values in inches and
 * converts to whole millimetres only when its flag says the box shows them.
 */
#include "output/model/paper_values.h"

#include <cmath>

#include "document/model/page_info.h"
#include "platform/qvl/measure.h"

namespace {

double BoxValue(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Empty text, text that is not a number, infinity and NaN all count as 0.
    return ok && std::isfinite(v) ? v : 0.0;
}

QString FormatBox(double value, bool millimeters)
{
    // Millimetres round to whole numbers, so 12.7 gives "13"; inches keep two fixed decimals, so
    // 0.5 gives "0.50".
    if (millimeters)
        return QString::number(std::llround(value));
    return QString::number(value, 'f', 2);
}

QString Rounded(double v, int decimals)
{
    // Rounds to the given decimals, then prints without trailing zeros: 7.456 gives "7.46" and 7.5
    // gives "7.5".
    const double f = std::pow(10.0, decimals);
    return QString::number(std::round(v * f) / f);
}

} // namespace

QString ValidateMarginText(const QString &text, double dimensionInches, double minimumMarginInches, bool millimeters)
{
    // For example, an 11 inch side allows at most 3.67 inches: a text of "5" gives "3.67", while
    // empty or non-numeric text gives the minimum.
    double maximum = dimensionInches / 3.0;
    double minimum = minimumMarginInches;
    if (millimeters) {
        maximum = INCHESTOMILLIMETERS(maximum);
        minimum = INCHESTOMILLIMETERS(minimum);
    }
    const double value = BoxValue(text);
    if (value < minimum)
        return FormatBox(minimum, millimeters);
    if (value > maximum)
        return FormatBox(maximum, millimeters);
    return FormatBox(value, millimeters);
}

PageExampleGeometry ComputePageExample(const QRect &area, double pageWidth, double pageHeight, long orientation,
                                       long measurementType, double marginLeft, double marginRight, double marginTop,
                                       double marginBottom)
{
    PageExampleGeometry g;
    // Only the page size swaps for orientation 2; the margins are used as passed.
    if (orientation == 2)
        std::swap(pageWidth, pageHeight);
    const double workW = pageWidth - marginLeft - marginRight;
    const double workH = pageHeight - marginTop - marginBottom;
    if (measurementType == 1) {
        g.WorkWidthText = QString::number(std::llround(workW * 25.4)) + QStringLiteral(" mm");
        g.WorkHeightText = QString::number(std::llround(workH * 25.4)) + QStringLiteral(" mm");
    } else {
        g.WorkWidthText = Rounded(workW, 2) + QStringLiteral(" inches");
        g.WorkHeightText = Rounded(workH, 2) + QStringLiteral(" inches");
    }
    int areaW = area.width(), areaH = area.height();
    // An even side is made odd so the centre falls on a whole pixel: a 200-pixel width becomes
    // 199, with its centre 99 pixels in.
    if (areaW % 2 == 0)
        --areaW;
    if (areaH % 2 == 0)
        --areaH;
    // Without a usable page or area, only the texts are filled; the sizes stay 0 and the
    // rectangles stay default.
    if (pageWidth <= 0 || pageHeight <= 0 || areaW <= 0 || areaH <= 0)
        return g;
    const double aspect = pageHeight / pageWidth;
    int w, h;
    // The limiting side fills the area: in a 199 by 149 area, an 8.5 by 11 page (aspect 1.294)
    // would need 258 pixels of height, so h = 149 and w = round(149 / 1.294) = 115.
    if (areaH > areaW * aspect) {
        w = areaW;
        h = int(std::lround(areaW * aspect));
    } else {
        h = areaH;
        w = int(std::lround(areaH / aspect));
    }
    const int cx = area.left() + areaW / 2, cy = area.top() + areaH / 2;
    const int left = cx - w / 2, top = cy - h / 2;
    const int right = cx + w / 2 - 2, bottom = cy + h / 2 - 2;
    g.PageWidth = w;
    g.PageHeight = h;
    g.Page = QRect(QPoint(left, top), QPoint(right, bottom));
    // Margins scale with the drawn page: a 0.5 inch left margin on an 8.5 inch page drawn 115
    // pixels wide gives round(6.76) = 7 pixels.
    const int ml = int(std::lround(w * marginLeft / pageWidth));
    const int mr = int(std::lround(w * marginRight / pageWidth));
    const int mt = int(std::lround(h * marginTop / pageHeight));
    const int mb = int(std::lround(h * marginBottom / pageHeight));
    g.Margin = QRect(QPoint(left + ml, top + mt), QPoint(right - mr, bottom - mb));
    return g;
}

PaperBoxRange PaperSizeBoxRange(bool millimeters)
{
    if (millimeters)
        return {double(LeastPaperMillimeters), double(MostPaperMillimeters), 0};
    // Inches are rounded inward to the box's decimals: a least of 1.9685 becomes 1.97 and a most
    // of 393.661 becomes 393.66.
    const double scale = std::pow(10.0, PaperInchDecimals);
    // The least rounded up and the most down to the box's decimals: within the sizes either way.
    return {std::ceil(LeastPaperInches * scale) / scale, std::floor(MostPaperInches * scale) / scale, PaperInchDecimals};
}

QString PaperSizeText(double inches, bool millimeters)
{
    if (millimeters)
        return QString::number(std::llround(INCHESTOMILLIMETERS(inches)));
    // Inches print in Qt's default form, up to six significant digits with no trailing zeros,
    // unlike FormatBox's fixed two decimals.
    return QString::number(inches);
}

double PaperBoxInches(const QString &text, bool millimeters)
{
    const double v = BoxValue(text);
    return millimeters ? MILLIMETERSTOINCHES(v) : v;
}
