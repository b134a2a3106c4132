#include "results/NewNumber.h"

#include <vector>

qint64 smallestUnusedNumber(const QVector<qint64> &used)
{
    // Among n numbers the answer is at most n + 1, so larger ones can't matter.
    const qint64 n = used.size();
    std::vector<bool> taken(size_t(n + 2), false);
    for (qint64 value : used)
        if (value >= 1 && value <= n + 1)
            taken[size_t(value)] = true;
    qint64 candidate = 1;
    while (taken[size_t(candidate)])
        ++candidate;
    return candidate;
}
