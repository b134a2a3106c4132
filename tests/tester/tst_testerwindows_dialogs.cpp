/*
 * Exercises the tester's smaller windows: the settings dialog, the choice between control and
 * education, the hint and welcome windows, and the title bar and resize band. The settings tests
 * change controls found by object name, press BtnSave and compare both the caller's TShowOptions
 * and a copy loaded again from the ini file, which init() removes beforehand. The mode dialog is
 * operated from a callback while its modal call is running. Window dragging and resizing are
 * tested with a press, a synthetic move and a release, in that order, and the change in geometry
 * is compared with the distance dragged.
 */
#include "TestRunner.h"
#include "tst_testerwindows_support.h"

#include "common/IniFile.h"
#include "tester/HintWindow.h"
#include "tester/ModeDialog.h"
#include "tester/OptionsDialog.h"
#include "tester/ResizeBand.h"
#include "tester/TitleBar.h"
#include "tester/WelcomeWindow.h"
#include "ui/ColorScheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

using namespace testerwindows;

// Lets Qt::Edges be stored in a QVariant, which is how the data table of edgesAt() passes its
// column from addColumn() to QFETCH.
Q_DECLARE_METATYPE(Qt::Edges)

namespace {

using Flag = bool TShowOptions::*;

// Leaves the button down. A drag is press(), then dragTo(), then QTest::mouseRelease(), all on the
// same widget.
void press(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
}

// A move with the button held, as a drag sends it.
void dragTo(QWidget *widget, const QPoint &pos)
{
    // For a move, the changed button is NoButton and the held one goes into the buttons argument.
    // The global position is worked out before the event is sent, so it still refers to where the
    // window stood before this step of the drag.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
}

}  // namespace

// "Настройки тестера".
class TestOptionsDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Separate from m_dir, so the log never lies beside the settings file that the tests create
    // and remove.
    QTemporaryDir m_logDir;

    QString iniPath() const { return m_dir.filePath("tester.ini"); }

