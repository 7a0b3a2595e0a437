/*
 * Reads and writes drawings in two forms: a binary container of CBOR chunks, and a JSON twin that
 * names the same fields through the schema tables. Writing turns the Document's tables and
 * entities into CBOR maps keyed by small integers and refuses non-finite numbers. appendChunk then
 * frames each payload with a tag, flags, length and CRC-32. Reading runs parseContainer first,
 * which checks framing, order and checksums and bounds the unpacked size before inflating
 * anything. FileCodec::read then hands each chunk to a per-table reader; all of them share one
 * Ctx, and begin must run before and finish after. Entities go first through FastMapReader, and an
 * entity it does not take is read again softly through MapReader, whose faults become Damage
 * records.
 */
#include "platform/vd/vd_file.h"
#include "platform/vd/vd_file_fields.h"
#include "platform/save_file.h"
#include "platform/staged_folder.h"

#include "platform/vd/vd_cbor_in.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_slabs.h"
#include "platform/vd/vd_spatial.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <climits>
#include <functional>
#include <cmath>
#include <cstring>

#include <libdeflate.h>

namespace vd {

// ================= CRC-32 (IEEE 802.3, as zlib computes it) =================

quint32 crc32(const char *data, qsizetype size, quint32 crc)
{
    // libdeflate_crc32 takes the running value first, so calls chain: appendChunk and
    // parseContainer feed the header's CRC into the payload's call and get one CRC over both
    // spans.
    return libdeflate_crc32(crc, data, size_t(size));
}

// A reading failure carried out of the nested loaders.
struct LoadError
{
    // A FileError value; guarded copies it unchanged into the FileResult the caller sees.
    int code;
    // The message shown to the user, normally the place (a Where or chunkPlace text) followed by
    // ": " and what was wrong.
    QString detail;
};

namespace {

// The eight signature bytes every binary drawing starts with; parseContainer compares them before
// reading the version.
const char kMagic[8] = {'Q', 'V', 'D', 'F', '\r', '\n', '\x1a', '\n'};
// Chunk flag bit: the payload is qCompress output, a 4-byte big-endian unpacked size followed by a
// zlib stream, and is inflated by inflateBounded.
constexpr quint32 kFlagCompressed = 1;
// Chunk flag bit: a chunk whose tag is not in kChunkOrder is skipped when this bit is set and
// refuses the whole file when it is not; the writer sets it on no chunk.
constexpr quint32 kFlagOptional = 2;
// Tag (4 bytes), flags (4, little-endian) and payload length (8, little-endian). The payload
// follows, then a 4-byte CRC over header and payload, so a chunk spans 16 + length + 4 bytes and
// the empty END chunk 20.
constexpr qsizetype kChunkHeader = 16;
// Bounds the chunk count, so a file of many tiny optional chunks cannot grow the chunk lists
// without limit.
constexpr int kMaxChunks = 1000000;
// Three values per vertex (x, y, bulge), so a vertex list may hold at most 10,000,000 vertices;
// both readers refuse a longer one before building it.
constexpr qint64 kMaxVertexValues = 3LL * 10000000;
// readList puts entities in slabs only when the ENTS list claims at least this many items.
constexpr quint64 kSlabEntities = 5000;

// ---- keys ----
namespace EK {
// Entity map keys as stored in the file; the numbers are the format, so changing one changes what
// old files mean. Keys 18 and 19 name no field, and Count (49) is one past the last key: MapReader
// ignores keys from it on, and FastMapReader refuses them.
enum : int {
    Type = 0, Handle, Layer, Label, Url, ToolTip, PenColor, PenStyle, PenWidth, LineWeight, FillMode, FillColor,
    FillBkColor, HatchBlock, HatchScale, HatchAngle, HighLight, XProps,
    StartPoint = 20, EndPoint, VertexList, InsertionPoint, Width, Height, Rotation, CenterPoint, Radius, StartAngle,
    EndAngle, MajorLength, MinorLength, MajorAngle, TextString, StyleName, HorJustify, VerJustify, Flag, DimType,
    DefPoint1, DefPoint2, LinePosition, DimText, ImageFileName, Display, BlockName, Xscale, Yscale,
    Count
};
}
namespace LK { enum : int { Name = 0, Frozen, Locked, Color, Count }; }
namespace TK { enum : int { Name = 0, Font, Height, Flags, Count }; }
namespace DK {
// Dimension style keys; readDimStyle reads each with a fresh DimStyle's value as the default.
enum : int { Name = 0, TextStyle, TextHeight, ArrowSize, Flag, ColorIndex, DimLineColor, ExtLineColor, TextColor,
             ExtOffset, ExtOvershoot, TextGap, Count };
}
namespace IK { enum : int { Name = 0, FileName, Format, Width, Height, Quality, Data, Count }; }
namespace BK { enum : int { Name = 0, Base, Entities, Count }; }
namespace HK {
// Head keys. Only HandleSeed, EntityCount and Settings build anything on reading (see usedHead).
enum : int { Producer = 0, HandleSeed, EntityCount, BlockCount, LayerCount, TextStyleCount, DimStyleCount, ImageCount,
             Settings, Count };
}
namespace SK {
// Keys of the current settings map nested in the head under HK::Settings.
enum : int { Layer = 0, PenColor, PenStyle, PenWidth, FillMode, FillColor, FillBkColor, TextStyle, DimStyle, HorJustify,
             VerJustify, TextHeight, GridSnap, GridSpacingX, GridSpacingY, GridBaseX, GridBaseY, GridAngle,
             ImageQuality, ImageHeight, Count };
}

// The largest handle the program gives an object, within the whole numbers a file keeps; and
// the largest a file may give, or start its new handles from (the head's seed): the program
// counts new handles up from a file's, one an object, and the room between the two is more
// objects than any plan has, so every later save stays within the first.
constexpr qint64 kMostHandle = qint64(1) << 62;
// 2^62 minus 2^40: the readers take handles from 1 up to this, and a head seed above it counts as
// no seed.
constexpr qint64 kMostFileHandle = kMostHandle - (qint64(1) << 40);

// ---- JSON names and value types of every key ----
using FT = FileFieldType;
using FieldDef = FileField;
using Schema = FileMap;

// One row per entity key: the JSON name and the value type. toJson writes fields in this row order
// and fromJson refuses any name not here, and fieldWords takes its message words from these names.
const FieldDef kEntityFields[] = {
    {EK::Type, "Type", FT::Kind}, {EK::Handle, "Handle", FT::Handle}, {EK::Layer, "Layer", FT::Text},
    {EK::Label, "Label", FT::Text}, {EK::Url, "URL", FT::Text}, {EK::ToolTip, "ToolTip", FT::Text},
    {EK::PenColor, "PenColor", FT::Color}, {EK::PenStyle, "PenStyle", FT::Int}, {EK::PenWidth, "PenWidth", FT::Double},
    {EK::LineWeight, "LineWeight", FT::Int}, {EK::FillMode, "FillMode", FT::Int}, {EK::FillColor, "FillColor", FT::Color},
    {EK::FillBkColor, "FillBkColor", FT::Color}, {EK::HatchBlock, "HatchBlock", FT::Text},
    {EK::HatchScale, "HatchScale", FT::Double}, {EK::HatchAngle, "HatchAngle", FT::Double},
    {EK::HighLight, "HighLight", FT::Int}, {EK::XProps, "XProperties", FT::XProps},
    {EK::StartPoint, "StartPoint", FT::Point}, {EK::EndPoint, "EndPoint", FT::Point},
    {EK::VertexList, "VertexList", FT::Vertices}, {EK::InsertionPoint, "InsertionPoint", FT::Point},
    {EK::Width, "Width", FT::Double}, {EK::Height, "Height", FT::Double}, {EK::Rotation, "Rotation", FT::Double},
    {EK::CenterPoint, "CenterPoint", FT::Point}, {EK::Radius, "Radius", FT::Double},
    {EK::StartAngle, "StartAngle", FT::Double}, {EK::EndAngle, "EndAngle", FT::Double},
    {EK::MajorLength, "MajorLength", FT::Double}, {EK::MinorLength, "MinorLength", FT::Double},
    {EK::MajorAngle, "MajorAngle", FT::Double}, {EK::TextString, "TextString", FT::Text},
    {EK::StyleName, "StyleName", FT::Text}, {EK::HorJustify, "HorJustify", FT::Int},
    {EK::VerJustify, "VerJustify", FT::Int}, {EK::Flag, "Flag", FT::Int}, {EK::DimType, "DimType", FT::Int},
    {EK::DefPoint1, "DefPoint1", FT::Point}, {EK::DefPoint2, "DefPoint2", FT::Point},
    {EK::LinePosition, "LinePosition", FT::Point}, {EK::DimText, "DimText", FT::Text},
    {EK::ImageFileName, "ImageFileName", FT::Text}, {EK::Display, "Display", FT::Int},
    {EK::BlockName, "BlockName", FT::Text}, {EK::Xscale, "Xscale", FT::Double}, {EK::Yscale, "Yscale", FT::Double},
};
// Key, JSON name and type for a layer; the same row layout serves every table below.
const FieldDef kLayerFields[] = {
    {LK::Name, "Name", FT::Text}, {LK::Frozen, "Frozen", FT::Bool}, {LK::Locked, "Locked", FT::Bool},
    {LK::Color, "Color", FT::Color},
};
const FieldDef kTextStyleFields[] = {
    {TK::Name, "Name", FT::Text}, {TK::Font, "FontName", FT::Text}, {TK::Height, "Height", FT::Double},
    {TK::Flags, "Flags", FT::Int},
};
const FieldDef kDimStyleFields[] = {
    {DK::Name, "Name", FT::Text}, {DK::TextStyle, "TextStyle", FT::Text}, {DK::TextHeight, "TextHeight", FT::Double},
    {DK::ArrowSize, "ArrowSize", FT::Double}, {DK::Flag, "Flag", FT::Int}, {DK::ColorIndex, "ColorIndex", FT::Int},
    {DK::DimLineColor, "DimLineColor", FT::Color}, {DK::ExtLineColor, "ExtLineColor", FT::Color},
    {DK::TextColor, "TextColor", FT::Color}, {DK::ExtOffset, "ExtOffset", FT::Double},
    {DK::ExtOvershoot, "ExtOvershoot", FT::Double}, {DK::TextGap, "TextGap", FT::Double},
};
const FieldDef kImageFields[] = {
    {IK::Name, "Name", FT::Text}, {IK::FileName, "FileName", FT::Text}, {IK::Format, "Format", FT::Text},
    {IK::Width, "PixelWidth", FT::Int}, {IK::Height, "PixelHeight", FT::Int}, {IK::Quality, "Quality", FT::Int},
    {IK::Data, "Data", FT::Bytes},
};
const FieldDef kBlockFields[] = {
    {BK::Name, "Name", FT::Text}, {BK::Base, "BasePoint", FT::Point}, {BK::Entities, "Entities", FT::Entities},
};
// The head's JSON fields; Settings nests the kSettingsFields map.
const FieldDef kHeadFields[] = {
    {HK::Producer, "Producer", FT::Text}, {HK::HandleSeed, "HandleSeed", FT::Handle},
    {HK::EntityCount, "EntityCount", FT::Int}, {HK::BlockCount, "BlockCount", FT::Int},
    {HK::LayerCount, "LayerCount", FT::Int}, {HK::TextStyleCount, "TextStyleCount", FT::Int},
    {HK::DimStyleCount, "DimStyleCount", FT::Int}, {HK::ImageCount, "ImageCount", FT::Int},
    {HK::Settings, "Settings", FT::Settings},
};
const FieldDef kSettingsFields[] = {
    {SK::Layer, "Layer", FT::Text}, {SK::PenColor, "PenColor", FT::Color}, {SK::PenStyle, "PenStyle", FT::Int},
    {SK::PenWidth, "PenWidth", FT::Double}, {SK::FillMode, "FillMode", FT::Int}, {SK::FillColor, "FillColor", FT::Color},
    {SK::FillBkColor, "FillBkColor", FT::Color}, {SK::TextStyle, "TextStyle", FT::Text},
    {SK::DimStyle, "DimStyle", FT::Text}, {SK::HorJustify, "HorJustify", FT::Int},
    {SK::VerJustify, "VerJustify", FT::Int}, {SK::TextHeight, "TextHeight", FT::Double},
    {SK::GridSnap, "GridSnap", FT::Bool}, {SK::GridSpacingX, "GridSpacingX", FT::Double},
    {SK::GridSpacingY, "GridSpacingY", FT::Double}, {SK::GridBaseX, "GridBaseX", FT::Double},
    {SK::GridBaseY, "GridBaseY", FT::Double}, {SK::GridAngle, "GridAngle", FT::Double},
    {SK::ImageQuality, "ImageQuality", FT::Int}, {SK::ImageHeight, "ImageHeight", FT::Int},
};

// A pointer and a count over one of the field tables above.
struct SchemaDef
{
    const FieldDef *fields;
    size_t count;
};
// Maps a FileMap to its table; an unlisted value gets an empty table, so toJson writes nothing for
// it and fromJson refuses every key.
SchemaDef schemaOf(Schema s)
{
    switch (s) {
    case Schema::Entity: return {kEntityFields, std::size(kEntityFields)};
    case Schema::Layer: return {kLayerFields, std::size(kLayerFields)};
    case Schema::TextStyle: return {kTextStyleFields, std::size(kTextStyleFields)};
    case Schema::DimStyle: return {kDimStyleFields, std::size(kDimStyleFields)};
    case Schema::Image: return {kImageFields, std::size(kImageFields)};
    case Schema::Block: return {kBlockFields, std::size(kBlockFields)};
    case Schema::Head: return {kHeadFields, std::size(kHeadFields)};
    case Schema::Settings: return {kSettingsFields, std::size(kSettingsFields)};
    }
    return {nullptr, 0};
}

// A point as the two-element array [x, y]; both readers take exactly two numbers back.
QCborValue cborPoint(Pt p) { return QCborArray{p.x, p.y}; }

} // namespace

// The same tables offered to other code as a span, so JSON names and types have one source.
std::span<const FileField> fileFields(FileMap map)
{
    const SchemaDef s = schemaOf(map);
    return {s.fields, s.count};
}

namespace {

// Where a reader is in the file, as its messages name it: formatted only for a message, as
// a drawing has hundreds of thousands of entities and nearly never a fault.
class Where
{
public:
    // The first form holds its text ready; the second keeps kind and index and formats them only
    // when toString is called.
    Where(QString text) : m_text(std::move(text)) {}
    Where(const char *kind, qint64 index) : m_kind(kind), m_index(index) {}
    QString toString() const
    {
        // With a kind set the index form is used: Where("object", 3) gives "object 3"; otherwise
        // the stored text is returned.
        return m_kind ? QString::fromLatin1(m_kind) + QLatin1Char(' ') + QString::number(m_index) : m_text;
    }

private:
    QString m_text;
    const char *m_kind = nullptr;
    qint64 m_index = 0;
};

// Reads the fields of one CBOR map into slots by key, checking each value's type.
class MapReader
{
public:
    // The most slots a map has (the entity's fields); kept in place, as one is read per entity.
    static constexpr int kMaxSlots = 56;

    // A soft reader (an object's map) takes a field of the wrong kind as its default and notes
    // it (faults()): one field no box shows does not lose the user the whole file. A number,
    // a point or the corners read as no number, which repairDamage judges with the rest.
    MapReader(const QCborValue &v, int slots, Where where, bool soft = false) : m_where(std::move(where)), m_soft(soft)
    {
        // m_slots is a fixed array of kMaxSlots values, so a key set larger than that would index
        // past it.
        Q_ASSERT(slots <= kMaxSlots);
        // Not softened: a value that is no map fails even a soft reader, which is why readEntity
        // checks isMap itself before making one.
        if (!v.isMap())
            fail(QStringLiteral("not a map"));
        const QCborMap m = v.toMap();
        for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
            // A non-integer key fails the read in both modes, soft included.
            const QCborValue k = it.key();
            if (!k.isInteger())
                fail(QStringLiteral("a key is not a number"));
            const qint64 key = k.toInteger();
            // Keys beyond ours come from a newer minor version: ignored.
            if (key >= 0 && key < slots)
                m_slots[size_t(key)] = it.value();
        }
    }
    // Throws LoadError with BadContent and a message such as "chunk HEAD: field 2 is not a whole
    // number"; every strict accessor ends here.
    [[noreturn]] void fail(const QString &what) const
    {
        throw LoadError{FileError::BadContent, m_where.toString() + QStringLiteral(": ") + what};
    }
    // A slot never filled stays undefined, so has() is false both for an absent key and for one
    // stored as CBOR undefined.
    bool has(int k) const { return !m_slots[size_t(k)].isUndefined(); }
    const QCborValue &raw(int k) const { return m_slots[size_t(k)]; }
    bool soft() const { return m_soft; }
    // What a soft read took as its default, in words ("its pen colour is "twelve", not a colour: now ...").
    const QStringList &faults() const { return m_faults; }
    void note(const QString &line) const { m_faults << line; }

