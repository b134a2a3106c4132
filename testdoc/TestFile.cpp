/*
 * Reads and writes test files: a header that can be read by itself, then a body that is plain or
 * deflated depending on the id. Reading takes the header, checks id and version, lets layoutOf
 * choose the optional fields, inflates the body if needed and hands it to readBody; saving writes
 * the compressed form in the current version. The fields carry no tags, so the writing and reading
 * functions must keep the same order. Stream failures leave as TestFileError, while a refused id,
 * version or password is shown through TestFileUi and returns false.
 */
#include "testdoc/TestFile.h"

#include "common/Cp1251.h"
#include "common/Format.h"
#include "common/MessageRegistry.h"
#include "testdoc/Digest.h"
#include "testdoc/KVStreamer.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <zlib.h>

namespace {

const QByteArray kPlainId = "KVTest";
const QByteArray kCompressedId = "KVzLib";
const QByteArray kCurrentVersion = "1.2.6";
// A test body is some hundreds of kilobytes; anything far beyond is no test.
constexpr qsizetype kMaxBodySize = 256 * 1024 * 1024;

QString msg(const char *name)
{
    return typesStrRes().text(QString::fromLatin1(name));
}

QString describe(const QString &path, const QString &what)
{
    return QStringLiteral("%1: %2").arg(path, what);
}

// Which optional fields a body version carries.
struct BodyLayout {
    bool showWelcome;
    bool markCaption;
    // Whether the two criteria texts are stored complemented; the other scrambled texts are so in
    // every layout.
    bool scrambledCriteria;
    bool description;
    bool authorAndShuffleAnswers;
    bool sortTable;
};

// Versions must match exactly, and ReadTest refuses a file for which nothing is returned. The
// values follow the member order of BodyLayout, so moving a member changes what each line means.
std::optional<BodyLayout> layoutOf(const QByteArray &version)
{
    if (version == "1.2.0")
        return BodyLayout{false, false, false, false, false, false};
    if (version == "1.2.5")
        return BodyLayout{false, true, true, true, false, true};
    if (version == "1.2.6")
        return BodyLayout{true, true, true, true, true, true};
    return std::nullopt;
}

// A header that ends early is shown to the user and not thrown: fields read so far stay in the
// document, the others keep their former values, and the caller goes on.
void readHeader(TKVTest &test, TKVStreamer &in, TestFileUi &ui)
{
    TTestDetails &d = test.Header.Details;
    try {
        test.Header.Id = shortText(in.ReadString(), kIdLength);
        test.Header.Version = shortText(in.ReadString(), kVersionLength);
        d.Name = shortText(ScrambleText(in.ReadString()), kNameLength);
        // The stream gives signed numbers while the counts have no sign: 40000 arrives as -25536,
        // and the cast restores it.
        d.QuestionCount = quint16(in.ReadSmallInt());
        d.AskCount = quint16(in.ReadSmallInt());
        d.TimeLimit = in.ReadDouble();
    } catch (const StreamError &) {
        ui.showMessage(msg("sErrorReadFileHeader"));
    }
}

QByteArray inflateBody(const QByteArray &compressed)
{
    QByteArray out;
    // A file that stops after its header gives an empty body, and readBody's first field then
    // reports the early end.
    if (compressed.isEmpty())
        return out;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw StreamError(QStringLiteral("The decompressor can't start"));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    zs.avail_in = uInt(compressed.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef *>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR means that inflate could make no progress. With all input used the data was
        // cut short, otherwise it counts as damaged; either way the loop has to stop here, as no
        // later call would get further.
        const bool stuck = rc == Z_BUF_ERROR && zs.avail_in == 0;
        if ((rc != Z_OK && rc != Z_STREAM_END) || stuck) {
            inflateEnd(&zs);
            throw StreamError(stuck ? QStringLiteral("The compressed body ends early")
                                    : QStringLiteral("The compressed body is damaged"));
        }
        out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        // Checked after every chunk, so a small input that expands enormously costs at most the
        // limit plus one chunk of output.
        if (out.size() > kMaxBodySize) {
            inflateEnd(&zs);
            throw StreamError(QStringLiteral("The compressed body is too large for a test"));
        }
    }
    inflateEnd(&zs);
    return out;
}

QByteArray deflateBody(const QByteArray &body)
{
    // compressBound gives the worst case, so compress2 has room for any body. It then sets size to
    // the length really used, to which the array is cut.
    uLongf size = compressBound(uLong(body.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                             reinterpret_cast<const Bytef *>(body.constData()), uLong(body.size()), 9);
    if (rc != Z_OK)
        throw StreamError(QStringLiteral("The body can't be compressed"));
    out.truncate(qsizetype(size));
    return out;
}

// Reads one answer table: a 16-bit count, then for each row its Text followed by the fields
// readRow takes. writeTable is its counterpart.
template <typename Row, typename ReadRow>
void readTable(TKVStreamer &in, QVector<Row> &rows, ReadRow readRow)
{
    const quint16 count = quint16(in.ReadSmallInt());
    rows.clear();
    for (quint16 i = 0; i < count; ++i) {
        Row row;
        row.Text = in.ReadStream();
        readRow(row);
        rows.append(std::move(row));
    }
}

// The body doesn't repeat the number of questions; it comes from the header's QuestionCount, which
// EncodeTest takes from the table. The answer tables follow in a fixed order, each with its own
// count.
void readQuestions(TKVTest &test, TKVStreamer &in, const BodyLayout &layout)
{
    TQuestions &q = test.Questions;
    q.QuestionTable.clear();
    for (quint16 i = 0; i < test.Header.Details.QuestionCount; ++i) {
        TQuestionTableItem item;
        item.Kind = in.ReadByte();
        item.Index = quint16(in.ReadSmallInt());
        item.Comment = ScrambleText(in.ReadString());
        // Four bytes are stored and the lowest is kept: -1 is written as FF FF FF FF, and 0xFF
        // becomes -1 again.
        item.Price = qint8(in.ReadInteger() & 0xFF);
        item.Hint = ScrambleText(in.ReadString());
        q.QuestionTable.append(std::move(item));
    }
    readTable(in, q.Radio, [&](TRadioQuestion &r) {
        r.Right = in.ReadByte();
        r.Answers = ScrambleText(in.ReadString());
    });
    // Right follows the answers here, while in the radio table it precedes them.
    readTable(in, q.Check, [&](TCheckQuestion &r) {
        r.Answers = ScrambleText(in.ReadString());
        r.Right = in.ReadBooleanArray();
    });
    readTable(in, q.Sopost, [&](TSopostQuestion &r) {
        r.Left = ScrambleText(in.ReadString());
        r.Right = ScrambleText(in.ReadString());
    });
    readTable(in, q.Enter, [&](TEnterQuestion &r) { r.Answers = ScrambleText(in.ReadString()); });
    if (layout.sortTable)
        readTable(in, q.Sort, [&](TSortQuestion &r) { r.Items = ScrambleText(in.ReadString()); });
}

// Returns false when the password was refused (the document has been reset).
bool readBody(TKVTest &test, TKVStreamer &in, const BodyLayout &layout, TestFileUi &ui)
{
    TTestDetails &d = test.Header.Details;
    d.ShuffleQuestions = in.ReadBoolean();
    test.Header.Security.PasswordDigest = in.ReadString();
    test.Header.Security.AllowEducation = in.ReadBoolean();
    d.AllowSkip = in.ReadBoolean();
    // A field that the layout lacks keeps the value already in the document, so a caller who wants
    // defaults there resets the document before reading.
    if (layout.showWelcome)
        d.ShowWelcome = in.ReadBoolean();
    if (layout.markCaption)
        d.MarkCaption = ScrambleText(in.ReadString());

    // Asked before the criteria and questions are read, so a refusal leaves none of them in the
    // document. The reset also clears FileName and turns AskPassword back on.
    if (test.AskPassword && !CheckTestPassword(test, ui)) {
        ResetTest(test);
        return false;
    }

    auto criteriaText = [&] {
        const QByteArray text = in.ReadString();
        return layout.scrambledCriteria ? ScrambleText(text) : text;
    };
    d.Criteries.Marks = criteriaText();
    d.Criteries.Spare = criteriaText();
    const quint8 thresholdCount = in.ReadByte();
    d.Criteries.Thresholds.clear();
    for (int i = 0; i < thresholdCount; ++i)
        d.Criteries.Thresholds.append(in.ReadByte());
    if (layout.description)
        d.Description = in.ReadStream();
    if (layout.authorAndShuffleAnswers) {
        d.Author = in.ReadString();
        d.ShuffleAnswers = in.ReadBoolean();
    }
    readQuestions(test, in, layout);
    return true;
}

template <typename Row, typename WriteRow>
void writeTable(TKVStreamer &out, const QVector<Row> &rows, WriteRow writeRow)
{
    if (rows.size() > 0xFFFF)
        throw StreamError(QStringLiteral("An answer table has more than 65535 rows"));
    // The casts keep the 16 bits as they are: 65535 rows are written as -1, or FF FF, and
    // readTable's cast makes 65535 of them again.
    out.WriteSmallInt(qint16(quint16(rows.size())));
    for (const Row &row : rows) {
        out.WriteStream(row.Text);
        writeRow(row);
    }
}

// Writes the fields that readBody expects for version 1.2.6. A field added or moved here needs the
// same change there and a version of its own, or existing files would be misread.
QByteArray encodeBody(const TKVTest &test)
{
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    TKVStreamer out(&buffer);
    const TTestDetails &d = test.Header.Details;
    out.WriteBoolean(d.ShuffleQuestions);
    out.WriteString(test.Header.Security.PasswordDigest);
    out.WriteBoolean(test.Header.Security.AllowEducation);
    out.WriteBoolean(d.AllowSkip);
    out.WriteBoolean(d.ShowWelcome);
    out.WriteString(ScrambleText(d.MarkCaption));
    out.WriteString(ScrambleText(d.Criteries.Marks));
    out.WriteString(ScrambleText(d.Criteries.Spare));
    // The count has one byte: 256 would be written as 0, and the reader would then take the first
    // threshold for the length of the description.
    if (d.Criteries.Thresholds.size() > 0xFF)
        throw StreamError(QStringLiteral("More than 255 grading thresholds"));
    out.WriteByte(quint8(d.Criteries.Thresholds.size()));
    for (quint8 t : d.Criteries.Thresholds)
        out.WriteByte(t);
    // The description and the author go out without ScrambleText, as readBody expects.
    out.WriteStream(d.Description);
    out.WriteString(d.Author);
    out.WriteBoolean(d.ShuffleAnswers);

    const TQuestions &q = test.Questions;
    for (const TQuestionTableItem &item : q.QuestionTable) {
        out.WriteByte(item.Kind);
        out.WriteSmallInt(qint16(item.Index));
        out.WriteString(ScrambleText(item.Comment));
        out.WriteInteger(item.Price);
        out.WriteString(ScrambleText(item.Hint));
    }
    writeTable(out, q.Radio, [&](const TRadioQuestion &r) {
        out.WriteByte(r.Right);
        out.WriteString(ScrambleText(r.Answers));
    });
    writeTable(out, q.Check, [&](const TCheckQuestion &r) {
        out.WriteString(ScrambleText(r.Answers));
        out.WriteBooleanArray(r.Right);
    });
    writeTable(out, q.Sopost, [&](const TSopostQuestion &r) {
        out.WriteString(ScrambleText(r.Left));
        out.WriteString(ScrambleText(r.Right));
    });
    writeTable(out, q.Enter, [&](const TEnterQuestion &r) { out.WriteString(ScrambleText(r.Answers)); });
    writeTable(out, q.Sort, [&](const TSortQuestion &r) { out.WriteString(ScrambleText(r.Items)); });
    return body;
}

}  // namespace

TestFileError::TestFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

bool CheckTestPassword(const TKVTest &test, TestFileUi &ui)
{
    const QByteArray &digest = test.Header.Security.PasswordDigest;
    if (digest == EmptyPasswordDigest())
        return true;
    // A cancelled prompt counts as an empty password. That can't match here, since a test without
    // a password has already returned, so the user sees the message for a wrong one.
    const QString typed = ui.askPassword().value_or(QString());
    // The digest covers Windows-1251 bytes; hashing the typed text in another encoding would
    // refuse a correct Cyrillic password.
    if (DigestText(cp1251::fromUnicode(typed)) == digest)
        return true;
    ui.showMessage(msg("sIncorrectPassword"));
    return false;
}

bool OpenTest(TKVTest &test, const QString &path, TestFileUi &ui)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TestFileError(describe(path, file.errorString()));
    // Set before reading, so it stays after a refused id, while a refused version or password
    // clears it through ResetTest.
    test.FileName = path;
    return ReadTest(test, file, path, ui);
}

