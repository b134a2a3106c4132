#include "TestRunner.h"
#include "results/Attempt.h"
#include "results/Tally.h"

namespace {

// Entries of questions 0, 1, 2 …, or of the given question numbers.
QVector<DetailsEntry> entriesOf(const QVector<int> &balls, const QVector<bool> &answered, QVector<int> questions = {})
{
    QVector<DetailsEntry> entries;
    for (int i = 0; i < balls.size(); ++i) {
        DetailsEntry e;
        e.Question = qint16(questions.isEmpty() ? i : questions[i]);
        e.Balls = balls[i];
        e.Answered = answered[i];
        entries.append(e);
    }
    return entries;
}

}  // namespace

class TallyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tally_data()
    {
        QTest::addColumn<QVector<int>>("balls");
        QTest::addColumn<QVector<bool>>("answered");
        QTest::addColumn<QVector<int>>("questions");  // empty: 0, 1, 2 …
        QTest::addColumn<int>("put");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("points");
        QTest::newRow("right and wrong") << QVector<int>{5, 0} << QVector<bool>{true, true} << QVector<int>{} << 2 << 1 << 0 << 5;
        QTest::newRow("negative price answered right")
            << QVector<int>{-2, 3} << QVector<bool>{true, true} << QVector<int>{} << 2 << 2 << 0 << 1;
        QTest::newRow("repeated entry counts each time")
            << QVector<int>{1, 1, 0} << QVector<bool>{true, true, true} << QVector<int>{4, 4, 7} << 3 << 2 << 0 << 2;
        QTest::newRow("unanswered question") << QVector<int>{0, 2} << QVector<bool>{false, true} << QVector<int>{} << 2 << 1 << 1 << 2;
        QTest::newRow("credited without an answer")
            << QVector<int>{3, 0} << QVector<bool>{false, false} << QVector<int>{} << 2 << 1 << 2 << 3;
        QTest::newRow("nothing put") << QVector<int>{} << QVector<bool>{} << QVector<int>{} << 0 << 0 << 0 << 0;
    }
    void tally()
    {
        QFETCH(QVector<int>, balls);
        QFETCH(QVector<bool>, answered);
        QFETCH(QVector<int>, questions);
        const AttemptTally t = tallyOf(entriesOf(balls, answered, questions));
        QTEST(int(t.questions), "put");
        QTEST(int(t.right), "right");
        QTEST(int(t.skipped), "skipped");
        QTEST(int(t.points), "points");
    }

    // The tester's question list and its recorded entries come to the same tally.
    void shownItemsTallyAsTheirEntries()
    {
        QVector<TShowQuestionsItem> items(3);
        items[0] = {-2, true, {}, {}, 0};
        items[1] = {0, false, {}, {}, 1};
        items[2] = {4, true, {}, {}, 1};
        QVector<DetailsEntry> entries;
        for (const TShowQuestionsItem &item : items)
            entries.append(detailsEntryOf(item));
        QCOMPARE(tallyOf(items), tallyOf(entries));
        QCOMPARE(tallyOf(items), (AttemptTally{3, 2, 1, 2}));
    }

    // An attempt with a negative price and a repeated entry: counted "more than 0" and each
    // question once it came to 3 put and 1 right, counted "not 0" for every entry (as the
    // tester records it) 4 put and 3 right. The item view keeps each question once, by its
    // first entry, with the same rule of right.
    void negativePriceAndRepeatedEntry()
    {
        const QVector<DetailsEntry> entries =
            entriesOf({3, -2, -2, 0}, {true, true, true, false}, {0, 1, 1, 2});
        QCOMPARE(tallyOf(entries), (AttemptTally{4, 3, 1, -1}));
        QCOMPARE(repeatedEntries(entries), (QVector<bool>{false, false, true, false}));
        QCOMPARE(itemTallyOf(entries), (AttemptTally{3, 2, 1, 1}));
    }

    void summaryIsTheTallyWithItsMark()
    {
        TKVTest t;
        ResetTest(t);
        t.Header.Details.Criteries.Marks = "good\r\nbad\r\n";
        t.Header.Details.Criteries.Thresholds = {50};
        t.Questions.QuestionTable.append({qkEnter, 0, {}, -2, {}});
        t.Questions.QuestionTable.append({qkEnter, 0, {}, 4, {}});
        QVector<TShowQuestionsItem> items(2);
        items[0] = {-2, true, {}, {}, 0};
        items[1] = {4, true, {}, {}, 1};
        const AttemptSummary s = SummarizeAttempt(t, items);
        QCOMPARE(AttemptTally(s), tallyOf(items));
        QCOMPARE(s.total, 2);
        QVERIFY(s.mark);
        QCOMPARE(*s.mark, QStringLiteral("good"));
    }
};

KELVRA_REGISTER_TEST(TallyTest)
#include "tst_tally.moc"
