/*
 * Replaces whole folders and copies single files so that a crash leaves either old or new content
 * under each final name. StagedFolder builds a new tree in "<target>.staged"; commit() hard-links
 * the old entries keepOld accepts, flushes the file system, then swaps the folders by
 * RENAME_EXCHANGE or by two renames through "<target>.old". CopyMissingFiles stages each copy
 * under its index, flushes, then renames each into place without replacing a file. OpenStagings
 * records uncommitted staging folders for contains().
 */
#include "platform/staged_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Normalised staging paths of StagedFolder objects that opened and have not yet committed or been
// destroyed; contains() tests paths against them.
QStringList OpenStagings;

// Absolute and cleaned, so "out/./plan/" from /home/u becomes "/home/u/out/plan"; the staging
// names and the prefix test in contains() rely on this one form.
QString Normal(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Makes a folder and the folders above it that are missing; false with the system's reason
// ("Not a directory" where a file stands in the way, "Permission denied").
bool MakeFolderPath(const QString &path, QString &why)
{
    QString at;
    // The walk starts at the root: for "/a/b/c" it tests "/a", "/a/b", "/a/b/c" and makes only
    // those that are not folders yet.
    for (const QString &part : Normal(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        if (QFileInfo(at).isDir())
            continue;
        errno = 0;
        if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0) {
            // What stands there is no folder.
            if (errno == EEXIST)
                errno = ENOTDIR;
            why = ErrnoText();
            return false;
        }
    }
    return true;
}

// A missing path counts as removed. A dangling link reports no existence, hence the isSymLink
// test, and a link to a folder is removed as a link, never followed into.
bool RemoveTree(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    if (fi.isDir() && !fi.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Hard links of what the old folder holds and the new one lacks, where keep says so.
bool LinkOver(const QString &from, const QString &to, const std::function<bool(const QString &)> &keep, QString &why)
{
    const QDir source(from);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        // Names are relative to the old folder, such as "sub/plan.dat"; keep sees that form, and
        // an entry the new folder already has stays the new one.
        const QString name = source.relativeFilePath(fi.filePath());
        const QString target = to + QLatin1Char('/') + name;
        if (!keep(name) || QFileInfo::exists(target))
            continue;
        if (fi.isDir() && !fi.isSymLink()) {
            if (!QDir().mkpath(target)) {
                why = QStringLiteral("\"%1\" could not be made").arg(target);
                return false;
            }
            continue;
        }
        // The parent may be missing in the new tree, for instance when keep refused "sub" but
        // accepts "sub/plan.dat", so it is made first.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A hard link shares the old file's data without copying it; only when linking fails is
        // the file copied.
        if (::link(QFile::encodeName(fi.filePath()).constData(), QFile::encodeName(target).constData()) != 0
            && !QFile::copy(fi.filePath(), target)) {
            why = QStringLiteral("\"%1\" could not be carried over: %2").arg(fi.filePath(), ErrnoText());
            return false;
        }
    }
    return true;
}

bool SyncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Words for a failed write that name the cause.
QString WriteErrnoText(int err)
{
    if (err == ENOSPC || err == EDQUOT)
        return QStringLiteral("The disk is full.");
    if (err == EFBIG)
        return QStringLiteral("The file is larger than the system allows.");
    return QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char('.');
}

// Copies what is left of `in` into `out`, by the kernel where it can, else through a buffer.
bool CopyDescriptor(int in, int out, off_t size, int &err)
{
    // copy_file_range with null offsets moves both files' offsets, so the buffered fallback goes
    // on where the kernel stopped; once the kernel refuses with one of the listed errors it is not
    // tried again.
    bool kernel = true;
    while (size > 0) {
        if (kernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size), 0);
            if (n > 0) {
                size -= n;
                continue;
            }
            if (n == 0)
                return true; // the file became shorter: what was there is copied
            if (errno == EINTR)
                continue;
            // Between file systems, or where the kernel cannot: copy through a buffer.
            if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) {
                err = errno;
                return false;
            }
            kernel = false;
        }
        char buffer[65536];
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            err = got < 0 ? errno : 0;
            return got == 0;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                err = put < 0 ? errno : ENOSPC;
                return false;
            }
            done += put;
        }
        size -= got;
    }
    return true;
}

} // namespace

// syncfs writes out the whole file system holding the folder, so one call covers every file staged
// in it instead of one fsync per file.
bool SyncFileSystemOf(const QString &path, QString &why)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = QStringLiteral("\"%1\" could not be opened: %2").arg(path, ErrnoText());
        return false;
    }
    const bool ok = ::syncfs(fd) == 0;
    if (!ok)
        why = QStringLiteral("\"%1\" could not be written to the disk: %2").arg(path, ErrnoText());
    ::close(fd);
    return ok;
}

