/*
 * Turns the questions of an attempt into bytes and back. Entries follow one another with no count
 * or separator, so decoding runs until the bytes end. Writing and reading go through the fields in
 * the same order, and a change to one side must be made to the other.
 */
#include "results/Details.h"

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

namespace {

// The stream, the memory reader and the shared-text decoder all use this one field order; only the
// source of the two texts differs.
template <typename Reader, typename ReadText>
DetailsEntry readEntry(Reader &reader, ReadText readText)
{
    DetailsEntry entry;
    entry.Question = reader.ReadSmallInt();
    entry.Balls = reader.ReadInteger();
    entry.Answered = reader.ReadByte();
    entry.QuestionText = readText();
    entry.AnswerText = readText();
    return entry;
}

template <typename Reader>
DetailsEntry readEntry(Reader &reader)
{
    return readEntry(reader, [&] { return reader.ReadString(); });
}

}  // namespace

DetailsEntry readDetailsEntry(QIODevice &device)
{
    TKVStreamer streamer(&device);
    return readEntry(streamer);
}

DetailsEntry readDetailsEntry(TKVReader &reader)
{
    return readEntry(reader);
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

QVector<DetailsEntry> decodeDetails(QByteArrayView details)
{
    TKVReader reader(details);
    QVector<DetailsEntry> entries;
    // The end is checked only between entries, so empty input gives no entries, while one cut
    // short fails inside a read.
    while (!reader.atEnd())
        entries.append(readEntry(reader));
    return entries;
}

QByteArray SharedTexts::text(QByteArrayView bytes)
{
    const auto it = m_texts.constFind(bytes);
    if (it != m_texts.constEnd())
        return *it;
    const QByteArray text = bytes.toByteArray();
    // The key must view the stored copy, not the argument, whose bytes may be gone later. The
    // value shares its buffer with `text`, so the key holds as long as the value is neither
    // changed nor removed.
    m_texts.insert(QByteArrayView(text), text);
    return text;
}

QVector<DetailsEntry> decodeDetails(QByteArrayView details, SharedTexts &texts)
{
    TKVReader reader(details);
    QVector<DetailsEntry> entries;
    while (!reader.atEnd())
        entries.append(readEntry(reader, [&] { return texts.text(reader.ReadStringView()); }));
    return entries;
}
