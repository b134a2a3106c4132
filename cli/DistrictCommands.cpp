/*
 * A school's results folder is copied into a PostgreSQL database by the one command defined here.
 * The connection is settled first, then the whole register is read into memory, and only then is
 * the database opened and the register pushed. That order lets a bad option or a damaged table end
 * the command before anything is sent. Helpers report wrong use, table trouble and database
 * trouble as different exceptions, which the command turns into messages.
 */
#include "cli/Command.h"

#include "district/DistrictPush.h"
#include "district/DistrictSettings.h"
#include "district/Pg.h"
#include "store/TableFormat.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

// Where to connect: --connection, --service, or the district settings file.
QString connectionOf(QStringList &args, const QString &settingsPath)
{
    // Both options are taken out of the caller's list, so the caller can count the remaining
    // arguments only after this call.
    const std::optional<QString> uri = takeOption(args, QStringLiteral("--connection"));
    const std::optional<QString> service = takeOption(args, QStringLiteral("--service"));
    if (uri && service)
        throw std::invalid_argument("give --connection or --service, not both");
    // The settings file is read only when neither option is given, so a command line that names
    // its connection does not depend on that file.
    const QString conninfo = uri ? *uri : service ? district::serviceConnection(*service)
                                                  : district::readDistrictSettings(settingsPath).connection;
    // Catches an empty value from any of the three sources, including an empty --connection.
    if (conninfo.isEmpty())
        throw std::invalid_argument("no district database: give --connection URI or --service NAME");
    district::checkConnection(conninfo);
    return conninfo;
}

// "\r" lines on a terminal; nothing when standard error goes to a file.
void showProgress(qint64 done, qint64 total)
{
    // A total of 0 has no progress to show and would otherwise print "0 of 0".
    if (!isatty(fileno(stderr)) || total == 0)
        return;
    // The carriage return makes each update overwrite the one before; the line break comes only
    // when done equals total, so later messages start on a fresh line.
    printErr(QStringLiteral("\rsending: %1 of %2 records").arg(done).arg(total) +
             (done == total ? QStringLiteral("\n") : QString()));
}

// Counts of 1, 0 and 2 for groups give "groups: 1 new, 0 changed, 2 removed".
QString countsText(const QString &what, const district::PushCounts &c)
{
    return QStringLiteral("%1: %2 new, %3 changed, %4 removed\n").arg(what).arg(c.added).arg(c.changed).arg(c.removed);
}

int runPush(QStringList args)
{
    const std::optional<QString> school = takeOption(args, QStringLiteral("--school"));
    const bool pseudonymise = takeFlag(args, QStringLiteral("--pseudonymise"));
    // One path serves both the connection lookup and the pseudonym key, so --settings moves the
    // two together.
    const QString settings = takeOption(args, QStringLiteral("--settings")).value_or(district::defaultSettingsPath());
    try {
        // Comes before the argument check because it removes its own options from the list. As a
        // result, a missing connection is reported before a missing DBDIR.
        const QString conninfo = connectionOf(args, settings);
        if (args.size() != 1 || !school || school->isEmpty())
            return fail(QStringLiteral("district push: expected DBDIR and --school NAME (see kelvra district push --help)"));
        // The key is asked for only with the flag, as asking may create one in the settings file.
        // Without a key the names go out as they are.
        const std::optional<QByteArray> key =
            pseudonymise ? std::optional<QByteArray>(district::pseudonymKey(settings)) : std::nullopt;
        // The register first: a damaged table stops the push before anything is sent.
        const district::SchoolRegister reg = district::readSchoolRegister(args.first(), key);
        pg::Connection connection(conninfo);
        const district::PushSummary summary = district::pushRegister(connection, *school, reg, showProgress);
        // An attempt with unreadable answers does not fail the push: it is named on standard error
        // and the command still returns 0.
        for (qint32 id : summary.unreadableDetails)
            printErr(QStringLiteral("kelvra: attempt %1: its answers can't be read; sent without them\n").arg(id));
        printOut(countsText(QStringLiteral("groups"), summary.groups) + countsText(QStringLiteral("learners"), summary.learners) +
                 countsText(QStringLiteral("attempts"), summary.attempts));
    } catch (const std::invalid_argument &e) {
        // std::invalid_argument is a logic_error, so the runtime_error handler below would not
        // catch it.
        return fail(QStringLiteral("district push: ") + QString::fromUtf8(e.what()));
    } catch (const EDatabaseError &e) {
        // The promise that nothing was sent rests on reading the register in full before
        // connecting; keep that order.
        return fail(e.message() + QStringLiteral("; nothing was sent"));
    } catch (const pg::Error &e) {
        return fail(QStringLiteral("district database: ") + e.message());
    } catch (const std::runtime_error &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}

}  // namespace

// The options are parsed in runPush and connectionOf, so a change there needs the same change in
// this text.
QVector<Command> districtCommands()
{
    return {
        {QStringLiteral("district"), QStringLiteral("push"),
         QStringLiteral("copy a school's register into the district's PostgreSQL database"),
         QStringLiteral("kelvra district push DBDIR --school NAME [--connection URI | --service NAME] [--pseudonymise]\n"
                        "                           [--settings FILE]"),
         QStringLiteral("Copies the groups, learners and attempts (with their answers) of DBDIR into the district\n"
                        "database under the school NAME, creating or upgrading its tables first. Only what changed\n"
                        "since the last push is sent: new, changed (a regraded attempt) and deleted records. The\n"
                        "push is one transaction: interrupted, it leaves the district database as it was.\n"
                        "A damaged table at the school stops it before anything is sent.\n"
                        "  --connection URI  a libpq connection string or URI (postgresql://host/db)\n"
                        "  --service NAME    a service of ~/.pg_service.conf or the system's pg_service.conf\n"
                        "                    (without either: \"Connection\" of [District] in the settings file)\n"
                        "  --pseudonymise    send a keyed digest (HMAC-SHA256) of each learner's name instead\n"
                        "                    of the name; the key is kept in the settings file, made at first use\n"
                        "  --settings FILE   the district settings (default: district.ini in the settings folder)\n"
                        "Passwords are never given here: libpq reads them from ~/.pgpass or the service file."),
         runPush},
    };
}
