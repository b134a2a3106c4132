/*
 * Chooses the question rows of an attempt, in table order or by random draws, after settling
 * AskCount in the caller's document.
 */
#include "testdoc/QuestionOrder.h"

#include "common/EventLog.h"

#include <QRandomGenerator>
#include <vector>

RandomSource systemRandomSource()
{
    return [](quint32 bound) { return QRandomGenerator::global()->bounded(bound); };
}

QVector<TShowQuestionsItem> GenerateQuestionOrder(TKVTest &test, const RandomSource &random)
{
    const QString unit = QStringLiteral("UQuestionShowGenerator");
    LogEvent(unit, QStringLiteral("INIT"));
    TTestDetails &d = test.Header.Details;
    const quint16 n = d.QuestionCount;
    if (d.AskCount == 0 || d.AskCount > n)
        d.AskCount = n;
    const quint16 k = d.AskCount;

    QVector<TShowQuestionsItem> items(k);
    std::vector<bool> taken(n, false);
    for (quint16 i = 0; i < k; ++i) {
        quint16 question = i;
        if (d.ShuffleQuestions) {
            // Rows already taken are drawn again, so none repeats. A free row is left each time
            // because k doesn't exceed n, and the remainder keeps the row in range whatever the
            // source returns.
            do {
                question = quint16(random(n) % n);
            } while (taken[question]);
            taken[question] = true;
        }
        items[i].Question = question;
    }
    LogEvent(unit, QStringLiteral("END INIT"));
    return items;
}
