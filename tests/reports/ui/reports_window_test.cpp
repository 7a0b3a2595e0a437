#include "reports/ui/frm_reports.h"
#include "support/screenshot.h"
#include "reports/ui/report_install.h" // compiled here so the start-up install stays buildable

#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "document/model/page_info.h"
#include "canvas/model/tool_record.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "shell/core/app_paths.h"
#include "platform/view/drawing_view.h"
#include "shell/core/delimited.h"
#include "shell/dialogs/message_box.h"
#include "shell/core/settings.h"
#include "shell/window/command_services.h"
#include "reports/ui/report_commands.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Fixture shared by every test here. SetUp must finish before a test builds a frmReports, since
// the window reads the settings file and calls the message hook set here.
class ReportsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test reads and writes settings only inside its own temporary home, so what one test
        // writes (such as the report type on exit) cannot leak into another.
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        VersionInfo.EditLockLevel = 2; // a project open for editing
        // The global services are saved before the hook is replaced. TearDown restores them,
        // because the lambdas capture this fixture and would dangle once the test ends.
        saved = ReportWindowServices;
        // The default hook records only the title and answers 1, so a test can compare whole lists
        // such as {"Too many pages"}.
        ReportWindowServices.ShowMessage = [this](const QString &, long, const QString &title) {
            messages << title;
            return 1L;
        };
        // The rows begin with a default ReportRow, and the seven priced items are appended after
        // it.
        rows = ReportRows{ReportRow{}};
        const char *names[] = {"Duplex Outlet", "Single Pole Switch", "Recessed Light", "Cat6 Data Jack",
                               "Coax TV Jack", "Labor - Rough In", "200A Panel"};
        const char *makers[] = {"Leviton", "Lutron", "Halo", "Panduit", "Leviton", "", "Square D"};
        // Unit cost times quantity over the seven items gives 30.10 + 27 + 168.75 + 24.80 + 11.70
        // + 780 + 289 = 1,331.35. That is the Total the Send To test expects from a simple report.
        const float costs[] = {2.15f, 4.5f, 18.75f, 6.2f, 3.9f, 65, 289};
        const int qty[] = {14, 6, 9, 4, 3, 12, 1};
        for (int i = 0; i < 7; ++i) {
            ReportRow r;
            r.Name = names[i];
            r.Manufacturer = makers[i];
            r.Model = QStringLiteral("M-%1").arg(100 + i);
            r.UnitMyCost = Decimal::FromSingle(costs[i]);
            r.Quantity = qty[i];
            rows.append(r);
        }
    }
    // Restores the services saved in SetUp, so no later test calls into a destroyed fixture.
    void TearDown() override { ReportWindowServices = saved; }
    // Messages are kept whole and answered with `answer`.
    void AnswerMessages(long first)
    {
        // The hook reads the member `answer` at each call rather than copying `first`. A test can
        // therefore set `answer` between two triggers and get a different reply to the next
        // question.
        answer = first;
        ReportWindowServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            // Each message is recorded as "title: prompt", so tests can match on the start of a
            // prompt and search it for a path.
            messages << title + QStringLiteral(": ") + prompt;
            return answer;
        };
    }

    // Temporary home directory used for Library.dat, the header block file and the temp folder.
    TempHome home;
    ReportWindowServicesT saved;
    QStringList messages;
    // Reply returned by the AnswerMessages hook. It is only read once AnswerMessages has installed
    // that hook.
    long answer = MsgResultYes;
    ReportRows rows;
};

// A laid-out page as the customer reads it: its texts and the boxes drawn on it.
struct PrintedPage
{
    // Only texts with a non-empty string are kept.
    std::vector<std::shared_ptr<vd::TextEnt>> texts;
    // Boxes are the bounding boxes of rectangles not labelled with a "PAGE_" prefix. Figures are
    // checked against these.
    std::vector<vd::Box> boxes;
};

// Walks pages 1 to PageCount and collects entities from the preview document's layer "Page_n" for
// each page n. Texts whose string is empty are dropped. A non-text entity counts only when it is a
// rectangle whose label does not start with "PAGE_". Every other entity is skipped.
std::vector<PrintedPage> PrintedPages(frmReports &w)
{
    std::vector<PrintedPage> pages;
    for (long n = 1; n <= w.PageCount(); ++n) {
        PrintedPage page;
        for (const vd::EntityPtr &e : w.VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_%1").arg(n))) {
            if (auto t = vd::entityCast<vd::TextEnt>(e); t && !t->textString().isEmpty())
                page.texts.push_back(t);
            else if (e->kind() == vd::EntityKind::Rect && !e->label().startsWith(QLatin1String("PAGE_")))
                page.boxes.push_back(e->bbox());
        }
        pages.push_back(page);
    }
    return pages;
}

