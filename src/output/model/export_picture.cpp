/*
 * Writes an exported page as a picture file. SaveExportPicture picks the route from the path's
 * extension. Most formats go to the drawing's own saveAs, with the height and quality set on its
 * settings. TGA, GIF, and TIF when Qt has no TIF writer are rendered here by Render and encoded in
 * memory by EncodeTga, EncodeGif or EncodeTiff, then written through a QSaveFile. Each encoder
 * first converts its image to 32-bit RGB, and Put16 and Put32 lay out the little-endian header
 * fields that TGA and TIFF share.
 */
#include "output/model/export_picture.h"
#include "platform/save_file.h"

#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>

#include "platform/view/drawing_control.h"
#include "platform/view/renderer.h"

namespace {

// Low byte first: 0x1234 appends 0x34, then 0x12. Put32 builds on it with the low half first, so
// 0x00010002 becomes 02 00 01 00.
void Put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 255));
    b.append(char(v >> 8));
}

void Put32(QByteArray &b, quint32 v)
{
    Put16(b, quint16(v & 0xFFFF));
    Put16(b, quint16(v >> 16));
}

// The picture covers the whole extents at the requested height, clamped to 1..20000 pixels, and
// the width follows the extents' aspect ratio. Extents 30 wide and 20 high at height 2000 give
// 3000 by 2000 pixels. Empty or zero-height extents give a square picture. The background is
// palette colour 0, and selection look and grips are off, so only the drawing itself shows.
QImage Render(const vd::Document &drawing, int height)
{
    const vd::Box ext = drawing.extents();
    const int h = std::clamp(height, 1, 20000);
    int w = h;
    if (!ext.isEmpty() && ext.height() > 0)
        w = std::clamp(int(std::lround(h * ext.width() / ext.height())), 1, 20000);
    vd::RenderOptions opt;
    opt.antialias = true;
    opt.selectionLook = false;
    opt.grips = false;
    return vd::renderDocumentRegion(drawing, ext, QSize(w, h), vd::qrgbOf(drawing.palette().rgb(0)), opt);
}

} // namespace

// The file is an 18-byte header followed by three bytes per pixel in blue, green, red order, with
// the bottom row first. Width and height are stored as 16-bit fields.
QByteArray EncodeTga(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    out.reserve(18 + img.width() * img.height() * 3);
    out.append(char(0)); // no image id
    out.append(char(0)); // no colour map
    out.append(char(2)); // uncompressed true colour
    // Five zero bytes fill the colour map specification, then the x and y origins are both zero.
    out.append(5, char(0));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint16(img.width()));
    Put16(out, quint16(img.height()));
    out.append(char(24));
    out.append(char(0)); // rows bottom-up
    for (int y = img.height() - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
    }
    return out;
}

// The layout follows from fixed sizes. The header takes 8 bytes and the directory starts at 8,
// taking 2 + 10×12 + 4 = 126 bytes. The three bits-per-sample values sit at 134 and the pixel
// strip starts at 140, holding red, green, blue per pixel with the top row first. A 100 by 50
// picture has a 15000-byte strip and makes a 15140-byte file.
QByteArray EncodeTiff(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const quint32 w = quint32(img.width()), h = quint32(img.height());
    const quint32 dataSize = w * h * 3;
    constexpr quint16 entries = 10;
    const quint32 ifdOffset = 8;
    const quint32 ifdSize = 2 + entries * 12 + 4;
    const quint32 bitsOffset = ifdOffset + ifdSize;
    const quint32 dataOffset = bitsOffset + 6;

    QByteArray out;
    out.append("II", 2);
    Put16(out, 42);
    Put32(out, ifdOffset);
    Put16(out, entries);
    // Each entry takes 12 bytes. A single SHORT sits in the first half of the 4-byte value field
    // and is padded with zero; any other value or offset fills all 4 bytes. The calls below keep
    // the tags in ascending order.
    auto entry = [&out](quint16 tag, quint16 type, quint32 count, quint32 value) {
        Put16(out, tag);
        Put16(out, type);
        Put32(out, count);
        if (type == 3 && count == 1) {
            Put16(out, quint16(value));
            Put16(out, 0);
        } else {
            Put32(out, value);
        }
    };
    entry(256, 4, 1, w);          // width
    entry(257, 4, 1, h);          // height
    entry(258, 3, 3, bitsOffset); // 8 bits per sample
    entry(259, 3, 1, 1);          // no compression
    entry(262, 3, 1, 2);          // RGB
    entry(273, 4, 1, dataOffset); // the strip
    entry(277, 3, 1, 3);          // samples per pixel
    entry(278, 4, 1, h);          // rows per strip
    entry(279, 4, 1, dataSize);   // strip bytes
    entry(284, 3, 1, 1);          // chunky
    Put32(out, 0);                // no further directory
    // Bits-per-sample has a count of 3, so its entry holds an offset. These three values land at
    // bitsOffset because the directory ends exactly there.
    Put16(out, 8);
    Put16(out, 8);
    Put16(out, 8);
    out.reserve(int(dataOffset + dataSize));
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            out.append(char(qRed(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qBlue(line[x])));
        }
    }
    return out;
}

