// Linked into the test programs whose cases read the data the build stages (see
// quorvel_test_needs_staged_data in cmake/Quorvel.cmake): without it they would crash or
// wait on a message nobody answers, so the shared main stops them at once instead.
#include "platform/qvl/qvl_text.h"

#include <QFileInfo>
#include <QStringList>

QStringList MissingStagedData(QString &folder)
{
#ifdef QUORVEL_STAGED_APPDATA
    folder = QStringLiteral(QUORVEL_STAGED_APPDATA);
#else
    folder = InstalledDataFolder() + QStringLiteral("/Tellmar Software/Quorvel 4.0");
#endif
    QStringList missing;
    for (const QString &file : QStringLiteral(QUORVEL_STAGED_DATA_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (!QFileInfo::exists(folder + QLatin1Char('/') + file))
            missing << file;
    }
    return missing;
}
