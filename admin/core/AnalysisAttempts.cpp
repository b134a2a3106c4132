/*
 * Picks the finished attempts of one test out of the tests table and prepares them for the item
 * analysis. The group filter is first resolved to a set of learner ids and the dates to a
 * half-open range; each row then has to pass title, learner and day before its answers are
 * decoded. Attempts that pass come out in order of time, and the ids of those that can't be
 * decoded are listed apart. A second function gathers the test titles to choose from.
 */
#include "admin/core/AnalysisAttempts.h"

#include "admin/core/RegisterTables.h"
#include "admin/core/TestTitles.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/NameOrder.h"
#include "store/DBData.h"
#include "testdoc/KVStreamer.h"

#include <QSet>
#include <algorithm>

namespace {

using admin::FilterAside;

// The learners of the named groups; nullopt when every learner counts.
std::optional<QSet<qint32>> learnersOf(TDBData &data, const QVector<QByteArray> &groupNames)
{
    // No groups named means no restriction, which differs from an empty set: when groups are named
    // but none is found, the set is empty and no attempt passes.
    if (groupNames.isEmpty())
        return std::nullopt;
    QSet<qint32> groupIds;
    {
        // The inner block ends the guard on the groups table before the users are read; only the
        // ids collected are carried on.
        TFileTable &groups = data.GroupsTable;
        FilterAside aside(groups);
        const int id = groups.requireField("Id"), name = groups.requireField("Name");
        for (groups.First(); !groups.Eof(); groups.Next())
            if (groupNames.contains(groups.Fields(name).asString()))
                groupIds.insert(groups.Fields(id).asInteger());
    }
    QSet<qint32> learners;
    TFileTable &users = data.UsersTable;
    FilterAside aside(users);
    const int userId = users.requireField("User_Id"), groupId = users.requireField("Group_Id");
    for (users.First(); !users.Eof(); users.Next())
        if (groupIds.contains(users.Fields(groupId).asInteger()))
            learners.insert(users.Fields(userId).asInteger());
    return learners;
}

// The range of days as values of "Date": [first, end).
struct DayRange {
    // A side without a date stays infinite, so contains() needs no special case for it.
    double first = -std::numeric_limits<double>::infinity();
    double end = std::numeric_limits<double>::infinity();

    explicit DayRange(const AnalysisFilter &filter)
    {
        if (filter.from)
            first = datetime::fromDate(*filter.from);
        // The end is the start of the day after, so the last day counts in full: with "to" on 5
        // March an attempt at 23:59 that day is in, one at 0:00 on 6 March is out. A "from" later
        // than "to" lets nothing through.
        if (filter.to)
            end = datetime::fromDate(filter.to->addDays(1));
    }
    bool contains(double date) const { return date >= first && date < end; }
};

// Carries the sort keys beside the attempt; they are dropped once the order is settled.
struct Dated {
    double date;
    double timeEnd;
    AnalysedAttempt attempt;
};

}  // namespace

AnalysisAttempts collectAnalysisAttempts(TDBData &data, const AnalysisFilter &filter)
{
    const std::optional<QSet<qint32>> learners = learnersOf(data, filter.groups);
    const DayRange days(filter);

    TFileTable &tests = data.TestsTable;
    FilterAside aside(tests);
    const int id = tests.requireField("Id"), caption = tests.requireField("Caption"),
              userId = tests.requireField("User_Id"), date = tests.requireField("Date"),
              timeEnd = tests.requireField("Time_end"), questions = tests.requireField("Questions"),
              right = tests.requireField("Questions_right"), balls = tests.requireField("Balls"),
              details = tests.requireField("Details");
    AnalysisAttempts result;
    QVector<Dated> found;
    SharedTexts texts;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        const admin::AttemptTitle title = admin::splitAttemptTitle(tests.Fields(caption).asString());
        // The tests that need no decoding come first, so "Details" is decoded only for rows that
        // belong to the analysis, and only such rows can be reported as damaged.
        if (title.unfinished || title.test != filter.title)
            continue;
        if (learners && !learners->contains(tests.Fields(userId).asInteger()))
            continue;
        const double day = tests.Fields(date).asDateTime();
        if (!days.contains(day))
            continue;
        Dated d{day, tests.Fields(timeEnd).asDateTime(), {}};
        try {
            d.attempt.entries = decodeDetails(tests.Fields(details).asBlob(), texts);
        } catch (const StreamError &) {
            // One unreadable attempt does not stop the collection: its id is kept for the report
            // and the scan goes on.
            result.damaged.append(tests.Fields(id).asInteger());
            continue;
        }
        const int put = tests.Fields(questions).asInteger();
        // 7 right of 8 gives 87.5. An attempt with no questions put gets 0 instead of a division
        // by zero.
        d.attempt.percent = put > 0 ? 100.0 * tests.Fields(right).asInteger() / put : 0.0;
        d.attempt.balls = tests.Fields(balls).asInteger();
        found.append(std::move(d));
    }
    // Attempts of one date are ordered by their end time; if that is equal too, the stable sort
    // keeps the order of the table.
    std::stable_sort(found.begin(), found.end(), [](const Dated &a, const Dated &b) {
        return a.date != b.date ? a.date < b.date : a.timeEnd < b.timeEnd;
    });
    result.attempts.reserve(found.size());
    for (Dated &d : found)
        result.attempts.append(std::move(d.attempt));
    return result;
}

QVector<QByteArray> analysedTestTitles(TFileTable &tests)
{
    FilterAside aside(tests);
    const int caption = tests.requireField("Caption");
    QVector<QByteArray> titles;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        // Unfinished attempts count here as well, so a title may be listed for which there is no
        // finished attempt to analyse.
        const QByteArray title = admin::splitAttemptTitle(tests.Fields(caption).asString()).test;
        // Titles that differ only in case make one entry, in the spelling met first.
        const bool known = std::any_of(titles.cbegin(), titles.cend(),
                                       [&](const QByteArray &t) { return cp1251::equalsIgnoreCase(t, title); });
        if (!known)
            titles.append(title);
    }
    names::sortNames(titles);
    return titles;
}
