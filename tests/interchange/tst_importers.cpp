/*
 * Runs the importer on sample files and on small sources written in the tests, and checks the
 * questions, prices, hints and notes that come out. Helpers build Moodle XML and QTI text,
 * importedTest turns bytes into a test and a report, and refusalOf gives the error when nothing
 * could be imported. Two numberings run side by side: notes carry a question's place in the
 * source, skipped ones included, while QuestionTable holds imported questions alone and starts at
 * 0. Details the test can't keep, such as answer weights, are expected as notes.
 */
#include "InterchangeFixtures.h"
#include "TestRunner.h"

#include <QRandomGenerator>

using namespace fixtures;
using interchange::Format;
using interchange::NoteKind;
using interchange::Report;

namespace {

// The name serves twice, as the name and as the question text with a question mark. The
// three-argument arg() fills the markers in one pass, so a percent sign followed by digits inside
// inner isn't taken for a marker.
QString moodleQuestion(const QString &type, const QString &name, const QString &inner)
{
    return QStringLiteral("<question type=\"%1\"><name><text>%2</text></name>"
                          "<questiontext format=\"html\"><text><![CDATA[<p>%2?</p>]]></text></questiontext>%3</question>")
        .arg(type, name, inner);
}

// toUtf8 matches the encoding named in the header.
QByteArray quiz(const QString &questions)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>") + questions + QStringLiteral("</quiz>")).toUtf8();
}

// The number goes in first, leaving %2 and %3 for the two strings. A feedback element is written
// even when feedback is empty, so the importer must not take an empty one for feedback;
// moodleXmlKinds checks that on its first question.
QString answer(double fraction, const QString &text, const QString &feedback = {})
{
    return QStringLiteral("<answer fraction=\"%1\" format=\"html\"><text>%2</text><feedback><text>%3</text></feedback></answer>")
        .arg(fraction).arg(text, feedback);
}

// declaration lands before the item body and body after the fixed paragraph, so imported texts
// begin with Question text.
QByteArray qtiItem(const QString &declaration, const QString &body, const QString &title = QStringLiteral("Item"))
{
    return QStringLiteral("<?xml version=\"1.0\"?><assessmentItem xmlns=\"http://www.imsglobal.org/xsd/imsqti_v2p2\" "
                          "identifier=\"i\" title=\"%1\">%2<itemBody><p>Question text</p>%3</itemBody></assessmentItem>")
        .arg(title, declaration, body)
        .toUtf8();
}

}  // namespace

