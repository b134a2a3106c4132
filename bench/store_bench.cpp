// Speed of the results database at school scale: the start and the end of an attempt in a
// register of 1 000 and of 20 000 finished attempts (10-30 questions each), with the bytes each
// reads and writes. Prints "name: value" lines; every time is the median of several runs, in
// milliseconds; bytes are the median of the same runs as the system counts them.
// Usage: store_bench [FOLDER]  (a temporary folder by default; give one on the disk or the
// share to be measured).

#include "BenchTiming.h"
#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "results/SampleHistory.h"
#include "results/UserApi.h"
#include "store/DBData.h"
#include "store/FolderLock.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"
#include "testdoc/Digest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include <unistd.h>

using bench::medianMs;
using bench::print;

namespace {

constexpr int kRuns = 9;
constexpr int kOthers = 30;  // a class finishing at the same time

struct QuietPrompts : TesterPrompts {
    void showMessage(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
};

// The bytes this process has read and written so far, as the system counts them.
struct Io {
    qint64 read = 0;
    qint64 written = 0;

    static Io now()
    {
        Io io;
        QFile file(QStringLiteral("/proc/self/io"));
        if (!file.open(QIODevice::ReadOnly))
            return io;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("rchar:"))
                io.read = line.mid(6).trimmed().toLongLong();
            else if (line.startsWith("wchar:"))
                io.written = line.mid(6).trimmed().toLongLong();
        }
        return io;
    }
};

struct Figures {
    double ms = 0;
    double readBytes = 0;
    double writtenBytes = 0;
};

// `runs` calls of `measured`, each after `prepare`: the median time and bytes.
Figures measure(const std::function<void()> &measured, const std::function<void()> &prepare = {})
{
    std::vector<double> times, reads, writes;
    for (int run = 0; run < kRuns; ++run) {
        if (prepare)
            prepare();
        const Io before = Io::now();
        QElapsedTimer clock;
        clock.start();
        measured();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        const Io after = Io::now();
        reads.push_back(double(after.read - before.read));
        writes.push_back(double(after.written - before.written));
    }
    return {bench::median(times), bench::median(reads), bench::median(writes)};
}

void printFigures(const QString &name, int attempts, const Figures &f)
{
    const QByteArray base = (name + QLatin1Char('_')).toLatin1();
    const QByteArray suffix = '_' + QByteArray::number(attempts);
    print((base + "ms" + suffix).constData(), f.ms);
    print((base + "read_bytes" + suffix).constData(), f.readBytes);
    print((base + "written_bytes" + suffix).constData(), f.writtenBytes);
}

// A tester on the database: its own tables, its own learner.
struct Tester {
    TDBData data;
    TTestUser user;
    QuietPrompts prompts;
    TUserAPI api;

    Tester(const QString &dbDir, qint32 userId)
        : api(data, user, prompts, {dbDir, false, {}})
    {
        user.UserId = userId;
        api.PrepareDB();
    }
};

const QByteArray kCaption = cp1251::fromUnicode(u"Итоговый тест по истории");

QVector<TShowQuestionsItem> questions()
{
    QVector<TShowQuestionsItem> items;
    for (int q = 0; q < 20; ++q)
        items.append({qint8(q % 3), q % 7 != 0,
                      cp1251::fromUnicode(u"Укажите год отмены крепостного права в Российской империи."),
                      cp1251::fromUnicode(u"1861"), quint16(q)});
    return items;
}

const AttemptEnd kEnd{{}, questions(), cp1251::fromUnicode(u"отлично")};

qint32 buildDatabase(const QString &dbDir, int attempts)
{
    schema::createDatabase(dbDir);
    TDBData data;
    data.DB.setDatabasePath(dbDir);
    const qint32 group = addGroup(data, cp1251::fromUnicode(u"9А"));
    const qint32 learner = addLearner(data, cp1251::fromUnicode(u"Иванов Иван"), EmptyPasswordDigest(), group, 45000.0);
    samplehistory::appendAttempts(data, attempts, learner);
    ::sync();  // so that the first measured flush does not write the whole new register
    return learner;
}

