#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace richtext {

// The font that rtfFromPlainText uses and that the writer names for text without a font.
inline constexpr char kDefaultFontFamily[] = "Arial";
inline constexpr int kDefaultFontHalfPoints = 20;

// The document as RTF 1.x bytes in code page 1251 (\ansi\ansicpg1251) with a font table, a
// colour table, character and paragraph formatting, lists (as \pn numbering, which rich-edit
// controls, word processors and LibreOffice all read), tables, hyperlink fields and pictures
// (\pngblip, or \jpegblip for JPEG data). Characters outside the code page are written as \u
// with '?' as the fallback. readRtf(writeRtf(doc)) gives back the same document.
QByteArray writeRtf(const QTextDocument &doc);

// A minimal RTF document holding text in the default font: one paragraph per line, lines
// split at '\n' (a '\r' before it is dropped).
QByteArray rtfFromPlainText(const QString &text);

}  // namespace richtext
