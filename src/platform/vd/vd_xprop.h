#pragma once
// Extended properties: named, typed values on an entity (the property records keep all of
// the project's non-graphic data in them).
#include "platform/vd/vd_core.h"

#include <QHash>
#include <QVariant>

#include <array>
#include <vector>

namespace vd {

namespace XCode {
constexpr int Text = 1000;
constexpr int Point = 1010;
constexpr int Double = 1040;
constexpr int Int16 = 1070;
constexpr int Int32 = 1071;
inline bool isValid(int code) { return code == Text || code == Point || code == Double || code == Int16 || code == Int32; }
} // namespace XCode

using Pt3 = std::array<double, 3>;

// One property. The code is kept when the value is set: setting 7 on a 1040 stores 7.0,
// 2.6 on a 1070 stores 3 (rounded half to even, as the run-time converts).
class XProp
{
public:
    XProp() = default;
    XProp(const QString &name, int code) : m_name(name), m_code(XCode::isValid(code) ? code : XCode::Text) {}
    static XProp text(const QString &name, const QString &v);
    static XProp real(const QString &name, double v);
    static XProp int16(const QString &name, qint16 v);
    static XProp int32(const QString &name, qint32 v);
    static XProp point(const QString &name, Pt3 v);
    // By the value's type (text 1000, double 1040, long 1071, integer 1070, list 1010)
    // unless a code is given.
    static XProp fromVariant(const QString &name, const QVariant &v, int code = 0);

    const QString &name() const { return m_name; }
    int code() const { return m_code; }

    QString toText() const;            // the value as text
    double toDouble() const;           // text values read by their leading number
    qint32 toInt() const;
    Pt3 toPoint() const;
    QVariant value() const;            // QString, double, int (qint16/qint32 as int) or QVariantList of 3 doubles

    // Setters convert to the property's code; throw DrawError 13 (type mismatch) or 6 (overflow).
    void setText(const QString &v);
    void setDouble(double v);
    void setInt(qint64 v);
    void setPoint(Pt3 v);
    void setValue(const QVariant &v);

    bool operator==(const XProp &o) const; // name, code and bit-exact value

private:
    friend class XPropList;
    friend struct FileCodec;
    QString m_name;
    int m_code = XCode::Text;
    QString m_text;
    double m_d[3] = {0, 0, 0};
    qint32 m_i = 0;
};

// The properties of one entity, in order, with a hashed name index for large lists.
// Names are found without regard to case and stored as given.
class XPropOwner
{
public:
    virtual void xpropsChanged() = 0;
protected:
    ~XPropOwner() = default;
};

class XPropList
{
public:
    XPropList() = default;
    explicit XPropList(XPropOwner *owner) : m_owner(owner) {}
    // Copies take the properties, never the owner.
    XPropList(const XPropList &o) : m_items(o.m_items) {}
    XPropList &operator=(const XPropList &o)
    {
        if (this != &o) {
            m_items = o.m_items;
            m_indexValid = false;
            changed();
        }
        return *this;
    }

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const XProp &at(int i) const;                 // throws DrawError 9
    const XProp *find(const QString &name) const; // nullptr when absent
    int indexOf(const QString &name) const;       // -1 when absent

    // Adds at the end (a second property of an existing name is allowed, as the control
    // allows it; find returns the first).
    void add(const XProp &p);
    bool remove(const QString &name);             // the first of that name
    void removeAt(int i);
    void clear();
    bool rename(const QString &oldName, const QString &newName);
    // Sets the value of the first property of that name (keeping its code); false when absent.
    bool setValue(const QString &name, const QVariant &v);
    bool setValueAt(int i, const QVariant &v);
    void replaceAt(int i, const XProp &p);

    const std::vector<XProp> &items() const { return m_items; }
    bool operator==(const XPropList &o) const { return m_items == o.m_items; }

private:
    friend struct FileCodec;
    XPropOwner *m_owner = nullptr; // told of every change (sets the modified flag)
    void changed();
    void rebuildIndex() const;
    std::vector<XProp> m_items;
    mutable QHash<QString, int> m_index; // first index per case-folded name
    mutable bool m_indexValid = false;
};

} // namespace vd
