/*
 * Drives the sign-in window and the new-learner dialog by name, as a user would with mouse and
 * keyboard, over a small real database in a temporary folder. Each test starts from the same two
 * groups and three learners. Tests that press the create button first schedule what to do in the
 * dialog it opens, and scripted message boxes collect the texts that would otherwise wait for a
 * user. Results are read from the widgets, from the window's chosen user, or from the tables
 * opened afresh to prove what reached the disk.
 */
#include "TestRunner.h"
#include "tst_testerwindows_support.h"

#include "results/UserApi.h"
#include "store/ResultsSchema.h"
#include "testdoc/Digest.h"
#include "tester/NewLearnerDialog.h"
#include "tester/SignInDialog.h"
#include "tester/WindowPrompts.h"
#include "tester/core/LearnerLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testerwindows;

namespace {

// Names are stored and returned as cp1251 bytes while widgets hold QString, so expected values
// pass through here before they are compared with records.
QByteArray cp(const QString &text)
{
    return cp1251::fromUnicode(text);
}

// Keeps the order on screen, so comparing the result checks sorting as well as content.
QStringList listItems(QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

QStringList comboItems(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

}  // namespace

// The sign-in window "Авторизация" and the new-learner dialog over a database built in each test.
class TestSignIn : public QObject
{
    Q_OBJECT

    QTemporaryDir m_logDir;
    // Held by pointer so that each test gets a new folder. The tables in m_data live inside it, so
    // m_data has to go first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TDBData> m_data;
    // Ends with a slash: file names are appended to it directly, and the expected log and message
    // texts include it.
    QString m_dbDir;
    // Ids handed out by the tables in init(), kept so that tests compare with them instead of
    // fixed numbers.
    qint32 m_groupA = -1, m_groupB = -1;
    qint32 m_ivanov = -1, m_petrov = -1;

    // Takes a plain QWidget because both windows have a "Groups" box. An unknown name gives index
    // -1, which leaves no group chosen.
    void chooseGroup(QWidget *window, const QString &group)
    {
        auto *groups = child<QComboBox>(window, "Groups");
        groups->setCurrentIndex(groups->findText(group));
    }

    // Looks among the learners now listed, so the group has to be chosen first. Exactly one match
    // is required, which a doubled entry would break.
    void chooseLearner(TFDBUsers &window, const QString &name)
    {
        auto *users = child<QListWidget>(&window, "Users");
        const QList<QListWidgetItem *> found = users->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        users->setCurrentItem(found.first());
    }

    // Fills the fields without confirming, so callers decide whether to press the button or
    // Return.
    void fillNewLearner(TFDBNewUser *dialog, const QString &group, const QString &name, const QString &password,
                        const QString &confirm)
    {
        chooseGroup(dialog, group);
        typeText(child<QLineEdit>(dialog, "UserName"), name);
        typeText(child<QLineEdit>(dialog, "Password"), password);
        typeText(child<QLineEdit>(dialog, "Confirm"), confirm);
    }

private Q_SLOTS:
    // One log serves the whole class, while the database is rebuilt for each test.
    void initTestCase() { OpenEventLog(m_logDir.filePath("tester.log")); }
    void cleanupTestCase() { CloseEventLog(); }

    // Groups "11Б" and "10А"; in 10А Иванов (password "secret") and Петров (empty password), in
    // 11Б Сидоров.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_dbDir = m_dir->filePath("DB") + QLatin1Char('/');
        // The files must exist and the path must be set before the tables are opened.
        schema::createDatabase(m_dbDir);
        m_data = std::make_unique<TDBData>();
        m_data->DB.setDatabasePath(m_dbDir);
        m_data->GroupsTable.Open();
        m_data->UsersTable.Open();
        m_data->TestsTable.Open();
        // 11Б is added before 10А on purpose for the checks: table order and sorted order differ,
        // so a list shows which of the two it uses.
        m_groupB = addGroup(*m_data, cp(u"11Б"_qs));
        m_groupA = addGroup(*m_data, cp(u"10А"_qs));
        // The table holds a digest, not the password itself. An empty password has a digest of its
        // own, used for the next two learners.
        m_ivanov = addLearner(*m_data, cp(u"Иванов Иван"_qs), DigestText("secret"), m_groupA, 45000);
        m_petrov = addLearner(*m_data, cp(u"Петров Пётр"_qs), EmptyPasswordDigest(), m_groupA, 45000);
        addLearner(*m_data, cp(u"Сидоров Сидор"_qs), EmptyPasswordDigest(), m_groupB, 45000);
    }

    void cleanup()
    {
        // Releases the tables before their folder is deleted; the other order would remove files
        // still in use.
        m_data.reset();
        m_dir.reset();
    }

    void listsGroupsAndLearnersSorted()
    {
        TFDBUsers window(*m_data);
        window.show();
        // The groups come sorted although 11Б was added first. The first one is already chosen, so
        // its learners are listed without any click.
        QCOMPARE(comboItems(child<QComboBox>(&window, "Groups")), (QStringList{u"10А"_qs, u"11Б"_qs}));
        QCOMPARE(listItems(child<QListWidget>(&window, "Users")),
                 (QStringList{u"Иванов Иван"_qs, u"Петров Пётр"_qs}));
        chooseGroup(&window, u"11Б"_qs);
        QCOMPARE(listItems(child<QListWidget>(&window, "Users")), QStringList{u"Сидоров Сидор"_qs});
        QVERIFY(logged("FDBUserChoise", u"RECONNECT TO DB "_qs + m_dbDir));
        QVERIFY(logged("FDBUserChoise", u"Get id from group \"11Б\""_qs));
        saveScreenshot(&window, "signin");
    }

    // Ё is filed with Е, case does not matter and numbers go in number order, as a Russian
    // reader expects.
    void russianNamesInReadersOrder()
    {
        // Comparing character codes would put Ё before А and ё after я, and capitals before small
        // letters. Filed as Е, Ёлкин falls between Елисеев and ершов, by the letters "ли", "лк"
        // and "р".
        addLearner(*m_data, cp(u"Ёлкин Олег"_qs), EmptyPasswordDigest(), m_groupA, 45000);
        addLearner(*m_data, cp(u"Яковлев Ян"_qs), EmptyPasswordDigest(), m_groupA, 45000);
        addLearner(*m_data, cp(u"ершов Ефим"_qs), EmptyPasswordDigest(), m_groupA, 45000);
        addLearner(*m_data, cp(u"Елисеев Ефим"_qs), EmptyPasswordDigest(), m_groupA, 45000);
        addGroup(*m_data, cp(u"ёлочка"_qs));
        // Compared as text, "10А" would come before "9В" because 1 is less than 9; as numbers, 9
        // comes first.
        addGroup(*m_data, cp(u"9В"_qs));
        addGroup(*m_data, cp(u"Ель"_qs));
        addGroup(*m_data, cp(u"жуки"_qs));
        TFDBUsers window(*m_data);
        window.show();
        QCOMPARE(comboItems(child<QComboBox>(&window, "Groups")),
                 (QStringList{u"9В"_qs, u"10А"_qs, u"11Б"_qs, u"ёлочка"_qs, u"Ель"_qs, u"жуки"_qs}));
        chooseGroup(&window, u"10А"_qs);
        QCOMPARE(listItems(child<QListWidget>(&window, "Users")),
                 (QStringList{u"Елисеев Ефим"_qs, u"Ёлкин Олег"_qs, u"ершов Ефим"_qs, u"Иванов Иван"_qs,
                              u"Петров Пётр"_qs, u"Яковлев Ян"_qs}));
    }

    // A table that can't be read when the window opens: the cause is shown with the folder and
    // the lists stay empty, so the learner can only cancel.
    void damagedTableWhenShown()
    {
        // The tables were opened in init() while still intact, so the error shows that the window
        // reads the file again when it is shown.
        QFile users(m_dbDir + QStringLiteral("Users.d"));
        QVERIFY(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
        users.write("not a table");
        users.close();
        // Created before the window is shown, because the message already appears during show().
        ScriptedMessages boxes;
        TFDBUsers window(*m_data);
        window.show();
        QCOMPARE(boxes->texts().size(), 1);
        QVERIFY(boxes->texts().first().contains(u"Папка базы данных: "_qs + m_dbDir));
        // The groups stay empty too, although only the learners' file was damaged.
        QCOMPARE(child<QComboBox>(&window, "Groups")->count(), 0);
        child<QPushButton>(&window, "BtnOk")->click();
        QVERIFY(window.isVisible());
    }

    // Registering when the database folder can't be written: the cause is shown, nothing is lost
    // from the window, and no crash.
    void registrationThatCannotBeSaved()
    {
        // A folder occupies the name Tables.lock, which is enough to make the registration fail
        // while the tables can still be read.
        QDir(m_dbDir).mkdir(QStringLiteral("Tables.lock"));
        ScriptedMessages boxes;
        TFDBUsers window(*m_data);
        window.show();
        // Scheduled before the click, because the click on BtnCreate does not return until the
        // dialog has closed.
        whenModal<TFDBNewUser>([this](TFDBNewUser *dialog) {
            fillNewLearner(dialog, u"10А"_qs, u"Новиков Ник"_qs, u"x"_qs, u"x"_qs);
            child<QPushButton>(dialog, "BtnOk")->click();
        });
        child<QPushButton>(&window, "BtnCreate")->click();
        QVERIFY(boxes->texts().last().contains(u"Причина: "_qs));
        QVERIFY(boxes->texts().last().contains(u"Папка базы данных: "_qs + m_dbDir));
        // The list must not show the learner who was not saved.
        QCOMPARE(listItems(child<QListWidget>(&window, "Users")), (QStringList{u"Иванов Иван"_qs, u"Петров Пётр"_qs}));
    }

    void groupsAddedMeanwhileAreSeen()
    {
        TFDBUsers window(*m_data);
        window.show();
        window.hide();
        // A second set of tables over the same folder plays another workstation. The first window
        // has to reread the file on its next show() to see the new group.
        TDBData other;
        other.DB.setDatabasePath(m_dbDir);
        other.GroupsTable.Open();
        addGroup(other, cp(u"11В"_qs));
        window.show();
        QVERIFY(comboItems(child<QComboBox>(&window, "Groups")).contains(u"11В"_qs));
    }

    // An empty message means that the sign-in must succeed. "Secret" against "secret" shows that
    // case matters, and an empty field passes only for a learner registered with an empty
    // password.
    void signIn_data()
    {
        QTest::addColumn<QString>("learner");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("right password") << u"Иванов Иван"_qs << "secret" << QString();
        QTest::newRow("wrong password") << u"Иванов Иван"_qs << "Secret" << u"Введенный вами пароль не верен."_qs;
        QTest::newRow("empty password registered") << u"Петров Пётр"_qs << QString() << QString();
        QTest::newRow("empty field for a password")
            << u"Иванов Иван"_qs << QString() << u"Введенный вами пароль не верен."_qs;
        QTest::newRow("nobody chosen") << QString() << QString() << u"Необходимо выбрать имя пользователя"_qs;
    }

    void signIn()
    {
        QFETCH(QString, learner);
        QFETCH(QString, password);
        QFETCH(QString, message);
        ScriptedMessages boxes;
        TFDBUsers window(*m_data);
        window.show();
        if (!learner.isEmpty())
            chooseLearner(window, learner);
        typeText(child<QLineEdit>(&window, "Password"), password);
        child<QPushButton>(&window, "BtnOk")->click();
        if (message.isEmpty()) {
            QVERIFY(boxes->boxes().isEmpty());
            QVERIFY(!window.isVisible());
            QCOMPARE(window.user().Name, cp(learner));
            // Only Иванов and Петров appear in the rows that succeed, so the first letter is
            // enough to pick the expected id.
            QCOMPARE(window.user().UserId, learner.startsWith(u'И') ? m_ivanov : m_petrov);
        } else {
            QCOMPARE(boxes->texts(), QStringList{message});
            QVERIFY(window.isVisible());
            // The typed password stays for another try.
            QCOMPARE(child<QLineEdit>(&window, "Password")->text(), password);
        }
    }

    // The learner is never selected by the test itself: moving the focus onto the list must be
    // enough for Return to sign in.
    void theKeyboardChoosesTheOnlyLearnerOfAGroup()
    {
        ScriptedMessages boxes;
        TFDBUsers window(*m_data);
        window.show();
        window.activateWindow();
        // focusWidget() is null until a window of the application is active, and the loop below
        // sends keys to it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        chooseGroup(&window, u"11Б"_qs);
        auto *users = child<QListWidget>(&window, "Users");
        QCOMPARE(users->count(), 1);
        // Tab onto the list frames the name; Return is OK.
        for (int tabs = 0; QApplication::focusWidget() != users; ++tabs) {
            // Allows ten presses of Tab, then fails instead of going round the window forever.
            QVERIFY2(tabs < 10, "Tab never reaches the list");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(users, Qt::Key_Return);
        QVERIFY(boxes->boxes().isEmpty());
        QVERIFY(!window.isVisible());
        QCOMPARE(window.user().Name, cp(u"Сидоров Сидор"_qs));
    }

    void sameNameInTwoGroupsSignsInTheChosenOne()
    {
        // The same name in the other group gets its own id, so comparing UserId rather than Name
        // shows which record was signed in.
        const qint32 other = addLearner(*m_data, cp(u"Иванов Иван"_qs), EmptyPasswordDigest(), m_groupB, 45000);
        TFDBUsers window(*m_data);
        window.show();
        chooseGroup(&window, u"11Б"_qs);
        chooseLearner(window, u"Иванов Иван"_qs);
        child<QPushButton>(&window, "BtnOk")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.user().UserId, other);
    }

    // A name must be unique within its group, regardless of case: "иванов иван" is refused in 10А,
    // while Иванов Иван is accepted in 11Б.
    void newLearnerChecks_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::newRow("new name") << u"10А"_qs << u"Смирнова Анна"_qs << "x" << "x" << QString();
        QTest::newRow("taken in the group, other case")
            << u"10А"_qs << u"иванов иван"_qs << "x" << "x" << u"Пользователь с такими данными уже существует."_qs;
        QTest::newRow("taken in another group") << u"11Б"_qs << u"Иванов Иван"_qs << "x" << "x" << QString();
        QTest::newRow("no name") << u"10А"_qs << QString() << "x" << "x" << u"Вы должны ввести имя пользователя."_qs;
        QTest::newRow("confirmation differs")
            << u"10А"_qs << u"Смирнова Анна"_qs << "x" << "y" << u"Пароль и подтверждение не совпадают."_qs;
        QTest::newRow("empty password") << u"10А"_qs << u"Смирнова Анна"_qs << QString() << QString() << QString();
    }

    void newLearnerChecks()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        ScriptedMessages boxes;
        TFDBNewUser dialog(*m_data);
        dialog.show();
        fillNewLearner(&dialog, group, name, password, confirm);
        // Return in the last field works as OK. A refused entry leaves the dialog open, an
        // accepted one closes it.
        QTest::keyClick(child<QLineEdit>(&dialog, "Confirm"), Qt::Key_Return);
        QCOMPARE(boxes->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(dialog.userName(), cp(name));
            QCOMPARE(dialog.groupName(), cp(group));
            // The dialog returns the password as typed, in cp1251; the digest is first seen in the
            // stored record.
            QCOMPARE(dialog.password(), cp(password));
        }
    }

