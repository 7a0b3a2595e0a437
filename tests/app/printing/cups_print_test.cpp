// Printing for real: a CUPS scheduler of the test's own (a temporary folder, a port on
// 127.0.0.1) with a PDF printer and a PCL printer with trays, both printing to files. The
// started program prints through File > Print, its Printer Setup window and its print run.
#include "app/startup/startup.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_save.h"
#include "document/model/page_grid.h"
#include "inventory/project/project_inventory.h"
#include "output/ui/frm_paper_selection.h"
#include "output/ui/frm_printer_page_selection.h"
#include "output/ui/printer_setup.h"
#include "platform/gui/held_disabled.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_control.h"
#include "reports/ui/frm_reports.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "shell/dialogs/dialog_test_util.h"
#include "support/process_until.h"
#include "support/project_items.h"
#include "support/startup_home.h"
#include "support/user_input.h"
#include "support/cups_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace cups_test;

constexpr const char *PdfPrinter = "Quorvel_PDF";
constexpr const char *TrayPrinter = "Quorvel_Trays";

std::unique_ptr<CupsServer> Server;

// How dark a region of a page is: 0 white, 1 black.
double Darkness(const QImage &image, const QRect &r)
{
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x, ++n)
            sum += 1.0 - qGray(image.pixel(x, y)) / 255.0;
    return n ? sum / n : 0;
}

// The box round everything drawn on a white page.
QRect InkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

class CupsPrintTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        Server = std::make_unique<CupsServer>();
        const QString pdfPpd = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
        if (!Server->Start() || !Server->AddPrinter(PdfPrinter, {"-P", pdfPpd})
            || !Server->AddPrinter(TrayPrinter, {"-m", "drv:///sample.drv/generpcl.ppd"}))
            std::printf("The print tests need their own CUPS scheduler, which could not start: %s\n",
                        qPrintable(Server->why));
    }
    static void TearDownTestSuite() { Server.reset(); }

protected:
    void SetUp() override
    {
        if (!Server->why.isEmpty())
            GTEST_SKIP() << "no CUPS scheduler: " << Server->why.toStdString();
        PrepareStartupHome(home);
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
    }
    void TearDown() override
    {
        if (MainForm) {
            MainDrawing().setModified(false);
            delete MainForm;
            MainForm = nullptr;
        }
        ForgetStartupHome();
    }

    // File > Print; Printer Setup... of the category picks the printer and tray; the first
    // page of the category is ticked and printed. Message boxes on the way are kept. The
    // dialog is clicked only when it takes the user's input: Printer Setup holds it while it
    // stores the choice (and lets events through), and a print then would use the old printer.
    void PrintFirstPage(long category, const QString &printer, const QString &tray, bool landscape)
    {
        bool setupDone = false, printed = false, printing = false;
        QString shownPrinter; // the category's printer as the dialog showed it when printing
        QElapsedTimer clock;
        clock.start();
        QObject guard; // no step outlives the command
        std::function<void()> drive;
        auto later = [&] { QTimer::singleShot(10, &guard, [&] { drive(); }); };
        drive = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && !printing && clock.elapsed() > WaitLimitMs) {
                // A step that never comes ends the dialog, not the test program.
                messages << modal->windowTitle() + QStringLiteral(" still open after %1 s").arg(WaitLimitMs / 1000);
                modal->close();
            } else if (auto *setup = qobject_cast<frmPrintSetup *>(modal)) {
                setup->PrinterList()->setCurrentIndex(setup->PrinterList()->findText(printer));
                if (!tray.isEmpty())
                    setup->SourceList()->setCurrentIndex(setup->SourceList()->findText(tray));
                setup->PaperList()->setCurrentIndex(setup->PaperList()->findData(qlonglong(1))); // Letter
                (landscape ? setup->Landscape() : setup->Portrait())->setChecked(true);
                setupDone = true;
                ClickWidget(setup->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
            } else if (auto *dialog = qobject_cast<frmPrinterPageSelection *>(modal)) {
                if (printing || !dialog->isEnabled() || IsWindowInputHeld(dialog)) {
                    later(); // still busy with the printer or the run
                    return;
                }
                if (!setupDone) {
                    later();
                    ClickWidget(dialog->ctcmdPrinterSetup(category));
                    return;
                }
                if (!printed) {
                    printed = true;
                    shownPrinter = dialog->lblPrinterName(category)->text();
                    if (!dialog->PageCheckBox(category, 1)->isChecked())
                        ClickWidget(dialog->PageCheckBox(category, 1));
                    later(); // answers what the run asks
                    printing = true;
                    ClickWidget(dialog->Command1(0));
                    printing = false;
                }
                if (dialog->isVisible()) {
                    messages << QStringLiteral("the print dialog stayed open");
                    dialog->reject();
                }
                return;
            } else if (modal) {
                messages << modal->windowTitle();
                modal->close();
            }
            if (!printed || QApplication::activeModalWidget())
                later();
        };
        later();
        MainForm->MainMenuExecute(118);
        EXPECT_TRUE(setupDone);
        EXPECT_TRUE(printed);
        EXPECT_TRUE(shownPrinter.startsWith(printer + QLatin1Char('\n')))
            << "the dialog showed the printer \"" << shownPrinter.toStdString() << "\" when it printed";
    }

    // The printer's output once its job has ended: the job after the `endedBefore` jobs of the
    // printer that had ended before it (an earlier case's job on the same printer). The print
    // run hands the job to the scheduler before it returns: a printer without a new job has
    // lost it, which fails at once.
    QByteArray JobOutput(const char *printer, qsizetype endedBefore = 0)
    {
        QStringList states = Server->JobStates(printer);
        if (states.size() <= endedBefore) {
            ADD_FAILURE() << "no job reached " << printer << "\n" << Server->Report();
            return {};
        }
        const bool done = WaitForScheduler([&] {
            states = Server->JobStates(printer);
            return EndedJobs(states) > endedBefore;
        });
        EXPECT_TRUE(done) << "no job of " << printer << " ended within " << WaitLimitMs / 1000 << " s\n" << Server->Report();
        EXPECT_TRUE(states.contains(QStringLiteral("completed"))) << "a job of " << printer << " did not complete\n"
                                                                   << Server->Report();
        QFile f(Server->Output(printer));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static qsizetype EndedJobs(const QStringList &states)
    {
        const QStringList ended{QStringLiteral("completed"), QStringLiteral("canceled"), QStringLiteral("aborted")};
        return std::count_if(states.begin(), states.end(), [&](const QString &s) { return ended.contains(s); });
    }

    TempHome home;
    StartupEnvironment env;
    QStringList messages;
};

} // namespace

