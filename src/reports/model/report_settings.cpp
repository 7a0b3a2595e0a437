/*
 * Reads and writes the report settings of two settings-file sections, "Reports" and "Reports Page
 * Settings", through small typed readers that give a default for any key that is missing, empty or
 * out of its range. ReadReportSettings fills a ReportSettings and, when asked, the window
 * placement. It then passes the paper through NormalizeReportPaper, which either clamps the stored
 * margins or replaces the whole paper with entry 0 of the paper table. WriteReportSettings writes
 * the same keys back inside one write batch, and GetReportPaperDimension gives width, height and
 * margins with the exchange landscape needs.
 */
#include "reports/model/report_settings.h"

#include "platform/qvl/paper.h"
#include "shell/core/settings.h"

#include <algorithm>

namespace {

const QString ReportsSection = QStringLiteral("Reports");
const QString PageSection = QStringLiteral("Reports Page Settings");

// A whitespace-only value counts as missing and gives the default, so a blank key never overrides
// it; a value that is used is returned untrimmed.
QString Text(const QString &section, const char *key, const QString &def = QString())
{
    const QString v = ReadIniSetting(section, QString::fromLatin1(key), def);
    return v.trimmed().isEmpty() ? def : v;
}

// A number key: missing or empty gives the default, and so does (logged) a text that is no
// number in the key's range. A paper measure in inches, up to 100 feet.
double Number(const QString &section, const char *key, double def)
{
    return ReadSettingNumber(section, QString::fromLatin1(key), def, 0, 1200);
}

// A rate key from -99.999 to 99.999, read from its text as the decimal it was written as;
// missing or empty gives 0, and so does (logged) a text refused. Earlier builds kept the rate
// in a Single and wrote it widened ("6.349999904632568" for a typed 6.35): that reads as the
// number typed.
Decimal Rate(const QString &section, const char *key)
{
    const QString name = QString::fromLatin1(key);
    // This first read only checks the key against the range: missing, empty, refused or a stored 0
    // all give a zero rate without the text being parsed again.
    if (ReadSettingNumber(section, name, 0, -99.999, 99.999) == 0)
        return Decimal();
    // The text is parsed again as a decimal, so the widened form reads back as the digits typed;
    // text that will not parse gives 0.
    const Decimal rate = Decimal::FromTextOfSingle(ReadIniSetting(section, name, QString())).value_or(Decimal());
    const Decimal most = Decimal::FromText(u"99.999").value();
    // Checked against the range once more as a decimal, since the parsed value can differ from the
    // number the first check saw; outside it the rate is 0.
    return rate < -most || rate > most ? Decimal() : rate;
}

long Whole(const QString &section, const char *key, long def, long lo = -2147483647L, long hi = 2147483647L)
{
    return ReadSettingWhole(section, QString::fromLatin1(key), def, lo, hi);
}
// A flag is a whole number 0 or 1; any other stored number is refused and the default taken.
bool Flag(const QString &section, const char *key, bool def) { return Whole(section, key, def ? 1 : 0, 0, 1) != 0; }
// A colour as the file keeps it, up to white in RGB.
long Color(const QString &section, const char *key) { return Whole(section, key, 0, 0, 0xFFFFFF); }

ReportFont ReadFont(const char *prefix)
{
    const QString p = QString::fromLatin1(prefix);
    // Builds the prefixed key as Latin-1 bytes; each temporary lives until the end of the call
    // that uses its constData.
    auto key = [&](const char *k) { return (p + QString::fromLatin1(k)).toLatin1(); };
    ReportFont f;
    f.Name = Text(ReportsSection, key("Font Name").constData(), QStringLiteral("Arial")).trimmed();
    if (f.Name.isEmpty())
        f.Name = QStringLiteral("Arial");
    // Font size in points, 2 to 72, and 8 when missing or out of range.
    f.Size = Whole(ReportsSection, key("Font Size").constData(), 8, 2, 72);
    f.Bold = Flag(ReportsSection, key("Font Bold").constData(), false);
    f.Italic = Flag(ReportsSection, key("Font Italic").constData(), false);
    return f;
}

void WriteFont(const char *prefix, const ReportFont &f)
{
    const QString p = QString::fromLatin1(prefix);
    WriteIniSetting(ReportsSection, p + QStringLiteral("Font Name"), f.Name);
    WriteIniSetting(ReportsSection, p + QStringLiteral("Font Size"), SettingText(f.Size));
    WriteIniSetting(ReportsSection, p + QStringLiteral("Font Bold"), SettingText(long(f.Bold ? 1 : 0)));
    WriteIniSetting(ReportsSection, p + QStringLiteral("Font Italic"), SettingText(long(f.Italic ? 1 : 0)));
}

// Key names by column slot; slot 5 has none, so it is never read or written and always stays off.
const char *const ColumnKeys[ReportColumnSlots] = {"Quantity Column", "Manufacturer Column", "Model Number Column",
                                                   "Description Column", "Type Column", nullptr,
                                                   "Unit Price Column", "Total Price Column"};

} // namespace

