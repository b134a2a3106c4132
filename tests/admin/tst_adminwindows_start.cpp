/*
 * Checks how the administrator's program starts and what its settings dialog stores: window and
 * menus, the password question, a missing database, changing the password and launching the other
 * programs. The password digest in the options file links these steps, since the dialog writes it
 * and the next start reads it. Answers to boxes are queued before f.start() or the action that
 * needs them. Dialogs are worked by a handler given to onNextModal beforehand, because triggering
 * AOptions comes back after the dialog has closed.
 */
#include "AdminWindowFixture.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "admin/OptionsDialog.h"
#include "common/IniFile.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

using Fixture = AdminWindowFixture;

namespace {

// Reads the digest from the options file anew at each call, so the tests see what was really saved
// and not what the program holds in memory.
QByteArray storedHash(const Fixture &f)
{
    return IniFile(admin::optionsFilePath(f.folder())).readString("security", "hash");
}

// The name is the object name of a QLineEdit inside the dialog.
void typeInto(QWidget *dialog, const char *name, const QString &text)
{
    typeText(dialog->findChild<QLineEdit *>(QLatin1String(name)), text);
}

// Clicks the real button, so the dialog's own checks run and may refuse to close.
void pressOk(QWidget *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
}

}  // namespace

class TestAdminStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theMainWindowHasItsPagesAndMenus()
    {
        Fixture f;
        TFMain *main = f.start();
        QVERIFY(main);
        QCOMPARE(main->windowTitle(), QStringLiteral("Kelvra Tester Admin"));
        QCOMPARE(main->pages()->count(), 4);
        QCOMPARE(main->pages()->tabText(0), QStringLiteral("Пользователи и группы"));
        QCOMPARE(main->pages()->tabText(1), QStringLiteral("Отчеты"));
        QCOMPARE(main->pages()->tabText(2), QStringLiteral("Анализ"));
        QCOMPARE(main->pages()->tabText(3), QStringLiteral("Сейчас"));
        // Menu titles carry "&" before their shortcut letter; it is taken out so that the plain
        // words can be compared, in the order of the menu bar.
        QStringList menus;
        for (QAction *menu : main->menuBar()->actions())
            menus.append(menu->text().remove(QLatin1Char('&')));
        QCOMPARE(menus, (QStringList{"Файл", "Группы", "Пользователи", "База данных", "Справка"}));
        QCOMPARE(main->action("AGroupAdd")->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(main->action("AUserDel")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Del")));
        QCOMPARE(main->action("AHelp")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(main->action("AExit")->statusTip(), QStringLiteral("Завершение работы с программой"));
        QCOMPARE(main->menu("MFile")->findChild<QMenu *>(QStringLiteral("MRun"))->title(), QStringLiteral("Запуск"));
    }

    // In the boxes column an empty list means that no box appears, a single empty string stands
    // for the password question, and other text is the message expected. An empty optional in
    // typed means that the question is cancelled.
    void startUp_data()
    {
        QTest::addColumn<QByteArray>("hash");
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("no password") << EmptyPasswordDigest() << std::optional<QString>() << true << QStringList();
        // A missing digest is not the same as no password: the program refuses to start and asks
        // nothing, while the digest of the empty password in the row above opens it without a
        // question.
        QTest::newRow("empty digest") << QByteArray() << std::optional<QString>() << false
                                      << QStringList{QStringLiteral("Нарушена система безопасности.")};
        QTest::newRow("right password") << DigestText(adminfixtures::cp(u"секрет")) << std::optional<QString>(QStringLiteral("секрет"))
                                        << true << QStringList{QString()};
        // Differs from the right password by its capital letter alone, so upper and lower case
        // must count.
        QTest::newRow("wrong password") << DigestText(adminfixtures::cp(u"секрет")) << std::optional<QString>(QStringLiteral("Секрет"))
                                        << false << QStringList{QString()};
        QTest::newRow("cancelled") << DigestText(adminfixtures::cp(u"секрет")) << std::optional<QString>() << false
                                   << QStringList{QString()};
    }

    void startUp()
    {
        QFETCH(QByteArray, hash);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, opens);
        QFETCH(QStringList, boxes);
        Fixture f(hash);
        // The question comes up while the program starts, so its answer has to be queued before
        // f.start().
        if (!boxes.isEmpty() && boxes.first().isEmpty())
            f.messages->queuePassword(typed);
        TFMain *main = f.start();
        QCOMPARE(main != nullptr, opens);
        // Either the window opens or the program ends, never both: f.ended must hold a value
        // exactly when no window came back.
        QCOMPARE(f.ended.has_value(), !opens);
        QCOMPARE(f.messages->boxes().size(), boxes.size());
        if (!boxes.isEmpty()) {
            if (boxes.first().isEmpty()) {
                QCOMPARE(f.messages->boxes().first().kind, ui::ScriptedMessageService::Kind::Password);
                QCOMPARE(f.messages->boxes().first().caption, QStringLiteral("Аутентификация"));
            } else {
                QCOMPARE(f.messages->texts(), boxes);
            }
        }
    }

    void aMissingDatabaseIsSaidAndTheListsStayEmpty()
    {
        Fixture f;
        // Checking the removal also proves that the file was there before, so the message really
        // comes from its absence.
        QVERIFY(QFile::remove(f.db.dbDir + QStringLiteral("Tests.d")));
        // The window still opens without the database; the failure is told in a box and the group
        // list stays empty.
        QVERIFY(f.start());
        QVERIFY(f.messages->texts().first().startsWith(QStringLiteral("Невозможно подготовить базу данных к работе.")));
        QCOMPARE(f.page()->groupList()->topLevelItemCount(), 0);
    }

    void aPasswordSetInTheSettingsIsAskedAtTheNextStart()
    {
        Fixture f;
        TFMain *main = f.start();
        // The handler must be in place before the action is triggered, since the test cannot go on
        // while the dialog is open.
        onNextModal([](QWidget *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("FOptions"));
            // No password is set yet, so there is no old one to enter. After the first save the
            // same field has to be enabled.
            QVERIFY(!dialog->findChild<QLineEdit *>(QStringLiteral("OldPass"))->isEnabled());
            typeInto(dialog, "NewPass", QStringLiteral("пароль"));
            typeInto(dialog, "NewPass2", QStringLiteral("пароль"));
            pressOk(dialog);
        });
        main->action("AOptions")->trigger();
        QCOMPARE(storedHash(f), DigestText(adminfixtures::cp(u"пароль")));

        // Paths saved, password kept when its fields are not touched.
        onNextModal([](QWidget *dialog) {
            QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("OldPass"))->isEnabled());
            auto *tester = dialog->findChild<QLineEdit *>(QStringLiteral("ETester"));
            tester->setText(QStringLiteral("/opt/kelvra/tester"));
            pressOk(dialog);
        });
        main->action("AOptions")->trigger();
        // The second OK changed a path and left the password fields alone, so the digest must be
        // the one saved before.
        QCOMPARE(storedHash(f), DigestText(adminfixtures::cp(u"пароль")));
        admin::TShowOptions saved;
        admin::LoadOptions(saved, admin::optionsFilePath(f.folder()));
        QCOMPARE(saved.Tester, QStringLiteral("/opt/kelvra/tester"));

        // A second fixture plays the next start. It takes over the digest saved by the first, and
        // one box, the password question, is all that may appear.
        Fixture next;
        next.writeOptions(storedHash(f));
        next.messages->queuePassword(QStringLiteral("пароль"));
        QVERIFY(next.start());
        QCOMPARE(next.messages->boxes().size(), 1);
    }

    void passwordRefusalsKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("old password wrong") << "нет" << "" << "" << "Введенный вами пароль не совпадает с существующим.";
        // The new password and its confirmation look alike, but the second has a Latin "o" among
        // Cyrillic letters. The comparison has to go by characters, not by looks.
        QTest::newRow("confirmation differs") << "старый" << "новый" << "нoвый" << "Пароль и подтверждение пароля не совпадают.";
    }

    void passwordRefusalsKeepTheDialogOpen()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        const QByteArray old = DigestText(adminfixtures::cp(u"старый"));
        Fixture f(old);
        f.messages->queuePassword(QStringLiteral("старый"));
        TFMain *main = f.start();
        QVERIFY(main);
        // Capturing by reference works because the handler runs inside trigger() below, while
        // these variables still exist.
        onNextModal([&](QWidget *dialog) {
            typeInto(dialog, "OldPass", oldPassword);
            typeInto(dialog, "NewPass", newPassword);
            typeInto(dialog, "NewPass2", confirmation);
            pressOk(dialog);
            // After a refusal the dialog stays open for another try. Escape then closes it, which
            // lets trigger() return, and the stored digest must be the old one.
            QVERIFY(dialog->isVisible());
            QVERIFY(f.messages->texts().last().startsWith(message));
            QCOMPARE(f.messages->boxes().last().caption, QStringLiteral("Несоответствие пароля"));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        main->action("AOptions")->trigger();
        QCOMPARE(storedHash(f), old);
    }

    void programsStartFromTheMenuAndTheSettings()
    {
        Fixture f;
        TFMain *main = f.start();
        main->action("ARunTester")->trigger();
        main->action("ARunCreator")->trigger();
        // The fixture collects the commands in launched, so the test compares what would be run,
        // in the order of the clicks.
        QCOMPARE(f.launched.size(), 2);
        QCOMPARE(f.launched[0], admin::runProgramCommand(QStringLiteral("tester"), f.folder()));
        QCOMPARE(f.launched[1], admin::runProgramCommand(QStringLiteral("workshop"), f.folder()));

        // The path in the field counts, saved or not.
        onNextModal([](QWidget *dialog) {
            auto *tester = dialog->findChild<QLineEdit *>(QStringLiteral("ETester"));
            tester->setText(QStringLiteral("/srv/other/tester"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("TesterEditBtn")), Qt::LeftButton);
            // Leaves the dialog without saving, so the path used by the command can have come from
            // the field alone.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        main->action("AOptions")->trigger();
        QCOMPARE(f.launched.size(), 3);
        QCOMPARE(f.launched[2], admin::testerOptionsCommand(QStringLiteral("/srv/other/tester"), f.folder(), f.folder()));
        // The working folder is the path up to and including its last slash: "/srv/other/tester"
        // gives "/srv/other/".
        QCOMPARE(f.launched[2].WorkingFolder, QStringLiteral("/srv/other/"));
    }
};

KELVRA_REGISTER_TEST(TestAdminStart)
#include "tst_adminwindows_start.moc"
