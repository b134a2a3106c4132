/*
 * Tests what the administrator sees of recorded attempts: one learner's list, and the statistics
 * and answer rows of a single attempt. The tests that need records write them through the Database
 * fixture, call ReloadTables, and then ask an AttemptBrowser, so a missing reload would leave the
 * browser with what it had loaded before. Further cases cover attempts with nothing to show:
 * unfinished ones, cut answer lists, unknown ids and a folder that does not exist. The time and
 * signal tables kept beside an attempt are written separately, through attemptsignals.
 */
#include "AdminFixtures.h"
#include "TestRunner.h"
#include "results/AttemptSignals.h"

#include "admin/core/Attempts.h"
#include "common/DateTime.h"
#include "store/FolderLock.h"

#include <QFile>
#include <QLocale>

using namespace admin;
using namespace adminfixtures;

namespace {

// Question numbers count from zero here, while the grid shows them from one: entry(4, ...) is
// expected back as row 5. The answered flag is stored as a byte, 1 or 0.
DetailsEntry entry(qint16 question, qint32 balls, bool answered, QStringView text, QStringView answer)
{
    return {question, balls, quint8(answered), cp(text), cp(answer)};
}

// Cuts the "Details" of an attempt to its first `bytes` bytes, as a damaged file holds it.
void cutDetails(Database &db, qint32 attemptId, int bytes)
{
    // The lock lives until the function returns, so the reopen, the edit and the save all happen
    // under it.
    const auto lock = db.data.lockFolder();
    TFileTable &tests = db.data.TestsTable;
    TDBData::reopen(tests);
    QVERIFY(tests.Locate("Id", attemptId));
    const QByteArray details = tests.FieldByName("Details").asBlob();
    tests.Edit();
    // left() keeps the whole blob when `bytes` exceeds its size, so a cut has to be shorter than
    // the stored list to damage anything.
    tests.FieldByName("Details").setBlob(details.left(bytes));
    tests.Post();
    tests.SaveChanges();
}

}  // namespace

// The attempts of the selected learner and the grids of the selected attempt.
class TestAttempts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listOfOneLearner();
    void statisticsAndAnswers();
    void unfinishedAttemptHasNoRows();
    void damagedDetails_data();
    void damagedDetails();
    void missingAttempt();
    void keptBesideTheAttempt();
};

void TestAttempts::listOfOneLearner()
{
    Database db;
    const qint32 group = db.group(u"9А");
    const qint32 ivanov = db.learner(u"Иванов", group);
    const qint32 petrov = db.learner(u"Петров", group);
    // Ids follow the order of these calls across both learners: the second learner's attempt takes
    // 2, which leaves 1, 3 and 4 for the first.
    db.attempt(ivanov, u"Химия");
    db.attempt(petrov, u"Биология");
    db.attempt(ivanov, u"Физика(таймер)");
    db.attempt(ivanov, u"Алгебра(Незавершенный тест)");
    db.database->ReloadTables();
    AttemptBrowser browser(*db.database);
    QCOMPARE(browser.attemptsOf(-1), QVector<AttemptItem>());
    const auto titles = [](const QVector<AttemptItem> &items) {
        QList<QPair<qint32, QString>> list;
        for (const AttemptItem &item : items)
            list.append({item.Id, item.Caption});
        return list;
    };
    // The newest attempt comes first and the title suffixes are kept. The extra parentheses around
    // the expected list are needed because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    QCOMPARE(titles(browser.attemptsOf(ivanov)), (QList<QPair<qint32, QString>>{{4, "Алгебра(Незавершенный тест)"},
                                                                                {3, "Физика(таймер)"},
                                                                                {1, "Химия"}}));
    const QVector<AttemptItem> biology = browser.attemptsOf(petrov);
    QCOMPARE(titles(biology), (QList<QPair<qint32, QString>>{{2, "Биология"}}));
    // Beside the title: when it began, the points and the mark.
    QCOMPARE(biology.first().Started, datetime::toQDateTime(45000.375));
    QCOMPARE(biology.first().Balls, 0);
    QCOMPARE(browser.attemptsOf(77), QVector<AttemptItem>());
}

