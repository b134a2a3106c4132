#include "admin/core/RegisterWatch.h"

#include "results/AdminDatabase.h"
#include "results/AttemptSignals.h"
#include "store/TableCache.h"

#include <QDir>

namespace admin {

RegisterWatch::RegisterWatch(AdminDatabase &database)
    : m_database(database)
{
}

bool RegisterWatch::changed(const QString &path, QHash<QString, FileIdentity> &seen) const
{
    const FileIdentity now = identityOfPath(path);
    if (!now.valid() || seen.value(path) == now)
        return false;
    seen.insert(path, now);
    return true;
}

RegisterChanges RegisterWatch::catchUp()
{
    // Opens the tables when they could not be opened before, or one of them failed to reload.
    if (!m_database.PrepareDB())
        return {};
    TDBData &data = m_database.data();
    // The files are looked at before they are read: a change made meanwhile leaves a file
    // that differs from the one seen, and the next look reads it.
    QHash<QString, FileIdentity> seen = m_seen;
    RegisterChanges changes;
    changes.Groups = changed(data.GroupsTable.filePath(), seen);
    changes.Users = changed(data.UsersTable.filePath(), seen);
    changes.Attempts = changed(data.TestsTable.filePath(), seen);
    const QDir folder(m_database.dbPath());
    // Read when shown, so a change of them needs no reload, only a new display.
    const bool signalsChanged = changed(folder.filePath(attemptsignals::kTable), seen);
    changes.Kept = changed(folder.filePath(attemptsignals::kTimeTable), seen) || signalsChanged;
    const std::pair<bool, TFileTable *> tables[] = {
        {changes.Groups, &data.GroupsTable}, {changes.Users, &data.UsersTable}, {changes.Attempts, &data.TestsTable}};
    for (const auto &[reload, table] : tables)
        if (reload)
            TDBData::reopen(*table);
    m_seen = seen;
    return changes;
}

std::optional<RegisterChanges> RegisterWatch::reloadAll()
{
    m_seen.clear();
    if (!m_database.PrepareDB())
        return std::nullopt;
    catchUp();
    return RegisterChanges::all();
}

}  // namespace admin
