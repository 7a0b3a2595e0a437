/*
 * Checks how a library entry (SymbolInfo) converts to and from its fixed 5579-byte little-endian
 * disk record, how the 60-byte strip layout record is encoded, merged and decoded, and how entry
 * and layout values are read from a block's info entities or from a layout text. RoundTrip chains
 * conversion to a record, encoding, decoding and conversion back, so one comparison covers all
 * four steps. SingleAt, DoubleAt and LongAt read a little-endian value at a byte offset and copy
 * its bits into a float, double or long, so the offset checks don't depend on the machine's byte
 * order.
 */
#include "libraries/model/symbol_records.h"

#include "library_fixtures.h"
#include "platform/vd/vd.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cstring>

namespace {

SymbolInfo RoundTrip(const SymbolInfo &info)
{
    SymbolDiskRecord record;
    SymbolInfoToRecord(info, record);
    SymbolDiskRecord back;
    // A failed decode is flagged, but the function still returns the conversion of the untouched
    // back record.
    EXPECT_TRUE(DecodeSymbolDiskRecord(EncodeSymbolDiskRecord(record), back));
    return SymbolRecordToInfo(back);
}

float SingleAt(const QByteArray &b, int offset)
{
    const quint32 u = qFromLittleEndian<quint32>(b.constData() + offset);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

double DoubleAt(const QByteArray &b, int offset)
{
    const quint64 u = qFromLittleEndian<quint64>(b.constData() + offset);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

qint32 LongAt(const QByteArray &b, int offset) { return qFromLittleEndian<qint32>(b.constData() + offset); }

} // namespace

TEST(SymbolRecord, AnEntryReadsBackUnchanged)
{
    // A 50-character block name, exactly the field's width, and non-Latin-1 characters in the
    // symbol name must both come back equal to the original.
    SymbolInfo info = libfix::Entry(3);
    info.BlockName = QString(50, QLatin1Char('B'));
    info.SymbolName = QStringLiteral("Caf\u00e9 \u2013 20A");
    EXPECT_EQ(RoundTrip(info), info);
}

TEST(SymbolRecord, TextsAreTrimmedAndCutAtTheirWidths)
{
    SymbolInfo info = libfix::Entry(1);
    info.BlockName = QStringLiteral("  Padded Name  ");
    info.SizeCaption = QStringLiteral(" Size ");
    info.TypeName = QString(60, QLatin1Char('T'));
    info.SizeList = QString(5003, QLatin1Char('1'));
    info.Text = QStringLiteral("   indented");
    // The block name and size caption lose blanks at both ends. The type name is cut from 60 to 50
    // characters and the size list from 5003 to 5000. The text loses its leading blanks and is
    // then padded out to SymbolTextWidth.
    const SymbolInfo back = RoundTrip(info);
    EXPECT_EQ(back.BlockName, QStringLiteral("Padded Name"));
    EXPECT_EQ(back.SizeCaption, QStringLiteral("Size"));
    EXPECT_EQ(back.TypeName, QString(50, QLatin1Char('T')));
    EXPECT_EQ(back.SizeList.size(), 5000);
    EXPECT_EQ(back.Text, FixedWidthText(QStringLiteral("indented"), SymbolTextWidth));
    EXPECT_EQ(back.Text.size(), SymbolTextWidth);
}

TEST(SymbolRecord, LabelValue5IsStoredAsAWholeNumber)
{
    // Halves go to the even neighbour, so 1.5 and 2.5 both store 2, and -0.6 stores -1; reading
    // back gives the stored whole number as a float.
    for (auto [value, stored] : {std::pair{1.0f, 1}, {1.5f, 2}, {2.5f, 2}, {-0.6f, -1}}) {
        SymbolInfo info = libfix::Entry(1);
        info.LabelValue5 = value;
        SymbolDiskRecord record;
        SymbolInfoToRecord(info, record);
        EXPECT_EQ(record.LabelValue5, stored) << value;
        EXPECT_EQ(SymbolRecordToInfo(record).LabelValue5, float(stored));
    }
}

TEST(SymbolRecord, FieldsLieAtTheirOffsets)
{
    SymbolInfo info = libfix::Entry(2);
    SymbolDiskRecord record;
    SymbolInfoToRecord(info, record);
    record.Reserved1 = {1, 2, 3, 4, 5}; // the conversion puts the reserved words back to 0
    // Converting a second time into the same record shows that earlier values in the record don't
    // survive the conversion.
    SymbolInfoToRecord(info, record);
    const QByteArray b = EncodeSymbolDiskRecord(record);
    // Layout traced: a float at 0, five longs at 4 to 20, and three 50-byte blank-padded texts at
    // 24, 74 and 124, followed by more fields at 174 to 198. The 5000-byte size list is at 202,
    // three 50-byte captions at 5202, four doubles at 5352 to 5376, a long at 5384, a 155-byte
    // text at 5388, and 36 zero bytes from 5543 up to the size 5579.
    ASSERT_EQ(b.size(), 5579);
    EXPECT_EQ(SingleAt(b, 0), 1.5f);
    EXPECT_EQ(LongAt(b, 4), 1);
    EXPECT_EQ(LongAt(b, 8), 4);
    EXPECT_EQ(LongAt(b, 12), 7);
    EXPECT_EQ(LongAt(b, 16), 2);
    EXPECT_EQ(LongAt(b, 20), 20);
    EXPECT_EQ(b.mid(24, 50), QByteArray("Block 2").leftJustified(50, ' '));
    EXPECT_EQ(b.mid(74, 50), QByteArray("Outlets").leftJustified(50, ' '));
    EXPECT_EQ(b.mid(124, 50), QByteArray("Duplex Outlet 2").leftJustified(50, ' '));
    EXPECT_EQ(LongAt(b, 174), -3);
    EXPECT_EQ(SingleAt(b, 178), 0.75f);
    EXPECT_EQ(LongAt(b, 182), 90);
    EXPECT_EQ(LongAt(b, 186), 2);
    EXPECT_EQ(LongAt(b, 190), 0);
    EXPECT_EQ(LongAt(b, 194), 1);
    EXPECT_EQ(LongAt(b, 198), 1);
    EXPECT_TRUE(b.mid(202, 5000).startsWith("1,0,0,0,0,Small"));
    EXPECT_EQ(b.mid(5202, 50), QByteArray("Outlet Size").leftJustified(50, ' '));
    EXPECT_EQ(b.mid(5252, 50), QByteArray("Width").leftJustified(50, ' '));
    EXPECT_EQ(b.mid(5302, 50), QByteArray("Height").leftJustified(50, ' '));
    EXPECT_EQ(DoubleAt(b, 5352), 0.5);
    EXPECT_EQ(DoubleAt(b, 5360), 96.0);
    EXPECT_EQ(DoubleAt(b, 5368), 0.25);
    EXPECT_EQ(DoubleAt(b, 5376), 48.125);
    EXPECT_EQ(LongAt(b, 5384), 0);
    EXPECT_EQ(b.mid(5388, 155), QByteArray("Note 2").leftJustified(155, ' '));
    EXPECT_EQ(b.mid(5543, 36), QByteArray(36, '\0'));
}

TEST(SymbolRecord, DecodingNeedsTheWholeRecord)
{
    SymbolDiskRecord record;
    record.Mode = 42;
    // One byte short, one byte long or empty: any length other than 5579 returns false and leaves
    // the record untouched, so Mode keeps 42.
    EXPECT_FALSE(DecodeSymbolDiskRecord(QByteArray(5578, 'x'), record));
    EXPECT_FALSE(DecodeSymbolDiskRecord(QByteArray(5580, 'x'), record));
    EXPECT_FALSE(DecodeSymbolDiskRecord(QByteArray(), record));
    EXPECT_EQ(record.Mode, 42);
}

TEST(StripLayout, SixtyBytesAtTheirOffsets)
{
    LibraryStripLayoutRecord l = libfix::Layout(17);
    l.Reserved16 = 9;
    // Reserved16 is written at offset 16 as given, the long at 56 is 0, and the pitch passed to
    // Layout(17) lands at 20; decoding 59 bytes fails.
    const QByteArray b = EncodeLibraryStripLayout(l);
    ASSERT_EQ(b.size(), 60);
    EXPECT_EQ(DoubleAt(b, 0), 10.0);
    EXPECT_EQ(LongAt(b, 8), 40);
    EXPECT_EQ(LongAt(b, 12), 6);
    EXPECT_EQ(LongAt(b, 16), 9);
    EXPECT_EQ(LongAt(b, 20), 17);
    EXPECT_EQ(DoubleAt(b, 24), 1.25);
    EXPECT_EQ(DoubleAt(b, 32), 2.5);
    EXPECT_EQ(DoubleAt(b, 40), 0.75);
    EXPECT_EQ(DoubleAt(b, 48), 1.5);
    EXPECT_EQ(LongAt(b, 56), 0);
    LibraryStripLayoutRecord back;
    ASSERT_TRUE(DecodeLibraryStripLayout(b, back));
    EXPECT_EQ(back, l);
    EXPECT_FALSE(DecodeLibraryStripLayout(b.left(59), back));
}

TEST(StripLayout, PickLargerKeepsTheWiderPitchAndTheFixedValues)
{
    LibraryStripLayoutRecord acc = libfix::Layout(14);
    LibraryStripLayoutRecord cand = libfix::Layout(14);
    cand.CaptionHeight = 9;
    cand.CellSize = 3;
    cand.VisibleCells = 99;
    cand.Reserved56 = 5;
    cand.Reserved16 = 8;
    // With equal pitches of 14 the candidate's caption height and Reserved16 are taken, while
    // CellSize 10, CellPixels 40 and VisibleCells 6 keep their fixed values and Reserved56 goes
    // back to 0.
    LibraryStripLayoutRecord r = PickLargerStripLayout(acc, cand);
    EXPECT_EQ(r.CaptionHeight, 9);
    EXPECT_EQ(r.Reserved16, 8);
    EXPECT_EQ(r.CellSize, 10.0);
    EXPECT_EQ(r.CellPixels, 40);
    EXPECT_EQ(r.VisibleCells, 6);
    EXPECT_EQ(r.Reserved56, 0);

    cand.MainCellPitch = 13;
    // With a smaller candidate pitch of 13 the accumulator is kept whole, caption height 1.25
    // included.
    r = PickLargerStripLayout(acc, cand);
    EXPECT_EQ(r.MainCellPitch, 14);
    EXPECT_EQ(r.CaptionHeight, 1.25);
}

TEST(ReadSymbolInfo, TakesTheFirstInfoEntityOnThePropertiesLayer)
{
    vd::Block block(QStringLiteral("src"));
    // Right label, wrong layer: not it.
    vd::EntityPtr decoy = libfix::InfoEntity(QStringLiteral("INFO#1"), libfix::InfoUrl(9, 9, 9), QStringLiteral("x"));
    // Its label matches, but on layer "0" it is skipped.
    decoy->setLayerName(QStringLiteral("0"));
    block.add(decoy);
    block.add(libfix::InfoEntity(QStringLiteral("info#1"), libfix::InfoUrl(1, 4, 12, QStringLiteral("  Outlet A ")),
                                 QStringLiteral("1,0,0,0,1,A,2,3,in,in,0,0,0")));
    block.add(libfix::InfoEntity(QStringLiteral("INFO#1"), libfix::InfoUrl(2, 0, 1), QStringLiteral("later")));
    // A lower-case label and layer still match, so this second entity is the first info entity
    // found, and the later "INFO#1" is passed over.
    block.at(1)->setLayerName(QStringLiteral("properties"));

    SymbolInfo info;
    // LastSizeIndex is not read from the entity, so the 4 set here survives; the tooltip text
    // becomes SizeList as given.
    info.LastSizeIndex = 4;
    ASSERT_TRUE(ReadSymbolInfo(block, info));
    EXPECT_EQ(info.Version, 1.25f);
    EXPECT_EQ(info.MainCategory, 1);
    EXPECT_EQ(info.SubCategory, 4);
    EXPECT_EQ(info.ItemType, 12);
    EXPECT_EQ(info.Mode, 5);
    EXPECT_EQ(info.SortOrder, 20);
    // The block name "  Outlet A " comes back trimmed, while SizeCaption and the two value labels
    // keep their blanks.
    EXPECT_EQ(info.BlockName, QStringLiteral("Outlet A"));
    EXPECT_EQ(info.TypeName, QStringLiteral("Outlets"));
    EXPECT_EQ(info.SymbolName, QStringLiteral("Duplex Outlet"));
    EXPECT_EQ(info.IconScale, 0.5f);
    EXPECT_EQ(info.IconRotation, 45);
    EXPECT_EQ(info.InfoField12, 12);
    EXPECT_EQ(info.Dynamic, 1);
    EXPECT_EQ(info.ViewFlag, 2);
    EXPECT_EQ(info.SizeCaption, QStringLiteral("Size "));
    EXPECT_EQ(info.Value1Label, QStringLiteral(" Width"));
    EXPECT_EQ(info.Value2Label, QStringLiteral(" Height "));
    EXPECT_EQ(info.MinValue1, 1);
    EXPECT_EQ(info.MaxValue1, 96);
    EXPECT_EQ(info.MinValue2, 2);
    EXPECT_EQ(info.MaxValue2, 48);
    EXPECT_EQ(info.Text, FixedWidthText(QStringLiteral("Some text"), SymbolTextWidth));
    EXPECT_EQ(info.LabelValue5, 1.0f);
    EXPECT_EQ(info.LabelValue6, 1);
    EXPECT_EQ(info.LastSizeIndex, 4);
    EXPECT_EQ(info.SizeList, QStringLiteral("1,0,0,0,1,A,2,3,in,in,0,0,0"));
}

TEST(ReadSymbolInfo, WholeNumbersAreRoundedAndMissingFieldsReadAsZero)
{
    vd::Block block(QStringLiteral("src"));
    // Whole-number fields round halves to even: 1.5 and 2.5 give 2, -2.5 gives -2 and 3.49 gives
    // 3. 1e12 is held to 2147483647. The fields after the seventh are missing, so values Entry(1)
    // had, such as Dynamic, become 0 or empty and Text becomes all blanks.
    block.add(libfix::InfoEntity(QStringLiteral("INFO#1"), QStringLiteral("1,1.5,2.5,3.49,-2.5,1e12,Name"), QString()));
    SymbolInfo info = libfix::Entry(1);
    ASSERT_TRUE(ReadSymbolInfo(block, info));
    EXPECT_EQ(info.MainCategory, 2);
    EXPECT_EQ(info.SubCategory, 2);
    EXPECT_EQ(info.ItemType, 3);
    EXPECT_EQ(info.Mode, -2);
    EXPECT_EQ(info.SortOrder, 2147483647);
    EXPECT_EQ(info.BlockName, QStringLiteral("Name"));
    EXPECT_TRUE(info.TypeName.isEmpty());
    EXPECT_EQ(info.Dynamic, 0);
    EXPECT_EQ(info.MaxValue2, 0);
    EXPECT_EQ(info.Text, QString(SymbolTextWidth, QLatin1Char(' ')));
    EXPECT_TRUE(info.SizeList.isEmpty());
}

TEST(ReadSymbolInfo, ABlockWithoutInfoLeavesTheEntryAsItWas)
{
    vd::Block block(QStringLiteral("src"));
    // Only INFO#1 counts: a block with just INFO#2, or a block with no entities, returns false and
    // leaves every field as it was.
    block.add(libfix::InfoEntity(QStringLiteral("INFO#2"), libfix::InfoUrl(1, 4, 1), QStringLiteral("t")));
    const SymbolInfo before = libfix::Entry(5);
    SymbolInfo info = before;
    EXPECT_FALSE(ReadSymbolInfo(block, info));
    EXPECT_EQ(info, before);
    vd::Block empty(QStringLiteral("none"));
    EXPECT_FALSE(ReadSymbolInfo(empty, info));
    EXPECT_EQ(info, before);
}

TEST(ReadSymbolStripInfo, FieldsFourToEightOfTheToolTip)
{
    vd::Block block(QStringLiteral("src"));
    // Tooltip fields 4 to 8 are read; 13.6 rounds to a pitch of 14 and the other four are taken as
    // written, while CellSize and Reserved16 are not touched.
    block.add(libfix::InfoEntity(QStringLiteral("INFO#2"), QString(), QStringLiteral("a,b,c,13.6,1.5,0.8,2.25,0.4")));
    LibraryStripLayoutRecord l;
    l.CellSize = 7;
    l.Reserved16 = 3;
    ASSERT_TRUE(ReadSymbolStripInfo(block, l));
    EXPECT_EQ(l.MainCellPitch, 14);
    EXPECT_EQ(l.MainIconScale, 1.5);
    EXPECT_EQ(l.CaptionHeight, 0.8);
    EXPECT_EQ(l.IconBottom, 2.25);
    EXPECT_EQ(l.CaptionBaseline, 0.4);
    EXPECT_EQ(l.CellSize, 7);
    EXPECT_EQ(l.Reserved16, 3);

    vd::Block none(QStringLiteral("none"));
    const LibraryStripLayoutRecord before = l;
    EXPECT_FALSE(ReadSymbolStripInfo(none, l));
    EXPECT_EQ(l, before);
}

TEST(MainLibraryLayout, ReadFromTheFirstEntityOfTheStrip)
{
    vd::Document strip;
    vd::EntityPtr first = vd::createEntity(vd::EntityKind::Rect, &strip);
    LibraryStripLayoutRecord written = libfix::Layout(15);
    written.CellSize = 99; // fields 1 to 3 are not read back
    // The layout text goes into the first entity's URL; the second entity's URL, with 99 as its
    // fourth field, is never read.
    first->setUrl(MainLibraryLayoutText(written));
    strip.add(first);
    vd::EntityPtr second = vd::createEntity(vd::EntityKind::Rect, &strip);
    second->setUrl(QStringLiteral("1,2,3,99,9,9,9,9"));
    strip.add(second);

    LibraryStripLayoutRecord expected = libfix::Layout(15);
    // Fields 1 to 3 come back as the defaults 10, 6 and 40 instead of 99, so the result equals an
    // unchanged Layout(15). The text order is CellSize, VisibleCells, CellPixels, then the pitch,
    // icon scale, caption height, icon bottom and caption baseline.
    EXPECT_EQ(ReadMainLibraryLayout(strip), expected);
    EXPECT_EQ(MainLibraryLayoutText(expected), QStringLiteral("10,6,40,15,1.5,1.25,2.5,0.75"));

    // With only four fields, 12.5 rounds to the even 12 and the missing fields read as 0.
    const LibraryStripLayoutRecord partial = MainLibraryLayoutFromText(QStringLiteral("10,6,40,12.5"));
    EXPECT_EQ(partial.MainCellPitch, 12);
    EXPECT_EQ(partial.MainIconScale, 0);
    EXPECT_EQ(partial.CaptionBaseline, 0);

    vd::Document empty;
    // A strip with no entities gives the defaults and a pitch of 0.
    const LibraryStripLayoutRecord none = ReadMainLibraryLayout(empty);
    EXPECT_EQ(none.CellSize, 10.0);
    EXPECT_EQ(none.CellPixels, 40);
    EXPECT_EQ(none.VisibleCells, 6);
    EXPECT_EQ(none.MainCellPitch, 0);
}