    // Integers are widened to double. A soft reader answers NaN for any other kind of value,
    // adding no note, and a strict one fails.
    double dbl(int k, double def) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return def;
        // A number that is no number is kept as read: repairDamage judges it with the rest.
        if (v.isDouble())
            return v.toDouble();
        if (v.isInteger())
            return double(v.toInteger());
        if (m_soft)
            return std::numeric_limits<double>::quiet_NaN();
        fail(QStringLiteral("field %1 is not a number").arg(k));
    }
    // A value that is not an integer, or lies outside lo..hi, goes through softly. For example
    // HighLight stored as 5 with range 0 to 2, in a soft read, is noted as "its high light is 5,
    // not a whole number from 0 to 2: now 0" and gives 0.
    qint64 integer(int k, qint64 def, qint64 lo, qint64 hi) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return def;
        if (!v.isInteger())
            return softly(k, QStringLiteral("not a whole number"), QString::number(def), def);
        const qint64 n = v.toInteger();
        if (n < lo || n > hi)
            return softly(k, QStringLiteral("not a whole number from %1 to %2").arg(lo).arg(hi), QString::number(def), def);
        return n;
    }
    // 0 means no handle: finish later gives the entity a new one. A value that is not a whole
    // number from 1 to kMostFileHandle is noted softly as getting a new one, or fails a strict
    // read with "invalid handle".
    quint64 handle(int k) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return 0;
        if (!v.isInteger() || v.toInteger() <= 0 || v.toInteger() > kMostFileHandle)
            return softly(k, QStringLiteral("no handle"), QStringLiteral("a new one"), quint64(0), QStringLiteral("invalid handle"));
        return quint64(v.toInteger());
    }
    // The head's seed: a whole number past what a file may give is none (the objects' handles
    // give it); any other that is no handle is the file's damage, as a handle's is.
    quint64 seed(int k) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        // For example a stored seed of 2^62 lies past kMostFileHandle and reads as 0; readHead
        // then starts the seed at 1, and the entities' own handles raise it.
        if (v.isInteger() && v.toInteger() > kMostFileHandle)
            return 0;
        return handle(k);
    }
    // Only a CBOR true or false is accepted; the integers 0 and 1 go through softly like any other
    // wrong kind.
    bool boolean(int k, bool def) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            return softly(k, QStringLiteral("neither true nor false"), def ? QStringLiteral("true") : QStringLiteral("false"), def);
        return v.toBool();
    }
    // The note shows the default as "none" when it is empty, and in quotes otherwise.
    QString text(int k, const QString &def = QString()) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return def;
        if (!v.isString())
            return softly(k, QStringLiteral("not a text"), def.isEmpty() ? QStringLiteral("none") : QStringLiteral("\"%1\"").arg(def), def);
        return v.toString();
    }
    // toArray on a value that is no array gives an empty array, so the size check rejects it too.
    // A strict read fails; a soft read returns the NaN point without a note.
    Pt point(int k, Pt def = {}) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return def;
        const QCborArray a = v.toArray();
        if (!v.isArray() || a.size() != 2 || !num(a.at(0)) || !num(a.at(1))) {
            // A point that cannot be read places the object nowhere, as one that is no number.
            if (m_soft)
                return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
            fail(QStringLiteral("field %1 is not a point").arg(k));
        }
        return {numVal(a.at(0)), numVal(a.at(1))};
    }
    // The value must be an integer that Color::fromCode accepts; anything else takes the default,
    // or fails a strict read.
    Color color(int k, Color def) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return def;
        Color c;
        if (!v.isInteger() || !Color::fromCode(v.toInteger(), &c))
            return softly(k, QStringLiteral("not a colour"), QStringLiteral("its default"), def);
        return c;
    }
    // Not softened: binary data of the wrong kind fails in both modes. Only readImage calls it,
    // with a strict reader.
    QByteArray bytes(int k) const
    {
        const QCborValue &v = m_slots[size_t(k)];
        if (v.isUndefined())
            return {};
        if (!v.isByteArray())
            fail(QStringLiteral("field %1 is not binary data").arg(k));
        return v.toByteArray();
    }
    // Both CBOR integers and floats count as numbers wherever the readers take a coordinate.
    static bool num(const QCborValue &v) { return v.isDouble() || v.isInteger(); }
    // As stored, also when it is no number (the writer never stores one; repairDamage
    // judges what a damaged file holds).
    static double numVal(const QCborValue &v) { return v.isDouble() ? v.toDouble() : double(v.toInteger()); }
    // why collects the first problem found. Example: a list of 7 values gives "the vertex list has
    // 7 values" before any vertex is read, and a string at index 4 gives "vertex 1 is not a number
    // triple".
    std::vector<Vertex> vertices(int k) const
    {
        const QCborValue &raw = m_slots[size_t(k)];
        const QCborArray a = raw.toArray();
        QString why;
        if (!raw.isArray())
            why = QStringLiteral("the vertex list is not a list");
        else if (a.size() % 3 != 0 || a.size() > kMaxVertexValues)
            why = QStringLiteral("the vertex list has %1 values").arg(a.size());
        // Vertices are collected only while no problem has been found; the loop stops at the first
        // bad triple.
        std::vector<Vertex> vs;
        for (qsizetype i = 0; why.isEmpty() && i < a.size(); i += 3) {
            if (!num(a.at(i)) || !num(a.at(i + 1)) || !num(a.at(i + 2)))
                why = QStringLiteral("vertex %1 is not a number triple").arg(i / 3);
            else
                vs.push_back({numVal(a.at(i)), numVal(a.at(i + 1)), numVal(a.at(i + 2))});
        }
        if (why.isEmpty())
            return vs;
        if (!m_soft)
            fail(why);
        // Corners that cannot be read place the outline nowhere, as corners that are no numbers.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // One vertex at NaN, NaN with bulge 0, so the entity still has an outline that
        // repairDamage can judge.
        return {Vertex{nan, nan, 0}};
    }
    QString where() const { return m_where.toString(); }

private:
    // A field of the wrong kind: noted and its default taken in a soft read, else the read fails.
    template <class T>
    T softly(int k, const QString &notWhat, const QString &now, T def, const QString &failure = QString()) const
    {
        if (!m_soft)
            fail(failure.isEmpty() ? QStringLiteral("field %1 is %2").arg(k).arg(notWhat) : failure);
        m_faults << QStringLiteral("its %1 %2, %3: now %4").arg(fieldWords(k), storedText(m_slots[size_t(k)]), notWhat, now);
        return def;
    }
    // An object's field as a message names it: "PenColor" is "pen color".
    static QString fieldWords(int k);
    // A stored value as a message shows it.
    static QString storedText(const QCborValue &v)
    {
        if (v.isString())
            return QStringLiteral("is \"%1\"").arg(v.toString().left(40));
        if (v.isInteger())
            return QStringLiteral("is %1").arg(v.toInteger());
        if (v.isDouble())
            return QStringLiteral("is %1").arg(v.toDouble(), 0, 'g', 6);
        return QStringLiteral("is unreadable");
    }

    // Where the map was found, formatted only if a message is made.
    Where m_where;
    // Set only by readEntity; the table readers read strictly.
    bool m_soft = false;
    // mutable, so the const accessors can record what a soft read replaced.
    mutable QStringList m_faults;
    // Indexed by key; keys at or beyond the slots count given to the constructor are never stored.
    std::array<QCborValue, kMaxSlots> m_slots;
};

// Only kEntityFields is searched, which is enough since only readEntity makes a soft reader, and
// only soft reads put field words in a note.
QString MapReader::fieldWords(int k)
{
    for (const FieldDef &f : kEntityFields) {
        if (f.key != k)
            continue;
        QString words;
        for (const char *c = f.name; *c; ++c) {
            // A space goes before each uppercase letter that follows a lowercase one: "PenColor"
            // gives "pen color", "DefPoint1" gives "def point1", while "XProperties" gives
            // "xproperties" and "URL" gives "url".
            if (c != f.name && *c >= 'A' && *c <= 'Z' && c[-1] >= 'a' && c[-1] <= 'z')
                words += QLatin1Char(' ');
            words += QChar(QLatin1Char(*c)).toLower();
        }
        return words;
    }
    // A key with no row in the entity table is named by its number.
    return QStringLiteral("field %1").arg(k);
}

// The same reading as MapReader, straight from the bytes of one entity map. It answers
// exactly as MapReader would for every value it accepts; anything else, faults included,
// throws cbor::Unusual and the item is read again through MapReader.
class FastMapReader
{
public:
    // Reads the map at `in`, leaving `in` after it.
    FastMapReader(cbor::Cursor &in, cbor::StringCache &strings, bool &nonFinite) : m_end(in.end), m_strings(strings)
    {
        // pairs must not exceed the bytes left, since each pair takes at least one byte; a larger
        // claim is refused before the loop.
        quint64 pairs;
        if (in.head(pairs) != cbor::Map || pairs > quint64(in.end - in.p))
            throw cbor::Unusual{};
        for (quint64 i = 0; i < pairs; ++i) {
            qint64 key;
            // Keys must be integers from 0 to EK::Count minus 1 and occur once; MapReader handles
            // the other cases and reports them.
            if (!in.integer(key) || key < 0 || key >= EK::Count || m_seen[size_t(key)])
                throw cbor::Unusual{}; // keys of a newer version, repeated keys
            m_seen[size_t(key)] = true;
            // at marks where the value begins; skip then walks past it, setting nonFinite if it
            // passes a number that is not finite.
            const unsigned char *at = in.p;
            in.skip(nonFinite);
            // A value starting with the undefined byte is stored as absent, matching
            // MapReader::has for an undefined value.
            m_slots[size_t(key)] = *at == cbor::kUndefined ? nullptr : at;
        }
    }
    // Throws cbor::Unusual in place of LoadError, so readEntitiesFast stops and readList reads
    // that item again with MapReader.
    [[noreturn]] void fail(const QString &) const { throw cbor::Unusual{}; }
    // Never soft: anything it does not take is read again by MapReader.
    bool soft() const { return false; }
    // Never reached with effect: each call site calls fail first whenever soft() is false, and
    // fail does not return.
    void note(const QString &) const {}
    bool has(int k) const { return m_slots[size_t(k)] != nullptr; }

    // Values are read in place from the stored pointer; a value that cbor::Cursor::number does not
    // take throws.
    double dbl(int k, double def) const
    {
        if (!has(k))
            return def;
        cbor::Cursor c = at(k);
        double d;
        if (!c.number(d))
            throw cbor::Unusual{};
        return d;
    }
    qint64 integer(int k, qint64 def, qint64 lo, qint64 hi) const
    {
        if (!has(k))
            return def;
        cbor::Cursor c = at(k);
        qint64 n;
        if (!c.integer(n) || n < lo || n > hi)
            throw cbor::Unusual{};
        return n;
    }
    // An absent handle gives 0 through integer's default. Any present value outside 1 to
    // kMostFileHandle throws, so the soft path notes it and gives the entity a new handle.
    quint64 handle(int k) const
    {
        const qint64 n = integer(k, 0, 1, kMostFileHandle);
        return quint64(n);
    }
    // Texts pass through the list-wide StringCache, so equal texts share one QString; finish uses
    // this when it looks up each layer once per shared text.
    QString text(int k, const QString &def = QString()) const
    {
        if (!has(k))
            return def;
        cbor::Cursor c = at(k);
        QByteArrayView bytes;
        if (!c.text(bytes))
            throw cbor::Unusual{};
        return m_strings.get(bytes);
    }
    // Exactly a two-element array of two numbers; anything else throws and the item is read again.
    Pt point(int k, Pt def = {}) const
    {
        if (!has(k))
            return def;
        cbor::Cursor c = at(k);
        quint64 n;
        double x, y;
        if (c.head(n) != cbor::Array || n != 2 || !c.number(x) || !c.number(y))
            throw cbor::Unusual{};
        return {x, y};
    }
    // integer over the full qint64 range rejects anything that is not a CBOR integer, and fromCode
    // rejects codes it does not know; both throw.
    Color color(int k, Color def) const
    {
        Color c;
        if (!has(k))
            return def;
        if (!Color::fromCode(integer(k, 0, INT64_MIN, INT64_MAX), &c))
            throw cbor::Unusual{};
        return c;
    }
    // Called only after has() is true. The count must be a multiple of three, at most
    // kMaxVertexValues, and no larger than the bytes left, so a false count cannot allocate past
    // the payload.
    std::vector<Vertex> vertices(int k) const
    {
        cbor::Cursor c = at(k);
        quint64 n;
        if (c.head(n) != cbor::Array || n % 3 != 0 || n > quint64(kMaxVertexValues) || n > quint64(c.end - c.p))
            throw cbor::Unusual{};
        // Sized up front, then each vertex is filled in place in file order: x, y, bulge.
        std::vector<Vertex> vs(size_t(n / 3));
        for (Vertex &v : vs) {
            if (!c.number(v.x) || !c.number(v.y) || !c.number(v.bulge))
                throw cbor::Unusual{};
        }
        return vs;
    }
    // A cursor from the value's start to the payload's end; the slot keeps only the start.
    cbor::Cursor at(int k) const { return {m_slots[size_t(k)], m_end}; }
    // The cache shared by every entity of the list, also used for extended property names and
    // texts.
    cbor::StringCache &strings() const { return m_strings; }

private:
    // The end of the whole payload; every value cursor is bounded by it.
    const unsigned char *m_end;
    cbor::StringCache &m_strings;
    // Start of each key's value, or null when absent or stored as undefined.
    std::array<const unsigned char *, EK::Count> m_slots{};
    // Keys already met in this map; a repeat throws.
    std::array<bool, EK::Count> m_seen{};
};
// MapReader's fixed slot array must hold every key set it is given; these three are the largest.
static_assert(EK::Count <= MapReader::kMaxSlots && HK::Count <= MapReader::kMaxSlots && DK::Count <= MapReader::kMaxSlots);

// Only +0 is treated as the default, so a stored -0.0 is written and read back with its sign.
bool isPlusZero(double v) { return v == 0 && !std::signbit(v); }

} // namespace

// ================= the codec (a friend of the model classes) =================

struct FileCodec
{
    // ---- writing ----
    static QCborMap entity(const Entity &e);
    // Each item is written as [name, code, value].
    static QCborArray xprops(const XPropList &l);
    static QCborMap layer(const Layer &l);
    static QCborMap textStyle(const TextStyle &s);
    static QCborMap dimStyle(const DimStyle &s);
    static QCborMap image(const ImageDef &d);
    static QCborMap block(const Block &b);
    static QCborMap head(const Document &doc);
    static QCborMap settings(const CurrentSettings &s);
    // Builds the whole file in memory; throws DrawError when a number is not finite.
    static QByteArray write(const Document &doc);

