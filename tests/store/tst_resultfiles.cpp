/*
 * Checks how a test attempt is encoded as a result file, read back and imported as a row of the
 * tests table. Record builders supply a finished and an unfinished attempt, which the tests adjust
 * and encode in memory. The database fixture pairs a fresh database in a temporary directory with
 * fake prompts that count questions. Import tests pass the encoded bytes to the importer, then
 * look at the outcome, the questions asked and the stored row or raw table file. The fixture keeps
 * its state between imports, so their order within a test decides whether a row is created or
 * updated.
 */
#include "StoreFixtures.h"
#include "StorePrompts.h"
#include "TestRunner.h"

#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/Details.h"
#include "results/ResultFile.h"
#include "results/ResultImport.h"
#include "results/UserApi.h"
#include "store/ResultsSchema.h"
#include "store/StoreMessages.h"
#include "testdoc/KVStreamer.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <limits>

using namespace fixtures;

namespace {

QVector<DetailsEntry> entries()
{
    // The second entry has no answer text, so encoding and decoding also cover an empty text
    // between filled ones.
    return {{0, 3, 1, cp(u"Сколько будет 2+2?"), "4"},
            {5, 0, 0, cp(u"Назовите столицу Франции"), {}},
            {2, -1, 1, cp(u"Расставьте по порядку"), cp(u"в, а, б")}};
}

ResultFileRecord finishedRecord(qint32 testId)
{
    ResultFileRecord r;
    r.Finished = 1;
    r.UserId = 4;
    r.TestId = testId;
    r.UserName = cp(u"Кузнецов Иван");
    r.Written = 45432.5;
    r.Caption = cp(u"Контрольная по математике");
    r.StartTime = 45432.45;
    // Must equal the number of entries: the reader goes by this count, and a test below inflates
    // it to provoke a failure.
    r.Questions = 3;
    r.QuestionsRight = 1;
    r.QuestionsProp = 1;
    r.Balls = 2;
    r.Mark = cp(u"удовлетворительно");
    r.Entries = entries();
    return r;
}

// Finished, StartTime and the result counts keep their defaults. The importer therefore has only
// Written to take a start time from, and the tests expect it in both time fields.
ResultFileRecord startedRecord(qint32 testId)
{
    ResultFileRecord r;
    r.UserId = 4;
    r.TestId = testId;
    r.UserName = cp(u"Кузнецов Иван");
    r.Written = 45432.25;
    r.Caption = cp(u"Контрольная(Незавершенный тест)");
    return r;
}

// Members are destroyed in reverse order, so admin goes before the data it was built with, and the
// temporary directory is removed last. Keep dir first and admin after data.
struct Database {
    QTemporaryDir dir;
    QString path;
    TDBData data;
    std::unique_ptr<AdminDatabase> admin;
    FakePrompts prompts;

    Database()
    {
        // The trailing slash matters: the tests build file names by plain concatenation, as in
        // path + "Tests.d".
        path = dir.filePath("DB") + '/';
        schema::createDatabase(path);
        admin = std::make_unique<AdminDatabase>(data, path);
    }

    // Sends the record through the real encoder, so an import sees the same bytes a written file
    // would hold. The prompts belong to the fixture, so createQuestions adds up over successive
    // calls.
    ImportOutcome import(const ResultFileRecord &record)
    {
        QBuffer file;
        file.setData(encodeResultFile(record));
        file.open(QIODevice::ReadOnly);
        return ImportResultFile(file, *admin, prompts);
    }
};

}  // namespace

// Lets QFETCH and addColumn carry whole records. The macro has to stand at global scope, hence its
// place after the unnamed namespace.
Q_DECLARE_METATYPE(ResultFileRecord)

class TestResultFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots by name: a slot ending in _data fills the table for the slot of the
    // same name without the suffix, so the two must be renamed together.
    void unfinishedRecordLayout();
    void finishedRecordReadsBack();
    void namesNeverReplaceFiles();
    void truncatedFileFails_data();
    void truncatedFileFails();
    void lyingCountFailsWithoutHugeAllocation();
    void detailsCutShortFail();
    void detailsOfManyAttemptsShareTheirTexts();
    void importSummary();
    void importStartedOnlyUpdatesRow();
    void importFinishedReplacesUnfinishedRow();
    void importMissingRowAsks();
    void importDeclinedChangesNothing();
    void importOfDamagedFileChangesNothing();
    void importWithoutDatabase();
    void everyCutOfAFinishedFileLeavesTheDatabaseAlone();
    void foreignFileIsRefused_data();
    void foreignFileIsRefused();
    void unknownLearnerIsImportedAndNamed();
    void twoFilesInTurn();
    void filesWithoutAttemptNumberGetNewNumbers();
    void aFileWithoutAttemptNumberImportedAgainUpdatesItsRow_data();
    void aFileWithoutAttemptNumberImportedAgainUpdatesItsRow();
};

