/*
 * Exercises the path from a stored test to its paper copy: a row order is chosen, the questions at
 * those rows are laid out with their answers, and the result is written as one RTF document. The
 * helpers build tests in memory and read the RTF back as plain paragraphs or as a QTextDocument,
 * so the cases judge what a reader would see rather than raw RTF bytes. Randomness comes in
 * through a RandomSource, either seeded or returning a fixed draw, which makes every case
 * repeatable.
 */
#include "TestRunner.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "richtext/RichText.h"
#include "workshop/core/PaperExport.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

namespace {

const QString kAnswerLine = QStringLiteral("Ответ: ______________________________");

// Question and answer texts are stored in cp1251, so Cyrillic literals have to pass through here
// before they go into a test.
QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// A question text as a rich-edit control stores it.
QByteArray richEditRtf(const QByteArray &body)
{
    // The header declares code page 1251, so any Cyrillic in the body must already be in that
    // encoding. The line breaks around the closing brace are part of the sample, because the
    // export has to cope with them when it joins texts.
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\r\n\\f0\\fs20 " + body
           + "\\par\r\n}\r\n";
}

// The picture is one flat colour, so a single pixel is enough to recognise it later. The 4 by 3
// size is repeated in the RTF picture header and must follow the image if that changes.
QByteArray pngPictureRtf(Qt::GlobalColor colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw4\\pich3 " + png.toHex() + "}";
}

// Keeps three things in step: the record in the list of its kind, the table entry pointing at it,
// and QuestionCount. The index is taken before the append, so it is the new record's own position.
void addQuestion(TKVTest &test, quint8 kind, const QByteArray &text, const QByteArray &answers = {})
{
    TQuestions &q = test.Questions;
    TQuestionTableItem item;
    item.Kind = kind;
    switch (kind) {
    case qkRadio:
        item.Index = quint16(q.Radio.size());
        q.Radio.append({text, 0, answers});
        break;
    case qkCheck:
        item.Index = quint16(q.Check.size());
        // One flag for each answer line: "2\r\n3\r\n4\r\n" gives three, all false. Tests that need
        // a key set the flags afterwards.
        q.Check.append({text, answers, QVector<bool>(lines::count(answers), false)});
        break;
    case qkEnter:
        item.Index = quint16(q.Enter.size());
        q.Enter.append({text, answers});
        break;
    case qkSopost:
        item.Index = quint16(q.Sopost.size());
        // Both sides get the same lines, so line i on the left belongs to line i on the right. A
        // test that must tell the sides apart replaces Right itself.
        q.Sopost.append({text, answers, answers});
        break;
    // Any kind without a case of its own lands in the ordering list, though the table entry keeps
    // the kind it was given.
    default:
        item.Index = quint16(q.Sort.size());
        q.Sort.append({text, answers});
        break;
    }
    q.QuestionTable.append(item);
    test.Header.Details.QuestionCount = quint16(q.QuestionTable.size());
}

TKVTest emptyTest()
{
    TKVTest test;
    ResetTest(test);
    return test;
}

// Plain text of the exported document, one entry per paragraph.
QStringList paragraphs(const QByteArray &rtf)
{
    // A text ending in "\r\n" splits into one extra empty entry, which is dropped below. Just that
    // one goes; the other blank paragraphs stay, because the spacing after a question is tested
    // too.
    QStringList result = richtext::rtfPlainText(rtf).split(QStringLiteral("\r\n"));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

// Removes the blank space left for answers. An entry such as "2. " has a trailing space, so it
// isn't empty and stays.
QStringList nonEmpty(const QStringList &list)
{
    QStringList result;
    for (const QString &s : list) {
        if (!s.isEmpty())
            result.append(s);
    }
    return result;
}

// Five single-line questions "Вопрос 1" .. "Вопрос 5" of the typed-answer kind.
TKVTest numberedTest(quint16 ask, bool shuffle)
{
    // Each question carries its own number in its text, so the printed text shows which stored row
    // it came from. An ask count of 0 stands for all the questions.
    TKVTest test = emptyTest();
    for (int i = 1; i <= 5; ++i)
        addQuestion(test, qkEnter, richEditRtf(cp(QStringLiteral("Вопрос %1").arg(i))), "x\r\n");
    test.Header.Details.AskCount = ask;
    test.Header.Details.ShuffleQuestions = shuffle;
    return test;
}

RandomSource seeded(quint32 seed)
{
    // The generator is held by a shared pointer, so copies of the returned source go on with one
    // sequence instead of each restarting it. Calling seeded() again with the same seed starts the
    // sequence over.
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](quint32 bound) { return generator->bounded(bound); };
}