    // ---- reading ----
    struct Ctx
    {
        // The document being filled; begin clears it.
        Document &doc;
        // Handles of entities inside blocks; top-level handles live in doc.m_byHandle.
        // readEntityFields checks both for repeats.
        QSet<quint64> handles;
        std::vector<Entity *> unhandled; // entities of authored files without a handle
        // One past the largest handle read, or the head's seed if larger; it becomes the
        // document's handle seed in finish.
        quint64 seed = 1;
        // The head's EntityCount, or -1 when there is none to check.
        qint64 expectedEntities = -1;
        // nameKey forms of each table's names read so far; checkUnique fails on a repeat.
        QSet<QString> layerNames, textStyleNames, dimStyleNames, blockNames, imageNames;
        bool sawHead = false;
        bool nonFinite = false; // a number that is not finite was seen (damage, see repairDamage)
        bool inSlabs = false;   // a large drawing's entities: made in slabs
        // finish runs repairDamage only when this is ReadDamage::Repair.
        ReadDamage damage = ReadDamage::Repair;
        std::vector<Damage> faults; // the objects read in part, or left out (readEntity)
        qint64 lostEntities = 0;    // of the drawing's own, left out
    };
    // An object's map, read softly: what a field cannot hold is noted in ctx.faults; none
    // when nothing tells what object it is.
    static EntityPtr readEntity(Ctx &ctx, const QCborValue &v, const Where &where, const QString &block = QString());
    // One body for both readers: FastMapReader throws on anything unusual, and MapReader reads
    // softly and notes faults.
    template <class Reader>
    static EntityPtr readEntityFields(Ctx &ctx, const Reader &r);
    static void readXprops(XPropList &l, const MapReader &r);
    static void readXprops(XPropList &l, const FastMapReader &r);
    // blocks selects BLKS (readBlock per item) or ENTS (top-level entities).
    static bool readList(Ctx &ctx, const QByteArray &payload, const QString &where, bool blocks);
    // Reads from byte offset first of the payload; done counts the entities already added when it
    // stops.
    static bool readEntitiesFast(Ctx &ctx, const QByteArray &payload, qsizetype first, quint64 count, int &done);
    static void readLayer(Ctx &ctx, const QCborValue &v, int i);
    static void readTextStyle(Ctx &ctx, const QCborValue &v, int i);
    static void readDimStyle(Ctx &ctx, const QCborValue &v, int i);
    static void readImage(Ctx &ctx, const QCborValue &v, int i);
    static void readBlock(Ctx &ctx, const QCborValue &v, int i);
    static void readHead(Ctx &ctx, const QCborValue &v);
    static CurrentSettings readSettings(const QCborValue &v);
    static void addTopLevel(Ctx &ctx, const EntityPtr &e);
    static void begin(Ctx &ctx);
    static void finish(Ctx &ctx);
    static bool read(Document &doc, const QByteArray &data, ReadDamage damage);
    static void readJson(Document &doc, const QJsonObject &json, ReadDamage damage);
};

// The value's form follows the code: text, one double, three doubles for a point, and any other
// code an integer from m_i.
QCborArray FileCodec::xprops(const XPropList &l)
{
    QCborArray a;
    for (const XProp &p : l.items()) {
        QCborValue v;
        // Point stores three values; both readers require exactly three.
        switch (p.m_code) {
        case XCode::Text: v = p.m_text; break;
        case XCode::Double: v = p.m_d[0]; break;
        case XCode::Point: v = QCborArray{p.m_d[0], p.m_d[1], p.m_d[2]}; break;
        default: v = qint64(p.m_i);
        }
        a.append(QCborArray{p.m_name, p.m_code, v});
    }
    return a;
}

// Writes only values that differ from the defaults readEntityFields uses, so a missing key reads
// back as the same value: layer "0", pen and fill colour by layer, background index 0, hatch scale
// 1, and zero for the rest.
QCborMap FileCodec::entity(const Entity &e)
{
    QCborMap m;
    m.insert(EK::Type, int(e.m_kind));
    if (e.m_handle)
        m.insert(EK::Handle, qint64(e.m_handle));
    // The read default for Layer is "0", so it is omitted here.
    if (e.m_layer != QLatin1String("0"))
        m.insert(EK::Layer, e.m_layer);
    if (!e.m_label.isEmpty())
        m.insert(EK::Label, e.m_label);
    if (!e.m_url.isEmpty())
        m.insert(EK::Url, e.m_url);
    if (!e.m_toolTip.isEmpty())
        m.insert(EK::ToolTip, e.m_toolTip);
    if (e.m_penColor != Color::byLayer())
        m.insert(EK::PenColor, e.m_penColor.toCode());
    if (e.m_penStyle)
        m.insert(EK::PenStyle, e.m_penStyle);
    // isPlusZero keeps -0.0 in the file, since reading an absent width gives +0.
    if (!isPlusZero(e.m_penWidth))
        m.insert(EK::PenWidth, e.m_penWidth);
    if (e.m_lineWeight)
        m.insert(EK::LineWeight, e.m_lineWeight);
    if (e.m_fillMode)
        m.insert(EK::FillMode, e.m_fillMode);
    if (e.m_fillColor != Color::byLayer())
        m.insert(EK::FillColor, e.m_fillColor.toCode());
    // Matches the reader's default Color::index(0).
    if (e.m_fillBkColor != Color::index(0))
        m.insert(EK::FillBkColor, e.m_fillBkColor.toCode());
    if (!e.m_hatchBlock.isEmpty())
        m.insert(EK::HatchBlock, e.m_hatchBlock);
    if (e.m_hatchScale != 1 || std::signbit(e.m_hatchScale))
        m.insert(EK::HatchScale, e.m_hatchScale);
    if (!isPlusZero(e.m_hatchAngle))
        m.insert(EK::HatchAngle, e.m_hatchAngle);
    if (e.m_highLight)
        m.insert(EK::HighLight, e.m_highLight);
    if (!e.m_xprops.isEmpty())
        m.insert(EK::XProps, xprops(e.m_xprops));

    // Geometry is written for every kind, defaults included; only the common fields above are
    // elided.
    switch (e.m_kind) {
    case EntityKind::Line: {
        const auto &l = static_cast<const LineEnt &>(e);
        m.insert(EK::StartPoint, cborPoint(l.startPoint()));
        m.insert(EK::EndPoint, cborPoint(l.endPoint()));
        break;
    }
    case EntityKind::Polyline: {
        const auto &p = static_cast<const PolylineEnt &>(e);
        QCborArray a;
        for (const Vertex &v : p.vertices()) {
            a.append(v.x);
            a.append(v.y);
            a.append(v.bulge);
        }
        m.insert(EK::VertexList, a);
        break;
    }
    // Rect and Image share the RectEnt fields; an image adds its file name and display value.
    case EntityKind::Rect:
    case EntityKind::Image: {
        const auto &r = static_cast<const RectEnt &>(e);
        m.insert(EK::InsertionPoint, cborPoint(r.insertionPoint()));
        m.insert(EK::Width, r.width());
        m.insert(EK::Height, r.height());
        m.insert(EK::Rotation, r.rotation());
        if (e.m_kind == EntityKind::Image) {
            const auto &i = static_cast<const ImageEnt &>(e);
            m.insert(EK::ImageFileName, i.imageFileName());
            m.insert(EK::Display, i.display());
        }
        break;
    }
    case EntityKind::Circle: {
        const auto &c = static_cast<const CircleEnt &>(e);
        m.insert(EK::CenterPoint, cborPoint(c.centerPoint()));
        m.insert(EK::Radius, c.radius());
        break;
    }
    case EntityKind::Arc: {
        const auto &a = static_cast<const ArcEnt &>(e);
        m.insert(EK::CenterPoint, cborPoint(a.centerPoint()));
        m.insert(EK::Radius, a.radius());
        m.insert(EK::StartAngle, a.startAngle());
        m.insert(EK::EndAngle, a.endAngle());
        break;
    }
    case EntityKind::Ellipse: {
        const auto &el = static_cast<const EllipseEnt &>(e);
        m.insert(EK::CenterPoint, cborPoint(el.centerPoint()));
        m.insert(EK::MajorLength, el.majorLength());
        m.insert(EK::MinorLength, el.minorLength());
        m.insert(EK::MajorAngle, el.majorAngle());
        m.insert(EK::StartAngle, el.startAngle());
        m.insert(EK::EndAngle, el.endAngle());
        break;
    }
    case EntityKind::Text: {
        const auto &t = static_cast<const TextEnt &>(e);
        m.insert(EK::InsertionPoint, cborPoint(t.insertionPoint()));
        m.insert(EK::TextString, t.textString());
        m.insert(EK::Height, t.height());
        m.insert(EK::StyleName, t.styleName());
        m.insert(EK::HorJustify, t.horJustify());
        m.insert(EK::VerJustify, t.verJustify());
        m.insert(EK::Rotation, t.rotation());
        m.insert(EK::Flag, t.flag());
        break;
    }
    case EntityKind::Dimension: {
        const auto &d = static_cast<const DimensionEnt &>(e);
        m.insert(EK::DimType, d.dimType());
        m.insert(EK::DefPoint1, cborPoint(d.defPoint1()));
        m.insert(EK::DefPoint2, cborPoint(d.defPoint2()));
        m.insert(EK::LinePosition, cborPoint(d.linePosition()));
        m.insert(EK::Rotation, d.rotation());
        m.insert(EK::DimText, d.dimText());
        m.insert(EK::StyleName, d.styleName());
        break;
    }
    case EntityKind::Insert: {
        const auto &i = static_cast<const InsertEnt &>(e);
        m.insert(EK::BlockName, i.blockName());
        m.insert(EK::InsertionPoint, cborPoint(i.insertionPoint()));
        m.insert(EK::Xscale, i.xScale());
        m.insert(EK::Yscale, i.yScale());
        m.insert(EK::Rotation, i.rotation());
        break;
    }
    }
    return m;
}

// Table maps always write every field; the readers' defaults apply only to hand-written files.
QCborMap FileCodec::layer(const Layer &l)
{
    QCborMap m;
    m.insert(LK::Name, l.m_name);
    m.insert(LK::Frozen, l.m_frozen);
    m.insert(LK::Locked, l.m_locked);
    m.insert(LK::Color, l.m_color.toCode());
    return m;
}

QCborMap FileCodec::textStyle(const TextStyle &s)
{
    QCborMap m;
    m.insert(TK::Name, s.name());
    m.insert(TK::Font, s.fontName());
    m.insert(TK::Height, s.height());
    m.insert(TK::Flags, s.flags());
    return m;
}

QCborMap FileCodec::dimStyle(const DimStyle &s)
{
    QCborMap m;
    m.insert(DK::Name, s.name());
    m.insert(DK::TextStyle, s.textStyleName());
    m.insert(DK::TextHeight, s.textHeight());
    m.insert(DK::ArrowSize, s.arrowSize());
    m.insert(DK::Flag, s.flag());
    m.insert(DK::ColorIndex, s.colorIndex());
    m.insert(DK::DimLineColor, s.dimLineColor().toCode());
    m.insert(DK::ExtLineColor, s.extLineColor().toCode());
    m.insert(DK::TextColor, s.textColor().toCode());
    m.insert(DK::ExtOffset, s.extOffset());
    m.insert(DK::ExtOvershoot, s.extOvershoot());
    m.insert(DK::TextGap, s.textGap());
    return m;
}

QCborMap FileCodec::image(const ImageDef &d)
{
    QCborMap m;
    m.insert(IK::Name, d.m_name);
    m.insert(IK::FileName, d.m_fileName);
    m.insert(IK::Format, d.m_format);
    m.insert(IK::Width, d.m_width);
    m.insert(IK::Height, d.m_height);
    m.insert(IK::Quality, d.m_quality);
    m.insert(IK::Data, d.m_data);
    return m;
}

QCborMap FileCodec::block(const Block &b)
{
    QCborMap m;
    m.insert(BK::Name, b.name());
    m.insert(BK::Base, cborPoint(b.basePoint()));
    QCborArray ents;
    for (const EntityPtr &e : b.entities())
        ents.append(entity(*e));
    m.insert(BK::Entities, ents);
    return m;
}

QCborMap FileCodec::settings(const CurrentSettings &s)
{
    QCborMap m;
    m.insert(SK::Layer, s.layer);
    m.insert(SK::PenColor, s.penColor.toCode());
    m.insert(SK::PenStyle, s.penStyle);
    m.insert(SK::PenWidth, s.penWidth);
    m.insert(SK::FillMode, s.fillMode);
    m.insert(SK::FillColor, s.fillColor.toCode());
    m.insert(SK::FillBkColor, s.fillBkColor.toCode());
    m.insert(SK::TextStyle, s.textStyle);
    m.insert(SK::DimStyle, s.dimStyle);
    m.insert(SK::HorJustify, s.horJustify);
    m.insert(SK::VerJustify, s.verJustify);
    m.insert(SK::TextHeight, s.textHeight);
    m.insert(SK::GridSnap, s.gridSnap);
    m.insert(SK::GridSpacingX, s.gridSpacingX);
    m.insert(SK::GridSpacingY, s.gridSpacingY);
    m.insert(SK::GridBaseX, s.gridBaseX);
    m.insert(SK::GridBaseY, s.gridBaseY);
    m.insert(SK::GridAngle, s.gridAngle);
    m.insert(SK::ImageQuality, s.imageQuality);
    m.insert(SK::ImageHeight, s.imageHeight);
    return m;
}

// Every count is written, but reading uses only EntityCount, which finish compares with the
// entities read plus those left out.
QCborMap FileCodec::head(const Document &doc)
{
    QCborMap m;
    m.insert(HK::Producer, QStringLiteral("Quorvel"));
    // Cast to a signed 64-bit integer; a seed above kMostFileHandle is read back as no seed.
    m.insert(HK::HandleSeed, qint64(doc.m_handleSeed));
    m.insert(HK::EntityCount, doc.count());
    m.insert(HK::BlockCount, doc.m_blocks.namedCount());
    m.insert(HK::LayerCount, doc.m_layers.count());
    m.insert(HK::TextStyleCount, doc.m_textStyles.count());
    m.insert(HK::DimStyleCount, doc.m_dimStyles.count());
    m.insert(HK::ImageCount, doc.m_images.count());
    m.insert(HK::Settings, settings(doc.m_settings));
    return m;
}

namespace {

// Little-endian, as parseContainer reads the version back with qFromLittleEndian.
void putLE16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// The payload is taken by value so it can be replaced by its compressed form.
void appendChunk(QByteArray &out, const char *tag, QByteArray payload, bool compress)
{
    quint32 flags = 0;
    // Compression is asked for and only applied above 256 bytes, at the fastest level; e.g. a
    // 100-byte layer list stays plain and its chunk takes 16 + 100 + 4 = 120 bytes.
    if (compress && payload.size() > 256) {
        payload = qCompress(payload, 1);
        flags |= kFlagCompressed;
    }
    char hdr[kChunkHeader];
    std::memcpy(hdr, tag, 4);
    qToLittleEndian(flags, hdr + 4);
    // The length written is that of the stored payload, compressed or not; the unpacked size sits
    // in qCompress's own 4-byte prefix.
    qToLittleEndian(quint64(payload.size()), hdr + 8);
    // The CRC covers the 16 header bytes and then the payload, as parseContainer recomputes it.
    quint32 crc = crc32(hdr, kChunkHeader);
    crc = crc32(payload.constData(), payload.size(), crc);
    char tail[4];
    qToLittleEndian(crc, tail);
    out.append(hdr, kChunkHeader);
    out.append(payload);
    out.append(tail, 4);
}

QByteArray cborBytes(const QCborValue &v) { return v.toCbor(); }

// The first number that is not finite in a value tree, as a path of keys and indexes.
bool findNonFinite(const QCborValue &v, QString &path)
{
    // Only floats can fail; integers, texts and the rest are finite by kind.
    if (v.isDouble())
        return !std::isfinite(v.toDouble());
    // The path is built while unwinding, by prepending, so it reads from the outside in: a NaN at
    // index 1 of field 20 gives ", field 20, value 1".
    if (v.isArray()) {
        const QCborArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            if (findNonFinite(a.at(i), path)) {
                path.prepend(QStringLiteral(", value %1").arg(i));
                return true;
            }
    } else if (v.isMap()) {
        const QCborMap m = v.toMap();
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            if (findNonFinite(it.value(), path)) {
                // Integer keys print as numbers; any other key prints as its text form.
                path.prepend(QStringLiteral(", field %1").arg(it.key().isInteger() ? QString::number(it.key().toInteger())
                                                                                  : it.key().toString()));
                return true;
            }
    }
    return false;
}

// The head as the reader uses it: the producer and the counts of blocks, layers, styles and
// images are written for other readers and build nothing here, so whatever number stands
// there is no damage.
QCborValue usedHead(const QCborValue &head)
{
    if (!head.isMap())
        return head;
    QCborMap m = head.toMap();
    // HandleSeed, EntityCount and Settings stay, as readHead uses them.
    for (int key : {int(HK::Producer), int(HK::BlockCount), int(HK::LayerCount), int(HK::TextStyleCount),
                    int(HK::DimStyleCount), int(HK::ImageCount)})
        m.remove(key);
    return m;
}

// Writing refuses NaN and infinite numbers: a reader elsewhere could not use them.
const QCborValue &requireFinite(const QCborValue &v, const QString &what)
{
    // Throws DrawError Overflow with the place, e.g. "(entity <handle>, field 27, value 0)";
    // otherwise the same value is returned so the call can be chained.
    QString path;
    if (findNonFinite(v, path))
        throw DrawError(DrawError::Overflow, QStringLiteral("The drawing holds a number that is not finite (%1%2).").arg(what, path));
    return v;
}

} // namespace

