#pragma once
// The ".vdf" drawing file and its JSON twin.
//
// Container: magic "QVDF\r\n\x1a\n", u16 major and u16 minor version (little-endian), then
// chunks: 4-character tag, u32 flags (bit 0 zlib-compressed, bit 1 optional: a reader that
// does not know the tag skips it), u64 payload length, the payload, and a u32 CRC-32 over
// tag, flags, length and payload. Chunks: "HEAD" (first), "LAYR", "TSTY", "DSTY", one
// "IMAG" per picture, "BLKS", "ENTS", "END " (last). Payloads are CBOR maps and arrays
// with small integer keys; a newer minor version may add keys and optional chunks, which
// readers ignore. A newer major version is refused.
//
// The JSON twin holds the same content with named keys (the field tables in vd_file.cpp),
// so templates and symbol drawings can be written as text and compiled by `vdftool`:
//   {"Format": "QVDF", "Version": [1, 0], "Header": {...}, "Layers": [...], "TextStyles": [...],
//    "DimStyles": [...], "Images": [{"Name", "Data": base64, ...}], "Blocks": [{"Name",
//    "BasePoint", "Entities": [...]}], "Entities": [{"Type": "VDLINE", "Handle": "1F",
//    "Layer", "StartPoint": [x, y], "XProperties": [{"Name", "Code", "Value"}], ...}]}
// Colours are an index, "BYLAYER", "BYBLOCK" or "RGB(r,g,b)"; vertices [x, y, bulge];
// NaN, infinities and -0 are written as the texts "NaN", "Infinity", "-Infinity", "-0".
// Handles may be left out of hand-written files; unknown keys are refused.
#include "platform/vd/vd_core.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

namespace vd {

class Document;

constexpr quint16 kVdfMajor = 1;
constexpr quint16 kVdfMinor = 0;

// Outcome of a file operation: a FileError code (0 success) and a detail text for the log.
struct FileResult
{
    int code = FileError::None;
    QString detail;
    // Reading: true only when every number in the file was seen and each was finite (one
    // that is not is repaired or its object dropped, see vd_damage.h; nonFiniteNumbers says
    // where it stands in the file).
    bool allNumbersFinite = false;
    bool ok() const { return code == FileError::None; }
};

// Reading. On failure the document is left empty. Text starting with "{" is read as JSON.
// Every read ends with repairDamage (vd_damage.h); doc.readDamage() lists what it did.
// What a read does with damaged numbers: repairs them (every file the program opens), or
// keeps them as written (a copy of a document made through its bytes, which must be the
// document as it is; a project, whose open judges its records first, then calls repairDamage).
enum class ReadDamage { Repair, Keep };
FileResult readDrawing(Document &doc, const QByteArray &data, ReadDamage damage = ReadDamage::Repair);
FileResult openDrawing(Document &doc, const QString &path, ReadDamage damage = ReadDamage::Repair);
// Writing: deterministic bytes (the same document gives the same file), atomic save.
// A number that is not finite (NaN, infinite) is refused: writeDrawing throws DrawError,
// saveDrawing returns FileError::BadContent. Reading judges such a number as damage
// (vd_damage.h).
QByteArray writeDrawing(const Document &doc);
FileResult saveDrawing(const Document &doc, const QString &path);

// JSON twin.
QJsonObject drawingToJson(const Document &doc);
FileResult drawingFromJson(Document &doc, const QJsonObject &json, ReadDamage damage = ReadDamage::Repair);
FileResult saveDrawingJson(const Document &doc, const QString &path);

// Document::saveAs to a picture extension (bmp, emf, gif, jpg, jpeg, png, tga, tif, tiff)
// renders the drawing; the rendering layer installs the writer. Without one such a save
// fails with FileError::Unsupported. Any other extension writes a drawing file.
using RasterWriter = std::function<FileResult(const Document &doc, const QString &path, const QString &format)>;
void setRasterWriter(RasterWriter writer);
bool isRasterExtension(const QString &suffix);

// Structure check of a file without keeping it: chunk list and a summary for `vdftool`.
struct ChunkInfo
{
    QByteArray tag;
    quint32 flags = 0;
    quint64 length = 0;
};
FileResult inspectDrawing(const QByteArray &data, quint16 *major, quint16 *minor, QList<ChunkInfo> *chunks);
// Where the file holds numbers that are not finite ("ENTS item 3, field 8"), at most `limit`.
QStringList nonFiniteNumbers(const QByteArray &data, int limit = 20);

// Largest sizes a reader accepts.
constexpr qint64 kMaxFileBytes = 2LL * 1024 * 1024 * 1024 - 1;
constexpr qint64 kMaxChunkBytes = 1LL * 1024 * 1024 * 1024;

quint32 crc32(const char *data, qsizetype size, quint32 crc = 0);

} // namespace vd
