#include "AdminWindowFixture.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"
#include "admin/AnalysisPage.h"
#include "admin/core/AdminMessages.h"
#include "admin/RegradeDialog.h"
#include "admin/ReportsPage.h"
#include "common/IniFile.h"
#include "XlsxContent.h"
#include "support/LanguageWalk.h"
#include "ui/DialogMessageService.h"
#include "ui/UrlOpener.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using languagewalk::LanguageCheck;

namespace {

// Walks the modal dialog that the action opens, while it is open, then closes it.
void walkDialogOf(LanguageCheck &check, AdminWindowFixture &f, const char *action)
{
    onNextModal([&check](QWidget *modal) {
        check.walk(modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    f.trigger(action);
}

void click(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
        button->click();
    else
        QTest::qFail(name, __FILE__, __LINE__);
}

// The file names and cell texts of the spreadsheets that hold a Cyrillic letter; the files go.
QStringList spreadsheetTexts(const QStringList &paths)
{
    QStringList found;
    for (const QString &path : paths) {
        if (showntexts::hasCyrillic(QFileInfo(path).fileName()))
            found.append(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            found.append(path + QStringLiteral(" can't be read"));
        for (const QString &text : XlsxContent::read(file.readAll()).values) {
            if (showntexts::hasCyrillic(text))
                found.append(text);
        }
        file.remove();
    }
    return found;
}

}  // namespace

// The register with the English language pack shows no Russian text on any page or in any
// dialog, with a learner's attempt, a report and an analysis on show; with the built-in texts
// the same walk finds Russian in each.
class AdminLanguageTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindowShowsTheLanguage_data() { languagewalk::addLanguageRows(); }

    // The start's password prompt, asked before the windows exist, speaks the language too.
    void thePasswordPromptSpeaksTheLanguage()
    {
        AdminWindowFixture f(DigestText("secret"));
        IniFile(admin::optionsFilePath(f.folder())).writeString("misc", "Language", "English");
        languagewalk::installLanguage(f.folder(), QStringLiteral("English"));
        auto previous = ui::setMessageService(std::make_unique<ui::DialogMessageService>());
        QString title, label, cancel;
        onNextModal([&](QWidget *dialog) {
            title = dialog->windowTitle();
            label = dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text();
            cancel = dialog->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->text();
            static_cast<QDialog *>(dialog)->reject();
        });
        const TFMain *main = f.start();
        ui::setMessageService(std::move(previous));
        QVERIFY(!main);
        QCOMPARE(label, QStringLiteral("Enter the password:"));
        QCOMPARE(cancel, QStringLiteral("Cancel"));
        QVERIFY2(!title.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(title));
    }

    void everyWindowShowsTheLanguage()
    {
        QFETCH(bool, english);
        // The messages of the run before are the process's own.
        admin::adminStrRes().restoreBuiltIn();
        // The administrator's password is asked for at the start.
        AdminWindowFixture f(DigestText("secret"));
        IniFile(admin::optionsFilePath(f.folder())).writeString("misc", "Language", english ? "English" : "");
        if (english)
            languagewalk::installLanguage(f.folder(), QStringLiteral("English"));
        // The data in English: a group, a learner and an attempt with its answers.
        const qint32 learner = f.db.learner(u"Peter Smith", f.db.group(u"Class 9"));
        f.db.attempt({learner, QStringLiteral("Sums"), 45000, 2, QStringLiteral("Good"),
                      {{0, 1, 1, "2 + 2 = ?", "4"}, {1, 1, 1, "3 + 3 = ?", "6"}}});
        f.messages->queuePassword(QStringLiteral("secret"));

        TFMain *main = f.start();
        QVERIFY(main);
        LanguageCheck check(english);
        check.walk(main);
        f.selectGroup(QStringLiteral("Class 9"));
        f.selectUser(QStringLiteral("Peter Smith"));
        AdminWindowFixture::clickItem(f.page()->attemptList(), QStringLiteral("Sums"));
        check.walk(main);
        // The spreadsheets of the attempt, the learner and the report, with their file names.
        QStringList sheets;
        const ui::UrlOpener previous = ui::setUrlOpener([&sheets](const QUrl &url) {
            sheets.append(url.toLocalFile());
            return true;
        });
        for (const char *button : {"BitBtn4", "BitBtn5"})
            QTest::mouseClick(f.page()->findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
        click(main->reportsPage(), "BitBtn3");
        check.walk(main);
        click(main->reportsPage(), "BitBtn2");
        ui::setUrlOpener(previous);
        QCOMPARE(sheets.size(), 3);
        const QStringList sheetTexts = spreadsheetTexts(sheets);
        if (english)
            QCOMPARE(sheetTexts, QStringList());
        else
            QVERIFY(!sheetTexts.isEmpty());
        auto *pages = main->findChild<QTabWidget *>();
        QVERIFY(pages);
        pages->setCurrentWidget(main->analysisPage());
        // The charts are drawn before the language file is applied; what shows is in the language.
        for (const char *name : {"HistogramChart", "ScatterChart"}) {
            auto *view = main->analysisPage()->findChild<QChartView *>(QLatin1String(name));
            QVERIFY(view);
            QString texts = view->chart()->title();
            for (QAbstractAxis *axis : view->chart()->axes())
                texts += u'|' + axis->titleText();
            QVERIFY2(showntexts::hasCyrillic(texts) != english, qPrintable(texts));
        }
        auto *tests = main->analysisPage()->testChoice();
        QVERIFY(tests && tests->count() > 0);
        tests->setCurrentIndex(tests->findText(QStringLiteral("Sums")));
        click(main->analysisPage(), "BtnCalculate");
        check.walk(main);

        for (const char *action : {"AGroupAdd", "AGroupEdit", "AUserAdd", "AUserEdit", "AUserAddBatch", "AOptions",
                                   "AAbout"})
            walkDialogOf(check, f, action);
        // The regrade of "Sums" with its first key moved: a question that changes, one that is gone.
        TKVTest sums;
        ResetTest(sums);
        sums.Header.Details.Name = "Sums";
        sums.Header.Details.Criteries.Marks = "Good\r\nPoor\r\n";
        sums.Header.Details.Criteries.Thresholds = {50};
        sums.Questions.Radio.append(TRadioQuestion{"{\\rtf1\\ansi 2 + 2 = ?\\par}", 1, "4\r\n5\r\n"});
        sums.Questions.QuestionTable.append({qkRadio, 0, {}, 1, {}});
        main->regradeDialog()->start(sums, {});
        QCOMPARE(main->regradeDialog()->plan().changedCount(), 1);
        check.walk(main->regradeDialog());
        QCOMPARE(check.walked().mid(4), (QStringList{"FGroup", "FGroup", "FDBNewUser", "FDBNewUser",
                                                     "FDBNewUserBatch", "FOptions", "FAbout", "FRegrade"}));
        QVERIFY2(check.passed(), qPrintable(check.report()));
        if (english)
            QCOMPARE(languagewalk::russianBoxes(f.messages->boxes()), QStringList());
    }
};

KELVRA_REGISTER_TEST(AdminLanguageTest)
#include "tst_language_windows.moc"
