#pragma once

#include "store/TableFormat.h"

#include <QHash>
#include <QString>
#include <optional>

class AdminDatabase;
class TFileTable;

namespace admin {

// Which parts of the register changed since admin last looked.
struct RegisterChanges {
    bool Groups = false;
    bool Users = false;
    bool Attempts = false;
    bool Kept = false;  // what the testers keep beside the attempts (time allowed, leavings)

    bool any() const { return Groups || Users || Attempts || Kept; }
    static RegisterChanges all() { return {true, true, true, true}; }
    bool operator==(const RegisterChanges &) const = default;
};

// Follows the register that testers and other programs change while admin is open. A look
// costs one file status per table: a table whose file is still the one read is not touched.
// A changed table is opened again, which reads only what changed when the writer kept the
// folder's change log, and the whole table when it didn't (the Windows edition, a copy).
class RegisterWatch
{
public:
    explicit RegisterWatch(AdminDatabase &database);

    // Reloads the tables whose files changed since the last look and says what changed;
    // nothing while the database can't be prepared. A table that is missing for a moment (a restore
    // in progress) is looked at again next time. Throws EDatabaseError when a changed table
    // can't be read; the next look tries it again.
    RegisterChanges catchUp();
    // "Обновить": every table read again whatever its file says; nothing when the database
    // can't be prepared. Throws EDatabaseError as catchUp() does.
    std::optional<RegisterChanges> reloadAll();

private:
    bool changed(const QString &path, QHash<QString, FileIdentity> &seen) const;

    AdminDatabase &m_database;
    QHash<QString, FileIdentity> m_seen;  // by path: the file each table was last read from
};

}  // namespace admin
