/*
 * Scores recorded attempts again with a corrected test and checks what changes, what stays and
 * what reaches the disk. A Regrader holds the test and the options; its regrade works on a single
 * recorded attempt, dryRun turns the loaded tables into a Plan without saving, and apply saves the
 * new scores after making a backup archive. The fixtures record answers under the wrong keys, so
 * right answers start at 0 points and reach 2 each under the corrected ones. Cases that check what
 * was saved read the table through a separate object, not the one that wrote it.
 */
#include "RegradeFixtures.h"
#include "TestFiles.h"
#include "TestRunner.h"

#include "admin/core/RegisterTables.h"
#include "admin/core/Regrade.h"
#include "admin/core/TestTitles.h"
#include "store/Backup.h"

#include <QDir>
#include <QFile>

using namespace adminfixtures;
using namespace regradefixtures;

namespace {

// A class of two learners in "5А" and one in "5Б" who answered everything right while the keys
// were wrong, and attempts that must stay as they are.
struct ClassFixture {
    Database db;
    qint32 anna = 0, boris = 0, vera = 0;
    qint32 annaAttempt = 0, borisAttempt = 0, veraAttempt = 0, unfinished = 0, otherTest = 0;

    ClassFixture()
    {
        const qint32 a = db.group(u"5А"), b = db.group(u"5Б");
        anna = db.learner(u"Анна", a);
        boris = db.learner(u"Борис", a);
        vera = db.learner(u"Вера", b);
        // The points are those the wrong keys gave, 0 in total, although every answer is right.
        const QVector<DetailsEntry> details = recorded(rightAnswers());
        annaAttempt = db.attempt({anna, QStringLiteral("Окружающий мир"), 45000, sumOf(details), QStringLiteral("2"), details});
        borisAttempt = db.attempt({boris, QStringLiteral("Окружающий мир(таймер)"), 45001, sumOf(details), QStringLiteral("2"), details});
        veraAttempt = db.attempt({vera, QStringLiteral("Окружающий мир"), 45002, sumOf(details), QStringLiteral("2"), details});
        // The last two attempts guard the limits of the title match: the suffix marks an
        // unfinished attempt of the same test, while the title ending in 2 belongs to another
        // test.
        unfinished = db.attempt(anna, u"Окружающий мир(Незавершенный тест)");
        otherTest = db.attempt({anna, QStringLiteral("Окружающий мир 2"), 45003, 0, QStringLiteral("2"), details});
        db.database->ReloadTables();
    }

    regrade::Plan dryRun(const TKVTest &test, regrade::Options options = {})
    {
        return regrade::dryRun(db.data, regrade::Regrader(test, std::move(options)));
    }

    // What "Tests.d" holds now, read by a program of its own.
    TFileTable testsOnDisk()
    {
        TFileTable tests(nullptr, db.dbDir + schema::kTestsTable);
        tests.Open();
        return tests;
    }
};

// Gives null when the plan left the attempt out, which is how a test or group filter shows.
const regrade::AttemptRegrade *find(const regrade::Plan &plan, qint32 id)
{
    for (const regrade::AttemptRegrade &a : plan.attempts)
        if (a.id == id)
            return &a;
    return nullptr;
}

// The total is computed from the entries, so a case that alters an entry's points first still gets
// a matching sum. The mark is "2" whatever the entries hold.
regrade::RecordedAttempt attemptOf(const QVector<DetailsEntry> &entries)
{
    return {1, 1, cp(u"Окружающий мир"), sumOf(entries), 0, "2", entries};
}

}  // namespace

Q_DECLARE_METATYPE(regrade::KeptReason)
Q_DECLARE_METATYPE(TKVTest)

// Scoring recorded attempts again after a key was fixed: what changes, what is kept and why,
// the save under the lock and the backup before it.
class TestRegrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyFixedInEachKind_data();
    void keyFixedInEachKind();
    void entriesKeptWithReason_data();
    void noMarkIsTheCallersText();
    void backupFolderThatCannotBeMade();
    void entriesKeptWithReason();
    void creditQuestionForEveryone();
    void attemptsOfTheTestAndGroups();
    void applyThenNothingLeftToChange();
    void backupRestoresOldMarks();
    void damagedDetailsLeftAlone();
    void offlineResultFile();
};

