/*
 * Tests the dialog that edits a test's marks and the percentage boundaries between them. The marks
 * are stored as lines of text and the boundaries as a list one shorter, while the grid shows each
 * mark as a row with an upper and a lower bound. An inner boundary therefore appears in two cells,
 * and the dialog has to keep both equal and in descending order while the user types. The tests
 * queue a callback with onNextModal, then call edit(), which returns only after the callback has
 * closed the dialog. The return value and the stored criteria are checked after that.
 */
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "workshop/CriteriaDialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

using namespace dialogtests;

namespace {

QTableWidget *grid(QWidget *dialog)
{
    return child<QTableWidget>(dialog, "Table");
}

QString cellText(QWidget *dialog, int row, int column)
{
    // A cell may have no item at all, as item() returns null for one that was never set. It reads
    // as empty text.
    const QTableWidgetItem *item = grid(dialog)->item(row, column);
    return item ? item->text() : QString();
}

// Every row as "name from–above".
QStringList rowsOf(QWidget *dialog)
{
    QStringList rows;
    // A mark "5" from 100 down to 85 gives "5 100-85", and a wholly empty row gives " -".
    for (int row = 0; row < grid(dialog)->rowCount(); ++row)
        rows.append(cellText(dialog, row, 0) + u' ' + cellText(dialog, row, 1) + u'-' + cellText(dialog, row, 2));
    return rows;
}

// Opens the cell's editor, clears it and types the text key by key.
QLineEdit *typeIntoCell(QWidget *dialog, int row, int column, const QString &text)
{
    QTableWidget *table = grid(dialog);
    const QModelIndex index = table->model()->index(row, column);
    table->setCurrentIndex(index);
    // Making the cell current may already have opened its editor, and edit() is needed only when
    // it hasn't.
    if (!table->indexWidget(index))
        table->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(index));
    if (!editor) {
        // QVERIFY can't be used here, because it returns without a value and this function returns
        // a pointer. qFail only records the failure, so the return below is needed too.
        QTest::qFail("the cell has no line editor", __FILE__, __LINE__);
        return nullptr;
    }
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    return editor;
}

// Takes the marks as lines that each end in CR LF, and one threshold fewer than there are marks.
// The outer bounds 100 and 0 are not stored.
TKVTest testWithCriteria(const QString &marks, const QVector<quint8> &thresholds)
{
    TKVTest test = testWithQuestions(3);
    test.Header.Details.Criteries.Marks = cp1251::fromUnicode(marks);
    test.Header.Details.Criteries.Thresholds = thresholds;
    return test;
}

// Five marks from 100 down to 0 with the inner boundaries 80, 60, 40 and 20.
TKVTest fiveMarks()
{
    return testWithCriteria(u"отлично\r\nхорошо\r\nсредне\r\nплохо\r\nочень плохо\r\n"_qs, {80, 60, 40, 20});
}

}  // namespace

