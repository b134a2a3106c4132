#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Stops the process with the reason: a broken invariant is a finding like a crash.
[[noreturn]] void fail(const char *what);

}  // namespace fuzz
