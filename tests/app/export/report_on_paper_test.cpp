// A report as the customer gets it: sent from the reports window to a page category of the
// project and exported to PDF, read back from the rendered pages. Every figure is whole, and
// every page of the report goes out unless the user unticked it.
#include "app/export/program_export.h"

#include "document/model/category_layers.h"
#include "document/model/project_save.h"
#include "document/ui/frm_set_page_count.h"
#include "inventory/project/project_inventory.h"
#include "output/ui/frm_printer_page_selection.h"
#include "plan/ui/project_tree.h"
#include "platform/view/drawing_view.h"
#include "reports/ui/frm_reports.h"
#include "support/modal_handler.h"
#include "support/project_items.h"
#include "support/user_input.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <map>

namespace {

struct PricedItem
{
    QString name;
    float cost;
    long quantity;
};

class ReportOnPaper : public ExportFromTheProgram
{
protected:
    // Itemized reports at My Cost, with quantity, description, unit price and total price, on
    // Letter paper, as a user who chose them has them.
    void PrepareHome() override
    {
        ASSERT_TRUE(QDir().mkpath(programFiles()));
        QFile file(programFiles() + QStringLiteral("/Library.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Reports]\r\nReport Type=1\r\nCost Type=1\r\nHeader Block Path=\r\nInclude Tax=0\r\n"
                   "Quantity Column=1\r\nManufacturer Column=0\r\nModel Number Column=0\r\nDescription Column=1\r\n"
                   "Type Column=0\r\nUnit Price Column=1\r\nTotal Price Column=1\r\nCost Accuracy Type=0\r\n"
                   "Tax Value=6.35\r\nTax Location=Ohio\r\nFont Name=Arial\r\nFont Size=8\r\n\r\n"
                   "[Reports Page Settings]\r\nPaper Name=Letter\r\nPaper Width=8.5\r\nPaper Height=11\r\n"
                   "Orientation=1\r\nPaper Index=1\r\nMargin Left=0.5\r\nMargin Right=0.5\r\nMargin Top=0.5\r\n"
                   "Margin Bottom=0.5\r\n\r\n");
    }

    // The plan uses each item `quantity` times: one symbol on the power layer per item, the
    // item linked as its additional item with that quantity. A plan priced before is replaced.
    static void PriceThePlan(const std::vector<PricedItem> &items)
    {
        vd::Document &plan = MainDrawing();
        for (const vd::EntityPtr &e : plan.entitiesOnLayer(GetCategoryLayerName(1, 4)))
            plan.erase(e);
        SymbolDBInfo = ProjectItemArray{BlankProjectItem()};
        UnitSquareBlock(plan, QStringLiteral("TEST_ITEM"));
        double x = 0;
        for (const PricedItem &priced : items) {
            const auto item = PricedProjectItem(priced.name, priced.cost);
            ASSERT_TRUE(item);
            SymbolDBInfo.append(*item);
            const QString label = AdditionalItemLabel(ItemArrayUpperBound(SymbolDBInfo), priced.quantity);
            PlacePowerSymbol(plan, QStringLiteral("TEST_ITEM"), label, {x += 2, 10});
        }
    }

    // Project Report; `setUp` works the window; File > Send To (101 Estimates, 102 Invoices),
    // Yes to deleting what the category held; the window closed. The messages met.
    QStringList SendReport(long sendTo, const std::function<void(frmReports *)> &setUp = {})
    {
        QStringList met;
        int step = 0; // 0 the window not yet seen, 1 sending, 2 sent, 3 closing
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = ModalTakingKeys();
            if (auto *reports = qobject_cast<frmReports *>(modal)) {
                if (step == 0) {
                    step = 1;
                    if (setUp)
                        setUp(reports);
                    QTimer::singleShot(0, reports, [reports, sendTo] { reports->RunMenuCommand(sendTo); });
                } else if (step == 2) {
                    step = 3;
                    QTimer::singleShot(0, reports, [reports] { reports->close(); });
                }
            } else if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                met << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
                if (box->windowTitle() == QLatin1String("Report Sent"))
                    step = 2;
                PressButton(box->windowTitle() == QLatin1String("Delete Current Items") ? QStringLiteral("Yes")
                                                                                        : QStringLiteral("OK"))(box);
            } else if (modal) {
                met << modal->windowTitle();
                CloseModal(modal);
            }
        });
        user.start(0);
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        EXPECT_EQ(step, 3) << met.join(QLatin1Char('|')).toStdString();
        return met;
    }

    // Seventy items at $1 to $70 sent to Estimates: two pages, the totals on page 2.
    void SendATwoPageEstimate()
    {
        std::vector<PricedItem> items;
        for (int i = 1; i <= 70; ++i)
            items.push_back({QStringLiteral("Item %1").arg(i), float(i), 1});
        PriceThePlan(items);
        SendReport(101);
        ASSERT_EQ(PageInfos[4].Columns * PageInfos[4].Rows, 2);
    }

    // An option or tick box of a settings tab (0 General, 1 Costs) set by a click on its
    // caption, when it is not set so already.
    static void Choose(frmReports *reports, int tab, QAbstractButton *button, bool on = true)
    {
        QTabBar *tabs = reports->PropertiesTabToolBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
        if (button->isChecked() != on)
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->height() + 4, button->height() / 2));
        EXPECT_EQ(button->isChecked(), on) << button->text().toStdString();
    }
    // The cost accuracy option of the Costs tab.
    static void ChooseAccuracy(frmReports *reports, const QString &caption)
    {
        for (QRadioButton *option : reports->findChildren<QRadioButton *>())
            if (option->text() == caption)
                Choose(reports, 1, option);
    }

    // File > Export > as PDF into the test's folder as `base`, the pages ticked as the window
    // opens with them unless `work` changes them; the ticks of a category as the window showed
    // them (page 1 first).
    std::vector<bool> ExportWithTicks(const QString &base, long category,
                                      const std::function<void(frmExportPageSelection &)> &work = {})
    {
        std::vector<bool> ticks;
        ExportAsPdf([&](frmExportPageSelection &dlg) {
            for (long p = 1; p <= MaxCategoryPages && dlg.PageCheck(category, p); ++p)
                ticks.push_back(dlg.PageCheck(category, p)->isChecked());
            if (work)
                work(dlg);
            dlg.SetFolderInUse(out());
            dlg.txtBaseFileName(1)->setText(base);
        });
        return ticks;
    }

    static QCheckBox *TickOf(const frmPrinterPageSelection &window, long category, long page)
    {
        return window.PageCheckBox(category, page);
    }
    static QCheckBox *TickOf(const frmExportPageSelection &window, long category, long page)
    {
        return window.PageCheck(category, page);
    }
    // The window of a command (File > Print, File > Export > as PDF), left with Cancel: the
    // ticks of a category as it showed them, once `work` did what the user does there.
    template <typename Window>
    static std::vector<bool> TicksIn(long command, long category, const std::function<void(Window &)> &work)
    {
        std::vector<bool> ticks;
        bool seen = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *dlg = qobject_cast<Window *>(ModalTakingKeys());
            if (!dlg) {
                if (QWidget *other = ModalTakingKeys())
                    CloseModal(other);
                return;
            }
            if (seen || !dlg->Command1(1)->isEnabled()) // its strips are built once it is shown
                return;
            seen = true;
            for (long p = 1; p <= MaxCategoryPages && TickOf(*dlg, category, p); ++p)
                ticks.push_back(TickOf(*dlg, category, p)->isChecked());
            if (work)
                work(*dlg);
            QTimer::singleShot(0, dlg, [dlg] { dlg->Command1(1)->click(); });
        });
        user.start(0);
        MainForm->MainMenuExecute(command);
        EXPECT_TRUE(seen);
        return ticks;
    }
    // File > Print, left with Cancel.
    static std::vector<bool> PrintTicks(long category, const std::function<void(frmPrinterPageSelection &)> &work = {})
    {
        return TicksIn(MenuId::Print, category, work);
    }
    // File > Export > as PDF, left with Cancel.
    static std::vector<bool> ExportTicks(long category, const std::function<void(frmExportPageSelection &)> &work = {})
    {
        return TicksIn(114, category, work);
    }

    // The Estimates picked in the project tree and their pages set in the properties pane's
    // "Add / Remove Pages...": `pages` of them, one below the other.
    static void SetEstimatePages(int pages)
    {
        QTreeWidget *tree = ProjectTree();
        QTreeWidgetItem *estimates = nullptr;
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == QLatin1String("Estimates"))
                estimates = tree->topLevelItem(i);
        ASSERT_TRUE(estimates);
        TreeView1_NodeClick(estimates);
        auto *addPages = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdSetPageCount"));
        ASSERT_TRUE(addPages && addPages->isVisible());
        ModalHandler answer([pages](QWidget *modal) {
            auto *dlg = qobject_cast<frmSetPageCount *>(modal);
            if (!dlg)
                return CloseModal(modal);
            dlg->ctComboPageCount()->setCurrentIndex(pages - 1);
            dlg->ctcomboLayout()->setCurrentIndex(0); // "Vertically"
            dlg->Command1(0)->click();
        });
        QTest::mouseClick(addPages, Qt::LeftButton);
        ASSERT_EQ(PageInfos[4].Columns * PageInfos[4].Rows, pages) << answer.Titles.join(QLatin1Char('|')).toStdString();
    }

    // The words of every page of an exported PDF file, in reading order.
    static QStringList Words(const QString &pdf)
    {
        QStringList words;
        const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
        for (int p = 0; doc && p < doc->numPages(); ++p)
            for (const auto &w : doc->page(p)->textList())
                words << w->text();
        return words;
    }

    QString Exported(const QString &base, const char *pageName) const
    {
        return out() + QLatin1Char('/') + base + QLatin1Char('_') + QLatin1String(pageName) + QStringLiteral(".PDF");
    }
};

