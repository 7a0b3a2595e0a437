// Every box, menu and slider that writes the project's records, set as the user sets it, to
// its least and then to its most, each read from the live widget (its range, its longest text,
// its menu's items, its options), and saved through the program: the owner card, the access
// levels and the passwords, the scale ratio, the measurement menus, the retail percentage, the
// symbols' pen size, a circuit's name and ID, the paper (in inches and in millimetres, and a
// label printer's paper on a CUPS scheduler the test starts itself). Each saved file opens with
// nothing to tell, unmarked, and `vdftool validate` passes it. One step past each end,
// written into the saved bytes, is told by `vdftool validate` (the open's own judge), but for an
// access level outside its codes, which it passes without a word. A box whose range differs
// from what the open takes fails here.
#include "document/model/category_layers.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "document/ui/frm_password.h"
#include "document/ui/frm_scale_ratio_selection.h"
#include "document/ui/frm_version_info.h"
#include "output/ui/frm_paper_selection.h"
#include "output/ui/printer_setup.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/frm_new_circuit.h"
#include "plan/ui/project_tree.h"
#include "platform/gui/held_disabled.h"
#include "shell/dialogs/dialog_test_util.h"
#include "shell/dialogs/number_input.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/text_input.h"
#include "shell/window/command_bars.h"
#include "support/cups_server.h"
#include "support/drawing_bytes.h"
#include "support/started_program.h"
#include "support/tool_run.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using namespace cups_test;

constexpr const char *LabelPrinter = "Quorvel_Labels";
// A label printer's only paper: 1.125 x 3.5 inches (81 x 252 points).
const QString LabelPaper = QStringLiteral("Address Label");

// The PPD of a label printer that prints PDF to its file.
QString LabelPrinterPpd()
{
    return QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                          "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"QLABEL.PPD\"\n"
                          "*Manufacturer: \"Quorvel\"\n*Product: \"(Label Printer)\"\n*ModelName: \"Quorvel Label Printer\"\n"
                          "*ShortNickName: \"Quorvel Label Printer\"\n*NickName: \"Quorvel Label Printer\"\n"
                          "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                          "*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                          "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
                          "*cupsFilter2: \"application/pdf application/vnd.cups-pdf 0 -\"\n"
                          "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
                          "*DefaultPageSize: w81h252\n"
                          "*PageSize w81h252/%1: \"<</PageSize[81 252]/ImagingBBox null>>setpagedevice\"\n"
                          "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
                          "*DefaultPageRegion: w81h252\n"
                          "*PageRegion w81h252/%1: \"<</PageSize[81 252]/ImagingBBox null>>setpagedevice\"\n"
                          "*CloseUI: *PageRegion\n*DefaultImageableArea: w81h252\n"
                          "*ImageableArea w81h252/%1: \"0 0 81 252\"\n*DefaultPaperDimension: w81h252\n"
                          "*PaperDimension w81h252/%1: \"81 252\"\n")
        .arg(LabelPaper);
}

std::unique_ptr<CupsServer> Server;

// A value written into the saved bytes one step past an end of a box, and whether the open
// tells it (an access level outside its codes is not told).
struct Past
{
    QString what;
    const char *record;
    QString key;
    int code;
    QCborValue value;
    bool told = true;
    QString renamed = QString(); // a key renamed to `key`, its value kept
};

QString Text(int length, QChar c = QLatin1Char('W')) { return QString(length, c); }

// A number as a box with `decimals` shows it.
QString BoxNumber(double v, int decimals) { return QString::number(v, 'f', decimals); }

// An answer to a window, which closes it when the answer did not (a failed check), so that the
// command returns and the test goes on.
std::function<void(QWidget *)> Closing(std::function<void(QWidget *)> answer)
{
    return [answer](QWidget *w) {
        QPointer<QWidget> window = w;
        answer(w);
        if (window && window->isVisible())
            CloseModal(window);
    };
}

// The windows a failed step left open, closed one by one, so that the command returns.
void CloseEveryWindowLater()
{
    QTimer::singleShot(0, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            CloseModal(modal);
            CloseEveryWindowLater();
        }
    });
}

