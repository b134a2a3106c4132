/*
 * Checks that a recorded answer text can be turned back into an answer and scored again. Each row
 * of readBack_data() gives a question, a text, the expected match and the points. readBack()
 * passes the text through answerFromText() and CheckByKind(), then sends the checker's own text
 * through both once more. Rows expected not to match stop after the first comparison, so their
 * points go unused.
 */
#include "ScoringFixtures.h"
#include "TestRunner.h"
#include "results/RecordedAnswer.h"

using namespace scoringfixtures;

namespace {

// The fixture test with a variant that holds another one's text ("12" holds "1" and "2").
TKVTest readBackTest()
{
    TKVTest t = makeTest();
    // The flags of the fixture stay as they are, true for the first and third lines, so the right
    // answer is now 1 and 12.
    t.Questions.Check[0].Answers = "1\r\n2\r\n12\r\n4\r\n";
    return t;
}

}  // namespace

// Lets AnswerMatch be a test data column. The macro has to stand outside any namespace and before
// the first use of the type as a column.
Q_DECLARE_METATYPE(AnswerMatch)

// Every recorded text the checkers write is read back into an answer that the same checker
// scores as it scored the learner; texts of another form or that are no longer there are told.
class RecordedAnswerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readBack_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<AnswerMatch>("match");
        QTest::addColumn<int>("points");
        // Test data must have exactly the type of its column. The parameter types see to that by
        // turning plain literals into QByteArray before they are stored.
        const auto row = [](const char *name, int q, const QByteArray &text, AnswerMatch match, int points) {
            QTest::newRow(name) << q << text << match << points;
        };
        row("single: right variant", 0, cp(QStringLiteral("Москва")), AnswerMatch::Matched, 5);
        row("single: wrong variant", 0, cp(QStringLiteral("Тверь")), AnswerMatch::Matched, 0);
        row("single: edited variant", 0, cp(QStringLiteral("г. Москва")), AnswerMatch::NotMatched, 0);
        // The form decides before the content: both texts are variants, but a list is no answer to
        // a single choice.
        row("single: a list", 0, cp(QStringLiteral("Москва; Тверь; ")), AnswerMatch::OtherKind, 0);
        row("multiple: right ones", 1, "1; 12; ", AnswerMatch::Matched, 5);
        row("multiple: longest text first", 1, "12; 1; ", AnswerMatch::Matched, 5);
        row("multiple: one more", 1, "1; 12; 4; ", AnswerMatch::Matched, 0);
        // An empty text is a valid answer here, one with nothing ticked, while for ordering it
        // counts as another kind.
        row("multiple: nothing ticked", 1, "", AnswerMatch::Matched, 0);
        // Has to be split into 1 and 12. Taking the shorter "2" at the end would leave 1, 1 and 2,
        // which is not the right answer.
        row("multiple: joined without separator", 1, "112", AnswerMatch::Matched, 5);
        row("multiple: edited variant", 1, "1; 13; ", AnswerMatch::NotMatched, 0);
        row("multiple: a single text", 1, "five", AnswerMatch::OtherKind, 0);
        row("matching: right pairs", 2, cp(QStringLiteral("Пёс - гав; Кот - мяу; ")), AnswerMatch::Matched, 5);
        row("matching: crossed pairs", 2, cp(QStringLiteral("Кот - гав; Пёс - мяу; ")), AnswerMatch::Matched, 0);
        // A partial answer still reads back, but one pair of two earns no part of the 5 points.
        row("matching: one pair made", 2, cp(QStringLiteral("Кот - мяу; ")), AnswerMatch::Matched, 0);
        row("matching: edited side", 2, cp(QStringLiteral("Кот - мур; Пёс - гав; ")), AnswerMatch::NotMatched, 0);
        row("matching: a single text", 2, cp(QStringLiteral("Кот")), AnswerMatch::OtherKind, 0);
        row("typed: other case", 3, cp(QStringLiteral("ёлка")), AnswerMatch::Matched, 5);
        row("typed: wrong", 3, cp(QStringLiteral("сосна")), AnswerMatch::Matched, 0);
        row("typed: a list", 3, "a; b; ", AnswerMatch::OtherKind, 0);
        row("ordering: right", 4, "a; b; c; ", AnswerMatch::Matched, 5);
        row("ordering: wrong", 4, "b; a; c; ", AnswerMatch::Matched, 0);
        // An ordering has to use each stored item once; this text repeats "a" and lacks "b",
        // though its length is right.
        row("ordering: an item twice", 4, "a; a; c; ", AnswerMatch::NotMatched, 0);
        row("ordering: an item missing", 4, "a; b; ", AnswerMatch::NotMatched, 0);
        row("ordering: not recorded", 4, "", AnswerMatch::OtherKind, 0);
    }
    void readBack()
    {
        QFETCH(int, question);
        QFETCH(QByteArray, text);
        QFETCH(AnswerMatch, match);
        const TKVTest test = readBackTest();
        const RecordedAnswer read = answerFromText(test, question, text);
        QCOMPARE(read.match, match);
        if (match != AnswerMatch::Matched)
            return;
        QByteArray written;
        // The checker fills written with its own form of the answer. The cast gives the points the
        // type of the column, which QTEST needs.
        QTEST(int(CheckByKind(test, question, read.answer, written)), "points");
        // What the checker writes reads back into an answer it scores the same.
        const RecordedAnswer again = answerFromText(test, question, written);
        QCOMPARE(again.match, AnswerMatch::Matched);
        QByteArray unused;
        QTEST(int(CheckByKind(test, question, again.answer, unused)), "points");
    }

    void variantsOfOneText()
    {
        TKVTest test = makeTest();
        test.Questions.Check[0].Answers = "x\r\nx\r\ny\r\n";
        test.Questions.Check[0].Right = {true, true, false};
        const RecordedAnswer read = answerFromText(test, 1, "x; x; ");
        QCOMPARE(read.match, AnswerMatch::Matched);
        // Two variants share the text "x", so the second recorded "x" has to tick the second of
        // them and not the first again.
        QCOMPARE(read.answer.checkTicked, (QVector<bool>{true, true, false}));
    }
};

KELVRA_REGISTER_TEST(RecordedAnswerTest)
#include "tst_recordedanswer.moc"
