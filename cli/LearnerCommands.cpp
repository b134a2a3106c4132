#include "cli/Command.h"

#include "common/Cp1251.h"
#include "common/DateTime.h"
#include "store/AdminDatabase.h"
#include "store/DBData.h"
#include "store/FolderLock.h"
#include "store/UserApi.h"
#include "testdoc/Digest.h"

#include <QDateTime>
#include <QDir>

namespace {

int addLearnerCommand(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString password = takeOption(args, QStringLiteral("--password")).value_or(QString());
    if (args.size() != 3)
        return fail(QStringLiteral("db add-learner: name the database folder, the group and the learner"));
    const QString folder = QDir(args[0]).absolutePath() + QLatin1Char('/');
    const QByteArray group = cp1251::fromUnicode(args[1].trimmed());
    const QByteArray name = cp1251::fromUnicode(args[2].trimmed());
    if (group.isEmpty() || name.isEmpty())
        return fail(QStringLiteral("db add-learner: the group and the learner need names"));

    TDBData data;
    AdminDatabase db(data, folder);
    try {
        if (!db.PrepareDB())
            return fail(QStringLiteral("%1: not a results database (run \"kelvra db init\" first)").arg(folder));
        // The group, the check for the name and the new learner under one lock, so that two
        // programs can't both add the same learner.
        const auto lock = data.lockFolder();
        const qint32 groupId = groupIdOrNewLocked(data, group);
        TDBData::reopen(data.UsersTable);
        if (data.UsersTable.Locate(QStringLiteral("Name;Group_Id"), QVariantList{name, groupId}, loCaseInsensitive))
            return fail(QStringLiteral("%1: the group \"%2\" already has a learner \"%3\"").arg(folder, args[1], args[2]));
        const qint32 userId = addLearnerLocked(data, name, DigestText(cp1251::fromUnicode(password)), groupId,
                                               datetime::fromQDateTime(QDateTime::currentDateTime()));
        printOut(QStringLiteral("%1: learner %2 \"%3\" in group %4 \"%5\"\n")
                     .arg(folder).arg(userId).arg(args[2]).arg(groupId).arg(args[1]));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("%1: %2").arg(folder, QString::fromUtf8(e.what())));
    }
    return 0;
}

}  // namespace

QVector<Command> learnerCommands()
{
    return {
        {QStringLiteral("db"), QStringLiteral("add-learner"), QStringLiteral("register a learner (and the group, if new)"),
         QStringLiteral("kelvra db add-learner DBDIR GROUP NAME [--password PASSWORD]"),
         QStringLiteral("Adds a learner to a group of the results database, creating the group when it\n"
                        "doesn't exist yet. Without --password the learner signs in with an empty password.\n"
                        "A learner of the same name in the same group (any letter case) is refused."),
         addLearnerCommand},
    };
}
