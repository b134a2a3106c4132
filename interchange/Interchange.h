#pragma once

#include "testdoc/KVTest.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

// Questions brought in from the files of other systems (GIFT, Aiken, Moodle XML, IMS QTI 2.1/2.2)
// and tests taken out to them. Readers turn a file into Questions, saying every question they
// skip or change; the document side turns Questions into the test's own records and back.
namespace interchange {

enum class Format { Auto, Gift, Aiken, MoodleXml, Qti };

// One question in the suite's kinds, its texts still Unicode. Readers fill it from a file;
// exportQuestions fills it from a test.
struct Question {
    quint8 kind = qkRadio;
    QString name;                       // becomes the comment
    QString html;                       // the question text as HTML
    QHash<QString, QByteArray> images;  // picture bytes by the name the HTML's img src uses
    QString plain;                      // the text without formatting (filled when exporting)
    QStringList answers;  // choice variants, accepted answers, ordering items in order, matching left
    QStringList partners; // matching: the right-hand item of each left one
    QVector<bool> right;  // choice: one per variant
    QString hint;
    double points = 1;
};

// What happened to a question on the way in or out.
enum class NoteKind {
    // skipped
    Unsupported,      // a kind the suite has no question for; detail names it
    NoAnswers,
    NoRightAnswer,
    TooManyVariants,
    // kept with a change
    WeightsDropped,   // several right answers with different weights
    PartialDropped,   // answers with partial credit are no longer right
    UnpairedDropped,  // matching items without a partner
    PriceRounded,     // detail: the source's points
    CodePageLoss,     // characters Windows-1251 lacks became '?'
    PicturesLost,     // pictures in answers or feedback, or in a format that carries none
    MissingPicture,   // the text names a picture the file does not hold; detail: its name
    PriceLost,        // the format has no price
    CaseDropped,      // typed answers that had to match in case are compared without it
    FeedbackDropped,  // the feedback of single answers; only general feedback becomes the hint
};

struct Note {
    int number = 0;  // the question's place in the source, from 1
    QString name;
    NoteKind kind = NoteKind::Unsupported;
    QString detail;
};

// True for the kinds that mean the question was left out.
bool isSkip(NoteKind kind);

struct Report {
    int counts[kQuestionKindCount] = {};  // questions that came in (or went out), by kind
    QVector<Note> notes;
    int total() const;
    int skipped() const;
};

// Input refused as a whole (not the format, damaged, hostile): nothing is imported. The reason
// is a value so that each program says it in its own words; message() is the English text.
class ImportError : public std::runtime_error
{
public:
    enum Reason {
        Unreadable,        // detail: the system's text
        UnknownFormat,
        TooLarge,          // detail: the limit in MiB
        BadXml,            // detail: the XML reader's text
        DocumentType,      // a DTD, the way to entity expansion and external entities
        TooDeep,           // detail: the depth allowed
        WrongRoot,         // detail: the root element found
        PathOutside,       // detail: the archive entry
        NoManifest,
        BadZip,            // detail: the zip library's text
        PictureTooLarge,   // detail: the limit in MiB
        TooManyQuestions,
        NoQuestions,       // notes(): why each question of the file was left out
    };
    ImportError(Reason reason, QString detail = {}, int line = 0);
    explicit ImportError(QVector<Note> notes);  // NoQuestions
    Reason reason() const { return m_reason; }
    const QString &detail() const { return m_detail; }
    int line() const { return m_line; }  // of the XML, 0 when none
    QString message() const { return QString::fromUtf8(what()); }
    const QVector<Note> &notes() const { return m_notes; }

private:
    Reason m_reason;
    QString m_detail;
    int m_line;
    QVector<Note> m_notes;
};

// Limits that keep hostile input from exhausting memory.
inline constexpr qint64 kMaxInputBytes = 256LL * 1024 * 1024;
inline constexpr qint64 kMaxPictureBytes = 16LL * 1024 * 1024;
inline constexpr int kMaxXmlDepth = 256;

struct ImportOptions {
    Format format = Format::Auto;
    QString trueText = QStringLiteral("Верно");   // the variants of a true/false question
    QString falseText = QStringLiteral("Неверно");
    // The folder of a single QTI item file: the pictures it names are read from there and the
    // folders below it, never from outside.
    QString folder;
};

// What a reader gives: the questions it understood and the notes about all of them.
struct ImportResult {
    QVector<Question> questions;
    QVector<Note> notes;
};

// The format of a file from its content; Format::Auto when none fits.
Format detectFormat(const QByteArray &bytes);
// The questions of a file. A file that brings none is refused (NoQuestions), so that an import
// never adds nothing in silence.
ImportResult readQuestions(const QByteArray &bytes, const ImportOptions &options);

// Adds the questions to the test after its own, as the test's records: rich texts through HTML,
// answers in Windows-1251, prices in 1..50. The report counts what came in and lists the notes
// of the reader with those of this step.
Report appendQuestions(TKVTest &test, const ImportResult &result);

// The test's questions, in test order, as Questions with their pictures as PNG or JPEG files.
QVector<Question> exportQuestions(const TKVTest &test);

// Writers: the bytes of the file, and in the report what the format could not carry.
QByteArray writeMoodleXml(const QVector<Question> &questions, Report &report);
QByteArray writeQtiPackage(const QVector<Question> &questions, const QString &title, Report &report);
QByteArray writeGift(const QVector<Question> &questions, Report &report);

// Text helpers shared by readers and writers.
QString htmlEscape(const QString &text);
QString plainFromHtml(const QString &html);

}  // namespace interchange