void TestResultFiles::unfinishedRecordLayout()
{
    const QByteArray name = cp(u"Иван");
    const QByteArray caption = cp(u"Тест(Незавершенный тест)");
    ResultFileRecord r;
    r.UserId = 3;
    r.TestId = 12;
    r.UserName = name;
    r.Written = 1.5;
    r.Caption = caption;
    // Pins the layout byte by byte: the Finished byte, two four-byte little-endian ids, the name
    // behind its length, the moment as a double, then the caption behind its length. 1.5 is
    // 0x3FF8000000000000, stored low byte first. The literal needs its explicit length of 8
    // because it starts with zero bytes. Nothing follows the caption in an unfinished record.
    const QByteArray expected = QByteArray(1, '\0') + le(3, 4) + le(12, 4) + char(name.size()) + name +
                                QByteArray("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8) + char(caption.size()) + caption;
    QCOMPARE(encodeResultFile(r), expected);
}

void TestResultFiles::finishedRecordReadsBack()
{
    const ResultFileRecord r = finishedRecord(12);
    QBuffer file;
    file.setData(encodeResultFile(r));
    file.open(QIODevice::ReadOnly);
    QCOMPARE(readResultFile(file), r);
    // The reader must consume exactly what the encoder wrote; leftover bytes would mean that the
    // two disagree on the layout even if the fields match.
    QVERIFY(file.atEnd());
}

// createResultFile returns the name it really used, without the .dat extension. Callers need that
// name later, because replaceResultFile overwrites exactly the file it is given.
void TestResultFiles::namesNeverReplaceFiles()
{
    QTemporaryDir dir;
    QCOMPARE(createResultFile(dir.path(), "f_12", "one"), QStringLiteral("f_12"));
    QCOMPARE(createResultFile(dir.path(), "f_12", "two"), QStringLiteral("f_12[2]"));
    QCOMPARE(createResultFile(dir.path(), "f_12", "three"), QStringLiteral("f_12[3]"));
    QCOMPARE(readFile(dir.filePath("f_12.dat")), QByteArray("one"));
    QCOMPARE(readFile(dir.filePath("f_12[2].dat")), QByteArray("two"));
    QCOMPARE(readFile(dir.filePath("f_12[3].dat")), QByteArray("three"));

    // A file that createResultFile did not write itself also counts as taken, so the number comes
    // from what is in the directory.
    writeFile(dir.filePath("unalloc7.dat"), "older run");
    QCOMPARE(createResultFile(dir.path(), "unalloc7", "new"), QStringLiteral("unalloc7[2]"));
    QCOMPARE(readFile(dir.filePath("unalloc7.dat")), QByteArray("older run"));

    replaceResultFile(dir.path(), "f_12[2]", "finished");
    QCOMPARE(readFile(dir.filePath("f_12[2].dat")), QByteArray("finished"));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, createResultFile(dir.filePath("missing"), "f_1", "x"));
}

void TestResultFiles::truncatedFileFails_data()
{
    QTest::addColumn<int>("cut");
    const int size = int(encodeResultFile(finishedRecord(1)).size());
    // The small cuts fall on field borders: 1 ends after Finished, 5 after the user id, 9 after
    // the test id, while 12 lands inside the user name. The last one lacks a single byte.
    for (int cut : {0, 1, 5, 9, 12, 30, 60, size / 2, size - 1})
        QTest::addRow("%d of %d bytes", cut, size) << cut;
}

void TestResultFiles::truncatedFileFails()
{
    QFETCH(int, cut);
    QBuffer file;
    file.setData(encodeResultFile(finishedRecord(1)).left(cut));
    file.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(StreamError, readResultFile(file));
}

