/*
 * Checks which texts of the workshop change when a language is chosen, and when they change.
 * TranslatedWorkshop writes settings and a language file into a temporary folder, starts
 * WorkshopApp on them, and puts the built-in texts back when it goes. The tests of start-up, the
 * message tables and the about box run through it, while the OK buttons and the language menu are
 * tested on windows built directly. The message tables and the message service outlive a single
 * test, so whatever a test replaces has to be restored before the next one runs.
 */
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "common/MessageRegistry.h"
#include "ui/AboutBox.h"
#include "ui/DialogMessageService.h"
#include "ui/Language.h"
#include "ui/PasswordDialog.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/CriteriaDialog.h"
#include "workshop/TimeDialog.h"
#include "workshop/WorkshopApp.h"
#include "workshop/core/Messages.h"

#include <QActionGroup>
#include <QFile>
#include <QLabel>
#include <QMenu>

using namespace dialogtests;

namespace {

// Parent folders are made first because QFile::open does not create them. The text goes out as
// CP1251 bytes in binary mode, so the CR LF pairs in the literals reach the disk unchanged.
void writeFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(cp1251::fromUnicode(text));
}

// The workshop started in a folder whose settings choose a language.
struct TranslatedWorkshop {
    // Member order matters: folder is computed from dir, so dir has to be declared before it, and
    // the folder on disk is removed after app is gone.
    QTemporaryDir dir;
    QString folder = dir.path() + QLatin1Char('/');
    std::unique_ptr<WorkshopApp> app;

    TranslatedWorkshop(const QString &language, const QString &languageFile)
    {
        // The settings must be on disk before start(), which acts on the Language value. An empty
        // language leaves the bare line "Language=".
        writeFile(folder + QStringLiteral("Creator.ini"),
                  QStringLiteral("[Paths]\r\nTestDir=Tests\\\r\n[Interface]\r\nLanguage=") + language + QStringLiteral("\r\n"));
        // The file goes under Languages/English whatever language was asked for, so a test can
        // choose a language that has no folder.
        if (!languageFile.isEmpty())
            writeFile(folder + QStringLiteral("Languages/English/creator.lang"), languageFile);
        WorkshopServices services;
        services.layoutFile = folder + QStringLiteral("layout.ini");
        app = std::make_unique<WorkshopApp>(layout::Places::portable(folder), QStringList(), services);
        app->start();
    }
    ~TranslatedWorkshop()
    {
        // The application goes first, so its windows are gone before the two shared message tables
        // return to their built-in texts. Without the restore, "New test" would still be there for
        // the next test.
        app.reset();
        creatorStrRes().restoreBuiltIn();
        typesStrRes().restoreBuiltIn();
    }

    // The label must exist in the main window: the result of findChild is used without a null
    // check.
    QString labelText(const char *name) const
    {
        return app->mainWindow()->findChild<QLabel *>(QLatin1String(name))->text();
    }
};

// FMain.LOrder has no key here on purpose; the first test relies on that label staying Russian.
// sIncorrectPassword appears once, though two message tables hold it.
const QString kEnglish = QStringLiteral(
    "[Translations]\r\nFMain.Caption=Test Workshop\r\nFMain.LQuestion.Caption=Question:\r\n"
    "FAbout.Caption=About\r\nFPasswordDlg.Caption=Password\r\nFTimeDlg.LNote.Caption=The time for the whole test.\r\n"
    "[Messages]\r\nsIncorrectPassword=Wrong password\r\nsNewTest=New test\r\n");

}  // namespace

