/*
 * Runs CheckAnswer on the question kinds and CalculateMark on sets of shown questions. Most tests
 * take a test from makeTest(), point a TShowQuestionsItem at a question by its number and fill the
 * part of ShownAnswer that this kind of question reads. CheckAnswer returns the points and records
 * the answer in item.AnswerText; it can also change the question table. Partly right answers earn
 * 0 here.
 */
#include "ScoringFixtures.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "results/Scoring.h"

using namespace scoringfixtures;

class ScoringTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The ticked boxes have to equal the right set, 1 and 3. The text numbers the ticked boxes
    // from 1, so {true, false, true, true} gives "1; 3; 4; ".
    void multipleChoice_data()
    {
        QTest::addColumn<QVector<bool>>("ticked");
        QTest::addColumn<int>("points");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("right ones") << QVector<bool>{true, false, true, false} << 5 << QByteArray("1; 3; ");
        QTest::newRow("one more") << QVector<bool>{true, false, true, true} << 0 << QByteArray("1; 3; 4; ");
        QTest::newRow("one missing") << QVector<bool>{true, false, false, false} << 0 << QByteArray("1; ");
        // The right boxes are ticked, but three boxes cannot stand for four variants: 0 points and
        // no text.
        QTest::newRow("fewer boxes than variants") << QVector<bool>{true, false, true} << 0 << QByteArray();
    }
    void multipleChoice()
    {
        QFETCH(QVector<bool>, ticked);
        TKVTest t = makeTest();
        TShowQuestionsItem item;
        item.Question = 1;
        ShownAnswer a;
        a.checkTicked = ticked;
        QTEST(int(CheckAnswer(t, item, a)), "points");
        QTEST(item.AnswerText, "text");
    }

    void singleChoice()
    {
        TKVTest t = makeTest();
        TShowQuestionsItem item;
        ShownAnswer a;
        a.radioSelected = 1;
        QCOMPARE(CheckAnswer(t, item, a), qint8(5));
        QCOMPARE(item.AnswerText, cp(QStringLiteral("Москва")));
        a.radioSelected = 2;
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
        a.radioSelected = 7;
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
    }

    void typedAnswer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("points");
        const QString lines = QStringLiteral("Ёлка\r\nfir\r\n");
        QTest::newRow("same") << "Ёлка" << lines << 5;
        // In code page 1251 Ё is 0xA8 and ё is 0xB8, 0x10 apart, while А to Я lie 0x20 below а to
        // я. Folding case by one fixed offset would miss this letter.
        QTest::newRow("other case, ё against Ё") << "ёЛКА" << lines << 5;
        QTest::newRow("latin other case") << "FIR" << lines << 5;
        QTest::newRow("trailing blank") << "Ёлка " << lines << 5;
        QTest::newRow("leading blank") << " fir" << lines << 5;
        QTest::newRow("blanks and a tab at both ends") << "  Ёлка\t " << lines << 5;
        QTest::newRow("stored line with blanks") << "четыре" << QStringLiteral(" четыре \r\n") << 5;
        QTest::newRow("inner blank stays") << "Ё лка" << lines << 0;
        QTest::newRow("inner blanks must match") << "два  слова" << QStringLiteral("два слова\r\n") << 0;
        // Trimmed, this is empty, and splitting the stored text at CR LF leaves an empty last
        // piece; the two must not count as a match.
        QTest::newRow("only blanks") << "   " << lines << 0;
        QTest::newRow("other word") << "Ель" << lines << 0;
    }
    void typedAnswer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TKVTest t = makeTest();
        t.Questions.Enter[0].Answers = cp(stored);
        TShowQuestionsItem item;
        item.Question = 3;
        ShownAnswer a;
        a.entered = cp(typed);
        QTEST(int(CheckAnswer(t, item, a)), "points");
        // Outer blanks are ignored for the points but kept in the recorded text.
        QCOMPARE(item.AnswerText, cp(typed));
    }

    void matching_data()
    {
        using Pairs = QVector<QPair<QByteArray, QByteArray>>;
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<int>("points");
        const QByteArray cat = cp(QStringLiteral("Кот")), dog = cp(QStringLiteral("Пёс"));
        const QByteArray meow = cp(QStringLiteral("мяу")), woof = cp(QStringLiteral("гав"));
        QTest::newRow("right, any slot order") << Pairs{{dog, woof}, {cat, meow}} << 5;
        QTest::newRow("swapped") << Pairs{{cat, woof}, {dog, meow}} << 0;
        QTest::newRow("too few pairs") << Pairs{{cat, meow}} << 0;
    }
    void matching()
    {
        using Pairs = QVector<QPair<QByteArray, QByteArray>>;
        // QFETCH is a macro, and the comma inside QPair<QByteArray, QByteArray> would split its
        // arguments; the alias hides it.
        QFETCH(Pairs, pairs);
        TKVTest t = makeTest();
        TShowQuestionsItem item;
        item.Question = 2;
        ShownAnswer a;
        a.pairs = pairs;
        QTEST(int(CheckAnswer(t, item, a)), "points");
        QByteArray expected;
        for (const auto &p : pairs)
            expected += p.first + " - " + p.second + "; ";
        QCOMPARE(item.AnswerText, expected);
    }

    // The pair given fits the one right-hand line that remains, yet it earns 0. AnswerText also
    // keeps its old value, whereas for the wrong pairs in matching() it is written.
    void matchingWithAShortRightListIsAlwaysWrong()
    {
        TKVTest t = makeTest();
        t.Questions.Sopost[0].Right = cp(QStringLiteral("мяу\r\n"));
        TShowQuestionsItem item;
        item.Question = 2;
        item.AnswerText = "before";
        ShownAnswer a;
        a.pairs = {{cp(QStringLiteral("Кот")), cp(QStringLiteral("мяу"))}};
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
        QCOMPARE(item.AnswerText, QByteArray("before"));
    }

    void ordering()
    {
        TKVTest t = makeTest();
        TShowQuestionsItem item;
        item.Question = 4;
        ShownAnswer a;
        a.sortItems = {"a", "b", "c"};
        QCOMPARE(CheckAnswer(t, item, a), qint8(5));
        a.sortItems = {"a", "c", "b"};
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
        QCOMPARE(item.AnswerText, QByteArray("a; c; b; "));
        // Unlike typed answers, items to be ordered are compared with case, so "A" for "a" scores
        // 0.
        a.sortItems = {"A", "b", "c"};
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
        QCOMPARE(item.AnswerText, QByteArray("A; b; c; "));
    }

    // A right answer to a question priced 0 earns 1, and CheckAnswer writes that 1 into the
    // question table, so a total taken from the prices afterwards is higher. CalculateMark does
    // not raise the price itself: marks() gets its total of 0 from a question priced 0.
    void zeroPriceCountsOneOnceChecked()
    {
        TKVTest t = makeTest();
        t.Questions.QuestionTable[4].Price = 0;
        TShowQuestionsItem item;
        item.Question = 4;
        ShownAnswer a;
        a.sortItems = {"a", "b", "c"};
        QCOMPARE(CheckAnswer(t, item, a), qint8(1));
        QCOMPARE(t.Questions.QuestionTable[4].Price, qint8(1));
    }

    // These answers earn 5 in singleChoice() and multipleChoice(), so the 0 comes from the damaged
    // table entries alone.
    void unknownKindOrBadIndexScoresZero()
    {
        TKVTest t = makeTest();
        t.Questions.QuestionTable[0].Kind = 7;
        t.Questions.QuestionTable[1].Index = 9;
        TShowQuestionsItem item;
        ShownAnswer a;
        a.radioSelected = 1;
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
        item.Question = 1;
        a.checkTicked = {true, false, true, false};
        QCOMPARE(CheckAnswer(t, item, a), qint8(0));
    }

    void marks_data()
    {
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QVector<quint8>>("thresholds");
        QTest::addColumn<int>("earned");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("mark");
        const QStringList five{"5", "4", "3", "2", "1"};
        const QVector<quint8> t4{90, 75, 50, 25};
        QTest::newRow("90% exactly") << five << t4 << 90 << 100 << "5";
        QTest::newRow("89%") << five << t4 << 89 << 100 << "4";
        // In double arithmetic 29.0 / 100 * 100 comes out just under 29; cutting off the fraction
        // would give 28 and miss the threshold.
        QTest::newRow("29 of 100 reaches 29") << QStringList{"pass", "fail"} << QVector<quint8>{29} << 29 << 100 << "pass";
        // Five marks go with four thresholds; the last mark is for results such as 2% that reach
        // none.
        QTest::newRow("below every threshold") << five << t4 << 2 << 100 << "1";
        QTest::newRow("7 of 10 reaches 70") << QStringList{"a", "b", "c", "d"} << QVector<quint8>{90, 70, 50} << 7 << 10 << "b";
        QTest::newRow("no marks") << QStringList{} << t4 << 5 << 10 << "(none)";
        QTest::newRow("total 0") << five << t4 << 0 << 0 << "(none)";
        QTest::newRow("reached threshold without its mark") << QStringList{"only"} << QVector<quint8>{50, 10} << 5 << 10 << "(none)";
        // 90% reaches both 50 and 80, and the first in list order decides, not the highest.
        QTest::newRow("unordered thresholds") << QStringList{"a", "b", "c"} << QVector<quint8>{50, 80} << 9 << 10 << "a";
    }
    void marks()
    {
        QFETCH(QStringList, marks);
        QFETCH(QVector<quint8>, thresholds);
        QFETCH(int, earned);
        QFETCH(int, total);
        TKVTest t;
        ResetTest(t);
        QByteArray text;
        for (const QString &m : marks)
            text += cp(m) + "\r\n";
        t.Header.Details.Criteries.Marks = text;
        t.Header.Details.Criteries.Thresholds = thresholds;
        // One question per point, or one question worth 0 for a total of 0.
        t.Questions.QuestionTable.append({qkEnter, 0, {}, qint8(total > 0 ? 1 : 0), {}});
        // The items keep their default Question and share the single table entry: 100 items at
        // price 1 make a total of 100.
        QVector<TShowQuestionsItem> items(total > 0 ? total : 1);
        // "(none)": the test gives no mark for these points.
        QTEST(CalculateMark(t, items, earned).value_or(QStringLiteral("(none)")), "mark");
    }
};

KELVRA_REGISTER_TEST(ScoringTest)
#include "tst_scoring.moc"
