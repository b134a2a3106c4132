/*
 * Drives the dialog in which a learner picks a test, against a small catalogue built on disk.
 * init() makes a new folder tree, an aliases file and default options before each test and each
 * data row, so a test may add or delete files without affecting the next. The tests then act as a
 * user would, through the combo box, list and buttons found by object name, and read the outcome
 * from isVisible(), result() and chosenFile(). One event log, opened for the whole class in a
 * folder of its own, lets some tests check the lines the dialog writes.
 */
#include "TestRunner.h"
#include "tst_testerwindows_support.h"

#include "common/DateTime.h"
#include "common/IniFile.h"
#include "testdoc/TestFile.h"
#include "tester/CatalogueDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace testerwindows;

namespace {

// The result is sorted, so comparisons do not depend on the order in which the dialog lists its
// folders. Expected lists must therefore be written in sorted order too, as Пусто, Физика, Химия
// are.
QStringList comboItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    items.sort();
    return items;
}

}  // namespace

// The catalogue dialog "Выбор теста" over a catalogue folder built in each test.
class TestCatalogueDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;
    // Held by pointer so that init() can replace it. The assignment destroys the previous
    // QTemporaryDir, which removes its folder with everything a test left in it.
    std::unique_ptr<QTemporaryDir> m_root;
    TShowOptions m_options;

    // Ends with a slash, because callers append folder and file names directly. It reads m_root,
    // so it is valid only once init() has created the directory.
    QString root() const { return m_root->path() + QLatin1Char('/'); }

    // The folder must already exist under root(). An ask count or limit of 0 is a case of its own:
    // testRows() expects the full question count in the first case and "Не определено" in the
    // second.
    void writeTest(const QString &folder, const QString &file, const QString &name, int questions, int ask,
                   qint64 limitSeconds)
    {
        TKVTest test = radioTest(name, questions);
        test.Header.Details.AskCount = quint16(ask);
        test.Header.Details.TimeLimit = datetime::fromSeconds(limitSeconds);
        SaveTest(test, root() + folder + QLatin1Char('/') + file);
    }

    // Matches the name column exactly. Returns nullptr when no row has that name, and the row
    // belongs to the list, so it must not be kept after the category changes.
    QTreeWidgetItem *rowNamed(QTreeWidget *tests, const QString &name)
    {
        for (int i = 0; i < tests->topLevelItemCount(); ++i) {
            if (tests->topLevelItem(i)->text(0) == name)
                return tests->topLevelItem(i);
        }
        return nullptr;
    }

    // Looks the category up by folder name rather than by the text shown, because an alias can
    // replace that text: Физика appears as "Физика: 7 класс". This needs folders() to keep the
    // same order as the combo box. An unknown folder gives index -1, which clears the choice.
    void selectCategory(TFCategories &dialog, const QString &folder)
    {
        child<QComboBox>(&dialog, "ChTheme")->setCurrentIndex(int(dialog.folders().indexOf(folder)));
    }

    // The click goes to the viewport because visualItemRect() is in viewport coordinates; sent to
    // the tree itself it would be off by the height of the header. The row must not be null.
    void clickRow(QTreeWidget *tests, QTreeWidgetItem *row)
    {
        QTest::mouseClick(tests->viewport(), Qt::LeftButton, {}, tests->visualItemRect(row).center());
    }

