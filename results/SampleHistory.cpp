/*
 * Makes up finished attempts from fixed lists of texts and a seeded generator, and appends them to
 * the tests table. For each attempt makeAttempt draws the caption and entries, tallyOf counts
 * them, and markFor turns the counts into a mark, so the stored totals agree with the stored
 * details. The folder lock is taken before the table is reopened and held until the function
 * returns, which covers both the choice of free numbers and the save.
 */
#include "results/SampleHistory.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/Details.h"
#include "results/Tally.h"
#include "results/UserApi.h"
#include "store/DBData.h"
#include "store/FolderLock.h"

#include <QRandomGenerator>
#include <QSet>

#include <cmath>

namespace samplehistory {

namespace {

// This list and the two below are drawn from with a literal bound of 10. A shorter list would be
// read past its end, and an eleventh text would not be drawn until the bound is raised.
const char16_t *const kTitles[] = {
    u"Контрольная работа по физике, 9 класс", u"Итоговый тест по истории России", u"Алгебра: квадратные уравнения",
    u"Химия: периодическая система",          u"Биология: клетка и её строение", u"Русский язык: правописание приставок",
    u"География: природные зоны",             u"Информатика: алгоритмы",        u"Литература: поэзия Серебряного века",
    u"Английский язык: времена глагола",
};

const char16_t *const kQuestions[] = {
    u"Какая из перечисленных рек является самой длинной в Европе и впадает в Каспийское море?",
    u"Укажите год отмены крепостного права в Российской империи.",
    u"Чему равно ускорение свободного падения у поверхности Земли (в м/с²)?",
    u"Расположите в правильном порядке этапы митоза: профаза, метафаза, анафаза, телофаза.",
    u"Сопоставьте писателей и их произведения: Толстой, Достоевский, Чехов, Тургенев.",
    u"Какое из слов пишется через дефис: «кое-как», «по моему», «еле еле»?",
    u"Найдите корень уравнения 3x − 7 = 11 и запишите ответ числом.",
    u"Какой химический элемент обозначается символом Fe?",
    u"Выберите все простые числа из списка: 2, 9, 11, 15, 17, 21.",
    u"Кто был первым космонавтом, совершившим полёт вокруг Земли?",
};

// Drawn independently of the question, so an answer need not fit the question it is stored with.
const char16_t *const kAnswers[] = {u"Волга", u"1861", u"9,8", u"профаза; метафаза; анафаза; телофаза",
                                    u"Толстой — «Война и мир»; Чехов — «Вишнёвый сад»", u"кое-как", u"6",
                                    u"железо", u"2; 11; 17", u"Юрий Гагарин"};

struct Attempt {
    QByteArray caption;
    QVector<DetailsEntry> entries;
};

// The order and number of draws decide what a seed produces: adding, removing or moving one
// changes everything drawn after it.
Attempt makeAttempt(QRandomGenerator &random)
{
    Attempt a;
    a.caption = cp1251::fromUnicode(QStringView(kTitles[random.bounded(10)]));
    // bounded(21) gives 0 to 20, hence 10 to 30 entries.
    const int count = 10 + int(random.bounded(21));
    for (int q = 0; q < count; ++q) {
        DetailsEntry entry;
        // A number from 0 to 39, which may occur twice within one attempt.
        entry.Question = qint16(random.bounded(40));
        // One value in eight, the zero, leaves the question unanswered.
        entry.Answered = random.bounded(8) != 0;
        // An unanswered question gets no points and skips both draws. Of the answered ones about
        // two in three earn 1 to 3 points.
        entry.Balls = entry.Answered && random.bounded(3) != 0 ? 1 + qint32(random.bounded(3)) : 0;
        entry.QuestionText = cp1251::fromUnicode(QStringView(kQuestions[random.bounded(10)]));
        if (entry.Answered)
            entry.AnswerText = cp1251::fromUnicode(QStringView(kAnswers[random.bounded(10)]));
        a.entries.append(entry);
    }
    return a;
}

QByteArray markFor(const AttemptTally &tally)
{
    // The division drops the fraction: 11 right of 13 is 84, just below the best mark. An attempt
    // without questions counts as 0 percent instead of dividing by zero.
    const int percent = tally.questions == 0 ? 0 : tally.right * 100 / tally.questions;
    return cp1251::fromUnicode(percent >= 85 ? u"отлично" : percent >= 65 ? u"хорошо" : percent >= 45 ? u"удовлетворительно" : u"неудовлетворительно");
}

}  // namespace

void appendAttempts(TDBData &data, int attempts, qint32 userId, quint32 seed)
{
    QRandomGenerator random(seed);
    // Moments are counted in days, so hours are added as parts of 24 and minutes as parts of 1440.
    const double yearStart = datetime::fromQDateTime(QDateTime(QDate(2025, 9, 1), QTime(8, 30)));
    const auto lock = data.lockFolder();
    redoIfChangedMeanwhile([&] {
        TFileTable &tests = data.TestsTable;
        TDBData::reopen(tests);
        // The numbers in use are collected once, before rows are added; the new ones need no entry
        // here because `id` only grows.
        const QVector<qint64> taken = tests.AllIntegerValues(QStringLiteral("Id"));
        const QSet<qint64> used(taken.begin(), taken.end());
        qint32 id = 0;
        // The attempts are spread evenly: with 540 of them, numbers 100 and 101 both fall on day
        // 50. Each starts less than 7 hours after 8:30.
        for (int i = 0; i < attempts; ++i) {
            const Attempt a = makeAttempt(random);
            const AttemptTally tally = tallyOf(a.entries);
            // About 270 school days, most attempts in lesson hours.
            const double start = yearStart + std::floor(double(i) * 270.0 / attempts) + random.bounded(7.0) / 24.0;
            tests.Append();
            // Gaps are filled first: with 1 and 3 in use, the new rows get 2, 4, 5 and so on.
            do
                ++id;
            while (used.contains(id));
            tests.FieldByName(QStringLiteral("Id")).setInteger(id);
            tests.FieldByName(QStringLiteral("Caption")).setString(a.caption);
            tests.FieldByName(QStringLiteral("User_Id")).setInteger(userId);
            tests.FieldByName(QStringLiteral("Date")).setDateTime(start);
            tests.FieldByName(QStringLiteral("Time_start")).setDateTime(start);
            // An attempt lasts from 5 to just under 40 minutes.
            tests.FieldByName(QStringLiteral("Time_end")).setDateTime(start + (5.0 + random.bounded(35.0)) / 1440.0);
            tests.FieldByName(QStringLiteral("Questions")).setInteger(tally.questions);
            tests.FieldByName(QStringLiteral("Questions_right")).setInteger(tally.right);
            tests.FieldByName(QStringLiteral("Questions_prop")).setInteger(tally.skipped);
            tests.FieldByName(QStringLiteral("Balls")).setInteger(tally.points);
            tests.FieldByName(QStringLiteral("Mark")).setString(markFor(tally));
            tests.FieldByName(QStringLiteral("Details")).setBlob(encodeDetails(a.entries));
            tests.Post();
        }
        tests.SaveChanges();
    });
}

}  // namespace samplehistory
