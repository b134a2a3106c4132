/*
 * Three commands on a results database folder are implemented here: one creates the tables, one
 * prints them as JSON or CSV, and one loads them with many writers at once and counts what got
 * lost. The dump turns each record into name and value pairs that both output formats share. The
 * load test starts this same program again as worker processes, which meet only in the database
 * folder and report timings on standard output. Captions and questions are computed from run,
 * worker and attempt numbers, so the parent can rebuild what each worker should have stored and
 * compare it with the table. The parent prepares the learner first, then supervises, then checks.
 */
#include "cli/Command.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/Details.h"
#include "results/SampleHistory.h"
#include "results/UserApi.h"
#include "store/DBData.h"
#include "store/ResultsSchema.h"
#include "store/TableCache.h"
#include "testdoc/Digest.h"
#include "testdoc/KVStreamer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace {

// Callers join file names by plain concatenation, so the slash must be there exactly once: "data"
// becomes "data/" and "data/" stays as it is.
QString folderPath(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// --- db init ---

int runInit(const QStringList &args)
{
    if (args.size() != 1)
        return fail(QStringLiteral("db init: expected one folder"));
    try {
        schema::createDatabase(args.first());
    } catch (const EDatabaseError &e) {
        return fail(e.message());
    }
    printOut(QStringLiteral("Created %1 with %2\n").arg(args.first(), schema::kTables.join(QStringLiteral(", "))));
    return 0;
}

// --- db dump ---

QJsonValue jsonOf(TField field)
{
    // Null is settled before the type is looked at, so an absent number or text comes out as JSON
    // null and stays distinct from 0 or "".
    if (field.isNull())
        return QJsonValue::Null;
    const TTableField &f = field.definition();
    // Computed for each non-null field whatever its type; the three date and time cases below are
    // its only users.
    const QDateTime moment = datetime::toQDateTime(field.asDateTime());
    switch (f.Type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Int64:
        // A JSON number is written from a double here, which holds integers exactly up to 2^53 =
        // 9007199254740992.
        return double(field.asInt64());
    case FieldType::Boolean:
        return field.asBoolean();
    case FieldType::Double:
    case FieldType::Currency:
        return field.asFloat();
    case FieldType::Date:
        return moment.date().toString(Qt::ISODate);
    case FieldType::Time:
        return moment.time().toString(Qt::ISODateWithMs);
    case FieldType::DateTime:
        return moment.toString(Qt::ISODateWithMs);
    case FieldType::BLOB:
    case FieldType::Graphic:
        return QString::fromLatin1(field.asBlob().toBase64());
    // Types without a case of their own are treated as CP1251 text, so a new binary or numeric
    // field type needs its own case above.
    default:
        return cp1251::toUnicode(field.asString());
    }
}

// A blob that does not decode yields an object with "error" where a good one yields an array. The
// dump therefore goes on past a damaged attempt, and a reader can tell the two by their JSON type.
QJsonValue detailsJson(const QByteArray &details)
{
    try {
        QJsonArray entries;
        for (const DetailsEntry &e : decodeDetails(details))
            entries.append(QJsonObject{{QStringLiteral("question"), e.Question},
                                       {QStringLiteral("balls"), e.Balls},
                                       {QStringLiteral("answered"), e.Answered != 0},
                                       {QStringLiteral("question_text"), cp1251::toUnicode(e.QuestionText)},
                                       {QStringLiteral("answer_text"), cp1251::toUnicode(e.AnswerText)}});
        return entries;
    } catch (const StreamError &e) {
        return QJsonObject{{QStringLiteral("error"), e.message()}};
    }
}

QJsonObject fieldJson(const TTableField &f)
{
    QJsonObject field{{QStringLiteral("name"), cp1251::toUnicode(f.Name)},
                      {QStringLiteral("type"), fieldTypeName(f.Type)},
                      {QStringLiteral("qualifier"), cp1251::toUnicode(f.Qualifier)}};
    // Size is given for the two string types alone; "default" and "extra" likewise appear only
    // when they hold something, so readers must accept their absence.
    if (f.Type == FieldType::SmallStr || f.Type == FieldType::String)
        field.insert(QStringLiteral("size"), f.Size);
    if (!f.DefaultValue.isEmpty())
        field.insert(QStringLiteral("default"), cp1251::toUnicode(f.DefaultValue));
    if (!f.Extra.isEmpty())
        field.insert(QStringLiteral("extra"), cp1251::toUnicode(f.Extra));
    return field;
}

// One record as (name, value) pairs in field order; the decoded Details last when asked.
QVector<std::pair<QString, QJsonValue>> recordValues(TFileTable &table, bool details)
{
    QVector<std::pair<QString, QJsonValue>> values;
    for (int i = 0; i < table.FieldDefs().size(); ++i) {
        const TField field = table.Fields(i);
        const QString name = cp1251::toUnicode(field.definition().Name);
        values.append({name, jsonOf(field)});
        // The decoded form is added right behind the raw blob and does not replace it. Both the
        // name and a blob type must match, so a text field that happens to be called Details is
        // left alone.
        if (details && isBlobType(field.definition().Type) && name.compare(QLatin1String("Details"), Qt::CaseInsensitive) == 0)
            values.append({QStringLiteral("Details_decoded"), detailsJson(field.asBlob())});
    }
    return values;
}

// Needs an open table and moves its cursor through to the end. QJsonObject sorts its keys, so a
// record does not show the field order; the "fields" array does.
QJsonObject tableJson(TFileTable &table, bool details)
{
    QJsonArray fields, records;
    for (const TTableField &f : table.FieldDefs())
        fields.append(fieldJson(f));
    for (table.First(); !table.Eof(); table.Next()) {
        QJsonObject record;
        for (const auto &[name, value] : recordValues(table, details))
            record.insert(name, value);
        records.append(record);
    }
    return {{QStringLiteral("table"), QFileInfo(table.filePath()).fileName()},
            {QStringLiteral("fields"), fields},
            {QStringLiteral("records"), records}};
}

// Null gives an empty cell, just as an empty text does, so CSV can't tell them apart while JSON
// can. Arrays and objects, such as the decoded Details, become one cell of compact JSON.
QString csvCell(const QJsonValue &value)
{
    QString text;
    if (value.isNull())
        return {};
    // Seventeen significant digits are enough to read the same double back: 0.1 is written as
    // 0.10000000000000001, while 12 stays 12.
    if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 17);
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.isString())
        text = value.toString();
    else
        text = QString::fromUtf8(QJsonDocument(value.isArray() ? QJsonDocument(value.toArray())
                                                                : QJsonDocument(value.toObject()))
                                     .toJson(QJsonDocument::Compact));
    // A separator, quote or line break inside a cell would break the row, so such a cell is quoted
    // and its quotes doubled: a"b,c becomes "a""b,c". The replacement works on a copy because it
    // changes the string in place.
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return text;
}

