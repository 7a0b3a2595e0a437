// File > Export > as PDF in the running program: the dialog as the user fills it, the files
// it leaves and the messages it shows, read back by poppler.
#include "app/export/program_export.h"

#include <QCheckBox>
#include <QFile>
#include <QSaveFile>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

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

// A password longer than the old box's 30 characters is taken whole where the level keeps it
// (the file opens with it, and with no shorter part of it), and refused with the limit named
// where the level would cut it short.
TEST_F(ExportFromTheProgram, ALongPasswordIsTakenWholeOrRefusedWithTheLimitNamed)
{
    DrawOnPageOne(2, QStringLiteral("DOCUMENT"));
    const QString password = QStringLiteral("correct-horse-battery-staple-40-chars-ok");
    ASSERT_EQ(password.size(), 40);
    const auto exportWith = [&](const QString &base, int level) {
        ExportAsPdf([&](frmExportPageSelection &dlg) {
            if (!dlg.PageCheck(2, 1)->isChecked())
                dlg.PageCheck(2, 1)->click();
            dlg.SetFolderInUse(out());
            dlg.txtBaseFileName(1)->setText(base);
            Type(dlg.txtUserPassword(0), password);
            Type(dlg.txtUserPassword(1), password);
            dlg.ctcomboEncryptLevel()->setCurrentIndex(level);
        });
    };

    exportWith(QStringLiteral("Bid"), 3); // 256-bit AES
    const QString file = out() + QStringLiteral("/Bid_Document1.PDF");
    ASSERT_TRUE(QFile::exists(file)) << messages.join(QLatin1Char('|')).toStdString();
    Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant()); // refused passwords
    EXPECT_TRUE(Poppler::Document::load(file)->isLocked());
    EXPECT_TRUE(Poppler::Document::load(file, QByteArray(), password.left(30).toUtf8())->isLocked());
    EXPECT_FALSE(Poppler::Document::load(file, QByteArray(), password.toUtf8())->isLocked());

    messages.clear();
    exportWith(QStringLiteral("Old"), 0); // 128-bit RC4
    EXPECT_FALSE(QFile::exists(out() + QStringLiteral("/Old_Document1.PDF")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Password Too Long: The User Password has 40 characters, and 128-bit "
                                                   "encryption takes at most 32. Type a shorter password, or choose a "
                                                   "256-bit AES encryption level.")});
    MainDrawing().setModified(false); // no save question on the way out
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

// A page exported into a folder no one may write (the system's own, root included) names the
// file, the folder and the system's reason, not a file held open by another program.
TEST_F(ExportFromTheProgram, APageThatCannotBeSavedSaysWhereAndWhy)
{
    const QString folder = QStringLiteral("/sys");
    {
        QSaveFile probe(folder + QStringLiteral("/probe.pdf"));
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder must refuse every writer";
    }
    DrawOnPageOne(2, QStringLiteral("DOCUMENT"));
    ExportAsPdf([&](frmExportPageSelection &dlg) {
        if (!dlg.PageCheck(2, 1)->isChecked())
            dlg.PageCheck(2, 1)->click();
        dlg.SetFolderInUse(folder);
        dlg.txtBaseFileName(1)->setText(QStringLiteral("Bid"));
    });
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("An error occurred while trying to save the PDF file:\n\nFile: "
                                                    "Bid_Document1.PDF\nFolder: /sys\nReason: Permission denied.")))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QLatin1String("another program"))) << messages[0].toStdString();
    MainDrawing().setModified(false); // no save question on the way out
}
