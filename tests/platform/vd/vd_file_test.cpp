// .vdf files: round trips, the JSON twin, damaged files and atomic saves.
#include "sample_doc.h"
#include "support/drawing_bytes.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QtEndian>

#include <cstring>
#include <functional>

using namespace vd;
using vdtest::buildSampleDocument;
using vdtest::expectSameDocument;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class VdfFile : public ::testing::Test
{
protected:
    void SetUp() override { buildSampleDocument(doc); }
    QString path(const QString &name) const { return home.file(name); }
    TempHome home;
    Document doc;
};

} // namespace

TEST_F(VdfFile, SavesAndReopensEveryField)
{
    ASSERT_TRUE(doc.modified());
    ASSERT_TRUE(doc.saveAs(path("a.vdf"))) << doc.lastFileErrorDetail().toStdString();
    EXPECT_EQ(doc.lastFileError(), 0);
    EXPECT_FALSE(doc.modified());

    Document back;
    ASSERT_TRUE(back.open(path("a.vdf"))) << back.lastFileErrorDetail().toStdString();
    EXPECT_FALSE(back.modified());
    EXPECT_TRUE(back.readDamage().empty()); // the extremes a drawing holds are no damage
    expectSameDocument(doc, back);

    // The same document gives the same bytes (library files record their sizes).
    ASSERT_TRUE(back.saveAs(path("b.vdf")));
    EXPECT_EQ(readAll(path("a.vdf")), readAll(path("b.vdf")));
}

TEST_F(VdfFile, ReopenedDocumentKeepsHandlesAndNeverReusesThem)
{
    QStringList handles;
    doc.forEach([&](const EntityPtr &e) { handles << e->handle(); });
    ASSERT_TRUE(doc.saveAs(path("h.vdf")));
    Document back;
    ASSERT_TRUE(back.open(path("h.vdf")));
    for (const QString &h : handles) {
        EntityPtr e = back.findByHandle(h);
        ASSERT_TRUE(e) << h.toStdString();
        EXPECT_EQ(e->handle(), h);
    }
    // The erased entity's handle was the highest; a new one goes beyond it.
    const QString fresh = back.add(createEntity(EntityKind::Line));
    EXPECT_FALSE(handles.contains(fresh));
    EXPECT_GE(fresh.toULongLong(nullptr, 16), doc.handleSeed());
}

TEST_F(VdfFile, JsonTwinIsLosslessBothWays)
{
    const QJsonObject json = drawingToJson(doc);
    Document fromJson;
    ASSERT_TRUE(drawingFromJson(fromJson, json).ok());
    expectSameDocument(doc, fromJson);

    // Through text and a .vdf, back to the same JSON text.
    const QByteArray text = QJsonDocument(json).toJson();
    Document viaText;
    const FileResult r = readDrawing(viaText, text);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(writeDrawing(viaText), writeDrawing(doc));
    EXPECT_EQ(QJsonDocument(drawingToJson(viaText)).toJson(), text);
}

TEST(VdfJson, HandWrittenDrawingNeedsNoHandlesAndRefusesUnknownKeys)
{
    const QByteArray ok = R"({"Format": "QVDF", "Version": [1, 0],
        "Layers": [{"Name": "0"}, {"Name": "POWER", "Frozen": true}],
        "Entities": [{"Type": "VDBOX", "Layer": "POWER", "InsertionPoint": [0, 0], "Width": 2, "Height": 1},
                     {"Type": "VDLINE", "StartPoint": [0, 0], "EndPoint": [1, 1], "PenColor": "BYBLOCK"}]})";
    Document d;
    const FileResult r = readDrawing(d, ok);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    ASSERT_EQ(d.count(), 2);
    EXPECT_EQ(d.entityAt(0)->typeName(), QStringLiteral("VDRECT"));
    EXPECT_NE(d.entityAt(0)->handle(), d.entityAt(1)->handle());
    EXPECT_TRUE(d.layers().find(QStringLiteral("power"))->frozen());

    const QByteArray typo = R"({"Format": "QVDF", "Version": [1, 0], "Entities": [{"Type": "VDLINE", "StartPont": [0, 0]}]})";
    const FileResult bad = readDrawing(d, typo);
    EXPECT_EQ(bad.code, FileError::BadContent);
    EXPECT_TRUE(bad.detail.contains(QStringLiteral("StartPont"))) << bad.detail.toStdString();
    EXPECT_EQ(d.count(), 0);
}

