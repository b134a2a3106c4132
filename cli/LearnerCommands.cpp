/*
 * Registers learners in a results database and keeps the extra time granted to them, as "db
 * add-learner" and "db learner-time". Both commands check their arguments first, then open the
 * database through AdminDatabase, whose PrepareDB has to succeed before a table is used. Adding a
 * learner changes the tables under a folder lock; extra time is stored separately through
 * learnertime, with the learners' table used to check the number and find the name. Exceptions
 * from the storage code end in one error message and a failing exit code.
 */
#include "cli/Command.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "results/AdminDatabase.h"
#include "results/LearnerTime.h"
#include "results/UserApi.h"
#include "store/DBData.h"
#include "store/FolderLock.h"
#include "testdoc/Digest.h"

#include <QDateTime>
#include <QDir>

namespace {

int addLearnerCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    // A missing option and an empty password are the same here: the digest of an empty text is
    // stored.
    const QString password = takeOption(args, QStringLiteral("--password")).value_or(QString());
    if (args.size() != 3)
        return fail(QStringLiteral("db add-learner: name the database folder, the group and the learner"));
    // Made absolute so that messages show the full path, and ended with a slash, since QDir gives
    // none.
    const QString folder = QDir(args[0]).absolutePath() + QLatin1Char('/');
    // Trimmed before the emptiness test, so a name of blanks alone is refused and blanks at the
    // ends don't make a second learner.
    const QByteArray group = cp1251::fromUnicode(args[1].trimmed());
    const QByteArray name = cp1251::fromUnicode(args[2].trimmed());
    if (group.isEmpty() || name.isEmpty())
        return fail(QStringLiteral("db add-learner: the group and the learner need names"));

    // Declared before db, which is built on it, and so destroyed after it.
    TDBData data;
    AdminDatabase db(data, folder);
    try {
        if (!db.PrepareDB())
            return fail(QStringLiteral("%1: not a results database (run \"kelvra db init\" first)").arg(folder));
        // The group, the check for the name and the new learner under one lock, so that two
        // programs can't both add the same learner.
        const auto lock = data.lockFolder();
        // Relies on the lock taken just above, as addLearnerLocked does below. The group comes
        // first because the search for the name needs its number; for a new group that search
        // can't find a learner.
        const qint32 groupId = groupIdOrNewLocked(data, group);
        // Has to follow the lock: a table opened earlier could lack a learner that another program
        // added in the meantime, and the check below would miss the duplicate.
        TDBData::reopen(data.UsersTable);
        // The name and the group must both match. With "Ivanov" in group 7, "ivanov" is refused
        // for group 7 but accepted for group 8.
        if (data.UsersTable.Locate(QStringLiteral("Name;Group_Id"), QVariantList{name, groupId}, loCaseInsensitive))
            return fail(QStringLiteral("%1: the group \"%2\" already has a learner \"%3\"").arg(folder, args[1], args[2]));
        // The digest is taken over the Windows-1251 bytes of the password, so whatever compares it
        // later must encode the typed password the same way.
        const qint32 userId = addLearnerLocked(data, name, DigestText(cp1251::fromUnicode(password)), groupId,
                                               datetime::fromQDateTime(QDateTime::currentDateTime()));
        printOut(QStringLiteral("%1: learner %2 \"%3\" in group %4 \"%5\"\n")
                     .arg(folder).arg(userId).arg(args[2]).arg(groupId).arg(args[1]));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("%1: %2").arg(folder, QString::fromUtf8(e.what())));
    }
    return 0;
}

// The percentage wins when it isn't zero, otherwise the minutes are shown. 25 percent gives "+25
// %"; 10 minutes with the note "exam office" gives "+10 min (exam office)".
QString extraTimeText(const std::optional<learnertime::ExtraTime> &extra)
{
    if (!extra)
        return QStringLiteral("none");
    const QString amount = extra->percent ? QStringLiteral("+%1 %").arg(extra->percent)
                                          : QStringLiteral("+%1 min").arg(extra->minutes);
    return extra->note.isEmpty() ? amount : amount + QStringLiteral(" (") + cp1251::toUnicode(extra->note) + u')';
}

