/*
 * Extended properties are named values of one of five kinds (text, double, 16-bit integer, 32-bit
 * integer or 3D point) that convert between kinds when read or assigned. Assigning a value a kind
 * cannot hold throws DrawError TypeMismatch or Overflow, and the stored value is then left as it
 * was. XPropList keeps the properties in order of addition, duplicates allowed, and finds names
 * without regard to case, the earliest entry winning. Lists longer than eight use a hash index
 * that is rebuilt only when a lookup finds it invalid. Every change that succeeds reports to the
 * owner, when there is one, through xpropsChanged.
 */
#include "platform/vd/vd_xprop.h"

#include "platform/wide_registers.h"

#include <cmath>
#include <cstring>

namespace vd {

namespace {

// Leading number of a text: blanks, sign, digits, point, exponent; 0 when none.
double leadingNumber(const QString &s)
{
    // Example: "  -3.5e2xyz" skips the blanks, takes "-3.5", then the exponent "e2" and stops at
    // 'x', giving -350. "1e" keeps 1 because an exponent without digits is left out. "." or "abc"
    // give 0. Digits outside ASCII are refused even though isDigit accepts them.
    int i = 0;
    const int n = s.size();
    while (i < n && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    const int start = i;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    bool digits = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    int end = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && s[j].isDigit() && s[j].unicode() < 128) {
            while (j < n && s[j].isDigit() && s[j].unicode() < 128)
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double v = s.mid(start, end - start).toDouble(&ok);
    return ok ? v : 0;
}

// A whole text read as a number, as a typed property assignment demands.
double strictNumber(const QString &s)
{
    // Blanks at either end are allowed but nothing else: " 12 " gives 12, while "12abc" and ""
    // throw.
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok)
        throw DrawError(DrawError::TypeMismatch, QStringLiteral("Type mismatch: \"%1\" is not a number").arg(s));
    return v;
}

qint64 roundHalfEven(double v)
{
    // The bound keeps the value inside qint64 (about 9.22e18) before the cast. NaN and infinities
    // are refused too.
    if (!std::isfinite(v) || v > 9.2e18 || v < -9.2e18)
        throw DrawError(DrawError::Overflow, QStringLiteral("Overflow"));
    // Under the default rounding mode, nearbyint breaks ties to even: 2.5 gives 2, 3.5 gives 4,
    // -2.5 gives -2.
    return qint64(std::nearbyint(v));
}

// Compares bits, not values. NaN equals a NaN with the same bits, and 0.0 differs from -0.0, so
// equality never fails on NaN and a sign change counts as a change.
bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Fifteen significant digits in shortest form, so 0.1 gives "0.1" rather than its 17-digit
// expansion.
QString numberText(double d) { return QString::number(d, 'g', 15); }

} // namespace

XProp XProp::text(const QString &name, const QString &v)
{
    XProp p(name, XCode::Text);
    p.m_text = v;
    return p;
}

XProp XProp::real(const QString &name, double v)
{
    XProp p(name, XCode::Double);
    p.m_d[0] = v;
    return p;
}

XProp XProp::int16(const QString &name, qint16 v)
{
    XProp p(name, XCode::Int16);
    p.m_i = v;
    return p;
}

XProp XProp::int32(const QString &name, qint32 v)
{
    XProp p(name, XCode::Int32);
    p.m_i = v;
    return p;
}

XProp XProp::point(const QString &name, Pt3 v)
{
    XProp p(name, XCode::Point);
    p.m_d[0] = v[0];
    p.m_d[1] = v[1];
    p.m_d[2] = v[2];
    return p;
}

XProp XProp::fromVariant(const QString &name, const QVariant &v, int code)
{
    // With no valid code, the kind is chosen from the variant: Bool becomes Int16, every 64-bit
    // type becomes Int32 (so setInt can later throw Overflow), and a list becomes a point. Any
    // other type becomes text.
    if (!XCode::isValid(code)) {
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray:
            code = XCode::Text;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            code = XCode::Double;
            break;
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            code = XCode::Int16;
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            code = XCode::Int32;
            break;
        case QMetaType::QVariantList:
            code = XCode::Point;
            break;
        default:
            code = XCode::Text;
        }
    }
    XProp p(name, code);
    p.setValue(v);
    return p;
}

QString XProp::toText() const
{
    switch (m_code) {
    case XCode::Text:
        return m_text;
    case XCode::Double:
        return numberText(m_d[0]);
    case XCode::Int16:
    case XCode::Int32:
        return QString::number(m_i);
    case XCode::Point:
        // Example: a point (1, 2.5, 0) gives "1,2.5,0".
        return numberText(m_d[0]) + u',' + numberText(m_d[1]) + u',' + numberText(m_d[2]);
    }
    return {};
}

