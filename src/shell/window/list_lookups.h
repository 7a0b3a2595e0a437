#pragma once
#include <QString>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QTreeWidget;

// Look-ups in the rows of combo boxes and list controls (a list's rows are its top-level
// items; a row's text is its first column).

// First item whose trimmed text equals the trimmed text, letter case ignored; -1 when none.
int FindComboItem(const QComboBox *combo, const QString &text);
int FindListItem(const QListWidget *list, const QString &text);
int FindListItem(const QTreeWidget *list, const QString &text);
// First row whose row data (the role given), read as a number, equals the key; -1 when none.
int FindListRowByCargo(const QListWidget *list, long key, int role = Qt::UserRole);
int FindListRowByCargo(const QTreeWidget *list, long key, int role = Qt::UserRole);
// Inserts the text before the first item whose upper-cased text is not less than its own
// (before an equal item), or at the end; returns the index it went to.
int InsertSortedComboItem(QComboBox *combo, const QString &text);
// The row of a font name in a list of the system's faces, found as FindComboItem finds it; a
// face the system lacks (drawn with a substitute) is inserted, so the name shows as it is kept.
// -1 for a blank name.
int FontNameComboItem(QComboBox *combo, const QString &name);
int CountSelectedListRows(const QAbstractItemView *list);
