#include "district/DistrictPush.h"

#include "district/DistrictSchema.h"
#include "district/Pg.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace district {

namespace {

// The statements of one table of the register; $1 is always the school.
struct TableSql {
    const char *digests;  // key, digest
    const char *remove;   // $2: the keys
    const char *insert;   // $2: keys, $3: digests, then one array per value column
};

const TableSql kGroups = {
    "SELECT group_id, digest FROM school_groups WHERE school_id = $1",
    "DELETE FROM school_groups WHERE school_id = $1 AND group_id = ANY ($2::integer[])",
    "INSERT INTO school_groups (school_id, group_id, digest, name, comment) "
    "SELECT $1, * FROM unnest($2::integer[], $3::text[], $4::text[], $5::text[])"};

const TableSql kLearners = {
    "SELECT user_id, digest FROM learners WHERE school_id = $1",
    "DELETE FROM learners WHERE school_id = $1 AND user_id = ANY ($2::integer[])",
    "INSERT INTO learners (school_id, user_id, digest, name, group_id, register_date) "
    "SELECT $1, * FROM unnest($2::integer[], $3::text[], $4::text[], $5::integer[], $6::double precision[])"};

// The test and the day of each attempt removed or written: their item sums are made again.
#define KELVRA_ATTEMPT_DAY "RETURNING title, floor(coalesce(date, 0))"

const TableSql kAttempts = {
    "SELECT attempt_id, digest FROM attempts WHERE school_id = $1",
    "DELETE FROM attempts WHERE school_id = $1 AND attempt_id = ANY ($2::integer[]) " KELVRA_ATTEMPT_DAY,
    "INSERT INTO attempts (school_id, attempt_id, digest, caption, title, ending, user_id, date, time_start, "
    "time_end, questions, questions_right, questions_prop, balls, mark, details_readable, items, items_right) "
    "SELECT $1, * FROM unnest($2::integer[], $3::text[], $4::text[], $5::text[], $6::text[], $7::integer[], "
    "$8::double precision[], $9::double precision[], $10::double precision[], $11::integer[], $12::integer[], "
    "$13::integer[], $14::integer[], $15::text[], $16::boolean[], $17::integer[], $18::integer[]) " KELVRA_ATTEMPT_DAY};

#undef KELVRA_ATTEMPT_DAY

// The answers go with their attempts; no foreign key checks them row by row, the push writes
// both in one transaction.
const char *const kRemoveAnswers = "DELETE FROM answers WHERE school_id = $1 AND attempt_id = ANY ($2::integer[])";

const char *const kInsertAnswers =
    "INSERT INTO answers (school_id, attempt_id, position, question, balls, answered, question_text, answer_text, "
    "repeated) SELECT $1, * FROM unnest($2::integer[], $3::integer[], $4::integer[], $5::integer[], $6::boolean[], "
    "$7::text[], $8::text[], $9::boolean[])";

// The item sums of some days of some tests of the school ($2, $3: titles and days), made
// again from its attempts: what the item analysis across schools adds up.
const char *const kRemoveItemSums =
    "DELETE FROM item_sums WHERE school_id = $1 AND (title, day) IN (SELECT * FROM unnest($2::text[], $3::double precision[]))";

// Its groups compare texts byte by byte ("C"): the same groups, found without the rules of a language.
const char *const kAddItemSums =
    "INSERT INTO item_sums (school_id, title, day, items, question, question_text, answer_text, x, n, sum_y, sum_yy, "
    "min_y, max_y, latest) "
    "SELECT a.school_id, d.title COLLATE \"C\", d.day, a.items, e.question, e.question_text COLLATE \"C\", e.answer_text COLLATE \"C\", "
    "(e.balls <> 0)::integer, count(*), sum(r.y), sum(r.y::numeric * r.y), min(r.y), max(r.y), "
    "max(ARRAY[coalesce(a.date, 0), coalesce(a.time_end, 0), a.school_id, a.attempt_id]) "
    "FROM unnest($2::text[], $3::double precision[]) AS d (title, day) "
    "JOIN attempts a ON a.school_id = $1 AND a.title = d.title AND floor(coalesce(a.date, 0)) = d.day "
    "JOIN answers e ON e.school_id = $1 AND e.attempt_id = a.attempt_id, "
    "LATERAL (SELECT coalesce(a.balls, 0)::bigint - e.balls AS y) r "
    "WHERE a.ending IN ('', 'timer') AND a.details_readable AND NOT e.repeated "
    "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8";

// Rows per statement: big enough to cost little per row, small enough to show progress.
constexpr int kChunk = 1000;

// The school's number, its row locked until the end of the push: two pushes of one school
// follow each other.
pg::Param schoolId(pg::Connection &connection, const QString &school)
{
    const QVector<pg::Param> name = {school.toUtf8()};
    const char *const select = "SELECT school_id FROM schools WHERE name = $1 FOR UPDATE";
    if (const pg::Result found = connection.exec(select, name); found.rows() > 0)
        return found.bytes(0, 0);
    connection.exec("INSERT INTO schools (name) VALUES ($1) ON CONFLICT (name) DO NOTHING", name);
    return connection.exec(select, name).bytes(0, 0);
}

// What differs between the rows of the school and those in the district.
template <typename Row>
struct Difference {
    QVector<const Row *> write;  // new or changed
    QVector<qint32> remove;      // changed or gone
    PushCounts counts;
};

template <typename Row>
Difference<Row> differenceOf(pg::Connection &connection, const TableSql &sql, const pg::Param &school,
                             const QVector<Row> &rows)
{
    const pg::Result stored = connection.exec(sql.digests, {school});
    QHash<qint32, QByteArray> digests;
    digests.reserve(stored.rows());
    for (int i = 0; i < stored.rows(); ++i)
        digests.insert(qint32(stored.integer(i, 0)), stored.bytes(i, 1));
    Difference<Row> diff;
    for (const Row &row : rows) {
        const auto it = digests.constFind(row.key);
        if (it == digests.cend()) {
            ++diff.counts.added;
            diff.write.append(&row);
            continue;
        }
        if (*it != row.digest) {
            ++diff.counts.changed;
            diff.write.append(&row);
            diff.remove.append(row.key);
        }
        digests.erase(it);
    }
    for (auto it = digests.cbegin(); it != digests.cend(); ++it)
        diff.remove.append(it.key());
    diff.counts.removed = int(digests.size());
    return diff;
}

// What the statement returns; nothing when there was nothing to remove.
std::optional<pg::Result> removeRows(pg::Connection &connection, const char *remove, const pg::Param &school,
                                     const QVector<qint32> &keys)
{
    if (keys.isEmpty())
        return std::nullopt;
    pg::ArrayParam array;
    for (qint32 key : keys)
        array.append(qint64(key));
    return connection.exec(remove, {school, array.value()});
}

template <typename Row>
pg::Result insertRows(pg::Connection &connection, const TableSql &sql, const pg::Param &school, const QVector<const Row *> &rows)
{
    QVector<pg::ArrayParam> columns(rows.first()->values.size() + 2);
    for (const Row *row : rows) {
        columns[0].append(qint64(row->key));
        columns[1].append(row->digest);
        for (int c = 0; c < row->values.size(); ++c) {
            const pg::Param &value = row->values[c];
            value ? columns[c + 2].append(*value) : columns[c + 2].appendNull();
        }
    }
    QVector<pg::Param> params = {school};
    for (const pg::ArrayParam &column : columns)
        params.append(column.value());
    return connection.exec(sql.insert, params);
}

// The UTF-8 of register texts, each converted once: the same questions and answers recur in
// attempt after attempt.
class Utf8Texts
{
public:
    const QByteArray &of(const QByteArray &text)
    {
        auto it = m_texts.find(text);
        if (it == m_texts.end())
            it = m_texts.insert(text, utf8Of(text));
        return *it;
    }

private:
    QHash<QByteArray, QByteArray> m_texts;
};

void insertAnswers(pg::Connection &connection, const pg::Param &school, const QVector<const AttemptRow *> &attempts,
                   Utf8Texts &texts)
{
    QVector<pg::ArrayParam> columns(8);
    for (const AttemptRow *attempt : attempts) {
        for (int i = 0; i < attempt->answers.size(); ++i) {
            const DetailsEntry &e = attempt->answers[i];
            columns[0].append(qint64(attempt->key));
            columns[1].append(qint64(i));
            columns[2].append(qint64(e.Question));
            columns[3].append(qint64(e.Balls));
            columns[4].append(QByteArray(e.Answered ? "true" : "false"));
            columns[5].append(texts.of(e.QuestionText));
            columns[6].append(texts.of(e.AnswerText));
            columns[7].append(QByteArray(attempt->repeated[i] ? "true" : "false"));
        }
    }
    if (columns[0].isEmpty())
        return;
    QVector<pg::Param> params = {school};
    for (const pg::ArrayParam &column : columns)
        params.append(column.value());
    connection.exec(kInsertAnswers, params);
}

// The titles of the attempts to write, each once: the tests they refer to must exist.
void insertTests(pg::Connection &connection, const pg::Param &school, const QVector<const AttemptRow *> &attempts)
{
    QSet<QByteArray> seen;
    pg::ArrayParam titles;
    for (const AttemptRow *attempt : attempts)
        if (!seen.contains(attempt->title)) {
            seen.insert(attempt->title);
            titles.append(attempt->title);
        }
    if (!titles.isEmpty())
        connection.exec("INSERT INTO tests (school_id, title) SELECT $1, unnest($2::text[]) ON CONFLICT DO NOTHING",
                        {school, titles.value()});
}

// The days of tests whose attempts a push removed or wrote, as (title, day) rows returned by
// the statements; their item sums are made again at the end.
class TouchedDays
{
public:
    void add(const pg::Result &rows)
    {
        for (int i = 0; i < rows.rows(); ++i)
            m_days.insert(qMakePair(rows.bytes(i, 0), rows.bytes(i, 1)));
    }

