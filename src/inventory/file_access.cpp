/*
 * Opens inventory data files under a per-path advisory lock and reads them by offset, as a
 * whole-file view or in full, while every change replaces the whole file atomically.
 * DatabaseFile::open resolves the path, checks the folder and the kind of file, and takes a shared
 * or exclusive flock on a lock file named by a hash of the path's real lower-cased location. It
 * creates the file only when allowed and keeps it open read-only. State owns the handle, the
 * current mapping or its copy, and the lock, and releases them in that order. replaceContents
 * reopens the name after each write, so later reads see the new file. Process-wide fault hooks can
 * make reads or writes fail by path, and helper functions check plain file names and compare real
 * folder locations.
 */
#include "inventory/file_access.h"

#include "inventory/text_forms.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One set of hooks for the whole process, set by SetDatabaseFileFaults and consulted before each
// read, view, create and replace; empty hooks mean no fault.
DatabaseFileFaults &Faults()
{
    static DatabaseFileFaults faults;
    return faults;
}

// Pairs a code with its text from GetSystemErrorText, so a code it does not know reads "Unknown
// error" followed by the number.
ErrorInfo SystemError(long code) { return ErrorInfo::failure(code, GetSystemErrorText(code)); }

// Permission and resource errors of the QFile become the permission-denied and disk-full codes;
// any other error gives the fallback code the caller names.
ErrorInfo FromFile(const QFile &file, long fallback)
{
    switch (file.error()) {
    case QFileDevice::PermissionsError: return SystemError(PlatformError::PermissionDenied);
    case QFileDevice::ResourceError: return SystemError(PlatformError::DiskFull);
    default: return SystemError(fallback);
    }
}

// Lock files live in a private folder of the user's runtime folder (else of the temporary
// folder), one per locked path, so the data folders get no extra files and a read-only open
// creates nothing beside the data.
QString LockFolder()
{
    // Built once, on first use. The result of mkdir is ignored, so a folder that cannot be made
    // shows up later as Unavailable in TakeLock, which open only logs.
    static const QString folder = [] {
        const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
        // The runtime folder is used only when it is set and exists; the user id in the name keeps
        // different users' locks apart.
        const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
        const QString f = base + QStringLiteral("/quorvel-locks-") + QString::number(getuid());
        ::mkdir(QFile::encodeName(f).constData(), 0700);
        return f;
    }();
    return folder;
}

// The key of a path: its real location, in lower case since names match in any case.
QString LockKey(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file not yet created, so the key is then built from the
    // real parent folder plus the name, so that a link to the folder and the folder itself share
    // one lock.
    QString real = info.exists() ? info.canonicalFilePath() : QString();
    if (real.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        real = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    }
    return real.toLower();
}

// Busy means another holder's lock conflicts; Unavailable means no lock file could be used, and
// open carries on without a lock.
enum class LockResult { Locked, Busy, Unavailable };

