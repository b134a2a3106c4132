/*
 * Draws sets of paper variants from a sample test, writes them as PDF and reads the result back
 * with the poppler tools to compare it with the JSON of the same set and with the test's own right
 * answers. The helpers work out the expected lines and key from the test data alone, so an error
 * in the drawing or the layout can't hide in the expectation. Most cases take the same path:
 * sampleTest, drawPaperSet, writePdf, then a pdftext query. Seeds are fixed, which makes every run
 * see the same variants.
 */
#include "PdfText.h"
#include "SampleQuestions.h"
#include "TestFixtures.h"
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "workshop/core/PaperPdf.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The test structures hold their texts as Windows-1251 bytes, so any Cyrillic put into them goes
// through here first.
QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// Splits before decoding, so the position of a line in the result is its stored index, which the
// printed orders refer to.
QStringList storedTexts(const QByteArray &stored)
{
    QStringList result;
    for (const QByteArray &line : lines::split(stored))
        result.append(cp1251::toUnicode(line));
    return result;
}

// The sample test with every kind, its choices shuffled as its attempts shuffle them.
TKVTest sampleTest()
{
    TKVTest test = makeSampleTest();
    test.Header.Details.ShuffleAnswers = true;
    test.Header.Details.Criteries.Marks = cp(QStringLiteral("Отлично (5)\r\nХорошо (4)\r\nУдовлетворительно (3)\r\nПлохо (2)\r\n"));
    // One threshold fewer than there are marks: 90, 75 and 50 belong to the first three, and the
    // last mark is reached from 0 percent.
    test.Header.Details.Criteries.Thresholds = {90, 75, 50};
    return test;
}

// The lines a question prints in the order of the variant, taken from the test, not the layout.
QStringList storedLinesOf(const TKVTest &test, int row)
{
    // A table row holds only the kind and an index into the list of that kind, so the row number
    // can't be used on those lists directly.
    const TQuestionTableItem &item = test.Questions.QuestionTable[row];
    const TQuestions &q = test.Questions;
    switch (item.Kind) {
    case qkRadio: return storedTexts(q.Radio[item.Index].Answers);
    case qkCheck: return storedTexts(q.Check[item.Index].Answers);
    // Only the right column of a matching question is lettered and shuffled; the left one keeps
    // its numbers and is checked through the JSON.
    case qkSopost: return storedTexts(q.Sopost[item.Index].Right);
    case qkSort: return storedTexts(q.Sort[item.Index].Items);
    default: return {};
    }
}

// Letters for the choices skip ё, й, ъ, ы and ь, which leaves 28 of them, so position must stay
// within 0 to 27.
QString letter(int position)
{
    return QString(QStringLiteral("абвгдежзиклмнопрстуфхцчшщэюя")[position]);
}

// The key a teacher needs for a printed order (stored lines numbered from 1), worked out from
// the test's own right answers.
QString expectedKey(const TKVTest &test, int row, const QVector<int> &order)
{
    const TQuestionTableItem &item = test.Questions.QuestionTable[row];
    const TQuestions &q = test.Questions;
    QStringList parts;
    switch (item.Kind) {
    case qkRadio:
    case qkCheck:
        for (int p = 0; p < order.size(); ++p) {
            const int stored = order[p] - 1;
            if (item.Kind == qkRadio ? stored == q.Radio[item.Index].Right : q.Check[item.Index].Right.value(stored))
                parts.append(letter(p));
        }
        return parts.join(QStringLiteral(", "));
    case qkSopost:
    case qkSort: {
        // A matching question may have more right items than left ones, and the surplus has no
        // partner. With two left items and order {2, 3, 1} the key is "а — 2, в — 1", and б is
        // left out.
        const qsizetype numbered = item.Kind == qkSopost ? lines::count(q.Sopost[item.Index].Left) : order.size();
        for (int p = 0; p < order.size(); ++p) {
            if (order[p] <= numbered)
                parts.append(QStringLiteral("%1 — %2").arg(letter(p)).arg(order[p]));
        }
        return parts.join(QStringLiteral(", "));
    }
    default:
        // A typed answer has no letters to point at, so the key lists every accepted spelling.
        return storedTexts(q.Enter[item.Index].Answers).join(QStringLiteral("; "));
    }
}

