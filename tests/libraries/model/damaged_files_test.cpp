// Damaged library data files, size files, size lists and dynamic rules: every reader gives
// a result or an error with a description, and nothing crashes or hangs.
#include "libraries/model/dynamic_symbols.h"
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_size_file.h"
#include "libraries/model/symbol_sizes.h"

#include "library_fixtures.h"
#include "shell/core/app_paths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

#include <limits>
#include <random>

namespace {

// Record numbers tried by every read and put: negative, zero, the two records a good file holds,
// one past them, and the largest 32-bit value, far past any file's end.
constexpr long Records[] = {-1, 0, 1, 2, 3, std::numeric_limits<qint32>::max()};

// Runs every reader and writer of the data file on one file; failures must say why. Each
// successful write is a synced atomic replace, so random rounds try only one.
void ExerciseDataFile(const QString &path, const char *what, bool everyPut = true)
{
    LibraryDataHeader h;
    const ErrorInfo header = ReadLibraryDataHeader(path, h);
    // Every reader returns an ErrorInfo whose Description is empty exactly when it succeeded.
    EXPECT_EQ(header.ok(), header.Description.isEmpty()) << what;
    for (long n : Records) {
        SymbolInfo info;
        const ErrorInfo e = ReadLibrarySymbolRecord(path, n, info);
        EXPECT_EQ(e.ok(), e.Description.isEmpty()) << what << " record " << n;
        if (e.ok()) {
            // A record that reads must fit its field widths, and Text comes back at exactly
            // SymbolTextWidth, even when the bytes on disk hold zeros or noise.
            EXPECT_LE(info.BlockName.size(), SymbolNameWidth) << what;
            EXPECT_LE(info.SizeList.size(), SymbolSizeListWidth) << what;
            EXPECT_EQ(info.Text.size(), SymbolTextWidth) << what;
        }
    }
    LibraryStripLayoutRecord layout;
    const ErrorInfo trailer = ReadLibraryLayoutTrailerChecked(path, layout);
    EXPECT_EQ(trailer.ok(), trailer.Description.isEmpty()) << what;

    // Every put starts from the same damaged bytes. A put may succeed or fail, but it must never
    // change the file's size, and a failed put must leave every byte as it was. The bytes are
    // written back after each try.
    const QByteArray before = libfix::ReadAll(path);
    for (long n : Records) {
        // With everyPut false, only record 1 is written, so there is one replace per random round.
        if (!everyPut && n != 1)
            continue;
        const ErrorInfo put = PutLibrarySymbolRecordChecked(path, n, libfix::Entry(4));
        EXPECT_EQ(put.ok(), put.Description.isEmpty()) << what << " put " << n;
        const QByteArray after = libfix::ReadAll(path);
        EXPECT_EQ(after.size(), before.size()) << what << " put " << n;
        if (!put.ok()) {
            EXPECT_EQ(after, before) << what << " a failed put writes nothing";
        }
        libfix::WriteAll(path, before);
    }
}

// Writes v as 4 little-endian bytes at offset; an array too short to hold them comes back
// unchanged. The tests use offset 8, the count that follows the 8-byte marker.
QByteArray WithLong(QByteArray b, int offset, qint32 v)
{
    if (b.size() >= offset + 4)
        qToLittleEndian(v, b.data() + offset);
    return b;
}

} // namespace

