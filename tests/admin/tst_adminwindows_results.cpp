/*
 * Runs the administrator's window against small databases and checks what the users page, its
 * attempt grids and the reports page show. Each test makes its own Fixture, writes groups,
 * learners and attempts through f.db and then calls f.start(), so the records are in place when
 * the program loads. Attempts written after the start show up once something makes the program
 * read the database again. Message boxes are answered from the queue in f.messages, so an answer
 * has to be queued before the action that asks for it.
 */
#include "AdminWindowFixture.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "admin/ReportsPage.h"
#include "common/DateTime.h"
#include "results/AttemptSignals.h"
#include "store/ResultsSchema.h"
#include "ui/HtmlLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using Fixture = AdminWindowFixture;
using admin::ReportColumn;

namespace {

// Builds one stored answer of an attempt. The question number counts from zero while the answers
// grid counts from one: entry(2, ...) is shown as "3" and entry(0, ...) as "1".
DetailsEntry entry(qint16 question, qint32 balls, const QString &text, const QString &answer)
{
    return {question, balls, 1, adminfixtures::cp(text), adminfixtures::cp(answer)};
}

// A cell without an item reads as an empty string, so the result has one text per column whatever
// is filled. That is why a cleared statistics row can be compared with seven empty strings.
QStringList rowTexts(QTableWidget *grid, int row)
{
    QStringList texts;
    for (int column = 0; column < grid->columnCount(); ++column)
        texts.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
    return texts;
}

// Reads one column from top to bottom in the order shown, so comparing it with a list checks the
// sorting as well as the texts.
QStringList column(QTreeWidget *list, int index)
{
    return Fixture::captions(list, index);
}

// The widths of the list's columns; empty when one of them reaches past the visible part.
QList<int> widthsInside(QTreeWidget *list)
{
    QList<int> widths;
    QHeaderView *header = list->header();
    for (int column = 0; column < header->count(); ++column) {
        // Positions are relative to the viewport: a negative one means the column is scrolled off
        // to the left or hidden. The viewport excludes the vertical scroll bar, so a column
        // starting at 900 and 150 wide does not fit in a viewport of 1000.
        if (header->sectionViewportPosition(column) < 0 ||
            header->sectionViewportPosition(column) + header->sectionSize(column) > list->viewport()->width())
            return {};
        widths.append(header->sectionSize(column));
    }
    return widths;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. A failed QCOMPARE or QVERIFY leaves the
// slot at once, so later steps can rely on the earlier checks having passed.
class TestAdminResultWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Follows one attempt from selection to deletion. The steps build on each other: the
    // statistics, the answers, the clicks and both deletion questions all work on the geography
    // attempt picked at the start, and the count of boxes at the end covers the whole run.
    void aLearnersAttemptShowsItsStatisticsAndAnswers()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Иванов Иван", f.db.group(u"Демо-группа"));
        const QString longQuestion = QStringLiteral("Какой город является столицей Российской Федерации и "
                                                    "в каком году он был основан по летописи?");
        // The day number 45000 is 15 March 2023. The score of 7 is the sum of the two answers, 5
        // and 2, and the mark carries HTML tags so that the checks below can tell plain text from
        // markup.
        const qint32 geographyId =
            f.db.attempt({learner, QStringLiteral("География"), 45000, 7, QStringLiteral("<b>Хорошо</b>"),
                          {entry(2, 5, longQuestion, QStringLiteral("Москва, 1147")), entry(0, 2, QStringLiteral("2+2"), QStringLiteral("4"))}});
        // 1800 seconds are the 30 minutes allowed and 2700 the 45 minutes left after adding 50 %.
        // The label checked below shows all three numbers.
        attemptsignals::startAttempt(f.db.dbDir, geographyId, {1800, 50, 2700});
        // Three leavings lasting 85 seconds together, shown below as "3 (1:25)".
        attemptsignals::write(f.db.dbDir, geographyId, {3, 85});
        f.db.attempt(learner, u"Алгебра");
        // This attempt belongs to another learner, so it must stay out of the list of Иванов Иван.
        // It still counts in the table, which is why three records are expected before the
        // deletion.
        f.db.attempt(f.db.learner(u"Другой", 1), u"Химия");
        QVERIFY(f.start());
        // Nobody is selected yet, so no attempts are listed.
        QCOMPARE(f.page()->attemptList()->topLevelItemCount(), 0);

        f.selectUser(QStringLiteral("Иванов Иван"));
        // The list is ordered by title, not by the order of recording: geography was written first
        // and comes second.
        QCOMPARE(Fixture::captions(f.page()->attemptList()), (QStringList{QStringLiteral("Алгебра"), QStringLiteral("География")}));
        Fixture::clickItem(f.page()->attemptList(), QStringLiteral("География"));

        QTableWidget *stat = f.page()->statGrid();
        QCOMPARE(stat->horizontalHeaderItem(3)->text(), QStringLiteral("Задано вопросов"));
        const QStringList cells = rowTexts(stat, 0);
        QCOMPARE(cells.mid(3), (QStringList{"2", "2", "0", "7"}));
        // The expected date is made with the same default locale as the program's, so the check
        // holds whatever regional settings the machine has.
        QCOMPARE(cells[0], QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat));
        QCOMPARE(f.page()->markLabel()->plainText(), QStringLiteral("Хорошо"));
        QCOMPARE(f.page()->allowedTimeLabel()->text(), QStringLiteral("30 мин (+50 %: 45 мин)"));
        QCOMPARE(f.page()->awayLabel()->text(), QStringLiteral("3 (1:25)"));
        // Pictures are taken just when KELVRA_SCREENSHOTS names a folder; a normal run never shows
        // the window here. Events are processed first so that the layout is done before the window
        // is grabbed.
        if (const QString shots = qEnvironmentVariable("KELVRA_SCREENSHOTS"); !shots.isEmpty()) {
            f.app->mainWindow()->resize(1024, 768);
            f.app->mainWindow()->show();
            QApplication::processEvents();
            f.app->mainWindow()->grab().save(shots + QStringLiteral("/admin_attempt_statistics.png"));
        }

