#include "shell/core/fileio.h"
#include "platform/vd/vd_document.h"

#include <QDateTime>
#include <QSet>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void Touch(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}
} // namespace

TEST(FileIO, AppendToPath)
{
    EXPECT_EQ(AppendToPath("", "x"), "/x");
    EXPECT_EQ(AppendToPath("/a", "x"), "/a/x");
    EXPECT_EQ(AppendToPath(" /a/ ", " x "), "/a/x");
    EXPECT_EQ(AppendToPath("/a", "//x"), "/a//x"); // only one separator is dropped
}

TEST(FileIO, NamesOfPaths)
{
    cFileIO io;
    struct Case
    {
        const char *path, *name, *ext, *base, *parent;
    };
    const Case cases[] = {
        {"/d/archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", "/d"},
        {"/d/.txt", ".txt", "txt", "", "/d"},
        {"/d/sub/", "", "", "", "/d"},
        {"/file.txt", "file.txt", "txt", "file", "/"},
        {"name", "name", "", "name", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(io.GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(io.GetExtension(c.path), c.ext) << c.path;
        EXPECT_EQ(io.GetBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(io.GetParentFolderName(c.path), c.parent) << c.path;
    }
    EXPECT_EQ(io.QualifyPath("/a"), "/a/");
    EXPECT_EQ(io.QualifyPath(""), "");
    EXPECT_EQ(io.UnqualifyPath("/a/"), "/a");
    // The root stands where Windows has drive roots: it alone keeps its separator.
    const struct
    {
        const char *path, *fixed;
    } fixes[] = {{"/", "/"}, {"/home/x/", "/home/x"}, {"/home/x", "/home/x"}, {"", ""}, {"rel/", "rel"}};
    for (const auto &c : fixes)
        EXPECT_EQ(io.FixPath(c.path), c.fixed) << c.path;
    EXPECT_TRUE(io.IsValidDrive("/"));
    EXPECT_FALSE(io.IsValidDrive("/home"));
}

TEST(FileIO, TemporaryNamesAvoidFilesAndPicturesOfTheDrawing)
{
    QTemporaryDir dir;
    vd::Document drawing;
    // Every name of the next few ticks is taken, half as files and half as pictures.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QByteArray picture("BM");
    QSet<QString> taken;
    for (qint64 t = now; t < now + 200; ++t) {
        const QString name = QString::number(t) + QStringLiteral(".bmp");
        if (t % 2)
            Touch(dir.filePath(name));
        else
            ASSERT_NE(drawing.images().add(name, picture, name), nullptr);
        taken << name;
    }
    const QString name = GetUniqueTempFileName(drawing, QStringLiteral("bmp"), QString(), dir.path());
    EXPECT_FALSE(taken.contains(name)) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".bmp")));
    EXPECT_GE(name.chopped(4).toLongLong(), now + 200);
    // Without the drawing test a picture's name may come back.
    const QString prefixed = GetUniquePrefixedFileName(dir.path(), QStringLiteral("bmp"), QStringLiteral(" p "));
    EXPECT_TRUE(prefixed.startsWith(QStringLiteral("p"))) << prefixed.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(prefixed)));
}