void NormalizeReportPaper(ReportPaperInfo &paper, bool marginsStored)
{
    // The stored margins are kept only when a paper is named, both sides are at least 1, an
    // orientation is set, margins were read from the file, and paper index 0 comes with no printer
    // name.
    const bool usable = !paper.PaperName.trimmed().isEmpty() && paper.Width >= 1 && paper.Height >= 1 &&
                        (paper.PaperIndex != 0 || paper.PrinterName.trimmed().isEmpty()) && paper.Orientation != 0 && marginsStored;
    if (usable) {
        // Each margin is held between its minimum and a third of the paper: for an 8.5 by 11 paper
        // a stored left margin of 4 becomes 2.833, and one of 0.1 with a minimum X of 0.25 becomes
        // 0.25.
        const float w3 = paper.Width / 3.0f, h3 = paper.Height / 3.0f;
        paper.MinMarginX = std::clamp(paper.MinMarginX, 0.0f, w3);
        paper.MinMarginY = std::clamp(paper.MinMarginY, 0.0f, w3);
        auto clampMargin = [](float v, float least, float most) { return std::max(std::min(v, most), least); };
        paper.MarginLeft = clampMargin(paper.MarginLeft, paper.MinMarginX, w3);
        paper.MarginRight = clampMargin(paper.MarginRight, paper.MinMarginX, w3);
        paper.MarginTop = clampMargin(paper.MarginTop, paper.MinMarginY, h3);
        paper.MarginBottom = clampMargin(paper.MarginBottom, paper.MinMarginY, h3);
        return;
    }
    // Anything else falls back to the first entry of the paper table in portrait, with no printer,
    // port or bin and that entry's own margins.
    paper.PrinterName.clear();
    paper.Port.clear();
    paper.BinIndex = 0;
    paper.BinName.clear();
    paper.PaperIndex = 0;
    paper.PaperName = GETPAPERINFONAME(0);
    paper.Width = float(GETPAPERINFOWIDTH(0, 1));
    paper.Height = float(GETPAPERINFOHEIGHT(0, 1));
    paper.Orientation = 1;
    paper.MarginTop = float(GETPAPERINFOTOPMARGIN(0));
    paper.MarginBottom = float(GETPAPERINFOBOTTOMMARGIN(0));
    paper.MarginLeft = float(GETPAPERINFOLEFTMARGIN(0));
    paper.MarginRight = float(GETPAPERINFORIGHTMARGIN(0));
    paper.MinMarginX = paper.MinMarginY = 0;
}

