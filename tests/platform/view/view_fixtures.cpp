/*
 * Builds a 2 x 2 PNG in memory for the picture tests and counts the pixels inside a rectangle that
 * match, or do not match, one colour. Only the RGB bits are compared, so alpha never changes a
 * count.
 */
#include "view_fixtures.h"

#include <QBuffer>

namespace viewtest {

QByteArray tinyPng()
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 255, 0));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 255, 255));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

int countColor(const QImage &img, const QRect &r, QRgb c)
{
    int n = 0;
    const QRect rr = r.intersected(img.rect());
    for (int y = rr.top(); y <= rr.bottom(); ++y)
        for (int x = rr.left(); x <= rr.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
}

int countNot(const QImage &img, const QRect &r, QRgb c)
{
    const QRect rr = r.intersected(img.rect());
    // The area is taken from the rectangle already clipped to the image, so any part of r outside
    // the picture counts as neither matching nor differing.
    return rr.width() * rr.height() - countColor(img, rr, c);
}

} // namespace viewtest
