#include "admin/AdminApp.h"

#include "admin/MainWindow.h"
#include "admin/core/Access.h"
#include "admin/core/AdminMessages.h"
#include "store/StoreMessages.h"
#include "testdoc/Digest.h"
#include "ui/AboutBox.h"
#include "ui/DialogMessageService.h"
#include "ui/Language.h"
#include "ui/LanguageReport.h"
#include "ui/MessageService.h"
#include "ui/TooLargeFile.h"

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
    const QString settingsFile = admin::optionsFilePath(m_places.settings);
    admin::LoadOptions(options, settingsFile);
    ui::installInterfaceLanguage(options.Language);
    ui::reportTooLarge(settingsFile);

    m_context = std::make_unique<AdminContext>(m_places, options, m_services);
    if (!accessGranted())
        return 0;
    m_main = std::make_unique<TFMain>(*m_context);
    m_main->startUp();
    // After the windows, so that the language file finds them; they are translated once.
    m_translation = std::make_unique<ui::TTranslateModule>(languageFile(), QVector<MessageRegistry *>{&admin::adminStrRes(), &storeStrRes(), &typesStrRes()});
    m_main->show();
    return std::nullopt;
}

int AdminApp::reportLanguage()
{
    // No settings file is read or written, no database opened, no password asked.
    admin::TShowOptions options;
    admin::SetDefaultOptions(options);
    m_context = std::make_unique<AdminContext>(m_places, options, m_services);
    m_main = std::make_unique<TFMain>(*m_context);
    // The password prompt of the start, so that a language file reaches it.
    if (auto *dialogs = dynamic_cast<ui::DialogMessageService *>(&ui::messages()))
        dialogs->passwordDialog();
    m_translation = std::make_unique<ui::TTranslateModule>(QString(), QVector<MessageRegistry *>{&admin::adminStrRes(), &storeStrRes(), &typesStrRes()});
    return ui::runLanguageReport(m_arguments, *m_translation);
}

QString AdminApp::languageFile() const
{
    return ui::languageFilePath(m_places, m_context->options().Language, QStringLiteral("admin.lang"));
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
    // The translation module comes after the windows, which only open behind the password:
    // the prompt's caption is looked up in the language file by itself.
    ui::TLanguage language;
    language.setLanguageFile(languageFile());
    const QString caption = language.TranslateMessage(QStringLiteral("sAuthCaption"), admin::adminText("sAuthCaption"));
    // The prompt's own texts too: it is made now, so that the language file finds it.
    if (auto *dialogs = dynamic_cast<ui::DialogMessageService *>(&ui::messages())) {
        dialogs->passwordDialog();
        language.setProperties(language.translationKeys());
        language.Translate(QStringLiteral("FPasswordDlg"));
    }
    // A single attempt; a wrong password ends the program without a word.
    const std::optional<QString> typed = ui::messages().askPassword(caption);
    return typed && admin::passwordAccepted(hash, *typed);
}