private Q_SLOTS:
    void initTestCase() { OpenEventLog(m_logDir.filePath("tester.log")); }
    void cleanupTestCase() { CloseEventLog(); }
    // Runs before every test and data row, so a test that finds the file afterwards knows that its
    // own dialog wrote it.
    void init() { QFile::remove(iniPath()); }

    void checkBoxesShowTheSettings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Flag>("flag");
        // The text is the object name of the check box and the member pointer is the setting it
        // must control. Pairing them here catches a box wired to its neighbour's field. A new
        // check box needs one more row.
        QTest::newRow("Time") << "Time" << &TShowOptions::Time;
        QTest::newRow("Indicators") << "Indicators" << &TShowOptions::Indicators;
        QTest::newRow("CurrentQuestion") << "CurrentQuestion" << &TShowOptions::CurrentQuestion;
        QTest::newRow("StripAccess") << "StripAccess" << &TShowOptions::StripAccess;
        QTest::newRow("Header") << "Header" << &TShowOptions::Header;
        QTest::newRow("OpenLeftFile") << "OpenLeftFile" << &TShowOptions::OpenLeftFile;
        QTest::newRow("AllowParamStrChange") << "AllowParamStrChange" << &TShowOptions::AllowParamStrChange;
        QTest::newRow("Results") << "Results" << &TShowOptions::Results;
        QTest::newRow("ShowBallsPercRez") << "ShowBallsPercRez" << &TShowOptions::ShowBallsPercRez;
        QTest::newRow("ShowTrueFalseRez") << "ShowTrueFalseRez" << &TShowOptions::ShowTrueFalseRez;
        QTest::newRow("RetestAllow") << "RetestAllow" << &TShowOptions::RetestAllow;
        QTest::newRow("Restart") << "Restart" << &TShowOptions::Restart;
    }

    // Each box shows its own setting, and "Сохранить" writes back what the box says.
    void checkBoxesShowTheSettings()
    {
        QFETCH(QString, name);
        QFETCH(Flag, flag);
        // Both starting values are tried, because one alone would pass for a box that ignores its
        // setting and happens to start in that state. With false, for example, the box must start
        // unchecked, and after it is ticked and saved both the options and the file must say true.
        for (bool value : {false, true}) {
            TShowOptions options;
            options.*flag = value;
            TFOptionsDlg dialog(options, iniPath());
            auto *box = child<QCheckBox>(&dialog, name);
            QCOMPARE(box->isChecked(), value);
            box->setChecked(!value);
            child<QPushButton>(&dialog, "BtnSave")->click();
            // The dialog works on the caller's object: saving changes options itself, with no
            // separate call to fetch the result.
            QCOMPARE(options.*flag, !value);
            TShowOptions saved;
            // Loaded into a new object, so this checks what reached the file rather than what is
            // still in memory.
            LoadOptions(saved, iniPath());
            QCOMPARE(saved.*flag, !value);
        }
    }

    void saveWritesTheSettingsFile()
    {
        TShowOptions options;
        // This and the next two settings are not touched through any control below. They must come
        // through the save unchanged, both in memory and in the file.
        options.DumpData = false;
        options.Language = "English";
        options.Maximize = true;
        TFOptionsDlg dialog(options, iniPath());
        dialog.show();
        // The dialog opens on its third tab, not on the first.
        QCOMPARE(child<QTabWidget>(&dialog, "PageControl")->currentIndex(), 2);
        QCOMPARE(child<QTabWidget>(&dialog, "PageControl")->tabText(2), u"Результаты тестирования"_qs);
        saveScreenshot(&dialog, "options_results");
        child<QTabWidget>(&dialog, "PageControl")->setCurrentIndex(0);
        saveScreenshot(&dialog, "options_testing");
        child<QTabWidget>(&dialog, "PageControl")->setCurrentIndex(1);
        saveScreenshot(&dialog, "options_paths");
        child<QCheckBox>(&dialog, "Results")->click();
        child<QComboBox>(&dialog, "Theme")->setCurrentText("XP Olive");
        auto *testDir = child<QLineEdit>(&dialog, "TestDir");
        // The field already holds the current folder, so it is emptied first; the expected path is
        // the typed text alone.
        testDir->clear();
        typeText(testDir, "/srv/Тесты/");
        typeText(child<QLineEdit>(&dialog, "RetestKey"), u"ключ"_qs);
        child<QPushButton>(&dialog, "BtnSave")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Built from the defaults plus the intended changes and compared as a whole, so a setting
        // altered by accident during the save also fails the test. Results starts as true, hence
        // the single click above makes it false.
        TShowOptions expected;
        expected.DumpData = false;
        expected.Language = "English";
        expected.Maximize = true;
        expected.Results = false;
        expected.Theme = "XP Olive";
        expected.TestDir = u"/srv/Тесты/"_qs;
        expected.RetestKey = u"ключ"_qs;
        TShowOptions saved;
        LoadOptions(saved, iniPath());
        QCOMPARE(saved, expected);
        QCOMPARE(options, expected);
        // The unlock code is stored scrambled.
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(cp1251::fromUnicode(u"ключ")));
        QVERIFY(logged("FOptionsDlg", "SAVE"));
    }

    void escapeLeavesTheFileAlone()
    {
        TShowOptions options;
        TFOptionsDlg dialog(options, iniPath());
        dialog.show();
        // The box is toggled so that there is a change to lose. Results staying true afterwards
        // shows that edits do not reach the options until they are saved.
        child<QCheckBox>(&dialog, "Results")->click();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QFile::exists(iniPath()));
        QVERIFY(options.Results);
    }

    // "тест" would be stored with a line break in it and read back empty: the dialog refuses it,
    // names the letters and leaves the file alone.
    void unlockCodeTheFileCannotHoldIsRefused()
    {
        ScriptedMessages boxes;
        TShowOptions options;
        TFOptionsDlg dialog(options, iniPath());
        dialog.show();
        // Moves away from the tab on which the dialog opens. Index 2 further down can then only
        // come from the refusal, which brings the learner's teacher back to the field in question.
        child<QTabWidget>(&dialog, "PageControl")->setCurrentIndex(0);
        typeText(child<QLineEdit>(&dialog, "RetestKey"), u"тест"_qs);
        child<QPushButton>(&dialog, "BtnSave")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes->texts().size(), 1);
        QVERIFY(boxes->texts().first().contains(u"«т», «х»"_qs));
        // The other reason for refusing a code, a character at its start or end, must not be
        // mentioned when it does not apply.
        QVERIFY(!boxes->texts().first().contains(u"в начале или в конце"_qs));
        QCOMPARE(child<QTabWidget>(&dialog, "PageControl")->currentIndex(), 2);
        QVERIFY(!QFile::exists(iniPath()));
        QCOMPARE(options.RetestKey, QString());
        saveScreenshot(&dialog, "options_refused_code");
    }

    void unwritableFileKeepsTheDialogOpen()
    {
        ScriptedMessages boxes;
        TShowOptions options;
        // The parent folders do not exist, so the file cannot be created there. The save is
        // expected to show one message and leave the dialog open, so that the entries are not
        // lost.
        TFOptionsDlg dialog(options, m_dir.filePath("missing/folder/tester.ini"));
        dialog.show();
        child<QPushButton>(&dialog, "BtnSave")->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes->boxes().size(), 1);
    }

    void controlsAsDescribed()
    {
        TShowOptions options;
        options.RetestKey = "1234";
        TFOptionsDlg dialog(options, iniPath());
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"Настройки тестера"_qs);
        // The Header box exists and is saved like the others, as checkBoxesShowTheSettings()
        // relies on, but it must not be visible when the dialog opens.
        QVERIFY(!child<QCheckBox>(&dialog, "Header")->isVisibleTo(&dialog));
        auto *theme = child<QComboBox>(&dialog, "Theme");
        // Being editable, the box accepts a theme name outside its four entries.
        QVERIFY(theme->isEditable());
        QCOMPARE(theme->currentText(), "XP Blue");
        QCOMPARE(theme->count(), 4);
        auto *key = child<QLineEdit>(&dialog, "RetestKey");
        QCOMPARE(key->text(), "1234");
        // The code is masked until ShowRetestKey is clicked.
        QCOMPARE(key->echoMode(), QLineEdit::Password);
        child<QToolButton>(&dialog, "ShowRetestKey")->click();
        QCOMPARE(key->echoMode(), QLineEdit::Normal);
        QVERIFY(logged("FOptionsDlg", "CREATE"));
        QVERIFY(logged("FOptionsDlg", "END INIT"));
    }

    void folderPickerGivesAPrefix_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("shown");
        // A picked folder gets a closing slash, since these settings are used as prefixes. The
        // next row checks that a slash already there is not doubled.
        QTest::newRow("tests") << "TestDir" << "/srv/tests" << "/srv/tests/";
        QTest::newRow("database, already a prefix") << "DBDir" << "/srv/db/" << "/srv/db/";
        // An empty answer from the picker leaves the field as it was, here at the default "DB/".
        QTest::newRow("cancelled") << "DBDir" << QString() << "DB/";
    }

    void folderPickerGivesAPrefix()
    {
        QFETCH(QString, field);
        QFETCH(QString, picked);
        QFETCH(QString, shown);
        TShowOptions options;
        TFOptionsDlg dialog(options, iniPath());
        dialog.setFolderPicker([&](QWidget *, const QString &) { return picked; });
        // Each picker button is named after its field with "Pick" in front, so the one column
        // serves for both lookups.
        child<QToolButton>(&dialog, "Pick" + field)->click();
        QCOMPARE(child<QLineEdit>(&dialog, field)->text(), shown);
    }
};

