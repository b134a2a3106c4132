#pragma once

#include "store/FileIo.h"
#include "store/FileTable.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

// Another program that takes no lock and writes no change log (the Windows edition), and the
// file seam's gate set for the length of a scope.
namespace foreign {

class GateScope
{
public:
    explicit GateScope(fileio::Gate gate) { fileio::setGate(std::move(gate)); }
    ~GateScope() { fileio::setGate({}); }
    GateScope(const GateScope &) = delete;
    GateScope &operator=(const GateScope &) = delete;
};

// The bytes the other program would leave in `table`: the table with one record more,
// whose fields `fill` sets. The table itself is not touched.
inline QByteArray tableWithOneMore(const QString &table, const std::function<void(TFileTable &)> &fill)
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath("copy.d");
    if (!QFile::copy(table, copy))
        return {};
    {
        TFileTable other(nullptr, copy);
        other.Open();
        other.Append();
        fill(other);
        other.Post();
        other.SaveChanges();
    }
    QFile file(copy);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gate under which the other program writes `bytes` over `table` just before this process
// first opens it for writing: after it read the table, before it writes.
inline fileio::Gate writesJustBefore(const QString &table, const QByteArray &bytes)
{
    auto written = std::make_shared<bool>(false);
    const QByteArray name = QFile::encodeName(table.section('/', -1));
    return [=](fileio::Operation op, const QByteArray &path) {
        if (!*written && op == fileio::Operation::Open && path.endsWith(name)) {
            *written = true;
            QFile file(table);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        return true;
    };
}

}  // namespace foreign
