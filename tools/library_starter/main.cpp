// library-starter: writes the starter graphic objects and smart blocks the program installs.
//
//   library-starter SOURCE-FOLDER SYMBOLS-FOLDER OUTPUT-FOLDER
//
// SOURCE-FOLDER holds "Graphic Objects" and "Smart Blocks" with one sub-folder per panel
// group; SYMBOLS-FOLDER the symbol source drawings a legend draws. Any problem in a source
// is printed and the exit code is 1, so a bad edit stops the build.

#include "libraries/model/starter_library.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Text boxes are laid out with real font metrics; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        err << "usage: library-starter SOURCE-FOLDER SYMBOLS-FOLDER OUTPUT-FOLDER\n";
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