    void newLearnerListsEachGroupOnce()
    {
        TFDBNewUser dialog(*m_data);
        dialog.show();
        // Shown twice, since a list filled again without being emptied would hold each group two
        // times.
        dialog.hide();
        dialog.show();
        // In table order.
        QCOMPARE(comboItems(child<QComboBox>(&dialog, "Groups")), (QStringList{u"11Б"_qs, u"10А"_qs}));
        QVERIFY(logged("FDBNewUser", "Creating user's groups list"));
        saveScreenshot(&dialog, "newlearner");
    }

    void createRegistersTheLearner()
    {
        TFDBUsers window(*m_data);
        window.show();
        // Set up first, as the dialog runs inside the click below.
        whenModal<TFDBNewUser>([this](TFDBNewUser *dialog) {
            fillNewLearner(dialog, u"10А"_qs, u"Смирнова Анна"_qs, "pw", "pw");
            child<QPushButton>(dialog, "BtnOk")->click();
        });
        child<QPushButton>(&window, "BtnCreate")->click();
        QVERIFY(logged("FDBUserChoise", "INIT Create new user"));
        QVERIFY(logged("FDBUserChoise", "END INIT Create new user"));

        // Written to the file, as another workstation reads it.
        TDBData reader;
        reader.DB.setDatabasePath(m_dbDir);
        reader.UsersTable.Open();
        const auto record = learners::findLearner(reader.UsersTable, cp(u"Смирнова Анна"_qs), m_groupA);
        QVERIFY(record);
        QCOMPARE(record->Password, DigestText("pw"));
        // init() registers three learners, so the next one gets 4.
        QCOMPARE(record->UserId, 4);

        // Listed at once, and can sign in.
        chooseLearner(window, u"Смирнова Анна"_qs);
        typeText(child<QLineEdit>(&window, "Password"), "pw");
        child<QPushButton>(&window, "BtnOk")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.user().UserId, 4);
    }

    void cancelledCreationWritesNothing()
    {
        TFDBUsers window(*m_data);
        window.show();
        whenModal<TFDBNewUser>([](TFDBNewUser *dialog) {
            // A name is typed first, so that Escape has something to discard.
            typeText(child<QLineEdit>(dialog, "UserName"), u"Никто"_qs);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        child<QPushButton>(&window, "BtnCreate")->click();
        // Reopened so that the count reflects the file. The 3 are the learners from init().
        TDBData::reopen(m_data->UsersTable);
        QCOMPARE(m_data->UsersTable.RecordCount(), 3);
    }

    // The store's sign-in goes through the window and hands the learner to the current record.
    void registerUserThroughTheWindow_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("signed in") << true;
        QTest::newRow("cancelled") << false;
    }

    // The learner is chosen in both rows and only the button differs, which shows that a choice
    // alone signs nobody in. After a cancel the user keeps id -1 and an empty name.
    void registerUserThroughTheWindow()
    {
        QFETCH(bool, confirm);
        WindowPrompts prompts;
        TTestUser user;
        TUserAPI api(*m_data, user, prompts, TUserAPI::Settings{m_dbDir, false, {}});
        // RegisterUser() opens the window itself and waits for it, so the actions are scheduled
        // before the call.
        whenModal<TFDBUsers>([this, confirm](TFDBUsers *window) {
            chooseLearner(*window, u"Петров Пётр"_qs);
            child<QPushButton>(window, confirm ? "BtnOk" : "BtnCancel")->click();
        });
        QCOMPARE(api.RegisterUser(), confirm);
        QCOMPARE(user.UserId, confirm ? m_petrov : -1);
        QCOMPARE(user.Name, confirm ? cp(u"Петров Пётр"_qs) : QByteArray());
    }

    void promptsShowMessagesThroughTheService()
    {
        // Has to exist before showMessage(), which would otherwise open a real box and wait for a
        // click.
        ScriptedMessages boxes;
        WindowPrompts prompts;
        prompts.showMessage(u"Невозможно подготовить базу данных к работе"_qs);
        QCOMPARE(boxes->texts(), QStringList{u"Невозможно подготовить базу данных к работе"_qs});
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
KELVRA_REGISTER_TEST(TestSignIn)
#include "tst_testerwindows_signin.moc"
