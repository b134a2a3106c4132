/*
 * Puts a formatting toolbar and a context menu around a rich text editor for a question's text.
 * Each command is a QAction that changes the editor and then calls refreshCommands, which sets the
 * check marks from the text at the cursor; cursor, selection and format changes lead there too.
 * The text, not the button, is thus the source of truth. The updating flag keeps commands from
 * running during a refresh. RTF goes in through loadRtf and out through rtf, and textEdited passes
 * on the inner editor's signal of the same name.
 */
#include "workshop/QuestionTextEditor.h"

#include "richtext/RichText.h"
#include "workshop/EditorIcons.h"
#include "workshop/RichEdit.h"
#include "workshop/TextFormatting.h"
#include "workshop/core/Messages.h"
#include "ui/MessageService.h"

#include <QActionGroup>
#include <QFontDialog>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

using editoricons::Glyph;
namespace tf = textformatting;

// State shared by the commands and refreshCommands. The pointers don't own anything: the widgets
// and actions are children of the editor widget and Qt deletes them with it.
struct TQuestionTextEditor::Private {
    TRichEdit *editor = nullptr;
    QToolBar *bar = nullptr;
    QMenu *popup = nullptr;
    bool updating = false;  // the buttons are being refreshed: commands do nothing

    // Kept because refreshCommands sets their check marks. Commands without a check mark, such as
    // cut or load, stay local to the constructor.
    QAction *left = nullptr;
    QAction *center = nullptr;
    QAction *right = nullptr;
    QAction *bold = nullptr;
    QAction *italic = nullptr;
    QAction *underline = nullptr;
    QAction *bullets = nullptr;
    QAction *numbering = nullptr;
    QAction *subscript = nullptr;
    QAction *superscript = nullptr;
};

