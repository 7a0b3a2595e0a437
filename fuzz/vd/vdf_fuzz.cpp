// Fuzzes the drawing file reader. The first byte chooses the mode: raw bytes as a file,
// or the rest of the input put into one chunk of a valid file with a correct checksum,
// so mutations reach the payload decoders instead of stopping at the checksum. A drawing read
// whole holds no damaged number: a second look finds nothing to repair.
#include "platform/vd/vd.h"
#include "seed_drawing.h"

#include <QtEndian>

#include <cstdint>

namespace {
void ReadWhole(vd::Document &doc, const QByteArray &file)
{
    if (vd::readDrawing(doc, file).ok() && !vd::repairDamage(doc).empty())
        __builtin_trap();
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
    static const QByteArray seed = fuzzseed::SeedFile();
    static const QList<fuzzseed::Chunk> chunks = fuzzseed::Chunks(seed);
    if (size == 0 || chunks.isEmpty())
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    vd::Document doc;
    if (data[0] < fuzzseed::kFirstChunkMode) {
        ReadWhole(doc, input);
        return 0;
    }
    // Rebuild the seed with chunk k's payload replaced by the input (unpacked).
    const int k = (data[0] - fuzzseed::kFirstChunkMode) % chunks.size();
    QByteArray file = seed.left(12);
    for (int i = 0; i < chunks.size(); ++i) {
        const fuzzseed::Chunk &c = chunks[i];
        if (i == k)
            AppendChunk(file, c.info.tag, c.info.flags & ~1u, input);
        else
            AppendChunk(file, c.info.tag, c.info.flags, c.payload);
    }
    ReadWhole(doc, file);
    return 0;
}
