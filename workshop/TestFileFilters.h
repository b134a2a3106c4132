#pragma once

#include "workshop/core/Messages.h"

#include <QString>

// The editor's test file dialogs: titles, default extension and filters ("Description|pattern"
// pairs, the first one selected).
namespace testfiles {

inline QString openTitle() { return creatorText("sOpenTestTitle"); }
inline QString openFilter() { return creatorText("sOpenTestFilter"); }
inline QString saveTitle() { return creatorText("sSaveTestTitle"); }
inline QString saveFilter() { return creatorText("sSaveTestFilter"); }
inline QString defaultSuffix() { return QStringLiteral("test"); }

}  // namespace testfiles
