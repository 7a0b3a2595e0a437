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

namespace {

class ReportsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        VersionInfo.EditLockLevel = 2; // a project open for editing
        saved = ReportWindowServices;
        ReportWindowServices.ShowMessage = [this](const QString &, long, const QString &title) {
            messages << title;
            return 1L;
        };
        rows = ReportRows{ReportRow{}};
        const char *names[] = {"Duplex Outlet", "Single Pole Switch", "Recessed Light", "Cat6 Data Jack",
                               "Coax TV Jack", "Labor - Rough In", "200A Panel"};
        const char *makers[] = {"Leviton", "Lutron", "Halo", "Panduit", "Leviton", "", "Square D"};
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
    void TearDown() override { ReportWindowServices = saved; }
    // Messages are kept whole and answered with `answer`.
    void AnswerMessages(long first)
    {
        answer = first;
        ReportWindowServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return answer;
        };
    }

    TempHome home;
    ReportWindowServicesT saved;
    QStringList messages;
    long answer = MsgResultYes;
    ReportRows rows;
};

} // namespace

TEST_F(ReportsWindow, PagesNavigationAndSettings)
{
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
    w.RunMenuCommand(133);
    EXPECT_EQ(w.CurrentPage(), w.PageCount());
    EXPECT_FALSE(w.ToolButton(8)->isEnabled());
    EXPECT_FALSE(w.VDPro1()->doc().layers().find(QStringLiteral("Page_%1").arg(w.PageCount()))->frozen());
    w.ToolbarButtonClick(6);
    EXPECT_EQ(w.CurrentPage(), w.PageCount() - 1);

    // Simple disables the column boxes without changing them.
    EXPECT_TRUE(w.ctchkColumns(0)->isEnabled());
    w.ctoptReportType(0)->setChecked(true);
    EXPECT_FALSE(w.ctchkColumns(0)->isEnabled());
    EXPECT_TRUE(w.Settings().Columns[0]);
    EXPECT_EQ(w.PageCount(), 1);
    EXPECT_FALSE(w.ToolButton(7)->isEnabled());

    // Typing the tax location changes the setting at once.
    w.txtTaxLocation()->setText(QStringLiteral("Ohio"));
    EXPECT_EQ(w.Settings().TaxLocation, "Ohio");
    EXPECT_TRUE(messages.isEmpty());
}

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
    w.RunMenuCommand(110); // Exit closes and writes the settings
    EXPECT_EQ(ReadIniSetting("Reports", "Report Type", ""), "1");
}

TEST_F(ReportsWindow, InstallAndScreenshot)
{
    InstallReportCommands();
    EXPECT_TRUE(bool(CommandServices.ShowReportsWindow));
    ResetCommandServices();

    frmReports w;
    w.resize(1100, 760);
    w.Setup(rows);
    w.ctoptReportType(1)->setChecked(true);
    w.ctchkColumns(1)->setChecked(true);
    w.ctchkColumns(2)->setChecked(true);
    w.ctchkIncludeTax()->setChecked(true);
    w.Settings().TaxValue = *Decimal::FromText(u"6.5");
    w.Settings().TaxLocation = QStringLiteral("Ohio");
    w.RefreshReport();
    w.show();
    QApplication::processEvents();
    w.RunMenuCommand(122);
    QApplication::processEvents();
    EXPECT_EQ(w.lblHeaderName()->text(), "(Not Selected)");
    EXPECT_TRUE(w.lblPaperInfo()->text().endsWith(", Portrait)"));
    SaveScreenshot(&w, "reports_window.png");
    w.PropertiesTabToolBar()->setCurrentIndex(2);
    QApplication::processEvents();
    SaveScreenshot(&w, "reports_window_layout.png");
    EXPECT_EQ(w.PropertiesTabToolBar()->currentIndex(), 2);
}

