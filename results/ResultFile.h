#pragma once

#include "results/Details.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

// The offline result file ("tdata/f_12.dat"): one attempt, unfinished or finished.
struct ResultFileRecord {
    quint8 Finished = 0;  // any non-zero value is finished
    qint32 UserId = -1;
    qint32 TestId = -1;
    QByteArray UserName;
    double Written = 0;  // moment of writing, days since 30 December 1899
    QByteArray Caption;
    // Only in a finished record:
    double StartTime = 0;
    qint32 Questions = 0;
    qint32 QuestionsRight = 0;
    qint32 QuestionsProp = 0;
    qint32 Balls = 0;
    QByteArray Mark;
    QVector<DetailsEntry> Entries;

    bool operator==(const ResultFileRecord &) const = default;
};

QByteArray encodeResultFile(const ResultFileRecord &record);

// Items 1-6, then the rest when the record is finished. Throws StreamError when the file is
// cut short or a length lies; nothing is allocated beyond what the file holds.
ResultFileRecord readResultFileHead(QIODevice &device);
ResultFileRecord readResultFile(QIODevice &device);

// Writes a new file under `baseName` in `folder`, or under baseName + "[k]" with the smallest
// k from 2 for which no file exists; an existing file is never replaced. Returns the base
// name used. Throws EDatabaseError when the folder can't be written.
QString createResultFile(const QString &folder, const QString &baseName, const QByteArray &bytes);
// Replaces the content of folder/baseName.dat in one step.
void replaceResultFile(const QString &folder, const QString &baseName, const QByteArray &bytes);