TQuestionTextEditor::TQuestionTextEditor(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->editor = new TRichEdit(this);
    d->editor->setObjectName(QStringLiteral("REditor"));
    // Tab goes into the text instead of moving the focus to the next widget.
    d->editor->setTabChangesFocus(false);
    d->bar = new QToolBar(this);
    d->bar->setObjectName(QStringLiteral("TopicsBar"));
    d->bar->setIconSize(QSize(16, 16));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->bar);
    layout->addWidget(d->editor);

    // The editor's shortcuts belong to the editor: while it has the focus they win over the
    // main window's (Ctrl+A there makes a new question).
    auto command = [this](const char *name, const QString &caption, auto handler, Glyph glyph,
                          const QKeySequence &shortcut = {}, bool checkable = false) {
        auto *action = new QAction(editoricons::icon(glyph), caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(caption);
        action->setStatusTip(caption);
        action->setCheckable(checkable);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            // A shortcut of this kind works only through a widget that holds the action and has
            // the focus, so the action must be added to the editor itself, not just to the
            // toolbar.
            action->setShortcutContext(Qt::WidgetShortcut);
            d->editor->addAction(action);
        }
        // A click flips a checkable button before the handler runs. The refresh afterwards puts
        // the mark back in line with the text, whatever the handler did.
        connect(action, &QAction::triggered, this, [this, handler] {
            if (d->updating)
                return;
            handler();
            refreshCommands();
        });
        return action;
    };
    // The handlers capture this plain pointer. That holds because the editor and the actions have
    // the same parent and go away with it.
    QTextEdit *edit = d->editor;

    QAction *load = command(
        "EditLoadFromFileCmd", QStringLiteral("Загрузить из файла"), [this] { loadFromFile(); }, Glyph::Open);
    QAction *save = command(
        "EditSaveToFileCmd", QStringLiteral("Сохранить в файл"), [this] { saveToFile(); }, Glyph::Save);
    QAction *cut = command(
        "EditCutCmd", QStringLiteral("Вырезать"), [edit] { edit->cut(); }, Glyph::Cut,
        QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction *copy = command(
        "EditCopyCmd", QStringLiteral("Копировать"), [edit] { edit->copy(); }, Glyph::Copy,
        QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction *paste = command(
        "EditPasteCmd", QStringLiteral("Вставить"), [edit] { edit->paste(); }, Glyph::Paste,
        QKeySequence(Qt::CTRL | Qt::Key_V));
    d->left = command(
        "EditLeftCmd", QStringLiteral("Левое"), [edit] { tf::setAlignment(*edit, Qt::AlignLeft); },
        Glyph::AlignLeft, {}, true);
    d->center = command(
        "EditCenterCmd", QStringLiteral("По центру"), [edit] { tf::setAlignment(*edit, Qt::AlignHCenter); },
        Glyph::AlignCenter, {}, true);
    d->right = command(
        "EditRightCmd", QStringLiteral("Правое"), [edit] { tf::setAlignment(*edit, Qt::AlignRight); },
        Glyph::AlignRight, {}, true);
    auto *alignment = new QActionGroup(this);
    // Lets none of the three be checked, which justified text needs. Clicking the checked one
    // unchecks it for a moment; the refresh after the command checks it again.
    alignment->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction *action : {d->left, d->center, d->right})
        alignment->addAction(action);
    // Bold, italic and underline work on the selection, or on what is typed next.
    auto style = [edit](auto set) {
        // Starts empty, so the merge changes just the one property that is set. A selection with
        // mixed fonts or sizes keeps them when it is made bold.
        QTextCharFormat format;
        set(format);
        edit->mergeCurrentCharFormat(format);
    };
    d->bold = command(
        "EditBold", QStringLiteral("Полужирный"),
        [this, style] {
            // The button has already flipped when triggered arrives, so isChecked is the state the
            // author wants, not the old one.
            style([on = d->bold->isChecked()](QTextCharFormat &f) {
                f.setFontWeight(on ? QFont::Bold : QFont::Normal);
            });
        },
        Glyph::Bold, {}, true);
    d->italic = command(
        "EditItalic", QStringLiteral("Курсив"),
        [this, style] { style([on = d->italic->isChecked()](QTextCharFormat &f) { f.setFontItalic(on); }); },
        Glyph::Italic, {}, true);
    d->underline = command(
        "EditUnderline", QStringLiteral("Подчеркнутый"),
        [this, style] {
            style([on = d->underline->isChecked()](QTextCharFormat &f) { f.setFontUnderline(on); });
        },
        Glyph::Underline, {}, true);
    d->bullets = command(
        "EditMarkCmd", QStringLiteral("Маркеры"), [edit] { tf::toggleBullets(*edit); }, Glyph::Bullets, {},
        true);
    d->numbering = command(
        "EditNumMarkcmd", QStringLiteral("Список"), [edit] { tf::toggleNumbering(*edit); }, Glyph::Numbering,
        {}, true);
    // The object name AUnderLine belongs to subscript; underlining is EditUnderline.
    d->subscript = command(
        "AUnderLine", QStringLiteral("Подстрочный"),
        [edit] {
            // Decided by the text and not by the button. Subscript text goes back to normal;
            // superscript text becomes subscript, so the two replace each other and never add up.
            const bool on = tf::verticalOf(tf::currTextFormat(*edit)) == tf::Vertical::Subscript;
            tf::setVertical(*edit, on ? tf::Vertical::Normal : tf::Vertical::Subscript);
        },
        Glyph::Subscript, {}, true);
    d->superscript = command(
        "AUpperLine", QStringLiteral("Надстрочный"),
        [edit] {
            const bool on = tf::verticalOf(tf::currTextFormat(*edit)) == tf::Vertical::Superscript;
            tf::setVertical(*edit, on ? tf::Vertical::Normal : tf::Vertical::Superscript);
        },
        Glyph::Superscript, {}, true);
    QAction *picture = command(
        "AIOBitMap", QStringLiteral("Картинка"),
        [edit] {
            tf::insertPictureFromDialog(*edit, creatorText("sOpenPictureDialogFilter") +
                                                   QStringLiteral("|*.*|") + tf::pictureFilter());
        },
        Glyph::Picture);
    QAction *file = command(
        "AIOFile", QStringLiteral("Файл"),
        [edit] { tf::insertFileFromDialog(*edit, creatorText("sQuestionLoadTitle"), creatorText("sQuestionFileFilter")); }, Glyph::File);
    QAction *object = command(
        "AIOOLE", QStringLiteral("Объект"), [edit] { tf::insertObjectFromDialog(*edit); }, Glyph::Object);
    QAction *font = command(
        "EditFontCmd", QStringLiteral("Шрифт..."), [this] { chooseFont(); }, Glyph::None);
    QAction *selectAll = command(
        "EditSelectAllCmd", QStringLiteral("Выделить все"), [edit] { edit->selectAll(); }, Glyph::None,
        QKeySequence(Qt::CTRL | Qt::Key_A));

    // The toolbar and the popup menu share the same action objects, so one refresh updates the
    // check marks in both. Font and select all are left off the bar and are reached through the
    // popup, the latter also by Ctrl+A.
    d->bar->addActions({load, save, cut, copy, paste, d->left, d->center, d->right, d->bold, d->italic,
                        d->underline, d->bullets, d->numbering, d->subscript, d->superscript, picture, file,
                        object});

    d->popup = new QMenu(this);
    d->popup->setObjectName(QStringLiteral("EditPopupMenu"));
    d->popup->addAction(font);
    QMenu *aligning = d->popup->addMenu(QStringLiteral("Выравнивание"));
    aligning->setObjectName(QStringLiteral("MAlign"));
    aligning->addActions({d->left, d->center, d->right});
    aligning->addSeparator();
    aligning->addAction(d->bullets);
    d->popup->addActions({cut, copy, paste, selectAll});
    // Without this policy the text editor would show its own standard menu and the signal below
    // would not come.
    d->editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the text editor Qt gives this position in viewport coordinates, so
    // it is mapped from the viewport; mapping from the editor would shift the menu by the frame.
    connect(d->editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { d->popup->popup(d->editor->viewport()->mapToGlobal(pos)); });

    connect(d->editor, &QTextEdit::cursorPositionChanged, this, [this] { refreshCommands(); });
    connect(d->editor, &QTextEdit::selectionChanged, this, [this] { refreshCommands(); });
    // Needed besides the two above: turning bold on with nothing selected changes the format for
    // the next typing while the cursor stays put.
    connect(d->editor, &QTextEdit::currentCharFormatChanged, this, [this] { refreshCommands(); });
    connect(d->editor, &TRichEdit::textEdited, this, &TQuestionTextEditor::textEdited);
    // Must come after the checkable actions have been created, since the refresh uses them without
    // a check.
    refreshCommands();
}

