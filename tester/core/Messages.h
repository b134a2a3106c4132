#pragma once

#include "common/MessageRegistry.h"

// The tester's run-time messages and the texts its windows set while they work (the mode line,
// the catalogue's time column), with their built-in texts; a language file may replace them.
MessageRegistry &testerStrRes();

// The current text of one of the tester's messages.
QString testerText(const char *name);