QString tableCsv(TFileTable &table, bool details)
{
    QStringList definitions;
    for (const TTableField &f : table.FieldDefs()) {
        QString d = cp1251::toUnicode(f.Name) + QLatin1Char(' ') + fieldTypeName(f.Type);
        if (f.Type == FieldType::SmallStr || f.Type == FieldType::String)
            d += QStringLiteral("(%1)").arg(f.Size);
        definitions.append(d);
    }
    // Both values go into a single arg call, so a percent sign in a file or field name is not
    // taken for a placeholder.
    QString text = QStringLiteral("# %1\n# fields: %2\n")
                       .arg(QFileInfo(table.filePath()).fileName(), definitions.join(QStringLiteral("; ")));
    bool header = true;
    for (table.First(); !table.Eof(); table.Next()) {
        const auto values = recordValues(table, details);
        QStringList names, cells;
        for (const auto &[name, value] : values) {
            names.append(csvCell(name));
            cells.append(csvCell(value));
        }
        // The column names come from the first record, because recordValues decides whether a
        // decoded column is present. A table without records therefore has only the two lines
        // starting with #.
        if (header)
            text += names.join(QLatin1Char(',')) + QLatin1Char('\n');
        header = false;
        text += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}

int runDump(QStringList args)
{
    const bool csv = takeFlag(args, QStringLiteral("--csv"));
    // JSON is the default, so this flag is only taken out of the list to leave the path alone in
    // it. When both formats are given, CSV wins.
    takeFlag(args, QStringLiteral("--json"));
    const bool details = takeFlag(args, QStringLiteral("--details"));
    if (args.size() != 1)
        return fail(QStringLiteral("db dump: expected one table file or database folder"));
    QStringList paths;
    if (QFileInfo(args.first()).isDir()) {
        for (const QString &table : schema::kTables)
            paths.append(QDir(args.first()).filePath(table));
    } else {
        paths.append(args.first());
    }
    QJsonArray tables;
    QString csvText;
    for (const QString &path : paths) {
        TFileTable table(nullptr, path);
        // Set before opening, since a dump has no need to write.
        table.setReadOnly(true);
        try {
            table.Open();
        } catch (const EDatabaseError &e) {
            // Output is gathered until the loop has ended, so a table that can't be opened ends
            // the command without a partial dump.
            return fail(QStringLiteral("%1: %2").arg(path, e.message()));
        }
        // Each block already ends in a line break; the extra one puts an empty line between two
        // tables.
        if (csv)
            csvText += (csvText.isEmpty() ? QString() : QStringLiteral("\n")) + tableCsv(table, details);
        else
            tables.append(tableJson(table, details));
    }
    // The JSON has two shapes: one table is printed as a bare object, several are wrapped in an
    // object with a "tables" array.
    if (csv)
        printOut(csvText);
    else if (tables.size() == 1)
        printOut(QString::fromUtf8(QJsonDocument(tables.first().toObject()).toJson()));
    else
        printOut(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("tables"), tables}}).toJson()));
    return 0;
}

