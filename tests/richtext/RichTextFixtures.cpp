/*
 * Builds RTF texts, pictures and metafiles in memory and looks up formats, blocks, images and
 * tables in the documents read from them. A picture typically goes from sampleImage() through
 * encoded() or dib() to hex(), is placed in an RTF body, wrapped by richEdit() and turned into a
 * document by read(). The metafiles are written field by field with putU16() and putU32(), which
 * fix the byte order to little-endian on any machine.
 */
#include "RichTextFixtures.h"

#include "richtext/RtfReader.h"

#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QtEndian>

namespace fixtures {
namespace {

void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

}  // namespace

QByteArray richEdit(const QByteArray &body)
{
    // The space after \fs20 ends that control word; without it a body starting with "1" would be
    // read as \fs201. The CR LF after body does the same for a body ending in a word such as \par.
    // The first colour entry is empty, so \cf1 is red and \cf2 blue.
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204"
           "{\\*\\fname Arial;}Arial CYR;}{\\f1\\froman\\fcharset0 Times New Roman;}"
           "{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset2 Wingdings;}}\r\n"
           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
           "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 " +
           body + "\r\n}\r\n";
}

std::unique_ptr<QTextDocument> read(const QByteArray &rtf)
{
    // The caller owns the document; blocks and tables looked up in it can be used only while it
    // lives.
    auto doc = std::make_unique<QTextDocument>();
    richtext::readRtf(rtf, *doc);
    return doc;
}

// A fragment is a run of one format, so text that crosses a format change is not found and gives
// an empty format. With a plain "a" and a bold "b", searching for "ab" fails.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return {};
}

QTextBlock blockOf(const QTextDocument &doc, const QString &text)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.text() == text)
            return block;
    }
    return {};
}

QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> result;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                result.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return result;
}

QList<QTextTable *> tables(const QTextDocument &doc)
{
    QList<QTextTable *> result;
    // Only direct children of the root frame are looked at; a table nested in a cell is not
    // listed.
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            result.append(table);
    }
    return result;
}

QImage sampleImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Red fills the top left and blue the bottom right, so a flipped picture can be told from an
    // upright one. For an odd width of 5, red takes 2 columns and blue the other 3.
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::blue);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer has no file name to take a format from, so it must be given. A failed save is not
    // reported.
    image.save(&buffer, format);
    return bytes;
}

QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

QByteArray dib(const QImage &image)
{
    // RGB32 has no colour table, so the pixels directly follow the 40-byte info header, which is
    // where emfWithBitmap() splits the bytes.
    return encoded(image.convertToFormat(QImage::Format_RGB32), "BMP").mid(14);
}

QByteArray wmfWithBitmap(const QByteArray &dibBytes)
{
    QByteArray record;
    putU32(record, 0);       // rop
    putU16(record, 0);       // colour usage
    for (int i = 0; i < 8; ++i)
        putU16(record, 0);   // source and destination rectangles
    record += dibBytes;
    // Record sizes count 16-bit words, so an odd length needs a zero byte. A bitmap of 101 bytes
    // gives 22 + 101 = 123, padded to 124; with the 6 bytes of size and function that makes 65
    // words.
    if (record.size() % 2)
        record += '\0';

    QByteArray wmf;
    putU16(wmf, 1);          // memory metafile
    putU16(wmf, 9);          // header size in words
    putU16(wmf, 0x0300);
    putU32(wmf, 0);          // size (not checked)
    putU16(wmf, 0);
    putU32(wmf, 0);
    putU16(wmf, 0);
    putU32(wmf, quint32((record.size() + 6) / 2));
    putU16(wmf, 0x0F43);     // META_STRETCHDIB
    wmf += record;
    putU32(wmf, 3);          // META_EOF
    putU16(wmf, 0);
    return wmf;
}

