#include "platform/staged_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList OpenStagings;

QString Normal(const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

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
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (::link(QFile::encodeName(fi.filePath()).constData(), QFile::encodeName(target).constData()) != 0
            && !QFile::copy(fi.filePath(), target)) {
            why = QStringLiteral("\"%1\" could not be carried over: %2").arg(fi.filePath(), ErrnoText());
            return false;
        }
    }
    return true;
}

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

bool SyncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

StagedFolder::StagedFolder(const QString &target)
    : m_target(Normal(target)), m_staging(m_target + QStringLiteral(".staged")), m_old(m_target + QStringLiteral(".old"))
{
    if (target.trimmed().isEmpty()) {
        m_error = QStringLiteral("No folder was given.");
        return;
    }
    // What a crashed build left: never half of anything the program reads.
    if (!RemoveTree(m_staging) || !RemoveTree(m_old) || !QDir().mkpath(m_staging)) {
        m_error = QStringLiteral("The folder \"%1\" could not be made.").arg(m_staging);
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
    RemoveTree(m_old);
    return true;
}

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
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        error = f.error();
        why = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        error = f.error();
        why = f.errorString();
        f.remove();
        return false;
    }
    return true;
}