// --- db stress ---

const char16_t kStressGroup[] = u"Проверка нагрузки";
// All workers record for this one learner, so only the caption tells their attempts apart.
const char16_t kStressLearner[] = u"Нагрузочный Тест";

// The caption is the key by which an attempt is found again, both by a restarted worker and by the
// final check. Run 1a2b3c4d, worker 2, attempt 5 ends in "1a2b3c4d w2 #5". It must depend on
// nothing but its arguments.
QByteArray stressCaption(const QString &run, int worker, int attempt)
{
    return cp1251::fromUnicode(QStringLiteral("Нагрузка %1 w%2 #%3").arg(run).arg(worker).arg(attempt));
}

// Has to give the same questions for the same numbers each time: the worker stores them and
// checkStress builds them again to compare. Anything random here would make intact records count
// as damaged.
QVector<TShowQuestionsItem> stressQuestions(int worker, int attempt)
{
    QVector<TShowQuestionsItem> items;
    // checkStress expects this same number of questions, 10, in each record; change both together.
    for (int q = 0; q < 10; ++q) {
        TShowQuestionsItem item;
        item.Question = quint16(q);
        // Runs through 0, 1 and 2: worker 2 in attempt 5 gets 1 for q = 0, 2 for q = 1 and 0 for q
        // = 2.
        item.Balls = qint8((worker + attempt + q) % 3);
        // Questions 0, 4 and 8 stay unanswered and get an empty answer text, so both kinds of
        // entry pass through storing and decoding.
        item.Answered = q % 4 != 0;
        item.QuestionText = cp1251::fromUnicode(
            QStringLiteral("Вопрос %1 попытки %2 участника %3: какая река самая длинная в Европе?").arg(q).arg(attempt).arg(worker));
        item.AnswerText = item.Answered ? cp1251::fromUnicode(QStringLiteral("Волга, %1").arg(q)) : QByteArray();
        items.append(item);
    }
    return items;
}

// Answers nothing and remembers what the access layer wanted to show.
struct QuietPrompts : TesterPrompts {
    // A worker takes any text found here after an attempt as a failure.
    QStringList messages;
    void showMessage(const QString &text) override { messages.append(text); }
    std::optional<SignedInUser> signIn(TDBData &) override { return std::nullopt; }
};

// A worker's line with the time of one recorded attempt in milliseconds.
const char kAttemptTimeLine[] = "attempt_ms:";

// The parent finds or adds the learner once and hands userId to each worker on its command line.
struct StressSubject {
    qint32 userId = -1;
    QByteArray name;
};

// Runs in the parent before any worker starts, so the workers don't race to add the same learner.
// A second run on the same folder finds the learner of the first one.
StressSubject ensureStressLearner(TDBData &data)
{
    const QByteArray groupName = cp1251::fromUnicode(QStringView(kStressGroup));
    const QByteArray learnerName = cp1251::fromUnicode(QStringView(kStressLearner));
    const qint32 group = groupIdOrNew(data, groupName);
    TDBData::reopen(data.UsersTable);
    // Name and group must both match; a learner with this name in another group is not used.
    if (data.UsersTable.Locate(QStringLiteral("Name;Group_Id"), QVariantList{learnerName, group}))
        return {data.UsersTable.FieldByName(QStringLiteral("User_Id")).asInteger(), learnerName};
    return {addLearner(data, learnerName, EmptyPasswordDigest(), group, datetime::fromQDateTime(QDateTime::currentDateTime())),
            learnerName};
}

