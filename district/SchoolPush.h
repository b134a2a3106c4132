#pragma once

#include "common/InstallLayout.h"
#include "district/DistrictPush.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// The push as the admin program makes it: the register of its settings sent where
// "district.ini" says, from the menu or unattended ("admin /Push").
namespace district {

// Why a push could not be made, in the admin's words.
class SchoolPushError : public std::runtime_error
{
public:
    explicit SchoolPushError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The register in `dbFolder` sent as "district.ini" of `settingsFolder` says; what happened as
// the text to show. Throws SchoolPushError: not set up, a damaged table (nothing sent), the
// server's refusal (nothing written).
QString pushSchool(const QString &dbFolder, const QString &settingsFolder, const PushProgress &progress = {});

// Whether the program's arguments (after its path) ask for the unattended push.
bool isPushRun(const QStringList &arguments);

// The whole "/Push" run: the database of "admin.ini" pushed, the outcome in the log. Returns
// the exit code, 0 when pushed; on failure 1 and the reason in `error`.
int RunPushSwitch(const layout::Places &places, QString &error);

}  // namespace district
