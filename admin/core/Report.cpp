/*
 * Turns the table of recorded attempts into a filtered, sortable list of typed rows. fillLists
 * prepares the database and collects the groups and test titles to choose from; build then walks
 * the attempts once, finds each learner and group in maps made beforehand, and converts only the
 * attempts that pass the filter. Group names and titles are matched as Cp1251 bytes and become
 * Unicode late. build gives an empty list while the attempts table is not open, so the database
 * has to be prepared first. sortReport needs nothing but the finished rows.
 */
#include "admin/core/Report.h"

#include "admin/core/RegisterTables.h"
#include "admin/core/TestTitles.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/EventLog.h"
#include "common/NameOrder.h"
#include "results/AdminDatabase.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace admin {

namespace {

// What the testers kept beside the attempts is an extra: a table of it that can't be read is
// logged and the report goes on without it.
QHash<qint32, attemptsignals::Signals> awayOfAll(const QString &dbDir)
{
    try {
        return attemptsignals::readAll(dbDir);
    } catch (const EDatabaseError &error) {
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("leavings of the attempts: ") + error.message());
    }
    // With an empty map the Away of every row stays unset, just as for an attempt without a
    // record.
    return {};
}

// Encodes the checked captions once per build, so that each record's bytes are looked up directly
// instead of being converted to Unicode first.
QSet<QByteArray> byteSet(const QStringList &texts)
{
    QSet<QByteArray> set;
    for (const QString &text : texts)
        set.insert(cp1251::fromUnicode(text));
    return set;
}

// The chosen day stands on the left of the comparisons. With day 45000 chosen, a stored 44999
// passes Before, 45000 passes Exactly and 45001 passes After.
bool dateKept(const ReportFilter &filter, double date)
{
    if (!filter.ByDate)
        return true;
    const double chosen = datetime::fromDate(filter.Date);
    switch (filter.DateCrit) {
    case DateCriterion::Before:
        return chosen > date;
    case DateCriterion::After:
        return chosen < date;
    case DateCriterion::Exactly:
        break;
    }
    return chosen == date;
}

// Less and Greater leave the limit itself out: with Balls at 10 they keep 9 and 11, and a score of
// 10 passes only under Equal.
bool ballsKept(const ReportFilter &filter, qint32 balls)
{
    if (!filter.ByBalls)
        return true;
    switch (filter.BallsCrit) {
    case BallsCriterion::Less:
        return balls < filter.Balls;
    case BallsCriterion::Greater:
        return balls > filter.Balls;
    case BallsCriterion::Equal:
        break;
    }
    return balls == filter.Balls;
}

// Texts that repeat across thousands of rows (names, titles, marks, days) converted once.
class TextCache
{
public:
    // The reference points into the hash, where a later insertion may move the values, so a caller
    // has to copy the text before asking for the next one, as build does.
    const QString &text(const QByteArray &bytes)
    {
        auto it = m_texts.constFind(bytes);
        if (it == m_texts.cend())
            it = m_texts.insert(bytes, cp1251::toUnicode(bytes));
        return *it;
    }

private:
    QHash<QByteArray, QString> m_texts;
};

// The text a date field gives for its value: the system's short date (with the time for a
// date-and-time field).
class DateTexts
{
public:
    explicit DateTexts(FieldType type) : m_type(type) {}

    // Keyed by the exact stored number: attempts with the same value share one formatted text,
    // which spares a locale call per row.
    const QString &text(double days)
    {
        auto it = m_texts.constFind(days);
        if (it == m_texts.cend())
            it = m_texts.insert(days, format(days));
        return *it;
    }

private:
    QString format(double days) const
    {
        // Zero stands for a date that was not filled in; without this test it would be shown as 30
        // December 1899.
        if (days == 0)
            return {};
        if (m_type == FieldType::DateTime)
            return m_locale.toString(datetime::toQDateTime(days), QLocale::ShortFormat);
        return m_locale.toString(datetime::toDate(days), QLocale::ShortFormat);
    }

    FieldType m_type;
    QLocale m_locale;  // the interface language, made the default at start-up
    QHash<double, QString> m_texts;
};

// Cuts the ending off each recorded title and keeps the first record of every title, compared in
// upper case. "Algebra" with Id 3 followed by "ALGEBRA" with Id 8 gives one item, "Algebra" with
// FirstId 3.
QVector<TestTitle> readTestTitles(TFileTable &tests)
{
    const int id = tests.requireField("Id");
    const int caption = tests.requireField("Caption");
    QSet<QByteArray> seen;
    QVector<TestTitle> titles;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        const QByteArray title = splitAttemptTitle(tests.Fields(caption).asString()).test;
        const QByteArray key = cp1251::toUpper(title);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        titles.append({cp1251::toUnicode(title), tests.Fields(id).asInteger()});
    }
    std::stable_sort(titles.begin(), titles.end(),
                     [](const TestTitle &a, const TestTitle &b) { return captionLess(a.Caption, b.Caption); });
    return titles;
}

}  // namespace

// One heading for each value of ReportColumn, in the same order; a column added or moved in one
// has to be added or moved in the other.
QStringList reportHeadings()
{
    return {QStringLiteral("№"),    QStringLiteral("Имя"),       QStringLiteral("Группа"), QStringLiteral("Тест"),
            QStringLiteral("Результат"), QStringLiteral("Баллы"), QStringLiteral("Дата"), QStringLiteral("Уходы")};
}

