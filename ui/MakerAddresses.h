#pragma once

#include <QString>

namespace ui {

// Where the maker is reached: the program's web site and the maker's mail address, set when
// the suite is built. Empty ones hide the commands and links that would open them.
struct MakerAddresses {
    QString web;
    QString mail;
};

const MakerAddresses &makerAddresses();
// Tests stand in for a build with other addresses; returns the previous ones.
MakerAddresses setMakerAddresses(MakerAddresses addresses);

// The web site, or a new message to the maker, with the desktop's default application.
bool openWebSite();
bool mailToMaker();

}  // namespace ui
