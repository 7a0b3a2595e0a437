/*
 * File and folder helpers built on Qt, returning ErrorInfo results or plain flags and strings.
 * Writes go through WriteFileAtomic, which sends paths inside the staged folder to the staged
 * writer and all others through QSaveFile, so file copies end in one of those two routes. Wildcard
 * paths are resolved by MatchingFiles for existence tests and deletion. Filter strings are
 * "description|pattern|..." lists, numbered in pairs from 1. cFileIO wraps these helpers with
 * numeric error codes and adds path text handling on '/' separators.
 */
#include "shell/core/fileio.h"
#include "platform/messages.h"
#include "platform/save_file.h"
#include "platform/staged_folder.h"

#include "shell/core/log.h"
#include "platform/vd/vd_document.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace {
// No error gives success. Permission and resource errors get their own numbers, and every other
// error becomes a path/file access error; Qt's message text is kept in each case.
ErrorInfo FromFileError(const QFile &file)
{
    long number = PlatformError::PathFileAccessError;
    switch (file.error()) {
    case QFileDevice::NoError:
        return ErrorInfo::success();
    case QFileDevice::PermissionsError:
        number = PlatformError::PermissionDenied;
        break;
    case QFileDevice::ResourceError:
        number = PlatformError::DiskFull;
        break;
    default:
        break;
    }
    return ErrorInfo::failure(number, file.errorString());
}

bool HasWildcards(const QString &s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')); }

// Files (not folders, not hidden) matching a path that may hold wildcards in its name.
QStringList MatchingFiles(const QString &path)
{
    // A name without * or ? must name an existing, non-hidden regular file. A wildcard name is
    // matched in its folder, where the Files filter leaves out folders and hidden entries.
    const QFileInfo info(path);
    QDir dir = info.dir();
    if (!HasWildcards(info.fileName())) {
        if (info.isFile() && !info.isHidden())
            return {info.absoluteFilePath()};
        return {};
    }
    QStringList out;
    const QStringList names = dir.entryList({info.fileName()}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &n : names)
        out << dir.absoluteFilePath(n);
    return out;
}

QStringList FilterParts(const QString &filter) { return filter.split(QLatin1Char('|')); }
// Pairs are rounded up, so a trailing description without a pattern still counts: "A|*.a|B" has 3
// parts and 2 pairs.
int FilterPairCount(const QString &filter) { return int((FilterParts(filter).size() + 1) / 2); }
} // namespace

ErrorInfo CreateFolderIfMissing(const QString &path)
{
    if (DoesFolderExist(path))
        return ErrorInfo::success();
    const QFileInfo info(QDir::cleanPath(path));
    // Only the last folder level is created: a missing parent gives PathNotFound and is not
    // created.
    if (!QFileInfo(info.absolutePath()).isDir())
        return ErrorInfo::failure(PlatformError::PathNotFound, QStringLiteral("Path not found"));
    if (!QDir().mkdir(info.absoluteFilePath()))
        return ErrorInfo::failure(PlatformError::PathFileAccessError, QStringLiteral("Path/File access error"));
    return ErrorInfo::success();
}

// Reads the whole source into memory, then hands it to WriteFileAtomic, so the target path decides
// which writer is used.
ErrorInfo CopyFileSafe(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.exists())
        return ErrorInfo::failure(PlatformError::FileNotFound, QStringLiteral("File not found"));
    if (!in.open(QIODevice::ReadOnly))
        return FromFileError(in);
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return FromFileError(in);
    return WriteFileAtomic(target, bytes);
}

