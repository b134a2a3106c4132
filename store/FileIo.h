#pragma once

#include <QByteArray>
#include <functional>

#include <sys/types.h>

// The one seam through which the store changes files: every open for writing, write, flush,
// truncate, rename and remove of a table, its journal, its change log and their new files goes
// through these calls. A test puts a gate in front of them to stop a save after any single
// operation, as a crash would, and then checks what a new opener finds.
//
// The calls return what the system calls return (-1 with errno set on failure) and never throw.
namespace fileio {

enum class Operation { Open, Write, Flush, Truncate, Rename, Remove };

// Asked before every operation; false refuses it (the call then fails with EIO and does nothing).
using Gate = std::function<bool(Operation, const QByteArray &path)>;
// Installs a gate for the whole process; an empty one lets everything through.
void setGate(Gate gate);

// Opens for reading as the system does; an open that may change the file passes the gate.
int open(const QByteArray &path, int flags, mode_t mode = 0666);
int close(int fd);
// Writes all bytes at `offset` (or at the current position when `offset` < 0); false on failure.
bool writeAll(int fd, const char *data, qint64 size, qint64 offset = -1);
bool writeAll(int fd, const QByteArray &bytes, qint64 offset = -1);
// Copies `size` bytes at `from` of `source` to the current position of `target` in the kernel;
// returns how many it copied (the rest is for the caller to write).
qint64 copyRange(int source, qint64 from, int target, qint64 size);
int flush(int fd);
int truncate(int fd, qint64 size);
int rename(const QByteArray &from, const QByteArray &to);
int remove(const QByteArray &path);
// Flushes the folder's list of names, so a new or renamed file survives a power cut. On a
// network share the server keeps its folders, and nothing is sent.
void flushFolder(const QByteArray &folder);
// The path is on a local disk, not on FUSE or a network file system.
bool isOnLocalDisk(const QByteArray &path);

// Reads up to `size` bytes at `offset`; the bytes read (fewer at the end of the file).
// Throws nothing; a failure gives `ok` false.
QByteArray readAt(int fd, qint64 offset, qint64 size, bool &ok);

}  // namespace fileio