ReportBuilder::ReportBuilder(AdminDatabase &database)
    : m_database(database)
{
}

bool ReportBuilder::fillLists()
{
    // On failure both lists stay as the previous call left them.
    if (!m_database.PrepareDB())
        return false;
    Register groups(m_database);
    groups.fillGroups();
    m_groups = groups.groups();
    m_tests = readTestTitles(m_database.data().TestsTable);
    return true;
}

// Although const, this moves the cursor of the shared attempts table and leaves it at the end, so
// a caller must not rely on the current record afterwards.
QVector<ReportRow> ReportBuilder::build(const ReportFilter &filter) const
{
    TDBData &data = m_database.data();
    // An empty choice of groups or tests means no rows at all, unlike the date and score
    // conditions, which let everything through when switched off.
    if (!data.TestsTable.Active() || filter.Groups.isEmpty() || filter.Tests.isEmpty())
        return {};
    const NameLookup names = NameLookup::build(readGroups(data.GroupsTable), readUsers(data.UsersTable));
    const QSet<QByteArray> groups = byteSet(filter.Groups);
    const QSet<QByteArray> titles = byteSet(filter.Tests);
    TFileTable &tests = data.TestsTable;
    const int id = tests.requireField("Id");
    const int owner = tests.requireField("User_Id");
    const int caption = tests.requireField("Caption");
    const int date = tests.requireField("Date");
    const int balls = tests.requireField("Balls");
    const int mark = tests.requireField("Mark");
    const QHash<qint32, attemptsignals::Signals> away = awayOfAll(m_database.dbPath());
    TextCache texts;
    // The field's declared type decides whether the texts show a time beside the day.
    DateTexts dates(tests.FieldDefs()[date].Type);
    QVector<ReportRow> rows;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        const qint32 userId = tests.Fields(owner).asInteger();
        const QByteArray group = names.groupNameOfUser(userId);
        if (!groups.contains(group))
            continue;
        const QByteArray title = tests.Fields(caption).asString();
        const AttemptTitle test = splitAttemptTitle(title);
        const double day = tests.Fields(date).asDateTime();
        const qint32 score = tests.Fields(balls).asInteger();
        // The title is compared without its ending, so one checked test brings in its timed-out
        // attempts too; those marked unfinished need the filter's Unfinished as well.
        if (!titles.contains(test.test) || (test.unfinished && !filter.Unfinished) || !dateKept(filter, day) ||
            !ballsKept(filter, score))
            continue;
        ReportRow row;
        // Counted from the rows kept so far, so rejected records leave no gaps: if the first and
        // third records pass, they get 1 and 2.
        row.Number = qint32(rows.size()) + 1;
        row.AttemptId = tests.Fields(id).asInteger();
        row.UserId = userId;
        row.Name = texts.text(names.userName.value(userId));
        row.Group = texts.text(group);
        // The whole recorded title goes into the row, ending included, so the list still tells how
        // the attempt ended.
        row.Test = texts.text(title);
        row.Mark = texts.text(tests.Fields(mark).asString());
        row.Balls = score;
        row.Date = day;
        row.DateText = dates.text(day);
        if (const auto seen = away.constFind(row.AttemptId); seen != away.cend())
            row.Away = *seen;
        rows.append(std::move(row));
    }
    return rows;
}

void sortReport(QVector<ReportRow> &rows, ReportColumn column, Qt::SortOrder order)
{
    // Descending keeps equal rows in list order, as ascending does.
    const auto sortBy = [&](auto compare) {
        // Descending swaps the arguments instead of reversing the sorted list. For A and B with 5
        // points and C with 7 it gives C, A, B, where a reversal would give C, B, A.
        std::stable_sort(rows.begin(), rows.end(), [&](const ReportRow &a, const ReportRow &b) {
            return order == Qt::AscendingOrder ? compare(a, b) < 0 : compare(b, a) < 0;
        });
    };
    // Needs only "less than" from the values, so the same code serves integers, fractional dates
    // and the tuples of the leavings.
    const auto byNumber = [&](auto value) {
        sortBy([&](const ReportRow &a, const ReportRow &b) { return value(a) < value(b) ? -1 : value(b) < value(a) ? 1 : 0; });
    };
    const auto byText = [&](const QString ReportRow::*field) {
        sortBy([&](const ReportRow &a, const ReportRow &b) { return names::compareNames(a.*field, b.*field); });
    };
    switch (column) {
    case ReportColumn::Number:
        return byNumber([](const ReportRow &r) { return r.Number; });
    case ReportColumn::Balls:
        return byNumber([](const ReportRow &r) { return r.Balls; });
    case ReportColumn::Date:
        return byNumber([](const ReportRow &r) { return r.Date; });
    case ReportColumn::Away:
        // The leading 0 or 1 separates attempts without a record from those with one: (0, 0, 0)
        // sorts before (1, 0, 0), a learner known never to have left. After that the count
        // decides, then the seconds, so (1, 2, 30) comes before (1, 2, 45).
        return byNumber([](const ReportRow &r) {
            return r.Away ? std::tuple(1, r.Away->focusLosses, r.Away->secondsAway) : std::tuple(0, 0, 0);
        });
    case ReportColumn::Name:
        return byText(&ReportRow::Name);
    case ReportColumn::Group:
        return byText(&ReportRow::Group);
    case ReportColumn::Test:
        return byText(&ReportRow::Test);
    case ReportColumn::Mark:
        return byText(&ReportRow::Mark);
    }
}

}  // namespace admin