void TestResultFiles::lyingCountFailsWithoutHugeAllocation()
{
    ResultFileRecord r = finishedRecord(1);
    // The count still fits a 32-bit integer, but only three entries follow. Reserving memory by
    // the count would ask for gigabytes, so the reader has to fail on running out of data instead.
    r.Questions = 2000000000;
    QBuffer file;
    file.setData(encodeResultFile(r));
    file.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(StreamError, readResultFile(file));

    // A text length far beyond the file.
    QBuffer lying;
    // Taken as seven-bit groups, lowest first, the five bytes give 0xFFFFFFFF, while three bytes
    // of text follow. "abc" stays a separate literal because its letters are hex digits and would
    // otherwise be absorbed into the \x0F escape.
    lying.setData(QByteArray(1, '\1') + le(1, 4) + le(1, 4) + QByteArray("\xFF\xFF\xFF\xFF\x0F", 5) + "abc");
    lying.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(StreamError, readResultFile(lying));
}

void TestResultFiles::detailsCutShortFail()
{
    const QByteArray details = encodeDetails(entries());
    QCOMPARE(decodeDetails(details), entries());
    QVERIFY(decodeDetails({}).isEmpty());
    // Zero is not among the cuts because empty input is valid and means no entries.
    for (int cut : {1, 6, 8, int(details.size()) - 1})
        QVERIFY_THROWS_EXCEPTION(StreamError, decodeDetails(details.left(cut)));
}

// Both decodes use the same SharedTexts, and neither may return anything other than the entries
// that went in, even when the table is already filled by the first.
void TestResultFiles::detailsOfManyAttemptsShareTheirTexts()
{
    const QByteArray details = encodeDetails(entries());
    SharedTexts texts;
    const QVector<DetailsEntry> first = decodeDetails(details, texts);
    const QVector<DetailsEntry> second = decodeDetails(QByteArray(details), texts);
    QCOMPARE(first, entries());
    QCOMPARE(second, entries());
    for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(second[i].QuestionText.constData(), first[i].QuestionText.constData());
        QCOMPARE(second[i].AnswerText.constData(), first[i].AnswerText.constData());
    }
    // With a filled table, empty and shortened input must still behave as in the overload without
    // one.
    QVERIFY(decodeDetails(QByteArrayView(), texts).isEmpty());
    for (int cut : {1, 6, 8, int(details.size()) - 1})
        QVERIFY_THROWS_EXCEPTION(StreamError, decodeDetails(details.left(cut), texts));
}