void TestAttempts::statisticsAndAnswers()
{
    Database db;
    const qint32 user = db.learner(u"Иванов", db.group(u"9А"));
    const double day = datetime::fromDate(QDate(2024, 3, 15));
    // The points, 7, are the sum of the three entries, 5 + 0 + 2. The entries are deliberately out
    // of question order: the rows must come back as 5, 1, 12, in stored order and not sorted.
    AttemptValues values{user, QStringLiteral("Физика"), day, 7, QStringLiteral("<b>хорошо</b>"),
                     {entry(4, 5, true, u"Сколько будет 2+2?", u"4"), entry(0, 0, false, u"Столица Франции?", u""),
                      entry(11, 2, true, u"Закон Ома", u"I = U / R")}};
    const qint32 id = db.attempt(values);
    db.database->ReloadTables();
    const std::optional<AttemptView> view = AttemptBrowser(*db.database).attempt(id);
    QVERIFY(view);
    QCOMPARE(view->UserId, user);
    QCOMPARE(view->Caption, QStringLiteral("Физика"));
    QVERIFY(!view->DetailsDamaged);
    QCOMPARE(view->Answers, QVector<AnswerRow>({{5, 5, "Сколько будет 2+2?", "4"},
                                                 {1, 0, "Столица Франции?", ""},
                                                 {12, 2, "Закон Ома", "I = U / R"}}));
    const AttemptStatistics &s = view->Statistics;
    QCOMPARE(s.Mark, QStringLiteral("<b>хорошо</b>"));
    QCOMPARE(s.Date, QDate(2024, 3, 15));
    QCOMPARE(s.TimeStart, QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    // cells() formats by the default locale, so a fixed one is set just for that call. It is put
    // back before the comparison, because a failing QCOMPARE returns from the function at once and
    // would leave the Russian locale to later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QStringList cells = s.cells();
    QLocale::setDefault(before);
    QCOMPARE(cells, QStringList({"15.03.2024", "09:00:00", "09:36:00", "3", "2", "1", "7"}));
    QCOMPARE(statisticsHeadings().size(), s.cells().size());
    QCOMPARE(answerHeadings(), QStringList({"№", "Баллы", "Вопрос", "Ответ"}));
}

void TestAttempts::keptBesideTheAttempt()
{
    Database db;
    const qint32 user = db.learner(u"Иванов", db.group(u"9А"));
    const qint32 tester = db.attempt(user, u"Физика");
    const qint32 windowsEdition = db.attempt(user, u"Химия");
    // Only the first attempt gets these records. The second one has none and must report both as
    // absent, not as zeros.
    attemptsignals::startAttempt(db.dbDir, tester, {1800, 50, 2700});
    attemptsignals::write(db.dbDir, tester, {3, 85});
    db.database->ReloadTables();
    const AttemptBrowser browser(*db.database);
    const std::optional<AttemptView> kept = browser.attempt(tester);
    QCOMPARE(kept->Allowed, (attemptsignals::AllowedTime{1800, 50, 2700}));
    QCOMPARE(kept->Away, (attemptsignals::Signals{3, 85}));
    const std::optional<AttemptView> none = browser.attempt(windowsEdition);
    QCOMPARE(none->Allowed, std::nullopt);
    QCOMPARE(none->Away, std::nullopt);

    // A damaged table of them leaves the attempt shown without them.
    for (const char *table : {"AttemptSignals.d", "AttemptTime.d"}) {
        // The QFile is destroyed at the end of each pass, which flushes and closes it, so the bad
        // bytes are on disk before the browser looks again.
        QFile damaged(db.dbDir + QLatin1String(table));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a table");
    }
    // The same browser is asked again without ReloadTables and must now find no signals, so
    // attempt() has to read that table afresh on each call.
    const std::optional<AttemptView> shown = browser.attempt(tester);
    QVERIFY(shown);
    QCOMPARE(shown->Statistics.Questions, kept->Statistics.Questions);
    QCOMPARE(shown->Away, std::nullopt);
}

void TestAttempts::unfinishedAttemptHasNoRows()
{
    Database db;
    const qint32 user = db.learner(u"Иванов", db.group(u"9А"));
    const qint32 id = db.attempt(user, u"Физика(Незавершенный тест)");
    db.database->ReloadTables();
    const std::optional<AttemptView> view = AttemptBrowser(*db.database).attempt(id);
    QVERIFY(view);
    // No questions is a normal state for an unfinished attempt and must not be reported as damage,
    // unlike the empty list of the "Физика" attempt in damagedDetails.
    QCOMPARE(view->Statistics.Questions, 0);
    QCOMPARE(view->Answers, QVector<AnswerRow>());
    QVERIFY(!view->DetailsDamaged);
}

void TestAttempts::damagedDetails_data()
{
    QTest::addColumn<int>("keptBytes");
    QTest::addColumn<int>("rows");
    // One entry of "Вопрос"/"Ответ" is 2 + 4 + 1 + (1 + 6) + (1 + 1) = 16 bytes.
    QTest::newRow("ends after the first entry") << 16 << 1;
    // Twenty bytes are one whole entry and 4 bytes of the next; the incomplete one gives no row.
    // The 16-byte case ends exactly between entries and still has to count as damaged, so entries
    // that read cleanly do not by themselves prove a list complete.
    QTest::newRow("cut inside the second entry") << 20 << 1;
    QTest::newRow("empty") << 0 << 0;
}

void TestAttempts::damagedDetails()
{
    QFETCH(int, keptBytes);
    Database db;
    const qint32 user = db.learner(u"Иванов", db.group(u"9А"));
    AttemptValues values{user, QStringLiteral("Физика"), 45000, 2, {}, {}};
    for (qint16 q = 0; q < 3; ++q)
        values.Details.append(entry(q, 1, true, u"Вопрос", u"а"));
    const qint32 id = db.attempt(values);
    cutDetails(db, id, keptBytes);
    db.database->ReloadTables();
    const std::optional<AttemptView> view = AttemptBrowser(*db.database).attempt(id);
    QVERIFY(view);
    QVERIFY(view->DetailsDamaged);
    QTEST(int(view->Answers.size()), "rows");
}

void TestAttempts::missingAttempt()
{
    Database db;
    AttemptBrowser browser(*db.database);
    QVERIFY(!browser.attempt(1));
    QTemporaryDir dir;
    // No table of this TDBData has been opened and the folder does not exist; both calls must
    // still return an empty result.
    TDBData closed;
    AdminDatabase nowhere(closed, dir.filePath("none/"));
    QVERIFY(!AttemptBrowser(nowhere).attempt(1));
    QCOMPARE(AttemptBrowser(nowhere).attemptsOf(1), QVector<AttemptItem>());
}

KELVRA_REGISTER_TEST(TestAttempts)
#include "tst_attempts.moc"
