// library-starter: writes the starter graphic objects and smart blocks the program installs.
//
//   library-starter SOURCE-FOLDER SYMBOLS-FOLDER OUTPUT-FOLDER
//   library-starter --libraries SYMBOLS-FOLDER OUTPUT-FOLDER
//
// SOURCE-FOLDER holds "Graphic Objects" and "Smart Blocks" with one sub-folder per panel
// group; SYMBOLS-FOLDER the symbol source drawings a legend draws. The second form builds
// the symbol libraries a first start copies. Any problem in a source is printed and the exit
// code is 1, so a bad edit stops the build.

#include "libraries/model/installed_libraries.h"
#include "libraries/model/starter_library.h"
#include "platform/view/drawing_control.h"
#include "shell/core/app_paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The libraries of the US measurement system, which a first start uses.
int BuildLibraries(const QString &symbols, const QString &output, QTextStream &err)
{
    // Icons of symbols with text are sized by the fonts' own metrics, as in the program.
    vd::installViewServices();
    QTemporaryDir logFolder; // the build log is of no use after the build
    ProgramFilesPath = logFolder.path();
    const ErrorInfo e = WriteInstalledLibraries(symbols, output, 0);
    if (e.ok())
        return 0;
    err << "library-starter: the symbol libraries could not be built: " << e.Number << ' ' << e.Description << '\n';
    QFile log(logFolder.filePath(QStringLiteral("Library Build Log.txt")));
    if (log.open(QIODevice::ReadOnly))
        for (const QByteArray &line : log.readAll().split('\n'))
            if (line.contains("<ERROR>"))
                err << "library-starter: " << line.trimmed() << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Text boxes are laid out with real font metrics; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == QStringLiteral("--libraries"))
        return BuildLibraries(args[1], args[2], err);
    if (args.size() != 3) {
        err << "usage: library-starter SOURCE-FOLDER SYMBOLS-FOLDER OUTPUT-FOLDER\n"
               "       library-starter --libraries SYMBOLS-FOLDER OUTPUT-FOLDER\n";
        return 2;
    }
    QStringList problems;
    if (!BuildStarterLibrary(args[0], args[1], args[2], problems)) {
        for (const QString &p : problems)
            err << "library-starter: " << p << '\n';
        return 1;
    }
    return 0;
}
