/*
 * Drives the live page of the register with status files written the way a tester leaves them, and
 * reads back the table, the counts, the buttons and the command files. The page, the status
 * writers and the expectations share one fake clock, so silence and polling are tested without
 * waiting. Each test writes its statuses, starts the main window, gives the page the clock and
 * only then refreshes or shows it. Answers to prompts are queued before the click that asks for
 * them.
 */
#include "AdminWindowFixture.h"
#include "TestRunner.h"

#include "admin/LivePage.h"
#include "results/LiveCommands.h"
#include "results/UserApi.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace adminfixtures;

namespace {

// The function from clock() captures this and reads now at each call, so moving now shifts the
// time for the page and the writers alike. The object has to stay in place while that function is
// in use.
struct FakeClock {
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    live::Clock clock()
    {
        return [this] { return now; };
    }
};

// A running attempt at question 5 of 8 with 4 answered and 61 seconds left, which the table shows
// as "5 / 8", "4 / 8" and "1:01". State and focus losses keep their defaults, so tests set these
// themselves.
live::Status status(const QString &station, qint32 attempt, const QString &group, const QString &learner)
{
    live::Status s;
    s.station = station;
    s.learner = learner;
    s.group = group;
    s.caption = QStringLiteral("Физика");
    s.attempt = attempt;
    s.question = 5;
    s.questions = 8;
    s.answered = 4;
    s.secondsLeft = 61;
    return s;
}

QString teacherColumn(TFLivePage *page, int row)
{
    return page->liveList()->item(row, int(admin::LiveColumn::Teacher))->text();
}

// A cell without an item gives an empty text, so the list keeps one entry per column and can be
// indexed by column number.
QStringList rowTexts(QTableWidget *list, int row)
{
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts.append(list->item(row, column) ? list->item(row, column)->text() : QString());
    return texts;
}

}  // namespace

class TestLivePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheRoomWhileThePageIsShown();
    void silentTesterShowsNoLinkUntilTheRegisterEndsTheAttempt();
    void teacherCommandsForTheSelectedAttempt();
    void commandThatCantBeWrittenIsSaid();
};

// Follows the page from hidden to shown, through one poll, and back to hidden.
void TestLivePage::showsTheRoomWhileThePageIsShown()
{
    AdminWindowFixture admin;
    FakeClock clock;
    const QString folder = live::folderOf(admin.db.dbDir);
    live::Status petrov = status("pc2", 2, "9А", "Петров");
    petrov.focusLosses = 2;
    petrov.secondsAway = 35;
    // Written in the opposite order to the one expected: the table puts group 9А before 9Б,
    // whatever the station or the attempt number.
    live::StatusWriter(folder, clock.clock(), {}).write(status("pc1", 1, "9Б", "Андреев"));
    live::StatusWriter(folder, clock.clock(), {}).write(petrov);
    QFile damaged(folder + "pc3-3.json");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // JSON cut off in the middle. The page has to keep a row for it, named after the file, instead
    // of dropping it.
    damaged.write("{\"sta");
    damaged.close();

    TFMain *main = admin.start();
    QVERIFY(main);
    TFLivePage *page = main->livePage();
    // Set before the page is shown, since showing it fills the table and the age of each status is
    // judged by this clock.
    page->setClock(clock.clock());
    auto *pages = main->findChild<QTabWidget *>("PageControl");
    QCOMPARE(pages->tabText(pages->indexOf(page)), QStringLiteral("Сейчас"));
    main->show();
    // The window is visible but another tab is in front, so nothing is polled yet.
    QVERIFY(!page->timer()->isActive());
    pages->setCurrentWidget(page);
    QVERIFY(page->timer()->isActive());
    QCOMPARE(page->timer()->interval(), 3000);

    QTableWidget *list = page->liveList();
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(rowTexts(list, 0), (QStringList{"9А", "Петров", "Физика", "pc2", "5 / 8", "4 / 8", "1:01", "2 (35 с)",
                                             "отвечает", ""}));
    QCOMPARE(rowTexts(list, 1)[1], "Андреев");
    // No focus losses leave the cell empty rather than showing a zero.
    QCOMPARE(rowTexts(list, 1)[7], QString());
    QCOMPARE(rowTexts(list, 2)[3], "pc3-3");
    QCOMPARE(rowTexts(list, 2)[8], "нет связи");
    auto *bar = qobject_cast<QProgressBar *>(list->cellWidget(0, int(admin::LiveColumn::Progress)));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 4);
    QCOMPARE(bar->maximum(), 8);
    // The damaged file counts as a lost link, so the three numbers add up to the three rows.
    QCOMPARE(page->countsLabel()->text(), "Отвечают: 2, завершили: 0, нет связи: 1");

    // The next poll sees the learner's answer and the end of another attempt.
    petrov.answered = 5;
    // The same station and attempt replace the earlier status, so no second row appears for
    // Петров.
    live::StatusWriter(folder, clock.clock(), {}).write(petrov);
    live::Status andreev = status("pc1", 1, "9Б", "Андреев");
    andreev.state = live::State::TimedOut;
    live::StatusWriter(folder, clock.clock(), {}).write(andreev);
    QFile::remove(folder + "pc3-3.json");
    clock.now = clock.now.addSecs(3);
    // Fires the poll at once instead of waiting out the three seconds.
    QMetaObject::invokeMethod(page->timer(), "timeout");
    QCOMPARE(list->rowCount(), 2);
    // The pointer was taken before the poll, so the refresh has to update the bar in place; a
    // newly made widget would leave it dangling.
    QCOMPARE(bar->value(), 5);
    QCOMPARE(rowTexts(list, 1)[8], "время вышло");
    QCOMPARE(page->countsLabel()->text(), "Отвечают: 1, завершили: 1, нет связи: 0");

    pages->setCurrentIndex(0);
    QVERIFY(!page->timer()->isActive());
}

