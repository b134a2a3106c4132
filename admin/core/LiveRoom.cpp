/*
 * Combines the testers' status rows, the teacher's commands and the attempts register into what
 * the live page shows. Each refresh() begins a new round: it rereads the rows, then clears settled
 * commands and keeps the rest in m_waiting. During the round m_room can ask attemptEnded() about
 * an attempt, and the register is opened on the first such question. The text functions work on
 * the rows and commands passed to them and don't touch the object.
 */
#include "admin/core/LiveRoom.h"

#include "admin/core/AdminMessages.h"

namespace admin {

// Members are initialised in the order of their declaration, so m_clock takes its copy before the
// clock is moved into m_room.
LiveRoom::LiveRoom(const QString &dbPath, live::Clock clock)
    : m_clock(clock)
    , m_commandsFolder(live::commandsFolderOf(dbPath))
    , m_room(live::folderOf(dbPath), std::move(clock))
    , m_dbPath(dbPath)
{
    // The callback holds this, so the object must stay at its address; its unique_ptr member and
    // declared destructor rule out copying and moving.
    m_room.setAttemptEnded([this](qint32 attempt) { return attemptEnded(attempt); });
}

LiveRoom::~LiveRoom() = default;

const QVector<live::Row> &LiveRoom::refresh()
{
    // Reset before m_room.refresh(), which may call attemptEnded(); otherwise the answer would
    // come from the register of the previous round.
    m_registerRead = false;
    const QVector<live::Row> &rows = m_room.refresh();
    // Needs the fresh rows, since they decide which commands are settled.
    m_waiting = live::removeSettled(m_commandsFolder, live::readCommands(m_commandsFolder), rows);
    return rows;
}

void LiveRoom::issue(const live::Row &row, live::CommandKind kind, int minutes)
{
    const live::Command command = live::newCommand(row.status, kind, minutes, m_clock());
    // If this throws, m_waiting is unchanged. Otherwise the command is listed as waiting at once,
    // without a refresh.
    live::issue(m_commandsFolder, command);
    m_waiting.append(command);
}

bool LiveRoom::attemptEnded(qint32 attempt)
{
    if (!m_registerRead) {
        // Set before the attempt to open, so a register that fails is tried once in a round and
        // not again for each silent tester.
        m_registerRead = true;
        try {
            m_register = std::make_unique<live::RegisterAttempts>(m_dbPath);
        } catch (const std::exception &) {
            // Drops the register of an earlier round, which would otherwise go on answering with
            // old data.
            m_register.reset();
        }
    }
    // A register that can't be read says nothing: the row stays.
    return m_register && m_register->ended(attempt);
}

QString liveStateText(const live::Row &row)
{
    // Tested first: a lost tester's last reported state may no longer hold.
    if (row.lost)
        return adminText("sLiveLost");
    switch (row.status.state) {
    case live::State::Answering:
        return adminText("sLiveAnswering");
    case live::State::Finished:
        return adminText("sLiveFinished");
    case live::State::TimedOut:
        return adminText("sLiveTimedOut");
    case live::State::EndedByTeacher:
        return adminText("sLiveEndedByTeacher");
    }
    return {};
}

namespace {

QString teacherText(const live::Row &row, const QVector<live::Command> &waiting)
{
    QStringList texts;
    for (const live::Applied &a : row.status.applied) {
        const QString at = a.at.toString(QStringLiteral("HH:mm"));
        texts.append(a.kind == live::CommandKind::AddTime ? adminText("sLiveAppliedTime").arg(a.minutes).arg(at)
                                                          : adminText("sLiveAppliedEnd").arg(at));
    }
    // The list covers the whole room, so it is narrowed to the attempt of this row.
    for (const live::Command &c : waiting)
        if (c.attempt == row.status.attempt)
            texts.append(c.kind == live::CommandKind::AddTime ? adminText("sLiveWaitingTime").arg(c.minutes)
                                                              : adminText("sLiveWaitingEnd"));
    if (!row.status.commandsRefused.isEmpty())
        texts.append(adminText("sLiveCommandsRefused"));
    return texts.join(QStringLiteral("; "));
}

}  // namespace

QStringList liveRowTexts(const live::Row &row, const QVector<live::Command> &waiting)
{
    const live::Status &s = row.status;
    // A negative time means there is none to show. Minutes are not split into hours: 125 seconds
    // give "2:05", 3725 give "62:05".
    const QString left = s.secondsLeft < 0 ? QStringLiteral("—")
                                           : QStringLiteral("%1:%2").arg(s.secondsLeft / 60).arg(
                                                 s.secondsLeft % 60, 2, 10, QLatin1Char('0'));
    const QString away = s.focusLosses == 0 ? QString()
                                            : adminText("sLiveAway").arg(s.focusLosses).arg(s.secondsAway);
    // One text for each LiveColumn, in its order. A damaged row leaves the question and the time
    // left blank but still shows its progress.
    return {s.group,
            s.learner,
            s.caption,
            s.station,
            row.damaged ? QString() : QStringLiteral("%1 / %2").arg(s.question).arg(s.questions),
            QStringLiteral("%1 / %2").arg(s.answered).arg(s.questions),
            row.damaged ? QString() : left,
            away,
            liveStateText(row),
            teacherText(row, waiting)};
}

QString liveCountsText(const live::RoomCounts &counts)
{
    return adminText("sLiveCounts").arg(counts.answering).arg(counts.finished).arg(counts.lost);
}

}  // namespace admin