ReportSettings ReadReportSettings(int screenWidthPixels, int screenHeightPixels, ReportWindowPlacement *placement)
{
    const QString &S = ReportsSection;
    if (placement) {
        ReportWindowPlacement &p = *placement;
        // With no stored place the window takes three quarters of the screen in each direction.
        p.Place = ReadWindowPlace(S, QSize(screenWidthPixels, screenHeightPixels),
                                  QSize(screenWidthPixels * 3 / 4, screenHeightPixels * 3 / 4));
        // Fitted to the screen as the window lays out its panes (past an end, from that end).
        p.Divider = ReadSettingWhole(S, QStringLiteral("Vertical Divider 1"), screenWidthPixels - 400, 0, 32767,
                                     PastEnd::Lowest, PastEnd::Highest);
        // Keeps the divider between 600 and 100 pixels short of the screen width: on a 1280-pixel
        // screen the default is 880, and a stored 300 becomes 680.
        p.Divider = std::max(std::min(p.Divider, long(screenWidthPixels) - 100), long(screenWidthPixels) - 600);
    }

    ReportSettings s;
    s.ReportType = Whole(S, "Report Type", 0, 0, 1);
    s.HeaderBlockPath = ReadIniSetting(S, QStringLiteral("Header Block Path"), QString()).trimmed();
    s.IncludePageNumbers = Flag(S, "Include Page Numbers", true);
    s.TextColor = Color(S, "Text Color");
    s.TotalsColor = Color(S, "Totals Color");
    s.ShowBorder = Flag(S, "Show Border", true);
    s.HeaderFirstPage = Flag(S, "Header First Page", true);
    s.CostType = Whole(S, "Cost Type", 2, 1, 2);
    // The same defaults as ReportSettings::Columns, used when a column key is missing or refused.
    const std::array<bool, ReportColumnSlots> defaults{true, false, false, true, false, false, true, true};
    for (int k = 0; k < ReportColumnSlots; ++k)
        s.Columns[size_t(k)] = ColumnKeys[k] ? Flag(S, ColumnKeys[k], defaults[size_t(k)]) : false;
    s.CostAccuracy = Whole(S, "Cost Accuracy Type", 0, 0, 1);
    s.IncludeTax = Flag(S, "Include Tax", false);
    s.TaxLocation = ReadIniSetting(S, QStringLiteral("Tax Location"), QString());
    // A location longer than the 20 characters the tax box takes is dropped, not cut.
    if (s.TaxLocation.size() > 20)
        s.TaxLocation.clear();
    s.TaxValue = Rate(S, "Tax Value");
    s.ItemsFont = ReadFont("");
    s.HeaderTextColor = Color(S, "Header Text Color");
    s.HeaderFont = ReadFont("Header ");

    const QString &P = PageSection;
    ReportPaperInfo &paper = s.Paper;
    paper.PaperName = ReadIniSetting(P, QStringLiteral("Paper Name"), QString()).trimmed();
    bool marginsStored = false;
    // Without a paper name no other paper key is read, and marginsStored stays false, so
    // NormalizeReportPaper replaces the paper.
    if (!paper.PaperName.isEmpty()) {
        paper.Width = float(Number(P, "Paper Width", 0));
        paper.Height = float(Number(P, "Paper Height", 0));
        paper.Orientation = Whole(P, "Orientation", 0, 0, 2);
        paper.PaperIndex = Whole(P, "Paper Index", 0);
        paper.PrinterName = ReadIniSetting(P, QStringLiteral("Printer Name"), QString()).trimmed();
        paper.Port = ReadIniSetting(P, QStringLiteral("Port"), QString()).trimmed();
        paper.BinIndex = Whole(P, "Bin Index", 0);
        paper.BinName = ReadIniSetting(P, QStringLiteral("Bin Name"), QString()).trimmed();
        // A margin that cannot be read gives way to the default paper's, never to the edge.
        paper.MarginLeft = float(Number(P, "Margin Left", GETPAPERINFOLEFTMARGIN(0)));
        paper.MarginRight = float(Number(P, "Margin Right", GETPAPERINFORIGHTMARGIN(0)));
        paper.MarginTop = float(Number(P, "Margin Top", GETPAPERINFOTOPMARGIN(0)));
        paper.MarginBottom = float(Number(P, "Margin Bottom", GETPAPERINFOBOTTOMMARGIN(0)));
        paper.MinMarginX = float(Number(P, "Margin Minimum X", 0));
        paper.MinMarginY = float(Number(P, "Margin Minimum Y", 0));
        marginsStored = true;
    }
    NormalizeReportPaper(paper, marginsStored);
    return s;
}

