#pragma once

#include "AdminFixtures.h"

#include "results/Details.h"
#include "results/ResultFile.h"
#include "testdoc/KVTest.h"

// A test of one question of every kind, each worth 2 (10 in all; marks 5, 4, 3, 2 from 90, 70
// and 50 %), the attempts a class made at it while its keys were wrong, and the test with its
// keys fixed.
namespace regradefixtures {

using adminfixtures::cp;

inline QByteArray rtf(const char *text)
{
    return QByteArray("{\\rtf1\\ansi ") + text + "\\par}";
}

// Question texts as the tester records them: the plain text of the question shown.
inline const char *questionText(int q)
{
    static const char *const texts[] = {"Capital?", "Even numbers?", "Pair the animals", "Name the tree", "Order the letters"};
    return texts[q];
}

// The keys as first written, all wrong: the single choice says "Тверь", the multiple choice
// "1" and "3", the matching pairs the animals crosswise, the typed answer knows only "Ёлка",
// the ordering reads "c b a".
inline TKVTest wrongKeyTest()
{
    TKVTest t;
    ResetTest(t);
    TQuestions &q = t.Questions;
    q.Radio.append(TRadioQuestion{rtf(questionText(0)), 0, cp(u"Тверь\r\nМосква\r\nПсков\r\n")});
    q.Check.append(TCheckQuestion{rtf(questionText(1)), "1\r\n2\r\n3\r\n4\r\n", {true, false, true, false}});
    q.Sopost.append(TSopostQuestion{rtf(questionText(2)), cp(u"Кот\r\nПёс\r\n"), cp(u"гав\r\nмяу\r\n")});
    q.Enter.append(TEnterQuestion{rtf(questionText(3)), cp(u"Ёлка\r\n")});
    q.Sort.append(TSortQuestion{rtf(questionText(4)), "c\r\nb\r\na\r\n"});
    for (quint8 kind = 0; kind < 5; ++kind)
        q.QuestionTable.append({kind, 0, {}, 2, {}});
    t.Header.Details.Name = cp(u"Окружающий мир");
    t.Header.Details.QuestionCount = 5;
    t.Header.Details.Criteries.Marks = "5\r\n4\r\n3\r\n2\r\n";
    t.Header.Details.Criteries.Thresholds = {90, 70, 50};
    return t;
}

// The keys fixed: "Москва"; "2" and "4"; Кот - мяу, Пёс - гав; "Ёлка" or "Ель"; "a b c".
inline TKVTest fixedKeyTest()
{
    TKVTest t = wrongKeyTest();
    TQuestions &q = t.Questions;
    q.Radio[0].Right = 1;
    q.Check[0].Right = {false, true, false, true};
    q.Sopost[0].Right = cp(u"мяу\r\nгав\r\n");
    q.Enter[0].Answers = cp(u"Ёлка\r\nЕль\r\n");
    q.Sort[0].Items = "a\r\nb\r\nc\r\n";
    return t;
}

// The answers a learner gave, in the tester's recorded forms.
struct Answers {
    QString radio;
    QByteArray check;
    QString sopost;
    QString enter;
    QByteArray sort;
};

inline Answers rightAnswers()
{
    return {QStringLiteral("Москва"), "2; 4; ", QStringLiteral("Кот - мяу; Пёс - гав; "), QStringLiteral("Ель"), "a; b; c; "};
}

// The details of an attempt as the tester recorded them under the wrong keys.
inline QVector<DetailsEntry> recorded(const Answers &a)
{
    const QByteArray texts[] = {cp(a.radio), a.check, cp(a.sopost), cp(a.enter), a.sort};
    const QByteArray rightUnderWrongKey[] = {cp(u"Тверь"), "1; 3; ", cp(u"Кот - гав; Пёс - мяу; "), cp(u"Ёлка"), "c; b; a; "};
    QVector<DetailsEntry> entries;
    for (qint16 q = 0; q < 5; ++q)
        entries.append({q, texts[q] == rightUnderWrongKey[q] ? 2 : 0, 1, questionText(q), texts[q]});
    return entries;
}

inline qint32 sumOf(const QVector<DetailsEntry> &entries)
{
    qint32 sum = 0;
    for (const DetailsEntry &e : entries)
        sum += e.Balls;
    return sum;
}

// Anna's finished attempt 7 in an offline result file, recorded under the wrong keys.
inline ResultFileRecord resultRecord()
{
    ResultFileRecord record;
    record.Finished = 1;
    record.UserId = 1;
    record.TestId = 7;
    record.UserName = cp(u"Анна");
    record.Caption = cp(u"Окружающий мир");
    record.Entries = recorded(rightAnswers());
    record.Questions = 5;
    record.QuestionsProp = 0;
    record.Mark = "2";
    return record;
}

}  // namespace regradefixtures
