/*
 * Sends tests through an export format and back through the importer, then compares what returns
 * with what went in. exported() picks the writer for a format and passes it the Report to fill,
 * while importedTest() gets only the bytes and isn't told the format. answersOf() flattens a
 * question's answers to bytes, so one comparison serves kinds that store them differently. Two
 * further tests look inside the QTI zip and give GIFT its own syntax characters as text.
 */
#include "InterchangeFixtures.h"
#include "TestRunner.h"

#include "store/ZipArchive.h"

using namespace fixtures;
using interchange::NoteKind;
using interchange::Report;

namespace {

enum class Out { Moodle, Qti, Gift };

QByteArray exported(const TKVTest &test, Out format, Report &report)
{
    const QVector<interchange::Question> questions = interchange::exportQuestions(test);
    switch (format) {
    case Out::Moodle:
        return interchange::writeMoodleXml(questions, report);
    case Out::Qti:
        return interchange::writeQtiPackage(questions, QStringLiteral("Тест"), report);
    case Out::Gift:
        break;
    }
    return interchange::writeGift(questions, report);
}

// The table row names the kind, and item.Index is the position in the list of that kind, not the
// row number. A kind without its own case is read from Sort.
QByteArray answersOf(const TKVTest &test, int row)
{
    const TQuestionTableItem &item = test.Questions.QuestionTable[row];
    const TQuestions &q = test.Questions;
    switch (item.Kind) {
    case qkRadio:
        return q.Radio[item.Index].Answers + QByteArray::number(q.Radio[item.Index].Right);
    // The flags follow the answers as digits: true, false, true adds "101", so a lost or extra
    // flag shows as well as a wrong one.
    case qkCheck: {
        QByteArray right;
        for (bool r : q.Check[item.Index].Right)
            right += r ? '1' : '0';
        return q.Check[item.Index].Answers + right;
    }
    // The separator keeps the sides apart: without it, left "ab" with right "c" would equal left
    // "a" with right "bc".
    case qkSopost:
        return q.Sopost[item.Index].Left + '|' + q.Sopost[item.Index].Right;
    case qkEnter:
        return q.Enter[item.Index].Answers;
    default:
        return q.Sort[item.Index].Items;
    }
}

}  // namespace

// QTest::addColumn and QFETCH need a metatype for Out. The macro has to stand at global scope, so
// it comes after the unnamed namespace.
Q_DECLARE_METATYPE(Out)