// An itemized invoice shows every unit price, line total and total whole on paper, at 1/100's
// and at 1/1000's: a unit price too wide for the column sized for "$999,999.00" takes the room
// from the description.
TEST_F(ReportOnPaper, EveryFigureOfAnInvoiceIsWholeOnPaper)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const struct
    {
        const char *accuracy;
        std::vector<PricedItem> items;
        std::vector<const char *> figures;
    } cases[] = {
        {"1/100's",
         {{QStringLiteral("Panel upgrade to 200 amps"), 12345.67f, 4},
          {QStringLiteral("Service entrance"), 999999, 2}},
         {"$12,345.67", "$49,382.68", "$999,999.00", "$1,999,998.00", "$2,049,380.68"}},
        {"1/1000's", {{QStringLiteral("Panel upgrade"), 1249, 2}}, {"$1,249.000", "$2,498.000", "$2,498.00"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.accuracy);
        PriceThePlan(c.items);
        const QStringList met = SendReport(102, [&](frmReports *reports) { ChooseAccuracy(reports, QLatin1String(c.accuracy)); });
        ASSERT_TRUE(met.contains(QStringLiteral("Report Sent: The report was successfully sent to 'Invoices'.")))
            << met.join(QLatin1Char('|')).toStdString();
        const QString base = QStringLiteral("Invoice%1").arg(++n);
        ExportWithTicks(base, 3);
        const QStringList words = Words(Exported(base, "Invoice1"));
        for (const char *figure : c.figures)
            EXPECT_TRUE(words.contains(QLatin1String(figure))) << figure << " in " << words.join(QLatin1Char(' ')).toStdString();
    }
}

