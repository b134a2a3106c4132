#pragma once

#include <QByteArray>
#include <QString>

// The options hand-off token with which admin opens the tester's settings
// ("tester /setOptions TOKEN"): the digest of the installation's own word in "kelvra.ini"
// beside the programs. Both programs derive it here, so they always agree; a word per
// installation means no token is built into the code. Empty when the word is missing, and an
// empty token is never accepted.
QByteArray OptionsToken(const QString &programFolder);
// The file holding the word: "kelvra.ini" in programFolder.
QString OptionsTokenFile(const QString &programFolder);