ErrorInfo WriteFileAtomic(const QString &path, const QByteArray &bytes)
{
    // Paths inside the staged folder go to the staged writer; an open error there is reported as
    // an access error and any other failure as disk full.
    if (StagedFolder::contains(path)) {
        QFileDevice::FileError error = QFileDevice::NoError;
        QString why;
        if (!WriteStagedFile(path, bytes, error, why))
            return ErrorInfo::failure(error == QFileDevice::OpenError ? PlatformError::PathFileAccessError
                                                                      : PlatformError::DiskFull, why);
        return ErrorInfo::success();
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return ErrorInfo::failure(PlatformError::PathFileAccessError, out.errorString());
    QString why;
    // Any failure once the file is open is reported as disk full, with the writer's reason text.
    if (!WriteSaveFile(out, bytes, &why))
        return ErrorInfo::failure(PlatformError::DiskFull, why);
    return ErrorInfo::success();
}

ErrorInfo RenameFileSafe(const QString &oldName, const QString &newName)
{
    if (!QFileInfo::exists(oldName))
        return ErrorInfo::failure(PlatformError::FileNotFound, QStringLiteral("File not found"));
    // Refuses to overwrite: an existing newName gives FileAlreadyExists before any rename is
    // tried.
    if (QFileInfo::exists(newName))
        return ErrorInfo::failure(PlatformError::FileAlreadyExists, QStringLiteral("File already exists"));
    if (!QDir().rename(oldName, newName))
        return ErrorInfo::failure(PlatformError::PathFileAccessError, QStringLiteral("Path/File access error"));
    return ErrorInfo::success();
}

ErrorInfo DeleteFileProcedure(const QString &path)
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete File Procedure"));
    LogLine(QStringLiteral("  - File: ") + path.trimmed());
    // Path may hold wildcards, so several files can go. Deletion stops at the first file that
    // cannot be removed, leaving earlier ones deleted, and that failure is reported as
    // PermissionDenied.
    const QStringList files = MatchingFiles(path);
    if (files.isEmpty())
        return ErrorInfo::success(); // nothing to delete counts as success
    for (const QString &f : files) {
        QFile file(f);
        if (!file.remove()) {
            const ErrorInfo err = ErrorInfo::failure(PlatformError::PermissionDenied, file.errorString());
            LogLine(QStringLiteral("  - Error:"));
            LogLine(QStringLiteral("    - Number: ") + QString::number(err.Number));
            LogLine(QStringLiteral("    - Desc: ") + err.Description);
            return err;
        }
    }
    return ErrorInfo::success();
}

ErrorInfo CreateEmptyFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FromFileError(file);
    file.close();
    return ErrorInfo::success();
}

bool DoesFileExist(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    // Wildcards are allowed: the result is true when at least one visible regular file matches.
    return !MatchingFiles(path).isEmpty();
}