        QTableWidget *answers = f.page()->reportGrid();
        QCOMPARE(answers->rowCount(), 2);
        // The answers keep the order in which they were stored, so question 3 comes before
        // question 1.
        QCOMPARE(rowTexts(answers, 0), (QStringList{"3", "5", longQuestion, QStringLiteral("Москва, 1147")}));
        QCOMPARE(rowTexts(answers, 1), (QStringList{"1", "2", "2+2", "4"}));

        // A click on the question shows it whole; a click on a number shows nothing.
        QTest::mouseClick(answers->viewport(), Qt::LeftButton, {}, answers->visualItemRect(answers->item(0, 2)).center());
        QCOMPARE(f.messages->texts(), QStringList{longQuestion});
        QTest::mouseClick(answers->viewport(), Qt::LeftButton, {}, answers->visualItemRect(answers->item(0, 0)).center());
        // Still the one box from the click on the question, so the click on the number added none.
        QCOMPARE(f.messages->texts().size(), 1);

        // Beside each title: when it began, its points and mark.
        const QTreeWidgetItem *geography = Fixture::itemNamed(f.page()->attemptList(), QStringLiteral("География"));
        // The day comes from 45000, but that is a whole number, so the nine o'clock is not set by
        // this test.
        QCOMPARE(geography->text(1), QLocale().toString(QDateTime(QDate(2023, 3, 15), QTime(9, 0)), QLocale::ShortFormat));
        QCOMPARE(geography->text(2), QStringLiteral("7 (Хорошо)"));