// Every kind goes from 0 to the full 2 points once its own key is corrected.
void TestRegrade::keyFixedInEachKind_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("oldBalls");
    QTest::addColumn<int>("newBalls");
    QTest::newRow("single choice") << 0 << 0 << 2;
    QTest::newRow("multiple choice") << 1 << 0 << 2;
    QTest::newRow("matching") << 2 << 0 << 2;
    QTest::newRow("typed answer") << 3 << 0 << 2;
    QTest::newRow("ordering") << 4 << 0 << 2;
}

// A corrected test that gives no mark: the regrade records the text its caller gave for that.
void TestRegrade::noMarkIsTheCallersText()
{
    TKVTest test = fixedKeyTest();
    // Without any mark thresholds there is nothing to choose a mark from, so the text from the
    // options is used.
    test.Header.Details.Criteries.Marks.clear();
    regrade::Options options;
    options.noMark = "no mark";
    const regrade::AttemptRegrade r = regrade::Regrader(test, options).regrade(attemptOf(recorded(rightAnswers())));
    QCOMPARE(r.newMark, QByteArray("no mark"));
}

void TestRegrade::keyFixedInEachKind()
{
    QFETCH(int, question);
    // Only this question's key is fixed; the others keep their wrong keys and their points.
    TKVTest test = wrongKeyTest();
    const TKVTest fixed = fixedKeyTest();
    // Each index replaces the questions of one kind, from 0 for single choice to 4 for ordering.
    switch (question) {
    case 0: test.Questions.Radio = fixed.Questions.Radio; break;
    case 1: test.Questions.Check = fixed.Questions.Check; break;
    case 2: test.Questions.Sopost = fixed.Questions.Sopost; break;
    case 3: test.Questions.Enter = fixed.Questions.Enter; break;
    case 4: test.Questions.Sort = fixed.Questions.Sort; break;
    }
    const regrade::AttemptRegrade r = regrade::Regrader(test, {}).regrade(attemptOf(recorded(rightAnswers())));
    QVERIFY(r.changed());
    // The four questions whose keys are still wrong keep their 0 points and are not listed as
    // changes.
    QCOMPARE(r.questions.size(), 1);
    QCOMPARE(r.questions[0].question, question);
    QTEST(r.questions[0].oldBalls, "oldBalls");
    QTEST(r.questions[0].newBalls, "newBalls");
    QVERIFY(!r.questions[0].kept);
    QCOMPARE(r.entries[question].Balls, 2);
    QCOMPARE(r.newBalls, 2);
    QCOMPARE(r.newRight, 1);
    QCOMPARE(r.newMark, QByteArray("2"));  // 20 %

    // The other way: an answer that was right under the wrong key loses its points.
    Answers underWrong{QStringLiteral("Тверь"), "1; 3; ", QStringLiteral("Кот - гав; Пёс - мяу; "), QStringLiteral("Ёлка"), "c; b; a; "};
    const regrade::AttemptRegrade back = regrade::Regrader(test, {}).regrade(attemptOf(recorded(underWrong)));
    const int lost = question == 3 ? 0 : 2;  // "Ёлка" stays right for the typed answer
    // All five answers fit the wrong keys, so the attempt starts at 10. Correcting one key takes
    // away 2 and leaves 8, except for the typed answer, where it stays 10.
    QCOMPARE(back.oldBalls, 10);
    QCOMPARE(back.newBalls, 10 - lost);
}

