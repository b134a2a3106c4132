#pragma once

#include "store/TableCache.h"

#include <QByteArray>
#include <QIODevice>
#include <chrono>
#include <functional>
#include <QString>

// A file server (SMB, Windows or Samba) refuses to replace, and at times to open, a file that
// another client holds open: a sharing violation, seen here as EBUSY, EACCES, EPERM or ETXTBSY.
// Such a refusal lasts only as long as the other client reads, so it is waited out.
constexpr std::chrono::milliseconds kSharingPatience{10000};
// How long a reader waits for a file that is missing while a new file of ours lies beside it.
constexpr std::chrono::milliseconds kReplaceGap{2000};

// Runs `attempt`, which returns 0 or an errno value, again with short pauses while it fails
// with a sharing refusal and the file at `existingPath` exists, for up to `patience`.
// Returns what the last attempt returned.
int retrySharingRefusal(const QString &existingPath, const std::function<int()> &attempt,
                        std::chrono::milliseconds patience = kSharingPatience);

// A device over an open file handle that writes through the store's file seam, at the
// handle's position. Reading is not offered.
class HandleDevice : public QIODevice
{
public:
    explicit HandleDevice(int fd);
    int handle() const { return m_fd; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    int m_fd;
};

// What a failed open returns in place of its error when the file's own permissions refuse
// this user (rather than a server's passing refusal): there is nothing to wait for.
constexpr int kNoPermission = -2;
// `error` of a failed open of `name`, or kNoPermission when the permissions (`access` as for
// access(2)) refuse it.
int permanentRefusal(const QByteArray &name, int error, int access);

// Replaces a file in one step: the bytes go to a new file in the same folder, which is
// flushed to disk, closed and then renamed over the old one. A crash, a kill or a full disk
// leaves either the old file or the new one. Throws EDatabaseError when the file can't be
// written; the new file is then removed. Returns the identity of the new file.
FileIdentity writeFileAtomically(const QString &path, const QByteArray &bytes);
// The same with the content put by `write`, which throws to give up.
FileIdentity writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &write);

// Creates a file that must not exist yet; false when the name is taken. Throws EDatabaseError
// when it can't be written.
bool createNewFile(const QString &path, const QByteArray &bytes);

// A file opened for reading for no longer than it is read, so that no handle of ours keeps a
// server from replacing it. Opening waits out a sharing refusal.
class ReadHandle
{
public:
    // Throws EDatabaseError with `failureText` when the file can't be opened.
    ReadHandle(const QString &path, const QString &failureText);
    ~ReadHandle();
    ReadHandle(const ReadHandle &) = delete;
    ReadHandle &operator=(const ReadHandle &) = delete;

    int handle() const { return m_fd; }
    FileIdentity identity() const { return identityOfHandle(m_fd); }
    // The whole file from its start; throws EDatabaseError with the failure text on a read error.
    QByteArray readAll();
    void close();

private:
    int m_fd = -1;
    QString m_failureText;
};

// The file is on a local disk, where copying ranges of it in the kernel pays; on FUSE and
// network file systems such a copy goes a page at a time, far slower than one large write.
bool isOnLocalDisk(const QString &path);

// Reads a whole file and closes it at once; throws EDatabaseError with `failureText` when it
// can't be opened or read.
QByteArray readWholeFile(const QString &path, const QString &failureText);