// Our export read back gives the same questions: kinds, texts, right answers, prices, hints and
// pictures, as far as the format carries them.
class TstRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportImportsBack_data()
    {
        QTest::addColumn<Out>("format");
        QTest::newRow("moodle xml") << Out::Moodle;
        QTest::newRow("qti package") << Out::Qti;
        QTest::newRow("gift") << Out::Gift;
    }

    void exportImportsBack()
    {
        QFETCH(Out, format);
        const TKVTest original = everyKindTest();
        Report out;
        const QByteArray bytes = exported(original, format, out);
        Report in;
        const TKVTest back = importedTest(bytes, &in);
        const bool gift = format == Out::Gift;
        // GIFT has no ordering question, no pictures and no price.
        const int expected = gift ? 4 : 5;
        QCOMPARE(out.total(), expected);
        // A failed QCOMPARE leaves the function, so this check also keeps the row indexes in the
        // loop below within range.
        QCOMPARE(back.Questions.QuestionTable.size(), expected);
        if (gift) {
            // Notes count questions from one. The question left out is number 5, the last row, so
            // rows 0 to 3 still line up in the loop below.
            QVERIFY(hasNote(out, 5, NoteKind::Unsupported));
            QVERIFY(hasNote(out, 1, NoteKind::PicturesLost));
            QVERIFY(hasNote(out, 1, NoteKind::PriceLost));
        } else {
            QCOMPARE(out.notes.size(), 0);
        }
        QCOMPARE(in.notes.size(), 0);
        for (int row = 0; row < expected; ++row) {
            const TQuestionTableItem &a = original.Questions.QuestionTable[row];
            const TQuestionTableItem &b = back.Questions.QuestionTable[row];
            QCOMPARE(b.Kind, a.Kind);
            QCOMPARE(b.Comment, a.Comment);
            QCOMPARE(b.Hint, a.Hint);
            if (!gift)
                QCOMPARE(b.Price, a.Price);
            QCOMPARE(plainOf(QuestionRichText(back, row)), plainOf(QuestionRichText(original, row)));
            QCOMPARE(answersOf(back, row), answersOf(original, row));
        }
        const QVector<QImage> pictures = picturesOf(back.Questions.Radio[0].Text);
        // Checking the count first makes pictures[0] valid, and the size check does the same for
        // pixel (3, 3).
        QCOMPARE(pictures.size(), gift ? 0 : 1);
        if (!gift) {
            QCOMPARE(pictures[0].size(), QSize(12, 8));
            QCOMPARE(QColor(pictures[0].pixel(3, 3)), QColor(Qt::red));
        }
    }

    void formattingSurvives_data()
    {
        QTest::addColumn<Out>("format");
        QTest::newRow("moodle xml") << Out::Moodle;
        QTest::newRow("qti package") << Out::Qti;
    }

    void formattingSurvives()
    {
        QFETCH(Out, format);
        TKVTest test = everyKindTest();
        QTextDocument doc;
        doc.setHtml(QStringLiteral("<p>Plain <b>bold</b> <i>italic</i></p><p>Second &amp; last</p>"));
        test.Questions.Radio[0].Text = richtext::writeRtf(doc);
        Report out;
        const TKVTest back = importedTest(exported(test, format, out));
        QTextDocument read;
        richtext::readRtf(back.Questions.Radio[0].Text, read);
        QCOMPARE(read.toPlainText(), QStringLiteral("Plain bold italic\nSecond & last"));
        // find() leaves the cursor at the end of the selected word, and charFormat() describes the
        // character before the cursor, here the last letter of the word.
        const QTextCursor bold = read.find(QStringLiteral("bold"));
        QVERIFY(bold.charFormat().fontWeight() >= QFont::Bold);
        QVERIFY(read.find(QStringLiteral("italic")).charFormat().fontItalic());
    }

    void qtiPackageIsWellFormed()
    {
        Report out;
        const QByteArray zip = exported(everyKindTest(), Out::Qti, out);
        ZipReader reader(zip);
        QStringList names;
        for (const ZipReader::Entry &e : reader.entries())
            names.append(e.name);
        // names keeps the order of the archive's entries. That makes this a check of the first
        // entry, and lets the loop below use i both for the name and for read().
        QCOMPARE(names.first(), QStringLiteral("imsmanifest.xml"));
        QVERIFY(names.contains(QStringLiteral("item0001.xml")));
        QVERIFY(names.contains(QStringLiteral("images/item0001/image1.png")));
        for (int i = 0; i < names.size(); ++i) {
            if (!names[i].endsWith(QLatin1String(".xml")))
                continue;
            const QByteArray bytes = reader.read(i, 1 << 20);
            QXmlStreamReader xml(bytes);
            // atEnd() is also true after a parse error, so the loop ends either way and hasError()
            // tells which it was.
            while (!xml.atEnd())
                xml.readNext();
            QVERIFY2(!xml.hasError(), qPrintable(names[i] + QLatin1String(": ") + xml.errorString()));
            // Item bodies hold plain XHTML, without the editor's styles.
            QVERIFY2(!bytes.contains("style="), qPrintable(names[i]));
        }
    }

    void giftEscapesItsSyntax()
    {
        TKVTest test;
        ResetTest(test);
        test.Questions.Enter.append({rtfText(QStringLiteral("a=b {c} ~d #e: f\\g")), linesOf({QStringLiteral("x=y"), QStringLiteral("{z}")})});
        // GIFT puts a title between double colons and starts general feedback with ####, so the
        // name and the hint hold the very marks that delimit them.
        test.Questions.QuestionTable = {{qkEnter, 0, cp(QStringLiteral("name::with colons")), 1, cp(QStringLiteral("####hint#"))}};
        Report out;
        const TKVTest back = importedTest(exported(test, Out::Gift, out));
        QCOMPARE(plainOf(back.Questions.Enter[0].Text), QStringLiteral("a=b {c} ~d #e: f\\g"));
        QCOMPARE(answerLines(back.Questions.Enter[0].Answers), (QStringList{"x=y", "{z}"}));
        QCOMPARE(back.Questions.QuestionTable[0].Comment, QByteArray("name::with colons"));
        QCOMPARE(back.Questions.QuestionTable[0].Hint, QByteArray("####hint#"));
    }
};

// The class is defined in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
KELVRA_REGISTER_TEST(TstRoundTrip)
#include "tst_roundtrip.moc"