void TestRegrade::entriesKeptWithReason_data()
{
    QTest::addColumn<TKVTest>("test");
    QTest::addColumn<int>("question");
    QTest::addColumn<regrade::KeptReason>("reason");

    TKVTest removed = fixedKeyTest();
    // The table row and the ordering question go together, so the test stays consistent and just
    // has no question 4.
    removed.Questions.QuestionTable.removeLast();
    removed.Questions.Sort.clear();
    QTest::newRow("question removed") << removed << 4 << regrade::KeptReason::QuestionMissing;

    TKVTest kind = fixedKeyTest();
    // The new question has the old text, so only its kind differs and the reason can't be a
    // reworded question.
    kind.Questions.Radio.append(TRadioQuestion{rtf(questionText(1)), 1, "1\r\n2\r\n3\r\n4\r\n"});
    kind.Questions.QuestionTable[1] = {qkRadio, 1, {}, 2, {}};
    QTest::newRow("kind changed") << kind << 1 << regrade::KeptReason::KindChanged;

    TKVTest edited = fixedKeyTest();
    // The choice is worded differently now, so the recorded answer text finds no equal among the
    // choices.
    edited.Questions.Radio[0].Answers = cp(u"Тверь\r\nг. Москва\r\nПсков\r\n");
    QTest::newRow("edited choice text") << edited << 0 << regrade::KeptReason::AnswerNotMatched;

    TKVTest reworded = fixedKeyTest();
    // The answers stay; changed wording alone is enough to keep the recorded points.
    reworded.Questions.Enter[0].Text = rtf("Name the bush");
    QTest::newRow("question reworded") << reworded << 3 << regrade::KeptReason::QuestionChanged;
}

void TestRegrade::entriesKeptWithReason()
{
    QFETCH(TKVTest, test);
    QFETCH(int, question);
    QFETCH(regrade::KeptReason, reason);
    // The entry was scored 2 when it was recorded; it keeps that, the others are scored anew.
    QVector<DetailsEntry> entries = recorded(rightAnswers());
    entries[question].Balls = 2;

    const regrade::AttemptRegrade r = regrade::Regrader(test, {}).regrade(attemptOf(entries));
    // A kept question is listed with its reason even though its points stay equal, here 2 and 2.
    const auto kept = std::find_if(r.questions.cbegin(), r.questions.cend(),
                                   [&](const regrade::QuestionChange &c) { return c.question == question; });
    QVERIFY(kept != r.questions.cend());
    QCOMPARE(kept->kept, std::optional<regrade::KeptReason>(reason));
    QCOMPARE(kept->oldBalls, 2);
    QCOMPARE(kept->newBalls, 2);
    QCOMPARE(r.entries[question].Balls, 2);
    for (int q = 0; q < 5; ++q)
        QCOMPARE(r.entries[q].Balls, 2);  // every other answer is right under the fixed keys
    // Kept points count in the total and in the number right: 2 kept plus four times 2 rescored
    // gives 10 and five right.
    QCOMPARE(r.newBalls, 10);
    QCOMPARE(r.newRight, 5);
}

void TestRegrade::creditQuestionForEveryone()
{
    // The typed-answer question can't be fixed: it counts as right for everyone.
    Answers wrongTyped = rightAnswers();
    wrongTyped.enter = QStringLiteral("Дуб");
    regrade::Options creditThird;
    // Indexes count from zero, so this credits the typed-answer question.
    creditThird.creditQuestions = {3};
    const regrade::Regrader regrader(wrongKeyTest(), creditThird);
    const regrade::AttemptRegrade r = regrader.regrade(attemptOf(recorded(wrongTyped)));
    // The other keys are still wrong, so their answers stay at 0 and the credit is the only
    // change, from 0 to 2.
    QCOMPARE(r.questions.size(), 1);
    QCOMPARE(r.questions[0], (regrade::QuestionChange{3, 0, 2, std::nullopt}));
    QCOMPARE(r.newBalls, 2);

    // Where it was earned already nothing changes; where it was never answered it is credited.
    QVector<DetailsEntry> entries = recorded(rightAnswers());
    entries[3].Balls = 2;
    QCOMPARE(regrader.regrade(attemptOf(entries)).entries[3].Balls, 2);
    // An entry with no answer text stands for a question left unanswered.
    entries[3] = {3, 0, 0, questionText(3), {}};
    QCOMPARE(regrader.regrade(attemptOf(entries)).entries[3].Balls, 2);
}

