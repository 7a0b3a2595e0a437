// Paths found on disk whatever the case of their letters, one file for every spelling.
#include "platform/path_case.h"

#include "support/process_until.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Folders judged by the kernel's report of their changes, or as on a network share of a file
// system keeping times in 2-second steps (by their times alone); as before at the end.
struct ShareMode
{
    explicit ShareMode(bool share) { JudgeFoldersAsOnACoarseShare(share); }
    ~ShareMode() { JudgeFoldersAsOnACoarseShare(false); }
};

// The event loop waits once, as between two of the user's actions: a new burst of look-ups.
bool LetTheEventLoopWait()
{
    bool waited = false;
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection seen =
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [&waited] { waited = true; });
    QElapsedTimer clock;
    clock.start();
    while (!waited && clock.elapsed() < WaitLimitMs) {
        QTimer::singleShot(0, [] {});
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QObject::disconnect(seen);
    return waited;
}

} // namespace

TEST(ResolvePathNoCase, FindsTheEntryThereWhateverTheCaseOfEachPart)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    Touch(root + "Database/Receptacles_Color.zql");
    Touch(root + "Database/Temp/Moved.zqi");
    // Two spellings of one name, as another program may leave them.
    Touch(root + "Groups/Kitchen.dbg");
    Touch(root + "Groups/KITCHEN.dbg");
    Touch(root + "Docs/a.txt");
    Touch(root + "docs/b.txt");

    struct Case
    {
        const char *asked, *found;
    } cases[] = {
        {"Database/Receptacles_Color.zql", "Database/Receptacles_Color.zql"},
        {"Database/RECEPTACLES_Color.zql", "Database/Receptacles_Color.zql"},
        {"DATABASE/temp/MOVED.ZQI", "Database/Temp/Moved.zqi"},
        {"database", "Database"},
        // Not there in any case: made as spelled, in the folder that is there.
        {"Database/Switches_Color.zql", "Database/Switches_Color.zql"},
        {"database/Switches_Color.zql", "Database/Switches_Color.zql"},
        {"Missing/Sub/a.zql", "Missing/Sub/a.zql"},
        // Of two spellings the first in character-code order is the file, for every spelling.
        {"Groups/kitchen.dbg", "Groups/KITCHEN.dbg"},
        {"Groups/Kitchen.dbg", "Groups/KITCHEN.dbg"},
        // A folder spelled as it is there is taken as it is.
        {"docs/B.TXT", "docs/b.txt"},
        {"Docs/B.TXT", "Docs/B.TXT"},
        {"DOCS/A.TXT", "Docs/a.txt"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ResolvePathNoCase(root + c.asked), root + c.found) << c.asked;
        EXPECT_EQ(ResolveFileNameNoCase(dir.path(), c.asked), root + c.found) << c.asked;
    }
    EXPECT_TRUE(FileExistsNoCase(root + "DATABASE/receptacles_color.ZQL"));
    EXPECT_FALSE(FileExistsNoCase(root + "database/temp"));
    EXPECT_TRUE(IsChosenSpelling(root + "Groups/KITCHEN.dbg"));
    EXPECT_FALSE(IsChosenSpelling(root + "Groups/Kitchen.dbg"));
    // A name the user picked keeps its spelling where it is there.
    EXPECT_EQ(ResolveChosenPathNoCase(root + "Groups/Kitchen.dbg"), root + "Groups/Kitchen.dbg");
    EXPECT_EQ(ResolveChosenPathNoCase(root + "groups/kitchen.DBG"), root + "Groups/KITCHEN.dbg");
}

// What a folder holds is kept between look-ups, yet a file made, renamed or removed just
// after a look-up is seen by the next one: at once where the kernel tells of it, and on a share
// by the next burst of look-ups (the user's next action), however coarse the folder's times.
TEST(ResolvePathNoCase, SeesEveryChangeOfTheFolderAtOnce)
{
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share ? "as on a share keeping times in 2-second steps" : "changes reported by the kernel");
        const ShareMode mode(share);
        const auto nextAction = [share] {
            if (share) {
                EXPECT_TRUE(LetTheEventLoopWait());
            }
        };
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/Database");
        Touch(folder + "/Wire.zqi");
        const QString asked = folder + QStringLiteral("/WIRE_NM-B.zqi");
        EXPECT_EQ(ResolvePathNoCase(asked), asked);

        Touch(folder + "/Wire_NM-B.zqi");
        nextAction();
        EXPECT_EQ(ResolvePathNoCase(asked), folder + "/Wire_NM-B.zqi");
        ASSERT_TRUE(QFile::rename(folder + "/Wire_NM-B.zqi", folder + "/wire_nm-b.zqi"));
        nextAction();
        EXPECT_EQ(ResolvePathNoCase(asked), folder + "/wire_nm-b.zqi");
        ASSERT_TRUE(QFile::remove(folder + "/wire_nm-b.zqi"));
        nextAction();
        EXPECT_EQ(ResolvePathNoCase(asked), asked);
        // The folder itself replaced by another of the same name.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        Touch(folder + "/WIRE_nm-b.zqi");
        nextAction();
        EXPECT_EQ(ResolvePathNoCase(asked), folder + "/WIRE_nm-b.zqi");
    }
}

// A burst of look-ups (a start listing 2,000 item files) reads the folder once, however new its
// last change. Where the kernel tells of every change the names are kept past the burst and
// follow each change; on a share a reading as new as the folder's last change (its times may
// hide the next one) is read again by the next burst.
TEST(ResolvePathNoCase, ReadsAFolderOnceForABurstOfLookUps)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Database");
    QStringList names;
    for (int i = 0; i < 2000; ++i) {
        names << QStringLiteral("Item_%1.zqi").arg(i);
        Touch(folder + QLatin1Char('/') + names.last());
    }
    const bool reported = KernelSeesEveryChangeOf(folder);
    int round = 0;
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share ? "as on a share keeping times in 2-second steps" : "changes reported by the kernel");
        const ShareMode mode(share);
        // Changed as the look-ups begin.
        Touch(folder + QStringLiteral("/Made_%1.zqi").arg(++round));
        const auto lookUpEach = [&] {
            int wrong = 0;
            for (const QString &name : names)
                wrong += ResolvePathNoCase(folder + QLatin1Char('/') + name.toUpper()) != folder + QLatin1Char('/') + name;
            return wrong;
        };
        const qint64 before = FolderListingsRead();
        EXPECT_EQ(lookUpEach(), 0);
        EXPECT_EQ(FolderListingsRead() - before, 1);
        ASSERT_TRUE(LetTheEventLoopWait());
        EXPECT_EQ(lookUpEach(), 0);
        const bool kept = !share && reported;
        // On a share the second burst reads it again unless the folder's times had grown old.
        EXPECT_LE(FolderListingsRead() - before, kept ? 1 : 2);
        // Another program's change is seen at the next look-up (on a share, the next burst's);
        // where the kernel tells of it, the kept names follow it without a reading.
        const QString made = QStringLiteral("Made_%1.zqi").arg(++round);
        Touch(folder + QLatin1Char('/') + made);
        if (share) {
            ASSERT_TRUE(LetTheEventLoopWait());
        }
        EXPECT_EQ(ResolvePathNoCase(folder + QLatin1Char('/') + made.toUpper()), folder + QLatin1Char('/') + made);
        if (kept) {
            EXPECT_EQ(FolderListingsRead() - before, 1);
        }
    }
}
