#include "InterchangeFixtures.h"
#include "TestRunner.h"

using namespace fixtures;
using interchange::Format;
using interchange::NoteKind;
using interchange::Report;

namespace {

QString moodleQuestion(const QString &type, const QString &name, const QString &inner)
{
    return QStringLiteral("<question type=\"%1\"><name><text>%2</text></name>"
                          "<questiontext format=\"html\"><text><![CDATA[<p>%2?</p>]]></text></questiontext>%3</question>")
        .arg(type, name, inner);
}

QByteArray quiz(const QString &questions)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>") + questions + QStringLiteral("</quiz>")).toUtf8();
}

QString answer(double fraction, const QString &text, const QString &feedback = {})
{
    return QStringLiteral("<answer fraction=\"%1\" format=\"html\"><text>%2</text><feedback><text>%3</text></feedback></answer>")
        .arg(fraction).arg(text, feedback);
}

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
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Format>("format");
        QTest::newRow("gift") << readFixture(QStringLiteral("moodle-questions.gift.txt")) << Format::Gift;
        QTest::newRow("aiken") << readFixture(QStringLiteral("moodle-questions.aiken.txt")) << Format::Aiken;
        QTest::newRow("moodle xml") << readFixture(QStringLiteral("moodle-nested-categories.xml")) << Format::MoodleXml;
        QTest::newRow("qti item") << readFixture(QStringLiteral("qtiworks-choice.xml")) << Format::Qti;
        QTest::newRow("zip") << QByteArray("PK\x03\x04rest") << Format::Qti;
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

    void moodleGiftFixture()
    {
        Report report;
        const TKVTest test = importedTest(readFixture(QStringLiteral("moodle-questions.gift.txt")), &report);
        QCOMPARE(report.counts[qkRadio], 4);
        QCOMPARE(report.counts[qkCheck], 1);
        QCOMPARE(report.counts[qkSopost], 1);
        QCOMPARE(report.counts[qkEnter], 1);
        QCOMPARE(report.skipped(), 2);
        QVERIFY(hasNote(report, 1, NoteKind::Unsupported));  // essay
        QVERIFY(hasNote(report, 5, NoteKind::Unsupported));  // numerical
        QVERIFY(hasNote(report, 2, NoteKind::UnpairedDropped));  // "-> Chat"
        QVERIFY(hasNote(report, 6, NoteKind::PartialDropped));  // Cat at 50 %
        QVERIFY(!hasNote(report, 4, NoteKind::WeightsDropped));  // 50 % and 50 %

        const TQuestions &q = test.Questions;
        QCOMPARE(q.QuestionTable[0].Kind, quint8(qkSopost));
        QCOMPARE(cp1251::toUnicode(q.QuestionTable[0].Comment), QStringLiteral("Moodle activities"));
        QCOMPARE(answerLines(q.Sopost[0].Right), (QStringList{"Forum", "Choice", "Database", "Wiki"}));
        QCOMPARE(plainOf(q.Sopost[0].Text), QStringLiteral("Match the activity to the description."));
        QCOMPARE(answerLines(q.Radio[0].Answers), (QStringList{"yellow", "red", "blue"}));
        QCOMPARE(q.Radio[0].Right, quint8(0));
        QCOMPARE(cp1251::toUnicode(q.QuestionTable[1].Hint), QStringLiteral("wrong, it's yellow"));
        QCOMPARE(q.Check[0].Right, (QVector<bool>{true, false, true, false}));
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
        QCOMPARE(report.notes[0].number, 2);
        QCOMPARE(report.notes[0].name, QStringLiteral("Kappa Essay Question"));
        QCOMPARE(report.notes[0].detail, QStringLiteral("essay"));
        QCOMPARE(plainOf(test.Questions.Radio[1].Text), QStringLiteral("Testing Kappa Question"));
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[3].Comment), QStringLiteral("Mu Question"));
        QCOMPARE(test.Questions.Radio[3].Right, quint8(0));
        QCOMPARE(test.Header.Details.QuestionCount, quint16(4));
    }

    void qtiWorksFixture()
    {
        Report report;
        const TKVTest test = importedTest(readFixture(QStringLiteral("qtiworks-choice.xml")), &report);
        QCOMPARE(report.counts[qkRadio], 1);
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
        writeFile(dir.filePath(QStringLiteral("secret.png")), pngPicture(Qt::black));
        QByteArray item = readFixture(QStringLiteral("qtiworks-choice.xml"));
        item.replace("</p>\n    <choiceInteraction", "<img src=\"../secret.png\"/></p>\n    <choiceInteraction");
        TKVTest test;
        ResetTest(test);
        interchange::ImportOptions options;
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
        QCOMPARE(answerLines(test.Questions.Radio[0].Answers), (QStringList{"True", "False"}));
        QCOMPARE(test.Questions.Radio[0].Right, quint8(1));
    }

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

        QCOMPARE(q.Check[0].Right, (QVector<bool>{true, true, true, false}));
        QVERIFY(hasNote(report, 1, NoteKind::WeightsDropped));
        QCOMPARE(q.QuestionTable[0].Price, qint8(3));
        QVERIFY(hasNote(report, 1, NoteKind::PriceRounded));

        QCOMPARE(q.Radio[0].Right, quint8(0));
        QVERIFY(hasNote(report, 2, NoteKind::PartialDropped));
        QCOMPARE(cp1251::toUnicode(q.QuestionTable[1].Hint), QStringLiteral("not c"));

        QCOMPARE(answerLines(q.Sopost[0].Left), (QStringList{"one", "two"}));
        QCOMPARE(answerLines(q.Sopost[0].Right), (QStringList{"1", "2"}));
        QVERIFY(hasNote(report, 3, NoteKind::UnpairedDropped));

        QCOMPARE(answerLines(q.Enter[0].Answers), (QStringList{"Paris", "paris"}));
        QVERIFY(hasNote(report, 4, NoteKind::PartialDropped));
        QVERIFY(hasNote(report, 4, NoteKind::CaseDropped));
        QCOMPARE(q.QuestionTable[3].Price, qint8(50));

        QCOMPARE(answerLines(q.Sort[0].Items), (QStringList{"first", "second", "third"}));

        QCOMPARE(report.skipped(), 5);
        for (int n = 6; n <= 9; ++n)
            QVERIFY2(hasNote(report, n, NoteKind::Unsupported), qPrintable(QString::number(n)));
        QVERIFY(hasNote(report, 10, NoteKind::NoRightAnswer));
    }

    void moodlePicturesBecomeRichText()
    {
        const QByteArray png = pngPicture(Qt::blue, QSize(20, 10));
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
        QCOMPARE(pictures[0].size(), QSize(20, 10));
        QCOMPARE(QColor(pictures[0].pixel(5, 5)), QColor(Qt::blue));
        QVERIFY(plainOf(test.Questions.Radio[0].Text).startsWith(QStringLiteral("Look here:")));
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[0].Hint), QStringLiteral("See"));
        QVERIFY(hasNote(report, 1, NoteKind::PicturesLost));  // the feedback's picture
    }

    void localFilesAreNeverRead()
    {
        const QString path = QDir::temp().filePath(QStringLiteral("kelvra-interchange-local.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngPicture(Qt::green));
        file.close();
        Report report;
        const TKVTest test = importedTest(quiz(moodleQuestion("shortanswer", "x", answer(100, "y")).replace(
                                              QStringLiteral("<p>x?</p>"), QStringLiteral("<p>x<img src=\"file://%1\"></p>").arg(path))),
                                          &report);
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
        QTest::newRow("escapes") << QStringLiteral("Is 1\\=1 \\{really\\}\\: a\\\\b?{=yes\\~sure ~no\\#}")
                                 << QStringLiteral("Is 1=1 {really}: a\\b?") << QStringList{"yes~sure", "no#"} << int(qkRadio);
        QTest::newRow("new line escape") << QStringLiteral("Line one\\nline two{=a ~b}") << QStringLiteral("Line one\nline two")
                                         << QStringList{"a", "b"} << int(qkRadio);
        QTest::newRow("missing word") << QStringLiteral("Moodle costs {=nothing ~a lot} to use.")
                                      << QStringLiteral("Moodle costs _____ to use.") << QStringList{"nothing", "a lot"} << int(qkRadio);
        QTest::newRow("category and comment") << QStringLiteral("$CATEGORY: tom/a\n\n// note\n::T::Say hi{=hi =hello}")
                                              << QStringLiteral("Say hi") << QStringList{"hi", "hello"} << int(qkEnter);
        QTest::newRow("html marker") << QStringLiteral("[html]<p>Big <b>cat</b></p>{=lion -> roar =dog -> bark}")
                                     << QStringLiteral("Big cat") << QStringList{"lion", "dog"} << int(qkSopost);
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
        const QByteArray lines = kind == qkRadio ? q.Radio[0].Answers
                                 : kind == qkCheck ? q.Check[0].Answers
                                 : kind == qkEnter ? q.Enter[0].Answers
                                                   : q.Sopost[0].Left;
        QCOMPARE(answerLines(lines), answers);
    }

    void windows1251GiftIsRead()
    {
        const QByteArray bytes = cp1251::fromUnicode(QStringLiteral("::Вопрос::Столица?{=Москва ~Киев}"));
        const TKVTest test = importedTest(bytes);
        QCOMPARE(answerLines(test.Questions.Radio[0].Answers), (QStringList{"Москва", "Киев"}));
        QCOMPARE(cp1251::toUnicode(test.Questions.QuestionTable[0].Comment), QStringLiteral("Вопрос"));
    }

    void charactersOutsideTheCodePageAreReported()
    {
        Report report;
        const TKVTest test = importedTest(QStringLiteral("::π::Angle α?{=α ~β}\n\nPlain{=x ~y}").toUtf8(), &report);
        QCOMPARE(answerLines(test.Questions.Radio[0].Answers), (QStringList{"?", "?"}));
        QCOMPARE(test.Questions.QuestionTable[0].Comment, QByteArray("?"));
        QVERIFY(hasNote(report, 1, NoteKind::CodePageLoss));
        QVERIFY(!hasNote(report, 2, NoteKind::CodePageLoss));
        // Rich text keeps every character.
        QCOMPARE(plainOf(test.Questions.Radio[0].Text), QStringLiteral("Angle α?"));
    }

    void qtiInteractions_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("partners");
        QTest::addColumn<QVector<bool>>("right");
        QTest::addColumn<int>("note");  // a NoteKind, or -1

        const QString choices = QStringLiteral("<simpleChoice identifier=\"A\">Alpha</simpleChoice>"
                                               "<simpleChoice identifier=\"B\">Beta</simpleChoice>"
                                               "<simpleChoice identifier=\"C\">Gamma</simpleChoice>");
        QTest::newRow("single choice") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"single\"><correctResponse><value>B</value></correctResponse></responseDeclaration>",
                                                  "<choiceInteraction responseIdentifier=\"R\" maxChoices=\"1\">" + choices + "</choiceInteraction>")
                                       << int(qkRadio) << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{}
                                       << QVector<bool>{false, true, false} << -1;
        QTest::newRow("multiple from mapping")
            << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"multiple\"><mapping><mapEntry mapKey=\"A\" mappedValue=\"1\"/>"
                       "<mapEntry mapKey=\"B\" mappedValue=\"-1\"/><mapEntry mapKey=\"C\" mappedValue=\"0.5\"/></mapping></responseDeclaration>",
                       "<choiceInteraction responseIdentifier=\"R\" maxChoices=\"0\">" + choices + "</choiceInteraction>")
            << int(qkCheck) << QStringList{"Alpha", "Beta", "Gamma"} << QStringList{} << QVector<bool>{true, false, true}
            << int(NoteKind::WeightsDropped);
        QTest::newRow("order") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"ordered\"><correctResponse><value>C</value><value>A</value><value>B</value></correctResponse></responseDeclaration>",
                                          "<orderInteraction responseIdentifier=\"R\">" + choices + "</orderInteraction>")
                               << int(qkSort) << QStringList{"Gamma", "Alpha", "Beta"} << QStringList{} << QVector<bool>{} << -1;
        QTest::newRow("match") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"multiple\"><correctResponse><value>L1 R2</value><value>L2 R1</value></correctResponse></responseDeclaration>",
                                          "<matchInteraction responseIdentifier=\"R\"><simpleMatchSet><simpleAssociableChoice identifier=\"L1\">cat</simpleAssociableChoice>"
                                          "<simpleAssociableChoice identifier=\"L2\">dog</simpleAssociableChoice></simpleMatchSet><simpleMatchSet>"
                                          "<simpleAssociableChoice identifier=\"R1\">bark</simpleAssociableChoice><simpleAssociableChoice identifier=\"R2\">meow</simpleAssociableChoice>"
                                          "<simpleAssociableChoice identifier=\"R3\">moo</simpleAssociableChoice></simpleMatchSet></matchInteraction>")
                               << int(qkSopost) << QStringList{"cat", "dog"} << QStringList{"meow", "bark"} << QVector<bool>{}
                               << int(NoteKind::UnpairedDropped);
        QTest::newRow("associate") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"multiple\"><correctResponse><value>A B</value></correctResponse></responseDeclaration>",
                                              "<associateInteraction responseIdentifier=\"R\"><simpleAssociableChoice identifier=\"A\">Romeo</simpleAssociableChoice>"
                                              "<simpleAssociableChoice identifier=\"B\">Juliet</simpleAssociableChoice></associateInteraction>")
                                   << int(qkSopost) << QStringList{"Romeo"} << QStringList{"Juliet"} << QVector<bool>{} << -1;
        QTest::newRow("text entry") << qtiItem("<responseDeclaration identifier=\"R\" cardinality=\"single\" baseType=\"string\"><correctResponse><value>York</value></correctResponse>"
                                               "<mapping><mapEntry mapKey=\"York\" mappedValue=\"1\"/><mapEntry mapKey=\"york\" mappedValue=\"0.5\"/></mapping></responseDeclaration>",
                                               "<p>Sun of <textEntryInteraction responseIdentifier=\"R\"/></p>")
                                    << int(qkEnter) << QStringList{"York"} << QStringList{} << QVector<bool>{} << int(NoteKind::PartialDropped);
        QTest::newRow("slider") << qtiItem({}, "<sliderInteraction responseIdentifier=\"R\"/>") << -1 << QStringList{} << QStringList{}
                                << QVector<bool>{} << int(NoteKind::Unsupported);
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
        Report report;
        const TKVTest test = importedTest(item, &report);
        if (note >= 0)
            QVERIFY(hasNote(report, 1, NoteKind(note)));
        else
            QCOMPARE(report.notes.size(), 0);
        if (kind < 0) {
            QCOMPARE(test.Questions.QuestionTable.size(), 0);
            return;
        }
        QCOMPARE(int(test.Questions.QuestionTable.value(0).Kind), kind);
        const TQuestions &q = test.Questions;
        switch (kind) {
        case qkRadio:
            QCOMPARE(answerLines(q.Radio[0].Answers), answers);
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
        QCOMPARE(report.total(), 1);
        QCOMPARE(test.Questions.QuestionTable.size(), 6);
        QCOMPARE(test.Questions.QuestionTable[5].Index, quint16(1));
        QCOMPARE(test.Questions.Radio.size(), 2);
        QCOMPARE(test.Header.Details.QuestionCount, quint16(6));
    }
};

KELVRA_REGISTER_TEST(TstImporters)
#include "tst_importers.moc"
