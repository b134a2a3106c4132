// Speed of the results database at school scale: 20 000 finished attempts of 10 questions.
// Prints "name: value" lines; every time is the median of several runs, in milliseconds.
// Usage: store_bench [FOLDER]  (a temporary folder by default; give one on the disk or the
// share to be measured).

#include "BenchTiming.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "store/DBData.h"
#include "store/Details.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"
#include "store/UserApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using bench::medianMs;
using bench::print;

namespace {

constexpr int kAttempts = 20000;
constexpr int kQuestions = 10;
constexpr int kRuns = 9;

const char16_t *const kQuestionTexts[] = {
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
const char16_t *const kAnswers[] = {u"Волга", u"1861", u"9,8", u"профаза, метафаза, анафаза, телофаза",
                                    u"Толстой — «Война и мир»", u"кое-как", u"6", u"железо", u"2, 11, 17",
                                    u"Юрий Гагарин"};

struct QuietPrompts : TesterPrompts {
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
};

QVector<TShowQuestionsItem> questions(int attempt)
{
    QVector<TShowQuestionsItem> items;
    for (int q = 0; q < kQuestions; ++q) {
        TShowQuestionsItem item;
        item.Question = quint16(q);
        item.Balls = qint8((attempt + q) % 3);
        item.Answered = (attempt + q) % 7 != 0;
        item.QuestionText = cp1251::fromUnicode(QStringView(kQuestionTexts[q]));
        item.AnswerText = item.Answered ? cp1251::fromUnicode(QStringView(kAnswers[(q + attempt) % kQuestions])) : QByteArray();
        items.append(item);
    }
    return items;
}

void buildDatabase(const QString &dbDir)
{
    schema::createDatabase(dbDir);
    TFileTable tests(nullptr, dbDir + schema::kTestsTable);
    tests.Open();
    const double start = datetime::fromQDateTime(QDateTime(QDate(2024, 9, 2), QTime(8, 30)));
    const QByteArray caption = cp1251::fromUnicode(u"Контрольная работа по физике, 9 класс");
    for (int i = 1; i <= kAttempts; ++i) {
        QVector<DetailsEntry> entries;
        int right = 0, skipped = 0, balls = 0;
        for (const TShowQuestionsItem &item : questions(i)) {
            entries.append(detailsEntryOf(item));
            right += item.Balls != 0;
            skipped += !item.Answered;
            balls += item.Balls;
        }
        const double moment = start + i * 0.01;
        tests.Append();
        tests.FieldByName("Id").setInteger(i);
        tests.FieldByName("Caption").setString(caption);
        tests.FieldByName("User_Id").setInteger(1 + i % 600);
        tests.FieldByName("Date").setDateTime(moment);
        tests.FieldByName("Time_start").setDateTime(moment - 0.007);
        tests.FieldByName("Time_end").setDateTime(moment);
        tests.FieldByName("Questions").setInteger(kQuestions);
        tests.FieldByName("Questions_right").setInteger(right);
        tests.FieldByName("Questions_prop").setInteger(skipped);
        tests.FieldByName("Balls").setInteger(balls);
        tests.FieldByName("Mark").setString(cp1251::fromUnicode(u"хорошо"));
        tests.FieldByName("Details").setBlob(encodeDetails(entries));
        tests.Post();
    }
    tests.SaveChanges();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary(argc > 1 ? QString::fromLocal8Bit(argv[1]) + QStringLiteral("/store_bench-XXXXXX")
                                     : QString());
    if (!temporary.isValid()) {
        std::fprintf(stderr, "store_bench: can't create a folder to work in\n");
        return 1;
    }
    const QString dbDir = temporary.filePath(QStringLiteral("DB")) + QLatin1Char('/');
    buildDatabase(dbDir);
    const QString testsPath = dbDir + schema::kTestsTable;
    std::printf("tests_d_bytes: %lld\n", QFileInfo(testsPath).size());
    std::printf("attempts: %d\n", kAttempts);

    const auto openTests = [&] {
        TFileTable tests(nullptr, testsPath);
        tests.Open();
    };
    // As a program opens it at start: the file read and parsed.
    print("open_ms", medianMs(kRuns, openTests, [&] { tablecache::forget(testsPath); }));
    // As before every change, when no other program has saved it since.
    print("reopen_unchanged_ms", medianMs(kRuns, openTests));

    TDBData data;
    TTestUser user;
    user.UserId = 1;
    QuietPrompts prompts;
    TUserAPI api(data, user, prompts, {dbDir, false, {}});
    const QByteArray caption = cp1251::fromUnicode(u"Итоговый тест по истории");
    const AttemptEnd end{{}, questions(7), cp1251::fromUnicode(u"отлично")};
    print("addinfo_ms", medianMs(kRuns, [&] { api.AddInfo(caption, end); }, [&] { api.RegisterInfo(caption); }));

    print("allocate_ms", medianMs(kRuns, [&] { newNumber(data.TestsTable, QStringLiteral("Id")); }));
    // The whole start of an attempt: lock, reread, number, append, save.
    print("registerinfo_ms", medianMs(kRuns, [&] { api.RegisterInfo(caption); }));

    const QString copyPath = temporary.filePath(QStringLiteral("copy.d"));
    print("cp_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("cp"), {testsPath, copyPath}); },
                            [&] { QFile::remove(copyPath); }));
    print("cp_process_start_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("true"), {}); }));
    print("copy_in_process_ms", medianMs(kRuns, [&] {
              QFile::remove(copyPath);
              QFile::copy(testsPath, copyPath);
          }));
    // The flush to disk that every save does before it replaces the table (cp does none).
    QByteArray bytes;
    {
        QFile tests(testsPath);
        tests.open(QIODevice::ReadOnly);
        bytes = tests.readAll();
    }
    print("flush_ms", bench::flushMs(kRuns, copyPath, bytes));
    return 0;
}
