#pragma once

#include <QByteArray>

class QTextDocument;

namespace richtext {

// Replaces the content of doc with the document that the RTF bytes hold: text, character and
// paragraph formatting, lists, tables, hyperlinks and pictures (as image resources named
// "rtfimage://N"). Never throws and never crashes: damaged input gives the best text it can.
// Afterwards the document is unmodified (QTextDocument::isModified() is false) and its undo
// history is empty, so an editor's changes are what marks it modified.
void readRtf(const QByteArray &rtf, QTextDocument &doc);

}  // namespace richtext