// A value that isn't a number becomes 0, which no order counted from 1 contains, so a malformed
// array shows up as a mismatch in the comparison that follows.
QVector<int> intsOf(const QJsonArray &array)
{
    QVector<int> result;
    for (const QJsonValue &value : array)
        result.append(value.toInt());
    return result;
}

QStringList stringsOf(const QJsonArray &array)
{
    QStringList result;
    for (const QJsonValue &value : array)
        result.append(value.toString());
    return result;
}

// The index of the first line from `from` on that starts with `text`, or -1.
qsizetype findLine(const QStringList &lines, const QString &text, qsizetype from)
{
    // A start below zero is raised to 0, so the -1 of a failed search can be passed back in
    // without reading before the list. The line at from itself is also tested, which is why
    // callers that need a later line compare with > or pass from + 1.
    for (qsizetype i = std::max<qsizetype>(from, 0); i < lines.size(); ++i) {
        if (lines[i].startsWith(text))
            return i;
    }
    return -1;
}

// Builds a one-paragraph RTF text with the word "Рисунок" followed by a PNG of the given size in
// pixels. RTF carries the picture as hex digits, and the code page and font charset in the header
// have to agree with the bytes that cp() gives.
QByteArray pictureRtf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    // The image can be saved only into an open device; the buffer then writes straight into png.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0\\fs20 "
           + cp(QStringLiteral("Рисунок")) + " {\\pict\\pngblip\\picw" + QByteArray::number(width) + "\\pich"
           + QByteArray::number(height) + " " + png.toHex() + "}\\par}";
}

}  // namespace

// Every PDF goes into one temporary directory that lives as long as the test object and is removed
// with it.
class PaperVariantsTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the path of the written file, or an empty string if it can't be opened. The file is
    // closed when the method returns, so its bytes are on disk before a poppler tool opens it.
    // Data rows may reuse a name, because opening for writing empties the old file.
    QString writePdf(const TKVTest &test, const PaperSet &set, const PaperPrint &print, const char *name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        writePaperPdf(test, set, print, file);
        return path;
    }

