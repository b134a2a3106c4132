/*
 * Turns RTF source into a QTextDocument and compares the result with the text, formats, lists,
 * tables, links and pictures expected. Short bodies are mostly wrapped by a shared fixture that
 * supplies the header with its fonts and colours, so words such as \f1 or \cf1 in the rows refer
 * to tables defined there. Whole documents in the styles of a rich-edit control, Word and
 * LibreOffice then check that the same features work together. Blocks and formats are found by
 * their text, so the sample words in a body also serve as keys for the checks.
 */
#include "TestRunner.h"

#include "RichTextFixtures.h"

#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"

#include <QFile>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

using fixtures::blockOf;
using fixtures::formatOf;
using fixtures::read;
using fixtures::richEdit;

namespace {

// The shape of what Word 2003 writes: list tables, styles, \u with \uc1, a hyperlink field,
// a table whose row definition is repeated before \row, a picture in \shppict with a
// metafile alternative in \nonshppict. Written by hand after that shape, kept small.
QByteArray wordDocument(const QByteArray &pngHex)
{
    return "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff0\\deff0\\deflang1033"
           "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
           "{\\f3\\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}"
           "{\\f39\\froman\\fcharset204\\fprq2 Times New Roman Cyr;}}\r\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
           "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\fs24\\lang1033 \\snext0 Normal;}"
           "{\\s1\\qc \\li0\\ri0\\sb240\\sa60\\keepn\\b\\fs32 \\sbasedon0 \\snext0 heading 1;}"
           "{\\*\\cs15 \\additive \\ul\\cf2 \\sbasedon10 Hyperlink;}}\r\n"
           "{\\*\\listtable{\\list\\listtemplateid-1{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0"
           "\\levelstartat1{\\leveltext\\leveltemplateid67698689\\'01\\u-3913 ?;}{\\levelnumbers;}"
           "\\f3\\fbias0 \\fi-360\\li720\\lin720 }{\\listname ;}\\listid100}"
           "{\\list\\listtemplateid-2{\\listlevel\\levelnfc4\\levelnfcn4\\leveljc0\\levelstartat1"
           "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720\\lin720 }{\\listname ;}\\listid200}}\r\n"
           "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
           "{\\listoverride\\listid200\\listoverridecount0\\ls2}}\r\n"
           "{\\info{\\title Sample}{\\author Someone}}{\\*\\rsidtbl \\rsid123}\r\n"
           "\\paperw11906\\paperh16838\\margl1701\\margr850\\sectd \r\n"
           "\\pard\\plain \\ltrpar\\s1\\qc \\li0\\ri0\\sb240\\sa60\\keepn\\rtlch\\fcs1 \\ab\\af0\\afs32 "
           "\\ltrch\\fcs0 \\b\\fs32 {Heading}\\par\r\n"
           "\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\fs24 {\\f39 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 }"
           "{\\u1052\\'3f\\u1080\\'3f\\u1088\\'3f}\\par\r\n"
           "{\\listtext\\pard\\plain\\ltrpar \\f3\\fs24 \\'b7\\tab}\\pard\\plain \\ltrpar\\ql \\fi-360\\li720"
           "\\ls1\\fs24 {Bullet one}\\par\r\n"
           "{\\listtext\\pard\\plain\\ltrpar \\fs24 a.\\tab}\\pard\\plain \\ltrpar\\ql \\fi-360\\li720"
           "\\ls2\\fs24 {Letter one}\\par\r\n"
           "{\\listtext\\pard\\plain\\ltrpar \\fs24 b.\\tab}Letter two\\par\r\n"
           "\\pard\\plain \\ltrpar\\ql \\fs24 {\\field{\\*\\fldinst {HYPERLINK \"http://example.com/a?b=1\" }}"
           "{\\fldrslt {\\cs15\\ul\\cf2 link text}}}\\par\r\n"
           "\\trowd \\irow0\\irowband0\\ltrrow\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
           "\\clbrdrt\\brdrs\\brdrw10 \\cellx4320\\clbrdrt\\brdrs\\brdrw10 \\cellx8640"
           "\\pard\\plain \\ltrpar\\ql \\intbl\\fs24 {A1\\cell }{B1\\cell }"
           "\\pard\\plain \\ltrpar\\ql \\intbl\\fs24 {\\trowd \\irow0\\trgaph108\\trleft-108"
           "\\clbrdrt\\brdrs\\brdrw10 \\cellx4320\\clbrdrt\\brdrs\\brdrw10 \\cellx8640\\row }"
           "\\pard\\plain \\ltrpar\\ql \\fs24 {\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}"
           "\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\picw529\\pich529\\picwgoal300\\pichgoal300"
           "\\pngblip\\bliptag-1{\\*\\blipuid 0123}" + pngHex +
           "}}{\\nonshppict{\\pict\\picscalex100\\picscaley100\\picw529\\pich529\\picwgoal300\\pichgoal300"
           "\\wmetafile8 0100090000}}after picture\\par\r\n}";
}

}  // namespace