// Damaged files: each gives its code and a reason, never a crash, and leaves the
// document empty.
TEST_F(VdfFile, DamagedFilesGiveTheirErrors)
{
    const QByteArray good = writeDrawing(doc);
    struct Case
    {
        const char *name;
        QByteArray data;
        int code;
    };
    QByteArray newer = good;
    qToLittleEndian<quint16>(kVdfMajor + 1, newer.data() + 8);
    QByteArray flippedPayload = good;
    flippedPayload[good.size() / 2] = char(flippedPayload[good.size() / 2] ^ 0x10);
    QByteArray flippedHeader = good;
    flippedHeader[13] = char(flippedHeader[13] ^ 0x01); // inside the first chunk's flags
    const Case cases[] = {
        {"wrong magic", QByteArray("VDF 5.0 written elsewhere") + good.mid(25), FileError::Unsupported},
        {"empty file", QByteArray(), FileError::EndOfFile},
        {"header only", good.left(10), FileError::EndOfFile},
        {"truncated", good.left(good.size() - 100), FileError::EndOfFile},
        {"truncated in the last chunk", good.left(good.size() - 2), FileError::EndOfFile},
        {"newer major version", newer, FileError::NewerVersion},
        {"flipped payload byte", flippedPayload, FileError::Checksum},
        {"flipped chunk header byte", flippedHeader, FileError::Checksum},
        {"trailing bytes", good + "xyz", FileError::BadContent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        d.add(createEntity(EntityKind::Line));
        const FileResult r = readDrawing(d, c.data);
        EXPECT_EQ(r.code, c.code) << r.detail.toStdString();
        EXPECT_FALSE(r.detail.isEmpty());
        EXPECT_EQ(d.count(), 0);
        EXPECT_NE(d.layers().find(QStringLiteral("0")), nullptr);
    }
}

TEST_F(VdfFile, EveryFlippedBitAndEveryTruncationFailsCleanly)
{
    Document small;
    auto l = createEntity(EntityKind::Line, &small);
    l->setLabel(QStringLiteral("x"));
    small.add(l);
    const QByteArray good = writeDrawing(small);
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray bad = good;
        bad[i] = char(bad[i] ^ (1 << (i % 8)));
        Document d;
        const FileResult r = readDrawing(d, bad);
        // Bytes 10 and 11 are the minor version, which a reader accepts.
        if (i == 10 || i == 11)
            EXPECT_TRUE(r.ok()) << i;
        else
            EXPECT_FALSE(r.ok()) << "byte " << i;
    }
    for (qsizetype n = 0; n < good.size(); ++n) {
        Document d;
        EXPECT_FALSE(readDrawing(d, good.left(n)).ok()) << n;
    }
}

TEST_F(VdfFile, OpenErrorsOfThePath)
{
    Document d;
    EXPECT_FALSE(d.open(path("missing.vdf")));
    EXPECT_EQ(d.lastFileError(), FileError::NotFound);
    EXPECT_FALSE(d.open(path("no/such/folder/x.vdf")));
    EXPECT_EQ(d.lastFileError(), FileError::BadPath);
    EXPECT_FALSE(d.open(home.path()));
    EXPECT_EQ(d.lastFileError(), FileError::AccessDenied);
    writeAll(path("foreign.vdf"), QByteArray("\x00\x01\x02 some other program's drawing", 33));
    EXPECT_FALSE(d.open(path("foreign.vdf")));
    EXPECT_EQ(d.lastFileError(), FileError::Unsupported);
    EXPECT_FALSE(d.lastFileErrorDetail().isEmpty());
}