TEST(DamagedLibraryDataFile, ATableOfDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.dat"));
    // good is a two-record file. The cases read its first 20 bytes as the header and each record
    // as 5579 bytes, so record 2 starts at 20 + 5579.
    const QByteArray good = libfix::MakeDataFile(path, 2);
    ASSERT_FALSE(good.isEmpty());
    // Setting all 64 marker bits gives a NaN when read as a double.
    QByteArray nanMarker = good;
    qToLittleEndian(std::numeric_limits<quint64>::max(), nanMarker.data());
    // Keeps the marker and fills the rest with 0xFF, so the count reads as -1.
    QByteArray noisy = good.left(8) + QByteArray(good.size() - 8, char(0xFF));
    QByteArray nulTexts = good;
    // Zeroes record 1 from its byte 24 to its end.
    std::fill(nulTexts.begin() + 20 + 24, nulTexts.begin() + 20 + 5579, '\0');

    struct Case
    {
        const char *what;
        QByteArray bytes;
        long read1; // ReadLibrarySymbolRecord(1)
        long read2; // ReadLibrarySymbolRecord(2)
    };
    // read1 and read2 are the Number each read must return, with 0 for success. A count of 1 still
    // reads record 1, but record 2 gives CountTooSmall. A huge count reads both, since both
    // records are present. A file missing its trailer or its last byte still reads both. Cutting
    // one byte into record 2 keeps record 1 readable.
    const Case cases[] = {
        {"intact", good, 0, 0},
        {"empty", QByteArray(), LibraryDataError::WrongMarker, LibraryDataError::WrongMarker},
        {"half a marker", good.left(4), LibraryDataError::WrongMarker, LibraryDataError::WrongMarker},
        {"marker only", good.left(8), LibraryDataError::NoRecords, LibraryDataError::NoRecords},
        // The missing bytes of the count read as 0: what is left is the count 2.
        {"marker and half a count", good.left(10), LibraryDataError::FileTooShort, LibraryDataError::FileTooShort},
        {"header only", good.left(20), LibraryDataError::FileTooShort, LibraryDataError::FileTooShort},
        {"cut in record 1", good.left(20 + 100), LibraryDataError::FileTooShort, LibraryDataError::FileTooShort},
        {"cut in record 2", good.left(20 + 5579 + 1), 0, LibraryDataError::FileTooShort},
        {"no trailer", good.left(20 + 2 * 5579), 0, 0},
        {"one byte short", good.left(good.size() - 1), 0, 0},
        {"not a number as marker", nanMarker, LibraryDataError::WrongMarker, LibraryDataError::WrongMarker},
        {"count negative", WithLong(good, 8, -1), LibraryDataError::NoRecords, LibraryDataError::NoRecords},
        {"count most negative", WithLong(good, 8, std::numeric_limits<qint32>::min()), LibraryDataError::NoRecords,
         LibraryDataError::NoRecords},
        {"count 1", WithLong(good, 8, 1), 0, LibraryDataError::CountTooSmall},
        {"count huge", WithLong(good, 8, std::numeric_limits<qint32>::max()), 0, 0},
        {"all bytes 0xFF after the marker", noisy, LibraryDataError::NoRecords, LibraryDataError::NoRecords},
        {"zero bytes in the texts", nulTexts, 0, 0},
        {"text file", QByteArray("not a library at all\n"), LibraryDataError::WrongMarker, LibraryDataError::WrongMarker},
    };
    // Every case overwrites the same path, so it starts from its own bytes; then all readers and
    // writers run on it.
    for (const Case &c : cases) {
        ASSERT_TRUE(libfix::WriteAll(path, c.bytes)) << c.what;
        SymbolInfo info;
        EXPECT_EQ(ReadLibrarySymbolRecord(path, 1, info).Number, c.read1) << c.what;
        EXPECT_EQ(ReadLibrarySymbolRecord(path, 2, info).Number, c.read2) << c.what;
        ExerciseDataFile(path, c.what);
    }
}

TEST(DamagedLibraryDataFile, RandomDamageNeverCrashes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.dat"));
    const QByteArray good = libfix::MakeDataFile(path, 2);
    // A fixed seed makes each round's damage the same on every run.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 100; ++round) {
        QByteArray b = good;
        // One to four edits per round: truncate anywhere, even to empty; overwrite any byte;
        // overwrite a header byte in 8 to 19; or insert a run of 1 to 64 equal bytes.
        const int edits = 1 + int(rng() % 4);
        for (int i = 0; i < edits; ++i) {
            switch (rng() % 4) {
            case 0: b.truncate(qsizetype(rng() % (b.size() + 1))); break;
            case 1:
                if (!b.isEmpty())
                    b[qsizetype(rng() % b.size())] = char(rng());
                break;
            case 2:
                // Damage the header, where the counts are.
                if (b.size() >= 20)
                    b[qsizetype(8 + rng() % 12)] = char(rng());
                break;
            default: b.insert(qsizetype(rng() % (b.size() + 1)), QByteArray(int(1 + rng() % 64), char(rng()))); break;
            }
        }
        ASSERT_TRUE(libfix::WriteAll(path, b));
        ExerciseDataFile(path, "random damage", false);
    }
}

