#pragma once
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

// Why a write or commit just failed, in words that name the cause. Qt reports a full disk
// sometimes only as a short write, so the system's error number of the failed call counts
// first.
inline QString WriteFailureText(const QFileDevice &file, int err)
{
    if (err == ENOSPC || err == EDQUOT || file.error() == QFileDevice::ResourceError)
        return QStringLiteral("The disk is full.");
    if (err == EFBIG)
        return QStringLiteral("The file is larger than the system allows.");
    if (err != 0)
        return QString::fromLocal8Bit(std::strerror(err)) + QLatin1Char('.');
    return file.errorString();
}

// Opens a QSaveFile for writing; on failure `why` gets the system's reason ("Permission
// denied.", "Not a directory.").
inline bool OpenSaveFile(QSaveFile &file, QString *why = nullptr)
{
    errno = 0;
    if (file.open(QIODevice::WriteOnly))
        return true;
    if (why)
        *why = WriteFailureText(file, errno);
    return false;
}

// A file that could not be written, for the user: its name, its folder and the reason.
inline QString FileFailureLines(const QString &path, const QString &why)
{
    const QFileInfo info(path);
    return QStringLiteral("File: ") + info.fileName() + QStringLiteral("\r\nFolder: ") + info.absolutePath()
           + QStringLiteral("\r\nReason: ") + (why.isEmpty() ? QStringLiteral("The system gave none.") : why);
}

// Commits a QSaveFile, failing when the last buffered bytes could not be written: commit()
// alone flushes them in close() and loses that error (a full disk or a size limit would
// replace the old file with a cut one and report success). On failure `why` gets the cause.
inline bool CommitSaveFile(QSaveFile &file, QString *why = nullptr)
{
    errno = 0;
    if (!file.flush()) {
        if (why)
            *why = WriteFailureText(file, errno);
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        if (why)
            *why = WriteFailureText(file, errno);
        return false;
    }
    return true;
}

// Writes `bytes` into an open QSaveFile and commits it; the old file stays whole on failure.
inline bool WriteSaveFile(QSaveFile &file, const QByteArray &bytes, QString *why = nullptr)
{
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        if (why)
            *why = WriteFailureText(file, errno);
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, why);
}
