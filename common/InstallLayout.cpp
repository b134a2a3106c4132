/*
 * Decides once where the running suite keeps its files and hands out those folders. current()
 * takes the program's directory, derives the machine's folders from it and lets detect choose
 * between them and a portable layout; the free functions at the end read from that result. The
 * choice is kept from the first call on, so the QCoreApplication object must exist before then.
 */
#include "common/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <unistd.h>

namespace layout {

namespace {

QString asFolder(const QString &path)
{
    // cleanPath drops a trailing slash except for the root "/", which must not get a second one.
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

bool writable(const QString &folder)
{
    // A folder that does not exist also counts as not writable, since access() fails for it.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

QString userStateFolder()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString state = env.value(QStringLiteral("XDG_STATE_HOME"));
    // The XDG rule: a relative value is ignored.
    if (QDir::isAbsolutePath(state))
        return state;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

}  // namespace

Places Places::portable(const QString &folder)
{
    const QString f = asFolder(folder);
    return {f, {f}, f, f, f};
}

QString Places::findDataFile(const QString &relative) const
{
    for (const QString &folder : readOnlyData) {
        const QString path = folder + relative;
        if (QFileInfo::exists(path))
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

QString Places::dataFilePath(const QString &relative) const
{
    const QString found = findDataFile(relative);
    return found.isEmpty() ? programs + relative : found;
}

SystemFolders SystemFolders::standard(const QString &programFolder)
{
    // asFolder resolves the ".." parts: programs in "/usr/lib/kelvra-tester" give
    // "/usr/share/kelvra-tester/".
    return {asFolder(programFolder + QStringLiteral("/../../share/kelvra-tester")),
            QStringLiteral("/etc/kelvra-tester/"), QStringLiteral("/var/lib/kelvra-tester/"),
            asFolder(userStateFolder() + QStringLiteral("/kelvra-tester"))};
}

Places detect(const QString &programFolder, const SystemFolders &system)
{
    const QString programs = asFolder(programFolder);
    // Root may write anywhere, so a writable program folder alone does not make a portable suite.
    const bool installed = !writable(programs) || QFileInfo(system.sharedData).isDir();
    if (!installed)
        return Places::portable(programs);
    // The program folder is listed first, so a data file beside the programs wins over the
    // package's copy.
    return {programs, {programs, asFolder(system.sharedData)}, asFolder(system.settings), asFolder(system.data),
            asFolder(system.logs)};
}

const Places &current()
{
    // A local static is initialised once, even when several threads make the first call together.
    static const Places places = [] {
        const QString folder = QCoreApplication::applicationDirPath();
        return detect(folder, SystemFolders::standard(folder));
    }();
    return places;
}

QString findDataFile(const QString &relative)
{
    return current().findDataFile(relative);
}

QString settingsFolder()
{
    return current().settings;
}

QString dataFolder()
{
    return current().data;
}

QString logFolder()
{
    return current().logs;
}

}  // namespace layout
