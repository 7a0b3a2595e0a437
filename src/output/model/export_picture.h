#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/vd/vd_document.h"

// Image files of exported pages. Formats Qt writes go through the drawing's own picture
// save; TGA, TIF and GIF, which Qt cannot write everywhere, are encoded here. The picture is the
// drawing's extents at the given height in pixels, on the background colour.

// Writes the drawing as a picture file; the format from the extension. False on failure
// (detail says why). Written atomically.
bool SaveExportPicture(vd::Document &drawing, const QString &path, int height, int quality, QString *detail = nullptr);

// Uncompressed 24-bit Targa (bottom-up rows).
QByteArray EncodeTga(const QImage &image);
// GIF through giflib: 256 colours at most (exact when the picture has no more). Empty on
// failure (detail says why).
QByteArray EncodeGif(const QImage &image, QString *detail = nullptr);
// Baseline uncompressed RGB TIFF (little-endian, one strip).
QByteArray EncodeTiff(const QImage &image);
