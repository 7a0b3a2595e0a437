/*
 * Checks how MediaSourceBins turns media source keyword and name pairs into printer bins, keeping
 * the input order. Some keywords get fixed codes and the rest are numbered in order from 256.
 * Names are filled in or tidied where needed.
 */
#include "output/ui/printer_qt.h"

#include <gtest/gtest.h>

TEST(PrinterTrays, MediaSourcesBecomeBinsWithTheirNames)
{
    // Eight sources go in. The last one has an empty keyword and is the one dropped, so seven bins
    // come back.
    const std::vector<PrinterBin> bins = MediaSourceBins({{"auto", "Automatic"},
                                                          {"tray-1", "Tray 1"},
                                                          {"manual", ""}, {"tray-3", "tray-3"},
                                                          {"tray-2", "Tray 2"},
                                                          {"top", "Top"},
                                                          {"main", "Main"},
                                                          {"", "Nothing"}});
    ASSERT_EQ(bins.size(), 7u);
    // Known keywords get fixed codes (auto 7, manual 4, top 1). The others count up from 256 in
    // input order: tray-1, tray-3, tray-2, main. The empty name of manual comes back as "Manual",
    // and the name "tray-3" comes back as "Tray 3".
    const struct
    {
        long code;
        const char *name, *keyword;
    } expected[] = {{7, "Automatic", "auto"}, {256, "Tray 1", "tray-1"}, {4, "Manual", "manual"}, {257, "Tray 3", "tray-3"},
                    {258, "Tray 2", "tray-2"}, {1, "Top", "top"},       {259, "Main", "main"}};
    for (size_t i = 0; i < bins.size(); ++i) {
        EXPECT_EQ(bins[i].Code, expected[i].code) << i;
        EXPECT_EQ(bins[i].Name, QLatin1String(expected[i].name)) << i;
        EXPECT_EQ(bins[i].Keyword, QLatin1String(expected[i].keyword)) << i;
    }
}