void TestLivePage::silentTesterShowsNoLinkUntilTheRegisterEndsTheAttempt()
{
    AdminWindowFixture admin;
    FakeClock clock;
    const qint32 group = admin.db.group(u"9А");
    const qint32 learner = admin.db.learner(u"Петров", group);
    // The suffix on the caption marks the attempt as unfinished in the register.
    const qint32 attempt =
        admin.db.attempt(learner, cp1251::toUnicode(cp(u"Физика") + TUserAPI::unfinishedSuffix()));
    live::StatusWriter(live::folderOf(admin.db.dbDir), clock.clock(), {})
        .write(status("pc1", attempt, "9А", "Петров"));
    TFMain *main = admin.start();
    TFLivePage *page = main->livePage();
    page->setClock(clock.clock());
    page->refresh();
    QCOMPARE(page->liveList()->item(0, 8)->text(), "отвечает");
    // Fifteen seconds without a new status are enough to lose the link, yet the row stays because
    // the register still holds the attempt as running.
    clock.now = clock.now.addSecs(15);
    page->refresh();
    QCOMPARE(page->liveList()->rowCount(), 1);
    QCOMPARE(page->liveList()->item(0, 8)->text(), "нет связи");
    // Its tester recorded the end through another computer, or a teacher imported its file.
    {
        // Held for this block only, so that the folder is free again before the page refreshes.
        const auto lock = admin.db.data.lockFolder();
        TFileTable &tests = admin.db.data.TestsTable;
        TDBData::reopen(tests);
        QVERIFY(tests.Locate("Id", attempt));
        tests.Edit();
        // Losing the suffix is what ends the attempt. The status file is untouched and still says
        // it is running.
        tests.FieldByName("Caption").setString(cp(u"Физика"));
        tests.Post();
        tests.SaveChanges();
    }
    page->refresh();
    QCOMPARE(page->liveList()->rowCount(), 0);
    QCOMPARE(page->countsLabel()->text(), "Отвечают: 0, завершили: 0, нет связи: 0");
}

