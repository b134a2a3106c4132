/*
 * Drives a question editor the way an author would, by clicks, keys, menu items and file dialogs,
 * and checks the document, the command states and the RTF that come out. A typical test loads RTF
 * with loadRtf, places the caret or a selection, runs a command by its object name, then reads
 * characters back by position. Commands that ask for a file get their answer from a scripted
 * message service, so the answer has to be queued before the command runs. Bytes returned by rtf()
 * are often loaded again, because stored questions must show the same text and formats. Tests that
 * need files share one temporary directory, while each test builds its own editor.
 */
#include "TestRunner.h"
#include "UiTestHelpers.h"
#include "tst_editor_support.h"

#include "ui/ScriptedMessageService.h"
#include "workshop/QuestionTextEditor.h"
#include "workshop/TextFormatting.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

using namespace editortests;
namespace tf = textformatting;

// Qt Test carries table values as QVariant, so the list kind must be a known meta-type before
// addColumn and QFETCH use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tf::ListKind)

namespace {

// The question editor shown, as in the main window's question panel.
struct ShownEditor {
    // Mouse clicks need laid-out, visible buttons, so the window is shown and exposed before a
    // test body goes on. The width of 640 also matters to toolBarLooksRight, which needs room for
    // the whole tool bar.
    ShownEditor()
    {
        widget.resize(640, 360);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
    // The method is const, yet the caller may change the editor, since only the pointer is read
    // from the widget.
    QTextEdit &edit() const { return *widget.editor(); }

    // Clicks the command's button on `TopicsBar`, or triggers it when it has none there.
    void command(const char *name)
    {
        // The lookup is by object name, so a renamed action fails here with its name in the log,
        // and command returns before using the null pointer.
        QAction *act = action(widget, name);
        QVERIFY2(act, name);
        auto *bar = widget.findChild<QToolBar *>(QStringLiteral("TopicsBar"));
        // widgetForAction returns null for an action that is not on the bar. Clicking the real
        // button, where there is one, also tests that the button is wired to its action and
        // enabled.
        if (QWidget *button = bar->widgetForAction(act))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            act->trigger();
    }

    TQuestionTextEditor widget;
};

// The escapes are Windows-1251 bytes. Positions used throughout the tests follow from this text:
// the first word is 0 to 3, the space is 4, the second word is 5 to 7, and 8 is the end.
const QByteArray kTwoWords = rtfDocument("\\'ee\\'e4\\'e8\\'ed \\'e4\\'e2\\'e0");  // "один два"

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row, so such a pair must be
// renamed together.
class TestQuestionTextEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the full path, ready to be queued as the answer to a file dialog.
    QString fileWith(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        // File names repeat: picture.png is written by three tests and part.rtf once for each of
        // three rows. Removing the old file first means that no earlier content can be mistaken
        // for the new.
        QFile::remove(path);
        writeAll(path, bytes);
        return path;
    }

private Q_SLOTS:
    // Fixes the object names by which the other tests find the bar and its commands, and the order
    // of the buttons. The comparison is exact: a separator is an action too, so adding one would
    // put another entry in the list and fail the test.
    void editorAndToolBarAreNamed()
    {
        TQuestionTextEditor widget;
        QCOMPARE(widget.editor()->objectName(), QStringLiteral("REditor"));
        const auto *bar = widget.findChild<QToolBar *>(QStringLiteral("TopicsBar"));
        QVERIFY(bar);
        QStringList names;
        for (const QAction *act : bar->actions())
            names.append(act->objectName());
        QCOMPARE(names,
                 QStringList({"EditLoadFromFileCmd", "EditSaveToFileCmd", "EditCutCmd", "EditCopyCmd",
                              "EditPasteCmd", "EditLeftCmd", "EditCenterCmd", "EditRightCmd", "EditBold",
                              "EditItalic", "EditUnderline", "EditMarkCmd", "EditNumMarkcmd", "AUnderLine",
                              "AUpperLine", "AIOBitMap", "AIOFile", "AIOOLE"}));
        // The buttons are told apart by their pictures, so a missing icon resource is reported
        // with the name of its command.
        for (const QAction *act : bar->actions())
            QVERIFY2(!act->icon().isNull(), qPrintable(act->objectName()));
    }

