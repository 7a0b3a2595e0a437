/*
 * Checks that after InstallLibraryFiles the measuring-tool services read and write symbol sizes
 * through the file named by SymbolDynamicSizeFilePath, which the test points at a temporary
 * folder.
 */
#include "libraries/model/library_install.h"

#include "canvas/model/measure_tools.h"
#include "shell/core/app_paths.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(InstallLibraryFiles, TheMeasuringToolStoresSizesInTheSizeFile)
{
    QTemporaryDir dir;
    const QString old = SymbolDynamicSizeFilePath;
    SymbolDynamicSizeFilePath = dir.filePath(QStringLiteral("Symbol Dynamic Size.dat"));
    InstallLibraryFiles();

    // The new file holds nothing for this key, so the first read is not found.
    EXPECT_FALSE(MeasuringServices.ReadSymbolDynamicSize(4, 2, 3).Found);
    MeasuringServices.WriteSymbolDynamicSize(4, 2, 3, 12, 24);
    const SymbolSizeRecord r = MeasuringServices.ReadSymbolDynamicSize(4, 2, 3);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Value1, 12);
    EXPECT_EQ(r.Value2, 24);

    // The services and the path are restored so later tests see the defaults.
    ResetMeasuringToolServices();
    SymbolDynamicSizeFilePath = old;
}
