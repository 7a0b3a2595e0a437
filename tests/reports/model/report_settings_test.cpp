/*
 * Checks how report settings are read from and written to the settings file. Each test writes
 * Library.dat text into a temporary home and loads it with LoadSettingsFile before calling
 * ReadReportSettings. The cases cover defaults, values clamped or refused on reading, the fallback
 * for a refused margin, landscape swapping of dimensions and margins, and a write followed by a
 * read back.
 */
#include "reports/model/report_settings.h"

#include "platform/qvl/paper.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ReportSettingsFile : public ::testing::Test
{
protected:
    // WriteOnly truncates, so each call replaces the whole file and each looped case sees only its
    // own text.
    void Load(const QByteArray &text)
    {
        path = home.file(QStringLiteral("Library.dat"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        LoadSettingsFile(path);
    }
    TempHome home;
    QString path;
};

} // namespace

TEST_F(ReportSettingsFile, DefaultsWithoutSections)
{
    Load("");
    ReportWindowPlacement p;
    // Worked: three quarters of 1280 x 1024 is 960 x 768, centred at (160, 128); the divider
    // stands 400 pixels from the right, at 880.
    const ReportSettings s = ReadReportSettings(1280, 1024, &p);
    EXPECT_EQ(s.ReportType, 0);
    EXPECT_EQ(s.CostType, 2);
    EXPECT_TRUE(s.IncludePageNumbers && s.ShowBorder && s.HeaderFirstPage);
    EXPECT_EQ(s.Columns, (std::array<bool, 8>{true, false, false, true, false, false, true, true}));
    EXPECT_EQ(s.ItemsFont.Name, "Arial");
    EXPECT_EQ(s.HeaderFont.Size, 8);
    // The first paper of the table, portrait, with its own margins.
    EXPECT_EQ(s.Paper.PaperName, GETPAPERINFONAME(0));
    EXPECT_FLOAT_EQ(s.Paper.Width, float(GETPAPERINFOWIDTH(0, 1)));
    EXPECT_EQ(s.Paper.Orientation, 1);
    EXPECT_FLOAT_EQ(s.Paper.MarginLeft, float(GETPAPERINFOLEFTMARGIN(0)));
    EXPECT_EQ(p.Place.Pixels, QRect(160, 128, 960, 768)); // three quarters of the screen, centred
    EXPECT_EQ(p.Divider, 1280 - 400);
}

TEST_F(ReportSettingsFile, ClampsOnReading)
{
    struct Case
    {
        const char *key, *value;
        std::function<bool(const ReportSettings &)> check;
    };
    // Each case writes only one key, so every other setting takes its default. Tax values above
    // 99.999 or not numbers become 0, a 21-character tax location becomes empty, a Cost Type
    // outside 1 to 2 becomes 2, and font sizes 1 and 80 fall back to 8.
    const Case cases[] = {
        {"Tax Value", "150", [](const ReportSettings &s) { return s.TaxValue == 0; }},
        {"Tax Value", "8.25", [](const ReportSettings &s) { return s.TaxValue.toPlainText() == "8.25"; }},
        // Read from its text as written, not through a binary fraction.
        {"Tax Value", "6.35", [](const ReportSettings &s) { return s.TaxValue == *Decimal::FromText(u"6.35"); }},
        {"Tax Value", "99.999", [](const ReportSettings &s) { return s.TaxValue.toPlainText() == "99.999"; }},
        {"Tax Value", "99.9991", [](const ReportSettings &s) { return s.TaxValue == 0; }},
        {"Tax Value", "six", [](const ReportSettings &s) { return s.TaxValue == 0; }},
        {"Tax Location", "123456789012345678901", [](const ReportSettings &s) { return s.TaxLocation.isEmpty(); }},
        {"Tax Location", "Ohio", [](const ReportSettings &s) { return s.TaxLocation == "Ohio"; }},
        {"Cost Type", "0", [](const ReportSettings &s) { return s.CostType == 2; }},
        {"Cost Type", "3", [](const ReportSettings &s) { return s.CostType == 2; }},
        {"Cost Type", "1", [](const ReportSettings &s) { return s.CostType == 1; }},
        {"Font Size", "1", [](const ReportSettings &s) { return s.ItemsFont.Size == 8; }},
        {"Font Size", "80", [](const ReportSettings &s) { return s.ItemsFont.Size == 8; }},
        {"Header Font Size", "14", [](const ReportSettings &s) { return s.HeaderFont.Size == 14; }},
        {"Font Name", "Nowhere Sans", [](const ReportSettings &s) { return s.ItemsFont.Name == "Nowhere Sans"; }},
        // What is not a finite number of a size the file holds is refused: the default.
        {"Show Border", "abc", [](const ReportSettings &s) { return s.ShowBorder; }},
        {"Header Font Size", "nan", [](const ReportSettings &s) { return s.HeaderFont.Size == 8; }},
        {"Report Type", "-9223372036854775808", [](const ReportSettings &s) { return s.ReportType == 0; }},
        {"Text Color", "inf", [](const ReportSettings &s) { return s.TextColor == 0; }},
    };
    for (const Case &c : cases) {
        Load(QByteArray("[Reports]\n") + c.key + "=" + c.value + "\n");
        EXPECT_TRUE(c.check(ReadReportSettings())) << c.key << "=" << c.value;
    }
}

// A margin that is no finite number the file can hold is refused: the paper keeps the default
// paper's margin there, not the paper's edge, and the others as stored.
TEST_F(ReportSettingsFile, ARefusedMarginIsTheDefaultPapers)
{
    struct Case
    {
        const char *key, *text;
        double (*defaultMargin)(long);
        float ReportPaperInfo::*margin;
    };
    // Each case writes all four margins; only the one under test gets unreadable text.
    const Case cases[] = {
        {"Margin Left", "nan", GETPAPERINFOLEFTMARGIN, &ReportPaperInfo::MarginLeft},
        {"Margin Right", "inf", GETPAPERINFORIGHTMARGIN, &ReportPaperInfo::MarginRight},
        {"Margin Top", "1234567890123456789012345678901234567890", GETPAPERINFOTOPMARGIN, &ReportPaperInfo::MarginTop},
        {"Margin Bottom", "-9223372036854775808", GETPAPERINFOBOTTOMMARGIN, &ReportPaperInfo::MarginBottom},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        QByteArray text = "[Reports Page Settings]\nPaper Name=Legal\nPaper Width=8.5\nPaper Height=14\nOrientation=1\n"
                          "Paper Index=1\n";
        for (const Case &m : cases)
            text += QByteArray(m.key) + "=" + (&m == &c ? c.text : "0.75") + "\n";
        Load(text);
        const ReportPaperInfo p = ReadReportSettings().Paper;
        EXPECT_EQ(p.PaperName, "Legal");
        // The fallback is paper 0's margin, not Legal's, even though Paper Index is 1.
        EXPECT_FLOAT_EQ(p.*c.margin, float(c.defaultMargin(0)));
        EXPECT_GT(p.*c.margin, 0);
        for (const Case &m : cases) {
            if (&m != &c) {
                EXPECT_FLOAT_EQ(p.*m.margin, 0.75f) << m.key;
            }
        }
    }
}

TEST_F(ReportSettingsFile, PaperMarginsAndRoundTrip)
{
    // Worked: on a width of 8.5, a least Y margin of 3 is cut to 8.5 / 3, about 2.83. That raises
    // the bottom margin from 0 and cuts the left margin from 5, while the right margin of 0.5 and
    // the top margin of 3.5 stay.
    Load("[Reports Page Settings]\nPaper Name=Letter\nPaper Width=8.5\nPaper Height=11\nOrientation=2\n"
         "Paper Index=0\nMargin Minimum Y=3\nMargin Minimum X=0.1\nMargin Top=3.5\nMargin Bottom=0\n"
         "Margin Left=5\nMargin Right=0.5\n");
    ReportSettings s = ReadReportSettings();
    EXPECT_EQ(s.Paper.Orientation, 2);
    // Both least margins are limited by a third of the width.
    EXPECT_FLOAT_EQ(s.Paper.MinMarginY, 8.5f / 3);
    EXPECT_FLOAT_EQ(s.Paper.MarginTop, 3.5f);
    EXPECT_FLOAT_EQ(s.Paper.MarginBottom, 8.5f / 3);
    EXPECT_FLOAT_EQ(s.Paper.MarginLeft, 8.5f / 3);
    EXPECT_FLOAT_EQ(s.Paper.MarginRight, 0.5f);
    // Landscape exchanges the dimensions and the margins used.
    EXPECT_DOUBLE_EQ(GetReportPaperDimension(s.Paper, 1), 11);
    EXPECT_DOUBLE_EQ(GetReportPaperDimension(s.Paper, 2), 8.5);
    EXPECT_DOUBLE_EQ(GetReportPaperDimension(s.Paper, 3), s.Paper.MarginTop);
    EXPECT_DOUBLE_EQ(GetReportPaperDimension(s.Paper, 5), s.Paper.MarginLeft);
    EXPECT_DOUBLE_EQ(GetReportPaperDimension(s.Paper, 3, 1), s.Paper.MarginLeft);
    EXPECT_DOUBLE_EQ(GetReportPaperDimension(s.Paper, 4), 0);

    s.ReportType = 1;
    s.Columns[2] = true;
    s.TaxValue = *Decimal::FromText(u"6.35");
    s.HeaderBlockPath = QStringLiteral("/x/Header.vdf");
    ReportWindowPlacement p;
    p.Place.Pixels = QRect(10, 20, 800, 700);
    WriteReportSettings(s, p);
    // Reloading makes the read come from what was just written; the tax value is stored as the
    // text "6.35".
    LoadSettingsFile(path);
    const ReportSettings back = ReadReportSettings();
    EXPECT_EQ(back.ReportType, 1);
    EXPECT_TRUE(back.Columns[2]);
    EXPECT_EQ(back.TaxValue, *Decimal::FromText(u"6.35"));
    EXPECT_EQ(ReadIniSetting("Reports", "Tax Value", ""), "6.35");
    EXPECT_EQ(back.HeaderBlockPath, "/x/Header.vdf");
    EXPECT_FLOAT_EQ(back.Paper.MarginTop, 3.5f);
}
