/*
 * Builds a rich-text editor with two tool bars and keeps the controls and the text in step in both
 * directions. A click or a chosen value goes through a small apply step to the shared formatting
 * functions, which change the text at the cursor or selection. In return, cursor, selection and
 * format signals make the controls show what is at the cursor, under an updating flag that stops
 * this display from being applied as a new format. The bars must be built before the first
 * refresh, since refreshing uses their controls. Loading and saving work on the same document, and
 * undo, redo and paste availability is refreshed separately.
 */
#include "workshop/RtfEditorFrame.h"

#include "common/Cp1251.h"
#include "common/InstallLayout.h"
#include "richtext/RichText.h"
#include "ui/MessageService.h"
#include "workshop/ColorMenu.h"
#include "workshop/EditorIcons.h"
#include "workshop/RichEdit.h"
#include "workshop/TextFormatting.h"
#include "workshop/core/Messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFontComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using editoricons::Glyph;
namespace tf = textformatting;

namespace {

constexpr int kTextMargin = 6;

// The values serve as button ids in the alignment group, so they must stay distinct and must not
// be -1, which QButtonGroup reserves for ids it assigns itself.
enum AlignmentTag { TagLeft = 0, TagRight = 1, TagCenter = 2, TagJustify = 3 };

// The horizontal mask also contains the AlignAbsolute bit, which has to go before the comparison:
// right plus absolute is 0x12, becomes 0x2 and matches AlignRight. Alignments with no case of
// their own, including an unset 0, count as left, so the result is an id that has a button.
int tagOf(Qt::Alignment alignment)
{
    switch (int(alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute)) {
    case Qt::AlignRight:
        return TagRight;
    case Qt::AlignHCenter:
        return TagCenter;
    case Qt::AlignJustify:
        return TagJustify;
    default:
        return TagLeft;
    }
}

Qt::Alignment alignmentOf(int tag)
{
    switch (tag) {
    case TagRight:
        return Qt::AlignRight;
    case TagCenter:
        return Qt::AlignHCenter;
    case TagJustify:
        return Qt::AlignJustify;
    default:
        return Qt::AlignLeft;
    }
}

// Only the ending decides, in any letter case: "a.TXT" is a text file, while "a.txt.rtf" and a
// bare "a" are not.
bool isTextFile(const QString &path)
{
    return path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
}

}  // namespace

struct TRTFEditor::Private {
    TRichEdit *editor = nullptr;
    // Matters most for the font size box, whose valueChanged also fires when code sets the value;
    // the clicked signals of the buttons come only from clicks.
    bool updating = false;  // the buttons are being refreshed: they change nothing

    QToolButton *cut = nullptr;
    QToolButton *copy = nullptr;
    QToolButton *paste = nullptr;
    QToolButton *undo = nullptr;
    QToolButton *redo = nullptr;
    QButtonGroup *alignment = nullptr;
    QToolButton *bullets = nullptr;
    QToolButton *superscript = nullptr;
    QToolButton *subscript = nullptr;
    QFontComboBox *fontName = nullptr;
    QSpinBox *fontSize = nullptr;
    QToolButton *bold = nullptr;
    QToolButton *italic = nullptr;
    QToolButton *underline = nullptr;
    // Both colour menus are kept because applyColour asks the menu that was used to turn the
    // chosen entry into a colour.
    TColorMenu *fontColours = nullptr;
    TColorMenu *backgroundColours = nullptr;
    QToolButton *object = nullptr;
    // Set to the OLE object action while the format bar is built and replaced by insertAndRepeat,
    // so it is not null once a click can arrive.
    QAction *repeatedInsertion = nullptr;  // what a click on `ObjectBtn` does

    QToolBar *fileBar = nullptr;
    QToolBar *formatBar = nullptr;

    QToolButton *button(QToolBar *bar, const char *name, const QString &caption, const QString &hint,
                        Glyph glyph, bool checkable = false)
    {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint.isEmpty() ? caption : hint);
        b->setStatusTip(b->toolTip());
        b->setIcon(editoricons::icon(glyph));
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        // Without this a click could take the keyboard focus away from the text, and the author
        // would have to click back into it before typing on.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    }
};

