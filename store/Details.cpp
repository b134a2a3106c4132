/*
 * Converts the details of answered questions to and from a plain run of entries, one after another
 * with no count or separator. The order of calls in writeDetailsEntry is the format itself, so
 * readDetailsEntry must read the same types in the same order; encodeDetails and decodeDetails
 * repeat the two over a memory buffer.
 */
#include "store/Details.h"

#include "testdoc/KVStreamer.h"

#include <QBuffer>

DetailsEntry detailsEntryOf(const TShowQuestionsItem &item)
{
    return {qint16(item.Question), item.Balls, quint8(item.Answered ? 1 : 0), item.QuestionText, item.AnswerText};
}

void writeDetailsEntry(QIODevice &device, const DetailsEntry &entry)
{
    TKVStreamer streamer(&device);
    streamer.WriteSmallInt(entry.Question);
    streamer.WriteInteger(entry.Balls);
    streamer.WriteByte(entry.Answered);
    streamer.WriteString(entry.QuestionText);
    streamer.WriteString(entry.AnswerText);
}

DetailsEntry readDetailsEntry(QIODevice &device)
{
    TKVStreamer streamer(&device);
    DetailsEntry entry;
    entry.Question = streamer.ReadSmallInt();
    entry.Balls = streamer.ReadInteger();
    entry.Answered = streamer.ReadByte();
    entry.QuestionText = streamer.ReadString();
    entry.AnswerText = streamer.ReadString();
    return entry;
}

QByteArray encodeDetails(const QVector<DetailsEntry> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    for (const DetailsEntry &entry : entries)
        writeDetailsEntry(buffer, entry);
    return bytes;
}

QVector<DetailsEntry> decodeDetails(const QByteArray &details)
{
    QBuffer buffer;
    buffer.setData(details);
    buffer.open(QIODevice::ReadOnly);
    QVector<DetailsEntry> entries;
    // As no count is stored, only the end of the bytes ends the list; empty input gives an empty
    // list.
    while (!buffer.atEnd())
        entries.append(readDetailsEntry(buffer));
    return entries;
}
