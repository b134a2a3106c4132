/*
 * Follows a request for help from a window to a shown page. helpTopic turns a program and a widget
 * into a page name with an optional anchor, manualPage turns that name and a language setting into
 * the address of a local file, and ManualHelp hands the address to the browser, to the TFManual
 * reader or, when there is no page, to a fallback function. The tests set up a ManualFixture
 * before they ask for help and then compare the addresses it collected in opened. Open readers are
 * looked up among the application's top-level windows, so one left over from an earlier test would
 * be counted by a later one.
 */
#include "HelpFixtures.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "ui/HelpTopics.h"
#include "ui/MakerAddresses.h"
#include "ui/ManualHelp.h"
#include "ui/ManualViewer.h"
#include "ui/ScriptedMessageService.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>
#include <QVBoxLayout>

using namespace ui;

// Makes HelpProgram a type that QVariant can hold, as addColumn and QFETCH need. The macro
// specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(ui::HelpProgram)

namespace {

// A window of the given name with a text field inside, as the programs' dialogs are.
std::unique_ptr<QDialog> namedDialog(const QString &name)
{
    // The caller owns the dialog. Where a test gives it a Qt parent, it calls release() first, or
    // both the pointer and the parent would delete it.
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(name);
    // The dialog is the parent, so the field is deleted with it and needs no owner here.
    auto *field = new QLineEdit(dialog.get());
    // The field has a name of its own that differs from the dialog's, so a topic asked from the
    // field has to be found through the window around it.
    field->setObjectName(QStringLiteral("Field"));
    (new QVBoxLayout(dialog.get()))->addWidget(field);
    return dialog;
}

// Finds the open readers by casting the application's top-level widgets. A reader with a parent
// window is still a window of its own and is found too, and so is a hidden one, which is why a
// test checks visibility separately.
QList<TFManual *> readers()
{
    QList<TFManual *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *reader = qobject_cast<TFManual *>(window))
            found.append(reader);
    }
    return found;
}

