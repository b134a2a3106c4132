/*
 * Drives the export dialog by mouse clicks and checks the RTF files it writes, the boxes it shows
 * and the files it hands to a viewer. Before each test a new dialog is bound to a sample test
 * document, an empty temporary folder and a recording file opener. A test queues the answers for
 * the save dialog first, then chooses a kind and presses export, since the boxes are answered
 * during the click. The written file is read back and its questions are compared with those of the
 * sample.
 */
#include "TestFiles.h"
#include "TestFixtures.h"
#include "SampleQuestions.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "common/Cp1251.h"
#include "richtext/RichText.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/ExportDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A missing widget ends the whole run through qFatal, so callers use the result without a null
// check.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}


}  // namespace

class ExportDialogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;
    // Held by pointer so that init() can replace it: the old folder is deleted with its files, and
    // writtenFiles() starts from an empty list in each test.
    std::unique_ptr<QTemporaryDir> m_folder;
    // The dialog is given the address of this object. Tests may therefore change it after init()
    // and the next export sees the change; it must outlive the dialog, which is declared after it.
    TKVTest m_test;
    QStringList m_opened;
    // What the recording opener reports back to the dialog; false plays a computer on which
    // nothing can open the file.
    bool m_openResult = true;
    std::unique_ptr<TFExport> m_dialog;

    // Option 0 exports all questions, any other value the selection.
    void choose(int option)
    {
        QTest::mouseClick(child<QRadioButton>(m_dialog.get(), option == 0 ? "ExportOptions0" : "ExportOptions1"),
                          Qt::LeftButton);
    }
    void pressExport() { QTest::mouseClick(child<QPushButton>(m_dialog.get(), "BtnExport"), Qt::LeftButton); }
    QString hint() const { return child<QPlainTextEdit>(m_dialog.get(), "MHint")->toPlainText(); }
    QStringList writtenFiles() const { return QDir(m_folder->path()).entryList(QDir::Files); }