// Gives a number only for a whole number above 0: "15" gives 15, while "0", "-5", "1.5", a number
// too large for int and a missing value give nullopt.
std::optional<int> positive(const std::optional<QString> &value)
{
    bool ok = false;
    const int number = value ? value->toInt(&ok) : 0;
    return ok && number > 0 ? std::optional<int>(number) : std::nullopt;
}

int learnerTimeCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    const std::optional<QString> percent = takeOption(args, QStringLiteral("--percent"));
    const std::optional<QString> minutes = takeOption(args, QStringLiteral("--minutes"));
    const bool none = takeFlag(args, QStringLiteral("--none"));
    const QString note = takeOption(args, QStringLiteral("--note")).value_or(QString());
    // Stays false when the number of arguments is wrong, since toInt isn't called then. One test
    // below thus covers both a wrong count and a learner's number that isn't numeric.
    bool idOk = false;
    const qint32 userId = args.size() == 2 ? args[1].toInt(&idOk) : 0;
    if (!idOk)
        return fail(QStringLiteral("db learner-time: name the database folder and the learner's number"));
    // Counts how many of the three were given. None is fine and means show; --percent together
    // with --none makes 2 and is refused.
    if (int(percent.has_value()) + int(minutes.has_value()) + int(none) > 1)
        return fail(QStringLiteral("db learner-time: give one of --percent, --minutes and --none"));
    // Tells an option that is absent from one with a bad value, which positive alone reports
    // alike. After this test the value_or(0) further down supplies 0 just for the option that
    // wasn't given.
    if ((percent && !positive(percent)) || (minutes && !positive(minutes)))
        return fail(QStringLiteral("db learner-time: the extra time is a whole number above 0"));
    const QString folder = QDir(args[0]).absolutePath() + QLatin1Char('/');
    TDBData data;
    AdminDatabase db(data, folder);
    try {
        if (!db.PrepareDB())
            return fail(QStringLiteral("%1: not a results database (run \"kelvra db init\" first)").arg(folder));
        // Besides the check, this moves the table to the learner's row, and the name is read from
        // that row next. Another search in between would give the wrong name.
        if (!data.UsersTable.Locate(QStringLiteral("User_Id"), userId))
            return fail(QStringLiteral("%1: no learner number %2").arg(folder).arg(userId));
        const QString name = cp1251::toUnicode(data.UsersTable.FieldByName(QStringLiteral("Name")).asString());
        if (percent || minutes || none) {
            // Stays empty for --none, and writing the empty value is what takes the extra time
            // away.
            std::optional<learnertime::ExtraTime> extra;
            if (!none)
                extra = learnertime::ExtraTime{positive(percent).value_or(0), positive(minutes).value_or(0),
                                               cp1251::fromUnicode(note.trimmed())};
            learnertime::write(folder, userId, extra);
        }
        // Read back from the folder instead of printing what was passed in, so the same line
        // serves the change and the plain query and shows what is stored.
        printOut(QStringLiteral("%1 \"%2\": extra time %3\n").arg(userId).arg(name, extraTimeText(learnertime::read(folder, userId))));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("%1: %2").arg(folder, QString::fromUtf8(e.what())));
    }
    return 0;
}

}  // namespace

// Both commands share the first word "db"; the second one tells them apart.
QVector<Command> learnerCommands()
{
    return {
        {QStringLiteral("db"), QStringLiteral("add-learner"), QStringLiteral("register a learner (and the group, if new)"),
         QStringLiteral("kelvra db add-learner DBDIR GROUP NAME [--password PASSWORD]"),
         QStringLiteral("Adds a learner to a group of the results database, creating the group when it\n"
                        "doesn't exist yet. Without --password the learner signs in with an empty password.\n"
                        "A learner of the same name in the same group (any letter case) is refused."),
         addLearnerCommand},
        {QStringLiteral("db"), QStringLiteral("learner-time"), QStringLiteral("extra time for a learner in every timed test"),
         QStringLiteral("kelvra db learner-time DBDIR USER_ID [--percent P | --minutes M | --none] [--note TEXT]"),
         QStringLiteral("Sets the extra time that the tester gives the learner USER_ID in every timed test:\n"
                        "P percent of the test's time limit, or M minutes more; --none takes it away. --note\n"
                        "says who approved it. Without an option it shows the learner's extra time. It is kept\n"
                        "in DBDIR/LearnerTime.d, beside the three tables."),
         learnerTimeCommand},
    };
}
