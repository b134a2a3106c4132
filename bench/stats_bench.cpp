// Speed of the item analysis at school scale: one test with 5 000 attempts of its 30 questions
// (in shuffled order) within a database of 20 000 attempts. Prints "name: value" lines; times are
// the median of several runs, in milliseconds, each with the tables read from the file.
// Usage: stats_bench [FOLDER]  (the database is built there and kept; a temporary folder by
// default).

#include "admin/core/AnalysisAttempts.h"
#include "admin/core/ItemAnalysis.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ctime>
#include <numeric>

namespace {

// The total must be a multiple of kAnalysed: 20000 / 5000 = 4 makes each fourth attempt one of the
// analysed test, which gives exactly 5 000.
constexpr int kAttempts = 20000;
constexpr int kAnalysed = 5000;
constexpr int kBank = 30;
// Must not exceed kBank, because the questions put are the first kPut of the shuffled bank.
constexpr int kPut = 30;
constexpr int kOtherQuestions = 10;
constexpr int kLearners = 600;
constexpr int kRuns = 7;

const QString kTitle = QStringLiteral("Итоговая контрольная по физике, 9 класс");

QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// A learner of ability `ability` answers a question of difficulty `difficulty` (a logistic
// model); question 7 has its key reversed, so strong learners "fail" it.
DetailsEntry answer(QRandomGenerator &random, int question, double ability, const QString &prefix)
{
    // Difficulty goes from -2 to 2 in steps of 0.5 and repeats after nine questions. Question 4
    // has difficulty 0, so a learner of ability 1 gets it right with probability 1 / (1 + e^-1),
    // about 0.73.
    const double difficulty = (question % 9) * 0.5 - 2;
    double p = 1 / (1 + std::exp(difficulty - ability));
    if (question == 7)
        p = 1 - p;
    const bool right = random.generateDouble() < p;
    // Questions count from 0 but are shown from 1, so the reversed question 7 reads as number 8.
    const QString text = QStringLiteral("%1 %2: выберите верное утверждение о законах движения тел и "
                                        "сохранения энергии в замкнутой системе")
                             .arg(prefix)
                             .arg(question + 1);
    // The right reply has the letter А; a wrong one takes one of the three other letters at
    // random, which spreads the errors over several variants.
    const QString reply = right ? QStringLiteral("вариант А%1").arg(question + 1)
                                : QStringLiteral("вариант %1%2").arg(QChar(u"БВГ"[random.bounded(3)])).arg(question + 1);
    return {qint16(question), right ? 1 : 0, 1, cp(text), cp(reply)};
}

// The order differs between attempts, but each entry keeps the number and text its question has in
// the bank.
QVector<DetailsEntry> analysedAttempt(QRandomGenerator &random, double ability)
{
    QVector<int> bank(kBank);
    std::iota(bank.begin(), bank.end(), 0);
    std::shuffle(bank.begin(), bank.end(), random);
    QVector<DetailsEntry> entries;
    for (int i = 0; i < kPut; ++i)
        entries.append(answer(random, bank[i], ability, QStringLiteral("Вопрос")));
    return entries;
}

void buildDatabase(const QString &dbDir)
{
    schema::createDatabase(dbDir);
    // One generator with a fixed seed serves the whole build, so a rebuild repeats the same data.
    // An added or moved draw changes everything generated after it.
    QRandomGenerator random(2024);
    TFileTable groups(nullptr, dbDir + schema::kGroupsTable), users(nullptr, dbDir + schema::kUsersTable),
        tests(nullptr, dbDir + schema::kTestsTable);
    groups.Open();
    users.Open();
    tests.Open();
    for (int g = 1; g <= 20; ++g) {
        groups.Append();
        groups.FieldByName(QStringLiteral("Id")).setInteger(g);
        // Four letters to a year: group 1 is 5Б, group 4 is 6А and group 20 is 10А.
        groups.FieldByName(QStringLiteral("Name")).setString(cp(QStringLiteral("%1%2").arg(5 + g / 4).arg(QChar(u"АБВГ"[g % 4]))));
        groups.Post();
    }
    // Learner numbers start at 1, so element 0 stays unused.
    QVector<double> ability(kLearners + 1);
    for (int u = 1; u <= kLearners; ++u) {
        // Abilities cover the same -2 to 2 as the difficulties, so both weak and strong learners
        // meet questions that tell them apart.
        ability[u] = std::clamp(random.generateDouble() * 4 - 2, -2.0, 2.0);
        users.Append();
        users.FieldByName(QStringLiteral("User_Id")).setInteger(u);
        users.FieldByName(QStringLiteral("Name")).setString(cp(QStringLiteral("Ученик %1").arg(u)));
        // Learner 19 goes to group 20 and learner 20 to group 1; 600 learners make 30 in each
        // group.
        users.FieldByName(QStringLiteral("Group_Id")).setInteger(1 + u % 20);
        users.Post();
    }
    // Moments are numbers of days. A step of 0.01 is 14.4 minutes, so 20 000 attempts spread over
    // 200 days; each lasts 0.02 of a day, about 29 minutes, and the whole part alone is its date.
    const double start = datetime::fromQDateTime(QDateTime(QDate(2024, 9, 2), QTime(8, 30)));
    for (int i = 1; i <= kAttempts; ++i) {
        const int user = 1 + random.bounded(kLearners);
        const bool analysed = i % (kAttempts / kAnalysed) == 0;
        QVector<DetailsEntry> entries;
        if (analysed) {
            entries = analysedAttempt(random, ability[user]);
        } else {
            for (int q = 0; q < kOtherQuestions; ++q)
                entries.append(answer(random, q, ability[user], QStringLiteral("Задание")));
        }
        int right = 0, balls = 0;
        // Both totals come from the entries themselves, so the row agrees with the details stored
        // in it.
        for (const DetailsEntry &e : entries) {
            right += e.Balls > 0;
            balls += e.Balls;
        }
        const double moment = start + i * 0.01;
        const QString caption = analysed ? kTitle : QStringLiteral("Самостоятельная работа %1").arg(i % 7 + 1);
        tests.Append();
        tests.FieldByName(QStringLiteral("Id")).setInteger(i);
        // Each fiftieth caption gets the timer suffix. Among the analysed attempts those are the
        // multiples of 100, so 200 of the 5 000 carry a caption that differs from the bare title.
        tests.FieldByName(QStringLiteral("Caption")).setString(cp(caption + (i % 50 == 0 ? QStringLiteral("(таймер)") : QString())));
        tests.FieldByName(QStringLiteral("User_Id")).setInteger(user);
        tests.FieldByName(QStringLiteral("Date")).setDateTime(std::floor(moment));
        tests.FieldByName(QStringLiteral("Time_start")).setDateTime(moment - 0.02);
        tests.FieldByName(QStringLiteral("Time_end")).setDateTime(moment);
        tests.FieldByName(QStringLiteral("Questions")).setInteger(entries.size());
        tests.FieldByName(QStringLiteral("Questions_right")).setInteger(right);
        tests.FieldByName(QStringLiteral("Questions_prop")).setInteger(0);
        tests.FieldByName(QStringLiteral("Balls")).setInteger(balls);
        tests.FieldByName(QStringLiteral("Mark")).setString(cp(QStringLiteral("хорошо")));
        tests.FieldByName(QStringLiteral("Details")).setBlob(encodeDetails(entries));
        tests.Post();
    }
    // Each table is saved once, after all its rows are posted, rather than once per row.
    groups.SaveChanges();
    users.SaveChanges();
    tests.SaveChanges();
}

// Processor time of the whole process, all its threads together, in milliseconds.
double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; an even
// count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Times {
    double wallMs;
    double cpuMs;  // the processor time alone: on a busy machine the wall time waits for others
};

