#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace richtext {

// The text as a rich-edit control gives it: every paragraph break (and line break) is "\r\n",
// list markers and pictures are left out, table cells are separated by '\t' and every table
// row ends with "\r\n". A document whose last paragraph ended with \par ends with "\r\n".
QString plainText(const QTextDocument &doc);

// The plain text of RTF bytes, as plainText(readRtf(rtf)) gives it.
QString rtfPlainText(const QByteArray &rtf);

}  // namespace richtext
