#pragma once
// The drawing the fuzz target rebuilds around its input, and the chunks of a drawing file as
// the target takes them; shared by the target and the program that writes its seeds.
#include "platform/vd/vd.h"
#include "sample_doc.h"

#include <QList>

#include <cstdint>

namespace fuzzseed {

// The drawing tests' sample: every entity kind, a nested block, a picture and every kind of
// extended property, so each chunk the input replaces has something to decode.
inline QByteArray SeedFile()
{
    vd::Document doc;
    vdtest::buildSampleDocument(doc);
    return vd::writeDrawing(doc);
}

struct Chunk
{
    vd::ChunkInfo info;
    QByteArray payload; // as stored (packed when info.flags has bit 0)
};

// The chunks of a file in their order; empty when the file does not read.
inline QList<Chunk> Chunks(const QByteArray &file)
{
    QList<vd::ChunkInfo> infos;
    quint16 major = 0, minor = 0;
    if (!vd::inspectDrawing(file, &major, &minor, &infos).ok())
        return {};
    QList<Chunk> chunks;
    qsizetype at = 12; // magic and version
    for (const vd::ChunkInfo &c : infos) {
        chunks.append({c, file.mid(at + 16, qsizetype(c.length))});
        at += 16 + qsizetype(c.length) + 4; // header, payload, checksum
    }
    return chunks;
}

// Inputs whose first byte is below this are read as a whole file; from it on, the byte less
// this picks the seed's chunk (modulo their count) that the rest replaces, unpacked.
constexpr int kFirstChunkMode = 64;

} // namespace fuzzseed
