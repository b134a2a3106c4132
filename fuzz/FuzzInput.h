#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process where the parsers that read files by path find the input.
const QString &scratchFolder();
// Writes the input to scratchFolder()/name and returns the path.
QString writeScratchFile(const QString &name, const QByteArray &bytes);

// Stops the process with the reason: a broken invariant is a finding like a crash.
[[noreturn]] void fail(const char *what);

}  // namespace fuzz
