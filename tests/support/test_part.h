#pragma once
// A case that walks a long table can run in parts, each a CTest entry of its own, so that no
// program nears its time limit on a busy machine: QUORVEL_TEST_PART="k/n" (set by
// quorvel_test_in_parts in cmake/Quorvel.cmake) names the part; the case shares its rows among
// the parts, by their index (RowInPart: the rows whose index is k-1 modulo n) or by what they
// cost (the stored-field walk). Without it every row runs.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstddef>

struct TestPart
{
    int index = 0; // from 0
    int count = 1;
    bool valid = true; // false: the variable is set but is not "k/n"
};

inline TestPart TestPartFromEnvironment()
{
    const QByteArray text = qgetenv("QUORVEL_TEST_PART");
    if (text.isEmpty())
        return {};
    const QList<QByteArray> parts = text.split('/');
    bool okK = false, okN = false;
    const int k = parts.size() == 2 ? parts[0].toInt(&okK) : 0;
    const int n = parts.size() == 2 ? parts[1].toInt(&okN) : 0;
    if (!okK || !okN || n < 1 || k < 1 || k > n)
        return {0, 1, false};
    return {k - 1, n, true};
}

inline bool RowInPart(const TestPart &part, std::size_t row)
{
    return row % static_cast<std::size_t>(part.count) == static_cast<std::size_t>(part.index);
}
