/*
 * Answers the sign-in windows' questions by walking a table from its first record. Each function
 * moves the table's own cursor, so a caller can't rely on its current record afterwards. The id
 * found by groupId is what learnerNames and findLearner filter by.
 */
#include "tester/core/LearnerLookup.h"

#include "common/Cp1251.h"
#include "common/EventLog.h"
#include "store/FileTable.h"

namespace learners {

namespace {

const QString kName = QStringLiteral("Name");
const QString kGroupId = QStringLiteral("Group_Id");

}  // namespace

QByteArrayList groupNames(TFileTable &groups)
{
    QByteArrayList names;
    for (groups.First(); !groups.Eof(); groups.Next())
        names.append(groups.FieldByName(kName).asString());
    return names;
}

qint32 groupId(TFileTable &groups, const QByteArray &name)
{
    LogEvent(QStringLiteral("FDBUserChoise"),
             QStringLiteral("Get id from group \"") + cp1251::toUnicode(name) + QLatin1Char('"'));
    for (groups.First(); !groups.Eof(); groups.Next()) {
        // The first match wins when names repeat, and the cursor stays on that record.
        if (cp1251::equalsIgnoreCase(groups.FieldByName(kName).asString(), name))
            return groups.FieldByName(QStringLiteral("Id")).asInteger();
    }
    return -1;
}

QByteArrayList learnerNames(TFileTable &users, qint32 groupId)
{
    QByteArrayList names;
    for (users.First(); !users.Eof(); users.Next()) {
        if (users.FieldByName(kGroupId).asInteger() == groupId)
            names.append(users.FieldByName(kName).asString());
    }
    return names;
}

std::optional<Learner> findLearner(TFileTable &users, const QByteArray &name, qint32 groupId)
{
    for (users.First(); !users.Eof(); users.Next()) {
        // Both the group and the name must match, since the same name may occur in several groups.
        if (users.FieldByName(kGroupId).asInteger() != groupId ||
            !cp1251::equalsIgnoreCase(users.FieldByName(kName).asString(), name))
            continue;
        // Name is returned as the table spells it, which may differ in case from the name asked
        // for.
        return Learner{users.FieldByName(QStringLiteral("User_Id")).asInteger(), users.FieldByName(kName).asString(),
                       users.FieldByName(QStringLiteral("Password")).asString()};
    }
    return std::nullopt;
}

}  // namespace learners
