#pragma once

#include "common/MessageRegistry.h"

#include <optional>

// The tester's run-time messages and the texts its windows set while they work (the mode line,
// the catalogue's time column), with their built-in texts; a language file may replace them.
MessageRegistry &testerStrRes();

// The current text of one of the tester's messages.
QString testerText(const char *name);

// The mark as the tester records and shows it, its own text when the test gives none.
QString markText(const std::optional<QString> &mark);
