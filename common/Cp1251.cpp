/*
 * Converts between Windows-1251 bytes and UTF-16 and changes letter case byte by byte. Both
 * directions come from kUpperHalf: decoding indexes it directly, while encoding and case changes
 * use tables derived from it on first use. Bytes below 0x80 are ASCII and stand for themselves.
 * One byte is one character throughout, so case changes keep the length and comparison can go
 * position by position.
 */
#include "common/Cp1251.h"

#include <array>
#include <QHash>

namespace cp1251 {
namespace {

// Unicode of bytes 0x80..0xFF; 0x98 is unassigned and kept as U+0098 so it round-trips.
constexpr char16_t kUpperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,};

struct Tables {
    QHash<char16_t, char> fromUnicode;
    std::array<char, 256> upper{};
    std::array<char, 256> lower{};
};

// A '?' result is ambiguous: it is either the character itself or the mark of a missing one.
// buildTables has to tell the two apart.
char mapOrQuestion(const QHash<char16_t, char> &map, char16_t u)
{
    if (u < 0x80)
        return char(u);
    return map.value(u, '?');
}

Tables buildTables()
{
    Tables t;
    for (int i = 0; i < 128; ++i)
        t.fromUnicode.insert(kUpperHalf[i], char(0x80 + i));
    // Needs the finished fromUnicode map. Byte 0xE0 is U+0430, whose upper case U+0410 stands at
    // index 0x40 of kUpperHalf, so upper[0xE0] becomes 0xC0.
    for (int b = 0; b < 256; ++b) {
        const QChar c = b < 0x80 ? QChar(b) : QChar(kUpperHalf[b - 0x80]);
        const char16_t up = c.toUpper().unicode();
        const char16_t low = c.toLower().unicode();
        // A case partner outside the code page leaves the byte as it is.
        const char upByte = mapOrQuestion(t.fromUnicode, up);
        const char lowByte = mapOrQuestion(t.fromUnicode, low);
        // Byte 0xB5 (U+00B5) has the upper case U+039C, which the code page lacks, so it stays
        // 0xB5.
        t.upper[b] = (upByte == '?' && up != u'?') ? char(b) : upByte;
        t.lower[b] = (lowByte == '?' && low != u'?') ? char(b) : lowByte;
    }
    return t;
}

const Tables &tables()
{
    // Built on the first call; C++ makes the initialization of a local static thread-safe, and
    // later calls just read it.
    static const Tables t = buildTables();
    return t;
}

}  // namespace

QString toUnicode(QByteArrayView bytes)
{
    // Left uninitialized because the loop fills each slot: a byte gives exactly one UTF-16 unit.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (const char ch : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative, pass the
        // test below and miss the table.
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = b < 0x80 ? QChar(b) : QChar(kUpperHalf[b - 0x80]);
    }
    return out;
}

QByteArray fromUnicode(QStringView text)
{
    const auto &map = tables().fromUnicode;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(mapOrQuestion(map, c.unicode()));
    }
    return out;
}

char toUpper(char c)
{
    // The index has to be unsigned, as a negative char would fall outside the array.
    return tables().upper[static_cast<unsigned char>(c)];
}

char toLower(char c)
{
    return tables().lower[static_cast<unsigned char>(c)];
}

QByteArray toUpper(QByteArrayView bytes)
{
    // Works on a copy, so the caller's bytes don't change.
    QByteArray out(bytes.data(), bytes.size());
    for (char &c : out)
        c = toUpper(c);
    return out;
}

QByteArray toLower(QByteArrayView bytes)
{
    QByteArray out(bytes.data(), bytes.size());
    for (char &c : out)
        c = toLower(c);
    return out;
}

bool equalsIgnoreCase(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (toUpper(a[i]) != toUpper(b[i]))
            return false;
    }
    return true;
}

}  // namespace cp1251
