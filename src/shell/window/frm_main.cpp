#include "shell/window/frm_main.h"

#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "shell/dialogs/message_box.h"
#include "shell/startup/standins.h"

#include <QCloseEvent>
#include <QLabel>

frmMain *MainForm = nullptr;
std::function<bool()> frmMain::DocumentModified = [] { return false; };
std::function<long()> frmMain::SaveCurrentProject = [] { return 0L; };

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quorvel 4.0 [ New File ]"));
    auto *canvas = new QLabel(this);
    canvas->setAlignment(Qt::AlignCenter);
    canvas->setStyleSheet(QStringLiteral("background: #808080; color: white;"));
    canvas->setText(QStringLiteral("Quorvel 4.0"));
    setCentralWidget(canvas);
    timerUtility.setSingleShot(true);
    connect(&timerUtility, &QTimer::timeout, this, &frmMain::UtilityTimerTick);
}

void frmMain::StartUtilityTimer(long action, long interval)
{
    timerUtility.stop();
    timerUtility.setInterval(int(interval));
    timerUtility.setProperty("Tag", QString::number(action));
    timerUtility.start();
}

void frmMain::UtilityTimerTick()
{
    const long action = timerUtility.property("Tag").toString().toLong();
    timerUtility.stop();
    switch (action) {
    case 5:
        StandIn(QStringLiteral("Open smart block editor"));
        break;
    case 99:
        close();
        break;
    default:
        break;
    }
}

bool frmMain::QueryUnload()
{
    if (DocumentModified && DocumentModified()) {
        const long answer = ShowMessageBox(
            QStringLiteral("The current drawing has been modified. Would you like to save the changes before exiting?"),
            MsgYesNoCancel | MsgQuestion, QStringLiteral("Save Changes"));
        if (answer == MsgResultYes) {
            if (SaveCurrentProject && SaveCurrentProject() != 0)
                return false;
        } else if (answer != MsgResultNo) {
            return false;
        }
    }
    StandIn(QStringLiteral("Finish an unfinished drawing object"));
    return true;
}

void frmMain::Unload()
{
    SaveRegistryInfo();
    StandIn(QStringLiteral("Store ruler positions and ruler settings"));
    StandIn(QStringLiteral("Release the drawing tool styles, symbol cursor and selection set"));
    m_unloaded = true;
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}
