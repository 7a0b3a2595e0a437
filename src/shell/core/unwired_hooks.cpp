#include "shell/core/unwired_hooks.h"

#include "shell/core/log.h"


#include <algorithm>
#include <vector>

void UnwiredHook(const QString &what) { LogLine(QStringLiteral("    - (hook not installed) ") + what); }

namespace {
struct MarkEntry
{
    std::weak_ptr<const int> alive;
    QString where;
};

std::vector<MarkEntry> &Marks()
{
    static std::vector<MarkEntry> marks;
    return marks;
}

// Tests reset their hooks many times: forget the marks whose defaults are gone.
void Prune()
{
    std::vector<MarkEntry> &marks = Marks();
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](const MarkEntry &m) { return m.alive.expired(); }),
                marks.end());
}
} // namespace

HookDefaultMark::HookDefaultMark(SourcePlace where) : m_alive(std::make_shared<const int>(0))
{
    static size_t pruneAt = 256;
    std::vector<MarkEntry> &marks = Marks();
    if (marks.size() >= pruneAt) {
        Prune();
        pruneAt = std::max<size_t>(256, marks.size() * 2);
    }
    // The path from src/ on: the build's own folders are of no use in a report.
    QString file = QString::fromUtf8(where.file);
    const qsizetype src = file.lastIndexOf(QLatin1String("/src/"));
    if (src >= 0)
        file = file.mid(src + 1);
    marks.push_back({m_alive, file + QLatin1Char(':') + QString::number(where.line)});
}

QStringList StandingHookDefaults()
{
    Prune();
    QStringList places;
    for (const MarkEntry &m : Marks())
        places << m.where;
    places.sort();
    places.removeDuplicates();
    return places;
}