// The version follows the signature as two little-endian 16-bit numbers at bytes 8 to 11; the
// chunks then follow in kChunkOrder, the order parseContainer requires.
QByteArray FileCodec::write(const Document &doc)
{
    QByteArray out;
    out.append(kMagic, 8);
    putLE16(out, kVdfMajor);
    putLE16(out, kVdfMinor);

    // HEAD is never compressed.
    appendChunk(out, "HEAD", cborBytes(requireFinite(head(doc), QStringLiteral("header"))), false);
    QCborArray layers;
    for (const auto &l : doc.m_layers)
        layers.append(requireFinite(layer(*l), QStringLiteral("layer ") + l->name()));
    appendChunk(out, "LAYR", cborBytes(layers), true);
    QCborArray ts;
    for (const auto &s : doc.m_textStyles)
        ts.append(requireFinite(textStyle(*s), QStringLiteral("text style ") + s->name()));
    appendChunk(out, "TSTY", cborBytes(ts), true);
    QCborArray ds;
    for (const auto &s : doc.m_dimStyles)
        ds.append(requireFinite(dimStyle(*s), QStringLiteral("dimension style ") + s->name()));
    appendChunk(out, "DSTY", cborBytes(ds), true);
    // Pictures are stored as loaded; compressing PNG or JPEG bytes gains nothing.
    for (const auto &d : doc.m_images)
        appendChunk(out, "IMAG", cborBytes(image(*d)), d->m_format == QLatin1String("bmp") || d->m_format.isEmpty());

    {
        // Blocks and entities are streamed into one buffer, so the whole list never exists as a
        // QCborArray.
        QByteArray buf;
        QCborStreamWriter w(&buf);
        // A definite-length array: namedCount must equal the number of blocks the loop writes,
        // that is, those that are not built in.
        w.startArray(quint64(doc.m_blocks.namedCount()));
        for (const auto &b : doc.m_blocks)
            if (!b->isBuiltIn())
                requireFinite(QCborValue(block(*b)), QStringLiteral("block ") + b->name()).toCbor(w);
        w.endArray();
        appendChunk(out, "BLKS", buf, true);
    }
    {
        QByteArray buf;
        // A guess of 96 bytes per entity, to avoid regrowing the buffer.
        buf.reserve(qsizetype(doc.count()) * 96);
        QCborStreamWriter w(&buf);
        // Null slots of m_entities are skipped below, so doc.count() has to count only the others
        // for the declared length to hold.
        w.startArray(quint64(doc.count()));
        for (const EntityPtr &e : doc.m_entities)
            if (e)
                requireFinite(QCborValue(entity(*e)), QStringLiteral("entity ") + e->handle()).toCbor(w);
        w.endArray();
        appendChunk(out, "ENTS", buf, true);
    }
    // The empty END chunk closes the file; the reader refuses any byte after it.
    appendChunk(out, "END ", QByteArray(), false);
    return out;
}

// ---- reading ----

void FileCodec::readXprops(XPropList &l, const MapReader &r)
{
    // Reached only when the XProps key is present.
    const QCborValue &v = r.raw(EK::XProps);
    if (!v.isArray()) {
        if (!r.soft())
            r.fail(QStringLiteral("extended properties are not a list"));
        r.note(QStringLiteral("its values (extended properties) are not a list: removed"));
        return;
    }
    const QCborArray a = v.toArray();
    for (qsizetype i = 0; i < a.size(); ++i) {
        // toArray on a value that is no array gives an empty array, so such an item fails the
        // named test.
        const QCborArray item = a.at(i).toArray();
        const bool named = a.at(i).isArray() && item.size() == 3 && item.at(0).isString();
        // Without a text name or an integer code the item cannot be kept; a soft read drops it
        // with a note numbered from 1, e.g. "its value 3 has no name" for index 2.
        if (!named || !item.at(1).isInteger()) {
            if (!r.soft())
                r.fail(QStringLiteral("extended property %1 is malformed").arg(i));
            r.note(named ? QStringLiteral("its value \"%1\" is kept in no form a value has: removed").arg(item.at(0).toString())
                         : QStringLiteral("its value %1 has no name: removed").arg(i + 1));
            continue;
        }
        const int code = int(item.at(1).toInteger());
        // The code must be one XCode::isValid accepts and must fit in an int unchanged; a larger
        // integer does not count as known.
        const bool known = XCode::isValid(code) && item.at(1).toInteger() == code;
        if (!known && !r.soft())
            r.fail(QStringLiteral("extended property %1 has the unknown type code %2").arg(i).arg(item.at(1).toInteger()));
        // An unknown code starts as Text so the switch has a form to fill; the block after the
        // switch then re-forms the value from what is stored.
        XProp p(item.at(0).toString(), known ? code : XCode::Text);
        const QCborValue val = item.at(2);
        QString fault;
        switch (p.m_code) {
        case XCode::Text:
            if (!val.isString())
                fault = QStringLiteral("extended property %1 is not a text").arg(i);
            p.m_text = val.toString();
            break;
        case XCode::Double:
            if (!MapReader::num(val))
                fault = QStringLiteral("extended property %1 is not a number").arg(i);
            else
                p.m_d[0] = MapReader::numVal(val);
            break;
        case XCode::Point: {
            const QCborArray pt = val.toArray();
            if (!val.isArray() || pt.size() != 3 || !MapReader::num(pt.at(0)) || !MapReader::num(pt.at(1)) || !MapReader::num(pt.at(2)))
                fault = QStringLiteral("extended property %1 is not a point").arg(i);
            else
                for (int k = 0; k < 3; ++k)
                    p.m_d[k] = MapReader::numVal(pt.at(k));
            break;
        }
        default: {
            // Int16 takes -32768 to 32767; every other code reaching here takes the 32-bit range.
            const qint64 lo = code == XCode::Int16 ? -32768 : -2147483648LL;
            const qint64 hi = code == XCode::Int16 ? 32767 : 2147483647LL;
            if (!val.isInteger() || val.toInteger() < lo || val.toInteger() > hi)
                fault = QStringLiteral("extended property %1 is not a whole number in range").arg(i);
            else
                p.m_i = qint32(val.toInteger());
        }
        }
        // In a soft read, a value of the wrong form or with an unknown code is kept in the form it
        // is stored in. Example: code Int16 with 40000 is out of range and becomes a Double 40000.
        // A value that is neither text, number nor three-number point is dropped with a note.
        if (!fault.isEmpty() || !known) {
            if (!r.soft())
                r.fail(fault);
            // Kept in the form that holds what is stored: its record judges it by its name
            // (a text where a whole number goes is told there, with the record's words).
            if (val.isString()) {
                p = XProp(item.at(0).toString(), XCode::Text);
                p.m_text = val.toString();
            } else if (MapReader::num(val)) {
                p = XProp(item.at(0).toString(), XCode::Double);
                p.m_d[0] = MapReader::numVal(val);
            } else if (const QCborArray pt = val.toArray(); val.isArray() && pt.size() == 3 && MapReader::num(pt.at(0))
                                                            && MapReader::num(pt.at(1)) && MapReader::num(pt.at(2))) {
                p = XProp(item.at(0).toString(), XCode::Point);
                for (int k = 0; k < 3; ++k)
                    p.m_d[k] = MapReader::numVal(pt.at(k));
            } else {
                r.note(QStringLiteral("its value \"%1\" is kept in no form a value has: removed").arg(item.at(0).toString()));
                continue;
            }
        }
        l.m_items.push_back(std::move(p));
    }
    // Items were pushed straight into m_items, so the list's index is marked stale.
    l.m_indexValid = false;
}

void FileCodec::readXprops(XPropList &l, const FastMapReader &r)
{
    // The same layout as the MapReader version, but any departure throws cbor::Unusual, so that
    // version reads the whole entity again and notes what it finds.
    cbor::Cursor c = r.at(EK::XProps);
    quint64 n;
    // The count must fit in the bytes left before anything is reserved.
    if (c.head(n) != cbor::Array || n > quint64(c.end - c.p))
        throw cbor::Unusual{};
    l.m_items.reserve(size_t(n));
    for (quint64 i = 0; i < n; ++i) {
        quint64 parts;
        QByteArrayView name;
        qint64 code;
        // Each item must be a three-element array opening with a text name and a code that is
        // valid and fits in an int.
        if (c.head(parts) != cbor::Array || parts != 3 || !c.text(name) || !c.integer(code) || !XCode::isValid(int(code))
            || code != int(code))
            throw cbor::Unusual{};
        XProp p(r.strings().get(name), int(code));
        switch (code) {
        case XCode::Text: {
            QByteArrayView text;
            if (!c.text(text))
                throw cbor::Unusual{};
            p.m_text = r.strings().get(text);
            break;
        }
        case XCode::Double:
            if (!c.number(p.m_d[0]))
                throw cbor::Unusual{};
            break;
        case XCode::Point:
            if (c.head(parts) != cbor::Array || parts != 3)
                throw cbor::Unusual{};
            // One number is read into each element of m_d.
            for (double &d : p.m_d) {
                if (!c.number(d))
                    throw cbor::Unusual{};
            }
            break;
        default: {
            // The same ranges as the MapReader version, but a value outside them throws instead of
            // being kept as a double.
            const qint64 lo = code == XCode::Int16 ? -32768 : -2147483648LL;
            const qint64 hi = code == XCode::Int16 ? 32767 : 2147483647LL;
            qint64 v;
            if (!c.integer(v) || v < lo || v > hi)
                throw cbor::Unusual{};
            p.m_i = qint32(v);
        }
        }
        l.m_items.push_back(std::move(p));
    }
    l.m_indexValid = false;
}

EntityPtr FileCodec::readEntity(Ctx &ctx, const QCborValue &v, const Where &where, const QString &block)
{
    // An object left out is named by its place and, when it has one, its handle.
    const auto lost = [&](const QStringList &why) {
        // E.g. "object 4 of the drawing (handle 2A)": the place, the owner, and the handle in
        // uppercase hex when the map holds a positive integer handle.
        QString what = where.toString() + (block.isEmpty() ? QStringLiteral(" of the drawing") : QStringLiteral(" in block \"%1\"").arg(block));
        if (const QCborValue h = v.toMap().value(EK::Handle); v.isMap() && h.isInteger() && h.toInteger() > 0)
            what += QStringLiteral(" (handle %1)").arg(QString::number(h.toInteger(), 16).toUpper());
        // true marks an object left out; it carries no entity, only its place and the reasons.
        ctx.faults.push_back(Damage{true, nullptr, QString(), what, why});
    };
    // Checked here because MapReader's constructor fails even a soft read on a value that is no
    // map.
    if (!v.isMap()) {
        lost({QStringLiteral("it cannot be read as an object")});
        return nullptr;
    }
    // Soft: fields of the wrong kind take defaults and are noted, so one bad field does not stop
    // the file from opening.
    const MapReader r(v, EK::Count, Where(where), true);
    EntityPtr e = readEntityFields(ctx, r);
    // A null entity means its kind could not be told; the reader's notes explain why. An entity
    // made with notes is recorded as read in part, with its block name.
    if (!e)
        lost(r.faults());
    else if (!r.faults().isEmpty())
        ctx.faults.push_back(Damage{false, e, block, QString(), r.faults()});
    return e;
}

// The context changes only once the whole entity has been read: the fast reader may give
// up half-way, and the entity is then read again.
template <class Reader>
EntityPtr FileCodec::readEntityFields(Ctx &ctx, const Reader &r)
{
    // The kind must be an integer from 0 to 100; anything else reads as -1, and a soft read notes
    // it.
    const qint64 kind = r.integer(EK::Type, -1, 0, 100);
    EntityKind k = EntityKind(kind);
    // Numbers in range that name no kind give an empty type name and are left out in the same way.
    if (kind < 0 || typeNameOf(k).isEmpty()) {
        // Nothing tells what to make of it: it is left out, and a soft read says so.
        if (!r.soft())
            r.fail(QStringLiteral("unknown entity type %1").arg(kind));
        r.note(QStringLiteral("its kind is no kind of object there is"));
        return nullptr;
    }
    // Slab storage only for the large top-level lists that readList marks.
    EntityPtr ep = ctx.inSlabs ? createEntityInSlabs(k) : createEntity(k);
    Entity &e = *ep;
    quint64 h = r.handle(EK::Handle);
    // Handles are checked against both block entities (ctx.handles) and top-level ones
    // (doc.m_byHandle), so a repeat anywhere in the file is caught after its first use.
    if (h && (ctx.handles.contains(h) || ctx.doc.m_byHandle.contains(h))) {
        const QString twice = QStringLiteral("handle %1 occurs twice").arg(QString::number(h, 16).toUpper());
        if (!r.soft())
            r.fail(twice);
        // The first object keeps it (a text box's parts name theirs by it).
        r.note(QStringLiteral("its %1, another object's: now a new one").arg(twice));
        // 0 sends the entity to ctx.unhandled, and finish gives it a new handle.
        h = 0;
    }
    e.m_handle = h;
    // Each default here matches a value entity() leaves out when writing.
    e.m_layer = r.text(EK::Layer, QStringLiteral("0"));
    e.m_label = r.text(EK::Label);
    e.m_url = r.text(EK::Url);
    e.m_toolTip = r.text(EK::ToolTip);
    e.m_penColor = r.color(EK::PenColor, Color::byLayer());
    e.m_penStyle = int(r.integer(EK::PenStyle, 0, INT_MIN, INT_MAX));
    e.m_penWidth = r.dbl(EK::PenWidth, 0);
    e.m_lineWeight = int(r.integer(EK::LineWeight, 0, INT_MIN, INT_MAX));
    e.m_fillMode = int(r.integer(EK::FillMode, 0, INT_MIN, INT_MAX));
    e.m_fillColor = r.color(EK::FillColor, Color::byLayer());
    e.m_fillBkColor = r.color(EK::FillBkColor, Color::index(0));
    e.m_hatchBlock = r.text(EK::HatchBlock);
    e.m_hatchScale = r.dbl(EK::HatchScale, 1);
    e.m_hatchAngle = r.dbl(EK::HatchAngle, 0);
    // Range 0 to 2; a value outside it reads as 0 and, in a soft read, is noted.
    e.m_highLight = qint8(r.integer(EK::HighLight, 0, 0, 2));
    if (r.has(EK::XProps))
        readXprops(e.m_xprops, r);

    // Full int range; the model's setters receive the value as read.
    auto i32 = [&](int key, int def) { return int(r.integer(key, def, INT_MIN, INT_MAX)); };
    switch (k) {
    case EntityKind::Line: {
        auto &l = static_cast<LineEnt &>(e);
        l.setStartPoint(r.point(EK::StartPoint));
        l.setEndPoint(r.point(EK::EndPoint));
        break;
    }
    case EntityKind::Polyline: {
        auto &p = static_cast<PolylineEnt &>(e);
        // Without a vertex list the polyline keeps the vertices createEntity gave it.
        if (r.has(EK::VertexList))
            p.setVertices(r.vertices(EK::VertexList));
        break;
    }
    case EntityKind::Rect:
    case EntityKind::Image: {
        auto &rc = static_cast<RectEnt &>(e);
        rc.setInsertionPoint(r.point(EK::InsertionPoint));
        rc.setWidth(r.dbl(EK::Width, 0));
        rc.setHeight(r.dbl(EK::Height, 0));
        rc.setRotation(r.dbl(EK::Rotation, 0));
        if (k == EntityKind::Image) {
            auto &im = static_cast<ImageEnt &>(e);
            // Direct: naming the picture must not read files while opening.
            im.setImageFileName(r.text(EK::ImageFileName));
            // Display defaults to 9 when absent.
            im.setDisplay(i32(EK::Display, 9));
        }
        break;
    }
    case EntityKind::Circle: {
        auto &c = static_cast<CircleEnt &>(e);
        c.setCenterPoint(r.point(EK::CenterPoint));
        c.setRadius(r.dbl(EK::Radius, 0));
        break;
    }
    case EntityKind::Arc: {
        auto &a = static_cast<ArcEnt &>(e);
        a.setCenterPoint(r.point(EK::CenterPoint));
        a.setRadius(r.dbl(EK::Radius, 0));
        a.setStartAngle(r.dbl(EK::StartAngle, 0));
        a.setEndAngle(r.dbl(EK::EndAngle, 0));
        break;
    }
    case EntityKind::Ellipse: {
        auto &el = static_cast<EllipseEnt &>(e);
        el.setCenterPoint(r.point(EK::CenterPoint));
        el.setMajorLength(r.dbl(EK::MajorLength, 0));
        el.setMinorLength(r.dbl(EK::MinorLength, 0));
        el.setMajorAngle(r.dbl(EK::MajorAngle, 0));
        el.setStartAngle(r.dbl(EK::StartAngle, 0));
        el.setEndAngle(r.dbl(EK::EndAngle, 0));
        break;
    }
    case EntityKind::Text: {
        auto &t = static_cast<TextEnt &>(e);
        t.setInsertionPoint(r.point(EK::InsertionPoint));
        t.setTextString(r.text(EK::TextString));
        // The default height is 0.125, and the default style name "STANDARD" matches the text
        // style that finish adds when a file has none.
        t.setHeight(r.dbl(EK::Height, 0.125));
        t.setStyleName(r.text(EK::StyleName, QStringLiteral("STANDARD")));
        t.setHorJustify(i32(EK::HorJustify, 0));
        t.setVerJustify(i32(EK::VerJustify, 0));
        t.setRotation(r.dbl(EK::Rotation, 0));
        t.setFlag(i32(EK::Flag, 0));
        break;
    }
    case EntityKind::Dimension: {
        auto &d = static_cast<DimensionEnt &>(e);
        d.setDimType(i32(EK::DimType, 0));
        d.setDefPoint1(r.point(EK::DefPoint1));
        d.setDefPoint2(r.point(EK::DefPoint2));
        d.setLinePosition(r.point(EK::LinePosition));
        d.setRotation(r.dbl(EK::Rotation, 0));
        d.setDimText(r.text(EK::DimText));
        // Dimensions default to "Standard", the dimension style finish adds when missing.
        d.setStyleName(r.text(EK::StyleName, QStringLiteral("Standard")));
        break;
    }
    case EntityKind::Insert: {
        auto &i = static_cast<InsertEnt &>(e);
        i.setBlockName(r.text(EK::BlockName));
        i.setInsertionPoint(r.point(EK::InsertionPoint));
        // Scales default to 1, so an insert without them keeps the block's size.
        i.setXScale(r.dbl(EK::Xscale, 1));
        i.setYScale(r.dbl(EK::Yscale, 1));
        i.setRotation(r.dbl(EK::Rotation, 0));
        break;
    }
    }
    // E.g. handles 0x5 and 0x20 read leave the seed at 0x21 unless the head's seed is larger.
    if (h) {
        ctx.seed = std::max(ctx.seed, h + 1);
    } else {
        // A raw pointer, kept alongside the EntityPtr that the caller stores in the document or
        // the block.
        ctx.unhandled.push_back(ep.get());
    }
    return ep;
}

