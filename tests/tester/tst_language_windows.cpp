#include "HelpFixtures.h"
#include "TestRunner.h"
#include "common/Cp1251.h"
#include "common/IniFile.h"
#include "results/UserApi.h"
#include "store/ResultsSchema.h"
#include "support/LanguageWalk.h"
#include "testdoc/Digest.h"
#include "testdoc/TestFile.h"
#include "tester/MainWindow.h"
#include "tester/TesterApp.h"
#include "tst_testerwindows_support.h"
#include "ui/ManualViewer.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using languagewalk::LanguageCheck;

namespace {

// Runs the step on the modal dialog the next exec() opens; a step ends by closing it.
void onNextDialog(std::function<void(QWidget *)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return QTest::qFail("no dialog opened", __FILE__, __LINE__);
        step(dialog);
        // A step that failed half way leaves its dialog open: close it so that the test ends.
        if (dialog->isVisible()) {
            QTest::qFail(qPrintable(dialog->objectName() + QStringLiteral(" is still open")), __FILE__, __LINE__);
            dialog->reject();
        }
    });
}

// Walks the dialog the next exec() opens, then takes the step that closes it.
void walkNextDialog(LanguageCheck &check, std::function<void(QWidget *)> close)
{
    onNextDialog([&check, close](QWidget *dialog) {
        check.walk(dialog);
        close(dialog);
    });
}

template <typename T>
void click(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<T *>(QLatin1String(name)))
        button->click();
    else
        QTest::qFail(name, __FILE__, __LINE__);
}

void reject(QWidget *dialog)
{
    static_cast<QDialog *>(dialog)->reject();
}

}  // namespace

// The tester with the English language pack shows no Russian text in any of its windows, from
// the welcome text to the results; with the built-in texts the same walk finds Russian in each.
class TesterLanguageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;

    TesterApp::Services services() const
    {
        TesterApp::Services s;
        s.random = [](quint32) { return 0u; };
        s.startDetached = [](const QString &, const QStringList &) { return true; };
        s.playSound = [](const QString &) {};
        return s;
    }

    // The program folder: its settings in the language, a catalogue with one test of one typed
    // question with a hint, a database with one learner, the welcome text. All data in English.
    void makeInstallation(bool english)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_folder = m_dir->path() + QLatin1Char('/');
        if (english)
            languagewalk::installLanguage(m_folder, QStringLiteral("English"));
        IniFile settings(m_folder + QStringLiteral("tester.ini"));
        settings.writeString("show", "Language", english ? "English" : "");
        settings.writeString("show", "StripAccess", "1");
        settings.writeString("show", "RetestAllow", "1");
        settings.writeString("show", "Results", "1");
        settings.writeString("show", "TestDir", "Tests\\");
        settings.writeString("show", "DBDir", "DB\\");
        writeAll(QStringLiteral("kelvra.ini"), "[security]\r\nOptionsWord=school-word\r\n");
        writeAll(QStringLiteral("intro.rtf"), "{\\rtf1 Welcome to the school tests.}");

        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("Tests/Maths")));
        TKVTest test;
        ResetTest(test);
        test.Header.Details.Name = "Sums";
        test.Header.Details.MarkCaption = "Your mark:";
        test.Header.Details.ShowWelcome = false;
        test.Questions.Enter.append(TEnterQuestion{"{\\rtf1 2 + 2 = ?}", "4\r\n"});
        test.Questions.QuestionTable.append({qkEnter, 0, {}, 1, "Count on your fingers."});
        test.Header.Details.QuestionCount = 1;
        test.Header.Details.AskCount = 1;
        SaveTest(test, m_folder + QStringLiteral("Tests/Maths/sums.test"));

        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("DB")));
        schema::createDatabase(m_folder + QStringLiteral("DB/"));
        TDBData data;
        TTestUser user;
        testerwindows::ScriptedMessages quiet;
        struct NoPrompts : TesterPrompts {
            void showMessage(const QString &) override {}
            std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
        } prompts;
        TUserAPI api(data, user, prompts, {m_folder + QStringLiteral("DB/"), false, {}});
        QVERIFY(api.PrepareDB());
        addLearner(data, "Peter Smith", EmptyPasswordDigest(), addGroup(data, "Class 9"), 0);
    }

    void writeAll(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Welcome text, sign-in (with a look at the new-learner window), catalogue, mode.
    void walkStart(LanguageCheck &check)
    {
        walkNextDialog(check, [&check](QWidget *welcome) {
            reject(welcome);
            walkNextDialog(check, [&check](QWidget *signIn) {
                walkNextDialog(check, reject);
                click<QPushButton>(signIn, "BtnCreate");
                signIn->findChild<QListWidget *>(QStringLiteral("Users"))->setCurrentRow(0);
                walkNextDialog(check, [&check](QWidget *catalogue) {
                    auto *tests = catalogue->findChild<QTreeWidget *>(QStringLiteral("Tests"));
                    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {},
                                      tests->visualItemRect(tests->topLevelItem(0)).center());
                    walkNextDialog(check, [](QWidget *mode) {
                        click<QRadioButton>(mode, "Education");
                        click<QPushButton>(mode, "BtnOk");
                    });
                    click<QPushButton>(catalogue, "BtnOk");
                });
                click<QPushButton>(signIn, "BtnOk");
            });
        });
    }

