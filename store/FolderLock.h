#pragma once

#include <QLockFile>
#include <QString>

// The lock of a database folder, held for one reload -> change -> save. Every program that
// changes the tables takes it, so no save overwrites another's records and no two programs
// hand out the same number. A lock left by a crashed program is recovered: at once when that
// program ran on this computer, after kStaleMs when it ran elsewhere.
class FolderLock
{
public:
    static constexpr int kStaleMs = 30000;
    static constexpr int kDefaultTimeoutMs = 60000;

    // Waits for the lock; throws EDatabaseError when it can't be had in time.
    explicit FolderLock(const QString &folder, int timeoutMs = kDefaultTimeoutMs);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    static QString lockFilePath(const QString &folder);

private:
    QLockFile m_lock;
};
