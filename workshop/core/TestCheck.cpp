#include "workshop/core/TestCheck.h"

QVector<TBugRow> CheckTest(const TKVTest &)
{
    return {};
}