bool Overlap(const vd::Box &a, const vd::Box &b)
{
    constexpr double e = 1e-9;
    // Every comparison is shrunk by 1e-9, so boxes that only touch do not count. With a.xmax equal
    // to b.xmin, b.xmin < a.xmax - e is false, so the result is false.
    return a.xmin < b.xmax - e && b.xmin < a.xmax - e && a.ymin < b.ymax - e && b.ymin < a.ymax - e;
}

bool Inside(const vd::Box &in, const vd::Box &box)
{
    constexpr double e = 1e-9;
    // Containment with 1e-9 of slack on each side, so a text whose edge lies on the box's edge
    // still counts as inside.
    return in.xmin >= box.xmin - e && in.xmax <= box.xmax + e && in.ymin >= box.ymin - e && in.ymax <= box.ymax + e;
}

// Recognises the three lines of the totals block by their fixed wording: "Sub Total: ", " Tax @ "
// anywhere, and "Total: ".
bool IsTotalsLine(const QString &t)
{
    return t.startsWith(QLatin1String("Sub Total: ")) || t.contains(QLatin1String(" Tax @ ")) ||
           t.startsWith(QLatin1String("Total: "));
}

// "$1,234.56", alone or at the end of a totals line.
Decimal Amount(const QString &text)
{
    // The text after the last space is taken. "Total: $1,331.35" gives "$1,331.35". A bare
    // "$12.50" has no space, so lastIndexOf returns -1 and mid(0) keeps the whole string.
    QString a = text.mid(text.lastIndexOf(QLatin1Char(' ')) + 1);
    a.remove(QLatin1Char('$')).remove(QLatin1Char(','));
    // With "$" and "," removed, "1331.35" is parsed. A parse failure is reported as a test
    // failure, and a default Decimal is returned so the caller can go on.
    const std::optional<Decimal> d = Decimal::FromText(a);
    EXPECT_TRUE(d) << text.toStdString();
    return d.value_or(Decimal());
}