// Defined here because Private is complete only in this file, and the unique_ptr needs the
// complete type to delete it.
TQuestionTextEditor::~TQuestionTextEditor() = default;

void TQuestionTextEditor::loadRtf(const QByteArray &rtf)
{
    d->editor->loadRtf(rtf);
    // Brings the buttons in line with the new text even if loading it moved no cursor and sent no
    // signal.
    refreshCommands();
}

QByteArray TQuestionTextEditor::rtf() const
{
    return d->editor->rtf();
}

QTextEdit *TQuestionTextEditor::editor() const
{
    return d->editor;
}

// Copies the formatting at the cursor into the check marks and changes nothing in the text. The
// updating flag is set for the whole run, so a command triggered meanwhile returns at once.
void TQuestionTextEditor::refreshCommands()
{
    d->updating = true;
    const QTextEdit &edit = *d->editor;
    const tf::ListKind list = tf::listKindAt(edit);
    d->bullets->setChecked(list == tf::ListKind::Bullets);
    d->numbering->setChecked(list == tf::ListKind::Numbers);
    // Justified text checks none of the three.
    const Qt::Alignment alignment =
        edit.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    // AlignAbsolute was masked off above so that plain comparison works: AlignRight with
    // AlignAbsolute is 0x12 and becomes 0x02, which is AlignRight.
    d->left->setChecked(alignment == Qt::AlignLeft);
    d->center->setChecked(alignment == Qt::AlignHCenter);
    d->right->setChecked(alignment == Qt::AlignRight);
    const QTextCharFormat format = tf::currTextFormat(edit);
    // Heavier weights such as Black count as bold as well; DemiBold lies below the limit and
    // doesn't.
    d->bold->setChecked(format.fontWeight() >= QFont::Bold);
    d->italic->setChecked(format.fontItalic());
    d->underline->setChecked(format.fontUnderline());
    const tf::Vertical vertical = tf::verticalOf(format);
    d->subscript->setChecked(vertical == tf::Vertical::Subscript);
    d->superscript->setChecked(vertical == tf::Vertical::Superscript);
    d->updating = false;
}

void TQuestionTextEditor::loadFromFile()
{
    const std::optional<QString> path =
        ui::messages().askOpenFile(creatorText("sQuestionLoadTitle"), creatorText("sQuestionFileFilter"), QString());
    if (!path)
        return;
    const std::optional<QByteArray> content = tf::readFileOrSay(*path);
    // A cancelled dialog or a file that couldn't be read ends here with the present text
    // untouched.
    if (!content)
        return;
    // Reading a file is the author's change: the editor stores the text as edited.
    tf::loadFileText(*d->editor, *content);
    refreshCommands();
}

void TQuestionTextEditor::saveToFile()
{
    const std::optional<QString> path =
        ui::messages().askSaveFile(creatorText("sQuestionSaveTitle"), creatorText("sQuestionFileFilter"), QStringLiteral("rtf"), QString());
    if (!path)
        return;
    QByteArray bytes = rtf();
    // When the editor has no RTF to give, the file is written from the live document instead, so
    // it isn't left without content.
    if (bytes.isEmpty())
        bytes = richtext::writeRtf(*d->editor->document());
    tf::writeFileOrSay(*path, bytes);
}

void TQuestionTextEditor::chooseFont()
{
    bool chosen = false;
    // The dialog opens on the font at the cursor. On cancel it still returns a font, so only the
    // flag tells whether to apply it.
    const QFont font =
        QFontDialog::getFont(&chosen, tf::currTextFormat(*d->editor).font(), this, QStringLiteral("Шрифт"));
    if (!chosen)
        return;
    QTextCharFormat format;
    // Takes over only the properties set explicitly in the chosen font; the others are absent from
    // the format, and the merge leaves them as they are in the text.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    tf::mergeCurrText(*d->editor, format);
}
