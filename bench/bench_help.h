#pragma once
#include "support/run_ends.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace bench {
// Prints the usage and returns true when the arguments ask for help ("--help", "-h").
inline bool AnswerHelp(int argc, char **argv, const char *usage)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", usage);
            return true;
        }
    return false;
}

// A benchmark ends with the process that started it (CTest runs each as a check), however that
// ends, and leaves no temporary file behind. Called before anything makes one.
inline void EndWithTheRun()
{
    EndWithTheStarter();
    KeepTemporaryFilesInAFolderOfTheirOwn();
}

// Benchmarks run without a display: the offscreen platform unless one is chosen. Called
// before the application object is made.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A benchmark checks its own work: a time of work not done means nothing. What it did not do
// is said on stderr, named by the benchmark; the program then ends non-zero (ExitCode).
inline const char *&Name()
{
    static const char *name = "bench";
    return name;
}
inline int &Failures()
{
    static int failures = 0;
    return failures;
}
inline bool Check(bool done, const QString &didNot)
{
    if (!done) {
        std::fprintf(stderr, "%s: FAILED: %s\n", Name(), qPrintable(didNot));
        std::fflush(stderr);
        ++Failures();
    }
    return done;
}
inline int ExitCode() { return Failures() == 0 ? 0 : 1; }

// Whether a picture shows anything: a pixel of another colour than the first.
inline bool ShowsSomething(const QImage &image)
{
    if (image.isNull())
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (row[x] != first)
                return true;
    }
    return false;
}
} // namespace bench
