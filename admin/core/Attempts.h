#pragma once

#include "results/AttemptSignals.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class AdminDatabase;

namespace admin {

// One item of the attempt list "Пройденые тесты:": the title, and beside it when and how it
// went, so that attempts of one test tell apart.
struct AttemptItem {
    qint32 Id = 0;
    QString Caption;
    QDateTime Started;
    qint32 Balls = 0;
    QString Mark;

    bool operator==(const AttemptItem &) const = default;
};

// The row of "Статистика:" and the mark under it.
struct AttemptStatistics {
    QDate Date;
    QDateTime TimeStart;
    QDateTime TimeEnd;
    qint32 Questions = 0;
    qint32 QuestionsRight = 0;
    qint32 QuestionsProp = 0;
    qint32 Balls = 0;
    QString Mark;

    // The seven cells under statisticsHeadings(): date in the short date format and the two
    // times in the long time format of the system, then the four numbers.
    QStringList cells() const;
};

// One row of the answer grid "Отчет:".
struct AnswerRow {
    qint32 Number = 0;  // the question's number in the test, from 1
    qint32 Balls = 0;
    QString Question;
    QString Answer;

    bool operator==(const AnswerRow &) const = default;
};

struct AttemptView {
    qint32 Id = 0;
    qint32 UserId = 0;
    QString Caption;
    AttemptStatistics Statistics;
    // One row per question put ("Questions" entries of "Details"); an unfinished attempt has
    // none.
    QVector<AnswerRow> Answers;
    // "Details" ended before "Questions" entries or held a wrong length: the rows read
    // before the damage are shown.
    bool DetailsDamaged = false;
    // Kept by the tester beside the attempt; nothing for an attempt of the Windows edition.
    std::optional<attemptsignals::AllowedTime> Allowed;
    std::optional<attemptsignals::Signals> Away;
};

QStringList statisticsHeadings();  // "Дата", "Начало", ...
QStringList answerHeadings();      // "№", "Баллы", "Вопрос", "Ответ"

// The right half of the page "Пользователи и группы": the attempts of the selected learner
// and the grids of the selected attempt, read from the tables in memory.
class AttemptBrowser
{
public:
    explicit AttemptBrowser(AdminDatabase &database);

    // The learner's attempts sorted by caption; empty for no learner (-1) or a closed database.
    QVector<AttemptItem> attemptsOf(qint32 userId) const;
    // Nothing when the attempt does not exist (the display is then cleared). Throws
    // EDatabaseError when the tables kept beside the attempt can't be read.
    std::optional<AttemptView> attempt(qint32 attemptId) const;

private:
    AdminDatabase &m_database;
};

}  // namespace admin
