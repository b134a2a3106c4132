#pragma once

#include "common/MessageRegistry.h"

// Messages about the results database and the files of results that the programs show. The
// programs that show them translate this registry with their own.
MessageRegistry &storeStrRes();

QString storeText(const char *name);
