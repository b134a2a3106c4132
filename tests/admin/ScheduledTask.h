#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProgramRun {
    int exitCode = -1;
    QString err;
};

// The real admin program copied into `folder` (it keeps its data beside itself) and started as
// a scheduled task starts it: no display, no Qt platform named, nothing but PATH in the
// environment.
inline ProgramRun runAdminAsScheduledTask(const QString &folder, const QStringList &arguments)
{
    const QString program = folder + QStringLiteral("admin");
    if (!QFileInfo::exists(program) && !QFile::copy(QStringLiteral(ADMIN_EXECUTABLE), program))
        return {};
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}
