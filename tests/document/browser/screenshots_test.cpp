// Pictures of the browser in its view styles, for looking at: runs only when
// QUORVEL_SCREENSHOT_DIR names a folder (for example under xvfb-run with QT_QPA_PLATFORM=xcb).
#include "browser_test_util.h"
#include "support/screenshot.h"

#include <QImage>
#include <QPainter>
#include <QToolButton>

TEST_F(BrowserTest, DISABLED_Screenshots)
{
    // The test only writes pictures when QUORVEL_SCREENSHOT_DIR is set. Otherwise it is skipped.
    const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << kNoScreenshotFolder;
    QDir().mkpath(out);
    const QColor colours[] = {QColor(200, 60, 60), QColor(60, 160, 80), QColor(70, 90, 200), QColor(230, 180, 40)};
    // Four solid images with widths 160, 200, 240 and 280, alternating png and jpg, give the
    // thumbnail view something to show.
    for (int i = 0; i < 4; ++i) {
        QImage image(160 + 40 * i, 120, QImage::Format_RGB32);
        image.fill(colours[i]);
        QPainter p(&image);
        p.setPen(Qt::white);
        p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Photo %1").arg(i + 1));
        p.end();
        image.save(folder + QStringLiteral("/Photo %1.%2").arg(i + 1).arg(i % 2 ? "jpg" : "png"));
    }
    // Empty project files, so the list views have named entries to display.
    for (const char *name : {"Basement.vdf", "Garage Wiring.vdf", "Kitchen Remodel 2024.vdf", "Second Floor.vdf"})
        Touch(folder + QLatin1Char('/') + QString::fromLatin1(name));

    struct Shot
    {
        int button;
        BrowserUse use;
        const char *file;
    };
    BrowserUse all = SaveProjectUse();
    all.filter = QStringLiteral("All Files|*.*");
    all.defaultFilter = QStringLiteral("*");
    BrowserUse folders;
    folders.caption = QStringLiteral("Set Inventory Path");
    folders.mode = frmLoad::ModeFolders;
    folders.flags = 2048;
    folders.filter.clear();
    folders.defaultFilter.clear();
    const std::vector<Shot> shots = {{1, all, "browser-1-large-icons.png"},   {2, all, "browser-2-details.png"},
                                     {3, all, "browser-3-small-icons.png"},   {4, all, "browser-4-list.png"},
                                     {5, all, "browser-5-thumbnails.png"},    {2, BrowserUse(), "browser-open-project.png"},
                                     {2, folders, "browser-folder-mode.png"}};
    for (const Shot &s : shots) {
        // The ViewStyle setting is written before each browser is built. The file names tie
        // buttons 1 to 5 to the five view styles.
        WriteIniSetting(QStringLiteral("Browser"), QStringLiteral("ViewStyle"), QString::number(s.button));
        frmLoad dlg;
        QString path = folder, name = QStringLiteral("Garage");
        bool saved = false;
        RunBrowser(dlg, s.use, path, name, {[&](QWidget *w) {
                       // The condition never becomes true, so this just processes events for the
                       // whole 300 timeout.
                       ProcessUntil([&] { return false; }, 300); // let the tree load
                       saved = w->grab().save(out + QLatin1Char('/') + QString::fromLatin1(s.file));
                       // After the grab, command button 1 is pressed to leave the browser.
                       AsBrowser(w)->Command1_Click(1);
                   }});
        EXPECT_TRUE(saved) << s.file;
    }
}
