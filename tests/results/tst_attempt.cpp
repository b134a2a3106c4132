/*
 * Checks the parts of running an attempt that need no session: which question comes next, the
 * countdown, the shuffles and the closing tally. Navigation cases use items that carry just an
 * answered flag, and shuffle cases pass in their random source, so a seed gives the same draws on
 * each run. Methods ending in _data() fill rows of named columns, and the method of the same name
 * without the ending runs once per row.
 */
#include "TestRunner.h"
#include "common/DateTime.h"
#include "common/Lines.h"
#include "results/Attempt.h"

#include <QRandomGenerator>
#include <algorithm>

namespace {

// Fields other than Answered keep their defaults, so a navigation result here can rest only on the
// flags and the current index.
QVector<TShowQuestionsItem> withAnswered(const QVector<bool> &answered)
{
    QVector<TShowQuestionsItem> items(answered.size());
    for (int i = 0; i < answered.size(); ++i)
        items[i].Answered = answered[i];
    return items;
}

// The generator is held by shared_ptr, so copies of the returned function go on with one sequence
// instead of each starting again from the seed. A draw lies in 0 to bound - 1.
RandomSource seeded(quint32 seed)
{
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](quint32 bound) { return generator->bounded(bound); };
}

}  // namespace

class AttemptTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nextUnanswered_data()
    {
        QTest::addColumn<QVector<bool>>("answered");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");  // -1: none left
        QTest::newRow("next in order") << QVector<bool>{true, false, false} << 0 << 1;
        // From 2 the search passes the end and starts again at 0, which is still open.
        QTest::newRow("wraps to a skipped one") << QVector<bool>{false, true, true} << 2 << 0;
        // Index 0 is answered, so the search comes full circle to the current question instead of
        // reporting none.
        QTest::newRow("current itself when unanswered") << QVector<bool>{true, false} << 1 << 1;
        QTest::newRow("all answered") << QVector<bool>{true, true} << 1 << -1;
    }
    void nextUnanswered()
    {
        QFETCH(QVector<bool>, answered);
        QFETCH(int, current);
        QFETCH(int, next);
        // An empty optional becomes the -1 of the table, which no real index can equal.
        QCOMPARE(attempt::NextUnanswered(withAnswered(answered), current).value_or(-1), next);
    }

    void skippedQuestionComesBackAfterTheLast()
    {
        // Question 2 of 5 (index 1) is skipped with "Вперед", the rest are answered.
        auto items = withAnswered({true, false, false, false, false});
        int current = 1;
        current = *attempt::ForwardTarget(items, current);
        QCOMPARE(current, 2);
        for (int expected : {3, 4}) {
            items[current].Answered = true;
            current = *attempt::NextUnanswered(items, current);
            QCOMPARE(current, expected);
        }
        items[current].Answered = true;
        // The flags are now true, false, true, true, true: the search from 4 wraps past 0 and
        // stops at 1.
        QCOMPARE(*attempt::NextUnanswered(items, current), 1);
    }

    void forwardAndBack_data()
    {
        QTest::addColumn<QVector<bool>>("answered");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("back");
        // From 2, forward passes over the answered 3 to 4, and back passes over the answered 1 to
        // 0.
        QTest::newRow("middle") << QVector<bool>{false, true, false, true, false} << 2 << 4 << 0;
        // Moving forward does not wrap as NextUnanswered() does: at the last index, still open, it
        // gives that index again.
        QTest::newRow("last shows itself") << QVector<bool>{false, false, false} << 2 << 2 << 1;
        QTest::newRow("first shows itself") << QVector<bool>{false, false, false} << 0 << 1 << 0;
        // Indexes 0 and 1 are open, yet forward gives nothing: it looks past the current question
        // only, and 1 is not the last index.
        QTest::newRow("all later answered") << QVector<bool>{false, false, true, true} << 1 << -1 << 0;
        QTest::newRow("all earlier answered") << QVector<bool>{true, true, false, false} << 2 << 3 << -1;
    }
    void forwardAndBack()
    {
        QFETCH(QVector<bool>, answered);
        QFETCH(int, current);
        const auto items = withAnswered(answered);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(attempt::ForwardTarget(items, current).value_or(-1), "forward");
        QTEST(attempt::BackTarget(items, current).value_or(-1), "back");
    }

    void clockRunsOutAfterTheLimit()
    {
        AttemptClock clock(datetime::fromSeconds(10));
        // One tick is one second: nine leave the limit of 10 unreached, and the tenth reports the
        // end.
        for (int i = 1; i < 10; ++i)
            QVERIFY(!clock.tick());
        QVERIFY(clock.tick());
        QCOMPARE(clock.elapsedSeconds(), 10);
        QCOMPARE(clock.remainingSeconds(), 0);
    }

    void clockWithoutLimitNeverRunsOut()
    {
        AttemptClock clock(0);
        // A limit of 0 means none; 100000 ticks stand for more than 27 hours.
        for (int i = 0; i < 100000; ++i)
            QVERIFY(!clock.tick());
        QVERIFY(!clock.limited());
    }

    void radioShuffleMovesTheRightAnswerAlong()
    {
        for (quint32 seed = 0; seed < 50; ++seed) {
            TRadioQuestion row{{}, 2, "a\r\nb\r\nright\r\nd\r\n"};
            ShuffleRadio(row, seeded(seed));
            const QByteArrayList variants = lines::split(row.Answers);
            QCOMPARE(variants.size(), 4);
            // Right starts as 2, the place of "right". After the shuffle the number may differ,
            // but it must still lead to that text.
            QCOMPARE(variants[row.Right], QByteArray("right"));
        }
    }

    void checkShuffleMovesTheFlagsAlong()
    {
        for (quint32 seed = 0; seed < 50; ++seed) {
            TCheckQuestion row{{}, "r1\r\nw1\r\nr2\r\nw2\r\n", {true, false, true, false}};
            ShuffleCheck(row, seeded(seed));
            const QByteArrayList variants = lines::split(row.Answers);
            // Texts flagged true begin with "r", so flag and first letter must agree in whatever
            // order the lines end up.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(row.Right[i], variants[i].startsWith('r'));
        }
    }

    void otherShufflesKeepTheItems()
    {
        const TSortQuestion row{{}, "1\r\n2\r\n3\r\n4\r\n5\r\n"};
        QByteArrayList items = ShuffledSortItems(row, seeded(5));
        QCOMPARE(row.Items, QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n"));
        // Sorting undoes the shuffle, so equality with the stored text shows that no line was
        // lost, doubled or changed.
        std::sort(items.begin(), items.end());
        QCOMPARE(lines::join(items), row.Items);
        QByteArrayList side = ShuffledMatchingSide("x\r\ny\r\nz\r\n", seeded(9));
        std::sort(side.begin(), side.end());
        QCOMPARE(side, (QByteArrayList{"x", "y", "z"}));
        QVERIFY(ShuffledMatchingSide({}, seeded(1)).isEmpty());
    }

    // A random source that always draws 0 leaves the lines in place: the solved order.
    void orderingIsNeverShownSolved_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<bool>("canMove");
        QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << true;
        QTest::newRow("five lines") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n") << true;
        // Exchanging the two equal lines would change nothing on screen, so the text has to
        // differ, not just the positions.
        QTest::newRow("repeated lines") << QByteArray("a\r\na\r\nb\r\n") << true;
        // A single line, like two equal ones, has no other order, so here the shown text must
        // equal the stored one.
        QTest::newRow("one line") << QByteArray("a\r\n") << false;
        QTest::newRow("all the same") << QByteArray("x\r\nx\r\n") << false;
    }
    void orderingIsNeverShownSolved()
    {
        QFETCH(QByteArray, items);
        QFETCH(bool, canMove);
        const TSortQuestion row{{}, items};
        for (const RandomSource &random : {RandomSource([](quint32) { return 0u; }), seeded(3), seeded(4)}) {
            const QByteArrayList shown = ShuffledSortItems(row, random);
            // One comparison serves both cases: the texts must differ when canMove is true and be
            // equal when it is false.
            QCOMPARE(lines::join(shown) != items, canMove);
            QByteArrayList sorted = shown;
            std::sort(sorted.begin(), sorted.end());
            QByteArrayList stored = lines::split(items);
            std::sort(stored.begin(), stored.end());
            QCOMPARE(sorted, stored);
        }
    }

    void matchingRightColumnIsNeverAligned_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::newRow("two pairs") << QByteArray("A\r\nB\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("four pairs") << QByteArray("A\r\nB\r\nC\r\nD\r\n") << QByteArray("a\r\nb\r\nc\r\nd\r\n");
        // The right column is longer than the left, and only its first two lines face a left one.
        QTest::newRow("a spare right line") << QByteArray("A\r\nB\r\n") << QByteArray("a\r\nb\r\nz\r\n");
        // With one left line, the spare "z" has to come first, or "a" would stand beside its
        // partner.
        QTest::newRow("one pair and a spare") << QByteArray("A\r\n") << QByteArray("a\r\nz\r\n");
    }
    void matchingRightColumnIsNeverAligned()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        const TSopostQuestion row{{}, left, right};
        const QByteArrayList leftShown = lines::split(left);  // the left column unshuffled
        for (const RandomSource &random : {RandomSource([](quint32) { return 0u; }), seeded(7), seeded(8)}) {
            const QByteArrayList shown = ShuffledMatchingRight(row, leftShown, random);
            QCOMPARE(shown.size(), lines::split(right).size());
            // Stays true only while each left line faces its own partner, so one displaced line is
            // enough to pass.
            bool aligned = true;
            for (qsizetype i = 0; i < leftShown.size(); ++i)
                aligned = aligned && shown[i] == lines::split(right)[i];
            QVERIFY2(!aligned, shown.join(' ').constData());
        }
    }

    void summary()
    {
        TKVTest t;
        ResetTest(t);
        t.Header.Details.Criteries.Marks = "good\r\nbad\r\n";
        // One threshold serves two marks: "good" from 50 %, and the last mark for anything below.
        t.Header.Details.Criteries.Thresholds = {50};
        for (qint8 price : {2, 3, 5})
            t.Questions.QuestionTable.append({qkEnter, 0, {}, price, {}});
        QVector<TShowQuestionsItem> items(3);
        for (int i = 0; i < 3; ++i)
            items[i].Question = quint16(i);
        // The item for question 2 is answered but earns nothing, the one for question 0 earns its
        // price of 2, and the third stays unanswered and counts as skipped. That makes 2 of 2 + 3
        // + 5 = 10 points, 20 %, hence "bad".
        items[0] = {2, true, {}, {}, 0};
        items[1] = {0, true, {}, {}, 1};
        const AttemptSummary s = SummarizeAttempt(t, items);
        QCOMPARE(s.questions, 3);
        QCOMPARE(s.right, 1);
        QCOMPARE(s.skipped, 1);
        QCOMPARE(s.points, 2);
        QCOMPARE(s.total, 10);
        QVERIFY(s.mark);
        QCOMPARE(*s.mark, QStringLiteral("bad"));
    }
};

// The moc include that follows is needed because a Q_OBJECT class defined in a .cpp file gets its
// generated code from there.
KELVRA_REGISTER_TEST(AttemptTest)
#include "tst_attempt.moc"
