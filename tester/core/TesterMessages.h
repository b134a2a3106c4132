#pragma once

#include "common/MessageRegistry.h"

// The tester's own run-time messages (unit "UStrRes"); a language file may replace them.
MessageRegistry &testerStrRes();

// The current text of one of the tester's messages.
QString testerText(const char *name);
