#pragma once
#include <QString>
#include <QStringList>

#include "platform/error_info.h"

namespace vd {
class Document;
}

// File and folder routines. None lets a platform error escape: actions return ErrorInfo,
// tests return false, name makers return "". Paths use "/"; drive letters have no meaning.

ErrorInfo CreateFolderIfMissing(const QString &path);
ErrorInfo CopyFileSafe(const QString &source, const QString &target);
ErrorInfo RenameFileSafe(const QString &oldName, const QString &newName);
ErrorInfo DeleteFileProcedure(const QString &path);
ErrorInfo CreateEmptyFile(const QString &path);
// Writes bytes atomically: a temporary beside the target, then a rename.
ErrorInfo WriteFileAtomic(const QString &path, const QByteArray &bytes);

bool DoesFileExist(const QString &path);
bool DoesFolderExist(const QString &path);
QString AppendToPath(const QString &folder, const QString &name);
void SplitPathParts(const QString &path, QString &drive, QString &folder, QString &fileName);
QString GetUniqueFileName(const QString &folder, const QString &suffix);
QString GetUniquePrefixedFileName(const QString &folder, const QString &extension, const QString &prefix);
// As GetUniquePrefixedFileName, and no picture of that name in the drawing's image table.
QString GetUniqueTempFileName(const vd::Document &drawing, const QString &extension, const QString &prefix,
                              const QString &folder);
// Runs a program with its arguments (no shell) and waits for it, letting events run.
// -1 blank program, -2 program not found, 0 after it ended.
long ShellAndWait(const QString &program, const QStringList &arguments);

QString GetPictureFileFilter(bool includePdf);
QString GetFilterPattern(int n, const QString &filter);
QString GetFilterDescription(int n, const QString &filter);
int GetFilterIndex(const QString &description, const QString &filter);
int GetFilterIndexForPattern(const QString &text, const QString &filter);
int GetFilterIndexForFile(const QString &path, const QString &filter);

class cFileIO
{
public:
    // Appends one entry per match to list (callers start it with the empty element 0) and
    // returns its upper bound. infoType 0: names; else name,size,created,modified.
    long GetFolderContents(const QString &folderPath, const QString &fileType, long infoType, QStringList &list,
                           long filesOrFolders) const;
    long CreateFolder(const QString &folderPath, QString &errorDescription) const;
    long CopyFile(const QString &source, const QString &dest, QString &errorDescription) const;
    bool DeleteFolder(const QString &path) const;
    bool CopyFolder(const QString &source, const QString &dest, bool moveFolder) const;
    bool FileExists(const QString &path) const;
    bool FolderExists(const QString &path) const;
    QString GetFileName(const QString &path) const;
    QString GetExtension(const QString &path) const;
    QString GetBaseName(const QString &path) const;
    QString GetParentFolderName(const QString &path) const;
    QString QualifyPath(const QString &path) const;
    QString UnqualifyPath(const QString &path) const;
    // Linux has one root where Windows has drive roots: "/" is the only path that keeps its
    // trailing separator.
    bool IsValidDrive(const QString &path) const;
    QString FixPath(const QString &path) const;
};