        // Delete asks first, naming the attempt; "No" keeps it.
        f.messages->queueAnswer(ui::Answer::No);
        QTest::keyClick(f.page()->attemptList(), Qt::Key_Delete);
        // All three attempts are still there after the refusal.
        QCOMPARE(f.db.count(schema::kTestsTable), 3);
        QCOMPARE(f.messages->boxes().last().text,
                 QStringLiteral("Удалить результат теста «География» от %1?").arg(geography->text(1)));
        f.messages->queueAnswer(ui::Answer::Yes);
        QTest::keyClick(f.page()->attemptList(), Qt::Key_Delete);
        QCOMPARE(Fixture::captions(f.page()->attemptList()), QStringList{QStringLiteral("Алгебра")});
        QCOMPARE(f.db.count(schema::kTestsTable), 2);
        // Deleting the attempt on show blanks the statistics row but leaves its seven cells, and
        // the answers grid falls back to a single row. Both time labels are emptied too, so
        // nothing of the deleted attempt stays in sight.
        QCOMPARE(rowTexts(stat, 0), QStringList(7, QString()));
        QCOMPARE(answers->rowCount(), 1);
        QVERIFY(f.page()->allowedTimeLabel()->text().isEmpty());
        QVERIFY(f.page()->awayLabel()->text().isEmpty());
        // An attempt of the Windows edition has neither.
        Fixture::clickItem(f.page()->attemptList(), QStringLiteral("Алгебра"));
        // The algebra attempt was recorded without answers, hence zero questions asked. No signals
        // were written for it either, so both labels stay empty.
        QCOMPARE(rowTexts(stat, 0)[3], QStringLiteral("0"));
        QVERIFY(f.page()->allowedTimeLabel()->text().isEmpty());
        QVERIFY(f.page()->awayLabel()->text().isEmpty());
        // One box showed the long question and two asked about the deletion.
        QCOMPARE(f.messages->boxes().size(), 3);
        QCOMPARE(f.messages->unexpected(), 0);
    }

    // With an attempt selected that has no stored answers the grid has no rows at all, unlike the
    // single row that stays after a deletion.
    void anUnfinishedAttemptHasNoAnswerRows()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Пётр", f.db.group(u"Г"));
        f.db.attempt(learner, u"Физика (не завершен)");
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Пётр"));
        Fixture::clickItem(f.page()->attemptList(), QStringLiteral("Физика (не завершен)"));
        QCOMPARE(rowTexts(f.page()->statGrid(), 0)[3], QStringLiteral("0"));
        QCOMPARE(f.page()->reportGrid()->rowCount(), 0);
    }

    // Covers the lists to choose from, the rows of the report, sorting by a click on the header
    // and the score filter, on one set of attempts whose scores run from 0 to 10.
    void theReportListsTheCheckedGroupsAndTestsAndSorts()
    {
        Fixture f;
        const qint32 a = f.db.group(u"Альфа");
        const qint32 b = f.db.group(u"Бета");
        const qint32 first = f.db.learner(u"Яковлев", a);
        const qint32 second = f.db.learner(u"Борисов", b);
        // Even numbers go to Борисов of Бета, odd ones to Яковлев of Альфа. The counter is also
        // the score and the day, so a row can be recognised by its score: row 0 is Борисов with 0
        // points, row 1 Яковлев with 1.
        for (int i = 0; i < 11; ++i)
            f.db.attempt(i % 2 ? first : second, u"Тест", 45000 + i, i);
        // The same title in capitals gets no line of its own in the test list. Its 3 points do not
        // turn up in the report either, where each score from 0 to 10 is expected once.
        f.db.attempt(first, u"ТЕСТ", 45000, 3);
        f.db.attempt(first, u"Другой", 45000, 3);
        // Attempt 2 is the second one written, that is the one with i equal to 1. The call relies
        // on the numbers being given out from 1 in the order of recording.
        attemptsignals::write(f.db.dbDir, 2, {3, 85});
        QVERIFY(f.start());
        // Only the users page's learners of Альфа are shown; the report does not care.
        f.trigger("AGroupCheckNone");
        f.app->mainWindow()->pages()->setCurrentWidget(f.app->mainWindow()->reportsPage());
        TFReportsPage *report = f.app->mainWindow()->reportsPage();
        QCOMPARE(Fixture::captions(report->groupList()), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
        QCOMPARE(Fixture::captions(report->testList()), (QStringList{QStringLiteral("Другой"), QStringLiteral("Тест")}));
        report->groupList()->setAllChecked(true);
        // "Другой" stays unchecked, so its attempt must be missing from the report although its
        // learner's group is checked.
        Fixture::itemNamed(report->testList(), QStringLiteral("Тест"))->setCheckState(0, Qt::Checked);

        // BitBtn3 builds the report from the current choices. Changed choices are checked in these
        // tests after another press.
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QTreeWidget *list = report->reportList();
        QCOMPARE(list->topLevelItemCount(), 11);
        QCOMPARE(column(list, 0).mid(0, 3), (QStringList{"1", "2", "3"}));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("Яковлев"));
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("Альфа"));
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("Бета"));
        // "Уходы": the tester kept them for the second attempt only.
        QCOMPARE(list->headerItem()->text(7), QStringLiteral("Уходы"));
        QCOMPARE(column(list, 7).mid(0, 3), (QStringList{QString(), "3 (1:25)", QString()}));

        // "Баллы" sorts as numbers: 9 before 10.
        list->header()->sectionClicked(5);
        // The rows already stood in this order, so the check fails when scores are compared as
        // text, which would give 0, 1, 10, 2.
        QCOMPARE(column(list, 5), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        list->header()->sectionClicked(1);
        QCOMPARE(column(list, 1).first(), QStringLiteral("Борисов"));
        QVERIFY(list->header()->isSortIndicatorShown());
        QCOMPARE(list->header()->sortIndicatorSection(), 1);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        // A second click on the same column turns the order round. The click on column 0 that
        // follows starts with ascending order again, so the direction is not carried over to
        // another column.
        list->header()->sectionClicked(1);
        QCOMPARE(column(list, 1).first(), QStringLiteral("Яковлев"));
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        list->header()->sectionClicked(0);
        // Row numbers are compared as numbers as well; as text the last one would be 9.
        QCOMPARE(column(list, 0).last(), QStringLiteral("11"));
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // The score filter: greater than 8.
        report->findChild<QCheckBox *>(QStringLiteral("FilterBalls"))->setChecked(true);
        // The limit itself is left out: with 8 set, the attempt with 8 points goes and those with
        // 9 and 10 stay.
        report->findChild<QSpinBox *>(QStringLiteral("FilterBallsNo"))->setValue(8);
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QCOMPARE(column(list, 5), (QStringList{"9", "10"}));
        QCOMPARE(f.messages->boxes().size(), 0);
    }

    // At 1024x768 every column of the report is in sight, the long names and titles taking what
    // the others leave, and no column moves when the rows are sorted.
    void theReportFitsTheWindowAndKeepsItsColumnsOnSorting()
    {
        Fixture f;
        const qint32 group = f.db.group(u"10 класс с углублённым изучением математики");
        // Thirty rows with long names, titles and marks press every column for space, and the
        // remainder of i by 3 spreads them over three test titles.
        for (int i = 0; i < 30; ++i) {
            const qint32 learner =
                f.db.learner(QStringLiteral("Константинопольский-Щербацкой Александр Владиславович %1").arg(i), group);
            const qint32 attempt = f.db.attempt(
                {learner, QStringLiteral("Итоговая контрольная работа по алгебре и началам анализа, вариант %1").arg(i % 3),
                 45000.0 + i, i, QStringLiteral("Удовлетворительно (3)"), {}});
            // The seconds start at 3600 so that the time needs hours as well. The first row reads
            // "100 (1:00:00)", wider than the minutes and seconds of the other tests.
            attemptsignals::write(f.db.dbDir, attempt, {100 + i, 3600 + i});
        }
        TFMain *main = f.start();
        QVERIFY(main);
        main->resize(1024, 768);
        // The window has to be shown, because the widths measured below are those of a real layout
        // at this size.
        main->show();
        TFReportsPage *report = main->reportsPage();
        main->pages()->setCurrentWidget(report);
        report->groupList()->setAllChecked(true);
        report->testList()->setAllChecked(true);
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QTreeWidget *list = report->reportList();
        QCOMPARE(list->topLevelItemCount(), 30);
        // The list lays itself out once its rows are in (the scroll bar comes then).
        list->doItemsLayout();
        QApplication::processEvents();
        const QList<int> widths = widthsInside(list);
        // widthsInside() gives an empty list when a column reaches out of sight, so comparing the
        // count catches that too.
        QCOMPARE(widths.size(), list->columnCount());
        // The date and the leavings are shown whole, not cut to "…".
        for (const ReportColumn shownWhole : {ReportColumn::Date, ReportColumn::Away})
            QVERIFY(widths[int(shownWhole)] >= list->header()->sectionSizeHint(int(shownWhole)));
        QCOMPARE(list->topLevelItem(0)->text(int(ReportColumn::Away)), QStringLiteral("100 (1:00:00)"));
        if (const QString shots = qEnvironmentVariable("KELVRA_SCREENSHOTS"); !shots.isEmpty())
            main->grab().save(shots + QStringLiteral("/admin_report_away.png"));
        // Column 3 comes twice in a row to sort it in both directions. Each time the widths must
        // equal those measured before the first click, which also fails if a column slides out of
        // sight.
        for (const int column : {1, 6, 7, 5, 3, 3, 0}) {
            list->header()->sectionClicked(column);
            QApplication::processEvents();
            QCOMPARE(widthsInside(list), widths);
        }
    }

    // A test is one line of the list; its timed-out attempts count with it, its unfinished ones
    // once "Незавершенные попытки" is checked.
    void unfinishedAttemptsOnlyWhenAsked()
    {
        // The state of an attempt is told by the ending of its title. All three share the name
        // "Физика" before the bracket, so the test list shows one line for them.
        Fixture f;
        const qint32 learner = f.db.learner(u"Иванов", f.db.group(u"9А"));
        f.db.attempt(learner, u"Физика", 45000, 3);
        f.db.attempt(learner, u"Физика(таймер)", 45001, 2);
        f.db.attempt(learner, u"Физика(Незавершенный тест)", 45002, 0);
        QVERIFY(f.start());
        TFReportsPage *report = f.app->mainWindow()->reportsPage();
        f.app->mainWindow()->pages()->setCurrentWidget(report);
        QCOMPARE(Fixture::captions(report->testList()), QStringList{"Физика"});
        report->groupList()->setAllChecked(true);
        report->testList()->setAllChecked(true);
        QPushButton *start = report->findChild<QPushButton *>(QStringLiteral("BitBtn3"));
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(column(report->reportList(), 3), (QStringList{"Физика", "Физика(таймер)"}));
        // Checking the box is followed by a new press of the button, and the third attempt joins
        // the two already listed.
        report->findChild<QCheckBox *>(QStringLiteral("FilterUnfinished"))->setChecked(true);
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(column(report->reportList(), 3), (QStringList{"Физика", "Физика(таймер)", "Физика(Незавершенный тест)"}));
    }

    // The names are chosen so that a comparison by character codes fails: it would put "Ёжиков"
    // first, "абрамов" last and "10 класс" before "5А". Expected are ё next to е, capitals and
    // small letters alike, and leading numbers by their value.
    void namesSortAsARussianReaderReadsThem()
    {
        Fixture f;
        const qint32 tenth = f.db.group(u"10 класс");
        const qint32 fifth = f.db.group(u"5А");
        const qint32 yo = f.db.group(u"ёлочка");
        // Three learners share this group, which is why "10 класс" comes three times when the
        // report is sorted by group.
        for (const char16_t *name : {u"Яковлев", u"Ёжиков", u"абрамов"})
            f.db.attempt(f.db.learner(name, tenth), u"Тест", 45000, 1);
        f.db.attempt(f.db.learner(u"Жуков", fifth), u"Тест", 45000, 1);
        f.db.attempt(f.db.learner(u"Дьяков", yo), u"Тест", 45000, 1);
        QVERIFY(f.start());
        TFReportsPage *report = f.app->mainWindow()->reportsPage();
        f.app->mainWindow()->pages()->setCurrentWidget(report);
        QCOMPARE(Fixture::captions(report->groupList()), (QStringList{"5А", "10 класс", "ёлочка"}));
        // The users page must list the groups in the same order as the reports page.
        QCOMPARE(Fixture::captions(f.page()->groupList()), (QStringList{"5А", "10 класс", "ёлочка"}));
        report->groupList()->setAllChecked(true);
        report->testList()->setAllChecked(true);
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QTreeWidget *list = report->reportList();
        list->header()->sectionClicked(1);
        QCOMPARE(column(list, 1), (QStringList{"абрамов", "Дьяков", "Ёжиков", "Жуков", "Яковлев"}));
        list->header()->sectionClicked(2);
        QCOMPARE(column(list, 2), (QStringList{"5А", "10 класс", "10 класс", "10 класс", "ёлочка"}));
    }

    // The choices have to outlive a reload of the lists. One group and one test of two are
    // checked, so a reload that checks everything or nothing is noticed.
    void comingBackToTheReportsKeepsTheChoices()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Иванов", f.db.group(u"9А"));
        f.db.learner(u"Петров", f.db.group(u"9Б"));
        f.db.attempt(learner, u"Физика", 45000, 3);
        f.db.attempt(learner, u"Химия", 45000, 4);
        QVERIFY(f.start());
        TFMain *main = f.app->mainWindow();
        TFReportsPage *report = main->reportsPage();
        main->pages()->setCurrentWidget(report);
        Fixture::itemNamed(report->groupList(), QStringLiteral("9А"))->setCheckState(0, Qt::Checked);
        Fixture::itemNamed(report->testList(), QStringLiteral("Химия"))->setCheckState(0, Qt::Checked);
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn3")), Qt::LeftButton);
        QCOMPARE(report->reportList()->topLevelItemCount(), 1);
        // A test taken meanwhile appears unchecked beside the kept choices, once the database
        // is read again.
        f.db.attempt(learner, u"Алгебра", 45000, 5);
        // The new attempt was written straight to the database. The order matters: leave the page,
        // read the database again, then come back and look at the lists.
        main->pages()->setCurrentWidget(main->usersPage());
        f.trigger("AUpdateDB");
        main->pages()->setCurrentWidget(report);
        QCOMPARE(report->groupList()->checkedCaptions(), QStringList{"9А"});
        QCOMPARE(Fixture::captions(report->testList()), (QStringList{"Алгебра", "Физика", "Химия"}));
        QCOMPARE(report->testList()->checkedCaptions(), QStringList{"Химия"});
        // The report on show is still the one built before, with its single row.
        QCOMPARE(report->reportList()->topLevelItemCount(), 1);
    }

    void todaySetsTheExactDateFilter()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Сегодняшний", f.db.group(u"Г"));
        f.db.attempt(learner, u"Тест", datetime::fromDate(QDate::currentDate()));
        f.db.attempt(learner, u"Тест", datetime::fromDate(QDate::currentDate().addDays(-3)));
        QVERIFY(f.start());
        TFReportsPage *report = f.app->mainWindow()->reportsPage();
        f.app->mainWindow()->pages()->setCurrentWidget(report);
        report->findChild<QComboBox *>(QStringLiteral("FilterDateCrit"))->setCurrentIndex(0);
        // A date far from today is set first, so the button must really change the field for the
        // check below to pass.
        report->findChild<QDateEdit *>(QStringLiteral("FilterDateNo"))->setDate(QDate(2001, 1, 1));
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QVERIFY(report->findChild<QCheckBox *>(QStringLiteral("FilterDate"))->isChecked());
        QCOMPARE(report->findChild<QComboBox *>(QStringLiteral("FilterDateCrit"))->currentText(), QStringLiteral("Точно"));
        QCOMPARE(report->findChild<QDateEdit *>(QStringLiteral("FilterDateNo"))->date(), QDate::currentDate());
        report->groupList()->setAllChecked(true);
        report->testList()->setAllChecked(true);
        // Builds the report by a direct call instead of pressing BitBtn3.
        report->buildReport();
        // Today's attempt, not the one of three days ago.
        QCOMPARE(report->reportList()->topLevelItemCount(), 1);
    }

    // Clicking a row of the report also acts on the users page behind it. An attempt is selected
    // there first, to see that the reload does not lose the selection.
    void aClickOnTheReportRefreshesTheLearnersAttempts()
    {
        Fixture f;
        const qint32 learner = f.db.learner(u"Иванов Иван", f.db.group(u"Г"));
        f.db.attempt({learner, QStringLiteral("География"), 45000, 7, QStringLiteral("Хорошо"),
                      {entry(0, 7, QStringLiteral("2+2"), QStringLiteral("4"))}});
        QVERIFY(f.start());
        f.selectUser(QStringLiteral("Иванов Иван"));
        Fixture::clickItem(f.page()->attemptList(), QStringLiteral("География"));
        QCOMPARE(rowTexts(f.page()->reportGrid(), 0).at(2), QStringLiteral("2+2"));

        TFReportsPage *report = f.app->mainWindow()->reportsPage();
        f.app->mainWindow()->pages()->setCurrentWidget(report);
        report->groupList()->setAllChecked(true);
        report->testList()->setAllChecked(true);
        report->buildReport();
        QTreeWidget *list = report->reportList();
        QCOMPARE(list->topLevelItemCount(), 1);
        // Written behind the program's back after the report was built, so it can appear in the
        // attempt list just by a new reading of the database.
        f.db.attempt(learner, u"История");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());

        // The attempt list is read again; the attempt on show stays selected with its grids.
        QCOMPARE(Fixture::captions(f.page()->attemptList()), (QStringList{QStringLiteral("География"), QStringLiteral("История")}));
        // Exactly one item may be selected after the reload, and it has to be the one chosen
        // before, not merely the item in its place.
        QCOMPARE(f.page()->attemptList()->selectedItems().size(), 1);
        QCOMPARE(f.page()->attemptList()->selectedItems().first()->text(0), QStringLiteral("География"));
        QCOMPARE(rowTexts(f.page()->reportGrid(), 0).at(2), QStringLiteral("2+2"));
        QCOMPARE(rowTexts(f.page()->statGrid(), 0).at(3), QStringLiteral("1"));
    }
};

KELVRA_REGISTER_TEST(TestAdminResultWindows)
#include "tst_adminwindows_results.moc"