const NumericValidator *RangeOf(const QLineEdit *box) { return qobject_cast<const NumericValidator *>(box->validator()); }

class RecordBoxesTest : public DeskProgramTest
{
public:
    static void SetUpTestSuite()
    {
        Server = std::make_unique<CupsServer>();
        if (!Server->Start())
            return;
        const QString ppd = Server->file("label.ppd");
        if (!WriteText(ppd, LabelPrinterPpd()) || !Server->AddPrinter(LabelPrinter, {"-P", ppd}))
            std::printf("The label printer could not be added: %s\n", qPrintable(Server->why));
    }
    static void TearDownTestSuite() { Server.reset(); }

protected:
    CommandBars *Menu() { return MainForm->commandbarMainMenu(); }

    QString SaveAndOpenAgain(const QString &name) { return SaveAndOpenQuietly(name, QStringLiteral(VDFTOOL)); }

    // The Floor Plans picked in the project tree, and nothing on the drawing: the properties
    // window shows the page's paper, the scale ratio and the symbols' pen size.
    static void PickNothing()
    {
        QTreeWidgetItem *plans = nullptr;
        for (QTreeWidgetItem *node :
             ProjectTree()->findItems(QStringLiteral("Floor Plans"), Qt::MatchExactly | Qt::MatchRecursive))
            plans = node;
        ASSERT_TRUE(plans);
        ClickTreeItem(ProjectTree(), plans);
        MainView().SetFocus();
        KeyToFocus(Qt::Key_Escape);
        const PageRect page = PageBoundaries[1];
        DragOnView({page.MinX + 0.5, page.MinY + 0.5}, {});
    }

    // ---- the boxes

    // The owner card's boxes, each its least (empty) or most (its longest text); the display
    // on opening unticked or ticked.
    void SetOwnerCard(bool most, std::vector<Past> &past)
    {
        static const char *const keys[] = {"OWNERNAME",  "OWNERCOMPANY", "OWNERADDRESS1", "OWNERADDRESS2",
                                           "OWNERADDRESS3", "OWNERADDRESS4", "OWNERPHONE",  "OWNEREMAIL",
                                           "OWNERWEB",    "CREATENAME",   "CREATEDATE"};
        bool shown = false;
        AnswerEachWindowOnce user(Closing([&](QWidget *w) {
            auto *d = qobject_cast<frmVersionInfo *>(w);
            ASSERT_TRUE(d);
            shown = true;
            for (int i = 0; i < frmVersionInfo::OwnerFieldCount; ++i) {
                QLineEdit *box = d->OwnerBox(i);
                const int longest = box->maxLength();
                TypeIntoBox(box, most ? Text(longest, QChar('A' + i)) : QString());
                EXPECT_EQ(box->text().size(), most ? longest : 0) << keys[i];
                if (most)
                    past.push_back({QStringLiteral("%1 one past its box").arg(QLatin1String(keys[i])), "VERSIONINFOPROPERTIES",
                                    QString::fromLatin1(keys[i]), 1000, Text(longest + 1)});
            }
            if (d->ctchkDisplayInfoOnLoad()->isChecked() != most)
                d->ctchkDisplayInfoOnLoad()->click();
            d->OkButton()->click();
        }));
        MainForm->MainMenuExecute(180);
        EXPECT_TRUE(shown);
        if (most)
            past.push_back({QStringLiteral("a project flag no box sets"), "VERSIONINFOPROPERTIES", QStringLiteral("FLAGBITS"),
                            1071, 2});
    }

