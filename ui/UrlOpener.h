#pragma once

#include <QUrl>
#include <functional>

namespace ui {

// Opens web and mail addresses with the desktop's default application. Tests replace the
// opener so that nothing is started.
using UrlOpener = std::function<bool(const QUrl &)>;

bool openUrl(const QUrl &url);
// Returns the previous opener; an empty opener restores the desktop's.
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace ui
