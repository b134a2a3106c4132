#pragma once

#include "common/MessageRegistry.h"

#include <QString>

namespace admin {

// Admin's run-time messages with their built-in texts; a language file ("admin.lang") may
// replace them by name. Windows and core use the same names, so every refusal reads the same.
MessageRegistry &adminStrRes();

// The current text of one message.
QString adminText(const char *name);

}  // namespace admin