// A report sent to Estimates that runs to two pages, its totals on page 2: the Print window and
// the export window tick both pages, and taking the export's defaults puts both in PDF files.
TEST_F(ReportOnPaper, EveryPageOfASentReportGoesOutByDefault)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(SendATwoPageEstimate());

    EXPECT_EQ(PrintTicks(4), (std::vector<bool>{true, true}));
    EXPECT_EQ(ExportWithTicks(QStringLiteral("Bid"), 4), (std::vector<bool>{true, true}));
    ASSERT_TRUE(QFile::exists(Exported(QStringLiteral("Bid"), "Estimate1"))) << messages.join(QLatin1Char('|')).toStdString();
    const QStringList second = Words(Exported(QStringLiteral("Bid"), "Estimate2"));
    EXPECT_TRUE(second.contains(QStringLiteral("$2,485.00"))) << second.join(QLatin1Char(' ')).toStdString(); // 1 + ... + 70
}

// A page the user unticked stays unticked, for printing and for export: after saving and opening
// the project again and after the report is sent again; a page the category gains later, from
// the Page Info section's "Add / Remove Pages...", comes ticked.
TEST_F(ReportOnPaper, APageTheUserUntickedStaysUnticked)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(SendATwoPageEstimate());

    // Page 2 unticked in each window, where the user unticks it.
    EXPECT_EQ(PrintTicks(4, [](frmPrinterPageSelection &dlg) { dlg.PageCheckBox(4, 2)->click(); }),
              (std::vector<bool>{true, true}));
    EXPECT_EQ(ExportWithTicks(QStringLiteral("First"), 4, [](frmExportPageSelection &dlg) { dlg.PageCheck(4, 2)->click(); }),
              (std::vector<bool>{true, true}));
    EXPECT_FALSE(QFile::exists(Exported(QStringLiteral("First"), "Estimate2")));

    const QString folder = ProjectsFolder(), name = QStringLiteral("Kitchen.vdf");
    ASSERT_TRUE(SaveProjectFile(folder, name));
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    OpenProjectFile(folder, name);
    ASSERT_EQ(PageInfos[4].Columns * PageInfos[4].Rows, 2);
    SendReport(101);

    const std::vector<bool> unticked{true, false};
    EXPECT_EQ(PrintTicks(4), unticked);
    EXPECT_EQ(ExportWithTicks(QStringLiteral("Again"), 4), unticked);
    EXPECT_TRUE(QFile::exists(Exported(QStringLiteral("Again"), "Estimate1")));
    EXPECT_FALSE(QFile::exists(Exported(QStringLiteral("Again"), "Estimate2")));

    ASSERT_NO_FATAL_FAILURE(SetEstimatePages(3));
    const std::vector<bool> grown{true, false, true};
    EXPECT_EQ(PrintTicks(4), grown);
    EXPECT_EQ(ExportWithTicks(QStringLiteral("Grown"), 4), grown);
}

