/*
 * Stores an embedded object on a text format as properties, and converts a packaged file to and
 * from the OLE1 bytes such an object holds. Two records are nested: an outer stream with version,
 * format and class, and inside it the packager's record with names and content. Writing builds the
 * inner record first, because its length stands in front of it. Reading goes the other way, with
 * one FieldReader over the outer stream and a second over the native bytes taken from it.
 */
#include "richtext/RtfObjects.h"

#include "common/Cp1251.h"

#include <QtEndian>

namespace richtext {
namespace {

constexpr quint32 kOle1Version = 0x00000501;
constexpr quint32 kEmbeddedFormat = 2;
constexpr quint32 kNoPresentation = 0;
constexpr quint16 kPackageSignature = 2;
constexpr quint16 kEmbeddedFileType = 3;

void putUInt32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putUInt16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Reads the little-endian fields of an OLE1 stream; any read past the end fails the reader.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }

    quint32 uint32()
    {
        if (!has(4))
            return 0;
        const auto value = qFromLittleEndian<quint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return value;
    }
    quint16 uint16()
    {
        if (!has(2))
            return 0;
        const auto value = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos);
        m_pos += 2;
        return value;
    }
    QByteArray bytes(quint32 count)
    {
        if (!has(count))
            return {};
        const QByteArray out = m_bytes.mid(m_pos, count);
        m_pos += count;
        return out;
    }
    // A string that ends with a zero byte (the zero is read and dropped).
    QByteArray zeroEnded()
    {
        // This path does not go through has(), so it sets the failure itself. A missing zero
        // leaves the position unchanged.
        const qsizetype end = m_bytes.indexOf('\0', m_pos);
        if (end < 0) {
            m_ok = false;
            return {};
        }
        const QByteArray out = m_bytes.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        return out;
    }
    // A string with its length (the zero included) in front.
    QByteArray counted()
    {
        // A length of 0 gives an empty string, which is how packageObjectData writes topic and
        // item. If the length itself can't be read it comes back as 0, and the reader is already
        // failed.
        QByteArray text = bytes(uint32());
        if (text.endsWith('\0'))
            text.chop(1);
        return text;
    }

private:
    bool has(qint64 count)
    {
        // A failure sticks: once m_ok is false each later check fails too, so callers can read a
        // run of fields and test ok() once at the end. The 64-bit count keeps a large 32-bit
        // length from wrapping in the sum.
        m_ok = m_ok && count >= 0 && m_pos + count <= m_bytes.size();
        return m_ok;
    }

    // Held by reference, so the array must outlive the reader.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

void putCounted(QByteArray &out, const QByteArray &text)
{
    // The length counts the closing zero: "Package" is written as 8, then 7 letters and the zero.
    putUInt32(out, quint32(text.size() + 1));
    out += text;
    out += '\0';
}

}  // namespace

void setEmbeddedObject(QTextFormat &format, const QByteArray &objectClass, const QByteArray &data,
                       const QByteArray &kind)
{
    format.setProperty(ObjectKind, kind);
    format.setProperty(ObjectClass, objectClass);
    format.setProperty(ObjectData, data);
}

bool isEmbeddedObject(const QTextFormat &format)
{
    return format.hasProperty(ObjectData);
}

QByteArray packageObjectData(const PackagedFile &file)
{
    const QByteArray label = cp1251::fromUnicode(file.label);
    const QByteArray path = cp1251::fromUnicode(file.path);
    QByteArray native;
    putUInt16(native, kPackageSignature);
    native += label + '\0';
    native += path + '\0';
    putUInt16(native, 0);
    putUInt16(native, kEmbeddedFileType);
    putCounted(native, path);
    putUInt32(native, quint32(file.data.size()));
    native += file.data;

    QByteArray out;
    putUInt32(out, kOle1Version);
    putUInt32(out, kEmbeddedFormat);
    putCounted(out, kPackageClass);
    putUInt32(out, 0);  // no topic
    putUInt32(out, 0);  // no item
    putUInt32(out, quint32(native.size()));
    out += native;
    putUInt32(out, kOle1Version);  // the presentation part: none, the RTF picture shows it
    putUInt32(out, kNoPresentation);
    return out;
}

std::optional<PackagedFile> packagedFile(const QByteArray &objectData)
{
    FieldReader ole(objectData);
    ole.uint32();  // version
    const quint32 format = ole.uint32();
    const QByteArray objectClass = ole.counted();
    ole.counted();  // topic
    ole.counted();  // item
    const QByteArray native = ole.bytes(ole.uint32());
    // Whatever follows the native data, such as the presentation part, is not read and can't cause
    // a refusal.
    if (!ole.ok() || format != kEmbeddedFormat || objectClass != kPackageClass)
        return std::nullopt;

    FieldReader package(native);
    if (package.uint16() != kPackageSignature)
        return std::nullopt;
    PackagedFile file;
    file.label = cp1251::toUnicode(package.zeroEnded());
    file.path = cp1251::toUnicode(package.zeroEnded());
    package.uint16();
    if (package.uint16() != kEmbeddedFileType)
        return std::nullopt;
    package.counted();  // the temporary path the packager used
    file.data = package.bytes(package.uint32());
    if (!package.ok())
        return std::nullopt;
    return file;
}

}  // namespace richtext