// The preparation runs before both clocks start, so its cost is in neither figure. Wall and
// processor medians are taken separately and may come from different runs.
Times medianMs(const std::function<void()> &measured, const std::function<void()> &prepare)
{
    std::vector<double> wall, cpu;
    for (int run = 0; run < kRuns; ++run) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuNow();
        measured();
        cpu.push_back(cpuNow() - cpuStart);
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return {median(wall), median(cpu)};
}

void print(const char *name, const Times &times)
{
    std::printf("%s_ms: %.2f\n%s_cpu_ms: %.2f\n", name, times.wallMs, name, times.cpuMs);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString dbDir = folder + QStringLiteral("/DB/");
    // A database already in the folder is used as it is, without comparing it with the constants
    // above. After changing them, delete a kept one or give another folder.
    if (!schema::databaseFilesExist(dbDir))
        buildDatabase(dbDir);
    std::printf("tests_d_bytes: %lld\n", QFileInfo(dbDir + schema::kTestsTable).size());
    std::printf("attempts: %d\n", kAttempts);

    // Drops what the table cache holds for each table. Without this, runs after the first could
    // reuse an earlier parse instead of reading the files.
    const auto forgetTables = [&] {
        for (const QString &table : schema::kTables)
            tablecache::forget(dbDir + table);
    };
    int analysed = 0;
    // What "kelvra stats" does: open the database, pick the attempts, analyse them.
    const Times stats = medianMs(
        [&] {
            // New data objects in each run, so no table stays open from the run before. Setting
            // them up and tearing them down is part of the time.
            TDBData data;
            AdminDatabase database(data, dbDir);
            database.PrepareDB();
            analysed = analyseItems(collectAnalysisAttempts(data, {cp(kTitle), {}, {}, {}}).attempts).summary.attempts;
        },
        forgetTables);
    // Shows how many attempts the analysis took in, a check that the title matched and that the
    // times describe the intended amount of work.
    std::printf("analysed_attempts: %d\n", analysed);
    print("stats", stats);
    // The same tables read without the analysis, and the file's bytes alone, for scale.
    print("open_tables", medianMs(
                             [&] {
                                 TDBData data;
                                 AdminDatabase(data, dbDir).PrepareDB();
                             },
                             forgetTables));
    // Needs no preparation, since a plain read bypasses the table cache. The system may still
    // serve the file from memory, so this is not the speed of the disk.
    print("read_file", medianMs(
                           [&] {
                               QFile file(dbDir + schema::kTestsTable);
                               file.open(QIODevice::ReadOnly);
                               file.readAll();
                           },
                           [] {}));
    return 0;
}