// Counts the runs of a program's own help for a missing manual.
struct Fallback {
    // Read after the request for help: 0 means that a page was found, 1 that the program had to
    // help itself.
    int runs = 0;
    std::function<void()> function()
    {
        // The function keeps a pointer to this object, so a Fallback must outlive the ManualHelp
        // that holds the function and must not be moved. The tests declare it before the help
        // object, which is therefore destroyed first.
        return [this] { ++runs; };
    }
};

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name. The fixtures are locals of each test, so no member carries state from one test to the
// next.
class TestManualHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A topic is a page name with an optional anchor after "#". It depends on the program as well
    // as on the window: FCategories is learner.html#catalogue in the tester and
    // teacher.html#categories in the workshop.
    void topicOfAWindow_data()
    {
        QTest::addColumn<HelpProgram>("program");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("topic");
        QTest::newRow("tester catalogue") << HelpProgram::Tester << "FCategories" << "learner.html#catalogue";
        QTest::newRow("workshop categories") << HelpProgram::Workshop << "FCategories" << "teacher.html#categories";
        QTest::newRow("tester registration") << HelpProgram::Tester << "FDBNewUser" << "learner.html#register";
        QTest::newRow("admin new learner") << HelpProgram::Admin << "FDBNewUser" << "admin.html#learners";
        // The page need not be the program's usual one: the tester's settings are explained in the
        // administrator's page.
        QTest::newRow("tester settings") << HelpProgram::Tester << "FOptionsDlg" << "admin.html#tester-settings";
        QTest::newRow("workshop export") << HelpProgram::Workshop << "FExport" << "teacher.html#export";
        QTest::newRow("workshop printed variants") << HelpProgram::Workshop << "FPrintVariants" << "teacher.html#print-variants";
        QTest::newRow("workshop import") << HelpProgram::Workshop << "FImportSummary" << "teacher.html#import";
        QTest::newRow("tester attempt") << HelpProgram::Tester << "FMain" << "learner.html#attempt";
        // A window without an entry gives the program's page with no anchor. The next two rows
        // reach the same result from an empty name and from a window that has a topic in the
        // workshop but none in the tester.
        QTest::newRow("about box: the program's page") << HelpProgram::Workshop << "FAbout" << "teacher.html";
        QTest::newRow("unnamed message box") << HelpProgram::Admin << "" << "admin.html";
        QTest::newRow("another program's window") << HelpProgram::Tester << "FCheckBug" << "learner.html";
    }
    void topicOfAWindow()
    {
        QFETCH(HelpProgram, program);
        QFETCH(QString, window);
        QFETCH(QString, topic);
        const auto dialog = namedDialog(window);
        QCOMPARE(helpTopic(program, dialog.get()), topic);
        // Asked from the field, which is what usually has the focus, the topic must be the same as
        // from the dialog itself.
        QCOMPARE(helpTopic(program, dialog->findChild<QLineEdit *>()), topic);
    }

    // The admin's main window explains the page in front: the one holding the focus, or the
    // current page of the tabs when the focus is on the tab bar.
    void topicOfATabbedWindow()
    {
        QMainWindow main;
        main.setObjectName(QStringLiteral("FMain"));
        auto *tabs = new QTabWidget(&main);
        main.setCentralWidget(tabs);
        // Each page is a bare line edit, so the page and the widget that takes the focus are the
        // same object. The tab widget takes ownership of the pages.
        for (const char *name : {"TSUsers", "TSReports", "TSAnalysis"}) {
            auto *page = new QLineEdit;
            page->setObjectName(QLatin1String(name));
            tabs->addTab(page, QLatin1String(name));
        }
        tabs->setCurrentIndex(1);
        // Index 1 is TSReports. The page is passed itself here, so its own name leads to the
        // topic.
        QCOMPARE(helpTopic(HelpProgram::Admin, tabs->currentWidget()), QStringLiteral("admin.html#reports"));
        // The tab bar lies inside none of the pages, so the topic can come only from the tab that
        // is current.
        QCOMPARE(helpTopic(HelpProgram::Admin, tabs->tabBar()), QStringLiteral("admin.html#reports"));
        tabs->setCurrentIndex(2);
        QCOMPARE(helpTopic(HelpProgram::Admin, tabs->tabBar()), QStringLiteral("admin.html#analysis"));
        // Asked for the window itself, the topic names no tab, although TSAnalysis is still
        // current.
        QCOMPARE(helpTopic(HelpProgram::Admin, &main), QStringLiteral("admin.html"));
    }

    // A page of a dialog that the table does not name is explained with its dialog.
    void unnamedPageOfANamedDialog()
    {
        const auto dialog = namedDialog(QStringLiteral("FOptions"));
        auto *tabs = new QTabWidget(dialog.get());
        auto *page = new QLineEdit;
        // TSPaths has no topic of its own, so the search goes on outwards through the tab widget
        // to FOptions, whose topic is admin.html#settings.
        page->setObjectName(QStringLiteral("TSPaths"));
        tabs->addTab(page, QStringLiteral("Пути"));
        QCOMPARE(helpTopic(HelpProgram::Admin, page), QStringLiteral("admin.html#settings"));
    }

    // The setting may be empty, the name of a language or a locale code, and the result is the
    // code of a manual. What does not lead to a manual gives "ru", whether it is a known language
    // such as Deutsch or an unknown name.
    void languageOfTheManual_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("language");
        QTest::newRow("built-in texts") << "" << "ru";
        QTest::newRow("English") << "English" << "en";
        QTest::newRow("locale code") << "en_GB" << "en";
        QTest::newRow("Russian") << "Русский" << "ru";
        QTest::newRow("a language without a manual") << "Deutsch" << "ru";
        QTest::newRow("unknown name") << "Klingon" << "ru";
    }
    void languageOfTheManual()
    {
        QFETCH(QString, setting);
        QFETCH(QString, language);
        QCOMPARE(manualLanguage(setting), language);
    }

    // The language picks the copy of the page, and the anchor of the topic must come through as
    // the fragment of the address. A null setting counts as the built-in texts and gives the
    // Russian copy.
    void pageInTheLanguageWithItsAnchor()
    {
        ManualFixture manual;
        QCOMPARE(manualPage(QStringLiteral("admin.html#reports"), QStringLiteral("English")),
                 manual.page(QStringLiteral("en"), QStringLiteral("admin.html#reports")));
        QCOMPARE(manualPage(QStringLiteral("teacher.html"), QString()),
                 manual.page(QStringLiteral("ru"), QStringLiteral("teacher.html")));
        // A topic without "#" must give an address with no fragment at all. QUrl tells a missing
        // fragment from an empty one, and the two addresses compare as different.
        QVERIFY(!manualPage(QStringLiteral("teacher.html"), QString()).hasFragment());
        QVERIFY(manualPage(QStringLiteral("learner.html"), QString()).isLocalFile());
    }

    void russianPageWhenTheLanguageHasNone()
    {
        // Only the Russian copy is installed, so a request for English has to fall back to it, and
        // the anchor #results must survive the change of language.
        ManualFixture manual({QStringLiteral("ru")});
        QCOMPARE(manualPage(QStringLiteral("learner.html#results"), QStringLiteral("English")),
                 manual.page(QStringLiteral("ru"), QStringLiteral("learner.html#results")));
    }

    void noPageWhenTheManualIsNotInstalled()
    {
        ManualFixture manual;
        manual.uninstall();
        // An empty address is the sign for "no manual". It is returned instead of the address of a
        // file that does not exist.
        QVERIFY(manualPage(QStringLiteral("admin.html"), QString()).isEmpty());
    }

    void helpOpensThePageOfTheWindow()
    {
        ManualFixture manual;
        Fallback fallback;
        // The help takes the language as a function and not as a value, so it can ask again for
        // each request.
        ManualHelp help(HelpProgram::Workshop, [] { return QStringLiteral("English"); }, fallback.function());
        const auto dialog = namedDialog(QStringLiteral("FTimeDlg"));
        help.showFor(dialog.get());
        // FTimeDlg in the workshop is teacher.html#time, and the language function answers
        // English, so the one address opened is the English copy of that section.
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(QStringLiteral("en"), QStringLiteral("teacher.html#time"))});
        QCOMPARE(fallback.runs, 0);
    }

    // The language is asked at the moment of help: the settings may have changed it.
    void helpFollowsTheLanguageInUse()
    {
        ManualFixture manual;
        Fallback fallback;
        // Captured by reference below, so a change to this variable is seen by the help object
        // without telling it. It starts null, which means the Russian manual.
        QString language;
        ManualHelp help(HelpProgram::Tester, [&language] { return language; }, fallback.function());
        const auto dialog = namedDialog(QStringLiteral("FResults"));
        help.showFor(dialog.get());
        language = QStringLiteral("English");
        help.showFor(dialog.get());
        // The parentheses around the list are needed: the preprocessor does not treat braces as
        // grouping, so the comma between the two addresses would otherwise split the macro's
        // arguments.
        QCOMPARE(manual.opened, (QVector<QUrl>{manual.page(QStringLiteral("ru"), QStringLiteral("learner.html#results")),
                                               manual.page(QStringLiteral("en"), QStringLiteral("learner.html#results"))}));
    }

    void fallbackWhenTheManualIsMissing()
    {
        ManualFixture manual;
        manual.uninstall();
        // The browser is broken as well, to show that a missing manual goes straight to the
        // fallback and not through the reader that stands in for a failed browser.
        manual.breakBrowser();
        Fallback fallback;
        ManualHelp help(HelpProgram::Admin, [] { return QString(); }, fallback.function());
        const auto dialog = namedDialog(QStringLiteral("FGroup"));
        help.showFor(dialog.get());
        QCOMPARE(fallback.runs, 1);
        // A broken browser still records what it was asked to open, so an empty list means that it
        // was not even tried.
        QVERIFY(manual.opened.isEmpty());
        QVERIFY(readers().isEmpty());
    }

    // The page exists but no browser starts: the program's own reader shows it, in front of
    // the window that asked.
    void theReaderShowsThePageWhenNoBrowserOpensIt()
    {
        ManualFixture manual;
        // The manual stays installed and only the opening fails, which separates this case from
        // the missing manual, where the fallback runs.
        manual.breakBrowser();
        Fallback fallback;
        ManualHelp help(HelpProgram::Admin, [] { return QString(); }, fallback.function());
        const auto dialog = namedDialog(QStringLiteral("FGroup"));
        dialog->show();
        help.showFor(dialog.get());
        QCOMPARE(fallback.runs, 0);
        QCOMPARE(manual.opened.size(), 1);  // the browser was tried first
        QCOMPARE(readers().size(), 1);
        QVERIFY(readers().first()->isVisible());
        // The asking window is the reader's parent. This keeps the reader in front of it, and also
        // deletes the reader when the dialog goes at the end of the test, so the next test finds
        // none.
        QCOMPARE(readers().first()->parentWidget(), dialog.get());
        // The reader must get the very address that the browser refused, anchor included.
        QCOMPARE(readers().first()->page(), manual.opened.first());
    }

    // A test in progress stays on top of the desktop: a browser would open behind it, so its
    // windows show the page inside the program, in front of them.
    void windowsKeptOnTopReadTheManualInside_data()
    {
        // The column "how" says in what way the asking window is tied to the one kept on top. The
        // topic follows the asking window: the owned FHint gives #hint, not the #attempt of the
        // FMain behind it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("topic");
        QTest::newRow("the window itself") << "itself" << "learner.html#attempt";
        QTest::newRow("a dialog it owns") << "owned" << "learner.html#hint";
        QTest::newRow("a window given to it") << "transient" << "learner.html#results";
    }
    void windowsKeptOnTopReadTheManualInside()
    {
        QFETCH(QString, how);
        QFETCH(QString, topic);
        ManualFixture manual;
        ManualHelp help(HelpProgram::Tester, [] { return QStringLiteral("English"); }, [] {});
        // Reading inside has to be switched on. Without this call even a window kept on top goes
        // to the browser, as browserForOrdinaryWindows checks.
        help.readInsideWindowsKeptOnTop();
        QWidget attempt(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        attempt.setObjectName(QStringLiteral("FMain"));
        attempt.show();
        // Holds the dialog of the "transient" row, which has no Qt parent to delete it. It is
        // declared after the attempt window and so is destroyed before it.
        std::unique_ptr<QDialog> given;
        QWidget *window = &attempt;
        if (how == QLatin1String("owned")) {
            // The attempt window becomes the owner in the next step, so the pointer has to let go
            // here.
            window = namedDialog(QStringLiteral("FHint")).release();
            // The Qt::Dialog flag keeps the dialog a window of its own; without a window flag it
            // would become a part drawn inside the attempt window.
            window->setParent(&attempt, Qt::Dialog);
        } else if (how == QLatin1String("transient")) {
            given = namedDialog(QStringLiteral("FResults"));
            // Forces the native window into being. Until then windowHandle() is null and there is
            // nothing to give a transient parent to; the attempt window got its handle when it was
            // shown.
            given->winId();
            // The tie exists only between the native windows here. parentWidget() stays null, so
            // keptOnTop has to look at the transient parent as well as at the widget's parents.
            given->windowHandle()->setTransientParent(attempt.windowHandle());
            window = given.get();
        }
        window->show();
        help.showFor(window);
        QVERIFY(manual.opened.isEmpty());
        QCOMPARE(readers().size(), 1);
        TFManual *viewer = readers().first();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->parentWidget(), window);
        // A reader without this property would open behind the attempt window, where it could not
        // be read.
        QVERIFY(keptOnTop(viewer));
        QCOMPARE(viewer->page(), manual.page(QStringLiteral("en"), topic));
        // F1 again, and F1 in the reader itself, keep the one reader at the window's page.
        help.showFor(window);
        // Here the reader is the asking window. It must not open a second reader on top of itself,
        // nor leave the page for a topic of its own.
        help.showFor(viewer);
        QCOMPARE(readers(), QList<TFManual *>{viewer});
        QCOMPARE(viewer->page(), manual.page(QStringLiteral("en"), topic));
    }

    // An ordinary window opens the page in the desktop's browser, and so does one kept on top
    // when the program reads nothing inside.
    void browserForOrdinaryWindows()
    {
        ManualFixture manual;
        ManualHelp help(HelpProgram::Workshop, [] { return QString(); }, [] {});
        // This window has the flag that would call for the reader, but readInsideWindowsKeptOnTop
        // was not called, so the browser is used all the same.
        QWidget check(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
        check.setObjectName(QStringLiteral("FCheckBug"));
        check.show();
        help.showFor(&check);
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(QStringLiteral("ru"), QStringLiteral("teacher.html#check"))});
        QVERIFY(readers().isEmpty());

        // The second half checks the test for being on top itself: neither a plain window nor a
        // dialog owned by one may count.
        QWidget main;
        main.show();
        QVERIFY(!keptOnTop(&main));
        QWidget *dialog = namedDialog(QStringLiteral("FGroup")).release();
        // The dialog now belongs to main, a local variable that deletes it at the end of the test.
        dialog->setParent(&main, Qt::Dialog);
        dialog->show();
        QVERIFY(!keptOnTop(dialog));
    }

    // Inside the program the manual leads nowhere else: its own pages only.
    void readerFollowsOnlyTheManualsPages_data()
    {
        // A link is resolved against the page shown, learner.html. So "#results" becomes
        // learner.html#results, while a refused link leaves the reader where it was, which is why
        // those rows expect learner.html.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::newRow("another page") << "admin.html#reports" << "admin.html#reports";
        QTest::newRow("a section of the page") << "#results" << "learner.html#results";
        QTest::newRow("the web") << "https://kelvra.example/" << "learner.html";
        QTest::newRow("mail") << "mailto:support@kelvra.example" << "learner.html";
        QTest::newRow("a file that is not a page") << "../../../../etc/passwd" << "learner.html";
        QTest::newRow("a page that is not there") << "missing.html" << "learner.html";
    }
    void readerFollowsOnlyTheManualsPages()
    {
        QFETCH(QString, link);
        QFETCH(QString, shown);
        ManualFixture manual;
        TFManual viewer;
        viewer.showPage(manual.page(QStringLiteral("ru"), QStringLiteral("learner.html")));
        // Sends the browser widget's signal directly instead of clicking, so the test does not
        // depend on where the link is drawn. The widget is found by its object name, "Page".
        Q_EMIT viewer.findChild<QTextBrowser *>(QStringLiteral("Page"))->anchorClicked(QUrl(link));
        QCOMPARE(viewer.page(), manual.page(QStringLiteral("ru"), shown));
        // A refused link must not be passed on to the desktop's browser either.
        QVERIFY(manual.opened.isEmpty());
    }

    // The manual's screenshots are wider than the reader and sit in figures the reader does not
    // know: each is drawn to the reader's width, in a block of its own after its heading.
    void readerShowsFiguresApartAndToItsWidth()
    {
        QTemporaryDir dir;
        // The pixels are left unset because just the size matters: 800 by 600 is wider than the
        // reader.
        QImage(800, 600, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("shot.png")));
        QFile page(dir.filePath(QStringLiteral("page.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(u"<html><body><h2 id=\"a\">Раздел</h2><figure><img src=\"shot.png\"><figcaption>Окно</figcaption>"
                   u"</figure><p>Текст</p></body></html>"_qs.toUtf8());
        // Closing writes out the buffered text; before that the viewer could read an incomplete
        // file.
        page.close();
        TFManual viewer;
        viewer.showPage(QUrl::fromLocalFile(page.fileName()));
        const QTextDocument *document = viewer.findChild<QTextBrowser *>(QStringLiteral("Page"))->document();
        QStringList blocks;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            blocks.append(block.text());
        // In a text document an image is one object replacement character. The list therefore
        // demands four blocks: the heading, the image alone, its caption and the paragraph.
        QCOMPARE(blocks, (QStringList{u"Раздел"_qs, QString(QChar::ObjectReplacementCharacter), u"Окно"_qs, u"Текст"_qs}));
        // The image is fetched by the name used in the page, so this is the scaled copy that the
        // document draws and not the file on disk.
        const QImage shown = document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("shot.png"))).value<QImage>();
        QVERIFY(shown.width() < viewer.width());
        // Compares the proportions without division: 640 by 480 gives 640 * 600 = 480 * 800 =
        // 384000. The match is exact, so it holds only for widths that are multiples of 4;
        // rounding the height at another width would fail.
        QCOMPARE(shown.width() * 600, shown.height() * 800);
    }

    // Dialogs have no help command: F1 anywhere in the program reaches the help.
    void helpKeyInAnyWindow()
    {
        ManualFixture manual;
        Fallback fallback;
        ManualHelp help(HelpProgram::Admin, [] { return QString(); }, fallback.function());
        // The key is not watched until this call; making the help object is not enough.
        help.watchHelpKey();
        const auto dialog = namedDialog(QStringLiteral("FDBNewUserBatch"));
        dialog->show();
        auto *field = dialog->findChild<QLineEdit *>();
        // The key goes to the field and not to the dialog, as it does when a user is typing.
        QTest::keyClick(field, Qt::Key_F1);
        QCOMPARE(manual.opened, QVector<QUrl>{manual.page(QStringLiteral("ru"), QStringLiteral("admin.html#learner-list"))});
        // Other keys, and F1 with a modifier (Shift+F1 asks "What's this?"), go on to the window.
        QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClicks(field, QStringLiteral("ab"));
        QCOMPARE(field->text(), QStringLiteral("ab"));
        // Still the one page from the plain F1: neither Shift+F1 nor the letters opened another.
        QCOMPARE(manual.opened.size(), 1);
    }

    void helpKeyStopsWithTheHelp()
    {
        ManualFixture manual;
        const auto dialog = namedDialog(QStringLiteral("FGroup"));
        dialog->show();
        {
            // The inner block ends the life of the help object while the dialog stays open. If the
            // key were still watched afterwards, F1 would call into a destroyed object.
            ManualHelp help(HelpProgram::Admin, [] { return QString(); }, [] {});
            help.watchHelpKey();
        }
        QTest::keyClick(dialog->findChild<QLineEdit *>(), Qt::Key_F1);
        QVERIFY(manual.opened.isEmpty());
    }

    // Without a web site the question whether to open it makes no sense: the message alone.
    void onlineHelpOnlyWithAWebSite_data()
    {
        QTest::addColumn<QString>("web");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("opened");
        // Yes is queued here too, but no question may be asked, so it stays unused and nothing is
        // opened.
        QTest::newRow("no web site") << "" << Answer::Yes << 0 << QStringList();
        QTest::newRow("yes") << "https://kelvra.example/help" << Answer::Yes << 1
                             << QStringList{"https://kelvra.example/help"};
        QTest::newRow("no") << "https://kelvra.example/help" << Answer::No << 1 << QStringList();
    }
    void onlineHelpOnlyWithAWebSite()
    {
        QFETCH(QString, web);
        QFETCH(Answer, answer);
        QFETCH(int, questions);
        QFETCH(QStringList, opened);
        ManualFixture manual;
        ScopedMakerAddresses addresses({web, QStringLiteral("mail@kelvra.example")});
        ScopedScriptedMessages boxes;
        boxes->queueAnswer(answer);
        // The first text is the question and the second the message. With a web site one box shows
        // both, the message as its caption; without one the message becomes the text of a plain
        // box.
        offerOnlineHelp(QStringLiteral("Открыть сайт?"), QStringLiteral("Не найден файл справки."));
        QCOMPARE(boxes->boxes().size(), 1);
        const ScriptedMessageService::Box &box = boxes->boxes().first();
        // Turns the kind of the single box into the number of questions, 1 or 0, so that it can be
        // compared with the column.
        QCOMPARE(box.kind == ScriptedMessageService::Kind::Question ? 1 : 0, questions);
        QCOMPARE(box.icon, Icon::Information);
        QCOMPARE(questions ? box.caption : box.text, QStringLiteral("Не найден файл справки."));
        QStringList urls;
        for (const QUrl &url : manual.opened)
            urls.append(url.toString());
        QCOMPARE(urls, opened);
    }

    void makerAddressesOpenSiteAndMail()
    {
        ManualFixture manual;
        // The site is given without a scheme. QUrl would read such a text as a path with no host,
        // so the scheme must be added before the address can be opened.
        ScopedMakerAddresses addresses({QStringLiteral("kelvra.example"), QStringLiteral("support@kelvra.example")});
        QVERIFY(openWebSite());
        QVERIFY(mailToMaker());
        QCOMPARE(manual.opened.size(), 2);
        QCOMPARE(manual.opened[0].scheme(), QStringLiteral("http"));
        QCOMPARE(manual.opened[0].host(), QStringLiteral("kelvra.example"));
        QCOMPARE(manual.opened[1], QUrl(QStringLiteral("mailto:support@kelvra.example")));
    }
};

// The moc file is included after this because the class with Q_OBJECT is declared in a source file
// and not in a header.
KELVRA_REGISTER_TEST(TestManualHelp)
#include "tst_manualhelp.moc"
