/*
 * Cuts RTF bytes into tokens by moving one position, m_pos, forward through the caller's bytes.
 * next() looks at the first byte and hands over to readText() or readControl(), which in turn
 * picks the reader for words, symbols, hex escapes or binary data. Token names and data are views,
 * so the input must outlive them. skipGroup() moves the same position, so next() carries on right
 * after the skipped group.
 */
#include "richtext/RtfTokenizer.h"

#include <limits>

namespace richtext {
namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}


RtfToken tokenOf(RtfToken::Type type)
{
    RtfToken token;
    token.type = type;
    return token;
}

}  // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfToken RtfTokenizer::next()
{
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            return tokenOf(RtfToken::Type::GroupStart);
        case '}':
            ++m_pos;
            return tokenOf(RtfToken::Type::GroupEnd);
        case '\\':
            return readControl();
        // Bare line breaks are not text in RTF. A run that is broken by one arrives as two Text
        // tokens.
        case '\r':
        case '\n':
            ++m_pos;
            continue;
        default:
            return readText();
        }
    }
    return tokenOf(RtfToken::Type::End);
}

// Called only on a byte that is not special, so the token holds at least one byte.
RtfToken RtfTokenizer::readText()
{
    const qsizetype start = m_pos;
    const char *p = m_data.data();
    while (m_pos < m_data.size()) {
        const char c = p[m_pos];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
            break;
        ++m_pos;
    }
    RtfToken token = tokenOf(RtfToken::Type::Text);
    token.data = m_data.sliced(start, m_pos - start);
    return token;
}

RtfToken RtfTokenizer::readControl()
{
    // A backslash as the very last byte leaves the position at the end, so later calls give End as
    // well.
    ++m_pos;  // the backslash
    if (m_pos >= m_data.size())
        return tokenOf(RtfToken::Type::End);
    const char c = m_data[m_pos];
    if (isLetter(c))
        return readControlWord();

    // m_pos - 1 is the backslash. An escape without two hex digits goes on below as the symbol '.
    if (c == '\'' && hexByteAt(m_pos - 1) >= 0)
        return readHexBytes();
    ++m_pos;
    RtfToken token = tokenOf(RtfToken::Type::ControlSymbol);
    token.symbol = c;
    return token;
}

// The byte of a \'hh escape starting at pos, or -1.
int RtfTokenizer::hexByteAt(qsizetype pos) const
{
    if (pos + 4 > m_data.size())
        return -1;
    if (m_data[pos] != '\\' || m_data[pos + 1] != '\'')
        return -1;
    const int high = hexDigitValue(m_data[pos + 2]);
    const int low = hexDigitValue(m_data[pos + 3]);
    return high >= 0 && low >= 0 ? high * 16 + low : -1;
}

// Text in a code page is mostly \'hh escapes one after another; they come as one token.
RtfToken RtfTokenizer::readHexBytes()
{
    // The token views this buffer, so the data of the previous HexBytes token is lost here.
    m_hexBytes.resize(0);
    --m_pos;  // back to the backslash
    for (int byte = hexByteAt(m_pos); byte >= 0; byte = hexByteAt(m_pos)) {
        m_hexBytes.append(char(byte));
        m_pos += 4;
    }
    RtfToken token = tokenOf(RtfToken::Type::HexBytes);
    token.data = m_hexBytes;
    return token;
}

RtfToken RtfTokenizer::readControlWord()
{
    RtfToken token = tokenOf(RtfToken::Type::ControlWord);
    const qsizetype start = m_pos;
    while (m_pos < m_data.size() && isLetter(m_data[m_pos]))
        ++m_pos;
    token.name = m_data.sliced(start, m_pos - start);

    bool negative = false;
    // A minus counts only when a digit follows; otherwise it stays in the input as text.
    if (m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    long long value = 0;
    while (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
        token.hasParam = true;
        // Digits past the limit are consumed but not added, so value cannot overflow: 99999999999
        // stops at 9999999999 and is then clamped to 2147483647.
        if (value <= std::numeric_limits<int>::max())
            value = value * 10 + (m_data[m_pos] - '0');
        ++m_pos;
    }
    if (value > std::numeric_limits<int>::max())
        value = std::numeric_limits<int>::max();
    token.param = static_cast<int>(negative ? -value : value);

    // Only one space goes; a second one is text. This must come before readBinary(), whose data
    // starts right after the delimiter.
    if (m_pos < m_data.size() && m_data[m_pos] == ' ')
        ++m_pos;  // the delimiting space belongs to the control word

    if (token.name == "bin" && token.hasParam)
        return readBinary(token.param);
    return token;
}

RtfToken RtfTokenizer::readBinary(int length)
{
    const qsizetype available = m_data.size() - m_pos;
    // A negative length gives no data, and one that is too long takes what is left.
    const qsizetype size = qBound<qsizetype>(0, qsizetype(length), available);
    RtfToken token = tokenOf(RtfToken::Type::Binary);
    token.data = m_data.sliced(m_pos, size);
    m_pos += size;
    return token;
}

void RtfTokenizer::skipGroup()
{
    // The opening brace is already consumed, hence 1. Escaped braces go through readControl() and
    // do not change the depth.
    qsizetype depth = 1;
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c == '{') {
            ++depth;
            ++m_pos;
        } else if (c == '}') {
            ++m_pos;
            if (--depth == 0)
                return;
        } else if (c == '\\') {
            // A control word may be \binN, whose data can hold braces.
            const RtfToken token = readControl();
            Q_UNUSED(token);
        } else {
            ++m_pos;
        }
    }
}

}  // namespace richtext
