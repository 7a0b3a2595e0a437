/*
 * Drives toolbar button 35 and menu item 264, which either check for program updates or lead to a
 * download page. SetUpdateButtons switches between the plain check look (state 0, empty toolbar
 * Tag) and the update-available look (any other state). State 1 also stores the address in the
 * toolbar's Tag and starts a blink. The Tag is the shared state: a click with an empty Tag starts
 * a server check behind a modal wait window, while a click with a Tag opens that address. The
 * toolbar only reaches these handlers after InstallUpdateButtonHandlers has put them into
 * MainServices.
 */
#include "shell/window/update_buttons.h"

#include "shell/core/update_check.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_toolbar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Created on first use by Timer(), owned by the application object.
QTimer *BlinkTimer = nullptr;
// Ticks since the blink began. Reset by SetUpdateButtons and StopBlinking.
int BlinkTicks = 0;
// The image number now on button 35. UpdateBlinkTick alternates on it.
int CurrentImage = 35;
// Replaceable through SetOpenAddressHook. By default the address is opened with the desktop's
// handler for URLs.
void (*OpenAddress)(const QString &) = [](const QString &a) { QDesktopServices::openUrl(QUrl(a)); };
// Milliseconds allowed for a check, passed to StartUpdateCheck. Changed by
// SetUpdateCheckTimeLimit.
int CheckTimeLimitMs = 15000;
// The wait window of the check the command started; none while no check runs.
QPointer<QDialog> CheckWait;

// Image 36 is the button's blink phase (a plain highlighted globe), 37 the steady
// update-available look (the globe with an orange badge).
QIcon UpdateImage(int number)
{
    // Image 35 is the toolbar's own image. Images 36 and 37 are drawn here on a 24-pixel square.
    if (number == 35)
        return MainToolbar::DefaultImage(35);
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 70, 140), 1.2));
    p.setBrush(number == 36 ? QColor(255, 240, 150) : QColor(120, 180, 240));
    p.drawEllipse(QPointF(10.5, 10.5), 8, 8);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(10.5, 10.5), 3.5, 8);
    p.drawLine(QPointF(2.5, 10.5), QPointF(18.5, 10.5));
    // Only image 37 carries the badge: an orange circle at the lower right with a white stroke and
    // dot.
    if (number == 37) {
        p.setPen(QPen(QColor(150, 60, 0), 1));
        p.setBrush(QColor(255, 140, 0));
        p.drawEllipse(QPointF(17.5, 17.5), 5.5, 5.5);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 18));
        p.drawPoint(QPointF(17.5, 20.5));
    }
    return QIcon(pm);
}

void ShowImage(int number)
{
    // Recorded even when there is no toolbar, so the blink keeps alternating.
    CurrentImage = number;
    if (MainForm && MainForm->ctToolBar1())
        MainForm->ctToolBar1()->SetImage(35, UpdateImage(number));
}

QTimer *Timer()
{
    if (!BlinkTimer) {
        BlinkTimer = new QTimer(qApp);
        QObject::connect(BlinkTimer, &QTimer::timeout, [] { UpdateBlinkTick(); });
    }
    return BlinkTimer;
}

void StopBlinking()
{
    Timer()->stop();
    BlinkTicks = 0;
}

// Pressing the button while it blinks with a stored address stops the blink. State 2 then shows
// the steady look and leaves the Tag in place.
void UpdateButtonDown()
{
    if (MainForm && !MainForm->ctToolBar1()->Tag.isEmpty() && Timer()->isActive()) {
        StopBlinking();
        SetUpdateButtons(2, QString());
    }
}

// What the command's check found, told once its wait window has gone.
void ShowCheckResult(const UpdateCheckResult &check)
{
    if (!MainForm)
        return;
    // On failure the buttons are left as they were.
    if (!check.Failure.isEmpty()) {
        ShowMessageBox(QStringLiteral("The program could not check for updates: %1.").arg(check.Failure),
                       MsgExclamation, QStringLiteral("Check For Program Updates"));
        return;
    }
    const QString address = check.Address;
    if (address.isEmpty()) {
        ShowMessageBox(QStringLiteral("No updates are currently available for the program."), MsgInformation);
        return;
    }
    // State 2 shows the update-available look without blinking. The Tag is then set here, so the
    // next click opens the address instead of checking again.
    SetUpdateButtons(2, QString());
    MainForm->ctToolBar1()->Tag = address;
    if (ShowMessageBox(QStringLiteral("An update is available for the program. Would you like to go to the "
                                      "download page to download it now?"),
                       MsgQuestion | MsgYesNo, QStringLiteral("Update Available"))
        == MsgResultYes)
        OpenAddress(address);
}

