#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace vd {
class Block;
class Document;
} // namespace vd

// One library entry in memory (SymbolInfo), its fixed record in a library data file
// (SymbolDiskRecord) and the layout of the library strip (LibraryStripLayoutRecord), with
// the readers that fill them from a symbol source drawing.

// Fixed widths of the texts of a library record (single-byte characters, blank-padded).
constexpr int SymbolNameWidth = 50;      // BlockName, TypeName, SymbolName, captions
constexpr int SymbolSizeListWidth = 5000; // SizeList
constexpr int SymbolTextWidth = 155;     // Text

// Numbers are 32-bit as the record keeps them. Texts are kept whole; Text is always
// SymbolTextWidth characters, left-justified and padded with blanks.
struct SymbolInfo
{
    float Version = 0;
    qint32 MainCategory = 0;
    qint32 SubCategory = 0;
    qint32 ItemType = 0;
    qint32 Mode = 0;
    qint32 SortOrder = 0;
    QString BlockName;
    QString TypeName;
    QString SymbolName;
    qint32 InfoField12 = 0;
    float IconScale = 0;
    qint32 IconRotation = 0; // degrees
    qint32 LastSizeIndex = 0;
    qint32 Dynamic = 0;      // 1 marks a dynamic symbol
    float LabelValue5 = 0;
    qint32 LabelValue6 = 0;
    QString SizeList;
    QString SizeCaption;
    QString Value1Label;
    QString Value2Label;
    double MinValue1 = 0;
    double MaxValue1 = 0;
    double MinValue2 = 0;
    double MaxValue2 = 0;
    qint32 ViewFlag = 0;
    QString Text = QString(SymbolTextWidth, QLatin1Char(' '));

    bool operator==(const SymbolInfo &) const = default;
};

// A text left-justified into `width` characters: padded with blanks, cut when longer.
QString FixedWidthText(const QString &text, int width);
// Blanks (only blanks) removed at both ends.
QString TrimBlanks(const QString &text);

// The record as the data file holds it: 5,579 bytes, little-endian, no padding. Texts are
// exactly their width in bytes of the code page (Windows-1252).
constexpr int SymbolDiskRecordSize = 5579;
struct SymbolDiskRecord
{
    float Version = 0;
    qint32 MainCategory = 0;
    qint32 SubCategory = 0;
    qint32 ItemType = 0;
    qint32 Mode = 0;
    qint32 SortOrder = 0;
    QByteArray BlockName = QByteArray(SymbolNameWidth, ' ');
    QByteArray TypeName = QByteArray(SymbolNameWidth, ' ');
    QByteArray SymbolName = QByteArray(SymbolNameWidth, ' ');
    qint32 InfoField12 = 0;
    float IconScale = 0;
    qint32 IconRotation = 0;
    qint32 LastSizeIndex = 0;
    qint32 Dynamic = 0;
    qint32 LabelValue5 = 0;
    qint32 LabelValue6 = 0;
    QByteArray SizeList = QByteArray(SymbolSizeListWidth, ' ');
    QByteArray SizeCaption = QByteArray(SymbolNameWidth, ' ');
    QByteArray Value1Label = QByteArray(SymbolNameWidth, ' ');
    QByteArray Value2Label = QByteArray(SymbolNameWidth, ' ');
    double MinValue1 = 0;
    double MaxValue1 = 0;
    double MinValue2 = 0;
    double MaxValue2 = 0;
    qint32 ViewFlag = 0;
    QByteArray Text = QByteArray(SymbolTextWidth, ' ');
    std::array<qint32, 5> Reserved1{};
    std::array<qint64, 2> Reserved2{};
};

// Every field copied; texts trimmed of blanks, then fitted to their widths; LabelValue5
// rounded to a whole number; the reserved words 0.
void SymbolInfoToRecord(const SymbolInfo &info, SymbolDiskRecord &record);
// Every field copied; texts trimmed of blanks (Text padded again to its fixed width).
SymbolInfo SymbolRecordToInfo(const SymbolDiskRecord &record);

// The record's bytes, and back. Decoding needs exactly SymbolDiskRecordSize bytes and
// returns false (record untouched) for any other length.
QByteArray EncodeSymbolDiskRecord(const SymbolDiskRecord &record);
bool DecodeSymbolDiskRecord(QByteArrayView bytes, SymbolDiskRecord &record);

// Layout of the library strip, 60 bytes in memory and on disk alike.
constexpr int LibraryStripLayoutSize = 60;
struct LibraryStripLayoutRecord
{
    double CellSize = 10.0;     // a sub-library cell in drawing units
    qint32 CellPixels = 40;     // a cell on screen
    qint32 VisibleCells = 6;
    qint32 Reserved16 = 0;
    qint32 MainCellPitch = 0;   // width of one main strip cell in drawing units
    double CaptionHeight = 0;   // text height of the main strip captions
    double IconBottom = 0;      // y of the bottom of the icon box in the main strip
    double CaptionBaseline = 0; // y of the main strip captions
    double MainIconScale = 0;   // extra scale of the main strip icons
    qint32 Reserved56 = 0;

    bool operator==(const LibraryStripLayoutRecord &) const = default;
};
QByteArray EncodeLibraryStripLayout(const LibraryStripLayoutRecord &layout);
bool DecodeLibraryStripLayout(QByteArrayView bytes, LibraryStripLayoutRecord &layout);

// A whole number from a stored real: nearest, halves to the even neighbour; beyond the
// 32-bit range it is clamped, and a value that is not a number gives 0.
qint32 RoundToLong32(double value);

// Fills info from the first entity of the block on layer "PROPERTIES" labelled "INFO#1"
// (both compared upper case): the numbers and texts of its URL by position, the size list
// from its tool-tip; LabelValue5 and LabelValue6 become 1; LastSizeIndex is left as it is.
// Without such an entity info is left unchanged; returns whether one was found.
bool ReadSymbolInfo(const vd::Block &block, SymbolInfo &info);
// The same scan for "INFO#2": MainCellPitch (rounded), MainIconScale, CaptionHeight,
// IconBottom and CaptionBaseline from fields 4 to 8 of its tool-tip; the rest unchanged.
bool ReadSymbolStripInfo(const vd::Block &block, LibraryStripLayoutRecord &layout);

// The layout of a main library from the URL of the first entity of its drawing:
// CellSize 10.0, CellPixels 40 and VisibleCells 6 fixed, MainCellPitch from field 4
// (rounded), MainIconScale, CaptionHeight, IconBottom and CaptionBaseline from fields 5 to 8
// (missing fields read as 0). An empty drawing gives the fixed values and zeros.
LibraryStripLayoutRecord ReadMainLibraryLayout(const vd::Document &mainStrip);
LibraryStripLayoutRecord MainLibraryLayoutFromText(const QString &url);
// The URL text of a main library's first entity: CellSize, VisibleCells, CellPixels,
// MainCellPitch, MainIconScale, CaptionHeight, IconBottom, CaptionBaseline as decimal
// numbers with a period.
QString MainLibraryLayoutText(const LibraryStripLayoutRecord &layout);

// The candidate when its MainCellPitch is at least the accumulated one's, else the
// accumulated layout; the fixed values (10.0, 40, 6) and the word at 56 (0) are put back.
LibraryStripLayoutRecord PickLargerStripLayout(const LibraryStripLayoutRecord &accumulated,
                                               const LibraryStripLayoutRecord &candidate);
