/*
 * Plays one long session of an author: five questions of different kinds, test settings, a
 * password, then saving and reopening. The three helper methods act on the same WorkshopFixture
 * and must run in their order, because the later checks find questions by position. Input for
 * dialogs is prepared first, through the message queues or onNextModal, and then the action that
 * asks for it is triggered. The saved file is checked twice, once through the window and once
 * through OpenTest, so an error shared by the window's own reading and writing still shows.
 */
#include "TestFiles.h"
#include "TestFixtures.h"
#include "TestRunner.h"
#include "WorkshopTestHelpers.h"
#include "common/Cp1251.h"
#include "richtext/PlainText.h"
#include "richtext/RtfReader.h"
#include "testdoc/Digest.h"
#include "testdoc/TestFile.h"
#include "workshop/AnswerPanels.h"
#include "workshop/QuestionTextEditor.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace {

QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// A failed QVERIFY2 returns from this helper alone; the calling test is marked as failed but runs
// on.
void typeInto(WorkshopFixture &f, const char *name, const QString &text)
{
    auto *widget = f.child<QWidget>(name);
    QVERIFY2(widget, name);
    widget->setFocus();
    typeText(widget, text);
}

// What the first question's stored text holds.
struct RichFacts {
    // The flags start false and factsOf can only raise them, so a feature missing from the text
    // stays false.
    bool boldWord = false;
    bool picture = false;
    bool bulletList = false;
};

// Reads the RTF into a QTextDocument and walks its blocks and their fragments. Lists are a
// property of the block, while pictures and bold type belong to the character format of a
// fragment.
RichFacts factsOf(const QByteArray &rtf)
{
    QTextDocument doc;
    richtext::readRtf(rtf, doc);
    RichFacts facts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // textList() is null for a paragraph outside a list, so it is tested before its style is
        // read.
        if (block.textList() && block.textList()->format().style() == QTextListFormat::ListDisc)
            facts.bulletList = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Pictures are tested first: an image is a fragment too, and its placeholder character
            // should not be examined as text.
            if (fragment.charFormat().isImageFormat())
                facts.picture = true;
            else if (fragment.charFormat().fontWeight() >= QFont::Bold && fragment.text().contains(QStringLiteral("Столица")))
                facts.boldWord = true;
        }
    }
    return facts;
}

}  // namespace

// An author writes a test of every kind through the windows, protects it and saves it; the file
// holds everything as it was entered.
class WorkshopScenarioTest : public QObject
{
    Q_OBJECT

    void writeFirstQuestion(WorkshopFixture &f, const QString &picture)
    {
        f.trigger("ASingleNew");
        QTextEdit *editor = f.window->questionEditor()->editor();
        editor->setFocus();
        typeText(editor, QStringLiteral("Столица России"));
        // textCursor() returns a copy, so moves on it have no effect in the editor until
        // setTextCursor hands it back.
        QTextCursor cursor = editor->textCursor();
        cursor.movePosition(QTextCursor::Start);
        // EndOfWord stops before the space, so the selection is "Столица" alone and "России" stays
        // in normal type.
        cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        f.trigger("EditBold");
        // Moving to the end without KeepAnchor drops the selection; otherwise the Enter below
        // would replace the word just made bold.
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
        QTest::keyClick(editor, Qt::Key_Return);
        f.messages->queueFile(picture);
        f.trigger("AIOBitMap");
        // A new paragraph after the picture, so that the bullet applies to the text typed next and
        // not to the picture's line.
        QTest::keyClick(editor, Qt::Key_Return);
        f.trigger("EditMarkCmd");
        typeText(editor, QStringLiteral("первый пункт"));

        // Both answers are queued before the two triggers, which take them in this order. The tick
        // on row 0 therefore marks "Москва" as right.
        f.messages->queueText(QStringLiteral("Москва"));
        f.messages->queueText(QStringLiteral("я думаю, Тверь"));
        f.trigger("RadioNewAskCmd");
        f.trigger("RadioNewAskCmd");
        f.window->answerPanels()->radioList()->item(0)->setCheckState(Qt::Checked);
    }