    // Project > Access: the editing and printing levels at their first or last option, the
    // export level at "All Types" or every format ticked under "Selected Types".
    void SetAccessLevels(bool most, std::vector<Past> &past)
    {
        int options = 0;
        for (const long id : {184L, 185L}) {
            AnswerEachWindowOnce user(Closing([&](QWidget *w) {
                auto *d = qobject_cast<frmVersionInfo *>(w);
                ASSERT_TRUE(d);
                const auto option = [&](int i) { return id == 184 ? d->ctoptEditLevel(i) : d->ctoptPrintingLevel(i); };
                options = 0;
                while (options < 3 && option(options) && option(options)->isVisibleTo(d))
                    ++options;
                ASSERT_GT(options, 1);
                option(most ? options - 1 : 0)->click();
                d->OkButton()->click();
            }));
            MainForm->MainMenuExecute(id);
            // One past either end of the options acts as the most open level, unsaid.
            const QString key = id == 184 ? QStringLiteral("EDITLOCKLEVEL") : QStringLiteral("PRINTLOCKLEVEL");
            if (most) {
                past.push_back({key + QStringLiteral(" one past its last option"), "VERSIONINFOPROPERTIES", key, 1071, options, false});
                past.push_back({key + QStringLiteral(" one before its first option"), "VERSIONINFOPROPERTIES", key, 1071, -1, false});
            }
        }
        qint64 formats = 0;
        AnswerEachWindowOnce user(Closing([&](QWidget *w) {
            auto *d = qobject_cast<frmVersionInfo *>(w);
            ASSERT_TRUE(d);
            if (!most) {
                d->ctoptExportLevel(0)->click(); // All Types
            } else {
                d->ctoptExportLevel(1)->click(); // Selected Types
                for (int bit = 0; bit < 32; ++bit)
                    if (QCheckBox *box = d->ctchkExportFormat(bit)) {
                        formats |= qint64(1) << bit;
                        if (!box->isChecked())
                            box->click();
                    }
            }
            d->OkButton()->click();
        }));
        MainForm->MainMenuExecute(186);
        if (most) {
            ASSERT_NE(formats, 0);
            int unknown = 0;
            while (formats & (qint64(1) << unknown))
                ++unknown;
            past.push_back({QStringLiteral("an export format no box has"), "VERSIONINFOPROPERTIES", QStringLiteral("EXPORTLOCKLEVEL"),
                            1040, double(formats | (qint64(1) << unknown))});
        }
    }

    // The four passwords set to their longest text (none is the least).
    void SetPasswords(std::vector<Past> &past)
    {
        static const char *const keys[] = {"OWNERINFOPASSWORD", "EDITLOCKPASSWORD", "PRINTLOCKPASSWORD", "EXPORTLOCKPASSWORD"};
        for (int slot = 1; slot <= 4; ++slot) {
            AnswerEachWindowOnce user(Closing([&](QWidget *w) {
                auto *d = qobject_cast<frmPassword *>(w);
                ASSERT_TRUE(d);
                const QString word = Text(d->Text1(0)->maxLength(), QChar('A' + slot));
                TypeIntoBox(d->Text1(0), word);
                TypeIntoBox(d->Text1(1), word);
                ASSERT_TRUE(d->OkButton()->isEnabled());
                d->OkButton()->click();
            }));
            ASSERT_TRUE(Menu()->Caption(186 + slot).startsWith(QLatin1String("Set")));
            MainForm->MainMenuExecute(186 + slot);
            const QString stored = VersionInfo.Passwords[size_t(slot)];
            ASSERT_FALSE(stored.isEmpty());
            past.push_back({QStringLiteral("%1 one longer than the program writes").arg(QLatin1String(keys[slot - 1])),
                            "VERSIONINFOPROPERTIES", QString::fromLatin1(keys[slot - 1]), 1000, stored + QLatin1Char('A')});
        }
    }

    // The scale ratio window's own number at its least or most.
    void SetScaleRatio(bool most, std::vector<Past> &past)
    {
        PickNothing();
        auto *change = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesScaleRatio"));
        ASSERT_TRUE(change);
        double least = 0, greatest = 0;
        AnswerEachWindowOnce user(Closing([&](QWidget *w) {
            auto *d = qobject_cast<frmScaleRatioSelection *>(w);
            ASSERT_TRUE(d);
            d->ctOptionBox(frmScaleRatioSelection::CustomOption)->click();
            const NumericValidator *range = RangeOf(d->ctNEdit1());
            ASSERT_TRUE(range && range->ranged);
            least = range->bottom;
            greatest = range->top;
            TypeIntoBox(d->ctNEdit1(), BoxNumber(most ? greatest : least, 0));
            ClickWidget(d->Command1(0));
        }));
        change->click();
        EXPECT_EQ(ProjectInfo.ScaleRatio[1], long(most ? greatest : least));
        if (most) {
            past.push_back({QStringLiteral("a scale ratio past the window's most"), "PROJECTINFOPROPERTIES",
                            QStringLiteral("SCALERATIO"), 1010, QCborArray{1.0, greatest + 1, 0.0}});
            past.push_back({QStringLiteral("a scale ratio below the window's least"), "PROJECTINFOPROPERTIES",
                            QStringLiteral("SCALERATIO"), 1010, QCborArray{1.0, least - 1, 0.0}});
        }
    }

