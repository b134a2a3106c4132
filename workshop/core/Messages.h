#pragma once

#include "common/MessageRegistry.h"

// The editor's run-time messages with their built-in texts; a language file may replace them.
MessageRegistry &creatorStrRes();

// The current text of one of the editor's messages.
QString creatorText(const char *name);