QString LockPath(const QString &path)
{
    // The hash gives a fixed-length plain name however long the path is, and the same key always
    // gives the same lock file.
    const QByteArray hash = QCryptographicHash::hash(LockKey(path).toUtf8(), QCryptographicHash::Sha1).toHex();
    return LockFolder() + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

// Takes the lock of a path. The lock file is removed by the last holder (ReleaseLock), so a
// lock taken on a file that was removed meanwhile is taken again on the new one.
LockResult TakeLock(const QString &lockPath, bool exclusive, int &fd)
{
    // fd stays -1 unless Locked is returned; ReleaseLock relies on this to do nothing.
    fd = -1;
    const QByteArray name = QFile::encodeName(lockPath);
    // Limited to eight tries, so a lock file that keeps being removed and recreated ends in
    // Unavailable instead of looping.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int handle = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (handle < 0)
            return LockResult::Unavailable;
        // LOCK_NB makes a conflicting holder give Busy at once instead of waiting.
        if (::flock(handle, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int err = errno;
            ::close(handle);
            return err == EWOULDBLOCK ? LockResult::Busy : LockResult::Unavailable;
        }
        // The handle must still be the file the name points to. If its last holder unlinked it
        // between open and flock, this lock would guard a file no later opener finds, so it is
        // dropped and the name is opened again.
        struct stat held{}, named{};
        if (::fstat(handle, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_ino == named.st_ino
            && held.st_dev == named.st_dev) {
            fd = handle;
            return LockResult::Locked;
        }
        ::close(handle); // removed by its last holder in between: take the new one
    }
    return LockResult::Unavailable;
}

void ReleaseLock(const QString &lockPath, int fd)
{
    // An exclusive upgrade succeeds only when no other handle holds the lock, so only the last
    // holder unlinks; the inode check in TakeLock covers anyone who opened the name just before.
    if (fd < 0)
        return;
    // Alone on it: remove the lock file so the folder does not fill up.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(QFile::encodeName(lockPath).constData());
    ::close(fd);
}

bool IsForbiddenNameChar(QChar c)
{
    // Control characters and DEL are refused, along with the separator and wildcard characters
    // listed below.
    if (c.unicode() < 32 || c.unicode() == 127)
        return true;
    switch (c.unicode()) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

QString GetSystemErrorText(long code)
{
    switch (code) {
    case PlatformError::FileNotFound: return QStringLiteral("File not found");
    case PlatformError::FileAlreadyOpen: return QStringLiteral("File already open");
    case PlatformError::FileAlreadyExists: return QStringLiteral("File already exists");
    case PlatformError::DiskFull: return QStringLiteral("Disk full");
    case PlatformError::InputPastEnd: return QStringLiteral("Input past end of file");
    case PlatformError::BadRecordNumber: return QStringLiteral("Bad record number");
    case PlatformError::PermissionDenied: return QStringLiteral("Permission denied");
    case PlatformError::PathFileAccessError: return QStringLiteral("Path/File access error");
    case PlatformError::PathNotFound: return QStringLiteral("Path not found");
    default: return QStringLiteral("Unknown error ") + QString::number(code);
    }
}

// Replaces every hook at once; passing default-constructed hooks removes all faults.
void SetDatabaseFileFaults(const DatabaseFileFaults &faults) { Faults() = faults; }

// ---- DatabaseFile ----

struct DatabaseFile::State
{
    QString path;
    // Set only for a ReadWrite open. replaceContents refuses to write without it, even though the
    // handle itself is read-only.
    bool writable = false;
    QString lockPath;
    // -1 when the open went ahead without a lock.
    int lockFd = -1;
    // Always opened read-only; writes go through WriteFileAtomic on the path, never through this
    // handle.
    QFile file;
    uchar *mapped = nullptr; // the current view, when mapped
    QByteArray viewCopy;     // the current view, when it could not be mapped

    // Called before each new view and on reopen, so at most one view exists and any view given out
    // earlier stops being valid.
    void dropView()
    {
        if (mapped)
            file.unmap(mapped);
        mapped = nullptr;
        viewCopy.clear();
    }

    // The mapping is dropped before the file closes, and the lock is released last, so no other
    // opener gets in while the file is still held.
    ~State()
    {
        dropView();
        file.close();
        ReleaseLock(lockPath, lockFd);
    }
};

DatabaseFile::DatabaseFile() = default;
// Moving transfers the State, and the moved-from object becomes closed.
DatabaseFile::DatabaseFile(DatabaseFile &&other) noexcept = default;
DatabaseFile &DatabaseFile::operator=(DatabaseFile &&other) noexcept = default;
DatabaseFile::~DatabaseFile() = default;

DatabaseFile DatabaseFile::open(const QString &path, FileAccess access, FileShare share, FileCreation creation,
                                ErrorInfo &error)
{
    error = ErrorInfo::success();
    DatabaseFile result;
    // An empty or all-blank path is reported as file not found.
    const QString trimmedPath = path.trimmed();
    if (trimmedPath.isEmpty()) {
        error = SystemError(PlatformError::FileNotFound);
        return result;
    }
    const QString resolved = ResolvePathNoCase(trimmedPath);
    const QFileInfo info(resolved);
    // A missing parent folder gives PathNotFound; an existing entry that is not a regular file
    // gives PathFileAccessError.
    if (!QFileInfo(info.absolutePath()).isDir()) {
        error = SystemError(PlatformError::PathNotFound);
        return result;
    }
    if (info.exists() && !info.isFile()) {
        error = SystemError(PlatformError::PathFileAccessError);
        return result;
    }
    const bool write = access == FileAccess::ReadWrite;
    // Only a ReadWrite open with a creation mode other than OpenExisting may create a missing
    // file.
    if (!info.exists() && (creation == FileCreation::OpenExisting || !write)) {
        error = SystemError(PlatformError::FileNotFound);
        return result;
    }

    auto state = std::make_unique<State>();
    state->path = info.absoluteFilePath();
    state->writable = write;
    // Any writer, and any reader that shares nothing, needs the file to itself.
    const bool exclusive = write || share == FileShare::None;
    state->lockPath = LockPath(state->path);
    // Busy ends the open with a permission-denied text saying the file is in use; Unavailable is
    // only logged.
    switch (TakeLock(state->lockPath, exclusive, state->lockFd)) {
    case LockResult::Busy:
        error = ErrorInfo::failure(PlatformError::PermissionDenied,
                                   QStringLiteral("Permission denied: the file is in use by another window or program"));
        return result;
    case LockResult::Unavailable:
        LogDetail(QStringLiteral("    - No lock for ") + state->path);
        break;
    case LockResult::Locked:
        break;
    }

    if (!info.exists()) {
        if (Faults().failWrite && Faults().failWrite(state->path)) {
            error = SystemError(PlatformError::DiskFull);
            return result;
        }
        QFile create(state->path);
        // NewOnly makes the create fail, instead of truncating, when someone else made the file in
        // the meantime.
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            error = FromFile(create, PlatformError::PathFileAccessError);
            return result;
        }
        create.close();
    }
    // A change replaces the file within its folder, so a writer needs both the file and the folder
    // to be writable.
    if (write && (!QFileInfo(state->path).isWritable() || !QFileInfo(info.absolutePath()).isWritable())) {
        error = SystemError(PlatformError::PermissionDenied);
        return result;
    }
    state->file.setFileName(state->path);
    if (!state->file.open(QIODevice::ReadOnly)) {
        error = FromFile(state->file, PlatformError::PathFileAccessError);
        return result;
    }
    // On each earlier return the result stays closed, and the partly built State, lock included,
    // is destroyed.
    result.d = std::move(state);
    return result;
}

bool DatabaseFile::isOpen() const { return d != nullptr; }
bool DatabaseFile::isWritable() const { return d && d->writable; }
QString DatabaseFile::path() const { return d ? d->path : QString(); }
// Resetting d runs the State destructor, which drops the view, closes the file and frees the lock.
void DatabaseFile::close() { d.reset(); }

// Gives 0 both for an empty file and on a failure; sizeChecked tells the two apart.
qint64 DatabaseFile::size() const
{
    qint64 s = 0;
    return sizeChecked(s).ok() ? s : 0;
}

ErrorInfo DatabaseFile::sizeChecked(qint64 &size) const
{
    size = 0;
    if (!d)
        return SystemError(PlatformError::PathFileAccessError);
    struct stat st{};
    if (::fstat(d->file.handle(), &st) != 0)
        return SystemError(PlatformError::PathFileAccessError);
    size = qint64(st.st_size);
    return {};
}

// bytes is changed only when the whole length was read.
ErrorInfo DatabaseFile::readAt(qint64 offset, qint64 length, QByteArray &bytes) const
{
    if (length < 0)
        return SystemError(PlatformError::PathFileAccessError);
    QByteArray read(length, Qt::Uninitialized);
    const ErrorInfo e = readAt(offset, length, read.data());
    if (!e.ok())
        return e;
    bytes = std::move(read);
    return {};
}

// Short reads continue until the length is reached. A read that returns nothing first gives
// InputPastEnd: a 560-byte read at offset 1000 of a 1200-byte file gets 200 bytes, then 0, and
// fails.
ErrorInfo DatabaseFile::readAt(qint64 offset, qint64 length, char *into) const
{
    if (!d || offset < 0 || length < 0)
        return SystemError(PlatformError::PathFileAccessError);
    if (Faults().failRead && Faults().failRead(d->path))
        return SystemError(PlatformError::PathFileAccessError);
    if (!d->file.seek(offset))
        return FromFile(d->file, PlatformError::PathFileAccessError);
    qint64 done = 0;
    while (done < length) {
        const qint64 n = d->file.read(into + done, length - done);
        if (n < 0)
            return FromFile(d->file, PlatformError::PathFileAccessError);
        if (n == 0)
            return SystemError(PlatformError::InputPastEnd);
        done += n;
    }
    return {};
}

// Any earlier view is dropped first. An empty file gives an empty view and success, and a failed
// mapping falls back to reading the whole file into viewCopy.
ErrorInfo DatabaseFile::view(QByteArrayView &bytes) const
{
    bytes = {};
    qint64 s = 0;
    ErrorInfo e = sizeChecked(s);
    if (!e.ok())
        return e;
    if (Faults().failRead && Faults().failRead(d->path))
        return SystemError(PlatformError::PathFileAccessError);
    d->dropView();
    if (s == 0)
        return {};
    d->mapped = d->file.map(0, s);
    if (d->mapped) {
        bytes = QByteArrayView(reinterpret_cast<const char *>(d->mapped), s);
        return {};
    }
    e = readAt(0, s, d->viewCopy);
    if (e.ok())
        bytes = d->viewCopy;
    return e;
}

// Reads the size found at the call; a file that shrinks before the read ends gives InputPastEnd.
ErrorInfo DatabaseFile::readAll(QByteArray &bytes) const
{
    qint64 s = 0;
    const ErrorInfo e = sizeChecked(s);
    if (!e.ok())
        return e;
    return readAt(0, s, bytes);
}

// On a failed write the handle and the current view stay as they were; on success, views given out
// earlier become invalid.
ErrorInfo DatabaseFile::replaceContents(const QByteArray &bytes)
{
    if (!d || !d->writable)
        return SystemError(PlatformError::PermissionDenied);
    if (Faults().failWrite && Faults().failWrite(d->path))
        return SystemError(PlatformError::DiskFull);
    const ErrorInfo e = WriteFileAtomic(d->path, bytes);
    if (!e.ok())
        return e;
    // The name now stands for the new file: read from it from here on.
    d->dropView();
    d->file.close();
    if (!d->file.open(QIODevice::ReadOnly))
        return FromFile(d->file, PlatformError::PathFileAccessError);
    return {};
}

// ---- names and folders ----

bool IsPlainInventoryFileName(const QString &name, const QString &extension)
{
    // Example: "Tools.ZQI" with extension "zqi" passes, while ".zqi" fails because nothing comes
    // before the suffix.
    const QString n = TrimBlanks(name);
    if (n.isEmpty() || n.size() > MaxInventoryFileNameLength || n.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : n) {
        if (IsForbiddenNameChar(c))
            return false;
    }
    const QString suffix = QLatin1Char('.') + extension;
    return n.size() > suffix.size() && n.endsWith(suffix, Qt::CaseInsensitive);
}

bool IsPlainCategoryName(const QString &name)
{
    const QString n = TrimBlanks(name);
    // The underscore is refused because it separates the main category from the list name in
    // selection list file names.
    return !n.isEmpty() && !n.contains(QLatin1Char('_')) && IsPlainInventoryFileName(n + QStringLiteral(".zqc"), QStringLiteral("zqc"));
}

QStringList ListInventoryFiles(const QString &folder, const QStringList &patterns)
{
    QStringList out;
    // A blank folder gives an empty list. Symbolic links are skipped, hidden files are kept, and
    // names are sorted.
    if (folder.trimmed().isEmpty())
        return out;
    QDir dir(folder.trimmed());
    dir.setNameFilters(patterns); // without QDir::CaseSensitive: any case of letters
    const QFileInfoList infos = dir.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QFileInfo &i : infos) {
        // Of names that differ only in case, the one every spelling finds.
        if (IsChosenSpelling(i.absoluteFilePath()))
            out << i.absoluteFilePath();
    }
    return out;
}

namespace {
// The real location of a folder; for one that does not exist yet, its cleaned absolute path.
QString RealFolder(const QString &folder)
{
    const QFileInfo info(folder.trimmed());
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}
} // namespace

bool IsSameFolder(const QString &a, const QString &b)
{
    // A blank path never matches. Real locations are compared, so links and "." or ".." parts do
    // not matter, but the case of letters does.
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return RealFolder(a) == RealFolder(b);
}

bool IsFolderInside(const QString &inner, const QString &outer)
{
    if (inner.trimmed().isEmpty() || outer.trimmed().isEmpty())
        return false;
    const QString ci = RealFolder(inner);
    const QString co = RealFolder(outer);
    // The slash keeps "/data/inv2" from counting as inside "/data/inv"; a folder counts as inside
    // itself, and only the root already ends with a slash.
    return ci == co || ci.startsWith(co.endsWith(QLatin1Char('/')) ? co : co + QLatin1Char('/'));
}
