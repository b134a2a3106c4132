#include "TestFiles.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"
#include "common/IniFile.h"
#include "support/LanguageWalk.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/WorkshopApp.h"

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>

using languagewalk::LanguageCheck;

// The import summary and the boxes of the import and the exports for other systems speak the
// interface's language: English with the English pack, Russian with the built-in texts.
class WorkshopImportLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void importWindowShowsTheLanguage_data() { languagewalk::addLanguageRows(); }

    void importWindowShowsTheLanguage()
    {
        QFETCH(bool, english);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        if (english)
            languagewalk::installLanguage(folder, QStringLiteral("English"));
        IniFile creator(folder + QStringLiteral("Creator.ini"));
        creator.writeString("Interface", "Language", english ? "English" : "");
        ui::ScopedScriptedMessages messages;
        WorkshopServices services;
        services.layoutFile = folder + QStringLiteral("layout.ini");
        services.startProgram = [](const QString &, const QStringList &) { return true; };
        WorkshopApp app(layout::Places::portable(folder), {}, services);
        app.start();
        TFMain *main = app.mainWindow();
        LanguageCheck check(english);

        // Every kind of note: a skipped essay, dropped weights, a missing picture, rounded points.
        const QString file = folder + QStringLiteral("q.xml");
        writeAll(file, "<quiz><question type=\"essay\"><name><text>E</text></name></question>"
                       "<question type=\"multichoice\"><name><text>M</text></name><questiontext format=\"html\"><text>"
                       "<![CDATA[<img src=\"@@PLUGINFILE@@/gone.png\">]]></text></questiontext><defaultgrade>0.5</defaultgrade>"
                       "<single>false</single><answer fraction=\"60\"><text>a</text></answer>"
                       "<answer fraction=\"40\"><text>b</text></answer></question>"
                       "<question type=\"truefalse\"><name><text>T</text></name><answer fraction=\"100\"><text>true</text></answer></question></quiz>");
        messages->queueFile(file);
        onNextModal([&check](QWidget *summary) {
            check.walk(summary);
            if (auto *dialog = qobject_cast<QDialog *>(summary))
                dialog->reject();
        });
        main->findChild<QAction *>(QStringLiteral("AImportQuestions"))->trigger();
        // A refused file, and an export with what GIFT does not keep.
        writeAll(file, "<!DOCTYPE quiz><quiz/>");
        messages->queueFile(file);
        main->findChild<QAction *>(QStringLiteral("AImportQuestions"))->trigger();
        messages->queueFile(folder + QStringLiteral("out.txt"));
        main->findChild<QAction *>(QStringLiteral("AExportGift"))->trigger();

        QCOMPARE(check.walked(), QStringList{"FImportSummary"});
        QVERIFY2(check.passed(), qPrintable(check.report()));
        QCOMPARE(messages->boxes().size(), 5);  // open, open and refusal, save and what was written
        if (english)
            QCOMPARE(languagewalk::russianBoxes(messages->boxes()), QStringList());
        else  // all but the save dialog, whose title and filter are the format's name
            QCOMPARE(languagewalk::russianBoxes(messages->boxes()).size(), 4);
    }
};

KELVRA_REGISTER_TEST(WorkshopImportLanguageTest)
#include "tst_language_import.moc"
