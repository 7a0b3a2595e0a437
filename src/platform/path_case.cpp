#include "platform/path_case.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <mutex>
#include <set>

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// File systems keep a folder's times in steps (a clock tick here, 2 seconds on some): a
// change within the same step as a reading leaves them as they were. Where the kernel does not
// tell of every change, a listing read that soon after the folder's last change serves only
// the burst of look-ups it was read in.
constexpr qint64 TimeStepNs = 2'000'000'000;
// Folders whose names are kept at most; beyond, the kept listings are dropped.
constexpr size_t MaxKeptFolders = 64;

qint64 Ns(const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// For tests: folders judged as on a share of a file system keeping times in 2-second steps
// (FAT), where the kernel tells of no change.
std::atomic<bool> AsOnACoarseShare{false};
constexpr qint64 CoarseStepNs = 2'000'000'000;

// A folder's time as its file system keeps it.
qint64 FolderTimeNs(const timespec &t)
{
    const qint64 ns = Ns(t);
    return AsOnACoarseShare ? ns - ns % CoarseStepNs : ns;
}

bool EntryExists(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Local file systems, where the kernel tells of every change to a folder, whoever makes it.
// On a network share it tells only of this computer's.
bool KernelSeesEveryChange(const char *folder)
{
    struct statfs fs{};
    if (::statfs(folder, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case 0x3153464aUL: // jfs
    case 0x2fc12fc1UL: // zfs
    case 0xca451a4eUL: // bcachefs
    case 0x7366746eUL: // ntfs3
        return true;
    default:
        return false;
    }
}

struct FolderListing
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0, changed = 0;
    // The kernel's watch of the folder, -1 without; whether it tells of every change.
    int watch = -1;
    bool watchSeesAll = false;
    // Read so soon after the folder's last change that its times may hide the next one: kept
    // only through the burst of look-ups it was read in.
    bool recent = false;
    quint64 burst = 0;
    bool stale = false;
    // Names by their case-folded form; each list in character-code order.
    std::map<QString, QStringList> names;

    void add(const QString &name)
    {
        QStringList &spellings = names[name.toCaseFolded()];
        const auto at = std::lower_bound(spellings.begin(), spellings.end(), name);
        if (at == spellings.end() || *at != name)
            spellings.insert(at, name);
    }
    void remove(const QString &name)
    {
        const auto found = names.find(name.toCaseFolded());
        if (found == names.end())
            return;
        found->second.removeOne(name);
        if (found->second.isEmpty())
            names.erase(found);
    }
};

struct Listings
{
    std::mutex lock;
    std::map<QString, FolderListing> byFolder;
    // Changes of the kept folders as the kernel reports them (inotify), -1 when it gives none.
    int changes = -2;
    std::map<int, std::set<QString>> watched; // a watch and the folders (paths) it is for
    std::atomic<qint64> read{0};
};

Listings &Kept()
{
    static Listings kept;
    return kept;
}

// Look-ups between two waits of the application's event loop (one start-up step, one listing,
// one event's handling) are one burst: a change another program makes while the program waits
// is seen by the next burst. Without an event loop the whole run is one burst.
std::atomic<quint64> &Burst()
{
    static std::atomic<quint64> burst{0};
    return burst;
}

quint64 CurrentBurst()
{
    // Called with the listings locked.
    static QPointer<QAbstractEventDispatcher> hooked;
    const QCoreApplication *app = QCoreApplication::instance();
    if (QAbstractEventDispatcher *loop = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
        loop && loop != hooked) {
        hooked = loop;
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, loop, [] { ++Burst(); }, Qt::DirectConnection);
    }
    return Burst().load();
}

void Unwatch(Listings &kept, int watch, const QString &key)
{
    const auto w = kept.watched.find(watch);
    if (w == kept.watched.end())
        return;
    w->second.erase(key);
    if (w->second.empty()) {
        ::inotify_rm_watch(kept.changes, watch);
        kept.watched.erase(w);
    }
}

// Brings the kept listings up to date with the changes the kernel reported since the last
// look-up. The listing of a name's last change is the name's state however the listing was
// read meanwhile (before or after the change).
void TakeReportedChanges(Listings &kept)
{
    if (kept.changes < 0)
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(kept.changes, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto &[key, listing] : kept.byFolder)
                    listing.stale = true;
                continue;
            }
            const auto w = kept.watched.find(event->wd);
            if (w == kept.watched.end())
                continue;
            const bool gone = event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT);
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            for (const QString &key : w->second) {
                const auto listing = kept.byFolder.find(key);
                if (listing == kept.byFolder.end())
                    continue;
                if (gone)
                    listing->second.stale = true;
                else if (!name.isEmpty() && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                    listing->second.add(name);
                else if (!name.isEmpty() && (event->mask & (IN_DELETE | IN_MOVED_FROM)))
                    listing->second.remove(name);
                if (event->mask & IN_IGNORED)
                    listing->second.watch = -1;
            }
            if (event->mask & IN_IGNORED)
                kept.watched.erase(w);
        }
    }
}

void DropAll(Listings &kept)
{
    for (const auto &[watch, keys] : kept.watched)
        ::inotify_rm_watch(kept.changes, watch);
    kept.watched.clear();
    kept.byFolder.clear();
}

