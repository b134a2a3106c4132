#pragma once

#include <QByteArray>
#include <QStringView>

namespace richtext {

// Appends text as RTF body text: code page 1251 bytes as \'hh, others as \uN? (with \uc1),
// tabs and line separators as \tab and \line, and the characters RTF reserves escaped. In a
// symbol font (\fcharset2) bytes mean the font's own characters, so there every character
// is written as \uN?.
void appendRtfText(QByteArray &out, QStringView text, bool symbolFont = false);

}  // namespace richtext
