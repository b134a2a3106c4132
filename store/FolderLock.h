#pragma once

#include <QString>
#include <memory>

// The lock of a database folder, held for one reload -> change -> save. Every program that
// changes the tables takes it, so no save overwrites another's records and no two programs
// hand out the same number.
//
// The lock is the file "Tables.lock" in the folder, created only when it does not exist yet,
// holding the holder's process number and computer name. Its holder keeps it open and touches
// it six times per stale age, however long it holds it. A lock left by a crashed program is taken
// over: at once when that program ran on this computer and is gone, else once the waiter has
// seen the file unchanged for the stale age (kStaleMs) by its own clock (another computer's process can't be
// checked, and the clocks of workstations and server may differ).
//
// Whoever takes the lock first puts back what a program that crashed while holding it left
// half-done (a table changed in place under a journal, a new table file not yet renamed).
class FolderLock
{
public:
    static constexpr int kStaleMs = 30000;
    static constexpr int kDefaultTimeoutMs = 60000;

    // Waits for the lock; throws EDatabaseError when it can't be had in time. Every program
    // sharing the folder must use the same `staleMs`.
    explicit FolderLock(const QString &folder, int timeoutMs = kDefaultTimeoutMs, int staleMs = kStaleMs);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    static QString lockFilePath(const QString &folder);
    // Whether this process holds the lock of the folder now.
    static bool isHeld(const QString &folder);

private:
    class Holder;
    std::unique_ptr<Holder> m_holder;
};