bool DoesFolderExist(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

// Joins with one slash at the seam after trimming both parts: ("a/ ", " /b") gives "a/b".
QString AppendToPath(const QString &folder, const QString &name)
{
    QString f = folder.trimmed();
    QString n = name.trimmed();
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    if (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return f + n;
}

void SplitPathParts(const QString &path, QString &drive, QString &folder, QString &fileName)
{
    // Drive is "/" for absolute paths and empty otherwise, and folder keeps its trailing slash:
    // "/x/y.txt" gives "/", "/x/", "y.txt". A path with no slash is all file name.
    const QString p = QDir::fromNativeSeparators(path.trimmed());
    drive = p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    folder = slash < 0 ? QString() : p.left(slash + 1);
    fileName = p.mid(slash + 1);
}

QString GetUniqueFileName(const QString &folder, const QString &suffix)
{
    if (!DoesFolderExist(folder))
        return QString();
    // The tick count, moved on past names already taken.
    qint64 tick = QDateTime::currentMSecsSinceEpoch();
    for (;; ++tick) {
        const QString candidate = QString::number(tick) + suffix;
        if (!QFileInfo::exists(AppendToPath(folder, candidate)))
            return candidate;
    }
}

namespace {
// "<prefix><tick count>.<extension>", the tick moved on past names already taken.
QString UniqueTickName(const QString &extension, const QString &prefix, const std::function<bool(const QString &)> &taken)
{
    qint64 tick = QDateTime::currentMSecsSinceEpoch();
    for (;; ++tick) {
        const QString candidate = prefix.trimmed() + QString::number(tick) + QLatin1Char('.') + extension;
        if (!taken(candidate))
            return candidate;
    }
}
} // namespace

QString GetUniquePrefixedFileName(const QString &folder, const QString &extension, const QString &prefix)
{
    const QString f = folder.trimmed();
    // A blank folder makes every candidate free, so the first tick name is returned unchecked.
    return UniqueTickName(extension, prefix, [&f](const QString &name) {
        return !f.isEmpty() && QFileInfo::exists(AppendToPath(f, name));
    });
}

QString GetUniqueTempFileName(const vd::Document &drawing, const QString &extension, const QString &prefix,
                              const QString &folder)
{
    const QString f = folder.trimmed();
    return UniqueTickName(extension, prefix, [&](const QString &name) {
        // A name is taken if it exists in the folder or is already an image name in the drawing.
        return (!f.isEmpty() && QFileInfo::exists(AppendToPath(f, name))) || drawing.images().find(name) != nullptr;
    });
}

// Returns -1 for a blank program, -2 when it cannot be found or started, else 0 once it has ended;
// the exit code is not passed back.
long ShellAndWait(const QString &program, const QStringList &arguments)
{
    const QString prog = program.trimmed();
    if (prog.isEmpty())
        return -1;
    // A name that is not an existing file is looked up on the executable search path.
    const QString resolved = QFileInfo(prog).isFile() ? prog : QStandardPaths::findExecutable(prog);
    if (resolved.isEmpty())
        return -2;
    QProcess process;
    process.start(resolved, arguments);
    if (!process.waitForStarted())
        return -2;
    // The events run here may take the program's end (waitForFinished then waits no more
    // and says false), so the state tells when it ended.
    while (process.state() != QProcess::NotRunning)
        if (!process.waitForFinished(1))
            LetMessagesRunWithoutInput();
    return 0;
}

QString GetPictureFileFilter(bool includePdf)
{
    // The PDF variant puts PDF first and adds it to All Picture Files, so filter indexes differ
    // between the two strings.
    if (!includePdf)
        return QStringLiteral(
            "Bitmap Files [*.bmp]|*.bmp|JPEG Files [*.jpg, *.jpeg]|*.jpg;*.jpeg|GIF [*.gif]|*.gif|TIFF [*.tif, "
            "*.tiff]|*.tif;*.tiff|PNG [*.png]|*.png|All Picture Files|*.bmp;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.png|All "
            "Files|*.*");
    return QStringLiteral(
        "PDF Files [*.pdf]|*.pdf|Bitmap Files [*.bmp]|*.bmp|JPEG Files [*.jpg, *.jpeg]|*.jpg;*.jpeg|GIF "
        "[*.gif]|*.gif|TIFF [*.tif, *.tiff]|*.tif;*.tiff|PNG [*.png]|*.png|All Picture "
        "Files|*.bmp;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.png;*.pdf;|All Files|*.*");
}

QString GetFilterPattern(int n, const QString &filter)
{
    if (filter.trimmed().isEmpty() || n < 1 || n > FilterPairCount(filter))
        return QString();
    // Pair n's pattern is part 2n-1 counted from 0, upper-cased: n 2 in "A|*.a|B|*.b" gives "*.B".
    return FilterParts(filter).value(2 * n - 1).toUpper();
}

QString GetFilterDescription(int n, const QString &filter)
{
    if (filter.trimmed().isEmpty() || n < 1 || n > FilterPairCount(filter))
        return QString();
    // Descriptions are upper-cased too, so GetFilterIndex matches its trimmed, upper-cased
    // argument without regard to case.
    return FilterParts(filter).value(2 * n - 2).toUpper();
}

int GetFilterIndex(const QString &description, const QString &filter)
{
    const QString wanted = description.trimmed().toUpper();
    if (wanted.isEmpty() || filter.trimmed().isEmpty())
        return 0;
    for (int n = 1; n <= FilterPairCount(filter); ++n)
        if (GetFilterDescription(n, filter).trimmed() == wanted)
            return n;
    return 0;
}

int GetFilterIndexForPattern(const QString &text, const QString &filter)
{
    const QString wanted = text.toUpper();
    if (text.trimmed().isEmpty() || filter.trimmed().isEmpty())
        return 0;
    // A substring test on the pattern: "PNG" matches "*.PNG" and any other pattern holding those
    // letters; the first such pair wins.
    for (int n = 1; n <= FilterPairCount(filter); ++n)
        if (GetFilterPattern(n, filter).contains(wanted))
            return n;
    return 0;
}

int GetFilterIndexForFile(const QString &path, const QString &filter)
{
    if (filter.trimmed().isEmpty())
        return 0;
    // A path without an extension selects pair 1. Otherwise the first pattern containing the
    // upper-cased extension wins: "a.jpg" against the picture filter without PDF gives 2, the JPEG
    // pair.
    const QString ext = cFileIO().GetExtension(path).toUpper();
    if (ext.isEmpty())
        return 1;
    for (int n = 1; n <= FilterPairCount(filter); ++n)
        if (GetFilterPattern(n, filter).contains(ext))
            return n;
    return 0;
}

long cFileIO::GetFolderContents(const QString &folderPath, const QString &fileType, long infoType, QStringList &list,
                                long filesOrFolders) const
{
    // Slot 0 is a placeholder. An empty list first gets an empty entry, and the return value is
    // the last index, so it counts the entries already present plus those found.
    if (list.isEmpty())
        list.append(QString());
    const QDir dir(folderPath);
    // fileType may hold several comma-separated masks; each adds its matches in name order, so a
    // name matched by two masks appears twice.
    const QStringList masks = fileType.split(QLatin1Char(','));
    const QLocale locale;
    for (const QString &rawMask : masks) {
        const QString mask = rawMask.trimmed();
        if (mask.isEmpty() || !dir.exists())
            continue;
        // filesOrFolders 1 lists folders; any other value lists files.
        const QDir::Filters filters = (filesOrFolders == 1 ? QDir::Dirs : QDir::Files) | QDir::NoDotAndDotDot;
        // "*.*" matches names without a dot too, as the original platform's search did.
        const QString qtMask = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
        const QFileInfoList entries = dir.entryInfoList({qtMask}, filters, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo &e : entries) {
            const QString name = e.fileName().trimmed();
            // infoType 0 adds bare names; any other value adds "name,size,created,modified", with
            // the modified time used when the file system gives no creation time.
            if (infoType == 0) {
                list.append(name);
            } else {
                list.append(name + QLatin1Char(',') + locale.formattedDataSize(e.size()) + QLatin1Char(',')
                            + locale.toString(e.birthTime().isValid() ? e.birthTime() : e.lastModified(),
                                              QLocale::ShortFormat)
                            + QLatin1Char(',') + locale.toString(e.lastModified(), QLocale::ShortFormat));
            }
        }
    }
    return long(list.size()) - 1;
}

long cFileIO::CreateFolder(const QString &folderPath, QString &errorDescription) const
{
    // Returns 0 when the folder already exists, else the ErrorInfo number, with its text placed in
    // errorDescription on failure.
    if (FolderExists(folderPath))
        return 0;
    const ErrorInfo e = CreateFolderIfMissing(folderPath);
    if (!e.ok())
        errorDescription = e.Description;
    return e.Number;
}

long cFileIO::CopyFile(const QString &source, const QString &dest, QString &errorDescription) const
{
    const ErrorInfo e = CopyFileSafe(source, dest);
    if (!e.ok())
        errorDescription = e.Description;
    return e.Number;
}

bool cFileIO::DeleteFolder(const QString &path) const
{
    if (!FolderExists(path))
        return false;
    return QDir(path).removeRecursively();
}

bool cFileIO::CopyFolder(const QString &source, const QString &dest, bool moveFolder) const
{
    const QString src = source.trimmed();
    const QString dst = dest.trimmed();
    if (!FolderExists(src))
        return false;
    // A move first tries a plain rename; only if that fails is the tree copied and the source
    // removed afterwards.
    if (moveFolder && QDir().rename(src, dst))
        return true;
    QDir().mkpath(dst);
    QDirIterator it(src, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        // Each entry keeps its path relative to the source, so the tree shape is rebuilt under
        // dest.
        const QString to = dst + QLatin1Char('/') + QDir(src).relativeFilePath(from);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(to))
                return false;
        } else if (!CopyFileSafe(from, to).ok()) {
            return false;
        }
    }
    // A failed copy returns at once, leaving a partial copy and, for a move, the source in place.
    return moveFolder ? QDir(src).removeRecursively() : true;
}

