#include "cli/Command.h"

#include "store/FileTable.h"
#include "store/LiveStatus.h"
#include "store/ResultsSchema.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {

QString stateText(const live::Row &row)
{
    if (row.damaged)
        return QStringLiteral("no link (damaged status file)");
    if (row.lost)
        return QStringLiteral("no link");
    switch (row.status.state) {
    case live::State::Answering:
        return QStringLiteral("answering");
    case live::State::Finished:
        return QStringLiteral("finished");
    case live::State::TimedOut:
        return QStringLiteral("timed out");
    case live::State::EndedByTeacher:
        return QStringLiteral("ended by the teacher");
    }
    return {};
}

QString timeLeft(qint64 seconds)
{
    if (seconds < 0)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString tableText(const live::Room &room)
{
    const QStringList heading = {QStringLiteral("group"), QStringLiteral("learner"), QStringLiteral("test"),
                                 QStringLiteral("station"), QStringLiteral("question"), QStringLiteral("answered"),
                                 QStringLiteral("left"), QStringLiteral("away"), QStringLiteral("state")};
    QVector<QStringList> lines{heading};
    for (const live::Row &row : room.rows()) {
        const live::Status &s = row.status;
        lines.append({s.group, s.learner, s.caption, s.station,
                      QStringLiteral("%1/%2").arg(s.question).arg(s.questions), QString::number(s.answered),
                      timeLeft(s.secondsLeft), QStringLiteral("%1 (%2 s)").arg(s.focusLosses).arg(s.secondsAway),
                      stateText(row)});
    }
    QVector<int> widths(heading.size(), 0);
    for (const QStringList &line : lines)
        for (int i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], int(line[i].size()));
    QString text;
    for (const QStringList &line : lines) {
        QStringList cells;
        for (int i = 0; i < line.size(); ++i)
            cells.append(i + 1 < line.size() ? line[i].leftJustified(widths[i]) : line[i]);
        text += cells.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    const live::RoomCounts counts = room.counts();
    return text + QStringLiteral("answering: %1, finished: %2, no link: %3\n")
                      .arg(counts.answering).arg(counts.finished).arg(counts.lost);
}

QString jsonText(const live::Room &room)
{
    QJsonArray rows;
    for (const live::Row &row : room.rows()) {
        QJsonObject object = QJsonDocument::fromJson(live::toJson(row.status)).object();
        object.insert(QStringLiteral("file"), row.file);
        object.insert(QStringLiteral("lost"), row.lost);
        object.insert(QStringLiteral("damaged"), row.damaged);
        rows.append(object);
    }
    const live::RoomCounts counts = room.counts();
    const QJsonObject all{{QStringLiteral("rows"), rows},
                          {QStringLiteral("answering"), counts.answering},
                          {QStringLiteral("finished"), counts.finished},
                          {QStringLiteral("lost"), counts.lost}};
    return QString::fromUtf8(QJsonDocument(all).toJson());
}

int liveCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1)
        return fail(QStringLiteral("live: name the database folder"));
    const QString folder = QDir(args.first()).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1: no such folder").arg(folder));
    live::Room room(live::folderOf(folder), &QDateTime::currentDateTime);
    // Without a readable register a lost attempt is shown rather than hidden.
    TTableDatabase database;
    database.setDatabasePath(folder);
    auto tests = std::make_unique<TFileTable>(&database, schema::kTestsTable);
    tests->setReadOnly(true);
    try {
        tests->Open();
        room.setAttemptEnded([&](qint32 attempt) { return live::attemptEndedIn(*tests, attempt); });
    } catch (const std::exception &e) {
        printErr(QStringLiteral("%1: %2\n").arg(folder + schema::kTestsTable, QString::fromUtf8(e.what())));
    }
    room.refresh();
    printOut(json ? jsonText(room) : tableText(room));
    return 0;
}

}  // namespace

QVector<Command> liveCommands()
{
    return {
        {QStringLiteral("live"), QString(), QStringLiteral("who is testing now: the room's running attempts"),
         QStringLiteral("kelvra live DBDIR [--json]"),
         QStringLiteral("Lists the attempts running on the testers of the database folder, as admin's page\n"
                        "\"Сейчас\" shows them: group, learner, test, station, question, answered, time left by\n"
                        "the tester's clock, times away from the tester (and seconds), state. A status file\n"
                        "unchanged for three beats of its tester (15 s, judged by the file's time) or damaged\n"
                        "shows \"no link\"; such a row goes once the register records the attempt as ended.\n"
                        "--json prints the rows with every field of the status files and the counts."),
         liveCommand},
    };
}
