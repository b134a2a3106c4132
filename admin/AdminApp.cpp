#include "admin/AdminApp.h"

#include "admin/MainWindow.h"
#include "admin/core/Access.h"
#include "admin/core/AdminMessages.h"
#include "common/EventLog.h"
#include "common/ParamStr.h"
#include "testdoc/Digest.h"
#include "ui/AboutBox.h"
#include "ui/Language.h"
#include "ui/MessageService.h"

AdminApp::AdminApp(layout::Places places, QStringList arguments, AdminServices services)
    : m_places(std::move(places))
    , m_arguments(std::move(arguments))
    , m_services(std::move(services))
{
}

AdminApp::~AdminApp() = default;

std::optional<int> AdminApp::start()
{
    EmptyPasswordDigest();
    admin::TShowOptions options;
    admin::LoadOptions(options, admin::optionsFilePath(m_places.settings));
    ui::installInterfaceLanguage(options.Language);
    const TParamStr params(QLatin1Char('/'), m_arguments);
    // "/Backup" runs without a window and without the password: the scheduled copy of the
    // database made by the system's task planner.
    if (params.HasKey(QStringLiteral("/Backup"))) {
        if (!m_services.unattendedBackup) {
            LogEvent(QStringLiteral("FMain"), QStringLiteral("ERROR> unattended backup is not available"));
            return 1;
        }
        return m_services.unattendedBackup(params);
    }

    m_context = std::make_unique<AdminContext>(m_places, options, m_services);
    if (!accessGranted())
        return 0;
    m_main = std::make_unique<TFMain>(*m_context);
    m_main->startUp();
    // After the windows, so that the language file finds them.
    m_translation = std::make_unique<ui::TTranslateModule>(
        ui::languageFilePath(m_places, options.Language, QStringLiteral("admin.lang")),
        QVector<MessageRegistry *>{&admin::adminStrRes()});
    m_main->aboutBox()->setBeforeShow([this] { m_translation->translateWindows(); });
    m_main->show();
    return std::nullopt;
}

bool AdminApp::accessGranted() const
{
    const QByteArray &hash = m_context->options().Hash;
    switch (admin::checkAccess(hash)) {
    case admin::AccessCheck::SecurityBreach:
        ui::messages().message(admin::adminText("sSecurityBreach"));
        return false;
    case admin::AccessCheck::Open:
        return true;
    case admin::AccessCheck::AskPassword:
        break;
    }
    // A single attempt; a wrong password ends the program without a word.
    const std::optional<QString> typed = ui::messages().askPassword(QStringLiteral("Аутентификация"));
    return typed && admin::passwordAccepted(hash, *typed);
}