TRTFEditor::TRTFEditor(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->editor = new TRichEdit(this);
    d->editor->setObjectName(QStringLiteral("Editor"));
    d->editor->setOpensLinks(true);
    // Tab is typed into the text instead of moving to the next control.
    d->editor->setTabChangesFocus(false);
    // Some room between the text and the frame; the document keeps it through every load.
    d->editor->document()->setDocumentMargin(kTextMargin);
    d->fileBar = new QToolBar(this);
    d->fileBar->setObjectName(QStringLiteral("JvToolBar1"));
    d->formatBar = new QToolBar(this);
    d->formatBar->setObjectName(QStringLiteral("JvToolBar2"));
    for (QToolBar *bar : {d->fileBar, d->formatBar})
        bar->setIconSize(QSize(16, 16));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->fileBar);
    layout->addWidget(d->formatBar);
    layout->addWidget(d->editor);
    // Both builders add to bars created above and connect to the editor, so they cannot run
    // earlier. The signals below are connected after them because refreshButtons and refreshUndo
    // use the buttons without a null check.
    buildFileBar();
    buildFormatBar();

    QTextDocument *doc = d->editor->document();
    connect(d->editor, &QTextEdit::cursorPositionChanged, this, [this] { refreshButtons(); });
    connect(d->editor, &QTextEdit::selectionChanged, this, [this] { refreshButtons(); });
    // Pressing bold with nothing selected changes the format for the next typing but moves no
    // cursor, so the two signals above would miss it.
    connect(d->editor, &QTextEdit::currentCharFormatChanged, this, [this] { refreshButtons(); });
    connect(d->editor, &QTextEdit::textChanged, this, [this] { refreshUndo(); });
    connect(doc, &QTextDocument::undoAvailable, this, [this] { refreshUndo(); });
    connect(doc, &QTextDocument::redoAvailable, this, [this] { refreshUndo(); });
    // The clipboard outlives this widget; passing this as the context ends the connection when the
    // widget is destroyed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { refreshPaste(); });
    // No signal has arrived yet, so the first state of the buttons is set by hand.
    refreshButtons();
    refreshUndo();
    refreshPaste();
}

// Defined here, where Private is a complete type, because destroying d needs its full definition.
TRTFEditor::~TRTFEditor() = default;

void TRTFEditor::buildFileBar()
{
    QToolBar *bar = d->fileBar;
    QTextEdit *edit = d->editor;
    connect(d->button(bar, "OpenBtn", QStringLiteral("Открыть"), QStringLiteral("Открыть существующий файл"),
                      Glyph::Open),
            &QToolButton::clicked, this, [this] { openFile(); });
    connect(d->button(bar, "SaveBtn", QStringLiteral("Сохранить"), QStringLiteral("Сохранить текст в файл"),
                      Glyph::Save),
            &QToolButton::clicked, this, [this] { saveFile(); });
    bar->addSeparator();
    d->cut = d->button(bar, "CutBtn", QStringLiteral("Вырезать"), QStringLiteral("Вырезать отмеченный текст"),
                       Glyph::Cut);
    d->copy = d->button(bar, "CopyBtn", QStringLiteral("Копировать"),
                        QStringLiteral("Копировать отмеченный текст"), Glyph::Copy);
    d->paste = d->button(bar, "PasteBtn", QStringLiteral("Вставить"),
                         QStringLiteral("Вставить отмеченный текст"), Glyph::Paste);
    connect(d->cut, &QToolButton::clicked, edit, &QTextEdit::cut);
    connect(d->copy, &QToolButton::clicked, edit, &QTextEdit::copy);
    connect(d->paste, &QToolButton::clicked, edit, &QTextEdit::paste);
    bar->addSeparator();
    d->undo = d->button(bar, "UndoBtn", QStringLiteral("Шаг назад"), QStringLiteral("Отменить действие"),
                        Glyph::Undo);
    d->redo = d->button(bar, "RedoBtn", QStringLiteral("Шаг вперед"), QStringLiteral("Вернуть действие"),
                        Glyph::Redo);
    connect(d->undo, &QToolButton::clicked, edit, &QTextEdit::undo);
    connect(d->redo, &QToolButton::clicked, edit, &QTextEdit::redo);
    bar->addSeparator();
    // A button group is exclusive by default: checking one alignment releases the other three,
    // which refreshButtons relies on as well.
    d->alignment = new QButtonGroup(this);
    d->alignment->addButton(d->button(bar, "LeftBtn", QStringLiteral("Слева"), {}, Glyph::AlignLeft, true),
                            TagLeft);
    d->alignment->addButton(
        d->button(bar, "CenterBtn", QStringLiteral("По центру"), {}, Glyph::AlignCenter, true), TagCenter);
    d->alignment->addButton(d->button(bar, "RightBtn", QStringLiteral("Справа"), {}, Glyph::AlignRight, true),
                            TagRight);
    d->alignment->addButton(
        d->button(bar, "JustifyBtn", QStringLiteral("По ширине"), {}, Glyph::AlignJustify, true), TagJustify);
    connect(d->alignment, &QButtonGroup::idClicked, this, [this](int tag) {
        if (!d->updating)
            tf::setAlignment(*d->editor, alignmentOf(tag));
    });
    bar->addSeparator();
    d->bullets = d->button(bar, "BulletsBtn", QStringLiteral("Список"), QStringLiteral("Маркированый список"),
                           Glyph::Bullets, true);
    connect(d->bullets, &QToolButton::clicked, this, [this](bool down) {
        if (!d->updating)
            tf::setBullets(*d->editor, down);
    });
    bar->addSeparator();
    d->superscript =
        d->button(bar, "SuperscriptBtn", QStringLiteral("Верхний индекс"), {}, Glyph::Superscript, true);
    d->subscript =
        d->button(bar, "SubscriptBtn", QStringLiteral("Нижний индекс"), {}, Glyph::Subscript, true);
    // A group that may have none down: pressing one lets the other up.
    connect(d->superscript, &QToolButton::clicked, this, [this](bool down) {
        // The other button has to come up before applyVertical reads both. With superscript still
        // down, pressing subscript would apply superscript, because that one is tested first.
        // setChecked does not emit clicked, so the two handlers do not call each other.
        if (down)
            d->subscript->setChecked(false);
        applyVertical();
    });
    connect(d->subscript, &QToolButton::clicked, this, [this](bool down) {
        if (down)
            d->superscript->setChecked(false);
        applyVertical();
    });
}

