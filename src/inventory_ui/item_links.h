#pragma once
#include "inventory/database_files.h"
#include "inventory/item_records.h"
#include "platform/error_info.h"

#include <QList>
#include <QString>

#include <functional>

// Links into the item files that must follow the records when items are inserted or
// deleted: the quick links of "QuickLink.dat" and the search results of the manager.

// One found item: its item file name "<category key>.zqi" and record number (from 1).
struct SearchLink
{
    QString ItemFileName;
    long RecordNumber = 0;
};

// Index (from 1) of the first link from start (1 when 0 or less) whose file equals the name
// (both trimmed, any case) and, when recordNumber > 0, whose record number equals it; 0 when
// none.
long FindSearchLink(const QList<SearchLink> &links, long start, const QString &fileName, long recordNumber);
// Removes link `index` (from 1); -1 "Invalid record number." outside 1 .. count.
ErrorInfo DeleteSearchLink(QList<SearchLink> &links, long index);
// Adds delta to the record number of every link of the file whose number is above `above`.
void ShiftSearchLinks(QList<SearchLink> &links, const QString &fileName, long above, long delta);

// Adds delta to the record number of every quick link of the open "QuickLink.dat" whose
// target is the file (trimmed, any case) and whose number is above `above`, each written
// back in place. Stops at the first failure and returns it.
ErrorInfo ShiftQuickLinks(DatabaseFile &file, const QString &fileName, long above, long delta);

// Deletes every quick link to record n of the file, calling removed(link number) for each
// before the later links move down.
ErrorInfo DeleteQuickLinksTo(DatabaseFile &file, const QString &fileName, long n,
                             const std::function<void(long linkNumber)> &removed);

// Whether a record matches the search text (trimmed first): the text in any letter case
// inside any trimmed text field but the 2-character one; else, when the text without "," is
// a number of digits and at most one "." that is not 0, that value as a Single equal to one
// of Longs 1 to 5 or Singles 1 to 7.
bool IsSearchMatch(const QString &searchText, const DbItemRecord &record);

// Whether a link's file name and record number can be followed: a name longer than four
// characters ending in ".zqi" (any case) that names an existing file of the database
// folder, and a record number of at least 1.
bool IsValidItemLink(const QString &folder, const QString &fileName, long recordNumber);

// The blank line of a message: two line breaks.
QString MessageBreak();
