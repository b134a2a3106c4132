#pragma once

#include "results/LiveStatus.h"
#include "store/TeachersFolder.h"

#include <QSet>

// The teacher's hand on a running attempt: more time, or the end now. A command is a small file
// in the teachers' folder beside the database folder (store/TeachersFolder.h), which in an
// installed suite only the teachers may write. The tester of the
// attempt reads the folder on its beat, applies each command once and reports it in its status;
// the teacher's live page removes a command once it is settled.
namespace live {

struct Command {
    QString id;  // unique: a command is applied once however often its file is seen
    qint32 attempt = -1;
    QString station;
    CommandKind kind = CommandKind::AddTime;
    int minutes = 0;  // AddTime only
    QString issuedBy;
    QDateTime issuedAt;
    QString file;  // the name of the file it was read from
};

// The most minutes a teacher adds at once.
constexpr int kMaxAddedMinutes = 600;

// The folder of the commands of the database folder `dbDir` (given with its final '/'): the
// teachers' folder.
QString commandsFolderOf(const QString &dbDir);

// A new command for the attempt of `target`, issued now by the account running the program.
Command newCommand(const Status &target, CommandKind kind, int minutes, const QDateTime &now);
QByteArray toJson(const Command &command);
// Nothing when the bytes are not a command.
std::optional<Command> commandFromJson(const QByteArray &bytes);

// Whether the teacher's commands can reach the row's attempt: a readable status of an attempt
// recorded in the register and still running.
bool acceptsCommands(const Row &row);
// Writes the command into `folder` as a new file renamed into place. Throws EDatabaseError.
void issue(const QString &folder, const Command &command);
// The commands of the folder, oldest first; files that are not commands are left out.
QVector<Command> readCommands(const QString &folder);
// Removes the commands that the room's statuses report applied, and those whose attempt the
// room no longer shows (ended, or gone from the register). The teacher's program does it: the
// tester can't remove a file in the teachers' folder. Failures are left for the next refresh.
// Returns the commands still waiting for their tester.
QVector<Command> removeSettled(const QString &folder, const QVector<Command> &commands, const QVector<Row> &rows);

// The commands for one attempt, as its tester reads them on its beat.
class CommandInbox
{
public:
    using Refused = std::function<void(const QString &message)>;

    CommandInbox(QString folder, QString station, qint32 attempt, teachers::Trust trust, Clock clock, Refused refused);

    // What an earlier run of the tester applied to this attempt (from its status file), so
    // that nothing is applied twice.
    void setApplied(const QVector<Applied> &applied);
    // When a beat has passed since the last reading: the commands for this attempt not yet
    // applied, oldest first, counted as applied now. A refused folder or file is reported
    // once and ignored.
    QVector<Command> poll();
    const QVector<Applied> &applied() const { return m_applied; }
    // Why the last reading refused the folder or a command for this attempt; empty when it
    // refused nothing.
    const QString &refusal() const { return m_refusal; }

private:
    bool trusted(const QString &path);

    QString m_folder;
    QString m_station;
    qint32 m_attempt;
    teachers::Trust m_trust;
    Clock m_clock;
    Refused m_refused;
    QDateTime m_lastPoll;
    QVector<Applied> m_applied;
    QSet<QString> m_appliedIds;
    QSet<QString> m_reported;
    QString m_refusal;
};

}  // namespace live
