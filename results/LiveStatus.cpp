/*
 * Passes the state of each running attempt through small JSON files, from the program that runs it
 * to those that watch. StatusWriter turns a Status into JSON and replaces the attempt's file;
 * Room::refresh lists the folder, parses each file with fromJson and builds the sorted rows that
 * counts() sums up. A reader judges life by whether the bytes change, timed by its own clock, so
 * the growing sequence number is what keeps a row from being lost. Room keeps the last bytes of
 * each file between refreshes for this. RegisterAttempts can answer, from the attempts table,
 * whether a lost attempt has in fact ended.
 */
#include "results/LiveStatus.h"

#include "results/UserApi.h"
#include "store/FileIo.h"
#include "store/FileTable.h"
#include "store/ResultsSchema.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace live {

namespace {

// The position of a name is the value of its enumerator, for writing and for reading back. The
// order here and in the command names below must stay that of State and CommandKind.
const char *const kStateNames[] = {"answering", "finished", "timed-out", "ended-by-teacher"};
const char *const kCommandKindNames[] = {"add-time", "end"};
constexpr qint64 kMaxStatusSize = 64 * 1024;

qint64 secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // secsTo drops fractions and gives 0 when either time is invalid, so 4.9 seconds do not yet
    // make a beat of 5.
    return from.secsTo(to);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The status goes to a new file renamed over the old one, so a reader sees the old status or
// the new one. It is not flushed to disk: a status outlives no crash, and a flush on a share
// would hold up the attempt window.
void replaceFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // The new file lies beside the old one, so the rename stays within one folder. Its name ends
    // in .json.new, which the *.json filter of Room::refresh passes over.
    const QByteArray fresh = target + ".new";
    const int fd = fileio::open(fresh, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, systemError()).toStdString());
    const bool written = fileio::writeAll(fd, bytes);
    // errno is read before the close, which could change it. If the write succeeded but the rename
    // fails, the message takes the rename's errno instead.
    const QString error = systemError();
    fileio::close(fd);
    if (!written || fileio::rename(fresh, target) != 0) {
        const QString message = QStringLiteral("%1: %2").arg(path, written ? systemError() : error);
        fileio::remove(fresh);
        throw std::runtime_error(message.toStdString());
    }
}

}  // namespace

QString stateName(State state)
{
    return QString::fromLatin1(kStateNames[int(state)]);
}

QString commandKindName(CommandKind kind)
{
    return QString::fromLatin1(kCommandKindNames[int(kind)]);
}

std::optional<CommandKind> commandKindFrom(const QString &name)
{
    // The search compares text, not pointers, because toLatin1 gives a QByteArray. An empty or
    // unknown name matches nothing.
    const auto *kind = std::find(std::begin(kCommandKindNames), std::end(kCommandKindNames), name.toLatin1());
    if (kind == std::end(kCommandKindNames))
        return std::nullopt;
    return CommandKind(kind - std::begin(kCommandKindNames));
}

namespace {

QJsonArray appliedToJson(const QVector<Applied> &applied)
{
    QJsonArray array;
    for (const Applied &a : applied)
        array.append(QJsonObject{{QStringLiteral("id"), a.id},
                                 {QStringLiteral("command"), commandKindName(a.kind)},
                                 {QStringLiteral("minutes"), a.minutes},
                                 {QStringLiteral("at"), a.at.toString(Qt::ISODate)}});
    return array;
}

// Entries that are not an applied command are left out: the rest of the status still counts.
QVector<Applied> appliedFromJson(const QJsonArray &array)
{
    QVector<Applied> applied;
    for (const QJsonValue &value : array) {
        const QJsonObject o = value.toObject();
        const std::optional<CommandKind> kind = commandKindFrom(o.value(QStringLiteral("command")).toString());
        const QString id = o.value(QStringLiteral("id")).toString();
        if (!kind || id.isEmpty())
            continue;
        // Negative minutes become 0, so one odd number does not cost the entry.
        applied.append({id, *kind, std::max(0, o.value(QStringLiteral("minutes")).toInt()),
                        QDateTime::fromString(o.value(QStringLiteral("at")).toString(), Qt::ISODate)});
    }
    return applied;
}

}  // namespace