// Files as Moodle and QTI tools write them, and each reader's rules on small files of its own.
class TstImporters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatIsRecognised_data()
    {
        // Auto as the expected format means not recognised.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Format>("format");
        QTest::newRow("gift") << readFixture(QStringLiteral("moodle-questions.gift.txt")) << Format::Gift;
        QTest::newRow("aiken") << readFixture(QStringLiteral("moodle-questions.aiken.txt")) << Format::Aiken;
        QTest::newRow("moodle xml") << readFixture(QStringLiteral("moodle-nested-categories.xml")) << Format::MoodleXml;
        QTest::newRow("qti item") << readFixture(QStringLiteral("qtiworks-choice.xml")) << Format::Qti;
        // The four signature bytes are enough: what follows isn't an archive, so detection can't
        // depend on opening it.
        QTest::newRow("zip") << QByteArray("PK\x03\x04rest") << Format::Qti;
        // An XML header alone doesn't make a Moodle or QTI file.
        QTest::newRow("other xml") << QByteArray("<?xml version=\"1.0\"?><html/>") << Format::Auto;
        QTest::newRow("plain text") << QByteArray("just words") << Format::Auto;
    }

    void formatIsRecognised()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Format, format);
        QCOMPARE(interchange::detectFormat(bytes), format);
    }

    void unknownFormatIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(interchange::ImportError, importedTest("just words"));
    }

    // What brings no question is refused as a whole rather than imported as an empty test; bytes
    // that are no text are no GIFT, braces or not.
    void nothingUsableIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Format>("format");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("notes");
        QByteArray random(4096, '\0');
        QRandomGenerator generator(37);
        for (char &c : random)
            c = char(generator.bounded(256));
        random[0] = 'x';  // not the start of a zip
        // Without braces in the data the row would say nothing about braces being mistaken for
        // GIFT.
        QVERIFY(random.contains('{') && random.contains('}'));
        QTest::newRow("random bytes") << random << Format::Auto << int(interchange::ImportError::UnknownFormat) << 0;
        QTest::newRow("random bytes named GIFT") << random << Format::Gift << int(interchange::ImportError::UnknownFormat) << 0;
        // Three questions, three skip notes: empty braces are an essay, text without braces a
        // description, and # opens a numerical answer.
        QTest::newRow("gift of an essay and a description")
            << QByteArray("::E::Tell us.{}\n\nJust a text\n\n::N::Number?{#3:1}") << Format::Auto
            << int(interchange::ImportError::NoQuestions) << 3;
        // An empty quiz is a known format, so the reason is NoQuestions, with no question to write
        // a note about.
        QTest::newRow("empty quiz") << quiz({}) << Format::Auto << int(interchange::ImportError::NoQuestions) << 0;
        QTest::newRow("questions without a right answer")
            << quiz(moodleQuestion("multichoice", "none", answer(0, "a") + answer(0, "b"))) << Format::Auto
            << int(interchange::ImportError::NoQuestions) << 1;
    }

    void nothingUsableIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Format, format);
        QFETCH(int, reason);
        QFETCH(int, notes);
        const std::optional<interchange::ImportError> refusal = refusalOf(bytes, format);
        QVERIFY(refusal);
        QCOMPARE(int(refusal->reason()), reason);
        QCOMPARE(refusal->notes().size(), notes);
        // The notes of a refusal must explain missing questions, not details lost from imported
        // ones.
        for (const interchange::Note &n : refusal->notes())
            QVERIFY(interchange::isSkip(n.kind));
    }

    void moodleGiftFixture()
    {
        Report report;
        const TKVTest test = importedTest(readFixture(QStringLiteral("moodle-questions.gift.txt")), &report);
        // Seven imported and two skipped make nine questions in the source. Skipping 1 and 5
        // shifts the rows: question 2 is row 0, question 3 is row 1, and question 7 is row 4.
        QCOMPARE(report.counts[qkRadio], 4);
        QCOMPARE(report.counts[qkCheck], 1);
        QCOMPARE(report.counts[qkSopost], 1);
        QCOMPARE(report.counts[qkEnter], 1);
        QCOMPARE(report.skipped(), 2);
        QVERIFY(hasNote(report, 1, NoteKind::Unsupported));  // essay
        QVERIFY(hasNote(report, 5, NoteKind::Unsupported));  // numerical
        QVERIFY(hasNote(report, 2, NoteKind::UnpairedDropped));  // "-> Chat"
        QVERIFY(hasNote(report, 6, NoteKind::PartialDropped));  // Cat at 50 %
        // Equal shares say no more than right or wrong, so nothing is lost; compare 50, 25 and 25
        // in moodleXmlKinds.
        QVERIFY(!hasNote(report, 4, NoteKind::WeightsDropped));  // 50 % and 50 %

        const TQuestions &q = test.Questions;
        QCOMPARE(q.QuestionTable[0].Kind, quint8(qkSopost));
        QCOMPARE(cp1251::toUnicode(q.QuestionTable[0].Comment), QStringLiteral("Moodle activities"));
        // Chat, which had no left side, is not in the list; Left and Right pair by position.
        QCOMPARE(answerLines(q.Sopost[0].Right), (QStringList{"Forum", "Choice", "Database", "Wiki"}));
        QCOMPARE(plainOf(q.Sopost[0].Text), QStringLiteral("Match the activity to the description."));
        QCOMPARE(answerLines(q.Radio[0].Answers), (QStringList{"yellow", "red", "blue"}));
        QCOMPARE(q.Radio[0].Right, quint8(0));
        // The feedback of single answers is no hint: "wrong, it's yellow" names the right one.
        QCOMPARE(q.QuestionTable[1].Hint, QByteArray());
        for (int n : {3, 4, 6, 7})
            QVERIFY2(hasNote(report, n, NoteKind::FeedbackDropped), qPrintable(QString::number(n)));
        QVERIFY(!hasNote(report, 8, NoteKind::FeedbackDropped));
        QCOMPARE(q.Check[0].Right, (QVector<bool>{true, false, true, false}));
        // Cat at 50 % is left out: a typed answer is either accepted or not.
        QCOMPARE(answerLines(q.Enter[0].Answers), QStringList{"Frog"});
        // FALSE is right; the general feedback is the hint.
        QCOMPARE(answerLines(q.Radio[1].Answers), (QStringList{"Верно", "Неверно"}));
        QCOMPARE(q.Radio[1].Right, quint8(1));
        QVERIFY(cp1251::toUnicode(q.QuestionTable[4].Hint).startsWith(QStringLiteral("This is, of course")));
        QCOMPARE(q.Radio[2].Right, quint8(0));
        QCOMPARE(q.Radio[3].Right, quint8(0));
    }

    void moodleAikenFixture()
    {
        Report report;
        const TKVTest test = importedTest(readFixture(QStringLiteral("moodle-questions.aiken.txt")), &report);
        QCOMPARE(report.counts[qkRadio], 2);
        // Plain choices with one right letter lose nothing, so not even a note about details is
        // expected.
        QCOMPARE(report.notes.size(), 0);
        const TQuestions &q = test.Questions;
        QCOMPARE(plainOf(q.Radio[0].Text), QStringLiteral("The Moodle project was started by:"));
        QCOMPARE(answerLines(q.Radio[0].Answers), (QStringList{"Petr Skoda", "Martin Dougiamas", "Eloy Lafuente", "Tim Hunt"}));
        QCOMPARE(q.Radio[0].Right, quint8(1));
        // Aiken texts are plain: markup in them is text.
        QVERIFY(plainOf(q.Radio[1].Text).contains(QStringLiteral("<html class=\"cool\"> & images:")));
        QCOMPARE(q.Radio[1].Right, quint8(0));
    }

    void moodleXmlFixture()
    {
        Report report;
        const TKVTest test = importedTest(readFixture(QStringLiteral("moodle-nested-categories.xml")), &report);
        QCOMPARE(report.counts[qkRadio], 4);
        QCOMPARE(report.skipped(), 1);
        // The essay was question 2, so row 1 is question 3 of the source and row 3 is question 5.
        QCOMPARE(report.notes[0].number, 2);
        QCOMPARE(report.notes[0].name, QStringLiteral("Kappa Essay Question"));
        QCOMPARE(report.notes[0].detail, QStringLiteral("essay"));
        QCOMPARE(plainOf(test.Questions.Radio[1].Text), QStringLiteral("Testing Kappa Question"));
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[3].Comment), QStringLiteral("Mu Question"));
        QCOMPARE(test.Questions.Radio[3].Right, quint8(0));
        // Counts what was imported, 4, not the 5 in the source.
        QCOMPARE(test.Header.Details.QuestionCount, quint16(4));
    }

    void qtiWorksFixture()
    {
        Report report;
        const TKVTest test = importedTest(readFixture(QStringLiteral("qtiworks-choice.xml")), &report);
        QCOMPARE(report.counts[qkRadio], 1);
        // importedTest gives no folder, so the picture beside the item can't be looked up. The
        // question is still imported, with the text that surrounds the picture.
        QVERIFY(hasNote(report, 1, NoteKind::MissingPicture));
        const TQuestions &q = test.Questions;
        QCOMPARE(cp1251::toUnicode(q.QuestionTable[0].Comment), QStringLiteral("Unattended Luggage"));
        QCOMPARE(q.Radio[0].Right, quint8(0));
        QCOMPARE(lines::count(q.Radio[0].Answers), 3);
        const QString text = plainOf(q.Radio[0].Text);
        QVERIFY(text.startsWith(QStringLiteral("Look at the text in the picture.")));
        QVERIFY(text.endsWith(QStringLiteral("What does it say?")));
    }

    // A single item's pictures are read from its folder and below, never from outside it.
    void qtiItemPicturesComeFromItsFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("item/images")));
        writeFile(dir.filePath(QStringLiteral("item/images/sign.png")), pngPicture(Qt::yellow));
        // A real file one level above the item's folder: if it were read, a second, black picture
        // would turn up below.
        writeFile(dir.filePath(QStringLiteral("secret.png")), pngPicture(Qt::black));
        QByteArray item = readFixture(QStringLiteral("qtiworks-choice.xml"));
        // Depends on the fixture's line break and indentation. If the pattern no longer matched,
        // no image would be added and the note count below would fail.
        item.replace("</p>\n    <choiceInteraction", "<img src=\"../secret.png\"/></p>\n    <choiceInteraction");
        TKVTest test;
        ResetTest(test);
        interchange::ImportOptions options;
        // The folder makes relative picture names usable; without it the same item gives
        // MissingPicture in qtiWorksFixture.
        options.folder = dir.filePath(QStringLiteral("item"));
        const Report report = interchange::appendQuestions(test, interchange::readQuestions(item, options));
        const QVector<QImage> pictures = picturesOf(test.Questions.Radio[0].Text);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QColor(pictures[0].pixel(1, 1)), QColor(Qt::yellow));
        QCOMPARE(report.notes.size(), 1);
        QCOMPARE(report.notes[0].kind, NoteKind::MissingPicture);
        QCOMPARE(report.notes[0].detail, QStringLiteral("../secret.png"));
    }

    void trueFalseWordsFollowTheInterface()
    {
        TKVTest test;
        ResetTest(test);
        interchange::ImportOptions options;
        options.trueText = QStringLiteral("True");
        options.falseText = QStringLiteral("False");
        interchange::appendQuestions(test, interchange::readQuestions("::tf::Sky is green.{F}", options));
        // F marks the false answer as right. The true word keeps the first place, so Right is 1;
        // without the options the words are the Russian ones seen in moodleGiftFixture.
        QCOMPARE(answerLines(test.Questions.Radio[0].Answers), (QStringList{"True", "False"}));
        QCOMPARE(test.Questions.Radio[0].Right, quint8(1));
    }

    // One quiz with ten questions: 1 to 5 are imported, one per kind and in rows 0 to 4, and 6 to
    // 10 are skipped. The checks follow source order.
    void moodleXmlKinds()
    {
        const QByteArray xml = quiz(
            moodleQuestion("multichoice", "weights",
                           "<defaultgrade>2.5</defaultgrade><single>false</single>" + answer(50, "a") + answer(25, "b") +
                               answer(25, "c") + answer(-100, "d")) +
            moodleQuestion("multichoice", "partial", "<single>true</single>" + answer(100, "a") + answer(50, "b") + answer(0, "c", "not c")) +
            moodleQuestion("matching", "pairs",
                           "<subquestion format=\"html\"><text>one</text><answer><text>1</text></answer></subquestion>"
                           "<subquestion format=\"html\"><text></text><answer><text>extra</text></answer></subquestion>"
                           "<subquestion format=\"html\"><text>two</text><answer><text>2</text></answer></subquestion>") +
            moodleQuestion("shortanswer", "typed", "<defaultgrade>80</defaultgrade><usecase>1</usecase>" + answer(100, "Paris") + answer(100, "paris") + answer(50, "France")) +
            moodleQuestion("ordering", "order", answer(3, "third") + answer(1, "first") + answer(2, "second")) +
            moodleQuestion("numerical", "num", answer(100, "4")) + moodleQuestion("calculated", "calc", {}) +
            moodleQuestion("multianswer", "cloze", {}) + moodleQuestion("description", "desc", {}) +
            moodleQuestion("multichoice", "none right", answer(0, "a") + answer(0, "b")));
        Report report;
        const TKVTest test = importedTest(xml, &report);
        const TQuestions &q = test.Questions;
        QCOMPARE(q.QuestionTable.size(), 5);

        // A positive share counts as right: 50, 25 and 25 do, -100 doesn't. The shares differ,
        // which the flags can't show, so WeightsDropped is noted.
        QCOMPARE(q.Check[0].Right, (QVector<bool>{true, true, true, false}));
        QVERIFY(hasNote(report, 1, NoteKind::WeightsDropped));
        // 2.5 points become 3, as a price is a whole number.
        QCOMPARE(q.QuestionTable[0].Price, qint8(3));
        QVERIFY(hasNote(report, 1, NoteKind::PriceRounded));

        // In a single choice the answer at 100 is the right one; the 50 of b is lost and noted.
        QCOMPARE(q.Radio[0].Right, quint8(0));
        QVERIFY(hasNote(report, 2, NoteKind::PartialDropped));
        QCOMPARE(q.QuestionTable[1].Hint, QByteArray());
        QVERIFY(hasNote(report, 2, NoteKind::FeedbackDropped));
        // Question 1 has feedback elements too, but empty ones.
        QVERIFY(!hasNote(report, 1, NoteKind::FeedbackDropped));

        // The pair with empty text goes whole, so its right side isn't left to shift that column
        // against the left one.
        QCOMPARE(answerLines(q.Sopost[0].Left), (QStringList{"one", "two"}));
        QCOMPARE(answerLines(q.Sopost[0].Right), (QStringList{"1", "2"}));
        QVERIFY(hasNote(report, 3, NoteKind::UnpairedDropped));

        // Both spellings stay although the question asked for exact case: the setting is lost, not
        // the answers. France at 50 is dropped.
        QCOMPARE(answerLines(q.Enter[0].Answers), (QStringList{"Paris", "paris"}));
        QVERIFY(hasNote(report, 4, NoteKind::PartialDropped));
        QVERIFY(hasNote(report, 4, NoteKind::CaseDropped));
        // The 80 points are cut to 50.
        QCOMPARE(q.QuestionTable[3].Price, qint8(50));

        // For ordering the fraction is the position: third, first, second with 3, 1, 2 are sorted
        // into place.
        QCOMPARE(answerLines(q.Sort[0].Items), (QStringList{"first", "second", "third"}));

        QCOMPARE(report.skipped(), 5);
        // Questions 6 to 9 are of unsupported types; question 10 is a known type without a right
        // answer and gets a different note, five skips in all.
        for (int n = 6; n <= 9; ++n)
            QVERIFY2(hasNote(report, n, NoteKind::Unsupported), qPrintable(QString::number(n)));
        QVERIFY(hasNote(report, 10, NoteKind::NoRightAnswer));
    }

    // Only general feedback becomes the hint, which education mode shows after a wrong answer;
    // what the source says on single answers is noted as dropped.
    void answerFeedbackIsNoHint_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("dropped");
        const QString general = QStringLiteral("<generalfeedback format=\"html\"><text>Think of the map</text></generalfeedback>");
        // In GIFT a single # after an answer starts its feedback, and four start the general
        // feedback.
        QTest::newRow("gift choice") << QByteArray("Capital?{=Paris ~Rome#No, it is Paris ~Bern#It is Paris}") << QString() << true;
        QTest::newRow("gift choice with general")
            << QByteArray("Capital?{=Paris ~Rome#No, it is Paris ####Think of the map}") << QStringLiteral("Think of the map") << true;
        // After F come the feedback for a wrong and for a right reply.
        QTest::newRow("gift true/false") << QByteArray("Paris is in Italy.{F#No, it is in France#Right}") << QString() << true;
        QTest::newRow("gift typed") << QByteArray("Capital of France?{=Paris#Right}") << QString() << true;
        // General feedback alone fits the hint, so nothing is dropped.
        QTest::newRow("gift without feedback") << QByteArray("Capital?{=Paris ~Rome ####Think of the map}")
                                               << QStringLiteral("Think of the map") << false;
        QTest::newRow("moodle choice") << quiz(moodleQuestion("multichoice", "capital",
                                                              answer(100, "Paris") + answer(0, "Rome", "No, it is Paris")))
                                       << QString() << true;
        QTest::newRow("moodle choice with general")
            << quiz(moodleQuestion("multichoice", "capital", general + answer(100, "Paris") + answer(0, "Rome", "No, it is Paris")))
            << QStringLiteral("Think of the map") << true;
        QTest::newRow("moodle true/false")
            << quiz(moodleQuestion("truefalse", "italy", answer(0, "true", "No, it is in France") + answer(100, "false")))
            << QString() << true;
        QTest::newRow("moodle typed") << quiz(moodleQuestion("shortanswer", "capital", answer(100, "Paris", "It is Paris")))
                                      << QString() << true;
    }

    void answerFeedbackIsNoHint()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hint);
        QFETCH(bool, dropped);
        Report report;
        const TKVTest test = importedTest(bytes, &report);
        QCOMPARE(test.Questions.QuestionTable.size(), 1);
        // A null QString equals an empty one, so rows without a hint can expect QString().
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[0].Hint), hint);
        QCOMPARE(hasNote(report, 1, NoteKind::FeedbackDropped), dropped);
        // Dropped feedback is a loss inside an imported question, so it doesn't count as a skip.
        QCOMPARE(report.skipped(), 0);
    }

    void moodlePicturesBecomeRichText()
    {
        const QByteArray png = pngPicture(Qt::blue, QSize(20, 10));
        // arg() fills the lowest marker, %1, with the picture data and leaves %20 in the file name
        // as it is. That name has to be decoded to a space before it matches the file element a
        // b.png.
        const QByteArray xml = quiz(QStringLiteral(
            "<question type=\"truefalse\"><name><text>pic</text></name><questiontext format=\"html\"><text><![CDATA["
            "<p>Look <b>here</b>: <img src=\"@@PLUGINFILE@@/a%20b.png\" alt=\"x\"></p>]]></text>"
            "<file name=\"a b.png\" path=\"/\" encoding=\"base64\">%1</file></questiontext>"
            "<generalfeedback format=\"html\"><text><![CDATA[<p>See <img src=\"@@PLUGINFILE@@/f.png\"></p>]]></text></generalfeedback>"
            "<answer fraction=\"100\"><text>true</text></answer><answer fraction=\"0\"><text>false</text></answer></question>")
                                        .arg(QString::fromLatin1(png.toBase64())));
        Report report;
        const TKVTest test = importedTest(xml, &report);
        const QVector<QImage> pictures = picturesOf(test.Questions.Radio[0].Text);
        QCOMPARE(pictures.size(), 1);
        // Size and colour were chosen at the top, so they show that the embedded bytes arrived and
        // not some placeholder.
        QCOMPARE(pictures[0].size(), QSize(20, 10));
        QCOMPARE(QColor(pictures[0].pixel(5, 5)), QColor(Qt::blue));
        QVERIFY(plainOf(test.Questions.Radio[0].Text).startsWith(QStringLiteral("Look here:")));
        // The hint is plain text: tags and picture go, and See remains.
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[0].Hint), QStringLiteral("See"));
        QVERIFY(hasNote(report, 1, NoteKind::PicturesLost));  // the feedback's picture
    }

    void localFilesAreNeverRead()
    {
        const QString path = QDir::temp().filePath(QStringLiteral("kelvra-interchange-local.png"));
        QFile file(path);
        // The picture must really exist while the import runs, or an importer that read local
        // files would pass too.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngPicture(Qt::green));
        // Closed so that the bytes are written out before the import.
        file.close();
        Report report;
        // The name x makes the question text x followed by a question mark, which is the paragraph
        // the replace looks for.
        const TKVTest test = importedTest(quiz(moodleQuestion("shortanswer", "x", answer(100, "y")).replace(
                                              QStringLiteral("<p>x?</p>"), QStringLiteral("<p>x<img src=\"file://%1\"></p>").arg(path))),
                                          &report);
        // Removed before the checks, as a failed check returns at once and would leave the file
        // behind.
        QFile::remove(path);
        QVERIFY(picturesOf(test.Questions.Enter[0].Text).isEmpty());
        QVERIFY(hasNote(report, 1, NoteKind::MissingPicture));
    }

    void giftSyntax_data()
    {
        QTest::addColumn<QString>("gift");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("kind");
        // C++ halves the backslashes first, so the GIFT source has \= \{ \} \: and \\, and the
        // importer drops the leading backslash of each.
        QTest::newRow("escapes") << QStringLiteral("Is 1\\=1 \\{really\\}\\: a\\\\b?{=yes\\~sure ~no\\#}")
                                 << QStringLiteral("Is 1=1 {really}: a\\b?") << QStringList{"yes~sure", "no#"} << int(qkRadio);
        // GIFT's own line break, a backslash and the letter n, becomes a real one in the text.
        QTest::newRow("new line escape") << QStringLiteral("Line one\\nline two{=a ~b}") << QStringLiteral("Line one\nline two")
                                         << QStringList{"a", "b"} << int(qkRadio);
        // Text after the closing brace makes a gap: five underscores take the place of the
        // answers.
        QTest::newRow("missing word") << QStringLiteral("Moodle costs {=nothing ~a lot} to use.")
                                      << QStringLiteral("Moodle costs _____ to use.") << QStringList{"nothing", "a lot"} << int(qkRadio);
        // The category line and the comment are no questions, so one remains; with right answers
        // alone it becomes a typed one.
        QTest::newRow("category and comment") << QStringLiteral("$CATEGORY: tom/a\n\n// note\n::T::Say hi{=hi =hello}")
                                              << QStringLiteral("Say hi") << QStringList{"hi", "hello"} << int(qkEnter);
        // Arrows make it a matching question; answers holds the left column.
        QTest::newRow("html marker") << QStringLiteral("[html]<p>Big <b>cat</b></p>{=lion -> roar =dog -> bark}")
                                     << QStringLiteral("Big cat") << QStringList{"lion", "dog"} << int(qkSopost);
        // The BOM becomes three bytes in UTF-8 and must not end up in the text. Two answers with a
        // positive share make a multiple choice.
        QTest::newRow("crlf and bom") << QStringLiteral("\uFEFFPick\r\n{\r\n~%50%a\r\n~%50%b\r\n~%-100%c\r\n}\r\n")
                                      << QStringLiteral("Pick") << QStringList{"a", "b", "c"} << int(qkCheck);
    }

    void giftSyntax()
    {
        QFETCH(QString, gift);
        QFETCH(QString, text);
        QFETCH(QStringList, answers);
        QFETCH(int, kind);
        const TKVTest test = importedTest(gift.toUtf8(), nullptr, Format::Gift);
        QCOMPARE(test.Questions.QuestionTable.size(), 1);
        QCOMPARE(int(test.Questions.QuestionTable[0].Kind), kind);
        const int row = 0;
        QCOMPARE(plainOf(QuestionRichText(test, row)), text);
        const TQuestions &q = test.Questions;
        // Picks the list that the question's kind fills; what isn't radio, check or typed in these
        // rows is matching, shown by its left side.
        const QByteArray lines = kind == qkRadio ? q.Radio[0].Answers
                                 : kind == qkCheck ? q.Check[0].Answers
                                 : kind == qkEnter ? q.Enter[0].Answers
                                                   : q.Sopost[0].Left;
        QCOMPARE(answerLines(lines), answers);
    }

    // Moodle's ordering question type in GIFT: ">", its settings, then the items in order.
    void giftOrdering_data()
    {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("hint");
        const QStringList moodle{"Modular", "Object", "Oriented", "Dynamic", "Learning", "Environment"};
        QTest::newRow("moodle fixture") << readFixture(QStringLiteral("moodle-ordering.gift.txt")) << QStringLiteral("Put these words in order.")
                                        << moodle
                                        << QStringLiteral("The correct answer is \"Modular Object Oriented Dynamic Learning Environment\".");
        // The settings stand on the line that starts with >; the 2 and the words up to the line
        // end are no items.
        QTest::newRow("as the plugin writes it")
            << QByteArray("::Moodle::[html]Put these words in order.{>2 ALL HORIZONTAL RELATIVE_ALL_PREVIOUS_AND_NEXT SHOW none\n"
                          "Modular\nObject\nOriented\nDynamic\nLearning\nEnvironment\n}\n")
            << QStringLiteral("Put these words in order.") << moodle << QString();
        // The indentation is no part of an item.
        QTest::newRow("count only") << QByteArray("Count{>3\n  one\n  two\n  three\n}") << QStringLiteral("Count")
                                    << QStringList{"one", "two", "three"} << QString();
        // An item can follow the settings on the same line. ABSOLUTE comes after the 0, where the
        // settings have ended, so it belongs to the first item.
        QTest::newRow("first item beside the settings")
            << QByteArray("Order{>2 REL V ALL_OR_NOTHING 0 ABSOLUTE first\nsecond}") << QStringLiteral("Order")
            << QStringList{"ABSOLUTE first", "second"} << QString();
        // = and ~ don't start answers inside an ordering question, while escaped braces still lose
        // their backslash.
        QTest::newRow("items with GIFT's characters") << QByteArray("Sort{>2 EXACT\nx = 1 ~ y\nz \\{2\\}\n}") << QStringLiteral("Sort")
                                                      << QStringList{"x = 1 ~ y", "z {2}"} << QString();
    }

    void giftOrdering()
    {
        QFETCH(QByteArray, gift);
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QFETCH(QString, hint);
        Report report;
        const TKVTest test = importedTest(gift, &report, Format::Gift);
        // The expected values have no place for the ordering settings, yet leaving them out isn't
        // noted.
        QCOMPARE(report.notes.size(), 0);
        QCOMPARE(test.Questions.QuestionTable.size(), 1);
        QCOMPARE(test.Questions.QuestionTable[0].Kind, quint8(qkSort));
        QCOMPARE(plainOf(test.Questions.Sort[0].Text), text);
        QCOMPARE(answerLines(test.Questions.Sort[0].Items), items);
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[0].Hint), hint);
    }

    void windows1251GiftIsRead()
    {
        // No encoding is named. The bytes aren't valid UTF-8: the first Cyrillic letter is C2,
        // which needs a byte from 80 to BF after it, and EE follows.
        const QByteArray bytes = cp1251::fromUnicode(QStringLiteral("::Вопрос::Столица?{=Москва ~Киев}"));
        const TKVTest test = importedTest(bytes);
        QCOMPARE(answerLines(test.Questions.Radio[0].Answers), (QStringList{"Москва", "Киев"}));
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[0].Comment), QStringLiteral("Вопрос"));
    }

    void charactersOutsideTheCodePageAreReported()
    {
        Report report;
        const TKVTest test = importedTest(QStringLiteral("::π::Angle α?{=α ~β}\n\nPlain{=x ~y}").toUtf8(), &report);
        // Answers and comment are stored in the code page, where each Greek letter becomes a
        // question mark, so both answers end up alike. The second question is plain ASCII and must
        // get no note.
        QCOMPARE(answerLines(test.Questions.Radio[0].Answers), (QStringList{"?", "?"}));
        QCOMPARE(test.Questions.QuestionTable[0].Comment, QByteArray("?"));
        QVERIFY(hasNote(report, 1, NoteKind::CodePageLoss));
        QVERIFY(!hasNote(report, 2, NoteKind::CodePageLoss));
        // Rich text keeps every character.
        QCOMPARE(plainOf(test.Questions.Radio[0].Text), QStringLiteral("Angle α?"));
    }

    void qtiInteractions_data()
    {
        // A kind of -1 stands for an item that must be refused, and then note is the one reason
        // given. With a real kind, a note of -1 means that nothing may be noted.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("partners");
        QTest::addColumn<QVector<bool>>("right");
        QTest::addColumn<int>("note");  // a NoteKind, or -1

        const QString choices = QStringLiteral("<simpleChoice identifier=\"A\">Alpha</simpleChoice>"
                                               "<simpleChoice identifier=\"B\">Beta</simpleChoice>"
                                               "<simpleChoice identifier=\"C\">Gamma</simpleChoice>");
        // Value B is the second choice, so Right must be 1.
        QTest::newRow("single choice") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"single\"><correctResponse><value>B</value></correctResponse></responseDeclaration>",
                                                  "<choiceInteraction responseIdentifier=\"R\" maxChoices=\"1\">" + choices + "</choiceInteraction>")
                                       << int(qkRadio) << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{}
                                       << QVector<bool>{false, true, false} << -1;
        // Without a correct response the mapping decides: above zero is right, so A at 1 and C at
        // 0.5 are, and B at -1 isn't. 1 and 0.5 differ, hence WeightsDropped.
        QTest::newRow("multiple from mapping")
            << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"multiple\"><mapping><mapEntry mapKey=\"A\" mappedValue=\"1\"/>"
                       "<mapEntry mapKey=\"B\" mappedValue=\"-1\"/><mapEntry mapKey=\"C\" mappedValue=\"0.5\"/></mapping></responseDeclaration>",
                       "<choiceInteraction responseIdentifier=\"R\" maxChoices=\"0\">" + choices + "</choiceInteraction>")
            << int(qkCheck) << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{} << QVector<bool>{true, false, true}
            << int(NoteKind::WeightsDropped);
        // The items are stored in the order of the correct response, C A B, not as the choices are
        // listed.
        QTest::newRow("order") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"ordered\"><correctResponse><value>C</value><value>A</value><value>B</value></correctResponse></responseDeclaration>",
                                          "<orderInteraction responseIdentifier=\"R\">" + choices + "</orderInteraction>")
                               << int(qkSort) << QStringList{"Gamma", "Alpha", "Beta"} << QStringList{} << QVector<bool>{} << -1;
        // The pairs L1 R2 and L2 R1 set the order of the right column: meow for cat, bark for dog.
        // R3 is in no pair and is dropped with a note.
        QTest::newRow("match") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"multiple\"><correctResponse><value>L1 R2</value><value>L2 R1</value></correctResponse></responseDeclaration>",
                                          "<matchInteraction responseIdentifier=\"R\"><simpleMatchSet><simpleAssociableChoice identifier=\"L1\">cat</simpleAssociableChoice>"
                                          "<simpleAssociableChoice identifier=\"L2\">dog</simpleAssociableChoice></simpleMatchSet><simpleMatchSet>"
                                          "<simpleAssociableChoice identifier=\"R1\">bark</simpleAssociableChoice><simpleAssociableChoice identifier=\"R2\">meow</simpleAssociableChoice>"
                                          "<simpleAssociableChoice identifier=\"R3\">moo</simpleAssociableChoice></simpleMatchSet></matchInteraction>")
                               << int(qkSopost) << QStringList{"cat", "dog"} << QStringList{"meow", "bark"} << QVector<bool>{}
                               << int(NoteKind::UnpairedDropped);
        // One list serves both sides; the order inside the pair decides that A goes left and B
        // right.
        QTest::newRow("associate") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"multiple\"><correctResponse><value>A B</value></correctResponse></responseDeclaration>",
                                              "<associateInteraction responseIdentifier=\"R\"><simpleAssociableChoice identifier=\"A\">Romeo</simpleAssociableChoice>"
                                              "<simpleAssociableChoice identifier=\"B\">Juliet</simpleAssociableChoice></associateInteraction>")
                                   << int(qkSopost) << QStringList{"Romeo"} << QStringList{"Juliet"} << QVector<bool>{} << -1;
        // york at 0.5 is half right, which a typed question can't express, so it is dropped.
        QTest::newRow("text entry") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"single\" baseType=\"string\"><correctResponse><value>York</value></correctResponse>"
                                               "<mapping><mapEntry mapKey=\"York\" mappedValue=\"1\"/><mapEntry mapKey=\"york\" mappedValue=\"0.5\"/></mapping></responseDeclaration>",
                                               "<p>Sun of <textEntryInteraction responseIdentifier=\"R\"/></p>")
                                    << int(qkEnter) << QStringList{"York"} << QStringList{} << QVector<bool>{} << int(NoteKind::PartialDropped);
        QTest::newRow("slider") << qtiItem({}, "<sliderInteraction responseIdentifier=\"R\"/>") << -1 << QStringList{} << QStringList{}
                                << QVector<bool>{} << int(NoteKind::Unsupported);
        // A single text entry is imported, but two in one item are not split or joined into a
        // question.
        QTest::newRow("two interactions") << qtiItem({}, "<p><textEntryInteraction responseIdentifier=\"A\"/><textEntryInteraction responseIdentifier=\"B\"/></p>")
                                          << -1 << QStringList{} << QStringList{} << QVector<bool>{} << int(NoteKind::Unsupported);
    }

    void qtiInteractions()
    {
        QFETCH(QByteArray, item);
        QFETCH(int, kind);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, partners);
        QFETCH(QVector<bool>, right);
        QFETCH(int, note);
        // Has to return before importedTest below, which throws for these items and would end the
        // test.
        if (kind < 0) {
            // An item without a question of ours brings nothing: it is refused, saying why.
            const std::optional<interchange::ImportError> refusal = refusalOf(item);
            QVERIFY(refusal);
            QCOMPARE(refusal->reason(), interchange::ImportError::NoQuestions);
            QCOMPARE(refusal->notes().size(), 1);
            QCOMPARE(refusal->notes()[0].kind, NoteKind(note));
            return;
        }
        Report report;
        const TKVTest test = importedTest(item, &report);
        if (note >= 0)
            QVERIFY(hasNote(report, 1, NoteKind(note)));
        else
            QCOMPARE(report.notes.size(), 0);
        // value(0) gives a default row if the table is empty, so this line doesn't read past the
        // end.
        QCOMPARE(int(test.Questions.QuestionTable.value(0).Kind), kind);
        const TQuestions &q = test.Questions;
        switch (kind) {
        case qkRadio:
            QCOMPARE(answerLines(q.Radio[0].Answers), answers);
            // right is a list of flags while Radio keeps one number: false, true, false gives 1.
            QCOMPARE(int(q.Radio[0].Right), int(right.indexOf(true)));
            break;
        case qkCheck:
            QCOMPARE(answerLines(q.Check[0].Answers), answers);
            QCOMPARE(q.Check[0].Right, right);
            break;
        case qkSopost:
            QCOMPARE(answerLines(q.Sopost[0].Left), answers);
            QCOMPARE(answerLines(q.Sopost[0].Right), partners);
            break;
        case qkEnter:
            QCOMPARE(answerLines(q.Enter[0].Answers), answers);
            // The gap looks as it does for GIFT, and a line break joins the two paragraphs.
            QCOMPARE(plainOf(q.Enter[0].Text), QStringLiteral("Question text\nSun of _____"));
            break;
        default:
            QCOMPARE(answerLines(q.Sort[0].Items), answers);
            break;
        }
    }

    void importAddsToAnOpenTest()
    {
        TKVTest test = everyKindTest();
        const Report report = interchange::appendQuestions(test, interchange::readQuestions("Q{=a ~b}", {}));
        // total() counts what this import added, not the five questions already there.
        QCOMPARE(report.total(), 1);
        QCOMPARE(test.Questions.QuestionTable.size(), 6);
        // Row and index count differently: the sixth row points to the second radio question,
        // index 1 in its list.
        QCOMPARE(test.Questions.QuestionTable[5].Index, quint16(1));
        QCOMPARE(test.Questions.Radio.size(), 2);
        QCOMPARE(test.Header.Details.QuestionCount, quint16(6));
    }
};

KELVRA_REGISTER_TEST(TstImporters)
#include "tst_importers.moc"
