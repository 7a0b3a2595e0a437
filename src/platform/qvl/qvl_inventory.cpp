/*
 * Hands out random record ids from 1 to 2^31 - 1, redrawing each one a caller's in-use test
 * rejects. After SetRecordIdSeed with a non-zero seed a private generator is the source; otherwise
 * Qt's global generator is used.
 */
#include "platform/qvl/qvl_inventory.h"

#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

std::optional<QRandomGenerator> &SeededGenerator()
{
    static std::optional<QRandomGenerator> generator;
    return generator;
}

long DrawRecordId()
{
    constexpr quint32 highest = quint32(std::numeric_limits<qint32>::max());
    std::optional<QRandomGenerator> &seeded = SeededGenerator();
    QRandomGenerator &g = seeded ? *seeded : *QRandomGenerator::global();
    // bounded's upper end is exclusive, hence highest + 1, which still fits quint32.
    return long(g.bounded(quint32(1), highest + 1)); // 1 .. 2^31 - 1
}

template <typename InUse>
long DrawUnused(InUse inUse)
{
    for (;;) {
        const long id = DrawRecordId();
        if (!inUse(id))
            return id;
    }
}

} // namespace

long GETUNIQUERECORDID(const QVector<long> &ids, int upperBound)
{
    // ids of size 3 with upperBound 10 tests indexes 0 to 2; an empty array or a negative bound
    // tests none, so the first draw is returned.
    const qsizetype last = std::min<qsizetype>(upperBound, ids.size() - 1);
    return DrawUnused([&](long id) {
        for (qsizetype i = 0; i <= last; ++i) {
            if (ids[i] == id)
                return true;
        }
        return false;
    });
}

long GetUniqueRecordIdNotIn(const QSet<long> &ids)
{
    return DrawUnused([&](long id) { return ids.contains(id); });
}

void SetRecordIdSeed(quint32 seed)
{
    if (seed == 0)
        SeededGenerator().reset();
    else
        SeededGenerator().emplace(seed);
}