bool cFileIO::FileExists(const QString &path) const
{
    const QFileInfo info(path);
    // Anything that exists and is not a folder counts; no wildcards are expanded, unlike
    // DoesFileExist.
    return info.exists() && !info.isDir();
}

bool cFileIO::FolderExists(const QString &path) const
{
    if (path.trimmed().isEmpty())
        return false;
    return DoesFolderExist(path);
}

QString cFileIO::GetFileName(const QString &path) const
{
    if (path.isEmpty())
        return QString();
    const QString p = QDir::fromNativeSeparators(path);
    // Takes the trimmed text after the last slash; fromNativeSeparators turns backslashes into
    // slashes only where they are native separators.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
}

QString cFileIO::GetExtension(const QString &path) const
{
    const QString name = GetFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension comes after the last dot, without the dot: "a.tar.gz" gives "gz", and "a"
    // gives empty.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString cFileIO::GetBaseName(const QString &path) const
{
    // Keeps all but the last dotted part, rejoined: "a.tar.gz" gives "a.tar"; a name without dots
    // is returned whole.
    const QStringList parts = GetFileName(path).split(QLatin1Char('.'));
    if (parts.size() < 2)
        return parts.value(0);
    QString out;
    for (int i = 0; i < parts.size() - 1; ++i) {
        if (!out.isEmpty())
            out += QLatin1Char('.');
        out += parts[i];
    }
    return out;
}

QString cFileIO::GetParentFolderName(const QString &path) const
{
    const QString p = QDir::fromNativeSeparators(path.trimmed());
    if (!p.contains(QLatin1Char('/')))
        return QString();
    QStringList parts = p.split(QLatin1Char('/'));
    // k is the last part kept, and a trailing slash adds an empty last part, so one more part is
    // skipped. "/a/b/" splits into "", "a", "b", "" with k 1, giving "/a"; "/a" gives "", which
    // becomes "/".
    int k = int(parts.size()) - 2;
    if (parts.last().trimmed().isEmpty())
        k = int(parts.size()) - 3;
    if (k < 0)
        return QString();
    QString out = parts[0].trimmed();
    for (int i = 1; i <= k; ++i)
        out += QLatin1Char('/') + parts[i].trimmed();
    if (out.isEmpty())
        out = QStringLiteral("/"); // the root's own parent path
    return out;
}

QString cFileIO::QualifyPath(const QString &path) const
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString cFileIO::UnqualifyPath(const QString &path) const
{
    // Drops one trailing slash but keeps a lone "/" so the root stays a valid path.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

bool cFileIO::IsValidDrive(const QString &path) const
{
    // Only a path that cleans to "/" counts as a drive, so FixPath keeps the slash on the root and
    // strips it from everything else.
    return !path.isEmpty() && QDir::cleanPath(path) == QLatin1String("/");
}

QString cFileIO::FixPath(const QString &path) const
{
    return IsValidDrive(path) ? QualifyPath(path) : UnqualifyPath(path);
}