void WriteReportSettings(const ReportSettings &s, const ReportWindowPlacement &p)
{
    // The batch groups every write below into one save of the settings file.
    SettingsWriteBatch batch;
    const QString &S = ReportsSection;
    auto num = [&](const char *key, long v) { WriteIniSetting(S, QString::fromLatin1(key), SettingText(v)); };
    WriteWindowPlace(S, p.Place);
    num("Vertical Divider 1", p.Divider);
    num("Report Type", s.ReportType);
    WriteIniSetting(S, QStringLiteral("Header Block Path"), s.HeaderBlockPath);
    num("Include Page Numbers", s.IncludePageNumbers ? 1 : 0);
    num("Text Color", s.TextColor);
    num("Totals Color", s.TotalsColor);
    num("Show Border", s.ShowBorder ? 1 : 0);
    num("Header First Page", s.HeaderFirstPage ? 1 : 0);
    num("Cost Type", s.CostType);
    for (int k = 0; k < ReportColumnSlots; ++k)
        if (ColumnKeys[k])
            num(ColumnKeys[k], s.Columns[size_t(k)] ? 1 : 0);
    num("Cost Accuracy Type", s.CostAccuracy);
    num("Include Tax", s.IncludeTax ? 1 : 0);
    WriteIniSetting(S, QStringLiteral("Tax Location"), s.TaxLocation);
    // Written as the decimal's plain text, so Rate reads back exactly the digits kept.
    WriteIniSetting(S, QStringLiteral("Tax Value"), s.TaxValue.toPlainText());
    WriteFont("", s.ItemsFont);
    num("Header Text Color", s.HeaderTextColor);
    WriteFont("Header ", s.HeaderFont);

    const QString &P = PageSection;
    const ReportPaperInfo &paper = s.Paper;
    auto real = [&](const char *key, float v) { WriteIniSetting(P, QString::fromLatin1(key), SettingText(v)); };
    WriteIniSetting(P, QStringLiteral("Paper Name"), paper.PaperName);
    real("Paper Width", paper.Width);
    real("Paper Height", paper.Height);
    WriteIniSetting(P, QStringLiteral("Orientation"), SettingText(paper.Orientation));
    WriteIniSetting(P, QStringLiteral("Paper Index"), SettingText(paper.PaperIndex));
    WriteIniSetting(P, QStringLiteral("Printer Name"), paper.PrinterName);
    WriteIniSetting(P, QStringLiteral("Port"), paper.Port);
    WriteIniSetting(P, QStringLiteral("Bin Index"), SettingText(paper.BinIndex));
    WriteIniSetting(P, QStringLiteral("Bin Name"), paper.BinName);
    real("Margin Left", paper.MarginLeft);
    real("Margin Right", paper.MarginRight);
    real("Margin Top", paper.MarginTop);
    real("Margin Bottom", paper.MarginBottom);
    real("Margin Minimum X", paper.MinMarginX);
    real("Margin Minimum Y", paper.MinMarginY);
}

double GetReportPaperDimension(const ReportPaperInfo &paper, int selector, long orientation)
{
    // Only orientation 2 is landscape; any other value, 0 included, reads as portrait.
    const bool landscape = (orientation == -1 ? paper.Orientation : orientation) == 2;
    switch (selector) {
    // In landscape the sides exchange: an 8.5 by 11 paper gives 11 for selector 1 and 8.5 for
    // selector 2.
    case 1: return landscape ? paper.Height : paper.Width;
    case 2: return landscape ? paper.Width : paper.Height;
    // The margins turn with the page: in landscape selector 3 gives the stored top margin and
    // selector 5 the stored left margin.
    case 3: return landscape ? paper.MarginTop : paper.MarginLeft;
    case 5: return landscape ? paper.MarginLeft : paper.MarginTop;
    default: return 0;
    }
}
