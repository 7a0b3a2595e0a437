#pragma once
#include <QString>

#include <span>

#include "shell/core/options.h"

// Rules of the recent-file lists (ProjectMRUList, TemplateMRUList in options.h): entry 0 is
// the most recent; a file used again moves to the top, a new one pushes the oldest out.
// The menu lines that show them are in shell/window/recent_menu.h.

// The text an entry shows and is recognised by: the base name for a file in TemplatesPath
// (folder compared ignoring case), else the folder joined with the base name.
QString MRUDescription(const QString &folder, const QString &fileName);

// An entry is shown only when all three of its fields are non-empty.
bool IsMRUEntryComplete(const MRUEntry &entry);

// Puts the file on top of the list. A file already listed (its description compared
// trimmed and ignoring case) moves up keeping its stored folder and name. Returns false
// when it was on top already, so nothing changed.
bool MoveToTopOfMRU(std::span<MRUEntry> list, const QString &folder, const QString &fileName);

// The entry with its folder and name as spelled on disk now: a file whose name has changed
// since only in the case of its letters is the same file. The entry as it is otherwise.
MRUEntry RecentFileAsSpelled(const MRUEntry &entry);

// Moves entries up over empty ones, keeping their order.
void CompactMRUList(std::span<MRUEntry> list);

// "n - text", the text shortened to 50 characters.
QString FormatMRUCaption(long number, const QString &text);

// The text shortened to at most maximum characters: folders in the middle give way to
// "...", the file name is kept; a file name that alone is too long is cut with "...".
QString CompactPathToLength(const QString &text, int maximum);

// The text up to its first Chr(0).
QString TrimAtNullChar(const QString &text);
