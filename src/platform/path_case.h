#pragma once
#include <QString>

// File names whatever their letter case. The program's data comes from a file system where a
// name differing from another only in letter case names the same file ("Receptacles_Color.zql"
// and "RECEPTACLES_Color.zql"); here they are two. Every path the program builds from a folder
// and a name it puts together (inventory, group and list files, the program's own data files,
// a name typed for a file) goes through ResolvePathNoCase before it is opened, tested, written,
// renamed or deleted, so it finds the file that is there whatever its case, and a write never
// makes a second file beside it.
//
// The rule, part by part from the top of the path:
// - a folder spelled as it exists is taken as it is (the folders above the data come from the
//   system and the settings as they are spelled); otherwise the entry of its parent whose name
//   equals it without regard to case;
// - the last part (the file) is always the entry of its folder whose name equals it without
//   regard to case; where a folder holds more than one (made here by some other program), the
//   first of them in the order of their characters' codes (upper case before lower case) is
//   the file, whichever spelling asks for it, so every spelling finds that one file and a
//   listing of the folder shows only it;
// - a part no entry matches, and every part after it, stay as given: a file that does not
//   exist in any case is made as it was spelled.
// A folder's names are read once and kept while the folder is unchanged, so a long list of
// names costs one look-up of the folder each, not a reading of the folder each. On a local
// disk the kernel tells of every change to a kept folder, whoever makes it (inotify), and the
// kept names follow each change it tells of: the folder is read once. Elsewhere (a network share) the folder's identity and times
// tell; a reading made so soon after the folder's last change that its times may hide the next
// one serves the look-ups until the application's event loop next waits (one burst: a start-up
// step, one listing, one event's handling), so a change made meanwhile is seen by the next.

// The path as it is spelled on disk, by the rule above. Blanks are not trimmed.
QString ResolvePathNoCase(const QString &path);
// The same for a name in a folder (the folder is resolved as well).
QString ResolveFileNameNoCase(const QString &folder, const QString &name);
// A path the user named (a name typed into a file window, a recent file): the path itself
// when it exists as spelled, since the user may have picked one of two spellings on purpose;
// else as ResolvePathNoCase finds it.
QString ResolveChosenPathNoCase(const QString &path);
// Whether the path names a file (not a folder), whatever the case of its parts.
bool FileExistsNoCase(const QString &path);
// Whether the entry at this path is the one the rule takes for its name: false for an entry
// another spelling of the same name stands before (listings leave it out).
bool IsChosenSpelling(const QString &path);

// How many times a folder's names have been read (for tests and benchmarks).
qint64 FolderListingsRead();
// Whether the kernel tells of every change of the folder, whoever makes it (a local disk).
bool KernelSeesEveryChangeOf(const QString &folder);
// For tests: folders judged as on a network share whose file system keeps times in 2-second
// steps (FAT): no report of changes from the kernel, only the folder's times. The kept
// listings are dropped.
void JudgeFoldersAsOnACoarseShare(bool share);
