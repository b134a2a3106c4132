/*
 * Reads a learner's attempts and the details of one attempt from the tables in memory and turns
 * them into values ready to show. The list and the view are separate steps: attemptsOf() gives
 * items with ids, and attempt() takes such an id and builds the whole view. Texts are converted
 * from CP1251 and stored times to Qt dates on the way. Damage in the answers shortens the grid but
 * does not hide the attempt.
 */
#include "admin/core/Attempts.h"

#include "admin/core/Register.h"
#include "admin/core/RegisterTables.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "common/EventLog.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "testdoc/KVStreamer.h"

#include <QLocale>
#include <algorithm>

namespace admin {

namespace {

// The rows of "Details": as many as the attempt says it put, fewer when the bytes end early
// or are damaged.
QVector<AnswerRow> answerRows(const QByteArray &details, qint32 questions, bool *damaged)
{
    // The reader goes through the bytes once, entry after entry, so a failed entry ends the loop:
    // the start of the next one is not known. Bytes left over after the last expected entry are
    // not looked at, and a count of zero or less gives no rows and no damage.
    TKVReader reader(details);
    QVector<AnswerRow> rows;
    *damaged = false;
    for (qint32 i = 0; i < questions; ++i) {
        if (reader.atEnd()) {
            *damaged = true;
            break;
        }
        try {
            const DetailsEntry entry = readDetailsEntry(reader);
            // Entries count questions from 0 and the grid from 1, so entry 0 becomes row number 1.
            // The number is widened before 1 is added.
            rows.append({qint32(entry.Question) + 1, entry.Balls, cp1251::toUnicode(entry.QuestionText),
                         cp1251::toUnicode(entry.AnswerText)});
        } catch (const StreamError &) {
            *damaged = true;
            break;
        }
    }
    return rows;
}

}  // namespace

QStringList AttemptStatistics::cells() const
{
    // In the interface language, which start-up makes the default locale; times to the second
    // without a time zone, as the tester shows them.
    const QLocale locale;
    const QString timeFormat = QStringLiteral("HH:mm:ss");
    // The order has to match statisticsHeadings(). The mark is not among the cells, as it is shown
    // apart from the row.
    return {locale.toString(Date, QLocale::ShortFormat),
            locale.toString(TimeStart.time(), timeFormat),
            locale.toString(TimeEnd.time(), timeFormat),
            QString::number(Questions),
            QString::number(QuestionsRight),
            QString::number(QuestionsProp),
            QString::number(Balls)};
}

QStringList statisticsHeadings()
{
    return {QStringLiteral("Дата"),  QStringLiteral("Начало"),    QStringLiteral("Конец"),
            QStringLiteral("Задано вопросов"), QStringLiteral("Верно"), QStringLiteral("Пропущено"),
            QStringLiteral("Баллов набрано")};
}

// The headings follow the order of the fields of AnswerRow.
QStringList answerHeadings()
{
    return {QStringLiteral("№"), QStringLiteral("Баллы"), QStringLiteral("Вопрос"), QStringLiteral("Ответ")};
}

// Keeps only a reference, so the database has to outlive the browser.
AttemptBrowser::AttemptBrowser(AdminDatabase &database)
    : m_database(database)
{
}

// Walks the whole tests table and moves its current row, though the method is const; a caller must
// not rely on the row staying where it was.
QVector<AttemptItem> AttemptBrowser::attemptsOf(qint32 userId) const
{
    TFileTable &tests = m_database.data().TestsTable;
    if (userId < 0 || !tests.Active())
        return {};
    const int id = tests.requireField("Id");
    const int owner = tests.requireField("User_Id");
    const int caption = tests.requireField("Caption");
    const int started = tests.requireField("Time_start");
    const int balls = tests.requireField("Balls");
    const int mark = tests.requireField("Mark");
    QVector<AttemptItem> items;
    for (tests.First(); !tests.Eof(); tests.Next())
        if (tests.Fields(owner).asInteger() == userId)
            items.append({tests.Fields(id).asInteger(), cp1251::toUnicode(tests.Fields(caption).asString()),
                          datetime::toQDateTime(tests.Fields(started).asDateTime()), tests.Fields(balls).asInteger(),
                          cp1251::toUnicode(tests.Fields(mark).asString())});
    // Attempts with equal captions keep the order of the table, because the sort is stable.
    std::stable_sort(items.begin(), items.end(),
                     [](const AttemptItem &a, const AttemptItem &b) { return captionLess(a.Caption, b.Caption); });
    return items;
}

std::optional<AttemptView> AttemptBrowser::attempt(qint32 attemptId) const
{
    TFileTable &tests = m_database.data().TestsTable;
    // Locate() makes the wanted row the current one and every field below is read from there, so
    // nothing may move the table before the view is filled.
    if (!tests.Active() || !tests.Locate(QStringLiteral("Id"), attemptId))
        return std::nullopt;
    const auto field = [&](const char *name) { return tests.Fields(tests.requireField(name)); };
    AttemptView view;
    view.Id = attemptId;
    view.UserId = field("User_Id").asInteger();
    view.Caption = cp1251::toUnicode(field("Caption").asString());
    AttemptStatistics &s = view.Statistics;
    s.Date = datetime::toDate(field("Date").asDateTime());
    s.TimeStart = datetime::toQDateTime(field("Time_start").asDateTime());
    s.TimeEnd = datetime::toQDateTime(field("Time_end").asDateTime());
    s.Questions = field("Questions").asInteger();
    s.QuestionsRight = field("Questions_right").asInteger();
    s.QuestionsProp = field("Questions_prop").asInteger();
    s.Balls = field("Balls").asInteger();
    s.Mark = cp1251::toUnicode(field("Mark").asString());
    // Needs s.Questions already read: it is the number of rows to expect, and sets DetailsDamaged
    // when fewer can be had.
    view.Answers = answerRows(field("Details").asBlob(), s.Questions, &view.DetailsDamaged);
    // What the tester kept beside the attempt is an extra: a table of it that can't be read is
    // logged and the attempt is shown without it.
    try {
        view.Allowed = attemptsignals::readAllowed(m_database.dbPath(), attemptId);
        // If this read fails after the one above succeeded, Allowed keeps its value and only Away
        // stays empty.
        view.Away = attemptsignals::read(m_database.dbPath(), attemptId);
    } catch (const EDatabaseError &error) {
        LogEvent(QStringLiteral("ERROR"), QStringLiteral("kept beside the attempt: ") + error.message());
    }
    return view;
}

}  // namespace admin