// The paper copy of the questions at the given rows, choice variants as stored.
QByteArray exportRtf(const TKVTest &test, const QVector<int> &rows, const RandomSource &random, bool answerKey = false)
{
    // Any random draws are made during the layout, before the RTF is built. The false keeps choice
    // variants in stored order, so their expected letters can be written down directly.
    return buildExportRtf(test, layoutPaperQuestions(test, rows, random, false), answerKey);
}

}  // namespace

class PaperExportTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allQuestionsInTestOrderNumberedWithTheirAnswers()
    {
        TKVTest test = emptyTest();
        addQuestion(test, qkEnter, richEditRtf(cp(QStringLiteral("Первый вопрос"))), "1\r\n");
        addQuestion(test, qkRadio, richEditRtf(cp(QStringLiteral("Столица России?"))),
                    cp(QStringLiteral("Тверь\r\nМосква\r\nПсков\r\n")));
        addQuestion(test, qkCheck, richEditRtf(cp(QStringLiteral("Чётные числа"))), "2\r\n3\r\n4\r\n");

        const QVector<int> order = exportAllOrder(test);
        QCOMPARE(order, (QVector<int>{0, 1, 2}));
        const QStringList text = paragraphs(exportRtf(test, order, seeded(1)));
        QCOMPARE(nonEmpty(text), (QStringList{QStringLiteral("1. Первый вопрос"), kAnswerLine,
                                              QStringLiteral("2. Столица России?"), QStringLiteral("а) Тверь"),
                                              QStringLiteral("б) Москва"), QStringLiteral("в) Псков"),
                                              QStringLiteral("3. Чётные числа"), QStringLiteral("а) 2"),
                                              QStringLiteral("б) 3"), QStringLiteral("в) 4")}));
        // Every question is followed by blank paragraphs for the answer.
        QCOMPARE(text.indexOf(QStringLiteral("2. Столица России?")), text.indexOf(kAnswerLine) + 3);
    }

    void formattingOfEachQuestionIsKept()
    {
        TKVTest test = emptyTest();
        addQuestion(test, qkEnter, richEditRtf("plain {\\b bold} tail"), "1\r\n");
        addQuestion(test, qkEnter, richEditRtf("{\\i italic} words"), "1\r\n");
        // This text has no code page and no line breaks, and its formatting belongs to the
        // paragraph rather than to characters. The number has to join that paragraph without
        // resetting its alignment.
        addQuestion(test, qkEnter, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\qc centred\\par}", "1\r\n");

        QTextDocument doc;
        richtext::readRtf(exportRtf(test, exportAllOrder(test), seeded(1)), doc);
        QStringList bold, italic;
        bool centred = false;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            if (block.text() == QLatin1String("3. centred"))
                centred = block.blockFormat().alignment().testFlag(Qt::AlignHCenter);
            // A fragment is a run of characters with one format. Since the lists must match
            // exactly, bold that spilled into " tail" or into the next question would fail as
            // surely as bold that was lost.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().fontWeight() == QFont::Bold)
                    bold.append(it.fragment().text());
                if (it.fragment().charFormat().fontItalic())
                    italic.append(it.fragment().text());
            }
        }
        QCOMPARE(bold, QStringList{QStringLiteral("bold")});
        QCOMPARE(italic, QStringList{QStringLiteral("italic")});
        QVERIFY(centred);
    }

    // Each picture must still lead to its own image after the texts are joined. If both ended up
    // under one resource name, the same colour would be found twice.
    void picturesOfDifferentQuestionsStayApart()
    {
        TKVTest test = emptyTest();
        addQuestion(test, qkEnter, richEditRtf("red " + pngPictureRtf(Qt::red)), "1\r\n");
        addQuestion(test, qkEnter, richEditRtf("blue " + pngPictureRtf(Qt::blue)), "1\r\n");

        QTextDocument doc;
        richtext::readRtf(exportRtf(test, exportAllOrder(test), seeded(1)), doc);
        QList<QRgb> colours;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // An image sits in the text as a character whose format holds a resource name. For
                // ordinary text the conversion gives an invalid format, and the fragment is
                // skipped.
                const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                if (!image.isValid())
                    continue;
                const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
                // The document may hold the resource as a decoded image or as the encoded bytes,
                // so the bytes are tried when the first form comes out null.
                QImage picture = resource.value<QImage>();
                if (picture.isNull())
                    picture = QImage::fromData(resource.toByteArray());
                QVERIFY(!picture.isNull());
                // pixel() returns the alpha in the top byte, so opaque red reads 0xFFFF0000; the
                // mask leaves 0xFF0000 to compare.
                colours.append(picture.pixel(0, 0) & 0xFFFFFF);
            }
        }
        QCOMPARE(colours, (QList<QRgb>{0xFF0000, 0x0000FF}));
    }

    // Any stored text joins cleanly, whatever its last bytes are.
    void storedTextEndings_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("rich-edit") << richEditRtf("Текст");
        QTest::newRow("no line breaks") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 Текст\\par}");
        QTest::newRow("no paragraph mark") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 Текст}");
        // The zero byte is built as an array of length one, because a zero inside a string literal
        // would be taken as its end.
        QTest::newRow("trailing zero") << richEditRtf("Текст") + QByteArray(1, '\0');
        QTest::newRow("shorter than the cut") << QByteArray("{\\rtf1 Текст}");
        QTest::newRow("ending with a table") << QByteArray("{\\rtf1\\ansi\\ansicpg1251\\trowd\\cellx2000\\intbl Текст\\cell\\row}");
        QTest::newRow("empty") << QByteArray();
    }

    void storedTextEndings()
    {
        QFETCH(QByteArray, rtf);
        // The data rows contain the word as UTF-8 source bytes. It is swapped for its cp1251 form
        // here, in one place, before the text is stored.
        rtf.replace("Текст", cp(QStringLiteral("Текст")));
        const bool hasText = !rtf.isEmpty();
        TKVTest test = emptyTest();
        // The tested text stands between two ordinary ones, so a bad join on either side would
        // damage a neighbour and show up in the comparison.
        addQuestion(test, qkEnter, richEditRtf(cp(QStringLiteral("До"))), "1\r\n");
        addQuestion(test, qkEnter, rtf, "1\r\n");
        addQuestion(test, qkEnter, richEditRtf(cp(QStringLiteral("После"))), "1\r\n");

        const QByteArray joined = exportRtf(test, exportAllOrder(test), seeded(1));
        QVERIFY(joined.startsWith("{\\rtf1"));
        QVERIFY(joined.trimmed().endsWith('}'));
        // A text that starts with a table has its number on a line of its own above it.
        QStringList second{hasText ? QStringLiteral("2. Текст") : QStringLiteral("2. ")};
        // The empty row still prints its number, as "2. ", while a table pushes its text into an
        // entry of its own, which makes two entries instead of one.
        if (rtf.contains("\\trowd"))
            second = QStringList{QStringLiteral("2. "), QStringLiteral("Текст")};
        const QStringList expected = QStringList{QStringLiteral("1. До"), kAnswerLine} + second
                                     + QStringList{kAnswerLine, QStringLiteral("3. После"), kAnswerLine};
        QCOMPARE(nonEmpty(paragraphs(joined)), expected);
    }

    // Every kind brings what a learner needs on paper, and its key in the letters printed.
    void everyKindBringsItsAnswers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVector<int>>("order");
        const QStringList lettered{QStringLiteral("а) альфа"), QStringLiteral("б) бета"), QStringLiteral("в) гамма")};
        const QVector<int> asStored{0, 1, 2};
        // Place i on paper holds stored line drawn[i], so 1, 2, 0 prints the second, third and
        // first lines.
        const QVector<int> drawn{1, 2, 0};
        QTest::newRow("single choice") << int(qkRadio) << lettered << QStringLiteral("б") << asStored;
        QTest::newRow("multiple choice") << int(qkCheck) << lettered << QStringLiteral("а, в") << asStored;
        // The left side keeps its order and the right side is moved. АЛЬФА is printed third, at в,
        // so the key for the first item is "1 — в"; БЕТА is at а and ГАММА at б.
        QTest::newRow("matching")
            << int(qkSopost)
            << QStringList{QStringLiteral("1. альфа\tа) БЕТА"), QStringLiteral("2. бета\tб) ГАММА"),
                           QStringLiteral("3. гамма\tв) АЛЬФА")}
            << QStringLiteral("1 — в; 2 — а; 3 — б") << drawn;
        // Nothing is lettered here, so the key lists the accepted answers themselves and the order
        // is empty.
        QTest::newRow("typed answer") << int(qkEnter) << QStringList{kAnswerLine} << QStringLiteral("альфа; бета; гамма")
                                      << QVector<int>();
        // The key gives the printed letters in the correct sequence. The stored order is the
        // solution, and альфа, бета, гамма were printed at в, а, б.
        QTest::newRow("ordering")
            << int(qkSort) << QStringList{QStringLiteral("а) бета"), QStringLiteral("б) гамма"), QStringLiteral("в) альфа")}
            << QStringLiteral("в, а, б") << drawn;
    }
    void everyKindBringsItsAnswers()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, printed);
        QFETCH(QString, key);
        QFETCH(QVector<int>, order);
        TKVTest test = emptyTest();
        const QByteArray items = cp(QStringLiteral("альфа\r\nбета\r\nгамма\r\n"));
        addQuestion(test, quint8(kind), richEditRtf(cp(QStringLiteral("Вопрос"))), items);
        // The test holds one question, so at most one of these lists has a record. Right is
        // zero-based for single choice, which makes 1 the letter б. Ordering needs no setup, since
        // its stored order is already the key.
        if (!test.Questions.Radio.isEmpty())
            test.Questions.Radio[0].Right = 1;
        if (!test.Questions.Check.isEmpty())
            test.Questions.Check[0].Right = {true, false, true};
        if (!test.Questions.Sopost.isEmpty())
            test.Questions.Sopost[0].Right = cp(QStringLiteral("АЛЬФА\r\nБЕТА\r\nГАММА\r\n"));
        // A source that always draws 0 prints the stored lines 2, 3, 1.
        const RandomSource first = [](quint32) { return 0u; };
        const QStringList expected = QStringList{QStringLiteral("1. Вопрос")} + printed
                                     + QStringList{QStringLiteral("Ответы"), QStringLiteral("1. ") + key};
        QCOMPARE(nonEmpty(paragraphs(exportRtf(test, exportAllOrder(test), first, true))), expected);
        // The source keeps no state, so this second layout draws the same as the export above and
        // can be held to the same key.
        const PaperAnswers answers = layoutPaperAnswers(test, 0, first, false);
        QCOMPARE(answers.key, key);
        QCOMPARE(answers.order, order);
    }

    // A shuffle that leaves the lines solved is drawn again, and moved on by one place if the source
    // keeps drawing it; lines that all read the same can't be anything but solved and are printed
    // as they are.
    void orderingAndMatchingAreNeverPrintedSolved_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<bool>("canDiffer");
        // Two lines have one unsolved arrangement, so a plain shuffle would often print them
        // solved within the fifty seeds below.
        QTest::newRow("ordering, two lines") << int(qkSort) << QByteArray("1\r\n2\r\n") << true;
        QTest::newRow("ordering, three lines") << int(qkSort) << QByteArray("1\r\n2\r\n3\r\n") << true;
        // Swapping the two equal lines changes the order but not what is read, so "solved" has to
        // be judged by the text of the lines and not by their positions.
        QTest::newRow("ordering, a repeated line") << int(qkSort) << QByteArray("1\r\n1\r\n2\r\n") << true;
        QTest::newRow("ordering, all the same") << int(qkSort) << QByteArray("1\r\n1\r\n") << false;
        QTest::newRow("ordering, one line") << int(qkSort) << QByteArray("1\r\n") << false;
        QTest::newRow("matching, two pairs") << int(qkSopost) << QByteArray("1\r\n2\r\n") << true;
        QTest::newRow("matching, all the same") << int(qkSopost) << QByteArray("1\r\n1\r\n1\r\n") << false;
    }
    void orderingAndMatchingAreNeverPrintedSolved()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, items);
        QFETCH(bool, canDiffer);
        TKVTest test = emptyTest();
        addQuestion(test, quint8(kind), richEditRtf("q"), items);
        QStringList solved;
        // Builds the lines as a solved print would show them, "а) 1", "б) 2" and so on. The items
        // are plain digits, so Latin-1 is enough to decode them.
        for (qsizetype i = 0; i < lines::count(items); ++i)
            solved.append(variantLetter(int(i)) + QStringLiteral(") ") + QString::fromLatin1(lines::split(items)[i]));
        for (quint32 seed = 0; seed < 50; ++seed) {
            const PaperAnswers answers = layoutPaperAnswers(test, 0, seeded(seed), false);
            // Ordering shows its shuffled lines as variants, while matching shuffles the right
            // list.
            const QStringList shown = kind == qkSort ? answers.variants : answers.right;
            QCOMPARE(shown.size(), solved.size());
            // Works both ways: lines that can differ must differ for every seed, and lines that
            // can't must equal the solved print.
            QCOMPARE(shown != solved, canDiffer);
        }
        // A source that always draws the last place leaves every shuffle as stored.
        const RandomSource asStored = [](quint32 bound) { return bound - 1; };
        // Drawing again gives the same result forever with this source, so a layout without the
        // fallback would never finish. Moving 1, 1, 2 on by one place gives 2, 1, 1 or 1, 2, 1,
        // and both read differently from the stored lines.
        const PaperAnswers answers = layoutPaperAnswers(test, 0, asStored, false);
        QCOMPARE((kind == qkSort ? answers.variants : answers.right) != solved, canDiffer);
    }

    // Choice variants stay as stored unless the export asks as an attempt would.
    void choiceVariantsAreShuffledOnlyWhenAsked()
    {
        TKVTest test = emptyTest();
        addQuestion(test, qkCheck, richEditRtf("q"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
        const QStringList stored{"а) 1", "б) 2", "в) 3", "г) 4", "д) 5", "е) 6"};
        QSet<QStringList> seen;
        for (quint32 seed = 0; seed < 10; ++seed) {
            QCOMPARE(layoutPaperAnswers(test, 0, seeded(seed), false).variants, stored);
            seen.insert(layoutPaperAnswers(test, 0, seeded(seed), true).variants);
        }
        // A single shuffle may happen to return the stored order, so the test asks for more than
        // one arrangement over ten seeds instead of a change at each seed.
        QVERIFY(seen.size() > 1);
    }

    void variantLetters_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("letter");
        QTest::newRow("first") << 0 << QStringLiteral("а");
        // Nine letters, а to и without ё, fill positions 0 to 8, and й is passed over, so position
        // 9 is к.
        QTest::newRow("no ё or й") << 9 << QStringLiteral("к");
        QTest::newRow("last letter") << 27 << QStringLiteral("я");
        // The letters run out after position 27. From there the one-based number is printed, so
        // position 28 gives "29".
        QTest::newRow("past the alphabet") << 28 << QStringLiteral("29");
    }
    void variantLetters()
    {
        QFETCH(int, position);
        QFETCH(QString, letter);
        QCOMPARE(variantLetter(position), letter);
    }

    void noKeyUnlessAsked()
    {
        TKVTest test = numberedTest(0, false);
        QVERIFY(!paragraphs(exportRtf(test, exportAllOrder(test), seeded(1))).contains(QStringLiteral("Ответы")));
    }

    void selectionHoldsTheAskedQuestionsOnly()
    {
        TKVTest test = numberedTest(2, true);
        // The test is passed as a modifiable object because the selection can write the ask count
        // back into it.
        const QVector<int> order = exportSelectionOrder(test, seeded(7));
        QCOMPARE(order.size(), 2);
        QVERIFY(order[0] != order[1]);
        const QStringList text = nonEmpty(paragraphs(exportRtf(test, order, seeded(7))));
        // The leading number is the place in the selection, while the number in the text is the
        // stored row plus one, so the two may differ on the same line.
        QCOMPARE(text, (QStringList{QStringLiteral("1. Вопрос %1").arg(order[0] + 1), kAnswerLine,
                                    QStringLiteral("2. Вопрос %1").arg(order[1] + 1), kAnswerLine}));
    }

    // A drawn variant asks what an attempt asks and shuffles choice variants only when the test does.
    void drawnVariantFollowsTheTestsRules_data()
    {
        QTest::addColumn<bool>("shuffleAnswers");
        QTest::newRow("answers shuffled") << true;
        QTest::newRow("answers as stored") << false;
    }
    void drawnVariantFollowsTheTestsRules()
    {
        QFETCH(bool, shuffleAnswers);
        TKVTest test = numberedTest(3, true);
        // These choice questions take rows 5 to 7, after the five typed ones, and show whether
        // variants were shuffled.
        for (int i = 0; i < 3; ++i)
            addQuestion(test, qkCheck, richEditRtf("q"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
        // Zero asks for everything, so all eight questions appear and each seed gives three choice
        // questions to look at.
        test.Header.Details.AskCount = 0;
        test.Header.Details.ShuffleAnswers = shuffleAnswers;
        bool shuffled = false;
        for (quint32 seed = 0; seed < 5; ++seed) {
            // Drawing can change the ask count, so both draws start from fresh copies of the same
            // test.
            TKVTest drawnFrom = test;
            const QVector<PaperQuestion> variant = drawPaperVariant(drawnFrom, seeded(seed));
            QCOMPARE(variant.size(), test.Questions.QuestionTable.size());
            // The same source draws the same rows as the attempt's generator.
            TKVTest generatedFrom = test;
            // A new source with the same seed starts at the same point. The rows can match only if
            // they take their draws before any answer shuffling uses the source.
            const QVector<int> rows = exportSelectionOrder(generatedFrom, seeded(seed));
            for (int i = 0; i < variant.size(); ++i) {
                QCOMPARE(variant[i].row, rows[i]);
                // The flag gathers over five seeds and three choice questions, so one shuffle that
                // happens to keep the stored order does no harm. When shuffling is off, a single
                // changed order is enough to fail.
                if (test.Questions.QuestionTable[variant[i].row].Kind == qkCheck)
                    shuffled = shuffled || variant[i].answers.order != QVector<int>{0, 1, 2, 3, 4, 5};
            }
        }
        QCOMPARE(shuffled, shuffleAnswers);
    }

    void rowsOutsideTheTableAreLeftOut()
    {
        const TKVTest test = numberedTest(0, false);
        // The table has rows 0 to 4, so -1 and 5 lie just outside its two ends. The rows that
        // remain keep the order they were asked for.
        const QVector<PaperQuestion> questions = layoutPaperQuestions(test, {-1, 1, 5, 3}, seeded(1), false);
        QCOMPARE(questions.size(), 2);
        QCOMPARE(questions[0].row, 1);
        QCOMPARE(questions[1].row, 3);
    }

    void selectionWithoutShufflingTakesTheFirstQuestions()
    {
        TKVTest test = numberedTest(3, false);
        QCOMPARE(exportSelectionOrder(test, seeded(1)), (QVector<int>{0, 1, 2}));
    }

    void selectionStoresTheAskedCount()
    {
        TKVTest test = numberedTest(0, true);
        const QVector<int> order = exportSelectionOrder(test, seeded(3));
        // An ask count of 0 has been replaced by the real number of questions, 5, in the test
        // itself. QCOMPARE needs both sides to have one type, hence the cast.
        QCOMPARE(test.Header.Details.AskCount, quint16(5));
        // The order is random, so the rows are compared as sets.
        QCOMPARE(QSet<int>(order.begin(), order.end()), (QSet<int>{0, 1, 2, 3, 4}));
    }

    void successiveSelectionsGiveDifferentVariants()
    {
        TKVTest test = numberedTest(5, true);
        // Both selections must share this one source. Two sources with the same seed would draw
        // the same order twice, and the variants would be equal.
        const RandomSource random = seeded(2024);
        const QVector<int> first = exportSelectionOrder(test, random);
        const QVector<int> second = exportSelectionOrder(test, random);
        // All five questions are asked, so the variants can differ in order but not in content.
        QCOMPARE(QSet<int>(first.begin(), first.end()), QSet<int>(second.begin(), second.end()));
        QVERIFY(first != second);
        QVERIFY(paragraphs(exportRtf(test, first, random)) != paragraphs(exportRtf(test, second, random)));
    }

    void noQuestionsGiveAnEmptyDocument()
    {
        const TKVTest test = emptyTest();
        // With no rows to lay out, the export must still return an RTF document and not an empty
        // byte array.
        const QByteArray rtf = exportRtf(test, exportAllOrder(test), seeded(1));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(nonEmpty(paragraphs(rtf)).isEmpty());
    }
};

KELVRA_REGISTER_TEST(PaperExportTest)
#include "tst_core_export.moc"
