/*
 * Turns a program setting into a command and starts it as a detached process. Both command
 * builders resolve the program through findProgram(), and startProgram() runs the result. File
 * names are appended directly to programFolder, so it has to end with '/'.
 */
#include "admin/core/Launch.h"

#include "testdoc/OptionsToken.h"

#include <QFileInfo>
#include <QProcess>

namespace admin {

namespace {

const QString kExe = QStringLiteral(".exe");

QString folderOf(const QString &path)
{
    // The slash stays on the folder; a bare name has no folder and gives an empty string.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

}  // namespace

QString findProgram(const QString &setting, const QString &programFolder)
{
    QString path = setting;
    // Comes first, because folderOf() looks for '/' only.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.endsWith(kExe, Qt::CaseInsensitive))
        return path;
    // "C:\Tests\Tester.exe" is reduced to "Tester"; the folder in the setting is dropped.
    const QString name = path.mid(folderOf(path).size()).chopped(kExe.size());
    for (const QString &candidate : {name, name.toLower()}) {
        const QString beside = programFolder + candidate;
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
    // Neither spelling was found: the path is still returned, and starting it is left to fail.
    return programFolder + name.toLower();
}

LaunchCommand runProgramCommand(const QString &setting, const QString &programFolder)
{
    return {findProgram(setting, programFolder), {}, {}};
}

LaunchCommand testerOptionsCommand(const QString &testerPathField, const QString &programFolder,
                                   const QString &settingsFolder)
{
    const QString program = findProgram(testerPathField, programFolder);
    return {program, {QStringLiteral("/setOptions"), QString::fromLatin1(OptionsToken(settingsFolder))},
            folderOf(program)};
}

bool startProgram(const LaunchCommand &command)
{
    if (command.Program.isEmpty())
        return false;
    return QProcess::startDetached(command.Program, command.Arguments, command.WorkingFolder);
}

}  // namespace admin
