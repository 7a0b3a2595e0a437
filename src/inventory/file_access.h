#pragma once
#include "platform/error_info.h"
#include "platform/path_case.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// How the inventory files meet the file system, in one place:
// - exclusive and shared opens are advisory locks (flock) on a lock file kept outside the
//   data folders, keyed by the file's real path, so they hold across windows and programs
//   and survive the file being replaced;
// - names are matched without regard to case (ResolvePathNoCase, platform/path_case.h), as
//   the stored names expect;
// - reads are checked (a short read is an error, never stale bytes), reads never create a
//   file, and every change replaces the whole file atomically: a failure half-way leaves
//   the file as it was.

enum class FileAccess { Read, ReadWrite };
enum class FileShare { None, Read };
enum class FileCreation { OpenExisting, OpenAlways };

// The text of an error number of the file routines.
QString GetSystemErrorText(long code);

// An open inventory file. Move-only; closing (or destroying) releases its lock.
class DatabaseFile
{
public:
    DatabaseFile();
    DatabaseFile(DatabaseFile &&other) noexcept;
    DatabaseFile &operator=(DatabaseFile &&other) noexcept;
    DatabaseFile(const DatabaseFile &) = delete;
    DatabaseFile &operator=(const DatabaseFile &) = delete;
    ~DatabaseFile();

    // Opens a file: OpenExisting fails with 53 when it is missing; OpenAlways makes it
    // empty when missing, unless the access is Read (a read never creates a file). A file
    // open elsewhere in a way that excludes this open gives 70.
    static DatabaseFile open(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                             ErrorInfo &error);

    bool isOpen() const;
    explicit operator bool() const { return isOpen(); }
    bool isWritable() const;
    QString path() const; // as spelled on disk
    void close();

    // Size in bytes; 0 when it cannot be read (sizeChecked tells).
    qint64 size() const;
    ErrorInfo sizeChecked(qint64 &size) const;
    // Exactly length bytes from offset; anything less is an error.
    ErrorInfo readAt(qint64 offset, qint64 length, QByteArray &bytes) const;
    ErrorInfo readAll(QByteArray &bytes) const;
    // The same into memory the caller holds (at least length bytes), so large files can be
    // read a slice at a time into one buffer.
    ErrorInfo readAt(qint64 offset, qint64 length, char *into) const;
    // The whole content in place, mapped into memory (read into memory of the file's own
    // when it cannot be mapped): no copy for large files. Valid until the file is closed,
    // its content replaced or view called again.
    ErrorInfo view(QByteArrayView &bytes) const;
    // Replaces the whole content atomically.
    ErrorInfo replaceContents(const QByteArray &bytes);

private:
    struct State;
    std::unique_ptr<State> d;
};

// Test hooks: when set, a write (or read) of a file for which the function returns true
// fails as a full disk (a read error) would.
struct DatabaseFileFaults
{
    std::function<bool(const QString &path)> failWrite;
    std::function<bool(const QString &path)> failRead;
};
void SetDatabaseFileFaults(const DatabaseFileFaults &faults);

// Names of inventory files taken from projects, packages and other stored data are used
// only when they are plain names with the given extension ("zqi", compared without regard
// to case): no folder separators, no "..", no control characters, none of the characters a
// Windows file name cannot hold, a base name and at most this many characters. Blanks
// around the name are ignored.
constexpr int MaxInventoryFileNameLength = 200;
bool IsPlainInventoryFileName(const QString &name, const QString &extension);
// A category name read from a category file becomes part of a category key, and so of the
// names of the key's files ("<key>.zqi", "<key>.zqc"): it is used only when, trimmed, it is
// such a plain name without the key separator "_".
bool IsPlainCategoryName(const QString &name);

// Regular files of a folder whose names match any of the patterns ("*.zqi"), letters in any
// case, sorted by name, as full paths. Links and sub-folders are left out, and so is a file
// another spelling of its name stands before (IsChosenSpelling).
QStringList ListInventoryFiles(const QString &folder, const QStringList &patterns);

// Folder relations with links resolved (a folder that does not exist yet by its cleaned
// absolute path); false when either is blank.
bool IsSameFolder(const QString &a, const QString &b);
bool IsFolderInside(const QString &inner, const QString &outer); // inner is outer or below it
