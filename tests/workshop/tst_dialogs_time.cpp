/*
 * Checks the dialog that sets the time limit of a test. The limit is stored as a fraction of a
 * day, with 0 for no limit, while the field shows it as hours, minutes and seconds. Each case sets
 * up a test, hands a lambda to onNextModal to act on the open window, and then calls
 * dialog.edit(), which returns true only if OK accepted the input. A refused or cancelled edit
 * must leave the stored limit as it was.
 */
#include "TestRunner.h"
#include "tst_dialogs_support.h"

#include "common/DateTime.h"
#include "ui/ScriptedMessageService.h"
#include "workshop/TimeDialog.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace dialogtests;

namespace {

QLineEdit *timeField(QWidget *dialog)
{
    return child<QLineEdit>(dialog, "EditTime");
}

// Types the digits from the start of the emptied field; a space steps over one position.
void typeTime(QWidget *dialog, const QString &digits)
{
    // Emptying the field keeps its colons, and typed digits fill the free positions from the left:
    // 010203 becomes 01:02:03. The cursor therefore has to start at 0.
    QLineEdit *field = timeField(dialog);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    field->setCursorPosition(0);
    for (const QChar c : digits) {
        // The right arrow leaves the position blank, so "003 00" gives 00:3_:00.
        if (c == u' ')
            QTest::keyClick(field, Qt::Key_Right);
        else
            typeText(field, c);
    }
}

}  // namespace

// "Время на тест".
class TimeDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheLimit_data()
    {
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("shown");
        // 1/48 of a day is 86400 / 48 = 1800 seconds, half an hour.
        QTest::newRow("half an hour") << 1.0 / 48 << true << u"00:30:00"_qs;
        QTest::newRow("1:02:03") << datetime::fromSeconds(3723) << true << u"01:02:03"_qs;
        // 86399 is the last second of a day and so the largest limit the field can show.
        QTest::newRow("23:59:59") << datetime::fromSeconds(86399) << true << u"23:59:59"_qs;
        QTest::newRow("no limit") << 0.0 << false << u"00:00:00"_qs;
    }

    void showsTheLimit()
    {
        QFETCH(double, limit);
        QFETCH(bool, limited);
        QFETCH(QString, shown);
        TKVTest test = testWithQuestions(1);
        test.Header.Details.TimeLimit = limit;
        TFTimeDlg dialog;
        onNextModal([&](QWidget *modal) {
            QCOMPARE(child<QCheckBox>(modal, "TimeCheck")->isChecked(), limited);
            QCOMPARE(timeField(modal)->isEnabled(), limited);
            QCOMPARE(timeField(modal)->text(), shown);
            click(modal, "OKBtn");
        });
        QVERIFY(dialog.edit(test));
        // OK without any typing must return the same limit, so the way through the text may not
        // shift it by a second.
        QCOMPARE(test.Header.Details.TimeLimit, limit);
    }

    void typedTimeBecomesADayFraction_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<double>("limit");
        QTest::newRow("0:30:00") << u"003000"_qs << 1.0 / 48;
        QTest::newRow("1:02:03") << u"010203"_qs << 1.0 / 24 + 2.0 / 1440 + 3.0 / 86400;
        QTest::newRow("0:00:45") << u"000045"_qs << 45.0 / 86400;
        // Blank hours count as zero, so this is 15 minutes. Blank seconds or a half-filled pair
        // are refused, see the rows "seconds missing" and "last digit of the minutes missing".
        QTest::newRow("hours left out") << u"  1500"_qs << 15.0 / 1440;
    }

    void typedTimeBecomesADayFraction()
    {
        QFETCH(QString, digits);
        QFETCH(double, limit);
        TKVTest test = testWithQuestions(1);
        TFTimeDlg dialog;
        onNextModal([&](QWidget *modal) {
            QVERIFY(!timeField(modal)->isEnabled());
            // A new test has no limit, so the field is disabled and would ignore the keys until
            // the box is ticked.
            child<QCheckBox>(modal, "TimeCheck")->click();
            QVERIFY(timeField(modal)->isEnabled());
            typeTime(modal, digits);
            saveScreenshot(modal, "time");
            QTest::keyClick(timeField(modal), Qt::Key_Return);
        });
        QVERIFY(dialog.edit(test));
        // The expected value is a sum of rounded fractions, hence a tolerance. One second is about
        // 1.2e-5 of a day, far above 1e-12.
        QVERIFY(qAbs(test.Header.Details.TimeLimit - limit) < 1e-12);
    }

    void untickingRemovesTheLimit()
    {
        TKVTest test = testWithQuestions(1);
        test.Header.Details.TimeLimit = 1.0 / 48;
        TFTimeDlg dialog;
        onNextModal([](QWidget *modal) {
            child<QCheckBox>(modal, "TimeCheck")->click();
            QVERIFY(!timeField(modal)->isEnabled());
            click(modal, "OKBtn");
        });
        QVERIFY(dialog.edit(test));
        // QCOMPARE's tolerance for doubles shrinks to nothing at zero, so the limit has to be
        // exactly 0.
        QCOMPARE(test.Header.Details.TimeLimit, 0.0);
    }

    void invalidTimeIsRefusedAndTheDialogStays_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("shown");
        // The field takes any digit in any position; the ranges are checked only when OK is
        // pressed.
        QTest::newRow("minutes 75") << u"007500"_qs << u"00:75:00"_qs;
        QTest::newRow("seconds 60") << u"000060"_qs << u"00:00:60"_qs;
        QTest::newRow("hours 24") << u"240000"_qs << u"24:00:00"_qs;
        QTest::newRow("seconds missing") << u"0030"_qs << u"00:30:__"_qs;
        QTest::newRow("last digit of the minutes missing") << u"003 00"_qs << u"00:3_:00"_qs;
    }

    void invalidTimeIsRefusedAndTheDialogStays()
    {
        QFETCH(QString, digits);
        QFETCH(QString, shown);
        ui::ScopedScriptedMessages msgs;
        TKVTest test = testWithQuestions(1);
        // An existing limit makes the field enabled at once and gives a value that must survive
        // the refusal.
        test.Header.Details.TimeLimit = 1.0 / 24;
        TFTimeDlg dialog;
        onNextModal([&](QWidget *modal) {
            typeTime(modal, digits);
            click(modal, "OKBtn");
            QVERIFY(modal->isVisible());
            QCOMPARE(msgs->boxes().size(), 1);
            QCOMPARE(msgs->boxes().at(0).icon, ui::Icon::Error);
            // The message quotes the field as it stands, underscores for blank positions included.
            QCOMPARE(msgs->boxes().at(0).text,
                     u"\"%1\" - неверное время. Часы от 0 до 23, минуты и секунды от 0 до 59."_qs.arg(shown));
            click(modal, "CancelBtn");
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test.Header.Details.TimeLimit, 1.0 / 24);
    }

    void escapeWritesNothing()
    {
        TKVTest test = testWithQuestions(1);
        test.Header.Details.TimeLimit = 1.0 / 48;
        TFTimeDlg dialog;
        onNextModal([](QWidget *modal) {
            // 02:00:00 is a valid time, so only Esc can be the reason that it is not stored.
            typeTime(modal, u"020000"_qs);
            QTest::keyClick(timeField(modal), Qt::Key_Escape);
        });
        QVERIFY(!dialog.edit(test));
        QCOMPARE(test.Header.Details.TimeLimit, 1.0 / 48);
    }
};

KELVRA_REGISTER_TEST(TimeDialogTest)
#include "tst_dialogs_time.moc"