    void writeOtherQuestions(WorkshopFixture &f)
    {
        f.trigger("AFewNew");
        typeText(f.window->questionEditor()->editor(), QStringLiteral("Чётные числа"));
        for (const char *variant : {"2", "3", "4"})
            f.messages->queueText(QString::fromLatin1(variant));
        // Each trigger takes one queued text, so the number of triggers has to match the three
        // variants. Ticking rows 0 and 2 makes "2" and "4" right, which the file holds as true,
        // false, true.
        for (int i = 0; i < 3; ++i)
            f.trigger("RadioNewAskCmd");
        f.window->answerPanels()->radioList()->item(0)->setCheckState(Qt::Checked);
        f.window->answerPanels()->radioList()->item(2)->setCheckState(Qt::Checked);

        f.trigger("ACompareNew");
        typeText(f.window->questionEditor()->editor(), QStringLiteral("Сопоставьте"));
        typeInto(f, "MSopSource", QStringLiteral("Париж"));
        typeInto(f, "MSopDest", QStringLiteral("Франция"));

        f.trigger("AEnterNew");
        typeText(f.window->questionEditor()->editor(), QStringLiteral("Сколько будет 2+2?"));
        typeInto(f, "MEnter", QStringLiteral("4"));
        // The price is set while the typed-answer question is on show. It is the fourth question
        // made, hence QuestionTable[3] in the later check.
        f.child<QSpinBox>("CounterPrice")->setValue(3);

        f.trigger("ASortNew");
        typeText(f.window->questionEditor()->editor(), QStringLiteral("По порядку"));
        for (const char *item : {"один", "два", "три"}) {
            // The literals are UTF-8 and not plain ASCII like the digits above, so fromLatin1
            // would garble them.
            f.messages->queueText(QString::fromUtf8(item));
            f.trigger("ASortAdd");
        }
    }

    void setTestSettings(WorkshopFixture &f)
    {
        // Every handler is set just before its action, because the trigger does not return until
        // the modal dialog is closed.
        onNextModal([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("OptName"))->setText(QStringLiteral("Проверочный"));
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        });
        f.trigger("AGeneral");

        onNextModal([](QWidget *dialog) {
            // The number of marks goes in before the cells, as QTableWidget ignores an item set in
            // a row it does not have.
            dialog->findChild<QSpinBox *>(QStringLiteral("Counter"))->setValue(5);
            auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("Table"));
            const QStringList marks = {"Отлично", "Хорошо", "Удовлетворительно", "Плохо", "Очень плохо"};
            // One lower bound per mark, falling from row to row. The file keeps four thresholds,
            // 85, 70, 50 and 30; the 0 of the last mark is not stored.
            const QStringList lower = {"85", "70", "50", "30", "0"};
            for (int row = 0; row < 5; ++row) {
                table->setItem(row, 0, new QTableWidgetItem(marks[row]));
                // The table takes ownership of the new items, so nothing is deleted here. Column 1
                // is left as the dialog fills it.
                table->setItem(row, 2, new QTableWidgetItem(lower[row]));
            }
            dialog->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        });
        f.trigger("ACriteries");

        onNextModal([](QWidget *dialog) {
            dialog->findChild<QCheckBox *>(QStringLiteral("TimeCheck"))->setChecked(true);
            dialog->findChild<QLineEdit *>(QStringLiteral("EditTime"))->setText(QStringLiteral("00:30:00"));
            dialog->findChild<QPushButton *>(QStringLiteral("OKBtn"))->click();
        });
        f.trigger("ATime");

        onNextModal([](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("NewPass"))->setText(QStringLiteral("ключ"));
            dialog->findChild<QLineEdit *>(QStringLiteral("NewPass2"))->setText(QStringLiteral("ключ"));
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        });
        f.trigger("ASecurity");
    }

