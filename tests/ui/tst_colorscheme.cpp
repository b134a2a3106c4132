/*
 * Checks how a theme name leads to a colour scheme and how StyleManager brings that scheme to
 * windows. The lookup tests compare schemes directly. The window tests add a widget to a manager,
 * set a theme and then compare pixels grabbed from the painted widgets, or the palette, with the
 * colours of the named scheme.
 */
#include "TestRunner.h"

#include "ui/ColorScheme.h"
#include "ui/HtmlLabel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace ui;

namespace {

// A window with a header, a panel and a button, as the programs' windows are built.
struct SchemeWindow {
    // Must stay the first member: the others are created in declaration order with this window as
    // their parent or ancestor, and they are deleted along with it.
    QWidget window;
    QWidget *header = new QWidget(&window);
    QWidget *panel = new QWidget(&window);
    QPushButton *button = new QPushButton(QStringLiteral("Принять ответ"), panel);
    HtmlLabel *info = new HtmlLabel(QStringLiteral("Контрольное тестирование."), header);

    SchemeWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(header);
        layout->addWidget(panel);
        // The label is in no layout, so it is placed by hand. Starting 14 pixels down, it leaves
        // the header's top row free, where the gradient is read.
        info->move(0, 14);
        header->setFixedHeight(30);
        panel->setMinimumHeight(60);
        StyleManager::markHeader(header);
        StyleManager::markPanel(panel);
        window.resize(300, 120);
        window.show();
    }

    // Paints the widget with its children into an image and reads one pixel. The point counts from
    // the widget's own top left corner, and matches image pixels at a device pixel ratio of 1.
    QColor colourAt(QWidget *widget, QPoint point) const { return widget->grab().toImage().pixelColor(point); }
};

}  // namespace

class TestColorScheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schemeByName_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("standard") << "Standart" << "Standart";
        QTest::newRow("blue") << "XP Blue" << "XP Blue";
        QTest::newRow("olive") << "XP Olive" << "XP Olive";
        QTest::newRow("silver") << "XP Silver" << "XP Silver";
        // Names match exactly: a different case or a trailing blank is enough to fall back to
        // "Standart", as an empty or unknown name does.
        QTest::newRow("other case") << "xp blue" << "Standart";
        QTest::newRow("trailing blank") << "XP Blue " << "Standart";
        QTest::newRow("empty") << "" << "Standart";
        QTest::newRow("unknown") << "Luna" << "Standart";
    }

    void schemeByName()
    {
        QFETCH(QString, theme);
        QFETCH(QString, scheme);
        QCOMPARE(ColorScheme::named(theme).name, scheme);
    }

    void schemesDiffer()
    {
        const QStringList names = ColorScheme::names();
        QCOMPARE(names, QStringList({"Standart", "XP Blue", "XP Olive", "XP Silver"}));
        for (int i = 0; i < names.size(); ++i) {
            // Starts after i, so each pair is compared once: four names give six comparisons.
            for (int j = i + 1; j < names.size(); ++j)
                QVERIFY(ColorScheme::named(names[i]).headerBottom != ColorScheme::named(names[j]).headerBottom);
        }
    }

    void windowsTakeTheSchemeAndFollowChanges()
    {
        SchemeWindow shown;
        StyleManager manager;
        // The spy is connected before the window is added, so the count of 1 below also shows that
        // adding a window announces no theme change.
        QSignalSpy changes(&manager, &StyleManager::themeChanged);
        manager.addWindow(&shown.window);
        manager.setTheme(QStringLiteral("XP Blue"));
        const ColorScheme blue = ColorScheme::named(QStringLiteral("XP Blue"));
        QCOMPARE(changes.size(), 1);
        // Two pixels in from the bottom right corner, away from the button, which sits at the
        // panel's top left.
        QCOMPARE(shown.colourAt(shown.panel, QPoint(shown.panel->width() - 2, shown.panel->height() - 2)), blue.panel);
        // Read near the top edge and not in the centre, where a letter of the caption could be
        // hit.
        QCOMPARE(shown.colourAt(shown.button, QPoint(shown.button->width() / 2, 3)), blue.button);
        // The header runs from the top colour to the bottom colour.
        const QColor top = shown.colourAt(shown.header, QPoint(shown.header->width() - 2, 0));
        // The topmost row may already be blended a little towards the bottom colour, so a
        // difference of up to 11 in blue and in red is accepted.
        QVERIFY(qAbs(top.blue() - blue.headerTop.blue()) < 12 && qAbs(top.red() - blue.headerTop.red()) < 12);
        // Text on the header, the HTML labels' included, takes the header's text colour.
        shown.info->ensurePolished();
        QCOMPARE(shown.info->palette().color(QPalette::WindowText), blue.headerText);

        // The window is not added again: a window once added must be repainted in the new colours
        // on a later change.
        manager.setTheme(QStringLiteral("XP Olive"));
        QCOMPARE(shown.colourAt(shown.panel, QPoint(shown.panel->width() - 2, shown.panel->height() - 2)),
                 ColorScheme::named(QStringLiteral("XP Olive")).panel);
        QCOMPARE(manager.scheme().name, QStringLiteral("XP Olive"));
    }

    void closedWindowIsLeftOut()
    {
        StyleManager manager;
        auto *window = new QWidget;
        manager.addWindow(window);
        // The manager does not own the window, which may be deleted at any time after it was
        // added. The next setTheme() must then not touch the dead pointer, and the scheme must
        // still change.
        delete window;
        manager.setTheme(QStringLiteral("XP Silver"));
        QCOMPARE(manager.scheme().frame, ColorScheme::named(QStringLiteral("XP Silver")).frame);
    }
};

KELVRA_REGISTER_TEST(TestColorScheme)
#include "tst_colorscheme.moc"