TEST(DamagedSymbolSizeFile, AnyBytesGiveSaneAnswers)
{
    QTemporaryDir dir;
    // The size file path is global; it points at a temporary file for the test and is put back at
    // the end.
    const QString old = SymbolDynamicSizeFilePath;
    SymbolDynamicSizeFilePath = dir.filePath(QStringLiteral("Symbol Dynamic Size.dat"));
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        QByteArray b(qsizetype(rng() % 400), '\0');
        for (char &c : b)
            c = char(rng() % 4 == 0 ? rng() : rng() % 6); // small numbers make keys that match
        ASSERT_TRUE(libfix::WriteAll(SymbolDynamicSizeFilePath, b));
        // Only whole 64-byte records count: 130 bytes give whole 2, and the 2 trailing bytes are
        // ignored.
        const long whole = long(b.size() / 64);
        const long sub = long(rng() % 6), item = long(rng() % 6), mode = long(rng() % 3);
        // The result is -1 when the file holds no whole record, otherwise 0 to whole. Here 0 means
        // no record matched, as the Found check below ties found > 0 to a match.
        const long found = FindSymbolSizeRecord(nullptr, sub, item, mode);
        if (whole == 0) {
            EXPECT_EQ(found, -1);
        } else {
            EXPECT_TRUE(found >= 0 && found <= whole) << found;
        }
        SymbolSizeValueBlock v;
        // Reading returns 0 exactly for numbers 1 to whole; -1, 0 and whole + 1 give -1.
        for (long n = -1; n <= whole + 1; ++n)
            EXPECT_EQ(ReadSymbolSizeRecord(nullptr, n, v), n >= 1 && n <= whole ? 0 : -1) << n;
        const StoredSymbolSize before = RecallSymbolSize(sub, item, mode);
        EXPECT_EQ(before.Found, found > 0);
        // A found key is rewritten in place, so the size stays. Otherwise one record is added
        // after the whole ones, so 130 bytes become 3 * 64 = 192 and the partial tail is gone.
        // Either way the stored values read back exactly.
        ASSERT_TRUE(RememberSymbolSize(sub, item, mode, 1.5, 2.5));
        const QByteArray after = libfix::ReadAll(SymbolDynamicSizeFilePath);
        EXPECT_EQ(after.size(), found > 0 ? b.size() : (whole + 1) * 64);
        const StoredSymbolSize s = RecallSymbolSize(sub, item, mode);
        EXPECT_TRUE(s.Found);
        EXPECT_EQ(s.Value1, 1.5);
        EXPECT_EQ(s.Value2, 2.5);
    }
    SymbolDynamicSizeFilePath = old;
}

TEST(DamagedSizeList, AnyTextGivesACodeNeverACrash)
{
    // The tokens mix valid sizes with empty fields, words, NaN, overflowing numbers, padded
    // numbers and a value past 32 bits.
    const QStringList tokens{QStringLiteral("0"),   QStringLiteral("1"),      QStringLiteral("2"),    QStringLiteral("-1"),
                             QStringLiteral("2.5"), QString(),                QStringLiteral("abc"),  QStringLiteral("1e308"),
                             QStringLiteral("nan"), QStringLiteral("-1e400"), QStringLiteral(" 3 "), QStringLiteral("99999999999")};
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        QStringList fields;
        const int count = int(rng() % 40);
        for (int i = 0; i < count; ++i)
            fields.append(tokens.at(qsizetype(rng() % tokens.size())));
        const QString list = fields.join(QLatin1Char(','));
        // Each list is parsed for both system values, and the parse must answer 0, -1 or -2. The
        // later calls probe the parsed active list on success, or the raw text otherwise, with
        // indices from -1 to far past any list.
        for (long system : {0L, 1L}) {
            QString active = QStringLiteral("was");
            const long r = ParseSymbolSizeList(list, active, system);
            ASSERT_TRUE(r == 0 || r == -1 || r == -2) << list.toStdString();
            const QString probe = r == 0 ? active : list;
            for (long index : {-1L, 0L, 1L, 2L, 5L, 1000000L}) {
                SymbolSizeEntry e;
                const long g = GetSymbolSizeEntry(index, probe, e);
                EXPECT_TRUE(g >= -4 && g <= 0);
            }
            const long f = FindSizeInSizeList(QStringLiteral("abc"), probe);
            EXPECT_TRUE(f >= -3);
            // The measure counts characters; the width must be -1, -4 or a value of 0 or more.
            const double w = GetSizeCaptionsMaxWidth(probe, 9, [](const QString &s) { return double(s.size()); });
            EXPECT_TRUE(w == -1 || w == -4 || w >= 0);
        }
    }
}

