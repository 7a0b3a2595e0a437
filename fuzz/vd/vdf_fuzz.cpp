// Fuzzes the drawing file reader. The first byte chooses the mode: raw bytes as a file,
// or the rest of the input put into one chunk of a valid file with a correct checksum,
// so mutations reach the payload decoders instead of stopping at the checksum.
#include "platform/vd/vd.h"

#include <QtEndian>

#include <cstdint>

namespace {
QByteArray SeedFile()
{
    vd::Document doc;
    doc.layers().add(QStringLiteral("WALLS"));
    auto line = vd::createEntity(vd::EntityKind::Line, &doc);
    line->setLayerName(QStringLiteral("WALLS"));
    line->setLabel(QStringLiteral("1,1,-1"));
    doc.add(line);
    auto text = vd::createEntity(vd::EntityKind::Text, &doc);
    doc.add(text);
    return vd::writeDrawing(doc);
}

void AppendChunk(QByteArray &out, const QByteArray &tag, quint32 flags, const QByteArray &payload)
{
    QByteArray head = tag.left(4).leftJustified(4, ' ');
    char buf[12];
    qToLittleEndian<quint32>(flags, buf);
    qToLittleEndian<quint64>(quint64(payload.size()), buf + 4);
    head.append(buf, 12);
    QByteArray body = head + payload;
    char crc[4];
    qToLittleEndian<quint32>(vd::crc32(body.constData(), body.size()), crc);
    out += body;
    out.append(crc, 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QByteArray seed = SeedFile();
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    vd::Document doc;
    if (data[0] < 64) {
        vd::readDrawing(doc, input);
        return 0;
    }
    // Rebuild the seed with chunk k's payload replaced by the input (uncompressed).
    QList<vd::ChunkInfo> chunks;
    quint16 major = 0, minor = 0;
    if (!vd::inspectDrawing(seed, &major, &minor, &chunks).ok() || chunks.isEmpty())
        return 0;
    const int k = data[0] % chunks.size();
    QByteArray file = seed.left(12);
    qsizetype at = 12;
    for (int i = 0; i < chunks.size(); ++i) {
        const vd::ChunkInfo &c = chunks[i];
        const QByteArray payload = seed.mid(at + 16, qsizetype(c.length));
        if (i == k)
            AppendChunk(file, c.tag, c.flags & ~1u, input);
        else
            AppendChunk(file, c.tag, c.flags, payload);
        at += 16 + qsizetype(c.length) + 4;
    }
    vd::readDrawing(doc, file);
    return 0;
}