// "Выбор режима".
class TestModeDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("button");
        // The optional keeps three outcomes apart: true for education, false for control, and
        // empty for a cancelled dialog. Reducing it to a bool would make cancelling look like
        // control.
        QTest::addColumn<std::optional<bool>>("education");
        // An empty mode means that no radio button is clicked, so this row checks which one is
        // selected at the start.
        QTest::newRow("preselected control") << QString() << "BtnOk" << std::optional<bool>(false);
        QTest::newRow("education") << "Education" << "BtnOk" << std::optional<bool>(true);
        QTest::newRow("control again") << "Control" << "BtnOk" << std::optional<bool>(false);
        QTest::newRow("cancelled") << "Education" << "BtnCancel" << std::optional<bool>();
        QTest::newRow("Enter") << "Education" << "Enter" << std::optional<bool>(true);
        QTest::newRow("Escape") << QString() << "Escape" << std::optional<bool>();
    }

    void choice()
    {
        QFETCH(QString, mode);
        QFETCH(QString, button);
        QFETCH(std::optional<bool>, education);
        TFTestType dialog;
        // Set up before askEducation() is called, because that call returns only when the dialog
        // has been closed. The clicks and keys must come from inside it.
        whenModal<TFTestType>([&](TFTestType *shown) {
            saveScreenshot(shown, "mode");
            if (!mode.isEmpty())
                child<QRadioButton>(shown, mode)->click();
            if (button == "Enter" || button == "Escape")
                QTest::keyClick(shown, button == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
            else
                child<QPushButton>(shown, button)->click();
        });
        QCOMPARE(dialog.askEducation(), education);
        QCOMPARE(dialog.windowTitle(), u"Выбор режима"_qs);
    }
};

