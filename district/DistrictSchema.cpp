#include "district/DistrictSchema.h"

#include "district/Pg.h"

#include <vector>

namespace district {

namespace {

// Each step takes the database from the version before it to its own; a released step is
// never changed, a change of the tables is a new step.
const std::vector<std::vector<const char *>> kSteps = {
    // 1: the register of every school.
    {R"(CREATE TABLE schools (
         school_id serial PRIMARY KEY,
         name text NOT NULL UNIQUE,
         changed_at timestamptz))",
     R"(CREATE TABLE school_groups (
         school_id integer NOT NULL REFERENCES schools ON DELETE CASCADE,
         group_id integer NOT NULL,
         name text NOT NULL,
         comment text,
         digest text NOT NULL,
         PRIMARY KEY (school_id, group_id)))",
     R"(CREATE TABLE learners (
         school_id integer NOT NULL REFERENCES schools ON DELETE CASCADE,
         user_id integer NOT NULL,
         name text NOT NULL,
         group_id integer,
         register_date double precision,
         digest text NOT NULL,
         PRIMARY KEY (school_id, user_id)))",
     R"(CREATE TABLE tests (
         school_id integer NOT NULL REFERENCES schools ON DELETE CASCADE,
         title text NOT NULL,
         file_identity text,
         PRIMARY KEY (school_id, title)))",
     R"(CREATE TABLE attempts (
         school_id integer NOT NULL REFERENCES schools ON DELETE CASCADE,
         attempt_id integer NOT NULL,
         caption text NOT NULL,
         title text NOT NULL,
         ending text NOT NULL CHECK (ending IN ('', 'timer', 'unfinished')),
         user_id integer,
         date double precision,
         time_start double precision,
         time_end double precision,
         questions integer,
         questions_right integer,
         questions_prop integer,
         balls integer,
         mark text,
         details_readable boolean NOT NULL,
         items integer NOT NULL,
         items_right integer NOT NULL,
         digest text NOT NULL,
         PRIMARY KEY (school_id, attempt_id),
         FOREIGN KEY (school_id, title) REFERENCES tests))",
     R"(CREATE INDEX attempts_by_title ON attempts (title, school_id))",
     R"(CREATE TABLE answers (
         school_id integer NOT NULL,
         attempt_id integer NOT NULL,
         position integer NOT NULL,
         question integer NOT NULL,
         balls integer NOT NULL,
         answered boolean NOT NULL,
         question_text text NOT NULL,
         answer_text text NOT NULL,
         repeated boolean NOT NULL,
         PRIMARY KEY (school_id, attempt_id, position)))"},
    // 2: the day of an attempt as a date, for those who query the tables by hand.
    {R"(ALTER TABLE attempts ADD COLUMN taken_on date
         GENERATED ALWAYS AS (date '1899-12-30' + floor(date)::integer) STORED)"},
    // 3: the item sums of each day of each test of a school, which the item analysis across
    // schools adds up instead of every answer. Per item, text, answer and right (x = 1) or not:
    // the count, the sums of y (the attempt's points less the item's) and of its squares, its
    // range, and {date, time_end, school, attempt} of the latest attempt; each over the finished
    // attempts that put `items` items.
    // Like the answers, written by the push alone: no foreign key checks them row by row.
    {R"(CREATE TABLE item_sums (
         school_id integer NOT NULL,
         title text NOT NULL,
         day double precision NOT NULL,
         items integer NOT NULL,
         question integer NOT NULL,
         question_text text NOT NULL,
         answer_text text NOT NULL,
         x integer NOT NULL,
         n bigint NOT NULL,
         sum_y numeric NOT NULL,
         sum_yy numeric NOT NULL,
         min_y bigint NOT NULL,
         max_y bigint NOT NULL,
         latest double precision[] NOT NULL))",
     R"(CREATE INDEX item_sums_by_title ON item_sums (title, school_id, day))",
     // The push makes the sums of a day again from that day's attempts.
     R"(DROP INDEX attempts_by_title)",
     R"(CREATE INDEX attempts_by_title ON attempts (title, school_id, floor(coalesce(date, 0))))",
     R"(INSERT INTO item_sums
         SELECT a.school_id, a.title, floor(coalesce(a.date, 0)), a.items, e.question, e.question_text, e.answer_text,
           (e.balls > 0)::integer, count(*), sum(r.y), sum(r.y::numeric * r.y), min(r.y), max(r.y),
           max(ARRAY[coalesce(a.date, 0), coalesce(a.time_end, 0), a.school_id, a.attempt_id])
         FROM attempts a JOIN answers e USING (school_id, attempt_id),
           LATERAL (SELECT coalesce(a.balls, 0)::bigint - e.balls AS y) r
         WHERE a.ending IN ('', 'timer') AND a.details_readable AND NOT e.repeated
         GROUP BY a.school_id, a.title, 3, a.items, e.question, e.question_text, e.answer_text, 8)"},
};

// Any number, the same in every copy of the suite: pushes of different schools wait here
// while one of them creates or upgrades the tables.
constexpr qint64 kSchemaLock = 0x4b656c7672610031;

}  // namespace

int schemaVersion()
{
    return int(kSteps.size());
}

int storedSchemaVersion(pg::Connection &connection)
{
    if (connection.exec("SELECT to_regclass('kelvra_schema') IS NULL").bytes(0, 0) == "t")
        return 0;
    const pg::Result current = connection.exec("SELECT max(version) FROM kelvra_schema");
    return current.isNull(0, 0) ? 0 : int(current.integer(0, 0));
}

void upgradeSchema(pg::Connection &connection)
{
    connection.exec("SELECT pg_advisory_xact_lock($1)", {pg::number(kSchemaLock)});
    const int version = storedSchemaVersion(connection);
    if (version > schemaVersion())
        throw pg::Error(QStringLiteral("the district database has version %1 of the tables, this program knows "
                                       "up to %2: update the program")
                            .arg(version)
                            .arg(schemaVersion()));
    connection.exec("CREATE TABLE IF NOT EXISTS kelvra_schema (version integer NOT NULL)");
    for (int step = version; step < schemaVersion(); ++step) {
        for (const char *statement : kSteps[size_t(step)])
            connection.exec(statement);
        connection.exec("INSERT INTO kelvra_schema (version) VALUES ($1)", {pg::number(qint64(step + 1))});
    }
}

}  // namespace district
