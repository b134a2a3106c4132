/*
 * Prints sets of test variants through the dialog and reads the resulting PDF back as text with
 * the poppler tools. init() builds a new folder, sample test and dialog before each test function
 * and each data row. Save dialogs and message boxes are answered by ScopedScriptedMessages, and
 * the file answer must be queued before the print button is pressed. The opener given to the
 * dialog only records the path and returns m_openResult, so no PDF viewer is started.
 */
#include "PdfText.h"
#include "TestFiles.h"
#include "TestFixtures.h"
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "common/EventLog.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/PrintVariantsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>

using dialogtests::child;

class PrintVariantsDialogTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;
    // Replaced in init(); dropping the old QTemporaryDir deletes the folder with the files printed
    // by the previous test, so writtenFiles() starts out empty.
    std::unique_ptr<QTemporaryDir> m_folder;
    // The dialog gets a pointer to this member, so a change made here after setDocument() is seen
    // by the next print.
    TKVTest m_test;
    QStringList m_opened;
    // What the recording opener reports back; false plays the part of a machine without a PDF
    // viewer.
    bool m_openResult = true;
    std::unique_ptr<TFPrintVariants> m_dialog;

    QSpinBox *spin(const char *name) const { return child<QSpinBox>(m_dialog.get(), QString::fromLatin1(name)); }
    QCheckBox *check(const char *name) const { return child<QCheckBox>(m_dialog.get(), QString::fromLatin1(name)); }
    QComboBox *paper() const { return child<QComboBox>(m_dialog.get(), QStringLiteral("CBPaper")); }
    void pressPrint() { dialogtests::click(m_dialog.get(), QStringLiteral("BtnPrint")); }
    QStringList writtenFiles() const { return QDir(m_folder->path()).entryList(QDir::Files); }

    // Prints the set with the given numbers into a file of the folder; its text, page by page.
    QStringList printSet(const QString &name, int count, int first, int seed)
    {
        spin("SEVariants")->setValue(count);
        spin("SEFirst")->setValue(first);
        spin("SESeed")->setValue(seed);
        ui::ScopedScriptedMessages msgs;
        // The save dialog opens inside the click on the print button, so its answer has to be
        // waiting by then.
        msgs->queueFile(m_folder->filePath(name));
        pressPrint();
        return pdftext::pages(m_folder->filePath(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The log folder is a plain member and lives as long as the test object, unlike m_folder,
        // which changes with each test.
        OpenEventLog(m_logDir.filePath(QStringLiteral("workshop.log")));
        // A failure in initTestCase() keeps Qt Test from running the other functions, so missing
        // tools give one clear message and not a row of failed PDF checks.
        QVERIFY2(pdftext::toolsFound(), "the poppler tools are missing: scripts/install-deps.sh installs poppler-utils");
    }
    void cleanupTestCase() { CloseEventLog(); }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_test = makeSampleTest();
        // Qt Test uses one object for all the functions, so the recorded paths and the opener's
        // answer would otherwise carry over from the test before.
        m_opened.clear();
        m_openResult = true;
        m_dialog = std::make_unique<TFPrintVariants>();
        m_dialog->setDocument(&m_test);
        m_dialog->setFolder(m_folder->path());
        m_dialog->setFileOpener([this](const QString &path) {
            m_opened.append(path);
            return m_openResult;
        });
        m_dialog->show();
    }

    // The dialog goes first, before the next init() assigns m_test and replaces the folder it was
    // pointed at.
    void cleanup() { m_dialog.reset(); }

    void opensWithSensibleChoices()
    {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Печать вариантов"));
        QCOMPARE(spin("SEVariants")->value(), 2);
        QCOMPARE(spin("SEVariants")->minimum(), 1);
        QCOMPARE(spin("SEVariants")->maximum(), 99);
        QCOMPARE(spin("SEFirst")->value(), 1);
        // Only the lower bound is checked; the proposed set number itself is left open.
        QVERIFY(spin("SESeed")->value() >= 1);
        QVERIFY(check("CBVariants")->isChecked());
        QVERIFY(check("CBKey")->isChecked());
        QVERIFY(!check("CBSheets")->isChecked());
        QVERIFY(check("CBDuplex")->isChecked());
        QCOMPARE(paper()->currentText(), QStringLiteral("A4"));
        dialogtests::saveScreenshot(m_dialog.get(), QStringLiteral("printvariants"));
    }

    void printsTheChosenSetAndOpensIt()
    {
        const TKVTest before = m_test;
        check("CBSheets")->setChecked(true);
        const QString target = m_folder->filePath(QStringLiteral("варианты.pdf"));
        // Three variants starting from 4 are numbered 4, 5 and 6, so 7 must not occur. The pages
        // are joined because it does not matter here on which page a heading stands.
        const QString text = printSet(QStringLiteral("варианты.pdf"), 3, 4, 77).join(QString());
        QCOMPARE(m_opened, QStringList{target});
        QVERIFY(!m_dialog->isVisible());
        for (int number = 4; number <= 6; ++number) {
            QVERIFY(text.contains(QStringLiteral("Вариант %1\n").arg(number)));
            QVERIFY(text.contains(QStringLiteral("Бланк ответов. Вариант %1").arg(number)));
            QVERIFY(text.contains(QStringLiteral("Ответы. Вариант %1").arg(number)));
        }
        QVERIFY(!text.contains(QStringLiteral("Вариант 7")));
        QVERIFY(text.contains(QStringLiteral("Номер набора вариантов: 77")));
        // Printing draws its own copy: the edited test keeps its settings.
        QVERIFY(m_test == before);
    }

    // The same set number prints the same set; another prints another.
    void theSetNumberMakesTheSameSetAgain()
    {
        const QStringList first = printSet(QStringLiteral("a.pdf"), 4, 1, 31337);
        // A successful print hides the dialog, so it has to be shown again before the next one.
        m_dialog->show();
        QCOMPARE(printSet(QStringLiteral("b.pdf"), 4, 1, 31337), first);
        m_dialog->show();
        // Only the set number differs from the first call, 31338 against 31337, so any difference
        // in the pages comes from it.
        QVERIFY(printSet(QStringLiteral("c.pdf"), 4, 1, 31338) != first);
    }

    void letterPaperWhenChosen()
    {
        // Entry 0 is A4, the default; entry 1 is Letter.
        paper()->setCurrentIndex(1);
        printSet(QStringLiteral("letter.pdf"), 1, 1, 5);
        QVERIFY(pdftext::info(m_folder->filePath(QStringLiteral("letter.pdf")), QStringLiteral("Page size")).endsWith(QStringLiteral("(letter)")));
    }

    void refusalsSayWhyAndWriteNothing_data()
    {
        QTest::addColumn<bool>("noParts");
        QTest::addColumn<bool>("noQuestions");
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing to print") << true << false
                                          << QStringLiteral("Выберите, что печатать: варианты, бланки ответов или ответы.");
        QTest::newRow("no questions") << false << true << QStringLiteral("В тесте нет вопросов: печатать нечего.");
    }
    void refusalsSayWhyAndWriteNothing()
    {
        QFETCH(bool, noParts);
        QFETCH(bool, noQuestions);
        QFETCH(QString, said);
        if (noParts) {
            // The answer sheets are off by default, so clearing these two leaves no part to print.
            check("CBVariants")->setChecked(false);
            check("CBKey")->setChecked(false);
        }
        // Done after init() has already called setDocument(): the dialog must look at the
        // questions when printing starts, not when it gets the document.
        if (noQuestions)
            ResetTest(m_test);
        ui::ScopedScriptedMessages msgs;
        pressPrint();
        // A single text means the refusal came before the save dialog; that is also why no file
        // answer is queued.
        QCOMPARE(msgs->texts(), QStringList{said});
        QVERIFY(writtenFiles().isEmpty());
        QVERIFY(m_dialog->isVisible());
    }

    void cancelledSaveWritesNothing()
    {
        ui::ScopedScriptedMessages msgs;
        // std::nullopt is the answer of a cancelled file dialog.
        msgs->queueFile(std::nullopt);
        pressPrint();
        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Печать вариантов"));
        QCOMPARE(msgs->boxes()[0].folder, QDir(m_folder->path()).filePath(QStringLiteral("Физика_ механика.pdf")));
        QVERIFY(writtenFiles().isEmpty());
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_dialog->isVisible());
    }

    void unwritableFileIsAnErrorAndTheDialogStays()
    {
        ui::ScopedScriptedMessages msgs;
        // The folders in this path do not exist in the new temporary folder, so writing fails
        // without any change to access rights.
        const QString target = m_folder->filePath(QStringLiteral("нет/такой/папки.pdf"));
        msgs->queueFile(target);
        pressPrint();
        // The file dialog, then the error.
        QCOMPARE(msgs->boxes().size(), 2);
        // Only the beginning is compared, which leaves the rest of the message free to vary.
        QVERIFY(msgs->texts()[1].startsWith(QStringLiteral("Не удалось записать документ ") + QDir::toNativeSeparators(target)));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_dialog->isVisible());
    }

    void withoutAViewerSaysWhereTheFileIs()
    {
        m_openResult = false;
        ui::ScopedScriptedMessages msgs;
        const QString target = m_folder->filePath(QStringLiteral("set.pdf"));
        msgs->queueFile(target);
        pressPrint();
        // The first box is the save dialog, the second the notice. The file stays on disk although
        // nothing could open it.
        QCOMPARE(msgs->boxes().size(), 2);
        QCOMPARE(msgs->texts()[1], QStringLiteral("Не найдена программа для просмотра PDF. Варианты сохранены в файле\n")
                                       + QDir::toNativeSeparators(target));
        QVERIFY(QFileInfo(target).size() > 0);
    }
};

KELVRA_REGISTER_TEST(PrintVariantsDialogTest)
#include "tst_dialogs_printvariants.moc"
