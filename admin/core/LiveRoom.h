#pragma once

#include "store/FileTable.h"
#include "store/LiveStatus.h"

#include <QStringList>
#include <memory>

// The live page's reading of the room: the status files, with the register's word on the
// attempts whose testers fell silent, and the texts of its rows.
namespace admin {

// The columns of the live page, in order.
enum class LiveColumn { Group, Learner, Test, Station, Question, Progress, Left, Away, State, Count };

class LiveRoom
{
public:
    // dbPath: the database folder, with its final '/'.
    LiveRoom(const QString &dbPath, live::Clock clock);
    ~LiveRoom();

    // Reads the folder again; the attempts table only when a tester has fallen silent.
    const QVector<live::Row> &refresh();
    const QVector<live::Row> &rows() const { return m_room.rows(); }
    live::RoomCounts counts() const { return m_room.counts(); }

private:
    bool attemptEnded(qint32 attempt);

    live::Room m_room;
    TTableDatabase m_database;
    std::unique_ptr<TFileTable> m_tests;
    bool m_testsRead = false;  // in this refresh
};

// The texts of a row by LiveColumn (the progress column holds "answered / questions").
QStringList liveRowTexts(const live::Row &row);
QString liveStateText(const live::Row &row);
// "Отвечают: 3, завершили: 1, нет связи: 1".
QString liveCountsText(const live::RoomCounts &counts);

}  // namespace admin
