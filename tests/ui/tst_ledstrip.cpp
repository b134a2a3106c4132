/*
 * Drives a scrolling row of square indicator lamps and checks their layout, colours, clicks and
 * scrolling. Lamps are created in batches and numbered from zero across batches; showResult()
 * lights one by its index, and a click reports the same index through ledClicked. Tests that
 * paint, click or scroll size the strip and show it first.
 */
#include "TestRunner.h"

#include "ui/LedStrip.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace ui;

class TestLedStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsIndicatorsSideBySide()
    {
        TJvLEDScrollingWindow strip;
        QCOMPARE(strip.objectName(), QStringLiteral("LEDScrollingWindow"));
        strip.CreateLeds(3);
        strip.CreateLeds(2);  // appended behind the first three
        QCOMPARE(strip.count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(strip.led(i)->index(), i);
            // Lamps are 17 pixels square without gaps, so lamp 4, from the second batch, starts at
            // x = 68.
            QCOMPARE(strip.led(i)->geometry(), QRect(17 * i, 0, 17, 17));
            QVERIFY(!strip.led(i)->status());
            QCOMPARE(strip.led(i)->currentColor(), QColor(192, 192, 192));
        }
        // Five lamps have indexes 0 to 4; an index past the end gives a null pointer.
        QCOMPARE(strip.led(5), nullptr);
    }

    void lightsGreenOrRed_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QColor>("color");
        QTest::newRow("right") << true << QColor(0, 255, 0);
        QTest::newRow("wrong") << false << QColor(255, 0, 0);
    }

    void lightsGreenOrRed()
    {
        QFETCH(bool, right);
        QFETCH(QColor, color);
        TJvLEDScrollingWindow strip;
        strip.resize(200, 40);
        strip.CreateLeds(4);
        strip.show();
        strip.showResult(2, right);
        QVERIFY(strip.led(2)->status());
        QCOMPARE(strip.led(2)->currentColor(), color);
        // Only the lamp named in the call may change; its neighbour stays grey.
        QCOMPARE(strip.led(1)->currentColor(), QColor(192, 192, 192));
        // What is drawn: the middle of the lamp is a shade of its colour.
        const QColor drawn = strip.led(2)->grab().toImage().pixelColor(8, 8);
        // Shading changes brightness but not hue, so hue is compared: 120 for green, 0 for red.
        // The saturation check then rules out a nearly grey pixel.
        QCOMPARE(drawn.hue(), color.hue());
        QVERIFY(drawn.saturation() > 100);
    }

    void clickReportsTheIndicatorsIndex()
    {
        TJvLEDScrollingWindow strip;
        strip.resize(200, 40);
        strip.CreateLeds(6);
        strip.show();
        QSignalSpy clicks(&strip, &TJvLEDScrollingWindow::ledClicked);
        QTest::mouseClick(strip.led(4), Qt::LeftButton);
        QTest::mouseClick(strip.led(0), Qt::LeftButton);
        // The right button must not report anything, so three clicks give two signals.
        QTest::mouseClick(strip.led(4), Qt::RightButton);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks.at(0).at(0).toInt(), 4);
        QCOMPARE(clicks.at(1).at(0).toInt(), 0);
    }

    void manyIndicatorsScrollIntoView()
    {
        TJvLEDScrollingWindow strip;
        strip.resize(300, strip.sizeHint().height());
        // 200 lamps need 3400 pixels in a strip 300 wide, which forces the scroll bar to appear.
        strip.CreateLeds(200);
        strip.show();
        QVERIFY(strip.horizontalScrollBar()->maximum() > 0);
        // The scroll bar takes room of its own and hides no indicator.
        QVERIFY(strip.viewport()->height() >= 17);
        // Lighting a lamp also scrolls to it; lamp 199 starts at x = 3383, far outside the first
        // view.
        strip.showResult(199, true);
        const QRect shown = strip.viewport()->rect();
        // Mapping to the viewport takes the scroll position into account, and contains() demands
        // the whole lamp, not just an edge.
        const QRect last(strip.led(199)->mapTo(strip.viewport(), QPoint(0, 0)), QSize(17, 17));
        QVERIFY(shown.contains(last));
    }

    void clearedStripStartsAgain()
    {
        TJvLEDScrollingWindow strip;
        strip.CreateLeds(5);
        strip.clearLeds();
        QCOMPARE(strip.count(), 0);
        // Numbering and position start over: without a reset this lamp would get index 5 at x =
        // 85.
        strip.CreateLeds(1);
        QCOMPARE(strip.led(0)->index(), 0);
        QCOMPARE(strip.led(0)->pos(), QPoint(0, 0));
    }
};

KELVRA_REGISTER_TEST(TestLedStrip)
#include "tst_ledstrip.moc"