    void refreshItemSums(pg::Connection &connection, const pg::Param &school) const
    {
        if (m_days.isEmpty())
            return;
        pg::ArrayParam titles, days;
        for (const auto &[title, day] : m_days) {
            titles.append(title);
            days.append(day);
        }
        const QVector<pg::Param> params = {school, titles.value(), days.value()};
        connection.exec(kRemoveItemSums, params);
        connection.exec(kAddItemSums, params);
    }

private:
    QSet<QPair<QByteArray, QByteArray>> m_days;
};

// Decodes the "Details" of the attempts about to be sent, and only of those.
class AttemptDecoder
{
public:
    // The chunk's attempts with their answers; pointers into them stay valid until the next call.
    const QVector<const AttemptRow *> &decode(const QVector<const AttemptRow *> &chunk)
    {
        m_rows.clear();
        m_pointers.clear();
        m_rows.reserve(chunk.size());
        for (const AttemptRow *row : chunk) {
            m_rows.append(withAnswers(*row, m_texts));
            if (!m_rows.last().readable)
                m_unreadable.append(row->key);
        }
        for (const AttemptRow &row : m_rows)
            m_pointers.append(&row);
        return m_pointers;
    }

    const QVector<qint32> &unreadable() const { return m_unreadable; }

private:
    SharedTexts m_texts;
    QVector<AttemptRow> m_rows;
    QVector<const AttemptRow *> m_pointers;
    QVector<qint32> m_unreadable;
};

class Progress
{
public:
    Progress(const PushProgress &report, qint64 total) : m_report(report), m_total(total) { step(0); }
    void step(qint64 rows)
    {
        m_done += rows;
        if (m_report)
            m_report(m_done, m_total);
    }

private:
    const PushProgress &m_report;
    qint64 m_total;
    qint64 m_done = 0;
};

template <typename Row>
void writeChunks(const QVector<const Row *> &rows, Progress &progress, const std::function<void(const QVector<const Row *> &)> &write)
{
    for (qsizetype from = 0; from < rows.size(); from += kChunk) {
        const QVector<const Row *> chunk = rows.mid(from, kChunk);
        write(chunk);
        progress.step(chunk.size());
    }
}

}  // namespace

