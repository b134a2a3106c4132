/*
 * Feeds broken, oversized and deeply nested RTF to the reader and checks what text it still
 * yields. Fixed cases come from data rows, which give the exact text and picture count; the other
 * slots build their input in code by nesting braces, changing bytes at random or cutting a
 * document short. Results are seen through the plain text of the QTextDocument. Two of the slots
 * also write that document out and read it again, so the writer has to cope with whatever the
 * reader made of the damage.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QRandomGenerator>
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
        QTest::addColumn<int>("pictures");
        const QByteArray png = fixtures::hex(fixtures::encoded(fixtures::sampleImage(8, 8), "PNG"));
        QTest::newRow("missing closing braces") << QByteArray("{\\rtf1{\\b a{\\i b") << "ab" << 0;
        QTest::newRow("extra closing braces") << QByteArray("}}{\\rtf1 a}}}") << "a" << 0;
        QTest::newRow("text after the document") << QByteArray("{\\rtf1 a}b") << "a" << 0;
        QTest::newRow("no rtf header") << QByteArray("plain words") << "plain words" << 0;
        // Half the hex digits are missing, yet the picture still counts as one: the reader has to
        // keep a place for it.
        QTest::newRow("cut in a hex picture")
            << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal300\\pichgoal300 " + png.left(png.size() / 2)) << "a" << 1;
        QTest::newRow("odd number of hex digits") << QByteArray("{\\rtf1 a{\\pict\\pngblip " + png + "f}b}") << "ab" << 1;
        // The count asks for 999999 bytes and three are left, so reading has to stop at the end of
        // the data.
        QTest::newRow("bin longer than the data") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin999999 xyz") << "a" << 1;
        QTest::newRow("negative bin") << QByteArray("{\\rtf1 a{\\pict\\bin-5 }b}") << "ab" << 1;
        QTest::newRow("cut in a control word") << QByteArray("{\\rtf1 a\\pa") << "a" << 0;
        // The tokenizer turns an incomplete \' into the symbol ' and the text c, which is why c
        // appears in the result.
        QTest::newRow("cut in a hex byte") << QByteArray("{\\rtf1 a\\'c") << "ac" << 0;
        QTest::newRow("huge parameters")
            << QByteArray("{\\rtf1\\fs999999999\\li-99999999999\\uc99999 a\\u99999999 bcdef}") << "a" << 0;
        QTest::newRow("cell outside any table") << QByteArray("{\\rtf1 a\\cell b\\row c}") << "a\tb\r\nc" << 0;
        QTest::newRow("row without cells") << QByteArray("{\\rtf1 a\\row b}") << "a\r\nb" << 0;
        // At 15 twips a pixel this goal would be about 143 million pixels wide; damagedInput
        // accepts no more than 20000.
        QTest::newRow("huge picture goal")
            << QByteArray("{\\rtf1{\\pict\\wmetafile8\\picwgoal2147483647\\pichgoal2147483647 00}}") << "" << 1;
        QTest::newRow("star without destination") << QByteArray("{\\rtf1 a\\*b}") << "ab" << 0;
        // The length 13 is given because the literal holds a zero byte, where a plain C string
        // would end. The literal is split before b so that \x1f does not take it as one more hex
        // digit.
        QTest::newRow("control bytes are dropped") << QByteArray("{\\rtf1 a\0\x01\x1f" "b}", 13) << "ab" << 0;
    }

    void damagedInput()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, expected);
        QFETCH(int, pictures);
        QTextDocument doc;
        richtext::readRtf(rtf, doc);
        QCOMPARE(richtext::plainText(doc), expected);
        const QList<QTextImageFormat> images = fixtures::images(doc);
        QCOMPARE(images.size(), pictures);
        for (const QTextImageFormat &image : images) {
            QVERIFY(image.width() >= 1 && image.width() <= 20000);
            QVERIFY(image.height() >= 1 && image.height() <= 20000);
        }
        // whatever was read can be written and read again
        QCOMPARE(richtext::rtfPlainText(richtext::writeRtf(doc)), expected);
    }

    void deepNesting_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("under the state limit") << 5000;
        QTest::newRow("beyond the state limit") << 200000;
    }

    // The braces balance, so z stands at the same level as a, and the bold set in the innermost
    // group must be gone there. Groups beyond a limit on saved states still have to be counted, or
    // closing braces would no longer pair up with their opening ones.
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

    // The braces sit in a destination marked with \*, which a reader skips when it does not know
    // the word. Getting b as well as a proves that the skip ended at the right brace.
    void deepNestingInsideASkippedDestination()
    {
        QByteArray rtf = "{\\rtf1 a{\\*\\unknown ";
        rtf += QByteArray(300000, '{') + QByteArray(300000, '}') + "}b}";
        QCOMPARE(richtext::rtfPlainText(rtf), QStringLiteral("ab"));
    }

    // Bytes of a document changed at random places (a fixed seed, so every run is the same).
    void damagedDocumentsRead()
    {
        const QByteArray png = fixtures::hex(fixtures::encoded(fixtures::sampleImage(4, 4), "PNG"));
        const QByteArray rtf = richEdit(
            "{\\b\\'c0\\'e1}\\par{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\li720 one\\par\\pard"
            "\\trowd\\clvmgf\\cellx100\\clmgf\\cellx200\\clmrg\\cellx300\\intbl a\\cell b\\cell c\\cell\\row"
            "\\trowd\\clvmrg\\cellx100\\cellx300\\intbl\\cell d\\cell\\row\\pard"
            "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}\\u1046?{\\pict\\pngblip " + png + "}"
            "{\\pict\\wmetafile8 " + fixtures::hex(fixtures::wmfDrawing()) + "}{\\pict\\dibitmap0 " +
            fixtures::hex(fixtures::dib(fixtures::sampleImage(3, 3))) + "}");
        static const char kReplacements[] = "{}\\'0123456789abcdef -;\r\n";
        QRandomGenerator random(1251);
        for (int round = 0; round < 300; ++round) {
            QByteArray damaged = rtf;
            // Rounds make one to eight changes in turn: round 0 makes one, round 7 eight, round 8
            // one again.
            for (int change = 1 + round % 8; change > 0; --change) {
                const qsizetype at = random.bounded(damaged.size());
                // sizeof counts the zero that ends the string, and bounded() excludes its upper
                // limit, so subtracting 1 keeps that zero from being picked.
                damaged[at] = kReplacements[random.bounded(int(sizeof kReplacements) - 1)];
            }
            QTextDocument doc;
            richtext::readRtf(damaged, doc);
            const QString text = richtext::plainText(doc);
            // Text must not outgrow its source: a four-byte \par, for instance, gives two
            // characters.
            QVERIFY(text.size() <= damaged.size());
            QCOMPARE(richtext::rtfPlainText(richtext::writeRtf(doc)), text);
        }
    }

    void everyPrefixOfADocumentReads()
    {
        const QByteArray png = fixtures::hex(fixtures::encoded(fixtures::sampleImage(4, 4), "PNG"));
        const QByteArray rtf = richEdit(
            "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\li720 \\'c0\\par\\pard"
            "\\trowd\\cellx100\\intbl x\\cell\\row\\pard{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}"
            "{\\pict\\pngblip " + png.left(40) + "}\\u1046?");
        // Both ends are included, so the empty input and the whole document are read too.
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