void TestResultFiles::importSummary()
{
    ResultFileRecord r = startedRecord(5);
    // 0x81 is 129, yet the summary has to show 1, so the byte is not printed as a raw number.
    r.Finished = 0x81;
    r.Written = datetime::fromQDateTime(QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
    QBuffer file;
    file.setData(encodeResultFile(r));
    file.open(QIODevice::ReadOnly);
    // The date in the interface language (the default locale), whatever the system's.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString summary = ReadImportSummary(file);
    // Half a day added to midnight gives 12:00:00. At exactly midnight the summary shows the date
    // alone, which the first comparison checks.
    r.Written += 0.5;
    // QBuffer ignores setData while it is open, so it has to be closed before the new bytes go in.
    file.close();
    file.setData(encodeResultFile(r));
    file.open(QIODevice::ReadOnly);
    const QString withTime = ReadImportSummary(file);
    // Restored before the comparisons, since a failing QCOMPARE leaves the function at once and
    // would leave the Russian locale set for later tests.
    QLocale::setDefault(before);
    QCOMPARE(summary, QStringLiteral("Тест завершен: 1\r\nТестируемый: Кузнецов Иван\r\nДата: 20.05.2024"
                                     "\r\nНазвание теста: Контрольная(Незавершенный тест)\r\n\r\n"));
    QVERIFY2(withTime.contains(QStringLiteral("Дата: 20.05.2024 12:00:00\r\n")), qPrintable(withTime));
    // The summary puts the device back at its start, so the same file can be handed straight to
    // the import.
    QCOMPARE(file.pos(), 0);
}

// An unfinished file with the number of an existing row overwrites that row without asking, even
// if it held a finished attempt: counts return to 0 and the details become null.
void TestResultFiles::importStartedOnlyUpdatesRow()
{
    Database db;
    QCOMPARE(db.import(finishedRecord(9)), ImportOutcome::Created);
    QCOMPARE(db.import(startedRecord(9)), ImportOutcome::Updated);
    QCOMPARE(db.prompts.createQuestions, 1);
    TFileTable &t = db.data.TestsTable;
    QVERIFY(t.Locate("Id", 9));
    QCOMPARE(t.FieldByName("Mark").asString(), cp(u"Незавершенный тест"));
    QCOMPARE(t.FieldByName("Questions").asInteger(), 0);
    QCOMPARE(t.FieldByName("Balls").asInteger(), 0);
    // The unfinished record brings no start of its own, so both times equal Written, 45432.25.
    // Date keeps only the whole days, 45432.0.
    QCOMPARE(t.FieldByName("Time_start").asDateTime(), 45432.25);
    QCOMPARE(t.FieldByName("Time_end").asDateTime(), 45432.25);
    QCOMPARE(t.FieldByName("Date").asDateTime(), 45432.0);
    QVERIFY(t.FieldByName("Details").isNull());
    QCOMPARE(t.RecordCount(), 1);
}

void TestResultFiles::importFinishedReplacesUnfinishedRow()
{
    Database db;
    QCOMPARE(db.import(startedRecord(3)), ImportOutcome::Created);
    QCOMPARE(db.import(finishedRecord(3)), ImportOutcome::Updated);
    QCOMPARE(db.prompts.createQuestions, 1);
    TFileTable &t = db.data.TestsTable;
    TDBData::reopen(t);
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName("Caption").asString(), cp(u"Контрольная по математике"));
    QCOMPARE(t.FieldByName("Questions").asInteger(), 3);
    QCOMPARE(t.FieldByName("Questions_right").asInteger(), 1);
    QCOMPARE(t.FieldByName("Questions_prop").asInteger(), 1);
    QCOMPARE(t.FieldByName("Balls").asInteger(), 2);
    QCOMPARE(t.FieldByName("User_Id").asInteger(), 4);
    // The start comes from StartTime, not from Written, which is 45432.5 in this record.
    QCOMPARE(t.FieldByName("Time_start").asDateTime(), 45432.45);
    // The entries byte for byte as in the file.
    const QByteArray file = encodeResultFile(finishedRecord(3));
    const QByteArray entryBytes = encodeDetails(entries());
    // The entries are the tail of the file, so the stored blob can be compared with the file and
    // read by decodeDetails.
    QVERIFY(file.endsWith(entryBytes));
    QCOMPARE(t.FieldByName("Details").asBlob(), entryBytes);
}

// An attempt number that is in the file is kept: in an empty database the new row gets 42, not the
// next free number.
void TestResultFiles::importMissingRowAsks()
{
    Database db;
    QCOMPARE(db.import(finishedRecord(42)), ImportOutcome::Created);
    QCOMPARE(db.prompts.createQuestions, 1);
    TFileTable &t = db.data.TestsTable;
    TDBData::reopen(t);
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName("Id").asInteger(), 42);
    QCOMPARE(sCreateRecordQuestion(), QStringLiteral("Запись в БД о данном тестировании отсутствует.\r\nСоздать запись?"));
}

void TestResultFiles::importDeclinedChangesNothing()
{
    Database db;
    db.prompts.createRecord = false;
    // The raw table file is compared, which would also reveal a write that left the visible rows
    // unchanged.
    const QByteArray before = readFile(db.path + "Tests.d");
    QCOMPARE(db.import(finishedRecord(42)), ImportOutcome::Declined);
    QCOMPARE(readFile(db.path + "Tests.d"), before);
}

void TestResultFiles::importOfDamagedFileChangesNothing()
{
    Database db;
    // With row 3 present, a complete file would update it without a question. No prompt stands in
    // the way, so the file has to be read fully before anything is written.
    QCOMPARE(db.import(startedRecord(3)), ImportOutcome::Created);
    const QByteArray before = readFile(db.path + "Tests.d");
    QBuffer file;
    file.setData(encodeResultFile(finishedRecord(3)).chopped(4));
    file.open(QIODevice::ReadOnly);
    QVERIFY_THROWS_EXCEPTION(StreamError, ImportResultFile(file, *db.admin, db.prompts));
    QCOMPARE(readFile(db.path + "Tests.d"), before);
}

void TestResultFiles::importWithoutDatabase()
{
    QTemporaryDir dir;
    TDBData data;
    // The directory does not exist, but constructing the object still works. The failure appears
    // at import, as an outcome plus one message rather than an exception.
    AdminDatabase admin(data, dir.filePath("none/"));
    FakePrompts prompts;
    QBuffer file;
    file.setData(encodeResultFile(finishedRecord(1)));
    file.open(QIODevice::ReadOnly);
    QCOMPARE(ImportResultFile(file, admin, prompts), ImportOutcome::DatabaseUnavailable);
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("Невозможно подготовить базу данных к работе")});
}