PushSummary pushRegister(pg::Connection &connection, const QString &school, const SchoolRegister &reg,
                         const PushProgress &report)
{
    pg::Transaction transaction(connection);
    upgradeSchema(connection);
    const pg::Param id = schoolId(connection, school);

    const Difference<RegisterRow> groups = differenceOf(connection, kGroups, id, reg.groups);
    const Difference<RegisterRow> learners = differenceOf(connection, kLearners, id, reg.learners);
    const Difference<AttemptRow> attempts = differenceOf(connection, kAttempts, id, reg.attempts);
    Progress progress(report, groups.write.size() + learners.write.size() + attempts.write.size());

    removeRows(connection, kGroups.remove, id, groups.remove);
    removeRows(connection, kLearners.remove, id, learners.remove);
    removeRows(connection, kRemoveAnswers, id, attempts.remove);
    TouchedDays touched;
    if (const std::optional<pg::Result> removed = removeRows(connection, kAttempts.remove, id, attempts.remove))
        touched.add(*removed);
    writeChunks<RegisterRow>(groups.write, progress, [&](const auto &chunk) { insertRows(connection, kGroups, id, chunk); });
    writeChunks<RegisterRow>(learners.write, progress, [&](const auto &chunk) { insertRows(connection, kLearners, id, chunk); });
    Utf8Texts texts;
    AttemptDecoder decoder;
    writeChunks<AttemptRow>(attempts.write, progress, [&](const auto &chunk) {
        const QVector<const AttemptRow *> &full = decoder.decode(chunk);
        insertTests(connection, id, full);
        touched.add(insertRows(connection, kAttempts, id, full));
        insertAnswers(connection, id, full, texts);
    });
    touched.refreshItemSums(connection, id);

    const PushSummary summary{groups.counts, learners.counts, attempts.counts, decoder.unreadable()};
    if (!attempts.remove.isEmpty())
        connection.exec("DELETE FROM tests t WHERE school_id = $1 AND NOT EXISTS "
                        "(SELECT 1 FROM attempts a WHERE a.school_id = t.school_id AND a.title = t.title)",
                        {id});
    if (summary.changedAnything())
        connection.exec("UPDATE schools SET changed_at = now() WHERE school_id = $1", {id});
    transaction.commit();
    return summary;
}

}  // namespace district
