// Help > Check For Program Updates in the started program, against a server on the loopback
// address: the user hears of a newer version, of none, or that the check could not be made
// and why; a failed check is never reported as "no update".
#include "app/startup/startup.h"
#include "shell/core/product_info.h"
#include "shell/core/settings.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/modal_handler.h"
#include "support/started_program.h"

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

class UpdateCheckCommandTest : public StartedProgramTest
{
};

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
        MainForm->MainMenuExecute(MenuId::CheckForUpdates);
        EXPECT_EQ(boxes.Messages, QStringList{c.message.contains(QLatin1String("%1")) ? c.message.arg(address) : c.message});
    }
}
