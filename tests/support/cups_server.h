#pragma once
// A CUPS scheduler of the test's own: a temporary folder, a port on 127.0.0.1, printers that
// print to files. Started once by a test program, before anything asks CUPS; a test program
// that dies takes it with it.
#include "support/process_until.h"
#include "support/run_ends.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace cups_test {

// A free port on the loopback address, as the system hands it out.
inline int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

inline bool WriteText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// Waits for what the scheduler does by itself. It is asked at most every 50 ms: a stream of
// requests would slow the very jobs it waits for.
inline bool WaitForScheduler(const std::function<bool()> &done)
{
    QElapsedTimer asked;
    bool first = true;
    return ProcessUntil([&] {
        if (!first && asked.elapsed() < 50)
            return false;
        first = false;
        asked.start();
        return done();
    });
}

// The scheduler of the whole test program: started once, before anything asks CUPS.
class CupsServer
{
public:
    ~CupsServer() { Stop(); }
    bool Start()
    {
        if (!QFile::exists(QStringLiteral("/usr/sbin/cupsd"))) {
            why = QStringLiteral("/usr/sbin/cupsd is not installed");
            return false;
        }
        if (!dir.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        // The filters run as the scheduler's own user: they must reach the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        for (const char *sub : {"ppd", "spool", "spool/tmp", "cache", "state", "log"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        port = FreeLoopbackPort();
        const QString root = dir.path();
        const bool written =
            WriteText(file("cupsd.conf"),
                      QStringLiteral("Listen 127.0.0.1:%1\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                     "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                     "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                     "  </Limit>\n</Policy>\n")
                          .arg(port))
            && WriteText(file("cups-files.conf"),
                         QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/spool/tmp\n"
                                        "CacheDir %1/cache\nStateDir %1/state\nServerBin /usr/lib/cups\n"
                                        "DataDir /usr/share/cups\nErrorLog %1/log/error_log\n"
                                        "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                        "Printcap %1/printcap\nFileDevice Yes\n")
                             .arg(root));
        if (port == 0 || !written) {
            why = QStringLiteral("the scheduler's configuration could not be written");
            return false;
        }
        server = QStringLiteral("127.0.0.1:%1").arg(port);
        qputenv("CUPS_SERVER", server.toLatin1());
        // A scheduler an earlier suite of the program started is forgotten, with its connection.
        cupsSetServer(server.toLatin1().constData());
        cupsd.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        cupsd.setArguments({"-f", "-c", file("cupsd.conf"), "-s", file("cups-files.conf")});
        cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // A test program that dies takes its scheduler with it.
        EndWithThisProcess(cupsd);
        cupsd.start();
        if (!cupsd.waitForStarted(WaitLimitMs)) {
            why = QStringLiteral("cupsd did not start: ") + cupsd.errorString();
            return false;
        }
        const bool listening = WaitForScheduler([&] {
            if (cupsd.state() != QProcess::Running)
                return true;
            http_t *http = httpConnect2("127.0.0.1", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 200, nullptr);
            if (http)
                httpClose(http);
            return http != nullptr;
        });
        if (!listening || cupsd.state() != QProcess::Running) {
            why = QStringLiteral("cupsd stopped at once: ") + QString::fromLocal8Bit(cupsd.readAll()) + Log("error_log");
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (cupsd.state() == QProcess::Running) {
            cupsd.terminate();
            if (!cupsd.waitForFinished(10000))
                cupsd.kill();
            cupsd.waitForFinished(5000);
        }
    }

    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString Output(const char *printer) const { return file(printer) + QStringLiteral(".out"); }
    // The end of one of the scheduler's logs ("error_log", "access_log", "page_log").
    QString Log(const char *name) const
    {
        QFile f(file("log/") + QString::fromLatin1(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QStringLiteral("(none)");
    }
    // Where the jobs went and what the scheduler said of them, for a failure's message.
    std::string Report() const
    {
        QString text;
        for (const QByteArray &printer : printers)
            text += QStringLiteral("jobs of %1: %2\n")
                        .arg(QString::fromLatin1(printer), JobStates(printer.constData()).join(QStringLiteral(", ")));
        for (const char *name : {"access_log", "page_log", "error_log"})
            text += QStringLiteral("--- %1\n%2\n").arg(QString::fromLatin1(name), Log(name));
        return text.toStdString();
    }

    // The states of the printer's jobs, oldest first ("completed", "processing", ...).
    QStringList JobStates(const char *printer) const
    {
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer, 0, CUPS_WHICHJOBS_ALL);
        QStringList states;
        for (int i = 0; i < n; ++i)
            states << QString::fromLatin1(ippEnumString("job-state", jobs[i].state));
        cupsFreeJobs(n, jobs);
        return states;
    }

    QString why;

    // A printer of the scheduler's printing to a file, with its driver ("-P" and a PPD file,
    // or "-m" and a model); false, saying why, when lpadmin refuses it.
    bool AddPrinter(const char *name, const QStringList &driver)
    {
        QFile::remove(Output(name));
        QProcess lpadmin;
        QStringList args{"-h", server, "-p", QString::fromLatin1(name), "-E", "-v",
                         QStringLiteral("file://") + Output(name)};
        lpadmin.start(QStringLiteral("lpadmin"), args + driver);
        if (!lpadmin.waitForFinished(WaitLimitMs) || lpadmin.exitCode() != 0) {
            why = QStringLiteral("lpadmin could not add %1: %2").arg(QString::fromLatin1(name),
                                                                     QString::fromLocal8Bit(lpadmin.readAllStandardError()));
            return false;
        }
        printers << QByteArray(name);
        return true;
    }

private:
    QTemporaryDir dir;
    QProcess cupsd;
    QString server;
    int port = 0;
    QList<QByteArray> printers;
};

} // namespace cups_test