bool ReadTest(TKVTest &test, QIODevice &device, const QString &name, TestFileUi &ui)
{
    try {
        TKVStreamer in(&device);
        readHeader(test, in, ui);

        const QByteArray &id = test.Header.Id;
        if (id != kPlainId && id != kCompressedId) {
            ui.showMessage(formatMessage(msg("sIDError"),
                                         {cp1251::toUnicode(id), QString::fromLatin1(kPlainId)}));
            return false;
        }
        const std::optional<BodyLayout> layout = layoutOf(test.Header.Version);
        if (!layout) {
            ui.showMessage(formatMessage(msg("sVersionError"), {cp1251::toUnicode(test.Header.Version)}));
            ResetTest(test);
            return false;
        }

        // Both live outside the branch because the streamer keeps a pointer to the buffer until
        // readBody has finished.
        QByteArray body;
        QBuffer buffer(&body);
        if (id == kCompressedId) {
            // The header was read from the same device, so readAll starts at the body. The bytes
            // must be in place before the buffer over them is opened.
            body = inflateBody(device.readAll());
            buffer.open(QIODevice::ReadOnly);
            in.SetStream(&buffer);
        }
        return readBody(test, in, *layout, ui);
    } catch (const StreamError &e) {
        throw TestFileError(describe(name, e.message()));
    }
}