TEST_F(CupsPrintTest, DocumentsPageOnThePdfPrinterLooksLikeTheScreen)
{
    std::vector<PageRect> pages;
    LoadPageBoundaries(2, pages);
    ASSERT_GT(pages.size(), 1u); // the first entry is the whole grid
    const PageRect page = pages[1];
    // A room with a hatch-free outline, a heavy bar and a title, an inch in from the corner.
    const QString layer = GetCategoryLayerName(2, 0);
    vd::Document &main = MainDrawing();
    vd::Document look; // the same objects alone, as the screen draws them
    auto add = [&](vd::Document &doc, double dx, double dy) {
        auto room = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
        room->setVertices({{dx + 1, dy + 5, 0}, {dx + 6, dy + 5, 0}, {dx + 6, dy + 9, 0}, {dx + 1, dy + 9, 0}, {dx + 1, dy + 5, 0}});
        room->setPenColor(vd::Color::rgb(0, 0, 0));
        room->setPenWidth(0.03);
        room->setLayerName(layer);
        room->setLabel(QStringLiteral("2,0,-1"));
        doc.add(room);
        auto bar = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &doc));
        bar->setVertices({{dx + 1, dy + 3, 0}, {dx + 4, dy + 3, 0}, {dx + 4, dy + 3.5, 0}, {dx + 1, dy + 3.5, 0}, {dx + 1, dy + 3, 0}});
        bar->setFillMode(1);
        bar->setFillColor(vd::Color::rgb(0, 0, 0));
        bar->setPenColor(vd::Color::rgb(0, 0, 0));
        bar->setLayerName(layer);
        bar->setLabel(QStringLiteral("2,0,-1"));
        doc.add(bar);
    };
    add(main, page.MinX, page.MinY);
    look.layers().add(layer);
    add(look, 0, 0);

    PrintFirstPage(2, QString::fromLatin1(PdfPrinter), QString(), false);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();
    QByteArray pdf = JobOutput(PdfPrinter);
    // The printer's own job language may come before the document.
    pdf = pdf.mid(std::max<qsizetype>(0, pdf.indexOf("%PDF")));
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(pdf));
    ASSERT_TRUE(doc) << "the printer's output is no PDF";
    ASSERT_EQ(doc->numPages(), 1);
    std::unique_ptr<Poppler::Page> first(doc->page(0));
    // A Letter page.
    EXPECT_NEAR(first->pageSizeF().width(), 612, 1);
    EXPECT_NEAR(first->pageSizeF().height(), 792, 1);
    doc->setRenderHint(Poppler::Document::Antialiasing);
    const QImage printed = first->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32);
    const QImage screen = vd::renderDocumentRegion(look, vd::Box{0, 0, 8.5, 11}, QSize(612, 792), qRgb(255, 255, 255))
                              .convertToFormat(QImage::Format_RGB32);
    // Drawn at full size: an inch of drawing is an inch of paper.
    const QRect inkPrinted = InkBox(printed), inkScreen = InkBox(screen);
    ASSERT_FALSE(inkScreen.isEmpty());
    ASSERT_FALSE(inkPrinted.isEmpty()) << "the printed page is blank";
    EXPECT_NEAR(inkPrinted.width(), inkScreen.width(), 3);
    EXPECT_NEAR(inkPrinted.height(), inkScreen.height(), 3);
    // Cell by cell, with the drawings laid on each other, the paper looks like the screen.
    const QPoint shift = inkPrinted.topLeft() - inkScreen.topLeft();
    int cells = 0, alike = 0;
    for (int y = inkScreen.top(); y < inkScreen.bottom(); y += 12)
        for (int x = inkScreen.left(); x < inkScreen.right(); x += 12, ++cells) {
            const QRect cell(x, y, 12, 12);
            alike += std::fabs(Darkness(printed, cell.translated(shift)) - Darkness(screen, cell)) < 0.15 ? 1 : 0;
        }
    EXPECT_GT(alike, cells * 95 / 100) << alike << " of " << cells;
    // The solid bar is solid on paper too.
    const QRect bar(72 + 10, 792 - int(3.5 * 72) + 10, 3 * 72 - 20, 36 - 20);
    EXPECT_GT(Darkness(printed, bar.translated(shift)), 0.8);
}

