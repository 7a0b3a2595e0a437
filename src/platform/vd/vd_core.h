#pragma once
// Basic types of the drawing engine's document model: errors, colours, entity kinds,
// the text-measurement interface and the guard for the modified flag.
#include <QString>
#include <QtGlobal>

#include <memory>
#include <stdexcept>

namespace vd {

// A missing object or an invalid argument. Numbers follow the run-time errors the
// callers' handlers expect: 5 invalid call or argument, 6 overflow, 9 index out of range,
// 13 type mismatch, 91 object missing.
class DrawError : public std::runtime_error
{
public:
    DrawError(long number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}
    long number() const { return m_number; }
    const QString &description() const { return m_description; }

    static constexpr long InvalidCall = 5;
    static constexpr long Overflow = 6;
    static constexpr long OutOfRange = 9;
    static constexpr long TypeMismatch = 13;
    static constexpr long ObjectMissing = 91;

private:
    long m_number;
    QString m_description;
};

// Codes of the last file error of a document (0 none). 2..26 are the control's own; 27..29
// are ours, so a damaged or newer file is not reported as "An unspecified error occurred.".
namespace FileError {
constexpr int None = 0;
constexpr int NotFound = 2;
constexpr int BadPath = 3;
constexpr int AccessDenied = 5;
constexpr int DiskFull = 13;
constexpr int EndOfFile = 14;      // the file ends early (truncated)
constexpr int Memory = 16;         // a size beyond what we are willing to allocate
constexpr int Unsupported = 18;    // not a drawing file of ours
constexpr int CannotCreate = 22;
constexpr int Checksum = 27;       // a chunk's checksum does not match: the file is damaged
constexpr int BadContent = 28;     // the content is invalid: the file is damaged
constexpr int NewerVersion = 29;   // written by a newer program version
// A short text for our own codes 27..29 (the others have their texts in the shell).
QString ownCodeText(int code);
} // namespace FileError

// Pen and fill colour: a palette index (0..255), an RGB value (Windows order 0x00BBGGRR,
// as the program splits it), or the words BYLAYER / BYBLOCK.
struct Color
{
    enum class Kind : quint8 { Index, Rgb, ByLayer, ByBlock };
    Kind kind = Kind::Index;
    quint32 value = 7;

    static Color index(int i);            // 256 means BYLAYER
    static Color rgb(int r, int g, int b) { return {Kind::Rgb, quint32((r & 255) | ((g & 255) << 8) | ((b & 255) << 16))}; }
    static Color fromRgbValue(quint32 colorref) { return {Kind::Rgb, colorref & 0xFFFFFFu}; }
    static Color byLayer() { return {Kind::ByLayer, 0}; }
    static Color byBlock() { return {Kind::ByBlock, 0}; }
    // "BYLAYER", "BYBLOCK", "RGB(r,g,b)" or a palette index; nullopt-like: ok=false on nonsense.
    static Color fromText(const QString &text, bool *ok = nullptr);
    QString toText() const;

    bool isIndex() const { return kind == Kind::Index; }
    bool isRgb() const { return kind == Kind::Rgb; }
    int colorIndex() const { return kind == Kind::Index ? int(value) : (kind == Kind::ByLayer ? 256 : 0); }
    // One integer for storage: 0..255 index, 256 BYLAYER, 257 BYBLOCK, 0x1000000 | rgb.
    qint64 toCode() const;
    static bool fromCode(qint64 code, Color *out);
    bool operator==(const Color &o) const { return kind == o.kind && value == o.value; }
    bool operator!=(const Color &o) const { return !(*this == o); }
};

// Entity kinds; the numbers are the factory kinds the program passes.
enum class EntityKind : int {
    Polyline = 2,
    Line = 3,
    Arc = 4,
    Circle = 5,
    Text = 6,
    Ellipse = 8,
    Image = 9,
    Rect = 10,
    Dimension = 11,
    Insert = 17,
};
// "VDLINE", "VDPOLYLINE", ... for a kind.
QString typeNameOf(EntityKind kind);
// The kind of a type name, compared in upper case; "VDBOX" is an alias of "VDRECT".
bool kindFromTypeName(const QString &typeName, EntityKind *out);

// Case-insensitive key of table names (layers, blocks, styles, images, xprops, sets).
inline QString nameKey(const QString &name) { return name.toCaseFolded(); }

// Text measurement comes from outside the model (fonts need QtGui). All values are in
// units of the font's em size; the model multiplies by em = 1.25 x text height.
struct TextExtent
{
    double width = 0;   // advance width of the string
    double ascent = 0;  // above the baseline
    double descent = 0; // below the baseline, positive
};
class TextMetrics
{
public:
    virtual ~TextMetrics() = default;
    // flags: the text style's flag bits (bold 2, italic 4, ...).
    virtual TextExtent measure(const QString &fontName, int flags, const QString &text) const = 0;
};
// A fixed-advance measurer used until the view layer installs the real one.
class FixedTextMetrics : public TextMetrics
{
public:
    TextExtent measure(const QString &fontName, int flags, const QString &text) const override;
};
// Process-wide measurer; setting it makes every cached text box stale.
const TextMetrics &textMetrics();
void setTextMetrics(std::shared_ptr<TextMetrics> metrics);
quint64 textMetricsGeneration();

class Document;
// Remembers a document's modified flag and puts it back when leaving the scope.
class ModifiedGuard
{
public:
    explicit ModifiedGuard(Document &doc);
    ~ModifiedGuard();
    ModifiedGuard(const ModifiedGuard &) = delete;
    ModifiedGuard &operator=(const ModifiedGuard &) = delete;

private:
    Document &m_doc;
    bool m_was;
};

} // namespace vd
