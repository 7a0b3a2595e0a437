/*
 * Checks how report rows and settings become CSV text and files: quoting of cells, the leading
 * apostrophe that stops formulas, money rounding and totals, and the messages a failed write
 * gives. Row builds a row the way a record is read, passing its cost through Decimal::FromSingle.
 * ReportCsvText is compared with exact text. WriteReportCsvFile is checked to write that same text
 * and to keep an old file when the write fails. A leading empty ReportRow gives no CSV line, as
 * the expected text shows.
 */
#include "reports/model/report_csv.h"
#include "reports/model/report_layout.h"

#include "support/file_size_limit.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Sets only name, manufacturer, cost and quantity; every other field keeps its default, which
// shows as an empty quoted cell.
ReportRow Row(const QString &name, float cost, int quantity, const QString &manufacturer = QString())
{
    ReportRow r;
    r.Name = name;
    r.Manufacturer = manufacturer;
    r.UnitMyCost = Decimal::FromSingle(cost); // as a record's Single is read
    r.Quantity = quantity;
    return r;
}

} // namespace

TEST(ReportCsv, LinesQuotedAndTotalled)
{
    ReportSettings s;
    // Worked: 3 x 1.5 = 4.5 and 2 x 96.49 = 192.98, so the Sub Total is 197.48. 6.5 % of that is
    // 12.8362, printed $12.84, and the Total is 197.48 + 12.84 = 210.32. Item cells are plain
    // numbers; only the totals lines carry $ and two decimals.
    s.ReportType = 0; // a Simple report still writes every row
    s.CostType = 1;
    s.IncludeTax = true;
    s.TaxValue = *Decimal::FromText(u"6.5");
    s.TaxLocation = QStringLiteral("Ohio");
    ReportRows rows{ReportRow{}, Row("Outlet, duplex", 1.5f, 3, "Acme"), Row("Labor", 96.49f, 2)};
    const QString text = ReportCsvText(rows, s);
    EXPECT_EQ(text, "\"Quantity\",\"Manufacturer\",\"Model\",\"Description\",\"Type\",\"Unit Price\",\"Total Price\"\r\n"
                    "\"3\",\"Acme\",\"\",\"Outlet, duplex\",\"\",\"1.5\",\"4.5\"\r\n"
                    "\"2\",\"\",\"\",\"Labor\",\"\",\"96.49\",\"192.98\"\r\n"
                    "\"\",\"\",\"\",\"\",\"\",\"Sub Total: \",\"$197.48\"\r\n"
                    "\"\",\"\",\"\",\"\",\"\",\"Ohio Tax @ 6.5%:\",\"$12.84\"\r\n"
                    "\"\",\"\",\"\",\"\",\"\",\"Total Cost:\",\"$210.32\"\r\n");
}

// A leading =, +, -, @, tab or CR gets an apostrophe. A minus that begins a plain number or
// well-grouped money, such as -12.5 or -$1,234.00, is left alone, but -$1,2345 with a bad group is
// not. Quotes are doubled and CR LF stays inside the cell.
TEST(ReportCsv, ValuesCannotShiftColumnsOrRunAsFormulas)
{
    const struct
    {
        QString value, cell;
    } cases[] = {
        {"12\" box", "12\"\" box"},
        {"two\r\nlines", "two\r\nlines"},
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"\"x\"\")"},
        {"+1+1", "'+1+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-12.5", "-12.5"},
        {"-$1,234.00", "-$1,234.00"},
        {"-$12.5", "-$12.5"},
        {"-$1,2345", "'-$1,2345"},
        {"\t=1+1", "'\t=1+1"},
        {"\rcmd", "'\rcmd"},
        {"\t12", "'\t12"},
        {"a=b", "a=b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvCellText(c.value), c.cell) << c.value.toStdString();
    // BuildCSVLine quotes each cell after the same cell rules, joins them with commas and ends the
    // line with CR LF.
    EXPECT_EQ(BuildCSVLine({"a\"b", "=1"}), "\"a\"\"b\",\"'=1\"\r\n");
}

TEST(ReportCsv, EmptyReportWithoutTaxAndFile)
{
    ReportSettings s;
    s.IncludeTax = true; // a Tax Value of 0 means no tax line
    const QString text = ReportCsvText(ReportRows{ReportRow{}}, s);
    // Three lines: the header, Sub Total and Total.
    EXPECT_EQ(text.count("\r\n"), 3);
    EXPECT_TRUE(text.contains("\"Sub Total: \",\"$0.00\""));
    EXPECT_TRUE(text.contains("\"Total Cost:\",\"$0.00\""));

    TempHome home;
    const QString path = home.file(QStringLiteral("report.csv"));
    ASSERT_TRUE(WriteReportCsvFile(path, ReportRows{ReportRow{}}, s).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), text);
    // A folder that does not exist is not made, so the write reports failure.
    EXPECT_FALSE(WriteReportCsvFile(home.file(QStringLiteral("missing/dir/x.csv")), {}, s).ok());
}

