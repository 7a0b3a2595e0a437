/*
 * Keeps the recent-file lists in order and makes their menu text. MoveToTopOfMRU finds a file by
 * the text MRUDescription builds, then shifts entries down to put it first. CompactMRUList closes
 * the gaps that empty entries leave, and RecentFileAsSpelled reads an entry's path again as the
 * disk spells it. FormatMRUCaption and CompactPathToLength shorten a path for a menu line, keeping
 * the file name and dropping folders from the middle.
 */
#include "shell/core/recent_files.h"

#include "platform/path_case.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Both folders get forward slashes and lose trailing slashes (a lone "/" stays), then are compared
// ignoring case, so "C:\T\" matches "c:/t".
bool SameFolder(const QString &a, const QString &b)
{
    const auto clean = [](const QString &f) {
        QString s = QDir::fromNativeSeparators(f.trimmed());
        while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
            s.chop(1);
        return s;
    };
    return clean(a).compare(clean(b), Qt::CaseInsensitive) == 0;
}

// Only the description decides emptiness; CompactMRUList moves entries over such ones.
bool IsEmptyEntry(const MRUEntry &e) { return e.Description.isEmpty(); }

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
} // namespace

QString MRUDescription(const QString &folder, const QString &fileName)
{
    const QString base = cFileIO().GetBaseName(fileName);
    if (!TemplatesPath.isEmpty() && SameFolder(folder, TemplatesPath))
        return base;
    return AppendToPath(folder, base);
}

bool IsMRUEntryComplete(const MRUEntry &entry)
{
    return !entry.Description.isEmpty() && !entry.FilePath.isEmpty() && !entry.FileName.isEmpty();
}

bool MoveToTopOfMRU(std::span<MRUEntry> list, const QString &folder, const QString &fileName)
{
    if (list.empty())
        return false;
    const QString description = MRUDescription(folder, fileName);
    // Staying at list.size() means no entry matched, so the file is new.
    size_t found = list.size();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Description.trimmed().compare(description, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (found == 0)
        return false;
    MRUEntry top;
    if (found == list.size()) {
        top = MRUEntry{description, folder, fileName};
        // The shift below writes over this last slot, so with 4 entries the one at index 3 is
        // lost.
        found = list.size() - 1; // the last entry drops out
    } else {
        top = list[found];
    }
    // Copies from the bottom up, so each entry is copied before it is overwritten; the moved
    // entry's old slot takes the one above it.
    for (size_t i = found; i > 0; --i)
        list[i] = list[i - 1];
    list[0] = top;
    return true;
}

MRUEntry RecentFileAsSpelled(const MRUEntry &entry)
{
    if (entry.FilePath.trimmed().isEmpty() || entry.FileName.trimmed().isEmpty())
        return entry;
    const QString listed = AppendToPath(entry.FilePath, entry.FileName);
    const QString found = ResolveChosenPathNoCase(listed);
    // Otherwise the folder and name come from the path found on disk; the description is kept.
    if (found == listed)
        return entry;
    const QFileInfo info(found);
    return MRUEntry{entry.Description, info.path(), info.fileName()};
}

void CompactMRUList(std::span<MRUEntry> list)
{
    bool changed = true;
    // One pass moves an entry up across only one empty slot of a run, so [empty, empty, A] needs
    // two passes.
    while (changed) {
        changed = false;
        for (size_t i = 0; i + 1 < list.size(); ++i) {
            if (IsEmptyEntry(list[i]) && !IsEmptyEntry(list[i + 1])) {
                list[i] = list[i + 1];
                list[i + 1] = MRUEntry();
                changed = true;
            }
        }
    }
}

QString FormatMRUCaption(long number, const QString &text)
{
    return QString::number(number) + QStringLiteral(" - ") + CompactPathToLength(text, 50);
}

QString CompactPathToLength(const QString &text, int maximum)
{
    // Text after a Chr(0) is ignored.
    const QString plain = TrimAtNullChar(text);
    if (maximum < 0)
        return QString();
    if (plain.size() <= maximum)
        return plain;
    const QString ellipsis = QStringLiteral("...");
    // With room for 3 characters or fewer there is no space for "...", so the text is only
    // truncated.
    const auto cut = [&](const QString &s) {
        if (s.size() <= maximum)
            return s;
        return maximum <= ellipsis.size() ? s.left(maximum) : s.left(maximum - ellipsis.size()) + ellipsis;
    };
    qsizetype last = -1;
    for (qsizetype i = plain.size() - 1; i >= 0; --i) {
        if (IsSeparator(plain[i])) {
            last = i;
            break;
        }
    }
    if (last < 0)
        return cut(plain);
    const QString file = plain.mid(last + 1);
    const QChar sep = plain[last];
    // The longest leading part, ending at a separator, that leaves room for ".../file".
    for (qsizetype i = last - 1; i >= 0; --i) {
        if (!IsSeparator(plain[i]))
            continue;
        // For "C:/a/b/c/file.txt" and maximum 15, "C:/a/b/" gives 19 and "C:/a/" gives 17; "C:/"
        // gives "C:/.../file.txt", exactly 15.
        const QString candidate = plain.left(i + 1) + ellipsis + sep + file;
        if (candidate.size() <= maximum)
            return candidate;
    }
    const QString bare = ellipsis + sep + file;
    if (bare.size() <= maximum)
        return bare;
    return cut(file);
}

QString TrimAtNullChar(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}
