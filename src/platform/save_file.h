#pragma once
#include <QSaveFile>

// Commits a QSaveFile, failing when the last buffered bytes could not be written: commit()
// alone flushes them in close() and loses that error (a full disk or a size limit would
// replace the old file with a cut one and report success).
inline bool CommitSaveFile(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
