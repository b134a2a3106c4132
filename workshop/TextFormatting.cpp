/*
 * Carries out the edits of a rich-text field on its document: character formats, lists, pictures,
 * and text or objects read from files. Format commands work on what currText() picks, while list
 * commands work on the paragraphs of the edit's own cursor. Inserted pictures that do not pass
 * through the clipboard become document resources under names from addImageResource(), and the
 * text refers to them by name. The dialog functions ask for a path, read the file, report a
 * failure in a box and otherwise hand the content to the matching insert function.
 */
#include "workshop/TextFormatting.h"

#include "common/Cp1251.h"
#include "richtext/RichText.h"
#include "richtext/RtfObjects.h"
#include "ui/MessageService.h"
#include "workshop/core/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QUrl>

#include <map>

namespace textformatting {
namespace {

bool isRtf(const QByteArray &content)
{
    // Only the first bytes count: RTF preceded by a space or a byte order mark is taken for plain
    // text.
    return content.startsWith("{\\rtf");
}

QString decodedText(const QByteArray &content)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(content);
    // Windows-1251 letters rarely form valid UTF-8: the bytes CF F0 for "Пр" fail, as F0 cannot
    // follow CF, and the whole content is decoded again. Plain ASCII reads the same either way.
    if (utf8.hasError())
        text = cp1251::toUnicode(content);
    text.remove(u'\r');
    return text;
}

QImage iconWithLabel(const QString &label, const QString &path)
{
    constexpr int kIconSize = 32;
    QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const int width = qMax(kIconSize, metrics.horizontalAdvance(label)) + 8;
    // The height is 2 pixels above the icon, 32 for it, 2 between, the label's line and 2 below:
    // 54 for a line of 16.
    QImage image(width, kIconSize + metrics.height() + 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap((width - kIconSize) / 2, 2, icon.pixmap(kIconSize, kIconSize));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, kIconSize + 4, width, metrics.height()), Qt::AlignCenter, label);
    return image;
}

}  // namespace

QTextCursor currText(const QTextEdit &edit)
{
    QTextCursor cursor = edit.textCursor();
    // The cursor is a copy, so selecting the word here leaves the selection seen in the edit as it
    // was.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    return cursor;
}

QTextCharFormat currTextFormat(const QTextEdit &edit)
{
    const QTextCursor target = currText(edit);
    if (!target.hasSelection())
        return edit.currentCharFormat();
    QTextCursor first(edit.document());
    // charFormat() describes the character before the position, so one step past the start reads
    // the first character: for a word at 5 to 9 the cursor stands at 6.
    first.setPosition(target.selectionStart() + 1);
    return first.charFormat();
}

void mergeCurrText(QTextEdit &edit, const QTextCharFormat &format)
{
    QTextCursor target = currText(edit);
    if (target.hasSelection())
        target.mergeCharFormat(format);
    // The edit's own cursor gets the format too: with no word at the caret this is the only
    // effect, and it reaches the text typed next.
    edit.mergeCurrentCharFormat(format);
}

void clearCurrTextProperty(QTextEdit &edit, int property)
{
    QTextCursor target = currText(edit);
    QTextCharFormat typing = edit.currentCharFormat();
    // Merging can add or replace a property but not take one out, so a copy of the format is
    // cleared and set again.
    typing.clearProperty(property);
    if (!target.hasSelection()) {
        edit.setCurrentCharFormat(typing);
        return;
    }
    // Run by run, so that the other properties of each run stay as they are; the runs are
    // collected first because changing a format splits and merges them.
    const int start = target.selectionStart();
    const int end = target.selectionEnd();
    QTextDocument *doc = edit.document();
    struct Run {
        int from;
        int to;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // A run is cut to the target: for a target of 10 to 20 and a fragment of 5 to 14, only
            // 10 to 14 is kept.
            const int from = qMax(start, fragment.position());
            const int to = qMin(end, fragment.position() + fragment.length());
            if (from < to)
                runs.append({from, to, fragment.charFormat()});
        }
    }
    // One edit block makes the changes to all the runs a single undo step.
    target.beginEditBlock();
    for (Run &run : runs) {
        QTextCursor cursor(doc);
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        run.format.clearProperty(property);
        cursor.setCharFormat(run.format);
    }
    target.endEditBlock();
    edit.setCurrentCharFormat(typing);
}

void setVertical(QTextEdit &edit, Vertical vertical)
{
    QTextCharFormat format;
    // Normal is written as a value of its own, since merging an empty format would leave the old
    // subscript or superscript in place.
    format.setVerticalAlignment(vertical == Vertical::Subscript     ? QTextCharFormat::AlignSubScript
                                : vertical == Vertical::Superscript ? QTextCharFormat::AlignSuperScript
                                                                    : QTextCharFormat::AlignNormal);
    mergeCurrText(edit, format);
}

