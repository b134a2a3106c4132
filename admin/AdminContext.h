#pragma once

#include "admin/core/AdminOptions.h"
#include "admin/core/Launch.h"
#include "admin/core/Register.h"
#include "common/InstallLayout.h"
#include "results/AdminDatabase.h"
#include "store/DBData.h"

#include <functional>

// What the program starts outside itself; tests replace it.
struct AdminServices {
    // Starts a program without waiting; false when it couldn't be started.
    std::function<bool(const admin::LaunchCommand &command)> startProgram = &admin::startProgram;
};

// The program's state for one run: its places, the settings from "admin.ini", the database
// and the register of groups and learners.
class AdminContext
{
public:
    AdminContext(layout::Places places, admin::TShowOptions options, AdminServices services);

    const layout::Places &places() const { return m_places; }
    admin::TShowOptions &options() { return m_options; }
    // Writes "admin.ini"; throws std::runtime_error when it can't be written.
    void saveOptions();
    const AdminServices &services() const { return m_services; }

    TDBData &data() { return m_data; }
    AdminDatabase &database() { return m_database; }
    admin::Register &reg() { return m_register; }

private:
    layout::Places m_places;
    admin::TShowOptions m_options;
    AdminServices m_services;
    TDBData m_data;
    AdminDatabase m_database;
    admin::Register m_register;
};
