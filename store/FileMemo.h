#pragma once

#include "store/TableFormat.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <optional>

// What this process last read from or wrote to each file, with the identity the file had
// then: valid while the file is still that one. Shared by the threads of a process.
template <typename Value>
class FileMemo {
public:
    std::optional<Value> find(const QString &path, const FileIdentity &identity) const
    {
        if (!identity.valid())
            return std::nullopt;
        QMutexLocker locker(&m_mutex);
        const auto it = m_entries.constFind(keyOf(path));
        if (it == m_entries.constEnd() || !(it->identity == identity))
            return std::nullopt;
        return it->value;
    }

    // Whatever the file is now.
    std::optional<Value> latest(const QString &path) const
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_entries.constFind(keyOf(path));
        if (it == m_entries.constEnd())
            return std::nullopt;
        return it->value;
    }

    void remember(const QString &path, const FileIdentity &identity, Value value)
    {
        QMutexLocker locker(&m_mutex);
        if (identity.valid())
            m_entries.insert(keyOf(path), {identity, std::move(value)});
        else
            m_entries.remove(keyOf(path));
    }

    void forget(const QString &path)
    {
        QMutexLocker locker(&m_mutex);
        m_entries.remove(keyOf(path));
    }

private:
    struct Entry {
        FileIdentity identity;
        Value value;
    };

    static QString keyOf(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};
