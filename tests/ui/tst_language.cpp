/*
 * Checks how the interface is translated, from a language file down to single properties.
 * TLanguage resolves paths such as window, control and property and sets the values;
 * TTranslateModule reads a file, applies it to the windows that exist and to the message
 * registries it is given, and can go over the windows again later. Most tests build a sample
 * window and a small registry first, run a module on a file from a temporary folder or from
 * memory, and compare the texts. The last ones check the locale, Qt's own texts and the path of a
 * language file.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "common/MessageRegistry.h"
#include "ui/HtmlLabel.h"
#include "ui/Language.h"
#include "ui/ScriptedMessageService.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QMimeDatabase>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ui;

namespace {

// A window named as the programs name theirs, with controls nested in panels.
struct NamedWindow {
    // Declared first and parent or ancestor of everything below, so the pointers stay valid as
    // long as this object lives and need no deleting.
    QWidget window;
    QPushButton *check;
    QListWidget *list;
    QComboBox *themes;
    QLineEdit *answer;
    HtmlLabel *info;
    QTabWidget *pages;
    QMenu *fonts;

    NamedWindow()
    {
        window.setObjectName(QStringLiteral("FMain"));
        window.setWindowTitle(QStringLiteral("Тестирование"));
        // The paths in the tests leave this panel out: "FMain.BtnCheck" must find the button
        // however deep it is nested.
        auto *panel = new QWidget(&window);
        panel->setObjectName(QStringLiteral("PBtns"));
        check = new QPushButton(QStringLiteral("Принять ответ"), panel);
        check->setObjectName(QStringLiteral("BtnCheck"));
        list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("MList"));
        list->addItems({QStringLiteral("x")});
        themes = new QComboBox(&window);
        themes->setObjectName(QStringLiteral("Theme"));
        answer = new QLineEdit(&window);
        answer->setObjectName(QStringLiteral("GroupEnter"));
        info = new HtmlLabel(QStringLiteral("Обучение"), &window);
        info->setObjectName(QStringLiteral("LInfo"));
        pages = new QTabWidget(&window);
        // Made without a parent, as addTab() takes it over. Its caption is not its own but the
        // text of the tab, which the translation has to reach through the page's name.
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("TabPaths"));
        pages->addTab(page, QStringLiteral("Пути"));
        fonts = new QMenu(QStringLiteral("Шрифт"), &window);
        fonts->setObjectName(QStringLiteral("FontMenu"));
    }
};

// A language file in the code page of the programs.
QString writeLanguageFile(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("tester.lang"));
    QFile file(path);
    // The text is written in code page 1251, so it may hold only characters which that page has.
    // If the file cannot be opened, the path is still returned and the checks of the calling test
    // fail instead.
    if (file.open(QIODevice::WriteOnly))
        file.write(cp1251::fromUnicode(text));
    return path;
}

}  // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsAreCutAtTheSeparator_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("trimmed") << QStringLiteral("Один|>Два|> Три") << QStringList({"Один", "Два", "Три"});
        // An empty piece in the middle is kept, so the items after it do not move up to a wrong
        // index.
        QTest::newRow("empty middle kept") << QStringLiteral("А|>|>Б") << QStringList({"А", "", "Б"});
        // The cut gives "А", "Б" and an empty last piece, and that last piece is dropped. The next
        // row shows the same for a last piece of blanks, which is empty once trimmed.
        QTest::newRow("trailing separator") << QStringLiteral("А|>Б|>") << QStringList({"А", "Б"});
        QTest::newRow("blank last piece") << QStringLiteral("А|>  ") << QStringList({"А"});
        QTest::newRow("one item") << QStringLiteral("Один") << QStringList({"Один"});
    }

    void itemsAreCutAtTheSeparator()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, items);
        TLanguage language;
        language.setSeparator(QStringLiteral("|>"));
        QCOMPARE(language.splitItems(value), items);
    }

    void blankSeparatorIsComma()
    {
        TLanguage language;
        // A separator of blanks alone could not cut anything sensibly, so the comma takes its
        // place.
        language.setSeparator(QStringLiteral("  "));
        QCOMPARE(language.separator(), QStringLiteral(","));
    }

    void applySetsPropertiesByPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("applied");
        QTest::newRow("window caption") << "FMain.Caption" << "Testing" << true;
        // Each part of the path is trimmed and compared without regard to case, so this finds the
        // same button as "FMain.BtnCheck.Caption".
        QTest::newRow("nested button, any case, blanks") << " fmain . btncheck . CAPTION " << "Accept" << true;
        QTest::newRow("hint") << "FMain.BtnCheck.Hint" << "Accept the answer" << true;
        QTest::newRow("list items") << "FMain.MList.Items" << "One|>Two|> Three" << true;
        QTest::newRow("combo items") << "FMain.Theme.Items" << "A|>B" << true;
        QTest::newRow("integer") << "FMain.GroupEnter.MaxLength" << "12" << true;
        // The whole value must be a number; the leading 12 is not taken on its own.
        QTest::newRow("not a whole number") << "FMain.GroupEnter.MaxLength" << "12a" << false;
        QTest::newRow("html label caption") << "FMain.LInfo.Caption" << "<b>Education</b>" << true;
        QTest::newRow("menu caption") << "FMain.FontMenu.Caption" << "Font" << true;
        QTest::newRow("tab page caption") << "FMain.TabPaths.Caption" << "Paths" << true;
        QTest::newRow("unknown window") << "FNone.Caption" << "x" << false;
        QTest::newRow("unknown control") << "FMain.BtnNone.Caption" << "x" << false;
        QTest::newRow("unknown property") << "FMain.BtnCheck.Colour" << "x" << false;
        // An empty value is refused and does not clear the caption.
        QTest::newRow("empty value") << "FMain.Caption" << "" << false;
        // The last part of a path is the property, so a window name alone gives nothing to set.
        QTest::newRow("no property") << "FMain" << "x" << false;
    }

    void applySetsPropertiesByPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, value);
        QFETCH(bool, applied);
        // Built anew for every data row, so each row starts from the original texts. It is not
        // handed to the language object, which must find it by its name.
        NamedWindow named;
        TLanguage language;
        language.setSeparator(QStringLiteral("|>"));
        QCOMPARE(language.Apply(path, value), applied);
        // The row's tag picks the widget to look at. Rows that must be refused end in the last
        // branch, where the window title must still be the original one, so a new accepted row
        // needs its own branch.
        const QString tag = QTest::currentDataTag();
        if (tag == "window caption")
            QCOMPARE(named.window.windowTitle(), value);
        else if (tag.startsWith("nested"))
            QCOMPARE(named.check->text(), value);
        else if (tag == "hint")
            QCOMPARE(named.check->toolTip(), value);
        else if (tag == "list items")
            QCOMPARE(named.list->count(), 3);
        else if (tag == "combo items")
            QCOMPARE(named.themes->itemText(1), QStringLiteral("B"));
        else if (tag == "integer")
            QCOMPARE(named.answer->maxLength(), 12);
        else if (tag == "html label caption")
            QCOMPARE(named.info->plainText(), QStringLiteral("Education"));
        else if (tag == "menu caption")
            QCOMPARE(named.fonts->title(), value);
        else if (tag == "tab page caption")
            QCOMPARE(named.pages->tabText(0), value);
        else
            QCOMPARE(named.window.windowTitle(), QStringLiteral("Тестирование"));
    }

    void moduleTranslatesWindowsAndMessages()
    {
        QTemporaryDir dir;
        // The second and third entries cannot be applied, one for its unknown control and one for
        // its text in place of a number. They stand before the button's entry to show that the run
        // goes on after them.
        const QString path = writeLanguageFile(dir, QStringLiteral(
            "[Translations]\r\nFMain.Caption=Testing\r\nFMain.BtnNone.Caption=skipped\r\n"
            "FMain.GroupEnter.MaxLength=abc\r\nFMain.BtnCheck.Caption=Accept\r\n"
            "[Messages]\r\nsIncorrectPassword=Wrong password\r\nsEmpty=\r\n"));
        NamedWindow named;
        // The file gives a new text for the first message, none for the second and an empty one
        // for the third, which covers the three outcomes checked below.
        MessageRegistry registry(QStringLiteral("UTypesStrRes"),
                                 {{"sIncorrectPassword", "Пароль не верен"}, {"sYourMark", "Ваша оценка:"},
                                  {"sEmpty", "Пусто"}});
        LogCapture log;
        {
            // The constructor does the whole translation. The inner block ends the module's life
            // before the log is read, so that its DESTROY record is included. The registry is
            // passed by pointer and has to outlive the module.
            TTranslateModule module(path, {&registry});
            // All four entries of the section count, including the two that could not be applied.
            QCOMPARE(module.translator().properties().size(), 4);
        }
        QCOMPARE(named.window.windowTitle(), QStringLiteral("Testing"));
        QCOMPARE(named.check->text(), QStringLiteral("Accept"));  // entries after a refused one still apply
        QCOMPARE(registry.text("sIncorrectPassword"), QStringLiteral("Wrong password"));
        QCOMPARE(registry.text("sYourMark"), QStringLiteral("Ваша оценка:"));
        QCOMPARE(registry.text("sEmpty"), QString());  // the key is there, with an empty text
        // The messages are translated before the windows, and both happen between INIT and END
        // INIT. The refused entries leave no record of their own, as the full list is compared.
        QCOMPARE(log.lines(), QStringList({"UTranslateModule>CREATE", "UTranslateModule>INIT",
                                           "UTypesStrRes>TRANSLATING", "UTranslateModule>Translating...",
                                           "UTranslateModule>END INIT", "UTranslateModule>DESTROY"}));
    }

    // A file beyond the limits is named to the user once, however often it is read, and the
    // built-in texts stay.
    void tooLargeFileIsReportedOnceAndChangesNothing()
    {
        QTemporaryDir dir;
        // The four real lines are followed by kMaxLines empty ones, so the file goes over the line
        // limit although its entries are valid. They would be applied if the reader took the part
        // within the limit.
        const QString path = writeLanguageFile(dir, QStringLiteral("[Translations]\r\nFMain.Caption=Testing\r\n"
                                                                    "[Messages]\r\nsIncorrectPassword=Wrong password\r\n") +
                                                         QString(IniFile::kMaxLines, QLatin1Char('\n')));
        NamedWindow named;
        MessageRegistry registry(QStringLiteral("UTypesStrRes"), {{"sIncorrectPassword", "Пароль не верен"}});
        // Has to be in place before the first module is made, because the message is raised during
        // its construction and a real box would wait for a person.
        ScopedScriptedMessages boxes;
        // The second module reads the same path again. It must also end up without entries, but
        // must not add a second box.
        for (int run = 0; run < 2; ++run) {
            TTranslateModule module(path, {&registry});
            QVERIFY(module.translator().properties().isEmpty());
        }
        QCOMPARE(boxes->texts(), QStringList{tooLargeFileText(path)});
        // The comparison above leaves the test when it fails, so there is a first box by the time
        // this line runs.
        QCOMPARE(boxes->boxes().first().icon, Icon::Error);
        QCOMPARE(named.window.windowTitle(), QStringLiteral("Тестирование"));
        QCOMPARE(registry.text("sIncorrectPassword"), QStringLiteral("Пароль не верен"));
    }

    // A language file held in memory applies as one read from disk.
    void fileInMemoryTranslates()
    {
        NamedWindow named;
        MessageRegistry registry(QStringLiteral("UTypesStrRes"), {{"sIncorrectPassword", "Пароль не верен"}});
        // The window already exists at this point, so the constructor translates it and no call to
        // translateWindows() is needed.
        TTranslateModule module(IniFile::fromBytes("[Translations]\r\nFMain.BtnCheck.Caption=Accept\r\n"
                                                   "[Messages]\r\nsIncorrectPassword=Wrong password\r\n"),
                                {&registry});
        // Only keys of the translations section are listed; the message key from the other section
        // is not among them.
        QCOMPARE(module.translator().translationKeys(), QStringList{QStringLiteral("FMain.BtnCheck.Caption")});
        QCOMPARE(named.check->text(), QStringLiteral("Accept"));
        QCOMPARE(registry.text("sIncorrectPassword"), QStringLiteral("Wrong password"));
    }

    void windowsMadeLaterAreTranslatedAgain()
    {
        QTemporaryDir dir;
        const QString path = writeLanguageFile(dir, QStringLiteral("[Translations]\r\nFMain.BtnCheck.Caption=Accept\r\n"));
        // No window named FMain exists yet, so the entry finds nothing to change. The module must
        // keep it for the later call.
        TTranslateModule module(path, {});
        NamedWindow named;  // made after the module, as the tester's windows are
        // Making a window does not translate it; the built-in text stays until translateWindows()
        // is called.
        QCOMPARE(named.check->text(), QStringLiteral("Принять ответ"));
        module.translateWindows();
        QCOMPARE(named.check->text(), QStringLiteral("Accept"));
    }

    void missingFileChangesNothing()
    {
        QTemporaryDir dir;
        NamedWindow named;
        MessageRegistry registry(QStringLiteral("UTypesStrRes"), {{"sIncorrectPassword", "Пароль не верен"}});
        // The temporary folder is empty, so the path leads to no file. The module must still be
        // constructed without trouble and leave the window and the messages as they were.
        TTranslateModule module(languageFilePath(layout::Places::portable(dir.path()), QStringLiteral("Nowhere"),
                                                 QStringLiteral("tester.lang")),
                                {&registry});
        QCOMPARE(named.window.windowTitle(), QStringLiteral("Тестирование"));
        QCOMPARE(registry.text("sIncorrectPassword"), QStringLiteral("Пароль не верен"));
    }

    void modulesAreFoundLikeWindows()
    {
        QTemporaryDir dir;
        const QString path = writeLanguageFile(dir, QStringLiteral("[Translations]\r\nDBData.AReload.Caption=База\r\n"));
        QObject module;  // a data module: no window, found all the same
        module.setObjectName(QStringLiteral("DBData"));
        // An unnamed object between the module and the action: the search must go below the direct
        // children. Being declared after the module, it is destroyed first and leaves its parent
        // in time; the other way round the module would try to delete an object on the stack.
        QObject holder(&module);
        auto *action = new QAction(QStringLiteral("Обновить"), &holder);
        action->setObjectName(QStringLiteral("AReload"));
        TLanguage language;
        language.setLanguageFile(path);
        // Here the test does by hand what a module does elsewhere: it names the keys to translate,
        // and Translate() takes their values from the language file.
        language.setProperties({QStringLiteral("DBData.AReload.Caption")});
        // A plain QObject is not a widget and cannot be found among the windows, so it has to be
        // added as a root before Translate() runs.
        language.addRoot(&module);
        language.Translate();
        QCOMPARE(action->text(), QStringLiteral("База"));
    }

    void interfaceLocaleOfASetting_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty: the built-in Russian") << QString() << int(QLocale::Russian);
        QTest::newRow("English by name") << QStringLiteral("English") << int(QLocale::English);
        QTest::newRow("German by its own name") << QStringLiteral("Deutsch") << int(QLocale::German);
        // The setting may be an English name, a language's own name or a code; the rows give one
        // of each, and whatever is not recognised falls back to Russian, as the empty setting
        // does.
        QTest::newRow("a locale code") << QStringLiteral("uk") << int(QLocale::Ukrainian);
        QTest::newRow("Russian in Russian") << QStringLiteral("русский") << int(QLocale::Russian);
        QTest::newRow("unknown: Russian") << QStringLiteral("Школьный") << int(QLocale::Russian);
    }
    void interfaceLocaleOfASetting()
    {
        QFETCH(QString, language);
        // QTEST takes the expected value from the column of that name in the current row, so it is
        // not fetched first. Both sides are int to match the column's type.
        QTEST(int(interfaceLocale(language).language()), "expected");
    }

    // Qt's own buttons and dialogs, and dates, in the interface language (Debian's
    // qt6-translations-l10n holds Qt's Russian texts).
    void interfaceLanguageReachesQtTextsAndDates()
    {
        // An empty setting stands for Russian. The call changes the default locale and the
        // translators of the whole process, not of one window.
        ui::installInterfaceLanguage(QString());
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat), QStringLiteral("15.12.2026"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
        // The file dialog's type column: Qt's own Russian file lacks "Folder"; "unknown" is the
        // file type's description, which follows the default locale.
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                 QStringLiteral("Папка"));
        QCOMPARE(QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment(),
                 QStringLiteral("Неизвестно"));
        ui::installInterfaceLanguage(QStringLiteral("English"));
        QCOMPARE(QLocale().language(), QLocale::English);
        // translate() returns the source text when no translator knows it, so this also shows that
        // the Russian texts no longer apply after the switch.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        // Back to the built-in language, since tests that run later in the same process would
        // otherwise see English texts and dates.
        ui::installInterfaceLanguage(QString());
    }

    void languageFileLiesUnderTheProgramFolder()
    {
        // The folder ends in a slash on purpose: the path built from it must not double it before
        // "Languages".
        const layout::Places places = layout::Places::portable("/opt/kelvra/");
        QCOMPARE(languageFilePath(places, "English", "tester.lang"),
                 QStringLiteral("/opt/kelvra/Languages/English/tester.lang"));
        // An empty language leaves its folder name empty and both slashes around it in the text.
        // The file system reads them as one, so the path points to a file directly in "Languages".
        QCOMPARE(languageFilePath(places, "", "admin.lang"), QStringLiteral("/opt/kelvra/Languages//admin.lang"));
    }
};

KELVRA_REGISTER_TEST(TestLanguage)
#include "tst_language.moc"
