/*
 * Compares the rows that CheckTest returns for small test documents built in memory with the rows
 * expected for them. document() turns a list of question outlines into a filled TKVTest, and the
 * row helpers build the expected rows. describe() turns both sides into strings, so text, numbers
 * and row order are all compared at once. A second slot confirms that checking leaves the document
 * unchanged.
 */
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "workshop/core/TestCheck.h"

#include <QTest>

namespace {

// One question as the check sees it: for matching, first is the left list and second the
// right one; for the other kinds first is the answer list and second is unused.
struct QuestionOutline {
    // Selects the list in document() that receives the texts. A kind without a case there would
    // get a table entry but no record.
    quint8 kind;
    QByteArray first;
    QByteArray second;
};

// The cases built with this version expect no old-format row, while "1.2.5" and "1.2.0" bring one.
const QByteArray kCurrentVersion = "1.2.6";

// The defaults for name, version and threshold count bring no row of their own, so a case names
// just the argument it wants to spoil.
TKVTest document(const QVector<QuestionOutline> &questions, const QByteArray &name = "Проверка",
                 const QByteArray &version = kCurrentVersion, int thresholdCount = 4)
{
    TKVTest test;
    ResetTest(test);
    test.Header.Version = version;
    // The name arrives as UTF-8 source bytes and is stored as cp1251. The answer lists go in
    // unconverted, since the expected rows depend on how many lines they have, not on their
    // letters.
    test.Header.Details.Name = cp1251::fromUnicode(QString::fromUtf8(name));
    test.Header.Details.Criteries.Thresholds = QVector<quint8>(thresholdCount, 50);
    TQuestions &q = test.Questions;
    for (const QuestionOutline &outline : questions) {
        TQuestionTableItem entry;
        entry.Kind = outline.kind;
        switch (outline.kind) {
        case qkRadio:
            // The index is read before the append, so it equals the place the new record will take
            // in the list of its own kind. A radio, an enter and a sort question all get 0, and a
            // second radio question would get 1.
            entry.Index = quint16(q.Radio.size());
            q.Radio.append({{}, 0, outline.first});
            break;
        case qkCheck:
            entry.Index = quint16(q.Check.size());
            q.Check.append({{}, outline.first, QVector<bool>(int(outline.first.count('\n')), false)});
            break;
        case qkSopost:
            entry.Index = quint16(q.Sopost.size());
            q.Sopost.append({{}, outline.first, outline.second});
            break;
        case qkEnter:
            entry.Index = quint16(q.Enter.size());
            q.Enter.append({{}, outline.first});
            break;
        case qkSort:
            entry.Index = quint16(q.Sort.size());
            q.Sort.append({{}, outline.first});
            break;
        }
        q.QuestionTable.append(entry);
    }
    test.Header.Details.QuestionCount = quint16(q.QuestionTable.size());
    return test;
}

// Three of these good questions make a document with no rows. Two questions in total already bring
// the row about too few.
const QuestionOutline kGoodRadio{qkRadio, "да\r\nнет\r\n", {}};
const QuestionOutline kGoodEnter{qkEnter, "42\r\n", {}};
const QuestionOutline kGoodSort{qkSort, "раз\r\nдва\r\n", {}};

// A row written as "icon action question: text", so that a failure shows what differs.
QString describe(const TBugRow &row)
{
    // The text is substituted last, so a percent sign inside it can't be taken for a placeholder.
    // The name row becomes "0 2 -1: " followed by its text.
    return QStringLiteral("%1 %2 %3: %4").arg(row.icon).arg(row.action).arg(row.question).arg(row.text);
}

// The last number is the question's position, or -1 for a row about the test as a whole.
QString nameRow() { return describe({u"Не задано название теста. Крайне рекомендуется его указать"_qs, 0, 2, -1}); }
QString fewQuestionsRow()
{
    return describe({u"В тесте очень мало вопросов. Этого недостаточно для точной оценки знаний"_qs, 0, 0, -1});
}
// The position counts from zero but the text counts from one: noAnswerRow(1) names question 2 and
// carries 1 as its question number.
QString noAnswerRow(int position)
{
    return describe({u"Вопрос %1 не содержит ни одного ответа."_qs.arg(position + 1), 0, 4, position});
}
QString matchingRow(int position)
{
    return describe({u"Вопрос на сопоставление %1 содержит разное количество вариантов в списках."_qs.arg(position + 1),
                     1, 4, position});
}
QString oldVersionRow()
{
    return describe({u"Используется устаревший формат теста. Необходимо просто сохранить тест, он "
                     u"автоматически будет конвертирован в новый формат."_qs,
                     0, 1, -1});
}
QString criteriaRow()
{
    return describe({u"Критерии оценок содержат недостаточное количество пунктов. Рекомендуется "
                     u"изменить градацию оценок в сторону увеличения."_qs,
                     1, 3, -1});
}

}  // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end, or the slots have no generated code.
class TestCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsOfADocument_data()
    {
        QTest::addColumn<TKVTest>("test");
        QTest::addColumn<QStringList>("rows");

        TKVTest fresh;
        ResetTest(fresh);
        QTest::newRow("new empty test") << fresh << QStringList{nameRow(), fewQuestionsRow(), criteriaRow()};
        QTest::newRow("sound test") << document({kGoodRadio, kGoodEnter, kGoodSort}) << QStringList{};
        QTest::newRow("second of two questions without variants")
            << document({kGoodRadio, {qkRadio, {}, {}}}) << QStringList{fewQuestionsRow(), noAnswerRow(1)};
        QTest::newRow("multiple choice without variants")
            << document({{qkCheck, {}, {}}, kGoodEnter, kGoodSort}) << QStringList{noAnswerRow(0)};
        QTest::newRow("typed answer without answers")
            << document({kGoodRadio, kGoodSort, {qkEnter, {}, {}}}) << QStringList{noAnswerRow(2)};
        QTest::newRow("ordering without items")
            << document({kGoodRadio, {qkSort, {}, {}}, kGoodEnter}) << QStringList{noAnswerRow(1)};
        // Counts of 4 and 0 differ, which brings the matching row. An empty right list alone
        // doesn't count as a question without answers, whereas an empty left list does.
        QTest::newRow("matching: four on the left, none on the right")
            << document({kGoodRadio, {qkSopost, "а\r\nб\r\nв\r\nг\r\n", {}}, kGoodEnter})
            << QStringList{matchingRow(1)};
        // Here 0 equals 0, so the missing answers are reported but no difference is.
        QTest::newRow("matching: both lists empty")
            << document({kGoodRadio, {qkSopost, {}, {}}, kGoodEnter}) << QStringList{noAnswerRow(1)};
        QTest::newRow("matching: an empty line after the last item counts")
            << document({kGoodRadio, kGoodEnter, {qkSopost, "а\r\nб\r\n", "1\r\n2\r\n\r\n"}})
            << QStringList{matchingRow(2)};
        QTest::newRow("matching: a last line without its line end counts")
            << document({kGoodRadio, kGoodEnter, {qkSopost, "а\r\nб", "1\r\n2\r\n"}}) << QStringList{};
        QTest::newRow("matching: empty left, filled right")
            << document({kGoodRadio, kGoodEnter, {qkSopost, {}, "1\r\n"}})
            << QStringList{noAnswerRow(2), matchingRow(2)};
        // With zero thresholds the criteria row might be expected too, but an old version leaves
        // it out. The last combined case relies on the same rule.
        QTest::newRow("old format: only the version row")
            << document({kGoodRadio, kGoodEnter, kGoodSort}, "Старый", "1.2.5", 0) << QStringList{oldVersionRow()};
        QTest::newRow("four marks are too few")
            << document({kGoodRadio, kGoodEnter, kGoodSort}, "Тест", kCurrentVersion, 3)
            << QStringList{criteriaRow()};
        // Fixes the order: name, number of questions, the questions' own rows in table order, then
        // the version.
        QTest::newRow("every kind of row, in order")
            << document({{qkSopost, "а\r\n", {}}, {qkEnter, {}, {}}}, "", "1.2.0", 0)
            << QStringList{nameRow(), fewQuestionsRow(), matchingRow(0), noAnswerRow(1), oldVersionRow()};

        // The enter list holds one record, so index 7 has nothing behind it. The check has to
        // report this like an empty question instead of reading past the list.
        TKVTest damaged = document({kGoodRadio, kGoodEnter, kGoodSort});
        damaged.Questions.QuestionTable[1].Index = 7;
        QTest::newRow("a question pointing past its answer table") << damaged << QStringList{noAnswerRow(1)};
    }

    void rowsOfADocument()
    {
        QFETCH(TKVTest, test);
        QFETCH(QStringList, rows);
        QStringList found;
        for (const TBugRow &row : CheckTest(test))
            found.append(describe(row));
        QCOMPARE(found, rows);
    }

    void checkLeavesTheDocumentAlone()
    {
        // Two questions and a 1 to 0 matching list give the check something to report, so the
        // comparison also covers the paths that build rows.
        const TKVTest test = document({kGoodRadio, {qkSopost, "а\r\n", {}}});
        const TKVTest copy = test;
        CheckTest(test);
        QCOMPARE(test, copy);
    }
};

KELVRA_REGISTER_TEST(TestCheckTest)
#include "tst_core_check.moc"