// Reads `count` entity maps from `first` to the end of the payload; false, with `done`
// entities read, when an item needs the full reader or the list does not end there.
bool FileCodec::readEntitiesFast(Ctx &ctx, const QByteArray &payload, qsizetype first, quint64 count, int &done)
{
    // The payload stays alive for the whole read, as the cursor and the stored value pointers
    // point into it.
    const auto *base = reinterpret_cast<const unsigned char *>(payload.constData());
    // first is the offset just after the ENTS array's head, so the cursor begins at the first
    // item.
    cbor::Cursor in{base + first, base + payload.size()};
    // One cache for the whole list, so equal texts across entities share one string.
    cbor::StringCache strings;
    try {
        // An entity is added only after it is fully read, so when Unusual is thrown, done counts
        // exactly the entities already in the document.
        for (; quint64(done) < count; ++done) {
            const FastMapReader r(in, strings, ctx.nonFinite);
            addTopLevel(ctx, readEntityFields(ctx, r));
        }
    } catch (const cbor::Unusual &) {
        return false;
    }
    // true only when the last item ends at the payload's end; otherwise readList skips the done
    // items and its own checks report the rest.
    return in.p == in.end;
}

void FileCodec::begin(Ctx &ctx)
{
    Document &doc = ctx.doc;
    // The tables are emptied after clear so they hold only what the file lists, in its order.
    doc.clear();
    // The tables are rebuilt in file order; the defaults come back at the end if missing.
    doc.m_layers.m_items.clear();
    doc.m_layers.m_byName.clear();
    // A new generation of the layer table; finish bumps it again and stamps the final value on
    // every entity.
    ++doc.m_layers.m_gen;
    doc.m_textStyles.m_items.clear();
    doc.m_textStyles.m_byName.clear();
    doc.m_dimStyles.m_items.clear();
    doc.m_dimStyles.m_byName.clear();
}

void FileCodec::readHead(Ctx &ctx, const QCborValue &v)
{
    // Strict: a head of the wrong kind fails the file.
    MapReader r(v, HK::Count, QStringLiteral("chunk HEAD"));
    const quint64 seed = r.seed(HK::HandleSeed);
    // A seed of 0 (absent or past kMostFileHandle) counts as 1; the larger of this and the handles
    // already read wins.
    ctx.seed = std::max<quint64>(ctx.seed, seed ? seed : 1);
    // -1 when absent means finish does not check the count.
    ctx.expectedEntities = r.integer(HK::EntityCount, -1, -1, INT_MAX);
    // Without settings the document keeps the settings it already has.
    if (r.has(HK::Settings))
        ctx.doc.m_settings = readSettings(r.raw(HK::Settings));
    ctx.sawHead = true;
}

CurrentSettings FileCodec::readSettings(const QCborValue &v)
{
    // Strict. Each default is a fresh CurrentSettings's own value, so any missing key keeps the
    // program's default.
    MapReader r(v, SK::Count, QStringLiteral("settings"));
    CurrentSettings s;
    auto i32 = [&](int key, int def) { return int(r.integer(key, def, INT_MIN, INT_MAX)); };
    s.layer = r.text(SK::Layer, s.layer);
    s.penColor = r.color(SK::PenColor, s.penColor);
    s.penStyle = i32(SK::PenStyle, s.penStyle);
    s.penWidth = r.dbl(SK::PenWidth, s.penWidth);
    s.fillMode = i32(SK::FillMode, s.fillMode);
    s.fillColor = r.color(SK::FillColor, s.fillColor);
    s.fillBkColor = r.color(SK::FillBkColor, s.fillBkColor);
    s.textStyle = r.text(SK::TextStyle, s.textStyle);
    s.dimStyle = r.text(SK::DimStyle, s.dimStyle);
    s.horJustify = i32(SK::HorJustify, s.horJustify);
    s.verJustify = i32(SK::VerJustify, s.verJustify);
    s.textHeight = r.dbl(SK::TextHeight, s.textHeight);
    s.gridSnap = r.boolean(SK::GridSnap, s.gridSnap);
    s.gridSpacingX = r.dbl(SK::GridSpacingX, s.gridSpacingX);
    s.gridSpacingY = r.dbl(SK::GridSpacingY, s.gridSpacingY);
    s.gridBaseX = r.dbl(SK::GridBaseX, s.gridBaseX);
    s.gridBaseY = r.dbl(SK::GridBaseY, s.gridBaseY);
    s.gridAngle = r.dbl(SK::GridAngle, s.gridAngle);
    s.imageQuality = i32(SK::ImageQuality, s.imageQuality);
    s.imageHeight = i32(SK::ImageHeight, s.imageHeight);
    return s;
}

namespace {
void checkUnique(QSet<QString> &seen, const QString &name, const MapReader &r, const char *what)
{
    // Names are compared by their nameKey form, so two names with the same key count as one.
    const QString key = nameKey(name);
    // A repeat fails the read, since the tables are found by name.
    if (seen.contains(key))
        r.fail(QStringLiteral("%1 \"%2\" occurs twice").arg(QLatin1String(what), name));
    seen.insert(key);
}
} // namespace

void FileCodec::readLayer(Ctx &ctx, const QCborValue &v, int i)
{
    // Strict: a damaged layer fails the file.
    MapReader r(v, LK::Count, QStringLiteral("layer %1").arg(i));
    auto l = std::make_unique<Layer>();
    l->m_doc = &ctx.doc;
    // An absent name reads as empty and is checked for repeats like any other.
    l->m_name = r.text(LK::Name);
    checkUnique(ctx.layerNames, l->m_name, r, "layer");
    l->m_frozen = r.boolean(LK::Frozen, false);
    l->m_locked = r.boolean(LK::Locked, false);
    // Defaults: not frozen, not locked, colour index 7.
    l->m_color = r.color(LK::Color, Color::index(7));
    ctx.doc.m_layers.insert(std::move(l));
}

void FileCodec::readTextStyle(Ctx &ctx, const QCborValue &v, int i)
{
    MapReader r(v, TK::Count, QStringLiteral("text style %1").arg(i));
    // The font defaults to "Arial" and the height to 0.
    TextStyle s(r.text(TK::Name), r.text(TK::Font, QStringLiteral("Arial")), r.dbl(TK::Height, 0),
                int(r.integer(TK::Flags, 0, INT_MIN, INT_MAX)));
    checkUnique(ctx.textStyleNames, s.name(), r, "text style");
    auto p = std::make_unique<TextStyle>(s);
    p->m_doc = &ctx.doc;
    ctx.doc.m_textStyles.insert(std::move(p));
}

void FileCodec::readDimStyle(Ctx &ctx, const QCborValue &v, int i)
{
    MapReader r(v, DK::Count, QStringLiteral("dimension style %1").arg(i));
    // Every field but the name defaults to a fresh DimStyle's value.
    auto s = std::make_unique<DimStyle>(r.text(DK::Name));
    checkUnique(ctx.dimStyleNames, s->m_name, r, "dimension style");
    s->m_textStyle = r.text(DK::TextStyle, s->m_textStyle);
    s->m_textHeight = r.dbl(DK::TextHeight, s->m_textHeight);
    s->m_arrowSize = r.dbl(DK::ArrowSize, s->m_arrowSize);
    s->m_flag = int(r.integer(DK::Flag, 0, INT_MIN, INT_MAX));
    s->m_colorIndex = int(r.integer(DK::ColorIndex, 0, INT_MIN, INT_MAX));
    s->m_dimLineColor = r.color(DK::DimLineColor, s->m_dimLineColor);
    s->m_extLineColor = r.color(DK::ExtLineColor, s->m_extLineColor);
    s->m_textColor = r.color(DK::TextColor, s->m_textColor);
    s->m_extOffset = r.dbl(DK::ExtOffset, s->m_extOffset);
    s->m_extOvershoot = r.dbl(DK::ExtOvershoot, s->m_extOvershoot);
    s->m_textGap = r.dbl(DK::TextGap, s->m_textGap);
    s->m_doc = &ctx.doc;
    ctx.doc.m_dimStyles.insert(std::move(s));
}

void FileCodec::readImage(Ctx &ctx, const QCborValue &v, int i)
{
    MapReader r(v, IK::Count, QStringLiteral("image %1").arg(i));
    auto d = std::make_unique<ImageDef>();
    d->m_doc = &ctx.doc;
    d->m_name = r.text(IK::Name);
    checkUnique(ctx.imageNames, d->m_name, r, "image");
    d->m_fileName = r.text(IK::FileName);
    d->m_format = r.text(IK::Format);
    // Pixel sizes must be whole numbers from 0 up.
    d->m_width = int(r.integer(IK::Width, 0, 0, INT_MAX));
    d->m_height = int(r.integer(IK::Height, 0, 0, INT_MAX));
    // Quality defaults to 100.
    d->m_quality = int(r.integer(IK::Quality, 100, INT_MIN, INT_MAX));
    // Binary data must be a byte string; an absent one gives empty data.
    d->m_data = r.bytes(IK::Data);
    ctx.doc.m_images.insert(std::move(d));
}

void FileCodec::readBlock(Ctx &ctx, const QCborValue &v, int i)
{
    MapReader r(v, BK::Count, QStringLiteral("block %1").arg(i));
    const QString name = r.text(BK::Name);
    checkUnique(ctx.blockNames, name, r, "block");
    // checkUnique has already ruled out an earlier block of the file, so a name found here is one
    // the block table holds after begin, and is refused as reserved.
    if (ctx.doc.m_blocks.find(name))
        r.fail(QStringLiteral("the block name \"%1\" is reserved").arg(name));
    auto b = std::make_unique<Block>(name);
    b->m_doc = &ctx.doc;
    b->m_base = r.point(BK::Base);
    // Inserted before its entities are read, so each can point at the block.
    Block *raw = ctx.doc.m_blocks.insert(std::move(b));
    if (r.has(BK::Entities)) {
        if (!r.raw(BK::Entities).isArray())
            r.fail(QStringLiteral("the entities are not a list"));
        const QCborArray a = r.raw(BK::Entities).toArray();
        // Reserved for the full list; items left out simply do not fill their place.
        raw->m_entities.reserve(size_t(a.size()));
        for (qsizetype k = 0; k < a.size(); ++k) {
            // Block entities are read softly, numbered from 1, and named with the block in
            // messages; those left out are skipped.
            EntityPtr e = readEntity(ctx, a.at(k), Where("object", k + 1), name);
            if (!e)
                continue;
            e->m_doc = &ctx.doc;
            e->m_owner = Entity::Owner::Block;
            e->m_block = raw;
            // Block entity handles go only to ctx.handles, never to m_byHandle, which holds
            // top-level entities only.
            if (e->m_handle)
                ctx.handles.insert(e->m_handle);
            raw->m_entities.push_back(e);
        }
    }
}

void FileCodec::addTopLevel(Ctx &ctx, const EntityPtr &e)
{
    // A null entity still counts, so finish's count check balances with the header.
    if (!e) {
        ++ctx.lostEntities;
        return;
    }
    Document &doc = ctx.doc;
    e->m_doc = &doc;
    e->m_owner = Entity::Owner::Document;
    // m_pos is the entity's index in m_entities.
    e->m_pos = qint64(doc.m_entities.size());
    doc.m_entities.push_back(e);
    if (e->m_handle)
        doc.m_byHandle.insert(e->m_handle, e.get());
}