// Reads the folder's names into the listing, with a watch on the folder set first: a change
// while it is read is then reported as well.
void ReadListing(Listings &kept, const QString &key, const QString &folder, const struct stat &st,
                 FolderListing &listing)
{
    if (kept.changes == -2)
        kept.changes = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const QByteArray encoded = QFile::encodeName(key);
    const int old = listing.watch;
    listing.watch = kept.changes < 0 || AsOnACoarseShare ? -1
                                     : ::inotify_add_watch(kept.changes, encoded.constData(),
                                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
                                                               | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (old >= 0 && old != listing.watch)
        Unwatch(kept, old, key);
    if (listing.watch >= 0)
        kept.watched[listing.watch].insert(key);
    listing.watchSeesAll = listing.watch >= 0 && KernelSeesEveryChange(encoded.constData());
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.modified = FolderTimeNs(st.st_mtim);
    listing.changed = FolderTimeNs(st.st_ctim);
    listing.stale = false;
    listing.names.clear();
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &e : entries)
        listing.names[e.toCaseFolded()].append(e);
    for (auto &[folded, spellings] : listing.names)
        std::sort(spellings.begin(), spellings.end());
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    listing.recent = Ns(now) - std::max(listing.modified, listing.changed) < TimeStepNs;
    ++kept.read;
}

// Whether the kept listing still holds the folder's names.
bool StillHolds(const FolderListing &listing, const struct stat &st, quint64 burst)
{
    if (listing.stale || listing.device != st.st_dev || listing.inode != st.st_ino)
        return false;
    if (listing.watchSeesAll)
        return true;
    return listing.modified == FolderTimeNs(st.st_mtim) && listing.changed == FolderTimeNs(st.st_ctim)
           && (!listing.recent || listing.burst == burst);
}

enum class Look { NoFolder, NoEntry, Found };

// The entry of the folder that the name stands for: the first of its spellings in any case,
// or with spelledFirst the name itself when it is there.
Look NameInFolder(const QString &folder, const QString &name, bool spelledFirst, QString &entry)
{
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        entry = name;
        return Look::Found;
    }
    struct stat st{};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return Look::NoFolder;
    const QString key = folder.startsWith(QLatin1Char('/')) ? folder : QFileInfo(folder).absoluteFilePath();

    Listings &kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    TakeReportedChanges(kept);
    const quint64 burst = CurrentBurst();
    auto it = kept.byFolder.find(key);
    if (it == kept.byFolder.end() || !StillHolds(it->second, st, burst)) {
        if (it == kept.byFolder.end()) {
            if (kept.byFolder.size() >= MaxKeptFolders)
                DropAll(kept);
            it = kept.byFolder.emplace(key, FolderListing()).first;
        }
        ReadListing(kept, key, folder, st, it->second);
    }
    it->second.burst = burst;
    const auto found = it->second.names.find(name.toCaseFolded());
    if (found == it->second.names.end())
        return Look::NoEntry;
    entry = spelledFirst && found->second.contains(name) ? name : found->second.first();
    return Look::Found;
}

} // namespace

QString ResolvePathNoCase(const QString &path)
{
    if (path.isEmpty())
        return path;
    // Most paths name a file of a folder that is there as spelled.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && slash < path.size() - 1) {
        const QString folder = path.left(slash);
        const QString name = path.mid(slash + 1);
        QString entry;
        switch (NameInFolder(folder, name, false, entry)) {
        case Look::Found:
            return entry == name ? path : folder + QLatin1Char('/') + entry;
        case Look::NoEntry:
            return path;
        case Look::NoFolder:
            break;
        }
    }
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const bool folderMark = path.endsWith(QLatin1Char('/'));
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return path;
    const auto prefix = [&](qsizetype count) {
        const QString joined = parts.first(count).join(QLatin1Char('/'));
        if (absolute)
            return QLatin1Char('/') + joined;
        return count == 0 ? QStringLiteral(".") : joined;
    };
    // The deepest folder that exists as spelled; below it each part is looked up.
    qsizetype known = parts.size() - 1;
    while (known > 0 && !EntryExists(prefix(known)))
        --known;
    bool changed = false;
    for (qsizetype i = known; i < parts.size(); ++i) {
        QString entry;
        if (NameInFolder(prefix(i), parts[i], i < parts.size() - 1, entry) != Look::Found)
            break;
        changed = changed || entry != parts[i];
        parts[i] = entry;
    }
    if (!changed)
        return path;
    QString resolved = prefix(parts.size());
    if (folderMark)
        resolved += QLatin1Char('/');
    return resolved;
}

QString ResolveFileNameNoCase(const QString &folder, const QString &name)
{
    return ResolvePathNoCase(QDir(folder).filePath(name));
}

QString ResolveChosenPathNoCase(const QString &path)
{
    return path.isEmpty() || EntryExists(path) ? path : ResolvePathNoCase(path);
}

bool FileExistsNoCase(const QString &path)
{
    return !path.isEmpty() && QFileInfo(ResolvePathNoCase(path)).isFile();
}

bool IsChosenSpelling(const QString &path)
{
    return ResolvePathNoCase(path) == path;
}

bool KernelSeesEveryChangeOf(const QString &folder) { return KernelSeesEveryChange(QFile::encodeName(folder).constData()); }

qint64 FolderListingsRead() { return Kept().read.load(); }

void JudgeFoldersAsOnACoarseShare(bool share)
{
    Listings &kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    AsOnACoarseShare = share;
    DropAll(kept);
}
