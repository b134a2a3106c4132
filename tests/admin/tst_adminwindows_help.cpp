/*
 * Checks what asking for help does in the administrator's main window, both with the manual
 * installed and without it. Each test sets up the manual first, then the maker's addresses or the
 * language setting where it needs them, and only then starts the program, so the window comes up
 * under those conditions. Help is asked for by key or by command, and the result is read from the
 * addresses collected in manual.opened and from the recorded message boxes.
 */
#include "AdminWindowFixture.h"
#include "HelpFixtures.h"
#include "TestRunner.h"

#include "common/IniFile.h"

#include "ui/AboutBox.h"

#include <QTabWidget>

using Fixture = AdminWindowFixture;

namespace {

// Must run before f.start(), because the test expects the window to come up with this language
// already chosen.
void setLanguage(const Fixture &f, const QString &language)
{
    QVERIFY(IniFile(admin::optionsFilePath(f.folder())).writeText("misc", "Language", language));
}

}  // namespace

class TestAdminHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty setting is expected to give the Russian manual. An empty command means F1 on the
    // main window with the given page in front; otherwise the command opens a dialog and help is
    // asked for there.
    void helpKeyOpensThePageInFront_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("topic");
        QTest::newRow("register") << "" << "ru" << 0 << "" << "admin.html#register";
        QTest::newRow("reports in English") << "English" << "en" << 1 << "" << "admin.html#reports";
        QTest::newRow("item analysis") << "" << "ru" << 2 << "" << "admin.html#analysis";
        QTest::newRow("settings") << "" << "ru" << 0 << "AOptions" << "admin.html#settings";
        QTest::newRow("new group") << "English" << "en" << 0 << "AGroupAdd" << "admin.html#groups";
        QTest::newRow("list of learners") << "" << "ru" << 0 << "AUserAddBatch" << "admin.html#learner-list";
    }
    void helpKeyOpensThePageInFront()
    {
        QFETCH(QString, setting);
        QFETCH(QString, language);
        QFETCH(int, page);
        QFETCH(QString, command);
        QFETCH(QString, topic);
        ManualFixture manual;
        Fixture f;
        setLanguage(f, setting);
        TFMain *main = f.start();
        QVERIFY(main);
        bringToFront(main);
        main->pages()->setCurrentIndex(page);
        if (command.isEmpty()) {
            QTest::keyClick(main, Qt::Key_F1);
        } else {
            // Armed before the trigger, since the dialog is handled while the trigger is still
            // running.
            pressHelpInNextModal();
            f.trigger(command.toLatin1().constData());
        }
        // Comparing the whole list also fails the test if a second page was opened.
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(language, topic)});
    }

    void withoutTheManualTheProgramSaysSo()
    {
        ManualFixture manual;
        manual.uninstall();
        ScopedMakerAddresses addresses({});
        Fixture f;
        f.start();
        f.trigger("AHelp");
        QCOMPARE(f.messages->texts(), QStringList{kHelpNotFound});
        QVERIFY(manual.opened.isEmpty());
    }

    void withoutTheManualTheWebSiteIsOffered_data()
    {
        QTest::addColumn<ui::Answer>("answer");
        QTest::addColumn<int>("opened");
        QTest::newRow("yes") << ui::Answer::Yes << 1;
        QTest::newRow("no") << ui::Answer::No << 0;
    }
    void withoutTheManualTheWebSiteIsOffered()
    {
        QFETCH(ui::Answer, answer);
        QFETCH(int, opened);
        ManualFixture manual;
        manual.uninstall();
        // The pair is web address, then mail address; with just the first set, the notice turns
        // into a question whose caption is the old notice text.
        ScopedMakerAddresses addresses({QStringLiteral("https://kelvra.example/"), QString()});
        Fixture f;
        f.start();
        f.messages->queueAnswer(answer);
        f.trigger("AHelp");
        QCOMPARE(f.messages->boxes().size(), 1);
        QCOMPARE(f.messages->boxes().first().text, kOpenHelpSite);
        QCOMPARE(f.messages->boxes().first().caption, kHelpNotFound);
        QCOMPARE(manual.opened.size(), opened);
    }

    // A build without the maker's addresses has no web and mail commands and no links.
    void webAndMailOnlyWithTheirAddresses_data() { makerAddressRows(); }
    void webAndMailOnlyWithTheirAddresses()
    {
        QFETCH(QString, web);
        QFETCH(QString, mail);
        ManualFixture manual;
        ScopedMakerAddresses addresses({web, mail});
        Fixture f;
        TFMain *main = f.start();
        verifyMakerCommands(manual, main->action("AWebSite"), main->action("AMail"), main->aboutBox());
    }
};

KELVRA_REGISTER_TEST(TestAdminHelp)
#include "tst_adminwindows_help.moc"
