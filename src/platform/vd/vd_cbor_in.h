#pragma once
// Reading CBOR straight from bytes, for the forms this program's writer produces: definite
// lengths, integers, 32- and 64-bit floats, true, false, null, undefined. A large drawing
// is read without a value tree per item. Anything else (tags, indefinite lengths, half
// floats, other simple values, damaged data) throws `Unusual`; the caller then reads the
// item through QCborValue, which knows every form and names every fault.
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vd::cbor {

struct Unusual
{
};

enum Major : int { UInt = 0, NegInt = 1, Bytes = 2, Text = 3, Array = 4, Map = 5, Tag = 6, Simple = 7 };

constexpr unsigned char kUndefined = 0xf7;
constexpr int kMaxDepth = 64;

// A position in a payload; every read checks the end first.
struct Cursor
{
    const unsigned char *p;
    const unsigned char *end;

    // The head of an item: its major type and argument.
    int head(quint64 &arg)
    {
        if (p >= end)
            throw Unusual{};
        const unsigned char b = *p++;
        const int major = b >> 5;
        const int info = b & 31;
        if (info < 24) {
            arg = quint64(info);
            return major;
        }
        if (info > 27)
            throw Unusual{}; // indefinite length, break or reserved
        const int n = 1 << (info - 24);
        if (end - p < n)
            throw Unusual{};
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        p += n;
        arg = v;
        if (major == Simple && info == 24)
            throw Unusual{}; // the simple values beyond 31
        if (major == Simple && info == 25)
            throw Unusual{}; // half floats: rare, left to the full reader
        return major;
    }

    // A float's value from its head (major Simple, argument holding the bits).
    static double floatValue(const unsigned char *headAt, quint64 bits)
    {
        if ((*headAt & 31) == 26) {
            float f;
            const quint32 b32 = quint32(bits);
            std::memcpy(&f, &b32, 4);
            return double(f);
        }
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    // A number (integer or float) as the QCborValue reader gives it; false when the item is
    // something else. Integers beyond 64-bit signed are unusual.
    bool number(double &out, bool *nonFinite = nullptr)
    {
        const unsigned char *at = p;
        quint64 arg;
        const int major = head(arg);
        if (major == UInt || major == NegInt) {
            if (arg > quint64(INT64_MAX))
                throw Unusual{};
            out = major == UInt ? double(qint64(arg)) : double(-1 - qint64(arg));
            return true;
        }
        if (major == Simple && ((*at & 31) == 26 || (*at & 31) == 27)) {
            out = floatValue(at, arg);
            if (nonFinite && !std::isfinite(out))
                *nonFinite = true;
            return true;
        }
        return false;
    }

    // A whole number in the 64-bit signed range; false when the item is something else.
    bool integer(qint64 &out)
    {
        quint64 arg;
        const int major = head(arg);
        if (major != UInt && major != NegInt)
            return false;
        if (arg > quint64(INT64_MAX))
            throw Unusual{};
        out = major == UInt ? qint64(arg) : -1 - qint64(arg);
        return true;
    }

    // The bytes of a text string; false when the item is something else. Only for items
    // skip() passed over first, which checked the UTF-8.
    bool text(QByteArrayView &out)
    {
        quint64 len;
        if (head(len) != Text)
            return false;
        if (len > quint64(end - p))
            throw Unusual{};
        out = QByteArrayView(p, qsizetype(len));
        p += len;
        return true;
    }

    // Passes over one item of any nesting; notes floats that are not finite.
    void skip(bool &nonFinite, int depth = 0)
    {
        if (depth > kMaxDepth)
            throw Unusual{};
        const unsigned char *at = p;
        quint64 arg;
        switch (head(arg)) {
        case UInt:
        case NegInt:
            if (arg > quint64(INT64_MAX))
                throw Unusual{};
            return;
        case Bytes:
        case Text:
            if (arg > quint64(end - p))
                throw Unusual{};
            if ((*at >> 5) == Text && !isValidUtf8(QByteArrayView(p, qsizetype(arg))))
                throw Unusual{};
            p += arg;
            return;
        case Array:
            if (arg > quint64(end - p))
                throw Unusual{};
            for (quint64 i = 0; i < arg; ++i)
                skip(nonFinite, depth + 1);
            return;
        case Map:
            if (arg > quint64(end - p))
                throw Unusual{};
            for (quint64 i = 0; i < 2 * arg; ++i)
                skip(nonFinite, depth + 1);
            return;
        case Simple: {
            const int info = *at & 31;
            if (info == 26 || info == 27) {
                if (!std::isfinite(floatValue(at, arg)))
                    nonFinite = true;
                return;
            }
            if (info >= 20 && info <= 23) // false, true, null, undefined
                return;
            throw Unusual{};
        }
        default:
            throw Unusual{}; // tags
        }
    }

    // Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
    static bool isValidUtf8(QByteArrayView s)
    {
        const auto *c = reinterpret_cast<const unsigned char *>(s.data());
        const auto *e = c + s.size();
        while (c < e) {
            if (*c < 0x80) {
                ++c;
                continue;
            }
            int n;
            char32_t cp;
            if ((*c & 0xE0) == 0xC0) {
                n = 1;
                cp = *c & 0x1F;
            } else if ((*c & 0xF0) == 0xE0) {
                n = 2;
                cp = *c & 0x0F;
            } else if ((*c & 0xF8) == 0xF0) {
                n = 3;
                cp = *c & 0x07;
            } else {
                return false;
            }
            if (e - c <= n)
                return false;
            for (int i = 1; i <= n; ++i) {
                if ((c[i] & 0xC0) != 0x80)
                    return false;
                cp = (cp << 6) | (c[i] & 0x3F);
            }
            static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
            if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            c += n + 1;
        }
        return true;
    }
};

// Texts a drawing repeats (layer names, labels, styles, block names) decoded once and
// shared: hundreds of thousands of entities then hold a few strings between them. Keys are
// views into the payload being read, so a cache lives no longer than that payload. A few texts
// a set, the one met least lately left out: the texts met once (a note's words) push out no
// text repeated in between.
class StringCache
{
public:
    QString get(QByteArrayView utf8)
    {
        if (utf8.isEmpty())
            return QString();
        Slot *set = &m_slots[(qHash(utf8) & (kSets - 1)) * kWays];
        size_t w = 0;
        while (w < kWays && (set[w].key.size() != utf8.size() || std::memcmp(set[w].key.data(), utf8.data(), size_t(utf8.size())) != 0))
            ++w;
        if (w == kWays) {
            --w;
            set[w] = Slot{utf8, QString::fromUtf8(utf8)};
        }
        std::rotate(set, set + w, set + w + 1);
        return set[0].value;
    }

private:
    static constexpr size_t kSets = 512, kWays = 4;
    struct Slot
    {
        QByteArrayView key;
        QString value;
    };
    std::array<Slot, kSets * kWays> m_slots;
};

} // namespace vd::cbor
