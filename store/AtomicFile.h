#pragma once

#include "store/TableCache.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <QString>

// Replaces a file in one step: the bytes go to a new file in the same folder, which is
// flushed to disk and then renamed over the old one. A crash, a kill or a full disk leaves
// either the old file or the new one. Throws EDatabaseError when the file can't be written.
// Returns the identity of the new file.
FileIdentity writeFileAtomically(const QString &path, const QByteArray &bytes);
// The same with the content put by `write`, which throws to give up.
FileIdentity writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &write);

// Creates a file that must not exist yet; false when the name is taken. Throws EDatabaseError
// when it can't be written.
bool createNewFile(const QString &path, const QByteArray &bytes);

// Reads a whole file; throws EDatabaseError with `failureText` when it can't be opened.
QByteArray readWholeFile(const QString &path, const QString &failureText);