// Ctrl+Z and Ctrl+Y of a page count set in the properties pane, and of the report sent, give
// back each page with the ticks for printing and export it had: a page brought back by an
// undo as the user left it, a page a redo brings back ticked as when it was first made. A page
// kept all along keeps the ticks the print window gave it since: no undo takes them back.
TEST_F(ReportOnPaper, UndoAndRedoGiveBackThePagesWithTheirTicks)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    ASSERT_NO_FATAL_FAILURE(SendATwoPageEstimate());
    const auto key = [](int k) {
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        ASSERT_TRUE(KeyToFocus(k, Qt::ControlModifier));
    };
    // A page unticked in the print window and in the export window.
    const auto untick = [](long page) {
        PrintTicks(4, [page](frmPrinterPageSelection &dlg) { dlg.PageCheckBox(4, page)->click(); });
        ExportTicks(4, [page](frmExportPageSelection &dlg) { dlg.PageCheck(4, page)->click(); });
    };
    const auto undo = [&] { key(Qt::Key_Z); };
    const auto redo = [&] { key(Qt::Key_Y); };
    using Ticks = std::vector<bool>;
    const struct
    {
        const char *what;
        std::function<void()> act;
        Ticks ticks; // for printing and for export
    } steps[] = {
        {"page 2 unticked", [&] { untick(2); }, {true, false}},
        {"three pages", [] { SetEstimatePages(3); }, {true, false, true}},
        {"the three pages undone", undo, {true, false}},
        {"and redone", redo, {true, false, true}},
        {"one page", [] { SetEstimatePages(1); }, {true}},
        {"the one page undone", undo, {true, false, true}},
        {"page 1 unticked", [&] { untick(1); }, {false, false, true}},
        {"the one page redone", redo, {false}},
        {"and undone", undo, {false, false, true}},
        {"the three pages undone again", undo, {false, false}},
        {"the report sent undone", undo, {false}},
        {"and redone", redo, {false, true}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(PrintTicks(4), step.ticks);
        EXPECT_EQ(ExportTicks(4), step.ticks);
    }
}


