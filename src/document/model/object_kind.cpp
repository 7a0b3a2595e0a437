/*
 * Names an object's kind by testing, in order, a text-box link in its url, a wall label and a
 * ruler or ruler-grid block name; otherwise it falls back to field 13 of the label. It also reads
 * the scale reference from label fields 1 and 12.
 */
#include "document/model/object_kind.h"

#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"

QString GetObjectKindName(const vd::EntityPtr &object)
{
    if (!object)
        return QString();
    if (ISOBJECTPARTOFTEXTBOX(object->url()) != 0)
        return QStringLiteral("Text Box");
    if (ISOBJECTAWALL(object->label()) != 0)
        return QStringLiteral("Wall");
    if (const auto insert = vd::entityCast<vd::InsertEnt>(object)) {
        // Trimmed and upper-cased before comparing, so " ruler_1" is a ruler.
        const QString block = insert->blockName().trimmed().toUpper();
        for (const char *ruler : {"RULER_0", "RULERGRID_0", "RULER_1", "RULERGRID_1"})
            if (block == QLatin1String(ruler))
                return QStringLiteral("Ruler");
    }
    return GetDelimitedField(object->label(), 13, QStringLiteral(","));
}

long MeasuringScaleReference(const QString &label)
{
    const QString comma = QStringLiteral(",");
    // Field 1 "1" with field 12 "3" gives 1. A field 12 of "0" or a non-number gives 0, because
    // toLong yields 0 when parsing fails.
    return GetDelimitedField(label, 1, comma).trimmed() == QLatin1String("1")
                   && GetDelimitedField(label, 12, comma).trimmed().toLong() != 0
               ? 1
               : 0;
}
