#include "AdminWindowFixture.h"
#include "RegradeFixtures.h"
#include "TestRunner.h"
#include "UiTestHelpers.h"

#include "admin/ReportsPage.h"
#include "admin/RegradeDialog.h"
#include "testdoc/TestFile.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace regradefixtures;

namespace {

// A class of 5А with two attempts answered right under the wrong keys, Вера of 5Б likewise,
// and the corrected test in the install folder.
struct RegradeFixture : AdminWindowFixture {
    QString testPath;

    RegradeFixture()
    {
        const qint32 a = db.group(u"5А"), b = db.group(u"5Б");
        const QVector<DetailsEntry> details = recorded(rightAnswers());
        for (const char16_t *name : {u"Анна", u"Борис"})
            db.attempt({db.learner(name, a), QStringLiteral("Окружающий мир"), 45000, 0, QStringLiteral("2"), details});
        db.attempt({db.learner(u"Вера", b), QStringLiteral("Окружающий мир"), 45000, 0, QStringLiteral("2"), details});
        testPath = db.dir.filePath(QStringLiteral("fixed.test"));
        TKVTest fixed = fixedKeyTest();
        SaveTest(fixed, testPath);
    }

    // The report of both groups and the test, as the teacher builds it on the page "Отчеты".
    TFReportsPage *showReport()
    {
        TFReportsPage *reports = app->mainWindow()->reportsPage();
        app->mainWindow()->pages()->setCurrentWidget(reports);
        reports->groupList()->setAllChecked(true);
        reports->testList()->setAllChecked(true);
        reports->buildReport();
        return reports;
    }
};

QStringList marksOf(TFReportsPage *reports)
{
    QStringList marks;
    for (const admin::ReportRow &row : reports->rows())
        marks.append(row.Mark);
    return marks;
}

void click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

}  // namespace

// "Пересчитать по тесту…" as a teacher uses it: the dry run of the checked groups, a question
// credited, "Применить", and the report built again with the new marks.
class AdminRegradeWindowTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void regradeFromTheReportPage()
    {
        RegradeFixture f;
        QVERIFY(f.start());
        TFReportsPage *reports = f.showReport();
        QCOMPARE(marksOf(reports), (QStringList{"2", "2", "2"}));
        // Only 5А is checked when the teacher asks for the regrade.
        reports->groupList()->setAllChecked(false);
        reports->groupList()->itemByCaption(QStringLiteral("5А"))->setCheckState(0, Qt::Checked);

        f.messages->queueFile(f.testPath);
        f.messages->queueAnswer(ui::Answer::Yes);
        onNextModal([](QWidget *modal) {
            auto *window = qobject_cast<TFRegrade *>(modal);
            QVERIFY(window);
            QCOMPARE(window->plan().attempts.size(), 2);
            QCOMPARE(window->plan().changedCount(), 2);
            QTreeWidgetItem *first = window->attemptList()->topLevelItem(0);
            QCOMPARE(first->text(3), QStringLiteral("0"));
            QCOMPARE(first->text(4), QStringLiteral("10"));
            QCOMPARE(first->text(6), QStringLiteral("5"));
            QCOMPARE(first->childCount(), 5);
            QCOMPARE(first->child(0)->text(0), QStringLiteral("Вопрос 1: было 0, станет 2"));
            click(window, "BtnApply");
            QCOMPARE(window->plan().changedCount(), 0);  // the dry run again finds nothing
            QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("BtnApply"))->isEnabled());
            click(window, "BtnClose");
        });
        click(reports, "BtnRegrade");

        QCOMPARE(f.messages->boxes().size(), 3);  // the file, the question, then what was done
        QVERIFY2(f.messages->boxes()[2].text.startsWith(QStringLiteral("Изменено попыток: 2.")),
                 qPrintable(f.messages->boxes()[2].text));
        QCOMPARE(QDir(f.folder() + QStringLiteral("backup")).entryList({QStringLiteral("*_before-regrade.zip")}).size(), 1);
        // The report on show was built again with the new marks; 5Б keeps its old one.
        QCOMPARE(marksOf(reports), (QStringList{"5", "5"}));
        reports->groupList()->setAllChecked(true);
        reports->buildReport();
        QCOMPARE(marksOf(reports), (QStringList{"5", "5", "2"}));
    }

    void creditAQuestionForEveryone()
    {
        RegradeFixture f;
        QVERIFY(f.start());
        TFRegrade *window = f.app->mainWindow()->regradeDialog();
        window->start(wrongKeyTest(), {});
        QCOMPARE(window->plan().attempts.size(), 3);
        QCOMPARE(window->plan().changedCount(), 0);  // the same wrong keys: nothing to change
        window->creditNumber()->setValue(4);
        click(window, "BtnCredit");
        QCOMPARE(window->plan().changedCount(), 3);
        QCOMPARE(window->attemptList()->topLevelItem(0)->text(4), QStringLiteral("2"));
        QCOMPARE(window->attemptList()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Вопрос 4: было 0, станет 2"));
        // Unchecking a group leaves its attempts out.
        window->groupList()->itemByCaption(QStringLiteral("5Б"))->setCheckState(0, Qt::Unchecked);
        QCOMPARE(window->plan().attempts.size(), 2);
    }

    void regradeFromALearnersAttempts()
    {
        RegradeFixture f;
        QVERIFY(f.start());
        auto *popup = f.page()->attemptList()->findChild<QMenu *>(QStringLiteral("TestsPopup"));
        QVERIFY(popup);
        QVERIFY(popup->actions().contains(f.app->mainWindow()->action("ARegrade")));
        f.selectUser(QStringLiteral("Вера"));
        f.messages->queueFile(f.testPath);
        onNextModal([](QWidget *modal) {
            auto *window = qobject_cast<TFRegrade *>(modal);
            QVERIFY(window);
            // The learner's group alone is checked.
            QCOMPARE(window->groupList()->checkedCaptions(), QStringList{QStringLiteral("5Б")});
            QCOMPARE(window->plan().attempts.size(), 1);
            QCOMPARE(window->plan().attempts[0].learner, adminfixtures::cp(u"Вера"));
            click(window, "BtnClose");
        });
        f.trigger("ARegrade");
        QCOMPARE(f.messages->boxes().size(), 1);  // the file chooser only: nothing applied
    }

    void cancelledChooserOpensNothing()
    {
        RegradeFixture f;
        QVERIFY(f.start());
        f.messages->queueFile(std::nullopt);
        f.trigger("ARegrade");
        QCOMPARE(f.messages->boxes().size(), 1);
        QVERIFY(!f.app->mainWindow()->regradeDialog()->isVisible());
    }
};

KELVRA_REGISTER_TEST(AdminRegradeWindowTest)
#include "tst_adminwindows_regrade.moc"