void FileCodec::finish(Ctx &ctx)
{
    Document &doc = ctx.doc;
    // The entities read plus those left out must equal the header's count. E.g. header 1000 with
    // 997 read and 3 left out passes; 996 read and 3 left out fails as "999 entities where the
    // header names 1000".
    if (ctx.expectedEntities >= 0 && ctx.expectedEntities != doc.count() + ctx.lostEntities)
        throw LoadError{FileError::BadContent, QStringLiteral("chunk ENTS: %1 entities where the header names %2").arg(doc.count() + ctx.lostEntities).arg(ctx.expectedEntities)};
    // Set before new handles are handed out, so takeHandle counts on from past every handle read.
    doc.m_handleSeed = ctx.seed;
    for (Entity *e : ctx.unhandled) {
        e->m_handle = doc.takeHandle();
        // Block entities get a handle but are not indexed by it.
        if (e->m_owner == Entity::Owner::Document)
            doc.m_byHandle.insert(e->m_handle, e);
    }
    // Defaults that every document has.
    if (!doc.m_layers.find(QStringLiteral("0"))) {
        auto l = std::make_unique<Layer>();
        l->m_doc = &doc;
        l->m_name = QStringLiteral("0");
        doc.m_layers.insert(std::move(l));
    }
    if (!doc.m_textStyles.find(QStringLiteral("STANDARD"))) {
        auto s = std::make_unique<TextStyle>(QStringLiteral("STANDARD"));
        s->m_doc = &doc;
        doc.m_textStyles.insert(std::move(s));
    }
    if (!doc.m_dimStyles.find(QStringLiteral("Standard"))) {
        auto s = std::make_unique<DimStyle>(QStringLiteral("Standard"));
        s->m_doc = &doc;
        doc.m_dimStyles.insert(std::move(s));
    }
    // Entities read from bytes share their layer texts: each shared text is looked up once,
    // and each entity keeps the layer found, so that the first walk over the drawing (the
    // zoom to its extents) finds every layer without a lookup by name.
    QHash<const QChar *, Layer *> ensured;
    // Keyed by the text's data pointer: entities whose layer strings share data (those the byte
    // reader read) cost one lookup; others look up their own.
    const auto ensure = [&](Entity &e) {
        auto it = ensured.constFind(e.m_layer.constData());
        if (it == ensured.constEnd()) {
            // ensureLayer adds any layer an entity names that the file did not list.
            doc.ensureLayer(e.m_layer);
            it = ensured.insert(e.m_layer.constData(), doc.m_layers.find(e.m_layer));
        }
        e.m_layerCache = *it;
    };
    for (const EntityPtr &e : doc.m_entities)
        ensure(*e);
    for (const auto &b : doc.m_blocks)
        for (const EntityPtr &e : b->entities())
            ensure(*e);
    // The current layer must exist too.
    doc.ensureLayer(doc.m_settings.layer);
    // Bumped after all layers are added, so the stamps below mark every cached layer as current.
    ++doc.m_layers.m_gen;
    // Layers are only ever added above, so every layer found is still the entity's.
    for (const EntityPtr &e : doc.m_entities)
        e->m_layerGen = doc.m_layers.m_gen;
    for (const auto &b : doc.m_blocks)
        for (const EntityPtr &e : b->entities())
            e->m_layerGen = doc.m_layers.m_gen;
    // What was read in part is told with the rest, first, by whoever judges the drawing.
    doc.m_readFaults = std::move(ctx.faults);
    // The tables are whole: the boxes the repair measures from them are kept.
    doc.staleDerived();
    // Every read of a file passes here: no document holds a number it cannot draw, save or price.
    if (ctx.damage == ReadDamage::Repair)
        doc.m_readDamage = repairDamage(doc);
    // Layer grouping and the spatial index are rebuilt from the new content.
    doc.m_byLayerValid = false;
    doc.m_index->markAllDirty();
    // A freshly read drawing has no unsaved change.
    doc.m_modified = false;
    doc.notifyDocumentChanged();
}

namespace {

struct Chunk
{
    // The four tag bytes as read; a damaged tag is shown percent-encoded.
    QByteArray tag;
    // The raw flags word; only kFlagCompressed and kFlagOptional are tested.
    quint32 flags = 0;
    QByteArray payload; // decompressed; empty for a skipped optional chunk
};

// The chunks this version reads, in the order they must come (the writer's order: layers and
// styles before what refers to them, blocks before the entities that insert them); any other
// optional chunk is skipped unread wherever it stands.
constexpr const char *kChunkOrder[] = {"HEAD", "LAYR", "TSTY", "DSTY", "IMAG", "BLKS", "ENTS", "END "};

// The place of a known chunk in kChunkOrder; -1 for any other.
int chunkRank(const QByteArray &tag)
{
    // A linear search over eight tags.
    for (int i = 0; i < int(std::size(kChunkOrder)); ++i)
        if (tag == kChunkOrder[i])
            return i;
    return -1;
}

// "chunk TAG at byte N", with a damaged tag percent-encoded. One arg() call for both, so a
// '%' of the tag is never taken for a place holder.
QString chunkPlace(const QByteArray &tag, qsizetype pos)
{
    return QStringLiteral("chunk %1 at byte %2").arg(QString::fromLatin1(tag.toPercentEncoding()), QString::number(pos));
}

// The most a file of `fileBytes` may unpack to. Honest drawings pack at most about 20 to 1
// (the same object repeated); the floor leaves room for a small file holding one large
// bitmap. A file claiming more is damaged, or made to exhaust the reader.
qint64 maxUnpackedBytes(qint64 fileBytes)
{
    // E.g. a 1 MiB file may unpack to 64 MiB plus 64 times 1 MiB, that is 128 MiB, never more than
    // kMaxFileBytes.
    return std::min<qint64>(64LL * 1024 * 1024 + 64 * fileBytes, kMaxFileBytes);
}

// Inflates a payload packed as qCompress does (big-endian unpacked size, then a zlib stream),
// into exactly the claimed size: a stream that would give more is refused without producing
// it. libdeflate unpacks a whole buffer at once, about twice as fast as zlib's inflate.
QByteArray inflateBounded(const char *packed, qsizetype length, const QString &where)
{
    // The first four bytes hold the claimed size; parseContainer has checked the payload is at
    // least 4 bytes and the size is within kMaxChunkBytes.
    const quint32 expect = qFromBigEndian<quint32>(packed);
    // Exactly the claimed size, so the decompressor cannot produce more than that.
    QByteArray out(qsizetype(expect), Qt::Uninitialized);
    // A hint for large buffers; it changes no content.
    slabs::adviseHugePages(out.data(), size_t(out.size()));
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    if (!d)
        throw LoadError{FileError::Memory, where + QStringLiteral(": no memory to unpack")};
    size_t usedIn = 0, produced = 0;
    // The zlib stream starts after the 4-byte size.
    const libdeflate_result rc = libdeflate_zlib_decompress_ex(d, packed + 4, size_t(length - 4), out.data(), size_t(expect),
                                                               &usedIn, &produced);
    libdeflate_free_decompressor(d);
    // Success alone is not enough: the output must fill the buffer exactly and the stream must use
    // every input byte, so trailing bytes count as damage too.
    if (rc != LIBDEFLATE_SUCCESS || produced != expect || usedIn != size_t(length - 4))
        throw LoadError{FileError::BadContent, where + QStringLiteral(": the compressed data is damaged")};
    return out;
}

struct ChunkSpan
{
    // The payload's offset in the file.
    qsizetype payloadAt = 0;
    // Set to 0 for a skipped chunk, which the second pass then leaves unread.
    quint64 length = 0;
};

// Splits the container into checked chunks. With `keepPayloads` the chunks are also checked
// against the reader's rules and unpacked, but only after the sum of what they claim to
// unpack to has been checked against what the file can honestly hold: a small file that
// claims gigabytes is refused before any of it is unpacked.
QList<Chunk> parseContainer(const QByteArray &data, bool keepPayloads, quint16 *majorOut, quint16 *minorOut, QList<ChunkInfo> *infos)
{
    const qsizetype n = data.size();
    const char *d = data.constData();
    // Only the bytes present are compared, so a file shorter than 8 bytes that starts like the
    // signature, or an empty file, gets EndOfFile below rather than Unsupported.
    if (std::memcmp(d, kMagic, size_t(std::min<qsizetype>(n, 8))) != 0)
        throw LoadError{FileError::Unsupported, QStringLiteral("not a drawing file of this program (unknown signature)")};
    // 8 signature bytes plus two 16-bit version numbers.
    if (n < 12)
        throw LoadError{FileError::EndOfFile, QStringLiteral("the file ends inside its header (%1 bytes)").arg(n)};
    const quint16 major = qFromLittleEndian<quint16>(d + 8);
    const quint16 minor = qFromLittleEndian<quint16>(d + 10);
    if (majorOut)
        *majorOut = major;
    if (minorOut)
        *minorOut = minor;
    // Only the major number is checked: files of a newer minor version are read, their unknown
    // keys ignored and their optional chunks skipped.
    if (major > kVdfMajor)
        throw LoadError{FileError::NewerVersion, QStringLiteral("format version %1.%2 is newer than this program reads (%3.x)").arg(major).arg(minor).arg(kVdfMajor)};
    if (major == 0)
        throw LoadError{FileError::Unsupported, QStringLiteral("format version 0.%1 is unknown").arg(minor)};

    QList<Chunk> chunks;
    QList<ChunkSpan> spans;
    QSet<QByteArray> seen;
    // Rank of the last known chunk; a lower rank afterwards is out of order.
    int lastRank = 0;
    // The sum of what the known chunks claim to unpack to, checked before any is inflated.
    qint64 unpacked = 0;
    const qint64 maxUnpacked = maxUnpackedBytes(n);
    qsizetype pos = 12;
    bool ended = false;
    while (!ended) {
        // Checked before each chunk, so at most kMaxChunks are listed.
        if (chunks.size() >= kMaxChunks)
            throw LoadError{FileError::BadContent, QStringLiteral("more than %1 chunks").arg(kMaxChunks)};
        // The next chunk's header must fit in what is left.
        if (n - pos < kChunkHeader)
            throw LoadError{FileError::EndOfFile, QStringLiteral("the file ends at byte %1, before its last chunk").arg(n)};
        Chunk c;
        c.tag = QByteArray(d + pos, 4);
        c.flags = qFromLittleEndian<quint32>(d + pos + 4);
        const quint64 len = qFromLittleEndian<quint64>(d + pos + 8);
        const QString where = chunkPlace(c.tag, pos);
        // Two checks so the 64-bit length is compared before any signed arithmetic. E.g. with 100
        // bytes and pos 12, 72 bytes follow the header and a length of at most 68 leaves room for
        // the CRC.
        if (len > quint64(n - pos - kChunkHeader) || n - pos - kChunkHeader - qsizetype(len) < 4)
            throw LoadError{FileError::EndOfFile, where + QStringLiteral(": the file ends inside the chunk (length %1)").arg(len)};
        // A chunk above kMaxChunkBytes is refused as a memory error, before its CRC is computed.
        if (len > quint64(kMaxChunkBytes))
            throw LoadError{FileError::Memory, where + QStringLiteral(": %1 bytes is more than a chunk may hold").arg(len)};
        const char *payload = d + pos + kChunkHeader;
        // The same CRC as appendChunk: header then payload, compared with the 4 bytes after the
        // payload.
        quint32 crc = crc32(d + pos, kChunkHeader);
        crc = crc32(payload, qsizetype(len), crc);
        const quint32 stored = qFromLittleEndian<quint32>(payload + len);
        if (crc != stored)
            throw LoadError{FileError::Checksum, where + QStringLiteral(": checksum mismatch")};
        // With keepPayloads false (inspectDrawing) only framing and checksums are checked; each
        // chunk is listed as it passes.
        if (infos)
            infos->append({c.tag, c.flags, len});
        ChunkSpan span{pos + kChunkHeader, len};
        if (keepPayloads) {
            // HEAD must come first, so readHead sets the seed and expected count before anything
            // else is read.
            if (chunks.isEmpty() && c.tag != "HEAD")
                throw LoadError{FileError::BadContent, QStringLiteral("the file does not start with a HEAD chunk")};
            const int rank = chunkRank(c.tag);
            if (rank < 0) {
                if (!(c.flags & kFlagOptional))
                    throw LoadError{FileError::BadContent, where + QStringLiteral(" is unknown and not optional")};
                // A skipped optional chunk adds nothing to the unpacked total and is never
                // inflated.
                span.length = 0; // skipped: never unpacked
            } else {
                // IMAG is the only tag allowed to repeat; the others appear at most once.
                if (c.tag != "IMAG" && seen.contains(c.tag))
                    throw LoadError{FileError::BadContent, where + QStringLiteral(" occurs twice")};
                // Equal ranks pass, so repeated IMAG chunks may follow one another.
                if (rank < lastRank)
                    throw LoadError{FileError::BadContent, where + QStringLiteral(" comes after chunk %1; the chunks are out of order").arg(QLatin1String(kChunkOrder[lastRank]))};
                lastRank = rank;
                seen.insert(c.tag);
                qint64 size = qint64(len);
                if (c.flags & kFlagCompressed) {
                    if (len < 4)
                        throw LoadError{FileError::BadContent, where + QStringLiteral(": compressed data too short")};
                    // For a compressed chunk the claim is the 4-byte big-endian size that
                    // qCompress wrote.
                    size = qFromBigEndian<quint32>(payload);
                    if (size > kMaxChunkBytes)
                        throw LoadError{FileError::Memory, where + QStringLiteral(": %1 bytes unpacked is more than a chunk may hold").arg(size)};
                }
                // Plain chunks count their stored length and compressed ones their claimed size.
                unpacked += size;
                if (unpacked > maxUnpacked)
                    throw LoadError{FileError::BadContent, where + QStringLiteral(": the chunks claim to unpack to %1 bytes or more, far more than a file of %2 bytes can hold").arg(unpacked).arg(n)};
            }
        }
        // The loop stops after END; its length was checked like any other.
        ended = c.tag == "END ";
        // Header, payload and CRC.
        pos += kChunkHeader + qsizetype(len) + 4;
        chunks.append(std::move(c));
        spans.append(span);
    }
    // Nothing may follow the END chunk.
    if (pos != n)
        throw LoadError{FileError::BadContent, QStringLiteral("%1 bytes follow the end chunk").arg(n - pos)};
    // The second pass runs only once every chunk's framing, CRC, order and claimed size has
    // passed.
    if (keepPayloads) {
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            Chunk &c = chunks[i];
            const ChunkSpan &s = spans[i];
            // Skipped chunks keep an empty payload.
            if (s.length == 0)
                continue;
            const char *payload = d + s.payloadAt;
            if (c.flags & kFlagCompressed)
                c.payload = inflateBounded(payload, qsizetype(s.length), chunkPlace(c.tag, s.payloadAt - kChunkHeader));
            else
                c.payload = QByteArray(payload, qsizetype(s.length));
        }
    }
    return chunks;
}

QCborValue parseCbor(const QByteArray &bytes, const QString &where)
{
    // Used for HEAD, the table chunks and IMAG, which are small; the large lists are streamed by
    // readList.
    QCborParserError err;
    QCborValue v = QCborValue::fromCbor(bytes, &err);
    if (err.error != QCborError::NoError)
        throw LoadError{FileError::BadContent, where + QStringLiteral(": invalid data at byte %1 (%2)").arg(err.offset).arg(err.errorString())};
    return v;
}

QCborArray parseArray(const QByteArray &bytes, const QString &where)
{
    const QCborValue v = parseCbor(bytes, where);
    // The table chunks must each hold one CBOR array.
    if (!v.isArray())
        throw LoadError{FileError::BadContent, where + QStringLiteral(": not a list")};
    return v.toArray();
}

// Whether every number in a payload is finite; false too when it holds a form the byte
// reader leaves to QCborValue.
bool allNumbersFinite(const QByteArray &payload)
{
    // A skipped optional chunk has no payload and holds no number.
    if (payload.isEmpty())
        return true;
    const auto *base = reinterpret_cast<const unsigned char *>(payload.constData());
    cbor::Cursor in{base, base + payload.size()};
    bool nonFinite = false;
    try {
        // skip walks the one top-level value and sets nonFinite on passing a number that is not
        // finite.
        in.skip(nonFinite);
    } catch (const cbor::Unusual &) {
        return false;
    }
    // Every number finite, and the value must also end exactly at the payload's end.
    return !nonFinite && in.p == in.end;
}

} // namespace

