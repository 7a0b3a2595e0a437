#pragma once
#include <QString>

#include "platform/error_info.h"

class QComboBox;
class QListWidget;

// The organizer combos and lists: one row per organizer of a category, sorted by name,
// each row carrying its record number and its library code string.
constexpr int OrganizerRecordRole = 0x0100;     // Qt::UserRole: the record number
constexpr int OrganizerCodeStringRole = 0x0102; // the library code string

ErrorInfo FillLibraryOrganizerList(long mainCategory, long subCategory, QComboBox *combo);
ErrorInfo FillLibraryOrganizerList(long mainCategory, long subCategory, QListWidget *list);
// The row whose code string is `code`; else, with the fall-back, the row named "All"; else -1.
long FindOrganizerListRow(const QComboBox *combo, const QString &code, bool fallBackToAll);