// What the customer reads: every line once and whole; no text on another; no text under a box
// but its own totals line; the totals block (a simple report's Material line, Sub Total, tax,
// Total) whole on the last page below every line; the printed figures add up. True when the
// last page holds the block alone.
bool ExpectCustomersPages(const std::vector<PrintedPage> &pages, const QStringList &lines, bool simple, bool tax)
{
    // Counts each printed string over all pages, so a line split or repeated across a page break
    // shows up as a count other than 1.
    std::map<QString, int> seen;
    std::vector<QString> totals;
    Decimal lineTotals;
    for (size_t p = 0; p < pages.size(); ++p) {
        const PrintedPage &page = pages[p];
        // Line totals are told apart from unit prices only by position. A text starting with "$"
        // whose right edge matches the page's rightmost text edge is taken as a Total Price cell
        // and added to lineTotals.
        double right = 0; // where the Total Price cells end
        for (const auto &t : page.texts)
            right = std::max(right, t->bbox().xmax);
        for (size_t i = 0; i < page.texts.size(); ++i) {
            const QString text = page.texts[i]->textString();
            const vd::Box box = page.texts[i]->bbox();
            ++seen[text];
            if (IsTotalsLine(text)) {
                totals.push_back(text);
                // Any totals line printed on a page other than the last fails here.
                EXPECT_EQ(p + 1, pages.size()) << text.toStdString() << " not on the last page";
            } else if (text.startsWith(QLatin1Char('$')) && std::abs(box.xmax - right) < 1e-9) {
                lineTotals += Amount(text);
            }
            // Each pair of texts on the page is compared once (k starts after i), so a page with n
            // texts makes n(n-1)/2 overlap checks.
            for (size_t k = i + 1; k < page.texts.size(); ++k)
                EXPECT_FALSE(Overlap(box, page.texts[k]->bbox()))
                    << text.toStdString() << " on " << page.texts[k]->textString().toStdString() << ", page " << p + 1;
            for (const vd::Box &b : page.boxes) {
                if (Overlap(box, b)) {
                    // A text may touch a drawn box only when it is a totals line lying wholly
                    // inside that box. Any other text under a box fails.
                    EXPECT_TRUE(IsTotalsLine(text) && Inside(box, b)) << text.toStdString() << " under a box, page " << p + 1;
                }
            }
        }
    }
    for (const QString &line : lines)
        EXPECT_EQ(seen[line], 1) << line.toStdString();
    // A simple report must print one "Material" line and an itemized report none. Callers
    // therefore leave "Wire" out of `lines` for simple reports.
    EXPECT_EQ(seen[QStringLiteral("Material")], simple ? 1 : 0);

    // The block on the last page: every other text stands above its top.
    const PrintedPage &last = pages.back();
    // The top of the totals block is the highest edge among the last page's boxes and totals
    // lines. It starts at -1e9 so that, with neither present, every text passes the check below.
    double top = -1e9;
    for (const vd::Box &b : last.boxes)
        top = std::max(top, b.ymax);
    for (const auto &t : last.texts)
        if (IsTotalsLine(t->textString()))
            top = std::max(top, t->bbox().ymax);
    bool blockAlone = true;
    for (const auto &t : last.texts) {
        const QString text = t->textString();
        // Page numbers ("Page ...") are exempt from the check, like the totals themselves. Every
        // other text, header or line, must sit wholly above the block (y grows upward).
        if (IsTotalsLine(text) || text.startsWith(QLatin1String("Page ")))
            continue;
        EXPECT_GT(t->bbox().ymin, top) << text.toStdString() << " below the top of the totals";
        // The block counts as alone only if no expected report line is printed on the last page.
        blockAlone = blockAlone && !lines.contains(text);
    }

    // Sub Total, tax and Total in that order, or the Total alone: the line totals (and the
    // Material) add up to them.
    EXPECT_EQ(totals.size(), tax ? 3u : 1u);
    if (totals.size() == 3) {
        EXPECT_TRUE(totals[0].startsWith(QLatin1String("Sub Total: ")) && totals[2].startsWith(QLatin1String("Total: ")));
        // Sub Total must equal the sum of the Total Price cells, and Total must equal Sub Total
        // plus the printed tax amount.
        EXPECT_EQ(Amount(totals[0]), lineTotals) << totals[0].toStdString();
        EXPECT_EQ(Amount(totals[2]), Amount(totals[0]) + Amount(totals[1])) << totals[2].toStdString();
    } else if (totals.size() == 1) {
        // Without tax, the single Total must equal the Total Price cells by itself.
        EXPECT_EQ(Amount(totals[0]), lineTotals) << totals[0].toStdString();
    }
    return blockAlone;
}

} // namespace

// Navigation across preview pages, the effect of switching report type on the column options and
// page count, and live update of the tax location setting.
TEST_F(ReportsWindow, PagesNavigationAndSettings)
{
    // 120 extra rows at cost 1 each are more than one itemized page holds, so page navigation has
    // somewhere to go.
    for (int i = 0; i < 120; ++i) {
        ReportRow r;
        r.Name = QStringLiteral("Item %1").arg(i);
        r.Quantity = 1;
        r.UnitMyCost = 1;
        rows.append(r);
    }
    frmReports w;
    w.Setup(rows);
    w.ctoptReportType(1)->setChecked(true); // Itemized
    ASSERT_GT(w.PageCount(), 1);
    EXPECT_EQ(w.lblPageNumber()->text(), QStringLiteral("Page 1 of %1").arg(w.PageCount()));
    EXPECT_FALSE(w.ToolButton(5)->isEnabled());
    EXPECT_TRUE(w.ToolButton(7)->isEnabled());
    // The test expects menu command 133 to move to the last page and button 8 to be disabled
    // there. The last page's layer must not be frozen, since the current page is the one shown.
    w.RunMenuCommand(133);
    EXPECT_EQ(w.CurrentPage(), w.PageCount());
    EXPECT_FALSE(w.ToolButton(8)->isEnabled());
    EXPECT_FALSE(w.VDPro1()->doc().layers().find(QStringLiteral("Page_%1").arg(w.PageCount()))->frozen());
    // Button 6 is expected to step back exactly one page.
    w.ToolbarButtonClick(6);
    EXPECT_EQ(w.CurrentPage(), w.PageCount() - 1);

    // Simple disables the column boxes without changing them.
    EXPECT_TRUE(w.ctchkColumns(0)->isEnabled());
    w.ctoptReportType(0)->setChecked(true);
    EXPECT_FALSE(w.ctchkColumns(0)->isEnabled());
    // Switching to Simple greys out the column check box, but the stored column setting stays
    // true.
    EXPECT_TRUE(w.Settings().Columns[0]);
    EXPECT_EQ(w.PageCount(), 1);
    EXPECT_FALSE(w.ToolButton(7)->isEnabled());

    // Typing the tax location changes the setting at once.
    w.txtTaxLocation()->setText(QStringLiteral("Ohio"));
    EXPECT_EQ(w.Settings().TaxLocation, "Ohio");
    // None of these steps may show a message.
    EXPECT_TRUE(messages.isEmpty());
}