// The small tests drive one feature per row; the document tests further down cover how features
// affect each other, for example list state carried from one paragraph to the next.
class TestRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characterFormatting_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");

        // The same body serves this row and the next: "x" must be bold and "y" not, so \b0 has to
        // end the run exactly between them.
        QTest::newRow("bold") << QByteArray("\\b x\\b0 y") << "x" << "bold" << QVariant(true);
        QTest::newRow("bold off") << QByteArray("\\b x\\b0 y") << "y" << "bold" << QVariant(false);
        QTest::newRow("italic") << QByteArray("\\i x") << "x" << "italic" << QVariant(true);
        QTest::newRow("underline") << QByteArray("\\ul x") << "x" << "underline" << QVariant(true);
        QTest::newRow("double underline") << QByteArray("\\uldb x") << "x" << "underline" << QVariant(true);
        QTest::newRow("underline off") << QByteArray("\\ul a\\ulnone x") << "x" << "underline" << QVariant(false);
        QTest::newRow("strike-out") << QByteArray("\\strike x") << "x" << "strike" << QVariant(true);
        QTest::newRow("subscript") << QByteArray("H\\sub 2\\nosupersub O") << "2" << "vertical"
                                   << QVariant(int(QTextCharFormat::AlignSubScript));
        QTest::newRow("superscript") << QByteArray("m\\super 2") << "2" << "vertical"
                                     << QVariant(int(QTextCharFormat::AlignSuperScript));
        QTest::newRow("back to normal") << QByteArray("H\\sub 2\\nosupersub O") << "O" << "vertical"
                                        << QVariant(int(QTextCharFormat::AlignNormal));
        // \fs counts half-points, so 28 is 14 points.
        QTest::newRow("size in half-points") << QByteArray("\\fs28 x") << "x" << "size" << QVariant(14.0);
        QTest::newRow("font family") << QByteArray("\\f1 x") << "x" << "family" << QVariant("Times New Roman");
        // Letters in the Symbol font become the Unicode characters they draw, "a" turning into
        // alpha. The family is then dropped, because the text no longer needs that font.
        QTest::newRow("Symbol font is not kept") << QByteArray("\\f2 a") << QString::fromUtf8("α") << "family"
                                                 << QVariant(QString());
        // No \f word is given, so this is the default font of the fixture's header.
        QTest::newRow("rich-edit font name") << QByteArray("x") << "x" << "family" << QVariant("Arial CYR");
        QTest::newRow("text colour") << QByteArray("\\cf1 x") << "x" << "foreground" << QVariant(QColor(Qt::red));
        QTest::newRow("highlight") << QByteArray("\\highlight2 x") << "x" << "background"
                                   << QVariant(QColor(Qt::blue));
        QTest::newRow("background colour") << QByteArray("\\cb1 x") << "x" << "background"
                                           << QVariant(QColor(Qt::red));
        // Colour 0 is the automatic one. It must remove the foreground set by \cf1, not store
        // black, so the expected colour is an invalid QColor.
        QTest::newRow("automatic colour") << QByteArray("\\cf1 a\\cf0 x") << "x" << "foreground"
                                          << QVariant(QColor());
        QTest::newRow("group restores") << QByteArray("{\\b a}x") << "x" << "bold" << QVariant(false);
        // \plain restores the 12-point default, 24 half-points, after \fs40 had set 20 points.
        QTest::newRow("plain resets") << QByteArray("\\b\\i\\fs40 a\\plain x") << "x" << "size" << QVariant(12.0);
        QTest::newRow("hidden text is left out") << QByteArray("{\\v hidden}x") << "hidden" << "present"
                                                 << QVariant(false);
    }

    void characterFormatting()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        const auto doc = read(richEdit(body));
        const QTextCharFormat format = formatOf(*doc, text);
        // A property name that no branch below knows leaves this invalid, and the comparison then
        // fails because every expected value is a valid variant.
        QVariant actual;
        // The foreground branch asks hasProperty first because an unset brush also reports a
        // colour, black, and could not be told from text that was made black. The vertical
        // alignment is cast to int to match the type stored in the rows.
        if (property == "bold")
            actual = format.fontWeight() >= QFont::Bold;
        else if (property == "italic")
            actual = format.fontItalic();
        else if (property == "underline")
            actual = format.fontUnderline();
        else if (property == "strike")
            actual = format.fontStrikeOut();
        else if (property == "vertical")
            actual = int(format.verticalAlignment());
        else if (property == "size")
            actual = format.fontPointSize();
        else if (property == "family")
            actual = format.fontFamilies().toStringList().value(0);
        else if (property == "foreground")
            actual = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
        else if (property == "background")
            actual = format.background().color();
        else if (property == "present")
            actual = doc->toPlainText().contains(text);
        QCOMPARE(actual, expected);
    }

    void paragraphFormatting_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("expected");
        QTest::newRow("centre") << QByteArray("\\qc") << "align" << double(Qt::AlignHCenter);
        QTest::newRow("right") << QByteArray("\\qr") << "align" << double(Qt::AlignRight);
        QTest::newRow("justified") << QByteArray("\\qj") << "align" << double(Qt::AlignJustify);
        // \qc comes first because left is also the default; \ql has to undo something for the row
        // to prove anything.
        QTest::newRow("left") << QByteArray("\\qc\\ql") << "align" << double(Qt::AlignLeft);
        // Lengths are twips at 15 to the pixel: 720 / 15 = 48, and the hanging first line below is
        // -360 / 15 = -24.
        QTest::newRow("left indent") << QByteArray("\\li720") << "left" << 48.0;
        QTest::newRow("right indent") << QByteArray("\\ri1440") << "right" << 96.0;
        QTest::newRow("first line") << QByteArray("\\fi-360") << "first" << -24.0;
        QTest::newRow("space before") << QByteArray("\\sb120") << "before" << 8.0;
        QTest::newRow("space after") << QByteArray("\\sa240") << "after" << 16.0;
        // With \slmult1 the value is a multiple of single spacing, which is 240, so 360 / 240
        // gives 150 percent.
        QTest::newRow("one and a half lines") << QByteArray("\\sl360\\slmult1") << "proportional" << 150.0;
        // Without the multiple the sign chooses the meaning: negative is an exact height, positive
        // in the next row a minimum. Both are 300 / 15 = 20 pixels.
        QTest::newRow("exact line height") << QByteArray("\\sl-300\\slmult0") << "fixed" << 20.0;
        QTest::newRow("at least line height") << QByteArray("\\sl300\\slmult0") << "minimum" << 20.0;
        // \tqr sets the kind of the tab stop that the following \tx places, at 2880 / 15 = 192
        // pixels.
        QTest::newRow("right tab stop") << QByteArray("\\tqr\\tx2880") << "righttab" << 192.0;
    }

    void paragraphFormatting()
    {
        QFETCH(QByteArray, words);
        QFETCH(QString, property);
        QFETCH(double, expected);
        const auto measure = [&property](const QTextBlockFormat &format) -> double {
            // The mask removes any vertical alignment flags, so the value can be compared with a
            // single horizontal one.
            if (property == "align")
                return double(format.alignment() & Qt::AlignHorizontal_Mask);
            if (property == "left")
                return format.leftMargin();
            if (property == "right")
                return format.rightMargin();
            if (property == "first")
                return format.textIndent();
            if (property == "before")
                return format.topMargin();
            if (property == "after")
                return format.bottomMargin();
            if (property == "righttab") {
                const QList<QTextOption::Tab> tabs = format.tabPositions();
                // Zero stands for a missing, extra or wrongly typed tab stop. It is also what the
                // unstyled paragraph is expected to give.
                return tabs.size() == 1 && tabs[0].type == QTextOption::RightTab ? tabs[0].position : 0;
            }
            const int type = property == "proportional" ? QTextBlockFormat::ProportionalHeight
                             : property == "fixed"      ? QTextBlockFormat::FixedHeight
                                                        : QTextBlockFormat::MinimumHeight;
            // A height of another type counts as 0, so an exact height read as a minimum fails
            // even when the number is right.
            return format.lineHeightType() == type ? format.lineHeight() : 0;
        };
        // The second paragraph starts with a bare \pard, so a property that leaks out of the first
        // one shows up there.
        const auto doc = read(richEdit("\\pard" + words + " styled\\par\\pard plain"));
        QCOMPARE(measure(blockOf(*doc, "styled").blockFormat()), expected);
        // \pard gives the next paragraph the defaults back
        QCOMPARE(measure(blockOf(*doc, "plain").blockFormat()), property == "align" ? double(Qt::AlignLeft) : 0.0);
    }

    void textEncodings_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The bytes are Cyrillic in the default font; the row with \f1 below shows that a font's
        // charset overrides this, since there \'e9 is "é" and not "й".
        QTest::newRow("code page 1251 bytes") << QByteArray("\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2")
                                              << QString::fromUtf8("Привет");
        QTest::newRow("raw 1251 bytes") << QByteArray("\xcf\xf0\xe8") << QString::fromUtf8("При");
        QTest::newRow("charset 0 font is Western") << QByteArray("\\f1 caf\\'e9") << QString::fromUtf8("café");
        QTest::newRow("unicode with one fallback") << QByteArray("\\u1046?\\u1049?") << QString::fromUtf8("ЖЙ");
        QTest::newRow("unicode with two fallbacks") << QByteArray("\\uc2\\u8364\\'80\\'80x")
                                                    << QString::fromUtf8("€x");
        QTest::newRow("fallback that is a hex byte") << QByteArray("\\u1046\\'c6ok") << QString::fromUtf8("Жok");
        // Just the first of the three bytes is the fallback. Bytes that are collected into a run
        // and decoded together must still lose only that one, leaving \'e0\'e1, which is "аб".
        QTest::newRow("fallback at the start of hex bytes") << QByteArray("\\u1046\\'c6\\'e0\\'e1")
                                                            << QString::fromUtf8("Жаб");
        QTest::newRow("no fallback") << QByteArray("\\uc0\\u1046\\u1047") << QString::fromUtf8("ЖЗ");
        QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-8704?") << QString::fromUtf8("😀");
        // The count of two ends with the group. After it one fallback is skipped again; were it
        // still two, the "b" would be lost.
        QTest::newRow("uc ends with its group") << QByteArray("{\\uc2 a}\\u1046?b") << QString::fromUtf8("aЖb");
        QTest::newRow("escaped characters") << QByteArray("\\{a\\}\\\\") << "{a}\\";
        // \~ is a no-break space, which QTextDocument::toPlainText turns into an ordinary space.
        QTest::newRow("special characters")
            << QByteArray("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\~")
            << QString::fromUtf8("—–•‘’“” ");
        QTest::newRow("optional hyphen is not shown") << QByteArray("ab\\-cd") << "abcd";
        QTest::newRow("tab") << QByteArray("a\\tab b") << "a\tb";
        // The font belongs to the group, so the "2" after the closing brace is no longer
        // translated.
        QTest::newRow("Symbol font draws Greek and signs") << QByteArray("{\\f2 a\\'b3p\\'b4\\'d6}2")
                                                           << QString::fromUtf8("α≥π×√2");
        // With no table of Unicode equivalents to use, the byte is kept by adding F000: FC becomes
        // U+F0FC.
        QTest::newRow("other symbol fonts map to private use") << QByteArray("{\\f3\\'fc}")
                                                               << QString::fromUtf16(u"\uF0FC");
    }

    void textEncodings()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(read(richEdit(body))->toPlainText(), expected);
    }

    void destinationsTheReaderDoesNotShow_data()
    {
        QTest::addColumn<QByteArray>("body");
        // \* marks a destination that a reader may skip if it does not know it. Skipping has to
        // reach the matching brace, past the nested group, or "more" would show.
        QTest::newRow("unknown optional destination") << QByteArray("a{\\*\\unknown hidden{\\x more}}b");
        QTest::newRow("document information") << QByteArray("a{\\info{\\title hidden}}b");
        QTest::newRow("header and footer") << QByteArray("a{\\header hidden}{\\footer hidden}b");
        QTest::newRow("legacy list marker text") << QByteArray("a{\\pntext\\f2 hidden\\tab}b");
        QTest::newRow("list marker text") << QByteArray("a{\\listtext hidden\\tab}b");
        // Only \result holds visible content, so here the "b" comes from inside the object.
        QTest::newRow("object data around its result")
            << QByteArray("a{\\object\\objemb{\\*\\objclass hidden}\\objw100{\\*\\objdata 0102}"
                          "{\\result b}}");
        // The instruction is dropped and the result, the last text shown for the field, is kept.
        QTest::newRow("field instruction") << QByteArray("a{\\field{\\*\\fldinst PAGE hidden}{\\fldrslt b}}");
        QTest::newRow("bookmark") << QByteArray("a{\\*\\bkmkstart hidden}b");
    }

    void destinationsTheReaderDoesNotShow()
    {
        QFETCH(QByteArray, body);
        // The whole text is compared, so even a stray space or tab from a skipped group makes a
        // row fail.
        QCOMPARE(read(richEdit(body))->toPlainText(), QStringLiteral("ab"));
    }

    void richEditDocument()
    {
        // \pn describes the list at its first item only. Paragraph properties last until \pard, so
        // the second item carries just its \pntext marker and must join the same list. The line
        // ends in the source are not text; paragraphs end at \par alone.
        const QByteArray rtf = richEdit(
            "\\'c2\\'ee\\'ef\\'f0\\'ee\\'f1 1\\par\r\n"
            "{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720"
            "\\cf1\\b\\'ce\\'e4\\'e8\\'ed\\cf0\\b0\\par\r\n"
            "{\\pntext\\f2\\'b7\\tab}\\'c4\\'e2\\'e0\\par\r\n"
            "\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
            "\\fi-720\\li720 first\\par\r\n"
            "{\\pntext\\f0 2.\\tab}second\\par\r\n"
            "\\pard\\par");
        const auto doc = read(rtf);
        // The bullets and numbers from \pntext must not appear as text, since the lists draw their
        // own. The two line ends at the close belong to "second" and to the empty paragraph made
        // by the last \par.
        QCOMPARE(richtext::plainText(*doc),
                 QString::fromUtf8("Вопрос 1\r\nОдин\r\nДва\r\nfirst\r\nsecond\r\n\r\n"));

        const QTextCharFormat one = formatOf(*doc, QString::fromUtf8("Один"));
        QCOMPARE(one.fontWeight(), int(QFont::Bold));
        QCOMPARE(one.foreground().color(), QColor(Qt::red));
        // \b0 comes before the \par of the first item, so the boldness must not carry over into
        // the second.
        QCOMPARE(formatOf(*doc, QString::fromUtf8("Два")).fontWeight(), int(QFont::Normal));

        QTextList *bullets = blockOf(*doc, QString::fromUtf8("Один")).textList();
        QVERIFY(bullets);
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
        // Comparing the pointers proves one list with two items; two lists of the same style would
        // look alike but number separately.
        QCOMPARE(blockOf(*doc, QString::fromUtf8("Два")).textList(), bullets);

        QTextList *numbers = blockOf(*doc, "first").textList();
        QVERIFY(numbers);
        QVERIFY(numbers != bullets);
        QCOMPARE(numbers->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(blockOf(*doc, "second").textList(), numbers);
        // The number is worked out by the list from the item's position, not taken from the hidden
        // "2." in the source.
        QCOMPARE(numbers->itemText(blockOf(*doc, "second")), QStringLiteral("2."));
        QCOMPARE(blockOf(*doc, QString::fromUtf8("Вопрос 1")).textList(), nullptr);
    }

    void legacyListStyles_data()
    {
        QTest::addColumn<QByteArray>("pn");
        QTest::addColumn<int>("style");
        // For bullets the character in \pntxtb selects the style: \'b7 is a disc, "o" a circle and
        // \'a7 a square. Numbered lists are told apart by a word such as \pndec.
        QTest::newRow("bullet") << QByteArray("\\pnlvlblt{\\pntxtb\\'b7}") << int(QTextListFormat::ListDisc);
        QTest::newRow("circle") << QByteArray("\\pnlvlblt{\\pntxtb o}") << int(QTextListFormat::ListCircle);
        QTest::newRow("square") << QByteArray("\\pnlvlblt{\\pntxtb \\'a7}") << int(QTextListFormat::ListSquare);
        QTest::newRow("decimal") << QByteArray("\\pnlvlbody\\pndec") << int(QTextListFormat::ListDecimal);
        QTest::newRow("lower letters") << QByteArray("\\pnlvlbody\\pnlcltr") << int(QTextListFormat::ListLowerAlpha);
        QTest::newRow("upper letters") << QByteArray("\\pnlvlbody\\pnucltr") << int(QTextListFormat::ListUpperAlpha);
        QTest::newRow("lower roman") << QByteArray("\\pnlvlbody\\pnlcrm") << int(QTextListFormat::ListLowerRoman);
        QTest::newRow("upper roman") << QByteArray("\\pnlvlbody\\pnucrm") << int(QTextListFormat::ListUpperRoman);
    }

    void legacyListStyles()
    {
        QFETCH(QByteArray, pn);
        QFETCH(int, style);
        // \pard before "after" ends the list, which the last check confirms.
        const auto doc = read(richEdit("{\\*\\pn" + pn + "}\\fi-360\\li720 item\\par\\pard after"));
        QTextList *list = blockOf(*doc, "item").textList();
        QVERIFY(list);
        QCOMPARE(int(list->format().style()), style);
        QCOMPARE(blockOf(*doc, "after").textList(), nullptr);
    }

    void legacyNumberingRestartsAfterAPlainParagraph()
    {
        // Both paragraphs use the same definition, so the plain paragraph between them is the one
        // thing that can separate the lists. If equal definitions were simply joined, "b" would be
        // numbered 2.
        const QByteArray item = "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\li720\\fi-360 ";
        const auto doc = read(richEdit("\\pard" + item + "a\\par\\pard gap\\par\\pard" + item + "b\\par"));
        QTextList *first = blockOf(*doc, "a").textList();
        QTextList *second = blockOf(*doc, "b").textList();
        QVERIFY(first && second);
        QVERIFY(first != second);
        QCOMPARE(second->itemText(blockOf(*doc, "b")), QStringLiteral("1."));
    }

    void wordProcessorDocument()
    {
        const QByteArray png = fixtures::encoded(fixtures::sampleImage(20, 20), "PNG");
        const auto doc = read(wordDocument(fixtures::hex(png)));

        // richtext::plainText leaves the picture out, where toPlainText would give an object
        // replacement character. Cells are joined by a tab and paragraphs end with \r\n.
        QCOMPARE(richtext::plainText(*doc),
                 QString::fromUtf8("Heading\r\nПривет Мир\r\nBullet one\r\nLetter one\r\nLetter two\r\n"
                                   "link text\r\nA1\tB1\r\nafter picture\r\n"));

        const QTextBlock heading = blockOf(*doc, "Heading");
        QCOMPARE(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // \sb240 is 16 pixels, and \fs32 below is 16 points; the equal numbers are in different
        // units.
        QCOMPARE(heading.blockFormat().topMargin(), 16.0);
        QCOMPARE(formatOf(*doc, "Heading").fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(*doc, "Heading").fontPointSize(), 16.0);
        // The family keeps the "Cyr" ending as the font table spells it.
        QCOMPARE(formatOf(*doc, QString::fromUtf8("Привет")).fontFamilies().toStringList(),
                 QStringList{"Times New Roman Cyr"});

        QTextList *bullets = blockOf(*doc, "Bullet one").textList();
        QVERIFY(bullets);
        QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
        QTextList *letters = blockOf(*doc, "Letter one").textList();
        QVERIFY(letters);
        QCOMPARE(letters->format().style(), QTextListFormat::ListLowerAlpha);
        // The list continues without a new \ls, because no \pard came in between.
        QCOMPARE(blockOf(*doc, "Letter two").textList(), letters);

        const QTextCharFormat link = formatOf(*doc, "link text");
        QVERIFY(link.isAnchor());
        QCOMPARE(link.anchorHref(), QStringLiteral("http://example.com/a?b=1"));
        QVERIFY(link.fontUnderline());
        QCOMPARE(link.foreground().color(), QColor(Qt::blue));
        // The anchor must end with the field's group and not spread over the rest of the document.
        QVERIFY(!formatOf(*doc, "after picture").isAnchor());

        const QList<QTextTable *> tables = fixtures::tables(*doc);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables[0]->rows(), 1);
        QCOMPARE(tables[0]->columns(), 2);
        QCOMPARE(tables[0]->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("B1"));
        const QList<QTextLength> widths = tables[0]->format().columnWidthConstraints();
        QCOMPARE(widths.size(), 2);
        // \cellx gives right edges, and the row starts at \trleft-108. The first column is 4320 +
        // 108 = 4428 twips wide, the second 8640 - 4320 = 4320.
        QCOMPARE(widths[0].rawValue(), 4428 / 15.0);
        QCOMPARE(widths[1].rawValue(), 4320 / 15.0);
        QVERIFY(tables[0]->format().border() > 0);

        const QList<QTextImageFormat> pictures = fixtures::images(*doc);
        QCOMPARE(pictures.size(), 1);  // the \nonshppict alternative is not shown
        QCOMPARE(pictures[0].width(), 20.0);
        // The bytes of the PNG in \shppict arrive unchanged, though \pict is nested inside another
        // destination and has groups of its own before the data.
        QCOMPARE(doc->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).toByteArray(), png);
    }

    // Written by LibreOffice Writer 7.4 (RTF export of a small document with a centred
    // paragraph, a bullet list, a table, a hyperlink and a 4 x 4 PNG).
    void libreOfficeDocument()
    {
        // The data directory is a macro that must expand to a string literal, because it is joined
        // with the file name at compile time.
        QFile file(QStringLiteral(RICHTEXT_TEST_DATA "/libreoffice-writer.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto doc = read(file.readAll());
        QCOMPARE(richtext::plainText(*doc),
                 QString::fromUtf8("Вопрос жирный it red H2O\r\nОдин\r\nДва\r\nA1\tB1\r\nlink \r\n"));
        const QTextBlock first = doc->begin();
        QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(formatOf(*doc, QString::fromUtf8("жирный")).fontWeight(), int(QFont::Bold));
        QVERIFY(formatOf(*doc, "it").fontItalic());
        QCOMPARE(formatOf(*doc, "red").foreground().color(), QColor(Qt::red));
        QCOMPARE(formatOf(*doc, "2").verticalAlignment(), QTextCharFormat::AlignSubScript);
        QCOMPARE(formatOf(*doc, "link").anchorHref(), QStringLiteral("http://example.com/"));
        QTextList *list = blockOf(*doc, QString::fromUtf8("Один")).textList();
        QVERIFY(list);
        QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
        QCOMPARE(blockOf(*doc, QString::fromUtf8("Два")).textList(), list);
        const QList<QTextTable *> tables = fixtures::tables(*doc);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(tables[0]->columns(), 2);
        const QList<QTextImageFormat> pictures = fixtures::images(*doc);
        QCOMPARE(pictures.size(), 1);
        // The display size comes from the file's own picture words and is ten times the 4 x 4
        // pixels stored, which are checked below.
        QCOMPARE(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(40, 40));
        const QImage image = QImage::fromData(
            doc->resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).toByteArray());
        QCOMPARE(image.size(), QSize(4, 4));
    }

    void hyperlinkToABookmark()
    {
        // The four backslashes are two in the RTF, an escaped one, so the field code reads \l
        // "part2". That switch names a place inside the document, and the link becomes a fragment
        // with "#" in front.
        const auto doc = read(richEdit("{\\field{\\*\\fldinst HYPERLINK \\\\l \"part2\"}{\\fldrslt go}}"));
        QCOMPARE(formatOf(*doc, "go").anchorHref(), QStringLiteral("#part2"));
    }

    void paragraphStyleFromTheStyleSheet()
    {
        // The text itself has no direct formatting except the \s words, so alignment, italics and
        // size can come only from the style sheet. The sheet stands in the header, which is why
        // the whole document is spelled out here.
        const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}"
                               "{\\s2\\qr\\i\\fs30 Quote;}}\\pard\\s2 quoted\\par\\pard\\s0 normal}";
        const auto doc = read(rtf);
        QCOMPARE(blockOf(*doc, "quoted").blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(formatOf(*doc, "quoted").fontItalic());
        QCOMPARE(formatOf(*doc, "quoted").fontPointSize(), 15.0);
        // \s0 has to take away the character formatting that \s2 brought, not just the alignment.
        QVERIFY(!formatOf(*doc, "normal").fontItalic());
    }

    void tables_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("plain");
        const QByteArray row = "\\trowd\\cellx1000\\cellx2000";
        // Two rows that follow each other directly form one table, although each has its own
        // \trowd.
        QTest::newRow("two rows") << QByteArray("before\\par" + row + "\\pard\\intbl a\\cell b\\cell\\row" + row +
                                                "\\pard\\intbl c\\cell d\\cell\\row\\pard after")
                                  << 2 << 2 << "before\r\na\tb\r\nc\td\r\nafter";
        // Two edges are defined but three cells are filled, and the third must become a column
        // instead of being lost.
        QTest::newRow("more cells than defined") << QByteArray(row + "\\pard\\intbl a\\cell b\\cell c\\cell\\row")
                                                 << 1 << 3 << "a\tb\tc\r\n";
        QTest::newRow("two paragraphs in a cell")
            << QByteArray(row + "\\pard\\intbl a\\par b\\cell c\\cell\\row\\pard x") << 1 << 2
            << "a\r\nb\tc\r\nx";
        // Without \trowd the number of columns has to come from the \cell words.
        QTest::newRow("no row definition") << QByteArray("\\intbl a\\cell b\\cell\\row\\pard x") << 1 << 2
                                           << "a\tb\r\nx";
        // The row defines two cells and ends after one, so the other stays empty and leaves the
        // tab after "a". The paragraph between the rows splits them into two tables; the counts
        // here describe the first.
        QTest::newRow("two tables") << QByteArray(row + "\\intbl a\\cell\\row\\pard\\par" + row +
                                                  "\\intbl b\\cell\\row\\pard")
                                    << 1 << 2 << "a\t\r\n\r\nb\t\r\n";
        // The table is as wide as its longest row, four cells, although no \trowd announces more
        // than three. The first row is filled up with an empty cell, hence the tab after "c".
        QTest::newRow("a later row defines fewer cells and holds more")
            << QByteArray("\\trowd\\cellx100\\cellx200\\cellx300\\intbl a\\cell b\\cell c\\cell\\row"
                          "\\trowd\\cellx100\\intbl d\\cell e\\cell f\\cell g\\cell\\row\\pard")
            << 2 << 4 << "a\tb\tc\t\r\nd\te\tf\tg\r\n";
        // The inner table becomes text in the outer cell: \nestcell gives a tab and \nestrow a
        // line end. The \par in \nonesttables is for readers without nested tables and must not
        // add another line.
        QTest::newRow("nested table flattened into its cell")
            << QByteArray("\\trowd\\cellx4000\\cellx8000\\pard\\intbl\\itap1 outer\\par\\pard\\intbl\\itap2 in1\\nestcell "
                          "in2\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables\\par}"
                          "\\pard\\intbl\\itap1\\cell right\\cell\\row\\pard after")
            << 1 << 2 << "outer\r\nin1\tin2\t\r\n\tright\r\nafter";
    }

    void tables()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, plain);
        const auto doc = read(richEdit(body));
        const QList<QTextTable *> tables = fixtures::tables(*doc);
        QVERIFY(!tables.isEmpty());
        QCOMPARE(tables[0]->rows(), rows);
        QCOMPARE(tables[0]->columns(), columns);
        QCOMPARE(richtext::plainText(*doc), plain);
        // a width for every column or none: QTextTable needs that to add columns safely
        const qsizetype widths = tables[0]->format().columnWidthConstraints().size();
        // A table without a row definition may have no widths. With fewer widths than columns, as
        // after the row that grows from three cells to four, the check fails.
        QVERIFY2(widths == 0 || widths == columns, qPrintable(QString::number(widths)));
    }

    void mergedCells()
    {
        // row 1: A spans two columns, C spans two rows; row 2: D, E, then the place C covers
        const auto doc = read(richEdit(
            "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\clvmgf\\cellx3000\\intbl A\\cell\\cell C\\cell\\row"
            "\\trowd\\cellx1000\\cellx2000\\clvmrg\\cellx3000\\intbl D\\cell E\\cell\\cell\\row\\pard after"));
        const QList<QTextTable *> tables = fixtures::tables(*doc);
        QCOMPARE(tables.size(), 1);
        QTextTable *table = tables[0];
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 3);
        // For a covered place cellAt returns the cell that covers it, so asking at column 1
        // answers column 0, and at row 1 below answers row 0.
        QCOMPARE(table->cellAt(0, 1).column(), 0);
        QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
        QCOMPARE(table->cellAt(1, 2).row(), 0);
        QCOMPARE(table->cellAt(0, 2).rowSpan(), 2);
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("E"));
        // Covered places add no tab, so both rows show two texts although the table has three
        // columns.
        QCOMPARE(richtext::plainText(*doc), QStringLiteral("A\tC\r\nD\tE\r\nafter"));
    }

    void readingReplacesTheContentAndLeavesTheDocumentUnmodified()
    {
        QTextDocument doc;
        doc.setPlainText("old");
        // Reading into a document that already has text must replace it. Loading is not an edit by
        // the user, so afterwards nothing counts as modified and there is no step to undo back to
        // "old".
        richtext::readRtf(richEdit("new"), doc);
        QCOMPARE(doc.toPlainText(), QStringLiteral("new"));
        QVERIFY(!doc.isModified());
        QVERIFY(!doc.isUndoAvailable());
    }
};

KELVRA_REGISTER_TEST(TestRtfReader)
#include "tst_rtfreader.moc"