// The attempts of this worker that are already complete: a restarted worker goes on after them.
QSet<QByteArray> finishedCaptions(TDBData &data)
{
    QSet<QByteArray> done;
    TFileTable &tests = data.TestsTable;
    TDBData::reopen(tests);
    // Only a question count above zero marks an attempt as complete. A record with zero is passed
    // over, so a restarted worker records that attempt again from its start.
    for (tests.First(); !tests.Eof(); tests.Next())
        if (tests.FieldByName(QStringLiteral("Questions")).asInteger() > 0)
            done.insert(tests.FieldByName(QStringLiteral("Caption")).asString());
    return done;
}

void learnerPause()
{
    // Gives 50 to 149 ms. The global generator is seeded separately in each process, so the
    // workers don't pause in step.
    QThread::msleep(50 + QRandomGenerator::global()->bounded(100));
}

// The body of one child process. Its progress lives in the table alone, which is why the parent
// can kill it and start it again with the same arguments.
int runWorker(const QString &dbDir, const QString &run, int worker, int attempts, qint32 userId)
{
    TDBData data;
    data.DB.setDatabasePath(dbDir);
    try {
        // Read once, before the loop: captions carry the worker number, and the parent waits for a
        // killed worker to end before starting its successor, so nobody else adds to this set
        // meanwhile.
        const QSet<QByteArray> done = finishedCaptions(data);
        for (int attempt = 1; attempt <= attempts; ++attempt) {
            const QByteArray caption = stressCaption(run, worker, attempt);
            if (done.contains(caption))
                continue;
            TTestUser user;
            user.UserId = userId;
            user.Name = cp1251::fromUnicode(QStringView(kStressLearner));
            QuietPrompts prompts;
            TUserAPI api(data, user, prompts, {dbDir, false, {}});
            QElapsedTimer clock;
            clock.start();
            api.RegisterInfo(caption);
            // Sums the two database calls and leaves out the pause between them: 12 ms to
            // register, 90 ms of pause and 8 ms to save are reported as 20.00.
            qint64 recordingNs = clock.nsecsElapsed();
            // A learner answers between the start and the end of an attempt; without that pause the
            // worker that has just saved would win the folder lock over and over, starving the others.
            learnerPause();
            user.StartTime = datetime::fromQDateTime(QDateTime::currentDateTime());
            clock.start();
            api.AddInfo(caption, {{}, stressQuestions(worker, attempt), cp1251::fromUnicode(u"хорошо")});
            recordingNs += clock.nsecsElapsed();
            // The access layer may report trouble by showing a text instead of throwing, so both
            // ways end the worker. Its remaining attempts then show up as missing in the parent's
            // check.
            if (!prompts.messages.isEmpty())
                return fail(QStringLiteral("worker %1: %2").arg(worker).arg(prompts.messages.join(QLatin1Char(' '))));
            // The time the database took to record this attempt, start and end, read by the parent.
            printOut(QStringLiteral("%1 %2\n").arg(QLatin1String(kAttemptTimeLine)).arg(double(recordingNs) / 1e6, 0, 'f', 2));
            learnerPause();
        }
    } catch (const std::exception &e) {
        return fail(QStringLiteral("worker %1: %2").arg(worker).arg(QString::fromUtf8(e.what())));
    }
    return 0;
}

// Each expected attempt is either finished or missing, so those two add up to expected. The
// duplicates count surplus records only, and lowest and highest stay 0 when this run finished
// nothing.
struct StressFigures {
    int expected = 0;
    int finished = 0;
    int unfinishedLeft = 0;  // attempts of killed workers
    int missing = 0;
    int duplicateFinished = 0;
    int duplicateNumbers = 0;
    int damagedDetails = 0;
    qint32 lowest = 0;
    qint32 highest = 0;
};