private Q_SLOTS:
    void initTestCase() { OpenEventLog(m_logDir.filePath(QStringLiteral("workshop.log"))); }
    void cleanupTestCase() { CloseEventLog(); }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_test = makeSampleTest();
        m_opened.clear();
        m_openResult = true;
        m_dialog = std::make_unique<TFExport>();
        m_dialog->setDocument(&m_test);
        m_dialog->setExportFolder(m_folder->path());
        // The opener records the path and starts no program, so m_opened tells both whether and in
        // which order files were handed over.
        m_dialog->setFileOpener([this](const QString &path) {
            m_opened.append(path);
            return m_openResult;
        });
        m_dialog->show();
    }

    // The dialog goes first, before init() of the next test replaces the document and the folder
    // it was given.
    void cleanup() { m_dialog.reset(); }

    // The dialog made by init() is destroyed inside the capture, which is why the expected lines
    // begin with a DESTROY before the CREATE and DESTROY of the second one.
    void logsItsLife()
    {
        {
            LogCapture log;
            m_dialog.reset();
            m_dialog = std::make_unique<TFExport>();
            m_dialog.reset();
            QCOMPARE(log.lines(), (QStringList{QStringLiteral("FExport>DESTROY"), QStringLiteral("FExport>CREATE"),
                                               QStringLiteral("FExport>DESTROY")}));
        }
        // Opened again once the capture's scope has ended, so that later tests log to the same
        // file as before.
        OpenEventLog(m_logDir.filePath(QStringLiteral("workshop.log")));
    }

    void opensWithNoKindChosenAndTheFirstHint()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Экспорт теста"));
        QVERIFY(!child<QRadioButton>(m_dialog.get(), "ExportOptions0")->isChecked());
        QVERIFY(!child<QRadioButton>(m_dialog.get(), "ExportOptions1")->isChecked());
        QCOMPARE(hint().split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("Настройка экспорта указывает какие "),
                              QStringLiteral("вопросы включать в конечный тест."), QString(),
                              QStringLiteral("Оформление - способ подачи материала.")}));
    }

    void choosingAKindShowsItsHint_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("text");
        QTest::newRow("all") << 0 << QStringLiteral("Экспортирует все вопросы из теста");
        QTest::newRow("selection") << 1 << QStringLiteral(
            "Экспортирует вопросы согласно настройкам показа. Т.е. будет производится выборка так, как если бы "
            "вопросы выдавались на тестирование. Используя эту функцию можно сделать несколько экспортов и получить "
            "разные варианты тестовых заданий.");
    }

    void choosingAKindShowsItsHint()
    {
        QFETCH(int, option);
        QFETCH(QString, text);
        choose(option);
        QCOMPARE(hint(), text);
    }

    // No file answer is queued: the complaint must be the sole text, and the save dialog must not
    // be reached.
    void exportWithoutAKindSaysSo()
    {
        ui::ScopedScriptedMessages msgs;
        pressExport();
        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Выберите тип экспорта.")});
        QVERIFY(writtenFiles().isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void exportAllOpensADocumentWithEveryQuestion()
    {
        ui::ScopedScriptedMessages msgs;
        // A copy to compare with at the end, because exporting all questions must leave the
        // document as it was.
        const TKVTest before = m_test;
        const QString target = m_folder->filePath(QStringLiteral("бумага.rtf"));
        msgs->queueFile(target);
        choose(0);
        pressExport();
        QCOMPARE(m_opened, QStringList{target});
        const QByteArray rtf = readAll(target);
        QCOMPARE(sampleQuestionsIn(rtf), sampleQuestionTexts());
        const QString text = richtext::rtfPlainText(rtf);
        // The fragments touch the different answer forms. ") один" leaves out the label, so it
        // matches whatever stands before the bracket.
        for (const char *answer : {"б) Москва", "в) 4", "Кот\t", "Ответ: ___", ") один"})
            QVERIFY2(text.contains(QString::fromUtf8(answer)), answer);
        // The answer key's heading must be absent while its box is unticked; "Ответ: ___" above
        // doesn't contain this word, so the two checks don't collide.
        QVERIFY(!text.contains(QStringLiteral("Ответы")));
        // The save dialog is the one box: a successful export that could be opened reports
        // nothing.
        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(msgs->boxes()[0].kind, ui::ScriptedMessageService::Kind::SaveFile);
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Экспорт теста"));
        QVERIFY(m_test == before);
    }

    // The save dialog offers a file named after the test, in the folder last used.
    void saveDialogOffersTheTestsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("offered");
        QTest::newRow("plain") << QStringLiteral("Оптика") << QStringLiteral("Оптика.rtf");
        // The colon, the slash and the question mark each become an underscore while the blanks
        // stay, so three characters change here.
        QTest::newRow("characters no file name holds")
            << QStringLiteral("Физика: 7/8 класс?") << QStringLiteral("Физика_ 7_8 класс_.rtf");
        QTest::newRow("no name") << QString() << QStringLiteral("Тест.rtf");
        QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Тест.rtf");
        // A name that begins with a dot gets the default word put in front, so the offered file
        // isn't hidden.
        QTest::newRow("hidden file name") << QStringLiteral(".test") << QStringLiteral("Тест.test.rtf");
    }
    void saveDialogOffersTheTestsName()
    {
        QFETCH(QString, name);
        QFETCH(QString, offered);
        ui::ScopedScriptedMessages msgs;
        // The document stores its name as cp1251 bytes. It is set after the dialog was opened, so
        // the offer has to be made from the document at the time of the export.
        m_test.Header.Details.Name = cp1251::fromUnicode(name);
        // An empty optional stands for a cancelled dialog.
        msgs->queueFile(std::nullopt);
        choose(0);
        pressExport();
        QCOMPARE(msgs->boxes().size(), 1);
        // For a save dialog the recorded folder holds the whole proposed path, file name included.
        QCOMPARE(msgs->boxes()[0].folder, QDir(m_folder->path()).filePath(offered));
        // Cancelled: nothing is written or opened.
        QVERIFY(writtenFiles().isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    // The first export goes to another folder and the second is cancelled; the proposal recorded
    // for the second must already lie in that other folder.
    void nextExportStartsWhereTheLastWent()
    {
        ui::ScopedScriptedMessages msgs;
        QTemporaryDir other;
        msgs->queueFile(other.filePath(QStringLiteral("first.rtf")));
        msgs->queueFile(std::nullopt);
        choose(0);
        pressExport();
        pressExport();
        QCOMPARE(QFileInfo(msgs->boxes()[1].folder).absolutePath(), QFileInfo(other.path()).absoluteFilePath());
    }

    void answerKeyWhenTicked()
    {
        ui::ScopedScriptedMessages msgs;
        const QString target = m_folder->filePath(QStringLiteral("key.rtf"));
        msgs->queueFile(target);
        choose(0);
        child<QCheckBox>(m_dialog.get(), "CBAnswerKey")->setChecked(true);
        pressExport();
        const QStringList text = richtext::rtfPlainText(readAll(target)).split(QStringLiteral("\r\n"));
        // The search is for a whole line, and the result must be above 0: -1 means no key, and 0
        // would mean that no question stands before it.
        const qsizetype key = text.indexOf(QStringLiteral("Ответы"));
        QVERIFY(key > 0);
        // value() gives an empty string past the end, so a key that is too short fails the
        // comparison instead of reading outside the list.
        QCOMPARE(text.value(key + 1), QStringLiteral("1. б"));
        QCOMPARE(text.value(key + 2), QStringLiteral("2. а, в"));
        QVERIFY(text.value(key + 3).startsWith(QStringLiteral("3. 1 — ")));  // the right column is shuffled
        QCOMPARE(text.value(key + 4), QStringLiteral("4. 4; четыре"));
        QVERIFY(text.value(key + 5).startsWith(QStringLiteral("5. ")));
    }

    // With 2 questions to ask, each file must hold two different ones. The two files aren't
    // compared with each other, since two random selections may come out equal.
    void exportSelectionAsksAsTheTesterWould()
    {
        ui::ScopedScriptedMessages msgs;
        m_test.Header.Details.AskCount = 2;
        msgs->queueFile(m_folder->filePath(QStringLiteral("1.rtf")));
        msgs->queueFile(m_folder->filePath(QStringLiteral("2.rtf")));
        choose(1);
        pressExport();
        pressExport();
        QCOMPARE(m_opened.size(), 2);
        for (const QString &path : m_opened) {
            const QStringList asked = sampleQuestionsIn(readAll(path));
            QCOMPARE(asked.size(), 2);
            QVERIFY(asked[0] != asked[1]);
        }
    }

    // A count of 0 is replaced in the document itself by the number of questions: the sample has
    // 5, so 5 is stored and all 5 are exported.
    void exportSelectionStoresTheAskedCount()
    {
        ui::ScopedScriptedMessages msgs;
        m_test.Header.Details.AskCount = 0;
        msgs->queueFile(m_folder->filePath(QStringLiteral("all.rtf")));
        choose(1);
        pressExport();
        QCOMPARE(m_test.Header.Details.AskCount, quint16(5));
        QCOMPARE(sampleQuestionsIn(readAll(m_opened.value(0))).size(), 5);
    }

    // A failed opening doesn't undo the export: the file stays, and the second box ends with its
    // path in the system's own notation.
    void withoutAViewerTheAuthorIsToldWhereTheFileIs()
    {
        ui::ScopedScriptedMessages msgs;
        m_openResult = false;
        msgs->queueFile(m_folder->filePath(QStringLiteral("unopened.rtf")));
        choose(0);
        pressExport();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(msgs->boxes().size(), 2);
        QCOMPARE(msgs->boxes()[1].icon, ui::Icon::Information);
        QVERIFY2(msgs->boxes()[1].text.endsWith(QDir::toNativeSeparators(m_opened[0])), qPrintable(msgs->boxes()[1].text));
        QVERIFY(QFile::exists(m_opened[0]));
    }

    void anUnwritableFolderIsReported()
    {
        ui::ScopedScriptedMessages msgs;
        // The parent folders don't exist, so the file can't be created whatever rights the user
        // has.
        const QString missing = m_folder->filePath(QStringLiteral("нет/такой/файл.rtf"));
        msgs->queueFile(missing);
        choose(0);
        pressExport();
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(msgs->boxes().size(), 2);
        QCOMPARE(msgs->boxes()[1].icon, ui::Icon::Error);
        QVERIFY(msgs->boxes()[1].text.contains(QDir::toNativeSeparators(missing)));
    }

    void everyCaptionFits()
    {
        // Brings the widths up to date before they are measured; a button narrower than its size
        // hint would cut its caption.
        m_dialog->layout()->activate();
        for (QWidget *w : m_dialog->findChildren<QWidget *>()) {
            if (qobject_cast<QPushButton *>(w) || qobject_cast<QRadioButton *>(w))
                QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
        }
        if (qEnvironmentVariableIsSet("KELVRA_SHOTS"))
            m_dialog->grab().save(QStringLiteral("/tmp/fexport.png"));
    }
};

KELVRA_REGISTER_TEST(ExportDialogTest)
#include "tst_categories_export.moc"
