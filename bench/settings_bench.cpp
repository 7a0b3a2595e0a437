// Reading a large settings file: N keys in one section plus the program's own keys, read into
// memory and then into the key table, to show that reading is linear in the file's size.
#include "bench_help.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: settings_bench [KEYS...]\n"
                          "Reads a settings file of that many extra keys (default 10000, 20000 and 40000) and\n"
                          "prints the time of loading it and of reading the program's keys from it.\n"))
        return 0;
    bench::EndWithTheRun();
    QCoreApplication app(argc, argv);
    bench::Name() = "settings_bench";
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 20000, 40000};
    std::printf("| keys | load ms | key table ms |\n|---|---|---|\n");
    for (int n : sizes) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Library.dat"));
        QByteArray text = "[Settings]\r\n";
        for (int i = 0; i < n; ++i)
            text += "Extra Key " + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        text += "[Drawing Tool Options]\r\nPen Color=12\r\n";
        QFile f(path);
        if (!bench::Check(f.open(QIODevice::WriteOnly) && f.write(text) == text.size(),
                          QStringLiteral("the settings file was not written in %1").arg(dir.path())))
            return bench::ExitCode();
        f.close();
        ResetOptionsToDefaults();
        RealScreenSize = {1280, 1024};
        MaxScreenSize = {1280, 1024};
        QElapsedTimer t;
        t.start();
        LoadSettingsFile(path);
        const qint64 load = t.elapsed();
        t.restart();
        GetRegistryInfo();
        const qint64 table = t.elapsed();
        // Every key read: the last extra key from the file in memory, and the program's own key
        // after them into its table.
        const QString last = ReadIniSetting(QStringLiteral("Settings"), QStringLiteral("Extra Key %1").arg(n - 1), QString());
        bench::Check(last == QString::number(n - 1) && DrawingToolDefaults.PenColor == 12,
                     QStringLiteral("of %1 keys the last read \"%2\", and the pen colour %3 (12 written)")
                         .arg(n)
                         .arg(last)
                         .arg(DrawingToolDefaults.PenColor));
        std::printf("| %d | %lld | %lld |\n", n, load, table);
    }
    return bench::ExitCode();
}
