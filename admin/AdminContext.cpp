/*
 * Builds the run's shared state and writes its settings back to disk; the members' declaration
 * order matters, because the database and the register are constructed from members declared
 * before them.
 */
#include "admin/AdminContext.h"

#include <stdexcept>

AdminContext::AdminContext(layout::Places places, admin::TShowOptions options, AdminServices services)
    : m_places(std::move(places))
    , m_options(std::move(options))
    , m_services(std::move(services))
    , m_database(m_data, admin::GetDBPath(m_options, m_places.data))
    , m_register(m_database)
{
}

void AdminContext::saveOptions()
{
    const QString path = admin::optionsFilePath(m_places.settings);
    if (!admin::SaveOptions(m_options, path))
        throw std::runtime_error(QStringLiteral("Невозможно записать файл \"%1\".").arg(path).toStdString());
}
