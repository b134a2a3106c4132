#pragma once

#include "admin/core/RegisterEditor.h"

#include <QString>

namespace admin {

// Admin's message for a refusal of the register; empty for Done and Missing, which show nothing.
QString messageOf(GroupResult result);
QString messageOf(UserResult result);
QString messageOf(BatchResult result);

}  // namespace admin
