#include "workshop/WorkshopApp.h"

#include "common/MessageRegistry.h"
#include "common/ParamStr.h"
#include "ui/AboutBox.h"
#include "ui/Language.h"
#include "workshop/core/CreatorSettings.h"
#include "workshop/core/Messages.h"

WorkshopApp::WorkshopApp(layout::Places places, QStringList arguments, WorkshopServices services)
    : m_places(std::move(places))
    , m_arguments(std::move(arguments))
    , m_services(std::move(services))
{
}

WorkshopApp::~WorkshopApp() = default;

void WorkshopApp::start()
{
    const TCreatorOptions options = LoadCreatorOptions(m_places);
    m_main = std::make_unique<TFMain>(m_places, options, m_services);
    // After the windows, so that the language file finds them.
    m_translation = std::make_unique<ui::TTranslateModule>(
        ui::languageFilePath(m_places, options.Language, QStringLiteral("creator.lang")),
        QVector<MessageRegistry *>{&creatorStrRes(), &typesStrRes()});
    m_main->aboutBox()->setBeforeShow([this] { m_translation->translateWindows(); });
    const TParamStr params(QLatin1Char('/'), m_arguments);
    if (!params.GlobalParam().isEmpty())
        m_main->openFromCommandLine(params.GlobalParam());
    m_main->show();
}
