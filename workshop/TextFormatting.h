#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <optional>

class QTextDocument;
class QTextDocumentFragment;
class QTextEdit;

// Editing operations that both rich-text editors of the workshop share.
namespace textformatting {

// `CurrText`, the target of a format command: the selection when something is selected,
// otherwise the word at the caret (an empty cursor at the caret when it is not in a word).
QTextCursor currText(const QTextEdit &edit);
// The format of `CurrText`: of its first character, or what typing at the caret would give.
QTextCharFormat currTextFormat(const QTextEdit &edit);
// Merges the format into `CurrText`; with no word at the caret, into what is typed next.
void mergeCurrText(QTextEdit &edit, const QTextCharFormat &format);
// Takes a character property off `CurrText` (an automatic colour has none).
void clearCurrTextProperty(QTextEdit &edit, int property);

enum class Vertical { Normal, Subscript, Superscript };
// Subscript and superscript exclude each other: turning one on turns the other off.
void setVertical(QTextEdit &edit, Vertical vertical);
Vertical verticalOf(const QTextCharFormat &format);

void setAlignment(QTextEdit &edit, Qt::Alignment alignment);

// The list of the caret's paragraph: none, bullets, Arabic numbers or another kind.
enum class ListKind { None, Bullets, Numbers, Other };
ListKind listKindAt(const QTextEdit &edit);
// Bullets: a paragraph without a list or with Arabic numbering gets bullets; any other list
// is removed.
void toggleBullets(QTextEdit &edit);
// Numbering: a paragraph without a list or with bullets gets Arabic numbering; any other list
// is removed.
void toggleNumbering(QTextEdit &edit);
// Bullets on (whatever list the paragraphs had) or any list off.
void setBullets(QTextEdit &edit, bool on);

inline constexpr int kMaxFontSize = 100;
// The size a size field asks for, as it is applied: above 100 becomes 100; 0 or less is not
// applied (nothing).
std::optional<int> applicableFontSize(int size);
void setFontFamily(QTextEdit &edit, const QString &family);
void setFontPointSize(QTextEdit &edit, int size);

// Pictures. A file the image readers don't know may still be a Windows metafile.
QImage loadPicture(const QString &path);
// Puts the picture on the clipboard (replacing what it held) and pastes it at the selection.
// (The edit must be a TRichEdit, which pastes pictures.)
void insertPictureViaClipboard(QTextEdit &edit, const QImage &picture);
// Adds the image to the document under a name no resource has yet; returns the name.
QString addImageResource(QTextDocument &doc, const QVariant &image);
// The image at the caret, in place of the selection.
void insertImage(QTextEdit &edit, const QImage &image);
// The source document as a fragment for target: its pictures become resources of target
// under fresh names, since a fragment carries only the names.
QTextDocumentFragment adoptedFragment(QTextDocument &source, QTextDocument &target);
// RTF bytes in place of the selection.
void insertRtf(QTextEdit &edit, const QByteArray &rtf);

// The file's rich text in place of the selection; a file that is not RTF goes in as plain
// text (UTF-8 when it is valid UTF-8, else Windows-1251).
void insertFileText(QTextEdit &edit, const QByteArray &content);
// The whole text replaced with the file's content, read the same way.
void loadFileText(QTextEdit &edit, const QByteArray &content);

// Embeds the file as an object of class "Package" in place of the selection, shown by the
// picture itself when the file is an image and otherwise by its icon with its name.
void insertFileObject(QTextEdit &edit, const QString &label, const QString &path, const QByteArray &content);

// The file filter of the picture dialogs: the formats the image readers load, each with its
// own pair and all of them in the first.
QString pictureFilter();

// The insertions as the editors' commands run them: a file dialog first; a file that cannot
// be read or is no picture is reported in a box. Each returns whether something was inserted.
bool insertPictureFromDialog(QTextEdit &edit, const QString &filter);
bool insertFileFromDialog(QTextEdit &edit, const QString &title, const QString &filter);
bool insertObjectFromDialog(QTextEdit &edit);

// The file's bytes, or nothing after a box that says it can't be read.
std::optional<QByteArray> readFileOrSay(const QString &path);
// Writes the bytes, or says in a box that the file can't be written.
bool writeFileOrSay(const QString &path, const QByteArray &bytes);

}  // namespace textformatting