bool CopyStagedFile(const QString &from, const QString &to, QString &why)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        why = QStringLiteral("\"%1\" could not be read: %2").arg(from, ErrnoText());
        return false;
    }
    struct stat st{};
    if (::fstat(in, &st) != 0) {
        why = QStringLiteral("\"%1\" could not be read: %2").arg(from, ErrnoText());
        ::close(in);
        return false;
    }
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        why = QStringLiteral("\"%1\" could not be made: %2").arg(to, ErrnoText());
        ::close(in);
        return false;
    }
    int err = 0;
    bool ok = CopyDescriptor(in, out, st.st_size, err);
    ::close(in);
    // A failing close fails the copy only if the copy had succeeded, so the first error is the one
    // reported; on any failure the partial target is unlinked.
    if (::close(out) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        why = QStringLiteral("\"%1\" could not be written: %2").arg(to, WriteErrnoText(err));
        ::unlink(target.constData());
    }
    return ok;
}

QList<int> StageMissingFiles(const QList<StagedCopy> &copies, const QString &staging, QString &why)
{
    QList<int> made;
    // What a crash left there goes first, also when nothing is to be copied now.
    if (copies.isEmpty()) {
        RemoveTree(staging);
        return made;
    }
    // Any failure to clear or remake the folder returns an empty list, so nothing gets placed.
    if (!RemoveTree(staging) || !QDir().mkpath(staging)) {
        why = QStringLiteral("The folder \"%1\" could not be made.").arg(staging);
        return made;
    }
    for (int i = 0; i < copies.size(); ++i) {
        QString error;
        // Staged copies are named by their index ("0", "1", ...), which PlaceStagedFiles uses to
        // find each again; a failed copy is left out of the list and only the first error is kept
        // in why.
        const QString staged = staging + QLatin1Char('/') + QString::number(i);
        if (CopyStagedFile(copies[i].from, staged, error))
            made << i;
        else if (why.isEmpty())
            why = error.replace(staged, copies[i].to); // the user knows the file by its place
    }
    return made;
}

QStringList PlaceStagedFiles(const QList<StagedCopy> &copies, const QList<int> &staged, const QString &staging,
                             QString &why)
{
    QStringList placed;
    for (int i : staged) {
        const StagedCopy &c = copies[i];
        QDir().mkpath(QFileInfo(c.to).absolutePath());
        const QByteArray from = QFile::encodeName(staging + QLatin1Char('/') + QString::number(i));
        const QByteArray to = QFile::encodeName(c.to);
        // A file that appeared meanwhile is not replaced (checked first where the file system
        // cannot refuse it in the rename itself).
        int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        // EINVAL means the file system does not take RENAME_NOREPLACE. Then an existing target,
        // even a dangling link, is marked EEXIST by the comma expression and skipped like a
        // refused rename; else a plain rename runs.
        if (moved != 0 && errno == EINVAL) {
            struct stat st{};
            moved = ::lstat(to.constData(), &st) == 0 ? (errno = EEXIST, -1) : ::rename(from.constData(), to.constData());
        }
        if (moved == 0)
            placed << c.to;
        else if (errno != EEXIST && why.isEmpty())
            why = QStringLiteral("\"%1\" could not be put in place: %2").arg(c.to, ErrnoText());
    }
    // A crash before the new names reach the disk leaves a target missing, which the next
    // start copies again: no sync of the folders is needed.
    RemoveTree(staging);
    return placed;
}

QStringList CopyMissingFiles(const QList<StagedCopy> &copies, const QString &staging, QString &why)
{
    // Copy all, flush the file system, then rename, so no final name points at data not yet on the
    // disk. A failed flush clears the list, placing nothing, but PlaceStagedFiles still removes
    // the staging folder.
    QList<int> staged = StageMissingFiles(copies, staging, why);
    QString error;
    if (!staged.isEmpty() && !SyncFileSystemOf(staging, error)) {
        if (why.isEmpty())
            why = error;
        staged.clear();
    }
    return PlaceStagedFiles(copies, staged, staging, why);
}

// For target "/data/plans/" the three paths are "/data/plans", "/data/plans.staged" and
// "/data/plans.old". Every failure leaves m_open false, so commit() returns false and the
// destructor touches nothing.
StagedFolder::StagedFolder(const QString &target)
    : m_target(Normal(target)), m_staging(m_target + QStringLiteral(".staged")), m_old(m_target + QStringLiteral(".old"))
{
    if (target.trimmed().isEmpty()) {
        m_error = QStringLiteral("No folder was given.");
        return;
    }
    // What a crashed build left: never half of anything the program reads.
    QString why;
    if (!RemoveTree(m_staging) || !RemoveTree(m_old)) {
        m_error = QStringLiteral("The folder \"%1\" could not be made: what an earlier build left there could not "
                                 "be removed.").arg(m_staging);
        return;
    }
    if (!MakeFolderPath(m_staging, why)) {
        m_error = QStringLiteral("The folder \"%1\" could not be made: %2.").arg(m_staging, why);
        return;
    }
    m_open = true;
    OpenStagings << m_staging;
}

