// Feeds arbitrary bytes to the settings readers: the first byte chooses a settings file
// (read into the key table, the report settings and typed values, then written back) or an
// update server's answer. The readers must neither crash nor keep a number that is not
// finite, nor one outside its key's range.
//
// Each input is cheap: the application and the folder are made once, the folder in memory
// where the system has one (a settings file is written at the save, and a disk's flush costs
// more than the reading), and nothing an input read outlives it, so the fuzzer does not run
// it again to look for a leak.

#include "reports/model/report_settings.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"
#include "shell/core/update_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
QString WorkFolder()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
}

struct Workspace
{
    QTemporaryDir dir{WorkFolder() + QStringLiteral("/quorvel-fuzz-XXXXXX")};
    QString path = dir.filePath(QStringLiteral("Library.dat"));
};

Workspace &Work()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Workspace w;
    return w;
}

void Check(bool finite)
{
    if (!finite)
        std::abort(); // a number that is not finite got through
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Workspace &w = Work();
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 2) {
    case 0: {
        QFile f(w.path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
        f.close();
        ResetOptionsToDefaults();
        RealScreenSize = {1280, 1024};
        MaxScreenSize = {1280, 1024};
        LoadSettingsFile(w.path);
        GetRegistryInfo();
        Check(std::isfinite(DrawingToolDefaults.PenWidth) && std::isfinite(WindowPlacement.Left)
              && std::isfinite(WindowPlacement.Top) && std::isfinite(ObjectDefaultSettings[4].ScalePercent));
        // Every number in force is one its key can hold.
        for (const SettingKey &k : NumericSettingKeys()) {
            const double v = SettingInForce(k.Section, k.Key).toDouble();
            Check(std::isfinite(v) && v >= k.Range.Lo && v <= k.Range.Hi);
        }
        ReportWindowPlacement placement;
        ReadReportSettings(1280, 1024, &placement);
        for (const QString &key : SettingsFile().keys(QStringLiteral("Settings"))) {
            long type = IniDetect;
            const QVariant v = GetIniValue(QString(), QStringLiteral("Settings"), key, 0, type, -10, 10);
            if (type == IniNumber)
                Check(std::isfinite(v.toDouble()));
        }
        SaveRegistryInfo();
        // What this input read goes with it.
        LoadSettingsFile(QString());
        break;
    }
    default:
        ParseVersionFile(bytes, 4, 1, 8);
        break;
    }
    return 0;
}