// The workshop in another language.
class WorkshopLanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageFileReachesWindowsAndMessages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("newTest");
        // The four rows separate the two sections and the two ways to get no translation: a file
        // without [Translations] changes messages but not captions, and an unknown or empty
        // language changes neither, although the English file is on disk.
        QTest::newRow("windows and messages") << "English" << kEnglish << "Test Workshop" << "New test";
        QTest::newRow("only messages") << "English" << "[Messages]\r\nsNewTest=New test\r\n"
                                       << "Конструктор тестов" << "New test";
        QTest::newRow("missing folder") << "Nowhere" << kEnglish << "Конструктор тестов" << "Новый тест";
        QTest::newRow("built-in") << "" << kEnglish << "Конструктор тестов" << "Новый тест";
    }
    void languageFileReachesWindowsAndMessages()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(QString, newTest);
        // Declared before the workshop, so the scripted message service is in place while the
        // windows are built and is still there when they are destroyed.
        ui::ScopedScriptedMessages messages;
        TranslatedWorkshop workshop(language, file);
        QCOMPARE(workshop.app->mainWindow()->windowTitle(), caption);
        QCOMPARE(creatorText("sNewTest"), newTest);
        // The label follows the caption, since both come from [Translations]: the row that expects
        // "Test Workshop" also expects "Question:", and the other three expect the Russian label.
        QCOMPARE(workshop.labelText("LQuestion"), caption == QStringLiteral("Test Workshop") ? QStringLiteral("Question:")
                                                                                           : QStringLiteral("Вопрос:"));
        // The Russian texts with no key in the file stay.
        QCOMPARE(workshop.labelText("LOrder"), QStringLiteral("Порядок:"));
    }

    // One message name in the two sets of messages: the file's text replaces both.
    void incorrectPasswordChangesBothMessages()
    {
        ui::ScopedScriptedMessages messages;
        TranslatedWorkshop workshop(QStringLiteral("English"), kEnglish);
        QCOMPARE(creatorText("sIncorrectPassword"), QStringLiteral("Wrong password"));
        QCOMPARE(typesStrRes().text(QStringLiteral("sIncorrectPassword")), QStringLiteral("Wrong password"));
    }

    // The password dialog is made with the other windows, so the language file finds it.
    void passwordDialogIsTranslatedAtStart()
    {
        // A real DialogMessageService is installed because the test needs its password dialog, and
        // the static_cast below is valid for that type alone. The previous service is kept to be
        // handed back.
        auto previous = ui::setMessageService(std::make_unique<ui::DialogMessageService>());
        {
            TranslatedWorkshop workshop(QStringLiteral("English"), kEnglish);
            auto &dialogs = static_cast<ui::DialogMessageService &>(ui::messages());
            QCOMPARE(dialogs.passwordDialog().windowTitle(), QStringLiteral("Password"));
        }
        // The inner block has already ended the workshop here, so no window outlives the service
        // it was started with.
        ui::setMessageService(std::move(previous));
    }

    // Showing the about box translates the about box again, and nothing else.
    void aboutBoxAloneIsTranslatedAgain()
    {
        ui::ScopedScriptedMessages messages;
        TranslatedWorkshop workshop(QStringLiteral("English"), kEnglish);
        TFMain *window = workshop.app->mainWindow();
        // The marker text shows how far the translation reaches: a second pass over the main
        // window would turn "changed" back into "Question:".
        window->findChild<QLabel *>(QStringLiteral("LQuestion"))->setText(QStringLiteral("changed"));
        ui::TFAbout *about = window->aboutBox();
        about->setWindowTitle(QStringLiteral("changed"));
        about->show();
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QCOMPARE(workshop.labelText("LQuestion"), QStringLiteral("changed"));
        about->hide();
    }

    // OK takes the values and leaves the captions the language file gave.
    void okKeepsTranslatedCaptions_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("time") << "FTimeDlg";
        QTest::newRow("criteria") << "FCriteriesNew";
        QTest::newRow("password") << "FPasswordDlg";
    }
    void okKeepsTranslatedCaptions()
    {
        QFETCH(QString, dialog);
        ui::ScopedScriptedMessages messages;
        // All three dialogs exist before Apply is called, because Apply looks for a window that is
        // already there. The row's name then decides which of them is translated and opened.
        TFTimeDlg time;
        TFCriteriesNew criteria;
        ui::TFPasswordDlg password;
        TLanguageFixture language;
        QVERIFY(language.apply(dialog + QStringLiteral(".Caption"), QStringLiteral("Translated")));
        // The path is built from window, control and property, for example
        // "FPasswordDlg.BtnOk.Caption" or "FTimeDlg.OKBtn.Caption".
        QVERIFY(language.apply(dialog + QStringLiteral(".") + okButton(dialog) + QStringLiteral(".Caption"), QStringLiteral("Fine")));
        // Set up before the dialog opens, since edit() and ask() return only after it has closed.
        onNextModal([&](QWidget *modal) { click(modal, okButton(dialog)); });
        TKVTest test = testWithQuestions(1);
        QWidget *shown = nullptr;
        if (dialog == QLatin1String("FTimeDlg")) {
            QVERIFY(time.edit(test));
            shown = &time;
        } else if (dialog == QLatin1String("FCriteriesNew")) {
            QVERIFY(criteria.edit(test));
            shown = &criteria;
        } else {
            QVERIFY(password.ask({}).has_value());
            shown = &password;
        }
        QCOMPARE(shown->windowTitle(), QStringLiteral("Translated"));
        QCOMPARE(child<QAbstractButton>(shown, okButton(dialog))->text(), QStringLiteral("Fine"));
    }

    // "Язык" lists the built-in texts and the language folders; a choice is written for the
    // next start and said so.
    void languageMenuWritesTheSetting()
    {
        ui::ScopedScriptedMessages messages;
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        // An empty folder is enough for the menu to list the language; no creator.lang is written.
        QDir(folder).mkpath(QStringLiteral("Languages/English"));
        WorkshopServices services;
        services.layoutFile = folder + QStringLiteral("layout.ini");
        TCreatorOptions options;
        TFMain window(layout::Places::portable(folder), options, services);
        auto *menu = window.findChild<QMenu *>(QStringLiteral("MLanguage"));
        QVERIFY(menu);
        const QList<QAction *> choices = menu->actions();
        QCOMPARE(choices.size(), 2);
        QCOMPARE(choices[0]->text(), QStringLiteral("Русский"));
        QVERIFY(choices[0]->isChecked());
        QCOMPARE(choices[1]->text(), QStringLiteral("English"));
        choices[1]->trigger();
        QVERIFY(choices[1]->isChecked());
        // Read back from disk rather than from options, which proves that the choice was saved.
        QCOMPARE(LoadCreatorOptions(layout::Places::portable(folder)).Language, QStringLiteral("English"));
        QCOMPARE(messages->boxes().size(), 1);
        QCOMPARE(messages->boxes().first().text, creatorText("sLanguageNextStart"));
        // The running window keeps its Russian caption, as the choice counts from the next start.
        QCOMPARE(window.windowTitle(), QStringLiteral("Конструктор тестов"));
    }

private:
    // The password dialog names its OK button differently from the other two, so the name is
    // looked up by dialog.
    static QString okButton(const QString &dialog)
    {
        return dialog == QLatin1String("FPasswordDlg") ? QStringLiteral("BtnOk") : QStringLiteral("OKBtn");
    }

    struct TLanguageFixture {
        ui::TLanguage language;
        // The separator is set on construction, so no test can call Apply without one.
        TLanguageFixture() { language.setSeparator(QStringLiteral("|>")); }
        bool apply(const QString &path, const QString &value) { return language.Apply(path, value); }
    };
};

KELVRA_REGISTER_TEST(WorkshopLanguageTest)
#include "tst_main_language.moc"
