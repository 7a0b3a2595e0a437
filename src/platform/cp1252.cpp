/*
 * Maps single bytes of code page 1252 to and from Qt text. Bytes below 0x80 and from 0xA0 up keep
 * their code point, while 0x80 to 0x9F go through a table. The decoders, the encoder and the
 * upper-casing table all build on the two single-character mappers.
 */
#include "platform/cp1252.h"

#include <QStringDecoder>

#include <array>

namespace {

// Characters of bytes 0x80 to 0x9F; the five unassigned bytes keep their own code point.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

std::array<uchar, 256> BuildUpperTable()
{
    std::array<uchar, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const QChar c = Cp1252ToChar(uchar(b));
        // QChar::toUpper maps one character to one character (no "SS" for the sharp s).
        const char32_t upper = c.toUpper().unicode();
        const uchar mapped = CharToCp1252(upper, 0);
        // A zero result means the upper case has no byte in this code page, so the byte maps to
        // itself.
        table[b] = (mapped == 0 && b != 0) ? uchar(b) : mapped;
    }
    return table;
}

} // namespace

QChar Cp1252ToChar(uchar byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kHighControls[byte - 0x80]);
    return QChar(char16_t(byte));
}

uchar CharToCp1252(char32_t codePoint, uchar replacement)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return uchar(codePoint);
    // A linear search of the 32 entries; a code point the table lacks, including one above 0xFFFF,
    // gets the replacement.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == codePoint)
            return uchar(0x80 + i);
    }
    return replacement;
}

QString DecodeCp1252(QByteArrayView bytes)
{
    // Each byte gives one QChar, so the uninitialized buffer is fully written.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = Cp1252ToChar(uchar(bytes[i]));
    return text;
}

QString DecodeUtf8OrCp1252Lines(QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end is an error, not a character left for later.
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text;
    // On error each line, ending at its '\n', is decoded on its own: valid UTF-8 lines stay UTF-8
    // and only failing lines are read byte by byte.
    text.clear();
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        // A fresh decoder for each line keeps one line's error from marking the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        text += utf8.hasError() ? DecodeCp1252(line) : decoded;
        start = end;
    }
    return text;
}

QByteArray EncodeCp1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t cp = c.unicode();
        // A surrogate pair becomes one code point and one byte; an unpaired surrogate goes to
        // CharToCp1252 alone and gets its replacement.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        bytes.append(char(CharToCp1252(cp)));
    }
    return bytes;
}

uchar Cp1252UpperCase(uchar byte)
{
    static const std::array<uchar, 256> table = BuildUpperTable();
    return table[byte];
}