TEST(DamagedDynamicRules, AnyRuleTextBuildsABlock)
{
    // The tokens include codes from -4 to 10, a selector past 1000, NaN, infinity, huge values and
    // the flagged offset 100002.5.
    const QStringList tokens{QStringLiteral("0"),    QStringLiteral("1"),    QStringLiteral("2"),     QStringLiteral("3"),
                             QStringLiteral("4"),    QStringLiteral("5"),    QStringLiteral("6"),     QStringLiteral("7"),
                             QStringLiteral("8"),    QStringLiteral("9"),    QStringLiteral("10"),    QStringLiteral("-1"),
                             QStringLiteral("-2"),   QStringLiteral("-3"),   QStringLiteral("-4"),    QStringLiteral("1005"),
                             QStringLiteral("0.5"),  QStringLiteral("nan"),  QStringLiteral("inf"),   QStringLiteral("1e308"),
                             QStringLiteral("-1e308"), QStringLiteral("100002.5"), QStringLiteral("x"), QString()};
    std::mt19937 rng(3);
    // Builds a rule of 1 to 14 random tokens joined by commas.
    auto url = [&] {
        QStringList f;
        const int n = 1 + int(rng() % 14);
        for (int i = 0; i < n; ++i)
            f.append(tokens.at(qsizetype(rng() % tokens.size())));
        return f.join(QLatin1Char(','));
    };
    for (int round = 0; round < 60; ++round) {
        vd::Document srcDoc;
        vd::Block *src = srcDoc.blocks().add(QStringLiteral("Fuzz"));
        // One entity of each of eight kinds, each given nonzero geometry so rules have something
        // to move, and each with its own random rule.
        for (vd::EntityKind kind : {vd::EntityKind::Rect, vd::EntityKind::Line, vd::EntityKind::Polyline, vd::EntityKind::Circle,
                                    vd::EntityKind::Ellipse, vd::EntityKind::Arc, vd::EntityKind::Text, vd::EntityKind::Insert}) {
            vd::EntityPtr e = vd::createEntity(kind);
            if (auto p = vd::entityCast<vd::PolylineEnt>(e))
                p->setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5}});
            if (auto l = vd::entityCast<vd::LineEnt>(e))
                l->setEndPoint({2, 1});
            if (auto c = vd::entityCast<vd::CircleEnt>(e))
                c->setRadius(1);
            if (auto el = vd::entityCast<vd::EllipseEnt>(e)) {
                el->setMajorLength(2);
                el->setMinorLength(1);
            }
            if (auto r = vd::entityCast<vd::RectEnt>(e)) {
                r->setWidth(1);
                r->setHeight(1);
            }
            if (auto t = vd::entityCast<vd::TextEnt>(e))
                t->setTextString(QStringLiteral("T"));
            e->setUrl(url());
            src->add(e);
        }
        vd::Document scratch;
        // One round in five uses a size of 0.
        const double w = rng() % 5 == 0 ? 0 : 1 + double(rng() % 50);
        const auto block = BuildCursorSymbolBlock(scratch, *src, w, 12);
        ASSERT_TRUE(block);
        // The built block never gains entities, though rules may drop some. The scratch document
        // must stay empty, and the bounding box must compute.
        EXPECT_LE(block->count(), 8);
        EXPECT_EQ(scratch.count(), 0);
        block->bbox();
    }
}
