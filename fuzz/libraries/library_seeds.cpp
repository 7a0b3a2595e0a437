// library-fuzz-seeds LIBRARIES-FOLDER OUTPUT-FOLDER: writes the libraries' fuzz target's seeds
// from real files, each behind its mode byte: every symbol library data file a library build
// wrote into the folder, the organizer file a first start writes for those libraries, and a
// dynamic size file with sizes remembered as the program remembers them.
#include "libraries/model/library_organizer_file.h"
#include "libraries/model/symbol_size_file.h"
#include "shell/core/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool Put(const QString &path, char mode, const QString &from)
{
    QFile in(from), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = in.readAll();
    return out.putChar(mode) && out.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        err << "usage: library-fuzz-seeds LIBRARIES-FOLDER OUTPUT-FOLDER\n";
        return 2;
    }
    const QDir libraries(args[0]), out(args[1]);
    QTemporaryDir work;
    if (!work.isValid() || !QDir().mkpath(out.path())) {
        err << "library-fuzz-seeds: " << out.path() << " cannot be made\n";
        return 1;
    }
    const QStringList files = libraries.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    bool ok = !files.isEmpty();
    for (const QString &name : files)
        ok = ok && Put(out.filePath(QStringLiteral("dat-") + QFileInfo(name).completeBaseName()), 0,
                       libraries.filePath(name));

    SetLibraryOrganizerFilePath(work.filePath(QStringLiteral("Library Organizer.dat")));
    ok = ok && CreateDefaultLibraryOrganizers(libraries.path()) > 0
         && Put(out.filePath(QStringLiteral("organizer")), 1, LibraryOrganizerFilePath());

    SymbolDynamicSizeFilePath = work.filePath(QStringLiteral("Symbol Dynamic Size.dat"));
    ok = ok && RememberSymbolSize(4, 1, 1, 24, 12) && RememberSymbolSize(4, 1, 2, 36, 18)
         && RememberSymbolSize(2, 3, 1, 1.5, 2.5) && RememberSymbolSize(4, 1, 1, 30, 15)
         && Put(out.filePath(QStringLiteral("sizes")), 2, SymbolDynamicSizeFilePath);
    if (!ok) {
        err << "library-fuzz-seeds: the seeds could not be made from " << libraries.path() << '\n';
        return 1;
    }
    return 0;
}
