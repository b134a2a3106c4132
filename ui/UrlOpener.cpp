/*
 * Sends every address through one process-wide replaceable function object, and falls back to the
 * desktop's own handler while that object is empty.
 */
#include "ui/UrlOpener.h"

#include <QDesktopServices>

namespace ui {

namespace {

UrlOpener &current()
{
    static UrlOpener opener;
    return opener;
}

}  // namespace

bool openUrl(const QUrl &url)
{
    if (current())
        return current()(url);
    return QDesktopServices::openUrl(url);
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(current());
    current() = std::move(opener);
    return previous;
}

}  // namespace ui
