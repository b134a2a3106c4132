#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <stdexcept>

// A read or write of a field that the stream can't complete: the data ends early, a length
// is larger than what remains, or the device refuses the write.
class StreamError : public std::runtime_error
{
public:
    explicit StreamError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Reads and writes the typed fields of the suite's binary files over a device the caller owns:
// little-endian numbers, VarUInt-prefixed texts, streams and Boolean arrays. No framing, no tags.
class TKVStreamer
{
public:
    explicit TKVStreamer(QIODevice *stream = nullptr);

    void SetStream(QIODevice *stream);

    quint8 ReadByte();
    bool ReadBoolean();
    qint16 ReadSmallInt();
    qint32 ReadInteger();
    double ReadDouble();
    quint32 ReadVarUInt();
    QByteArray ReadString();
    // The stream's bytes (a count of 0 gives none).
    QByteArray ReadStream();
    QVector<bool> ReadBooleanArray();

    void WriteByte(quint8 value);
    void WriteBoolean(bool value);
    void WriteSmallInt(qint16 value);
    void WriteInteger(qint32 value);
    void WriteDouble(double value);
    void WriteVarUInt(quint32 value);
    void WriteString(const QByteArray &text);
    void WriteStream(const QByteArray &bytes);
    void WriteBooleanArray(const QVector<bool> &values);

private:
    QByteArray readExactly(qint64 count);
    // A length field: refused when larger than what the stream still holds.
    qint64 readLength();
    void writeBytes(const char *data, qint64 count);

    QIODevice *m_stream;
};

// Reads the same fields from bytes already in memory, with the same checks and errors. For
// values decoded by the thousand, where going through a device per field costs far more than
// the decoding itself.
class TKVReader
{
public:
    // `bytes` must outlive the reader.
    explicit TKVReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }

    quint8 ReadByte();
    qint16 ReadSmallInt();
    qint32 ReadInteger();
    quint32 ReadVarUInt();
    QByteArray ReadString();
    // The text's bytes where they lie, without a copy.
    QByteArrayView ReadStringView();

private:
    // The next `count` bytes, which the reader then passes.
    const char *take(qint64 count);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};
