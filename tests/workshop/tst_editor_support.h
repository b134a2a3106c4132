#pragma once

#include "TestFiles.h"

#include "richtext/RichText.h"
#include "richtext/RtfObjects.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>

// Small documents and probes shared by the tests of the rich-text editors.
namespace editortests {

// A document as a rich-edit control writes it, around the body.
inline QByteArray rtfDocument(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
           "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\pard\\f0\\fs20 " +
           body + "}\r\n";
}

// Selects the characters [from, to) of the editor's text.
inline void select(QTextEdit &edit, int from, int to)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

inline void caretAt(QTextEdit &edit, int position)
{
    select(edit, position, position);
}

// The format of the character at the position.
inline QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

inline QList<QTextImageFormat> images(const QTextDocument &doc)
{
    QList<QTextImageFormat> found;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
    return found;
}

inline QImage sampleImage()
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return image;
}

inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QAction *action(const QObject &owner, const char *name)
{
    return owner.findChild<QAction *>(QString::fromLatin1(name));
}

}  // namespace editortests