private Q_SLOTS:
    void initTestCase() { OpenEventLog(m_logDir.filePath("tester.log")); }
    void cleanupTestCase() { CloseEventLog(); }

    // Физика (alias "Физика: 7 класс", no rights section), Химия (only 10А), Пусто (refuses 11Б,
    // no tests).
    void init()
    {
        // The order matters from here on: the folders have to exist before the aliases file and
        // the tests are written into them.
        m_root = std::make_unique<QTemporaryDir>();
        for (const QString &folder : {u"Физика"_qs, u"Химия"_qs, u"Пусто"_qs})
            QVERIFY(QDir(root()).mkdir(folder));
        IniFile aliases(root() + "aliases.ini");
        // Section and key names are passed as cp1251 bytes, while the values are passed as
        // QString.
        aliases.writeText("Aliases", cp1251::fromUnicode(u"Физика"), u"Физика: 7 класс"_qs);
        // Type 1 makes Data a list of the groups admitted; Type 0, used for Пусто, makes it a list
        // of the groups refused.
        aliases.writeInteger(cp1251::fromUnicode(u"Химия"), "Type", 1);
        aliases.writeText(cp1251::fromUnicode(u"Химия"), "Data", u"10А, 5Б"_qs);
        aliases.writeInteger(cp1251::fromUnicode(u"Пусто"), "Type", 0);
        aliases.writeText(cp1251::fromUnicode(u"Пусто"), "Data", u"11Б"_qs);
        writeTest(u"Физика"_qs, "a.test", u"Механика"_qs, 40, 15, 0);
        writeTest(u"Физика"_qs, "b.test", u"Оптика"_qs, 3, 0, 600);
        writeTest(u"Химия"_qs, "c.test", u"Кислоты"_qs, 5, 5, 90);
        // Puts back the defaults, since tests change fields such as StripAccess and OpenLeftFile
        // directly in the shared member.
        m_options = TShowOptions();
        m_options.TestDir = root();
    }

    void categoriesByAccess_data()
    {
        QTest::addColumn<bool>("stripAccess");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("shown");
        const QStringList all = {u"Пусто"_qs, u"Физика: 7 класс"_qs, u"Химия"_qs};
        QTest::newRow("access not restricted") << false << u"11Б"_qs << all;
        QTest::newRow("admitted group, other case") << true << u"10а"_qs << all;
        // Пусто names 11Б as refused and Химия does not name it as admitted, so both drop out by
        // opposite rules and only Физика is left.
        QTest::newRow("refused twice") << true << u"11Б"_qs << QStringList{u"Физика: 7 класс"_qs};
        // With an empty group the category without a rights section is hidden as well; only the
        // one that works by a list of refusals stays.
        QTest::newRow("no group") << true << QString() << QStringList{u"Пусто"_qs};
    }

    void categoriesByAccess()
    {
        QFETCH(bool, stripAccess);
        QFETCH(QString, group);
        QFETCH(QStringList, shown);
        m_options.StripAccess = stripAccess;
        int lookups = 0;
        // The callback counts its calls, so the test can tell a lookup made per category from one
        // made once and remembered.
        TFCategories dialog(m_options, [&] {
            ++lookups;
            return group;
        });
        dialog.show();
        QCOMPARE(comboItems(child<QComboBox>(&dialog, "ChTheme")), shown);
        // The group is asked for afresh for every category, and only when access is restricted.
        QCOMPARE(lookups, stripAccess ? 3 : 0);
    }

    void rootWithoutAliasesOffersEveryCategory()
    {
        // Without the file both the rights and the alias are gone. Group 11Б, which would
        // otherwise see one category, gets all three, and Физика appears under its folder name.
        QVERIFY(QFile::remove(root() + "aliases.ini"));
        m_options.StripAccess = true;
        TFCategories dialog(m_options, [] { return u"11Б"_qs; });
        dialog.show();
        QCOMPARE(comboItems(child<QComboBox>(&dialog, "ChTheme")),
                 (QStringList{u"Пусто"_qs, u"Физика"_qs, u"Химия"_qs}));
    }

    void testRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("questions");
        QTest::addColumn<QString>("time");
        // Механика has 40 questions and asks 15, so the list must show 15.
        QTest::newRow("AskCount over QuestionCount, no limit") << u"Механика"_qs << "15" << u"Не определено"_qs;
        // Оптика has 3 questions and an ask count of 0, so the list falls back to 3; its limit of
        // 600 seconds is shown as 0:10:00.
        QTest::newRow("AskCount 0, ten minutes") << u"Оптика"_qs << "3" << "0:10:00";
    }

    void testRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, questions);
        QFETCH(QString, time);
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Физика"_qs);
        auto *tests = child<QTreeWidget>(&dialog, "Tests");
        QCOMPARE(tests->topLevelItemCount(), 2);
        QTreeWidgetItem *row = rowNamed(tests, name);
        QVERIFY(row);
        QCOMPARE(row->text(1), questions);
        QCOMPARE(row->text(2), time);
        QCOMPARE(tests->headerItem()->text(0), u"Название теста"_qs);
        saveScreenshot(&dialog, "catalogue");
        QVERIFY(logged("FCategories", u"Change theme to "_qs + root() + u"Физика"_qs));
    }

    // Enter is sent to the dialog here, not to the list. In that case a row must have been chosen
    // first, unlike in enterInTheListStartsItsFocusedRow(), where the list itself gets the key.
    void okNeedsAChosenRow()
    {
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Физика"_qs);
        auto *tests = child<QTreeWidget>(&dialog, "Tests");
        auto *ok = child<QPushButton>(&dialog, "BtnOk");
        // The focused row of a new list is not chosen.
        ok->click();
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.chosenFile().isEmpty());

        QTreeWidgetItem *row = rowNamed(tests, u"Оптика"_qs);
        clickRow(tests, row);
        // The path is already available after the click, before the dialog is accepted.
        QCOMPARE(dialog.chosenFile(), root() + u"Физика/b.test"_qs);
        QTest::keyClick(&dialog, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A learner without a mouse picks a test with the arrow keys and starts it with Enter.
    void arrowKeysAndEnterStartATest()
    {
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Физика"_qs);
        auto *tests = child<QTreeWidget>(&dialog, "Tests");
        tests->setFocus();
        QTest::keyClick(tests, Qt::Key_Home);
        // The test does not assume a sort order: it reads which of the two tests stands in the
        // first row and takes the other as the second. Adding a third test to Физика in init()
        // would break this.
        const QString first = tests->topLevelItem(0)->text(0) == u"Механика"_qs ? u"a.test"_qs : u"b.test"_qs;
        const QString second = first == u"a.test"_qs ? u"b.test"_qs : u"a.test"_qs;
        QCOMPARE(dialog.chosenFile(), root() + u"Физика/"_qs + first);
        QTest::keyClick(tests, Qt::Key_Down);
        QCOMPARE(dialog.chosenFile(), root() + u"Физика/"_qs + second);
        QTest::keyClick(tests, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // A new list has a focused row and no selection: Enter in the list starts the focused row.
    void enterInTheListStartsItsFocusedRow()
    {
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Физика"_qs);
        auto *tests = child<QTreeWidget>(&dialog, "Tests");
        QVERIFY(tests->selectedItems().isEmpty());
        // Read before Enter is pressed, so that the file chosen at the end can be compared with
        // the row that had the focus at the start.
        const QString focused = tests->currentItem()->text(0) == u"Механика"_qs ? u"a.test"_qs : u"b.test"_qs;
        // The list has the keyboard only in the active window.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        tests->setFocus();
        QVERIFY(tests->hasFocus());
        QTest::keyClick(tests, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenFile(), root() + u"Физика/"_qs + focused);
    }

    void doubleClickStartsATest()
    {
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Физика"_qs);
        auto *tests = child<QTreeWidget>(&dialog, "Tests");
        QTreeWidgetItem *row = rowNamed(tests, u"Механика"_qs);
        // A double click is a click followed by a second press.
        clickRow(tests, row);
        // Only closing and the chosen file are checked, since either press could already have
        // chosen the row.
        QTest::mouseDClick(tests->viewport(), Qt::LeftButton, {}, tests->visualItemRect(row).center());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.chosenFile(), root() + u"Физика/a.test"_qs);
    }

    void emptyCategoryOkDoesNothing()
    {
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Физика"_qs);
        auto *tests = child<QTreeWidget>(&dialog, "Tests");
        // A file is chosen first on purpose. chosenFile() is then not empty when BtnOk is pressed,
        // which shows that a remembered path alone does not let the dialog be accepted.
        clickRow(tests, rowNamed(tests, u"Механика"_qs));
        selectCategory(dialog, u"Пусто"_qs);
        QCOMPARE(tests->topLevelItemCount(), 0);
        child<QPushButton>(&dialog, "BtnOk")->click();
        QVERIFY(dialog.isVisible());
        // Choosing another category does not forget the chosen file.
        QCOMPARE(dialog.chosenFile(), root() + u"Физика/a.test"_qs);
    }

    void escapeCancels()
    {
        TFCategories dialog(m_options, {});
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // In the row "not offered" the test ends after checking that the button is hidden, so its
    // other two columns are not used.
    void openAnotherFile_data()
    {
        QTest::addColumn<bool>("openLeftFile");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("picked") << true << "/elsewhere/x.test" << true;
        QTest::newRow("picker cancelled") << true << QString() << false;
        QTest::newRow("not offered") << false << QString() << false;
    }

    void openAnotherFile()
    {
        QFETCH(bool, openLeftFile);
        QFETCH(QString, picked);
        QFETCH(bool, accepted);
        m_options.OpenLeftFile = openLeftFile;
        TFCategories dialog(m_options, {});
        // The picker is replaced so that no real file dialog opens. An empty result stands for
        // cancelling: the dialog stays open and chosenFile() stays empty. A picked path is
        // returned unchanged, even from outside the catalogue.
        dialog.setFilePicker([&](QWidget *) { return picked; });
        dialog.show();
        auto *open = child<QPushButton>(&dialog, "BtnOpen");
        QCOMPARE(open->isVisible(), openLeftFile);
        if (!openLeftFile)
            return;
        open->click();
        QCOMPARE(!dialog.isVisible(), accepted);
        QCOMPARE(dialog.chosenFile(), picked);
    }

    void unreadableHeaderStillListed()
    {
        ScriptedMessages boxes;
        // The file is written before the dialog is built, so it is there when the category is
        // listed. Together with c.test it makes two rows, and the one unreadable header is
        // expected to give exactly one message.
        fixturesWrite(root() + u"Химия/broken.test"_qs, "KVzLib");
        TFCategories dialog(m_options, {});
        dialog.show();
        selectCategory(dialog, u"Химия"_qs);
        QCOMPARE(child<QTreeWidget>(&dialog, "Tests")->topLevelItemCount(), 2);
        QCOMPARE(boxes->boxes().size(), 1);
        QVERIFY(logged("FCategories", u"Add test in list ("_qs + root() + u"Химия/broken.test)"_qs));
    }

    void logsItsLife()
    {
        {
            TFCategories dialog(m_options, {});
            dialog.show();
        }
        // The dialog lived in the inner block, so its destructor has run by now; without that
        // block the DESTROY line could not be in the log yet.
        QVERIFY(logged("FCategories", "CREATE"));
        QVERIFY(logged("FCategories", "INIT Generate questions list"));
        QVERIFY(logged("FCategories", "END INIT Generate questions list"));
        QVERIFY(logged("FCategories", "DESTROY"));
    }

private:
    // Replaces the file if it exists, and the bytes are flushed when the QFile goes out of scope.
    // When the open fails, QVERIFY records the failure and leaves only this helper, not the test
    // that called it.
    static void fixturesWrite(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

KELVRA_REGISTER_TEST(TestCatalogueDialog)
#include "tst_testerwindows_catalogue.moc"
