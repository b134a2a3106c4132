#pragma once

#include "testdoc/KVStreamer.h"
#include "testdoc/QuestionOrder.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QVector>

// One question of a recorded attempt, as the "Details" of "Tests.d" and the offline result
// file hold it.
struct DetailsEntry {
    qint16 Question = 0;  // number in the test, from 0
    qint32 Balls = 0;
    quint8 Answered = 0;
    QByteArray QuestionText;
    QByteArray AnswerText;

    bool operator==(const DetailsEntry &) const = default;
};

DetailsEntry detailsEntryOf(const TShowQuestionsItem &item);

void writeDetailsEntry(QIODevice &device, const DetailsEntry &entry);
DetailsEntry readDetailsEntry(QIODevice &device);  // throws StreamError
DetailsEntry readDetailsEntry(TKVReader &reader);  // throws StreamError

QByteArray encodeDetails(const QVector<DetailsEntry> &entries);
// Every entry of a "Details" value; throws StreamError when it is cut short or a length lies.
QVector<DetailsEntry> decodeDetails(QByteArrayView details);

// Texts that recur in "Details" after "Details" (a question's text, its usual answers), held
// once: thousands of decoded attempts then share a few hundred texts instead of each entry
// holding copies of its own.
class SharedTexts
{
public:
    QByteArray text(QByteArrayView bytes);

private:
    QHash<QByteArrayView, QByteArray> m_texts;  // each key views the bytes of its own value
};

// The same, with the texts taken from `texts`.
QVector<DetailsEntry> decodeDetails(QByteArrayView details, SharedTexts &texts);