double XProp::toDouble() const
{
    switch (m_code) {
    case XCode::Text:
        return leadingNumber(m_text);
    case XCode::Int16:
    case XCode::Int32:
        return m_i;
    default:
        return m_d[0];
    }
}

qint32 XProp::toInt() const
{
    const double d = toDouble();
    // A value outside the 32-bit range gives 0 instead of throwing. The half-point bounds let
    // 2147483647.4 round in while 2147483647.5 is refused.
    if (!(d >= -2147483648.5 && d < 2147483647.5))
        return 0;
    return qint32(roundHalfEven(d));
}

Pt3 XProp::toPoint() const
{
    if (m_code == XCode::Point)
        return {m_d[0], m_d[1], m_d[2]};
    // A value that is not a point becomes (x, 0, 0); text gives its leading number.
    return {toDouble(), 0, 0};
}

QVariant XProp::value() const
{
    switch (m_code) {
    case XCode::Text:
        return m_text;
    case XCode::Double:
        return m_d[0];
    case XCode::Int16:
    case XCode::Int32:
        return int(m_i);
    case XCode::Point:
        return QVariantList{m_d[0], m_d[1], m_d[2]};
    }
    return {};
}

void XProp::setText(const QString &v)
{
    switch (m_code) {
    case XCode::Text:
        m_text = v;
        return;
    case XCode::Point:
        // A point takes three numbers, so a text assignment is refused outright rather than
        // parsed.
        throw DrawError(DrawError::TypeMismatch, QStringLiteral("Type mismatch: a point property takes three numbers"));
    case XCode::Double:
        m_d[0] = strictNumber(v);
        return;
    default:
        // Both integer kinds come here. "40000" on an Int16 parses, rounds, and then throws
        // Overflow in setInt.
        setInt(roundHalfEven(strictNumber(v)));
    }
}

void XProp::setDouble(double v)
{
    switch (m_code) {
    case XCode::Text:
        m_text = numberText(v);
        return;
    case XCode::Double:
        m_d[0] = v;
        return;
    case XCode::Point:
        m_d[0] = v;
        // A single number fills only x of a point; y and z are reset to 0 rather than kept.
        m_d[1] = m_d[2] = 0;
        return;
    default:
        setInt(roundHalfEven(v));
    }
}

void XProp::setInt(qint64 v)
{
    switch (m_code) {
    case XCode::Text:
        m_text = QString::number(v);
        return;
    case XCode::Double:
        m_d[0] = double(v);
        return;
    case XCode::Point:
        m_d[0] = double(v);
        m_d[1] = m_d[2] = 0;
        return;
    case XCode::Int16:
        // Each integer kind checks its own range, and m_i is written only once the value fits, so
        // an overflow leaves the old value.
        if (v < -32768 || v > 32767)
            throw DrawError(DrawError::Overflow, QStringLiteral("Overflow: %1 does not fit a 16-bit property").arg(v));
        m_i = qint32(v);
        return;
    case XCode::Int32:
        if (v < -2147483647LL - 1 || v > 2147483647LL)
            throw DrawError(DrawError::Overflow, QStringLiteral("Overflow: %1 does not fit a 32-bit property").arg(v));
        m_i = qint32(v);
        return;
    }
}

void XProp::setPoint(Pt3 v)
{
    if (m_code != XCode::Point) {
        if (m_code == XCode::Text) {
            m_text = numberText(v[0]) + u',' + numberText(v[1]) + u',' + numberText(v[2]);
            return;
        }
        // Text takes the comma form that toText gives; either integer kind or a double refuses the
        // point.
        throw DrawError(DrawError::TypeMismatch, QStringLiteral("Type mismatch: a point given to a number property"));
    }
    m_d[0] = v[0];
    m_d[1] = v[1];
    m_d[2] = v[2];
}