// "Критерии оценки".
class CriteriaDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOneRowPerMark()
    {
        TKVTest test = testWithCriteria(u"5\r\n4\r\n3\r\n2\r\n1\r\n"_qs, {85, 70, 50, 30});
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            QCOMPARE(modal->objectName(), u"FCriteriesNew"_qs);
            QCOMPARE(child<QSpinBox>(modal, "Counter")->value(), 5);
            // Threshold i is the lower bound of row i and the upper bound of row i + 1. So 85
            // closes the first row and opens the second, and 0 closes the last.
            QCOMPARE(rowsOf(modal), (QStringList{"5 100-85", "4 85-70", "3 70-50", "2 50-30", "1 30-0"}));
            QTableWidget *table = grid(modal);
            QCOMPARE(table->horizontalHeaderItem(0)->text(), u"Коментарий оценки"_qs);
            QCOMPARE(table->horizontalHeaderItem(1)->text(), u"от, %"_qs);
            QCOMPARE(table->horizontalHeaderItem(2)->text(), u"выше, %"_qs);
            saveScreenshot(modal, "criteria");
            click(modal, "CancelBtn");
        });
        QVERIFY(!dialog.edit(test));
    }

    void aTestWithoutCriteriaShowsTwoRowsAndTheTopBoundary()
    {
        TFCriteriesNew dialog;
        // The same dialog shows a test with five marks first, so rows or names left over from it
        // would be seen when the fresh test is opened.
        TKVTest earlier = fiveMarks();
        onNextModal([](QWidget *modal) { click(modal, "CancelBtn"); });
        dialog.edit(earlier);
        TKVTest fresh;
        ResetTest(fresh);
        onNextModal([](QWidget *modal) {
            QCOMPARE(child<QSpinBox>(modal, "Counter")->value(), 2);
            // With no criteria stored, the grid falls back to the smallest scale of two rows, and
            // only the upper bound of the first is filled in.
            QCOMPARE(rowsOf(modal), (QStringList{" 100-", " -"}));
            click(modal, "CancelBtn");
        });
        QVERIFY(!dialog.edit(fresh));
    }

    void okStoresNamesAndThresholds()
    {
        TKVTest test = fiveMarks();
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            typeIntoCell(modal, 1, 0, u"хор."_qs);
            // This editor is still open when OK is clicked, so its text must be stored as well.
            // Column 2 of row 2 is threshold 2, which changes from 40 to 45.
            typeIntoCell(modal, 2, 2, u"45"_qs);
            click(modal, "OKBtn");
        });
        QVERIFY(dialog.edit(test));
        const TTestCriteries &c = test.Header.Details.Criteries;
        QCOMPARE(c.Marks, cp1251::fromUnicode(u"отлично\r\nхор.\r\nсредне\r\nплохо\r\nочень плохо\r\n"_qs));
        QCOMPARE(c.Thresholds, (QVector<quint8>{80, 60, 45, 20}));
    }

    void boundariesStayInOrderWhileTyping_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        // What the cell's editor reads after the last key. It differs from the typed text when the
        // dialog corrects the value.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QVector<quint8>>("thresholds");

        const QString a = u"отлично"_qs, b = u"хорошо"_qs, c = u"средне"_qs, d = u"плохо"_qs, e = u"очень плохо"_qs;
        // The upper bound of row 2 and the lower bound of row 1 are the same boundary, so typing
        // 55 in one changes the other, and threshold 1 goes from 60 to 55.
        QTest::newRow("lower bound follows the upper bound above")
            << 2 << 1 << u"55"_qs << u"55"_qs
            << QStringList{a + " 100-80", b + " 80-55", c + " 55-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 55, 40, 20};
        // Row 1 starts at 80, so a boundary below it can't be higher than 80. Row 1 shrinks to
        // 80-80, and equal neighbouring thresholds are accepted.
        QTest::newRow("90 under 80 becomes 80")
            << 2 << 1 << u"90"_qs << u"80"_qs
            << QStringList{a + " 100-80", b + " 80-80", c + " 80-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 80, 40, 20};
        QTest::newRow("above bound moves the next row's upper bound")
            << 1 << 2 << u"70"_qs << u"70"_qs
            << QStringList{a + " 100-80", b + " 80-70", c + " 70-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 70, 40, 20};
        // The same limit reached from the other cell: the lower bound of row 1 can't pass the
        // row's own upper bound of 80.
        QTest::newRow("above bound over its own upper bound")
            << 1 << 2 << u"95"_qs << u"80"_qs
            << QStringList{a + " 100-80", b + " 80-80", c + " 80-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 80, 40, 20};
        QTest::newRow("first upper bound stays 100")
            << 0 << 1 << u"7"_qs << u"100"_qs
            << QStringList{a + " 100-80", b + " 80-60", c + " 60-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 60, 40, 20};
        QTest::newRow("last lower bound stays 0")
            << 4 << 2 << u"15"_qs << u"0"_qs
            << QStringList{a + " 100-80", b + " 80-60", c + " 60-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 60, 40, 20};
        // The text stays in its cell, but the matching lower bound in row 1 keeps 60, and so does
        // the stored threshold.
        QTest::newRow("a text that isn't a number changes nothing else")
            << 2 << 1 << u"x5"_qs << u"x5"_qs
            << QStringList{a + " 100-80", b + " 80-60", c + " x5-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 60, 40, 20};
        // 250 is cut to 100, and row 1 then starts at 100 as well.
        QTest::newRow("over 100 is a percentage of 100")
            << 0 << 2 << u"250"_qs << u"100"_qs
            << QStringList{a + " 100-100", b + " 100-60", c + " 60-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{100, 60, 40, 20};
        // The result 0 is also the upper bound of the last row, which becomes 0-0.
        QTest::newRow("below 0 is 0")
            << 3 << 2 << u"-5"_qs << u"0"_qs
            << QStringList{a + " 100-80", b + " 80-60", c + " 60-40", d + " 40-0", e + " 0-0"}
            << QVector<quint8>{80, 60, 40, 0};
        QTest::newRow("the name column is free text")
            << 1 << 0 << u"90"_qs << u"90"_qs
            << QStringList{a + " 100-80", "90 80-60", c + " 60-40", d + " 40-20", e + " 20-0"}
            << QVector<quint8>{80, 60, 40, 20};
    }

    void boundariesStayInOrderWhileTyping()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QStringList, rows);
        QFETCH(QVector<quint8>, thresholds);
        TKVTest test = fiveMarks();
        TFCriteriesNew dialog;
        // Capturing by reference is fine here, because edit() below runs the callback while these
        // locals still exist.
        onNextModal([&](QWidget *modal) {
            QLineEdit *editor = typeIntoCell(modal, row, column, typed);
            QVERIFY(editor);
            // The editor is read before OK is clicked, while it is sure to be open.
            QCOMPARE(editor->text(), shown);
            click(modal, "OKBtn");
            // The dialog lives on the test's stack, so its grid can still be read after OK has
            // closed it.
            QCOMPARE(rowsOf(modal), rows);
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Details.Criteries.Thresholds, thresholds);
    }

    void raisingTheScaleAddsAnEmptyMark()
    {
        TKVTest test = testWithCriteria(u"5\r\n4\r\n3\r\n"_qs, {70, 40});
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            QTest::keyClick(child<QSpinBox>(modal, "Counter"), Qt::Key_Up);
            // The former last row keeps its lower bound of 0, and the new row is blank. That 0 is
            // now an inner boundary, so it is stored as the third threshold.
            QCOMPARE(rowsOf(modal), (QStringList{"5 100-70", "4 70-40", "3 40-0", " -"}));
            click(modal, "OKBtn");
        });
        QVERIFY(dialog.edit(test));
        const TTestCriteries &c = test.Header.Details.Criteries;
        QCOMPARE(c.Thresholds, (QVector<quint8>{70, 40, 0}));
        // The unnamed mark is stored as an empty line, so the number of lines still equals the
        // number of marks.
        QCOMPARE(c.Marks, QByteArray("5\r\n4\r\n3\r\n\r\n"));
    }

    void loweringTheScaleLosesTheLastRows()
    {
        TKVTest test = fiveMarks();
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            auto *counter = child<QSpinBox>(modal, "Counter");
            // Two steps take the scale from 5 to 3, which leaves three names and the two
            // thresholds between them.
            QTest::keyClick(counter, Qt::Key_Down);
            QTest::keyClick(counter, Qt::Key_Down);
            QCOMPARE(grid(modal)->rowCount(), 3);
            click(modal, "OKBtn");
        });
        QVERIFY(dialog.edit(test));
        const TTestCriteries &c = test.Header.Details.Criteries;
        QCOMPARE(c.Thresholds, (QVector<quint8>{80, 60}));
        QCOMPARE(c.Marks, cp1251::fromUnicode(u"отлично\r\nхорошо\r\nсредне\r\n"_qs));
    }

    void storingStopsAtTheFirstCellThatIsntANumber()
    {
        TKVTest test = fiveMarks();
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            // Storing runs from the top: 75 is written, then the "x" in row 1 ends it. The
            // remaining thresholds keep their earlier values, so the valid 30 in row 2 is not
            // stored and threshold 2 stays 40.
            typeIntoCell(modal, 0, 2, u"75"_qs);
            typeIntoCell(modal, 1, 2, u"x"_qs);
            typeIntoCell(modal, 2, 2, u"30"_qs);
            click(modal, "OKBtn");
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Details.Criteries.Thresholds, (QVector<quint8>{75, 60, 40, 20}));
    }

    void cancelWritesNothing()
    {
        TKVTest test = fiveMarks();
        const TKVTest before = test;
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            // Both kinds of change, a boundary and the number of marks, must be dropped on Cancel,
            // so the whole test is compared with its copy.
            typeIntoCell(modal, 1, 2, u"10"_qs);
            QTest::keyClick(child<QSpinBox>(modal, "Counter"), Qt::Key_Up);
            click(modal, "CancelBtn");
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test, before);
    }

    void enterFinishesTheCellThenConfirms()
    {
        TKVTest test = fiveMarks();
        TFCriteriesNew dialog;
        onNextModal([](QWidget *modal) {
            QLineEdit *editor = typeIntoCell(modal, 3, 2, u"25"_qs);
            QVERIFY(editor);
            // The first Return only closes the cell's editor and keeps the text. The dialog must
            // stay open, and a second Return on the grid confirms it.
            QTest::keyClick(editor, Qt::Key_Return);
            // The view closes its editor through a queued call.
            QCoreApplication::processEvents();
            QVERIFY(modal->isVisible());
            QVERIFY(!grid(modal)->indexWidget(grid(modal)->model()->index(3, 2)));
            QCOMPARE(cellText(modal, 3, 2), u"25"_qs);
            QTest::keyClick(grid(modal), Qt::Key_Return);
        });
        QVERIFY(dialog.edit(test));
        QCOMPARE(test.Header.Details.Criteries.Thresholds, (QVector<quint8>{80, 60, 40, 25}));
    }

    void counterRunsFrom2To100()
    {
        TFCriteriesNew dialog;
        // The limits are set when the dialog is built, so they can be read without opening it.
        auto *counter = child<QSpinBox>(&dialog, "Counter");
        QCOMPARE(counter->minimum(), 2);
        QCOMPARE(counter->maximum(), 100);
    }
};

KELVRA_REGISTER_TEST(CriteriaDialogTest)
#include "tst_dialogs_criteria.moc"
