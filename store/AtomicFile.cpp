#include "store/AtomicFile.h"

#include "store/TableFormat.h"

#include <QFile>
#include <QSaveFile>

FileIdentity writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EDatabaseError(QStringLiteral("Error writing file %1: %2").arg(path, file.errorString()));
    write(file);  // on a throw the new file is discarded and the old one stays
    if (file.flush()) {
        const FileIdentity identity = identityOfHandle(file.handle());
        if (file.commit())
            return identity;
    }
    throw EDatabaseError(QStringLiteral("Error writing file %1: %2").arg(path, file.errorString()));
}

FileIdentity writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, [&](QIODevice &file) {
        if (file.write(bytes) != bytes.size())
            throw EDatabaseError(QStringLiteral("Error writing file %1: %2").arg(path, file.errorString()));
    });
}

bool createNewFile(const QString &path, const QByteArray &bytes)
{
    // The name is claimed first, so two writers never share it; the content then replaces
    // the empty file in one step.
    QFile claim(path);
    if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (claim.exists())
            return false;
        throw EDatabaseError(QStringLiteral("Error writing file %1: %2").arg(path, claim.errorString()));
    }
    claim.close();
    writeFileAtomically(path, bytes);
    return true;
}

QByteArray readWholeFile(const QString &path, const QString &failureText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(failureText);
    return file.readAll();
}