QByteArray toJson(const Status &s)
{
    const QJsonObject object{
        {QStringLiteral("station"), s.station},
        {QStringLiteral("userId"), s.userId},
        {QStringLiteral("learner"), s.learner},
        {QStringLiteral("group"), s.group},
        {QStringLiteral("caption"), s.caption},
        {QStringLiteral("attempt"), s.attempt},
        {QStringLiteral("startedAt"), s.startedAt.toString(Qt::ISODate)},
        {QStringLiteral("question"), s.question},
        {QStringLiteral("questions"), s.questions},
        {QStringLiteral("answered"), s.answered},
        {QStringLiteral("secondsLeft"), s.secondsLeft},
        {QStringLiteral("focusLosses"), s.focusLosses},
        {QStringLiteral("secondsAway"), s.secondsAway},
        {QStringLiteral("state"), stateName(s.state)},
        {QStringLiteral("sequence"), s.sequence},
        {QStringLiteral("applied"), appliedToJson(s.applied)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> smallJsonObject(const QByteArray &bytes, qint64 maxSize)
{
    if (bytes.size() > maxSize)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<Status> fromJson(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = smallJsonObject(bytes, kMaxStatusSize);
    if (!object)
        return std::nullopt;
    const QJsonObject &o = *object;
    const auto *state = std::find(std::begin(kStateNames), std::end(kStateNames),
                                  o.value(QStringLiteral("state")).toString().toLatin1());
    // State, station and sequence are what make an object a status; the other fields fall back to
    // defaults. A file with only these three still gives a row, with attempt -1 and no time limit.
    if (state == std::end(kStateNames) || !o.value(QStringLiteral("station")).isString() ||
        !o.value(QStringLiteral("sequence")).isDouble())
        return std::nullopt;
    Status s;
    s.station = o.value(QStringLiteral("station")).toString();
    s.userId = o.value(QStringLiteral("userId")).toInt(-1);
    s.learner = o.value(QStringLiteral("learner")).toString();
    s.group = o.value(QStringLiteral("group")).toString();
    s.caption = o.value(QStringLiteral("caption")).toString();
    s.attempt = o.value(QStringLiteral("attempt")).toInt(-1);
    s.startedAt = QDateTime::fromString(o.value(QStringLiteral("startedAt")).toString(), Qt::ISODate);
    s.question = std::max(0, o.value(QStringLiteral("question")).toInt());
    s.questions = std::max(0, o.value(QStringLiteral("questions")).toInt());
    // The bound is the question count already cut to 0 or more, so questions must be read first.
    // With 20 questions, 25 answered becomes 20; with -3 questions it becomes 0, and clamp never
    // gets an upper bound below its lower one.
    s.answered = std::clamp(o.value(QStringLiteral("answered")).toInt(), 0, s.questions);
    s.secondsLeft = o.value(QStringLiteral("secondsLeft")).toInteger(-1);
    s.focusLosses = std::max(0, o.value(QStringLiteral("focusLosses")).toInt());
    s.secondsAway = std::max<qint64>(0, o.value(QStringLiteral("secondsAway")).toInteger());
    s.state = State(state - std::begin(kStateNames));
    s.sequence = o.value(QStringLiteral("sequence")).toInteger();
    s.applied = appliedFromJson(o.value(QStringLiteral("applied")).toArray());
    return s;
}

QString folderOf(const QString &dbDir)
{
    return dbDir + QStringLiteral("Live/");
}

QString fileName(const QString &station, qint32 attempt)
{
    QString safe = station;
    // Letters and digits of any script stay, and other characters become '_': station "lab 7.a"
    // with attempt 12 gives lab_7_a-12.json.
    for (QChar &c : safe)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return safe + QLatin1Char('-') + QString::number(attempt) + QStringLiteral(".json");
}

StatusWriter::StatusWriter(QString folder, Clock clock, Failure failed)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
    , m_failed(std::move(failed))
{
}

void StatusWriter::beat(const Status &status)
{
    const QDateTime now = m_clock();
    // Once an end has been written, beat no longer writes and only waits to remove the file. For
    // an end at 10:00:00 the first try comes with a call at 10:01:00 or later. A file already gone
    // counts as removed; after another error the next call tries again.
    if (m_endedAt) {
        if (!m_removed && !m_path.isEmpty() && secondsBetween(*m_endedAt, now) >= kKeepAfterEnd.count())
            m_removed = fileio::remove(QFile::encodeName(m_path)) == 0 || errno == ENOENT;
        return;
    }
    // An invalid m_lastWrite means nothing was written yet, so the first beat writes at once. An
    // ended state does not wait for the beat either.
    if (status.state != State::Answering || !m_lastWrite.isValid() ||
        secondsBetween(m_lastWrite, now) >= kBeat.count())
        write(status);
}

void StatusWriter::write(Status status)
{
    const QDateTime now = m_clock();
    // The time is set before the attempt to write, so a failing folder is tried again a beat later
    // and not at every call.
    m_lastWrite = now;
    if (status.state != State::Answering && !m_endedAt)
        m_endedAt = now;
    // The number changes the bytes even when nothing else in the status has changed; without it a
    // learner thinking over one question would look lost to Room::refresh.
    status.sequence = ++m_sequence;
    // beat removes only the last path written, so station and attempt must stay the same for the
    // life of a writer, or an earlier file would be left behind.
    m_path = m_folder + fileName(status.station, status.attempt);
    try {
        if (!QDir().mkpath(m_folder))
            throw std::runtime_error(QStringLiteral("%1: can't create the folder %2").arg(m_path, m_folder).toStdString());
        replaceFile(m_path, toJson(status));
    } catch (const std::exception &e) {
        // Nothing derived from std::exception leaves write because of the file: the first failure
        // goes to the callback, and the flag is not reset, so later ones are silent.
        if (!m_failureReported && m_failed)
            m_failed(QString::fromUtf8(e.what()));
        m_failureReported = true;
    }
}

Room::Room(QString folder, Clock clock)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
{
}

const QVector<Row> &Room::refresh()
{
    const QDateTime now = m_clock();
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QHash<QString, Seen> seen;
    m_rows.clear();
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        // A file removed since the listing has ended its attempt.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The extra byte lets fromJson see that a file is over the limit and call it damaged.
        const QByteArray bytes = file.read(kMaxStatusSize + 1);
        Seen entry = m_seen.value(info.fileName());
        // The smaller of the two times is taken at first sight because a file's time may lie ahead
        // of this clock, which would delay the moment the row counts as quiet. From then on only a
        // change of bytes moves lastChange, and to this clock's time.
        if (entry.bytes != bytes || !entry.lastChange.isValid()) {
            // At first sight the file's time stands in for the change this reader did not see.
            entry.lastChange = entry.lastChange.isValid() ? now : std::min(now, info.lastModified());
            entry.bytes = bytes;
        }
        seen.insert(info.fileName(), entry);
        Row row;
        row.file = info.fileName();
        const std::optional<Status> status = fromJson(bytes);
        row.damaged = !status;
        if (status)
            row.status = *status;
        else
            row.status.station = info.completeBaseName();
        // Five seconds times three beats: a file unchanged for 14 seconds is still live, at 15 it
        // is quiet. An ended attempt is quiet by nature, so only an answering one becomes lost.
        const bool quiet = secondsBetween(entry.lastChange, now) >= kBeat.count() * kLostBeats;
        row.lost = row.damaged || (quiet && row.status.state == State::Answering);
        if (shown(row, entry.lastChange, now))
            m_rows.append(row);
    }
    // Only files read this time are carried over, so a file that vanishes and comes back is
    // treated as seen for the first time.
    m_seen = seen;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        // Damaged rows go last, as they have no group or learner to sort by. Rows equal in both
        // keep the order of their file names.
        if (a.damaged != b.damaged)
            return b.damaged;
        if (const int byGroup = collator.compare(a.status.group, b.status.group))
            return byGroup < 0;
        return collator.compare(a.status.learner, b.status.learner) < 0;
    });
    return m_rows;
}

bool Room::shown(const Row &row, const QDateTime &lastChange, const QDateTime &now) const
{
    // The age of an ended status counts from the last change seen: shown at 59 seconds, left out
    // at 60, even if its file is still in the folder.
    if (row.status.state != State::Answering && !row.damaged)
        return secondsBetween(lastChange, now) < kKeepAfterEnd.count();
    // The register is asked only about lost rows with a recorded attempt. Damaged rows, unrecorded
    // attempts and a room without the callback keep the row while its file exists.
    if (row.lost && !row.damaged && row.status.attempt >= 0 && m_attemptEnded)
        return !m_attemptEnded(row.status.attempt);
    return true;
}

RoomCounts Room::counts() const
{
    RoomCounts counts;
    for (const Row &row : m_rows) {
        // Lost is tested first because a lost row still has the state Answering, a damaged one by
        // default, and would otherwise be counted as answering.
        if (row.lost)
            ++counts.lost;
        else if (row.status.state == State::Answering)
            ++counts.answering;
        else
            ++counts.finished;
    }
    return counts;
}

RegisterAttempts::RegisterAttempts(const QString &dbDir)
    : m_database(std::make_unique<TTableDatabase>())
{
    m_database->setDatabasePath(dbDir);
    // The table holds a plain pointer to the database. Members are destroyed in reverse order, so
    // the table goes first; keep their order in the class.
    m_tests = std::make_unique<TFileTable>(m_database.get(), schema::kTestsTable);
    m_tests->setReadOnly(true);
    m_tests->Open();
}

// Defined here, where TFileTable and TTableDatabase are complete types, as unique_ptr needs to
// delete them.
RegisterAttempts::~RegisterAttempts() = default;

bool RegisterAttempts::ended(qint32 attempt)
{
    // A missing record counts as ended, so Room::shown drops the lost row of a deleted attempt.
    if (!m_tests->Locate(QStringLiteral("Id"), attempt))
        return true;
    return !m_tests->FieldByName(QStringLiteral("Caption")).asString().endsWith(TUserAPI::unfinishedSuffix());
}

}  // namespace live
