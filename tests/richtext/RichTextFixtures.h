#pragma once

#include <QByteArray>
#include <QImage>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextTable>

#include <memory>

// Small RTF fixtures and pictures built in the tests.
namespace fixtures {

// A document in the shape a rich-edit control writes: code page 1251, one Cyrillic font, a
// colour table, then body (which ends the last paragraph itself if it wants to).
QByteArray richEdit(const QByteArray &body);

std::unique_ptr<QTextDocument> read(const QByteArray &rtf);

// The character format of the first fragment that contains text.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text);
// The block whose text is text (an invalid block if none).
QTextBlock blockOf(const QTextDocument &doc, const QString &text);
// All image formats in document order.
QList<QTextImageFormat> images(const QTextDocument &doc);
// Count of tables in the document.
QList<QTextTable *> tables(const QTextDocument &doc);

QImage sampleImage(int width, int height);
QByteArray encoded(const QImage &image, const char *format);
QByteArray hex(const QByteArray &bytes);
// A BMP file without its 14-byte file header: what \dibitmap holds.
QByteArray dib(const QImage &image);
// A Windows metafile whose only drawing is a META_STRETCHDIB of dibBytes.
QByteArray wmfWithBitmap(const QByteArray &dibBytes);
// A Windows metafile in a 100 x 50 window that draws a red line from (0,0) to (100,50) and
// a blue filled rectangle from (60,5) to (95,20), then a blue "\xc6" (Ж) in a Cyrillic font
// 20 units high with its top left at (5,15).
QByteArray wmfDrawing();
// An enhanced metafile whose only drawing is an EMR_STRETCHDIBITS of dibBytes.
QByteArray emfWithBitmap(const QByteArray &dibBytes);

}  // namespace fixtures
