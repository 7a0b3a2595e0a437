#pragma once
#include <QString>
#include <QStringList>

#include "platform/error_info.h"

// A zip file of exported files: each stored under its file name only (no folders),
// deflated at level 9, no password. The zip file is written through a temporary beside it
// and replaces an older one only when complete.
class ZipArchive
{
public:
    void SetZipFileName(const QString &path) { m_zipPath = path; }
    const QString &ZipFileName() const { return m_zipPath; }
    void AddFileToProcess(const QString &path) { m_files << path; }
    const QStringList &FilesToProcess() const { return m_files; }
    // 0 on success; otherwise Description says why.
    ErrorInfo Zip() const;

private:
    QString m_zipPath;
    QStringList m_files;
};
