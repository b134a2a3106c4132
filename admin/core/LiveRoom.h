#pragma once

#include "results/LiveCommands.h"

#include <QStringList>
#include <memory>

// The live page's reading of the room: the status files, with the register's word on the
// attempts whose testers fell silent, and the texts of its rows.
namespace admin {

// The columns of the live page, in order.
enum class LiveColumn { Group, Learner, Test, Station, Question, Progress, Left, Away, State, Teacher, Count };

class LiveRoom
{
public:
    // dbPath: the database folder, with its final '/'.
    LiveRoom(const QString &dbPath, live::Clock clock);
    ~LiveRoom();

    // Reads the folder again; the attempts table only when a tester has fallen silent. The
    // teacher's commands that are settled are removed.
    const QVector<live::Row> &refresh();
    // The teacher's commands still waiting for their tester, as of the last refresh.
    const QVector<live::Command> &waiting() const { return m_waiting; }
    // Sends a command to the tester of the row's attempt. Throws EDatabaseError.
    void issue(const live::Row &row, live::CommandKind kind, int minutes);
    const QVector<live::Row> &rows() const { return m_room.rows(); }
    live::RoomCounts counts() const { return m_room.counts(); }

private:
    bool attemptEnded(qint32 attempt);

    live::Clock m_clock;
    QString m_commandsFolder;
    live::Room m_room;
    QVector<live::Command> m_waiting;
    QString m_dbPath;
    std::unique_ptr<live::RegisterAttempts> m_register;
    bool m_registerRead = false;  // in this refresh
};

// The texts of a row by LiveColumn (the progress column holds "answered / questions"; the
// teacher's column what the tester applied and what still waits for it among `waiting`).
QStringList liveRowTexts(const live::Row &row, const QVector<live::Command> &waiting = {});
QString liveStateText(const live::Row &row);
// "Отвечают: 3, завершили: 1, нет связи: 1".
QString liveCountsText(const live::RoomCounts &counts);

}  // namespace admin
