/*
 * Reads and writes the fields of property records, which are entities on the PROPERTIES layer. The
 * lookup finds a record entity by its name. The reader takes that entity and returns the whole
 * value of one of its extended properties, or one delimited part of it. The writer takes the same
 * entity. It creates a missing key with a type code chosen from the value, then replaces the
 * value, adds to it, or rewrites one part. Reader and writer both accept a null entity, returning
 * an empty value or doing nothing. The two name builders give the record names used for
 * sub-categories and page categories.
 */
#include "document/model/property_records.h"

#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"

#include <QDateTime>

namespace {
// Formats a boolean as "True" or "False" for the trace lines.
QString TrueFalse(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

bool IsTextVariant(const QVariant &v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray; }

// Type code a new key gets from its value.
int CodeForValue(const QVariant &value, int part)
{
    // A part of a delimited list is always kept as text, so any part above 0 makes a new key Text
    // whatever the value's type.
    if (part > 0 || IsTextVariant(value))
        return vd::XCode::Text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vd::XCode::Double;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return vd::XCode::Int16;
    // A list becomes a point; Sum reads its first three entries as x, y and z.
    case QMetaType::QVariantList:
        return vd::XCode::Point;
    default:
        return vd::XCode::Int32; // whole numbers and anything else
    }
}

// Adds by the existing key's code, not by the new value's type: an Int32 key holding 5 plus the
// text "3" gives 8.
QVariant Sum(const QVariant &oldValue, const QVariant &add, int code)
{
    switch (code) {
    case vd::XCode::Double:
        return oldValue.toDouble() + add.toDouble();
    case vd::XCode::Int16:
    case vd::XCode::Int32:
        return qint64(oldValue.toLongLong() + add.toLongLong());
    case vd::XCode::Point: {
        const QVariantList a = oldValue.toList(), b = add.toList();
        QVariantList out;
        for (int i = 0; i < 3; ++i)
            out << a.value(i).toDouble() + b.value(i).toDouble();
        return out;
    }
    // For text keys, when both sides read as numbers the result is their sum as text ("1.5" and
    // "2" give "3.5"); otherwise the two texts are joined ("A" and "B" give "AB").
    default: {
        bool okA = false, okB = false;
        const double a = oldValue.toString().toDouble(&okA), b = add.toString().toDouble(&okB);
        if (okA && okB)
            return QString::number(a + b, 'g', 15);
        return oldValue.toString() + add.toString();
    }
    }
}
} // namespace

vd::EntityPtr GetMainPropertyObjectProcedure(const vd::Document &drawing, const QString &recordName, long logNumber)
{
    // Both the wanted name and each label are trimmed and upper-cased, so " floorplanproperties"
    // matches "FLOORPLANPROPERTIES".
    const QString wanted = recordName.trimmed().toUpper();
    // Nothing is written to the log when logNumber is 0 or below, which is the header's default.
    const auto trace = [&](const QString &line) {
        if (logNumber >= 1)
            WriteLog(logNumber, line);
    };
    trace(QStringLiteral("   - Get Main Property Object Procedure Entered"));
    trace(QStringLiteral("      - Property ID: ") + recordName);
    // These filter and selection-set lines are fixed text that always reports True; the only
    // selection made is entitiesOnLayer below.
    trace(QStringLiteral("      - Create filter"));
    trace(QStringLiteral("      - Filter result: True"));
    trace(QStringLiteral("      - Create sset"));
    trace(QStringLiteral("      - SSet Name: temp_") + QString::number(QDateTime::currentMSecsSinceEpoch()));
    const std::vector<vd::EntityPtr> onLayer = drawing.entitiesOnLayer(PropertiesLayerName());
    trace(QStringLiteral("      - SSet Result: True"));
    trace(QStringLiteral("      - Iterate sset"));
    trace(QStringLiteral("      - SSet Count: ") + QString::number(onLayer.size()));
    trace(QStringLiteral("      - Layer Names:"));
    vd::EntityPtr found;
    // The loop stops at the first match, so among records with the same label the earliest on the
    // layer wins; with no match a null pointer is returned.
    for (size_t i = 0; i < onLayer.size() && !found; ++i) {
        const vd::EntityPtr &e = onLayer[i];
        const QString index = QString::number(i);
        trace(QStringLiteral("         - (") + index + QStringLiteral(") ") + e->layerName());
        if (e->layerName() != PropertiesLayerName())
            continue;
        trace(QStringLiteral("         - Layer found: (") + index + QStringLiteral(") ") + e->layerName());
        trace(QStringLiteral("         - Comparing Property Id: ") + e->label());
        if (e->label().trimmed().toUpper() == wanted) {
            trace(QStringLiteral("         - Property Id Found"));
            found = e;
        }
    }
    trace(QStringLiteral("   - Exit Procedure"));
    return found;
}