// "Подсказка" and "Приветствие", and the title bar and resize band they share.
class TestSmallWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every way of closing, by the name of what is pressed.
    static void close(QWidget *window, const QString &way)
    {
        // The two key names are sent to the window as keys; anything else is taken as an object
        // name. BtnCloseUp needs its own branch because it is a QToolButton, whereas the other
        // buttons are QPushButtons.
        if (way == "Enter" || way == "Escape")
            QTest::keyClick(window, way == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
        else if (way == "BtnCloseUp")
            child<QToolButton>(window, way)->click();
        else
            child<QPushButton>(window, way)->click();
    }

private Q_SLOTS:
    void hintCloses_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"BtnOk", "BtnCloseUp", "Enter", "Escape"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void hintCloses()
    {
        QFETCH(QString, way);
        TFHint hint;
        hint.setHint(u"Вспомните правило буравчика."_qs);
        hint.show();
        QCOMPARE(child<TitleBar>(&hint, "LCaptionBar")->caption(), u"Подсказка"_qs);
        auto *text = child<QTextEdit>(&hint, "RichHint");
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->toPlainText(), u"Вспомните правило буравчика."_qs);
        QVERIFY(hint.windowFlags() & Qt::FramelessWindowHint);
        saveScreenshot(&hint, "hint");
        close(&hint, way);
        QVERIFY(!hint.isVisible());
        // Every way of closing counts as accepted, Escape included, since a hint leaves nothing to
        // cancel.
        QCOMPARE(hint.result(), int(QDialog::Accepted));
    }

    void hintTakesTheSchemeColour()
    {
        // Declared before the hint, which is given its address, so it is destroyed after the hint.
        ui::StyleManager styles;
        styles.setTheme("XP Olive");
        TFHint hint(&styles);
        hint.setHint(u"Подсказка в цветах схемы."_qs);
        hint.show();
        auto *text = child<QTextEdit>(&hint, "RichHint");
        QCOMPARE(text->palette().color(QPalette::Text), styles.scheme().frame);
        // Changed while the window is open: the text must take the new colour without being set or
        // shown again.
        styles.setTheme("XP Blue");
        QCOMPARE(text->palette().color(QPalette::Text), ui::ColorScheme::named("XP Blue").frame);
        saveScreenshot(&hint, "hint_xpblue");
    }

    void welcomeShowsRtf()
    {
        TFWelcome welcome;
        QVERIFY(welcome.isEmpty());
        // The escapes are single bytes in the code page that the header names, 1251, which is why
        // the result is Cyrillic. The closing paragraph mark may leave a line break, so the text
        // is trimmed before comparison.
        welcome.loadRtf(QByteArray("{\\rtf1\\ansi\\ansicpg1251 {\\b \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}, \\'ec\\'e8\\'f0!\\par}"));
        QVERIFY(!welcome.isEmpty());
        QCOMPARE(welcome.richMemo()->toPlainText().trimmed(), u"Привет, мир!"_qs);
        QVERIFY(welcome.richMemo()->isReadOnly());
        welcome.show();
        QCOMPARE(child<TitleBar>(&welcome, "LCaptionBar")->caption(), u"Приветствие"_qs);
        saveScreenshot(&welcome, "welcome");
    }

    void welcomeFromFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("empty");
        QTest::newRow("intro") << QByteArray("{\\rtf1 Hello\\par}") << true << false;
        // Loading and being empty are separate answers: a document without text loads successfully
        // and still counts as empty. A missing file fails to load and leaves the window empty.
        QTest::newRow("empty document") << QByteArray("{\\rtf1 }") << true << true;
        QTest::newRow("missing") << QByteArray() << false << true;
    }

    void welcomeFromFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, empty);
        const QString path = m_dir.filePath("intro.rtf");
        // The rows share one path, so the file of an earlier row has to go before "missing" can be
        // tested. The inner block below closes the new file, and so flushes it, before it is
        // loaded.
        QFile::remove(path);
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        TFWelcome welcome;
        QCOMPARE(welcome.loadFile(path), exists);
        QCOMPARE(welcome.isEmpty(), empty);
    }

    void welcomeCloses_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"BtnClose", "BtnCloseUp", "Enter", "Escape"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void welcomeCloses()
    {
        QFETCH(QString, way);
        TFWelcome welcome;
        welcome.show();
        close(&welcome, way);
        QVERIFY(!welcome.isVisible());
    }

    void welcomeMaximiseToggles()
    {
        TFWelcome welcome;
        welcome.show();
        auto *max = child<QToolButton>(&welcome, "BtnMax");
        max->click();
        QVERIFY(welcome.isMaximized());
        max->click();
        QVERIFY(!welcome.isMaximized());
    }

    void titleBarDragsItsWindow()
    {
        TFWelcome welcome;
        welcome.show();
        welcome.move(100, 100);
        // Read back after the move rather than taken as (100, 100), so the comparison holds even
        // if the window was placed elsewhere.
        const QPoint start = welcome.pos();
        auto *caption = child<QLabel>(&welcome, "LCaption");
        press(caption, QPoint(10, 5));
        dragTo(caption, QPoint(40, 25));
        QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(40, 25));
        // The pointer went from (10, 5) to (40, 25), so the window must have moved by (30, 20).
        QCOMPARE(welcome.pos(), start + QPoint(30, 20));
    }

    void edgesAt_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<Qt::Edges>("edges");
        // The band is 3 pixels wide in a window of 200 by 100. From the left, x = 2 is still in it
        // and x = 3 is not; from the right, 200 - 3 = 197 is the first pixel in it and 196 is not.
        QTest::newRow("inside") << QPoint(3, 3) << Qt::Edges();
        QTest::newRow("left band") << QPoint(2, 50) << Qt::Edges(Qt::LeftEdge);
        QTest::newRow("right band") << QPoint(197, 50) << Qt::Edges(Qt::RightEdge);
        QTest::newRow("just inside the right band") << QPoint(196, 50) << Qt::Edges();
        QTest::newRow("top") << QPoint(50, 0) << Qt::Edges(Qt::TopEdge);
        QTest::newRow("bottom") << QPoint(50, 99) << Qt::Edges(Qt::BottomEdge);
        // Where two bands overlap both edges are reported, which makes a corner resize in two
        // directions.
        QTest::newRow("top left") << QPoint(0, 2) << (Qt::LeftEdge | Qt::TopEdge);
        QTest::newRow("bottom right") << QPoint(199, 97) << (Qt::RightEdge | Qt::BottomEdge);
    }

    void edgesAt()
    {
        QFETCH(QPoint, pos);
        QFETCH(Qt::Edges, edges);
        QCOMPARE(ResizeBand::edgesAt(QSize(200, 100), pos), edges);
    }

    void resizeBandResizesTheWindow_data()
    {
        // For the 600 by 400 window, (-1, -100) is the point (599, 300) in the right band, and
        // (-599, -100) is (1, 300) in the left one.
        QTest::addColumn<QPoint>("grab");  // relative to the bottom right corner
        QTest::addColumn<QPoint>("by");
        // The QRect is only a holder for four differences: its x, y, width and height carry the
        // changes of left, top, right and bottom.
        QTest::addColumn<QRect>("change");  // of left, top, right, bottom
        // The drag also goes 30 pixels down, but an edge follows only its own direction, so the
        // bottom must not move.
        QTest::newRow("right edge") << QPoint(-1, -100) << QPoint(40, 30) << QRect(0, 0, 40, 0);
        QTest::newRow("bottom right corner") << QPoint(-1, -1) << QPoint(40, 30) << QRect(0, 0, 40, 30);
        // Dragging the left edge 25 pixels outwards moves that edge alone. The right edge stays
        // where it was, so the window becomes wider instead of shifting.
        QTest::newRow("left edge") << QPoint(-599, -100) << QPoint(-25, 0) << QRect(-25, 0, 0, 0);
    }

    void resizeBandResizesTheWindow()
    {
        QFETCH(QPoint, grab);
        QFETCH(QPoint, by);
        QFETCH(QRect, change);
        TFWelcome welcome;
        welcome.show();
        welcome.setGeometry(200, 150, 600, 400);
        const QRect before = welcome.geometry();
        const QPoint at = QPoint(before.width(), before.height()) + grab;
        press(&welcome, at);
        dragTo(&welcome, at + by);
        QTest::mouseRelease(&welcome, Qt::LeftButton, {}, at + by);
        const QRect after = welcome.geometry();
        QCOMPARE(after.left() - before.left(), change.x());
        QCOMPARE(after.top() - before.top(), change.y());
        QCOMPARE(after.right() - before.right(), change.width());
        QCOMPARE(after.bottom() - before.bottom(), change.height());
    }

    void resizeBandKeepsTheMinimumSize()
    {
        TFWelcome welcome;
        welcome.show();
        welcome.setGeometry(200, 150, 600, 400);
        const QPoint corner(599, 399);
        press(&welcome, corner);
        // Asks for a size about 1000 pixels smaller each way, which would be negative. The window
        // must stop at its minimum, and its top left corner, opposite the one dragged, must not
        // move.
        dragTo(&welcome, corner - QPoint(1000, 1000));
        QTest::mouseRelease(&welcome, Qt::LeftButton, {}, corner);
        QVERIFY(welcome.width() >= TFWelcome::kMinWidth);
        QVERIFY(welcome.height() >= TFWelcome::kMinHeight);
        QCOMPARE(welcome.geometry().topLeft(), QPoint(200, 150));
    }

    void titleBarMenu()
    {
        QWidget window;
        // The name given here is the object name of the caption label, through which the text is
        // looked up below. The bar is a child of window, which deletes it.
        auto *bar = new TitleBar("LName", &window);
        QMenu menu;
        menu.addAction(u"О программе..."_qs);
        bar->setMenu(&menu);
        auto *button = child<QToolButton>(bar, "NavBtnMenu");
        QCOMPARE(button->menu(), &menu);
        bar->setCaption(u"Тест"_qs);
        QCOMPARE(child<QLabel>(&window, "LName")->text(), u"Тест"_qs);
        int closes = 0;
        // The bar does not close the window itself here; it reports the click by a signal.
        // Counting shows that one click gives exactly one signal.
        QObject::connect(bar, &TitleBar::closeClicked, [&] { ++closes; });
        bar->addButton(TitleBar::Button::Close, "NavBtnClose")->click();
        QCOMPARE(closes, 1);
    }
};

// All three classes need their registration, and the one .moc include at the end covers every
// Q_OBJECT class defined here.
KELVRA_REGISTER_TEST(TestOptionsDialog)
KELVRA_REGISTER_TEST(TestModeDialog)
KELVRA_REGISTER_TEST(TestSmallWindows)
#include "tst_testerwindows_dialogs.moc"