    // The radio items of a submenu's first group (a Measurement Display list), in menu order.
    QList<QAction *> RadioItems(long submenu)
    {
        QList<QAction *> items;
        int group = 0;
        for (const long id : Menu()->Ids()) {
            const MenuItem *item = Menu()->FindControl(id);
            if (!item || item->Parent != submenu || item->RadioGroup == 0 || !item->Action)
                continue;
            if (group == 0)
                group = item->RadioGroup;
            if (item->RadioGroup == group)
                items << item->Action;
        }
        return items;
    }

    // Options > Measurement Display: the first or last item of the US and the metric lists.
    void SetMeasurement(bool most, std::vector<Past> &past)
    {
        const long lists[] = {195, 211}; // US Standard Display, Metric Display: the pair's two numbers
        int counts[2] = {};
        for (int l = 0; l < 2; ++l) {
            const QList<QAction *> items = RadioItems(lists[l]);
            ASSERT_GT(items.size(), 1);
            counts[l] = int(items.size());
            QAction *pick = most ? items.last() : items.first();
            ASSERT_TRUE(pick->isEnabled());
            pick->trigger();
            EXPECT_EQ(ProjectInfo.DisplayFormat[l], most ? counts[l] - 1 : 0);
        }
        if (most) {
            for (int l = 0; l < 2; ++l) {
                QCborArray beyond{double(counts[0] - 1), double(counts[1] - 1), 0.0};
                beyond[l] = double(counts[l]);
                past.push_back({QStringLiteral("a display format past the menu's last"), "PROJECTINFOPROPERTIES",
                                QStringLiteral("DISPLAYFORMAT"), 1010, beyond});
                QCborArray below{0.0, 0.0, 0.0};
                below[l] = -1.0;
                past.push_back({QStringLiteral("a display format before the menu's first"), "PROJECTINFOPROPERTIES",
                                QStringLiteral("DISPLAYFORMAT"), 1010, below});
            }
            past.push_back({QStringLiteral("a measurement scale no menu item sets"), "PROJECTINFOPROPERTIES",
                            QStringLiteral("MEASUREMENTSCALE"), 1071, 2});
        }
    }

    // Project > the retail cost percentage window's number at its least or most.
    void SetRetailPercentage(bool most, std::vector<Past> &past)
    {
        double least = 0, greatest = 0;
        int places = 0;
        AnswerEachWindowOnce user(Closing([&](QWidget *w) {
            auto *d = qobject_cast<frmNumberInput *>(w);
            ASSERT_TRUE(d);
            const NumericValidator *range = RangeOf(d->ctNEdit1());
            ASSERT_TRUE(range && range->ranged);
            least = range->bottom;
            greatest = range->top;
            places = range->places();
            TypeIntoBox(d->ctNEdit1(), BoxNumber(most ? greatest : least, places));
            Key(d->ctNEdit1(), Qt::Key_Return);
        }));
        MainForm->MainMenuExecute(183);
        if (most) {
            const double step = std::pow(10.0, -places);
            for (const double v : {greatest + step, least - step})
                past.push_back({QStringLiteral("a retail percentage of %1").arg(v), "VERSIONINFOPROPERTIES",
                                QStringLiteral("RETAILCOSTPERCENT"), 1040, v});
        }
    }

