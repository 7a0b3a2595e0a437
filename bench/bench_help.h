#pragma once
#include <QByteArray>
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

// Benchmarks run without a display: the offscreen platform unless one is chosen. Called
// before the application object is made.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
} // namespace bench
