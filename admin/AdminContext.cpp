#include "admin/AdminContext.h"
#include "admin/core/AdminMessages.h"

#include <stdexcept>

AdminContext::AdminContext(QString folder, admin::TShowOptions options, AdminServices services)
    : m_folder(std::move(folder))
    , m_options(std::move(options))
    , m_services(std::move(services))
    , m_database(m_data, admin::GetDBPath(m_options, m_folder))
    , m_register(m_database)
{
}

void AdminContext::saveOptions()
{
    const QString path = admin::optionsFilePath(m_folder);
    if (!admin::SaveOptions(m_options, path))
        throw std::runtime_error(admin::adminText("sCantWriteFile").arg(path).toStdString());
}
