#pragma once

#include "common/Cp1251.h"
#include "store/FileTable.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Small byte-level builders for the store tests.
namespace fixtures {

inline QByteArray cp(const char16_t *text)
{
    return cp1251::fromUnicode(QStringView(text));
}

// `value` in `bytes` little-endian bytes; past the eighth, the sign fills them.
inline QByteArray le(qint64 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(i < 8 ? (quint64(value) >> (8 * i)) & 0xFF : (value < 0 ? 0xFF : 0)));
    return out;
}

// A table image by hand: header with the given counts, the definition text, then `body`.
inline QByteArray image(qint32 declaredRecords, qint32 fieldCount, const QByteArray &definitions,
                        const QByteArray &body = {})
{
    QByteArray out = le(0, 4) + 'S' + le(declaredRecords, 4) + le(fieldCount, 4) + le(definitions.size(), 4) +
                     definitions + body;
    return le(out.size(), 4) + out.mid(4);
}

// "XXX.Id i", "XXX.Name s50", "XXX.Data o".
inline QByteArray threeFieldDefinitions()
{
    return QByteArray("XXX.Id i\x12XXX.Name s50\x12XXX.Data o\x12\x14");
}

// A record of the three fields above, every value present.
inline QByteArray threeFieldRecord(qint32 id, const QByteArray &name, const QByteArray &data)
{
    return QByteArray("\x04\x04\x04", 3) + le(id, 4) + le(name.size(), 4) + name + le(data.size(), 4) + data;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace fixtures