// The invoice the customer gets, at a number of lines around a page's end, simple and itemized,
// with and without tax: every line's prices are printed once, on the page the preview shows the
// line on, whole and under no box (ink in the upper and the lower half of each figure, no box's
// edge across it), above the totals; the totals stand whole on the last page.
TEST_F(ReportOnPaper, NoFigureOfAnInvoiceIsUnderItsTotals)
{
    ASSERT_TRUE(GiveMainWindowTheKeyboard());
    const std::vector<int> laborLines{45, 46, 47, 48, 49, 50, 97};
    int n = 0;
    for (const int labor : laborLines) {
        // A row of material, then the labour lines: labour line i at $i.25, twice.
        std::vector<PricedItem> items{{QStringLiteral("Wire"), 3.1f, 7}};
        for (int i = 1; i <= labor; ++i)
            items.push_back({QStringLiteral("Labor %1").arg(i), float(i) + 0.25f, 2});
        PriceThePlan(items);
        for (const bool simple : {true, false}) {
            for (const bool tax : {false, true}) {
                const std::string what = QStringLiteral("%1 labour lines, %2, %3")
                                             .arg(labor)
                                             .arg(simple ? "simple" : "itemized", tax ? "tax" : "no tax")
                                             .toStdString();
                SCOPED_TRACE(what);
                // The page each figure's line is on in the preview, and the page count.
                std::map<QString, long> pageOf;
                long pages = 0;
                const QStringList met = SendReport(102, [&](frmReports *reports) {
                    Choose(reports, 0, reports->ctoptReportType(simple ? 0 : 1));
                    Choose(reports, 1, reports->ctchkIncludeTax(), tax);
                    pages = reports->PageCount();
                    for (long p = 1; p <= pages; ++p)
                        for (const vd::EntityPtr &e : reports->VDPro1()->doc().entitiesOnLayer(QStringLiteral("Page_%1").arg(p)))
                            if (auto t = vd::entityCast<vd::TextEnt>(e); t && t->textString().startsWith(QLatin1Char('$')))
                                pageOf[t->textString()] = p;
                });
                ASSERT_TRUE(met.contains(QStringLiteral("Report Sent: The report was successfully sent to 'Invoices'.")))
                    << met.join(QLatin1Char('|')).toStdString();
                // Each line's figures: its total, and an itemized report's unit price; the wire's
                // total is a simple report's Material.
                std::map<QString, long> figures{{QStringLiteral("$21.70"), 0}};
                if (!simple)
                    figures[QStringLiteral("$3.10")] = 0;
                for (int i = 1; i <= labor; ++i) {
                    figures[QStringLiteral("$%1.50").arg(2 * i)] = 0;
                    if (!simple)
                        figures[QStringLiteral("$%1.25").arg(i)] = 0;
                }
                for (const auto &[figure, page] : figures)
                    ASSERT_TRUE(pageOf.count(figure)) << figure.toStdString() << " not in the preview";

                const QString base = QStringLiteral("Lines%1").arg(++n);
                ExportWithTicks(base, 3);
                int totalsSeen = 0;
                for (long p = 1; p <= pages; ++p) {
                    const QString pdf = out() + QLatin1Char('/') + base + QStringLiteral("_Invoice%1.PDF").arg(p);
                    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
                    ASSERT_TRUE(doc && doc->numPages() == 1) << pdf.toStdString();
                    const QImage paper = RenderOnlyPage(pdf, false);
                    const double scale = PaperDpi / 72;
                    double totalsTop = 1e9;
                    std::vector<std::pair<QString, QRectF>> lineFigures;
                    for (const auto &word : doc->page(0)->textList()) {
                        const QString text = word->text();
                        const QRectF box = word->boundingBox();
                        if (text == QLatin1String("Sub") || text == QLatin1String("Total:")) {
                            totalsTop = std::min(totalsTop, box.top());
                            totalsSeen += p == pages;
                        }
                        if (const auto it = figures.find(text); it != figures.end()) {
                            ++it->second;
                            EXPECT_EQ(p, pageOf[text]) << text.toStdString() << " on another page than in the preview";
                            lineFigures.emplace_back(text, box);
                        }
                    }
                    for (const auto &[text, box] : lineFigures) {
                        // Whole and uncovered on paper.
                        const QRect r(int(box.left() * scale), int(box.top() * scale), int(box.width() * scale),
                                      int(box.height() * scale));
                        bool upper = false, lower = false, crossed = false;
                        for (int y = r.top(); y <= r.bottom(); ++y) {
                            int dark = 0;
                            for (int x = r.left(); x <= r.right(); ++x) {
                                const QRgb c = paper.pixel(x, y);
                                dark += qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110;
                            }
                            (y < r.center().y() ? upper : lower) |= dark > 0;
                            crossed |= dark == r.width(); // a box's edge
                        }
                        EXPECT_TRUE(upper && lower && !crossed) << text.toStdString() << " hidden or cut on page " << p;
                        EXPECT_LT(box.bottom(), totalsTop) << text.toStdString() << " below the totals on page " << p;
                    }
                }
                EXPECT_EQ(totalsSeen, tax ? 3 : 1); // "Sub", "Total:" and "Total:", or "Total:" alone
                for (const auto &[figure, times] : figures)
                    EXPECT_EQ(times, 1) << figure.toStdString();
            }
        }
    }
}
} // namespace
