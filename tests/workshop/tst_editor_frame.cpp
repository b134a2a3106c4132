/*
 * Tests the rich-text editing frame and the window that holds it. Most frame cases build a
 * ShownFrame, which shows the frame and loads a two-word text, then click tool buttons or pick
 * colours and look at the character formats in the document. Without a selection, font and colour
 * commands act on the word at the caret; with one, they act on exactly the selected characters.
 * The window cases follow a text from Load() through editing to text(), which gives back RTF.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"
#include "tst_editor_support.h"

#include "ui/Language.h"
#include "ui/ScriptedMessageService.h"
#include "ui/UrlOpener.h"
#include "workshop/ColorMenu.h"
#include "workshop/EditorWindow.h"
#include "workshop/RtfEditorFrame.h"
#include "workshop/TextFormatting.h"

#include <QClipboard>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSpinBox>
#include <QTextFrame>
#include <QToolBar>
#include <QToolButton>

using namespace editortests;

namespace {

// The escapes are Windows-1251 bytes. The positions used throughout follow from this text: the
// first word is 0 to 3, the space 4, the second word 5 to 7, and 8 is the end.
const QByteArray kTwoWords = rtfDocument("\\'ee\\'e4\\'e8\\'ed \\'e4\\'e2\\'e0");  // "один два"

// Holds a frame that is really on screen, since mouse clicks, focus and cursor rectangles need an
// exposed window. Each test makes its own, so undo history and formats start afresh.
struct ShownFrame {
    ShownFrame()
    {
        frame.resize(760, 400);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.loadRtf(kTwoWords);
    }
    QTextEdit &edit() const { return *frame.editor(); }
    QToolButton *button(const char *name) const
    {
        return frame.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    void click(const char *name) const
    {
        QToolButton *b = button(name);
        QVERIFY2(b, name);
        // The click lands near the left edge because some of these buttons carry a menu. In the
        // middle or further right it could hit the arrow and open the menu, where the button's own
        // action is wanted.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    // Gives null when the button's menu is of another class, as qobject_cast does.
    TColorMenu *colourMenu(const char *button) const
    {
        return qobject_cast<TColorMenu *>(this->button(button)->menu());
    }
    // Opens the menu as the button does and picks the entry with the caption.
    void chooseColour(const char *buttonName, const QString &caption) const
    {
        TColorMenu *menu = colourMenu(buttonName);
        // The frame updates the checked entry on this signal. Emitting it by hand does that
        // without popping up a menu, which would wait for input.
        Q_EMIT menu->aboutToShow();
        for (QAction *entry : menu->actions())
            if (entry->text() == caption)
                entry->trigger();
    }

    TRTFEditor frame;
};

}  // namespace

class TestRtfEditorFrame : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void buttonsHaveTheirCaptionsAndHints_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        const QString one = QStringLiteral("JvToolBar1");
        const QString two = QStringLiteral("JvToolBar2");
        QTest::newRow("open") << one << "OpenBtn"
                              << "Открыть"
                              << "Открыть существующий файл";
        QTest::newRow("save") << one << "SaveBtn"
                              << "Сохранить"
                              << "Сохранить текст в файл";
        QTest::newRow("cut") << one << "CutBtn"
                             << "Вырезать"
                             << "Вырезать отмеченный текст";
        QTest::newRow("paste") << one << "PasteBtn"
                               << "Вставить"
                               << "Вставить отмеченный текст";
        QTest::newRow("undo") << one << "UndoBtn"
                              << "Шаг назад"
                              << "Отменить действие";
        QTest::newRow("redo") << one << "RedoBtn"
                              << "Шаг вперед"
                              << "Вернуть действие";
        QTest::newRow("justify") << one << "JustifyBtn"
                                 << "По ширине"
                                 << "По ширине";
        QTest::newRow("bullets") << one << "BulletsBtn"
                                 << "Список"
                                 << "Маркированый список";
        QTest::newRow("superscript") << one << "SuperscriptBtn"
                                     << "Верхний индекс"
                                     << "Верхний индекс";
        QTest::newRow("bold") << two << "BoldBtn"
                              << "Жирный"
                              << "Жирный";
        QTest::newRow("colour") << two << "ColorBtn"
                                << "Цвет шрифта"
                                << "Цвет шрифта";
        QTest::newRow("background") << two << "BackgroundBtn"
                                    << "Цвет фона"
                                    << "Цвет фона";
        QTest::newRow("object") << two << "ObjectBtn"
                                << "Объект"
                                << "Вставить объект";
    }

    void buttonsHaveTheirCaptionsAndHints()
    {
        // The button is searched for below its toolbar, not below the frame, so a button placed on
        // the other bar fails the test.
        QFETCH(QString, bar);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TRTFEditor frame;
        QCOMPARE(frame.editor()->objectName(), QStringLiteral("Editor"));
        const auto *toolBar = frame.findChild<QToolBar *>(bar);
        QVERIFY(toolBar);
        const auto *button = toolBar->findChild<QToolButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), hint);
        QVERIFY(!button->icon().isNull());
    }

    // Text without a font of its own shows, and is written, in the default font.
    void fontFieldsShowTheDefaultFontOfAnEmptyText()
    {
        // Nothing is loaded here, so the fields show what the frame sets up by itself.
        TRTFEditor frame;
        QCOMPARE(frame.findChild<QFontComboBox *>(QStringLiteral("FontName"))->currentText(),
                 QStringLiteral("Arial"));
        QCOMPARE(frame.findChild<QSpinBox *>(QStringLiteral("FontSize"))->value(), 10);
    }

    void colourMenusHoldSeventeenEntries()
    {
        TRTFEditor frame;
        for (const char *name : {"ColorBtn", "BackgroundBtn"}) {
            const auto *menu = qobject_cast<TColorMenu *>(frame.findChild<QToolButton *>(name)->menu());
            QVERIFY(menu);
            const QList<QAction *> entries = menu->actions();
            // Sixteen colours and, as the last entry, Automatic at index 16. The index of an entry
            // is also the argument of colour(), so 9 is red in both lists.
            QCOMPARE(entries.size(), 17);
            QCOMPARE(entries.first()->text(), QStringLiteral("Black"));
            QCOMPARE(entries[9]->text(), QStringLiteral("Red"));
            QCOMPARE(entries.last()->text(), QStringLiteral("Automatic"));
            QCOMPARE(menu->colour(9), QColor(0xFF, 0, 0));
            QCOMPARE(menu->colour(13), QColor(0xFF, 0, 0xFF));
            QVERIFY(!entries[9]->icon().isNull());
        }
    }

    // The colour names are reached by a language file, for each menu on its own.
    void colourNamesAreTranslatable()
    {
        QWidget window;
        // The window's name is the first part of the translation keys below. The frame is created
        // as its child, which makes the window its owner.
        window.setObjectName(QStringLiteral("FEditor"));
        auto *frame = new TRTFEditor(&window);
        ui::TLanguage language;
        // Each key changes a different entry of one menu. The checks then look at both entries in
        // both menus, so a caption that leaked into the other menu would be noticed.
        QVERIFY(language.Apply(QStringLiteral("FEditor.ColorMenu.clRed.Caption"), QStringLiteral("Красный")));
        QVERIFY(language.Apply(QStringLiteral("FEditor.BackgroundMenu.clAutomatic.Caption"), QStringLiteral("Авто")));
        const QList<QAction *> font = qobject_cast<QMenu *>(frame->findChild<QToolButton *>("ColorBtn")->menu())->actions();
        const QList<QAction *> background =
            qobject_cast<QMenu *>(frame->findChild<QToolButton *>("BackgroundBtn")->menu())->actions();
        QCOMPARE(font[9]->text(), QStringLiteral("Красный"));
        QCOMPARE(background[9]->text(), QStringLiteral("Red"));
        QCOMPARE(background.last()->text(), QStringLiteral("Авто"));
        QCOMPARE(font.last()->text(), QStringLiteral("Automatic"));
    }

    void redColoursTheWordAtTheCaret()
    {
        ShownFrame shown;
        // Position 6 lies inside the second word and nothing is selected, so the colour must cover
        // the whole word, 5 to 7.
        caretAt(shown.edit(), 6);
        shown.chooseColour("ColorBtn", QStringLiteral("Red"));
        const QTextDocument &doc = *shown.edit().document();
        for (int i = 5; i < 8; ++i)
            QCOMPARE(formatAt(doc, i).foreground().color(), QColor(Qt::red));
        // The property must be absent, not merely black: text without a colour of its own has no
        // foreground brush at all.
        QVERIFY(!formatAt(doc, 1).hasProperty(QTextFormat::ForegroundBrush));
        // Widening the caret to a word is internal to the command; the user's caret may not turn
        // into a selection.
        QVERIFY(!shown.edit().textCursor().hasSelection());

        // Opening the menu again checks the colour of the word; the other word has none.
        Q_EMIT shown.colourMenu("ColorBtn")->aboutToShow();
        // 9 is the index of Red in the menu. For the word without a colour, the same refresh has
        // to arrive at the Automatic entry.
        QCOMPARE(shown.colourMenu("ColorBtn")->checkedEntry(), 9);
        caretAt(shown.edit(), 1);
        Q_EMIT shown.colourMenu("ColorBtn")->aboutToShow();
        QCOMPARE(shown.colourMenu("ColorBtn")->checkedEntry(), TColorMenu::kAutomatic);
    }

    void automaticTakesTheColourOff_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("property");
        QTest::newRow("font") << "ColorBtn" << int(QTextFormat::ForegroundBrush);
        QTest::newRow("background") << "BackgroundBtn" << int(QTextFormat::BackgroundBrush);
    }

    void automaticTakesTheColourOff()
    {
        QFETCH(QString, button);
        QFETCH(int, property);
        ShownFrame shown;
        const QByteArray name = button.toLatin1();
        // Yellow goes on 0 to 7, bold on 5 to 7, and then Automatic on 3 to 6, as the end of a
        // selection is not included. That leaves the colour on 0 to 2 and on 7. The last range
        // crosses both the word boundary and the edge of the bold run, so the command has to
        // handle several formats in one selection.
        select(shown.edit(), 0, 8);
        shown.chooseColour(name.constData(), QStringLiteral("Yellow"));
        QCOMPARE(formatAt(*shown.edit().document(), 6).brushProperty(property).color(), QColor(Qt::yellow));
        select(shown.edit(), 5, 8);
        shown.click("BoldBtn");
        select(shown.edit(), 3, 7);
        shown.chooseColour(name.constData(), QStringLiteral("Automatic"));
        const QTextDocument &doc = *shown.edit().document();
        QVERIFY(doc.toPlainText().startsWith(QStringLiteral("один два")));
        // The neighbours on both sides, 2 and 7, must keep the property: with a selection the
        // command may not widen to whole words.
        QVERIFY(formatAt(doc, 2).hasProperty(property));
        for (int i = 3; i < 7; ++i)
            QVERIFY(!formatAt(doc, i).hasProperty(property));
        QVERIFY(formatAt(doc, 7).hasProperty(property));
        QCOMPARE(formatAt(doc, 6).fontWeight(), int(QFont::Bold));  // other properties stay
    }

    void fontSizeIsClamped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");
        QTest::addColumn<double>("applied");  // 0: nothing applied
        // 100 is the largest size: 150 typed shows and applies 100.
        QTest::newRow("150") << "150" << 100 << 100.0;
        QTest::newRow("100") << "100" << 100 << 100.0;
        QTest::newRow("14") << "14" << 14 << 14.0;
        // Zero stays in the field but is not applied; the word keeps the 10 points it was loaded
        // with.
        QTest::newRow("0") << "0" << 0 << 0.0;
    }

    void fontSizeIsClamped()
    {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        QFETCH(double, applied);
        ShownFrame frame;
        caretAt(frame.edit(), 6);
        auto *size = frame.frame.findChild<QSpinBox *>(QStringLiteral("FontSize"));
        size->setFocus();
        // With the old number selected, the typed digits replace it and are not added to it.
        size->findChild<QLineEdit *>()->selectAll();
        QTest::keyClicks(size, typed);
        // The size is applied on Enter, once the whole number has been typed.
        QTest::keyClick(size, Qt::Key_Return);
        QCOMPARE(size->value(), shown);
        const QTextCharFormat format = formatAt(*frame.edit().document(), 6);
        if (applied > 0)
            QCOMPARE(format.fontPointSize(), applied);
        else
            QCOMPARE(format.fontPointSize(), 10.0);  // as loaded: \fs20
        // The first word is checked as well, since the size belongs only to the word at the caret.
        QCOMPARE(formatAt(*frame.edit().document(), 1).fontPointSize(), 10.0);
    }

    void fontNameAppliesToTheWord()
    {
        ShownFrame shown;
        // The caret is in the first word this time, so character 1 must change and character 6
        // must not.
        caretAt(shown.edit(), 2);
        auto *name = shown.frame.findChild<QFontComboBox *>(QStringLiteral("FontName"));
        name->setFocus();
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), QStringLiteral("Courier New"));
        QTest::keyClick(name->lineEdit(), Qt::Key_Return);
        // fontFamilies() holds a list; the chosen font has to be its first entry.
        QCOMPARE(formatAt(*shown.edit().document(), 1).fontFamilies().toStringList().value(0),
                 QStringLiteral("Courier New"));
        QVERIFY(formatAt(*shown.edit().document(), 6).fontFamilies().toStringList().value(0) !=
                QStringLiteral("Courier New"));
    }

    void selectionRefreshesTheButtons()
    {
        ShownFrame shown;
        // The text has four characters in a centred paragraph: 0 is plain, 1 is bold at 14 points
        // (\fs counts half points, so 28), 2 is a space at 10 points, and 3 is a superscript
        // digit. The first of the two spaces after \fs20 only ends the control word.
        shown.frame.loadRtf(rtfDocument("\\qc \\'e0\\b\\fs28 \\'e1\\b0\\fs20  \\super 2\\nosupersub "));
        // A caret without a selection: there is nothing to copy or cut, while the paragraph's
        // alignment can already be shown.
        caretAt(shown.edit(), 1);
        QVERIFY(!shown.button("CopyBtn")->isEnabled());
        QVERIFY(!shown.button("CutBtn")->isEnabled());
        QVERIFY(shown.button("CenterBtn")->isChecked());
        // Covers character 1 alone, so the fields show one clear format: bold, 14 points.
        select(shown.edit(), 1, 2);
        QVERIFY(shown.button("BoldBtn")->isChecked());
        QCOMPARE(shown.frame.findChild<QSpinBox *>(QStringLiteral("FontSize"))->value(), 14);
        QCOMPARE(shown.frame.findChild<QFontComboBox *>(QStringLiteral("FontName"))->currentText(),
                 QStringLiteral("Arial"));
        QVERIFY(shown.button("CopyBtn")->isEnabled());
        QVERIFY(shown.button("CutBtn")->isEnabled());
        select(shown.edit(), 3, 4);
        QVERIFY(shown.button("SuperscriptBtn")->isChecked());
        QVERIFY(!shown.button("BoldBtn")->isChecked());
        // Setting buttons and fields to match the selection must not feed back into the text as a
        // format change.
        QVERIFY(!shown.edit().document()->isModified());
    }

    void subscriptThenSuperscriptLeavesSuperscript()
    {
        ShownFrame shown;
        caretAt(shown.edit(), 6);
        shown.click("SubscriptBtn");
        QCOMPARE(formatAt(*shown.edit().document(), 6).verticalAlignment(), QTextCharFormat::AlignSubScript);
        // The two buttons share one property, the vertical alignment, so the second replaces the
        // first. One more click on the active button returns the word to normal.
        shown.click("SuperscriptBtn");
        QCOMPARE(formatAt(*shown.edit().document(), 6).verticalAlignment(),
                 QTextCharFormat::AlignSuperScript);
        QVERIFY(shown.button("SuperscriptBtn")->isChecked());
        QVERIFY(!shown.button("SubscriptBtn")->isChecked());
        shown.click("SuperscriptBtn");
        QCOMPARE(formatAt(*shown.edit().document(), 6).verticalAlignment(), QTextCharFormat::AlignNormal);
        QVERIFY(!shown.button("SuperscriptBtn")->isChecked());
        QVERIFY(!shown.button("SubscriptBtn")->isChecked());
    }

    void alignmentButtonsSetTheParagraph_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("alignment");
        QTest::newRow("centre") << "CenterBtn" << int(Qt::AlignHCenter);
        QTest::newRow("right") << "RightBtn" << int(Qt::AlignRight);
        QTest::newRow("justify") << "JustifyBtn" << int(Qt::AlignJustify);
    }

    void alignmentButtonsSetTheParagraph()
    {
        QFETCH(QString, button);
        QFETCH(int, alignment);
        ShownFrame shown;
        caretAt(shown.edit(), 2);
        shown.click(button.toLatin1().constData());
        // The masks drop the vertical flags and AlignAbsolute, which may be set along with the
        // direction and would spoil the comparison.
        QCOMPARE(int(shown.edit().textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask &
                     ~Qt::AlignAbsolute),
                 alignment);
        QVERIFY(shown.button(button.toLatin1().constData())->isChecked());
        // The left button has to go off when another is chosen, since a paragraph has one
        // alignment.
        QVERIFY(!shown.button("LeftBtn")->isChecked());
    }

    void bulletsButtonTurnsBulletsOnAndOff()
    {
        ShownFrame shown;
        caretAt(shown.edit(), 2);
        shown.click("BulletsBtn");
        // Asked of the text itself and not of the button, so a button that only looks pressed does
        // not pass.
        QCOMPARE(textformatting::listKindAt(shown.edit()), textformatting::ListKind::Bullets);
        shown.click("BulletsBtn");
        QCOMPARE(textformatting::listKindAt(shown.edit()), textformatting::ListKind::None);
        QVERIFY(!shown.button("BulletsBtn")->isChecked());
    }

    void undoAndRedoFollowTheHistory()
    {
        ShownFrame shown;
        // Loading a text leaves no step behind: the user cannot undo back to an empty editor.
        QVERIFY(!shown.button("UndoBtn")->isEnabled());
        QVERIFY(!shown.button("RedoBtn")->isEnabled());
        caretAt(shown.edit(), 8);
        typeText(&shown.edit(), QStringLiteral("ё"));
        QVERIFY(shown.button("UndoBtn")->isEnabled());
        shown.click("UndoBtn");
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("один два"));
        // The typed letter was the only step, so a single undo uses up the history and opens the
        // way for redo.
        QVERIFY(!shown.button("UndoBtn")->isEnabled());
        QVERIFY(shown.button("RedoBtn")->isEnabled());
        shown.click("RedoBtn");
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("один дваё"));
    }

    void pasteFollowsTheClipboard()
    {
        ShownFrame shown;
        // The clipboard is shared by all tests in the process, so it is emptied first to have a
        // known start.
        QGuiApplication::clipboard()->clear();
        QVERIFY(!shown.button("PasteBtn")->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
        // No click or caret movement comes in between; the button has to react to the clipboard's
        // own change.
        QVERIFY(shown.button("PasteBtn")->isEnabled());
    }

    // Copying writes RTF along, so a picture pasted into another text is that picture.
    void copiedPictureIsPastedElsewhere()
    {
        ShownFrame source;
        caretAt(source.edit(), 4);
        // The picture takes position 4 as a single character and pushes the space to 5. Selecting
        // 3 to 6 therefore copies the last letter of the first word, the picture and the space.
        textformatting::insertImage(source.edit(), sampleImage());
        select(source.edit(), 3, 6);
        source.click("CopyBtn");
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));

        // A second frame has a document of its own, so the picture's data must travel through the
        // clipboard; a name that only the source document can resolve would not do.
        ShownFrame target;
        caretAt(target.edit(), 0);
        target.click("PasteBtn");
        QCOMPARE(target.edit().toPlainText(),
                 QStringLiteral("н") + QChar::ObjectReplacementCharacter + QStringLiteral(" один два"));
        const QList<QTextImageFormat> pictures = images(*target.edit().document());
        QCOMPARE(pictures.size(), 1);
        // The resource may be stored as a QImage or as encoded bytes, so both forms are turned
        // into an image before its size and first pixel are compared.
        const QVariant resource =
            target.edit().document()->resource(QTextDocument::ImageResource, QUrl(pictures[0].name()));
        const QImage pasted = resource.typeId() == QMetaType::QImage
                                  ? resource.value<QImage>()
                                  : QImage::fromData(resource.toByteArray());
        QCOMPARE(pasted.size(), QSize(12, 8));
        QCOMPARE(pasted.pixel(0, 0), qRgb(255, 0, 0));
    }

    void objectButtonRepeatsTheLastInsertion()
    {
        ui::ScopedScriptedMessages msgs;
        ShownFrame shown;
        // Before anything has been inserted, the button opens the object dialog. It is cancelled
        // here, so this attempt must not count as an insertion.
        msgs->queueFile(std::nullopt);
        shown.click("ObjectBtn");
        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Вставка объекта"));

        const QString picture = m_dir.filePath(QStringLiteral("picture.png"));
        writeAll(picture, pngBytes(sampleImage()));
        msgs->queueFile(picture);
        QAction *insertPicture = shown.frame.findChild<QAction *>(QStringLiteral("InsertPicture"));
        insertPicture->trigger();
        QCOMPARE(images(*shown.edit().document()).size(), 1);
        // Copies of a QIcon share their cache key, so equal keys mean that the button has taken
        // over the icon of the last action used.
        QCOMPARE(shown.button("ObjectBtn")->icon().cacheKey(), insertPicture->icon().cacheKey());
        msgs->queueFile(picture);
        shown.click("ObjectBtn");
        // The boxes so far are the cancelled object dialog, the picture dialog of the menu action,
        // and the one the button opened by itself. The filter of the third shows that it asked for
        // pictures again.
        QCOMPARE(msgs->boxes().size(), 3);
        QCOMPARE(msgs->boxes()[2].text, textformatting::pictureFilter());
        QCOMPARE(images(*shown.edit().document()).size(), 2);
        // Embedded objects also appear as images in the document, so counting images is not enough
        // to tell a picture from an object.
        QVERIFY(!richtext::isEmbeddedObject(images(*shown.edit().document())[1]));
    }

    void openReplacesTheTextAndSaveWritesIt()
    {
        ui::ScopedScriptedMessages msgs;
        ShownFrame shown;
        const QString source = m_dir.filePath(QStringLiteral("welcome.rtf"));
        writeAll(source, rtfDocument("\\'ef\\'f0\\'e8\\'e2\\'e5\\'f2"));
        // The answer is queued before the click, because the file dialog opens while the click is
        // being handled.
        msgs->queueFile(source);
        shown.click("OpenBtn");
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("привет"));
        // A text just read from a file equals that file, so it counts as unchanged; the same holds
        // after saving, further down.
        QVERIFY(!shown.edit().document()->isModified());
        QVERIFY(shown.edit().hasFocus());
        QCOMPARE(richtext::rtfPlainText(shown.frame.rtf()), QStringLiteral("привет"));

        caretAt(shown.edit(), 6);
        typeText(&shown.edit(), QStringLiteral("!"));
        const QString target = freshPath(m_dir, "saved.rtf");
        msgs->queueFile(target);
        shown.click("SaveBtn");
        // Box 0 was the open dialog. The kind tells a save dialog from a second open dialog, which
        // a mere count could not.
        QCOMPARE(msgs->boxes()[1].kind, ui::ScriptedMessageService::Kind::SaveFile);
        QCOMPARE(richtext::rtfPlainText(readAll(target)), QStringLiteral("привет!"));
        QVERIFY(!shown.edit().document()->isModified());
    }

    void clickOnALinkOpensIt()
    {
        QList<QUrl> opened;
        // Replaces the opener for the whole process, so no browser starts. The former one is
        // returned and kept for restoring.
        const ui::UrlOpener previous = ui::setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        ShownFrame shown;
        shown.frame.loadRtf(
            rtfDocument("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/\"}}{\\fldrslt{link}}}"));
        QTextCursor inLink(shown.edit().document());
        // Position 2 is in the middle of the word "link". cursorRect() gives viewport coordinates,
        // so the click goes to the viewport.
        inLink.setPosition(2);
        const QPoint at = shown.edit().cursorRect(inLink).center();
        QTest::mouseClick(shown.edit().viewport(), Qt::LeftButton, {}, at);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave an opener that refers to the local list.
        ui::setUrlOpener(previous);
        QCOMPARE(opened, QList<QUrl>({QUrl(QStringLiteral("https://example.org/"))}));
    }

    void textKeepsItsMarginThroughLoading()
    {
        ShownFrame shown;
        // The margin is a property of the document's root frame, which loading could reset. This
        // is the second load, after the one in ShownFrame.
        shown.frame.loadRtf(rtfDocument("abc"));
        const QTextFrameFormat root = shown.edit().document()->rootFrame()->frameFormat();
        QCOMPARE(root.leftMargin(), 6.0);
        QCOMPARE(root.rightMargin(), 6.0);
    }

    void frameLooksRight()
    {
        ShownFrame shown;
        const QImage image = shown.frame.grab().toImage();
        QVERIFY(!image.isNull());
        // Leaves a picture in the temporary folder for looking at by eye; the next run overwrites
        // it.
        image.save(QDir::temp().filePath(QStringLiteral("kelvra-frame.png")));
        // A toolbar hides buttons that do not fit and moves them behind an extension arrow, so
        // this checks that the bars have room at a width of 760.
        for (const char *name : {"ObjectBtn", "BackgroundBtn", "JustifyBtn", "SubscriptBtn"})
            QVERIFY2(shown.button(name)->isVisible(), name);
    }
};

// Covers the window around the frame: Load() takes a text, text() gives the result, and between
// them the user edits in the same QTextEdit that the frame tests use.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowIsNamed()
    {
        TFEditor window;
        QCOMPARE(window.objectName(), QStringLiteral("FEditor"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Редактор"));
        QVERIFY(window.frame());
        QCOMPARE(window.frame()->editor()->objectName(), QStringLiteral("Editor"));
    }

    void untouchedTextComesBackAsLoaded()
    {
        TFEditor window;
        window.Load(kTwoWords);
        QCOMPARE(window.frame()->editor()->toPlainText(), QStringLiteral("один два"));
        // An unedited text is compared byte for byte. Writing it anew from the document could
        // yield different RTF for the same content, so viewing alone must not change what is
        // stored.
        QCOMPARE(window.text(), kTwoWords);
    }

    void loadEmptiesTextUndoAndSelection()
    {
        TFEditor window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Load(kTwoWords);
        QTextEdit &edit = *window.frame()->editor();
        // Typing creates an undo step and the selection covers 0 to 2; the second Load() has to
        // clear both, or undo could bring back parts of the former text.
        caretAt(edit, 8);
        typeText(&edit, QStringLiteral("!"));
        select(edit, 0, 3);
        window.Load(rtfDocument("x"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("x"));
        QVERIFY(!edit.textCursor().hasSelection());
        QVERIFY(!edit.document()->isUndoAvailable());
        QVERIFY(!window.findChild<QToolButton *>(QStringLiteral("UndoBtn"))->isEnabled());
    }

    void editedTextIsWrittenAsRtf()
    {
        TFEditor window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Load(kTwoWords);
        QTextEdit &edit = *window.frame()->editor();
        caretAt(edit, 0);
        typeText(&edit, QStringLiteral("Добро пожаловать: "));
        const QByteArray text = window.text();
        // After an edit the RTF is written from the document, so only its opening and its plain
        // text are compared, not its bytes.
        QVERIFY(text.startsWith("{\\rtf1"));
        QCOMPARE(richtext::rtfPlainText(text), QStringLiteral("Добро пожаловать: один два"));
    }

    // An emptied text stores nothing, so that no empty welcome window is shown.
    void emptiedTextIsStoredEmpty()
    {
        TFEditor window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Load(kTwoWords);
        QTextEdit &edit = *window.frame()->editor();
        edit.selectAll();
        // Deleting by key is an edit like any other, yet the result is no bytes at all and not an
        // RTF shell without text.
        QTest::keyClick(&edit, Qt::Key_Delete);
        QVERIFY(window.text().isEmpty());
        // Empty input goes in and comes out the same way, so a stored empty text can be opened
        // again.
        window.Load({});
        QVERIFY(window.text().isEmpty());
    }

    void closingAfterExecGivesTheText()
    {
        TFEditor window;
        window.Load(kTwoWords);
        onNextModal([](QWidget *modal) {
            auto *editor = qobject_cast<TFEditor *>(modal);
            QVERIFY(editor);
            QTextEdit &edit = *editor->frame()->editor();
            caretAt(edit, 8);
            typeText(&edit, QStringLiteral("?"));
            // Closing the window is what ends exec(). There is no separate confirmation: the text
            // typed before closing is kept and can be read from the window afterwards.
            editor->close();
        });
        window.exec();
        QCOMPARE(richtext::rtfPlainText(window.text()), QStringLiteral("один два?"));
    }
};

// Both classes are registered on their own. As they declare Q_OBJECT in a .cpp, their moc output
// has to be included at the end of this same file.
KELVRA_REGISTER_TEST(TestRtfEditorFrame)
KELVRA_REGISTER_TEST(TestEditorWindow)
#include "tst_editor_frame.moc"
