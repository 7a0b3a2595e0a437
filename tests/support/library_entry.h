#pragma once
// Finds a starter symbol in the built libraries, as the library pop-ups list it.
#include "libraries/model/library_files.h"
#include "shell/core/app_paths.h"

#include <QDir>
#include <QFileInfo>

// The library data file and entry of a starter symbol by its block name.
inline bool FindLibraryEntry(const QString &block, QString &dat, long &index, SymbolInfo &found)
{
    for (const QFileInfo &f : QDir(LibrariesPath).entryInfoList({QStringLiteral("*.dat")}, QDir::Files)) {
        SymbolInfo info;
        for (long n = 1; ReadLibrarySymbolRecord(f.filePath(), n, info).ok(); ++n) {
            if (info.BlockName.trimmed() == block) {
                dat = f.filePath();
                index = n;
                found = info;
                return true;
            }
        }
    }
    return false;
}
