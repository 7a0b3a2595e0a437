/*
 * Connects the library files to program-wide hooks: the measuring services' read and write of a
 * symbol kind's stored dynamic size go to RecallSymbolSize and RememberSymbolSize, and
 * LibrarySymbolKind searches the libraries folder.
 */
#include "libraries/model/library_install.h"

#include "canvas/model/measure_tools.h"
#include "document/model/project_check.h"
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_size_file.h"
#include "shell/core/app_paths.h"

void InstallLibraryFiles()
{
    MeasuringServices.ReadSymbolDynamicSize = [](long subCategory, long itemType, long mode) {
        const StoredSymbolSize s = RecallSymbolSize(subCategory, itemType, mode);
        SymbolSizeRecord r;
        r.Found = s.Found;
        r.Value1 = s.Value1;
        r.Value2 = s.Value2;
        return r;
    };
    MeasuringServices.WriteSymbolDynamicSize = [](long subCategory, long itemType, long mode, double value1, double value2) {
        RememberSymbolSize(subCategory, itemType, mode, value1, value2);
    };
    // Captures nothing, so LibrariesPath is read at each call, not when the hook is installed.
    LibrarySymbolKind = [](long category, long subCategory, const QString &block) {
        return SymbolKindInLibraries(LibrariesPath, category, subCategory, block);
    };
}