// 600 rows make an itemized report exceed the page limit. The window is expected to show "Too many
// pages" once, keep a single page, disable button 1 and show the preview error label.
TEST_F(ReportsWindow, TooManyPagesAndSettingsWrittenOnClose)
{
    for (int i = 0; i < 600; ++i) {
        ReportRow r;
        r.Name = QStringLiteral("Item %1").arg(i);
        r.Quantity = 1;
        rows.append(r);
    }
    frmReports w;
    w.Setup(rows);
    w.ctoptReportType(1)->setChecked(true);
    EXPECT_EQ(messages, QStringList{"Too many pages"});
    EXPECT_EQ(w.PageCount(), 1);
    EXPECT_FALSE(w.ToolButton(1)->isEnabled());
    EXPECT_FALSE(w.lblPreviewErrorMsg()->isHidden());
    // Report Type "1" on exit reflects the itemized choice made above, which shows the window
    // writes its settings when closed through this command.
    w.RunMenuCommand(110); // Exit closes and writes the settings
    EXPECT_EQ(ReadIniSetting("Reports", "Report Type", ""), "1");
}

// Checks that installing the report commands sets the window hook, then renders a fully optioned
// itemized report and saves screenshots of two tabs.
TEST_F(ReportsWindow, InstallAndScreenshot)
{
    InstallReportCommands();
    EXPECT_TRUE(bool(CommandServices.ShowReportsWindow));
    // The command services are reset right away, so the installed hook does not stay in place for
    // other tests.
    ResetCommandServices();

    frmReports w;
    w.resize(1100, 760);
    w.Setup(rows);
    w.ctoptReportType(1)->setChecked(true);
    w.ctchkColumns(1)->setChecked(true);
    w.ctchkColumns(2)->setChecked(true);
    w.ctchkIncludeTax()->setChecked(true);
    // Tax options are set directly on the settings, and RefreshReport then rebuilds the preview
    // with them.
    w.Settings().TaxValue = *Decimal::FromText(u"6.5");
    w.Settings().TaxLocation = QStringLiteral("Ohio");
    w.RefreshReport();
    w.show();
    QApplication::processEvents();
    w.RunMenuCommand(122);
    QApplication::processEvents();
    // No header block path is set in this test's settings, so the header label is expected to read
    // "(Not Selected)".
    EXPECT_EQ(w.lblHeaderName()->text(), "(Not Selected)");
    EXPECT_TRUE(w.lblPaperInfo()->text().endsWith(", Portrait)"));
    SaveScreenshot(&w, "reports_window.png");
    w.PropertiesTabToolBar()->setCurrentIndex(2);
    QApplication::processEvents();
    SaveScreenshot(&w, "reports_window_layout.png");
    EXPECT_EQ(w.PropertiesTabToolBar()->currentIndex(), 2);
}