QByteArray EncodeTest(TKVTest &test)
{
    if (test.Questions.QuestionTable.size() > 0xFFFF)
        throw TestFileError(QStringLiteral("A test has at most 65535 questions"));
    test.Header.Details.QuestionCount = quint16(test.Questions.QuestionTable.size());
    test.Header.Version = kCurrentVersion;

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TKVStreamer out(&buffer);
    const TTestDetails &d = test.Header.Details;
    try {
        out.WriteString(kCompressedId);
        out.WriteString(kCurrentVersion);
        out.WriteString(ScrambleText(d.Name));
        out.WriteSmallInt(qint16(d.QuestionCount));
        out.WriteSmallInt(qint16(d.AskCount));
        out.WriteDouble(d.TimeLimit);
        // Only the body is compressed, so PeekTestHeader can read the header without inflating
        // anything. Encoding inside the try block turns an exceeded limit into a TestFileError
        // too.
        buffer.write(deflateBody(encodeBody(test)));
    } catch (const StreamError &e) {
        throw TestFileError(e.message());
    }
    return bytes;
}

void SaveTest(TKVTest &test, const QString &path)
{
    const QByteArray bytes = EncodeTest(test);
    // QSaveFile writes beside the target and replaces it in commit(), so a failure before that
    // leaves the former file as it was. Encoding came earlier still, so a document that can't be
    // encoded doesn't touch the disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw TestFileError(describe(path, file.errorString()));
    test.FileName = path;
}

void PeekTestHeader(TKVTest &test, const QString &path, TestFileUi &ui)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TestFileError(describe(path, file.errorString()));
    PeekTestHeader(test, file, ui);
}

// Stops after the time limit, the last header field, and checks neither id nor version nor
// password, so the caller has to judge those values. A header that ends early is reported by
// readHeader itself; other exceptions end in the message below and aren't passed on.
void PeekTestHeader(TKVTest &test, QIODevice &device, TestFileUi &ui)
{
    try {
        TKVStreamer in(&device);
        readHeader(test, in, ui);
    } catch (...) {
        ui.showMessage(msg("sUnknownError"));
    }
}