private Q_SLOTS:
    void everyWindowShowsTheLanguage_data() { languagewalk::addLanguageRows(); }

    void everyWindowShowsTheLanguage()
    {
        QFETCH(bool, english);
        makeInstallation(english);
        testerwindows::ScriptedMessages messages;
        LanguageCheck check(english);

        {
            TesterApp settings(layout::Places::portable(m_folder), {QStringLiteral("/setoptions"), QString::fromLatin1(DigestText("school-word"))},
                               services());
            walkNextDialog(check, reject);
            QVERIFY(!settings.start());
        }

        TesterApp app(layout::Places::portable(m_folder), {}, services());
        walkStart(check);
        QVERIFY(app.start());
        // Message boxes without a caption show the program's name.
        QCOMPARE(showntexts::hasCyrillic(ui::captionOrTitle(QString())), !english);
        TFMain *main = app.mainWindow();
        QVERIFY(main);
        main->timer()->stop();
        check.walk(main);

        // F1 in the attempt: the manual's page in the tester's own reader.
        {
            ManualFixture manual;
            QTest::keyClick(main, Qt::Key_F1);
            auto *reader = main->findChild<ui::TFManual *>();
            QVERIFY(reader && reader->isVisible());
            check.walk(reader);
            click<QPushButton>(reader, "BtnClose");
            QVERIFY(manual.opened.isEmpty());
        }

        // The about box from the title bar's menu.
        walkNextDialog(check, reject);
        QMenu *menu = main->findChild<QMenu *>();
        QVERIFY(menu && !menu->actions().isEmpty());
        menu->actions().first()->trigger();
        check.walk(main);

        // A wrong answer in practice mode offers the hint; then the attempt ends with the results.
        main->findChild<QLineEdit *>(QStringLiteral("GroupEnter"))->setText(QStringLiteral("5"));
        click<QPushButton>(main, "BtnCheck");
        check.walk(main);
        walkNextDialog(check, [&check](QWidget *hint) {
            walkNextDialog(check, [](QWidget *results) { click<QPushButton>(results, "BtnClose"); });
            reject(hint);
        });
        click<QPushButton>(main, "BtnHint");

        QCOMPARE(check.walked(), (QStringList{"FOptionsDlg", "FWelcome", "FDBUsers", "FDBNewUser", "FCategories",
                                              "FTestType", "FMain", "FManual", "FAbout", "FMain", "FMain", "FHint", "FResults"}));
        QVERIFY2(check.passed(), qPrintable(check.report()));
        if (english)
            QCOMPARE(languagewalk::russianBoxes(messages->boxes()), QStringList());
    }
};

KELVRA_REGISTER_TEST(TesterLanguageTest)
#include "tst_language_windows.moc"
