/*
 * Helpers that build test data and read results back for the interchange tests. Bytes go through
 * importedTest into a new TKVTest, and plainOf, answerLines and picturesOf turn the stored rich
 * text and code page lines back into values a test can compare. refusalOf takes the other way out
 * and hands over the error of an import refused as a whole. A fixture that can't be opened or a
 * file that can't be written ends the program through qFatal rather than failing one test.
 */
#pragma once

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "interchange/Interchange.h"
#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <optional>

namespace fixtures {

inline QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(INTERCHANGE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("can't write %s", qPrintable(path));
}

// A small PNG picture with a colour of its own, so pictures can be told apart.
inline QByteArray pngPicture(QColor colour, QSize size = QSize(12, 8))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// RTF of a text, with the picture after it when one is given.
inline QByteArray rtfText(const QString &text, const QByteArray &png = {})
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(text);
    if (!png.isEmpty()) {
        // The picture's bytes must be in the document under the name the image format uses, or
        // that name would lead to no data.
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), png);
        QTextImageFormat image;
        image.setName(QStringLiteral("pic"));
        cursor.insertImage(image);
    }
    return richtext::writeRtf(doc);
}

// Line ends become a single line feed and outer white space goes, so results compare with plain
// literals.
inline QString plainOf(const QByteArray &rtf)
{
    return richtext::rtfPlainText(rtf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

// The pictures of a rich text as images, in order.
inline QVector<QImage> picturesOf(const QByteArray &rtf)
{
    QTextDocument doc;
    richtext::readRtf(rtf, doc);
    QVector<QImage> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QVariant r = doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
            // The resource can be held as encoded bytes or as a ready QImage. Something else gives
            // a null image that is still added, so the list size counts the pictures placed in the
            // text.
            images.append(r.typeId() == QMetaType::QByteArray ? QImage::fromData(r.toByteArray()) : r.value<QImage>());
        }
    }
    return images;
}

inline QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

inline QByteArray linesOf(const QStringList &items)
{
    QByteArrayList encoded;
    for (const QString &item : items)
        encoded.append(cp(item));
    return lines::join(encoded);
}

// A test with one question of every kind; the first has a picture, prices and hints differ.
inline TKVTest everyKindTest()
{
    TKVTest test;
    ResetTest(test);
    TQuestions &q = test.Questions;
    // Right counts from zero, so 1 is the second answer, Москва.
    q.Radio.append({rtfText(QStringLiteral("Столица России?"), pngPicture(Qt::red)), 1,
                    linesOf({QStringLiteral("Киев"), QStringLiteral("Москва"), QStringLiteral("Минск")})});
    q.Check.append({rtfText(QStringLiteral("Чётные числа")), linesOf({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}),
                    {true, false, true}});
    // Left and Right pair by position: the first line on the left goes with the first on the
    // right.
    q.Sopost.append({rtfText(QStringLiteral("Сопоставьте")), linesOf({QStringLiteral("кот"), QStringLiteral("пёс")}),
                     linesOf({QStringLiteral("мяу"), QStringLiteral("гав")})});
    q.Enter.append({rtfText(QStringLiteral("Сколько будет 2+2?")), linesOf({QStringLiteral("4"), QStringLiteral("четыре")})});
    q.Sort.append({rtfText(QStringLiteral("По порядку")), linesOf({QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")})});
    // A row holds kind, index within that kind's list, comment, price and hint. Each kind has one
    // question, so the indexes are all 0.
    q.QuestionTable = {{qkRadio, 0, cp(QStringLiteral("Столица")), 2, cp(QStringLiteral("Подумайте о карте"))},
                       {qkCheck, 0, cp(QStringLiteral("Чётные")), 3, {}},
                       {qkSopost, 0, cp(QStringLiteral("Звуки")), 1, cp(QStringLiteral("Кто как говорит"))},
                       {qkEnter, 0, cp(QStringLiteral("Сложение")), 5, {}},
                       {qkSort, 0, cp(QStringLiteral("Счёт")), 1, cp(QStringLiteral("Считайте"))}};
    // The header keeps its own count, which must follow the table.
    test.Header.Details.QuestionCount = quint16(q.QuestionTable.size());
    return test;
}

// Imports the bytes into a new test.
inline TKVTest importedTest(const QByteArray &bytes, interchange::Report *report = nullptr,
                            interchange::Format format = interchange::Format::Auto)
{
    // An ImportError from reading passes through to the caller, and report is then left as it was.
    TKVTest test;
    ResetTest(test);
    interchange::ImportOptions options;
    options.format = format;
    const interchange::Report r = interchange::appendQuestions(test, interchange::readQuestions(bytes, options));
    if (report)
        *report = r;
    return test;
}

// Why the bytes were refused as a whole; nothing when they were imported.
inline std::optional<interchange::ImportError> refusalOf(const QByteArray &bytes, interchange::Format format = interchange::Format::Auto)
{
    // Catches ImportError alone, so another exception still fails the test.
    try {
        importedTest(bytes, nullptr, format);
    } catch (const interchange::ImportError &e) {
        return e;
    }
    return std::nullopt;
}

// number is the question's place in the source, from 1, with skipped questions counted.
inline bool hasNote(const interchange::Report &report, int number, interchange::NoteKind kind)
{
    return std::any_of(report.notes.cbegin(), report.notes.cend(),
                       [&](const interchange::Note &n) { return n.number == number && n.kind == kind; });
}

// Undoes linesOf: splits the stored lines and decodes each one.
inline QStringList answerLines(const QByteArray &text)
{
    QStringList items;
    for (const QByteArray &line : lines::split(text))
        items.append(cp1251::toUnicode(line));
    return items;
}

}  // namespace fixtures