TEST(ReportPrices, RoundingAndFormats)
{
    struct Case
    {
        const char16_t *value;
        int decimals;
        const char *money;
    };
    // Half a cent goes up, away from zero.
    const Case cases[] = {{u"0", 2, "$0.00"},          {u"13.005", 2, "$13.01"},        {u"0.125", 2, "$0.13"},
                          {u"1234567.5", 2, "$1,234,567.50"}, {u"-5", 2, "-$5.00"},    {u"2.0005", 3, "$2.001"},
                          {u"999.9999", 2, "$1,000.00"}, {u"-0.004", 2, "$0.00"}, {u"-1234.565", 2, "-$1,234.57"}};
    for (const Case &c : cases)
        EXPECT_EQ(FormatReportMoney(*Decimal::FromText(c.value), c.decimals), c.money) << c.money;
    EXPECT_EQ(FormatReportQuantity(0), "");
    EXPECT_EQ(FormatReportQuantity(12345), "12,345");
    EXPECT_EQ(PlainNumberText(8.25f), "8.25");
    EXPECT_EQ(PlainNumberText(8.1f), "8.1");

    // The third argument picks 2 or 3 decimals. The line total is 2 x the rounded 1.013, which is
    // 2.026.
    ReportRow r = Row("x", 1.0125f, 2);
    EXPECT_EQ(ReportUnitPrice(r, 1, 0).toPlainText(), "1.01");
    EXPECT_EQ(ReportUnitPrice(r, 1, 1).toPlainText(), "1.013"); // half up
    EXPECT_EQ(ReportLineTotal(r, 1, 1).toPlainText(), "2.026");
    // Cost type 2 prices from UnitRetailCost, and cost type 1 from UnitMyCost.
    r.UnitRetailCost = 3;
    EXPECT_EQ(ReportUnitPrice(r, 2, 0), 3);

    ReportSettings s;
    s.CostType = 1;
    s.IncludeTax = true;
    s.TaxValue = *Decimal::FromText(u"6.5");
    // 6.5 % of 199.99 is 12.99935, which rounds to 13.00, shown as "13"; 199.99 + 13 = 212.99.
    const ReportTotals t = ComputeReportTotals(ReportRows{ReportRow{}, Row("a", 199.99f, 1)}, s);
    EXPECT_EQ(t.Tax.toPlainText(), "13");
    EXPECT_EQ(t.Total.toPlainText(), "212.99");
}

// A file that cannot be written whole keeps the old one; a failure names the file, its folder
// and the cause.
TEST(ReportCsv, AFailedWriteNamesItsCause)
{
    TempHome home;
    const QString path = home.file(QStringLiteral("report.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ErrorInfo e;
    {
        // The limit holds only inside this scope, so the later write in a bad folder fails for its
        // own cause.
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        e = WriteReportCsvFile(path, ReportRows{ReportRow{}}, ReportSettings{});
    }
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.Description, QStringLiteral("The CSV file could not be saved.\r\n\r\nFile: report.csv\r\nFolder: ") + home.path()
                                 + QStringLiteral("\r\nReason: The file is larger than the system allows."));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));

    // A folder that cannot be: the old file stands where it should be.
    e = WriteReportCsvFile(path + QStringLiteral("/report.csv"), ReportRows{ReportRow{}}, ReportSettings{});
    EXPECT_EQ(e.Description, QStringLiteral("The CSV file could not be saved.\r\n\r\nFile: report.csv\r\nFolder: ") + path
                                 + QStringLiteral("\r\nReason: Not a directory."));
}

