/*
 * Runs question files through the import command of a real main window and checks the resulting
 * test, then writes the sample test with each export command and reads it back. An import passes
 * through a file dialog, whose answer is queued in the scripted messages, and then through a modal
 * summary, whose button is pressed by a handler set up in advance. Both must be ready before the
 * command is triggered, since it runs to its end within that call. A refused file gets a message
 * box in place of the summary. The checks compare the document, its modified state and the
 * recorded boxes.
 */
#include "TestFiles.h"
#include "TestFixtures.h"
#include "TestRunner.h"
#include "WorkshopTestHelpers.h"

#include "common/Cp1251.h"
#include "common/Lines.h"
#include "interchange/Interchange.h"
#include "richtext/PlainText.h"
#include "testdoc/TestFile.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Gives a small valid PNG, made in memory so that the import has a real picture to decode. The
// buffer writes straight into the returned byte array.
QByteArray png()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A Moodle export with a picture, a question of a kind the editor lacks, and true/false.
QByteArray moodleExport()
{
    // The picture goes in as base64, whose alphabet has no percent sign, so arg() finds just the
    // one place marker. The img address ends in the name of the file element, flag.png, which ties
    // the two together. The category entry is no question: of the three real ones the essay is
    // dropped, which leaves two to add.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><quiz>"
               "<question type=\"category\"><category><text>$course$/Тема</text></category></question>"
               "<question type=\"multichoice\"><name><text>Флаг</text></name><questiontext format=\"html\"><text><![CDATA["
               "<p>Чей это флаг? <img src=\"@@PLUGINFILE@@/flag.png\"></p>]]></text>"
               "<file name=\"flag.png\" path=\"/\" encoding=\"base64\">%1</file></questiontext>"
               "<generalfeedback format=\"html\"><text>Посмотрите атлас</text></generalfeedback><defaultgrade>2</defaultgrade>"
               "<single>true</single><answer fraction=\"100\"><text>Франция</text></answer><answer fraction=\"0\"><text>Италия</text>"
               "<feedback><text>Нет, это флаг Франции</text></feedback></answer></question>"
               "<question type=\"essay\"><name><text>Сочинение</text></name><questiontext><text>Напишите</text></questiontext></question>"
               "<question type=\"truefalse\"><name><text>Небо</text></name><questiontext format=\"html\"><text>Небо зелёное.</text></questiontext>"
               "<answer fraction=\"0\"><text>true</text></answer><answer fraction=\"100\"><text>false</text></answer></question>"
               "</quiz>")
        .arg(QString::fromLatin1(png().toBase64()))
        .toUtf8();
}

}  // namespace

// "Файл" -> "Импорт вопросов..." with its summary window, and the exports for other systems,
// driven through the real main window.
class WorkshopImportTest : public QObject
{
    Q_OBJECT

