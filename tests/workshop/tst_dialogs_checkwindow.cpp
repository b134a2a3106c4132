/*
 * Tests the window that lists the problems found in a test and leads the user to the place where
 * each can be put right. A test with known defects is passed to showFor, which fills the list, and
 * the rows are then read as text or clicked. A click is answered by a signal, so signal spies
 * record which place was asked for. Row order matters throughout, because the clicks address rows
 * by number.
 */
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "workshop/CheckWindow.h"

#include <QSignalSpy>
#include <QTableWidget>

using namespace dialogtests;

namespace {

QTableWidget *bugList(QWidget *window)
{
    return child<QTableWidget>(window, "Bug");
}

QStringList rowTexts(QWidget *window)
{
    QStringList texts;
    QTableWidget *list = bugList(window);
    for (int row = 0; row < list->rowCount(); ++row)
        texts.append(list->item(row, 0)->text());
    return texts;
}

// Item views receive mouse events on their viewport, and visualItemRect gives its result in
// viewport coordinates, so the click goes there and not to the table itself.
void clickRow(QWidget *window, int row)
{
    QTableWidget *list = bugList(window);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row, 0)).center());
}

// These must match the window's wording character for character, since whole rows are compared.
const QString kNoName = u"Не задано название теста. Крайне рекомендуется его указать"_qs;
const QString kFewQuestions = u"В тесте очень мало вопросов. Этого недостаточно для точной оценки знаний"_qs;
const QString kFewMarks = u"Критерии оценок содержат недостаточное количество пунктов. Рекомендуется изменить "
                          u"градацию оценок в сторону увеличения."_qs;

// No name, two questions of which the second has no variants, an old format.
TKVTest testWithEveryAction()
{
    // The defects give four rows: name, few questions, no variants, old format. The data table of
    // clickingARowLeadsToItsPlace depends on that order, so a defect added here can shift its row
    // numbers.
    TKVTest test = testWithQuestions(2);
    test.Header.Details.Name.clear();
    test.Questions.Radio[1].Answers.clear();
    test.Header.Version = "1.2.5";
    return test;
}

}  // namespace

// "Проверка теста".
class CheckWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewTestShowsThreeRows()
    {
        TKVTest test;
        ResetTest(test);
        TFCheckBug window;
        window.showFor(test);
        QVERIFY(window.isVisible());
        QCOMPARE(window.objectName(), u"FCheckBug"_qs);
        QCOMPARE(window.windowTitle(), u"Проверка теста"_qs);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.windowType(), Qt::Tool);
        // The extra parentheses keep the commas of the braced list from splitting it into several
        // macro arguments.
        QCOMPARE(rowTexts(&window), (QStringList{kNoName, kFewQuestions, kFewMarks}));
        QVERIFY(!bugList(&window)->item(0, 0)->icon().isNull());
        saveScreenshot(&window, "check");
    }

    void clickingARowLeadsToItsPlace_data()
    {
        // The general and save columns hold how many times each signal is expected. The question
        // column holds the expected question position, or -1 when no question signal may come.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("general");
        QTest::addColumn<int>("save");
        QTest::addColumn<int>("question");
        QTest::newRow("name: general settings") << 0 << 1 << 0 << -1;
        QTest::newRow("few questions: nothing") << 1 << 0 << 0 << -1;
        // Positions count from 0, so 1 is the second question, the one whose answers were cleared.
        QTest::newRow("no variants: the question") << 2 << 0 << 0 << 1;
        QTest::newRow("old format: save") << 3 << 0 << 1 << -1;
    }

    void clickingARowLeadsToItsPlace()
    {
        QFETCH(int, row);
        QFETCH(int, general);
        QFETCH(int, save);
        QFETCH(int, question);
        TFCheckBug window;
        // The spies must exist before the click, as they record only what is emitted after they
        // are created.
        QSignalSpy generalSpy(&window, &TFCheckBug::generalRequested);
        QSignalSpy saveSpy(&window, &TFCheckBug::saveRequested);
        QSignalSpy criteriaSpy(&window, &TFCheckBug::criteriaRequested);
        QSignalSpy questionSpy(&window, &TFCheckBug::questionRequested);
        // The argument is a temporary that is gone by the time of the click, so the window has to
        // answer clicks without the caller's object.
        window.showFor(testWithEveryAction());
        QCOMPARE(bugList(&window)->rowCount(), 4);
        clickRow(&window, row);
        QCOMPARE(generalSpy.size(), general);
        QCOMPARE(saveSpy.size(), save);
        QCOMPARE(criteriaSpy.size(), 0);
        QCOMPARE(questionSpy.size(), question < 0 ? 0 : 1);
        // Without this guard the rows that expect no question signal would read from an empty spy.
        if (question >= 0)
            QCOMPARE(questionSpy.at(0).at(0).toInt(), question);
    }

    void clickingTheCriteriaRowOpensTheCriteria()
    {
        // Three questions are enough to avoid the "few questions" row, and the name removes the
        // first one, so the criteria row is alone at position 0.
        TKVTest test = testWithQuestions(3);
        test.Header.Details.Name = "Test";
        TFCheckBug window;
        QSignalSpy criteriaSpy(&window, &TFCheckBug::criteriaRequested);
        window.showFor(test);
        QCOMPARE(rowTexts(&window), QStringList{kFewMarks});
        clickRow(&window, 0);
        QCOMPARE(criteriaSpy.size(), 1);
    }

    void anOpenWindowIsOnlyRaisedAndRebuiltWhenItOpensAgain()
    {
        TKVTest test;
        ResetTest(test);
        TFCheckBug window;
        window.showFor(test);
        // The name is set while the window is open. The second showFor must leave the old rows
        // standing, including the one about the missing name, and only the showFor after close()
        // drops it.
        test.Header.Details.Name = "Test";
        window.showFor(test);
        QCOMPARE(rowTexts(&window), (QStringList{kNoName, kFewQuestions, kFewMarks}));
        window.close();
        window.showFor(test);
        QCOMPARE(rowTexts(&window), (QStringList{kFewQuestions, kFewMarks}));
    }

    void escapeCloses()
    {
        TKVTest test;
        ResetTest(test);
        TFCheckBug window;
        window.showFor(test);
        // The key is sent to the list, so Escape has to work while the list has the focus.
        QTest::keyClick(bugList(&window), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
};

KELVRA_REGISTER_TEST(CheckWindowTest)
#include "tst_dialogs_checkwindow.moc"
