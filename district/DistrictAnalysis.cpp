#include "district/DistrictAnalysis.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "district/DistrictSchema.h"
#include "district/Pg.h"

#include <QMap>
#include <cstdlib>

namespace district {

namespace {

// Rows of `table` (as `t`) in the scope: $1 the title, $2 the schools (NULL: all), $3..$4 the
// range of days.
#define KELVRA_IN_SCOPE(table, day)                                                                            \
    "FROM " table " t JOIN schools s USING (school_id) "                                                         \
    "WHERE t.title = $1 AND ($2::text[] IS NULL OR s.name = ANY ($2::text[])) "                                  \
    "AND ($3::double precision IS NULL OR " day " >= $3) AND ($4::double precision IS NULL OR " day " < $4) "

// Per finished attempt, oldest first: questions put and right (for the percentage), items put
// and right.
const char *const kAttempts =
    "SELECT coalesce(t.questions, 0), coalesce(t.questions_right, 0), t.items, t.items_right "
    KELVRA_IN_SCOPE("attempts", "coalesce(t.date, 0)")
    "AND t.ending IN ('', 'timer') AND t.details_readable "
    "ORDER BY coalesce(t.date, 0), coalesce(t.time_end, 0), t.school_id, t.attempt_id";

// The item sums of the same attempts, which each push makes day by day: a range of whole days
// takes whole days of sums.
#define KELVRA_SUMS_IN_SCOPE "WITH sums AS (SELECT t.* " KELVRA_IN_SCOPE("item_sums", "t.day") ") "

// Per item, text and answer: the sums of right/wrong against the rest of the points, and the
// most recent attempt with that text.
const char *const kItems = KELVRA_SUMS_IN_SCOPE
    "SELECT question, question_text, answer_text, x, sum(n), sum(sum_y), sum(sum_yy), min(min_y), max(max_y), "
    "max(latest)::text FROM sums GROUP BY question, question_text, answer_text, x";

// Right answers per item over the attempts that put every one of the $5 items.
const char *const kAlphaItems = KELVRA_SUMS_IN_SCOPE
    "SELECT question, sum(n), sum(n * x) FROM sums WHERE items = $5 GROUP BY question";

#undef KELVRA_SUMS_IN_SCOPE
#undef KELVRA_IN_SCOPE

// The version of the tables that brought the item sums.
constexpr int kItemSumsVersion = 3;

long double sumOf(const QByteArray &text)
{
    return std::strtold(text.constData(), nullptr);
}

PairSums zeroOneSums(int n, qint64 ones)
{
    return PairSums(n, ones, 0, ones, 0, 0, ones > 0 && ones < n, false);
}

// The sums of one item, gathered from its groups of rows.
struct ItemGather {
    qint16 question = 0;
    int n = 0;
    qint64 right = 0;
    long double rest = 0, restSquares = 0, rightRest = 0;
    qint64 minRest = 0, maxRest = 0;
    QVector<double> latest;  // when the text below was last put
    QByteArray text;
    QHash<QPair<QByteArray, bool>, int> answers;

    void add(const pg::Result &r, int row)
    {
        const bool isRight = r.integer(row, 3) == 1;
        const int count = int(r.integer(row, 4));
        const long double y = sumOf(r.bytes(row, 5));
        const qint64 low = r.integer(row, 7), high = r.integer(row, 8);
        minRest = n == 0 ? low : std::min(minRest, low);
        maxRest = n == 0 ? high : std::max(maxRest, high);
        n += count;
        right += isRight ? count : 0;
        rest += y;
        restSquares += sumOf(r.bytes(row, 6));
        rightRest += isRight ? y : 0;
        answers[qMakePair(cp1251::fromUnicode(r.text(row, 2)), isRight)] += count;
        const QVector<double> when = keyOf(r.bytes(row, 9));
        if (when > latest) {
            latest = when;
            text = cp1251::fromUnicode(r.text(row, 1));
        }
    }

    ItemTotals totals() const
    {
        return {question, text,
                PairSums(n, right, rest, right, restSquares, rightRest, right > 0 && right < n, minRest != maxRest),
                answers};
    }

    // "{date,time_end,school,attempt}" as numbers, compared in that order.
    static QVector<double> keyOf(QByteArray text)
    {
        QVector<double> key;
        for (const QByteArray &part : text.mid(1, text.size() - 2).split(','))
            key.append(part.toDouble());
        return key;
    }
};

}  // namespace

ItemAnalysisResult districtItemAnalysis(pg::Connection &connection, const QString &title, const DistrictScope &scope)
{
    pg::Param schools;
    if (!scope.schools.isEmpty()) {
        pg::ArrayParam names;
        for (const QString &school : scope.schools)
            names.append(school.toUtf8());
        schools = names.value();
    }
    const QVector<pg::Param> params = {
        title.toUtf8(), schools,
        scope.from ? pg::Param(pg::number(datetime::fromDate(*scope.from))) : pg::Param(),
        scope.to ? pg::Param(pg::number(datetime::fromDate(scope.to->addDays(1)))) : pg::Param()};

    // One snapshot for all three statements.
    pg::Transaction transaction(connection);
    connection.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY");
    if (const int version = storedSchemaVersion(connection); version < kItemSumsVersion)
        throw pg::Error(QStringLiteral("the district database has version %1 of the tables, the item analysis needs "
                                       "version %2: push a school with this program first")
                            .arg(version)
                            .arg(kItemSumsVersion));

    QMap<qint16, ItemGather> items;
    const pg::Result itemRows = connection.exec(kItems, params);
    for (int i = 0; i < itemRows.rows(); ++i) {
        ItemGather &item = items[qint16(itemRows.integer(i, 0))];
        item.question = qint16(itemRows.integer(i, 0));
        item.add(itemRows, i);
    }
    QVector<ItemTotals> totals;
    QHash<qint16, int> columns;
    for (const ItemGather &item : items) {
        columns.insert(item.question, int(totals.size()));
        totals.append(item.totals());
    }

    const qint64 k = totals.size();
    QVector<double> percents;
    AlphaTotals alpha;
    alpha.items.resize(k);
    QVector<qint64> completeTotals;
    bool someIncomplete = false;
    const pg::Result attempts = connection.exec(kAttempts, params);
    for (int i = 0; i < attempts.rows(); ++i) {
        const qint64 put = attempts.integer(i, 0);
        percents.append(put > 0 ? 100.0 * attempts.integer(i, 1) / put : 0.0);
        if (attempts.integer(i, 2) == k)
            completeTotals.append(attempts.integer(i, 3));
        else
            someIncomplete = true;
    }
    for (const qint64 t : completeTotals)
        alpha.totals.add(double(t), 0);
    // Usually every attempt puts every item, and the item sums above are those of KR-20.
    if (!someIncomplete) {
        for (const ItemGather &item : items)
            alpha.items[columns.value(item.question)] = zeroOneSums(item.n, item.right);
    } else if (!completeTotals.isEmpty()) {
        const pg::Result rows = connection.exec(kAlphaItems, params + QVector<pg::Param>{pg::number(k)});
        for (int i = 0; i < rows.rows(); ++i)
            alpha.items[columns.value(qint16(rows.integer(i, 0)))] = zeroOneSums(int(rows.integer(i, 1)), rows.integer(i, 2));
    }
    transaction.commit();
    return itemAnalysisOf(totals, percents, alpha);
}

}  // namespace district