Vertical verticalOf(const QTextCharFormat &format)
{
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSubScript:
        return Vertical::Subscript;
    case QTextCharFormat::AlignSuperScript:
        return Vertical::Superscript;
    default:
        return Vertical::Normal;
    }
}

void setAlignment(QTextEdit &edit, Qt::Alignment alignment)
{
    // AlignAbsolute keeps left and right literal; without it Qt swaps them in right-to-left
    // paragraphs.
    edit.setAlignment(alignment | Qt::AlignAbsolute);
}

ListKind listKindAt(const QTextEdit &edit)
{
    // With a selection, the paragraph where the cursor's position stands decides, even when the
    // others have different lists.
    const QTextList *list = edit.textCursor().currentList();
    if (!list)
        return ListKind::None;
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return ListKind::Bullets;
    case QTextListFormat::ListDecimal:
        return ListKind::Numbers;
    default:
        // Letters and Roman numerals end up here, and both toggles then remove the list.
        return ListKind::Other;
    }
}

namespace {

void removeList(QTextEdit &edit)
{
    QTextCursor cursor = edit.textCursor();
    QTextDocument *doc = edit.document();
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    cursor.beginEditBlock();
    for (QTextBlock block = doc->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        if (QTextList *list = block.textList()) {
            list->remove(block);
            QTextCursor paragraph(block);
            // Read after the removal, so that the old membership in the list is not set again.
            // QTextList::remove() adds the list's indent to the paragraph, and the indent of 0
            // brings the text back to the margin.
            QTextBlockFormat unindented = block.blockFormat();
            unindented.setIndent(0);
            paragraph.setBlockFormat(unindented);
        }
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

void makeList(QTextEdit &edit, QTextListFormat::Style style)
{
    QTextCursor cursor = edit.textCursor();
    cursor.beginEditBlock();
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(1);
    // createList() takes in the selected paragraphs, also those of another list, so bullets turn
    // into numbers without removeList() first.
    cursor.createList(format);
    cursor.endEditBlock();
}

}  // namespace

void toggleBullets(QTextEdit &edit)
{
    const ListKind kind = listKindAt(edit);
    if (kind == ListKind::None || kind == ListKind::Numbers)
        makeList(edit, QTextListFormat::ListDisc);
    else
        removeList(edit);
}

void toggleNumbering(QTextEdit &edit)
{
    const ListKind kind = listKindAt(edit);
    if (kind == ListKind::None || kind == ListKind::Bullets)
        makeList(edit, QTextListFormat::ListDecimal);
    else
        removeList(edit);
}

void setBullets(QTextEdit &edit, bool on)
{
    if (on)
        makeList(edit, QTextListFormat::ListDisc);
    else
        removeList(edit);
}

std::optional<int> applicableFontSize(int size)
{
    if (size <= 0)
        return std::nullopt;
    return qMin(size, kMaxFontSize);
}

void setFontFamily(QTextEdit &edit, const QString &family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    mergeCurrText(edit, format);
}

void setFontPointSize(QTextEdit &edit, int size)
{
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeCurrText(edit, format);
}

QImage loadPicture(const QString &path)
{
    QImageReader reader(path);
    // Turns the picture as the orientation stored in it says, as in photographs from cameras. A
    // failed read gives a null image, which insertPictureFromDialog() tests for.
    reader.setAutoTransform(true);
    return reader.read();
}

void insertPictureViaClipboard(QTextEdit &edit, const QImage &picture)
{
    QGuiApplication::clipboard()->setImage(picture);
    edit.paste();
}

QString addImageResource(QTextDocument &doc, const QVariant &image)
{
    // The counter is shared by all documents and only grows; the loop skips names that this
    // document already holds, which content from elsewhere may have brought.
    static int counter = 0;
    QString name;
    do
        name = QStringLiteral("editimage://%1").arg(++counter);
    while (doc.resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

void insertImage(QTextEdit &edit, const QImage &image)
{
    QTextImageFormat format;
    format.setName(addImageResource(*edit.document(), image));
    format.setWidth(image.width());
    format.setHeight(image.height());
    edit.textCursor().insertImage(format);
}

// The new names are written into the source itself, so the call changes it: pass a document made
// for the purpose, as insertRtf() does.
QTextDocumentFragment adoptedFragment(QTextDocument &source, QTextDocument &target)
{
    std::map<QString, QString> renamed;
    QTextCursor cursor(&source);
    cursor.beginEditBlock();
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat())
                continue;
            QTextImageFormat image = format.toImageFormat();
            // A picture used several times is added to the target once: the first use of a name
            // gets a fresh one, and later uses find it in the map.
            auto [entry, fresh] = renamed.try_emplace(image.name());
            if (fresh)
                entry->second = addImageResource(
                    target, source.resource(QTextDocument::ImageResource, QUrl(image.name())));
            image.setName(entry->second);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
    cursor.endEditBlock();
    return QTextDocumentFragment(&source);
}

void insertRtf(QTextEdit &edit, const QByteArray &rtf)
{
    // Reading fills a whole document, so a temporary one takes the text and its pictures before
    // they go in at the caret; loadFileText() reads straight into the edit's own document instead.
    QTextDocument source;
    richtext::readRtf(rtf, source);
    edit.textCursor().insertFragment(adoptedFragment(source, *edit.document()));
}

void insertFileText(QTextEdit &edit, const QByteArray &content)
{
    if (isRtf(content))
        insertRtf(edit, content);
    else
        edit.textCursor().insertText(decodedText(content));
}

void loadFileText(QTextEdit &edit, const QByteArray &content)
{
    if (isRtf(content))
        richtext::readRtf(content, *edit.document());
    else
        edit.setPlainText(decodedText(content));
}

void insertFileObject(QTextEdit &edit, const QString &label, const QString &path, const QByteArray &content)
{
    // The bytes decide, not the file's extension: a readable picture under any name is shown as
    // itself.
    QImage shown = QImage::fromData(content);
    if (shown.isNull())
        shown = iconWithLabel(label, path);
    QTextImageFormat format;
    format.setName(addImageResource(*edit.document(), shown));
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    // The object data travels in the format of the picture's character, with the file's full
    // content even when the picture itself is shown.
    richtext::setEmbeddedObject(format, richtext::kPackageClass,
                                richtext::packageObjectData({label, path, content}));
    edit.textCursor().insertImage(format);
}

QString pictureFilter()
{
    static const char *const kKinds[][2] = {
        {"Bitmaps", "bmp"},   {"JPEG Image File", "jpg"},           {"JPEG Image File", "jpeg"},
        {"GIF Image", "gif"}, {"Portable Network Graphics", "png"}, {"Icons", "ico"},
    };
    QStringList all;
    QStringList pairs;
    for (const auto &kind : kKinds) {
        const QString pattern = QStringLiteral("*.") + QLatin1String(kind[1]);
        all.append(pattern);
        // Each entry becomes a pair such as "Bitmaps (*.bmp)|*.bmp"; the pair put in front of them
        // joins all patterns with semicolons.
        pairs.append(QStringLiteral("%1 (%2)|%2").arg(QLatin1String(kind[0]), pattern));
    }
    const QString joined = all.join(u';');
    return QStringLiteral("All (%1)|%1|").arg(joined) + pairs.join(u'|');
}

std::optional<QByteArray> readFileOrSay(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::messages().error(
            creatorText("sFileNotOpened").arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    return file.readAll();
}

bool writeFileOrSay(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so after a failure
    // at any of the three steps the old file is still there.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    ui::messages().error(
        creatorText("sFileNotWritten").arg(QDir::toNativeSeparators(path)));
    return false;
}

bool insertPictureFromDialog(QTextEdit &edit, const QString &filter)
{
    const std::optional<QString> path =
        ui::messages().askOpenFile(creatorText("sOpenTitle"), filter, QString());
    // A cancelled dialog returns without a message; only a file that is no readable picture gets a
    // box.
    if (!path)
        return false;
    const QImage picture = loadPicture(*path);
    if (picture.isNull()) {
        ui::messages().error(creatorText("sNotAPicture")
                                 .arg(QDir::toNativeSeparators(*path)));
        return false;
    }
    insertPictureViaClipboard(edit, picture);
    return true;
}

bool insertFileFromDialog(QTextEdit &edit, const QString &title, const QString &filter)
{
    const std::optional<QString> path = ui::messages().askOpenFile(title, filter, QString());
    if (!path)
        return false;
    const std::optional<QByteArray> content = readFileOrSay(*path);
    if (!content)
        return false;
    insertFileText(edit, *content);
    return true;
}

bool insertObjectFromDialog(QTextEdit &edit)
{
    const std::optional<QString> path = ui::messages().askOpenFile(
        creatorText("sInsertObjectTitle"), creatorText("sAllFilesFilter"), QString());
    if (!path)
        return false;
    const std::optional<QByteArray> content = readFileOrSay(*path);
    if (!content)
        return false;
    insertFileObject(edit, QFileInfo(*path).fileName(), QDir::toNativeSeparators(*path), *content);
    return true;
}

}  // namespace textformatting