private Q_SLOTS:
    // Qt Test runs this slot before all others and skips them if it fails, so a machine without
    // the tools gives one clear message instead of a failure per PDF.
    void initTestCase()
    {
        QVERIFY2(pdftext::toolsFound(), "the poppler tools are missing: scripts/install-deps.sh installs poppler-utils");
    }

    void theSameSeedAndNumberDrawTheSameVariant()
    {
        const TKVTest test = sampleTest();
        const PaperSet whole = drawPaperSet(test, 1, 4, 4821);
        // The second and third arguments are the first variant number and the count. Variant 3
        // drawn alone must equal the third of four, so one lost variant can be printed again
        // without the rest of its set.
        const PaperSet third = drawPaperSet(test, 3, 1, 4821);
        QCOMPARE(paperSetJson(test, drawPaperSet(test, 1, 4, 4821)), paperSetJson(test, whole));
        QCOMPARE(third.variants.size(), 1);
        QCOMPARE(third.variants[0].number, 3);
        const QJsonArray all = paperSetJson(test, whole).value(QStringLiteral("variants")).toArray();
        QCOMPARE(paperSetJson(test, third).value(QStringLiteral("variants")).toArray()[0], all[2]);
        // A neighbouring seed has to give another set; otherwise the seed printed on paper
        // wouldn't identify it.
        QVERIFY(paperSetJson(test, drawPaperSet(test, 1, 4, 4822)) != paperSetJson(test, whole));
    }

    void randomSourceStaysInItsBounds()
    {
        const RandomSource random = variantRandomSource(7, 1);
        QSet<quint32> seen;
        // 600 draws are far more than six values need, so one missing from seen points to a skewed
        // source and not to chance.
        for (int i = 0; i < 600; ++i) {
            const quint32 value = random(6);
            QVERIFY(value < 6);
            seen.insert(value);
        }
        QCOMPARE(seen.size(), 6);
        // A bound of 1 leaves only 0, and a bound of 0, as an empty list would give, must also
        // return 0.
        QCOMPARE(random(1), 0u);
        QCOMPARE(random(0), 0u);
    }

    // Every variant asks what an attempt asks; the test itself keeps its settings.
    void variantsFollowTheTestsRules()
    {
        const TKVTest test = sampleTest();
        const PaperSet set = drawPaperSet(test, 1, 12, 99);
        // Drawing picks four questions per variant but must not write that choice back into the
        // test.
        QCOMPARE(test.Header.Details.AskCount, quint16(4));
        QSet<QVector<int>> orders;
        bool choicesShuffled = false;
        for (const PaperVariant &variant : set.variants) {
            QVector<int> rows;
            for (const PaperQuestion &question : variant.questions) {
                rows.append(question.row);
                const quint8 kind = test.Questions.QuestionTable[question.row].Kind;
                // Orders inside a PaperQuestion count from 0, while those in the JSON count from
                // 1; {0, 1, 2} therefore means three lines left as stored.
                const QVector<int> stored{0, 1, 2};
                if (kind == qkRadio || kind == qkCheck)
                    choicesShuffled = choicesShuffled || question.answers.order != stored;
                if (kind == qkSort)
                    QVERIFY(question.answers.order != stored);
            }
            QCOMPARE(rows.size(), 4);
            // The set drops repeats, so a size of 4 proves that no question is asked twice within
            // a variant.
            QCOMPARE(QSet<int>(rows.begin(), rows.end()).size(), 4);
            orders.insert(rows);
        }
        QVERIFY(orders.size() > 1);
        QVERIFY(choicesShuffled);
    }

    void markScaleInPointsOfTheVariant_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QVector<int>>("points");
        // Points are the percentage of the total, rounded up: 75 percent of 10 is 7.5 and becomes
        // 8. Of 7 points, 90, 75 and 50 percent are 6.3, 5.25 and 3.5, which become 7, 6 and 4.
        // Rounding down would grant a mark below its threshold.
        QTest::newRow("ten points") << 10 << QVector<int>{9, 8, 5, 0};
        QTest::newRow("seven points, rounded up") << 7 << QVector<int>{7, 6, 4, 0};
        QTest::newRow("no points") << 0 << QVector<int>{0, 0, 0, 0};
    }
    void markScaleInPointsOfTheVariant()
    {
        QFETCH(int, total);
        QFETCH(QVector<int>, points);
        const QVector<PaperMark> scale = paperMarkScale(sampleTest(), total);
        QCOMPARE(scale.size(), 4);
        QCOMPARE(scale[0].mark, QStringLiteral("Отлично (5)"));
        QCOMPARE(scale[3].mark, QStringLiteral("Плохо (2)"));
        for (int i = 0; i < scale.size(); ++i) {
            QCOMPARE(scale[i].percent, QVector<int>({90, 75, 50, 0})[i]);
            QCOMPARE(scale[i].points, points[i]);
        }
    }

    void markScaleOfOddCriteria()
    {
        TKVTest test = sampleTest();
        test.Header.Details.Criteries.Thresholds = {90, 75, 50, 25, 10};  // more than the marks need
        // The number of marks sets the length of the scale, so surplus thresholds are ignored, and
        // without marks there is no scale at all.
        QCOMPARE(paperMarkScale(test, 10).size(), 4);
        test.Header.Details.Criteries.Marks.clear();
        QVERIFY(paperMarkScale(test, 10).isEmpty());
    }

    // These prices are what the key prints in its last column and what a variant's points add up
    // from, so a question that counted 0 would be worth nothing on paper.
    void aPriceOfZeroCountsOne()
    {
        const TKVTest test = sampleTest();
        QCOMPARE(paperPrice(test, 0), 1);
        QCOMPARE(paperPrice(test, 1), 1);
        QCOMPARE(paperPrice(test, 2), 50);
    }

    // The heart of it: the PDF read back holds, per variant, the questions and choices in the
    // JSON's order, and a key that answers them as the test does.
    void pdfAgreesWithTheJsonAndTheTest()
    {
        const TKVTest test = sampleTest();
        const PaperSet set = drawPaperSet(test, 1, 3, 2026);
        const QString pdf = writePdf(test, set, {PaperQuestions | PaperSheets | PaperKey, QPageSize::A4}, "set.pdf");
        // The same PDF is read twice: text serves for headings and choices one after another,
        // layout keeps the columns of a key row together on one line, as the row pattern below
        // needs.
        const QStringList text = pdftext::lines(pdf);
        const QStringList layout = pdftext::lines(pdf, true);
        const QJsonArray variants = paperSetJson(test, set).value(QStringLiteral("variants")).toArray();
        QCOMPARE(variants.size(), 3);

        // The positions at and keyAt only move forward through the document, so a match also
        // proves the order of variants, questions and key rows.
        qsizetype at = 0;
        qsizetype keyAt = findLine(layout, QStringLiteral("Ответы. Вариант 1"), 0);
        QVERIFY(keyAt > 0);
        for (const QJsonValue &v : variants) {
            const QJsonObject variant = v.toObject();
            const int number = variant.value(QStringLiteral("variant")).toInt();
            at = findLine(text, QStringLiteral("Вариант %1").arg(number), at);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("variant %1").arg(number)));
            // The title of the test stands on the line directly above each variant heading.
            QVERIFY(text[at - 1].startsWith(QStringLiteral("Физика: механика")));
            keyAt = findLine(layout, QStringLiteral("Ответы. Вариант %1").arg(number), keyAt);
            QVERIFY(keyAt > 0);
            const QJsonArray questions = variant.value(QStringLiteral("questions")).toArray();
            QCOMPARE(questions.size(), 4);
            for (const QJsonValue &qv : questions) {
                const QJsonObject question = qv.toObject();
                // The JSON counts questions of the test from 1, so 1 is taken off to get the table
                // row; number is the place within the variant and is printed as it is.
                const int row = question.value(QStringLiteral("question")).toInt() - 1;
                const int n = question.value(QStringLiteral("number")).toInt();
                const QString heading = QStringLiteral("%1. %2").arg(n).arg(sampleQuestionTexts()[row]);
                const qsizetype found = findLine(text, heading, at);
                QVERIFY2(found > at, qPrintable(heading));
                at = found;
                // The printed lines are the stored ones in the JSON's order, in that order on paper.
                const QVector<int> order = intsOf(question.value(QStringLiteral("order")).toArray());
                const QStringList stored = storedLinesOf(test, row);
                QStringList printed;
                for (const int o : order)
                    printed.append(stored.value(o - 1));
                // value() gives an empty string for an index outside the list, so a wrong order
                // fails this comparison instead of stopping the run.
                QCOMPARE(stringsOf(question.value(QStringLiteral("lines")).toArray()), printed);
                qsizetype lineAt = at;
                for (int p = 0; p < printed.size(); ++p) {
                    // Both strings are put in by one arg call, so a percent sign in a choice can't
                    // be taken for a placeholder.
                    const qsizetype found = findLine(text, QStringLiteral("%1) %2").arg(letter(p), printed[p]), lineAt);
                    QVERIFY2(found > lineAt, qPrintable(printed[p]));
                    lineAt = found;
                }
                // The key row: number, question of the test, answer, price.
                const QString key = expectedKey(test, row, order);
                // The answer may contain spaces and digits, so the pattern fixes the two numbers
                // in front and the price at the end and leaves the rest to the answer. In "3  5  а
                // — 2, в — 1  1" the answer is "а — 2, в — 1" and the price 1.
                static const QRegularExpression keyRow(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s+(.*\\S)\\s+(-?\\d+)\\s*$"));
                bool matched = false;
                // Starts after the last row matched and passes over lines that aren't key rows or
                // carry another number. Without the move of keyAt, question 1 of variant 2 would
                // be compared with the row of variant 1.
                for (qsizetype i = keyAt + 1; i < layout.size() && !matched; ++i) {
                    const QRegularExpressionMatch m = keyRow.match(layout[i]);
                    if (!m.hasMatch() || m.captured(1).toInt() != n)
                        continue;
                    QCOMPARE(m.captured(2).toInt(), row + 1);
                    QCOMPARE(m.captured(3), key);
                    QCOMPARE(m.captured(4).toInt(), paperPrice(test, row));
                    keyAt = i;
                    matched = true;
                }
                QVERIFY2(matched, qPrintable(key));
            }
        }
        // One sheet per variant, after the variants and before the key.
        qsizetype sheetAt = 0;
        for (int number = 1; number <= 3; ++number) {
            sheetAt = findLine(text, QStringLiteral("Бланк ответов. Вариант %1").arg(number), sheetAt + 1);
            // Here at is still the last question heading of the last variant, so every sheet has
            // to come after all questions.
            QVERIFY(sheetAt > at);
        }
        QVERIFY(findLine(text, QStringLiteral("Отлично (5)"), sheetAt) > sheetAt);
        // The seed must be printed after the last sheet heading, since it's needed to draw the
        // same set again.
        QVERIFY(text.mid(sheetAt).join(QLatin1Char('\n')).contains(QStringLiteral("Номер набора вариантов: 2026")));
    }

    void jsonHoldsTheRightAnswersOfEveryKind()
    {
        const TKVTest test = sampleTest();
        const QJsonObject json = paperSetJson(test, drawPaperSet(test, 5, 2, 11));
        QCOMPARE(json.value(QStringLiteral("test")).toString(), QStringLiteral("Физика: механика"));
        QCOMPARE(json.value(QStringLiteral("seed")).toInt(), 11);
        for (const QJsonValue &v : json.value(QStringLiteral("variants")).toArray()) {
            int total = 0;
            for (const QJsonValue &qv : v.toObject().value(QStringLiteral("questions")).toArray()) {
                const QJsonObject question = qv.toObject();
                const int row = question.value(QStringLiteral("question")).toInt() - 1;
                const QVector<int> order = intsOf(question.value(QStringLiteral("order")).toArray());
                const QStringList right = stringsOf(question.value(QStringLiteral("right")).toArray());
                // The kind is compared with the test before it selects the branch below, so the
                // answers are checked under the right rule.
                QCOMPARE(question.value(QStringLiteral("kind")).toInt(), test.Questions.QuestionTable[row].Kind);
                total += question.value(QStringLiteral("price")).toInt();
                switch (test.Questions.QuestionTable[row].Kind) {
                case qkSopost:
                    QCOMPARE(stringsOf(question.value(QStringLiteral("left")).toArray()),
                             (QStringList{QStringLiteral("Кот"), QStringLiteral("Пёс")}));
                    [[fallthrough]];
                // Right item k belongs to left item k, and sorting items are stored in their right
                // order, so the answer under a letter is the stored number itself: order {3, 1, 2}
                // gives "3", "1", "2". For matching this holds while no right item is left without
                // a partner.
                case qkSort:
                    // Under every letter the number of the item it pairs with, or its place.
                    QCOMPARE(right.size(), order.size());
                    for (int p = 0; p < order.size(); ++p)
                        QCOMPARE(right[p], QString::number(order[p]));
                    break;
                case qkEnter:
                    QCOMPARE(right, (QStringList{QStringLiteral("4"), QStringLiteral("четыре")}));
                    break;
                default:
                    QVERIFY(!right.isEmpty());
                    QCOMPARE(right.join(QStringLiteral(", ")), expectedKey(test, row, order));
                    break;
                }
            }
            // The total of a variant is the sum of its own questions' prices and the base of its
            // mark scale, so variants with different questions can differ in both.
            QCOMPARE(v.toObject().value(QStringLiteral("points")).toInt(), total);
            QCOMPARE(v.toObject().value(QStringLiteral("marks")).toArray().size(), 4);
        }
    }

    // A learner's variant says "стр. 1 из 2" of its own pages, not of the whole set; for printing
    // on both sides every part ends on the back of a sheet, padded with a blank page.
    void pagesAreNumberedWithinEachPart_data()
    {
        QTest::addColumn<bool>("duplex");
        QTest::newRow("one side") << false;
        QTest::newRow("both sides") << true;
    }
    void pagesAreNumberedWithinEachPart()
    {
        QFETCH(bool, duplex);
        TKVTest test = sampleTest();
        // Long enough that a variant takes more than one page, so parts of both parities occur.
        const QVector<TQuestionTableItem> kinds = test.Questions.QuestionTable;
        for (int copy = 0; copy < 6; ++copy)
            test.Questions.QuestionTable += kinds;
        test.Header.Details.QuestionCount = quint16(test.Questions.QuestionTable.size());
        // Both counts follow the enlarged table, so each variant asks every row.
        test.Header.Details.AskCount = test.Header.Details.QuestionCount;
        const PaperPrint print{PaperQuestions | PaperSheets | PaperKey, QPageSize::A4, duplex};
        const QString pdf = writePdf(test, drawPaperSet(test, 1, 3, 5), print, duplex ? "duplex.pdf" : "simplex.pdf");
        const QStringList pages = pdftext::pages(pdf);
        QCOMPARE(pages.size(), pdftext::info(pdf, QStringLiteral("Pages")).toInt());
        const QRegularExpression firstPage(QStringLiteral("стр\\. 1 из (\\d+)"));
        QVector<int> partSizes;
        // Walks part by part, not page by page: the first page of a part tells its size, and i
        // moves on by that many. A part of 3 pages at i = 0 covers pages 0 to 2; printed on both
        // sides it's followed by a blank page 3, and the next part starts at 4.
        for (int i = 0; i < pages.size();) {
            const QRegularExpressionMatch m = firstPage.match(pages[i]);
            QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(pages[i])));
            const int size = m.captured(1).toInt();
            QVERIFY(i + size <= pages.size());
            for (int k = 0; k < size; ++k)
                QVERIFY2(pages[i + k].contains(QStringLiteral("стр. %1 из %2").arg(k + 1).arg(size)), qPrintable(pages[i + k]));
            i += size;
            if (duplex && size % 2 != 0) {
                QVERIFY(i < pages.size());
                QVERIFY2(pages[i].trimmed().isEmpty(), qPrintable(pages[i]));
                ++i;
            }
            partSizes.append(size);
        }
        QCOMPARE(partSizes.size(), 3 + 3 + 1);  // three variants, three sheets, the key
        QStringList sizes;
        for (int n : partSizes)
            sizes.append(QString::number(n));
        // With sizes of one parity only, either the padded or the unpadded path would go untested,
        // so the test data must produce both.
        QVERIFY2(std::any_of(partSizes.begin(), partSizes.end(), [](int n) { return n % 2 == 0; }), qPrintable(sizes.join(' ')));
        QVERIFY2(std::any_of(partSizes.begin(), partSizes.end(), [](int n) { return n % 2 != 0; }), qPrintable(sizes.join(' ')));
        if (duplex)
            QCOMPARE(pages.size() % 2, 0);
    }

    void fontsAreEmbedded()
    {
        const TKVTest test = sampleTest();
        const QString pdf = writePdf(test, drawPaperSet(test, 1, 3, 5), {PaperQuestions | PaperSheets | PaperKey, QPageSize::A4}, "fonts.pdf");
        const QList<QStringList> fonts = pdftext::fonts(pdf);
        QVERIFY(!fonts.isEmpty());
        for (const QStringList &font : fonts) {
            // name, type words..., encoding, emb, sub, uni, object, ID: emb is the fifth from the end.
            QCOMPARE(font.value(font.size() - 5), QStringLiteral("yes"));
            // The third column from the end tells whether the font maps its glyphs to Unicode,
            // without which text can't be reliably searched or copied from the PDF.
            QCOMPARE(font.value(font.size() - 3), QStringLiteral("yes"));
        }
    }

    // Parts are bit flags, carried as int through the test table and combined with |; each text
    // below must appear exactly when its bit is set.
    void onlyTheChosenPartsArePrinted_data()
    {
        QTest::addColumn<int>("parts");
        QTest::newRow("variants") << int(PaperQuestions);
        QTest::newRow("sheets") << int(PaperSheets);
        QTest::newRow("key") << int(PaperKey);
        QTest::newRow("sheets and key") << int(PaperSheets | PaperKey);
    }
    void onlyTheChosenPartsArePrinted()
    {
        QFETCH(int, parts);
        const TKVTest test = sampleTest();
        const QString pdf = writePdf(test, drawPaperSet(test, 1, 2, 5), {parts, QPageSize::A4}, "parts.pdf");
        const QString text = pdftext::pages(pdf).join(QString());
        // The draw for seed 5 must put a question with this prompt into at least one of the two
        // variants, so a change to the drawing can fail this line without any fault in the choice
        // of parts.
        QCOMPARE(text.contains(QStringLiteral("Выберите один ответ.")), bool(parts & PaperQuestions));
        // Looking for variant 2 shows that a chosen part is printed to the end of the set.
        QCOMPARE(text.contains(QStringLiteral("Бланк ответов. Вариант 2")), bool(parts & PaperSheets));
        QCOMPARE(text.contains(QStringLiteral("Ответы. Вариант 2")), bool(parts & PaperKey));
    }

    void paperSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("named");
        QTest::newRow("A4") << int(QPageSize::A4) << QStringLiteral("(A4)");
        QTest::newRow("Letter") << int(QPageSize::Letter) << QStringLiteral("(letter)");
    }
    void paperSizes()
    {
        QFETCH(int, size);
        QFETCH(QString, named);
        const TKVTest test = sampleTest();
        // The size travels through the table as int and is cast back to the Qt type here; poppler
        // names the paper in brackets after its measurements.
        const QString pdf = writePdf(test, drawPaperSet(test, 1, 1, 5), {PaperQuestions, QPageSize::PageSizeId(size)}, "size.pdf");
        QVERIFY2(pdftext::info(pdf, QStringLiteral("Page size")).endsWith(named), qPrintable(pdftext::info(pdf, QStringLiteral("Page size"))));
    }

    // A picture keeps its place in the question; one wider than the page is scaled down whole;
    // the variants print the same picture, which the PDF holds once.
    void picturesArePrintedWholeInTheirQuestion()
    {
        TKVTest test = sampleTest();
        test.Questions.Radio[0].Text = pictureRtf(3000, 200);
        test.Questions.Check[0].Text = pictureRtf(40, 30);
        // With 0 no question is left out, so each variant holds both pictures: 3 variants by 2
        // pictures give the 6 images expected below.
        test.Header.Details.AskCount = 0;
        const QString pdf = writePdf(test, drawPaperSet(test, 1, 3, 5), {PaperQuestions, QPageSize::A4}, "pictures.pdf");
        const QList<QStringList> images = pdftext::images(pdf);
        QCOMPARE(images.size(), 6);
        QSet<QString> objects;
        // Column 10 of the image list is the PDF object number. Six uses of two objects show that
        // a picture is stored once however often it's drawn.
        for (const QStringList &image : images)
            objects.insert(image.value(10));
        QCOMPARE(objects.size(), 2);
        for (const QStringList &image : images) {
            if (image.value(3) != QLatin1String("3000"))
                continue;
            // 3000 pixels across at most the 170 mm of the body: at least 448 pixels an inch.
            QVERIFY2(image.value(12).toInt() >= 448, qPrintable(image.join(QLatin1Char(' '))));
        }
        QCOMPARE(pdftext::lines(pdf).filter(QStringLiteral("Рисунок")).size(), 6);
    }

    // A long variant goes on over pages, every question whole and every page numbered.
    void aLongVariantGoesOverPages()
    {
        TKVTest test = sampleTest();
        // The questions of other kinds stay in the test but no row points to them any more, so
        // they can't be drawn.
        test.Questions.QuestionTable.clear();
        test.Questions.Radio.clear();
        for (int i = 0; i < 60; ++i) {
            test.Questions.Radio.append({cp(QStringLiteral("{\\rtf1\\ansi\\ansicpg1251 Вопрос номер %1\\par}").arg(i + 1)), 0,
                                         cp(QStringLiteral("да\r\nнет\r\nне знаю\r\n"))});
            test.Questions.QuestionTable.append({qkRadio, quint16(i), {}, 1, {}});
        }
        test.Header.Details.QuestionCount = 60;
        test.Header.Details.AskCount = 0;
        const QString pdf = writePdf(test, drawPaperSet(test, 1, 1, 5), {PaperQuestions | PaperSheets | PaperKey, QPageSize::A4}, "long.pdf");
        const QStringList pages = pdftext::pages(pdf);
        // The pages of the variant, its sheet and its key are counted together here.
        QVERIFY(pages.size() >= 6);
        int questions = 0;
        for (const QString &page : pages) {
            // A question and its three choices stay on one page.
            const int here = int(page.count(QRegularExpression(QStringLiteral("^\\d+\\. Вопрос номер"),
                                                               QRegularExpression::MultilineOption)));
            QCOMPARE(int(page.count(QStringLiteral("в) "))), here);
            questions += here;
        }
        QCOMPARE(questions, 60);
        const QString key = pdftext::pages(pdf, true).join(QString());
        // The line break in front of the number keeps question 1 from matching inside 11 or 21.
        // The letter may be any of the three, because the choices are shuffled.
        for (int n = 1; n <= 60; ++n)
            QVERIFY(key.contains(QRegularExpression(QStringLiteral("\\n\\s*%1\\s+\\d+\\s+[абв]\\s+1\\s*\\n").arg(n))));
    }
};

KELVRA_REGISTER_TEST(PaperVariantsTest)
#include "tst_core_paperpdf.moc"
