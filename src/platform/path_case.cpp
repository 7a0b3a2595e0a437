#include "platform/path_case.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

// File systems keep a folder's times in steps (a clock tick here, 2 seconds on some): a
// change within the same step as the reading leaves them as they were. A listing read that
// soon after the folder's last change is read again at its next use.
constexpr qint64 TimeStepNs = 2'000'000'000;
// Folders whose names are kept at most; beyond, the kept listings are dropped.
constexpr size_t MaxKeptFolders = 64;

qint64 Ns(const timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool EntryExists(const QString &path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

struct FolderListing
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modified = 0, changed = 0;
    bool reread = true;
    // Names by their case-folded form; each list in character-code order.
    std::map<QString, QStringList> names;
};

std::mutex &ListingsLock()
{
    static std::mutex lock;
    return lock;
}

std::map<QString, FolderListing> &Listings()
{
    static std::map<QString, FolderListing> listings;
    return listings;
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

    const std::lock_guard<std::mutex> hold(ListingsLock());
    std::map<QString, FolderListing> &listings = Listings();
    auto it = listings.find(key);
    const bool same = it != listings.end() && !it->second.reread && it->second.device == st.st_dev
                      && it->second.inode == st.st_ino && it->second.modified == Ns(st.st_mtim)
                      && it->second.changed == Ns(st.st_ctim);
    if (!same) {
        if (it == listings.end() && listings.size() >= MaxKeptFolders)
            listings.clear();
        FolderListing listing;
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
        listing.modified = Ns(st.st_mtim);
        listing.changed = Ns(st.st_ctim);
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QString &e : entries)
            listing.names[e.toCaseFolded()].append(e);
        for (auto &[folded, spellings] : listing.names)
            std::sort(spellings.begin(), spellings.end());
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        listing.reread = Ns(now) - std::max(listing.modified, listing.changed) < TimeStepNs;
        it = listings.insert_or_assign(key, std::move(listing)).first;
    }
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
