/*
 * Checks the splash window's version caption, its size and its three-second timer, and that a key,
 * a click on the window or on its version label, or the timer hides it. It also checks that the
 * About dialog shows the dotted version and the edition with OK centred, and that OK ends exec()
 * with Accepted.
 */
#include "shell/dialogs/about.h"
#include "shell/core/product_info.h"
#include "shell/dialogs/splash.h"

#include "dialog_test_util.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(SplashTest, VersionHasNoPointBetweenMinorAndRevision)
{
    // Minor and revision are joined without a point: 5, 0, 12 gives "Version 5.012", not "5.0.12".
    EXPECT_EQ(frmSplash::VersionCaption(4, 1, 8), "Version 4.18");
    EXPECT_EQ(frmSplash::VersionCaption(5, 0, 12), "Version 5.012");
    frmSplash splash;
    EXPECT_EQ(splash.lblVersion()->text(), "Version 4.18");
    EXPECT_EQ(splash.size(), QSize(640, 489));
    EXPECT_EQ(splash.Timer1.interval(), 3000);
}

TEST(SplashTest, HidesAtAKeyOrAClick)
{
    {
        frmSplash splash;
        splash.show();
        SendKey(&splash, Qt::Key_U, "u");
        EXPECT_FALSE(splash.isVisible());
    }
    {
        frmSplash splash;
        splash.show();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&splash, &press);
        EXPECT_FALSE(splash.isVisible());
    }
    {
        // A click on the version label reaches the window too.
        frmSplash splash;
        splash.show();
        const QPoint p = splash.lblVersion()->geometry().center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // The press goes to the label under the point when there is one, as a real click would,
        // and to the window otherwise.
        QWidget *target = splash.childAt(p) ? splash.childAt(p) : &splash;
        QApplication::sendEvent(target, &press);
        EXPECT_FALSE(splash.isVisible());
    }
}

TEST(SplashTest, TimerHidesItAndKeepsRunning)
{
    frmSplash splash;
    // With interval 0 the timer fires on the next turn of the event loop, so the test needs no
    // three-second wait.
    splash.Timer1.setInterval(0);
    splash.Timer1.start();
    splash.show();
    ASSERT_TRUE(ProcessUntil([&] { return !splash.isVisible(); }));
    // Hiding the splash does not stop its timer.
    EXPECT_TRUE(splash.Timer1.isActive());
}

TEST(AboutTest, ShowsVersionWithPointsAndEdition)
{
    frmAbout about;
    about.Setup(ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision, "Standard Edition");
    EXPECT_EQ(about.windowTitle(), "About Quorvel");
    EXPECT_EQ(about.VersionValue()->text(), "4.1.8");
    EXPECT_EQ(about.ProgramValue()->text(), "Standard Edition");
    EXPECT_FALSE(about.TextBlock()->text().isEmpty());
    EXPECT_TRUE(about.Notice()->text().isEmpty());
    const QPushButton *ok = about.Command1();
    // The OK button's centre must lie within one pixel of the dialog's horizontal centre.
    EXPECT_NEAR(ok->x() + ok->width() / 2.0, about.width() / 2.0, 1);
    EXPECT_LE(ok->geometry().bottom(), about.height());
}

TEST(AboutTest, OkCloses)
{
    frmAbout about;
    about.Setup(4, 1, 8, "Standard Edition");
    // exec() blocks, so the click is queued to run inside its event loop.
    QTimer::singleShot(0, &about, [&] { about.Command1()->click(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}

} // namespace
