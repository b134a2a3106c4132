/*
 * Checks that an administrator's window left open picks up what testers on other workstations
 * write to the shared tables. Foreign writes are made in this same process, with the table cache
 * put back afterwards so that the window meets files changed behind its back. A test then calls
 * the follower's tick, a refresh command or the report's start button, and compares the lists.
 * Besides the new data, the tests check that selections, ticks and sorting are kept and that
 * unchanged lists are not rebuilt.
 */
#include "AdminWindowFixture.h"
#include "ForeignWrite.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "admin/RegisterFollow.h"
#include "admin/ReportsPage.h"
#include "results/UserApi.h"
#include "store/ChangeLog.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using Fixture = AdminWindowFixture;
using adminfixtures::cp;

namespace {

// Qt leaves the roles from UserRole upwards to the program. The mark needs one that the lists do
// not use for data of their own.
constexpr int kMarkRole = Qt::UserRole + 77;

// Runs `write` as another program on the network would: what this process remembers of the
// tables stays what admin last read, so admin finds the files changed under it and reads them
// as a separate process does.
void elsewhere(const QString &dbDir, const std::function<void()> &write)
{
    const QDir folder(dbDir);
    // Remembers what the process knows of each table before the write. A table not read so far has
    // a null entry.
    QHash<QString, tablecache::Shared> known;
    for (const QString &name : folder.entryList({QStringLiteral("*.d")}, QDir::Files))
        known.insert(folder.filePath(name), tablecache::latest(folder.filePath(name)));
    write();
    // The folder is listed a second time, so that a table created by the write is forgotten as
    // well.
    for (const QString &name : folder.entryList({QStringLiteral("*.d")}, QDir::Files)) {
        const QString path = folder.filePath(name);
        // First drops what the write itself left in the cache, then puts the earlier state back
        // together with its source. A table that was unknown before stays forgotten and is read
        // from disk at the next use.
        tablecache::forget(path);
        if (const tablecache::Shared before = known.value(path))
            tablecache::remember(path, before->source, *before);
    }
}

// The tester's side runs without a user: messages are swallowed and signing in yields nobody. The
// learner is handed to the API by OtherTester instead.
struct NoPrompts : TesterPrompts {
    void showMessage(const QString &) override {}
    std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
};

// A tester on another workstation recording a learner's attempts through the store's API.
class OtherTester
{
public:
    OtherTester(const QString &dbDir, qint32 userId, QStringView name)
        : m_dbDir(dbDir)
    {
        m_user.UserId = userId;
        m_user.Name = cp(name);
        // Preparing the database may touch the tables, so it too has to happen as a foreign write.
        elsewhere(m_dbDir, [&] {
            m_api = std::make_unique<TUserAPI>(m_data, m_user, m_prompts, TUserAPI::Settings{dbDir, false, {}});
            // A fixed clock gives the attempts the same time at every run.
            m_api->setClock([] { return QDateTime(QDate(2024, 9, 2), QTime(10, 15)); });
            m_api->PrepareDB();
        });
    }

    // Registers an attempt as begun and returns its number, which RegisterInfo leaves in
    // m_user.TestId. Until finish() is called with that number, the attempt is on record as
    // unfinished with 0 points.
    qint32 start(QStringView title)
    {
        elsewhere(m_dbDir, [&] { m_api->RegisterInfo(cp(title)); });
        return m_user.TestId;
    }

    // Two questions put, the first one right (2 points).
    void finish(QStringView title, qint32 attempt)
    {
        // AddInfo is told through m_user which attempt to complete, so the number is set again
        // here. Another attempt may have been started in between.
        m_user.TestId = attempt;
        m_user.StartTime = 45537.42;
        const QVector<TShowQuestionsItem> questions{{2, true, cp(u"2+2"), cp(u"4"), 0},
                                                    {0, true, cp(u"Столица?"), cp(u"Лион"), 1}};
        elsewhere(m_dbDir, [&] { m_api->AddInfo(cp(title), {{}, questions, cp(u"хорошо")}); });
    }

