#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVector>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class TFileTable;
class TTableDatabase;

// The room while it tests: each tester in control mode keeps a small status file of its attempt
// in the folder Live/ beside the tables, and the teacher's programs read the folder by polling
// (change notifications do not cross a network share). Nothing of it is part of the register.
namespace live {

using Clock = std::function<QDateTime()>;

// A tester writes its status at least this often while the attempt runs.
constexpr std::chrono::seconds kBeat{5};
// A file that has not changed for this many beats has lost its tester.
constexpr int kLostBeats = 3;
// How long the status of an ended attempt stays in the folder.
constexpr std::chrono::seconds kKeepAfterEnd{60};

enum class State { Answering, Finished, TimedOut, EndedByTeacher };

// The teacher's commands to a running attempt.
enum class CommandKind { AddTime, End };

// A command as the tester applied it: reported in its status, for the teacher to see.
struct Applied {
    QString id;
    CommandKind kind = CommandKind::AddTime;
    int minutes = 0;
    QDateTime at;  // by the tester's clock

    bool operator==(const Applied &) const = default;
};

// One attempt as its tester sees it. Times left are by the tester's own clock: the clocks of
// the workstations disagree.
struct Status {
    QString station;  // the host name
    qint32 userId = -1;
    QString learner;
    QString group;
    QString caption;
    qint32 attempt = -1;  // the attempt's number in the register; -1 when it was not recorded
    QDateTime startedAt;
    int question = 0;  // the question shown, from 1
    int questions = 0;
    int answered = 0;
    qint64 secondsLeft = -1;  // -1 for an untimed test
    int focusLosses = 0;
    qint64 secondsAway = 0;
    State state = State::Answering;
    qint64 sequence = 0;  // grows with every write
    QVector<Applied> applied;  // the teacher's commands, in the order applied
};

QString stateName(State state);
QString commandKindName(CommandKind kind);
std::optional<CommandKind> commandKindFrom(const QString &name);
QByteArray toJson(const Status &status);
// The object of a small JSON file of the room; nothing when the bytes are more than maxSize or
// not a JSON object.
std::optional<QJsonObject> smallJsonObject(const QByteArray &bytes, qint64 maxSize);
// Nothing when the bytes are not a status file.
std::optional<Status> fromJson(const QByteArray &bytes);

// The folder of the status files of the database folder `dbDir` (given with its final '/').
QString folderOf(const QString &dbDir);
// The file name of an attempt's status: the station and the attempt number.
QString fileName(const QString &station, qint32 attempt);

// Writes the status file of one attempt: every beat, at once when asked, never stopping the
// attempt. A file that can't be written is reported once to `failed` and tried again later.
class StatusWriter
{
public:
    using Failure = std::function<void(const QString &message)>;

    StatusWriter(QString folder, Clock clock, Failure failed);

    // Called often (every second of the attempt clock): writes when a beat has passed since
    // the last write, or the attempt has ended; removes the file of an ended attempt once it
    // has been kept long enough.
    void beat(const Status &status);
    // Writes now (an answer was given, the attempt ended).
    void write(Status status);
    // The file written, empty before the first write.
    const QString &path() const { return m_path; }
    qint64 sequence() const { return m_sequence; }

private:
    QString m_folder;
    Clock m_clock;
    Failure m_failed;
    QString m_path;
    qint64 m_sequence = 0;
    QDateTime m_lastWrite;
    std::optional<QDateTime> m_endedAt;
    bool m_removed = false;
    bool m_failureReported = false;
};

// One row of the room.
struct Row {
    QString file;      // the status file's name
    Status status;     // as far as the file could be read
    bool damaged = false;  // the file is not a status file: shown as lost
    bool lost = false;     // "нет связи": unchanged for kLostBeats beats, or damaged
};

struct RoomCounts {
    int answering = 0;
    int finished = 0;
    int lost = 0;
};

// The room as the live page and `kelvra live` show it: the status files of the folder, read at
// each refresh and watched for change by the reader's own clock.
class Room
{
public:
    // Whether the register records the attempt of that number as ended (or holds it no more).
    using AttemptEnded = std::function<bool(qint32 attempt)>;

    Room(QString folder, Clock clock);
    void setAttemptEnded(AttemptEnded ended) { m_attemptEnded = std::move(ended); }

    // Reads the folder again. A running attempt whose file is lost stays until the register
    // says it ended; an ended attempt is shown for kKeepAfterEnd. Sorted by group and name.
    const QVector<Row> &refresh();
    const QVector<Row> &rows() const { return m_rows; }
    RoomCounts counts() const;

private:
    struct Seen {
        QByteArray bytes;
        QDateTime lastChange;
    };
    bool shown(const Row &row, const QDateTime &lastChange, const QDateTime &now) const;

    QString m_folder;
    Clock m_clock;
    AttemptEnded m_attemptEnded;
    QHash<QString, Seen> m_seen;
    QVector<Row> m_rows;
};

// The register's word on the attempts of a database folder: a read-only copy of its attempts
// table, read once, whose pages keep their places apart from anyone else's.
class RegisterAttempts
{
public:
    // Opens the attempts table of `dbDir` (given with its final '/'). Throws what opening it
    // throws (EDatabaseError, ETableError).
    explicit RegisterAttempts(const QString &dbDir);
    ~RegisterAttempts();

    // Whether the register records the attempt as ended: its caption has lost the mark of an
    // unfinished attempt, or the record is gone.
    bool ended(qint32 attempt);

private:
    std::unique_ptr<TTableDatabase> m_database;
    std::unique_ptr<TFileTable> m_tests;
};

}  // namespace live
