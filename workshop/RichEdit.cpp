/*
 * Carries rich text in and out of a text widget as RTF, by way of loading, the clipboard and files
 * embedded in the text. Loading stores the source bytes and clears a changed flag; the text-change
 * handler sets that flag on an edit outside a load, and the flag decides whether a later read
 * returns the stored bytes or writes the document anew. Pasting prefers RTF to a picture, and a
 * picture to whatever the base class handles. A double click looks for an embedded file before it
 * acts as an ordinary one.
 */
#include "workshop/RichEdit.h"

#include "richtext/RichText.h"
#include "richtext/RtfObjects.h"
#include "ui/MessageService.h"
#include "ui/UrlOpener.h"
#include "workshop/TextFormatting.h"
#include "workshop/core/Messages.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlias = QStringLiteral("application/rtf");

QByteArray rtfOf(const QMimeData &source)
{
    if (source.hasFormat(kRtfMime))
        return source.data(kRtfMime);
    if (source.hasFormat(kRtfMimeAlias))
        return source.data(kRtfMimeAlias);
    return {};
}

// The embedded object shown by the character at the position, if there is one.
QTextImageFormat objectAt(QTextDocument &doc, int position)
{
    // The character count includes the final paragraph end, which shows no object: for "ab" it is
    // 3, so positions 0 and 1 pass, while 2 and -1 give an invalid format.
    if (position < 0 || position >= doc.characterCount() - 1)
        return {};
    QTextCursor cursor(&doc);
    cursor.setPosition(position);
    // charFormat() describes the character before the cursor, so the cursor first has to step over
    // the one at the position.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isImageFormat() || !richtext::isEmbeddedObject(format))
        return {};
    return format.toImageFormat();
}

}  // namespace

TRichEdit::TRichEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // Text without a font of its own is written in the default font: show it in that font.
    document()->setDefaultFont(
        QFont(QString::fromLatin1(richtext::kDefaultFontFamily), richtext::kDefaultFontHalfPoints / 2));
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        m_changedSinceLoad = true;
        Q_EMIT textEdited();
    });
}

void TRichEdit::loadRtf(const QByteArray &rtf)
{
    // Replacing the text emits textChanged; the flag keeps that from counting as an edit. It may
    // drop only after the document and the cursor are set.
    m_loading = true;
    richtext::readRtf(rtf, *document());
    setTextCursor(QTextCursor(document()));
    m_loaded = rtf;
    m_changedSinceLoad = false;
    m_loading = false;
}

QByteArray TRichEdit::rtf() const
{
    // Undo does not reset the flag, so a text that was edited and then undone is still written
    // anew.
    return m_changedSinceLoad ? richtext::writeRtf(*document()) : m_loaded;
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfOf(*source).isEmpty() || source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (const QByteArray rtf = rtfOf(*source); !rtf.isEmpty()) {
        textformatting::insertRtf(*this, rtf);
    } else if (source->hasImage()) {
        textformatting::insertImage(*this, qvariant_cast<QImage>(source->imageData()));
    } else {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    ensureCursorVisible();
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor selection = textCursor();
    auto *mime = new QMimeData;
    const QTextDocumentFragment fragment = selection.selection();
    mime->setText(fragment.toPlainText());
    mime->setHtml(fragment.toHtml());
    // The copy is written from a document of its own, which needs the pictures it names.
    QTextDocument copy;
    QTextCursor(&copy).insertFragment(fragment);
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            copy.addResource(QTextDocument::ImageResource, name,
                             document()->resource(QTextDocument::ImageResource, name));
        }
    }
    mime->setData(kRtfMime, richtext::writeRtf(copy));
    return mime;
}

bool TRichEdit::saveObjectAt(int position)
{
    const QTextImageFormat object = objectAt(*document(), position);
    if (!object.isValid())
        return false;
    const auto file = richtext::packagedFile(object.property(richtext::ObjectData).toByteArray());
    if (!file)
        return false;
    const std::optional<QString> path =
        ui::messages().askSaveFile(file->label, creatorText("sAllFilesFilter"), QString(), QDir::homePath());
    // A cancelled dialog also returns true: the result tells whether a file object was found, not
    // whether it was saved.
    if (!path)
        return true;
    QFile out(*path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file->data) != file->data.size())
        ui::messages().error(
            creatorText("sFileNotWritten").arg(QDir::toNativeSeparators(*path)));
    return true;
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The caret lands on whichever side of the object is nearer to the click.
    const int position = cursorForPosition(event->position().toPoint()).position();
    // For an object at position 5 the caret lands on 5 or 6, so the second call tries 5 again from
    // the far side. At position 0 it passes -1, which objectAt rejects.
    if (saveObjectAt(position) || saveObjectAt(position - 1))
        return;
    QTextEdit::mouseDoubleClickEvent(event);
}

void TRichEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is settled when it is tested below: a drag
    // that ends on a link selects text and opens nothing.
    QTextEdit::mouseReleaseEvent(event);
    if (!m_opensLinks || event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    if (const QString link = anchorAt(event->position().toPoint()); !link.isEmpty())
        ui::openUrl(QUrl(link));
}
