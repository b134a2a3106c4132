/*
 * Makes one push from start to end: settings, connection check, key, register, then the server,
 * and returns the outcome as text. pushSchool turns the failures of these steps into
 * SchoolPushError with a message to show. RunPushSwitch calls it for the unattended run and turns
 * the outcome into an exit code and a log entry.
 */
#include "district/SchoolPush.h"

#include "admin/core/AdminMessages.h"
#include "admin/core/AdminOptions.h"
#include "common/EventLog.h"
#include "common/ParamStr.h"
#include "district/DistrictSettings.h"
#include "district/Pg.h"
#include "store/TableFormat.h"

#include <QDir>

namespace district {

namespace {

QString countsText(const PushSummary &summary)
{
    const auto line = [](const char *name, const PushCounts &c) {
        // Each arg fills the lowest numbered place left, so the message takes added as %1, changed
        // as %2 and removed as %3.
        return admin::adminText(name).arg(c.added).arg(c.changed).arg(c.removed);
    };
    return line("sDistrictGroups", summary.groups) + QLatin1Char('\n') + line("sDistrictLearners", summary.learners) +
           QLatin1Char('\n') + line("sDistrictAttempts", summary.attempts);
}

QString unreadableText(const QVector<qint32> &ids)
{
    QStringList numbers;
    for (qint32 id : ids)
        numbers.append(QString::number(id));
    return admin::adminText("sDistrictUnreadable").arg(numbers.join(QStringLiteral(", ")));
}

}  // namespace

QString pushSchool(const QString &dbFolder, const QString &settingsFolder, const PushProgress &progress)
{
    const QString settingsPath = QDir(settingsFolder).filePath(QStringLiteral("district.ini"));
    const DistrictSettings settings = readDistrictSettings(settingsPath);
    if (settings.connection.isEmpty() || settings.school.isEmpty())
        throw SchoolPushError(admin::adminText("sDistrictNotSet").arg(settingsPath));
    try {
        // Checked before the key is asked for, so that a bad connection string ends the push
        // before a new key is written to the file.
        checkConnection(settings.connection);
        const std::optional<QByteArray> key =
            settings.pseudonymise ? std::optional<QByteArray>(pseudonymKey(settingsPath)) : std::nullopt;
        // The register is read whole before the connection opens: a damaged table stops the push
        // before the server is contacted, and the folder lock is released before anything is sent.
        const SchoolRegister reg = readSchoolRegister(dbFolder, key);
        pg::Connection connection(settings.connection);
        const PushSummary summary = pushRegister(connection, settings.school, reg, progress);
        QString text = admin::adminText("sDistrictPushed").arg(settings.school) + QLatin1Char('\n') + countsText(summary);
        // Unreadable details don't fail the push; their numbers are added to the text as one more
        // line.
        if (!summary.unreadableDetails.isEmpty())
            text += QLatin1Char('\n') + unreadableText(summary.unreadableDetails);
        return text;
    } catch (const EDatabaseError &e) {
        throw SchoolPushError(admin::adminText("sDistrictNothingSent").arg(e.message()));
    } catch (const pg::Error &e) {
        // pg::Error is a std::runtime_error, so this handler must stand before the general one, or
        // a refusal would be reported as nothing sent.
        throw SchoolPushError(admin::adminText("sDistrictRefused").arg(e.message()));
    } catch (const std::runtime_error &e) {
        // A key that couldn't be saved ends up here. Its text was stored as UTF-8 and is read back
        // as such.
        throw SchoolPushError(admin::adminText("sDistrictNothingSent").arg(QString::fromUtf8(e.what())));
    }
}

bool isPushRun(const QStringList &arguments)
{
    return TParamStr(QLatin1Char('/'), arguments).HasKey(QStringLiteral("/Push"));
}

int RunPushSwitch(const layout::Places &places, QString &error)
{
    admin::TShowOptions options;
    admin::LoadOptions(options, admin::optionsFilePath(places.settings));
    try {
        // The options give the database folder, while "district.ini" is looked for in the same
        // settings folder as the options file.
        const QString done = pushSchool(admin::GetDBPath(options, places.data), places.settings);
        LogEvent(QStringLiteral("District"), QStringLiteral("Push> ") + done);
        return 0;
    } catch (const SchoolPushError &e) {
        error = e.message();
        LogEvent(QStringLiteral("District"), QStringLiteral("ERROR> ") + error);
        return 1;
    }
}

}  // namespace district
