/*
 * Builds the two title suffixes in Windows-1251 and takes them off an attempt's caption.
 */
#include "results/TestTitles.h"

#include "common/Cp1251.h"

namespace admin {

QByteArray timerSuffix()
{
    return cp1251::fromUnicode(u"(таймер)");
}

QByteArray unfinishedSuffix()
{
    return cp1251::fromUnicode(u"(Незавершенный тест)");
}

AttemptTitle splitAttemptTitle(const QByteArray &caption)
{
    static const QByteArray timedOut = timerSuffix();
    static const QByteArray unfinished = unfinishedSuffix();
    AttemptTitle title{caption};
    title.unfinished = caption.endsWith(unfinished);
    if (title.unfinished)
        title.test.chop(unfinished.size());
    // Tests the shortened title, not caption: in a title ending "(таймер)(Незавершенный тест)" the
    // timer suffix is last only now.
    if (title.test.endsWith(timedOut))
        title.test.chop(timedOut.size());
    return title;
}

}  // namespace admin