// Works in two passes: the first counts the finished records by caption, the second goes through
// each worker and attempt number and looks up its caption. Call it when the workers have ended, or
// attempts still under way count as missing.
StressFigures checkStress(const QString &dbDir, const QString &run, int workers, int attempts)
{
    StressFigures f;
    f.expected = workers * attempts;
    TDBData data;
    data.DB.setDatabasePath(dbDir);
    TFileTable &tests = data.TestsTable;
    tests.Open();
    std::map<QByteArray, int> finishedCount;
    QSet<qint32> numbers;
    // Cuts the sample caption before " w0", which leaves the word and the run. Records of earlier
    // runs and of the added history thereby drop out of the counts below.
    const QByteArray prefix = stressCaption(run, 0, 0).left(stressCaption(run, 0, 0).indexOf(" w0"));
    bool first = true;
    for (tests.First(); !tests.Eof(); tests.Next()) {
        const qint32 id = tests.FieldByName(QStringLiteral("Id")).asInteger();
        // Tested before the caption filter, so a number used twice counts anywhere in the table,
        // not just within this run.
        if (numbers.contains(id))
            ++f.duplicateNumbers;
        numbers.insert(id);
        const QByteArray caption = tests.FieldByName(QStringLiteral("Caption")).asString();
        if (!caption.startsWith(prefix + " w"))
            continue;
        // These were registered but never completed. They are counted apart, and the attempt
        // itself must still turn up under its plain caption.
        if (caption.endsWith(TUserAPI::unfinishedSuffix())) {
            ++f.unfinishedLeft;
            continue;
        }
        ++finishedCount[caption];
        // Without the flag the initial 0 would win as the minimum: ids 120 and 118 must give
        // lowest 118, not 0.
        f.lowest = first ? id : std::min(f.lowest, id);
        f.highest = first ? id : std::max(f.highest, id);
        first = false;
    }
    for (int w = 1; w <= workers; ++w) {
        for (int a = 1; a <= attempts; ++a) {
            const QByteArray caption = stressCaption(run, w, a);
            const auto it = finishedCount.find(caption);
            if (it == finishedCount.end()) {
                ++f.missing;
                continue;
            }
            f.finished += 1;
            // A caption found three times adds 2; the usual single record adds 0.
            f.duplicateFinished += it->second - 1;
            QVector<DetailsEntry> expected;
            for (const TShowQuestionsItem &item : stressQuestions(w, a))
                expected.append(detailsEntryOf(item));
            // Moves to one record with this caption; where there are duplicates, only that one has
            // its contents compared.
            if (!tests.Locate(QStringLiteral("Caption"), caption))
                continue;
            try {
                // Contents and question count are tested together and a failed decode ends in the
                // handler, so one attempt adds at most 1 to the damaged ones.
                if (decodeDetails(tests.FieldByName(QStringLiteral("Details")).asBlob()) != expected ||
                    tests.FieldByName(QStringLiteral("Questions")).asInteger() != 10)
                    ++f.damagedDetails;
            } catch (const StreamError &) {
                ++f.damagedDetails;
            }
        }
    }
    return f;
}

// Reads a table over and over, the way a program of ours reads it without the folder lock,
// and counts the times it was missing or did not read.
class TableWatcher
{
public:
    explicit TableWatcher(const QString &path)
        : m_path(path)
        , m_thread([this] { run(); })
    {
    }
    // A std::thread destroyed while joinable ends the program, so the thread is joined here too
    // when runStress returns early.
    ~TableWatcher() { stop(); }

    // May be called twice: after the first join the thread is no longer joinable. runStress calls
    // it to read the counters, and the destructor calls it again.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Plain fields written by the watching thread. Read them only after stop(), whose join makes
    // the final values visible.
    int reads = 0;
    int missing = 0;
    int unreadable = 0;
    QString firstProblem;

private:
    void run()
    {
        while (!m_stop) {
            // Drops the cached table first, so that each round goes back to the file instead of to
            // an earlier read.
            tablecache::forget(m_path);
            TFileTable table(nullptr, m_path);
            try {
                table.Open();
                ++reads;
            } catch (const EDatabaseError &e) {
                // The start of the message is the only thing that tells a missing file from an
                // unreadable one; if that wording changes, missing files are counted as
                // unreadable.
                const bool gone = e.message().startsWith(QStringLiteral("Error opening file"));
                ++(gone ? missing : unreadable);
                if (firstProblem.isEmpty())
                    firstProblem = e.message();
            }
            QThread::msleep(3);
        }
    }

    QString m_path;
    std::atomic<bool> m_stop{false};
    // Must stay the last member: members are initialized in order of declaration, and the thread
    // uses the path, the flag and the counters as soon as it starts.
    std::thread m_thread;
};

