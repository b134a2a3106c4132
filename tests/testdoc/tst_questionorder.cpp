/*
 * Checks GenerateQuestionOrder: how many questions it asks, that they follow the table when
 * shuffling is off, and that a shuffle repeats none and favours none. testOf builds the document,
 * seeded supplies the random numbers, and asked turns the result into row numbers that can be
 * compared. Seeds are fixed, so a failure comes back on the next run.
 */
#include "TestRunner.h"
#include "testdoc/QuestionOrder.h"

#include <QRandomGenerator>
#include <QSet>

namespace {

TKVTest testOf(quint16 questions, quint16 ask, bool shuffle)
{
    TKVTest t;
    ResetTest(t);
    t.Questions.QuestionTable.resize(questions);
    t.Header.Details.QuestionCount = questions;
    t.Header.Details.AskCount = ask;
    t.Header.Details.ShuffleQuestions = shuffle;
    return t;
}

// The asked rows; a new item must start unanswered with no points.
QVector<int> asked(const QVector<TShowQuestionsItem> &items)
{
    QVector<int> rows;
    // A row that starts answered or with points becomes -1, which is no valid row, so a comparison
    // with a list of rows fails.
    for (const TShowQuestionsItem &item : items)
        rows.append(item.Balls == 0 && !item.Answered ? item.Question : -1);
    return rows;
}

RandomSource seeded(quint32 seed)
{
    // The generator is shared, so copies of the returned function draw on one sequence instead of
    // each repeating it from the seed.
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](quint32 bound) { return generator->bounded(bound); };
}

}  // namespace

class QuestionOrderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void howManyAreAsked_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("askCount");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 asks all") << 25 << 0 << 25;
        QTest::newRow("more than there are") << 25 << 40 << 25;
        QTest::newRow("some") << 25 << 10 << 10;
        QTest::newRow("no questions") << 0 << 0 << 0;
        QTest::newRow("no questions, ask 3") << 0 << 3 << 0;
    }
    void howManyAreAsked()
    {
        QFETCH(int, questions);
        QFETCH(int, askCount);
        QFETCH(int, expected);
        for (bool shuffle : {false, true}) {
            TKVTest t = testOf(quint16(questions), quint16(askCount), shuffle);
            const auto items = GenerateQuestionOrder(t, seeded(7));
            QCOMPARE(items.size(), expected);
            // The call also writes the number really asked back into the document: 25 questions
            // with 40 to ask become 25, and 0 with 3 become 0.
            QCOMPARE(int(t.Header.Details.AskCount), askCount == 0 || askCount > questions ? questions : askCount);
        }
    }

    void tableOrderWithoutShuffle()
    {
        TKVTest t = testOf(25, 10, false);
        QCOMPARE(asked(GenerateQuestionOrder(t, seeded(1))), (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }

    void shuffleAsksEveryQuestionOnce()
    {
        TKVTest t = testOf(25, 0, true);
        const QVector<int> rows = asked(GenerateQuestionOrder(t, seeded(3)));
        QVector<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        QVector<int> all(25);
        std::iota(all.begin(), all.end(), 0);
        QCOMPARE(sorted, all);
        QVERIFY(rows != all);
    }

    void shufflePicksDistinctQuestionsUniformly()
    {
        // Each of 10 questions should be first about a tenth of the time.
        QVector<int> firstCounts(10, 0);
        // One source serves all 5000 runs; seeding inside the loop would give the same order each
        // time.
        const RandomSource random = seeded(11);
        for (int run = 0; run < 5000; ++run) {
            TKVTest t = testOf(10, 3, true);
            const QVector<int> rows = asked(GenerateQuestionOrder(t, random));
            QCOMPARE(QSet<int>(rows.begin(), rows.end()).size(), 3);
            ++firstCounts[rows[0]];
        }
        // 5000 runs over 10 questions give about 500 firsts each with a standard deviation near
        // 21, so the limits lie more than four deviations away.
        for (int count : firstCounts)
            QVERIFY2(count > 400 && count < 600, qPrintable(QString::number(count)));
    }
};

KELVRA_REGISTER_TEST(QuestionOrderTest)
#include "tst_questionorder.moc"