TEST_F(VdfFile, FailedSaveLeavesTheOldFileWhole)
{
    QDir(home.path()).mkdir(QStringLiteral("plans"));
    const QString target = path("plans/plan.vdf");
    ASSERT_TRUE(doc.saveAs(target));
    const QByteArray before = readAll(target);

    for (int i = 0; i < 20; ++i)
        doc.add(createEntity(EntityKind::Circle));
    bool saved = true;
    {
        FileSizeLimit limit{rlim_t(before.size())}; // the new file cannot be written whole
        ASSERT_TRUE(limit.ok());
        saved = doc.saveAs(target);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(doc.lastFileError(), FileError::None);
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(readAll(target), before);
    EXPECT_EQ(QDir(path("plans")).entryList(QDir::Files), QStringList{QStringLiteral("plan.vdf")});

    // A target whose folder is a file.
    writeAll(path("file"), "x");
    EXPECT_FALSE(doc.saveAs(path("file/plan.vdf")));
    EXPECT_EQ(doc.lastFileError(), FileError::BadPath);
    EXPECT_EQ(readAll(path("file")), QByteArray("x"));
}

TEST_F(VdfFile, SaveDoesNotChangeTheDocument)
{
    const QByteArray before = writeDrawing(doc);
    const quint64 seed = doc.handleSeed();
    ASSERT_TRUE(doc.saveAs(path("s.vdf")));
    EXPECT_EQ(writeDrawing(doc), before);
    EXPECT_EQ(doc.handleSeed(), seed);
}

TEST_F(VdfFile, OpenAsBlockBringsNestedBlocksStylesAndPictures)
{
    ASSERT_TRUE(doc.saveAs(path("sym.vdf")));
    Document lib;
    Block *b = lib.openAsBlock(path("sym.vdf"), QStringLiteral("SYM1"));
    ASSERT_NE(b, nullptr) << lib.lastFileErrorDetail().toStdString();
    EXPECT_EQ(b->count(), doc.count());
    EXPECT_NE(lib.blocks().find(QStringLiteral("outer")), nullptr);
    EXPECT_NE(lib.blocks().find(QStringLiteral("inner")), nullptr);
    EXPECT_NE(lib.textStyles().find(QStringLiteral("1234567")), nullptr);
    EXPECT_NE(lib.dimStyles().find(QStringLiteral("DimStyle_99")), nullptr);
    ASSERT_NE(lib.images().find(QStringLiteral("logo.png")), nullptr);
    EXPECT_EQ(lib.images().find(QStringLiteral("logo.png"))->data(), vdtest::samplePng());
    EXPECT_TRUE(lib.layers().find(QStringLiteral("PROPERTIES"))->frozen());

    EXPECT_EQ(lib.openAsBlock(path("none.vdf"), QStringLiteral("SYM2")), nullptr);
    EXPECT_EQ(lib.lastFileError(), FileError::NotFound);
}

TEST_F(VdfFile, PictureExtensionsGoThroughTheRasterWriter)
{
    EXPECT_FALSE(doc.saveAs(path("plan.PNG")));
    EXPECT_EQ(doc.lastFileError(), FileError::Unsupported);
    EXPECT_FALSE(QFile::exists(path("plan.PNG")));
    QString seenFormat;
    setRasterWriter([&](const Document &, const QString &, const QString &format) {
        seenFormat = format;
        return FileResult{};
    });
    EXPECT_TRUE(doc.saveAs(path("plan.Jpg")));
    EXPECT_EQ(seenFormat, QStringLiteral("jpg"));
    EXPECT_TRUE(doc.modified()); // a picture is not the drawing's file
    setRasterWriter(nullptr);
}

namespace {

// A file whose chunk `tag` carries `payload` (uncompressed) with a correct checksum, so the
// damage reaches the content decoders.
QByteArray withPayload(const QByteArray &good, const QByteArray &tag, const QByteArray &payload)
{
    QList<ChunkInfo> chunks;
    quint16 major = 0, minor = 0;
    EXPECT_TRUE(inspectDrawing(good, &major, &minor, &chunks).ok());
    QByteArray out = good.left(12);
    qsizetype at = 12;
    for (const ChunkInfo &c : chunks) {
        QByteArray body = good.mid(at + 16, qsizetype(c.length));
        quint32 flags = c.flags;
        if (c.tag == tag) {
            body = payload;
            flags &= ~1u;
        }
        char hdr[16];
        std::memcpy(hdr, c.tag.constData(), 4);
        qToLittleEndian<quint32>(flags, hdr + 4);
        qToLittleEndian<quint64>(quint64(body.size()), hdr + 8);
        char crc[4];
        qToLittleEndian<quint32>(crc32(body.constData(), body.size(), crc32(hdr, 16)), crc);
        out.append(hdr, 16).append(body).append(crc, 4);
        at += 16 + qsizetype(c.length) + 4;
    }
    return out;
}

} // namespace

// A NaN or infinite number never reaches a file; one in a damaged file is damage the read
// repairs or drops (repairDamage), and the file check reports where it stands.
TEST_F(VdfFile, NumbersThatAreNotFiniteAreRefusedAndReported)
{
    Document one;
    auto line = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    line->setPenWidth(std::numeric_limits<double>::quiet_NaN());
    one.add(line);
    EXPECT_THROW(writeDrawing(one), DrawError);
    EXPECT_FALSE(one.saveAs(path("nan.vdf")));
    EXPECT_EQ(one.lastFileError(), FileError::BadContent);
    EXPECT_FALSE(QFile::exists(path("nan.vdf")));
    line->setPenWidth(0.5);
    line->setEndPoint({std::numeric_limits<double>::infinity(), 1});
    EXPECT_THROW(writeDrawing(one), DrawError);
    line->setEndPoint({2, 1});

    const QByteArray good = writeDrawing(one);
    EXPECT_TRUE(nonFiniteNumbers(good).isEmpty());
    // One line (type 3) with pen width (field 8) NaN and start point (field 20) (1, -inf).
    const QByteArray bad = withPayload(good, "ENTS",
                                       QByteArray("\x81\xa3\x00\x03\x08\xfb\x7f\xf8\x00\x00\x00\x00\x00\x00"
                                                  "\x14\x82\x01\xf9\xfc\x00", 20));
    const QStringList found = nonFiniteNumbers(bad);
    EXPECT_EQ(found, QStringList{"ENTS item 0, field 8"}); // the first of each item
    Document back;
    ASSERT_TRUE(readDrawing(back, bad).ok());
    EXPECT_EQ(back.count(), 0);
    ASSERT_EQ(back.readDamage().size(), 1u);
    EXPECT_EQ(back.readDamage()[0].doneText(), "dropped: start point is infinite");
    EXPECT_NO_THROW(writeDrawing(back));

    // The reader tells when every number was finite, so the file check looks for them only
    // in the other files; wherever one is, the reader does not say so.
    EXPECT_TRUE(readDrawing(back, good).allNumbersFinite);
    struct Case
    {
        const char *name;
        const char *tag;
        const char *payload;
    };
    const Case cases[] = {
        {"an entity's pen width", "ENTS", "81 a2 00 03 08 fb7ff8000000000000"},
        {"a half float in a point", "ENTS", "81 a2 00 03 14 82 01 f9fc00"},
        {"a key of a newer version", "ENTS", "81 a2 00 03 18 3c fb7ff0000000000000"},
        {"an entity in a block", "BLKS", "81 a2 00 61 42 02 81 a2 00 03 08 fb7ff8000000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = withPayload(good, c.tag, QByteArray::fromHex(c.payload));
        const FileResult r = readDrawing(back, file);
        EXPECT_TRUE(r.ok()) << r.detail.toStdString();
        EXPECT_FALSE(r.allNumbersFinite);
        EXPECT_FALSE(nonFiniteNumbers(file).isEmpty());
    }
}

TEST_F(VdfFile, InvalidContentBehindGoodChecksumsIsRefused)
{
    const QByteArray good = writeDrawing(doc);
    struct Case
    {
        const char *name;
        const char *tag;
        QByteArray payload;
    };
    const Case cases[] = {
        {"list without its end", "ENTS", QByteArray("\x9f\x0a", 2)},
        {"list claiming 2^40 items", "ENTS", QByteArray("\x9b\x00\x00\x01\x00\x00\x00\x00\x00", 9)},
        {"item that is not a map", "ENTS", QByteArray("\x81\x0a", 2)},
        {"fewer entities than the header names", "ENTS", QByteArray("\x80", 1)},
        {"not CBOR at all", "LAYR", QByteArray("\xff\xff\xff", 3)},
        {"duplicate layer", "LAYR", QByteArray("\x82\xa1\x00\x61\x41\xa1\x00\x61\x61", 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        const FileResult r = readDrawing(d, withPayload(good, c.tag, c.payload));
        EXPECT_EQ(r.code, FileError::BadContent) << r.detail.toStdString();
        EXPECT_EQ(d.count(), 0);
    }
}

// One field of an object kept in a form no value of it has loses the user nothing else: the
// object takes the field's default, or is left out when nothing tells what it is, and the
// read names it; a record's value kept with a code it does not fit keeps what it holds, for
// its record to judge.
TEST_F(VdfFile, AnObjectsFieldInTheWrongFormIsReadAsItsDefaultAndNamed)
{
    Document made;
    auto line = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    line->setEndPoint({4, 3});
    line->setLabel(QStringLiteral("a line"));
    line->xprops().add(XProp::int32(QStringLiteral("EXTRA"), 7));
    made.add(line);
    auto other = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
    other->setEndPoint({1, 1});
    made.add(other);
    const quint64 handle = line->handleValue();
    const QByteArray good = writeDrawing(made);
    const QCborValue twelve(QStringLiteral("twelve"));
    const struct
    {
        const char *name;
        std::function<void(QCborMap &)> change;
        const char *told; // "" when the read tells nothing
        bool kept = true;
    } cases[] = {
        {"a pen colour that is a text", [&](QCborMap &m) { m[6] = twelve; },
         "repaired: its pen color is \"twelve\", not a colour: now its default"},
        {"a pen style that is a text", [&](QCborMap &m) { m[7] = twelve; },
         "repaired: its pen style is \"twelve\", not a whole number: now 0"},
        {"a highlight out of range", [&](QCborMap &m) { m[16] = 7; },
         "repaired: its high light is 7, not a whole number from 0 to 2: now 0"},
        {"a label that is a number", [&](QCborMap &m) { m[3] = 1e300; },
         "repaired: its label is 1e+300, not a text: now none"},
        {"another object's handle", [&](QCborMap &m) { m[1] = qint64(other->handleValue()); },
         "occurs twice, another object's: now a new one"},
        {"values that are no list", [&](QCborMap &m) { m[17] = twelve; },
         "repaired: its values (extended properties) are not a list: removed"},
        // It keeps data (a value), so it is kept where its place is none.
        {"an end point that is a text", [&](QCborMap &m) { m[21] = twelve; }, "repaired: end point is not a number: now 0"},
        {"a kind there is not", [&](QCborMap &m) { m[0] = 99; }, "dropped: its kind is no kind of object there is", false},
        {"a whole-number value that holds a text", [&](QCborMap &m) { DrawingBytes::SetXProp(m, QStringLiteral("EXTRA"), XCode::Int32, twelve); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DrawingBytes bytes{good};
        ASSERT_TRUE(bytes.changeObject(handle, c.change));
        Document back;
        const FileResult r = readDrawing(back, bytes.bytes());
        ASSERT_TRUE(r.ok()) << r.detail.toStdString();
        EXPECT_EQ(back.count(), c.kept ? 2 : 1);
        QStringList told;
        for (const Damage &d : back.readDamage())
            told << (d.entity ? d.entity->handle() : d.table) + QStringLiteral(": ") + d.doneText();
        if (QByteArray(c.told).isEmpty()) {
            EXPECT_EQ(told, QStringList());
            const XProp *p = back.entityAt(0)->xprops().find(QStringLiteral("EXTRA"));
            ASSERT_TRUE(p);
            EXPECT_EQ(p->code(), XCode::Text);
            EXPECT_EQ(p->toText(), QStringLiteral("twelve"));
            continue;
        }
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.told))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QString::number(handle, 16).toUpper()) || told[0].contains(QStringLiteral("handle")))
            << told[0].toStdString();
        // What was read saves and reads back with nothing to tell.
        Document again;
        ASSERT_TRUE(readDrawing(again, writeDrawing(back)).ok());
        EXPECT_TRUE(again.readDamage().empty());
    }
}

namespace {
QByteArray chunkBytes(const QByteArray &tag, quint32 flags, const QByteArray &payload)
{
    char hdr[16];
    std::memcpy(hdr, tag.constData(), 4);
    qToLittleEndian<quint32>(flags, hdr + 4);
    qToLittleEndian<quint64>(quint64(payload.size()), hdr + 8);
    char crc[4];
    qToLittleEndian<quint32>(crc32(payload.constData(), payload.size(), crc32(hdr, 16)), crc);
    return QByteArray(hdr, 16) + payload + QByteArray(crc, 4);
}

// Where the chunk `tag` starts in a file; -1 when it has none.
qsizetype chunkAt(const QByteArray &file, const QByteArray &tag)
{
    QList<ChunkInfo> chunks;
    EXPECT_TRUE(inspectDrawing(file, nullptr, nullptr, &chunks).ok());
    qsizetype at = 12;
    for (const ChunkInfo &c : chunks) {
        if (c.tag == tag)
            return at;
        at += 16 + qsizetype(c.length) + 4;
    }
    return -1;
}

// The file with its chunk `tag` moved (whole, checksum and all) to just after chunk `after`.
QByteArray movedAfter(const QByteArray &file, const QByteArray &tag, const QByteArray &after)
{
    const qsizetype from = chunkAt(file, tag);
    const qsizetype length = 16 + qsizetype(qFromLittleEndian<quint64>(file.constData() + from + 8)) + 4;
    const QByteArray chunk = file.mid(from, length);
    QByteArray rest = file;
    rest.remove(from, length);
    const qsizetype to = chunkAt(rest, after);
    const qsizetype afterLength = 16 + qsizetype(qFromLittleEndian<quint64>(rest.constData() + to + 8)) + 4;
    return rest.insert(to + afterLength, chunk);
}

// Packed as the writer packs, but claiming `claimed` bytes unpacked.
QByteArray packedClaiming(const QByteArray &data, quint32 claimed)
{
    QByteArray packed = qCompress(data, 1);
    qToBigEndian<quint32>(claimed, packed.data());
    return packed;
}
} // namespace

// A small file cannot make the reader unpack gigabytes: unknown optional chunks are skipped
// unread, the sum of what the chunks claim is checked against the file's size before any is
// unpacked, and no chunk unpacks to more than it claims.
TEST_F(VdfFile, ChunksThatUnpackFarBeyondTheFileAreRefusedUnpacked)
{
    const QByteArray good = writeDrawing(doc);
    // Added where the writer puts pictures: before the blocks.
    const qsizetype blocks = chunkAt(good, "BLKS");
    ASSERT_GT(blocks, 0);
    const auto with = [&](const QByteArray &chunks) { return good.left(blocks) + chunks + good.mid(blocks); };
    const quint32 billion = 1000000000;
    const QByteArray garbage = packedClaiming(QByteArray(4096, 'x'), billion).left(64) + QByteArray(64, '\x7f');

    Document skipped;
    const FileResult r = readDrawing(skipped, with(chunkBytes("XTRA", 3, garbage).repeated(3)));
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(skipped.count(), doc.count());

    const QByteArray thirtyMegabytes = packedClaiming(QByteArray(1000, '\0'), 30u << 20);
    struct Case
    {
        const char *name;
        QByteArray chunks;
        const char *detail;
    };
    // A damaged file (the user is told so), not a want of memory.
    const Case cases[] = {
        {"a picture claiming a billion bytes", chunkBytes("IMAG", 1, packedClaiming("x", billion)), "far more than a file"},
        {"pictures claiming 90 MB in all", chunkBytes("IMAG", 1, thirtyMegabytes).repeated(3), "far more than a file"},
        {"a picture unpacking to more than it claims",
         chunkBytes("IMAG", 1, packedClaiming(QByteArray(100000, '\0'), 1000)), "damaged"},
        {"an unknown chunk that is not optional", chunkBytes("XTRA", 1, garbage), "is unknown and not optional"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        const FileResult bad = readDrawing(d, with(c.chunks));
        EXPECT_EQ(bad.code, FileError::BadContent) << bad.detail.toStdString();
        EXPECT_TRUE(bad.detail.contains(QLatin1String(c.detail))) << bad.detail.toStdString();
        EXPECT_EQ(d.count(), 0);
    }
}


// The chunks this version reads must come in the writer's order (blocks before the entities
// that insert them); each refusal names the chunk as it stands in the file, a damaged tag
// percent-encoded and whole.
TEST_F(VdfFile, ChunksOutOfOrderOrWithDamagedTagsAreRefusedByName)
{
    const QByteArray good = writeDrawing(doc);
    ASSERT_GT(chunkAt(good, "IMAG"), 0);
    const QByteArray damagedTag("\x01\x83\xa5X", 4);
    const qsizetype end = chunkAt(good, "END ");
    const QByteArray unknown = good.left(end) + chunkBytes(damagedTag, 0, "abc") + good.mid(end);
    QByteArray badChecksum = unknown;
    badChecksum[end + 16] = 'x';
    struct Case
    {
        const char *name;
        QByteArray file;
        QByteArray tag;
        const char *detail;
    };
    const Case cases[] = {
        {"blocks after the entities", movedAfter(good, "BLKS", "ENTS"), "BLKS",
         "chunk BLKS at byte %1 comes after chunk ENTS; the chunks are out of order"},
        {"layers after the styles", movedAfter(good, "LAYR", "DSTY"), "LAYR",
         "chunk LAYR at byte %1 comes after chunk DSTY; the chunks are out of order"},
        {"a picture after the entities", movedAfter(good, "IMAG", "ENTS"), "IMAG",
         "chunk IMAG at byte %1 comes after chunk ENTS; the chunks are out of order"},
        {"a damaged tag", unknown, damagedTag, "chunk %01%83%A5X at byte %1 is unknown and not optional"},
        {"a damaged tag and checksum", badChecksum, damagedTag, "chunk %01%83%A5X at byte %1: checksum mismatch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document d;
        const FileResult r = readDrawing(d, c.file);
        const qsizetype at = c.tag == damagedTag ? end : chunkAt(c.file, c.tag);
        const QString expected = QString::fromLatin1(c.detail).replace(QLatin1String("%1"), QString::number(at));
        EXPECT_NE(r.code, FileError::None);
        EXPECT_TRUE(r.detail.contains(expected)) << r.detail.toStdString() << "\n" << expected.toStdString();
        EXPECT_EQ(d.count(), 0);
    }
}

namespace {
// The unpacked payload of a chunk.
QByteArray payloadOf(const QByteArray &file, const QByteArray &tag)
{
    QList<ChunkInfo> chunks;
    EXPECT_TRUE(inspectDrawing(file, nullptr, nullptr, &chunks).ok());
    qsizetype at = 12;
    for (const ChunkInfo &c : chunks) {
        const QByteArray body = file.mid(at + 16, qsizetype(c.length));
        if (c.tag == tag)
            return (c.flags & 1) ? qUncompress(body) : body;
        at += 16 + qsizetype(c.length) + 4;
    }
    return {};
}

// The same items as a list of unstated length: read item by item as CBOR values.
QByteArray asOpenList(const QByteArray &definiteList)
{
    return QByteArray("\x9f", 1) + definiteList.mid(1) + QByteArray("\xff", 1);
}

// Both forms of the list read alike: the same error, or the same document. In a list cut
// short the open form's end mark becomes part of the last item: only the error code is the same.
void expectReadAlike(const QByteArray &good, const QByteArray &definiteList, bool cutShort = false)
{
    Document fast, full;
    const FileResult a = readDrawing(fast, withPayload(good, "ENTS", definiteList));
    const FileResult b = readDrawing(full, withPayload(good, "ENTS", asOpenList(definiteList)));
    EXPECT_EQ(a.code, b.code);
    if (!cutShort) {
        EXPECT_EQ(a.detail.toStdString(), b.detail.toStdString());
    }
    if (a.ok() && b.ok())
        expectSameDocument(full, fast);
}
} // namespace

// Entities are read straight from the file's bytes; every field, every kind and every fault
// reads as the item-by-item reading of CBOR values reads it.
TEST_F(VdfFile, EntitiesReadStraightFromTheBytesReadAsCborValuesDo)
{
    const QByteArray sample = writeDrawing(doc);
    const QByteArray ents = payloadOf(sample, "ENTS");
    ASSERT_EQ(quint8(ents.at(0)) >> 5, 4); // a list of stated length
    expectReadAlike(sample, ents);

    // Two entities: a line with handle 5, then the case's item.
    Document two;
    two.add(createEntity(EntityKind::Line));
    two.add(createEntity(EntityKind::Line));
    const QByteArray good = writeDrawing(two);
    const QByteArray first = QByteArray::fromHex("a2 00 03 01 05");
    struct Case
    {
        const char *name;
        const char *item;
        bool cutShort = false;
    };
    const Case cases[] = {
        {"polyline with bulges on a layer", "a3 00 02 02 65 57414c4c53 16 86 01 02 fb3fe0000000000000 03 04 00"},
        {"32-bit floats and integers as numbers", "a3 00 03 14 82 fa3fc00000 02 15 82 20 1864"},
        {"a half float", "a2 00 03 08 f93c00"},
        {"numbers that are not finite", "a3 00 03 08 fbfff0000000000000 14 82 01 fb7ff8000000000000"},
        {"undefined is absent", "a2 00 03 02 f7"},
        {"null layer", "a2 00 03 02 f6"},
        {"key of a newer version", "a2 00 03 18 3c 01"},
        {"negative key", "a2 00 03 20 01"},
        {"repeated key", "a3 00 03 03 61 41 03 61 42"},
        {"tagged label", "a2 00 03 03 c0 61 41"},
        {"label beyond ASCII", "a2 00 03 03 63 c3a9 41"},
        {"label of invalid UTF-8", "a2 00 03 03 62 c328"},
        {"label of overlong UTF-8", "a2 00 03 03 62 c080"},
        {"label in pieces", "a2 00 03 03 7f 61 41 61 42 ff"},
        {"handle used twice", "a2 00 03 01 05"},
        {"handle beyond 64 bits signed", "a2 00 03 01 1b ffffffffffffffff"},
        {"handle zero", "a2 00 03 01 00"},
        {"highlight out of range", "a2 00 03 10 07"},
        {"pen colour that is no colour", "a2 00 03 06 19 0400"},
        {"vertex list of four values", "a2 00 02 16 84 01 02 03 04"},
        {"point of three values", "a2 00 03 14 83 01 02 03"},
        {"every extended property code",
         "a2 00 03 11 85 83 61 54 19 03e8 61 78 83 61 44 19 0410 fb4004000000000000 83 61 50 19 03f2 83 01 02 03"
         " 83 61 49 19 042e 19 7fff 83 61 4c 19 042f 3a 7fffffff"},
        {"short integer property out of range", "a2 00 03 11 81 83 61 49 19 042e 19 8000"},
        {"unknown entity type", "a1 00 18 63"},
        {"item that is not a map", "0a"},
        {"map claiming more pairs than bytes", "a5 00 03", true},
        {"item cut short", "a2 00 03 14", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectReadAlike(good, QByteArray("\x82", 1) + first + QByteArray::fromHex(c.item), c.cutShort);
    }
}

// A large drawing's entities are made together in slabs; each stays whole while anything
// holds it (undo, the clipboard), after its document is gone or has opened another file.
TEST_F(VdfFile, LargeDrawingsEntitiesOutliveTheirDocument)
{
    Document big;
    for (int i = 0; i < 6000; ++i) {
        auto line = std::static_pointer_cast<LineEnt>(createEntity(EntityKind::Line));
        line->setEndPoint({double(i), 1});
        line->setLabel(QStringLiteral("wire %1").arg(i % 7));
        big.add(line);
    }
    const QByteArray file = writeDrawing(big);
    std::vector<EntityPtr> kept;
    {
        Document back;
        ASSERT_TRUE(readDrawing(back, file).ok());
        expectSameDocument(big, back);
        kept = {back.entityAt(0), back.entityAt(2999), back.entityAt(5999)};
        ASSERT_TRUE(readDrawing(back, file).ok()); // the first reading's entities are dropped
        expectSameDocument(big, back);
    }
    for (const EntityPtr &e : kept) {
        const EntityPtr original = big.findByHandle(e->handle());
        ASSERT_TRUE(original);
        EXPECT_TRUE(e->sameContent(*original));
        EXPECT_TRUE(e->isErased());
    }
}
