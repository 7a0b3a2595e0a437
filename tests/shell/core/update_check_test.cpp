#include "shell/core/log.h"
#include "shell/core/settings.h"
#include "shell/core/update_check.h"

#include "support/process_until.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QPointer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

TEST(UpdateCheck, VersionFileCases)
{
    struct Case
    {
        const char *file;
        long major, minor, revision;
        const char *result;
    };
    const char *page = "https://example.com/download";
    const Case cases[] = {
        {"4_1_9\nhttps://example.com/download\n", 4, 1, 8, page},
        {"4_2_0\r\nhttps://example.com/download\r\n", 4, 1, 8, page},
        {"4_1_10\nhttps://example.com/download", 4, 1, 8, page},
        {"4_2_1\nhttps://example.com/download", 4, 1, 10, page}, // compared as numbers, not joined digits
        {"4_1_8\nhttps://example.com/download", 4, 1, 8, ""},    // same
        {"4_1_7\nhttps://example.com/download", 4, 1, 8, ""},    // older
        {"5_0_0\nhttps://example.com/download", 4, 1, 8, ""},    // another major version
        {"04_2_0\nhttps://example.com/download", 4, 1, 8, ""},   // major compared as text
        {"4_1\nhttps://example.com/download", 4, 1, 8, ""},
        {"", 4, 1, 8, ""},
        {"4_x_9\nhttps://example.com/download", 4, 1, 8, ""},
        {"4_1_9\nfile:///etc/passwd", 4, 1, 8, ""},              // only web addresses are opened
        {"4_1_9\njavascript:alert(1)", 4, 1, 8, ""},
        {"4_1_9\n/relative/page", 4, 1, 8, ""},
        {"4_1_9", 4, 1, 8, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseVersionFile(c.file, c.major, c.minor, c.revision), QString(c.result)) << c.file;
}

namespace {
// Answers every request on the loopback address with one fixed HTTP response.
class OneFileServer : public QTcpServer
{
public:
    // `announced` > 0 claims a longer body than is sent and keeps the connection open.
    explicit OneFileServer(QByteArray body, int status = 200, qsizetype announced = 0)
        : m_body(std::move(body)), m_status(status), m_announced(announced)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    requests << s->readAll();
                    const QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: "
                                             + QByteArray::number(m_announced > 0 ? m_announced : m_body.size())
                                             + "\r\nConnection: close\r\n\r\n" + m_body;
                    s->write(reply);
                    if (m_announced == 0)
                        s->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QList<QByteArray> requests;

private:
    QByteArray m_body;
    int m_status;
    qsizetype m_announced;
};

// What a check found, waited for from the test's loop.
UpdateCheckResult CheckForUpdates(int timeoutMs)
{
    std::optional<UpdateCheckResult> found;
    StartUpdateCheck([&found](const UpdateCheckResult &r) { found = r; }, timeoutMs);
    EXPECT_TRUE(ProcessUntil([&found] { return found.has_value(); }, timeoutMs + WaitLimitMs));
    return found.value_or(UpdateCheckResult{QString(), QStringLiteral("no answer")});
}
} // namespace

TEST(UpdateCheck, FetchesFromTheConfiguredServer)
{
    QTemporaryDir dir;
    LoadSettingsFile(dir.filePath("Library.dat"));
    {
        OneFileServer server("4_9_9\nhttps://example.com/new\n");
        WriteIniSetting("Settings", "Update Server", server.address());
        const UpdateCheckResult result = CheckForUpdates(5000);
        EXPECT_EQ(result.Address, "https://example.com/new");
        EXPECT_EQ(result.Failure, "");
        ASSERT_FALSE(server.requests.isEmpty());
        EXPECT_TRUE(server.requests[0].startsWith("GET /QVLD/QVL4U.dat "));
    }
    {
        // The program's own version: a check made, with nothing newer.
        OneFileServer server("4_1_8\nhttps://example.com/new\n");
        WriteIniSetting("Settings", "Update Server", server.address());
        const UpdateCheckResult result = CheckForUpdates(5000);
        EXPECT_EQ(result.Address, "");
        EXPECT_EQ(result.Failure, "");
    }
    {
        // An answer too large for a version file is cut, and logged as such, not as a timeout.
        const QString logPath = dir.filePath("activity.log");
        WriteLog(StandardLog(), QStringLiteral("start"), logPath, true, 0);
        OneFileServer large(QByteArray(100 * 1024, 'x'), 200, 1 << 20);
        WriteIniSetting("Settings", "Update Server", large.address());
        const UpdateCheckResult result = CheckForUpdates(5000);
        EXPECT_EQ(result.Address, "");
        EXPECT_TRUE(result.Failure.contains("larger than 64 KiB")) << result.Failure.toStdString();
        QFile log(logPath);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray lines = log.readAll();
        ResetLogTable();
        EXPECT_TRUE(lines.contains("Update check: the answer was larger than 64 KiB")) << lines.constData();
        EXPECT_FALSE(lines.contains("timed out")) << lines.constData();
    }
    // Every check that could not be made says why, and finds no update.
    struct Failing
    {
        const char *what;
        std::function<QString()> serve; // the server address to set
        const char *cause;
    };
    std::unique_ptr<OneFileServer> server;
    const Failing failing[] = {
        {"missing file",
         [&] {
             server = std::make_unique<OneFileServer>("not here", 404);
             return server->address();
         },
         "server replied"},
        {"no version file",
         [&] {
             server = std::make_unique<OneFileServer>("<html><body>Welcome</body></html>");
             return server->address();
         },
         "the server's answer is not a version file"},
        {"empty answer",
         [&] {
             server = std::make_unique<OneFileServer>("");
             return server->address();
         },
         "the server's answer is not a version file"},
        {"nothing listens", [] { return QStringLiteral("http://127.0.0.1:1"); }, "refused"},
        {"no web address", [] { return QStringLiteral("ftp://127.0.0.1"); }, "is not a web address"},
    };
    for (const Failing &f : failing) {
        WriteIniSetting("Settings", "Update Server", f.serve());
        const UpdateCheckResult result = CheckForUpdates(2000);
        EXPECT_EQ(result.Address, "") << f.what;
        EXPECT_TRUE(result.Failure.contains(QString::fromLatin1(f.cause))) << f.what << ": " << result.Failure.toStdString();
    }
}

namespace {
// Takes requests and answers only when told to: a slow server.
class HeldServer : public QTcpServer
{
public:
    HeldServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    waiting << s;
                });
        });
    }
    void answer(const QByteArray &body)
    {
        for (QTcpSocket *s : waiting) {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            s->disconnectFromHost();
        }
        waiting.clear();
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QList<QTcpSocket *> waiting;
};
} // namespace