    // The symbols' pen size slider at its least or most, with the keyboard.
    void SetPenSize(bool most, std::vector<Past> &past)
    {
        PickNothing();
        auto *slider = MainForm->findChild<QSlider *>(QStringLiteral("ctslideSymbolsPointSize"));
        ASSERT_TRUE(slider && slider->isVisible() && slider->isEnabled());
        slider->setFocus(Qt::OtherFocusReason);
        Key(slider, most ? Qt::Key_End : Qt::Key_Home);
        ASSERT_EQ(slider->value(), most ? slider->maximum() : slider->minimum());
        if (most) {
            // A step of the slider, in the stored pen size.
            const double step = SymbolsPointSize / double(slider->maximum() - slider->minimum());
            ASSERT_GT(step, 0);
            past.push_back({QStringLiteral("a pen size a step past the slider"), "VERSIONINFOPROPERTIES",
                            QStringLiteral("SYMBOLSPOINTSIZE"), 1040, SymbolsPointSize + step});
            past.push_back({QStringLiteral("a pen size a step before the slider"), "VERSIONINFOPROPERTIES",
                            QStringLiteral("SYMBOLSPOINTSIZE"), 1040, -step});
        }
    }

    // A new power circuit, named with one character or its box's longest name, given an ID of
    // none or its box's longest.
    void AddCircuit(bool most, std::vector<Past> &past)
    {
        QTreeWidgetItem *power = nullptr;
        for (QTreeWidgetItem *node : ProjectTree()->findItems(QStringLiteral("Power"), Qt::MatchExactly | Qt::MatchRecursive))
            power = node;
        ASSERT_TRUE(power);
        ClickTreeItem(ProjectTree(), power);
        auto *add = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesAddCircuit"));
        ASSERT_TRUE(add && add->isVisible());
        QString name;
        {
            AnswerEachWindowOnce user(Closing([&](QWidget *w) {
                auto *d = qobject_cast<frmNewCircuit *>(w);
                ASSERT_TRUE(d) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
                name = most ? Text(d->Text1()->maxLength(), QLatin1Char('K')) : QStringLiteral("L");
                TypeIntoBox(d->Text1(), name);
                ASSERT_EQ(d->Text1()->text(), name);
                // Its libraries: the first organizer, or the name of one typed.
                if (d->ctCombo1()->count() > 0)
                    d->ctCombo1()->setCurrentIndex(0);
                else
                    TypeIntoBox(d->ctCombo1(), QStringLiteral("All"));
                if (!d->Command1(0)->isEnabled())
                    d->Command1(1)->click();
                ASSERT_TRUE(d->Command1(0)->isEnabled());
                d->Command1(0)->click();
            }));
            ClickWidget(add);
        }
        ASSERT_GE(GetCircuitIndex(4, name), 0);
        QTreeWidgetItem *node = FindCircuitTreeNode(4, name);
        ASSERT_TRUE(node);
        ClickTreeItem(ProjectTree(), node);
        auto *changeId = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesCircuitInfo_6"));
        ASSERT_TRUE(changeId && changeId->isVisible());
        QString id;
        AnswerEachWindowOnce idWindow(Closing([&](QWidget *w) {
            auto *d = qobject_cast<frmTextInput *>(w);
            ASSERT_TRUE(d);
            id = most ? Text(d->Text1()->maxLength(), QLatin1Char('7')) : QString();
            TypeIntoBox(d->Text1(), id);
            d->OkButton()->click();
        }));
        ClickWidget(changeId);
        if (!most)
            return;
        ASSERT_EQ(id.size(), CircuitIdLength);
        const QString value = GetXpropFromPropertyObjectProcedure(
                                  GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(4)), name)
                                  .toString();
        QStringList parts = value.split(RecordPartDelimiter());
        ASSERT_EQ(parts.value(CircuitIdTextPart - 1), id);
        parts[CircuitIdTextPart - 1] = id + QLatin1Char('7');
        past.push_back({QStringLiteral("a circuit ID one past its box"), "CIRCUITPROPERTIES_4", name, 1000,
                        parts.join(RecordPartDelimiter())});
        past.push_back({QStringLiteral("a circuit name one past its box"), "CIRCUITPROPERTIES_4", name + QLatin1Char('K'),
                        1000, value, true, name});
    }

    // Change The Paper Type...: a generic paper of the size boxes' least or most, in the unit
    // the project measures in.
    void SetGenericPaper(bool most, std::vector<Past> &past)
    {
        PickNothing();
        auto *change = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesMainPageInfo"));
        ASSERT_TRUE(change && change->isVisible());
        double least = 0, greatest = 0;
        int places = 0;
        ModalScript script({[&](QWidget *w) {
            auto *d = qobject_cast<frmPaperSelection *>(w);
            ASSERT_TRUE(d) << w->metaObject()->className() << " " << w->windowTitle().toStdString();
            d->ctoptPaperSource(0)->click();
            const NumericValidator *range = RangeOf(d->txtPaperSize(0));
            ASSERT_TRUE(range && range->ranged);
            least = range->bottom;
            greatest = range->top;
            places = range->places();
            for (int i = 0; i < 2; ++i) {
                TypeIntoBox(d->txtPaperSize(i), BoxNumber(most ? greatest : least, places));
                Key(d->txtPaperSize(i), Qt::Key_Return);
            }
            ClickWidget(d->Command1(0));

        }});
        ClickWidget(change);
        ASSERT_TRUE(script.Done());
        const bool mm = ProjectInfo.MeasurementScale != 0;
        const double inches = mm ? (most ? greatest : least) / 25.4 : (most ? greatest : least);
        EXPECT_NEAR(PageInfos[1].PaperWidth, inches, 1e-4);
        EXPECT_NEAR(PageInfos[1].PaperHeight, inches, 1e-4);
        const double step = std::pow(10.0, -places) / (mm ? 25.4 : 1);
        const double beyond = most ? inches + step : inches - step;
        past.push_back({QStringLiteral("a paper a step past the box's %1").arg(most ? "most" : "least"), "FLOORPLANPROPERTIES",
                        QStringLiteral("PAPERWIDTH"), 1040, double(float(beyond))});
    }

    // A label printer's paper, chosen through Browse Printers..., kept as the printer gives it,
    // on the scheduler the test started: `label` the file saved with it. Without the scheduler
    // or the printer the case is marked skipped and goes on without it.
    void ChooseLabelPrinterPaper(std::vector<Past> &past, QString &label)
    {
        if (!Server->why.isEmpty())
            GTEST_SKIP() << "no CUPS scheduler for the label printer: " << Server->why.toStdString();
        ASSERT_TRUE(ProjectEditingAllowed());
        PickNothing();
        auto *change = MainForm->findChild<QPushButton *>(QStringLiteral("ctcmdPropertiesMainPageInfo"));
        ASSERT_TRUE(change);
        QString shownPaper;
        {
            ModalScript script({[&](QWidget *w) {
                                    auto *d = qobject_cast<frmPaperSelection *>(w);
                                    ASSERT_TRUE(d);
                                    d->ctoptPaperSource(1)->click();
                                    ClickLater(d->ctcmdBrowsePrinters());
                                },
                                [&](QWidget *w) {
                                    auto *setup = qobject_cast<frmPrintSetup *>(w);
                                    if (!setup || setup->PrinterList()->findText(QString::fromLatin1(LabelPrinter)) < 0) {
                                        ADD_FAILURE() << "no printer setup of the label printer: " << w->windowTitle().toStdString();
                                        CloseEveryWindowLater();
                                        return;
                                    }
                                    setup->PrinterList()->setCurrentIndex(setup->PrinterList()->findText(QString::fromLatin1(LabelPrinter)));
                                    ASSERT_GE(setup->PaperList()->count(), 1);
                                    setup->PaperList()->setCurrentIndex(0);
                                    setup->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                                },
                                [&](QWidget *w) {
                                    auto *d = qobject_cast<frmPaperSelection *>(w);
                                    ASSERT_TRUE(d);
                                    WhenEnabled(w, [&, d] {
                                        shownPaper = d->lblPrinterInfo(6)->text();
                                        d->Command1(0)->click();
                                    });
                                }});
            change->click();
            EXPECT_TRUE(script.Done());
        }
        EXPECT_TRUE(shownPaper.startsWith(LabelPaper)) << shownPaper.toStdString();
        EXPECT_EQ(PageInfos[1].PrinterName, QString::fromLatin1(LabelPrinter));
        EXPECT_NEAR(PageInfos[1].PaperWidth, 1.125, 0.01);
        EXPECT_NEAR(PageInfos[1].PaperHeight, 3.5, 0.01);
        label = SaveAndOpenAgain(QStringLiteral("label.vdf"));
        EXPECT_EQ(PageInfos[1].PrinterName, QString::fromLatin1(LabelPrinter));
        EXPECT_NEAR(PageInfos[1].PaperWidth, 1.125, 0.01);
        past.push_back({QStringLiteral("a printer's paper of no size"), "FLOORPLANPROPERTIES", QStringLiteral("PAPERWIDTH"), 1040, 0.0});
    }
};