// The number outlives a restart while the process object is replaced. QProcess can be neither
// copied nor moved, hence the pointer in a type that is kept in a vector.
struct Worker {
    int number = 0;
    std::unique_ptr<QProcess> process;
    int restarts = 0;
};

// Assigning the new process destroys the old object along with any output not yet read, so collect
// its times before calling this. Returns without waiting for the worker.
void startWorker(Worker &w, const QStringList &arguments)
{
    w.process = std::make_unique<QProcess>();
    // Error texts of the workers go straight to the parent's standard error, while standard output
    // stays readable for the attempt times.
    w.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    w.process->start(QCoreApplication::applicationFilePath(), arguments);
}

// Takes the attempt times that a worker has printed so far.
void collectAttemptTimes(QProcess &process, std::vector<double> &times)
{
    const QByteArray prefix(kAttemptTimeLine);
    // Reading empties the buffer, so repeated calls don't count a time twice. "attempt_ms: 20.00"
    // gives 20.0; lines without the prefix are ignored.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith(prefix))
            times.push_back(line.mid(prefix.size()).trimmed().toDouble());
}

// The value below which `share` of the sorted times lie (0.5: the median).
double percentile(std::vector<double> times, double share)
{
    if (times.empty())
        return 0.0;
    std::sort(times.begin(), times.end());
    // The index is share times count, rounded down and capped at the last element. With 10 times,
    // 0.5 takes index 5, 0.95 takes 9, and 1.0 would give 10 and is capped to 9, the maximum.
    return times[std::min(times.size() - 1, size_t(share * double(times.size())))];
}