void TestRegrade::attemptsOfTheTestAndGroups()
{
    ClassFixture f;
    const regrade::Plan all = f.dryRun(fixedKeyTest());
    // Three finished attempts and the unfinished one are taken. The timer and unfinished suffixes
    // do not hinder the match, but "Окружающий мир 2" is a different title.
    QCOMPARE(all.attempts.size(), 4);  // not the other test's
    QVERIFY(!find(all, f.otherTest));
    // The unfinished attempt is in the plan but does not count as changed.
    QCOMPARE(all.changedCount(), 3);
    const regrade::AttemptRegrade *timed = find(all, f.borisAttempt);
    QVERIFY(timed);
    QCOMPARE(timed->learner, cp(u"Борис"));
    QCOMPARE(timed->group, cp(u"5А"));
    QCOMPARE(timed->oldBalls, 0);
    QCOMPARE(timed->newBalls, 10);
    QCOMPARE(timed->oldMark, QByteArray("2"));
    QCOMPARE(timed->newMark, QByteArray("5"));
    QCOMPARE(timed->questions.size(), 5);
    const regrade::AttemptRegrade *open = find(all, f.unfinished);
    QVERIFY(open);
    QVERIFY(open->unfinished);
    QVERIFY(!open->changed());

    regrade::Options onlyFiveB;
    // The filter goes by group name and leaves the one attempt from that group.
    onlyFiveB.groups = QVector<QByteArray>{cp(u"5Б")};
    const regrade::Plan fiveB = f.dryRun(fixedKeyTest(), onlyFiveB);
    QCOMPARE(fiveB.attempts.size(), 1);
    QCOMPARE(fiveB.attempts[0].id, f.veraAttempt);
}

// A backup folder that cannot be made (a file stands in its way): the regrade says which one
// and leaves the attempts as they were.
void TestRegrade::backupFolderThatCannotBeMade()
{
    ClassFixture f;
    // A plain file takes the place of the parent folder, so no folder can be made below it.
    const QString blocker = f.db.dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString backupFolder = blocker + QStringLiteral("/backup");
    // The whole file is compared afterwards, which shows that the failure came before anything was
    // saved.
    const QByteArray before = readAll(f.db.dbDir + schema::kTestsTable);
    try {
        regrade::apply(*f.db.database, regrade::Regrader(fixedKeyTest(), {}), backupFolder);
        QFAIL("the regrade went on without its backup");
    } catch (const regrade::BackupFolderNotCreated &e) {
        QCOMPARE(e.folder, backupFolder);
    }
    QCOMPARE(readAll(f.db.dbDir + schema::kTestsTable), before);
}

void TestRegrade::applyThenNothingLeftToChange()
{
    ClassFixture f;
    const QString backupFolder = f.db.dir.filePath(QStringLiteral("backup"));
    regrade::Options onlyFiveA;
    onlyFiveA.groups = QVector<QByteArray>{cp(u"5А")};
    const regrade::Regrader regrader(fixedKeyTest(), onlyFiveA);
    // The moment passed in goes into the archive's name, which makes the name predictable for the
    // comparison below.
    const regrade::Applied applied = regrade::apply(*f.db.database, regrader, backupFolder,
                                                    QDateTime(QDate(2026, 12, 17), QTime(0, 10, 5)));
    QCOMPARE(applied.plan.changedCount(), 2);
    QCOMPARE(applied.archive, QDir(backupFolder).filePath(QStringLiteral("DB2026-12-17_00-10-05_before-regrade.zip")));
    QVERIFY(QFileInfo::exists(applied.archive));

    // Points, right count and mark are rewritten; title, date and number of questions must come
    // through unchanged.
    TFileTable tests = f.testsOnDisk();
    QVERIFY(tests.Locate("Id", f.borisAttempt));
    QCOMPARE(tests.FieldByName("Balls").asInteger(), 10);
    QCOMPARE(tests.FieldByName("Questions_right").asInteger(), 5);
    QCOMPARE(tests.FieldByName("Mark").asString(), QByteArray("5"));
    QCOMPARE(tests.FieldByName("Caption").asString(), cp(u"Окружающий мир(таймер)"));
    QCOMPARE(tests.FieldByName("Date").asDateTime(), 45001.0);
    QCOMPARE(tests.FieldByName("Questions").asInteger(), 5);
    // The points are also rewritten inside the details, so a later regrade starts from the new
    // ones, while the recorded answer text is kept.
    const QVector<DetailsEntry> details = decodeDetails(tests.FieldByName("Details").asBlob());
    QCOMPARE(details.size(), 5);
    for (const DetailsEntry &e : details)
        QCOMPARE(e.Balls, 2);
    QCOMPARE(details[1].AnswerText, QByteArray("2; 4; "));
    QVERIFY(tests.Locate("Id", f.veraAttempt));  // another group: left as it was
    QCOMPARE(tests.FieldByName("Balls").asInteger(), 0);

    // A fresh look at the folder finds nothing more to change for that group.
    TDBData fresh;
    AdminDatabase again(fresh, f.db.dbDir);
    QVERIFY(again.PrepareDB());
    // The saved points already agree with the corrected keys, so regrading a second time changes
    // nothing.
    QCOMPARE(regrade::dryRun(fresh, regrader).changedCount(), 0);
}