// Sending a simple report to category 4 ("Estimates"): the user is asked first, answering No keeps
// the category's contents, and answering Yes replaces them with the report's text boxes.
TEST_F(ReportsWindow, SendToReplacesTheCategoryWithTheReport)
{
    vd::Document &main = MainDrawing();
    // MainDrawing is shared global state, so it is cleared before use and again at the end.
    main.clear();
    const QString layer = GetCategoryLayerName(4, 0);
    // A plain line on the category's layer makes the category non-empty, which is what triggers
    // the delete question.
    auto old = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &main));
    old->setLayerName(layer);
    old->setEndPoint({1, 1});
    main.add(old);
    AnswerMessages(MsgResultNo);
    frmReports w;
    w.Setup(rows);
    // Messages from building the window are discarded, so only those from Send To are counted.
    messages.clear();

    // No keeps what the category holds.
    w.MenuItem(101)->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Delete Current Items: The category 'Estimates' already contains")))
        << messages[0].toStdString();
    EXPECT_FALSE(old->isErased());

    answer = MsgResultYes;
    messages.clear();
    w.MenuItem(101)->trigger();
    // With Yes, message 0 is the delete question and message 1 the confirmation. value(1) yields
    // an empty string instead of failing when the confirmation is missing.
    EXPECT_EQ(messages.value(1), QStringLiteral("Report Sent: The report was successfully sent to 'Estimates'."));
    EXPECT_TRUE(old->isErased());
    // The category's page grid is set to one column with one row per report page.
    EXPECT_EQ(PageInfos[4].Columns, 1);
    EXPECT_EQ(PageInfos[4].Rows, w.PageCount());
    // Every text of the report is a text box of the category, labelled as sent there.
    QStringList texts;
    for (const vd::EntityPtr &e : main.entitiesOnLayer(layer)) {
        if (e->kind() == vd::EntityKind::Text && TextBoxRoleOf(*e) == TextBoxPrimary) {
            texts << TextBoxUrlField(*e, TextBoxTextField);
            // Fields 3 and 17 of each primary text box's comma-separated label are expected to be
            // "-7" and the category name.
            EXPECT_EQ(GetDelimitedField(e->label(), 3, QStringLiteral(",")), QStringLiteral("-7"));
            EXPECT_EQ(GetDelimitedField(e->label(), 17, QStringLiteral(",")), QStringLiteral("Estimates"));
        }
    }
    // A simple report: the labor row, the material line and the total.
    EXPECT_TRUE(texts.contains(QStringLiteral("Labor - Rough In"))) << texts.join(QLatin1Char('|')).toStdString();
    // Equals the sum traced at the fixture's costs array, 1,331.35.
    EXPECT_TRUE(texts.contains(QStringLiteral("Total: $1,331.35")));
    main.clear();
}