// Serves as parent and as worker: with --worker it records attempts, without it it sets up, starts
// and checks the whole run.
int runStress(QStringList args)
{
    const std::optional<QString> workerOption = takeOption(args, QStringLiteral("--worker"));
    const std::optional<QString> runOption = takeOption(args, QStringLiteral("--run"));
    const std::optional<QString> userOption = takeOption(args, QStringLiteral("--user"));
    const int workers = takeOption(args, QStringLiteral("--workers")).value_or(QStringLiteral("4")).toInt();
    const int attempts = takeOption(args, QStringLiteral("--attempts")).value_or(QStringLiteral("10")).toInt();
    int kills = takeOption(args, QStringLiteral("--kill")).value_or(QStringLiteral("0")).toInt();
    const int history = takeOption(args, QStringLiteral("--history")).value_or(QStringLiteral("0")).toInt();
    const std::optional<QString> watchFolder = takeOption(args, QStringLiteral("--watch"));
    // Text that is no number converts to 0, so "--workers abc" is refused here as well.
    if (args.size() != 1 || workers < 1 || attempts < 1 || kills < 0 || history < 0)
        return fail(QStringLiteral("db stress: expected DBDIR, --workers N (N >= 1) and --attempts M (M >= 1)"));
    const QString dbDir = folderPath(args.first());
    // Has to come before the set-up below, or each worker would prepare the database and start a
    // pool of its own.
    if (workerOption)
        return runWorker(dbDir, runOption.value_or(QString()), workerOption->toInt(), attempts,
                         userOption.value_or(QStringLiteral("-1")).toInt());

    StressSubject subject;
    try {
        if (!schema::databaseFilesExist(dbDir))
            schema::createDatabase(dbDir);
        // Lives only inside this block, so the parent's own data object is gone before the first
        // worker starts.
        TDBData data;
        data.DB.setDatabasePath(dbDir);
        subject = ensureStressLearner(data);
        // The history is added before the run's clock starts, so filling the register does not
        // lower the attempts per second.
        if (history > 0) {
            QElapsedTimer filling;
            filling.start();
            samplehistory::appendAttempts(data, history, subject.userId, quint32(QDateTime::currentMSecsSinceEpoch()));
            printOut(QStringLiteral("history: %1\nhistory_seconds: %2\n").arg(history).arg(double(filling.elapsed()) / 1000.0, 0, 'f', 2));
        }
    } catch (const EDatabaseError &e) {
        return fail(e.message());
    }
    // Created after the database exists, so that tables not yet made are not counted as missing.
    std::unique_ptr<TableWatcher> watcher;
    if (watchFolder)
        watcher = std::make_unique<TableWatcher>(folderPath(*watchFolder) + schema::kTestsTable);

    // Eight hex digits tell this run's captions from those of earlier runs in the same folder.
    const QString run = QUuid::createUuid().toString(QUuid::Id128).left(8);
    QElapsedTimer clock;
    clock.start();
    std::vector<Worker> pool(static_cast<size_t>(workers));
    // A restart uses the same list as the first start; the unchanged run and number let the new
    // process recognise what its predecessor finished.
    const auto argumentsOf = [&](int number) {
        return QStringList{QStringLiteral("db"), QStringLiteral("stress"), dbDir, QStringLiteral("--worker"),
                           QString::number(number), QStringLiteral("--attempts"), QString::number(attempts),
                           QStringLiteral("--run"), run, QStringLiteral("--user"), QString::number(subject.userId)};
    };
    for (int i = 0; i < workers; ++i) {
        pool[size_t(i)].number = i + 1;
        startWorker(pool[size_t(i)], argumentsOf(i + 1));
    }
    int failedWorkers = 0, killed = 0;
    std::vector<double> attemptTimes;
    QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));
    // The first kill falls due 10 to 59 ms after the start, later ones 10 to 89 ms after the
    // previous one.
    qint64 nextKill = 10 + random.bounded(50);
    // Each round assumes that all is done until a live worker proves otherwise.
    for (bool running = true; running;) {
        running = false;
        for (Worker &w : pool) {
            // The short wait also lets QProcess take in output and notice an exit, as no event
            // loop runs here. It paces the loop too: four live workers make a round of about 20
            // ms.
            if (w.process->state() != QProcess::NotRunning && !w.process->waitForFinished(5)) {
                collectAttemptTimes(*w.process, attemptTimes);
                running = true;
                continue;
            }
            collectAttemptTimes(*w.process, attemptTimes);
            // A finished worker is visited in each later round while others still run; the mark
            // keeps one failure from being counted again. It sits on the process object, so a
            // restarted worker begins unmarked.
            if (!w.process->property("counted").toBool()) {
                w.process->setProperty("counted", true);
                if (w.process->exitStatus() != QProcess::NormalExit || w.process->exitCode() != 0)
                    ++failedWorkers;
            }
        }
        if (kills > 0 && clock.elapsed() >= nextKill) {
            std::vector<Worker *> alive;
            for (Worker &w : pool)
                if (w.process->state() == QProcess::Running)
                    alive.push_back(&w);
            // With nobody running the kill stays open, and the loop may end first. killed_workers
            // can therefore be lower than the number asked for.
            if (!alive.empty()) {
                Worker &victim = *alive[random.bounded(quint32(alive.size()))];
                victim.process->kill();
                // Waits without limit: two processes with the same number would record the same
                // attempts and look like duplicates. The victim is replaced before the next round,
                // so its crash exit is not counted as a failed worker.
                victim.process->waitForFinished(-1);
                collectAttemptTimes(*victim.process, attemptTimes);
                ++victim.restarts;
                ++killed;
                --kills;
                startWorker(victim, argumentsOf(victim.number));
                // The replacement has to be followed to its end, so another round is needed.
                running = true;
            }
            nextKill = clock.elapsed() + 10 + random.bounded(80);
        }
    }
    // Includes starting the processes and the learners' pauses, so attempts_per_second describes
    // the whole run and not the speed of the database.
    const double seconds = double(clock.elapsed()) / 1000.0;
    // From here on the watcher's counters are final, and the check below does not add to what it
    // saw.
    if (watcher)
        watcher->stop();

    StressFigures f;
    try {
        f = checkStress(dbDir, run, workers, attempts);
    } catch (const EDatabaseError &e) {
        return fail(QStringLiteral("the results database can't be read after the run: ") + e.message());
    }
    printOut(QStringLiteral("run: %1\nworkers: %2\nattempts_per_worker: %3\nexpected: %4\nfinished: %5\n"
                            "missing: %6\nduplicate_attempts: %7\nduplicate_numbers: %8\ndamaged_details: %9\n")
                 .arg(run).arg(workers).arg(attempts).arg(f.expected).arg(f.finished).arg(f.missing)
                 .arg(f.duplicateFinished).arg(f.duplicateNumbers).arg(f.damagedDetails) +
             QStringLiteral("killed_workers: %1\nunfinished_left: %2\nfailed_workers: %3\nlowest_id: %4\nhighest_id: %5\n"
                            "seconds: %6\nattempts_per_second: %7\n")
                 .arg(killed).arg(f.unfinishedLeft).arg(failedWorkers).arg(f.lowest).arg(f.highest)
                 .arg(seconds, 0, 'f', 2).arg(seconds > 0 ? double(f.finished) / seconds : 0.0, 0, 'f', 1) +
             QStringLiteral("attempt_ms_median: %1\nattempt_ms_p95: %2\nattempt_ms_max: %3\n")
                 .arg(percentile(attemptTimes, 0.5), 0, 'f', 1).arg(percentile(attemptTimes, 0.95), 0, 'f', 1)
                 .arg(percentile(attemptTimes, 1.0), 0, 'f', 1));
    // Stays true without --watch, so an absent watcher can't fail the run.
    bool watchedWell = true;
    if (watcher) {
        printOut(QStringLiteral("watch_reads: %1\nwatch_missing: %2\nwatch_unreadable: %3\n")
                     .arg(watcher->reads).arg(watcher->missing).arg(watcher->unreadable));
        if (!watcher->firstProblem.isEmpty())
            printOut(QStringLiteral("watch_first_problem: %1\n").arg(watcher->firstProblem));
        watchedWell = watcher->missing == 0 && watcher->unreadable == 0;
    }
    // Killed workers and unfinished records are printed but don't count against the run. With 4
    // workers, 10 attempts and 2 kills, 40 finished and 2 left unfinished still passes.
    const bool ok = f.finished == f.expected && f.missing == 0 && f.duplicateFinished == 0 && f.duplicateNumbers == 0 &&
                    f.damagedDetails == 0 && failedWorkers == 0 && watchedWell;
    printOut(ok ? QStringLiteral("result: nothing lost\n") : QStringLiteral("result: ATTEMPTS LOST OR DAMAGED\n"));
    return ok ? 0 : 1;
}

}  // namespace