private Q_SLOTS:
    void writeSaveAndReopen()
    {
        WorkshopFixture f;
        f.window->show();
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString picture = f.folder + QStringLiteral("map.png");
        QVERIFY(image.save(picture));

        // The order of these calls fixes the question order radio, check, matching, typed,
        // ordering, and the settings come last because they belong to the whole test.
        writeFirstQuestion(f, picture);
        writeOtherQuestions(f);
        setTestSettings(f);

        const QString path = f.folder + QStringLiteral("Проверочный.test");
        f.messages->queueFile(path);
        f.trigger("ASave");
        QVERIFY(!f.window->isModified());
        QCOMPARE(f.messages->unexpected(), 0);

        // Reopening asks for the password; a wrong one is refused.
        f.trigger("ANew");
        f.messages->queueFile(path);
        f.messages->queuePassword(QStringLiteral("не тот"));
        f.trigger("AOpen");
        QVERIFY(f.messages->texts().contains(QStringLiteral("Пароль не верен")));
        // ANew emptied the document, so a count of 0 shows that the refused file left nothing
        // behind.
        QCOMPARE(f.window->document().Questions.QuestionTable.size(), 0);
        f.messages->queueFile(path);
        f.messages->queuePassword(QStringLiteral("ключ"));
        f.trigger("AOpen");
        QCOMPARE(f.window->document().Questions.QuestionTable.size(), 5);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Конструктор тестов -Проверочный"));
        // Only the first 14 characters are compared, 7 + 1 + 6 for the two words and the space;
        // the picture and the list item follow them.
        QCOMPARE(f.window->questionEditor()->editor()->toPlainText().left(14), QStringLiteral("Столица России"));
        QCOMPARE(f.messages->unexpected(), 0);

        // The file as the test-file library reads it.
        TKVTest saved;
        ScriptedUi fileUi;
        fileUi.password = QStringLiteral("ключ");
        QVERIFY(OpenTest(saved, path, fileUi));
        const THeader &h = saved.Header;
        QCOMPARE(h.Details.Name, cp(QStringLiteral("Проверочный")));
        QCOMPARE(int(h.Details.QuestionCount), 5);
        QCOMPARE(h.Security.PasswordDigest, DigestText(cp(QStringLiteral("ключ"))));
        // TimeLimit is a fraction of a day: 00:30:00 is 1800 / 86400, about 0.0208. Rounding to
        // whole seconds hides the floating-point error.
        QCOMPARE(qRound(h.Details.TimeLimit * 86400), 30 * 60);
        QCOMPARE(h.Details.Criteries.Marks,
                 cp(QStringLiteral("Отлично\r\nХорошо\r\nУдовлетворительно\r\nПлохо\r\nОчень плохо\r\n")));
        QCOMPARE(h.Details.Criteries.Thresholds, QVector<quint8>({85, 70, 50, 30}));

        const TQuestions &q = saved.Questions;
        QVector<int> kinds;
        for (const TQuestionTableItem &entry : q.QuestionTable)
            kinds.append(entry.Kind);
        QCOMPARE(kinds, QVector<int>({qkRadio, qkCheck, qkSopost, qkEnter, qkSort}));
        // Every variant ends in CR LF, the last one included. The second is expected with a space
        // in front, although it was queued without one.
        QCOMPARE(q.Radio[0].Answers, cp(QStringLiteral("Москва\r\n я думаю, Тверь\r\n")));
        QCOMPARE(int(q.Radio[0].Right), 0);
        QCOMPARE(q.Check[0].Answers, QByteArray("2\r\n3\r\n4\r\n"));
        QCOMPARE(q.Check[0].Right, QVector<bool>({true, false, true}));
        QCOMPARE(q.Sopost[0].Left, cp(QStringLiteral("Париж\r\n")));
        QCOMPARE(q.Sopost[0].Right, cp(QStringLiteral("Франция\r\n")));
        QCOMPARE(q.Enter[0].Answers, QByteArray("4\r\n"));
        // QuestionTable counts positions in the test, while Radio, Check, Enter and the others
        // count within one kind: the typed question is entry 3 of the table and entry 0 of Enter.
        QCOMPARE(int(q.QuestionTable[3].Price), 3);
        QCOMPARE(q.Sort[0].Items, cp(QStringLiteral("один\r\nдва\r\nтри\r\n")));
        QCOMPARE(richtext::rtfPlainText(q.Enter[0].Text).trimmed(), QStringLiteral("Сколько будет 2+2?"));

        const RichFacts facts = factsOf(q.Radio[0].Text);
        QVERIFY2(facts.boldWord, "the bold word is lost");
        QVERIFY2(facts.picture, "the picture is lost");
        QVERIFY2(facts.bulletList, "the bullet list is lost");
    }
};

KELVRA_REGISTER_TEST(WorkshopScenarioTest)
#include "tst_main_scenario.moc"