    // Answers the summary window with the button of that name, keeping what it showed.
    void answerSummary(const char *button, QStringList *notes = nullptr, QString *counts = nullptr)
    {
        // The handler runs later, inside the trigger() that opens the window, and holds copies of
        // the pointers. The caller's notes and counts must therefore live until that call returns.
        onNextModal([=](QWidget *summary) {
            QVERIFY(summary);
            QCOMPARE(summary->objectName(), QStringLiteral("FImportSummary"));
            if (notes) {
                auto *list = summary->findChild<QListWidget *>(QStringLiteral("LBNotes"));
                for (int i = 0; i < list->count(); ++i)
                    notes->append(list->item(i)->text());
            }
            if (counts)
                *counts = summary->findChild<QLabel *>(QStringLiteral("LCounts"))->text();
            // Pressed last, since the click answers the window and its lists have to be read while
            // it is still open.
            summary->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    }

private Q_SLOTS:
    // Adds the Moodle questions after those of the sample test and follows each imported part to
    // the field where it ends up.
    void importAddsToTheOpenTest()
    {
        WorkshopFixture f;
        f.window->document() = makeSampleTest();
        f.window->document().AskPassword = false;
        const QString file = f.folder + QStringLiteral("moodle.xml");
        writeAll(file, moodleExport());
        f.messages->queueFile(file);
        QStringList notes;
        QString counts;
        answerSummary("BtnAdd", &notes, &counts);
        f.trigger("AImportQuestions");

        // The multiple-choice question with one right answer and the true/false one are both
        // stored as single choice, hence 2.
        QCOMPARE(counts, QStringLiteral("Одиночный выбор: 2"));
        // Notes are numbered by the question's place in the file, without counting the category
        // entry: the flag question is 1 and the essay 2.
        QCOMPARE(notes, (QStringList{QStringLiteral("1. «Флаг»: отзывы на отдельные ответы отброшены: подсказкой становится "
                                                    "только общий отзыв"),
                                     QStringLiteral("2. «Сочинение»: пропущен, вопросов типа essay здесь нет")}));
        const TKVTest &test = f.window->document();
        // Five sample questions and two imported ones make 7, so the first new one has index 5.
        QCOMPARE(test.Questions.QuestionTable.size(), 7);
        QVERIFY(f.window->isModified());
        // The first new question is shown, with its picture, comment and hint.
        QCOMPARE(f.window->currentIndex(), 5);
        const TQuestionTableItem &flag = test.Questions.QuestionTable[5];
        QCOMPARE(cp1251::toUnicode(flag.Comment), QStringLiteral("Флаг"));
        QCOMPARE(cp1251::toUnicode(flag.Hint), QStringLiteral("Посмотрите атлас"));
        QCOMPARE(flag.Price, qint8(2));
        // A row of the question table holds the common fields, and its Index leads to the entry in
        // Radio with the text and answers. The \pngblip control word shows that the picture was
        // embedded in the RTF text and not left as a link.
        QVERIFY(test.Questions.Radio[flag.Index].Text.contains("\\pngblip"));
        const TQuestionTableItem &sky = test.Questions.QuestionTable[6];
        QCOMPARE(test.Questions.Radio[sky.Index].Answers, cp1251::fromUnicode(QStringLiteral("Верно\r\nНеверно\r\n")));
        // Right counts from zero. The file gives 100 to "false", the second answer, so the value
        // is 1.
        QCOMPARE(test.Questions.Radio[sky.Index].Right, quint8(1));
        QCOMPARE(f.messages->unexpected(), 0);
    }

    // The other button replaces the open test: only the one imported question remains, without the
    // sample's five. The test takes its name from the file, Физика.gift without the extension, and
    // the window title ends with it.
    void importIntoANewTest()
    {
        WorkshopFixture f;
        f.window->document() = makeSampleTest();
        const QString file = f.folder + QStringLiteral("Физика.gift");
        writeAll(file, QByteArray("::A::Сила тока измеряется в {=амперах ~вольтах}"));
        f.messages->queueFile(file);
        answerSummary("BtnNewTest");
        f.trigger("AImportQuestions");
        const TKVTest &test = f.window->document();
        QCOMPARE(test.Questions.QuestionTable.size(), 1);
        QCOMPARE(cp1251::toUnicode(test.Header.Details.Name), QStringLiteral("Физика"));
        QVERIFY(f.window->windowTitle().endsWith(QStringLiteral("Физика")));
    }

    // The file is a valid question with an ANSWER line, so the import gets as far as the summary
    // and it is the cancel button that stops it. The copy taken beforehand lets the whole document
    // be compared, not just the number of questions.
    void cancelChangesNothing()
    {
        WorkshopFixture f;
        f.window->document() = makeSampleTest();
        const TKVTest before = f.window->document();
        const QString file = f.folder + QStringLiteral("q.txt");
        writeAll(file, QByteArray("Q?\nA) one\nB) two\nANSWER: B\n"));
        f.messages->queueFile(file);
        answerSummary("BtnCancel");
        f.trigger("AImportQuestions");
        QCOMPARE(f.window->document(), before);
        QVERIFY(!f.window->isModified());
    }

    // A hostile file, or one that brings no question, is refused with its reason (and why each
    // question was left out) instead of a summary, and the test stays as it was.
    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The first row is refused for its document type declaration, before any question counts.
        // The second is readable, but empty braces make its only question an essay, so nothing is
        // left to add and the note about it follows the reason on a new line. Both messages name
        // the file without its folder.
        QTest::newRow("hostile") << "evil.xml"
                                 << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><quiz>&x;</quiz>")
                                 << QStringLiteral("Вопросы из файла evil.xml не добавлены: строка 1 XML: объявление типа документа (DTD) не "
                                                   "допускается: сущности не читаются.");
        QTest::newRow("no question") << "essay.gift" << QByteArray("::Эссе::Расскажите о себе.{}")
                                     << QStringLiteral("Вопросы из файла essay.gift не добавлены: в файле нет вопросов, которые можно "
                                                       "добавить.\n1. «Эссе»: пропущен, вопросов типа essay здесь нет");
    }

    void refusedFileChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        WorkshopFixture f;
        f.window->document() = makeSampleTest();
        const TKVTest before = f.window->document();
        const QString file = f.folder + name;
        writeAll(file, bytes);
        f.messages->queueFile(file);
        // Here the handler is expected to find no window; a summary would reach it as a non-null
        // pointer and fail the test.
        onNextModal([](QWidget *modal) { QVERIFY2(!modal, "a summary was shown for a refused file"); });
        f.trigger("AImportQuestions");
        // Lets pending events run before the results are compared.
        QCoreApplication::processEvents();
        // The file dialog counts as a box too, so the refusal is the second and last.
        QCOMPARE(f.messages->boxes().size(), 2);
        QCOMPARE(f.messages->boxes().last().text, message);
        QCOMPARE(f.window->document(), before);
        QVERIFY(!f.window->isModified());
    }

    void exportsForOtherSystems_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("questions");
        // The last column is the number of questions the format can carry: all five of the sample,
        // but only four in GIFT.
        QTest::newRow("moodle") << "AExportMoodle" << "out.xml" << 5;
        QTest::newRow("qti") << "AExportQti" << "out.zip" << 5;
        QTest::newRow("gift") << "AExportGift" << "out.txt" << 4;
    }

    // Checks the count twice, in the closing message and by importing the written file again.
    void exportsForOtherSystems()
    {
        QFETCH(QString, action);
        QFETCH(QString, name);
        QFETCH(int, questions);
        WorkshopFixture f;
        f.window->document() = makeSampleTest();
        const QString path = f.folder + name;
        f.messages->queueFile(path);
        f.trigger(action.toLatin1().constData());
        const QString done = f.messages->boxes().last().text;
        QVERIFY2(done.startsWith(QStringLiteral("Записано вопросов: %1 (").arg(questions)), qPrintable(done));
        TKVTest back;
        ResetTest(back);
        // Appending keeps what is already there, so the receiving test is reset first and its size
        // is then the number read back.
        interchange::appendQuestions(back, interchange::readQuestions(readAll(path), {}));
        QCOMPARE(back.Questions.QuestionTable.size(), questions);
        // Four questions stand for the GIFT row, where the message must also list what was lost.
        if (questions == 4)
            QVERIFY(done.contains(QStringLiteral("Формат не сохраняет:")));
    }
};

KELVRA_REGISTER_TEST(WorkshopImportTest)
#include "tst_main_import.moc"
