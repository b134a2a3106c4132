/*
 * Applies translation entries to live Qt windows and reads the widgets back to see what changed. A
 * path such as FOptionsDlg.TestType.Items starts with a window's object name and is looked up
 * among the windows that exist, so a test builds its dialog before it calls Apply. Single entries
 * go through a TLanguage from separatedLanguage(). Whole files are written by writeLanguageFile()
 * and read by a TTranslateModule, where it matters whether the window is made before or after the
 * module. The later tests cover the coverage report, its text form and the list of languages.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "common/LanguageReport.h"
#include "common/MessageRegistry.h"
#include "ui/AboutBox.h"
#include "ui/HtmlLabel.h"
#include "ui/Language.h"
#include "ui/LanguageChoice.h"
#include "ui/LanguageReport.h"
#include "ui/NamedLabel.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ui;

namespace {

// A settings dialog with the kinds of controls the language files reach beyond captions.
struct SettingsDialog {
    // Parent, direct or through the group box, of every widget and action below. Qt deletes them
    // with it, so the raw pointers need no cleanup and are valid as long as the struct lives.
    QDialog window;
    QGroupBox *modes;
    QRadioButton *control;
    QRadioButton *education;
    QPlainTextEdit *memo;
    QTreeWidget *tree;
    QTableWidget *table;
    QComboBox *languages;
    QComboBox *themes;
    QAction *save;
    CaptionedRow *row;
    QLabel *unnamed;

    SettingsDialog()
    {
        // The object names set here are the parts of the translation paths used in the tests;
        // renaming one makes its paths reach nothing.
        window.setObjectName(QStringLiteral("FOptionsDlg"));
        window.setWindowTitle(QStringLiteral("Настройки"));
        modes = new QGroupBox(QStringLiteral("Режим"), &window);
        modes->setObjectName(QStringLiteral("TestType"));
        // The two buttons get no object name: they are addressed through the group's Items,
        // matched in the order they are created here, so "A|>B" gives "A" to control and "B" to
        // education.
        control = new QRadioButton(QStringLiteral("Контроль"), modes);
        education = new QRadioButton(QStringLiteral("Обучение"), modes);
        // The empty middle line is deliberate: it must come back as two separators in a row in the
        // report.
        memo = new QPlainTextEdit(QStringLiteral("Замечание:\n\nТекст"), &window);
        memo->setObjectName(QStringLiteral("Memo1"));
        tree = new QTreeWidget(&window);
        tree->setObjectName(QStringLiteral("Tests"));
        tree->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Вопросов")});
        table = new QTableWidget(1, 2, &window);
        table->setObjectName(QStringLiteral("StatGrid"));
        table->setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Начало")});
        languages = new QComboBox(&window);
        languages->setObjectName(QStringLiteral("Language"));
        // The built-in language carries an empty string as its data, the same value
        // availableLanguages() returns for it.
        languages->addItem(QStringLiteral("Русский"), QString());
        // After this mark Apply refuses the box and the report leaves it out.
        markUntranslated(languages);
        themes = new QComboBox(&window);
        themes->setObjectName(QStringLiteral("Theme"));
        // Text and data differ on purpose, so a test can tell a renamed item from one that was
        // replaced along with its data.
        themes->addItem(QStringLiteral("Стандарт"), QStringLiteral("Standart"));
        themes->addItem(QStringLiteral("Синий"), QStringLiteral("XP Blue"));
        // The second item is chosen because a box that is emptied and refilled falls back to its
        // first item, which would show up as a lost choice.
        themes->setCurrentIndex(1);
        save = new QAction(QStringLiteral("Сохранить"), &window);
        save->setObjectName(QStringLiteral("ASave"));
        save->setToolTip(QStringLiteral("Сохранить настройки"));
        // The two trailing spaces belong to the caption, and the report has to return them
        // untrimmed.
        row = new CaptionedRow(QStringLiteral("Вопросов всего:  "), &window);
        row->setObjectName(QStringLiteral("PAllQ"));
        unnamed = new QLabel(QStringLiteral("Без имени"), &window);
    }
};

// Writes the text as Windows-1251 bytes under a fixed name, so a second call with the same
// directory replaces the first file. The directory object must outlive any use of the returned
// path, because it removes its contents when destroyed.
QString writeLanguageFile(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("tester.lang"));
    // Being local, the file is flushed and closed on return, before a module opens the same path.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(cp1251::fromUnicode(text));
    return path;
}

// Gives a fresh language whose list values are split at "|>", so "Standard|>Blue" stands for two
// items. Apply then works without any language file.
TLanguage separatedLanguage()
{
    TLanguage language;
    language.setSeparator(QStringLiteral("|>"));
    return language;
}

// Returns the first entry whose key matches exactly, case included, or nullptr if there is none.
// The pointer leads into report.texts, so it is valid only while that report exists and its list
// is unchanged.
const TranslatableText *findText(const LanguageReport &report, const QString &key)
{
    for (const TranslatableText &text : report.texts) {
        if (text.key == key)
            return &text;
    }
    return nullptr;
}

}  // namespace

class TestLanguageReach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void radioGroupItemsRenameItsButtons_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("buttons");
        // The space after the separator is dropped: " Practice" becomes "Practice" on the button.
        QTest::newRow("both") << QStringLiteral("Test|> Practice") << QStringList({"Test", "Practice"});
        // One item for two buttons renames the first and leaves the second in its built-in
        // language.
        QTest::newRow("fewer items keep the rest") << QStringLiteral("Test") << QStringList({"Test", "Обучение"});
        // The surplus "C" is ignored, and Apply still counts the entry as applied.
        QTest::newRow("more items than buttons") << QStringLiteral("A|>B|>C") << QStringList({"A", "B"});
    }
    void radioGroupItemsRenameItsButtons()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, buttons);
        SettingsDialog dialog;
        // The language is a temporary: the changed texts live in the widgets and do not depend on
        // it afterwards.
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.TestType.Items"), value));
        QCOMPARE(QStringList({dialog.control->text(), dialog.education->text()}), buttons);
        // Items must touch the buttons only; the group's title has its own Caption path.
        QCOMPARE(dialog.modes->title(), QStringLiteral("Режим"));
    }

    void memoLinesKeepEmptyLinesBetween()
    {
        SettingsDialog dialog;
        // Splitting gives "Note:", an empty part, "Text" and an empty part at the end. The inner
        // empty part stays as a blank line, while the last one adds no line to the memo.
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.Memo1.Lines"), QStringLiteral("Note:|>|>Text|>")));
        QCOMPARE(dialog.memo->toPlainText(), QStringLiteral("Note:\n\nText"));
    }

    void hintChangesToolTipAndStatusBar()
    {
        SettingsDialog dialog;
        // One Hint entry sets both the tool tip and the status tip, first on an action and then on
        // a widget, which are separate classes in Qt with no common base for these properties.
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.ASave.Hint"), QStringLiteral("Save the settings")));
        QCOMPARE(dialog.save->toolTip(), QStringLiteral("Save the settings"));
        QCOMPARE(dialog.save->statusTip(), QStringLiteral("Save the settings"));
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.TestType.Hint"), QStringLiteral("Mode")));
        QCOMPARE(dialog.modes->toolTip(), QStringLiteral("Mode"));
        QCOMPARE(dialog.modes->statusTip(), QStringLiteral("Mode"));
    }

    void columnCaptionsOfGrids_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("applied");
        // Column numbers count from zero, so Columns[1] is the tree's second header, "Вопросов".
        QTest::newRow("tree") << "FOptionsDlg.Tests.Columns[1].Caption" << true;
        QTest::newRow("table") << "FOptionsDlg.StatGrid.Columns[0].Caption" << true;
        // The tree has columns 0 and 1, so index 5 must be refused and not create a new column.
        QTest::newRow("no such column") << "FOptionsDlg.Tests.Columns[5].Caption" << false;
        QTest::newRow("not a grid") << "FOptionsDlg.Memo1.Columns[0].Caption" << false;
    }
    void columnCaptionsOfGrids()
    {
        QFETCH(QString, path);
        QFETCH(bool, applied);
        SettingsDialog dialog;
        QCOMPARE(separatedLanguage().Apply(path, QStringLiteral("Questions")), applied);
        const QString tag = QTest::currentDataTag();
        // The row's tag selects the widget to read. Both refused rows end in the last branch,
        // which checks that the tree's header kept its built-in text.
        if (tag == "tree")
            QCOMPARE(dialog.tree->headerItem()->text(1), QStringLiteral("Questions"));
        else if (tag == "table")
            QCOMPARE(dialog.table->horizontalHeaderItem(0)->text(), QStringLiteral("Questions"));
        else
            QCOMPARE(dialog.tree->headerItem()->text(1), QStringLiteral("Вопросов"));
    }

    void integerPropertiesPlaceTheWindow_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("applied");
        QTest::newRow("width") << "Width" << "420" << true;
        // Spaces around the number are accepted: " 310 " sets a height of 310.
        QTest::newRow("height") << "Height" << " 310 " << true;
        QTest::newRow("left") << "Left" << "15" << true;
        QTest::newRow("top") << "Top" << "25" << true;
        QTest::newRow("not a number") << "Width" << "wide" << false;
    }
    void integerPropertiesPlaceTheWindow()
    {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QFETCH(bool, applied);
        SettingsDialog dialog;
        // A known starting geometry that differs from the values in the rows, so a property that
        // was not set cannot pass by chance.
        dialog.window.setGeometry(0, 0, 300, 200);
        const QRect before = dialog.window.geometry();
        QCOMPARE(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.") + property, value), applied);
        const QRect after = dialog.window.geometry();
        const QString tag = QTest::currentDataTag();
        // Width and height are read without the window frame, while x() and y() give the position
        // including it.
        if (tag == "width")
            QCOMPARE(after.width(), 420);
        else if (tag == "height")
            QCOMPARE(after.height(), 310);
        else if (tag == "left")
            QCOMPARE(dialog.window.x(), 15);
        else if (tag == "top")
            QCOMPARE(dialog.window.y(), 25);
        else
            QCOMPARE(after, before);
    }

    void comboItemsKeepDataAndChoice()
    {
        SettingsDialog dialog;
        // Only the item texts change: item 1 turns from "Синий" into "Blue" but is still the
        // current one and still carries "XP Blue".
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.Theme.Items"), QStringLiteral("Standard|>Blue")));
        QCOMPARE(dialog.themes->itemText(1), QStringLiteral("Blue"));
        QCOMPARE(dialog.themes->currentData().toString(), QStringLiteral("XP Blue"));
    }

    // The tester's theme box takes typed text: a setting that is not the selected item (the
    // box still selects its first one) stays as it is when the items are translated.
    void editableComboKeepsItsTypedText()
    {
        SettingsDialog dialog;
        dialog.themes->setEditable(true);
        dialog.themes->setCurrentIndex(0);
        // On an editable box this writes to the edit field only, so the current index stays 0
        // while the text matches no item.
        dialog.themes->setCurrentText(QStringLiteral("XP Olive"));
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.Theme.Items"), QStringLiteral("Standard|>Blue")));
        QCOMPARE(dialog.themes->itemText(0), QStringLiteral("Standard"));
        QCOMPARE(dialog.themes->currentText(), QStringLiteral("XP Olive"));
    }

    void untranslatedControlIsLeftAlone()
    {
        SettingsDialog dialog;
        // The false result matters as much as the unchanged text: the entry counts as not applied.
        QVERIFY(!separatedLanguage().Apply(QStringLiteral("FOptionsDlg.Language.Items"), QStringLiteral("Russian")));
        QCOMPARE(dialog.languages->itemText(0), QStringLiteral("Русский"));
    }

    void captionedRowTakesItsCaption()
    {
        SettingsDialog dialog;
        // The trailing spaces of the value must reach the row as they are, without the trimming
        // that list items get.
        QVERIFY(separatedLanguage().Apply(QStringLiteral("FOptionsDlg.PAllQ.Caption"), QStringLiteral("Questions in all:  ")));
        QCOMPARE(dialog.row->caption(), QStringLiteral("Questions in all:  "));
    }

    void pathsReachingNothingAreSkippedTheRestApplied()
    {
        QTemporaryDir dir;
        // The three entries that must fail come before the good one: a value that is no number, a
        // control that does not exist and a property the memo does not have. If one of them
        // stopped the run, the caption would stay Russian.
        const QString path = writeLanguageFile(dir, QStringLiteral(
            "[Translations]\r\nFOptionsDlg.Width=wide\r\nFOptionsDlg.Nothing.Caption=x\r\n"
            "FOptionsDlg.Memo1.Colour=red\r\nFOptionsDlg.Caption=Settings\r\n"));
        SettingsDialog dialog;
        // The constructor translates the windows that already exist, which is why the dialog is
        // made first.
        TTranslateModule module(path, {});
        QCOMPARE(dialog.window.windowTitle(), QStringLiteral("Settings"));
    }

    // A window made after the module is translated when it is first shown, and only then: a
    // caption the program changes afterwards stays.
    void windowsMadeLaterAreTranslatedWhenShown()
    {
        QTemporaryDir dir;
        const QString path = writeLanguageFile(dir, QStringLiteral("[Translations]\r\nFOptionsDlg.Caption=Settings\r\n"));
        TTranslateModule module(path, {});
        // Without this call a window made after the module would stay in the built-in language
        // until translateWindow() is called for it.
        module.translateWindowsWhenShown();
        SettingsDialog dialog;
        // Creating the window is not enough to translate it; this check must stay before show().
        QCOMPARE(dialog.window.windowTitle(), QStringLiteral("Настройки"));
        dialog.window.show();
        QCOMPARE(dialog.window.windowTitle(), QStringLiteral("Settings"));
        dialog.window.setWindowTitle(QStringLiteral("Settings: Ivanov"));
        // Hiding and showing again produces a second show event, which must not put "Settings"
        // back over the program's own title.
        dialog.window.hide();
        dialog.window.show();
        QCOMPARE(dialog.window.windowTitle(), QStringLiteral("Settings: Ivanov"));
    }

    void windowTranslatedOnMakingIsNotTranslatedAgainWhenShown()
    {
        QTemporaryDir dir;
        const QString path = writeLanguageFile(dir, QStringLiteral("[Translations]\r\nFOptionsDlg.Caption=Settings\r\n"));
        TTranslateModule module(path, {});
        module.translateWindowsWhenShown();
        SettingsDialog dialog;
        // Translating by hand also has to mark the window as done for the later show.
        module.translateWindow(&dialog.window);
        // The suffix reveals a second translation: applying the Caption again would leave plain
        // "Settings" without ": Preview".
        dialog.window.setWindowTitle(dialog.window.windowTitle() + QStringLiteral(": Preview"));
        dialog.window.show();
        QCOMPARE(dialog.window.windowTitle(), QStringLiteral("Settings: Preview"));
    }

    void oneWindowTranslatedByName()
    {
        QTemporaryDir dir;
        const QString path = writeLanguageFile(dir, QStringLiteral(
            "[Translations]\r\nFOptionsDlg.Caption=Settings\r\nFAbout.Caption=About\r\n"));
        // Made before both windows, so its constructor translates neither of them and the result
        // comes from translateWindow() alone.
        TTranslateModule module(path, {});
        SettingsDialog dialog;
        TFAbout about(AboutInfo::forProgram(QStringLiteral("Тестер"), QString()));
        module.translateWindow(&about);
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        // The file has an entry for this dialog too, but it was not the window passed in.
        QCOMPARE(dialog.window.windowTitle(), QStringLiteral("Настройки"));
    }

    // A translated pattern is filled like the built-in one: no raw "%s" is shown.
    void aboutBoxFillsTranslatedPatterns()
    {
        AboutInfo info = AboutInfo::forProgram(QStringLiteral("Тестер"), QString());
        // These values fill the patterns: the name and the version go into the two "%s" of LPacket
        // in that order, the mail address into the one of LinkText.
        info.productName = QStringLiteral("Kelvra Tester");
        info.productVersion = QStringLiteral("2.1");
        info.mailAddress = QStringLiteral("school@example.org");
        TFAbout about(info);
        TLanguage language = separatedLanguage();
        // The patterns are applied after the box is built, so the label has to be filled again
        // from the stored values.
        QVERIFY(language.Apply(QStringLiteral("FAbout.LPacket.Caption"), QStringLiteral("<i>Part of </i>%s <i>(version %s)</i>")));
        QVERIFY(language.Apply(QStringLiteral("FAbout.LinkText.Caption"), QStringLiteral("Write to <link>%s</link>")));
        const auto *packet = about.findChild<HtmlLabel *>(QStringLiteral("LPacket"));
        QCOMPARE(packet->plainText(), QStringLiteral("Part of Kelvra Tester (version 2.1)"));
        // The property keeps the raw pattern with tags and "%s", while plainText() gives the
        // filled text without tags.
        QCOMPARE(packet->property("caption").toString(), QStringLiteral("<i>Part of </i>%s <i>(version %s)</i>"));
        QCOMPARE(about.findChild<HtmlLabel *>(QStringLiteral("LinkText"))->plainText(),
                 QStringLiteral("Write to school@example.org"));
    }

    void reportListsTextsCoverageAndKeysReachingNothing()
    {
        QTemporaryDir dir;
        // The first key is in lower case on purpose: keys match without regard to case, and the
        // report shows the spelling of the object names. One key in each section leads nowhere.
        const QString path = writeLanguageFile(dir, QStringLiteral(
            "[Translations]\r\nfoptionsdlg.testtype.items=Test|>Practice\r\nFOptionsDlg.Nothing.Caption=x\r\n"
            "[Messages]\r\nsYourMark=Your mark:\r\nsUnknown=x\r\n"));
        SettingsDialog dialog;
        // The file translates sYourMark but not sMarkBest, which gives one covered and one
        // uncovered message.
        MessageRegistry registry(QStringLiteral("UTypesStrRes"), {{"sYourMark", "Ваша оценка:"}, {"sMarkBest", "Отлично (5)"}});
        // The empty path leaves the dialog untranslated, so the texts collected below are the
        // built-in ones. The language file is handed to languageReport() separately.
        TTranslateModule module(QString(), {&registry});
        const LanguageReport report = languageReport(module, path);

        const TranslatableText *items = findText(report, QStringLiteral("FOptionsDlg.TestType.Items"));
        // findText() may return nullptr, so this must come before the first use of the pointer.
        QVERIFY(items);
        // The button texts are joined with the same separator that splits a value, so the built-in
        // text has the form of a file value.
        QCOMPARE(items->builtIn, QStringLiteral("Контроль|>Обучение"));
        QVERIFY(items->covered);
        QCOMPARE(items->fileValue, QStringLiteral("Test|>Practice"));
        QVERIFY(findText(report, QStringLiteral("FOptionsDlg.Caption")) &&
                !findText(report, QStringLiteral("FOptionsDlg.Caption"))->covered);
        QCOMPARE(findText(report, QStringLiteral("FOptionsDlg.Memo1.Lines"))->builtIn, QStringLiteral("Замечание:|>|>Текст"));
        QCOMPARE(findText(report, QStringLiteral("FOptionsDlg.Tests.Columns[1].Caption"))->builtIn, QStringLiteral("Вопросов"));
        QCOMPARE(findText(report, QStringLiteral("FOptionsDlg.ASave.Hint"))->builtIn, QStringLiteral("Сохранить настройки"));
        QCOMPARE(findText(report, QStringLiteral("FOptionsDlg.PAllQ.Caption"))->builtIn, QStringLiteral("Вопросов всего:  "));
        // A radio group has its caption and its items; the language list is the user's choice.
        QCOMPARE(findText(report, QStringLiteral("FOptionsDlg.TestType.Caption"))->builtIn, QStringLiteral("Режим"));
        // The box was marked with markUntranslated(), so its items are not offered for translation
        // even though it has a name.
        QVERIFY(!findText(report, QStringLiteral("FOptionsDlg.Language.Items")));
        QVERIFY(findText(report, QStringLiteral("sYourMark"))->covered);
        QCOMPARE(findText(report, QStringLiteral("sYourMark"))->fileValue, QStringLiteral("Your mark:"));
        QVERIFY(!findText(report, QStringLiteral("sMarkBest"))->covered);
        // Unreached keys are prefixed with their section, which tells a property path from a
        // message name.
        QCOMPARE(report.unreachedKeys,
                 QStringList({QStringLiteral("Translations/FOptionsDlg.Nothing.Caption"), QStringLiteral("Messages/sUnknown")}));
    }

    void reportSurvivesItsTextForm()
    {
        LanguageReport report;
        // The tab, the backslash and the line break are characters a text form has to escape; all
        // three must return unchanged, and the second entry checks Cyrillic text and an empty file
        // value.
        report.texts = {{TranslatableText::Property, QStringLiteral("FMain.LNote.Caption"), QStringLiteral("a\tb\\c\nd"),
                         QStringLiteral("x"), true},
                        {TranslatableText::Message, QStringLiteral("sSaveTest"), QStringLiteral("Сохранить?"), QString(), false}};
        report.unreachedKeys = {QStringLiteral("Translations/FNone.Caption")};
        const LanguageReport back = parseReport(formatReport(report));
        // The count is checked first, since QCOMPARE leaves the test on failure and the indexed
        // reads below need two entries.
        QCOMPARE(back.texts.size(), 2);
        QCOMPARE(back.texts[0].builtIn, QStringLiteral("a\tb\\c\nd"));
        QCOMPARE(back.texts[0].fileValue, QStringLiteral("x"));
        QVERIFY(back.texts[0].covered);
        QCOMPARE(back.texts[1].kind, TranslatableText::Message);
        QCOMPARE(back.texts[1].builtIn, QStringLiteral("Сохранить?"));
        QVERIFY(!back.texts[1].covered);
        QCOMPARE(back.unreachedKeys, report.unreachedKeys);
    }

    void unnamedTextsAreFound()
    {
        SettingsDialog dialog;
        const QStringList unnamed = unnamedTexts({&dialog.window});
        // An entry names the window, the class with its property, and the text. The radio buttons
        // have no names either but are not listed, as their texts are reached through
        // TestType.Items.
        QCOMPARE(unnamed, QStringList({QStringLiteral("FOptionsDlg: QLabel.Caption 'Без имени'")}));
    }

    void languageChoiceListsFoldersAndBuiltIn()
    {
        QTemporaryDir dir;
        // The folders are made in reverse alphabetical order, so the expected list also proves the
        // sorting. The empty string for the built-in language comes first.
        QDir(dir.path()).mkpath(QStringLiteral("Languages/English"));
        QDir(dir.path()).mkpath(QStringLiteral("Languages/Deutsch"));
        const QString folder = dir.path() + QLatin1Char('/');
        QCOMPARE(availableLanguages(folder), QStringList({QString(), "Deutsch", "English"}));
        // A setting naming a folder that is gone is listed, so that it is kept as it is.
        QCOMPARE(availableLanguages(folder, QStringLiteral("Français")), QStringList({QString(), "Deutsch", "English", "Français"}));
        QComboBox combo;
        // Passing "English" must select that item, not just list it; the item's data is the folder
        // name.
        fillLanguageChoice(&combo, folder, QStringLiteral("English"));
        QCOMPARE(combo.itemText(0), QStringLiteral("Русский"));
        QCOMPARE(combo.currentText(), QStringLiteral("English"));
        QCOMPARE(combo.currentData().toString(), QStringLiteral("English"));
        // The filling itself marks the box, so a caller need not do it to keep language names out
        // of translation.
        QVERIFY(isUntranslated(&combo));
        // A missing folder is no error: the built-in language is still offered.
        QCOMPARE(availableLanguages(dir.filePath(QStringLiteral("none/"))), QStringList({QString()}));
    }
};

// The .moc file included after this line holds the meta-object code, which is needed here because
// the Q_OBJECT class is declared in a source file.
KELVRA_REGISTER_TEST(TestLanguageReach)
#include "tst_languagereach.moc"
