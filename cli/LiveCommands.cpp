/*
 * Shows who is being tested now and sends orders to a running attempt, as the command "live". The
 * options are taken out of the arguments first, then a live::Room is filled from the status
 * folder, with the register of attempts telling it which ones have ended. From the refreshed rows
 * the command prints a table or JSON, or, when an order was given, finds the attempt's row and
 * issues a command for its tester. The room must be refreshed before its rows or counts are used.
 */
#include "cli/Command.h"

#include "results/LiveCommands.h"
#include "store/ResultsSchema.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {

// Damage and loss are tested before the state, because the state in such a status is no longer
// current: a station that broke off while answering shows "no link", not "answering". Damaged
// comes first so that its reason isn't hidden by the plain "no link".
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

// Negative seconds show as a dash. Minutes aren't split into hours and seconds have two digits:
// 125 gives "2:05" and 3725 gives "62:05".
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
    // The heading is an ordinary first line, so it takes part in the column widths below.
    QVector<QStringList> lines{heading};
    for (const live::Row &row : room.rows()) {
        const live::Status &s = row.status;
        // The cells must keep the order and number of the headings: the widths are sized by the
        // heading, so an extra cell here would index past their end.
        lines.append({s.group, s.learner, s.caption, s.station,
                      QStringLiteral("%1/%2").arg(s.question).arg(s.questions), QString::number(s.answered),
                      timeLeft(s.secondsLeft), QStringLiteral("%1 (%2 s)").arg(s.focusLosses).arg(s.secondsAway),
                      stateText(row)});
    }
    // First of two passes: the widest cell of a column must be known before a line can be padded.
    // A column headed "learner" is at least 7 wide, so "Anna" gets 3 blanks plus the 2 between
    // columns.
    QVector<int> widths(heading.size(), 0);
    for (const QStringList &line : lines)
        for (int i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], int(line[i].size()));
    QString text;
    for (const QStringList &line : lines) {
        QStringList cells;
        // The last column isn't padded, which keeps blanks off the ends of lines.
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
        // The status is turned into JSON by live::toJson and parsed again, so a field added there
        // shows up here without a change. The three members inserted next belong to the row, not
        // to the status.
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

// "--add-time ATTEMPT MINUTES" or "--end ATTEMPT", taken out of args.
struct Order {
    live::CommandKind kind = live::CommandKind::AddTime;
    // The number the user typed; -1 is just the value before takeNumber has filled it.
    qint32 attempt = -1;
    // Stays 0 for --end, where no minutes are read.
    int minutes = 0;
};

// The result is the error: nullopt means success. The value is removed from the list, so the next
// one moves to the same index and a second call with the same `at` reads it.
std::optional<QString> takeNumber(QStringList &args, int at, int &number, const QString &usage)
{
    bool ok = false;
    // An index past the end leaves `ok` false, so a missing value and a text that isn't a number
    // give the same message.
    number = at < args.size() ? args[at].toInt(&ok) : 0;
    if (!ok)
        return QStringLiteral("live: %1 needs a number for each of its values").arg(usage);
    args.removeAt(at);
    return std::nullopt;
}

// Nothing in `order` when neither option is given; an error text when one is given badly.
std::optional<QString> takeOrder(QStringList &args, std::optional<Order> &order)
{
    // indexOf gives -1 for an option that is absent, on which the tests below and the choice of
    // the position rest.
    const int addTime = int(args.indexOf(QStringLiteral("--add-time")));
    const int end = int(args.indexOf(QStringLiteral("--end")));
    if (addTime < 0 && end < 0)
        return std::nullopt;
    if (addTime >= 0 && end >= 0)
        return QStringLiteral("live: give --add-time or --end, not both");
    // Set before the values are checked, so after an error it may be half filled; the caller has
    // to look at the error first.
    order = Order{};
    // One of the two is -1 here, so the larger is the position of the option that was given.
    const int at = std::max(addTime, end);
    order->kind = addTime >= 0 ? live::CommandKind::AddTime : live::CommandKind::End;
    const QString usage = addTime >= 0 ? QStringLiteral("--add-time ATTEMPT MINUTES") : QStringLiteral("--end ATTEMPT");
    // For "db --add-time 12 5" the option is at 1. The first call takes "12" from index 2, "5"
    // moves there for the second call, and removing the option last leaves "db" alone.
    if (const std::optional<QString> error = takeNumber(args, at + 1, order->attempt, usage))
        return error;
    if (addTime >= 0) {
        if (const std::optional<QString> error = takeNumber(args, at + 1, order->minutes, usage))
            return error;
        // Applies to --add-time alone and refuses 0 and negative numbers too.
        if (order->minutes < 1 || order->minutes > live::kMaxAddedMinutes)
            return QStringLiteral("live: minutes from 1 to %1").arg(live::kMaxAddedMinutes);
    }
    args.removeAt(at);
    return std::nullopt;
}

// Sends the order to the tester of its attempt, found among the room's running attempts.
int sendOrder(const QString &folder, const live::Room &room, const Order &order)
{
    // The number alone isn't enough: acceptsCommands must also agree, so an attempt that can't
    // take commands is reported as not running.
    const auto row = std::find_if(room.rows().begin(), room.rows().end(), [&](const live::Row &r) {
        return r.status.attempt == order.attempt && live::acceptsCommands(r);
    });
    if (row == room.rows().end())
        return fail(QStringLiteral("live: attempt %1 is not running in the room").arg(order.attempt));
    try {
        // The command is built from the row's status and stamped with the present time. An
        // exception here becomes the error message, and "sent" isn't printed.
        live::issue(live::commandsFolderOf(folder),
                    live::newCommand(row->status, order.kind, order.minutes, QDateTime::currentDateTime()));
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    printOut(order.kind == live::CommandKind::AddTime
                 ? QStringLiteral("sent: %1 min more for attempt %2 (%3, %4)\n")
                       .arg(order.minutes).arg(order.attempt).arg(row->status.learner, row->status.station)
                 : QStringLiteral("sent: end attempt %1 (%2, %3)\n")
                       .arg(order.attempt).arg(row->status.learner, row->status.station));
    return 0;
}

int liveCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    std::optional<Order> order;
    if (const std::optional<QString> error = takeOrder(args, order))
        return fail(*error);
    // Runs after the options are taken, so a misspelled option is still in the list and is caught
    // by this count.
    if (args.size() != 1)
        return fail(QStringLiteral("live: name the database folder"));
    // The slash at the end is needed, as the table name is appended directly in the warning below.
    const QString folder = QDir(args.first()).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1: no such folder").arg(folder));
    // The room gets the clock function itself rather than a time, so it can ask for the present
    // moment when it needs it.
    live::Room room(live::folderOf(folder), &QDateTime::currentDateTime);
    // Without a readable register a lost attempt is shown rather than hidden.
    std::unique_ptr<live::RegisterAttempts> attempts;
    try {
        attempts = std::make_unique<live::RegisterAttempts>(folder);
        // The callback refers to the local `attempts`, so it mustn't be called after this function
        // ends. If the register can't be opened, the line is skipped and the room works without
        // the callback.
        room.setAttemptEnded([&](qint32 attempt) { return attempts->ended(attempt); });
    } catch (const std::exception &e) {
        printErr(QStringLiteral("%1: %2\n").arg(folder + schema::kTestsTable, QString::fromUtf8(e.what())));
    }
    // Comes after the callback is set, so that ended attempts can be recognised in this refresh.
    room.refresh();
    // An order takes the place of the listing: its result is the one line from sendOrder.
    if (order)
        return sendOrder(folder, room, *order);
    printOut(json ? jsonText(room) : tableText(room));
    return 0;
}

}  // namespace