// The saved file with one value changed in its bytes: what `vdftool validate` says of it.
ToolRun ValidateWith(const QString &saved, const Past &p, int n)
{
    DrawingBytes bytes = DrawingBytes::fromFile(saved);
    EXPECT_TRUE(bytes.valid());
    bool found = false;
    bytes.changeRecord(QString::fromLatin1(p.record), [&](QCborMap &m) {
        if (p.renamed.isEmpty()) {
            found = DrawingBytes::SetXProp(m, p.key, p.code, p.value);
            return;
        }
        QCborArray props = m.value(DrawingBytes::XPropsKey).toArray();
        for (qsizetype i = 0; i < props.size(); ++i) {
            QCborArray prop = props.at(i).toArray();
            if (prop.at(0).toString() != p.renamed)
                continue;
            prop[0] = p.key;
            props[i] = prop;
            found = true;
        }
        m[DrawingBytes::XPropsKey] = props;
    });
    EXPECT_TRUE(found) << p.what.toStdString();
    const QString path = saved + QStringLiteral(".past%1.vdf").arg(n);
    EXPECT_TRUE(bytes.save(path));
    return Vdftool({QStringLiteral("validate"), path});
}

} // namespace

TEST_F(RecordBoxesTest, EveryBoxAtItsEndsSavesAndOpensQuietlyAndOneStepPastIsTold)
{
    std::vector<Past> past;
    // Every box at its least (inches), the levels last: the least editing level keeps the
    // project from changes.
    ASSERT_EQ(ProjectInfo.MeasurementScale, 0);
    SetOwnerCard(false, past);
    SetScaleRatio(false, past);
    SetMeasurement(false, past);
    SetRetailPercentage(false, past);
    SetPenSize(false, past);
    AddCircuit(false, past);
    SetGenericPaper(false, past);
    SetAccessLevels(false, past);
    ASSERT_FALSE(HasFatalFailure());
    SaveAndOpenAgain(QStringLiteral("least.vdf"));
    EXPECT_FALSE(ProjectEditingAllowed());
    EXPECT_FALSE(ProjectPrintingAllowed());

    // Every box at its most, in millimetres: editing and printing (the paper's window) allowed
    // first, the passwords last.
    SetAccessLevels(true, past);
    ASSERT_TRUE(ProjectEditingAllowed());
    MainForm->MainMenuExecute(193); // Metric
    ASSERT_EQ(ProjectInfo.MeasurementScale, 1);
    SetOwnerCard(true, past);
    SetScaleRatio(true, past);
    SetMeasurement(true, past);
    SetRetailPercentage(true, past);
    SetPenSize(true, past);
    AddCircuit(true, past);
    SetGenericPaper(true, past);
    SetPasswords(past);
    ASSERT_FALSE(HasFatalFailure());
    const QString most = SaveAndOpenAgain(QStringLiteral("most.vdf"));

    // A label printer's paper, chosen through Browse Printers..., kept as the printer gives it.
    QString label;
    ChooseLabelPrinterPaper(past, label);
    ASSERT_FALSE(HasFatalFailure());

    // One step past each end, in the saved bytes: told by the open's judge, or, for an access
    // level, passed by it without a word.
    int n = 0;
    for (const Past &p : past) {
        SCOPED_TRACE(p.what.toStdString());
        const ToolRun told = ValidateWith(p.what.startsWith(QLatin1String("a printer's")) ? label : most, p, ++n);
        EXPECT_EQ(told.code, p.told ? 1 : 0) << told.err.toStdString();
        if (p.told) {
            EXPECT_TRUE(told.err.contains(QLatin1String(": damaged: "))) << told.err.toStdString();
        }
    }
}
