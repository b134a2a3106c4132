#include "workshop/WorkshopApp.h"

#include "common/MessageRegistry.h"
#include "common/ParamStr.h"
#include "ui/AboutBox.h"
#include "ui/DialogMessageService.h"
#include "ui/Language.h"
#include "ui/LanguageReport.h"
#include "ui/ProgramName.h"
#include "ui/TooLargeFile.h"
#include "workshop/core/CreatorSettings.h"
#include "workshop/core/ImportMessages.h"
#include "workshop/core/Messages.h"

WorkshopApp::WorkshopApp(layout::Places places, QStringList arguments, WorkshopServices services)
    : m_places(std::move(places))
    , m_arguments(std::move(arguments))
    , m_services(std::move(services))
{
}

WorkshopApp::~WorkshopApp() = default;

void WorkshopApp::createWindows(const TCreatorOptions &options, const QString &languageFile)
{
    m_main = std::make_unique<TFMain>(m_places, options, m_services);
    // The password dialog is one of the windows made at start, so the language file finds it.
    if (auto *dialogs = dynamic_cast<ui::DialogMessageService *>(&ui::messages()))
        dialogs->passwordDialog();
    // After the windows, so that the language file finds them.
    m_translation = std::make_unique<ui::TTranslateModule>(
        languageFile, QVector<MessageRegistry *>{&creatorStrRes(), &typesStrRes(), &interchangeStrRes()});
    // The blank test was made with the built-in texts ("Ваша оценка:"), and message boxes without
    // a caption of their own show the program's name.
    m_main->makeBlankTest();
    ui::setProgramName(creatorText("sApplicationTitle"));
    ui::TFAbout *about = m_main->aboutBox();
    about->setBeforeShow([this, about] { m_translation->translateWindow(about); });
}

int WorkshopApp::reportLanguage()
{
    // No settings file is written and no language file read: the built-in texts.
    createWindows(TCreatorOptions{m_places.data + QStringLiteral("Tests/"), QString()}, QString());
    return ui::runLanguageReport(m_arguments, *m_translation);
}

void WorkshopApp::start()
{
    const TCreatorOptions options = LoadCreatorOptions(m_places);
    ui::reportTooLarge(creatorSettingsFile(m_places.settings));
    createWindows(options, ui::languageFilePath(m_places, options.Language, QStringLiteral("creator.lang")));
    const TParamStr params(QLatin1Char('/'), m_arguments);
    if (!params.GlobalParam().isEmpty())
        m_main->openFromCommandLine(params.GlobalParam());
    m_main->show();
}
