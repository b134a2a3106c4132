/*
 * Drives the password dialog as a user would, with keys and mouse, and checks what ask() returns:
 * the typed text if confirmed, no value if cancelled. Since ask() blocks while the dialog is open,
 * the function that operates it is left with onNextModal beforehand. The same dialog object can be
 * asked again, so the tests also check what carries over between two calls: the caption does, the
 * typed text does not.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "ui/PasswordDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace ui;

// Widgets are found by their object names, so renaming Password, BtnOk or BtnCancel in the dialog
// breaks these tests.
class TestPasswordDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheSystemsTexts()
    {
        TFPasswordDlg dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("FPasswordDlg"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Пароль"));
        QCOMPARE(dialog.findChild<QLabel *>()->text(), QStringLiteral("Введите пароль:"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("BtnOk"));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        // The default button is what makes Return in the field confirm the dialog.
        QVERIFY(ok->isDefault());
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("BtnCancel"))->text(), QStringLiteral("Отмена"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("Password"))->echoMode(), QLineEdit::Password);
    }

    // The result has to keep two cases apart: an empty text that was confirmed is an optional
    // holding an empty string, while Escape and the Cancel button give an optional with no value.
    void answers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("enter") << QStringLiteral("Секрет 1") << "enter" << std::optional<QString>(QStringLiteral("Секрет 1"));
        QTest::newRow("empty text confirmed") << QString() << "enter" << std::optional<QString>(QString());
        QTest::newRow("OK button") << QStringLiteral("abc") << "ok" << std::optional<QString>(QStringLiteral("abc"));
        QTest::newRow("escape") << QStringLiteral("abc") << "escape" << std::optional<QString>();
        QTest::newRow("cancel button") << QStringLiteral("abc") << "cancel" << std::optional<QString>();
    }

    void answers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(std::optional<QString>, expected);
        TFPasswordDlg dialog;
        onNextModal([&](QWidget *modal) {
            QCOMPARE(modal, &dialog);
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("Password"));
            // The field must have the focus as soon as the dialog opens, so that a user can type
            // at once.
            QCOMPARE(dialog.focusWidget(), field);
            // The text is typed in the cancelled rows too, which shows that it is dropped and not
            // returned.
            typeText(field, typed);
            if (how == "enter")
                QTest::keyClick(field, Qt::Key_Return);
            else if (how == "escape")
                QTest::keyClick(field, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.findChild<QPushButton *>(how == "ok" ? QStringLiteral("BtnOk")
                                                                             : QStringLiteral("BtnCancel")),
                                  Qt::LeftButton);
        });
        QCOMPARE(dialog.ask(), expected);
    }

    void fieldIsEmptiedEachTimeItOpens()
    {
        TFPasswordDlg dialog;
        auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("Password"));
        onNextModal([&](QWidget *) {
            typeText(field, QStringLiteral("первый"));
            QTest::keyClick(field, Qt::Key_Return);
        });
        QCOMPARE(dialog.ask(), std::optional<QString>(QStringLiteral("первый")));
        // A mark that cannot be the field's content. If the second function did not run, the
        // comparison with an empty text would fail instead of passing by accident.
        QString atSecondOpen = QStringLiteral("not shown");
        onNextModal([&](QWidget *) {
            atSecondOpen = field->text();
            QTest::keyClick(field, Qt::Key_Return);
        });
        // Nothing is typed the second time. A password left over from the first call would be
        // returned here and so be given away to whoever presses Return.
        QCOMPARE(dialog.ask(), std::optional<QString>(QString()));
        QCOMPARE(atSecondOpen, QString());
    }

    void captionKeptUnlessGiven()
    {
        TFPasswordDlg dialog;
        dialog.setWindowTitle(QStringLiteral("Password"));  // as a language file may set it
        // Set again for each call, as the function serves the next modal window and no more.
        onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        // Without an argument, ask() must leave the title alone and not put the built-in one back.
        dialog.ask();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Password"));
        onNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        dialog.ask(QStringLiteral("Аутентификация"));
        // The given caption is still there after the dialog has closed, so it replaces the former
        // title for good.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Аутентификация"));
    }
};

KELVRA_REGISTER_TEST(TestPasswordDialog)
#include "tst_passworddialog.moc"
