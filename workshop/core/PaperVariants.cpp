/*
 * Draws numbered paper variants of a test and works out what is needed to mark them. drawPaperSet
 * gives each variant its own random source made from seed and number, and every drawn question
 * carries an order that maps printed places to stored lines. paperRightAnswers reads the key
 * through that order, so it needs the same test the set was drawn from. paperSetJson joins
 * questions, keys, points and mark scale into one object.
 */
#include "workshop/core/PaperVariants.h"

#include "common/Cp1251.h"
#include "common/Lines.h"

#include <QJsonArray>

#include <limits>
#include <memory>
#include <random>

namespace {

QStringList texts(const QByteArray &storedLines)
{
    QStringList result;
    for (const QByteArray &line : lines::split(storedLines))
        result.append(cp1251::toUnicode(line));
    return result;
}

// The letters of the printed lines whose stored line is right.
QStringList rightLetters(const QVector<int> &order, const QVector<bool> &right)
{
    QStringList letters;
    for (qsizetype p = 0; p < order.size(); ++p) {
        if (right.value(order[p]))
            letters.append(variantLetter(int(p)));
    }
    return letters;
}

// Under every letter the number of its stored line, left empty from the given count on.
QStringList numbersUnderLetters(const QVector<int> &order, qsizetype numbered)
{
    QStringList numbers;
    // Stored lines count from 0 and the numbers from 1: order {3, 0, 2, 1} with numbered = 3 gives
    // "", "1", "3", "2". The empty string holds its place, so the list stays parallel to the
    // letters.
    for (const int stored : order)
        numbers.append(stored < numbered ? QString::number(stored + 1) : QString());
    return numbers;
}

QJsonArray jsonStrings(const QStringList &items)
{
    return QJsonArray::fromStringList(items);
}

QJsonArray jsonNumbersFromOne(const QVector<int> &order)
{
    QJsonArray numbers;
    for (const int stored : order)
        numbers.append(stored + 1);
    return numbers;
}

// The printed lines without their letters: choices, ordering lines or matching's right column.
QStringList printedLines(const QStringList &marked, const QString &mark = QStringLiteral(") "))
{
    // Cuts at the first mark only, so a later one stays in the text: "A) f(x) = 1" gives "f(x) =
    // 1". A line without the mark gives an empty string.
    QStringList result;
    for (const QString &line : marked)
        result.append(line.section(mark, 1));
    return result;
}

QJsonObject questionJson(const TKVTest &test, const PaperQuestion &question, int number)
{
    const PaperAnswers &answers = question.answers;
    QJsonObject json{{QStringLiteral("number"), number},
                     {QStringLiteral("question"), question.row + 1},
                     {QStringLiteral("kind"), test.Questions.QuestionTable[question.row].Kind},
                     {QStringLiteral("price"), paperPrice(test, question.row)},
                     {QStringLiteral("order"), jsonNumbersFromOne(answers.order)},
                     {QStringLiteral("right"), jsonStrings(paperRightAnswers(test, question))}};
    const bool matching = test.Questions.QuestionTable[question.row].Kind == qkSopost;
    json.insert(QStringLiteral("lines"), jsonStrings(printedLines(matching ? answers.right : answers.variants)));
    if (matching)
        json.insert(QStringLiteral("left"), jsonStrings(printedLines(answers.left, QStringLiteral(". "))));
    return json;
}

QJsonObject variantJson(const TKVTest &test, const PaperVariant &variant)
{
    QJsonArray questions;
    for (qsizetype i = 0; i < variant.questions.size(); ++i)
        questions.append(questionJson(test, variant.questions[i], int(i) + 1));
    const int total = paperTotalPoints(test, variant);
    QJsonArray marks;
    for (const PaperMark &mark : paperMarkScale(test, total)) {
        marks.append(QJsonObject{{QStringLiteral("mark"), mark.mark},
                                 {QStringLiteral("percent"), mark.percent},
                                 {QStringLiteral("points"), mark.points}});
    }
    return {{QStringLiteral("variant"), variant.number},
            {QStringLiteral("points"), total},
            {QStringLiteral("questions"), questions},
            {QStringLiteral("marks"), marks}};
}

}  // namespace

