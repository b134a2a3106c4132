/*
 * Tests the category manager against real folders in a temporary catalogue, where each category is
 * a folder and aliases.ini holds display names and access rights. A test first creates folders,
 * test files and aliases, then opens the dialog, queues answers for the boxes to come and clicks
 * lists and buttons. Results are checked in three places: on disk, in the lists and in the
 * recorded boxes. A fake host stands in for the main window and records what the dialog asks of
 * it. The helpers build on root(), so they work once init() has made the folder.
 */
#include "TestFiles.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "common/IniFile.h"
#include "testdoc/Catalogue.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/CatRightsDialog.h"
#include "workshop/CategoriesDialog.h"
#include "workshop/core/Messages.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The main window as the manager sees it: answers the save question and records what it opened.
class FakeHost : public CategoryHost
{
public:
    // False plays an author who stops at the save question, after which no test may be opened.
    bool saveAnswer = true;
    // Both methods append to one list, so a test can check the order of the requests as well as
    // their presence.
    QStringList calls;

    bool QuerySave() override
    {
        calls.append(QStringLiteral("QuerySave"));
        return saveAnswer;
    }
    void openTestForEditing(const QString &path) override { calls.append(QStringLiteral("open ") + path); }
};

// Ends the run when the widget is missing, so the result is never null for the caller.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Gives the texts in the order of the rows, without regard to selection.
QStringList itemTexts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Works on its own copy. Used where a check is about which entries are there and their order
// doesn't matter.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

}  // namespace

class CategoriesManagerTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;
    // Made anew for each test, so no category, alias or test file is carried over.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The dialog is constructed with this object, so it is declared first and is destroyed after
    // the dialog.
    FakeHost m_host;
    std::unique_ptr<TFCategories> m_dialog;

    // Ends in a slash; folder and file names are appended to it directly.
    QString root() const { return m_dir->path() + QLatin1Char('/'); }

    // Each file's content is its own name in UTF-8, so a test can later tell an untouched file
    // from one that was replaced. The folder may be a nested path such as "Физика/старые", as
    // missing parents are created too.
    void makeCategory(const QString &folder, const QStringList &tests = {})
    {
        QVERIFY(QDir().mkpath(root() + folder));
        for (const QString &test : tests)
            writeAll(root() + folder + QLatin1Char('/') + test, test.toUtf8());
    }

    // The "Aliases" section maps a folder name, in cp1251, to the name shown in the list. Called
    // before openManager(), so that the dialog finds the alias when it fills its list.
    void writeAlias(const QString &folder, const QString &name)
    {
        IniFile aliases(catalogue::aliasesPath(root()));
        QVERIFY(aliases.writeText("Aliases", cp1251::fromUnicode(folder), name));
    }

    QString alias(const QString &folder) const
    {
        return IniFile(catalogue::aliasesPath(root())).readText("Aliases", cp1251::fromUnicode(folder), QStringLiteral("<none>"));
    }

    // Looked up at each call, so it needs an open manager.
    QListWidget *categories() const { return child<QListWidget>(m_dialog.get(), "LBCategories"); }
    QListWidget *tests() const { return child<QListWidget>(m_dialog.get(), "ListBox2"); }
    void press(const char *button) { QTest::mouseClick(child<QPushButton>(m_dialog.get(), button), Qt::LeftButton); }

    // The list of categories is filled here without any click, so the folders and aliases a test
    // wants to see in it must exist before this call.
    void openManager()
    {
        m_dialog = std::make_unique<TFCategories>(m_host);
        m_dialog->setRoot(root());
        m_dialog->show();
    }

    // Clicks as a user would, so the dialog's own handlers run. If several items have the same
    // text, occurrence counts them from 0.
    void clickItem(QListWidget *list, const QString &text, int occurrence = 0)
    {
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(items.size() > occurrence, qPrintable(text));
        QListWidgetItem *item = items[occurrence];
        // An item scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        list->scrollToItem(item);
        // An item view receives its mouse events on the viewport, not on the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        // Proves that the click hit the item; a failure here returns from the helper, not from the
        // test that called it.
        QVERIFY(item->isSelected());
    }

