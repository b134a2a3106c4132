#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QTextDocument>

using fixtures::richEdit;

// Damaged input gives the best text it can: no crash, no stack overflow, no huge allocation.
class TestRtfRobustness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedInput_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("expected");
        const QByteArray png = fixtures::hex(fixtures::encoded(fixtures::sampleImage(8, 8), "PNG"));
        QTest::newRow("missing closing braces") << QByteArray("{\\rtf1{\\b a{\\i b") << "ab";
        QTest::newRow("extra closing braces") << QByteArray("}}{\\rtf1 a}}}") << "a";
        QTest::newRow("text after the document") << QByteArray("{\\rtf1 a}b") << "a";
        QTest::newRow("no rtf header") << QByteArray("plain words") << "plain words";
        QTest::newRow("cut in a hex picture")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + png.left(png.size() / 2))
            << QString(u"a\uFFFC");
        QTest::newRow("odd number of hex digits")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip " + png + "f}b}") << QString(u"a\uFFFCb");
        QTest::newRow("bin longer than the data") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin999999 xyz") << QString(u"a\uFFFC");
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 a{\\pict\\bin-5 }b}") << QString(u"a\uFFFCb");
        QTest::newRow("cut in a control word") << QByteArray("{\\rtf1 a\\pa") << "a";
        QTest::newRow("cut in a hex byte") << QByteArray("{\\rtf1 a\\'c") << "ac";
        QTest::newRow("huge parameters")
            << QByteArray("{\\rtf1\\fs999999999\\li-99999999999\\uc99999 a\\u99999999 bcdef}") << QString(u"a\uFFFF");
        QTest::newRow("cell outside any table") << QByteArray("{\\rtf1 a\\cell b\\row c}") << "a\tb\r\nc";
        QTest::newRow("row without cells") << QByteArray("{\\rtf1 a\\row b}") << "ab";
        QTest::newRow("huge picture goal")
            << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picwgoal2147483647\\pichgoal2147483647 00}}") << QString(u"\uFFFC");
        QTest::newRow("star without destination") << QByteArray("{\\rtf1 a\\*b}") << "ab";
        QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QString(u"a\0b", 3);
    }

    void damagedInput()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        QTextDocument doc;
        richtext::readRtf(rtf, doc);
        QCOMPARE(richtext::plainText(doc), expected);
        // whatever was read can be written and read again
        QCOMPARE(richtext::rtfPlainText(richtext::writeRtf(doc)), richtext::plainText(doc));
    }

    void deepNesting_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("under the state limit") << 5000;
        QTest::newRow("beyond the state limit") << 200000;
    }

    void deepNesting()
    {
        QFETCH(int, depth);
        QByteArray rtf = "{\\rtf1 a";
        rtf += QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + "z}";
        QTextDocument doc;
        richtext::readRtf(rtf, doc);
        QCOMPARE(richtext::plainText(doc), QStringLiteral("adeepz"));
        QCOMPARE(fixtures::formatOf(doc, "z").fontWeight(), int(QFont::Normal));
    }

    void deepNestingInsideASkippedDestination()
    {
        QByteArray rtf = "{\\rtf1 a{\\*\\unknown ";
        rtf += QByteArray(300000, '{') + QByteArray(300000, '}') + "}b}";
        QCOMPARE(richtext::rtfPlainText(rtf), QStringLiteral("ab"));
    }

    void everyPrefixOfADocumentReads()
    {
        const QByteArray png = fixtures::hex(fixtures::encoded(fixtures::sampleImage(4, 4), "PNG"));
        const QByteArray rtf = richEdit(
            "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li720 \\'c0\\par\\pard"
            "\\trowd\\cellx100\\intbl x\\cell\\row\\pard{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}"
            "{\\pict\\pngblip " + png.left(40) + "}\\u1046?");
        for (qsizetype size = 0; size <= rtf.size(); ++size) {
            QTextDocument doc;
            richtext::readRtf(rtf.left(size), doc);
            QVERIFY(richtext::plainText(doc).size() <= size);
        }
        QVERIFY(richtext::rtfPlainText(rtf).contains(QString::fromUtf8("А")));
    }
};

KELVRA_REGISTER_TEST(TestRtfRobustness)
#include "tst_rtfrobustness.moc"
