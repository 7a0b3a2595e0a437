#pragma once
#include "platform/error_info.h"

#include <QByteArray>
#include <QString>

// The symbol libraries the installation ships: the build makes them from the installed symbol
// drawings (library-starter --libraries), so a first start copies them instead of building
// them. Beside them "Built From.txt" names the drawings (and the measurement system) they
// were made from; they are used only while that still holds, else the program builds its own.

// The file beside the installed libraries that names what they were built from.
QString InstalledLibrariesStampName();

// What a build from the "*.vdf" drawings under symbolsFolder depends on: the measurement
// system, the strip's cell size and the text metrics in use, then every drawing's path, size,
// modification time and SHA-256, one per line. Empty when a drawing cannot be read.
QByteArray SymbolDrawingsStamp(const QString &symbolsFolder, long measurementSystem);

// Builds the libraries of symbolsFolder into outputFolder (with the build's own code, so the
// files are those a rebuild writes) and writes the stamp beside them. The build's result:
// -2 when a symbol was rejected (the build log names it).
ErrorInfo WriteInstalledLibraries(const QString &symbolsFolder, const QString &outputFolder, long measurementSystem);

// Whether librariesFolder holds a whole set of libraries: a build or a copy put one there
// with its stamp. A set without it (one an earlier version left half) is put in place again.
bool HoldsWholeLibrarySet(const QString &librariesFolder);

// Puts the installed libraries and their stamp into librariesFolder in one step (as a
// rebuild does: the folder's other files stay). False, leaving librariesFolder as it was,
// with the reason in `why` when there are none, they were built from other drawings or the
// copy failed.
bool CopyInstalledLibraries(const QString &installedFolder, const QString &librariesFolder,
                            const QString &symbolsFolder, long measurementSystem, QString &why);