TEST(FileIO, ExistenceDeleteAndListing)
{
    QTemporaryDir dir;
    Touch(dir.filePath("a.dat"));
    Touch(dir.filePath("b.dat"));
    Touch(dir.filePath(".hidden.dat"));
    QDir(dir.path()).mkdir("sub");
    EXPECT_TRUE(DoesFileExist(dir.filePath("a.dat")));
    EXPECT_TRUE(DoesFileExist(dir.filePath("*.dat")));
    EXPECT_FALSE(DoesFileExist(dir.filePath("sub")));
    EXPECT_FALSE(DoesFileExist(dir.filePath(".hidden.dat")));
    EXPECT_FALSE(DoesFileExist("  "));
    EXPECT_TRUE(DoesFolderExist(dir.path()));

    cFileIO io;
    QStringList folders{QString()};
    EXPECT_EQ(io.GetFolderContents(dir.path(), "*.*", 0, folders, 1), 1);
    EXPECT_EQ(folders[1], "sub");
    QStringList files{QString()};
    EXPECT_EQ(io.GetFolderContents(dir.path(), "*.dat,a.*", 0, files, 0), 3); // a.dat twice

    EXPECT_EQ(DeleteFileProcedure(dir.filePath("nothing-*.xyz")).Number, 0);
    EXPECT_EQ(DeleteFileProcedure(dir.filePath("*.dat")).Number, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("a.dat")));
    EXPECT_TRUE(QFile::exists(dir.filePath(".hidden.dat")));

    EXPECT_EQ(CreateFolderIfMissing(dir.filePath("x/y")).Number, 76); // parent missing
    EXPECT_TRUE(CreateFolderIfMissing(dir.filePath("x")).ok());
    EXPECT_EQ(CopyFileSafe(dir.filePath("none"), dir.filePath("t")).Number, 53);
    EXPECT_FALSE(GetUniqueFileName(dir.path(), ".tmp").isEmpty());
    EXPECT_TRUE(GetUniqueFileName(dir.filePath("missing"), ".tmp").isEmpty());
}

TEST(FileIO, FilterStrings)
{
    const QString f = GetPictureFileFilter(false);
    EXPECT_EQ(GetFilterPattern(2, f), "*.JPG;*.JPEG");
    EXPECT_EQ(GetFilterIndex("all files", f), 7);
    EXPECT_EQ(GetFilterPattern(8, f), "");
    EXPECT_EQ(GetFilterDescription(1, f), "BITMAP FILES [*.BMP]");
    EXPECT_EQ(GetFilterIndexForPattern("png", f), 5);
    EXPECT_EQ(GetFilterIndexForFile("/x/photo.JPEG", f), 2);
    EXPECT_EQ(GetFilterIndexForFile("/x/noext", f), 1);
    EXPECT_TRUE(GetPictureFileFilter(true).contains("*.png;*.pdf;|All Files"));
}

TEST(FileIO, ShellAndWait)
{
    EXPECT_EQ(ShellAndWait(" ", {}), -1);
    EXPECT_EQ(ShellAndWait("/no/such/program", {}), -2);
    EXPECT_EQ(ShellAndWait("true", {}), 0);
}

// With a busy event loop the events ShellAndWait runs while it waits often take the
// program's end: it returns all the same, every time. The last program ends only when an
// event run during its wait lets it (it reads a pipe that the event writes to), so the events
// are seen to run meanwhile without the test waiting for a time.
TEST(FileIO, ShellAndWaitReturnsWhenTheEventsTakeTheEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    QTimer busy;
    bool written = false;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        if (written)
            return;
        // Opens only while a program reads the pipe: the last one, waited for.
        const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        written = ::write(fd, "go\n", 3) == 3;
        ::close(fd);
    });
    busy.start(0);
    // A hang is one call that does not return: each call has a minute, however long the runs
    // take together on a busy machine (each starts a process). It ends the run at once and
    // says where, rather than at the test run's time limit.
    std::mutex m;
    std::condition_variable cv;
    int returned = 0;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        while (!done) {
            const int seen = returned;
            if (!cv.wait_for(lock, std::chrono::minutes(1), [&] { return done || returned != seen; })) {
                std::fprintf(stderr, "ShellAndWait did not return within a minute (call %d)\n", returned + 1);
                std::_Exit(1);
            }
        }
    });
    const auto run = [&](const QString &program, const QStringList &arguments) {
        const long result = ShellAndWait(program, arguments);
        {
            const std::lock_guard lock(m);
            ++returned;
        }
        cv.notify_one();
        return result;
    };
    const int runs = 400;
    int ended = 0;
    for (int i = 0; i < runs; ++i)
        ended += run("true", {}) == 0;
    // Bounded by itself as well, so that no reader is left behind should the test be ended.
    ended += run("timeout", {"120", "cat", QFile::decodeName(pipe)}) == 0;
    {
        const std::lock_guard lock(m);
        done = true;
    }
    cv.notify_one();
    watchdog.join();
    EXPECT_EQ(ended, runs + 1);
    EXPECT_TRUE(written) << "no event ran while the last program was waited for";
}