private Q_SLOTS:
    void initTestCase() { OpenEventLog(m_logDir.filePath(QStringLiteral("workshop.log"))); }
    void cleanupTestCase() { CloseEventLog(); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Assigning a new host in place empties the calls and sets the save answer back to true,
        // while the object's address stays the same.
        m_host = FakeHost();
    }

    void cleanup()
    {
        // The dialog is closed before the catalogue folder it works on is deleted.
        m_dialog.reset();
        m_dir.reset();
    }

    // The rights dialog is created together with the manager, not at its first use, and its
    // DESTROY line follows the manager's.
    void logsItsLifeAndThatOfTheRightsDialog()
    {
        {
            LogCapture log;
            openManager();
            m_dialog.reset();
            QCOMPARE(log.lines(), (QStringList{QStringLiteral("FCategories>CREATE"), QStringLiteral("FCatRights>CREATE"),
                                               QStringLiteral("FCategories>DESTROY"), QStringLiteral("FCatRights>DESTROY")}));
        }
        // The capture has ended with its scope; the log file is opened again for the tests that
        // follow.
        OpenEventLog(m_logDir.filePath(QStringLiteral("workshop.log")));
    }

    // A category with an alias is listed under the alias, one without it under its folder name.
    // Until a category is clicked, the test list is empty and Panel1 is the visible panel.
    void opensWithTheCategoriesAndTheirDisplayNames()
    {
        makeCategory(QStringLiteral("Физика"));
        makeCategory(QStringLiteral("Химия"));
        writeAlias(QStringLiteral("Физика"), QStringLiteral("Физика: 7 класс"));
        openManager();
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Категории тестов"));
        QCOMPARE(sorted(itemTexts(categories())), (QStringList{QStringLiteral("Физика: 7 класс"), QStringLiteral("Химия")}));
        QVERIFY(child<QWidget>(m_dialog.get(), "Panel1")->isVisible());
        QVERIFY(!child<QWidget>(m_dialog.get(), "Panel2")->isVisible());
        QVERIFY(tests()->count() == 0);
    }

    void createCategory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("storedAlias");
        // The folder gets what stands before the first character a folder name can't hold, and the
        // full typed name is kept as the alias.
        QTest::newRow("cut at the colon") << QStringLiteral("Физика: 7 класс") << QStringLiteral("Физика")
                                          << QStringLiteral("Физика: 7 класс");
        QTest::newRow("cut at the slash") << QStringLiteral("Физика/Химия") << QStringLiteral("Физика")
                                          << QStringLiteral("Физика/Химия");
        // The very first character is not allowed, so the cut leaves nothing and the folder is
        // called "Empty".
        QTest::newRow("nothing left") << QStringLiteral("?Вопросы") << QStringLiteral("Empty") << QStringLiteral("?Вопросы");
        QTest::newRow("name as typed") << QStringLiteral("Химия") << QStringLiteral("Химия") << QStringLiteral("<none>");
    }

    void createCategory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, storedAlias);
        ui::ScopedScriptedMessages msgs;
        openManager();
        // Queued before the press: the name is asked for while the click is being handled.
        msgs->queueText(typed);
        press("BtnCreateCat");

        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Создание категории"));
        QCOMPARE(msgs->boxes()[0].text, QStringLiteral("Название:"));
        // The input box must open with an empty text.
        QCOMPARE(msgs->shownTexts(), QStringList{QString()});
        QCOMPARE(catalogue::categoryFolders(root()), QStringList{folder});
        QCOMPARE(alias(folder), storedAlias);
        // Whatever the folder is called, the list shows the name exactly as typed.
        QCOMPARE(itemTexts(categories()), QStringList{typed});
    }

    // The taken name gets at least one digit appended for the new folder. As the folder name then
    // differs from the typed one, "Физика" is stored as its alias, and the list shows the same
    // text twice.
    void createWhereTheFolderExistsAddsDigits()
    {
        makeCategory(QStringLiteral("Физика"));
        ui::ScopedScriptedMessages msgs;
        openManager();
        msgs->queueText(QStringLiteral("Физика"));
        press("BtnCreateCat");
        QStringList folders = catalogue::categoryFolders(root());
        // Taking out the folder that was there before leaves the new one, whose digits aren't
        // known beforehand.
        folders.removeOne(QStringLiteral("Физика"));
        QCOMPARE(folders.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^Физика\\d+$")).match(folders[0]).hasMatch(), qPrintable(folders[0]));
        QCOMPARE(alias(folders[0]), QStringLiteral("Физика"));
        QCOMPARE(sorted(itemTexts(categories())), (QStringList{QStringLiteral("Физика"), QStringLiteral("Физика")}));
    }

    void createCancelledOrEmptyMakesNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("typed");
        // No value stands for a cancelled box, an empty string for one confirmed with nothing
        // typed; the two must end alike.
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
    }

    void createCancelledOrEmptyMakesNothing()
    {
        QFETCH(std::optional<QString>, typed);
        ui::ScopedScriptedMessages msgs;
        openManager();
        msgs->queueText(typed);
        press("BtnCreateCat");
        QVERIFY(catalogue::categoryFolders(root()).isEmpty());
        // Even the aliases file must not come into being, which shows that nothing was written at
        // all.
        QVERIFY(!QFile::exists(catalogue::aliasesPath(root())));
        QCOMPARE(categories()->count(), 0);
    }

    void renameWritesTheAliasAndKeepsTheFolder_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::newRow("new name") << QStringLiteral("Биология 8");
        // Unlike creation, renaming stores the alias even when it equals the folder's name: "Bio"
        // replaces "Биология" in the file, so the old alias can't show through.
        QTest::newRow("the folder's own name") << QStringLiteral("Bio");
    }

    void renameWritesTheAliasAndKeepsTheFolder()
    {
        QFETCH(QString, newName);
        makeCategory(QStringLiteral("Bio"));
        writeAlias(QStringLiteral("Bio"), QStringLiteral("Биология"));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Биология"));
        msgs->queueText(newName);
        press("BtnEditCat");

        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Переименование категории"));
        // The input box starts from the name now shown, not from the folder's name.
        QCOMPARE(msgs->shownTexts(), QStringList{QStringLiteral("Биология")});
        QCOMPARE(alias(QStringLiteral("Bio")), newName);
        // Renaming changes the alias alone; the folder and the tests in it stay where they are.
        QCOMPARE(catalogue::categoryFolders(root()), QStringList{QStringLiteral("Bio")});
        QCOMPARE(itemTexts(categories()), QStringList{newName});
    }

    void renameCancelledKeepsTheName()
    {
        makeCategory(QStringLiteral("Bio"));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Bio"));
        // The box is cancelled, so no alias may appear for a category that had none.
        msgs->queueText(std::nullopt);
        press("BtnEditCat");
        QCOMPARE(alias(QStringLiteral("Bio")), QStringLiteral("<none>"));
        QCOMPARE(itemTexts(categories()), QStringList{QStringLiteral("Bio")});
    }

    // Without a selection, editing, deleting and rights do nothing and show no box, while adding a
    // test tells the author to choose a category.
    void categoryButtonsNeedASelectedCategory()
    {
        makeCategory(QStringLiteral("Bio"), {QStringLiteral("a.test")});
        ui::ScopedScriptedMessages msgs;
        openManager();
        press("BtnEditCat");
        press("BtnDelCat");
        press("BtnRightsCat");
        QVERIFY(msgs->boxes().isEmpty());
        press("BtnAddTest");
        QCOMPARE(msgs->texts(), QStringList{creatorText("sChooseCategory")});
        QVERIFY(QFile::exists(root() + QStringLiteral("Bio/a.test")));
    }

    // A reload empties the selection; "Добавить" then copies nowhere, whatever the test list
    // still shows, and after a new click it copies into the category clicked.
    void addTestUsesTheSelectionAsItIsNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("after a category was created") << "create";
        QTest::newRow("after the category was renamed") << "rename";
        QTest::newRow("after the category was deleted") << "delete";
    }
    // Each change reloads the categories after Физика was clicked. The first press on the add
    // button must then be refused, and the second, after a click on Химия, must copy there.
    void addTestUsesTheSelectionAsItIsNow()
    {
        QFETCH(QString, change);
        QTemporaryDir source;
        const QString chosen = source.filePath(QStringLiteral("новый.test"));
        writeAll(chosen, "new test");
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("старый.test")});
        makeCategory(QStringLiteral("Химия"));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        if (change == QLatin1String("create")) {
            msgs->queueText(QStringLiteral("Биология"));
            press("BtnCreateCat");
        } else if (change == QLatin1String("rename")) {
            msgs->queueText(QStringLiteral("Физика 7"));
            press("BtnEditCat");
        } else {
            msgs->queueAnswer(ui::Answer::Yes);
            press("BtnDelCat");
        }
        // The change itself has shown a prompt or a question, so the texts up to this point are
        // skipped in the next comparison.
        const int boxesBefore = int(msgs->boxes().size());
        // Queued once for both presses: the refused one must leave it in the queue, and the one
        // after the click on Химия takes it.
        msgs->queueFile(chosen);
        press("BtnAddTest");
        QCOMPARE(msgs->texts().mid(boxesBefore), QStringList{creatorText("sChooseCategory")});
        QCOMPARE(msgs->pendingAnswers(), 1);  // no file was asked for
        QVERIFY(!QFile::exists(root() + QStringLiteral("Физика/новый.test")));

        clickItem(categories(), QStringLiteral("Химия"));
        press("BtnAddTest");
        QCOMPARE(readAll(root() + QStringLiteral("Химия/новый.test")), QByteArray("new test"));
        // The test list must now show the category clicked last, without the tests of Физика.
        QCOMPARE(itemTexts(tests()), QStringList{QStringLiteral("новый")});
        QVERIFY(!QFile::exists(root() + QStringLiteral("Физика/новый.test")));
        QCOMPARE(msgs->unexpected(), 0);
    }

    // The category is already selected, so a second click changes no selection; the dialog still
    // has to read the folder again and go back from Panel2 to Panel1.
    void clickOnTheSelectedCategoryShowsItsTestsAgain()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("оптика.test")});
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        clickItem(tests(), QStringLiteral("оптика"));
        QVERIFY(child<QWidget>(m_dialog.get(), "Panel2")->isVisible());
        // Written behind the dialog's back, so it can appear in the list only if the folder is
        // read again.
        writeAll(root() + QStringLiteral("Физика/механика.test"), "t");
        clickItem(categories(), QStringLiteral("Физика"));
        QVERIFY(child<QWidget>(m_dialog.get(), "Panel1")->isVisible());
        QVERIFY(!child<QWidget>(m_dialog.get(), "Panel2")->isVisible());
        QCOMPARE(sorted(itemTexts(tests())), (QStringList{QStringLiteral("механика"), QStringLiteral("оптика")}));
    }

    // The file keeps its own name: its extension may be written in any case.
    void testsKeepTheirRealFileNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("lower case") << QStringLiteral("оптика.test");
        QTest::newRow("upper case") << QStringLiteral("ОПТИКА.TEST");
        QTest::newRow("mixed case") << QStringLiteral("Оптика.Test");
    }
    // The list shows the name without its extension, "Оптика" for "Оптика.Test". On a file system
    // that tells cases apart, a path put together from that text and ".test" would name no file,
    // so opening and deleting must both use the real name.
    void testsKeepTheirRealFileNames()
    {
        QFETCH(QString, file);
        makeCategory(QStringLiteral("Физика"), {file});
        const QString path = root() + QStringLiteral("Физика/") + file;
        const QString shown = QFileInfo(file).completeBaseName();
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        clickItem(tests(), shown);
        press("BtnEditTest");
        // The path handed to the main window must match the file name letter by letter, after the
        // question about saving.
        QCOMPARE(m_host.calls, (QStringList{QStringLiteral("QuerySave"), QStringLiteral("open ") + path}));
        press("BtnDelTest");
        QVERIFY(!QFile::exists(path));
        QVERIFY(itemTexts(tests()).isEmpty());
    }

    // The category holds a compressed test and a nested folder as well, so removing just the
    // listed tests would leave the folder behind.
    void deleteRemovesTheFolderWithItsTests()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("a.test"), QStringLiteral("b.ztest")});
        makeCategory(QStringLiteral("Физика/старые"), {QStringLiteral("c.test")});
        makeCategory(QStringLiteral("Химия"), {QStringLiteral("d.test")});
        writeAlias(QStringLiteral("Физика"), QStringLiteral("Физика: 7 класс"));
        // Read-only files and folders go as well.
        const QString readOnly = root() + QStringLiteral("Физика/a.test");
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
        // On Unix, removing a file needs write permission on its folder. For an ordinary user
        // c.test can't be deleted until the deletion has given старые that permission back.
        QVERIFY(QFile::setPermissions(root() + QStringLiteral("Физика/старые"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика: 7 класс"));
        msgs->queueAnswer(ui::Answer::Yes);
        press("BtnDelCat");

        QCOMPARE(msgs->texts(), QStringList{QStringLiteral("Вы действительно хотите удалить эту категорию вместе со "
                                                           "всеми находящимися в ней тестами?")});
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Подтверждение удаления."));
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("Физика")));
        // The neighbouring category must survive on disk and in the list.
        QCOMPARE(catalogue::categoryFolders(root()), QStringList{QStringLiteral("Химия")});
        QVERIFY(QFile::exists(root() + QStringLiteral("Химия/d.test")));
        QCOMPARE(itemTexts(categories()), QStringList{QStringLiteral("Химия")});
        // The alias stays behind for a category of the same folder name made later.
        QCOMPARE(alias(QStringLiteral("Физика")), QStringLiteral("Физика: 7 класс"));
    }

    // The category contains a link to a folder outside the catalogue. Deleting must remove the
    // link itself; going through it would delete keep.test, which doesn't belong to the category.
    void deleteFollowsNoLinkOutOfTheCatalogue()
    {
        QTemporaryDir outside;
        writeAll(outside.filePath(QStringLiteral("keep.test")), "keep");
        makeCategory(QStringLiteral("Физика"));
        QVERIFY(QFile::link(outside.path(), root() + QStringLiteral("Физика/link")));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        msgs->queueAnswer(ui::Answer::Yes);
        press("BtnDelCat");
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("Физика")));
        QCOMPARE(readAll(outside.filePath(QStringLiteral("keep.test"))), QByteArray("keep"));
    }

    void deleteAnsweredNoDeletesNothing()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("a.test")});
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        // The question is still shown once; answering No keeps the folder, the file and the list
        // entry.
        msgs->queueAnswer(ui::Answer::No);
        press("BtnDelCat");
        QCOMPARE(msgs->boxes().size(), 1);
        QVERIFY(QFile::exists(root() + QStringLiteral("Физика/a.test")));
        QCOMPARE(itemTexts(categories()), QStringList{QStringLiteral("Физика")});
    }

    // Of the four files in the folder two are listed: the compressed test and the text file are
    // left out, and so is the test in the nested folder. Clicking the category shows Panel1,
    // clicking a test shows Panel2.
    void categoryClickListsItsTestsAndTestClickSwitchesPanels()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("механика.test"), QStringLiteral("оптика.test"),
                                                QStringLiteral("сжатый.ztest"), QStringLiteral("заметки.txt")});
        makeCategory(QStringLiteral("Физика/вложенная"), {QStringLiteral("глубже.test")});
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        QCOMPARE(sorted(itemTexts(tests())), (QStringList{QStringLiteral("механика"), QStringLiteral("оптика")}));
        QVERIFY(child<QWidget>(m_dialog.get(), "Panel1")->isVisible());
        QVERIFY(!child<QWidget>(m_dialog.get(), "Panel2")->isVisible());

        clickItem(tests(), QStringLiteral("оптика"));
        QVERIFY(!child<QWidget>(m_dialog.get(), "Panel1")->isVisible());
        QVERIFY(child<QWidget>(m_dialog.get(), "Panel2")->isVisible());
    }

    // The two aliases differ in case alone and count as the same name. Clicking the second entry
    // therefore lists the tests of the first folder with that name.
    void sameDisplayNameActsOnTheFirstCategory()
    {
        makeCategory(QStringLiteral("A"), {QStringLiteral("из-A.test")});
        makeCategory(QStringLiteral("B"), {QStringLiteral("из-B.test")});
        writeAlias(QStringLiteral("A"), QStringLiteral("Общая"));
        writeAlias(QStringLiteral("B"), QStringLiteral("общая"));
        // The order of the folders isn't assumed: if A comes first, "из-A" is expected below,
        // otherwise "из-B".
        const QString first = catalogue::categoryFolders(root()).first();
        openManager();
        QListWidgetItem *second = categories()->item(1);
        // Clicked by position, as the text of the second row depends on the order of the folders.
        QTest::mouseClick(categories()->viewport(), Qt::LeftButton, {}, categories()->visualItemRect(second).center());
        QVERIFY(second->isSelected());
        QCOMPARE(itemTexts(tests()), QStringList{QStringLiteral("из-") + first});
    }

    void rightsAreWrittenAndThenApplied()
    {
        makeCategory(QStringLiteral("Физика"));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        // Registered before the press, because the rights dialog is modal: press() doesn't return
        // until the dialog closes, and the handler does its work in the meantime.
        onNextModal([](QWidget *modal) {
            auto *rights = qobject_cast<TFCatRights *>(modal);
            QVERIFY(rights);
            QCOMPARE(rights->windowTitle(), QStringLiteral("Права доступа"));
            // With nothing stored, the first kind is chosen and the data is empty.
            QVERIFY(child<QRadioButton>(rights, "AllowType0")->isChecked());
            QCOMPARE(child<QLineEdit>(rights, "Data")->text(), QString());
            // The rights do nothing while the tester's restriction is off, its default.
            QVERIFY(child<QLabel>(rights, "LStripAccessNotice")->isVisible());
            QVERIFY(child<QLabel>(rights, "LStripAccessNotice")->text().contains(
                QStringLiteral("«Ограничение доступа к категориям тестов»")));
            QTest::mouseClick(child<QRadioButton>(rights, "AllowType1"), Qt::LeftButton);
            // One comma here is followed by a blank and the other is not; the checks after the
            // dialog show that both forms separate the groups.
            typeText(child<QLineEdit>(rights, "Data"), QStringLiteral("5А, 5Б,6В"));
            if (qEnvironmentVariableIsSet("KELVRA_SHOTS"))
                rights->grab().save(QStringLiteral("/tmp/fcatrights.png"));
            // Closes the dialog, which lets press() return.
            QTest::mouseClick(child<QPushButton>(rights, "BtnOk"), Qt::LeftButton);
        });
        press("BtnRightsCat");

        // Read from disk after the dialog has closed, so the checks see what was saved and not
        // what the widgets held.
        const IniFile aliases(catalogue::aliasesPath(root()));
        const QByteArray section = cp1251::fromUnicode(QStringLiteral("Физика"));
        // The default of -1 can't be mistaken for a stored kind, so a missing key fails here.
        QCOMPARE(aliases.readInteger(section, "Type", -1), 1);
        QCOMPARE(aliases.readText(section, "Data"), QStringLiteral("5А, 5Б,6В"));
        // Groups are compared without regard to case, so "6в" is let in by "6В". "5Б" is let in
        // although a blank stands before it in the list, and "7А", which isn't listed, is refused.
        QVERIFY(CategoryAccessAllowed(QStringLiteral("Физика"), aliases, true, QStringLiteral("6в")));
        QVERIFY(CategoryAccessAllowed(QStringLiteral("Физика"), aliases, true, QStringLiteral("5Б")));
        QVERIFY(!CategoryAccessAllowed(QStringLiteral("Физика"), aliases, true, QStringLiteral("7А")));
        QVERIFY(msgs->boxes().isEmpty());
    }

    // A catalogue whose aliases.ini can't be written (here a folder stands in its place, which
    // stops root too): the author is told, nothing is claimed saved, the rights dialog stays open.
    void unwritableAliasesAreReported()
    {
        makeCategory(QStringLiteral("Физика"));
        QVERIFY(QDir().mkpath(catalogue::aliasesPath(root())));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        msgs->queueText(QStringLiteral("Физика 9"));
        press("BtnEditCat");
        const QString notSaved = QStringLiteral("Не удалось записать файл настроек ") + catalogue::aliasesPath(root());
        // The last text is the one looked at, since the name prompt of the renaming comes before
        // the error.
        QVERIFY2(msgs->texts().last().startsWith(notSaved), qPrintable(msgs->texts().join('|')));
        // The list must go on showing the old name, as the new one was not stored.
        QVERIFY(itemTexts(categories()).contains(QStringLiteral("Физика")));
        QVERIFY(!itemTexts(categories()).contains(QStringLiteral("Физика 9")));

        // Selected again because the rights button needs a selected category.
        clickItem(categories(), QStringLiteral("Физика"));
        const qsizetype before = msgs->texts().size();
        bool stayedOpen = false;
        // Capturing the local flag by reference is sound: the handler runs inside press(), while
        // this function is still active.
        onNextModal([&stayedOpen](QWidget *modal) {
            QTest::mouseClick(child<QRadioButton>(modal, "AllowType1"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(modal, "BtnOk"), Qt::LeftButton);
            // Read between the two clicks: after OK has failed to save and before Cancel closes
            // the dialog. Without the Cancel the modal loop would go on and press() would not
            // return.
            stayedOpen = modal->isVisible();
            QTest::mouseClick(child<QPushButton>(modal, "BtnCancel"), Qt::LeftButton);
        });
        press("BtnRightsCat");
        // Exactly one message more: the failed save is reported once, and cancelling adds nothing.
        QCOMPARE(msgs->texts().size(), before + 1);
        QVERIFY(stayedOpen);
        QVERIFY(msgs->texts().last().startsWith(notSaved));
    }

    void rightsShowTheStoredValuesAndCancelWritesNothing()
    {
        makeCategory(QStringLiteral("Физика"));
        {
            IniFile aliases(catalogue::aliasesPath(root()));
            // Section and key names are found regardless of case.
            aliases.writeInteger(cp1251::fromUnicode(QStringLiteral("физика")), "type", 1);
            aliases.writeText(cp1251::fromUnicode(QStringLiteral("ФИЗИКА")), "DATA", QStringLiteral("9А"));
        }
        // The raw bytes are kept, so the comparison at the end would notice any rewriting of the
        // file, even one with the same values.
        const QByteArray before = readAll(catalogue::aliasesPath(root()));
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        onNextModal([](QWidget *modal) {
            QVERIFY(child<QRadioButton>(modal, "AllowType1")->isChecked());
            QCOMPARE(child<QLineEdit>(modal, "Data")->text(), QStringLiteral("9А"));
            // Both values are changed before Cancel, so either of them being saved would show in
            // the file.
            QTest::mouseClick(child<QRadioButton>(modal, "AllowType0"), Qt::LeftButton);
            child<QLineEdit>(modal, "Data")->clear();
            QTest::mouseClick(child<QPushButton>(modal, "BtnCancel"), Qt::LeftButton);
        });
        press("BtnRightsCat");
        QCOMPARE(readAll(catalogue::aliasesPath(root())), before);
    }

    void addTestCopiesTheChosenFile()
    {
        QTemporaryDir source;
        const QString chosen = source.filePath(QStringLiteral("новый.test"));
        writeAll(chosen, "new test");
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("старый.test")});
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        msgs->queueFile(chosen);
        press("BtnAddTest");

        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(msgs->boxes()[0].kind, ui::ScriptedMessageService::Kind::OpenFile);
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Открытие теста"));
        // The first mask, *.*test, takes in both .test and .ztest files.
        QCOMPARE(msgs->boxes()[0].text,
                 QStringLiteral("Все файлы тестов|*.*test|Несжатые тесты|*.test|Сжатые тесты|*.ztest|Все файлы|*.*"));
        // The text differs from what makeCategory() writes, so it can have come from the chosen
        // file alone.
        QCOMPARE(readAll(root() + QStringLiteral("Физика/новый.test")), QByteArray("new test"));
        QCOMPARE(sorted(itemTexts(tests())), (QStringList{QStringLiteral("новый"), QStringLiteral("старый")}));
    }

    void addTestOverAnExistingFileAsksFirst_data()
    {
        QTest::addColumn<ui::Answer>("answer");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("replace") << ui::Answer::Yes << QByteArray("copied");
        // The file from makeCategory() contains its own name, so this content means that the old
        // file was left untouched.
        QTest::newRow("keep") << ui::Answer::No << QByteArray("старый.test");
    }

    void addTestOverAnExistingFileAsksFirst()
    {
        QFETCH(ui::Answer, answer);
        QFETCH(QByteArray, content);
        QTemporaryDir source;
        const QString chosen = source.filePath(QStringLiteral("старый.test"));
        writeAll(chosen, "copied");
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("старый.test")});
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        // Selecting a test brings up Panel2; the adding is then done with BtnAddTest2 instead of
        // BtnAddTest.
        clickItem(tests(), QStringLiteral("старый"));
        msgs->queueFile(chosen);
        msgs->queueAnswer(answer);
        press("BtnAddTest2");

        QCOMPARE(msgs->boxes().size(), 2);
        QCOMPARE(msgs->boxes()[1].text,
                 QStringLiteral("Файл с таким именем уже существует. Заменить этот файл копируемым?"));
        QCOMPARE(msgs->boxes()[1].caption, QStringLiteral("Замена"));
        QCOMPARE(readAll(root() + QStringLiteral("Физика/старый.test")), content);
        // One file must remain in either case: no second copy under another name and no leftover
        // of the replacing.
        QCOMPARE(QDir(root() + QStringLiteral("Физика")).entryList(QDir::Files), QStringList{QStringLiteral("старый.test")});
        QCOMPARE(msgs->unexpected(), 0);
    }

    // Source and target are the same file. Removing the target before copying would destroy the
    // source too, so the content has to survive even when replacing is agreed to.
    void addTestOfTheFileItselfKeepsIt()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("сам.test")});
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        msgs->queueFile(root() + QStringLiteral("Физика/сам.test"));
        // Queued in case the dialog asks; the number of boxes isn't checked here.
        msgs->queueAnswer(ui::Answer::Yes);
        press("BtnAddTest");
        QCOMPARE(readAll(root() + QStringLiteral("Физика/сам.test")), QByteArray("сам.test"));
    }

    void addTestCancelledCopiesNothing()
    {
        makeCategory(QStringLiteral("Физика"));
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        // The file dialog is cancelled, so the folder must stay empty and so must the list.
        msgs->queueFile(std::nullopt);
        press("BtnAddTest");
        QVERIFY(QDir(root() + QStringLiteral("Физика")).isEmpty());
        QCOMPARE(tests()->count(), 0);
    }

    void editTestAsksTheMainWindowToSaveFirst_data()
    {
        QTest::addColumn<bool>("saveAnswer");
        QTest::newRow("saved") << true;
        QTest::newRow("stopped") << false;
    }

    // The main window is asked first, as it may hold unsaved work. If it returns false the test
    // isn't opened, and in both cases the manager stays on the screen.
    void editTestAsksTheMainWindowToSaveFirst()
    {
        QFETCH(bool, saveAnswer);
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("оптика.test")});
        m_host.saveAnswer = saveAnswer;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        clickItem(tests(), QStringLiteral("оптика"));
        press("BtnEditTest");

        QStringList expected{QStringLiteral("QuerySave")};
        // The expected list grows by the second call when saving was agreed to; otherwise
        // QuerySave must be the sole call.
        if (saveAnswer)
            expected.append(QStringLiteral("open ") + root() + QStringLiteral("Физика/оптика.test"));
        QCOMPARE(m_host.calls, expected);
        QVERIFY(m_dialog->isVisible());
    }

    // A single test is deleted at once, unlike a whole category, which is confirmed first.
    void deleteTestRemovesItWithoutAsking()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("оптика.test"), QStringLiteral("механика.test")});
        ui::ScopedScriptedMessages msgs;
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        clickItem(tests(), QStringLiteral("оптика"));
        press("BtnDelTest");
        QVERIFY(msgs->boxes().isEmpty());
        QVERIFY(!QFile::exists(root() + QStringLiteral("Физика/оптика.test")));
        QCOMPARE(itemTexts(tests()), QStringList{QStringLiteral("механика")});
    }

    void enterAndEscapeClose_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    void enterAndEscapeClose()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        makeCategory(QStringLiteral("Физика"));
        openManager();
        clickItem(categories(), QStringLiteral("Физика"));
        // Neither Accepted (1) nor Rejected (0), so the value checked at the end must have been
        // set by the key.
        m_dialog->setResult(-1);
        // Sent to the list, which the click before has used, so the key has to get past the list
        // to close the dialog.
        QTest::keyClick(categories(), Qt::Key(key));
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), result);
    }

    void everyCaptionFits()
    {
        makeCategory(QStringLiteral("Физика"), {QStringLiteral("механика.test")});
        writeAlias(QStringLiteral("Физика"), QStringLiteral("Физика: 7 класс"));
        openManager();
        clickItem(categories(), QStringLiteral("Физика: 7 класс"));
        for (const char *panel : {"Panel1", "Panel2"}) {
            // Panel2 is hidden until a test is clicked, and hidden widgets get no proper width
            // from a layout; so it is shown before its buttons are measured.
            if (panel == QLatin1String("Panel2"))
                clickItem(tests(), QStringLiteral("механика"));
            // Applies the pending layout after the panels were switched, so that the widths belong
            // to the panel now shown.
            m_dialog->layout()->activate();
            for (QPushButton *button : child<QWidget>(m_dialog.get(), panel)->findChildren<QPushButton *>())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
        }
        // Measured separately from the buttons found inside the two panels.
        QPushButton *ok = child<QPushButton>(m_dialog.get(), "BtnOk");
        QVERIFY(ok->width() >= ok->sizeHint().width());
        if (qEnvironmentVariableIsSet("KELVRA_SHOTS"))
            m_dialog->grab().save(QStringLiteral("/tmp/fcategories.png"));
    }
};

KELVRA_REGISTER_TEST(CategoriesManagerTest)
#include "tst_categories_manager.moc"
