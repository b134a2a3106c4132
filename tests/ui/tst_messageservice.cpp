/*
 * Checks the two services behind the programs' message boxes: ScriptedMessageService records each
 * box and takes its answers from queues filled beforehand, while DialogMessageService opens real
 * modal windows. A call to the real service returns only when its box closes, so each such test
 * first leaves a function with onNextModal that reads the box and closes it. Code under test
 * reaches the current service through messages(), which ScopedScriptedMessages replaces for the
 * length of a scope. The remaining tests cover the conversion of file filters and the password
 * check of a test file.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "testdoc/Digest.h"
#include "ui/DialogMessageService.h"
#include "ui/PasswordDialog.h"
#include "ui/ProgramName.h"
#include "ui/ScriptedMessageService.h"
#include "ui/TestFileDialogs.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace ui;

// The services are made anew in each test. The program name and the service behind messages() are
// shared by the whole process, so init() sets the one and a scope restores the other.
class TestMessageService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test and each data row. The name is the caption expected of
    // boxes that are given none.
    void init() { setProgramName(QStringLiteral("Тестер")); }

    void scriptedRecordsBoxesWithTheApplicationTitle()
    {
        ScriptedMessageService service;
        // No caption is passed, so the program name must be recorded in its place; the error after
        // it brings its own caption and keeps it.
        service.message(QStringLiteral("Вы не выделили ни одного ответа."));
        service.error(QStringLiteral("Указанный файл теста не найден:"), QStringLiteral("Ошибка"));
        QCOMPARE(service.boxes().size(), 2);
        QCOMPARE(service.boxes().at(0).caption, QStringLiteral("Тестер"));
        QCOMPARE(service.boxes().at(0).icon, Icon::None);
        QCOMPARE(service.boxes().at(1).caption, QStringLiteral("Ошибка"));
        QCOMPARE(service.boxes().at(1).icon, Icon::Error);
        QCOMPARE(service.texts(), QStringList({QStringLiteral("Вы не выделили ни одного ответа."),
                                               QStringLiteral("Указанный файл теста не найден:")}));
    }

    // Both kinds of question draw on one queue, first in, first out: No goes to the first question
    // although the second is of another kind.
    void scriptedAnswersInQueueOrder()
    {
        ScriptedMessageService service;
        service.queueAnswer(Answer::No);
        service.queueAnswer(Answer::Yes);
        QCOMPARE(service.askYesNo(QStringLiteral("first")), Answer::No);
        QCOMPARE(service.askYesNoCancel(QStringLiteral("second")), Answer::Yes);
        QCOMPARE(service.unexpected(), 0);
        // Together with the zero above, this shows that questions and answers matched exactly,
        // with none missing and none left over.
        QCOMPARE(service.pendingAnswers(), 0);
    }

    // With nothing queued, a question gets its most cautious answer: Cancel where there is such a
    // button, otherwise No.
    void scriptedCountsUnansweredQuestions_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<Answer>("fallback");
        QTest::newRow("yes/no") << false << Answer::No;
        QTest::newRow("yes/no/cancel") << true << Answer::Cancel;
    }

    void scriptedCountsUnansweredQuestions()
    {
        QFETCH(bool, withCancel);
        QFETCH(Answer, fallback);
        ScriptedMessageService service;
        const Answer answer = withCancel ? service.askYesNoCancel(QStringLiteral("?"))
                                         : service.askYesNo(QStringLiteral("?"));
        QCOMPARE(answer, fallback);
        QCOMPARE(service.unexpected(), 1);
        // A password request without a queued answer returns no value, as if cancelled, and adds
        // to the same counter as the questions, which goes from 1 to 2.
        QVERIFY(!service.askPassword({}).has_value());
        QCOMPARE(service.unexpected(), 2);
    }

    void installedServiceAnswersForEveryone()
    {
        // The address is kept, not a copy, because the test is about which object answers.
        MessageService *before = &messages();
        {
            ScopedScriptedMessages scripted;
            // Applying * and then & to the scope object gives the address of the service inside
            // it, which must now be the one that everybody gets.
            QCOMPARE(&messages(), &*scripted);
            messages().information(QStringLiteral("Сообщение"));
            QCOMPARE(scripted->texts(), QStringList(QStringLiteral("Сообщение")));
        }
        // Leaving the block must bring back the former service; otherwise later tests would talk
        // to a destroyed one.
        QCOMPARE(&messages(), before);
    }

    // Escape means the most cautious button present: No in a box of two buttons, Cancel in a box
    // of three.
    void realQuestionBoxShowsTextAndTitle_data()
    {
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("key");
        QTest::addColumn<Answer>("expected");
        QTest::newRow("yes") << false << int(Qt::Key_Y) << Answer::Yes;
        QTest::newRow("escape without cancel is no") << false << int(Qt::Key_Escape) << Answer::No;
        QTest::newRow("escape is cancel") << true << int(Qt::Key_Escape) << Answer::Cancel;
        QTest::newRow("no") << true << int(Qt::Key_N) << Answer::No;
    }

    void realQuestionBoxShowsTextAndTitle()
    {
        QFETCH(bool, withCancel);
        QFETCH(int, key);
        QFETCH(Answer, expected);
        DialogMessageService service;
        QString title, text;
        int buttons = 0;
        // Must be set before the question is asked, since asking blocks until the box is closed.
        // The function copies title, text and button count into locals, because the box is no
        // longer there to be read after the answer.
        onNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            // A failed check here leaves only this function, not the test; the comparisons after
            // the question then fail on the values that were not filled in.
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            buttons = int(box->buttons().size());
            // The box's shortcuts: Y and N are the underlined letters of Yes and No.
            if (key == Qt::Key_Escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(key == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        const QString question = QStringLiteral("Режим обучения для данного теста запрещен.");
        const Answer answer = withCancel
            ? service.askYesNoCancel(question, QStringLiteral("Только режим контроля"))
            : service.askYesNo(question, QStringLiteral("Только режим контроля"));
        QCOMPARE(answer, expected);
        QCOMPARE(title, QStringLiteral("Только режим контроля"));
        QCOMPARE(text, question);
        // Yes and No, with Cancel as the third where it is asked for.
        QCOMPARE(buttons, withCancel ? 3 : 2);
    }

    void realMessageBoxUsesTheApplicationTitle()
    {
        DialogMessageService service;
        QString title;
        onNextModal([&](QWidget *modal) {
            title = modal->windowTitle();
            // Return presses the default button, which closes the box and lets the call to
            // message() come back.
            QTest::keyClick(modal, Qt::Key_Return);
        });
        service.message(QStringLiteral("Пароль не верен"));
        QCOMPARE(title, QStringLiteral("Тестер"));
    }

    // A message and a question take different calls, so both are checked for the same owner.
    void withNoActiveWindowABoxBelongsToTheWindowKeptOnTop_data()
    {
        QTest::addColumn<bool>("question");
        QTest::newRow("message") << false;
        QTest::newRow("question") << true;
    }

    void withNoActiveWindowABoxBelongsToTheWindowKeptOnTop()
    {
        QFETCH(bool, question);
        // The tester's attempt window stays above the desktop; the window manager has given
        // no window the focus.
        QWidget other;
        // Shown first and not kept on top, this window is the wrong answer: a service that simply
        // took the first visible window would pick it. Both windows ask not to be activated, so
        // that no window has the focus.
        other.setAttribute(Qt::WA_ShowWithoutActivating);
        other.show();
        QWidget attempt(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        attempt.setAttribute(Qt::WA_ShowWithoutActivating);
        attempt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&attempt));
        // Clears whatever focus the platform gave in spite of the attribute. The line after it
        // makes sure of the condition that the test depends on.
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);
        DialogMessageService service;
        QWidget *owner = nullptr;
        // Starts at the opposite of the expected value, so the test cannot pass if the function
        // for the box does not run.
        bool onTop = false;
        onNextModal([&](QWidget *modal) {
            owner = modal->parentWidget();
            onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Escape closes either kind of box, so one function does for both rows.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        const QString text = QStringLiteral("Результат сохранён в файле /srv/tdata/unalloc1.dat");
        if (question)
            service.askYesNo(text);
        else
            service.message(text);
        // The box must belong to the attempt window and be kept on top like it. Otherwise it would
        // open behind that window and block the program unseen.
        QCOMPARE(owner, &attempt);
        QVERIFY(onTop);
    }

    void aBoxOverAnOrdinaryWindowStaysOrdinary()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        // Waits for the window manager: until the window is active, the service would be choosing
        // an owner for the case of no active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DialogMessageService service;
        QWidget *owner = nullptr;
        // Starts as true here, because this time the expected value is false.
        bool onTop = true;
        onNextModal([&](QWidget *modal) {
            owner = modal->parentWidget();
            onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        service.message(QStringLiteral("Пароль не верен"));
        QCOMPARE(owner, &window);
        QVERIFY(!onTop);
    }

    // The filter is a row of descriptions and patterns separated by "|", with ";" between
    // patterns. Qt wants one text for each pair, with the patterns in brackets and spaces between
    // them: "rtf|*.rtf" becomes "rtf (*.rtf)".
    void fileFiltersAsQtNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pairs") << QStringLiteral("Сжатые тесты|*.ztest|Все файлы|*.*")
                               << QStringList{QStringLiteral("Сжатые тесты (*.ztest)"), QStringLiteral("Все файлы (*.*)")};
        QTest::newRow("several patterns") << QStringLiteral("Картинки|*.bmp;*.png")
                                          << QStringList{QStringLiteral("Картинки (*.bmp *.png)")};
        // Three parts make one pair and a remainder. The remainder has no pattern and is left out,
        // so one filter comes back.
        QTest::newRow("description without pattern dropped") << QStringLiteral("rtf|*.rtf|Лишнее")
                                                             << QStringList{QStringLiteral("rtf (*.rtf)")};
        // A description that already ends with its patterns in brackets must not get them twice;
        // an existing list with ";" still comes out with spaces.
        QTest::newRow("patterns named in the description")
            << QStringLiteral("Книга Excel (*.xlsx)|*.xlsx|Картинки (*.bmp;*.png)|*.bmp;*.png")
            << QStringList{QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("Картинки (*.bmp *.png)")};
        // An empty filter gives an empty list, not a list with one empty entry.
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void fileFiltersAsQtNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(fileDialogFilters(filter), expected);
    }

    void scriptedInputAndFileBoxes()
    {
        ScriptedMessageService service;
        // Texts and files have separate queues. A queued std::nullopt stands for a cancelled box,
        // which differs from an empty queue: it is not counted as unexpected.
        service.queueText(QStringLiteral("ответ"));
        service.queueText(std::nullopt);
        service.queueFile(QStringLiteral("/tmp/a.test"));
        QCOMPARE(service.askText(QStringLiteral("Заголовок"), QStringLiteral("Введите:"), QStringLiteral("было")),
                 std::optional<QString>(QStringLiteral("ответ")));
        QCOMPARE(service.askText(QString(), QStringLiteral("Ещё:"), QString()), std::nullopt);
        QCOMPARE(service.askSaveFile(QStringLiteral("Сохранение"), QStringLiteral("Все|*.*"), QStringLiteral("test"), QString()),
                 std::optional<QString>(QStringLiteral("/tmp/a.test")));
        // The texts that the input boxes started with, in order: the service records them so that
        // a test can check what the user would have seen in the field.
        QCOMPARE(service.shownTexts(), QStringList({QStringLiteral("было"), QString()}));
        // Input boxes are recorded by their prompt and file boxes by their filter, not by their
        // title.
        QCOMPARE(service.texts(), QStringList({QStringLiteral("Введите:"), QStringLiteral("Ещё:"), QStringLiteral("Все|*.*")}));
        QCOMPARE(service.unexpected(), 0);
        // Nothing queued: the dialog counts as cancelled, and the test can see that it was unexpected.
        QCOMPARE(service.askOpenFile(QStringLiteral("Открытие"), QString(), QString()), std::nullopt);
        QCOMPARE(service.unexpected(), 1);
    }

    void realInputBoxReturnsTheTypedText()
    {
        DialogMessageService service;
        int width = 0;
        onNextModal([&width](QWidget *modal) {
            width = modal->width();
            auto *edit = modal->findChild<QLineEdit *>();
            QCOMPARE(edit->text(), QStringLiteral("старое"));
            // The old text is removed first, so the result can be nothing but what is typed next.
            edit->clear();
            typeText(edit, QStringLiteral("новое"));
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(service.askText(QStringLiteral("Изменение"), QStringLiteral("Текст:"), QStringLiteral("старое")),
                 std::optional<QString>(QStringLiteral("новое")));
        // Wide enough for a caption such as "Edit the answer" and a line of text.
        QVERIFY2(width >= 320, qPrintable(QString::number(width)));
    }

    void realServiceAsksWithItsPasswordDialog()
    {
        DialogMessageService service;
        // The service has a password dialog of its own and gives access to it. The object name is
        // how the dialog is recognised.
        QCOMPARE(service.passwordDialog().objectName(), QStringLiteral("FPasswordDlg"));
        QString title;
        onNextModal([&](QWidget *modal) {
            title = modal->windowTitle();
            // The field is looked up by name in the modal window, which also shows that the dialog
            // opened is one with a "Password" field.
            typeText(modal->findChild<QLineEdit *>(QStringLiteral("Password")), QStringLiteral("ключ"));
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(service.askPassword(QStringLiteral("Аутентификация")), std::optional<QString>(QStringLiteral("ключ")));
        QCOMPARE(title, QStringLiteral("Аутентификация"));
    }

    // An optional tells a cancelled dialog, which has no value, from a password that was typed,
    // even an empty one.
    void testFileDialogsCheckAPasswordThroughTheService_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << std::optional<QString>(QStringLiteral("учитель")) << true;
        QTest::newRow("wrong") << std::optional<QString>(QStringLiteral("ученик")) << false;
        QTest::newRow("cancelled") << std::optional<QString>() << false;
    }

    void testFileDialogsCheckAPasswordThroughTheService()
    {
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, accepted);
        ScopedScriptedMessages scripted;
        scripted->queuePassword(typed);
        TKVTest test;
        // The digest is taken over the cp1251 bytes of the password. The check has to encode the
        // typed text in the same way, or a right password in Cyrillic letters would be refused.
        test.Header.Security.PasswordDigest = DigestText(cp1251::fromUnicode(QStringLiteral("учитель")));
        TestFileDialogs dialogs;
        // The check asks through messages(), so the scripted service gives it the queued password
        // and records what is shown.
        const bool result = CheckTestPassword(test, dialogs);
        const QVector<ScriptedMessageService::Box> boxes = scripted->boxes();

        QCOMPARE(result, accepted);
        QCOMPARE(boxes.first().kind, ScriptedMessageService::Kind::Password);
        // A right password needs just the password box. Otherwise a second box follows with the
        // refusal, and this goes for a cancelled dialog as well as for a wrong password.
        QCOMPARE(boxes.size(), accepted ? 1 : 2);
        if (!accepted) {
            QCOMPARE(boxes.last().text, QStringLiteral("Пароль не верен"));
            QCOMPARE(boxes.last().caption, QStringLiteral("Тестер"));
        }
    }
};

// As in any source file with a Q_OBJECT class of its own, the moc output has to be included after
// the class.
KELVRA_REGISTER_TEST(TestMessageService)
#include "tst_messageservice.moc"