// The start and the end of an attempt: alone, and with a class recording its attempts
// between this tester's start and end.
double measureRecording(const QString &dbDir, int attempts, qint32 learner)
{
    const QString testsPath = dbDir + schema::kTestsTable;
    std::printf("tests_d_bytes_%d: %lld\n", attempts, QFileInfo(testsPath).size());
    Tester mine(dbDir, learner);
    printFigures(QStringLiteral("registerinfo"), attempts, measure([&] { mine.api.RegisterInfo(kCaption); }));
    const Figures addInfo = measure([&] { mine.api.AddInfo(kCaption, kEnd); }, [&] { mine.api.RegisterInfo(kCaption); });
    printFigures(QStringLiteral("addinfo"), attempts, addInfo);

    // The class's attempts are recorded by other programs: this one still holds the tables as
    // it last read them, and reads what they appended.
    Tester others(dbDir, learner);
    qint64 appended = 0;
    const Figures afterOthers = measure([&] { mine.api.AddInfo(kCaption, kEnd); }, [&] {
        mine.api.RegisterInfo(kCaption);
        const tablecache::Shared known = tablecache::latest(testsPath);
        const qint64 before = QFileInfo(testsPath).size();
        for (int i = 0; i < kOthers; ++i) {
            others.api.RegisterInfo(kCaption);
            others.api.AddInfo(kCaption, kEnd);
        }
        appended = QFileInfo(testsPath).size() - before;
        tablecache::remember(testsPath, known->source, *known);
    });
    printFigures(QStringLiteral("addinfo_after_class"), attempts, afterOthers);
    std::printf("class_appended_bytes_%d: %lld\n", attempts, appended);
    return addInfo.ms;
}

// The longest of kRuns calls, each after another program has saved the tables (so that they
// are read and parsed again): how long the folder lock is held at most by the operation.
double longestColdMs(const QString &dbDir, const std::function<void()> &measured,
                     const std::function<void()> &prepare = {})
{
    const std::vector<double> times = bench::timesMs(kRuns, measured, [&] {
        if (prepare)
            prepare();
        for (const QString &table : schema::kTables)
            tablecache::forget(dbDir + table);
    });
    return *std::max_element(times.begin(), times.end());
}

void measureWholeTable(const QString &dbDir, qint32 learner, const QTemporaryDir &temporary)
{
    const QString testsPath = dbDir + schema::kTestsTable;
    const auto openTests = [&] {
        TFileTable tests(nullptr, testsPath);
        tests.Open();
    };
    // As a program opens it at start: the file read and parsed.
    print("open_ms", medianMs(kRuns, openTests, [&] { tablecache::forget(testsPath); }));
    // As before every change, when no other program has saved it since.
    print("reopen_unchanged_ms", medianMs(kRuns, openTests));

    Tester tester(dbDir, learner);
    // Each of these holds the folder lock from its start to its end.
    const double registerHold = longestColdMs(dbDir, [&] { tester.api.RegisterInfo(kCaption); });
    const double addInfoHold = longestColdMs(dbDir, [&] { tester.api.AddInfo(kCaption, kEnd); },
                                             [&] { tester.api.RegisterInfo(kCaption); });
    AdminDatabase admin(tester.data, dbDir);
    const double adminHold = longestColdMs(dbDir, [&] {
        const auto lock = admin.beginChange();
        tester.data.TestsTable.Last();
        tester.data.TestsTable.Edit();
        tester.data.TestsTable.FieldByName("Mark").setString(cp1251::fromUnicode(u"удовлетворительно"));
        tester.data.TestsTable.Post();
        tester.data.TestsTable.SaveChanges();
    });
    print("lock_hold_registerinfo_max_ms", registerHold);
    print("lock_hold_addinfo_max_ms", addInfoHold);
    print("lock_hold_admin_change_max_ms", adminHold);
    print("lock_hold_longest_ms", std::max({registerHold, addInfoHold, adminHold}));
    print("lock_stale_age_ms", FolderLock::kStaleMs);
    print("allocate_ms", medianMs(kRuns, [&] { newNumber(tester.data.TestsTable, QStringLiteral("Id")); }));

    const QString copyPath = temporary.filePath(QStringLiteral("copy.d"));
    print("cp_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("cp"), {testsPath, copyPath}); },
                            [&] { QFile::remove(copyPath); }));
    print("cp_process_start_ms", medianMs(kRuns, [&] { QProcess::execute(QStringLiteral("true"), {}); }));
    print("copy_in_process_ms", medianMs(kRuns, [&] {
              QFile::remove(copyPath);
              QFile::copy(testsPath, copyPath);
          }));
    // The flush to disk that a save of the whole table does before it replaces it (cp does none).
    QByteArray bytes;
    {
        QFile tests(testsPath);
        tests.open(QIODevice::ReadOnly);
        bytes = tests.readAll();
    }
    print("flush_ms", bench::flushMs(kRuns, copyPath, bytes));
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
    double small = 0, large = 0;
    QString largeDb;
    qint32 learner = -1;
    for (const int attempts : {1000, 20000}) {
        const QString dbDir = temporary.filePath(QStringLiteral("DB%1").arg(attempts)) + QLatin1Char('/');
        learner = buildDatabase(dbDir, attempts);
        (attempts == 1000 ? small : large) = measureRecording(dbDir, attempts, learner);
        largeDb = dbDir;
    }
    print("addinfo_ratio_20000_to_1000", small > 0 ? large / small : 0.0);
    measureWholeTable(largeDb, learner, temporary);
    return 0;
}