TEST_F(CupsPrintTest, FloorPlanOnTheTrayPrinterTakesTheChosenTray)
{
    std::vector<PageRect> pages;
    LoadPageBoundaries(1, pages);
    ASSERT_GT(pages.size(), 1u); // the first entry is the whole grid
    const PageRect page = pages[1];
    auto wall = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
    const double w = page.MaxX - page.MinX, h = page.MaxY - page.MinY;
    wall->setStartPoint({page.MinX + w * 0.2, page.MinY + h * 0.5});
    wall->setEndPoint({page.MinX + w * 0.8, page.MinY + h * 0.5});
    wall->setLayerName(QStringLiteral("FLOORPLAN"));
    wall->setLabel(QStringLiteral("1,0,-1"));
    MainDrawing().add(wall);

    PrintFirstPage(1, QString::fromLatin1(TrayPrinter), QStringLiteral("Tray 2"), w > h);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();
    const QByteArray pcl = JobOutput(TrayPrinter);
    ASSERT_FALSE(pcl.isEmpty());
    // The printer's own language selects the tray at the top of the job: Tray 2 is its
    // media position 1.
    const QByteArray header = pcl.left(64);
    EXPECT_TRUE(header.contains("\x1b&l1H")) << header.toHex().toStdString();
}

TEST_F(CupsPrintTest, APrinterPaperChosenByNameComesBackAsThatPaper)
{
    // "Letter (Borderless)" is a size of its own on the PDF printer, next to "Letter".
    const QString borderless = QStringLiteral("Letter (Borderless)");
    QPushButton *change = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesMainPageInfo"));
    ASSERT_TRUE(change);
    auto paper = [](QWidget *w) { return qobject_cast<frmPaperSelection *>(w); };
    auto setup = [](QWidget *w) { return qobject_cast<frmPrintSetup *>(w); };

    // "Change The Paper Type...": Printer, Browse Printers..., the PDF printer's borderless Letter.
    QString shownPaper, setupPaper;
    {
        ModalScript script({[&](QWidget *w) {
                                ASSERT_TRUE(paper(w));
                                paper(w)->ctoptPaperSource(1)->click();
                                ClickLater(paper(w)->ctcmdBrowsePrinters());
                            },
                            [&](QWidget *w) {
                                ASSERT_TRUE(setup(w));
                                setup(w)->PrinterList()->setCurrentIndex(setup(w)->PrinterList()->findText(QString::fromLatin1(PdfPrinter)));
                                setup(w)->PaperList()->setCurrentIndex(setup(w)->PaperList()->findText(borderless));
                                ASSERT_EQ(setup(w)->PaperList()->currentText().toStdString(), borderless.toStdString());
                                setup(w)->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                            },
                            [&](QWidget *w) {
                                ASSERT_TRUE(paper(w));
                                WhenEnabled(w, [&, w] {
                                    shownPaper = paper(w)->lblPrinterInfo(6)->text();
                                    paper(w)->Command1(0)->click();
                                });
                            }});
        change->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(shownPaper.toStdString(), borderless.toStdString());
    EXPECT_EQ(PageInfos[1].PaperName.toStdString(), borderless.toStdString());

    // Saved, another project, and the plan again from the recent list.
    QString folder = home.file(QStringLiteral("Projects")), name = QStringLiteral("Borderless.vdf");
    QDir().mkpath(folder);
    ASSERT_EQ(SaveFileProcedure(false, folder, name, false, false).Number, 0);
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    MainForm->MainMenuExecute(119);
    ASSERT_EQ(PageInfos[1].PaperName.toStdString(), borderless.toStdString());

    // The paper dialog and the printer's setup show that paper again.
    shownPaper.clear();
    {
        ModalScript script({[&](QWidget *w) {
                                ASSERT_TRUE(paper(w));
                                shownPaper = paper(w)->lblPrinterInfo(6)->text();
                                ClickLater(paper(w)->ctcmdBrowsePrinters());
                            },
                            [&](QWidget *w) {
                                ASSERT_TRUE(setup(w));
                                setupPaper = setup(w)->PaperList()->currentText();
                                setup(w)->reject();
                            },
                            [&](QWidget *w) {
                                ASSERT_TRUE(paper(w));
                                WhenEnabled(w, [&, w] { paper(w)->Command1(1)->click(); });
                            }});
        change->click();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(shownPaper.toStdString(), borderless.toStdString());
    EXPECT_EQ(setupPaper.toStdString(), borderless.toStdString());
}

// A report sent to Estimates prints at its margins on the PDF printer, whose paper keeps half
// an inch clear at the top and the bottom: no page is said to reach past the printable area,
// and the estimate comes out whole.
TEST_F(CupsPrintTest, AnEstimatePrintsAtItsMarginsWithoutAQuestion)
{
    // The plan uses one item at $12.50, three times.
    const auto item = PricedProjectItem(QStringLiteral("Ceiling box"), 12.5f);
    ASSERT_TRUE(item);
    SymbolDBInfo = ProjectItemArray{BlankProjectItem(), *item};
    vd::Document &plan = MainDrawing();
    UnitSquareBlock(plan, QStringLiteral("TEST_ITEM"));
    PlacePowerSymbol(plan, QStringLiteral("TEST_ITEM"), AdditionalItemLabel(1, 3), {2, 10});

    // Project Report, File > Send To > Estimates, and the window closed.
    {
        bool sent = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *reports = qobject_cast<frmReports *>(modal)) {
                user.stop();
                QTimer::singleShot(0, reports, [&, reports] {
                    reports->RunMenuCommand(101);
                    reports->close();
                });
                user.start(0);
            } else if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                sent = sent || box->windowTitle() == QLatin1String("Report Sent");
                box->Command1().first()->click();
            }
        });
        user.start(0);
        MainForm->MainMenuExecute(MenuId::ProjectReport);
        ASSERT_TRUE(sent);
    }

    const qsizetype ended = EndedJobs(Server->JobStates(PdfPrinter)); // an earlier case's
    PrintFirstPage(4, QString::fromLatin1(PdfPrinter), QString(), false);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(", ").toStdString();
    QByteArray pdf = JobOutput(PdfPrinter, ended);
    pdf = pdf.mid(std::max<qsizetype>(0, pdf.indexOf("%PDF")));
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(pdf));
    ASSERT_TRUE(doc) << "the printer's output is no PDF";
    const QString text = doc->page(0)->text(QRectF()).simplified();
    for (const char *word : {"Description", "Material $37.50", "Total: $37.50", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in " << text.toStdString();
}
