/*
 * Converts single-byte text to Unicode, and Unicode back to Windows-1251, by table look-up. Bytes
 * below 0x80 stand for themselves both ways. The Windows-1251 tables are built once, on first use,
 * and the reverse one is derived from the forward one, so both directions agree.
 */
#include "richtext/Codepages.h"

#include "common/Cp1251.h"

#include <array>

namespace richtext::codepages {
namespace {

// Windows-1252 as Windows decodes it: undefined bytes map to the C1 control of the same
// value; 0xA0 and up equal Latin-1.
constexpr char16_t kWindows1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

using UpperHalf = std::array<char16_t, 128>;

// Windows-1251 comes from the suite's codec, taken once into a table for byte-wise decoding.
UpperHalf buildWindows1251()
{
    UpperHalf table{};
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = char(b);
        table[b - 0x80] = cp1251::toUnicode(QByteArrayView(&byte, 1)).front().unicode();
    }
    return table;
}

const char16_t *upperHalf(CodePage page)
{
    static const UpperHalf windows1251 = buildWindows1251();
    return page == CodePage::Windows1251 ? windows1251.data() : kWindows1252;
}

using ReverseTable = std::array<unsigned char, 0x10000>;

ReverseTable buildWindows1251Reverse()
{
    // Zero-filled, so a character without a byte reads as 0, which toWindows1251 returns for it.
    // U+0410 sits at index 0x40 of the forward table and so gets 0xC0.
    ReverseTable table{};
    const char16_t *upper = upperHalf(CodePage::Windows1251);
    for (int b = 0x80; b < 0x100; ++b)
        table[upper[b - 0x80]] = static_cast<unsigned char>(b);
    return table;
}

}  // namespace

char16_t toUnicode(CodePage page, unsigned char b)
{
    if (b < 0x80)
        return b;
    // kWindows1252 spells out only 0x80 to 0x9F; from 0xA0 its entries are 0, so these bytes must
    // not reach it.
    if (page == CodePage::Windows1252 && b >= 0xA0)
        return b;
    return upperHalf(page)[b - 0x80];
}

void appendDecoded(QString &out, CodePage page, const char *bytes, qsizetype size)
{
    const char16_t *upper = upperHalf(page);
    const bool latinTop = page == CodePage::Windows1252;
    const qsizetype start = out.size();
    // Makes room for one character per byte and trims at the end: "a\r\nb" reserves four, writes
    // two and leaves out two longer.
    out.resize(start + size);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data()) + start;
    char16_t *dst = begin;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 && b != '\t')
            continue;
        *dst++ = b < 0x80 || (latinTop && b >= 0xA0) ? char16_t(b) : upper[b - 0x80];
    }
    out.resize(start + (dst - begin));
}

unsigned char toWindows1251(char16_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    static const ReverseTable reverse = buildWindows1251Reverse();
    return reverse[c];
}

}  // namespace richtext::codepages