    // An empty key sequence states that the command must have no shortcut. The font and select-all
    // commands have no button on the bar, so their captions show in the pop-up menu.
    void commandsHaveTheirCaptionsAndShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("load") << "EditLoadFromFileCmd"
                              << "Загрузить из файла" << QKeySequence();
        QTest::newRow("cut") << "EditCutCmd"
                             << "Вырезать" << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("copy") << "EditCopyCmd"
                              << "Копировать" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("paste") << "EditPasteCmd"
                               << "Вставить" << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("numbering") << "EditNumMarkcmd"
                                   << "Список" << QKeySequence();
        QTest::newRow("subscript") << "AUnderLine"
                                   << "Подстрочный" << QKeySequence();
        QTest::newRow("superscript") << "AUpperLine"
                                     << "Надстрочный" << QKeySequence();
        QTest::newRow("object") << "AIOOLE"
                                << "Объект" << QKeySequence();
        QTest::newRow("font") << "EditFontCmd"
                              << "Шрифт..." << QKeySequence();
        QTest::newRow("select all") << "EditSelectAllCmd"
                                    << "Выделить все" << QKeySequence(Qt::CTRL | Qt::Key_A);
    }

    // Each row gets a new widget that is never shown, since captions and shortcuts can be read
    // without a window.
    void commandsHaveTheirCaptionsAndShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        TQuestionTextEditor widget;
        const QAction *act = action(widget, name.toLatin1().constData());
        QVERIFY(act);
        QCOMPARE(act->text(), caption);
        QCOMPARE(act->toolTip(), caption);
        QCOMPARE(act->shortcut(), shortcut);
    }

    // Compares the captions in order, first of the menu and then of its alignment submenu.
    // selectAllFromThePopUpMenu relies on this order, as it triggers the last item.
    void popUpMenuHoldsItsItems()
    {
        TQuestionTextEditor widget;
        const auto *menu = widget.findChild<QMenu *>(QStringLiteral("EditPopupMenu"));
        QVERIFY(menu);
        QStringList captions;
        for (const QAction *act : menu->actions())
            captions.append(act->text());
        QCOMPARE(captions, QStringList({"Шрифт...", "Выравнивание", "Вырезать", "Копировать", "Вставить",
                                        "Выделить все"}));
        QStringList aligning;
        // The submenu is reached by index 1, the second caption checked above. Its separator has
        // no caption, so a dash stands for it and its place between the alignments and the markers
        // is checked too.
        for (const QAction *act : menu->actions().at(1)->menu()->actions())
            aligning.append(act->isSeparator() ? QStringLiteral("-") : act->text());
        QCOMPARE(aligning, QStringList({"Левое", "По центру", "Правое", "-", "Маркеры"}));
    }

    // An unedited question must give back the very bytes it was loaded from, so that merely
    // viewing it does not rewrite it. Only after typing does rtf() produce new RTF, which is
    // compared by its plain text because its exact form may differ.
    void loadedBytesComeBackUntilTheAuthorEdits()
    {
        ShownEditor shown;
        QSignalSpy edited(&shown.widget, &TQuestionTextEditor::textEdited);
        shown.widget.loadRtf(kTwoWords);
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("один два"));
        QCOMPARE(shown.widget.rtf(), kTwoWords);
        // Loading must not count as an edit: textEdited stays silent here, and the single
        // character typed below raises the count to exactly 1.
        QCOMPARE(edited.count(), 0);

        caretAt(shown.edit(), 8);
        typeText(&shown.edit(), QStringLiteral("!"));
        QCOMPARE(edited.count(), 1);
        const QByteArray written = shown.widget.rtf();
        QVERIFY(written != kTwoWords);
        QCOMPARE(richtext::rtfPlainText(written), QStringLiteral("один два!"));
    }

    // Loads a text first, so that the empty load has something to clear. The result must be no
    // bytes at all, not an RTF document without text.
    void emptyTextGivesAnEmptyEditor()
    {
        TQuestionTextEditor widget;
        widget.loadRtf(kTwoWords);
        widget.loadRtf({});
        QVERIFY(widget.editor()->document()->isEmpty());
        QVERIFY(widget.rtf().isEmpty());
    }

    // Each load starts afresh. Without this, undo could bring text from the previous question into
    // the one now shown, and a leftover selection would be the target of the next command.
    void loadingForgetsUndoAndSelection()
    {
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        caretAt(shown.edit(), 0);
        typeText(&shown.edit(), QStringLiteral("x"));
        select(shown.edit(), 0, 3);
        shown.widget.loadRtf(kTwoWords);
        QVERIFY(!shown.edit().textCursor().hasSelection());
        QVERIFY(!shown.edit().document()->isUndoAvailable());
        QCOMPARE(shown.widget.rtf(), kTwoWords);
    }

    // Moving the caret refreshes the buttons without touching the text.
    void refreshingTheCommandsChangesNothing()
    {
        ShownEditor shown;
        // The space after \b0 ends that control word and the second one is text, so the document
        // reads as three bold letters, a space and a lowered x, five characters in all. Caret 1 is
        // inside the bold word and caret 5 is just after the x.
        const QByteArray rtf = rtfDocument("\\qc \\b \\'e4\\'e2\\'e0\\b0  \\sub x\\nosupersub ");
        shown.widget.loadRtf(rtf);
        caretAt(shown.edit(), 1);
        QVERIFY(action(shown.widget, "EditBold")->isChecked());
        QVERIFY(action(shown.widget, "EditCenterCmd")->isChecked());
        QVERIFY(!action(shown.widget, "EditLeftCmd")->isChecked());
        caretAt(shown.edit(), 5);
        QVERIFY(!action(shown.widget, "EditBold")->isChecked());
        QVERIFY(action(shown.widget, "AUnderLine")->isChecked());
        // Setting a button's checked state must not run its command. If it did, the document would
        // be marked modified and rtf() would no longer return the loaded bytes.
        QVERIFY(!shown.edit().document()->isModified());
        QCOMPARE(shown.widget.rtf(), rtf);
    }

    void justifiedTextChecksNoAlignment()
    {
        ShownEditor shown;
        shown.widget.loadRtf(rtfDocument("\\qj abc"));
        caretAt(shown.edit(), 1);
        // Justified is a fourth alignment with no button of its own, so none of the three may
        // claim it. Choosing one of them must still work from this state.
        for (const char *name : {"EditLeftCmd", "EditCenterCmd", "EditRightCmd"})
            QVERIFY2(!action(shown.widget, name)->isChecked(), name);
        shown.command("EditRightCmd");
        // The masks drop the vertical bits and the absolute flag, so right alignment passes
        // whether or not the editor sets that flag with it.
        QCOMPARE(shown.edit().textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask &
                     ~Qt::AlignAbsolute,
                 Qt::AlignRight);
        QVERIFY(action(shown.widget, "EditRightCmd")->isChecked());
    }

    // Sub- and superscript work on `CurrText`: the selection, else the word at the caret.
    void indexTargetsSelectionOrWord_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<bool>>("lowered");  // per character of "один два"
        const QList<bool> none(8, false);
        QList<bool> secondWord = none;
        // Caret 6 stands inside the second word, so the whole word, characters 5 to 7, is lowered
        // although nothing is selected.
        secondWord[5] = secondWord[6] = secondWord[7] = true;
        QTest::newRow("caret in the word") << 6 << 6 << secondWord;
        QList<bool> twoLetters = none;
        // The end of a selection is exclusive: 1 to 3 covers characters 1 and 2 only, and the rest
        // of that word must stay as it was.
        twoLetters[1] = twoLetters[2] = true;
        QTest::newRow("selection") << 1 << 3 << twoLetters;
    }

    void indexTargetsSelectionOrWord()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<bool>, lowered);
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        // Equal ends, as in the row with 6 and 6, give a caret without a selection.
        select(shown.edit(), from, to);
        shown.command("AUnderLine");
        for (int i = 0; i < lowered.size(); ++i)
            QCOMPARE(formatAt(*shown.edit().document(), i).verticalAlignment() ==
                         QTextCharFormat::AlignSubScript,
                     lowered[i]);
    }

    // Bold works on the selection only; with none, on what is typed next.
    void boldWithoutSelectionBoldsWhatIsTypedNext()
    {
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        caretAt(shown.edit(), 6);
        shown.command("EditBold");
        // Unlike the index commands, bold must not spread to the word around the caret, so the
        // eight existing characters are checked before anything is typed.
        for (int i = 0; i < 8; ++i)
            QVERIFY(formatAt(*shown.edit().document(), i).fontWeight() < QFont::Bold);
        // Typed at position 6, the new letter lands between the first and second letters of the
        // second word and becomes character 6 itself, the one checked for weight below.
        typeText(&shown.edit(), QStringLiteral("ж"));
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("один джва"));
        QCOMPARE(formatAt(*shown.edit().document(), 6).fontWeight(), int(QFont::Bold));
    }

    void styleCommandsToggleTheSelection_data()
    {
        // The property column tells the test which attribute to read back, as each style is held
        // in a different property of the character format.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("property");
        QTest::newRow("bold") << "EditBold" << int(QTextFormat::FontWeight);
        QTest::newRow("italic") << "EditItalic" << int(QTextFormat::FontItalic);
        QTest::newRow("underline") << "EditUnderline" << int(QTextFormat::TextUnderlineStyle);
    }

    void styleCommandsToggleTheSelection()
    {
        QFETCH(QString, name);
        QFETCH(int, property);
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        // Reads the format from the document and not from the button, so the text and the checked
        // state are tested apart.
        auto styled = [&](int position) {
            const QTextCharFormat format = formatAt(*shown.edit().document(), position);
            return property == QTextFormat::FontWeight   ? format.fontWeight() >= QFont::Bold
                   : property == QTextFormat::FontItalic ? format.fontItalic()
                                                         : format.fontUnderline();
        };
        select(shown.edit(), 5, 8);
        shown.command(name.toLatin1().constData());
        QVERIFY(styled(6));
        QVERIFY(!styled(1));
        QVERIFY(action(shown.widget, name.toLatin1().constData())->isChecked());
        // The same command again must undo the style. This also needs the selection to survive the
        // first click, since nothing selects the word again.
        shown.command(name.toLatin1().constData());
        QVERIFY(!styled(6));
    }

    // Takes one word through three clicks: lowered, then raised by the other command, then back to
    // normal by repeating that command. The second step must also uncheck the first button,
    // although that button was not clicked.
    void subscriptAndSuperscriptExcludeEachOther()
    {
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        caretAt(shown.edit(), 6);
        shown.command("AUnderLine");
        QCOMPARE(formatAt(*shown.edit().document(), 6).verticalAlignment(), QTextCharFormat::AlignSubScript);
        shown.command("AUpperLine");
        QCOMPARE(formatAt(*shown.edit().document(), 6).verticalAlignment(),
                 QTextCharFormat::AlignSuperScript);
        QVERIFY(action(shown.widget, "AUpperLine")->isChecked());
        QVERIFY(!action(shown.widget, "AUnderLine")->isChecked());
        shown.command("AUpperLine");
        QCOMPARE(formatAt(*shown.edit().document(), 6).verticalAlignment(), QTextCharFormat::AlignNormal);
    }

    // A command turns its own kind of list off and turns plain text or the other command's kind
    // into its own. Lettered lists are the special case: they belong to neither button, and either
    // command removes them.
    void listCommandsFollowTheirRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("command");
        QTest::addColumn<tf::ListKind>("after");
        const QByteArray plain = "abc";
        const QByteArray bullets = "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-360\\li720 abc";
        const QByteArray numbers = "{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 abc";
        const QByteArray letters = "{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta)}}\\fi-360\\li720 abc";
        QTest::newRow("no list, markers") << plain << "EditMarkCmd" << tf::ListKind::Bullets;
        QTest::newRow("numbers, markers") << numbers << "EditMarkCmd" << tf::ListKind::Bullets;
        QTest::newRow("bullets, markers") << bullets << "EditMarkCmd" << tf::ListKind::None;
        QTest::newRow("letters, markers") << letters << "EditMarkCmd" << tf::ListKind::None;
        QTest::newRow("no list, numbering") << plain << "EditNumMarkcmd" << tf::ListKind::Numbers;
        QTest::newRow("bullets, numbering") << bullets << "EditNumMarkcmd" << tf::ListKind::Numbers;
        QTest::newRow("numbers, numbering") << numbers << "EditNumMarkcmd" << tf::ListKind::None;
        QTest::newRow("letters, numbering") << letters << "EditNumMarkcmd" << tf::ListKind::None;
    }

    void listCommandsFollowTheirRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, command);
        QFETCH(tf::ListKind, after);
        ShownEditor shown;
        shown.widget.loadRtf(rtfDocument(body));
        caretAt(shown.edit(), 1);
        shown.command(command.toLatin1().constData());
        QCOMPARE(tf::listKindAt(shown.edit()), after);
        // When no list is left, both comparisons expect an unchecked button, so at most one of the
        // two is ever checked.
        QCOMPARE(action(shown.widget, "EditMarkCmd")->isChecked(), after == tf::ListKind::Bullets);
        QCOMPARE(action(shown.widget, "EditNumMarkcmd")->isChecked(), after == tf::ListKind::Numbers);
        // Markers and numbers belong to the list format and must not turn up as characters in the
        // text.
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("abc"));
    }

    // What the author builds with the commands is what the next loadRtf shows.
    void editedTextSurvivesWritingAndLoading()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        select(shown.edit(), 5, 8);
        shown.command("EditBold");
        // Drops the selection before Return is pressed; otherwise the new line would replace the
        // bold word. The item is then typed into a second block, and the marker command affects
        // that block only.
        caretAt(shown.edit(), 8);
        QTest::keyClick(&shown.edit(), Qt::Key_Return);
        typeText(&shown.edit(), QStringLiteral("пункт"));
        shown.command("EditMarkCmd");
        msgs->queueFile(fileWith(QStringLiteral("picture.png"), pngBytes(sampleImage())));
        shown.command("AIOBitMap");

        // A second editor shares nothing with the first except the bytes, so what it shows must
        // have come through the RTF.
        TQuestionTextEditor again;
        again.loadRtf(shown.widget.rtf());
        const QTextDocument &doc = *again.editor()->document();
        QCOMPARE(doc.blockCount(), 2);
        QCOMPARE(doc.firstBlock().text(), QStringLiteral("один два"));
        QVERIFY(formatAt(doc, 1).fontWeight() < QFont::Bold);
        QCOMPARE(formatAt(doc, 6).fontWeight(), int(QFont::Bold));
        const QTextBlock item = doc.lastBlock();
        QVERIFY(item.textList());
        QCOMPARE(item.textList()->format().style(), QTextListFormat::ListDisc);
        const QList<QTextImageFormat> pictures = images(doc);
        QCOMPARE(pictures.size(), 1);
        // The sample picture is 12 by 8, and its size has to come back unscaled.
        QCOMPARE(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(12, 8));
        QCOMPARE(msgs->unexpected(), 0);
    }

    void pictureGoesThroughTheClipboard()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        // Puts known text on the clipboard, so that the checks below can tell that the command
        // replaced it with the picture.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        select(shown.edit(), 5, 8);
        msgs->queueFile(fileWith(QStringLiteral("picture.png"), pngBytes(sampleImage())));
        shown.command("AIOBitMap");

        QCOMPARE(msgs->boxes().size(), 1);
        QVERIFY(msgs->boxes()[0].text.startsWith(QStringLiteral("Все файлы|*.*|")));
        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(clip->hasImage());
        QVERIFY(clip->text() != QStringLiteral("прежнее"));
        QCOMPARE(qvariant_cast<QImage>(clip->imageData()).size(), QSize(12, 8));
        QCOMPARE(images(*shown.edit().document()).size(), 1);
        // In plain text a picture counts as one object replacement character. It stands where the
        // selected word was, so the space at position 4 remains before it.
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("один ") + QChar::ObjectReplacementCharacter);
    }

    void fileThatIsNoPictureIsReported()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        // The extension suits a picture but the content does not, so the failure shows only on
        // reading. Two boxes follow: the file dialog, then a message that names the file.
        msgs->queueFile(fileWith(QStringLiteral("notes.png"), "not a picture"));
        shown.command("AIOBitMap");
        QCOMPARE(msgs->boxes().size(), 2);
        QVERIFY(msgs->boxes()[1].text.contains(QStringLiteral("notes.png")));
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("один два"));
        QVERIFY(!shown.edit().document()->isModified());
    }

    void fileGoesInPlaceOfTheSelection_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("bold");
        // The three contents spell the same word and are stored under the same .rtf name, so the
        // command has to go by the content and not the extension. The Windows-1251 bytes are not
        // valid UTF-8, since c2 cannot be followed by f1, which lets the two plain encodings be
        // told apart.
        QTest::newRow("rich text") << rtfDocument("\\b \\'c2\\'f1\\'f2\\'e0\\'e2\\'ea\\'e0") << true;
        QTest::newRow("plain text, Windows-1251") << QByteArray("\xc2\xf1\xf2\xe0\xe2\xea\xe0") << false;
        QTest::newRow("plain text, UTF-8") << QStringLiteral("Вставка").toUtf8() << false;
    }

    // Inserted text stays when the question is stored and shown again.
    void fileGoesInPlaceOfTheSelection()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, bold);
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        select(shown.edit(), 0, 4);
        msgs->queueFile(fileWith(QStringLiteral("part.rtf"), content));
        shown.command("AIOFile");
        QCOMPARE(msgs->boxes()[0].caption, QStringLiteral("Загрузка даных вопроса"));
        QCOMPARE(msgs->boxes()[0].text, QStringLiteral("rtf|*.rtf|Произвольный формат|*.*"));
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("Вставка два"));

        const QByteArray stored = shown.widget.rtf();
        // Another text is loaded in between, so that the final check can pass only if the inserted
        // word is in the stored bytes.
        shown.widget.loadRtf(rtfDocument("x"));
        shown.widget.loadRtf(stored);
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("Вставка два"));
        QCOMPARE(formatAt(*shown.edit().document(), 0).fontWeight() >= QFont::Bold, bold);
    }

    void objectKeepsItsFileThroughSaveAndLoad()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        caretAt(shown.edit(), 4);
        // The length is given explicitly because byte 12 is zero, where a C string would end. Such
        // bytes show that the object's content is kept as binary data and not as text.
        const QByteArray content("PK\x03\x04 binary \x00\xff data", 20);
        msgs->queueFile(fileWith(QStringLiteral("архив.zip"), content));
        shown.command("AIOOLE");
        QCOMPARE(msgs->boxes()[0].kind, ui::ScriptedMessageService::Kind::OpenFile);

        const QList<QTextImageFormat> shownObjects = images(*shown.edit().document());
        QCOMPARE(shownObjects.size(), 1);
        QVERIFY(richtext::isEmbeddedObject(shownObjects[0]));
        const QByteArray saved = shown.widget.rtf();
        QVERIFY(saved.contains("{\\object\\objemb{\\*\\objclass Package}"));
        QVERIFY(saved.contains("{\\result{\\pict"));

        TQuestionTextEditor again;
        again.loadRtf(saved);
        again.editor()->document()->setModified(true);  // as if edited: written anew
        // With the loaded bytes out of use, equality means that writing a loaded object gives the
        // same RTF as writing it the first time, so repeated saving does not alter the question.
        QCOMPARE(again.rtf(), saved);
        const QList<QTextImageFormat> objects = images(*again.editor()->document());
        QCOMPARE(objects.size(), 1);
        // The original file name and bytes are unpacked from the data kept on the image format,
        // which is what makes the object more than its picture.
        const auto file = richtext::packagedFile(objects[0].property(richtext::ObjectData).toByteArray());
        QVERIFY(file.has_value());
        QCOMPARE(file->label, QStringLiteral("архив.zip"));
        QCOMPARE(file->data, content);
    }

    void pictureFileAsObjectShowsThePicture()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        msgs->queueFile(fileWith(QStringLiteral("picture.png"), pngBytes(sampleImage())));
        shown.command("AIOOLE");
        const QList<QTextImageFormat> objects = images(*shown.edit().document());
        QCOMPARE(objects.size(), 1);
        // An embedded picture file is shown as the picture itself, at its own 12 by 8 size, yet
        // the next check requires it to remain an object that carries its file.
        QCOMPARE(QSizeF(objects[0].width(), objects[0].height()), QSizeF(12, 8));
        QVERIFY(richtext::isEmbeddedObject(objects[0]));
    }

    void doubleClickOnAnObjectOffersItsFile()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(rtfDocument(""));
        const QByteArray content("embedded\x00content", 16);
        msgs->queueFile(fileWith(QStringLiteral("data.bin"), content));
        shown.command("AIOOLE");
        const QString target = freshPath(m_dir, "saved.bin");
        // Queued only after the insert command has taken the first answer; this one is for the
        // save dialog that the double click opens.
        msgs->queueFile(target);
        // The text was empty, so the object is at position 0, where a new cursor on the document
        // starts. The cursor's rectangle marks the object's left edge, and the 4 pixels added
        // below move the click onto the object.
        const QRect objectRect = shown.edit().cursorRect(QTextCursor(shown.edit().document()));
        QTest::mouseDClick(shown.edit().viewport(), Qt::LeftButton, {}, objectRect.center() + QPoint(4, 0));
        QCOMPARE(msgs->boxes().size(), 2);
        QCOMPARE(msgs->boxes()[1].kind, ui::ScriptedMessageService::Kind::SaveFile);
        QCOMPARE(readAll(target), content);
    }

    void loadAndSaveCommandsWorkOnTheWholeText()
    {
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        QSignalSpy edited(&shown.widget, &TQuestionTextEditor::textEdited);
        shown.widget.loadRtf(kTwoWords);
        // The selection is there to be ignored: this command replaces the whole text, whereas
        // AIOFile replaces only what is selected.
        select(shown.edit(), 0, 4);
        msgs->queueFile(fileWith(QStringLiteral("whole.rtf"), rtfDocument("\\'ed\\'ee\\'e2\\'fb\\'e9")));
        shown.command("EditLoadFromFileCmd");
        QCOMPARE(shown.edit().toPlainText(), QStringLiteral("новый"));
        // Loading through the command is the author's own change and must be signalled, unlike
        // loadRtf, which is silent. The exact number of signals is left open.
        QVERIFY(edited.count() > 0);
        QCOMPARE(richtext::rtfPlainText(shown.widget.rtf()), QStringLiteral("новый"));

        const QString target = freshPath(m_dir, "question.rtf");
        msgs->queueFile(target);
        shown.command("EditSaveToFileCmd");
        QCOMPARE(msgs->boxes()[1].caption, QStringLiteral("Сохранение даных вопроса"));
        QCOMPARE(readAll(target), shown.widget.rtf());
    }

    void cancelledDialogsChangeNothing_data()
    {
        QTest::addColumn<QString>("command");
        // These are the commands that open a file dialog. The command name serves as the row name
        // too, so a failure shows which one it was.
        for (const char *name :
             {"EditLoadFromFileCmd", "EditSaveToFileCmd", "AIOBitMap", "AIOFile", "AIOOLE"})
            QTest::newRow(name) << name;
    }

    void cancelledDialogsChangeNothing()
    {
        QFETCH(QString, command);
        ui::ScopedScriptedMessages msgs;
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        // An empty optional is the answer of a cancelled dialog. The count of one box then shows
        // that cancelling brings up no error message, and the unchanged bytes show that it is not
        // taken for an edit.
        msgs->queueFile(std::nullopt);
        shown.command(command.toLatin1().constData());
        QCOMPARE(msgs->boxes().size(), 1);
        QCOMPARE(shown.widget.rtf(), kTwoWords);
    }

    // The main window's "new question" has Ctrl+A too; in the editor, selecting all wins.
    void ctrlASelectsAllInTheEditor()
    {
        QWidget window;
        auto *newQuestion = new QAction(&window);
        newQuestion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        // Adding the action to the window makes its shortcut active there, so both uses of Ctrl+A
        // compete while the editor has the focus.
        window.addAction(newQuestion);
        QSignalSpy triggered(newQuestion, &QAction::triggered);
        auto *widget = new TQuestionTextEditor(&window);
        window.resize(500, 300);
        widget->resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Shortcuts depend on the active window and the focused widget, so both are set before the
        // key is sent.
        window.activateWindow();
        widget->loadRtf(kTwoWords);
        widget->editor()->setFocus();
        caretAt(*widget->editor(), 2);

        QTest::keyClick(widget->editor(), Qt::Key_A, Qt::ControlModifier);
        const QTextCursor cursor = widget->editor()->textCursor();
        QCOMPARE(cursor.selectionStart(), 0);
        QCOMPARE(cursor.selectionEnd(), 8);
        // A zero count alone would prove little, because two actions with an ambiguous shortcut
        // are both left untriggered. Together with the selection from 0 to 8 it shows that the
        // editor took the key.
        QCOMPARE(triggered.count(), 0);
    }

    void fontDialogSetsTheFontOfTheWord()
    {
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        caretAt(shown.edit(), 6);
        // The handler must be set before the command is triggered, because the modal dialog blocks
        // the test until it is closed. It picks a font and accepts in the user's place.
        onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<QFontDialog *>(modal);
            QVERIFY(dialog);
            QFont font(QStringLiteral("Courier New"));
            font.setPointSize(16);
            font.setItalic(true);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        action(shown.widget, "EditFontCmd")->trigger();
        const QTextCharFormat word = formatAt(*shown.edit().document(), 6);
        QCOMPARE(word.fontPointSize(), 16.0);
        QVERIFY(word.fontItalic());
        // With no selection the font goes to the word at the caret; the first word must keep its
        // own.
        QVERIFY(!formatAt(*shown.edit().document(), 1).fontItalic());
    }

    void selectAllFromThePopUpMenu()
    {
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        caretAt(shown.edit(), 3);
        const auto *menu = shown.widget.findChild<QMenu *>(QStringLiteral("EditPopupMenu"));
        menu->actions().last()->trigger();
        QCOMPARE(shown.edit().textCursor().selectedText(), QStringLiteral("один два"));
    }

    void toolBarLooksRight()
    {
        ShownEditor shown;
        shown.widget.loadRtf(kTwoWords);
        const QImage image = shown.widget.grab().toImage();
        QVERIFY(!image.isNull());
        // The picture is saved for viewing by eye. The result of saving is not checked, so it does
        // not decide the test.
        image.save(QDir::temp().filePath(QStringLiteral("kelvra-question-editor.png")));
        const auto *bar = shown.widget.findChild<QToolBar *>(QStringLiteral("TopicsBar"));
        // Every command's button fits on the bar: none is pushed into the overflow menu.
        for (QAction *act : bar->actions())
            QVERIFY2(bar->widgetForAction(act)->isVisible(), qPrintable(act->objectName()));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it; without that include the class's meta-object code would be missing at link time.
KELVRA_REGISTER_TEST(TestQuestionTextEditor)
#include "tst_editor_question.moc"