void TRTFEditor::buildFormatBar()
{
    QToolBar *bar = d->formatBar;
    d->fontName = new QFontComboBox(bar);
    d->fontName->setObjectName(QStringLiteral("FontName"));
    bar->addWidget(d->fontName);
    // textActivated comes from the user's choice only, so the name that refreshButtons writes into
    // the box is not applied to the text.
    connect(d->fontName, &QComboBox::textActivated, this, [this](const QString &family) {
        if (!d->updating && !family.isEmpty())
            tf::setFontFamily(*d->editor, family);
    });
    d->fontSize = new QSpinBox(bar);
    d->fontSize->setObjectName(QStringLiteral("FontSize"));
    d->fontSize->setRange(0, 9999);
    // The value is reported when typing is finished, not at each key: entering 12 does not set the
    // text to size 1 on the way.
    d->fontSize->setKeyboardTracking(false);
    bar->addWidget(d->fontSize);
    connect(d->fontSize, &QSpinBox::valueChanged, this, [this](int size) { applyFontSize(size); });
    bar->addSeparator();

    // Connects a checkable button to one character property. The format starts empty and receives
    // just that property, so merging it leaves the rest of the selection's formatting alone. The
    // setter is captured by value, as the connection outlives this function.
    auto style = [this](QToolButton *button, auto set) {
        connect(button, &QToolButton::clicked, this, [this, set](bool down) {
            if (d->updating)
                return;
            QTextCharFormat format;
            set(format, down);
            tf::mergeCurrText(*d->editor, format);
        });
    };
    d->bold = d->button(bar, "BoldBtn", QStringLiteral("Жирный"), {}, Glyph::Bold, true);
    d->italic = d->button(bar, "ItalicBtn", QStringLiteral("Курсив"), {}, Glyph::Italic, true);
    d->underline = d->button(bar, "UnderlineBtn", QStringLiteral("Подчеркнутый"), {}, Glyph::Underline, true);
    style(d->bold,
          [](QTextCharFormat &f, bool down) { f.setFontWeight(down ? QFont::Bold : QFont::Normal); });
    style(d->italic, [](QTextCharFormat &f, bool down) { f.setFontItalic(down); });
    style(d->underline, [](QTextCharFormat &f, bool down) { f.setFontUnderline(down); });
    bar->addSeparator();

    QToolButton *colour = d->button(bar, "ColorBtn", QStringLiteral("Цвет шрифта"), {}, Glyph::TextColour);
    QToolButton *background =
        d->button(bar, "BackgroundBtn", QStringLiteral("Цвет фона"), {}, Glyph::Background);
    d->fontColours = new TColorMenu(TColorMenu::Kind::Font, colour);
    d->fontColours->setObjectName(QStringLiteral("ColorMenu"));
    d->backgroundColours = new TColorMenu(TColorMenu::Kind::Background, background);
    d->backgroundColours->setObjectName(QStringLiteral("BackgroundMenu"));
    for (auto [button, menu, isBackground] :
         {std::tuple{colour, d->fontColours, false}, std::tuple{background, d->backgroundColours, true}}) {
        button->setMenu(menu);
        // The whole button opens the menu, so it has no click action of its own to connect.
        button->setPopupMode(QToolButton::InstantPopup);
        const int property = isBackground ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
        // The mark is worked out each time the menu opens, as the cursor may have moved since. A
        // missing brush is passed on as no colour; reading it directly would give black, as if
        // black had been chosen.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, property] {
            const QTextCharFormat format = tf::currTextFormat(*d->editor);
            menu->checkColour(format.hasProperty(property)
                                  ? std::optional<QColor>(format.brushProperty(property).color())
                                  : std::nullopt);
        });
        connect(menu, &TColorMenu::entryChosen, this,
                [this, isBackground](int entry) { applyColour(isBackground, entry); });
    }
    bar->addSeparator();

    d->object = d->button(bar, "ObjectBtn", QStringLiteral("Объект"), QStringLiteral("Вставить объект"),
                          Glyph::Object);
    // The button has two parts: the arrow opens the menu, and the button itself emits clicked,
    // which repeats the last kind of insertion.
    d->object->setPopupMode(QToolButton::MenuButtonPopup);
    // setMenu does not take ownership; the menu is deleted with the button because the button is
    // its parent.
    auto *insertions = new QMenu(d->object);
    insertions->setObjectName(QStringLiteral("ObjectMenu"));
    QAction *picture = insertions->addAction(editoricons::icon(Glyph::Picture), QStringLiteral("Картинка"));
    picture->setObjectName(QStringLiteral("InsertPicture"));
    QAction *file = insertions->addAction(editoricons::icon(Glyph::File), QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("InsertFile"));
    QAction *object = insertions->addAction(editoricons::icon(Glyph::Object), QStringLiteral("OLE-объект"));
    object->setObjectName(QStringLiteral("InsertObject"));
    d->object->setMenu(insertions);
    d->repeatedInsertion = object;
    connect(picture, &QAction::triggered, this, [this, picture] {
        tf::insertPictureFromDialog(*d->editor, tf::pictureFilter());
        insertAndRepeat(picture, true);
    });
    connect(file, &QAction::triggered, this, [this, file] {
        tf::insertFileFromDialog(*d->editor, creatorText("sOpenTitle"), creatorText("sDocumentFilter"));
        insertAndRepeat(file, true);
    });
    // The object entry becomes the repeated one only if its dialog function returns true, whereas
    // picture and file take that place whenever they have run.
    connect(object, &QAction::triggered, this,
            [this, object] { insertAndRepeat(object, tf::insertObjectFromDialog(*d->editor)); });
    connect(d->object, &QToolButton::clicked, this, [this] { d->repeatedInsertion->trigger(); });
}