// Reads the list of blocks or entities; true when every entity was read straight from the
// bytes (which also saw every number).
bool FileCodec::readList(Ctx &ctx, const QByteArray &payload, const QString &where, bool blocks)
{
    // Streamed item by item: a large drawing never exists twice as a value tree.
    QCborStreamReader rd(payload);
    // A list chunk must be one CBOR array.
    if (!rd.isArray())
        throw LoadError{FileError::BadContent, where + QStringLiteral(": not a list")};
    // Each item takes at least one byte, so the payload bounds the claimed count.
    const bool known = rd.isLengthKnown();
    // An indefinite-length array gives no count: no reserve, no slabs, no fast path.
    const quint64 claimed = known ? rd.length() : 0;
    if (known && claimed > quint64(payload.size()))
        throw LoadError{FileError::BadContent, where + QStringLiteral(": the list claims %1 items").arg(claimed)};
    if (!rd.enterContainer())
        throw LoadError{FileError::BadContent, where + QStringLiteral(": unreadable list")};
    // Reserves are capped at 2^20 = 1,048,576 entities, so a false count cannot reserve more than
    // that.
    if (!blocks && known) {
        const quint64 expected = std::min<quint64>(claimed, 1u << 20);
        ctx.doc.m_entities.reserve(size_t(expected));
        ctx.doc.m_byHandle.reserve(qsizetype(expected));
        // Only a large drawing's entities go to slabs: small ones (symbols, templates) are
        // opened and dropped all session long, and would leave slabs half dead.
        ctx.inSlabs = claimed >= kSlabEntities;
    }
    // Counts the items handled so far, whether read fast or as values.
    int i = 0;
    // Entities are read straight from the bytes; from the first one that reader
    // leaves (a form it does not take, or a fault) on, item by item as values.
    if (!blocks && known && readEntitiesFast(ctx, payload, rd.currentOffset(), claimed, i))
        return true;
    // The stream reader still stands at the first item, so the items already added are passed
    // over.
    for (int skipped = 0; skipped < i; ++skipped)
        rd.next();
    // Each remaining item becomes a QCborValue one at a time and is read softly.
    while (rd.lastError() == QCborError::NoError && rd.hasNext()) {
        const QCborValue v = QCborValue::fromCbor(rd);
        if (rd.lastError() != QCborError::NoError)
            break;
        // Blocks are numbered from 0 in messages, entities from 1.
        if (blocks)
            readBlock(ctx, v, i);
        else
            addTopLevel(ctx, readEntity(ctx, v, Where("object", i + 1)));
        ++i;
    }
    // A CBOR decoding error is reported with its byte offset in the unpacked payload.
    if (rd.lastError() != QCborError::NoError)
        throw LoadError{FileError::BadContent, where + QStringLiteral(": invalid data at byte %1 (%2)").arg(rd.currentOffset()).arg(rd.lastError().toString())};
    rd.leaveContainer();
    // The list must end at the payload's end.
    if (rd.lastError() != QCborError::NoError || rd.currentOffset() != payload.size())
        throw LoadError{FileError::BadContent, where + QStringLiteral(": data after the list")};
    // false: not every number was seen by the byte reader, so read() scans the payload with
    // allNumbersFinite.
    return false;
}

// Returns whether every number in the file was seen to be finite.
bool FileCodec::read(Document &doc, const QByteArray &data, ReadDamage damage)
{
    // Any framing, order, checksum or size problem throws before the document is touched.
    const QList<Chunk> chunks = parseContainer(data, true, nullptr, nullptr, nullptr);
    // Fields in declaration order: the document, empty handle sets, seed 1, no expected count,
    // empty name sets, three flags off, the damage mode, no faults, nothing lost.
    Ctx ctx{doc, {}, {}, 1, -1, {}, {}, {}, {}, {}, false, false, false, damage, {}, 0};
    // Clears the document before the first chunk fills it.
    begin(ctx);
    // The order, repeats and unknown chunks were checked when the container was split.
    int imageNo = 0;
    bool allFinite = true;
    for (qsizetype ci = 0; ci < chunks.size(); ++ci) {
        const Chunk &c = chunks[ci];
        bool readFast = false;
        const QString where = QStringLiteral("chunk %1").arg(QString::fromLatin1(c.tag.toPercentEncoding()));
        bool headFinite = true;
        if (c.tag == "HEAD") {
            const QCborValue head = parseCbor(c.payload, where);
            readHead(ctx, head);
            QString path;
            // Only the head's used fields are checked, so an odd count written for other readers
            // is not counted as damage.
            headFinite = !findNonFinite(usedHead(head), path);
        } else if (c.tag == "LAYR") {
            const QCborArray a = parseArray(c.payload, where);
            for (qsizetype i = 0; i < a.size(); ++i)
                readLayer(ctx, a.at(i), int(i));
        } else if (c.tag == "TSTY") {
            const QCborArray a = parseArray(c.payload, where);
            for (qsizetype i = 0; i < a.size(); ++i)
                readTextStyle(ctx, a.at(i), int(i));
        } else if (c.tag == "DSTY") {
            const QCborArray a = parseArray(c.payload, where);
            for (qsizetype i = 0; i < a.size(); ++i)
                readDimStyle(ctx, a.at(i), int(i));
        } else if (c.tag == "IMAG") {
            readImage(ctx, parseCbor(c.payload, where), imageNo++);
        } else if (c.tag == "BLKS" || c.tag == "ENTS") {
            // Both lists are streamed; only an ENTS list read entirely by the byte reader reports
            // true.
            readFast = readList(ctx, c.payload, where, c.tag == "BLKS");
        } else if (c.tag == "END ") {
            // END is last after the container checks, so nothing follows it here.
            break;
        }
        // HEAD counts by headFinite; every other chunk is either read fast (its numbers seen as it
        // went) or scanned again. A skipped chunk's empty payload scans as finite.
        allFinite = allFinite && (c.tag == "HEAD" ? headFinite : readFast || allNumbersFinite(c.payload));
    }
    finish(ctx);
    // ctx.nonFinite catches a non-finite number passed over by the byte reader.
    return allFinite && !ctx.nonFinite;
}

// ================= JSON twin =================

namespace {

// Every JSON failure is a BadContent LoadError, caught by guarded.
[[noreturn]] void jsonFail(const QString &what) { throw LoadError{FileError::BadContent, what}; }

// JSON has no NaN or infinity, so these travel as the texts "NaN", "Infinity" and "-Infinity", and
// -0 as "-0" to keep its sign; doubleFromJson turns the same four texts back into numbers.
QJsonValue jsonDouble(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == 0 && std::signbit(d))
        return QStringLiteral("-0");
    return d;
}

// Numbers are taken as they are; only the four texts above are accepted in place of a number.
double doubleFromJson(const QJsonValue &v, const QString &where)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        const QString s = v.toString();
        if (s == QLatin1String("NaN"))
            return std::nan("");
        if (s == QLatin1String("Infinity"))
            return HUGE_VAL;
        if (s == QLatin1String("-Infinity"))
            return -HUGE_VAL;
        if (s == QLatin1String("-0"))
            return -0.0;
    }
    jsonFail(where + QStringLiteral(": not a number"));
}

// A JSON number must be integral to be a whole number.
qint64 intFromJson(const QJsonValue &v, const QString &where)
{
    if (!v.isDouble())
        jsonFail(where + QStringLiteral(": not a whole number"));
    const double d = v.toDouble();
    // Capped at 9e15, inside the range where a double holds every integer exactly, so the cast to
    // qint64 loses nothing.
    if (d != std::floor(d) || std::fabs(d) > 9.0e15)
        jsonFail(where + QStringLiteral(": not a whole number"));
    return qint64(d);
}

// Declared ahead because blocks nest entities and the head nests settings, so the two sides call
// each other.
QJsonValue toJson(const QCborValue &v, Schema schema);
QCborValue fromJson(const QJsonValue &v, Schema schema, const QString &where);

// The input comes from the writer's maps, so each value already has the kind its field type names.
QJsonValue valueToJson(const QCborValue &v, FT type)
{
    switch (type) {
    case FT::Kind:
        // The kind as its type name, so the JSON text is readable.
        return typeNameOf(EntityKind(v.toInteger()));
    case FT::Handle:
        // Handles as uppercase hex text, e.g. 42 gives "2A"; valueFromJson reads them back in base
        // 16.
        return QString::number(quint64(v.toInteger()), 16).toUpper();
    case FT::Int:
        // Whole numbers become JSON numbers; intFromJson accepts them back only up to 9e15.
        return double(v.toInteger());
    case FT::Double:
        return jsonDouble(MapReader::numVal(v));
    case FT::Text:
        return v.toString();
    case FT::Bool:
        return v.toBool();
    case FT::Color: {
        Color c;
        // An index colour is written as its number, any other colour as its text form.
        Color::fromCode(v.toInteger(), &c);
        if (c.isIndex())
            return int(c.value);
        return c.toText();
    }
    case FT::Point: {
        const QCborArray a = v.toArray();
        return QJsonArray{jsonDouble(MapReader::numVal(a.at(0))), jsonDouble(MapReader::numVal(a.at(1)))};
    }
    case FT::Vertices: {
        const QCborArray a = v.toArray();
        QJsonArray out;
        // Flat triples become [x, y, bulge] arrays; the test stops at the last whole triple.
        for (qsizetype i = 0; i + 2 < a.size(); i += 3)
            out.append(QJsonArray{jsonDouble(MapReader::numVal(a.at(i))), jsonDouble(MapReader::numVal(a.at(i + 1))),
                                  jsonDouble(MapReader::numVal(a.at(i + 2)))});
        return out;
    }
    case FT::XProps: {
        QJsonArray out;
        for (const QCborValue &item : v.toArray()) {
            const QCborArray t = item.toArray();
            // Each extended property becomes an object with Name, Code and Value.
            const int code = int(t.at(1).toInteger());
            QJsonValue val;
            switch (code) {
            case XCode::Text: val = t.at(2).toString(); break;
            case XCode::Double: val = jsonDouble(MapReader::numVal(t.at(2))); break;
            case XCode::Point: {
                const QCborArray p = t.at(2).toArray();
                val = QJsonArray{jsonDouble(MapReader::numVal(p.at(0))), jsonDouble(MapReader::numVal(p.at(1))),
                                 jsonDouble(MapReader::numVal(p.at(2)))};
                break;
            }
            default: val = double(t.at(2).toInteger());
            }
            out.append(QJsonObject{{QStringLiteral("Name"), t.at(0).toString()}, {QStringLiteral("Code"), code}, {QStringLiteral("Value"), val}});
        }
        return out;
    }
    case FT::Bytes:
        // Binary data as base64 text.
        return QString::fromLatin1(v.toByteArray().toBase64());
    case FT::Entities: {
        QJsonArray out;
        for (const QCborValue &e : v.toArray())
            out.append(toJson(e, Schema::Entity));
        return out;
    }
    case FT::Settings:
        return toJson(v, Schema::Settings);
    }
    return {};
}

// Strict throughout: any value of the wrong kind fails the whole JSON read.
QCborValue valueFromJson(const QJsonValue &v, FT type, const QString &where)
{
    switch (type) {
    case FT::Kind: {
        EntityKind k;
        if (!v.isString() || !kindFromTypeName(v.toString(), &k))
            jsonFail(where + QStringLiteral(": unknown entity type"));
        return int(k);
    }
    case FT::Handle: {
        bool ok = false;
        // Handles are hex text; 0 and values past the largest qint64 fail here, and MapReader
        // judges the range against kMostFileHandle afterwards.
        const quint64 h = v.toString().toULongLong(&ok, 16);
        if (!v.isString() || !ok || h == 0 || h > quint64(std::numeric_limits<qint64>::max()))
            jsonFail(where + QStringLiteral(": not a handle"));
        return qint64(h);
    }
    case FT::Int:
        return intFromJson(v, where);
    case FT::Double:
        return doubleFromJson(v, where);
    case FT::Text:
        if (!v.isString())
            jsonFail(where + QStringLiteral(": not a text"));
        return v.toString();
    case FT::Bool:
        if (!v.isBool())
            jsonFail(where + QStringLiteral(": not true or false"));
        return v.toBool();
    case FT::Color: {
        bool ok = false;
        // Text goes through Color::fromText; a number is taken as an index; any other value fails
        // inside intFromJson as not a whole number.
        Color c = v.isString() ? Color::fromText(v.toString(), &ok) : Color::index(int(intFromJson(v, where)));
        // A numeric colour must be an index from 0 to 256.
        if (v.isDouble()) {
            const qint64 n = intFromJson(v, where);
            ok = n >= 0 && n <= 256;
        }
        if (!ok)
            jsonFail(where + QStringLiteral(": not a colour"));
        return c.toCode();
    }
    case FT::Point: {
        const QJsonArray a = v.toArray();
        if (!v.isArray() || a.size() != 2)
            jsonFail(where + QStringLiteral(": not a point [x, y]"));
        return QCborArray{doubleFromJson(a.at(0), where), doubleFromJson(a.at(1), where)};
    }
    case FT::Vertices: {
        if (!v.isArray())
            jsonFail(where + QStringLiteral(": not a vertex list"));
        QCborArray out;
        for (const QJsonValue &vx : v.toArray()) {
            const QJsonArray t = vx.toArray();
            if (!vx.isArray() || (t.size() != 2 && t.size() != 3))
                jsonFail(where + QStringLiteral(": a vertex is not [x, y, bulge]"));
            out.append(doubleFromJson(t.at(0), where));
            out.append(doubleFromJson(t.at(1), where));
            // A vertex given as [x, y] gets bulge 0.
            out.append(t.size() == 3 ? doubleFromJson(t.at(2), where) : 0.0);
        }
        return out;
    }
    case FT::XProps: {
        if (!v.isArray())
            jsonFail(where + QStringLiteral(": extended properties are not a list"));
        QCborArray out;
        for (const QJsonValue &item : v.toArray()) {
            const QJsonObject o = item.toObject();
            const QString w = where + QStringLiteral(" extended property");
            if (!item.isObject() || !o.value(QStringLiteral("Name")).isString())
                jsonFail(w + QStringLiteral(": needs a Name"));
            const int code = int(intFromJson(o.value(QStringLiteral("Code")), w));
            const QJsonValue val = o.value(QStringLiteral("Value"));
            QCborValue cv;
            switch (code) {
            case XCode::Text:
                if (!val.isString())
                    jsonFail(w + QStringLiteral(": not a text"));
                cv = val.toString();
                break;
            case XCode::Double: cv = doubleFromJson(val, w); break;
            case XCode::Point: {
                const QJsonArray p = val.toArray();
                if (p.size() != 3)
                    jsonFail(w + QStringLiteral(": not a point [x, y, z]"));
                cv = QCborArray{doubleFromJson(p.at(0), w), doubleFromJson(p.at(1), w), doubleFromJson(p.at(2), w)};
                break;
            }
            case XCode::Int16:
            case XCode::Int32: cv = intFromJson(val, w); break;
            // Unlike the soft binary read, an unknown code fails the JSON read.
            default: jsonFail(w + QStringLiteral(": unknown type code %1").arg(code));
            }
            // Stored as [name, code, value], the same layout the writer uses.
            out.append(QCborArray{o.value(QStringLiteral("Name")).toString(), code, cv});
        }
        return out;
    }
    case FT::Bytes:
        if (!v.isString())
            jsonFail(where + QStringLiteral(": not base64 text"));
        // Base64 text back to bytes.
        return QByteArray::fromBase64(v.toString().toLatin1());
    case FT::Entities: {
        if (!v.isArray())
            jsonFail(where + QStringLiteral(": not a list"));
        QCborArray out;
        int i = 0;
        for (const QJsonValue &e : v.toArray())
            out.append(fromJson(e, Schema::Entity, where + QStringLiteral(" entity %1").arg(i++)));
        return out;
    }
    case FT::Settings:
        return fromJson(v, Schema::Settings, where + QStringLiteral(" settings"));
    }
    return {};
}

QJsonValue toJson(const QCborValue &v, Schema schema)
{
    // Keys the schema does not list are not written; present keys follow the table's row order.
    const SchemaDef s = schemaOf(schema);
    QJsonObject o;
    const QCborMap m = v.toMap();
    // Field order of the schema, so the text reads the same every time.
    for (size_t i = 0; i < s.count; ++i) {
        const QCborValue fv = m.value(s.fields[i].key);
        if (!fv.isUndefined())
            o.insert(QLatin1String(s.fields[i].name), valueToJson(fv, s.fields[i].type));
    }
    return o;
}

QCborValue fromJson(const QJsonValue &v, Schema schema, const QString &where)
{
    if (!v.isObject())
        jsonFail(where + QStringLiteral(": not an object"));
    const SchemaDef s = schemaOf(schema);
    const QJsonObject o = v.toObject();
    QCborMap m;
    // Each JSON field name must match a schema row; its value is converted by that row's type.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const FieldDef *def = nullptr;
        for (size_t i = 0; i < s.count; ++i)
            if (it.key() == QLatin1String(s.fields[i].name))
                def = &s.fields[i];
        // A misspelt key would silently lose a value: refuse it.
        if (!def)
            jsonFail(where + QStringLiteral(": unknown key \"%1\"").arg(it.key()));
        // The place grows with each step, e.g. "Entities 3 StartPoint: not a point [x, y]".
        m.insert(def->key, valueFromJson(it.value(), def->type, where + QStringLiteral(" ") + it.key()));
    }
    return m;
}

