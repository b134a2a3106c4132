/*
 * Checks the analysis page from the choice of a test to the exported workbook, and the two chart
 * views on their own. Tests that need data call record() before openPage(), because the page
 * offers the tests found in the database, and then choose a test and press the button through
 * calculate(). Four finished attempts with just two patterns of answers keep the expected
 * percentages easy to work out by hand. The opener for links and the translated messages are
 * shared by the whole program, so they are put back after use.
 */
#include "AdminWindowFixture.h"
#include "TestRunner.h"

#include "admin/AnalysisCharts.h"
#include "admin/AnalysisPage.h"
#include "admin/core/AdminMessages.h"
#include "common/DateTime.h"
#include "ui/UrlOpener.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMouseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>

using Fixture = AdminWindowFixture;

namespace {

// The colon in the title matters: a file name offered for the export must have it replaced.
const QString kDemo = QStringLiteral("Демонстрационный тест: все виды вопросов");

// Items 1-3 go with the score, item 4 against it (a wrong key), item 5 everybody gets.
QVector<DetailsEntry> attemptOf(bool strong)
{
    QVector<DetailsEntry> entries;
    // A strong attempt scores 1, 1, 1, 0, 1 and a weak one 0, 0, 0, 1, 1. The sums, 4 and 2, are
    // the scores that record() stores with them.
    const int points[] = {strong, strong, strong, !strong, 1};
    for (int q = 0; q < 5; ++q)
        entries.append({qint16(q), points[q], 1, adminfixtures::cp(QStringLiteral("Вопрос %1").arg(q + 1)),
                        adminfixtures::cp(points[q] ? QStringLiteral("верно") : QStringLiteral("неверно"))});
    return entries;
}

QStringList rowTexts(QTableWidget *table, int row)
{
    QStringList texts;
    for (int col = 0; col < table->columnCount(); ++col)
        texts.append(table->item(row, col) ? table->item(row, col)->text() : QString());
    return texts;
}

// The mouse moved onto the point of a value, as the view's viewport receives it.
void hover(ItemScatterView *scatter, const QPointF &value)
{
    // The value is turned into a position of the viewport first, so the test does not depend on
    // the size or the scale of the chart. The event is sent directly, without moving the real
    // pointer.
    const QPointF position = scatter->viewPosition(value);
    QMouseEvent move(QEvent::MouseMove, position, scatter->viewport()->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(scatter->viewport(), &move);
}

void click(QTableWidget *table, int row)
{
    // Any cell would do to pick the row; the first one is used, so it must have an item.
    const QRect cell = table->visualItemRect(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

class AnalysisPageTest : public QObject
{
    Q_OBJECT

    // Two groups, four finished attempts of the demo test (one timed out), one unfinished and
    // one of another test.
    static void record(Fixture &f)
    {
        // The strong learner is alone in 9А and the weak one in 9Б, so choosing a group also
        // chooses one pattern of answers.
        const qint32 a = f.db.group(u"9А"), b = f.db.group(u"9Б");
        const qint32 strong = f.db.learner(u"Иванов", a), weak = f.db.learner(u"Петров", b);
        const double day = datetime::fromDate(QDate(2025, 5, 12));
        f.db.attempt({strong, kDemo, day, 4, QStringLiteral("Хорошо (4)"), attemptOf(true)});
        // Timed out, but counted with the demo test: it is one of the four attempts expected in
        // the summary.
        f.db.attempt({strong, kDemo + QStringLiteral("(таймер)"), day + 1, 4, {}, attemptOf(true)});
        f.db.attempt({weak, kDemo, day + 2, 2, {}, attemptOf(false)});
        f.db.attempt({weak, kDemo, day + 3, 2, {}, attemptOf(false)});
        // Unfinished, so it must change neither the number of attempts nor the percentages.
        f.db.attempt({weak, kDemo + QStringLiteral("(Незавершенный тест)"), day + 4, 0, {}, {}});
        f.db.attempt({weak, QStringLiteral("Другой тест"), day, 0, {}, attemptOf(false)});
    }

    // Starts the program and turns to the analysis page. Data needed by a test has to be recorded
    // before this call.
    static TFAnalysisPage *openPage(Fixture &f)
    {
        TFMain *main = f.start();
        TFAnalysisPage *page = main->analysisPage();
        main->pages()->setCurrentWidget(page);
        return page;
    }

    static void calculate(TFAnalysisPage *page)
    {
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BtnCalculate")), Qt::LeftButton);
    }

private Q_SLOTS:
    // Qt Test calls this after each test, passed or failed. The openers set below refer to local
    // variables of their test, so none of them may be left in place.
    void cleanup() { ui::setUrlOpener({}); }

    void calculateReadClickExport()
    {
        Fixture f;
        record(f);
        TFAnalysisPage *page = openPage(f);
        // Two titles for six attempts: the endings for timed-out and unfinished attempts make no
        // separate entries.
        QCOMPARE(page->testChoice()->count(), 2);
        page->testChoice()->setCurrentText(kDemo);
        // The choice may ignore a text it does not contain, so the selection is checked before
        // calculating.
        QCOMPARE(page->testChoice()->currentText(), kDemo);
        calculate(page);
        QCOMPARE(f.messages->texts(), QStringList());

        QTableWidget *items = page->itemTable();
        QCOMPARE(items->rowCount(), 5);
        // Question 1 was answered in four attempts, right in two of them, hence 50.0. Both strong
        // attempts have it right and both weak ones wrong, which gives the full 100.0. The last
        // cells are the frequent wrong answer, its share and an empty flag.
        QCOMPARE(rowTexts(items, 0), (QStringList{QStringLiteral("1"), QStringLiteral("Вопрос 1"), QStringLiteral("4"),
                                                  QStringLiteral("50.0"), QStringLiteral("100.0"),
                                                  QStringLiteral("неверно"), QStringLiteral("50.0"), QString()}));
        QCOMPARE(items->item(3, 7)->text(), QStringLiteral("проверьте ключ"));
        // Question 4 is the reverse: the weak attempts have it right and the strong ones wrong.
        QCOMPARE(items->item(3, 4)->text(), QStringLiteral("-100.0"));
        // Everybody has question 5 right, so it tells nobody apart, and a dash stands in place of
        // a number.
        QCOMPARE(items->item(4, 4)->text(), QStringLiteral("—"));
        QCOMPARE(items->item(4, 7)->text(), QStringLiteral("слишком лёгкий"));
        // Flagged rows stand out; the others keep the table's own background.
        QVERIFY(items->item(3, 0)->background().style() != Qt::NoBrush);
        QVERIFY(items->item(4, 0)->background() != items->item(3, 0)->background());
        QCOMPARE(items->item(0, 0)->background().style(), Qt::NoBrush);
        QVERIFY(page->summaryLabel()->text().contains(QStringLiteral("<td><b>Попыток:</b></td><td>4</td>")));

        click(items, 3);
        QTableWidget *responses = page->responseTable();
        QCOMPARE(responses->rowCount(), 2);
        // Question 4 was answered right twice, by the weak learner, and wrong twice, by the strong
        // one. Each answer therefore has 50.0 percent.
        QCOMPARE(rowTexts(responses, 0), (QStringList{QStringLiteral("верно"), QStringLiteral("2"),
                                                      QStringLiteral("50.0"), QStringLiteral("да")}));
        QCOMPARE(rowTexts(responses, 1), (QStringList{QStringLiteral("неверно"), QStringLiteral("2"),
                                                      QStringLiteral("50.0"), QStringLiteral("нет")}));

        // Items 1-3 share a point of the scatter; off the points the hover text goes.
        ItemScatterView *scatter = page->scatter();
        // The first coordinate is the percentage of right answers and the second the
        // discrimination, as in columns 3 and 4 of the table. Question 4 is therefore found at 50
        // and -100.
        hover(scatter, QPointF(50, 100));
        QCOMPARE(scatter->hoverText(), QStringLiteral("№ 1, 2, 3"));
        hover(scatter, QPointF(50, -100));
        QCOMPARE(scatter->hoverText(), QStringLiteral("№ 4"));
        hover(scatter, QPointF(10, 0));
        QCOMPARE(scatter->hoverText(), QString());

        const QString out = f.db.dir.filePath(QStringLiteral("анализ.xlsx"));
        f.messages->queueFile(out);
        QUrl opened;
        // Takes the place of the real opener, so no other program starts during the test and the
        // address can be compared.
        ui::setUrlOpener([&](const QUrl &url) {
            opened = url;
            return true;
        });
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BtnExport")), Qt::LeftButton);
        QCOMPARE(f.messages->boxes().size(), 1);
        QCOMPARE(f.messages->boxes().at(0).kind, ui::ScriptedMessageService::Kind::SaveFile);
        QFile book(out);
        QVERIFY(book.open(QIODevice::ReadOnly));
        // An xlsx file is a ZIP archive, and those begin with the letters PK. This tells a written
        // workbook from an empty file without reading its contents.
        QCOMPARE(book.read(2), QByteArray("PK"));
        QCOMPARE(opened, QUrl::fromLocalFile(out));
    }

    // At 1024x768 every column of the question table is in sight, the flag column and the
    // frequent wrong answer too, and the legend under it says what the colours mean.
    void everyColumnAndTheLegendInSightAt1024x768()
    {
        Fixture f;
        record(f);
        TFAnalysisPage *page = openPage(f);
        // The size is set on the window around the page, so menus and tabs take their share of
        // 1024x768 as they do in use.
        QWidget *main = page->window();
        main->resize(1024, 768);
        main->show();
        page->testChoice()->setCurrentText(kDemo);
        calculate(page);
        QApplication::processEvents();
        QTableWidget *items = page->itemTable();
        QHeaderView *header = items->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            // The right edge is compared with the width of the viewport, which leaves out a
            // vertical scroll bar. A column from 700 to 820 would fail in a viewport of 800.
            const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
            QVERIFY2(header->sectionViewportPosition(column) >= 0 && right <= items->viewport()->width(),
                     qPrintable(QStringLiteral("column %1 ends at %2 of %3").arg(column).arg(right).arg(items->viewport()->width())));
        }
        // The flags are read whole.
        for (int row = 0; row < items->rowCount(); ++row)
            QVERIFY(items->fontMetrics().horizontalAdvance(items->item(row, 7)->text()) < header->sectionSize(7));
        auto *legend = page->findChild<QLabel *>(QStringLiteral("ColourLegend"));
        QVERIFY(legend->isVisible());
        // The visible part must be as high as the wrapped text needs at this width, less one
        // pixel; a legend cut off at the bottom would fail.
        QVERIFY(legend->visibleRegion().boundingRect().height() >= legend->heightForWidth(legend->width()) - 1);
        QVERIFY(legend->text().contains(QStringLiteral("-10")));
    }

    void groupsFilter()
    {
        Fixture f;
        record(f);
        TFAnalysisPage *page = openPage(f);
        page->testChoice()->setCurrentText(kDemo);
        page->groupList()->itemByCaption(QStringLiteral("9Б"))->setCheckState(0, Qt::Checked);
        calculate(page);
        // Two finished attempts of the demo test remain for 9Б, both weak. Neither has question 1
        // right, hence 0.0 in the table.
        QCOMPARE(page->result().summary.attempts, 2);
        QCOMPARE(page->itemTable()->item(0, 3)->text(), QStringLiteral("0.0"));
    }

    void exportRefusedBeforeCalculating()
    {
        Fixture f;
        record(f);
        TFAnalysisPage *page = openPage(f);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("BtnExport")), Qt::LeftButton);
        QCOMPARE(f.messages->texts(), QStringList{QStringLiteral("Сначала рассчитайте анализ: кнопка \"Рассчитать\".")});
    }

    void failedExportIsReported()
    {
        Fixture f;
        record(f);
        TFAnalysisPage *page = openPage(f);
        page->testChoice()->setCurrentText(kDemo);
        calculate(page);
        // The folder does not exist, so the file cannot be created there.
        f.messages->queueFile(f.db.dir.filePath(QStringLiteral("missing/folder/a.xlsx")));
        bool opened = false;
        ui::setUrlOpener([&](const QUrl &) { return opened = true; });
        page->BtnExportClick();
        // First the dialog for the file, then the message about the failure.
        QCOMPARE(f.messages->boxes().size(), 2);
        // The dialog offers the test's title as the file's name, without what a name can't hold.
        QCOMPARE(QFileInfo(f.messages->boxes().at(0).folder).fileName(),
                 QStringLiteral("Демонстрационный тест_ все виды вопросов.xlsx"));
        QVERIFY2(f.messages->boxes().at(1).text.startsWith(QStringLiteral("Не удалось")),
                 qPrintable(f.messages->boxes().at(1).text));
        // A file that was not written must not be opened either.
        QVERIFY(!opened);
    }

    // However few or many attempts a bin holds, the count axis is labelled in whole numbers.
    void histogramCountsOnWholeTicks_data()
    {
        // highest is the fullest bin, top the end of the axis, and ticks counts both ends, so the
        // step is top divided by ticks less one. For 12 attempts that is 15 / 3 = 5, for 101 it is
        // 150 / 3 = 50. With no attempts the axis still runs from 0 to 1.
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("ticks");
        QTest::newRow("no attempts") << 0 << 1 << 2;
        QTest::newRow("3") << 3 << 3 << 4;
        QTest::newRow("12") << 12 << 15 << 4;
        QTest::newRow("40") << 40 << 40 << 5;
        QTest::newRow("101") << 101 << 150 << 4;
    }
    void histogramCountsOnWholeTicks()
    {
        QFETCH(int, highest);
        TestSummary summary;
        summary.histogram[3] = highest;
        HistogramView view;
        view.showSummary(summary);
        const QList<QAbstractAxis *> axes = view.chart()->axes(Qt::Vertical);
        QCOMPARE(axes.size(), 1);
        const auto *counts = qobject_cast<QValueAxis *>(axes.first());
        // A null pointer here would mean that the vertical axis is not one of numbers, and the
        // checks below need its range.
        QVERIFY(counts);
        QCOMPARE(counts->min(), 0.0);
        QTEST(int(counts->max()), "top");
        QTEST(counts->tickCount(), "ticks");
    }

    // The charts are made with the page, before the language file translates the messages;
    // their titles are the translated ones when the page is first shown.
    void chartTitlesFollowTheTranslatedMessages()
    {
        // Both views are made before the messages are translated and shown afterwards. Titles
        // fixed at construction would still be the built-in ones.
        HistogramView histogram;
        ItemScatterView scatter;
        admin::adminStrRes().translate([](const QString &name, const QString &current) {
            if (name == QLatin1String("sChartResults"))
                return QStringLiteral("Results, % correct");
            return name == QLatin1String("sChartItems") ? QStringLiteral("Item facility and discrimination") : current;
        });
        histogram.show();
        scatter.show();
        // The titles are copied and the built-in messages restored before anything is compared. A
        // failing QCOMPARE leaves the test at once and would otherwise pass the translated texts
        // on to the tests that follow.
        const QString histogramTitle = histogram.chart()->title();
        const QString scatterTitle = scatter.chart()->title();
        admin::adminStrRes().restoreBuiltIn();
        QCOMPARE(histogramTitle, QStringLiteral("Results, % correct"));
        QCOMPARE(scatterTitle, QStringLiteral("Item facility and discrimination"));
    }

    // With nothing recorded there is no test to choose, so the button answers with a request to
    // choose one, and that is the single message.
    void emptyDatabaseSaysSo()
    {
        Fixture f;
        TFAnalysisPage *page = openPage(f);
        calculate(page);
        QCOMPARE(f.messages->texts(), QStringList{QStringLiteral("Выберите тест.")});
    }
};

KELVRA_REGISTER_TEST(AnalysisPageTest)

#include "tst_analysispage.moc"