RandomSource variantRandomSource(quint32 seed, int number)
{
    // The seed sequence and the engine are defined exactly by the standard, so a set drawn
    // again, on any machine, is the same set.
    std::seed_seq sequence{seed, quint32(number)};
    // The engine is shared so that copies of the returned function go on with one sequence instead
    // of each repeating it.
    auto engine = std::make_shared<std::mt19937>(sequence);
    return [engine](quint32 bound) -> quint32 {
        if (bound <= 1)
            return 0;
        // Draws past the last whole multiple of bound are drawn again, so every value is as likely.
        constexpr quint32 kMax = std::numeric_limits<quint32>::max();
        // With bound 10, kMax % 10 is 5, so limit is 4294967290 and the six values from there up
        // are drawn again. Kept, they would make the remainders 0 to 5 slightly more likely.
        const quint32 limit = kMax - kMax % bound;
        quint32 value = quint32((*engine)());
        while (value >= limit)
            value = quint32((*engine)());
        return value % bound;
    };
}

PaperSet drawPaperSet(const TKVTest &test, int first, int count, quint32 seed)
{
    PaperSet set;
    set.seed = seed;
    for (int number = first; number < first + count; ++number) {
        TKVTest drawnFrom = test;  // the generator writes AskCount back
        set.variants.append({number, drawPaperVariant(drawnFrom, variantRandomSource(seed, number))});
    }
    return set;
}

int paperPrice(const TKVTest &test, int row)
{
    const qint8 price = test.Questions.QuestionTable[row].Price;
    return price == 0 ? 1 : price;
}

QStringList paperRightAnswers(const TKVTest &test, const PaperQuestion &question)
{
    const TQuestionTableItem &item = test.Questions.QuestionTable[question.row];
    const TQuestions &q = test.Questions;
    const QVector<int> &order = question.answers.order;
    // A question whose answer row is missing leaves the switch by break and gets an empty list.
    switch (item.Kind) {
    case qkRadio:
        if (item.Index < q.Radio.size()) {
            // Turns the single right index into flags so that single and multiple choice share
            // rightLetters. An index past the printed lines sets no flag and yields no letter.
            QVector<bool> right(order.size(), false);
            if (q.Radio[item.Index].Right < right.size())
                right[q.Radio[item.Index].Right] = true;
            return rightLetters(order, right);
        }
        break;
    case qkCheck:
        if (item.Index < q.Check.size())
            return rightLetters(order, q.Check[item.Index].Right);
        break;
    case qkSopost:
        if (item.Index < q.Sopost.size())
            return numbersUnderLetters(order, lines::count(q.Sopost[item.Index].Left));
        break;
    case qkEnter:
        if (item.Index < q.Enter.size()) {
            QStringList accepted = texts(q.Enter[item.Index].Answers);
            accepted.removeAll(QString());
            return accepted;
        }
        break;
    case qkSort:
        return numbersUnderLetters(order, order.size());
    }
    return {};
}

int paperTotalPoints(const TKVTest &test, const PaperVariant &variant)
{
    int total = 0;
    for (const PaperQuestion &question : variant.questions)
        total += paperPrice(test, question.row);
    return total;
}

QVector<PaperMark> paperMarkScale(const TKVTest &test, int totalPoints)
{
    const QStringList marks = texts(test.Header.Details.Criteries.Marks);
    const QVector<quint8> &thresholds = test.Header.Details.Criteries.Thresholds;
    QVector<PaperMark> scale;
    // A mark is earned from the least whole points whose percentage reaches its threshold.
    for (qsizetype i = 0; i + 1 < marks.size() && i < thresholds.size(); ++i) {
        const int percent = thresholds[i];
        // Adding 99 rounds the division up: 50 percent of 17 points is (850 + 99) / 100 = 9, since
        // 8 of 17 is only 47 percent. A variant worth nothing needs 0 points for every mark.
        const int points = totalPoints > 0 ? (percent * totalPoints + 99) / 100 : 0;
        scale.append({marks[i], percent, points});
    }
    // The loop stops one short of the last mark, which has no threshold and takes whatever falls
    // below the others.
    if (!marks.isEmpty())
        scale.append({marks.last(), 0, 0});
    return scale;
}

QJsonObject paperSetJson(const TKVTest &test, const PaperSet &set)
{
    QJsonArray variants;
    for (const PaperVariant &variant : set.variants)
        variants.append(variantJson(test, variant));
    // The seed goes in as qint64 because a quint32 can exceed the range of int.
    return {{QStringLiteral("test"), cp1251::toUnicode(test.Header.Details.Name)},
            {QStringLiteral("seed"), qint64(set.seed)},
            {QStringLiteral("variants"), variants}};
}