// The check returns at once; the answer arrives later through the event loop, a server that
// never answers ends in "timed out" at the limit, and a cancelled check ends its connection at
// once and reports nothing.
TEST(UpdateCheck, StartingTheCheckNeverWaitsForTheServer)
{
    QTemporaryDir dir;
    LoadSettingsFile(dir.filePath("Library.dat"));
    HeldServer server;
    WriteIniSetting("Settings", "Update Server", server.address());

    std::optional<UpdateCheckResult> answer;
    StartUpdateCheck([&](const UpdateCheckResult &a) { answer = a; }, 20000);
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(ProcessUntil([&] { return !server.waiting.isEmpty(); }));
    EXPECT_FALSE(answer.has_value());
    server.answer("4_9_9\nhttps://example.com/new\n");
    ASSERT_TRUE(ProcessUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->Address, "https://example.com/new");

    std::optional<UpdateCheckResult> silent;
    StartUpdateCheck([&](const UpdateCheckResult &a) { silent = a; }, 300);
    EXPECT_FALSE(silent.has_value());
    ASSERT_TRUE(ProcessUntil([&] { return silent.has_value(); }));
    EXPECT_EQ(silent->Address, "");
    EXPECT_EQ(silent->Failure, "timed out");

    server.waiting.clear();
    bool called = false;
    const std::function<void()> cancel = StartUpdateCheck([&](const UpdateCheckResult &) { called = true; }, 20000);
    ASSERT_TRUE(ProcessUntil([&] { return !server.waiting.isEmpty(); }));
    const QPointer<QTcpSocket> connection = server.waiting.first();
    cancel();
    EXPECT_TRUE(ProcessUntil([&] { return !connection || connection->state() == QAbstractSocket::UnconnectedState; }))
        << "the connection stayed open";
    EXPECT_FALSE(called);
}

// A check still waiting when the program ends is ended while the application stands. Left
// to go with the application's children, its network thread started, or looked up the host,
// on what the application had already taken down: now and then a start crashed as it ended.
TEST(UpdateCheck, ACheckStillWaitingEndsBeforeTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir dir;
            LoadSettingsFile(dir.filePath("Library.dat"));
            HeldServer server;
            WriteIniSetting("Settings", "Update Server", server.address());
            bool called = false;
            StartUpdateCheck([&](const UpdateCheckResult &) { called = true; }, 20000);
            if (!ProcessUntil([&] { return !server.waiting.isEmpty(); }))
                std::_Exit(2);
            const QList<QNetworkAccessManager *> checks = qApp->findChildren<QNetworkAccessManager *>();
            if (checks.size() != 1)
                std::_Exit(3);
            QObject::connect(checks[0], &QObject::destroyed, [] {
                std::fputs(QCoreApplication::instance() ? "the check ended while the application stood\n"
                                                        : "the check ended after the application\n",
                           stderr);
            });
            LoadSettingsFile(QString());
            dir.remove();
            // The application ends as at the end of main (main never uses it again).
            QApplication *app = qApp;
            app->~QApplication();
            std::_Exit(called ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "the check ended while the application stood");
}
