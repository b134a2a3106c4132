#pragma once

#include "admin/core/Register.h"
#include "results/AttemptSignals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class AdminDatabase;

namespace admin {

enum class DateCriterion { Before, After, Exactly };  // "До", "После", "Точно"
enum class BallsCriterion { Less, Greater, Equal };   // "Меньше", "Больше", "Равно"

// The choices of the page "Отчеты".
struct ReportFilter {
    QStringList Groups;  // captions of the checked groups; an attempt's group must be one exactly
    QStringList Tests;   // titles of the checked tests; the attempt's title, without the end that tells
                         // how it ended ("(таймер)"), must be one exactly
    bool Unfinished = false;  // "Незавершенные попытки": the unfinished attempts of those tests too
    bool ByDate = false;  // "Дата тестирования"
    DateCriterion DateCrit = DateCriterion::Exactly;
    QDate Date;  // compared as that day at midnight with the attempt's stored "Date"
    bool ByBalls = false;  // "Баллы"
    BallsCriterion BallsCrit = BallsCriterion::Greater;
    qint32 Balls = 0;
};

// One item of the test list: a test's title as first recorded (without the end that tells how
// an attempt ended), and the attempt that first had it.
struct TestTitle {
    QString Caption;
    qint32 FirstId = 0;

    bool operator==(const TestTitle &) const = default;
};

// One line of the report list; the values stay typed so that sorting and the exports need
// not parse the texts back.
struct ReportRow {
    qint32 Number = 0;  // running number, from 1
    qint32 AttemptId = 0;
    qint32 UserId = 0;
    QString Name;
    QString Group;
    QString Test;
    QString Mark;
    qint32 Balls = 0;
    double Date = 0;   // days since 30 December 1899, as stored
    QString DateText;  // the field's own text (the system's short date)
    // The learner's leavings of the tester's window; nothing when none were kept (an attempt of
    // the Windows edition, or one that never ended).
    std::optional<attemptsignals::Signals> Away;

    bool operator==(const ReportRow &) const = default;
};

// The columns in list order: "№", "Имя", "Группа", "Тест", "Результат", "Баллы", "Дата", "Уходы".
enum class ReportColumn { Number, Name, Group, Test, Mark, Balls, Date, Away };
QStringList reportHeadings();

// The page "Отчеты": its group and test lists and the report that "Старт" builds. Learners
// and groups are looked up among all of them, in maps built once per build, so the report
// depends on this page's own choices only.
class ReportBuilder
{
public:
    explicit ReportBuilder(AdminDatabase &database);

    // Reads both lists afresh as the page is shown; false when the database can't be
    // prepared ("Невозможно подготовить базу данных к работе.").
    bool fillLists();
    // All groups sorted by name, unchecked.
    const QVector<GroupItem> &groups() const { return m_groups; }
    // One item per test (letter case aside), its timed-out and unfinished attempts included,
    // sorted by title.
    const QVector<TestTitle> &tests() const { return m_tests; }

    // "Старт": the kept attempts in table order, numbered 1..n. Throws EDatabaseError when a
    // table can't be read.
    QVector<ReportRow> build(const ReportFilter &filter) const;

private:
    AdminDatabase &m_database;
    QVector<GroupItem> m_groups;
    QVector<TestTitle> m_tests;
};

// A click on a column heading (a second click on it sorts descending). "№" and "Баллы" as
// numbers, "Дата" as dates, "Уходы" by the leavings and then the time away (none before any),
// the other columns in the suite's order of names (names::compareNames).
// Equal rows keep their order either way.
void sortReport(QVector<ReportRow> &rows, ReportColumn column, Qt::SortOrder order = Qt::AscendingOrder);

}  // namespace admin