namespace {

// This is giflib's output callback. Its user data is the QByteArray passed to EGifOpen, so the
// whole file collects in memory. Returning the full length reports every byte as taken.
int AppendGifBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

} // namespace

// The first pass gives colours indexes in the order they first appear. At a 257th distinct colour
// it appends a marker entry and stops. A table above 256 entries then sends the picture through
// Qt's dithered 8-bit conversion, whose colour table replaces the exact one.
QByteArray EncodeGif(const QImage &image, QString *detail)
{
    // Plans hold few colours: those stay exact; a picture beyond 256 is dithered to a palette.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> index;
    QVector<QRgb> table;
    QImage img(rgb.size(), QImage::Format_Indexed8);
    for (int y = 0; y < rgb.height() && table.size() <= 256; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *out = img.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            auto it = index.constFind(line[x]);
            if (it == index.cend()) {
                if (table.size() == 256) {
                    table.append(0);
                    break;
                }
                it = index.insert(line[x], int(table.size()));
                table.append(line[x]);
            }
            out[x] = uchar(*it);
        }
    }
    if (table.size() > 256) {
        img = rgb.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
        table = img.colorTable();
    }
    if (img.isNull() || table.isEmpty()) {
        if (detail)
            *detail = QStringLiteral("The picture could not be reduced to 256 colours.");
        return {};
    }
    // The colour depth is the smallest power of two that holds the table: 5 colours give 3 bits
    // and a table padded to 8 entries. A single colour still gets 1 bit and 2 entries.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    table.resize(1 << bits);
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, AppendGifBytes, &error);
    if (!gif) {
        if (detail)
            *detail = QString::fromLatin1(GifErrorString(error));
        return {};
    }
    std::vector<GifColorType> colours(table.size());
    for (int i = 0; i < table.size(); ++i)
        colours[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])), GifByteType(qBlue(table[i]))};
    ColorMapObject *map = GifMakeMapObject(int(colours.size()), colours.data());
    // Rows are written only while every earlier step succeeded. The first failure's giflib message
    // becomes the detail.
    bool ok = map && EGifPutScreenDesc(gif, img.width(), img.height(), bits, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, img.width(), img.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < img.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(img.constScanLine(y)), img.width()) == GIF_OK;
    if (!ok && detail)
        *detail = QString::fromLatin1(GifErrorString(gif->Error));
    GifFreeMapObject(map);
    // The file is closed on every path. A close failure only replaces the detail when nothing
    // failed before it.
    if (EGifCloseFile(gif, &error) != GIF_OK && ok) {
        ok = false;
        if (detail)
            *detail = QString::fromLatin1(GifErrorString(error));
    }
    return ok ? out : QByteArray();
}

bool SaveExportPicture(vd::Document &drawing, const QString &path, int height, int quality, QString *detail)
{
    // "tiff" is folded to "tif", so both extensions take the same route and the Qt writer check
    // uses one name.
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("tiff"))
        suffix = QStringLiteral("tif");
    const bool own = suffix == QLatin1String("tga") || suffix == QLatin1String("gif")
                     || (suffix == QLatin1String("tif") && !QImageWriter::supportedImageFormats().contains("tif"));
    if (!own) {
        // These values stay set on the drawing's settings after the save.
        drawing.settings().imageHeight = height;
        drawing.settings().imageQuality = quality;
        if (drawing.saveAs(path))
            return true;
        if (detail)
            *detail = drawing.lastFileErrorDetail();
        return false;
    }
    const QImage img = Render(drawing, height);
    const QByteArray bytes = suffix == QLatin1String("tga")   ? EncodeTga(img)
                             : suffix == QLatin1String("gif") ? EncodeGif(img, detail)
                                                              : EncodeTiff(img);
    // Only the GIF encoder fills detail, so an empty result from the other encoders returns false
    // with detail unchanged.
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (detail)
            *detail = file.errorString();
        return false;
    }
    // The bytes go to WriteSaveFile, and its result is returned.
    return WriteSaveFile(file, bytes, detail);
}