// Each Send To target through the window's menu: the category is asked about when it holds
// objects, then replaced by the report on its own page grid, and the header goes over as a
// smart block that keeps its boxes (the frame and the text box), placed where the preview
// shows it.
TEST_F(ReportsWindow, SendToEveryTargetTakesTheHeaderAsASmartBlock)
{
    // TempPath is global. RestoreTemp puts it back in its destructor, so it is restored even when
    // an ASSERT ends the test early.
    const QString oldTemp = TempPath;
    TempPath = home.file(QStringLiteral("Temp"));
    struct RestoreTemp
    {
        QString path;
        ~RestoreTemp() { TempPath = path; }
    } restoreTemp{oldTemp};
    {
        // Builds a header smart block: a filled 6 by 1.5 frame plus a text box reading "Job 42" in
        // a 2 by 0.3 rectangle. It is saved under the name "Job Header" and the reports settings
        // point to the saved file.
        vd::Document header;
        auto frame = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &header));
        frame->setWidth(6);
        frame->setHeight(1.5);
        frame->setFillMode(1);
        frame->setFillColor(vd::Color::index(255));
        header.add(frame);
        auto place = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &header));
        place->setInsertionPoint({0.2, 0.2});
        place->setWidth(2);
        place->setHeight(0.3);
        vd::EntityPtr box = place;
        QString text = QStringLiteral("Job 42");
        CreateTextBoxParts(header, box, ActiveDrawingTool, text, 0);
        UpdateTextBox(header, box, false);
        ASSERT_TRUE(SaveSmartBlockFile(header, home.file(QStringLiteral("Header.vdf")), QStringLiteral("Job Header")).ok());
    }
    WriteIniSetting(QStringLiteral("Reports"), QStringLiteral("Header Block Path"), home.file(QStringLiteral("Header.vdf")));
    // Letter paper, 8.5 by 11, is fixed here because the position check below shifts by this paper
    // height.
    const char *paper[][2] = {{"Paper Name", "Letter"}, {"Paper Width", "8.5"}, {"Paper Height", "11"},
                              {"Orientation", "1"},     {"Margin Left", "0.5"}, {"Margin Right", "0.5"},
                              {"Margin Top", "0.5"},    {"Margin Bottom", "0.5"}};
    for (const auto &kv : paper)
        WriteIniSetting(QStringLiteral("Reports Page Settings"), QLatin1String(kv[0]), QLatin1String(kv[1]));

    vd::Document &main = MainDrawing();
    main.clear();
    AnswerMessages(MsgResultNo);
    frmReports w;
    w.Setup(rows);
    // With a header block path set, the label is expected to read "(Header)" rather than "(Not
    // Selected)".
    ASSERT_EQ(w.lblHeaderName()->text(), QStringLiteral("(Header)"));
    vd::EntityPtr shown; // a copy: the list is a temporary
    for (const vd::EntityPtr &e : w.VDPro1()->doc().entitiesOnLayer(QStringLiteral("PAGE_1")))
        if (e->label() == QLatin1String("PAGE_1_HEADER"))
            shown = e;
    ASSERT_NE(shown, nullptr);
    // The preview's header box is kept so it can be compared with where the sent block lands.
    const vd::Box inPreview = shown->bbox();

    // A header that cannot be made a smart block (no temporary folder: its parent is a file)
    // leaves the category as it was and says why.
    {
        // A plain file named "blocker" makes "blocker/Temp" impossible to create as a folder,
        // which makes building the header block fail.
        QFile blocker(home.file(QStringLiteral("blocker")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TempPath = home.file(QStringLiteral("blocker/Temp"));
        auto kept = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &main));
        kept->setLayerName(GetCategoryLayerName(4, 0));
        kept->setEndPoint({1, 1});
        main.add(kept);
        answer = MsgResultYes;
        messages.clear();
        w.MenuItem(101)->trigger();
        // The delete question is answered Yes, and the second message must say the report was not
        // sent and name the temp path. The line placed in the category must survive.
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Report Not Sent: The report was not sent to 'Estimates'")))
            << messages[1].toStdString();
        EXPECT_TRUE(messages[1].contains(TempPath)) << messages[1].toStdString();
        EXPECT_FALSE(kept->isErased());
        main.erase(kept);
        // The working temp folder is restored and the extra line erased, so the target loop starts
        // from a clean category.
        TempPath = home.file(QStringLiteral("Temp"));
    }

    struct Target
    {
        long id, category;
        const char *name;
    };
    // Each Send To menu item is paired with its category index and the name used in the messages.
    for (const Target &t : {Target{101, 4, "Estimates"}, Target{102, 3, "Invoices"}, Target{103, 5, "Inventory Items"}}) {
        SCOPED_TRACE(t.name);
        const QString name = QLatin1String(t.name);
        const QString layer = GetCategoryLayerName(t.category, 0);
        auto old = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &main));
        old->setLayerName(layer);
        old->setEndPoint({1, 1});
        main.add(old);

        answer = MsgResultNo;
        messages.clear();
        const int blocks = main.blocks().count();
        w.MenuItem(t.id)->trigger();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Delete Current Items: The category '") + name
                                           + QStringLiteral("' already contains")));
        EXPECT_FALSE(old->isErased());
        // Answering No must not leave behind a header block in the drawing.
        EXPECT_EQ(main.blocks().count(), blocks); // no header block made for nothing

        answer = MsgResultYes;
        messages.clear();
        w.MenuItem(t.id)->trigger();
        EXPECT_EQ(messages.value(1), QStringLiteral("Report Sent: The report was successfully sent to '") + name
                                         + QStringLiteral("'."));
        EXPECT_TRUE(old->isErased());
        EXPECT_EQ(PageInfos[size_t(t.category)].Columns, 1);
        EXPECT_EQ(PageInfos[size_t(t.category)].Rows, w.PageCount());

        std::vector<vd::EntityPtr> inserts;
        for (const vd::EntityPtr &e : main.entitiesOnLayer(layer))
            if (e->kind() == vd::EntityKind::Insert)
                inserts.push_back(e);
        // The header arrives as exactly one block insert on the category's layer.
        ASSERT_EQ(inserts.size(), 1u);
        const vd::EntityPtr &sent = inserts.front();
        // A smart block of the category, named for it.
        EXPECT_EQ(GetDelimitedField(sent->label(), 1, QStringLiteral(",")), QString::number(t.category));
        // Fields 1, 3, 13 and 17 of the insert's label are expected to be the category index, the
        // fixed value 10101, the block's saved name and the category name.
        EXPECT_EQ(GetDelimitedField(sent->label(), 3, QStringLiteral(",")), QStringLiteral("10101"));
        EXPECT_EQ(GetDelimitedField(sent->label(), 13, QStringLiteral(",")), QStringLiteral("Job Header"));
        EXPECT_EQ(GetDelimitedField(sent->label(), 17, QStringLiteral(",")), name);
        // Its boxes: the frame and the text box, whole.
        const vd::Block *block = main.blocks().find(vd::entityCast<vd::InsertEnt>(sent)->blockName());
        ASSERT_NE(block, nullptr);
        int frames = 0, primaries = 0, backgrounds = 0;
        for (const vd::EntityPtr &e : block->entities()) {
            // A frame is a filled rectangle that is not part of a text box. The text box must keep
            // both its primary part, with its text, and its background.
            frames += e->kind() == vd::EntityKind::Rect && TextBoxRoleOf(*e) == TextBoxNone && e->fillMode() == 1;
            primaries += TextBoxRoleOf(*e) == TextBoxPrimary && TextBoxUrlField(*e, TextBoxTextField) == "Job 42";
            backgrounds += TextBoxRoleOf(*e) == TextBoxBackground;
        }
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(primaries, 1);
        EXPECT_EQ(backgrounds, 1);
        // Where the preview shows it, moved onto the category's first page.
        const double h = 11;
        const vd::Box onPage = sent->bbox();
        EXPECT_NEAR(onPage.xmin, inPreview.xmin, 1e-6);
        EXPECT_NEAR(onPage.ymin, inPreview.ymin + h, 1e-6);
        EXPECT_NEAR(onPage.xmax, inPreview.xmax, 1e-6);
        EXPECT_NEAR(onPage.ymax, inPreview.ymax + h, 1e-6);
    }
    // After all three sends, the temporary smart block file must have been deleted.
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty()); // the smart block file is gone
    main.clear();
}

