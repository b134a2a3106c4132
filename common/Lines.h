#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <limits>

// A "lines" text: one item per line, every line ended by CR LF. Read back, CR LF, LF and CR
// all end a line.
namespace lines {

// At most `maxItems` items: the text after them is left out.
QByteArrayList split(const QByteArray &text, qsizetype maxItems = std::numeric_limits<qsizetype>::max());
QByteArray join(const QByteArrayList &items);
qsizetype count(const QByteArray &text);

}  // namespace lines
