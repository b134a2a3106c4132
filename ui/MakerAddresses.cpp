/*
 * Holds one pair of addresses for the whole process, first filled from the build's values, and
 * opens them through openUrl, whose result is passed on.
 */
#include "ui/MakerAddresses.h"

#include "ui/UrlOpener.h"

namespace ui {

namespace {

MakerAddresses &current()
{
    static MakerAddresses addresses{QStringLiteral(KELVRA_WEB_ADDRESS), QStringLiteral(KELVRA_MAIL_ADDRESS)};
    return addresses;
}

}  // namespace

const MakerAddresses &makerAddresses()
{
    return current();
}

MakerAddresses setMakerAddresses(MakerAddresses addresses)
{
    // The old pair is moved out before it is overwritten, so the caller can put it back later.
    MakerAddresses previous = std::move(current());
    current() = std::move(addresses);
    return previous;
}

bool openWebSite()
{
    return openUrl(QUrl::fromUserInput(current().web));
}

bool mailToMaker()
{
    return openUrl(QUrl(QStringLiteral("mailto:") + current().mail));
}

}  // namespace ui
