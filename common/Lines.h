#pragma once

#include <QByteArray>
#include <QByteArrayList>

// A "lines" text: one item per line, every line ended by CR LF. Read back, CR LF, LF and CR
// all end a line.
namespace lines {

QByteArrayList split(const QByteArray &text);
QByteArray join(const QByteArrayList &items);
qsizetype count(const QByteArray &text);

}  // namespace lines
