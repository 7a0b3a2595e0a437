// Copies that reach their place whole or not at all.
#include "platform/staged_folder.h"

#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Missing targets get their copies (folders made as needed), a file already there is never
// replaced, and nothing is left in the staging folder.
TEST(CopyMissingFiles, CopiesOnlyWhatIsMissing)
{
    QTemporaryDir dir;
    Write(dir.filePath("in/a"), "new a");
    Write(dir.filePath("in/b"), QByteArray(100000, 'b'));
    Write(dir.filePath("out/a"), "user's a");
    QString why;
    const QStringList placed = CopyMissingFiles({{dir.filePath("in/a"), dir.filePath("out/a")},
                                                 {dir.filePath("in/b"), dir.filePath("out/sub/b")},
                                                 {dir.filePath("in/none"), dir.filePath("out/c")}},
                                                dir.filePath("out/.staged"), why);
    EXPECT_EQ(placed, QStringList{dir.filePath("out/sub/b")});
    EXPECT_EQ(Read(dir.filePath("out/a")), "user's a");
    EXPECT_EQ(Read(dir.filePath("out/sub/b")), QByteArray(100000, 'b'));
    EXPECT_FALSE(QFile::exists(dir.filePath("out/c")));
    EXPECT_TRUE(why.contains(dir.filePath("in/none"))) << why.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out/.staged")));
}

// A copy that does not fit (a full disk) is not put in place cut: its target stays missing,
// the others go in, and the cause is named.
TEST(CopyMissingFiles, ACopyThatDoesNotFitIsNotPutInPlace)
{
    QTemporaryDir dir;
    Write(dir.filePath("in/small"), "small");
    Write(dir.filePath("in/large"), QByteArray(200000, 'x'));
    QString why;
    QStringList placed;
    {
        const FileSizeLimit limit(65536);
        ASSERT_TRUE(limit.ok());
        placed = CopyMissingFiles({{dir.filePath("in/large"), dir.filePath("out/large")},
                                   {dir.filePath("in/small"), dir.filePath("out/small")}},
                                  dir.filePath("out/.staged"), why);
    }
    EXPECT_EQ(placed, QStringList{dir.filePath("out/small")});
    EXPECT_FALSE(QFile::exists(dir.filePath("out/large")));
    EXPECT_TRUE(why.contains("larger than the system allows")) << why.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out/.staged")));
}

// What a crashed copy left in the staging folder goes at the next call, even one with
// nothing to copy.
TEST(CopyMissingFiles, ACrashedCopysLeftoversGo)
{
    QTemporaryDir dir;
    Write(dir.filePath("out/.staged/0"), "half");
    QString why;
    EXPECT_TRUE(CopyMissingFiles({}, dir.filePath("out/.staged"), why).isEmpty());
    EXPECT_TRUE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("out/.staged")));
}