// The explicit refreshes bring the buttons up to date with the new text without depending on which
// signals the load happens to emit.
void TRTFEditor::loadRtf(const QByteArray &rtf)
{
    d->editor->loadRtf(rtf);
    refreshButtons();
    refreshUndo();
}

QByteArray TRTFEditor::rtf() const
{
    // A text the author emptied is stored as no text at all.
    if (d->editor->changedSinceLoad() && d->editor->document()->isEmpty())
        return {};
    return d->editor->rtf();
}

QTextEdit *TRTFEditor::editor() const
{
    return d->editor;
}

void TRTFEditor::refreshButtons()
{
    // Stays set until the last control is filled. Without it, setting the size box would call
    // applyFontSize and rewrite the text merely because the cursor moved: text of 10.5 points
    // shows as 11 and would become 11.
    d->updating = true;
    const QTextEdit &edit = *d->editor;
    const QTextCharFormat format = tf::currTextFormat(edit);
    // Only a weight of at least Bold presses the button: 700 and 900 do, a half-bold 600 does not.
    d->bold->setChecked(format.fontWeight() >= QFont::Bold);
    d->italic->setChecked(format.fontItalic());
    d->underline->setChecked(format.fontUnderline());
    const tf::Vertical vertical = tf::verticalOf(format);
    d->superscript->setChecked(vertical == tf::Vertical::Superscript);
    d->subscript->setChecked(vertical == tf::Vertical::Subscript);
    // Text may carry only some font attributes; the missing ones come from the document's default
    // font, so the boxes show the font that is actually in effect.
    const QFont font = format.font().resolve(edit.document()->defaultFont());
    d->fontSize->setValue(qRound(font.pointSizeF()));
    // The first family of the list is shown; if the list is empty, the single family name stands
    // in.
    d->fontName->setEditText(font.families().value(0, font.family()));
    // tagOf returns one of the four ids added in buildFileBar, so button() finds a button here. A
    // new tag would need a button too.
    d->alignment->button(tagOf(edit.textCursor().blockFormat().alignment()))->setChecked(true);
    d->bullets->setChecked(tf::listKindAt(edit) == tf::ListKind::Bullets);
    const bool selected = edit.textCursor().hasSelection();
    d->copy->setEnabled(selected);
    d->cut->setEnabled(selected);
    d->updating = false;
}