void TestResultFiles::everyCutOfAFinishedFileLeavesTheDatabaseAlone()
{
    Database db;
    QCOMPARE(db.import(startedRecord(3)), ImportOutcome::Created);
    const QByteArray before = readFile(db.path + "Tests.d");
    const QByteArray whole = encodeResultFile(finishedRecord(3));
    // The loop stops one byte short of the whole file, so each cut lacks at least its last byte
    // and both the summary and the import must throw.
    for (int cut = 0; cut < whole.size(); ++cut) {
        QBuffer file;
        file.setData(whole.left(cut));
        file.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(StreamError, ReadCheckedImportSummary(file, *db.admin));
        QVERIFY_THROWS_EXCEPTION(StreamError, ImportResultFile(file, *db.admin, db.prompts));
        QVERIFY2(readFile(db.path + "Tests.d") == before, qPrintable(QString("cut at %1").arg(cut)));
    }
    // The one question belongs to the first import; none of the shortened files got as far as
    // asking.
    QCOMPARE(db.prompts.createQuestions, 1);
}

void TestResultFiles::foreignFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The length is given explicitly because the bytes contain zeros, at which a plain string
    // constructor would stop.
    QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0" "\0\0\0\0", 33)
                             << "";
    QTest::newRow("text") << QByteArray("Фамилия;Имя;Оценка\r\nИванов;Иван;5\r\n") << "";
    QTest::newRow("bytes after the entries") << encodeResultFile(finishedRecord(3)) + "more" << storeText("sResultBytesFollow");
    ResultFileRecord noDate = startedRecord(3);
    // NaN encodes like any other double, so the layout stays intact and the refusal has to come
    // from checking the value.
    noDate.Written = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("moment that is no date") << encodeResultFile(noDate) << storeText("sResultNoDates");
}

void TestResultFiles::foreignFileIsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Database db;
    const QByteArray before = readFile(db.path + "Tests.d");
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    try {
        ImportResultFile(file, *db.admin, db.prompts);
        QFAIL("the file was imported");
    } catch (const StreamError &e) {
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QCOMPARE(db.prompts.createQuestions, 0);
    QCOMPARE(readFile(db.path + "Tests.d"), before);
}

void TestResultFiles::unknownLearnerIsImportedAndNamed()
{
    Database db;
    // The learner and group are added directly to the tables, so the database has to be prepared
    // first instead of leaving that to the import.
    QVERIFY(db.admin->PrepareDB());
    const qint32 group = addGroup(db.data, cp(u"10 Б"));
    const qint32 known = addLearner(db.data, cp(u"Кузнецов Иван"), {}, group, 45000.0);
    ResultFileRecord record = finishedRecord(5);
    QBuffer file;
    file.setData(encodeResultFile(record));
    file.open(QIODevice::ReadOnly);
    const QString summary = ReadCheckedImportSummary(file, *db.admin);
    // The missing learner is reported by id in the summary only. The import below still creates
    // the row and stores User_Id 4 unchanged.
    QVERIFY(summary.endsWith(QStringLiteral("Название теста: Контрольная по математике\r\n"
                                            "Тестируемый не найден в базе: 4\r\n\r\n")));
    QCOMPARE(file.pos(), 0);
    QCOMPARE(ImportResultFile(file, *db.admin, db.prompts), ImportOutcome::Created);
    TFileTable &t = db.data.TestsTable;
    QVERIFY(t.Locate("Id", 5));
    QCOMPARE(t.FieldByName("User_Id").asInteger(), 4);

    record.UserId = known;
    file.close();
    file.setData(encodeResultFile(record));
    file.open(QIODevice::ReadOnly);
    QVERIFY(!ReadCheckedImportSummary(file, *db.admin).contains(QStringLiteral("не найден")));
}

void TestResultFiles::twoFilesInTurn()
{
    Database db;
    QCOMPARE(db.import(finishedRecord(1)), ImportOutcome::Created);
    QCOMPARE(db.import(finishedRecord(2)), ImportOutcome::Created);
    QCOMPARE(db.prompts.createQuestions, 2);
    TFileTable &t = db.data.TestsTable;
    TDBData::reopen(t);
    QCOMPARE(t.AllIntegerValues("Id"), (QVector<qint64>{1, 2}));
}

