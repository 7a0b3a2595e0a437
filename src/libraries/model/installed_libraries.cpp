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

#include <algorithm>

namespace {

QStringList SymbolDrawings(const QString &symbolsFolder)
{
    QStringList names;
    const QDir root(symbolsFolder);
    QDirIterator it(symbolsFolder, {QStringLiteral("*.vdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

QString InstalledLibrariesStampName() { return QStringLiteral("Built From.txt"); }

QByteArray SymbolDrawingsStamp(const QString &symbolsFolder, long measurementSystem)
{
    QByteArray stamp = "Measurement System: " + QByteArray::number(qint64(measurementSystem)) + "\nCell Size: "
                       + QByteArray::number(LibraryStripLayoutRecord().CellSize) + '\n';
    // Icons with text are sized by the font: libraries made with other fonts differ.
    const vd::TextExtent text = vd::textMetrics().measure(QStringLiteral("Arial"), 0, QStringLiteral("GFI WP 0123456789 Agjy"));
    stamp += "Text: " + QByteArray::number(text.width, 'g', 17) + ' ' + QByteArray::number(text.ascent, 'g', 17) + ' '
             + QByteArray::number(text.descent, 'g', 17) + '\n';
    for (const QString &name : SymbolDrawings(symbolsFolder)) {
        QFile f(symbolsFolder + QLatin1Char('/') + name);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // An unreadable drawing makes a stamp no build matches.
        if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
            return QByteArray();
        stamp += name.toUtf8() + ' ' + QByteArray::number(f.size()) + ' ' + hash.result().toHex() + '\n';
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
    if (result.ok())
        result = WriteFileAtomic(LibrariesPath + QLatin1Char('/') + InstalledLibrariesStampName(),
                                 SymbolDrawingsStamp(SymbolsPath, measurementSystem));
    SymbolsPath = symbols;
    LibrariesPath = libraries;
    LibraryBuildServices.MeasurementSystem = measurement;
    return result;
}

bool CopyInstalledLibraries(const QString &installedFolder, const QString &librariesFolder,
                            const QString &symbolsFolder, long measurementSystem, QString &why)
{
    QFile stampFile(installedFolder + QLatin1Char('/') + InstalledLibrariesStampName());
    if (!stampFile.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("no libraries are installed");
        return false;
    }
    const QByteArray stamp = stampFile.readAll();
    if (stamp.isEmpty() || stamp != SymbolDrawingsStamp(symbolsFolder, measurementSystem)) {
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
    for (const QString &name : files)
        if (!CopyStagedFile(installedFolder + QLatin1Char('/') + name, staged.path() + QLatin1Char('/') + name, why))
            return false;
    if (!staged.commit(KeptOverLibraryRebuild)) {
        why = staged.error();
        return false;
    }
    return true;
}
