// Pictures of the dialogs and of the drawing's context menu, for looking at: runs only when
// QUORVEL_SCREENSHOT_DIR names a folder (for example under xvfb-run with QT_QPA_PLATFORM=xcb).
#include "document/ui/frm_password.h"
#include "document/ui/frm_project_splash.h"
#include "document/ui/frm_scale_ratio_selection.h"
#include "document/ui/frm_version_info.h"
#include "project_ui_test_util.h"
#include "shell/window/frm_popup_menu.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

namespace {
// Adds a helper that saves a widget's picture to the folder named in out.
class ScreenshotsTest : public ProjectUiTest
{
protected:
    // Returns whether the picture was saved, so a failed grab or write fails the EXPECT around it.
    // out must be set before the first call.
    bool Shoot(QWidget *w, const char *file)
    {
        w->show();
        // The condition never holds, so only the 200 limit ends the wait; this lets the widget lay
        // out and paint before it is grabbed.
        ProcessUntil([] { return false; }, 200);
        return w->grab().save(out + QLatin1Char('/') + QString::fromLatin1(file));
    }
    QString out;
};
} // namespace

// The DISABLED_ prefix keeps Google Test from running this unless disabled tests are asked for.
TEST_F(ScreenshotsTest, DISABLED_DialogsAndContextMenu)
{
    out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << kNoScreenshotFolder;
    QDir().mkpath(out);

    for (long type = 1; type <= 3; ++type) {
        frmPassword d;
        // Each of the three dialog types is shown with a stored hash and a typed entry.
        d.Setup(type, HashProjectPassword("OLD"));
        d.Text1(0)->setText("SECRET");
        const QString file = QStringLiteral("password-%1.png").arg(type);
        EXPECT_TRUE(Shoot(&d, file.toLatin1().constData()));
    }

    QImage logo(220, 90, QImage::Format_RGB32);
    logo.fill(QColor(20, 70, 150));
    QPainter p(&logo);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Sans"), 20, QFont::Bold));
    p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Bright Sparks"));
    p.end();
    const QString logoFile = home.file("logo.png");
    ASSERT_TRUE(logo.save(logoFile));
    // The logo must be in place before the version dialogs are built; ASSERT stops the test if it
    // is not.
    ASSERT_TRUE(SetVersionInfoImage(logoFile).ok());

    {
        frmVersionInfo d;
        d.Setup(1, 0, "Ann Owner", "Bright Sparks Electric", "12 Main Street", "Springfield", "", "", "555-0100",
                "ann@example.com", "www.brightsparks.example", "Dave Designer", "2024-05-01", 1);
        EXPECT_TRUE(Shoot(&d, "owner-information.png"));
    }
    for (long type = 2; type <= 4; ++type) {
        frmVersionInfo d;
        // Only type 4 gets a value with bits 3 and 9 set; the others get 1.
        d.Setup(type, type == 4 ? ((1 << 3) | (1 << 9)) : 1, "", "", "", "", "", "", "", "", "", "", "", 0);
        const QString file = QStringLiteral("access-level-%1.png").arg(type);
        EXPECT_TRUE(Shoot(&d, file.toLatin1().constData()));
    }
    {
        frmProjectSplash s;
        s.Setup("Ann Owner", "Bright Sparks Electric", "12 Main Street", "Springfield", "", "", "555-0100",
                "ann@example.com", "www.brightsparks.example");
        EXPECT_TRUE(Shoot(&s, "project-splash.png"));
    }
    for (long scale : {0L, 1L}) {
        ProjectInfo.MeasurementScale = scale;
        // Each scale gets a ratio of its own so both option lists are pictured.
        ProjectInfo.ScaleRatio[1] = scale ? 250 : 30;
        frmScaleRatioSelection d;
        EXPECT_TRUE(Shoot(&d, scale ? "scale-ratio-metric.png" : "scale-ratio-us.png"));
    }

    // The context menu over the main window, with a selection and a ruler on the page.
    CommandServices.SelectionObjectCount = [] { return 2L; };
    CommandServices.SelectionHasOnlyPlainObjects = [] { return true; };
    CommandServices.IsRulerShown = [](long r) { return r == 0; };
    MainServices.CountEntitiesByFilter = [](const QStringList &, const QStringList &) { return 4L; };
    MainServices.SelectedTreeCategory = [] { return std::make_pair(1L, 4L); };
    MainServices.TreeNodeCaption = [](long, long) { return QStringLiteral("Power"); };
    ASSERT_TRUE(ShowActive());
    bool saved = false;
    // ShowDrawingContextMenu does not return while its menu is open, since saved is checked right
    // after it. The grab is therefore queued on a zero-delay timer that runs inside that call. The
    // timer waits for the popup, takes the picture, then closes the menu so the call can return.
    QTimer::singleShot(0, [&] {
        ProcessUntil([] { return QApplication::activePopupWidget() != nullptr; });
        ProcessUntil([] { return false; }, 200);
        if (QWidget *menu = QApplication::activePopupWidget()) {
            // The window with the menu over it, as the user sees them.
            QImage shot = MainForm->grab().toImage();
            QPainter painter(&shot);
            // The popup is a separate window and is missing from the main window's grab. It is
            // painted over the grab at its global position mapped into window coordinates.
            painter.drawPixmap(MainForm->mapFromGlobal(menu->pos()), menu->grab());
            painter.end();
            saved = shot.save(out + QStringLiteral("/context-menu.png"));
            menu->close();
        }
    });
    ShowDrawingContextMenu(10, 1, MainForm->mapToGlobal(QPoint(500, 300)));
    EXPECT_TRUE(saved);
}
