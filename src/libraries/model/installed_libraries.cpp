#include "libraries/model/installed_libraries.h"

#include "libraries/model/library_build.h"
#include "libraries/model/symbol_records.h"
#include "platform/staged_folder.h"
#include "platform/vd/vd_core.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

// One symbol drawing: its path under the symbols folder, size and modification time.
struct Drawing
{
    QString name;
    qint64 size = 0, modified = 0; // nanoseconds
};

QList<Drawing> SymbolDrawings(const QString &symbolsFolder)
{
    QList<Drawing> drawings;
    const QDir root(symbolsFolder);
    QDirIterator it(symbolsFolder, {QStringLiteral("*.vdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st{};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            st = {};
        drawings.append({root.relativeFilePath(path), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    std::sort(drawings.begin(), drawings.end(), [](const Drawing &a, const Drawing &b) { return a.name < b.name; });
    return drawings;
}

QByteArray Sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// What the build depends on besides the drawings.
QByteArray StampHeader(long measurementSystem)
{
    QByteArray header = "Measurement System: " + QByteArray::number(qint64(measurementSystem)) + "\nCell Size: "
                        + QByteArray::number(LibraryStripLayoutRecord().CellSize) + '\n';
    // Icons with text are sized by the font: libraries made with other fonts differ.
    const vd::TextExtent text = vd::textMetrics().measure(QStringLiteral("Arial"), 0, QStringLiteral("GFI WP 0123456789 Agjy"));
    header += "Text: " + QByteArray::number(text.width, 'g', 17) + ' ' + QByteArray::number(text.ascent, 'g', 17) + ' '
              + QByteArray::number(text.descent, 'g', 17) + '\n';
    return header;
}

// A drawing's line of the stamp: path, size, time and SHA-256, separated by tabs.
QByteArray DrawingLine(const Drawing &d, const QByteArray &sha)
{
    return d.name.toUtf8() + '\t' + QByteArray::number(d.size) + '\t' + QByteArray::number(d.modified) + '\t' + sha + '\n';
}

// Whether the stamp describes the drawings there now. Drawings with the size and time the
// stamp names are taken as they were; any other is read and compared by its content (an
// installation need not keep the times).
bool StampHolds(const QByteArray &stamp, const QString &symbolsFolder, long measurementSystem)
{
    const QByteArray header = StampHeader(measurementSystem);
    if (!stamp.startsWith(header))
        return false;
    const QList<QByteArray> lines = stamp.mid(header.size()).split('\n');
    const QList<Drawing> drawings = SymbolDrawings(symbolsFolder);
    if (lines.size() != drawings.size() + 1 || !lines.last().isEmpty())
        return false;
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        const Drawing &d = drawings[i];
        if (fields.size() != 4 || fields[0] != d.name.toUtf8() || fields[1].toLongLong() != d.size)
            return false;
        if (fields[2].toLongLong() != d.modified && fields[3] != Sha256Of(symbolsFolder + QLatin1Char('/') + d.name))
            return false;
    }
    return true;
}

} // namespace

QString InstalledLibrariesStampName() { return QStringLiteral("Built From.txt"); }

QByteArray SymbolDrawingsStamp(const QString &symbolsFolder, long measurementSystem)
{
    QByteArray stamp = StampHeader(measurementSystem);
    for (const Drawing &d : SymbolDrawings(symbolsFolder)) {
        const QByteArray sha = Sha256Of(symbolsFolder + QLatin1Char('/') + d.name);
        // An unreadable drawing makes a stamp no build matches.
        if (sha.isEmpty())
            return QByteArray();
        stamp += DrawingLine(d, sha);
    }
    return stamp;
}

ErrorInfo WriteInstalledLibraries(const QString &symbolsFolder, const QString &outputFolder, long measurementSystem)
{
    const QString symbols = SymbolsPath, libraries = LibrariesPath;
    const auto measurement = LibraryBuildServices.MeasurementSystem;
    SymbolsPath = QDir(symbolsFolder).absolutePath();
    LibrariesPath = QDir(outputFolder).absolutePath();
    LibraryBuildServices.MeasurementSystem = [measurementSystem] { return measurementSystem; };
    ErrorInfo result = QDir().mkpath(LibrariesPath)
                           ? BuildSymbolLibraries()
                           : ErrorInfo::failure(PlatformError::PathNotFound, QStringLiteral("\"%1\" could not be made.").arg(LibrariesPath));
    // The build stamps a set it put in place; one with rejected symbols is not installed.
    if (!result.ok())
        QFile::remove(LibrariesPath + QLatin1Char('/') + InstalledLibrariesStampName());
    SymbolsPath = symbols;
    LibrariesPath = libraries;
    LibraryBuildServices.MeasurementSystem = measurement;
    return result;
}

bool HoldsWholeLibrarySet(const QString &librariesFolder)
{
    return QFileInfo(librariesFolder + QLatin1Char('/') + InstalledLibrariesStampName()).isFile();
}

bool CopyInstalledLibraries(const QString &installedFolder, const QString &librariesFolder,
                            const QString &symbolsFolder, long measurementSystem, QString &why)
{
    QFile stampFile(installedFolder + QLatin1Char('/') + InstalledLibrariesStampName());
    if (!stampFile.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no libraries are installed");
        return false;
    }
    if (!StampHolds(stampFile.readAll(), symbolsFolder, measurementSystem)) {
        why = QStringLiteral("the installed libraries were built from other symbol drawings");
        return false;
    }
    const QStringList files = QDir(installedFolder).entryList({QStringLiteral("*.dat"), QStringLiteral("*.vdf")}, QDir::Files);
    if (files.isEmpty()) {
        why = QStringLiteral("no libraries are installed");
        return false;
    }
    StagedFolder staged(librariesFolder);
    if (!staged.isOpen()) {
        why = staged.error();
        return false;
    }
    // The stamp comes along: it marks the copied set whole.
    for (const QString &name : files + QStringList{InstalledLibrariesStampName()}) {
        if (!CopyStagedFile(installedFolder + QLatin1Char('/') + name, staged.path() + QLatin1Char('/') + name, why)) {
            why.replace(staged.path(), QDir::cleanPath(QFileInfo(librariesFolder).absoluteFilePath()));
            return false;
        }
    }
    if (!staged.commit(KeptOverLibraryRebuild)) {
        why = staged.error();
        return false;
    }
    return true;
}
