/*
 * Turns bytes into typed fields and back, for TKVStreamer over a device and TKVReader over memory,
 * which share one VarUInt decoder and the same error texts. The streamer's reads all end in
 * readExactly and its writes in writeBytes, where short data and refused writes become
 * StreamError. Since nothing in the data marks a field's type, fields must be read in the order
 * and with the types they were written; one mismatch shifts everything after it.
 */
#include "testdoc/KVStreamer.h"

#include "common/MessageRegistry.h"

#include <QtEndian>
#include <cstring>

StreamError::StreamError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

namespace {

StreamError endsEarly()
{
    return StreamError(typesStrRes().text(QStringLiteral("sStreamEndsEarly")));
}

StreamError lengthBeyondEnd(qint64 length, qint64 left)
{
    return StreamError(typesStrRes().text(QStringLiteral("sStreamLengthBeyondEnd"))
                           .arg(length)
                           .arg(left));
}

// Seven bits a byte, least significant group first; a set high bit means another byte follows.
template <typename NextByte>
quint32 decodeVarUInt(NextByte nextByte)
{
    quint32 value = 0;
    // Five groups of seven bits cover the 32 bits of the value. A fifth byte that still announces
    // another one is refused, so damaged data can't keep the loop going.
    for (int group = 0; group < 5; ++group) {
        const quint8 b = nextByte();
        value |= quint32(b & 0x7F) << (7 * group);
        if (!(b & 0x80))
            return value;
    }
    throw StreamError(typesStrRes().text(QStringLiteral("sStreamNumberTooLong")));
}

}  // namespace

TKVStreamer::TKVStreamer(QIODevice *stream)
    : m_stream(stream)
{
}

void TKVStreamer::SetStream(QIODevice *stream)
{
    m_stream = stream;
}

// The count is compared with what remains before anything is allocated, so the device must know
// its remaining size, as files and buffers do. The second check catches a device that delivers
// less than it announced.
QByteArray TKVStreamer::readExactly(qint64 count)
{
    if (!m_stream)
        throw StreamError(QStringLiteral("No stream to read from"));
    if (count > m_stream->bytesAvailable())
        throw endsEarly();
    QByteArray bytes = m_stream->read(count);
    if (bytes.size() != count)
        throw endsEarly();
    return bytes;
}

// A length equal to the rest is accepted. ReadVarUInt runs first and throws when no stream is set,
// so m_stream can be used here without a check.
qint64 TKVStreamer::readLength()
{
    const qint64 length = ReadVarUInt();
    if (length > m_stream->bytesAvailable())
        throw lengthBeyondEnd(length, m_stream->bytesAvailable());
    return length;
}

quint8 TKVStreamer::ReadByte()
{
    return quint8(readExactly(1)[0]);
}

bool TKVStreamer::ReadBoolean()
{
    return ReadByte() != 0;
}

qint16 TKVStreamer::ReadSmallInt()
{
    return qFromLittleEndian<qint16>(readExactly(2).constData());
}

qint32 TKVStreamer::ReadInteger()
{
    return qFromLittleEndian<qint32>(readExactly(4).constData());
}

double TKVStreamer::ReadDouble()
{
    // The double travels as its 64-bit pattern; memcpy moves the bits over without a numeric
    // conversion.
    const quint64 bits = qFromLittleEndian<quint64>(readExactly(8).constData());
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

quint32 TKVStreamer::ReadVarUInt()
{
    return decodeVarUInt([this] { return ReadByte(); });
}

QByteArray TKVStreamer::ReadString()
{
    return readExactly(readLength());
}

QByteArray TKVStreamer::ReadStream()
{
    return readExactly(readLength());
}

// A Boolean takes one byte, so the count can be checked like a byte length, which also bounds the
// memory reserved.
QVector<bool> TKVStreamer::ReadBooleanArray()
{
    const qint64 count = readLength();
    QVector<bool> values;
    values.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        values.append(ReadBoolean());
    return values;
}

void TKVStreamer::writeBytes(const char *data, qint64 count)
{
    if (!m_stream)
        throw StreamError(QStringLiteral("No stream to write to"));
    // An empty text doesn't reach the device, and a partial write counts as a failure.
    if (count > 0 && m_stream->write(data, count) != count)
        throw StreamError(QStringLiteral("Stream write error: %1").arg(m_stream->errorString()));
}

void TKVStreamer::WriteByte(quint8 value)
{
    writeBytes(reinterpret_cast<const char *>(&value), 1);
}

void TKVStreamer::WriteBoolean(bool value)
{
    WriteByte(value ? 1 : 0);
}

void TKVStreamer::WriteSmallInt(qint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    writeBytes(bytes, 2);
}

void TKVStreamer::WriteInteger(qint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    writeBytes(bytes, 4);
}

void TKVStreamer::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    writeBytes(bytes, 8);
}

// 300 goes out as AC 02: its low seven bits are 44, or 0x2C, plus the 0x80 mark, and 300 >> 7
// leaves 2. The loop tests at its end so that 0 still writes one byte.
void TKVStreamer::WriteVarUInt(quint32 value)
{
    char bytes[5];
    int n = 0;
    do {
        quint8 b = value & 0x7F;
        if (value >= 128)
            b |= 0x80;
        bytes[n++] = char(b);
        value >>= 7;
    } while (value != 0);
    writeBytes(bytes, n);
}

void TKVStreamer::WriteString(const QByteArray &text)
{
    WriteVarUInt(quint32(text.size()));
    writeBytes(text.constData(), text.size());
}

void TKVStreamer::WriteStream(const QByteArray &bytes)
{
    WriteString(bytes);
}

void TKVStreamer::WriteBooleanArray(const QVector<bool> &values)
{
    WriteVarUInt(quint32(values.size()));
    for (bool value : values)
        WriteBoolean(value);
}

// Comparing with the remainder avoids an overflow in m_pos + count. A refused count leaves the
// position where it was, and the pointer returned lives only as long as the viewed bytes.
const char *TKVReader::take(qint64 count)
{
    if (count > m_bytes.size() - m_pos)
        throw endsEarly();
    const char *data = m_bytes.data() + m_pos;
    m_pos += count;
    return data;
}

quint8 TKVReader::ReadByte()
{
    return quint8(*take(1));
}

// The address may be unaligned, which this overload of qFromLittleEndian allows.
qint16 TKVReader::ReadSmallInt()
{
    return qFromLittleEndian<qint16>(take(2));
}

qint32 TKVReader::ReadInteger()
{
    return qFromLittleEndian<qint32>(take(4));
}

quint32 TKVReader::ReadVarUInt()
{
    return decodeVarUInt([this] { return ReadByte(); });
}

QByteArray TKVReader::ReadString()
{
    return ReadStringView().toByteArray();
}

QByteArrayView TKVReader::ReadStringView()
{
    const qint64 length = ReadVarUInt();
    const qint64 left = m_bytes.size() - m_pos;
    // Checked here, although take() would refuse it too, so that the message can carry both
    // numbers.
    if (length > left)
        throw lengthBeyondEnd(length, left);
    return QByteArrayView(take(length), length);
}