void TRTFEditor::refreshUndo()
{
    const QTextDocument &doc = *d->editor->document();
    d->undo->setEnabled(doc.isUndoAvailable());
    d->redo->setEnabled(doc.isRedoAvailable());
}

void TRTFEditor::refreshPaste()
{
    // canPaste looks at the clipboard through the editor's own test of its data, so RTF and
    // pictures enable the button too.
    d->paste->setEnabled(d->editor->canPaste());
}

// Runs for each new value of the size box. A size with no applicable counterpart leaves the text
// unchanged, and one that is adjusted is written back to the box before it is applied.
void TRTFEditor::applyFontSize(int size)
{
    if (d->updating)
        return;
    const std::optional<int> applied = tf::applicableFontSize(size);
    if (!applied)
        return;
    if (*applied != size) {
        // Without the blocker the corrected value would emit valueChanged and enter this function
        // a second time.
        const QSignalBlocker blocker(d->fontSize);
        d->fontSize->setValue(*applied);
    }
    tf::setFontPointSize(*d->editor, *applied);
}

void TRTFEditor::applyVertical()
{
    if (d->updating)
        return;
    // At most one of the two buttons is down at this point, and with both up the text returns to
    // the normal line.
    tf::setVertical(*d->editor, d->superscript->isChecked() ? tf::Vertical::Superscript
                                : d->subscript->isChecked() ? tf::Vertical::Subscript
                                                            : tf::Vertical::Normal);
}

void TRTFEditor::applyColour(bool background, int entry)
{
    const int property = background ? QTextFormat::BackgroundBrush : QTextFormat::ForegroundBrush;
    // Automatic means having no colour property at all. Merging can add or replace properties but
    // not remove them, so this entry needs a call of its own and must return before the menu is
    // asked for a colour.
    if (entry == TColorMenu::kAutomatic) {
        tf::clearCurrTextProperty(*d->editor, property);
        return;
    }
    const TColorMenu *menu = background ? d->backgroundColours : d->fontColours;
    QTextCharFormat format;
    format.setProperty(property, QBrush(menu->colour(entry)));
    tf::mergeCurrText(*d->editor, format);
}

// Makes the given action the one a plain click on the object button repeats, and shows its icon
// there so that the author sees what the click will do. A failed insertion leaves the earlier
// choice in place.
void TRTFEditor::insertAndRepeat(QAction *insertion, bool inserted)
{
    if (!inserted)
        return;
    d->repeatedInsertion = insertion;
    d->object->setIcon(insertion->icon());
}

void TRTFEditor::openFile()
{
    const std::optional<QString> path = ui::messages().askOpenFile(creatorText("sOpenTitle"), creatorText("sDocumentFilter"),
                                                                   layout::dataFolder());
    // A cancelled dialog or an unreadable file ends here or just below, before the present text is
    // touched.
    if (!path)
        return;
    const std::optional<QByteArray> content = tf::readFileOrSay(*path);
    if (!content)
        return;
    tf::loadFileText(*d->editor, *content);
    d->editor->setFocus();
    // Filling the document may mark it as modified, so the mark is cleared after loading, not
    // before.
    d->editor->document()->setModified(false);
    refreshUndo();
}

void TRTFEditor::saveFile()
{
    const std::optional<QString> path =
        ui::messages().askSaveFile(creatorText("sSaveAsTitle"), creatorText("sDocumentFilter"), QStringLiteral("rtf"),
                                   layout::dataFolder());
    if (path) {
        const QTextDocument &doc = *d->editor->document();
        // The document is written directly, not through rtf(), so even an untouched text is saved
        // as newly written RTF. A .txt path gets the plain text in code page 1251, without
        // formatting or pictures.
        const QByteArray bytes =
            isTextFile(*path) ? cp1251::fromUnicode(richtext::plainText(doc)) : richtext::writeRtf(doc);
        // The modified mark goes only after a successful write, so a failed one leaves the text
        // marked. The editor's own changed-since-load flag is separate and stays as it is.
        if (tf::writeFileOrSay(*path, bytes))
            d->editor->document()->setModified(false);
        refreshUndo();
    }
    // Reached after a cancelled dialog as well, so the author can go on typing either way.
    d->editor->setFocus();
}