// The customer's page: at a number of lines around a page's end, with and without tax, simple
// and itemized, every line is printed once and whole, and the totals block stands whole below
// the last line on the last page, or moves whole onto a page of its own; never is a figure under
// a box. On the default paper and font and on others, at the first, second and ninth page's end:
// at the ninth, a report whose block needs a tenth page says "Too many pages".
TEST_F(ReportsWindow, NoLineIsUnderTheTotals)
{
    // Each layout pairs setting overrides with the page ends to probe. Only the first layout
    // probes page 9, where the limit on pages is reached.
    const struct
    {
        const char *what;
        std::vector<std::array<const char *, 3>> settings;
        std::vector<int> pageEnds;
    } layouts[] = {
        {"Letter, Arial 8", {}, {1, 2, 9}},
        {"A4 landscape, Arial 12 bold, no border or page numbers",
         {{"Reports Page Settings", "Paper Name", "A4"},
          {"Reports Page Settings", "Paper Width", "8.27"},
          {"Reports Page Settings", "Paper Height", "11.69"},
          {"Reports Page Settings", "Orientation", "2"},
          {"Reports Page Settings", "Margin Top", "0.75"},
          {"Reports Page Settings", "Margin Left", "0.3"},
          {"Reports", "Font Size", "12"},
          {"Reports", "Font Bold", "1"},
          {"Reports", "Show Border", "0"},
          {"Reports", "Include Page Numbers", "0"}},
         {1, 2}},
        {"Legal, Times 10, headers 14",
         {{"Reports Page Settings", "Paper Name", "Legal"},
          {"Reports Page Settings", "Paper Width", "8.5"},
          {"Reports Page Settings", "Paper Height", "14"},
          {"Reports Page Settings", "Orientation", "1"},
          {"Reports", "Font Name", "Times New Roman"},
          {"Reports", "Font Size", "10"},
          {"Reports", "Header Font Size", "14"}},
         {1}},
    };
    for (const auto &layout : layouts) {
        SCOPED_TRACE(layout.what);
        // Paper and report settings persist in the ini between iterations, so every layout starts
        // by rewriting the defaults before applying its own overrides.
        const char *paper[][2] = {{"Paper Name", "Letter"}, {"Paper Width", "8.5"}, {"Paper Height", "11"},
                                  {"Orientation", "1"},     {"Paper Index", "1"},   {"Margin Left", "0.5"},
                                  {"Margin Right", "0.5"},  {"Margin Top", "0.5"},  {"Margin Bottom", "0.5"}};
        for (const auto &kv : paper)
            WriteIniSetting(QStringLiteral("Reports Page Settings"), QLatin1String(kv[0]), QLatin1String(kv[1]));
        for (const auto &[section, key, value] : std::vector<std::array<const char *, 3>>{
                 {"Reports", "Font Name", "Arial"},    {"Reports", "Font Size", "8"},
                 {"Reports", "Font Bold", "0"},        {"Reports", "Header Font Size", "8"},
                 {"Reports", "Show Border", "1"},      {"Reports", "Include Page Numbers", "1"},
                 {"Reports", "Cost Type", "1"},        {"Reports", "Tax Value", "6.35"},
                 {"Reports", "Tax Location", "Ohio"}})
            WriteIniSetting(QLatin1String(section), QLatin1String(key), QLatin1String(value));
        for (const auto &[section, key, value] : layout.settings)
            WriteIniSetting(QLatin1String(section), QLatin1String(key), QLatin1String(value));

        // A labour line for each of `labor` rows, after a row of material.
        const auto report = [](int labor) {
            ReportRows rows{ReportRow{}};
            ReportRow wire;
            wire.Name = QStringLiteral("Wire");
            wire.UnitMyCost = *Decimal::FromText(u"3.1");
            wire.Quantity = 7;
            rows.append(wire);
            for (int i = 1; i <= labor; ++i) {
                ReportRow r;
                r.Name = QStringLiteral("Labor %1").arg(i);
                r.UnitMyCost = Decimal(i) + *Decimal::FromText(u"0.25");
                r.Quantity = 2;
                rows.append(r);
            }
            return rows;
        };
        // The lines a full page holds.
        long full = 0;
        {
            // A 120-row itemized report is laid out only to count how many Wire and Labor lines
            // fit on its first page. That count drives the range probed below.
            frmReports w;
            w.Setup(report(120));
            w.ctoptReportType(1)->setChecked(true);
            const std::vector<PrintedPage> pages = PrintedPages(w);
            for (const auto &t : pages.front().texts)
                full += t->textString().startsWith(QLatin1String("Labor ")) || t->textString() == QLatin1String("Wire");
        }
        ASSERT_GT(full, 10);
        int alone = 0, together = 0, tooMany = 0;
        for (int end : layout.pageEnds) {
            // Probes nine sizes around the end of page `end`, from 7 lines short to 1 over. With
            // full = 40 and end = 2 that is 73 to 81 labour lines.
            for (long labor = end * full - 7; labor <= end * full + 1; ++labor) {
                frmReports w;
                // One window per size. Each of the four type and tax combinations is applied
                // through the controls and rebuilt with RefreshReport.
                w.Setup(report(int(labor)));
                for (const bool simple : {true, false}) {
                    for (const bool tax : {false, true}) {
                        SCOPED_TRACE(QStringLiteral("%1 labour lines, %2, %3")
                                         .arg(labor)
                                         .arg(simple ? "simple" : "itemized", tax ? "tax" : "no tax")
                                         .toStdString());
                        w.ctoptReportType(simple ? 0 : 1)->setChecked(true);
                        w.ctchkIncludeTax()->setChecked(tax);
                        messages.clear();
                        w.RefreshReport();
                        // Hitting the page limit is accepted only at the ninth page's end, and it
                        // must leave a single empty page.
                        if (messages.contains(QStringLiteral("Too many pages"))) {
                            EXPECT_EQ(end, 9);
                            EXPECT_EQ(w.PageCount(), 1);
                            EXPECT_EQ(w.VDPro1()->doc().count(), 0);
                            ++tooMany;
                            continue;
                        }
                        QStringList lines;
                        // "Wire" is expected as its own line only in an itemized report. A simple
                        // report is checked for its "Material" line instead.
                        if (!simple)
                            lines << QStringLiteral("Wire");
                        for (int i = 1; i <= labor; ++i)
                            lines << QStringLiteral("Labor %1").arg(i);
                        (ExpectCustomersPages(PrintedPages(w), lines, simple, tax) ? alone : together)++;
                    }
                }
            }
        }
        // The table reached both sides of a page's end: the totals below the last line and alone.
        EXPECT_GT(alone, 0);
        EXPECT_GT(together, 0);
        // "Too many pages" must appear exactly when the layout probes the ninth page's end.
        EXPECT_EQ(tooMany > 0, layout.pageEnds.back() == 9);
    }
}