TEST_F(ReportsWindow, SendToReplacesTheCategoryWithTheReport)
{
    vd::Document &main = MainDrawing();
    main.clear();
    const QString layer = GetCategoryLayerName(4, 0);
    auto old = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &main));
    old->setLayerName(layer);
    old->setEndPoint({1, 1});
    main.add(old);
    AnswerMessages(MsgResultNo);
    frmReports w;
    w.Setup(rows);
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
    EXPECT_EQ(messages.value(1), QStringLiteral("Report Sent: The report was successfully sent to 'Estimates'."));
    EXPECT_TRUE(old->isErased());
    EXPECT_EQ(PageInfos[4].Columns, 1);
    EXPECT_EQ(PageInfos[4].Rows, w.PageCount());
    // Every text of the report is a text box of the category, labelled as sent there.
    QStringList texts;
    for (const vd::EntityPtr &e : main.entitiesOnLayer(layer)) {
        if (e->kind() == vd::EntityKind::Text && TextBoxRoleOf(*e) == TextBoxPrimary) {
            texts << TextBoxUrlField(*e, TextBoxTextField);
            EXPECT_EQ(GetDelimitedField(e->label(), 3, QStringLiteral(",")), QStringLiteral("-7"));
            EXPECT_EQ(GetDelimitedField(e->label(), 17, QStringLiteral(",")), QStringLiteral("Estimates"));
        }
    }
    // A simple report: the labor row, the material line and the total.
    EXPECT_TRUE(texts.contains(QStringLiteral("Labor - Rough In"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Total: $1,331.35")));
    main.clear();
}

// Each Send To target through the window's menu: the category is asked about when it holds
// objects, then replaced by the report on its own page grid, and the header goes over as a
// smart block that keeps its boxes (the frame and the text box), placed where the preview
// shows it.
TEST_F(ReportsWindow, SendToEveryTargetTakesTheHeaderAsASmartBlock)
{
    const QString oldTemp = TempPath;
    TempPath = home.file(QStringLiteral("Temp"));
    struct RestoreTemp
    {
        QString path;
        ~RestoreTemp() { TempPath = path; }
    } restoreTemp{oldTemp};
    {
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
    ASSERT_EQ(w.lblHeaderName()->text(), QStringLiteral("(Header)"));
    vd::EntityPtr shown; // a copy: the list is a temporary
    for (const vd::EntityPtr &e : w.VDPro1()->doc().entitiesOnLayer(QStringLiteral("PAGE_1")))
        if (e->label() == QLatin1String("PAGE_1_HEADER"))
            shown = e;
    ASSERT_NE(shown, nullptr);
    const vd::Box inPreview = shown->bbox();

    // A header that cannot be made a smart block (no temporary folder: its parent is a file)
    // leaves the category as it was and says why.
    {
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
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Report Not Sent: The report was not sent to 'Estimates'")))
            << messages[1].toStdString();
        EXPECT_TRUE(messages[1].contains(TempPath)) << messages[1].toStdString();
        EXPECT_FALSE(kept->isErased());
        main.erase(kept);
        TempPath = home.file(QStringLiteral("Temp"));
    }

    struct Target
    {
        long id, category;
        const char *name;
    };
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
        ASSERT_EQ(inserts.size(), 1u);
        const vd::EntityPtr &sent = inserts.front();
        // A smart block of the category, named for it.
        EXPECT_EQ(GetDelimitedField(sent->label(), 1, QStringLiteral(",")), QString::number(t.category));
        EXPECT_EQ(GetDelimitedField(sent->label(), 3, QStringLiteral(",")), QStringLiteral("10101"));
        EXPECT_EQ(GetDelimitedField(sent->label(), 13, QStringLiteral(",")), QStringLiteral("Job Header"));
        EXPECT_EQ(GetDelimitedField(sent->label(), 17, QStringLiteral(",")), name);
        // Its boxes: the frame and the text box, whole.
        const vd::Block *block = main.blocks().find(vd::entityCast<vd::InsertEnt>(sent)->blockName());
        ASSERT_NE(block, nullptr);
        int frames = 0, primaries = 0, backgrounds = 0;
        for (const vd::EntityPtr &e : block->entities()) {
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
    EXPECT_TRUE(QDir(TempPath).entryList(QDir::Files).isEmpty()); // the smart block file is gone
    main.clear();
}
