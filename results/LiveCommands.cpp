/*
 * Carries a teacher's commands to the tester of a running attempt as small JSON files in one
 * folder. One side builds a command with newCommand, writes it with issue, and clears it with
 * removeSettled once the attempt's status reports its id. The other side calls CommandInbox::poll,
 * which reads the folder through readCommands and hands out what is meant for its station and
 * attempt. The id ties both sides together: the inbox remembers it and removal looks for it.
 * Folder strings are joined directly to file names, so they need their final '/'.
 */
#include "results/LiveCommands.h"

#include "store/AtomicFile.h"
#include "store/FileIo.h"
#include "store/TableFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace live {

namespace {

constexpr qint64 kMaxCommandSize = 16 * 1024;

QString accountName()
{
    if (const passwd *account = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::geteuid());
}

QString commandFileName(const Command &command)
{
    // Attempt 42 gives 42-, the id and .json; the id keeps several commands for one attempt in
    // separate files.
    return QString::number(command.attempt) + QLatin1Char('-') + command.id + QStringLiteral(".json");
}

}  // namespace

QString commandsFolderOf(const QString &dbDir)
{
    return teachers::folderOf(dbDir);
}

Command newCommand(const Status &target, CommandKind kind, int minutes, const QDateTime &now)
{
    Command command;
    command.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    command.attempt = target.attempt;
    command.station = target.station;
    command.kind = kind;
    command.minutes = kind == CommandKind::AddTime ? minutes : 0;
    command.issuedBy = accountName();
    command.issuedAt = now;
    return command;
}

QByteArray toJson(const Command &c)
{
    const QJsonObject object{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("attempt"), c.attempt},
        {QStringLiteral("station"), c.station},
        {QStringLiteral("command"), commandKindName(c.kind)},
        {QStringLiteral("minutes"), c.minutes},
        {QStringLiteral("issuedBy"), c.issuedBy},
        {QStringLiteral("issuedAt"), c.issuedAt.toString(Qt::ISODate)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Command> commandFromJson(const QByteArray &bytes)
{
    const std::optional<QJsonObject> object = smallJsonObject(bytes, kMaxCommandSize);
    if (!object)
        return std::nullopt;
    const QJsonObject &o = *object;
    const std::optional<CommandKind> kind = commandKindFrom(o.value(QStringLiteral("command")).toString());
    Command c;
    c.id = o.value(QStringLiteral("id")).toString();
    c.attempt = o.value(QStringLiteral("attempt")).toInt(-1);
    c.station = o.value(QStringLiteral("station")).toString();
    c.minutes = o.value(QStringLiteral("minutes")).toInt();
    c.issuedBy = o.value(QStringLiteral("issuedBy")).toString();
    c.issuedAt = QDateTime::fromString(o.value(QStringLiteral("issuedAt")).toString(), Qt::ISODate);
    // The kind is tested first because the last test dereferences it. A missing attempt was read
    // as -1 and fails here; add-time with 0 minutes is refused, while end passes with 0.
    if (!kind || c.id.isEmpty() || c.attempt < 0 || (*kind == CommandKind::AddTime && c.minutes <= 0))
        return std::nullopt;
    c.kind = *kind;
    return c;
}

bool acceptsCommands(const Row &row)
{
    return !row.damaged && row.status.attempt >= 0 && row.status.state == State::Answering;
}

void issue(const QString &folder, const Command &command)
{
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("%1: can't create the folder").arg(folder));
    writeFileAtomically(folder + commandFileName(command), toJson(command));
}

QVector<Command> readCommands(const QString &folder)
{
    QVector<Command> commands;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // One byte over the limit is asked for, so an oversized file is refused by smallJsonObject
        // instead of being cut short and parsed.
        std::optional<Command> command = commandFromJson(file.read(kMaxCommandSize + 1));
        if (!command)
            continue;
        command->file = info.fileName();
        commands.append(*command);
    }
    std::stable_sort(commands.begin(), commands.end(),
                     [](const Command &a, const Command &b) { return a.issuedAt < b.issuedAt; });
    return commands;
}

QVector<Command> removeSettled(const QString &folder, const QVector<Command> &commands, const QVector<Row> &rows)
{
    QVector<Command> waiting;
    for (const Command &command : commands) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Row &r) {
            return r.status.attempt == command.attempt;
        });
        const bool applied = row != rows.end() &&
                             std::any_of(row->status.applied.begin(), row->status.applied.end(),
                                         [&](const Applied &a) { return a.id == command.id; });
        // With no row for the attempt, or a row listing this id, the file goes; a row without the
        // id keeps the command waiting. The removal's result is not checked: a file that stays is
        // met again by the next readCommands.
        if (row == rows.end() || applied)
            fileio::remove(QFile::encodeName(folder + command.file));
        else
            waiting.append(command);
    }
    return waiting;
}

CommandInbox::CommandInbox(QString folder, QString station, qint32 attempt, teachers::Trust trust, Clock clock,
                           Refused refused)
    : m_folder(std::move(folder))
    , m_station(std::move(station))
    , m_attempt(attempt)
    , m_trust(std::move(trust))
    , m_clock(std::move(clock))
    , m_refused(std::move(refused))
{
}

// Call this before the first poll: it replaces the applied list, while the ids are added to those
// already known.
void CommandInbox::setApplied(const QVector<Applied> &applied)
{
    m_applied = applied;
    for (const Applied &a : applied)
        m_appliedIds.insert(a.id);
}

bool CommandInbox::trusted(const QString &path)
{
    const QString doubt = m_trust.doubt(path);
    if (doubt.isEmpty())
        return true;
    m_refusal = doubt;
    if (!m_reported.contains(path) && m_refused)
        m_refused(doubt);
    m_reported.insert(path);
    return false;
}

QVector<Command> CommandInbox::poll()
{
    const QDateTime now = m_clock();
    // After a reading at 10:00:00, a call at 10:00:04 returns nothing and leaves refusal() as it
    // was; one at 10:00:05 reads again.
    if (m_attempt < 0 || (m_lastPoll.isValid() && m_lastPoll.secsTo(now) < kBeat.count()))
        return {};
    m_lastPoll = now;
    m_refusal.clear();
    QVector<Command> fresh;
    if (!QFileInfo(m_folder).isDir() || !trusted(m_folder))
        return fresh;
    for (const Command &command : readCommands(m_folder)) {
        // The trust check comes last, so a file meant for another attempt can't set the refusal. A
        // refused command is not counted as applied and is tried again at the next reading.
        if (command.attempt != m_attempt || command.station != m_station || m_appliedIds.contains(command.id) ||
            !trusted(m_folder + command.file))
            continue;
        // Recording the id at once also drops a second file with the same id in this reading. The
        // caller must carry out what it gets, since it is already counted as applied.
        m_appliedIds.insert(command.id);
        m_applied.append({command.id, command.kind, command.minutes, now});
        fresh.append(command);
    }
    return fresh;
}

}  // namespace live