void TestResultFiles::filesWithoutAttemptNumberGetNewNumbers()
{
    // Two testers that could not reach the database: their files carry no attempt number.
    Database db;
    ResultFileRecord numbered = finishedRecord(1);
    // Moves the numbered attempt one day back, so the files without a number cannot be taken for
    // it although the learner is the same.
    numbered.StartTime -= 1;
    numbered.Written -= 1;
    QCOMPARE(db.import(numbered), ImportOutcome::Created);
    // A test id of -1 stands for no attempt number. The two such files differ in start by 0.01
    // day, about 14 minutes, so they count as separate attempts and get 2 and 3, following the
    // existing 1.
    ResultFileRecord second = finishedRecord(-1);
    second.StartTime += 0.01;
    second.Written += 0.01;
    second.Balls = 7;
    QCOMPARE(db.import(finishedRecord(-1)), ImportOutcome::Created);
    QCOMPARE(db.import(second), ImportOutcome::Created);
    QCOMPARE(db.prompts.createQuestions, 3);
    TFileTable &t = db.data.TestsTable;
    TDBData::reopen(t);
    QCOMPARE(t.AllIntegerValues("Id"), (QVector<qint64>{1, 2, 3}));
    QVERIFY(t.Locate("Id", 3));
    QCOMPARE(t.FieldByName("Balls").asInteger(), 7);
}

void TestResultFiles::aFileWithoutAttemptNumberImportedAgainUpdatesItsRow_data()
{
    QTest::addColumn<ResultFileRecord>("first");
    QTest::addColumn<ResultFileRecord>("again");
    // Rows the two imports should leave together, not counting the unrelated row that the test
    // adds beforehand.
    QTest::addColumn<int>("rows");
    ResultFileRecord changed = finishedRecord(-1);
    changed.Balls = 3;
    ResultFileRecord otherLearner = finishedRecord(-1);
    otherLearner.UserId = 5;
    ResultFileRecord otherStart = finishedRecord(-1);
    // 0.001 day is about 86 seconds, enough to make it another attempt. The cases together show
    // that learner and start identify an unnumbered attempt, while changed results such as Balls
    // do not.
    otherStart.StartTime -= 0.001;
    QTest::newRow("finished, the same file") << finishedRecord(-1) << finishedRecord(-1) << 1;
    QTest::newRow("finished, its bytes changed since") << finishedRecord(-1) << changed << 1;
    QTest::newRow("unfinished, the same file") << startedRecord(-1) << startedRecord(-1) << 1;
    QTest::newRow("another learner at the same moments") << finishedRecord(-1) << otherLearner << 2;
    QTest::newRow("the same learner, another start") << finishedRecord(-1) << otherStart << 2;
}

void TestResultFiles::aFileWithoutAttemptNumberImportedAgainUpdatesItsRow()
{
    QFETCH(ResultFileRecord, first);
    QFETCH(ResultFileRecord, again);
    QFETCH(int, rows);
    Database db;
    // Takes number 1 with the same moments but another learner, so a match on time alone would
    // update the wrong row. The first file then gets number 2.
    ResultFileRecord otherAttempt = finishedRecord(1);
    otherAttempt.UserId = 7;
    QCOMPARE(db.import(otherAttempt), ImportOutcome::Created);
    QCOMPARE(db.import(first), ImportOutcome::Created);
    // With rows at 1 the second import finds row 2 and updates it, leaving two rows and two
    // questions in total; with rows at 2 it adds a third row after a third question.
    QCOMPARE(db.import(again), rows == 1 ? ImportOutcome::Updated : ImportOutcome::Created);
    // Only a new row is asked for.
    QCOMPARE(db.prompts.createQuestions, rows + 1);
    TFileTable &t = db.data.TestsTable;
    TDBData::reopen(t);
    QCOMPARE(t.RecordCount(), rows + 1);
    QVERIFY(t.Locate("Id", 2));
    // Row 2 holds the repeated file's value after an update and the first file's otherwise. For
    // the changed bytes that means 3 instead of 2.
    QCOMPARE(t.FieldByName("Balls").asInteger(), rows == 1 ? again.Balls : first.Balls);
}

// The class uses Q_OBJECT inside a .cpp file, so the generated moc file has to be included after
// it, at the end.
KELVRA_REGISTER_TEST(TestResultFiles)
#include "tst_resultfiles.moc"
