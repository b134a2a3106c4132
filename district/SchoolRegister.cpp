/*
 * Copies the groups, learners and attempts of a results folder into rows of statement parameters,
 * each with a digest of its content. readSchoolRegister does this under the folder lock and leaves
 * the answers of attempts raw. withAnswers later decodes one attempt at a time and appends the
 * values that depend on its answers. Texts leave here as UTF-8, while captions are split and names
 * are keyed in their Windows-1251 bytes.
 */
#include "district/SchoolRegister.h"

#include "common/Cp1251.h"
#include "results/AdminDatabase.h"
#include "results/Tally.h"
#include "store/FolderLock.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QSet>

namespace district {

namespace {

// The position of a field; the engine's error names a missing one.
pg::Param integerOf(TField field)
{
    // A null field stays NULL, apart from a real 0.
    return field.isNull() ? pg::Param() : pg::number(qint64(field.asInteger()));
}

pg::Param dateOf(TField field)
{
    // The date goes as the plain number the engine gives, not as a calendar date.
    return field.isNull() ? pg::Param() : pg::number(field.asDateTime());
}

pg::Param textOf(TField field)
{
    return field.isNull() ? pg::Param() : utf8Of(field.asString());
}

// A check for change, not a seal: MD4 is the fastest digest Qt has, and a push digests every
// record's "Details".
QByteArray digestOf(const QVector<pg::Param> &values, const QByteArray &extra = {})
{
    QCryptographicHash hash(QCryptographicHash::Md4);
    for (const pg::Param &value : values) {
        // Length first, so that no two different rows give the same bytes.
        if (value) {
            // The values "a", "bc" give 1:a;2:bc; while "ab", "c" give 2:ab;1:c; and so differ.
            // The "-" of a NULL can't be taken for a length, which begins with a digit.
            hash.addData(QByteArray::number(value->size()));
            hash.addData(":");
            hash.addData(*value);
        } else {
            hash.addData("-");
        }
        hash.addData(";");
    }
    // Needs no length of its own: it comes last, after values whose ends are already marked.
    hash.addData(extra);
    return hash.result().toHex();
}

void finish(RegisterRow &row, const QByteArray &extra = {})
{
    // Call this when the row's values are complete, as a value set later is not in the digest.
    // What withAnswers appends stays outside it on purpose of the data flow: those values follow
    // from the raw details, which an attempt passes as `extra`.
    row.digest = digestOf(row.values, extra);
}

struct CaptionEnd {
    QByteArray suffix;
    const char *ending;
};

// The title and the ending ('', 'timer', 'unfinished') of a caption.
std::pair<QByteArray, const char *> splitCaption(QByteArray caption)
{
    // The endings are converted to Windows-1251 once, as the caption is compared in its own bytes.
    // At most one ending is cut: "Тест(таймер)" gives "Тест" and "timer", and a caption with
    // neither ending is returned whole with an empty one.
    static const CaptionEnd ends[] = {{cp1251::fromUnicode(u"(таймер)"), "timer"},
                                      {cp1251::fromUnicode(u"(Незавершенный тест)"), "unfinished"}};
    for (const CaptionEnd &end : ends) {
        if (caption.endsWith(end.suffix)) {
            caption.chop(end.suffix.size());
            return {caption, end.ending};
        }
    }
    return {caption, ""};
}

void readGroups(TFileTable &table, SchoolRegister &out)
{
    // The positions are looked up once, before the loop, and then serve each record.
    const int id = table.requireField("Id"), name = table.requireField("Name"), comment = table.requireField("Comment");
    for (table.First(); !table.Eof(); table.Next()) {
        RegisterRow row{table.Fields(id).asInteger(), {utf8Of(table.Fields(name).asString()), textOf(table.Fields(comment))}, {}};
        finish(row);
        out.groups.append(std::move(row));
    }
}

void readLearners(TFileTable &table, const std::optional<QByteArray> &key, SchoolRegister &out)
{
    const int id = table.requireField("User_Id"), name = table.requireField("Name"), group = table.requireField("Group_Id"),
              registered = table.requireField("Register_Date");
    for (table.First(); !table.Eof(); table.Next()) {
        const QByteArray learner = table.Fields(name).asString();
        RegisterRow row{table.Fields(id).asInteger(),
                        {key ? pseudonymOf(learner, *key) : utf8Of(learner), integerOf(table.Fields(group)),
                         dateOf(table.Fields(registered))},
                        {}};
        finish(row);
        out.learners.append(std::move(row));
    }
}

void readAttempts(TFileTable &table, SchoolRegister &out)
{
    const int id = table.requireField("Id"), caption = table.requireField("Caption"), user = table.requireField("User_Id"),
              date = table.requireField("Date"), start = table.requireField("Time_start"), end = table.requireField("Time_end"),
              questions = table.requireField("Questions"), right = table.requireField("Questions_right"),
              skipped = table.requireField("Questions_prop"), balls = table.requireField("Balls"),
              mark = table.requireField("Mark"), details = table.requireField("Details");
    out.attempts.reserve(table.RecordCount());
    for (table.First(); !table.Eof(); table.Next()) {
        AttemptRow row;
        row.key = table.Fields(id).asInteger();
        const QByteArray captionText = table.Fields(caption).asString();
        const auto [title, ending] = splitCaption(captionText);
        row.title = utf8Of(title);
        row.details = table.Fields(details).asBlob();
        // The order must follow AttemptColumn, AttemptCaption to AttemptMark: twelve values, to
        // which withAnswers adds three. A value put in or moved here needs the same change in the
        // enum.
        row.values = {utf8Of(captionText), row.title, QByteArray(ending), integerOf(table.Fields(user)),
                      dateOf(table.Fields(date)), dateOf(table.Fields(start)), dateOf(table.Fields(end)),
                      integerOf(table.Fields(questions)), integerOf(table.Fields(right)), integerOf(table.Fields(skipped)),
                      integerOf(table.Fields(balls)), textOf(table.Fields(mark))};
        finish(row, row.details);
        out.attempts.append(std::move(row));
    }
}

}  // namespace

SchoolRegister readSchoolRegister(const QString &dbDir, const std::optional<QByteArray> &pseudonymKey)
{
    QString folder = dbDir;
    // The folder is passed on with a slash at its end, whichever way the caller wrote it.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    TDBData data;
    AdminDatabase database(data, folder);
    if (!database.PrepareDB())
        throw EDatabaseError(QStringLiteral("%1: not a results database (Groups.d, Users.d and Tests.d are needed)").arg(folder));
    // One moment of the register: no tester completes an attempt while it is read.
    const std::unique_ptr<FolderLock> lock = database.beginChange();
    // With a filter on, the learners it hides would be left out of the register.
    data.UsersTable.setFiltered(false);
    SchoolRegister out;
    // The lock is held until the return, so the three tables belong together. It is declared after
    // the database and is therefore released before the database is destroyed.
    readGroups(data.GroupsTable, out);
    readLearners(data.UsersTable, pseudonymKey, out);
    readAttempts(data.TestsTable, out);
    return out;
}

AttemptRow withAnswers(const AttemptRow &row, SharedTexts &texts)
{
    // The caller's row stays undecoded. It must be one without the three extra values: a row that
    // went through here already would get them twice, 18 instead of 15.
    AttemptRow full = row;
    full.readable = true;
    try {
        full.answers = decodeDetails(row.details, texts);
    } catch (const StreamError &) {
        // The assignment didn't take place, so the answers are still empty and the tallies below
        // are made over an empty list.
        full.readable = false;
    }
    full.repeated = repeatedEntries(full.answers);
    const AttemptTally items = itemTallyOf(full.answers);
    // Same order as the end of AttemptColumn: readable, items, items right.
    full.values += {QByteArray(full.readable ? "true" : "false"), pg::number(qint64(items.questions)),
                    pg::number(qint64(items.right))};
    return full;
}

QByteArray pseudonymOf(const QByteArray &name, const QByteArray &key)
{
    // The key is used as the text it is given, so the hexadecimal digits of the settings file are
    // not turned back into bytes. Decoding them first would give other pseudonyms.
    return QMessageAuthenticationCode::hash(name, key, QCryptographicHash::Sha256).toHex();
}

QByteArray utf8Of(const QByteArray &cp1251Text)
{
    // PostgreSQL's text can't hold a zero byte, and Connection::exec would cut the value there:
    // "A", zero, "B" becomes "A?B".
    return cp1251::toUnicode(cp1251Text).toUtf8().replace('\0', '?');
}

}  // namespace district
