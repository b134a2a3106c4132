#include "TestRunner.h"
#include "UiTestHelpers.h"
#include "common/IniFile.h"
#include "support/LanguageWalk.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/WorkshopApp.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>

using languagewalk::LanguageCheck;

namespace {

QAction *actionOf(TFMain *main, const char *name)
{
    QAction *action = main->findChild<QAction *>(QLatin1String(name));
    if (!action)
        QTest::qFail(name, __FILE__, __LINE__);
    return action;
}

// Walks the modal dialog that the action opens, while it is open, then closes it.
void walkDialogOf(LanguageCheck &check, TFMain *main, const char *action, std::function<void(QWidget *)> more = {})
{
    onNextModal([&check, more](QWidget *modal) {
        check.walk(modal);
        if (modal && more)
            more(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    if (QAction *a = actionOf(main, action))
        a->trigger();
}

// Walks the rights dialog, opened from the category manager on its one category.
void walkRights(LanguageCheck &check, QWidget *categories)
{
    categories->findChild<QListWidget *>(QStringLiteral("LBCategories"))->setCurrentRow(0);
    onNextModal([&check](QWidget *rights) {
        check.walk(rights);
        if (auto *dialog = qobject_cast<QDialog *>(rights))
            dialog->reject();
    });
    categories->findChild<QPushButton *>(QStringLiteral("BtnRightsCat"))->click();
}

}  // namespace

// The editor with the English language pack shows no Russian text in any of its windows; with
// the built-in texts the same walk finds Russian in each, so the walk does read them.
class WorkshopLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindowShowsTheLanguage_data() { languagewalk::addLanguageRows(); }

    void everyWindowShowsTheLanguage()
    {
        QFETCH(bool, english);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        if (english)
            languagewalk::installLanguage(folder, QStringLiteral("English"));
        // A catalogue with one category, whose name is data.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("Tests/Maths")));
        IniFile creator(folder + QStringLiteral("Creator.ini"));
        creator.writeString("Interface", "Language", english ? "English" : "");
        creator.writeString("Paths", "TestDir", "Tests\\");

        ui::ScopedScriptedMessages messages;
        WorkshopServices services;
        services.layoutFile = folder + QStringLiteral("layout.ini");
        services.startProgram = [](const QString &, const QStringList &) { return true; };
        WorkshopApp app(layout::Places::portable(folder), {}, services);
        app.start();
        TFMain *main = app.mainWindow();
        LanguageCheck check(english);
        // The start panel, a new test from it, then a question of every kind: each kind's
        // answer editor shows.
        check.walk(main);
        // The blank test the window starts with has its texts in the language too.
        walkDialogOf(check, main, "AGeneral");
        if (QAction *a = actionOf(main, "ANew"))
            a->trigger();
        for (const char *kind : {"ASingleNew", "AFewNew", "ACompareNew", "AEnterNew", "ASortNew"}) {
            if (QAction *a = actionOf(main, kind))
                a->trigger();
            check.walk(main);
        }
        for (const char *action : {"ANewQuestion", "AWelcome", "ASecurity", "AGeneral", "ATime", "ACriteries", "AAbout"})
            walkDialogOf(check, main, action);
        // The export dialog, up to the file dialog of its document (a box of the message service).
        walkDialogOf(check, main, "AExport", [](QWidget *exportDialog) {
            exportDialog->findChildren<QRadioButton *>().first()->click();
            exportDialog->findChild<QPushButton *>(QStringLiteral("BtnExport"))->click();
        });
        // The variants' print dialog, up to the file dialog of its PDF.
        walkDialogOf(check, main, "APrintVariants", [](QWidget *print) {
            print->findChild<QPushButton *>(QStringLiteral("BtnPrint"))->click();
        });
        // The test's file dialogs, cancelled.
        actionOf(main, "ASaveAs")->trigger();
        walkDialogOf(check, main, "ACategories", [&check](QWidget *categories) { walkRights(check, categories); });
        actionOf(main, "ACheckBugs")->trigger();
        check.walk(main->findChild<QWidget *>(QStringLiteral("FCheckBug")));
        QCOMPARE(check.walked().mid(1, 1), QStringList{"FGeneralOpt"});
        QCOMPARE(check.walked().mid(7), (QStringList{"FNewQ", "FEditor", "FSecurity", "FGeneralOpt", "FTimeDlg",
                                                     "FCriteriesNew", "FAbout", "FExport", "FPrintVariants", "FCategories",
                                                     "FCatRights", "FCheckBug"}));
        QVERIFY2(check.passed(), qPrintable(check.report()));
        const auto fileBoxes = std::count_if(messages->boxes().begin(), messages->boxes().end(), [](const auto &box) {
            return box.kind == ui::ScriptedMessageService::Kind::SaveFile;
        });
        QCOMPARE(fileBoxes, 3);
        // Message boxes without a caption show the program's name.
        QCOMPARE(showntexts::hasCyrillic(ui::captionOrTitle(QString())), !english);
        if (english)
            QCOMPARE(languagewalk::russianBoxes(messages->boxes()), QStringList());
        else
            QVERIFY(languagewalk::russianBoxes(messages->boxes()).size() >= 2);
    }
};

KELVRA_REGISTER_TEST(WorkshopLanguageTest)
#include "tst_language_windows.moc"