// One JSON object per table entry, in the table's order.
QJsonArray arrayToJson(const QCborArray &a, Schema s)
{
    QJsonArray out;
    for (const QCborValue &v : a)
        out.append(toJson(v, s));
    return out;
}

} // namespace

void FileCodec::readJson(Document &doc, const QJsonObject &json, ReadDamage damage)
{
    // The top-level object must name the format before anything is read.
    if (json.value(QStringLiteral("Format")).toString() != QLatin1String("QVDF"))
        throw LoadError{FileError::Unsupported, QStringLiteral("not a drawing in JSON form (\"Format\" is not \"QVDF\")")};
    const QJsonArray ver = json.value(QStringLiteral("Version")).toArray();
    // Version must be an array of two; only the major number, which must be positive, is used.
    const int major = ver.size() == 2 ? ver.at(0).toInt(-1) : -1;
    if (major <= 0)
        throw LoadError{FileError::Unsupported, QStringLiteral("the \"Version\" is missing")};
    // As in the binary reader, a newer major is refused and a newer minor is read.
    if (major > kVdfMajor)
        throw LoadError{FileError::NewerVersion, QStringLiteral("format version %1 is newer than this program reads").arg(major)};
    static const QSet<QString> known{QStringLiteral("Format"), QStringLiteral("Version"), QStringLiteral("Header"),
                                     QStringLiteral("Layers"), QStringLiteral("TextStyles"), QStringLiteral("DimStyles"),
                                     QStringLiteral("Images"), QStringLiteral("Blocks"), QStringLiteral("Entities")};
    // Unknown top-level keys fail, as a misspelt section would otherwise be lost without a word.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (!known.contains(it.key()))
            jsonFail(QStringLiteral("unknown key \"%1\"").arg(it.key()));

    // The same context and the same per-table readers as the binary read.
    Ctx ctx{doc, {}, {}, 1, -1, {}, {}, {}, {}, {}, false, false, false, damage, {}, 0};
    begin(ctx);
    // A missing Header leaves the seed at 1 and the count unchecked.
    if (json.contains(QStringLiteral("Header")))
        readHead(ctx, fromJson(json.value(QStringLiteral("Header")), Schema::Head, QStringLiteral("Header")));
    // An absent section is skipped; otherwise each item is converted by fromJson and passed on
    // with its 0-based index.
    auto each = [&](const char *key, Schema schema, const std::function<void(const QCborValue &, int)> &f) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            jsonFail(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
        int i = 0;
        for (const QJsonValue &item : v.toArray()) {
            f(fromJson(item, schema, QStringLiteral("%1 %2").arg(QLatin1String(key)).arg(i)), i);
            ++i;
        }
    };
    // Sections are read in the binary chunk order: tables, images, blocks, then entities.
    each("Layers", Schema::Layer, [&](const QCborValue &v, int i) { readLayer(ctx, v, i); });
    each("TextStyles", Schema::TextStyle, [&](const QCborValue &v, int i) { readTextStyle(ctx, v, i); });
    each("DimStyles", Schema::DimStyle, [&](const QCborValue &v, int i) { readDimStyle(ctx, v, i); });
    each("Images", Schema::Image, [&](const QCborValue &v, int i) { readImage(ctx, v, i); });
    each("Blocks", Schema::Block, [&](const QCborValue &v, int i) { readBlock(ctx, v, i); });
    each("Entities", Schema::Entity, [&](const QCborValue &v, int i) {
        addTopLevel(ctx, readEntity(ctx, v, Where("object", i + 1)));
    });
    // Hand-written files need not count their entities.
    if (!json.value(QStringLiteral("Header")).toObject().contains(QStringLiteral("EntityCount")))
        ctx.expectedEntities = -1;
    // Assigns missing handles, adds the default tables, and repairs damage as in a binary read.
    finish(ctx);
}

// ================= public functions =================

namespace {

// Turns every failure of a read into a FileResult, clearing the document so no half-read drawing
// is left behind.
FileResult guarded(Document &doc, const std::function<void()> &f)
{
    try {
        f();
        return {};
    } catch (const LoadError &e) {
        // LoadError keeps its own code and message.
        doc.clear();
        return {e.code, e.detail};
    } catch (const DrawError &e) {
        doc.clear();
        return {FileError::BadContent, e.description()};
    } catch (const std::bad_alloc &) {
        // bad_alloc is caught before std::exception, of which it is a kind, so it is reported as a
        // memory error.
        doc.clear();
        return {FileError::Memory, QStringLiteral("out of memory")};
    } catch (const std::exception &e) {
        // Nothing below should throw anything else; a damaged file must still not end the program.
        doc.clear();
        return {FileError::BadContent, QString::fromLocal8Bit(e.what())};
    }
}

// The first character that is not a space, tab or line break decides it.
bool looksLikeJson(const QByteArray &data)
{
    for (char c : data) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{';
    }
    // Empty or all-whitespace data goes to the binary reader, which reports that the file ends
    // inside its header.
    return false;
}

} // namespace

FileResult readDrawing(Document &doc, const QByteArray &data, ReadDamage damage)
{
    // JSON is parsed whole; an unparsable text is reported with its byte offset.
    if (looksLikeJson(data)) {
        QJsonParseError err;
        const QJsonDocument jd = QJsonDocument::fromJson(data, &err);
        if (err.error != QJsonParseError::NoError || !jd.isObject()) {
            // guarded is not involved on this path, so the document is cleared here.
            doc.clear();
            return {FileError::BadContent, QStringLiteral("invalid JSON at byte %1: %2").arg(err.offset).arg(err.errorString())};
        }
        return drawingFromJson(doc, jd.object(), damage);
    }
    bool allFinite = false;
    // allFinite is set only when read returns, so a failed read leaves it false.
    FileResult r = guarded(doc, [&] { allFinite = FileCodec::read(doc, data, damage); });
    // Reported only for a read that succeeded.
    r.allNumbersFinite = r.ok() && allFinite;
    return r;
}

FileResult openDrawing(Document &doc, const QString &path, ReadDamage damage)
{
    const QFileInfo fi(path);
    FileResult r;
    // A missing file whose folder exists, or an empty path, is NotFound; one whose folder is also
    // missing is BadPath.
    if (path.isEmpty() || !fi.exists()) {
        r = {fi.absoluteDir().exists() || path.isEmpty() ? FileError::NotFound : FileError::BadPath,
             QStringLiteral("\"%1\" does not exist").arg(path)};
    } else if (fi.isDir()) {
        r = {FileError::AccessDenied, QStringLiteral("\"%1\" is a folder").arg(path)};
    } else if (fi.size() > kMaxFileBytes) {
        // Too large files are refused before any byte is read.
        r = {FileError::Memory, QStringLiteral("\"%1\" is too large (%2 bytes)").arg(path).arg(fi.size())};
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            r = {FileError::AccessDenied, QStringLiteral("\"%1\" cannot be read: %2").arg(path, f.errorString())};
        } else {
            QByteArray data;
            try {
                // readAll may fail to allocate for a large file; that is reported as a memory
                // error.
                data = f.readAll();
            } catch (const std::bad_alloc &) {
                doc.clear();
                return {FileError::Memory, QStringLiteral("out of memory reading \"%1\"").arg(path)};
            }
            // A read error after opening is reported as access denied.
            if (f.error() != QFileDevice::NoError)
                r = {FileError::AccessDenied, QStringLiteral("\"%1\" cannot be read: %2").arg(path, f.errorString())};
            else
                return readDrawing(doc, data, damage);
        }
    }
    // Every failure before the read clears the document, as guarded does for read failures.
    doc.clear();
    return r;
}

// No file is touched; throws DrawError when a number is not finite.
QByteArray writeDrawing(const Document &doc) { return FileCodec::write(doc); }

namespace {

// The destination folder must exist, and the path must not be a folder.
FileResult writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.absoluteDir().exists())
        return {FileError::BadPath, QStringLiteral("the folder of \"%1\" does not exist").arg(path)};
    if (fi.isDir())
        return {FileError::AccessDenied, QStringLiteral("\"%1\" is a folder").arg(path)};
    // Paths in a staged folder are written through WriteStagedFile; others through QSaveFile,
    // which replaces the old file only when the new one is complete.
    if (StagedFolder::contains(path)) {
        QFileDevice::FileError error = QFileDevice::NoError;
        QString why;
        // A resource error or ENOSPC counts as a full disk; other failures as CannotCreate.
        if (!WriteStagedFile(path, bytes, error, why))
            return {error == QFileDevice::ResourceError || errno == ENOSPC ? FileError::DiskFull : FileError::CannotCreate,
                    QStringLiteral("writing \"%1\" failed: %2").arg(path, why)};
        return {};
    }
    // The old file stays in place until QSaveFile commits the new one.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        const int code = f.error() == QFileDevice::PermissionsError || !QFileInfo(fi.absolutePath()).isWritable()
            ? FileError::AccessDenied : FileError::CannotCreate;
        return {code, QStringLiteral("\"%1\" cannot be written: %2").arg(path, f.errorString())};
    }
    QString why;
    // A full disk is told apart by matching the failure text WriteFailureText gives for ENOSPC.
    if (!WriteSaveFile(f, bytes, &why)) {
        const bool full = why == WriteFailureText(f, ENOSPC);
        return {full ? FileError::DiskFull : FileError::CannotCreate, QStringLiteral("\"%1\" could not be written: %2").arg(path, why)};
    }
    return {};
}

} // namespace

// The file is built in memory first, so a number that is not finite, or lack of memory, leaves the
// old file untouched.
FileResult saveDrawing(const Document &doc, const QString &path)
{
    QByteArray bytes;
    try {
        // DrawError is raised by requireFinite when a number is not finite.
        bytes = FileCodec::write(doc);
    } catch (const std::bad_alloc &) {
        return {FileError::Memory, QStringLiteral("out of memory while writing \"%1\"").arg(path)};
    } catch (const DrawError &e) {
        return {FileError::BadContent, e.description()};
    }
    // Only now is the disk touched.
    return writeAtomically(path, bytes);
}

// The same maps as the binary writer, converted field by field, so both forms carry the same
// defaults and omissions.
QJsonObject drawingToJson(const Document &doc)
{
    QJsonObject o;
    o.insert(QStringLiteral("Format"), QStringLiteral("QVDF"));
    o.insert(QStringLiteral("Version"), QJsonArray{kVdfMajor, kVdfMinor});
    // The head carries the same counts and seed as the binary HEAD chunk.
    o.insert(QStringLiteral("Header"), toJson(FileCodec::head(doc), Schema::Head));
    QCborArray layers, ts, ds, images, blocks, ents;
    for (const auto &l : doc.layers())
        layers.append(FileCodec::layer(*l));
    for (const auto &s : doc.textStyles())
        ts.append(FileCodec::textStyle(*s));
    for (const auto &s : doc.dimStyles())
        ds.append(FileCodec::dimStyle(*s));
    for (const auto &d : doc.images())
        images.append(FileCodec::image(*d));
    // Built-in blocks are left out, as in the binary BLKS chunk.
    for (const auto &b : doc.blocks())
        if (!b->isBuiltIn())
            blocks.append(FileCodec::block(*b));
    // Entities are gathered through doc.forEach before the tables are added, each turned into its
    // CBOR map first.
    doc.forEach([&](const EntityPtr &e) { ents.append(FileCodec::entity(*e)); });
    o.insert(QStringLiteral("Layers"), arrayToJson(layers, Schema::Layer));
    o.insert(QStringLiteral("TextStyles"), arrayToJson(ts, Schema::TextStyle));
    o.insert(QStringLiteral("DimStyles"), arrayToJson(ds, Schema::DimStyle));
    o.insert(QStringLiteral("Images"), arrayToJson(images, Schema::Image));
    o.insert(QStringLiteral("Blocks"), arrayToJson(blocks, Schema::Block));
    o.insert(QStringLiteral("Entities"), arrayToJson(ents, Schema::Entity));
    return o;
}

// A JSON read with the same error handling as the binary one.
FileResult drawingFromJson(Document &doc, const QJsonObject &json, ReadDamage damage)
{
    return guarded(doc, [&] { FileCodec::readJson(doc, json, damage); });
}

FileResult saveDrawingJson(const Document &doc, const QString &path)
{
    // Indented, so the text is readable and diffs line by line.
    return writeAtomically(path, QJsonDocument(drawingToJson(doc)).toJson(QJsonDocument::Indented));
}

// Lists up to limit places, e.g. "ENTS item 12, field 27, value 0". A file whose container fails
// its checks gives an empty list.
QStringList nonFiniteNumbers(const QByteArray &data, int limit)
{
    QStringList found;
    QList<Chunk> chunks;
    try {
        // The full container checks, inflating included, must pass before any payload is scanned.
        chunks = parseContainer(data, true, nullptr, nullptr, nullptr);
    } catch (const LoadError &) {
        return found;
    }
    for (const Chunk &c : chunks) {
        // END and skipped optional chunks hold nothing to scan.
        if (c.tag == "END " || c.payload.isEmpty())
            continue;
        // Item by item: a large list never exists twice as a value tree.
        QCborStreamReader rd(c.payload);
        // List chunks are walked item by item; HEAD and IMAG are one value each and are read once.
        const bool list = rd.isArray() && rd.enterContainer();
        for (int i = 0; rd.lastError() == QCborError::NoError && (list ? rd.hasNext() : i == 0); ++i) {
            // In HEAD only the used fields count, as in the binary read.
            const QCborValue v = c.tag == "HEAD" ? usedHead(QCborValue::fromCbor(rd)) : QCborValue::fromCbor(rd);
            QString path;
            if (findNonFinite(v, path)) {
                // The tag is trimmed, so the END tag's trailing space never shows.
                found << QString::fromLatin1(c.tag).trimmed() + (list ? QStringLiteral(" item %1").arg(i) : QString()) + path;
                if (found.size() >= limit)
                    return found;
            }
        }
    }
    return found;
}

// Checks framing, version and checksums only; nothing is inflated or read.
FileResult inspectDrawing(const QByteArray &data, quint16 *major, quint16 *minor, QList<ChunkInfo> *chunks)
{
    try {
        // With keepPayloads false neither order nor unpacked size is checked, and no payload is
        // kept.
        parseContainer(data, false, major, minor, chunks);
        return {};
    } catch (const LoadError &e) {
        return {e.code, e.detail};
    }
}

// ================= Document file members =================

bool Document::open(const QString &path)
{
    // The default damage mode applies; the outcome is kept as the document's last file error.
    const FileResult r = openDrawing(*this, path);
    setLastFileError(r.code, r.detail);
    return r.ok();
}

namespace {
// A function-local static, made on first use; empty until setRasterWriter installs one.
RasterWriter &rasterWriterSlot()
{
    static RasterWriter writer;
    return writer;
}
} // namespace

// Replaces any writer set before.
void setRasterWriter(RasterWriter writer) { rasterWriterSlot() = std::move(writer); }

bool isRasterExtension(const QString &suffix)
{
    static const QStringList raster{QStringLiteral("bmp"), QStringLiteral("emf"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                    QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("tga"), QStringLiteral("tif"),
                                    QStringLiteral("tiff")};
    // Compared in lower case, so "PNG" and "png" both count.
    return raster.contains(suffix.toLower());
}

bool Document::saveAs(const QString &path)
{
    // The suffix alone decides between a picture export and a drawing save.
    const QString suffix = QFileInfo(path).suffix();
    if (isRasterExtension(suffix)) {
        const RasterWriter &w = rasterWriterSlot();
        // Without a registered writer a picture save fails as unsupported.
        const FileResult r = w ? w(*this, path, suffix.toLower())
                               : FileResult{FileError::Unsupported, QStringLiteral("no picture writer for \"%1\"").arg(path)};
        setLastFileError(r.code, r.detail);
        return r.ok();
    }
    // Anything that is not a picture extension is saved as a binary drawing, whatever its suffix.
    const FileResult r = saveDrawing(*this, path);
    setLastFileError(r.code, r.detail);
    // Only a drawing save clears the modified flag; a picture export leaves it as it was.
    if (r.ok())
        m_modified = false;
    return r.ok();
}

} // namespace vd
