/*
 * Presses the help key and triggers the help commands of a real main window, then compares the
 * addresses that were opened with the ones expected. ManualFixture stands at both ends of each
 * check: it records openings in its opened list and builds the expected address with page(). Each
 * test creates it, and any replaced maker addresses, before the WorkshopFixture, so that they are
 * in place when the window is built. Where the manual is uninstalled, the outcome moves to the
 * message boxes, which the tests read from the window fixture.
 */
#include "HelpFixtures.h"
#include "TestRunner.h"
#include "WorkshopTestHelpers.h"

#include "ui/AboutBox.h"

#include <QApplication>
#include <QMenu>

class TestWorkshopHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpKeyOpensThePageOfTheWindowInFront_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("topic");
        // An empty setting goes with the "ru" manual and "English" with "en". An empty command
        // means that the key is pressed in the main window itself rather than in a dialog.
        QTest::newRow("editor") << "" << "ru" << "" << "teacher.html#editor";
        QTest::newRow("editor in English") << "English" << "en" << "" << "teacher.html#editor";
        QTest::newRow("categories") << "" << "ru" << "ACategories" << "teacher.html#categories";
        QTest::newRow("export in English") << "English" << "en" << "AExport" << "teacher.html#export";
        QTest::newRow("welcome text") << "" << "ru" << "AWelcome" << "teacher.html#welcome";
        QTest::newRow("about box") << "" << "ru" << "AAbout" << "teacher.html";
    }
    void helpKeyOpensThePageOfTheWindowInFront()
    {
        QFETCH(QString, setting);
        QFETCH(QString, language);
        QFETCH(QString, command);
        QFETCH(QString, topic);
        ManualFixture manual;
        WorkshopFixture f(setting);
        bringToFront(f.window.get());
        if (command.isEmpty()) {
            QTest::keyClick(f.window.get(), Qt::Key_F1);
        } else {
            // The dialog runs inside trigger(), which returns only after it closes, so the key
            // press has to be arranged beforehand.
            pressHelpInNextModal();
            f.trigger(command.toLatin1().constData());
        }
        // Comparing the whole list also fails when a page is opened twice.
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(language, topic)});
        QVERIFY(f.messages->boxes().isEmpty());
    }

    void helpCommandOpensTheEditorsPage()
    {
        ManualFixture manual;
        WorkshopFixture f;
        f.trigger("AHelp");
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(QStringLiteral("ru"), QStringLiteral("teacher.html#editor"))});
    }

    void withoutTheManualTheProgramSaysSo()
    {
        ManualFixture manual;
        manual.uninstall();
        // With neither a manual nor an address left, the notice is the only outcome: one box, and
        // nothing opened.
        ScopedMakerAddresses addresses({});
        WorkshopFixture f;
        f.trigger("AHelp");
        QCOMPARE(f.messages->texts(), QStringList{kHelpNotFound});
        QVERIFY(manual.opened.isEmpty());
    }

    void withoutTheManualTheWebSiteIsOffered()
    {
        ManualFixture manual;
        manual.uninstall();
        ScopedMakerAddresses addresses({QStringLiteral("https://kelvra.example/"), QString()});
        WorkshopFixture f;
        // The question is asked while trigger() runs, so its answer must already be queued.
        f.messages->queueAnswer(ui::Answer::Yes);
        f.trigger("AHelp");
        QCOMPARE(f.messages->boxes().size(), 1);
        QCOMPARE(f.messages->boxes().first().text, kOpenHelpSite);
        // The not-found text is the caption here, because the box's text is the question; without
        // an address the same words are the text itself.
        QCOMPARE(f.messages->boxes().first().caption, kHelpNotFound);
        QCOMPARE(manual.opened, QVector<QUrl>{QUrl(QStringLiteral("https://kelvra.example/"))});
    }

    // A build without the maker's addresses has no web and mail commands and no links.
    void webAndMailOnlyWithTheirAddresses_data() { makerAddressRows(); }
    void webAndMailOnlyWithTheirAddresses()
    {
        QFETCH(QString, web);
        QFETCH(QString, mail);
        ManualFixture manual;
        ScopedMakerAddresses addresses({web, mail});
        WorkshopFixture f;
        verifyMakerCommands(manual, f.child<QAction>("AWebSite"), f.child<QAction>("AMailTo"), f.window->aboutBox());
    }
};

KELVRA_REGISTER_TEST(TestWorkshopHelp)
#include "tst_main_help.moc"
