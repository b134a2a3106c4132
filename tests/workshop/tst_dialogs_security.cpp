/*
 * Runs the password dialog on tests with and without a password and checks which digest ends up in
 * the header. dialog.edit() shows the window modally and returns true when the change was taken;
 * after a refusal or a cancel it returns false and the digest must be the old one. The lambda
 * given to onNextModal beforehand fills the three fields and closes the window. Passwords are
 * compared only as digests, and message boxes are collected by ScopedScriptedMessages.
 */
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "testdoc/Digest.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/SecurityDialog.h"

#include <QLineEdit>

using namespace dialogtests;

namespace {

// The digest is taken over the Windows-1251 bytes of the password. Another encoding such as UTF-8
// would give Cyrillic passwords different bytes, and the comparisons with the dialog's result
// would fail.
QByteArray digestOf(const QString &password)
{
    return DigestText(cp1251::fromUnicode(password));
}

TKVTest protectedTest(const QString &password)
{
    TKVTest test = testWithQuestions(1);
    test.Header.Security.PasswordDigest = digestOf(password);
    return test;
}

// An empty string types nothing, so the cases without a password can pass {} for the old one,
// whose field is disabled there.
void fill(QWidget *dialog, const QString &oldPassword, const QString &newPassword, const QString &confirmation)
{
    typeText(child<QLineEdit>(dialog, "OldPass"), oldPassword);
    typeText(child<QLineEdit>(dialog, "NewPass"), newPassword);
    typeText(child<QLineEdit>(dialog, "NewPass2"), confirmation);
}

// The line break is \n followed by \r, in that order; the comparison is exact, so the dialog has
// to use the same sequence.
const QString kMismatchText = u"Пароль и подтверждение пароля не совпадают.\n\rПожалуйста повторите ввод"_qs;
const QString kMismatchCaption = u"Несоответствие пароля"_qs;

}  // namespace

// "Защита".
class SecurityDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setsAPasswordOnAnUnprotectedTest()
    {
        ui::ScopedScriptedMessages msgs;
        TKVTest test = testWithQuestions(1);
        TFSecurity dialog;
        onNextModal([](QWidget *modal) {
            QCOMPARE(modal->objectName(), u"FSecurity"_qs);
            QVERIFY(!child<QLineEdit>(modal, "OldPass")->isEnabled());
            QCOMPARE(child<QLineEdit>(modal, "NewPass")->echoMode(), QLineEdit::Password);
            fill(modal, {}, u"секрет"_qs, u"секрет"_qs);
            saveScreenshot(modal, "security");
            // Enter in the last field must work like a click on OK.
            QTest::keyClick(child<QLineEdit>(modal, "NewPass2"), Qt::Key_Return);
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Security.PasswordDigest, digestOf(u"секрет"_qs));
        QVERIFY(msgs->boxes().isEmpty());
    }

    void changesThePasswordWithTheRightOldOne_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("new password") << u"новый"_qs << digestOf(u"новый"_qs);
        // Leaving both new fields empty stores EmptyPasswordDigest(), the digest an unprotected
        // test carries.
        QTest::newRow("empty new password removes it") << QString() << EmptyPasswordDigest();
    }

    void changesThePasswordWithTheRightOldOne()
    {
        QFETCH(QString, newPassword);
        QFETCH(QByteArray, digest);
        ui::ScopedScriptedMessages msgs;
        TKVTest test = protectedTest(u"старый"_qs);
        TFSecurity dialog;
        onNextModal([&](QWidget *modal) {
            QVERIFY(child<QLineEdit>(modal, "OldPass")->isEnabled());
            fill(modal, u"старый"_qs, newPassword, newPassword);
            click(modal, "BtnOk");
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Security.PasswordDigest, digest);
        QVERIFY(msgs->boxes().isEmpty());
    }

    void refusesAndStaysOpen_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        // All three rows expect the same message, so a wrong old password is reported in the words
        // used for a confirmation that differs.
        QTest::newRow("wrong old password") << u"неверный"_qs << u"новый"_qs << u"новый"_qs;
        QTest::newRow("old password missing") << QString() << u"новый"_qs << u"новый"_qs;
        // The two words differ only in the last letter, й against и, so the comparison must not
        // treat similar letters as equal.
        QTest::newRow("confirmation differs") << u"старый"_qs << u"новый"_qs << u"новыи"_qs;
    }

    void refusesAndStaysOpen()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        ui::ScopedScriptedMessages msgs;
        TKVTest test = protectedTest(u"старый"_qs);
        TFSecurity dialog;
        onNextModal([&](QWidget *modal) {
            fill(modal, oldPassword, newPassword, confirmation);
            click(modal, "BtnOk");
            QVERIFY(modal->isVisible());
            // The box has been answered by the time click() returns, so it can be examined while
            // the dialog is still open.
            QCOMPARE(msgs->boxes().size(), 1);
            QCOMPARE(msgs->boxes().at(0).icon, ui::Icon::Information);
            QCOMPARE(msgs->boxes().at(0).caption, kMismatchCaption);
            QCOMPARE(msgs->boxes().at(0).text, kMismatchText);
            // After the refusal the window is still modal; Cancel lets edit() return, here with
            // false.
            click(modal, "BtnCancel");
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test.Header.Security.PasswordDigest, digestOf(u"старый"_qs));
    }

    void mismatchOnAnUnprotectedTestKeepsItUnprotected()
    {
        ui::ScopedScriptedMessages msgs;
        TKVTest test = testWithQuestions(1);
        TFSecurity dialog;
        onNextModal([&](QWidget *modal) {
            fill(modal, {}, u"один"_qs, u"два"_qs);
            click(modal, "BtnOk");
            QCOMPARE(msgs->texts(), QStringList{kMismatchText});
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test.Header.Security.PasswordDigest, EmptyPasswordDigest());
    }

    void fieldsAreEmptiedEveryTime()
    {
        TKVTest test = protectedTest(u"старый"_qs);
        // The same dialog object is opened twice, since text left over from the first run could
        // only show up in the second.
        TFSecurity dialog;
        onNextModal([](QWidget *modal) {
            fill(modal, u"ста"_qs, u"но"_qs, u"н"_qs);
            click(modal, "BtnCancel");
        });
        QVERIFY(!dialog.edit(test));
        onNextModal([](QWidget *modal) {
            for (const char *name : {"OldPass", "NewPass", "NewPass2"})
                QVERIFY(child<QLineEdit>(modal, name)->text().isEmpty());
            click(modal, "BtnCancel");
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test.Header.Security.PasswordDigest, digestOf(u"старый"_qs));
    }
};

KELVRA_REGISTER_TEST(SecurityDialogTest)
#include "tst_dialogs_security.moc"