// The help of "db stress" leaves out --worker, --run and --user, which the parent passes to its
// own child processes. Options and defaults described here are parsed in the run functions, so
// change both together.
QVector<Command> dbCommands()
{
    return {
        {QStringLiteral("db"), QStringLiteral("init"), QStringLiteral("create an empty results database"),
         QStringLiteral("kelvra db init DIR"),
         QStringLiteral("Creates DIR (when missing) with the three empty tables Groups.d, Users.d and Tests.d.\n"
                        "Refuses, changing nothing, when any of them already exists."),
         runInit},
        {QStringLiteral("db"), QStringLiteral("dump"), QStringLiteral("show a table or a database as JSON or CSV"),
         QStringLiteral("kelvra db dump PATH [--json|--csv] [--details]"),
         QStringLiteral("PATH is one table file (.d) or a database folder (all three tables).\n"
                        "Prints the field definitions and every record. JSON (the default): numbers, UTF-8\n"
                        "texts, ISO-8601 dates and times, null, BLOBs in base64. --csv: one block per table.\n"
                        "--details also decodes the Details of each attempt."),
         runDump},
        {QStringLiteral("db"), QStringLiteral("stress"),
         QStringLiteral("check that a shared database folder loses no attempts under load"),
         QStringLiteral("kelvra db stress DBDIR --workers N --attempts M [--kill K] [--history N] [--watch DIR]"),
         QStringLiteral("Starts N processes that each record M complete attempts the way Tester does (with a\n"
                        "pause of 50-150 ms for the answers and between attempts), at the same time, then\n"
                        "checks that all N x M attempts are there, finished, with distinct numbers and\n"
                        "intact Details. Creates the database, a group and a learner when needed.\n"
                        "--kill K kills a running worker K times at random moments and restarts it; its\n"
                        "interrupted attempt stays unfinished. Prints the figures as \"name: value\" lines, among\n"
                        "them the time each recorded attempt took (attempt_ms_median, attempt_ms_p95).\n"
                        "--history N first adds N finished attempts of 10-30 questions each (a school year's\n"
                        "register), so that the figures are those of a full register.\n"
                        "--watch DIR reads DIR/Tests.d every few milliseconds while the workers run (DIR is\n"
                        "the same database folder as seen elsewhere, e.g. on the file server itself) and\n"
                        "counts the times it was missing or unreadable (watch_missing, watch_unreadable).\n"
                        "Exits with 1 when anything was lost, or the watched table was missing or unreadable."),
         runStress},
    };
}