// The check runs while the event loop goes on; its wait window, modal as a message box is,
// takes the user's Cancel (its button, Escape, the close box), which ends the check at once.
// The handler returns at once: no loop waits for the server.
void StartCommandCheck()
{
    if (CheckWait)
        return; // one check at a time (the window is modal: only a caller in code gets here)
    auto *wait = new QDialog(MainForm);
    wait->setObjectName(QStringLiteral("UpdateCheckWait"));
    wait->setWindowTitle(QStringLiteral("Check For Program Updates"));
    wait->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    wait->setWindowModality(Qt::ApplicationModal);
    // Closing the window deletes it, and CheckWait, being a QPointer, becomes null.
    wait->setAttribute(Qt::WA_DeleteOnClose);
    wait->setFont(DialogFont(8.25));
    auto *column = new QVBoxLayout(wait);
    column->addWidget(new QLabel(QStringLiteral("Checking for program updates..."), wait));
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), wait);
    cancel->setDefault(true);
    row->addWidget(cancel);
    column->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, wait, &QDialog::reject);
    CheckWait = wait;
    // The result callback clears CheckWait and drops the rejected connection before closing the
    // window. Otherwise closing the window would run the cancel function for a check that has
    // already finished.
    const std::function<void()> cancelCheck = StartUpdateCheck(
        [](const UpdateCheckResult &check) {
            if (QDialog *shown = CheckWait.data()) {
                CheckWait = nullptr;
                QObject::disconnect(shown, &QDialog::rejected, nullptr, nullptr);
                shown->accept();
            }
            ShowCheckResult(check);
        },
        CheckTimeLimitMs);
    // A Cancel from the user clears CheckWait and ends the check through the function
    // StartUpdateCheck returned.
    QObject::connect(wait, &QDialog::rejected, wait, [cancelCheck] {
        CheckWait = nullptr;
        cancelCheck();
    });
    wait->show();
}

void UpdateButtonClick()
{
    if (!MainForm)
        return;
    MainToolbar *bar = MainForm->ctToolBar1();
    if (bar->Tag.trimmed().isEmpty()) {
        StartCommandCheck();
        return;
    }
    StopBlinking();
    SetUpdateButtons(2, QString());
    OpenAddress(bar->Tag);
}
} // namespace

void SetUpdateButtons(long state, const QString &address)
{
    // A negative state acts as its magnitude, so -1 behaves like 1.
    state = std::labs(state);
    const QString addr = address.trimmed();
    // Every call restarts the blink from its first tick with a 750 ms interval.
    BlinkTicks = 0;
    Timer()->setInterval(750);
    MainToolbar *bar = MainForm ? MainForm->ctToolBar1() : nullptr;
    CommandBars *menu = MainForm ? MainForm->commandbarMainMenu() : nullptr;
    if (state != 0) {
        ShowImage(37);
        if (bar)
            bar->SetToolTip(35, QStringLiteral("Program updates are available. Click this button to go to the download "
                                               "page now."));
        // The menu may lack item 264, so its caption is changed only when the item is found.
        if (menu && menu->FindControl(264))
            menu->SetCaption(264, QStringLiteral("Go To The Download Page To Get The Latest Update..."));
        // Only state 1 stores the address. State 2 leaves the Tag as it was.
        if (state == 1 && bar)
            bar->Tag = addr;
    } else {
        ShowImage(35);
        if (bar) {
            bar->SetToolTip(35, QStringLiteral("Click to check for program updates"));
            bar->Tag.clear();
        }
        if (menu && menu->FindControl(264))
            menu->SetCaption(264, QStringLiteral("Check For Program Updates..."));
    }
    if (state == 1)
        Timer()->start();
    else
        Timer()->stop();
}

// Odd ticks show 36 for 700 ms and even ticks show 37 for 1400 ms. Example: the first tick comes
// 750 ms after the start. Ticks 1 to 28 add 14 × 700 + 14 × 1400 ms, and tick 29 stops the timer
// on image 37, about 30.15 s after the start.
void UpdateBlinkTick()
{
    ++BlinkTicks;
    if (BlinkTicks > 28) {
        ShowImage(37);
        Timer()->stop();
        return;
    }
    if (CurrentImage == 36) {
        ShowImage(37);
        Timer()->setInterval(1400);
    } else {
        ShowImage(36);
        Timer()->setInterval(700);
    }
}

int UpdateBlinkTicks() { return BlinkTicks; }
bool UpdateBlinkRunning() { return Timer()->isActive(); }
int UpdateButtonImage() { return CurrentImage; }

// Until this runs, MainServices holds no update handlers for button 35.
void InstallUpdateButtonHandlers()
{
    MainServices.UpdateButtonDown = UpdateButtonDown;
    MainServices.UpdateButtonClick = UpdateButtonClick;
}

void SetOpenAddressHook(void (*open)(const QString &)) { OpenAddress = open; }
void SetUpdateCheckTimeLimit(int ms) { CheckTimeLimitMs = ms; }