QVariant GetXpropFromPropertyObjectProcedure(const vd::EntityPtr &record, const QString &key, int part,
                                             const QString &delimiter, long logNumber)
{
    const auto trace = [&](const QString &line) {
        if (logNumber >= 1)
            WriteLog(logNumber, line);
    };
    trace(QStringLiteral("   - Get Xprop From Property Object Procedure Entered"));
    trace(QStringLiteral("      - Xprop Name: ") + key);
    trace(QStringLiteral("      - Valid Rect: ") + TrueFalse(bool(record)));
    if (!record) {
        trace(QStringLiteral("   - Exiting procedure"));
        return QVariant();
    }
    trace(QStringLiteral("      - Searching for xprop"));
    QVariant result;
    if (const vd::XProp *p = record->xprops().find(key.trimmed())) {
        trace(QStringLiteral("      - Found: ") + p->toText());
        trace(QStringLiteral("      - Returning value"));
        // Any nonzero part, negative ones included, takes the delimited path and yields text; the
        // writer edits parts only when part is above 0.
        if (part != 0) {
            result = GetDelimitedField(p->toText(), part, delimiter);
            trace(QStringLiteral("         - Parsed Value: ") + result.toString());
        } else {
            result = p->value();
            trace(QStringLiteral("         - NonParsed Value: ") + p->toText());
        }
    }
    trace(QStringLiteral("   - Exit Procedure"));
    return result;
}

void SetObjectXProperty(const vd::EntityPtr &record, const QString &key, const QVariant &value, bool add, int part,
                        const QString &delimiter)
{
    if (!record)
        return;
    const QString name = key.trimmed();
    vd::XPropList &props = record->xprops();
    // A missing key is added first, so the find that follows always returns it.
    if (!props.find(name))
        props.add(vd::XProp(name, CodeForValue(value, part)));
    const vd::XProp *p = props.find(name);
    // Parts are edited only on Text keys; a numeric key given a part above 0 falls through to a
    // whole-value write.
    if (part > 0 && p->code() == vd::XCode::Text) {
        QString text = p->toText();
        QString partValue = value.toString();
        if (add) {
            // With add, the old part is read as a number and the sum is formatted to 15
            // significant digits: an old part of "2.5" plus 1 gives "3.5".
            const double old = GETVALUEFROMSTRINGBYPOSITION(text, part, delimiter);
            partValue = QString::number(old + value.toDouble(), 'g', 15);
        }
        SetDataStringField(text, part, partValue, delimiter);
        props.setValue(name, text);
        return;
    }
    props.setValue(name, add ? Sum(p->value(), value, p->code()) : value);
}

QString GetSubCategoryPropertiesName(long category, long subCategory)
{
    // Category 1 with sub-category 3 gives "SUBCATEGORYPROPERTIES_1_3".
    return QStringLiteral("SUBCATEGORYPROPERTIES_%1_%2").arg(category).arg(subCategory);
}

QString GetPageCategoryPropertiesName(long category)
{
    static const char *const names[] = {"FLOORPLANPROPERTIES", "DOCUMENTPROPERTIES", "INVOICEPROPERTIES",
                                        "ESTIMATEPROPERTIES",  "INVENTORYPROPERTIES", "LABELPROPERTIES"};
    // Only categories 1 to 6 have a page record; category 1 gives FLOORPLANPROPERTIES, and any
    // other number gives an empty name.
    if (category < 1 || category > 6)
        return QString();
    return QString::fromLatin1(names[category - 1]);
}