void TestRegrade::backupRestoresOldMarks()
{
    ClassFixture f;
    const regrade::Applied applied = regrade::apply(*f.db.database, regrade::Regrader(fixedKeyTest(), {}),
                                                    f.db.dir.filePath(QStringLiteral("backup")));
    QCOMPARE(applied.plan.changedCount(), 3);
    // The old marks can only come back if the archive was made before the save.
    backup::RestoreDatabase(applied.archive, f.db.dbDir);
    TFileTable tests = f.testsOnDisk();
    for (qint32 id : {f.annaAttempt, f.borisAttempt, f.veraAttempt}) {
        QVERIFY(tests.Locate("Id", id));
        QCOMPARE(tests.FieldByName("Mark").asString(), QByteArray("2"));
        QCOMPARE(tests.FieldByName("Balls").asInteger(), 0);
    }
}

void TestRegrade::damagedDetailsLeftAlone()
{
    ClassFixture f;
    {
        // The edit is made on a reopened table under the folder lock, and the lock ends with this
        // block.
        const auto lock = f.db.data.lockFolder();
        TFileTable &tests = f.db.data.TestsTable;
        TDBData::reopen(tests);
        QVERIFY(tests.Locate("Id", f.veraAttempt));
        tests.Edit();
        tests.FieldByName("Details").setBlob(QByteArray("\x01\x00\x02", 3));
        tests.Post();
        tests.SaveChanges();
    }
    const regrade::AttemptRegrade *vera = find(f.dryRun(fixedKeyTest()), f.veraAttempt);
    QVERIFY(vera);
    QVERIFY(vera->damaged);
    QVERIFY(!vera->changed());
}

void TestRegrade::offlineResultFile()
{
    ResultFileRecord record = resultRecord();
    // The title with the timer suffix must still be taken as this test's.
    record.Caption += admin::timerSuffix();
    const regrade::Regrader regrader(fixedKeyTest(), {});
    QVERIFY(regrader.takes(record.Caption));
    const regrade::AttemptRegrade r = regrade::regradeResultFile(record, regrader);
    QCOMPARE(r.learner, cp(u"Анна"));
    QCOMPARE(r.newBalls, 10);
    // The regraded record carries the new points, right count and mark, and keeps the title with
    // its suffix.
    const ResultFileRecord written = regrade::regradedRecord(record, r);
    QCOMPARE(written.Balls, 10);
    QCOMPARE(written.QuestionsRight, 5);
    QCOMPARE(written.Mark, QByteArray("5"));
    QCOMPARE(written.Caption, record.Caption);
    QCOMPARE(written.Entries[2].Balls, 2);

    // A zero Finished and no entries make the result count as unfinished, though its title does
    // not say so.
    record.Finished = 0;
    record.Entries.clear();
    QVERIFY(regrade::regradeResultFile(record, regrader).unfinished);
}

KELVRA_REGISTER_TEST(TestRegrade)
#include "tst_regrade.moc"