    // Start and finish are two separate foreign writes, as they are when a learner really takes a
    // test.
    qint32 take(QStringView title)
    {
        const qint32 attempt = start(title);
        finish(title, attempt);
        return attempt;
    }

private:
    QString m_dbDir;
    TDBData m_data;
    TTestUser m_user;
    NoPrompts m_prompts;
    // Declared last so that it is destroyed first, before the data, user and prompts it was given.
    std::unique_ptr<TUserAPI> m_api;
};

// Makes the follower look at once, so that no test has to wait for the timer.
void tick(const Fixture &f)
{
    f.app->mainWindow()->registerFollow()->tick();
}

// Marks every item of the list, so that a test can tell items kept from items built anew.
void markItems(QTreeWidget *list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setData(0, kMarkRole, true);
}

bool itemsKept(QTreeWidget *list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->data(0, kMarkRole).toBool())
            return false;
    // An empty list counts as not kept. Otherwise a list that had been cleared would pass, having
    // no unmarked item.
    return list->topLevelItemCount() > 0;
}

// A cell without an item gives an empty text, so the positions in the result still match the
// columns.
QStringList rowTexts(QTableWidget *grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}

void screenshot(const Fixture &f, const QString &name)
{
    // Pictures are taken only when the environment variable names a folder. An ordinary run skips
    // all of this and never shows the window here.
    if (const QString shots = qEnvironmentVariable("KELVRA_SCREENSHOTS"); !shots.isEmpty()) {
        f.app->mainWindow()->resize(1024, 768);
        f.app->mainWindow()->show();
        // Lets the new size and the layout take effect before the window is grabbed.
        QApplication::processEvents();
        f.app->mainWindow()->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

QStringList reportColumn(const TFReportsPage *report, int column)
{
    return Fixture::captions(report->reportList(), column);
}

}  // namespace

// Admin open through a lesson: what the testers record shows by itself, at the next look of
// the follower or at "Обновить", and the user keeps his place.
class TestAdminFollowsTheRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTimerLooksEveryFewSeconds()
    {
        Fixture f;
        QVERIFY(f.start());
        QTimer *timer = f.app->mainWindow()->registerFollow()->timer();
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), int(std::chrono::milliseconds(RegisterFollow::kInterval).count()));
    }

    void aLessonShowsOnTheUsersPage()
    {
        Fixture f;
        const qint32 group = f.db.group(u"9А");
        const qint32 anna = f.db.learner(u"Сидорова Анна", group);
        f.db.learner(u"Петров Пётр", group);
        const qint32 physics = f.db.attempt({anna, QStringLiteral("Физика"), 45000, 3, QStringLiteral("удовл."),
                                             {{0, 3, 1, cp(u"Сила?"), cp(u"Ньютон")}}});
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Сидорова Анна"));
        Fixture::clickItem(f.page()->attemptList(), QStringLiteral("Физика"));
        // Column 6 of the statistics holds the points, 3 for this attempt.
        QCOMPARE(rowTexts(f.page()->statGrid(), 0).at(6), QStringLiteral("3"));
        screenshot(f, QStringLiteral("admin_follow_before"));

        OtherTester tester(f.db.dbDir, anna, u"Сидорова Анна");
        // Begun but not finished, so the next look must find an attempt that is still marked as
        // unfinished.
        const qint32 chemistry = tester.start(u"Химия");
        tick(f);
        QTreeWidget *attempts = f.page()->attemptList();
        QCOMPARE(Fixture::captions(attempts), (QStringList{"Физика", "Химия(Незавершенный тест)"}));
        QCOMPARE(attempts->topLevelItem(1)->text(2), QStringLiteral("0"));
        QCOMPARE(f.page()->selectedUserId(), anna);
        // The list has grown by a row, yet the user stays on the attempt he was looking at, and
        // its statistics below stay with it.
        QCOMPARE(f.page()->selectedAttemptId(), physics);
        QCOMPARE(rowTexts(f.page()->statGrid(), 0).at(6), QStringLiteral("3"));

        tester.finish(u"Химия", chemistry);
        tick(f);
        QCOMPARE(Fixture::captions(attempts), (QStringList{"Физика", "Химия"}));
        // 2 points for the first question and 0 for the second, followed by the mark given to
        // AddInfo.
        QCOMPARE(attempts->topLevelItem(1)->text(2), QStringLiteral("2 (хорошо)"));
        QCOMPARE(f.page()->selectedAttemptId(), physics);
        Fixture::clickItem(attempts, QStringLiteral("Химия"));
        // The slice starts at column 3, so its last value is column 6, the points.
        QCOMPARE(rowTexts(f.page()->statGrid(), 0).mid(3), (QStringList{"2", "1", "0", "2"}));

        // A learner registered meanwhile joins the list; the selected one stays selected.
        elsewhere(f.db.dbDir, [&] { f.db.learner(u"Андреев Андрей", group); });
        tick(f);
        QCOMPARE(Fixture::captions(f.page()->userList()),
                 (QStringList{"Андреев Андрей", "Петров Пётр", "Сидорова Анна"}));
        // The new name sorts to the top and moves the selected learner from the second row to the
        // third. The selection therefore has to be kept by the learner's number, not by the row.
        QCOMPARE(f.page()->selectedUserId(), anna);
        QCOMPARE(f.page()->selectedAttemptId(), chemistry);
        screenshot(f, QStringLiteral("admin_follow_after"));
        QCOMPARE(f.messages->unexpected(), 0);
    }

    void whatStaysTheSameIsNotRebuilt()
    {
        Fixture f;
        const qint32 group = f.db.group(u"9А");
        const qint32 anna = f.db.learner(u"Сидорова Анна", group);
        const qint32 peter = f.db.learner(u"Петров Пётр", group);
        f.db.attempt({anna, QStringLiteral("Физика"), 45000, 3, QString(), {{0, 3, 1, cp(u"Сила?"), cp(u"Ньютон")}}});
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Сидорова Анна"));
        Fixture::clickItem(f.page()->attemptList(), QStringLiteral("Физика"));
        // This pointer is compared later and not followed. If the grid had been filled anew, its
        // current cell would be another item.
        QTableWidgetItem *answer = f.page()->reportGrid()->item(0, 2);
        f.page()->reportGrid()->setCurrentItem(answer);
        for (QTreeWidget *list : {static_cast<QTreeWidget *>(f.page()->groupList()), f.page()->userList(), f.page()->attemptList()})
            markItems(list);

        // The first look finds nothing changed at all. The second one finds a changed table, but
        // with rows of a learner who is not selected.
        tick(f);
        // Another learner's attempt changes nothing that is on show.
        OtherTester(f.db.dbDir, peter, u"Петров Пётр").take(u"Химия");
        tick(f);
        for (QTreeWidget *list : {static_cast<QTreeWidget *>(f.page()->groupList()), f.page()->userList(), f.page()->attemptList()})
            QVERIFY(itemsKept(list));
        // The place inside the answers is kept too, which matters to someone reading them while a
        // lesson goes on.
        QCOMPARE(f.page()->reportGrid()->currentItem(), answer);
        QCOMPARE(f.page()->selectedUserId(), anna);
    }

    void aTickWaitsWhileADialogIsOpen()
    {
        Fixture f;
        const qint32 group = f.db.group(u"9А");
        f.db.learner(u"Сидорова Анна", group);
        QVERIFY(f.start());
        // Set up before the trigger, because the command opens a modal dialog and does not return
        // until it is closed. The function runs while that dialog is on screen.
        onNextModal([&](QWidget *dialog) {
            elsewhere(f.db.dbDir, [&] { f.db.learner(u"Андреев Андрей", group); });
            tick(f);
            // The learner is already in the table, but the list behind the dialog must not change
            // under the user.
            QCOMPARE(Fixture::captions(f.page()->userList()), QStringList{"Сидорова Анна"});
            // Closes the dialog without adding a group. Without it the trigger below would never
            // return.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        f.trigger("AGroupAdd");
        // The look that was held back is not lost: the first one after the dialog brings the new
        // learner.
        tick(f);
        QCOMPARE(Fixture::captions(f.page()->userList()), (QStringList{"Андреев Андрей", "Сидорова Анна"}));
    }

    void everyRefreshReadsTheRegisterAgain_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::newRow("groups and users") << QByteArray("ARefreshGroupsList");
        QTest::newRow("users") << QByteArray("AUserUpdate");
        QTest::newRow("database") << QByteArray("AUpdateDB");
    }

    void everyRefreshReadsTheRegisterAgain()
    {
        QFETCH(QByteArray, action);
        Fixture f;
        const qint32 group = f.db.group(u"9А");
        const qint32 anna = f.db.learner(u"Сидорова Анна", group);
        f.db.attempt(anna, u"Физика");
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Сидорова Анна"));
        elsewhere(f.db.dbDir, [&] { f.db.group(u"9Б"); });
        OtherTester(f.db.dbDir, anna, u"Сидорова Анна").take(u"Химия");

        // There is no tick in this test, so whatever is new in the lists was read by the command
        // itself.
        f.trigger(action.constData());
        QCOMPARE(Fixture::captions(f.page()->groupList()), (QStringList{"9А", "9Б"}));
        // The new group appears unticked, and the tick on the old one survives the refresh.
        QCOMPARE(f.page()->groupList()->checkedCaptions(), QStringList{"9А"});
        QCOMPARE(f.page()->selectedUserId(), anna);
        QCOMPARE(Fixture::captions(f.page()->attemptList()), (QStringList{"Физика", "Химия"}));
    }

    void theReportFollowsTheLesson_data()
    {
        QTest::addColumn<bool>("allTests");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("tests");
        // Every test ticked stands for all tests: the new one is in the report too.
        QTest::newRow("all tests") << true << QStringList{"Алгебра", "Физика", "Химия"}
                                   << QStringList{"Алгебра", "Физика", "Химия", "Физика", "Химия"};
        // A choice of tests stays that choice: the new test is offered unticked.
        QTest::newRow("some tests") << false << QStringList{"Физика"} << QStringList{"Физика", "Физика"};
    }

    void theReportFollowsTheLesson()
    {
        QFETCH(bool, allTests);
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, tests);
        Fixture f;
        const qint32 anna = f.db.learner(u"Сидорова Анна", f.db.group(u"9А"));
        const qint32 boris = f.db.learner(u"Борисов Борис", f.db.group(u"9Б"));
        // The three attempts have different points, 4, 5 and 3, so sorting by points gives them
        // one definite order.
        f.db.attempt(anna, u"Физика", 45000, 4);
        f.db.attempt(boris, u"Химия", 45000, 5);
        f.db.attempt(anna, u"Химия", 45000, 3);
        QVERIFY(f.start());
        TFMain *main = f.app->mainWindow();
        TFReportsPage *report = main->reportsPage();
        main->pages()->setCurrentWidget(report);
        report->groupList()->setAllChecked(true);
        if (allTests)
            report->testList()->setAllChecked(true);
        else
            Fixture::itemNamed(report->testList(), QStringLiteral("Физика"))->setCheckState(0, Qt::Checked);
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        // Emits the header's own signal, which has the effect of a click on the heading: the
        // report is sorted by points, lowest first.
        report->reportList()->header()->sectionClicked(int(admin::ReportColumn::Balls));
        // The user is on the last row, the attempt with the most points.
        QTreeWidget *list = report->reportList();
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        // The row is remembered by its texts, because a rebuilt report has new items and an old
        // pointer would be of no use.
        const QStringList current{list->currentItem()->text(int(admin::ReportColumn::Name)),
                                  list->currentItem()->text(int(admin::ReportColumn::Test)),
                                  list->currentItem()->text(int(admin::ReportColumn::Balls))};

        OtherTester tester(f.db.dbDir, anna, u"Сидорова Анна");
        // Both new attempts earn 2 points. With all tests ticked the order by points is then 2, 2,
        // 3, 4, 5, that is Алгебра, Физика, Химия, Физика, Химия. With Физика alone it is 2 and 4.
        tester.take(u"Алгебра");
        tester.take(u"Физика");
        tick(f);
        QCOMPARE(Fixture::captions(report->testList()), (QStringList{"Алгебра", "Физика", "Химия"}));
        // The ticks decide what the report takes in, so they are checked before its rows.
        QCOMPARE(report->testList()->checkedCaptions(), ticked);
        QCOMPARE(report->groupList()->checkedCaptions(), (QStringList{"9А", "9Б"}));
        // The report is built again in the order the heading was clicked to.
        QCOMPARE(reportColumn(report, int(admin::ReportColumn::Test)), tests);
        QStringList balls = reportColumn(report, int(admin::ReportColumn::Balls));
        // Compared as numbers, because as text "10" would come before "9".
        QVERIFY(std::is_sorted(balls.begin(), balls.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); }));
        QCOMPARE(report->reportList()->header()->sortIndicatorSection(), int(admin::ReportColumn::Balls));
        // Checked first, since the next lines read the texts through this pointer.
        QVERIFY(list->currentItem());
        // Two rows were added above it, yet the user is still on the attempt he had chosen.
        QCOMPARE((QStringList{list->currentItem()->text(int(admin::ReportColumn::Name)),
                              list->currentItem()->text(int(admin::ReportColumn::Test)),
                              list->currentItem()->text(int(admin::ReportColumn::Balls))}),
                 current);
        // The data tag keeps the pictures of the two rows apart.
        screenshot(f, QStringLiteral("admin_follow_report_") + QTest::currentDataTag());
    }

    void startAndRefreshReadTheLatest()
    {
        Fixture f;
        const qint32 anna = f.db.learner(u"Сидорова Анна", f.db.group(u"9А"));
        f.db.attempt(anna, u"Физика", 45000, 4);
        QVERIFY(f.start());
        TFMain *main = f.app->mainWindow();
        TFReportsPage *report = main->reportsPage();
        main->pages()->setCurrentWidget(report);
        report->groupList()->setAllChecked(true);
        report->testList()->setAllChecked(true);

        // "Старт" needs no tick to hold what was recorded a moment ago.
        OtherTester tester(f.db.dbDir, anna, u"Сидорова Анна");
        tester.take(u"Физика");
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        // The attempt from before the start and the one recorded just now.
        QCOMPARE(report->reportList()->topLevelItemCount(), 2);

        // "База данных → Обновить" with the page on show brings a test first taken now.
        tester.take(u"Алгебра");
        f.trigger("AUpdateDB");
        QCOMPARE(Fixture::captions(report->testList()), (QStringList{"Алгебра", "Физика"}));
        // All tests were ticked before, so the new one comes in ticked and its attempt joins the
        // report at once.
        QCOMPARE(report->testList()->checkedCaptions(), (QStringList{"Алгебра", "Физика"}));
        // Two attempts at Физика and one at Алгебра, without a second click on the start button.
        QCOMPARE(report->reportList()->topLevelItemCount(), 3);
    }

    void aTableRewrittenWholeByAnotherProgramIsNoticed()
    {
        Fixture f;
        const qint32 anna = f.db.learner(u"Сидорова Анна", f.db.group(u"9А"));
        f.db.attempt(anna, u"Физика", 45000, 4);
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Сидорова Анна"));
        const QString tests = f.db.dbDir + schema::kTestsTable;
        // Kept to prove below that the change log says nothing of the rewrite.
        const QByteArray logBefore = changelog::readBytes(f.db.dbDir);
        // The Windows edition writes a copy of the table with one attempt more over it, and
        // keeps no change log.
        const QByteArray rewritten = foreign::tableWithOneMore(tests, [&](TFileTable &t) {
            // The extra row gets the least the attempt list needs: its own number, the learner,
            // the title and the points.
            t.FieldByName("Id").setInteger(9);
            t.FieldByName("User_Id").setInteger(anna);
            t.FieldByName("Caption").setString(cp(u"История"));
            t.FieldByName("Balls").setInteger(6);
        });
        // An empty result would mean that the changed table could not be made, and the rest of the
        // test would prove nothing.
        QVERIFY(!rewritten.isEmpty());
        const QString copy = f.db.dir.filePath(QStringLiteral("Tests.copy"));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(rewritten);
        out.close();
        // QFile::copy does not overwrite an existing file, so the old table has to go first.
        QVERIFY(QFile::remove(tests));
        QVERIFY(QFile::copy(copy, tests));
        // With the log unchanged, the follower can notice the new attempt only from the table file
        // itself.
        QCOMPARE(changelog::readBytes(f.db.dbDir), logBefore);

        tick(f);
        QCOMPARE(Fixture::captions(f.page()->attemptList()), (QStringList{"История", "Физика"}));
        QCOMPARE(f.page()->attemptList()->topLevelItem(0)->text(2), QStringLiteral("6"));
        // A table replaced as a whole must not cost the user his selection either.
        QCOMPARE(f.page()->selectedUserId(), anna);
    }
};

KELVRA_REGISTER_TEST(TestAdminFollowsTheRegister)
#include "tst_adminwindows_follow.moc"
