#pragma once

#include "store/TableFormat.h"

#include <QString>
#include <memory>
#include <optional>

FileIdentity identityOfHandle(int fd);
FileIdentity identityOfPath(const QString &path);

// The last table each file was read as or written as in this process. Programs reopen a
// table before every change to see the changes of others; when the file is still the one
// they read or wrote, its records are taken from here instead of reading and parsing it again.
namespace tablecache {

// Shared, not copied: a table copies it only when it takes it as its own.
using Shared = std::shared_ptr<const TableStore>;

Shared find(const QString &path, const FileIdentity &identity);
// The last table the file was read or written as, whatever the file is now.
Shared latest(const QString &path);
void remember(const QString &path, const FileIdentity &identity, TableStore store);
void forget(const QString &path);

}  // namespace tablecache