StagedFolder::~StagedFolder()
{
    if (!m_open)
        return;
    OpenStagings.removeOne(m_staging);
    RemoveTree(m_staging);
}

// keepOld gets each entry of the current target by its relative name and decides whether it
// carries over. The staged tree reaches the disk before any rename; after success m_open is false,
// so a second commit returns false.
bool StagedFolder::commit(const std::function<bool(const QString &name)> &keepOld)
{
    if (!m_open)
        return false;
    const bool hadTarget = QFileInfo(m_target).isDir();
    QString why;
    if ((hadTarget && !LinkOver(m_target, m_staging, keepOld, why)) || !SyncFileSystemOf(m_staging, why)) {
        m_error = why;
        return false;
    }
    const QByteArray staging = QFile::encodeName(m_staging), target = QFile::encodeName(m_target);
    if (hadTarget) {
        // One step where the system can: the two folders change places.
        if (::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
            OpenStagings.removeOne(m_staging);
            m_open = false;
            SyncFolder(QFileInfo(m_target).absolutePath());
            RemoveTree(m_staging);
            return true;
        }
        // Else the old folder steps aside first: a crash between the two renames leaves none.
        if (::rename(target.constData(), QFile::encodeName(m_old).constData()) != 0) {
            m_error = QStringLiteral("\"%1\" could not be replaced: %2").arg(m_target, ErrnoText());
            return false;
        }
    }
    if (::rename(staging.constData(), target.constData()) != 0) {
        m_error = QStringLiteral("\"%1\" could not be put in place: %2").arg(m_target, ErrnoText());
        if (hadTarget)
            ::rename(QFile::encodeName(m_old).constData(), target.constData());
        return false;
    }
    OpenStagings.removeOne(m_staging);
    m_open = false;
    SyncFolder(QFileInfo(m_target).absolutePath());
    // The old folder goes only after the parent sync, so the new name is on the disk first.
    RemoveTree(m_old);
    return true;
}

// Only paths strictly inside an open staging folder count: the folder itself fails the test for
// the trailing "/".
bool StagedFolder::contains(const QString &filePath)
{
    if (OpenStagings.isEmpty())
        return false;
    const QString p = Normal(filePath);
    for (const QString &s : OpenStagings)
        if (p.startsWith(s + QLatin1Char('/')))
            return true;
    return false;
}

bool WriteStagedFile(const QString &path, const QByteArray &bytes, QFileDevice::FileError &error, QString &why)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = f.error();
        why = f.errorString();
        return false;
    }
    // A full disk, or a file larger than the system allows, is named as such.
    const auto cause = [&f](int err) {
        return err == ENOSPC || err == EDQUOT || err == EFBIG ? WriteErrnoText(err) : f.errorString();
    };
    errno = 0;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        // errno is saved before close and remove can change it, and restored so the caller still
        // sees the failed call's error; a failed write leaves no partial file.
        const int err = errno;
        error = f.error();
        why = cause(err);
        f.close();
        f.remove();
        errno = err;
        return false;
    }
    f.close();
    // close flushes what is still buffered, so its error is checked as well.
    if (f.error() != QFileDevice::NoError) {
        const int err = errno;
        error = f.error();
        why = cause(err);
        f.remove();
        errno = err;
        return false;
    }
    return true;
}

QString ProcessStagingPath(const QString &folder, const QString &prefix)
{
    // Folder "/tmp", prefix "plan-", process 4321 gives "/tmp/plan-4321".
    return QDir(folder).filePath(prefix + QString::number(qint64(::getpid())));
}

QStringList RemoveStagingOfEndedProcesses(const QString &folder, const QString &prefix)
{
    // Matches the prefix, 1 to 10 digits and an optional "-" tail: "plan-4321" and "plan-4321-a"
    // match, "plan-x" does not.
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(prefix)
                                  + QStringLiteral("(\\d{1,10})(-.*)?$"));
    QStringList removed;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = name.match(f.fileName());
        if (!m.hasMatch() || f.isSymLink())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // kill(pid, 0) finds a process without signalling it; EPERM: it runs as another user.
        const bool own = pid == qint64(::getpid());
        // pid must be positive (0 or a negative id would address process groups) and fit pid_t; a
        // folder of this process, or of a pid out of range, counts as ended and is removed.
        if (!own && pid > 0 && pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            continue;
        if (QDir(f.filePath()).removeRecursively())
            removed << f.filePath();
    }
    return removed;
}
