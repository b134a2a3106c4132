/*
 * Checks that a document written as RTF comes back the same when it is read again. Documents come
 * either from RTF snippets passed through the reader or from QTextCursor calls, which also produce
 * things the reader may not, such as frames and nested tables. Most tests go through writeRtf()
 * and read(), then compare formats, table structure, pictures or plain text. Some look at the
 * written bytes instead, where the exact form matters: escapes, header, colour table and metafile
 * data. Because reader and writer are tested together, a failed comparison can come from either
 * side.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using fixtures::read;
using fixtures::richEdit;

namespace {

// What a reader sees of a document: per block its text, block format properties and list,
// per fragment its text and character format properties (minus image resource names).
QStringList describe(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        // The mask leaves only the horizontal part of the alignment, so a difference in vertical
        // flags does not count as a change.
        QString line = QStringLiteral("block align=%1 left=%2 right=%3 first=%4 top=%5 bottom=%6 lh=%7/%8")
                           .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                           .arg(bf.leftMargin()).arg(bf.rightMargin()).arg(bf.textIndent())
                           .arg(bf.topMargin()).arg(bf.bottomMargin())
                           .arg(bf.lineHeightType()).arg(bf.lineHeight());
        // The item text carries the number, so a list broken in two on the way shows up as
        // numbering that starts again.
        if (const QTextList *list = block.textList())
            line += QStringLiteral(" list=%1/%2 item=%3").arg(int(list->format().style()))
                        .arg(list->format().indent()).arg(list->itemText(block));
        out << line;
        // Fragments are split where the character format changes, so a run that was wrongly split
        // or merged changes the number of lines as well as their content.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Each arg() call fills the lowest markers still left, so the calls have to stay in
            // the order of %1 to %11.
            QString run = QStringLiteral("  '%1' family=%2 pt=%3 b=%4 i=%5 u=%6 s=%7 v=%8 fg=%9 bg=%10 href=%11")
                              .arg(it.fragment().text(), f.fontFamilies().toStringList().value(0))
                              .arg(f.fontPointSize()).arg(f.fontWeight()).arg(f.fontItalic())
                              .arg(f.fontUnderline()).arg(f.fontStrikeOut()).arg(f.verticalAlignment())
                              .arg(f.foreground().color().name(), f.background().color().name(), f.anchorHref());
            // Only the size is recorded here; the picture data has its own test in
            // pictureBytesSurvive().
            if (f.isImageFormat())
                run += QStringLiteral(" image=%1x%2").arg(f.toImageFormat().width()).arg(f.toImageFormat().height());
            out << run;
        }
    }
    return out;
}

// Fills both descriptions from documents that have been read, so the RTF source itself is not the
// measure: something the reader drops on the first pass is missing from both and causes no
// difference. Both pointers are written without a check and must not be null.
QByteArray roundTrip(const QByteArray &rtf, QStringList *before, QStringList *after)
{
    const auto first = read(rtf);
    const QByteArray written = richtext::writeRtf(*first);
    const auto second = read(written);
    *before = describe(*first);
    *after = describe(*second);
    return written;
}

}  // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readWriteReadKeepsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("character formatting") << richEdit(
            "\\'cf\\'f0\\'e8 {\\b bold}{\\i italic}{\\ul under}{\\strike out}H{\\sub 2}O m{\\super 2}"
            "{\\f1\\fs32 big}{\\cf1 red}{\\highlight2 marked}\\par end");
        // Covers both kinds of line spacing: \sl360 with \slmult1 is a multiple, 360/240 or one
        // and a half lines, while the negative \sl-300 is an exact height of 300 twips, or 15
        // points.
        QTest::newRow("paragraph formatting") << richEdit(
            "\\pard\\qc centre\\par\\pard\\qr right\\par\\pard\\qj justified\\par"
            "\\pard\\li720\\ri360\\fi-180\\sb120\\sa60 indented\\par\\pard\\sl360\\slmult1 spaced\\par"
            "\\pard\\sl-300\\slmult0 exact\\par\\pard\\tqr\\tx2880 a\\tab b");
        // Paragraph properties carry over \par in RTF until \pard resets them, so dot2 and two are
        // written without repeating the indents or the \pn group.
        QTest::newRow("lists") << richEdit(
            "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li720\\fi-360 dot\\par dot2\\par"
            "\\pard{\\*\\pn\\pnlvlblt{\\pntxtb o}}\\li720\\fi-360 circle\\par"
            "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\li720\\fi-360 one\\par two\\par"
            "\\pard{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta )}}\\li1320\\fi-360 roman\\par"
            "\\pard after");
        // The second cell of the first row holds two paragraphs, so a \par inside a cell must not
        // end the cell or the row.
        QTest::newRow("table") << richEdit(
            "before\\par\\trowd\\clbrdrt\\brdrs\\cellx1500\\cellx4500\\pard\\intbl a\\cell {\\b b}\\par c\\cell\\row"
            "\\trowd\\cellx1500\\cellx4500\\pard\\intbl d\\cell e\\cell\\row\\pard after");
        // \clmgf and \clvmgf start a merge across and down, \clmrg and \clvmrg continue it. A
        // swallowed cell still has its own \cell, which explains the empty ones after A and E.
        QTest::newRow("merged cells") << richEdit(
            "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000\\intbl A\\cell\\cell C\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl D\\cell E\\cell\\cell\\row\\pard after");
        // No paragraph comes before the table here, and the round trip must not add one.
        QTest::newRow("table first") << richEdit("\\trowd\\cellx1500\\pard\\intbl a\\cell\\row\\pard after\\par");
        QTest::newRow("hyperlink") << richEdit(
            "see {\\field{\\*\\fldinst HYPERLINK \"http://example.com/x y\"}{\\fldrslt {\\ul\\cf2 here}}} now");
        QTest::newRow("line break and unicode") << richEdit(
            "a\\line b \\u945?\\u8364?\\u-10179?\\u-8704? {\\{\\}\\\\}\\par\\par");
        // The goal matches the image: 150 and 90 twips at 15 a pixel are 10 by 6 pixels.
        QTest::newRow("picture") << richEdit(
            "x{\\pict\\pngblip\\picwgoal150\\pichgoal90 " +
            fixtures::hex(fixtures::encoded(fixtures::sampleImage(10, 6), "PNG")) + "}y");
        // Two bytes cannot be drawn as a metafile, but the picture and its goal size must still
        // survive.
        QTest::newRow("undecodable picture") << richEdit("{\\pict\\wmetafile8\\picwgoal300\\pichgoal300 0100}");
    }

    void readWriteReadKeepsTheDocument()
    {
        QFETCH(QByteArray, rtf);
        QStringList before;
        QStringList after;
        const QByteArray written = roundTrip(rtf, &before, &after);
        // The descriptions list blocks and runs but not the cells they belong to; rows, columns
        // and spans are checked in tableStructureSurvives() and mergedCellsSurvive().
        QCOMPARE(after, before);
        QCOMPARE(richtext::plainText(*read(written)), richtext::plainText(*read(rtf)));
    }

    void tableStructureSurvives()
    {
        // The second row has no \trowd of its own and takes over the cell definitions of the
        // first.
        const auto doc = read(richEdit("\\trowd\\cellx1500\\cellx4500\\intbl a\\cell b\\cell\\row"
                                       "\\intbl c\\cell d\\cell\\row\\pard after"));
        const auto again = read(richtext::writeRtf(*doc));
        const QList<QTextTable *> tables = fixtures::tables(*again);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables[0]->rows(), 2);
        QCOMPARE(tables[0]->columns(), 2);
        QCOMPARE(tables[0]->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("d"));
        const QList<QTextLength> widths = tables[0]->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        // \cellx gives right edges, so the second column is 4500 - 1500 = 3000 twips wide, which
        // is 200 pixels at 15 twips each.
        QCOMPARE(widths[1].rawValue(), 200.0);
    }

    // Frames and tables inside cells are not kept as such: their content has to come back as
    // ordinary paragraphs in document order, with no text lost.
    void framesAndNestedTablesBecomeParagraphs()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText("before");
        cursor.insertFrame(QTextFrameFormat());
        cursor.insertText("framed");
        cursor.insertBlock();
        cursor.insertText("framed too");
        // The cursor is still inside the frame; moving to the end of the document takes it out, so
        // that "after" follows the frame.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("after");
        QTextTable *outer = cursor.insertTable(1, 2);
        QTextCursor inCell = outer->cellAt(0, 0).firstCursorPosition();
        inCell.insertText("cell");
        QTextTable *inner = inCell.insertTable(1, 2);
        inner->cellAt(0, 0).firstCursorPosition().insertText("x");
        inner->cellAt(0, 1).firstCursorPosition().insertText("y");
        const QString text = richtext::plainText(*read(richtext::writeRtf(doc)));
        QVERIFY2(text.startsWith("before\r\nframed\r\nframed too\r\nafter\r\ncell"), qPrintable(text));
        // A line break between x and y shows that the inner cells became paragraphs; cells of a
        // real row would be separated by a tab.
        QVERIFY2(text.contains("x\r\ny"), qPrintable(text));
    }

    void mergedCellsSurvive()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextTable *table = cursor.insertTable(3, 3);
        // The arguments are row, column, number of rows and number of columns: this joins the
        // first two cells of the top row, and the next call joins the last column over rows 1 and
        // 2.
        table->mergeCells(0, 0, 1, 2);
        table->mergeCells(1, 2, 2, 1);
        table->cellAt(1, 2).firstCursorPosition().insertText("tall");
        table->cellAt(2, 1).firstCursorPosition().insertText("x");
        const auto again = read(richtext::writeRtf(doc));
        const QList<QTextTable *> tables = fixtures::tables(*again);
        QCOMPARE(tables.size(), 1);
        // From here on this variable hides the read() function, so a further document has to be
        // read above this line.
        QTextTable *read = tables[0];
        QCOMPARE(read->rows(), 3);
        QCOMPARE(read->columns(), 3);
        QCOMPARE(read->cellAt(0, 0).columnSpan(), 2);
        QCOMPARE(read->cellAt(1, 2).rowSpan(), 2);
        QCOMPARE(read->cellAt(1, 2).firstCursorPosition().block().text(), QStringLiteral("tall"));
        QCOMPARE(read->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("x"));
        QCOMPARE(richtext::plainText(*again), richtext::plainText(doc));
    }

    void pictureBytesSurvive()
    {
        const QByteArray png = fixtures::encoded(fixtures::sampleImage(10, 6), "PNG");
        const auto doc = read(richEdit("{\\pict\\pngblip " + fixtures::hex(png) + "}"));
        const auto again = read(richtext::writeRtf(*doc));
        const QList<QTextImageFormat> pictures = fixtures::images(*again);
        QCOMPARE(pictures.size(), 1);
        // Compares the stored bytes rather than the pixels, so decoding the picture and encoding
        // it again would fail even if it looked the same.
        QCOMPARE(again->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).toByteArray(), png);
    }

    void metafileIsWrittenAsItCame_data()
    {
        QTest::addColumn<QByteArray>("hexData");
        QTest::newRow("undecodable") << QByteArray("0100090000ab");
        QTest::newRow("drawn") << fixtures::hex(fixtures::wmfDrawing());
    }

    // The original metafile has to be written even when it could be drawn, as in the second row; a
    // PNG made from the drawing must not take its place.
    void metafileIsWrittenAsItCame()
    {
        QFETCH(QByteArray, hexData);
        const QByteArray written =
            richtext::writeRtf(*read(richEdit("{\\pict\\wmetafile8\\picwgoal300\\pichgoal300 " + hexData + "}")));
        QVERIFY(written.contains("\\wmetafile8"));
        QVERIFY(!written.contains("\\pngblip"));
        // The hex digits may be broken over several lines, so line ends are removed before the
        // search. The copy is needed because replace() changes the array it is called on.
        QVERIFY(QByteArray(written).replace("\r\n", "").contains(hexData));
    }

    void writtenHeaderAndEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // In code page 1251 the three letters are the bytes C6, F3 and EA.
        QTest::newRow("Cyrillic as code page bytes") << QString::fromUtf8("Жук") << QByteArray("\\'c6\\'f3\\'ea");
        QTest::newRow("outside the code page as \\u") << QString::fromUtf8("α") << QByteArray("\\u945?");
        QTest::newRow("above 32767 as negative \\u") << QString(QChar(0xF0B7)) << QByteArray("\\u-3913?");
        QTest::newRow("reserved characters") << QStringLiteral("{a}\\") << QByteArray("\\{a\\}\\\\");
        // The space after \tab only ends the control word; without it the b would become part of
        // the name.
        QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
        QTest::newRow("no-break space") << QString::fromUtf16(u"a\u00A0b") << QByteArray("a\\~b");
    }

    void writtenHeaderAndEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        QTextDocument doc;
        doc.setPlainText(text);
        const QByteArray rtf = richtext::writeRtf(doc);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset204 "));
        // trimmed() allows a line end after the last brace.
        QVERIFY(rtf.trimmed().endsWith('}'));
        QVERIFY2(rtf.contains(expected), rtf.constData());
        // The output has to be pure ASCII. The cast matters where char is signed: a byte such as
        // 0xC6 would be negative there and pass the comparison.
        for (char c : rtf)
            QVERIFY(static_cast<unsigned char>(c) < 0x80);
        QCOMPARE(richtext::plainText(*read(rtf)), text);
    }

    void colourTableListsEachColourOnce()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat red;
        red.setForeground(QColor(255, 0, 0));
        QTextCharFormat green;
        green.setForeground(QColor(0, 128, 0));
        green.setBackground(QColor(255, 0, 0));
        cursor.insertText("a", red);
        cursor.insertText("b", green);
        cursor.insertText("c", red);
        const QByteArray rtf = richtext::writeRtf(doc);
        // The empty entry before the first semicolon is colour 0, the automatic colour, so red is
        // 1 and green 2. Red is the text colour of a and c and the background of b, yet it has a
        // single entry.
        QVERIFY2(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"), rtf.constData());
        const auto again = read(rtf);
        QCOMPARE(fixtures::formatOf(*again, "b").background().color(), QColor(255, 0, 0));
        QCOMPARE(fixtures::formatOf(*again, "c").foreground().color(), QColor(255, 0, 0));
    }

    void documentMadeByAnEditor()
    {
        // What QTextEdit leaves: no font family on the runs, list created by the cursor.
        QTextDocument doc;
        // The font is set on the document alone, so the writer has to fall back on it for runs
        // that name none; the checks below look for it on the text that was read back.
        doc.setDefaultFont(QFont("DejaVu Sans", 11));
        QTextCursor cursor(&doc);
        cursor.insertText(QString::fromUtf8("Вопрос"));
        cursor.insertBlock();
        cursor.createList(QTextListFormat::ListDecimal);
        cursor.insertText("one");
        cursor.insertBlock();
        cursor.insertText("two");
        const auto again = read(richtext::writeRtf(doc));
        QCOMPARE(richtext::plainText(*again), QString::fromUtf8("Вопрос\r\none\r\ntwo"));
        QCOMPARE(fixtures::formatOf(*again, "one").fontFamilies().toStringList(), QStringList{"DejaVu Sans"});
        QCOMPARE(fixtures::formatOf(*again, "one").fontPointSize(), 11.0);
        QTextList *list = fixtures::blockOf(*again, "two").textList();
        QVERIFY(list);
        // The number 2 shows that both items are still in one list; separate lists would each
        // start at 1.
        QCOMPARE(list->itemText(fixtures::blockOf(*again, "two")), QStringLiteral("2."));
    }

    // Symbol fonts have their own character set, in which a byte stands for a sign rather than a
    // letter. Whatever the writer does about that, ordinary letters must not come back as
    // private-use characters, nor private-use characters as something else.
    void textInASymbolFontKeepsItsCharacters_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cyrillic in Wingdings") << "Wingdings" << QString::fromUtf8("Жук");
        QTest::newRow("private-use characters in Wingdings") << "Wingdings" << QString::fromUtf16(u"\uF0FC\uF0A7");
        QTest::newRow("Greek in Symbol") << "Symbol" << QString::fromUtf8("απ≥");
    }

    void textInASymbolFontKeepsItsCharacters()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QTextDocument doc;
        QTextCharFormat format;
        format.setFontFamilies(QStringList{family});
        QTextCursor(&doc).insertText(text, format);
        QCOMPARE(richtext::plainText(*read(richtext::writeRtf(doc))), text);
    }

    // Generic family names mean nothing as Windows fonts, so the writer replaces them with real
    // ones; the last row checks that an actual font name is left alone.
    void genericFamiliesGetWindowsFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("written");
        QTest::newRow("sans serif") << "Sans Serif" << "Arial";
        QTest::newRow("serif") << "Serif" << "Times New Roman";
        QTest::newRow("monospace") << "Monospace" << "Courier New";
        QTest::newRow("a real font") << "DejaVu Serif" << "DejaVu Serif";
    }

    void genericFamiliesGetWindowsFonts()
    {
        QFETCH(QString, family);
        QFETCH(QString, written);
        QTextDocument doc;
        QTextCharFormat format;
        format.setFontFamilies(QStringList{family});
        QTextCursor(&doc).insertText("x", format);
        QCOMPARE(fixtures::formatOf(*read(richtext::writeRtf(doc)), "x").fontFamilies().toStringList(),
                 QStringList{written});
    }

    // Both \n and \r\n count as one line break and come back as \r\n. A break at the end is kept,
    // so "a\n" gives an empty last line instead of losing it.
    void plainTextToRtf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::newRow("one line") << QStringLiteral("abc") << QStringLiteral("abc");
        QTest::newRow("lines") << QString::fromUtf8("Да\nнет") << QString::fromUtf8("Да\r\nнет");
        QTest::newRow("windows line ends") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("ending line break") << QStringLiteral("a\n") << QStringLiteral("a\r\n");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("reserved characters") << QStringLiteral("{\\}") << QStringLiteral("{\\}");
    }

    void plainTextToRtf()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        const QByteArray rtf = richtext::rtfFromPlainText(text);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        QVERIFY(rtf.contains(QByteArray("\\fcharset204 ") + richtext::kDefaultFontFamily));
        QCOMPARE(richtext::rtfPlainText(rtf), plain);
        // RTF counts font sizes in half points, and dividing by 2.0 keeps the fraction: 21 would
        // be 10.5 points. Empty text has no run to carry a size, so 0 is expected there.
        QCOMPARE(fixtures::formatOf(*read(rtf), text.left(1)).fontPointSize(),
                 text.isEmpty() ? 0.0 : richtext::kDefaultFontHalfPoints / 2.0);
    }
};

KELVRA_REGISTER_TEST(TestRtfWriter)
#include "tst_rtfwriter.moc"
