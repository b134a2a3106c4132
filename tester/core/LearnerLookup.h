#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <optional>

class TFileTable;

// Reading groups and learners out of the open tables of the results database for the sign-in
// windows. Names are Windows-1251 bytes; learner names compare without regard to case.
namespace learners {

struct Learner {
    qint32 UserId = -1;
    QByteArray Name;
    QByteArray Password;  // digest
};

// Group names in table order.
QByteArrayList groupNames(TFileTable &groups);
// The Id of the group of that name (case-insensitive), -1 when there is none.
qint32 groupId(TFileTable &groups, const QByteArray &name);
// Names of the learners of a group in table order.
QByteArrayList learnerNames(TFileTable &users, qint32 groupId);
// The first learner of that name in the group.
std::optional<Learner> findLearner(TFileTable &users, const QByteArray &name, qint32 groupId);

}  // namespace learners