namespace {

void putRecord(QByteArray &wmf, quint16 function, std::initializer_list<qint16> words,
               const QByteArray &extra = {})
{
    const QByteArray padded = extra.size() % 2 ? extra + '\0' : extra;
    // The 3 is the record's own size field (two words) and function number (one). LineTo with two
    // parameters is 5 words long.
    putU32(wmf, quint32(3 + words.size() + padded.size() / 2));
    putU16(wmf, function);
    for (qint16 w : words)
        putU16(wmf, quint16(w));
    wmf += padded;
}

}  // namespace

QByteArray wmfDrawing()
{
    QByteArray wmf;
    putU16(wmf, 1);
    putU16(wmf, 9);
    putU16(wmf, 0x0300);
    putU32(wmf, 0);
    // Three objects are created below: pen, brush and font. They take slots 0, 1 and 2 in that
    // order, and SelectObject names them by slot, so reordering the creations changes what is
    // selected.
    putU16(wmf, 3);
    putU32(wmf, 0);
    putU16(wmf, 0);
    putRecord(wmf, 0x020B, {0, 0});                      // SetWindowOrg y, x
    putRecord(wmf, 0x020C, {50, 100});                   // SetWindowExt y, x
    putRecord(wmf, 0x02FA, {0, 2, 0, 0x00FF, 0});        // CreatePen solid, width 2, red
    putRecord(wmf, 0x012D, {0});                         // SelectObject
    putRecord(wmf, 0x0214, {0, 0});                      // MoveTo y, x
    putRecord(wmf, 0x0213, {50, 100});                   // LineTo y, x
    putRecord(wmf, 0x02FC, {0, 0, 0x00FF, 0});           // CreateBrush solid, blue
    putRecord(wmf, 0x012D, {1});
    putRecord(wmf, 0x041B, {20, 95, 5, 60});             // Rectangle bottom, right, top, left
    QByteArray face("Arial");
    face.resize(32, '\0');
    // The length 8 is needed because the bytes start with zero, where a plain string would end.
    // The fourth byte, 0xcc, is the Cyrillic character set, which makes "\xc6" a Ж.
    putRecord(wmf, 0x02FB, {-20, 0, 0, 0, 700}, QByteArray("\0\0\0\xcc\0\0\0\0", 8) + face);
    putRecord(wmf, 0x012D, {2});
    putRecord(wmf, 0x0209, {0, 0x00FF});                 // SetTextColor blue
    putRecord(wmf, 0x0521, {1, qint16(0x00c6), 15, 5});  // TextOut "\xc6" with its top at x 5, y 15
    putRecord(wmf, 0x0000, {});
    return wmf;
}

QByteArray emfWithBitmap(const QByteArray &dibBytes)
{
    const quint32 headerSize = quint32(dibBytes.size() > 40 ? 40 : dibBytes.size());
    const QByteArray info = dibBytes.left(headerSize);
    const QByteArray bits = dibBytes.mid(headerSize);

    QByteArray emf;
    putU32(emf, 1);          // EMR_HEADER
    putU32(emf, 88);
    emf += QByteArray(80, '\0');

    putU32(emf, 81);         // EMR_STRETCHDIBITS
    // The fixed part of the record is 80 bytes and offsets count from the record's start. With a
    // 40-byte header and 144 bytes of pixels the size is 264 and the pixels begin at 120. Nothing
    // is padded to the four-byte steps of the format; bitmap rows already come in multiples of
    // four.
    putU32(emf, quint32(80 + info.size() + bits.size()));
    emf += QByteArray(16 + 24, '\0');      // bounds, destination and source
    putU32(emf, 80);                       // offBmiSrc
    putU32(emf, quint32(info.size()));
    putU32(emf, quint32(80 + info.size()));  // offBitsSrc
    putU32(emf, quint32(bits.size()));
    emf += QByteArray(16, '\0');           // usage, rop, cxDest, cyDest
    emf += info + bits;

    putU32(emf, 14);         // EMR_EOF
    putU32(emf, 20);
    emf += QByteArray(12, '\0');
    return emf;
}

}  // namespace fixtures
