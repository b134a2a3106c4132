/*
 * Finds the Commands folder beside a database folder and judges paths by their permissions:
 * mayWrite() tests a folder that may not exist yet, while doubt() runs the checks a Trust carries
 * and returns the first objection as text.
 */
#include "store/TeachersFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace teachers {

namespace {

const char *const kTeachersGroup = "kelvra-admin";

bool systemWritableByMe(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool systemOwnedByTeachers(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const group *teachers = ::getgrnam(kTeachersGroup);
    // Root as owner is enough; when the group doesn't exist on this system, nothing else passes.
    return info.st_uid == 0 || (teachers && info.st_gid == teachers->gr_gid);
}

}  // namespace

QString folderOf(const QString &dbDir)
{
    // "/srv/db" gives "/srv/Commands/"; cleanPath drops a trailing slash, so it is added last.
    return QDir::cleanPath(dbDir + QStringLiteral("/../Commands")) + QLatin1Char('/');
}

bool mayWrite(const QString &folder)
{
    QString existing = QDir::cleanPath(folder);
    // Climbs to the nearest existing ancestor, where missing folders would have to be created; a
    // path that is its own parent, such as "/", ends the loop.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path())
        existing = QFileInfo(existing).path();
    return QFileInfo(existing).isDir() && systemWritableByMe(existing);
}

Trust Trust::portable()
{
    return {};
}

Trust Trust::installed()
{
    return {true, systemWritableByMe, systemOwnedByTeachers};
}

QString Trust::doubt(const QString &path) const
{
    if (!checked)
        return {};
    // A link could lead to a file of anyone's.
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("%1: a link").arg(path);
    // access() follows links but lstat() doesn't, so links must be turned away before these two
    // checks.
    if (writableByMe(path))
        return QStringLiteral("%1: this user may write it").arg(path);
    if (!ownedByTeachers(path))
        return QStringLiteral("%1: it belongs neither to root nor to the group %2")
            .arg(path, QString::fromLatin1(kTeachersGroup));
    return {};
}

}  // namespace teachers