void XProp::setValue(const QVariant &v)
{
    switch (v.typeId()) {
    // An empty variant clears to the kind's zero: "" for text, (0,0,0) for a point, 0 for the
    // number kinds.
    case QMetaType::UnknownType:
        // Empty: "" or 0.
        if (m_code == XCode::Text)
            m_text.clear();
        else if (m_code == XCode::Point)
            setPoint({0, 0, 0});
        else
            setInt(0);
        return;
    case QMetaType::QString:
        setText(v.toString());
        return;
    case QMetaType::QByteArray:
        setText(QString::fromLatin1(v.toByteArray()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setDouble(v.toDouble());
        return;
    case QMetaType::Bool:
        // The run-time's True is -1.
        setInt(v.toBool() ? -1 : 0);
        return;
    case QMetaType::QVariantList: {
        const QVariantList l = v.toList();
        Pt3 p{0, 0, 0};
        // Components that are missing stay 0 and extra ones are ignored: [5] gives (5,0,0).
        // Because setPoint follows, a list given to a number kind throws.
        for (int i = 0; i < 3 && i < l.size(); ++i)
            p[i] = l[i].toDouble();
        setPoint(p);
        return;
    }
    default:
        // Any other type is tried as an integer first and falls back to its text form, which
        // setText may then refuse.
        if (v.canConvert<qlonglong>()) {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            if (ok) {
                setInt(n);
                return;
            }
        }
        setText(v.toString());
    }
}

bool XProp::operator==(const XProp &o) const
{
    // Names are compared case-sensitively here, unlike list lookups; "Key" and "KEY" are different
    // properties to ==.
    if (m_name != o.m_name || m_code != o.m_code)
        return false;
    switch (m_code) {
    case XCode::Text:
        return m_text == o.m_text;
    case XCode::Double:
        return sameDouble(m_d[0], o.m_d[0]);
    case XCode::Point:
        return sameDouble(m_d[0], o.m_d[0]) && sameDouble(m_d[1], o.m_d[1]) && sameDouble(m_d[2], o.m_d[2]);
    default:
        return m_i == o.m_i;
    }
}

// ---- XPropList ----

const XProp &XPropList::at(int i) const
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Extended property index %1 out of range").arg(i));
    return m_items[size_t(i)];
}

void XPropList::rebuildIndex() const
{
    m_index.clear();
    m_index.reserve(int(m_items.size()));
    // The walk runs from the end and insert replaces, so with duplicate names the lowest index
    // stays in the hash. This matches the linear scan, which also returns the first match.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        m_index.insert(nameKey(m_items[size_t(i)].m_name), i);
    m_indexValid = true;
}

int XPropList::indexOf(const QString &name) const
{
    // Short lists are scanned; long ones (thousands of keys on one record) hashed.
    if (m_items.size() <= 8) {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].m_name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    if (!m_indexValid)
        rebuildIndex();
    const int i = m_index.value(nameKey(name), -1);
    ReleaseWideRegisters(); // records are read per object: a wire's circuit, an item's keys
    return i;
}

const XProp *XPropList::find(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}

void XPropList::changed()
{
    if (m_owner)
        m_owner->xpropsChanged();
}

void XPropList::add(const XProp &p)
{
    m_items.push_back(p);
    // A valid index is kept up to date in place. A duplicate name is not entered, so lookups still
    // find the earlier entry.
    if (m_indexValid) {
        const QString k = nameKey(p.m_name);
        if (!m_index.contains(k))
            m_index.insert(k, int(m_items.size()) - 1);
    }
    changed();
}

bool XPropList::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    // Only the first entry of that name is removed; later duplicates become visible to lookups.
    removeAt(i);
    return true;
}

void XPropList::removeAt(int i)
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Extended property index %1 out of range").arg(i));
    m_items.erase(m_items.begin() + i);
    // Erasing shifts the positions after i, so the index is thrown away rather than patched.
    m_indexValid = false;
    changed();
}

void XPropList::clear()
{
    // Clearing an empty list reports nothing to the owner.
    if (m_items.empty())
        return;
    m_items.clear();
    m_index.clear();
    m_indexValid = false;
    changed();
}

bool XPropList::rename(const QString &oldName, const QString &newName)
{
    const int i = indexOf(oldName);
    if (i < 0)
        return false;
    m_items[size_t(i)].m_name = newName;
    // newName is not checked against other entries and may duplicate one; the earliest entry then
    // answers lookups.
    m_indexValid = false;
    changed();
    return true;
}

bool XPropList::setValue(const QString &name, const QVariant &v)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    // When the conversion throws, the property is unchanged and changed() is not reached.
    m_items[size_t(i)].setValue(v);
    changed();
    return true;
}

bool XPropList::setValueAt(int i, const QVariant &v)
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Extended property index %1 out of range").arg(i));
    m_items[size_t(i)].setValue(v);
    changed();
    return true;
}

void XPropList::replaceAt(int i, const XProp &p)
{
    if (i < 0 || i >= count())
        throw DrawError(DrawError::OutOfRange, QStringLiteral("Extended property index %1 out of range").arg(i));
    m_items[size_t(i)] = p;
    // The replacement may carry a different name, so the index has to be rebuilt.
    m_indexValid = false;
    changed();
}

} // namespace vd
