/*
 * Tests printer access against FakePrinters, installed as the printer system. The fixture resets
 * the printer services and makes ShowMessage record "title: prompt" and answer 1; TearDown removes
 * the fake system and resets the services again, so other tests get neither. The tests cover
 * printer and paper name lookups, reading the current and default printer, and the print setup
 * dialog.
 */
#include "output/model/printer_access.h"

#include "fake_printers.h"

#include <gtest/gtest.h>

namespace {

class PrinterAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        system = std::make_shared<FakePrinters>();
        SetPrinterSystem(system);
        ResetPrinterServices();
        PrinterServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + ": " + prompt;
            return 1L;
        };
    }
    void TearDown() override
    {
        SetPrinterSystem(nullptr);
        ResetPrinterServices();
    }
    std::shared_ptr<FakePrinters> system;
    QStringList messages;
};

} // namespace

TEST_F(PrinterAccessTest, CapabilityListsAndNameLookups)
{
    // Printer names match regardless of case, and a paper index the printer lacks, such as 5,
    // gives an empty name.
    EXPECT_EQ(GetPrinterPaperIndexes("office laser", ""), (std::vector<long>{1, 9}));
    EXPECT_EQ(GetPrinterBinNames("Office Laser", ""), (QStringList{"Automatically Select", "Manual Feed"}));
    EXPECT_EQ(GetPrinterPaperNameFromIndex("Office Laser", "", 9), "A4");
    EXPECT_EQ(GetPrinterPaperNameFromIndex("Office Laser", "", 5), "");
    EXPECT_EQ(GetPrinterBinNameFromIndex("Office Laser", "", 4), "Manual Feed");
    EXPECT_TRUE(GetPrinterPaperIndexes("Missing", "").empty());
    // Names are cut to their fixed field widths; a full field is kept whole.
    system->printers[0].Papers[0].Name = QString(70, 'x');
    system->printers[0].Bins[0].Name = QString(24, 'b');
    // A 70 character paper name is cut to 64, while a 24 character bin name fills its field and is
    // kept whole.
    EXPECT_EQ(GetPrinterPaperNames("Office Laser", "")[0].size(), 64);
    EXPECT_EQ(GetPrinterBinNames("Office Laser", "")[0], QString(24, 'b'));
}

TEST_F(PrinterAccessTest, CurrentPrinterReadsPaperAndMinimumMargins)
{
    PrinterInformation info;
    ASSERT_EQ(GetCurrentPrinterInfo(info), 0);
    EXPECT_EQ(info.DeviceName, "Office Laser");
    EXPECT_EQ(info.PaperName, "Letter");
    EXPECT_EQ(info.BinName, "Automatically Select");
    EXPECT_FLOAT_EQ(info.PaperWidth, 8.5f);
    EXPECT_FLOAT_EQ(info.PaperHeight, 11.f);
    EXPECT_FLOAT_EQ(info.MinMarginX, 0.25f);
    EXPECT_FLOAT_EQ(info.MinMarginY, 0.2f);
}

TEST_F(PrinterAccessTest, LandscapePrinterReportsPortraitSizeAndMarginsAlongItsLongSide)
{
    ASSERT_TRUE(SelectCurrentPrinter(0));
    system->printers[0].Orientation = 2;
    // The printer is selected again after its orientation changes, so the information below is
    // read in landscape.
    ASSERT_TRUE(SelectCurrentPrinter(0));
    PrinterInformation info;
    ASSERT_EQ(GetCurrentPrinterInfo(info), 0);
    EXPECT_FLOAT_EQ(info.PaperWidth, 8.5f);
    EXPECT_FLOAT_EQ(info.PaperHeight, 11.f);
    // X runs along the 11-inch side, whose unprintable borders are the top and bottom ones.
    EXPECT_FLOAT_EQ(info.MinMarginX, 0.2f);
    EXPECT_FLOAT_EQ(info.MinMarginY, 0.25f);
}

TEST_F(PrinterAccessTest, ZeroBinIsReadAndUnknownPaperFails)
{
    ASSERT_TRUE(SelectCurrentPrinter(1));
    PrinterInformation info;
    info.BinName = "kept";
    EXPECT_EQ(GetCurrentPrinterInfo(info), 0);
    // Printer 1 reports bin 0, so the bin name already in the struct is left as it is.
    EXPECT_EQ(info.BinName, "kept");
    system->printers[1].PaperCode = 99;
    ASSERT_TRUE(SelectCurrentPrinter(1));
    // An unknown paper code makes the read fail with -1.
    EXPECT_EQ(GetCurrentPrinterInfo(info), -1);
}

TEST_F(PrinterAccessTest, DefaultPrinterFallsBackToTheFirstReadablePrinter)
{
    system->defaultName = "Gone";
    system->printers[0].Port.clear(); // unreadable
    PrinterInformation info;
    EXPECT_TRUE(GetDefaultPrinterInfo(info));
    EXPECT_EQ(info.DeviceName, "Plotter");
    // The default printer's margins are set to its minimum margins.
    EXPECT_FLOAT_EQ(info.LeftMargin, info.MinMarginX);
    EXPECT_FLOAT_EQ(info.TopMargin, info.MinMarginY);

    system->printers.clear();
    SetPrinterSystem(system);
    EXPECT_FALSE(GetDefaultPrinterInfo(info));
}

TEST_F(PrinterAccessTest, PrinterSetupStartsOnTheNamedPrinterAndKeepsTheChoice)
{
    PrintSetupChoice shown;
    PrinterServices.ShowPrintSetupDialog = [&](PrintSetupChoice &c) {
        shown = c;
        c.PrinterName = "PLOTTER";
        c.Orientation = 1;
        c.PaperCode = 24;
        c.BinCode = 0;
        return true;
    };
    // "office laser" is shown as the installed name, with the paper, bin and orientation passed
    // in, and the dialog's choice becomes the current printer.
    ASSERT_TRUE(ShowPrinterSetup("office laser", "", 9, 4, 2));
    EXPECT_EQ(shown.PrinterName, "Office Laser");
    EXPECT_EQ(shown.PaperCode, 9);
    EXPECT_EQ(shown.BinCode, 4);
    EXPECT_EQ(shown.Orientation, 2);
    PrinterInformation info;
    ASSERT_EQ(GetCurrentPrinterInfo(info), 0);
    EXPECT_EQ(info.DeviceName, "Plotter");
    EXPECT_EQ(info.Orientation, 1);

    // A name that is not installed opens on the default printer with its own settings.
    ASSERT_TRUE(ShowPrinterSetup("Nowhere", "", 9, 4, 2));
    EXPECT_EQ(shown.PrinterName, "Office Laser");
    // Paper 1 is the default printer's own paper, not the 9 that was asked for.
    EXPECT_EQ(shown.PaperCode, 1);
}

TEST_F(PrinterAccessTest, PrinterSetupWithoutPrintersShowsTheMessage)
{
    system->printers.clear();
    EXPECT_FALSE(ShowPrinterSetup("x", "", 1, 1, 1));
    // With no printers, the setup shows this one message and fails, and no name can be found.
    EXPECT_EQ(messages, QStringList{"No Printers Find: You do not have any printers installed on this computer."});
    EXPECT_EQ(FindPrinterIndex("x"), -1);
}
