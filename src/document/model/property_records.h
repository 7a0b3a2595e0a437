#pragma once
#include <QString>
#include <QVariant>

#include "platform/vd/vd_document.h"

// Property records: hidden rectangles on the frozen layer "PROPERTIES" whose label is the
// record name and whose extended properties are its fields. Missing records and keys are
// no error: the lookup gives none, the reader an empty value, the writer creates the key
// (or does nothing without a record).

inline QString PropertiesLayerName() { return QStringLiteral("PROPERTIES"); }
// Separator of the small lists kept in one text field.
inline QString RecordPartDelimiter() { return QString(QChar(255)); }

vd::EntityPtr GetMainPropertyObjectProcedure(const vd::Document &drawing, const QString &recordName, long logNumber = 0);

// The value of a field; with part > 0 that part of its text (split at the delimiter), as
// text. An invalid QVariant when the record or key is missing.
QVariant GetXpropFromPropertyObjectProcedure(const vd::EntityPtr &record, const QString &key, int part = 0,
                                             const QString &delimiter = RecordPartDelimiter(), long logNumber = 0);

// Writes a field (creating the key when missing); with add set the value is added to the
// old one; with part > 0 on a text field only that part changes.
void SetObjectXProperty(const vd::EntityPtr &record, const QString &key, const QVariant &value, bool add = false,
                        int part = 0, const QString &delimiter = RecordPartDelimiter());

QString GetSubCategoryPropertiesName(long category, long subCategory);
QString GetPageCategoryPropertiesName(long category);
