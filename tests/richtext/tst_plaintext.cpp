/*
 * Checks that plain text comes out the same by two ways: rtfPlainText() straight from the RTF
 * bytes, and plainText() from the document read from them. Rows of ofRtf_data() give an RTF body
 * and one expected text that both ways must match, so a rule changed in one has to be changed in
 * the other.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/PlainText.h"

#include <QTextCursor>
#include <QTextDocument>

using fixtures::richEdit;

class TestPlainText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ofRtf_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraphs end with CR LF") << QByteArray("a\\par b") << "a\r\nb";
        QTest::newRow("last paragraph ended") << QByteArray("a\\par") << "a\r\n";
        QTest::newRow("empty paragraphs") << QByteArray("\\par\\par a") << "\r\n\r\na";
        QTest::newRow("line break") << QByteArray("a\\line b") << "a\r\nb";
        QTest::newRow("escaped line end is a paragraph") << QByteArray("a\\\r\nb") << "a\r\nb";
        QTest::newRow("list markers are left out")
            << QByteArray("{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}x\\par{\\pntext 2.\\tab}y")
            << "x\r\ny";
        QTest::newRow("pictures are left out") << QByteArray("a{\\pict\\wbitmap0 00}b") << "ab";
        // Cells are joined by a tab and the row ends with CR LF; \pard then leaves the table, so
        // "c" is an ordinary paragraph.
        QTest::newRow("table rows") << QByteArray("\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row\\pard c")
                                    << "a\tb\r\nc";
        QTest::newRow("sections and pages end paragraphs") << QByteArray("a\\sect b\\page c") << "a\r\nb\r\nc";
        QTest::newRow("empty document") << QByteArray() << QString();
    }

    void ofRtf()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QByteArray rtf = richEdit(body);
        QCOMPARE(richtext::rtfPlainText(rtf), expected);
        QCOMPARE(richtext::plainText(*fixtures::read(rtf)), expected);
    }

    void ofAnEditedDocument()
    {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertText("a");
        cursor.insertBlock();
        // U+2028 is how a QTextDocument keeps a line break inside a block; it becomes CR LF just
        // as a block end does.
        cursor.insertText(QString::fromUtf16(u"b\u2028c"));
        QCOMPARE(richtext::plainText(doc), QStringLiteral("a\r\nb\r\nc"));
    }
};

KELVRA_REGISTER_TEST(TestPlainText)
#include "tst_plaintext.moc"
