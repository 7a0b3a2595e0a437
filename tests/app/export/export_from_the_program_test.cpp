// File > Export > as PDF in the running program: the dialog as the user fills it, the files
// it leaves and the messages it shows, read back by poppler.
#include "app/startup/startup.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "output/ui/frm_export_page_selection.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/frm_main.h"
#include "support/startup_home.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <functional>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ExportFromTheProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareStartupHome(home);
        env = QuietStartupEnvironment();
        ASSERT_EQ(Main(env), StartupResult::Running);
        QDir().mkpath(out());
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
        ForgetStartupHome();
    }
    QString out() const { return home.file("exported"); }
    QString programFiles() const { return home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files"); }

    // A rectangle inside page 1 of a category, on its layer.
    void DrawOnPageOne(long category, const QString &layer)
    {
        std::vector<PageRect> pages;
        LoadPageBoundaries(category, pages);
        ASSERT_GT(pages.size(), 1u);
        auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
        rect->setLayerName(layer);
        rect->setInsertionPoint({pages[1].MinX + 2, pages[1].MinY + 2});
        rect->setWidth(3);
        rect->setHeight(2);
        rect->setPenColor(vd::Color::index(1));
        rect->setFillMode(1);
        rect->setFillColor(vd::Color::index(1));
        MainDrawing().add(rect);
    }

    // Runs File > Export > as PDF; fill() works the dialog once it is up, then "Export Selected
    // Pages" is pressed; every message box shown on the way is kept and closed.
    void ExportAsPdf(const std::function<void(frmExportPageSelection &)> &fill)
    {
        bool filled = false, pressed = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<frmMsgBox *>(modal)) {
                messages << box->windowTitle() + QStringLiteral(": ") + box->Text1()->toPlainText().trimmed();
                box->close();
            } else if (auto *dlg = qobject_cast<frmExportPageSelection *>(modal)) {
                // Filled once; a dialog still open afterwards is a failure, not a hang.
                if (filled) {
                    if (pressed) // still open after the export: closed, and the checks below fail
                        dlg->done(QDialog::Rejected);
                    return;
                }
                filled = true;
                fill(*dlg);
                // Pressed from the event loop, so this timer goes on closing the messages.
                QTimer::singleShot(0, dlg, [dlg, &pressed] {
                    dlg->Command1(0)->click();
                    pressed = true;
                });
            }
        });
        driver.start(0);
        MainForm->MainMenuExecute(114);
        EXPECT_TRUE(filled);
    }

    // Key by key, as typed.
    static void Type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }

    TempHome home;
    StartupEnvironment env;
    QStringList messages;
};

} // namespace

TEST_F(ExportFromTheProgram, APasswordProtectedPageOpensOnlyWithItsPassword)
{
    DrawOnPageOne(2, QStringLiteral("DOCUMENT"));
    ExportAsPdf([this](frmExportPageSelection &dlg) {
        if (!dlg.PageCheck(2, 1)->isChecked())
            dlg.PageCheck(2, 1)->click();
        dlg.SetFolderInUse(out());
        dlg.txtBaseFileName(1)->setText(QStringLiteral("Bid"));
        Type(dlg.txtUserPassword(0), QStringLiteral("client7"));
        Type(dlg.txtUserPassword(1), QStringLiteral("client7"));
        Type(dlg.txtMasterPassword(0), QStringLiteral("Owner42"));
        Type(dlg.txtMasterPassword(1), QStringLiteral("Owner42"));
        dlg.ctcomboEncryptLevel()->setCurrentIndex(3);
        // Permissions are ticks: copy allowed, printing not.
        for (QCheckBox *box : dlg.findChildren<QCheckBox *>()) {
            if ((box->text() == QLatin1String("Copy")) != box->isChecked()
                && (box->text() == QLatin1String("Copy") || box->text() == QLatin1String("Print")))
                box->click();
        }
        EXPECT_TRUE(dlg.Command1(0)->isEnabled());
    });
    const QString file = out() + QStringLiteral("/Bid_Document1.PDF");
    ASSERT_TRUE(QFile::exists(file)) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Exporting: The selected pages were successfully exported.")))
        << messages.join(QLatin1Char('|')).toStdString();

    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant()); // refused passwords
    EXPECT_TRUE(Poppler::Document::load(file)->isLocked());
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file, QByteArray(), "client7");
    ASSERT_FALSE(doc->isLocked());
    EXPECT_FALSE(doc->okToPrint());
    EXPECT_TRUE(doc->okToCopy());
    EXPECT_FALSE(Poppler::Document::load(file, "Owner42", QByteArray())->isLocked());

    // The passwords are nowhere but in the user's head: not in the settings, not in the log.
    MainDrawing().setModified(false); // no save question on the way out
    MainForm->close();
    for (const QString &path : {programFiles() + QStringLiteral("/Library.dat"),
                                programFiles() + QStringLiteral("/QVL4 Activity Log File.log")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = f.readAll();
        EXPECT_FALSE(text.contains("client7")) << path.toStdString();
        EXPECT_FALSE(text.contains("Owner42")) << path.toStdString();
    }
}

TEST_F(ExportFromTheProgram, EveryPageTickedWithOneDrawnWritesOneFileAndNamesTheEmptyOnes)
{
    DrawOnPageOne(1, QStringLiteral("FLOORPLAN"));
    QStringList empties;
    ExportAsPdf([&](frmExportPageSelection &dlg) {
        for (long c = 1; c <= 6; ++c) {
            if (!dlg.SelectAllButton(c)->isEnabled())
                continue;
            if (dlg.SelectAllButton(c)->text() == QLatin1String("Select All"))
                dlg.SelectAllButton(c)->click();
            for (long p = 1; p <= long(PageInfos[size_t(c)].Columns) * PageInfos[size_t(c)].Rows; ++p) {
                if (c != 1 || p != 1)
                    empties << QStringLiteral("Page %1 of ").arg(p) + GETDESCRIPTIONFORCATEGORYTYPE(c, 0)
                                   + QStringLiteral(" was empty and was not exported.");
            }
        }
        dlg.SetFolderInUse(out());
        dlg.txtBaseFileName(1)->setText(QStringLiteral("House"));
    });
    ASSERT_FALSE(empties.isEmpty());
    EXPECT_EQ(QDir(out()).entryList(QDir::Files), QStringList({"House_Floorplan1.PDF"}));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("Exporting: The selected pages were successfully exported.\n\n")
                                   + empties.join(QLatin1Char('\n')));
}
