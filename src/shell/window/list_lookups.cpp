/*
 * Finds rows of combo boxes, list widgets and tree widgets by text or by a stored number, inserts
 * combo items in case-blind alphabetical order, and counts selected rows. Every look-up goes
 * through FindRow, which scans only the model's top-level rows in column 0, so child items of a
 * tree are never matched.
 */
#include "shell/window/list_lookups.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QSet>
#include <QTreeWidget>

#include <functional>

namespace {
// The first top-level row of the model that passes the test; -1 when none.
int FindRow(const QAbstractItemModel *model, const std::function<bool(const QModelIndex &)> &test)
{
    if (!model)
        return -1;
    for (int row = 0; row < model->rowCount(); ++row)
        if (test(model->index(row, 0)))
            return row;
    return -1;
}

int FindText(const QAbstractItemModel *model, const QString &text)
{
    const QString wanted = text.trimmed();
    return FindRow(model, [&wanted](const QModelIndex &i) {
        // Both sides are trimmed before the case-blind compare, so " Arial " matches "arial".
        return i.data(Qt::DisplayRole).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

int FindCargo(const QAbstractItemModel *model, long key, int role)
{
    return FindRow(model, [key, role](const QModelIndex &i) {
        bool ok = false;
        // Data that can't be read as a number (ok false) never matches; a key of 7 matches a
        // stored 7 or 7.0.
        const double v = i.data(role).toDouble(&ok);
        return ok && v == double(key);
    });
}
} // namespace

int FindComboItem(const QComboBox *combo, const QString &text) { return combo ? FindText(combo->model(), text) : -1; }
int FindListItem(const QListWidget *list, const QString &text) { return list ? FindText(list->model(), text) : -1; }
int FindListItem(const QTreeWidget *list, const QString &text) { return list ? FindText(list->model(), text) : -1; }

int FindListRowByCargo(const QListWidget *list, long key, int role)
{
    return list ? FindCargo(list->model(), key, role) : -1;
}

int FindListRowByCargo(const QTreeWidget *list, long key, int role)
{
    return list ? FindCargo(list->model(), key, role) : -1;
}

int InsertSortedComboItem(QComboBox *combo, const QString &text)
{
    const QString upper = text.toUpper();
    // The scan stops at the first item that is not less than the new text after upper-casing,
    // compared by character code; with "ARIAL" and "TIMES" present, "Courier" lands at row 1.
    int row = FindRow(combo->model(), [&upper](const QModelIndex &i) {
        return i.data(Qt::DisplayRole).toString().toUpper() >= upper;
    });
    if (row < 0)
        row = combo->count();
    combo->insertItem(row, text);
    return row;
}

int FontNameComboItem(QComboBox *combo, const QString &name)
{
    if (name.trimmed().isEmpty())
        return -1;
    const int row = FindComboItem(combo, name);
    // The trimmed name is what gets inserted, so padding around a stored name never reaches the
    // list.
    return row >= 0 ? row : InsertSortedComboItem(combo, name.trimmed());
}

int CountSelectedListRows(const QAbstractItemView *list)
{
    if (!list || !list->selectionModel())
        return 0;
    QSet<QModelIndex> rows;
    // selectedIndexes lists every selected cell, so each is reduced to its row's first column; a
    // row with three selected columns counts once.
    for (const QModelIndex &i : list->selectionModel()->selectedIndexes())
        rows.insert(i.siblingAtColumn(0));
    return int(rows.size());
}