// "Добавить время…" and "Завершить попытку" for the selected running attempt: each leaves a
// command for its tester; the column "Учитель" shows it waiting, then applied, and the applied
// command leaves the folder.
void TestLivePage::teacherCommandsForTheSelectedAttempt()
{
    AdminWindowFixture admin;
    FakeClock clock;
    const QString folder = live::folderOf(admin.db.dbDir);
    const QString commands = live::commandsFolderOf(admin.db.dbDir);
    live::Status petrov = status("pc2", 2, "9А", "Петров");
    live::Status ivanov = status("pc4", 4, "9А", "Иванов");
    ivanov.secondsLeft = -1;
    live::Status andreev = status("pc1", 1, "9А", "Андреев");
    andreev.state = live::State::TimedOut;
    // Within one group the rows go by learner: Андреев 0, Иванов 1, Петров 2, though their
    // stations are pc1, pc4 and pc2.
    for (const live::Status &s : {petrov, ivanov, andreev})
        live::StatusWriter(folder, clock.clock(), {}).write(s);
    TFMain *main = admin.start();
    TFLivePage *page = main->livePage();
    page->setClock(clock.clock());
    page->refresh();
    QTableWidget *list = page->liveList();
    QCOMPARE(rowTexts(list, 2)[1], "Петров");
    // With no row selected there is no attempt to command, so both buttons are off.
    QVERIFY(!page->addTimeButton()->isEnabled());
    QVERIFY(!page->endButton()->isEnabled());

    list->selectRow(2);
    QVERIFY(page->addTimeButton()->isEnabled());
    QVERIFY(page->endButton()->isEnabled());
    admin.messages->queueText(QStringLiteral("десять"));
    page->addTimeButton()->click();
    QCOMPARE(admin.messages->texts().last(), "Укажите целое число минут от 1 до 600.");
    // An empty optional is a cancelled prompt. The last text is then the question itself: no
    // complaint follows and no command is written.
    admin.messages->queueText(std::nullopt);
    page->addTimeButton()->click();
    QCOMPARE(admin.messages->texts().last(), "Сколько минут добавить: Петров, pc2?");
    QVERIFY(live::readCommands(commands).isEmpty());
    admin.messages->queueText(QStringLiteral("10"));
    page->addTimeButton()->click();
    const QVector<live::Command> sent = live::readCommands(commands);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].kind, live::CommandKind::AddTime);
    QCOMPARE(sent[0].minutes, 10);
    QCOMPARE(sent[0].attempt, 2);
    QCOMPARE(sent[0].station, "pc2");
    QCOMPARE(sent[0].issuedAt, clock.now);
    QCOMPARE(teacherColumn(page, 2), "+10 мин.: ждёт тестера");
    // Sending a command refreshes the table, and the selection has to survive that, or the next
    // click would have no attempt or the wrong one.
    QCOMPARE(list->currentRow(), 2);

    // The tester applied it at 10:42 by its clock.
    petrov.applied = {{sent[0].id, live::CommandKind::AddTime, 10, QDateTime(QDate(2026, 12, 16), QTime(10, 42))}};
    // The tester confirms by listing the command's id in its status. On the next refresh the page
    // matches that id, shows the time of applying and removes the command file.
    live::StatusWriter(folder, clock.clock(), {}).write(petrov);
    clock.now = clock.now.addSecs(3);
    page->refresh();
    QCOMPARE(teacherColumn(page, 2), "добавлено 10 мин. в 10:42");
    QCOMPARE(list->item(2, int(admin::LiveColumn::Teacher))->toolTip(), "добавлено 10 мин. в 10:42");
    QVERIFY(live::readCommands(commands).isEmpty());
    QCOMPARE(list->currentRow(), 2);

    // An untimed test gets no more time; the end is confirmed first.
    list->selectRow(1);
    QCOMPARE(rowTexts(list, 1)[1], "Иванов");
    // Иванов has -1 seconds left, which marks a test without a time limit; ending it is still
    // possible.
    QVERIFY(!page->addTimeButton()->isEnabled());
    QVERIFY(page->endButton()->isEnabled());
    admin.messages->queueAnswer(ui::Answer::No);
    page->endButton()->click();
    QVERIFY(admin.messages->texts().last().startsWith("Завершить попытку сейчас: Иванов, pc4?"));
    // Answering No leaves the folder of commands empty.
    QVERIFY(live::readCommands(commands).isEmpty());
    admin.messages->queueAnswer(ui::Answer::Yes);
    page->endButton()->click();
    const QVector<live::Command> end = live::readCommands(commands);
    QCOMPARE(end.size(), 1);
    QCOMPARE(end[0].kind, live::CommandKind::End);
    QCOMPARE(end[0].attempt, 4);
    QCOMPARE(teacherColumn(page, 1), "завершение: ждёт тестера");

    // An ended attempt takes no command.
    list->selectRow(0);
    QCOMPARE(rowTexts(list, 0)[1], "Андреев");
    QVERIFY(!page->addTimeButton()->isEnabled());
    QVERIFY(!page->endButton()->isEnabled());
}

// A failed write has to reach the teacher as a message and leave the table as it was.
void TestLivePage::commandThatCantBeWrittenIsSaid()
{
    AdminWindowFixture admin;
    FakeClock clock;
    live::StatusWriter(live::folderOf(admin.db.dbDir), clock.clock(), {}).write(status("pc2", 2, "9А", "Петров"));
    // A file where the folder of the commands should be.
    QFile blocker(QDir::cleanPath(live::commandsFolderOf(admin.db.dbDir)));
    // Opening for writing creates the file. The path went through cleanPath because a file name
    // can't end with the folder's slash.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFMain *main = admin.start();
    TFLivePage *page = main->livePage();
    page->setClock(clock.clock());
    page->refresh();
    page->liveList()->selectRow(0);
    // The confirmation has to be passed first, as the command is written only after a Yes.
    admin.messages->queueAnswer(ui::Answer::Yes);
    page->endButton()->click();
    QVERIFY(admin.messages->texts().last().startsWith("Команда не передана тестеру: "));
    QCOMPARE(page->liveList()->rowCount(), 1);
}

KELVRA_REGISTER_TEST(TestLivePage)
#include "tst_livepage.moc"
