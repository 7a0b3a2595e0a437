// Help > Check For Program Updates in the started program, against a server on the loopback
// address: the user hears of a newer version, of none, or that the check could not be made
// and why; a failed check is never reported as "no update".
#include "app/startup/startup.h"
#include "shell/core/product_info.h"
#include "shell/core/settings.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "shell/window/update_buttons.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/user_input.h"
#include "support/window_mouse.h"

#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Answers every request with one HTTP response.
class VersionServer : public QTcpServer
{
public:
    VersionServer(QByteArray body, int status, QByteArray reason) : m_body(std::move(body)), m_status(status), m_reason(std::move(reason))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    s->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + m_reason + "\r\nContent-Length: "
                             + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    QByteArray m_body;
    int m_status;
    QByteArray m_reason;
};

// Takes connections and never answers.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connections << s;
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // The last connection, once the check has made it, and whether the check has ended it.
    bool Connected() const { return !connections.isEmpty() && connections.last() && connections.last()->state() == QAbstractSocket::ConnectedState; }
    bool Ended() const { return !connections.isEmpty() && !Connected(); }
    QList<QPointer<QTcpSocket>> connections;
};

class UpdateCheckCommandTest : public StartedProgramTest
{
};

const QString WaitName = QStringLiteral("UpdateCheckWait");

// The check's wait window while it is shown.
QWidget *CheckWait()
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal->objectName() == WaitName ? modal : nullptr;
}

QByteArray Version(long revision)
{
    return QByteArray::number(ProgramVersionMajor) + "_" + QByteArray::number(ProgramVersionMinor) + "_"
           + QByteArray::number(revision) + "\nhttps://example.com/download\n";
}

} // namespace

TEST_F(UpdateCheckCommandTest, TheUserIsToldWhatTheCheckFoundOrWhyItCouldNotBeMade)
{
    // A port where nothing listens: taken and given back.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    const struct
    {
        const char *what;
        QByteArray body;
        int status;
        QString server; // "" for the test's own server
        QString message;
    } cases[] = {
        {"the same version", Version(ProgramVersionRevision), 200, QString(),
         QStringLiteral("Quorvel: No updates are currently available for the program.")},
        {"no version file on the server", "Not here", 404, QString(),
         QStringLiteral("Check For Program Updates: The program could not check for updates: Error transferring "
                        "%1/QVLD/QVL4U.dat - server replied: Not Found.")},
        {"a page that is no version file", "<html><body>Sign in to the network</body></html>", 200, QString(),
         QStringLiteral("Check For Program Updates: The program could not check for updates: the server's answer "
                        "is not a version file.")},
        {"no server", QByteArray(), 0, nobody,
         QStringLiteral("Check For Program Updates: The program could not check for updates: Connection refused.")},
        // Last: once a newer version is known the command opens its page instead.
        {"a newer version", Version(ProgramVersionRevision + 1), 200, QString(),
         QStringLiteral("Update Available: An update is available for the program. Would you like to go to the "
                        "download page to download it now?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<VersionServer> server;
        QString address = c.server;
        if (address.isEmpty()) {
            server = std::make_unique<VersionServer>(c.body, c.status, c.status == 404 ? "Not Found" : "OK");
            address = server->address();
        }
        WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Update Server"), address);
        ModalHandler boxes(PressButton(QStringLiteral("No")));
        boxes.Leave << WaitName;
        MainForm->MainMenuExecute(MenuId::CheckForUpdates);
        ASSERT_TRUE(ProcessUntil([&] { return !boxes.Messages.isEmpty() && !CheckWait(); }));
        EXPECT_EQ(boxes.Messages, QStringList{c.message.contains(QLatin1String("%1")) ? c.message.arg(address) : c.message});
    }
}

// A server that takes the request and never answers: the command returns at once with its wait
// shown, whose Cancel (the button, Escape, the close box) ends the check and its connection at
// once with nothing more to say; left alone, the check ends at its time limit and says so.
TEST_F(UpdateCheckCommandTest, AServerThatNeverAnswersHoldsNothing)
{
    SilentServer server;
    WriteIniSetting(QStringLiteral("Settings"), QStringLiteral("Update Server"), server.address());
    const struct
    {
        const char *way;
        std::function<void(QWidget *wait)> cancel;
    } ways[] = {
        {"its Cancel button",
         [](QWidget *wait) {
             QPushButton *button = nullptr;
             for (QPushButton *b : wait->findChildren<QPushButton *>())
                 if (b->text() == QLatin1String("Cancel"))
                     button = b;
             ASSERT_TRUE(button);
             const QPointF middle(button->width() / 2.0, button->height() / 2.0);
             SendWindowMouse(button, middle, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
             SendWindowMouse(button, middle, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
         }},
        {"Escape",
         [](QWidget *wait) {
             TapWindowKey(wait->windowHandle(), Qt::Key_Escape);
         }},
        {"the close box", [](QWidget *wait) { wait->windowHandle()->close(); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.way);
        ModalHandler boxes;
        boxes.Leave << WaitName;
        MainForm->MainMenuExecute(MenuId::CheckForUpdates);
        QWidget *wait = CheckWait();
        ASSERT_TRUE(wait) << "the command held on until the check ended";
        ASSERT_TRUE(ProcessUntil([&] { return server.Connected(); }));
        w.cancel(wait);
        EXPECT_FALSE(CheckWait()) << "the wait stayed";
        EXPECT_TRUE(ProcessUntil([&] { return server.Ended(); })) << "the connection stayed open";
        EXPECT_EQ(boxes.Titles, QStringList());
    }

    SetUpdateCheckTimeLimit(500);
    ModalHandler boxes;
    boxes.Leave << WaitName;
    MainForm->MainMenuExecute(MenuId::CheckForUpdates);
    EXPECT_TRUE(CheckWait());
    ASSERT_TRUE(ProcessUntil([&] { return !boxes.Messages.isEmpty(); }));
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Check For Program Updates: The program could not check for "
                                                         "updates: timed out.")});
    EXPECT_FALSE(CheckWait());
    SetUpdateCheckTimeLimit(15000);
}
