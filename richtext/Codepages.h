#pragma once

#include <QChar>
#include <QString>

// The single-byte encodings that RTF text bytes arrive in, decoded byte by byte without
// temporary strings. Windows-1251 is the suite's own (common/Cp1251); Windows-1252 is what
// fonts with \fcharset0 use.
namespace richtext::codepages {

enum class CodePage {
    Windows1251,
    Windows1252,
    SymbolFont,   // the Symbol font (\fcharset2): Greek letters and mathematical signs
    PrivateFont,  // other \fcharset2 fonts (Wingdings...): U+F000 + byte, as Windows maps them
};

// The Unicode character for byte b (b >= 0x80 goes through the table, the rest is ASCII).
char16_t toUnicode(CodePage page, unsigned char b);

// Appends the characters of bytes to out, leaving out control characters other than tab.
void appendDecoded(QString &out, CodePage page, const char *bytes, qsizetype size);

// The Windows-1251 byte for c, or 0 if the code page lacks it (c != 0).
unsigned char toWindows1251(char16_t c);

}  // namespace richtext::codepages
