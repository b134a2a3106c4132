/*
 * Builds small main windows with Cyrillic text in known places and checks what the text walk
 * reports for them. Each row of the first test carries a builder that fills the window and the end
 * of the path expected for the hit; the test body makes the window, runs the builder, then walks
 * it without showing it. The other two tests cover the opposite side: a Latin window must give no
 * hit, and objects marked as data must keep their contents out of the list.
 */
#include "TestRunner.h"
#include "support/ShownTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using showntexts::cyrillicTexts;

namespace {

// A window whose one part holds "Текст" the way the row's builder puts it there.
using Builder = std::function<void(QMainWindow &)>;

// Replaces the central widget on each call, and with it whatever the earlier one held, so a second
// widget for the same window has to go into the layout already there.
QWidget *page(QMainWindow &w)
{
    auto *central = new QWidget(&w);
    central->setLayout(new QVBoxLayout);
    w.setCentralWidget(central);
    return central;
}

// Adding to the page's layout makes the window the owner. The typed pointer comes back so that a
// builder can go on with setToolTip() or addTab(), and the name becomes a segment of the reported
// path.
template <typename T>
T *put(QMainWindow &w, T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    page(w)->layout()->addWidget(widget);
    return widget;
}

}  // namespace

// Test columns pass their values through Qt's meta-type system. The macro must stand at global
// scope, outside the namespace above.
Q_DECLARE_METATYPE(Builder)

class ShownTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsEveryKindOfText_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("where");
        // The builders capture this by value because they run after this function has returned.
        const QString t = QStringLiteral("Текст");
        QTest::newRow("window title") << Builder([t](QMainWindow &w) { w.setWindowTitle(t); }) << "FMain.windowTitle";
        QTest::newRow("label") << Builder([t](QMainWindow &w) { put(w, new QLabel(t), "LName"); }) << "LName.text";
        QTest::newRow("hidden label") << Builder([t](QMainWindow &w) { put(w, new QLabel(t), "LName")->hide(); })
                                      << "LName.text";
        QTest::newRow("button tool tip") << Builder([t](QMainWindow &w) {
            put(w, new QPushButton(QStringLiteral("Ok")), "BtnOk")->setToolTip(t);
        }) << "BtnOk.toolTip";
        QTest::newRow("group box") << Builder([t](QMainWindow &w) { put(w, new QGroupBox(t), "GBName"); })
                                   << "GBName.title";
        QTest::newRow("menu title") << Builder([t](QMainWindow &w) {
            w.menuBar()->addMenu(t)->setObjectName(QStringLiteral("MFile"));
        }) << "MFile.title";
        QTest::newRow("menu entry") << Builder([t](QMainWindow &w) {
            w.menuBar()->addMenu(QStringLiteral("File"))->addAction(t)->setObjectName(QStringLiteral("ANew"));
        }) << "ANew.text";
        QTest::newRow("status tip") << Builder([t](QMainWindow &w) {
            // The tool button made for the action copies its status tip. The walk skips the
            // properties of a button with a default action, so the text is counted once.
            QAction *a = w.addToolBar(QStringLiteral("Main"))->addAction(QStringLiteral("New"));
            a->setObjectName(QStringLiteral("ANew"));
            a->setStatusTip(t);
        }) << "ANew.statusTip";
        QTest::newRow("context menu") << Builder([t](QMainWindow &w) {
            auto *list = put(w, new QListWidget, "Users");
            list->setContextMenuPolicy(Qt::ActionsContextMenu);
            // The walk meets this action twice, as the list's action and as the window's child,
            // and must report it once. It has no object name, so its class name stands in the
            // path.
            list->addAction(new QAction(t, &w));
        }) << "FMain.QAction.text";
        QTest::newRow("tab") << Builder([t](QMainWindow &w) {
            // The tab bar inside a QTabWidget carries an object name given by Qt, which is why
            // "Pages" is not the last object in the path.
            put(w, new QTabWidget, "Pages")->addTab(new QWidget, t);
        }) << "qt_tabwidget_tabbar.tab[0]";
        QTest::newRow("combo item") << Builder([t](QMainWindow &w) {
            put(w, new QComboBox, "Theme")->addItems({QStringLiteral("One"), t});
        }) << "Theme.item[1,0]";
        QTest::newRow("list item") << Builder([t](QMainWindow &w) { put(w, new QListWidget, "MList")->addItem(t); })
                                   << "MList.item[0,0]";
        QTest::newRow("column title") << Builder([t](QMainWindow &w) {
            // The tree's header is an item view on the same model; the walk remembers models it
            // has read, so the title is not reported again under the header.
            put(w, new QTreeWidget, "Tests")->setHeaderLabels({QStringLiteral("Name"), t});
        }) << "Tests.column[1]";
        QTest::newRow("tree child") << Builder([t](QMainWindow &w) {
            auto *tree = put(w, new QTreeWidget, "Tests");
            auto *top = new QTreeWidgetItem(tree, {QStringLiteral("Top")});
            new QTreeWidgetItem(top, {t});
        }) << "Tests.item[0,0].item[0,0]";
        QTest::newRow("placeholder") << Builder([t](QMainWindow &w) {
            put(w, new QLineEdit, "EName")->setPlaceholderText(t);
        }) << "EName.placeholderText";
    }

    void findsEveryKindOfText()
    {
        QFETCH(Builder, build);
        QFETCH(QString, where);
        QMainWindow window;
        window.setObjectName(QStringLiteral("FMain"));
        build(window);
        const QStringList found = cyrillicTexts(&window);
        // Exactly one hit: none means the walk misses this kind of text, two mean it reads the
        // same text by two routes.
        QVERIFY2(found.size() == 1, qPrintable(found.join(u'\n')));
        QVERIFY2(found.first().contains(where + QStringLiteral(": Текст")), qPrintable(found.first()));
    }

    void latinWindowHasNoCyrillic()
    {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Test results"));
        put(window, new QTreeWidget, "Tests")->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Time")});
        window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Exit"));
        // Without this check a walk that reads nothing would pass the comparison below.
        QVERIFY(!showntexts::shownTexts(&window).isEmpty());
        QCOMPARE(cyrillicTexts(&window), QStringList());
    }

    void dataKeepsOnlyItsCaptions()
    {
        QMainWindow window;
        auto *users = put(window, new QTreeWidget, "Users");
        users->setHeaderLabels({QStringLiteral("Имя")});
        new QTreeWidgetItem(users, {QStringLiteral("Иванов Иван")});
        auto *name = new QLineEdit(QStringLiteral("Петров"));
        name->setObjectName(QStringLiteral("EName"));
        name->setToolTip(QStringLiteral("Фамилия"));
        // Goes into the existing layout, since put() would replace the page that holds the tree.
        window.centralWidget()->layout()->addWidget(name);
        const QStringList found = cyrillicTexts(&window, {{QStringLiteral("Users"), QStringLiteral("EName")}});
        // The tree's cell and the edit's text are missing here, while the column title and the
        // tool tip stay. The window is unnamed, so its path starts with the class name.
        QCOMPARE(found, (QStringList{QStringLiteral("QMainWindow.QWidget.Users.column[0]: Имя"),
                                     QStringLiteral("QMainWindow.QWidget.EName.toolTip: Фамилия")}));
    }
};

KELVRA_REGISTER_TEST(ShownTextsTest)
#include "tst_showntexts.moc"
