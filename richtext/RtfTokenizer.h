#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace richtext {

// The value of a hexadecimal digit, -1 for any other character.
int hexDigitValue(char c);

struct RtfToken {
    enum class Type {
        End,            // no more input
        GroupStart,     // {
        GroupEnd,       // }
        ControlWord,    // \name or \nameN; name holds the letters
        ControlSymbol,  // \x for a non-letter x; symbol holds x (a damaged \'h gives '\'')
        Text,           // a run of plain bytes (no backslash, brace, CR or LF)
        HexBytes,       // the bytes of consecutive \'hh escapes
        Binary,         // the data of \binN
    };

    Type type = Type::End;
    QByteArrayView name;  // ControlWord
    QByteArrayView data;  // Text, Binary
    int param = 0;
    bool hasParam = false;
    char symbol = 0;      // ControlSymbol
};

// Splits RTF bytes into tokens. Works on a view of the caller's bytes (no copies); never
// reads past the end, whatever the input. Parameters are clamped to the int range.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(QByteArrayView rtf) : m_data(rtf) {}

    RtfToken next();

    // Skips the rest of the group whose '{' was the last token: stops after its matching '}'
    // (or at the end of the input). Costs no memory, however deep the group nests.
    void skipGroup();

private:
    RtfToken readControl();
    RtfToken readControlWord();
    RtfToken readHexBytes();
    RtfToken readText();
    RtfToken readBinary(int length);
    int hexByteAt(qsizetype pos) const;

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QByteArray m_hexBytes;  // the data of the last HexBytes token
};

}  // namespace richtext