// The second word is empty because "live" has no subcommands; its options choose between listing
// and ordering.
QVector<Command> liveCommands()
{
    return {
        {QStringLiteral("live"), QString(), QStringLiteral("who is testing now: the room's running attempts"),
         QStringLiteral("kelvra live DBDIR [--json | --add-time ATTEMPT MINUTES | --end ATTEMPT]"),
         QStringLiteral("Lists the attempts running on the testers of the database folder, as admin's page\n"
                        "\"Сейчас\" shows them: group, learner, test, station, question, answered, time left by\n"
                        "the tester's clock, times away from the tester (and seconds), state. A status file\n"
                        "unchanged for three beats of its tester (15 s, judged by the file's time) or damaged\n"
                        "shows \"no link\"; such a row goes once the register records the attempt as ended.\n"
                        "--json prints the rows with every field of the status files and the counts.\n"
                        "--add-time ATTEMPT MINUTES gives a running attempt (its number, as --json shows it)\n"
                        "1 to 600 minutes more; --end ATTEMPT ends it now, recorded as when time runs out.\n"
                        "The command goes to the folder Commands beside the database folder, which only the\n"
                        "teachers may write; the attempt's tester applies it once within a beat and says so\n"
                        "in its status (the page \"Сейчас\" shows it). Such a command needs a running attempt."),
         liveCommand},
    };
}
